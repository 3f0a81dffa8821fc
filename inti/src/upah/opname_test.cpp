/*
 * Tests how a claim on a piecework contract is calculated: volume to date less the earlier claims,
 * gross, retention, income tax, deduction, the amount paid and its wording. Fixture helpers write
 * contract, claims and lines into the database, and the tests read the result back through
 * baca_opname and pajak_opname. A draft is worked out from the contract as it stands now, while an
 * approved claim answers the calculation stored with it, so order matters: volumes come first,
 * approval next, contract changes last. The final test needs no database and feeds odd JSON to
 * peta_vol_sd.
 */
#include <gtest/gtest.h>

#include <functional>

#include "inti/src/upah/uji_borongan.hpp"
#include "inti/src/upah/vol_sd.hpp"

namespace kestrova::uji {
namespace {

// Contract spk-hitung-01: Galian tanah (contract volume 10) at 1,000 and
// Urugan pasir (estimate volume 5) at 3. Claims are written straight into
// the tables, so each case sets exactly the history it needs.
class HitungOpname : public Borongan {
 protected:
  void SetUp() override {
    Borongan::SetUp();
    spk(SPK, {{{"item_id", "i-galian"}, {"harga", 1000}}, {{"item_id", "i-urug"}, {"harga", 3}}});
  }
  // A claim; `beku` the galian and urug volumes of its frozen calculation
  // (none: no frozen calculation).
  void klaim(const std::string& id, int nomor, const std::string& status,
             std::optional<std::pair<double, double>> beku = std::nullopt) {
    // Stays null when the claim has no frozen calculation; otherwise it becomes a string of JSON
    // text, because dump() is applied. The gross of 1 is filler that no test compares.
    json h = nullptr;
    if (beku)
      h = json{{"item", {{{"item_id", "i-galian"}, {"vol_sd", beku->first}}, {{"item_id", "i-urug"}, {"vol_sd", beku->second}}}},
               {"bruto", 1}}
              .dump();
    // Every claim gets the same date and creation time, so within one contract only nomor tells
    // earlier claims from later ones.
    auto r = db.ubah("INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, status, hitung, dibuat) "
                     "VALUES (?1, ?2, 'p1', ?3, '2026-05-10', ?4, ?5, '1')",
                     id, SPK, nomor, status, h);
    // ASSERT_TRUE needs a void function, and a failure leaves only this helper, not the test that
    // called it.
    ASSERT_TRUE(r) << r.error();
  }
  // The volume is the total to date, not the part added by this claim. Writing the row directly
  // lets a case store volumes above the contract or an item the contract lacks.
  void garis(const std::string& opname_id, const std::string& item_id, double vol, const std::string& ket = "") {
    auto r = db.ubah("INSERT INTO opname_bor_item(opname_id, item_id, vol_sd, keterangan) VALUES (?1, ?2, ?3, ?4)",
                     opname_id, item_id, vol, ket);
    ASSERT_TRUE(r) << r.error();
  }
  static constexpr const char* SPK = "spk-hitung-01";
  // The raw SQL in the tests repeats this id as a literal, so a change here must be made there
  // too.
  static constexpr const char* INI = "opb-ini-000001";
};

TEST_F(HitungOpname, PerhitunganLangsung) {
  // lalu is the volume to date of the earlier claims and ini is sd less lalu. With lalu 2, sd 5
  // and a price of 1,000, ini is 3 and nilai_ini 3,000.
  struct Vol {
    double lalu, sd, ini, nilai_ini;
  };
  struct Kasus {
    const char* nama;
    std::function<void()> siapkan;  // history and this claim (INI)
    Vol galian, urug;
    double bruto, retensi, tagihan;
    const char* terbilang;
    json masalah;
  };
  const Kasus kasus[] = {
      {"klaim pertama",
       [this] {
         klaim(INI, 1, "draf");
         garis(INI, "i-galian", 4, "as 1-3");
         // 2.5 × 3 = 7.5 becomes 8 in the line's value, and the gross is 4,000 + 8 = 4,008.
         garis(INI, "i-urug", 2.5);
       },
       {0, 4, 4, 4000}, {0, 2.5, 2.5, 8}, 4008, 0, 4008, "Empat ribu delapan rupiah", json::array()},
      {"tanpa baris: semua sama dengan opname lalu, potongan membuat tagihan negatif",
       [this] {
         // With no lines written for this claim, both items keep the earlier 3 and 1 as their
         // volume to date. The gross is then 0, and the deduction of 500 alone makes the amount
         // -500.
         klaim("opb-lalu-0001", 1, "disetujui", std::pair{3.0, 1.0});
         klaim(INI, 2, "draf");
         sql("UPDATE opname_bor SET potongan = 500 WHERE id = 'opb-ini-000001'");
       },
       {3, 3, 0, 0}, {1, 1, 0, 0}, 0, 0, -500, "Minus lima ratus rupiah", json::array()},
      {"draf, diajukan dan dibuka ulang dilewati; opname sesudahnya tidak dihitung",
       [this] {
         klaim("opb-lalu-0001", 1, "disetujui", std::pair{1.0, 0.0});
         // This is the claim that counts as the previous one: the highest number below 5 that is
         // approved or paid. Galian therefore starts from 2, not from the 1 of claim 1 or the 9 of
         // claim 6, and 5 - 2 = 3.
         klaim("opb-lalu-0002", 2, "dibayar", std::pair{2.0, 1.0});
         klaim("opb-lalu-0003", 3, "draf");
         klaim("opb-lalu-0004", 4, "diajukan");
         klaim(INI, 5, "draf");
         klaim("opb-lalu-0006", 6, "disetujui", std::pair{9.0, 4.0});
         garis(INI, "i-galian", 5);
       },
       {2, 5, 3, 3000}, {1, 1, 0, 0}, 3000, 0, 3000, "Tiga ribu rupiah", json::array()},
      {"batas volume kontrak dan opname lalu dalam 0,000000001",
       [this] {
         klaim("opb-lalu-0001", 1, "disetujui", std::pair{3.0, 1.0});
         klaim(INI, 2, "draf");
         // Half of the allowed 0.000000001 above the contract's 10, so no problem is listed. The
         // value 7.0000000005 × 1,000 rounds to 7,000.
         garis(INI, "i-galian", 10 + 0.0000000005);
         // The same half step below the earlier 1 is accepted too. Its tiny negative value rounds
         // to minus zero, which compares equal to 0.
         garis(INI, "i-urug", 1 - 0.0000000005);
       },
       {3, 10 + 0.0000000005, 7.0000000005, 7000}, {1, 1 - 0.0000000005, -0.0000000005, -0.0}, 7000, 0, 7000,
       "Tujuh ribu rupiah", json::array()},
      {"melebihi kontrak dan turun dari opname lalu",
       [this] {
         klaim("opb-lalu-0001", 1, "disetujui", std::pair{3.0, 1.0});
         klaim(INI, 2, "draf");
         // Over by 0.000000002, twice the tolerance, so the volume is listed as a problem. It is
         // still valued in full and not cut back to 10.
         garis(INI, "i-galian", 10.000000002);
         // (0.5 - 1) × 3 = -1.5 rounds away from zero to -2. The gross of 7,000 - 2 = 6,998 shows
         // that lines are rounded before they are added; rounding the sum instead would give
         // 6,999.
         garis(INI, "i-urug", 0.5);
         garis(INI, "i-plester", 99);  // no longer in the contract: ignored
       },
       {3, 10.000000002, 7.000000002, 7000}, {1, 0.5, -0.5, -2}, 6998, 0, 6998, "Enam ribu sembilan ratus sembilan puluh delapan rupiah",
       json{"I.1 \"Galian tanah\": 10,000000002 melebihi volume kontrak 10",
            "I.2 \"Urugan pasir\": 0,5 lebih kecil dari opname lalu 1"}},
      {"retensi 5% dibulatkan",
       [this] {
         klaim(INI, 1, "draf");
         // 5% of 1,234,567 is 61,728.35, kept as 61,728, which leaves 1,172,839 to pay. Both
         // contract tables are changed here, which is why the loop puts retention and price back.
         sql("UPDATE borongan SET retensi = 5; UPDATE borongan_item SET harga = 1234567 WHERE item_id = 'i-galian'");
         garis(INI, "i-galian", 1);
       },
       {0, 1, 1, 1234567}, {0, 0, 0, 0}, 1234567, 61728, 1172839,
       "Satu juta seratus tujuh puluh dua ribu delapan ratus tiga puluh sembilan rupiah", json::array()},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    // Puts back what a former case may have changed. The second case expects no lines although the
    // first wrote two under the same claim id, so the test counts on a claim's lines going when
    // the claim is deleted.
    sql("DELETE FROM opname_bor; UPDATE borongan SET retensi = 0; "
        "UPDATE borongan_item SET harga = 1000 WHERE item_id = 'i-galian'");
    k.siapkan();
    json r = baca_opname(INI);
    const json& h = r["hitung"];
    // Stops the test before the loop indexes a missing element of a const array, which the JSON
    // library leaves undefined. It also proves that the extra i-plester line adds no item.
    ASSERT_EQ(h["item"].size(), 2u);
    // The reply lists items in contract order, so index 0 is galian and index 1 is urug.
    const Vol* v[] = {&k.galian, &k.urug};
    for (int i = 0; i < 2; ++i) {
      const json& b = h["item"][i];
      EXPECT_EQ(b["vol_lalu"], v[i]->lalu) << i;
      EXPECT_EQ(b["vol_sd"], v[i]->sd) << i;
      // This value comes from a subtraction of doubles, such as 10.000000002 - 3, whose last bits
      // may differ from the literal. The other figures are compared exactly.
      EXPECT_NEAR(b["vol_ini"].get<double>(), v[i]->ini, 1e-12) << i;
      EXPECT_EQ(b["nilai_ini"], v[i]->nilai_ini) << i;
    }
    EXPECT_EQ(h["bruto"], k.bruto);
    EXPECT_EQ(h["retensi"], k.retensi);
    EXPECT_EQ(h["tagihan"], k.tagihan);
    EXPECT_EQ(h["terbilang"], k.terbilang);
    EXPECT_EQ(h["masalah"], k.masalah);
  }
}

// The whole shape of one line and of the reply.
TEST_F(HitungOpname, BentukBalasan) {
  klaim(INI, 1, "draf");
  garis(INI, "i-galian", 2.5, "as 1-3");
  // Retention is 10% of the gross 2,500 = 250, so 2,500 - 250 - 100 leaves 2,150.
  sql("UPDATE opname_bor SET potongan = 100, potongan_ket = 'kasbon' WHERE id = 'opb-ini-000001';"
      "UPDATE borongan SET retensi = 10");
  // The spaces around the id check that it is trimmed before the lookup.
  json r = baca_opname(" opb-ini-000001 ");
  // Whole objects are compared, so a field added to or dropped from a line fails here, not just a
  // wrong value.
  EXPECT_EQ(r["hitung"]["item"][0], (json{{"item_id", "i-galian"}, {"uraian", "Galian tanah"}, {"satuan", "m3"},
                                          {"harga", 1000.0}, {"vol_kontrak", 10.0}, {"vol_lalu", 0.0},
                                          {"vol_sd", 2.5}, {"vol_ini", 2.5}, {"nilai_ini", 2500.0},
                                          {"nilai_sd", 2500.0}, {"keterangan", "as 1-3"}}));
  // An item without a line of its own is still listed, with an empty note instead of a missing
  // one.
  EXPECT_EQ(r["hitung"]["item"][1]["keterangan"], "");
  json h = r["hitung"];
  h.erase("item");
  EXPECT_EQ(h, (json{{"bruto", 2500.0}, {"retensi_persen", 10.0}, {"retensi", 250.0}, {"potongan", 100.0},
                     {"potongan_ket", "kasbon"}, {"pph_persen", 0.0}, {"pph", 0.0}, {"tagihan", 2150.0},
                     {"terbilang", "Dua ribu seratus lima puluh rupiah"},
                     {"masalah", json::array()}}));
  EXPECT_EQ(r["borongan"]["id"], SPK);
  // A draft has neither a stored calculation nor a payment, and the reply leaves the keys out
  // instead of sending null.
  EXPECT_FALSE(r.contains("hitung_simpan"));
  EXPECT_FALSE(r.contains("kas"));
  for (const char* k : {"id", "borongan_id", "proyek_id", "nomor", "sd", "status", "potongan", "potongan_ket",
                        "pembuat", "dibuat", "setuju_oleh", "setuju_waktu", "status_catatan"})
    EXPECT_TRUE(r.contains(k)) << k;
  EXPECT_EQ(pajak_opname(db, INI)->bruto, 2500);

  // A blank id counts as not given, while an unknown one gets a different message, the same from
  // both functions.
  EXPECT_EQ(tolak(hitung_opname_borongan, {{"id", "  "}}), "Opname borongan wajib diisi.");
  EXPECT_EQ(tolak(hitung_opname_borongan, {{"id", "opb-tidak-ada"}}), "Opname borongan tidak ditemukan.");
  EXPECT_EQ(pajak_opname(db, "opb-tidak-ada").error(), "Opname borongan tidak ditemukan.");
}

// An approved claim answers its frozen calculation after the contract's
// prices change; a draft of the same contract shows the new price. The
// frozen text keeps its members in the stored order.
TEST_F(HitungOpname, HitunganBekuTidakIkutHarga) {
  opname("opb-beku-0001", SPK);
  // The volume has to be set before approval, since approval stores the calculation: 2 × 1,000 =
  // 2,000.
  ubah_volume("opb-beku-0001", {{{"item_id", "i-galian"}, {"volume", 2}}});
  setujui("opb-beku-0001");
  const std::string teks = satu("SELECT hitung FROM opname_bor WHERE id = 'opb-beku-0001'")["hitung"];
  // Compared as text because equality of parsed objects would not notice a changed member order.
  EXPECT_TRUE(teks.starts_with("{\"item\":[{\"item_id\":\"i-galian\",\"uraian\":\"Galian tanah\",\"satuan\":\"m3\","
                               "\"harga\":1000.0,\"vol_kontrak\":10.0,\"vol_lalu\":0.0,\"vol_sd\":2.0,"))
      << teks;
  EXPECT_NE(teks.find("],\"bruto\":2000.0,\"retensi_persen\":0.0,\"retensi\":0.0,\"potongan\":0.0,\"potongan_ket\":\"\","
                      "\"pph_persen\":0.0,\"pph\":0.0,\"tagihan\":2000.0,\"terbilang\":\"Dua ribu rupiah\",\"masalah\":[]}"),
            std::string::npos)
      << teks;
  // Taken before the price changes, to be compared with the reply afterwards.
  const json beku = baca_opname("opb-beku-0001")["hitung"];

  sql("UPDATE borongan_item SET harga = 4000 WHERE item_id = 'i-galian'");
  EXPECT_EQ(baca_opname("opb-beku-0001")["hitung"], beku);
  opname("opb-beku-0002", SPK);
  ubah_volume("opb-beku-0002", {{{"item_id", "i-galian"}, {"volume", 3}}});
  json h = baca_opname("opb-beku-0002")["hitung"];
  // The earlier volume comes from the approved claim. The new claim states 3 to date, so 3 - 2 = 1
  // is charged at the new price: 4,000.
  EXPECT_EQ(h["item"][0]["vol_lalu"], 2.0);
  EXPECT_EQ(h["bruto"], 4000.0);
}

// The income tax the contract withholds comes off the amount paid, on the
// gross and rounded to the rupiah; approval freezes it, so a later change of
// the rate leaves an approved claim as it was, and a claim frozen before
// contracts withheld tax reads as withholding nothing.
TEST_F(HitungOpname, PphDipotongDariTagihan) {
  struct Kasus {
    json persen;  // the contract's rate as the dialog sends it
    double pph, tagihan;
  } kasus[] = {
      {json(), 0, 3500000},      // none kept on the contract
      {"1,75", 61250, 3438750},  // 3,500,000 × 1.75%
      {2.65, 92750, 3407250},
  };
  // Ten units at this price make the gross of 3,500,000 that all three rates are applied to.
  sql("UPDATE borongan_item SET harga = 350000 WHERE item_id = 'i-galian'");
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.persen.dump());
    // The rate goes through the save operation, not SQL, so that text with a decimal comma, a
    // plain number and null are all read as a user's input would be.
    ok(borongan_simpan, {{"proyek_id", "p1"}, {"id", SPK}, {"nomor", "SPK-01"}, {"rekanan_id", "rk-tono"},
                         {"judul", "Galian"}, {"tanggal", "2026-05-01"}, {"pph_persen", k.persen}});
    // Each pass writes the same claim id again, so the former one has to go first.
    sql("DELETE FROM opname_bor");
    klaim(INI, 1, "draf");
    garis(INI, "i-galian", 10);
    const json h = baca_opname(INI)["hitung"];
    EXPECT_EQ(h["bruto"], 3500000.0);
    EXPECT_EQ(h["pph"], k.pph);
    EXPECT_EQ(h["tagihan"], k.tagihan);
    // The tax reader and the full reply must agree on both the rate and the amount.
    const PajakOpname p = *pajak_opname(db, INI);
    EXPECT_EQ(p.pph, k.pph);
    EXPECT_EQ(p.tarif, h["pph_persen"].get<double>());
  }
  // Frozen at 2.65%: the rate's later change reaches only live claims.
  setujui(INI);
  // A live claim would now withhold 140,000. The approved one, left by the last pass of the loop,
  // keeps its 92,750.
  sql("UPDATE borongan SET pph_persen = 4");
  EXPECT_EQ(baca_opname(INI)["hitung"]["pph"], 92750.0);
  // Frozen without the keys: nothing withheld, the whole gross paid.
  sql(R"(UPDATE opname_bor SET hitung = '{"item":[],"bruto":5000,"retensi":0,"potongan":0,"tagihan":5000}')");
  const PajakOpname lama = *pajak_opname(db, INI);
  EXPECT_EQ(lama.bruto, 5000);
  EXPECT_EQ(lama.pph, 0);
  EXPECT_EQ(lama.tarif, 0);
}

