// A small independent reader of .xlsx files for the workbook tests: zip
// members, shared and inline strings, number formats, merged ranges and
// widths.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <cmath>

namespace kestrova {
namespace uji_xlsx {
namespace {

// ---- an independent reader of the produced workbook ------------------------

uint32_t le(const std::string& s, size_t i, int n) {
  uint32_t x = 0;
  for (int k = n - 1; k >= 0; --k) x = (x << 8) | static_cast<unsigned char>(s[i + k]);
  return x;
}

// Every member of a zip archive by name, inflated.
std::map<std::string, std::string> buka_zip(const std::string& z) {
  std::map<std::string, std::string> isi;
  size_t eocd = z.rfind(std::string("PK\x05\x06", 4));
  if (eocd == std::string::npos) return isi;
  size_t n = le(z, eocd + 10, 2), p = le(z, eocd + 16, 4);
  for (size_t i = 0; i < n; ++i) {
    uint32_t metode = le(z, p + 10, 2), ukuran_z = le(z, p + 20, 4), ukuran = le(z, p + 24, 4);
    uint32_t ln = le(z, p + 28, 2), le_extra = le(z, p + 30, 2), le_kom = le(z, p + 32, 2);
    uint32_t lokal = le(z, p + 42, 4);
    std::string nama = z.substr(p + 46, ln);
    size_t data = lokal + 30 + le(z, lokal + 26, 2) + le(z, lokal + 28, 2);
    std::string keluar(ukuran, '\0');
    if (metode == 0) {
      keluar = z.substr(data, ukuran);
    } else {
      z_stream s{};
      inflateInit2(&s, -15);
      s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data() + data));
      s.avail_in = ukuran_z;
      s.next_out = reinterpret_cast<Bytef*>(keluar.data());
      s.avail_out = ukuran;
      inflate(&s, Z_FINISH);
      inflateEnd(&s);
    }
    isi[nama] = keluar;
    p += 46 + ln + le_extra + le_kom;
  }
  return isi;
}

std::string lepas_xml(std::string s) {
  const std::pair<std::string, std::string> ganti[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [a, b] : ganti)
    for (size_t i = 0; (i = s.find(a, i)) != std::string::npos; i += b.size()) s.replace(i, a.size(), b);
  return s;
}

struct Sel {
  bool angka = false;
  std::string teks;
  double nilai = 0;
  std::string format;  // number format code; "" for general
  bool bungkus = false;  // its style wraps text
};

struct Lembar {
  std::map<std::string, Sel> sel;
  std::vector<std::string> gabungan;
  std::map<int, double> lebar;  // 1-based column → width
  std::map<int, double> tinggi; // 1-based row → height set, in points
  std::vector<int> putus;       // manual page breaks: the last row of each page before one, 1-based
  std::string xml;              // the sheet's XML as it is
};

struct Buku {
  std::vector<std::string> nama;
  std::map<std::string, Lembar> lembar;
  // The print names per sheet: the print area, the rows on every page.
  std::map<std::string, std::string> area, judul;
};

Buku baca_buku(const std::string& b64) {
  std::string bin(b64.size(), '\0');
  size_t n = 0;
  EXPECT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(bin.data()), bin.size(), b64.data(), b64.size(),
                              nullptr, &n, nullptr, sodium_base64_VARIANT_ORIGINAL),
            0);
  bin.resize(n);
  auto z = buka_zip(bin);
  Buku buku;
  std::vector<std::string> kata;
  {
    std::regex si("<si>(?:<t[^>]*>([^<]*)</t>|<t/>)</si>");
    const std::string& s = z["xl/sharedStrings.xml"];
    for (std::sregex_iterator it(s.begin(), s.end(), si), e; it != e; ++it) kata.push_back(lepas_xml((*it)[1]));
  }
  std::map<int, std::string> kode_format = {{0, ""}};
  std::vector<std::string> format_gaya;
  std::vector<bool> bungkus_gaya;
  {
    const std::string& s = z["xl/styles.xml"];
    std::regex nf("<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\"");
    for (std::sregex_iterator it(s.begin(), s.end(), nf), e; it != e; ++it)
      kode_format[std::stoi((*it)[1])] = lepas_xml((*it)[2]);
    kode_format[1] = "0";
    kode_format[3] = "#,##0";
    kode_format[4] = "#,##0.00";
    kode_format[2] = "0.00";
    size_t a = s.find("<cellXfs"), b = s.find("</cellXfs>");
    std::string xfs = s.substr(a, b - a);
    std::regex xf("<xf numFmtId=\"(\\d+)\"[^>]*?(?:/>|>(.*?)</xf>)");
    for (std::sregex_iterator it(xfs.begin(), xfs.end(), xf), e; it != e; ++it) {
      format_gaya.push_back(kode_format[std::stoi((*it)[1])]);
      bungkus_gaya.push_back((*it)[2].str().find("wrapText=\"1\"") != std::string::npos);
    }
  }
  const std::string& wb = z["xl/workbook.xml"];
  std::regex sh("<sheet name=\"([^\"]*)\" sheetId=\"(\\d+)\"");
  for (std::sregex_iterator it(wb.begin(), wb.end(), sh), e; it != e; ++it) {
    std::string nama = lepas_xml((*it)[1]);
    buku.nama.push_back(nama);
    const std::string& x = z["xl/worksheets/sheet" + std::string((*it)[2]) + ".xml"];
    Lembar& l = buku.lembar[nama];
    l.xml = x;
    // A string is either an index into the shared strings (t="s") or the
    // text itself (t="inlineStr", as a workbook written row by row has it).
    std::regex c(
        "<c r=\"([A-Z]+\\d+)\"(?: s=\"(\\d+)\")?(?: t=\"(\\w+)\")?"
        "(?:/>|>(?:<v>([^<]*)</v>|<is>(?:<t[^>]*>([^<]*)</t>|<t/>)</is>)?</c>)");
    for (std::sregex_iterator ci(x.begin(), x.end(), c), ce; ci != ce; ++ci) {
      Sel s;
      int gaya = (*ci)[2].matched ? std::stoi((*ci)[2]) : 0;
      s.format = gaya < static_cast<int>(format_gaya.size()) ? format_gaya[gaya] : "";
      s.bungkus = gaya < static_cast<int>(bungkus_gaya.size()) && bungkus_gaya[gaya];
      if ((*ci)[3] == "s") {
        s.teks = kata.at(std::stoul((*ci)[4]));
      } else if ((*ci)[3] == "inlineStr") {
        s.teks = lepas_xml((*ci)[5]);
      } else if ((*ci)[4].matched) {
        s.angka = true;
        s.nilai = std::stod((*ci)[4]);
      }
      l.sel[(*ci)[1]] = s;
    }
    std::regex row("<row r=\"(\\d+)\"(?: ht=\"([0-9.]+)\" customHeight=\"1\")?>");
    for (std::sregex_iterator ri(x.begin(), x.end(), row), re; ri != re; ++ri)
      if ((*ri)[2].matched) l.tinggi[std::stoi((*ri)[1])] = std::stod((*ri)[2]);
    std::regex brk("<brk id=\"(\\d+)\"[^>]*man=\"1\"");
    for (std::sregex_iterator bi(x.begin(), x.end(), brk), be; bi != be; ++bi) l.putus.push_back(std::stoi((*bi)[1]));
    std::regex m("<mergeCell ref=\"([A-Z0-9:]+)\"");
    for (std::sregex_iterator mi(x.begin(), x.end(), m), me; mi != me; ++mi) l.gabungan.push_back((*mi)[1]);
    std::regex col("<col min=\"(\\d+)\" max=\"(\\d+)\" width=\"([0-9.]+)\"");
    for (std::sregex_iterator ki(x.begin(), x.end(), col), ke; ki != ke; ++ki)
      for (int k = std::stoi((*ki)[1]); k <= std::stoi((*ki)[2]); ++k) l.lebar[k] = std::stod((*ki)[3]);
  }
  std::regex dn("<definedName name=\"_xlnm\\.(Print_Area|Print_Titles)\" localSheetId=\"(\\d+)\">([^<]*)</definedName>");
  for (std::sregex_iterator it(wb.begin(), wb.end(), dn), e; it != e; ++it) {
    const std::string& nama = buku.nama.at(std::stoul((*it)[2]));
    ((*it)[1] == "Print_Area" ? buku.area : buku.judul)[nama] = lepas_xml((*it)[3]);
  }
  return buku;
}

