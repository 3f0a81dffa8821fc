// The share a large read of a project takes against what it holds: each
// allocation of this test program counted (live bytes and their peak, the
// engine's own beside them), a read run on a project of a few hundred and
// of a thousand and some items, and what it held extrapolated to 10,000
// items set beside its estimate there. It catches an estimate below what
// its read holds, or a read that came to hold more, by a measure that needs
// no clock. Counted so, a read of a small project holds more an item than
// the program's peak grows by at 10,000 and 50,000 items (`proyek.buka`
// 1.9 KiB against 0.6), so the line is drawn no further than the smaller
// of the sizes measured whole (bench/README.md).
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "bench/bangkit.hpp"
#include "bench/besi_isi.hpp"
#include "inti/src/akses/lingkup.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/lib/skema.hpp"

namespace {

std::atomic<std::size_t> hidup{0}, puncak{0};

void tambah(void* p) {
  const std::size_t n = hidup += malloc_usable_size(p);
  for (std::size_t t = puncak; n > t && !puncak.compare_exchange_weak(t, n);) {
  }
}

}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  tambah(p);
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  hidup -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace kestrova {
namespace {

// The most the read held above what was live before it, in bytes: the
// program's objects and the engine's pages and statements.
std::size_t dipegang(Db& db, const BarisOperasi& b, const json& args) {
  sqlite3_int64 kini = 0, tinggi = 0;
  sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &kini, &tinggi, 1);
  const std::size_t awal = hidup;
  puncak = awal;
  const bool jadi = b.teks ? b.teks(db, args).has_value() : b.penangan(db, args).has_value();
  EXPECT_TRUE(jadi) << b.nama;
  const std::size_t objek = puncak - awal;
  sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &kini, &tinggi, 0);
  const sqlite3_int64 mesin = std::max<sqlite3_int64>(0, tinggi - kini);
  return objek + static_cast<std::size_t>(mesin);
}

TEST(KerjaBesar, PerkiraanTidakDiBawahYangDipegang) {
  constexpr int KECIL = 300, BESAR = 1500, DIUKUR = 10'000;
  const char* const bacaan[] = {"proyek.buka", "proyek.hitung", "rap.daftar",
                                "ekspor.rap", "ekspor.excel", "ekspor.penawaran_boq"};
  std::map<std::string, std::size_t> di[2];
  for (int k = 0; k < 2; ++k) {
    auto b = Db::buka(":memory:");
    ASSERT_TRUE(b) << b.error();
    Db db = std::move(*b);
    ASSERT_TRUE(buka_database(db));
    bench::isi_proyek(db, 0, k ? BESAR : KECIL);
    // The cost plan's reads need a contract.
    ASSERT_TRUE(kontrak_catat(db, {{"proyek_id", bench::PROYEK}, {"nomor", "HK.02/001"}, {"tanggal", "2026-01-05"}}));
    for (const char* nama : bacaan) {
      const BarisOperasi* r = baris_operasi(nama);
      ASSERT_NE(r, nullptr) << nama;
      const json args = std::string_view(nama).starts_with("proyek.") ? json{{"id", bench::PROYEK}}
                                                                      : json{{"proyek_id", bench::PROYEK}};
      // Once first, so that what stays for every later call (its
      // statements prepared, the pages read) is not counted as the read's.
      dipegang(db, *r, args);
      di[k][nama] = dipegang(db, *r, args);
    }
  }
  for (const char* nama : bacaan) {
    SCOPED_TRACE(nama);
    const KerjaProyek k = baris_operasi(nama)->kerja_proyek;
    ASSERT_GT(k.per_item, 0u) << "a measured read has its figures in its row";
    const double per_item = (double(di[1][nama]) - double(di[0][nama])) / (BESAR - KECIL);
    const double di_diukur = double(di[1][nama]) + per_item * (DIUKUR - BESAR);
    EXPECT_GE(double(k.dasar + k.per_item * DIUKUR), di_diukur)
        << "held " << di[0][nama] << " / " << di[1][nama] << " bytes at " << KECIL << " / " << BESAR
        << " items, " << per_item << " an item; the row says " << k.per_item;
  }
}

// The steel summary's share follows its cut list, which may be far longer
// than the estimate's items: counted on the largest version's lines, never
// below what the summary holds, extrapolated the same way to 10,000 items
// of 10 lines each; and a project without a cut list counts none.
TEST(KerjaBesar, RingkasBesiMenurutBarisPotong) {
  constexpr int KECIL = 300, BESAR = 1500, DIUKUR = 10'000;
  std::size_t di[2] = {}, perkiraan[2] = {};
  const json args = {{"proyek_id", bench::PROYEK}};
  const BarisOperasi* r = baris_operasi("besi.ringkas");
  ASSERT_NE(r, nullptr);
  for (int k = 0; k < 2; ++k) {
    auto b = Db::buka(":memory:");
    ASSERT_TRUE(b) << b.error();
    Db db = std::move(*b);
    ASSERT_TRUE(buka_database(db));
    bench::isi_proyek(db, 0, k ? BESAR : KECIL);
    ASSERT_TRUE(kontrak_catat(db, {{"proyek_id", bench::PROYEK}, {"nomor", "HK.02/001"}, {"tanggal", "2026-01-05"}}));
    const std::size_t tanpa = perkiraan_kerja_besar(db, *r, args);
    bench::isi_besi(db, k ? BESAR : KECIL);
    perkiraan[k] = perkiraan_kerja_besar(db, *r, args);
    EXPECT_GE(perkiraan[k] - tanpa, std::size_t{10} * (k ? BESAR : KECIL) * 1024) << "its lines are counted";
    dipegang(db, *r, args);
    di[k] = dipegang(db, *r, args);
  }
  auto ke = [&](const std::size_t (&v)[2]) {
    return double(v[1]) + (double(v[1]) - double(v[0])) / (BESAR - KECIL) * (DIUKUR - BESAR);
  };
  EXPECT_GE(ke(perkiraan), ke(di)) << "held " << di[0] << " / " << di[1] << ", counted " << perkiraan[0] << " / "
                                   << perkiraan[1];
}

}  // namespace
}  // namespace kestrova
