/*
 * Checks the closing overview returned by penutupan_baca against an in-test project p1, whose
 * phase, warnings, dates, retention, archive conditions and money fields change as rows are added.
 * Tests seed rows through the fixture's helpers or direct SQL, set the current date with jam where
 * it matters, then read the overview again, so one test often walks a project through several
 * states. The first fixture compares results with literal values. The second seeds a deliberately
 * untidy project and recomputes the same members from the full contract, estimate, measurement and
 * bill operations, so both ways of reading must agree, including on refusals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/mc/mc.hpp"
#include "inti/src/penutupan/uji_penutupan.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova::uji {
namespace {

class Baca : public UjiPenutupan {
 protected:
  // Keys in tambahan override the default, since update replaces existing members. A refusal is
  // recorded as a test failure with its message and yields null instead of aborting.
  json baca(json tambahan = json::object()) {
    json a = {{"proyek_id", "p1"}};
    a.update(tambahan);
    auto r = penutupan_baca(db, a);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  // Searches by kode because most tests should not depend on a row's position. An absent kind
  // gives null, and reading "ada" from that as a bool throws, so a missing row cannot pass as
  // false.
  json arsip_baris(const json& b, const std::string& kode) {
    for (const auto& r : b["arsip_daftar"])
      if (r["kode"] == kode) return r;
    return json();
  }
  // A paid progress bill whose frozen calculation withheld `retensi`.
  void termin_dibayar(const std::string& id, int nomor, double retensi) {
    // The calculation is stored as JSON text inside a column, hence the dump. Only the withheld
    // amount varies; the billed total is fixed at 50000.
    tagihan(id, "termin", nomor,
            {{"status", "dibayar"}, {"hitung", json{{"retensi", retensi}, {"tagihan", 50000.0}}.dump()}});
  }
  // A retention release: the same amount goes into the bill's own value and into its detail text,
  // which keeps the two consistent for whichever is read.
  void retensi(const std::string& id, int nomor, const std::string& status, double ditahan) {
    tagihan(id, "retensi", nomor,
            {{"status", status}, {"nilai", ditahan}, {"retensi_rinci", json{{"ditahan", ditahan}}.dump()}});
  }
};

TEST_F(Baca, DitolakTanpaProyekAtauSebelumKontrak) {
  EXPECT_EQ(galat(penutupan_baca(db, json::object())), "Proyek wajib diisi.");
  // The project id is now valid, so this reaches the second refusal: a project still at the offer
  // stage has no closing overview.
  sql("UPDATE proyek SET tahap = 'penawaran'");
  EXPECT_EQ(galat(penutupan_baca(db, {{"proyek_id", "p1"}})),
            "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak).");
}

// Walks one project through its four phases in order. Each step adds just the record that should
// move the phase, so a wrong trigger shows up at the step where it happens.
TEST_F(Baca, FaseMengikutiSerahTerimaDanArsip) {
  auto b = baca();
  EXPECT_EQ(b["fase"], "pelaksanaan");
  // Before any hand-over these members are present as null, not as empty objects or zeros, so a
  // reader can tell "not yet" from a real value.
  for (const char* k : {"pho", "fho", "mc100", "rencana_fho", "rencana_fho_awal", "sisa_hari_pemeliharaan", "arsip"})
    EXPECT_TRUE(b[k].is_null()) << k;
  EXPECT_EQ(b["pelihara_hari"], 180);  // the contract's, without a PHO
  EXPECT_EQ(b["syarat_arsip"], json::parse(R"(["BA serah terima akhir (FHO) belum dicatat."])"));
  pho_disetujui();
  EXPECT_EQ(baca()["fase"], "pemeliharaan");
  // Approving the final hand-over also empties the archive conditions here, because nothing was
  // withheld and no bill or cash request is open.
  serah("fho", {{"status", "disetujui"}, {"ba_tanggal", "2026-09-09"}});
  b = baca();
  EXPECT_EQ(b["fase"], "serah_akhir");
  EXPECT_EQ(b["syarat_arsip"], json::array());
  // Archiving is driven by the date on the project row, and the name stored beside it is passed
  // through as arsip_oleh.
  sql("UPDATE proyek SET tutup_arsip = '2026-09-10', tutup_oleh = 'Direktur'");
  b = baca();
  EXPECT_EQ(b["fase"], "arsip");
  EXPECT_EQ(b["arsip_oleh"], "Direktur");
}

// The period on the PHO record wins over the contract's, which is used only when the PHO has none.
// Below 90 days the text ends with "Periksa", from 90 to 179 with "Pastikan", and from 180 there
// is no warning. For example, 179 on the PHO warns although the contract says 180, while 180 on
// the PHO is silent although the contract says 30.
TEST_F(Baca, PeringatanLamaPemeliharaan) {
  const std::string pastikan = "Pastikan sesuai SSKK.", periksa = "Periksa SSKK.";
  struct Kasus {
    json pho_hari, kontrak_hari;
    std::string akhiran;  // of the one warning, "" for none
  } kasus[] = {
      {180, 30, ""},         {179, 180, pastikan}, {90, nullptr, pastikan}, {89, 180, periksa},
      {nullptr, 0, periksa}, {nullptr, 100, pastikan},
  };
  for (const auto& k : kasus) {
    // Each case records its own PHO, so the previous one has to go first.
    sql("DELETE FROM serah_terima");
    atur("kontrak", "proyek_id", "p1", {{"pemeliharaan_hari", k.kontrak_hari}});
    serah("pho", {{"pelihara_hari", k.pho_hari}});
    auto b = baca();
    // Must be fatal: the next line indexes the first warning, which exists only if the count is
    // right.
    ASSERT_EQ(b["peringatan"].size(), k.akhiran.empty() ? 0u : 1u) << b["peringatan"];
    if (!k.akhiran.empty()) EXPECT_TRUE(b["peringatan"][0].get<std::string>().ends_with(k.akhiran));
  }
  // With neither a PHO nor a contract value the period is unknown. That is reported as null with
  // its own warning, distinct from the contract value 0 above, which counts as too short.
  sql("DELETE FROM serah_terima");
  atur("kontrak", "proyek_id", "p1", {{"pemeliharaan_hari", nullptr}});
  auto b = baca();
  EXPECT_TRUE(b["pelihara_hari"].is_null());
  EXPECT_EQ(b["peringatan"], json::parse(R"(["Lama masa pemeliharaan belum diisi (tab Kontrak, dari SSKK)."])"));
}

// From 2 March 2026, 180 days lead to 29 August, and the 10 days of extension move the plan to 8
// September. The original plan stays visible in rencana_fho_awal.
TEST_F(Baca, TanggalMasaPemeliharaan) {
  pho_disetujui("2026-03-02", {{"pelihara_hari", 180}, {"perpanjang_hari", 10}});
  // The last day still belongs to the period: zero days remain and nothing is warned. The warning
  // starts the day after, at -1.
  jam("2026-09-08");
  auto b = baca();
  EXPECT_EQ(b["rencana_fho_awal"], "2026-08-29");
  EXPECT_EQ(b["rencana_fho"], "2026-09-08");
  EXPECT_EQ(b["sisa_hari_pemeliharaan"], 0);
  EXPECT_EQ(b["peringatan"], json::array());
  jam("2026-09-09");
  b = baca();
  EXPECT_EQ(b["sisa_hari_pemeliharaan"], -1);
  EXPECT_EQ(b["peringatan"], json::parse(R"(["Masa pemeliharaan sudah berakhir (8 September 2026). Ajukan permohonan serah terima akhir (FHO)."])"));
  // Once the final hand-over is approved the countdown has no meaning, so it turns null and the
  // overdue warning goes with it, even though the date has passed.
  serah("fho", {{"status", "disetujui"}, {"ba_tanggal", "2026-09-09"}});
  b = baca();
  EXPECT_TRUE(b["sisa_hari_pemeliharaan"].is_null());
  EXPECT_EQ(b["peringatan"], json::array());
}

TEST_F(Baca, PeringatanBerurutan) {
  // Days below 90, maintenance over, (no major warning once the PHO is
  // approved), bond overdue: in that order.
  atur("kontrak", "proyek_id", "p1", {{"retensi_cara", "jaminan"}});
  // 30 days from 2 March end on 1 April, which is already past on the fixture's date, so the
  // short-period and expiry warnings both apply.
  pho_disetujui("2026-03-02", {{"pelihara_hari", 30}});
  cacat("c1", "pho", 1, {{"tingkat", "mayor"}});
  auto b = baca();
  ASSERT_EQ(b["peringatan"].size(), 2u) << b["peringatan"];
  EXPECT_TRUE(b["peringatan"][0].get<std::string>().starts_with("Masa pemeliharaan 30 hari"));
  EXPECT_TRUE(b["peringatan"][1].get<std::string>().starts_with("Masa pemeliharaan sudah berakhir (1 April 2026)"));
  // The open major defect is still counted although it raises no warning while the PHO is
  // approved.
  EXPECT_EQ(b["mayor_buka"], 1);
  // Withdrawing the approval swaps the second warning: the period no longer counts as expired, and
  // the major defect now blocks the PHO. The first warning, about the length, does not depend on
  // approval.
  atur("serah_terima", "id", "p1-pho", {{"status", "diajukan"}});
  b = baca();
  EXPECT_EQ(b["peringatan"][1], "1 cacat mayor belum diterima — BA PHO belum bisa dicatat (SSUK 33.4–33.5).");
}

// The deadline is the fourteenth working day after the final hand-over. Counting from Monday 5
// January, the fifth working day is the 9th, the tenth the 16th and the fourteenth Thursday the
// 22nd.
TEST_F(Baca, BatasPengembalianJaminanHariKerja) {
  atur("kontrak", "proyek_id", "p1", {{"retensi_cara", "jaminan"}});
  pho_disetujui("2025-06-02");
  serah("fho", {{"status", "disetujui"}, {"ba_tanggal", "2026-01-02"}});  // a Friday
  // Clears January's holidays so that the first count skips weekends only and does not depend on
  // what the table already holds.
  sql("DELETE FROM libur WHERE tanggal LIKE '2026-01-%'");
  jam("2026-01-22");
  auto b = baca();
  EXPECT_EQ(b["jaminan_batas"], "2026-01-22");
  EXPECT_EQ(b["peringatan"], json::array());  // not after the deadline yet
  EXPECT_EQ(b["syarat_arsip"], json::parse(R"(["Pengembalian jaminan pemeliharaan belum dicatat."])"));
  // The holiday on Friday the 16th pushes the deadline by one day to the 23rd. The one on Saturday
  // the 3rd must change nothing, since that day was skipped already; counting it twice would give
  // the 26th.
  sql("INSERT INTO libur(tanggal, nama, dibuat) VALUES ('2026-01-16', 'Isra Mikraj', '1'), "
      "('2026-01-03', 'Sabtu yang libur', '1')");
  // One day past the new deadline, the first date on which the warning is due.
  jam("2026-01-24");
  b = baca();
  EXPECT_EQ(b["jaminan_batas"], "2026-01-23");
  ASSERT_EQ(b["peringatan"].size(), 1u);
  EXPECT_EQ(b["peringatan"][0],
            "Jaminan pemeliharaan seharusnya dikembalikan paling lambat 23 Januari 2026 (14 hari kerja setelah FHO, "
            "SSUK 63.11). Tagih ke PPK.");
  // A return date on the PHO record alone settles it.
  atur("serah_terima", "id", "p1-pho", {{"jaminan_kembali", "2026-01-20"}});
  b = baca();
  EXPECT_EQ(b["peringatan"], json::array());
  EXPECT_EQ(b["syarat_arsip"], json::array());
  // The archive row for bills follows the same settlement rule as the condition, so it is ticked
  // once the bond is returned.
  EXPECT_TRUE(arsip_baris(b, "tagihan")["ada"].get<bool>());
}

// Retention counts as settled when everything withheld has been released and each release is paid.
// The steps below meet one half of the rule at a time.
TEST_F(Baca, RetensiLunasHanyaBilaSemuaPencairanDibayar) {
  pho_disetujui("2025-06-02");
  serah("fho", {{"status", "disetujui"}, {"ba_tanggal", "2026-01-02"}});
  const std::string belum = "Pencairan retensi belum dibayar (tab Termin).";
  // Returns true when the unpaid-retention condition is absent. It also checks that the archive
  // row for bills gives the same answer, so every call below tests both places at once.
  auto lunas = [&] {
    auto b = baca();
    bool ada = std::find(b["syarat_arsip"].begin(), b["syarat_arsip"].end(), json(belum)) == b["syarat_arsip"].end();
    EXPECT_EQ(arsip_baris(b, "tagihan")["ada"].get<bool>(), ada);
    return ada;
  };
  EXPECT_TRUE(lunas());  // nothing withheld
  // 7500 is now withheld with no release against it, which alone blocks settlement.
  termin_dibayar("t1", 1, 7500);
  EXPECT_FALSE(lunas());
  // The release covers the full 7500 but is only sent, and a sent bill is not money received.
  retensi("r1", 1, "dikirim", 7500);
  EXPECT_FALSE(lunas());
  // Released in two parts: the first paid, the second still on its way.
  atur("termin", "id", "r1", {{"status", "dibayar"}, {"nilai", 5000}, {"retensi_rinci", R"({"ditahan":5000})"}});
  // 5000 and 2500 together cover the 7500, so the amount still withheld is zero. It remains
  // unsettled because r2 is merely approved, which proves that the zero balance is not enough.
  retensi("r2", 2, "disetujui", 2500);
  EXPECT_FALSE(lunas());
  auto b = baca();
  // The overview shows a single release, and it is the first one, r1, even though r2 is the one
  // still pending.
  EXPECT_EQ(b["retensi"]["tagihan"]["id"], "r1");
  EXPECT_EQ(b["retensi"]["tagihan"]["status"], "dibayar");
  EXPECT_DOUBLE_EQ(b["retensi"]["ditahan"].get<double>(), 0);
  atur("termin", "id", "r2", {{"status", "dibayar"}});
  EXPECT_TRUE(lunas());
}

// Reads the same project with and without money. Amounts must vanish as keys rather than become
// null or zero, while dates, day counts and texts stay the same.
TEST_F(Baca, UangTersembunyi) {
  atur("kontrak", "proyek_id", "p1", {{"retensi_cara", "jaminan"}});
  pho_disetujui("2025-06-02", {{"jaminan_nilai", 5000000}});
  serah("fho", {{"status", "disetujui"}, {"ba_tanggal", "2026-01-02"}, {"jaminan_nilai", 1}});
  // A bare final measurement is enough to make mc100 an object, so that its money fields can be
  // seen to come and go.
  sql("INSERT INTO mc(id, proyek_id, jenis, dibuat, diubah) VALUES ('m100', 'p1', 'mc100', '1', '1')");
  cacat("c1", "pemeliharaan", 1, {{"biaya", 1000000}, {"batas", "2026-01-01"}, {"status", "diperbaiki"},
                                  {"perbaiki_tanggal", "2026-01-11"}});
  auto lihat = baca();
  auto sembunyi = baca({{"_uang", false}});
  EXPECT_EQ(lihat["uang"], true);
  EXPECT_EQ(sembunyi["uang"], false);
  // Repaired on 11 January against a limit of 1 January: 10 days at one per mille of 1000000 give
  // 10000.
  EXPECT_DOUBLE_EQ(lihat["denda_perbaikan"].get<double>(), 10000);
  EXPECT_DOUBLE_EQ(lihat["nilai_kontrak"].get<double>(), 166500);
  EXPECT_TRUE(lihat["mc100"].contains("nilai_akhir_ppn"));
  for (const char* k : {"retensi", "denda_perbaikan", "nilai_kontrak"}) EXPECT_FALSE(sembunyi.contains(k)) << k;
  EXPECT_FALSE(sembunyi["pho"].contains("jaminan_nilai"));
  EXPECT_FALSE(sembunyi["fho"].contains("jaminan_nilai"));
  EXPECT_FALSE(sembunyi["cacat"][0].contains("biaya"));
  EXPECT_FALSE(sembunyi["cacat"][0].contains("denda"));
  // Lateness is a count of days, so it stays although the penalty derived from it is removed.
  EXPECT_EQ(sembunyi["cacat"][0]["telat_hari"], 10);
  EXPECT_FALSE(sembunyi["mc100"].contains("nilai_akhir_ppn"));
  EXPECT_EQ(sembunyi["mc100"]["berbeda"], 0);
  // These are worked out partly from retention and bond data, so hiding the amounts must not alter
  // their outcome.
  for (const char* k : {"syarat_arsip", "arsip_daftar", "jaminan_batas", "peringatan"})
    EXPECT_EQ(sembunyi[k], lihat[k]) << k;
  // Any other value of _uang shows money.
  EXPECT_TRUE(baca({{"_uang", "tidak"}}).contains("retensi"));
}

// A row is ticked when either its automatic rule or a stored manual mark holds. The marks cover
// both directions: mc100 is marked while its rule fails, and pho is stored as 0 before its rule is
// met.
TEST_F(Baca, DaftarArsip) {
  sql("INSERT INTO arsip(proyek_id, kode, ada, dokumen_id, catatan, diubah) VALUES "
      "('p1', 'mc100', 1, NULL, 'diserahkan manual', '1'), ('p1', 'foto', 1, 'dok-1', '', '1'), "
      "('p1', 'pho', 0, NULL, '', '1'), ('p1', 'lain', 1, NULL, '', '1')");
  auto b = baca();
  // Only four marks are stored but thirteen rows come back, so kinds without a mark are listed as
  // well. The order is fixed, from kontrak to izin.
  ASSERT_EQ(b["arsip_daftar"].size(), 13u);
  EXPECT_EQ(b["arsip_daftar"][0]["kode"], "kontrak");
  EXPECT_EQ(b["arsip_daftar"][12]["kode"], "izin");
  // A mark on an automatic kind whose rule fails still counts.
  EXPECT_EQ(arsip_baris(b, "mc100"), (json{{"kode", "mc100"}, {"nama", "BA MC-100 (pengukuran akhir)"},
                                          {"otomatis", true}, {"ada", true}, {"ada_manual", true},
                                          {"dokumen_id", nullptr}, {"catatan", "diserahkan manual"}}));
  EXPECT_EQ(arsip_baris(b, "foto")["dokumen_id"], "dok-1");
  EXPECT_FALSE(arsip_baris(b, "cacat")["ada"].get<bool>());  // no defects, no PHO
  EXPECT_FALSE(arsip_baris(b, "laporan")["ada"].get<bool>());

  pho_disetujui();
  laporan("l1", {{"p1-i1", 1}});
  b = baca();
  EXPECT_TRUE(arsip_baris(b, "cacat")["ada"].get<bool>());
  // The stored 0 does not veto the rule: the approved PHO ticks the row while ada_manual still
  // reports the mark as false.
  EXPECT_EQ(arsip_baris(b, "pho"), (json{{"kode", "pho"}, {"nama", "BA serah terima pertama (PHO)"}, {"otomatis", true},
                                        {"ada", true}, {"ada_manual", false}, {"dokumen_id", nullptr}, {"catatan", ""}}));
  EXPECT_TRUE(arsip_baris(b, "laporan")["ada"].get<bool>());
  // Without defects the defect row was ticked by the PHO alone. One defect that is not accepted
  // unticks it again.
  cacat("c1", "pemeliharaan", 1);
  EXPECT_FALSE(arsip_baris(baca(), "cacat")["ada"].get<bool>());
}

// The retention date of the documents is the FHO date plus the construction's life in calendar
// years. 29 February plus 1 year falls back to 28 February 2029, while plus 4 years it keeps the
// 29th. A life of 0 or null gives no date.
TEST_F(Baca, SimpanSampaiMenurutUmurKonstruksi) {
  pho_disetujui("2026-03-02");
  serah("fho", {{"status", "disetujui"}});
  struct Kasus {
    std::string ba;
    json umur;
    json hasil;
  } kasus[] = {
      {"2027-03-15", 10, "2037-03-15"}, {"2027-03-15", 0, nullptr},        {"2027-03-15", nullptr, nullptr},
      {"2028-02-29", 1, "2029-02-28"},  {"2028-02-29", 4, "2032-02-29"},
  };
  for (const auto& k : kasus) {
    atur("serah_terima", "id", "p1-fho", {{"ba_tanggal", k.ba}});
    atur("kontrak", "proyek_id", "p1", {{"umur_konstruksi", k.umur}});
    auto b = baca();
    EXPECT_EQ(b["simpan_sd"], k.hasil) << k.ba << " + " << k.umur;
    // The life is returned as stored, so a 0 stays 0 even though it produces no date.
    EXPECT_EQ(b["umur_konstruksi"], k.umur);
  }
}

// Progress is weighted by price and each item is capped at its contract volume. 100 units at 1000
// and 2 units at 5000 make 110000 of 150000, about 73.3 percent.
TEST_F(Baca, FisikDariVolumeDisetujuiSampaiVolumeKontrak) {
  EXPECT_EQ(baca()["fisik"], 0.0);
  laporan("l1", {{"p1-i1", 150}});  // 100 counts: 100.000 of 150.000
  laporan("l2", {{"p1-i2", 2}});
  // A report that is only submitted: its 8 units of p1-i2 must not enter the figure.
  sql("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) VALUES "
      "('l3', 'p1', '2026-02-02', 'u1', 'M', '1', 'diajukan')");
  sql("INSERT INTO lap_volume(lap_id, item_id, volume) VALUES ('l3', 'p1-i2', 8)");
  EXPECT_NEAR(baca()["fisik"].get<double>(), 110000.0 / 150000 * 100, 1e-9);
  // With all prices at zero the total is zero too, and the answer has to be 0 instead of a
  // division by zero.
  sql("UPDATE item SET hs_kontrak = 0");
  EXPECT_EQ(baca()["fisik"], 0.0);
}

// What the supervisor approved on a bill is verified work too: per item the
// larger of the reports' volume and the last approved bill's cumulative
// volume, and the answer names which of the two the figure rests on.
TEST_F(Baca, FisikJugaDariTerminDisetujui) {
  // Builds the frozen calculation of a bill with vol_sd, the volume reached so far, for both
  // items. As these are running totals, the last bill replaces earlier ones and is not added to
  // them.
  auto beku = [](double i1, double i2) {
    return json{{"item", {{{"item_id", "p1-i1"}, {"vol_sd", i1}}, {{"item_id", "p1-i2"}, {"vol_sd", i2}}}}}.dump();
  };
  EXPECT_EQ(baca()["fisik_dasar"], "laporan harian yang disetujui");
  tagihan("t1", "termin", 1, {{"status", "disetujui"}, {"hitung", beku(40, 6)}});
  tagihan("t2", "termin", 2, {{"status", "dibayar"}, {"hitung", beku(60, 8)}});
  // The highest volumes sit on a bill that is only submitted, so using it by mistake would give
  // 100 percent.
  tagihan("t3", "termin", 3, {{"status", "diajukan"}, {"hitung", beku(100, 10)}});
  json b = baca();
  // Bill 2 alone counts: 60 at 1000 plus 8 at 5000 is 100000 of 150000, about 66.7 percent. Adding
  // bill 1 would have given more.
  EXPECT_NEAR(b["fisik"].get<double>(), (60 * 1000.0 + 8 * 5000.0) / 150000 * 100, 1e-9);
  EXPECT_EQ(b["fisik_dasar"], "volume Termin 2 yang disetujui");

  // Now each source wins one item: the reports lead on p1-i1, with 150 capped to 100, and the bill
  // leads on p1-i2, with 8 against 2. That makes 140000 of 150000, and the basis names both.
  laporan("l1", {{"p1-i1", 150}, {"p1-i2", 2}});
  b = baca();
  EXPECT_NEAR(b["fisik"].get<double>(), (100 * 1000.0 + 8 * 5000.0) / 150000 * 100, 1e-9);
  EXPECT_EQ(b["fisik_dasar"], "laporan harian yang disetujui dan volume Termin 2 yang disetujui");
  // For a subcontract the same bill is called an Opname; only the wording differs.
  sql("UPDATE proyek SET jenis = 'subkon'");
  EXPECT_EQ(baca()["fisik_dasar"], "laporan harian yang disetujui dan volume Opname 2 yang disetujui");
}

// Lateness runs from the limit to the repair date, or to today if there is none. It is zero
// without a limit, without a cost or in the PHO phase, so the day count disappears together with
// the penalty.
TEST_F(Baca, BarisCacatDenganTelatDanPekerjaan) {
  jam("2024-03-11");
  struct Kasus {
    std::string fase;
    json kolom;
    int64_t telat;
    double denda;
  } kasus[] = {
      {"pemeliharaan", {{"batas", "2024-03-01"}, {"biaya", 2000000}}, 10, 20000},
      {"pemeliharaan", {{"batas", "2024-03-01"}, {"biaya", 2000000}, {"perbaiki_tanggal", "2024-03-04"}}, 3, 6000},
      {"pemeliharaan", {{"batas", "2024-03-01"}, {"biaya", 2000000}, {"perbaiki_tanggal", "2024-03-01"}}, 0, 0},
      {"pemeliharaan", {{"batas", "2024-03-01"}}, 0, 0},
      {"pemeliharaan", {{"batas", ""}, {"biaya", 2000000}}, 0, 0},
      {"pemeliharaan", {{"batas", "2024-03-10"}, {"biaya", 1500}}, 1, 2},  // 1.5 rounds up
      {"pho", {{"batas", "2024-03-01"}, {"biaya", 2000000}}, 0, 0},
  };
  int n = 0;
  // The case number goes into both the id and the defect number, which lets the loop below map a
  // row back to its case after sorting.
  for (const auto& k : kasus) cacat("c" + std::to_string(++n), k.fase, n, k.kolom);
  sql("UPDATE cacat SET item_id = 'p1-i2' WHERE id = 'c1'");
  // An item id with no matching item, as opposed to c3, which has no item id at all.
  sql("UPDATE cacat SET item_id = 'dihapus' WHERE id = 'c2'");
  sql("INSERT INTO cacat_foto(id, cacat_id, tahap, mime, data, dibuat) VALUES "
      "('f1', 'c1', 'temuan', 'image/jpeg', x'ffd8', '1'), ('f2', 'c1', 'temuan', 'image/jpeg', x'ffd8', '2'), "
      "('f3', 'c1', 'perbaikan', 'image/jpeg', x'ffd8', '3')");
  auto b = baca();
  ASSERT_EQ(b["cacat"].size(), 7u);
  // c7 has the highest number but belongs to the PHO phase, so it moves to the front and shifts c1
  // to index 1, c2 to 2 and c3 to 3.
  EXPECT_EQ(b["cacat"][0]["id"], "c7");  // the PHO phase first
  for (const auto& c : b["cacat"]) {
    int i = std::stoi(c["id"].get<std::string>().substr(1)) - 1;
    EXPECT_EQ(c["telat_hari"], kasus[i].telat) << c["id"];
    EXPECT_DOUBLE_EQ(c["denda"].get<double>(), kasus[i].denda) << c["id"];
  }
  EXPECT_EQ(b["cacat"][1]["pekerjaan"], "I.2 Uraian p1-i2");
  EXPECT_EQ(b["cacat"][1]["foto_temuan"], 2);
  EXPECT_EQ(b["cacat"][1]["foto_perbaikan"], 1);
  // The two gaps differ: an unknown item gives an empty text, while a defect without an item has
  // no such key.
  EXPECT_EQ(b["cacat"][2]["pekerjaan"], "");
  EXPECT_FALSE(b["cacat"][3].contains("pekerjaan"));
  // The sum of the rounded penalties per defect: 20000 + 6000 + 2.
  EXPECT_DOUBLE_EQ(b["denda_perbaikan"].get<double>(), 26002);
  EXPECT_EQ(b["belum_diterima"], 7);
}

// Each seeded row triggers one condition, and the paid cash entry triggers none. The array is
// compared whole, so both order and wording are fixed.
TEST_F(Baca, SyaratArsipBerurutan) {
  termin_dibayar("t1", 1, 7500);
  tagihan("t2", "termin", 2, {{"status", "draf"}});
  sql("INSERT INTO kas(id, arah, tanggal, nilai, kategori, proyek_id, status, dibuat) VALUES "
      "('k1', 'keluar', '2026-09-01', 10, 'material', 'p1', 'diajukan', '1'), "
      "('k2', 'keluar', '2026-09-01', 10, 'material', 'p1', 'dibayar', '1')");
  auto b = baca();
  EXPECT_EQ(b["syarat_arsip"], json::parse(R"(["BA serah terima akhir (FHO) belum dicatat.",
      "Pencairan retensi belum dibayar (tab Termin).",
      "1 tagihan belum selesai (draf/diajukan/disetujui/dikirim).",
      "1 pengajuan kas belum selesai (diajukan/disetujui belum dibayar)."])"));
  // a subcontract's bills tab has its own name
  sql("UPDATE proyek SET jenis = 'subkon' WHERE id = 'p1'");
  EXPECT_EQ(baca()["syarat_arsip"][1], "Pencairan retensi belum dibayar (tab Opname & tagihan).");
  sql("UPDATE proyek SET jenis = 'kontrak' WHERE id = 'p1'");
  // b was read before the project's type was switched, so these checks describe the first state.
  EXPECT_EQ(b["retensi_cara"], "potong");
  EXPECT_EQ(b["kontrak"]["nomor"], "K-1");
  EXPECT_EQ(b["kontrak"].size(), 13u);
}

// Sorted by date, then by creation within a date. n1 was created last but has the oldest date, so
// it comes at the end.
TEST_F(Baca, CatatanPemeliharaanTerbaruDulu) {
  sql("INSERT INTO pelihara_catatan(id, proyek_id, tanggal, uraian, pembuat, dibuat) VALUES "
      "('n1', 'p1', '2026-04-01', 'Cek atap', 'A', '5'), ('n2', 'p1', '2026-05-01', 'Cek talang', 'B', '1'), "
      "('n3', 'p1', '2026-05-01', 'Cat ulang', 'C', '2')");
  auto b = baca();
  ASSERT_EQ(b["catatan"].size(), 3u);
  EXPECT_EQ(b["catatan"][0], (json{{"id", "n3"}, {"tanggal", "2026-05-01"}, {"uraian", "Cat ulang"}, {"pembuat", "C"}}));
  EXPECT_EQ(b["catatan"][2]["id"], "n1");
}

// The overview takes only a few figures of the contract, the estimate, the
// final certificate and the bill register, each read on its own. These
// members must stay what the whole operations give: the contract read, the
// estimate's tree, mc.baca and termin.daftar, over a project with every kind
// of row they read.
class BacaSamaSumber : public Baca {
 protected:
  // The base set-up has to run first, because the rows below attach to its project, items and
  // contract.
  void SetUp() override {
    Baca::SetUp();
    bagian("p1-b2", "p1", 2, "Pekerjaan Tambah");
    item("p1-i3", "p1", "p1-b2", 1, nullptr, 4, 2500);      // added after the contract: no contract volume
    item("p1-i4", "p1", "p1-b2", 2, "A.tidak.ada", 3);      // priced from an analysis that does not exist
    item("p1-i5", "p1", "p1-b2", 3, nullptr, 0, nullptr, 0);  // a free item frozen at 0
    sql("UPDATE kontrak SET retensi = 5, pihak_nama = 'PPK', ttd_ba = '[{\"nama\":\"A\"}]', umur_konstruksi = 10 "
        "WHERE proyek_id = 'p1'");
    // p1-i1 is reported beyond its contract volume, so both calculations must apply the cap.
    laporan("l1", {{"p1-i1", 120}, {"p1-i2", 4}, {"p1-i3", 2.5}});
    laporan("l2", {{"p1-i2", 1}});
    // Demoted to draft so that its volume is left out of the progress on both sides.
    sql("UPDATE lap_harian SET status = 'draf' WHERE id = 'l2'");
    sql("INSERT INTO mc(id, proyek_id, jenis, status, dibuat, diubah) VALUES ('m0', 'p1', 'mc0', 'disetujui', '1', "
        "'1'), ('m100', 'p1', 'mc100', 'diajukan', '1', '1')");
    sql("UPDATE mc SET nomor = 'MC-100', tanggal = '2026-08-01' WHERE id = 'm100'");
    // The three rows cover a clear difference, 110 against 100, an equal volume, and one off by a
    // rounding-sized amount, where a different comparison would change berbeda.
    sql("INSERT INTO mc_item(mc_id, item_id, volume) VALUES ('m100', 'p1-i1', 110), ('m100', 'p1-i2', 10), "
        "('m100', 'p1-i4', 3.0000000001)");
    tagihan("um", "uang_muka", 1, {{"status", "dibayar"}, {"nilai", 10000}});
    termin_dibayar("t1", 1, 7500);
    // Holds the same withheld and billed amounts as t1's own column, here with an item list beside
    // them.
    sql("INSERT INTO termin_beku(termin_id, hitung) VALUES ('t1', '{\"retensi\":7500,\"tagihan\":50000,\"item\":[]}')");
    tagihan("t2", "termin", 2, {{"status", "disetujui"}});                       // counted, no totals kept
    tagihan("t3", "termin", 3, {{"status", "dikirim"}, {"hitung", "rusak"}});   // counted, totals unreadable
    tagihan("t4", "termin", 4, {{"status", "dibayar"}, {"hitung", "[1, 2]"}});  // counted, totals no object
    tagihan("t5", "termin", 5, {{"status", "draf"}});                           // open
    // Measured work, so that the bills computed as the register computes them withhold retention.
    sql("INSERT INTO termin_item(termin_id, item_id, volume) VALUES ('t2', 'p1-i1', 50), ('t3', 'p1-i1', 60), "
        "('t3', 'p1-i3', 2), ('t5', 'p1-i2', 10)");
    tagihan("t6", "termin", 6, {{"status", "diajukan"}, {"hitung", R"({"retensi": 99})"}});
    retensi("r1", 1, "dibayar", 5000);
    retensi("r2", 2, "diajukan", 2500.5);
    // A draft release whose detail text is not JSON, so both readers must cope with it in the same
    // way.
    tagihan("r3", "retensi", 3, {{"status", "draf"}, {"retensi_rinci", "bukan json"}});
    cacat("c1", "pemeliharaan", 1, {{"item_id", "p1-i3"}});
    cacat("c2", "pemeliharaan", 2, {{"item_id", "tidak-ada"}});
    cacat("c3", "pho", 1);
  }

  // The members as the overview composed them from the whole operations.
  json dari_operasi(bool uang) {
    // The operations' results are used without a check, so this helper only suits data they
    // accept. Refusals have a test of their own.
    json h = json::object();
    const json kb = *kontrak_baca(db, {{"proyek_id", "p1"}});
    const json& k = kb["kontrak"];
    // Gives null for a missing column and also when there is no contract object, so the lines
    // below need no checks.
    auto kolom = [&](const char* n) { return k.is_object() && k.contains(n) ? k[n] : json(nullptr); };
    json ringkas = json::object();
    for (const char* n : {"nomor", "tanggal", "mulai", "waktu_hari", "pihak_instansi", "pihak_nama", "pihak_jabatan",
                          "penyedia_nama", "penyedia_jabatan", "pengawas_instansi", "pengawas_nama",
                          "pengawas_jabatan", "ttd_ba"})
      ringkas[n] = kolom(n);
    h["kontrak"] = ringkas;
    h["pelihara_hari_kontrak"] = kolom("pemeliharaan_hari");
    auto umur = *db.nilai<int64_t>("SELECT umur_konstruksi FROM kontrak WHERE proyek_id = 'p1'");
    h["umur_konstruksi"] = umur ? json(*umur) : json(nullptr);

    // Physical progress over the estimate's tree.
    const json rab = *hitung_rab(db, "p1");
    std::map<std::string, double> terpasang;
    const json baris = *db.semua("SELECT v.item_id, sum(v.volume) AS v FROM lap_volume v JOIN lap_harian l ON "
                                 "l.id = v.lap_id WHERE l.status = 'disetujui' GROUP BY 1");
    for (const auto& r : baris) terpasang[r["item_id"].get<std::string>()] = r["v"].get<double>();
    double total = 0, capai = 0;
    for (const auto& b : rab["bagian"])
      for (const auto& it : b["item"]) {
        // Items added after the contract have no contract volume, so their estimated volume serves
        // as the full amount.
        const double x = it["vol_kontrak"].is_number() ? it["vol_kontrak"].get<double>() : it["volume"].get<double>();
        const std::string id = it["id"];
        // An item without approved reports is created here with volume 0, which is the value
        // wanted.
        const double v = terpasang[id];
        total += x * it["hs"].get<double>();
        // Clamped between 0 and the full volume: p1-i1's reported 120 counts as 100, and a
        // negative sum would count as nothing.
        capai += it["hs"].get<double>() * std::max(0.0, std::min(v, x));
        // Filled as a side effect and needed by the defect check later, so this function has to
        // run before it. Trimming removes the stray space when the number or the text is empty.
        nama[id] = std::string(pangkas(it["no"].get<std::string>() + " " + it["uraian"].get<std::string>()));
      }
    h["fisik"] = angka_json(total > 0 ? capai / total * 100 : 0);

    const json mc = *mc_baca(db, {{"proyek_id", "p1"}, {"jenis", "mc100"}});
    json mc100 = nullptr;
    // Without a final measurement the member stays null.
    if (mc["mc"].is_object()) {
      mc100 = {{"id", mc["mc"]["id"]}, {"status", mc["mc"]["status"]}, {"nomor", mc["mc"]["nomor"]},
               {"tanggal", mc["mc"]["tanggal"]}, {"berbeda", mc["berbeda"]}};
      if (uang) mc100.update({{"nilai_akhir_ppn", mc["nilai_akhir_ppn"]}, {"nilai_awal_ppn", mc["nilai_awal_ppn"]}});
    }
    h["mc100"] = mc100;

    const json t = *termin_daftar(db, {{"proyek_id", "p1"}});
    const json& r = t["ringkas"];
    // Keeps the first release in the register's order and ignores later ones.
    json rilis = nullptr;
    for (const auto& b : t["tagihan"])
      if (b["jenis"] == "retensi" && rilis.is_null())
        rilis = {{"id", b["id"]}, {"status", b["status"]}, {"tagihan", b["tagihan"]}, {"bayar_tanggal", b["bayar_tanggal"]}};
    if (uang) {
      // A contract without a retention method is treated as withholding from bills, "potong".
      h["retensi"] = {{"cara", kolom("retensi_cara").is_string() ? kolom("retensi_cara") : json("potong")},
                      {"persen", kolom("retensi")},
                      {"dipotong", r["retensi_dipotong"]},
                      {"ditahan", r["retensi_ditahan"]},
                      {"cair", r["retensi_cair"]},
                      {"tagihan", rilis}};
      h["nilai_kontrak"] = r["nilai_kontrak"];
    }
    // Counted straight from the table by status, for all kinds of bill, so retention releases and
    // advances are included.
    auto buka = *db.nilai<int64_t>(
        "SELECT count(*) FROM termin WHERE status IN ('draf','diajukan','disetujui','dikirim')");
    h["tagihan_buka"] = *buka;
    return h;
  }

  std::map<std::string, std::string> nama;  // item id → "no uraian", from the tree
};

TEST_F(BacaSamaSumber, AnggotaSamaDenganOperasiUtuh) {
  struct Kasus {
    const char* nama;
    const char* ubah;  // SQL applied before the case (cumulative)
  } kasus[] = {
      {"semua jenis baris", ""},
      {"kolom kontrak tak lazim",
       "UPDATE kontrak SET ttd_ba = 'bukan daftar', waktu_hari = 1e999, umur_konstruksi = 12.7, retensi = '5', "
       "pemeliharaan_hari = NULL, penyedia_nama = x'00ff' WHERE proyek_id = 'p1'"},
      {"jaminan, retensi lunas",
       "UPDATE kontrak SET retensi_cara = 'jaminan' WHERE proyek_id = 'p1'; UPDATE termin SET status = 'dibayar' "
       "WHERE jenis = 'retensi'"},
      {"tanpa MC-100 dan tanpa pencairan", "DELETE FROM mc WHERE jenis = 'mc100'; DELETE FROM termin WHERE jenis = 'retensi'"},
      {"tanpa tagihan", "DELETE FROM termin"},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    // The first case has no SQL and runs on the seeded rows as they are.
    if (*k.ubah) sql(k.ubah);
    for (bool uang : {true, false}) {
      const json b = baca({{"_uang", uang}});
      const json h = dari_operasi(uang);
      for (const char* n : {"kontrak", "pelihara_hari_kontrak", "umur_konstruksi", "fisik", "mc100"})
        EXPECT_EQ(b[n], h[n]) << n << " uang=" << uang;
      EXPECT_EQ(b.contains("retensi"), uang);
      if (uang) {
        EXPECT_EQ(b["retensi"], h["retensi"]);
        EXPECT_EQ(b["nilai_kontrak"], h["nilai_kontrak"]);
      }
      EXPECT_EQ(arsip_baris(b, "mc0")["ada"], true);
      // The expected condition, or an empty array when no bill is open. In the last case an entry
      // found below would therefore be compared with nothing and fail.
      const json buka = h["tagihan_buka"] == 0 ? json::array()
                                                : json::array({h["tagihan_buka"].dump() +
                                                               " tagihan belum selesai (draf/diajukan/disetujui/dikirim)."});
      for (const auto& s : b["syarat_arsip"])
        if (s.get<std::string>().find("tagihan belum selesai") != std::string::npos) EXPECT_EQ(json::array({s}), buka);
      // An item id that is not in the tree reads as an empty text from the map, which is what the
      // overview must show for c2.
      for (const auto& c : b["cacat"])
        if (c["item_id"].is_string()) EXPECT_EQ(c["pekerjaan"], nama[c["item_id"].get<std::string>()]) << c["id"];
    }
  }
}

// The overview reads its figures separately, yet it must refuse whenever the bill register
// refuses, and with the same message.
TEST_F(BacaSamaSumber, PenolakanRegisterTetapSama) {
  struct Kasus {
    const char* nama;
    const char* ubah;
  } kasus[] = {
      // An open bill past a fixed-percent schedule: its calculation refuses.
      {"tagihan terbuka di luar jadwal",
       "UPDATE kontrak SET skema_bayar = 'termin', jadwal_termin = '[{\"persen\":50,\"syarat\":40},"
       "{\"persen\":100,\"syarat\":100}]' WHERE proyek_id = 'p1'; UPDATE termin SET hitung = '{}' WHERE id IN "
       "('t2','t3','t4')"},
      {"tanpa baris kontrak", "DELETE FROM kontrak"},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    sql(k.ubah);
    // The expected message comes from the register itself, so a change of wording there needs no
    // change here as long as both agree.
    const auto daftar = termin_daftar(db, {{"proyek_id", "p1"}});
    ASSERT_FALSE(daftar);
    EXPECT_EQ(galat(penutupan_baca(db, {{"proyek_id", "p1"}})), daftar.error());
  }
}

}  // namespace
}  // namespace kestrova::uji
