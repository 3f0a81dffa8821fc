// What the server needs from the operating system: the data folder, Downloads, the program's path.
#include "server/src/lib/platform.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sodium.h>

// Wraps operating system calls in free functions that keep no state between calls. Folder lookups
// read the environment afresh each time and walk down a chain of fallbacks; the data folder is
// created and then narrowed to its owner before its path is returned. Failures that carry a
// message travel as the error side of Bantu, while the other lookups answer with none, an empty
// text or zero, and the permission pass stays silent.
extern char** environ;

namespace kestrova {

namespace fs = std::filesystem;

std::string pesan_sistem(int e) { return std::strerror(e); }

// Unset gives none and set-but-empty gives "", so callers decide what empty means.
static std::optional<std::string> env(const char* n) {
  const char* v = std::getenv(n);
  if (!v) return std::nullopt;
  return std::string(v);
}

// Whether the text is valid UTF-8 (an environment value counts only then).
static bool utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // n is the number of continuation bytes the lead byte announces: 0xC3 gives 1, 0xE2 gives 2,
    // 0xF0 gives 3; a stray 0x80 gives -1.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The last continuation byte, at i + n, must lie inside the text: a lone 0xC3 has i + n = 1
    // and size 1, so it is refused before s[i + j] is read.
    if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0)) return false;
    for (int j = 1; j <= n; ++j)
      if (((unsigned char)s[i + j] >> 6) != 2) return false;
    i += n + 1;
  }
  return true;
}

Bantu<std::string> folder_data() {
  fs::path dasar;
  auto xdg = env("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is passed over in favour of HOME.
  if (xdg && !xdg->empty() && fs::path(*xdg).is_absolute()) {
    dasar = *xdg;
  } else {
    auto home = env("HOME");
    if (!home || home->empty()) return std::unexpected(std::string("Folder data pengguna tidak ditemukan (HOME kosong)."));
    dasar = fs::path(*home) / ".local" / "share";
  }
  fs::path f = dasar / std::string(ID_APLIKASI);
  std::error_code ec;
  fs::create_directories(f, ec);
  if (ec) return std::unexpected("Folder data tidak bisa dibuat: " + f.string() + ": " + ec.message());
  rapikan_izin(f.string());
  return f.string();
}

void rapikan_izin(const std::string& folder) {
  std::error_code ec;
  constexpr auto FOLDER = fs::perms::owner_all;
  constexpr auto BERKAS = fs::perms::owner_read | fs::perms::owner_write;
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return;
  // Done before the walk, so that the owner can list the folder; subfolders likewise get their
  // mode before the iterator descends into them.
  fs::permissions(folder, FOLDER, fs::perm_options::replace, ec);
  // Links are not followed: what they point to is not the program's.
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), akhir;
       !ec && it != akhir; it.increment(ec)) {
    auto st = it->symlink_status(ec);
    if (ec) break;
    if (fs::is_directory(st)) fs::permissions(it->path(), FOLDER, fs::perm_options::replace | fs::perm_options::nofollow, ec);
    else if (fs::is_regular_file(st)) fs::permissions(it->path(), BERKAS, fs::perm_options::replace | fs::perm_options::nofollow, ec);
    // The loop stops on a set ec, so one entry that refuses the change must not end the walk.
    ec.clear();
  }
}

Bantu<void> siapkan_berkas_pribadi(const std::string& jalur) {
  // Without O_TRUNC existing contents stay; O_NOFOLLOW makes a symbolic link at this path an
  // error.
  int fd = ::open(jalur.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::unexpected(pesan_sistem(errno));
  // The mode given to open counts only for a new file, so an existing one is narrowed here.
  int r = ::fchmod(fd, 0600);
  // Saved because close may overwrite errno.
  int e = errno;
  ::close(fd);
  if (r != 0) return std::unexpected(pesan_sistem(e));
  return {};
}

// XDG_DOWNLOAD_DIR from user-dirs.dirs, with $HOME expanded.
static std::optional<fs::path> folder_xdg_unduhan(const std::string& home) {
  auto cfg = env("XDG_CONFIG_HOME");
  fs::path berkas = (cfg && !cfg->empty() ? fs::path(*cfg) : fs::path(home) / ".config") / "user-dirs.dirs";
  std::ifstream f(berkas);
  std::string baris;
  while (std::getline(f, baris)) {
    if (!baris.starts_with("XDG_DOWNLOAD_DIR=")) continue;
    std::string v = baris.substr(17);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // With home "/home/u", "$HOME/Unduhan" becomes "/home/u/Unduhan".
    if (v.starts_with("$HOME")) v = home + v.substr(5);
    if (v.empty() || v[0] != '/') return std::nullopt;
    return fs::path(v);
  }
  return std::nullopt;
}

std::optional<std::string> folder_unduhan() {
  if (auto u = env("KESTROVA_UNDUHAN"); u && utf8(*u)) return *u;
  auto home = env("HOME");
  if (!home || home->empty()) return std::nullopt;
  std::error_code ec;
  if (auto x = folder_xdg_unduhan(*home); x && fs::is_directory(*x, ec)) return x->string();
  fs::path d = fs::path(*home) / "Downloads";
  if (fs::is_directory(d, ec)) return d.string();
  return *home;
}

std::string jalur_program() {
  std::error_code ec;
  auto p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

Bantu<void> tampilkan_folder(const std::string& folder) {
  std::string prog = "xdg-open";
  // The folder is an argument of its own, so spaces and quotes in it need no escaping.
  std::vector<char*> argv = {prog.data(), const_cast<char*>(folder.c_str()), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  // The error number is the return value, not errno; 0 says only that the child was started.
  int rc = posix_spawnp(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return std::unexpected(pesan_sistem(rc));
  // Reap the child when it ends, without making the caller wait.
  std::thread([pid] {
    int st;
    waitpid(pid, &st, 0);
  }).detach();
  return {};
}

unsigned long long ukuran_database(const std::string& jalur) {
  std::error_code ec;
  unsigned long long a = fs::file_size(jalur, ec);
  // On error file_size returns the largest value, which would spoil the sum.
  if (ec) a = 0;
  unsigned long long b = fs::file_size(jalur + "-wal", ec);
  if (ec) b = 0;
  return a + b;
}

}  // namespace kestrova
