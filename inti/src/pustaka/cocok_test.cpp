#include "inti/src/pustaka/cocok.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <thread>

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
  auto kata = kata_cari("besi cor semen urug");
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
      // The buildings library's own wording of a demolition.
      {"bongkar 1 m3 beton mutu rendah fc20 secara manual", "beton fc20", false, true},
      {"bongkar 1 m3 beton mutu rendah fc20 secara manual", "bongkar beton", false, false},
      // An entry without what the search asks for.
      {"1 m3 urukan kembali galian tanah tanpa pemadatan secara manual", "pemadatan tanah", true, false},
      {"1 m3 urukan kembali galian tanah tanpa pemadatan secara manual", "urugan tanah kembali", false, false},
      {"1 m3 urukan kembali galian tanah tanpa pemadatan secara manual", "urugan tanpa pemadatan", false, false},
      {"pemasangan kanstin tanpa kupingan", "kanstin dengan kupingan", true, false},
      {"pemasangan kanstin tanpa", "kanstin tanpa", false, false},  // "tanpa" last: nothing left out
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
  // A reinforcement for an excavation asked is another kind of work: 0.4
  // of the total taken, and nothing is left.
  auto a1 = skor_kandidat_ahsp(p.ahsp[0], p.uraian_normal[0], 0, kata, bobot, total, "besi galian tanah", "kg");
  EXPECT_FALSE(a1);
  // "besi", "tulangan" and "bjt" all in A.1: one hit for the word.
  auto a1b =
      skor_kandidat_ahsp(p.ahsp[0], p.uraian_normal[0], 0, kata, bobot, total, "pembesian galian tanah", "kg");
  EXPECT_EQ(a1b.has_value(), bobot[0] / total >= 0.35);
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
      {0.9, true, 0, 5, false, 3},  // says more besides
      {0.9, true, 0, 6, false, 2},
  };
  urutkan_kandidat_ahsp(k);
  std::vector<std::size_t> urut;
  for (const auto& x : k) urut.push_back(x.indeks);
  EXPECT_EQ(urut, (std::vector<std::size_t>{3, 4, 6, 5, 2, 1, 0}));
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
  auto p = pustaka_uji({{"1", "galian tanah lempung", "m3"},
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


// The suggestions a scan of the whole library gives: every search word's
// weight from every text, every text scored, all of them sorted.
std::vector<UsulAhsp> pindai_penuh(std::string_view uraian, std::string_view satuan, const Pustaka& p,
                                   std::size_t n) {
  const auto q = ganti_mutu_k_teks(normalisasi_uraian(uraian), mutu_fc_pustaka(p));
  const auto kata = kata_cari(q);
  const auto bobot = bobot_kata(kata, p.uraian_normal);
  double total = 0;
  for (double b : bobot) total += b;
  if (kata.empty() || !(total > 0)) return {};
  auto k = kumpul_kandidat_ahsp(p, kata, bobot, total, q, satuan);
  urutkan_kandidat_ahsp(k);
  return susun_usul_ahsp(k, p, n);
}

void sama_dengan_pindai(PencocokAhsp& pencocok, const Pustaka& p, std::string_view uraian, std::string_view satuan,
                        std::size_t n) {
  auto a = pencocok.usul(uraian, satuan, n), b = pindai_penuh(uraian, satuan, p, n);
  ASSERT_EQ(a.size(), b.size()) << uraian << " n=" << n;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].kode, b[i].kode) << uraian << " n=" << n << " #" << i;
    EXPECT_EQ(a[i].cocok, b[i].cocok) << uraian << " n=" << n << " #" << i;
    EXPECT_EQ(a[i].uraian, b[i].uraian) << uraian;
    EXPECT_EQ(a[i].satuan, b[i].satuan) << uraian;
    EXPECT_EQ(a[i].satuan_sama, satuan_setara(a[i].satuan, satuan)) << uraian << " " << a[i].satuan << "/" << satuan;
    EXPECT_EQ(a[i].satuan_sama, b[i].satuan_sama) << uraian;
  }
}

