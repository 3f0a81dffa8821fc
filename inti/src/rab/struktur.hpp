// The structure of the estimate: sections (`bagian`) and work items (`item`)
// of a project, added, changed, deleted and moved one place at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/proyek_baca.hpp"

namespace kestrova {

// Inserts a section at the end of the project; the new id.
Bantu<std::string> tambah_bagian(Db& db, std::string_view proyek_id, std::string_view nama);

// Makes sure the project has the analysis `kode` (taking it from the
// company library for an "AP." code, else from the sector library), then
// inserts an item priced by it at the end of the section; the new id. The
// description is `uraian` when given, else the analysis's; the unit is
// always the analysis's. Writes several rows: run it inside a savepoint.
Bantu<std::string> tambah_item_ahsp(Db& db, const ParameterProyek& proyek, std::string_view bagian_id,
                                    std::string_view kode, double volume,
                                    const std::optional<std::string>& uraian);

// Inserts a free item (no analysis) at the end of the section, priced by
// the unit price typed for it (`hs_manual`) and of the cost kind `jenis`;
// the new id.
Bantu<std::string> tambah_item_bebas(Db& db, std::string_view proyek_id, std::string_view bagian_id,
                                     std::string_view uraian, std::string_view satuan, double volume,
                                     double hs_manual, std::string_view jenis);

// Moves one row of `tabel` one place among the rows with the same value of
// `kolom`: `arah` < 0 toward the start, otherwise toward the end, by swapping
// `urut` with the nearest sibling. No neighbour: no change and no error.
// "Data tidak ditemukan." for an unknown id. Only the orderings that exist
// are accepted: ("bagian", "proyek_id") and ("item", "bagian_id").
Bantu<void> pindah_urut(Db& db, std::string_view tabel, std::string_view id, std::string_view kolom,
                        int64_t arah);

// Number of sections with that id in that project (0 or 1).
Bantu<int64_t> bagian_milik_proyek(Db& db, std::string_view bagian_id, std::string_view proyek_id);
// The unit of the project's analysis, or none when it has no such analysis.
Bantu<std::optional<std::string>> satuan_ahsp_proyek(Db& db, std::string_view proyek_id,
                                                     std::string_view kode);
// The unit, or "Analisa tidak ada di proyek ini.".
Bantu<std::string> wajib_analisa_ada(const std::optional<std::string>& satuan);
// The text itself when it is one of "subkon", "sewa", "lumsum", "lain".
std::optional<std::string> jenis_biaya_sah(const std::optional<std::string>& teks);

// ---- operations --------------------------------------------------------------
HasilOperasi bagian_tambah(Db& db, const json& args);
HasilOperasi bagian_ubah(Db& db, const json& args);
HasilOperasi bagian_hapus(Db& db, const json& args);
HasilOperasi bagian_pindah(Db& db, const json& args);
HasilOperasi item_tambah(Db& db, const json& args);
HasilOperasi item_ubah(Db& db, const json& args);
HasilOperasi item_hapus(Db& db, const json& args);
HasilOperasi item_pindah(Db& db, const json& args);

}  // namespace kestrova
