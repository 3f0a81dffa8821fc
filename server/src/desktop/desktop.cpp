// The operations only the window may call: files in Downloads, the database size, backups, the firewall rule.
#include "server/src/desktop/desktop.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "inti/src/akses/sesi.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "server/src/desktop/firewall.hpp"
#include "server/src/lib/cadangan.hpp"
#include "server/src/lib/kantor.hpp"
#include "server/src/lib/platform.hpp"

namespace kestrova {

namespace fs = std::filesystem;

// Answers the window's operations: operasi_desktop looks a register row up in OPERASI_DESKTOP and
// calls its handler with the JSON arguments and the shared KeadaanServer. The handlers check the
// arguments, call the file, firewall or backup functions, and turn an error into a 400 or 422
// answer with a message for the user. Work on files stays tied to the folder that folder_unduhan
// gives, and without one it ends with the message below. Shared state is read under its own lock,
// the database and the LAN server separately.
static constexpr std::string_view TANPA_UNDUHAN = "Folder Unduhan tidak ditemukan.";

// A missing key, a value that is not a string and arguments that are not an object give the same
// nullopt, so a number is not turned into text.
static std::optional<std::string> teks_arg(const json& args, const char* kunci) {
  if (!args.is_object()) return std::nullopt;
  auto it = args.find(kunci);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// ---- file names ----------------------------------------------------------------------

// UTF-8 into code points; the input comes from JSON and is valid.
static std::vector<std::pair<uint32_t, std::string_view>> karakter(std::string_view s) {
  // The views point into `s`, so the result may be used only while that text lives unchanged.
  std::vector<std::pair<uint32_t, std::string_view>> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // The count of following bytes comes from the lead byte: 0xC3 >> 5 is 6, so n is 1. For "é"
    // (C3 A9) the mask 0x1f leaves 3, and 3 << 6 | 0x29 gives 0xE9.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : 3;
    // Keeps a sequence cut off at the end of the text from reading past it.
    if (i + n >= s.size()) n = (int)(s.size() - i - 1);
    uint32_t cp = n == 0 ? c : (c & (0x3f >> n));
    for (int j = 1; j <= n; ++j) cp = (cp << 6) | (s[i + j] & 0x3f);
    out.emplace_back(cp, s.substr(i, n + 1));
    i += n + 1;
  }
  return out;
}

// Characters are replaced before the trim, so a tab at the start becomes "_" and stays, while a
// blank there is dropped. Dots go after the trim: " nama.txt. " first becomes "nama.txt." and then
// "nama.txt". The length is cut last, on whole characters.
std::string bersihkan_nama_berkas(std::string_view nama) {
  // A name is never a path: only its last part counts.
  if (auto g = nama.find_last_of("/\\"); g != std::string_view::npos) nama = nama.substr(g + 1);
  std::string bersih;
  for (auto [cp, teks] : karakter(nama)) {
    bool ganti = cp < 32 || cp == 127 || (cp >= 128 && cp <= 159) ||
                 (cp < 128 && std::string_view("\\/:*?\"<>|").find((char)cp) != std::string_view::npos);
    if (ganti) bersih += '_';
    else bersih += teks;
  }
  std::string t(pangkas(bersih));
  size_t a = t.find_first_not_of('.');
  if (a == std::string::npos) t.clear();
  else t = t.substr(a, t.find_last_not_of('.') - a + 1);
  if (t.empty()) t = "berkas";
  auto k = karakter(t);
  if (k.size() > 150) {
    // Collected in a second string because the views in `k` point into `t`; changing `t` here
    // would pull the text from under them.
    std::string c;
    for (size_t i = 0; i < 150; ++i) c += k[i].second;
    t = c;
  }
  return t;
}

Bantu<std::string> simpan_ke_unduhan(std::string_view nama, const std::string& isi) {
  auto folder = folder_unduhan();
  if (!folder) return std::unexpected(std::string(TANPA_UNDUHAN));
  std::string bersih = bersihkan_nama_berkas(nama);
  std::string batang = bersih, ekstensi;
  // Split at the last dot, so the number goes before the extension: "a.b.c" becomes "a.b (2).c".
  if (auto t = bersih.rfind('.'); t != std::string::npos && t != 0) {
    batang = bersih.substr(0, t);
    ekstensi = bersih.substr(t);
  }
  fs::path dir(*folder);
  fs::path p = dir / bersih;
  // Made new (never over a file already there, nor through a link) and for
  // this user only: an export can hold every supplier's tax number.
  int fd = -1;
  // Opening with O_EXCL is itself the test for a free name, so no other program can take the name
  // between a check and the creation. The first round tries the plain name, and round n tries
  // number n - 1. Round 999 tries "(998)" and then gives up, after 998 names. An error other than
  // EEXIST ends the loop at once.
  for (int n = 2;; ++n) {
    fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 || errno != EEXIST) break;
    if (n >= 999) return std::unexpected(std::string("Terlalu banyak berkas bernama sama di folder Unduhan."));
    p = dir / (batang + " (" + std::to_string(n) + ")" + ekstensi);
  }
  auto gagal = [&](int e) -> Bantu<std::string> {
    return std::unexpected("Gagal menyimpan ke " + *folder + ": " + pesan_sistem(e));
  };
  if (fd < 0) return gagal(errno);
  // The mode given to open is narrowed by the umask; this sets exactly 0600 before a byte is
  // written.
  bool ok = ::fchmod(fd, 0600) == 0;
  for (size_t ditulis = 0; ok && ditulis < isi.size();) {
    ssize_t n = ::write(fd, isi.data() + ditulis, isi.size() - ditulis);
    if (n < 0 && errno == EINTR) continue;
    // A write may take fewer bytes than asked, so the loop goes on from `ditulis`. A result of 0
    // counts as failure, or the loop would not end.
    ok = n > 0;
    if (ok) ditulis += static_cast<size_t>(n);
  }
  // Kept now, because close and unlink may overwrite errno before the message is made.
  int e = errno;
  // Some file systems report a failed write only at close, so a file counts as saved only when
  // this succeeds too.
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(p.c_str());
    return gagal(e);
  }
  return p.string();
}

