// The material master's costs: the grouping refresh of a settled project
// (every call of a material operation pays it) beside the bare read of the
// project's materials and groupings; the first refresh of a steel parent
// with recorded lines in bars, which makes its diameters and re-keys the
// lines, beside SQLite alone running the same re-keying updates; and
// `satuan.daftar` beside the bare read of the rows it lists. Each first
// refresh runs in a savepoint that is rolled back, so every round starts
// from the same file. Prints Markdown tables.
//
//   bench_pengadaan [rounds]    rounds per case, 7 unless told
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "inti/src/bahan/induk.hpp"
#include "inti/src/pengadaan/satuan.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

const std::string T = "1765000000000";

// A contracted project of `bahan` materials (cement, sand per m³ and per
// kg, two steel parents, the rest plain materials in pairs of one name) and
// `n` items, each priced from its own analysis of 10 of them.
void isi(Db& db, int bahan, int n) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("INSERT INTO proyek(id, nama, oh, ppn, rhs, tahap, dibuat, diubah) VALUES (?1, 'Bench', 10, 11, 0, "
                "'kontrak', ?2, ?2)",
                PROYEK, T),
        "proyek");
  auto h = pasti(db.siapkan("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) "
                            "VALUES (?1, ?2, ?3, ?4, 'B', 1000, ?5)"),
                 "harga");
  for (int k = 0; k < bahan; ++k) {
    std::string nama, satuan = "kg";
    switch (k) {
      case 0: nama = "Semen Portland"; break;
      case 1: nama = "Pasir beton"; satuan = "m3"; break;
      case 2: nama = "Pasir beton"; break;
      case 3: nama = "Besi beton ulir"; break;
      case 4: nama = "Besi beton polos"; break;
      default: nama = "Bahan " + std::to_string(k / 2); satuan = k % 4 < 2 ? "m2" : "kg";
    }
    pasti(h.ikat_semua(PROYEK, kode('B', k), nama, satuan, T), "harga");
    jalan_habis(h);
  }
  auto a = pasti(db.siapkan("INSERT INTO ahsp(proyek_id, kode, uraian, satuan) VALUES (?1, ?2, 'Analisa', 'm3')"), "ahsp");
  auto ak = pasti(db.siapkan("INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES (?1, ?2, ?3, ?4, 0.5)"),
                  "ahsp_komp");
  auto b = pasti(db.siapkan("INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES (?1, ?2, ?3, 'B', ?4, ?4)"),
                 "bagian");
  auto it = pasti(db.siapkan("INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, "
                             "dibuat, diubah) VALUES (?1, ?2, ?3, ?4, ?5, 'Pekerjaan', 'm3', 2, ?6, ?6)"),
                  "item");
  std::string bagian_id;
  for (int i = 0; i < n; ++i) {
    if (i % ITEM_PER_BAGIAN == 0) {
      bagian_id = id("bbbbbbbb", i / ITEM_PER_BAGIAN);
      pasti(b.ikat_semua(bagian_id, PROYEK, double(i / ITEM_PER_BAGIAN + 1), T), "bagian");
      jalan_habis(b);
    }
    const std::string ka = kode('A', i);
    pasti(a.ikat_semua(PROYEK, ka), "ahsp");
    jalan_habis(a);
    for (int j = 0; j < BARIS_ANALISA; ++j) {
      pasti(ak.ikat_semua(PROYEK, ka, j + 1, kode('B', (i * 7 + j * 31) % bahan)), "ahsp_komp");
      jalan_habis(ak);
    }
    pasti(it.ikat_semua(id("iiiiiiii", i), PROYEK, bagian_id, double(i % ITEM_PER_BAGIAN + 1), ka, T), "item");
    jalan_habis(it);
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

// `baris` receipt and use lines keyed by the deformed steel parent, bought
// in bars of the D13 weight, so the first refresh re-keys every one.
void isi_baris(Db& db, int baris) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("INSERT INTO terima(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) VALUES ('tr', ?1, "
                "'2026-01-06', 'u', 'U', ?2)",
                PROYEK, T),
        "terima");
  pasti(db.ubah("INSERT INTO pakai(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) VALUES ('pk', ?1, "
                "'2026-01-07', 'u', 'U', ?2)",
                PROYEK, T),
        "pakai");
  auto tb = pasti(db.siapkan("INSERT INTO terima_baris(id, terima_id, kunci, nama, satuan, jumlah, satuan_beli, "
                             "jumlah_beli, faktor) VALUES (?1, 'tr', ?2, 'Besi', 'kg', 125.03, 'batang', 10, 12.503)"),
                  "terima_baris");
  auto pb = pasti(db.siapkan("INSERT INTO pakai_baris(id, pakai_id, kunci, nama, satuan, jumlah, satuan_beli, "
                             "jumlah_beli, faktor) VALUES (?1, 'pk', ?2, 'Besi', 'kg', 12.503, 'batang', 1, 12.503)"),
                  "pakai_baris");
  const std::string induk = kode('B', 3);
  for (int i = 0; i < baris; ++i) {
    Pernyataan& st = i % 2 ? pb : tb;
    pasti(st.ikat_semua("l-" + std::to_string(i), induk), "baris");
    jalan_habis(st);
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

constexpr std::string_view BACA_BAHAN =
    "SELECT h.kode, h.nama, h.satuan FROM harga h WHERE h.proyek_id = ?1 AND h.jenis = 'B' AND h.kode IN ("
    "SELECT k.kode FROM ahsp_komp k WHERE k.proyek_id = ?1 AND k.ahsp_kode IN ("
    "SELECT ahsp_kode FROM item WHERE proyek_id = ?1)) ORDER BY h.kode";

Db buka_baru(const fs::path& p) {
  std::error_code e;
  fs::remove(p, e);
  auto db = pasti(Db::buka(p.string()), "buka");
  pasti(buka_database(db), "buka_database");
  return db;
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
  const fs::path dir = fs::temp_directory_path() / ("bench-pengadaan-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  std::printf("Refresh of a settled project (200 materials), median ms of %d rounds\n\n", ulang);
  std::printf("| items | `susun_bahan_induk` | bare read of material prices and groupings | × | "
              "reading which materials the items use |\n|---:|---:|---:|---:|---:|\n");
  for (int n : {1000, 10000}) {
    auto db = buka_baru(dir / ("susun-" + std::to_string(n) + ".db"));
    isi(db, 200, n);
    pasti(susun_bahan_induk(db, PROYEK), "susun");
    auto s = ukur(ulang, [&] { pasti(susun_bahan_induk(db, PROYEK), "susun"); });
    auto f = ukur(ulang, [&] {
      baca_saja(db, "SELECT kode, nama, satuan FROM harga WHERE proyek_id = ?1 AND jenis = 'B'");
      baca_saja(db, "SELECT kode, induk FROM bahan_induk WHERE proyek_id = ?1");
    });
    auto u = ukur(ulang, [&] { baca_saja(db, BACA_BAHAN); });
    std::printf("| %d | %.2f | %.2f | %.2f | %.2f |\n", n, s.median, f.median, s.median / f.median, u.median);
  }

  std::printf("\nFirst refresh of a project whose steel parent has lines in bars (1,000 items), median ms\n\n");
  std::printf("| lines | first refresh | SQLite alone, the re-keying updates | × |\n|---:|---:|---:|---:|\n");
  for (int l : {10000, 100000}) {
    auto db = buka_baru(dir / ("kunci-" + std::to_string(l) + ".db"));
    isi(db, 200, 1000);
    isi_baris(db, l);
    auto s = ukur(ulang, [&] {
      lalu_batalkan(db, [&] {
        pasti(susun_bahan_induk(db, PROYEK), "susun");
        auto n = pasti(db.nilai<int64_t>("SELECT count(*) FROM terima_baris WHERE kunci LIKE '%#D13'"), "cek");
        if (n.value_or(0) != l / 2) gagal("baris tidak pindah ke D13");
      });
    });
    auto f = ukur(ulang, [&] {
      lalu_batalkan(db, [&] {
        for (const char* t : {"terima_baris", "pakai_baris"})
          for (double w : {2.663, 4.735, 7.398, 12.503, 18.94})  // one update per diameter and table
            pasti(db.ubah(std::string("UPDATE ") + t + " SET kunci = ?1 WHERE kunci = ?2 AND satuan_beli = 'batang' "
                              "AND abs(faktor - ?3) < 0.0005",
                          kode('B', 3) + "#x", kode('B', 3), w),
                  "update");
      });
    });
    std::printf("| %d | %.2f | %.2f | %.2f |\n", l, s.median, f.median, s.median / f.median);
  }

  std::printf("\n`satuan.daftar` (1,000 items), median ms\n\n");
  std::printf("| materials | `satuan.daftar` | bare read of groupings, units, diameters | × |\n|---:|---:|---:|---:|\n");
  for (int m : {200, 2000}) {
    auto db = buka_baru(dir / ("daftar-" + std::to_string(m) + ".db"));
    isi(db, m, 1000);
    pasti(susun_bahan_induk(db, PROYEK), "susun");
    const json arg = {{"proyek_id", PROYEK}};
    auto s = ukur(ulang, [&] { pasti(satuan_daftar(db, arg), "satuan.daftar"); });
    auto f = ukur(ulang, [&] {
      baca_saja(db, "SELECT kode, induk FROM bahan_induk WHERE proyek_id = ?1");
      baca_saja(db, "SELECT kunci, id, nama, satuan, faktor, catatan, otomatis FROM satuan_beli WHERE proyek_id = ?1");
      baca_saja(db, "SELECT b.kode, b.induk, b.faktor, b.catatan, h.nama, h.satuan FROM bahan_induk b "
                    "JOIN harga h ON h.proyek_id = b.proyek_id AND h.kode = b.kode "
                    "LEFT JOIN harga hi ON hi.proyek_id = b.proyek_id AND hi.kode = b.induk "
                    "WHERE b.proyek_id = ?1 ORDER BY hi.nama, b.kode");
      baca_saja(db, "SELECT id, induk, kode FROM varian WHERE proyek_id = ?1");
    });
    std::printf("| %d | %.2f | %.2f | %.2f |\n", m, s.median, f.median, s.median / f.median);
  }
  fs::remove_all(dir);
}
