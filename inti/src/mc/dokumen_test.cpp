/*
 * Puts documents through upload, list, download and deletion on the fixture's database, and checks
 * both the replies and the stored rows. Each test first creates project p1 with proyek_kontrak,
 * then uploads from a valid set of arguments in which it replaces only the fields it is about.
 * Results are read back by SQL, so that a wrong stored value shows even where the reply looks
 * right. Error texts are compared in full, with "(berhasil)" standing for success.
 */
#include <gtest/gtest.h>

#include <string>

#include "inti/src/lib/base64.hpp"
#include "inti/src/mc/uji_mc.hpp"

namespace kestrova::uji {
namespace {

// Supplies an upload that is valid as it stands, so a refusal in a test comes from the fields that
// the test changed.
class Dokumen : public UjiMc {
 protected:
  // update() replaces whole keys: a null in `tambahan` is sent as null and does not remove the
  // key.
  json unggah_args(json tambahan = json::object()) {
    json a = {{"proyek_id", "p1"}, {"kategori", "Kontrak"}, {"nama_file", "spk.pdf"}, {"isi", base64_enkode("%PDF")}};
    a.update(tambahan);
    return a;
  }
  HasilOperasi unggah(json tambahan = json::object(), std::string_view oleh = "Bu Ani") {
    return dokumen_unggah(db, unggah_args(std::move(tambahan)), oleh);
  }
  // Counts over all projects, so a row stored under the wrong one would show too.
  int64_t jumlah() { return satu("SELECT count(*) AS n FROM dokumen")["n"].get<int64_t>(); }
};

TEST_F(Dokumen, UnggahMenolakDanTidakMenyimpanApaPun) {
  proyek_kontrak();
  auto mc = buat();
  proyek_kontrak("p2");
  // A real certificate, but of project p2: referring to it from p1 must fail just like a missing
  // one.
  auto mc_lain = buat("mc0", "p2");
  // Each case breaks the valid upload in one respect. The Base64 cases show that a line break
  // inside, missing padding and a data: prefix are all refused.
  struct Kasus {
    json args;
    std::string pesan;
  } kasus[] = {
      {{{"proyek_id", "tidak-ada"}}, "Proyek tidak ditemukan."},
      {{{"proyek_id", ""}}, "Proyek wajib diisi."},
      {{{"kategori", "foto"}}, "Kategori dokumen tidak dikenal."},
      {{{"kategori", " "}}, "Kategori wajib diisi."},
      {{{"nama_file", nullptr}}, "Nama file wajib diisi."},
      {{{"isi", ""}}, "Isi file wajib diisi."},
      {{{"isi", "JVBE\nRg=="}}, "Isi file tidak valid."},
      {{{"isi", "JVBERg"}}, "Isi file tidak valid."},
      {{{"isi", "data:application/pdf;base64,JVBERg=="}}, "Isi file tidak valid."},
      {{{"tanggal", "2024-02-30"}}, "Tanggal tidak valid (format TTTT-BB-HH)."},
      {{{"ref_jenis", " mc"}}, "Rujukan dokumen tidak dikenal."},
      {{{"ref_jenis", "MC"}}, "Rujukan dokumen tidak dikenal."},
      {{{"ref_jenis", "mc"}, {"ref_id", mc_lain}}, "BA yang dirujuk tidak ada di proyek ini."},
      {{{"ref_jenis", "mc"}}, "BA yang dirujuk tidak ada di proyek ini."},
  };
  // The arguments are printed on failure, since the loop alone would not tell which case broke.
  for (const auto& k : kasus) EXPECT_EQ(galat(unggah(k.args)), k.pesan) << k.args.dump();
  EXPECT_EQ(jumlah(), 0);
  // The counterpart of the refusals: the same reference passes once the certificate belongs to the
  // project.
  EXPECT_EQ(galat(unggah({{"ref_jenis", "mc"}, {"ref_id", mc}})), "(berhasil)");
}

TEST_F(Dokumen, UnggahMerapikanDanMenyimpan) {
  proyek_kontrak();
  // The category, file name and number must come back trimmed and the blank title replaced, while
  // mime and ref_id must keep their spaces.
  auto r = unggah({{"kategori", " Foto "},
                   {"nama_file", " foto 1.jpg "},
                   {"judul", "   "},
                   {"nomor", " 12/SPK "},
                   {"tanggal", "2024-6-1"},
                   {"mime", " image/jpeg"},
                   {"ref_jenis", "kontrak"},
                   {"ref_id", " apa saja "}},
                  "Pak Budi");
  ASSERT_TRUE(r) << r.error();
  // typeof(isi) proves that the content went in as a BLOB and not as text.
  auto d = satu("SELECT kategori, judul, nomor, tanggal, nama_file, mime, ukuran, ref_jenis, ref_id, oleh, "
                "typeof(isi) AS t FROM dokumen");
  EXPECT_EQ(d, (json{{"kategori", "Foto"}, {"judul", "foto 1.jpg"}, {"nomor", "12/SPK"}, {"tanggal", "2024-06-01"},
                     {"nama_file", "foto 1.jpg"}, {"mime", " image/jpeg"}, {"ukuran", 4}, {"ref_jenis", "kontrak"},
                     {"ref_id", " apa saja "}, {"oleh", "Pak Budi"}, {"t", "blob"}}));
}

TEST_F(Dokumen, BatasUkuranTepat25MB) {
  proyek_kontrak();
  // Starts at exactly the limit; the one byte added below must tip it over.
  std::string isi(DOKUMEN_MAKS, '\x7f');
  EXPECT_EQ(galat(unggah({{"isi", base64_enkode(isi)}})), "(berhasil)");
  isi.push_back('\0');
  EXPECT_EQ(galat(unggah({{"isi", base64_enkode(isi)}})),
            "File terlalu besar (maksimal 25 MB). Kecilkan pindaian (mis. 150–200 dpi) atau pisah per bagian.");
  // Padding without any data is an invalid encoding, not an empty file.
  EXPECT_EQ(galat(unggah({{"isi", "===="}})), "Isi file tidak valid.");
  EXPECT_EQ(jumlah(), 1);
  // The single row left is the one of exactly the limit, so the refused uploads stored nothing.
  EXPECT_EQ(satu("SELECT ukuran FROM dokumen")["ukuran"], DOKUMEN_MAKS);
}

// Decoded by the server's upload stage before the turn: the same bytes
// stored, the same limit, and the Base64 text no longer in the arguments.
TEST_F(Dokumen, UnggahanYangDibacaSebelumGiliran) {
  proyek_kontrak();
  const std::string isi(DOKUMEN_MAKS, '\x01');
  // The second round is one byte over the limit, which must still be refused when the content was
  // decoded beforehand.
  for (bool lebih : {false, true}) {
    json args = unggah_args({{"isi", base64_enkode(lebih ? isi + "x" : isi)}});
    // Held in a variable so that it lives through the dokumen_unggah call below.
    Titipan t = titip_dokumen(args);
    // The full Base64 text would run to over 33 million characters, so anything under 100 shows
    // that it was taken out.
    EXPECT_LT(args["isi"].get_ref<const std::string&>().size(), 100u);
    auto r = dokumen_unggah(db, args, "Bu Ani");
    if (lebih) {
      EXPECT_EQ(galat(r), "File terlalu besar (maksimal 25 MB). Kecilkan pindaian (mis. 150–200 dpi) atau pisah per "
                          "bagian.");
    } else {
      ASSERT_TRUE(r) << r.error();
      auto st = db.siapkan("SELECT isi FROM dokumen WHERE id = ?1");
      // value_or(false) makes a failed step count as a failure, the same as a missing row.
      ASSERT_TRUE(st && st->ikat(1, (*r)["id"].get<std::string>()) && st->langkah().value_or(false));
      // Compared with == inside EXPECT_TRUE, so a mismatch does not print 25 MB of content.
      EXPECT_TRUE(st->kolom_teks_lihat(0) == isi);
    }
  }
  EXPECT_EQ(jumlah(), 1);
}

TEST_F(Dokumen, DaftarTanpaIsiTerbaruDuluUnduhDanHapus) {
  proyek_kontrak();
  EXPECT_EQ(*dokumen_daftar(db, {{"proyek_id", "tidak-ada"}}),
            json::parse(R"({"dokumen":[],"kategori":["Kontrak","SPMK","Jaminan","Berita acara","Gambar","Surat",
                            "Foto","Lainnya"]})"));
  // The length is given because the content begins with a NUL byte, at which a plain C string
  // would end.
  std::string biner("\x00\xff\x10 isi", 7);
  auto a = unggah({{"isi", base64_enkode(biner)}, {"mime", "application/pdf"}});
  auto b = unggah({{"nama_file", "b.pdf"}});
  ASSERT_TRUE(a && b);
  // Chosen so that a wrong order shows: by number 1000 is newer and `a` comes first, while by
  // text, or by rowid alone, `b` would.
  sql("UPDATE dokumen SET dibuat = '1000' WHERE id = '" + (*a)["id"].get<std::string>() + "'");
  sql("UPDATE dokumen SET dibuat = '999' WHERE id = '" + (*b)["id"].get<std::string>() + "'");
  auto d = dokumen_daftar(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(d) << d.error();
  ASSERT_EQ((*d)["dokumen"].size(), 2u);
  EXPECT_EQ((*d)["dokumen"][0]["id"], (*a)["id"]);
  EXPECT_FALSE((*d)["dokumen"][0].contains("isi"));
  EXPECT_EQ((*d)["dokumen"][0]["ukuran"], 7);

  auto u = dokumen_unduh(db, {{"id", (*a)["id"]}});
  ASSERT_TRUE(u) << u.error();
  // dump() sorts the keys, so this also pins the order in which the download writes them.
  EXPECT_EQ(u->isi, (json{{"nama", "spk.pdf"}, {"mime", "application/pdf"}, {"data", base64_enkode(biner)}}).dump());
  // The announced size must equal the real length of the encoded text, here 12 for 7 bytes.
  EXPECT_EQ(*ukuran_dokumen_unduh(db, {{"id", (*a)["id"]}}), base64_enkode(biner).size());

  EXPECT_TRUE(dokumen_hapus(db, {{"id", (*a)["id"]}}));
  EXPECT_EQ(galat(dokumen_hapus(db, {{"id", (*a)["id"]}})), "Dokumen tidak ditemukan.");
  auto tolak = [&](json args) {
    auto r = dokumen_unduh(db, args);
    return r ? std::string("(berhasil)") : r.error();
  };
  EXPECT_EQ(tolak({{"id", (*a)["id"]}}), "Dokumen tidak ditemukan.");
  EXPECT_EQ(tolak({{"id", " "}}), "Dokumen wajib diisi.");
  // For a deleted document the size is 0 and not an error, unlike the download above.
  EXPECT_EQ(*ukuran_dokumen_unduh(db, {{"id", (*a)["id"]}}), 0u);
}

// The reply is written as text: byte for byte what the reply writer makes
// of the same value, whatever the stored names hold (quotes, control
// characters, non-ASCII, bytes that are not UTF-8) and for every length of
// content modulo 3.
TEST_F(Dokumen, UnduhSepertiPenulisBalasan) {
  proyek_kontrak();
  const std::string nama[] = {"spk.pdf", "Berita \"acara\"\\1.pdf", "tab\tdan\nbaris", "m\xC2\xB2 gambar", "rusak\xFF\xC3.pdf", ""};
  const std::string isi[] = {"", "a", "ab", "abc", std::string("\x00\xff\x10 isi", 7), std::string(3000, '\x7f')};
  for (const auto& n : nama)
    for (const auto& b : isi) {
      // An upload refuses empty content, so "x" stands in for it here and the UPDATE below puts in
      // the real bytes.
      auto a = unggah({{"nama_file", "x.pdf"}, {"isi", base64_enkode(b.empty() ? "x" : b)}, {"mime", n}});
      ASSERT_TRUE(a) << a.error();
      const std::string id = (*a)["id"].get<std::string>();
      // Names as another program may have stored them: not through JSON.
      auto st = db.siapkan("UPDATE dokumen SET nama_file = ?1, isi = ?2 WHERE id = ?3");
      ASSERT_TRUE(st && st->ikat_semua(n, Blob(b), id) && st->langkah());
      auto u = dokumen_unduh(db, {{"id", id}});
      ASSERT_TRUE(u) << u.error();
      json nilai{{"nama", n}, {"mime", n}, {"data", base64_enkode(b)}};
      // The replace handler turns bytes that are not UTF-8 into U+FFFD; the default handler would
      // throw on the "rusak" name.
      EXPECT_EQ(u->isi, nilai.dump(-1, ' ', false, json::error_handler_t::replace)) << n << " " << b.size();
    }
}

TEST_F(Dokumen, SertifikatMenghitungDokumennya) {
  proyek_kontrak();
  auto mc = buat();
  ASSERT_TRUE(unggah({{"ref_jenis", "mc"}, {"ref_id", mc}}));
  // Belongs to the contract, so it must stay out of the certificate's count: 1 below, not 2.
  ASSERT_TRUE(unggah({{"ref_jenis", "kontrak"}}));
  auto r = mc_baca(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["dokumen"], 1);
}

}  // namespace
}  // namespace kestrova::uji
