/*
 * Tests the request operations against a database, from the order of the checks in sending to the
 * list and the single read. The fixture supplies a good cement line and helpers that write
 * requests and orders straight into the tables, which also allows states the operations would not
 * produce. hasil gives an operation's JSON, or its error text as a JSON string, so answers and
 * refusals are compared in the same way. The over-need tests rest on one figure: work item i-p
 * needs 100 kg of cement.
 */
#include <gtest/gtest.h>

#include <string>

#include "inti/src/pengadaan/uji_operasi.hpp"

namespace kestrova {
namespace {

class Permintaan : public uji::Operasi {
 protected:
  // jumlah is JSON, so a test can pass text such as "1.250,5" or "sepuluh" as well as a number.
  json semen(const json& jumlah = 10) {
    return {{"kode", "S1"}, {"nama", "Semen Portland"}, {"satuan", "kg"}, {"jumlah", jumlah}, {"item_id", "i-p"}};
  }
  // A request head of project p in the given state, with one line.
  void mr(const std::string& id, const std::string& status, int diganti = 0, const std::string& pembuat = "u1",
          const std::string& tanggal = "2026-01-05", const std::string& dibuat = "1") {
    // The numbers in VALUES do not follow the column order: ?4 is the author, ?5 the date and ?6
    // the creation time. A failing ASSERT leaves only this helper, not the calling test.
    auto r = db.ubah("INSERT INTO mr(id, proyek_id, nomor, tanggal, pembuat_id, pembuat, dibuat, status, diganti) "
                     "VALUES (?1, 'p', 'PM-' || ?1, ?5, ?4, 'U', ?6, ?2, ?3)",
                     id, status, diganti, pembuat, tanggal, dibuat);
    ASSERT_TRUE(r) << r.error();
    // The line id is the request id plus "-0", the form permintaan_kirim gives to a first line;
    // tests pass it to po.
    r = db.ubah("INSERT INTO mr_baris(id, mr_id, urut, kode, kunci, nama, satuan, jumlah, item_id) "
                "VALUES (?1 || '-0', ?1, 0, 'S1', 'S1', 'Semen Portland', 'kg', 100, 'i-p')",
                id);
    ASSERT_TRUE(r) << r.error();
  }
  // OR IGNORE lets a second call with the same order id add another line to that order; the status
  // given in the later call then has no effect.
  void po(const std::string& id, const std::string& status, const std::string& mr_baris, double jumlah) {
    sql("INSERT OR IGNORE INTO po(id, proyek_id, nomor, tanggal, status, pembuat_id, pembuat, dibuat) VALUES ('" + id +
        "', 'p', 'PO', '2026-01-06', '" + status + "', 'u', 'U', '1')");
    sql("INSERT INTO po_baris(id, po_id, urut, mr_baris_id, kunci, nama, satuan, jumlah, harga) VALUES ('" + id + "-" +
        mr_baris + "', '" + id + "', 0, '" + mr_baris + "', 'S1', 'Semen', 'kg', " + std::to_string(jumlah) + ", 1)");
  }
};

// Each check in its turn; the first that fails is the answer and nothing
// is stored.
TEST_F(Permintaan, PemeriksaanBerurutan) {
  proyek("tawar");
  mr("tolak-q", "ditolak");
  // The helper writes to project p only, so the rejected request is moved afterwards to serve the
  // "ganti proyek lain" case.
  sql("UPDATE mr SET proyek_id = 'q' WHERE id = 'tolak-q'");
  mr("masih-diajukan", "diajukan");
  const json baik = json::array({semen()});
  // Each case replaces one member of a good request, so the message shows which check answered.
  // The rows follow the order of the checks in permintaan_kirim.
  struct {
    const char* nama;
    json ubah;  // members replacing those of a good request
    std::string harap;
  } kasus[] = {
      {"tanpa proyek", {{"proyek_id", " "}}, "Proyek wajib diisi."},
      {"belum kontrak", {{"proyek_id", "tawar"}}, "Pengadaan dimulai setelah kontrak dicatat (tab Kontrak)."},
      {"tanpa id", {{"id", nullptr}}, "Nomor permintaan wajib diisi."},
      {"id pendek", {{"id", "mr-1"}}, "Nomor permintaan tidak valid."},
      {"id bergaris miring", {{"id", "mr-aaaa/bbbb"}}, "Nomor permintaan tidak valid."},
      {"tanpa tanggal", {{"tanggal", ""}}, "Tanggal wajib diisi."},
      {"tanggal salah", {{"tanggal", "2026-02-30"}}, "Tanggal \"2026-02-30\" tidak valid."},
      {"perlu salah", {{"perlu_tanggal", "besok"}}, "Tanggal \"besok\" tidak valid."},
      {"perlu sebelum", {{"perlu_tanggal", "2026-01-04"}}, "Tanggal diperlukan tidak boleh sebelum tanggal permintaan."},
      {"kode tanpa nama", {{"baris", {{{"kode", "S1"}, {"satuan", "kg"}, {"jumlah", 1}}}}}, "Nama material wajib diisi."},
      {"tanpa satuan", {{"baris", {{{"nama", "Semen Portland"}, {"jumlah", 1}}}}}, "Satuan \"Semen Portland\" wajib diisi."},
      {"jumlah teks", {{"baris", {semen("sepuluh")}}}, "Jumlah \"Semen Portland\" harus angka."},
      {"jumlah nol", {{"baris", {semen(0)}}}, "Jumlah \"Semen Portland\" harus lebih dari 0."},
      {"jumlah negatif", {{"baris", {semen("-2")}}}, "Jumlah \"Semen Portland\" harus lebih dari 0."},
      {"pekerjaan asing", {{"baris", {{{"nama", "Semen"}, {"satuan", "kg"}, {"jumlah", 1}, {"item_id", "i-q"}}}}},
       "Pekerjaan tidak ada di proyek ini."},
      {"satuan beli asing", {{"baris", {{{"kode", "S1"}, {"nama", "Semen"}, {"satuan", "kg"}, {"jumlah", 1},
                                         {"satuan_beli_id", "sb-tidak-ada"}}}}},
       "Satuan beli tidak ditemukan."},
      {"semua baris kosong", {{"baris", {{{"nama", " "}, {"jumlah", 1}}, 5, nullptr}}},
       "Permintaan masih kosong: pilih material dan jumlahnya."},
      {"baris bukan daftar", {{"baris", "S1"}}, "Permintaan masih kosong: pilih material dan jumlahnya."},
      {"ganti tak dikenal", {{"ganti_id", "mr-tidak-ada"}}, "Permintaan yang diperbaiki tidak ditemukan."},
      {"ganti yang diajukan", {{"ganti_id", "masih-diajukan"}},
       "Hanya permintaan yang ditolak (dan belum diperbaiki) yang bisa diperbaiki."},
      {"ganti proyek lain", {{"ganti_id", "tolak-q"}},
       "Hanya permintaan yang ditolak (dan belum diperbaiki) yang bisa diperbaiki."},
  };
  for (const auto& k : kasus) {
    json args = mr_args("mr-baru-0001", baik);
    for (auto& [kunci, nilai] : k.ubah.items()) args[kunci] = nilai;
    EXPECT_EQ(hasil(permintaan_kirim, args), json(k.harap)) << k.nama;
    EXPECT_EQ(hitung("SELECT count(*) FROM mr WHERE id = 'mr-baru-0001'"), 0) << k.nama;
  }
  // A failure after the rows are written (a rebar takeoff in force whose
  // cutting plan is too large to weigh) leaves none of them.
  sql("INSERT INTO varian(id, proyek_id, induk, kode, jenis, ukuran, panjang, dibuat)"
      " VALUES ('v-d10', 'p', 'BU', 'D10', 'besi', 10, 12, '1')");
  sql("INSERT INTO besi_versi(id, proyek_id, nomor, jenis, status, dibuat) VALUES ('v1', 'p', 1, 'gambar', 'berlaku', '1')");
  // 3,000,000 elements with one bar each exceed the limit of 2,000,000 pieces. The request itself
  // is good, so the error comes from lebih_kebutuhan, after head and lines were inserted.
  sql("INSERT INTO besi_potong(id, versi_id, item_id, urut, elemen, jumlah_elemen, varian, batang, panjang)"
      " VALUES ('bp1', 'v1', 'i-p', 0, 'K1', 3000000, 'D10', 1, 1)");
  EXPECT_EQ(hasil(permintaan_kirim, mr_args("mr-baru-0001", baik)),
            json("D10: Rencana potong terlalu besar: lebih dari 2.000.000 potongan satu diameter."));
  EXPECT_EQ(hitung("SELECT count(*) FROM mr_baris WHERE mr_id = 'mr-baru-0001'"), 0);
}

TEST_F(Permintaan, DisimpanSebagaimanaDikirim) {
  // The first amount has a point for thousands and a comma for decimals and is read as 1250.5. The
  // date lacks a zero and several texts carry spaces, to show what is normalised before storing.
  json args = mr_args("mr-aaaaaaaa",
                      {semen("1.250,5"),
                       {{"nama", ""}, {"kode", ""}},  // dropped, takes no number
                       {{"kode", "S1"}, {"nama", " Semen Portland "}, {"satuan", " kg "}, {"jumlah", 20},
                        {"satuan_beli_id", zak}, {"catatan", "  untuk kolom "}},
                       {{"nama", "Kawat bendrat"}, {"satuan", "Kg"}, {"jumlah", "2"}}},
                      "2025-3-05");
  args["perlu_tanggal"] = "";
  args["catatan"] = "  segera ";
  auto r = hasil(permintaan_kirim, args);
  // Only the first line counts against i-p. The second adds 20 x 50 = 1000 kg of the same cement
  // but names no work item; otherwise the total would be 2.250,5.
  EXPECT_EQ(r, json::parse(R"({"id":"mr-aaaaaaaa","nomor":"PM-001/III/2025","lebih_kebutuhan":[
    "Semen Portland: diminta total 1.250,5 kg, kebutuhan RAB 100 kg untuk Beton K-225"]})")) << r;
  EXPECT_EQ(semua("SELECT tanggal, perlu_tanggal, pembuat_id, pembuat, status, catatan, ganti_id, diganti FROM mr"),
            json::parse(R"([{"tanggal":"2025-03-05","perlu_tanggal":null,"pembuat_id":"u1","pembuat":"Udin",
              "status":"diajukan","catatan":"segera","ganti_id":null,"diganti":0}])"));
  auto baris = semua("SELECT id, urut, kode, kunci, nama, satuan, jumlah, item_id, catatan, satuan_beli_id IS NOT NULL AS pilih, "
                     "satuan_beli, jumlah_beli, faktor FROM mr_baris ORDER BY urut");
  // urut runs 0, 1, 2 because the empty input line was skipped. Without a code the key is built
  // from name and unit in lower case, while satuan keeps the typed "Kg".
  EXPECT_EQ(baris, json::parse(R"([
    {"id":"mr-aaaaaaaa-0","urut":0,"kode":"S1","kunci":"S1","nama":"Semen Portland","satuan":"kg","jumlah":1250.5,
     "item_id":"i-p","catatan":"","pilih":0,"satuan_beli":"kg","jumlah_beli":1250.5,"faktor":1.0},
    {"id":"mr-aaaaaaaa-1","urut":1,"kode":"S1","kunci":"S1","nama":"Semen Portland","satuan":"kg","jumlah":1000.0,
     "item_id":null,"catatan":"untuk kolom","pilih":1,"satuan_beli":"zak","jumlah_beli":20.0,"faktor":50.0},
    {"id":"mr-aaaaaaaa-2","urut":2,"kode":"","kunci":"X-kawat bendrat|kg","nama":"Kawat bendrat","satuan":"Kg",
     "jumlah":2.0,"item_id":null,"catatan":"","pilih":0,"satuan_beli":"Kg","jumlah_beli":2.0,"faktor":1.0}])"))
      << baris;

