// The two procurement views: `pengadaan.bahan` (every item's material
// needs, the requests, the stock and the purchase units; its reply as the
// server writes it, as text) of a contracted
// project of 1,000 and 10,000 items beside `hitung_rab` alone, which it
// computes first, and beside the material need alone, which it also
// computes; and `pengadaan.lacak` of one item with 500, 2,000 and
// 8,000 document lines (a quarter each requests, orders, receipts, uses)
// beside SQLite alone reading the same lines and beside the project's
// material need alone, which the tracking computes whatever the item.
// Each call runs in a savepoint rolled back afterwards, as the gate runs
// it. Prints Markdown tables.
//
//   bench_pengadaan_lihat [rounds]    rounds per case, 7 unless told
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "inti/src/bahan/induk.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

const std::string T = "1765000000000";
const std::string ITEM = id("iiiiiiii", 0);

Db buka_baru(const fs::path& p, int n) {
  std::error_code e;
  fs::remove(p, e);
  buat_proyek(p, n);
  auto db = pasti(Db::buka(p.string()), "buka");
  pasti(buka_database(db), "buka_database");
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak' WHERE id = ?1", PROYEK), "tahap");
  // The first call's grouping of the materials is kept by the gate; the
  // rounds roll theirs back, so without it each would group them again.
  pasti(susun_bahan_induk(db, PROYEK), "susun");
  return db;
}

