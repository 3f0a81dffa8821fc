// Recording, numbering, listing and cancelling manual journals.
#include <gtest/gtest.h>

#include "inti/src/akuntansi/uji_akuntansi.hpp"

namespace kestrova::uji {
namespace {

// Keeps one valid journal as the default, so a test states just the fields it changes and a
// refusal can be traced to them.
class JurnalUmum : public UjiAkun {
 protected:
  // Amounts are taken as json, so a test can pass text, negative numbers or sides that do not
  // match.
  static json dua(json d1, json k2, std::string a1 = "6-1000", std::string a2 = "3-1000") {
    return json::array({{{"akun", a1}, {"debet", d1}, {"kredit", 0}}, {{"akun", a2}, {"debet", 0}, {"kredit", k2}}});
  }
  HasilOperasi simpan(json tambahan = json::object()) {
    json a = {{"tanggal", "2026-02-10"}, {"uraian", "Setoran modal"}, {"baris", dua(1500000, 1500000)}, {"_oleh", "Bu Keu"}};
    // Replaces whole top-level fields: a given `baris` takes the place of both default lines, and
    // a null overwrites the default instead of removing it.
    a.update(tambahan);
    return akun_jurnal_simpan(db, a);
  }
  std::string nomor(json tambahan = json::object()) {
    auto r = simpan(tambahan);
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions need a function returning
    // void. On failure the empty text makes the caller's comparison fail as well.
    EXPECT_TRUE(r) << r.error();
    return r ? (*r)["nomor"].get<std::string>() : "";
  }
  // Without a value this gives -1, which no expected count can equal.
  int64_t jumlah() { return db.nilai<int64_t>("SELECT count(*) FROM jurnal")->value_or(-1); }
};

TEST_F(JurnalUmum, PenolakanDanPesannya) {
  const std::string satu_sisi = "Setiap baris diisi debet ATAU kredit (angka positif).";
  // An empty `pesan` stands for a database error, where just the prefix of the message is checked.
  // The unknown project is such a case: it passes the function's own checks and fails in the
  // database.
  struct Kasus {
    json args;
    std::string pesan;
  };
  const std::vector<Kasus> kasus = {
      {{{"tanggal", " "}}, "Tanggal wajib diisi."},
      {{{"tanggal", "2026-02-30"}}, "Tanggal tidak valid."},
      {{{"tanggal", "10/02/2026"}}, "Tanggal tidak valid."},
      {{{"uraian", nullptr}}, "Uraian wajib diisi."},
      {{{"baris", dua(150, 140)}}, "Debet (150) dan kredit (140) harus sama."},
      {{{"baris", dua(100.126, 100)}}, "Debet (100,13) dan kredit (100) harus sama."},
      {{{"baris", dua(1237450.5, 1237450)}}, "Debet (1.237.450,50) dan kredit (1.237.450) harus sama."},
      {{{"baris", dua(100, 100, "1-1100x")}}, "Akun 1-1100x tidak dikenal."},
      {{{"baris", dua(100, 100, " 6-1000")}}, "Akun  6-1000 tidak dikenal."},
      {{{"baris", dua(100, 100, "6-1000", "9-9999")}}, "Akun 9-9999 tidak dikenal."},
      {{{"baris", dua("abc", 100)}}, satu_sisi},
      {{{"baris", dua(-5, 100)}}, satu_sisi},
      {{{"baris", json::array({{{"akun", "6-1000"}, {"debet", 5}, {"kredit", 5}},
                               {{"akun", "3-1000"}, {"kredit", 0}}})}},
       satu_sisi},
      // the first bad line is named before the count and the balance
      {{{"baris", json::array({{{"akun", "6-1000"}, {"debet", 100}}, {{"akun", "7-0000"}, {"kredit", 1}}})}},
       "Akun 7-0000 tidak dikenal."},
      {{{"baris", json::array({{{"akun", "6-1000"}, {"debet", 100}}, {{"akun", ""}, {"kredit", 100}}})}},
       "Jurnal minimal dua baris."},
      {{{"baris", "6-1000"}}, "Jurnal minimal dua baris."},
      {{{"proyek_id", "tidak-ada"}}, ""},
  };
  for (const auto& k : kasus) {
    const std::string g = galat(simpan(k.args));
    if (k.pesan.empty()) EXPECT_TRUE(g.starts_with("Galat database: ")) << g;
    else EXPECT_EQ(g, k.pesan) << k.args.dump();
  }
  // No refused case may leave a row behind, including the one that fails in the database.
  EXPECT_EQ(jumlah(), 0);
}

TEST_F(JurnalUmum, BarisYangDisimpan) {
  // The two texts use opposite separators, 1.500.000 and 750,000.00. The sides meet at 1,500,000
  // against 750,000 + 750,000 only if the 99 on the line without an account is left out.
  json baris = json::array({{{"akun", "6-1000"}, {"debet", "1.500.000"}, {"kredit", 0}},
                            {{"akun", "1-1100:rek-a"}, {"debet", 0}, {"kredit", "750,000.00"}},
                            {{"akun", ""}, {"debet", 99}},
                            {{"akun", "3-1000"}, {"kredit", 750000}}});
  // The blanks around the date and the description, and the one-digit month and day, must be gone
  // from what is stored.
  auto r = simpan({{"baris", baris}, {"tanggal", " 2026-2-3 "}, {"uraian", "  Modal kendaraan "}, {"proyek_id", "p1"}});
  ASSERT_TRUE(r) << r.error();
  auto j = db.satu("SELECT * FROM jurnal WHERE id = ?1", (*r)["id"].get<std::string>());
  ASSERT_TRUE(j && *j);
  EXPECT_EQ((**j)["tanggal"], "2026-02-03");
  EXPECT_EQ((**j)["uraian"], "Modal kendaraan");
  EXPECT_EQ((**j)["proyek_id"], "p1");
  EXPECT_EQ((**j)["status"], "aktif");
  EXPECT_EQ((**j)["pembuat"], "Bu Keu");
  // the empty-account line is dropped; the suffix is kept; texts become numbers
  EXPECT_EQ(json::parse((**j)["baris"].get<std::string>()),
            json::parse(R"([{"akun":"6-1000","debet":1500000,"kredit":0},{"akun":"1-1100:rek-a","debet":0,"kredit":750000},
                            {"akun":"3-1000","debet":0,"kredit":750000}])"));
  // a difference up to half a cent passes
  EXPECT_TRUE(simpan({{"baris", dua(100.004, 100)}}));
  // Right on the limit, where 100.005 - 100 need not be exactly 0.005 in binary; the relative part
  // of the tolerance leaves 0.0000001 of room.
  EXPECT_TRUE(simpan({{"baris", dua(100.005, 100)}}));
}

TEST_F(JurnalUmum, NomorPerTahun) {
  // Forty journals of 2025 numbered 1000 to 1039: they must not affect 2026, and the next one of
  // 2025 is 41, which shows that rows are counted and the highest number is not looked up.
  for (int i = 0; i < 40; ++i) sql("INSERT INTO jurnal(id, nomor, tanggal, uraian, baris, dibuat) VALUES ('j25-" +
                                   std::to_string(i) + "', 'JU-" + std::to_string(1000 + i) + "/2025', '2025-05-01', 'x', '[]', '1')");
  EXPECT_EQ(nomor(), "JU-0001/2026");
  EXPECT_EQ(nomor(), "JU-0002/2026");
  auto r = simpan();
  ASSERT_TRUE(r);
  // The third journal of 2026 is cancelled but still counted, so the next is the fourth.
  ASSERT_TRUE(akun_jurnal_batal(db, {{"id", (*r)["id"]}, {"alasan", "salah akun"}}));
  // a cancelled journal keeps its number, which is not given again
  EXPECT_EQ(nomor(), "JU-0004/2026");
  // The year comes from the journal's own date, even after journals of 2026 have been recorded.
  EXPECT_EQ(nomor({{"tanggal", "2025-12-31"}}), "JU-0041/2025");
  // Four journals of 2026 exist already; adding 5 to 9999 makes 9,999 rows, so the next number
  // needs a fifth digit.
  sql("WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
      "INSERT INTO jurnal(id, nomor, tanggal, uraian, baris, dibuat) SELECT 'j26-' || i, 'JU-' || i || '/2026', "
      "'2026-01-01', 'x', '[]', '1' FROM n");
  EXPECT_EQ(nomor(), "JU-10000/2026");
}

TEST_F(JurnalUmum, IdKlienSekaliSaja) {
  auto a = simpan({{"id_baru", "ju-0123456789abcdef01234567"}});
  ASSERT_TRUE(a) << a.error();
  auto b = simpan({{"id_baru", "ju-0123456789abcdef01234567"}});
  ASSERT_TRUE(b) << b.error();
  // The whole reply is compared, so the repeat must carry the first id and no number.
  EXPECT_EQ(*b, (json{{"sudah", true}, {"id", "ju-0123456789abcdef01234567"}}));
  EXPECT_EQ(jumlah(), 1);
  // seven bytes are too short to be the client's id
  auto c = simpan({{"id_baru", "ju-1234"}});
  ASSERT_TRUE(c);
  // The short id is replaced by a generated one, and the journal is recorded as new.
  EXPECT_NE((*c)["id"], "ju-1234");
  EXPECT_EQ(jumlah(), 2);
}

TEST_F(JurnalUmum, BatalDanDaftar) {
  auto r = simpan();
  ASSERT_TRUE(r);
  const std::string id = (*r)["id"];
  EXPECT_EQ(galat(akun_jurnal_batal(db, {{"alasan", "x"}})), "Jurnal wajib diisi.");
  EXPECT_EQ(galat(akun_jurnal_batal(db, {{"id", id}, {"alasan", "   "}})),
            "Tulis alasan membatalkan jurnal (jurnal tidak dihapus agar jejaknya tetap ada).");
  // `galat` gives a success as text too, so the same helper checks both outcomes. The blanks
  // around the reason are checked further down, where the list shows it as "dobel".
  EXPECT_EQ(galat(akun_jurnal_batal(db, {{"id", id}, {"alasan", " dobel "}})), "(berhasil) {\"ok\":true}");
  EXPECT_EQ(galat(akun_jurnal_batal(db, {{"id", id}, {"alasan", "lagi"}})),
            "Jurnal tidak ditemukan atau sudah dibatalkan.");
  EXPECT_EQ(galat(akun_jurnal_batal(db, {{"id", "tidak-ada-1"}, {"alasan", "x"}})),
            "Jurnal tidak ditemukan atau sudah dibatalkan.");

  ASSERT_TRUE(simpan({{"tanggal", "2026-03-01"}, {"proyek_id", "p1"}}));
  ASSERT_TRUE(simpan({{"tanggal", "2026-03-01"}, {"proyek_id", "p2"}}));
  // Added after the saved journals, so it does not shift their numbers, which come from a count.
  jurnal("j-rusak", "2026-01-05", "{bukan json");
  auto d = akun_jurnal_daftar(db, json::object());
  ASSERT_TRUE(d) << d.error();
  const json& l = (*d)["jurnal"];
  ASSERT_EQ(l.size(), 4u);
  // newest date first, then the number downwards
  EXPECT_EQ(l[0]["nomor"], "JU-0003/2026");
  EXPECT_EQ(l[1]["nomor"], "JU-0002/2026");
  EXPECT_EQ(l[2]["status"], "batal");
  EXPECT_EQ(l[2]["status_catatan"], "dobel");
  // The journal with unreadable lines stays in the list, last by its January date, with no lines.
  EXPECT_EQ(l[3]["baris"], json::array());
  // The project decides who sees a journal but is not part of the reply.
  EXPECT_FALSE(l[0].contains("proyek_id"));
  // a user bound to p1 sees the company's journals and p1's
  d = akun_jurnal_daftar(db, {{"_proyek_boleh", {"p1"}}});
  ASSERT_TRUE(d);
  std::vector<std::string> nomor;
  for (const auto& j : (*d)["jurnal"]) nomor.push_back(j["nomor"]);
  // p2's JU-0003 is gone. The last JU-0001 is the unreadable journal, which has no project and so
  // stays visible, as does the cancelled one before it.
  EXPECT_EQ(nomor, (std::vector<std::string>{"JU-0002/2026", "JU-0001/2026", "JU-0001/2026"}));
}

}  // namespace
}  // namespace kestrova::uji