  // The need date is compared in its stored form: 2025-10-01 is after 2025-9-30.
  args = mr_args("mr-bbbbbbbb", {semen()}, "2025-9-30");
  // As typed, "2025-10-01" would sort before "2025-9-30" and be refused; padded to "2025-09-30",
  // the request date is the earlier one.
  args["perlu_tanggal"] = "2025-10-01";
  EXPECT_EQ(hasil(permintaan_kirim, args)["nomor"], "PM-002/IX/2025");
  args = mr_args("mr-cccccccc", {semen()}, "2025-10-01");
  // The same day in two spellings: equal dates are allowed, and the need date is stored padded.
  // The running number goes on across the months, from 002/IX to 003/X.
  args["perlu_tanggal"] = "2025-10-1";
  EXPECT_EQ(hasil(permintaan_kirim, args)["nomor"], "PM-003/X/2025");
  EXPECT_EQ(semua("SELECT perlu_tanggal FROM mr WHERE perlu_tanggal IS NOT NULL ORDER BY rowid"),
            json::parse(R"([{"perlu_tanggal":"2025-10-01"},{"perlu_tanggal":"2025-10-01"}])"));
}

TEST_F(Permintaan, KirimUlangOlehPembuatnyaTersimpanSekali) {
  ASSERT_EQ(hasil(permintaan_kirim, mr_args("mr-kirim-ulang", {semen()}))["nomor"], "PM-001/I/2026");
  // The same author again, even with other lines or lines that no longer
  // pass: the marker, nothing written, no number taken.
  json lagi = mr_args("mr-kirim-ulang", {semen(0), semen(5)});
  // A date that would fail shows that the id is looked up before the date is read.
  lagi["tanggal"] = "bukan tanggal";
  EXPECT_EQ(hasil(permintaan_kirim, lagi), json::parse(R"({"id":"mr-kirim-ulang","sudah":true})"));
  EXPECT_EQ(hitung("SELECT count(*) FROM mr_baris"), 1);
  // The number directly after PM-001 shows that the resend used none up.
  EXPECT_EQ(hasil(permintaan_kirim, mr_args("mr-berikut-01", {semen()}))["nomor"], "PM-002/I/2026");

  json lain = mr_args("mr-kirim-ulang", {semen()});
  lain["_oleh_id"] = "u2";
  EXPECT_EQ(hasil(permintaan_kirim, lain), json("Nomor permintaan sudah dipakai."));
  // Here the author matches but the project does not. Both must match for a resend, so the id
  // counts as taken.
  lain = mr_args("mr-kirim-ulang", {{{"kode", "S1"}, {"nama", "Semen Portland"}, {"satuan", "kg"}, {"jumlah", 1}}});
  lain["proyek_id"] = "q";
  EXPECT_EQ(hasil(permintaan_kirim, lain), json("Nomor permintaan sudah dipakai."));
  lain.erase("_oleh_id");  // no author id: the empty text, not u1
  lain["proyek_id"] = "p";
  EXPECT_EQ(hasil(permintaan_kirim, lain), json("Nomor permintaan sudah dipakai."));
}

