// Procurement reads and the request writer against their floors:
// `po.daftar` of 50 and 500 orders of 10 lines with 10,000 and 100,000
// receipt lines in the workspace, beside SQLite alone reading the same
// heads, lines and receipt sums; `permintaan.daftar` of 300 requests over
// 1,000 and 10,000 items, beside the bare read of the rows it lists; and
// `permintaan.kirim` of 20 lines over 1,000 and 10,000 items (each round in
// a savepoint that is rolled back), beside the bare read of the needs it
// compares with. Prints Markdown tables.
//
//   bench_pesanan [rounds]    rounds per case, 7 unless told
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "inti/src/bahan/induk.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

const std::string T = "1765000000000";

// Deletes a leftover file before buat_proyek generates the project, then puts the project in the
// contract stage. It also adds the supplier 'sup-bench-1', which the orders of isi_po refer to, so
// it has to run before isi_po.
Db buka_proyek(const fs::path& p, int item) {
  std::error_code e;
  fs::remove(p, e);
  buat_proyek(p, item);
  auto db = pasti(Db::buka(p.string()), "buka");
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak'"), "tahap");
  pasti(db.ubah("INSERT INTO pemasok(id, nama, dibuat) VALUES ('sup-bench-1', 'Toko', ?1)", T), "pemasok");
  return db;
}

// The material codes of the generated project (every third component).
std::string bahan(int k) { return kode('K', (k % 100) * 3 + 1); }

