// Diameter prices: each diameter's own budget price per kg (entered per kg
// or per bar) beside what the purchase orders paid for it and the budget
// price of its parent material, and the steel price of every work item.
#include <algorithm>

#include "inti/src/bahan/induk.hpp"
#include "inti/src/besi/besi.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/rap/rap.hpp"

namespace kestrova {

namespace {

// An absent number becomes null and not 0, so the reply keeps "no price" apart from a price.
json opsional_json(std::optional<double> x) { return x ? angka_json(*x) : json(nullptr); }

// Looks up with find, because operator[] would add a missing key and cannot be used on a const
// map.
template <class Peta>
json cari_json(const Peta& peta, const std::string& kunci) {
  auto it = peta.find(kunci);
  return it == peta.end() ? json(nullptr) : json(it->second);
}

// The value under `kunci` when it is given and not blank.
const json* isian(const json& args, std::string_view kunci) {
  auto it = args.find(kunci);
  if (it == args.end() || json_kosong(*it)) return nullptr;
  // The pointer leads into args and is good only as long as args lives.
  return &*it;
}

}  // namespace

// The lower limits fall between whole sizes and open the next class, while 29 still belongs to its
// own: 9 gives 7, 9.5 gives 6, 15.5 gives 5, 29 gives 5 and 32 gives 4.
double toleransi_berat(double ukuran) {
  if (ukuran < 9.5) return 7;
  if (ukuran < 15.5) return 6;
  if (ukuran <= 29) return 5;
  return 4;
}

// Both weights are worked out from size and length at each call, so they follow a change of length
// at once. Prices are not part of it; besi_harga adds them to the object.
json objek_varian_besi(const VarianBesi& v) {
  return {{"id", v.id},
          {"kunci", v.kunci()},
          {"induk", v.induk},
          {"kode", v.kode},
          {"nama", v.nama},
          {"ukuran", angka_json(v.ukuran)},
          {"panjang", angka_json(v.panjang)},
          {"berat_m", angka_json(berat_besi_m(v.ukuran))},
          {"berat_batang", angka_json(berat_batang(v.ukuran, v.panjang))},
          {"aktif", v.aktif},
          {"ulir", v.ulir},
          {"toleransi", angka_json(toleransi_berat(v.ukuran))}};
}

// Sample weights are read first because the purchase lines are converted with them; budget prices
// follow, and the last loop joins everything per diameter.
HasilOperasi besi_harga(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  auto daftar = COBA(daftar_varian_besi(db, proyek_id));
  auto per_kunci = COBA(peta_varian_kunci(db, proyek_id));

  std::map<std::string, double> sampel;  // key → newest weighed sample bar
  {
    // Oldest first, so that overwriting the map entry leaves the newest weight, with dibuat
    // settling receipts of one date. Taking only weights above 0 also keeps the later division by
    // them defined.
    auto st = COBA(db.siapkan(
        "SELECT tb.kunci, tb.berat_sampel FROM terima_baris tb JOIN terima t ON t.id = tb.terima_id "
        "WHERE t.proyek_id = ?1 AND tb.berat_sampel > 0 ORDER BY t.tanggal, t.dibuat"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) sampel[st.kolom_teks(0)] = st.kolom_real(1);
  }
  // Money and kilograms are summed apart so that the average is weighted: 100 kg at 10 and 300 kg
  // at 12 give 4600 / 400 = 11.5, not 11.
  struct Beli {
    double uang = 0, kg = 0;
    int64_t baris = 0;
  };
  std::map<std::string, Beli> beli;  // by diameter code
  {
    // Diameter keys join parent and code with a '#', as in BU#D13, which is what the LIKE picks
    // out. Only orders in the three listed states count.
    auto st = COBA(db.siapkan(
        "SELECT pb.kunci, coalesce(pb.jumlah_beli, pb.jumlah), pb.harga, pb.faktor, pb.satuan_beli FROM po_baris pb "
        "JOIN po ON po.id = pb.po_id\n"
        "WHERE po.proyek_id = ?1 AND po.status IN ('disetujui','dikirim','selesai') AND pb.kunci LIKE '%#%'"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      const std::string kunci = st.kolom_teks(0);
      auto v = per_kunci.find(kunci);
      // The conversion below needs the size and length, so a key that is no diameter of this
      // project is left out.
      if (v == per_kunci.end()) continue;
      const double q = st.kolom_real(1), h = st.kolom_real(2);
      double f = st.kolom_real(3);
      // Kilograms bought by the scale are turned into nominal kilograms. A D13 bar of 12.503 kg
      // that weighed 11.9 kg makes 2000 kg count as 2000 × 12.503 / 11.9, about 2101 kg. Bars need
      // no such step, since their factor is already a weight per bar. The unit must be exactly
      // "kg".
      if (auto w = sampel.find(kunci); st.kolom_teks(4) == "kg" && w != sampel.end())
        f = f * (berat_batang(v->second.ukuran, v->second.panjang) / w->second);
      auto& b = beli[v->second.kode];
      b.uang += h * q;
      b.kg += q * f;
      ++b.baris;
    }
  }
  auto harga = COBA(harga_rap(db, proyek_id));
  auto per_item = COBA(hitung_rap_item(db, proyek_id, harga));
  std::map<std::string, std::string> nama;
  {
    auto st = COBA(db.siapkan("SELECT kode, nama FROM harga WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) nama[st.kolom_teks(0)] = st.kolom_teks(1);
  }
  std::map<std::string, std::string> uraian;
  {
    auto st = COBA(db.siapkan("SELECT id, uraian, satuan FROM item WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) uraian[st.kolom_teks(0)] = st.kolom_teks(1);
  }

  std::vector<json> baris;
  // The key pairs a work item with a price code, so one item can give several rows.
  for (const auto& [k, h] : per_item) {
    auto hk = harga.find(k.second);
    baris.push_back({{"item_id", k.first},
                     {"uraian", cari_json(uraian, k.first)},
                     {"kode", k.second},
                     {"komponen", cari_json(nama, k.second)},
                     {"harga_kg", angka_json(h)},
                     {"harga_kode", hk == harga.end() ? json(nullptr) : angka_json(hk->second)}});
  }
  // Null descriptions come first and count as equal to each other. They must be tested before
  // get_ref, which throws on a null. The stable sort keeps the map's order among equal
  // descriptions.
  std::stable_sort(baris.begin(), baris.end(), [](const json& a, const json& b) {
    if (a["uraian"].is_null()) return !b["uraian"].is_null();
    if (b["uraian"].is_null()) return false;
    return a["uraian"].get_ref<const std::string&>() < b["uraian"].get_ref<const std::string&>();
  });

  json varian = json::array();
  for (const auto& v : daftar) {
    json o = objek_varian_besi(v);
    o["harga_kg"] = opsional_json(v.harga_kg);
    o["harga_batang"] = v.harga_kg ? angka_json(berat_batang(v.ukuran, v.panjang) * *v.harga_kg) : json(nullptr);
    auto b = beli.find(v.kode);
    // An entry can exist with 0 kg, from a line of quantity 0. Testing the weight avoids dividing
    // by it, and both purchase figures are then null.
    const bool ada = b != beli.end() && b->second.kg > 0;
    o["harga_po_kg"] = ada ? angka_json(b->second.uang / b->second.kg) : json(nullptr);
    o["jumlah_po"] = ada ? json(b->second.baris) : json(nullptr);
    auto hi = harga.find(v.induk);
    o["harga_induk"] = hi == harga.end() ? json(nullptr) : angka_json(hi->second);
    o["induk_nama"] = cari_json(nama, v.induk);
    varian.push_back(std::move(o));
  }
  return json{{"varian", std::move(varian)}, {"per_pekerjaan", json(baris)}};
}

HasilOperasi besi_harga_ubah(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // The state of the budget is checked before the diameter is read, so a locked budget gives its
  // own refusal whatever the other arguments hold.
  PASTIKAN(cek_status_rap(db, proyek_id));
  auto kode = COBA(teks_wajib(args, "varian", "Diameter"));
  auto peta = COBA(peta_varian_kode(db, proyek_id));
  auto v = peta.find(kode);
  if (v == peta.end()) return galat_pesan("Diameter tidak ditemukan.");

  std::optional<double> harga_kg;
  // The price per bar wins when both are given, and a blank one gives way to the price per kg.
  // With both blank harga_kg stays empty and the update clears the stored price. A filled but
  // unreadable value is refused, not taken as blank.
  if (isian(args, "harga_batang")) {
    auto x = angka_opsional(args, "harga_batang");
    if (!x || !(*x > 0)) return galat_pesan("Harga per batang harus angka lebih dari 0.");
    // Only the price per kg is stored: 150000 for a 12 m D13 bar of 12.503 kg becomes about
    // 11997.12. The bar price shown later is worked back from it and so moves with the bar length.
    harga_kg = *x / berat_batang(v->second.ukuran, v->second.panjang);
  } else if (isian(args, "harga_kg")) {
    auto x = angka_opsional(args, "harga_kg");
    if (!x || !(*x > 0)) return galat_pesan("Harga per kg harus angka lebih dari 0.");
    harga_kg = *x;
  }
  // The note is replaced along with the price, and becomes empty when none is sent.
  PASTIKAN(db.ubah("UPDATE varian SET harga_kg = ?2, harga_catatan = ?3 WHERE id = ?1", v->second.id, harga_kg,
                   teks_opsional(args, "catatan").value_or("")));
  // Must follow the update, so that the budget is recomputed with the new price.
  const int64_t n = COBA(hitung_ulang_rap(db, proyek_id));
  return json{{"ok", true}, {"harga_kg", opsional_json(harga_kg)}, {"dihitung_ulang", n}};
}

}  // namespace kestrova
