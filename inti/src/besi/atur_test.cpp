// The two settings with their bounds, and the diameters: codes, bounds,
// and the purchase units that follow a change of length or in-use flag.
#include <gtest/gtest.h>

#include "inti/src/besi/besi.hpp"
#include "inti/src/besi/uji_besi.hpp"

namespace kestrova {
namespace {

// Refusals are compared as whole strings, so any change of wording in the operations, down to the
// en dash, has to be repeated here.
const std::string SISA = "Faktor sisa potong harus angka 0–30 (%).";
const std::string LEWATAN =
    "Panjang lewatan harus angka 0–80 (× diameter). Isi 0 bila sambungan sudah ditulis di daftar potong.";
const std::string PANJANG = "Panjang batang 1–15 m (umumnya 12 m; SNI juga 6, 9, 10, 11 m).";
const std::string UKURAN = "Diameter harus angka 4–60 mm.";

class Atur : public uji::ProyekBesi {
 protected:
  // Reads the stored row instead of the reply of besi_atur, so the tests see what was really
  // written.
  json atur() { return satu("SELECT sisa_potong, lewatan_d FROM besi_atur WHERE proyek_id = 'p'"); }
  // Puts project p in when a case names none, then gives back the refusal text, or "(diterima)"
  // when the save went through.
  std::string simpan(json a) {
    a["proyek_id"] = a.value("proyek_id", "p");
    return tolak_tx(besi_varian_simpan, a);
  }
  // The sort by unit puts "batang" at index 0 and "kg" at index 1, and the tests rely on those
  // positions.
  json satuan(const std::string& kunci) {
    return semua("SELECT satuan, nama, faktor, aktif FROM satuan_beli WHERE kunci = '" + kunci + "' ORDER BY satuan");
  }
};

TEST_F(Atur, BatasPengaturan) {
  struct Kasus {
    const char* kunci;
    json nilai;
    std::string harap;  // "" accepted
    // Compared for accepted values only; the 0 beside a refused case is never looked at.
    double tersimpan;
  } kasus[] = {
      {"sisa_potong", 0, "", 0},         {"sisa_potong", 30, "", 30},      {"sisa_potong", "7,5", "", 7.5},
      {"sisa_potong", 30.01, SISA, 0},   {"sisa_potong", -1, SISA, 0},     {"sisa_potong", nullptr, SISA, 0},
      {"sisa_potong", "lima", SISA, 0},  {"sisa_potong", true, SISA, 0},   {"lewatan_d", 0, "", 0},
      {"lewatan_d", 80, "", 80},         {"lewatan_d", 81, LEWATAN, 0},    {"lewatan_d", nullptr, LEWATAN, 0},
  };
  for (const auto& k : kasus) {
    // Only the setting under test is sent. A setting left out is no fault, while the same setting
    // sent as null is refused, as the table shows for both.
    const std::string r = tolak_tx(besi_atur, {{"proyek_id", "p"}, {k.kunci, k.nilai}});
    if (!k.harap.empty()) {
      EXPECT_EQ(r, k.harap) << k.kunci << " " << k.nilai.dump();
      continue;
    }
    ASSERT_EQ(r, "(diterima)") << k.kunci << " " << k.nilai.dump();
    // The text "7,5" with a decimal comma must come back as the number 7.5.
    EXPECT_EQ(atur()[k.kunci], k.tersimpan) << k.kunci << " " << k.nilai.dump();
  }
  EXPECT_EQ(tolak_tx(besi_atur, {{"sisa_potong", 5}}), "Proyek wajib diisi.");
}

TEST_F(Atur, BarisBawaanDanPenolakanMenyeluruh) {
  // With neither setting given the call is still accepted, and the row then reads 5 and 40.
  EXPECT_EQ(tolak_tx(besi_atur, {{"proyek_id", "p"}}), "(diterima)");
  EXPECT_EQ(atur(), (json{{"sisa_potong", 5.0}, {"lewatan_d", 40.0}}));
  // a good waste with a bad lap stores neither
  EXPECT_EQ(tolak_tx(besi_atur, {{"proyek_id", "p"}, {"sisa_potong", 10}, {"lewatan_d", 90}}), LEWATAN);
  EXPECT_EQ(atur(), (json{{"sisa_potong", 5.0}, {"lewatan_d", 40.0}}));
}

// 13.0004 is refused as D13, so sizes that differ only in the fourth decimal count as one
// diameter. 3.9 and 60.5 lie just outside the range, whose ends 4 and 60 are accepted further
// down.
TEST_F(Atur, DiameterBaru) {
  struct Kasus {
    json args;
    std::string harap;
  } kasus[] = {
      {{{"induk", "BU"}, {"ukuran", 13.0004}, {"ulir", true}}, "Diameter D13 sudah ada."},
      {{{"induk", "BU"}, {"ukuran", 3.9}}, UKURAN},
      {{{"induk", "BU"}, {"ukuran", 60.5}}, UKURAN},
      {{{"induk", "BU"}}, UKURAN},
      {{{"induk", " "}, {"ukuran", 8}}, "Jenis besi (kode AHSP) wajib diisi."},
      {{{"induk", "SEMEN"}, {"ukuran", 8}}, "Jenis besi tidak dikenal di proyek ini."},
      {{{"induk", "BU"}, {"ukuran", 8}, {"panjang", 16}}, PANJANG},
      {{{"induk", "BU"}, {"ukuran", 8}, {"panjang", 0.5}}, PANJANG},
  };
  for (const auto& k : kasus) EXPECT_EQ(simpan(k.args), k.harap) << k.args.dump();

  // The size comes as text, and without the ulir flag the bar is plain, hence the Ø in its code
  // and name. The false in-use flag is sent on purpose: a new diameter must ignore it.
  auto r = besi_varian_simpan(db, {{"proyek_id", "p"}, {"induk", "BU"}, {"ukuran", "8"}, {"aktif", false}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["kode"], "Ø8");
  auto v = peta_varian_kode(db, "p")->at("Ø8");
  EXPECT_EQ(v.nama, "Besi polos Ø8");
  EXPECT_TRUE(v.aktif);  // a new diameter starts in use
  EXPECT_EQ(v.urut, 99);
  // The factor is the kilograms in one purchase unit: 4.735 for a bar of 12 m, the length taken
  // when none is given, and 1 for the kilogram itself.
  const json unit_baru = json::parse(R"j([{"satuan":"batang","nama":"batang Ø8 × 12 m","faktor":4.735,"aktif":1},
      {"satuan":"kg","nama":"kg Ø8 (timbang)","faktor":1.0,"aktif":1}])j");
  EXPECT_EQ(satuan("BU#Ø8"), unit_baru);
  // A fraction is written with a comma in the code and a whole size without decimals.
  for (auto [ukuran, kode] : {std::pair{12.5, "D12,5"}, {4.0, "D4"}, {60.0, "D60"}}) {
    auto b = besi_varian_simpan(db, {{"proyek_id", "p"}, {"induk", "BU"}, {"ukuran", ukuran}, {"ulir", true}});
    ASSERT_TRUE(b) << b.error();
    EXPECT_EQ((*b)["kode"], kode);
  }
}

TEST_F(Atur, UbahDiameterDanSatuannya) {
  auto r = besi_varian_simpan(db, {{"proyek_id", "p"}, {"induk", "BU"}, {"ukuran", 19}, {"ulir", true}});
  ASSERT_TRUE(r) << r.error();
  // Sending this id makes the later calls change the diameter instead of adding another one.
  const std::string id = (*r)["id"];
  EXPECT_EQ(satuan("BU#D19")[0], json::parse(R"({"satuan":"batang","nama":"batang D19 × 12 m","faktor":26.709,"aktif":1})"));
  EXPECT_EQ(simpan({{"id", id}, {"panjang", 9}}), "(diterima)");
  // The factor is worked out anew from the length. Scaling the stored 26.709 by 9/12 would give
  // 20.03175, which rounds to 20.032 and not to 20.031.
  EXPECT_EQ(satuan("BU#D19")[0], json::parse(R"({"satuan":"batang","nama":"batang D19 × 9 m","faktor":20.031,"aktif":1})"));
  // without a length the bar is 12 m again; off marks both units off
  EXPECT_EQ(simpan({{"id", id}, {"aktif", false}}), "(diterima)");
  EXPECT_EQ(satu("SELECT panjang, aktif FROM varian WHERE id = '" + id + "'"), (json{{"panjang", 12.0}, {"aktif", 0}}));
  const json unit_mati = json::parse(R"j([{"satuan":"batang","nama":"batang D19 × 12 m","faktor":26.709,"aktif":0},
      {"satuan":"kg","nama":"kg D19 (timbang)","faktor":1.0,"aktif":0}])j");
  EXPECT_EQ(satuan("BU#D19"), unit_mati);
  EXPECT_EQ(simpan({{"id", id}, {"aktif", true}}), "(diterima)");
  // Index 1 is the kilogram unit: it has to return to use together with the bar.
  EXPECT_EQ(satuan("BU#D19")[1]["aktif"], 1);

  // a diameter without units changes alone
  EXPECT_EQ(simpan({{"id", "v-p-D16"}, {"panjang", 6}}), "(diterima)");
  EXPECT_EQ(satuan("BU#D16"), json::array());
  EXPECT_EQ(satu("SELECT panjang FROM varian WHERE id = 'v-p-D16'")["panjang"], 6.0);

  // The second project brings its own diameters, while simpan still sends project p. The id
  // therefore exists but belongs elsewhere, which has a different refusal from an id that nobody
  // has.
  proyek_besi("q");
  EXPECT_EQ(simpan({{"id", "v-q-D16"}}), "Diameter bukan milik proyek ini.");
  EXPECT_EQ(simpan({{"id", "tidak-ada"}}), "Diameter tidak ditemukan.");
  // the length is checked before the diameter is looked up
  EXPECT_EQ(simpan({{"id", "tidak-ada"}, {"panjang", 16}}), PANJANG);
}

}  // namespace
}  // namespace kestrova
