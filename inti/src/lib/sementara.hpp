// Files that exist only while one call reads them: an uploaded backup or
// project file handed to SQLite. Each goes when its object ends, whichever
// way the call ends, and every one still open goes when the process is
// told to stop.
#pragma once

#include <string>
#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova {

class BerkasSementara {
 public:
  // Writes `isi` to a new file "{awalan}{32 hex digits}.db" in the system's
  // temporary folder, created exclusively and readable by this user alone.
  // The error is the system's own description.
  static Bantu<BerkasSementara> tulis(std::string_view isi, std::string_view awalan);

  BerkasSementara(BerkasSementara&& o) noexcept;
  BerkasSementara(const BerkasSementara&) = delete;
  BerkasSementara& operator=(const BerkasSementara&) = delete;
  BerkasSementara& operator=(BerkasSementara&&) = delete;
  // Removes the file and anything SQLite put beside it.
  ~BerkasSementara();

  const std::string& jalur() const { return jalur_; }

 private:
  explicit BerkasSementara(std::string j);
  std::string jalur_;
};

// Removes every temporary file of this process that is still there; for the
// last moment before the process ends without running destructors.
void hapus_semua_berkas_sementara();

}  // namespace kestrova