TEST_F(Permintaan, PerbaikanMenggantikanYangDitolak) {
  kirim_semen("mr-pertama-1", 10, false);
  ASSERT_EQ(hasil(permintaan_periksa, {{"id", "mr-pertama-1"}, {"aksi", "tolak"}, {"catatan", "terlalu banyak"}}),
            json::parse(R"({"status":"ditolak"})"));
  json ganti = mr_args("mr-kedua-22", {semen(8)});
  ganti["ganti_id"] = "mr-pertama-1";
  ganti["_oleh_id"] = "u9";  // whoever made the rejected one
  EXPECT_EQ(hasil(permintaan_kirim, ganti)["nomor"], "PM-002/I/2026");
  // The replaced request stays ditolak; only its diganti changes, while ganti_id in the new row
  // points back to it.
  EXPECT_EQ(semua("SELECT id, nomor, status, diganti, ganti_id FROM mr ORDER BY rowid"), json::parse(R"([
    {"id":"mr-pertama-1","nomor":"PM-001/I/2026","status":"ditolak","diganti":1,"ganti_id":null},
    {"id":"mr-kedua-22","nomor":"PM-002/I/2026","status":"diajukan","diganti":0,"ganti_id":"mr-pertama-1"}])"));
  // The replaced request counts no more.
  EXPECT_EQ(jumlah_diminta(db, "p")->at({"i-p", "S1"}), 8);

  // Still names mr-pertama-1, which already has its correction. The refusal takes no number, since
  // this same id gets PM-003 below.
  ganti["id"] = "mr-ketiga-33";
  EXPECT_EQ(hasil(permintaan_kirim, ganti),
            json("Hanya permintaan yang ditolak (dan belum diperbaiki) yang bisa diperbaiki."));
  // The correction, rejected in its turn, is corrected again.
  ASSERT_TRUE(jalan(permintaan_periksa, {{"id", "mr-kedua-22"}, {"aksi", "tolak"}, {"catatan", "salah"}}));
  ganti["ganti_id"] = "mr-kedua-22";
  EXPECT_EQ(hasil(permintaan_kirim, ganti)["nomor"], "PM-003/I/2026");

  // perbaikan is the reverse of ganti_id, found through the correction's row, so the last request
  // of the chain has none.
  auto lama = detail_mr(db, "mr-pertama-1");
  ASSERT_TRUE(lama) << lama.error();
  EXPECT_EQ((*lama)["diganti"], true);
  EXPECT_EQ((*lama)["perbaikan"], "mr-kedua-22");
  EXPECT_EQ(detail_mr(db, "mr-ketiga-33")->at("perbaikan"), nullptr);
}

