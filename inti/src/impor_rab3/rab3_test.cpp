/*
 * Tests the import of a sibling-estimator project file, from the bytes of an SQLite file to the
 * rows and the summary it leaves in the workspace. Apart from the last test, which passes plain
 * text, the tests build their file from one base project, PROYEK_DASAR, and most change it with a
 * little SQL before import. The bytes then go through the entry (impor, or tolak where a refusal
 * is expected) or through langsung, which calls the reader and the writer itself. Expected totals,
 * counts and warnings rest on the base rows, so changing one of those rows moves numbers in
 * several tests.
 */
#include "inti/src/impor_rab3/rab3.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "inti/src/impor/uji_impor.hpp"
#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova {
namespace {

using Isi = std::function<void(Db&)>;

// Runs setup SQL and prints the statement with its error when it fails. ASSERT_TRUE returns from
// this helper only, so the test that called it still goes on after a failed setup.
void isi_sql(Db& d, const std::string& s) {
  auto r = d.jalankan(s);
  ASSERT_TRUE(r) << r.error() << "\n" << s;
}

// One project "p'1" (a quote in its id) with two sections, three items
// (one of a section the file does not have), an analysis with two
// component lines, three base prices, an SMKK breakdown and its settings.
// A second project made later must be ignored.
const char* PROYEK_DASAR = R"sql(
INSERT INTO proyek VALUES ('p''1', 'Jalan Desa', 'swasta', 'bm', 'Jawa Barat', 'Kab. Bandung', NULL, 'PT Maju',
  2026, 10, 11, 0, 'BM-2020', 12, '2026-01-01');
INSERT INTO proyek VALUES ('p2', 'Proyek Lain', 'swasta', 'bm', '', '', NULL, '', NULL, 10, 11, 0, '', NULL,
  '2026-02-01');
INSERT INTO bagian VALUES ('b1', 'p''1', 1, 'Persiapan'), ('b2', 'p''1', 2, 'Perkerasan'), ('bx', 'p2', 1, 'Lain');
INSERT INTO item VALUES ('i1', 'p''1', 'b1', 1, NULL, 'Papan nama', 'bh', 1, 1500000, 'lain', 1, 1),
  ('i2', 'p''1', 'b2', 2, 'A.1', 'Lapis pondasi', 'm3', 10, NULL, NULL, 2, 4),
  ('i3', 'p''1', 'b9', 3, NULL, 'Yatim', 'ls', 1, 5, NULL, NULL, NULL),
  ('i4', 'p2', 'bx', 1, NULL, 'Lain', 'ls', 1, 5, NULL, NULL, NULL);
INSERT INTO harga VALUES ('p''1', 'L.01', 'Pekerja', 'OH', 'A', 100000, 1, 'Harga acuan', 0),
  ('p''1', 'M.01', 'Batu pecah', 'm3', 'B', 300000, 0, 'Survei', 1),
  ('p''1', 'SMKK', 'Biaya SMKK', 'ls', 'B', 2000000, 0, 'Rincian', 1);
INSERT INTO ahsp VALUES ('p''1', 'A.1', 'Lapis pondasi agregat', 'm3', 'Divisi 5', 'aneh', 'PUPR.5', 'catatan');
INSERT INTO ahsp_komp VALUES ('p''1', 'A.1', 1, 'L.01', 0.5, NULL), ('p''1', 'A.1', 2, 'M.01', 1.2, 'Agregat');
INSERT INTO harga_rincian VALUES ('p''1', 'SMKK', 1, 'Personel', 'Ahli K3', 'OB', 2, 1000000),
  ('p''1', 'SMKK', 2, 'APD', 'Helm', 'bh', 10, 50000);
INSERT INTO harga_rincian_atur VALUES ('p''1', 'SMKK', 'Rincian SMKK', 1), ('p''1', 'X.9', 'Tanpa harga', 0);
)sql";

// The default settings of a generated file. The recorded total of 1 is far from what the base rows
// add up to, so the import must report a mismatch, while the recorded item count of 2 equals the
// items that really come in.
const std::vector<std::pair<std::string, std::string>> META = {
    {"format", "kestrova-rab-3"}, {"skema", "8"}, {"edisi", "bm"},
    {"ringkas", R"({"total": 1, "jumlah_item": 2, "aplikasi": "Kestrova RAB BM", "versi": "3.2"})"}};

