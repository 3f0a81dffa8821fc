// The withholding slip register: refusals in the order they are tested, the
// rate and tax of each code, slips from bills and claims, edits and
// cancelling.
#include <gtest/gtest.h>

#include "inti/src/pajak/pajak.hpp"
#include "inti/src/pajak/uji_pajak.hpp"

namespace kestrova::uji {
namespace {

// Sixteen digits, the one length the register accepts. It also equals the digits of the punctuated
// number in IsianDisimpanDanSimpanUlangMenulisUlang, which compares against it.
constexpr const char* NPWP = "0123456789012345";

// Sets up two projects: p-satu, under which the tests save their slips, and p-dua, whose bill and
// claim exist to be refused when a slip of p-satu refers to them.
class Bupot : public UjiPajak {
 protected:
  void SetUp() override {
    UjiPajak::SetUp();
    proyek_pajak("p-satu", "Gedung Puskesmas");
    proyek_pajak("p-dua", "Jalan Desa", "swasta", 1);
    // The first amount is the taxable value that a slip from this bill must take over; 265000 is
    // 2.65 percent of it, the same tax the register works out for the default code.
    tagihan("t-ok", "p-satu", 2, "disetujui", pajak_tagihan(10000000, 1100000, 265000));
    tagihan("t-lain", "p-dua", 1, "dikirim", pajak_tagihan(5000000, 550000, 132500));
    opname("o-lain", "p-dua", 3000000);
  }
  // Sends a valid slip with the given fields laid over it. A field can be replaced this way but
  // not removed, so tests that need one to be absent build their arguments themselves.
  json simpan(json tambah) {
    json a = {{"proyek_id", "p-satu"}, {"tanggal", "2024-06-20"}, {"kode_objek", "28-409-24"}, {"dpp", 1000000}};
    a.update(tambah);
    return jalan(pajak_bupot_simpan, a);
  }
};

// Runs one refused call per case and compares the exact message, so both the wording and the order
// of the checks in pajak_bupot_simpan are fixed here.
TEST_F(Bupot, PenolakanMenurutUrutanPemeriksaan) {
  // Inserted directly because pajak_bupot_simpan itself only ever stores "draf" or "terbit".
  sql("INSERT INTO bupot(id, proyek_id, arah, tanggal, masa, kode_objek, tarif, dpp, pph, status, dibuat) VALUES "
      "('b-batal', 'p-satu', 'diterima', '2024-05-02', '2024-05', '28-409-24', 2.65, 100, 3, 'batal', '1')");
  const std::string DPP = "DPP (nilai sebelum PPN) harus angka lebih dari 0.";
  const json dasar = {{"proyek_id", "p-satu"}, {"tanggal", "2024-06-20"}, {"kode_objek", "28-409-24"}, {"dpp", 100}};
  // Each call works on its own copy of dasar, so no case leaks fields into the next.
  auto dengan = [&](json tambah) {
    json a = dasar;
    a.update(tambah);
    return a;
  };
  struct Kasus {
    json args;
    std::string pesan;
  };
  // The cases follow the order of the checks, and several carry a second, later fault to prove
  // which one wins: rate 2.6 with base 0 must complain about the rate. A direction with a trailing
  // blank is refused, so it is matched exactly. Fourteen digits give the plain message, fifteen
  // add the hint about the leading 0.
  const Kasus kasus[] = {
      {{{"id", "b-tak-ada"}}, "Bukti potong tidak ditemukan."},
      {dengan({{"id", "b-batal"}}), "Bukti potong ini sudah dibatalkan; catat bukti potong baru bila perlu."},
      {{{"tanggal", "2024-06-20"}}, "Proyek wajib diisi."},
      {dengan({{"arah", "diterima "}, {"tanggal", ""}}), "Jenis bukti potong tidak dikenal."},
      {dengan({{"tanggal", "2024/06/20"}, {"kode_objek", "x"}}),
       "Tanggal bukti potong wajib diisi (format TTTT-BB-HH)."},
      {dengan({{"kode_objek", "28-409-29"}, {"tarif", 9}}),
       "Pilih kode objek pajak (28-409-22 s.d. 28-409-28, PP 9/2022)."},
      {dengan({{"kode_objek", nullptr}}), "Pilih kode objek pajak (28-409-22 s.d. 28-409-28, PP 9/2022)."},
      {dengan({{"tarif", 2.6}, {"dpp", 0}}), "Tarif kode 28-409-24 menurut PP 9/2022 adalah 2,65%."},
      {dengan({{"kode_objek", "28-409-23"}, {"tarif", "4,5"}}), "Tarif kode 28-409-23 menurut PP 9/2022 adalah 4%."},
      {dengan({{"kode_objek", "28-409-27"}, {"tarif", 3}}), "Tarif kode 28-409-27 menurut PP 9/2022 adalah 3,5%."},
      {dengan({{"sumber", "termin"}, {"ref_id", "t-tak-ada"}}), "Tagihan tidak ditemukan."},
      {dengan({{"sumber", "termin"}, {"ref_id", "t-lain"}}), "Tagihan itu milik proyek lain."},
      {dengan({{"sumber", "opname"}, {"ref_id", "o-lain"}}), "Opname itu milik proyek lain."},
      {dengan({{"dpp", 0}, {"lawan_npwp", "1"}}), DPP},
      {dengan({{"dpp", "nol"}}), DPP},
      {dengan({{"dpp", nullptr}}), DPP},
      {dengan({{"lawan_npwp", "01234567890123"}}), "NPWP lawan transaksi harus 16 digit."},
      {dengan({{"lawan_npwp", "01.234.567.8-901.234"}}),
       "NPWP lawan transaksi harus 16 digit. NPWP kini 16 digit: NPWP lama yang 15 digit ditulis dengan angka 0 di "
       "depannya (0 lalu 15 digit NPWP lama)."},
      {dengan({{"arah", "dibuat"}}),
       "Bukti potong untuk subkon wajib memuat NPWP/NIK 16 digit subkon (divalidasi Coretax)."},
  };
  for (const auto& k : kasus) EXPECT_EQ(tolak(pajak_bupot_simpan, k.args), k.pesan) << k.args.dump();
  // The one row is the cancelled slip inserted above, which shows that no refused call left
  // anything behind.
  EXPECT_EQ(jumlah("SELECT count(*) FROM bupot"), 1);
}

TEST_F(Bupot, TarifDanPajakMenurutKode) {
  struct Kasus {
    const char* kode;
    json tarif;  // null: not sent
    json dpp;
    double tarif_simpan, pph;
  };
  // Rates and bases may come as numbers or as text with a decimal comma. "1.234,5" is read as
  // 1234.5, and 6 percent of that is 74.07, stored as 74.
  const Kasus kasus[] = {
      {"28-409-24", 2.65, 1000000, 2.65, 26500},
      {"28-409-24", "2,65", 1000000, 2.65, 26500},
      {"28-409-24", nullptr, 1234567, 2.65, 32716},
      {"28-409-24", "bukan angka", 1000000, 2.65, 26500},  // no number counts as absent
      {"28-409-22", nullptr, 10000000, 1.75, 175000},
      {"28-409-22", nullptr, 600, 1.75, 11},  // 10.5 rounds away from zero
      {"28-409-28", 6, "1.234,5", 6, 74},
  };
  for (const auto& k : kasus) {
    json a = {{"kode_objek", k.kode}, {"dpp", k.dpp}};
    // A null rate is left out of the call altogether, so these cases test the fallback to the
    // code's own rate.
    if (!k.tarif.is_null()) a["tarif"] = k.tarif;
    json b = simpan(a);
    EXPECT_EQ(b["tarif"], k.tarif_simpan) << k.kode << " " << k.dpp;
    EXPECT_EQ(b["pph"], k.pph) << k.kode << " " << k.dpp;
  }
}

TEST_F(Bupot, IsianDisimpanDanSimpanUlangMenulisUlang) {
  // The untidy input is deliberate: punctuation in the tax number, blanks around name and number,
  // and a one-digit month. The expectations below are the tidied forms.
  json b = simpan({{"arah", "dibuat"}, {"lawan_npwp", "0123.4567-8901 2345"}, {"lawan_nama", " CV Maju "},
                   {"dokumen", "BA-7"}, {"keterangan", "catatan"}, {"nomor", " 1234 "}, {"tanggal", "2025-7-31"},
                   {"_oleh", "Rina"}});
  EXPECT_EQ(b["lawan_npwp"], NPWP);
  EXPECT_EQ(b["lawan_nama"], "CV Maju");
  EXPECT_EQ(b["nomor"], "1234");
  EXPECT_EQ(b["status"], "terbit");
  EXPECT_EQ(b["tanggal"], "2025-07-31");
  EXPECT_EQ(b["masa"], "2025-07");
  EXPECT_EQ(b["pembuat"], "Rina");
  EXPECT_EQ(b["proyek"], "Gedung Puskesmas");
  EXPECT_EQ(b["sumber"], "manual");
  EXPECT_EQ(b["ref_id"], nullptr);
  // Without a number it is a draft again; texts left out are emptied; the
  // stored direction and project stay.
  json u = jalan(pajak_bupot_simpan, {{"id", b["id"]}, {"proyek_id", "p-dua"}, {"arah", "setor_sendiri"},
                                      {"tanggal", "2025-08-01"}, {"kode_objek", "28-409-23"}, {"dpp", 500}});
  EXPECT_EQ(u["status"], "draf");
  EXPECT_EQ(u["lawan_nama"], "");
  EXPECT_EQ(u["dokumen"], "");
  EXPECT_EQ(u["keterangan"], "");
  EXPECT_EQ(u["lawan_npwp"], "");
  EXPECT_EQ(u["arah"], "dibuat");
  EXPECT_EQ(u["proyek_id"], "p-satu");
  // 4 percent of 500: the change also switched the code to 28-409-23, so rate and tax are worked
  // out afresh and not kept from the first save.
  EXPECT_EQ(u["pph"], 20.0);
  // An empty counterparty number is fine for the other two directions.
  EXPECT_EQ(simpan({{"arah", "setor_sendiri"}})["lawan_npwp"], "");
  EXPECT_EQ(simpan(json::object())["arah"], "diterima");
}

TEST_F(Bupot, DariTagihanMemakaiDasarTagihan) {
  // The base of 5 is a decoy; the bill's 10000000 must win.
  json b = simpan({{"sumber", "termin"}, {"ref_id", "t-ok"}, {"dpp", 5}});
  EXPECT_EQ(b["dpp"], 10000000.0);
  EXPECT_EQ(b["pph"], 265000.0);
  // A bill whose calculation has no taxable value gives base and tax 0.
  tagihan("t-kosong", "p-satu", 5, "dibayar", json::object());
  // simpan still sends its default base of 1000000 here, so the zeros show that it is ignored even
  // when the bill offers no value.
  json n = simpan({{"sumber", "termin"}, {"ref_id", "t-kosong"}});
  EXPECT_EQ(n["dpp"], 0.0);
  EXPECT_EQ(n["pph"], 0.0);
}

// Follows one claim through its slips: the first save, a refused duplicate, changes, cancelling,
// and a new slip for the same claim.
TEST_F(Bupot, SatuBuktiPotongHidupPerSumber) {
  opname("o-satu", "p-satu", 2000000);
  json pertama = simpan({{"arah", "dibuat"}, {"sumber", "opname"}, {"ref_id", "o-satu"}, {"lawan_npwp", NPWP},
                         {"nomor", "77"}});
  // The second answers sudah even when its own fields are invalid.
  EXPECT_EQ(jalan(pajak_bupot_simpan, {{"proyek_id", "p-satu"}, {"sumber", "opname"}, {"ref_id", "o-satu"},
                                       {"tanggal", "x"}, {"kode_objek", "y"}}),
            json({{"sudah", true}}));
  // A change never runs the test; slips without ref_id are never duplicates.
  EXPECT_EQ(simpan({{"id", pertama["id"]}, {"arah", "dibuat"}, {"sumber", "opname"}, {"ref_id", "o-satu"},
                    {"lawan_npwp", NPWP}})["status"],
            "draf");
  // Two identical slips without a source are both stored; they make up two of the four rows
  // counted below.
  simpan(json::object());
  simpan(json::object());
  // The change before this one dropped the number and made the slip a draft. It needs a number
  // again, or the next call would delete it and answer "dihapus" instead of "ok".
  simpan({{"id", pertama["id"]}, {"arah", "dibuat"}, {"lawan_npwp", NPWP}, {"nomor", "78"}});
  EXPECT_EQ(jalan(pajak_bupot_batal, {{"id", pertama["id"]}, {"alasan", "ganti"}}), json({{"ok", true}}));
  // With the first slip cancelled, the claim is free and a real slip comes back in place of
  // "sudah".
  EXPECT_EQ(simpan({{"arah", "dibuat"}, {"sumber", "opname"}, {"ref_id", "o-satu"}, {"lawan_npwp", NPWP}})["ref_id"],
            "o-satu");
  // The cancelled slip, the two without a source and the replacement. Neither the duplicate nor
  // the changes added a row.
  EXPECT_EQ(jumlah("SELECT count(*) FROM bupot"), 4);
  // A claim that does not exist stays a plain reference.
  EXPECT_EQ(simpan({{"sumber", "opname"}, {"ref_id", "o-mana"}})["ref_id"], "o-mana");
}

// Each case stores a slip in a given state, cancels it, and checks both the answer and the note
// left in the table.
TEST_F(Bupot, BatalMenurutStatusDanAlasan) {
  struct Kasus {
    const char* status;
    const char* keterangan;
    json alasan;
    json jawab;  // null: refused
    const char* keterangan_akhir;
  };
  // A null final note means that the row must be gone. The refused cases expect the note
  // unchanged, and the last case shows that cancelling twice adds a second reason after the first.
  const Kasus kasus[] = {
      {"draf", "", "alasan pun dihapus", {{"dihapus", true}}, nullptr},
      {"draf", "", nullptr, {{"dihapus", true}}, nullptr},
      {"terbit", "", "  ", nullptr, ""},
      {"terbit", "", nullptr, nullptr, ""},
      {"terbit", "", " dobel ", {{"ok", true}}, "Dibatalkan: dobel"},
      {"terbit", "SPK 4", "salah", {{"ok", true}}, "SPK 4 Dibatalkan: salah"},
      {"batal", "Dibatalkan: a", "b", {{"ok", true}}, "Dibatalkan: a Dibatalkan: b"},
  };
  int i = 0;
  for (const auto& k : kasus) {
    // The rows share one database, so each case needs an id of its own. The same counter labels
    // the failures, starting at 1.
    const std::string id = "b-" + std::to_string(++i);
    auto r = db.ubah(
        "INSERT INTO bupot(id, proyek_id, arah, tanggal, masa, kode_objek, tarif, dpp, pph, status, keterangan, "
        "dibuat) VALUES (?1, 'p-satu', 'diterima', '2024-06-02', '2024-06', '28-409-24', 2.65, 100, 3, ?2, ?3, '1')",
        id, k.status, k.keterangan);
    ASSERT_TRUE(r) << r.error();
    json a = {{"id", id}};
    // Leaves the key out entirely, so a missing reason is tested apart from a blank one.
    if (!k.alasan.is_null()) a["alasan"] = k.alasan;
    if (k.jawab.is_null())
      EXPECT_EQ(tolak(pajak_bupot_batal, a), "Bukti potong bernomor tidak dihapus: tulis alasan pembatalan.") << i;
    else EXPECT_EQ(jalan(pajak_bupot_batal, a), k.jawab) << i;
    // The outer result says whether the query ran and is asserted first; the inner one is empty
    // when the row no longer exists.
    auto sisa = db.nilai<std::string>("SELECT keterangan FROM bupot WHERE id = ?1", id);
    ASSERT_TRUE(sisa);
    if (k.keterangan_akhir) EXPECT_EQ(sisa->value_or("(hilang)"), k.keterangan_akhir) << i;
    else EXPECT_FALSE(sisa->has_value()) << i;
  }
  // An id made only of blanks counts as missing, which gives a different message from an id that
  // matches no slip.
  EXPECT_EQ(tolak(pajak_bupot_batal, {{"id", " "}}), "Bukti potong wajib diisi.");
  EXPECT_EQ(tolak(pajak_bupot_batal, {{"id", "b-tak-ada"}}), "Bukti potong tidak ditemukan.");
}

}  // namespace
}  // namespace kestrova::uji
