// A bar bending schedule kept in a spreadsheet: the sheets for the column
// mapping, then every usable row turned into a cut-list line of a work item,
// previewed with the rows that cannot be used and, on request, saved item by
// item through the detail save.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "inti/src/besi/besi.hpp"
#include "inti/src/format/baca_lembar.hpp"
#include "inti/src/format/baca_unggahan.hpp"
#include "inti/src/format/tabel_impor.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Limits only the reading of the sheets for the column mapping; the import itself goes through all
// rows.
constexpr std::size_t BARIS_PRATINJAU = 400;
// Counted in characters by awal_karakter, not in bytes.
constexpr std::size_t PANJANG_ELEMEN = 120;
constexpr std::string_view PESAN_KOSONG = "jumlah batang/panjang atau berat kosong";

// Element names, work-item numbers and element counts are often written
// once over a merged block: every row of the block takes them.
constexpr bool ISI_GABUNGAN = true;
// titip_impor_besi passes the same flag, so merged cells are filled alike whether the upload is
// read here or ahead of its turn.
Bantu<std::vector<LembarBaca>> baca_unggahan(const json& args) { return lembar_unggahan(args, ISI_GABUNGAN); }

// Sizes are doubles read from text and from the database, so they are compared with a small
// margin.
bool sama_diameter(double a, double b) { return std::fabs(a - b) <= 1e-9; }

// The first `n` characters (code points) of a text.
std::string awal_karakter(std::string_view s, std::size_t n) {
  // In UTF-8 the bytes after the first of a character have 10 as their top bits, so only the other
  // bytes are counted. With n = 1, "Ø8" stops at the '8' and returns both bytes of the Ø; a cut by
  // bytes could split a character.
  std::size_t i = 0;
  for (std::size_t k = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && k++ == n) break;
  }
  return std::string(s.substr(0, i));
}

struct Pekerjaan {
  std::string id, no, uraian;
};

// The estimate's work items in order, their texts trimmed.
Bantu<std::vector<Pekerjaan>> pekerjaan_rab(Db& db, std::string_view proyek_id) {
  std::vector<Pekerjaan> v;
  std::string no;
  PASTIKAN(jalani_item_rab(db, proyek_id, [&](const ItemRabLihat& it) {
    // no is one buffer rewritten for every item, so its text is copied into the list.
    tulis_nomor_item(no, it.romawi, it.n);
    v.push_back({std::string(pangkas(it.id)), std::string(pangkas(no)), std::string(pangkas(it.uraian))});
  }));
  return v;
}

struct Peta {
  // Columns are counted from 0, and an empty optional means that the column was not mapped.
  std::optional<int64_t> diameter, pekerjaan, elemen, jumlah_elemen, batang, panjang, berat, judul, no_judul;
  bool per_nomor = false;
  // Also counted from 0: the default of 1 leaves out the first row of the sheet as its header.
  uint64_t baris_mulai = 1;
  double pembagi_panjang = 0;  // 0: automatic
  std::string bawaan;
};

Peta baca_peta(const json& args) {
  static const json kosong = json::object();
  auto it = args.find("peta");
  // A missing mapping, or one that is no object, reads as empty; the import then refuses it for
  // want of a diameter column. The empty object is static so that the reference outlives this
  // line.
  const json& p = it != args.end() && it->is_object() ? *it : kosong;
  Peta m;
  m.diameter = baca_indeks_kolom(p, "kol_diameter");
  m.pekerjaan = baca_indeks_kolom(p, "kol_pekerjaan");
  m.elemen = baca_indeks_kolom(p, "kol_elemen");
  m.jumlah_elemen = baca_indeks_kolom(p, "kol_jumlah_elemen");
  m.batang = baca_indeks_kolom(p, "kol_batang");
  m.panjang = baca_indeks_kolom(p, "kol_panjang");
  m.berat = baca_indeks_kolom(p, "kol_berat");
  m.judul = baca_indeks_kolom(p, "kol_judul");
  m.no_judul = baca_indeks_kolom(p, "kol_no_judul");
  m.per_nomor = teks_opsional(p, "kunci_pekerjaan") == std::optional<std::string>("no");
  m.baris_mulai = static_cast<uint64_t>(baca_indeks_kolom(p, "baris_mulai").value_or(1));
  auto satuan = teks_opsional(p, "satuan_panjang").value_or("");
  // The number a length is divided by to get metres. Any other unit gives 0, which leaves the
  // choice to each row's value.
  m.pembagi_panjang = satuan == "m" ? 1 : satuan == "cm" ? 100 : satuan == "mm" ? 1000 : 0;
  m.bawaan = teks_opsional(p, "diameter_bawaan").value_or("");
  return m;
}

