// The profit report's whole reply held byte for byte against a reference
// file, on a project with the cases its estimate and bills can hold: items
// priced by analysis, by hand, frozen, with no analysis or an empty one, a
// contract volume apart from the estimate's, a change order's added
// section and removed item; bills paid, sent, approved without a frozen
// record (computed, with its retention, advance repayment and penalty),
// a draft, a down payment and a retention release. Besides it a project
// with no work at all, one whose contract row is missing and one still at
// tender. One case a line of the reference file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "inti/src/keuangan/uji_laba.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/termin/dalam.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova::uji {
namespace {

class BalasanLaba : public UjiLaba {
 protected:
  void SetUp() override {
    UjiLaba::SetUp();
    jalan_sql("UPDATE kontrak SET uang_muka = 10, retensi = 5, mulai = '2026-01-01', waktu_hari = 90,"
              " denda_permil = 1, pph_persen = 2.65, potongan = ?1 WHERE proyek_id = 'p1'",
              json::array({{{"nama", "Jaminan sosial"}, {"persen", 0.25}}}).dump());
    // An analysis with priced lines, one without lines.
    harga("p1", "L.01", 150000);
    harga("p1", "B.07", 1234.5);
    ahsp("p1", "AN-1");
    komp("p1", "AN-1", 1, "L.01", 0.75);
    komp("p1", "AN-1", 2, "B.07", 3);
    ahsp("p1", "AN-KOSONG");

    pekerjaan("A", 10, 1000, 1);
    item("B", "p1", "b1", 2, "AN-1", 20);
    item("C", "p1", "b1", 3, "TIDAK-ADA", 4);
    item("D", "p1", "b1", 4, "AN-KOSONG", 6);
    item("E", "p1", "b1", 5, nullptr, 3, 250.25);
    item("F", "p1", "b1", 6, nullptr, 15, nullptr, 400);
    jalan_sql("UPDATE item SET vol_kontrak = 12, uraian = 'Galian \"tanah\" ½ m³' WHERE id = 'F'");
    jalan_sql("UPDATE item SET vol_kontrak = volume WHERE id IN ('A', 'E')");
    // The change order's work: a section added with one item, an item of
    // the first taken out after work was reported on it.
    bagian("b2", "p1", 2, "Pekerjaan Tambah (CCO-1)");
    item("G", "p1", "b2", 1, nullptr, 5, nullptr, 300);
    item("H", "p1", "b1", 7, nullptr, 0, nullptr, 800);
    jalan_sql("UPDATE item SET vol_kontrak = volume WHERE id IN ('G', 'H')");
    rap("A", 10, {100, 0, 50, 0, 0});
    rap("B", 22, {0, 10, 0, 0, 1});
    rap("F", 12, {7, 0, 0, 30, 0});

    laporan("L1", "2026-02-01", {{"A", 4}, {"B", 5}, {"H", 2}},
            json::array({{{"nama", "Molen"}, {"jam", 3}}}));
    hadir("L1", "tk-1", "Tukang", 120000);
    laporan("L2", "2026-05-02", {{"F", 13}, {"G", 5}, {"C", 1}});
    hadir("L2", "tk-2", "Pekerja", 80000);
    laporan("L3", "2026-05-03", {{"A", 9}}, json::array(), "diajukan");
    jalan_sql("INSERT INTO alat(id, proyek_id, nama, cara, tarif, mob, dibuat) VALUES"
              " ('al-1', 'p1', 'Molen', 'jam', 50, 200, '1')");

    jalan_sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('p1', 'PASIR', 'Pasir',"
              " 'm3', 'B', 7, '1')");
    jalan_sql("INSERT INTO pakai(id, proyek_id, tanggal, item_id, pembuat_id, pembuat, dibuat, jenis) VALUES"
              " ('pk-1', 'p1', '2026-05-01', 'B', 'u', 'U', '1', 'pakai')");
    jalan_sql("INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah) VALUES"
              " ('pb-1', 'pk-1', 'PASIR', 'PASIR', 'Pasir', 'm3', 4)");
    jalan_sql("INSERT INTO borongan(id, proyek_id, nomor, judul, tanggal, jenis_biaya, dibuat) VALUES"
              " ('spk-1', 'p1', '1', 'Subkon', '2026-05-01', 'subkon', '1')");
    jalan_sql("INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, status, hitung, dibuat) VALUES"
              " ('op-1', 'spk-1', 'p1', 1, '2026-05-10', 'disetujui', ?1, '1')",
              json{{"item", {{{"item_id", "F"}, {"nilai_ini", 5000}}}}, {"tagihan", 4500}}.dump());
    kas("k-bpjs", 100, "bpjs", {{"item_id", "A"}});
    kas("k-alat", 25, "alat", {{"item_id", "G"}});
    kas("k-masuk", 700000, "termin", {{"arah", "masuk"}, {"tanggal", "2026-04-02"}});
    jalan_sql("INSERT INTO utang(id, proyek_id, jenis, tanggal, dpp, ppn, nilai, kategori, item_id, status, dibuat)"
              " VALUES ('u-1', 'p1', 'lain', '2026-05-01', 1000, 110, 1110, 'subkon', 'F', 'aktif', '1')");

    // Bills: a paid down payment; the first progress bill paid and the
    // second sent, both frozen with a penalty and deductions; the third
    // approved without a frozen record, the fourth a draft; a retention
    // release approved.
    termin("t-um", "uang_muka", 0, "dibayar", nullptr, {{"nilai", 3000}, {"bayar_nilai", 3000}});
    const json beku = {{"tagihan", 4000},  {"bruto", 5000},  {"angsuran_um", 600}, {"retensi", 250},
                       {"fisik", 12.5},    {"denda", 310},   {"potongan_total", 12},
                       {"prestasi_sd", 5000}, {"mos_sd", 0}, {"denda_info", {{"hari", 3}}},
                       {"item", json::array()}};
    termin("t-1", "termin", 1, "dibayar", beku, {{"tanggal_sd", "2026-04-30"}, {"bayar_nilai", 3900}});
    json beku2 = beku;
    beku2["tagihan"] = 2500.5;
    beku2["bruto"] = 3200;
    beku2["denda"] = 0;
    termin("t-2", "termin", 2, "dikirim", beku2, {{"tanggal_sd", "2026-05-15"}, {"kirim_tanggal", "2026-05-20"}});
    termin("t-3", "termin", 3, "disetujui", nullptr);
    termin("t-4", "termin", 4, "draf", nullptr, {{"tanggal_sd", "2026-06-14"}});
    for (const auto& [t, item, vol, mos] : std::vector<std::tuple<std::string, std::string, double, double>>{
             {"t-3", "A", 4, 0}, {"t-3", "B", 5, 2}, {"t-3", "F", 13, 0}, {"t-3", "G", 5, 0},
             {"t-4", "A", 6, 0}, {"t-4", "F", 14, 0}})
      jalan_sql("INSERT INTO termin_item(termin_id, item_id, volume, mos_vol, mos_ket) VALUES (?1, ?2, ?3, ?4, '')", t,
                item, vol, mos);
    termin("t-ret", "retensi", 5, "disetujui", nullptr, {{"nilai", 200}, {"retensi_rinci", "{\"ditahan\":150}"}});
    jalan_sql("UPDATE termin SET tanggal_sd = '2026-06-10' WHERE tanggal_sd IS NULL");

    proyek_tanpa_pekerjaan();
  }

