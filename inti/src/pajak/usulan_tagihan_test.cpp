// The suggestions drawn from bills made through the billing workflow
// (frozen records with their lines apart, down payments, retention
// releases, records frozen before the lines were kept apart, rows whose
// stored calculation is damaged) over several projects and months: the
// same bytes as reading every bill with termin.baca, the same refusal when
// one bill cannot be read.
#include <gtest/gtest.h>

#include <set>

#include "inti/src/pajak/pajak.hpp"
#include "inti/src/termin/termin.hpp"
#include "inti/src/termin/uji_termin.hpp"

namespace kestrova::uji {
namespace {

json bagian_json(const json& o, const char* k) { return o.is_object() && o.contains(k) ? o[k] : json(); }
bool positif(const json& v) { return v.is_number() && v.get<double>() > 0; }

// The bill suggestions as they were computed when every bill was read
// whole with termin.baca: kept here as the reference.
Bantu<json> usulan_tagihan_lama(Db& db, const std::optional<std::string>& proyek_id) {
  json usulan = json::array();
  auto daftar = db.semua(
      "SELECT t.id, t.proyek_id, p.nama, t.jenis, t.nomor, t.status, coalesce(t.bayar_tanggal, t.kirim_tanggal, '') "
      "AS tanggal FROM termin t JOIN proyek p ON p.id = t.proyek_id WHERE t.status IN ('disetujui', 'dikirim', "
      "'dibayar') ORDER BY t.proyek_id, t.nomor");
  if (!daftar) return std::unexpected(daftar.error());
  auto hidup = [&](const char* tabel, const std::string& id) {
    auto n = db.nilai<int64_t>(std::string("SELECT count(*) FROM ") + tabel +
                                   " WHERE sumber = 'termin' AND ref_id = ?1 AND status != 'batal'",
                               id);
    return n && *n && **n > 0;
  };
  for (const json& t : *daftar) {
    const std::string id = t["id"];
    if (proyek_id && t["proyek_id"] != *proyek_id) continue;
    const bool ada_faktur = hidup("faktur", id), ada_bupot = hidup("bupot", id);
    if (ada_faktur && ada_bupot) continue;
    auto b = termin_baca(db, {{"id", id}});
    if (!b) return std::unexpected(b.error());
    const json pajak = bagian_json(bagian_json(*b, "hitung"), "pajak");
    const json dpp = bagian_json(pajak, "dpp");
    if (!positif(dpp)) continue;
    const std::string jenis = t["jenis"];
    const std::string uraian = jenis == "retensi"     ? "Pencairan retensi"
                               : jenis == "uang_muka" ? "Uang muka"
                                                      : "Termin " + std::to_string(t["nomor"].get<int64_t>());
    json dasar = {{"proyek_id", t["proyek_id"]}, {"proyek", t["nama"]}, {"ref_id", id},         {"uraian", uraian},
                  {"dpp", dpp},                  {"status_tagihan", t["status"]}, {"tanggal", t["tanggal"]}};
    if (!ada_faktur && positif(bagian_json(pajak, "ppn_tagihan"))) {
      json u = dasar;
      u["jenis"] = "faktur_keluaran";
      u["ppn_tagihan"] = pajak["ppn_tagihan"];
      usulan.push_back(std::move(u));
    }
    if (!ada_bupot && positif(bagian_json(pajak, "pph"))) {
      json u = dasar;
      u["jenis"] = "bupot_diterima";
      u["pph"] = pajak["pph"];
      u["tarif"] = bagian_json(pajak, "pph_persen");
      usulan.push_back(std::move(u));
    }
  }
  return usulan;
}

class UsulanTagihan : public UjiTermin {
 protected:
  void SetUp() override {
    UjiTermin::SetUp();
    proyek_p1_cco();
    proyek_kontrak("p2", 11, "swasta", {{"j1", 1000, 10}, {"j2", 333.33, 7}},
                   {{"retensi", 5}, {"pph_persen", 1.75}, {"pemungut_ppn", 0}});
    proyek_kontrak("p3", 11, "subkon", {{"k1", 250, 40}}, {{"pph_persen", nullptr}});
    // p1: a paid down payment, three progress bills approved through the
    // workflow in three months (the third still open), a retention release.
    tagihan("um-p1", "p1", {{"jenis", "uang_muka"}, {"nomor", 0}, {"tanggal_sd", nullptr}, {"status", "dibayar"},
                            {"nilai", 7700}, {"bayar_tanggal", "2024-02-03"}});
    int n = 0;
    for (const char* sd : {"2024-02-29", "2024-03-31", "2024-04-30", "2024-05-31"}) {
      const std::string id = "t" + std::to_string(++n) + "-p1";
      tagihan(id, "p1", {{"nomor", n}, {"tanggal_sd", sd}});
      baris(id, "A", 2.5 * n);
      baris(id, "B", 3.0 * n);
      if (n < 4) setujui(id);
    }
    sql("UPDATE termin SET status = 'dikirim', kirim_tanggal = '2024-03-05' WHERE id = 't1-p1'");
    sql("UPDATE termin SET status = 'dibayar', kirim_tanggal = '2024-04-04', bayar_tanggal = '2024-04-20' "
        "WHERE id = 't2-p1'");
    tagihan("ret-p1", "p1", {{"jenis", "retensi"}, {"nomor", 1}, {"tanggal_sd", nullptr}, {"nilai", 2850},
                             {"status", "dikirim"}, {"kirim_tanggal", "2024-06-01"},
                             {"retensi_rinci", R"({"ditahan":3000,"potongan":[],"bagian":null})"}});
    // p2: one bill approved through the workflow, one frozen before the
    // lines were kept apart (the whole record on the row), one approved
    // without any record (computed), one whose stored record is damaged.
    tagihan("t1-p2", "p2", {{"tanggal_sd", "2024-03-31"}});
    baris("t1-p2", "j1", 4);
    baris("t1-p2", "j2", 2.5);
    setujui("t1-p2");
    sql("UPDATE termin SET hitung = (SELECT beku_teks(hitung) FROM termin_beku WHERE termin_id = 't1-p2') WHERE id = 't1-p2'; "
        "DELETE FROM termin_beku WHERE termin_id = 't1-p2'");
    tagihan("t2-p2", "p2", {{"nomor", 2}, {"tanggal_sd", "2024-04-30"}, {"status", "disetujui"}});
    baris("t2-p2", "j1", 6);
    tagihan("t3-p2", "p2", {{"nomor", 3}, {"tanggal_sd", "2024-05-31"}, {"status", "disetujui"},
                            {"hitung", "{\"pajak\": "}});
    baris("t3-p2", "j1", 8);
    // p3: no final-tax rate: bills never ask for a slip.
    tagihan("t1-p3", "p3", {{"tanggal_sd", "2024-05-31"}});
    baris("t1-p3", "k1", 10);
    setujui("t1-p3");
    // Live and cancelled documents already recorded for some bills.
    dokumen("faktur", "t1-p1", "terbit");
    dokumen("bupot", "t1-p1", "draf");   // t1-p1 has both: not read
    dokumen("faktur", "t2-p1", "batal");  // cancelled: still asked for
    dokumen("bupot", "t2-p1", "terbit");
    dokumen("faktur", "t1-p2", "draf");
  }
  void dokumen(const std::string& tabel, const std::string& ref, const std::string& status) {
    const std::string id = tabel + "-" + ref + "-" + status;
    if (tabel == "faktur")
      sql("INSERT INTO faktur(id, proyek_id, arah, sumber, ref_id, tanggal, masa, kode, harga, dpp_lain, ppn, status, "
          "dibuat) SELECT '" + id + "', proyek_id, 'keluaran', 'termin', id, '2024-06-01', '2024-06', '04', 1, 1, 1, '" +
          status + "', '5' FROM termin WHERE id = '" + ref + "'");
    else
      sql("INSERT INTO bupot(id, proyek_id, arah, sumber, ref_id, tanggal, masa, kode_objek, tarif, dpp, pph, status, "
          "dibuat) SELECT '" + id + "', proyek_id, 'diterima', 'termin', id, '2024-06-01', '2024-06', '28-409-24', "
          "2.65, 1, 1, '" + status + "', '5' FROM termin WHERE id = '" + ref + "'");
  }
  // The bill suggestions of the summary now, in its order.
  json usulan_tagihan(const json& args) {
    json r = jalan(pajak_ringkas, args);
    json hasil = json::array();
    for (const auto& u : r["usulan"])
      if (u["jenis"] == "faktur_keluaran" || u["jenis"] == "bupot_diterima") hasil.push_back(u);
    return hasil;
  }
};

TEST_F(UsulanTagihan, SamaBytePerByteDenganMembacaSetiapTagihan) {
  const std::vector<std::pair<json, std::optional<std::string>>> kasus = {
      {json::object(), std::nullopt},
      {{{"masa", "2024-04"}}, std::nullopt},
      {{{"proyek_id", "p1"}}, "p1"},
      {{{"proyek_id", "p2"}, {"masa", "2024-06"}}, "p2"},
      {{{"proyek_id", "p3"}}, "p3"},
  };
  for (const auto& [args, proyek] : kasus) {
    SCOPED_TRACE(args.dump());
    auto lama = usulan_tagihan_lama(db, proyek);
    ASSERT_TRUE(lama) << lama.error();
    EXPECT_EQ(usulan_tagihan(args).dump(), lama->dump());
  }
  // The fixture reaches what it means to: every kind of bill suggests.
  std::set<std::string> ref;
  for (const auto& u : usulan_tagihan(json::object())) ref.insert(u["ref_id"].get<std::string>() + " " + u["jenis"].get<std::string>());
  EXPECT_EQ(ref, (std::set<std::string>{"um-p1 faktur_keluaran", "um-p1 bupot_diterima", "t2-p1 faktur_keluaran",
                                        "t3-p1 faktur_keluaran", "t3-p1 bupot_diterima", "ret-p1 faktur_keluaran",
                                        "ret-p1 bupot_diterima", "t1-p2 bupot_diterima", "t2-p2 faktur_keluaran",
                                        "t2-p2 bupot_diterima", "t3-p2 faktur_keluaran", "t3-p2 bupot_diterima",
                                        "t1-p3 faktur_keluaran"}));
}

// A bill that cannot be read ends the summary with its refusal, as before;
// a bill with both documents is not read, so its refusal never shows.
TEST_F(UsulanTagihan, TagihanYangGagalDibacaMenggagalkanRingkasan) {
  sql("DELETE FROM kontrak WHERE proyek_id = 'p1'");
  auto lama = usulan_tagihan_lama(db, std::nullopt);
  ASSERT_FALSE(lama);
  auto r = pajak_ringkas(db, json::object());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), lama.error());
  EXPECT_EQ(r.error(), "Kontrak belum dicatat.");
  sql("DELETE FROM termin WHERE proyek_id = 'p1' AND id != 't1-p1'");
  EXPECT_TRUE(pajak_ringkas(db, json::object()));
}

}  // namespace
}  // namespace kestrova::uji
