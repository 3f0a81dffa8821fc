// A project's own copies of the unit-price analyses (AHSP): taking them in
// from the sector library or the company library, the operations that list,
// make, change and delete them, and the company library itself (its
// analyses, its components and the codes they are numbered by).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/proyek_baca.hpp"

namespace kestrova {

// ---- taking an analysis into a project ---------------------------------------
// These write several rows and open no savepoint themselves: run them inside
// the caller's `Tx`, which rolls everything back on an error.

// What a component is called when it is found in no library.
struct CadanganKomponen {
  std::string nama;
  std::string satuan;
  std::string jenis;
};

// Copies the sector-library analysis `kode` (of the project's sector) into
// the project with its lines, and prices every component the project has no
// price row for from the price estimate. A code the project already has:
// no change. "Pustaka AHSP sektor {} belum tersedia." / "Kode AHSP {} tidak
// ada di pustaka {}." otherwise.
Bantu<void> pasang_ahsp_proyek(Db& db, const ParameterProyek& proyek, std::string_view kode);

// Copies the company analysis `kode` ("AP.…") into the project, keeping the
// line positions, and gives each component a price row when it has none. It
// does not check whether the project already has the code (a duplicate is a
// database error): callers check first. "Analisa {} tidak ada di pustaka
// perusahaan." when the library has no such analysis.
Bantu<void> ambil_analisa_pustaka(Db& db, const ParameterProyek& proyek, std::string_view kode);

// Makes sure the project has a price row for component `kode`: from the
// sector library with the price estimate, else from the company component,
// else from the fallback priced 0, else "Komponen {} tidak dikenal.". An
// existing row is never touched.
Bantu<void> pastikan_harga_komponen(Db& db, const ParameterProyek& proyek, std::string_view kode,
                                    const std::optional<CadanganKomponen>& cadangan = std::nullopt);

// The rule every caller that takes a code into a project applies: when the
// project lacks the analysis, an "AP." code comes from the company library,
// any other from the sector library. A code the project has: no change.
Bantu<void> pastikan_analisa_proyek(Db& db, const ParameterProyek& proyek, std::string_view kode);

// ---- codes ---------------------------------------------------------------------

// The next code of `awalan` ("KU.", "AP.", "KP.", "AS."; always three
// characters): the largest number after the prefix among the codes of the
// tables named (komponen_pt, analisa_pt, and the project's own rows of harga
// and ahsp, `proyek_id` given) plus 1, written with at least three digits.
// The number is one optional "+" then decimal digits; codes whose remainder
// is no such unsigned 32-bit number are ignored. Each table is asked its
// index for its highest number: the cost does not grow with the codes.
Bantu<std::string> kode_baru(Db& db, std::string_view awalan, std::initializer_list<std::string_view> tabel,
                             const std::optional<std::string>& proyek_id = std::nullopt);

// ---- operations ------------------------------------------------------------------
// Project analyses.
HasilOperasi analisa_daftar(Db& db, const json& args);
HasilOperasi analisa_buat(Db& db, const json& args);
HasilOperasi analisa_ubah(Db& db, const json& args);
HasilOperasi analisa_hapus(Db& db, const json& args);
// Taking a company analysis into a project.
HasilOperasi analisa_ambil(Db& db, const json& args);
// The company library.
HasilOperasi analisa_ke_pustaka(Db& db, const json& args);
HasilOperasi pustaka_daftar(Db& db, const json& args);
HasilOperasi komponen_cari(Db& db, const json& args);
HasilOperasi komponen_buat(Db& db, const json& args);

}  // namespace kestrova
