// Piecework and the wages still owed on a generated contracted project of
// 200 items (25 to a section):
//  - `borongan.daftar` of 20 contracts of 10 items each with 5, 20 and 50
//    claims per contract, every claim but the last approved through the
//    workflow (so frozen), the last a draft computed live; beside it the
//    time of computing one draft claim behind its earlier claims, which
//    stays flat because the base is the previous approved claim alone;
//  - `borongan.opname_buat` of one contract over all 200 items (in a
//    savepoint rolled back) over a month, a year and three years of
//    approved daily volumes of every item;
//  - `utang_upah` over a month, a year and three years of attendance of 100
//    workers, the first half of it in monthly vouchers, with 5 approved
//    claims.
// Beside each, its floor measured in the same run: SQLite alone stepping
// through the same queries (the list; the lines and the previous claim
// only for claims computed live), running the grouped volume query and
// writing the same lines (the creation), reading the attendance and the
// vouchers' rows (the wages owed). Prints Markdown tables.
//
//   bench_borongan [rounds]   rounds per size and way, 7 unless told
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/bangkit.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/upah/upah.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int ITEM = 200;
constexpr int SPK = 20;
constexpr int ITEM_PER_SPK = 10;
constexpr int TUKANG = 100;

std::string item_id(int i) { return id("iiiiiiii", i); }
std::string spk_id(int s) { return id("ssssssss", s); }
std::string opname_id(int s, int n) { return id("oooooooo", s * 1000 + n); }

void pastikan(const HasilOperasi& r, const char* apa) {
  if (!r) gagal(std::string(apa) + ": " + r.error());
}

Db buka_proyek(const fs::path& p) {
  buat_proyek(p, ITEM);
  auto db = pasti(Db::buka(p.string()), "buka");
  pasti(buka_database(db), "buka_database");
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak'"), "tahap");
  pasti(db.ubah("UPDATE item SET vol_kontrak = volume"), "vol_kontrak");
  pasti(db.ubah("INSERT INTO pemasok(id, nama, dibuat) VALUES ('rk-bench', 'Mandor Bench', '1')"), "pemasok");
  return db;
}

// A contract over items [dari, dari + n), priced 1,000 + the item number.
void buat_spk(Db& db, const std::string& id_spk, int dari, int n) {
  json item = json::array();
  for (int i = dari; i < dari + n; ++i) item.push_back({{"item_id", item_id(i)}, {"harga", 1000 + i}});
  pastikan(borongan_simpan(db, {{"proyek_id", PROYEK}, {"id", id_spk}, {"nomor", "SPK"}, {"rekanan_id", "rk-bench"},
                                {"judul", "Borongan"}, {"tanggal", "2026-01-01"}, {"item", item}}),
           "borongan.simpan");
}

// `k` claims of contract `s`, each a little further along on every item;
// all but the last approved.
void buat_opname(Db& db, int s, int k) {
  for (int n = 1; n <= k; ++n) {
    const std::string o = opname_id(s, n);
    pastikan(borongan_opname_buat(db, {{"borongan_id", spk_id(s)}, {"id", o}, {"sd", "2026-01-01"}}), "opname_buat");
    json vol = json::array();
    for (int i = s * ITEM_PER_SPK; i < (s + 1) * ITEM_PER_SPK; ++i)
      vol.push_back({{"item_id", item_id(i)}, {"volume", 1.5 * n / 60}});
    pastikan(borongan_opname_ubah(db, {{"id", o}, {"volume", vol}}), "opname_ubah");
    if (n == k) break;
    pastikan(borongan_opname_status(db, {{"id", o}, {"aksi", "ajukan"}}), "ajukan");
    pastikan(borongan_opname_status(db, {{"id", o}, {"aksi", "setujui"}, {"_oleh", "Bench"}}), "setujui");
  }
}

