#include "inti/src/lib/rab/rab.hpp"

#include <cmath>
#include <cstdint>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {

namespace {

std::optional<double> real_opsional(const Pernyataan& st, int i) {
  if (st.kolom_null(i)) return std::nullopt;
  return st.kolom_real(i);
}

json real_atau_null(const Pernyataan& st, int i) {
  if (st.kolom_null(i)) return nullptr;
  return st.kolom_real(i);
}

json int_atau_null(const Pernyataan& st, int i) {
  if (st.kolom_null(i)) return nullptr;
  return st.kolom_int(i);
}

json teks_atau_null(const Pernyataan& st, int i) {
  if (st.kolom_null(i)) return nullptr;
  return st.kolom_teks(i);
}

}  // namespace

HargaItem harga_item(const SumberHarga& s, const TabelHargaAhsp& tabel, double oh, double rhs) {
  if (s.hs_kontrak) return {*s.hs_kontrak, *s.hs_kontrak > 0};
  if (s.hs_manual) return {*s.hs_manual, *s.hs_manual > 0};
  if (!s.ahsp_kode) return {0, false};
  HargaDasar e{0, false};
  if (auto it = tabel.find(*s.ahsp_kode); it != tabel.end()) e = it->second;
  double hs = (oh / 100 + 1) * e.dasar;
  if (rhs > 0) hs = std::round(hs / rhs) * rhs;
  return {hs, e.lengkap};
}

double bulat_ribuan(double total) { return std::round(total / 1000) * 1000; }

HasilOperasi hitung_rab(Db& db, std::string_view proyek_id) {
  auto proyek = COBA(baca_proyek(db, proyek_id));
  auto tabel = COBA(harga_ahsp(db, proyek_id));

  json bagian = COBA(db.semua("SELECT id, nama FROM bagian WHERE proyek_id = ?1 ORDER BY urut", proyek_id));

  std::unordered_map<std::string, std::string> sumber;
  {
    auto st = COBA(db.siapkan("SELECT kode, sumber FROM ahsp WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) sumber[st.kolom_teks(0)] = st.kolom_teks(1);
  }

  // Naming the project too lets each section's items come straight off the
  // (proyek_id, bagian_id, urut) index; by section alone every section would
  // scan all items, and the cost would grow with sections × items.
  auto st = COBA(db.siapkan(
      "SELECT id, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, mulai, durasi, "
      "hs_kontrak, vol_kontrak FROM item WHERE proyek_id = ?1 AND bagian_id = ?2 ORDER BY urut"));

  double sub = 0;
  int64_t jumlah_item = 0;
  int64_t belum_berharga = 0;
  json daftar_bagian = json::array();
  uint64_t k = 0;
  for (const auto& b : bagian) {
    ++k;
    const std::string romawi = angka_romawi(k);
    const std::string bagian_id = b.at("id").is_string() ? b.at("id").get<std::string>() : b.at("id").dump();
    st.ulang();
    PASTIKAN(st.ikat(1, proyek_id));
    PASTIKAN(st.ikat(2, bagian_id));
    double jumlah_bagian = 0;
    json items = json::array();
    uint64_t n = 0;
    while (COBA(st.langkah())) {
      ++n;
      SumberHarga s;
      if (!st.kolom_null(1)) s.ahsp_kode = st.kolom_teks(1);
      s.hs_manual = real_opsional(st, 5);
      s.hs_kontrak = real_opsional(st, 9);
      auto h = harga_item(s, tabel, proyek.oh, proyek.rhs);
      double volume = st.kolom_real(4);
      double jumlah = h.hs * volume;
      jumlah_bagian += jumlah;
      sub += jumlah;
      ++jumlah_item;
      if (!h.lengkap) ++belum_berharga;

      json sumber_item = nullptr;
      if (s.ahsp_kode)
        if (auto it = sumber.find(*s.ahsp_kode); it != sumber.end()) sumber_item = it->second;

      // Built in key order with a hint at the end: each member goes in
      // without a search of the object (this runs once per item of the
      // project on every recalculation).
      json::object_t o;
      auto isi = [&o](const char* kunci, json v) { o.emplace_hint(o.end(), kunci, std::move(v)); };
      isi("dibekukan", s.hs_kontrak.has_value());
      isi("durasi", int_atau_null(st, 8));
      isi("hs", h.hs);
      isi("id", st.kolom_teks(0));
      isi("jenis_biaya", teks_atau_null(st, 6));
      isi("jumlah", jumlah);
      isi("kode", s.ahsp_kode ? json(*s.ahsp_kode) : json(nullptr));
      isi("lengkap", h.lengkap);
      isi("manual", s.hs_manual.has_value());
      isi("mulai", int_atau_null(st, 7));
      std::string no = romawi;
      no += '.';
      no += std::to_string(n);
      isi("no", std::move(no));
      isi("satuan", st.kolom_teks(3));
      isi("sumber", std::move(sumber_item));
      isi("uraian", st.kolom_teks(2));
      isi("vol_kontrak", real_atau_null(st, 10));
      isi("volume", volume);
      json item(std::move(o));
      items.push_back(std::move(item));
    }
    json o = json::object();
    o["id"] = b.at("id");
    o["no"] = romawi;
    o["nama"] = b.at("nama");
    o["item"] = std::move(items);
    o["jumlah"] = jumlah_bagian;
    daftar_bagian.push_back(std::move(o));
  }

  // VAT on the unrounded subtotal; only the grand total is rounded.
  double ppn = (sub * proyek.ppn) / 100;
  double total = sub + ppn;
  double dibulatkan = bulat_ribuan(total);

  json hasil = json::object();
  hasil["bagian"] = std::move(daftar_bagian);
  hasil["sub"] = sub;
  hasil["ppn_persen"] = proyek.ppn;
  hasil["ppn"] = ppn;
  hasil["total"] = total;
  hasil["dibulatkan"] = dibulatkan;
  hasil["terbilang"] = terbilang_rupiah(dibulatkan);
  hasil["jumlah_item"] = jumlah_item;
  hasil["belum_berharga"] = belum_berharga;
  return hasil;
}

HasilOperasi proyek_hitung(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Proyek"));
  return hitung_rab(db, id);
}

}  // namespace kestrova
