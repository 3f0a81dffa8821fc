// The closing overview and the document store. First `penutupan.baca` of a
// generated contracted project of 1,000 and of 10,000 items with approved
// daily reports, an MC-100, 20 frozen progress bills and 200 defects with a
// 256 KiB photo each, beside the estimate computation `proyek.hitung`
// (`hitung_rab`) of the same project, which the overview runs several
// times over (its own progress, the contract reading, the certificate, the
// bill register); the same reading once more with photos of 4 MiB in place
// of 256 KiB shows that no photo byte is read. Then the upload and the
// download of a 25 MiB document through the HTTP API (`dokumen.unggah`,
// `dokumen.unduh`, signed in, on loopback): time and the growth of the
// process's peak resident memory, as a multiple of the file size.
//
//   bench_penutupan [rounds]   rounds per size, 9 unless told
#include <unistd.h>

#include <cstdio>
#include <string>

#include <httplib.h>

#include "bench/bangkit.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/penutupan/penutupan.hpp"
#include "server/src/desktop/mulai.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

// CACAT is also the number of photos, since siapkan stores one per defect. Defect i points at item
// i * 3, so the last one needs item 597 and the project must have at least 598 items.
constexpr int CACAT = 200, TAGIHAN = 20;

// Adds contract, reports, measurement, bills, handover and defects to a project that buat_proyek
// has already filled, in one transaction. The rows are derived from the existing items, so it has
// to run after them and once per file: the fixed ids such as 'mc100-bench' are the same on every
// call.
void siapkan(Db& db, int item, int foto_kib) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak' WHERE id = ?1", PROYEK), "tahap");
  // Contract volume equals the planned volume for every item, and the reports and the MC below
  // copy that same volume, so contracted, installed and measured quantities agree.
  pasti(db.ubah("UPDATE item SET vol_kontrak = volume, hs_kontrak = 1000 WHERE proyek_id = ?1", PROYEK), "item");
  pasti(db.ubah("INSERT INTO kontrak(proyek_id, nomor, tanggal, mulai, waktu_hari, pemeliharaan_hari, retensi, dibuat, "
                "diubah) VALUES (?1, 'K', '2010-01-01', '2010-01-01', 900, 180, 5, '1', '1')",
                PROYEK),
        "kontrak");
  // One approved report per 10 items, installing each item's whole volume.
  pasti(db.ubah("WITH RECURSIVE n(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM n WHERE r < ?2 / 10 - 1) "
                "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) "
                "SELECT printf('lap-%06d', r), ?1, date('2010-01-01', '+' || (r % 800) || ' days'), 'u', 'M', r, "
                "'disetujui' FROM n",
                PROYEK, item),
        "laporan");
  // The modulus must be the report count used above, or lines would name reports that do not
  // exist. With 1,000 items there are 100 reports, and rowids 1, 101, 201 and so on all go to
  // lap-000000, ten items each.
  pasti(db.ubah("INSERT INTO lap_volume(lap_id, item_id, volume) SELECT printf('lap-%06d', (rowid - 1) % (?2 / 10)), "
                "id, volume FROM item WHERE proyek_id = ?1",
                PROYEK, item),
        "volume");
  pasti(db.ubah("INSERT INTO mc(id, proyek_id, jenis, dibuat, diubah) VALUES ('mc100-bench', ?1, 'mc100', '1', '1')",
                PROYEK),
        "mc");
  pasti(db.ubah("INSERT INTO mc_item(mc_id, item_id, volume) SELECT 'mc100-bench', id, volume FROM item "
                "WHERE proyek_id = ?1",
                PROYEK),
        "mc_item");
  // Bills 1 to 20 carry their computed result as stored JSON, with fisik rising in steps of 5 from
  // 0 to 95. In each, retensi 1000 and tagihan 20000 add up to bruto 21000.
  for (int i = 0; i < TAGIHAN; ++i)
    pasti(db.ubah("INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal_sd, tanggal, status, hitung, dibuat) VALUES "
                  "(?1, ?2, 'termin', ?3, '2010-06-30', '2010-07-01', 'dibayar', ?4, '1')",
                  id("tttttttt", i), PROYEK, i + 1,
                  json{{"retensi", 1000.0}, {"tagihan", 20000.0}, {"bruto", 21000.0}, {"fisik", 5.0 * i}}.dump()),
          "termin");
  // The handover date lies inside the 900 contract days that start on 2010-01-01, and the defects'
  // deadline of 2012-07-01 lies inside the 180 days that follow it.
  pasti(db.ubah("INSERT INTO serah_terima(id, proyek_id, jenis, status, ba_tanggal, selesai_tanggal, dibuat, diubah) "
                "VALUES ('pho-bench', ?1, 'pho', 'disetujui', '2012-06-01', '2012-05-30', '1', '1')",
                PROYEK),
        "pho");
  // One buffer serves every defect, so only the database grows with the photo size: 200 photos
  // take 50 MiB at 256 KiB and 800 MiB at 4096 KiB.
  const std::string foto(static_cast<size_t>(foto_kib) * 1024, '\x5a');
  auto c = pasti(db.siapkan("INSERT INTO cacat(id, proyek_id, fase, nomor, uraian, item_id, batas, biaya, dibuat, "
                            "diubah) VALUES (?1, ?2, 'pemeliharaan', ?3, 'Retak', ?4, '2012-07-01', 500000, '1', '1')"),
                 "cacat");
  auto f = pasti(db.siapkan("INSERT INTO cacat_foto(id, cacat_id, tahap, mime, data, dibuat) VALUES "
                            "(?1, ?2, 'temuan', 'image/jpeg', ?3, '1')"),
                 "foto");
  for (int i = 0; i < CACAT; ++i) {
    pasti(c.ikat_semua(id("cccccccc", i), PROYEK, i + 1, id("iiiiiiii", i * 3)), "cacat");
    // An INSERT returns no rows, so the loop normally ends at once. SQLite rejects new bindings on
    // a statement that was stepped and not reset, hence ulang before the next round binds again.
    while (pasti(c.langkah(), "cacat")) {
    }
    c.ulang();
    pasti(f.ikat_semua(id("ffffffff", i), id("cccccccc", i), Blob(foto)), "foto");
    while (pasti(f.langkah(), "foto")) {
    }
    f.ulang();
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

void baca(Db& db) {
  auto r = penutupan_baca(db, {{"proyek_id", PROYEK}});
  if (!r) gagal("penutupan.baca: " + r.error());
}

// Starts the desktop server in this process, signs in, then times three uploads and three
// downloads of the last uploaded document. Ten items are enough, because the project only has to
// own the document.
void dokumen_http(const fs::path& dir) {
  const fs::path p = dir / "dokumen.db";
  buat_proyek(p, 10);
  // Set before the server starts its threads, because changing the environment while another
  // thread reads it is a data race.
  setenv("KESTROVA_TANPA_CADANGAN", "", 1);
  auto s = mulai_server_desktop(p.string(), "tokenbench", (dir / "server-kantor.json").string(), {});
  if (!s) gagal(s.error());
  httplib::Client c("127.0.0.1", s->port);
  c.set_read_timeout(120);
  c.set_write_timeout(120);
  // No session exists yet, so this call carries the token alone; its reply supplies the session
  // that the later calls send beside the token.
  auto r = c.Post("/api/sesi.siapkan", {{"x-token", "tokenbench"}},
                  R"({"nama":"Bench","login":"bench","sandi":"rahasia-123"})", "application/json");
  // Without a reply the result is empty, so it is tested before the status is read through it.
  if (!r || r->status != 200) gagal("siapkan");
  const std::string sesi = json::parse(r->body)["hasil"]["sesi"];
  const httplib::Headers h = {{"x-token", "tokenbench"}, {"x-sesi", sesi}};

  const size_t ukuran = 25u * 1024 * 1024;
  std::string isi(ukuran, '\0');
  // Byte i is the low eight bits of the product shifted right by 13: i = 1 gives 324027, stored as
  // 187. The content varies along the file but is the same in every run.
  for (size_t i = 0; i < ukuran; ++i) isi[i] = static_cast<char>((i * 2654435761u) >> 13);
  // Base64 turns the 26,214,400 bytes into 34,952,536 characters, so one copy of this body already
  // counts as about 1.33 times the file size. It is built before the first baseline is read.
  const std::string badan = json{{"proyek_id", PROYEK}, {"kategori", "Gambar"}, {"nama_file", "gambar.pdf"},
                                 {"mime", "application/pdf"}, {"isi", base64_enkode(isi)}}.dump();
  std::printf("\n| 25 MiB document over HTTP | ms | peak memory growth | × file size |\n|---|---:|---:|---:|\n");
  std::string id_dok;
  for (int k = 0; k < 3; ++k) {
    // VmHWM is a high-water mark that does not fall by itself, so an earlier, higher peak would
    // hide this round's growth. The reset comes first, then the resident size as baseline.
    reset_puncak();
    const long awal = status_kib("VmRSS:");
    auto a = Jam::now();
    auto u = c.Post("/api/dokumen.unggah", h, badan, "application/json");
    const double ms = ms_sejak(a);
    if (!u || u->status != 200) gagal("unggah: " + (u ? u->body.substr(0, 200) : std::string("tanpa jawaban")));
    const long naik = status_kib("VmHWM:") - awal;
    id_dok = json::parse(u->body)["hasil"]["id"];
    // Both memory figures are in KiB: a growth of 51,200 prints as 50.0 MiB and 2.00 times the
    // file.
    std::printf("| upload (round %d) | %.0f | %.1f MiB | %.2f |\n", k + 1, ms, naik / 1024.0, naik * 1024.0 / ukuran);
  }
  const std::string tanya = json{{"id", id_dok}}.dump();
  for (int k = 0; k < 3; ++k) {
    reset_puncak();
    const long awal = status_kib("VmRSS:");
    auto a = Jam::now();
    auto d = c.Post("/api/dokumen.unduh", h, tanya, "application/json");
    const double ms = ms_sejak(a);
    if (!d || d->status != 200) gagal("unduh");
    const long naik = status_kib("VmHWM:") - awal;
    std::printf("| download (round %d) | %.0f | %.1f MiB | %.2f |\n", k + 1, ms, naik / 1024.0, naik * 1024.0 / ukuran);
  }
  std::printf("(The client in this process holds the request body and the reply too; they count in the growth.)\n");
}

}  // namespace

