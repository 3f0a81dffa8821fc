// Small pieces the billing files share; not for other modules.
#pragma once

#include <span>

#include <cmath>
#include <cstdint>
#include <vector>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/rentang_baris.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova {
class PenulisJson;  // inti/src/lib/penulis_json.hpp
}

namespace kestrova::termin_rinci {

inline constexpr std::string_view TIDAK_DITEMUKAN = "Tagihan tidak ditemukan.";

// A bill row's frozen record as a column of `termin`: the whole record with
// its line per item where it lies apart (kept compact, read back as its
// text), else what the row holds (the totals, or a record frozen before the
// lines were kept apart).
inline constexpr std::string_view HITUNG_BEKU =
    "coalesce((SELECT beku_teks(b.hitung) FROM termin_beku b WHERE b.termin_id = termin.id), hitung)";
// The same for a reader of the totals only: the row's own totals, the
// frozen record only where the row keeps none.
inline constexpr std::string_view HITUNG_RINGKAS =
    "coalesce(hitung, (SELECT beku_teks(b.hitung) FROM termin_beku b WHERE b.termin_id = termin.id))";

inline std::optional<double> angka_ada(const json& o, std::string_view kunci) {
  if (!o.is_object()) return std::nullopt;
  auto it = o.find(kunci);
  if (it == o.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

// A stored JSON text parsed; none when it is no JSON.
inline std::optional<json> urai(std::string_view teks) {
  json v = json::parse(teks, nullptr, false);
  if (v.is_discarded()) return std::nullopt;
  return v;
}

inline double bulat(double x) { return std::round(x); }

inline bool dihitung(std::string_view status) {
  return status == "disetujui" || status == "dikirim" || status == "dibayar";
}

// The bill's JSON form; without `urai_hitung` the frozen calculation is not
// read at all (no `hitung_simpan` key), for readers that take only a few of
// its members straight from the database.
Bantu<json> baca_termin_rinci(Db& db, std::string_view termin_id, bool urai_hitung);

// The JSON form of every bill the books count (approved, sent or paid), in
// table order; the frozen record (`hitung_simpan`) without its `item` array.
// With `kunci`, a progress bill whose frozen record reads as an object has
// only those members besides it; every other bill is whole.
Bantu<std::vector<json>> baca_termin_dibukukan(Db& db, std::span<const std::string_view> kunci = {});
// The same for a reader of a few numbers of each calculation: a progress
// bill whose frozen record reads as an object comes cut to `kunci` with
// the numbers at `jalur`; every other bill whole, without them.
Bantu<std::vector<std::pair<json, std::optional<AngkaJalur>>>> baca_termin_dibukukan_angka(
    Db& db, std::span<const std::string_view> kunci, std::span<const JalurAngka> jalur);

// hitung_termin with the project's light estimate already computed, for a
// reader that needs it besides.
Bantu<json> hitung_termin_dengan(Db& db, const json& tagihan, const Bantu<RabRingan>& rab);

// The project's estimate walked from the database as a bill's calculation
// reads it, item by item, with no copy of every item kept (the light
// estimate's copy was most of an open bill's read); only the lines a reader
// takes keep their texts. The totals of its last walk are kept for a reader
// after it in the same read (the register's contract value), the same as
// any walk of that read gives.
struct RabJalan {
  Db& db;
  std::string proyek_id;
  mutable std::optional<JumlahRabLihat> jumlah;
};
Bantu<json> hitung_termin_dengan(Db& db, const json& tagihan, const RabJalan& rab);
Bantu<json> hitung_termin_totalnya(Db& db, const json& tagihan, const RabJalan& rab);
Bantu<void> tulis_hitung_termin(Db& db, const json& tagihan, const RabJalan& rab, PenulisJson& w,
                                const std::optional<RentangBaris>& rentang = std::nullopt);
// nilai_kontrak from the walked estimate: the totals of its last walk, else
// its kept sum's where current, else of a walk of its own.
Bantu<NilaiKontrak> nilai_kontrak(Db& db, std::string_view proyek_id, const Bantu<RabJalan>& rab);

// The same without the line per item of an open bill (no `item` member):
// for readers of its totals, which are the same.
Bantu<json> hitung_termin_totalnya(Db& db, const json& tagihan, const Bantu<RabRingan>& rab);
// The same record as hitung_termin_dengan written as JSON text, byte for
// byte as the tree would be: an open bill's lines straight from their
// values, never a tree. With `rentang` only those lines of an open bill
// are written, and `item_jumlah` after them counts them all.
Bantu<void> tulis_hitung_termin(Db& db, const json& tagihan, const Bantu<RabRingan>& rab, PenulisJson& w,
                                const std::optional<RentangBaris>& rentang = std::nullopt);

// The schedule row of progress bill `nomor` under a fixed-percent scheme, or
// the refusal its calculation gives for a bill past the schedule.
Bantu<SyaratBayar::Jadwal> jadwal_termin_ke(const std::vector<SyaratBayar::Jadwal>& jadwal, int64_t nomor);

// A stored calculation record without its `item` array (the readers of
// its totals); none when the text is no JSON.
std::optional<json> urai_tanpa_baris(std::string_view teks);

// item id → summed installed volume of the project's approved daily
// reports up to and including `tanggal_sd` (cumulative from the first).
Bantu<std::unordered_map<std::string, double>> volume_lapangan_sd(Db& db, std::string_view proyek_id,
                                                                  std::string_view tanggal_sd);
// What a progress bill numbered `nomor` starts from: per item the larger of
// the approved field volume up to `tanggal_sd` and the cumulative volume of
// the last approved bill before it. Volumes typed into an earlier bill
// without daily reports would otherwise read as work undone.
Bantu<std::unordered_map<std::string, double>> volume_awal_termin(Db& db, std::string_view proyek_id, int64_t nomor,
                                                                  std::string_view tanggal_sd);
// Keeps beside bill `termin_id`'s frozen record what the next bill's
// calculation reads of it (its cumulative volume per item and three
// totals), so that the next bill reads them without the record's every
// line: to be called once the record is written. Nothing without a record
// frozen apart. Any later write of the record drops what is kept (the
// schema's triggers), and the record is read again.
Bantu<void> simpan_volume_lalu(Db& db, std::string_view termin_id);
// Retention deducted on the counted bills less what the retention releases
// hold (every status; `kecuali` left out); never below 0.
Bantu<double> sisa_retensi_ditahan(Db& db, std::string_view proyek_id, std::optional<std::string_view> kecuali);
// The deductions of a retention release from the argument `potongan`:
// [{nama, nilai rounded}] or a refusal.
Bantu<json> baca_daftar_potongan(const json& args);

struct Pencairan {
  json rinci;  // retensi_rinci: ditahan, potongan, bagian
  double nilai = 0;
};
// A retention release of `ditahan` less the deductions of `args`; refused
// when the deductions exceed what is held by more than half a rupiah.
Bantu<Pencairan> susun_pencairan(double ditahan, const json& args, json bagian);

}  // namespace kestrova::termin_rinci
