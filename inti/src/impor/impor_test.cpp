/*
 * Checks that an uploaded project file becomes a new project with the expected rows, or is refused
 * with an exact message. A test builds a small SQLite file on disk, takes its bytes, and either
 * passes them through the whole upload path or, in the `Lama` and `DokumenLama` groups, hands a
 * JSON document straight to the importer and its small readers. Results are checked twice: in the
 * answer's JSON and in the workspace tables behind `db`. The sample document, its project list and
 * the expected warnings depend on one another, so changing a number or code in `dokumen()` alters
 * expectations in several tests.
 */
#include "inti/src/impor/impor.hpp"

#include <gtest/gtest.h>

#include <set>

#include <cmath>

#include "inti/src/impor/uji_impor.hpp"
#include "inti/src/pustaka/acuan.hpp"
#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova {
namespace {

// Expected codes and version texts are mostly taken from the loaded library itself, so the tests
// keep working when its entries change. Both the result and the pointer in it are dereferenced
// unchecked: the tests need this library to load.
const Pustaka& ck() { return **pustaka_sektor("ck"); }

std::string tempat_ikk() {
  // Provinces without places are skipped. The name found is used as `loc` in the document and
  // expected back unchanged in `proyek.lokasi`, so it must be one the location table knows.
  for (const ProvinsiIkk& p : tabel_ikk())
    if (!p.tempat.empty()) return p.tempat[0].nama;
  return "";
}

// A library analysis with component lines.
const EntriPustaka& entri() {
  // Callers index `komponen[0]`, so an analysis without components would not do. The fallback uses
  // `at(0)`, which throws on an empty library instead of reading past its end.
  for (const EntriPustaka& e : ck().ahsp)
    if (!e.komponen.empty()) return e;
  return ck().ahsp.at(0);
}

// An estimate document of the earlier version: a library item, a user-made
// analysis carrying the SMKK and mobilisation lump sums, an item of an
// unknown code, three sections of which one is empty.
json dokumen() {
  const EntriPustaka& e = entri();
  json hsd = json::array();
  int i = 0;
  // Elements of a braced list are evaluated left to right, so the name reads `i` before the price
  // increments it: the first component is "Komponen 0" at 10000, the second "Komponen 1" at 11000.
  for (const BarisKomponen& k : e.komponen)
    hsd.push_back({{"k", ck().sd[k.sd].kode}, {"n", "Komponen " + std::to_string(i)}, {"h", 10000 + 1000 * i++},
                   {"a", 1}});
  // This price differs on purpose from the SMKK breakdown in `set`, which sums to 1 × 1,500,000 +
  // 3 × 1,000,000 = 4,500,000. A test can thus tell whether the stored price came from the file's
  // price list or from the breakdown.
  hsd.push_back({{"k", "SMKK"}, {"n", "Biaya Penerapan SMKK"}, {"s", "ls"}, {"t", "B"}, {"h", 4000000}});
  hsd.push_back({{"k", "LS.1.2"}, {"n", "Mobilisasi"}, {"s", "ls"}, {"h", 2500000}});
  // `pid` must match an id in the project list for a recorded total to be found. Several values
  // are texts or padded with blanks to exercise conversion, mobilisation group 7 lies past the
  // table of names, and `bv` on the second item triggers the volume back-up warning.
  return {
      {"pid", "p-2"},
      {"dbv", ck().versi},
      {"set",
       {{"proyek", " Gedung Kantor Desa "},
        {"client", "Pemerintah Desa"},
        {"ta", "2026"},
        {"loc", tempat_ikk()},
        {"oh", 10},
        {"ppn", "11"},
        {"rhs", 0},
        {"smkk", {{"on", true}, {"rows", {{0, "Dokumen RK3K", "ls", 1, 1500000}, {4, "Ahli K3", "OB", 3, 1000000}}}}},
        {"mob", {{"rows", {{1, "Alat berat", "ls", 1, 2000000}, {7, "Lain", "ls", 1, 500000}}}}}}},
      {"hsd", hsd},
      {"ahsp",
       {{{"k", "X.1"},
         {"u", 1},
         {"n", "Persiapan dan K3"},
         {"s", "ls"},
         {"d", "Umum"},
         {"c", {{{"k", "SMKK"}, {"q", 1}}, {{"k", "LS.1.2"}, {"q", 1}, {"n", "Mobilisasi alat"}}}}}}},
      {"bag", {{{"id", "b1"}, {"n", "Persiapan"}}, {{"id", "b2"}, {"n", "Struktur"}}, {{"id", "b3"}, {"n", "Kosong"}}}},
      {"rab",
       {{{"a", "X.1"}, {"b", "b1"}, {"v", 1}},
        {{"a", e.kode}, {"b", "b2"}, {"v", 12.5}, {"u", "Beton kolom"}, {"bv", {1, 2}}},
        {{"a", "ZZ.9"}, {"b", "b2"}, {"v", 3}, {"u", "Pagar"}}}},
  };
}

class Impor : public uji::UjiImpor {
 protected:
  // The default list records a total of 1 for `p-2`, the document's `pid`, so an import with the
  // defaults reports `tercatat` 1 and `cocok` false. With only one project listed, it adds no
  // warning about several projects.
  std::string lama(const json& dok, const json& plist = json::array({{{"id", "p-2"}, {"tot", 1}}}),
                   std::vector<std::pair<std::string, json>> meta = {{"format", "kestrova-project"},
                                                                      {"format_version", "1"},
                                                                      {"title", "RAB Kantor Desa"},
                                                                      {"app_version", "2.4.1"}},
                   bool wal = false) {
    return uji::berkas_lama(jalur("lama.kestrova"), dok, plist, meta, wal);
  }
};

// ---- which kind of file --------------------------------------------------

TEST_F(Impor, BukanBerkasProyekDitolak) {
  // The explicit length keeps the closing NUL, which is the sixteenth byte the reader compares; a
  // plain literal would stop before it.
  std::string kepala("SQLite format 3\0", 16);
  // The marker that selects the sibling reader, "kestrova-rab-3", has 14 bytes, so this text falls
  // one short and `format_rab3` gives nothing.
  std::string rab3_pendek = uji::berkas_rab3(jalur("a.kestrova"), {{"format", "kestrova-rab-"}}, [](Db&) {});
  struct Kasus {
    std::string nama, bita, galat;
  };
  // The cases follow the order of the checks: length, header, format text, then the document. 16 +
  // 83 = 99 bytes is one below the minimum, while 16 + 84 = 100 gets past both length and header.
  // In "tanpa dokumen" the format asks for the key `rab-bm-v1`, which the file does not hold, so
  // the refusal concerns the data and not the kind of file.
  const Kasus kasus[] = {
      {"99 bita", kepala + std::string(83, 'x'), "Ini bukan file proyek Kestrova (.kestrova)."},
      // Long enough to be opened; SQLite then finds no database in it.
      {"100 bita", kepala + std::string(84, '\0'), "Ini bukan file proyek Kestrova (.kestrova)."},
      {"JSON polos", dokumen().dump(), "Ini bukan file proyek Kestrova (.kestrova)."},
      {"kepala tanpa NUL", "SQLite format 3 " + std::string(200, 'x'), "Ini bukan file proyek Kestrova (.kestrova)."},
      // 13 bytes of the sibling marker: read as an earlier-version file,
      // whose meta has no `key` column.
      {"awalan 13 bita", rab3_pendek, "Ini bukan file proyek Kestrova (.kestrova)."},
      {"pustaka pengguna",
       uji::berkas_rab3(jalur("b.kestrova"), {{"format", "kestrova-rab-3-pustaka"}}, [](Db&) {}),
       "Ini berkas pustaka pengguna Kestrova RAB (analisa & komponen sendiri), bukan berkas proyek. Buka berkas "
       "proyeknya (.kestrova)."},
      {"format lain", lama(dokumen(), nullptr, {{"format", "kestrova-project2"}}),
       "Ini bukan file proyek Kestrova (.kestrova)."},
      {"format bukan teks", lama(dokumen(), nullptr, {{"format", 1}}), "Ini bukan file proyek Kestrova (.kestrova)."},
      {"tanpa dokumen", uji::berkas_lama(jalur("c.kestrova"), dokumen(), nullptr, {{"format", "kestrova-bm-project"}}),
       "File .kestrova tidak berisi data RAB."},
      {"dokumen bukan JSON", uji::buat_berkas(jalur("d.kestrova"), [](Db& d) {
         (void)d.jalankan(
             "CREATE TABLE meta(key TEXT, value TEXT); CREATE TABLE kv(ns TEXT, key TEXT, value TEXT);"
             "INSERT INTO meta VALUES ('format', 'kestrova-project');"
             "INSERT INTO kv VALUES ('legacy.ls', 'rab-ahsp-v1', '{\"pid\": ');");
       }), "File .kestrova tidak berisi data RAB."},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    // Guards the table itself: an input that came out shorter than the 99-byte case would be
    // refused for its length and no longer test what its name says.
    ASSERT_GE(k.bita.size(), 99u);
    EXPECT_EQ(tolak(k.bita), k.galat);
  }
}

// These calls pass no reading made in advance, so `impor_kestrova` decodes the argument itself.
// The last text is valid Base64, but eight characters give only six bytes, so the refusal comes
// from the file check and not from the decoding.
TEST_F(Impor, IsiKosongAtauBukanBase64) {
  EXPECT_EQ(impor_kestrova(db, json::object()).error(), "Isi file wajib diisi.");
  EXPECT_EQ(impor_kestrova(db, {{"isi", "  "}}).error(), "Isi file wajib diisi.");
  EXPECT_EQ(impor_kestrova(db, {{"isi", "U1FMaXRl*"}}).error(), "Isi file tidak valid.");
  EXPECT_EQ(impor_kestrova(db, {{"isi", "U1FMaXRl"}}).error(), "Ini bukan file proyek Kestrova (.kestrova).");
}

// The server reads the file before the operation's turn and hands over
// what it read: every kind of file answers as when read in the turn, the
// sibling estimator's project included.
TEST_F(Impor, DibacaSebelumGiliran) {
  // Two of these files import and three are refused, each of the three at a different point: a
  // user library of the sibling, a header without its NUL, and a format version that is too new.
  // The two routes must agree on error texts as well as on results.
  const std::string berkas[] = {
      lama(dokumen()),
      uji::berkas_rab3(jalur("b.kestrova"), {{"format", "kestrova-rab-3-pustaka"}}, [](Db&) {}),
      uji::berkas_rab3(jalur("p.kestrova"), {{"format", "kestrova-rab-3"}}, [](Db& d) {
        // A fatal assertion returns only from this lambda, not from the test around it.
        ASSERT_TRUE(d.jalankan(
            "INSERT INTO proyek VALUES ('p1', 'Gedung', 'swasta', 'ck', '', '', NULL, '', NULL, 8, 11, 0, '', NULL, "
            "'2026-01-01');"
            "INSERT INTO bagian VALUES ('b1', 'p1', 1, 'Struktur');"
            "INSERT INTO item VALUES ('i1', 'p1', 'b1', 1, NULL, 'Kolom', 'm3', 4, 1000, NULL, NULL, NULL);"));
      }),
      "SQLite format 3" + std::string(200, 'x'),
      lama(dokumen(), nullptr, {{"format", "kestrova-project"}, {"format_version", "2"}}),
  };
  for (const auto& b : berkas) {
    lewat_titipan = false;
    // The same bytes are imported twice into one workspace, first read within the operation and
    // then through the reading handed over beforehand.
    auto langsung = impor(b);
    lewat_titipan = true;
    auto titip = impor(b);
    ASSERT_EQ(bool(langsung), bool(titip));
    if (!langsung) {
      EXPECT_EQ(langsung.error(), titip.error());
      continue;
    }
    // Each import creates a project of its own, so the ids must differ. They are removed before
    // the answers are compared, since the rest has to be identical.
    EXPECT_NE((*langsung)["id"], (*titip)["id"]);
    langsung->erase("id");
    titip->erase("id");
    EXPECT_EQ(*langsung, *titip);
  }
}

// The estimate document is JSON from outside: nested past a hundred
// levels, or so dense in tiny members that its tree would take many times
// its size, it is refused before the tree is built.
TEST_F(Impor, DokumenDibatasi) {
  // The extra member goes in right after the opening brace, so the rest of the document stays a
  // valid estimate and only the limits can cause a refusal.
  auto dengan = [&](const std::string& tambahan) {
    std::string teks = dokumen().dump();
    teks.insert(1, "\"zz\":" + tambahan + ",");
    return uji::buat_berkas(jalur("t.kestrova"), [&](Db& d) {
      (void)d.jalankan(
          "CREATE TABLE meta(key TEXT, value TEXT); CREATE TABLE kv(ns TEXT, key TEXT, value TEXT);"
          "INSERT INTO meta VALUES ('format', 'kestrova-project');");
      (void)d.ubah("INSERT INTO kv VALUES ('legacy.ls', 'rab-ahsp-v1', ?1)", teks);
    });
  };
  const std::string TERLALU = "Data RAB di file .kestrova terlalu besar atau terlalu bertingkat untuk dibuka.";
  // The document's own object counts as one level: 99 nested arrays reach exactly the permitted
  // 100, and 100 arrays make 101.
  EXPECT_TRUE(impor(dengan(std::string(99, '[') + std::string(99, ']'))));
  EXPECT_EQ(tolak(dengan(std::string(100, '[') + std::string(100, ']'))), TERLALU);
  std::string padat = "{";
  // Each member is charged 96 bytes for its key and nothing for its number, so 1,200,000 members
  // cost 115.2 million. The text is about 13.3 million bytes, which allows 64 MiB plus one and a
  // half times that, roughly 87 million, so the limit is passed.
  for (int i = 0; i < 1'200'000; ++i) padat += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
  EXPECT_EQ(tolak(dengan(padat + "}")), TERLALU);
  // The same count of values in an array costs a slot each: accepted.
  std::string larik = "[";
  // An array element is charged twice the size of a `json` value. With 16-byte values that makes
  // 38.4 million for 1,200,000 elements, against an allowance of about 70.7 million.
  for (int i = 0; i < 1'200'000; ++i) larik += i ? ",0" : "0";
  EXPECT_TRUE(impor(dengan(larik + "]")));
}

TEST_F(Impor, VersiFormat) {
  struct Kasus {
    json versi;
    std::string galat;  // empty: accepted
  };
  // Only a version that reads as an integer above 1 is refused. A missing version, or a text that
  // does not parse such as "satu" or " 2" with its blank, counts as 0 and is accepted.
  const Kasus kasus[] = {
      {"1", ""}, {"+1", ""}, {"0", ""}, {"satu", ""}, {" 2", ""}, {nullptr, ""},
      {"2", "File dibuat Kestrova versi lebih baru (format 2); perbarui Kestrova ERP Zozidazize."},
      {"10", "File dibuat Kestrova versi lebih baru (format 10); perbarui Kestrova ERP Zozidazize."},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.versi.dump());
    auto b = lama(dokumen(), nullptr, {{"format", "kestrova-project"}, {"format_version", k.versi}});
    if (k.galat.empty()) {
      auto r = impor(b);
      EXPECT_TRUE(r) << r.error();
    } else {
      // The version is checked while the file is read, before anything is written, so the number
      // of projects must not change.
      const int64_t sebelum = jumlah("proyek");
      auto r = impor(b);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), k.galat);
      EXPECT_EQ(jumlah("proyek"), sebelum);
    }
  }
}