// An unmapped column and a row too short for it both read as an empty cell. The cast makes a
// negative index huge, so it ends up there too. The result points into the row and must not
// outlive it.
std::string_view sel(const std::vector<std::string>& baris, std::optional<int64_t> kolom) {
  if (!kolom || static_cast<uint64_t>(*kolom) >= baris.size()) return {};
  return pangkas(baris[static_cast<std::size_t>(*kolom)]);
}

// A number cell: nothing when it is empty ("not given"), else its number.
// A word in a number column ("dua" elements) is a typing fault, not an
// empty cell: read as empty it would quietly change the weight, so it gives
// the row's refusal, naming the column and the text.
Bantu<std::optional<double>> angka_sel(const std::vector<std::string>& baris, std::optional<int64_t> kolom,
                                       std::string_view nama) {
  auto s = sel(baris, kolom);
  if (s.empty()) return std::nullopt;
  if (auto x = baca_angka(s)) {
    // Every number column here is a count, a length or a weight.
    if (auto luar = tolak_di_luar_batas(*x, JenisAngka::banyak, nama)) {
      luar->pop_back();  // the row's reasons are joined without their own stop
      return galat_bantu(*luar);
    }
    return x;
  }
  return galat_bantu(isi_pesan("{} \"{}\" bukan angka", {std::string(nama), std::string(s)}));
}

bool angka_ascii(char c) { return c >= '0' && c <= '9'; }

// The number of the first run of digits, commas and points in a text.
std::optional<double> diameter_teks(std::string_view s) {
  // Only the first run counts: "D12,5" gives 12.5, and "10-200" gives 10.
  std::size_t i = 0;
  while (i < s.size() && !angka_ascii(s[i])) ++i;
  if (i == s.size()) return std::nullopt;
  std::size_t j = i;
  while (j < s.size() && (angka_ascii(s[j]) || s[j] == ',' || s[j] == '.')) ++j;
  return baca_angka(s.substr(i, j - i));
}

json angka_atau_null(const std::optional<double>& x) { return x ? angka_json(*x) : json(nullptr); }

}  // namespace

std::optional<std::string> cocokkan_diameter(std::string_view teks, const std::map<std::string, VarianBesi>& varian,
                                             std::string_view diameter_bawaan) {
  const std::string_view t = pangkas(teks);
  if (t.empty()) return std::nullopt;
  // An exact code is tried before any change of case, and finds inactive diameters too. "d13"
  // misses here and goes on to the search by size, which sees active ones only.
  if (auto v = varian.find(std::string(t)); v != varian.end()) return v->second.kode;
  const std::string kecil = huruf_kecil(t);
  auto d = diameter_teks(kecil);
  if (!d) return std::nullopt;
  const std::string_view awal = pangkas(kecil);
  enum { Tanpa, Ulir, Polos } jenis = Tanpa;
  // "sirip 13" asks for a ulir bar, but a mark starting with "sk" is left as if it had no letter.
  // The signs listed for polos are the forms in which the diameter symbol gets typed, with the
  // plain letter o among them.
  if (awal.starts_with("d") || (awal.starts_with("s") && !awal.starts_with("sk")))
    jenis = Ulir;
  else
    for (std::string_view h : {"p", "ø", "φ", "∅", "o"})
      if (awal.starts_with(h)) jenis = Polos;
  const VarianBesi *ulir = nullptr, *polos = nullptr;
  int calon = 0;
  // The first match of each kind in code order is kept, while calon counts all of them, so that a
  // bare number is settled without a default only when a single diameter fits.
  for (const auto& [_, v] : varian) {
    if (!v.aktif || !sama_diameter(v.ukuran, *d)) continue;
    ++calon;
    auto& pertama = v.ulir ? ulir : polos;
    if (!pertama) pertama = &v;
  }
  const VarianBesi* pilih = nullptr;
  // A letter is binding: "P13" in a project with only D13 gives nothing instead of the D13. A bare
  // "13" that fits both D13 and Ø13 also gives nothing unless the default names a kind.
  if (jenis == Ulir)
    pilih = ulir;
  else if (jenis == Polos)
    pilih = polos;
  else if (calon == 1)
    pilih = ulir ? ulir : polos;
  else if (diameter_bawaan == "ulir")
    pilih = ulir;
  else if (diameter_bawaan == "polos")
    pilih = polos;
  if (!pilih) return std::nullopt;
  return pilih->kode;
}

