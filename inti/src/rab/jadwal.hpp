// The schedule of the estimate: every work item placed on a scale of weeks
// (start week `mulai`, 1 = the first, and `durasi` in weeks), the planned
// weekly share of the RAB value and its running total (the S-curve).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// A number of weeks as typed: rounded half away from zero, saturating at
// the 64-bit limits, NaN giving 0.
int64_t bulat_minggu(double x);

// An item's weight: its amount's share of the subtotal `sub`, percent; 0
// when the subtotal is not above 0.
double bobot_item(double jumlah, double sub);

// Start week and duration of one section in a proposed schedule.
struct RentangMinggu {
  int64_t mulai = 1;
  int64_t durasi = 1;
  bool operator==(const RentangMinggu&) const = default;
};

// The proposal for sections of the given weights (shares of the subtotal,
// in RAB order) over `n` weeks (1 to 520): each section starts halfway
// through the one before it, and its duration follows its weight on a scale
// that is searched, in at most 50 passes, until the last section ends in
// week `n`; then every section is fitted into weeks 1 to `n`.
std::vector<RentangMinggu> usulan_jadwal(const std::vector<double>& bobot, int64_t n);

// The plan the recaps and the S-curve measure against, from the light
// estimate: each item's weight (its share of the subtotal, percent) in the
// estimate's order, the cumulative plan per week and the weeks shown, as
// the schedule's answer gives them.
struct RencanaJadwal {
  std::vector<std::pair<std::string, double>> bobot;
  std::vector<double> minggu;  // the plan of each week
  json kumulatif = json::array();
  int64_t jumlah_minggu = 1;
  int64_t belum_dijadwal = 0;
  double sub = 0;  // the subtotal the weights are shares of
};
struct RabRingan;
Bantu<RencanaJadwal> rencana_jadwal(Db& db, std::string_view proyek_id, const RabRingan& rab);
// The same plan from one walk of the estimate that keeps no item: each item
// is handed to `tiap` as it is read (its place the count of those before
// it), `sub` is the subtotal, and `bobot` stays empty: a reader of a few
// items' weights takes bobot_item of those alone.
struct ItemRabLihat;
Bantu<RencanaJadwal> rencana_jadwal(Db& db, std::string_view proyek_id,
                                    const std::function<void(const ItemRabLihat&)>& tiap);
// The schedule's answer (as jadwal_dari_rab gives it) from the light estimate.
HasilOperasi jadwal_dari_rab_ringan(Db& db, std::string_view proyek_id, const RabRingan& rab);

// ---- operations --------------------------------------------------------------
// jadwal: `proyek_id`; the items with their weights, start and duration, the
// weekly and cumulative plan, the number of weeks shown, the project's
// execution time, the number of unscheduled items and the RAB subtotal.
// The reply is written as text from one walk of the estimate; with
// `item_dari` / `item_sampai` only those items, with `item_jumlah` (all of
// them) and `item_revisi` (the project's revision it was read at).
HasilTeks jadwal_teks(Db& db, const json& args);
// The same read back as the tree, for the engine's callers.
HasilOperasi baca_jadwal(Db& db, const json& args);
// The same tree from the project's estimate `rab` (the `hitung_rab` answer)
// when the caller has it already: what jadwal_teks writes, read back.
HasilOperasi jadwal_dari_rab(Db& db, std::string_view proyek_id, const json& rab);
// jadwal.ubah: `id` of the item, `mulai` and/or `durasi`.
HasilOperasi ubah_jadwal(Db& db, const json& args);
// jadwal.otomatis: `proyek_id`, `minggu`; schedules every item of every
// section that holds one and sets the execution time.
HasilOperasi jadwal_otomatis(Db& db, const json& args);
// jadwal.waktu: `proyek_id`, `minggu` (absent or no number clears it).
HasilOperasi jadwal_waktu(Db& db, const json& args);

}  // namespace kestrova
