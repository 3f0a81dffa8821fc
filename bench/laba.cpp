// The project profit report `keu.laba` on generated contracted projects of
// 1,000 and 10,000 items, each with a year of approved daily reports (50
// workers, 20 installed-volume lines and 5 equipment lines a day), 20,000
// material-use lines, 500 piecework claims of 20 lines, 5,000 cash rows and
// twelve approved bills, the first report (which stores the material
// grouping) and every later one, each written as text as the dispatch
// serves it. Beside it, in the same run: `proyek.hitung` of the
// same project (the estimate the report starts from) and the floor, SQLite
// alone stepping through every row the report must read, with the same
// queries, each column looked at as stored (and, as before, as text).
// Then the same with a thirteenth bill open, measuring every item: the
// report beside the bill register it read whole before (the open bill
// computed with its line per item) and beside the floor.
// Prints a Markdown table.
//
//   bench_laba [rounds]   rounds per size and way, 5 unless told
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bangkit.hpp"
#include "inti/src/keuangan/laba_proyek.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/termin/termin.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int HARI = 365, TUKANG = 50, VOLUME_SEHARI = 20, ALAT = 5;
constexpr int PAKAI_BARIS = 20000, OPNAME = 500, OPNAME_BARIS = 20, KAS = 5000, TERMIN = 12;

