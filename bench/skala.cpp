// A contracted project at a contractor's size through the running program,
// as a browser or the office network meets it: at 5,000, 50,000 and 150,000
// items (0.1×, 1× and 3× of a large contractor's project) the project is
// built with the program's own operations over loopback (an analysis of its
// own per item, BoQ imports of 2,000 rows, the contract, two approved bills
// and an open one over every item, a week of daily reports), then each
// figure is measured beside its floor from the same run:
//
// 1. `harga.ubah` of the foreman's wage that about 94 % of the items use,
//    beside `proyek.hitung`;
// 2. `stok.terima` and `stok.pakai`, the first and the last thousand of a
//    fifth as many stock movements as items, median each; the floor: the
//    first thousand;
// 3. `termin.ubah` of the open bill: the bytes of the audit row of an edit
//    of 10 lines and of one of every line, beside the bill's lines as the
//    edit sends them, and the audit trail's share of the workspace file
//    after 12 edits of 10 lines (read with SQLite, the program stopped);
// 4. `ahsp.cari` "plesteran 1:4", ten found at every size; the floor: the
//    smallest project's;
// 5. `termin.baca` of the open bill, `termin.daftar`, `lapangan.rekap` of
//    the week and `proyek.hitung`, medians, and their growth from one size
//    to the next: each size's workspace is kept as its bills leave it, and
//    once every size is built the programs on them are read in turn, so
//    that the growth compares reads of the same minutes rather than of
//    sizes built a quarter of an hour apart on a machine whose load drifts;
// 9. `ekspor.excel` of the estimate, time and bytes, beside `proyek.hitung`;
//
// and the program's peak memory (VmHWM) per size. Progress goes to stderr,
// the figures to stdout. The program is build/kestrova-erp beside this
// benchmark, or the one KESTROVA_PROGRAM names; the data folders are made
// under $TMPDIR.
//
//   bench_skala [rounds [items ...]]   rounds 7 unless told; items 5000 50000 150000
//   bench_skala stok [items [movements ...]]   only the stock: 500 items, 10000 and 30000 movements unless told
//   bench_skala bergilir <folder> [rounds [items ...]]   only item 5 in turn, on the workspaces kept there
//
// With SKALA_HANYA_RAB=n set, only the estimate is built and measured, then
// the price changed n more times (the program's pid printed first, for a
// profiler). With SKALA_SIMPAN=<folder>, the kept workspaces are left
// there (`skala-<items>.db`), so that a profiler, or `bench_skala bergilir`
// (21 rounds unless told), can be run on the bill's reads alone.
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <ctime>

#include "bench/impor_http.hpp"
#include "bench/tagihan.hpp"
#include "inti/src/lib/base64.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

constexpr int EDIT_KECIL = 10;  // lines of a small bill edit
constexpr int EDIT_ULANG = 12;  // small edits before the audit trail is weighed
constexpr int SERIBU = 1'000;   // movements in each timed stretch of the stock

void kabar(const char* f, ...) {
  va_list a;
  va_start(a, f);
  std::vfprintf(stderr, f, a);
  va_end(a);
  std::fputc('\n', stderr);
}

std::string hari_ini_teks() {
  const std::time_t t = std::time(nullptr);
  std::tm u{};
  gmtime_r(&t, &u);
  char b[16];
  std::strftime(b, sizeof b, "%Y-%m-%d", &u);
  return b;
}

struct Baris {
  std::string id;
  double volume;
};

struct Figur {
  int item = 0;
  double bangun_s = 0, analisa_s = 0, impor_s = 0, tagihan_s = 0;
  std::string proyek;
  double harga = 0, hitung = 0, cari = 0, baca = 0, daftar = 0, rekap = 0, hitung_baca = 0, lantai_baca = 0;
  double ekspor = 0, ekspor_bita = 0, balasan_bita = 0;
  int lembar = 0;
  double terima_awal = 0, terima_akhir = 0, pakai_awal = 0, pakai_akhir = 0;
  int gerak = 0;
  double ubah_kecil_ms = 0, ubah_semua_ms = 0;
  double jejak_kecil = 0, jejak_semua = 0, baris_bita = 0, jejak_mb = 0, termin_jejak_mb = 0, berkas_mb = 0;
  double puncak_mib = 0;
};

// ---- the project, built through the program --------------------------------

