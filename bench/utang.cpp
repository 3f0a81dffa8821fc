// How long the payables list and the equipment list take for a project with
// 1,000 payables (half of them with a paid voucher), 20 units and 50
// approved orders, over 1,000 and 10,000 approved daily reports of three
// equipment lines each: `utang.daftar` (the reply written as text, as it is
// sent), `alat.daftar` and `alat.kinerja`, beside SQLite alone stepping the
// same report and payable rows with every column read, SQLite alone
// stepping every row the reply carries (the reports as rows, then with each
// equipment line a row of its own through `json_each`), and SQLite alone
// stepping the reports and the equipment lines the usage map is made of.
// Prints a Markdown table.
//
//   bench_utang [rounds]     rounds per case, 5 unless told
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "inti/src/kas/kas.hpp"
#include "inti/src/keuangan/alat.hpp"
#include "inti/src/keuangan/utang.hpp"
#include "inti/src/lib/tanggal.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int UTANG = 1000, ALAT = 20, PO = 50;

void isi(Db& db, int laporan) {
  const std::string p(PROYEK);
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("INSERT INTO pemasok(id, nama, dibuat) VALUES ('sup-bench-1', 'CV Sewa Bench', '1'),"
                " ('sup-bench-2', 'PT Bahan Bench', '1')"),
        "pemasok");
  pasti(db.ubah("INSERT INTO rekening(id, nama, jenis, saldo_awal, dibuat) VALUES ('bank-bench', 'Bank', 'bank', 1e12, '1')"),
        "rekening");
  for (int a = 0; a < ALAT; ++a)
    pasti(db.ubah("INSERT INTO alat(id, proyek_id, nama, milik, rekanan_id, cara, tarif, jam_min, mob, solar_jam, dibuat)"
                  " VALUES (?1, ?2, ?3, 'sewa', 'sup-bench-1', ?4, 250000, 4, 1000000, 12, '1')",
                  id("aaaaaaaa", a), p, "Alat bench " + std::to_string(a), a % 2 ? "hari" : "jam"),
          "alat");
  for (int o = 0; o < PO; ++o) {
    const std::string po = id("oooooooo", o), baris = id("bbbbbbbb", o), terima = id("tttttttt", o);
    pasti(db.ubah("INSERT INTO po(id, proyek_id, nomor, tanggal, pemasok_id, status, ppn_persen, ongkir, syarat,"
                  " pembuat_id, pembuat, dibuat) VALUES (?1, ?2, ?3, '2026-01-05', 'sup-bench-2', 'disetujui', 11,"
                  " 100000, 'Tempo 30 hari', 'u', 'U', '1')",
                  po, p, "PO-" + std::to_string(o)),
          "po");
    pasti(db.ubah("INSERT INTO po_baris(id, po_id, urut, kunci, nama, satuan, jumlah, harga) VALUES"
                  " (?1, ?2, 1, 'semen', 'Semen', 'zak', 100, 65000)",
                  baris, po),
          "po_baris");
    pasti(db.ubah("INSERT INTO terima(id, proyek_id, po_id, tanggal, pembuat_id, pembuat, dibuat) VALUES"
                  " (?1, ?2, ?3, '2026-01-06', 'u', 'U', '1')",
                  terima, p, po),
          "terima");
    pasti(db.ubah("INSERT INTO terima_baris(id, terima_id, po_baris_id, kunci, nama, satuan, jumlah) VALUES"
                  " (?1, ?2, ?3, 'semen', 'Semen', 'zak', 60)",
                  id("rrrrrrrr", o), terima, baris),
          "terima_baris");
  }
  auto u = pasti(db.siapkan("INSERT INTO utang(id, proyek_id, rekanan_id, jenis, po_id, alat_id, nomor, tanggal,"
                            " jatuh_tempo, dpp, ppn, nilai, kategori, dibuat) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7,"
                            " '2026-02-01', ?8, 1000000, 110000, 1110000, ?9, ?10)"),
                 "utang");
  auto k = pasti(db.siapkan("INSERT INTO kas(id, nomor, arah, rekening_id, tanggal, nilai, kategori, proyek_id,"
                            " utang_id, sumber, status, pembuat, dibuat) VALUES (?1, ?2, 'keluar', 'bank-bench',"
                            " '2026-02-10', 500000, 'utang', ?3, ?4, 'manual', 'dibayar', 'bench', ?5)"),
                 "kas");
  for (int i = 0; i < UTANG; ++i) {
    const std::string uid = id("uuuuuuuu", i);
    const bool po = i % 2 == 0;
    u.ulang();
    pasti(u.ikat_semua(uid, p, po ? "sup-bench-2" : "sup-bench-1", po ? "po" : "sewa",
                       po ? std::optional<std::string>(id("oooooooo", i % PO)) : std::nullopt,
                       po ? std::nullopt : std::optional<std::string>(id("aaaaaaaa", i % ALAT)),
                       "INV-" + std::to_string(i), i % 3 ? std::optional<std::string>("2026-03-01") : std::nullopt,
                       po ? "bahan" : "alat", std::to_string(1765000000000LL + i)),
          "ikat utang");
    while (pasti(u.langkah(), "utang")) {
    }
    if (i % 2) continue;
    k.ulang();
    pasti(k.ikat_semua(id("kkkkkkkk", i), "BKK-" + std::to_string(i) + "/2026", p, uid,
                       std::to_string(1766000000000LL + i)),
          "ikat kas");
    while (pasti(k.langkah(), "kas")) {
    }
  }
  auto l = pasti(db.siapkan("INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, alat, status)"
                            " VALUES (?1, ?2, ?3, 'u', 'Mandor', '1', ?4, 'disetujui')"),
                 "lap_harian");
  for (int i = 0; i < laporan; ++i) {
    json alat = json::array();
    for (int j = 0; j < 3; ++j)
      alat.push_back({{"nama", "alat  BENCH " + std::to_string((i * 3 + j) % (ALAT + 2))},
                      {"jumlah", 1 + j % 2},
                      {"jam", std::to_string(2 + (i + j) % 8)},
                      {"jam_idle", 1},
                      {"solar", 30 + j}});
    l.ulang();
    pasti(l.ikat_semua(id("llllllll", i), p, tanggal_dari_hari(*tanggal_ke_hari("2026-01-01") + i / 3), alat.dump()),
          "ikat lap");
    while (pasti(l.langkah(), "lap")) {
    }
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

// The approved reports as the usage map reads them: each report's row with
// its equipment list as one text.
constexpr const char* LAPORAN =
    "SELECT id, tanggal, alat FROM lap_harian WHERE proyek_id = ?1 AND status = 'disetujui' ORDER BY tanggal";
// The same with every equipment line a row of its own and the members the
// map takes read by SQLite's JSON functions: the lines are rows of the
// reply (one history line each), which the text of the report alone does
// not read.
constexpr const char* BARIS_ALAT =
    "SELECT l.id, l.tanggal, json_extract(j.value, '$.nama'), json_extract(j.value, '$.jam'),"
    " json_extract(j.value, '$.jumlah') FROM lap_harian l, json_each(l.alat) j"
    " WHERE l.proyek_id = ?1 AND l.status = 'disetujui' ORDER BY l.tanggal";

// The floor: the approved reports and the payables with every column read.
void sqlite_saja(Db& db) {
  const int64_t n = baca_saja(db, LAPORAN) + baca_saja(db, "SELECT * FROM utang WHERE proyek_id = ?1");
  if (n == 0) gagal("floor kosong");
}

// The floor of what the reply carries: besides the reports and the
// payables, every payment voucher of a payable with the voucher columns the
// list gives, the sums per payable, the orders' lines, receipts and bills,
// and the units, each with the query the list reads it by. `laporan` is the
// query of the reports.
void sqlite_jawaban(Db& db, const char* laporan) {
  int64_t n = baca_saja(db, laporan);
  for (const std::string sql : {
           std::string("SELECT u.*, coalesce(p.nama, ''), coalesce(o.nomor, ''), coalesce(a.nama, ''),"
                       " coalesce(i.uraian, '') FROM utang u LEFT JOIN pemasok p ON p.id = u.rekanan_id"
                       " LEFT JOIN po o ON o.id = u.po_id LEFT JOIN alat a ON a.id = u.alat_id"
                       " LEFT JOIN item i ON i.id = u.item_id WHERE u.proyek_id = ?1"),
           std::string(PILIH_KAS) + "WHERE k.utang_id IN (SELECT id FROM utang WHERE proyek_id = ?1)",
           std::string("SELECT utang_id, sum(nilai) FROM kas WHERE utang_id IN (SELECT id FROM utang WHERE"
                       " proyek_id = ?1) GROUP BY utang_id"),
           std::string("SELECT o.*, b.* FROM po o JOIN po_baris b ON b.po_id = o.id WHERE o.proyek_id = ?1"),
           std::string("SELECT po_baris_id, sum(jumlah) FROM terima_baris WHERE po_baris_id IN (SELECT b.id FROM"
                       " po_baris b JOIN po o ON o.id = b.po_id WHERE o.proyek_id = ?1) GROUP BY po_baris_id"),
           std::string("SELECT po_id, sum(dpp), sum(nilai) FROM utang WHERE po_id IN (SELECT id FROM po WHERE"
                       " proyek_id = ?1) GROUP BY po_id"),
           std::string("SELECT a.*, p.nama FROM alat a LEFT JOIN pemasok p ON p.id = a.rekanan_id"
                       " WHERE a.proyek_id = ?1"),
       })
    n += baca_saja(db, sql);
  if (n == 0) gagal("floor kosong");
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("bench-utang-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("| Approved reports | SQLite alone ms | SQLite, every row of the reply ms | the same, each equipment line"
              " a row (`json_each`) ms | `utang.daftar` ms | SQLite, the reports ms | SQLite, each equipment line a"
              " row ms | `alat.daftar` ms | `alat.kinerja` ms |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : {1000, 10000}) {
    const fs::path p = dir / (std::to_string(n) + ".db");
    buat_proyek(p, 10);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    isi(db, n);
    const json args = {{"proyek_id", PROYEK}};
    if (auto h = utang_daftar(db, args); !h || (*h)["utang"].size() != size_t(UTANG)) gagal("utang.daftar");
    auto r = ukur_bergilir(ulang, {
                                      [&] { sqlite_saja(db); },
                                      // Before the engine's cases: timed after them, it read
                                      // differently beside two builds of the engine.
                                      [&] { sqlite_jawaban(db, LAPORAN); },
                                      [&] {
                                        // The reply as the dispatch sends it: written as text.
                                        auto h = utang_daftar_teks(db, args);
                                        if (!h || h->isi.empty()) gagal("utang.daftar");
                                      },
                                      [&] {
                                        auto h = alat_daftar(db, args);
                                        if (!h || (*h)["alat"].size() != size_t(ALAT)) gagal("alat.daftar");
                                      },
                                      [&] { pasti(alat_kinerja(db, args), "alat.kinerja"); },
                                      [&] { sqlite_jawaban(db, BARIS_ALAT); },
                                      [&] {
                                        if (baca_saja(db, LAPORAN) == 0) gagal("laporan kosong");
                                      },
                                      [&] {
                                        if (baca_saja(db, BARIS_ALAT) == 0) gagal("baris alat kosong");
                                      },
                                  });
    std::printf("| %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", n, r[0].median, r[1].median,
                r[5].median, r[2].median, r[6].median, r[7].median, r[3].median, r[4].median);
    std::fflush(stdout);
  }
  std::printf("\nMedians of %d rounds taken in turn after 2 warm-up turns.\n", ulang);
  fs::remove_all(dir);
  return 0;
}