// ---- the earlier version's file ------------------------------------------

// A price, a coefficient or a volume of the file past its bound refuses
// the file, naming it and the bound; nothing of the project is written.
TEST_F(Impor, AngkaBerkasLamaDiLuarBatasDitolak) {
  // Each copy carries a single number past its bound, so the message shows which check refused it.
  json volume = dokumen(), harga = dokumen(), koef = dokumen();
  volume["rab"][1]["v"] = 1e308;
  // The last price row is LS.1.2, which is why the message names that code. The text uses dots for
  // thousands and exceeds the bound of 100,000,000,000,000 by exactly one.
  harga["hsd"].back()["h"] = "100.000.000.000.001";
  koef["ahsp"][0]["c"][0]["q"] = 1e10;
  EXPECT_EQ(tolak(lama(volume)), "Volume terlalu besar: paling besar 1.000.000.000.");
  EXPECT_EQ(tolak(lama(harga)), "Harga LS.1.2 terlalu besar: paling besar 100.000.000.000.000.");
  EXPECT_EQ(tolak(lama(koef)), "Koefisien SMKK terlalu besar: paling besar 1.000.000.000.");
  json tepat = dokumen();
  // The bound is inclusive: a volume of exactly 1,000,000,000 is accepted.
  tepat["rab"][2]["v"] = 1e9;
  auto r = impor(lama(tepat));
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE(std::isfinite((*r)["total"].get<double>()));
}

