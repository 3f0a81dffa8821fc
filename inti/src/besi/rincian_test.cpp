// The rebar detail save: percentages and cut lists with their refusals in
// order, stirrups, skipped lines, and the fingerprint conflict.
#include <gtest/gtest.h>

#include "inti/src/besi/besi.hpp"
#include "inti/src/besi/uji_besi.hpp"

namespace kestrova {
namespace {

// Every test starts with one draft version, v1, and with D16 switched off in the project's list,
// so that D16 can stand for a known but inactive diameter. The saves go to item i1.
class Rincian : public uji::ProyekBesi {
 protected:
  void SetUp() override {
    uji::ProyekBesi::SetUp();
    versi("v1", 1, "draf");
    sql("UPDATE varian SET aktif = 0 WHERE kode = 'D16'");
  }
  // Saves percentages for i1 and returns the refusal text, or "(diterima)" when the save went
  // through.
  std::string persen(const json& daftar) {
    return tolak_tx(besi_item_simpan, {{"versi_id", "v1"}, {"item_id", "i1"}, {"cara", "persen"}, {"persen", daftar}});
  }
  // The same for a cut list; taking a vector keeps a list of one line an array when it becomes
  // JSON.
  std::string potong(const std::vector<json>& daftar) {
    return tolak_tx(besi_item_simpan,
                    {{"versi_id", "v1"}, {"item_id", "i1"}, {"cara", "potong"}, {"potong", json(daftar)}});
  }
  // One cut-list element named K1 of D13 with the given members.
  static json k1(json a) {
    json e = {{"elemen", "K1"}, {"varian", "D13"}};
    // The given members win over the defaults, so a case can swap the diameter while keeping the
    // name K1.
    e.update(a);
    return e;
  }
  // Reads the stored lines by position, so index 0 is the first line kept, whatever its position
  // number.
  json baris() {
    return semua("SELECT urut, elemen, jumlah_elemen, varian, batang, panjang, bentang, jarak, kg, catatan "
                 "FROM besi_potong WHERE versi_id = 'v1' AND item_id = 'i1' ORDER BY urut");
  }
  std::string sidik() { return *sidik_rincian_besi(db, "v1", "i1"); }
};

// The expected values are written out, so a change to the hash or to the text fed into it shows up
// here even if saving and checking still agree with each other.
TEST_F(Rincian, Sidik) {
  // The fingerprint of an item with no rows at all, used again below wherever a detail must be
  // empty.
  EXPECT_EQ(sidik(), "d1fba762150c532c");
  sql("INSERT INTO besi_persen(versi_id, item_id, varian, persen) VALUES ('v1', 'i1', 'D13', 100)");
  EXPECT_EQ(sidik(), "ba21ce0528698daa");
  // an integer stored in the REAL column reads as the same double
  sql("UPDATE besi_persen SET persen = CAST(100 AS INTEGER)");
  EXPECT_EQ(sidik(), "ba21ce0528698daa");
  // the remark is no part of it, the order of the lines is
  sql("DELETE FROM besi_persen");
  ASSERT_EQ(potong({k1({{"batang", 2}, {"panjang", 3}}), k1({{"batang", 4}, {"panjang", 5}})}), "(diterima)");
  const std::string a = sidik();
  // Changes the remark behind the save's back, which must leave the fingerprint alone.
  sql("UPDATE besi_potong SET catatan = 'lain'");
  EXPECT_EQ(sidik(), a);
  // Swaps positions 0 and 1 in one statement, leaving the contents of the lines as they were.
  sql("UPDATE besi_potong SET urut = 1 - urut");
  EXPECT_NE(sidik(), a);
}

// The fingerprints the weights take from their one reading of the version
// are the ones an item's save checks: percentages stored out of code order,
// an item with both kinds of rows, lines whose order is not their rowid's.
TEST_F(Rincian, SidikDariBeratSama) {
  // D16 goes in before D10, so reading in insertion order would give a different stream from
  // reading by code. The rows are written directly because the save would refuse the inactive D16.
  sql("INSERT INTO besi_persen(versi_id, item_id, varian, persen) VALUES ('v1', 'i1', 'D16', 60), "
      "('v1', 'i1', 'D10', 40), ('v1', 'i2', 'D13', 100)");
  // Line b at position 1 is inserted before line a at position 0. The lines also cover a quote in
  // the name, an empty name, a diameter outside the list, and one with a weight but no count or
  // length.
  sql("INSERT INTO besi_potong(id, versi_id, item_id, urut, elemen, jumlah_elemen, varian, batang, panjang, kg) "
      "VALUES ('b', 'v1', 'i2', 1, 'K\"2', 2, 'D13', 3, 4.5, NULL), ('a', 'v1', 'i2', 0, '', 1, 'D99', NULL, NULL, 7.25), "
      "('c', 'v1', 'i3', 0, 'K', 1, 'D10', 1, 0.1, NULL)");
  DasarBeratBesi dasar{.varian = *peta_varian_kode(db, "p"), .rab = *kebutuhan_besi(db, "p")};
  auto berat = hitung_berat_besi(db, dasar, "v1", true);
  ASSERT_TRUE(berat) << berat.error();
  // One entry each for i1, i2 and i3; without this check a missing item would simply not be
  // compared in the loop.
  ASSERT_EQ(berat->size(), 3u);
  // Each fingerprint made in the bulk reading is set against the one worked out for that item
  // alone.
  for (const auto& [item, b] : *berat) EXPECT_EQ(b.sidik, *sidik_rincian_besi(db, "v1", item)) << item;
  // without asking, none is made
  EXPECT_EQ(hitung_berat_besi(db, dasar, "v1")->at("i1").sidik, "");
}

// Each case gets past the checks of the one before it or fails at a later one, so the table fixes
// the order of refusals as well as their wording.
TEST_F(Rincian, PenolakanUmumBerurutan) {
  // Supplies i1-q, an item that does exist but belongs to another project.
  proyek_besi("q");
  struct Kasus {
    json args;
    std::string harap;
  } kasus[] = {
      {{{"versi_id", " "}}, "Versi wajib diisi."},
      {{{"versi_id", "tidak-ada"}}, "Versi rincian besi tidak ditemukan."},
      {{{"versi_id", "v1"}}, "Pekerjaan wajib diisi."},
      {{{"versi_id", "v1"}, {"item_id", "i1-q"}, {"cara", "persen"}}, "Pekerjaan tidak ada di proyek ini."},
      {{{"versi_id", "v1"}, {"item_id", "i1"}}, "Cara isi wajib diisi."},
      // a stale fingerprint is met before the unknown form
      {{{"versi_id", "v1"}, {"item_id", "i1"}, {"cara", "apa"}, {"sidik_awal", "0000000000000000"}},
       "Rincian besi pekerjaan ini baru saja diubah sejak Anda membukanya. Isian Anda belum disimpan. Klik "
       "Muat ulang, buka lagi pekerjaannya, lalu ulangi bila masih perlu."},
      {{{"versi_id", "v1"}, {"item_id", "i1"}, {"cara", "apa"}}, "Cara isi tidak dikenal (persen / potong / kosong)."},
  };
  // The arguments are printed on failure, since the cases have no names.
  for (const auto& k : kasus) EXPECT_EQ(tolak_tx(besi_item_simpan, k.args), k.harap) << k.args.dump();
}

// A conflict must name the right person and leave the rows alone; the same request with the
// current fingerprint must then pass.
TEST_F(Rincian, BentrokMenyebutPenyimpanTerakhir) {
  ASSERT_EQ(persen({{{"varian", "D13"}, {"persen", 100}}}), "(diterima)");
  const std::string s = sidik();
  // Ani's entry is older than Budi's, and Cici's is the newest but from an operation that does not
  // count. The expected name is therefore Budi, which tests both the ordering and the filter.
  sql("INSERT INTO jejak(id, waktu, pengguna_nama, operasi, data) VALUES "
      "('j1', '100', 'Ani', 'besi.item_simpan', '{\"item_id\":\"i1\"}'), "
      "('j2', '200', 'Budi', 'besi.impor_terapkan', '{\"item\":[\"i1\"]}'), "
      "('j3', '300', 'Cici', 'item.ubah', '{\"id\":\"i1\"}')");
  json a = {{"versi_id", "v1"}, {"item_id", "i1"}, {"cara", "kosong"}};
  // Any value other than the current fingerprint will do to cause the conflict.
  a["sidik_awal"] = "ffffffffffffffff";
  EXPECT_EQ(tolak_tx(besi_item_simpan, a),
            "Rincian besi pekerjaan ini baru saja diubah oleh Budi sejak Anda membukanya. Isian Anda belum "
            "disimpan. Klik Muat ulang, buka lagi pekerjaannya, lalu ulangi bila masih perlu.");
  EXPECT_EQ(sidik(), s);  // nothing removed
  // Now the fingerprint matches, so the save that empties the detail is accepted.
  a["sidik_awal"] = s;
  EXPECT_EQ(tolak_tx(besi_item_simpan, a), "(diterima)");
  // The detail is now empty, so the fingerprint s taken at the start no longer holds.
  EXPECT_EQ(sidik(), "d1fba762150c532c");
  // an empty fingerprint skips the check
  a["sidik_awal"] = "";
  EXPECT_EQ(tolak_tx(besi_item_simpan, a), "(diterima)");
}

// The cases cover both sides of the 0.05 tolerance, entries that are passed over, and each
// refusal. In "dua kali" the shares add up to 90, yet the repeat is reported, because it is met
// before the sum is checked.
TEST_F(Rincian, Persen) {
  struct Kasus {
    const char* nama;
    json daftar;
    std::string harap;
  } kasus[] = {
      {"selisih 0,04", {{{"varian", "D13"}, {"persen", 60}}, {{"varian", "D10"}, {"persen", "40,04"}}}, "(diterima)"},
      {"selisih 0,1", {{{"varian", "D13"}, {"persen", 60}}, {{"varian", "D10"}, {"persen", 39.9}}},
       "Jumlah persentase 99,9%, harus 100%."},
      {"sel kosong dan nol", {{{"varian", "D13"}, {"persen", ""}}, {{"varian", "D16"}, {"persen", 0}}, {{"varian", " D10 "}, {"persen", 100}}},
       "(diterima)"},
      {"hanya kosong", {{{"varian", "D13"}, {"persen", ""}}, {{"varian", "D10"}, {"persen", "0"}}},
       "Isi persentase minimal satu diameter."},
      {"bukan daftar", "60", "Isi persentase minimal satu diameter."},
      {"negatif", {{{"varian", "D13"}, {"persen", 110}}, {{"varian", "D10"}, {"persen", -10}}},
       "Persentase tidak boleh negatif."},
      {"dua kali", {{{"varian", "D13"}, {"persen", 50}}, {{"varian", "D13 "}, {"persen", 40}}},
       "Diameter D13 tertulis dua kali."},
      {"tidak dikenal", {{{"varian", "d13"}, {"persen", 100}}},
       "Diameter \"d13\" belum ada di daftar diameter proyek."},
      {"nonaktif", {{{"varian", "D16"}, {"persen", 100}}}, "Diameter D16 dinonaktifkan di proyek ini."},
  };
  // All cases save to the same item, so each accepted one replaces what the earlier ones left.
  for (const auto& k : kasus) EXPECT_EQ(persen(k.daftar), k.harap) << k.nama;
  // D10 is typed with spaces and 30 as text, to show that what is stored is the clean code and a
  // number.
  ASSERT_EQ(persen({{{"varian", " D10 "}, {"persen", 70}}, {{"varian", "D13"}, {"persen", "30"}}}), "(diterima)");
  // stored as the variant list spells them, in the order given
  EXPECT_EQ(semua("SELECT varian, persen FROM besi_persen ORDER BY rowid"),
            json::parse(R"([{"varian":"D10","persen":70.0},{"varian":"D13","persen":30.0}])"));
}

// Goes from cut list to percentages, back to a cut list and then to nothing, checking each time
// that the form left behind is gone.
TEST_F(Rincian, SatuBentukMenghapusBentukLain) {
  ASSERT_EQ(potong({k1({{"batang", 2}, {"panjang", 3}})}), "(diterima)");
  ASSERT_EQ(persen({{{"varian", "D13"}, {"persen", 100}}}), "(diterima)");
  EXPECT_EQ(baris(), json::array());
  ASSERT_EQ(potong({k1({{"kg", 5}})}), "(diterima)");
  // Looks at the whole table, which works because only i1 has had percentages in this test.
  EXPECT_EQ(semua("SELECT count(*) AS n FROM besi_persen")[0]["n"], 0);
  // The spaces around the word show that the form's name is trimmed before it is compared.
  ASSERT_EQ(tolak_tx(besi_item_simpan, {{"versi_id", "v1"}, {"item_id", "i1"}, {"cara", " kosong "}}), "(diterima)");
  EXPECT_EQ(sidik(), "d1fba762150c532c");
  // a fault after good lines keeps the earlier detail whole
  ASSERT_EQ(persen({{{"varian", "D13"}, {"persen", 100}}}), "(diterima)");
  // The first line is good and gets inserted; the second has a count but neither length nor
  // weight, so the refusal comes after the old rows were deleted and a new one written.
  EXPECT_EQ(potong({k1({{"batang", 2}, {"panjang", 3}}), k1({{"batang", 2}})}),
            "K1: isi jumlah batang dan panjang potong (atau berat kg).");
  // The fingerprint of D13 at 100 percent is back, so both the deletes and the insert were undone.
  EXPECT_EQ(sidik(), "ba21ce0528698daa");
}

// One line per case, with either the refusal or the stored figures. The first case types 9 bars
// yet expects 4, from 0.6 / 0.2 = 3 gaps. "batang, panjang dan kg" expects the weight dropped,
// while "batang dan kg" keeps it for want of a length. The last two cases sit on either side of
// the piece limit: 3000 × 1000 is refused, 2000 × 1000 accepted.
TEST_F(Rincian, BarisDaftarPotong) {
  struct Kasus {
    const char* nama;
    json e;
    std::string harap;
    json tersimpan;  // jumlah_elemen, batang, panjang, kg when accepted
  } kasus[] = {
      {"sengkang 0,6 / 0,2", k1({{"bentang", 0.6}, {"jarak", 0.2}, {"panjang", 1.2}, {"batang", 9}}), "",
       {1, 4, 1.2, nullptr}},
      {"sengkang 4,5 / 0,15", k1({{"bentang", "4,5"}, {"jarak", "0,15"}, {"panjang", 1.2}}), "", {1, 31, 1.2, nullptr}},
      {"bentang = jarak", k1({{"bentang", 0.2}, {"jarak", 0.2}, {"panjang", 1}}), "", {1, 2, 1.0, nullptr}},
      {"jarak > bentang", k1({{"bentang", 0.2}, {"jarak", 0.3}, {"panjang", 1}}),
       "K1: jarak sengkang (0,3 m) lebih besar dari bentang (0,2 m) — periksa satuan (meter).", nullptr},
      {"jarak 0", k1({{"bentang", 2}, {"jarak", 0}, {"panjang", 1}}),
       "K1: bentang dan jarak sengkang harus lebih dari 0.", nullptr},
      {"hanya bentang", k1({{"bentang", 2}, {"batang", 3}, {"panjang", 1}}), "", {1, 3, 1.0, nullptr}},
      {"panjang 60", k1({{"batang", 1}, {"panjang", 60}}), "", {1, 1, 60.0, nullptr}},
      {"panjang 60,01", k1({{"batang", 1}, {"panjang", "60,01"}}),
       "K1: panjang potong 60,01 m terlalu besar — isi dalam meter (mis. 3,45).", nullptr},
      {"panjang 0", k1({{"batang", 1}, {"panjang", 0}}), "K1: panjang potong harus lebih dari 0.", nullptr},
      {"panjang teks", k1({{"batang", 1}, {"panjang", "tiga"}}), "K1: panjang harus angka.", nullptr},
      {"kg 0", k1({{"kg", 0}}), "K1: berat harus lebih dari 0.", nullptr},
      {"elemen 2,5", k1({{"jumlah_elemen", "2,5"}, {"kg", 1}}),
       "K1: jumlah elemen harus bilangan bulat (tertulis 2,5).", nullptr},
      {"elemen 0", k1({{"jumlah_elemen", 0}, {"kg", 1}}), "K1: jumlah elemen harus lebih dari 0.", nullptr},
      {"elemen teks", k1({{"jumlah_elemen", "dua"}, {"kg", 1}}), "K1: jumlah elemen harus angka.", nullptr},
      {"elemen 2,0000001", k1({{"jumlah_elemen", 2.0000001}, {"kg", 1}}), "", {2, nullptr, nullptr, 1.0}},
      {"elemen kosong", k1({{"jumlah_elemen", " "}, {"kg", 1}}), "", {1, nullptr, nullptr, 1.0}},
      {"batang 1,5", k1({{"batang", 1.5}, {"panjang", 1}}),
       "K1: jumlah batang per elemen harus bilangan bulat (tertulis 1,5).", nullptr},
      {"batang, panjang dan kg", k1({{"batang", 2}, {"panjang", 3}, {"kg", 9}}), "", {1, 2, 3.0, nullptr}},
      {"batang dan kg", k1({{"batang", 2}, {"kg", 9}}), "", {1, 2, nullptr, 9.0}},
      {"hanya batang", k1({{"batang", 2}}), "K1: isi jumlah batang dan panjang potong (atau berat kg).", nullptr},
      {"diameter asing", k1({{"varian", "D99"}, {"kg", 1}}),
       "K1: Diameter \"D99\" belum ada di daftar diameter proyek.", nullptr},
      {"diameter nonaktif", k1({{"varian", "D16"}, {"kg", 1}}), "K1: Diameter D16 dinonaktifkan di proyek ini.", nullptr},
      // pieces per line are bounded: 3,000 elements × 1,000 bars
      {"di atas batas", k1({{"jumlah_elemen", 3000}, {"batang", 1000}, {"panjang", 1}}),
       "K1: 3.000.000 potongan dalam satu baris, paling banyak 2.000.000.", nullptr},
      {"tepat batas", k1({{"jumlah_elemen", 2000}, {"batang", 1000}, {"kg", 1}}), "", {2000, 1000, nullptr, 1.0}},
  };
  for (const auto& k : kasus) {
    const std::string r = potong({k.e});
    // An empty expected text marks a case that must be accepted and goes on to the stored figures.
    if (!k.harap.empty()) {
      EXPECT_EQ(r, k.harap) << k.nama;
      continue;
    }
    ASSERT_EQ(r, "(diterima)") << k.nama;
    // Each accepted save replaces the one before, so the first row is this case's line.
    json b = baris()[0];
    // JSON numbers compare by value, so an expected 4 matches a stored 4.0; null stands for a cell
    // left empty.
    EXPECT_EQ((json{b["jumlah_elemen"], b["batang"], b["panjang"], b["kg"]}), k.tersimpan) << k.nama;
  }
}

// A spacing that does not divide the span begins one more gap, so the bar
// bender's count has one more bar; a division that is whole only up to
// rounding stays whole.
TEST_F(Rincian, JumlahSengkang) {
  // Span and spacing are text with decimal commas, as a user types them, so the division works on
  // parsed values.
  struct Kasus {
    const char *bentang, *jarak;
    int batang;
  } kasus[] = {
      {"4,0", "0,15", 28},   // 26,67 spacings: 27 gaps of 14,8 cm
      {"1,2", "0,1", 13},    // 11,999… by rounding: 12 gaps
      {"3,0", "0,15", 21},   // 20,000…04 by rounding: 20 gaps
      {"0,15", "0,15", 2},   // one gap
      {"1,01", "0,1", 12},   // a centimetre over: one more gap
  };
  // No bar count is sent, so the stored one can only come from span and spacing.
  for (const auto& k : kasus) {
    ASSERT_EQ(potong({k1({{"bentang", k.bentang}, {"jarak", k.jarak}, {"panjang", 1.2}})}), "(diterima)")
        << k.bentang << " / " << k.jarak;
    EXPECT_EQ(baris()[0]["batang"], k.batang) << k.bentang << " / " << k.jarak;
  }
}

TEST_F(Rincian, BarisKosongDilewatiPosisinyaTetap) {
  // Name, diameter, count and length are blank in different ways (a space, empty text, null) and
  // the weight is absent. The filled cells are those that do not save a line from being skipped.
  json kosong = {{"elemen", " "}, {"varian", ""}, {"batang", ""}, {"panjang", nullptr}, {"jumlah_elemen", 3},
                 {"bentang", 2}, {"jarak", 0.2}, {"catatan", "isi"}};
  // Two skipped lines amount to no lines, the same refusal as for an empty list.
  EXPECT_EQ(potong({kosong, kosong}), "Daftar potong masih kosong.");
  EXPECT_EQ(potong({}), "Daftar potong masih kosong.");
  // the third element is "baris 3" even with the second skipped
  json tanpa_nama = {{"varian", "D13"}, {"batang", 2}};
  // The middle line is skipped but still counted, and the nameless third has no length or weight,
  // so it is refused under its position.
  EXPECT_EQ(potong({k1({{"kg", 1}}), kosong, tanpa_nama}),
            "baris 3: isi jumlah batang dan panjang potong (atau berat kg).");
  // a diameter alone keeps a line from being skipped
  EXPECT_EQ(potong({{{"varian", "D13"}}}), "baris 1: isi jumlah batang dan panjang potong (atau berat kg).");
  // A length completes the third line, so the same list is now accepted.
  tanpa_nama["panjang"] = 2.5;
  tanpa_nama["catatan"] = "  ujung  ";
  ASSERT_EQ(potong({k1({{"kg", 1}}), kosong, tanpa_nama}), "(diterima)");
  json b = baris();
  ASSERT_EQ(b.size(), 2u);
  // The skipped line leaves a gap: the stored positions are 0 and 2, not 0 and 1.
  EXPECT_EQ(b[1]["urut"], 2);
  // The "baris 3" label is for messages only; the stored name stays empty.
  EXPECT_EQ(b[1]["elemen"], "");
  // The remark was sent with spaces on both sides and is stored trimmed.
  EXPECT_EQ(b[1]["catatan"], "ujung");
}

}  // namespace
}  // namespace kestrova