int main(int argc, char** argv) {
  int ulang = argc > 1 ? std::atoi(argv[1]) : 9;
  const fs::path dir = fs::temp_directory_path() / ("bench-penutupan-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("| items | photo KiB | penutupan.baca ms | proyek.hitung ms | × |\n|---:|---:|---:|---:|---:|\n");
  for (int item : {1000, 10000})
    for (int kib : {256, 4096}) {
      // Only the larger project is measured with both photo sizes, so the table has three rows and
      // its last two differ in nothing but the photos.
      if (item == 1000 && kib == 4096) continue;
      const fs::path p = dir / ("penutupan-" + std::to_string(item) + "-" + std::to_string(kib) + ".db");
      buat_proyek(p, item);
      auto db = pasti(Db::buka(p.string()), "buka");
      pasti(buka_database(db), "buka_database");
      siapkan(db, item, kib);
      // Results come back in the order of the lambdas, so r[0] is the overview and r[1] the
      // estimate it is divided by.
      auto r = ukur_bergilir(ulang, {[&] { baca(db); }, [&] { pasti(hitung_rab(db, PROYEK), "rab"); }});
      std::printf("| %d | %d | %.1f | %.1f | %.1f |\n", item, kib, r[0].median, r[1].median, r[0].median / r[1].median);
      std::fflush(stdout);
    }
  dokumen_http(dir);
  // std::_Exit runs no destructors and need not flush stdio, so the buffered rows must be written
  // out and the directory removed before it.
  std::fflush(stdout);
  fs::remove_all(dir);
  std::_Exit(0);  // the server's threads are not joined
}
