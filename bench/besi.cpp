// Rebar costs: the cutting plan of 10^3 to 10^6 pieces beside sorting the
// same number of lengths (the n log n floor), and the rebar summary of
// projects of 1,000 and 10,000 items, each with a 10-line cut list, beside
// what it cannot do without: SQLite handing over the version's rows, the
// estimate it lists and the two cutting passes over the same pieces; the cut-list
// import of 2,000 and 20,000 rows over 1,000 items, preview and save, beside
// reading the same file alone. Prints Markdown tables.
//
//   bench_besi [rounds] [impor|ringkas]   rounds per case, 5 unless told;
//                                         "impor" or "ringkas" runs that
//                                         table alone
#include <unistd.h>

#include <random>

#include "bench/bangkit.hpp"
#include "bench/besi_isi.hpp"
#include "inti/src/besi/besi.hpp"
#include "inti/src/format/baca_lembar.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/rab/rab.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

// n pieces of lengths 300 to 14,000 mm (a few longer than a 12 m bar),
// in entries of one to ten pieces.
std::vector<Potongan> potongan_acak(int64_t n) {
  std::mt19937_64 g(42);
  std::uniform_int_distribution<int64_t> panjang(300, 14000), jumlah(1, 10);
  std::vector<Potongan> v;
  for (int64_t ada = 0; ada < n;) {
    int64_t k = std::min(jumlah(g), n - ada);
    v.push_back({panjang(g), k});
    ada += k;
  }
  return v;
}

// The pieces of a version as the summary cuts them, read once before the
// timing: each item's pieces of one diameter, and every item's pooled per
// diameter; each diameter's stock length and lap in mm.
struct PotonganVersi {
  struct Diameter {
    int64_t stok = 0, lewatan = 0;
    std::vector<Potongan> gabung;
  };
  std::map<std::string, Diameter> diameter;
  std::vector<std::pair<const Diameter*, std::vector<Potongan>>> per_item;
};

PotonganVersi potongan_versi(Db& db, std::string_view proyek_id, std::string_view versi_id) {
  PotonganVersi r;
  const double lewatan_d = pasti(baca_lewatan_d(db, proyek_id), "lewatan");
  for (const auto& [kode, v] : pasti(peta_varian_kode(db, proyek_id), "varian"))
    r.diameter[kode] = {bulat_jenuh(v.panjang * 1000), bulat_jenuh(v.ukuran * lewatan_d), {}};
  auto st = pasti(db.siapkan("SELECT item_id, varian, batang * jumlah_elemen, panjang FROM besi_potong "
                             "WHERE versi_id = ?1 AND batang IS NOT NULL AND panjang IS NOT NULL "
                             "ORDER BY item_id, varian, urut"),
                  "potongan");
  pasti(st.ikat(1, versi_id), "potongan");
  std::string item, kode;
  while (pasti(st.langkah(), "potongan")) {
    auto d = r.diameter.find(st.kolom_teks(1));
    if (d == r.diameter.end()) continue;
    const Potongan p{bulat_jenuh(st.kolom_real(3) * 1000), bulat_jenuh(st.kolom_real(2))};
    if (st.kolom_teks_lihat(0) != item || d->first != kode) {
      item = st.kolom_teks(0);
      kode = d->first;
      r.per_item.push_back({&d->second, {}});
    }
    r.per_item.back().second.push_back(p);
    d->second.gabung.push_back(p);
  }
  return r;
}

// SQLite handing over every column of the version's cut-list lines and
// percentages that the summary lists, each value touched once.
double baca_baris_versi(Db& db, std::string_view versi_id) {
  double jejak = 0;
  auto baca = [&](const char* sql) {
    auto st = pasti(db.siapkan(sql), "baris");
    pasti(st.ikat(1, versi_id), "baris");
    while (pasti(st.langkah(), "baris"))
      for (int i = 0; i < st.jumlah_kolom(); ++i) switch (st.tipe_kolom(i)) {
          case Pernyataan::Tipe::teks: jejak += double(st.kolom_teks_lihat(i).size()); break;
          case Pernyataan::Tipe::null: break;
          default: jejak += st.kolom_real(i);
        }
  };
  baca("SELECT item_id, id, urut, elemen, jumlah_elemen, varian, batang, panjang, bentang, jarak, kg, catatan "
       "FROM besi_potong WHERE versi_id = ?1 ORDER BY item_id, urut");
  baca("SELECT item_id, varian, persen FROM besi_persen WHERE versi_id = ?1 ORDER BY item_id, varian");
  return jejak;
}

