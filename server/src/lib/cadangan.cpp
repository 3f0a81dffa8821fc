// Backups of the workspace file, restore, and the daily automatic backup.
#include "server/src/lib/cadangan.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "inti/src/lib/sementara.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/skema_milik.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "server/src/lib/platform.hpp"

namespace kestrova {

namespace fs = std::filesystem;

std::string folder_database(const std::string& jalur_db) {
  fs::path p = fs::path(jalur_db).parent_path();
  if (p.empty()) {
    std::error_code ec;
    p = fs::temp_directory_path(ec);
  }
  return p.string();
}

std::string folder_cadangan(const std::string& jalur_db) {
  return (fs::path(folder_database(jalur_db)) / "cadangan").string();
}

static std::string tanggal_digit() {
  std::string t = tanggal_dari_hari(hari_ini());
  t.erase(std::remove(t.begin(), t.end(), '-'), t.end());
  return t;
}

std::string stempel_cadangan() {
  // The time of day in the company's zone, as the date is: a name that
  // joins the zone's date with the UTC time names a moment that never was.
  int64_t ms = waktu_ms() + static_cast<int64_t>(zona_jam()) * 3'600'000;
  int64_t detik_hari = ((ms / 1000) % 86400 + 86400) % 86400;
  char jam[8];
  std::snprintf(jam, sizeof jam, "%02d%02d%02d", (int)(detik_hari / 3600), (int)(detik_hari / 60 % 60),
                (int)(detik_hari % 60));
  return tanggal_digit() + "-" + jam;
}

// A free name "{prefix}-{stamp}.db" (or "-2", "-3" …) in the folder, which
// is made when missing.
static Bantu<fs::path> jalur_cadangan_baru(const std::string& folder, std::string_view prefix) {
  std::error_code ec;
  // The folders made here (each one of a path that is not there yet) hold
  // copies of the whole workspace: for this user only.
  std::vector<fs::path> baru;
  for (fs::path p = fs::path(folder); !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path()) {
    baru.push_back(p);
    if (p == p.parent_path()) break;
  }
  fs::create_directories(folder, ec);
  for (const auto& p : baru) {
    std::error_code e;
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace, e);
  }
  if (ec || !fs::is_directory(folder)) {
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    return std::unexpected("Folder cadangan tidak bisa dibuat: " + ec.message());
  }
  std::string dasar = std::string(prefix) + "-" + stempel_cadangan();
  fs::path p = fs::path(folder) / (dasar + ".db");
  for (int n = 2; fs::exists(p, ec); ++n) p = fs::path(folder) / (dasar + "-" + std::to_string(n) + ".db");
  return p;
}

// A database failure said in the library's own words, after words that
// already say what failed; its kind stays.
static Galat tanpa_awalan_db(const Galat& g) { return Galat(pesan_sqlite(g), g.jenis); }

static Galat galat_cadangan(const Galat& g) { return awali("Cadangan gagal: ", tanpa_awalan_db(g)); }

static Galat galat_berkas(const std::error_code& ec) {
  if (auto disk = galat_disk_sistem(ec)) return *disk;
  return ec.message();
}

// One copy at a time: the hidden partial files of this folder and prefix
// that are left when a copy starts are then those of a copy cut short (the
// program killed during it), never one being written.
static std::mutex salin_kunci;

static void hapus_sisa_sebagian(const fs::path& folder, std::string_view prefix) {
  const std::string awal = "." + std::string(prefix) + "-";
  std::error_code ec;
  std::vector<fs::path> sisa;
  for (fs::directory_iterator it(folder, ec), akhir; !ec && it != akhir; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.starts_with(awal) && n.ends_with(".sebagian")) sisa.push_back(it->path());
  }
  for (const auto& p : sisa) fs::remove(p, ec);
}

Bantu<std::string> buat_cadangan(Db& db, const std::string& folder, std::string_view prefix) {
  fs::path p = COBA(jalur_cadangan_baru(folder, prefix));
  // Made first, empty and for this user only: VACUUM INTO writes into it.
  if (auto f = siapkan_berkas_pribadi(p.string()); !f) return std::unexpected(galat_cadangan(f.error()));
  auto r = db.ubah("VACUUM INTO ?1", p.string());
  if (!r) return std::unexpected(galat_cadangan(r.error()));
  return p.string();
}