void isi_kegiatan(Db& db, int n) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak' WHERE id = ?1", PROYEK), "tahap");
  pasti(db.ubah("INSERT INTO kontrak(proyek_id, pph_persen, dibuat, diubah) VALUES (?1, 2.65, '1', '1')", PROYEK),
        "kontrak");
  pasti(db.ubah("INSERT INTO rap_item(item_id, proyek_id, volume, upah, bahan, alat, subkon, lain, diubah) "
                "SELECT id, proyek_id, volume, 20000 + rowid % 7 * 1000, 50000, rowid % 3 * 5000, 0, 1000, '1' "
                "FROM item WHERE proyek_id = ?1",
                PROYEK),
        "rap");
  pasti(db.ubah("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?2 - 1) "
                "INSERT INTO tukang(id, proyek_id, nama, keahlian, dibuat) SELECT printf('tk-%04d', i), ?1, "
                "'Tukang ' || i, CASE i % 3 WHEN 0 THEN 'Pekerja' WHEN 1 THEN 'Tukang batu' ELSE 'Mandor' END, '1' "
                "FROM n",
                PROYEK, TUKANG),
        "tukang");
  pasti(db.ubah("INSERT INTO upah_keahlian(proyek_id, keahlian, harian) VALUES (?1, 'Pekerja', 120000), "
                "(?1, 'Tukang batu', 160000), (?1, 'Mandor', 200000)",
                PROYEK),
        "tarif");
  // Reports with five units a day, two of them registered by hour, one by
  // day, one by month and one as a lump sum.
  pasti(db.ubah("WITH RECURSIVE n(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM n WHERE r < ?2 - 1) "
                "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status, alat) "
                "SELECT printf('lap-%04d', r), ?1, date('2025-01-01', '+' || r || ' days'), 'u', 'Mandor', '1', "
                "'disetujui', '[{\"nama\":\"Excavator PC200\",\"jam\":7,\"jumlah\":1},{\"nama\":\"Dump truck\","
                "\"jam\":6,\"jumlah\":2},{\"nama\":\"Molen\",\"jam\":8,\"jumlah\":1},{\"nama\":\"Genset\",\"jam\":10,"
                "\"jumlah\":1},{\"nama\":\"Stamper\",\"jam\":4,\"jumlah\":1}]' FROM n",
                PROYEK, HARI),
        "laporan");
  pasti(db.ubah("INSERT INTO lap_absen(lap_id, tukang_id, hadir, lembur) SELECT h.id, t.id, 1, "
                "CASE WHEN h.rowid % 4 = 0 THEN 2 ELSE 0 END FROM lap_harian h, tukang t WHERE h.proyek_id = ?1",
                PROYEK),
        "absen");
  pasti(db.ubah("WITH RECURSIVE j(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM j WHERE k < ?2 - 1), "
                "i AS (SELECT id, row_number() OVER (ORDER BY rowid) - 1 AS r FROM item WHERE proyek_id = ?1) "
                "INSERT INTO lap_volume(lap_id, item_id, volume) SELECT h.id, i.id, 0.5 FROM lap_harian h "
                "JOIN j JOIN i ON i.r = ((h.rowid * ?2 + j.k) % ?3) WHERE h.proyek_id = ?1",
                PROYEK, VOLUME_SEHARI, n),
        "volume");
  const char* alat[ALAT][3] = {
      {"Excavator PC200", "jam", "350000"}, {"Dump truck", "jam", "150000"}, {"Molen", "hari", "250000"},
      {"Genset", "bulan", "6000000"}, {"Stamper", "lumsum", "4500000"}};
  for (int a = 0; a < ALAT; ++a)
    pasti(db.ubah("INSERT INTO alat(id, proyek_id, nama, cara, tarif, jam_min, mob, mulai, selesai, dibuat) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, 4, 2500000, '2025-01-01', '2025-12-31', '1')",
                  id("aaaaaaaa", a), PROYEK, alat[a][0], alat[a][1], std::stod(alat[a][2])),
          "alat");
  // Materials: the project's material codes, bought on 200 orders of ten
  // lines and received against them; 2,000 use records of ten lines.
  pasti(db.ubah("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199) "
                "INSERT INTO po(id, proyek_id, nomor, tanggal, status, ppn_persen, ongkir, pembuat_id, pembuat, dibuat) "
                "SELECT printf('po-%04d', i), ?1, printf('PO-%04d', i), '2025-02-01', 'disetujui', 11, 150000, 'u', 'U',"
                " '1' FROM n",
                PROYEK),
        "po");
  pasti(db.ubah("WITH RECURSIVE j(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM j WHERE k < 9), "
                "b AS (SELECT kode, row_number() OVER (ORDER BY kode) - 1 AS r FROM harga WHERE proyek_id = ?1 AND "
                "jenis = 'B'), nb AS (SELECT count(*) AS c FROM b) "
                "INSERT INTO po_baris(id, po_id, urut, kode, kunci, nama, satuan, jumlah, harga) "
                "SELECT po.id || '-' || j.k, po.id, j.k, b.kode, b.kode, b.kode, 'm3', 100, 9000 + j.k * 10 FROM po "
                "JOIN j JOIN nb JOIN b ON b.r = (po.rowid * 10 + j.k) % nb.c",
                PROYEK),
        "po_baris");
  pasti(db.ubah("INSERT INTO terima(id, proyek_id, po_id, tanggal, pembuat_id, pembuat, dibuat) "
                "SELECT 't' || id, proyek_id, id, '2025-02-05', 'u', 'U', '1' FROM po WHERE proyek_id = ?1",
                PROYEK),
        "terima");
  pasti(db.ubah("INSERT INTO terima_baris(id, terima_id, kode, kunci, nama, satuan, jumlah) "
                "SELECT 't' || pb.id, 't' || pb.po_id, pb.kode, pb.kunci, pb.nama, pb.satuan, 90 FROM po_baris pb"),
        "terima_baris");
  pasti(db.ubah("WITH RECURSIVE n(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM n WHERE r < ?2 / 10 - 1), "
                "i AS (SELECT id, row_number() OVER (ORDER BY rowid) - 1 AS r FROM item WHERE proyek_id = ?1) "
                "INSERT INTO pakai(id, proyek_id, tanggal, item_id, pembuat_id, pembuat, dibuat, jenis) "
                "SELECT printf('pk-%05d', n.r), ?1, '2025-03-01', i.id, 'u', 'U', '1', 'pakai' FROM n "
                "JOIN i ON i.r = n.r * 7 % ?3",
                PROYEK, PAKAI_BARIS, n),
        "pakai");
  pasti(db.ubah("WITH RECURSIVE j(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM j WHERE k < 9), "
                "b AS (SELECT kode, row_number() OVER (ORDER BY kode) - 1 AS r FROM harga WHERE proyek_id = ?1 AND "
                "jenis = 'B'), nb AS (SELECT count(*) AS c FROM b) "
                "INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah) "
                "SELECT p.id || '-' || j.k, p.id, b.kode, b.kode, b.kode, 'm3', 3 FROM pakai p JOIN j JOIN nb "
                "JOIN b ON b.r = (p.rowid * 3 + j.k) % nb.c WHERE p.proyek_id = ?1",
                PROYEK),
        "pakai_baris");
  // Piecework: 50 contracts, ten approved claims each.
  pasti(db.ubah("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49) "
                "INSERT INTO borongan(id, proyek_id, nomor, judul, tanggal, jenis_biaya, dibuat) "
                "SELECT printf('spk-%03d', i), ?1, i, 'Borongan ' || i, '2025-01-10', "
                "CASE i % 2 WHEN 0 THEN 'upah' ELSE 'subkon' END, '1' FROM n",
                PROYEK),
        "borongan");
  {
    auto st = pasti(db.siapkan("INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, status, hitung, dibuat) "
                               "VALUES (?1, ?2, ?3, ?4, '2025-06-30', 'disetujui', ?5, '1')"),
                    "opname");
    auto item = pasti(db.semua("SELECT id FROM item WHERE proyek_id = ?1 ORDER BY rowid", PROYEK), "item");
    for (int o = 0; o < OPNAME; ++o) {
      json baris = json::array();
      for (int k = 0; k < OPNAME_BARIS; ++k)
        baris.push_back({{"item_id", item[(o * OPNAME_BARIS + k) % n]["id"]}, {"nilai_ini", 250000 + k * 1000},
                         {"nilai_sd", 1000000}, {"volume_ini", 2.5}});
      char spk[16];
      std::snprintf(spk, sizeof spk, "spk-%03d", o / 10);
      pasti(st.ikat_semua(id("oooooooo", o), std::string(spk), PROYEK, o % 10 + 1,
                          json{{"item", baris}, {"bruto", 5000000}, {"retensi", 250000}}.dump()),
            "opname");
      jalan_habis(st);
    }
  }
  // Cash: paid expenses of every cost category and some that are none,
  // incomes, and a reversal now and then.
  pasti(db.ubah("WITH RECURSIVE n(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM n WHERE r < ?2 - 1), "
                "i AS (SELECT id, row_number() OVER (ORDER BY rowid) - 1 AS r FROM item WHERE proyek_id = ?1) "
                "INSERT INTO kas(id, arah, tanggal, nilai, kategori, proyek_id, item_id, sumber, status, dibuat) "
                "SELECT printf('kas-%05d', n.r), CASE WHEN n.r % 10 = 0 THEN 'masuk' ELSE 'keluar' END, "
                "date('2025-01-01', '+' || (n.r % 365) || ' days'), 100000 + n.r % 50 * 1000, "
                "CASE n.r % 7 WHEN 0 THEN 'alat' WHEN 1 THEN 'upah' WHEN 2 THEN 'bpjs' WHEN 3 THEN 'lain' "
                "WHEN 4 THEN 'bahan_tunai' WHEN 5 THEN 'kasbon' ELSE 'termin' END, ?1, i.id, "
                "CASE WHEN n.r % 97 = 0 THEN 'balik' ELSE 'manual' END, 'dibayar', '1' FROM n JOIN i ON i.r = n.r % ?3",
                PROYEK, KAS, n),
        "kas");
  pasti(db.ubah("WITH RECURSIVE n(r) AS (SELECT 1 UNION ALL SELECT r + 1 FROM n WHERE r < ?2) "
                "INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal, status, hitung, dibuat) "
                "SELECT printf('termin-%02d', r), ?1, 'termin', r, printf('2025-%02d-28', r), 'dibayar', "
                "'{\"tagihan\":90000000,\"bruto\":100000000,\"angsuran_um\":5000000,\"retensi\":5000000,"
                "\"denda\":0,\"potongan_total\":250000}', '1' FROM n",
                PROYEK, TERMIN),
        "termin");
  pasti(db.jalankan("COMMIT"), "commit");
}

