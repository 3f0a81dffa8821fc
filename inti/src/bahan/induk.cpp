// Parent materials: one material under several component codes grouped under one key, and merging steel.
#include "inti/src/bahan/induk.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Two materials belong together only when both the cleaned name and the normalised unit match.
// Grouping also builds a key with the unit replaced by "m3", to find the volume counterpart of a
// material priced in kilograms.
std::string kunci_kelompok(std::string_view bersih, std::string_view unit) {
  // A clean name holds no line break, so the pair cannot be confused.
  std::string k(bersih);
  k += '\n';
  k += unit;
  return k;
}

constexpr std::string_view CATATAN_GABUNG_POLOS =
    "besi polos (semua diameter) digabung ke BjTP < 12 mm — pisahkan bila perlu";
constexpr std::string_view CATATAN_BATANG = "berat teoretis (0,0061654 × d² × panjang)";

// Recognises the mark only with no space or one space after the sign. The same test picks the
// merge target and the default diameters, so a change here moves both.
bool tanda_kurang_12(std::string_view bersih) {
  return bersih.find("< 12") != bersih.npos || bersih.find("<12") != bersih.npos;
}

// Every line of the project keyed `dari` takes the key `ke`.
Bantu<void> ganti_kunci_baris(Db& db, std::string_view proyek_id, std::string_view dari, std::string_view ke) {
  // The line tables are narrowed to the project through their parent document, because the same
  // key may stand in another project's lines. A failed statement ends the run, and nothing here
  // takes back the updates before it.
  PASTIKAN(db.ubah("UPDATE mr_baris SET kunci = ?1 WHERE kunci = ?2 AND mr_id IN (SELECT id FROM mr WHERE proyek_id = ?3)",
                   ke, dari, proyek_id));
  PASTIKAN(db.ubah("UPDATE po_baris SET kunci = ?1 WHERE kunci = ?2 AND po_id IN (SELECT id FROM po WHERE proyek_id = ?3)",
                   ke, dari, proyek_id));
  PASTIKAN(db.ubah(
      "UPDATE terima_baris SET kunci = ?1 WHERE kunci = ?2 AND terima_id IN (SELECT id FROM terima WHERE proyek_id = ?3)",
      ke, dari, proyek_id));
  PASTIKAN(db.ubah(
      "UPDATE pakai_baris SET kunci = ?1 WHERE kunci = ?2 AND pakai_id IN (SELECT id FROM pakai WHERE proyek_id = ?3)",
      ke, dari, proyek_id));
  // Stock counts carry the project themselves, so no parent document is needed here.
  return db.ubah("UPDATE opname SET kunci = ?1 WHERE kunci = ?2 AND proyek_id = ?3", ke, dari, proyek_id);
}

// A row whose kode equals its induk is a parent; any other row is a member of the parent it names.
struct BarisInduk {
  std::string kode, induk, nama, satuan;
  bool otomatis = true;
};

