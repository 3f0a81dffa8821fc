// The company ledger: a fixed chart of accounts, a journal derived afresh
// for every report from the operational tables (bills, cash vouchers,
// payables, fixed assets) plus the manual journals, straight-line
// depreciation by the tax groups, and the balance reports built on it.
// Only `aset` and `jurnal` are written here; everything else is read.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// ---- chart of accounts -------------------------------------------------------

struct AkunBagan {
  std::string_view kode, nama, jenis;
};
// The 27 accounts in the order they are listed and searched.
std::span<const AkunBagan> bagan_akun();
// The chart row of exactly this code, or none.
const AkunBagan* akun_bagan(std::string_view kode);
// The text before the first ":" (the whole code without one).
std::string_view kode_dasar(std::string_view kode);

// The journal code of one cash, bank or petty-cash account is this prefix
// and its `rekening` id.
inline constexpr std::string_view AWALAN_KAS = "1-1100:";

// Whether the journal code is the account of one of `lain` (the petty cash
// of projects the caller does not see, rekening_proyek_lain); never when
// there is no such set.
bool kode_rekening_lain(std::string_view kode, const std::optional<std::unordered_set<std::string>>& lain);

// Cash, bank and petty-cash account names by `rekening` id.
using NamaRekening = std::unordered_map<std::string, std::string>;
// The name of a journal code: a cash account by its suffix, a chart code by
// the chart, anything else by itself.
std::string cari_akun(std::string_view kode, const NamaRekening& rekening);

// Debit and credit sums per full code, in byte order of the code.
using TotalAkun = std::map<std::string, std::pair<double, double>>;
// One balance row per code: akun, nama, jenis, debet, kredit, saldo (cents).
json baris_saldo_akun(const TotalAkun& total, const NamaRekening& rekening);

// The debit account of money going out or of a payable, by its category.
std::string_view akun_beban_kategori(std::string_view kategori, bool proyek);
// The credit account of other money coming in, by its category.
std::string_view akun_kredit_masuk(std::string_view kategori);

// Halves away from zero, to whole cents.
double bulat_sen(double x);

// ---- journal -----------------------------------------------------------------

struct BarisJurnal {
  std::string akun;
  double debet = 0, kredit = 0;
};
struct EntriJurnal {
  std::string tanggal, sumber, uraian;
  std::optional<std::string> proyek_id;
  std::vector<BarisJurnal> baris;
};

// What the ledger keeps of an approved bill for posting its receipt: the
// amount due and the tax block of its frozen calculation.
struct TagihanTerdaftar {
  double tagihan = 0;
  json pajak;
};
using DaftarTagihan = std::unordered_map<std::string, TagihanTerdaftar>;

// The entry of one approved bill from its record (termin.baca's reply) and
// the VAT percent of its project (none: the project is gone).
EntriJurnal entri_termin(const json& termin, std::optional<double> ppn_proyek);
// The date a bill's revenue is recognised on.
std::string tanggal_pengakuan_termin(const json& termin);

// Every paid cash voucher as its entry, in the order of date and creation.
Bantu<std::vector<EntriJurnal>> posting_kas(Db& db, const DaftarTagihan& tagihan);

// The whole journal up to the cut-off date (a valid "TTTT-BB-HH"), sorted
// by date, entries of one date in the order of their derivation.
Bantu<std::vector<EntriJurnal>> susun_jurnal(Db& db, std::string_view sd);
// The same journal with its entries left where each source made them and
// `urut` pointing at them in journal order: for a reader that only walks
// it, moving 100,000 entries into one list costs more than summing them.
// Moving the value keeps the pointers good.
struct JurnalTersusun {
  std::vector<EntriJurnal> awal, kas, lain;
  std::vector<EntriJurnal*> urut;
};
Bantu<JurnalTersusun> susun_jurnal_urut(Db& db, std::string_view sd);

// ---- fixed assets --------------------------------------------------------------

struct KelompokSusut {
  std::string_view kode;
  int umur;
  std::string_view nama;
};
std::span<const KelompokSusut> kelompok_penyusutan();
// The useful life in years of a group; 16 for a code outside the table.
int umur_kelompok(std::string_view kode);
// The stored asset row (its columns as JSON) with its depreciation up to
// the report date: umur, per_bulan, bulan, akumulasi, nilai_buku.
json hitung_penyusutan_aset(const json& aset, std::string_view sd);

// ---- operations ------------------------------------------------------------------

// The reports written as reply text (the journal list can hold every
// voucher); akun_laporan reads the same text back as the tree.
HasilTeks akun_laporan_teks(Db& db, const json& args);
HasilOperasi akun_laporan(Db& db, const json& args);
HasilOperasi akun_aset_daftar(Db& db, const json& args);
HasilOperasi akun_aset_simpan(Db& db, const json& args);
HasilOperasi akun_jurnal_daftar(Db& db, const json& args);
HasilOperasi akun_jurnal_simpan(Db& db, const json& args);
HasilOperasi akun_jurnal_batal(Db& db, const json& args);

}  // namespace kestrova
