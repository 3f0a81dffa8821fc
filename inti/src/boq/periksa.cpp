// The BoQ import's checking step: each row read as a section, an item or a total, with its warnings and proposals.
#include "inti/src/boq/periksa.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "inti/src/boq/unggah.hpp"
#include "inti/src/format/tabel_impor.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

constexpr std::array<std::string_view, 10> AWALAN_JUMLAH{
    "jumlah", "total", "sub total", "subtotal", "ppn", "pajak", "dibulatkan", "pembulatan", "terbilang", "rekapitulasi"};

constexpr std::size_t USULAN_MAKS = 4;
// The score from which a first suggestion in the line's unit is chosen.
constexpr uint32_t AMBANG_PILIH = 45;

// A column number when the value is a JSON integer of 0 or more, else -1.
int64_t kolom_peta(const json& peta, std::string_view kunci) {
  return baca_indeks_kolom(peta, kunci).value_or(-1);
}

}  // namespace

Bantu<PetaBoq> baca_peta_boq(const json& peta) {
  PetaBoq p;
  p.kol_no = kolom_peta(peta, "kol_no");
  p.kol_uraian = kolom_peta(peta, "kol_uraian");
  p.kol_satuan = kolom_peta(peta, "kol_satuan");
  p.kol_volume = kolom_peta(peta, "kol_volume");
  int64_t mulai = kolom_peta(peta, "baris_mulai");
  p.baris_mulai = mulai < 0 ? 1 : mulai;
  if (p.kol_uraian < 0 || p.kol_volume < 0) return galat_bantu("Pilih kolom uraian pekerjaan dan kolom volume.");
  return p;
}

bool baris_jumlah(std::string_view uraian) {
  const std::string kecil = huruf_kecil(uraian);
  std::size_t i = 0;
  while (i < kecil.size()) {
    int32_t pos = static_cast<int32_t>(i);
    UChar32 c;
    U8_NEXT(kecil.data(), pos, static_cast<int32_t>(kecil.size()), c);
    if (c >= 0 && u_isUAlphabetic(c)) break;
    i = static_cast<std::size_t>(pos);
  }
  std::string_view sisa = std::string_view(kecil).substr(i);
  for (auto a : AWALAN_JUMLAH)
    if (sisa.starts_with(a)) return true;
  return false;
}