TEST_F(Impor, BerkasLamaMenjadiProyek) {
  auto r = impor(lama(dokumen()));
  ASSERT_TRUE(r) << r.error();
  const json& h = *r;
  const std::string id = h["id"];
  EXPECT_EQ(h["asal"], "lama");
  // The document holds this name with a blank at either end; the import trims it.
  EXPECT_EQ(h["nama"], "Gedung Kantor Desa");
  EXPECT_EQ(h["sektor"], "ck");
  EXPECT_EQ(h["judul_file"], "RAB Kantor Desa");
  EXPECT_EQ(h["versi_app"], "2.4.1");
  EXPECT_EQ(h["jumlah_item"], 3);
  EXPECT_DOUBLE_EQ(h["total"].get<double>(), total_rab(id));
  // Both values follow from the default project list of `lama()`, whose recorded total of 1 is
  // more than 0.01 away from the computed one.
  EXPECT_EQ(h["tercatat"], 1);
  EXPECT_EQ(h["cocok"], false);

  auto p = db.satu("SELECT nama, jenis, pemilik, tahun, lokasi, ikk, oh, ppn FROM proyek WHERE id = ?1", id);
  ASSERT_TRUE(p && *p);
  EXPECT_EQ((**p)["pemilik"], "Pemerintah Desa");
  // The year and the tax rate are texts in the document and must arrive as numbers.
  EXPECT_EQ((**p)["tahun"], 2026);
  EXPECT_EQ((**p)["lokasi"], tempat_ikk());
  EXPECT_TRUE((**p)["ikk"].is_null());
  EXPECT_EQ((**p)["ppn"], 11.0);

  // The empty section is dropped; the others keep their order and names.
  auto bag = db.semua("SELECT nama FROM bagian WHERE proyek_id = ?1 ORDER BY urut", id);
  EXPECT_EQ(*bag, json::parse(R"([{"nama":"Persiapan"},{"nama":"Struktur"}])"));
  // Sorting by description fixes the indexes used below: "Beton kolom", then "Pagar", then
  // "Persiapan dan K3".
  auto item = db.semua("SELECT ahsp_kode, uraian, volume, hs_manual, jenis_biaya FROM item WHERE proyek_id = ?1 "
                       "ORDER BY uraian", id);
  ASSERT_EQ(item->size(), 3u);
  EXPECT_EQ((*item)[0]["uraian"], "Beton kolom");
  EXPECT_EQ((*item)[0]["ahsp_kode"], entri().kode);
  EXPECT_EQ((*item)[2]["uraian"], "Persiapan dan K3");
  EXPECT_EQ((*item)[1]["uraian"], "Pagar (kode ZZ.9 tidak dikenal)");
  // The item with the unknown code is kept, with a manual unit price of 0, so it adds nothing to
  // the total.
  EXPECT_EQ((*item)[1]["hs_manual"], 0.0);
  EXPECT_EQ((*item)[1]["jenis_biaya"], "lain");

  // The file's prices, not the breakdowns' totals.
  auto harga = db.semua("SELECT kode, harga, otomatis, sumber, kustom FROM harga WHERE proyek_id = ?1 AND kode IN "
                        "('SMKK', 'LS.1.2') ORDER BY kode", id);
  // SMKK keeps the listed 4,000,000 although its breakdown sums to 4,500,000; a price recomputed
  // from the breakdown would show up here.
  EXPECT_EQ(*harga, json::parse(R"([
    {"kode":"LS.1.2","harga":2500000.0,"otomatis":0,"sumber":"Dari Kestrova lama","kustom":1},
    {"kode":"SMKK","harga":4000000.0,"otomatis":0,"sumber":"Dari Kestrova lama","kustom":1}])"));
  // The component prices carry `a` = 1 in the document and the two lump sums do not, which is why
  // the source text differs from the one above.
  auto acuan = db.nilai<std::string>("SELECT sumber FROM harga WHERE proyek_id = ?1 AND kode = ?2", id,
                                     ck().sd[entri().komponen[0].sd].kode);
  EXPECT_EQ(**acuan, "Dari Kestrova lama (harga acuan × IKK)");
  auto a = db.satu("SELECT sumber, catatan FROM ahsp WHERE proyek_id = ?1 AND kode = 'X.1'", id);
  EXPECT_EQ(**a, json::parse(R"({"sumber":"proyek","catatan":"Dari file Kestrova lama"})"));
  auto komp = db.semua("SELECT urut, kode, nama_alt FROM ahsp_komp WHERE proyek_id = ?1 AND ahsp_kode = 'X.1' "
                       "ORDER BY urut", id);
  // An alternative name is stored only where the component line had a name of its own; SMKK had
  // none and stays null.
  EXPECT_EQ(*komp, json::parse(R"([{"urut":0,"kode":"SMKK","nama_alt":null},
                                    {"urut":1,"kode":"LS.1.2","nama_alt":"Mobilisasi alat"}])"));

  // The breakdown totals are reported independently of the stored prices: 2,000,000 + 500,000 for
  // mobilisation and 1,500,000 + 3,000,000 for SMKK.
  EXPECT_EQ(h["rincian"], json::parse(R"([
    {"kode":"LS.1.2","judul":"Rincian mobilisasi","baris":2,"total":2500000.0},
    {"kode":"SMKK","judul":"Rincian biaya penerapan SMKK","baris":2,"total":4500000.0}])"));
  auto kel = db.semua("SELECT kelompok FROM harga_rincian WHERE proyek_id = ?1 ORDER BY kode, urut", id);
  // Group positions count from 0, so position 7, past the mobilisation names, becomes "Kelompok
  // 8". Rows come sorted by code, which puts LS.1.2 before SMKK.
  EXPECT_EQ(*kel, json::parse(R"([{"kelompok":"Mobilisasi peralatan"},{"kelompok":"Kelompok 8"},
    {"kelompok":"Penyiapan dokumen penerapan SMKK"},{"kelompok":"Personel keselamatan konstruksi"}])"));

  // The list is compared whole, so order and absence count too: the empty third section, the code
  // ZZ.9 and the `bv` of the second item cause one warning each, and nothing else may be added.
  EXPECT_EQ(h["peringatan"], json({
                                 "1 bagian pekerjaan kosong di Kestrova lama tidak dibawa.",
                                 "1 kode pekerjaan tidak ada di pustaka " + ck().versi +
                                     " (ZZ.9); dibawa sebagai item bebas Rp 0, sama seperti hitungan Kestrova lama.",
                                 "1 pekerjaan punya rincian (back-up) volume di Kestrova lama; yang dibawa volume "
                                 "totalnya saja.",
                             }));
}