Titipan titip_impor_besi(json& args) { return titip_lembar_unggahan(args, ISI_GABUNGAN); }

HasilTeks besi_impor_baca(Db&, const json& args) {
  return ringkas_lembar(COBA(baca_unggahan(args)), BARIS_PRATINJAU);
}

// Preview and saving take the same path through the rows, so what is saved is what the preview
// lists. The current work item and the title are carried down from row to row, which makes the
// order of the checks in the loop matter.
HasilOperasi besi_impor_terapkan(Db& db, const json& args) {
  auto versi_id = COBA(teks_wajib(args, "versi_id", "Versi"));
  // Only a JSON true saves; 1 or "true" still gives a preview.
  const bool terapkan = args.contains("terapkan") && args["terapkan"] == json(true);
  // Saving needs a draft version, while a preview needs only a version that can be read.
  const std::string proyek_id =
      terapkan ? COBA(wajib_versi_draf(db, versi_id)) : COBA(baca_versi_besi(db, versi_id)).proyek_id;
  auto daftar_lembar = COBA(baca_unggahan(args));
  // Points into daftar_lembar, which therefore has to stay alive through the whole loop.
  const LembarBaca* lembar = &pilih_lembar(daftar_lembar, teks_opsional(args, "lembar"));

  const Peta m = baca_peta(args);
  if (!m.diameter) return galat_pesan("Pilih kolom diameter.");
  if (!(m.batang && m.panjang) && !m.berat)
    return galat_pesan("Pilih kolom jumlah batang dan panjang potong, atau kolom berat (kg).");
  std::optional<std::string> item_awal = teks_opsional(args, "item_id");
  // An empty id counts as not given, so the work item must then come from a column.
  if (item_awal && item_awal->empty()) item_awal.reset();
  if (!m.pekerjaan && !item_awal) return galat_pesan("Pilih pekerjaan tujuan, atau kolom pekerjaan di Excel.");

  const auto kerja = COBA(pekerjaan_rab(db, proyek_id));
  std::unordered_map<std::string, std::size_t> indeks_id, indeks_kunci;
  for (std::size_t i = 0; i < kerja.size(); ++i) {
    // emplace keeps the first entry, so of two items with the same description the earlier one in
    // the estimate receives the rows. The cells are looked up through the same kunci_teks.
    indeks_id.emplace(kerja[i].id, i);
    indeks_kunci.emplace(kunci_teks(m.per_nomor ? kerja[i].no : kerja[i].uraian), i);
  }
  // The work item that rows belong to until a cell names another. It starts as the chosen target,
  // or empty when the sheet is to name it.
  std::optional<std::size_t> kini;
  if (item_awal) {
    auto it = indeks_id.find(*item_awal);
    if (it == indeks_id.end()) return galat_pesan("Pekerjaan tidak ada di proyek ini.");
    kini = it->second;
  }
  const auto varian = COBA(peta_varian_kode(db, proyek_id));

  json pratinjau = json::array(), salah = json::array();
  std::map<std::string, json> potong;  // by item id, byte order
  std::string judul;
  int64_t dilewati = 0;
  double panjang_maks = 0;
  const JudulBerulang judul_kolom(lembar->baris, m.baris_mulai);
  for (uint64_t r = m.baris_mulai; r < lembar->baris.size(); ++r) {
    const auto& baris = lembar->baris[r];
    // The column numbers under the header and the header where a page repeats them.
    if (baris_nomor_kolom(baris) || judul_kolom.ulang(baris)) continue;
    // The row number as a spreadsheet shows it, counted from 1.
    const int64_t n = static_cast<int64_t>(r) + 1;
    const std::string_view teks_d = sel(baris, m.diameter);
    auto tolak = [&](std::string alasan) { salah.push_back({{"baris", n}, {"alasan", std::move(alasan)}}); };

    // Only a row without a diameter can set the title, and if a title number column is mapped,
    // that cell must be filled too. The title then holds for the rows below until the next one.
    if (m.judul && teks_d.empty()) {
      auto j = sel(baris, m.judul);
      if (!j.empty() && (!m.no_judul || !sel(baris, m.no_judul).empty())) judul = std::string(j);
    }
    if (auto p = sel(baris, m.pekerjaan); !p.empty()) {
      auto it = indeks_kunci.find(kunci_teks(p));
      if (it != indeks_kunci.end()) {
        kini = it->second;
      } else {
        // An unknown item on a row with a diameter is reported. On a row without one it is a
        // heading that ends the current item, so that the rows below it are refused instead of
        // being added to the item above.
        if (!teks_d.empty())
          tolak(isi_pesan("pekerjaan \"{}\" tidak ditemukan", {std::string(p)}));
        else
          kini.reset();
        continue;
      }
    }
    // Comes after the title and item steps, because a heading row has no diameter and must still
    // be able to set them.
    if (teks_d.empty()) continue;
    auto kode = cocokkan_diameter(teks_d, varian, m.bawaan);
    if (!kode) {
      // A cell without any digit is passed over in silence; one with a digit was meant as a
      // diameter and is reported.
      bool ada_angka = false;
      std::string angka;
      for (char c : teks_d) {
        ada_angka = ada_angka || angka_ascii(c);
        if (angka_ascii(c) || c == ',' || c == '.') angka += c;
      }
      if (!ada_angka) continue;  // a repeated heading such as "Diameter"
      // More than one active diameter of this size means that the number is known but its kind is
      // not, so the refusal asks for the default kind instead of for a new diameter.
      int aktif = 0;
      if (auto d = baca_angka(angka))
        for (const auto& [_, v] : varian) aktif += v.aktif && sama_diameter(v.ukuran, *d);
      tolak(isi_pesan(aktif > 1 ? "diameter \"{}\" ada sebagai polos dan ulir — pilih cara membaca diameter tanpa huruf "
                                  "(ulir D / polos Ø)"
                                : "diameter \"{}\" tidak dikenal (tambahkan diameternya dulu)",
                      {std::string(teks_d)}));
      continue;
    }
    if (!kini) {
      tolak("pekerjaan belum diketahui");
      continue;
    }

    // All four cells are read before any is judged, and the first bad one in this order gives the
    // row its single reason.
    const auto sel_elemen = angka_sel(baris, m.jumlah_elemen, "jumlah elemen");
    const auto sel_batang = angka_sel(baris, m.batang, "jumlah batang");
    const auto sel_panjang = angka_sel(baris, m.panjang, "panjang potong");
    const auto sel_kg = angka_sel(baris, m.berat, "berat (kg)");
    const Bantu<std::optional<double>>* sel_angka[] = {&sel_elemen, &sel_batang, &sel_panjang, &sel_kg};
    if (auto salah_angka = std::ranges::find_if(sel_angka, [](auto* x) { return !x->has_value(); });
        salah_angka != std::end(sel_angka)) {
      tolak((*salah_angka)->error());
      continue;
    }
    auto panjang = *sel_panjang;
    const auto batang = *sel_batang;
    const auto kg = *sel_kg;
    // No element count means one element.
    const double jumlah_elemen = sel_elemen->value_or(1);
    if (panjang) {
      // A chosen unit applies to every length: 250 in cm becomes 2.5 m. Without one, 5800 becomes
      // 5.8 and 12 stays 12.
      if (m.pembagi_panjang > 0)
        *panjang /= m.pembagi_panjang;
      else if (*panjang > 60)
        *panjang /= 1000;  // a length above 60 can only be millimetres
    }
    // Marks rows that are left out without a reason and only counted in dilewati, unlike the
    // refused ones listed in salah.
    bool lewati = false;
    if (batang) {
      if (!panjang && !kg) {
        tolak(std::string(PESAN_KOSONG));
        continue;
      }
      lewati = *batang == 0;
    } else if (panjang || (kg && !m.batang)) {
      // a length without bars can stand only beside its weight
      if (!kg) {
        tolak(std::string(PESAN_KOSONG));
        continue;
      }
    } else {
      lewati = true;  // a total line of a sheet that counts bars
    }
    // A zero in any factor means no steel, which is no fault: the row is skipped, not refused.
    lewati = lewati || (panjang && *panjang == 0) || jumlah_elemen == 0 || (!batang && kg && *kg == 0);
    if (lewati) {
      ++dilewati;
      continue;
    }

    std::string elemen(sel(baris, m.elemen));
    // The title goes in front: title "Lantai 1" and element "K1" give "Lantai 1 – K1". The cut
    // comes after the joining, so the limit holds for the whole text.
    if (!judul.empty()) elemen = elemen.empty() ? judul : judul + " – " + elemen;
    elemen = awal_karakter(elemen, PANJANG_ELEMEN);
    const auto& v = varian.at(*kode);
    // With bars and length known, the weight is worked out and the sheet's own figure is not used
    // here: 2 elements × 4 bars × 3 m of D13 at about 1.042 kg per metre give about 25 kg.
    // Otherwise the sheet's weight stands.
    const double kg_hitung =
        batang && panjang ? jumlah_elemen * *batang * *panjang * berat_besi_m(v.ukuran) : kg.value_or(0);
    if (panjang) panjang_maks = std::max(panjang_maks, *panjang);
    const auto& p = kerja[*kini];
    json garis = {{"elemen", elemen},     {"jumlah_elemen", angka_json(jumlah_elemen)},
                  {"varian", *kode},      {"batang", angka_atau_null(batang)},
                  {"panjang", angka_atau_null(panjang)}, {"kg", angka_atau_null(kg)}};
    // A copy, so that the fields meant for the preview do not get into the line handed to
    // besi_item_simpan.
    json pra = garis;
    pra["baris"] = n;
    pra["item_id"] = p.id;
    pra["kg_hitung"] = angka_json(kg_hitung);
    pratinjau.push_back(std::move(pra));
    auto& daftar = potong[p.id];
    // The lookup creates a null entry for an item's first line, which is turned into an array
    // here.
    if (daftar.is_null()) daftar = json::array();
    daftar.push_back(std::move(garis));
  }

  // Must be built before the saving below, which moves the lists out and would leave no row counts
  // to report.
  json pekerjaan = json::array();
  for (const auto& [id, daftar] : potong) {
    const auto& p = kerja[indeks_id.at(id)];
    pekerjaan.push_back({{"item_id", id}, {"no", p.no}, {"uraian", p.uraian}, {"baris", daftar.size()}});
  }
  if (terapkan) {
    // An import with nothing usable is refused only when saving; a preview returns its empty list
    // together with the reasons.
    if (pratinjau.empty()) return galat_pesan("Tidak ada baris yang bisa diimpor.");
    // Rows refused above do not hold back the usable ones. Each item gets all its lines in one
    // save, and the first save that fails ends the import with its error.
    for (auto& [id, daftar] : potong)
      PASTIKAN(besi_item_simpan(
          db, {{"versi_id", versi_id}, {"item_id", id}, {"cara", "potong"}, {"potong", std::move(daftar)}}));
  }
  return json{{"baris", std::move(pratinjau)}, {"salah", std::move(salah)},  {"pekerjaan", std::move(pekerjaan)},
              {"diterapkan", terapkan},         {"dilewati", dilewati},       {"panjang_maks", panjang_maks}};
}

}  // namespace kestrova
