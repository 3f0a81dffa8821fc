/*
 * Feeds the argument readers small JSON values and compares either the value read or the exact
 * refusal text. Most tests walk a table of cases and print the failing input, so a new rule
 * usually needs only a new row. The number tests pair the check made before dispatch with the
 * reader used afterwards, since both must agree on the bounds. The date tests run on a pinned
 * clock and set the time zone themselves, which is shared state that their fixture restores after
 * each test.
 */
#include <gtest/gtest.h>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {
namespace {

// Throws on malformed JSON, so a typing slip in a case fails its test instead of passing as an
// empty value.
json args(std::string_view teks) { return json::parse(teks); }

// The spaces around "  Budi " must survive, because trimming belongs to teks_wajib and teks_rapi.
// Empty text is still a value here, unlike null, and "S" finds nothing because keys are
// case-sensitive.
TEST(TeksOpsional, Tabel) {
  auto a = args(R"({"s":"  Budi ","e":"","n":12,"b":true,"z":null,"o":{},"l":["x"]})");
  EXPECT_EQ(teks_opsional(a, "s"), "  Budi ");
  EXPECT_EQ(teks_opsional(a, "e"), "");
  for (auto k : {"n", "b", "z", "o", "l", "tidak_ada", "S"})
    EXPECT_EQ(teks_opsional(a, k), std::nullopt) << k;
  // An array that holds the text "s" has no key "s", and a bare string has no members, so both
  // give none rather than throwing.
  EXPECT_EQ(teks_opsional(args(R"(["s"])"), "s"), std::nullopt);
  EXPECT_EQ(teks_opsional(json("s"), "s"), std::nullopt);
}

TEST(TeksWajib, Tabel) {
  struct Kasus {
    const char* args;
    std::optional<std::string> hasil;  // none: the "wajib diisi" refusal
  } kasus[] = {
      {R"({"nama":" Budi "})", "Budi"},
      {R"({"nama":"\u00a0Budi Santoso\u3000"})", "Budi Santoso"},
      {R"({"nama":"   "})", std::nullopt},
      {R"({"nama":""})", std::nullopt},
      {R"({"nama":12})", std::nullopt},
      {R"({"nama":null})", std::nullopt},
      {R"({})", std::nullopt},
      {R"([])", std::nullopt},
  };
  for (const auto& k : kasus) {
    auto r = teks_wajib(args(k.args), "nama", "Nama");
    if (k.hasil) {
      // ASSERT rather than EXPECT, because the next line dereferences r.
      ASSERT_TRUE(r) << k.args;
      EXPECT_EQ(*r, *k.hasil);
    } else {
      ASSERT_FALSE(r) << k.args;
      EXPECT_EQ(r.error(), "Nama wajib diisi.");
    }
  }
}

TEST(TeksJson, HanyaTeksDipangkas) {
  EXPECT_EQ(teks_json(json(12)), "");
  EXPECT_EQ(teks_json(json(" a ")), "a");
  EXPECT_EQ(teks_json(json()), "");
  EXPECT_EQ(teks_json(json::array({"a"})), "");
}

// None and blank must stay distinct: only a missing text gives none.
TEST(SalinTeksRapi, KosongTetapKosong) {
  EXPECT_EQ(salin_teks_rapi(std::nullopt), std::nullopt);
  EXPECT_EQ(salin_teks_rapi(std::string("\u00a0 Galian \n")), "Galian");
  EXPECT_EQ(salin_teks_rapi(std::string("  ")), "");
}

// In "1.234,5" the dot groups thousands and the comma marks decimals, giving 1234.5. The largest
// 64-bit unsigned value is no exact double; the expected literal rounds the same way, so the two
// compare equal.
TEST(AngkaOpsional, Tabel) {
  auto a = args(R"({"n":1500,"neg":-3,"besar":18446744073709551615,"f":2.5,
                    "id":"1.234,5","abc":"abc","b":true,"z":null,"kosong":"","l":[1]})");
  struct Kasus {
    const char* kunci;
    std::optional<double> nilai;
  } kasus[] = {
      {"n", 1500},      {"neg", -3},           {"besar", 18446744073709551615.0},
      {"f", 2.5},       {"id", 1234.5},        {"abc", std::nullopt},
      {"b", std::nullopt}, {"z", std::nullopt}, {"kosong", std::nullopt},
      {"l", std::nullopt}, {"tidak_ada", std::nullopt},
  };
  for (const auto& k : kasus) EXPECT_EQ(angka_opsional(a, k.kunci), k.nilai) << k.kunci;
  EXPECT_EQ(angka_opsional(json(5), "n"), std::nullopt);
}