// Fixture that adds two things to the shared import tests: a generator for project files and a
// shortcut past the entry.
class Rab3 : public uji::UjiImpor {
 protected:
  // Returns the bytes of a generated file, ready for impor, tolak or langsung. A test that passes
  // its own meta replaces the whole default list, so settings it leaves out are absent from the
  // file rather than defaulted.
  std::string berkas(const Isi& tambahan = {}, std::vector<std::pair<std::string, std::string>> meta = META,
                     bool wal = false) {
    return uji::berkas_rab3(
        jalur("rab3.kestrova"), meta,
        [&](Db& d) {
          // The base rows go in before the extra step, so that step can update, delete or drop
          // what they created.
          isi_sql(d, PROYEK_DASAR);
          if (tambahan) tambahan(d);
        },
        wal);
  }
  // Straight to the importer, for the cases that do not need the entry.
  HasilOperasi langsung(const std::string& bita, std::string_view format = "kestrova-rab-3") {
    // The format is given by the caller and not looked up in the file, so a file whose meta table
    // is unusable, or bytes that are no database, can still reach the reader.
    const auto p = jalur("langsung.db");
    {
      // The inner block closes the stream, which flushes the bytes to disk before the reader opens
      // the same path. Binary mode keeps them unchanged on platforms that translate line ends.
      std::ofstream f(p, std::ios::binary);
      f << bita;
    }
    // Reading finishes before the transaction starts, so a refusal by the reader returns here with
    // nothing begun in the workspace.
    auto b = baca_berkas_rab3(p.string(), format);
    if (!b) return galat_pesan(b.error());
    auto tx = Tx::mulai(db);
    auto r = tulis_berkas_rab3(db, std::move(*b));
    // The transaction is completed only after a successful write; a failed one leaves the function
    // without selesai.
    if (r) (void)tx->selesai();
    return r;
  }
};

