// The partial hand-over list `phos.daftar` of a generated contracted
// project of 1,000 and of 10,000 items, split into 10 parts that together
// cover every item, beside the floor: the same item and part rows read
// with raw SQLite in one query each. The cost per thousand items shows
// that the list grows linearly with the items.
//
//   bench_phos [rounds]   rounds per size, 9 unless told
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/bangkit.hpp"
#include "inti/src/phosebagian/phosebagian.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int BAGIAN = 10;

void siapkan(Db& db, int item) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak' WHERE id = ?1", PROYEK), "tahap");
  pasti(db.ubah("UPDATE item SET vol_kontrak = volume, hs_kontrak = 1000 WHERE proyek_id = ?1", PROYEK), "item");
  pasti(db.ubah("INSERT INTO kontrak(proyek_id, nomor, tanggal, mulai, waktu_hari, pemeliharaan_hari, dibuat, diubah) "
                "VALUES (?1, 'K', '2010-01-01', '2010-01-01', 900, 180, '1', '1')",
                PROYEK),
        "kontrak");
  auto ids = pasti(db.semua("SELECT id FROM item WHERE proyek_id = ?1 ORDER BY rowid", PROYEK), "ids");
  const size_t per = (ids.size() + BAGIAN - 1) / BAGIAN;
  for (int b = 0; b < BAGIAN; ++b) {
    json daftar = json::array();
    for (size_t i = b * per; i < std::min(ids.size(), (b + 1) * per); ++i) daftar.push_back(ids[i]["id"]);
    pasti(db.ubah("INSERT INTO serah_bagian(id, proyek_id, nomor, nama, item_ids, status, ba_tanggal, dibuat, diubah) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, 'disetujui', '2012-01-01', '1', '1')",
                  id("bbbbbbbb", b), PROYEK, b + 1, "Bagian " + std::to_string(b + 1), daftar.dump()),
          "bagian");
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

void daftar(Db& db) {
  auto r = phos_daftar(db, {{"proyek_id", PROYEK}});
  if (!r) gagal("phos.daftar: " + r.error());
}

// The rows the list needs, read and dropped.
void lantai(Db& db) {
  auto a = pasti(db.siapkan("SELECT id, uraian, coalesce(hs_kontrak, 0), coalesce(vol_kontrak, volume) FROM item "
                            "WHERE proyek_id = ?1"),
                 "item");
  pasti(a.ikat(1, PROYEK), "item");
  size_t n = 0;
  while (pasti(a.langkah(), "item")) n += a.kolom_teks_lihat(0).size() + a.kolom_teks_lihat(1).size();
  auto b = pasti(db.siapkan("SELECT id, item_ids FROM serah_bagian WHERE proyek_id = ?1 ORDER BY nomor"), "bagian");
  pasti(b.ikat(1, PROYEK), "bagian");
  while (pasti(b.langkah(), "bagian")) n += b.kolom_teks_lihat(1).size();
  if (n == 0) gagal("lantai kosong");
}

}  // namespace

int main(int argc, char** argv) {
  int ulang = argc > 1 ? std::atoi(argv[1]) : 9;
  const fs::path dir = fs::temp_directory_path() / ("bench-phos-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("| items | phos.daftar ms | raw SQLite ms | × | ms per 1,000 items |\n|---:|---:|---:|---:|---:|\n");
  for (int item : {1000, 10000}) {
    const fs::path p = dir / ("phos-" + std::to_string(item) + ".db");
    buat_proyek(p, item);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    siapkan(db, item);
    auto r = ukur_bergilir(ulang, {[&] { daftar(db); }, [&] { lantai(db); }});
    std::printf("| %d | %.2f | %.2f | %.1f | %.2f |\n", item, r[0].median, r[1].median, r[0].median / r[1].median,
                r[0].median * 1000 / item);
    std::fflush(stdout);
  }
  fs::remove_all(dir);
  return 0;
}
