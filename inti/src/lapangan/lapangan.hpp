// Daily site reports: submission from the phone, the form's data and the
// project's workers, the list, the full read and the review, and the
// photos; with the guards and the installed volumes that the recaps,
// billing and wages read the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// ---- guards and installed volumes -----------------------------------------

struct MulaiLapangan {
  int64_t mulai = 0;       // day number of the start of work (SPMK)
  int64_t waktu_hari = 0;  // contract duration in days, 0 when not recorded
};

// Refuses before the contract is recorded and before its start-of-work date
// is filled; otherwise that date and the contract duration.
Bantu<MulaiLapangan> mulai_lapangan(Db& db, std::string_view proyek_id);

// A "TTTT-BB-HH" text as a day number, or "Tanggal "…" tidak valid." with
// the text as given.
Bantu<int64_t> periksa_tanggal(std::string_view teks);

// Per work item: (approved volume, volume of reports awaiting review).
using VolumeTerpasang = std::unordered_map<std::string, std::pair<double, double>>;

// The project's installed volumes; with `sampai` only lines of reports dated
// on or before that day (a line whose date does not read is then left out).
Bantu<VolumeTerpasang> volume_terpasang(Db& db, std::string_view proyek_id,
                                        std::optional<int64_t> sampai = std::nullopt);

// Per given item, the volume of every line of the project's sent or
// approved reports together, from the running totals (one row per item,
// however many lines it has): what a submission's over-contract warning
// needs. An item with no counted line is absent.
Bantu<std::unordered_map<std::string, double>> volume_kumulatif_item(Db& db, std::string_view proyek_id,
                                                                   const std::vector<std::string>& item_id);

struct BarisVolume {
  std::string item_id;
  double volume = 0;
  std::string tanggal;
};
// The latest day among the lines' dates that read; none when no date reads.
std::optional<int64_t> hari_terakhir(const std::vector<BarisVolume>& baris);

// ---- workers ----------------------------------------------------------------

// The project's workers, active first, then by trade and name.
Bantu<json> daftar_tukang(Db& db, std::string_view proyek_id);
// Creates or updates one worker (`proyek_id`, `nama`, `keahlian`, `id`,
// `aktif`); the worker's id.
Bantu<std::string> simpan_tukang(Db& db, const json& args);

// ---- recaps and the S-curve ---------------------------------------------------

// The planned cumulative progress on a day: the schedule's cumulative plan
// (`kumulatif`, percent at the end of week 1, 2, ...) at the end of that
// day's week, the last value beyond the list; 0 before `mulai`, for an empty
// list or an element that is no number.
double rencana_pada_hari(int64_t mulai, const json& kumulatif, int64_t hari);
// The critical-contract judgement of a `lapangan.kurva` answer: {ada: false}
// when there is nothing to judge, else the week, its plan and actual
// progress, the period, the level and its sentence.
json nilai_kritis(const json& kurva);

// ---- operations ---------------------------------------------------------------
// lapangan.kirim: stores one daily report.
HasilOperasi lapangan_kirim(Db& db, const json& args);
// lapangan.ringkas: what the report form offers, written as text. With
// `pekerjaan` "berjalan" its sections hold, in a project of more than 300
// items, only the work in progress (the items of the project's reports of its
// last 30 days) and those of `item_id`; beside them `jumlah_item`, the
// project's count of items.
HasilTeks lapangan_ringkas_teks(Db& db, const json& args);
// lapangan.cari: the form's search of the project's items: `bagian` with the
// first `batas` (50 unless told, at most 500) whose number, a space and
// description hold `cari` ignoring case (none without `cari`), and those of
// `item_id`; `cocok`
// counts every match, `lebih` says some were left out, `jumlah_item` counts
// the project's items.
HasilTeks lapangan_cari_teks(Db& db, const json& args);
// lapangan.tukang_simpan: one worker.
HasilOperasi lapangan_tukang_simpan(Db& db, const json& args);
// lapangan.daftar: the project's reports and how many wait for review.
HasilOperasi lapangan_daftar(Db& db, const json& args);
// lapangan.baca: one report in full.
HasilOperasi lapangan_baca(Db& db, const json& args);
// lapangan.periksa: approve, reject or reopen a report.
HasilOperasi lapangan_periksa(Db& db, const json& args);
// lapangan.foto: stores one photo of a report.
HasilOperasi lapangan_foto(Db& db, const json& args);
// lapangan.foto_unduh: one photo's content.
HasilOperasi lapangan_foto_unduh(Db& db, const json& args);
// lapangan.rekap: one week or month of site work against the schedule; the
// reply written as text.
HasilTeks lapangan_rekap_teks(Db& db, const json& args);
// lapangan.kurva: the planned and actual cumulative progress per week.
HasilOperasi lapangan_kurva(Db& db, const json& args);
// scm.kritis: the current week judged against the critical-contract limits.
HasilOperasi scm_kritis(Db& db, const json& args);

}  // namespace kestrova
