// The three reads every rebar computation starts from, the estimate steel
// of each work item, the weights of a version per item and diameter, and
// the fingerprint pieces of an item's detail.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "inti/src/bahan/berat.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

uint64_t rotl(uint64_t x, int b) { return std::rotl(x, b); }

}  // namespace

// If several versions are in force the highest number wins; with none the result is empty, not an
// error.
Bantu<std::optional<std::string>> versi_besi_berlaku(Db& db, std::string_view proyek_id) {
  return db.nilai<std::string>(
      "SELECT id FROM besi_versi WHERE proyek_id = ?1 AND status = 'berlaku' ORDER BY nomor DESC LIMIT 1",
      proyek_id);
}

Bantu<double> baca_sisa_potong(Db& db, std::string_view proyek_id) {
  auto v = COBA(db.nilai<double>("SELECT sisa_potong FROM besi_atur WHERE proyek_id = ?1", proyek_id));
  // A project without a settings row gets 5 percent, which hitung_berat_besi turns into the factor
  // 1.05.
  return v.value_or(5.0);
}

Bantu<double> baca_lewatan_d(Db& db, std::string_view proyek_id) {
  auto v = COBA(db.nilai<double>("SELECT lewatan_d FROM besi_atur WHERE proyek_id = ?1", proyek_id));
  // Falls back to 40 without a settings row; hitung_berat_besi hands the value to rencana_varian.
  return v.value_or(40.0);
}

// Joins each item to the components of its analysis and sums quantity times coefficient per item
// and parent code. The contract volume is used when set, otherwise the plain volume, and items
// with a manual unit price are left out. A volume of 10 with coefficient 12 and factor 1 adds 120.
Bantu<KebutuhanBesi> kebutuhan_besi(Db& db, std::string_view proyek_id) {
  auto induk_besi = COBA(induk_varian_besi(db, proyek_id));
  auto induk = COBA(faktor_bahan_induk(db, proyek_id));
  auto st = COBA(db.siapkan(
      "SELECT i.id, k.kode, coalesce(i.vol_kontrak, i.volume) * k.koef FROM item i JOIN ahsp_komp k "
      "ON k.proyek_id = i.proyek_id AND k.ahsp_kode = i.ahsp_kode\n"
      "        WHERE i.proyek_id = ?1 AND i.hs_manual IS NULL"));
  PASTIKAN(st.ikat(1, proyek_id));
  KebutuhanBesi hasil;
  while (COBA(st.langkah())) {
    std::string kode = st.kolom_teks(1);
    std::string induk_kode = kode;
    double faktor = 1;
    if (auto f = induk.find(kode); f != induk.end()) {
      induk_kode = f->second.induk;
      faktor = f->second.faktor;
    }
    // Tested after the code is mapped to its parent, because the set holds parent codes; testing
    // earlier would drop grouped children.
    if (!induk_besi.contains(induk_kode)) continue;
    // Adds up, since several components of one item can share a parent.
    hasil[st.kolom_teks(0)][induk_kode] += st.kolom_real(2) * faktor;
  }
  return hasil;
}

// None of these four reads depends on the version, so a caller with several versions can fill the
// base once and use the overload below.
Bantu<PetaBeratBesi> hitung_berat_besi(Db& db, std::string_view proyek_id, std::string_view versi_id) {
  DasarBeratBesi dasar;
  dasar.varian = COBA(peta_varian_kode(db, proyek_id));
  dasar.sisa_potong = COBA(baca_sisa_potong(db, proyek_id));
  dasar.lewatan_d = COBA(baca_lewatan_d(db, proyek_id));
  dasar.rab = COBA(kebutuhan_besi(db, proyek_id));
  return hitung_berat_besi(db, dasar, versi_id);
}

