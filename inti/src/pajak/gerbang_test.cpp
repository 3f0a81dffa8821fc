// The tax operations through the gate: the cash rights they need, the
// project scope of a saved record, the assigned projects reaching the
// summary, and the acting user recorded as the maker.
#include <gtest/gtest.h>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/pajak/uji_pajak.hpp"

namespace kestrova::uji {
namespace {

class PajakGerbang : public UjiPajak {
 protected:
  void SetUp() override {
    UjiPajak::SetUp();
    proyek_pajak("p-satu", "Gedung Puskesmas");
    proyek_pajak("p-dua", "Jalan Desa", "swasta", 1);
  }
  std::string akun(const std::string& login, const std::string& peran) {
    std::string id = login + "-id";
    EXPECT_TRUE(db.ubah("INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) "
                        "VALUES (?1, ?2, ?3, 'x', 1, '1', '1')",
                        id, "Nama " + login, login));
    EXPECT_TRUE(db.ubah("INSERT INTO pengguna_peran(pengguna_id, peran) VALUES (?1, ?2)", id, peran));
    EXPECT_TRUE(db.ubah("INSERT INTO akses_proyek(pengguna_id, proyek_id) VALUES (?1, 'p-satu')", id));
    auto t = buat_sesi(db, id);
    EXPECT_TRUE(t) << t.error();
    return t ? *t : std::string();
  }
  HasilOperasi lewat(const std::string& tok, std::string_view op, const json& args) {
    std::optional<int64_t> rev;
    return jalankan_operasi(db, tok, op, args, rev);
  }
};

TEST_F(PajakGerbang, HakKasLingkupProyekDanPembuat) {
  const std::string keu = akun("keu", "keuangan");
  const std::string pm = akun("pm", "pm");
  const json faktur = {{"proyek_id", "p-satu"}, {"tanggal", "2025-03-03"}, {"harga", 1000}, {"_oleh", "Palsu"}};

  auto r = lewat(keu, "pajak.faktur_simpan", faktur);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["pembuat"], "Nama keu");
  // The list right alone reads the summary but saves nothing.
  EXPECT_FALSE(lewat(pm, "pajak.faktur_simpan", faktur));
  EXPECT_FALSE(lewat(pm, "pajak.bupot_batal", {{"id", "x"}}));
  ASSERT_TRUE(lewat(pm, "pajak.ringkas", json::object()));

  // Another project's records stay out of reach and out of the summary.
  json lain = faktur;
  lain["proyek_id"] = "p-dua";
  EXPECT_FALSE(lewat(keu, "pajak.faktur_simpan", lain));
  jalan(pajak_faktur_simpan, lain);
  const std::string id_lain = jalan(pajak_ringkas, {{"proyek_id", "p-dua"}})["faktur"][0]["id"];
  EXPECT_FALSE(lewat(keu, "pajak.faktur_batal", {{"id", id_lain}}));
  EXPECT_EQ(jumlah("SELECT count(*) FROM faktur"), 2);
  auto ringkas = lewat(keu, "pajak.ringkas", {{"_proyek_boleh", {"p-dua"}}});
  ASSERT_TRUE(ringkas) << ringkas.error();
  ASSERT_EQ((*ringkas)["faktur"].size(), 1u);
  EXPECT_EQ((*ringkas)["faktur"][0]["proyek_id"], "p-satu");

  // A refused save leaves nothing behind.
  EXPECT_FALSE(lewat(keu, "pajak.bupot_simpan", {{"proyek_id", "p-satu"}, {"tanggal", "2025-03-03"}}));
  EXPECT_EQ(jumlah("SELECT count(*) FROM bupot"), 0);
}

}  // namespace
}  // namespace kestrova::uji
