// A fresh workspace for the account tests: real schema in memory, a fixed
// clock, and small helpers to make the owner and further users.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "inti/src/akses/sesi.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"

namespace kestrova::uji {

inline constexpr int64_t JAM_AWAL = 1'800'000'000'000;

struct RuangAkun : ::testing::Test {
  Db db;
  std::string pemilik_id;
  std::string token_pemilik;
  std::string kode_pemulihan;

  void SetUp() override {
    atur_jam_uji(JAM_AWAL);
    auto b = Db::buka(":memory:");
    ASSERT_TRUE(b) << b.error();
    db = std::move(*b);
    auto r = buka_database(db);
    ASSERT_TRUE(r) << r.error();
  }
  void TearDown() override { atur_jam_uji(std::nullopt); }

  // The owner "pemilik" / "rahasia1".
  void siapkan_pemilik() {
    auto r = operasi_sesi(db, baris_uji("sesi.siapkan"),
                          json{{"nama", "Ibu Pemilik"}, {"login", "pemilik"}, {"sandi", "rahasia1"}});
    ASSERT_TRUE(r && *r) << (r ? r->error() : "tidak dijawab");
    pemilik_id = (**r)["pengguna"]["id"];
    token_pemilik = (**r)["sesi"];
    kode_pemulihan = (**r)["kode_pemulihan"];
  }

  // A further user saved by the owner; its id.
  std::string buat_pengguna(const std::string& login, json peran, const std::string& sandi = "sandi123",
                            json tambahan = json::object()) {
    json a = {{"nama", "Pengguna " + login}, {"login", login}, {"sandi", sandi}, {"peran", peran}};
    a.update(tambahan);
    auto r = pengguna_simpan(db, a, pemilik_id);
    EXPECT_TRUE(r) << r.error();
    return r ? (*r)["id"].get<std::string>() : std::string();
  }

  HasilOperasi masuk(const std::string& login, const std::string& sandi) {
    auto r = operasi_sesi(db, baris_uji("sesi.masuk"), json{{"login", login}, {"sandi", sandi}});
    return r ? *r : galat_pesan("tidak dijawab");
  }

  int64_t hitung(const std::string& sql, const std::string& p = "") {
    auto n = p.empty() ? db.nilai<int64_t>(sql) : db.nilai<int64_t>(sql, p);
    EXPECT_TRUE(n) << n.error();
    return n && *n ? **n : -1;
  }
};

}  // namespace kestrova::uji
