// The four project registers (quality, safety, letters and drawings,
// show-cause meetings): notes with their numbers, statuses, history and
// attachments, the contents of each kind with the pass/fail of a test and
// the NCR it opens, the monthly safety recap, and the lookups other modules
// share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// How many work items with this id the project holds (0 or 1). Callers
// refuse on 0 with their own message.
Bantu<int64_t> item_di_proyek(Db& db, std::string_view item_id, std::string_view proyek_id);

// A work item's description by its id; nullopt when no item has that id
// (the note detail shows null, the hand-over an empty name).
Bantu<std::optional<std::string>> uraian_item(Db& db, std::string_view item_id);

// ---- kinds of note -------------------------------------------------------------

struct JenisCatatan {
  std::string_view jenis;
  std::string_view grup;
  std::string_view label;
  std::string_view awalan;  // number prefix
  std::vector<std::string_view> status;  // the first is the initial one
};

// Every kind in the order of every list the registers return.
const std::vector<JenisCatatan>& jenis_catatan();
// The kind's row when it belongs to the group; else "Jenis catatan "…"
// tidak dikenal." or "Catatan "…" bukan bagian menu ini.".
Bantu<const JenisCatatan*> cek_jenis_grup(std::string_view grup, std::string_view jenis);
// The closed statuses (a note in one of them is no longer open).
bool status_akhir(std::string_view status);

// ---- notes -----------------------------------------------------------------------

// The note details of the project's notes of these kinds (kinds from the
// program's own constants or checked by cek_jenis_grup), newest date first,
// then by number descending.
Bantu<json> daftar_catatan_jenis(Db& db, std::string_view proyek_id, const std::vector<std::string>& jenis);
// One note's detail, or "Catatan tidak ditemukan.".
Bantu<json> baca_catatan(Db& db, std::string_view id);
// The next number of a kind in the project: prefix, "-", count + 1 with at
// least three digits.
Bantu<std::string> nomor_catatan_baru(Db& db, std::string_view proyek_id, std::string_view jenis,
                                      std::string_view awalan);

// ---- contents by kind and the NCR of a failing test --------------------------------

// The stored form of a note's `isi`: checked and normalised for its kind,
// a test's pass or fail decided.
Bantu<json> isi_catatan_sah(Db& db, std::string_view proyek_id, std::string_view jenis, const json& isi);
// Opens the NCR of a failing test unless the test already has one in its
// project.
Bantu<void> simpan_ncr(Db& db, std::string_view proyek_id, std::string_view uji_id, std::string_view oleh);
// A number field of a form object: none when absent, null or blank; else
// a number or numeric text, or label + " harus angka.".
Bantu<std::optional<double>> angka_isian(const json& v, std::string_view kunci, std::string_view label);

// The fixed safety tables as [key, label] pairs, in order.
const json& k3_kategori();
const json& k3_tingkat();

// ---- operations --------------------------------------------------------------------

// The seven actions every register group (k3, scm, surat, mutu) shares,
// each handed its group by the register row that names it; the five that
// change run in their own savepoint.
HasilOperasi catatan_daftar(Db& db, std::string_view grup, const json& args);
HasilOperasi catatan_simpan(Db& db, std::string_view grup, const json& args);
HasilOperasi catatan_status(Db& db, std::string_view grup, const json& args);
HasilOperasi catatan_hapus(Db& db, std::string_view grup, const json& args);
HasilOperasi berkas_tambah(Db& db, std::string_view grup, const json& args);
HasilOperasi berkas_unduh(Db& db, std::string_view grup, const json& args);
HasilOperasi berkas_hapus(Db& db, std::string_view grup, const json& args);
// k3.bulanan: the safety recap of the project month by month.
HasilOperasi k3_bulanan(Db& db, const json& args);

}  // namespace kestrova
