// Daily wages and piecework: the project's wage settings and rates, wage
// vouchers filled from the attendance of approved daily reports, piecework
// contracts and their measured claims, their approval workflows and their
// payment from an account into the cash book, and what is still owed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// ---- settings and rates ----------------------------------------------------

// The ten trades, in the order the settings view and the worker form show.
inline constexpr std::string_view DAFTAR_KEAHLIAN[] = {
    "Mandor",      "Kepala tukang", "Tukang batu", "Tukang kayu", "Tukang besi",
    "Tukang cat",  "Tukang las",    "Pekerja",     "Operator",    "Lainnya"};

// A worker's resolved rate: `lembur` none means the statutory overtime rule.
struct TarifUpah {
  double harian = 0;
  std::optional<double> lembur;
  std::string nama;
  std::string keahlian;
};

// Every worker of the project (active or not) → his rate, or none when
// neither he nor his trade has a daily rate.
Bantu<std::unordered_map<std::string, std::optional<TarifUpah>>> tarif_upah_tukang(Db& db,
                                                                                     std::string_view proyek_id);
// The project's working days per week as stored; 6 without a settings row.
Bantu<int64_t> hari_kerja_proyek(Db& db, std::string_view proyek_id);
// The stored holiday switch; none without a settings row. Callers count 1
// and none as on.
Bantu<std::optional<int64_t>> baca_libur_otomatis(Db& db, std::string_view proyek_id);

// upah.atur: `proyek_id`; the settings view with proposals and rule texts.
HasilOperasi upah_atur(Db& db, const json& args);
// upah.atur_simpan: `proyek_id`; optional `hari_kerja`, `libur_otomatis`,
// `keahlian` [{keahlian, harian, lembur}], `tukang` [{id, upah, lembur}].
HasilOperasi upah_atur_simpan(Db& db, const json& args);

// ---- the computation ---------------------------------------------------------

struct AbsenSiap {
  std::string lap_id;
  std::string tukang_id;
  std::string tanggal;
  double hadir = 0;
  double lembur = 0;
};
// Attendance of the project's approved reports dated up to `sampai` that no
// voucher holds, in date order.
Bantu<std::vector<AbsenSiap>> absensi_siap_bon(Db& db, std::string_view proyek_id, std::string_view sampai);

// The rest-day label of a day: a national holiday's name, Sunday, or
// Saturday in a 5-day week; none for a working day.
std::optional<std::string> nama_istirahat_mingguan(const std::unordered_map<int64_t, std::string>& jenis,
                                                   const std::unordered_map<int64_t, std::string>& nama,
                                                   int64_t hari, int64_t hari_kerja);

// A daily wage per hour: a month of 25 working days (21 in a 5-day week)
// over 173 hours.
double upah_per_jam(double harian, int64_t hari_kerja);
// Overtime pay of `jam` hours on a working day: the typed rate per hour,
// else 1.5 times the hourly wage for the first hour and twice for the rest;
// nothing for no hours.
double lembur_hari_kerja(const TarifUpah& t, double jam, double per_jam);

// The income tax withheld from a daily worker's line: 0.5 % of the gross,
// whole rupiah, once the gross per distinct working day (at least one)
// exceeds 450,000.
double pph_upah_harian(double bruto, int64_t hari_berbeda);

// Rebuilds the voucher's attendance rows and worker lines from the
// attendance ready up to `sd`, keeping each staying worker's typed
// deduction, addition and notes. The number of attendance records taken.
Bantu<int64_t> hitung_bon_upah(Db& db, std::string_view bon_id, std::string_view proyek_id, std::string_view sd);

// ---- vouchers ------------------------------------------------------------------

// The wage voucher record (the reply of upah.bon_baca); reads `id`.
HasilOperasi baca_bon_upah(Db& db, const json& args);
// The money totals of a wage voucher as upah.bon_baca's `total` sums them.
struct TotalBon {
  double bruto = 0, potongan = 0, pph = 0;
};
// Every wage voucher's totals by id, in one read (a voucher without lines
// has zero totals).
Bantu<std::unordered_map<std::string, TotalBon>> total_bon_upah_semua(Db& db);
// The voucher's own columns; "Bon upah tidak ditemukan." without a row.
Bantu<json> detail_bon_upah(Db& db, std::string_view id);
// The header of a draft, or "Bon upah berstatus {}; hanya draf yang bisa
// diubah.".
Bantu<json> cek_bon_draf(Db& db, std::string_view id);
// The list row of one voucher.
Bantu<json> json_bon_upah(Db& db, std::string_view id);
Bantu<int64_t> nomor_bon_baru(Db& db, std::string_view proyek_id);
// The project's submitted daily reports that carry attendance.
Bantu<int64_t> laporan_absen_diajukan(Db& db, std::string_view proyek_id);