  // The reply as the dispatch serves it, written as text.
  std::string balasan(const std::string& proyek_id) {
    auto r = dalam_savepoint(db, [&]() -> HasilOperasi {
      auto t = COBA(keu_laba_teks(db, {{"proyek_id", proyek_id}}));
      return json(std::move(t.isi));
    });
    return r ? r->get<std::string>() : "galat: " + r.error();
  }
  // The same reply as the engine's callers get it, as a tree.
  std::string pohon(const std::string& proyek_id) {
    auto r = dalam_savepoint(db, [&] { return keu_laba(db, {{"proyek_id", proyek_id}}); });
    return r ? r->dump() : "galat: " + r.error();
  }
};

TEST_F(BalasanLaba, BalasanTetap) {
  std::vector<std::pair<std::string, std::function<void()>>> kasus = {
      {"p1", [] {}},
      // Without VAT: other bills cost their VAT, the contract value is the
      // subtotal, the bills' taxes change.
      {"p1", [&] { jalan_sql("UPDATE proyek SET ppn = 0 WHERE id = 'p1'"); }},
      // A fixed-percent schedule of four bills, then of three: the draft
      // fourth bill is past it and its calculation refuses.
      {"p1", [&] {
         jalan_sql("UPDATE proyek SET ppn = 11 WHERE id = 'p1'");
         jalan_sql("UPDATE kontrak SET skema_bayar = 'termin', jadwal_termin = ?1 WHERE proyek_id = 'p1'",
                   json::array({{{"persen", 20}, {"syarat", 10}},
                                {{"persen", 40}, {"syarat", 30}},
                                {{"persen", 70}, {"syarat", 60}},
                                {{"persen", 100}, {"syarat", 100}}})
                       .dump());
       }},
      {"p1", [&] {
         jalan_sql("UPDATE kontrak SET jadwal_termin = ?1 WHERE proyek_id = 'p1'",
                   json::array({{{"persen", 20}, {"syarat", 10}},
                                {{"persen", 40}, {"syarat", 30}},
                                {{"persen", 100}, {"syarat", 60}}})
                       .dump());
       }},
      {"p-kosong", [] {}},
      {"p-tanpa", [] {}},
      {"p-tawar", [] {}},
  };
  std::ifstream f(std::string(KESTROVA_SUMBER) + "/inti/src/keuangan/uji/laba_balasan.txt");
  ASSERT_TRUE(f) << "berkas acuan tidak terbaca";
  for (const auto& [proyek_id, ubah] : kasus) {
    ubah();
    const std::string b = balasan(proyek_id);
    std::string acuan;
    ASSERT_TRUE(std::getline(f, acuan)) << proyek_id;
    EXPECT_EQ(b, acuan) << proyek_id;
    EXPECT_EQ(pohon(proyek_id), acuan) << proyek_id;
  }
}

// The report reads the bill register and each open bill's calculation from
// the light estimate: both are the tree's, whole, on the same bills (a
// contract volume apart from the estimate's, material on site, a volume
// past the contract), under either payment scheme.
TEST_F(BalasanLaba, TagihanDariRabRingan) {
  jalan_sql("INSERT INTO termin_item(termin_id, item_id, volume, mos_vol, mos_ket) VALUES ('t-4', 'G', 6, 0, '')");
  jalan_sql("UPDATE termin_item SET mos_vol = 1 WHERE termin_id = 't-4' AND item_id = 'A'");
  jalan_sql("UPDATE kontrak SET mos_persen = 60 WHERE proyek_id = 'p1'");
  for (const char* jadwal : {"", "[{\"persen\":30,\"syarat\":20},{\"persen\":50,\"syarat\":40},"
                                 "{\"persen\":80,\"syarat\":60},{\"persen\":100,\"syarat\":100}]"}) {
    jalan_sql("UPDATE kontrak SET skema_bayar = ?1, jadwal_termin = ?2 WHERE proyek_id = 'p1'",
              *jadwal ? "termin" : "", jadwal);
    const termin_rinci::RabJalan jalan{db, "p1"};
    const Bantu<RabRingan> ringan = hitung_rab_ringan(db, "p1");
    ASSERT_TRUE(ringan);
    for (const char* id : {"t-3", "t-4"}) {
      auto b = baca_termin(db, id);
      ASSERT_TRUE(b) << b.error();
      const std::string a = galat(termin_rinci::hitung_termin_dengan(db, *b, jalan));
      EXPECT_EQ(galat(termin_rinci::hitung_termin_dengan(db, *b, ringan)), a) << id << " " << jadwal;
      EXPECT_TRUE(a.starts_with("(berhasil)")) << a;
    }
    auto daftar = termin_daftar(db, {{"proyek_id", "p1"}});
    ASSERT_TRUE(daftar) << galat(daftar);
  }
}

}  // namespace
}  // namespace kestrova::uji