// Whether `jalur` is `dasar` or lies inside it, part by part.
static bool di_dalam(const fs::path& jalur, const fs::path& dasar) {
  // Whole parts are compared, not letters: "/d/Unduhan2/x" starts with the text "/d/Unduhan" but
  // is not inside it.
  auto a = jalur.begin();
  for (auto b = dasar.begin(); b != dasar.end(); ++b, ++a) {
    if (b->empty()) continue;  // a trailing "/"
    if (a == jalur.end() || *a != *b) return false;
  }
  return true;
}

Bantu<void> buka_di_explorer(const std::string& jalur) {
  auto folder = folder_unduhan();
  if (!folder) return std::unexpected(std::string(TANPA_UNDUHAN));
  const std::string tidak_ada = "Berkas tidak ditemukan di folder Unduhan.";
  std::error_code ec;
  // Compared after resolving "..", "." and links, so that neither a
  // "Downloads/../x" nor a link out of the folder passes.
  fs::path p = fs::canonical(jalur, ec);
  if (ec || jalur.empty()) return std::unexpected(tidak_ada);
  // The folder is resolved as well: if it is itself reached through a link, an unresolved path
  // would not match the resolved `p`.
  fs::path d = fs::canonical(*folder, ec);
  if (ec || !di_dalam(p, d)) return std::unexpected(tidak_ada);
  fs::path tampil = p.has_parent_path() ? p.parent_path() : p;
  return tampilkan_folder(tampil.string());
}

// ---- diagnosis ---------------------------------------------------------------------

template <class T>
static T nilai_atau(Bantu<std::optional<T>> r, T bawaan) {
  // Two layers: the query may fail, or succeed without a value. Both give the default, so one bad
  // figure does not stop the report.
  if (!r || !*r) return bawaan;
  return **r;
}

