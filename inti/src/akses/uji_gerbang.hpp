// A user with one role, assigned to one project and signed in, and an
// operation run through the gate: for the tests of the modules behind it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"

namespace kestrova::uji {

// The session token of a new user "Nama <login>" with role `peran` on
// project `proyek_id`.
inline std::string akun_gerbang(Db& db, const std::string& login, const std::string& peran,
                                const std::string& proyek_id) {
  std::string id = login + "-id";
  EXPECT_TRUE(db.ubah("INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) "
                      "VALUES (?1, ?2, ?3, 'x', 1, '1', '1')",
                      id, "Nama " + login, login));
  EXPECT_TRUE(db.ubah("INSERT INTO pengguna_peran(pengguna_id, peran) VALUES (?1, ?2)", id, peran));
  EXPECT_TRUE(db.ubah("INSERT INTO akses_proyek(pengguna_id, proyek_id) VALUES (?1, ?2)", id, proyek_id));
  auto t = buat_sesi(db, id);
  EXPECT_TRUE(t) << t.error();
  return t ? *t : std::string();
}

inline HasilOperasi lewat_gerbang(Db& db, const std::string& tok, std::string_view op, const json& args) {
  std::optional<int64_t> rev;
  return jalankan_operasi(db, tok, op, args, rev);
}

// Every name the dispatch answers with its own handler (the register
// actions are not among them), in the register's lookup order.
inline std::vector<std::string_view> nama_dispatch() {
  std::vector<std::string_view> nama;
  for (auto n : nama_operasi_terurut())
    if (baris_operasi(n)->penjawab == Penjawab::mesin) nama.push_back(n);
  return nama;
}

}  // namespace kestrova::uji