// SQLite alone: the list's queries, every row stepped.
void daftar_sqlite(Db& db) {
  auto spk = pasti(db.siapkan("SELECT id FROM borongan WHERE proyek_id = ?1 ORDER BY status, tanggal"), "spk");
  auto kepala = pasti(db.siapkan("SELECT b.*, p.nama FROM borongan b LEFT JOIN pemasok p ON p.id = b.rekanan_id "
                                 "WHERE b.id = ?1"), "kepala");
  auto item = pasti(db.siapkan("SELECT bi.item_id, i.uraian, i.satuan, coalesce(i.vol_kontrak, i.volume), bi.harga "
                               "FROM borongan_item bi JOIN item i ON i.id = bi.item_id WHERE bi.borongan_id = ?1 "
                               "ORDER BY i.urut, bi.rowid"), "item");
  auto ids = pasti(db.siapkan("SELECT id, nomor, hitung IS NULL FROM opname_bor WHERE borongan_id = ?1 ORDER BY nomor"),
                   "ids");
  auto klaim = pasti(db.siapkan("SELECT * FROM opname_bor WHERE id = ?1"), "klaim");
  auto garis = pasti(db.siapkan("SELECT item_id, vol_sd, keterangan FROM opname_bor_item WHERE opname_id = ?1"), "garis");
  auto lalu = pasti(db.siapkan("SELECT hitung FROM opname_bor WHERE borongan_id = ?1 AND nomor < ?2 AND status IN "
                               "('disetujui','dibayar') ORDER BY nomor DESC LIMIT 1"), "lalu");
  auto kas = pasti(db.siapkan("SELECT id FROM kas WHERE sumber = 'borongan' AND ref_id = ?1 AND ganti_id IS NULL"),
                   "kas");
  pasti(spk.ikat(1, PROYEK), "ikat");
  while (pasti(spk.langkah(), "spk")) {
    const std::string s = spk.kolom_teks(0);
    langkahi_dengan({&kepala, &item}, s);
    pasti(ids.ikat(1, s), "ikat");
    while (pasti(ids.langkah(), "ids")) {
      const std::string o = ids.kolom_teks(0);
      // Each claim reads its contract again, as the claim computation does.
      langkahi_dengan({&kepala, &item}, s);
      langkahi_dengan({&klaim, &kas}, o);
      if (ids.kolom_int(2) == 0) continue;  // frozen: its calculation is read with the claim
      langkahi_dengan({&garis}, o);
      pasti(lalu.ikat_semua(s, ids.kolom_int(1)), "ikat");
      langkahi(lalu);
    }
    ids.ulang();
  }
}

// `hari` days of approved reports from 2023-01-01, each with a small
// volume of every item.
void laporan_volume(Db& db, int hari) {
  pasti(db.ubah("WITH RECURSIVE n(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM n WHERE r < ?2 - 1) "
                "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) "
                "SELECT printf('lap-bench-%06d', r), ?1, date('2023-01-01', '+' || r || ' days'), 'u', 'Mandor', '1', "
                "'disetujui' FROM n",
                PROYEK, hari),
        "laporan");
  pasti(db.ubah("INSERT INTO lap_volume(lap_id, item_id, volume) SELECT h.id, i.id, 0.001 FROM lap_harian h, item i"),
        "volume");
}

void buat_sqlite(Db& db) {
  auto jumlah = pasti(db.siapkan("SELECT v.item_id, sum(v.volume) FROM lap_volume v JOIN lap_harian h ON h.id = "
                                 "v.lap_id WHERE h.proyek_id = ?1 AND h.status = 'disetujui' AND h.tanggal <= "
                                 "'2026-01-01' GROUP BY v.item_id"), "jumlah");
  pasti(jumlah.ikat(1, PROYEK), "ikat");
  std::vector<std::pair<std::string, double>> total;
  while (pasti(jumlah.langkah(), "jumlah")) total.emplace_back(jumlah.kolom_teks(0), jumlah.kolom_real(1));
  pasti(db.ubah("INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, dibuat) VALUES ('opb-lantai-01', ?1, "
                "?2, 1, '2026-01-01', '1')", spk_id(0), PROYEK),
        "opname");
  auto tulis = pasti(db.siapkan("INSERT INTO opname_bor_item(opname_id, item_id, vol_sd, keterangan) VALUES "
                                "('opb-lantai-01', ?1, ?2, 'dari laporan harian')"), "tulis");
  for (const auto& [i, v] : total) {
    pasti(tulis.ikat_semua(i, v), "ikat");
    jalan_habis(tulis);
  }
}