// The grouping rows that have a base price, with its name and unit, in
// code order.
Bantu<std::vector<BarisInduk>> baca_baris_induk(Db& db, std::string_view proyek_id, bool hanya_akar) {
  // The inner join drops grouping rows whose code has no price. The code order matters to the
  // merge, which takes the first fitting row as its target.
  auto st = COBA(db.siapkan(
      hanya_akar ? "SELECT b.kode, b.induk, h.nama, h.satuan, b.otomatis FROM bahan_induk b JOIN harga h "
                   "ON h.proyek_id = b.proyek_id AND h.kode = b.kode WHERE b.proyek_id = ?1 AND b.kode = b.induk "
                   "ORDER BY b.kode"
                 : "SELECT b.kode, b.induk, h.nama, h.satuan, b.otomatis FROM bahan_induk b JOIN harga h "
                   "ON h.proyek_id = b.proyek_id AND h.kode = b.kode WHERE b.proyek_id = ?1 ORDER BY b.kode"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::vector<BarisInduk> hasil;
  while (COBA(st.langkah()))
    hasil.push_back({st.kolom_teks(0), st.kolom_teks(1), st.kolom_teks(2), st.kolom_teks(3), st.kolom_int(4) == 1});
  return hasil;
}

// Runs a query that takes the project as ?1 and gathers its first column without duplicates. It
// serves both for the parents that have variants and for the variant codes in use.
Bantu<std::set<std::string>> kolom_varian(Db& db, std::string_view proyek_id, std::string_view sql) {
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat(1, proyek_id));
  std::set<std::string> hasil;
  while (COBA(st.langkah())) hasil.insert(st.kolom_teks(0));
  return hasil;
}

// Plain steel priced under several names goes under the one plain steel
// marked "< 12", with its units and lines.
Bantu<void> gabung_besi_polos(Db& db, std::string_view proyek_id) {
  auto baris = COBA(baca_baris_induk(db, proyek_id, false));
  // Only parents qualify, so a code merged in an earlier run no longer passes and a repeated run
  // leaves it alone.
  auto polos = [](const BarisInduk& b) {
    return b.kode == b.induk && nama_besi_beton(b.nama, b.satuan) && !besi_ulir(b.nama);
  };
  auto target = std::find_if(baris.begin(), baris.end(),
                             [&](const BarisInduk& b) { return polos(b) && tanda_kurang_12(nama_bahan_bersih(b.nama)); });
  // Without a plain parent marked "< 12" there is nothing to merge into, and every parent stays as
  // it is.
  if (target == baris.end()) return {};
  const std::string t = target->kode;
  // A parent that already has variants is not merged: its variant rows name it as their parent,
  // and the updates below do not move them.
  auto berinduk_varian = COBA(kolom_varian(db, proyek_id, "SELECT DISTINCT induk FROM varian WHERE proyek_id = ?1"));
  for (const auto& b : baris) {
    // Rows not flagged as automatic keep their own grouping, and the target is never put under
    // itself.
    if (!polos(b) || !b.otomatis || b.kode == t || berinduk_varian.contains(b.kode)) continue;
    // Any "12" in the cleaned name keeps a parent separate. That spares a "≥ 12" steel, and also a
    // second parent marked "< 12", which therefore stays beside the target.
    if (nama_bahan_bersih(b.nama).find("12") != std::string::npos) continue;
    PASTIKAN(db.ubah("UPDATE bahan_induk SET induk = ?1, faktor = 1, catatan = ?2 WHERE proyek_id = ?3 AND kode = ?4", t,
                     CATATAN_GABUNG_POLOS, proyek_id, b.kode));
    // Its members follow it: left under a code that is no parent any more,
    // they would keep a key whose lines now count under the target.
    PASTIKAN(db.ubah("UPDATE bahan_induk SET induk = ?1 WHERE proyek_id = ?2 AND induk = ?3 AND kode <> ?3", t,
                     proyek_id, b.kode));
    // Purchase units and recorded lines must change key along with the grouping, or they would
    // stay under a code that is no longer a parent.
    PASTIKAN(db.ubah("UPDATE satuan_beli SET kunci = ?1 WHERE proyek_id = ?2 AND kunci = ?3", t, proyek_id, b.kode));
    PASTIKAN(ganti_kunci_baris(db, proyek_id, b.kode, t));
  }
  return {};
}

struct Diameter {
  bool ulir;
  double ukuran;
};

// Default sizes in millimetres, chosen by the range mark in the name. A plain steel marked "< 12"
// gets 6, 8 and 10; a deformed one marked "≥ 12" gets 13 to 25; without either mark the list spans
// both ranges.
std::vector<Diameter> diameter_bawaan(std::string_view bersih, bool ulir) {
  std::vector<double> d;
  if (tanda_kurang_12(bersih))
    d = ulir ? std::vector<double>{10} : std::vector<double>{6, 8, 10};
  else if (bersih.find("≥ 12") != bersih.npos || bersih.find(">= 12") != bersih.npos ||
           bersih.find("≥12") != bersih.npos)
    d = ulir ? std::vector<double>{13, 16, 19, 22, 25} : std::vector<double>{12, 16, 19};
  else
    d = ulir ? std::vector<double>{10, 13, 16, 19, 22} : std::vector<double>{6, 8, 10, 12};
  std::vector<Diameter> hasil;
  for (double x : d) hasil.push_back({ulir, x});
  return hasil;
}

// The first number in a unit's name ("batang D25 12m" → 25).
std::optional<double> angka_pertama(std::string_view nama) {
  // Takes the first run of digits, commas and points, so a decimal size stays whole. Position
  // alone decides: "batang 12 m D16" would give 12, the length, not 16. A name without a digit
  // gives none.
  size_t i = 0;
  while (i < nama.size() && !(nama[i] >= '0' && nama[i] <= '9')) ++i;
  if (i == nama.size()) return std::nullopt;
  size_t j = i;
  while (j < nama.size() && ((nama[j] >= '0' && nama[j] <= '9') || nama[j] == ',' || nama[j] == '.')) ++j;
  return baca_angka(nama.substr(i, j - i));
}

// A hand-made bar unit waiting to be linked: its row id and the code of the diameter read from its
// name.
struct SatuanTangan {
  std::string id, label;
};

// One steel parent without variants gets its diameters; its hand-made bar
// units and the lines recorded under the parent follow them.
Bantu<void> beri_diameter(Db& db, std::string_view proyek_id, const BarisInduk& akar, std::set<std::string>& kode_dipakai) {
  const bool ulir = besi_ulir(akar.nama);
  auto daftar = diameter_bawaan(nama_bahan_bersih(akar.nama), ulir);

  std::vector<SatuanTangan> tangan;
  {
    // The rows are gathered first and the statement ends with this block, before the updates of
    // the same table further down.
    auto st = COBA(db.siapkan(
        "SELECT id, nama FROM satuan_beli WHERE proyek_id = ?1 AND kunci = ?2 AND satuan = 'batang' "
        "AND varian IS NULL ORDER BY rowid"));
    PASTIKAN(st.ikat_semua(proyek_id, akar.kode));
    while (COBA(st.langkah())) {
      const std::string nama = st.kolom_teks(1);
      auto d = angka_pertama(nama);
      if (!d || !(*d > 0)) continue;  // no diameter in the name: left alone
      // The flag counts only for a size not yet listed. Under a plain "< 12" parent, "batang D25
      // 12m" adds 25 as deformed, while "batang D10" finds the listed 10 and keeps it plain.
      const bool bendera = nama.find('D') != std::string::npos || ulir;
      auto ada = std::find_if(daftar.begin(), daftar.end(),
                              [&](const Diameter& x) { return std::abs(x.ukuran - *d) < 1e-9; });
      if (ada == daftar.end()) {
        daftar.push_back({bendera, *d});
        ada = daftar.end() - 1;
      }
      // The label uses the flag of the list entry, not of this unit's name, so that it equals the
      // code built from the same entry below.
      tangan.push_back({st.kolom_teks(0), label_diameter(ada->ulir, *d)});
    }
  }
  // Sorting comes after the hand-made sizes are added, because the index in this list becomes the
  // stored urut.
  std::stable_sort(daftar.begin(), daftar.end(), [](const Diameter& a, const Diameter& b) { return a.ukuran < b.ukuran; });

  const std::string sekarang = waktu_teks();
  for (size_t i = 0; i < daftar.size(); ++i) {
    std::string kode = label_diameter(daftar[i].ulir, daftar[i].ukuran);
    if (kode_dipakai.contains(kode)) continue;  // another parent has it; the position stays used
    // Each new diameter starts with a 12 m stock bar; for 13 mm that makes a bar of 12.503 kg.
    PASTIKAN(db.ubah(
        "INSERT INTO varian(id, proyek_id, induk, kode, jenis, ukuran, panjang, urut, dibuat) "
        "VALUES (?1, ?2, ?3, ?4, 'besi', ?5, 12, ?6, ?7)",
        uuid_v4(), proyek_id, akar.kode, kode, daftar[i].ukuran, static_cast<int64_t>(i), sekarang));
    // The set is shared by the parents handled in one synchronisation, so a later parent sees this
    // code as taken and does not insert it again.
    kode_dipakai.insert(std::move(kode));
  }

  // Read again after the inserts, since the units below need the new variants. The map covers the
  // whole project, hence the checks on induk.
  auto varian = COBA(peta_varian_kode(db, proyek_id));
  for (const auto& s : tangan) {
    auto v = varian.find(s.label);
    // The code belongs to a variant of another parent. The unit is switched off instead of
    // deleted, so lines that refer to its id still find it.
    if (v == varian.end() || v->second.induk != akar.kode) {
      PASTIKAN(db.ubah("UPDATE satuan_beli SET aktif = 0 WHERE id = ?1", s.id));
      continue;
    }
    const std::string kunci = v->second.kunci();
    PASTIKAN(db.ubah("UPDATE satuan_beli SET kunci = ?1, varian = ?2, nama = ?3, catatan = ?4 WHERE id = ?5", kunci,
                     v->second.kode, isi_pesan("batang {} × {} m", {v->second.kode, format_angka(v->second.panjang)}),
                     CATATAN_BATANG, s.id));
    // Request and order lines follow through the unit's id, and receipts through their order line,
    // so whatever was recorded with this unit moves to the diameter's key.
    PASTIKAN(db.ubah("UPDATE mr_baris SET kunci = ?1 WHERE satuan_beli_id = ?2", kunci, s.id));
    PASTIKAN(db.ubah("UPDATE po_baris SET kunci = ?1 WHERE satuan_beli_id = ?2", kunci, s.id));
    PASTIKAN(db.ubah(
        "UPDATE terima_baris SET kunci = ?1 WHERE po_baris_id IN (SELECT id FROM po_baris WHERE satuan_beli_id = ?2)",
        kunci, s.id));
  }

  for (const auto& [kode, v] : varian) {
    if (v.induk != akar.kode) continue;
    // Receipts without an order line and usage lines are matched by their factor, the kilograms of
    // one bar. For a 12 m bar of 13 mm, 12.5032 is within the 0.0005 tolerance of 12.503, and
    // 12.504 is not.
    const double w = berat_batang(v.ukuran, v.panjang);
    const std::string kunci = v.kunci();
    // Bars of exactly this diameter's weight, recorded under the parent.
    PASTIKAN(db.ubah(
        "UPDATE terima_baris SET kunci = ?1 WHERE po_baris_id IS NULL AND kunci = ?2 AND satuan_beli = 'batang' "
        "AND abs(faktor - ?3) < 0.0005 AND terima_id IN (SELECT id FROM terima WHERE proyek_id = ?4)",
        kunci, akar.kode, w, proyek_id));
    PASTIKAN(db.ubah(
        "UPDATE pakai_baris SET kunci = ?1 WHERE kunci = ?2 AND satuan_beli = 'batang' "
        "AND abs(faktor - ?3) < 0.0005 AND pakai_id IN (SELECT id FROM pakai WHERE proyek_id = ?4)",
        kunci, akar.kode, w, proyek_id));
    // Runs after the hand-made units have taken the variant's key; a bar unit moved there counts
    // as present, so no second one is added.
    PASTIKAN(pastikan_satuan_besi(db, proyek_id, v));
  }
  return {};
}

}  // namespace