// The need of item i-p for cement is 100 kg; every live request counts.
TEST_F(Permintaan, LebihKebutuhan) {
  // The same product as in lebih_kebutuhan, so the total lands exactly on the limit; the
  // comparison there is strict and gives no warning.
  const double batas = 100 * 1.0001;
  EXPECT_EQ(hasil(permintaan_kirim, mr_args("mr-tepat-batas", {semen(batas)}))["lebih_kebutuhan"], json::array());
  const std::string pesan = "Semen Portland: diminta total 100,011 kg, kebutuhan RAB 100 kg untuk Beton K-225";
  // 100.01 plus twice 0.0005 makes 100.011, above the limit, and both cement lines of i-p report
  // that shared total. Paku has no need to compare with, and the last line names no work item, so
  // its 500 kg stay out of the total.
  json dua = mr_args("mr-lewat-batas", {semen(0.0005), semen(0.0005),
                                        {{"kode", "P9"}, {"nama", "Paku"}, {"satuan", "kg"}, {"jumlah", 500},
                                         {"item_id", "i-p"}},  // not in the item's analysis
                                        {{"kode", "S1"}, {"nama", "Semen Portland"}, {"satuan", "kg"}, {"jumlah", 500}}});
  EXPECT_EQ(hasil(permintaan_kirim, dua)["lebih_kebutuhan"], json::array({pesan, pesan}));
  // Rejecting a request takes its lines out of the total.
  ASSERT_TRUE(jalan(permintaan_periksa, {{"id", "mr-lewat-batas"}, {"aksi", "tolak"}, {"catatan", "x"}}));
  // Without the rejected lines the total is 100.01 + 0.00001, just over the limit; the excess is
  // lost when the number is formatted, hence "100,01".
  EXPECT_EQ(hasil(permintaan_kirim, mr_args("mr-sedikit-lagi", {semen(0.00001)}))["lebih_kebutuhan"],
            json::array({"Semen Portland: diminta total 100,01 kg, kebutuhan RAB 100 kg untuk Beton K-225"}));
}

