// A budget kept in a spreadsheet: the sheets for the preview, then the rows
// matched to the contract's work items by number or description, checked
// and, on request, written with the source "excel".
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "inti/src/format/baca_lembar.hpp"
#include "inti/src/format/baca_unggahan.hpp"
#include "inti/src/format/tabel_impor.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/rap/rap.hpp"
#include "inti/src/rap/rap_dalam.hpp"

namespace kestrova {

namespace {

constexpr std::size_t BARIS_PRATINJAU = 400;

// Keys of total, VAT, rounding and amount-in-words rows, as reduced keys
// begin.
constexpr std::array<std::string_view, 7> KATA_RINGKASAN = {"jumlah", "subtotal", "total", "ppn",
                                                            "grandtotal", "dibulatkan", "terbilang"};

constexpr bool ISI_GABUNGAN = false;
Bantu<std::vector<LembarBaca>> baca_unggahan(const json& args) { return lembar_unggahan(args, ISI_GABUNGAN); }

struct Pekerjaan {
  std::string id, no, uraian;
  double volume = 0;
};

// The estimate's work items in order, each with its contract volume (else
// its volume).
Bantu<std::vector<Pekerjaan>> daftar_pekerjaan_rab(Db& db, std::string_view proyek_id) {
  std::vector<Pekerjaan> v;
  std::string no;
  PASTIKAN(jalani_item_rab(db, proyek_id, [&](const ItemRabLihat& it) {
    tulis_nomor_item(no, it.romawi, it.n);
    v.push_back({std::string(pangkas(it.id)), std::string(pangkas(no)), std::string(it.uraian),
                 it.vol_kontrak.value_or(it.volume)});
  }));
  return v;
}

// A cost or volume cell as a number: "Rp" written before it, blanks
// inside it, and an empty or "-" cell (no number) allowed for.
std::optional<double> angka_sel(const std::vector<std::string>& baris, std::optional<int64_t> kolom) {
  if (!kolom || static_cast<uint64_t>(*kolom) >= baris.size()) return std::nullopt;
  std::string_view s = pangkas(baris[static_cast<std::size_t>(*kolom)]);
  while (s.starts_with("Rp")) s.remove_prefix(2);
  while (s.starts_with("rp")) s.remove_prefix(2);
  s = pangkas(s);
  std::string t;
  for (char c : s)
    if (c != ' ') t += c;
  if (t.empty() || t == "-") return std::nullopt;
  return baca_angka(t);
}

// Two rupiah figures of one row that agree as a sheet's rounding allows:
// within a rupiah, or a thousandth of the larger.
bool setara_rupiah(double a, double b) {
  return std::fabs(a - b) <= std::max(1.0, 1e-3 * std::max(std::fabs(a), std::fabs(b)));
}

const std::string& sel(const std::vector<std::string>& baris, int64_t kolom) {
  static const std::string kosong;
  return static_cast<uint64_t>(kolom) < baris.size() ? baris[static_cast<std::size_t>(kolom)] : kosong;
}

}  // namespace

Titipan titip_impor_rap(json& args) { return titip_lembar_unggahan(args, ISI_GABUNGAN); }

HasilTeks rap_impor_baca(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(wajib_kontrak_rap(db, proyek_id));
  return ringkas_lembar(COBA(baca_unggahan(args)), BARIS_PRATINJAU);
}

HasilOperasi rap_impor_terapkan(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  bool terapkan = false;
  if (auto it = args.find("terapkan"); it != args.end() && it->is_boolean()) terapkan = it->get<bool>();
  if (terapkan)
    PASTIKAN(cek_status_rap(db, proyek_id));
  else
    PASTIKAN(wajib_kontrak_rap(db, proyek_id));
  auto daftar_lembar = COBA(baca_unggahan(args));
  const LembarBaca* lembar = &pilih_lembar(daftar_lembar, teks_opsional(args, "lembar"));

  static const json kosong = json::object();
  const json& peta = args.contains("peta") && args["peta"].is_object() ? args["peta"] : kosong;
  auto kol_kunci = baca_indeks_kolom(peta, "kol_kunci");
  if (!kol_kunci) return galat_pesan("Pilih kolom untuk mencocokkan pekerjaan.");
  std::array<std::optional<int64_t>, 5> kol_biaya;
  for (int k = 0; k < 5; ++k) kol_biaya[k] = baca_indeks_kolom(peta, "kol_" + std::string(rap_dalam::JENIS_BIAYA[k]));
  auto kol_volume = baca_indeks_kolom(peta, "kol_volume");
  auto kol_satuan = baca_indeks_kolom(peta, "kol_satuan_total");
  auto kol_jumlah = baca_indeks_kolom(peta, "kol_jumlah");
  bool ada_biaya = kol_satuan || kol_jumlah;
  for (const auto& k : kol_biaya) ada_biaya = ada_biaya || k.has_value();
  if (!ada_biaya)
    return galat_pesan(
        "Pilih minimal satu kolom biaya (upah/bahan/alat/subkon/lain, harga satuan RAP, atau jumlah RAP).");
  int jenis_total = 4;
  if (auto j = teks_opsional(peta, "jenis_total"))
    for (int k = 0; k < 5; ++k)
      if (*j == rap_dalam::JENIS_BIAYA[k]) jenis_total = k;
  auto baris_mulai = static_cast<uint64_t>(baca_indeks_kolom(peta, "baris_mulai").value_or(1));
  bool per_nomor = teks_opsional(peta, "kunci") == std::optional<std::string>("no");

  auto kerja = COBA(daftar_pekerjaan_rab(db, proyek_id));
  // Each item's key reduced once; items of one key in work-item order.
  std::unordered_map<std::string, std::vector<std::size_t>> kelompok;
  for (std::size_t i = 0; i < kerja.size(); ++i)
    kelompok[kunci_teks(per_nomor ? kerja[i].no : kerja[i].uraian)].push_back(i);
  // Rows given to the items of one description one by one: the matched
  // items of a key are always the first ones of its list.
  std::unordered_map<std::string, std::size_t> terpakai;
  std::vector<bool> cocok_item(kerja.size(), false);

  json cocok = json::array(), tidak_cocok = json::array(), tidak_sesuai = json::array();
  struct Tulis {
    std::size_t item;
    double volume;
    std::array<double, 5> biaya;
  };
  std::vector<Tulis> tulis;
  const JudulBerulang judul(lembar->baris, baris_mulai);
  for (uint64_t r = baris_mulai; r < lembar->baris.size(); ++r) {
    const auto& baris = lembar->baris[r];
    // The column numbers under the header and the header where a page repeats them.
    if (baris_nomor_kolom(baris) || judul.ulang(baris)) continue;
    const std::string& kunci_sel = sel(baris, *kol_kunci);
    if (pangkas(kunci_sel).empty()) continue;
    std::string kunci = kunci_teks(kunci_sel);
    bool ringkasan = false;
    for (auto kata : KATA_RINGKASAN) ringkasan = ringkasan || std::string_view(kunci).starts_with(kata);
    if (ringkasan) continue;
    std::array<std::optional<double>, 5> angka;
    bool ada_angka = false;
    for (int k = 0; k < 5; ++k) {
      angka[k] = angka_sel(baris, kol_biaya[k]);
      ada_angka = ada_angka || angka[k].has_value();
    }
    auto satuan = angka_sel(baris, kol_satuan);
    auto jumlah = angka_sel(baris, kol_jumlah);
    if (!ada_angka && !satuan && !jumlah) continue;

    int64_t n = static_cast<int64_t>(r) + 1;
    auto g = kelompok.find(kunci);
    if (g == kelompok.end()) {
      tidak_cocok.push_back({{"baris", n}, {"kunci", kunci_sel}});
      continue;
    }
    std::size_t idx = g->second.front();
    if (!per_nomor) {
      auto& dipakai = terpakai[kunci];
      if (dipakai < g->second.size()) idx = g->second[dipakai++];
    }
    const auto& p = kerja[idx];
    double v = angka_sel(baris, kol_volume).value_or(p.volume);
    std::array<double, 5> biaya{};
    for (int k = 0; k < 5; ++k) biaya[k] = angka[k].value_or(0);
    double total = 0;
    for (double b : biaya) total += b;
    // The row's unit cost comes from its most detailed figures: the cost
    // kinds, else the unit price, else the amount over the volume. A total
    // that the row gives beside them totals them and is never added to
    // them: it only checks them, and a row whose figures disagree is shown
    // and left out.
    if (!ada_angka) {
      total = satuan ? *satuan : v > 0 && jumlah ? *jumlah / v : 0;
      biaya[jenis_total] = total;
    }
    if ((ada_angka && satuan && !setara_rupiah(total, *satuan)) || (v > 0 && jumlah && !setara_rupiah(v * total, *jumlah))) {
      cocok_item[idx] = true;
      tidak_sesuai.push_back({{"baris", n},
                              {"kunci", kunci_sel},
                              {"rincian", ada_angka ? json(total) : json(nullptr)},
                              {"harga_satuan", satuan ? json(*satuan) : json(nullptr)},
                              {"jumlah", jumlah ? json(*jumlah) : json(nullptr)},
                              {"volume", v}});
      continue;
    }
    // Every number of the row within its bound, and the row's amount too,
    // before anything is shown or written.
    std::optional<std::string> luar = tolak_di_luar_batas(v, JenisAngka::banyak, "Volume");
    for (int k = 0; k < 5 && !luar; ++k)
      luar = tolak_di_luar_batas(biaya[k], JenisAngka::uang, label_kunci(rap_dalam::JENIS_BIAYA[k]));
    if (!luar && jumlah) luar = tolak_di_luar_batas(*jumlah, JenisAngka::uang, "Jumlah RAP");
    if (!luar) luar = tolak_hasil_kali(v, total, "Jumlah RAP (volume × harga satuan)");
    if (luar) return galat_pesan("Baris " + std::to_string(n) + ": " + *luar);
    cocok_item[idx] = true;
    json o = {{"baris", n}, {"id", p.id}, {"no", p.no}, {"uraian", p.uraian}, {"volume", v}, {"rap", v * total}};
    for (int k = 0; k < 5; ++k) o[std::string(rap_dalam::JENIS_BIAYA[k])] = biaya[k];
    cocok.push_back(std::move(o));
    tulis.push_back({idx, v, biaya});
  }
  json tanpa = json::array();
  for (std::size_t i = 0; i < kerja.size(); ++i)
    if (!cocok_item[i]) tanpa.push_back({{"no", kerja[i].no}, {"uraian", kerja[i].uraian}});

  if (terapkan) {
    std::string waktu = waktu_teks();
    auto st = COBA(db.siapkan(
        "INSERT INTO rap_item(item_id, proyek_id, volume, upah, bahan, alat, subkon, lain, sumber, diubah, vol_tetap) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 'excel', ?9, ?10) ON CONFLICT(item_id) DO UPDATE SET "
        "volume = excluded.volume, upah = excluded.upah, bahan = excluded.bahan, alat = excluded.alat, "
        "subkon = excluded.subkon, lain = excluded.lain, sumber = 'excel', diubah = excluded.diubah, "
        "vol_tetap = excluded.vol_tetap"));
    for (const auto& t : tulis) {
      const auto& b = t.biaya;
      PASTIKAN(st.ikat_semua(kerja[t.item].id, proyek_id, t.volume, b[0], b[1], b[2], b[3], b[4], waktu,
                             kerja[t.item].volume));
      while (COBA(st.langkah())) {
      }
      st.ulang();
    }
  }
  return json{{"cocok", std::move(cocok)},
              {"tidak_cocok", std::move(tidak_cocok)},
              {"tidak_sesuai", std::move(tidak_sesuai)},
              {"pekerjaan_tanpa_baris", std::move(tanpa)},
              {"diterapkan", terapkan}};
}

}  // namespace kestrova
