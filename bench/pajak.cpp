// How long the tax summary and its two exports take over 10,000 and
// 100,000 register rows (half invoices, half slips, over the twelve months
// of 2025) in 50 projects with 500 approved bills and 1,000 approved
// piecework claims that withheld tax, none of them recorded yet (a claim
// that withheld none asks for no slip), so that every call reads
// every bill and claim for its suggestions; beside SQLite alone stepping the
// register rows with every column read. Then the invoice XML alone, of
// 1,000 and 10,000 draft output invoices: time, size and growth. Last, a
// contractor's size: one project of 10,000 items (or as told) with twelve
// monthly bills made and approved through the billing workflow, so each
// keeps its frozen record with a line per item, none recorded yet: the
// summary of one month beside its floor, the summary's own statements
// stepped in SQLite alone (every column looked at as stored), and beside
// reading every bill with termin.baca, which is what it did before.
// Prints Markdown tables.
//
//   bench_pajak [rounds] [items]   rounds per case, 5 unless told
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "bench/tagihan.hpp"
#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/pajak/pajak.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

// These counts are tied to two other places. The June check in main expects exactly the 2,000
// suggestions they produce, and ids are built as k * 100 + t or o, so each per-project count must
// stay at 100 or less or two projects would share an id.
constexpr int PROYEK_N = 50, TAGIHAN_PER = 10, OPNAME_PER = 20;
constexpr const char* NPWP_PT = "0123456789012345";

// Both fillers go through this for project ids, so register row i lands on a project that exists
// only if the caller has already inserted projects 0 to PROYEK_N - 1.
std::string proyek_ke(int k) { return id("pppppppp", k); }

// Writes bills and claims straight into their tables with a ready-made `hitung`, without the
// billing workflow. It opens its own transaction, and SQLite does not nest BEGIN, so call it with
// none open. Parent rows go in before the rows that name them.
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
      // Each bill differs a little: t = 0 gives a base of 100,000,000 with 11,000,000 of ppn and
      // 2,650,000 of pph, and t = 9 a base of 100,009,000. Both taxes must stay above zero, since
      // each accounts for one suggestion per bill.
      const double dpp = 100000000.0 + 1000.0 * t;
      json hitung = {{"tagihan", dpp},
                     {"pajak", {{"dpp", dpp}, {"ppn_tagihan", dpp * 0.11}, {"pph", dpp * 0.0265}, {"pph_persen", 2.65}}}};
      // Bill t of project k gets id number k * 100 + t, so project 3's fifth bill is 304, while
      // its `nomor` restarts at 1 in every project.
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
      // The pph is 2.65 % of 2,500,000, which is 66,250. It has to be non-zero for the claim to
      // ask for a slip.
      json hitung = {{"bruto", 2500000.0 + o}, {"retensi", 0},         {"tagihan", 2500000.0 + o},
                     {"pph", 66250.0},       {"pph_persen", 2.65}, {"item", json::array()}};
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
  // Needs the projects already committed: this BEGIN would fail inside a transaction the caller
  // still had open.
  pasti(db.jalankan("BEGIN"), "begin");
  // The period is cut from the date itself, '2025-03-17' giving '2025-03', so the two cannot
  // disagree. The amounts fit together: 110,000,000 is 11/12 of 120,000,000, and 13,200,000 is 12
  // % of the former and 11 % of the latter. The buyer's name holds an ampersand, which XML text
  // must escape, so the export is timed with that work in it. No `sumber` or `ref_id` is given, so
  // these rows do not count as recording any bill.
  auto f = pasti(db.siapkan("INSERT INTO faktur(id, proyek_id, arah, nomor, tanggal, masa, kode, lawan_nama, lawan_npwp, "
                            "lawan_alamat, uraian, harga, dpp_lain, ppn, status, dibuat) VALUES (?1, ?2, ?3, '', ?4, "
                            "substr(?4, 1, 7), '04', 'Dinas PU & Tata Ruang', '9876543210987654', 'Jl. Merdeka 1', "
                            "?5, 120000000, 110000000, 13200000, 'draf', ?6)"),
                 "faktur");
  for (int i = 0; i < faktur; ++i) {
    char tgl[16];
    // The month moves on every seven rows and the day stops at 28, so every date is valid in
    // February too. Row 100 has 100 / 7 = 14, 14 % 12 = 2, hence March, and 100 % 28 = 16, hence
    // the 17th: 2025-03-17.
    std::snprintf(tgl, sizeof tgl, "2025-%02d-%02d", 1 + (i / 7) % 12, 1 + i % 28);
    // The creation stamp grows by one per row, so rows of the same date keep their insertion order
    // when sorted by `tanggal`, then `dibuat`.
    pasti(f.ikat_semua(id("ffffffff", i), proyek_ke(i % PROYEK_N), i % 3 == 2 ? "masukan" : "keluaran",
                       std::string(tgl), "Termin " + std::to_string(i), std::to_string(1765000000000LL + i)),
          "ikat faktur");
    jalan_habis(f);
  }
  // One statement is prepared and bound again for each row. As with the invoices, the period comes
  // from the date and no source bill is named.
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
  // The condition `?1 = ?1` holds for any non-null value; it is there only to give the one bound
  // argument a place. The inner joins drop a register row whose project is missing.
  int64_t n = 0;
  for (const char* sql : {"SELECT * FROM faktur f JOIN proyek p ON p.id = f.proyek_id WHERE ?1 = ?1",
                          "SELECT * FROM bupot b JOIN proyek p ON p.id = b.proyek_id WHERE ?1 = ?1"})
    n += baca_saja(db, sql, "x");
  // An empty read would look like a very fast floor, so it counts as a failure.
  if (n == 0) gagal("floor kosong");
}