Bantu<std::string> salin_cadangan(const std::string& jalur_db, const std::string& folder, std::string_view prefix) {
  std::lock_guard kunci(salin_kunci);
  fs::path p = COBA(jalur_cadangan_baru(folder, prefix));
  hapus_sisa_sebagian(p.parent_path(), prefix);
  // Under a hidden name until it is complete: a copy cut short is never
  // listed, restored, or taken for the day's backup.
  fs::path sementara = p.parent_path() / ("." + p.filename().string() + ".sebagian");
  auto salin = [&]() -> Bantu<void> {
    auto sumber = Db::buka_baca_saja(jalur_db);
    if (!sumber) return std::unexpected(sumber.error());
    PASTIKAN(siapkan_berkas_pribadi(sementara.string()));
    auto tujuan = Db::buka(sementara.string());
    if (!tujuan) return std::unexpected(tujuan.error());
    // In one step, on one read snapshot: in WAL mode a reader holds up no
    // writer, and a copy in several steps would start over at each commit
    // made between them.
    PASTIKAN(tujuan->salin_dari(*sumber));
    // The copy carries the workspace's WAL mark; as a plain file it opens
    // anywhere, read-only too, without side files.
    return tujuan->jalankan("PRAGMA journal_mode = DELETE");
  };
  auto r = salin();
  std::error_code ec;
  if (r) fs::rename(sementara, p, ec);
  if (!r || ec) {
    fs::remove(sementara, ec);
    return std::unexpected(galat_cadangan(r ? galat_berkas(ec) : r.error()));
  }
  return p.string();
}

static std::optional<std::string> teks_arg(const json& args, const char* kunci) {
  if (!args.is_object()) return std::nullopt;
  auto it = args.find(kunci);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

static json nama_berkas(const fs::path& p) {
  auto n = p.filename().string();
  return n.empty() ? json(nullptr) : json(n);
}

Jawaban cadangan_buat(KeadaanServer& k, const json& args) {
  std::string folder;
  if (auto f = teks_arg(args, "folder"); f && !f->empty())
    folder = *f;
  else if (auto u = folder_unduhan())
    folder = *u;
  else
    folder = folder_cadangan(k.jalur_db);
  auto r = salin_cadangan(k.jalur_db, folder, "Cadangan-Kestrova-ERP");
  if (!r) return jawab_galat(422, r.error());
  return jawab_hasil(json{{"jalur", *r}, {"nama", nama_berkas(*r)}, {"mb", ukuran_database(*r) / 1048576.0}});
}

Jawaban cadangan_daftar(KeadaanServer& k) {
  std::string folder = folder_cadangan(k.jalur_db);
  json daftar = json::array();
  std::vector<std::pair<std::string, json>> entri;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), akhir; !ec && it != akhir; it.increment(ec)) {
    std::error_code e2;
    if (!it->is_regular_file(e2) || e2) continue;
    fs::path p = it->path();
    if (p.extension() != ".db") continue;
    auto ukuran = it->file_size(e2);
    if (e2) continue;
    std::string nama = p.filename().string();
    entri.emplace_back(nama, json{{"jalur", p.string()}, {"nama", nama}, {"mb", ukuran / 1048576.0}});
  }
  std::sort(entri.begin(), entri.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (auto& [n, j] : entri) daftar.push_back(std::move(j));
  return jawab_hasil(json{{"folder", folder}, {"cadangan", daftar}});
}

