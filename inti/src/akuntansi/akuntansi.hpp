// The company ledger: a fixed chart of accounts, a journal derived afresh
// for every report from the operational tables (bills, cash vouchers,
// payables, fixed assets) plus the manual journals, straight-line
// depreciation by the tax groups, and the balance reports built on it.
// Only `aset` and `jurnal` are written here; everything else is read.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "inti/src/kas/kas.hpp"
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

// The one line into which a caller who sees only some projects gets the
// part of an entry that belongs to a project out of sight (an asset code
// outside the chart, named by itself).
inline constexpr std::string_view KODE_PROYEK_LAIN = "1-9000";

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

// The journal as the reports derive it, in flat storage: the entries'
// texts end to end in one buffer, all their lines in one list, the
// accounts numbered as they are first met. 100,000 entries each with its
// own texts and lines on the heap cost more to make, walk and free than
// to sum.
class JurnalRapat {
 public:
  struct Teks {
    uint32_t awal = 0, panjang = 0;
  };
  struct Baris {
    uint32_t akun = 0;
    double debet = 0, kredit = 0;
  };
  struct Entri {
    Teks tanggal, sumber, uraian, proyek;
    bool ada_proyek = false;
    uint32_t baris_awal = 0, baris_n = 0;
  };

  // A new entry, its description the pieces end to end; the lines added
  // next are its own.
  size_t mulai(std::string_view tanggal, std::string_view sumber, std::initializer_list<std::string_view> uraian,
               std::optional<std::string_view> proyek = std::nullopt);
  // The lines of entry `i` begin anew after all others (a reversal's lines
  // are known only once every voucher is read); the lines added next are
  // its own.
  void buka_baris(size_t i);
  // The number of a journal code, given it when first met.
  uint32_t akun(std::string_view kode);
  void debet(uint32_t akun, double x) { tambah({akun, x, 0}); }
  void kredit(uint32_t akun, double x) { tambah({akun, 0, x}); }
  void debet(std::string_view kode, double x) { debet(akun(kode), x); }
  void kredit(std::string_view kode, double x) { kredit(akun(kode), x); }
  void catat(std::string_view kode, double debet, double kredit) { tambah({akun(kode), debet, kredit}); }

  const std::vector<Entri>& entri() const { return entri_; }
  std::string_view teks(Teks t) const { return {buf_.data() + t.awal, t.panjang}; }
  std::span<const Baris> baris(const Entri& e) const { return {baris_.data() + e.baris_awal, e.baris_n}; }
  std::span<Baris> baris(size_t i) { return {baris_.data() + entri_[i].baris_awal, entri_[i].baris_n}; }
  size_t jumlah_akun() const { return kode_.size(); }
  std::string_view kode(uint32_t akun) const { return kode_[akun]; }
  // Room for this many more entries, their lines and texts: found before
  // they are written, 40,000 entries grown into place would be moved and
  // their memory touched anew at each doubling. Room never used is never
  // touched.
  void siapkan(size_t entri);
  // Whether every text fits the 32-bit places it is kept at.
  bool muat() const { return buf_.size() <= UINT32_MAX; }
  // Entry `i` as a list entry of its own, for the readers that want one.
  EntriJurnal salin(size_t i) const;

 private:
  struct HashTeks {
    using is_transparent = void;
    size_t operator()(std::string_view t) const { return std::hash<std::string_view>{}(t); }
  };
  std::string buf_;
  std::vector<Entri> entri_;
  std::vector<Baris> baris_;
  std::vector<std::string> kode_;
  std::unordered_map<std::string, uint32_t, HashTeks, std::equal_to<>> nomor_akun_;
  size_t terbuka_ = 0;  // the entry the lines added go to
  std::optional<Teks> proyek_akhir_;  // the last project written

  Teks tulis(std::string_view t);
  void tambah(const Baris& b) {
    baris_.push_back(b);
    ++entri_[terbuka_].baris_n;
  }
};

// What the ledger keeps of an approved bill for posting its receipt: the
// amount due and what of it the owner withholds as tax (its frozen
// calculation's pajak.ppn_dipungut and pajak.pph).
struct TagihanTerdaftar {
  double tagihan = 0, ppn_dipungut = 0, pph = 0;
};
using DaftarTagihan = std::unordered_map<std::string, TagihanTerdaftar>;

// The entry of one approved bill from its record (termin.baca's reply) and
// the VAT percent of its project (none: the project is gone).
EntriJurnal entri_termin(const json& termin, std::optional<double> ppn_proyek);
// The date a bill's revenue is recognised on.
std::string tanggal_pengakuan_termin(const json& termin);

// The whole journal up to the cut-off date (a valid "TTTT-BB-HH"), sorted
// by date, entries of one date in the order of their derivation.
Bantu<std::vector<EntriJurnal>> susun_jurnal(Db& db, std::string_view sd);
// The same journal kept flat, with `urut` its entries' places in journal
// order: for a reader that only walks it.
struct JurnalTersusun {
  JurnalRapat jurnal;
  std::vector<uint32_t> urut;
};
Bantu<JurnalTersusun> susun_jurnal_urut(Db& db, std::string_view sd);
// The rows the journal is put together from, before the fixed assets' (the
// vouchers by their last rowid: a count would step every row): the room
// its entries are given, and what a report's working set grows with.
Bantu<size_t> baris_sumber_jurnal(Db& db);

// ---- fixed assets --------------------------------------------------------------

struct KelompokSusut {
  std::string_view kode;
  int umur;
  std::string_view nama;
};
// The useful life in years of a group; 16 for a code outside the table.
int umur_kelompok(std::string_view kode);
// The stored asset row (its columns as JSON) with its depreciation up to
// the report date: umur, per_bulan, bulan, akumulasi, nilai_buku.
json hitung_penyusutan_aset(const json& aset, std::string_view sd);

// ---- operations ------------------------------------------------------------------

// The reports written as reply text (the journal list can hold every
// voucher).
HasilTeks akun_laporan_teks(Db& db, const json& args);
// Its working set, estimated from the journal's sources before it runs.
Bantu<size_t> kerja_akun_laporan(Db& db, const json& args);
HasilOperasi akun_aset_daftar(Db& db, const json& args);
HasilOperasi akun_aset_simpan(Db& db, const json& args);
HasilOperasi akun_jurnal_daftar(Db& db, const json& args);
HasilOperasi akun_jurnal_simpan(Db& db, const json& args);
HasilOperasi akun_jurnal_batal(Db& db, const json& args);

}  // namespace kestrova
