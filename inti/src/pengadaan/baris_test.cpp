/*
 * Checks how one material line sent by a user is turned into the fields that get stored, or into a
 * refusal message. The fixture seeds projects p and q, reads back the ids of a few purchase units,
 * and chains the four resolving calls, each fed by the results before it. A table of cases then
 * compares the outcome as a single JSON value: an object for a stored line, a string for a
 * refusal. A last test covers a diameter that is removed after the project was set up.
 */
#include "inti/src/pengadaan/baris.hpp"

#include <gtest/gtest.h>

#include <string>

#include "inti/src/pengadaan/uji_pengadaan.hpp"

namespace kestrova {
namespace {

class Baris : public uji::Pengadaan {
 protected:
  void SetUp() override {
    uji::Pengadaan::SetUp();
    // S1 and S2 are the same cement under two spellings, and P3 and PK share a name but differ in
    // unit, so a line sent without a code must be matched on name and unit together: "pasir beton"
    // in "Kg" has to give PK.
    proyek_bahan({{"S1", "Semen Portland", "kg"},
                  {"S2", "semen portland (PC)", "kg"},
                  {"P3", "Pasir beton", "m3"},
                  {"PK", "Pasir beton", "kg"},
                  {"BU", "Besi beton ulir", "kg"}});
    // Project q gets its own S1 so that a purchase unit exists that is real but belongs to another
    // project.
    proyek_bahan({{"S1", "Semen Portland", "kg"}}, "q");
    susun();
    susun("q");
    zak = satu_teks("SELECT id FROM satuan_beli WHERE proyek_id = 'p' AND kunci = 'S1' AND nama = 'zak 50 kg'");
    zak_q = satu_teks("SELECT id FROM satuan_beli WHERE proyek_id = 'q' AND nama = 'zak 50 kg'");
    // No project filter here: of the two lists above only p's has BU.
    d16 = satu_teks("SELECT id FROM satuan_beli WHERE kunci = 'BU#D16' AND satuan = 'batang'");
  }

  // The four steps as a writer runs them: the stored fields, or the refusal.
  json selesaikan(const std::string& kode, const std::string& nama, const std::string& satuan, const json& baris,
                  double jumlah) {
    auto k = cocokkan_bahan(db, "p", kode, nama, satuan);
    if (!k) return k.error();
    // A line that matched no material still gets a key, built from its cleaned name and unit: "
    // Kawat   Bendrat " in "Kilogram" becomes "X-kawat bendrat|kg".
    const std::string kunci = kunci_baris(*k, nama, satuan);
    auto sb = cek_satuan_beli(db, "p", kunci, satuan, baris, jumlah);
    if (!sb) return sb.error();
    // This step decides the final key. BU bought by the D16 bar enters as BU and leaves as BU#D16,
    // while the code stays BU.
    auto simpan = cek_diameter_baris(db, "p", kunci, nama, *sb);
    if (!simpan) return simpan.error();
    return {{"kode", *k},
            {"kunci", *simpan},
            {"satuan_beli_id", sb->satuan_beli_id ? json(*sb->satuan_beli_id) : json(nullptr)},
            {"satuan_beli", sb->satuan_beli},
            {"jumlah_beli", sb->jumlah_beli},
            {"faktor", sb->faktor},
            {"jumlah", sb->jumlah}};
  }

