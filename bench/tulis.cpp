// Writes whose cost must not grow with the workspace, each at a small and
// a large size of the same shape, beside its floor measured in the same
// run (SQLite alone inserting the same row with a prepared statement):
//
// - `analisa.buat` on a project holding 100 and 50,000 analyses of its own
//   ("AS." codes), and `komponen.buat` on one holding 100 and 50,000
//   components ("KP." codes): the next code is asked of the code index;
// - `stok.pakai` of one line on a project of 100 and 100,000 stock rows
//   (receipts with their orders, use and stock-takes over 200 material
//   keys, in 20 projects of one workspace): only the stock of the key the
//   line uses is read;
//   and the same with the bound the gate checks after every stock write
//   (`cek_jumlah_material`), beside the same floor; then once more with
//   the project past the bound's project-wide ceiling (one material at
//   Rp 1.000.000.000 a kg, ten million kg of another received), where the
//   ceiling per key settles it, beside what the whole material report
//   priced after the handler costs (the check's path before that ceiling).
//
// Every write runs in a savepoint rolled back, so each round writes the
// same row. Prints a Markdown table.
//
//   bench_tulis [rounds]   rounds per case, 15 unless told
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "inti/src/analisa/analisa.hpp"
#include "inti/src/keuangan/laba_proyek.hpp"
#include "inti/src/pengadaan/stok.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

const std::string T = "1765000000000";
constexpr int PROYEK_STOK = 20;  // projects sharing the stock rows
constexpr int KUNCI = 200;       // material keys of each project

std::string proyek_ke(int k) { return k == 0 ? std::string(PROYEK) : id("pppppppp", k); }

void proyek_baru(Db& db, const std::string& p) {
  pasti(db.ubah("INSERT INTO proyek(id, nama, oh, ppn, rhs, tahap, dibuat, diubah) VALUES (?1, 'Bench', 10, 11, 0, "
                "'kontrak', ?2, ?2)",
                p, T),
        "proyek");
}

