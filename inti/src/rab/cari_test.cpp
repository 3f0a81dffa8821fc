#include "inti/src/rab/cari.hpp"

#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include "inti/src/analisa/analisa.hpp"
#include "inti/src/rab/otomatis.hpp"
#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova {
namespace {

class CariAhsp : public uji::RuangKerja {
 protected:
  void analisa_pt(const std::string& kode, const std::string& uraian) {
    auto r = db.ubah(
        "INSERT INTO analisa_pt(kode, uraian, satuan, dibuat, diubah) VALUES (?1, ?2, 'm2', '1', '1')", kode,
        uraian);
    ASSERT_TRUE(r) << r.error();
  }
  json cari(const json& args) {
    auto r = ahsp_cari(db, args);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  static std::vector<std::string> kode(const json& hasil) {
    std::vector<std::string> v;
    for (const auto& h : hasil["hasil"]) v.push_back(h["kode"].get<std::string>());
    return v;
  }
  const Pustaka& ck() { return **pustaka_sektor("ck"); }
};

TEST_F(CariAhsp, TanpaArgumenPerusahaanLaluPustaka) {
  analisa_pt("AP.002", "Pasangan roster");
  analisa_pt("AP.001", "Plester aci");
  auto r = cari(json::object());
  ASSERT_EQ(r["hasil"].size(), 60u);
  EXPECT_EQ(r["jumlah"], 2 + ck().ahsp.size());
  EXPECT_EQ(r["versi"], "CK-2025");
  EXPECT_EQ(r["label"], "AHSP Cipta Karya 2025, Permen PUPR 8/2023");
  EXPECT_TRUE(r["catatan"].is_null());
  EXPECT_EQ(r["hasil"][0]["kode"], "AP.001");
  EXPECT_EQ(r["hasil"][0]["sumber"], "perusahaan");
  EXPECT_EQ(r["hasil"][0]["divisi"], "Pustaka perusahaan");
  EXPECT_EQ(r["hasil"][1]["kode"], "AP.002");
  EXPECT_EQ(r["hasil"][2]["sumber"], "pupr");
  for (const auto& h : r["hasil"]) EXPECT_TRUE(h["hs"].is_null());

  // Entries with a qualifier or unasked demolition come last.
  auto semua = cari({{"batas", 5000}, {"sumber", "pupr"}});
  ASSERT_EQ(semua["hasil"].size(), ck().ahsp.size());
  // Every plain entry before every demolition, each group in library order.
  std::size_t pertama_bongkar = semua["hasil"].size(), polos_terakhir = 0;
  for (std::size_t i = 0; i < semua["hasil"].size(); ++i) {
    const std::string u = normalisasi_uraian(semua["hasil"][i]["uraian"].get<std::string>());
    const std::string awal = u.substr(0, u.find(' '));
    bool bongkar = false;
    for (auto a : {"pembongkaran", "pengikisan", "pencucian", "mengangkut", "menaikkan", "membongkar", "bongkar"})
      bongkar = bongkar || awal == a;
    const bool polos = !bongkar && u.find("setiap tambah") == std::string::npos &&
                       u.find("mekanis") == std::string::npos && u.find("tebal 1 batu") == std::string::npos;
    if (bongkar) pertama_bongkar = std::min(pertama_bongkar, i);
    if (polos) polos_terakhir = i;
  }
  EXPECT_LT(polos_terakhir, pertama_bongkar);
}

TEST_F(CariAhsp, UrutanPeringkat) {
  // The demolition entry stands earlier in the library, yet ranks after.
  auto r = cari({{"q", "Pasangan bata"}, {"sumber", "pupr"}});
  EXPECT_EQ(kode(r), (std::vector<std::string>{"3.7.14", "3.18.5.2", "6.3.1", "6.3.2", "6.3.3", "1.6.7", "1.6.8"}));
  r = cari({{"q", "bongkar pasangan bata"}, {"sumber", "pupr"}});
  EXPECT_EQ(kode(r), (std::vector<std::string>{"1.6.7", "1.6.8"}));
  // The manual excavations of plain ground first; "setiap tambah",
  // semi-mechanical ones and rocky or hard ground after them, though the
  // library lists them in between.
  r = cari({{"q", "galian tanah"}, {"sumber", "pupr"}});
  EXPECT_EQ(kode(r), (std::vector<std::string>{
                         "1.2.1.1.1", "1.2.1.1.2", "1.2.1.1.3", "1.2.1.1.4", "1.2.1.1.5", "1.2.1.1.6", "1.2.1.1.7",
                         "1.3.1.1",   "1.2.1.1.8", "1.2.1.2.1", "1.2.1.2.2", "1.2.1.2.3", "1.2.1.2.4", "1.2.3.1.1",
                         "1.2.3.1.2", "1.2.3.1.3", "1.2.3.1.4", "1.2.3.2.1", "1.2.3.2.2", "1.2.3.2.3", "1.2.3.2.4",
                         "1.2.4.1.1", "1.2.4.1.2", "1.2.4.1.3", "1.2.4.1.4", "1.2.4.1.5", "1.2.4.1.6", "1.2.4.2.1",
                         "1.2.4.2.2", "1.2.4.2.3", "1.2.4.2.4"}));
  EXPECT_TRUE(r["catatan"].is_null());
}

// A half is found however it is typed, and the reinforcement by each of
// the names a BoQ gives it.
TEST_F(CariAhsp, SetengahDanNamaPenulangan) {
  proyek("p1", 10, 11, 0);
  ASSERT_TRUE(db.ubah("INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES "
                      "('p1', 'AS.1', 'Kran air ½ inch', 'bh', 'proyek'), ('p1', 'AS.2', 'Kran air ¾ inch', 'bh', 'proyek')")
                  .has_value());
  for (const char* q : {"kran air 1/2", "kran air ½", "kran air 0,5"}) {
    for (bool pakai_indeks : {true, false}) {
      auto r = cari_ahsp(db, {{"proyek_id", "p1"}, {"q", q}, {"sumber", "sendiri"}}, pakai_indeks);
      ASSERT_TRUE(r) << q;
      EXPECT_EQ(kode(*r), (std::vector<std::string>{"AS.1"})) << q;
    }
    // The library's tap says no "air": the nearest, the half first.
    auto r = cari({{"q", q}, {"sumber", "pupr"}});
    ASSERT_FALSE(kode(r).empty()) << q;
    EXPECT_EQ(kode(r).front(), "3.18.6.2.1") << q;
  }
  for (const char* q : {"besi beton", "pembesian", "penulangan", "tulangan"}) {
    auto k = kode(cari({{"q", q}, {"sumber", "pupr"}, {"batas", 200}}));
    for (const char* harap : {"2.2.1.1.1", "2.2.1.1.3a", "2.2.1.1.5"})
      EXPECT_NE(std::find(k.begin(), k.end(), harap), k.end()) << q << " " << harap;
  }
  // "besi beton" is one name: compaction of concrete with its steel is no
  // longer all it finds.
  auto k = kode(cari({{"q", "besi beton"}, {"sumber", "pupr"}, {"batas", 5}}));
  ASSERT_FALSE(k.empty());
  EXPECT_TRUE(k.front().starts_with("2.2.1.1")) << k.front();
}

TEST_F(CariAhsp, MutuKDanCatatan) {
  auto r = cari({{"q", "beton K-225"}, {"sumber", "pupr"}});
  EXPECT_EQ(r["catatan"], "Mutu K dikonversi: f'c 20 MPa");
  // The manual mix first, paving of that grade, the semi-mechanical mix,
  // demolitions last.
  EXPECT_EQ(kode(r), (std::vector<std::string>{"2.2.1.4.5", "7.1.1.1", "7.1.1.5", "2.2.1.5.4", "7.1.1.3", "7.1.1.7",
                                               "1.6.3", "1.6.4", "1.6.5"}));

  r = cari({{"q", "galian tanah lumpur"}});
  EXPECT_EQ(r["catatan"], "Tidak ada yang cocok semua kata; ditampilkan yang paling mirip");
  auto k = kode(r);
  ASSERT_GE(k.size(), 2u);
  EXPECT_EQ(k[0], "1.2.1.1.1");
  EXPECT_EQ(k.back(), "1.2.5.2.4");

  r = cari({{"q", "mobilisasi"}});
  EXPECT_TRUE(r["hasil"].empty());
  EXPECT_EQ(r["jumlah"], 0);
  EXPECT_EQ(r["catatan"],
            "Tidak ada di AHSP. Pekerjaan seperti mobilisasi, SMKK, atau pengujian biasanya lumsum: pakai tab "
            "\"Item bebas\".");
}

TEST_F(CariAhsp, AwalanKodeDanBatas) {
  analisa_pt("AP.001", "Analisa 2.2.1.4. milik perusahaan");
  auto r = cari({{"q", "2.2.1.4."}});
  EXPECT_EQ(kode(r), (std::vector<std::string>{"AP.001", "2.2.1.4.1", "2.2.1.4.2", "2.2.1.4.3", "2.2.1.4.4",
                                               "2.2.1.4.5", "2.2.1.4.6"}));
  r = cari({{"q", "2.2.1.4."}, {"batas", 0}});
  EXPECT_TRUE(r["hasil"].empty());
  EXPECT_EQ(r["jumlah"], 7);
  r = cari({{"q", "2.2.1.4."}, {"batas", 2.9}});
  EXPECT_EQ(r["hasil"].size(), 2u);
  r = cari({{"q", "2.2.1.4."}, {"batas", -3}});
  EXPECT_TRUE(r["hasil"].empty());
  r = cari({{"q", "2.2.1.4."}, {"sumber", "sendiri"}});
  EXPECT_EQ(kode(r), (std::vector<std::string>{"AP.001"}));
  EXPECT_EQ(r["jumlah"], 1);
}

TEST_F(CariAhsp, ProyekSendiriSekaliDanHarga) {
  proyek("p1", 10, 11, 0);
  sql("UPDATE proyek SET lokasi = 'Kota Bandung' WHERE id = 'p1'");
  analisa_pt("AP.001", "Plester aci");
  analisa_pt("AP.002", "Plester kasar");
  ahsp("p1", "AP.001", "perusahaan");
  ahsp("p1", "AS.001", "proyek");
  sql("UPDATE ahsp SET uraian = 'Plester sendiri' WHERE kode IN ('AP.001', 'AS.001')");
  harga("p1", "L.01", 1000);
  komp("p1", "AS.001", 1, "L.01", 2);
  auto r = cari({{"proyek_id", "p1"}, {"q", "plester"}, {"sumber", "sendiri"}});
  ASSERT_EQ(kode(r), (std::vector<std::string>{"AP.001", "AS.001", "AP.002"}));
  EXPECT_EQ(r["hasil"][0]["sumber"], "perusahaan");
  EXPECT_EQ(r["hasil"][1]["divisi"], "Analisa sendiri");
  EXPECT_EQ(r["hasil"][1]["hs"], 2200.0);
  EXPECT_TRUE(r["hasil"][0]["hs"].is_null());  // no lines: no base price
  EXPECT_TRUE(r["hasil"][2]["hs"].is_null());  // not in the project

  // A library entry priced from the project's list, else from estimates.
  const auto* e = cari_entri_pustaka(ck(), "3.7.4");
  ASSERT_NE(e, nullptr);
  ParameterProyek pp{"p1", "ck", "Kota Bandung", std::nullopt, 10, 11, 0};
  double dasar = 0;
  for (const auto& l : e->komponen) {
    const auto& k = ck().sd[l.sd];
    double h = k.kode == "L.01" ? 1000 : harga_perkiraan(pp, k.kode, k.nama, k.satuan).value_or(PerkiraanHarga{}).harga;
    dasar += l.koef * h;
  }
  r = cari({{"proyek_id", "p1"}, {"q", "3.7.4"}, {"sumber", "pupr"}});
  ASSERT_EQ(kode(r), (std::vector<std::string>{"3.7.4"}));
  EXPECT_DOUBLE_EQ(r["hasil"][0]["hs"].get<double>(), dasar * 1.1);

  sql("DELETE FROM harga");
  sql("UPDATE proyek SET rhs = 1000 WHERE id = 'p1'");
  double estimasi = 0;
  for (const auto& l : e->komponen) {
    const auto& k = ck().sd[l.sd];
    estimasi += l.koef * harga_perkiraan(pp, k.kode, k.nama, k.satuan).value_or(PerkiraanHarga{}).harga;
  }
  EXPECT_GT(estimasi, 0);
  r = cari({{"proyek_id", "p1"}, {"q", "3.7.4"}, {"sumber", "pupr"}});
  EXPECT_DOUBLE_EQ(r["hasil"][0]["hs"].get<double>(), std::round(estimasi * 1.1 / 1000) * 1000);
}

// The user's own analyses are matched in the same form as the search
// words: a K grade in either is the f'c grade it converts to.
TEST_F(CariAhsp, MutuKAnalisaSendiriDanPerusahaan) {
  proyek("p1", 10, 11, 0);
  analisa_pt("AP.001", "Pemasangan paving block K-300 tebal 8 cm");
  ahsp("p1", "AS.001", "proyek");
  sql("UPDATE ahsp SET uraian = 'Pemasangan paving block K-300 tebal 8 cm' WHERE kode = 'AS.001'");
  for (const char* q : {"Pemasangan paving block K-300 tebal 8 cm", "paving block K-300", "paving block k300",
                        "paving block", "paving K-300 8 cm"}) {
    auto r = cari({{"proyek_id", "p1"}, {"q", q}, {"sumber", "sendiri"}});
    EXPECT_EQ(kode(r), (std::vector<std::string>{"AS.001", "AP.001"})) << q;
  }
  auto r = cari({{"proyek_id", "p1"}, {"q", "paving block K-175"}, {"sumber", "sendiri"}});
  EXPECT_TRUE(r["hasil"].empty());
}

TEST_F(CariAhsp, SektorDanGalat) {
  proyek("pb");
  sql("UPDATE proyek SET sektor = 'bm' WHERE id = 'pb'");
  auto r = cari({{"proyek_id", "pb"}, {"sektor", "sda"}, {"batas", 1}});
  EXPECT_EQ(r["versi"], "BM-2026.2");
  r = cari({{"sektor", "sda"}, {"batas", 1}});
  EXPECT_EQ(r["versi"], "SDA-SE47-2026-r4");

  auto g = ahsp_cari(db, {{"sektor", "xx"}});
  ASSERT_FALSE(g);
  EXPECT_EQ(g.error(), "Pustaka AHSP sektor xx belum tersedia.");
  g = ahsp_cari(db, {{"proyek_id", "tidak-ada"}});
  ASSERT_FALSE(g);
  EXPECT_EQ(g.error(), "Proyek tidak ditemukan.");
}

TEST_F(CariAhsp, Rinci) {
  proyek("p1", 10, 11, 100);
  ahsp("p1", "A.1");
  harga("p1", "L.01", 100);
  harga("p1", "M.1", 50);
  komp("p1", "A.1", 1, "L.01", 2);
  komp("p1", "A.1", 2, "M.1", 0.5);
  komp("p1", "A.1", 3, "X.9", 7);  // no price row: left out
  sql("UPDATE ahsp_komp SET nama_alt = 'Nama sendiri' WHERE kode = 'M.1'");
  auto r = ahsp_rinci(db, {{"proyek_id", "p1"}, {"kode", " A.1 "}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["kode"], "A.1");
  EXPECT_EQ((*r)["uraian"], "Analisa A.1");
  EXPECT_EQ((*r)["sumber"], "pupr");
  EXPECT_TRUE((*r)["asal"].is_null());
  ASSERT_EQ((*r)["komponen"].size(), 2u);
  EXPECT_EQ((*r)["komponen"][0]["nama"], "L.01");
  EXPECT_EQ((*r)["komponen"][1]["nama"], "Nama sendiri");
  EXPECT_EQ((*r)["komponen"][1]["jumlah"], 25.0);
  EXPECT_EQ((*r)["komponen"][1]["jenis"], "A");
  EXPECT_EQ((*r)["dasar"], 225.0);
  EXPECT_EQ((*r)["oh_persen"], 10.0);
  EXPECT_EQ((*r)["oh"], 22.5);
  EXPECT_EQ((*r)["hs"], 200.0);  // 247.5 to the hundred
  EXPECT_EQ((*r)["rhs"], 100.0);

  struct {
    json args;
    const char* galat;
  } kasus[] = {
      {json::object(), "Proyek wajib diisi."},
      {{{"proyek_id", "p1"}}, "Kode AHSP wajib diisi."},
      {{{"proyek_id", "x-tidak-ada"}, {"kode", "A.1"}}, "Proyek tidak ditemukan."},
      {{{"proyek_id", "p1"}, {"kode", "A.2"}}, "AHSP belum dipakai di proyek ini."},
  };
  for (const auto& k : kasus) {
    auto g = ahsp_rinci(db, k.args);
    ASSERT_FALSE(g) << k.args;
    EXPECT_EQ(g.error(), k.galat);
  }
}


// The report reads the used analyses in one pass, in the order of the
// project's list; each must equal its single detail, and lines of another
// project, another analysis or an unused one must not leak in.
TEST_F(CariAhsp, RinciDipakaiSamaDenganRinciSatuDalamUrutanDaftar) {
  proyek("p1", 10, 11, 100);
  proyek("p2", 10, 11, 0);
  for (const char* p : {"p1", "p2"}) {
    ahsp(p, "A.1");
    ahsp(p, "A.2");
    harga(p, "L.01", 100);
    harga(p, "M.1", 50);
    komp(p, "A.1", 1, "L.01", 2);
    komp(p, "A.2", 1, "M.1", 3);
  }
  komp("p1", "A.1", 2, "M.1", 0.5);
  komp("p1", "A.1", 0, "M.1", 4);    // comes first by its place
  komp("p1", "A.1", 3, "X.9", 7);    // no price row: left out
  komp("p2", "A.2", 2, "L.01", 9);   // another project's line
  ahsp("p1", "A.3");                 // no component lines at all
  ahsp("p1", "A.0");                 // lines, but no item uses it
  komp("p1", "A.0", 1, "L.01", 7);
  ahsp("p1", "A.9");
  ahsp("p1", "A.10");                // "A.10" sorts before "A.9", byte by byte
  komp("p1", "A.9", 1, "L.01", 1);
  komp("p1", "A.10", 1, "M.1", 1);
  ahsp("p1", "B.1", "proyek");       // the project's own analyses come first
  komp("p1", "B.1", 1, "L.01", 1);
  sql("UPDATE ahsp_komp SET nama_alt = 'Nama sendiri' WHERE proyek_id = 'p1' AND kode = 'M.1'");
  bagian("b1", "p1", 1);
  const std::pair<const char*, int> pakai[] = {{"A.2", 2}, {"A.3", 1}, {"A.1", 1}, {"A.9", 1}, {"A.10", 1}, {"B.1", 1}};
  int urut = 0;
  for (const auto& [kode, n] : pakai)
    for (int i = 0; i < n; ++i) item("i" + std::to_string(++urut), "p1", "b1", urut, kode, 1);

  std::vector<json> semua;
  auto r = tiap_rinci_ahsp_dipakai(db, "p1", [&](json a) -> Bantu<void> {
    semua.push_back(std::move(a));
    return {};
  });
  ASSERT_TRUE(r) << r.error();
  std::vector<std::string> kode;
  for (const auto& a : semua) kode.push_back(a["kode"].get<std::string>());
  EXPECT_EQ(kode, (std::vector<std::string>{"B.1", "A.1", "A.10", "A.2", "A.3", "A.9"}));
  std::vector<std::string> daftar;
  const json lengkap = analisa_daftar(db, {{"proyek_id", "p1"}}).value();
  for (const auto& a : lengkap)
    if (a["dipakai"] > 0) daftar.push_back(a["kode"].get<std::string>());
  EXPECT_EQ(kode, daftar);
  for (const auto& a : semua) {
    auto satu = ahsp_rinci(db, {{"proyek_id", "p1"}, {"kode", a["kode"]}});
    ASSERT_TRUE(satu) << satu.error();
    (*satu)["dipakai"] = a["kode"] == "A.2" ? 2 : 1;
    EXPECT_EQ(a, *satu) << a["kode"];
  }
  EXPECT_EQ(semua[1]["komponen"].size(), 3u);
  EXPECT_EQ(semua[1]["komponen"][0]["koef"], 4.0);
  EXPECT_EQ(semua[4]["komponen"], json::array());

  // The first failure of the caller ends the pass.
  int dipanggil = 0;
  r = tiap_rinci_ahsp_dipakai(db, "p1", [&](json) -> Bantu<void> {
    if (++dipanggil == 2) return galat_bantu("Berhenti.");
    return {};
  });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Berhenti.");
  EXPECT_EQ(dipanggil, 2);
  r = tiap_rinci_ahsp_dipakai(db, "x-tidak-ada", [](json) -> Bantu<void> { return {}; });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Proyek tidak ditemukan.");
}


// The project's own analyses are narrowed by their index before the exact
// matching: for every query the answer is the one that reading and
// matching every own analysis gives, before and after the analyses change.
// The descriptions hold what normalising rewrites (grades, sizes, mixes,
// punctuation, apostrophes, letters whose lower case is ASCII only after
// mapping), and the project holds library copies and a company analysis's
// code that must stay out; another project's analyses match too.
class CariAhspIndeks : public CariAhsp {
 protected:
  void SetUp() override {
    CariAhsp::SetUp();
    proyek("p1", 10, 11, 0);
    proyek("p2", 10, 11, 0);
    const std::pair<const char*, const char*> sendiri[] = {
        {"AS.001", "Plesteran 1:4 tebal 15 mm"},
        {"AS.002", "Pengecoran beton K-225 untuk kolom 30 x 40 cm"},
        {"AS.003", "Beton f'c 25 MPa lantai kerja"},
        {"AS.004", "Pasangan bata merah 1 PC : 4 PS"},
        {"AS.005", "Pemasangan keramik 40\u00d740 (lantai)"},
        {"AS.006", "Pengecatan tembok\u2014dua lapis, cat-emulsi"},
        {"AS.007", "Galian tanah kedalaman 1 m"},
        {"AS.008", "Pekerjaan \u0130nstalasi listrik"},
        {"AS.009", "Perbaikan ubin keramik lantai kamar mandi"},
        {"AS.010", "Pemasangan \u212ausen aluminium"},
        {"AS.011", "Penulangan besi ulir D13"},
        {"AS.012", "Urugan pasir bawah pondasi"},
        {"AS.013", "Cat d\u2019uco pintu"},
        {"AS.014", "Pengecatan fa\u00e7ade kayu"},
        {"AS.PLS", "Analisa khusus"},
        // What normalising joins or rewrites around digits and letters.
        {"AS.015", "Balok 20 x 30 cm5 lapis"},        // "20x305": digits run on past the size
        {"AS.016", "Pelat lantai zona 773412"},
        {"AS.017", "Pasangan batu bata 1 PC : 7 PS"},  // "r1t7"
        {"AS.018", "Kode r 1t7 khusus"},               // "r1t7" by the join of a short word
        {"AS.019", "Beton K-175 lantai"},              // "fc14,5"
        {"AS.020", "Pemasangan balok WF 250 baja"},    // "wf250"
        {"AS.021", "Lapisan ÉPOXY lantai"},
        {"AS.022", "Tulangan anyaman Ø8 jarak 150"},
        {"AS.023", "Balok 20 x 300 cm125 lapis"},     // "20x300125"
        {"AS.024", "Kolom 20CMX30 5 buah"},           // "20x305"
        {"AS.025", "Pemasangan box panel 12345"},     // an "x" that no size has
        {"AS.026", "Adukan 1SEMEN:3PASIR"},           // "r1t3"
    };
    for (const auto& [k, u] : sendiri) tambah("p1", k, u, "proyek");
    for (int i = 0; i < 30; ++i)
      tambah("p1", "AS.1" + std::to_string(10 + i), "Plester aci nomor " + std::to_string(i), "proyek");
    tambah("p1", "AP.009", "Plester halus", "perusahaan");
    tambah("p1", "3.7.4", "Plesteran 1:4 tebal 15 mm", "pupr");
    tambah("p2", "AS.001", "Plesteran 1:4 tebal 15 mm", "proyek");
    analisa_pt("AP.001", "Plester aci pustaka");
    analisa_pt("AS.007", "Plester tembok");  // the project's own AS.007 is another work
  }
  void tambah(const std::string& p, const std::string& k, const std::string& u, const std::string& sumber) {
    auto r = db.ubah("INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES (?1, ?2, ?3, 'm2', ?4)", p, k,
                     u, sumber);
    ASSERT_TRUE(r) << r.error();
  }
  // Every query both ways, the own analyses alone and with the library,
  // under a limit that some pass; the number of own analyses found.
  void sama_dengan_pindai(const std::vector<std::pair<std::string, int>>& kasus) {
    for (const auto& [q, n] : kasus) {
      for (const char* sumber : {"sendiri", ""}) {
        const json a = {{"proyek_id", "p1"}, {"q", q}, {"sumber", sumber}, {"batas", 5}};
        auto indeks = cari_ahsp(db, a, true), pindai = cari_ahsp(db, a, false);
        ASSERT_TRUE(indeks && pindai) << q;
        EXPECT_EQ(*indeks, *pindai) << "'" << q << "' " << sumber;
        if (std::string_view(sumber) == "sendiri") EXPECT_EQ((*indeks)["jumlah"], n) << q;
      }
    }
    for (const char* t : {"ahsp_cari", "ahsp_cari_huruf"}) {
      auto cek = db.ubah("INSERT INTO " + std::string(t) + "(" + t + ") VALUES ('integrity-check')");
      EXPECT_TRUE(cek) << t << ": " << cek.error();
    }
  }
};

TEST_F(CariAhspIndeks, SamaDenganMembacaSemua) {
  sama_dengan_pindai({
      {"plesteran 1:4", 1},   {"plester", 33},        {"beton K-225", 1},   {"Beton K 225", 1},
      {"fc25 lantai kerja", 1}, {"rabat", 1},         {"kolom 30x40", 1},   {"30 x 40", 1},
      {"keramik 40x40", 1},   {"keramik", 2},         {"pasang bata", 2}, {"bata 1:4", 1},
      {"cat-emulsi", 1},      {"duco", 1},            {"d'uco", 1},          {"instalasi", 0},
      {"İnstalasi", 1},       {"kusen", 1},           {"KUSEN aluminium", 1}, {"besi d13", 1},
      {"d13", 1},             {"urug pasir", 1},      {"mm", 1},            {"as.pls", 1},
      {"AS.0", 26},           {"as.1", 30},           {"façade", 1},        {"facade", 0},
      {"xyz tidak ada", 0},   {"", 59},               {"di ke dari", 59},   {"plester tembok", 0},
      // Digits, mixes, grades, letters beyond ASCII, two letters, codes.
      {"773412", 1},          {"7734", 1},            {"305", 2},           {"0x305", 2},
      {"1:7", 2},             {"1 : 7", 2},           {"r1t7", 2},          {"1t7", 2},
      {"14,5", 1},            {"beton k175", 1},      {"wf 250", 1},        {"wf250", 1},
      {"250", 1},             {"150", 1},             {"époxy", 1},    {"ÉPOXY lantai", 1},
      {"ø", 1},          {"ø8", 1},         {"anyaman Ø8", 1}, {"faÇade", 1},
      {"cm", 0},              {"wf", 1},              {"as.01", 10},        {"as.0", 26},
      {"as.021", 1},          {"001", 1},             {"20x30", 3},         {"30 x 40", 1},
      {"300125", 1},          {"00125", 1},           {"0125", 1},          {"20x300", 1},
      {"12345", 1},           {"2345", 1},            {"1:3", 1},           {"1 semen : 3", 1},
      // Words under three characters, which the trigrams cannot hold: case
      // and signs that fold to a letter, what sizes, mixes and grades
      // rewrite, and a short word beside one that cannot narrow.
      {"WF", 1},              {"Ø8", 1},              {"ø", 1},             {"ku", 1},
      {"in", 3},              {"ça", 1},              {"ÉP", 1},            {"x", 7},
      {"05", 2},              {"1t", 5},              {"r1", 5},            {"d1", 1},
      {"fc", 3},              {"40 k225", 1},         {"wf fc25", 0},       {"cm k225", 0},
      {"as", 8},             {"7,", 0},              {"ø8 150", 1},        {"Ã", 0},
      {"12", 4},             {"3.", 0},              {"5", 12},
  });
  // A code-like word of one or two characters: in the description, or the
  // code begins with it in lower case (a dotted capital I lowers to "i" and
  // a dot above, which "9i." does not begin).
  tambah("p1", "12.A", "Pekerjaan khusus", "proyek");
  tambah("p1", "9İ.1", "Pekerjaan khusus", "proyek");
  sama_dengan_pindai({{"12", 5}, {"12.", 1}, {"9", 4}, {"9i", 0}, {"9i.", 0}});
}

// A grade alone ("k 250", which the search turns into the library's f'c)
// narrows through the index by the mark of descriptions that may name a
// grade, whichever way each wrote it; a description whose grade is
// written another way after a change is marked again.
TEST_F(CariAhspIndeks, MutuSajaLewatTanda) {
  const std::pair<const char*, const char*> mutu[] = {
      {"MT.01", "Pilecap K 250"},        {"MT.02", "Sloof fc30 tulangan"},   {"MT.03", "Tiang F`C 20 MPa"},
      {"MT.04", "Kolom praktis k.300"},  {"MT.05", "Lantai kerja K-100"},    {"MT.06", "Pelat K250 dua arah"},
      {"MT.07", "Dinding geser K\u2010300"}, {"MT.08", "Tangga k 225,5"},   {"MT.09", "Pagar 3K 250"},
  };
  for (const auto& [k, u] : mutu) tambah("p1", k, u, "proyek");
  const std::vector<std::pair<std::string, int>> kasus = {
      {"k 250", 2},  {"K-250", 2}, {"k250", 2},  {"fc 20", 2}, {"fc20", 2},   {"f'c 20", 2}, {"k 100", 1},
      {"k 300", 2},  {"fc 30", 1}, {"k 225", 2}, {"14,5", 1},  {"k 175", 1},  {"k 600", 0},  {"fc25", 2},
      {"k", 22},     {"250", 2},   {"k 250 pelat", 1},
  };
  sama_dengan_pindai(kasus);
  ASSERT_TRUE(db.ubah("UPDATE ahsp SET uraian = 'Sloof tulangan' WHERE proyek_id = 'p1' AND kode = 'MT.02'"));
  ASSERT_TRUE(db.ubah("UPDATE ahsp SET uraian = 'Pagar K 250' WHERE proyek_id = 'p1' AND kode = 'MT.09'"));
  sama_dengan_pindai({{"fc 30", 0}, {"k 250", 3}});
}

TEST_F(CariAhspIndeks, SamaSetelahAnalisaDiubahDanDihapus) {
  sql("UPDATE ahsp SET uraian = 'Acian tembok' WHERE proyek_id = 'p1' AND kode = 'AS.001'");
  sql("UPDATE ahsp SET kode = 'AS.902' WHERE proyek_id = 'p1' AND kode = 'AS.002'");
  sql("UPDATE ahsp SET sumber = 'pupr' WHERE proyek_id = 'p1' AND kode = 'AS.003'");
  sql("UPDATE ahsp SET sumber = 'proyek' WHERE proyek_id = 'p1' AND kode = '3.7.4'");
  sql("INSERT OR REPLACE INTO ahsp(proyek_id, kode, uraian, satuan, sumber) "
      "VALUES ('p1', 'AS.004', 'Pasangan batako', 'm2', 'proyek')");
  sql("INSERT OR REPLACE INTO ahsp(proyek_id, kode, uraian, satuan, sumber) "
      "VALUES ('p1', 'AS.006', 'Pengecatan tembok', 'm2', 'pupr')");
  sql("DELETE FROM ahsp WHERE proyek_id = 'p1' AND kode = 'AS.005'");
  sql("DELETE FROM proyek WHERE id = 'p2'");
  sama_dengan_pindai({
      {"plesteran 1:4", 1},  {"acian", 1},     {"beton k225", 1}, {"as.902", 1}, {"lantai kerja", 0},
      {"bata 1:4", 0},       {"batako", 1},    {"keramik", 1},    {"cat emulsi", 0}, {"plester", 33},
      {"902", 0},            {"1:4", 1},       {"k225", 1},
  });
  EXPECT_EQ(db.nilai<int64_t>("SELECT count(*) FROM ahsp_cari_isi WHERE proyek_id = 'p2'").value().value_or(-1), 0);
  EXPECT_EQ(db.nilai<int64_t>("SELECT count(*) FROM ahsp_cari_isi").value().value_or(-1),
            db.nilai<int64_t>("SELECT count(*) FROM ahsp WHERE sumber <> 'pupr'").value().value_or(-1));
}

}  // namespace
}  // namespace kestrova