TEST_F(Impor, TotalTercatatDanBeberapaProyek) {
  // A first import supplies the computed total, and the recorded totals below are set at small
  // distances from it. This relies on the same document giving the same total again.
  auto awal = impor(lama(dokumen()));
  ASSERT_TRUE(awal);
  const double total = (*awal)["total"];
  struct Kasus {
    std::string nama;
    json plist;
    json tercatat, cocok;
    std::string peringatan_akhir;
  };
  const std::string tiga = "File berisi 3 proyek; yang dibuka hanya proyek yang terakhir aktif.";
  auto daftar = [](json tot) {
    // The active project stands in the middle, so choosing the first or last entry by mistake
    // would report 5 or 7.
    return json::array({{{"id", "p-1"}, {"tot", 5}}, {{"id", "p-2"}, {"tot", tot}}, {{"id", "p-3"}, {"tot", 7}}});
  };
  // Totals agree when they differ by less than 0.01, so 0.004 passes and 0.02 does not. A recorded
  // total that is not a number gives null for both fields, not a mismatch. An entry with a numeric
  // id is skipped in the search but still counts among the file's projects, hence 2 in the last
  // case.
  const Kasus kasus[] = {
      {"selisih 0,004", daftar(total + 0.004), total + 0.004, true, tiga},
      {"selisih 0,02", daftar(total + 0.02), total + 0.02, false, tiga},
      {"tot berupa teks", daftar(std::to_string(total)), nullptr, nullptr, tiga},
      {"tanpa daftar proyek", nullptr, nullptr, nullptr, ""},
      {"tidak ada yang cocok", json::array({{{"id", "p-9"}, {"tot", total}}}), nullptr, nullptr, ""},
      {"id angka", json::array({{{"id", 2}, {"tot", total}}, {{"id", "p-2"}, {"tot", total}}}), total, true,
       "File berisi 2 proyek; yang dibuka hanya proyek yang terakhir aktif."},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    auto r = impor(lama(dokumen(), k.plist, {{"format", "kestrova-project"}}));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ((*r)["tercatat"], k.tercatat);
    EXPECT_EQ((*r)["cocok"], k.cocok);
    EXPECT_EQ((*r)["judul_file"], "");
    EXPECT_EQ((*r)["versi_app"], "");
    const json& p = (*r)["peringatan"];
    // The document causes three warnings by itself. The one about several projects is appended
    // last, so its absence shows as a size of exactly three.
    if (k.peringatan_akhir.empty())
      EXPECT_EQ(p.size(), 3u) << p.dump();
    else
      EXPECT_EQ(p.back(), k.peringatan_akhir);
  }
}

