// The tax operations through the gate: the cash rights they need, the
// project scope of a saved record, the assigned projects reaching the
// summary, and the acting user recorded as the maker.
#include <gtest/gtest.h>

#include "inti/src/akses/uji_gerbang.hpp"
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
    return akun_gerbang(db, login, peran, "p-satu");
  }
  HasilOperasi lewat(const std::string& tok, std::string_view op, const json& args) {
    return lewat_gerbang(db, tok, op, args);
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