// Status × action: the new status or the refusal.
TEST_F(Permintaan, PeriksaStatusDanAksi) {
  struct Aksi {
    const char* aksi;
    const char* catatan;
  };
  // The order here is the column order of harap below. The reason made of spaces tests the
  // trimming, and the capital in "Setujui" shows that actions are matched exactly.
  const Aksi aksi[] = {{"setujui", ""}, {"setujui", "cek stok"}, {"tolak", "kebanyakan"}, {"tolak", "   "},
                       {"Setujui", ""},  {"batal", "x"}};
  // harap holds either the new status or the refusal. The two ditolak rows differ only in diganti,
  // which shows that the replaced check comes before the status check.
  struct {
    const char* status;
    int diganti;
    const char* harap[6];
  } kasus[] = {
      {"diajukan", 0, {"disetujui", "disetujui", "ditolak", "Tulis alasan penolakan.", "Aksi tidak dikenal.", "Aksi tidak dikenal."}},
      {"disetujui", 0, {"Permintaan sudah disetujui.", "Permintaan sudah disetujui.", "ditolak", "Tulis alasan penolakan.",
                        "Aksi tidak dikenal.", "Aksi tidak dikenal."}},
      {"ditolak", 0, {"Permintaan sudah ditolak.", "Permintaan sudah ditolak.", "Permintaan sudah ditolak.",
                      "Permintaan sudah ditolak.", "Permintaan sudah ditolak.", "Permintaan sudah ditolak."}},
      {"ditolak", 1, {"Permintaan ini sudah diganti perbaikan.", "Permintaan ini sudah diganti perbaikan.",
                      "Permintaan ini sudah diganti perbaikan.", "Permintaan ini sudah diganti perbaikan.",
                      "Permintaan ini sudah diganti perbaikan.", "Permintaan ini sudah diganti perbaikan."}},
  };
  int n = 0;
  for (const auto& k : kasus)
    for (int a = 0; a < 6; ++a) {
      // A new request for each pair keeps one decision from affecting the next.
      const std::string id = "mr-periksa-" + std::to_string(++n);
      mr(id, k.status, k.diganti);
      auto r = hasil(permintaan_periksa, {{"id", " " + id + " "}, {"aksi", aksi[a].aksi}, {"catatan", aksi[a].catatan},
                                          {"_oleh", "Pak PM"}});
      const std::string harap = k.harap[a];
      const bool berubah = harap == "disetujui" || harap == "ditolak";
      EXPECT_EQ(r, (berubah ? json{{"status", harap}} : json(harap))) << k.status << " " << aksi[a].aksi;
      // Reads the row back: a success must have stored the decider and the note, a refusal must
      // have left the status and both of these columns untouched.
      auto simpan = semua("SELECT status, periksa_oleh, periksa_catatan FROM mr WHERE id = '" + id + "'")[0];
      if (berubah)
        EXPECT_EQ(simpan, (json{{"status", harap}, {"periksa_oleh", "Pak PM"}, {"periksa_catatan", aksi[a].catatan}}));
      else
        EXPECT_EQ(simpan, (json{{"status", k.status}, {"periksa_oleh", nullptr}, {"periksa_catatan", ""}}));
    }
  EXPECT_EQ(hasil(permintaan_periksa, {{"id", "mr-tidak-ada"}, {"aksi", "setujui"}}), json("Permintaan tidak ditemukan."));
  EXPECT_EQ(hasil(permintaan_periksa, {{"id", "mr-periksa-1"}}), json("Aksi wajib diisi."));
}