TEST_F(Impor, BerkasModeWalDanAwalanSektor) {
  auto dok = dokumen();
  // The format and the key prefix have to agree here, since the prefix derived from the format
  // decides which key the document is looked up under.
  auto r = impor(uji::berkas_lama(jalur("wal.kestrova"), dok, nullptr, {{"format", "kestrova-sda-project"}}, true,
                                  "rab-sda"));
  ASSERT_TRUE(r) << r.error();
  // The sector follows the estimate's library, not the file's prefix.
  EXPECT_EQ((*r)["sektor"], "ck");
  EXPECT_DOUBLE_EQ((*r)["total"].get<double>(), total_rab((*r)["id"]));
}

// Text that is not UTF-8 never reaches the answer (it could not be sent).
TEST_F(Impor, TeksBukanUtf8Diabaikan) {
  // In the title, 0xC3 opens a two-byte sequence that 0x28 cannot continue, and 0xFF occurs
  // nowhere in UTF-8. Both texts count as missing and become empty.
  auto r = impor(lama(dokumen(), nullptr,
                      {{"format", "kestrova-project"}, {"title", "RAB \xC3\x28"}, {"app_version", "2.\xFF"}}));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["judul_file"], "");
  EXPECT_EQ((*r)["versi_app"], "");
  // By default the JSON library throws when it serialises a string that is not valid UTF-8, so a
  // bad text let through would fail here.
  EXPECT_NO_THROW((void)r->dump());
}

