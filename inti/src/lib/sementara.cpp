// Temporary files that go when their object ends, and every one still open when the process ends.
#include "inti/src/lib/sementara.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "inti/src/lib/acak.hpp"

namespace kestrova {

namespace {

// The paths of the files alive now, so that a stop of the process that
// cannot wait for their owners still removes them.
std::mutex kunci_daftar;
std::set<std::string>& daftar() {
  static std::set<std::string> d;
  return d;
}

void hapus_berkas(const std::string& jalur) {
  for (const char* akhiran : {"", "-wal", "-shm", "-journal"}) ::unlink((jalur + akhiran).c_str());
}

}  // namespace

BerkasSementara::BerkasSementara(std::string j) : jalur_(std::move(j)) {
  std::lock_guard g(kunci_daftar);
  daftar().insert(jalur_);
}

BerkasSementara::BerkasSementara(BerkasSementara&& o) noexcept : jalur_(std::exchange(o.jalur_, {})) {}

BerkasSementara::~BerkasSementara() {
  if (jalur_.empty()) return;
  hapus_berkas(jalur_);
  std::lock_guard g(kunci_daftar);
  daftar().erase(jalur_);
}

Bantu<BerkasSementara> BerkasSementara::tulis(std::string_view isi, std::string_view awalan) {
  std::error_code ec;
  auto folder = std::filesystem::temp_directory_path(ec);
  if (ec) return std::unexpected(ec.message());
  std::string jalur = (folder / (std::string(awalan) + uuid_v4_hex() + ".db")).string();
  const int fd = ::open(jalur.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
  // Ours from here on: removed on every way out below.
  BerkasSementara b(std::move(jalur));
  const char* p = isi.data();
  std::size_t sisa = isi.size();
  while (sisa > 0) {
    const ssize_t n = ::write(fd, p, sisa);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? errno : EIO;
      ::close(fd);
      return std::unexpected(std::string(std::strerror(e)));
    }
    p += n;
    sisa -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return std::unexpected(std::string(std::strerror(errno)));
  return b;
}

void hapus_semua_berkas_sementara() {
  std::lock_guard g(kunci_daftar);
  for (const auto& j : daftar()) hapus_berkas(j);
  daftar().clear();
}

}  // namespace kestrova
