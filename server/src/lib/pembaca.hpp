// Read-only connections on the workspace beside its one writer. An
// operation that only reads runs on one of these, so that a long report
// (a week's site recap, a workbook) holds up neither the writer nor any
// other reader. Each call runs in one read transaction, so that in WAL mode
// it sees one snapshot from its first statement to its last: the last
// commit before it began.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova {

class KolamPembaca {
 public:
  // Readers on `jalur`, at most `maks` open at once. Without a call (or
  // with an empty path) there are none, and every call runs on the writer.
  void atur(std::string jalur, unsigned maks);
  bool ada() const;

  // Runs `kerja` on a free reader, opening one when fewer than the most are
  // open and waiting for one otherwise. False, with nothing run, when no
  // reader can be had (none set, or the file would not open read-only).
  bool jalankan(const std::function<void(Db&)>& kerja);

  // While the guard lives no read runs: it waits for those running, closes
  // every reader (their statements belong to the file as it was) and holds
  // new ones back until it ends. For a restore, which replaces the file.
  class Tahan {
   public:
    explicit Tahan(KolamPembaca& k);
    ~Tahan();
    Tahan(const Tahan&) = delete;
    Tahan& operator=(const Tahan&) = delete;

   private:
    KolamPembaca& k_;
  };

 private:
  mutable std::mutex kunci_;
  std::condition_variable cv_;
  std::string jalur_;
  unsigned maks_ = 0;
  unsigned terbuka_ = 0;  // readers open, idle or in use
  unsigned dipakai_ = 0;  // readers running a call now
  unsigned ditahan_ = 0;  // guards alive
  std::vector<Db> bebas_;
};

}  // namespace kestrova