// The payment row shows under `kas` until the cash book reverses it.
TEST_F(HitungOpname, KasHanyaSelamaPembayaranBerlaku) {
  klaim(INI, 1, "dibayar", std::pair{1.0, 0.0});
  // The row points to the claim through sumber and ref_id.
  sql("INSERT INTO rekening(id, nama, jenis, saldo_awal, aktif, dibuat) VALUES ('rek-bank', 'BRI', 'bank', 0, 1, '1');"
      "INSERT INTO kas(id, nomor, arah, rekening_id, tanggal, nilai, kategori, proyek_id, sumber, ref_id, status, "
      "dibuat) VALUES ('kb-opb-ini-000001', 'BKK-0001/2026', 'keluar', 'rek-bank', '2026-05-20', 1, 'borongan', 'p1', "
      "'borongan', 'opb-ini-000001', 'dibayar', '1')");
  json r = baca_opname(INI);
  EXPECT_EQ(r["kas"]["nomor"], "BKK-0001/2026");
  EXPECT_EQ(r["kas"]["rekening"], "BRI");
  // A reversal takes three steps: an incoming mirror row that names the original in balik_dari, a
  // link back from the original in ganti_id, and the claim returned to approved. The original row
  // keeps its own status.
  sql("INSERT INTO kas(id, nomor, arah, rekening_id, tanggal, nilai, kategori, proyek_id, sumber, ref_id, status, "
      "balik_dari, dibuat) VALUES ('kb-opb-ini-000001-b', 'BKM-0001/2026', 'masuk', 'rek-bank', '2026-05-20', 1, "
      "'borongan', 'p1', 'balik', 'opb-ini-000001', 'dibayar', 'kb-opb-ini-000001', '1');"
      "UPDATE kas SET ganti_id = 'kb-opb-ini-000001-b' WHERE id = 'kb-opb-ini-000001';"
      "UPDATE opname_bor SET status = 'disetujui'");
  EXPECT_FALSE(baca_opname(INI).contains("kas"));
}

