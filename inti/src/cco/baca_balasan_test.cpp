// A change order's whole reply (`cco.baca`) and the project's list
// (`cco.daftar`) held byte for byte against a reference file, while the
// order takes the shapes a database may hold: contract items changed up and
// down, new work from a section of the project or a new one, an origin
// inside the project, in another project or gone, a line on another
// project's item, remarks with quotes and non-ASCII, a price so large its
// values are no finite number, no contract row, and an order in force with
// its stored values. One case a line of the reference; the order's reply
// written as text holds the same line.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "inti/src/cco/uji_cco.hpp"

namespace kestrova::uji {
namespace {

constexpr const char* A = "cco-000000000000000000000002";
constexpr const char* B = "cco-000000000000000000000001";

class BalasanCco : public RuangCco {
 protected:
  void SetUp() override {
    RuangCco::SetUp();
    proyek("p2", 10, 11, 0, "kontrak");
    bagian("b9", "p2", 1, "Pekerjaan Lain");
    item("x1", "p2", "b9", 1, nullptr, 5, 700, 700);
    sql("UPDATE item SET uraian = 'Galian \"tanah\" ½ m³' WHERE id = 'i2'");
    // An earlier order in force: its stored values, whatever came after.
    buat(B);
    simpan(B, {{"baris", json::array({{{"item_id", "i2"}, {"vol_baru", 60}}})}});
    berlakukan(B);
    buat(A);
    simpan(A, {{"baris", json::array({{{"item_id", "i1"}, {"vol_baru", 130}, {"keterangan", "sisi \"utara\" é"}},
                                      {{"item_id", "i2"}, {"vol_baru", 20.5}},
                                      {{"baru", true}, {"uraian", "Galian tambahan"}, {"satuan", "m3"},
                                       {"volume", 10}, {"hs", 5000}, {"bagian_id", "b2"}, {"asal_id", "i2"}},
                                      {{"baru", true}, {"uraian", "Pagar ½"}, {"satuan", "m'"}, {"volume", 3},
                                       {"hs", "12.345,67"}, {"bagian_baru", "Tambahan \"baru\""}}})},
                {"alasan", "Hasil \"ukur\" ulang ½"}, {"waktu_tambah", 30}});
    // Written past the checks: an origin gone, an origin and an item of
    // another project.
    sql("INSERT INTO cco_item(id, cco_id, urut, uraian, satuan, hs, vol_baru, asal_id, bagian_baru) VALUES "
        "('ci-x', '" + std::string(A) + "', 9, 'Lain', 'm', 1, 1, 'item-hilang', 'X'),"
        "('ci-y', '" + std::string(A) + "', 10, 'Pinjam', 'ls', 2, 4, 'x1', 'Y');"
        "INSERT INTO cco_item(id, cco_id, urut, item_id, uraian, hs, vol_lama, vol_baru) VALUES "
        "('ci-z', '" + std::string(A) + "', 11, 'x1', 'Item lain', 700, 5, 6);"
        // The saver's line ids are random; the reference needs its own.
        "UPDATE cco_item SET id = substr(cco_id, -1) || '-' || urut WHERE id NOT LIKE 'ci-%';"
        // Nor the clock's times.
        "UPDATE cco SET dibuat = '1700000000000', setuju_waktu = iif(setuju_waktu IS NULL, NULL, '1700000001000'),"
        " berlaku_waktu = iif(berlaku_waktu IS NULL, NULL, '1700000002000')");
  }

