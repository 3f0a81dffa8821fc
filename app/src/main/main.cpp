// The desktop program: data folder, settings, the token of this launch, the
// embedded server, and the one window that shows the web client. Without a
// display it prints the window's address and serves until told to stop.
#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/jatah_balasan.hpp"
#include "inti/src/lib/sementara.hpp"
#include "server/src/desktop/mulai.hpp"
#include "server/src/lib/platform.hpp"

#ifdef KESTROVA_JENDELA
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#endif

namespace {

using namespace kestrova;

constexpr const char* JUDUL = "Kestrova ERP Zozidazize";

struct Aplikasi {
  ServerDesktop server;
  std::string alamat;  // the window's address, token included
};

// The one set-up step: everything before the window exists.
Bantu<Aplikasi> siapkan_aplikasi() {
  std::string folder = COBA(folder_data());
  namespace fs = std::filesystem;
  std::string jalur_db = (fs::path(folder) / "ruang-kerja.db").string();
  std::string token = uuid_v4_hex();
  std::string jalur_pengaturan = (fs::path(folder) / "server-kantor.json").string();
  PengaturanServer p = baca_pengaturan_server(jalur_pengaturan);
  Aplikasi a;
  a.server = COBA(mulai_server_desktop(jalur_db, token, jalur_pengaturan, p));
  a.alamat = "http://127.0.0.1:" + std::to_string(a.server.port) + "/#t=" + token;
  return a;
}

// How long a stop waits for the operation in progress before it ends the
// process anyway: told to stop, the program is gone within two seconds.
constexpr auto TENGGANG_BERHENTI = std::chrono::milliseconds(1000);

// Every change is committed before its reply; what is left is to let the
// operation in progress end and close the file cleanly. An operation that
// does not end in time (a file that never answers, a long check) is cut
// off: what it had not committed is not part of the file, and its
// temporary files go all the same.
[[noreturn]] void selesai(Aplikasi& a, int kode) {
  std::fflush(stdout);
  std::thread([kode] {
    std::this_thread::sleep_for(TENGGANG_BERHENTI);
    hapus_semua_berkas_sementara();
    std::_Exit(kode);
  }).detach();
  auto& k = *a.server.keadaan;
  k.db_kunci.lock();
  k.db = Db();
  hapus_semua_berkas_sementara();
  std::_Exit(kode);
}

int tanpa_layar() {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGINT);
  sigaddset(&s, SIGTERM);
  // Blocked before any thread starts, so only sigwait below sees them.
  pthread_sigmask(SIG_BLOCK, &s, nullptr);
  auto a = siapkan_aplikasi();
  if (!a) {
    std::cerr << a.error() << std::endl;
    return 1;
  }
  std::cout << a->alamat << std::endl;
  std::fflush(stdout);
  int sig = 0;
  while (sigwait(&s, &sig) != 0) {
  }
  selesai(*a, 0);
}

#ifdef KESTROVA_JENDELA
gboolean hentikan_gtk(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

int dengan_jendela(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::cerr << "aplikasi gagal berjalan: tampilan tidak bisa dibuka" << std::endl;
    return 1;
  }
  auto a = siapkan_aplikasi();
  if (!a) {
    std::cerr << a.error() << std::endl;
    return 1;
  }
  if (!g_uri_is_valid(a->alamat.c_str(), G_URI_FLAGS_NONE, nullptr)) {
    std::cerr << "Alamat jendela tidak sah." << std::endl;
    return 1;
  }
  GtkWidget* jendela = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(jendela, "main");
  gtk_window_set_title(GTK_WINDOW(jendela), JUDUL);
  gtk_window_set_default_size(GTK_WINDOW(jendela), 1440, 900);
  GdkGeometry g{};
  g.min_width = 1024;
  g.min_height = 640;
  gtk_window_set_geometry_hints(GTK_WINDOW(jendela), nullptr, &g, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(GTK_WINDOW(jendela), GTK_WIN_POS_CENTER);
  GtkWidget* web = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(jendela), web);
  g_signal_connect(jendela, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_unix_signal_add(SIGINT, hentikan_gtk, nullptr);
  g_unix_signal_add(SIGTERM, hentikan_gtk, nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web), a->alamat.c_str());
  gtk_widget_show_all(jendela);
  gtk_main();
  selesai(*a, 0);
}
#endif

// The blocks mapped on their own are faulted in page by page each time a
// call builds one again: a 150,000-item estimate's reply of 48 MB is 12,000
// faults, and on a virtual machine each costs microseconds. Transparent huge
// pages, where the system offers them, make that 24. glibc takes the choice
// only from its environment at start, so the program starts itself once
// more with it set (the same process: its id and its output stay). Nothing
// changes where the new start fails, or where the choice was made already.
constexpr const char* TUNABLE_HALAMAN_BESAR = "glibc.malloc.hugetlb";

void mulai_dengan_halaman_besar(char** argv) {
  const char* ada = std::getenv("GLIBC_TUNABLES");
  const std::string lama = ada ? ada : "";
  if (lama.find(TUNABLE_HALAMAN_BESAR) != std::string::npos) return;
  const std::string baru = std::string(TUNABLE_HALAMAN_BESAR) + "=1" + (lama.empty() ? "" : ":" + lama);
  // By its own path, not /proc/self/exe: the system names a process after
  // the file it was started from.
  std::error_code e;
  const std::filesystem::path diri = std::filesystem::read_symlink("/proc/self/exe", e);
  if (e || diri.empty()) return;
  if (setenv("GLIBC_TUNABLES", baru.c_str(), 1) != 0) return;
  execv(diri.c_str(), argv);
  // Still here: run as started, with the environment as it was.
  if (ada) setenv("GLIBC_TUNABLES", lama.c_str(), 1);
  else unsetenv("GLIBC_TUNABLES");
}

// glibc gives each thread that allocates an arena of its own, up to eight
// per core, and an arena keeps what a large reply used once it is freed:
// over the server's threads that grew to many times the workspace. Large
// reads run side by side on their own readers, though, and with four
// arenas sixteen of them spent their time waiting on each other's arena
// locks (sixteen connections of large reads ran 2.8 times as fast as
// one; with sixteen arenas 4.4 to 4.7 times, the peak the same): one
// arena per reader the pool opens at most. What they leave behind goes
// back after each large reply (the trim in the router), and large blocks
// (a reply, an upload, a document) are always mapped on their own, so
// freeing one gives it back at once instead of raising the threshold and
// keeping the next one in an arena.
void atur_malloc() {
  mallopt(M_ARENA_MAX, 16);
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  // Large replies held at once, being written: two downloads of a 25 MB
  // file (33 MiB as Base64 each) go out together, a third waits for one.
  atur_anggaran_balasan(96u << 20);
}

}  // namespace

int main(int argc, char** argv) {
  mulai_dengan_halaman_besar(argv);
  // Everything the program writes holds the office's data (exports carry
  // tax numbers, backups the whole workspace), wherever it goes: for this
  // user only. Set before any thread starts.
  ::umask(077);
  atur_malloc();
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  bool layar = (x && *x) || (w && *w);
#ifdef KESTROVA_JENDELA
  if (layar) return dengan_jendela(argc, argv);
#else
  if (layar) std::cerr << "Program ini dibuat tanpa jendela; alamatnya ditulis di keluaran." << std::endl;
#endif
  return tanpa_layar();
}