// The copy is read as it is: a file saved in WAL mode opens from its main
// file alone, and reading it puts nothing beside it.
TEST_F(Impor, BerkasAsingTanpaBerkasSamping) {
  const auto p = jalur("wal.db");
  const std::string bita = uji::buat_berkas(p, [](Db& d) {
    (void)d.jalankan("CREATE TABLE t(x); INSERT INTO t VALUES (1), (2);");
  }, true);
  ASSERT_EQ(bita[18], 2);  // the header says WAL
  { std::ofstream(p, std::ios::binary) << bita; }
  // The block above closes its stream first, so all the bytes are on disk before the database is
  // opened.
  auto f = BerkasAsing::buka(p.string());
  ASSERT_TRUE(f) << f.error();
  auto n = f->db.nilai<int64_t>("SELECT count(*) FROM t");
  ASSERT_TRUE(n) << n.error();
  EXPECT_EQ(**n, 2);
  for (const char* s : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(std::filesystem::exists(p.string() + s)) << s;
  // The connection must also refuse writes, not merely leave them out.
  EXPECT_FALSE(f->db.jalankan("CREATE TABLE u(x)"));
}

// A view over an endless recursive query holds the one workspace lock only
// until the step bound stops it.
TEST_F(Impor, MetaTanpaUjungDihentikan) {
  // `n` counts up from 1, so the condition `n < 0` never holds and the query would search for its
  // first row forever. With no format text from the sibling's columns, the file is tried as an
  // earlier-version one, where none is found either, and the general refusal follows.
  auto b = uji::buat_berkas(jalur("loop.kestrova"), [](Db& d) {
    (void)d.jalankan(
        "CREATE VIEW meta(k, v) AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
        "SELECT 'format', 'kestrova-rab-3' FROM r WHERE n < 0;");
  });
  EXPECT_EQ(tolak(b), "Ini bukan file proyek Kestrova (.kestrova).");
}

// Nothing the file defines runs: a view named like a table the import
// reads is refused rather than read, and so is a generated column. Both
// files would import as a good project if the view or the column were
// read.
TEST_F(Impor, IsiBuatanBerkasTidakDijalankan) {
  const std::string isi_kv = dokumen().dump();
  // The two refusals arise at different steps. With the view, the file opens but yields no format
  // text, so it is not taken for a project; with the generated column, opening the file already
  // fails, which gives the message about a damaged file.
  struct Kasus {
    const char* nama;
    std::string sql;
    std::string harap;
  } kasus[] = {
      {"view",
       "CREATE TABLE m(key TEXT PRIMARY KEY, value TEXT); INSERT INTO m VALUES ('format', 'kestrova-project');"
       "CREATE VIEW meta AS SELECT key, value FROM m;"
       "CREATE TABLE kv(ns TEXT NOT NULL, key TEXT NOT NULL, value TEXT, PRIMARY KEY(ns, key));",
       "Ini bukan file proyek Kestrova (.kestrova)."},
      {"kolom terhitung",
       "CREATE TABLE meta(key TEXT PRIMARY KEY, v TEXT, value TEXT AS (v));"
       "INSERT INTO meta(key, v) VALUES ('format', 'kestrova-project');"
       "CREATE TABLE kv(ns TEXT NOT NULL, key TEXT NOT NULL, value TEXT, PRIMARY KEY(ns, key));",
       "File .kestrova rusak atau tidak bisa dibuka."},
  };
  for (const auto& k : kasus) {
    auto b = uji::buat_berkas(jalur("isi.kestrova"), [&](Db& d) {
      ASSERT_TRUE(d.jalankan(k.sql)) << k.nama;
      ASSERT_TRUE(d.ubah("INSERT INTO kv VALUES ('legacy.ls', 'rab-ahsp-v1', ?1)", isi_kv));
    });
    EXPECT_EQ(tolak(b), k.harap) << k.nama;
  }
}

// ---- the estimate document -----------------------------------------------

class Lama : public uji::UjiImpor {
 protected:
  json impor_dok(const json& dok) {
    // The importer leaves the transaction to its caller, so the helper opens one and completes it
    // only on success. A failed import is reported as a test failure and gives a null value.
    auto tx = Tx::mulai(db);
    auto r = impor_berkas_lama(db, dok);
    EXPECT_TRUE(r) << r.error();
    if (r) (void)tx->selesai();
    return r ? *r : json();
  }
  json proyek(const json& h) {
    return **db.satu("SELECT lokasi, ikk, tahun, oh FROM proyek WHERE id = ?1", h["id"].get<std::string>());
  }
};

TEST_F(Lama, PustakaMenentukanSektor) {
  auto dok = dokumen();
  dok["dbv"] = "SE47-2026-r4";
  auto h = impor_dok(dok);
  EXPECT_EQ(h["sektor"], "ck");
  EXPECT_EQ(h["peringatan"].back(),
            "Pustaka di file SE47-2026-r4, di Kestrova ERP Zozidazize " + ck().versi + ".");

  // The water library is the published edition too: a file of its
  // edition opens on it without a word.
  {
    const Pustaka& sda = **pustaka_sektor("sda");
    // The absence of a warning below is only meaningful while the loaded library is the published
    // edition, so that is asserted first.
    ASSERT_EQ(sda.versi, sda.versi_terbit);
    auto d = dokumen();
    d["dbv"] = sda.versi;
    auto air = impor_dok(d);
    EXPECT_EQ(air["sektor"], "sda");
    for (const json& w : air["peringatan"]) EXPECT_EQ(w.get<std::string>().find("Pustaka di file"), std::string::npos) << w;
  }
  // The roads and buildings libraries are published now: a file of their
  // own edition opens without a word, one of the edition the buildings
  // library replaced opens on it and says so.
  const Pustaka& bm = **pustaka_sektor("bm");
  ASSERT_EQ(bm.versi, bm.versi_terbit);
  auto d = dokumen();
  d["dbv"] = bm.versi;
  auto jalan = impor_dok(d);
  EXPECT_EQ(jalan["sektor"], "bm");
  for (const json& w : jalan["peringatan"]) EXPECT_EQ(w.get<std::string>().find("Pustaka di file"), std::string::npos) << w;
  // The literal edition in the lines below depends on this; when the library moves to a new
  // edition, this assertion fails first and points to the texts to update.
  ASSERT_EQ(ck().versi, "CK-2025");
  d["dbv"] = "CK-2025";
  auto sama = impor_dok(d);
  EXPECT_EQ(sama["sektor"], "ck");
  for (const json& w : sama["peringatan"]) EXPECT_EQ(w.get<std::string>().find("Pustaka di file"), std::string::npos) << w;
  for (const char* lama : {"SE47-2026-r5", "contoh-SE47-2026-r5"}) {
    d["dbv"] = lama;
    auto hp = impor_dok(d);
    EXPECT_EQ(hp["sektor"], "ck") << lama;
    EXPECT_EQ(hp["peringatan"].back(), "Pustaka di file " + std::string(lama) + ", di Kestrova ERP Zozidazize CK-2025.");
  }

  struct Kasus {
    json dok;
    std::string galat;
  };
  // The library text decides the sector, so without a known one there is nothing to import into. A
  // document that is not an object is treated like one with an empty library text.
  const Kasus kasus[] = {
      {{{"dbv", "SE47-2020"}}, "Pustaka AHSP \"SE47-2020\" di file ini belum dikenal Kestrova ERP Zozidazize."},
      {{{"dbv", ""}}, "Pustaka AHSP \"\" di file ini belum dikenal Kestrova ERP Zozidazize."},
      {json::array({1}), "Pustaka AHSP \"\" di file ini belum dikenal Kestrova ERP Zozidazize."},
  };
  for (const auto& k : kasus) EXPECT_EQ(impor_berkas_lama(db, k.dok).error(), k.galat);
}

TEST_F(Lama, LokasiTahunDanBiayaUmum) {
  struct Kasus {
    json set;
    json lokasi, ikk, tahun, oh;
    bool peringatan_lokasi;
  };
  // The document's own index counts only with the location "_lain", and 0 there means none. A year
  // is taken from a text that is wholly an integer, so "20a5" and the number 2025 both give null
  // while "-3" is kept. "12,5" is read with a decimal comma. An unknown place is cleared with a
  // warning, an empty one without.
  const Kasus kasus[] = {
      {{{"loc", "_lain"}, {"ikk", 1.25}, {"ta", "2025"}}, "", 1.25, 2025, 0.0, false},
      {{{"loc", "_lain"}, {"ikk", 0}, {"ta", "20a5"}}, "", nullptr, nullptr, 0.0, false},
      {{{"loc", "Kota Entah"}, {"ta", 2025}, {"oh", "12,5"}}, "", nullptr, nullptr, 12.5, true},
      {{{"loc", ""}, {"ta", "-3"}}, "", nullptr, -3, 0.0, false},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.set.dump());
    auto h = impor_dok({{"dbv", ck().versi}, {"set", k.set}});
    auto p = proyek(h);
    EXPECT_EQ(p["lokasi"], k.lokasi);
    EXPECT_EQ(p["ikk"], k.ikk);
    EXPECT_EQ(p["tahun"], k.tahun);
    EXPECT_EQ(p["oh"], k.oh);
    const bool ada = !h["peringatan"].empty() && h["peringatan"][0].get<std::string>().starts_with("Lokasi \"");
    EXPECT_EQ(ada, k.peringatan_lokasi);
    if (ada) EXPECT_EQ(h["peringatan"][0], "Lokasi \"Kota Entah\" tidak ada di daftar IKK; isi lokasi di Info proyek.");
  }
}

