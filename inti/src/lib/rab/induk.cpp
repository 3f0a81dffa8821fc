#include "inti/src/lib/rab/induk.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// ---- material names --------------------------------------------------------
// These belong with the materials module; until it is part of the build they
// live here, private to the grouping.

// The name without "*" and without anything in parentheses (nested ones
// counted, a stray ")" dropped), lower case, single blanks.
std::string nama_bahan_bersih(std::string_view nama) {
  std::string sisa;
  sisa.reserve(nama.size());
  int dalam = 0;
  for (char c : nama) {
    if (c == '*') continue;
    if (c == '(') {
      ++dalam;
    } else if (c == ')') {
      if (dalam > 0) --dalam;
    } else if (dalam == 0) {
      sisa += c;
    }
  }
  return rapikan_teks(sisa);
}

// Bulk weight in kg/m³ of an aggregate, by how its cleaned name begins.
std::optional<double> bahan_agregat(std::string_view bersih) {
  if (bersih.starts_with("pasir")) return 1400.0;
  for (std::string_view awal : {"kerikil", "batu pecah", "agregat kasar", "batu kerikil"})
    if (bersih.starts_with(awal)) return 1350.0;
  return std::nullopt;
}

bool nama_besi_beton(std::string_view nama, std::string_view satuan) {
  std::string kecil = huruf_kecil(nama);
  bool besi = kecil.find("besi beton") != std::string::npos || kecil.find("baja tulangan") != std::string::npos;
  return besi && normalisasi_satuan(satuan) == "kg";
}

Bantu<void> tambah_satuan_beli(Db& db, std::string_view proyek_id, std::string_view kunci, std::string_view nama,
                               std::string_view satuan, double faktor, std::string_view catatan) {
  return db.ubah(
      "INSERT INTO satuan_beli(id, proyek_id, kunci, nama, satuan, faktor, catatan, otomatis, dibuat) "
      "VALUES (?1,?2,?3,?4,?5,?6,?7,1,?8)",
      uuid_v4(), proyek_id, kunci, nama, satuan, faktor, catatan, waktu_teks());
}

// The rebar synchronisation (diameter variants of reinforcing steel, the
// merge of plain bars) is the materials module's; nothing to do until that
// module is part of the build.
Bantu<void> sinkron_bahan_induk(Db&, std::string_view) { return {}; }

struct Bahan {
  std::string kode, nama, satuan;
  std::string bersih;  // cleaned name
  std::string unit;    // unit key
};

std::string kunci_kelompok(std::string_view bersih, std::string_view unit) {
  // A cleaned name holds no line break, so the pair cannot be confused.
  std::string k(bersih);
  k += '\n';
  k += unit;
  return k;
}

}  // namespace

Bantu<void> susun_bahan_induk(Db& db, std::string_view proyek_id) {
  std::vector<Bahan> bahan;
  {
    auto st = COBA(db.siapkan(
        "SELECT h.kode, h.nama, h.satuan FROM harga h WHERE h.proyek_id = ?1 AND h.jenis = 'B' AND EXISTS ("
        "SELECT 1 FROM item i JOIN ahsp_komp k ON k.proyek_id = i.proyek_id AND k.ahsp_kode = i.ahsp_kode "
        "WHERE i.proyek_id = h.proyek_id AND k.kode = h.kode) ORDER BY h.kode"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      Bahan b{st.kolom_teks(0), st.kolom_teks(1), st.kolom_teks(2), "", ""};
      b.bersih = nama_bahan_bersih(b.nama);
      b.unit = normalisasi_satuan(b.satuan);
      bahan.push_back(std::move(b));
    }
  }
  std::unordered_map<std::string, std::string> induk_ada;  // code → parent
  {
    auto st = COBA(db.siapkan("SELECT kode, induk FROM bahan_induk WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) induk_ada.emplace(st.kolom_teks(0), st.kolom_teks(1));
  }

  const bool lengkap =
      std::all_of(bahan.begin(), bahan.end(), [&](const Bahan& b) { return induk_ada.contains(b.kode); });
  if (!lengkap) {
    // Group key → the parent that stands for it. Of two existing parents
    // with one key, the first code in byte order stands for it.
    std::unordered_map<std::string, std::string> kelompok;
    for (const auto& b : bahan)
      if (auto f = induk_ada.find(b.kode); f != induk_ada.end() && f->second == b.kode)
        kelompok.emplace(kunci_kelompok(b.bersih, b.unit), b.kode);

    // Cubic-metre materials first, so that one becomes the parent before its
    // kilogram twin looks for it.
    std::stable_sort(bahan.begin(), bahan.end(), [](const Bahan& a, const Bahan& b) {
      return urutan_bahan_m3({a.satuan, a.nama}, {b.satuan, b.nama});
    });

    auto sisip = COBA(db.siapkan(
        "INSERT INTO bahan_induk(proyek_id, kode, induk, faktor, catatan) VALUES (?1,?2,?3,?4,?5)"));
    auto simpan = [&](const std::string& kode, const std::string& induk, double faktor,
                      std::string_view catatan) -> Bantu<void> {
      sisip.ulang();
      PASTIKAN(sisip.ikat_semua(proyek_id, kode, induk, faktor, catatan));
      PASTIKAN(sisip.langkah());
      return {};
    };

    for (const auto& b : bahan) {
      if (induk_ada.contains(b.kode)) continue;
      const std::string kunci = kunci_kelompok(b.bersih, b.unit);
      if (auto f = kelompok.find(kunci); f != kelompok.end()) {
        PASTIKAN(simpan(b.kode, f->second, 1, "nama & satuan sama"));
        continue;
      }
      // Bulk weight of a kilogram aggregate; 0 for anything else.
      const double berat = b.unit == "kg" ? bahan_agregat(b.bersih).value_or(0) : 0;
      if (berat > 0) {
        if (auto f = kelompok.find(kunci_kelompok(b.bersih, "m3")); f != kelompok.end()) {
          PASTIKAN(simpan(b.kode, f->second, 1 / berat,
                          "berat isi ± " + format_angka(berat) + " kg/m³ (perkiraan, sesuaikan)"));
          continue;
        }
      }
      PASTIKAN(simpan(b.kode, b.kode, 1, ""));
      kelompok.emplace(kunci, b.kode);
      if (b.bersih.starts_with("semen") && b.unit == "kg") {
        PASTIKAN(tambah_satuan_beli(db, proyek_id, b.kode, "zak 50 kg", "zak", 50, ""));
        PASTIKAN(tambah_satuan_beli(db, proyek_id, b.kode, "zak 40 kg", "zak", 40, ""));
      } else if (berat > 0 && !nama_besi_beton(b.nama, b.satuan)) {
        PASTIKAN(tambah_satuan_beli(db, proyek_id, b.kode, "m³ (berat isi ± " + format_angka(berat) + " kg/m³)",
                                    "m3", berat, "perkiraan, sesuaikan"));
      }
    }
  }
  return sinkron_bahan_induk(db, proyek_id);
}

}  // namespace kestrova