// Works in three steps: percentage rows, cutting lines, then the bar plan for items with cutting
// lines. An item with both kinds of rows ends as "potong", because the lines are read second, and
// the last step replaces its purchase weights.
Bantu<PetaBeratBesi> hitung_berat_besi(Db& db, const DasarBeratBesi& dasar, std::string_view versi_id,
                                       bool untuk_ringkas) {
  const auto& varian = dasar.varian;
  const auto& rab = dasar.rab;
  const double n = dasar.lewatan_d;
  const double f = dasar.sisa_potong / 100 + 1;
  PetaBeratBesi hasil;

  {
    auto st = COBA(db.siapkan(
        "SELECT item_id, varian, persen FROM besi_persen WHERE versi_id = ?1 ORDER BY item_id, rowid"));
    PASTIKAN(st.ikat(1, versi_id));
    while (COBA(st.langkah())) {
      const std::string item_id = st.kolom_teks(0);
      const std::string kode = st.kolom_teks(1);
      const double bagian = st.kolom_real(2);
      auto& item = hasil[item_id];
      item.cara = "persen";
      item.persen.emplace_back(kode, bagian);
      // The estimate steel of the item over all its parents; it stays 0 for an item the estimate
      // gives no steel, and so do the weights derived from it.
      double e = 0;
      if (auto r = rab.find(item_id); r != rab.end())
        for (const auto& [_, kg] : r->second) e += kg;
      // The share is taken as purchase weight, waste included, so the net weight divides by f.
      // With 1000 kg in the estimate, 40 percent and f = 1.05, 400 kg are bought and about 380.95
      // kg are net.
      const double kg = bagian * e / 100;
      auto v = varian.find(kode);
      const double w = v == varian.end() ? 0 : berat_batang(v->second.ukuran, v->second.panjang);
      auto& bv = item.per_varian[kode];
      bv.kg_beli += kg;
      bv.kg_bersih += kg / f;
      bv.kg_tanpa_potong += kg;
      // Rounded from the running sum, so a code listed twice is rounded up once on its total. 400
      // kg of D13 in 12 m bars is 400 / 12.503, hence 32 bars. An unknown code has w = 0 and gets
      // no count here.
      if (w > 0) bv.batang = std::ceil(bv.kg_beli / w);
    }
  }
  // The fingerprint takes the percentages in code order, then the lines.
  if (untuk_ringkas)
    for (auto& [_, item] : hasil) {
      // Sorts a copy, so item.persen keeps the row order for its readers.
      auto urut = item.persen;
      std::sort(urut.begin(), urut.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [kode, p] : urut) tambah_sidik_persen(item.sidik, kode, p);
    }

  {
    auto st = COBA(db.siapkan(
        "SELECT item_id, id, urut, elemen, jumlah_elemen, varian, batang, panjang, bentang, jarak, kg, catatan" +
        (untuk_ringkas ? ", " + std::string(SQL_SIDIK_POTONG) + " AS sidik" : std::string()) +
        " FROM besi_potong WHERE versi_id = ?1 ORDER BY item_id, urut"));
    PASTIKAN(st.ikat(1, versi_id));
    const KolomBernama k(st);
    // Positions are looked up by name once, before the loop, and stay valid when the summary adds
    // its extra column.
    const int c_item_id = k["item_id"], c_id = k["id"], c_urut = k["urut"], c_elemen = k["elemen"],
              c_jumlah_elemen = k["jumlah_elemen"], c_varian = k["varian"], c_batang = k["batang"],
              c_panjang = k["panjang"], c_bentang = k["bentang"], c_jarak = k["jarak"], c_kg = k["kg"],
              c_catatan = k["catatan"];
    const int c_sidik = untuk_ringkas ? k["sidik"] : -1;
    // An item's lines come together: its map entry is looked up once, and
    // its lines gather here to be moved into it in one allocation (or, for
    // the summary, are written as its reply's text straight from the row).
    BeratBesiItem* item = nullptr;
    std::string item_id;
    std::vector<BarisPotongBesi> baris;
    auto simpan_baris = [&] {
      // The item is still null at the first row, when there is nothing to hand over.
      if (item) item->baris.assign(std::make_move_iterator(baris.begin()), std::make_move_iterator(baris.end()));
      baris.clear();
    };
    while (COBA(st.langkah())) {
      // Relies on ORDER BY item_id: if an item's rows came apart, the second assign would replace
      // the lines of the first.
      if (!item || st.kolom_teks_lihat(c_item_id) != item_id) {
        simpan_baris();
        item_id = st.kolom_teks(c_item_id);
        item = &hasil[item_id];
        item->cara = "potong";
      }
      if (untuk_ringkas) {
        item->sidik += st.kolom_teks_lihat(c_sidik);
        item->sidik += '\xff';
      }
      const std::string kode = st.kolom_teks(c_varian);
      auto v = varian.find(kode);
      // An unknown diameter weighs 0 per metre, so its cut lines count as 0 kg.
      const double g = v == varian.end() ? 0 : berat_besi_m(v->second.ukuran);
      const double jumlah_elemen = st.kolom_real(c_jumlah_elemen);
      const bool ada_batang = !st.kolom_null(c_batang), ada_panjang = !st.kolom_null(c_panjang);
      const double batang = st.kolom_real(c_batang), panjang = st.kolom_real(c_panjang);
      double kg_hitung = 0;
      // Bars and length together take precedence over the stored weight: 4 bars in each of 10
      // elements at 2.5 m make 100 m times g. With neither the pair nor a weight the line counts
      // 0.
      if (ada_batang && ada_panjang)
        kg_hitung = batang * jumlah_elemen * panjang * g;
      else if (!st.kolom_null(c_kg))
        kg_hitung = st.kolom_real(c_kg);
      auto opsional = [&](int i) { return st.kolom_null(i) ? std::nullopt : std::optional<double>(st.kolom_real(i)); };
      const auto jumlah_potong =
          ada_batang ? std::optional<int64_t>(bulat_jenuh(batang * jumlah_elemen)) : std::nullopt;
      if (untuk_ringkas) {
        // Members in the order the sorted tree held them.
        if (item->baris_teks.empty()) item->baris_teks.reserve(2048);
        else item->baris_teks += ',';
        // A new writer starts for each line, so the comma between objects is added above by hand.
        // The text is a run of objects without enclosing brackets.
        PenulisJson w(item->baris_teks);
        w.buka_objek();
        w.kunci("batang").atau_kosong(opsional(c_batang));
        w.kunci("bentang").atau_kosong(opsional(c_bentang));
        w.kunci("catatan").teks(st.kolom_teks_lihat(c_catatan));
        w.kunci("elemen").teks(st.kolom_teks_lihat(c_elemen));
        w.kunci("id").teks(st.kolom_teks_lihat(c_id));
        w.kunci("jarak").atau_kosong(opsional(c_jarak));
        w.kunci("jumlah_elemen").angka(jumlah_elemen);
        w.kunci("jumlah_potong").atau_kosong(jumlah_potong);
        w.kunci("kg").atau_kosong(opsional(c_kg));
        w.kunci("kg_hitung").angka(kg_hitung);
        w.kunci("panjang").atau_kosong(opsional(c_panjang));
        w.kunci("urut").bulat(st.kolom_int(c_urut));
        w.kunci("varian").teks(kode);
        w.tutup_objek();
      } else {
        baris.push_back(BarisPotongBesi{
            .id = st.kolom_teks(c_id),
            .elemen = st.kolom_teks(c_elemen),
            .varian = kode,
            .catatan = st.kolom_teks(c_catatan),
            .urut = st.kolom_int(c_urut),
            .jumlah_elemen = jumlah_elemen,
            .kg_hitung = kg_hitung,
            .batang = opsional(c_batang),
            .panjang = opsional(c_panjang),
            .bentang = opsional(c_bentang),
            .jarak = opsional(c_jarak),
            .kg = opsional(c_kg),
            .jumlah_potong = jumlah_potong});
      }
      auto& bv = item->per_varian[kode];
      bv.kg_bersih += kg_hitung;
      // Cuts are kept as whole millimetres and a piece count, 2.5 m becoming 2500. A line known
      // only by weight cannot enter the cutting plan, so its waste is added through f instead.
      if (ada_batang && ada_panjang)
        bv.potongan.push_back({bulat_jenuh(panjang * 1000), bulat_jenuh(batang * jumlah_elemen)});
      else
        bv.kg_tanpa_potong += kg_hitung * f;
    }
    // The last item has no following item to trigger its hand-over.
    simpan_baris();
  }
  // Runs after both blocks, since the percentages and lines of an item feed one stream; the stream
  // is then replaced by its 16-digit hash.
  if (untuk_ringkas)
    for (auto& [_, item] : hasil) item.sidik = hex16(siphash13(item.sidik));

  for (auto& [_, item] : hasil) {
    if (item.cara != "potong") continue;
    for (auto& [kode, bv] : item.per_varian) {
      auto v = varian.find(kode);
      // A code without a variant has no bar length to plan with, so its bar count and purchase
      // weight stay as they were.
      if (v == varian.end()) continue;
      const double w = berat_batang(v->second.ukuran, v->second.panjang);
      auto r = COBA(rencana_varian(bv.potongan, v->second, n));
      const double x = w > 0 ? bv.kg_tanpa_potong / w : 0;
      // Planned bars and the weight-only part are added before rounding up: 7 bars plus 2.3 bars'
      // worth give 10. The purchase weight is then that of whole bars, 125.03 kg for 12 m of D13.
      bv.batang = std::ceil(static_cast<double>(r.batang) + x);
      bv.kg_beli = w * bv.batang;
      bv.rencana = r;
    }
  }
  return hasil;
}

