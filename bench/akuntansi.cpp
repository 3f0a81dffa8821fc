// How long the company ledger report takes when it derives the journal from
// 10,000 and from 100,000 paid vouchers, beside 1,000 approved bills (each
// read through termin.baca, each with a paid receipt), 1,000 paid wage
// vouchers (each read through upah.bon_baca), 500 assets depreciated over
// five years and 1,000 manual journals: `akun.laporan` with the journal
// list, beside SQLite alone stepping the same source rows with every
// column read, and SQLite reading the journal it derives as rows, as a
// ledger that kept its journal would; and the same report for a caller who
// sees no project, every project entry that moves a company account summed
// into its "Proyek lain" line. Then 10,000 vouchers beside a project of
// 10,000 items with 12 progress bills approved through the workflow, each
// frozen with its line per item, in place of the 1,000 bills written as
// rows. Prints a Markdown table.
//
//   bench_akuntansi [rounds] [vouchers]   rounds per case, 3 unless told; one
//                                         size only (for a profile) when told
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "bench/tagihan.hpp"
#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/akuntansi/akuntansi.hpp"
#include "inti/src/lib/tanggal.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int TAGIHAN = 1000, BON = 1000, ASET = 500, JURNAL = 1000;

void jalan(Pernyataan& st) {
  while (pasti(st.langkah(), "insert")) {
  }
  st.ulang();
}