TEST_F(Lama, BagianPekerjaan) {
  const std::string kode = entri().kode;
  struct Kasus {
    std::string nama;
    json bag, rab;
    json bagian;  // section name → its number of items
    std::string peringatan;
  };
  // An item naming an unlisted section goes to the first one, and a section with an empty name is
  // called "Pekerjaan". Without a section list, one section of that name takes all items, even one
  // that names no section. With no items, no section is left.
  const Kasus kasus[] = {
      {"bagian tak terdaftar ke bagian pertama",
       {{{"id", "b1"}, {"n", "Satu"}}, {{"id", "b2"}, {"n", ""}}, {{"id", "b3"}, {"n", "Tiga"}}},
       {{{"a", kode}, {"b", "bx"}}, {{"a", kode}, {"b", "b2"}}},
       {{"Satu", 1}, {"Pekerjaan", 1}},
       "1 bagian pekerjaan kosong di Kestrova lama tidak dibawa."},
      {"tanpa bag", nullptr, {{{"a", kode}, {"b", "b1"}}, {{"a", "Q.1"}}}, {{"Pekerjaan", 2}}, ""},
      {"rab kosong", {{{"id", "b1"}, {"n", "Satu"}}, {{"id", "b2"}, {"n", "Dua"}}}, json::array(), json::object(),
       "2 bagian pekerjaan kosong di Kestrova lama tidak dibawa."},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    json dok = {{"dbv", ck().versi}, {"rab", k.rab}};
    if (!k.bag.is_null()) dok["bag"] = k.bag;
    auto h = impor_dok(dok);
    // The left join keeps sections that have no items, so an empty section stored by mistake would
    // appear with a count of 0.
    auto b = db.semua(
        "SELECT b.nama, count(i.id) AS n FROM bagian b LEFT JOIN item i ON i.bagian_id = b.id WHERE b.proyek_id = ?1 "
        "GROUP BY b.id ORDER BY b.urut",
        h["id"].get<std::string>());
    json peta = json::object();
    for (const json& r : *b) peta[r["nama"].get<std::string>()] = r["n"];
    EXPECT_EQ(peta, k.bagian);
    const bool ada = std::find(h["peringatan"].begin(), h["peringatan"].end(), k.peringatan) != h["peringatan"].end();
    EXPECT_TRUE(k.peringatan.empty() || ada) << h["peringatan"].dump();
    if (k.rab.empty()) EXPECT_EQ(h["total"], 0.0);
  }
}

TEST_F(Lama, KodeTakDikenalDanHargaKosong) {
  const EntriPustaka& e = entri();
  // A listed price of 0 counts as no price, and a price row whose code is a number is ignored.
  // ZZ.1 is used three times but has to be reported as one unknown code.
  json dok = {{"dbv", ck().versi},
              {"hsd", {{{"k", ck().sd[e.komponen[0].sd].kode}, {"h", 0}}, {{"k", 5}, {"h", 9}}}},
              {"rab",
               {{{"a", "ZZ.1"}, {"u", "Pagar"}}, {{"a", "ZZ.1"}}, {{"a", e.kode}}, {{"a", e.kode}}, {{"a", "ZZ.1"}}}}};
  auto h = impor_dok(dok);
  const std::string id = h["id"];
  auto bebas = db.semua("SELECT uraian FROM item WHERE proyek_id = ?1 AND ahsp_kode IS NULL ORDER BY urut", id);
  EXPECT_EQ(*bebas, json::parse(R"J([{"uraian":"Pagar (kode ZZ.1 tidak dikenal)"},
    {"uraian":"Pekerjaan (kode ZZ.1 tidak dikenal)"},{"uraian":"Pekerjaan (kode ZZ.1 tidak dikenal)"}])J"));
  // The library item's components are priced once (two lines of one
  // component, once); none has a price.
  std::set<std::string> komponen;
  for (const auto& b : e.komponen) komponen.insert(ck().sd[b.sd].kode);
  const auto n = komponen.size();
  // Equal counts show three things at once: repeated use of the analysis adds no second price row,
  // unpriced components still get one, and the row with the numeric code gets none.
  EXPECT_EQ(jumlah("harga"), static_cast<int64_t>(n));
  EXPECT_EQ(h["peringatan"], json({"1 kode pekerjaan tidak ada di pustaka " + ck().versi +
                                       " (ZZ.1); dibawa sebagai item bebas Rp 0, sama seperti hitungan Kestrova lama.",
                                   std::to_string(n) + " komponen belum berharga di file; isi di Harga dasar."}));
}

