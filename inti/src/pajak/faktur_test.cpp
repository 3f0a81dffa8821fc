// The VAT invoice register: prices under each code, the refusals in the
// order they are tested, invoices from bills and supplier bills, edits and
// cancelling.
#include <gtest/gtest.h>

#include "inti/src/lib/angka.hpp"
#include "inti/src/pajak/pajak.hpp"
#include "inti/src/pajak/uji_pajak.hpp"

namespace kestrova::uji {
namespace {

// Sets up two projects, each with bills and a supplier bill, so a case can point at a source that
// exists but belongs to the other project. The helpers differ in one point that matters: simpan
// and manual supply a date, tolak_simpan does not.
class Faktur : public UjiPajak {
 protected:
  void SetUp() override {
    UjiPajak::SetUp();
    proyek_pajak("p-satu", "Gedung Puskesmas");
    proyek_pajak("p-dua", "Jalan Desa", "swasta", 1);
    // An approved bill whose taxable value, 10,000,000, is the price expected on its invoice.
    tagihan("t-ok", "p-satu", 3, "disetujui", pajak_tagihan(10000000, 1100000, 265000));
    // The one unapproved bill, in the right project, so only its status can cause the refusal.
    tagihan("t-draf", "p-satu", 4, "draf", pajak_tagihan(1, 1));
    // Sent, and so approved, but owned by p-dua: a refusal under p-satu can only be about the
    // project.
    tagihan("t-lain", "p-dua", 1, "dikirim", pajak_tagihan(5000000, 550000));
    // The VAT matches the computed one: 2,400,000 × 11/12 = 2,200,000, and 12 % of that is
    // 264,000.
    utang("u-satu", "p-satu", 2400000, 264000);
    utang("u-lain", "p-dua", 100, 11);
  }
  json simpan(json a) {
    // Every save needs a date, edits included, so cases about other fields can leave it out.
    if (!a.contains("tanggal")) a["tanggal"] = "2024-06-20";
    return jalan(pajak_faktur_simpan, a);
  }
  // Passes the arguments untouched, so a case that means to reach a check after the date must
  // bring a valid date itself.
  std::string tolak_simpan(json a) { return tolak(pajak_faktur_simpan, a); }
  // The extra fields are merged last and win, even over harga. That is how manual(0, ...) sends a
  // price as text.
  json manual(double harga, json tambah = json::object()) {
    json a = {{"proyek_id", "p-satu"}, {"harga", harga}, {"tanggal", "2024-06-20"}};
    a.update(tambah);
    return simpan(a);
  }
};

// Calls the calculation directly, without a database, to fix the rounding and the split between
// code 01 and the rest.
TEST(HitungPpnFaktur, KodeSatuMemakaiHargaPenuhLainnyaSebelasPerDuaBelas) {
  struct Kasus {
    double harga;
    const char* kode;
    double dpp_lain, ppn;
  };
  // The 1000 rows show the rounding: 916.67 becomes 917 and 110.04 becomes 110. The 12,000,000
  // rows divide evenly, so 02, 03 and 04 must agree to the rupiah and only 01 differs.
  const Kasus kasus[] = {
      {1000, "04", 917, 110},           {1000, "01", 1000, 120},
      {12000000, "02", 11000000, 1320000}, {12000000, "03", 11000000, 1320000},
      {12000000, "04", 11000000, 1320000}, {12000000, "01", 12000000, 1440000},
      {6, "07", 6, 1},  // 5.5 rounds away from zero, then 0.66 → 1
  };
  for (const auto& k : kasus) {
    auto [d, p] = hitung_ppn_faktur(k.harga, k.kode);
    // Exact comparison of doubles holds here because both results are rounded to whole numbers.
    EXPECT_EQ(d, k.dpp_lain) << k.harga << " " << k.kode;
    EXPECT_EQ(p, k.ppn) << k.harga << " " << k.kode;
  }
}

// Refusal messages embed this format, so the tests below depend on it. The minus is the character
// U+2212, not a hyphen, and stands before "Rp"; 2500.4 loses its fraction.
TEST(TeksRupiahPajak, TitikRibuanDanTandaMinus) {
  EXPECT_EQ(teks_rupiah(1400000), "Rp 1.400.000");
  EXPECT_EQ(teks_rupiah(-2500.4), "\u2212Rp 2.500");
  EXPECT_EQ(teks_rupiah(0), "Rp 0");
}

// Many cases carry a second error that a later check would report, so the expected message proves
// which check runs first. Moving a check in pajak_faktur_simpan breaks this test even when each
// rule still holds.
TEST_F(Faktur, PenolakanMenurutUrutanPemeriksaan) {
  // Inserted directly, as the target for the edit of a cancelled invoice. It is also the only row,
  // which the count at the end relies on.
  sql("INSERT INTO faktur(id, proyek_id, arah, nomor, tanggal, masa, harga, dpp_lain, ppn, status, dibuat) "
      "VALUES ('f-batal', 'p-satu', 'keluaran', '0100002412345', '2024-05-02', '2024-05', 1, 1, 0, 'batal', '1')");
  const std::string HARGA = "Harga jual / penggantian (sebelum PPN) harus angka lebih dari 0.";
  const std::string NOMOR =
      "Nomor faktur terlalu pendek. Salin nomor faktur dari Coretax (setelah faktur diunggah & ditandatangani), "
      "atau kosongkan dulu.";
  // Valid as it stands, so each case built on it fails only through the fields it adds or
  // replaces.
  const json dasar = {{"proyek_id", "p-satu"}, {"tanggal", "2024-06-20"}, {"harga", 1000}};
  auto dengan = [&](json tambah) {
    json a = dasar;
    a.update(tambah);
    return a;
  };
  struct Kasus {
    json args;
    std::string pesan;
  };
  // Examples of the pairing: a bad direction comes with a bad date, a short number with a short
  // NPWP, and a zero price with an unknown code. In the last case the typed VAT is 80,000 away
  // from 1,320,000, far beyond the 26,402 allowed.
  const Kasus kasus[] = {
      {{{"id", "f-tak-ada"}, {"tanggal", "x"}}, "Faktur tidak ditemukan."},
      {{{"id", "f-batal"}, {"tanggal", "2024-06-20"}},
       "Faktur ini sudah dibatalkan; buat faktur baru (faktur pengganti)."},
      {{{"tanggal", "2024-06-20"}, {"harga", 5}}, "Proyek wajib diisi."},
      {dengan({{"proyek_id", "  "}}), "Proyek wajib diisi."},
      {dengan({{"arah", "keluar"}, {"tanggal", "x"}}), "Arah faktur: keluaran atau masukan."},
      {dengan({{"tanggal", "20-06-2024"}, {"nomor", "1"}}), "Tanggal faktur wajib diisi (format TTTT-BB-HH)."},
      {dengan({{"tanggal", nullptr}}), "Tanggal faktur wajib diisi (format TTTT-BB-HH)."},
      {dengan({{"nomor", "010.000-24.1234"}, {"lawan_npwp", "1"}}), NOMOR},
      // An NPWP written the old way, 15 digits: how to write it now.
      {dengan({{"lawan_npwp", "01.234.567.8-901.234"}, {"harga", 0}}),
       "NPWP lawan transaksi harus 16 digit (NIK/NPWP 16 digit sesuai Coretax). NPWP kini 16 digit: NPWP lama yang "
       "15 digit ditulis dengan angka 0 di depannya (0 lalu 15 digit NPWP lama)."},
      {dengan({{"lawan_npwp", "1234567890123456789"}, {"harga", 0}}),
       "NPWP lawan transaksi harus 16 digit (NIK/NPWP 16 digit sesuai Coretax)."},
      {dengan({{"sumber", "utang"}, {"ref_id", "u-tak-ada"}}), "Tagihan pemasok tidak ditemukan."},
      {dengan({{"sumber", "utang"}, {"ref_id", "u-lain"}}), "Tagihan pemasok itu milik proyek lain."},
      {dengan({{"sumber", "termin"}, {"ref_id", "t-tak-ada"}}), "Tagihan tidak ditemukan."},
      {dengan({{"sumber", "termin"}, {"ref_id", "t-lain"}}), "Tagihan itu milik proyek lain."},
      {dengan({{"sumber", "termin"}, {"ref_id", "t-draf"}}), "Faktur dibuat dari tagihan yang sudah disetujui."},
      {dengan({{"harga", 0}, {"kode", "05"}}), HARGA},
      {dengan({{"harga", -5}}), HARGA},
      {dengan({{"harga", "seribu"}}), HARGA},
      {dengan({{"harga", nullptr}}), HARGA},
      {dengan({{"kode", "05"}}), "Kode transaksi tidak dikenal (01, 02, 03, 04, 07, 08)."},
      {dengan({{"kode", " 04"}}), "Kode transaksi tidak dikenal (01, 02, 03, 04, 07, 08)."},
      {dengan({{"arah", "masukan"}, {"harga", 12000000}, {"ppn", "1.400.000"}}),
       "PPN Rp 1.400.000 jauh berbeda dari 12% × 11/12 × DPP = Rp 1.320.000. Periksa faktur pemasok."},
  };
  for (const auto& k : kasus) EXPECT_EQ(tolak_simpan(k.args), k.pesan) << k.args.dump();
  // Still just the cancelled invoice: none of the refused calls wrote a row.
  EXPECT_EQ(jumlah("SELECT count(*) FROM faktur"), 1);
}

// Follows one invoice with untidy input through to its stored form, then tries the length limit on
// a chosen id.
TEST_F(Faktur, NilaiYangDiterimaDisimpanDalamBentuknya) {
  // 13 digits in any punctuation; the counterparty's number as digits; an
  // Indonesian-grouped price; a date without leading zeros stored normal.
  json f = manual(0, {{"harga", "12.000.000"},
                      {"nomor", " 0100.0024-12345 "},
                      {"lawan_npwp", "0123.4567.8901-2345"},
                      {"lawan_nama", "  Dinas PU  "},
                      {"tanggal", "2024-7-1"},
                      {"uraian", " Pekerjaan pagar "},
                      {"_oleh", "Rina"}});
  // Trimmed but with its punctuation kept, unlike the NPWP below, which is reduced to digits. It
  // holds exactly 13 digits, the fewest accepted.
  EXPECT_EQ(f["nomor"], "0100.0024-12345");
  EXPECT_EQ(f["status"], "terbit");
  // Compared as text, so the leading zero must survive.
  EXPECT_EQ(f["lawan_npwp"], "0123456789012345");
  EXPECT_EQ(f["lawan_nama"], "Dinas PU");
  EXPECT_EQ(f["tanggal"], "2024-07-01");
  // Taken from the normalised date; the typed "2024-7-1" would have cut to "2024-7-1" instead of a
  // year and month.
  EXPECT_EQ(f["masa"], "2024-07");
  EXPECT_EQ(f["uraian"], "Pekerjaan pagar");
  EXPECT_EQ(f["harga"], 12000000.0);
  EXPECT_EQ(f["dpp_lain"], 11000000.0);
  EXPECT_EQ(f["ppn"], 1320000.0);
  EXPECT_EQ(f["pembuat"], "Rina");
  EXPECT_EQ(f["proyek"], "Gedung Puskesmas");
  EXPECT_EQ(f["ref_id"], nullptr);
  EXPECT_EQ(f["sumber"], "manual");

  // Here the comma groups and the point is the decimal sign, the reverse of the price above. The
  // price keeps its fraction; only the base and the VAT are rounded.
  EXPECT_EQ(manual(0, {{"harga", "1,234.5"}})["harga"], 1234.5);
  // id_baru of 8 bytes or more names the invoice; a shorter one does not.
  EXPECT_EQ(manual(1000, {{"id_baru", "fk-12345"}})["id"], "fk-12345");
  EXPECT_NE(manual(1000, {{"id_baru", "fk-1"}})["id"], "fk-1");
  // An id_baru that is taken is a database failure, and nothing changes.
  EXPECT_EQ(tolak_simpan({{"proyek_id", "p-satu"}, {"tanggal", "2024-06-20"}, {"harga", 1}, {"id_baru", "fk-12345"}})
                .rfind("Galat database: ", 0),
            0u);
}

// Covers the default code for each mix of owner and collector flag, then the input direction,
// which does not look at the project at all.
TEST_F(Faktur, KodeBawaanMenurutPemberiKerjaDanArah) {
  // The flag 0 must override the government default; a null flag, as on p-tanpa, must leave it in
  // force.
  proyek_pajak("p-pem-tidak", "Kantor Camat", "pemerintah", 0);
  proyek_pajak("p-swasta", "Ruko", "swasta");
  proyek_pajak("p-tanpa", "Gudang", "pemerintah", nullptr, false);
  struct Kasus {
    const char* proyek;
    const char* arah;
    const char* kode;
  };
  // The last row uses p-satu again: as an output invoice it gets 02, so 04 there can only come
  // from the direction.
  const Kasus kasus[] = {
      {"p-satu", "keluaran", "02"},       // government, collector flag unset
      {"p-dua", "keluaran", "03"},        // private owner recorded as collector
      {"p-pem-tidak", "keluaran", "04"},  // government that does not collect
      {"p-swasta", "keluaran", "04"},     {"p-tanpa", "keluaran", "02"},
      {"p-satu", "masukan", "04"},
  };
  for (const auto& k : kasus)
    EXPECT_EQ(manual(1000, {{"proyek_id", k.proyek}, {"arah", k.arah}})["kode"], k.kode) << k.proyek << k.arah;
}

// With a price of 12,000,000 the computed VAT is 1,320,000, so a typed figure may differ by up to
// 26,402.
TEST_F(Faktur, PpnMasukanDariFakturPemasokDalamBatas) {
  const json a = {{"arah", "masukan"}, {"harga", 12000000}};
  auto dengan = [&](json ppn) {
    json x = a;
    x["ppn"] = ppn;
    // The 0 is a placeholder: the price in x replaces it when the fields are merged.
    return manual(0, x);
  };
  EXPECT_EQ(dengan(1330000)["ppn"], 1330000.0);
  // Accepted because the refusal needs a difference greater than the limit, not equal to it.
  EXPECT_EQ(dengan(1320000 + 26402)["ppn"], 1346402.0);  // exactly at the limit
  EXPECT_EQ(dengan("1.320.000,4")["ppn"], 1320000.0);     // rounded
  // Text that is no number counts as not given, so it is not refused.
  EXPECT_EQ(dengan("bukan")["ppn"], 1320000.0);          // no number: computed
  // An output invoice ignores a typed VAT altogether.
  EXPECT_EQ(manual(12000000, {{"ppn", 5}})["ppn"], 1320000.0);
}

// Walks one bill through its whole cycle: invoiced, asked for again, cancelled, invoiced anew,
// then reopened. The steps build on each other and cannot be reordered.
TEST_F(Faktur, DariTagihanSekaliSajaSelamaFakturnyaHidup) {
  json f = simpan({{"proyek_id", "p-satu"}, {"sumber", "termin"}, {"ref_id", "t-ok"}, {"harga", 5}});
  EXPECT_EQ(f["harga"], 10000000.0);  // the bill's taxable value, not the argument
  EXPECT_EQ(f["uraian"], "Termin 3");
  // p-satu is a government project without a collector flag, so the default is 02.
  EXPECT_EQ(f["kode"], "02");
  EXPECT_EQ(f["ref_id"], "t-ok");

  // A second one answers sudah, even with an invalid price, and writes nothing.
  EXPECT_EQ(simpan({{"proyek_id", "p-satu"}, {"sumber", "termin"}, {"ref_id", "t-ok"}}), json({{"sudah", true}}));
  EXPECT_EQ(jumlah("SELECT count(*) FROM faktur"), 1);

  // Numbered and cancelled, it no longer holds the bill.
  simpan({{"id", f["id"]}, {"nomor", "0100002412345"}});
  EXPECT_EQ(jalan(pajak_faktur_batal, {{"id", f["id"]}, {"alasan", "salah NPWP"}}), json({{"ok", true}}));
  // Works because the cancelled row no longer counts as live. The new invoice has no number and so
  // is a draft.
  EXPECT_EQ(simpan({{"proyek_id", "p-satu"}, {"sumber", "termin"}, {"ref_id", "t-ok"}})["status"], "draf");

  // Reopened to a draft, the bill's invoice can no longer be saved.
  sql("UPDATE termin SET status = 'draf' WHERE id = 't-ok'");
  // Two invoices exist by now, and the test relies on the second listed being the live one. The
  // message expected below confirms it, since the cancelled one would be refused with a different
  // text.
  const std::string id = jalan(pajak_ringkas, json::object())["faktur"][1]["id"];
  EXPECT_EQ(tolak_simpan({{"id", id}, {"tanggal", "2024-06-20"}}), "Faktur dibuat dari tagihan yang sudah disetujui.");
}

// The advance and the retention bill both carry a nomor, 0 and 9, to show that only ordinary bills
// put it in the description.
TEST_F(Faktur, UraianTagihanMenurutJenisnya) {
  sql("UPDATE proyek SET ppn = 11 WHERE id = 'p-satu'");
  // Inserted without tax figures of their own, unlike the fixture's bills. With the project's rate
  // at 11, the price expected from 111,000,000 is 111,000,000 / 1.11 = 100,000,000.
  sql("INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal, status, nilai, dibuat) VALUES "
      "('t-um', 'p-satu', 'uang_muka', 0, '2024-02-01', 'dibayar', 111000000, '1'), "
      "('t-ret', 'p-satu', 'retensi', 9, '2024-12-01', 'disetujui', 11100000, '1')");
  auto dari = [&](const char* ref) {
    return simpan({{"proyek_id", "p-satu"}, {"sumber", "termin"}, {"ref_id", ref}});
  };
  json um = dari("t-um");
  EXPECT_EQ(um["uraian"], "Uang muka");
  EXPECT_EQ(um["harga"], 100000000.0);
  EXPECT_EQ(dari("t-ret")["uraian"], "Pencairan retensi");
}

// The price comes from the supplier bill, the description and code from fixed defaults, and the
// VAT is computed because none is typed.
TEST_F(Faktur, DariTagihanPemasok) {
  json f = simpan({{"proyek_id", "p-satu"}, {"arah", "masukan"}, {"sumber", "utang"}, {"ref_id", "u-satu"}});
  EXPECT_EQ(f["harga"], 2400000.0);
  EXPECT_EQ(f["uraian"], "Pembelian");
  EXPECT_EQ(f["kode"], "04");
  EXPECT_EQ(f["ppn"], 264000.0);
  EXPECT_EQ(simpan({{"proyek_id", "p-satu"}, {"arah", "masukan"}, {"sumber", "utang"}, {"ref_id", "u-satu"}}),
            json({{"sudah", true}}));
  // The source's current price is taken again at every save.
  sql("UPDATE utang SET dpp = 1200000 WHERE id = 'u-satu'");
  // The typed 99 is ignored, as the edit reads the changed dpp from the supplier bill.
  EXPECT_EQ(simpan({{"id", f["id"]}, {"harga", 99}})["harga"], 1200000.0);

  // A source named without a record is priced like a manual invoice.
  json t = manual(1000, {{"sumber", "termin"}});
  EXPECT_EQ(t["sumber"], "termin");
  EXPECT_EQ(t["ref_id"], nullptr);
  EXPECT_EQ(t["harga"], 1000.0);
}

// An edit replaces the whole set of editable fields and is not a partial update, so a caller must
// send back every value it wants to keep.
TEST_F(Faktur, UbahMenulisUlangSetiapIsianDariArgumen) {
  // Starts with code 01, a number and two texts, so that each reset by the edit below is visible.
  json f = manual(1000, {{"kode", "01"}, {"nomor", "0100002412345"}, {"keterangan", "awal"},
                         {"lawan_nama", "Dinas"}});
  EXPECT_EQ(f["ppn"], 120.0);
  // Without a price the stored one stays; without a code the default comes
  // back and the base and VAT follow it; left-out texts are emptied; no
  // number makes it a draft again.
  json u = simpan({{"id", f["id"]}, {"tanggal", "2024-08-02"}, {"arah", "masukan"}, {"proyek_id", "p-dua"}});
  EXPECT_EQ(u["harga"], 1000.0);
  // Also proves which direction was used: had the edit taken masukan, the default would be 04.
  EXPECT_EQ(u["kode"], "02");
  EXPECT_EQ(u["dpp_lain"], 917.0);
  EXPECT_EQ(u["ppn"], 110.0);
  EXPECT_EQ(u["status"], "draf");
  EXPECT_EQ(u["keterangan"], "");
  EXPECT_EQ(u["lawan_nama"], "");
  EXPECT_EQ(u["masa"], "2024-08");
  EXPECT_EQ(u["arah"], "keluaran");
  EXPECT_EQ(u["proyek_id"], "p-satu");
  // A bad price on an edit is refused and leaves the invoice as it was.
  EXPECT_EQ(tolak_simpan({{"id", f["id"]}, {"tanggal", "2024-08-02"}, {"harga", 0}}),
            "Harga jual / penggantian (sebelum PPN) harus angka lebih dari 0.");
}

// Runs each starting status with and without a usable reason, and checks both the answer and what
// is left in the row.
TEST_F(Faktur, BatalMenurutStatusDanAlasan) {
  const std::string BUTUH_ALASAN =
      "Faktur yang sudah bernomor tidak dihapus: tulis alasan pembatalan (pembatalan juga harus dilakukan di "
      "Coretax).";
  struct Kasus {
    const char* status;
    const char* keterangan;
    // Null leaves the argument out altogether, which is a different case from an empty or blank
    // text.
    json alasan;
    json jawab;  // null: refused with BUTUH_ALASAN
    // Null means that the row must be gone afterwards.
    const char* keterangan_akhir;
  };
  // Drafts go even without a reason. A blank reason is trimmed to nothing and refused, leaving the
  // note unchanged, and a second cancellation leaves the first note alone.
  const Kasus kasus[] = {
      {"draf", "", "salah", {{"dihapus", true}}, nullptr},
      {"draf", "", nullptr, {{"dihapus", true}}, nullptr},
      {"terbit", "", "", nullptr, ""},
      {"terbit", "", "   ", nullptr, ""},
      {"terbit", "", nullptr, nullptr, ""},
      {"terbit", "", " NPWP keliru ", {{"ok", true}}, "Dibatalkan: NPWP keliru"},
      {"terbit", "uang muka", "dobel", {{"ok", true}}, "uang muka Dibatalkan: dobel"},
      {"batal", "Dibatalkan: x", "lagi", {{"sudah", true}}, "Dibatalkan: x"},
  };
  int i = 0;
  for (const auto& k : kasus) {
    const std::string id = "f-" + std::to_string(++i);
    // Written straight to the table, since each case needs its own status and note, including an
    // invoice that is already cancelled.
    auto r = db.ubah(
        "INSERT INTO faktur(id, proyek_id, arah, nomor, tanggal, masa, harga, dpp_lain, ppn, status, keterangan, "
        "dibuat) VALUES (?1, 'p-satu', 'keluaran', ?2, '2024-06-02', '2024-06', 1, 1, 0, ?3, ?4, '1')",
        id, std::string(k.status) == "draf" ? "" : "0100002412345", k.status, k.keterangan);
    ASSERT_TRUE(r) << r.error();
    json a = {{"id", id}};
    if (!k.alasan.is_null()) a["alasan"] = k.alasan;
    if (k.jawab.is_null()) EXPECT_EQ(tolak(pajak_faktur_batal, a), BUTUH_ALASAN) << i;
    else EXPECT_EQ(jalan(pajak_faktur_batal, a), k.jawab) << i;
    // Two layers: the outer result says whether the query ran, the inner optional whether the row
    // still exists.
    auto sisa = db.nilai<std::string>("SELECT keterangan FROM faktur WHERE id = ?1", id);
    ASSERT_TRUE(sisa);
    if (k.keterangan_akhir) EXPECT_EQ(sisa->value_or("(hilang)"), k.keterangan_akhir) << i;
    else EXPECT_FALSE(sisa->has_value()) << i;
  }
  // A missing id is refused before any lookup, with a message different from that for an unknown
  // id.
  EXPECT_EQ(tolak(pajak_faktur_batal, json::object()), "Faktur wajib diisi.");
  EXPECT_EQ(tolak(pajak_faktur_batal, {{"id", "f-tak-ada"}}), "Faktur tidak ditemukan.");
}

}  // namespace
}  // namespace kestrova::uji
