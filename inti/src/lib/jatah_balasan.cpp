// The process-wide budget of large replies' bytes, and the queue of those that wait for room.
#include "inti/src/lib/jatah_balasan.hpp"

#include <algorithm>
#include <deque>
#include <mutex>

namespace kestrova {

namespace {

struct Tempat {
  // The room it waited for is there, and its call is on its way to take it.
  bool dipanggil = false;
};

struct Anggaran {
  std::mutex kunci;
  std::size_t batas = 0;
  std::size_t terpakai = 0;
  std::deque<Tempat*> antre;

  bool muat(std::size_t n) const { return batas == 0 || terpakai == 0 || n <= batas - std::min(batas, terpakai); }
};

Anggaran& anggaran() {
  static Anggaran a;
  return a;
}

Anggaran& anggaran_kerja() {
  static Anggaran a{.batas = KERJA_BESAR_BAWAAN};
  return a;
}

// `tempat`, when given, is the caller's place in line (empty for a
// newcomer): only the front's own call, once called, takes the room, and
// leaves the line. Without it, any call takes the room the front was
// called for, and the front waits on.
std::optional<JatahBalasan> ambil(Anggaran& a, std::size_t n, const TempatAntre* tempat = nullptr) {
  {
    std::lock_guard g(a.kunci);
    if (!a.muat(n)) return std::nullopt;
    // Room that calls waiting in line are owed goes to the first of them,
    // once it has been called: a newcomer does not pass them.
    if (!a.antre.empty()) {
      if (!a.antre.front()->dipanggil) return std::nullopt;
      if (tempat) {
        if (a.antre.front() != tempat->get()) return std::nullopt;
        a.antre.pop_front();
      } else {
        a.antre.front()->dipanggil = false;
      }
    }
    a.terpakai += n;
  }
  return JatahBalasan(static_cast<void*>(&a), [n](void* p) {
    Anggaran& a = *static_cast<Anggaran*>(p);
    std::lock_guard g(a.kunci);
    a.terpakai -= n;
  });
}

TempatAntre antre(Anggaran& a) {
  auto* t = new Tempat;
  {
    std::lock_guard g(a.kunci);
    a.antre.push_back(t);
  }
  return TempatAntre(static_cast<void*>(t), [&a](void* p) {
    auto* t = static_cast<Tempat*>(p);
    {
      std::lock_guard g(a.kunci);
      a.antre.erase(std::remove(a.antre.begin(), a.antre.end(), t), a.antre.end());
    }
    delete t;
  });
}

bool giliran(Anggaran& a, std::size_t n, const TempatAntre& tempat) {
  std::lock_guard g(a.kunci);
  if (a.antre.empty() || a.antre.front() != tempat.get() || !a.muat(n)) return false;
  a.antre.front()->dipanggil = true;
  return true;
}

void atur(Anggaran& a, std::size_t batas) {
  std::lock_guard g(a.kunci);
  a.batas = batas;
}

}  // namespace

std::optional<JatahBalasan> ambil_jatah_balasan(std::size_t n) { return ambil(anggaran(), n); }
TempatAntre antre_jatah_balasan() { return antre(anggaran()); }
bool giliran_jatah_balasan(std::size_t n, const TempatAntre& tempat) { return giliran(anggaran(), n, tempat); }
void atur_anggaran_balasan(std::size_t batas) { atur(anggaran(), batas); }

std::optional<JatahBalasan> ambil_jatah_kerja(std::size_t n, const TempatAntre& tempat) {
  return ambil(anggaran_kerja(), n, &tempat);
}
TempatAntre antre_jatah_kerja() { return antre(anggaran_kerja()); }
bool giliran_jatah_kerja(std::size_t n, const TempatAntre& tempat) { return giliran(anggaran_kerja(), n, tempat); }
void atur_anggaran_kerja(std::size_t batas) { atur(anggaran_kerja(), batas); }
std::size_t batas_kerja_kecil() {
  Anggaran& a = anggaran_kerja();
  std::lock_guard g(a.kunci);
  return a.batas / 32;
}

namespace {
std::size_t terpakai(Anggaran& a) {
  std::lock_guard g(a.kunci);
  return a.terpakai;
}
}  // namespace

std::size_t jatah_balasan_terpakai() { return terpakai(anggaran()); }
std::size_t jatah_kerja_terpakai() { return terpakai(anggaran_kerja()); }

}  // namespace kestrova