// The full path of a good file, built with the wal flag set: the summary first, then the stored
// rows, then the warnings. The second project, p2, must leave no trace in any of them.
TEST_F(Rab3, ProyekPertamaDibawa) {
  auto r = impor(berkas({}, META, true));
  ASSERT_TRUE(r) << r.error();
  const json& h = *r;
  const std::string id = h["id"];
  EXPECT_EQ(h["asal"], "rab3");
  EXPECT_EQ(h["nama"], "Jalan Desa");
  EXPECT_EQ(h["sektor"], "bm");
  EXPECT_EQ(h["skema"], 8);
  EXPECT_EQ(h["aplikasi"], "Kestrova RAB BM");
  EXPECT_EQ(h["versi_app"], "3.2");
  EXPECT_EQ(h["jumlah_item_tercatat"], 2);
  EXPECT_EQ(h["jumlah_item"], 2);
  // The recorded figure is passed on as the file states it, even though it disagrees with the
  // computed total; only cocok tells of the difference.
  EXPECT_EQ(h["tercatat"], 1.0);
  EXPECT_EQ(h["cocok"], false);
  EXPECT_EQ(jumlah("proyek"), 1);

  // 1.5 M + 10 × (0.5 × 100 000 + 1.2 × 300 000) × 1.1, then 11 % VAT.
  const double total = (1500000 + 10 * (50000 + 360000) * 1.1) * 1.11;
  // Worked through: one m3 costs 50,000 + 360,000 = 410,000, with 10 % on top 451,000, and ten of
  // them 4,510,000. Adding the manual 1,500,000 gives 6,010,000, and 11 % VAT makes 6,671,100. The
  // item of the unknown section adds nothing.
  EXPECT_NEAR(h["total"].get<double>(), total, 1e-6);
  // The summary must show the same total that total_rab computes for the new project, not a figure
  // worked out in some other way.
  EXPECT_DOUBLE_EQ(h["total"].get<double>(), total_rab(id));

  // The row has no stage in the file, so "penawaran" is what the import gives a new project.
  auto p = db.satu("SELECT jenis, provinsi, lokasi, pemilik, tahun, pustaka, waktu_minggu, tahap FROM proyek");
  EXPECT_EQ(**p, json::parse(R"({"jenis":"swasta","provinsi":"Jawa Barat","lokasi":"Kab. Bandung",
    "pemilik":"PT Maju","tahun":2026,"pustaka":"BM-2020","waktu_minggu":12,"tahap":"penawaran"})"));
  // An item has either a manual price or an analysis code here, and the missing one must stay null
  // rather than become 0 or an empty text. Sections are compared by name because the items are
  // joined through the new project's own section ids.
  auto item = db.semua(
      "SELECT b.nama AS bagian, i.uraian, i.ahsp_kode, i.hs_manual, i.jenis_biaya, i.mulai, i.durasi FROM item i "
      "JOIN bagian b ON b.id = i.bagian_id ORDER BY i.urut");
  EXPECT_EQ(*item, json::parse(R"([
    {"bagian":"Persiapan","uraian":"Papan nama","ahsp_kode":null,"hs_manual":1500000.0,"jenis_biaya":"lain",
     "mulai":1,"durasi":1},
    {"bagian":"Perkerasan","uraian":"Lapis pondasi","ahsp_kode":"A.1","hs_manual":null,"jenis_biaya":null,
     "mulai":2,"durasi":4}])"));
  // The file says "aneh" as the source of this analysis; the import stores "proyek" whatever that
  // text was, while the origin and the note are kept.
  EXPECT_EQ(**db.satu("SELECT sumber, asal, catatan FROM ahsp"),
            json::parse(R"({"sumber":"proyek","asal":"PUPR.5","catatan":"catatan"})"));
  EXPECT_EQ(**db.satu("SELECT otomatis, sumber, kustom FROM harga WHERE kode = 'M.01'"),
            json::parse(R"({"otomatis":0,"sumber":"Survei","kustom":1})"));
  // Settings of a code without a base price stay behind.
  EXPECT_EQ(*db.semua("SELECT kode, judul, termasuk_bu FROM harga_rincian_atur"),
            json::parse(R"([{"kode":"SMKK","judul":"Rincian SMKK","termasuk_bu":1}])"));
  // The breakdown total comes from its lines, 2 × 1,000,000 + 10 × 50,000 = 2,500,000, and not
  // from the base price of 2,000,000 stored for the same code.
  EXPECT_EQ(h["rincian"], json::parse(R"([{"kode":"SMKK","judul":"Rincian SMKK","baris":2,"total":2500000.0}])"));

  // The order of the warnings is part of the check. The library version is asked from
  // pustaka_sektor, so a newer library does not break this test.
  EXPECT_EQ(h["peringatan"], json({"Proyek disusun dengan pustaka BM-2020; Kestrova ERP Zozidazize memakai " +
                                       (**pustaka_sektor("bm")).versi +
                                       ". AHSP proyek ikut tersalin dari berkas, jadi angkanya tidak berubah.",
                                   "1 pekerjaan tanpa bagian di berkas tidak dibawa."}));
  EXPECT_EQ(h["tidak_dibawa"], json::array());
}

TEST_F(Rab3, TotalTercatat) {
  auto awal = impor(berkas());
  ASSERT_TRUE(awal);
  const double total = (*awal)["total"];
  struct Kasus {
    std::string ringkas;
    json tercatat, cocok;
  };
  // The last three have no usable total: a number written as text, JSON that is not an object, and
  // text that is not JSON. They must not refuse the file; both tercatat and cocok become null, so
  // "unknown" stays distinct from "does not match".
  const Kasus kasus[] = {
      {"{\"total\": " + std::to_string(total + 0.004) + "}", total + 0.004, true},
      {"{\"total\": " + std::to_string(total + 0.5) + "}", total + 0.5, false},
      {"{\"total\": \"" + std::to_string(total) + "\"}", nullptr, nullptr},
      {"[1]", nullptr, nullptr},
      {"bukan json", nullptr, nullptr},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.ringkas);
    auto r = impor(berkas({}, {{"format", "kestrova-rab-3"}, {"ringkas", k.ringkas}}));
    ASSERT_TRUE(r) << r.error();
    // Null is mapped to 0 on both sides because get<double> throws on a null. The next check then
    // tells a real 0 from a null.
    EXPECT_NEAR((*r)["tercatat"].is_null() ? 0 : (*r)["tercatat"].get<double>(),
                k.tercatat.is_null() ? 0 : k.tercatat.get<double>(), 1e-6);
    EXPECT_EQ((*r)["tercatat"].is_null(), k.tercatat.is_null());
    EXPECT_EQ((*r)["cocok"], k.cocok);
  }
}