// Gives a variant its bar unit and its weighed kilogram unit, each only when missing, so it can be
// called repeatedly.
Bantu<void> pastikan_satuan_besi(Db& db, std::string_view proyek_id, const VarianBesi& v) {
  const std::string kunci = v.kunci();
  // Looks at key and unit only. A unit that was switched off still counts and is not created anew.
  auto ada = [&](std::string_view satuan) -> Bantu<bool> {
    auto n = COBA(db.nilai<int64_t>(
        "SELECT count(*) FROM satuan_beli WHERE proyek_id = ?1 AND kunci = ?2 AND satuan = ?3", proyek_id, kunci, satuan));
    return n.value_or(0) > 0;
  };
  constexpr std::string_view SISIP =
      "INSERT INTO satuan_beli(id, proyek_id, kunci, nama, satuan, faktor, catatan, otomatis, dibuat, varian) "
      "VALUES (?1,?2,?3,?4,?5,?6,?7,1,?8,?9)";
  if (!COBA(ada("batang")))
    PASTIKAN(db.ubah(SISIP, uuid_v4(), proyek_id, kunci, isi_pesan("batang {} × {} m", {v.kode, format_angka(v.panjang)}),
                     "batang", berat_batang(v.ukuran, v.panjang), CATATAN_BATANG, waktu_teks(), v.kode));
  if (!COBA(ada("kg")))
    PASTIKAN(db.ubah(SISIP, uuid_v4(), proyek_id, kunci, isi_pesan("kg {} (timbang)", {v.kode}), "kg", 1.0,
                     "dibeli per kg timbangan; isi berat sampel saat terima", waktu_teks(), v.kode));
  return {};
}

