// How long recording a contract (`kontrak.catat`) and reading it
// (`kontrak.baca`) take for generated projects of 1,000 and 10,000 items,
// beside the RAB computation alone (`hitung_rab`, which both run) and the
// floor of the recording's own writes: SQLite alone freezing every item with
// the same prepared UPDATE. Each recording runs in a savepoint that is rolled
// back, so every round records the same tender project. Prints a Markdown
// table.
//
//   bench_kontrak [rounds]    rounds per size and way, 9 unless told
#include <unistd.h>

#include "bench/bangkit.hpp"
#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/lib/rab/rab.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

const json ARG = {{"proyek_id", PROYEK}, {"nomor", "HK.02/001"}, {"tanggal", "2026-01-05"},
                  {"mulai", "2026-01-10"}, {"waktu_hari", "180"}, {"uang_muka", "20"}};

void bekukan_sqlite(Db& db, const std::vector<std::pair<std::string, double>>& harga) {
  auto st = pasti(db.siapkan("UPDATE item SET hs_kontrak = ?2, vol_kontrak = volume, diubah = ?3 WHERE id = ?1"),
                  "update");
  for (const auto& [id, hs] : harga) {
    pasti(st.ikat_semua(id, hs, "1765000000000"), "ikat");
    while (pasti(st.langkah(), "langkah")) {
    }
    st.ulang();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
  const fs::path dir = fs::temp_directory_path() / ("bench-kontrak-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  std::printf("| Items | `hitung_rab` ms | `kontrak.catat` ms | µs/item | SQLite freeze alone ms | `kontrak.baca` ms | µs/item |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : {1000, 10000}) {
    const fs::path p = dir / (std::to_string(n) + ".db");
    buat_proyek(p, n);
    auto db = pasti(Db::buka(p.string()), "buka");
    pasti(buka_database(db), "buka_database");

    auto rab = pasti(hitung_rab(db, PROYEK), "hitung_rab");
    if (rab["jumlah_item"] != n || rab["belum_berharga"] != 0) gagal("hasil hitung_rab tidak sesuai");
    std::vector<std::pair<std::string, double>> harga;
    for (const auto& b : rab["bagian"])
      for (const auto& it : b["item"]) harga.emplace_back(it["id"].get<std::string>(), it["hs"].get<double>());

    Ringkas hitung = ukur(ulang, [&] { pasti(hitung_rab(db, PROYEK), "hitung_rab"); });
    Ringkas catat = ukur(ulang, [&] {
      lalu_batalkan(db, [&] {
        auto r = kontrak_catat(db, ARG);
        if (!r) gagal("kontrak.catat: " + r.error());
      });
    });
    Ringkas lantai = ukur(ulang, [&] { lalu_batalkan(db, [&] { bekukan_sqlite(db, harga); }); });

    pasti(kontrak_catat(db, ARG), "kontrak.catat");
    Ringkas baca = ukur(ulang, [&] {
      auto r = kontrak_baca(db, {{"proyek_id", PROYEK}});
      if (!r || (*r)["tahap"] != "kontrak") gagal("kontrak.baca");
    });
    std::printf("| %d | %.2f | %.2f | %.1f | %.2f | %.2f | %.1f |\n", n, hitung.median, catat.median,
                catat.median * 1000 / n, lantai.median, baca.median, baca.median * 1000 / n);
    std::fflush(stdout);
  }
  std::printf("\nMedians of %d timed rounds after 2 warm-up rounds.\n", ulang);
  fs::remove_all(dir);
  return 0;
}