// A schema number that is missing or not strictly decimal, such as " 9" with its blank or one too
// big for 64 bits, counts as 1. Only 9 brings the warning about a newer file; 8 does not. The
// application name follows edisi alone, so without it the name is Cipta Karya even though the
// project's sector is bm.
TEST_F(Rab3, MetaSkemaDanEdisi) {
  struct Kasus {
    std::vector<std::pair<std::string, std::string>> meta;
    int64_t skema;
    bool peringatan_baru;
    std::string aplikasi;
  };
  const Kasus kasus[] = {
      {{{"format", "kestrova-rab-3"}}, 1, false, "Kestrova Cipta Karya"},
      {{{"format", "kestrova-rab-3"}, {"skema", "abc"}, {"edisi", "sda"}}, 1, false, "Kestrova Sumber Daya Air"},
      {{{"format", "kestrova-rab-3"}, {"skema", " 9"}, {"edisi", "bm"}}, 1, false, "Kestrova Bina Marga"},
      {{{"format", "kestrova-rab-3"}, {"skema", "9"}, {"edisi", "xx"}}, 9, true, "Kestrova Cipta Karya"},
      {{{"format", "kestrova-rab-3"}, {"skema", "8"}}, 8, false, "Kestrova Cipta Karya"},
      {{{"format", "kestrova-rab-3"}, {"skema", "99999999999999999999"}}, 1, false, "Kestrova Cipta Karya"},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.skema);
    auto r = impor(berkas({}, k.meta));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ((*r)["skema"], k.skema);
    EXPECT_EQ((*r)["aplikasi"], k.aplikasi);
    EXPECT_EQ((*r)["versi_app"], "");
    EXPECT_TRUE((*r)["tercatat"].is_null());
    EXPECT_TRUE((*r)["jumlah_item_tercatat"].is_null());
    // Compares two booleans, so one line checks both directions: the warning must come first when
    // it is expected, and must not be first otherwise.
    EXPECT_EQ((*r)["peringatan"][0] ==
                  "Berkas dibuat Kestrova RAB yang lebih baru (skema 9); data proyek dasar dibawa, data tambahan "
                  "versi baru diabaikan.",
              k.peringatan_baru);
  }
}

// A blank name or an unknown owner type is replaced by a default, but an unknown sector refuses
// the file. In that case p2 still has a valid sector, which shows that the import does not fall
// back to a later project.
TEST_F(Rab3, NamaJenisDanSektor) {
  struct Kasus {
    std::string ubah;
    std::string galat, nama_simpan, jenis;
  };
  const Kasus kasus[] = {
      {"UPDATE proyek SET nama = '   ', jenis = ''", "", "Proyek dari Kestrova RAB", "pemerintah"},
      {"UPDATE proyek SET jenis = 'BUMN'", "", "Jalan Desa", "pemerintah"},
      {"UPDATE proyek SET jenis = 'subkon'", "", "Jalan Desa", "subkon"},
      {"UPDATE proyek SET sektor = 'CK' WHERE id = 'p''1'", "Sektor proyek \"CK\" di berkas belum dikenal Kestrova ERP Zozidazize.", "", ""},
      {"DELETE FROM proyek", "Berkas Kestrova RAB tidak berisi proyek.", "", ""},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.ubah);
    auto b = berkas([&](Db& d) { isi_sql(d, k.ubah); });
    // An empty galat marks a case that must come in; the other fields are then compared with the
    // stored row.
    if (!k.galat.empty()) {
      EXPECT_EQ(tolak(b), k.galat);
      continue;
    }
    auto r = impor(b);
    ASSERT_TRUE(r) << r.error();
    auto p = db.satu("SELECT nama, jenis FROM proyek WHERE id = ?1", (*r)["id"].get<std::string>());
    EXPECT_EQ((**p)["nama"], k.nama_simpan);
    EXPECT_EQ((**p)["jenis"], k.jenis);
    // The stored project gets the replacement name, while the summary still carries the blank name
    // from the file.
    if (k.ubah.find("'   '") != std::string::npos) EXPECT_EQ((*r)["nama"], "   ");
  }
}