TEST(PetaVolSd, BarisApaPun) {
  struct Kasus {
    json baris;
    std::unordered_map<std::string, double> peta;
  };
  // A repeated item keeps its last volume, so 2 and then 3 gives 3. A missing or non-text id
  // becomes the empty key, and a volume that is not a number counts as 0: the text "5" is not read
  // as 5, nor true as 1. Null behaves like an empty list.
  const Kasus kasus[] = {
      {json::array(), {}},
      {json(nullptr), {}},
      {json{{{"item_id", "a"}, {"vol_sd", 2}}, {{"item_id", "b"}, {"vol_sd", 1.5}}}, {{"a", 2}, {"b", 1.5}}},
      {json{{{"item_id", "a"}, {"vol_sd", 2}}, {{"item_id", "a"}, {"vol_sd", 3}}}, {{"a", 3}}},
      {json{{{"vol_sd", 4}}}, {{"", 4}}},
      {json{{{"item_id", 7}, {"vol_sd", "5"}}, 12, {{"item_id", "c"}, {"vol_sd", true}}}, {{"", 0}, {"c", 0}}},
  };
  for (const auto& k : kasus) EXPECT_EQ(peta_vol_sd(k.baris), k.peta) << k.baris.dump();
}

}  // namespace
}  // namespace kestrova::uji
