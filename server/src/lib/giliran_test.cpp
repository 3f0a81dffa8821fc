#include "server/src/lib/giliran.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kestrova {
namespace {

// Many threads at once, more operations than one turn runs in a row: every
// operation runs exactly once, never two at the same time, each with the
// connection's lock held, and each caller returns only after its own ran.
TEST(GiliranDb, SetiapOperasiSekaliDanTidakBersamaan) {
  std::mutex kunci;
  GiliranDb g(kunci);
  constexpr int BENANG = 12, TIAP = 400;
  std::atomic<int> di_dalam{0};
  std::atomic<bool> tumpang{false}, tanpa_kunci{false}, kembali_dini{false};
  long jumlah = 0;  // guarded only by the turns
  std::vector<std::thread> t;
  for (int b = 0; b < BENANG; ++b)
    t.emplace_back([&] {
      for (int i = 0; i < TIAP; ++i) {
        bool sudah = false;
        g.jalankan([&] {
          if (di_dalam.fetch_add(1) != 0) tumpang = true;
          if (kunci.try_lock()) {  // must already be held
            tanpa_kunci = true;
            kunci.unlock();
          }
          ++jumlah;
          sudah = true;
          di_dalam.fetch_sub(1);
        });
        if (!sudah) kembali_dini = true;
      }
    });
  for (auto& x : t) x.join();
  EXPECT_EQ(jumlah, long(BENANG) * TIAP);
  EXPECT_FALSE(tumpang);
  EXPECT_FALSE(tanpa_kunci);
  EXPECT_FALSE(kembali_dini);
}

// An exception leaves through the call whose operation threw, whichever
// thread ran it; the others go on.
TEST(GiliranDb, GalatKembaliKePemanggilnya) {
  std::mutex kunci;
  GiliranDb g(kunci);
  std::atomic<int> tertangkap{0}, salah{0}, jalan{0};
  std::vector<std::thread> t;
  for (int b = 0; b < 8; ++b)
    t.emplace_back([&, b] {
      for (int i = 0; i < 200; ++i) {
        const bool lempar = (b + i) % 3 == 0;
        const std::string tanda = std::to_string(b) + "/" + std::to_string(i);
        try {
          g.jalankan([&] {
            ++jalan;
            if (lempar) throw std::runtime_error(tanda);
          });
          if (lempar) ++salah;
        } catch (const std::runtime_error& e) {
          if (!lempar || e.what() != tanda) ++salah;
          else ++tertangkap;
        }
      }
    });
  for (auto& x : t) x.join();
  EXPECT_EQ(jalan, 1600);
  EXPECT_EQ(salah, 0);
  EXPECT_EQ(tertangkap, 533);  // (b + i) % 3 == 0 for 533 of the 1600 pairs
}

// Someone holding the lock directly (a backup) makes the turns wait, and
// they all run once it lets go.
TEST(GiliranDb, MenungguPemegangKunciLain) {
  std::mutex kunci;
  GiliranDb g(kunci);
  std::atomic<int> jalan{0};
  kunci.lock();
  std::vector<std::thread> t;
  for (int b = 0; b < 4; ++b) t.emplace_back([&] { g.jalankan([&] { ++jalan; }); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(jalan, 0);
  kunci.unlock();
  for (auto& x : t) x.join();
  EXPECT_EQ(jalan, 4);
}

}  // namespace
}  // namespace kestrova