// One project with `n` analyses and `n` components of its own.
void isi_kode(Db& db, int n) {
  pasti(db.jalankan("BEGIN"), "begin");
  proyek_baru(db, PROYEK);
  auto a = pasti(db.siapkan("INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi, sumber) "
                            "VALUES (?1, ?2, 'Analisa', 'm3', 'Analisa sendiri', 'proyek')"),
                 "ahsp");
  auto h = pasti(db.siapkan("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah, "
                            "kustom) VALUES (?1, ?2, 'Komponen', 'm3', 'B', 1000, 0, 'Diisi pengguna', ?3, 1)"),
                 "harga");
  for (int i = 1; i <= n; ++i) {
    char k[32];
    std::snprintf(k, sizeof k, "AS.%03d", i);
    pasti(a.ikat_semua(PROYEK, k), "ahsp");
    jalan_habis(a);
    std::snprintf(k, sizeof k, "KP.%03d", i);
    pasti(h.ikat_semua(PROYEK, k, T), "harga");
    jalan_habis(h);
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

// `n` stock rows spread over the projects, each project's rows over its
// keys, ten lines to a head: half receipt lines, two fifths use, a tenth
// stock-take rows; each receipt comes with its order, a line per receipt
// line. Every project prices its keys as materials.
void isi_stok(Db& db, int n) {
  pasti(db.jalankan("BEGIN"), "begin");
  for (int p = 0; p < PROYEK_STOK; ++p) {
    const std::string pid = proyek_ke(p);
    proyek_baru(db, pid);
    pasti(db.ubah("INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES (?1, ?2, 1, 'B', ?3, ?3)",
                  "bg-" + std::to_string(p), pid, T),
          "bagian");
    pasti(db.ubah("INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, satuan, volume, dibuat, diubah) "
                  "VALUES (?1, ?2, ?3, 1, 'Pekerjaan', 'm3', 100, ?4, ?4)",
                  "item-" + std::to_string(p), pid, "bg-" + std::to_string(p), T),
          "item");
    auto h = pasti(db.siapkan("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) "
                              "VALUES (?1, ?2, ?3, 'kg', 'B', 1000, ?4)"),
                   "harga");
    for (int k = 0; k < KUNCI; ++k) {
      pasti(h.ikat_semua(pid, kode('K', k), "Bahan " + std::to_string(k), T), "harga");
      jalan_habis(h);
    }
  }
  auto tk = pasti(db.siapkan("INSERT INTO terima(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) "
                             "VALUES (?1, ?2, '2026-01-05', 'u', 'U', ?3)"),
                  "terima");
  auto tb = pasti(db.siapkan("INSERT INTO terima_baris(id, terima_id, kode, kunci, nama, satuan, jumlah, satuan_beli, "
                             "jumlah_beli, faktor) VALUES (?1, ?2, ?3, ?3, ?4, 'kg', ?5, 'kg', ?5, 1)"),
                  "terima_baris");
  auto pk = pasti(db.siapkan("INSERT INTO pakai(id, proyek_id, tanggal, item_id, pembuat_id, pembuat, dibuat) "
                             "VALUES (?1, ?2, '2026-01-06', ?3, 'u', 'U', ?4)"),
                  "pakai");
  auto pb = pasti(db.siapkan("INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah, satuan_beli, "
                             "jumlah_beli, faktor) VALUES (?1, ?2, ?3, ?3, ?4, 'kg', ?5, 'kg', ?5, 1)"),
                  "pakai_baris");
  auto op = pasti(db.siapkan("INSERT INTO opname(id, proyek_id, tanggal, kode, kunci, nama, satuan, tercatat, fisik, "
                             "selisih, alasan, pembuat_id, pembuat, dibuat) VALUES (?1, ?2, '2026-01-07', ?3, ?3, ?4, "
                             "'kg', 10, 9, -1, 'susut', 'u', 'U', ?5)"),
                  "opname");
  auto po = pasti(db.siapkan("INSERT INTO po(id, proyek_id, nomor, tanggal, status, ppn_persen, ongkir, pembuat_id, "
                             "pembuat, dibuat) VALUES (?1, ?2, ?1, '2026-01-04', 'disetujui', 11, 50000, 'u', 'U', ?3)"),
                  "po");
  auto pob = pasti(db.siapkan("INSERT INTO po_baris(id, po_id, urut, kode, kunci, nama, satuan, jumlah, harga) "
                              "VALUES (?1, ?2, ?3, ?4, ?4, ?5, 'kg', 10, 1000)"),
                   "po_baris");
  std::string kepala;
  for (int i = 0; i < n; ++i) {
    const int p = (i / 10) % PROYEK_STOK;
    const std::string pid = proyek_ke(p);
    const std::string kk = kode('K', (i / (10 * PROYEK_STOK)) % KUNCI);
    const std::string nama = "Bahan " + std::to_string((i / (10 * PROYEK_STOK)) % KUNCI);
    const int jenis = i % 10;  // 0-4 receipt, 5-8 use, 9 stock-take
    if (jenis == 9) {
      pasti(op.ikat_semua(id("oooooooo", i) + "-0", pid, kk, nama, T), "opname");
      jalan_habis(op);
      continue;
    }
    const bool masuk = jenis < 5;
    if (jenis == 0 || jenis == 5) {
      kepala = id(masuk ? "tttttttt" : "kkkkkkkk", i);
      if (masuk) {
        pasti(po.ikat_semua("po-" + kepala, pid, T), "po");
        jalan_habis(po);
        pasti(tk.ikat_semua(kepala, pid, T), "terima");
        jalan_habis(tk);
      } else {
        pasti(pk.ikat_semua(kepala, pid, "item-" + std::to_string(p), T), "pakai");
        jalan_habis(pk);
      }
    }
    if (masuk) {
      pasti(pob.ikat_semua("po-" + kepala + "-" + std::to_string(jenis), "po-" + kepala, jenis, kk, nama), "po_baris");
      jalan_habis(pob);
    }
    Pernyataan& b = masuk ? tb : pb;
    pasti(b.ikat_semua(kepala + "-" + std::to_string(jenis), kepala, kk, nama, masuk ? 10.0 : 5.0), "baris");
    jalan_habis(b);
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

struct Hasil {
  Ringkas tulis, dasar;
};

void baris_tabel(const char* operasi, int n, const Hasil& h) {
  std::printf("| `%s` | %d | %.3f | %.3f | %.2f |\n", operasi, n, h.tulis.median, h.dasar.median,
              h.tulis.median / h.dasar.median);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(5, std::atoi(argv[1])) : 15;
  const fs::path dir = fs::temp_directory_path() / ("bench-tulis-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("Writes at two sizes, median ms (rounds taken in turn, each rolled back)\n\n");
  std::printf("| write | rows | ms | floor ms | × floor |\n|---|---:|---:|---:|---:|\n");

  std::vector<std::pair<std::string, double>> kecil;  // operation → ms at the small size
  auto catat = [&](const char* op, int n, const Hasil& h, bool besar) {
    baris_tabel(op, n, h);
    if (!besar) {
      kecil.emplace_back(op, h.tulis.median);
      return;
    }
    for (const auto& [nama, ms] : kecil)
      if (nama == op) std::printf("|  | large ÷ small | %.2f× |  |  |\n", h.tulis.median / ms);
  };

  for (int n : {100, 50'000}) {
    const fs::path p = dir / ("kode-" + std::to_string(n) + ".db");
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    isi_kode(db, n);
    const json analisa = {{"proyek_id", PROYEK}, {"uraian", "Analisa baru"}, {"satuan", "m3"}};
    const json komponen = {{"proyek_id", PROYEK}, {"nama", "Komponen baru"}, {"satuan", "m3"}, {"harga", 1000}};
    auto r = ukur_bergilir(ulang, {
        [&] { lalu_batalkan(db, [&] { pasti(analisa_buat(db, analisa), "analisa.buat"); }); },
        [&] {
          lalu_batalkan(db, [&] {
            pasti(db.ubah("INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi, sumber) "
                          "VALUES (?1, 'AS.X', 'Analisa baru', 'm3', 'Analisa sendiri', 'proyek')",
                          PROYEK),
                  "ahsp");
          });
        },
        [&] { lalu_batalkan(db, [&] { pasti(komponen_buat(db, komponen), "komponen.buat"); }); },
        [&] {
          lalu_batalkan(db, [&] {
            pasti(db.ubah("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah, "
                          "kustom) VALUES (?1, 'KP.X', 'Komponen baru', 'm3', 'B', 1000, 0, 'Diisi pengguna', ?2, 1)",
                          PROYEK, T),
                  "harga");
          });
        },
    });
    catat("analisa.buat", n, {r[0], r[1]}, n > 100);
    catat("komponen.buat", n, {r[2], r[3]}, n > 100);
  }

  for (int n : {100, 100'000}) {
    const fs::path p = dir / ("stok-" + std::to_string(n) + ".db");
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    isi_stok(db, n);
    pasti(hitung_stok(db, PROYEK), "hitung_stok");  // the first grouping refresh
    const json pakai = {{"proyek_id", PROYEK},
                        {"id", "pakai-bench-0001"},
                        {"tanggal", "2026-01-10"},
                        {"item_id", "item-0"},
                        {"baris", json::array({{{"kode", kode('K', 0)}, {"nama", "Bahan 0"}, {"satuan", "kg"}, {"jumlah", 2}}})},
                        {"_oleh_id", "u"},
                        {"_oleh", "U"}};
    // The floor: SQLite alone inserting the use record and its line.
    const std::function<void()> r_dasar = [&] {
      lalu_batalkan(db, [&] {
        pasti(db.ubah("INSERT INTO pakai(id, proyek_id, tanggal, item_id, pembuat_id, pembuat, dibuat, catatan) "
                      "VALUES ('pakai-bench-0001', ?1, '2026-01-10', 'item-0', 'u', 'U', ?2, '')",
                      PROYEK, T),
              "pakai");
        pasti(db.ubah("INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah, satuan_beli, "
                      "jumlah_beli, faktor) VALUES ('pakai-bench-0001-0', 'pakai-bench-0001', ?1, ?1, 'Bahan 0', "
                      "'kg', 2, 'kg', 2, 1)",
                      kode('K', 0)),
              "pakai_baris");
      });
    };
    auto r = ukur_bergilir(ulang, {
        [&] { lalu_batalkan(db, [&] { pasti(stok_pakai(db, pakai), "stok.pakai"); }); },
        r_dasar,
        [&] {
          lalu_batalkan(db, [&] {
            pasti(stok_pakai(db, pakai), "stok.pakai");
            pasti(cek_jumlah_material(db, PROYEK, "proyek ini"), "cek_jumlah_material");
          });
        },
    });
    catat("stok.pakai", n, {r[0], r[1]}, n > 100);
    catat("stok.pakai + bound check", n, {r[2], r[1]}, n > 100);

    // Past the project-wide ceiling: a dear material moved a little, a
    // cheap one by the thousand tonnes.
    pasti(db.ubah("UPDATE harga SET harga = 1e9 WHERE proyek_id = ?1 AND kode = ?2", PROYEK, kode('K', KUNCI - 1)),
          "harga");
    for (const auto& [k, jumlah] : {std::pair{kode('K', KUNCI - 1), 10.0}, std::pair{kode('K', 0), 1e7}}) {
      const std::string id = "terima-plafon-" + k;
      pasti(db.ubah("INSERT INTO terima(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) "
                    "VALUES (?1, ?2, '2026-01-05', 'u', 'U', ?3)",
                    id, PROYEK, T),
            "terima");
      pasti(db.ubah("INSERT INTO terima_baris(id, terima_id, kode, kunci, nama, satuan, jumlah, satuan_beli, "
                    "jumlah_beli, faktor) VALUES (?1 || '-0', ?1, ?2, ?2, 'Bahan', 'kg', ?3, 'kg', ?3, 1)",
                    id, k, jumlah),
            "terima_baris");
    }
    auto lewat = ukur_bergilir(ulang, {
        [&] {
          lalu_batalkan(db, [&] {
            pasti(stok_pakai(db, pakai), "stok.pakai");
            pasti(cek_jumlah_material(db, PROYEK, "proyek ini"), "cek_jumlah_material");
          });
        },
        [&] { lalu_batalkan(db, [&] { pasti(stok_pakai(db, pakai), "stok.pakai"); }); },
        r_dasar,
        [&] {
          lalu_batalkan(db, [&] {
            pasti(stok_pakai(db, pakai), "stok.pakai");
            pasti(biaya_material(db, PROYEK, true), "biaya_material");
          });
        },
    });
    catat("stok.pakai + bound check, past the project-wide ceiling", n, {lewat[0], lewat[2]}, n > 100);
    catat("stok.pakai alone, the same project", n, {lewat[1], lewat[2]}, n > 100);
    catat("stok.pakai + the whole material report priced", n, {lewat[3], lewat[2]}, n > 100);
  }
  fs::remove_all(dir);
}
