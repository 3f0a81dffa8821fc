// The material master's vocabulary: material keys, the name tests for cement, aggregates and steel, rebar sizes.
#include "inti/src/bahan/bahan.hpp"

#include <algorithm>
#include <cmath>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

// Makes one pass with a depth counter and keeps a character only at depth 0; rapikan_teks then
// lowers the case and squeezes the blanks. A "(" that is never closed drops the rest of the name.
std::string nama_bahan_bersih(std::string_view nama) {
  std::string sisa;
  sisa.reserve(nama.size());
  int dalam = 0;
  for (char c : nama) {
    if (c == '*') continue;
    if (c == '(') {
      ++dalam;
    } else if (c == ')') {
      // Without this guard a stray ")" would take the depth to -1, and the text after it would be
      // lost until another "(" brought it back to 0.
      if (dalam > 0) --dalam;
    } else if (dalam == 0) {
      sisa += c;
    }
  }
  return rapikan_teks(sisa);
}

// Expects the output of nama_bahan_bersih, because the prefixes are compared in lower case from
// the first character. "batu pecah 2/3" gives 1350, while "batu kali" matches no prefix and gives
// nothing.
std::optional<double> bahan_agregat(std::string_view bersih) {
  if (bersih.starts_with("pasir")) return 1400.0;
  for (std::string_view awal : {"kerikil", "batu pecah", "agregat kasar", "batu kerikil"})
    if (bersih.starts_with(awal)) return 1350.0;
  return std::nullopt;
}

namespace {
// Matches anywhere in the text and case-sensitively, so the callers below lower the name first.
bool berisi_salah_satu(std::string_view teks, std::initializer_list<std::string_view> cari) {
  return std::any_of(cari.begin(), cari.end(), [&](std::string_view c) { return teks.find(c) != teks.npos; });
}
}  // namespace

bool nama_besi_beton(std::string_view nama, std::string_view satuan) {
  // Both conditions must hold. The unit is normalised first, so "kilogram" passes like "Kg", but
  // "Besi beton ulir" sold by the "batang" fails.
  return berisi_salah_satu(huruf_kecil(nama), {"besi beton", "baja tulangan"}) && normalisasi_satuan(satuan) == "kg";
}

bool besi_ulir(std::string_view nama) { return berisi_salah_satu(huruf_kecil(nama), {"sirip", "ulir", "bjts", "deform"}); }

std::string label_diameter(bool ulir, double ukuran) { return (ulir ? "D" : "Ø") + format_angka(ukuran); }

double berat_batang(double ukuran, double panjang) {
  // 13 mm × 12 m gives 12.5034, stored as 12.503. Keep the order of the factors: 25 mm × 12 m
  // lands on 46240.5 before rounding, where the last bit of the product decides between 46.240 and
  // 46.241.
  return std::round(ukuran * 0.0061654 * ukuran * panjang * 1000) / 1000;
}

// With no "#" find returns npos, and substr then takes the whole key. "B.01#D13#x" gives "B.01".
std::string kunci_induk(std::string_view kunci) { return std::string(kunci.substr(0, kunci.find('#'))); }

// Columns are read by position, so each SELECT that feeds this must list them in the same order as
// daftar_varian_besi.
VarianBesi baris_varian_besi(const Pernyataan& st) {
  VarianBesi v;
  v.id = st.kolom_teks(0);
  v.induk = st.kolom_teks(1);
  v.kode = st.kolom_teks(2);
  v.ukuran = st.kolom_real(3);
  v.panjang = st.kolom_real(4);
  v.aktif = st.kolom_int(5) == 1;
  // A NULL price stays empty, which keeps "no price" apart from a price of 0.
  if (!st.kolom_null(6)) v.harga_kg = st.kolom_real(6);
  v.urut = st.kolom_int(7);
  v.ulir = v.kode.starts_with("D");
  v.nama = isi_pesan("Besi {} {}", {v.ulir ? "ulir" : "polos", v.kode});
  return v;
}

