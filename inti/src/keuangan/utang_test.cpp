// Payables: the billing position of a purchase order, recording and
// cancelling bills with their checks, the payment state read from the cash
// book, the proposals and the project's payables list.
#include <gtest/gtest.h>

#include "inti/src/kas/kas.hpp"
#include "inti/src/keuangan/alat.hpp"
#include "inti/src/keuangan/uji_kas.hpp"
#include "inti/src/keuangan/utang.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova::uji {
namespace {

// A number counts when nothing but blanks stands between it and "hari". In "DP 30%, pelunasan 30
// hari" the first 30 is passed over because "%" follows it, and in "14 (empat belas) hari" the
// bracketed words break the link, so the answer is none. "0 hari" gives 0, which is a term and not
// the same as none. A run of digits too long for int64_t is skipped and the search goes on, which
// is how the last case reaches 7.
TEST(TempoHari, DariSyaratPembayaran) {
  const std::vector<std::pair<const char*, std::optional<int64_t>>> kasus = {
      {"Tempo 30 Hari", 30}, {"30hari", 30}, {"0 hari", 0}, {"DP 30%, pelunasan 30 hari", 30},
      {"DP 20%, 45  hari setelah BAST", 45}, {"14 (empat belas) hari", std::nullopt}, {"net 30", std::nullopt},
      {"2 minggu", std::nullopt}, {"", std::nullopt}, {"99999999999999999999 hari, atau 7 hari", 7},
  };
  for (const auto& [syarat, hari] : kasus) EXPECT_EQ(tempo_hari(syarat), hari) << syarat;
}

// An order record with the keys of po.baca.
json rekaman_po(double subtotal, double ongkir, double ppn, json baris, json syarat = "Tempo 30 hari") {
  // The total is derived from the other amounts and not rounded, so a case can't contradict
  // itself: (10,000,000 + 500,000) × 1.11 = 11,655,000. The record stands in for what po.baca
  // answers, which lets hitung_po_rekaman be checked without a database.
  return {{"nomor", "PO-0001/2026"}, {"pemasok_id", "sup-0001"}, {"pemasok", "PT Semen"}, {"status", "disetujui"},
          {"subtotal", subtotal},   {"ongkir", ongkir},         {"ppn_persen", ppn},     {"syarat", syarat},
          {"total", (subtotal + ongkir) * (1 + ppn / 100)},      {"baris", std::move(baris)}};
}

// Works on a plain record, so a failure here lies in the arithmetic and not in how orders,
// receipts or bills are read.
TEST(HitungPo, DariRekaman) {
  // 40 of 100 units at 100,000 received; one earlier bill of 1,000,000 + VAT.
  json po = rekaman_po(10000000, 500000, 11, {{{"diterima", 40}, {"harga_dasar", 100000}}});
  // The goods received are 40 × 100,000 = 4,000,000, which is 0.4 of the subtotal, so 0.4 of the
  // shipping (200,000) joins them: 4,200,000 before VAT and 4,662,000 with it. Less the 1,000,000
  // already billed, 3,200,000 is proposed with 352,000 VAT. What is left of the order, 10,545,000,
  // is counted from the order's total and not from the goods received.
  json h = hitung_po_rekaman("po-00000001", po, 1000000, 1110000);
  // The whole object is compared, so a key added to or dropped from the billing position fails
  // here even when the amounts are right.
  EXPECT_EQ(h, json::parse(R"({"po_id":"po-00000001","po_nomor":"PO-0001/2026","pemasok_id":"sup-0001",
      "pemasok":"PT Semen","po_status":"disetujui","total_po":11655000,"ppn_persen":11,"diterima_dpp":4200000,
      "diterima_nilai":4662000,"sudah_ditagih":1110000,"usul_dpp":3200000,"usul_ppn":352000,"usul_nilai":3552000,
      "sisa_po":10545000,"tempo_hari":30,"diretur_dpp":0,"diretur_dpp_total":0,"lebih_tagih":0})"));

  // Each case gives the order record, the DPP and value already billed, then the expected amounts.
  // In "subtotal 0" there is nothing to take a shipping share of, so the 100,000 stays out: 2.5 ×
  // 1000.4 = 2501, and its VAT of 250.1 is rounded to 250. In "baris tanpa angka" a text quantity
  // and a line that is no object both count as 0 instead of failing.
  struct Kasus {
    const char* nama;
    json po;
    double dpp, nilai;
    double diterima_dpp, usul_dpp, usul_ppn, usul_nilai, sisa_po;
  };
  const std::vector<Kasus> kasus = {
      // Received beyond the subtotal: the shipping share stays at 1.
      {"lebih dari subtotal", rekaman_po(1000000, 100000, 0, {{{"diterima", 12}, {"harga_dasar", 100000}}}), 0, 0,
       1300000, 1300000, 0, 1300000, 1100000},
      {"subtotal 0", rekaman_po(0, 100000, 10, {{{"diterima", 2.5}, {"harga_dasar", 1000.4}}}), 0, 0, 2501, 2501, 250,
       2751, 110000},
      {"ditagih melebihi diterima dan total", rekaman_po(1000, 0, 10, {{{"diterima", 1}, {"harga_dasar", 1000}}}), 900,
       2000, 1000, 100, 10, 0, -900},
      {"tanpa baris", rekaman_po(1000, 0, 10, json::array()), 0, 0, 0, 0, 0, 0, 1100},
      {"baris tanpa angka", rekaman_po(1000, 0, 10, {{{"diterima", "x"}}, 7}), 0, 0, 0, 0, 0, 0, 1100},
  };
  // DPP and value are settled separately. In "ditagih melebihi diterima dan total" the goods are
  // worth 1,000 before VAT and 900 is billed, so usul_dpp is 100 and usul_ppn 10. The billed value
  // of 2,000 is above the 1,100 received, though, so usul_nilai is 0 and not 110. sisa_po is not
  // held at 0: 1,100 - 2,000 gives -900.
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    json r = hitung_po_rekaman("po-x", k.po, k.dpp, k.nilai);
    EXPECT_EQ(r["diterima_dpp"], k.diterima_dpp);
    EXPECT_EQ(r["usul_dpp"], k.usul_dpp);
    EXPECT_EQ(r["usul_ppn"], k.usul_ppn);
    EXPECT_EQ(r["usul_nilai"], k.usul_nilai);
    EXPECT_EQ(r["sisa_po"], k.sisa_po);
  }
  // A record without its keys must not throw: a missing text becomes null, a missing amount 0, and
  // without payment terms there is no number of days.
  json kosong = hitung_po_rekaman("po-x", json::object(), 0, 0);
  EXPECT_EQ(kosong["po_nomor"], nullptr);
  EXPECT_EQ(kosong["total_po"], 0);
  EXPECT_EQ(kosong["tempo_hari"], nullptr);
}

