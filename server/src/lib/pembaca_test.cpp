// Reads beside the writer show one moment: every statement of a call on a
// reader sees the same commit, whatever the writer commits meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/lib/skema.hpp"
#include "server/src/lib/api.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// A workspace file with the server's writer and a pool of four readers,
// and the owner's session.
struct RuangBaca {
  fs::path dir = fs::temp_directory_path() /
                 ("pembaca-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::shared_ptr<KeadaanServer> k = std::make_shared<KeadaanServer>();
  std::string sesi;

  RuangBaca() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string jalur = (dir / "ruang-kerja.db").string();
    auto d = Db::buka(jalur);
    EXPECT_TRUE(d) << d.error();
    k->db = std::move(*d);
    EXPECT_TRUE(buka_database(k->db));
    k->pembaca.atur(jalur, 4);
    auto siap =
        operasi_sesi(k->db, baris_uji("sesi.siapkan"), json{{"nama", "Pemilik"}, {"login", "pemilik"}, {"sandi", "rahasia1"}});
    EXPECT_TRUE(siap && *siap);
    sesi = (**siap)["sesi"];
  }
  ~RuangBaca() {
    k->pembaca.atur("", 0);
    k->db = Db();
    fs::remove_all(dir);
  }
  // A change committed on the writer, in its turn, as an operation's is.
  void tulis(const std::string& sql) {
    Bantu<void> r;
    k->giliran_db.jalankan([&] { r = k->db.jalankan("BEGIN; " + sql + " COMMIT;"); });
    ASSERT_TRUE(r) << r.error() << "\n" << sql;
  }
  Jawaban panggil(std::string_view operasi, const json& args) {
    const Kepala h = {{"x-sesi", sesi}, {"content-type", "application/json"}};
    std::string badan = args.dump();
    return jawab_api(KeadaanRouter{k, false}, "10.0.0.7", operasi, h, badan);
  }
};

// A commit between two statements of one read is not seen by the second;
// the next read sees it.
TEST(SatuSaat, PerubahanDiTengahBacaanTidakTerlihat) {
  RuangBaca r;
  r.tulis("INSERT INTO meta(k, v) VALUES ('uji.angka', '1');");
  auto baca = [](Db& db) { return db.nilai<std::string>("SELECT v FROM meta WHERE k = 'uji.angka'").value(); };
  std::optional<std::string> pertama, kedua, sesudah;
  ASSERT_TRUE(r.k->pembaca.jalankan([&](Db& db) {
    pertama = baca(db);
    r.tulis("UPDATE meta SET v = '2' WHERE k = 'uji.angka';");
    kedua = baca(db);
  }));
  EXPECT_EQ(pertama, "1");
  EXPECT_EQ(kedua, "1");
  ASSERT_TRUE(r.k->pembaca.jalankan([&](Db& db) { sesudah = baca(db); }));
  EXPECT_EQ(sesudah, "2");
}

