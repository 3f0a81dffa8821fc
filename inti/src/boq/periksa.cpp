// The BoQ import's checking step: each row read as a section, an item or a total, with its warnings and proposals.
#include "inti/src/boq/periksa.hpp"

#include <array>
#include <map>
#include <utility>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "inti/src/boq/unggah.hpp"
#include "inti/src/format/tabel_impor.hpp"
#include "inti/src/lib/angka.hpp"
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

// The cell trimmed; empty when the column is not mapped or the row is short.
std::string sel(const std::vector<std::string>& baris, int64_t kolom) {
  if (kolom < 0 || static_cast<uint64_t>(kolom) >= baris.size()) return {};
  return std::string(pangkas(baris[static_cast<std::size_t>(kolom)]));
}

// A suggestion in another unit than the line's carries `satuan_lain`, so
// that the screen shows both units beside it.
json usulan_json(std::span<const UsulAhsp> usulan, std::string_view satuan) {
  json a = json::array();
  for (const auto& u : usulan) {
    json j = {{"kode", u.kode}, {"uraian", u.uraian}, {"satuan", u.satuan}, {"cocok", u.cocok}};
    if (!satuan_setara(u.satuan, satuan)) j["satuan_lain"] = true;
    a.push_back(std::move(j));
  }
  return a;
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

std::optional<std::string> pilih_usulan(std::span<const UsulAhsp> usulan, std::string_view satuan) {
  if (usulan.empty()) return std::nullopt;
  const auto& u = usulan.front();
  // An analysis in another unit would price a kg line at a m2 price: it is
  // never chosen on its own, however close its words.
  // Nor one of another kind of work: a painting line priced as the door's
  // making.
  if (u.cocok >= AMBANG_PILIH && !u.lain_jenis && satuan_setara(u.satuan, satuan)) return u.kode;
  return std::nullopt;
}

bool tertahan_satuan(std::span<const UsulAhsp> usulan, std::string_view satuan) {
  return !usulan.empty() && usulan.front().cocok >= AMBANG_PILIH && !satuan_setara(usulan.front().satuan, satuan);
}

namespace {

constexpr std::string_view CEK_TERSEMBUNYI =
    "baris ini disembunyikan di file — tidak ikut dimasukkan kecuali dicentang";

Bantu<json> periksa(const BarisSel& sheet, const LembarBaca* berkas, const PetaBoq& peta,
                    const SumberUsulan* sumber, const std::string* versi);

Bantu<json> periksa_pustaka(const BarisSel& sheet, const LembarBaca* berkas, const PetaBoq& peta,
                            const Pustaka* pustaka) {
  if (!pustaka) return periksa(sheet, berkas, peta, nullptr, nullptr);
  PencocokAhsp pencocok(*pustaka);
  const SumberUsulan sumber = [&](std::string_view uraian, std::string_view satuan) {
    return pencocok.usulkan(uraian, satuan, USULAN_MAKS);
  };
  return periksa(sheet, berkas, peta, &sumber, &pustaka->versi);
}

}  // namespace

Bantu<json> periksa_baris_boq(const BarisSel& sheet, const PetaBoq& peta, const Pustaka* pustaka) {
  return periksa_pustaka(sheet, nullptr, peta, pustaka);
}

Bantu<json> periksa_lembar_boq(const LembarBaca& lembar, const PetaBoq& peta, const Pustaka* pustaka) {
  return periksa_pustaka(lembar.baris, &lembar, peta, pustaka);
}

Bantu<json> periksa_baris_boq(const BarisSel& sheet, const PetaBoq& peta, const SumberUsulan* sumber,
                              const std::string* versi) {
  return periksa(sheet, nullptr, peta, sumber, versi);
}

namespace {

Bantu<json> periksa(const BarisSel& sheet, const LembarBaca* berkas, const PetaBoq& peta,
                    const SumberUsulan* sumber, const std::string* versi) {
  json baris = json::array(), dilewati = json::array();
  int64_t pekerjaan = 0, bagian = 0, berusulan = 0, ragu = 0, tersembunyi = 0, beda_satuan = 0;
  // Description and unit, lower-cased, of the items since the last heading.
  std::map<std::pair<std::string, std::string>, std::size_t> sudah;
  std::optional<int> nomor_sebelum;

  // Row number baris_mulai + 1 (counted from 1) is the first row read.
  const std::size_t awal = peta.baris_mulai > 0 ? static_cast<std::size_t>(peta.baris_mulai) : 0;
  const JudulBerulang judul(sheet, static_cast<std::uint64_t>(peta.baris_mulai));
  for (std::size_t r = awal; r < sheet.size(); ++r) {
    const auto& b = sheet[r];
    const std::size_t nomor_baris = r + 1;
    // The column numbers under the header and the header itself, also
    // where a page repeats them.
    if (baris_nomor_kolom(b) || judul.ulang(b)) continue;
    std::string uraian = sel(b, peta.kol_uraian);
    if (uraian.empty()) continue;
    if (berkas && berkas->baris_tersembunyi(r)) {
      if (baris_jumlah(uraian)) continue;
      // Shown as the file holds it, for the user to take in; it takes no
      // part in the sections, the numbering or the counts.
      std::string isi_volume = sel(b, peta.kol_volume);
      auto volume = baca_angka(isi_volume);
      json rb = {{"baris", nomor_baris}, {"jenis", volume ? "pekerjaan" : "bagian"}, {"no", sel(b, peta.kol_no)},
                 {"uraian", uraian}, {"cek", json::array({CEK_TERSEMBUNYI})}, {"tersembunyi", true}};
      if (volume) {
        std::string satuan = sel(b, peta.kol_satuan);
        std::span<const UsulAhsp> usulan;
        if (sumber) usulan = (*sumber)(uraian, satuan);
        auto pilih = pilih_usulan(usulan, satuan);
        rb["usulan"] = usulan_json(usulan, satuan);
        if (tertahan_satuan(usulan, satuan)) rb["beda_satuan"] = true;
        rb["satuan"] = std::move(satuan);
        rb["volume"] = *volume;
        rb["pilih"] = pilih ? json(std::move(*pilih)) : json(nullptr);
      }
      baris.push_back(std::move(rb));
      ++tersembunyi;
      continue;
    }
    if (baris_jumlah(uraian)) {
      dilewati.push_back({{"baris", nomor_baris}, {"uraian", std::move(uraian)}});
      continue;
    }
    std::string isi_volume = sel(b, peta.kol_volume);
    std::string no = sel(b, peta.kol_no);
    auto volume = baca_angka(isi_volume);
    json cek = json::array();
    if (!volume) {
      if (!isi_volume.empty()) {
        cek.push_back("kolom volume berisi \"" + isi_volume +
                      "\" (bukan angka) sehingga dianggap judul bagian — bila ini pekerjaan, betulkan volumenya "
                      "di sumber");
        ++ragu;
      }
      sudah.clear();
      nomor_sebelum.reset();
      baris.push_back({{"baris", nomor_baris},
                       {"jenis", "bagian"},
                       {"no", std::move(no)},
                       {"uraian", std::move(uraian)},
                       {"cek", std::move(cek)}});
      ++bagian;
      continue;
    }

    std::string satuan = sel(b, peta.kol_satuan);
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
    auto [it, baru] = sudah.try_emplace({huruf_kecil(uraian), huruf_kecil(satuan)}, nomor_baris);
    if (!baru) cek.push_back("uraian & satuan sama dengan baris " + std::to_string(it->second));
    if (!cek.empty()) ++ragu;

    std::span<const UsulAhsp> usulan;
    if (sumber) usulan = (*sumber)(uraian, satuan);
    auto pilih = pilih_usulan(usulan, satuan);
    if (pilih) ++berusulan;
    const bool tertahan = tertahan_satuan(usulan, satuan);
    json daftar_usulan = usulan_json(usulan, satuan);
    // Moved, not copied, into the row: each line's texts and arrays are
    // built once.
    json rb = {{"baris", nomor_baris}, {"jenis", "pekerjaan"}, {"no", std::move(no)},
               {"uraian", std::move(uraian)}, {"satuan", std::move(satuan)}, {"volume", *volume},
               {"usulan", std::move(daftar_usulan)}, {"pilih", pilih ? json(std::move(*pilih)) : json(nullptr)},
               {"cek", std::move(cek)}};
    if (tertahan) {
      rb["beda_satuan"] = true;
      ++beda_satuan;
    }
    baris.push_back(std::move(rb));
    ++pekerjaan;
  }
  if (pekerjaan == 0)
    return galat_bantu(
        "Tidak ada baris pekerjaan (berisi volume angka) dengan pemetaan kolom ini. Periksa kolom volume dan baris "
        "judul.");
  // The rows are moved into the reply: a copy of a sheet's rows cost as
  // much as building them.
  return json{{"baris", std::move(baris)},  {"pekerjaan", pekerjaan}, {"bagian", bagian},
              {"berusulan", berusulan},     {"ragu", ragu},           {"dilewati", std::move(dilewati)},
              {"tersembunyi", tersembunyi}, {"beda_satuan", beda_satuan},
              {"pustaka", versi ? json(*versi) : json(nullptr)}};
}

}  // namespace

HasilOperasi impor_periksa(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  auto lembar = COBA(baca_unggahan_boq(args));
  const auto* dipakai = &pilih_lembar(lembar, teks_opsional(args, "lembar"));
  auto peta = COBA(baca_peta_boq(args.is_object() && args.contains("peta") ? args["peta"] : json()));
  const Pustaka* pustaka = COBA(pustaka_sektor(proyek.sektor));
  return periksa_lembar_boq(*dipakai, peta, pustaka);
}

}  // namespace kestrova