TEST_F(Permintaan, TolakSetelahDisetujuiTerhalangPoHidup) {
  mr("mr-disetujui", "disetujui");
  mr("mr-diajukan", "diajukan");
  // This call and the next put two lines into the one order po-draf, as the helper ignores the
  // repeated insert of its head.
  po("po-draf", "draf", "mr-disetujui-0", 10);
  po("po-draf", "draf", "mr-diajukan-0", 10);  // written by hand: an order never takes a waiting request
  const json tolak = {{"id", "mr-disetujui"}, {"aksi", "tolak"}, {"catatan", "batal proyek"}};
  EXPECT_EQ(hasil(permintaan_periksa, tolak), json("Permintaan sudah dibuatkan PO; batalkan PO-nya dulu."));
  // Goes through despite the live order line, because permintaan_periksa counts orders only for an
  // approved request.
  EXPECT_EQ(hasil(permintaan_periksa, {{"id", "mr-diajukan"}, {"aksi", "tolak"}, {"catatan", "x"}})["status"], "ditolak");
  // Cancelling takes the lines out of po_dari_permintaan, so the same rejection that was refused
  // above now passes.
  sql("UPDATE po SET status = 'batal'");
  EXPECT_EQ(hasil(permintaan_periksa, tolak)["status"], "ditolak");
}

