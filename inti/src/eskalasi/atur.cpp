// The escalation terms and the monthly indices: reading and saving them,
// and the two month rules the computation shares.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "inti/src/eskalasi/eskalasi.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Accepts the text only when all of it is one integer. from_chars takes a leading minus but no
// plus sign or spaces, and "12a" fails because the parse stops before the end. Empty or
// overflowing text also gives nullopt.
std::optional<int64_t> bulat_penuh(std::string_view s) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Empty text is refused as well, since the loop alone would let it through.
bool semua_digit(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}


// The one character of code point c, as UTF-8.
std::string huruf_kode(uint32_t c) {
  std::string s;
  tambah_utf8(s, c);
  return s;
}

}  // namespace

bool bulan_sah(std::string_view t) {
  // The length test comes first so that the fixed positions read after it exist. A year of any
  // four digits passes.
  if (t.size() != 7 || t[4] != '-' || !semua_digit(t.substr(0, 4)) || !semua_digit(t.substr(5, 2))) return false;
  int bulan = (t[5] - '0') * 10 + (t[6] - '0');
  return bulan >= 1 && bulan <= 12;
}

std::string bulan_ke_13(std::string_view awal7) {
  int64_t tahun = bulat_penuh(awal7.substr(0, std::min<size_t>(4, awal7.size()))).value_or(2026);
  // Shorter text has no full month part, and substr throws when its start lies past the end.
  int64_t bulan = awal7.size() >= 7 ? bulat_penuh(awal7.substr(5, 2)).value_or(1) : 1;
  // Counts months from zero, with 11 being 12 months ahead less 1 for the zero base. For 2024-03,
  // t = 24288 + 3 + 11 = 24302; t / 12 = 2025 and t % 12 + 1 = 3, giving 2025-03. December stays
  // in range: 2024-12 gives 24311, hence 2025-12.
  int64_t t = 12 * tahun + bulan + 11;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld", static_cast<long long>(t / 12), static_cast<long long>(t % 12 + 1));
  return buf;
}

