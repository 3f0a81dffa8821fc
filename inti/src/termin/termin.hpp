// Progress billing: the bills of a contracted project (down payment,
// numbered progress bills, retention releases), the payment terms they
// follow, the bill calculation that is frozen at approval, the workflow and
// the payment receipt into the cash book. Other modules read bills only
// through termin_baca and termin_daftar (and hitung_termin, the register's
// summary termin_ringkas_dengan and the closing overview's retensi_termin),
// whose answer keys are fixed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

struct RabRingan;  // the light estimate, inti/src/rab/rab.hpp

// The payment terms of one project, normalised from its contract row.
struct SyaratBayar {
  struct Jadwal {
    double persen = 0;  // cumulative payment percent
    double syarat = 0;  // physical progress percent the bill needs
  };
  struct Potongan {
    std::string nama;
    double persen = 0;
  };
  std::string jenis;  // the project's: "pemerintah", "subkon", "swasta"
  double uang_muka = 0;
  double retensi = 0;
  bool retensi_potong = true;  // false: a maintenance bond replaces retention
  std::string skema_bayar;     // "prestasi" or "termin"
  std::vector<Jadwal> jadwal_termin;
  std::vector<Potongan> potongan;
  std::optional<double> pph_persen;
  double um_mulai = 0;
  double um_lunas = 100;
  std::string termin_dasar;  // "kini" or "awal"
  double denda_permil = 1;
  std::string denda_dasar;
  double denda_maks = 5;
  bool pemungut_ppn = false;
  std::optional<int64_t> mulai;  // day number
  std::optional<int64_t> waktu_hari;
  std::optional<double> denda_bagian;
  std::optional<double> mos_persen;
};

// One bill in its JSON form (also the argument record of hitung_termin), or
// "Tagihan tidak ditemukan.". Stored JSON texts that do not parse read as
// their empty form; the frozen calculation travels as `hitung_simpan`.
Bantu<json> baca_termin(Db& db, std::string_view termin_id);

// "Kontrak belum dicatat." without a contract row.
Bantu<SyaratBayar> muat_syarat_bayar(Db& db, std::string_view proyek_id);

// The calculation of a progress bill: the frozen record when the bill
// carries one, else computed from the project as it stands. Reads only.
Bantu<json> hitung_termin(Db& db, const json& tagihan);

// Every bill the books count (approved, sent or paid) as termin.baca reads
// it, in table order and in one read of the table, except that a progress
// bill's frozen record comes without its line per item. A down payment or
// retention release reads its project's terms once per project. With
// `kunci`, each record has only those members and `hitung`: a progress bill
// with its frozen record is then not read whole.
Bantu<std::vector<json>> termin_dibukukan(Db& db, std::span<const std::string_view> kunci = {});

// A path of member names from the top of a bill's calculation to one of its
// numbers, e.g. {"pajak", "pph"}.
using JalurAngka = std::span<const std::string_view>;
using AngkaJalur = std::vector<std::optional<double>>;
// The numbers at `jalur` of a calculation as its tree holds them: each a
// JSON number there (of repeated members the last, as the parse keeps
// it), none where there is none.
AngkaJalur angka_hitung(const json& hitung, std::span<const JalurAngka> jalur);
// The same numbers read from the calculation's text in one pass, without
// the tree; none when the text is no JSON or no object.
std::optional<AngkaJalur> angka_hitung_teks(std::string_view teks, std::span<const JalurAngka> jalur);

// termin_dibukukan with `kunci`, for a reader of a few of each calculation's
// numbers: each bill's record cut to `kunci` and the numbers at `jalur` of
// its calculation. A progress bill whose frozen record reads as an object
// has them read from its text; every other bill is computed as
// termin_dibukukan computes it.
struct TerminAngka {
  json rekaman;
  AngkaJalur angka;
};
Bantu<std::vector<TerminAngka>> termin_dibukukan_angka(Db& db, std::span<const std::string_view> kunci,
                                                       std::span<const JalurAngka> jalur);

// A progress bill's frozen calculation read from the text its row keeps
// (the totals; the line per item lies apart): what termin_baca gives under
// `hitung`, less the `item` array. None when the text is no JSON object:
// the bill is then computed, and only termin_baca reads it.
std::optional<json> termin_hitung_tersimpan(std::string_view teks);