// Covers a missing table, a missing column, nulls in required fields, values of the wrong type,
// and text that is not UTF-8 (byte C3 must be followed by a continuation byte, and 28 is none). A
// blob is refused where text belongs, even if its bytes would read as a letter.
TEST_F(Rab3, IsiTakTerbacaDitolak) {
  const std::string awal = "Isi berkas Kestrova RAB tidak bisa dibaca (";
  const std::string akhir = "). Simpan ulang berkas di Kestrova RAB lalu coba lagi.";
  const char* kasus[] = {
      "DROP TABLE harga_rincian_atur",
      "ALTER TABLE proyek DROP COLUMN waktu_minggu",
      "UPDATE item SET uraian = NULL WHERE id = 'i1'",
      "UPDATE item SET volume = NULL WHERE id = 'i2'",
      "UPDATE harga SET otomatis = 1.0 WHERE kode = 'L.01'",
      "UPDATE proyek SET oh = 'sepuluh'",
      "UPDATE bagian SET nama = CAST(x'C328' AS TEXT) WHERE id = 'b1'",
      "UPDATE ahsp SET uraian = x'41'",
  };
  for (const char* k : kasus) {
    SCOPED_TRACE(k);
    std::string g = tolak(berkas([&](Db& d) { isi_sql(d, k); }));
    // Only the fixed start and end of the message are compared; the reason between them differs
    // from case to case and is printed on failure.
    EXPECT_TRUE(g.starts_with(awal) && g.ends_with(akhir)) << g;
  }
  // An INTEGER order is a number like any other.
  auto r = impor(berkas([](Db& d) { isi_sql(d, "UPDATE item SET urut = CAST(urut AS INTEGER); UPDATE bagian SET urut = 7"); }));
  // The same update gives both sections of the project order 7, so equal order numbers must not
  // refuse the file either.
  EXPECT_TRUE(r) << r.error();
}

// A stored number past its field's bound refuses the file, naming the
// column and the bound; one at the bound comes in.
TEST_F(Rab3, AngkaDiLuarBatasDitolak) {
  // Volumes and coefficients end at 1e9, prices at 1e14 in both directions. The manual price is
  // tested just one above its bound, a value a double still holds exactly, so a loose comparison
  // would be noticed.
  const std::string awal = "Isi berkas Kestrova RAB tidak bisa dibaca (";
  const std::string akhir = "). Simpan ulang berkas di Kestrova RAB lalu coba lagi.";
  struct Kasus {
    const char* sql;
    std::string galat;  // "" when it comes in
  } kasus[] = {
      {"UPDATE item SET volume = 1e9 WHERE id = 'i2'", ""},
      {"UPDATE item SET volume = 1e308 WHERE id = 'i2'", "kolom volume: Volume terlalu besar: paling besar 1.000.000.000"},
      {"UPDATE item SET hs_manual = 100000000000001 WHERE id = 'i1'",
       "kolom hs_manual: Harga satuan manual terlalu besar: paling besar 100.000.000.000.000"},
      {"UPDATE harga SET harga = -1e300 WHERE kode = 'M.01'",
       "kolom harga: Harga terlalu kecil: paling kecil -100.000.000.000.000"},
      {"UPDATE ahsp_komp SET koef = 9e15", "kolom koef: Koefisien terlalu besar: paling besar 1.000.000.000"},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.sql);
    auto b = berkas([&](Db& d) { isi_sql(d, k.sql); });
    if (k.galat.empty()) {
      auto r = impor(b);
      EXPECT_TRUE(r) << r.error();
    } else {
      EXPECT_EQ(tolak(b), awal + k.galat + akhir);
    }
  }
}

