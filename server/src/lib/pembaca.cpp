// The pool of read-only connections on which the operations that only read run.
#include "server/src/lib/pembaca.hpp"

#include <utility>

namespace kestrova {

void KolamPembaca::atur(std::string jalur, unsigned maks) {
  std::lock_guard g(kunci_);
  jalur_ = std::move(jalur);
  maks_ = jalur_.empty() ? 0 : maks;
  bebas_.clear();
  terbuka_ = 0;
}

bool KolamPembaca::ada() const {
  std::lock_guard g(kunci_);
  return maks_ > 0;
}

bool KolamPembaca::jalankan(const std::function<void(Db&)>& kerja) {
  Db db;
  std::string jalur;
  {
    std::unique_lock l(kunci_);
    // A held pool lets the guard in first: a restore is not starved by a
    // stream of reads that each overlap the next.
    cv_.wait(l, [&] { return maks_ == 0 || (ditahan_ == 0 && (!bebas_.empty() || terbuka_ < maks_)); });
    if (maks_ == 0) return false;
    ++dipakai_;
    if (!bebas_.empty()) {
      db = std::move(bebas_.back());
      bebas_.pop_back();
    } else {
      ++terbuka_;
      jalur = jalur_;
    }
  }
  // Opened outside the lock: another reader may be handed out meanwhile.
  if (!db.terbuka()) {
    auto baru = Db::buka_pembaca(jalur);
    if (!baru) {
      std::lock_guard g(kunci_);
      --terbuka_;
      --dipakai_;
      cv_.notify_all();
      return false;
    }
    db = std::move(*baru);
  }
  struct Kembali {
    KolamPembaca& k;
    Db& db;
    ~Kembali() {
      // The read transaction ends here; it wrote nothing, so it is rolled back.
      if (db.dalam_transaksi()) (void)db.jalankan_mentah("ROLLBACK");
      std::lock_guard g(k.kunci_);
      --k.dipakai_;
      // A transaction that would not end would pin its snapshot for ever.
      if (!db.terbuka() || db.dalam_transaksi() || k.ditahan_ > 0) {
        db = Db();
        --k.terbuka_;
      } else {
        k.bebas_.push_back(std::move(db));
      }
      k.cv_.notify_all();
    }
  } kembali{*this, db};
  // One read transaction around the whole call, the gate's checks included:
  // without it each statement would take its own snapshot, and a reply put
  // together from several (a report's price list and its analyses) could
  // show two moments. Its snapshot is taken by the first statement.
  if (!db.jalankan_mentah("BEGIN")) {
    db = Db();  // the connection is in no state to read: it is dropped
    return false;
  }
  kerja(db);
  return true;
}

KolamPembaca::Tahan::Tahan(KolamPembaca& k) : k_(k) {
  std::unique_lock l(k_.kunci_);
  ++k_.ditahan_;
  k_.cv_.wait(l, [&] { return k_.dipakai_ == 0; });
  k_.terbuka_ -= static_cast<unsigned>(k_.bebas_.size());
  k_.bebas_.clear();
}

KolamPembaca::Tahan::~Tahan() {
  std::lock_guard g(k_.kunci_);
  --k_.ditahan_;
  k_.cv_.notify_all();
}

}  // namespace kestrova
