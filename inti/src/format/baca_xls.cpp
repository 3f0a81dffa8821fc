// Excel 97-2003 workbooks (.xls): the compound file's "Workbook" stream and
// its BIFF8 records, read far enough for cell values, cached formula
// results, the number formats that mark dates, and merged regions.
#include <cstring>
#include <map>

#include "inti/src/format/baca_buku.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova::baca_dalam {

namespace {

// Little-endian, so the bytes 09 08 give 0x0809. The casts keep a byte above 0x7F from being
// sign-extended over the other half. Nothing is checked here: callers make sure that i and the
// bytes after it lie inside s.
std::uint16_t u16(std::string_view s, std::size_t i) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[i]) | static_cast<unsigned char>(s[i + 1]) << 8);
}
std::uint32_t u32(std::string_view s, std::size_t i) { return u16(s, i) | std::uint32_t(u16(s, i + 2)) << 16; }
std::uint64_t u64(std::string_view s, std::size_t i) { return u32(s, i) | std::uint64_t(u32(s, i + 4)) << 32; }

// ---- the compound file -------------------------------------------------------

constexpr std::uint32_t AKHIR_RANTAI = 0xFFFFFFFE;

// The named stream of a compound file, or nothing when the file is not one,
// is damaged, or has no such stream.
std::optional<std::string> baca_aliran(std::string_view f, std::u16string_view dicari) {
  if (f.size() < 512 || f.substr(0, 8) != std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return std::nullopt;
  unsigned geser = u16(f, 0x1E), geser_mini = u16(f, 0x20);
  // Only sectors of 512 bytes (shift 9) or 4096 bytes (shift 12) with mini sectors of 64 bytes
  // (shift 6) are taken; the fixed 64 further down relies on this.
  if ((geser != 9 && geser != 12) || geser_mini != 6) return std::nullopt;
  std::size_t ukuran = std::size_t(1) << geser;
  std::size_t jumlah_sektor = f.size() / ukuran;  // the header counts as one
  auto sektor = [&](std::uint32_t n) -> std::optional<std::string_view> {
    // Sector 0 starts after the header, so with 512-byte sectors number 2 begins at 1536. The sums
    // are done in 64 bits because n comes from the file and n + 1 could wrap to 0, and a sector
    // cut off by the file's end is refused.
    if (n + 1ull >= jumlah_sektor + 1ull || (n + 1ull) * ukuran + ukuran > f.size()) return std::nullopt;
    return f.substr((n + 1ull) * ukuran, ukuran);
  };
  // The FAT's sectors, from the header's list and the DIFAT chain.
  std::vector<std::uint32_t> daftar_fat;
  std::uint32_t n_fat = u32(f, 0x2C);
  // A file cannot have more FAT sectors than sectors, and this also limits how much is reserved
  // and read below.
  if (n_fat > jumlah_sektor) return std::nullopt;
  for (int i = 0; i < 109 && daftar_fat.size() < n_fat; ++i) daftar_fat.push_back(u32(f, 0x4C + 4 * i));
  std::uint32_t difat = u32(f, 0x44);
  // Each DIFAT sector holds FAT sector numbers and, in its last four bytes, the number of the next
  // one: 127 numbers and a link at offset 508 for 512-byte sectors. The step count ends a chain
  // that loops.
  for (std::size_t langkah = 0; daftar_fat.size() < n_fat; ++langkah) {
    auto s = sektor(difat);
    if (!s || langkah > jumlah_sektor) return std::nullopt;
    for (std::size_t i = 0; i + 4 < ukuran && daftar_fat.size() < n_fat; i += 4) daftar_fat.push_back(u32(*s, i));
    difat = u32(*s, ukuran - 4);
  }
  std::vector<std::uint32_t> fat;
  fat.reserve(daftar_fat.size() * ukuran / 4);
  for (auto n : daftar_fat) {
    auto s = sektor(n);
    if (!s) return std::nullopt;
    // The sectors are joined in list order, so that fat[n] is the sector that follows sector n in
    // its chain.
    for (std::size_t i = 0; i < ukuran; i += 4) fat.push_back(u32(*s, i));
  }
  // A chain of sectors read whole; a loop or a dangling link is damage.
  auto rantai = [&](std::uint32_t awal, const std::vector<std::uint32_t>& tabel,
                    auto&& ambil, std::size_t satuan) -> std::optional<std::string> {
    std::string isi;
    std::size_t langkah = 0;
    for (std::uint32_t n = awal; n != AKHIR_RANTAI; n = tabel[n]) {
      // The range test must come before tabel[n] is read by the loop's step, and it also stops on
      // markers other than the end of a chain. A chain without a loop visits no entry twice, so
      // more steps than entries means a loop.
      if (n >= tabel.size() || ++langkah > tabel.size()) return std::nullopt;
      auto s = ambil(n);
      if (!s) return std::nullopt;
      isi.append(*s);
    }
    return isi;
  };
  auto ambil_sektor = [&](std::uint32_t n) { return sektor(n); };
  auto direktori = rantai(u32(f, 0x30), fat, ambil_sektor, ukuran);
  if (!direktori || direktori->size() < 128) return std::nullopt;
  std::string_view dir = *direktori;
  auto entri = [&](std::size_t i) { return dir.substr(i * 128, 128); };
  std::uint32_t awal = 0;
  std::uint64_t panjang = 0;
  bool ketemu = false;
  // The entries are scanned in order instead of through their tree, and the first match wins.
  // Entry 0 is the root, which is no stream and is used below for the mini stream.
  for (std::size_t i = 1; i < dir.size() / 128; ++i) {
    auto e = entri(i);
    if (e[0x42] != 2) continue;
    // The length is in bytes and includes the closing zero: "Workbook" has 18, read as nine units,
    // of which the last is then dropped. The cap of 64 keeps the reads inside the name field.
    std::size_t ln = std::min<std::size_t>(u16(e, 0x40), 64);
    if (ln < 2) continue;
    std::u16string nama;
    for (std::size_t k = 0; k + 2 < ln + 1 && k + 1 < 64; k += 2) nama += static_cast<char16_t>(u16(e, k));
    while (!nama.empty() && nama.back() == 0) nama.pop_back();
    if (nama.size() != dicari.size()) continue;
    bool sama = true;
    for (std::size_t k = 0; k < nama.size(); ++k) {
      char16_t a = nama[k], b = dicari[k];
      // Letters are compared without regard to case, for a to z only.
      if (a >= 'a' && a <= 'z') a -= 32;
      if (b >= 'a' && b <= 'z') b -= 32;
      sama = sama && a == b;
    }
    if (!sama) continue;
    awal = u32(e, 0x74);
    // With 512-byte sectors only the low half of the size field is used, as its high half may hold
    // garbage in such files.
    panjang = geser == 9 ? u32(e, 0x78) : u64(e, 0x78);
    ketemu = true;
    break;
  }
  if (!ketemu || panjang > f.size()) return std::nullopt;
  std::optional<std::string> isi;
  // The limit comes from the header. Below it, the start number counts 64-byte pieces of the root
  // entry's stream, chained by their own table, so both of those are first read through the
  // ordinary FAT.
  if (panjang < u32(f, 0x38)) {
    // Small streams live in the mini stream, in 64-byte sectors.
    auto akar = entri(0);
    auto mini = rantai(u32(akar, 0x74), fat, ambil_sektor, ukuran);
    auto fat_mini_isi = rantai(u32(f, 0x3C), fat, ambil_sektor, ukuran);
    if (!mini || !fat_mini_isi) return std::nullopt;
    std::vector<std::uint32_t> fat_mini;
    for (std::size_t i = 0; i + 4 <= fat_mini_isi->size(); i += 4) fat_mini.push_back(u32(*fat_mini_isi, i));
    std::string_view m = *mini;
    auto ambil_mini = [&](std::uint32_t n) -> std::optional<std::string_view> {
      if ((n + 1ull) * 64 > m.size()) return std::nullopt;
      return m.substr(n * 64ull, 64);
    };
    isi = rantai(awal, fat_mini, ambil_mini, 64);
  } else {
    isi = rantai(awal, fat, ambil_sektor, ukuran);
  }
  // A chain gives whole sectors, so it is normally longer than the stream and is cut to size. A
  // shorter one means that data is lost.
  if (!isi || isi->size() < panjang) return std::nullopt;
  isi->resize(panjang);
  return isi;
}

// ---- BIFF8 records -------------------------------------------------------------

struct Rekaman {
  std::uint16_t jenis = 0;
  std::string_view data;
  std::size_t sesudah = 0;  // offset of the next record
};

// Gives nothing both at the end of the stream and for a record whose length runs past it, so
// callers see a cut-off record as the end. The data is a view into s, which has to outlive it.
std::optional<Rekaman> rekaman_di(std::string_view s, std::size_t i) {
  if (i + 4 > s.size()) return std::nullopt;
  std::size_t n = u16(s, i + 2);
  if (i + 4 + n > s.size()) return std::nullopt;
  return Rekaman{u16(s, i), s.substr(i + 4, n), i + 4 + n};
}

// A record and the CONTINUE records after it, read as one run of bytes; a
// string's characters that cross into a CONTINUE start with a new flag byte.
class Pembaca {
 public:
  Pembaca(std::vector<std::string_view> potong) : potong_(std::move(potong)) {}
  // Once a read runs past the last piece this stays false and later reads give 0, so callers can
  // read a whole structure and check once at the end.
  bool baik() const { return baik_; }
  std::uint8_t u8() {
    if (!siap()) return 0;
    return static_cast<std::uint8_t>(potong_[p_][i_++]);
  }
  std::uint16_t b16() { return static_cast<std::uint16_t>(u8() | u8() << 8); }
  std::uint32_t b32() { return b16() | std::uint32_t(b16()) << 16; }
  void lewati(std::uint64_t n) {
    while (n > 0 && siap()) {
      std::size_t ambil = std::min<std::uint64_t>(n, potong_[p_].size() - i_);
      i_ += ambil;
      n -= ambil;
    }
    // Stopping exactly at the end of the data is no failure; only bytes that could not be skipped
    // are.
    if (n > 0) baik_ = false;
  }
  // `n` characters, one or two bytes each as the flag says.
  std::string huruf(std::size_t n, bool lebar) {
    std::string s;
    std::uint32_t tinggi = 0;
    for (std::size_t k = 0; k < n && baik_; ++k) {
      // A string of 10 characters with 4 in this piece reads a flag byte before the fifth, and the
      // remaining 6 may have the other width. The first character is exempt, since its flag has
      // just been read.
      if (k > 0 && i_ >= potong_[p_].size()) {
        if (!siap()) break;
        lebar = u8() & 1;
      }
      std::uint32_t c = lebar ? b16() : u8();
      if (c >= 0xD800 && c < 0xDC00) {
        tinggi = c;
        continue;
      }
      // A pair of surrogates becomes one character: D83D and DE00 give 0x10000 + 0xF400 + 0x200,
      // which is 0x1F600. A low half with no high half before it becomes the replacement
      // character.
      if (c >= 0xDC00 && c < 0xE000 && tinggi) c = 0x10000 + ((tinggi - 0xD800) << 10) + (c - 0xDC00);
      else if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
      tinggi = 0;
      tambah_utf8(s, c);
    }
    return s;
  }
  // XLUnicodeString (16-bit count) or its short form (8-bit count), with the
  // rich-text and phonetic tails of the SST form skipped.
  std::string teks(bool hitung16, bool ekor) {
    std::size_t n = hitung16 ? b16() : u8();
    std::uint8_t flag = u8();
    std::uint16_t runs = 0;
    std::uint32_t ext = 0;
    // The two optional counts stand between the flag and the characters, while what they count
    // follows the characters, at four bytes for each run. Both must be consumed, or the next
    // string of the table would start at the wrong byte.
    if (ekor && (flag & 8)) runs = b16();
    if (ekor && (flag & 4)) ext = b32();
    std::string s = huruf(n, flag & 1);
    lewati(4ull * runs + ext);
    return s;
  }

 private:
  bool siap() {
    // A loop and not a single step, because a piece can be empty.
    while (baik_ && p_ < potong_.size() && i_ >= potong_[p_].size()) {
      ++p_;
      i_ = 0;
    }
    if (p_ >= potong_.size()) baik_ = false;
    return baik_;
  }
  std::vector<std::string_view> potong_;
  std::size_t p_ = 0, i_ = 0;
  bool baik_ = true;
};

// The record at `i` with its CONTINUE records.
std::vector<std::string_view> dengan_lanjutan(std::string_view s, const Rekaman& r) {
  std::vector<std::string_view> potong{r.data};
  std::size_t i = r.sesudah;
  // The callers' own loops still pass over these CONTINUE records afterwards and ignore them by
  // type.
  while (auto l = rekaman_di(s, i)) {
    if (l->jenis != 0x003C) break;
    potong.push_back(l->data);
    i = l->sesudah;
  }
  return potong;
}

std::string kode_galat(std::uint8_t k) {
  switch (k) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#DATA!";
  }
}