// The width as the user set it (the file stores it with the cell padding).
double lebar_asli(const Lembar& l, int kolom) {
  auto it = l.lebar.find(kolom);
  return it == l.lebar.end() ? 0 : std::floor(it->second);
}

// A number as a spreadsheet program shows it in the number format `kode`
// ("#,##0.00", "0.00", "#,##0.0000"; "" is General, at most 11 characters).
std::string tampil(double x, const std::string& kode) {
  char b[400];
  if (kode.empty()) {
    std::snprintf(b, sizeof b, "%.15g", x);
    std::string s = b;
    return s.size() > 11 ? s.substr(0, 11) : s;
  }
  size_t titik = kode.find('.');
  int desimal = titik == std::string::npos ? 0 : static_cast<int>(kode.size() - titik - 1);
  std::snprintf(b, sizeof b, "%.*f", desimal, std::fabs(x));
  std::string s = b;
  if (kode.find(',') != std::string::npos) {
    size_t bulat = s.find('.');
    if (bulat == std::string::npos) bulat = s.size();
    for (size_t i = bulat; i > 3; i -= 3) s.insert(i - 3, ",");
  }
  return (x < 0 ? "-" : "") + s;
}

size_t karakter(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// "AB12" → 28 (1-based column), 12.
std::pair<int, int> letak(const std::string& ref) {
  int c = 0;
  size_t i = 0;
  for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) c = c * 26 + (ref[i] - 'A' + 1);
  return {c, std::stoi(ref.substr(i))};
}