// A file whose reading never ends is stopped by its step budget wherever
// the import meets it: the refusal says so in Indonesian, never SQLite's own
// "interrupted", also where the read that ran out was one whose failure the
// import passes over (a setting of `meta`, read after the entry has
// recognised the file) and every later read came back whole; nothing of the
// project stays.
// A view where a table of the project should be is never expanded (an
// endless one would hold the import for ever, any other reads what the file
// chose): the file is refused, through the entry or straight to the importer.
TEST_F(Rab3, ViewDiBerkasDitolak) {
  const std::string ditolak =
      "Isi berkas Kestrova RAB tidak bisa dibaca (berkas berisi view yang tidak dibuat Kestrova RAB). "
      "Simpan ulang berkas di Kestrova RAB lalu coba lagi.";
  // n starts at 1 and only grows, so a later "n < 0" never yields a row and never ends the
  // recursion: any read of such a view would hang. The text stops after SELECT so that each case
  // can add its own columns.
  const std::string tanpa_ujung = " AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT ";
  struct Kasus {
    std::string sql;
    bool lewat_pintu;  // through the entry, else straight to the importer
  };
  // The two views on project tables go through the entry; those on meta go straight to the
  // importer, which is handed the format. The last view is finite and harmless to read, and is
  // refused all the same.
  const Kasus kasus[] = {
      {"DROP TABLE proyek; CREATE VIEW proyek(id, nama, jenis, sektor, provinsi, lokasi, ikk, pemilik, tahun, oh, "
       "ppn, rhs, pustaka, waktu_minggu, dibuat)" + tanpa_ujung +
           "'p', 'x', 'swasta', 'bm', '', '', NULL, '', NULL, 10, 11, 0, '', NULL, '' FROM r WHERE n < 0",
       true},
      {"DROP TABLE harga_rincian_atur; CREATE VIEW harga_rincian_atur(proyek_id, kode, judul, termasuk_bu)" +
           tanpa_ujung + "'p''1', 'X', '', 0 FROM r WHERE n < 0",
       true},
      {"DROP TABLE meta; CREATE VIEW meta(k, v)" + tanpa_ujung + "'skema', '8' FROM r WHERE n < 0", false},
      {"DROP TABLE meta; CREATE VIEW meta(k, v) AS SELECT 'skema', '8'", false},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.sql);
    const std::string b = berkas([&](Db& d) { isi_sql(d, k.sql); });
    if (k.lewat_pintu) {
      EXPECT_EQ(tolak(b), ditolak);
      continue;
    }
    auto r = langsung(b);
    // If the import wrongly succeeds, its summary is printed in place of an error that would not
    // exist.
    EXPECT_EQ(r ? r->dump() : r.error(), ditolak);
    EXPECT_EQ(jumlah("proyek"), 0);
    EXPECT_EQ(jumlah("item"), 0);
  }
}

// Component lines of an analysis the file does not hold are refused before
// anything is written, naming the analysis; the file's other projects and
// well-formed analyses do not count against it.
TEST_F(Rab3, KomponenTanpaAnalisaGagalUtuh) {
  // Missing analyses are counted by code, not by line: two lines of "B.9" name just that one. In
  // the second case C.2, B.9 and C.1 are missing; B.9 is named although C.2 was inserted first,
  // and the other two are counted. The C.1 that belongs to p2 does not help this project.
  const struct {
    const char* sql;
    const char* kode;
  } kasus[] = {
      {"INSERT INTO ahsp_komp VALUES ('p''1', 'B.9', 1, 'L.01', 1, NULL), ('p''1', 'B.9', 2, 'M.01', 1, NULL)",
       "\"B.9\""},
      {"INSERT INTO ahsp_komp VALUES ('p''1', 'C.2', 1, 'L.01', 1, NULL), ('p''1', 'B.9', 1, 'L.01', 1, NULL),"
       " ('p''1', 'C.1', 1, 'L.01', 1, NULL); INSERT INTO ahsp VALUES ('p2', 'C.1', 'x', 'm', '', 'proyek', NULL, '')",
       "\"B.9\" dan 2 analisa lain"},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.sql);
    EXPECT_EQ(tolak(berkas([&](Db& d) { isi_sql(d, k.sql); })),
              std::string("Isi berkas Kestrova RAB tidak bisa dibaca (komponen analisa ") + k.kode +
                  " ada, tetapi analisanya sendiri tidak ada di berkas). Simpan ulang berkas di Kestrova RAB lalu "
                  "coba lagi.");
  }
}

// Without a base price for SMKK its breakdown has nothing to attach to. The two base lines and the
// added one make 3 SMKK activities; SMKK2, X.1 and X.2 make the 3 other lines, so the SMKK code is
// matched whole and not as a prefix.
TEST_F(Rab3, RincianTanpaKomponen) {
  auto r = impor(berkas([](Db& d) {
    isi_sql(d,
        "INSERT INTO harga_rincian VALUES ('p''1', 'SMKK2', 1, '', 'a', 'ls', 1, 1), ('p''1', 'X.1', 1, '', 'b', 'ls', "
        "1, 1), ('p''1', 'X.2', 1, '', 'c', 'ls', 1, 1);"
        "DELETE FROM harga WHERE kode = 'SMKK';"
        "INSERT INTO harga_rincian VALUES ('p''1', 'SMKK', 3, '', 'd', 'ls', 1, 1);");
  }));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["tidak_dibawa"],
            json({"rincian 3 kegiatan SMKK (nilai per komponen ada di bagian \"Biaya Penerapan SMKK\")",
                  "3 baris rincian harga tanpa komponen"}));
  EXPECT_EQ((*r)["rincian"], json::array());
  EXPECT_EQ(jumlah("harga_rincian"), 0);
  // The SMKK settings exist in the file, but they go with the missing base price as well.
  EXPECT_EQ(jumlah("harga_rincian_atur"), 0);
}