Bantu<void> sinkron_bahan_induk(Db& db, std::string_view proyek_id) {
  // Merging must come first. A plain parent given diameters before it would have variants, and the
  // merge passes over such parents.
  PASTIKAN(gabung_besi_polos(db, proyek_id));

  auto akar = COBA(baca_baris_induk(db, proyek_id, true));
  auto berinduk = COBA(kolom_varian(db, proyek_id, "SELECT DISTINCT induk FROM varian WHERE proyek_id = ?1"));
  std::set<std::string> kode_dipakai;  // read only when a parent needs diameters
  bool kode_dibaca = false;
  for (const auto& a : akar) {
    // Parents that already have a variant are skipped, so their list of diameters is not refilled
    // on later runs.
    if (!nama_besi_beton(a.nama, a.satuan) || berinduk.contains(a.kode)) continue;
    if (!kode_dibaca) {
      kode_dipakai = COBA(kolom_varian(db, proyek_id, "SELECT kode FROM varian WHERE proyek_id = ?1"));
      kode_dibaca = true;
    }
    PASTIKAN(beri_diameter(db, proyek_id, a, kode_dipakai));
  }
  return {};
}

// The project's materials: the material prices that an item's analysis
// uses. The analyses of the items are gathered once, so the cost grows
// with the analysis lines, not with materials × items.
constexpr std::string_view BAHAN_DIPAKAI =
    "h.proyek_id = ?1 AND h.jenis = 'B' AND h.kode IN (SELECT k.kode FROM ahsp_komp k WHERE k.proyek_id = ?1 "
    "AND k.ahsp_kode IN (SELECT ahsp_kode FROM item WHERE proyek_id = ?1))";