HasilOperasi upah_bon_daftar(Db& db, const json& args);
HasilOperasi upah_bon_buat(Db& db, const json& args);
HasilOperasi upah_bon_isi_ulang(Db& db, const json& args);
HasilOperasi upah_bon_hapus(Db& db, const json& args);
// upah.bon_ubah: `id`, optional `sd`, `potongan` [{tukang_id, nilai,
// keterangan, awal, tambahan, tambahan_ket, awal_tambahan}].
HasilOperasi upah_bon_ubah(Db& db, const json& args);
// upah.bon_status: `id`, `aksi`, `catatan`; for "bayar" the payment keys.
HasilOperasi upah_bon_status(Db& db, const json& args);

// ---- payment -------------------------------------------------------------------

struct HasilBayar {
  std::string kas_id;
  std::optional<std::string> peringatan;
};
// Writes the paid outgoing cash row of an approved voucher or claim: checks
// the payer and the account, the date, the balance (a bank warns, cash
// refuses), that the record has no live payment, and numbers the row in the
// cash book's BKK sequence. Reads `rekening_id`, `tanggal`, `bukti`,
// `_boleh_kas`, `_oleh_id`, `_oleh` from `args`. The row's approval is the
// record's own (`setuju`, whoever approved the voucher or claim and when);
// without one, the payer's.
struct Persetujuan {
  std::string oleh, waktu;
};
Bantu<HasilBayar> bayar_dari_rekening(Db& db, const json& args, std::string_view proyek_id,
                                      std::string_view sumber, std::string_view ref_id, std::string_view kategori,
                                      double nilai, std::string_view keterangan, std::string_view pihak,
                                      const Persetujuan& setuju = {});
// The approval stored on a voucher or claim record (`setuju_oleh`,
// `setuju_waktu`).
Persetujuan persetujuan_rekaman(const json& r);

// ---- piecework contracts ----------------------------------------------------------

// The contract record: its columns, the rekanan's name ("" without a
// supplier row), its priced items in the work items' order and `nilai`, the
// sum of the items' rounded values. "SPK borongan tidak ditemukan." without
// a row.
Bantu<json> detail_spk_borongan(Db& db, std::string_view id);
// Claims of the contract submitted, approved or paid: while there is one,
// its prices and items stay as they are.
Bantu<int64_t> opname_berjalan(Db& db, std::string_view borongan_id);
// 1 when a supplier row has the id (active or not), else 0.
Bantu<int64_t> rekanan_ada(Db& db, std::string_view id);

HasilOperasi borongan_baca(Db& db, const json& args);
// borongan.simpan: `proyek_id`, `id`, `nomor`, `rekanan_id`, `judul`,
// `tanggal`, optional `retensi`, `jenis_biaya`, `status`, `item`
// [{item_id, harga}] (the whole new list).
HasilOperasi borongan_simpan(Db& db, const json& args);
// borongan.daftar: `proyek_id`; every contract with its computed claims.
HasilOperasi borongan_daftar(Db& db, const json& args);

// ---- piecework claims ----------------------------------------------------------------

// One claim row as its record; `hitung_simpan` is the frozen calculation or
// null. "Opname borongan tidak ditemukan." without a row.
Bantu<json> detail_opname_borongan(Db& db, std::string_view id);
// borongan.opname_baca and every reader of a claim's money: reads `id`; the
// claim record with `hitung` (live while draft or submitted, else the
// frozen one), `borongan` (the contract record) and `kas` while a payment
// row stands.
HasilOperasi hitung_opname_borongan(Db& db, const json& args);
// Every claim's frozen calculation by id, in one read; null for a claim
// without one (hitung_opname_borongan computes that one live).
Bantu<std::unordered_map<std::string, json>> hitung_opname_beku_semua(Db& db);
// What the tax summary reads of a claim: its gross, the income tax withheld
// from it and the rate it was withheld at (0 and 0 when none was).
struct PajakOpname {
  double bruto = 0, pph = 0, tarif = 0;
};
Bantu<PajakOpname> pajak_opname(Db& db, std::string_view id);

