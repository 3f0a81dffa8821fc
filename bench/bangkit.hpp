// The generated projects that the benchmarks time, and their timing
// helpers: projects of n items, each priced from its own analysis of 10
// component lines, 25 items to a section, in a fresh workspace file.
#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/skema.hpp"

namespace kestrova::bench {

namespace fs = std::filesystem;
using Jam = std::chrono::steady_clock;


inline constexpr const char* PROYEK = "00000000-0000-4000-8000-000000000001";
constexpr int KOMPONEN = 300;      // priced components in the project
constexpr int BARIS_ANALISA = 10;  // component lines per analysis
constexpr int ITEM_PER_BAGIAN = 25;

[[noreturn]] inline void gagal(const std::string& pesan) {
  std::fprintf(stderr, "bench: %s\n", pesan.c_str());
  std::exit(1);
}

template <class T>
T pasti(Bantu<T> r, const char* apa) {
  if (!r) gagal(std::string(apa) + ": " + r.error());
  if constexpr (!std::is_void_v<T>) return std::move(*r);
}

inline std::string id(const char* awal, int n) {
  char b[64];
  std::snprintf(b, sizeof b, "%s-0000-4000-8000-%012d", awal, n);
  return b;
}
inline std::string kode(char h, int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%c.%05d", h, n);
  return b;
}

// Project number `k` (0 for the single project) of `n` items in an open
// workspace; ids stay unique across the projects of one file.
inline void isi_proyek(Db& db, int k_proyek, int n) {
  const std::string proyek = k_proyek == 0 ? std::string(PROYEK) : id("pppppppp", k_proyek);
  const int dasar = k_proyek * 1'000'000;
  const std::string t = "1765000000000";
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("INSERT INTO proyek(id, nama, oh, ppn, rhs, dibuat, diubah) VALUES (?1, ?2, 10, 11, 0, ?3, ?3)",
                proyek, "Bench " + std::to_string(n) + " item", t),
        "proyek");
  {
    auto st = pasti(db.siapkan("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) "
                               "VALUES (?1, ?2, ?3, 'm3', ?4, ?5, ?6)"),
                    "harga");
    // A labour, B material, C equipment, as the analyses store them.
    const char* jenis[] = {"A", "B", "C"};
    for (int k = 0; k < KOMPONEN; ++k) {
      st.ulang();
      pasti(st.ikat_semua(proyek, kode('K', k), "Komponen " + std::to_string(k), jenis[k % 3],
                          1000.0 + 137.0 * k, t),
            "harga");
      while (pasti(st.langkah(), "harga")) {
      }
    }
  }
  auto a = pasti(db.siapkan("INSERT INTO ahsp(proyek_id, kode, uraian, satuan) VALUES (?1, ?2, ?3, 'm3')"), "ahsp");
  auto ak = pasti(db.siapkan("INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES (?1, ?2, ?3, ?4, ?5)"),
                  "ahsp_komp");
  auto b = pasti(db.siapkan("INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES (?1, ?2, ?3, ?4, ?5, ?5)"),
                 "bagian");
  auto it = pasti(db.siapkan("INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, "
                             "dibuat, diubah) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'm3', ?7, ?8, ?8)"),
                  "item");
  auto jalan = [](Pernyataan& st) {
    while (pasti(st.langkah(), "insert")) {
    }
    st.ulang();
  };
  std::string bagian_id;
  for (int i = 0; i < n; ++i) {
    if (i % ITEM_PER_BAGIAN == 0) {
      int nb = i / ITEM_PER_BAGIAN;
      bagian_id = id("bbbbbbbb", dasar + nb);
      pasti(b.ikat_semua(bagian_id, proyek, double(nb + 1), "Bagian " + std::to_string(nb + 1), t), "bagian");
      jalan(b);
    }
    const std::string ka = kode('A', i);
    pasti(a.ikat_semua(proyek, ka, "Analisa " + std::to_string(i)), "ahsp");
    jalan(a);
    for (int j = 0; j < BARIS_ANALISA; ++j) {
      pasti(ak.ikat_semua(proyek, ka, j + 1, kode('K', (i * 7 + j * 31) % KOMPONEN), 0.05 + 0.1 * j), "ahsp_komp");
      jalan(ak);
    }
    pasti(it.ikat_semua(id("iiiiiiii", dasar + i), proyek, bagian_id, double(i % ITEM_PER_BAGIAN + 1), ka,
                        "Pekerjaan " + std::to_string(i), 1.5 + (i % 97), t),
          "item");
    jalan(it);
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

// `n` workers of the single project, builders and labourers in turn.
inline void isi_tukang(Db& db, int n) {
  for (int i = 0; i < n; ++i)
    pasti(db.ubah("INSERT INTO tukang(id, proyek_id, nama, keahlian, dibuat) VALUES (?1, ?2, ?3, ?4, '1')",
                  id("tttttttt", i), PROYEK, "Tukang " + std::to_string(i), i % 2 ? "Pekerja" : "Tukang batu"),
          "tukang");
}

// Steps a statement to its end and resets it for the next binding.
inline void jalan_habis(Pernyataan& st) {
  while (pasti(st.langkah(), "langkah")) {
  }
  st.ulang();
}

// Steps a statement to its end with every column looked at, and resets it
// for the next binding; the number of rows.
inline int64_t langkahi(Pernyataan& st) {
  int64_t n = 0;
  while (pasti(st.langkah(), "langkah")) {
    for (int c = 0, m = st.jumlah_kolom(); c < m; ++c) (void)st.kolom_null(c);
    ++n;
  }
  st.ulang();
  return n;
}
// Each statement with `id` bound as ?1, stepped through.
inline void langkahi_dengan(std::initializer_list<Pernyataan*> daftar, const std::string& id) {
  for (Pernyataan* st : daftar) {
    pasti(st->ikat(1, id), "ikat");
    langkahi(*st);
  }
}

// The floor of a read: every row of a query on one id bound as ?1 (the
// single project unless told), every column looked at.
inline int64_t baca_saja(Db& db, std::string_view sql, std::string_view id = PROYEK) {
  auto st = pasti(db.siapkan(sql), "siapkan");
  pasti(st.ikat(1, id), "ikat");
  int64_t n = 0;
  while (pasti(st.langkah(), "langkah"))
    for (int i = 0; i < st.jumlah_kolom(); ++i) n += st.kolom_teks_lihat(i).size();
  return n;
}

// The same with every column looked at as it is stored: a number read as
// a number, a text as its bytes, as the operations read them. (Looking at
// a number as text makes SQLite write it out first, which can cost more
// than the operation's own reading.) `id2`, when given, is bound as ?2.
inline double baca_bertipe(Db& db, std::string_view sql, std::string_view id = PROYEK, std::string_view id2 = {}) {
  auto st = pasti(db.siapkan(sql), "siapkan");
  pasti(st.ikat(1, id), "ikat");
  if (!id2.empty()) pasti(st.ikat(2, id2), "ikat");
  double n = 0;
  while (pasti(st.langkah(), "langkah"))
    for (int i = 0; i < st.jumlah_kolom(); ++i) switch (st.tipe_kolom(i)) {
        case Pernyataan::Tipe::bulat: n += static_cast<double>(st.kolom_int(i)); break;
        case Pernyataan::Tipe::real: n += st.kolom_real(i); break;
        case Pernyataan::Tipe::null: break;
        default: n += static_cast<double>(st.kolom_teks_lihat(i).size());
      }
  return n;
}

// The SELECTs of the estimate (hitung_rab), stepped through with no arithmetic and no JSON:
// only the section ids are kept, to run the item query once per section.
inline int64_t baca_rab_saja(Db& db, const std::string& proyek = PROYEK) {
  int64_t baris = 0;
  auto habiskan = [&](Pernyataan& st) {
    while (pasti(st.langkah(), "langkah")) {
      for (int c = 0, m = st.jumlah_kolom(); c < m; ++c) (void)st.kolom_null(c);
      ++baris;
    }
  };
  {
    auto st = pasti(db.siapkan("SELECT id, sektor, lokasi, ikk, oh, ppn, rhs FROM proyek WHERE id = ?1"), "proyek");
    pasti(st.ikat(1, proyek), "ikat");
    habiskan(st);
  }
  for (const char* sql : {"SELECT kode, harga FROM harga WHERE proyek_id = ?1",
                          "SELECT ahsp_kode, kode, koef FROM ahsp_komp WHERE proyek_id = ?1 ORDER BY ahsp_kode, urut",
                          "SELECT kode, sumber FROM ahsp WHERE proyek_id = ?1"}) {
    auto st = pasti(db.siapkan(sql), "select");
    pasti(st.ikat(1, proyek), "ikat");
    habiskan(st);
  }
  std::vector<std::string> bagian;
  {
    auto st = pasti(db.siapkan("SELECT id, nama FROM bagian WHERE proyek_id = ?1 ORDER BY urut"), "bagian");
    pasti(st.ikat(1, proyek), "ikat");
    while (pasti(st.langkah(), "bagian")) bagian.push_back(st.kolom_teks(0)), ++baris;
  }
  auto st = pasti(db.siapkan("SELECT id, ahsp_kode, uraian, satuan, volume, hs_manual, jenis_biaya, mulai, durasi, "
                             "hs_kontrak, vol_kontrak FROM item WHERE proyek_id = ?1 AND bagian_id = ?2 ORDER BY urut"),
                  "item");
  for (const auto& b : bagian) {
    st.ulang();
    pasti(st.ikat(1, proyek), "ikat");
    pasti(st.ikat(2, b), "ikat");
    habiskan(st);
  }
  return baris;
}

// The kinds of work the own analyses are described as, in turn.
inline constexpr const char* URAIAN_SENDIRI[] = {
    "Pasangan bata merah 1:4 tebal 1/2 batu", "Pengecoran beton K-225 kolom 30 x 40 cm", "Pembesian besi ulir D13",
    "Bekisting kolom", "Galian tanah biasa sedalam 1 m", "Urugan pasir bawah pondasi",
    "Pemasangan keramik lantai 40x40", "Pengecatan tembok dua lapis", "Acian tembok",
    "Pemasangan kusen aluminium", "Pasangan batu kali 1:4", "Lantai kerja beton tebal 5 cm",
    "Pemasangan rangka atap baja ringan", "Pemasangan plafon gypsum", "Pemasangan pipa PVC 3/4 inci",
    "Timbunan tanah kembali"};

// Analyses of `proyek` made the project's own: with `semua` every one (as
// `analisa.buat` makes them), described as the sixteen kinds of work in
// turn; in any case one in 500 a plastering ("Plesteran 1:4 tebal 15 mm
// nomor …") and A.00003 the one waterproofing, which a search of its own
// word finds alone at every size.
inline void jadikan_analisa_sendiri(Db& db, const std::string& proyek, bool semua) {
  if (semua)
    for (int j = 0; j < 16; ++j)
      pasti(db.ubah("UPDATE ahsp SET sumber = 'proyek', uraian = ?3 || ' nomor ' || kode "
                    "WHERE proyek_id = ?1 AND CAST(substr(kode, 3) AS INTEGER) % 16 = ?2",
                    proyek, j, URAIAN_SENDIRI[j]),
            "analisa sendiri");
  pasti(db.ubah("UPDATE ahsp SET sumber = 'proyek', uraian = 'Plesteran 1:4 tebal 15 mm nomor ' || kode "
                "WHERE proyek_id = ?1 AND CAST(substr(kode, 3) AS INTEGER) % 500 = 7",
                proyek),
        "analisa sendiri");
  pasti(db.ubah("UPDATE ahsp SET sumber = 'proyek', uraian = 'Pemasangan waterproofing atap dak' "
                "WHERE proyek_id = ?1 AND kode = 'A.00003'",
                proyek),
        "analisa tunggal");
}

// A fresh workspace file holding one project of `n` items.
inline void buat_proyek(const fs::path& p, int n) {
  auto db = pasti(Db::buka(p.string()), "buka");
  pasti(buka_database(db), "buka_database");
  isi_proyek(db, 0, n);
}

// Resident-set figures of this process in KiB: the current one and the peak
// since the last reset (writing "5" to clear_refs resets the peak).
inline long status_kib(const char* kunci) {
  std::ifstream f("/proc/self/status");
  std::string baris;
  while (std::getline(f, baris))
    if (baris.rfind(kunci, 0) == 0) return std::atol(baris.c_str() + std::string(kunci).size());
  return -1;
}
inline void reset_puncak() { std::ofstream("/proc/self/clear_refs") << "5"; }

inline double ms_sejak(Jam::time_point a) { return std::chrono::duration<double, std::milli>(Jam::now() - a).count(); }

struct Ringkas {
  double median, p90;
};
inline Ringkas ringkas(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  double med = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  size_t i90 = size_t(std::ceil(0.9 * n)) - 1;  // nearest rank
  return {med, v[std::min(i90, n - 1)]};
}

// Runs `kerja` inside a savepoint that is then rolled back, so that every
// round changes the same data.
template <class F>
void lalu_batalkan(Db& db, F&& kerja) {
  pasti(db.jalankan("SAVEPOINT bench"), "savepoint");
  kerja();
  pasti(db.jalankan("ROLLBACK TO bench; RELEASE bench"), "rollback");
}

// Warm-up rounds first, then `ulang` timed ones.
template <class F>
Ringkas ukur(int ulang, F&& satu) {
  for (int i = 0; i < 2; ++i) satu();
  std::vector<double> ms;
  for (int i = 0; i < ulang; ++i) {
    auto a = Jam::now();
    satu();
    ms.push_back(ms_sejak(a));
  }
  return ringkas(ms);
}

// `ulang` timed rounds, no warm-up: the middle one.
template <class F>
double median_ms(int ulang, F&& satu) {
  std::vector<double> ms;
  for (int i = 0; i < ulang; ++i) {
    auto a = Jam::now();
    satu();
    ms.push_back(ms_sejak(a));
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// Several ways measured round by round in turn (a, b, c, a, b, c …), so
// that a load that comes and goes on the machine falls on all alike. Two
// warm-up turns first.
inline std::vector<Ringkas> ukur_bergilir(int ulang, const std::vector<std::function<void()>>& cara) {
  for (int i = 0; i < 2; ++i)
    for (const auto& f : cara) f();
  std::vector<std::vector<double>> ms(cara.size());
  for (int i = 0; i < ulang; ++i)
    for (std::size_t k = 0; k < cara.size(); ++k) {
      auto t = Jam::now();
      cara[k]();
      ms[k].push_back(ms_sejak(t));
    }
  std::vector<Ringkas> r;
  for (auto& v : ms) r.push_back(ringkas(std::move(v)));
  return r;
}

}  // namespace kestrova::bench
