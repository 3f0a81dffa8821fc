// The quantity certificates `mc.baca` (MC-0 from the contract volumes,
// MC-100 from the measured ones) on generated contracted projects of 1,000
// and 10,000 items, with daily reports over a year (one per ten items,
// every tenth of them still a draft), an approved MC-0 with one item in
// seven measured otherwise, a draft MC-100 over the installed volumes that
// lacks the items a change order added, and three documents on each
// certificate. Each reply is taken through the dispatch and written as the
// server writes it (the text the handler wrote, or the tree dumped as the
// envelope dumps it).
//
// Beside it, in the same turns, the floor: the light estimate
// (`hitung_rab_ringan`) of the same project and SQLite stepping through the
// certificate's own rows (its header, its items, the approved installed
// volume grouped by item, its documents counted), each column looked at as
// stored. The light estimate and not `proyek.hitung`: the certificate needs
// each item's price, which only the estimate's computation gives, but none
// of the estimate's own reply (its 20 members an item and its totals), so
// writing that reply is no part of what a certificate must cost.
// Prints a Markdown table.
//
//   bench_mc [rounds]   rounds per size and way, 5 unless told
//   BENCH_BALASAN=<file>: each reply also written to <file>-<items>-<kind>,
//   to hold one build's replies to another's.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <variant>

#include "bench/bangkit.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"
#include "inti/src/rab/rab.hpp"
#include "server/src/lib/balasan.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

void siapkan(Db& db, int n) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak', lokasi = 'Kab. Sleman' WHERE id = ?1", PROYEK), "tahap");
  pasti(db.ubah("UPDATE item SET vol_kontrak = volume, hs_kontrak = 1000 + rowid % 37 * 250 WHERE proyek_id = ?1",
                PROYEK),
        "item");
  pasti(db.ubah("INSERT INTO kontrak(proyek_id, nomor, tanggal, mulai, waktu_hari, penyedia_nama, penyedia_jabatan, "
                "pihak_nama, pihak_instansi, dibuat, diubah) VALUES (?1, 'K-1', '2010-01-01', '2010-01-01', 900, "
                "'PT Bangun', 'Direktur', 'Ir. Sari', 'Dinas PU', '1', '1')",
                PROYEK),
        "kontrak");
  // One report per ten items, each installing nine tenths of its items'
  // volume; every tenth report is a draft.
  pasti(db.ubah("WITH RECURSIVE r(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM r WHERE k < ?2 / 10 - 1) "
                "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) "
                "SELECT printf('lap-%06d', k), ?1, date('2010-01-01', '+' || (k % 365) || ' days'), 'u', 'M', k, "
                "CASE WHEN k % 10 = 9 THEN 'draf' ELSE 'disetujui' END FROM r",
                PROYEK, n),
        "laporan");
  pasti(db.ubah("INSERT INTO lap_volume(lap_id, item_id, volume) SELECT printf('lap-%06d', (rowid - 1) % (?2 / 10)), "
                "id, volume * 0.9 FROM item WHERE proyek_id = ?1",
                PROYEK, n),
        "volume");
  pasti(db.ubah("INSERT INTO mc(id, proyek_id, jenis, nomor, tanggal, lokasi, pihak, status, dibuat, diubah) VALUES "
                "('mc0-bench', ?1, 'mc0', 'MC0/01', '2010-01-05', 'Kab. Sleman', "
                "'{\"penyedia\":{\"nama\":\"PT Bangun\",\"jabatan\":\"Direktur\"}}', 'disetujui', '1', '2'), "
                "('mc100-bench', ?1, 'mc100', '', '', 'Kab. Sleman', '{}', 'draf', '1', '3')",
                PROYEK),
        "mc");
  pasti(db.ubah("INSERT INTO mc_item(mc_id, item_id, volume, keterangan) SELECT 'mc0-bench', id, "
                "CASE WHEN rowid % 7 = 0 THEN vol_kontrak + 0.5 ELSE vol_kontrak END, "
                "CASE WHEN rowid % 7 = 0 THEN 'Ukur ulang lapangan' ELSE '' END FROM item WHERE proyek_id = ?1",
                PROYEK),
        "mc0_item");
  // One item in fifty came with a change order after the certificate was
  // made: it has no row of its own and reads as its contract volume.
  pasti(db.ubah("INSERT INTO mc_item(mc_id, item_id, volume) SELECT 'mc100-bench', i.id, "
                "coalesce((SELECT total(v.volume) FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id "
                "WHERE v.item_id = i.id AND h.status = 'disetujui'), 0) FROM item i WHERE i.proyek_id = ?1 "
                "AND i.rowid % 50 != 0",
                PROYEK),
        "mc100_item");
  for (const char* mc : {"mc0-bench", "mc100-bench"})
    for (int d = 0; d < 3; ++d)
      pasti(db.ubah("INSERT INTO dokumen(id, proyek_id, kategori, judul, nama_file, mime, ukuran, isi, ref_jenis, "
                    "ref_id, oleh, dibuat) VALUES (?1, ?2, 'Berita acara', 'BA', 'ba.pdf', 'application/pdf', 4, "
                    "x'25504446', 'mc', ?3, 'U', '1')",
                    std::string(mc) + "-dok-" + std::to_string(d), PROYEK, std::string(mc)),
            "dokumen");
  pasti(db.jalankan("COMMIT"), "commit");
}