// Components of three kinds, the foreman's wage, and an analysis of its
// own per item: ten lines each, the foreman's an eleventh in fifteen of
// every sixteen; ten of them, spread over the estimate, named so that
// "plesteran 1:4" finds them: the same search returns the same at every
// size, and its time shows what the project's size alone adds.
void buat_analisa(Klien& k, Estimasi& e, int n) {
  const char* jenis[] = {"A", "B", "C"};
  for (int i = 0; i < KOMPONEN; ++i)
    e.komponen.push_back(k.api("komponen.buat", {{"proyek_id", e.proyek}, {"nama", "Komponen " + std::to_string(i)},
                                                 {"satuan", "m3"}, {"jenis", jenis[i % 3]},
                                                 {"harga", 1000.0 + 137.0 * i}})["kode"]);
  e.kp_umum = k.api("komponen.buat", {{"proyek_id", e.proyek}, {"nama", "Mandor"}, {"satuan", "OH"}, {"jenis", "A"},
                                      {"harga", 175'000}})["kode"];
  const auto mulai = Jam::now();
  const int jarak = std::max(1, n / 10);
  for (int i = 0; i < n; ++i) {
    json baris = json::array();
    for (int j = 0; j < BARIS_ANALISA; ++j)
      baris.push_back({{"kode", e.komponen[static_cast<size_t>((i * 7 + j * 31) % KOMPONEN)]}, {"koef", 0.05 + 0.1 * j}});
    if (i % 16 != 15) baris.push_back({{"kode", e.kp_umum}, {"koef", 0.025}});
    const std::string uraian =
        i % jarak == 7 % jarak ? "Plesteran 1:4 tebal 15 mm nomor " + std::to_string(i) : "Analisa " + std::to_string(i);
    e.analisa.push_back(k.api("analisa.buat", {{"proyek_id", e.proyek}, {"uraian", uraian}, {"satuan", "m3"},
                                               {"komponen", baris}})["kode"]);
    if ((i + 1) % 10'000 == 0) kabar("  %d analyses, %.0f s", i + 1, ms_sejak(mulai) / 1000);
  }
}

// The estimate's items in order with their volumes, from `proyek.hitung`.
std::vector<Baris> baris_rab(Klien& k, const std::string& proyek) {
  std::vector<Baris> r;
  const json rab = k.api("proyek.hitung", {{"id", proyek}});
  for (const auto& b : rab["bagian"])
    for (const auto& it : b["item"]) r.push_back({it["id"].get<std::string>(), it["volume"].get<double>()});
  return r;
}

// A bill's lines: every item at `persen` % of its volume, or the `n`
// items spread over the estimate.
json volume_tagihan(const std::vector<Baris>& item, double persen, int n = 0) {
  json v = json::array();
  const size_t langkah = n > 0 ? item.size() / static_cast<size_t>(n) : 1;
  for (size_t i = 0; i < item.size() && (n == 0 || v.size() < static_cast<size_t>(n)); i += langkah)
    v.push_back({{"item_id", item[i].id}, {"volume", item[i].volume * persen / 100}});
  return v;
}

// Bills 1 and 2 approved, bill 3 open, each over every item at k × 1 %
// of its volume, as the billing benchmarks make them.
void buat_tagihan_http(Klien& k, const std::string& proyek, const std::vector<Baris>& item) {
  for (int n = 1; n <= 3; ++n) {
    const std::string id = id_tagihan(n);
    k.api("termin.buat", {{"proyek_id", proyek}, {"id", id}, {"jenis", "termin"}, {"tanggal_sd", tanggal_ke(n)}});
    k.api("termin.ubah", {{"id", id}, {"volume", volume_tagihan(item, n)}});
    if (n < 3)
      for (const char* aksi : {"ajukan", "setujui"}) k.api("termin.status", {{"id", id}, {"aksi", aksi}});
  }
}

// A week of approved daily reports to today, 20 volume lines each.
void buat_laporan(Klien& k, const std::string& proyek, const std::vector<Baris>& item) {
  const int64_t hari = *tanggal_ke_hari(hari_ini_teks());
  for (int d = 6; d >= 0; --d) {
    json volume = json::array();
    for (int i = 0; i < 20; ++i)
      volume.push_back({{"item_id", item[static_cast<size_t>((d * 20 + i) * 7919) % item.size()].id},
                        {"volume", 1.25}, {"catatan", ""}});
    const std::string id = bench::id("lapbench", 6 - d);
    k.api("lapangan.kirim", {{"proyek_id", proyek}, {"id", id}, {"tanggal", tanggal_dari_hari(hari - d)},
                             {"volume", volume}, {"cuaca", {{"pagi", "cerah"}}}});
    k.api("lapangan.periksa", {{"id", id}, {"aksi", "setujui"}});
  }
}

// ---- the figures ------------------------------------------------------------

// `n` stock movements, a receipt and a use in turn, each of one material
// of the estimate; the medians of the first and the last thousand of
// each kind.
void ukur_stok(Klien& k, const std::string& proyek, const std::string& item_id, const Estimasi& e, int n, Figur& f) {
  std::vector<std::string> bahan;  // the estimate's materials
  for (size_t i = 1; i < e.komponen.size() && bahan.size() < 100; i += 3) bahan.push_back(e.komponen[i]);
  std::vector<double> terima, pakai;
  const std::string tanggal = hari_ini_teks();
  const auto mulai = Jam::now();
  for (int m = 0; m < n; ++m) {
    const size_t b = static_cast<size_t>(m / 2) % bahan.size();
    const int nomor = static_cast<int>(b * 3 + 1);
    const json baris = json::array({{{"kode", bahan[b]}, {"nama", "Komponen " + std::to_string(nomor)},
                                     {"satuan", "m3"}, {"jumlah", m % 2 ? 1 : 10}}});
    const auto t = Jam::now();
    if (m % 2 == 0) {
      k.mentah("stok.terima", {{"proyek_id", proyek}, {"id", id("trmbench", m)}, {"tanggal", tanggal},
                               {"alasan_tanpa_po", "Beli tunai di toko bangunan"}, {"baris", baris}});
      terima.push_back(ms_sejak(t));
    } else {
      k.mentah("stok.pakai", {{"proyek_id", proyek}, {"id", id("pkibench", m)}, {"tanggal", tanggal},
                              {"item_id", item_id}, {"baris", baris}});
      pakai.push_back(ms_sejak(t));
    }
    if ((m + 1) % 5'000 == 0) kabar("  %d stock movements, %.0f s", m + 1, ms_sejak(mulai) / 1000);
  }
  const size_t s = SERIBU / 2;  // each kind's share of a thousand movements
  auto median_dari = [](std::vector<double>::const_iterator a, std::vector<double>::const_iterator b) {
    return ringkas({a, b}).median;
  };
  f.gerak = n;
  f.terima_awal = median_dari(terima.begin(), terima.begin() + static_cast<long>(std::min(s, terima.size())));
  f.terima_akhir = median_dari(terima.end() - static_cast<long>(std::min(s, terima.size())), terima.end());
  f.pakai_awal = median_dari(pakai.begin(), pakai.begin() + static_cast<long>(std::min(s, pakai.size())));
  f.pakai_akhir = median_dari(pakai.end() - static_cast<long>(std::min(s, pakai.size())), pakai.end());
}

// The audit rows of the bill edits, in the order they were written, and
// the audit trail's bytes; the workspace file read with SQLite once the
// program has stopped.
struct Jejak {
  std::vector<double> termin;  // bytes of each `termin.ubah` row
  double semua = 0, termin_semua = 0, berkas = 0;
};
Jejak baca_jejak(const Program& p) {
  const fs::path berkas = p.data() / "ruang-kerja.db";
  Jejak j;
  auto db = pasti(Db::buka(berkas.string()), "buka");
  pasti(db.jalankan("PRAGMA wal_checkpoint(TRUNCATE)"), "checkpoint");
  auto st = pasti(db.siapkan("SELECT operasi, length(CAST(data AS BLOB)) + coalesce(length(CAST(sebelum AS BLOB)), 0) "
                             "FROM jejak ORDER BY rowid"),
                  "jejak");
  while (pasti(st.langkah(), "jejak")) {
    const double b = static_cast<double>(st.kolom_int(1));
    j.semua += b;
    if (st.kolom_teks(0) == "termin.ubah") j.termin.push_back(b), j.termin_semua += b;
  }
  j.berkas = static_cast<double>(fs::file_size(berkas));
  return j;
}

// The owner holds no field rights: one user who holds every role these
// calls need makes them all.
void masuk_serba_bisa(Klien& k) {
  k.api("pengguna.simpan", {{"nama", "Rina Serba Bisa"}, {"login", "rina"}, {"sandi", "sandi-rina-1"},
                            {"peran", {"direktur", "pm", "estimator", "site_manager", "logistik", "keuangan"}}});
  k.sesi = k.api("sesi.masuk", {{"login", "rina"}, {"sandi", "sandi-rina-1"}})["sesi"];
}

void catat_kontrak(Klien& k, const std::string& proyek) {
  k.api("kontrak.catat", {{"proyek_id", proyek}, {"nomor", "HK.02/001"}, {"tanggal", "2026-01-05"},
                          {"mulai", "2026-01-12"}, {"waktu_hari", 730}});
}

// The running program, stopped when the benchmark stops on a failure
// (gagal exits without unwinding).
Program* berjalan = nullptr;

Figur ukur_ukuran(const fs::path& akar, const fs::path& tetap, int n, int ulang) {
  Figur f;
  f.item = n;
  Program p(akar / std::to_string(n));
  berjalan = &p;
  Klien k{p, siapkan_pemilik(p), {}};
  p.mulai(false);
  k.sambung();
  masuk_serba_bisa(k);
  const auto mulai = Jam::now();
  kabar("%d items: building through the program", n);
  Estimasi e;
  e.per_bagian = ITEM_PER_BAGIAN;
  e.proyek = k.api("proyek.buat", {{"nama", "Gedung " + std::to_string(n) + " item"}})["id"];
  f.proyek = e.proyek;
  buat_analisa(k, e, n);
  f.analisa_s = ms_sejak(mulai) / 1000;
  kabar("  %d analyses in %.0f s; importing the items", n, f.analisa_s);
  const auto impor_mulai = Jam::now();
  impor(k, e, n);
  f.impor_s = ms_sejak(impor_mulai) / 1000;
  kabar("  %d items imported in %.0f s; measuring the estimate", n, f.impor_s);
  // 1 and 4, before the contract locks the estimate: the foreman's wage,
  // the estimate, the search, in turn.
  int giliran = 0;
  const json hitung = {{"id", e.proyek}};
  auto r = ukur_bergilir(ulang, {
      [&] { k.mentah("harga.ubah", {{"proyek_id", e.proyek}, {"kode", e.kp_umum},
                                    {"harga", 180'000 + 250 * (++giliran % 2)}}); },
      [&] { k.mentah("proyek.hitung", hitung); },
      [&] { k.mentah("ahsp.cari", {{"proyek_id", e.proyek}, {"q", "plesteran 1:4"}}); },
  });
  f.harga = r[0].median, f.hitung = r[1].median, f.cari = r[2].median;
  kabar("  harga.ubah %.1f ms, proyek.hitung %.1f ms, ahsp.cari %.1f ms", f.harga, f.hitung, f.cari);
  if (const char* lagi = std::getenv("SKALA_HANYA_RAB")) {
    // Only the estimate: the price change again as many times as told,
    // the program's pid given first so that a profiler can attach to it.
    const int kali = std::atoi(lagi);
    if (kali > 0) {
      kabar("  pid %d: %d more price changes", static_cast<int>(p.pid), kali);
      for (int i = 0; i < kali; ++i)
        k.mentah("harga.ubah", {{"proyek_id", e.proyek}, {"kode", e.kp_umum}, {"harga", 180'000 + 250 * (++giliran % 2)}});
    }
    k.s.reset();
    p.berhenti();
    berjalan = nullptr;
    fs::remove_all(p.dir);
    return f;
  }

  kabar("  the contract and the bills");
  const auto tagihan_mulai = Jam::now();
  catat_kontrak(k, e.proyek);
  const std::vector<Baris> item = baris_rab(k, e.proyek);
  if (item.size() != static_cast<size_t>(n)) gagal("proyek.hitung: " + std::to_string(item.size()) + " item");
  buat_tagihan_http(k, e.proyek, item);
  buat_laporan(k, e.proyek, item);
  f.tagihan_s = ms_sejak(tagihan_mulai) / 1000;
  f.bangun_s = f.analisa_s + f.impor_s + f.tagihan_s;
  kabar("  built in %.0f s (bills and reports %.0f s); measuring", f.bangun_s, f.tagihan_s);
  {
    // Kept as the bills leave it, for the reads in turn across the sizes.
    k.s.reset();
    p.berhenti();
    fs::create_directories(tetap);
    // The program leaves its last writes in the write-ahead log: it goes along.
    for (const char* akhir : {"", "-wal"})
      if (fs::exists(p.data() / ("ruang-kerja.db" + std::string(akhir))))
        fs::copy_file(p.data() / ("ruang-kerja.db" + std::string(akhir)),
                      tetap / ("skala-" + std::to_string(n) + ".db" + akhir), fs::copy_options::overwrite_existing);
    p.mulai(false);
    k.sambung();
    k.sesi = k.api("sesi.masuk", {{"login", "rina"}, {"sandi", "sandi-rina-1"}})["sesi"];
  }

  // 5: the bill's reads beside the estimate.
  const json tagihan = {{"id", id_tagihan(3)}}, proyek = {{"proyek_id", e.proyek}};
  r = ukur_bergilir(ulang, {
      [&] { k.mentah("termin.baca", tagihan); },
      [&] { k.mentah("termin.daftar", proyek); },
      [&] { k.mentah("lapangan.rekap", proyek); },
      [&] { k.mentah("proyek.hitung", hitung); },
  });
  f.baca = r[0].median, f.daftar = r[1].median, f.rekap = r[2].median, f.hitung_baca = r[3].median;
  kabar("  termin.baca %.1f, termin.daftar %.1f, lapangan.rekap %.1f, proyek.hitung %.1f ms (this size alone)", f.baca, f.daftar,
        f.rekap, f.hitung_baca);
  if (const char* lain = std::getenv("SKALA_BANDING"); lain && *lain) {
    // The same reads by another build on this same workspace, the two
    // programs in turn, each started afresh: what the builds differ by,
    // apart from the machine's drift over the minutes of a whole run.
    const char* asal = std::getenv("KESTROVA_PROGRAM");
    const std::string ini = asal ? asal : "";
    for (int putaran = 0; putaran < 4; ++putaran) {
      const bool b = putaran % 2 == 0;
      k.s.reset();
      p.berhenti();
      if (b) setenv("KESTROVA_PROGRAM", lain, 1);
      else if (ini.empty()) unsetenv("KESTROVA_PROGRAM");
      else setenv("KESTROVA_PROGRAM", ini.c_str(), 1);
      p.mulai(false);
      k.sambung();
      k.sesi = k.api("sesi.masuk", {{"login", "rina"}, {"sandi", "sandi-rina-1"}})["sesi"];
      r = ukur_bergilir(ulang, {
          [&] { k.mentah("termin.baca", tagihan); },
          [&] { k.mentah("termin.daftar", proyek); },
          [&] { k.mentah("lapangan.rekap", proyek); },
          [&] { k.mentah("proyek.hitung", hitung); },
      });
      kabar("  %s (%s): termin.baca %.1f, termin.daftar %.1f, lapangan.rekap %.1f, proyek.hitung %.1f ms",
            b ? "SKALA_BANDING" : "this build", b ? lain : (ini.empty() ? "kestrova-erp" : ini.c_str()),
            r[0].median, r[1].median, r[2].median, r[3].median);
    }
  }

  // 9: the workbook.
  std::vector<double> ms;
  for (int i = 0; i < std::max(3, ulang / 2); ++i) {
    const auto t = Jam::now();
    const std::string isi = k.mentah("ekspor.excel", proyek);
    if (i) ms.push_back(ms_sejak(t));
    f.balasan_bita = static_cast<double>(isi.size());
    if (i == 0) {
      // The workbook in the reply; each sheet's part is named twice in its
      // zip (the local header and the directory).
      auto buku = base64_dekode(json::parse(isi)["hasil"]["data"].get_ref<const std::string&>());
      if (!buku) gagal("ekspor.excel: data bukan Base64");
      f.ekspor_bita = static_cast<double>(buku->size());
      for (size_t at = 0; (at = buku->find("xl/worksheets/sheet", at)) != std::string::npos; ++at) ++f.lembar;
      f.lembar /= 2;
    }
  }
  f.ekspor = ringkas(ms).median;
  kabar("  ekspor.excel %.0f ms, %.1f MB, %d sheets", f.ekspor, f.ekspor_bita / 1e6, f.lembar);

  // 2: the stock, a fifth as many movements as items.
  ukur_stok(k, e.proyek, item.front().id, e, std::max(SERIBU, n / 5), f);
  kabar("  stok.terima %.2f -> %.2f ms, stok.pakai %.2f -> %.2f ms", f.terima_awal, f.terima_akhir, f.pakai_awal,
        f.pakai_akhir);

  // 3: twelve edits of ten lines of the open bill, the audit weighed; then
  // one of every line.
  ms.clear();
  for (int i = 0; i < EDIT_ULANG; ++i) {
    const json v = volume_tagihan(item, 3 + 0.01 * (i + 1), EDIT_KECIL);
    const auto t = Jam::now();
    k.mentah("termin.ubah", {{"id", id_tagihan(3)}, {"volume", v}});
    ms.push_back(ms_sejak(t));
  }
  f.ubah_kecil_ms = ringkas(ms).median;
  f.puncak_mib = static_cast<double>(p.kib("VmHWM:")) / 1024;
  k.s.reset();
  p.berhenti();
  const Jejak kecil = baca_jejak(p);
  f.jejak_kecil = ringkas({kecil.termin.end() - EDIT_ULANG, kecil.termin.end()}).median;
  f.jejak_mb = kecil.semua / 1e6, f.termin_jejak_mb = kecil.termin_semua / 1e6, f.berkas_mb = kecil.berkas / 1e6;
  p.mulai(false);
  k.sambung();
  const json semua = volume_tagihan(item, 3.5);
  f.baris_bita = static_cast<double>(semua.dump().size());
  const auto t = Jam::now();
  k.mentah("termin.ubah", {{"id", id_tagihan(3)}, {"volume", semua}});
  f.ubah_semua_ms = ms_sejak(t);
  f.puncak_mib = std::max(f.puncak_mib, static_cast<double>(p.kib("VmHWM:")) / 1024);
  k.s.reset();
  p.berhenti();
  f.jejak_semua = baca_jejak(p).termin.back();
  kabar("  audit rows: %.0f B (10 lines), %.0f B (every line; the lines %.0f B); audit %.0f of %.0f MB",
        f.jejak_kecil, f.jejak_semua, f.baris_bita, f.jejak_mb, f.berkas_mb);
  berjalan = nullptr;
  fs::remove_all(p.dir);
  return f;
}

// Only the stock: a small contracted estimate of `n` items, then each of
// `gerak` movements through the program, the first and the last thousand
// timed (the first thousand is the floor).
void ukur_stok_saja(const fs::path& akar, int n, const std::vector<int>& gerak) {
  for (int g : gerak) {
    Program p(akar / ("stok-" + std::to_string(g)));
    berjalan = &p;
    Klien k{p, siapkan_pemilik(p), {}};
    p.mulai(false);
    k.sambung();
    masuk_serba_bisa(k);
    Estimasi e;
    e.per_bagian = ITEM_PER_BAGIAN;
    e.proyek = k.api("proyek.buat", {{"nama", "Gudang " + std::to_string(g)}})["id"];
    buat_analisa(k, e, n);
    impor(k, e, n);
    catat_kontrak(k, e.proyek);
    const std::vector<Baris> item = baris_rab(k, e.proyek);
    std::printf("program pid %d\n", static_cast<int>(p.pid));
    std::fflush(stdout);
    Figur f;
    ukur_stok(k, e.proyek, item.front().id, e, g, f);
    std::printf("%d items, %d movements: stok.terima %.2f -> %.2f ms (%.2f×), stok.pakai %.2f -> %.2f ms (%.2f×); "
                "floor: the first thousand\n",
                n, g, f.terima_awal, f.terima_akhir, f.terima_akhir / f.terima_awal, f.pakai_awal, f.pakai_akhir,
                f.pakai_akhir / f.pakai_awal);
    std::fflush(stdout);
    k.s.reset();
    p.berhenti();
    berjalan = nullptr;
    fs::remove_all(p.dir);
  }
}

// ---- the bill's reads in turn across the sizes -----------------------------------

std::vector<Program*> berjalan_bergilir;

// The floor of `termin.baca` of the open bill: SQLite alone, on its own
// connection to the same workspace, stepping the statements the read needs
// over the same rows, each value the read takes looked at: the bill's row,
// the estimate's sections and their items in order, the bill's line per
// item, the previous bill's volumes kept beside its record and the earlier
// bills' kept totals. What the read adds above this is the program's own.
struct LantaiBaca {
  Db db;
  Pernyataan termin, bagian, item, baris, lalu, sebelum;
  std::string proyek, tagihan, tagihan_lalu;

  LantaiBaca(const fs::path& berkas, std::string proyek_id, std::string id, std::string id_lalu)
      : db(pasti(Db::buka_pembaca(berkas.string()), "buka lantai")),
        termin(pasti(db.siapkan("SELECT * FROM termin WHERE id = ?1"), "lantai termin")),
        bagian(pasti(db.siapkan("SELECT id, nama FROM bagian WHERE proyek_id = ?1 ORDER BY urut"), "lantai bagian")),
        item(pasti(db.siapkan("SELECT id, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, mulai, durasi, "
                              "hs_kontrak, vol_kontrak FROM item WHERE proyek_id = ?1 AND bagian_id = ?2 ORDER BY urut"),
                   "lantai item")),
        baris(pasti(db.siapkan("SELECT item_id, volume, keterangan, mos_vol, mos_ket, mos_vol > 0 FROM termin_item "
                               "WHERE termin_id = ?1"),
                    "lantai baris")),
        lalu(pasti(db.siapkan("SELECT isi FROM termin_beku_vol WHERE termin_id = ?1"), "lantai lalu")),
        sebelum(pasti(db.siapkan("SELECT hitung FROM termin WHERE proyek_id = ?1 AND jenis = 'termin' AND nomor < "
                                 "(SELECT nomor FROM termin WHERE id = ?2) AND status IN ('disetujui','dikirim','dibayar')"),
                      "lantai sebelum")),
        proyek(std::move(proyek_id)),
        tagihan(std::move(id)),
        tagihan_lalu(std::move(id_lalu)) {}

  void operator()() {
    size_t n = 0;
    pasti(termin.ikat(1, tagihan), "ikat");
    n += static_cast<size_t>(langkahi(termin));
    pasti(bagian.ikat(1, proyek), "ikat");
    std::vector<std::string> bagian_id;
    while (pasti(bagian.langkah(), "langkah")) {
      bagian_id.emplace_back(bagian.kolom_teks_lihat(0));
      n += bagian.kolom_teks_lihat(1).size();
    }
    bagian.ulang();
    for (const auto& b : bagian_id) {
      pasti(item.ikat_semua(proyek, b), "ikat");
      while (pasti(item.langkah(), "langkah")) {
        for (int c : {0, 1, 2, 3, 6}) n += item.kolom_teks_lihat(c).size();
        for (int c : {4, 5, 7, 8, 9, 10}) n += item.kolom_null(c) ? 0 : static_cast<size_t>(item.kolom_real(c));
      }
      item.ulang();
    }
    pasti(baris.ikat(1, tagihan), "ikat");
    while (pasti(baris.langkah(), "langkah"))
      n += baris.kolom_teks_lihat(0).size() + baris.kolom_teks_lihat(2).size() + baris.kolom_teks_lihat(4).size() +
           static_cast<size_t>(baris.kolom_real(1) + baris.kolom_real(3) + baris.kolom_int(5));
    baris.ulang();
    pasti(lalu.ikat(1, tagihan_lalu), "ikat");
    while (pasti(lalu.langkah(), "langkah")) n += lalu.kolom_blob_lihat(0).size();
    lalu.ulang();
    pasti(sebelum.ikat_semua(proyek, tagihan), "ikat");
    while (pasti(sebelum.langkah(), "langkah")) n += sebelum.kolom_teks_lihat(0).size();
    sebelum.ulang();
    if (n == 0) gagal("lantai termin.baca: tidak ada baris");
  }
};

// Item 5 again, once every size is built: a program on each kept workspace,
// all running, and the four reads of every size taken in turn, so that one
// size's figures and the next's come from the same minutes. A single read
// scatters by a tenth from round to round on a shared machine: `ulang`
// rounds here are three times the other items' (about a minute at 3×).
void ukur_bergilir_ukuran(const fs::path& akar, const fs::path& tetap, std::vector<Figur>& figur, int ulang,
                          bool simpan) {
  std::vector<std::unique_ptr<Program>> program;
  std::vector<std::unique_ptr<Klien>> klien;
  std::vector<std::unique_ptr<LantaiBaca>> lantai;
  for (Figur& f : figur) {
    auto p = std::make_unique<Program>(akar / ("bergilir-" + std::to_string(f.item)));
    fs::create_directories(p->data());
    for (const char* akhir : {"", "-wal"}) {
      const fs::path asal = tetap / ("skala-" + std::to_string(f.item) + ".db" + akhir);
      const fs::path ke = p->data() / ("ruang-kerja.db" + std::string(akhir));
      if (!fs::exists(asal)) continue;
      if (simpan) fs::copy_file(asal, ke);
      else fs::rename(asal, ke);
    }
    if (f.proyek.empty()) {
      auto db = pasti(Db::buka((p->data() / "ruang-kerja.db").string()), "buka");
      f.proyek = pasti(db.nilai<std::string>("SELECT id FROM proyek ORDER BY dibuat LIMIT 1"), "proyek").value_or("");
    }
    p->mulai(false);
    berjalan_bergilir.push_back(p.get());
    auto k = std::make_unique<Klien>(Klien{*p, {}, {}});
    k->sambung();
    k->sesi = k->api("sesi.masuk", {{"login", "rina"}, {"sandi", "sandi-rina-1"}})["sesi"];
    lantai.push_back(
        std::make_unique<LantaiBaca>(p->data() / "ruang-kerja.db", f.proyek, id_tagihan(3), id_tagihan(2)));
    program.push_back(std::move(p));
    klien.push_back(std::move(k));
  }
  kabar("the bill's reads in turn across %zu sizes", figur.size());
  std::vector<std::function<void()>> cara;
  for (size_t i = 0; i < figur.size(); ++i) {
    Klien& k = *klien[i];
    const json tagihan = {{"id", id_tagihan(3)}}, proyek = {{"proyek_id", figur[i].proyek}},
               hitung = {{"id", figur[i].proyek}};
    cara.push_back([&k, tagihan] { k.mentah("termin.baca", tagihan); });
    cara.push_back([&k, proyek] { k.mentah("termin.daftar", proyek); });
    cara.push_back([&k, proyek] { k.mentah("lapangan.rekap", proyek); });
    cara.push_back([&k, hitung] { k.mentah("proyek.hitung", hitung); });
    cara.push_back([&l = *lantai[i]] { l(); });
  }
  const auto r = ukur_bergilir(ulang, cara);
  for (size_t i = 0; i < figur.size(); ++i) {
    Figur& f = figur[i];
    f.baca = r[5 * i].median, f.daftar = r[5 * i + 1].median, f.rekap = r[5 * i + 2].median,
    f.hitung_baca = r[5 * i + 3].median, f.lantai_baca = r[5 * i + 4].median;
    kabar("  %d items: termin.baca %.1f (its floor, SQLite alone, %.1f), termin.daftar %.1f, lapangan.rekap %.1f, "
          "proyek.hitung %.1f ms",
          f.item, f.baca, f.lantai_baca, f.daftar, f.rekap, f.hitung_baca);
  }
  lantai.clear();
  klien.clear();
  for (auto& p : program) {
    p->berhenti();
    fs::remove_all(p->dir);
  }
  berjalan_bergilir.clear();
}

// ---- the table ---------------------------------------------------------------

std::string ms_teks(double v) {
  char b[32];
  std::snprintf(b, sizeof b, v < 10 ? "%.2f" : v < 100 ? "%.1f" : "%.0f", v);
  return b;
}

void cetak(const std::vector<Figur>& fs_, int ulang) {
  const Figur& kecil = fs_.front();
  const Figur& besar = fs_.back();
  const Figur& tengah = fs_.size() > 1 ? fs_[fs_.size() - 2] : fs_.front();
  std::printf("\n| item | case |");
  for (const auto& f : fs_) std::printf(" %d items |", f.item);
  std::printf(" floor | × |\n|---|---|");
  for (size_t i = 0; i < fs_.size(); ++i) std::printf("---:|");
  std::printf("---|---|\n");
  auto baris = [&](const char* no, const char* kasus, auto nilai, const std::string& lantai, const std::string& kali) {
    std::printf("| %s | %s |", no, kasus);
    for (const auto& f : fs_) std::printf(" %s |", nilai(f).c_str());
    std::printf(" %s | %s |\n", lantai.c_str(), kali.c_str());
  };
  auto x = [](double a, double b) {
    char s[32];
    std::snprintf(s, sizeof s, "%.2f×", a / b);
    return std::string(s);
  };
  auto ms_ = [](double Figur::*m) { return [m](const Figur& f) { return ms_teks(f.*m); }; };
  // One ratio per size, in the columns' order: a ÷ b of each size, or of
  // each size over the smallest with `ke_kecil`.
  auto tiap = [&](double Figur::*a, double Figur::*b, bool ke_kecil = false) {
    std::string r;
    for (const auto& f : fs_) {
      char s[24];
      std::snprintf(s, sizeof s, "%.2f", f.*a / (ke_kecil ? kecil.*b : f.*b));
      r += (r.empty() ? "" : " / ") + std::string(s);
    }
    return r + "×";
  };
  const std::string lantai_tengah = "`proyek.hitung` " + std::to_string(tengah.item) + " items " + ms_teks(tengah.hitung);
  baris("1", "`harga.ubah` of the foreman (≈94 % of items), ms", ms_(&Figur::harga), lantai_tengah,
        tiap(&Figur::harga, &Figur::hitung) + " (target ≤ 0.5× at 1×)");
  baris("1", "`proyek.hitung` beside it, ms", ms_(&Figur::hitung), "", "");
  auto gerak = [](double Figur::*a, double Figur::*b) {
    return [a, b](const Figur& f) { return ms_teks(f.*a) + " → " + ms_teks(f.*b) + " (" + std::to_string(f.gerak) + ")"; };
  };
  baris("2", "`stok.terima`, first → last thousand movements (movements), median ms",
        gerak(&Figur::terima_awal, &Figur::terima_akhir), "first thousand",
        x(besar.terima_akhir, besar.terima_awal) + " at " + std::to_string(besar.item) + " (target ≤ 1.5×)");
  baris("2", "`stok.pakai`, the same", gerak(&Figur::pakai_awal, &Figur::pakai_akhir), "first thousand",
        x(besar.pakai_akhir, besar.pakai_awal) + " at " + std::to_string(besar.item) + " (target ≤ 1.5×)");
  auto bita = [](double Figur::*m) {
    return [m](const Figur& f) {
      char s[32];
      std::snprintf(s, sizeof s, "%.0f", f.*m);
      return std::string(s);
    };
  };
  baris("3", "`termin.ubah` of 10 lines: its audit row, bytes", bita(&Figur::jejak_kecil), "", "");
  baris("3", "`termin.ubah` of every line: its audit row, bytes", bita(&Figur::jejak_semua),
        "the bill's lines as sent", x(besar.jejak_semua, besar.baris_bita) + " at " + std::to_string(besar.item));
  baris("3", "the bill's lines as the edit sends them, bytes", bita(&Figur::baris_bita), "", "");
  baris("3", "audit trail after 12 edits of 10 lines: MB of the workspace's MB (its `termin.ubah` rows MB)",
        [](const Figur& f) {
          char s[96];
          std::snprintf(s, sizeof s, "%.0f of %.0f (%.0f %%; %.1f)", f.jejak_mb, f.berkas_mb,
                        100 * f.jejak_mb / f.berkas_mb, f.termin_jejak_mb);
          return std::string(s);
        },
        "", "");
  baris("3", "`termin.ubah` of 10 lines / of every line, ms",
        [](const Figur& f) { return ms_teks(f.ubah_kecil_ms) + " / " + ms_teks(f.ubah_semua_ms); },
        "10 lines at the smallest size", tiap(&Figur::ubah_kecil_ms, &Figur::ubah_kecil_ms, true));
  baris("4", "`ahsp.cari` \"plesteran 1:4\" (10 found at every size), ms", ms_(&Figur::cari),
        std::to_string(kecil.item) + " items " + ms_teks(kecil.cari),
        tiap(&Figur::cari, &Figur::cari, true) + " (target ≤ 2×)");
  auto tumbuh = [&](double Figur::*m) {
    return x(besar.*m, tengah.*m) + " from " + std::to_string(tengah.item) + " (target ≤ 3.3×)";
  };
  baris("5", "`termin.baca` of the open bill, ms", ms_(&Figur::baca), "SQLite alone stepping its statements",
        tiap(&Figur::baca, &Figur::lantai_baca) + " of it (target ≤ 2×); " + tumbuh(&Figur::baca));
  baris("5", "its floor: SQLite alone stepping the statements it needs, ms", ms_(&Figur::lantai_baca), "",
        tumbuh(&Figur::lantai_baca));
  baris("5", "`termin.daftar`, ms", ms_(&Figur::daftar), "", tumbuh(&Figur::daftar));
  baris("5", "`lapangan.rekap` of the week, ms", ms_(&Figur::rekap), "", tumbuh(&Figur::rekap));
  baris("5", "`proyek.hitung` beside them, ms", ms_(&Figur::hitung_baca), "", tumbuh(&Figur::hitung_baca));
  baris("9", "`ekspor.excel` of the estimate, ms (workbook MB, its sheets; the reply MB)",
        [](const Figur& f) {
          char s[80];
          std::snprintf(s, sizeof s, "%s (%.1f, %d; %.1f)", ms_teks(f.ekspor).c_str(), f.ekspor_bita / 1e6, f.lembar,
                        f.balasan_bita / 1e6);
          return std::string(s);
        },
        "`proyek.hitung` of the same size", tiap(&Figur::ekspor, &Figur::hitung));
  baris("", "the program's peak memory (VmHWM), MiB", [](const Figur& f) { return ms_teks(f.puncak_mib); }, "", "");
  baris("", "built through the program: analyses / imports / contract, bills, reports, s",
        [](const Figur& f) {
          char s[64];
          std::snprintf(s, sizeof s, "%.0f / %.0f / %.0f", f.analisa_s, f.impor_s, f.tagihan_s);
          return std::string(s);
        },
        "", "");
  std::printf("\n(medians of %d rounds taken in turn over HTTP on a kept connection, after two warm-up turns; item 5 "
              "in turn across the sizes, each on its workspace as its bills left it)\n",
              ulang);
}

}  // namespace

int main(int argc, char** argv) {
  std::atexit([] {
    if (berjalan) berjalan->berhenti();
    for (Program* p : berjalan_bergilir) p->berhenti();
  });
  if (argc > 1 && std::string_view(argv[1]) == "stok") {
    const int n = argc > 2 ? std::max(100, std::atoi(argv[2])) : 500;
    std::vector<int> gerak;
    for (int i = 3; i < argc; ++i) gerak.push_back(std::max(2 * SERIBU, std::atoi(argv[i])));
    if (gerak.empty()) gerak = {10'000, 30'000};
    const fs::path akar = fs::temp_directory_path() / ("bench-skala-" + std::to_string(::getpid()));
    fs::create_directories(akar);
    ukur_stok_saja(akar, n, gerak);
    fs::remove_all(akar);
    return 0;
  }
  if (argc > 2 && std::string_view(argv[1]) == "bergilir") {
    // Only item 5's reads in turn, on the workspaces an earlier run kept
    // with SKALA_SIMPAN (copied, so the folder stays as it is).
    const fs::path tetap = argv[2];
    const int ulang = argc > 3 ? std::max(3, std::atoi(argv[3])) : 21;
    std::vector<Figur> figur;
    for (int i = 4; i < argc; ++i) figur.push_back(Figur{.item = std::atoi(argv[i])});
    if (figur.empty())
      for (const auto& e : fs::directory_iterator(tetap)) {
        const std::string nama = e.path().filename().string();
        if (nama.starts_with("skala-") && nama.ends_with(".db")) figur.push_back(Figur{.item = std::atoi(nama.c_str() + 6)});
      }
    std::sort(figur.begin(), figur.end(), [](const Figur& a, const Figur& b) { return a.item < b.item; });
    if (figur.size() < 2) gagal("bench_skala bergilir: kurang dari dua ruang kerja skala-<item>.db di " + tetap.string());
    const fs::path akar = fs::temp_directory_path() / ("bench-skala-" + std::to_string(::getpid()));
    fs::create_directories(akar);
    ukur_bergilir_ukuran(akar, tetap, figur, ulang, true);
    std::printf("| item | case |");
    for (const auto& f : figur) std::printf(" %d items |", f.item);
    std::printf(" × from %d |\n|---|---|", figur.front().item);
    for (size_t i = 0; i <= figur.size(); ++i) std::printf("---:|");
    std::printf("\n");
    const std::pair<const char*, double Figur::*> baris[] = {{"`termin.baca` of the open bill", &Figur::baca},
                                                             {"its floor: SQLite alone stepping its statements",
                                                              &Figur::lantai_baca},
                                                             {"`termin.daftar`", &Figur::daftar},
                                                             {"`lapangan.rekap` of the week", &Figur::rekap},
                                                             {"`proyek.hitung`", &Figur::hitung_baca}};
    for (const auto& [apa, m] : baris) {
      std::printf("| 5 | %s, ms |", apa);
      for (const auto& f : figur) std::printf(" %s |", ms_teks(f.*m).c_str());
      std::string kali;
      for (size_t i = 1; i < figur.size(); ++i) {
        char b[24];
        std::snprintf(b, sizeof b, "%s%.2f×", kali.empty() ? "" : " / ", figur[i].*m / figur.front().*m);
        kali += b;
      }
      std::printf(" %s |\n", kali.c_str());
    }
    std::printf("| 5 | `termin.baca` ÷ its floor (target ≤ 2×) |");
    for (const auto& f : figur) std::printf(" %.2f× |", f.baca / f.lantai_baca);
    std::printf("  |\n");
    std::printf("\n(medians of %d rounds in turn across the sizes, after two warm-up turns)\n", ulang);
    fs::remove_all(akar);
    return 0;
  }
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
  std::vector<int> ukuran;
  for (int i = 2; i < argc; ++i) ukuran.push_back(std::max(100, std::atoi(argv[i])));
  if (ukuran.empty()) ukuran = {5'000, 50'000, 150'000};
  const fs::path akar = fs::temp_directory_path() / ("bench-skala-" + std::to_string(::getpid()));
  fs::create_directories(akar);
  // When, and how busy the machine was, at the start and after each size.
  auto saat = [](const char* apa) {
    const std::time_t t = std::time(nullptr);
    char b[32];
    std::strftime(b, sizeof b, "%Y-%m-%d %H:%M UTC", std::gmtime(&t));
    std::string muat;
    std::getline(std::ifstream("/proc/loadavg"), muat);
    std::printf("%s: %s, load average %s\n", apa, b, muat.substr(0, muat.find(' ', muat.find(' ', muat.find(' ') + 1) + 1)).c_str());
    std::fflush(stdout);
  };
  saat("start");
  const char* simpan = std::getenv("SKALA_SIMPAN");
  const bool simpan_ada = simpan && *simpan;
  const fs::path tetap = simpan_ada ? fs::path(simpan) : akar / "tetap";
  std::vector<Figur> figur;
  for (int n : ukuran) {
    figur.push_back(ukur_ukuran(akar, tetap, n, ulang));
    saat((std::to_string(n) + " items done").c_str());
  }
  if (!std::getenv("SKALA_HANYA_RAB")) {
    ukur_bergilir_ukuran(akar, tetap, figur, 3 * ulang, simpan_ada);
    saat("reads in turn done");
  }
  if (std::getenv("SKALA_HANYA_RAB")) {
    for (const auto& f : figur)
      std::printf("%d items: harga.ubah %.1f ms beside proyek.hitung %.1f ms: %.2f×\n", f.item, f.harga, f.hitung,
                  f.harga / f.hitung);
  } else {
    cetak(figur, ulang);
  }
  fs::remove_all(akar);
}
