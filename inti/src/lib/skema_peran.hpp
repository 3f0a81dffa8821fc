// The thirteen rights sections and the eight roles a new workspace starts
// with. The migration that creates the access tables seeds them from here;
// the access layer reads the same lists for section names and role codes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova {

struct BagianHak {
  std::string_view kode;
  std::string_view nama;  // shown in refusals and in the role list
};

inline constexpr std::size_t JUMLAH_BAGIAN = 13;

// In their fixed order: seeding and every listing walk them this way.
inline constexpr std::array<BagianHak, JUMLAH_BAGIAN> BAGIAN_HAK{{
    {"proyek", "Proyek, kontrak, RAB"},
    {"rap", "RAP (rahasia)"},
    {"jadwal", "Jadwal, kurva S"},
    {"lapangan", "Laporan harian, foto, volume terpasang"},
    {"absensi", "Absensi dan upah tukang"},
    {"permintaan", "Permintaan material"},
    {"po", "PO, pemasok"},
    {"stok", "Penerimaan barang, stok"},
    {"termin", "Opname, termin, tagihan"},
    {"kas", "Kas, utang pemasok, pembayaran"},
    {"cco", "Addendum / CCO"},
    {"dokumen", "Dokumen proyek"},
    {"pengguna", "Pengguna dan pengaturan"},
}};

struct PeranBawaan {
  std::string_view kode;
  std::string_view nama;
  int semua_proyek;  // 1 = sees every project without an assignment
  int urut;
  // The letters (L view, I fill in, S approve) held on each section, in the
  // order of BAGIAN_HAK; empty = none of the three.
  std::array<std::string_view, JUMLAH_BAGIAN> level;
};

inline constexpr std::array<PeranBawaan, 8> PERAN_BAWAAN{{
    //                                                  proyek rap   jadwal lapangan absensi permintaan po   stok  termin kas   cco   dokumen pengguna
    {"direktur", "Direktur", 1, 0,                     {"LS", "LS", "L",   "L",    "L",   "L",       "LS", "L",  "LS",  "LS", "LS", "L",   "LI"}},
    {"pm", "Manajer proyek (PM)", 0, 1,                {"LI", "LI", "LIS", "L",    "LS",  "LS",      "LS", "L",  "LI",  "L",  "LI", "LI",  ""}},
    {"estimator", "Estimator / QS", 0, 2,              {"LI", "LI", "L",   "L",    "",    "L",       "L",  "",   "LI",  "",   "LI", "LI",  ""}},
    {"site_manager", "Site manager", 0, 3,             {"L",  "",   "LI",  "LIS",  "LI",  "LI",      "L",  "LS", "L",   "",   "L",  "LI",  ""}},
    {"pelaksana", "Pelaksana / mandor", 0, 4,          {"",   "",   "L",   "I",    "I",   "I",       "",   "I",  "",    "",   "",   "L",   ""}},
    {"logistik", "Logistik / gudang", 0, 5,            {"",   "",   "",    "",     "",    "L",       "LI", "LI", "",    "",   "",   "L",   ""}},
    {"keuangan", "Keuangan", 0, 6,                     {"L",  "",   "",    "",     "LI",  "",        "L",  "",   "LI",  "LI", "L",  "L",   ""}},
    {"admin", "Admin proyek", 0, 7,                    {"LI", "",   "L",   "L",    "",    "",        "",   "",   "LI",  "",   "LI", "LI",  ""}},
}};

// Writes the default roles and their thirteen rights rows each, keeping any
// role or role-and-section pair that already exists as it is stored.
Bantu<void> tanam_peran_bawaan(Db& db);

}  // namespace kestrova