std::optional<int> nomor_urut_boq(std::string_view no) {
  no = pangkas(no);
  while (!no.empty() && (no.back() == '.' || no.back() == ')')) no.remove_suffix(1);
  auto potong = no.find_last_of(". -");
  if (potong != std::string_view::npos) no = no.substr(potong + 1);
  int n = 0, digit = 0;
  for (char c : no) {
    if (c < '0' || c > '9') continue;
    if (++digit > 4) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (digit == 0) return std::nullopt;
  return n;
}

namespace {

// Both rules look at the first suggestion alone, and at whether its unit
// is the line's.
std::optional<std::string> pilih_dari(std::span<const UsulAhsp> usulan, bool satuan_sama) {
  if (usulan.empty()) return std::nullopt;
  const auto& u = usulan.front();
  // An analysis in another unit would price a kg line at a m2 price: it is
  // never chosen on its own, however close its words.
  // Nor one of another kind of work: a painting line priced as the door's
  // making.
  if (u.cocok >= AMBANG_PILIH && !u.lain_jenis && satuan_sama) return u.kode;
  return std::nullopt;
}

bool tertahan_dari(std::span<const UsulAhsp> usulan, bool satuan_sama) {
  return !usulan.empty() && usulan.front().cocok >= AMBANG_PILIH && !satuan_sama;
}

}  // namespace

std::optional<std::string> pilih_usulan(std::span<const UsulAhsp> usulan, std::string_view satuan) {
  return pilih_dari(usulan, !usulan.empty() && satuan_setara(usulan.front().satuan, satuan));
}

bool tertahan_satuan(std::span<const UsulAhsp> usulan, std::string_view satuan) {
  return tertahan_dari(usulan, !usulan.empty() && satuan_setara(usulan.front().satuan, satuan));
}

namespace {

constexpr std::string_view CEK_TERSEMBUNYI =
    "baris ini disembunyikan di file — tidak ikut dimasukkan kecuali dicentang";

Bantu<std::string> periksa(const BarisSel& sheet, const LembarBaca* berkas, const PetaBoq& peta,
                           const SumberUsulan* sumber, const std::string* versi);

Bantu<std::string> periksa_pustaka(const BarisSel& sheet, const LembarBaca* berkas, const PetaBoq& peta,
                                   const Pustaka* pustaka) {
  if (!pustaka) return periksa(sheet, berkas, peta, nullptr, nullptr);
  PencocokAhsp pencocok(*pustaka);
  const SumberUsulan sumber = [&](std::string_view uraian, std::string_view satuan) {
    return pencocok.usulkan(uraian, satuan, USULAN_MAKS);
  };
  return periksa(sheet, berkas, peta, &sumber, &pustaka->versi);
}

}  // namespace

Bantu<std::string> periksa_baris_boq(const BarisSel& sheet, const PetaBoq& peta, const Pustaka* pustaka) {
  return periksa_pustaka(sheet, nullptr, peta, pustaka);
}

Bantu<std::string> periksa_lembar_boq(const LembarBaca& lembar, const PetaBoq& peta, const Pustaka* pustaka) {
  return periksa_pustaka(lembar.baris, &lembar, peta, pustaka);
}

Bantu<std::string> periksa_baris_boq(const BarisSel& sheet, const PetaBoq& peta, const SumberUsulan* sumber,
                                     const std::string* versi) {
  return periksa(sheet, nullptr, peta, sumber, versi);
}

namespace {

// The cell trimmed, in the sheet's own text; empty when the column is not
// mapped or the row is short.
std::string_view sel(const std::vector<std::string>& baris, int64_t kolom) {
  if (kolom < 0 || static_cast<uint64_t>(kolom) >= baris.size()) return {};
  return pangkas(baris[static_cast<std::size_t>(kolom)]);
}

// A suggestion in another unit than the line's carries `satuan_lain`, so
// that the screen shows both units beside it.
void tulis_usulan(PenulisJson& w, std::span<const UsulAhsp> usulan) {
  w.buka_larik();
  for (const auto& u : usulan) {
    w.buka_objek();
    w.kunci("cocok").bulat(u.cocok);
    w.kunci("kode").teks(u.kode);
    w.kunci("satuan").teks(u.satuan);
    if (!u.satuan_sama) w.kunci("satuan_lain").logika(true);
    w.kunci("uraian").teks(u.uraian);
    w.tutup_objek();
  }
  w.tutup_larik();
}

void tulis_cek(PenulisJson& w, const std::vector<std::string>& cek) {
  w.kunci("cek").buka_larik();
  for (const auto& c : cek) w.teks(c);
  w.tutup_larik();
}

// The reply is written as text as the rows are read, each row's members in
// the sorted tree's order: a sheet of tens of thousands of lines built as a
// tree first cost more than reading it. Its first member, the count of
// sections, is known only at the end: the rows are written after room kept
// for it, and what is left of that room is cut off at the end.
constexpr std::size_t AWALAN = 64;

Bantu<std::string> periksa(const BarisSel& sheet, const LembarBaca* berkas, const PetaBoq& peta,
                           const SumberUsulan* sumber, const std::string* versi) {
  std::string isi(AWALAN, ' '), dilewati;
  // About what a line comes to, with its suggestions: room made once, not
  // by doubling a text of megabytes. A sheet of mostly blank rows makes no
  // room for more than a large bill's lines.
  const std::size_t baris_diduga = std::min<std::size_t>(sheet.size(), 100'000);
  isi.reserve(AWALAN + 256 + baris_diduga * (sumber ? 768 : 192));
  PenulisJson w(isi), wl(dilewati);
  w.buka_larik();
  int64_t pekerjaan = 0, bagian = 0, berusulan = 0, ragu = 0, tersembunyi = 0, beda_satuan = 0;
  // Description and unit, lower-cased, of the items since the last heading.
  std::map<std::pair<std::string, std::string>, std::size_t> sudah;
  std::optional<int> nomor_sebelum;
  std::vector<std::string> cek;

  // Row number baris_mulai + 1 (counted from 1) is the first row read.
  const std::size_t awal = peta.baris_mulai > 0 ? static_cast<std::size_t>(peta.baris_mulai) : 0;
  const JudulBerulang judul(sheet, static_cast<std::uint64_t>(peta.baris_mulai));
  for (std::size_t r = awal; r < sheet.size(); ++r) {
    const auto& b = sheet[r];
    const auto nomor_baris = static_cast<int64_t>(r + 1);
    // The column numbers under the header and the header itself, also
    // where a page repeats them.
    if (baris_nomor_kolom(b) || judul.ulang(b)) continue;
    const std::string_view uraian = sel(b, peta.kol_uraian);
    if (uraian.empty()) continue;
    if (berkas && berkas->baris_tersembunyi(r)) {
      if (baris_jumlah(uraian)) continue;
      // Shown as the file holds it, for the user to take in; it takes no
      // part in the sections, the numbering or the counts.
      auto volume = baca_angka(sel(b, peta.kol_volume));
      const std::string_view satuan = volume ? sel(b, peta.kol_satuan) : std::string_view();
      std::span<const UsulAhsp> usulan;
      if (volume && sumber) usulan = (*sumber)(uraian, satuan);
      const bool sama = !usulan.empty() && usulan.front().satuan_sama;
      w.buka_objek();
      w.kunci("baris").bulat(nomor_baris);
      if (volume && tertahan_dari(usulan, sama)) w.kunci("beda_satuan").logika(true);
      w.kunci("cek").buka_larik();
      w.teks(CEK_TERSEMBUNYI);
      w.tutup_larik();
      w.kunci("jenis").teks(volume ? "pekerjaan" : "bagian");
      w.kunci("no").teks(sel(b, peta.kol_no));
      if (volume) {
        w.kunci("pilih").atau_kosong(pilih_dari(usulan, sama));
        w.kunci("satuan").teks(satuan);
      }
      w.kunci("tersembunyi").logika(true);
      w.kunci("uraian").teks(uraian);
      if (volume) {
        w.kunci("usulan");
        tulis_usulan(w, usulan);
        w.kunci("volume").angka(*volume);
      }
      w.tutup_objek();
      ++tersembunyi;
      continue;
    }
    if (baris_jumlah(uraian)) {
      wl.buka_objek();
      wl.kunci("baris").bulat(nomor_baris);
      wl.kunci("uraian").teks(uraian);
      wl.tutup_objek();
      continue;
    }
    const std::string_view isi_volume = sel(b, peta.kol_volume);
    const std::string_view no = sel(b, peta.kol_no);
    auto volume = baca_angka(isi_volume);
    cek.clear();
    if (!volume) {
      if (!isi_volume.empty()) {
        cek.push_back("kolom volume berisi \"" + std::string(isi_volume) +
                      "\" (bukan angka) sehingga dianggap judul bagian — bila ini pekerjaan, betulkan volumenya "
                      "di sumber");
        ++ragu;
      }
      sudah.clear();
      nomor_sebelum.reset();
      w.buka_objek();
      w.kunci("baris").bulat(nomor_baris);
      tulis_cek(w, cek);
      w.kunci("jenis").teks("bagian");
      w.kunci("no").teks(no);
      w.kunci("uraian").teks(uraian);
      w.tutup_objek();
      ++bagian;
      continue;
    }

    const std::string_view satuan = sel(b, peta.kol_satuan);
    if (satuan.empty()) cek.push_back("satuan kosong");
    if (*volume == 0) cek.push_back("volume 0");
    // Shown here already: applying the row is refused with the same text.
    if (auto luar = tolak_angka("volume", *volume)) {
      luar->pop_back();
      cek.push_back(std::move(*luar));
      ++ragu;
    }
    if (auto n = nomor_urut_boq(no)) {
      if (nomor_sebelum && *n != *nomor_sebelum + 1)
        cek.push_back("nomor loncat dari " + std::to_string(*nomor_sebelum) + " ke " + std::to_string(*n) +
                      " — ada baris terlewat?");
      nomor_sebelum = n;
    }
    auto [it, baru] = sudah.try_emplace({huruf_kecil(uraian), huruf_kecil(satuan)}, r + 1);
    if (!baru) cek.push_back("uraian & satuan sama dengan baris " + std::to_string(it->second));
    if (!cek.empty()) ++ragu;

    std::span<const UsulAhsp> usulan;
    if (sumber) usulan = (*sumber)(uraian, satuan);
    const bool sama = !usulan.empty() && usulan.front().satuan_sama;
    auto pilih = pilih_dari(usulan, sama);
    if (pilih) ++berusulan;
    const bool tertahan = tertahan_dari(usulan, sama);
    if (tertahan) ++beda_satuan;
    w.buka_objek();
    w.kunci("baris").bulat(nomor_baris);
    if (tertahan) w.kunci("beda_satuan").logika(true);
    tulis_cek(w, cek);
    w.kunci("jenis").teks("pekerjaan");
    w.kunci("no").teks(no);
    w.kunci("pilih").atau_kosong(pilih);
    w.kunci("satuan").teks(satuan);
    w.kunci("uraian").teks(uraian);
    w.kunci("usulan");
    tulis_usulan(w, usulan);
    w.kunci("volume").angka(*volume);
    w.tutup_objek();
    ++pekerjaan;
  }
  if (pekerjaan == 0)
    return galat_bantu(
        "Tidak ada baris pekerjaan (berisi volume angka) dengan pemetaan kolom ini. Periksa kolom volume dan baris "
        "judul.");
  w.tutup_larik();
  w.kunci("beda_satuan").bulat(beda_satuan);
  w.kunci("berusulan").bulat(berusulan);
  w.kunci("dilewati").buka_larik();
  w.sisipkan(dilewati);
  w.tutup_larik();
  w.kunci("pekerjaan").bulat(pekerjaan);
  w.kunci("pustaka");
  if (versi) w.teks(*versi);
  else w.kosong();
  w.kunci("ragu").bulat(ragu);
  w.kunci("tersembunyi").bulat(tersembunyi);
  w.tutup_objek();
  const std::string awalan = "{\"bagian\":" + std::to_string(bagian) + ",\"baris\":";
  isi.replace(0, AWALAN, awalan);
  return isi;
}

}  // namespace

HasilTeks impor_periksa(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  auto lembar = COBA(baca_unggahan_boq(args));
  const auto* dipakai = &pilih_lembar(lembar, teks_opsional(args, "lembar"));
  auto peta = COBA(baca_peta_boq(args.is_object() && args.contains("peta") ? args["peta"] : json()));
  const Pustaka* pustaka = COBA(pustaka_sektor(proyek.sektor));
  return TeksJson{COBA(periksa_lembar_boq(*dipakai, peta, pustaka)), {}};
}

}  // namespace kestrova