Bantu<void> susun_bahan_induk(Db& db, std::string_view proyek_id) {
  // A settled project (every material price grouped) skips to the
  // synchronisation after one lookup per material price; the analyses are
  // read only when some price has no grouping yet.
  auto belum = COBA(db.nilai<int64_t>(
      "SELECT 1 FROM harga h WHERE h.proyek_id = ?1 AND h.jenis = 'B' AND NOT EXISTS (SELECT 1 FROM bahan_induk b "
      "WHERE b.proyek_id = h.proyek_id AND b.kode = h.kode) LIMIT 1",
      proyek_id));
  // A material price that no item's analysis uses gets no grouping row, so it alone is enough to
  // enter this branch on every call.
  if (belum) {
    std::vector<BahanProyek> bahan;
    {
      auto st = COBA(db.siapkan("SELECT h.kode, h.nama, h.satuan FROM harga h WHERE " + std::string(BAHAN_DIPAKAI) +
                                " ORDER BY h.kode"));
      PASTIKAN(st.ikat(1, proyek_id));
      while (COBA(st.langkah())) bahan.push_back({st.kolom_teks(0), st.kolom_teks(1), st.kolom_teks(2)});
    }
    std::unordered_map<std::string, std::string> induk_ada;  // code → parent
    {
      auto st = COBA(db.siapkan("SELECT kode, induk FROM bahan_induk WHERE proyek_id = ?1"));
      PASTIKAN(st.ikat(1, proyek_id));
      while (COBA(st.langkah())) induk_ada.emplace(st.kolom_teks(0), st.kolom_teks(1));
    }
    // The order decides the outcome: the first material of a new group becomes its parent, and a
    // kilogram aggregate joins a cubic-metre parent only if that one is already grouped or sorts
    // before it.
    urutkan_bahan(bahan);
    std::vector<std::string> bersih, unit;  // per material, in the sorted order
    for (const auto& b : bahan) {
      // Both lists are read by the index of bahan, so they must be filled after the sort.
      bersih.push_back(nama_bahan_bersih(b.nama));
      unit.push_back(normalisasi_satuan(b.satuan));
    }
    // Group key → the parent that stands for it. Of two existing parents
    // with one key, the first in the sorted order stands for it.
    std::unordered_map<std::string, std::string> kelompok;
    for (size_t i = 0; i < bahan.size(); ++i)
      if (auto f = induk_ada.find(bahan[i].kode); f != induk_ada.end() && f->second == bahan[i].kode)
        kelompok.emplace(kunci_kelompok(bersih[i], unit[i]), bahan[i].kode);

    auto sisip = COBA(db.siapkan(
        "INSERT INTO bahan_induk(proyek_id, kode, induk, faktor, catatan) VALUES (?1,?2,?3,?4,?5)"));
    auto simpan = [&](const std::string& kode, const std::string& induk, double faktor,
                      std::string_view catatan) -> Bantu<void> {
      // One prepared insert serves all the rows, and it has to be reset before new values are
      // bound.
      sisip.ulang();
      PASTIKAN(sisip.ikat_semua(proyek_id, kode, induk, faktor, catatan));
      PASTIKAN(sisip.langkah());
      return {};
    };

    for (size_t i = 0; i < bahan.size(); ++i) {
      const auto& b = bahan[i];
      // Existing grouping rows are left untouched, so a parent or factor changed by hand survives.
      if (induk_ada.contains(b.kode)) continue;
      const std::string kunci = kunci_kelompok(bersih[i], unit[i]);
      if (auto f = kelompok.find(kunci); f != kelompok.end()) {
        PASTIKAN(simpan(b.kode, f->second, 1, "nama & satuan sama"));
        continue;
      }
      // Bulk weight of a kilogram aggregate; 0 for anything else.
      const double berat = unit[i] == "kg" ? bahan_agregat(bersih[i]).value_or(0) : 0;
      if (berat > 0) {
        if (auto f = kelompok.find(kunci_kelompok(bersih[i], "m3")); f != kelompok.end()) {
          // The factor turns kilograms into the parent's cubic metres. At 1,400 kg/m³ it is
          // 1/1400, so 700 kg count as 0.5 m³.
          PASTIKAN(simpan(b.kode, f->second, 1 / berat,
                          "berat isi ± " + format_angka(berat) + " kg/m³ (perkiraan, sesuaikan)"));
          continue;
        }
      }
      PASTIKAN(simpan(b.kode, b.kode, 1, ""));
      // Registered at once, so later materials in this same loop can join the new parent.
      kelompok.emplace(kunci, b.kode);
      if (bersih[i].starts_with("semen") && unit[i] == "kg") {
        // The factor is the kilograms in one sack, as the material itself is counted in kilograms.
        PASTIKAN(tambah_satuan_beli(db, proyek_id, b.kode, "zak 50 kg", "zak", 50, ""));
        PASTIKAN(tambah_satuan_beli(db, proyek_id, b.kode, "zak 40 kg", "zak", 40, ""));
      } else if (berat > 0 && !nama_besi_beton(b.nama, b.satuan)) {
        PASTIKAN(tambah_satuan_beli(db, proyek_id, b.kode, "m³ (berat isi ± " + format_angka(berat) + " kg/m³)",
                                    "m3", berat, "perkiraan, sesuaikan"));
      }
    }
  }
  // Runs even when no price was new, because a steel parent may still lack diameters or a plain
  // one may still be unmerged.
  return sinkron_bahan_induk(db, proyek_id);
}

}  // namespace kestrova
