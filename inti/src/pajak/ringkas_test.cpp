// The monthly summary on two projects: the lists and sums by period,
// project and allowed projects, the wage-voucher tax by the month of its
// last day, and the suggestions with the live-document rule.
#include <gtest/gtest.h>

#include "inti/src/pajak/pajak.hpp"
#include "inti/src/pajak/uji_pajak.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova::uji {
namespace {

// The helpers write register rows straight into the tables, so a test can set states, dates and
// amounts without going through the save operations and their rules.
class Ringkas : public UjiPajak {
 protected:
  // The period is cut from the date, 2025-03-20 giving 2025-03, so the two cannot disagree. Price
  // and base are fixed at 1 because the sums under test read only the VAT.
  void faktur(const std::string& id, const std::string& proyek, const std::string& arah, const std::string& kode,
              double ppn, const std::string& tanggal, const std::string& status = "draf", const std::string& dibuat = "5",
              const std::string& sumber = "manual", const json& ref = nullptr) {
    auto r = db.ubah(
        "INSERT INTO faktur(id, proyek_id, arah, sumber, ref_id, tanggal, masa, kode, harga, dpp_lain, ppn, status, "
        "dibuat) VALUES (?1, ?2, ?3, ?4, ?5, ?6, substr(?6, 1, 7), ?7, 1, 1, ?8, ?9, ?10)",
        id, proyek, arah, sumber, ref, tanggal, kode, ppn, status, dibuat);
    ASSERT_TRUE(r) << r.error();
  }
  // Object code, rate and base are fixed, and the tax is whatever the test passes. It does not
  // follow from the rate, which shows that the summary adds stored amounts and recalculates
  // nothing.
  void bupot(const std::string& id, const std::string& proyek, const std::string& arah, double pph,
             const std::string& tanggal, const std::string& status = "draf", const std::string& sumber = "manual",
             const json& ref = nullptr) {
    auto r = db.ubah(
        "INSERT INTO bupot(id, proyek_id, arah, sumber, ref_id, tanggal, masa, kode_objek, tarif, dpp, pph, status, "
        "dibuat) VALUES (?1, ?2, ?3, ?4, ?5, ?6, substr(?6, 1, 7), '28-409-24', 2.65, 1, ?7, ?8, '5')",
        id, proyek, arah, sumber, ref, tanggal, pph, status);
    // Inside a helper a failed ASSERT leaves only the helper, but the test is still marked as
    // failed.
    ASSERT_TRUE(r) << r.error();
  }
  // The shared data for the table of cases. Each amount is distinct, so a row counted by mistake
  // shows up as a recognisable difference in a sum.
  void dua_proyek() {
    proyek_pajak("p-satu", "Gedung Puskesmas");
    proyek_pajak("p-dua", "Jalan Desa", "swasta", 1);
    // Inserted before f-1 on the same date but with a later dibuat, so the expected order f-1, f-2
    // proves the second sort key.
    faktur("f-2", "p-satu", "keluaran", "04", 1100000, "2025-03-20", "terbit", "7");
    faktur("f-1", "p-satu", "keluaran", "02", 1000, "2025-03-20", "draf", "6");
    faktur("f-3", "p-dua", "masukan", "04", 1320000, "2025-03-02");
    // The earliest invoice is cancelled: it has to head the list while its 500 enters no sum.
    faktur("f-4", "p-satu", "keluaran", "01", 500, "2025-03-01", "batal");
    // Code 07 checks that an outgoing code other than 02, 03 and 04 counts as self-paid, and its
    // April date gives the second period.
    faktur("f-5", "p-dua", "keluaran", "07", 70, "2025-04-01");
    bupot("b-1", "p-satu", "diterima", 265000, "2025-03-10", "terbit");
    bupot("b-2", "p-dua", "dibuat", 50000, "2025-03-11");
    bupot("b-3", "p-satu", "setor_sendiri", 4000, "2025-04-11");
    bupot("b-4", "p-satu", "diterima", 9, "2025-03-12", "batal");
    // Its last day falls on the end of March, so the tax belongs to March. Together with the 300
    // of bon-5 that makes 1,300; adding the 2,000 of bon-2 gives 3,300 over all months.
    bon("bon-1", "p-satu", "2025-03-31", "disetujui", 1000);
    bon("bon-2", "p-satu", "2025-04-02", "dibayar", 2000);
    // This voucher and bon-4 are not approved, so their 4,000 and 8 must not turn up in any total.
    bon("bon-3", "p-satu", "2025-03-15", "draf", 4000);
    bon("bon-4", "p-dua", "2025-03-10", "diajukan", 8);
    bon("bon-5", "p-dua", "2025-03-20", "dibayar", 300);
  }
  // Keeps the order of the list, so comparing the ids also tests the sorting.
  static std::vector<std::string> ids(const json& daftar) {
    std::vector<std::string> v;
    for (const auto& x : daftar) v.push_back(x["id"]);
    return v;
  }
};

// An empty workspace must still give every key, with empty arrays instead of null and zeros
// instead of missing sums.
TEST_F(Ringkas, RuangKerjaKosong) {
  json r = jalan(pajak_ringkas, json::object());
  for (auto k : {"faktur", "bupot", "usulan", "masa_ada"}) EXPECT_EQ(r[k], json::array()) << k;
  EXPECT_EQ(r["peringatan"], json::array({"NPWP perusahaan (16 digit) belum diisi di Pengaturan perusahaan — wajib "
                                          "untuk ekspor XML Coretax."}));
  ASSERT_EQ(r["kode_objek"].size(), 7u);
  EXPECT_EQ(r["kode_objek"][2], json({{"kode", "28-409-24"}, {"tarif", 2.65}, {"nama",
                                      "Pekerjaan konstruksi — SBU selain kualifikasi kecil"}}));
  // Nine amounts and the explanation. The scope note would be an eleventh entry and must be absent
  // for a caller without a project limit.
  EXPECT_EQ(r["rekap"].size(), 10u);
  for (const auto& [k, v] : r["rekap"].items()) {
    // Compared as text, because -0.0 equals 0.0 as a number and would pass unnoticed. This also
    // pins the sums as decimals, not whole numbers.
    if (k != "keterangan") EXPECT_EQ(v.dump(), "0.0") << k;
  }
  EXPECT_TRUE(r["rekap"]["keterangan"].get<std::string>().starts_with("Perkiraan untuk staf pajak"));
  // Any non-empty company NPWP, even of the wrong length, clears the warning.
  npwp_pt("123");
  EXPECT_EQ(jalan(pajak_ringkas, json::object())["peringatan"], json::array());
}

TEST_F(Ringkas, JumlahMenurutMasaProyekDanProyekYangBoleh) {
  dua_proyek();
  // The amounts stand in the order in which they are checked below, so a case can be read against
  // those lines from left to right.
  struct Kasus {
    json args;
    std::vector<std::string> faktur, bupot, masa_ada;
    double dipungut, setor_sendiri, masukan, kurang, lebih, pemberi, pph_setor, subkon, pph21;
  };
  // In the first case self-paid VAT of 1,100,000 less incoming 1,320,000 leaves an overpayment of
  // 220,000. Without a period the 70 of f-5 joins in: 1,100,070 against 1,320,000 leaves 219,930.
  // In the fourth case the 7 in the list is no text and is ignored, so only the rows of p-dua
  // count.
  const Kasus kasus[] = {
      {{{"masa", "2025-03"}},
       {"f-4", "f-3", "f-1", "f-2"}, {"b-1", "b-2", "b-4"}, {"2025-03"},
       1000, 1100000, 1320000, 0, 220000, 265000, 0, 50000, 1300},
      {json::object(),
       {"f-4", "f-3", "f-1", "f-2", "f-5"}, {"b-1", "b-2", "b-4", "b-3"}, {"2025-03", "2025-04"},
       1000, 1100070, 1320000, 0, 219930, 265000, 4000, 50000, 3300},
      {{{"masa", "2025-03"}, {"proyek_id", "p-satu"}},
       {"f-4", "f-1", "f-2"}, {"b-1", "b-4"}, {"2025-03"},
       1000, 1100000, 0, 1100000, 0, 265000, 0, 0, 1000},
      {{{"_proyek_boleh", {"p-dua", 7}}},
       {"f-3", "f-5"}, {"b-2"}, {"2025-03", "2025-04"},
       0, 70, 1320000, 0, 1319930, 0, 0, 50000, 300},
      // the chosen project must also be allowed
      {{{"_proyek_boleh", {"p-dua"}}, {"proyek_id", "p-satu"}}, {}, {}, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {{{"_proyek_boleh", json::array()}}, {}, {}, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      // not an array: no limit; wrong types count as absent
      {{{"_proyek_boleh", "p-dua"}, {"masa", 202503}, {"proyek_id", ""}},
       {"f-4", "f-3", "f-1", "f-2", "f-5"}, {"b-1", "b-2", "b-4", "b-3"}, {"2025-03", "2025-04"},
       1000, 1100070, 1320000, 0, 219930, 265000, 4000, 50000, 3300},
      {{{"masa", "2031-01"}}, {}, {}, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& k : kasus) {
    json r = jalan(pajak_ringkas, k.args);
    const json& x = r["rekap"];
    // The arguments are printed with each failure, since all cases share these lines and the line
    // alone does not tell which one broke.
    EXPECT_EQ(ids(r["faktur"]), k.faktur) << k.args.dump();
    EXPECT_EQ(ids(r["bupot"]), k.bupot) << k.args.dump();
    // Periods come sorted and without repeats, and only from rows that passed the filters.
    EXPECT_EQ(r["masa_ada"].get<std::vector<std::string>>(), k.masa_ada) << k.args.dump();
    EXPECT_EQ(x["ppn_keluaran_dipungut"], k.dipungut) << k.args.dump();
    EXPECT_EQ(x["ppn_keluaran_setor_sendiri"], k.setor_sendiri) << k.args.dump();
    EXPECT_EQ(x["ppn_masukan"], k.masukan) << k.args.dump();
    EXPECT_EQ(x["ppn_kurang_bayar"], k.kurang) << k.args.dump();
    EXPECT_EQ(x["ppn_lebih_bayar"], k.lebih) << k.args.dump();
    EXPECT_EQ(x["pph_final_dipotong_pemberi"], k.pemberi) << k.args.dump();
    EXPECT_EQ(x["pph_final_setor_sendiri"], k.pph_setor) << k.args.dump();
    EXPECT_EQ(x["pph_dipotong_subkon"], k.subkon) << k.args.dump();
    EXPECT_EQ(x["pph21_tukang"], k.pph21) << k.args.dump();
    // a caller limited to some projects is told the figures are theirs only
    const json& lingkup = k.args.value("_proyek_boleh", json());
    // An empty array is still a limit and needs the note; a plain text is not an array, sets no
    // limit and gets none.
    EXPECT_EQ(x.contains("lingkup"), lingkup.is_array()) << k.args.dump();
  }
  EXPECT_TRUE(jalan(pajak_ringkas, {{"_proyek_boleh", {"p-dua"}}})["rekap"]["lingkup"].get<std::string>().starts_with(
      "Hanya proyek yang ditugaskan kepada Anda"));
  // The invoice in its JSON form, with its project's name.
  json f = jalan(pajak_ringkas, {{"masa", "2025-04"}})["faktur"][0];
  EXPECT_EQ(f["proyek"], "Jalan Desa");
  // A manual invoice has no source, and its stored null must come out as null rather than as an
  // empty text.
  EXPECT_EQ(f["ref_id"], nullptr);
  // The time of creation serves the sorting only and is not part of the invoice's JSON form.
  EXPECT_FALSE(f.contains("dibuat"));
}

// Builds bills, payables and claims that each probe one rule, compares the complete ordered list,
// then records and cancels documents to see entries go and return.
TEST_F(Ringkas, UsulanBerurutanDanHilangSelamaDokumennyaHidup) {
  proyek_pajak("p-satu", "Gedung Puskesmas");
  proyek_pajak("p-dua", "Jalan Desa", "swasta", 1);
  proyek_pajak("p-tiga", "Gudang", "swasta", nullptr, false);
  pemasok("m-baja", "Toko Baja");
  pemasok("m-cv", "CV Maju");
  // Bills of p-satu: nomor 1 approved (no slip: no rate), 2 paid, 3 with
  // nothing taxable, 4 a draft, 5 sent.
  tagihan("t-1", "p-satu", 1, "disetujui", pajak_tagihan(5000000, 550000));
  // Has both dates, so the expected entries show the payment date, 2025-03-05. It is also the one
  // bill here that asks for both an invoice and a slip.
  tagihan("t-2", "p-satu", 2, "dibayar", pajak_tagihan(10000000, 1100000, 265000),
          {{"kirim_tanggal", "2025-03-01"}, {"bayar_tanggal", "2025-03-05"}});
  // The base is 0 while VAT and income tax are positive: the base alone has to stop both
  // suggestions.
  tagihan("t-3", "p-satu", 3, "disetujui", pajak_tagihan(0, 550000, 100));
  tagihan("t-4", "p-satu", 4, "draf", pajak_tagihan(1, 1, 1));
  // Only sent, not paid, so its date falls back to the sending date.
  tagihan("t-5", "p-satu", 5, "dikirim", pajak_tagihan(100, 11), {{"kirim_tanggal", "2025-03-09"}});
  // p-dua: one with a live invoice and tax 0, so nothing is asked.
  tagihan("t-6", "p-dua", 1, "disetujui", pajak_tagihan(100, 11, 0));
  // The live invoice answers the first question and a tax of 0 the second, so t-6 must be missing
  // from the list.
  faktur("f-6", "p-dua", "keluaran", "03", 11, "2025-03-01", "draf", "5", "termin", "t-6");
  // p-tiga: a down payment whose calculation cannot be made (no contract),
  // with both documents live: it is never read.
  sql("INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal, status, nilai, dibuat) VALUES "
      "('t-um', 'p-tiga', 'uang_muka', 0, '2025-01-01', 'dibayar', 1000, '1')");
  faktur("f-um", "p-tiga", "keluaran", "04", 1, "2025-01-01", "terbit", "5", "termin", "t-um");
  bupot("b-um", "p-tiga", "diterima", 1, "2025-01-01", "terbit", "termin", "t-um");

  utang("u-1", "p-satu", 2400000, 264000, "m-baja", "INV-9");
  // No VAT, so no incoming invoice is asked for. The next payable has VAT but neither supplier nor
  // number, and the one after that is cancelled.
  utang("u-2", "p-dua", 100, 0);
  utang("u-3", "p-dua", 100, 11);
  utang("u-4", "p-dua", 100, 11, nullptr, "", "batal");
  // Claims: o-2 withheld 2.65%, o-1 withheld nothing (frozen before its
  // contract got a rate) and o-4 a rate of 0, o-5 a rate on a claim of 0,
  // o-3 is a draft. The two without income tax are listed as such.
  sql("UPDATE pemasok SET npwp = '0123456789012345' WHERE id = 'm-cv'");
  opname("o-1", "p-satu", 5000000, "m-cv");
  // The rate is set after the claim was recorded without one. This separates the claim's own rate
  // from the contract's present rate and leads to the first of the two explanations.
  sql("UPDATE borongan SET pph_persen = 2.65 WHERE id = 'spk-o-1'");
  // 2.65 percent of 750,000 is 19,875. It has no supplier, so its label ends in the dash and a
  // space.
  opname("o-2", "p-dua", 750000, nullptr, "disetujui", 1, std::pair{19875.0, 2.65});
  // A draft with a tax of 1: it would be listed if the status were not checked.
  opname("o-3", "p-dua", 1, nullptr, "draf", 2, std::pair{1.0, 100.0});
  opname("o-4", "p-dua", 3500000, "m-cv", "dibayar", 3, std::pair{0.0, 0.0});
  // A rate is set but the claim is 0, so there is neither a slip to make nor a missing rate to
  // report.
  opname("o-5", "p-dua", 0, "m-cv", "dibayar", 4, std::pair{0.0, 2.65});

  // No document lies in this month, and yet all suggestions are expected, which shows that the
  // period does not limit them.
  const json semua = jalan(pajak_ringkas, {{"masa", "2031-01"}})["usulan"];
  struct Harap {
    const char* jenis;
    const char* ref;
    const char* uraian;
    const char* tanggal;
  };
  const Harap harap[] = {
      {"faktur_keluaran", "t-1", "Termin 1", ""},
      {"faktur_keluaran", "t-2", "Termin 2", "2025-03-05"},
      {"bupot_diterima", "t-2", "Termin 2", "2025-03-05"},
      {"faktur_keluaran", "t-5", "Termin 5", "2025-03-09"},
      // payables and claims by project id, then date
      {"faktur_masukan", "u-3", "Tagihan", "2024-06-10"},
      {"faktur_masukan", "u-1", "Tagihan Toko Baja INV-9", "2024-06-10"},
      {"bupot_dibuat", "o-2", "Opname 1 Pasangan bata — ", "2024-06-08"},
      {"bupot_dibuat", "o-4", "Opname 3 Pasangan bata — CV Maju", "2024-06-08"},
      {"bupot_dibuat", "o-1", "Opname 1 Pasangan bata — CV Maju", "2024-06-08"},
  };
  // ASSERT rather than EXPECT, because the loop below indexes the list and must not run past its
  // end.
  ASSERT_EQ(semua.size(), std::size(harap)) << semua.dump(1);
  for (size_t i = 0; i < std::size(harap); ++i) {
    EXPECT_EQ(semua[i]["jenis"], harap[i].jenis) << i;
    EXPECT_EQ(semua[i]["ref_id"], harap[i].ref) << i;
    EXPECT_EQ(semua[i]["uraian"], harap[i].uraian) << i;
    EXPECT_EQ(semua[i]["tanggal"], harap[i].tanggal) << i;
  }
  // The whole object is compared, so an extra key such as pph or tarif on an invoice suggestion
  // would fail too.
  EXPECT_EQ(semua[1], json({{"jenis", "faktur_keluaran"}, {"proyek_id", "p-satu"}, {"proyek", "Gedung Puskesmas"},
                            {"ref_id", "t-2"}, {"uraian", "Termin 2"}, {"dpp", 10000000}, {"ppn_tagihan", 1100000},
                            {"status_tagihan", "dibayar"}, {"tanggal", "2025-03-05"}}));
  // The slip of the same bill follows directly after its invoice; 265,000 on a base of 10,000,000
  // is the 2.65 percent checked next.
  EXPECT_EQ(semua[2]["pph"], 265000);
  EXPECT_EQ(semua[2]["tarif"], 2.65);
  EXPECT_EQ(semua[5]["dpp"], 2400000.0);
  EXPECT_EQ(semua[5]["ppn"], 264000.0);
  EXPECT_EQ(semua[6]["dpp"], 750000.0);
  EXPECT_EQ(semua[6]["pph"], 19875.0);
  EXPECT_EQ(semua[6]["tarif"], 2.65);
  // A claim without a supplier gives an empty text, not null.
  EXPECT_EQ(semua[6]["lawan_nama"], "");
  EXPECT_FALSE(semua[6].contains("tanpa_pph"));
  // The slip's counterparty comes from the subcontract's supplier record.
  EXPECT_EQ(semua[7], json({{"jenis", "bupot_dibuat"}, {"proyek_id", "p-dua"}, {"proyek", semua[7]["proyek"]},
                            {"ref_id", "o-4"}, {"uraian", "Opname 3 Pasangan bata — CV Maju"}, {"dpp", 3500000.0},
                            {"pph", 0.0}, {"tarif", nullptr}, {"tanggal", "2024-06-08"}, {"lawan_nama", "CV Maju"},
                            {"lawan_npwp", "0123456789012345"}, {"tanpa_pph", true},
                            {"keterangan",
                             "Dibayar tanpa PPh: tarif PPh SPK SPK-1 belum diisi. Atur di Keuangan › Borongan › "
                             "Ubah › PPh dipotong (%); berlaku untuk opname berikutnya."}}));
  // Same outcome as the entry before it but with the other text, because this contract has a rate
  // by now.
  EXPECT_EQ(semua[8]["keterangan"], "Dibayar tanpa PPh: opname ini dihitung sebelum tarif PPh SPK SPK-1 diisi.");

  // Limited to one project, allowed or chosen.
  EXPECT_EQ(jalan(pajak_ringkas, {{"proyek_id", "p-dua"}})["usulan"].size(), 3u);
  EXPECT_EQ(jalan(pajak_ringkas, {{"_proyek_boleh", {"p-dua"}}})["usulan"].size(), 3u);
  EXPECT_EQ(jalan(pajak_ringkas, {{"_proyek_boleh", json::array()}})["usulan"], json::array());

  // Recording documents takes their suggestions away; cancelling brings
  // one back.
  jalan(pajak_faktur_simpan, {{"proyek_id", "p-satu"}, {"sumber", "termin"}, {"ref_id", "t-1"},
                              {"tanggal", "2025-03-01"}});
  // The result is kept because its id is needed to cancel this invoice further down.
  json fm = jalan(pajak_faktur_simpan, {{"proyek_id", "p-dua"}, {"arah", "masukan"}, {"sumber", "utang"},
                                        {"ref_id", "u-3"}, {"tanggal", "2025-03-01"}, {"nomor", "0100002412345"}});
  jalan(pajak_bupot_simpan, {{"proyek_id", "p-dua"}, {"arah", "dibuat"}, {"sumber", "opname"}, {"ref_id", "o-2"},
                             {"tanggal", "2025-03-01"}, {"kode_objek", "28-409-24"}, {"dpp", 750000},
                             {"lawan_npwp", "0123456789012345"}});
  // Repeats are kept on purpose: a bill that lacks both documents appears twice.
  auto refs = [&] {
    std::vector<std::string> v;
    const json r = jalan(pajak_ringkas, json::object());
    for (const auto& u : r["usulan"]) v.push_back(u["ref_id"]);
    return v;
  };
  // Of the nine entries, those of t-1, u-3 and o-2 are gone. Each was answered by a document
  // naming its source and id.
  EXPECT_EQ(refs(), (std::vector<std::string>{"t-2", "t-2", "t-5", "u-1", "o-4", "o-1"}));
  jalan(pajak_faktur_batal, {{"id", fm["id"]}, {"alasan", "salah"}});
  // The cancelled invoice no longer counts as live, so u-3 returns to its old place before u-1.
  EXPECT_EQ(refs(), (std::vector<std::string>{"t-2", "t-2", "t-5", "u-3", "u-1", "o-4", "o-1"}));

  // A bill that cannot be read fails the whole summary with its own text.
  sql("DELETE FROM faktur WHERE id = 'f-um'");
  // Without its invoice t-um is no longer skipped and has to be calculated. Reading it directly
  // gives the error text that the summary must pass on unchanged.
  auto gagal = termin_baca(db, {{"id", "t-um"}});
  ASSERT_FALSE(gagal);
  EXPECT_EQ(tolak(pajak_ringkas, json::object()), gagal.error());
}

}  // namespace
}  // namespace kestrova::uji