// The two locks are taken one after the other, never together, and both are free before the slow
// parts: the password hash, the trial write and the firewall query. Other requests can thus use
// the database while the report is made.
json laporan_diagnosa(KeadaanServer& k) {
  double foto = 0, dokumen = 0;
  int64_t proyek = 0;
  std::string skema;
  {
    std::lock_guard g(k.db_kunci);
    foto = nilai_atau<double>(k.db.nilai<double>("SELECT /* seluruh: ukuran semua foto ruang kerja */ coalesce(sum(length(isi)),0) FROM lap_foto"), 0.0);
    dokumen = nilai_atau<double>(k.db.nilai<double>("SELECT /* seluruh: ukuran semua dokumen ruang kerja */ coalesce(sum(ukuran),0) FROM dokumen"), 0.0);
    proyek = nilai_atau<int64_t>(k.db.nilai<int64_t>("SELECT /* seluruh: jumlah proyek ruang kerja */ count(*) FROM proyek"), 0);
    skema = nilai_atau<std::string>(k.db.nilai<std::string>("SELECT v FROM meta WHERE k = 'skema'"), "");
  }
  std::optional<uint16_t> port;
  {
    std::lock_guard g(k.server_lan_kunci);
    if (k.server_lan) port = k.server_lan->port;
  }

  utsname u{};
  std::string arsitektur = uname(&u) == 0 ? u.machine : "";
  std::string program = jalur_program();
  unsigned long long ukuran = ukuran_database(k.jalur_db);
  json peringatan = nullptr;
  // The larger bound must be tested first, since a size above it also passes the smaller one. They
  // are 4 and 1.5 times 1024³ bytes, and a size exactly on a bound does not pass it.
  if (ukuran > 4294967296ULL)
    peringatan = "Database lebih dari 4 GB — cadangan lambat. Arsipkan proyek yang selesai.";
  else if (ukuran > 1610612736ULL)
    peringatan =
        "Database lebih dari 1,5 GB (kebanyakan foto/dokumen). Pastikan cadangan rutin dan ruang disk cukup.";

  auto mulai = std::chrono::steady_clock::now();
  const std::string contoh = "uji-kecepatan-123";  // 17 characters
  std::string hash = hash_sandi(contoh).value_or("");
  (void)cocok_sandi(contoh, hash);
  // One hash and one check were timed, so half the total is the cost of one: 0.12 s in all gives
  // 60 ms.
  double ms = std::chrono::duration<double>(std::chrono::steady_clock::now() - mulai).count() * 1000 * 0.5;

  json unduhan;
  if (auto f = folder_unduhan()) {
    fs::path uji = fs::path(*f) / ".kestrova-uji-tulis.tmp";
    bool ok = false;
    {
      std::ofstream o(uji, std::ios::binary | std::ios::trunc);
      if (o) {
        o << "uji";
        // Closed before the state is read, so that an error in flushing the buffer still shows in
        // good().
        o.close();
        std::error_code ec;
        ok = o.good() && fs::remove(uji, ec) && !ec;
      }
    }
    unduhan = {{"ok", ok},
               {"folder", *f},
               {"pesan", ok ? "Bisa menulis ke folder Unduhan." : "Tidak bisa menulis ke folder Unduhan."}};
  } else {
    unduhan = {{"ok", false}, {"pesan", TANPA_UNDUHAN}};
  }

  int64_t utc = 0;
  // The clock arrives as text; if it is not a number, stoll throws and utc_ms stays 0.
  try {
    utc = std::stoll(waktu_teks());
  } catch (...) {
  }

  // JSON null marks what does not apply: `peringatan` below the size bounds, and the port while no
  // LAN server runs.
  return json{
      {"versi", VERSI_PROGRAM},
      {"skema", skema},
      {"os", "linux"},
      {"arsitektur", arsitektur},
      {"program", program},
      {"database",
       {{"jalur", k.jalur_db},
        {"mb", ukuran / 1048576.0},
        {"foto_mb", foto / 1048576.0},
        {"dokumen_mb", dokumen / 1048576.0},
        {"proyek", proyek},
        {"peringatan", peringatan}}},
      {"argon2_ms", std::isfinite(ms) ? json(ms) : json(nullptr)},
      {"jaringan", {{"alamat_lan", cari_ip_lan()}, {"server_kantor_port", port ? json(*port) : json(nullptr)}}},
      {"firewall", status_firewall(pelari_bawaan(), program)},
      {"unduhan", unduhan},
      {"waktu", {{"utc_ms", utc}, {"hari_ini", tanggal_dari_hari(hari_ini())}}},
  };
}

// ---- dispatch ------------------------------------------------------------------------