// The characters a column shows, without the cell's padding (8.43 when no
// width is set).
double lebar_isi(const Lembar& l, int kolom) {
  auto it = l.lebar.find(kolom);
  return it == l.lebar.end() ? 8.43 : it->second - 5.0 / 7;
}

// Every text that wraps has the height of its lines: its row is at least
// as tall as the lines it takes when its words are laid into the width of
// its column (or of the columns it is merged over) at a fair average
// character width, 14 points a line, so that no printed line runs into
// the row below.
void periksa_tinggi(const Lembar& l) {
  std::map<std::string, int> sampai;  // merged: the first cell → its last column
  for (const auto& g : l.gabungan) {
    auto titik = g.find(':');
    sampai[g.substr(0, titik)] = letak(g.substr(titik + 1)).first;
  }
  for (const auto& [ref, sel] : l.sel) {
    if (sel.angka || !sel.bungkus || sel.teks.empty()) continue;
    auto [c, r] = letak(ref);
    double w = 0;
    auto m = sampai.find(ref);
    for (int k = c; k <= (m == sampai.end() ? c : m->second); ++k) w += lebar_isi(l, k);
    const double muat = w / 0.85;  // characters a line holds, 0.85 of a digit each
    size_t baris = 0;
    std::string paragraf;
    std::stringstream ss(sel.teks);
    while (std::getline(ss, paragraf)) {
      ++baris;
      double kini = 0;
      std::stringstream kata_kata(paragraf);
      for (std::string kata; kata_kata >> kata;) {
        const double n = static_cast<double>(karakter(kata));
        if (kini > 0 && kini + 1 + n > muat) {
          ++baris;
          kini = 0;
        }
        kini += (kini > 0 ? 1 : 0) + n;
      }
    }
    if (baris < 2) continue;
    auto t = l.tinggi.find(r);
    EXPECT_GE(t == l.tinggi.end() ? 15.0 : t->second, 14.0 * static_cast<double>(baris)) << ref << " " << sel.teks;
  }
}

