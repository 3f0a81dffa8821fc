// Small zipped workbooks built in memory for the reader's tests, fuzz seeds
// and benchmark: each part given by name and content.
#pragma once

#include <zip.h>
#include <zlib.h>

#include <cstdint>

#include <string>
#include <utility>
#include <vector>

namespace kestrova::uji_zip {

inline std::string buat_zip(const std::vector<std::pair<std::string, std::string>>& bagian) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* sumber = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_source_keep(sumber);
  zip_t* z = zip_open_from_source(sumber, ZIP_TRUNCATE, &err);
  for (const auto& [nama, isi] : bagian) {
    zip_source_t* s = zip_source_buffer(z, isi.data(), isi.size(), 0);
    zip_int64_t i = zip_file_add(z, nama.c_str(), s, ZIP_FL_OVERWRITE);
    zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 1);
  }
  zip_close(z);
  std::string keluar;
  if (zip_source_open(sumber) == 0) {
    char buf[1 << 16];
    zip_int64_t n;
    while ((n = zip_source_read(sumber, buf, sizeof buf)) > 0) keluar.append(buf, static_cast<std::size_t>(n));
    zip_source_close(sumber);
  }
  zip_source_free(sumber);
  zip_error_fini(&err);
  return keluar;
}

// A workbook of the given sheets, each a name and the inside of its
// <worksheet> element (see data()).
inline std::string buat_xlsx(const std::vector<std::pair<std::string, std::string>>& lembar,
                             const std::string& awal_buku = "") {
  std::string daftar, rel;
  std::vector<std::pair<std::string, std::string>> bagian;
  bagian.push_back({"[Content_Types].xml",
                    "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"});
  bagian.push_back({"_rels/.rels",
                    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                    "</Relationships>"});
  for (std::size_t i = 0; i < lembar.size(); ++i) {
    std::string n = std::to_string(i + 1);
    daftar += "<sheet name=\"" + lembar[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rel += "<Relationship Id=\"rId" + n +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" +
           n + ".xml\"/>";
    bagian.push_back({"xl/worksheets/sheet" + n + ".xml",
                      "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                      lembar[i].second + "</worksheet>"});
  }
  bagian.push_back({"xl/workbook.xml",
                    "<?xml version=\"1.0\"?>" + awal_buku +
                        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" +
                        daftar + "</sheets></workbook>"});
  bagian.push_back({"xl/_rels/workbook.xml.rels",
                    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                        rel + "</Relationships>"});
  return buat_zip(bagian);
}

inline std::string data(const std::string& baris) { return "<sheetData>" + baris + "</sheetData>"; }

// An inline-string cell at `ref`.
inline std::string sel_teks(const std::string& ref, const std::string& teks) {
  return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + teks + "</t></is></c>";
}

// An .ods whose content is the given <table:table> elements.
inline std::string buat_ods(const std::string& tabel) {
  return buat_zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                   {"content.xml",
                    "<?xml version=\"1.0\"?><office:document-content "
                    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
                    "<office:body><office:spreadsheet>" +
                        tabel + "</office:spreadsheet></office:body></office:document-content>"}});
}

// A zip whose central directory names every one of `nama` for one and the
// same deflated `isi`, as a zip bomb points many entries at one part; the
// parts of `biasa` come first, each with its own data.
// With `terpisah` each name gets a local copy of the deflated data of its
// own instead: as many distinct parts of the same size.
inline std::string zip_berbagi(const std::vector<std::pair<std::string, std::string>>& biasa,
                               const std::vector<std::string>& nama, const std::string& isi, bool terpisah = false) {
  auto le = [](std::string& s, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i));
  };
  auto kempis = [](const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
  };
  std::string zip, pusat;
  std::size_t jumlah = 0;
  // One local header with its data; the directory entries that name it.
  std::string k_bersama;
  auto tambah = [&](const std::string& data, const std::vector<std::string>& nama_nama, bool ulang = false) {
    if (!ulang || k_bersama.empty()) k_bersama = kempis(data);
    const std::string& k = k_bersama;
    auto crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    std::size_t letak = zip.size();
    auto kepala = [&](std::string& s, const std::string& n) {
      le(s, 20, 2), le(s, 0, 2), le(s, 8, 2), le(s, 0, 2), le(s, 0, 2);
      le(s, crc, 4), le(s, k.size(), 4), le(s, data.size(), 4), le(s, n.size(), 2), le(s, 0, 2);
    };
    zip += "PK\x03\x04";
    kepala(zip, nama_nama.front());
    zip += nama_nama.front() + k;
    for (const auto& n : nama_nama) {
      pusat += "PK\x01\x02";
      le(pusat, 20, 2);
      kepala(pusat, n);
      le(pusat, 0, 2), le(pusat, 0, 2), le(pusat, 0, 2), le(pusat, 0, 4), le(pusat, letak, 4);
      pusat += n;
      ++jumlah;
    }
  };
  for (const auto& [n, data] : biasa) tambah(data, {n});
  k_bersama.clear();
  if (terpisah)
    for (const auto& n : nama) tambah(isi, {n}, true);
  else
    tambah(isi, nama);
  std::size_t awal_pusat = zip.size();
  zip += pusat + "PK\x05\x06";
  le(zip, 0, 4), le(zip, jumlah, 2), le(zip, jumlah, 2), le(zip, pusat.size(), 4), le(zip, awal_pusat, 4), le(zip, 0, 2);
  return zip;
}

// A workbook of `n` sheets whose parts are all one deflated sheet holding
// the rows `isi`, padded with blanks to `ukuran` bytes: the zip directory
// names it once per sheet (or, with `terpisah`, each sheet has its own
// copy).
inline std::string buku_berbagi(int n, std::size_t ukuran, const std::string& isi = "", bool terpisah = false) {
  std::string daftar, rel;
  std::vector<std::string> nama;
  for (int i = 1; i <= n; ++i) {
    std::string b = std::to_string(10000 + i).substr(1);
    nama.push_back("xl/worksheets/s" + b + ".xml");
    daftar += "<sheet name=\"L" + b + "\" sheetId=\"" + std::to_string(i) + "\" r:id=\"r" + b + "\"/>";
    rel += "<Relationship Id=\"r" + b + "\" Target=\"worksheets/s" + b + ".xml\"/>";
  }
  std::string lembar = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  lembar += std::string(ukuran > lembar.size() ? ukuran - lembar.size() : 0, ' ') + data(isi) + "</worksheet>";
  return zip_berbagi(
      {{"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"xl/workbook.xml\"/></Relationships>"},
       {"xl/workbook.xml",
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" + daftar +
            "</sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels", "<Relationships>" + rel + "</Relationships>"}},
      nama, lembar, terpisah);
}

}  // namespace kestrova::uji_zip