// Bit 1 marks a signed integer in the upper 30 bits, otherwise those bits are the top of a double;
// bit 0 asks for division by 100. So 0xC0E7 is 12345 with both bits set and gives 123.45, and
// 0x3FF00000 gives 1.
double nilai_rk(std::uint32_t rk) {
  double x;
  if (rk & 2) {
    x = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    std::uint64_t bit = std::uint64_t(rk & 0xFFFFFFFC) << 32;
    std::memcpy(&x, &bit, 8);
  }
  return rk & 1 ? x / 100 : x;
}

double nilai_ganda(std::string_view s, std::size_t i) {
  std::uint64_t bit = u64(s, i);
  double x;
  std::memcpy(&x, &bit, 8);
  return x;
}

// siapkan must succeed before baca_lembar is called: it reads the workbook's global records into
// the sheet names and offsets, the shared strings and the date flags, which the sheets' cells then
// refer to by index. The stream is owned here because records are read as views into it.
class Xls : public BukuKerja {
 public:
  Xls(std::string aliran, AnggaranBerkas& a) : s_(std::move(aliran)), a_(a) {}

  bool siapkan() {
    auto bof = rekaman_di(s_, 0);
    if (!bof || bof->jenis != 0x0809 || bof->data.size() < 4 || u16(bof->data, 0) != 0x0600) return false;
    std::map<std::uint16_t, std::string> format;
    std::vector<std::uint16_t> xf;
    for (std::size_t i = bof->sesudah;;) {
      auto r = rekaman_di(s_, i);
      if (!r) break;
      i = r->sesudah;
      const auto& d = r->data;
      if (r->jenis == 0x000A) break;
      if (r->jenis == 0x002F) {  // FILEPASS: the rest of the stream is encrypted
        a_.bersandi = true;
        return false;
      }
      if (r->jenis == 0x0085 && d.size() >= 8) {
        Pembaca p({d.substr(6)});
        std::string nama = p.teks(false, false);
        if (!p.baik() || !AnggaranBerkas::ambil(a_.memori, 2 * sizeof(std::string) + nama.size())) return false;
        nama_.push_back(std::move(nama));
        // Added together with the name, so one index serves both lists. The offset counts from the
        // start of the stream.
        posisi_.push_back(u32(d, 0));
      } else if (r->jenis == 0x00FC && d.size() >= 8) {
        Pembaca p(dengan_lanjutan(s_, *r));
        p.lewati(4);
        std::uint32_t n = p.b32();
        // The count is the file's claim, so the loop also ends when the data does. Strings lost
        // that way leave the table short, and baca_lembar refuses a cell whose index is past its
        // end.
        for (std::uint32_t k = 0; k < n && p.baik(); ++k) {
          std::string t = p.teks(true, true);
          // A table of millions of short strings costs far more kept than
          // it takes in the file.
          if (!AnggaranBerkas::ambil(a_.memori, sizeof(std::string) + t.size())) return false;
          if (p.baik()) sst_.push_back(std::move(t));
        }
      } else if (r->jenis == 0x041E && d.size() >= 5) {
        Pembaca p({d.substr(2)});
        format[u16(d, 0)] = p.teks(true, false);
      } else if (r->jenis == 0x00E0 && d.size() >= 4) {
        xf.push_back(u16(d, 2));
      }
    }
    // Done after the loop so that the order of format and XF records does not matter. Built-in
    // formats may have no record of their own, and then the number alone goes to format_tanggal
    // with an empty text.
    for (auto id : xf) {
      auto it = format.find(id);
      xf_tanggal_.push_back(format_tanggal(id, it == format.end() ? std::string_view() : std::string_view(it->second)));
    }
    return true;
  }

