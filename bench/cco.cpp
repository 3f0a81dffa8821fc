// How long reading a change order (`cco.baca`) and bringing it into force
// (`terapkan_cco`) take for orders of 10, 100 and 1,000 lines on a contract
// of 10,000 items, beside the estimate computation alone (`hitung_rab`,
// which the view runs once and the application twice) and SQLite alone:
// for the view, reading the order's lines and the project's items with
// their sections; for the application, the same updates and inserts with
// prepared statements. Half the lines change a contract volume, half add
// new work in one new section. Each application runs in a savepoint that is
// rolled back, so every round applies the same order. Then the list of
// the project's orders (`cco.daftar`) with 10 and 100 orders of ten lines,
// beside one `cco.baca` per order and SQLite reading the same rows. Prints
// Markdown tables.
//
//   bench_cco [rounds]    rounds per size and way, 9 unless told
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "inti/src/cco/cco.hpp"
#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/rab/rab.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int ITEM = 10000;

// A draft order of `n` lines, made as the screen makes it.
std::string buat_cco(Db& db, int n) {
  const std::string cco_id = "cco-" + std::to_string(n);
  pasti(db.ubah("UPDATE cco SET status = 'ditolak' WHERE proyek_id = ?1", PROYEK), "tutup");
  auto r = cco_buat(db, {{"proyek_id", PROYEK}, {"id", cco_id}, {"judul", "Bench " + std::to_string(n)}});
  if (!r) gagal("cco.buat: " + r.error());
  json baris = json::array();
  for (int k = 0; k < n; ++k) {
    if (k % 2 == 0)
      baris.push_back({{"item_id", id("iiiiiiii", k * (ITEM / n))}, {"vol_baru", 3.25 + k}});
    else
      baris.push_back({{"baru", true}, {"uraian", "Tambah " + std::to_string(k)}, {"satuan", "m2"},
                       {"volume", 2 + k % 7}, {"hs", 125000 + k}, {"bagian_baru", "Pekerjaan Tambah"}});
  }
  auto s = cco_simpan(db, {{"id", cco_id}, {"baris", baris}});
  if (!s) gagal("cco.simpan: " + s.error());
  return cco_id;
}

// The view's reads without its arithmetic.
void baca_sqlite(Db& db, const std::string& id) {
  auto a = pasti(db.siapkan(SQL_BARIS_CCO), "baris");
  pasti(a.ikat(1, id), "ikat");
  size_t n = 0;
  while (pasti(a.langkah(), "baris")) n += a.kolom_teks_lihat(0).size();
  auto b = pasti(db.siapkan("SELECT i.id, i.satuan, b.nama, i.uraian FROM item i JOIN bagian b ON b.id = i.bagian_id "
                            "WHERE i.proyek_id = ?1"),
                 "item");
  pasti(b.ikat(1, PROYEK), "ikat");
  while (pasti(b.langkah(), "item")) n += b.kolom_teks_lihat(0).size();
  if (n == 0) gagal("tidak ada baris");
}

// The application's writes alone.
void tulis_sqlite(Db& db, const std::string& id) {
  json baris = pasti(db.semua("SELECT id, item_id, vol_baru, uraian, satuan, hs FROM cco_item WHERE cco_id = ?1 "
                              "ORDER BY urut",
                              id),
                     "baris");
  const std::string t = "1765000000001";
  pasti(db.ubah("INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('bench-b', ?1, 9999, "
                "'Pekerjaan Tambah', ?2, ?2)",
                PROYEK, t),
        "bagian");
  int urut = 0;
  for (const auto& b : baris) {
    if (!b["item_id"].is_null()) {
      pasti(db.ubah("UPDATE cco_item SET vol_lama = ?2 WHERE id = ?1", b["id"], 1.0), "vol_lama");
      pasti(db.ubah("UPDATE item SET volume = ?2, vol_kontrak = ?2, diubah = ?3 WHERE id = ?1", b["item_id"],
                    b["vol_baru"], t),
            "item");
    } else {
      std::string baru = "bench-i-" + std::to_string(++urut);
      pasti(db.ubah("INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, satuan, volume, hs_manual, jenis_biaya, "
                    "hs_kontrak, vol_kontrak, cco_id, dibuat, diubah) "
                    "VALUES (?1,?2,'bench-b',?3,?4,?5,?6,?7,'lain',?7,?6,?8,?9,?9)",
                    baru, PROYEK, double(urut), b["uraian"], b["satuan"], b["vol_baru"], b["hs"], id, t),
            "item baru");
      pasti(db.ubah("UPDATE cco_item SET item_baru_id = ?2 WHERE id = ?1", b["id"], baru), "item_baru_id");
    }
  }
}

