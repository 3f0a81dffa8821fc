// Estimate writes on the running program, as the estimate tab sends them,
// at 500 and at 50,000 items of one project, each beside its floor from the
// same run:
//
// - a 50,000-item project built through the operations a user calls: its
//   first 1,000 items added one by one (`item.tambah`), the next 48,000 by
//   BoQ import (`rab.impor_terapkan`, 2,000 rows at a time), the last 1,000
//   one by one again; the first and the last thousand writes side by side,
//   and the first and the last import;
// - at 500 and at 50,000 items, taken in turn: `item.tambah`, `item.ubah`
//   of a volume, `analisa.buat` with three lines, and `harga.ubah` of a
//   component whose one analysis prices ten items, each over HTTP; and
//   `harga.ubah` of a component of every analysis of the project, which
//   prices every item again as it must;
// - the floor of each: the same write called in the engine on the same
//   workspace file (the program stopped), its handler alone in a committed
//   transaction (the write's own statements), beside the whole gate call
//   (session, rights, audit row, revision, the estimate's kept sum).
//
// The program is build/kestrova-erp beside this benchmark, or the one
// KESTROVA_PROGRAM names (an earlier build: then its HTTP figures alone).
// The data folder is made under $TMPDIR.
//
//   bench_tulis_rab [rounds]   rounds of each timed write, 15 unless told
#include <unistd.h>

#include "bench/impor_http.hpp"
#include "inti/src/akses/gerbang.hpp"
#include "inti/src/analisa/analisa.hpp"
#include "inti/src/boq/terapkan.hpp"
#include "inti/src/rab/harga.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/rab/struktur.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int ANALISA = 20;     // analyses the items are priced by, in turn
constexpr int KOMPONEN_N = 10;  // components of those analyses

json arg_tambah(const Estimasi& e, int k) {
  json a = {{"proyek_id", e.proyek}, {"bagian_id", e.bagian}, {"volume", 1 + (k % 97) * 0.25}};
  if (k % 5 == 4) {
    a["uraian"] = "Pekerjaan harga sendiri " + std::to_string(k);
    a["satuan"] = "ls";
    a["hs_manual"] = 125'000.5 + k;
  } else {
    a["kode"] = e.analisa[k % ANALISA];
  }
  return a;
}