// `n` approved requests of `baris` lines each, spread over the items.
void isi_permintaan(Db& db, int n, int baris, int item) {
  // One transaction for all rows; otherwise SQLite would commit each insert on its own and filling
  // the file would take far longer.
  pasti(db.jalankan("BEGIN"), "begin");
  auto h = pasti(db.siapkan("INSERT INTO mr(id, proyek_id, nomor, tanggal, pembuat_id, pembuat, dibuat, status) "
                            "VALUES (?1, ?2, 'PM', ?3, 'u', 'U', ?4, 'disetujui')"),
                 "mr");
  // Parameter ?4 fills both kode and kunci, so a line is keyed by its own material code. Purchase
  // unit and base unit are both m3 with factor 1, which keeps jumlah and jumlah_beli equal at 100.
  auto b = pasti(db.siapkan("INSERT INTO mr_baris(id, mr_id, urut, kode, kunci, nama, satuan, jumlah, item_id, satuan_beli, "
                            "jumlah_beli, faktor) VALUES (?1, ?2, ?3, ?4, ?4, 'Bahan', 'm3', 100, ?5, 'm3', 100, 1)"),
                 "mr_baris");
  for (int i = 0; i < n; ++i) {
    const std::string mid = id("mmmmmmmm", i);
    char tgl[16];
    // The day stays within 1 to 28, so it is valid in February too. Dates repeat every 84
    // requests: requests 0 and 84 both fall on 2026-01-01.
    std::snprintf(tgl, sizeof tgl, "2026-%02d-%02d", 1 + i % 12, 1 + i % 28);
    // dibuat rises by one per request, which gives requests of the same date a definite order when
    // a list sorts by tanggal and then dibuat.
    pasti(h.ikat_semua(mid, PROYEK, std::string(tgl), std::to_string(1765000000000LL + i)), "mr");
    jalan_habis(h);
    for (int j = 0; j < baris; ++j) {
      pasti(b.ikat_semua(mid + "-" + std::to_string(j), mid, j, bahan(i + j), id("iiiiiiii", (i * 13 + j) % item)),
            "mr_baris");
      jalan_habis(b);
    }
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

// `n` orders of 10 lines, each line ordering one request line, and
// `terima` receipt lines spread over the order lines.
void isi_po(Db& db, int n, int terima) {
  // Runs before the BEGIN below because it opens and commits its own transaction, and SQLite does
  // not nest BEGIN. The 10 must match the inner loop's line count, and the 1000 must not exceed
  // the item count the project was built with.
  isi_permintaan(db, n, 10, 1000);
  pasti(db.jalankan("BEGIN"), "begin");
  auto h = pasti(db.siapkan("INSERT INTO po(id, proyek_id, nomor, tanggal, pemasok_id, status, ppn_persen, ongkir, "
                            "pembuat_id, pembuat, dibuat) VALUES (?1, ?2, 'PO', '2026-02-01', 'sup-bench-1', 'dikirim', "
                            "11, 50000, 'u', 'U', ?3)"),
                 "po");
  auto b = pasti(db.siapkan("INSERT INTO po_baris(id, po_id, urut, mr_baris_id, kode, kunci, nama, satuan, jumlah, harga, "
                            "satuan_beli, jumlah_beli, faktor) VALUES (?1, ?2, ?3, ?4, ?5, ?5, 'Bahan', 'm3', 100, "
                            "250000, 'm3', 100, 1)"),
                 "po_baris");
  for (int i = 0; i < n; ++i) {
    const std::string pid = id("oooooooo", i);
    pasti(h.ikat_semua(pid, PROYEK, std::to_string(1765000000000LL + i)), "po");
    jalan_habis(h);
    for (int j = 0; j < 10; ++j) {
      pasti(b.ikat_semua(pid + "-" + std::to_string(j), pid, j, id("mmmmmmmm", i) + "-" + std::to_string(j),
                         bahan(i + j)),
            "po_baris");
      jalan_habis(b);
    }
  }
  // A single receipt head carries all the receipt lines, so the cases vary the number of lines and
  // not the number of receipts.
  pasti(db.ubah("INSERT INTO terima(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) VALUES ('tr-bench', ?1, "
                "'2026-02-05', 'u', 'U', ?2)",
                PROYEK, T),
        "terima");
  auto t = pasti(db.siapkan("INSERT INTO terima_baris(id, terima_id, po_baris_id, kunci, nama, satuan, jumlah) "
                            "VALUES (?1, 'tr-bench', ?2, 'K', 'Bahan', 'm3', 1)"),
                 "terima_baris");
  for (int i = 0; i < terima; ++i) {
    pasti(t.ikat_semua("tr-bench-" + std::to_string(i), id("oooooooo", i % n) + "-" + std::to_string(i / n % 10)),
          "terima_baris");
    jalan_habis(t);
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

}  // namespace

int main(int argc, char** argv) {
  // A non-numeric argument reads as 0 and is raised to 3, so a median always rests on at least
  // three rounds.
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
  const fs::path dir = fs::temp_directory_path() / ("bench-pesanan-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const json arg = {{"proyek_id", PROYEK}};

  std::printf("`po.daftar` (orders of 10 lines, 1,000 items), median ms of %d rounds\n\n", ulang);
  std::printf("| orders | receipt lines | `po.daftar` | SQLite alone, heads, lines and receipt sums | × |\n"
              "|---:|---:|---:|---:|---:|\n");
  for (int n : {50, 500})
    for (int t : {10000, 100000}) {
      // Each combination gets a file of its own, so one case's rows do not add to the next. The
      // 1,000 items match what isi_po assumes.
      auto db = buka_proyek(dir / ("po-" + std::to_string(n) + "-" + std::to_string(t) + ".db"), 1000);
      isi_po(db, n, t);
      auto r = ukur_bergilir(ulang, {
          [&] {
            auto d = pasti(po_daftar(db, arg), "po.daftar");
            // Stops a shortened list from passing as a fast one: the floor reads every order, so
            // the ratio holds only if the reply has them all.
            if (d["po"].size() != size_t(n)) gagal("po.daftar: jumlah PO");
          },
          [&] {
            baca_saja(db, "SELECT o.*, s.nama FROM po o LEFT JOIN pemasok s ON s.id = o.pemasok_id WHERE o.proyek_id = ?1");
            baca_saja(db, "SELECT pb.*, mb.item_id, i.uraian, m.nomor FROM po_baris pb LEFT JOIN mr_baris mb ON "
                          "mb.id = pb.mr_baris_id LEFT JOIN item i ON i.id = mb.item_id LEFT JOIN mr m ON m.id = mb.mr_id "
                          "WHERE pb.po_id IN (SELECT id FROM po WHERE proyek_id = ?1)");
            // Sums only receipts that belong to this project's order lines, one group per line;
            // with 500 orders that is 5,000 sums.
            baca_saja(db, "SELECT po_baris_id, sum(jumlah) FROM terima_baris WHERE po_baris_id IN (SELECT id FROM "
                          "po_baris WHERE po_id IN (SELECT id FROM po WHERE proyek_id = ?1)) GROUP BY 1");
          },
      });
      std::printf("| %d | %d | %.2f | %.2f | %.2f |\n", n, t, r[0].median, r[1].median, r[0].median / r[1].median);
    }

  std::printf("\n`permintaan.daftar` (300 requests of 5 lines), median ms\n\n");
  std::printf("| items | `permintaan.daftar` | SQLite alone, items, lines, ordered sums, heads | × |\n"
              "|---:|---:|---:|---:|\n");
  // Requests stay at 300 with 1,500 lines in both cases, so a difference between the two rows
  // comes from the number of items.
  for (int item : {1000, 10000}) {
    auto db = buka_proyek(dir / ("mr-" + std::to_string(item) + ".db"), item);
    isi_permintaan(db, 300, 5, item);
    auto r = ukur_bergilir(ulang, {
        [&] {
          auto d = pasti(permintaan_daftar(db, arg), "permintaan.daftar");
          if (d["permintaan"].size() != 300) gagal("permintaan.daftar: jumlah");
        },
        [&] {
          baca_saja(db, "SELECT id, uraian FROM item WHERE proyek_id = ?1");
          baca_saja(db, "SELECT b.* FROM mr_baris b WHERE b.mr_id IN (SELECT id FROM mr WHERE proyek_id = ?1)");
          // The condition on ?1 filters nothing; it only gives the statement the parameter that
          // baca_saja binds, as SQLite refuses to bind a parameter a statement does not have.
          // isi_permintaan adds no orders.
          baca_saja(db, "SELECT pb.mr_baris_id, sum(pb.jumlah) FROM po_baris pb JOIN po o ON o.id = pb.po_id "
                        "WHERE ?1 IS NOT NULL GROUP BY 1");
          baca_saja(db, "SELECT * FROM mr WHERE proyek_id = ?1 ORDER BY tanggal DESC, dibuat DESC LIMIT 300");
        },
    });
    std::printf("| %d | %.2f | %.2f | %.2f |\n", item, r[0].median, r[1].median, r[0].median / r[1].median);
  }

  std::printf("\n`permintaan.kirim` of 20 lines, median ms\n\n");
  std::printf("| items | `permintaan.kirim` | SQLite alone, items and the need rows | × |\n|---:|---:|---:|---:|\n");
  for (int item : {1000, 10000}) {
    auto db = buka_proyek(dir / ("kirim-" + std::to_string(item) + ".db"), item);
    json baris = json::array();
    // Item numbers run from 0 to 703 in steps of 37, below both item counts, so the modulo changes
    // nothing and both cases send the same 20 lines.
    for (int j = 0; j < 20; ++j)
      baris.push_back({{"kode", bahan(j)}, {"nama", "Bahan"}, {"satuan", "m3"}, {"jumlah", 5},
                       {"item_id", id("iiiiiiii", j * 37 % item)}});
    // The request id is the same in every round. That works only because each round is rolled back
    // before the next one sends it again.
    const json kirim = {{"proyek_id", PROYEK}, {"id", "mr-bench-00000001"}, {"tanggal", "2026-03-02"},
                        {"baris", baris}, {"_oleh", "U"}, {"_oleh_id", "u"}};
    // Done inside a round, the grouping would be undone by the rollback and paid again in every
    // round.
    pasti(susun_bahan_induk(db, PROYEK), "susun");  // the first grouping, outside the rounds
    auto r = ukur_bergilir(ulang, {
        [&] {
          lalu_batalkan(db, [&] {
            auto d = pasti(permintaan_kirim(db, kirim), "permintaan.kirim");
            if (!d.contains("nomor")) gagal("permintaan.kirim: tanpa nomor");
          });
        },
        [&] {
          baca_saja(db, "SELECT id, uraian FROM item WHERE proyek_id = ?1");
          // The need of an item is its contract volume, or the planned volume where none is set,
          // times the coefficient: 4 with 0.5 gives 2. The join on jenis 'B' drops components that
          // are not materials, while the left join keeps items without a section.
          baca_saja(db, "SELECT i.id, k.kode, coalesce(i.vol_kontrak, i.volume) * k.koef FROM item i "
                        "LEFT JOIN bagian b ON b.id = i.bagian_id "
                        "JOIN ahsp_komp k ON k.proyek_id = i.proyek_id AND k.ahsp_kode = i.ahsp_kode "
                        "JOIN harga h ON h.proyek_id = i.proyek_id AND h.kode = k.kode AND h.jenis = 'B' "
                        "WHERE i.proyek_id = ?1 ORDER BY b.urut, i.urut, i.id, k.urut");
        },
    });
    std::printf("| %d | %.2f | %.2f | %.2f |\n", item, r[0].median, r[1].median, r[0].median / r[1].median);
  }
  // Every database was local to its loop body and is gone by now, so no handle is left on the
  // files being deleted.
  fs::remove_all(dir);
}
