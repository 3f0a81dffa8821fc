// Edit conflicts: the project revision check of the bulk operations, the
// before-image of a changed record and the comparison with what the user's
// screen showed. Refusals are of the kind JenisGalat::bentrok.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

struct BarisOperasi;

// The operations that change much of a project at once (flagged BESAR).
bool operasi_besar(const BarisOperasi& baris);

// The reads that build a whole project's or the company's rows at once
// (the server lets only a few of them run at the same time).
bool operasi_baca_besar(const BarisOperasi& baris);

// For a bulk operation with a project and an integer `_revisi`: refuses when
// another user raised the project's revision past it.
Bantu<void> cek_revisi_besar(Db& db, std::string_view pengguna_id, const BarisOperasi& baris,
                             const json& args, const std::optional<std::string>& proyek);

// The stored record just before the operation, or none.
Bantu<std::optional<json>> ambil_sebelum(Db& db, const BarisOperasi& baris, const json& args);

// None when the screen values `awal` still match the before-image, else the
// conflict "Data ini baru saja diubah…".
Bantu<std::optional<Galat>> pesan_bentrok(Db& db, std::string_view operasi, const json& args,
                                                const json& awal, const json& sebelum,
                                                std::string_view nama_pemanggil);

// 2500 → "2.500", 1234.5 → "1.234,5", -2.25 → "-2,25" (four decimals at most).
std::string format_nilai(double x);
// null → "kosong", numbers by format_nilai, texts as they are, else compact JSON.
std::string teks_nilai(const json& v);
// "beberapa detik lalu", "{} menit lalu", "{} jam lalu" from epoch-ms text.
std::string waktu_relatif(std::string_view waktu);
// Equal JSON kind and value (numbers also of the same representation).
bool nilai_sama(const json& a, const json& b);

}  // namespace kestrova