// The planning data of the sibling product, counted for the project whose
// id holds a quote (bound, so the quote needs no escaping), and the quality
// plan carried to the new project.
TEST_F(Rab3, DataTertinggalDanRencanaMutu) {
  // The rows are chosen so that different ways of counting give different answers: i1 and L.01
  // appear twice, p2 has rows of its own, and penampang has rows of p2 only.
  auto b = berkas([](Db& d) {
    isi_sql(d, R"sql(
CREATE TABLE volume_rinci(proyek_id TEXT, item_id TEXT);
INSERT INTO volume_rinci VALUES ('p''1', 'i1'), ('p''1', 'i1'), ('p''1', 'i2'), ('p2', 'i4');
CREATE TABLE harga_sumber(proyek_id TEXT, kode TEXT);
INSERT INTO harga_sumber VALUES ('p''1', 'L.01'), ('p''1', 'L.01');
CREATE TABLE revisi(proyek_id TEXT, nomor INTEGER, nama TEXT);
INSERT INTO revisi VALUES ('p''1', 0, ''), ('p''1', 3, 'Final'), ('p2', 9, 'Lain');
CREATE TABLE koreksi(proyek_id TEXT, status TEXT);
INSERT INTO koreksi VALUES ('p''1', 'terbuka'), ('p''1', 'terbuka'), ('p''1', 'selesai'), ('p''1', 'selesai'),
  ('p''1', 'selesai');
CREATE TABLE rks_pasal(proyek_id TEXT);
INSERT INTO rks_pasal VALUES ('p''1'), ('p''1');
CREATE TABLE tkdn(proyek_id TEXT);
INSERT INTO tkdn VALUES ('p''1');
CREATE TABLE ifc_model(proyek_id TEXT);
INSERT INTO ifc_model VALUES ('p''1');
CREATE TABLE ifc_item(proyek_id TEXT);
INSERT INTO ifc_item VALUES ('p''1'), ('p''1');
CREATE TABLE penampang(proyek_id TEXT);
INSERT INTO penampang VALUES ('p2');
CREATE TABLE uji_mutu(proyek_id TEXT, item_id TEXT, uraian TEXT, uji TEXT, per REAL, satuan_acuan TEXT,
  minimum REAL, catatan TEXT, aktif INTEGER, urut INTEGER);
INSERT INTO uji_mutu VALUES ('p''1', 'i2', 'Lapis pondasi', 'Kepadatan', 500, 'm3', 1, '', 1, 2),
  ('p''1', 'i3', '', 'CBR', NULL, 'm2', 2, 'Catatan sendiri', 1, 1),
  ('p''1', NULL, 'Nonaktif', 'Uji', NULL, '', 1, '', 0, 3);
)sql");
  });
  auto r = impor(b);
  ASSERT_TRUE(r) << r.error();
  // Volume details count distinct items (2, not 3 rows) and price sources distinct codes (1, not
  // 2). Revisions count from 0 to the highest number, so numbers 0 and 3 give 4, although only two
  // rows exist. The penampang table adds no entry.
  EXPECT_EQ((*r)["tidak_dibawa"], json({
                                      "back-up volume 2 pekerjaan (yang dibawa volume totalnya)",
                                      "sumber & bukti harga 1 komponen (harga hasilnya tetap dibawa)",
                                      "4 revisi beku (Rev. 0–3)",
                                      "5 catatan koreksi PPK (2 masih terbuka)",
                                      "spesifikasi teknis 2 pasal",
                                      "perkiraan TKDN (1 isian)",
                                      "model IFC (volume 2 pekerjaan berasal dari model; volumenya dibawa)",
                                  }));
  // Index 0 holds the library warning, so the checks start at 1.
  const json& p = (*r)["peringatan"];
  EXPECT_EQ(p[1], "1 pekerjaan tanpa bagian di berkas tidak dibawa.");
  EXPECT_EQ(p[2],
            "Rencana pengujian mutu 2 baris dibawa ke tab Mutu sebagai titik awal; lengkapi syarat lulus dari "
            "spesifikasi kontrak.");
  EXPECT_EQ(p.back(), "Revisi terakhir di Kestrova RAB: Rev. 3 (Final). Yang dibuka adalah RAB terakhir di berkas.");

  // The LEFT JOIN keeps the CBR row, whose item i3 was not imported and is therefore null. Rows
  // follow the file's order number, the inactive one is left out, and a row without a note gets
  // its description as the note. The file's reference unit and minimum are not carried into acuan
  // or syarat_min.
  auto mutu = db.semua(
      "SELECT m.urut, i.uraian AS item, m.uji, m.acuan, m.per, m.catatan, m.asal, m.syarat_min FROM mutu_rencana m "
      "LEFT JOIN item i ON i.id = m.item_id ORDER BY m.urut");
  EXPECT_EQ(*mutu, json::parse(R"([
    {"urut":1,"item":null,"uji":"CBR","acuan":"","per":null,"catatan":"Catatan sendiri","asal":"Kestrova RAB",
     "syarat_min":null},
    {"urut":2,"item":"Lapis pondasi","uji":"Kepadatan","acuan":"","per":500.0,"catatan":"Lapis pondasi.",
     "asal":"Kestrova RAB","syarat_min":null}])"));
}