// A project with its components and analyses, and the ten items priced by
// an analysis of their own.
Estimasi siapkan(Klien& k) {
  Estimasi e;
  e.proyek = k.api("proyek.buat", {{"nama", "Gedung Bench"}})["id"];
  e.bagian = k.api("bagian.tambah", {{"proyek_id", e.proyek}, {"nama", "Persiapan"}})["id"];
  for (int i = 0; i < KOMPONEN_N; ++i)
    e.komponen.push_back(k.api("komponen.buat", {{"proyek_id", e.proyek}, {"nama", "Bahan " + std::to_string(i)},
                                                 {"satuan", "kg"}, {"harga", 1'000 + 37.5 * i}})["kode"]);
  e.kp_umum = e.komponen[0];
  for (int a = 0; a < ANALISA; ++a) {
    json baris = json::array();
    for (int j = 0; j < 3; ++j) baris.push_back({{"kode", e.komponen[j == 0 ? 0 : (a + j) % KOMPONEN_N]}, {"koef", 0.25 * (j + 1)}});
    e.analisa.push_back(k.api("analisa.buat", {{"proyek_id", e.proyek}, {"uraian", "Analisa " + std::to_string(a)},
                                               {"satuan", "m3"}, {"komponen", baris}})["kode"]);
  }
  e.kp_sendiri = k.api("komponen.buat", {{"proyek_id", e.proyek}, {"nama", "Bahan khusus"}, {"satuan", "kg"},
                                         {"harga", 5'000}})["kode"];
  const std::string sendiri = k.api("analisa.buat", {{"proyek_id", e.proyek}, {"uraian", "Analisa khusus"},
                                                     {"satuan", "m3"},
                                                     {"komponen", {{{"kode", e.kp_sendiri}, {"koef", 1.5}}}}})["kode"];
  for (int i = 0; i < 10; ++i) {
    json r = k.api("item.tambah", {{"proyek_id", e.proyek}, {"bagian_id", e.bagian}, {"kode", sendiri}, {"volume", 2 + i}});
    if (i == 0) e.item_ubah = r["id"];
    ++e.item;
  }
  return e;
}

// Items added one by one until the project holds `sampai`; the time of each.
std::vector<double> tambah_satu_satu(Klien& k, Estimasi& e, int sampai) {
  std::vector<double> ms;
  while (e.item < sampai) {
    if (e.item % e.per_bagian == 0)
      e.bagian = k.api("bagian.tambah", {{"proyek_id", e.proyek}, {"nama", "Blok " + std::to_string(++e.bagian_ke)}})["id"];
    const json a = arg_tambah(e, e.item);
    auto t = Jam::now();
    k.api("item.tambah", a);
    ms.push_back(ms_sejak(t));
    ++e.item;
  }
  return ms;
}

// The arguments of each timed write, the next round's each time.
json arg_ubah(Estimasi& e) { return {{"id", e.item_ubah}, {"volume", (++e.ubah_ke % 2) ? 3.75 : 2.5}}; }
json arg_analisa(const Estimasi& e) {
  return {{"proyek_id", e.proyek}, {"uraian", "Analisa baru"}, {"satuan", "m3"},
          {"komponen", {{{"kode", e.komponen[1]}, {"koef", 0.5}}, {{"kode", e.komponen[2]}, {"koef", 1.25}},
                        {{"kode", e.komponen[3]}, {"koef", 0.1}}}}};
}
json arg_harga(Estimasi& e, const std::string& kode) {
  return {{"proyek_id", e.proyek}, {"kode", kode}, {"harga", (++e.harga_ke[kode] % 2) ? 5'250.25 : 5'000.0}};
}

struct Ukuran {
  int item;
  std::vector<Ringkas> http;             // tambah, ubah, analisa, harga sendiri, harga umum
  std::vector<Ringkas> gerbang, sendiri;  // in the engine: the gate call, the handler alone
  std::vector<Ringkas> jumlah;           // the kept sum brought up to date after the handler alone
  std::vector<Ringkas> bersama;          // the handler and the sum in one committed transaction, as the gate runs them
  Ringkas ringkas_penuh;                  // pricing every item, as each write did before
};

const char* const NAMA[] = {"item.tambah", "item.ubah", "analisa.buat", "harga.ubah (10 items)",
                            "harga.ubah (every item)"};

std::vector<Ringkas> ukur_http(Klien& k, Estimasi& e, int ulang) {
  return ukur_bergilir(ulang, {
      [&] { k.api("item.tambah", arg_tambah(e, 0)); },
      [&] { k.api("item.ubah", arg_ubah(e)); },
      [&] { k.api("analisa.buat", arg_analisa(e)); },
      [&] { k.api("harga.ubah", arg_harga(e, e.kp_sendiri)); },
      [&] { k.api("harga.ubah", arg_harga(e, e.kp_umum)); },
  });
}

// The same writes in the engine on the program's workspace file, the
// program stopped: through the gate, and the handler alone committed. What
// the handler alone changed is priced into the kept sum after it, timed on
// its own: the part of a write that keeps the estimate's sum.
void ukur_mesin(Program& p, const std::string& sesi, Estimasi& e, int ulang, Ukuran& u) {
  auto db = pasti(Db::buka((p.data() / "ruang-kerja.db").string()), "buka");
  pasti(buka_database(db), "buka_database");
  struct Cara {
    const char* op;
    HasilOperasi (*penangan)(Db&, const json&);
    std::function<json()> args;
  };
  const Cara cara[] = {
      {"item.tambah", item_tambah, [&] { return arg_tambah(e, 0); }},
      {"item.ubah", item_ubah, [&] { return arg_ubah(e); }},
      {"analisa.buat", analisa_buat, [&] { return arg_analisa(e); }},
      {"harga.ubah", harga_ubah, [&] { return arg_harga(e, e.kp_sendiri); }},
      {"harga.ubah", harga_ubah, [&] { return arg_harga(e, e.kp_umum); }},
  };
  std::vector<std::vector<double>> gerbang(std::size(cara)), sendiri(std::size(cara)), jumlah(std::size(cara)),
      bersama(std::size(cara));
  std::vector<double> penuh;
  for (int i = 0; i < ulang + 2; ++i) {
    const bool catat = i >= 2;  // two rounds to warm up
    for (size_t c = 0; c < std::size(cara); ++c) {
      json a = cara[c].args();
      std::optional<int64_t> rev;
      auto t = Jam::now();
      if (auto r = jalankan_operasi(db, sesi, cara[c].op, a, rev); !r) gagal(std::string(cara[c].op) + ": " + r.error());
      if (catat) gerbang[c].push_back(ms_sejak(t));
      a = cara[c].args();
      t = Jam::now();
      {
        auto tx = pasti(Tx::mulai(db), "tx");
        pasti(cara[c].penangan(db, a), cara[c].op);
        pasti(tx.selesai(), "selesai");
      }
      if (catat) sendiri[c].push_back(ms_sejak(t));
      t = Jam::now();
      {
        auto tx = pasti(Tx::mulai(db), "tx");
        pasti(perbarui_ringkas_rab(db, e.proyek), "perbarui_ringkas_rab");
        pasti(tx.selesai(), "selesai");
      }
      if (catat) jumlah[c].push_back(ms_sejak(t));
      // Each commit flushes the log to the disk (synchronous FULL): the sum
      // timed in a transaction of its own pays a second flush the gate does
      // not, as the gate keeps the sum in the handler's transaction.
      a = cara[c].args();
      t = Jam::now();
      {
        auto tx = pasti(Tx::mulai(db), "tx");
        pasti(cara[c].penangan(db, a), cara[c].op);
        pasti(perbarui_ringkas_rab(db, e.proyek), "perbarui_ringkas_rab");
        pasti(tx.selesai(), "selesai");
      }
      if (catat) bersama[c].push_back(ms_sejak(t));
    }
    auto t = Jam::now();
    pasti(ringkas_rab(db, e.proyek), "ringkas_rab");
    if (catat) penuh.push_back(ms_sejak(t));
  }
  for (size_t c = 0; c < std::size(cara); ++c) {
    u.gerbang.push_back(ringkas(gerbang[c]));
    u.sendiri.push_back(ringkas(sendiri[c]));
    u.jumlah.push_back(ringkas(jumlah[c]));
    u.bersama.push_back(ringkas(bersama[c]));
  }
  u.ringkas_penuh = ringkas(penuh);
}

// Imports of IMPOR rows in the engine on the program's workspace file, the
// program stopped, taken in turn: through the gate; the handler alone,
// committed; the kept sum brought up to date after it in a transaction of
// its own; and the handler with the sum in one transaction, as the gate
// runs them. Each adds its rows: the project grows by 3 × IMPOR a round.
struct Impor {
  int dari = 0, sampai = 0;
  Ringkas gerbang{}, sendiri{}, jumlah{}, bersama{};
};

Impor ukur_impor_mesin(Program& p, const std::string& sesi, Estimasi& e, int ulang) {
  auto db = pasti(Db::buka((p.data() / "ruang-kerja.db").string()), "buka");
  pasti(buka_database(db), "buka_database");
  Impor u;
  u.dari = e.item;
  std::vector<double> gerbang, sendiri, jumlah, bersama;
  auto sum = [&] { pasti(perbarui_ringkas_rab(db, e.proyek), "perbarui_ringkas_rab"); };
  for (int i = 0; i < ulang + 1; ++i) {
    const bool catat = i >= 1;  // one round to warm up
    json a = arg_impor(e, IMPOR);
    std::optional<int64_t> rev;
    auto t = Jam::now();
    if (auto r = jalankan_operasi(db, sesi, "rab.impor_terapkan", a, rev); !r) gagal("rab.impor_terapkan: " + r.error());
    if (catat) gerbang.push_back(ms_sejak(t));
    e.item += IMPOR;
    a = arg_impor(e, IMPOR);
    t = Jam::now();
    {
      auto tx = pasti(Tx::mulai(db), "tx");
      pasti(impor_terapkan(db, a), "impor_terapkan");
      pasti(tx.selesai(), "selesai");
    }
    if (catat) sendiri.push_back(ms_sejak(t));
    e.item += IMPOR;
    t = Jam::now();
    {
      auto tx = pasti(Tx::mulai(db), "tx");
      sum();
      pasti(tx.selesai(), "selesai");
    }
    if (catat) jumlah.push_back(ms_sejak(t));
    a = arg_impor(e, IMPOR);
    t = Jam::now();
    {
      auto tx = pasti(Tx::mulai(db), "tx");
      pasti(impor_terapkan(db, a), "impor_terapkan");
      sum();
      pasti(tx.selesai(), "selesai");
    }
    if (catat) bersama.push_back(ms_sejak(t));
    e.item += IMPOR;
  }
  u.sampai = e.item;
  u.gerbang = ringkas(gerbang);
  u.sendiri = ringkas(sendiri);
  u.jumlah = ringkas(jumlah);
  u.bersama = ringkas(bersama);
  return u;
}

void cetak_tulis(const char* apa, int dari, const std::vector<double>& ms) {
  const Ringkas r = ringkas(ms);
  double jumlah = 0;
  for (double x : ms) jumlah += x;
  std::printf("| %s | %d–%d | %.3f | %.3f | %.1f |\n", apa, dari, dari + static_cast<int>(ms.size()), r.median, r.p90,
              jumlah / 1000);
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(5, std::atoi(argv[1])) : 15;
  const fs::path dir = fs::temp_directory_path() / ("bench-tulis-rab-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Program p(dir);
  Klien k{p, siapkan_pemilik(p), {}};
  p.mulai(false);
  k.sambung();
  Estimasi e = siapkan(k);

  // Another build named (an earlier one, for its figures beside these): its
  // writes over HTTP alone, this engine not being that build's.
  const char* lain = std::getenv("KESTROVA_PROGRAM");
  const bool mesin = !(lain && *lain);
  std::vector<Ukuran> ukuran;
  auto ukur = [&] {
    Ukuran u{e.item, ukur_http(k, e, ulang), {}, {}, {}, {}, {}};
    if (!mesin) {
      ukuran.push_back(std::move(u));
      return;
    }
    k.s.reset();
    p.berhenti();
    ukur_mesin(p, k.sesi, e, ulang, u);
    p.mulai(false);
    k.sambung();
    ukuran.push_back(std::move(u));
  };

  const auto mulai = Jam::now();
  auto pertama = tambah_satu_satu(k, e, 500);
  ukur();
  auto pertama_lagi = tambah_satu_satu(k, e, 1'000);
  pertama.insert(pertama.end(), pertama_lagi.begin(), pertama_lagi.end());
  const int awal_impor = e.item;
  auto impor_ms = impor(k, e, 49'000);
  const int awal_akhir = e.item;
  auto terakhir = tambah_satu_satu(k, e, 50'000);
  const double bangun_s = ms_sejak(mulai) / 1000;
  const int dibangun = e.item;
  ukur();
  std::optional<Impor> impor_mesin;
  if (mesin) {
    k.s.reset();
    p.berhenti();
    impor_mesin = ukur_impor_mesin(p, k.sesi, e, 3);
  }

  std::printf("Building a project of %d items through the program (%.1f s in all, the timed writes of the first "
              "size included)\n\n",
              dibangun, bangun_s);
  std::printf("| writes | items before | median ms | p90 ms | s in all |\n|---|---|---:|---:|---:|\n");
  cetak_tulis("`item.tambah`, the first 1,000", 10, {pertama.begin(), pertama.end()});
  cetak_tulis("`item.tambah`, the last 1,000", awal_akhir, terakhir);
  cetak_tulis("`rab.impor_terapkan` of 2,000 rows, the first", awal_impor, {impor_ms.front()});
  cetak_tulis("`rab.impor_terapkan` of 2,000 rows, the last", awal_akhir - IMPOR, {impor_ms.back()});
  std::printf("\n(import rows: items before, to items after; every import: %zu, median %.1f ms)\n\n", impor_ms.size(),
              ringkas(impor_ms).median);

  std::printf("Each write at two sizes, median ms (rounds taken in turn); HTTP on a kept connection, the engine on "
              "the same workspace file\n\n");
  std::printf("| write | items | HTTP | engine, gate | engine, handler alone (floor) | the kept sum after it | "
              "handler and sum in one transaction | (handler + sum) × floor | one transaction × floor | gate × floor | "
              "HTTP × floor |\n|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (size_t i = 0; i < std::size(NAMA) && !mesin; ++i)
    for (const auto& u : ukuran) std::printf("| `%s` | %d | %.3f | | | | | | | | |\n", NAMA[i], u.item, u.http[i].median);
  for (size_t i = 0; i < std::size(NAMA) && mesin; ++i)
    for (const auto& u : ukuran)
      std::printf("| `%s` | %d | %.3f | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f | %.2f | %.2f |\n", NAMA[i], u.item,
                  u.http[i].median, u.gerbang[i].median, u.sendiri[i].median, u.jumlah[i].median, u.bersama[i].median,
                  (u.sendiri[i].median + u.jumlah[i].median) / u.sendiri[i].median,
                  u.bersama[i].median / u.sendiri[i].median,
                  u.gerbang[i].median / u.sendiri[i].median, u.http[i].median / u.sendiri[i].median);
  for (const auto& u : ukuran)
    if (mesin) std::printf("\n`ringkas_rab` at %d items (the whole estimate priced, as every write did before): %.3f ms\n", u.item,
                u.ringkas_penuh.median);
  std::printf("\n| write | HTTP large ÷ small | gate large ÷ small |\n|---|---:|---:|\n");
  for (size_t i = 0; i < std::size(NAMA); ++i)
    std::printf("| `%s` | %.2f | %.2f |\n", NAMA[i], ukuran[1].http[i].median / ukuran[0].http[i].median,
                mesin ? ukuran[1].gerbang[i].median / ukuran[0].gerbang[i].median : 0.0);
  if (impor_mesin) {
    const Impor& u = *impor_mesin;
    std::printf("\n`rab.impor_terapkan` of %d rows in the engine, %d to %d items (each round adds three imports), median "
                "ms\n\n| gate | handler alone, committed (floor) | the kept sum after it | handler and sum in one "
                "transaction | one transaction × floor | gate × floor |\n|---:|---:|---:|---:|---:|---:|\n"
                "| %.1f | %.1f | %.1f | %.1f | %.2f | %.2f |\n",
                IMPOR, u.dari, u.sampai, u.gerbang.median, u.sendiri.median, u.jumlah.median, u.bersama.median,
                u.bersama.median / u.sendiri.median, u.gerbang.median / u.sendiri.median);
  } else {
    k.s.reset();
    p.berhenti();
  }
  fs::remove_all(dir);
  return 0;
}
