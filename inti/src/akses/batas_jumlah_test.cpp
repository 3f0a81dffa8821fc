// Sums at their bound: an estimate and a cash book whose sums reach
// Rp 1.000.000.000.000.000 are exact to the rupiah, and the change that would
// carry one past it is refused with its text and leaves nothing behind; the
// estimate's sum the gate keeps is, after every kind of change, the whole
// estimate's priced again.
#include <gtest/gtest.h>

#include <bit>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/kas/saldo.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/lib/jumlah_tepat.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"

namespace kestrova {
namespace {

struct BatasJumlah : ::testing::Test {
  Db db;
  std::string sesi;

  void SetUp() override {
    auto b = Db::buka(":memory:");
    ASSERT_TRUE(b) << b.error();
    db = std::move(*b);
    ASSERT_TRUE(buka_database(db));
    auto siap = operasi_sesi(db, baris_uji("sesi.siapkan"), json{{"nama", "Pemilik"}, {"login", "pemilik"}, {"sandi", "rahasia1"}});
    ASSERT_TRUE(siap && *siap);
    sesi = (**siap)["sesi"];
    sql("INSERT INTO proyek(id, nama, oh, ppn, rhs, tahap, dibuat, diubah)"
        " VALUES ('p1', 'Bendungan', 0, 0, 0, 'penawaran', '1', '1');"
        "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b1', 'p1', 1, 'Tubuh', '1', '1');");
  }
  void sql(const std::string& s) { ASSERT_TRUE(db.jalankan(s)) << s; }
  HasilOperasi jalan(std::string_view op, const json& args) {
    std::optional<int64_t> rev;
    return jalankan_operasi(db, sesi, op, args, rev);
  }
  int64_t hitung(const std::string& s) { return db.nilai<int64_t>(s).value().value_or(-1); }
};

// Twenty items at half the largest amount: the subtotal, the total rounded
// to the thousand and its words are exact; one more item, a larger volume
// or VAT on top would pass the bound and are refused.
TEST_F(BatasJumlah, RabSampaiBatas) {
  const std::string tolak = *tolak_jumlah(2e15, "RAB proyek ini");
  EXPECT_EQ(tolak,
            "Jumlah RAB proyek ini akan melebihi Rp 1.000.000.000.000.000, batas jumlah yang masih dihitung tepat "
            "sampai rupiah: perubahan ini tidak disimpan.");
  std::string pertama;
  for (int i = 0; i < 20; ++i) {
    auto r = jalan("item.tambah", {{"proyek_id", "p1"}, {"bagian_id", "b1"}, {"uraian", "Timbunan"},
                                   {"satuan", "ls"}, {"volume", 1}, {"hs_manual", "49.999.999.999.999"}});
    ASSERT_TRUE(r) << r.error();
    if (pertama.empty()) pertama = (*r)["id"];
  }
  auto h = jalan("proyek.hitung", {{"id", "p1"}});
  ASSERT_TRUE(h) << h.error();
  EXPECT_EQ((*h)["sub"].get<double>(), 999'999'999'999'980.0);
  EXPECT_EQ((*h)["total"].get<double>(), 999'999'999'999'980.0);
  EXPECT_EQ((*h)["dibulatkan"].get<double>(), 1e15);
  EXPECT_EQ((*h)["terbilang"], "Seribu triliun rupiah");
  EXPECT_EQ(format_rupiah((*h)["sub"].get<double>()), "999.999.999.999.980");

  struct Kasus {
    const char* nama;
    const char* operasi;
    json args;
  } kasus[] = {
      {"item lagi", "item.tambah",
       {{"proyek_id", "p1"}, {"bagian_id", "b1"}, {"uraian", "Timbunan"}, {"volume", 1}, {"hs_manual", 21}}},
      {"volume", "item.ubah", {{"id", pertama}, {"volume", 1.5}}},
      {"ppn", "proyek.ubah", {{"id", "p1"}, {"ppn", 11}}},
  };
  for (const auto& k : kasus) {
    auto r = jalan(k.operasi, k.args);
    ASSERT_FALSE(r) << k.nama << " " << r->dump();
    EXPECT_EQ(r.error(), tolak) << k.nama;
  }
  EXPECT_EQ(hitung("SELECT count(*) FROM item WHERE proyek_id = 'p1'"), 20);
  EXPECT_EQ(hitung("SELECT count(*) FROM item WHERE proyek_id = 'p1' AND volume != 1"), 0);
  EXPECT_EQ(hitung("SELECT CAST(ppn AS INTEGER) FROM proyek WHERE id = 'p1'"), 0);
  // Within the bound the same changes go through.
  auto r = jalan("item.ubah", {{"id", pertama}, {"volume", 1.0000000000001}});
  EXPECT_TRUE(r) << r.error();
}

// A cash book of ten incomes at the largest amount holds exactly
// Rp 1.000.000.000.000.000; one sen more, by any writer, is refused, and so
// is raising a voucher's value past it. Lowering one frees the room again.
TEST_F(BatasJumlah, BukuKasSampaiBatas) {
  sql("INSERT INTO rekening(id, nama, jenis, saldo_awal, dibuat) VALUES ('r1', 'Bank', 'bank', 0, '0');"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)"
      " INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, status, dibuat)"
      " SELECT 'k' || i, 'masuk', 'r1', '2026-05-01', 100000000000000, 'lain', 'dibayar', '0' FROM n;");
  EXPECT_EQ(saldo_rekening(db, "r1").value(), 1e15);
  const std::string tolak = *tolak_jumlah(2e15, "buku kas");
  auto tambah = db.ubah("INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, status, dibuat)"
                        " VALUES ('k11', 'keluar', 'r1', '2026-05-02', 0.01, 'lain', 'diajukan', '0')");
  ASSERT_FALSE(tambah);
  EXPECT_EQ(tambah.error(), tolak);
  auto ubah = db.ubah("UPDATE kas SET nilai = 100000000000000.01 WHERE id = 'k1'");
  ASSERT_FALSE(ubah);
  EXPECT_EQ(ubah.error(), tolak);
  EXPECT_EQ(hitung("SELECT count(*) FROM kas"), 10);
  EXPECT_EQ(saldo_rekening(db, "r1").value(), 1e15);

