// Stock-take: a physical count per material key; where it differs from the
// ledger, one adjustment row with the reason. Rebar diameters may be
// counted as whole bars plus loose cut pieces weighed in kilograms.
#include <cmath>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

namespace {

bool isian(const json& o, std::string_view kunci) {
  auto it = o.find(kunci);
  return it != o.end() && !json_kosong(*it);
}

// The variant when the element is counted in bars: it carries a bar count
// or a cut weight (anything that is not blank).
const VarianBesi* ada_isian_batang(const VarianBesi* v, const json& e) {
  if (!v || !e.is_object()) return nullptr;
  return isian(e, "fisik_batang") || isian(e, "potongan_kg") ? v : nullptr;
}

}  // namespace

HasilOperasi stok_opname(Db& db, const json& args) {
  auto buka = COBA(buka_catatan_stok(db, CatatanStok::opname, args));
  if (auto* sudah = std::get_if<json>(&buka)) return std::move(*sudah);
  const KepalaCatatan& k = std::get<KepalaCatatan>(buka);

  PetaStok stok = COBA(hitung_stok(db, k.proyek_id));
  auto varian = COBA(peta_varian_kunci(db, k.proyek_id));
  const json kosong = json::object();
  const json& masukan = args.contains("baris") && args["baris"].is_array() ? args["baris"] : kosong;
  auto st = COBA(db.siapkan(
      "INSERT INTO opname(id, proyek_id, tanggal, kode, kunci, nama, satuan, tercatat, fisik, selisih, alasan, "
      "pembuat_id, pembuat, dibuat, fisik_batang, potongan_kg) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)"));
  const std::string dibuat = waktu_teks();
  int64_t ditulis = 0;
  for (const auto& e : masukan) {
    const json& o = e.is_object() ? e : kosong;
    const std::string kunci = teks_opsional(o, "kunci").value_or("");
    auto v = varian.find(kunci);
    const VarianBesi* var = v == varian.end() ? nullptr : &v->second;
    auto r = stok.find(kunci);
    if (r == stok.end()) {
      if (!var) return galat_pesan("Material tidak ada di stok proyek ini.");
      // A diameter never received can be counted all the same: the map
      // takes its record, so a second element of it sees this count.
      r = stok.emplace(kunci, StokBahan{kunci_induk(kunci), var->nama, "kg"}).first;
    }
    StokBahan& rec = r->second;

    double fisik = 0;
    std::optional<double> batang, potongan;
    if (const VarianBesi* b = ada_isian_batang(var, o)) {
      batang = 0.0, potongan = 0.0;
      if (isian(o, "fisik_batang")) {
        auto n = angka_opsional(o, "fisik_batang");
        if (!n) return galat_pesan(isi_pesan("Jumlah batang \"{}\" harus angka.", {rec.nama}));
        batang = *n;
      }
      if (isian(o, "potongan_kg")) {
        auto n = angka_opsional(o, "potongan_kg");
        if (!n) return galat_pesan(isi_pesan("Potongan \"{}\" harus angka (kg).", {rec.nama}));
        potongan = *n;
      }
      if (*batang < 0 || *potongan < 0) return galat_pesan("Hitungan fisik tidak boleh negatif.");
      if (std::abs(*batang - std::round(*batang)) > 0.000000001)
        return galat_pesan(
            isi_pesan("\"{}\": jumlah batang utuh harus bilangan bulat; potongan pendek ditulis dalam kg.", {rec.nama}));
      fisik = berat_batang_varian(*b) * *batang + *potongan;
    } else {
      if (!isian(o, "fisik")) continue;
      auto n = angka_opsional(o, "fisik");
      if (!n) return galat_pesan(isi_pesan("Hitungan fisik \"{}\" harus angka.", {rec.nama}));
      fisik = *n;
    }
    if (fisik < 0) return galat_pesan("Hitungan fisik tidak boleh negatif.");
    // Compared with the stock as this call has left it, so one key counted
    // twice adjusts once.
    const double selisih = fisik - rec.stok;
    if (std::abs(selisih) < 0.000000001) continue;
    const std::string alasan = teks_json(o.value("alasan", json()));
    if (alasan.empty())
      return galat_pesan(
          isi_pesan("\"{}\": tercatat {}, fisik {} — tulis alasan selisihnya (hilang, rusak, susut, salah catat).",
                    {rec.nama, format_angka(rec.stok), format_angka(fisik)}));
    PASTIKAN(st.ikat_semua(k.id + "-" + std::to_string(ditulis), k.proyek_id, k.tanggal, rec.kode, kunci, rec.nama,
                           rec.satuan, rec.stok, fisik, selisih, alasan, k.oleh_id, k.oleh, dibuat, batang, potongan));
    while (COBA(st.langkah())) {
    }
    st.ulang();
    ++ditulis;
    rec.penyesuaian += selisih;
    rec.stok = fisik;
  }
  return json{{"id", k.id}, {"penyesuaian", ditulis}};
}

}  // namespace kestrova
