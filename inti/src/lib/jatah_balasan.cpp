#include "inti/src/lib/jatah_balasan.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace kestrova {

namespace {

struct Anggaran {
  std::mutex kunci;
  std::condition_variable cv;
  std::size_t batas = 0;
  std::size_t terpakai = 0;

  bool muat(std::size_t n) const { return batas == 0 || terpakai == 0 || n <= batas - std::min(batas, terpakai); }
};

Anggaran& anggaran() {
  static Anggaran a;
  return a;
}

}  // namespace

std::optional<JatahBalasan> ambil_jatah_balasan(std::size_t n) {
  Anggaran& a = anggaran();
  {
    std::lock_guard g(a.kunci);
    if (!a.muat(n)) return std::nullopt;
    a.terpakai += n;
  }
  return JatahBalasan(static_cast<void*>(&a), [n](void*) {
    Anggaran& a = anggaran();
    {
      std::lock_guard g(a.kunci);
      a.terpakai -= n;
    }
    a.cv.notify_all();
  });
}

void tunggu_jatah_balasan(std::size_t n) {
  Anggaran& a = anggaran();
  std::unique_lock l(a.kunci);
  a.cv.wait(l, [&] { return a.muat(n); });
}

void atur_anggaran_balasan(std::size_t batas) {
  Anggaran& a = anggaran();
  {
    std::lock_guard g(a.kunci);
    a.batas = batas;
  }
  a.cv.notify_all();
}

std::size_t jatah_balasan_terpakai() {
  Anggaran& a = anggaran();
  std::lock_guard g(a.kunci);
  return a.terpakai;
}

}  // namespace kestrova