// Each kind at its bound, one past it either side, the largest double and
// texts that name no finite number; the refusal names the field and the
// bound as a user reads it.
TEST(BatasAngka, TabelMenurutJenisKolom) {
  const std::string UANG = "100.000.000.000.000", BANYAK = "1.000.000.000", LAJU = "10.000";
  // The values are json so that one table can hold both numbers and texts for the same field,
  // which must meet the same bound.
  struct Kasus {
    const char* kunci;
    json nilai;
    std::string galat;  // "" when it fits
  } kasus[] = {
      {"nilai", 1e14, ""},
      {"nilai", 1e14 + 1, "Nilai terlalu besar: paling besar " + UANG + "."},
      {"nilai", "100.000.000.000.000", ""},
      {"nilai", "100.000.000.000.001", "Nilai terlalu besar: paling besar " + UANG + "."},
      {"saldo_awal", -1e14, ""},
      {"saldo_awal", -1e14 - 1, "Saldo awal terlalu kecil: paling kecil -" + UANG + "."},
      {"saldo_awal", -1e308, "Saldo awal terlalu kecil: paling kecil -" + UANG + "."},
      {"hs_manual", 1e308, "Harga satuan manual terlalu besar: paling besar " + UANG + "."},
      {"harga", "1e308", "Harga terlalu besar: paling besar " + UANG + "."},
      {"volume", 1e9, ""},
      {"volume", 1e9 + 0.001, "Volume terlalu besar: paling besar " + BANYAK + "."},
      {"jumlah", 1e308, "Jumlah terlalu besar: paling besar " + BANYAK + "."},
      {"koef", 18446744073709551615u, "Koefisien terlalu besar: paling besar " + BANYAK + "."},
      {"ppn_persen", 1e4, ""},
      {"ppn_persen", 10001, "PPN (%) terlalu besar: paling besar " + LAJU + "."},
      // Texts that read as no number are left to the handler, which refuses
      // them as not a number; none of them reaches a sum.
      {"nilai", "Infinity", ""},
      {"nilai", "inf", ""},
      {"nilai", "NaN", ""},
      {"nilai", "1e309", ""},
      {"nilai", "-1e309", ""},
      // Counts and ordinals have no bound of their own.
      {"urut", 1e308, ""},
      {"tahun", 1e300, ""},
  };
  for (const auto& k : kasus) {
    // The inner pair starts with a string, so the library builds an object with one member, not an
    // array.
    json a = {{k.kunci, k.nilai}};
    auto r = periksa_batas_angka(a);
    EXPECT_EQ(r ? std::string() : r.error(), k.galat) << k.kunci << " " << k.nilai.dump();
    // The reader gives no number past the bound either.
    if (!k.galat.empty()) EXPECT_EQ(angka_opsional(a, k.kunci), std::nullopt) << k.kunci;
  }
  // These passed the bound check above without a refusal, so the reader must be the one to yield
  // none.
  for (const char* t : {"Infinity", "inf", "NaN", "1e309", "-1e309"})
    EXPECT_EQ(angka_opsional(json{{"nilai", t}}, "nilai"), std::nullopt) << t;
}

// A row of a list is checked by its own field names, at any depth; the
// gate's before-image is no input.
TEST(BatasAngka, BarisDalamDaftarDanKunciGerbang) {
  // The first row fits. The walk goes on through the second row into "rincian", where 2e9 exceeds
  // the 1e9 allowed for "volume".
  auto r = periksa_batas_angka(json::parse(R"({"baris":[{"jumlah":5,"harga":1000},
                                                          {"jumlah":2,"rincian":{"volume":2e9}}]})"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Volume terlalu besar: paling besar 1.000.000.000.");
  // The key "_awal" is skipped with all that lies under it, so the 1e308 inside is never looked
  // at.
  EXPECT_TRUE(periksa_batas_angka(json::parse(R"({"_awal":{"nilai":1e308},"id":"x"})")));
  // List elements have no field name and therefore no bound to break.
  EXPECT_TRUE(periksa_batas_angka(json::parse(R"([1e308, "1e308"])")));
}

// The product is what is bounded: 1e9 times 1e5 is exactly 1e14 and passes, 1e9 times 100000.01 is
// 1e7 over, and -1e9 times 1e6 is -1e15, below the lower bound.
TEST(BatasAngka, HasilKaliDiBatasJumlah) {
  EXPECT_EQ(tolak_hasil_kali(1e9, 1e5, "Jumlah harga"), std::nullopt);
  EXPECT_EQ(tolak_hasil_kali(1e9, 100000.01, "Jumlah harga"),
            "Jumlah harga terlalu besar: paling besar 100.000.000.000.000.");
  EXPECT_EQ(tolak_hasil_kali(-1e9, 1e6, "Jumlah harga"),
            "Jumlah harga terlalu kecil: paling kecil -100.000.000.000.000.");
}

