// The room of large reply texts kept from one reply to the next.
#include "inti/src/lib/ruang_balasan.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace kestrova {

namespace {

struct Kolam {
  std::mutex kunci;
  std::vector<std::string> ruang;  // by room, smallest first
  std::size_t ditahan = 0;
  // Where the room handed out lies, the latest last: only that room comes
  // back. A text that outgrew it, or one that was never given out, is
  // freed; room never given back (a connection that ended) drops out
  // when DIPINJAM more have been handed out since.
  std::deque<const char*> dipinjam;
  std::chrono::steady_clock::time_point terakhir_diambil{};
};
constexpr std::size_t DIPINJAM = 64;

Kolam& kolam() {
  static Kolam k;
  return k;
}

// Room made fresh is memory fresh from the system (a block that large is
// mapped for it alone): touched 4 KiB at a time, its pages cost a fault
// each, about a tenth of a second per hundred megabytes on a virtual
// machine. Marked for huge pages, the same room costs one fault per 2 MiB.
void buat_ruang(std::string& s, std::size_t n) {
  s.reserve(n);
  if (s.capacity() < RUANG_HALAMAN_BESAR) return;
  constexpr uintptr_t HALAMAN = uintptr_t{2} << 20;
  const auto awal = reinterpret_cast<uintptr_t>(s.data());
  const uintptr_t dari = (awal + HALAMAN - 1) & ~(HALAMAN - 1);
  const uintptr_t sampai = (awal + s.capacity()) & ~(HALAMAN - 1);
  // Only a hint: where the system has none to give, the pages are small.
  if (sampai > dari) (void)madvise(reinterpret_cast<void*>(dari), sampai - dari, MADV_HUGEPAGE);
}

}  // namespace

std::string ambil_ruang_balasan(std::size_t n) {
  std::string s;
  if (n < RUANG_BALASAN_MIN) {
    s.reserve(n);
    return s;
  }
  Kolam& k = kolam();
  {
    std::lock_guard g(k.kunci);
    k.terakhir_diambil = std::chrono::steady_clock::now();
    auto it = std::find_if(k.ruang.begin(), k.ruang.end(), [n](const std::string& r) { return r.capacity() >= n; });
    if (it != k.ruang.end()) {
      s = std::move(*it);
      k.ruang.erase(it);
      k.ditahan -= s.capacity();
    }
  }
  if (s.capacity() < n) buat_ruang(s, n);  // none held that large: made, outside the lock
  std::lock_guard g(k.kunci);
  if (k.dipinjam.size() == DIPINJAM) k.dipinjam.pop_front();
  k.dipinjam.push_back(s.data());
  return s;
}

void kembalikan_ruang_balasan(std::string&& s) {
  const std::size_t n = s.capacity();
  if (n < RUANG_BALASAN_MIN || n > RUANG_BALASAN_DITAHAN) return;
  std::string lepas = std::move(s);  // freed outside the lock, when it is not kept
  lepas.clear();
  Kolam& k = kolam();
  std::vector<std::string> lebih;
  {
    std::lock_guard g(k.kunci);
    auto dari = std::find(k.dipinjam.begin(), k.dipinjam.end(), lepas.data());
    if (dari == k.dipinjam.end()) return;
    k.dipinjam.erase(dari);
    while (k.ditahan + n > RUANG_BALASAN_DITAHAN) {
      k.ditahan -= k.ruang.front().capacity();
      lebih.push_back(std::move(k.ruang.front()));
      k.ruang.erase(k.ruang.begin());
    }
    auto di = std::find_if(k.ruang.begin(), k.ruang.end(), [n](const std::string& r) { return r.capacity() >= n; });
    k.ruang.insert(di, std::move(lepas));
    k.ditahan += n;
  }
}

std::size_t ruang_balasan_ditahan() {
  Kolam& k = kolam();
  std::lock_guard g(k.kunci);
  return k.ditahan;
}

void lepas_ruang_balasan() {
  Kolam& k = kolam();
  std::vector<std::string> lepas;
  {
    std::lock_guard g(k.kunci);
    lepas.swap(k.ruang);
    k.ditahan = 0;
    k.dipinjam.clear();
  }
}

void lepas_ruang_balasan_diam(std::chrono::steady_clock::duration diam) {
  Kolam& k = kolam();
  std::vector<std::string> lepas;
  {
    std::lock_guard g(k.kunci);
    if (k.ruang.empty() || std::chrono::steady_clock::now() - k.terakhir_diambil < diam) return;
    lepas.swap(k.ruang);
    k.ditahan = 0;
  }
}

}  // namespace kestrova