// The small forms of the same messages: a single revision has no range, an unnamed one no
// brackets, and corrections without open ones or a model without items lose the extra clause.
TEST_F(Rab3, DataTertinggalBatas) {
  struct Kasus {
    std::string sql;
    // A single string in braces becomes a JSON array with one element, which is the shape the
    // summary uses.
    json tidak_dibawa;
    std::string peringatan_akhir;
  };
  const Kasus kasus[] = {
      {"CREATE TABLE revisi(proyek_id TEXT, nomor INTEGER, nama TEXT); INSERT INTO revisi VALUES ('p''1', 0, '')",
       {"1 revisi beku (Rev. 0)"},
       "Revisi terakhir di Kestrova RAB: Rev. 0. Yang dibuka adalah RAB terakhir di berkas."},
      {"CREATE TABLE koreksi(proyek_id TEXT, status TEXT); INSERT INTO koreksi VALUES ('p''1', 'x'), ('p''1', 'x')",
       {"2 catatan koreksi PPK"}, ""},
      {"CREATE TABLE ifc_model(proyek_id TEXT); INSERT INTO ifc_model VALUES ('p''1')", {"model IFC"}, ""},
      // Absent, empty or lacking the counted column: nothing, and no refusal.
      {"CREATE TABLE volume_rinci(proyek_id TEXT); INSERT INTO volume_rinci VALUES ('p''1');"
       "CREATE TABLE tkdn(id TEXT); INSERT INTO tkdn VALUES ('a'); CREATE TABLE rks_pasal(proyek_id TEXT);"
       "CREATE TABLE revisi(proyek_id TEXT, nomor TEXT, nama TEXT); INSERT INTO revisi VALUES ('p''1', 'satu', '');"
       "CREATE TABLE uji_mutu(proyek_id TEXT, uji TEXT); INSERT INTO uji_mutu VALUES ('p''1', 'x')",
       json::array(), ""},
      {"CREATE VIEW penampang AS SELECT 'p''1' AS proyek_id", json::array(), ""},
  };
  // Unlike a view in place of a project table, the view named penampang does not refuse the file;
  // it is passed over, although it would offer a row for this project.
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.sql);
    auto r = impor(berkas([&](Db& d) { isi_sql(d, k.sql); }));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ((*r)["tidak_dibawa"], k.tidak_dibawa);
    if (!k.peringatan_akhir.empty()) EXPECT_EQ((*r)["peringatan"].back(), k.peringatan_akhir);
    // None of these cases may store a quality plan, not even the one with a uji_mutu table, since
    // that table lacks most of the plan's columns.
    EXPECT_EQ(jumlah("mutu_rencana"), 0);
  }
}

TEST_F(Rab3, PenandaPustakaPenggunaTidakDibaca) {
  // Not even a database: the marker alone decides.
  auto r = langsung("bukan database", "kestrova-rab-3x");
  // The user is told which kind of file this is and which one to open; a reader that tried the
  // bytes first would report an unreadable file instead.
  EXPECT_EQ(r.error(),
            "Ini berkas pustaka pengguna Kestrova RAB (analisa & komponen sendiri), bukan berkas proyek. Buka berkas "
            "proyeknya (.kestrova).");
}

}  // namespace
}  // namespace kestrova
