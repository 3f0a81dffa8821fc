/*
 * Tests the company profile against a real database: what is stored, what is refused, and when a
 * new time zone takes effect. Values are checked both through the profile and directly in meta,
 * because the profile shows a missing setting and an empty one alike. The running zone is state
 * outside the database, so the fixture resets it around each test and the tests read it through
 * zona_jam.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inti/src/rab/perusahaan.hpp"
#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {
namespace {

class Perusahaan : public uji::RuangKerja {
 protected:
  // Resets the zone so that a test does not start with one left by another; the empty zone gives
  // hour 7.
  void SetUp() override {
    uji::RuangKerja::SetUp();
    atur_zona("");
  }
  void TearDown() override {
    atur_zona("");
    uji::RuangKerja::TearDown();
  }
  json profil() {
    auto r = baca_perusahaan(db);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // The marker tells a setting that was never saved from one saved as "".
  std::string tersimpan(const std::string& bidang) {
    auto v = db.nilai<std::string>("SELECT v FROM meta WHERE k = ?1", "pt." + bidang);
    EXPECT_TRUE(v) << v.error();
    return v && *v ? **v : std::string("<tidak ada>");
  }
};

TEST_F(Perusahaan, ProfilBaruKosong) {
  auto p = profil();
  ASSERT_EQ(p.size(), 10u);
  for (auto k : {"nama", "alamat", "kota", "telepon", "email", "direktur", "jabatan", "zona", "npwp", "nitku"})
    EXPECT_EQ(p[k], "") << k;
  auto h = perusahaan_baca(db, json::object());
  ASSERT_TRUE(h);
  EXPECT_EQ(*h, p);
}

// The number given for alamat is not text, so it is ignored and no row is written. The npwp passes
// because only its digits are counted, 16 here.
TEST_F(Perusahaan, SimpanYangDiberiSaja) {
  auto r = ubah_perusahaan(db, json{{"nama", "  CV Maju Jaya "}, {"npwp", "01.234.567.8-901.234.5"},
                                    {"nitku", "0123456789012345000000"}, {"alamat", 5}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["nama"], "CV Maju Jaya");
  EXPECT_EQ((*r)["npwp"], "01.234.567.8-901.234.5");  // stored as typed
  EXPECT_EQ((*r)["alamat"], "");
  EXPECT_EQ(tersimpan("alamat"), "<tidak ada>");

  r = ubah_perusahaan(db, json{{"kota", "Kendari"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["kota"], "Kendari");
  EXPECT_EQ((*r)["nama"], "CV Maju Jaya");
  EXPECT_EQ(*r, profil());

  // No digits at all is allowed, which is how a number is cleared.
  r = ubah_perusahaan(db, json{{"npwp", ""}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["npwp"], "");
}

// Each case pairs a valid nama with one bad field: a missing nama row afterwards shows that the
// checks run before the first write.
TEST_F(Perusahaan, PenolakanTidakMenyimpanApaPun) {
  struct Kasus {
    json args;
    std::string galat;
  };
  // With 15 digits the message gains a hint about the leading 0; with 14 it stays as it is here.
  const std::string npwp = "NPWP perusahaan harus 16 digit (format Coretax).";
  const std::string nitku = "NITKU harus 22 digit (NPWP 16 digit + 6 digit kode tempat usaha, pusat = 000000).";
  const std::vector<Kasus> kasus{
      {{{"nama", "PT A"}, {"zona", "wita"}}, "Zona waktu: WIB, WITA, atau WIT."},
      {{{"nama", "PT A"}, {"zona", " WIT"}}, "Zona waktu: WIB, WITA, atau WIT."},
      {{{"nama", "PT A"}, {"npwp", "012345678901234"}},
       npwp + " NPWP kini 16 digit: NPWP lama yang 15 digit ditulis dengan angka 0 di depannya (0 lalu 15 digit NPWP "
              "lama)."},
      {{{"nama", "PT A"}, {"npwp", "01234567890123"}}, npwp},
      {{{"nama", "PT A"}, {"nitku", "0123456789012345"}}, nitku},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.args.dump());
    auto r = ubah_perusahaan(db, k.args);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), k.galat);
    EXPECT_EQ(tersimpan("nama"), "<tidak ada>");
  }
  EXPECT_EQ(zona_jam(), 7);
}

TEST_F(Perusahaan, ZonaBerlakuSetelahTersimpan) {
  // Called on its own, the change commits at once and the zone follows.
  ASSERT_TRUE(ubah_perusahaan(db, json{{"zona", "WITA"}}));
  EXPECT_EQ(zona_jam(), 8);

  // Inside a caller's savepoint that is then rolled back: the running zone
  // never leaves the stored one.
  {
    // Leaving the block without selesai rolls luar back, and the WIT saved inside goes with it.
    auto luar = Tx::mulai(db);
    ASSERT_TRUE(luar);
    ASSERT_TRUE(ubah_perusahaan(db, json{{"zona", "WIT"}}));
    EXPECT_EQ(zona_jam(), 8);
  }
  ASSERT_TRUE(segarkan_zona(db));
  EXPECT_EQ(zona_jam(), 8);
  EXPECT_EQ(tersimpan("zona"), "WITA");

  // The same, released: the zone changes once the caller re-reads it.
  {
    auto luar = Tx::mulai(db);
    ASSERT_TRUE(luar);
    ASSERT_TRUE(ubah_perusahaan(db, json{{"zona", "WIT"}}));
    EXPECT_EQ(zona_jam(), 8);
    // Succeeds without doing anything, because luar is still open.
    ASSERT_TRUE(segarkan_zona(db));  // still open: nothing yet
    EXPECT_EQ(zona_jam(), 8);
    // Releasing the savepoint does not itself change the zone; the call after the block does.
    ASSERT_TRUE(luar->selesai());
  }
  ASSERT_TRUE(segarkan_zona(db));
  EXPECT_EQ(zona_jam(), 9);

  // An empty zone is stored empty and means WIB.
  ASSERT_TRUE(ubah_perusahaan(db, json{{"zona", ""}}));
  EXPECT_EQ(tersimpan("zona"), "");
  EXPECT_EQ(zona_jam(), 7);
}

}  // namespace
}  // namespace kestrova