  ASSERT_TRUE(db.ubah("UPDATE kas SET nilai = 99999999999999 WHERE id = 'k1'"));
  ASSERT_TRUE(db.ubah("INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, status, dibuat)"
                      " VALUES ('k11', 'keluar', 'r1', '2026-05-02', 0.01, 'lain', 'dibayar', '0')"));
  // 999.999.999.999.998,99: exact to the rupiah.
  EXPECT_EQ(format_rupiah(saldo_rekening(db, "r1").value()), "999.999.999.999.999");
}

// Counts go through the same bounds as amounts: a participant count past
// them is refused by name, before anything is kept (two such records used
// to leave the month's participants without a number).
TEST_F(BatasJumlah, JumlahPesertaDibatasi) {
  auto r = arahkan_operasi(db, "k3.catatan_simpan",
                           {{"proyek_id", "p1"}, {"jenis", "k3"}, {"tanggal", "2026-05-01"}, {"judul", "Induksi"},
                            {"isi", {{"kategori", "induksi"}, {"peserta", 1.7e308}}}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Peserta terlalu besar: paling besar 1.000.000.000.");
  EXPECT_EQ(hitung("SELECT count(*) FROM catatan"), 0);
}

// The estimate's sum kept by each change's own items: after every kind of
// change to an estimate, through the gate or around it, the figures the
// gate keeps for the project list are those of pricing the whole estimate
// again, to the last bit.
struct JumlahRab : BatasJumlah {
  void SetUp() override {
    BatasJumlah::SetUp();
    // A project written before its sum was kept: its first estimate write
    // prices every item once.
    sql("UPDATE proyek SET oh = 15, ppn = 11 WHERE id = 'p1';"
        "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah)"
        " VALUES ('p1', 'L.01', 'Pekerja', 'OH', 'U', 123456.789, '1'), ('p1', 'M.01', 'Semen', 'kg', 'B', 1733.3, '1');"
        "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES ('p1', 'A.1', 'Plesteran', 'm2', 'proyek');"
        "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef)"
        " VALUES ('p1', 'A.1', 1, 'L.01', 0.3), ('p1', 'A.1', 2, 'M.01', 6.24);"
        "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, dibuat, diubah)"
        " VALUES ('i0', 'p1', 'b1', 1, 'A.1', 'Plesteran', 'm2', 12.7, '1', '1');");
  }
  json jalan_ok(std::string_view op, const json& args) {
    auto r = jalan(op, args);
    EXPECT_TRUE(r) << op << ": " << r.error();
    return r ? *r : json();
  }
  static uint64_t bit(double x) { return std::bit_cast<uint64_t>(x); }

  // The kept figures against the whole estimate priced again: the project
  // list's total and count at the project's revision, and the kept sum.
  void sama_dengan_hitung(const std::string& apa) {
    SCOPED_TRACE(apa);
    const json h = jalan_ok("proyek.hitung", {{"id", "p1"}});
    auto st = db.siapkan(
        "SELECT r.total, r.jumlah_item, r.revisi = (SELECT n FROM revisi WHERE proyek_id = 'p1'), j.jumlah, "
        "j.jumlah_item FROM rab_ringkas r JOIN rab_jumlah j ON j.proyek_id = r.proyek_id WHERE r.proyek_id = 'p1'");
    ASSERT_TRUE(st);
    ASSERT_TRUE(*st->langkah());
    EXPECT_EQ(bit(st->kolom_real(0)), bit(h["total"].get<double>())) << st->kolom_real(0) << " " << h["total"];
    EXPECT_EQ(st->kolom_int(1), h["jumlah_item"].get<int64_t>());
    EXPECT_EQ(st->kolom_int(2), 1) << "kept at an older revision";
    auto sub = JumlahEksak::dari_bita(st->kolom_blob(3));
    ASSERT_TRUE(sub);
    EXPECT_EQ(bit(sub->nilai()), bit(h["sub"].get<double>())) << sub->nilai() << " " << h["sub"];
    EXPECT_EQ(st->kolom_int(4), h["jumlah_item"].get<int64_t>());
    // The list reads the kept figures as they are.
    for (const json& p : jalan_ok("proyek.daftar", json::object()))
      if (p["id"] == "p1") EXPECT_EQ(bit(p["total"].get<double>()), bit(h["total"].get<double>()));
    // Every note was priced.
    EXPECT_EQ(*db.nilai<int64_t>("SELECT count(*) FROM rab_kotor"), 0);
  }
};

TEST_F(JumlahRab, SetiapPerubahanSamaDenganHitungUlang) {
  jalan_ok("item.tambah", {{"proyek_id", "p1"}, {"bagian_id", "b1"}, {"uraian", "Pagar"}, {"satuan", "m"},
                        {"volume", 2.35}, {"hs_manual", 1234.567}});
  sama_dengan_hitung("the first write prices every item");
  const std::string kp = jalan_ok("komponen.buat", {{"proyek_id", "p1"}, {"nama", "Pasir"}, {"satuan", "m3"},
                                                 {"harga", 15000.5}})["kode"];
  const std::string as = jalan_ok("analisa.buat", {{"proyek_id", "p1"}, {"uraian", "Urugan"}, {"satuan", "m3"},
                                                {"komponen", {{{"kode", kp}, {"koef", 1.2}}, {{"kode", "L.01"}, {"koef", 0.1}}}}})["kode"];
  sama_dengan_hitung("analisa.buat");
  const std::string b2 = jalan_ok("bagian.tambah", {{"proyek_id", "p1"}, {"nama", "Tanah"}})["id"];
  std::vector<std::string> item;
  for (double v : {7.125, 0.1, 3.3333}) {
    item.push_back(jalan_ok("item.tambah", {{"proyek_id", "p1"}, {"bagian_id", b2}, {"kode", as}, {"volume", v}})["id"]);
    sama_dengan_hitung("item.tambah by analysis");
  }
  const std::string manual = jalan_ok("item.tambah", {{"proyek_id", "p1"}, {"bagian_id", b2}, {"uraian", "Bongkaran"},
                                                   {"volume", 1}, {"hs_manual", 0.1}})["id"];

  struct Langkah {
    const char* nama;
    const char* operasi;
    json args;
  } langkah[] = {
      {"volume", "item.ubah", {{"id", item[0]}, {"volume", 9.87}}},
      {"price by hand", "item.ubah", {{"id", item[1]}, {"hs_manual", 777.77}}},
      {"price by hand removed", "item.ubah", {{"id", item[1]}, {"hs_manual", nullptr}}},
      {"analysis of an item", "item.ubah", {{"id", manual}, {"kode", "A.1"}}},
      {"analysis set", "item.pasang_ahsp", {{"id", "i0"}, {"kode", as}}},
      {"component price", "harga.ubah", {{"proyek_id", "p1"}, {"kode", kp}, {"harga", 16543.21}}},
      {"price of a labour used by two analyses", "harga.ubah", {{"proyek_id", "p1"}, {"kode", "L.01"}, {"harga", 99999.99}}},
      {"analysis lines", "analisa.ubah",
       {{"proyek_id", "p1"}, {"kode", as}, {"komponen", {{{"kode", "M.01"}, {"koef", 0.7}}, {{"kode", kp}, {"koef", 1.05}}}}}},
      {"analysis lines emptied", "analisa.ubah", {{"proyek_id", "p1"}, {"kode", "A.1"}, {"komponen", json::array()}}},
      {"analysis copied, its items moved to the copy", "analisa.buat",
       {{"proyek_id", "p1"}, {"dari", as}, {"alihkan", true}}},
      {"unused analysis deleted", "analisa.hapus", {{"proyek_id", "p1"}, {"kode", as}}},
      {"item moved", "item.pindah", {{"id", item[2]}, {"arah", -1}}},
      {"section moved", "bagian.pindah", {{"id", b2}, {"arah", -1}}},
      {"section renamed", "bagian.ubah", {{"id", b2}, {"nama", "Pekerjaan Tanah"}}},
      {"VAT", "proyek.ubah", {{"id", "p1"}, {"ppn", 12}}},
      {"overhead", "proyek.ubah", {{"id", "p1"}, {"oh", 12.5}}},
      {"price rounding", "proyek.ubah", {{"id", "p1"}, {"rhs", 100}}},
      {"import", "rab.impor_terapkan",
       {{"proyek_id", "p1"},
        {"baris", {{{"jenis", "bagian"}, {"no", "III"}, {"uraian", "Struktur"}, {"satuan", ""}, {"volume", nullptr},
                    {"kode", nullptr}},
                   {{"jenis", "pekerjaan"}, {"no", "1"}, {"uraian", "Beton"}, {"satuan", "m3"}, {"volume", 4.44},
                    {"kode", "A.1"}},
                   {{"jenis", "pekerjaan"}, {"no", "2"}, {"uraian", "Bekisting"}, {"satuan", "m2"}, {"volume", 13},
                    {"kode", nullptr}}}}}},
      {"item deleted", "item.hapus", {{"id", item[0]}}},
      {"section with its items deleted", "bagian.hapus", {{"id", b2}}},
  };
  for (const auto& l : langkah) {
    jalan_ok(l.operasi, l.args);
    sama_dengan_hitung(l.nama);
  }

  // Changes made around the gate's estimate writes (a contract's frozen
  // prices, a price written by another module) are noted all the same and
  // priced at the next estimate write.
  sql("UPDATE item SET hs_kontrak = 5000.01 WHERE id = 'i0'; UPDATE harga SET harga = 2000 WHERE kode = 'M.01';"
      "UPDATE item SET volume = volume * 3;");
  jalan_ok("item.tambah", {{"proyek_id", "p1"}, {"bagian_id", "b1"}, {"uraian", "Lain"}, {"volume", 1}, {"hs_manual", 1}});
  sama_dengan_hitung("changes around the gate");

  // A refused change leaves the kept sum as it was.
  const json sebelum = jalan_ok("proyek.hitung", {{"id", "p1"}});
  auto tolak = jalan("item.ubah", {{"id", "i0"}, {"hs_manual", 1e14}, {"volume", 1e9}});
  ASSERT_FALSE(tolak);
  EXPECT_EQ(jalan_ok("proyek.hitung", {{"id", "p1"}})["total"], sebelum["total"]);
  jalan_ok("item.ubah", {{"id", "i0"}, {"volume", 2}});
  sama_dengan_hitung("after a refused change");

  // A deleted project leaves nothing of its kept sum behind.
  jalan_ok("proyek.hapus", {{"id", "p1"}});
  for (const char* t : {"rab_jumlah", "rab_jumlah_item", "rab_kotor"})
    EXPECT_EQ(*db.nilai<int64_t>(std::string("SELECT count(*) FROM ") + t), 0) << t;
}

// A change that reaches more than an eighth of a large estimate prices every
// item in one read: items added and removed around the gate, and a price
// that every item's analysis uses.
TEST_F(JumlahRab, PerubahanBesarMenghitungSemuaItem) {
  jalan_ok("item.ubah", {{"id", "i0"}, {"volume", 3}});
  sama_dengan_hitung("kept from the first write");
  sql("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 1500) "
      "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, hs_manual, dibuat, diubah) "
      "SELECT 'x' || k, 'p1', 'b1', k + 1, CASE WHEN k % 3 = 0 THEN NULL ELSE 'A.1' END, 'Item ' || k, 'm2', "
      "k * 0.37, CASE WHEN k % 3 = 0 THEN k * 1.1 END, '1', '1' FROM n;");
  jalan_ok("item.ubah", {{"id", "i0"}, {"volume", 4}});
  sama_dengan_hitung("1,500 items added around the gate");
  sql("DELETE FROM item WHERE id IN ('x1', 'x2', 'x3', 'x300'); UPDATE harga SET harga = 130000.01 WHERE kode = 'L.01';"
      "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b9', 'p1', 9, 'Lain', '1', '1');"
      "UPDATE item SET bagian_id = 'b9' WHERE id = 'x10';");
  jalan_ok("bagian.ubah", {{"id", "b1"}, {"nama", "Persiapan dan tanah"}});
  sama_dengan_hitung("items removed and every analysed item priced anew");
  jalan_ok("item.ubah", {{"id", "x4"}, {"volume", 9}});
  sama_dengan_hitung("a small change after a large one");
}

// A price that many analyses use (a foreman's wage in every labour line)
// prices those analyses from one read of the lines and moves their kept
// items in one read of the kept rows: the figures are still the whole
// estimate's, with an analysis whose price does not move among them (the
// wage at a coefficient of 0), one without items, and changes around the
// gate noted beside the price.
TEST_F(JumlahRab, HargaBanyakAnalisaSamaDenganHitungUlang) {
  sql("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 121) "
      "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) SELECT 'p1', 'B.' || k, 'Analisa ' || k, 'm3', 'proyek' "
      "FROM n;"
      "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) "
      "SELECT 'p1', kode, 1, 'M.01', 1.5 + CAST(substr(kode, 3) AS INTEGER) * 0.013 FROM ahsp WHERE kode GLOB 'B.*';"
      "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) "
      "SELECT 'p1', kode, 2, 'L.01', CASE WHEN kode = 'B.7' THEN 0 ELSE CAST(substr(kode, 3) AS INTEGER) * 0.0071 END "
      "FROM ahsp WHERE kode GLOB 'B.*';"
      "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 1200) "
      "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, dibuat, diubah) "
      "SELECT 'y' || k, 'p1', 'b1', k + 1, 'B.' || (k % 120 + 1), 'Item ' || k, 'm3', k * 0.29, '1', '1' FROM n;");
  jalan_ok("item.ubah", {{"id", "i0"}, {"volume", 3}});
  sama_dengan_hitung("kept from the first write");
  jalan_ok("harga.ubah", {{"proyek_id", "p1"}, {"kode", "L.01"}, {"harga", 175000.33}});
  sama_dengan_hitung("the wage of 121 analyses");
  sql("UPDATE ahsp_komp SET koef = 2.25 WHERE ahsp_kode = 'B.3' AND kode = 'M.01';"
      "UPDATE item SET volume = 41.5 WHERE id = 'y5'; UPDATE item SET hs_manual = 12.5 WHERE id = 'y6';"
      "UPDATE harga SET harga = 1801.7 WHERE kode = 'M.01';");
  jalan_ok("harga.ubah", {{"proyek_id", "p1"}, {"kode", "L.01"}, {"harga", 181234.5}});
  sama_dengan_hitung("the wage again, with lines, items and another price changed around the gate");
}

// A price change moves each analysis that uses the component by its lines of
// that component alone, from the exact sum kept of its lines: after each
// step the kept figures are still the whole estimate priced from nothing.
// The fixture has analyses of many lines with coefficients of many
// decimals, where adding the lines in another order (or moving a rounded
// sum by a line's difference) lands a bit away; the wage is used twice in
// some analyses; items priced by hand and by contract stand beside them;
// the project has overhead and VAT, and at the end price rounding (which
// would hide a price a bit away). 700 analyses reach past
// an eighth of the kept blocks (read whole), the tools' price only a few
// (read block by block).
TEST_F(JumlahRab, HargaMenggeserAnalisaLewatBarisnya) {
  sql("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 700) "
      "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) SELECT 'p1', 'C.' || k, 'Analisa ' || k, 'm3', 'proyek' "
      "FROM n;"
      "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES "
      "('p1', 'L.02', 'Mandor', 'OH', 'U', 175000.33, '1'), ('p1', 'E.01', 'Molen', 'jam', 'A', 85000.07, '1');"
      "WITH RECURSIVE b(u) AS (SELECT 1 UNION ALL SELECT u + 1 FROM b WHERE u < 7) "
      "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) "
      "SELECT 'p1', a.kode, b.u, CASE b.u WHEN 1 THEN 'L.02' WHEN 2 THEN 'M.01' WHEN 3 THEN 'L.01' "
      "WHEN 4 THEN CASE WHEN CAST(substr(a.kode, 3) AS INTEGER) % 5 = 0 THEN 'L.02' ELSE 'M.01' END "
      "WHEN 5 THEN CASE WHEN CAST(substr(a.kode, 3) AS INTEGER) % 97 = 0 THEN 'E.01' ELSE 'L.01' END "
      "ELSE 'M.01' END, "
      "CAST(substr(a.kode, 3) AS INTEGER) * 0.0123456789 / b.u + 0.000000013 * b.u "
      "FROM ahsp a, b WHERE a.proyek_id = 'p1' AND a.kode GLOB 'C.*';"
      "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 900) "
      "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, hs_manual, hs_kontrak, "
      "dibuat, diubah) SELECT 'z' || k, 'p1', 'b1', k + 1, 'C.' || (k % 700 + 1), 'Item ' || k, 'm3', k * 0.731, "
      "CASE WHEN k % 11 = 0 THEN k * 13.7 END, CASE WHEN k % 13 = 0 THEN k * 21.3 END, '1', '1' FROM n;");
  jalan_ok("item.ubah", {{"id", "i0"}, {"volume", 5}});
  sama_dengan_hitung("kept from the first write");

  const auto wage = [](double h) { return json{{"proyek_id", "p1"}, {"kode", "L.02"}, {"harga", h}}; };
  struct Langkah {
    const char* nama;
    const char* sekitar;  // written around the gate first, when not empty
    const char* operasi;
    json args;
  } langkah[] = {
      {"the wage of 700 analyses, twice in some", "", "harga.ubah", wage(181234.57)},
      {"and again, the kept sums moved a second time", "", "harga.ubah", wage(176543.21)},
      {"the tools of a few analyses", "", "harga.ubah", {{"proyek_id", "p1"}, {"kode", "E.01"}, {"harga", 90000.01}}},
      {"the wage set to 0", "", "harga.ubah", wage(0)},
      {"and from 0 again", "", "harga.ubah", wage(200000.03)},
      {"the wage twice around the gate, then once through it", "UPDATE harga SET harga = 1 WHERE kode = 'L.02';"
       "UPDATE harga SET harga = 2.5 WHERE kode = 'L.02';", "harga.ubah", wage(190000.19)},
      {"a line of the wage removed and one added, then the wage",
       "DELETE FROM ahsp_komp WHERE ahsp_kode = 'C.10' AND urut = 1;"
       "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES ('p1', 'C.11', 9, 'L.02', 0.333333333);",
       "harga.ubah", wage(188888.88)},
      {"the wage's price row removed, then another price",
       "DELETE FROM harga WHERE kode = 'L.02';", "harga.ubah", {{"proyek_id", "p1"}, {"kode", "M.01"}, {"harga", 1755.55}}},
      {"and put back", "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) "
       "VALUES ('p1', 'L.02', 'Mandor', 'OH', 'U', 177777.77, '1');", "harga.ubah", wage(178000.01)},
      {"the tools' code renamed to one the lines do not use, then the wage",
       "UPDATE harga SET kode = 'E.09' WHERE kode = 'E.01';", "harga.ubah", wage(179000.02)},
      {"items by hand and by contract moved to the wage's analyses, then the wage",
       "UPDATE item SET hs_manual = NULL WHERE id = 'z22'; UPDATE item SET hs_kontrak = 4321.5 WHERE id = 'z23';",
       "harga.ubah", wage(180000.5)},
      {"overhead, then the wage", "UPDATE proyek SET oh = 17.5 WHERE id = 'p1';", "harga.ubah", wage(181000.75)},
      {"price rounding, then the wage", "UPDATE proyek SET rhs = 10 WHERE id = 'p1';", "harga.ubah", wage(182000.25)},
      {"and the wage under it", "", "harga.ubah", wage(183000.5)},
  };
  for (const auto& l : langkah) {
    if (*l.sekitar) sql(l.sekitar);
    jalan_ok(l.operasi, l.args);
    sama_dengan_hitung(l.nama);
  }
}

}  // namespace
}  // namespace kestrova