// Text counts when it reads as a number, so "1.250.000" passes, but true, null, empty text and
// "inf" do not.
TEST(ApakahAngka, Tabel) {
  struct Kasus {
    json v;
    bool angka;
  } kasus[] = {{json(), false},     {json(""), false},   {json("0"), true},
               {json(0), true},     {json(-1.5), true},  {json("1.250.000"), true},
               {json("abc"), false}, {json(true), false}, {json("inf"), false},
               {json::array(), false}};
  for (const auto& k : kasus) EXPECT_EQ(apakah_angka(k.v), k.angka) << k.v.dump();
}

// Noon UTC is 19:00 in WIB and 21:00 in WIT, so the pinned day is the same in both zones.
struct AmbilTanggal : ::testing::Test {
  void SetUp() override {
    // 2026-03-10 12:00 UTC
    atur_jam_uji((20522LL * 86'400'000) + 12 * 3'600'000);
  }
  // The clock and the zone outlive a single test, so both are put back for whichever runs next.
  void TearDown() override {
    atur_jam_uji(std::nullopt);
    atur_zona("WIB");
  }
  Bantu<std::string> ambil(std::string_view teks) {
    return ambil_tanggal(json{{"tgl", std::string(teks)}}, "tgl", "Tanggal terima");
  }
};

TEST_F(AmbilTanggal, Tabel) {
  // Proves the pinned day first; if it were off, the today and tomorrow rows below would fail for
  // the wrong reason.
  ASSERT_EQ(tanggal_dari_hari(hari_ini()), "2026-03-10");
  struct Kasus {
    const char* teks;
    const char* hasil;  // the stored form, or the error text
    bool ok;
  } kasus[] = {
      {"2026-03-10", "2026-03-10", true},
      {" 2026-3-9 ", "2026-03-09", true},
      {"2026-1-5", "2026-01-05", true},
      {"1999-12-31", "1999-12-31", true},
      {"2026-03-11", "Tanggal terima tidak boleh di masa depan.", false},
      {"2026-02-30", "Tanggal terima tidak valid (TTTT-BB-HH).", false},
      {"2026-13-01", "Tanggal terima tidak valid (TTTT-BB-HH).", false},
      {"10-03-2026", "Tanggal terima tidak valid (TTTT-BB-HH).", false},
      {"kemarin", "Tanggal terima tidak valid (TTTT-BB-HH).", false},
      {"   ", "Tanggal terima wajib diisi.", false},
  };
  for (const auto& k : kasus) {
    auto r = ambil(k.teks);
    EXPECT_EQ(r.has_value(), k.ok) << k.teks;
    EXPECT_EQ(r ? *r : r.error(), k.hasil) << k.teks;
  }
  // Without the key the refusal is the one for missing text, and it carries the label passed in.
  EXPECT_EQ(ambil_tanggal(json::object(), "tgl", "Tanggal").error(), "Tanggal wajib diisi.");
}

// At that moment it is 23:00 on the 10th in WIB and 01:00 on the 11th in WIT, so the same date is
// refused and then accepted with only the zone changed.
TEST_F(AmbilTanggal, BesokMenurutZonaPerusahaan) {
  // 2026-03-10 16:00 UTC is already 2026-03-11 in WIT (UTC+9) but not in WIB.
  atur_jam_uji(20522LL * 86'400'000 + 16 * 3'600'000);
  atur_zona("WIB");
  EXPECT_FALSE(ambil("2026-03-11"));
  atur_zona("WIT");
  EXPECT_EQ(ambil("2026-03-11"), "2026-03-11");
  EXPECT_FALSE(ambil("2026-03-12"));
}

// The rows sit at both length limits: 8 and 64 pass, 7 and 65 fail. "abcdé123" is long enough and
// fails on its letter alone. The last row passes its length explicitly to keep the zero byte, and
// its literal is split so that \0 does not absorb the digits after it as an octal escape.
TEST(IdSah, Tabel) {
  struct Kasus {
    std::string id;
    bool sah;
  } kasus[] = {
      {"abcd-123", true},
      {"abc-123", false},
      {std::string(64, 'a'), true},
      {std::string(65, 'a'), false},
      {"123e4567-e89b-42d3-a456-426614174000", true},
      {"123e4567e89b42d3a456426614174000", true},
      {"abcd_123", false},
      {"abcdé123", false},
      {"abcd 123", false},
      {"abcd123/", false},
      {"", false},
      {std::string("abcd\0" "123", 8), false},
  };
  for (const auto& k : kasus) EXPECT_EQ(id_sah(k.id), k.sah) << k.id;
}

}  // namespace
}  // namespace kestrova
