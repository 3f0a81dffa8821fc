// Operations taking turns on the one connection, handed from thread to thread.
#include "server/src/lib/giliran.hpp"

namespace kestrova {

void GiliranDb::jalani(Tugas& t) {
  try {
    (*t.kerja)();
  } catch (...) {
    t.galat = std::current_exception();
  }
}

void GiliranDb::serahkan() {
  if (antre_.empty()) {
    ada_giliran_ = false;
    return;
  }
  Tugas* t = antre_.front();
  antre_.pop_front();
  t->giliran = true;
  t->cv.notify_one();
}

std::size_t GiliranDb::menunggu_sekarang() {
  std::lock_guard a(antre_kunci_);
  return antre_.size();
}

void GiliranDb::jalankan(const std::function<void()>& kerja) {
  Tugas saya;
  saya.kerja = &kerja;
  {
    std::unique_lock a(antre_kunci_);
    if (ada_giliran_) {
      antre_.push_back(&saya);
      saya.cv.wait(a, [&] { return saya.selesai || saya.giliran; });
      if (saya.selesai) {
        a.unlock();
        if (saya.galat) std::rethrow_exception(saya.galat);
        return;
      }
    } else {
      ada_giliran_ = true;
    }
  }
  // This thread holds the turn: its own operation first, then those that
  // queued meanwhile.
  {
    std::lock_guard k(kunci_);
    jalani(saya);
    for (std::size_t n = 1; n < BATAS_BERUNTUN; ++n) {
      Tugas* t = nullptr;
      {
        std::lock_guard a(antre_kunci_);
        if (antre_.empty()) break;
        t = antre_.front();
        antre_.pop_front();
      }
      jalani(*t);
      // Notified under the queue's lock: once it is released the waiting
      // thread may return, and its task (on its stack) is gone.
      std::lock_guard a(antre_kunci_);
      t->selesai = true;
      t->cv.notify_one();
    }
  }
  {
    std::lock_guard a(antre_kunci_);
    serahkan();
  }
  if (saya.galat) std::rethrow_exception(saya.galat);
}

}  // namespace kestrova