TEST_F(Lama, AnalisaBuatanSendiri) {
  const EntriPustaka& e = entri();
  // The `u` values probe what marks an analysis as user-made: true, 1 and 2 do, while 0, 0.5, the
  // text "1" and false do not. The first entry reuses a library code, in which case the library's
  // analysis wins.
  json dok = {{"dbv", ck().versi},
              {"ahsp",
               {{{"k", e.kode}, {"u", true}, {"n", "Tiruan"}, {"c", {{{"k", "Q.9"}, {"q", 1}}}}},
                {{"k", "X.2"}, {"u", 1}, {"c", {{{"k", "Q.2"}, {"q", 1}}}}},
                {{"k", "X.3"}, {"u", 2}, {"c", {{{"k", "Q.3"}, {"q", "2,5"}}, "bukan objek"}}},
                {{"k", "X.4"}, {"u", 0}},
                {{"k", "X.5"}, {"u", 0.5}},
                {{"k", "X.6"}, {"u", "1"}},
                {{"k", "X.7"}, {"u", false}}}},
              {"rab",
               {{{"a", e.kode}}, {{"a", "X.3"}}, {{"a", "X.4"}}, {{"a", "X.5"}}, {{"a", "X.6"}}, {{"a", "X.7"}}}}};
  auto h = impor_dok(dok);
  const std::string id = h["id"];
  // Only X.3 is user-made and used; X.2 is user-made but unused.
  EXPECT_EQ(*db.semua("SELECT kode FROM ahsp WHERE proyek_id = ?1 AND sumber = 'proyek'", id),
            json::parse(R"([{"kode":"X.3"}])"));
  // The line that is no object keeps its place, with an empty code and a coefficient of 0, so the
  // numbering of the lines is preserved.
  EXPECT_EQ(*db.semua("SELECT urut, kode, koef FROM ahsp_komp WHERE proyek_id = ?1 AND ahsp_kode = 'X.3'", id),
            json::parse(R"([{"urut":0,"kode":"Q.3","koef":2.5},{"urut":1,"kode":"","koef":0.0}])"));
  EXPECT_EQ(**db.nilai<int64_t>("SELECT count(*) FROM harga WHERE proyek_id = ?1 AND kode IN ('Q.9','Q.2')", id), 0);
  // X.4 to X.7 do not count as user-made, so their codes are unknown and they become four free
  // items.
  EXPECT_EQ(**db.nilai<int64_t>("SELECT count(*) FROM item WHERE proyek_id = ?1 AND ahsp_kode IS NULL", id), 4);
  EXPECT_EQ(h["peringatan"][0], "Analisa buatan sendiri " + e.kode +
                                    " memakai kode AHSP PUPR; seperti di Kestrova lama, yang dipakai AHSP PUPR.");
}

TEST_F(Lama, RincianSmkk) {
  struct Kasus {
    std::string nama;
    json smkk;
    bool komponen;
    int64_t baris;
  };
  const json rows = {{0, "Dokumen", "ls", 1, 100}, {3, "Asuransi", "ls", 1, 200}};
  // Only a literal false in `on` switches the breakdown off; a missing value or the number 0
  // leaves it on. The rows also need a price row for SMKK to belong to, so they are dropped when
  // no used analysis has that component.
  const Kasus kasus[] = {
      {"on true", {{"on", true}, {"rows", rows}}, true, 2},
      {"tanpa on", {{"rows", rows}}, true, 2},
      {"on bukan boolean", {{"on", 0}, {"rows", rows}}, true, 2},
      {"on false", {{"on", false}, {"rows", rows}}, true, 0},
      {"tanpa komponen SMKK", {{"rows", rows}}, false, 0},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    json dok = {{"dbv", ck().versi},
                {"set", {{"smkk", k.smkk}, {"oh", 10}}},
                {"hsd", {{{"k", "SMKK"}, {"h", 777}}}},
                {"ahsp", {{{"k", "X.1"}, {"u", 1}, {"c", {{{"k", k.komponen ? "SMKK" : "Q.1"}, {"q", 1}}}}}}},
                {"rab", {{{"a", "X.1"}}}}};
    auto h = impor_dok(dok);
    const std::string id = h["id"];
    EXPECT_EQ(**db.nilai<int64_t>("SELECT count(*) FROM harga_rincian WHERE proyek_id = ?1", id), k.baris);
    EXPECT_EQ(h["rincian"].size(), k.baris ? 1u : 0u);
    // The file's price of 777 stands whether or not a breakdown is stored, although the rows sum
    // to 300.
    if (k.komponen) EXPECT_EQ(**db.nilai<double>("SELECT harga FROM harga WHERE proyek_id = ?1", id), 777.0);
  }
}

// ---- the document's small readers ---------------------------------------

TEST(DokumenLama, BarisRincian) {
  // Three of the seven values are readable. Dropped are the row that is too short, the index
  // written as 1.0, the negative index and the plain text. A sixth element is ignored, and wrong
  // types after a good index give an empty description or 0 and do not discard the row.
  const json rows = json::parse(R"([
    [9, " Rambu ", "bh", "1", "2,5"], [1], [1.0, "a", "b", 1, 1], [-1, "a", "b", 1, 1], "teks",
    [2, "Ahli", "OB", 2, 3, "lebih"], [0, 5, null, {}, []]])");
  auto smkk = daftar_baris_rincian(rows, nama_komponen_smkk());
  ASSERT_EQ(smkk.size(), 3u);
  EXPECT_EQ(smkk[0].kelompok, "Komponen 10");
  EXPECT_EQ(smkk[0].uraian, "Rambu");
  EXPECT_EQ(smkk[0].volume, 1);
  EXPECT_EQ(smkk[0].harga, 2.5);
  EXPECT_EQ(smkk[1].kelompok, "Alat pelindung kerja (APK) dan alat pelindung diri (APD)");
  EXPECT_EQ(smkk[2].kelompok, "Penyiapan dokumen penerapan SMKK");
  EXPECT_EQ(smkk[2].uraian, "");
  EXPECT_EQ(smkk[2].volume, 0);
  auto mob = daftar_baris_rincian(json::parse(R"([[7, "x", "ls", 1, 1], [4, "y", "ls", 1, 1]])"),
                                  nama_kelompok_mobilisasi());
  EXPECT_EQ(mob[0].kelompok, "Kelompok 8");
  EXPECT_EQ(mob[1].kelompok, "Mobilisasi lainnya & demobilisasi");
  EXPECT_TRUE(daftar_baris_rincian(json::object(), nama_komponen_smkk()).empty());
}

TEST(DokumenLama, KodeMobilisasi) {
  // Byte order is not numeric order: "LS.1.2b" comes before "LS.10" because a dot sorts below "0",
  // and "LS.9" comes last. In the next case the capital "B" sorts before "b".
  EXPECT_EQ(kode_mobilisasi(json::parse(R"({"sa": {"LS.10": 1, "LS.9": 2, "LS.1.2b": 3}})")), "LS.1.2b");
  EXPECT_EQ(kode_mobilisasi(json::parse(R"({"sa": {"b": 1, "B": 2}})")), "B");
  EXPECT_EQ(kode_mobilisasi(json::parse(R"({"sa": {}})")), "LS.1.2");
  EXPECT_EQ(kode_mobilisasi(json::parse(R"({"sa": [1]})")), "LS.1.2");
  EXPECT_EQ(kode_mobilisasi(json()), "LS.1.2");
}

}  // namespace
}  // namespace kestrova
