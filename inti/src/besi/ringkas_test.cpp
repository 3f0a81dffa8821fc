// The summary: the version it shows, items against the estimate steel, and
// the project's bars per diameter cut from one pool against each item's own.
#include <gtest/gtest.h>

#include <cmath>

#include "inti/src/besi/besi.hpp"
#include "inti/src/besi/uji_besi.hpp"

namespace kestrova {
namespace {

// The summary of the fixture in BalasanUtuhTetap as the tree built it.
constexpr const char* BALASAN_LAMA =
    "{\"berlaku\":\"a\",\"jenis_versi\":[{\"kode\":\"tender\",\"nama\":\"Gambar tender\"},"
    "{\"kode\":\"kerja\",\"nama\":\"Gambar kerja / shop drawing\"},"
    "{\"kode\":\"addendum\",\"nama\":\"Addendum / CCO\"}],\"kg_bersih\":718.3091565904762,\"lewatan_d\":40.0,\"pekerjaan\":[{\"bagian\":\"Struktur\",\"cara\":\"potong\",\"item_id\":\"i1\",\"kg_banding\":221.70737001,\"kg_bersih\":211.1498762,\"no\":\"I.1\",\"per_varian\":[{\"batang\":12.0,\"dipecah\":0,\"kg_beli\":150.036,\"kg_bersih\":90.6498762,\"nama\":\"Besi ulir D13\",\"sambungan\":0,\"sisa_potong\":39.58333333333333,\"varian\":\"D13\"},"
    "{\"batang\":7.0,\"dipecah\":0,\"kg_beli\":132.58,\"kg_bersih\":120.5,\"nama\":\"Besi ulir D16\",\"sambungan\":0,\"sisa_potong\":null,\"varian\":\"D16\"}],\"persen\":[],\"potong\":[{\"batang\":4.0,\"bentang\":4.5,\"catatan\":\"ujung\\\\kait\",\"elemen\":\"Balok \\\"B1\\\" \xC3\xB8\",\"id\":\"vi10\",\"jarak\":0.15,\"jumlah_elemen\":3.0,\"jumlah_potong\":12,\"kg\":null,\"kg_hitung\":90.6498762,\"panjang\":7.25,\"urut\":0,\"varian\":\"D13\"},"
    "{\"batang\":null,\"bentang\":null,\"catatan\":\"\",\"elemen\":\"\",\"id\":\"vi11\",\"jarak\":null,\"jumlah_elemen\":1.0,\"jumlah_potong\":null,\"kg\":120.5,\"kg_hitung\":120.5,\"panjang\":null,\"urut\":1,\"varian\":\"D16\"}],\"rab_kg\":1000.0,\"rab_per_induk\":[{\"induk\":\"BU\",\"kg\":1000.0}],\"satuan\":\"m3\",\"selisih_persen\":-77.82926299900001,\"sidik\":\"f39e05d95ceb7f60\",\"uraian\":\"Uraian i1\",\"vol_kontrak\":10.0},"
    "{\"bagian\":\"Struktur\",\"cara\":\"potong\",\"item_id\":\"i2\",\"kg_banding\":507.65835161000007,\"kg_bersih\":483.4841443904762,\"no\":\"I.2\",\"per_varian\":[{\"batang\":28.0,\"dipecah\":0,\"kg_beli\":207.144,\"kg_bersih\":190.47619047619048,\"nama\":\"Besi ulir D10\",\"sambungan\":0,\"sisa_potong\":null,\"varian\":\"D10\"},"
    "{\"batang\":1.0,\"dipecah\":0,\"kg_beli\":12.503,\"kg_bersih\":7.293668199999999,\"nama\":\"Besi ulir D13\",\"sambungan\":0,\"sisa_potong\":41.66666666666667,\"varian\":\"D13\"},"
    "{\"batang\":16.0,\"dipecah\":0,\"kg_beli\":303.04,\"kg_bersih\":285.7142857142857,\"nama\":\"Besi ulir D16\",\"sambungan\":0,\"sisa_potong\":null,\"varian\":\"D16\"}],\"persen\":[{\"persen\":40.0,\"varian\":\"D10\"},"
    "{\"persen\":60.0,\"varian\":\"D16\"}],\"potong\":[{\"batang\":1.0,\"bentang\":null,\"catatan\":\"\",\"elemen\":\"\",\"id\":\"vi20\",\"jarak\":null,\"jumlah_elemen\":1.0,\"jumlah_potong\":1,\"kg\":null,\"kg_hitung\":7.293668199999999,\"panjang\":7.0,\"urut\":0,\"varian\":\"D13\"}],\"rab_kg\":500.0,\"rab_per_induk\":[{\"induk\":\"BU\",\"kg\":500.0}],\"satuan\":\"m3\",\"selisih_persen\":1.5316703220000136,\"sidik\":\"a138d9eeeebaf7d2\",\"uraian\":\"Uraian i2\",\"vol_kontrak\":5.0},"
    "{\"bagian\":\"Struktur\",\"cara\":\"potong\",\"item_id\":\"i3\",\"kg_banding\":24.8588928,\"kg_bersih\":23.675136,\"no\":\"I.3\",\"per_varian\":[{\"batang\":2.0,\"dipecah\":1,\"kg_beli\":37.88,\"kg_bersih\":23.675136,\"nama\":\"Besi ulir D16\",\"sambungan\":1,\"sisa_potong\":34.833333333333336,\"varian\":\"D16\"},"
    "{\"batang\":0.0,\"dipecah\":0,\"kg_beli\":0.0,\"kg_bersih\":0.0,\"nama\":\"D99 (tidak dikenal)\",\"sambungan\":0,\"sisa_potong\":null,\"varian\":\"D99\"}],\"persen\":[],\"potong\":[{\"batang\":2.0,\"bentang\":null,\"catatan\":\"\",\"elemen\":\"\",\"id\":\"vi30\",\"jarak\":null,\"jumlah_elemen\":1.0,\"jumlah_potong\":2,\"kg\":null,\"kg_hitung\":0.0,\"panjang\":3.0,\"urut\":0,\"varian\":\"D99\"},"
    "{\"batang\":1.0,\"bentang\":null,\"catatan\":\"\",\"elemen\":\"\",\"id\":\"vi31\",\"jarak\":null,\"jumlah_elemen\":1.0,\"jumlah_potong\":1,\"kg\":null,\"kg_hitung\":23.675136,\"panjang\":15.0,\"urut\":1,\"varian\":\"D16\"}],\"rab_kg\":0.0,\"rab_per_induk\":[],\"satuan\":\"m3\",\"selisih_persen\":null,\"sidik\":\"df2eb21f6d893d9c\",\"uraian\":\"Uraian i3\",\"vol_kontrak\":2.0}],\"per_diameter\":[{\"batang\":28.0,\"berat_batang\":7.398,\"dari_potong\":false,\"kg_beli\":207.144,\"kg_beli_per_pekerjaan\":207.144,\"kg_bersih\":190.47619047619048,\"nama\":\"Besi ulir D10\",\"panjang\":12.0,\"sambungan\":0,\"sisa_potong\":null,\"varian\":\"D10\"},"
    "{\"batang\":13.0,\"berat_batang\":12.503,\"dari_potong\":true,\"kg_beli\":162.539,\"kg_beli_per_pekerjaan\":162.539,\"kg_bersih\":97.9435444,\"nama\":\"Besi ulir D13\",\"panjang\":12.0,\"sambungan\":0,\"sisa_potong\":39.743589743589745,\"varian\":\"D13\"},"
    "{\"batang\":25.0,\"berat_batang\":18.94,\"dari_potong\":true,\"kg_beli\":473.50000000000006,\"kg_beli_per_pekerjaan\":473.5,\"kg_bersih\":429.88942171428573,\"nama\":\"Besi ulir D16\",\"panjang\":12.0,\"sambungan\":1,\"sisa_potong\":34.833333333333336,\"varian\":\"D16\"},"
    "{\"batang\":0.0,\"berat_batang\":0.0,\"dari_potong\":false,\"kg_beli\":0.0,\"kg_beli_per_pekerjaan\":0.0,\"kg_bersih\":0.0,\"nama\":\"D99\",\"panjang\":null,\"sambungan\":0,\"sisa_potong\":null,\"varian\":\"D99\"}],\"rab_kg\":1500.0,\"sisa_potong\":5.0,\"varian\":[{\"aktif\":true,\"berat_batang\":7.398,\"berat_m\":0.61654,\"id\":\"v-p-D10\",\"induk\":\"BU\",\"kode\":\"D10\",\"kunci\":\"BU#D10\",\"nama\":\"Besi ulir D10\",\"panjang\":12.0,\"toleransi\":6.0,\"ukuran\":10.0,\"ulir\":true},"
    "{\"aktif\":true,\"berat_batang\":12.503,\"berat_m\":1.0419526,\"id\":\"v-p-D13\",\"induk\":\"BU\",\"kode\":\"D13\",\"kunci\":\"BU#D13\",\"nama\":\"Besi ulir D13\",\"panjang\":12.0,\"toleransi\":6.0,\"ukuran\":13.0,\"ulir\":true},"
    "{\"aktif\":true,\"berat_batang\":18.94,\"berat_m\":1.5783424,\"id\":\"v-p-D16\",\"induk\":\"BU\",\"kode\":\"D16\",\"kunci\":\"BU#D16\",\"nama\":\"Besi ulir D16\",\"panjang\":12.0,\"toleransi\":5.0,\"ukuran\":16.0,\"ulir\":true}],\"versi\":[{\"catatan\":\"\",\"dari_id\":null,\"dibuat\":\"1\",\"dokumen\":\"\",\"dokumen_id\":null,\"gambar\":\"S-01\",\"id\":\"a\",\"jenis\":\"tender\",\"judul\":\"Gambar tender\",\"nomor\":1,\"pembuat\":\"\",\"proyek_id\":\"p\",\"status\":\"berlaku\",\"tetap_oleh\":null,\"tetap_waktu\":null},"
    "{\"catatan\":\"\",\"dari_id\":null,\"dibuat\":\"1\",\"dokumen\":\"\",\"dokumen_id\":null,\"gambar\":\"S-01\",\"id\":\"v\",\"jenis\":\"tender\",\"judul\":\"Gambar tender\",\"nomor\":2,\"pembuat\":\"\",\"proyek_id\":\"p\",\"status\":\"draf\",\"tetap_oleh\":null,\"tetap_waktu\":null}],\"versi_pilih\":{\"catatan\":\"\",\"dari_id\":null,\"dibuat\":\"1\",\"dokumen\":\"\",\"dokumen_id\":null,\"gambar\":\"S-01\",\"id\":\"v\",\"jenis\":\"tender\",\"judul\":\"Gambar tender\",\"nomor\":2,\"pembuat\":\"\",\"proyek_id\":\"p\",\"status\":\"draf\",\"tetap_oleh\":null,\"tetap_waktu\":null}}";
// Byte length of the reply when version "a" is asked for by name. Only the length is compared for
// that version, so the full text above covers the draft "v" alone.
constexpr size_t BALASAN_LAMA_A = 2620;

// Fixture for the summary tests. Cut rows go straight into the table, past the checks of the
// saving operations, so a test can set up states such as an undefined diameter code. The two
// lookups find a row by its key, so most assertions do not depend on list order.
class Ringkas : public uji::ProyekBesi {
 protected:
  // The project is set last and is always "p", whatever the caller passes. Other arguments, such
  // as versi_id, go through unchanged.
  json ringkas(json a = json::object()) {
    a["proyek_id"] = "p";
    return jalan(besi_ringkas, a);
  }
  // Inserts one cut row, given either as bars and length or as a weight. These three are json so
  // that nullptr is stored as NULL. Columns left out take the table's defaults, seen in the full
  // reply as an empty elemen and jumlah_elemen 1.
  void potong(const std::string& versi, const std::string& item, int urut, const std::string& kode, const json& batang,
              const json& panjang, const json& kg) {
    // The id is version, item and order joined: "v", "i1" and 0 give "vi10", which the full reply
    // contains. Use a fresh order number for each row of an item.
    auto r = db.ubah(
        "INSERT INTO besi_potong(id, versi_id, item_id, urut, varian, batang, panjang, kg) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        versi + item + std::to_string(urut), versi, item, urut, kode, batang, panjang, kg);
    // A fatal assertion needs a void function and leaves only this helper, so the calling test
    // goes on after a failed insert.
    ASSERT_TRUE(r) << r.error();
  }
  // Returns a reference into the reply, so the reply must be held in a variable that outlives it.
  // An id that is not listed gives a shared null value, and reading a key from that throws instead
  // of comparing quietly.
  static const json& baris_item(const json& r, const std::string& id) {
    for (const auto& p : r["pekerjaan"])
      if (p["item_id"] == id) return p;
    static const json kosong;
    return kosong;
  }
  // Same lookup and lifetime rule over the project's pooled rows. The rows of one item's own plan
  // are under per_varian of that item instead.
  static const json& diameter(const json& r, const std::string& kode) {
    for (const auto& p : r["per_diameter"])
      if (p["varian"] == kode) return p;
    static const json kosong;
    return kosong;
  }
};

TEST_F(Ringkas, TanpaVersi) {
  json r = ringkas();
  EXPECT_EQ(r["versi"], json::array());
  EXPECT_EQ(r["versi_pilih"], nullptr);
  EXPECT_EQ(r["berlaku"], nullptr);
  EXPECT_EQ(r["per_diameter"], json::array());
  ASSERT_EQ(r["pekerjaan"].size(), 2u);  // i3 has no estimate steel
  // With no version, items come from the estimate alone: i1 is 10 m³ at 100 kg, so 1,000 kg, and
  // i2 adds 500 for the project total of 1,500.
  const json& i1 = r["pekerjaan"][0];
  EXPECT_EQ(i1["item_id"], "i1");
  EXPECT_EQ(i1["cara"], "");
  // Empty only because there is no version at all. Once a version exists, an item without rows in
  // it still gets a real fingerprint, as PekerjaanTerhadapRab checks for i2.
  EXPECT_EQ(i1["sidik"], "");
  EXPECT_EQ(i1["rab_kg"], 1000.0);
  EXPECT_EQ(i1["rab_per_induk"], json::parse(R"([{"induk":"BU","kg":1000.0}])"));
  EXPECT_EQ(i1["bagian"], "Struktur");
  EXPECT_EQ(i1["vol_kontrak"], 10.0);
  // Null, not -100: nothing has been entered yet, so there is no steel to set against the
  // estimate.
  EXPECT_EQ(i1["selisih_persen"], nullptr);
  EXPECT_EQ(r["rab_kg"], 1500.0);
  EXPECT_EQ(r["varian"].size(), 3u);
  EXPECT_EQ(r["jenis_versi"][1], (json{{"kode", "kerja"}, {"nama", "Gambar kerja / shop drawing"}}));
  EXPECT_EQ(r["sisa_potong"], 5.0);
  EXPECT_EQ(r["lewatan_d"], 40.0);
}

// Walks down the order of choice: a version named in the request, then the draft, then the one in
// force, then the last one when all are old.
TEST_F(Ringkas, VersiYangDitampilkan) {
  versi("a", 1, "lama");
  versi("b", 2, "berlaku");
  EXPECT_EQ(ringkas()["versi_pilih"]["id"], "b");
  versi("c", 3, "draf");
  json r = ringkas();
  EXPECT_EQ(r["versi_pilih"]["id"], "c");
  // The version in force is reported apart from the one shown, so a draft on display does not hide
  // it.
  EXPECT_EQ(r["berlaku"], "b");
  EXPECT_EQ(r["versi"].size(), 3u);
  EXPECT_EQ(ringkas({{"versi_id", "b"}})["versi_pilih"]["id"], "b");
  // An empty id counts as no id and falls back to the default choice, here the draft.
  EXPECT_EQ(ringkas({{"versi_id", ""}})["versi_pilih"]["id"], "c");
  sql("UPDATE besi_versi SET status = 'lama'");
  EXPECT_EQ(ringkas()["versi_pilih"]["id"], "c");  // the last one

  proyek_besi("q");
  versi("vq", 1, "draf", "q");
  // Three ids get the same refusal: one that exists in project q, one that exists nowhere, and "
  // c", which shows that the id is matched with its leading space and not trimmed to "c".
  for (std::string id : {"vq", "tidak-ada", " c"})
    EXPECT_EQ(tolak(besi_ringkas, {{"proyek_id", "p"}, {"versi_id", id}}), "Versi rincian besi bukan milik proyek ini.");
}

TEST_F(Ringkas, PekerjaanTerhadapRab) {
  versi("v", 1, "draf");
  // 980 kg net against the estimate's 1,000 kg: 1,029 with waste, 2.9 % over
  potong("v", "i1", 0, "D13", nullptr, nullptr, 980);
  // percentages on an item without analysis weigh nothing
  sql("INSERT INTO besi_persen(versi_id, item_id, varian, persen) VALUES ('v', 'i3', 'D10', 100)");
  json r = ringkas();
  const json& i1 = baris_item(r, "i1");
  EXPECT_EQ(i1["cara"], "potong");
  // The summary must give the same fingerprint as the standalone function, so the two ways of
  // computing it cannot drift apart.
  EXPECT_EQ(i1["sidik"], *sidik_rincian_besi(db, "v", "i1"));
  EXPECT_DOUBLE_EQ(i1["kg_banding"].get<double>(), 1029);
  EXPECT_NEAR(i1["selisih_persen"].get<double>(), 2.9, 1e-9);
  const json& i3 = baris_item(r, "i3");
  EXPECT_EQ(i3["rab_kg"], 0.0);
  EXPECT_EQ(i3["per_varian"][0]["kg_bersih"], 0.0);
  // i3 has an estimate of 0 kg, and a percentage of zero has no value, so the difference is null.
  EXPECT_EQ(i3["selisih_persen"], nullptr);
  // The percentage is returned as it was entered even though it yields no weight.
  EXPECT_EQ(i3["persen"], json::parse(R"([{"varian":"D10","persen":100.0}])"));
  // i2 is listed by its estimate steel, with no rows in the version
  EXPECT_EQ(baris_item(r, "i2")["cara"], "");
  EXPECT_EQ(baris_item(r, "i2")["sidik"], "d1fba762150c532c");
  EXPECT_DOUBLE_EQ(r["kg_bersih"].get<double>(), 980);
}

// Compares whole bars bought per item with whole bars bought from one pool. Pooling helps only
// when pieces of different items fit on one 12 m bar: 7 + 7 = 14 m does not, 5 + 5 = 10 m does.
TEST_F(Ringkas, DipoolkanTerhadapPerPekerjaan) {
  versi("v", 1, "draf");
  // 7,000 mm each in two items: one bar each and two pooled; 5,000 mm each
  // in two items: one bar each, one pooled
  potong("v", "i1", 0, "D13", 1, 7, nullptr);
  potong("v", "i2", 0, "D13", 1, 7, nullptr);
  potong("v", "i1", 1, "D16", 1, 5, nullptr);
  potong("v", "i2", 1, "D16", 1, 5, nullptr);
  json r = ringkas();
  const json& d13_i1 = baris_item(r, "i1")["per_varian"][0];
  EXPECT_EQ(d13_i1["varian"], "D13");
  EXPECT_EQ(d13_i1["batang"], 1.0);
  // One 7 m piece on a 12 m bar leaves 5 m, and 5 / 12 is 41.7 %.
  EXPECT_NEAR(d13_i1["sisa_potong"].get<double>(), 41.7, 0.05);
  EXPECT_EQ(diameter(r, "D13")["batang"], 2.0);
  const json& d16 = diameter(r, "D16");
  EXPECT_EQ(d16["batang"], 1.0);
  // The pooled bar carries 10 m, so 2 of 12 m are left, 16.7 %. Each item alone would waste 7 of
  // 12 m.
  EXPECT_NEAR(d16["sisa_potong"].get<double>(), 16.7, 0.05);
  // Each item rounds up to its own bar, so the separate plans buy two bars of 18.94 kg, 37.88 kg,
  // where the pool buys one.
  EXPECT_EQ(d16["kg_beli_per_pekerjaan"].get<double>(), 2 * berat_batang(16, 12));
  EXPECT_DOUBLE_EQ(d16["kg_beli"].get<double>(), berat_batang(16, 12));
  EXPECT_EQ(d16["dari_potong"], true);
}

TEST_F(Ringkas, PersenSajaDanKodeAsing) {
  versi("v", 1, "draf");
  sql("INSERT INTO besi_persen(versi_id, item_id, varian, persen) VALUES ('v', 'i1', 'D10', 100), "
      "('v', 'i2', 'D10', 100)");
  potong("v", "i3", 0, "D99", 2, 3, nullptr);
  // a 15 m piece of D16 on 12 m bars: one splice
  potong("v", "i3", 1, "D16", 1, 15, nullptr);
  json r = ringkas();
  const json& d10 = diameter(r, "D10");
  // Percentages give weight but no piece lengths, so no cutting plan exists and the offcut is
  // unknown, not zero.
  EXPECT_EQ(d10["sisa_potong"], nullptr);
  EXPECT_EQ(d10["dari_potong"], false);
  EXPECT_EQ(d10["sambungan"], 0);
  // Bars come from weight here: 1,000 + 500 kg over 7.398 kg a bar is 202.8, rounded up to 203.
  // Waste is not added again, because a percentage is a share of the estimate's weight with waste
  // already in it.
  EXPECT_EQ(d10["batang"], std::ceil(1500 / berat_batang(10, 12)));
  // A code that no diameter defines stays visible by its bare code, but it has no bar length or
  // weight, so its two 3 m pieces buy no bars.
  const json& asing = diameter(r, "D99");
  EXPECT_EQ(asing["nama"], "D99");
  EXPECT_EQ(asing["berat_batang"], 0.0);
  EXPECT_EQ(asing["panjang"], nullptr);
  EXPECT_EQ(asing["batang"], 0.0);
  const json& i3 = baris_item(r, "i3");
  // D99 was entered first yet comes second, so the rows of an item do not follow entry order. The
  // item row marks the unknown code in its name, the pooled row does not.
  EXPECT_EQ(i3["per_varian"][1]["nama"], "D99 (tidak dikenal)");
  EXPECT_EQ(i3["per_varian"][0]["dipecah"], 1);
  // The splice costs a lap of 40 diameters, 40 × 16 mm = 0.64 m. The two bars therefore carry
  // 15.64 of 24 m, which is the 34.83 % offcut in the full reply.
  EXPECT_EQ(i3["per_varian"][0]["sambungan"], 1);
  EXPECT_EQ(diameter(r, "D16")["sambungan"], 1);
}

// The whole reply on a version with every kind of row (pieces, weights
// only, percentages, a diameter nobody defined, text that needs escaping),
// byte for byte as the summary answered when it was built as a json tree.
TEST_F(Ringkas, BalasanUtuhTetap) {
  // Both versions exist so that the default choice is exercised too: the draft "v" is shown while
  // "a" is reported as in force.
  versi("a", 1, "berlaku");
  versi("v", 2, "draf");
  potong("v", "i1", 0, "D13", 4, 7.25, nullptr);
  potong("v", "i1", 1, "D16", nullptr, nullptr, 120.5);
  potong("v", "i2", 0, "D13", 1, 7, nullptr);
  potong("v", "i3", 0, "D99", 2, 3, nullptr);
  potong("v", "i3", 1, "D16", 1, 15, nullptr);
  // Three elements of four bars make 12 pieces. A 12 m bar holds only one piece of 7.25 m, so the
  // reply has 12 bars with 39.58 % left over.
  sql("UPDATE besi_potong SET elemen = 'Balok \"B1\" ø', jumlah_elemen = 3, bentang = 4.5, jarak = 0.15, "
      "catatan = 'ujung\\kait' WHERE item_id = 'i1' AND urut = 0");
  // For D10 in i2, 40 % of 500 kg is 200 kg. Net of 5 % waste that is 190.476 kg, while the bars
  // come from the 200: 200 / 7.398 = 27.03, so 28. The row for "a" gives the named version
  // something to report.
  sql("INSERT INTO besi_persen(versi_id, item_id, varian, persen) VALUES ('v', 'i2', 'D10', 40), "
      "('v', 'i2', 'D16', 60), ('a', 'i1', 'D10', 100)");
  const std::string lama = BALASAN_LAMA;
  // Number formatting counts as well as content: pooled D16 reads 473.50000000000006 kg and the
  // per-item sum 473.5. Reordering a floating point calculation can therefore break this test
  // without any change in meaning.
  EXPECT_EQ(ringkas().dump(), lama);
  EXPECT_EQ(ringkas({{"versi_id", "a"}}).dump().size(), BALASAN_LAMA_A);
}

TEST_F(Ringkas, RencanaGabunganDiAtasBatas) {
  versi("v", 1, "draf");
  // each item within the limit, the pool past it
  potong("v", "i1", 0, "D10", 1500000, 1, nullptr);
  // 1.5 million pieces in each item stay below the 2 million limit, but the pool holds 3 million.
  // The whole summary is refused, and the message starts with the diameter because no single item
  // is at fault.
  potong("v", "i2", 0, "D10", 1500000, 1, nullptr);
  EXPECT_EQ(tolak(besi_ringkas, {{"proyek_id", "p"}}),
            "D10: Rencana potong terlalu besar: lebih dari 2.000.000 potongan satu diameter.");
}

}  // namespace
}  // namespace kestrova