// The two cutting passes the summary makes: each item's diameters alone,
// then every diameter pooled.
int64_t potong_dua_kali(const PotonganVersi& p) {
  int64_t batang = 0;
  for (const auto& [d, potongan] : p.per_item) batang += pasti(potong_batang(potongan, d->stok, d->lewatan), "potong").batang;
  for (const auto& [_, d] : p.diameter) batang += pasti(potong_batang(d.gabung, d.stok, d.lewatan), "potong").batang;
  return batang;
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
  const bool hanya_impor = argc > 2 && std::string_view(argv[2]) == "impor";
  const bool hanya_ringkas = argc > 2 && std::string_view(argv[2]) == "ringkas";
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const fs::path dir = fs::temp_directory_path() / ("bench-besi-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  if (!hanya_impor && !hanya_ringkas) {
  std::printf("Cutting plan of one diameter (12 m bars, 520 mm lap), median ms of %d rounds\n\n", ulang);
  std::printf("| pieces | `potong_batang` | sorting as many lengths | × | ns per piece and log₂ n |\n"
              "|---:|---:|---:|---:|---:|\n");
  for (int64_t n : {1'000, 10'000, 100'000, 1'000'000}) {
    auto p = potongan_acak(n);
    std::vector<int64_t> lepas;
    for (const auto& x : p)
      for (int64_t k = 0; k < x.jumlah; ++k) lepas.push_back(x.panjang);
    auto s = ukur(ulang, [&] { pasti(potong_batang(p, 12000, 520), "potong"); });
    auto f = ukur(ulang, [&] {
      auto salin = lepas;
      std::stable_sort(salin.begin(), salin.end(), std::greater<>());
    });
    std::printf("| %lld | %.2f | %.2f | %.1f | %.1f |\n", static_cast<long long>(n), s.median, f.median,
                s.median / f.median, s.median * 1e6 / (double(n) * std::log2(double(n))));
  }
  }
  if (!hanya_impor) {
  std::printf("\n`besi.ringkas` of a draft with 10 cut-list lines per item, median ms of %d rounds; the floor is\n"
              "SQLite reading the version's rows + the steel and light estimate + the two cutting passes\n\n",
              ulang);
  std::printf("| items | `besi.ringkas` | floor | × | rows | estimate | cutting | `hitung_rab` |\n"
              "|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : {1000, 10000}) {
    const fs::path f = dir / ("ringkas-" + std::to_string(n) + ".db");
    buat_proyek(f, n);
    auto db = pasti(Db::buka(f.string()), "buka");
    pasti(buka_database(db), "buka_database");
    isi_besi(db, n);
    const json arg = {{"proyek_id", PROYEK}};
    auto hasil = pasti(besi_ringkas(db, arg), "besi.ringkas");
    if (hasil["pekerjaan"].size() != size_t(n)) gagal("jumlah pekerjaan");
    const PotonganVersi potongan = potongan_versi(db, PROYEK, "versi-bench");
    double jejak = 0;
    auto baris = [&] { jejak += baca_baris_versi(db, "versi-bench"); };
    auto rab = [&] {
      jejak += double(pasti(kebutuhan_besi(db, PROYEK), "kebutuhan_besi").size());
      jejak += pasti(hitung_rab_ringan(db, PROYEK), "hitung_rab_ringan").total;
    };
    auto potong = [&] { jejak += double(potong_dua_kali(potongan)); };
    // Timed as the server sends it: the text reply, never read back.
    auto r = ukur_bergilir(ulang, {[&] { pasti(besi_ringkas_teks(db, arg), "besi.ringkas"); },
                                   [&] {
                                     baris();
                                     rab();
                                     potong();
                                   },
                                   baris, rab, potong, [&] { pasti(hitung_rab(db, PROYEK), "hitung_rab"); }});
    if (jejak == 0) gagal("dasar");
    std::printf("| %d | %.1f | %.1f | %.2f | %.1f | %.1f | %.1f | %.1f |\n", n, r[0].median, r[1].median,
                r[0].median / r[1].median, r[2].median, r[3].median, r[4].median, r[5].median);
  }
  }

  if (!hanya_ringkas) {
  std::printf("\n`besi.impor_terapkan` of a CSV over 1,000 items (by item number), median ms of %d rounds\n\n", ulang);
  std::printf("| rows | preview | save | `baca_lembar` alone | preview × | save × |\n|---:|---:|---:|---:|---:|---:|\n");
  {
    const fs::path f = dir / "impor.db";
    buat_proyek(f, 1000);
    auto db = pasti(Db::buka(f.string()), "buka");
    pasti(buka_database(db), "buka_database");
    isi_besi(db, 0);
    std::vector<std::string> no;
    const json rab = pasti(hitung_rab(db, PROYEK), "hitung_rab");
    for (const auto& b : rab["bagian"])
      for (const auto& it : b["item"]) no.push_back(it["no"].get<std::string>());
    const char* kode[] = {"D10", "D13", "D16", "D19"};
    for (int n : {2000, 20000}) {
      std::string csv = "Pekerjaan;Elemen;Jml;Dia;Btg;Pjg\n";
      // Each item's rows together, as a schedule lists them.
      for (int r = 0; r < n; ++r)
        csv += no[size_t(r) * no.size() / size_t(n)] + ";K" + std::to_string(r % 7) + ";" + std::to_string(1 + r % 4) +
               ";" + kode[r % 4] + ";" + std::to_string(2 + r % 8) + ";" + std::to_string(500 + r % 1300 * 10) + "\n";
      json arg = {{"versi_id", "versi-bench"}, {"isi", base64_enkode(csv)}, {"nama_file", "bestat.csv"},
                  {"peta", {{"kol_pekerjaan", 0}, {"kunci_pekerjaan", "no"}, {"kol_elemen", 1}, {"kol_jumlah_elemen", 2},
                            {"kol_diameter", 3}, {"kol_batang", 4}, {"kol_panjang", 5}}}};
      json simpan = arg;
      simpan["terapkan"] = true;
      auto cek = pasti(besi_impor_terapkan(db, simpan), "impor");
      if (cek["baris"].size() != size_t(n) || !cek["salah"].empty() || cek["pekerjaan"].size() != 1000)
        gagal("impor: " + cek["salah"].dump().substr(0, 200));
      auto r = ukur_bergilir(
          ulang, {[&] { pasti(besi_impor_terapkan(db, arg), "pratinjau"); },
                  [&] { lalu_batalkan(db, [&] { pasti(besi_impor_terapkan(db, simpan), "simpan"); }); },
                  [&] { pasti(baca_lembar(csv, "bestat.csv", true), "baca_lembar"); }});
      std::printf("| %d | %.1f | %.1f | %.1f | %.1f | %.1f |\n", n, r[0].median, r[1].median, r[2].median,
                  r[0].median / r[2].median, r[1].median / r[2].median);
    }
  }
  }
  std::error_code e;
  fs::remove_all(dir, e);
}