// A library of many entries drawn from a few word lists, so that common
// words hit much of it and rare ones a few entries: the shape the word
// index and the matcher's shortcuts must get exactly right. Words inside
// words ("cat" in "pengecatan"), synonyms of two words ("lantai kerja"),
// qualifiers, demolition and concrete grades are among them.
Pustaka pustaka_acak(unsigned benih, std::size_t jumlah) {
  const std::vector<std::string> awal = {"Pemasangan", "Pengecatan", "Galian tanah", "Urugan pasir",
                                         "Pembongkaran", "Beton mutu fc 20 MPa", "Beton mutu fc 25 MPa",
                                         "Pasangan batu kali", "Plesteran", "Lantai kerja", "Pembesian besi"};
  const std::vector<std::string> isi = {"dinding bata merah", "keramik lantai 30x30", "kusen pintu kayu",
                                        "plafon gypsum", "tembok baru", "pondasi", "kolom", "balok",
                                        "setiap tambah kedalaman 1 m", "tebal 1 batu", "dengan alat mekanis",
                                        "pipa PVC 4 inci", "1 pc : 4 ps", "aanstamping batu kosong", "closet duduk"};
  const std::vector<std::string> satuan = {"m3", "m2", "M3", "kg", "bh", "m'", ""};
  std::mt19937 acak(benih);
  Pustaka p;
  p.sektor = "ck";
  for (std::size_t i = 0; i < jumlah; ++i) {
    std::string u = awal[acak() % awal.size()] + " " + isi[acak() % isi.size()];
    if (acak() % 3 == 0) u += " " + isi[acak() % isi.size()];
    p.ahsp.push_back({"X." + std::to_string(i), u, satuan[acak() % satuan.size()], "", {}});
    p.uraian_normal.push_back(normalisasi_uraian(u));
  }
  p.mutu_fc = daftar_mutu_fc(p.uraian_normal);
  return p;
}

// Descriptions as a BoQ writes them: whole entry texts, parts of them,
// synonyms, old K grades, words in no entry, stop words only.
std::vector<std::pair<std::string, std::string>> uraian_acak(const Pustaka& p, unsigned benih, std::size_t jumlah) {
  const std::vector<std::string> tambahan = {"urugan", "pengecatan", "cat", "rabat", "wc", "anstamping",
                                             "Beton K-225", "bongkar", "alat", "tambah", "satu batu",
                                             "genset", "pekerjaan", "m3", "pas", "galian"};
  std::mt19937 acak(benih);
  std::vector<std::pair<std::string, std::string>> hasil;
  for (std::size_t i = 0; i < jumlah; ++i) {
    const auto& e = p.ahsp[acak() % p.ahsp.size()];
    std::string u = e.uraian;
    switch (acak() % 4) {
      case 0: break;
      case 1: u = u.substr(0, u.find(' ', u.size() / 2)); break;
      case 2: u = tambahan[acak() % tambahan.size()] + " " + u; break;
      default: u = tambahan[acak() % tambahan.size()] + " " + tambahan[acak() % tambahan.size()];
    }
    hasil.emplace_back(u, acak() % 2 ? e.satuan : std::string("m2"));
  }
  return hasil;
}

// One matcher answering many descriptions in turn gives what a scan of the
// whole library gives for each: the first one, the four the BoQ check
// shows, and every candidate.
TEST(Pencocok, SamaDenganPindaiPenuhPadaPustakaBesar) {
  const Pustaka p = pustaka_acak(11, 700);
  PencocokAhsp pencocok(p);
  for (std::size_t n : {1, 4, 500})
    for (const auto& [u, s] : uraian_acak(p, 5 + static_cast<unsigned>(n), 150))
      sama_dengan_pindai(pencocok, p, u, s, n);
}

// A matcher keeps its answers by description and unit: the same
// description asked again in another unit, in another spelling of the
// same unit, or for another number of suggestions, gets what a scan of
// the whole library gives for that, never the answer of its first asking.
TEST(Pencocok, UraianBerulangDenganSatuanLain) {
  const Pustaka p = pustaka_acak(23, 400);
  PencocokAhsp pencocok(p);
  const auto uraian = uraian_acak(p, 29, 40);
  for (const char* satuan : {"m3", "m2", "M3", "m\u00b3", "", "kg", "m3"})
    for (std::size_t n : {4, 1, 4})
      for (const auto& [u, s] : uraian) {
        sama_dengan_pindai(pencocok, p, u, satuan, n);
        sama_dengan_pindai(pencocok, p, u, s, n);
      }
}