// An optional sign, then digits; anything else is 0.
static int64_t bilangan_utuh(const std::string& t) {
  size_t i = (t.size() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  if (i == t.size()) return 0;
  for (size_t j = i; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') return 0;
  try {
    return std::stoll(t);
  } catch (...) {
    return 0;
  }
}

// Puts the safety copy back after a failed restore, so the workspace is
// never left half-restored. The caller holds the database lock.
static void kembalikan_pengaman(Db& db, const std::string& pengaman) {
  auto sumber = Db::buka_baca_saja(pengaman);
  if (sumber) (void)db.salin_dari(*sumber);
  (void)buka_database(db);
}

// The steps that reading a backup may take: a fixed floor and a few steps
// per byte, more than the integrity check of any real file of that size
// needs, so that a crafted file costs no more time than an honest one.
static int64_t batas_langkah_cadangan(const std::string& jalur) {
  std::error_code ec;
  auto ukuran = fs::file_size(jalur, ec);
  if (ec) ukuran = 0;
  return 200'000'000 + 4 * (int64_t)std::min<uintmax_t>(ukuran, INT64_MAX / 8);
}

static const char* BUKAN_CADANGAN_META = "Berkas bukan cadangan Kestrova ERP Zozidazize (tabel meta tidak ada).";
static const char* CADANGAN_TERLALU_BERAT =
    "Berkas cadangan tidak bisa diperiksa: pembacaannya melampaui batas langkah. Berkas ini bukan cadangan yang "
    "dibuat aplikasi ini.";

// The objects named in a refusal: the first few, each name cut short.
static std::string daftar_objek(const std::vector<std::string>& asing) {
  constexpr size_t PALING_BANYAK = 3, PANJANG = 60;
  std::string t;
  for (size_t i = 0; i < asing.size() && i < PALING_BANYAK; ++i) {
    if (i) t += ", ";
    std::string n = asing[i];
    if (n.size() > PANJANG) {
      // Cut at a character boundary, so the reply stays UTF-8.
      size_t p = PANJANG;
      while (p > 0 && ((unsigned char)n[p] & 0xC0) == 0x80) --p;
      n = n.substr(0, p) + "…";
    }
    t += n;
  }
  if (asing.size() > PALING_BANYAK) t += " dan " + std::to_string(asing.size() - PALING_BANYAK) + " lainnya";
  return t;
}

Jawaban cadangan_pulihkan(KeadaanServer& k, const json& args) {
  std::string sumber_jalur = teks_arg(args, "jalur").value_or("");
  std::optional<BerkasSementara> sementara;
  if (auto data = teks_arg(args, "data")) {
    auto isi = base64_dekode(*data);
    if (!isi) return jawab_galat_tetap(400, "Isi berkas tidak valid.");
    auto t = BerkasSementara::tulis(*isi, "pulihkan-");
    if (!t) return jawab_galat(422, awali("Berkas sementara gagal ditulis: ", t.error()));
    sementara.emplace(std::move(*t));
    sumber_jalur = sementara->jalur();
  }

  std::lock_guard g(k.db_kunci);
  // Read as a file from outside: nothing it defines runs, and every
  // statement on it stops at the step bound.
  auto buka = BerkasAsing::buka(sumber_jalur, batas_langkah_cadangan(sumber_jalur));
  if (!buka) return jawab_galat_tetap(422, "Berkas bukan cadangan Kestrova ERP Zozidazize (tidak bisa dibuka).");
  Db& sumber = buka->db;
  // A failure after the bound is spent is the stop, not the file.
  auto habis = [&] { return *buka->sisa < 0; };
  auto terlalu_berat = [&] { return jawab_galat_tetap(422, CADANGAN_TERLALU_BERAT); };

  // `meta` is read only when it is a table: a view of that name is the
  // file's own SQL, which is never run here.
  auto meta = sumber.nilai<int64_t>(
      "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'meta' COLLATE NOCASE");
  if (!meta && habis()) return terlalu_berat();
  if (!meta || !*meta || **meta == 0) return jawab_galat_tetap(422, BUKAN_CADANGAN_META);
  auto skema = sumber.nilai<std::string>("SELECT v FROM meta WHERE k = 'skema'");
  if (!skema && habis()) return terlalu_berat();
  if (!skema || !*skema) return jawab_galat_tetap(422, BUKAN_CADANGAN_META);
  int64_t versi = bilangan_utuh(**skema);
  if (versi > SKEMA_SEKARANG)
    return jawab_galat(422, "Cadangan dibuat versi aplikasi yang lebih baru (skema " + std::to_string(versi) +
                                "). Perbarui aplikasi dulu.");
  std::string cek;
  auto c = sumber.nilai<std::string>("PRAGMA integrity_check");
  if (!c && habis()) return terlalu_berat();
  if (c && *c) cek = **c;
  if (cek != "ok") return jawab_galat(422, "Berkas cadangan rusak (" + cek + ").");
  // Only the program's own tables and indexes may come in: a trigger or a
  // view of the file's own would act in the live workspace afterwards. Asked
  // after the checks above, so that a file that is no backup at all is told
  // so first.
  auto asing = objek_skema_asing(sumber);
  if (!asing) return habis() ? terlalu_berat() : jawab_galat_tetap(422, BUKAN_CADANGAN_META);
  if (!asing->empty())
    return jawab_galat(422, "Berkas bukan cadangan Kestrova ERP Zozidazize (berisi objek yang tidak dibuat "
                            "aplikasi ini: " + daftar_objek(*asing) + ").");
  // Counted once only the program's own objects are known to be in it, so
  // that no `proyek` of the file's own making is read.
  int64_t proyek = 0;
  auto n = sumber.nilai<int64_t>("SELECT count(*) FROM proyek");
  if (!n && habis()) return terlalu_berat();
  if (n && *n) proyek = **n;

  auto pengaman = buat_cadangan(k.db, folder_cadangan(k.jalur_db), "sebelum-pulihkan");
  if (!pengaman) return jawab_galat(422, pengaman.error());

  // No read runs while the file is replaced, and none afterwards on a
  // connection that knew it as it was.
  KolamPembaca::Tahan tanpa_pembaca(k.pembaca);
  if (auto s = k.db.salin_dari(sumber); !s) {
    kembalikan_pengaman(k.db, *pengaman);
    return jawab_galat(422, awali("Pemulihan gagal: ", tanpa_awalan_db(s.error())) +=
                            " — data sebelum pemulihan aman di " + *pengaman);
  }
  if (auto m = buka_database(k.db); !m) {
    kembalikan_pengaman(k.db, *pengaman);
    return jawab_galat(422, awali("Migrasi setelah pemulihan gagal: ", m.error()));
  }
  // A backup holds the sessions open when it was made, ended ones among
  // them, and the known devices of then, those whose password has changed
  // since among them: none of them may count again. Everyone signs in anew,
  // and every device is known again only once it has.
  auto lupakan = [&]() -> Bantu<void> {
    auto tx = COBA(Tx::mulai(k.db));
    PASTIKAN(k.db.ubah("DELETE /* seluruh: setiap sesi berakhir setelah pemulihan */ FROM sesi"));
    PASTIKAN(k.db.ubah("DELETE /* seluruh: setiap perangkat dilupakan setelah pemulihan */ FROM perangkat_dikenal"));
    return tx.selesai();
  };
  if (auto s = lupakan(); !s) {
    kembalikan_pengaman(k.db, *pengaman);
    return jawab_galat(422, awali("Pemulihan gagal: ", tanpa_awalan_db(s.error())) +=
                            " — data sebelum pemulihan aman di " + *pengaman);
  }
  return jawab_hasil(json{{"ok", true}, {"proyek", proyek}, {"skema_asal", versi}, {"pengaman", *pengaman}});
}

// ---- the automatic backup ------------------------------------------------------------

static bool awalan_otomatis(const std::string& nama) { return nama.size() >= 9 && nama.starts_with("otomatis-"); }

void cadangan_otomatis_sekali(KeadaanServer& k) {
  std::string folder = folder_cadangan(k.jalur_db);
  std::string hari = "otomatis-" + tanggal_digit();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), akhir; !ec && it != akhir; it.increment(ec))
    if (it->path().filename().string().starts_with(hari)) return;

  auto r = salin_cadangan(k.jalur_db, folder, "otomatis");
  if (!r) {
    std::cerr << "cadangan otomatis: " << r.error() << std::endl;
    return;
  }
  std::vector<fs::path> lama;
  ec.clear();
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (fs::directory_iterator akhir; it != akhir; it.increment(ec)) {
    if (ec) break;
    if (awalan_otomatis(it->path().filename().string())) lama.push_back(it->path());
  }
  std::sort(lama.begin(), lama.end());
  for (size_t i = 0; lama.size() - i > 7; ++i) {
    std::error_code e;
    fs::remove(lama[i], e);
  }
}

void cadangan_otomatis(std::shared_ptr<KeadaanServer> k, std::chrono::milliseconds jeda) {
  std::thread([k = std::move(k), jeda] {
    for (;;) {
      cadangan_otomatis_sekali(*k);
      std::this_thread::sleep_for(jeda);
    }
  }).detach();
}

}  // namespace kestrova