Bantu<AturEskalasi> baca_atur_eskalasi(Db& db, std::string_view proyek_id) {
  AturEskalasi a;
  auto st = COBA(db.siapkan(
      "SELECT aktif, koef_tetap, komponen, bulan_dasar, telat_penyedia, catatan FROM eskalasi WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  if (!COBA(st.langkah())) return a;
  a.aktif = st.kolom_int(0) == 1;
  a.koef_tetap = st.kolom_real(1);
  // With exceptions off, broken JSON comes back as a discarded value, which the array test below
  // turns away.
  json daftar = json::parse(st.kolom_teks_lihat(2), nullptr, false);
  if (daftar.is_array()) {
    for (const auto& el : daftar) {
      KomponenEskalasi k;
      // An element that is not an object still adds a component, with empty texts and coefficient
      // 0.
      if (el.is_object()) {
        k.kode = teks_di(el, "kode");
        k.nama = teks_di(el, "nama");
        auto koef = el.find("koef");
        if (koef != el.end() && koef->is_number()) k.koef = koef->get<double>();
      }
      a.komponen.push_back(std::move(k));
    }
  }
  a.bulan_dasar = st.kolom_teks(3);
  a.telat_penyedia = st.kolom_int(4) == 1;
  a.catatan = st.kolom_teks(5);
  return a;
}

HasilOperasi eskalasi_atur(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(wajib_tahap_kontrak(db, proyek_id));
  // Lives outside the lambda because arg returns a reference to it for a missing key.
  const json kosong;
  auto arg = [&](const char* k) -> const json& {
    auto it = args.find(k);
    return it == args.end() ? kosong : *it;
  };

  AturEskalasi a;
  // Anything but true or "ya", a missing key included, switches escalation off.
  a.aktif = arg("aktif") == json(true) || arg("aktif") == json("ya");

  // A blank coefficient falls back to the default 0.15, not to the stored one.
  if (!json_kosong(arg("koef_tetap"))) {
    auto koef = angka_opsional(args, "koef_tetap");
    if (!koef || !(*koef >= 0 && *koef < 1)) return galat_pesan("Koefisien tetap a harus angka 0–1 (mis. 0,15).");
    a.koef_tetap = *koef;
  }

  if (arg("komponen").is_array()) {
    uint32_t p = 0;
    for (const auto& el : arg("komponen")) {
      // Counted before blank names are skipped, so a default code follows the row's place: 98 is
      // "b", and the third row gets "d" even when the second is blank.
      uint32_t posisi = p++;
      std::string nama(pangkas(teks_opsional(el, "nama").value_or("")));
      if (nama.empty()) continue;
      auto koef = angka_opsional(el, "koef");
      if (!koef || !(*koef > 0 && *koef < 1))
        return galat_pesan(isi_pesan("Koefisien {} harus angka antara 0 dan 1.", {nama}));
      auto kode = teks_opsional(el, "kode");
      a.komponen.push_back({kode && !kode->empty() ? *kode : huruf_kode(98 + posisi), nama, *koef});
    }
  }

  // Only active terms must add up, so an unfinished set can be saved while inactive. The tolerance
  // absorbs rounding: 0.15 + 0.85005 passes, while 0.15 + 0.40 + 0.30 is refused and reported as
  // 0.85.
  if (a.aktif) {
    double s = 0;
    for (const auto& k : a.komponen) s += k.koef;
    s = a.koef_tetap + s;
    if (std::fabs(s - 1) > 0.0001)
      return galat_pesan(isi_pesan("Jumlah koefisien a + b + c + … harus 1,00 (sekarang {}).",
                                   {angka_koma(std::round(s * 10000) / 10000)}));
  }

  a.bulan_dasar = std::string(pangkas(teks_opsional(args, "bulan_dasar").value_or("")));
  if (a.aktif && !bulan_sah(a.bulan_dasar))
    return galat_pesan("Bulan dasar = bulan penyampaian penawaran (format TTTT-BB).");
  a.telat_penyedia = arg("telat_penyedia").is_boolean() ? arg("telat_penyedia").get<bool>() : true;

  // A save that does not mention the note keeps it: the panel never sends
  // one, and a note written elsewhere must survive its saves.
  if (args.contains("catatan"))
    a.catatan = std::string(pangkas(teks_opsional(args, "catatan").value_or("")));
  else
    a.catatan = COBA(baca_atur_eskalasi(db, proyek_id)).catatan;

  // The ordered type keeps kode, nama, koef in this order in the stored text; plain json would
  // sort the keys.
  nlohmann::ordered_json daftar = nlohmann::ordered_json::array();
  for (const auto& k : a.komponen) daftar.push_back({{"kode", k.kode}, {"nama", k.nama}, {"koef", k.koef}});
  PASTIKAN(db.ubah(
      "INSERT INTO eskalasi(proyek_id, aktif, koef_tetap, komponen, bulan_dasar, telat_penyedia, catatan, diubah) "
      "VALUES (?1,?2,?3,?4,?5,?6,?7,?8) ON CONFLICT(proyek_id) DO UPDATE SET aktif = excluded.aktif, "
      "koef_tetap = excluded.koef_tetap, komponen = excluded.komponen, bulan_dasar = excluded.bulan_dasar, "
      "telat_penyedia = excluded.telat_penyedia, catatan = excluded.catatan, diubah = excluded.diubah",
      proyek_id, a.aktif ? 1 : 0, a.koef_tetap, daftar.dump(), a.bulan_dasar, a.telat_penyedia ? 1 : 0, a.catatan,
      waktu_teks()));
  return eskalasi_baca(db, json{{"proyek_id", proyek_id}});
}

HasilOperasi eskalasi_indeks(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto komponen = COBA(teks_wajib(args, "komponen", "Komponen"));
  auto bulan = COBA(teks_wajib(args, "bulan", "Bulan"));
  if (!bulan_sah(bulan)) return galat_pesan("Bulan indeks: format TTTT-BB.");
  // A missing value is an error while a blank one deletes the index, so the two are told apart
  // here. The check also has to precede args["nilai"], which on a const object requires the key to
  // exist.
  if (!args.is_object() || !args.contains("nilai")) return galat_pesan("Isi nilai indeks.");
  if (json_kosong(args["nilai"])) {
    // Clearing an index that was never entered also succeeds, as a DELETE may match no row.
    PASTIKAN(db.ubah("DELETE FROM eskalasi_indeks WHERE proyek_id = ?1 AND komponen = ?2 AND bulan = ?3", proyek_id,
                     komponen, bulan));
    return json{{"ok", true}};
  }
  auto nilai = angka_opsional(args, "nilai");
  if (!nilai || !(*nilai > 0)) return galat_pesan("Indeks harus angka lebih dari 0 (mis. 112,35).");
  PASTIKAN(db.ubah(
      "INSERT INTO eskalasi_indeks(proyek_id, komponen, bulan, nilai) VALUES (?1,?2,?3,?4) "
      "ON CONFLICT DO UPDATE SET nilai = excluded.nilai",
      proyek_id, komponen, bulan, *nilai));
  return json{{"ok", true}};
}

}  // namespace kestrova
