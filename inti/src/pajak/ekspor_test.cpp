// The two import files read back: the invoice XML through expat, the slip
// table as lines at LF, each read as the imports read a CSV record.
#include <expat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "inti/src/format/baca_lembar.hpp"
#include "inti/src/format/uji_xlsx.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/pajak/pajak.hpp"
#include "inti/src/pajak/uji_pajak.hpp"

namespace kestrova::uji {
namespace {

// The tests store invoices and slips through the real operations, run an export and read its
// output back with an independent reader: expat for XML, a CSV record splitter, a workbook reader,
// and LibreOffice when it is installed. urai_xml drives two expat handlers, Pengurai, which builds
// a tree of Simpul, and PembacaOds, which keeps the cells of a first sheet. The fixture Ekspor
// supplies two projects and default records that a test overrides key by key. Refusals are
// compared by their full text, so a reworded message has to change here as well.
constexpr const char* NPWP_PT = "0123.4567.8901.2345";
constexpr const char* NPWP_PT_ANGKA = "0123456789012345";
constexpr const char* PEMBELI = "9876543210987654";
constexpr const char* TOLAK_NPWP = "Isi NPWP perusahaan 16 digit di Pengaturan perusahaan terlebih dahulu.";

// A whole document through expat, to the handlers mulai, akhir and teks of
// `p`; the error's text in `galat` when it does not parse.
template <class P>
bool urai_xml(P& p, const std::string& xml, std::string* galat) {
  // The null encoding leaves the choice to the document's own declaration.
  XML_Parser x = XML_ParserCreate(nullptr);
  // Expat hands this pointer to the handlers as their void* argument, and they cast it back to P.
  XML_SetUserData(x, &p);
  XML_SetElementHandler(x, P::mulai, P::akhir);
  XML_SetCharacterDataHandler(x, P::teks);
  // The final 1 marks the input as complete, so an element left open counts as an error instead of
  // a wait for more data.
  const bool ok = XML_Parse(x, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
  // The error code is read before the parser that holds it is freed.
  if (!ok && galat) *galat = XML_ErrorString(XML_GetErrorCode(x));
  XML_ParserFree(x);
  return ok;
}

// One element as expat reported it.
struct Simpul {
  std::string nama;
  // Name and value pairs in document order, so a comparison also checks the order.
  std::vector<std::pair<std::string, std::string>> atribut;
  // Character data directly inside this element. For an element with children this includes the
  // line breaks and indents between them.
  std::string teks;
  // Children are held by pointer so that a node keeps its address when the vector grows; the stack
  // in Pengurai points at open nodes.
  std::vector<std::unique_ptr<Simpul>> anak;
  // at() throws on a missing child, which fails the test instead of reading past the end.
  const Simpul& ke(size_t i) const { return *anak.at(i); }
};

// Builds the tree during the parse: mulai hangs a new node under the innermost open element, teks
// adds to it and akhir closes it. After a successful parse the stack is empty and akar owns the
// whole tree.
struct Pengurai {
  std::unique_ptr<Simpul> akar;
  // Open elements, innermost last. The pointers own nothing; akar does.
  std::vector<Simpul*> tumpuk;
  std::string galat;

  static void mulai(void* d, const XML_Char* nama, const XML_Char** atr) {
    auto* p = static_cast<Pengurai*>(d);
    auto s = std::make_unique<Simpul>();
    s->nama = nama;
    // Expat passes attributes as name, value, name, value, ended by a null, hence the step of two.
    for (int i = 0; atr[i]; i += 2) s->atribut.emplace_back(atr[i], atr[i + 1]);
    // The raw pointer is taken before s is moved into the tree, because s is null afterwards.
    Simpul* mentah = s.get();
    if (p->tumpuk.empty()) p->akar = std::move(s);
    else p->tumpuk.back()->anak.push_back(std::move(s));
    p->tumpuk.push_back(mentah);
  }
  static void akhir(void* d, const XML_Char*) { static_cast<Pengurai*>(d)->tumpuk.pop_back(); }
  // Expat may deliver one text in several pieces, around an entity for instance, so each piece is
  // appended. s has no terminating null; n gives its length.
  static void teks(void* d, const XML_Char* s, int n) {
    auto* p = static_cast<Pengurai*>(d);
    if (!p->tumpuk.empty()) p->tumpuk.back()->teks.append(s, static_cast<size_t>(n));
  }
  // Whether the whole document parses.
  bool urai(const std::string& xml) { return urai_xml(*this, xml, &galat); }
};

class Ekspor : public UjiPajak {
 protected:
  void SetUp() override {
    // The base fixture is set up first, since the projects are stored through it.
    UjiPajak::SetUp();
    // The angle brackets in this name put characters that need escaping into the reference of each
    // invoice of the project.
    proyek_pajak("p-satu", "Gedung <Puskesmas>");
    proyek_pajak("p-dua", "Jalan Desa", "swasta", 1);
  }
  // Stores an invoice from working defaults; update replaces a default where tambah has the same
  // key. Without a nomor it stays a draft, which is what the XML export picks.
  json faktur(json tambah) {
    json a = {{"proyek_id", "p-satu"}, {"tanggal", "2025-07-03"}, {"harga", 120}, {"lawan_npwp", PEMBELI}};
    a.update(tambah);
    return jalan(pajak_faktur_simpan, a);
  }
  // Stores a slip in the same way. The defaults have a fractional base, 1234.5, which at the 2.65
  // percent of this object code gives 32.71, stored as 33.
  json bupot(json tambah) {
    json a = {{"proyek_id", "p-satu"}, {"arah", "dibuat"},      {"tanggal", "2025-07-10"},
              {"kode_objek", "28-409-24"}, {"dpp", 1234.5}, {"lawan_npwp", PEMBELI}};
    a.update(tambah);
    return jalan(pajak_bupot_simpan, a);
  }
  // Splits at each c and keeps empty pieces, the last one included: "a\n" split at the line feed
  // gives "a" and "". Callers that count lines therefore cut the final line feed first. Quotes
  // mean nothing here; fields are read with pecah_baris_csv.
  static std::vector<std::string> pecah(const std::string& s, char c) {
    std::vector<std::string> v;
    std::string bagian;
    for (char x : s) {
      if (x == c) {
        v.push_back(bagian);
        bagian.clear();
      } else bagian += x;
    }
    v.push_back(bagian);
    return v;
  }
};

TEST(TeksXml, EntitasDanKarakterTerlarang) {
  EXPECT_EQ(teks_xml("A & <b> \"c\" 'd'"), "A &amp; &lt;b&gt; &quot;c&quot; &apos;d&apos;");
  // The input is taken as plain text, so an ampersand that already looks like an entity is escaped
  // again.
  EXPECT_EQ(teks_xml("&amp;"), "&amp;amp;");
  // Tab, line feed and carriage return are the control characters XML 1.0 allows, so they stay.
  EXPECT_EQ(teks_xml("Tab\tLF\nCR\r é — 日"), "Tab\tLF\nCR\r é — 日");
  // The length 7 is needed because the text contains a null byte, and the literals are split so
  // that \x01 does not swallow the b after it. The control bytes, U+FFFE and U+FFFF disappear
  // while U+FFFD, which XML allows, remains.
  EXPECT_EQ(teks_xml(std::string("a\x01" "b\x1f" "c\0d", 7) + "\xEF\xBF\xBE" "e\xEF\xBF\xBF" "f\xEF\xBF\xBD"),
            "abcde" "f\xEF\xBF\xBD");
}

TEST(DuaDesimal, SeperseratusTerdekatSeriKeGenap) {
  EXPECT_EQ(angka_dua_desimal(120), "120.00");
  EXPECT_EQ(angka_dua_desimal(1.5), "1.50");
  // 0.125 and 0.375 are exact in binary, so they are true ties: 0.125 lies between 0.12 and 0.13
  // and goes to the even 2, 0.375 between 0.37 and 0.38 and goes to the even 8.
  EXPECT_EQ(angka_dua_desimal(0.125), "0.12");
  EXPECT_EQ(angka_dua_desimal(0.375), "0.38");
  // A large amount comes out in full, with neither an exponent nor grouping.
  EXPECT_EQ(angka_dua_desimal(123456789012), "123456789012.00");
  EXPECT_EQ(angka_dua_desimal(-2.5), "-2.50");
}

TEST_F(Ekspor, XmlDibacaUlang) {
  npwp_pt(NPWP_PT);
  faktur({{"uraian", "Pagar & <gerbang> \"utama\""}, {"lawan_nama", "Dinas PU"}, {"lawan_alamat", "Jl. Merdeka 1"},
          {"kode", "03"}});
  faktur({{"uraian", ""}, {"harga", 0.125}, {"tanggal", "2025-07-03"}});
  // Not exported: numbered, cancelled, input, another period.
  faktur({{"nomor", "0100002412345"}});
  // This invoice gets a number and is then cancelled, so it differs from the merely numbered one
  // above.
  json batal = faktur({{"nomor", "0100002412346"}});
  jalan(pajak_faktur_batal, {{"id", batal["id"]}, {"alasan", "x"}});
  faktur({{"arah", "masukan"}});
  faktur({{"tanggal", "2025-08-01"}});

  json r = jalan(pajak_ekspor_xml, {{"masa", "2025-07"}});
  EXPECT_EQ(r["nama"], "faktur-keluaran-2025-07.xml");
  // Six invoices were stored, and the two without a number in July's output remain.
  EXPECT_EQ(r["jumlah"], 2);
  EXPECT_TRUE(r["petunjuk"].get<std::string>().starts_with("Di Coretax: e-Faktur"));
  const std::string xml = r["xml"];

  // The raw text: declaration first, LF endings, blank indents, no
  // self-closing tag.
  EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TaxInvoiceBulk xmlns:xsi=\"http://"
                              "www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"TaxInvoice.xsd\">"
                              "\n  <TIN>0123456789012345</TIN>\n  <ListOfTaxInvoice>\n    <TaxInvoice>\n"));
  EXPECT_TRUE(xml.ends_with("    </TaxInvoice>\n  </ListOfTaxInvoice>\n</TaxInvoiceBulk>\n"));
  // Checked on the raw text, because an XML parser turns CR LF into LF and would hide the
  // difference.
  EXPECT_EQ(xml.find('\r'), std::string::npos);
  // A parser reports <a/> and <a></a> alike, so the form of empty elements also has to be checked
  // here.
  EXPECT_EQ(xml.find("/>"), std::string::npos);
  EXPECT_NE(xml.find("\n      <AddInfo></AddInfo>\n"), std::string::npos);
  EXPECT_NE(xml.find("\n          <Opt>B</Opt>\n"), std::string::npos);

