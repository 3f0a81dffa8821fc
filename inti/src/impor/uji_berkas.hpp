// Project files for the import tests and the benchmark, made here with
// SQLite in the layouts this system reads: the earlier version's file (meta
// key/value, the estimate JSON in kv) and the sibling estimator's file.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace kestrova::uji {

// The bytes of the file at `jalur`.
inline std::string baca_bita(const std::filesystem::path& jalur) {
  std::ifstream f(jalur, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Runs `isi` on a new SQLite file (in WAL mode when asked), closes it and
// answers its bytes; the file itself is removed.
template <class F>
std::string buat_berkas(const std::filesystem::path& jalur, F&& isi, bool wal = false) {
  std::filesystem::remove(jalur);
  {
    auto d = Db::buka(jalur.string());
    if (!d) return {};
    if (wal) (void)d->jalankan("PRAGMA journal_mode = WAL");
    isi(*d);
  }
  std::string b = baca_bita(jalur);
  for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(jalur.string() + s);
  return b;
}

// An earlier-version file: `meta` rows as (key, value or null to leave the
// row out), the estimate document and, unless null, the project list.
inline std::string berkas_lama(const std::filesystem::path& jalur, const json& dokumen, const json& plist,
                               std::vector<std::pair<std::string, json>> meta = {{"format", "kestrova-project"}},
                               bool wal = false, std::string awalan = "rab-ahsp") {
  return buat_berkas(
      jalur,
      [&](Db& d) {
        (void)d.jalankan(
            "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT);"
            "CREATE TABLE kv(ns TEXT NOT NULL, key TEXT NOT NULL, value TEXT, PRIMARY KEY(ns, key));");
        for (const auto& [k, v] : meta)
          if (!v.is_null()) (void)d.ubah("INSERT INTO meta(key, value) VALUES (?1, ?2)", k, v);
        (void)d.ubah("INSERT INTO kv VALUES ('legacy.ls', ?1, ?2)", awalan + "-v1", dokumen.dump());
        if (!plist.is_null()) (void)d.ubah("INSERT INTO kv VALUES ('legacy.ls', ?1, ?2)", awalan + "-plist", plist.dump());
      },
      wal);
}

// The sibling estimator's tables as this system reads them. A few columns
// carry no type, so that a value keeps the kind it was written with.
inline constexpr std::string_view SKEMA_RAB3 = R"sql(
CREATE TABLE meta(k TEXT PRIMARY KEY, v TEXT);
CREATE TABLE proyek(id TEXT PRIMARY KEY, nama TEXT, jenis TEXT, sektor TEXT, provinsi TEXT, lokasi TEXT, ikk REAL,
  pemilik TEXT, tahun INTEGER, oh REAL, ppn REAL, rhs REAL, pustaka TEXT, waktu_minggu INTEGER, dibuat TEXT);
CREATE TABLE bagian(id TEXT PRIMARY KEY, proyek_id TEXT, urut, nama TEXT);
CREATE TABLE item(id TEXT PRIMARY KEY, proyek_id TEXT, bagian_id TEXT, urut, ahsp_kode TEXT, uraian TEXT,
  satuan TEXT, volume REAL, hs_manual REAL, jenis_biaya TEXT, mulai INTEGER, durasi INTEGER);
CREATE TABLE harga(proyek_id TEXT, kode TEXT, nama TEXT, satuan TEXT, jenis TEXT, harga REAL, otomatis,
  sumber TEXT, kustom);
CREATE TABLE ahsp(proyek_id TEXT, kode TEXT, uraian TEXT, satuan TEXT, divisi TEXT, sumber TEXT, asal TEXT,
  catatan TEXT);
CREATE TABLE ahsp_komp(proyek_id TEXT, ahsp_kode TEXT, urut INTEGER, kode TEXT, koef REAL, nama_alt TEXT);
CREATE TABLE harga_rincian(proyek_id TEXT, kode TEXT, urut INTEGER, kelompok TEXT, uraian TEXT, satuan TEXT,
  volume REAL, harga REAL);
CREATE TABLE harga_rincian_atur(proyek_id TEXT, kode TEXT, judul TEXT, termasuk_bu INTEGER);
)sql";

// A sibling file: the tables above, the `meta` rows given, then `isi`.
template <class F>
std::string berkas_rab3(const std::filesystem::path& jalur, std::vector<std::pair<std::string, std::string>> meta,
                        F&& isi, bool wal = false) {
  return buat_berkas(
      jalur,
      [&](Db& d) {
        (void)d.jalankan(SKEMA_RAB3);
        for (const auto& [k, v] : meta) (void)d.ubah("INSERT INTO meta(k, v) VALUES (?1, ?2)", k, v);
        isi(d);
      },
      wal);
}

}  // namespace kestrova::uji