Bantu<std::vector<VarianBesi>> daftar_varian_besi(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan(
      "SELECT id, induk, kode, ukuran, panjang, aktif, harga_kg, urut FROM varian "
      "WHERE proyek_id = ?1 AND jenis = 'besi' ORDER BY induk, ukuran, kode"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::vector<VarianBesi> hasil;
  while (COBA(st.langkah())) hasil.push_back(baris_varian_besi(st));
  return hasil;
}

Bantu<std::map<std::string, VarianBesi>> peta_varian_kunci(Db& db, std::string_view proyek_id) {
  std::map<std::string, VarianBesi> peta;
  // The list arrives ordered and emplace keeps the first entry, so a repeated key would not
  // replace the earlier variant.
  for (auto& v : COBA(daftar_varian_besi(db, proyek_id))) peta.emplace(v.kunci(), std::move(v));
  return peta;
}

Bantu<std::map<std::string, VarianBesi>> peta_varian_kode(Db& db, std::string_view proyek_id) {
  std::map<std::string, VarianBesi> peta;
  // The code alone is the key here: if two parents carry a D13, the one whose parent sorts first
  // stays. The pair copies v.kode into its key before v is moved into its value.
  for (auto& v : COBA(daftar_varian_besi(db, proyek_id))) peta.emplace(v.kode, std::move(v));
  return peta;
}

Bantu<std::set<std::string>> induk_varian_besi(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan("SELECT DISTINCT induk FROM varian WHERE proyek_id = ?1 AND jenis = 'besi'"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::set<std::string> hasil;
  while (COBA(st.langkah())) hasil.insert(st.kolom_teks(0));
  return hasil;
}

// A code without a row is absent from the map, and the caller chooses the default; kebutuhan_besi
// takes the code as its own parent with factor 1.
Bantu<std::unordered_map<std::string, IndukFaktor>> faktor_bahan_induk(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan("SELECT kode, induk, faktor FROM bahan_induk WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::unordered_map<std::string, IndukFaktor> hasil;
  while (COBA(st.langkah())) hasil.emplace(st.kolom_teks(0), IndukFaktor{st.kolom_teks(1), st.kolom_real(2)});
  return hasil;
}

Bantu<void> tambah_satuan_beli(Db& db, std::string_view proyek_id, std::string_view kunci, std::string_view nama,
                               std::string_view satuan, double faktor, std::string_view catatan) {
  // The arguments bind to ?1 to ?8 in order, the new id first and the time last; the literal 1
  // fills otomatis.
  return db.ubah(
      "INSERT INTO satuan_beli(id, proyek_id, kunci, nama, satuan, faktor, catatan, otomatis, dibuat) "
      "VALUES (?1,?2,?3,?4,?5,?6,?7,1,?8)",
      uuid_v4(), proyek_id, kunci, nama, satuan, faktor, catatan, waktu_teks());
}

void urutkan_bahan(std::vector<BahanProyek>& bahan) {
  std::vector<std::pair<bool, BahanProyek>> d;  // (not m³, material)
  d.reserve(bahan.size());
  for (auto& b : bahan) {
    // Worked out once per material instead of in each comparison, and before the move below takes
    // the unit away.
    const bool bukan_m3 = normalisasi_satuan(b.satuan) != "m3";
    d.emplace_back(bukan_m3, std::move(b));
  }
  std::stable_sort(d.begin(), d.end(), [](const auto& a, const auto& b) {
    // Reached only when the flags differ: b.first is then true exactly when a is the cubic-metre
    // material, which puts a first.
    if (a.first != b.first) return b.first;
    return a.second.kode < b.second.kode;
  });
  for (size_t i = 0; i < d.size(); ++i) bahan[i] = std::move(d[i].second);
}

void urutan_daftar_satuan(std::vector<nlohmann::json>& entri,
                          const std::unordered_map<std::string, std::string>& nama_induk) {
  // Fields are compared in this order. bendera is 0 for a plain material and 1 for a diameter, so
  // a material precedes the diameters of a parent with the same name.
  struct Kunci {
    std::string teks;
    int bendera;
    double ukuran;
  };
  auto kunci_dari = [&](const nlohmann::json& e) {
    auto induk = e.find("induk");
    if (induk != e.end() && induk->is_string()) {
      // A parent missing from nama_induk gives an empty text, so its diameters come ahead of the
      // named entries.
      auto n = nama_induk.find(induk->get_ref<const std::string&>());
      auto uk = e.find("ukuran");
      return Kunci{huruf_kecil(n == nama_induk.end() ? std::string() : n->second), 1,
                   uk != e.end() && uk->is_number() ? uk->get<double>() : 0.0};
    }
    auto nama = e.find("nama");
    return Kunci{huruf_kecil(nama != e.end() && nama->is_string() ? nama->get_ref<const std::string&>() : ""), 0, 0.0};
  };
  std::vector<std::pair<Kunci, nlohmann::json>> d;
  d.reserve(entri.size());
  for (auto& e : entri) {
    // The key reads members of e, so it is built before e is moved.
    Kunci k = kunci_dari(e);
    d.emplace_back(std::move(k), std::move(e));
  }
  std::stable_sort(d.begin(), d.end(), [](const auto& a, const auto& b) {
    if (a.first.teks != b.first.teks) return a.first.teks < b.first.teks;
    if (a.first.bendera != b.first.bendera) return a.first.bendera < b.first.bendera;
    return a.first.ukuran < b.first.ukuran;  // NaN compares equal to everything
  });
  for (size_t i = 0; i < d.size(); ++i) entri[i] = std::move(d[i].second);
}

// Diameters compare as numbers: "B#D8" (8) precedes "B#D16" (16), which byte order would reverse.
// The bare parent "B" counts as 0 and leads its group.
void urutan_kunci_stok(std::vector<std::string>& kunci, const std::map<std::string, VarianBesi>& varian_kunci) {
  auto ukuran = [&](const std::string& k) {
    auto v = varian_kunci.find(k);
    return v == varian_kunci.end() ? 0.0 : v->second.ukuran;
  };
  std::stable_sort(kunci.begin(), kunci.end(), [&](const std::string& a, const std::string& b) {
    auto ia = kunci_induk(a), ib = kunci_induk(b);
    if (ia != ib) return ia < ib;
    return ukuran(a) < ukuran(b);
  });
}

}  // namespace kestrova