// Claims of the contract still draft or submitted.
Bantu<int64_t> opname_terbuka(Db& db, std::string_view borongan_id);
// The contract's highest claim number plus one.
Bantu<int64_t> nomor_opname_baru(Db& db, std::string_view borongan_id);
// Claims of the contract numbered above `nomor`, whatever their status.
Bantu<int64_t> opname_sesudah(Db& db, std::string_view borongan_id, int64_t nomor);
// Writes the claim's cumulative volumes from the approved daily reports up
// to `sd`, each cut to its contract volume; items held by more than one
// active contract are left for the user to type.
Bantu<void> isi_volume_lapangan(Db& db, std::string_view opname_id, const json& spk, std::string_view proyek_id,
                                std::string_view sd);

// borongan.opname_buat: `borongan_id`, `id`, `sd`.
HasilOperasi borongan_opname_buat(Db& db, const json& args);
HasilOperasi borongan_opname_hapus(Db& db, const json& args);
// borongan.opname_ubah: `id`, optional `volume` [{item_id, volume, awal,
// keterangan}], `potongan`, `potongan_ket`, `isi_lapangan` "ya".
HasilOperasi borongan_opname_ubah(Db& db, const json& args);
// borongan.opname_status: `id`, `aksi`, `catatan`; for "bayar" the payment
// keys.
HasilOperasi borongan_opname_status(Db& db, const json& args);

// ---- what the project still owes ---------------------------------------------

// Every approved attendance record of the project valued: what a voucher
// froze for it, else the current rate by the plain working-day rule.
struct NilaiAbsensi {
  // (report id, value), ascending by report id.
  std::vector<std::pair<std::string, double>> per_laporan;
  // {dibon, belum_dibon, hari_orang, tanpa_tarif, tambahan}
  json ringkasan;
};
Bantu<NilaiAbsensi> nilai_absensi(Db& db, std::string_view proyek_id);

// Wages and piecework the project still owes: {bon, opname,
// absensi_belum_dibon, total}. Read by the payables list and the profit
// report, which have checked the caller's rights.
Bantu<json> utang_upah(Db& db, std::string_view proyek_id);
// Approved claims' amounts due by claim id, as TagihanBeku reads them from
// the frozen calculations that read as an object.
using TagihanKlaim = std::unordered_map<std::string, double>;
// The same with the attendance summary (nilai_absensi's `ringkasan`) the
// caller has read already, and the claims' amounts due when it has read
// them too.
Bantu<json> utang_upah_dengan(Db& db, std::string_view proyek_id, const json& absensi,
                              const TagihanKlaim* tagihan = nullptr);

// The amount due of a frozen calculation read as its parsed tree would give
// it (the last top-level `tagihan` when it is a number, else 0), without
// building the tree; false when the text is no JSON object.
class TagihanBeku : public nlohmann::json_sax<json> {
 public:
  double tagihan = 0;
  bool objek = false;

  bool null() override { return nilai(0); }
  bool boolean(bool) override { return nilai(0); }
  bool number_integer(number_integer_t x) override { return nilai(static_cast<double>(x)); }
  bool number_unsigned(number_unsigned_t x) override { return nilai(static_cast<double>(x)); }
  bool number_float(number_float_t x, const string_t&) override { return nilai(x); }
  bool string(string_t&) override { return nilai(0); }
  bool binary(binary_t&) override { return nilai(0); }
  bool start_object(std::size_t) override { return mulai(true); }
  bool start_array(std::size_t) override { return mulai(false); }
  bool end_object() override { return --dalam_, true; }
  bool end_array() override { return --dalam_, true; }
  bool key(string_t& k) override {
    if (dalam_ == 1) di_tagihan_ = k == "tagihan";
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  int dalam_ = 0;
  bool di_tagihan_ = false;

  bool nilai(double x) {
    if (dalam_ == 1 && di_tagihan_) tagihan = x;
    di_tagihan_ = false;
    return true;
  }
  bool mulai(bool obj) {
    if (dalam_ == 0) objek = obj;
    nilai(0);
    ++dalam_;
    return true;
  }
};


}  // namespace kestrova