// Every sheet of `b` set up to print as it is handed over: A4, one page
// wide and as many long as it takes (landscape when wider than an upright
// page), the page number in the footer, the written cells as the print
// area; the rows `judul` names (per sheet, "$6:$6"; no entry: none)
// repeated on every page; and no column narrower than the figures it shows
// in their number format, or than the words of its headers; and every
// wrapping text in a row tall enough for its lines.
void periksa_cetak(const Buku& b, const std::map<std::string, std::string>& judul) {
  for (const auto& nama : b.nama) {
    SCOPED_TRACE(nama);
    const Lembar& l = b.lembar.at(nama);
    // Fitted to the page's width, or a sheet laid out in pages at the
    // scale its pages were counted at.
    std::smatch m;
    if (std::regex_search(l.xml, m, std::regex("<pageSetup paperSize=\"9\" orientation=\"(\\w+)\" scale=\"\\d+\"/>"))) {
      EXPECT_EQ(l.xml.find("fitToPage"), std::string::npos);
    } else {
      EXPECT_NE(l.xml.find("<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>"), std::string::npos);
      ASSERT_TRUE(std::regex_search(l.xml, m,
                                    std::regex("<pageSetup paperSize=\"9\" orientation=\"(\\w+)\" fitToWidth=\"1\" "
                                               "fitToHeight=\"0\"/>")));
    }
    EXPECT_NE(l.xml.find("<headerFooter><oddFooter>&amp;CHalaman &amp;P dari &amp;N</oddFooter></headerFooter>"),
              std::string::npos);
    std::smatch d;
    ASSERT_TRUE(std::regex_search(l.xml, d, std::regex("<dimension ref=\"A1:([A-Z]+)(\\d+)\"/>")));
    EXPECT_EQ(b.area.count(nama) ? b.area.at(nama) : "", "'" + nama + "'!$A$1:$" + d[1].str() + "$" + d[2].str());
    auto j = judul.find(nama);
    EXPECT_EQ(b.judul.count(nama) ? b.judul.at(nama) : "", j == judul.end() ? "" : "'" + nama + "'!" + j->second);
    // Upright when the columns fit across an upright A4 page at 100%.
    const int kolom_akhir = letak(d[1].str() + "1").first;
    double px = 0;
    for (int c = 1; c <= kolom_akhir; ++c) px += std::floor(lebar_isi(l, c) * 7 + 0.5) + 5;
    EXPECT_EQ(m[1], px > (210 / 25.4 - 1.4) * 96 ? "landscape" : "portrait") << px;
    periksa_tinggi(l);
    int baris_judul = 0;
    if (j != judul.end()) baris_judul = std::stoi(j->second.substr(1));
    for (const auto& [ref, sel] : l.sel) {
      auto [c, r] = letak(ref);
      if (sel.angka) {
        EXPECT_LE(static_cast<double>(karakter(tampil(sel.nilai, sel.format))), lebar_isi(l, c))
            << ref << " " << tampil(sel.nilai, sel.format);
      } else if (r == baris_judul) {
        size_t kata = 0, kini = 0;
        for (char ch : sel.teks) {
          if (ch == ' ') kini = 0;
          else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) kata = std::max(kata, ++kini);
        }
        EXPECT_LE(static_cast<double>(kata), lebar_isi(l, c)) << ref << " " << sel.teks;
      }
    }
  }
}

std::string teks(const Lembar& l, const std::string& ref) {
  auto it = l.sel.find(ref);
  return it == l.sel.end() ? "<tidak ada>" : it->second.teks;
}

}  // namespace
}  // namespace uji_xlsx
}  // namespace kestrova
