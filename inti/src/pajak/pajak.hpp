// Tax: the company's registers of VAT invoices (faktur) and final-tax
// withholding slips (bukti potong), the monthly summary with the documents
// that project records still call for, and the two import files for the
// tax office's system: the bulk invoice XML and the slip table.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inti/src/format/teks_xml.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// ---- shared pieces -----------------------------------------------------------

// One object code of the final tax on construction services, with its rate
// in percent.
struct KodeObjek {
  std::string_view kode;
  double tarif;
  std::string_view nama;
};
inline constexpr std::array<KodeObjek, 7> KODE_OBJEK{{
    {"28-409-22", 1.75, "Pekerjaan konstruksi — SBU kualifikasi kecil / SKK perseorangan"},
    {"28-409-23", 4, "Pekerjaan konstruksi — tanpa SBU / SKK"},
    {"28-409-24", 2.65, "Pekerjaan konstruksi — SBU selain kualifikasi kecil"},
    {"28-409-25", 2.65, "Pekerjaan konstruksi terintegrasi — dengan SBU"},
    {"28-409-26", 4, "Pekerjaan konstruksi terintegrasi — tanpa SBU"},
    {"28-409-27", 3.5, "Jasa konsultansi konstruksi — dengan SBU / SKK"},
    {"28-409-28", 6, "Jasa konsultansi konstruksi — tanpa SBU / SKK"},
}};

// The characters 0 to 9 of a text, in their order.
std::string hanya_angka(std::string_view teks);
// One company-profile value ("pt." + nama) as text; "" without a row.
Bantu<std::string> baca_meta_pt(Db& db, std::string_view nama);

// ---- VAT invoices ------------------------------------------------------------

// The invoice query; callers append their condition.
inline constexpr std::string_view SQL_FAKTUR =
    "SELECT f.id, f.proyek_id, f.arah, f.sumber, f.ref_id, f.nomor, f.tanggal, f.masa, f.kode, f.lawan_nama, "
    "f.lawan_npwp, f.lawan_alamat, f.uraian, f.harga, f.dpp_lain, f.ppn, f.status, f.keterangan, f.pembuat, "
    "p.nama AS proyek "
    "FROM faktur f JOIN proyek p ON p.id = f.proyek_id";
// The positions of SQL_FAKTUR's columns, found once per statement.
struct KolomFaktur {
  explicit KolomFaktur(const Pernyataan& st);
  int id, proyek_id, arah, sumber, ref_id, nomor, tanggal, masa, kode, lawan_nama, lawan_npwp, lawan_alamat, uraian,
      harga, dpp_lain, ppn, status, keterangan, pembuat, proyek;
};
// One row of SQL_FAKTUR as the invoice's JSON form.
json json_ppn(const Pernyataan& st, const KolomFaktur& kolom);
// The one invoice that `sql` (SQL_FAKTUR and a condition on ?1) finds; none
// without a row.
Bantu<std::optional<json>> baca_faktur(Db& db, std::string_view sql, std::string_view param);
// "02" for an owner that is a collecting government body, "03" for any
// other collecting owner, "04" when the owner does not collect.
Bantu<std::string> kode_transaksi_bawaan(Db& db, std::string_view proyek_id);
// (dpp_lain, ppn) of a price under a transaction code.
std::pair<double, double> hitung_ppn_faktur(double harga, std::string_view kode);

HasilOperasi pajak_faktur_simpan(Db& db, const json& args);
HasilOperasi pajak_faktur_batal(Db& db, const json& args);

// ---- withholding slips -------------------------------------------------------

inline constexpr std::string_view SQL_BUPOT =
    "SELECT b.id, b.proyek_id, b.arah, b.sumber, b.ref_id, b.nomor, b.tanggal, b.masa, b.kode_objek, b.tarif, "
    "b.dpp, b.pph, b.lawan_nama, b.lawan_npwp, b.dokumen, b.status, b.keterangan, b.pembuat, p.nama AS proyek "
    "FROM bupot b JOIN proyek p ON p.id = b.proyek_id";
// The positions of SQL_BUPOT's columns, found once per statement.
struct KolomBupot {
  explicit KolomBupot(const Pernyataan& st);
  int id, proyek_id, arah, sumber, ref_id, nomor, tanggal, masa, kode_objek, tarif, dpp, pph, lawan_nama, lawan_npwp,
      dokumen, status, keterangan, pembuat, proyek;
};
// One row of SQL_BUPOT as the slip's JSON form, as json_ppn.
json json_bupot(const Pernyataan& st, const KolomBupot& kolom);

HasilOperasi pajak_bupot_simpan(Db& db, const json& args);
HasilOperasi pajak_bupot_batal(Db& db, const json& args);

// ---- summary and exports -----------------------------------------------------

// The projects a caller may see: none = no limit.
using ProyekBoleh = std::optional<std::vector<std::string>>;
ProyekBoleh baca_proyek_boleh(const json& args);

// The documents that approved bills, supplier bills with VAT and approved
// piecework claims still call for, in that order; never limited by period.
Bantu<json> usulan_pajak(Db& db, const ProyekBoleh& boleh, const std::optional<std::string>& proyek_id);

HasilOperasi pajak_ringkas(Db& db, const json& args);

// The text with & < > " ' written as entities and every character that an
// XML 1.0 document may not hold left out.
inline std::string teks_xml(std::string_view teks) { return teks_xml(teks, TerlarangXml::buang); }
bool faktur_draf_keluaran(const json& faktur);

HasilOperasi pajak_ekspor_xml(Db& db, const json& args);
HasilOperasi pajak_ekspor_bupot(Db& db, const json& args);
// The slip table as a workbook: {nama, data (Base64 .xlsx), baris, petunjuk}.
HasilOperasi pajak_ekspor_bupot_excel(Db& db, const json& args);

}  // namespace kestrova