// The reply through the dispatch, written as the server writes it.
std::string balasan(Db& db, const char* jenis) {
  auto r = arahkan_jawaban(db, "mc.baca", {{"proyek_id", PROYEK}, {"jenis", jenis}});
  if (!r) gagal(std::string("mc.baca: ") + r.error());
  return std::visit(
      [](auto& v) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, TeksJson>) {
          return std::move(v.isi);
        } else {
          std::string t;
          tulis_json(t, v);
          return t;
        }
      },
      *r);
}

// The floor of one certificate: the light estimate and the certificate's
// own rows.
void lantai(Db& db, const char* jenis, const char* mc_id) {
  auto rab = pasti(hitung_rab_ringan(db, PROYEK), "rab");
  if (rab.jumlah_item == 0) gagal("tanpa item");
  baca_bertipe(db, "SELECT tahap FROM proyek WHERE id = ?1", PROYEK);
  baca_bertipe(db,
               "SELECT id, nomor, tanggal, lokasi, pihak, status, catatan, diubah, jenis FROM mc "
               "WHERE proyek_id = ?1 AND jenis = ?2",
               PROYEK, jenis);
  baca_bertipe(db, "SELECT item_id, volume, keterangan FROM mc_item WHERE mc_id = ?1", mc_id);
  baca_bertipe(db,
               "SELECT v.item_id, total(v.volume) FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id "
               "WHERE h.proyek_id = ?1 AND h.status = 'disetujui' GROUP BY v.item_id",
               PROYEK);
  baca_bertipe(db, "SELECT count(*) FROM dokumen WHERE ref_jenis = 'mc' AND ref_id = ?1", mc_id);
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::atoi(argv[1]) : 5;
  const fs::path dir = fs::temp_directory_path() / ("bench-mc-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("| items | kind | `mc.baca` ms | reply KiB | floor (light estimate + the certificate's rows) ms | × floor |\n"
              "|---:|---|---:|---:|---:|---:|\n");
  for (int n : {1000, 10000}) {
    const fs::path p = dir / ("mc-" + std::to_string(n) + ".db");
    buat_proyek(p, n);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    siapkan(db, n);
    size_t kib[2] = {balasan(db, "mc0").size() / 1024, balasan(db, "mc100").size() / 1024};
    if (const char* berkas = std::getenv("BENCH_BALASAN"))
      for (const char* jenis : {"mc0", "mc100"})
        std::ofstream(std::string(berkas) + "-" + std::to_string(n) + "-" + jenis) << balasan(db, jenis);
    auto r = ukur_bergilir(ulang, {[&] { balasan(db, "mc0"); }, [&] { lantai(db, "mc0", "mc0-bench"); },
                                   [&] { balasan(db, "mc100"); }, [&] { lantai(db, "mc100", "mc100-bench"); }});
    std::printf("| %d | MC-0 | %.1f | %zu | %.1f | %.2f |\n", n, r[0].median, kib[0], r[1].median,
                r[0].median / r[1].median);
    std::printf("| %d | MC-100 | %.1f | %zu | %.1f | %.2f |\n", n, r[2].median, kib[1], r[3].median,
                r[2].median / r[3].median);
    std::fflush(stdout);
  }
  fs::remove_all(dir);
  return 0;
}
