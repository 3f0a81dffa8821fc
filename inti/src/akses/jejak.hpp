// The audit trail and the revision counters: one audit row per recorded
// change, a per-project revision raised by each, and their readers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

struct BarisOperasi;

// The acting user of an audit row; none writes "sistem" with a null id.
struct PelakuJejak {
  std::string_view id;
  std::string_view nama;
};

// The arguments as they are stored: the top-level secret and file members
// (sandi, lama, baru, kode_pemulihan, isi, kunci, data) replaced by "•••".
json samarkan_rahasia(const json& args);

// What a change's audit row keeps of its final arguments and of the record
// before it, read before the change runs: what changes, not the whole
// document sent again, and the old value of each thing changed.
Bantu<IsiJejak> argumen_jejak(Db& db, const BarisOperasi& baris, const json& args);

// Writes one audit row. proyek: the audit project (none: NULL);
// sebelum: the before-image (none: NULL), kept compact with `padat` when
// it is a list of lines (jejak_padat.hpp), else as JSON text.
Bantu<void> catat_jejak(Db& db, std::optional<PelakuJejak> pelaku, std::string_view operasi,
                        const std::optional<std::string>& proyek, const json& args,
                        const std::optional<json>& sebelum, bool padat = false);

// The audit project: the call's project when it has one (even ""), else the
// new project's id for a row flagged PROYEK_BARU, else none.
std::optional<std::string> proyek_jejak(const std::optional<std::string>& proyek_panggilan,
                                        const json& jawaban, const BarisOperasi& baris);

// The project whose revision a change raises: the audit project when it is
// not empty, except for a row flagged TANPA_REVISI (a project's deletion).
std::optional<std::string> perlu_revisi(const std::optional<std::string>& proyek_audit,
                                        const BarisOperasi& baris);

// Raises the project's revision by one (creating it at 1) and returns the new n.
Bantu<int64_t> naikkan_revisi(Db& db, std::string_view proyek_id, std::string_view oleh_id,
                              std::string_view oleh, std::string_view operasi);

// `jejak.daftar` (batas, proyek), newest first.
HasilOperasi jejak_daftar(Db& db, const json& args);
// `ruang.revisi`: {revisi: the highest audit rowid, 0 when none}.
HasilOperasi ruang_revisi(Db& db);
// `proyek.revisi` for the resolved project ("" when none).
HasilOperasi proyek_revisi(Db& db, std::string_view proyek_id);

}  // namespace kestrova