// SipHash-1-3: one mixing round per 8-byte block and three at the end. Changing any step changes
// every fingerprint built with it.
uint64_t siphash13(std::string_view data) {
  uint64_t v0 = 0x736f6d6570736575ull, v1 = 0x646f72616e646f6dull, v2 = 0x6c7967656e657261ull,
           v3 = 0x7465646279746573ull;
  auto putar = [&] {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  };
  const auto* b = reinterpret_cast<const unsigned char*>(data.data());
  const size_t n = data.size();
  auto blok = [&](uint64_t m) {
    v3 ^= m;
    putar();
    v0 ^= m;
  };
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t m = 0;
    // Reads from the highest byte down so that b[i] ends lowest; the word is the same on machines
    // of either byte order.
    for (int k = 7; k >= 0; --k) m = (m << 8) | b[i + k];
    blok(m);
  }
  // The length goes into the top byte, modulo 256, and the at most 7 remaining bytes fill those
  // below. For 10 bytes, bytes 8 and 9 land at bits 0 and 8. This block is mixed in even when no
  // bytes remain.
  uint64_t akhir = static_cast<uint64_t>(n) << 56;
  for (size_t k = 0; i + k < n; ++k) akhir |= static_cast<uint64_t>(b[i + k]) << (8 * k);
  blok(akhir);
  v2 ^= 0xff;
  putar();
  putar();
  putar();
  return v0 ^ v1 ^ v2 ^ v3;
}

// The byte 0xff does not occur in UTF-8, so it marks the end of the code. The percentage follows
// as its exact eight bytes, lowest first, and needs no end mark because its width is fixed.
void tambah_sidik_persen(std::string& aliran, std::string_view varian, double persen) {
  aliran += varian;
  aliran += '\xff';
  const uint64_t bit = std::bit_cast<uint64_t>(persen);
  for (int k = 0; k < 8; ++k) aliran += static_cast<char>((bit >> (8 * k)) & 0xff);
}

std::string hex16(uint64_t x) {
  // Sixteen digits and the closing NUL. Zero padding keeps the width constant: 255 gives
  // 00000000000000ff.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(x));
  return std::string(hex);
}

}  // namespace kestrova