// `n` / 4 approved requests of one line each for the first item, one
// order line per request line, one receipt line per order line and one
// use line, each a head of its own on one of 28 dates.
void isi_dokumen(Db& db, int n) {
  const std::string kunci = kode('K', 1);
  pasti(db.jalankan("BEGIN"), "begin");
  auto mr = pasti(db.siapkan("INSERT INTO mr(id, proyek_id, nomor, tanggal, pembuat_id, pembuat, dibuat, status) "
                             "VALUES (?1, ?2, ?1, ?3, 'u', 'U', ?4, 'disetujui')"),
                  "mr");
  auto mb = pasti(db.siapkan("INSERT INTO mr_baris(id, mr_id, urut, kode, kunci, nama, satuan, jumlah, item_id) "
                             "VALUES (?1 || '-0', ?1, 0, ?2, ?2, 'Komponen 1', 'm3', 2, ?3)"),
                  "mr_baris");
  auto po = pasti(db.siapkan("INSERT INTO po(id, proyek_id, nomor, tanggal, status, pembuat_id, pembuat, dibuat) "
                             "VALUES (?1, ?2, ?1, ?3, 'dikirim', 'u', 'U', ?4)"),
                  "po");
  auto pb = pasti(db.siapkan("INSERT INTO po_baris(id, po_id, urut, mr_baris_id, kode, kunci, nama, satuan, jumlah, "
                             "harga) VALUES (?1 || '-0', ?1, 0, ?2, ?3, ?3, 'Komponen 1', 'm3', 2, 1000)"),
                  "po_baris");
  auto tr = pasti(db.siapkan("INSERT INTO terima(id, proyek_id, po_id, tanggal, nomor_sj, pembuat_id, pembuat, dibuat) "
                             "VALUES (?1, ?2, ?3, ?4, 'SJ', 'u', 'U', ?5)"),
                  "terima");
  auto tb = pasti(db.siapkan("INSERT INTO terima_baris(id, terima_id, po_baris_id, kode, kunci, nama, satuan, jumlah) "
                             "VALUES (?1 || '-0', ?1, ?2, ?3, ?3, 'Komponen 1', 'm3', 2)"),
                  "terima_baris");
  auto pk = pasti(db.siapkan("INSERT INTO pakai(id, proyek_id, tanggal, item_id, pembuat_id, pembuat, dibuat) "
                             "VALUES (?1, ?2, ?3, ?4, 'u', 'U', ?5)"),
                  "pakai");
  auto kb = pasti(db.siapkan("INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah) "
                             "VALUES (?1 || '-0', ?1, ?2, ?2, 'Komponen 1', 'm3', 1)"),
                  "pakai_baris");
  for (int i = 0; i < n / 4; ++i) {
    char tanggal[16];
    std::snprintf(tanggal, sizeof tanggal, "2026-02-%02d", 1 + i % 28);
    const std::string s = std::to_string(i);
    pasti(mr.ikat_semua("mr-" + s, PROYEK, tanggal, T), "mr");
    jalan_habis(mr);
    pasti(mb.ikat_semua("mr-" + s, kunci, ITEM), "mr_baris");
    jalan_habis(mb);
    pasti(po.ikat_semua("po-" + s, PROYEK, tanggal, T), "po");
    jalan_habis(po);
    pasti(pb.ikat_semua("po-" + s, "mr-" + s + "-0", kunci), "po_baris");
    jalan_habis(pb);
    pasti(tr.ikat_semua("tr-" + s, PROYEK, "po-" + s, tanggal, T), "terima");
    jalan_habis(tr);
    pasti(tb.ikat_semua("tr-" + s, "po-" + s + "-0", kunci), "terima_baris");
    jalan_habis(tb);
    pasti(pk.ikat_semua("pk-" + s, PROYEK, tanggal, ITEM, T), "pakai");
    jalan_habis(pk);
    pasti(kb.ikat_semua("pk-" + s, kunci), "pakai_baris");
    jalan_habis(kb);
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

// The same lines as the view reads them, by SQLite alone.
void baca_dokumen(Db& db) {
  baca_saja(db, "SELECT b.kunci, b.nama, b.satuan, b.jumlah, m.id, m.nomor, m.tanggal, m.status FROM mr_baris b "
                "JOIN mr m ON m.id = b.mr_id WHERE b.item_id = ?1",
            ITEM);
  baca_saja(db, "SELECT pb.id, pb.kunci, pb.nama, pb.jumlah, o.id, o.nomor, o.tanggal, o.status FROM po_baris pb "
                "JOIN po o ON o.id = pb.po_id JOIN mr_baris mb ON mb.id = pb.mr_baris_id WHERE mb.item_id = ?1",
            ITEM);
  baca_saja(db, "SELECT tb.po_baris_id, tb.kunci, tb.jumlah, t.id, t.nomor_sj, t.tanggal FROM terima_baris tb "
                "JOIN terima t ON t.id = tb.terima_id JOIN po_baris pb ON pb.id = tb.po_baris_id "
                "JOIN mr_baris mb ON mb.id = pb.mr_baris_id WHERE mb.item_id = ?1",
            ITEM);
  baca_saja(db, "SELECT b.kunci, b.jumlah, p.id, p.tanggal, p.pembuat FROM pakai_baris b JOIN pakai p ON p.id = b.pakai_id "
                "WHERE p.item_id = ?1",
            ITEM);
}

template <class F>
void dalam_batal(Db& db, F&& f) {
  lalu_batalkan(db, [&] {
    auto r = f();
    if (!r) gagal(r.error());
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
  const fs::path dir = fs::temp_directory_path() / ("bench-pengadaan-lihat-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const json args = {{"proyek_id", PROYEK}};

  std::printf("Material needs view, median ms of %d rounds taken in turn\n\n", ulang);
  std::printf("| items | `pengadaan.bahan` | `hitung_rab` alone | × | `kebutuhan_bahan` alone |\n|---:|---:|---:|---:|---:|\n");
  for (int n : {1000, 10000}) {
    auto db = buka_baru(dir / ("bahan-" + std::to_string(n) + ".db"), n);
    auto r = ukur_bergilir(ulang, {
                                      [&] { dalam_batal(db, [&] { return pengadaan_bahan_teks(db, args); }); },
                                      [&] { dalam_batal(db, [&] { return hitung_rab(db, PROYEK); }); },
                                      [&] {
                                        lalu_batalkan(db, [&] { pasti(kebutuhan_bahan(db, PROYEK), "kebutuhan"); });
                                      },
                                  });
    std::printf("| %d | %.1f | %.1f | %.2f | %.1f |\n", n, r[0].median, r[1].median, r[0].median / r[1].median,
                r[2].median);
  }

  std::printf("\nTracking of one item (project of 1,000 items), median ms of %d rounds taken in turn\n\n", ulang);
  std::printf("| documents | `pengadaan.lacak` | SQLite alone, the same lines | `kebutuhan_bahan` of the project alone |\n"
              "|---:|---:|---:|---:|\n");
  for (int d : {500, 2000, 8000}) {
    auto db = buka_baru(dir / ("lacak-" + std::to_string(d) + ".db"), 1000);
    isi_dokumen(db, d);
    const json a = {{"proyek_id", PROYEK}, {"item_id", ITEM}};
    auto cek = pengadaan_lacak(db, a);
    if (!cek || (*cek)["dokumen"].size() != size_t(d)) gagal("dokumen tidak lengkap");
    auto r = ukur_bergilir(ulang, {
                                      [&] { dalam_batal(db, [&] { return pengadaan_lacak(db, a); }); },
                                      [&] { baca_dokumen(db); },
                                      [&] {
                                        lalu_batalkan(db, [&] { pasti(kebutuhan_bahan(db, PROYEK), "kebutuhan"); });
                                      },
                                  });
    std::printf("| %d | %.1f | %.1f | %.1f |\n", d, r[0].median, r[1].median, r[2].median);
  }
  std::error_code e;
  fs::remove_all(dir, e);
  return 0;
}