// `tagihan` of the vouchers are receipts of as many bills written straight
// as rows (their totals only, as an approval keeps them on the row).
void isi(Db& db, int voucher, int tagihan = TAGIHAN) {
  const std::string p(PROYEK);
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("INSERT INTO rekening(id, nama, jenis, saldo_awal, saldo_tanggal, dibuat) VALUES"
                " ('bank-bench', 'Bank', 'bank', 1e12, '2021-01-01', '1'), ('kas-bench', 'Kas', 'kas', 0, NULL, '1')"),
        "rekening");
  pasti(db.ubah("INSERT INTO tukang(id, proyek_id, nama, dibuat) VALUES ('tk-bench', ?1, 'Tukang', '1')", p), "tukang");
  const std::string hitung = json({{"tagihan", 83250000},
                                   {"bruto", 111000000},
                                   {"angsuran_um", 22200000},
                                   {"retensi", 5550000},
                                   {"eskalasi", 0},
                                   {"pajak", {{"ppn_tagihan", 8250000}, {"ppn_dipungut", 8250000}, {"pph", 1987500}}}})
                                 .dump();
  auto t = pasti(db.siapkan("INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal, status, hitung, ba_tanggal, dibuat)"
                            " VALUES (?1, ?2, 'termin', ?3, ?4, 'dibayar', ?5, ?4, '1')"),
                 "termin");
  auto bon = pasti(db.siapkan("INSERT INTO bon_upah(id, proyek_id, nomor, sd, status, dibuat) VALUES (?1, ?2, ?3, ?4,"
                              " 'dibayar', '1')"),
                   "bon");
  auto bb = pasti(db.siapkan("INSERT INTO bon_upah_baris(bon_id, tukang_id, hari, lembur_jam, upah_harian, upah_pokok,"
                             " lembur_nilai, potongan, pph) VALUES (?1, 'tk-bench', 6, 0, 150000, 900000, 0, 50000, 0)"),
                  "bon_baris");
  auto k = pasti(db.siapkan("INSERT INTO kas(id, nomor, arah, rekening_id, rekening_ke, tanggal, nilai, kategori,"
                            " proyek_id, sumber, ref_id, status, dibuat) VALUES (?1, '', ?2, 'bank-bench', ?3, ?4, ?5, ?6,"
                            " ?7, ?8, ?9, 'dibayar', ?10)"),
                 "kas");
  const char* kategori[] = {"bahan", "alat", "lain", "bpjs", "subkon", "kasbon"};
  for (int i = 0; i < voucher; ++i) {
    const std::string tgl = tanggal_dari_hari(*tanggal_ke_hari("2021-01-01") + i % 1900);
    std::string arah = "keluar", sumber = "manual", kat = kategori[i % 6];
    std::optional<std::string> ref, ke;
    double nilai = 100000 + i % 977;
    if (i < tagihan) {
      pasti(t.ikat_semua(id("tttttttt", i), p, i + 1, tgl, hitung), "ikat termin");
      jalan(t);
      arah = "masuk", sumber = "termin", kat = "termin", ref = id("tttttttt", i), nilai = 73012500;
    } else if (i < TAGIHAN + BON) {
      const std::string b = id("bbbbbbbb", i);
      pasti(bon.ikat_semua(b, p, i, tgl), "ikat bon");
      jalan(bon);
      pasti(bb.ikat(1, b), "ikat baris");
      jalan(bb);
      sumber = "bon_upah", kat = "upah", ref = b, nilai = 850000;
    } else if (i % 50 == 0) {
      arah = "pindah", kat = "pindah", ke = "kas-bench";
    } else if (i % 40 == 0) {
      arah = "masuk", kat = "lain_masuk";
    }
    pasti(k.ikat_semua(id("kkkkkkkk", i), arah, ke, tgl, nilai, kat,
                       i % 3 ? std::optional<std::string>(p) : std::nullopt, sumber, ref,
                       std::to_string(1609459200000LL + i)),
          "ikat kas");
    jalan(k);
  }
  auto a = pasti(db.siapkan("INSERT INTO aset(id, nama, kelompok, tanggal, harga, residu, kas_id, dibuat) VALUES"
                            " (?1, ?2, ?3, ?4, 96000000, 0, NULL, '1')"),
                 "aset");
  const char* kelompok[] = {"1", "2", "3", "4", "bp", "bt"};
  for (int i = 0; i < ASET; ++i) {
    pasti(a.ikat_semua(id("aaaaaaaa", i), "Aset " + std::to_string(i), kelompok[i % 6],
                       tanggal_dari_hari(*tanggal_ke_hari("2021-06-01") + i % 30)),
          "ikat aset");
    jalan(a);
  }
  auto j = pasti(db.siapkan("INSERT INTO jurnal(id, nomor, tanggal, uraian, baris, dibuat) VALUES (?1, ?2, ?3,"
                            " 'Koreksi', ?4, '1')"),
                 "jurnal");
  const std::string baris = json::array({{{"akun", "6-1000"}, {"debet", 250000}, {"kredit", 0}},
                                         {{"akun", "1-1100:bank-bench"}, {"debet", 0}, {"kredit", 250000}}})
                                .dump();
  for (int i = 0; i < JURNAL; ++i) {
    pasti(j.ikat_semua(id("jjjjjjjj", i), "JU-" + std::to_string(i) + "/2024",
                       tanggal_dari_hari(*tanggal_ke_hari("2022-01-01") + i), baris),
          "ikat jurnal");
    jalan(j);
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

// The floor: every source row the derivation reads, every column looked at.
void sqlite_saja(Db& db) {
  int64_t n = 0;
  for (const char* sql :
       {"SELECT id, nama, saldo_awal, saldo_tanggal, dibuat, proyek_id FROM rekening", "SELECT id, ppn FROM proyek",
        "SELECT * FROM termin WHERE status IN ('disetujui', 'dikirim', 'dibayar')",
        "SELECT id, arah, rekening_id, rekening_ke, tanggal, nilai, kategori, proyek_id, sumber, ref_id, utang_id,"
        " keterangan, balik_dari FROM kas WHERE status = 'dibayar' ORDER BY tanggal, dibuat, rowid",
        "SELECT * FROM bon_upah_baris b JOIN bon_upah u ON u.id = b.bon_id",
        "SELECT id, nama, kelompok, tanggal, harga, residu, kas_id, lepas_tanggal FROM aset",
        "SELECT nomor, tanggal, uraian, baris, proyek_id FROM jurnal WHERE status = 'aktif'"}) {
    auto st = pasti(db.siapkan(sql), "siapkan");
    n += langkahi(st);
  }
  if (n == 0) gagal("floor kosong");
}

// The journal as a ledger that keeps it would read it at the least: every
// entry the report derives (30,000 of them depreciation months of 500 asset
// rows, no source row of their own) and every line, as rows written once in
// journal order outside the timing (temporary tables) and read straight in
// that order: the least any reader of the same journal does.
void simpan_jurnal(Db& db, const std::vector<EntriJurnal>& jurnal) {
  pasti(db.jalankan("CREATE TEMP TABLE bj_entri(id INTEGER PRIMARY KEY, tanggal TEXT, sumber TEXT, uraian TEXT,"
                    " proyek_id TEXT);"
                    "CREATE TEMP TABLE bj_baris(entri INTEGER, akun TEXT, debet REAL, kredit REAL); BEGIN"),
        "bj");
  auto e = pasti(db.siapkan("INSERT INTO bj_entri VALUES (?1, ?2, ?3, ?4, ?5)"), "bj_entri");
  auto b = pasti(db.siapkan("INSERT INTO bj_baris VALUES (?1, ?2, ?3, ?4)"), "bj_baris");
  for (size_t i = 0; i < jurnal.size(); ++i) {
    const EntriJurnal& x = jurnal[i];
    const auto id = static_cast<int64_t>(i + 1);
    pasti(e.ikat_semua(id, x.tanggal, x.sumber, x.uraian, x.proyek_id), "ikat entri");
    jalan(e);
    for (const auto& l : x.baris) {
      pasti(b.ikat_semua(id, l.akun, l.debet, l.kredit), "ikat baris");
      jalan(b);
    }
  }
  pasti(db.jalankan("COMMIT"), "commit");
}
void jurnal_tersimpan(Db& db) {
  int64_t n = 0;
  for (const char* sql : {"SELECT id, tanggal, sumber, uraian, proyek_id FROM temp.bj_entri ORDER BY id",
                          "SELECT entri, akun, debet, kredit FROM temp.bj_baris ORDER BY rowid"}) {
    auto st = pasti(db.siapkan(sql), "siapkan");
    n += langkahi(st);
  }
  if (n == 0) gagal("jurnal kosong");
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 3;
  const fs::path dir = fs::temp_directory_path() / ("bench-akuntansi-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("| Paid vouchers | Journal entries | SQLite alone ms | SQLite reading the journal kept ms | `akun.laporan` ms"
              " | µs per entry | × SQLite alone | × journal kept | no project in sight ms | × all in sight |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  const int nur = argc > 2 ? std::atoi(argv[2]) : 0;
  // The third case: 10,000 vouchers beside a contracted project of 10,000
  // items whose 12 progress bills were approved through the workflow, each
  // with its frozen record of a line per item, instead of 1,000 bills
  // written as rows.
  struct Kasus {
    int voucher, item, tagihan_beku;
  };
  for (const Kasus& c : {Kasus{10000, 10, 0}, Kasus{100000, 10, 0}, Kasus{10000, 10000, 12}}) {
    const int n = c.voucher;
    if (nur && n != nur) continue;
    const fs::path p = dir / (std::to_string(n) + "-" + std::to_string(c.tagihan_beku) + ".db");
    buat_proyek(p, c.item);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    std::string sd = "2026-06-30";
    if (c.tagihan_beku) {
      // The later bills close after the clock otherwise.
      atur_jam_uji(int64_t(*tanggal_ke_hari("2031-01-01")) * 86'400'000);
      auto k = kontrak_catat(db, {{"proyek_id", PROYEK}, {"nomor", "HK.02/001"}, {"tanggal", "2026-01-05"}});
      if (!k) gagal("kontrak.catat: " + k.error());
      const json rab = pasti(hitung_rab(db, PROYEK), "hitung_rab");
      for (int i = 1; i <= c.tagihan_beku; ++i) buat_tagihan(db, i, rab, true);
      sd = "2027-06-30";
    }
    isi(db, n, c.tagihan_beku ? 0 : TAGIHAN);
    const json args = {{"sd", sd}, {"dari", "2026-01-01"}, {"jenis", "jurnal"}};
    json args_lingkup = args;
    args_lingkup["_proyek_boleh"] = json::array();
    const auto jurnal = pasti(susun_jurnal(db, sd), "susun_jurnal");
    const size_t entri = jurnal.size();
    simpan_jurnal(db, jurnal);
    if (const char* ke = std::getenv("BENCH_BALASAN")) {
      // The reply as sent, for comparing two builds byte for byte.
      auto h = pasti(akun_laporan_teks(db, args), "akun.laporan");
      if (FILE* f = std::fopen((std::string(ke) + "-" + std::to_string(n) + "-" + std::to_string(c.tagihan_beku) +
                                ".json").c_str(), "w")) {
        std::fwrite(h.isi.data(), 1, h.isi.size(), f);
        std::fclose(f);
      }
    }
    auto r = ukur_bergilir(ulang, {
                                      [&] { sqlite_saja(db); },
                                      [&] { jurnal_tersimpan(db); },
                                      [&] {
                                        auto h = akun_laporan_teks(db, args);
                                        if (!h || !h->isi.contains("\"seimbang\":true")) gagal("akun.laporan");
                                      },
                                      [&] {
                                        auto h = akun_laporan_teks(db, args_lingkup);
                                        if (!h || !h->isi.contains("\"seimbang\":true")) gagal("akun.laporan lingkup");
                                      },
                                  });
    std::printf("| %d%s | %zu | %.1f | %.1f | %.1f | %.2f | %.2f | %.2f | %.1f | %.2f |\n", n,
                c.tagihan_beku ? " + 12 frozen bills of 10,000 items" : "", entri, r[0].median, r[1].median, r[2].median, r[2].median * 1000 / entri, r[2].median / r[0].median,
                r[2].median / r[1].median, r[3].median, r[3].median / r[2].median);
    std::fflush(stdout);
  }
  std::printf("\nMedians of %d rounds taken in turn after 2 warm-up turns.\n", ulang);
  fs::remove_all(dir);
  return 0;
}