  Pengurai p;
  // Stops the test on a parse error, since the lines below dereference p.akar.
  ASSERT_TRUE(p.urai(xml)) << p.galat;
  const Simpul& akar = *p.akar;
  EXPECT_EQ(akar.nama, "TaxInvoiceBulk");
  // The xmlns:xsi declaration shows up as an ordinary attribute because the parser was created
  // without namespace handling.
  EXPECT_EQ(akar.atribut, (std::vector<std::pair<std::string, std::string>>{
                              {"xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance"},
                              {"xsi:noNamespaceSchemaLocation", "TaxInvoice.xsd"}}));
  ASSERT_EQ(akar.anak.size(), 2u);
  EXPECT_EQ(akar.ke(0).nama, "TIN");
  EXPECT_EQ(akar.ke(0).teks, NPWP_PT_ANGKA);
  const Simpul& daftar = akar.ke(1);
  ASSERT_EQ(daftar.anak.size(), 2u);

  using Isi = std::vector<std::pair<std::string, std::string>>;
  // Gives the first n children as name and text pairs, so one comparison covers names, values and
  // order.
  auto isi = [](const Simpul& s, size_t n) {
    Isi v;
    for (size_t i = 0; i < n; ++i) v.emplace_back(s.ke(i).nama, s.ke(i).teks);
    return v;
  };
  const std::string ref = "Pagar & <gerbang> \"utama\" — Gedung <Puskesmas>";
  const Simpul& f = daftar.ke(0);
  ASSERT_EQ(f.anak.size(), 18u);
  // Compares 17 of the 18 children; the last is the list of goods, whose own text is just
  // indentation, and is examined separately. SellerIDTKU ends in six zeros because no branch
  // number has been set.
  EXPECT_EQ(isi(f, 17), (Isi{{"TaxInvoiceDate", "2025-07-03"},
                             {"TaxInvoiceOpt", "Normal"},
                             {"TrxCode", "03"},
                             {"AddInfo", ""},
                             {"CustomDoc", ""},
                             {"CustomDocMonthYear", ""},
                             {"RefDesc", ref},
                             {"FacilityStamp", ""},
                             {"SellerIDTKU", std::string(NPWP_PT_ANGKA) + "000000"},
                             {"BuyerTin", PEMBELI},
                             {"BuyerDocument", "TIN"},
                             {"BuyerCountry", "IDN"},
                             {"BuyerDocumentNumber", ""},
                             {"BuyerName", "Dinas PU"},
                             {"BuyerAdress", "Jl. Merdeka 1"},
                             {"BuyerEmail", ""},
                             {"BuyerIDTKU", std::string(PEMBELI) + "000000"}}));
  const Simpul& lgs = f.ke(17);
  EXPECT_EQ(lgs.nama, "ListOfGoodService");
  ASSERT_EQ(lgs.anak.size(), 1u);
  // The price of 120 gives the other tax base 110, which is eleven twelfths of it. Twelve percent
  // of that is 13.20, and the recorded tax is the whole amount 13.
  EXPECT_EQ(isi(lgs.ke(0), 13), (Isi{{"Opt", "B"},
                                     {"Code", "010000"},
                                     {"Name", "Jasa konstruksi: " + ref},
                                     {"Unit", "UM.0030"},
                                     {"Price", "120.00"},
                                     {"Qty", "1"},
                                     {"TotalDiscount", "0.00"},
                                     {"TaxBase", "120.00"},
                                     {"OtherTaxBase", "110.00"},
                                     {"VATRate", "12"},
                                     {"VAT", "13.00"},
                                     {"STLGRate", "0"},
                                     {"STLG", "0.00"}}));
  // The second: an empty description, the price of an exact tie.
  const Simpul& g = daftar.ke(1).ke(17).ke(0);
  // An empty description leaves the separator in place, so the reference begins with a blank and
  // the name below has two blanks after the colon.
  EXPECT_EQ(daftar.ke(1).ke(6).teks, " — Gedung <Puskesmas>");
  EXPECT_EQ(g.ke(2).teks, "Jasa konstruksi:  — Gedung <Puskesmas>");
  EXPECT_EQ(g.ke(4).teks, "0.12");
  // No code was given for this invoice, so "02" comes from the stored record; the exporter's own
  // fallback would have been "04".
  EXPECT_EQ(daftar.ke(1).ke(2).teks, "02");
}

// Walks through the refusals in the order the export checks them, mending one cause at a time:
// company number, no drafts, buyer numbers. Then it exports the same invoices with different
// filters.
TEST_F(Ekspor, XmlIdentitasPenjualDanPenolakan) {
  // The company NPWP: 15 digits or none refuse; 16 in groups pass.
  EXPECT_EQ(tolak(pajak_ekspor_xml, json::object()), TOLAK_NPWP);
  npwp_pt("0123.4567.8901-234");
  EXPECT_EQ(tolak(pajak_ekspor_xml, json::object()), TOLAK_NPWP);
  // The second argument has 22 digits once the dots are gone, so it should replace the default of
  // six zeros in SellerIDTKU.
  npwp_pt(NPWP_PT, "0123.4567.8901.2345.000.123");
  EXPECT_EQ(tolak(pajak_ekspor_xml, json::object()),
            "Tidak ada faktur keluaran berstatus draf (belum bernomor) untuk masa ini.");
  // A numbered invoice is no draft, so the refusal stays the same.
  faktur({{"nomor", "0100002412345"}});
  EXPECT_EQ(tolak(pajak_ekspor_xml, json::object()),
            "Tidak ada faktur keluaran berstatus draf (belum bernomor) untuk masa ini.");

  json kosong = faktur({{"uraian", "Termin 1"}, {"lawan_npwp", ""}});
  faktur({{"uraian", "Termin 2"}, {"proyek_id", "p-dua"}});
  // Termin 2 is complete and must not be named.
  EXPECT_EQ(tolak(pajak_ekspor_xml, json::object()),
            "Lengkapi dulu: Termin 1 (Gedung <Puskesmas>): NPWP pemberi kerja belum diisi.");
  // With a second gap both invoices appear in one message, joined by a semicolon.
  faktur({{"uraian", "Termin 3"}, {"lawan_npwp", ""}, {"proyek_id", "p-dua"}});
  EXPECT_EQ(tolak(pajak_ekspor_xml, json::object()),
            "Lengkapi dulu: Termin 1 (Gedung <Puskesmas>): NPWP pemberi kerja belum diisi; Termin 3 (Jalan Desa): "
            "NPWP pemberi kerja belum diisi.");
  // Fills in the buyer directly in the table, for the numbered invoice too, so that the three
  // drafts can be exported.
  sql("UPDATE faktur SET lawan_npwp = '" + std::string(PEMBELI) + "'");

  // Every period without masa; the allowed projects reach the summary.
  json r = jalan(pajak_ekspor_xml, {{"masa", ""}});
  EXPECT_EQ(r["nama"], "faktur-keluaran-semua.xml");
  // Termin 1, 2 and 3; the numbered invoice stays out.
  EXPECT_EQ(r["jumlah"], 3);
  EXPECT_NE(r["xml"].get<std::string>().find("<SellerIDTKU>0123456789012345000123</SellerIDTKU>"),
            std::string::npos);
  // Termin 2 and 3 belong to p-dua and Termin 1 to p-satu, which gives the counts 2 and 1.
  EXPECT_EQ(jalan(pajak_ekspor_xml, {{"_proyek_boleh", {"p-dua"}}})["jumlah"], 2);
  EXPECT_EQ(jalan(pajak_ekspor_xml, {{"proyek_id", "p-satu"}})["jumlah"], 1);
  (void)kosong;
}

TEST_F(Ekspor, XmlTetapTerbacaDenganKarakterKendali) {
  npwp_pt(NPWP_PT);
  // The literal breaks after \x01 because the a and d that follow are hexadecimal digits and would
  // join the escape.
  faktur({{"lawan_nama", std::string("PT Ab\x01" "adi\x0b") + "\xEF\xBF\xBF"}, {"uraian", "Baris\nkedua\tTab"}});
  Pengurai p;
  ASSERT_TRUE(p.urai(jalan(pajak_ekspor_xml, json::object())["xml"])) << p.galat;
  const Simpul& f = p.akar->ke(1).ke(0);
  // Child 13 is BuyerName; removing the control bytes joins the two halves of the name.
  EXPECT_EQ(f.ke(13).teks, "PT Abadi");
  EXPECT_EQ(f.ke(6).teks, "Baris\nkedua\tTab — Gedung <Puskesmas>");
}

TEST_F(Ekspor, TabelBuktiPotongDibacaUlang) {
  EXPECT_EQ(tolak(pajak_ekspor_bupot, json::object()), TOLAK_NPWP);
  npwp_pt("0123-4567-8901-234");
  EXPECT_EQ(tolak(pajak_ekspor_bupot, json::object()), TOLAK_NPWP);
  npwp_pt(NPWP_PT);
  const std::string TIDAK_ADA = "Tidak ada bukti potong subkon / setor sendiri pada pilihan ini.";
  // Only slips from the owner, or only cancelled ones: nothing to report.
  bupot({{"arah", "diterima"}});
  json batal = bupot({{"nomor", "9"}});
  jalan(pajak_bupot_batal, {{"id", batal["id"]}, {"alasan", "salah"}});
  EXPECT_EQ(tolak(pajak_ekspor_bupot, json::object()), TIDAK_ADA);

  // Both texts carry the separator and a line break, the two things that could split a field or a
  // record.
  bupot({{"lawan_nama", "CV Maju; Jaya\r\nCabang 2"}, {"dokumen", "BA-1;SPK-2\nrev"}, {"nomor", "77"}});
  // Stored after the slip above but dated earlier, so it has to come first in the table.
  bupot({{"arah", "setor_sendiri"}, {"lawan_npwp", ""}, {"kode_objek", "28-409-23"}, {"dpp", 10000000},
         {"tanggal", "2025-07-02"}});
  bupot({{"tanggal", "2025-08-01"}});

  json r = jalan(pajak_ekspor_bupot, {{"masa", "2025-07"}});
  EXPECT_EQ(r["nama"], "bukti-potong-2025-07.csv");
  EXPECT_TRUE(r["petunjuk"].get<std::string>().starts_with("Salin kolom-kolom ini ke berkas resmi DJP \"BPU Excel to "
                                                           "XML\" ("));
  const std::string csv = r["csv"];
  // The name stored above contains CR LF, so this also shows that the carriage return inside a
  // field is gone.
  EXPECT_EQ(csv.find('\r'), std::string::npos);
  ASSERT_TRUE(csv.ends_with("\n"));
  // The final line feed is cut so that the split yields no empty last line.
  auto baris = pecah(csv.substr(0, csv.size() - 1), '\n');
  // One heading and two slips: a line break left inside a field would raise this count.
  ASSERT_EQ(baris.size(), 3u) << csv;
  EXPECT_EQ(baris[0],
            "Masa;NPWP Pemotong;NPWP/NIK Lawan Transaksi;Nama;Kode Objek Pajak;Tarif (%);DPP;PPh;Dokumen Dasar;"
            "Tanggal;Jenis");
  using V = std::vector<std::string>;
  const std::string npwp_pt = std::string("=\"") + NPWP_PT_ANGKA + "\"";
  // Four percent of 10000000 is 400000. The missing buyer number, name and document stay empty
  // fields, without the ="…" wrapping.
  EXPECT_EQ(pecah_baris_csv(baris[1], ';'), (V{"2025-07", npwp_pt, "", "", "28-409-23", "4", "10000000", "400000", "",
                                     "2025-07-02", "setor sendiri"}));
  // The CR LF in the name has become a single blank, decimals use a comma, and 2.65 percent of
  // 1234.5 appears as the stored 33.
  EXPECT_EQ(pecah_baris_csv(baris[2], ';'), (V{"2025-07", npwp_pt, std::string("=\"") + PEMBELI + "\"",
                                     "CV Maju; Jaya Cabang 2", "28-409-24", "2,65", "1234,5", "33", "BA-1;SPK-2 rev",
                                     "2025-07-10", "dipotong (subkon)"}));
  // The rows keep the texts as they are.
  ASSERT_EQ(r["baris"].size(), 2u);
  EXPECT_EQ(r["baris"][1]["nama_lawan"], "CV Maju; Jaya\r\nCabang 2");
  EXPECT_EQ(r["baris"][1]["dokumen"], "BA-1;SPK-2\nrev");
  EXPECT_EQ(r["baris"][1]["tarif"], 2.65);
  EXPECT_EQ(r["baris"][1]["npwp_pemotong"], NPWP_PT_ANGKA);
  EXPECT_EQ(r["baris"][0]["jenis"], "setor sendiri");

  // Every period, in date order, without masa.
  json s = jalan(pajak_ekspor_bupot, json::object());
  EXPECT_EQ(s["nama"], "bukti-potong-semua.csv");
  ASSERT_EQ(s["baris"].size(), 3u);
  EXPECT_EQ(s["baris"][2]["masa"], "2025-08");
}

// The table as a spreadsheet program opens it: a field of digits alone is a
// number (its leading zeros gone), ="…" is the text inside, a number with a
// decimal separator reads only in the setting that has that separator.
TEST_F(Ekspor, IdTetapTeksDanAngkaSatuPemisah) {
  npwp_pt(NPWP_PT);
  // One slip and the exact fields expected for it. The kolom_ members hold the text after CSV
  // quoting has been undone but with the ="…" form still on.
  struct Kasus {
    const char* npwp_lawan;
    const char* dokumen;
    double dpp;
    const char* kode_objek;
    const char* kolom_lawan;  // as written
    const char* kolom_dokumen;
    const char* kolom_dpp;
    const char* kolom_tarif;
  };
  // The cases cover digits with leading zeros, digits without them, a document number of digits
  // alone, one with other characters that needs no wrapping, and an empty one. The three object
  // codes give the rates 2.65, 4 and 1.75 percent.
  const Kasus kasus[] = {
      {"0012345678901234", "SPK-01/2025", 1234.5, "28-409-24", "=\"0012345678901234\"", "SPK-01/2025", "1234,5",
       "2,65"},
      {"3201234567890001", "0012", 100000000, "28-409-23", "=\"3201234567890001\"", "=\"0012\"", "100000000", "4"},
      {"0000000000000000", "", 0.25, "28-409-22", "=\"0000000000000000\"", "", "0,25", "1,75"},
  };
  for (const auto& k : kasus)
    bupot({{"lawan_npwp", k.npwp_lawan}, {"dokumen", k.dokumen}, {"dpp", k.dpp}, {"kode_objek", k.kode_objek}});
  json r = jalan(pajak_ekspor_bupot, json::object());
  const std::string csv = r["csv"];
  auto baris = pecah(csv.substr(0, csv.size() - 1), '\n');
  // The slips share one date, and the loop below expects them in the order they were stored, so
  // row i + 1 belongs to kasus[i].
  ASSERT_EQ(baris.size(), 1 + std::size(kasus)) << csv;
  for (size_t i = 0; i < std::size(kasus); ++i) {
    const auto& k = kasus[i];
    auto f = pecah_baris_csv(baris[i + 1], ';');
    ASSERT_EQ(f.size(), 11u) << baris[i + 1];
    EXPECT_EQ(f[1], "=\"0123456789012345\"");
    EXPECT_EQ(f[2], k.kolom_lawan);
    EXPECT_EQ(f[5], k.kolom_tarif);
    EXPECT_EQ(f[6], k.kolom_dpp);
    EXPECT_EQ(f[8], k.kolom_dokumen);
    // No identifier is a bare number, and the text a spreadsheet makes of
    // it is the identifier itself.
    for (int c : {1, 2, 8}) {
      // A field of digits alone would be read as a number, so each identifier must be empty or
      // contain some other character.
      const std::string& v = f[static_cast<size_t>(c)];
      EXPECT_TRUE(v.empty() || v.find_first_not_of("0123456789") != std::string::npos) << v;
      const char* kunci = c == 1 ? "npwp_pemotong" : c == 2 ? "npwp_lawan" : "dokumen";
      // Drops the leading =" and the closing quote: ="0012" has 7 characters, and 4 of them from
      // position 2 give 0012.
      if (v.starts_with("=\"")) EXPECT_EQ(v.substr(2, v.size() - 3), r["baris"][i][kunci]) << kunci;
    }
    // One decimal separator in every number of the file, no grouping.
    for (int c : {5, 6, 7}) {
      const std::string& v = f[static_cast<size_t>(c)];
      EXPECT_EQ(v.find('.'), std::string::npos) << v;
      // Just digits and the comma may occur, which also rules out an exponent, a blank or a
      // currency sign.
      EXPECT_EQ(v.find_first_not_of("0123456789,"), std::string::npos) << v;
      EXPECT_LE(std::count(v.begin(), v.end(), ','), 1) << v;
    }
    // The rows keep the numbers as numbers.
    EXPECT_EQ(r["baris"][i]["dpp"], k.dpp);
  }
}

// A name or document number a spreadsheet would run as a formula is
// written as text (an apostrophe before each place a formula could start);
// identifiers and numbers keep their forms.
TEST_F(Ekspor, TeksBukanRumus) {
  npwp_pt(NPWP_PT);
  // The stored text and the field expected for it. A mark is needed at the start and also after a
  // comma inside the text, before = or a quote, because a program splitting at commas would begin
  // a field there. The hyphen within CV Maju-Jaya starts nothing and stays unmarked.
  const std::pair<std::string, std::string> kasus[] = {
      {"=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"http://x\",'\"y\")"},
      {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
      {"@SUM(1)", "'@SUM(1)"},
      {"-1+1", "'-1+1"},
      {"Budi,=1000+9,x", "Budi,'=1000+9,x"},
      {"CV Maju-Jaya", "CV Maju-Jaya"},
  };
  // The same text goes into the name and the document number, so both columns are tested.
  for (const auto& [teks, tulis] : kasus) bupot({{"lawan_nama", teks}, {"dokumen", teks}, {"dpp", 100}});
  json r = jalan(pajak_ekspor_bupot, json::object());
  const std::string csv = r["csv"];
  auto baris = pecah(csv.substr(0, csv.size() - 1), '\n');
  ASSERT_EQ(baris.size(), 1 + std::size(kasus)) << csv;
  for (size_t i = 0; i < std::size(kasus); ++i) {
    auto f = pecah_baris_csv(baris[i + 1], ';');
    ASSERT_EQ(f.size(), 11u) << baris[i + 1];
    EXPECT_EQ(f[3], kasus[i].second);
    EXPECT_EQ(f[8], kasus[i].second);
    EXPECT_EQ(f[2], std::string("=\"") + PEMBELI + "\"");
    EXPECT_EQ(f[6], "100");
    // The marks belong to the CSV field; the returned row still has the text as stored.
    EXPECT_EQ(r["baris"][i]["nama_lawan"], kasus[i].first);
  }
}

// The same table as a workbook opens alike in every language setting:
// identifiers are text cells with their zeros, amounts and rates numbers,
// a name that looks like a formula text; it prints like every workbook.
TEST_F(Ekspor, TabelBupotExcel) {
  npwp_pt(NPWP_PT);
  bupot({{"lawan_npwp", "0012345678901234"}, {"dokumen", "0012"}, {"dpp", 1234.5}});
  bupot({{"lawan_nama", "=HYPERLINK(\"http://x\",\"y\")"}, {"dokumen", "SPK-01/2025"}, {"dpp", 100000000}});
  json r = jalan(pajak_ekspor_bupot_excel, json::object());
  EXPECT_EQ(r["nama"], "bukti-potong-semua.xlsx");
  // Both exports must return identical rows, since they are two forms of one table.
  EXPECT_EQ(r["baris"], jalan(pajak_ekspor_bupot, json::object())["baris"]);
  auto b = uji_xlsx::baca_buku(r["data"].get<std::string>());
  ASSERT_EQ(b.nama, std::vector<std::string>{"Bukti potong"});
  auto& l = b.lembar["Bukti potong"];
  EXPECT_EQ(uji_xlsx::teks(l, "C1"), "NPWP/NIK Lawan Transaksi");
  EXPECT_EQ(uji_xlsx::teks(l, "K1"), "Jenis");
  for (int baris = 2; baris <= 3; ++baris) {
    SCOPED_TRACE(baris);
    // Sheet row 1 holds the headings, so sheet rows 2 and 3 are JSON rows 0 and 1.
    const json& j = r["baris"][static_cast<size_t>(baris - 2)];
    const std::string n = std::to_string(baris);
    for (const auto& [kolom, kunci] : std::vector<std::pair<std::string, std::string>>{
             {"A", "masa"}, {"B", "npwp_pemotong"}, {"C", "npwp_lawan"}, {"D", "nama_lawan"}, {"I", "dokumen"}}) {
      ASSERT_TRUE(l.sel.count(kolom + n)) << kolom;
      // A text cell keeps 0012 as it is, where a number cell would show 12.
      EXPECT_FALSE(l.sel[kolom + n].angka) << kolom;
      EXPECT_EQ(l.sel[kolom + n].teks, j[kunci].get<std::string>()) << kolom;
    }
    for (const auto& [kolom, kunci] :
         std::vector<std::pair<std::string, std::string>>{{"F", "tarif"}, {"G", "dpp"}, {"H", "pph"}}) {
      EXPECT_TRUE(l.sel[kolom + n].angka) << kolom;
      // Compared exactly: the number written into the workbook must read back as the same double.
      EXPECT_EQ(l.sel[kolom + n].nilai, j[kunci].get<double>()) << kolom;
    }
  }
  EXPECT_EQ(l.xml.find("<f>"), std::string::npos);  // no formula anywhere
  uji_xlsx::periksa_cetak(b, {{"Bukti potong", "$1:$1"}});
}


// ---- the slip table opened in LibreOffice ------------------------------------

// One cell of a flat OpenDocument spreadsheet: its formula (when it has
// one), its kind of value and its text.
struct SelOds {
  // The order matters, because PembacaOds fills a cell by position: formula, value type, text.
  std::string rumus, jenis, teks;
};

// The rows of the first sheet of a .fods file as LibreOffice writes it.
struct PembacaOds {
  std::vector<std::vector<SelOds>> baris;
  // Counts the sheets opened so far and is not lowered when one closes, so the cells of later
  // sheets are ignored.
  int lembar = 0;
  bool di_p = false;  // in a paragraph of a cell of the first sheet

  // Gives an empty text when the attribute is missing, so a cell without a formula has an empty
  // rumus.
  static std::string atribut(const XML_Char** a, std::string_view nama) {
    for (int i = 0; a[i]; i += 2)
      if (nama == a[i]) return a[i + 1];
    return "";
  }
  // The cell read last; it needs at least one row with one cell, which mulai checks before it sets
  // di_p.
  std::string& teks_sel() { return baris.back().back().teks; }
  static void mulai(void* d, const XML_Char* n, const XML_Char** a) {
    auto* p = static_cast<PembacaOds*>(d);
    const std::string_view nama = n;
    if (nama == "table:table") ++p->lembar;
    if (p->lembar != 1) return;
    if (nama == "table:table-row") p->baris.emplace_back();
    // Adds one entry for each cell element and does not expand repeat counts, so an index is a
    // column number only where the cells are written out one by one.
    if (nama == "table:table-cell" && !p->baris.empty())
      p->baris.back().push_back({atribut(a, "table:formula"), atribut(a, "office:value-type"), ""});
    if (nama == "text:p" && !p->baris.empty() && !p->baris.back().empty()) {
      // A cell with several lines has one paragraph for each; they are joined with a line feed.
      if (!p->teks_sel().empty()) p->teks_sel() += '\n';
      p->di_p = true;
    }
    if (!p->di_p) return;
    // OpenDocument writes runs of blanks as an element with a count, and a missing count means
    // one. Skipping it would shorten the text.
    if (nama == "text:s") {
      const std::string c = atribut(a, "text:c");
      p->teks_sel().append(c.empty() ? 1 : std::stoul(c), ' ');
    }
    if (nama == "text:tab") p->teks_sel() += '\t';
  }
  static void akhir(void* d, const XML_Char* n) {
    if (std::string_view(n) == "text:p") static_cast<PembacaOds*>(d)->di_p = false;
  }
  static void teks(void* d, const XML_Char* s, int n) {
    auto* p = static_cast<PembacaOds*>(d);
    // Text outside a paragraph is the layout of the XML file and is dropped.
    if (p->di_p) p->teks_sel().append(s, static_cast<size_t>(n));
  }
  bool urai(const std::string& xml) { return urai_xml(*this, xml, nullptr); }
};

// The LibreOffice program on the PATH, if any.
std::optional<std::filesystem::path> cari_soffice() {
  const char* path = std::getenv("PATH");
  // An unset PATH is treated as empty, so the search ends without a result.
  std::string_view sisa = path ? path : "";
  while (!sisa.empty()) {
    const auto titik = sisa.find(':');
    // Without a further colon titik is npos, and substr then takes the whole remainder as the last
    // entry.
    const std::filesystem::path p = std::filesystem::path(std::string(sisa.substr(0, titik))) / "soffice";
    // Tests that the file exists and may be executed by this user.
    if (::access(p.c_str(), X_OK) == 0) return p;
    sisa = titik == std::string_view::npos ? std::string_view() : sisa.substr(titik + 1);
  }
  return std::nullopt;
}

// Every place in the slip table where a colleague's spreadsheet could start
// a field holds a text that is no formula, whichever separator LibreOffice
// is told to use (with formula evaluation on, blanks trimmed or not): the
// only formulas it evaluates are the identifiers' ="…", each giving exactly
// its digits. Under the file's own separator every name reads whole and
// every amount is a number.
TEST_F(Ekspor, TabelBupotDibukaLibreOfficeTanpaRumus) {
  // The test depends on an installed program, so its absence skips the test instead of failing it.
  const auto soffice = cari_soffice();
  if (!soffice)
    GTEST_SKIP() << "DILEWATI: soffice (LibreOffice) tidak ada di PATH; pasang paket libreoffice-calc "
                    "(scripts/pasang-paket.sh uji) agar tabel bukti potong dibuka di LibreOffice.";
  npwp_pt(NPWP_PT);
  // Each name has its own sum, from 1000+9 to 1000+19, placed at the start or after a comma, tab,
  // semicolon or quote, so a failure shows which one was evaluated.
  const char* nama[] = {"Budi,=1000+9,x", "Budi\t=1000+11\tx", "Budi;=1000+12;x", "=1000+13", "\"=1000+14\"",
                        "a, =1000+15", "+1000+16", "-1000+17", "@SUM(1000+18)", "x,\"=1000+19\""};
  for (const char* n : nama)
    bupot({{"lawan_nama", n}, {"dokumen", std::string("SPK,=2000+1\t=2000+2;") + n}, {"lawan_npwp", "0012345678901234"},
           {"dpp", 1234.5}});
  json r = jalan(pajak_ekspor_bupot, json::object());
  const std::string csv = r["csv"];

  // mkdtemp replaces the six X in this array, so it has to be writable and cannot be a pointer to
  // a literal.
  char pola[] = "/tmp/kestrova-soffice-XXXXXX";
  ASSERT_NE(::mkdtemp(pola), nullptr);
  const std::filesystem::path dir = pola;
  // Removes the directory however the test ends, including the early return of a failed ASSERT.
  // The error_code form of remove_all reports trouble without throwing from the destructor.
  struct Hapus {
    std::filesystem::path d;
    ~Hapus() {
      std::error_code ec;
      std::filesystem::remove_all(d, ec);
    }
  } hapus{dir};
  // The temporary stream closes at the end of this statement, so the file is complete before
  // LibreOffice opens it; binary mode writes the bytes unchanged.
  std::ofstream(dir / "bukti-potong.csv", std::ios::binary) << csv;

  // Character codes of the semicolon, the comma and the tab. With the two trimming settings this
  // makes six conversions.
  for (const char* pemisah : {"59", "44", "9"})
    for (const char* pangkas : {"false", "true"}) {
      SCOPED_TRACE(std::string("pemisah ") + pemisah + ", pangkas spasi " + pangkas);
      // A directory for each combination, so a result left by an earlier run cannot be taken for
      // this one.
      const std::filesystem::path keluar = dir / (std::string(pemisah) + "-" + pangkas);
      // Tokens: separator, quote, UTF-8, first line, no column formats,
      // Indonesian, quoted fields not forced to text, no special numbers,
      // (two export tokens), trimming, all sheets, evaluate formulas.
      const std::string opsi = std::string("CSV:") + pemisah + ",34,76,1,,1057,false,false,false,false," + pangkas +
                               ",-1,true";
      // HOME and the user profile point into the temporary directory, which keeps the run apart
      // from the user's own LibreOffice settings. The program's messages go to a log file there.
      const std::string perintah = "HOME='" + dir.string() + "' '" + soffice->string() +
                                   "' --headless --norestore -env:UserInstallation=file://" + dir.string() +
                                   "/profil --infilter='" + opsi + "' --convert-to fods --outdir '" +
                                   keluar.string() + "' '" + (dir / "bukti-potong.csv").string() + "' >'" +
                                   (dir / "log").string() + "' 2>&1";
      ASSERT_EQ(std::system(perintah.c_str()), 0) << perintah;
      std::ifstream f(keluar / "bukti-potong.fods", std::ios::binary);
      // Checked separately from the exit status, since the steps below need the converted file
      // itself.
      ASSERT_TRUE(f) << "LibreOffice tidak menulis " << (keluar / "bukti-potong.fods");
      const std::string fods((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      PembacaOds ods;
      ASSERT_TRUE(ods.urai(fods));
      // One row for the headings and one for each slip, whichever separator is used; a line break
      // in a field would add rows.
      ASSERT_EQ(ods.baris.size(), 1 + std::size(nama));
      for (size_t b = 0; b < ods.baris.size(); ++b)
        for (size_t k = 0; k < ods.baris[b].size(); ++k) {
          const SelOds& s = ods.baris[b][k];
          if (s.rumus.empty()) continue;
          const std::string digit = s.teks;
          // The formula must be nothing but the quoted digits, with the prefix of: of the file
          // format, and its result a text equal to them, so leading zeros survive.
          EXPECT_TRUE(!digit.empty() && digit.find_first_not_of("0123456789") == std::string::npos &&
                      s.rumus == "of:=\"" + digit + "\"" && s.jenis == "string")
              << "baris " << b + 1 << " kolom " << k + 1 << ": " << s.rumus << " = " << s.teks;
        }
      // With a comma or tab as separator the fields are cut in other places, so columns can be
      // compared only for the file's own semicolon.
      if (std::string_view(pemisah) != "59") continue;
      for (size_t i = 0; i < std::size(nama); ++i) {
        const auto& sel = ods.baris[i + 1];
        ASSERT_GE(sel.size(), 11u);
        EXPECT_EQ(sel[1].teks, NPWP_PT_ANGKA);
        EXPECT_EQ(sel[2].teks, "0012345678901234");
        // The expected name is taken from the CSV itself, so the apostrophes that mark formula
        // starts are part of it.
        EXPECT_EQ(sel[3].teks, pecah_baris_csv(pecah(csv, '\n')[i + 1], ';')[3]);
        // Evaluation would have turned 1000+13 into 1013, so finding the plus sign shows the text
        // was left alone.
        EXPECT_NE(sel[3].teks.find("1000+"), std::string::npos) << sel[3].teks;
        // Rate, base and tax must arrive as numbers, which requires the decimal comma, as in
        // 1234,5, to be understood under the Indonesian setting.
        for (size_t k : {5u, 6u, 7u}) EXPECT_EQ(sel[k].jenis, "float") << k;
      }
    }
}

}  // namespace
}  // namespace kestrova::uji
