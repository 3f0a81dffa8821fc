// Versions: one draft at a time, a new draft as a copy of the version in
// force or of a named one, numbers after deletes, what a fixed version
// refuses, and the budget recount on fixing.
#include <gtest/gtest.h>

#include "inti/src/besi/besi.hpp"
#include "inti/src/besi/uji_besi.hpp"

namespace kestrova {
namespace {

// Must equal the refusal of wajib_versi_draf character for character. The line breaks differ, but
// the joined text is the same.
const std::string TETAP =
    "Versi ini sudah ditetapkan dan tidak bisa diubah. Buat versi baru (mis. gambar kerja atau addendum) — versi lama "
    "tetap tersimpan sebagai pembanding.";

class Versi : public uji::ProyekBesi {
 protected:
  // Starts from a complete valid request and lets the caller replace single fields: passing jenis
  // "kerja" overrides "tender" and keeps the rest.
  json baru(json a = json::object()) {
    json args = {{"proyek_id", "p"}, {"jenis", "tender"}, {"gambar", "S-01 s.d. S-12"}, {"_oleh", "Ani"}};
    args.update(a);
    return jalan(besi_versi_baru, args);
  }
  std::string id_baru(json a = json::object()) { return baru(a)["id"].get<std::string>(); }
  // Puts one percentage on i1 and one cut row on i2, so both tables have something to copy. The
  // order number is 3 and not 0, so a copy that renumbers rows would show. The fixed "bp-" id
  // allows one call per version.
  void isi(const std::string& versi) {
    sql("INSERT INTO besi_persen(versi_id, item_id, varian, persen) VALUES ('" + versi + "', 'i1', 'D13', 100);"
        "INSERT INTO besi_potong(id, versi_id, item_id, urut, elemen, varian, batang, panjang, catatan) VALUES ('bp-" +
        versi + "', '" + versi + "', 'i2', 3, 'K1', 'D10', 4, 3.5, 'c')");
  }
  // Leaves out the row id and the version id, the two things a copy must change, so a source and
  // its copy compare equal. The queries set no order, which is enough for the single row per table
  // that isi writes.
  json isi_versi(const std::string& versi) {
    return {semua("SELECT item_id, varian, persen FROM besi_persen WHERE versi_id = '" + versi + "'"),
            semua("SELECT item_id, urut, elemen, jumlah_elemen, varian, batang, panjang, bentang, jarak, kg, catatan "
                  "FROM besi_potong WHERE versi_id = '" + versi + "'")};
  }
};

TEST_F(Versi, PertamaKosongDanSalinanBerlaku) {
  json v = baru();
  EXPECT_EQ(v["nomor"], 1);
  const std::string v1 = v["id"];
  json d = satu("SELECT judul, status, pembuat, dari_id, dokumen_id FROM besi_versi WHERE id = '" + v1 + "'");
  // dari_id is null because no version was in force to copy from, and the title was filled in from
  // the drawing kind.
  EXPECT_EQ(d, (json{{"judul", "Gambar tender"}, {"status", "draf"}, {"pembuat", "Ani"}, {"dari_id", nullptr},
                     {"dokumen_id", nullptr}}));
  // A version without rows cannot be fixed, so it needs content first.
  isi(v1);
  EXPECT_EQ(jalan(besi_versi_tetapkan, {{"id", v1}, {"_oleh", "Budi"}})["ok"], true);
  EXPECT_EQ(satu("SELECT status, tetap_oleh FROM besi_versi WHERE id = '" + v1 + "'"),
            (json{{"status", "berlaku"}, {"tetap_oleh", "Budi"}}));

  // an empty salin_dari copies the version in force: same rows, new ids
  const std::string v2 = id_baru({{"jenis", "kerja"}, {"salin_dari", ""}, {"judul", "  Shop  "}});
  EXPECT_EQ(isi_versi(v2), isi_versi(v1));
  EXPECT_EQ(satu("SELECT dari_id, judul, nomor FROM besi_versi WHERE id = '" + v2 + "'"),
            (json{{"dari_id", v1}, {"judul", "Shop"}, {"nomor", 2}}));
  EXPECT_EQ(satu("SELECT count(*) AS n FROM besi_potong WHERE id = 'bp-" + v1 + "'")["n"], 1);
  // Two distinct ids are the original row and its copy. Together with the check before it, this
  // shows that the original was neither moved nor reused.
  EXPECT_EQ(satu("SELECT count(DISTINCT id) AS n FROM besi_potong")["n"], 2);

  // fixing the second retires the first
  jalan(besi_versi_tetapkan, {{"id", v2}});
  EXPECT_EQ(semua("SELECT nomor, status FROM besi_versi ORDER BY nomor"),
            json::parse(R"([{"nomor":1,"status":"lama"},{"nomor":2,"status":"berlaku"}])"));
  // an old version may be named as the source
  const std::string v3 = id_baru({{"salin_dari", v1}});
  // v2 is in force at this point, so a source of v1 proves that the named version wins over the
  // default.
  EXPECT_EQ(satu("SELECT dari_id FROM besi_versi WHERE id = '" + v3 + "'")["dari_id"], v1);
}

TEST_F(Versi, SatuDrafDanUrutanPenolakanBaru) {
  proyek_besi("q");
  versi("vq", 1, "berlaku", "q");
  struct Kasus {
    const char* nama;
    json args;
    std::string harap;
  } kasus[] = {
      {"tanpa proyek", {{"proyek_id", " "}}, "Proyek wajib diisi."},
      {"tanpa jenis", {{"jenis", ""}}, "Jenis gambar wajib diisi."},
      {"jenis asing", {{"jenis", "Tender"}}, "Jenis gambar tidak dikenal."},
      {"tanpa gambar", {{"gambar", "   "}},
       "Tulis nomor/tanggal lembar gambar yang dipakai (mis. \"S-01 s.d. S-12, 3 Mar 2026\"), agar rincian bisa "
       "ditelusuri ke gambarnya."},
      {"dokumen asing", {{"dokumen_id", "dok-q"}}, "Dokumen gambar tidak ada di proyek ini."},
      {"asal tidak ada", {{"salin_dari", "tidak-ada"}}, "Versi rincian besi tidak ditemukan."},
      {"asal proyek lain", {{"salin_dari", "vq"}}, "Versi asal bukan milik proyek ini."},
  };
  // The document does exist, but in project q, so the refusal tests ownership and not just
  // presence.
  sql("INSERT INTO dokumen(id, proyek_id, kategori, judul, nama_file, ukuran, isi, dibuat) "
      "VALUES ('dok-q', 'q', 'gambar', 'G', 'g.pdf', 1, x'00', '1')");
  for (const auto& k : kasus) {
    // Each case starts from a valid request and spoils one field, so the message can come only
    // from that field.
    json a = {{"proyek_id", "p"}, {"jenis", "tender"}, {"gambar", "S-01"}};
    a.update(k.args);
    // The rollback matters to the cases that follow: a bad source is found after the draft is
    // inserted, and a leftover draft would make the next case fail with the message about an open
    // draft.
    EXPECT_EQ(tolak_tx(besi_versi_baru, a), k.harap) << k.nama;
  }
  // a source found wanting after the insert leaves no version behind
  EXPECT_EQ(satu("SELECT count(*) AS n FROM besi_versi WHERE proyek_id = 'p'")["n"], 0);
  const std::string v1 = id_baru();
  // a second draft is refused before the drawings and the source are read
  EXPECT_EQ(tolak(besi_versi_baru, {{"proyek_id", "p"}, {"jenis", "kerja"}, {"salin_dari", "vq"}}),
            "Masih ada versi " + satu("SELECT nomor FROM besi_versi WHERE id = '" + v1 + "'")["nomor"].dump() +
                " berstatus draf. Selesaikan (tetapkan berlaku) atau hapus dulu.");
}

TEST_F(Versi, NomorSetelahHapus) {
  const std::string a = id_baru();
  isi(a);
  jalan(besi_versi_tetapkan, {{"id", a}});
  const std::string b = id_baru();
  EXPECT_EQ(satu("SELECT nomor FROM besi_versi WHERE id = '" + b + "'")["nomor"], 2);
  jalan(besi_versi_hapus, {{"id", b}});
  EXPECT_EQ(satu("SELECT count(*) AS n FROM besi_potong WHERE versi_id = '" + b + "'")["n"], 0);
  // the highest number comes back
  EXPECT_EQ(baru()["nomor"], 2);
  // a lower-numbered draft deleted leaves a gap
  sql("UPDATE besi_versi SET nomor = 7 WHERE id = '" + a + "'");
  // The open draft has to go first, since a project may hold only one and the last call here
  // creates another.
  sql("DELETE FROM besi_versi WHERE status = 'draf'");
  versi("x", 3, "draf");
  jalan(besi_versi_hapus, {{"id", "x"}});
  // Version a holds 7 and the deleted draft held 3, so the next number is 7 + 1. The gap at 3 is
  // not filled.
  EXPECT_EQ(baru()["nomor"], 8);
}

TEST_F(Versi, StatusKaliOperasi) {
  // Each version's id is the same word as its status, so the loop below can use one string both to
  // pick the version and to label a failure.
  versi("lama", 1, "lama");
  versi("berlaku", 2, "berlaku");
  versi("draf", 3, "draf");
  isi("draf");
  struct Op {
    const char* nama;
    HasilOperasi (*fn)(Db&, const json&);
    json args;
  } ops[] = {
      {"ubah", besi_versi_ubah, {{"gambar", "S-02"}}},
      {"tetapkan", besi_versi_tetapkan, json::object()},
      {"hapus", besi_versi_hapus, json::object()},
      {"isi", besi_item_simpan, {{"item_id", "i1"}, {"cara", "kosong"}}},
  };
  for (const auto& op : ops)
    for (std::string status : {"lama", "berlaku", "tidak-ada"}) {
      json a = op.args;
      // Saving an item names the version as versi_id, because its request also carries an item id.
      // The other three operations use id.
      a[std::string(op.fn == besi_item_simpan ? "versi_id" : "id")] = status;
      EXPECT_EQ(tolak(op.fn, a), status == "tidak-ada" ? "Versi rincian besi tidak ditemukan." : TETAP)
          << op.nama << " " << status;
    }
  EXPECT_EQ(tolak(besi_versi_ubah, {{"id", " "}}), "Versi wajib diisi.");
  // the draft passes the guard of each
  EXPECT_EQ(tolak(besi_versi_ubah, {{"id", "draf"}, {"gambar", "S-02"}}), "(diterima)");
  // Only i2 is named here. The percentage row on i1 is left for the check on the next line, which
  // refuses a version without rows.
  EXPECT_EQ(tolak(besi_item_simpan, {{"versi_id", "draf"}, {"item_id", "i2"}, {"cara", "kosong"}}), "(diterima)");
  // Fixing comes last because a version that has been fixed no longer passes the guard the other
  // operations need.
  EXPECT_EQ(tolak(besi_versi_tetapkan, {{"id", "draf"}}), "(diterima)");
}

TEST_F(Versi, UbahDanDetail) {
  sql("INSERT INTO dokumen(id, proyek_id, kategori, judul, nama_file, ukuran, isi, dibuat) "
      "VALUES ('dok-p', 'p', 'gambar', 'Gambar struktur', 'gambar.pdf', 1, x'00', '1')");
  const std::string v = id_baru({{"judul", "Awal"}, {"catatan", "c"}, {"dokumen_id", "dok-p"}});
  EXPECT_EQ(tolak(besi_versi_ubah, {{"id", v}, {"gambar", "  "}}), "Nomor/tanggal lembar gambar wajib diisi.");
  EXPECT_EQ(tolak(besi_versi_ubah, {{"id", v}, {"gambar", "S"}, {"dokumen_id", "lain"}}),
            "Dokumen gambar tidak ada di proyek ini.");
  auto d = detail_versi_besi(db, {v});
  ASSERT_TRUE(d) << d.error();
  // The document has both a title and a file name, and the title is the one shown.
  EXPECT_EQ((*d)[0]["dokumen"], "Gambar struktur");
  // an empty title keeps it, an empty remark clears it, no document unlinks
  jalan(besi_versi_ubah, {{"id", v}, {"gambar", " S-02 "}, {"judul", ""}, {"catatan", ""}, {"dokumen_id", ""}});
  EXPECT_EQ(satu("SELECT judul, gambar, catatan, dokumen_id FROM besi_versi WHERE id = '" + v + "'"),
            (json{{"judul", "Awal"}, {"gambar", "S-02"}, {"catatan", ""}, {"dokumen_id", nullptr}}));
  // a deleted document keeps the id and shows no name
  jalan(besi_versi_ubah, {{"id", v}, {"gambar", "S"}, {"dokumen_id", "dok-p"}});
  sql("DELETE FROM dokumen");
  d = detail_versi_besi(db, {v});
  EXPECT_EQ((*d)[0]["dokumen_id"], "dok-p");
  EXPECT_EQ((*d)[0]["dokumen"], "");
  // The first id is valid, but the unknown second one fails the whole call and no partial list is
  // returned.
  EXPECT_EQ(detail_versi_besi(db, {v, "tidak-ada"}).error(), "Versi rincian besi tidak ditemukan.");
}

TEST_F(Versi, TetapkanDanHitungUlangRap) {
  // Two budget items are stored, so a recount reports 2. Only i1 gets rebar rows below, which
  // shows that the number counts recounted budget items and not items with steel detail.
  sql("INSERT INTO rap_item(item_id, proyek_id, volume, sumber, diubah) VALUES ('i1', 'p', 10, 'analisa', '1'), "
      "('i2', 'p', 5, 'analisa', '1')");
  const std::string v = id_baru();
  EXPECT_EQ(tolak(besi_versi_tetapkan, {{"id", v}}),
            "Rincian masih kosong. Isi minimal satu pekerjaan (persentase atau daftar potong) sebelum ditetapkan.");
  sql("INSERT INTO besi_persen(versi_id, item_id, varian, persen) VALUES ('" + v + "', 'i1', 'D13', 100)");
  struct Kasus {
    std::string tahap, status;  // status "" = no state row
    int64_t harap;
  } kasus[] = {{"kontrak", "", 2}, {"kontrak", "draf", 2}, {"kontrak", "diajukan", 0}, {"kontrak", "disetujui", 0},
               {"penawaran", "", 0}};
  for (const auto& k : kasus) {
    // Each round sets the stage, clears the budget state and turns the version back into a draft.
    // Without that last step the second round would be refused, since the first has already fixed
    // the version.
    sql("UPDATE proyek SET tahap = '" + k.tahap + "'; DELETE FROM rap_status;" +
        (k.status.empty() ? "" : "INSERT INTO rap_status(proyek_id, status) VALUES ('p', '" + k.status + "');") +
        "UPDATE besi_versi SET status = 'draf'");
    json r = jalan(besi_versi_tetapkan, {{"id", v}});
    EXPECT_EQ(r["rap_dihitung_ulang"], k.harap) << k.tahap << " " << k.status;
  }
}

}  // namespace
}  // namespace kestrova
