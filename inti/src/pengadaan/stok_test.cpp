/*
 * Runs the stock operations against the fixture's database and checks two things for each: the
 * reply, and the rows or computed stock it leaves behind. Most tests seed rows directly, then walk
 * a table of cases whose expected value is one json holding either a success figure or the refusal
 * text, so both outcomes go through one comparison. The fixture's clock is fixed, which lets dates
 * be written out literally. Where a test reuses a record id after a refusal, it relies on refused
 * records leaving nothing stored; reusing an id after a success gets the resend answer instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/pengadaan/uji_stok.hpp"

namespace kestrova {
namespace {

using uji::Stok;

// ---- record rules -------------------------------------------------------------------

TEST_F(Stok, NomorCatatanDanKirimUlang) {
  // Three stored records to collide with: one written by u1, one with an empty author, and a
  // stock-take row whose id already ends in "-0". The empty author is what a request without
  // `_oleh_id` has to match.
  sql("INSERT INTO pakai(id, proyek_id, tanggal, item_id, pembuat_id, pembuat, dibuat) VALUES "
      "('pk-tersimpan', 'p', '2026-01-05', 'i-p', 'u1', 'Udin', '1'),"
      "('pk-tanpa-oleh', 'p', '2026-01-05', 'i-p', '', '', '1');"
      "INSERT INTO opname(id, proyek_id, tanggal, kunci, nama, satuan, tercatat, fisik, selisih, alasan, "
      "pembuat_id, pembuat, dibuat) VALUES ('op-tersimpan-0', 'p', '2026-01-05', 'S1', 'Semen', 'kg', 1, 2, 1, "
      "'a', 'u1', 'Udin', '1')");
  // `hasil` has a third form besides the two noted on the field: an object is the ready answer to
  // a resend.
  struct Kasus {
    CatatanStok tabel;
    json args;
    json hasil;  // null: new; a text: the refusal
  };
  const json BARU = nullptr;
  // An empty `oleh` leaves `_oleh_id` out of the arguments altogether instead of sending an empty
  // text.
  auto a = [](json id, const std::string& oleh = "u1") {
    json r = {{"id", id}};
    if (!oleh.empty()) r["_oleh_id"] = oleh;
    return r;
  };
  // The length limits are tried on both sides: 7 characters refused, 8 and 64 taken, 65 refused.
  // Underscore, inner space and a non-ASCII letter are refused, while spaces around an id are
  // trimmed before the lookup. A json number counts as a missing id, not as a malformed one.
  const std::vector<Kasus> kasus = {
      {CatatanStok::pakai, a("abcdefg"), "Nomor catatan tidak valid."},
      {CatatanStok::pakai, a("abcdefgh"), BARU},
      {CatatanStok::pakai, a(std::string(64, 'a')), BARU},
      {CatatanStok::pakai, a(std::string(65, 'a')), "Nomor catatan tidak valid."},
      {CatatanStok::pakai, a("abcd_efgh"), "Nomor catatan tidak valid."},
      {CatatanStok::pakai, a("abcd efgh"), "Nomor catatan tidak valid."},
      {CatatanStok::pakai, a("abcdéfgh"), "Nomor catatan tidak valid."},
      {CatatanStok::pakai, a("  "), "Nomor catatan wajib diisi."},
      {CatatanStok::pakai, a(12345678), "Nomor catatan wajib diisi."},
      {CatatanStok::pakai, a(" pk-tersimpan "), {{"id", "pk-tersimpan"}, {"sudah", true}}},
      {CatatanStok::pakai, a("pk-tersimpan", "u2"), "Nomor catatan sudah dipakai."},
      {CatatanStok::pakai, a("pk-tanpa-oleh", ""), {{"id", "pk-tanpa-oleh"}, {"sudah", true}}},
      // Only the named table is searched.
      {CatatanStok::terima, a("pk-tersimpan"), BARU},
      // A stock-take is known by its first row, never by the bare id.
      {CatatanStok::opname, a("op-tersimpan"), {{"id", "op-tersimpan"}, {"sudah", true}}},
      {CatatanStok::opname, a("op-tersimpan", "u2"), "Nomor catatan sudah dipakai."},
      {CatatanStok::opname, a("op-tersimpan-0"), BARU},
  };
  for (const auto& k : kasus) {
    auto r = cek_nomor_catatan(db, k.tabel, k.args, "p");
    // Two layers are unwrapped: a failed check gives its text, a filled optional gives the resend
    // answer, and an empty optional becomes null, which the table uses for a new record.
    json dapat = !r ? json(r.error()) : *r ? **r : json(nullptr);
    EXPECT_EQ(dapat, k.hasil) << k.args.dump();
  }
  // The same author and id under another project is a collision, not a resend: answering `sudah`
  // here would tell the client that a record exists in project q when it does not.
  auto lain = cek_nomor_catatan(db, CatatanStok::pakai, a("pk-tersimpan"), "q");
  EXPECT_EQ(lain.error(), "Nomor catatan sudah dipakai.");
}

TEST_F(Stok, TanggalCatatan) {
  // Thirty days before 2024-03-31 is 2024-03-01, so that date is the earliest one allowed in p and
  // 2024-02-29 is one day too early. Project q has a contract row with an empty start, which sets
  // no lower limit.
  sql("INSERT INTO kontrak(proyek_id, mulai, dibuat, diubah) VALUES ('p', '2024-03-31', '1', '1');"
      "INSERT INTO kontrak(proyek_id, mulai, dibuat, diubah) VALUES ('q', '', '1', '1')");
  struct Kasus {
    std::string proyek, tanggal;
    json hasil;  // the stored form, or the refusal
  };
  const std::string MASA_DEPAN = "Tanggal tidak boleh di masa depan.";
  // The 11th passes and the 12th is refused because the test clock stands on 2026-01-10 and one
  // day ahead is allowed. The last row passes an item id as the project, simply to have an id
  // without a contract row.
  const std::vector<Kasus> kasus = {
      {"p", "2026-01-10", "2026-01-10"},
      {"p", "2026-01-11", "2026-01-11"},
      {"p", "2026-01-12", MASA_DEPAN},
      {"p", "2024-03-01", "2024-03-01"},
      {"p", "2024-02-29", "Tanggal terlalu jauh sebelum mulai kerja."},
      {"p", "2024-3-1", "2024-03-01"},  // stored as the history sorts it
      {"p", "2024-13-01", "Tanggal \"2024-13-01\" tidak valid."},
      {"q", "1990-01-01", "1990-01-01"},  // no start date
      {"i-p", "1990-01-01", "1990-01-01"},  // no contract row
  };
  for (const auto& k : kasus) {
    auto r = cek_tanggal_stok(db, k.proyek, k.tanggal);
    EXPECT_EQ(r ? json(*r) : json(r.error()), k.hasil) << k.tanggal;
  }
  // An impossible start date in the contract is reported with the contract's own date, although
  // the record's date is fine; it is not treated as a missing start.
  sql("UPDATE kontrak SET mulai = '2024-02-30' WHERE proyek_id = 'p'");
  EXPECT_EQ(cek_tanggal_stok(db, "p", "2026-01-01").error(), "Tanggal \"2024-02-30\" tidak valid.");
}

// A record is checked for its project and contract before its id, and a
// resend is answered before its date: a record valid when stored stays
// "sudah" after its date fell out of the window.
TEST_F(Stok, UrutanPemeriksaanCatatan) {
  // The outer braces make a json array holding one object, the shape `baris` must have.
  const json semen = {{{"kode", "S1"}, {"nama", "Semen Portland"}, {"satuan", "kg"}, {"jumlah", 5}}};
  // Fields in `lain` replace the defaults of the record, so each call below can break two fields
  // at once and show which check speaks first.
  auto pakai = [&](json lain) { return hasil(stok_pakai, catatan("pk-urutan-1", lain)); };
  // The id "x" is invalid too, but the missing project is reported.
  EXPECT_EQ(hasil(stok_pakai, {{"id", "x"}}), json("Proyek wajib diisi."));
  // Moving q back to the offer stage makes the contract guard refuse it, again ahead of the bad
  // id.
  sql("UPDATE proyek SET tahap = 'penawaran' WHERE id = 'q'");
  EXPECT_EQ(pakai({{"proyek_id", "q"}, {"id", "x"}}), json("Pengadaan dimulai setelah kontrak dicatat (tab Kontrak)."));
  // Both the id and the date are wrong here, and the id is the one named.
  EXPECT_EQ(pakai({{"id", "x"}, {"tanggal", "kemarin"}}), json("Nomor catatan tidak valid."));
  EXPECT_EQ(pakai({{"tanggal", " "}}), json("Tanggal wajib diisi."));
  ASSERT_TRUE(pakai({{"item_id", "i-p"}, {"baris", semen}}).is_object());
  // The clock moves 400 days on and the new contract starts 2027-06-01, so the earliest allowed
  // date becomes 2027-05-02, far after the stored record's date. The LL suffix matters: 400 ×
  // 86,400,000 ms is 34,560,000,000, more than 32 bits hold.
  atur_jam_uji(uji::JAM_STOK + 400LL * 86'400'000);
  sql("INSERT INTO kontrak(proyek_id, mulai, dibuat, diubah) VALUES ('p', '2027-06-01', '1', '1')");
  EXPECT_EQ(pakai({{"item_id", "i-p"}, {"baris", semen}}), (json{{"id", "pk-urutan-1"}, {"sudah", true}}));
  // The resend carried a full line again; a single stored line shows that it was answered before
  // anything was written.
  EXPECT_EQ(hitung("SELECT count(*) FROM pakai_baris"), 1);
}

// ---- goods receipt ---------------------------------------------------------------------

class Terima : public Stok {
 protected:
  // The base set-up has to run first, since the order rows go into the database it prepares. The
  // order has one line with a buying unit, 10 bags of 50 kg, and one without a conversion, so that
  // closing the order depends on both lines.
  void SetUp() override {
    Stok::SetUp();
    po("po-semen", "disetujui");
    po_baris("po-semen", 0, "S1", "Semen Portland", 10, 50, "zak");
    po_baris("po-semen", 1, "P9", "Paku", 4);
  }
  // `lain` is merged last and may replace `po_id` or `baris`, which the refusal cases use.
  json terima(const std::string& id, json baris, json lain = json::object()) {
    json a = catatan(id, {{"po_id", "po-semen"}, {"baris", std::move(baris)}});
    a.update(lain);
    return hasil(stok_terima, a);
  }
  std::string status(const std::string& po_id = "po-semen") {
    return satu_teks("SELECT status FROM po WHERE id = '" + po_id + "'");
  }
  json terbuka() { return hasil(stok_po_terbuka, {{"proyek_id", "p"}}); }
};

TEST_F(Terima, SisaPoDanPenutupan) {
  // `sisa` is in stock units and `sisa_beli` in the unit of the order: 10 bags × 50 = 500.
  // `varian` stays null for a material that is not a steel diameter.
  auto daftar = terbuka();
  ASSERT_EQ(daftar.size(), 1u) << daftar;
  EXPECT_EQ(daftar[0]["nomor"], "PO-po-semen");
  EXPECT_EQ(daftar[0]["baris"][0]["sisa"], 500.0);
  EXPECT_EQ(daftar[0]["baris"][0]["sisa_beli"], 10.0);
  EXPECT_EQ(daftar[0]["baris"][0]["varian"], nullptr);

  // 10 bags of 50: 500 kg in stock units.
  auto r = terima("tr-sebagian", {{{"po_baris_id", "po-semen-0"}, {"jumlah", "6"}}});
  ASSERT_TRUE(r.is_object()) << r;
  EXPECT_EQ(r, (json{{"id", "tr-sebagian"}, {"lebih", json::array()}, {"mutu", json::array()}}));
  // The quantity sent as the text "6" is stored as a number, next to the factor used: 6 × 50 =
  // 300. The row id is the record id plus the position of the stored line.
  EXPECT_EQ(semua("SELECT id, po_baris_id, kunci, satuan_beli, jumlah_beli, faktor, jumlah FROM terima_baris"),
            (json{{{"id", "tr-sebagian-0"}, {"po_baris_id", "po-semen-0"}, {"kunci", "S1"}, {"satuan_beli", "zak"},
                   {"jumlah_beli", 6.0}, {"faktor", 50.0}, {"jumlah", 300.0}}}));
  // A partial receipt leaves the order approved, with 10 − 6 = 4 bags still open.
  EXPECT_EQ(status(), "disetujui");
  EXPECT_EQ(terbuka()[0]["baris"][0]["sisa_beli"], 4.0);

  // The exact remainder of every line closes the order and drops it from
  // the list; a row of 0 is skipped.
  r = terima("tr-sisa-1", {{{"po_baris_id", "po-semen-0"}, {"jumlah", 4.0000000005}},
                         {{"po_baris_id", "po-semen-1"}, {"jumlah", 0}},
                         {{"po_baris_id", "po-semen-1"}, {"jumlah", "4"}}});
  ASSERT_TRUE(r.is_object()) << r;
  // 4.0000000005 bags against a remainder of 4 is not reported as excess: a difference of 5e-10
  // falls within the tolerance.
  EXPECT_EQ(r["lebih"], json::array());
  // Only stored lines are numbered. The skipped zero row takes no number, so the nails get "-1"
  // although they were third in the request.
  EXPECT_EQ(semua("SELECT id FROM terima_baris WHERE terima_id = 'tr-sisa-1' ORDER BY id"),
            (json{{{"id", "tr-sisa-1-0"}}, {{"id", "tr-sisa-1-1"}}}));
  // The order closes only now that both of its lines are complete; the cement alone would not have
  // been enough.
  EXPECT_EQ(status(), "selesai");
  EXPECT_EQ(terbuka(), json::array());
  // Goods can still go back against the closed order that delivered them;
  // an order that delivered nothing offers nothing to return.
  po("po-kosong", "disetujui");
  po_baris("po-kosong", 0, "S1", "Semen Portland", 1);
  // With `retur` set, the list is chosen by what was delivered rather than by what is still open,
  // so the closed order comes back and the new, approved but undelivered one does not.
  auto retur = hasil(stok_po_terbuka, {{"proyek_id", "p"}, {"retur", true}});
  ASSERT_EQ(retur.size(), 1u) << retur;
  EXPECT_EQ(retur[0]["id"], "po-semen");
  // Compared with a margin because the second receipt was 5e-10 of a bag over the remainder, which
  // at 50 kg a bag is 2.5e-8 kg.
  EXPECT_NEAR(retur[0]["baris"][0]["diterima"].get<double>(), 500, 1e-6);
  EXPECT_EQ(terima("tr-lagi-1", {{{"po_baris_id", "po-semen-0"}, {"jumlah", 1}}}),
            json("PO PO-po-semen berstatus selesai — barang hanya diterima untuk PO yang disetujui."));
}

TEST_F(Terima, KelebihanPerluDikonfirmasi) {
  const std::string LEBIH =
      "LEBIH: Semen Portland: diterima 11 zak melebihi sisa PO 10 zak. Bila memang dikirim lebih, centang \"Terima "
      "kelebihan\" dan beri keterangan.";
  const json sebelas = {{{"po_baris_id", "po-semen-0"}, {"jumlah", 11}}};
  EXPECT_EQ(terima("tr-lebih-1", sebelas), json(LEBIH));
  // The text "true" does not confirm the excess; the flag has to be a json boolean.
  EXPECT_EQ(terima("tr-lebih-1", sebelas, {{"terima_lebih", "true"}}), json(LEBIH));
  // Two rows of one line share its remainder.
  EXPECT_EQ(terima("tr-lebih-1", {{{"po_baris_id", "po-semen-0"}, {"jumlah", 6}},
                                  {{"po_baris_id", "po-semen-0"}, {"jumlah", 6}}}),
            json("LEBIH: Semen Portland: diterima 6 zak melebihi sisa PO 4 zak. Bila memang dikirim lebih, centang "
                 "\"Terima kelebihan\" dan beri keterangan."));
  // None of the three refusals left a head row, which is why the same id can be used for the
  // accepted receipt below.
  EXPECT_EQ(hitung("SELECT count(*) FROM terima"), 0);
  auto r = terima("tr-lebih-1", sebelas, {{"terima_lebih", true}});
  ASSERT_TRUE(r.is_object()) << r;
  // A confirmed excess is still reported in the reply, as the same sentence without its prefix and
  // the advice to confirm.
  EXPECT_EQ(r["lebih"], (json{"Semen Portland: diterima 11 zak melebihi sisa PO 10 zak"}));
  // The whole delivery enters the stock, not just the ordered part: 11 × 50 = 550.
  EXPECT_EQ(stok("S1"), 550);
}

TEST_F(Terima, PenolakanDenganPo) {
  po("po-lain", "disetujui", "q");
  po_baris("po-lain", 0, "S1", "Semen", 5);
  // The record sends no usable lines, yet the status is what gets reported, so the order is judged
  // before its lines are read. The approved status is missing from this list because it is the one
  // that receives goods.
  for (auto s : {"draf", "diajukan", "ditolak", "selesai", "batal"}) {
    po(std::string("po-") + s, s);
    EXPECT_EQ(terima("tr-status-1", {}, {{"po_id", std::string("po-") + s}}),
              json("PO PO-po-" + std::string(s) + " berstatus " + s +
                   " — barang hanya diterima untuk PO yang disetujui."));
  }
  struct Kasus {
    json lain;
    std::string galat;
  };
  // A line is looked up within the order named by the record, so a line that exists in another
  // order is simply not found. A zero quantity is skipped, and a request left with no lines, or
  // whose `baris` is not an array, gets the same refusal as an empty one.
  const std::vector<Kasus> kasus = {
      {{{"po_id", "po-entah"}}, "PO tidak ditemukan."},
      {{{"po_id", "po-lain"}}, "PO dari proyek lain."},
      {{{"baris", {{{"po_baris_id", "po-lain-0"}, {"jumlah", 1}}}}}, "Baris PO tidak ditemukan."},
      {{{"baris", {{{"po_baris_id", "po-semen-0"}, {"jumlah", "satu"}}}}}, "Jumlah \"Semen Portland\" harus angka."},
      {{{"baris", {{{"po_baris_id", "po-semen-0"}, {"jumlah", -1}}}}}, "Jumlah tidak boleh negatif."},
      {{{"baris", {{{"po_baris_id", "po-semen-0"}, {"jumlah", 0}}}}}, "Isi jumlah barang yang diterima."},
      {{{"baris", "semua"}}, "Isi jumlah barang yang diterima."},
  };
  for (const auto& k : kasus) EXPECT_EQ(terima("tr-tolak-1", {}, k.lain), json(k.galat)) << k.lain.dump();
}

TEST_F(Terima, TanpaPo) {
  // The reason and the delivery note number carry spaces on purpose; the stored head is expected
  // without them.
  auto tanpa = [&](json baris, json lain = {{"alasan_tanpa_po", " beli tunai "}}) {
    json a = catatan("tr-tunai-1", {{"baris", std::move(baris)}, {"nomor_sj", " SJ-9 "}});
    a.update(lain);
    return hasil(stok_terima, a);
  };
  // An empty `po_id` means no order, and such a receipt needs a reason. That is asked for before
  // the missing lines are mentioned.
  EXPECT_EQ(tanpa({}, {{"po_id", ""}}),
            json("Barang tanpa PO: tulis keterangannya (mis. beli tunai di toko bangunan, kiriman dari proyek lain)."));
  EXPECT_EQ(tanpa({{{"nama", "Kawat"}, {"jumlah", 2}}}), json("Satuan \"Kawat\" wajib diisi."));
  // Without an order, a quantity that is not a number gets the same refusal as zero; against an
  // order the two are told apart and a zero row is skipped.
  EXPECT_EQ(tanpa({{{"nama", "Kawat"}, {"satuan", "kg"}, {"jumlah", "dua"}}}),
            json("Jumlah \"Kawat\" harus lebih dari 0."));
  EXPECT_EQ(tanpa({{{"nama", "Kawat"}, {"satuan", "kg"}, {"jumlah", 0}}}), json("Jumlah \"Kawat\" harus lebih dari 0."));
  // A row with a blank name is dropped even though it has a quantity, which leaves this receipt
  // empty.
  EXPECT_EQ(tanpa({{{"nama", " "}, {"jumlah", 2}}}), json("Isi jumlah barang yang diterima."));
  auto r = tanpa({{{"nama", " "}}, {{"nama", " Kawat  Bendrat "}, {"satuan", "Kg"}, {"jumlah", "2,5"}},
                  {{"nama", "Semen"}, {"satuan", "zak"}, {"jumlah", 2}, {"kode", "S1"}, {"satuan_beli_id", zak}}});
  ASSERT_TRUE(r.is_object()) << r;
  EXPECT_EQ(semua("SELECT po_id, nomor_sj, alasan_tanpa_po, jenis, dari_pakai FROM terima"),
            (json{{{"po_id", nullptr}, {"nomor_sj", "SJ-9"}, {"alasan_tanpa_po", "beli tunai"}, {"jenis", "beli"},
                   {"dari_pakai", nullptr}}}));
  // Without a code the key is built from the name and unit, lower-cased and with repeated spaces
  // joined, so differently typed entries of one material meet in one key. The stored name and unit
  // keep their typing apart from the outer spaces. The comma in "2,5" is a decimal sign, and the
  // cement is converted through its buying unit: 2 × 50 = 100.
  EXPECT_EQ(semua("SELECT id, kode, kunci, nama, satuan, jumlah, jumlah_beli, faktor FROM terima_baris ORDER BY id"),
            (json{{{"id", "tr-tunai-1-0"}, {"kode", ""}, {"kunci", "X-kawat bendrat|kg"}, {"nama", "Kawat  Bendrat"},
                   {"satuan", "Kg"}, {"jumlah", 2.5}, {"jumlah_beli", 2.5}, {"faktor", 1.0}},
                  {{"id", "tr-tunai-1-1"}, {"kode", "S1"}, {"kunci", "S1"}, {"nama", "Semen"}, {"satuan", "zak"},
                   {"jumlah", 100.0}, {"jumlah_beli", 2.0}, {"faktor", 50.0}}}));
}

TEST_F(Terima, BeratSampelBesi) {
  // D13 with 12 m bars: 12.503 kg, 6 % tolerance.
  struct Kasus {
    json sampel;
    json hasil;  // the mutu list, or the refusal
  };
  const std::string TURUN =
      "Besi ulir D13: berat sampel 11,6 kg/batang, 7,2% di bawah berat teoretis 12,503 kg (toleransi ±6%). Laporkan "
      "ke PM; pertimbangkan menolak atau minta potongan harga.";
  // 11.6 kg is (12.503 − 11.6) / 12.503 = 7.2% light and gets a note; 11.8 kg is 5.6% light and
  // stays within the 6%. 37.509 is three times the theoretical weight and still passes, while 40
  // is refused as the weight of more than one bar. Null and a blank text both mean that no sample
  // was weighed.
  const std::vector<Kasus> kasus = {
      {12.503, json::array()},
      {"11,6", {TURUN}},
      {11.8, json::array()},
      {37.509, json::array()},
      {40, "\"Besi ulir D13\": berat sampel 40 kg per batang terlalu besar (teoretis 12,503 kg) — isi berat SATU "
           "batang."},
      {0, "\"Besi ulir D13\": berat sampel harus lebih dari 0 (kg per batang)."},
      {nullptr, json::array()},
      {" ", json::array()},
  };
  // Every case needs its own id, otherwise the accepted ones would be answered as resends and
  // return no `mutu`.
  int n = 0;
  for (const auto& k : kasus) {
    json baris = {{"kode", "BU#D13"}, {"nama", "Besi 13"}, {"satuan", "kg"}, {"jumlah", 125.03}, {"berat_sampel", k.sampel}};
    auto r = hasil(stok_terima, catatan("tr-sampel-" + std::to_string(++n),
                                        {{"alasan_tanpa_po", "kiriman"}, {"baris", {baris}}}));
    EXPECT_EQ(r.is_object() ? r["mutu"] : r, k.hasil) << k.sampel;
  }
  // The name sent was "Besi 13"; a diameter key is stored under its standard name.
  EXPECT_EQ(satu_teks("SELECT nama FROM terima_baris WHERE terima_id = 'tr-sampel-1'"), "Besi ulir D13");
  // The two rows without a sample are the null and the blank case; the refused cases stored no
  // line at all.
  EXPECT_EQ(hitung("SELECT count(*) FROM terima_baris WHERE berat_sampel IS NULL"), 2);
  auto r = hasil(stok_terima, catatan("tr-sampel-9", {{"alasan_tanpa_po", "kiriman"},
                                                      {"baris", {{{"kode", "S1"}, {"nama", "Semen"}, {"satuan", "kg"},
                                                                  {"jumlah", 1}, {"berat_sampel", 12}}}}}));
  EXPECT_EQ(r, json("\"Semen\": berat sampel hanya untuk besi per diameter."));

  // An order that has been sent is open for receipt just like an approved one.
  po("po-besi", "dikirim");
  po_baris("po-besi", 0, "BU#D13", "Besi ulir D13", 125.03);
  auto daftar = terbuka();
  ASSERT_EQ(daftar.size(), 2u);
  // For a diameter the list also carries the bar weight and tolerance, the figures a sample is
  // judged by.
  EXPECT_EQ(daftar[1]["baris"][0]["varian"], (json{{"kode", "D13"}, {"berat_batang", 12.503}, {"toleransi", 6.0}}));
}

// ---- ledger and use ----------------------------------------------------------------------

TEST_F(Stok, BukuStok) {
  // Each key is flattened to an array in the order code, name, unit, received, used, adjusted,
  // stock. The call runs inside a savepoint because hitung_stok refreshes the grouping before it
  // reads.
  auto peta = [&] {
    auto r = dalam_savepoint(db, [&]() -> HasilOperasi {
      json j = json::object();
      for (const auto& [k, s] : COBA(hitung_stok(db, "p")))
        j[k] = {s.kode, s.nama, s.satuan, s.diterima, s.terpakai, s.penyesuaian, s.stok};
      return j;
    });
    return r ? *r : json(r.error());
  };
  EXPECT_EQ(peta(), json::object());
  // The keys "S1", "s1" and "S1 " differ only in case or a trailing space and must stay three
  // separate materials; likewise "BU" is not merged with its diameter "BU#D13".
  terima_baris("tr-1", {{"S1", 20}, {"BU", 3}, {"BU#D13", 5}, {"s1", 1}, {"S1 ", 2}}, "2026-01-06", "Semen PC");
  // The use lines carry another name, to show whose name is kept: S1 takes it from its receipt,
  // and P9, which was never received, takes it from the use line.
  pakai_baris("pk-1", {{"S1", 30}, {"P9", 4}}, "2026-01-07", "Semen lain");
  // The second row belongs to project q and would add 9 to S1 if the project filter failed.
  sql("INSERT INTO opname(id, proyek_id, tanggal, kode, kunci, nama, satuan, tercatat, fisik, selisih, alasan, "
      "pembuat_id, pembuat, dibuat) VALUES ('op-1-0', 'p', '2026-01-08', 'X', 'X-kapur|kg', 'Kapur', 'kg', 0, 2.5, "
      "2.5, 'temuan', 'u', 'U', '1'), ('op-2-0', 'q', '2026-01-08', 'S1', 'S1', 'S', 'kg', 0, 9, 9, 'q', 'u', 'U', '1')");
  // Stock may go below zero: S1 is 20 − 30 = −10. The lime exists through its stock-take row
  // alone.
  EXPECT_EQ(peta(), (json{{"BU", {"BU", "Semen PC", "kg", 3.0, 0.0, 0.0, 3.0}},
                          {"BU#D13", {"BU#D13", "Semen PC", "kg", 5.0, 0.0, 0.0, 5.0}},
                          {"P9", {"P9", "Semen lain", "kg", 0.0, 4.0, 0.0, -4.0}},
                          {"S1", {"S1", "Semen PC", "kg", 20.0, 30.0, 0.0, -10.0}},
                          {"S1 ", {"S1 ", "Semen PC", "kg", 2.0, 0.0, 0.0, 2.0}},
                          {"X-kapur|kg", {"X", "Kapur", "kg", 0.0, 0.0, 2.5, 2.5}},
                          {"s1", {"s1", "Semen PC", "kg", 1.0, 0.0, 0.0, 1.0}}}));
}

// The ledger read once for the stock and for the cost of the use on site:
// the same stock as hitung_stok, the part received against an order, and
// the use lines of kind `pakai` alone, in the order the cost read them by
// their own query, each with its key's receipts already added up.
TEST_F(Stok, BacaStokBersamaBarisPakai) {
  po("po-1", "disetujui");
  terima_baris("tr-1", {{"S1", 20}, {"P9", 2}}, "2026-01-06", "Semen PC");
  terima_baris("tr-2", {{"S1", 5.5}}, "2026-01-06", "Semen PC");
  // Only tr-1 is tied to an order, so 20 of the 25.5 received of S1 must appear in `diterima_po`.
  sql("UPDATE terima SET po_id = 'po-1' WHERE id = 'tr-1'");
  terima_baris("tr-q", {{"S1", 7}}, "2026-01-06", "Semen PC", "q");
  pakai_baris("pk-1", {{"S1", 3}, {"BU#D13", 4}}, "2026-01-07", "Semen lain");
  pakai_baris("pk-2", {{"P9", 1}, {"S1", 0.25}});
  pakai_baris("pk-3", {{"S1", 6}});
  pakai_baris("pk-4", {{"P9", 0.5}});
  pakai_baris("pk-5", {{"S1", 2}});
  pakai_baris("pk-q", {{"S1", 1}}, "2026-01-07", "Semen", "q");
  // After this, S1 has 3 + 0.25 + 2 = 5.25 used on site and 6 moved out, which leaves 25.5 − 5.25
  // − 6 = 14.25. The line of pk-5 has no work item and must still reach the callback.
  sql("UPDATE pakai SET jenis = 'pindah' WHERE id = 'pk-3'; UPDATE pakai SET jenis = 'retur' WHERE id = 'pk-4';"
      "UPDATE pakai SET item_id = NULL WHERE id = 'pk-5'");
  sql("INSERT INTO opname(id, proyek_id, tanggal, kode, kunci, nama, satuan, tercatat, fisik, selisih, alasan, "
      "pembuat_id, pembuat, dibuat) VALUES ('op-1-0', 'p', '2026-01-08', 'X', 'X-kapur|kg', 'Kapur', 'kg', 0, 2.5, "
      "2.5, 'temuan', 'u', 'U', '1')");

  // This local name hides the fixture helper that builds record arguments for the rest of the
  // test.
  auto catatan = [](const PetaStok& peta) {
    json j = json::object();
    for (const auto& [k, s] : peta)
      j[k] = {s.kode, s.nama, s.satuan, s.diterima, s.diterima_po, s.terpakai, s.retur, s.pindah, s.penyesuaian, s.stok};
    return j;
  };
  json dibaca = json::array(), sudah_diterima = json::array();
  auto r = dalam_savepoint(db, [&]() -> HasilOperasi {
    const PetaStok semua = COBA(hitung_stok(db, "p"));
    // The use line holds views that end with the call, so its values are copied into json here.
    // The receipt figures are copied as well, because they are compared after the reading has
    // finished.
    const PetaStok baca = COBA(baca_stok(db, "p", [&](const BarisPakaiStok& b, const StokBahan& s) {
      dibaca.push_back({b.item_id ? json(*b.item_id) : json(nullptr), b.kunci, b.kode, b.nama, b.satuan, b.jumlah});
      sudah_diterima.push_back({b.kunci, s.diterima, s.diterima_po});
    }));
    EXPECT_EQ(catatan(baca), catatan(semua));
    // An empty callback is allowed and must not change the ledger.
    EXPECT_EQ(catatan(COBA(baca_stok(db, "p", nullptr))), catatan(semua));
    // The receipt totals seen during each call must equal the final ones; a smaller figure would
    // mean that a use line was handed over before all receipts were added, and a cost worked out
    // from it would be wrong.
    json akhir = json::array();
    for (const auto& b : dibaca) {
      const StokBahan& s = semua.at(b[1].get<std::string>());
      akhir.push_back({b[1], s.diterima, s.diterima_po});
    }
    EXPECT_EQ(sudah_diterima, akhir);
    return catatan(semua);
  });
  ASSERT_TRUE(r) << r.error();
  // Used on site, moved out and returned each as what it is.
  EXPECT_EQ((*r)["S1"], (json{"S1", "Semen PC", "kg", 25.5, 20.0, 5.25, 0.0, 6.0, 0.0, 14.25}));
  // Returned goods reduce the stock without counting as used: 2 − 1 − 0.5 = 0.5.
  EXPECT_EQ((*r)["P9"], (json{"P9", "Semen PC", "kg", 2.0, 2.0, 1.0, 0.5, 0.0, 0.0, 0.5}));
  EXPECT_EQ((*r)["X-kapur|kg"], (json{"X", "Kapur", "kg", 0.0, 0.0, 0.0, 0.0, 0.0, 2.5, 2.5}));

  // The plain query is the reference for both content and order, so a change in the order in which
  // baca_stok reads the use lines shows up here.
  json lama = json::array();
  auto st = db.siapkan("SELECT p.item_id, pb.kunci, pb.kode, pb.nama, pb.satuan, pb.jumlah FROM pakai_baris pb"
                       " JOIN pakai p ON p.id = pb.pakai_id WHERE p.proyek_id = 'p' AND p.jenis = 'pakai'");
  ASSERT_TRUE(st);
  while (*st->langkah())
    lama.push_back({st->kolom_null(0) ? json(nullptr) : json(st->kolom_teks(0)), st->kolom_teks(1),
                    st->kolom_teks(2), st->kolom_teks(3), st->kolom_teks(4), st->kolom_real(5)});
  EXPECT_EQ(dibaca, lama);
  // Two lines each from pk-1 and pk-2 and one from pk-5; the moved, returned and other project's
  // lines are absent.
  EXPECT_EQ(dibaca.size(), 5u);
}

TEST_F(Stok, PakaiMelebihiStokTetapDisimpan) {
  terima_baris("tr-1", {{"S1", 20}});
  // The work item sits in the default of `lain`, so passing an empty object is how a case leaves
  // it out.
  auto pakai = [&](const std::string& id, json baris, json lain = {{"item_id", "i-p"}}) {
    json a = catatan(id, {{"baris", std::move(baris)}, {"catatan", " cor kolom "}});
    a.update(lain);
    return hasil(stok_pakai, a);
  };
  auto semen = [](json q, json lain = json::object()) {
    json b = {{"kode", "S1"}, {"nama", "Semen Portland"}, {"satuan", "kg"}, {"jumlah", q}};
    b.update(lain);
    return b;
  };
  struct Kasus {
    json baris;
    json kurang;  // the warnings, or the refusal
  };
  // An excess of 5e-10 is tolerated, while 2e-9 gives a warning even though both figures print as
  // 20. Half a bag is compared after conversion, 0.5 × 50 = 25 kg. Too little stock only warns; a
  // bad quantity refuses the record. Rows without a name and elements that are not objects are
  // skipped, and a record left with none is refused.
  const std::vector<Kasus> kasus = {
      {{semen(20)}, json::array()},
      {{semen(20.0000000005)}, json::array()},
      {{semen(20.000000002)}, {"Semen Portland: dipakai 20 kg, stok tercatat 20"}},
      // Each line compared with the stock before the record.
      {{semen(15), semen(15)}, json::array()},
      {{semen(0.5, {{"satuan_beli_id", "zak"}})}, {"Semen Portland: dipakai 25 kg, stok tercatat 20"}},
      {{{{"kode", "P9"}, {"nama", "Paku"}, {"satuan", "kg"}, {"jumlah", 1}}}, {"Paku: dipakai 1 kg, stok tercatat 0"}},
      {{semen("dua")}, "Jumlah \"Semen Portland\" harus angka."},
      {{semen(0)}, "Jumlah \"Semen Portland\" harus lebih dari 0."},
      {{semen(-2)}, "Jumlah \"Semen Portland\" harus lebih dari 0."},
      {{{{"nama", " "}, {"jumlah", 3}}, "semen"}, "Isi material dan jumlah yang dipakai."},
  };
  int n = 0;
  // The case is copied because the table is const and the word "zak" in it is replaced by the real
  // id of the buying unit.
  for (auto k : kasus) {
    for (auto& b : k.baris)
      if (b.is_object() && b.value("satuan_beli_id", "") == "zak") b["satuan_beli_id"] = zak;
    // Each case is undone so that the next one again starts from a stock of 20. ROLLBACK TO keeps
    // the savepoint open, hence the RELEASE after it.
    sql("SAVEPOINT kasus");
    auto r = pakai("pk-kasus-" + std::to_string(++n), k.baris);
    sql("ROLLBACK TO kasus; RELEASE kasus");
    EXPECT_EQ(r.is_object() ? r["stok_kurang"] : r, k.kurang) << k.baris.dump();
  }
  EXPECT_EQ(pakai("pk-tanpa-item", {semen(1)}, json::object()),
            json("Pilih pekerjaan yang memakai material ini (agar bisa dilacak per pekerjaan)."));
  // The line is unusable as well, but the work item is checked first. The item id is matched
  // exactly as sent: unlike the record id, it is not trimmed, as the next check shows.
  EXPECT_EQ(pakai("pk-item-lain", {"bukan baris"}, {{"item_id", "i-q"}}), json("Pekerjaan tidak ada di proyek ini."));
  EXPECT_EQ(pakai("pk-item-lain", {semen(1)}, {{"item_id", " i-p"}}), json("Pekerjaan tidak ada di proyek ini."));

  // 30 used of 20: stored with its warning, the stock afterwards -10.
  auto r = pakai("pk-tiga-puluh", {semen(30)});
  EXPECT_EQ(r, (json{{"id", "pk-tiga-puluh"}, {"stok_kurang", {"Semen Portland: dipakai 30 kg, stok tercatat 20"}}}));
  EXPECT_EQ(stok("S1"), -10);
  EXPECT_EQ(semua("SELECT item_id, catatan, jenis, ke_proyek, pembuat_id, pembuat FROM pakai"),
            (json{{{"item_id", "i-p"}, {"catatan", "cor kolom"}, {"jenis", "pakai"}, {"ke_proyek", nullptr},
                   {"pembuat_id", "u1"}, {"pembuat", "Udin"}}}));
  // The resend answer has no `stok_kurang`, and the unchanged stock below shows that the 30 kg
  // were not taken twice.
  EXPECT_EQ(pakai("pk-tiga-puluh", {semen(30)}), (json{{"id", "pk-tiga-puluh"}, {"sudah", true}}));
  EXPECT_EQ(stok("S1"), -10);
}

// The warning compares with the stock of the line's key in this project
// alone: receipts less use plus stock-take differences, other projects'
// rows of the same key left out.
TEST_F(Stok, PakaiMembandingkanStokKunciDiProyeknya) {
  terima_baris("tr-p", {{"S1", 20}, {"P9", 50}});
  pakai_baris("pk-p", {{"S1", 5}});
  sql("INSERT INTO opname(id, proyek_id, tanggal, kode, kunci, nama, satuan, tercatat, fisik, selisih, alasan, "
      "pembuat_id, pembuat, dibuat) VALUES ('op-p-0', 'p', '2026-01-08', 'S1', 'S1', 'Semen', 'kg', 15, 17, 2, "
      "'temuan', 'u', 'U', '1')");
  terima_baris("tr-q", {{"S1", 100}}, "2026-01-06", "Semen Portland", "q");
  // The stock of S1 in p is 20 − 5 + 2 = 17, so 17 passes and 18 warns. If the 100 kg of project q
  // were counted, the limit would be 117 and no warning would appear.
  const std::pair<double, json> kasus[] = {
      {17, json::array()},
      {18, {"Semen Portland: dipakai 18 kg, stok tercatat 17"}},
  };
  int n = 0;
  for (const auto& [q, kurang] : kasus) {
    json a = catatan("pk-kunci-" + std::to_string(++n),
                     {{"item_id", "i-p"},
                      {"baris", {{{"kode", "S1"}, {"nama", "Semen Portland"}, {"satuan", "kg"}, {"jumlah", q}}}}});
    sql("SAVEPOINT kasus");
    auto r = hasil(stok_pakai, a);
    sql("ROLLBACK TO kasus; RELEASE kasus");
    EXPECT_EQ(r.is_object() ? r["stok_kurang"] : r, kurang) << q;
  }
}

// ---- stock-take ------------------------------------------------------------------------------

TEST_F(Stok, OpnameBatangDanPotongan) {
  terima_baris("tr-1", {{"S1", 10}});
  auto opname = [&](const std::string& id, json baris) {
    return hasil(stok_opname, catatan(id, {{"baris", std::move(baris)}}));
  };
  const std::string D10 = "BU#D10";  // 7.398 kg a bar
  struct Kasus {
    json baris;
    json hasil;  // the rows written, or the refusal
  };
  // On success the expected value is the number of adjustment rows, so a count equal to the stock,
  // or a blank one, gives 0. A known diameter may be counted without any earlier movement, but
  // another key without rows is refused. An unreadable number is reported before a missing reason.
  const std::vector<Kasus> kasus = {
      {{{{"kunci", D10}, {"fisik_batang", 5}, {"potongan_kg", "1,5"}, {"alasan", "hitung"}}}, 1},
      {{{{"kunci", D10}, {"fisik_batang", 2.5}, {"alasan", "x"}}},
       "\"Besi ulir D10\": jumlah batang utuh harus bilangan bulat; potongan pendek ditulis dalam kg."},
      {{{{"kunci", D10}, {"fisik_batang", "dua"}}}, "Jumlah batang \"Besi ulir D10\" harus angka."},
      {{{{"kunci", D10}, {"potongan_kg", true}}}, "Potongan \"Besi ulir D10\" harus angka (kg)."},
      {{{{"kunci", D10}, {"fisik_batang", -1}, {"alasan", "x"}}}, "Hitungan fisik tidak boleh negatif."},
      {{{{"kunci", "S1"}, {"fisik", -1}, {"alasan", "x"}}}, "Hitungan fisik tidak boleh negatif."},
      {{{{"kunci", "S1"}, {"fisik", "sepuluh"}}}, "Hitungan fisik \"Semen Portland\" harus angka."},
      {{{{"kunci", "S1"}, {"fisik", 10.0000000005}}}, 0},
      {{{{"kunci", "S1"}, {"fisik", 10.000000002}}},
       "\"Semen Portland\": tercatat 10, fisik 10 — tulis alasan selisihnya (hilang, rusak, susut, salah catat)."},
      {{{{"kunci", "S1"}, {"fisik", " "}}, {{"kunci", "S1"}}}, 0},
      {{{{"kunci", "S1"}, {"fisik", 10}}, {{"kunci", "P3"}}}, "Material tidak ada di stok proyek ini."},
      {{{{"kunci", "S1"}, {"fisik_batang", 3}}}, 0},  // bars are read only for a diameter
  };
  // The cases are not undone between runs, yet only the first one writes a row, which is why the
  // table read afterwards holds exactly one.
  int n = 0;
  for (const auto& k : kasus) {
    auto r = opname("op-kasus-" + std::to_string(++n), k.baris);
    EXPECT_EQ(r.is_object() ? r["penyesuaian"] : r, k.hasil) << k.baris.dump();
  }
  // 5 bars and 1.5 kg of a diameter never received: 38.49 kg against 0.
  EXPECT_EQ(semua("SELECT id, kode, kunci, nama, satuan, tercatat, fisik, selisih, fisik_batang, potongan_kg FROM opname"),
            (json{{{"id", "op-kasus-1-0"}, {"kode", "BU"}, {"kunci", D10}, {"nama", "Besi ulir D10"}, {"satuan", "kg"},
                   {"tercatat", 0.0}, {"fisik", 7.398 * 5 + 1.5}, {"selisih", 7.398 * 5 + 1.5}, {"fisik_batang", 5.0},
                   {"potongan_kg", 1.5}}}));

  // 2.0000000001 bars pass and are multiplied as sent; an empty bar count
  // with 3 kg of pieces counts 3 kg and stores 0 bars.
  sql("DELETE FROM opname");
  auto r = opname("op-bulat", {{{"kunci", D10}, {"fisik_batang", 2.0000000001}, {"alasan", "a"}},
                               {{"kunci", "BU#D13"}, {"fisik_batang", ""}, {"potongan_kg", 3}, {"alasan", "b"}}});
  EXPECT_EQ(r, (json{{"id", "op-bulat"}, {"penyesuaian", 2}}));
  // The weights are compared exactly; this works because the expected value repeats the same
  // multiplication, 7.398 × 2.0000000001.
  EXPECT_EQ(semua("SELECT id, fisik, fisik_batang, potongan_kg FROM opname ORDER BY id"),
            (json{{{"id", "op-bulat-0"}, {"fisik", 7.398 * 2.0000000001}, {"fisik_batang", 2.0000000001},
                   {"potongan_kg", 0.0}},
                  {{"id", "op-bulat-1"}, {"fisik", 3.0}, {"fisik_batang", 0.0}, {"potongan_kg", 3.0}}}));
}

TEST_F(Stok, OpnameKunciBerulangDanKirimUlang) {
  terima_baris("tr-1", {{"S1", 10}, {"P9", 4}});
  // 10 counted as 8 twice adjusts once: 8 remain, not 6.
  auto r = hasil(stok_opname, catatan(" op-dua-kali ", {{"baris", {{{"kunci", "P9"}, {"fisik", 4}},
                                                                   {{"kunci", "S1"}, {"fisik", 8}, {"alasan", " susut "}},
                                                                   {{"kunci", "S1"}, {"fisik", "8"}, {"alasan", "lagi"}}}}}));
  // Only written rows are counted. P9 matches its stock and writes none, and the second S1 element
  // is compared with the 8 left by the first, so it finds no difference.
  EXPECT_EQ(r, (json{{"id", "op-dua-kali"}, {"penyesuaian", 1}}));
  // S1 came second in the request but its row ends in "-0", because rows are numbered as they are
  // written. The resend check depends on this: it looks for exactly that row.
  EXPECT_EQ(semua("SELECT id, tercatat, fisik, selisih, alasan, pembuat_id FROM opname"),
            (json{{{"id", "op-dua-kali-0"}, {"tercatat", 10.0}, {"fisik", 8.0}, {"selisih", -2.0}, {"alasan", "susut"},
                   {"pembuat_id", "u1"}}}));
  EXPECT_EQ(stok("S1"), 8);
  // A resend after new movements adjusts nothing again.
  terima_baris("tr-2", {{"S1", 5}});
  // Taken as a new record, a count of 8 against the present 13 would remove 5 kg that arrived
  // after the stock-take.
  r = hasil(stok_opname, catatan("op-dua-kali", {{"baris", {{{"kunci", "S1"}, {"fisik", 8}, {"alasan", "x"}}}}}));
  EXPECT_EQ(r, (json{{"id", "op-dua-kali"}, {"sudah", true}}));
  EXPECT_EQ(stok("S1"), 13);
  json lain = catatan("op-dua-kali", {{"_oleh_id", "u2"}});
  EXPECT_EQ(hasil(stok_opname, lain), json("Nomor catatan sudah dipakai."));
  // A refusal at a later element leaves none of the rows before it.
  r = hasil(stok_opname, catatan("op-gagal", {{"baris", {{{"kunci", "S1"}, {"fisik", 1}, {"alasan", "x"}},
                                                          {{"kunci", "S1"}, {"fisik", 2}}}}}));
  // The message says 1 is recorded, not 13: the first element had already been applied when the
  // second was checked. The refusal then undoes it, and only the row of the earlier stock-take
  // remains.
  EXPECT_EQ(r, json("\"Semen Portland\": tercatat 1, fisik 2 — tulis alasan selisihnya (hilang, rusak, susut, salah "
                    "catat)."));
  EXPECT_EQ(hitung("SELECT count(*) FROM opname"), 1);
}

// Quantities at their bound are taken through the dispatch and the stock
// they add up to stays finite; one past it is refused naming the field and
// the bound, and nothing is received.
TEST_F(Terima, JumlahPadaBatasStokTetapTerhingga) {
  // This goes through the dispatch by operation name instead of calling stok_terima directly,
  // since the bound on quantities is expected on that path.
  auto terima_tunai = [&](const std::string& id, json jumlah) {
    json a = catatan(id, {{"alasan_tanpa_po", "beli tunai"},
                          {"baris", {{{"kode", "S1"}, {"nama", "Semen"}, {"satuan", "kg"}, {"jumlah", jumlah}}}}});
    return arahkan_operasi(db, "stok.terima", a);
  };
  for (const char* id : {"tr-batas-1", "tr-batas-2"}) {
    auto r = terima_tunai(id, 1e9);
    ASSERT_TRUE(r) << r.error();
  }
  // The bound holds for each form a quantity can arrive in: a number just past it, a text with
  // dots as thousands separators, and a number close to the largest double.
  for (json lewat : {json(1e9 + 1), json("1.000.000.001"), json(1e308)}) {
    auto r = terima_tunai("tr-lewat-1", lewat);
    ASSERT_FALSE(r) << lewat.dump();
    EXPECT_EQ(r.error(), "Jumlah terlalu besar: paling besar 1.000.000.000.") << lewat.dump();
  }
  // Only the two receipts at the bound were stored, and they add up to 2 × 1e9.
  EXPECT_EQ(hitung("SELECT count(*) FROM terima"), 2);
  EXPECT_DOUBLE_EQ(stok("S1"), 2e9);
}

}  // namespace
}  // namespace kestrova
