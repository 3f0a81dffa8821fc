// Numbers past their field's bound, through the dispatch, for one or two
// operations of every subsystem: refused naming the field and the bound,
// before any handler runs, and nothing written.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "inti/src/arahkan/uji_arahkan.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

// The bounds as a refusal prints them, with points between the thousands: 1e14 for money and 1e9
// for quantities.
const std::string UANG = "100.000.000.000.000", BANYAK = "1.000.000.000";

// Builds the whole refusal for a value past its upper bound, so a case fails on a wrong label as
// well as on a wrong bound. A value below its lower bound is worded differently, which is why the
// opening balance case spells out its own text.
std::string besar(const std::string& label, const std::string& batas) {
  return label + " terlalu besar: paling besar " + batas + ".";
}

class BatasAngka : public uji::RuangKerja {
 protected:
  void SetUp() override {
    RuangKerja::SetUp();
    // Parents go first: the section names the project, and the item names both.
    proyek("p-tawar");
    bagian("b-tawar", "p-tawar", 1);
    item("i-tawar", "p-tawar", "b-tawar", 1, nullptr, 2, 1000);
  }
  // A success becomes text too, so a call that slips past its bound fails the comparison and shows
  // its reply, and an expected success can be compared the same way.
  std::string galat(std::string_view nama, const json& args) {
    auto r = arahkan_operasi(db, nama, args);
    return r ? "(berhasil) " + r->dump() : r.error();
  }
  // SQLite counts the rows changed since the connection opened and does not take back those of a
  // rollback, so a write that was later undone still shows here.
  int64_t perubahan() { return db.nilai<int64_t>("SELECT total_changes()").value().value_or(-1); }
  // A failed call is recorded and gives a null json, because ASSERT cannot be used in a function
  // that returns a value; the caller has to check a member before reading it.
  json hitung() {
    auto r = arahkan_operasi(db, "proyek.hitung", {{"id", "p-tawar"}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
};

TEST_F(BatasAngka, TiapSubsistemDitolakSebelumPenangan) {
  struct Kasus {
    const char* nama;
    json args;
    std::string galat;
  } kasus[] = {
      // The estimate: volumes, typed and library prices, coefficients.
      {"item.ubah", {{"id", "i-tawar"}, {"volume", 1e308}}, besar("Volume", BANYAK)},
      {"item.ubah", {{"id", "i-tawar"}, {"volume", "1.000.000.001"}}, besar("Volume", BANYAK)},
      {"item.ubah", {{"id", "i-tawar"}, {"hs_manual", "1e308"}}, besar("Harga satuan manual", UANG)},
      {"item.tambah", {{"proyek_id", "p-tawar"}, {"bagian_id", "b-tawar"}, {"uraian", "X"}, {"volume", 2e9}},
       besar("Volume", BANYAK)},
      {"rab.impor_terapkan",
       {{"proyek_id", "p-tawar"}, {"baris", {{{"jenis", "pekerjaan"}, {"uraian", "Galian"}, {"volume", 1e10}}}}},
       besar("Volume", BANYAK)},
      {"harga.ubah", {{"proyek_id", "p-tawar"}, {"kode", "L.01"}, {"harga", 1e14 + 1}}, besar("Harga", UANG)},
      {"analisa.ubah", {{"proyek_id", "p-tawar"}, {"kode", "A"}, {"komponen", {{{"kode", "L.01"}, {"koef", 1e10}}}}},
       besar("Koefisien", BANYAK)},
      // Cash and bank: vouchers and opening balances, either sign.
      {"kas.simpan", {{"id", "kas-besar-1"}, {"arah", "masuk"}, {"nilai", 1e308}}, besar("Nilai", UANG)},
      {"kas.rekening_simpan", {{"id", "bank-0001"}, {"nama", "Bank"}, {"jenis", "bank"}, {"saldo_awal", -1e308}},
       "Saldo awal terlalu kecil: paling kecil -" + UANG + "."},
      {"utang.simpan", {{"proyek_id", "p-tawar"}, {"dpp", 1e15}}, besar("DPP", UANG)},
      {"alat.simpan", {{"proyek_id", "p-tawar"}, {"baris", {{{"jam", 1e10}}}}}, besar("Jam", BANYAK)},
      // Stock and procurement: quantities and order lines.
      {"stok.terima", {{"proyek_id", "p-tawar"}, {"baris", {{{"nama", "Semen"}, {"jumlah", 1e308}}}}},
       besar("Jumlah", BANYAK)},
      {"stok.pakai", {{"proyek_id", "p-tawar"}, {"baris", {{{"nama", "Semen"}, {"jumlah", "1e10"}}}}},
       besar("Jumlah", BANYAK)},
      {"po.simpan", {{"proyek_id", "p-tawar"}, {"baris", {{{"nama", "Semen"}, {"jumlah", 1}, {"harga", 1e308}}}}},
       besar("Harga", UANG)},
      {"po.simpan", {{"proyek_id", "p-tawar"}, {"ppn_persen", 1e308}}, besar("PPN (%)", "10.000")},
      // Wages, change orders, billing, tax, field reports, closing.
      {"upah.bon_buat", {{"proyek_id", "p-tawar"}, {"baris", {{{"upah", 1e300}}}}}, besar("Upah", UANG)},
      {"borongan.opname_buat", {{"proyek_id", "p-tawar"}, {"baris", {{{"volume", 1e300}}}}}, besar("Volume", BANYAK)},
      {"cco.simpan", {{"proyek_id", "p-tawar"}, {"baris", {{{"vol_baru", 1e300}}}}}, besar("Vol baru", BANYAK)},
      {"termin.buat", {{"proyek_id", "p-tawar"}, {"persen", 1e5}}, besar("Persen", "10.000")},
      {"pajak.faktur_simpan", {{"proyek_id", "p-tawar"}, {"harga", 1e20}}, besar("Harga", UANG)},
      {"lapangan.kirim", {{"proyek_id", "p-tawar"}, {"isi", {{"volume", 1e300}}}}, besar("Volume", BANYAK)},
      {"mc.ubah_item", {{"proyek_id", "p-tawar"}, {"volume", 1e300}}, besar("Volume", BANYAK)},
      {"eskalasi.atur", {{"proyek_id", "p-tawar"}, {"koef_tetap", 1e300}}, besar("Koefisien tetap", BANYAK)},
      {"putus.simpan", {{"proyek_id", "p-tawar"}, {"jaminan_nilai", 1e300}}, besar("Jaminan nilai", UANG)},
      {"besi.harga_ubah", {{"proyek_id", "p-tawar"}, {"harga_kg", 1e300}}, besar("Harga kg", UANG)},
      {"akun.jurnal_simpan", {{"baris", {{{"debet", 1e300}}}}}, besar("Debet", UANG)},
  };
  // Taken after SetUp has written its rows, so only the calls below can move the count.
  const int64_t awal = perubahan();
  for (const auto& k : kasus) EXPECT_EQ(galat(k.nama, k.args), k.galat) << k.nama << " " << k.args.dump();
  EXPECT_EQ(perubahan(), awal);
  // The answer-writing road takes the same check.
  auto r = arahkan_jawaban(db, "item.ubah", {{"id", "i-tawar"}, {"volume", 1e308}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), besar("Volume", BANYAK));
}

// At the bound the estimate takes the numbers and every figure it derives
// stays finite and exact; an amount formed past the bound is refused where
// it is formed, and the refused call leaves the item as it was.
TEST_F(BatasAngka, PadaBatasTotalRabTetapTerhingga) {
  // 1e9 × 1e5 = 1e14, so the volume and the amount both sit exactly on their bounds, and both are
  // accepted.
  EXPECT_EQ(galat("item.ubah", {{"id", "i-tawar"}, {"volume", 1e9}, {"hs_manual", 1e5}}), "(berhasil) {\"ok\":true}");
  json h = hitung();
  ASSERT_TRUE(h["total"].is_number()) << h.dump();
  EXPECT_TRUE(std::isfinite(h["total"].get<double>()));
  EXPECT_TRUE(h["sub"].is_number()) << h.dump();
  // The project has one item, so the subtotal is that item's amount. The comparison allows four
  // units in the last place, about 0.06 at this size.
  EXPECT_DOUBLE_EQ(h["sub"].get<double>(), 1e14);

  // Only the price is sent; the volume is the 1e9 stored by the call above. 1e9 × 100000.01 is
  // 10,000,000 over the bound, though each factor is within its own.
  EXPECT_EQ(galat("item.ubah", {{"id", "i-tawar"}, {"hs_manual", 100000.01}}),
            "Jumlah harga pekerjaan (volume × harga satuan) terlalu besar: paling besar " + UANG + ".");
  // A new item meets the same limit: 1e9 × 1e6 = 1e15, ten times the bound.
  EXPECT_EQ(galat("item.tambah", {{"proyek_id", "p-tawar"}, {"bagian_id", "b-tawar"}, {"uraian", "Urug"},
                                  {"volume", 1e9}, {"hs_manual", 1e6}}),
            "Jumlah harga pekerjaan (volume × harga satuan) terlalu besar: paling besar " + UANG + ".");
  auto item = db.satu("SELECT volume, hs_manual FROM item WHERE id = 'i-tawar'");
  // Two layers to check: the query succeeded, and it found a row.
  ASSERT_TRUE(item && *item);
  // Still the price of the accepted call, not 100000.01.
  EXPECT_EQ((**item)["hs_manual"], 1e5);
  // Only the item from SetUp remains; the refused addition left no row.
  EXPECT_EQ(db.nilai<int64_t>("SELECT count(*) FROM item").value(), 1);
}

}  // namespace
}  // namespace kestrova
