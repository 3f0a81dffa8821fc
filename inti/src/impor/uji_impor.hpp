// The workspace fixture of the import tests: a private temporary folder (so
// that leftover copies can be seen) and the import run as the gate runs it,
// inside a savepoint that a refusal rolls back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "inti/src/impor/impor.hpp"
#include "inti/src/impor/uji_berkas.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova::uji {

class UjiImpor : public RuangKerja {
 protected:
  void SetUp() override {
    RuangKerja::SetUp();
    tmp_ = dir_ / "tmp";
    std::filesystem::create_directories(tmp_);
    if (const char* t = std::getenv("TMPDIR")) tmpdir_lama_ = t;
    ::setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override {
    if (tmpdir_lama_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", tmpdir_lama_.c_str(), 1);
    RuangKerja::TearDown();
  }

  // Read before the operation's turn, as the server reads an upload.
  bool lewat_titipan = false;

  HasilOperasi impor(const std::string& bita) {
    json args = {{"isi", base64_enkode(bita)}, {"nama_file", "uji.kestrova"}};
    std::optional<Titipan> titipan;
    if (lewat_titipan) titipan.emplace(titip_kestrova(args));
    auto tx = Tx::mulai(db);
    if (!tx) return std::unexpected(tx.error());
    auto r = impor_kestrova(db, args);
    if (r) {
      auto s = tx->selesai();
      if (!s) return std::unexpected(s.error());
    }
    titipan.reset();
    // Whatever the outcome, no copy is left behind.
    for (const auto& e : std::filesystem::directory_iterator(tmp_))
      ADD_FAILURE() << "tertinggal: " << e.path().filename();
    return r;
  }

  // The refusal text, and nothing of a project written.
  std::string tolak(const std::string& bita) {
    static constexpr const char* TABEL[] = {"proyek", "bagian", "item", "harga", "ahsp", "ahsp_komp",
                                            "harga_rincian", "harga_rincian_atur", "mutu_rencana"};
    std::vector<int64_t> sebelum;
    for (const char* t : TABEL) sebelum.push_back(jumlah(t));
    auto r = impor(bita);
    EXPECT_FALSE(r) << (r ? r->dump() : "");
    for (std::size_t i = 0; i < std::size(TABEL); ++i) EXPECT_EQ(jumlah(TABEL[i]), sebelum[i]) << TABEL[i];
    return r ? std::string() : r.error();
  }

  int64_t jumlah(const std::string& tabel) {
    auto n = db.nilai<int64_t>("SELECT count(*) FROM " + tabel);
    return n && *n ? **n : -1;
  }

  // The RAB of the new project as the estimate screens compute it.
  double total_rab(const std::string& id) {
    auto r = hitung_rab(db, id);
    EXPECT_TRUE(r) << r.error();
    return r ? (*r)["total"].get<double>() : -1;
  }

  std::filesystem::path jalur(const std::string& nama) { return dir_ / nama; }

  std::filesystem::path tmp_;
  std::string tmpdir_lama_;
};

}  // namespace kestrova::uji