  std::string zak, zak_q, d16;
};

json hasil(const std::string& kode, const std::string& kunci, const json& id, const std::string& satuan_beli,
           double jumlah_beli, double faktor) {
  // The stock quantity is derived, not passed in: 2 sacks at factor 50 give 100 kg.
  return {{"kode", kode},     {"kunci", kunci},   {"satuan_beli_id", id},        {"satuan_beli", satuan_beli},
          {"jumlah_beli", jumlah_beli}, {"faktor", faktor}, {"jumlah", jumlah_beli * faktor}};
}

TEST_F(Baris, Penyelesaian) {
  // The comparison is exact, so the factor must come back rounded to 18.94; 18.9401 would fail.
  const double w16 = 18.94;  // 16 × 0.0061654 × 16 × 12 = 18.9401
  const std::string pilih = "\"Besi ulir\": pilih diameternya (mis. batang D16), agar stok per diameter tidak tercampur.";
  struct {
    const char* nama;
    std::string kode, bahan, satuan;
    json baris;
    // Either the object made by hasil or the plain text of the expected refusal.
    json harap;
  } kasus[] = {
      {"kode kosong, nama dan satuan setara", "  ", "Semen Portland", "kilogram", json::object(),
       hasil("S1", "S1", nullptr, "kilogram", 2, 1)},
      {"duplikat faktor 1 dihitung ke induknya", "", "Semen  PORTLAND (pc)", "kg", json::object(),
       hasil("S1", "S1", nullptr, "kg", 2, 1)},
      {"agregat kg dengan faktor 1/1400 tetap kodenya", "", "pasir beton", "Kg", json::object(),
       hasil("PK", "PK", nullptr, "Kg", 2, 1)},
      {"nama cocok, satuan lain: bahan bebas", "", "Semen Portland", "zak", json::object(),
       hasil("", "X-semen portland|zak", nullptr, "zak", 2, 1)},
      {"nama cocok, satuan kosong: bahan bebas", "", "Semen Portland", "", json::object(),
       hasil("", "X-semen portland|", nullptr, "", 2, 1)},
      {"bahan bebas: huruf besar dan spasi tidak membedakan", "", " Kawat   Bendrat ", "Kilogram", json::object(),
       hasil("", "X-kawat bendrat|kg", nullptr, "Kilogram", 2, 1)},
      {"bahan bebas dengan # bukan diameter", "", "Kawat BWG #16", "kg", json::object(),
       hasil("", "X-kawat bwg #16|kg", nullptr, "kg", 2, 1)},
      {"kode dikirim dipakai apa adanya", " S2 ", "apa saja", "zak", {{"satuan_beli_id", ""}},
       hasil("S2", "S2", nullptr, "zak", 2, 1)},
      {"satuan beli zak", "S1", "Semen", "kg", {{"satuan_beli_id", "ZAK"}}, hasil("S1", "S1", "ZAK", "zak", 2, 50)},
      {"satuan_beli_id kosong", "S1", "Semen", "kg", {{"satuan_beli_id", ""}}, hasil("S1", "S1", nullptr, "kg", 2, 1)},
      {"satuan_beli_id null", "S1", "Semen", "kg", {{"satuan_beli_id", nullptr}},
       hasil("S1", "S1", nullptr, "kg", 2, 1)},
      {"satuan_beli_id angka", "S1", "Semen", "kg", {{"satuan_beli_id", 5}}, hasil("S1", "S1", nullptr, "kg", 2, 1)},
      {"satuan beli tidak ada", "S1", "Semen", "kg", {{"satuan_beli_id", "tidak-ada"}}, "Satuan beli tidak ditemukan."},
      {"satuan beli proyek lain", "S1", "Semen", "kg", {{"satuan_beli_id", "ZAK-Q"}}, "Satuan beli tidak ditemukan."},
      {"satuan beli bahan lain", "S1", "Semen", "kg", {{"satuan_beli_id", "D16"}},
       "Satuan beli tidak cocok dengan bahannya."},
      {"induk besi tanpa diameter ditolak", "BU", "Besi ulir", "kg", json::object(), pilih},
      {"induk besi lewat satuan batang D16", "BU", "Besi ulir", "batang", {{"satuan_beli_id", "D16"}},
       hasil("BU", "BU#D16", "D16", "batang", 2, w16)},
      {"diameter dengan satuan diameter lain", "BU#D13", "Besi D13", "batang", {{"satuan_beli_id", "D16"}},
       "Satuan beli tidak cocok dengan bahannya."},
      {"diameter yang tidak ada", "BU#D40", "Besi D40", "kg", json::object(),
       "Diameter D40 tidak ada di proyek ini."},
      {"diameter yang ada", "BU#D13", "Besi D13", "kg", json::object(), hasil("BU#D13", "BU#D13", nullptr, "kg", 2, 1)},
  };
  for (auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    // The unit ids are made at run time; the table names them by word.
    if (auto id = k.baris.find("satuan_beli_id"); id != k.baris.end() && id->is_string()) {
      if (*id == "ZAK") *id = zak;
      if (*id == "ZAK-Q") *id = zak_q;
      if (*id == "D16") *id = d16;
    }
    // A refusal is a JSON string, and indexing it by key would throw, so only object results get
    // their unit id filled in.
    if (k.harap.is_object()) {
      auto& h = k.harap["satuan_beli_id"];
      if (h == "ZAK") h = zak;
      if (h == "D16") h = d16;
    }
    EXPECT_EQ(selesaikan(k.kode, k.bahan, k.satuan, k.baris, 2), k.harap);
  }
}

TEST_F(Baris, DiameterYangDihapusDitolakDenganKodenya) {
  // Unlike D40 in the table, D19 was there before this delete, so the refusal must follow the rows
  // as they are now.
  sql("DELETE FROM varian WHERE kode = 'D19'");
  EXPECT_EQ(selesaikan("BU#D19", "Besi D19", "kg", json::object(), 1), "Diameter D19 tidak ada di proyek ini.");
}

}  // namespace
}  // namespace kestrova