// The word index is kept per library between matchers; a library edited
// since, or another library made where a freed one was, must be answered
// from its own texts and units.
TEST(Pencocok, PustakaBerubahDiantaraPencocok) {
  std::optional<Pustaka> p;
  p.emplace(pustaka_uji({{"1.1", "Galian tanah biasa", "m3"},
                         {"1.2", "Galian tanah biasa", "m2"},
                         {"1.3", "Urugan pasir", "m3"}}));
  auto kode = [&](std::string_view uraian, std::string_view satuan) {
    PencocokAhsp c(*p);
    std::vector<std::string> k;
    for (const auto& u : c.usul(uraian, satuan, 4)) k.push_back(u.kode);
    return k;
  };
  EXPECT_EQ(kode("Galian tanah", "m2"), (std::vector<std::string>{"1.2", "1.1"}));
  EXPECT_EQ(kode("Urugan pasir", "m3"), (std::vector<std::string>{"1.3"}));
  EXPECT_TRUE(kode("Pasangan bata", "m2").empty());
  // A unit changed: the entry with the row's unit comes first.
  p->ahsp[1].satuan = "m3";
  p->ahsp[0].satuan = "m2";
  EXPECT_EQ(kode("Galian tanah", "m2"), (std::vector<std::string>{"1.1", "1.2"}));
  // A description changed.
  p->ahsp[2].uraian = "Pasangan bata";
  p->uraian_normal[2] = normalisasi_uraian(p->ahsp[2].uraian);
  EXPECT_TRUE(kode("Urugan pasir", "m3").empty());
  EXPECT_EQ(kode("Pasangan bata", "m2"), (std::vector<std::string>{"1.3"}));
  // An entry added.
  p->ahsp.push_back({"1.4", "Urugan pasir", "m3", "", {}});
  p->uraian_normal.push_back(normalisasi_uraian("Urugan pasir"));
  EXPECT_EQ(kode("Urugan pasir", "m3"), (std::vector<std::string>{"1.4"}));
  // Another library in the same place.
  p.emplace(pustaka_uji({{"2.1", "Pasangan bata merah", "m2"}}));
  EXPECT_TRUE(kode("Galian tanah", "m2").empty());
  EXPECT_EQ(kode("Pasangan bata", "m2"), (std::vector<std::string>{"2.1"}));
}

// The server runs operations of different workspaces on several threads at
// once: matchers of the same libraries, made and used side by side, give
// what one matcher alone gives. More libraries than the index keeps are in
// turn, so indexes are made, dropped and replaced while others read them.
TEST(Pencocok, SerentakDariBeberapaBenang) {
  std::vector<Pustaka> pustaka;
  for (unsigned i = 0; i < 10; ++i) pustaka.push_back(pustaka_acak(100 + i, 150));
  std::vector<std::vector<std::pair<std::string, std::string>>> uraian;
  std::vector<std::vector<std::vector<UsulAhsp>>> harapan;
  for (const auto& p : pustaka) {
    uraian.push_back(uraian_acak(p, 3, 40));
    harapan.emplace_back();
    for (const auto& [u, s] : uraian.back()) harapan.back().push_back(pindai_penuh(u, s, p, 4));
  }
  std::vector<int> salah(8, 0);
  std::vector<std::thread> benang;
  for (std::size_t b = 0; b < salah.size(); ++b)
    benang.emplace_back([&, b] {
      for (std::size_t putaran = 0; putaran < 20; ++putaran) {
        const std::size_t k = (b * 3 + putaran) % pustaka.size();
        PencocokAhsp c(pustaka[k]);
        for (std::size_t i = 0; i < uraian[k].size(); ++i) {
          auto u = c.usul(uraian[k][i].first, uraian[k][i].second, 4);
          bool sama = u.size() == harapan[k][i].size();
          for (std::size_t j = 0; sama && j < u.size(); ++j)
            sama = u[j].kode == harapan[k][i][j].kode && u[j].cocok == harapan[k][i][j].cocok;
          salah[b] += !sama;
        }
      }
    });
  for (auto& t : benang) t.join();
  for (std::size_t b = 0; b < salah.size(); ++b) EXPECT_EQ(salah[b], 0) << "benang " << b;
}

}  // namespace
}  // namespace kestrova