// `hari` days of attendance of every worker at one rate, the first half
// in vouchers of 30 days each, and five approved claims.
void siapkan_utang(Db& db, int hari) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?2 - 1) "
                "INSERT INTO tukang(id, proyek_id, nama, keahlian, dibuat) SELECT printf('tk-bench-%04d', i), ?1, "
                "'Tukang ' || i, CASE WHEN i % 2 THEN 'Pekerja' ELSE 'Tukang batu' END, '1' FROM n",
                PROYEK, TUKANG),
        "tukang");
  pasti(db.ubah("INSERT INTO upah_keahlian(proyek_id, keahlian, harian, lembur) VALUES (?1, 'Pekerja', 120000, NULL),"
                " (?1, 'Tukang batu', 160000, 25000)",
                PROYEK),
        "tarif");
  pasti(db.ubah("WITH RECURSIVE n(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM n WHERE r < ?2 - 1) "
                "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) "
                "SELECT printf('lap-bench-%06d', r), ?1, date('2023-01-01', '+' || r || ' days'), 'u', 'Mandor', '1', "
                "'disetujui' FROM n",
                PROYEK, hari),
        "laporan");
  pasti(db.ubah("INSERT INTO lap_absen(lap_id, tukang_id, hadir, lembur) SELECT h.id, t.id, 1, "
                "CASE WHEN h.rowid % 3 = 0 THEN 2 ELSE 0 END FROM lap_harian h, tukang t"),
        "absen");
  for (int b = 0; (b + 1) * 30 <= hari / 2; ++b) {
    const std::string bon = id("bbbbbbbb", b);
    const std::string sd = tanggal_dari_hari(*tanggal_ke_hari("2023-01-01") + (b + 1) * 30 - 1);
    pasti(db.ubah("INSERT INTO bon_upah(id, proyek_id, nomor, sd, dibuat) VALUES (?1, ?2, ?3, ?4, '1')", bon, PROYEK,
                  b + 1, sd),
          "bon");
    pasti(hitung_bon_upah(db, bon, PROYEK, sd), "hitung_bon_upah");
  }
  for (int s = 0; s < 5; ++s) {
    buat_spk(db, spk_id(s), s * ITEM_PER_SPK, ITEM_PER_SPK);
    buat_opname(db, s, 2);
    pasti(db.ubah("DELETE FROM opname_bor WHERE status = 'draf'"), "draf");
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

void utang_sqlite(Db& db) {
  auto absen = pasti(db.siapkan("SELECT h.id, a.tukang_id, a.hadir, a.lembur, (SELECT b.nilai FROM bon_absen b WHERE "
                                "b.lap_id = a.lap_id AND b.tukang_id = a.tukang_id) FROM lap_absen a JOIN lap_harian h "
                                "ON h.id = a.lap_id WHERE h.proyek_id = ?1 AND h.status = 'disetujui'"), "absen");
  pasti(absen.ikat(1, PROYEK), "ikat");
  langkahi(absen);
  auto bon = pasti(db.siapkan("SELECT id FROM bon_upah WHERE proyek_id = ?1 AND status != 'dibayar'"), "bon");
  auto baris = pasti(db.siapkan("SELECT * FROM bon_upah_baris b JOIN tukang t ON t.id = b.tukang_id WHERE b.bon_id = ?1"),
                     "baris");
  auto hari = pasti(db.siapkan("SELECT * FROM bon_absen WHERE bon_id = ?1 ORDER BY tanggal"), "hari");
  pasti(bon.ikat(1, PROYEK), "ikat");
  while (pasti(bon.langkah(), "bon")) {
    const std::string b = bon.kolom_teks(0);
    langkahi_dengan({&baris, &hari}, b);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int ulang = argc > 1 ? std::atoi(argv[1]) : 7;
  const fs::path dir = fs::temp_directory_path() / ("bench-borongan-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  std::printf("| claims per contract | `borongan.daftar` ms | floor ms | × | one draft claim µs |\n"
              "|---:|---:|---:|---:|---:|\n");
  std::vector<double> daftar_ms;
  for (int k : {5, 20, 50}) {
    Db db = buka_proyek(dir / ("daftar-" + std::to_string(k) + ".db"));
    pasti(db.jalankan("BEGIN"), "begin");
    for (int s = 0; s < SPK; ++s) {
      buat_spk(db, spk_id(s), s * ITEM_PER_SPK, ITEM_PER_SPK);
      buat_opname(db, s, k);
    }
    pasti(db.jalankan("COMMIT"), "commit");
    const json satu = {{"id", opname_id(0, k)}};
    auto r = ukur_bergilir(ulang, {[&] { pastikan(borongan_daftar(db, {{"proyek_id", PROYEK}}), "daftar"); },
                                   [&] { daftar_sqlite(db); },
                                   [&] {
                                     for (int i = 0; i < 100; ++i) pastikan(hitung_opname_borongan(db, satu), "hitung");
                                   }});
    std::printf("| %d | %.2f | %.2f | %.1f | %.1f |\n", k, r[0].median, r[1].median, r[0].median / r[1].median,
                r[2].median * 10);
    daftar_ms.push_back(r[0].median);
  }

  std::printf("\n| days of approved volumes | `borongan.opname_buat` ms | floor ms | × |\n|---:|---:|---:|---:|\n");
  std::vector<double> buat_ms;
  for (int hari : {30, 365, 1095}) {
    Db db = buka_proyek(dir / ("buat-" + std::to_string(hari) + ".db"));
    pasti(db.jalankan("BEGIN"), "begin");
    buat_spk(db, spk_id(0), 0, ITEM);
    laporan_volume(db, hari);
    pasti(db.jalankan("COMMIT"), "commit");
    const json a = {{"borongan_id", spk_id(0)}, {"id", "opb-bench-0001"}, {"sd", "2026-01-01"}};
    auto r = ukur_bergilir(ulang, {[&] { lalu_batalkan(db, [&] { pastikan(borongan_opname_buat(db, a), "buat"); }); },
                                   [&] { lalu_batalkan(db, [&] { buat_sqlite(db); }); }});
    std::printf("| %d | %.2f | %.2f | %.1f |\n", hari, r[0].median, r[1].median, r[0].median / r[1].median);
    buat_ms.push_back(r[0].median);
  }

  std::printf("\n| days of attendance of 100 workers | vouchers | `utang_upah` ms | floor ms | × | of which voucher records ms "
              "|\n|---:|---:|---:|---:|---:|---:|\n");
  std::vector<double> utang_ms;
  for (int hari : {30, 365, 1095}) {
    Db db = buka_proyek(dir / ("utang-" + std::to_string(hari) + ".db"));
    siapkan_utang(db, hari);
    const json bon = pasti(db.semua("SELECT id FROM bon_upah"), "bon");
    auto r = ukur_bergilir(ulang, {[&] { pasti(utang_upah(db, PROYEK), "utang_upah"); }, [&] { utang_sqlite(db); },
                                   [&] {
                                     for (const auto& b : bon) pastikan(baca_bon_upah(db, {{"id", b["id"]}}), "bon");
                                   }});
    std::printf("| %d | %zu | %.2f | %.2f | %.1f | %.2f |\n", hari, bon.size(), r[0].median, r[1].median,
                r[0].median / r[1].median, r[2].median);
    utang_ms.push_back(r[0].median);
  }
  std::printf("\nGrowth: list ×4 then ×2.5 claims: %.1f× then %.1f×; creation ×12 then ×3 days: %.1f× then %.1f×; "
              "wages owed ×12 then ×3 days: %.1f× then %.1f×.\n",
              daftar_ms[1] / daftar_ms[0], daftar_ms[2] / daftar_ms[1], buat_ms[1] / buat_ms[0],
              buat_ms[2] / buat_ms[1], utang_ms[1] / utang_ms[0], utang_ms[2] / utang_ms[1]);
  fs::remove_all(dir);
  return 0;
}
