// The execution budget on generated contracted projects of 100, 1,000 and
// 10,000 items (each from its own analysis of 10 component lines): the
// fill from the analyses (`rap.isi_analisa`), the list (`rap.daftar`), the
// workbook (`ekspor.rap`, time and the extra peak memory) and one purchase
// price change (`rap.harga_ubah`, which recomputes every analysed row);
// and the import check of 1,000 and 10,000 sheet rows. Each beside its
// floor measured in the same run: SQLite alone reading every component line
// and writing every budget row, `hitung_rab` alone for the list and the
// workbook, the spreadsheet reader alone for the import. Prints Markdown.
//
//   bench_rap [rounds]    rounds per figure, 5 unless told
#include <unistd.h>

#include <fstream>

#include "bench/bangkit.hpp"
#include "inti/src/format/baca_lembar.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/rap/rap.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {


// What the fill must do at the least: every component line with its price
// in one query, and one upsert per item.
void lantai_isi(Db& db) {
  auto st = pasti(db.siapkan(
                      "SELECT i.id, k.koef * h.harga FROM item i CROSS JOIN ahsp_komp k CROSS JOIN harga h "
                      "WHERE i.proyek_id = ?1 AND k.proyek_id = i.proyek_id AND k.ahsp_kode = i.ahsp_kode "
                      "AND h.proyek_id = k.proyek_id AND h.kode = k.kode"),
                  "select");
  pasti(st.ikat(1, PROYEK), "ikat");
  auto tulis = pasti(db.siapkan("INSERT INTO rap_item(item_id, proyek_id, volume, bahan, sumber, diubah) "
                                "VALUES (?1, ?2, 1, ?3, 'analisa', '1') ON CONFLICT(item_id) DO UPDATE SET "
                                "bahan = excluded.bahan, diubah = excluded.diubah"),
                     "upsert");
  std::string kini;
  double jumlah = 0;
  auto keluar = [&] {
    if (kini.empty()) return;
    pasti(tulis.ikat_semua(kini, PROYEK, jumlah), "ikat");
    while (pasti(tulis.langkah(), "langkah")) {
    }
    tulis.ulang();
  };
  while (pasti(st.langkah(), "langkah")) {
    std::string id = st.kolom_teks(0);
    if (id != kini) {
      keluar();
      kini = id;
      jumlah = 0;
    }
    jumlah += st.kolom_real(1);
  }
  keluar();
}

std::string csv_impor(int baris) {
  std::string s = "No;Uraian;Volume;Upah;Bahan;Jumlah\n";
  for (int i = 0; i < baris; ++i)
    s += std::to_string(i + 1) + ";Pekerjaan " + std::to_string(i) + ";" + std::to_string(1 + i % 9) +
         ";Rp 12.500;3.400,50;\n";
  return s;
}

// An operation as the gate runs it: inside its one savepoint, committed
// when released.
template <class F>
void als_operasi(Db& db, F&& kerja) {
  pasti(db.jalankan("SAVEPOINT tx"), "savepoint");
  kerja();
  pasti(db.jalankan("RELEASE tx"), "release");
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("bench-rap-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  std::printf("| Items | `rap.isi_analisa` ms | µs/item | SQLite alone ms | `rap.daftar` ms | `hitung_rab` alone ms | "
              "`ekspor.rap` ms | +peak MiB | `rap.harga_ubah` ms | µs/item |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : {100, 1000, 10000}) {
    const fs::path p = dir / (std::to_string(n) + ".db");
    buat_proyek(p, n);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    pasti(db.ubah("UPDATE item SET vol_kontrak = volume, hs_kontrak = 1000 WHERE proyek_id = ?1", PROYEK), "beku");
    pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak' WHERE id = ?1", PROYEK), "tahap");
    pasti(db.ubah("INSERT INTO rap_status(proyek_id) VALUES (?1)", PROYEK), "status");
    const json arg = {{"proyek_id", PROYEK}};

    Ringkas isi = ukur(ulang, [&] {
      als_operasi(db, [&] {
        auto r = rap_isi_analisa(db, arg);
        if (!r || (*r)["diisi"] != n) gagal("rap.isi_analisa");
      });
    });
    Ringkas lantai = ukur(ulang, [&] { als_operasi(db, [&] { lantai_isi(db); }); });
    Ringkas daftar = ukur(ulang, [&] {
      auto r = rap_daftar(db, arg);
      if (!r || (*r)["belum_diisi"] != 0) gagal("rap.daftar");
    });
    Ringkas rab = ukur(ulang, [&] { pasti(hitung_rab(db, PROYEK), "hitung_rab"); });
    long puncak = 0;
    Ringkas ekspor = ukur(ulang, [&] {
      reset_puncak();
      long awal = status_kib("VmRSS:");
      auto r = ekspor_rap(db, arg);
      if (!r) gagal("ekspor.rap: " + r.error());
      puncak = std::max(puncak, status_kib("VmHWM:") - awal);
    });
    int k = 0;
    Ringkas harga = ukur(ulang, [&] {
      als_operasi(db, [&] {
        auto r = rap_harga_ubah(db, {{"proyek_id", PROYEK}, {"kode", kode('K', 3)}, {"harga", 1000 + (k++ % 7)}});
        if (!r || (*r)["dihitung_ulang"] != n) gagal("rap.harga_ubah");
      });
    });
    std::printf("| %d | %.2f | %.1f | %.2f | %.2f | %.2f | %.2f | %.1f | %.2f | %.1f |\n", n, isi.median,
                isi.median * 1000 / n, lantai.median, daftar.median, rab.median, ekspor.median, puncak / 1024.0,
                harga.median, harga.median * 1000 / n);
    std::fflush(stdout);

    if (n == 100) continue;
    // The import check of as many sheet rows as items, every row matched
    // by its description.
    std::string csv = csv_impor(n);
    const json peta = {{"kol_kunci", 1}, {"kol_volume", 2}, {"kol_upah", 3}, {"kol_bahan", 4}, {"kol_jumlah", 5}};
    const json cek = {{"proyek_id", PROYEK}, {"isi", base64_enkode(csv)}, {"nama_file", "rap.csv"}, {"peta", peta}};
    Ringkas impor = ukur(ulang, [&] {
      auto r = rap_impor_terapkan(db, cek);
      if (!r || (*r)["cocok"].size() != static_cast<size_t>(n)) gagal("rap.impor_terapkan");
    });
    Ringkas baca = ukur(ulang, [&] { pasti(baca_lembar(csv, "rap.csv", false), "baca_lembar"); });
    std::printf("|  | import check of %d rows: %.2f ms (%.1f µs/row); reader alone %.2f ms; `hitung_rab` %.2f ms |\n", n,
                impor.median, impor.median * 1000 / n, baca.median, rab.median);
    std::fflush(stdout);
  }
  fs::remove_all(dir);
}