// The tax block of an amount `dasar` that contains PPN at `ppn_persen`.
json hitung_pajak_termin(double dasar, double ppn_persen, std::optional<double> pph_persen, bool pemungut,
                         double tagihan);

// What the closing overview takes of the bill register, from the same rows
// and with the same sums as termin_daftar: the retention deducted and
// released (its `ringkas` retensi_dipotong and retensi_cair), the
// retention releases in register order with the members the overview
// shows, and the count of bills not yet done (draft to sent). One read of
// the bills; an open progress bill is not computed (none of its amounts
// enter these sums), only the refusal its calculation gives for a bill past
// the contract's schedule is given as the register gives it.
struct RetensiTermin {
  struct Rilis {
    json id, status, tagihan, bayar_tanggal;
  };
  double dipotong = 0, cair = 0;
  std::vector<Rilis> rilis;
  bool semua_rilis_dibayar = true;
  int64_t belum_selesai = 0;
};
Bantu<RetensiTermin> retensi_termin(Db& db, std::string_view proyek_id);

// The cumulative volume per item of the project's last approved progress
// bill (approved, sent or paid), as its frozen record holds it, with the
// bill's number (0 without such a bill, and then no volumes). What the
// supervisor approved on a bill is verified work, whatever the daily
// reports hold.
struct VolumeTerminDisetujui {
  int64_t nomor = 0;
  std::unordered_map<std::string, double> vol_sd;
};
Bantu<VolumeTerminDisetujui> volume_termin_disetujui(Db& db, std::string_view proyek_id);

// ---- operations ----------------------------------------------------------
HasilOperasi termin_baca(Db& db, const json& args);    // `id`
// The same reply written as text, byte for byte: an open bill's line per
// item never becomes a tree.
HasilTeks termin_baca_teks(Db& db, const json& args);
// The working set of termin_baca, in bytes, before it runs.
Bantu<size_t> kerja_termin_baca(Db& db, const json& args);
HasilOperasi termin_daftar(Db& db, const json& args);  // `proyek_id`
// The register's `ringkas` alone, from the same estimate: the same figures,
// or the same refusal, from one read of the bills. A bill that counts for
// nothing yet (draft or submitted) is not computed, unless its number lies
// past a fixed-percent schedule, where its calculation refuses; an approved
// progress bill is summed from the totals its row keeps.
Bantu<json> termin_ringkas_dengan(Db& db, std::string_view proyek_id, const Bantu<RabRingan>& rab);
HasilOperasi termin_buat(Db& db, const json& args);
HasilOperasi termin_ubah(Db& db, const json& args);
// What the audit row of `termin.ubah` keeps, read before the change. `data`:
// the arguments with the elements of `volume` that would change nothing
// stored left out (a whole bill sent again repeats every line), the rest as
// it came; none without a list of lines. `sebelum`: the stored value of
// everything the arguments set: per line kept, its `item_id` and the stored
// value of each cell it sends (a line the bill has no row for holds 0 and
// ""), and the bill's own members it sends (`denda` also `denda_manual`,
// a retention release's `potongan` its `nilai` and `retensi_rinci`); none
// for arguments that name no bill.
Bantu<IsiJejak> termin_ubah_jejak(Db& db, const json& args);
HasilOperasi termin_isi_lapangan(Db& db, const json& args);
HasilOperasi termin_status(Db& db, const json& args);
HasilOperasi termin_hapus(Db& db, const json& args);

// Writes the incoming cash row of bill `termin_id` (a `termin` row's id)
// unless a cash row of source "termin" already refers to it. With no
// `rekening_id` no account is checked or numbered for; `oleh` is the acting
// name, written as maker and payer. Gives success or an error text.
Bantu<void> terima_bayar_termin(Db& db, std::string_view termin_id,
                                std::optional<std::string_view> rekening_id,
                                std::string_view oleh);

// "Termin" or "Opname" (subcontract).
inline std::string_view label_termin(std::string_view jenis_proyek) {
  return jenis_proyek == "subkon" ? "Opname" : "Termin";
}

}  // namespace kestrova