namespace {

Jawaban desktop_ukuran(const json&, KeadaanServer& k) {
  unsigned long long b = ukuran_database(k.jalur_db);
  // Here `peringatan` is true or false, while the diagnosis puts a text or null under the same
  // name. The bound is the lower one of laporan_diagnosa.
  return jawab_hasil(json{{"mb", b / 1048576.0}, {"peringatan", b > 1610612736ULL}});
}

Jawaban desktop_buka(const json& args, KeadaanServer&) {
  auto r = buka_di_explorer(teks_arg(args, "jalur").value_or(""));
  if (!r) return jawab_galat(422, r.error());
  return jawab_hasil(json{{"ok", true}});
}

Jawaban desktop_simpan(const json& args, KeadaanServer&) {
  auto data = teks_arg(args, "data");
  std::optional<std::string> isi;
  if (data) isi = base64_dekode(*data);
  // Reached both when `data` is missing and when it is not valid base64, before a file is created.
  if (!isi) return jawab_galat_tetap(400, "Isi berkas tidak valid.");
  auto r = simpan_ke_unduhan(teks_arg(args, "nama").value_or("berkas"), *isi);
  if (!r) return jawab_galat(422, r.error());
  std::string n = fs::path(*r).filename().string();
  return jawab_hasil(json{{"jalur", *r}, {"nama", n.empty() ? json(nullptr) : json(n)}});
}

Jawaban desktop_firewall(const json&, KeadaanServer&) {
  return jawab_hasil(status_firewall(pelari_bawaan(), jalur_program()));
}

Jawaban desktop_firewall_izinkan(const json&, KeadaanServer&) {
  auto r = izinkan_firewall(pelari_bawaan(), jalur_program());
  if (!r) return jawab_galat(422, r.error());
  return jawab_hasil(*r);
}

Jawaban desktop_diagnosa(const json&, KeadaanServer& k) { return jawab_hasil(laporan_diagnosa(k)); }
Jawaban desktop_cadangan_buat(const json& args, KeadaanServer& k) { return cadangan_buat(k, args); }
Jawaban desktop_cadangan_daftar(const json&, KeadaanServer& k) { return cadangan_daftar(k); }
Jawaban desktop_cadangan_pulihkan(const json& args, KeadaanServer& k) { return cadangan_pulihkan(k, args); }

// Each bound to its row's `server` in the register of operations
// (daftar_operasi.cpp).
struct OperasiDesktop {
  PenanganServer kode;
  Jawaban (*penangan)(const json& args, KeadaanServer& k);
};
// The list is searched in order by its code. A handler without an entry here is not reached, and
// its operation answers 404.
constexpr OperasiDesktop OPERASI_DESKTOP[] = {
    {PenanganServer::desktop_ukuran, desktop_ukuran},
    {PenanganServer::desktop_buka, desktop_buka},
    {PenanganServer::desktop_simpan, desktop_simpan},
    {PenanganServer::desktop_firewall, desktop_firewall},
    {PenanganServer::desktop_firewall_izinkan, desktop_firewall_izinkan},
    {PenanganServer::desktop_diagnosa, desktop_diagnosa},
    {PenanganServer::desktop_cadangan_buat, desktop_cadangan_buat},
    {PenanganServer::desktop_cadangan_daftar, desktop_cadangan_daftar},
    {PenanganServer::desktop_cadangan_pulihkan, desktop_cadangan_pulihkan},
};

// The row's group is checked first, so a row answered elsewhere gives null whatever its `server`
// holds. The pointer leads into the constant table and stays valid.
const OperasiDesktop* ikatan_desktop(const BarisOperasi& b) {
  if (b.penjawab != Penjawab::jendela) return nullptr;
  for (const auto& o : OPERASI_DESKTOP)
    if (o.kode == b.server) return &o;
  return nullptr;
}

}  // namespace

// Goes through the register rather than the table, so the names come in register order and an
// entry without a row does not appear.
std::vector<std::string_view> nama_operasi_desktop() {
  std::vector<std::string_view> nama;
  for (const auto& b : semua_operasi())
    if (ikatan_desktop(b)) nama.push_back(b.nama);
  return nama;
}

Jawaban operasi_desktop(const BarisOperasi& baris, const json& args, KeadaanServer& k) {
  if (const OperasiDesktop* o = ikatan_desktop(baris)) return o->penangan(args, k);
  return jawab_galat_tetap(404, "Operasi tidak dikenal.");
}

}  // namespace kestrova
