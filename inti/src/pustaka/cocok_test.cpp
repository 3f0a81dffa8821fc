#include "inti/src/pustaka/cocok.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "inti/src/lib/teks.hpp"

namespace kestrova {
namespace {

// A small library of the given (code, description, unit) rows.
Pustaka pustaka_uji(std::initializer_list<std::array<const char*, 3>> entri) {
  Pustaka p;
  p.sektor = "ck";
  for (const auto& e : entri) {
    p.ahsp.push_back({e[0], e[1], e[2], "Divisi uji", {}});
    p.uraian_normal.push_back(normalisasi_uraian(e[1]));
  }
  return p;
}

std::vector<std::string> kata_saja(const std::vector<KataCari>& k) {
  std::vector<std::string> v;
  for (const auto& x : k) v.push_back(x.kata);
  return v;
}

TEST(KataCari, KataHentiDanSinonim) {
  struct {
    const char* teks;
    std::vector<std::string> kata;
  } kasus[] = {
      {"pekerjaan 1 m3", {}},
      {"", {}},
      {"pek galian tanah untuk pondasi tebal t 1", {"galian", "tanah", "pondasi"}},
      {"beton beton", {"beton", "beton"}},
      {"m2 kg bh buah unit ls titik dan dengan yang di ke dari", {}},
  };
  for (const auto& k : kasus) EXPECT_EQ(kata_saja(kata_cari(k.teks)), k.kata) << k.teks;

  struct {
    const char* kata;
    std::vector<std::string> kelompok;
  } sinonim[] = {
      {"urugan", {"urug", "uruk", "timbun"}},   {"wc", {"closet", "kloset"}},
      {"pembesian", {"penulangan", "tulangan", "besi"}}, {"plafond", {"plafon"}},
      {"rabat", {"rabat", "lantai kerja"}},     {"pengecatan", {"cat"}},
      {"bataringan", {"ringan"}},               {"semen", {"semen"}},
  };
  for (const auto& s : sinonim) {
    auto k = kata_penting(s.kata);
    ASSERT_TRUE(k) << s.kata;
    EXPECT_EQ(k->kata, s.kata);
    EXPECT_EQ(k->kelompok, s.kelompok) << s.kata;
  }
  EXPECT_FALSE(kata_penting("pekerjaan"));
  EXPECT_FALSE(kata_penting("t"));
  EXPECT_TRUE(kata_penting("Pekerjaan"));  // the text is normalised before; no case folding here
}

TEST(MutuBeton, BacaDanDaftarMutu) {
  EXPECT_EQ(baca_mutu_fc("fc25"), 25);
  EXPECT_EQ(baca_mutu_fc("fc14,5"), 14.5);
  EXPECT_EQ(baca_mutu_fc("fc7.5"), 7.5);
  EXPECT_FALSE(baca_mutu_fc("fc"));
  EXPECT_FALSE(baca_mutu_fc("fcx"));
  EXPECT_FALSE(baca_mutu_fc("fc25mpa"));
  EXPECT_FALSE(baca_mutu_fc("k225"));
  std::vector<std::string> teks{"beton fc25 dan fc14,5", "lantai kerja fc7,5", "beton fc25", "pasangan bata"};
  EXPECT_EQ(daftar_mutu_fc(teks), (std::vector<double>{7.5, 14.5, 25}));
  EXPECT_TRUE(daftar_mutu_fc(std::vector<std::string>{"pasangan bata"}).empty());
}

TEST(MutuBeton, KKeFc) {
  const std::vector<double> ck{7.5, 14.5, 15, 17, 20, 25};
  struct {
    const char* kata;
    std::vector<double> mutu;
    const char* hasil;
  } kasus[] = {
      {"k175", ck, "fc14,5"},  // 14.525
      {"k225", ck, "fc20"},    // 18.675: nearer 20 than 17
      {"k300", ck, "fc25"},
      {"k100", ck, "fc7,5"},   // the lower end counts
      {"k600", ck, "fc25"},    // the upper end counts
      {"k700", ck, "k700"},
      {"k99", ck, "k99"},
      {"k225", {}, "k225"},    // a library without grades
      {"kayu", ck, "kayu"},
      {"k", ck, "k"},
      {"k500", {41, 42}, "fc41"},  // 41.5: equally near, the lower stays
      {"k500", {40, 42}, "fc42"},
  };
  for (const auto& k : kasus) EXPECT_EQ(mutu_k_ke_fc(k.kata, k.mutu), k.hasil) << k.kata;
  EXPECT_EQ(ganti_mutu_k_teks("beton  k225 kolom", ck), "beton fc20 kolom");
}

TEST(BobotKata, DfDariSubstringDanRumus) {
  std::vector<std::string> teks{"pembesian besi polos", "beton fc20", "pasangan bata merah", "urugan tanah"};
  auto kata = kata_cari("besi beton semen urug");
  auto b = bobot_kata(kata, teks);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_DOUBLE_EQ(b[0], std::log(5.0 / 2.0) + 0.1);  // "besi" in one text, counted once
  EXPECT_DOUBLE_EQ(b[1], std::log(5.0 / 2.0) + 0.1);
  EXPECT_EQ(b[2], 0);                                  // in no text
  EXPECT_DOUBLE_EQ(b[3], std::log(5.0 / 2.0) + 0.1);  // "urug" inside "urugan"
}

TEST(Keterangan, BedaDanBongkar) {
  struct {
    const char* entri;
    const char* cari;
    bool beda;
    bool bongkar;
  } kasus[] = {
      {"galian tanah setiap tambah kedalaman 1 m", "galian tanah", true, false},
      {"galian tanah setiap tambah kedalaman 1 m", "galian tanah tambah", false, false},
      {"pasangan dinding bata tebal 1 batu", "pasangan bata", true, false},
      {"pasangan dinding bata tebal 1 batu", "pasangan bata satu batu", false, false},
      {"galian tanah mekanis", "galian tanah", true, false},
      {"galian tanah mekanis", "galian tanah dengan alat", false, false},
      {"pembongkaran pasangan bata", "pasangan bata", false, true},
      {"pembongkaran pasangan bata", "bongkar pasangan bata", false, false},
      {"pembongkaran pasangan bata", "pembongkaran pasangan bata", false, false},
      {"mengangkut puing", "angkut puing", false, true},
      {"mengangkut puing", "mengangkat puing", false, false},  // "mengan" asked
      {"pasangan pembongkaran", "pasangan", false, false},    // only the first word counts
      {"", "", false, false},
  };
  for (const auto& k : kasus) {
    EXPECT_EQ(beda_keterangan(k.entri, k.cari), k.beda) << k.entri << " / " << k.cari;
    EXPECT_EQ(bongkar_tak_diminta(k.entri, k.cari), k.bongkar) << k.entri << " / " << k.cari;
  }
}

TEST(Satuan, Setara) {
  EXPECT_FALSE(satuan_setara("", ""));
  EXPECT_TRUE(satuan_setara("M3", "m³"));
  EXPECT_FALSE(satuan_setara("m2", "m3"));
}

TEST(SkorKandidat, SatuKataSekaliDanKurangSekali) {
  auto p = pustaka_uji({{"A.1", "Pembesian besi tulangan", "kg"},
                        {"A.2", "Galian tanah setiap tambah kedalaman mekanis", "m3"},
                        {"A.3", "Galian tanah biasa", "m3"},
                        {"A.4", "Pasangan bata merah", "m2"}});
  auto kata = kata_cari("besi galian tanah");
  auto bobot = bobot_kata(kata, p.uraian_normal);
  double total = bobot[0] + bobot[1] + bobot[2];
  // "besi", "tulangan" and "bjt" all in A.1: one hit for the word.
  auto a1 = skor_kandidat_ahsp(p.ahsp[0], p.uraian_normal[0], 0, kata, bobot, total, "besi galian tanah", "kg");
  // below 0.35 of the weight: no candidate
  EXPECT_EQ(a1.has_value(), bobot[0] / total >= 0.35);
  auto a2 = skor_kandidat_ahsp(p.ahsp[1], p.uraian_normal[1], 1, kata, bobot, total, "besi galian tanah", "m3");
  auto a3 = skor_kandidat_ahsp(p.ahsp[2], p.uraian_normal[2], 2, kata, bobot, total, "besi galian tanah", "M3");
  ASSERT_TRUE(a2);
  ASSERT_TRUE(a3);
  // "setiap tambah" and "mekanis" both unasked: 0.12 of the total taken once.
  EXPECT_NEAR(a2->skor, (bobot[1] + bobot[2] - 0.12 * total) / total, 1e-12);
  EXPECT_NEAR(a3->skor, (bobot[1] + bobot[2]) / total, 1e-12);
  EXPECT_TRUE(a3->satuan_cocok);
  EXPECT_EQ(a3->peringkat, 1);  // "besi" missing
  EXPECT_EQ(a3->indeks, 2u);
  EXPECT_FALSE(skor_kandidat_ahsp(p.ahsp[3], p.uraian_normal[3], 3, kata, bobot, total, "", "m2"));
}

TEST(SkorKandidat, KataUtamaSinonimMenambahPeringkat) {
  auto p = pustaka_uji({{"B.1", "Besi beton", "kg"}, {"B.2", "Penulangan beton", "kg"}});
  auto kata = kata_cari("pembesian");
  auto bobot = bobot_kata(kata, p.uraian_normal);
  auto b1 = skor_kandidat_ahsp(p.ahsp[0], p.uraian_normal[0], 0, kata, bobot, bobot[0], "pembesian", "kg");
  auto b2 = skor_kandidat_ahsp(p.ahsp[1], p.uraian_normal[1], 1, kata, bobot, bobot[0], "pembesian", "kg");
  ASSERT_TRUE(b1);
  ASSERT_TRUE(b2);
  EXPECT_EQ(b1->skor, 1);
  EXPECT_EQ(b1->peringkat, 1);  // only the synonym "besi"
  EXPECT_EQ(b2->peringkat, 0);
}

TEST(SkorKandidat, BongkarTakDimintaMenambahSeratus) {
  auto p = pustaka_uji({{"C.1", "Pembongkaran pasangan bata", "m3"}});
  for (auto [q, peringkat] : {std::pair{"pasangan bata", 100}, {"bongkar pasangan bata", 0},
                              {"pembongkaran pasangan bata", 0}}) {
    auto kata = kata_cari(q);
    auto bobot = bobot_kata(kata, p.uraian_normal);
    double total = 0;
    for (double b : bobot) total += b;
    auto k = skor_kandidat_ahsp(p.ahsp[0], p.uraian_normal[0], 0, kata, bobot, total, q, "m3");
    ASSERT_TRUE(k) << q;
    EXPECT_EQ(k->peringkat, peringkat) << q;  // "bongkar" is inside "pembongkaran"
  }
}

TEST(UrutanKandidat, KunciBerurutan) {
  std::vector<KandidatAhsp> k{
      {0.5, true, 0, 0},   // lower score
      {0.9, false, 1, 1},  // more missing words
      {0.9, false, 0, 2},  // unit does not match
      {0.9, true, 0, 3},
      {0.9, true, 0, 4},   // later in the library
  };
  urutkan_kandidat_ahsp(k);
  std::vector<std::size_t> urut;
  for (const auto& x : k) urut.push_back(x.indeks);
  EXPECT_EQ(urut, (std::vector<std::size_t>{3, 4, 2, 1, 0}));
}

TEST(Usul, JumlahDanBentuk) {
  auto p = pustaka_uji({{"1.1", "Pasangan bata merah", "m2"},
                        {"1.2", "Pasangan batu kali", "m3"},
                        {"1.3", "Plesteran dinding", "m2"},
                        {"1.4", "Beton fc20 kolom", "m3"}});
  EXPECT_TRUE(usul_ahsp("Pekerjaan 1 m3", "m3", p, 4).empty());
  EXPECT_TRUE(usul_ahsp("Semen", "zak", p, 4).empty());  // no word occurs: total 0
  auto u = usul_ahsp("Pasangan batu belah", "M3", p, 4);
  ASSERT_EQ(u.size(), 2u);  // both "pasangan" entries pass, nothing else
  EXPECT_EQ(u[0].kode, "1.2");  // "pasangan" and "batu" hit; "belah" nowhere
  EXPECT_EQ(u[1].kode, "1.1");
  EXPECT_LE(u[0].cocok, 100u);
  EXPECT_GE(u[1].cocok, 35u);
  EXPECT_EQ(usul_json(u[0]).dump().substr(0, 8), "{\"kode\":");
  auto k = usul_ahsp("Beton K-225 untuk kolom", "m3", p, 1);
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(k[0].kode, "1.4");
  EXPECT_EQ(k[0].cocok, 100u);  // k225 becomes fc20 with the library's only grade
}

TEST(KenaKata, TeksDanAwalanKode) {
  struct {
    const char* q;
    const char* kode;
    const char* teks;
    std::size_t kena;
    bool semua;
  } kasus[] = {
      {"3.2", "3.2.1", "apa saja", 1, true},
      {"3.2", "3.2.(1)", "apa saja", 1, true},
      {"3.2", "3.20.1", "apa saja", 1, true},  // plain prefix
      {"a.1.01", "A.1.01.a.1", "apa saja", 1, true},
      {"2", "2.2.1", "apa saja", 1, true},
      {"2", "12.1", "apa saja", 0, false},
      {"bata", "9.9", "pasangan bata merah", 1, true},
      {"galian bata semen", "9.9", "pasangan bata merah", 1, false},
      {"galian bata", "9.9", "galian pasangan bata", 2, true},
      {"abc", "abc.1", "x", 0, false},  // no "." and not digits: no code match
  };
  for (const auto& k : kasus) {
    auto h = hitung_kena(kata_cari(k.q), k.kode, k.teks);
    EXPECT_EQ(h.kena, k.kena) << k.q << " " << k.kode;
    EXPECT_EQ(h.semua, k.semua) << k.q << " " << k.kode;
  }
  EXPECT_FALSE(hitung_kena({}, "1.1", "x").semua);
}

TEST(KenaKata, KandidatMiripKurangSatuKata) {
  auto p = pustaka_uji({{"1", "galian tanah keras", "m3"},
                        {"2", "galian tanah", "m3"},
                        {"3", "galian", "m3"},
                        {"4", "galian tanah setiap tambah", "m3"}});
  auto kata = kata_cari("galian tanah lumpur");
  auto k = kandidat_cari_ahsp(p, kata, "galian tanah lumpur");
  ASSERT_EQ(k.size(), 3u);
  EXPECT_EQ(k[0].indeks, 0u);
  EXPECT_EQ(k[0].kena, 2u);
  EXPECT_EQ(k[0].peringkat, 1);
  EXPECT_EQ(k[1].indeks, 1u);
  EXPECT_EQ(k[2].indeks, 3u);
  EXPECT_EQ(k[2].peringkat, 51);  // qualifier mismatch costs 50
}

}  // namespace
}  // namespace kestrova
