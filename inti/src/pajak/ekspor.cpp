// The two import files for the tax office's system, both taken from the
// summary's lists: the bulk XML of the output invoices not yet numbered,
// and the semicolon table of the slips the company itself reports, also as
// a workbook.
#include <string>
#include <vector>

#include "inti/src/format/tulis_csv.hpp"
#include "inti/src/format/tulis_lembar.hpp"
#include "inti/src/format/tulis_xlsx.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/pajak/pajak.hpp"

namespace kestrova {

namespace {

// Each export first needs the company's 16-digit tax number, then reads one summary from
// pajak_ringkas, so the period and project filters in the arguments act there. The invoice export
// picks the drafts, builds XML text with elemen and baris, and gives it up if a buyer number has
// the wrong length. The slip exports share baris_bupot, whose JSON rows feed both the semicolon
// text and the workbook in the column order of KOLOM_BUPOT. A refusal returns its message in place
// of a file.
constexpr std::string_view TOLAK_NPWP = "Isi NPWP perusahaan 16 digit di Pengaturan perusahaan terlebih dahulu.";
// The codes 010000 and UM.0030 named here are those pajak_ekspor_xml writes as Code and Unit, so
// change both places together.
constexpr std::string_view PETUNJUK_XML =
    "Di Coretax: e-Faktur › Pajak Keluaran › Impor Data › pilih berkas XML ini. Setelah faktur ditandatangani, "
    "salin nomor faktur ke Kestrova (status menjadi Terbit). Kode barang/jasa 010000 (Jasa Zozidazize) dan satuan "
    "UM.0030 (Kegiatan) — ubah di Coretax bila perlu kode yang lebih rinci.";
constexpr std::string_view PETUNJUK_BUPOT =
    "Salin kolom-kolom ini ke berkas resmi DJP \"BPU Excel to XML\" (pajak.go.id › Coretax › Template XML dan "
    "Converter), lembar DATA, lalu buat XML dan impor di Coretax e-Bupot › BPPU. Susunan kolom resmi diikuti dari "
    "berkas DJP versi terbaru.";

// The company's 16 NPWP digits, or the refusal.
Bantu<std::string> npwp_perusahaan(Db& db) {
  // Separators go before the count: 0123.4567.8901.2345 passes as 0123456789012345, while 15
  // digits are refused. Callers rely on the 16 when they append six zeros.
  std::string npwp = hanya_angka(COBA(baca_meta_pt(db, "npwp")));
  if (npwp.size() != 16) return std::unexpected(std::string(TOLAK_NPWP));
  return npwp;
}

// A missing and an empty masa both give "semua"; 2025-07 gives faktur-keluaran-2025-07.xml.
std::string nama_berkas(const json& args, std::string_view awal, std::string_view akhir) {
  std::string masa = teks_opsional(args, "masa").value_or("");
  std::string s(awal);
  s += masa.empty() ? "semua" : masa;
  s += akhir;
  return s;
}

// Escapes nilai but not nama, which must be a plain tag name. An empty value still gets an opening
// and a closing tag, the form the test requires.
void elemen(std::string& xml, int indent, std::string_view nama, std::string_view nilai) {
  xml.append(static_cast<size_t>(indent), ' ');
  xml += '<';
  xml += nama;
  xml += '>';
  xml += teks_xml(nilai);
  xml += "</";
  xml += nama;
  xml += ">\n";
}
// Writes isi unescaped, so it suits fixed tags; text from a record has to go through elemen.
void baris(std::string& xml, int indent, std::string_view isi) {
  xml.append(static_cast<size_t>(indent), ' ');
  xml += isi;
  xml += '\n';
}

// Null becomes an empty text, so the keys baris_bupot fills with null can be written without a
// type error.
std::string kolom_apa_adanya(const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }
double angka_atau_0(const json& v) { return v.is_number() ? v.get<double>() : 0; }

}  // namespace

HasilOperasi pajak_ekspor_xml(Db& db, const json& args) {
  const std::string npwp = COBA(npwp_perusahaan(db));
  const std::string nitku = hanya_angka(COBA(baca_meta_pt(db, "nitku")));
  // A branch number of 22 digits is used as it is; any other length falls back to the 16 digits
  // plus six zeros, again 22.
  const std::string idtku = nitku.size() == 22 ? nitku : npwp + "000000";

  const json ringkas = COBA(pajak_ringkas(db, args));
  // Holds pointers into ringkas, which therefore has to stay alive and unchanged until the loop
  // below ends.
  std::vector<const json*> draf;
  for (const auto& f : ringkas["faktur"])
    if (faktur_draf_keluaran(f)) draf.push_back(&f);
  if (draf.empty()) return galat_pesan("Tidak ada faktur keluaran berstatus draf (belum bernomor) untuk masa ini.");

  std::string xml;
  xml.reserve(2048 * draf.size() + 512);
  xml += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<TaxInvoiceBulk xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:noNamespaceSchemaLocation=\"TaxInvoice.xsd\">\n";
  elemen(xml, 2, "TIN", npwp);
  baris(xml, 2, "<ListOfTaxInvoice>");
  // Collects the complaint of each incomplete invoice, so that one refusal names them together
  // instead of stopping at the first.
  std::string masalah;
  for (const json* p : draf) {
    const json& f = *p;
    const std::string uraian = teks_di(f, "uraian"), proyek = teks_di(f, "proyek");
    const std::string beli = teks_di(f, "lawan_npwp");
    // Counts characters, not digits: a number stored with separators is longer than 16 and ends up
    // in the refusal. The loop goes on, but the XML it builds is then dropped.
    if (beli.size() != 16) {
      if (!masalah.empty()) masalah += "; ";
      masalah += uraian + " (" + proyek + "): NPWP pemberi kerja belum diisi";
    }
    const std::string ref = uraian + " \u2014 " + proyek;
    const auto kode_it = f.find("kode");
    // "04" stands in when the record has no text under kode; an empty text would be kept.
    const std::string kode = kode_it != f.end() && kode_it->is_string() ? kode_it->get<std::string>() : "04";
    // One price serves as both Price and TaxBase, which agree because Qty is 1 and the discount is
    // zero.
    const std::string harga = angka_dua_desimal(angka_di(f, "harga"));
    baris(xml, 4, "<TaxInvoice>");
    // The test reads these elements back by position, so their order is part of the format, as are
    // the empty ones.
    elemen(xml, 6, "TaxInvoiceDate", teks_di(f, "tanggal"));
    elemen(xml, 6, "TaxInvoiceOpt", "Normal");
    elemen(xml, 6, "TrxCode", kode);
    elemen(xml, 6, "AddInfo", "");
    elemen(xml, 6, "CustomDoc", "");
    elemen(xml, 6, "CustomDocMonthYear", "");
    elemen(xml, 6, "RefDesc", ref);
    elemen(xml, 6, "FacilityStamp", "");
    elemen(xml, 6, "SellerIDTKU", idtku);
    elemen(xml, 6, "BuyerTin", beli);
    elemen(xml, 6, "BuyerDocument", "TIN");
    elemen(xml, 6, "BuyerCountry", "IDN");
    elemen(xml, 6, "BuyerDocumentNumber", "");
    elemen(xml, 6, "BuyerName", teks_di(f, "lawan_nama"));
    elemen(xml, 6, "BuyerAdress", teks_di(f, "lawan_alamat"));
    elemen(xml, 6, "BuyerEmail", "");
    elemen(xml, 6, "BuyerIDTKU", beli + "000000");
    baris(xml, 6, "<ListOfGoodService>");
    baris(xml, 8, "<GoodService>");
    elemen(xml, 10, "Opt", "B");
    elemen(xml, 10, "Code", "010000");
    elemen(xml, 10, "Name", "Jasa konstruksi: " + ref);
    elemen(xml, 10, "Unit", "UM.0030");
    elemen(xml, 10, "Price", harga);
    elemen(xml, 10, "Qty", "1");
    elemen(xml, 10, "TotalDiscount", "0.00");
    elemen(xml, 10, "TaxBase", harga);
    elemen(xml, 10, "OtherTaxBase", angka_dua_desimal(angka_di(f, "dpp_lain")));
    // The rate is fixed while VAT comes from the record and is not recomputed: for a base of 110
    // the test expects 13.00, where 12 percent would be 13.20.
    elemen(xml, 10, "VATRate", "12");
    elemen(xml, 10, "VAT", angka_dua_desimal(angka_di(f, "ppn")));
    elemen(xml, 10, "STLGRate", "0");
    elemen(xml, 10, "STLG", "0.00");
    baris(xml, 8, "</GoodService>");
    baris(xml, 6, "</ListOfGoodService>");
    baris(xml, 4, "</TaxInvoice>");
  }
  baris(xml, 2, "</ListOfTaxInvoice>");
  baris(xml, 0, "</TaxInvoiceBulk>");
  if (!masalah.empty()) return galat_pesan("Lengkapi dulu: " + masalah + ".");

  return json{{"nama", nama_berkas(args, "faktur-keluaran-", ".xml")},
              {"xml", std::move(xml)},
              {"jumlah", static_cast<int64_t>(draf.size())},
              {"petunjuk", PETUNJUK_XML}};
}

namespace {

// The slips the table lists, one object per slip, in the table's order.
Bantu<json> baris_bupot(Db& db, const json& args) {
  const std::string npwp = COBA(npwp_perusahaan(db));
  const json ringkas = COBA(pajak_ringkas(db, args));

  // A missing key becomes null, so each row has the same keys and the writers can index them on
  // const rows.
  auto salin = [](const json& b, const char* k) {
    auto it = b.find(k);
    return it == b.end() ? json(nullptr) : *it;
  };
  json daftar = json::array();
  for (const auto& b : ringkas["bupot"]) {
    // Leaves out slips received from others and cancelled ones; of the rest, setor_sendiri gets
    // its own label and other directions count as subcontractor slips.
    if (teks_di(b, "arah") == "diterima" || teks_di(b, "status") == "batal") continue;
    daftar.push_back({{"masa", salin(b, "masa")},
                      {"npwp_pemotong", npwp},
                      {"npwp_lawan", salin(b, "lawan_npwp")},
                      {"nama_lawan", salin(b, "lawan_nama")},
                      {"kode_objek", salin(b, "kode_objek")},
                      {"tarif", salin(b, "tarif")},
                      {"dpp", salin(b, "dpp")},
                      {"pph", salin(b, "pph")},
                      {"dokumen", salin(b, "dokumen")},
                      {"tanggal", salin(b, "tanggal")},
                      {"jenis", teks_di(b, "arah") == "setor_sendiri" ? "setor sendiri" : "dipotong (subkon)"}});
  }
  if (daftar.empty()) return galat_bantu("Tidak ada bukti potong subkon / setor sendiri pada pilihan ini.");
  return daftar;
}

// Eleven headings in the order both writers fill them: five texts, three numbers, three texts. A
// new column needs a change here, in baris_bupot, in both writers and in the widths.
const std::vector<std::string> KOLOM_BUPOT = {
    "Masa", "NPWP Pemotong", "NPWP/NIK Lawan Transaksi", "Nama", "Kode Objek Pajak", "Tarif (%)", "DPP", "PPh",
    "Dokumen Dasar", "Tanggal", "Jenis"};

}  // namespace

HasilOperasi pajak_ekspor_bupot(Db& db, const json& args) {
  json daftar = COBA(baris_bupot(db, args));
  // The semicolon form of the comma-decimal settings (Indonesian among
  // them), where it opens in columns and every number reads as one.
  csv::Penulis t(';');
  for (const auto& k : KOLOM_BUPOT) t.teks(k);
  t.akhir_baris();
  for (const auto& r : daftar) {
    for (const char* k : {"masa", "npwp_pemotong", "npwp_lawan", "nama_lawan", "kode_objek"})
      t.teks(kolom_apa_adanya(r[k]));
    for (const char* k : {"tarif", "dpp", "pph"}) t.angka(angka_atau_0(r[k]));
    for (const char* k : {"dokumen", "tanggal", "jenis"}) t.teks(kolom_apa_adanya(r[k]));
    t.akhir_baris();
  }
  // Takes the text out of t, which is finished after this. The rows in daftar are moved only
  // below, once the table has been written from them.
  std::string csv = std::move(t).ambil();
  return json{{"nama", nama_berkas(args, "bukti-potong-", ".csv")},
              {"csv", std::move(csv)},
              {"baris", std::move(daftar)},
              {"petunjuk", PETUNJUK_BUPOT}};
}

// The same table as a workbook, for opening in a spreadsheet program in
// any language setting: identifiers as text cells (their leading zeros
// kept, nothing evaluated), amounts and rates as numbers.
HasilOperasi pajak_ekspor_bupot_excel(Db& db, const json& args) {
  json daftar = COBA(baris_bupot(db, args));
  BukuExcel buku;
  // Builds a bordered style; the heading variant adds fill, wrapping and centring. A null format
  // leaves the number format at its default.
  auto gaya = [&buku](bool tebal, const char* format) {
    FormatExcel f;
    f.tebal = tebal;
    f.garis = true;
    if (format) f.format_angka = format;
    if (tebal) {
      f.isian = 0xE8F0FC;
      f.bungkus = f.rata_tengah = f.tengah_vertikal = true;
    }
    return buku.gaya(std::move(f));
  };
  const FormatExcel* kepala = gaya(true, nullptr);
  const FormatExcel* teks = gaya(false, nullptr);
  const FormatExcel* uang = gaya(false, "#,##0.00");
  const FormatExcel* tarif = gaya(false, "0.00");
  auto ws = COBA(buku.lembar("Bukti potong"));
  lembar::Penulis t{ws};
  // Eleven widths, one for each heading of KOLOM_BUPOT.
  PASTIKAN(t.lebar({9, 19, 19, 32, 14, 8, 16, 14, 24, 11, 18}));
  PASTIKAN(t.kepala_tiap_halaman(0, KOLOM_BUPOT, kepala));
  // Row 0 holds the headings, so the slips start at 1.
  BarisXl r = 1;
  for (const auto& b : daftar) {
    // c runs on through the three groups: 0 to 4 texts, 5 the rate, 6 and 7 amounts, 8 to 10
    // texts. Reordering a loop shifts cells under the wrong headings.
    KolomXl c = 0;
    for (const char* k : {"masa", "npwp_pemotong", "npwp_lawan", "nama_lawan", "kode_objek"})
      PASTIKAN(t.teks(r, c++, kolom_apa_adanya(b[k]), teks));
    PASTIKAN(t.angka(r, c++, angka_atau_0(b["tarif"]), tarif));
    for (const char* k : {"dpp", "pph"}) PASTIKAN(t.angka(r, c++, angka_atau_0(b[k]), uang));
    for (const char* k : {"dokumen", "tanggal", "jenis"}) PASTIKAN(t.teks(r, c++, kolom_apa_adanya(b[k]), teks));
    ++r;
  }
  // The sheet is closed before buku.selesai() below turns the book into bytes.
  PASTIKAN(t.tutup());
  return json{{"nama", nama_berkas(args, "bukti-potong-", ".xlsx")},
              {"data", COBA(buku.selesai())},
              {"baris", std::move(daftar)},
              {"petunjuk", PETUNJUK_BUPOT}};
}

}  // namespace kestrova