// A project with two partners, an approved order of 100 × 100,000 with
// shipping 500,000 and 11 % VAT (total 11,655,000), 40 units received, and
// a rented unit.
class Utang : public UjiKas {
 protected:
  // The base setup comes first because the rows below belong to projects p1 and p2, which are not
  // inserted here. Partners precede the orders and units that refer to them, and the order
  // precedes its receipt, whose line points at 'po-00000001-b', the line id that po() builds.
  void SetUp() override {
    UjiKas::SetUp();
    sql("INSERT INTO pemasok(id, nama, dibuat) VALUES ('sup-0001', 'PT Semen', '1'), ('sup-0002', 'CV Alat', '1')");
    po("po-00000001", "p1", "disetujui");
    sql("INSERT INTO terima(id, proyek_id, po_id, tanggal, pembuat_id, pembuat, dibuat) VALUES"
        " ('tr-00000001', 'p1', 'po-00000001', '2026-06-02', 'u', 'U', '1');"
        "INSERT INTO terima_baris(id, terima_id, po_baris_id, kunci, nama, satuan, jumlah) VALUES"
        " ('trb-0000001', 'tr-00000001', 'po-00000001-b', 'semen', 'Semen', 'zak', 40)");
    // Three units for three outcomes: one rented in p1, one owned in p1, which has no lessor and
    // so can't be billed as rent, and one rented in another project, used to check that a bill
    // can't cross projects.
    sql("INSERT INTO alat(id, proyek_id, nama, milik, rekanan_id, cara, tarif, dibuat) VALUES"
        " ('alat-0001', 'p1', 'Excavator', 'sewa', 'sup-0002', 'lumsum', 5000000, '1'),"
        " ('alat-0002', 'p1', 'Stamper', 'sendiri', NULL, 'hari', 1, '1'),"
        " ('alat-0003', 'p2', 'Crane', 'sewa', 'sup-0002', 'lumsum', 1, '1')");
    // Only alat-0001 gets a start date. alat-0003 stays without one, and DaftarUrutDanRingkas
    // relies on project p2 having no rental charge to list.
    sql("UPDATE alat SET mulai = '2026-06-01' WHERE id = 'alat-0001'");
  }
  // Adds an order with one line of 100 × 100,000, whatever its status. The line's id is the
  // order's id with '-b', which receipt rows must use, and the number is the id behind 'PO-',
  // which is why messages further down read "PO PO-po-00000001". A failed ASSERT leaves this
  // helper but not the calling test, which then goes on without the row.
  void po(const std::string& id, const std::string& proyek, const std::string& status,
          const std::string& tanggal = "2026-06-01") {
    // The values bind by number and not by position in the text: the date is ?4 and the status ?3,
    // so the arguments follow the order id, project, status, date. The terms hold two numbers on
    // purpose, of which the one before "hari" must win.
    auto r = db.ubah("INSERT INTO po(id, proyek_id, nomor, tanggal, pemasok_id, status, ppn_persen, ongkir, syarat,"
                     " pembuat_id, pembuat, dibuat) VALUES (?1, ?2, 'PO-' || ?1, ?4, 'sup-0001', ?3, 11, 500000,"
                     " 'DP 30%, pelunasan 30 hari', 'u', 'U', '1')",
                     id, proyek, status, tanggal);
    ASSERT_TRUE(r) << r.error();
    r = db.ubah("INSERT INTO po_baris(id, po_id, urut, kunci, nama, satuan, jumlah, harga) VALUES"
                " (?1 || '-b', ?1, 1, 'semen', 'Semen', 'zak', 100, 100000)",
                id);
    ASSERT_TRUE(r) << r.error();
  }
  // A valid bill of kind "lain" with the given keys laid over it. A key sent as null replaces the
  // valid value by null, which is how a case leaves a required field out. Without an "id" of its
  // own, each call means the same bill tg-00000001, so a second save is a change and not a new
  // bill.
  json dengan(json a) {
    json dasar = {{"proyek_id", "p1"}, {"id", "tg-00000001"}, {"jenis", "lain"}, {"nomor", "INV-1"},
                  {"tanggal", "2026-06-01"}, {"dpp", 1000}, {"rekanan_id", "sup-0001"}, {"keterangan", "jasa ukur"},
                  {"_oleh", "Dina"}};
    dasar.update(a);
    return dasar;
  }
  HasilOperasi simpan(json a) { return utang_simpan(db, dengan(std::move(a))); }
  // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. After
  // a failure the caller gets a null JSON value instead of reading a result that isn't there.
  // daftar() does the same.
  json rekam(const std::string& id) {
    auto r = detail_utang(db, id);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // Goes through utang_daftar, which turns the text of utang_daftar_teks into a tree, so the tests
  // that use it check the written reply as well.
  json daftar(const std::string& proyek = "p1") {
    auto r = utang_daftar(db, {{"proyek_id", proyek}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // A payment row of the payable.
  void bayar(const std::string& kas_id, const std::string& utang_id, double nilai, const std::string& status,
             json lain = json::object()) {
    // `lain` is merged last, so it can replace a default or add keys such as `sumber` and `arah`,
    // which a reversal needs.
    json k = {{"utang_id", utang_id}, {"proyek_id", "p1"}, {"kategori", "utang"}, {"nilai", nilai}, {"status", status}};
    k.update(lain);
    kas(kas_id, k);
  }
};

TEST_F(Utang, HitungPoMembacaPesanan) {
  // The rows are inserted directly, without the checks of utang_simpan, so that an active and a
  // cancelled bill stand on the order from the start. The cancelled one, at 5,000,000, exceeds all
  // that was received: counted by mistake, it would push the proposal to 0.
  sql("INSERT INTO utang(id, proyek_id, rekanan_id, jenis, po_id, nomor, tanggal, dpp, ppn, nilai, kategori, status,"
      " dibuat) VALUES ('tg-lama-01', 'p1', 'sup-0001', 'po', 'po-00000001', 'A', '2026-06-01', 1000000, 110000,"
      " 1110000, 'bahan', 'aktif', '1'), ('tg-batal-1', 'p1', 'sup-0001', 'po', 'po-00000001', 'B', '2026-06-01',"
      " 5000000, 0, 5000000, 'bahan', 'batal', '1')");
  auto h = hitung_po(db, "po-00000001");
  ASSERT_TRUE(h) << h.error();
  EXPECT_EQ((*h)["diterima_dpp"], 4200000);
  EXPECT_EQ((*h)["sudah_ditagih"], 1110000) << "the cancelled bill counts nowhere";
  EXPECT_EQ((*h)["usul_nilai"], 3552000);
  EXPECT_EQ((*h)["tempo_hari"], 30);
  // With an id not recorded yet, all active bills count. With the id of a recorded bill its own
  // value is left out, which lets that bill be changed without standing in its own way. Further
  // down, the proposal also takes the order's id with blanks around it.
  EXPECT_EQ(*tagihan_po_lain(db, "po-00000001", "tg-baru-01"), 1110000);
  EXPECT_EQ(*tagihan_po_lain(db, "po-00000001", "tg-lama-01"), 0);
  EXPECT_EQ(hitung_po(db, "po-hilang-1").error(), "PO tidak ditemukan.");
  // The proposal answers the same object.
  EXPECT_EQ(*utang_usul(db, {{"po_id", " po-00000001 "}}), *h);
}

// Goods returned against the order leave its next bill, with their share
// of the shipping cost; bills recorded beyond the goods kept are named in
// the payables list with the amount.
TEST_F(Utang, ReturMengurangiUsulanTagihan) {
  // A return is a `pakai` row of kind 'retur'. Its lines carry a material key and a quantity but
  // neither a price nor an order line, so the value has to come from the order's own lines for
  // that material. Without a po_id the goods can't be credited to an order.
  auto retur = [&](const std::string& id, double jumlah, std::optional<std::string> po_id) {
    auto r = db.ubah("INSERT INTO pakai(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, jenis, po_id) "
                     "VALUES (?1, 'p1', '2026-06-03', 'u', 'U', '1', 'retur', ?2)", id, po_id);
    ASSERT_TRUE(r) << r.error();
    r = db.ubah("INSERT INTO pakai_baris(id, pakai_id, kunci, nama, satuan, jumlah) "
                "VALUES (?1 || '-0', ?1, 'semen', 'Semen', 'zak', ?2)", id, jumlah);
    ASSERT_TRUE(r) << r.error();
  };
  sql("INSERT INTO utang(id, proyek_id, rekanan_id, jenis, po_id, nomor, tanggal, dpp, ppn, nilai, kategori, status,"
      " dibuat) VALUES ('tg-lama-01', 'p1', 'sup-0001', 'po', 'po-00000001', 'A', '2026-06-01', 1000000, 110000,"
      " 1110000, 'bahan', 'aktif', '1')");
  retur("rt-tanpa-po", 30, std::nullopt);  // names no order: credits none
  retur("rt-0000001", 10, "po-00000001");
  // `lebih` is how far the active bills exceed the goods kept. In the second case 4,662,000 was
  // billed for all 40 sacks, and after the return 3,496,500 is left to justify it, so 1,165,500 is
  // billed too much while the proposal stays at 0 and does not turn negative.
  struct Kasus {
    const char* nama;
    double ditagih;  // value of the active bill
    double diterima_nilai, usul_dpp, usul_nilai, lebih;
  };
  // 30 of 40 kept: 3,000,000 + 30 % of 500,000 shipping = 3,150,000 + VAT.
  const std::vector<Kasus> kasus = {
      {"sebagian ditagih", 1110000, 3496500, 2150000, 2386500, 0},
      {"ditagih semua sebelum retur", 4662000, 3496500, 0, 0, 1165500},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    // The DPP follows from the value at 11 % VAT, 1,110,000 giving 1,000,000 and 4,662,000 giving
    // 4,200,000, so both columns of the stored bill agree. They must, since the proposal subtracts
    // each from its own side.
    sql("UPDATE utang SET nilai = " + std::to_string(k.ditagih) + ", dpp = round(" + std::to_string(k.ditagih) +
        " / 1.11) WHERE id = 'tg-lama-01'");
    auto h = hitung_po(db, "po-00000001");
    ASSERT_TRUE(h) << h.error();
    EXPECT_EQ((*h)["diterima_dpp"], 3150000);
    // diretur_dpp holds the goods alone, 10 × 100,000. The total below it also holds the shipping
    // that falls away with them, 50,000.
    EXPECT_EQ((*h)["diretur_dpp"], 1000000);
    // 4,200,000 before the return: the goods and 10 % of the shipping.
    EXPECT_EQ((*h)["diretur_dpp_total"], 1050000);
    EXPECT_EQ((*h)["diterima_nilai"], k.diterima_nilai);
    EXPECT_EQ((*h)["usul_dpp"], k.usul_dpp);
    EXPECT_EQ((*h)["usul_nilai"], k.usul_nilai);
    EXPECT_EQ((*h)["lebih_tagih"], k.lebih);
    // Listed either way: one with something left to bill, the other to say
    // its bills exceed the goods kept.
    json po = daftar()["belum_ditagih_po"];
    ASSERT_EQ(po.size(), 1u);
    EXPECT_EQ(po[0]["lebih_tagih"], k.lebih);
  }
  // More returned than received credits no more than was received.
  retur("rt-0000002", 50, "po-00000001");
  // 10 + 50 = 60 sacks are now returned against 40 received. The credit stops at 40 × 100,000 =
  // 4,000,000, and the total adds the whole 200,000 shipping share, so the value kept is 0 and not
  // negative.
  auto h = hitung_po(db, "po-00000001");
  ASSERT_TRUE(h) << h.error();
  EXPECT_EQ((*h)["diterima_dpp"], 0);
  EXPECT_EQ((*h)["diretur_dpp"], 4000000);
  EXPECT_EQ((*h)["diretur_dpp_total"], 4200000);
}

// The list reads every order of the project at once; each row is what the
// proposal of that order (read through po.baca) says, on orders of every
// kind: several lines bought in a purchase unit, a material returned across
// two lines, bills beyond the goods kept, nothing received, and orders the
// list leaves out (draft, cancelled, another project).
TEST_F(Utang, DaftarPesananSamaDenganUsulanTiapPesanan) {
  // Together with the order from SetUp this makes three billable orders in p1, and po-multi-01
  // below is the fourth. The dates differ from the order of insertion, so a list that skipped
  // sorting by order date would not match.
  po("po-lebih-002", "p1", "selesai", "2026-06-01");
  po("po-kosong-1", "p1", "disetujui", "2026-05-20");
  po("po-draf-002", "p1", "draf");
  po("po-batal-02", "p1", "batal");
  po("po-lain-001", "p2", "disetujui");
  // po-multi-01 is built to tell the two ways of reading apart. Its lines are inserted out of
  // `urut` order, two of them share the material 'pasir', the first arrives in two receipt lines,
  // and the steel is bought as 2 'ikat' of 60 kg. It has no supplier and two active bills. A
  // 'pakai' row names the order too and must not be taken for a return. The cancelled 9,000,000 on
  // po-kosong-1 would show that order as overbilled if it counted.
  sql("INSERT INTO po(id, proyek_id, nomor, tanggal, pemasok_id, status, ppn_persen, ongkir, syarat, pembuat_id,"
      " pembuat, dibuat) VALUES ('po-multi-01', 'p1', 'PO-0010/2026', '2026-05-28', NULL, 'dikirim', 11, 250000,"
      " 'Tempo 14 hari', 'u', 'U', '1');"
      "INSERT INTO po_baris(id, po_id, urut, kunci, nama, satuan, jumlah, harga, satuan_beli, jumlah_beli, faktor)"
      " VALUES ('po-multi-01-c', 'po-multi-01', 3, 'besi', 'Besi', 'kg', 120, 150000, 'ikat', 2, 60),"
      " ('po-multi-01-a', 'po-multi-01', 1, 'pasir', 'Pasir', 'm3', 7.5, 310000.5, '', NULL, 1),"
      " ('po-multi-01-b', 'po-multi-01', 2, 'pasir', 'Pasir ayak', 'm3', 2.25, 333333.33, '', NULL, 1);"
      "INSERT INTO terima(id, proyek_id, po_id, tanggal, pembuat_id, pembuat, dibuat) VALUES"
      " ('tr-multi-01', 'p1', 'po-multi-01', '2026-06-02', 'u', 'U', '1'),"
      " ('tr-lebih-02', 'p1', 'po-lebih-002', '2026-06-02', 'u', 'U', '1');"
      "INSERT INTO terima_baris(id, terima_id, po_baris_id, kunci, nama, satuan, jumlah) VALUES"
      " ('trb-multi-1', 'tr-multi-01', 'po-multi-01-a', 'pasir', 'Pasir', 'm3', 4.1),"
      " ('trb-multi-2', 'tr-multi-01', 'po-multi-01-a', 'pasir', 'Pasir', 'm3', 3.3),"
      " ('trb-multi-3', 'tr-multi-01', 'po-multi-01-b', 'pasir', 'Pasir ayak', 'm3', 2.25),"
      " ('trb-multi-4', 'tr-multi-01', 'po-multi-01-c', 'besi', 'Besi', 'kg', 60),"
      " ('trb-lebih-2', 'tr-lebih-02', 'po-lebih-002-b', 'semen', 'Semen', 'zak', 10);"
      "INSERT INTO pakai(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, jenis, po_id) VALUES"
      " ('rt-multi-01', 'p1', '2026-06-03', 'u', 'U', '1', 'retur', 'po-multi-01'),"
      " ('rt-semen-01', 'p1', '2026-06-03', 'u', 'U', '1', 'retur', 'po-00000001'),"
      " ('pk-multi-01', 'p1', '2026-06-03', 'u', 'U', '1', 'pakai', 'po-multi-01');"
      "INSERT INTO pakai_baris(id, pakai_id, kunci, nama, satuan, jumlah) VALUES"
      " ('rt-multi-01-0', 'rt-multi-01', 'pasir', 'Pasir', 'm3', 5),"
      " ('rt-multi-01-1', 'rt-multi-01', 'pasir', 'Pasir', 'm3', 3.5),"
      " ('rt-semen-01-0', 'rt-semen-01', 'semen', 'Semen', 'zak', 5),"
      " ('pk-multi-01-0', 'pk-multi-01', 'besi', 'Besi', 'kg', 30);"
      "INSERT INTO utang(id, proyek_id, rekanan_id, jenis, po_id, nomor, tanggal, dpp, ppn, nilai, kategori, status,"
      " dibuat) VALUES ('tg-multi-01', 'p1', 'sup-0001', 'po', 'po-multi-01', 'A', '2026-06-04', 1000000.5, 110000,"
      " 1110001, 'bahan', 'aktif', '1'), ('tg-multi-02', 'p1', 'sup-0001', 'po', 'po-multi-01', 'B', '2026-06-04',"
      " 200000, 22000, 222000, 'bahan', 'aktif', '2'), ('tg-lebih-02', 'p1', 'sup-0001', 'po', 'po-lebih-002', 'C',"
      " '2026-06-04', 2000000, 220000, 2220000, 'bahan', 'aktif', '3'), ('tg-batal-2', 'p1', 'sup-0001', 'po',"
      " 'po-kosong-1', 'D', '2026-06-04', 9000000, 0, 9000000, 'bahan', 'batal', '4')");

  // One call reads the project in bulk. The loop below builds the expected answer order by order
  // through hitung_po, so the two can differ only if the bulk reading groups receipts, returns or
  // bills wrongly or sorts otherwise.
  auto semua = hitung_po_proyek(db, "p1");
  ASSERT_TRUE(semua) << semua.error();
  json lama = json::array(), daftar_lama = json::array();
  // Takes the same three statuses and the same date order as the bulk reading. The arrays are
  // compared with their order, and po-00000001 and po-lebih-002 share a date, so both readings
  // must also place these two alike.
  auto st = db.siapkan("SELECT id FROM po WHERE proyek_id = 'p1' AND status IN ('disetujui','dikirim','selesai')"
                       " ORDER BY tanggal");
  ASSERT_TRUE(st);
  while (*st->langkah()) {
    auto h = hitung_po(db, st->kolom_teks(0));
    ASSERT_TRUE(h) << h.error();
    // The same half-rupiah limits as in utang_daftar_teks. The copy is made here, before the next
    // line moves the object away.
    if ((*h)["usul_nilai"].get<double>() > 0.5 || (*h)["lebih_tagih"].get<double>() > 0.5) daftar_lama.push_back(*h);
    lama.push_back(std::move(*h));
  }
  // po-kosong-1, po-multi-01, po-00000001 and po-lebih-002. The first has nothing received and no
  // active bill, so it is among the four but not among the three the payables list shows.
  ASSERT_EQ(lama.size(), 4u);
  EXPECT_EQ(json(*semua), lama);
  EXPECT_EQ(daftar()["belum_ditagih_po"], daftar_lama);
  ASSERT_EQ(daftar_lama.size(), 3u);
  auto cari = [&](const char* id) {
    for (const auto& h : lama)
      if (h["po_id"] == id) return h;
    return json();
  };
  // 8.5 m3 of sand returned go back through the first line (7.4 received)
  // and then the second; steel used on site is no return.
  const json multi = cari("po-multi-01");
  // Kept as a sum because 4.1 + 3.3 in binary floating point need not equal the literal 7.4, and
  // the expected value should round the way the summed receipts do. The first line takes back 7.4
  // and the second the remaining 1.1, about 2,660,670 in all.
  const double pertama = 4.1 + 3.3;
  EXPECT_EQ(multi["pemasok_id"], nullptr);
  EXPECT_EQ(multi["diretur_dpp"], std::round(pertama * 310000.5 + (8.5 - pertama) * 333333.33));
  // Both active bills, 1,110,001 + 222,000.
  EXPECT_EQ(multi["sudah_ditagih"], 1332001);
  EXPECT_EQ(multi["tempo_hari"], 14);
  // 10 of 100 sacks received: 1,050,000 + VAT kept, 2,220,000 billed.
  EXPECT_EQ(cari("po-lebih-002")["lebih_tagih"], 2220000 - 1165500);
  EXPECT_EQ(cari("po-kosong-1")["usul_nilai"], 0);
}

// Each case spoils a bill that is otherwise valid, so the message expected is that of the one rule
// broken. This pins the wording users see as well as the rule.
TEST_F(Utang, SimpanMenolakBerurutan) {
  po("po-draf-001", "p1", "draf");
  po("po-lain-001", "p2", "disetujui");
  // This payable of p2 serves two ends: its id must be refused when p1 tries to use it, and it is
  // the single row that may remain at the end.
  sql("INSERT INTO utang(id, proyek_id, jenis, nomor, tanggal, nilai, dibuat) VALUES"
      " ('tg-p2-0001', 'p2', 'lain', 'X', '2026-06-01', 1, '1')");
  // `ubah` is laid over the valid bill by dengan(). The date limits are tight: today is
  // 2026-06-15, so the 16th is already the future, and a due date one day before the invoice is
  // refused. A category is matched as sent, so " bahan" with its leading blank is no known
  // category, while blank texts count as missing.
  struct Kasus {
    json ubah;
    std::string galat;
  };
  const std::vector<Kasus> kasus = {
      {{{"proyek_id", ""}}, "Proyek wajib diisi."},
      {{{"id", nullptr}}, "Nomor tagihan wajib diisi."},
      {{{"id", "tg 1"}}, "Nomor tagihan tidak valid."},
      {{{"id", "tg-p2-0001"}}, "Nomor tagihan sudah dipakai."},
      {{{"jenis", nullptr}}, "Jenis tagihan wajib diisi."},
      {{{"jenis", "kontan"}}, "Jenis tagihan: PO pemasok, sewa alat, atau lain."},
      {{{"nomor", "  "}}, "Nomor faktur / nota wajib diisi."},
      {{{"tanggal", "2026-06-16"}}, "Tanggal faktur tidak boleh di masa depan."},
      {{{"tanggal", "1 Juni"}}, "Tanggal faktur tidak valid (TTTT-BB-HH)."},
      {{{"jatuh_tempo", "2026-13-01"}}, "Jatuh tempo tidak valid (TTTT-BB-HH)."},
      {{{"jatuh_tempo", "2026-05-31"}}, "Jatuh tempo sebelum tanggal faktur."},
      {{{"dpp", 0}}, "Nilai sebelum PPN (DPP) harus angka lebih dari 0."},
      {{{"dpp", "seribu"}}, "Nilai sebelum PPN (DPP) harus angka lebih dari 0."},
      {{{"dpp", nullptr}}, "Nilai sebelum PPN (DPP) harus angka lebih dari 0."},
      {{{"ppn", -1}}, "PPN harus angka tidak negatif."},
      {{{"ppn", "sebelas"}}, "PPN harus angka tidak negatif."},
      {{{"item_id", "hilang"}}, "Pekerjaan tidak ada di proyek ini."},
      {{{"proyek_id", "p2"}, {"item_id", "p1-i1"}}, "Pekerjaan tidak ada di proyek ini."},
      {{{"jenis", "po"}}, "PO wajib diisi."},
      {{{"jenis", "po"}, {"po_id", "po-hilang-1"}}, "PO tidak ditemukan."},
      {{{"jenis", "po"}, {"po_id", "po-lain-001"}}, "PO dari proyek lain."},
      {{{"jenis", "po"}, {"po_id", "po-draf-001"}}, "PO berstatus draf; tagihan hanya untuk PO yang disetujui."},
      {{{"jenis", "sewa"}}, "Alat wajib diisi."},
      {{{"jenis", "sewa"}, {"alat_id", "alat-hilang"}}, "Alat tidak ditemukan."},
      {{{"jenis", "sewa"}, {"alat_id", "alat-0003"}}, "Alat dari proyek lain."},
      {{{"jenis", "sewa"}, {"alat_id", "alat-0002"}},
       "Alat milik sendiri tidak punya tagihan sewa. Atur pemilik alat (rekanan) di daftar alat bila disewa."},
      {{{"rekanan_id", nullptr}}, "Rekanan wajib diisi."},
      {{{"rekanan_id", "sup-hilang"}}, "Rekanan tidak ditemukan."},
      {{{"kategori", " bahan"}}, "Jenis biaya: bahan, alat, subkon, upah, atau lain."},
      {{{"keterangan", " "}}, "Tulis untuk apa tagihan ini."},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.ubah.dump());
    EXPECT_EQ(galat(simpan(k.ubah)), k.galat);
  }
  // The refusals must leave nothing behind, so the count is still the one row inserted above.
  EXPECT_EQ(hitung("SELECT count(*) FROM utang"), 1);
}

// The value is rounded once, after adding. 1000.4 + 110.2 = 1110.6 gives 1111, where rounding each
// part first would give 1110, and 0.25 + 0.25 = 0.5 gives 1, not 0. Amounts may come as text:
// "1.000" reads as one thousand and "2,500.5" as 2500.5, while a blank or null VAT is 0.
TEST_F(Utang, NilaiTanggalDanPerubahan) {
  struct Kasus {
    json dpp, ppn;
    double nilai;
  };
  for (const auto& k : std::vector<Kasus>{{1000.4, 110.2, 1111}, {0.25, 0.25, 1}, {"1.000", " ", 1000},
                                          {"2,500.5", nullptr, 2501}}) {
    auto r = simpan({{"dpp", k.dpp}, {"ppn", k.ppn}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ((*r)["nilai"], k.nilai) << k.dpp.dump();
  }
  // The four saves went to the same id, so one row is left with the last amounts. `dpp` and `ppn`
  // keep their fraction, and only `nilai` is whole.
  json b = baris("SELECT dpp, ppn FROM utang");
  EXPECT_EQ(b, json({{"dpp", 2500.5}, {"ppn", 0.0}})) << "stored unchanged";

  // Single-digit months and days are accepted and stored with two digits, which keeps stored dates
  // sortable as text. A due date equal to the invoice date is allowed.
  ASSERT_TRUE(simpan({{"jatuh_tempo", "2026-6-1"}, {"item_id", "p1-i1"}, {"tanggal", "2026-6-1"}}));
  EXPECT_EQ(baris("SELECT tanggal, jatuh_tempo, item_id FROM utang"),
            json({{"tanggal", "2026-06-01"}, {"jatuh_tempo", "2026-06-01"}, {"item_id", "p1-i1"}}));
  // Cancelled first, so that the change after it shows that editing a bill does not bring it back
  // to life.
  ASSERT_TRUE(utang_batal(db, {{"id", "tg-00000001"}, {"catatan", "salah"}, {"_oleh", "Dina"}}));
  // A change without the new mark keeps who made it, when, and its state,
  // and clears what it does not send.
  ASSERT_TRUE(simpan({{"nomor", "INV-2"}, {"_oleh", "Sari"}}));
  // Sari made the change, yet the maker stays Dina and the cancellation note stays too. The due
  // date and the work item were not sent, so they are now null: a caller has to send the whole
  // bill and not just what differs.
  EXPECT_EQ(baris("SELECT nomor, pembuat, status, status_catatan, jatuh_tempo, item_id FROM utang"),
            json({{"nomor", "INV-2"}, {"pembuat", "Dina"}, {"status", "batal"}, {"status_catatan", "Dibatalkan Dina: salah"},
                  {"jatuh_tempo", nullptr}, {"item_id", nullptr}}));
}

TEST_F(Utang, KirimUlangDanPembayaran) {
  // `_baru` marks a first save. A second one with the same id is taken as the same request sent
  // again: it answers `sudah` and writes nothing, so the 9000 and the number "LAIN" are dropped.
  // galat() shows a success as "(berhasil)" with the reply, which is what the next check compares.
  ASSERT_TRUE(simpan({{"_baru", true}, {"dpp", 1000}}));
  auto ulang = simpan({{"_baru", true}, {"dpp", 9000}, {"nomor", "LAIN"}});
  EXPECT_EQ(galat(ulang), "(berhasil) {\"id\":\"tg-00000001\",\"sudah\":true}");
  EXPECT_EQ(baris("SELECT nomor, nilai FROM utang"), json({{"nomor", "INV-1"}, {"nilai", 1000.0}}));

  // One payment of each standing: paid rows lower what is open, submitted ones are shown as
  // `proses`, and rejected ones count in neither sum but are still listed. So 1000 - 400 leaves
  // 600.
  bayar("kas-b00001", "tg-00000001", 400, "dibayar");
  bayar("kas-b00002", "tg-00000001", 300, "diajukan");
  bayar("kas-b00003", "tg-00000001", 999, "ditolak");
  json r = rekam("tg-00000001");
  EXPECT_EQ(r["dibayar"], 400);
  EXPECT_EQ(r["proses"], 300);
  EXPECT_EQ(r["sisa"], 600) << "what is in process is not subtracted";
  EXPECT_EQ(r["pembayaran"].size(), 3u);
  EXPECT_EQ(r["pembayaran"][0]["id"], "kas-b00001");
  const std::string beku =
      "Tagihan ini sudah ada pembayarannya (atau sedang diajukan); tidak bisa diubah. Batalkan pengajuannya dulu.";
  // The check for payments comes before the check for a resend. The same goes for a plain change:
  // with money paid or asked for against the bill, its amount has to stand still.
  EXPECT_EQ(galat(simpan({{"_baru", true}})), beku) << "a resend once paid is refused, not answered sudah";
  EXPECT_EQ(galat(simpan({{"dpp", 2000}})), beku);
  EXPECT_EQ(galat(utang_batal(db, {{"id", "tg-00000001"}, {"catatan", "x"}})),
            "Tagihan ini sudah ada pembayaran / pengajuan. Batalkan pengajuannya atau balik pembayarannya dulu.");

  // The submitted payment rejected and the paid one reversed: free again.
  sql("UPDATE kas SET status = 'ditolak' WHERE id = 'kas-b00002';"
      "UPDATE kas SET ganti_id = 'kas-b00001-b' WHERE id = 'kas-b00001'");
  // A reversal takes two marks: the paid row gets `ganti_id`, and a second row with `sumber`
  // 'balik' is added. Both rows have status 'dibayar' and both are left out of the paid sum, so it
  // is 0 and neither 400 nor -400, and the bill can be cancelled again.
  bayar("kas-b00001-b", "tg-00000001", 400, "dibayar", {{"sumber", "balik"}, {"arah", "masuk"}});
  r = rekam("tg-00000001");
  EXPECT_EQ(r["dibayar"], 0);
  EXPECT_EQ(r["sisa"], 1000);
  ASSERT_TRUE(utang_batal(db, {{"id", "tg-00000001"}, {"catatan", "dobel"}, {"_oleh", "Dina"}}));
  // Cancelling twice is accepted, and the later name and reason replace the earlier ones.
  ASSERT_TRUE(utang_batal(db, {{"id", "tg-00000001"}, {"catatan", "dobel faktur"}, {"_oleh", "Sari"}}));
  EXPECT_EQ(baris("SELECT status, status_catatan FROM utang"),
            json({{"status", "batal"}, {"status_catatan", "Dibatalkan Sari: dobel faktur"}}));
  EXPECT_EQ(galat(utang_batal(db, {{"id", "tg-tidak-ada"}, {"catatan", "x"}})), "Tagihan tidak ditemukan.");
  // The reason is required even where the bill is already cancelled.
  EXPECT_EQ(galat(utang_batal(db, {{"id", "tg-00000001"}})), "Alasan pembatalan wajib diisi.");
  EXPECT_EQ(galat(utang_baca(db, {{"id", "tg-tidak-ada"}})), "Tagihan tidak ditemukan.");
}

TEST_F(Utang, LunasDanLewatTempo) {
  // `lunas` allows half a rupiah: 1000 - 999.6 leaves 0.4, so the bill is settled and shows no
  // days overdue although its date has passed. Days start the day after the due date, so one due
  // today shows none. A cancelled bill still counts its days, 15 - 5 = 10, but is never `lunas`.
  struct Kasus {
    const char* id;
    double dpp, dibayar;
    json tempo;
    bool batal, lunas;
    json lewat;
  };
  // Today is 2026-06-15.
  const std::vector<Kasus> kasus = {
      {"tg-sisa-04", 1000, 999.6, "2026-06-01", false, true, nullptr},
      {"tg-kemarin", 100, 0, "2026-06-14", false, false, 1},
      {"tg-hari-in", 100, 0, "2026-06-15", false, false, nullptr},
      {"tg-tanpa-t", 100, 0, nullptr, false, false, nullptr},
      {"tg-batal-1", 100, 0, "2026-06-05", true, false, 10},
  };
  // The order matters: a payment needs its bill, and the bills to be cancelled have no payment,
  // since a paid one would be refused.
  for (const auto& k : kasus) {
    json a = {{"id", k.id}, {"dpp", k.dpp}};
    if (!k.tempo.is_null()) a["jatuh_tempo"] = k.tempo;
    ASSERT_TRUE(simpan(a)) << k.id;
    if (k.dibayar > 0) bayar(std::string("kas-") + k.id, k.id, k.dibayar, "dibayar");
    if (k.batal) ASSERT_TRUE(utang_batal(db, {{"id", k.id}, {"catatan", "x"}}));
  }
  for (const auto& k : kasus) {
    json r = rekam(k.id);
    EXPECT_EQ(r["lunas"], k.lunas) << k.id;
    EXPECT_EQ(r["lewat_hari"], k.lewat) << k.id;
  }
  // Cancelling leaves the open amount on the record, so whoever adds up what is owed must look at
  // the status too, as the list's summary does.
  EXPECT_EQ(rekam("tg-batal-1")["sisa"], 100);
}

TEST_F(Utang, TagihanPoDibatasiPesananDanPenerimaan) {
  // A bill on the order without a note and without VAT, so its value equals the DPP given. The
  // note is empty by default because a value beyond the goods received is refused without one and
  // let through with one.
  auto po_bill = [&](const std::string& id, double dpp, json lain = json::object()) {
    json a = {{"id", id}, {"jenis", "po"}, {"po_id", "po-00000001"}, {"dpp", dpp}, {"keterangan", nullptr}};
    a.update(lain);
    return simpan(a);
  };
  // Received: 4,200,000 + 11 % = 4,662,000.
  EXPECT_EQ(galat(po_bill("tg-po-00001", 4662001)),
            "Tagihan melebihi barang yang sudah diterima (Rp 4.662.000). Bila ini uang muka pemasok atau barang belum "
            "dicatat diterima, tulis keterangannya.");
  // The partner and category sent are ignored: a bill on an order takes the order's supplier and
  // the category 'bahan'.
  auto r = po_bill("tg-po-00001", 4000000, {{"rekanan_id", "sup-0002"}, {"kategori", "upah"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["peringatan"], nullptr);
  EXPECT_EQ(baris("SELECT rekanan_id, kategori, po_id, alat_id FROM utang WHERE id = 'tg-po-00001'"),
            json({{"rekanan_id", "sup-0001"}, {"kategori", "bahan"}, {"po_id", "po-00000001"}, {"alat_id", nullptr}}));
  // Changing the bill does not count it twice.
  ASSERT_TRUE(po_bill("tg-po-00001", 4662000));
  // The first bill has used up the 4,662,000 received, so the message names Rp 0 as what is left
  // and a single rupiah already needs a note.
  EXPECT_EQ(galat(po_bill("tg-po-00002", 1)),
            "Tagihan melebihi barang yang sudah diterima (Rp 0). Bila ini uang muka pemasok atau barang belum dicatat "
            "diterima, tulis keterangannya.");
  // With a note the bill passes and the reply carries a warning with the excess. Here that is the
  // full 100,000, as nothing received is left unbilled.
  r = po_bill("tg-po-00002", 100000, {{"keterangan", "uang muka"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["peringatan"], "Tagihan melebihi barang diterima Rp 100.000 — uang muka");
  // The order's total 11,655,000: exactly reached passes, a rupiah more not.
  ASSERT_TRUE(po_bill("tg-po-00002", 11655000 - 4662000, {{"keterangan", "uang muka"}}));
  // A note lifts the limit of the goods received but not that of the order itself. 4,662,000 +
  // 6,993,000 fills the order, so one more rupiah makes 11,655,001 and is refused.
  EXPECT_EQ(galat(po_bill("tg-po-00003", 1, {{"keterangan", "uang muka"}})),
            "Total tagihan PO PO-po-00000001 menjadi Rp 11.655.001, melebihi nilai PO Rp 11.655.000. Periksa nilai "
            "faktur (atau PO perlu diubah).");
  // A cancelled bill frees its share of the order.
  ASSERT_TRUE(utang_batal(db, {{"id", "tg-po-00002"}, {"catatan", "salah"}}));
  EXPECT_TRUE(po_bill("tg-po-00003", 1, {{"keterangan", "uang muka"}}));
  // Stored values with a fraction (written before amounts were rounded):
  // half a rupiah over the order passes, more does not.
  sql("UPDATE utang SET nilai = 6992999.5 WHERE id = 'tg-po-00003'");
  EXPECT_TRUE(po_bill("tg-po-00004", 1, {{"keterangan", "uang muka"}}));
  EXPECT_EQ(galat(po_bill("tg-po-00005", 1, {{"keterangan", "uang muka"}})),
            "Total tagihan PO PO-po-00000001 menjadi Rp 11.655.002, melebihi nilai PO Rp 11.655.000. Periksa nilai "
            "faktur (atau PO perlu diubah).");
  // Makes room under the order's total again, so that in the loop below the status is the one
  // thing left to refuse the bill.
  sql("DELETE FROM utang WHERE id IN ('tg-po-00003', 'tg-po-00004')");
  for (const char* status : {"diajukan", "ditolak", "batal"}) {
    sql(std::string("UPDATE po SET status = '") + status + "'");
    EXPECT_EQ(galat(po_bill("tg-po-00004", 1, {{"keterangan", "x"}})),
              std::string("PO berstatus ") + status + "; tagihan hanya untuk PO yang disetujui.");
  }
}

// 100 bags at 50,000 with 11 % VAT (5,550,000) ordered, 110 delivered and
// accepted: the value received, 6,105,000, is what the supplier bills.
TEST_F(Utang, TagihanPoKelebihanDiterima) {
  // No shipping cost here, so the amounts come from the goods alone: 110 × 50,000 = 5,500,000,
  // with VAT 6,105,000. As more was accepted than ordered, the value received becomes the upper
  // limit in place of the order's total.
  sql("INSERT INTO po(id, proyek_id, nomor, tanggal, pemasok_id, status, ppn_persen, ongkir, syarat, pembuat_id,"
      " pembuat, dibuat) VALUES ('po-lebih-001', 'p1', 'PO-0009/2026', '2026-06-01', 'sup-0001', 'dikirim', 11, 0, '',"
      " 'u', 'U', '1');"
      "INSERT INTO po_baris(id, po_id, urut, kunci, nama, satuan, jumlah, harga) VALUES"
      " ('po-lebih-001-b', 'po-lebih-001', 1, 'semen', 'Semen', 'zak', 100, 50000);"
      "INSERT INTO terima(id, proyek_id, po_id, tanggal, pembuat_id, pembuat, dibuat) VALUES"
      " ('tr-lebih-001', 'p1', 'po-lebih-001', '2026-06-03', 'u', 'U', '1');"
      "INSERT INTO terima_baris(id, terima_id, po_baris_id, kunci, nama, satuan, jumlah) VALUES"
      " ('trb-lebih-01', 'tr-lebih-001', 'po-lebih-001-b', 'semen', 'Semen', 'zak', 110)");
  auto usul = utang_usul(db, {{"po_id", "po-lebih-001"}});
  ASSERT_TRUE(usul) << usul.error();
  EXPECT_EQ((*usul)["total_po"], 5550000);
  EXPECT_EQ((*usul)["usul_nilai"], 6105000);

  // An empty `galat` means the save must succeed. Up to the order's 5,550,000 no note is needed,
  // between that and 6,105,000 one is, and above 6,105,000 a note no longer helps.
  struct Kasus {
    const char* nama;
    double dpp, ppn;
    const char* keterangan;
    std::string galat;
    json peringatan;
  };
  // One bill changed case after case: it is never counted twice.
  const std::vector<Kasus> kasus = {
      {"usulan tanpa keterangan", 5500000, 605000, "",
       "Tagihan melebihi nilai PO Rp 5.550.000 sebesar Rp 555.000 (barang diterima lebih dari pesanan); tulis "
       "keterangannya.",
       nullptr},
      {"di atas barang diterima", 5500001, 605000, "kirim 110 zak",
       "Total tagihan PO PO-0009/2026 menjadi Rp 6.105.001, melebihi barang diterima Rp 6.105.000. Periksa nilai "
       "faktur.",
       nullptr},
      {"sebesar nilai PO", 5000000, 550000, "", "", nullptr},
      {"satu rupiah di atas PO tanpa keterangan", 5550001, 0, "",
       "Tagihan melebihi nilai PO Rp 5.550.000 sebesar Rp 1 (barang diterima lebih dari pesanan); tulis keterangannya.",
       nullptr},
      {"usulan dengan keterangan", 5500000, 605000, "kirim 110 zak, diterima site manager", "",
       "Tagihan melebihi nilai PO sebesar Rp 555.000 — kirim 110 zak, diterima site manager"},
  };
  // The cases depend on their order. A refused one leaves the bill as the last accepted case
  // stored it, and the final case must be accepted, because the checks after the loop expect
  // 6,105,000.
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    auto r = simpan({{"id", "tg-lebih-001"}, {"jenis", "po"}, {"po_id", "po-lebih-001"}, {"dpp", k.dpp},
                     {"ppn", k.ppn}, {"keterangan", k.keterangan}});
    if (!k.galat.empty()) {
      EXPECT_EQ(galat(r), k.galat);
      continue;
    }
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ((*r)["peringatan"], k.peringatan);
  }
  EXPECT_EQ(rekam("tg-lebih-001")["nilai"], 6105000);
  // Fully billed: nothing is proposed any more, and no rupiah more passes.
  EXPECT_EQ((*utang_usul(db, {{"po_id", "po-lebih-001"}}))["usul_nilai"], 0);
  // Neither condition of the list holds any more: nothing is left to bill and nothing is billed
  // too much. Other orders, such as the one from SetUp, may still appear.
  for (const auto& p : daftar()["belum_ditagih_po"]) EXPECT_NE(p["po_id"], "po-lebih-001");
  // A bill with a new id does count beside the stored one, so 6,105,000 + 1 exceeds the limit even
  // with a note.
  EXPECT_EQ(galat(simpan({{"id", "tg-lebih-002"}, {"jenis", "po"}, {"po_id", "po-lebih-001"}, {"dpp", 1},
                          {"keterangan", "ongkos bongkar"}})),
            "Total tagihan PO PO-0009/2026 menjadi Rp 6.105.001, melebihi barang diterima Rp 6.105.000. Periksa nilai "
            "faktur.");
}

TEST_F(Utang, UsulSewaDanPilihan) {
  // A blank order id counts as not given, so with no unit either there is nothing to propose for.
  EXPECT_EQ(galat(utang_usul(db, {{"po_id", " "}})), "Pilih PO atau alat.");
  EXPECT_EQ(galat(utang_usul(db, {{"alat_id", "alat-hilang"}})), "Alat tidak ditemukan.");
  auto u = utang_usul(db, {{"alat_id", "alat-0001"}});
  ASSERT_TRUE(u) << u.error();
  // For a lump-sum unit the whole tariff is the charge. The proposal for rent has no VAT key,
  // unlike the one for an order.
  EXPECT_EQ((*u)["biaya"], 5000000);
  EXPECT_EQ((*u)["usul_dpp"], 5000000);
  EXPECT_FALSE(u->contains("usul_ppn"));
  // A rent bill may exceed the charge, 6,000,000 against 5,000,000, and the lessor is taken from
  // the unit, not from the request. The next proposal is then 0 and not -1,000,000.
  ASSERT_TRUE(simpan({{"jenis", "sewa"}, {"alat_id", "alat-0001"}, {"dpp", 6000000}, {"rekanan_id", "sup-0001"}}));
  EXPECT_EQ(baris("SELECT rekanan_id, kategori FROM utang"), json({{"rekanan_id", "sup-0002"}, {"kategori", "alat"}}));
  EXPECT_EQ((*utang_usul(db, {{"alat_id", "alat-0001"}}))["usul_dpp"], 0) << "billed beyond the charge";
}

TEST_F(Utang, DaftarUrutDanRingkas) {
  // p2 has no payables and one rented unit without a charge. The lists and the summary must still
  // be there, empty or 0, so that a reader need not check for missing keys.
  json kosong = daftar("p2");
  EXPECT_EQ(kosong["utang"], json::array());
  EXPECT_EQ(kosong["belum_ditagih_alat"], json::array()) << "a lessor's unit without charge";
  EXPECT_EQ(kosong["ringkas"], json::parse(R"({"sisa":0,"lewat_tempo":0,"per_rekanan":[]})"));
  EXPECT_EQ(kosong["upah_belum_dibayar"]["total"], 0);

  // The bills are created in another order than they are due, so the sequence checked below can't
  // come from creation time alone.
  atur_jam_uji(JAM_KAS - 3);  // creation order follows the clock
  ASSERT_TRUE(simpan({{"id", "tg-maret-01"}, {"tanggal", "2026-03-01"}, {"dpp", 500}}));
  atur_jam_uji(JAM_KAS - 2);
  ASSERT_TRUE(simpan({{"id", "tg-tempo-01"}, {"tanggal", "2026-02-01"}, {"jatuh_tempo", "2026-02-15"},
                      {"dpp", 1000}, {"rekanan_id", "sup-0002"}}));
  atur_jam_uji(JAM_KAS - 1);
  ASSERT_TRUE(simpan({{"id", "tg-batal-01"}, {"tanggal", "2026-01-01"}, {"dpp", 7000}}));
  ASSERT_TRUE(utang_batal(db, {{"id", "tg-batal-01"}, {"catatan", "x"}}));
  atur_jam_uji(JAM_KAS);
  ASSERT_TRUE(simpan({{"id", "tg-hampir-1"}, {"tanggal", "2026-04-01"}, {"jatuh_tempo", "2026-04-02"}, {"dpp", 100},
                      {"rekanan_id", "sup-0002"}}));
  bayar("kas-h00001", "tg-hampir-1", 99.6, "dibayar");
  bayar("kas-p00001", "tg-maret-01", 200, "diajukan");
  // A partner row gone from the table: summed under the empty name.
  sql("INSERT INTO pemasok(id, nama, dibuat) VALUES ('sup-hapus', 'Hapus', '1')");
  ASSERT_TRUE(simpan({{"id", "tg-yatim-01"}, {"tanggal", "2026-05-01"}, {"dpp", 50}, {"rekanan_id", "sup-hapus"}}));
  // The foreign key would stop the partner's row from being deleted while a bill refers to it, so
  // the check is switched off for this one statement and on again at once.
  sql("PRAGMA foreign_keys = OFF; DELETE FROM pemasok WHERE id = 'sup-hapus'; PRAGMA foreign_keys = ON");

  json d = daftar();
  std::vector<std::string> urut;
  for (const auto& u : d["utang"]) urut.push_back(u["id"]);
  // Sorted by due date, or by invoice date without one: 15 February, 1 March, 2 April, 1 May. The
  // cancelled bill has the earliest date of all, 1 January, and still comes last.
  EXPECT_EQ(urut, (std::vector<std::string>{"tg-tempo-01", "tg-maret-01", "tg-hampir-1", "tg-yatim-01", "tg-batal-01"}));
  // Open: 1000 (overdue) + 500 (200 only in process) + 0.4 + 50.
  EXPECT_DOUBLE_EQ(d["ringkas"]["sisa"].get<double>(), 1550.4);
  EXPECT_EQ(d["ringkas"]["lewat_tempo"], 1000) << "0.4 open past its due date is settled";
  // Partners come out sorted by name, which puts the empty one first. The bill of the missing
  // partner is still owed and must not drop out of the sums.
  EXPECT_EQ(d["ringkas"]["per_rekanan"][0], json::parse(R"({"rekanan":"","nilai":50,"sisa":50})"));
  EXPECT_EQ(d["ringkas"]["per_rekanan"][1]["rekanan"], "CV Alat");
  EXPECT_DOUBLE_EQ(d["ringkas"]["per_rekanan"][1]["sisa"].get<double>(), 1000.4);
  EXPECT_EQ(d["ringkas"]["per_rekanan"][2], json::parse(R"({"rekanan":"PT Semen","nilai":500,"sisa":500})"));

  // The approved order is listed with its proposal.
  ASSERT_EQ(d["belum_ditagih_po"].size(), 1u);
  EXPECT_EQ(d["belum_ditagih_po"][0]["usul_nilai"], 4662000);
  ASSERT_EQ(d["belum_ditagih_alat"].size(), 1u);
  // The owned Stamper has no lessor to pay and is left out.
  EXPECT_EQ(d["belum_ditagih_alat"][0]["id"], "alat-0001");
}

// utang.daftar built as a tree, the way it was before its reply was
// written as text: what the text must equal byte for byte.
json daftar_pohon(Db& db, const std::string& proyek_id) {
  // Works out what was paid and what is pending straight from the cash rows, apart from the code
  // under test. A paid row counts unless it was replaced (`ganti_id`) or is itself a reversal
  // ('balik'). Submitted and approved rows are pending. The coalesce turns a sum over no rows,
  // which SQL gives as null, into 0.
  auto bayar = db.siapkan(
      "SELECT utang_id, coalesce(sum(CASE WHEN status = 'dibayar' AND ganti_id IS NULL AND sumber != 'balik'"
      " THEN nilai END), 0), coalesce(sum(CASE WHEN status IN ('diajukan','disetujui') THEN nilai END), 0)"
      " FROM kas WHERE utang_id IN (SELECT id FROM utang WHERE proyek_id = ?1) GROUP BY utang_id");
  EXPECT_TRUE(bayar && bayar->ikat(1, proyek_id));
  std::map<std::string, std::pair<double, double>> dibayar;
  while (*bayar->langkah()) dibayar[bayar->kolom_teks(0)] = {bayar->kolom_real(1), bayar->kolom_real(2)};
  std::map<std::string, json> pembayaran;
  auto k = db.siapkan(std::string(PILIH_KAS) +
                      "WHERE k.utang_id IN (SELECT id FROM utang WHERE proyek_id = ?1) ORDER BY k.dibuat");
  EXPECT_TRUE(k && k->ikat(1, proyek_id));
  auto kas = semua_kas(*k);
  for (auto& v : *kas) {
    // The payable's id is read from the row before the row is moved into its group. A group seen
    // for the first time starts as null and is made an array here.
    auto& d = pembayaran[v["utang_id"].get<std::string>()];
    if (d.is_null()) d = json::array();
    d.push_back(std::move(v));
  }
  // The reads below use column positions, 7 for the status, 14 for the due date and 22 for the
  // value, so a column added in the middle shifts them. Left joins keep a bill whose partner,
  // order, unit or work item is absent, with an empty name. The comparison with 'batal' yields 0
  // or 1 and so sorts cancelled bills last.
  auto st = db.siapkan(
      "SELECT u.id, u.proyek_id, u.jenis, u.nomor, u.tanggal, u.kategori, u.keterangan, u.status, u.status_catatan,"
      " u.pembuat, u.dibuat, u.rekanan_id, u.po_id, u.alat_id, u.jatuh_tempo, u.item_id, coalesce(p.nama, ''),"
      " coalesce(o.nomor, ''), coalesce(a.nama, ''), coalesce(i.uraian, ''), u.dpp, u.ppn, u.nilai"
      " FROM utang u LEFT JOIN pemasok p ON p.id = u.rekanan_id LEFT JOIN po o ON o.id = u.po_id"
      " LEFT JOIN alat a ON a.id = u.alat_id LEFT JOIN item i ON i.id = u.item_id WHERE u.proyek_id = ?1"
      " ORDER BY u.status = 'batal', coalesce(u.jatuh_tempo, u.tanggal), u.dibuat");
  EXPECT_TRUE(st && st->ikat(1, proyek_id));
  json utang = json::array();
  while (*st->langkah()) {
    const std::string id = st->kolom_teks(0), status = st->kolom_teks(7);
    const double nilai = st->kolom_real(22);
    const auto b = dibayar.contains(id) ? dibayar[id] : std::pair<double, double>{};
    const double sisa = nilai - b.first;
    // Stays null unless the bill has a readable due date before today and more than half a rupiah
    // open. The status plays no part here, unlike in `lunas`.
    json lewat = nullptr;
    if (!st->kolom_null(14))
      if (auto tempo = tanggal_ke_hari(st->kolom_teks(14)); tempo && hari_ini() - *tempo > 0 && sisa > 0.5)
        lewat = hari_ini() - *tempo;
    // Keeps a missing reference as JSON null, where kolom_teks is used for columns that are
    // written as text.
    auto t = [&](int i) { return st->kolom_teks_atau_null(i); };
    utang.push_back({{"id", id}, {"proyek_id", st->kolom_teks(1)}, {"jenis", st->kolom_teks(2)},
                     {"nomor", st->kolom_teks(3)}, {"tanggal", st->kolom_teks(4)}, {"kategori", st->kolom_teks(5)},
                     {"keterangan", st->kolom_teks(6)}, {"status", status}, {"status_catatan", st->kolom_teks(8)},
                     {"pembuat", st->kolom_teks(9)}, {"dibuat", st->kolom_teks(10)}, {"rekanan_id", t(11)},
                     {"po_id", t(12)}, {"alat_id", t(13)}, {"jatuh_tempo", t(14)}, {"item_id", t(15)},
                     {"rekanan", st->kolom_teks(16)}, {"po_nomor", st->kolom_teks(17)}, {"alat", st->kolom_teks(18)},
                     {"pekerjaan", st->kolom_teks(19)}, {"dpp", angka_json(st->kolom_real(20))},
                     {"ppn", angka_json(st->kolom_real(21))}, {"nilai", angka_json(nilai)},
                     {"dibayar", angka_json(b.first)}, {"proses", angka_json(b.second)}, {"sisa", angka_json(sisa)},
                     {"lunas", sisa <= 0.5 && status == "aktif"}, {"lewat_hari", lewat},
                     {"pembayaran", pembayaran.contains(id) ? pembayaran[id] : json::array()}});
  }
  json po = json::array();
  // Orders, units and wages come from the functions the project uses elsewhere. For these parts
  // the comparison checks how the reply is filtered and written, not how the amounts are reached.
  auto pesanan = hitung_po_proyek(db, proyek_id);
  for (auto& h : *pesanan)
    if (angka_di(h, "usul_nilai") > 0.5 || angka_di(h, "lebih_tagih") > 0.5) po.push_back(std::move(h));
  json alat = json::array();
  auto unit = daftar_alat_rinci(db, proyek_id);
  for (auto& a : *unit)
    if (a.is_object() && a["rekanan_id"].is_string() && angka_di(a, "belum_ditagih") > 0.5) alat.push_back(std::move(a));
  std::map<std::string, std::pair<double, double>> per_rekanan;
  double sisa = 0, lewat = 0;
  // The open amount of each active bill joins the total, even the 0.4 of a settled one. It joins
  // the overdue sum only where days overdue were set. Partners are grouped by name, so two with
  // the same name share one entry.
  for (const auto& u : utang) {
    if (u.value("status", json()) != "aktif") continue;
    const double s = angka_di(u, "sisa");
    auto& r = per_rekanan[u["rekanan"].get<std::string>()];
    r.first += angka_di(u, "nilai");
    r.second += s;
    sisa += s;
    if (u["lewat_hari"].is_number()) lewat += s;
  }
  json rekanan = json::array();
  for (const auto& [nama, jumlah] : per_rekanan)
    rekanan.push_back({{"rekanan", nama}, {"nilai", angka_json(jumlah.first)}, {"sisa", angka_json(jumlah.second)}});
  // The keys may be given in any order here, because the JSON object sorts them when dumped. The
  // text writer has no such help and must write its keys in alphabetical order, as
  // utang_daftar_teks does from "belum_ditagih_alat" to "utang".
  return json{{"utang", std::move(utang)},
              {"belum_ditagih_po", std::move(po)},
              {"belum_ditagih_alat", std::move(alat)},
              {"upah_belum_dibayar", *utang_upah(db, proyek_id)},
              {"ringkas", {{"sisa", angka_json(sisa)}, {"lewat_tempo", angka_json(lewat)}, {"per_rekanan", rekanan}}}};
}

TEST_F(Utang, DaftarTeksSamaDenganPohon) {
  // Every kind of row: open, paid, overdue and cancelled payables of each
  // kind, paid and pending vouchers, rented and owned units with report
  // lines, texts with quotes, a backslash and non-ASCII, fractions.
  sql("UPDATE pemasok SET nama = 'CV \"Alat\" \\ Jaya — Medan' WHERE id = 'sup-0002'");
  // An hourly rate with a minimum, a delivery charge and fractions, so that the numbers written
  // aren't all whole.
  sql("INSERT INTO alat(id, proyek_id, nama, milik, rekanan_id, cara, tarif, jam_min, mob, solar_jam, catatan, dibuat)"
      " VALUES ('alat-0004', 'p1', 'Molen \"mini\"', 'sewa', 'sup-0002', 'jam', 12500.75, 2, 150000.5, 1.25,"
      " 'sewa ½ hari', '1')");
  // The reports name the unit with other capitals and a double blank, and give the hours once as a
  // number and once as the text "1,5". Both lines must still find the unit, which the two
  // `riwayat` entries checked at the end confirm.
  sql("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, alat, status) VALUES"
      " ('lap-00000001', 'p1', '2026-06-02', 'u', 'Mandor', '1',"
      " '[{\"nama\":\"molen  \\\"MINI\\\"\",\"jam\":3.5,\"jumlah\":2},{\"nama\":\"Stamper\",\"jam\":4}]',"
      " 'disetujui'), ('lap-00000002', 'p1', '2026-06-03', 'u', 'Mandor', '1',"
      " '[{\"nama\":\"Molen \\\"mini\\\"\",\"jam\":\"1,5\"},{\"nama\":\"stamper\",\"jam\":2}]', 'disetujui')");
  atur_jam_uji(JAM_KAS - 4);
  ASSERT_TRUE(simpan({{"id", "tg-po-00001"}, {"jenis", "po"}, {"po_id", "po-00000001"}, {"dpp", 1000000.25},
                      {"ppn", 110000.03}, {"jatuh_tempo", "2026-06-10"}, {"item_id", "p1-i1"},
                      {"keterangan", "faktur \"A\" \\ é"}}));
  atur_jam_uji(JAM_KAS - 3);
  // Billed for less than the unit's charge, so it stays among the units still to be billed.
  ASSERT_TRUE(simpan({{"id", "tg-sewa-001"}, {"jenis", "sewa"}, {"alat_id", "alat-0004"}, {"dpp", 20000}}));
  atur_jam_uji(JAM_KAS - 2);
  ASSERT_TRUE(simpan({{"id", "tg-lunas-01"}, {"dpp", 300}, {"rekanan_id", "sup-0002"}}));
  atur_jam_uji(JAM_KAS - 1);
  ASSERT_TRUE(simpan({{"id", "tg-batal-01"}, {"dpp", 7000}}));
  ASSERT_TRUE(utang_batal(db, {{"id", "tg-batal-01"}, {"catatan", "salah \"nomor\""}}));
  bayar("kas-l00001", "tg-lunas-01", 300, "dibayar", {{"keterangan", "lunas \\ tunai"}});
  bayar("kas-p00001", "tg-po-00001", 250000.5, "dibayar");
  bayar("kas-p00002", "tg-po-00001", 100, "diajukan", {{"pihak", "Pak Ñoño"}});

  // p2 covers the empty reply, where a writer can most easily go wrong with brackets and commas.
  for (const std::string proyek : {"p1", "p2"}) {
    auto t = utang_daftar_teks(db, {{"proyek_id", proyek}});
    ASSERT_TRUE(t) << t.error();
    // Compared as text and not as parsed trees, since parsing would hide a difference in key
    // order, number format or escaping.
    EXPECT_EQ(t->isi, daftar_pohon(db, proyek).dump()) << proyek;
  }
  // The fixture has what it claims.
  const json d = daftar();
  EXPECT_EQ(d["utang"].size(), 4u);
  // The order's bill comes third because of its due date of 10 June. The two before it have no due
  // date and sort by their invoice date of 1 June, then by creation.
  const json& po = d["utang"][2];
  EXPECT_EQ(po["id"], "tg-po-00001");
  EXPECT_EQ(po["pembayaran"].size(), 2u);
  EXPECT_TRUE(po["lewat_hari"].is_number());
  EXPECT_EQ(d["utang"][3]["status"], "batal");
  EXPECT_EQ(d["belum_ditagih_alat"].size(), 2u);
  EXPECT_EQ(d["belum_ditagih_alat"][1]["riwayat"].size(), 2u);
  EXPECT_EQ(d["belum_ditagih_po"].size(), 1u);
}

TEST_F(Utang, DaftarPoDiAtasSetengahRupiah) {
  // A bill leaving exactly 0.5 of the received value open is not listed;
  // 0.51 is. 40 × 100.0125 = 4000.5 received rounds to 4001.
  sql("UPDATE po SET ppn_persen = 0, ongkir = 0; UPDATE po_baris SET harga = 100.0125");
  // Inserted directly because utang_simpan rounds the value to whole rupiahs and could not store
  // 4000.5. With 4001 received, exactly 0.5 is left, and the limit asks for more than that.
  sql("INSERT INTO utang(id, proyek_id, jenis, po_id, nomor, tanggal, dpp, ppn, nilai, dibuat) VALUES"
      " ('tg-po-00001', 'p1', 'po', 'po-00000001', 'A', '2026-06-01', 4000, 0, 4000.5, '1')");
  EXPECT_EQ(daftar()["belum_ditagih_po"], json::array()) << "4001 received, 4000.5 billed";
  // Now 4001 - 4000.49 = 0.51 is left, just over the limit, so the order appears.
  sql("UPDATE utang SET nilai = 4000.49");
  EXPECT_EQ(daftar()["belum_ditagih_po"].size(), 1u);
}

}  // namespace
}  // namespace kestrova::uji
