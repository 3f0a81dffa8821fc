// The fixed chart of accounts, the names and balance rows of journal codes,
// and the category tables that pick an account for a cash voucher.
#include <array>
#include <cmath>

#include "inti/src/akuntansi/akuntansi.hpp"
#include "inti/src/lib/angka.hpp"

namespace kestrova {

namespace {

// Holds the chart of accounts and answers questions about journal codes from it. A code is either
// a plain chart code or the cash prefix followed by the id of one cash account. baris_saldo_akun
// therefore looks up the class by the part before the colon and the name by the full code. Cash
// voucher categories are matched in a separate table with a fallback. The tables are constants, so
// the pointers, spans and views handed out from them stay valid for the whole run.
constexpr std::array<AkunBagan, 27> BAGAN = {{
    {"1-1100", "Kas & bank", "aset"},
    {"1-1200", "Piutang tagihan (termin)", "aset"},
    {"1-1300", "Piutang retensi", "aset"},
    {"1-1400", "Piutang kasbon tukang/mandor", "aset"},
    {"1-1500", "PPN masukan", "aset"},
    {"1-2100", "Aset tetap (alat, kendaraan, peralatan)", "aset"},
    {"1-2200", "Akumulasi penyusutan", "aset"},
    {"2-1100", "Utang usaha (rekanan)", "kewajiban"},
    {"2-1200", "Uang muka dari pemberi kerja", "kewajiban"},
    {"2-1300", "Utang pajak (PPN keluaran & PPh dipotong)", "kewajiban"},
    {"2-1400", "Utang retensi borongan", "kewajiban"},
    {"2-1500", "Utang pinjaman", "kewajiban"},
    {"3-1000", "Modal", "ekuitas"},
    {"3-2000", "Laba ditahan", "ekuitas"},
    {"4-1000", "Pendapatan jasa konstruksi", "pendapatan"},
    {"4-9000", "Pendapatan lain", "pendapatan"},
    {"5-1100", "Beban upah proyek", "beban"},
    {"5-1200", "Beban bahan proyek", "beban"},
    {"5-1300", "Beban alat proyek", "beban"},
    {"5-1400", "Beban subkon / borongan", "beban"},
    {"5-1500", "Beban lain proyek", "beban"},
    {"5-1600", "Beban BPJS Ketenagakerjaan konstruksi", "beban"},
    {"5-1700", "Denda & potongan tagihan", "beban"},
    {"6-1000", "Beban umum kantor", "beban"},
    {"6-2000", "Beban penyusutan", "beban"},
    {"6-3000", "Beban PPh final jasa konstruksi", "beban"},
    {"6-9000", "Selisih & beban lain", "beban"},
}};

struct KategoriAkun {
  std::string_view kategori, akun;
};
// Not every entry is an expense account: "aset" and "kasbon" lead to asset accounts, and "pajak",
// "utang" and "retensi_borongan" to liabilities.
constexpr KategoriAkun BEBAN_KATEGORI[] = {
    {"alat", "5-1300"},  {"sewa", "5-1300"},        {"upah", "5-1100"},   {"bpjs", "5-1600"},
    {"aset", "1-2100"},  {"po", "5-1200"},          {"bahan", "5-1200"},  {"bahan_tunai", "5-1200"},
    {"pajak", "2-1300"}, {"utang", "2-1100"},       {"subkon", "5-1400"}, {"borongan", "5-1400"},
    {"kasbon", "1-1400"}, {"retensi_borongan", "2-1400"},
};


}  // namespace

std::span<const AkunBagan> bagan_akun() { return BAGAN; }

// Matches the whole code, so "1-1100:rek-a" finds nothing unless it is first cut by kode_dasar.
// Callers must handle the null for an unknown code.
const AkunBagan* akun_bagan(std::string_view kode) {
  for (const auto& a : BAGAN)
    if (a.kode == kode) return &a;
  return nullptr;
}

// Without a colon find returns npos and the whole code comes back. The result is a view into the
// caller's text and must not outlive it.
std::string_view kode_dasar(std::string_view kode) { return kode.substr(0, kode.find(':')); }

// Without a set the answer is false for every code.
bool kode_rekening_lain(std::string_view kode, const std::optional<std::unordered_set<std::string>>& lain) {
  return lain && kode.starts_with(AWALAN_KAS) && lain->contains(std::string(kode.substr(AWALAN_KAS.size())));
}

std::string cari_akun(std::string_view kode, const NamaRekening& rekening) {
  if (kode.starts_with(AWALAN_KAS)) {
    // A prefix with no id after it is named as undetermined even if the map has an entry for the
    // empty id.
    auto it = rekening.find(std::string(kode.substr(AWALAN_KAS.size())));
    return std::string("Kas & bank — ") +
           (it == rekening.end() || kode.size() == AWALAN_KAS.size() ? std::string("rekening belum ditentukan")
                                                                     : it->second);
  }
  if (const auto* a = akun_bagan(kode)) return std::string(a->nama);
  if (kode == KODE_PROYEK_LAIN) return std::string(NAMA_PROYEK_LAIN);
  // An unknown code serves as its own name, so its row can still be identified.
  return std::string(kode);
}

double bulat_sen(double x) { return std::round(x * 100) / 100; }

json baris_saldo_akun(const TotalAkun& total, const NamaRekening& rekening) {
  json hasil = json::array();
  for (const auto& [kode, dk] : total) {
    const auto* a = akun_bagan(kode_dasar(kode));
    // A code outside the chart is treated as an asset and so gets a debit balance.
    const std::string_view jenis = a ? a->jenis : std::string_view("aset");
    const bool debet_normal = jenis == "aset" || jenis == "beban";
    // Taken from the unrounded sums and rounded afterwards: credit 3,500,000.006 less debit
    // 1,000,000.004 gives 2,500,000.00, where the rounded sides would give 2,500,000.01.
    const double saldo = debet_normal ? dk.first - dk.second : dk.second - dk.first;
    hasil.push_back({{"akun", kode},
                     {"nama", cari_akun(kode, rekening)},
                     {"jenis", jenis},
                     {"debet", angka_json(bulat_sen(dk.first))},
                     {"kredit", angka_json(bulat_sen(dk.second))},
                     {"saldo", angka_json(bulat_sen(saldo))}});
  }
  return hasil;
}

std::string_view akun_beban_kategori(std::string_view kategori, bool proyek) {
  for (const auto& k : BEBAN_KATEGORI)
    if (k.kategori == kategori) return k.akun;
  // The project flag matters only for categories outside the table; "alat" gives 5-1300 with or
  // without a project.
  return proyek ? "5-1500" : "6-1000";
}

std::string_view akun_kredit_masuk(std::string_view kategori) {
  if (kategori == "modal") return "3-1000";
  if (kategori == "pinjaman") return "2-1500";
  // Every other category, "termin" included, is credited to other income.
  return "4-9000";
}

}  // namespace kestrova