// Only the path is returned; the handle used to set the database up goes out of scope here, and
// the caller opens the file again for itself.
fs::path workspace(const fs::path& dir, const std::string& nama) {
  const fs::path p = dir / (nama + ".db");
  auto db = pasti(Db::buka(p.string()), "buka");
  pasti(buka_database(db), "buka_database");
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  // Fewer than three rounds are raised to three, and text that is not a number, which atoi reads
  // as 0, also becomes three.
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
  // The process id keeps the files of two runs at the same time apart.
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
    // Results come back in the order of this list, and the table row below picks them by index, so
    // a way added or moved here must be moved in the header and the printf too.
    auto r = ukur_bergilir(ulang, {
                                      [&] { sqlite_saja(db); },
                                      [&] {
                                        // The 2,000 is 500 bills with two suggestions each, an
                                        // invoice and a slip, plus 1,000 claims with one slip
                                        // each. The bills are from March and the claims from
                                        // April, yet all are expected in June's summary:
                                        // suggestions are not narrowed to the month asked for.
                                        // Checking it each round also shows that the work timed
                                        // was really done.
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
    // The register rows added next are spread over these projects, so they must exist first.
    for (int k = 0; k < PROYEK_N; ++k)
      pasti(db.ubah("INSERT INTO proyek(id, nama, tahap, dibuat, diubah) VALUES (?1, ?2, 'kontrak', '1', '1')",
                    proyek_ke(k), "Proyek bench " + std::to_string(k)),
            "proyek");
    pasti(db.jalankan("COMMIT"), "commit");
    isi_register(db, n, 0);
    // The filler makes every third invoice an input one, 333 of 1,000. Turning those round makes
    // the number exported equal n, which the time per invoice divides by.
    pasti(db.jalankan("UPDATE faktur SET arah = 'keluaran'"), "keluaran");
    size_t ukuran = 0;
    auto r = ukur_bergilir(ulang, {
                                      [&] {
                                        auto h = pasti(pajak_ekspor_xml(db, json::object()), "pajak.ekspor_xml");
                                        // Taken by reference, so the size is read without copying
                                        // the whole XML inside the timed call.
                                        ukuran = h["xml"].get_ref<const std::string&>().size();
                                      },
                                      [&] { pasti(pajak_ringkas(db, json::object()), "pajak.ringkas"); },
                                  });
    // Milliseconds times 1,000 over n gives microseconds each: 50 ms for 10,000 invoices prints
    // 5.00. A figure that stays level between the two sizes means linear growth.
    std::printf("| %d | %.2f | %.2f | %.1f | %.2f |\n", n, r[0].median, r[1].median, ukuran / 1048576.0,
                r[0].median * 1000 / n);
    std::fflush(stdout);
  }
  {
    // A smaller or unreadable item count is raised to 100.
    const int n = argc > 2 ? std::max(100, std::atoi(argv[2])) : 10000;
    constexpr int BULAN = 12;
    const fs::path p = dir / "tagihan.db";
    buat_proyek(p, n);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    // Days times 86,400,000 gives milliseconds, far beyond 32 bits, hence the cast before
    // multiplying. The fixed clock stands well after the 2026 contract and the month summarised
    // below.
    atur_jam_uji(int64_t(*tanggal_ke_hari("2031-01-01")) * 86'400'000);
    auto k = kontrak_catat(db, {{"proyek_id", PROYEK}, {"nomor", "HK.02/001"}, {"tanggal", "2026-01-05"}});
    if (!k) gagal("kontrak.catat: " + k.error());
    // Set before any bill is made, because the later check counts on every bill withholding tax
    // and so asking for a slip.
    pasti(db.ubah("UPDATE kontrak SET retensi = 5, pph_persen = 2.65 WHERE proyek_id = ?1", PROYEK), "kontrak");
    pasti(db.ubah("INSERT INTO meta(k, v) VALUES ('pt.npwp', ?1)", NPWP_PT), "npwp");
    // Computed once and shared by all twelve bills, outside anything timed.
    const json rab = pasti(hitung_rab(db, PROYEK), "hitung_rab");
    for (int i = 1; i <= BULAN; ++i) buat_tagihan(db, i, rab, true);
    pasti(db.jalankan("BEGIN"), "begin");
    // `isi_register` writes to these ids, not to the large project, so they are needed here as
    // well.
    for (int k = 0; k < PROYEK_N; ++k)
      pasti(db.ubah("INSERT INTO proyek(id, nama, tahap, dibuat, diubah) VALUES (?1, ?2, 'kontrak', '1', '1')",
                    proyek_ke(k), "Proyek bench " + std::to_string(k)),
            "proyek");
    pasti(db.jalankan("COMMIT"), "commit");
    // Only 400 register rows, so that the bills and not the register make up the bulk of this
    // case.
    isi_register(db, 200, 200);
    size_t rekaman = 0;
    {
      // The inner block ends the statement before the timing starts. The floor below reads
      // `hitung` from `termin` and never touches `termin_beku`, so this size shows how much stored
      // data lies outside it.
      auto st = pasti(db.siapkan("SELECT sum(length(hitung)) FROM termin_beku"), "ukuran");
      if (pasti(st.langkah(), "ukuran")) rekaman = size_t(st.kolom_int(0));
    }
    const json bulan = {{"masa", "2026-06"}};
    // The summary's own statements, stepped with every column looked at.
    auto lantai = [&] {
      double x = 0;
      // Both strings are named outside the loop because the list holds only their `c_str`
      // pointers, which must stay valid while it runs.
      const std::string faktur = std::string(SQL_FAKTUR) + " WHERE ?1 = ?1 ORDER BY f.tanggal, f.dibuat, f.rowid";
      const std::string bupot = std::string(SQL_BUPOT) + " WHERE ?1 = ?1 ORDER BY b.tanggal, b.dibuat, b.rowid";
      // Apart from the two shared constants, these statements are written out here, so a change to
      // the summary's queries must be repeated for the floor to stay comparable. Each takes one
      // argument, chosen by its text: 'termin' where it contains `sumber = ?1`, 'pt.npwp' where it
      // names `meta`, otherwise 'x'. The `utang` query compares `sumber` with a literal and so
      // gets 'x'.
      for (const char* sql :
           {faktur.c_str(), bupot.c_str(),
            "SELECT u.proyek_id, u.sd, coalesce(sum(b.pph), 0) FROM bon_upah u LEFT JOIN bon_upah_baris b "
            "ON b.bon_id = u.id WHERE u.status IN ('disetujui', 'dibayar') AND ?1 = ?1 GROUP BY u.id",
            "SELECT t.id, t.proyek_id, p.nama, t.jenis, t.nomor, t.status, t.bayar_tanggal, t.kirim_tanggal, t.hitung "
            "FROM termin t JOIN proyek p ON p.id = t.proyek_id WHERE t.status IN ('disetujui', 'dikirim', 'dibayar') "
            "AND ?1 = ?1 ORDER BY t.proyek_id, t.nomor",
            "SELECT ref_id FROM faktur WHERE sumber = ?1 AND ref_id IS NOT NULL AND status != 'batal'",
            "SELECT ref_id FROM bupot WHERE sumber = ?1 AND ref_id IS NOT NULL AND status != 'batal'",
            "SELECT u.id, u.proyek_id, p.nama, coalesce(m.nama, ''), u.nomor, u.dpp, u.ppn, u.tanggal FROM utang u "
            "JOIN proyek p ON p.id = u.proyek_id LEFT JOIN pemasok m ON m.id = u.rekanan_id WHERE u.ppn > 0 AND "
            "u.status != 'batal' AND ?1 = ?1 AND NOT EXISTS (SELECT 1 FROM faktur f WHERE f.sumber = 'utang' AND "
            "f.ref_id = u.id AND f.status != 'batal') ORDER BY u.proyek_id, u.tanggal, u.rowid",
            "SELECT v FROM meta WHERE k = ?1"})
        x += baca_bertipe(db, sql, std::string_view(sql).find("sumber = ?1") != std::string_view::npos ? "termin"
                                   : std::string_view(sql).find("meta") != std::string_view::npos ? "pt.npwp"
                                                                                                   : "x");
      if (x == 0) gagal("floor kosong");
    };
    auto r = ukur_bergilir(ulang, {
                                      lantai,
                                      [&] {
                                        // Twelve bills, each asking for an invoice and a slip,
                                        // make 24 suggestions; the filler's register rows must not
                                        // reduce that.
                                        auto h = pajak_ringkas(db, bulan);
                                        if (!h || (*h)["usulan"].size() != 2 * BULAN) gagal("pajak.ringkas");
                                      },
                                      [&] {
                                        // Bills are numbered from 1, matching the loop that made
                                        // them.
                                        for (int i = 1; i <= BULAN; ++i)
                                          pasti(termin_baca(db, {{"id", id_tagihan(i)}}), "termin.baca");
                                      },
                                  });
    std::printf("\n| Items | Approved bills | their frozen records MB | SQLite alone, the summary's statements ms |"
                " `pajak.ringkas` one month ms | × | `termin.baca` of every bill ms (what the summary did) |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
    std::printf("| %d | %d | %.1f | %.2f | %.2f | %.2f | %.2f |\n", n, BULAN, rekaman / 1048576.0, r[0].median,
                r[1].median, r[1].median / r[0].median, r[2].median);
  }
  // The round count is the one after raising to the minimum, but the two warm-up turns are fixed
  // text and must agree with what `ukur_bergilir` does.
  std::printf("\nMedians of %d rounds taken in turn after 2 warm-up turns.\n", ulang);
  // Every database handle was local to a loop or block above, so none is still in scope when the
  // files are deleted.
  fs::remove_all(dir);
  return 0;
}