// The reports and lists read beside writers that change an analysis and
// its price together, and an item's volume: each reply agrees with itself.
// The price list's price of a component is its price in the analysis, the
// analysis's unit price that of the items on it, an item's amount in the
// estimate its amount in the schedule, and the sections add up to the
// subtotal.
TEST(SatuSaat, BalasanBacaanTidakMencampurDuaSaat) {
  RuangBaca r;
  std::optional<int64_t> rev;
  auto p = jalankan_operasi(r.k->db, r.sesi, "proyek.buat", json{{"nama", "Gedung"}}, rev);
  ASSERT_TRUE(p) << p.error();
  const std::string id = (*p)["id"];
  r.tulis("DELETE FROM item WHERE proyek_id = '" + id + "'; DELETE FROM bagian WHERE proyek_id = '" + id + "';"
          "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b1', '" + id + "', 1, 'Tanah', '1', '1');"
          "INSERT OR REPLACE INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('" + id +
          "', 'L.01', 'Pekerja', 'oh', 'A', 1688, '1');"
          "INSERT OR REPLACE INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES ('" + id + "', 'A.1', 'Galian', 'm3', 'pupr');"
          "DELETE FROM ahsp_komp WHERE proyek_id = '" + id + "' AND ahsp_kode = 'A.1';"
          "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES ('" + id + "', 'A.1', 1, 'L.01', 2);"
          "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, mulai, durasi, dibuat,"
          " diubah) VALUES ('i1', '" + id + "', 'b1', 1, 'A.1', 'Galian 1', 'm3', 10, 1, 2, '1', '1'),"
          " ('i2', '" + id + "', 'b1', 2, 'A.1', 'Galian 2', 'm3', 5, 2, 2, '1', '1');");

  std::atomic<bool> selesai{false};
  auto penulis = [&](auto ubah) {
    return std::thread([&, ubah] {
      for (int i = 0; !selesai; ++i) ubah(i);
    });
  };
  std::vector<std::thread> tulis;
  tulis.push_back(penulis([&](int i) {
    r.tulis("UPDATE harga SET harga = " + std::string(i % 2 ? "1690" : "1688") + " WHERE proyek_id = '" + id +
            "' AND kode = 'L.01'; UPDATE ahsp_komp SET koef = " + (i % 2 ? "3" : "2") + " WHERE proyek_id = '" +
            id + "' AND ahsp_kode = 'A.1';");
  }));
  tulis.push_back(penulis([&](int i) {
    r.tulis("UPDATE item SET volume = " + std::to_string(10 + i % 7) + " WHERE id = 'i1';"
            "UPDATE item SET volume = " + std::to_string(5 + i % 3) + " WHERE id = 'i2';");
  }));

  auto cek_laporan = [&](const json& h, std::vector<std::string>& salah) {
    double harga_daftar = -1;
    for (const auto& e : h["harga"])
      if (e["kode"] == "L.01") harga_daftar = e["harga"].get<double>();
    ASSERT_EQ(h["analisa"].size(), 1u) << h.dump();
    const json& a = h["analisa"][0];
    if (a["komponen"][0]["harga"].get<double>() != harga_daftar)
      salah.push_back("harga " + a["komponen"][0]["harga"].dump() + " / " + std::to_string(harga_daftar));
    std::map<std::string, double> jadwal;
    for (const auto& it : h["jadwal"]["item"]) jadwal[it["id"].get<std::string>()] = it["jumlah"].get<double>();
    double sub = 0;
    for (const auto& b : h["rab"]["bagian"])
      for (const auto& it : b["item"]) {
        sub += it["jumlah"].get<double>();
        if (it["hs"] != a["hs"]) salah.push_back("hs " + it["hs"].dump() + " / " + a["hs"].dump());
        if (const double j = jadwal[it["id"].get<std::string>()]; j != it["jumlah"].get<double>())
          salah.push_back("jadwal " + it["jumlah"].dump() + " / " + std::to_string(j));
      }
    if (sub != h["rab"]["sub"].get<double>()) salah.push_back("sub " + h["rab"]["sub"].dump());
  };
  // The project's own view and the project list, beside the report.
  auto cek_buka = [&](const json& h, std::vector<std::string>& salah) {
    double sub = 0;
    for (const auto& b : h["rab"]["bagian"])
      for (const auto& it : b["item"]) sub += it["jumlah"].get<double>();
    if (sub != h["rab"]["sub"].get<double>()) salah.push_back("buka sub " + h["rab"]["sub"].dump());
  };

  std::vector<std::thread> baca;
  std::vector<std::vector<std::string>> salah(3);
  std::atomic<int> gagal{0};
  for (int t = 0; t < 3; ++t)
    baca.emplace_back([&, t] {
      for (int n = 0; n < 120; ++n) {
        const bool laporan = t < 2 || n % 2;
        Jawaban j = laporan ? r.panggil("laporan", json{{"proyek_id", id}}) : r.panggil("proyek.buka", json{{"id", id}});
        if (j.status != 200) {
          ++gagal;
          continue;
        }
        json h = json::parse(j.isi)["hasil"];
        if (laporan) cek_laporan(h, salah[t]);
        else cek_buka(h, salah[t]);
      }
    });
  for (auto& t : baca) t.join();
  selesai = true;
  for (auto& t : tulis) t.join();
  EXPECT_EQ(gagal, 0);
  for (const auto& s : salah) EXPECT_TRUE(s.empty()) << s.size() << " mismatches, first: " << s.front();
}

}  // namespace
}  // namespace kestrova
