// The project's equipment: registered units with their rental terms, their
// usage from the approved daily reports, the rental charge, and the
// performance view. Reports name a unit by the text typed on site; units
// and report lines meet by the name key (rapikan_teks) and nothing else.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/penulis_json.hpp"

namespace kestrova {

// One registered unit as the equipment list reads it.
struct BarisAlat {
  std::string id, nama, milik;
  std::optional<std::string> rekanan_id;
  std::string rekanan;  // the lessor's name, "" when there is none
  std::string cara;
  double tarif = 0, jam_min = 0, mob = 0;
  std::optional<std::string> mulai, selesai;
  bool aktif = true;
  std::string catatan;
};

// One equipment line of an approved daily report. The date and report id
// are views of texts that outlive the line (the map's, for its lines).
struct PakaiAlat {
  std::string_view tanggal;
  double jam = 0;     // working hours of each unit, at least 0
  double jumlah = 1;  // units, above 0
  std::string_view lap_id;
};

// Texts kept in a few large blocks for as long as their holder lives, so
// that tens of thousands of lines view one copy of each report's id and
// date instead of each holding its own.
class SimpananTeks {
 public:
  std::string_view simpan(std::string_view t);

 private:
  std::vector<std::unique_ptr<char[]>> blok_;
  char* ujung_ = nullptr;
  size_t sisa_ = 0;
};

// Name key → the key's lines in report-date order. It holds the texts its
// lines view; it moves but does not copy (a copy's lines would view the
// original's texts).
struct PetaPakaiAlat : std::map<std::string, std::vector<PakaiAlat>> {
  SimpananTeks teks;
};

// Views of the texts of the lines it was computed from.
struct RincianSewa {
  std::string_view tanggal, lap_id;
  double nilai = 0;
};

// The rental charge of one unit.
struct SewaAlat {
  std::vector<RincianSewa> rincian;  // per-line charges ("jam" and "hari" only)
  double biaya = 0;                  // whole rupiah, mobilisation included
  json pakai;                        // jam, jam_tagih, hari, bulan, biaya_pakai, mob
};

// The usage map of the project's approved reports, in one pass.
Bantu<PetaPakaiAlat> pemakaian_alat(Db& db, std::string_view proyek_id);
// The project's units, active first, then by name (byte order).
Bantu<std::vector<BarisAlat>> daftar_alat_proyek(Db& db, std::string_view proyek_id);
// The charge rule; reads only today's day number (open-ended monthly rents).
SewaAlat hitung_sewa_alat(const BarisAlat& alat, const std::vector<PakaiAlat>& pakai);
// The full picture of one unit: its terms, charge, what its lessor has
// billed and what is still unbilled, and its day-by-day history.
Bantu<json> detail_alat(Db& db, const BarisAlat& alat, const PetaPakaiAlat& peta);
// detail_alat of every unit of the project, in list order.
Bantu<json> daftar_alat_rinci(Db& db, std::string_view proyek_id);
// The rented units the lessor has still to bill for (above half a rupiah),
// written as the JSON array of their details: byte for byte the dump of
// those elements of daftar_alat_rinci, without building them.
Bantu<void> tulis_alat_belum_ditagih(Db& db, std::string_view proyek_id, PenulisJson& w);

// Other units of the project whose name has this key.
Bantu<int64_t> hitung_nama_alat_sama(Db& db, std::string_view proyek_id, std::string_view kunci,
                                     std::string_view alat_id);
// Absent, null or a blank text: 0; a number of at least 0: that number;
// anything else: label + " harus angka tidak negatif.".
Bantu<double> angka_tak_negatif(const json& args, std::string_view kunci, std::string_view label);
// A rental date's day number, or "Tanggal sewa tidak valid (TTTT-BB-HH).".
Bantu<int64_t> galat_tanggal_sewa(std::optional<int64_t> hari);

// The performance tally of one name key.
struct TallyAlat {
  std::string nama;  // the first name as typed; the registered name replaces it
  int64_t hari = 0;  // distinct report dates
  double jam_kerja = 0, jam_idle = 0, jam_rusak = 0;
  double hm = 0, solar = 0, jam_solar = 0;
  bool ada_hm = false, ada_solar = false;
};
struct AlatTerdaftar {
  std::string nama;
  std::optional<double> solar_jam;
};
// The reply rows of the performance view, in key order.
json kinerja_alat(const std::map<std::string, TallyAlat>& tally,
                  const std::unordered_map<std::string, AlatTerdaftar>& terdaftar);

HasilOperasi alat_simpan(Db& db, const json& args);
HasilOperasi alat_daftar(Db& db, const json& args);
HasilOperasi alat_kinerja(Db& db, const json& args);

}  // namespace kestrova
