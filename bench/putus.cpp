// How long the termination position (`putus.baca`, written as text as the
// dispatch serves it) takes for a contracted project of 1,000 and 10,000
// items with 50 progress bills, every bill measuring every item: 30 paid,
// 10 sent, 9 approved (each with the frozen record its approval stored) and
// the last one open, made as bench/tagihan.hpp makes them.
// Beside it, in the same run and taken in turn:
// - its floor, the light estimate (`hitung_rab_ringan`): the position's
//   contract value is the estimate's total (and a counted bill without a
//   frozen record is priced from it), so no reply can be had without
//   computing it once; the approved bills add only their rows' totals;
// - the open bill's calculation from that estimate (what the bill register
//   adds for it, every item's line);
// - the estimate tree (`proyek.hitung`), which the position computed before.
// Prints a Markdown table.
//
//   bench_putus [rounds]     rounds per case, 7 unless told
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "bench/tagihan.hpp"
#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/putus/putus.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int TAGIHAN = 50, DIBAYAR = 30, DIKIRIM = 10;

// The first 40 sent, the first 30 of them paid, the last left open.
void buat_tagihan_putus(Db& db, int k, const json& rab) {
  buat_tagihan(db, k, rab, k < TAGIHAN);
  const std::string id = id_tagihan(k);
  if (k <= DIBAYAR + DIKIRIM)
    status_tagihan(db, {{"id", id}, {"aksi", "kirim"}, {"ba_nomor", "BA-" + std::to_string(k)},
                        {"ba_tanggal", tanggal_ke(k)}});
  if (k <= DIBAYAR)
    status_tagihan(db, {{"id", id}, {"aksi", "bayar"}, {"bayar_tanggal", tanggal_ke(k)},
                        {"bayar_nilai", 1'000'000.0 * k}, {"catatan", "transfer bertahap"}});
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
  const fs::path dir = fs::temp_directory_path() / ("bench-putus-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Bills closing at the end of 2026 and later lie in the future of the
  // clock otherwise.
  atur_jam_uji(int64_t(*tanggal_ke_hari("2031-01-01")) * 86'400'000);

  std::printf("| Items | Bills | `putus.baca` as text ms | `hitung_rab_ringan` (floor) ms | × floor | "
              "open bill's calculation ms | `proyek.hitung` ms | reply bytes |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : {1000, 10000}) {
    const fs::path p = dir / (std::to_string(n) + ".db");
    buat_proyek(p, n);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");
    auto k = kontrak_catat(db, {{"proyek_id", PROYEK}, {"nomor", "HK.02/001"}, {"tanggal", "2026-01-05"}});
    if (!k) gagal("kontrak.catat: " + k.error());
    pasti(db.ubah("UPDATE kontrak SET retensi = 5, jaminan_nilai = 150000000, jaminan_nomor = 'JP-01' "
                  "WHERE proyek_id = ?1",
                  PROYEK),
          "kontrak");
    const json rab = pasti(hitung_rab(db, PROYEK), "hitung_rab");
    for (int i = 1; i <= TAGIHAN; ++i) buat_tagihan_putus(db, i, rab);

    const json arg = {{"proyek_id", PROYEK}};
    const json arg_buka = {{"id", id_tagihan(TAGIHAN)}};
    size_t bytes = 0;
    auto giliran = ukur_bergilir(ulang, {
                                            [&] {
                                              auto r = putus_baca(db, arg);
                                              if (!r || !(*r)["posisi"]["bruto_ditagih"].is_number()) gagal("putus.baca");
                                              bytes = r->dump().size();
                                            },
                                            [&] { pasti(hitung_rab_ringan(db, PROYEK), "hitung_rab_ringan"); },
                                            [&] {
                                              auto r = termin_baca(db, arg_buka);
                                              if (!r || !(*r)["hitung"]["item"].is_array()) gagal("termin.baca");
                                            },
                                            [&] { pasti(proyek_hitung(db, {{"id", PROYEK}}), "proyek.hitung"); },
                                        });
    const Ringkas putus = giliran[0], lantai = giliran[1], buka = giliran[2], pohon = giliran[3];
    std::printf("| %d | %d | %.2f | %.2f | %.2f | %.2f | %.2f | %zu |\n", n, TAGIHAN, putus.median, lantai.median,
                putus.median / lantai.median, buka.median, pohon.median, bytes);
    std::fflush(stdout);
  }
  std::printf("\nMedians of %d timed rounds after 2 warm-up rounds (the four ways taken in turn).\n", ulang);
  fs::remove_all(dir);
  return 0;
}