TEST_F(Permintaan, DaftarTerbaruDanMilikSendiri) {
  // 350 requests over 35 days; the newest 300 are listed, newest first.
  sql("WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 349) "
      "INSERT INTO mr(id, proyek_id, nomor, tanggal, pembuat_id, pembuat, dibuat, status) "
      "SELECT printf('mr-%04d', x), 'p', 'PM', date('2026-01-01', '+' || (x / 10) || ' days'), "
      "CASE WHEN x % 2 THEN 'u1' ELSE 'u2' END, 'U', printf('17%011d', 1000 - x % 10), "
      "CASE WHEN x % 3 = 0 THEN 'diajukan' ELSE 'disetujui' END FROM n");
  // Request x falls on day x / 10, belongs to u1 when x is odd and waits for a decision when x
  // divides by 3. Creation times are zero-padded to one width, so they sort correctly as text.
  auto r = hasil(permintaan_daftar, {{"proyek_id", "p"}});
  ASSERT_TRUE(r.is_object()) << r;
  ASSERT_EQ(r["permintaan"].size(), 300u);
  // Day 34 holds 340..349, made newest first by their times 1000 - x % 10.
  EXPECT_EQ(r["permintaan"][0]["id"], "mr-0340");
  EXPECT_EQ(r["permintaan"][9]["id"], "mr-0349");
  EXPECT_EQ(r["permintaan"][10]["id"], "mr-0330");
  // 300 rows at ten a day reach from day 34 down to day 5. That day holds 50 to 59, and 59 has its
  // earliest time.
  EXPECT_EQ(r["permintaan"][299]["id"], "mr-0059");
  int64_t menunggu = 0;
  // Multiples of 3 from 50 to 349 make 100. Waiting requests below 50 fall outside the limit and
  // must not be counted.
  for (int x = 50; x < 350; ++x) menunggu += x % 3 == 0;
  EXPECT_EQ(r["perlu_diperiksa"], menunggu);

  auto milik = hasil(permintaan_daftar, {{"proyek_id", "p"}, {"_hanya_milik", "u1"}});
  // All 175 odd requests appear, because the author filter works before the limit: the newest 300
  // of the project contain only 150 of them.
  ASSERT_EQ(milik["permintaan"].size(), 175u);
  for (const auto& m : milik["permintaan"]) EXPECT_EQ(m["pembuat_id"], "u1");
  // Request 1 is odd and so belongs to u1, request 0 to u2: the same restriction gives one answer
  // and one refusal.
  EXPECT_EQ(hasil(permintaan_baca, {{"id", "mr-0001"}, {"_hanya_milik", "u1"}})["id"], "mr-0001");
  EXPECT_EQ(hasil(permintaan_baca, {{"id", "mr-0000"}, {"_hanya_milik", "u1"}}),
            json("Anda hanya bisa melihat permintaan Anda sendiri."));
  EXPECT_EQ(hasil(permintaan_baca, {{"id", "mr-tidak-ada"}}), json("Permintaan tidak ditemukan."));
  EXPECT_EQ(hasil(permintaan_daftar, {{"proyek_id", "q"}}), json::parse(R"({"permintaan":[],"perlu_diperiksa":0})"));
}

TEST_F(Permintaan, BacaDenganYangSudahDipesan) {
  const std::string baris = kirim_semen("mr-dibaca-01", 100);
  sql("UPDATE mr_baris SET jumlah_beli = NULL");  // a line from before purchase units
  // Four orders on one line, of which the draft and the finished one are live: 30 + 20 = 50 is
  // what dipesan must show, without the cancelled 50 and the rejected 5.
  po("po-draf", "draf", baris, 30);
  po("po-batal", "batal", baris, 50);
  po("po-tolak", "ditolak", baris, 5);
  po("po-selesai", "selesai", baris, 20);
  auto r = hasil(permintaan_baca, {{"id", "mr-dibaca-01"}});
  ASSERT_TRUE(r.is_object()) << r;
  // jumlah_beli reads 100.0 although the column was set to null, as the query falls back to
  // jumlah.
  EXPECT_EQ(r["baris"], json::parse(R"([{"id":"mr-dibaca-01-0","kode":"S1","kunci":"S1","nama":"Semen Portland",
    "satuan":"kg","jumlah":100.0,"item_id":"i-p","pekerjaan":"Beton K-225","catatan":"","dipesan":50.0,
    "satuan_beli_id":null,"satuan_beli":"kg","jumlah_beli":100.0,"faktor":1.0}])"));
  EXPECT_EQ(r["status"], "disetujui");
  EXPECT_EQ(r["periksa_catatan"], "");
  EXPECT_EQ(r["diganti"], false);
  // One line each from the draft and the finished order; the count uses the same live states as
  // dipesan.
  EXPECT_EQ(po_dari_permintaan(db, "mr-dibaca-01").value(), 2);
}

}  // namespace
}  // namespace kestrova