  const std::vector<std::string>& nama_lembar() const override { return nama_; }
  bool gabungan_diisi() const override { return true; }

  Bantu<SusunLembar> baca_lembar(std::size_t l) override {
    auto rusak = std::unexpected(std::string("lembar rusak"));
    SusunLembar isi(a_);
    auto bof = rekaman_di(s_, posisi_[l]);
    if (!bof || bof->jenis != 0x0809) return rusak;
    auto tambah = [&](std::uint16_t rw, std::uint16_t col, std::uint16_t ixfe, Jenis j, double x, std::string t) {
      // Dates are stored as plain numbers, and only the cell's format tells them apart. A format
      // index past the list leaves the cell a number.
      if (j == Jenis::angka && ixfe < xf_tanggal_.size() && xf_tanggal_[ixfe]) j = Jenis::tanggal;
      return isi.taruh(Sel{rw, col, j, x, std::move(t)});
    };
    // A sheet can hold other substreams, such as a chart, with their own start and end records.
    // The depth goes from 1 to 2 and back there, so their cells are skipped and only the sheet's
    // own end returns.
    int dalam = 1;
    bool tunggu_string = false;
    Sel formula;
    for (std::size_t i = bof->sesudah;;) {
      auto r = rekaman_di(s_, i);
      if (!r) break;
      i = r->sesudah;
      const auto& d = r->data;
      if (r->jenis == 0x0809) ++dalam;
      if (r->jenis == 0x000A && --dalam == 0) return isi;
      if (dalam != 1) continue;
      bool baik = true;
      switch (r->jenis) {
        case 0x00FD:  // LABELSST
          if (d.size() < 10) return rusak;
          if (u32(d, 6) >= sst_.size()) return rusak;
          baik = tambah(u16(d, 0), u16(d, 2), u16(d, 4), Jenis::teks, 0, sst_[u32(d, 6)]);
          break;
        case 0x0203:  // NUMBER
          if (d.size() < 14) return rusak;
          baik = tambah(u16(d, 0), u16(d, 2), u16(d, 4), Jenis::angka, nilai_ganda(d, 6), {});
          break;
        case 0x027E:  // RK
          if (d.size() < 10) return rusak;
          baik = tambah(u16(d, 0), u16(d, 2), u16(d, 4), Jenis::angka, nilai_rk(u32(d, 6)), {});
          break;
        case 0x00BD: {  // MULRK
          if (d.size() < 6) return rusak;
          std::uint16_t rw = u16(d, 0), col = u16(d, 2);
          // After row and first column come six bytes for each cell, then two for the last column.
          // Three cells make 24 bytes, read at 4, 10 and 16; the size test above keeps the
          // subtraction from wrapping.
          for (std::size_t k = 4; k + 6 <= d.size() - 2 && baik; k += 6, ++col)
            baik = tambah(rw, col, u16(d, k), Jenis::angka, nilai_rk(u32(d, k + 2)), {});
          break;
        }
        case 0x0205:  // BOOLERR
          if (d.size() < 8) return rusak;
          // Byte 7 tells whether byte 6 is an error code or a truth value.
          if (d[7])
            baik = tambah(u16(d, 0), u16(d, 2), u16(d, 4), Jenis::galat, 0, kode_galat(d[6]));
          else
            baik = tambah(u16(d, 0), u16(d, 2), u16(d, 4), Jenis::logika, d[6] != 0, {});
          break;
        case 0x0204:    // LABEL
        case 0x00D6: {  // RSTRING
          if (d.size() < 9) return rusak;
          Pembaca p({d.substr(6)});
          std::string t = p.teks(true, false);
          if (!p.baik()) return rusak;
          baik = tambah(u16(d, 0), u16(d, 2), u16(d, 4), Jenis::teks, 0, std::move(t));
          break;
        }
        case 0x0006: {  // FORMULA: its cached result
          if (d.size() < 14) return rusak;
          std::uint16_t rw = u16(d, 0), col = u16(d, 2), ixfe = u16(d, 4);
          // The result is a double unless its top two bytes are FFFF, which as a double would be
          // no number. Byte 6 then gives the kind: 0 for text, 1 for a truth value, 2 for an
          // error, 3 for an empty text.
          if (u16(d, 12) != 0xFFFF) {
            baik = tambah(rw, col, ixfe, Jenis::angka, nilai_ganda(d, 6), {});
          } else if (d[6] == 0) {
            // Only the position is known yet. The cell is placed when its STRING record arrives,
            // and other records may come in between.
            formula = Sel{rw, col, Jenis::teks, 0, {}};
            tunggu_string = true;
          } else if (d[6] == 1) {
            baik = tambah(rw, col, ixfe, Jenis::logika, d[8] != 0, {});
          } else if (d[6] == 2) {
            baik = tambah(rw, col, ixfe, Jenis::galat, 0, kode_galat(d[8]));
          } else if (d[6] == 3) {
            baik = tambah(rw, col, ixfe, Jenis::teks, 0, {});
          }
          break;
        }
        case 0x0207:  // STRING: the text result of the formula before it
          if (tunggu_string) {
            Pembaca p(dengan_lanjutan(s_, *r));
            std::string t = p.teks(true, false);
            if (!p.baik()) return rusak;
            tunggu_string = false;
            // Format 0 will do here, since tambah looks at the format of numbers only.
            baik = tambah(static_cast<std::uint16_t>(formula.baris), static_cast<std::uint16_t>(formula.kolom), 0,
                          Jenis::teks, 0, std::move(t));
          }
          break;
        case 0x0208:  // ROW: fDyZero marks a hidden row
          if (d.size() >= 16 && (u16(d, 12) & 0x0020)) baik = isi.sembunyikan(u16(d, 0), u16(d, 0));
          break;
        case 0x00E5:  // MERGECELLS
          // Each region lists first row, last row, first column, last column, while gabung takes
          // the two corners, hence the crossed offsets. The leading count is passed over; the
          // record's length sets the end.
          for (std::size_t k = 2; k + 8 <= d.size() && baik; k += 8)
            baik = isi.gabung({u16(d, k), u16(d, k + 4), u16(d, k + 2), u16(d, k + 6)});
          break;
      }
      // One refused cell, merge or hidden row fails this sheet alone; the others can still be
      // read.
      if (!baik) return rusak;
    }
    return rusak;  // the sheet ends without its EOF
  }

 private:
  std::string s_;
  AnggaranBerkas& a_;
  std::vector<std::string> nama_, sst_;
  std::vector<std::uint32_t> posisi_;
  std::vector<bool> xf_tanggal_;
};

}  // namespace

std::unique_ptr<BukuKerja> buka_xls(std::string_view isi, AnggaranBerkas& anggaran) {
  auto aliran = baca_aliran(isi, u"Workbook");
  if (!aliran) {
    // A password-protected .xlsx is a compound file of its encryption
    // details and the encrypted package.
    if (baca_aliran(isi, u"EncryptionInfo") && baca_aliran(isi, u"EncryptedPackage").has_value())
      anggaran.bersandi = true;
    return nullptr;
  }
  // The stream is charged at its full size before the workbook takes it over. A nullptr from here
  // on can also mean a password, which siapkan reports through bersandi.
  if (!AnggaranBerkas::ambil(anggaran.memori, aliran->size())) return nullptr;
  auto b = std::make_unique<Xls>(std::move(*aliran), anggaran);
  if (!b->siapkan()) return nullptr;
  return b;
}

}  // namespace kestrova::baca_dalam