  std::string baca(const std::string& id) {
    auto r = cco_baca(db, {{"id", id}});
    return r ? r->dump() : "galat: " + r.error();
  }
  // The reply as served: written as text, never a tree.
  std::string baca_teks(const std::string& id) {
    auto r = cco_baca_teks(db, {{"id", id}});
    return r ? r->isi : "galat: " + r.error();
  }
  std::string daftar() {
    auto r = cco_daftar(db, {{"proyek_id", "p1"}});
    return r ? r->dump() : "galat: " + r.error();
  }
};

TEST_F(BalasanCco, BalasanTetap) {
  std::vector<std::pair<std::string, std::function<void()>>> langkah = {
      {"draf", [] {}},
      {"diajukan", [&] { status(A, "diajukan"); }},
      {"harga tak terhingga", [&] {
         sql("INSERT INTO cco_item(id, cco_id, urut, item_id, uraian, hs, vol_lama, vol_baru) VALUES "
             "('ci-inf', '" + std::string(A) + "', 12, 'i1', '', 1e308, 10, 1e2)");
       }},
      {"tanpa kontrak", [&] { sql("DELETE FROM kontrak"); }},
      {"kolom salah jenis", [&] { sql("UPDATE cco_item SET vol_baru = 'banyak' WHERE id = 'ci-z'"); }},
  };
  std::ifstream f(std::string(KESTROVA_SUMBER) + "/inti/src/cco/uji/cco_balasan.txt");
  ASSERT_TRUE(f) << "berkas acuan tidak terbaca";
  for (const auto& [nama, ubah] : langkah) {
    ubah();
    for (const auto& [apa, isi] : std::vector<std::pair<std::string, std::function<std::string()>>>{
             {"baca A", [&] { return baca(A); }},
             {"baca B", [&] { return baca(B); }},
             {"daftar", [&] { return daftar(); }}}) {
      std::string acuan;
      ASSERT_TRUE(std::getline(f, acuan)) << nama << " " << apa;
      EXPECT_EQ(isi(), acuan) << nama << " " << apa;
      if (apa != "daftar") EXPECT_EQ(baca_teks(apa == "baca A" ? A : B), acuan) << nama << " " << apa << " (teks)";
    }
  }
}

// The editor reads an order's first lines, then the rest: each part is the
// whole reply with only those lines, each contract line with its item's
// price and volume in the estimate now, the project's sections and the
// count of all lines and the revision they were read at beside them; the
// comparison is the whole order's.
TEST_F(BalasanCco, BarisSebagian) {
  sql("INSERT INTO revisi(proyek_id, n, waktu) VALUES ('p1', 7, '1')");
  const json utuh = json::parse(baca_teks(A));
  const json& semua = utuh["baris"];
  const int64_t n = static_cast<int64_t>(semua.size());
  ASSERT_GE(n, 4);
  auto bagian = [&](json rentang) {
    rentang["id"] = A;
    auto r = cco_baca_teks(db, rentang);
    return r ? json::parse(r->isi) : json("galat: " + r.error());
  };
  const json kini = {{"i1", {10000.0, 100.0}}, {"i2", {20000.0, 60.0}}};
  for (auto [dari, sampai] : std::vector<std::pair<int64_t, int64_t>>{{0, 2}, {2, n}, {0, 0}, {1, n + 4}, {n + 1, n + 2}}) {
    json diharap = utuh;
    const int64_t a = std::min(dari, n), b = std::max(a, std::min(sampai, n));
    json baris = json(json::array_t(semua.begin() + a, semua.begin() + b));
    for (auto& x : baris)
      if (x["item_id"].is_string() && kini.contains(x["item_id"].get<std::string>())) {
        x["hs_kini"] = kini[x["item_id"].get<std::string>()][0];
        x["volume_kini"] = kini[x["item_id"].get<std::string>()][1];
      }
    diharap["baris"] = baris;
    diharap["baris_jumlah"] = n;
    diharap["baris_revisi"] = 7;
    diharap["bagian_proyek"] = json::parse(R"([{"id":"b1","nama":"Pekerjaan Persiapan","no":"I"},{"id":"b2","nama":"Pekerjaan Struktur","no":"II"}])");
    EXPECT_EQ(bagian({{"baris_dari", dari}, {"baris_sampai", sampai}}), diharap) << dari << ".." << sampai;
  }
  EXPECT_EQ(bagian({{"baris_sampai", "1"}}), json("galat: Rentang baris harus bilangan bulat mulai 0."));
  EXPECT_FALSE(utuh.contains("baris_revisi"));
  sql("UPDATE revisi SET n = 8 WHERE proyek_id = 'p1'");
  EXPECT_EQ(bagian({{"baris_dari", 2}})["baris_revisi"], 8);
}

}  // namespace
}  // namespace kestrova::uji