// `n` orders of ten lines each on the project, all but the last rejected
// (one open order at a time); the earlier orders stay.
void tambah_cco(Db& db, int sampai) {
  auto ada = pasti(db.nilai<int64_t>("SELECT count(*) FROM cco WHERE proyek_id = ?1 AND id LIKE 'cco-d%'", PROYEK),
                   "hitung");
  for (int k = int(ada.value_or(0)); k < sampai; ++k) {
    pasti(db.ubah("UPDATE cco SET status = 'ditolak' WHERE proyek_id = ?1 AND status = 'draf'", PROYEK), "tutup");
    const std::string cco_id = id("cco-d", k);
    auto r = cco_buat(db, {{"proyek_id", PROYEK}, {"id", cco_id}, {"judul", "Daftar " + std::to_string(k)}});
    if (!r) gagal("cco.buat: " + r.error());
    json baris = json::array();
    for (int j = 0; j < 10; ++j) baris.push_back({{"item_id", id("iiiiiiii", (k * 37 + j * 997) % ITEM)}, {"vol_baru", 4.5 + j}});
    auto s = cco_simpan(db, {{"id", cco_id}, {"baris", baris}});
    if (!s) gagal("cco.simpan: " + s.error());
  }
}

// The list's reads without its arithmetic: the orders, every line of the
// project's orders, the items with their sections.
void daftar_sqlite(Db& db) {
  size_t n = 0;
  for (const char* q : {"SELECT id, nomor, judul, status FROM cco WHERE proyek_id = ?1 ORDER BY nomor",
                        "SELECT ci.id, ci.item_id, ci.uraian, ci.hs, ci.vol_lama, ci.vol_baru FROM cco_item ci "
                        "JOIN cco c ON c.id = ci.cco_id WHERE c.proyek_id = ?1 ORDER BY c.nomor, ci.urut",
                        "SELECT i.id, i.satuan, b.nama, i.uraian FROM item i JOIN bagian b ON b.id = i.bagian_id "
                        "WHERE i.proyek_id = ?1"}) {
    auto st = pasti(db.siapkan(q), "daftar");
    pasti(st.ikat(1, PROYEK), "ikat");
    while (pasti(st.langkah(), "daftar")) n += st.kolom_teks_lihat(0).size();
  }
  if (n == 0) gagal("tidak ada baris");
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
  const fs::path dir = fs::temp_directory_path() / ("bench-cco-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path p = dir / "cco.db";
  buat_proyek(p, ITEM);
  auto db = pasti(Db::buka(p.string()), "buka");
  pasti(buka_database(db), "buka_database");
  auto k = kontrak_catat(db, {{"proyek_id", PROYEK}, {"nomor", "HK.02/001"}, {"tanggal", "2026-01-05"},
                              {"waktu_hari", "180"}});
  if (!k) gagal("kontrak.catat: " + k.error());

  std::printf("| Lines | `hitung_rab` ms | `cco.baca` ms | × `hitung_rab` | SQLite reads alone ms | "
              "`terapkan_cco` ms | × `hitung_rab` | SQLite writes alone ms |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : {10, 100, 1000}) {
    const std::string id = buat_cco(db, n);
    Ringkas rab = ukur(ulang, [&] { pasti(hitung_rab(db, PROYEK), "hitung_rab"); });
    Ringkas baca = ukur(ulang, [&] {
      auto r = cco_baca(db, {{"id", id}});
      if (!r || (*r)["baris"].size() != size_t(n)) gagal("cco.baca");
    });
    Ringkas baca_lantai = ukur(ulang, [&] { baca_sqlite(db, id); });
    Ringkas terapkan = ukur(ulang, [&] {
      lalu_batalkan(db, [&] { pasti(terapkan_cco(db, PROYEK, id), "terapkan_cco"); });
    });
    Ringkas tulis_lantai = ukur(ulang, [&] { lalu_batalkan(db, [&] { tulis_sqlite(db, id); }); });
    std::printf("| %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", n, rab.median, baca.median,
                baca.median / rab.median,
                baca_lantai.median, terapkan.median, terapkan.median / rab.median, tulis_lantai.median);
    std::fflush(stdout);
  }
  std::printf("\nA contract of %d items; medians of %d timed rounds after 2 warm-up rounds.\n\n", ITEM, ulang);

  // The list: every order's view, of ten lines each, against one view per
  // order called on its own (each computing the estimate again).
  pasti(db.jalankan("DELETE FROM cco_item; DELETE FROM cco"), "kosongkan");
  const int ulang_satu = std::max(3, ulang / 3);
  std::printf("| Orders | `hitung_rab` ms | `cco.daftar` ms | × `hitung_rab` | `cco.baca` of each order ms | "
              "SQLite reads alone ms |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|\n");
  for (int n : {10, 100}) {
    tambah_cco(db, n);
    Ringkas rab = ukur(ulang, [&] { pasti(hitung_rab(db, PROYEK), "hitung_rab"); });
    Ringkas daftar = ukur(ulang, [&] {
      auto r = cco_daftar(db, {{"proyek_id", PROYEK}});
      if (!r || (*r)["cco"].size() != size_t(n)) gagal("cco.daftar" + (r ? std::string() : ": " + r.error()));
    });
    Ringkas satu = ukur(ulang_satu, [&] {
      for (int k = 0; k < n; ++k) pasti(cco_baca(db, {{"id", id("cco-d", k)}}), "cco.baca");
    });
    Ringkas lantai = ukur(ulang, [&] { daftar_sqlite(db); });
    std::printf("| %d | %.2f | %.2f | %.2f | %.2f | %.2f |\n", n, rab.median, daftar.median, daftar.median / rab.median,
                satu.median, lantai.median);
    std::fflush(stdout);
  }
  std::printf("\nTen lines per order; the per-order views are medians of %d rounds.\n", ulang_satu);
  fs::remove_all(dir);
  return 0;
}