// SQLite alone: every row of every source the report must read, with the
// report's own queries: the estimate's prices, analysis lines, sections
// and items (once, not per section), the installed volume, the budget, the
// attendance, the equipment lines, the orders, the budget prices, the
// receipts, every use line (the stock takes each kind), the stock-takes,
// the claims, the cash twice (costs and cash flow) and the bills. Not in
// it, because the report needs none of them from so large a table: the
// analyses' own rows (they only name each analysis's source, which the
// report does not show), and the attendance's look-ups of each day's
// voucher and each worker's trade (see bench/HISTORY.md for their cost).
// `sebagai_teks`: every column looked at as text instead.
void baca_sumber(Db& db, bool sebagai_teks) {
  for (const char* sql : {
           "SELECT kode, harga FROM harga WHERE proyek_id = ?1",
           "SELECT ahsp_kode, kode, koef FROM ahsp_komp WHERE proyek_id = ?1 ORDER BY ahsp_kode, urut",
           "SELECT id, nama FROM bagian WHERE proyek_id = ?1 ORDER BY urut",
           "SELECT id, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, mulai, durasi, hs_kontrak, vol_kontrak"
           " FROM item WHERE proyek_id = ?1",
           "SELECT h.id, v.item_id, v.volume FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id"
           " WHERE h.proyek_id = ?1 AND h.status = 'disetujui'",
           "SELECT item_id, volume, upah, bahan, alat, subkon, lain FROM rap_item WHERE proyek_id = ?1",
           "SELECT h.id, a.tukang_id, a.hadir, a.lembur FROM lap_absen a JOIN lap_harian h ON h.id = a.lap_id"
           " WHERE h.proyek_id = ?1 AND h.status = 'disetujui'",
           "SELECT id, tanggal, alat FROM lap_harian WHERE proyek_id = ?1 AND status = 'disetujui' ORDER BY tanggal",
           "SELECT pb.kunci, pb.jumlah, coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga, p.ongkir, p.ppn_persen,"
           " sum(coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga) OVER (PARTITION BY pb.po_id)"
           " FROM po_baris pb JOIN po p ON p.id = pb.po_id"
           " WHERE p.proyek_id = ?1 AND p.status IN ('disetujui','dikirim','selesai')",
           "SELECT h.kode, coalesce(r.harga, h.harga) FROM harga h LEFT JOIN rap_harga r"
           " ON r.proyek_id = h.proyek_id AND r.kode = h.kode WHERE h.proyek_id = ?1",
           "SELECT b.kunci, b.kode, b.nama, b.satuan, b.jumlah, t.po_id IS NOT NULL FROM terima_baris b"
           " JOIN terima t ON t.id = b.terima_id WHERE t.proyek_id = ?1",
           "SELECT b.kunci, b.kode, b.nama, b.satuan, b.jumlah, p.jenis = 'pakai', p.item_id"
           " FROM pakai_baris b JOIN pakai p ON p.id = b.pakai_id WHERE p.proyek_id = ?1",
           "SELECT kunci, kode, nama, satuan, selisih FROM opname WHERE proyek_id = ?1",
           "SELECT o.hitung, b.jenis_biaya, o.id, o.status = 'disetujui' FROM opname_bor o"
           " JOIN borongan b ON b.id = o.borongan_id WHERE o.proyek_id = ?1 AND o.status IN ('disetujui','dibayar')",
           "SELECT item_id, kategori, nilai, sumber FROM kas WHERE proyek_id = ?1 AND arah = 'keluar'"
           " AND status = 'dibayar' AND ganti_id IS NULL AND sumber IN ('manual','bon_kk') AND utang_id IS NULL",
           "SELECT arah, kategori, substr(tanggal, 1, 7), CASE WHEN sumber = 'balik' THEN -nilai ELSE nilai END"
           " FROM kas WHERE proyek_id = ?1 AND status = 'dibayar' AND arah != 'pindah'",
           "SELECT hitung FROM termin WHERE proyek_id = ?1",
       }) {
    if (sebagai_teks) baca_saja(db, sql);
    else baca_bertipe(db, sql);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::atoi(argv[1]) : 5;
  const fs::path dir = fs::temp_directory_path() / ("bench-laba-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("| items | `keu.laba` ms | first `keu.laba` ms | `proyek.hitung` ms | floor (SQLite reads, columns as"
              " stored) ms | × floor | floor, every column as text ms | × that |\n"
              "|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  std::vector<double> laba_ms;
  std::vector<std::string> terbuka;
  for (int n : {1000, 10000}) {
    const fs::path p = dir / ("laba-" + std::to_string(n) + ".db");
    buat_proyek(p, n);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    isi_kegiatan(db, n);
    // As the dispatch serves it: the reply written as text.
    auto laba = [&] {
      auto l = keu_laba_teks(db, {{"proyek_id", PROYEK}});
      if (!l) gagal("keu.laba: " + l.error());
    };
    // The first material read of a workspace groups its material prices and
    // stores the grouping (the generated orders went round the order form
    // that does it); every report after that finds it settled. Both are
    // timed, the first one with the stored grouping taken away.
    pasti(db.jalankan("SAVEPOINT belum"), "savepoint");
    laba();
    pasti(db.jalankan("RELEASE belum"), "release");
    // BENCH_BALASAN=<file>: the reply of each size written to <file>-<items>,
    // to hold one build's replies to another's.
    if (const char* berkas = std::getenv("BENCH_BALASAN")) {
      auto l = keu_laba_teks(db, {{"proyek_id", PROYEK}});
      if (!l) gagal("keu.laba: " + l.error());
      std::ofstream(std::string(berkas) + "-" + std::to_string(n)) << l->isi;
    }
    auto r = ukur_bergilir(ulang, {[&] { lalu_batalkan(db, laba); },
                                   [&] {
                                     lalu_batalkan(db, [&] {
                                       pasti(db.ubah("DELETE FROM bahan_induk WHERE proyek_id = ?1", PROYEK), "hapus");
                                       laba();
                                     });
                                   },
                                   [&] {
                                     auto t = proyek_hitung_teks(db, {{"id", PROYEK}});
                                     if (!t) gagal("proyek.hitung: " + t.error());
                                   },
                                   [&] { baca_sumber(db, false); }, [&] { baca_sumber(db, true); }});
    std::printf("| %d | %.1f | %.1f | %.1f | %.1f | %.2f | %.1f | %.2f |\n", n, r[0].median, r[1].median,
                r[2].median, r[3].median, r[0].median / r[3].median, r[4].median, r[0].median / r[4].median);
    laba_ms.push_back(r[0].median);

    pasti(db.ubah("INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal_sd, tanggal, status, dibuat) VALUES "
                  "('termin-13', ?1, 'termin', 13, '2025-12-31', '2026-01-05', 'draf', '1')",
                  PROYEK),
          "termin terbuka");
    pasti(db.ubah("INSERT INTO termin_item(termin_id, item_id, volume) SELECT 'termin-13', id, volume * 0.9 FROM item "
                  "WHERE proyek_id = ?1",
                  PROYEK),
          "baris terbuka");
    auto t = ukur_bergilir(ulang, {[&] { lalu_batalkan(db, laba); },
                                   [&] {
                                     auto d = termin_daftar(db, {{"proyek_id", PROYEK}});
                                     if (!d) gagal("termin.daftar: " + d.error());
                                   },
                                   [&] { baca_sumber(db, false); }});
    char b[256];
    std::snprintf(b, sizeof b, "| %d | %.1f | %.1f | %.1f | %.2f |", n, t[0].median, t[1].median, t[2].median,
                  t[0].median / t[2].median);
    terbuka.push_back(b);
  }
  std::printf("\nGrowth for ten times the items (same activity): %.1f×.\n", laba_ms[1] / laba_ms[0]);
  std::printf("\nWith a thirteenth bill open over every item:\n\n| items | `keu.laba` ms | the bill register "
              "(`termin.daftar`, read whole by the report before) ms | floor ms | × floor |\n|---:|---:|---:|---:|---:|\n");
  for (const auto& b : terbuka) std::printf("%s\n", b.c_str());
  fs::remove_all(dir);
  return 0;
}
