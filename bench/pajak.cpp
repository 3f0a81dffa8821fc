// How long the tax summary and its two exports take over 10,000 and
// 100,000 register rows (half invoices, half slips, over the twelve months
// of 2025) in 50 projects with 500 approved bills and 1,000 approved
// piecework claims, none of them recorded yet, so that every call reads
// every bill and claim for its suggestions; beside SQLite alone stepping the
// register rows with every column read. Then the invoice XML alone, of
// 1,000 and 10,000 draft output invoices: time, size and growth.
// Prints Markdown tables.
//
//   bench_pajak [rounds]     rounds per case, 5 unless told
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "inti/src/pajak/pajak.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int PROYEK_N = 50, TAGIHAN_PER = 10, OPNAME_PER = 20;
constexpr const char* NPWP_PT = "0123456789012345";

std::string proyek_ke(int k) { return id("pppppppp", k); }

void isi_proyek_pajak(Db& db) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("INSERT INTO meta(k, v) VALUES ('pt.npwp', ?1) ON CONFLICT(k) DO UPDATE SET v = excluded.v", NPWP_PT),
        "npwp");
  pasti(db.ubah("INSERT INTO pemasok(id, nama, dibuat) VALUES ('sup-bench', 'CV Subkon Bench', '1')"), "pemasok");
  for (int k = 0; k < PROYEK_N; ++k) {
    const std::string p = proyek_ke(k);
    pasti(db.ubah("INSERT INTO proyek(id, nama, jenis, tahap, dibuat, diubah) VALUES (?1, ?2, 'pemerintah', "
                  "'kontrak', '1', '1')",
                  p, "Proyek bench " + std::to_string(k)),
          "proyek");
    pasti(db.ubah("INSERT INTO kontrak(proyek_id, nomor, tanggal, pph_persen, dibuat, diubah) VALUES "
                  "(?1, 'K', '2025-01-01', 2.65, '1', '1')",
                  p),
          "kontrak");
    for (int t = 0; t < TAGIHAN_PER; ++t) {
      const double dpp = 100000000.0 + 1000.0 * t;
      json hitung = {{"tagihan", dpp},
                     {"pajak", {{"dpp", dpp}, {"ppn_tagihan", dpp * 0.11}, {"pph", dpp * 0.0265}, {"pph_persen", 2.65}}}};
      pasti(db.ubah("INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal, status, hitung, kirim_tanggal, dibuat) "
                    "VALUES (?1, ?2, 'termin', ?3, '2025-03-01', 'dikirim', ?4, '2025-03-05', '1')",
                    id("tttttttt", k * 100 + t), p, t + 1, hitung.dump()),
            "termin");
    }
    const std::string spk = id("ssssssss", k);
    pasti(db.ubah("INSERT INTO borongan(id, proyek_id, nomor, rekanan_id, judul, tanggal, dibuat) VALUES "
                  "(?1, ?2, 'SPK-1', 'sup-bench', 'Pasangan bata', '2025-01-10', '1')",
                  spk, p),
          "borongan");
    for (int o = 0; o < OPNAME_PER; ++o) {
      json hitung = {{"bruto", 2500000.0 + o}, {"retensi", 0}, {"tagihan", 2500000.0 + o}, {"item", json::array()}};
      pasti(db.ubah("INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, status, hitung, dibuat) VALUES "
                    "(?1, ?2, ?3, ?4, '2025-04-30', 'disetujui', ?5, '1')",
                    id("oooooooo", k * 100 + o), spk, p, o + 1, hitung.dump()),
            "opname");
    }
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

// `faktur` invoices (two of three draft output invoices with the buyer's
// number) and `bupot` slips (one of three each direction), spread over the
// projects and the months of 2025.
void isi_register(Db& db, int faktur, int bupot) {
  pasti(db.jalankan("BEGIN"), "begin");
  auto f = pasti(db.siapkan("INSERT INTO faktur(id, proyek_id, arah, nomor, tanggal, masa, kode, lawan_nama, lawan_npwp, "
                            "lawan_alamat, uraian, harga, dpp_lain, ppn, status, dibuat) VALUES (?1, ?2, ?3, '', ?4, "
                            "substr(?4, 1, 7), '04', 'Dinas PU & Tata Ruang', '9876543210987654', 'Jl. Merdeka 1', "
                            "?5, 120000000, 110000000, 13200000, 'draf', ?6)"),
                 "faktur");
  for (int i = 0; i < faktur; ++i) {
    char tgl[16];
    std::snprintf(tgl, sizeof tgl, "2025-%02d-%02d", 1 + (i / 7) % 12, 1 + i % 28);
    pasti(f.ikat_semua(id("ffffffff", i), proyek_ke(i % PROYEK_N), i % 3 == 2 ? "masukan" : "keluaran",
                       std::string(tgl), "Termin " + std::to_string(i), std::to_string(1765000000000LL + i)),
          "ikat faktur");
    jalan_habis(f);
  }
  auto b = pasti(db.siapkan("INSERT INTO bupot(id, proyek_id, arah, nomor, tanggal, masa, kode_objek, tarif, dpp, pph, "
                            "lawan_nama, lawan_npwp, dokumen, status, dibuat) VALUES (?1, ?2, ?3, '', ?4, "
                            "substr(?4, 1, 7), '28-409-24', 2.65, 2500000, 66250, 'CV Subkon; Bench', "
                            "'9876543210987654', 'BA-1', 'draf', ?5)"),
                 "bupot");
  const char* arah[] = {"diterima", "dibuat", "setor_sendiri"};
  for (int i = 0; i < bupot; ++i) {
    char tgl[16];
    std::snprintf(tgl, sizeof tgl, "2025-%02d-%02d", 1 + (i / 7) % 12, 1 + i % 28);
    pasti(b.ikat_semua(id("bbbbbbbb", i), proyek_ke(i % PROYEK_N), arah[i % 3], std::string(tgl),
                       std::to_string(1765000000000LL + i)),
          "ikat bupot");
    jalan_habis(b);
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

// The floor: every register row with every column read.
void sqlite_saja(Db& db) {
  int64_t n = 0;
  for (const char* sql : {"SELECT * FROM faktur f JOIN proyek p ON p.id = f.proyek_id WHERE ?1 = ?1",
                          "SELECT * FROM bupot b JOIN proyek p ON p.id = b.proyek_id WHERE ?1 = ?1"})
    n += baca_saja(db, sql, "x");
  if (n == 0) gagal("floor kosong");
}

fs::path workspace(const fs::path& dir, const std::string& nama) {
  const fs::path p = dir / (nama + ".db");
  auto db = pasti(Db::buka(p.string()), "buka");
  pasti(buka_database(db), "buka_database");
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("bench-pajak-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  std::printf("| Register rows | SQLite alone ms | `pajak.ringkas` one month ms | `pajak.ringkas` all ms |"
              " `pajak.ekspor_xml` one month ms | `pajak.ekspor_bupot` one month ms | suggestions alone ms |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : {10000, 100000}) {
    const fs::path p = workspace(dir, std::to_string(n));
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    isi_proyek_pajak(db);
    isi_register(db, n / 2, n / 2);
    const json bulan = {{"masa", "2025-06"}};
    auto r = ukur_bergilir(ulang, {
                                      [&] { sqlite_saja(db); },
                                      [&] {
                                        auto h = pajak_ringkas(db, bulan);
                                        if (!h || (*h)["usulan"].size() != 2000) gagal("pajak.ringkas");
                                      },
                                      [&] { pasti(pajak_ringkas(db, json::object()), "pajak.ringkas semua"); },
                                      [&] { pasti(pajak_ekspor_xml(db, bulan), "pajak.ekspor_xml"); },
                                      [&] { pasti(pajak_ekspor_bupot(db, bulan), "pajak.ekspor_bupot"); },
                                      [&] { pasti(usulan_pajak(db, std::nullopt, std::nullopt), "usulan_pajak"); },
                                  });
    std::printf("| %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", n, r[0].median, r[1].median, r[2].median,
                r[3].median, r[4].median, r[5].median);
    std::fflush(stdout);
  }

  // The XML alone: a workspace of draft output invoices only, no bill or
  // claim, every period.
  std::printf("\n| Invoices in the XML | `pajak.ekspor_xml` ms | `pajak.ringkas` ms (its floor) | XML size MB |"
              " µs per invoice |\n");
  std::printf("|---:|---:|---:|---:|---:|\n");
  for (int n : {1000, 10000}) {
    const fs::path p = workspace(dir, "xml-" + std::to_string(n));
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    pasti(db.jalankan("BEGIN"), "begin");
    pasti(db.ubah("INSERT INTO meta(k, v) VALUES ('pt.npwp', ?1)", NPWP_PT), "npwp");
    for (int k = 0; k < PROYEK_N; ++k)
      pasti(db.ubah("INSERT INTO proyek(id, nama, tahap, dibuat, diubah) VALUES (?1, ?2, 'kontrak', '1', '1')",
                    proyek_ke(k), "Proyek bench " + std::to_string(k)),
            "proyek");
    pasti(db.jalankan("COMMIT"), "commit");
    isi_register(db, n, 0);
    pasti(db.jalankan("UPDATE faktur SET arah = 'keluaran'"), "keluaran");
    size_t ukuran = 0;
    auto r = ukur_bergilir(ulang, {
                                      [&] {
                                        auto h = pasti(pajak_ekspor_xml(db, json::object()), "pajak.ekspor_xml");
                                        ukuran = h["xml"].get_ref<const std::string&>().size();
                                      },
                                      [&] { pasti(pajak_ringkas(db, json::object()), "pajak.ringkas"); },
                                  });
    std::printf("| %d | %.2f | %.2f | %.1f | %.2f |\n", n, r[0].median, r[1].median, ukuran / 1048576.0,
                r[0].median * 1000 / n);
    std::fflush(stdout);
  }
  std::printf("\nMedians of %d rounds taken in turn after 2 warm-up turns.\n", ulang);
  fs::remove_all(dir);
  return 0;
}
