// Searching the analyses a project may use, and the priced detail of one analysis it holds.
#include "inti/src/rab/cari.hpp"
#include "inti/src/lib/angka.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/otomatis.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pustaka/cocok.hpp"
#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova {

namespace {

constexpr std::string_view CATATAN_MIRIP = "Tidak ada yang cocok semua kata; ditampilkan yang paling mirip";
constexpr std::string_view CATATAN_KOSONG =
    "Tidak ada di AHSP. Pekerjaan seperti mobilisasi, SMKK, atau pengujian biasanya lumsum: pakai tab \"Item "
    "bebas\".";

// Unit price from a base price: overhead added, rounded to the step.
double harga_satuan(double dasar, double oh, double rhs) {
  double hs = dasar * (1 + oh / 100);
  if (rhs > 0) hs = std::round(hs / rhs) * rhs;
  return hs;
}

std::size_t baca_batas(const json& args) {
  auto b = angka_opsional(args, "batas");
  if (!b) return 60;
  double x = std::floor(*b);
  if (std::isnan(x) || x <= 0) return 0;
  if (x >= 1e15) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(x);
}

// "Mutu K dikonversi: f'c 20 MPa, …" for the f'c words of the search text.
std::string catatan_mutu(std::string_view teks_cari) {
  std::string daftar;
  for (auto w : pisah_spasi(teks_cari)) {
    if (!w.starts_with("fc")) continue;
    if (!daftar.empty()) daftar += ", ";
    daftar += "f'c " + std::string(w.substr(2)) + " MPa";
  }
  return "Mutu K dikonversi: " + daftar;
}

void tambah_potongan(std::string& dan, std::string_view uji) {
  dan += (dan.empty() ? "" : " AND ") + std::string(uji);
}

// The library's grades as the search writes them ("fc20", "fc14,5").
std::vector<std::string> kata_mutu_fc(std::span<const double> mutu) {
  std::vector<std::string> kata;
  for (double m : mutu) kata.push_back("fc" + angka_koma(m));
  return kata;
}

bool dalam_mutu(std::string_view bagian, std::span<const std::string> kata_mutu) {
  return std::any_of(kata_mutu.begin(), kata_mutu.end(),
                     [&](const std::string& m) { return m.find(bagian) != std::string::npos; });
}

// The index's test for a part of a grade word that begins "fc" with its
// digits: it stands in the description only in an f'c written so (marked
// with the digits after it, "=fc20=") or in the grade a K grade converts
// to (marked with its whole number: each number whose range may turn into
// a grade holding the part).
std::string syarat_mutu(std::string_view bagian, std::span<const double> mutu) {
  std::string atau = "tanda : \"=" + std::string(bagian) + "\"";
  for (int k = MUTU_K_TERKECIL; k <= MUTU_K_TERBESAR; ++k) {
    // The numbers from k up to k + 1 (the highest alone at the top) turn
    // into the grades between these two places.
    const std::size_t a = mutu_k_terdekat(k, mutu);
    const std::size_t b = k < MUTU_K_TERBESAR ? mutu_k_terdekat(std::nextafter(k + 1.0, 0.0), mutu) : a;
    for (std::size_t i = std::min(a, b); i <= std::max(a, b); ++i)
      if (("fc" + angka_koma(mutu[i])).find(bagian) != std::string::npos) {
        atau += " OR tanda : \"=k" + std::to_string(k) + "=\"";
        break;
      }
  }
  return atau;
}

// The trigram index's test that a part of a search word (no blank in it)
// stands in an analysis's description, or nothing for a part under three
// characters (the index's shortest).
//
// The index holds each description normalised as the search words are, so
// a part stands in it where it stands in the text the words are compared
// with, except inside a grade word: the search turns a K grade into the
// f'c it converts to, so a part that may lie inside such a word stands as
// written or the description may name a grade (marked "=k=").
std::string syarat_bagian(std::string_view bagian, std::span<const std::string> kata_mutu,
                          std::span<const double> mutu) {
  if (bagian.size() >= 3 && bagian.starts_with("fc") && !mutu.empty() && dalam_mutu(bagian, kata_mutu))
    return "(" + syarat_mutu(bagian, mutu) + ")";
  if (jumlah_titik_kode(bagian) < 3) return {};
  const std::string uji = "uraian_cari : \"" + std::string(bagian) + "\"";
  if (dalam_mutu(bagian, kata_mutu)) return "(" + uji + " OR tanda : \"=k=\")";
  return uji;
}

// A code-like search word that the lower-case code begins with stands in
// the indexed code as it is: ASCII, three or more.
bool kode_terindeks(std::string_view k) {
  if (k.size() < 3) return false;
  for (char c : k)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ',')) return false;
  return true;
}

// The index's query that every own analysis the words can match answers:
// per word one of its group (each part of a group's phrase that the index
// can tell) in the description, or, for a code-like word, the word in the
// code. A word the index cannot tell narrows nothing and is left to the
// exact matching; with none left, nothing (the index of short pieces is
// asked instead).
std::optional<std::string> saringan_sendiri(std::span<const KataCari> kata, std::span<const double> mutu) {
  const std::vector<std::string> kata_mutu = kata_mutu_fc(mutu);
  // A word that every marked analysis may match reads long lists for
  // little: left to the exact matching when another word narrows.
  std::string kuat, lemah;
  for (const auto& k : kata) {
    std::string atau;
    bool bisa = true;
    for (const auto& g : k.kelompok) {
      std::string dan;
      for (auto p : pisah_spasi(g))
        if (auto s = syarat_bagian(p, kata_mutu, mutu); !s.empty()) tambah_potongan(dan, s);
      if (dan.empty()) {
        bisa = false;
        break;
      }
      atau += (atau.empty() ? "(" : " OR (") + dan + ")";
    }
    if (bisa && mirip_kode(k.kata)) {
      if (kode_terindeks(k.kata))
        atau += " OR kode_cari : \"" + k.kata + "\"";
      else
        bisa = false;
    }
    if (!bisa || atau.empty()) continue;
    std::string& ke = atau.find("tanda :") == std::string::npos ? kuat : lemah;
    ke += (ke.empty() ? "(" : " AND (") + atau + ")";
  }
  if (!kuat.empty()) return kuat;
  if (!lemah.empty()) return lemah;
  return std::nullopt;
}

// Where no word can narrow through the trigrams, the query of the index
// of short pieces (ahsp_cari_huruf) that every own analysis the words can
// match answers: per word one of its groups, each part of it by its one
// character or each two side by side (or, for a part that may lie inside
// a grade word, the description may name a grade), or for a code-like word
// the code's first one or two; with no word left, nothing.
std::optional<std::string> saringan_huruf(std::span<const KataCari> kata, std::span<const double> mutu) {
  const std::vector<std::string> kata_mutu = kata_mutu_fc(mutu);
  std::string semua;
  for (const auto& k : kata) {
    std::string atau;
    bool bisa = true;
    for (const auto& g : k.kelompok) {
      std::string dan;
      for (auto p : pisah_spasi(g)) {
        std::string uji;
        for (const auto& w : huruf_cari_potongan(p)) tambah_potongan(uji, w);
        if (uji.empty()) continue;
        if (dalam_mutu(p, kata_mutu)) uji = "((" + uji + ") OR " + std::string(HURUF_CARI_MUTU) + ")";
        tambah_potongan(dan, uji);
      }
      if (dan.empty()) {
        bisa = false;
        break;
      }
      atau += (atau.empty() ? "(" : " OR (") + dan + ")";
    }
    if (!bisa || atau.empty()) continue;
    if (mirip_kode(k.kata)) atau += " OR " + huruf_cari_awal_kode(k.kata);
    semua += (semua.empty() ? "(" : " AND (") + atau + ")";
  }
  if (semua.empty()) return std::nullopt;
  return semua;
}

}  // namespace

HasilOperasi ahsp_cari(Db& db, const json& args) { return cari_ahsp(db, args, true); }

HasilOperasi cari_ahsp(Db& db, const json& args, bool pakai_indeks) {
  std::optional<ParameterProyek> proyek;
  if (auto id = teks_opsional(args, "proyek_id")) proyek = COBA(baca_proyek(db, *id));
  std::string sektor = proyek ? proyek->sektor : teks_opsional(args, "sektor").value_or("ck");
  const Pustaka* pustaka = COBA(pustaka_sektor(sektor));
  if (!pustaka) return galat_pesan(isi_pesan("Pustaka AHSP sektor {} belum tersedia.", {nama_sektor(sektor)}));

  const std::string normal = normalisasi_uraian(teks_opsional(args, "q").value_or(""));
  const auto mutu = mutu_fc_pustaka(*pustaka);
  const std::string q = ganti_mutu_k_teks(normal, mutu);
  std::string catatan = q != normal ? catatan_mutu(q) : std::string();
  const auto kata = kata_cari(q);
  const std::size_t batas = baca_batas(args);
  const std::string sumber = teks_opsional(args, "sumber").value_or("");

  json hasil = json::array();
  int64_t jumlah = 0;
  auto cocok = [&](std::string_view kode, std::string_view teks) {
    return kata.empty() || hitung_kena(kata, kode, teks).semua;
  };

  if (sumber != "pupr") {
    json baris = json::array();
    // An index's answer over the project's own range of its rows (the
    // project's number in ahsp_cari_proyek times 2^32 on).
    auto dari_indeks = [&](std::string_view indeks, const std::string& kueri) -> Bantu<json> {
      auto nomor = COBA(db.nilai<int64_t>("SELECT nomor FROM ahsp_cari_proyek WHERE proyek_id = ?1", proyek->id));
      if (!nomor) return json::array();
      const std::string x(indeks);
      return db.semua("SELECT a.kode, a.uraian, a.satuan, a.sumber FROM " + x + " CROSS JOIN ahsp_cari_isi i ON i.id = " +
                          x + ".rowid CROSS JOIN ahsp a ON a.proyek_id = i.proyek_id AND a.kode = i.kode WHERE " + x +
                          " MATCH ?2 AND " + x + ".rowid >= ?3 AND " + x + ".rowid < ?3 + 4294967296 "
                          "AND i.proyek_id = ?1 AND a.sumber <> 'pupr' ORDER BY a.kode",
                      proyek->id, kueri, *nomor * 4294967296);
    };
    const auto saringan = pakai_indeks ? saringan_sendiri(kata, mutu) : std::nullopt;
    if (proyek && saringan) {
      baris = COBA(dari_indeks("ahsp_cari", *saringan));
    } else if (const auto huruf = pakai_indeks && proyek ? saringan_huruf(kata, mutu) : std::nullopt) {
      // Words under three characters: the index of every character and
      // every two side by side.
      baris = COBA(dari_indeks("ahsp_cari_huruf", *huruf));
    } else if (proyek)
      baris = COBA(db.semua(
          "SELECT kode, uraian, satuan, sumber FROM ahsp INDEXED BY ahsp_sendiri WHERE proyek_id = ?1 "
          "AND sumber <> 'pupr' ORDER BY kode",
          proyek->id));
    // The company's analyses that the project holds as its own are its own
    // (whether or not the words find them there).
    auto pt = COBA(db.semua(
        "SELECT /* seluruh: pustaka analisa perusahaan */ p.kode, p.uraian, p.satuan, 'perusahaan' AS sumber "
        "FROM analisa_pt p WHERE NOT EXISTS (SELECT 1 FROM ahsp a WHERE a.proyek_id = ?1 AND a.kode = p.kode "
        "AND a.sumber <> 'pupr') ORDER BY p.kode",
        proyek ? json(proyek->id) : json(nullptr)));
    for (auto& b : pt) baris.push_back(std::move(b));
    json kode_tampil = json::array();
    for (const auto& b : baris) {
      const std::string kode = b["kode"].is_string() ? b["kode"].get<std::string>() : "";
      const std::string uraian = b["uraian"].is_string() ? b["uraian"].get<std::string>() : "";
      // In the same form as the search words: a "K-300" of the user's own
      // analysis is the grade the words name as fc25.
      if (!cocok(kode, ganti_mutu_k_teks(normalisasi_uraian(uraian), mutu))) continue;
      ++jumlah;
      if (hasil.size() >= batas) continue;
      const std::string sb = teks_json(b["sumber"]);
      kode_tampil.push_back(kode);
      hasil.push_back({{"kode", kode},
                       {"uraian", uraian},
                       {"satuan", b["satuan"]},
                       {"divisi", sb == "proyek" ? "Analisa sendiri" : "Pustaka perusahaan"},
                       {"hs", nullptr},
                       {"sumber", sb}});
    }
    // Only the analyses shown are priced, from their own lines: the
    // project's other analyses (the library's among them) are not read.
    if (proyek && !hasil.empty()) {
      const TabelHargaAhsp tabel = COBA(harga_ahsp_terpilih(db, proyek->id, kode_tampil.dump()));
      for (json& h : hasil)
        if (const HargaDasar* t = tabel.cari(h["kode"].get<std::string>()))
          h["hs"] = angka_json(harga_satuan(t->dasar, proyek->oh, proyek->rhs));
    }
  }

  auto jawab = [&](json catatan_json) {
    return json{{"hasil", hasil}, {"jumlah", jumlah}, {"versi", pustaka->versi}, {"label", pustaka->label}, {"catatan", catatan_json}};
  };
  if (sumber == "sendiri") return jawab(catatan.empty() ? json(nullptr) : json(catatan));

  struct Temu {
    std::size_t indeks;
    uint8_t peringkat;
    std::size_t kena;
  };
  std::vector<Temu> temu;
  const auto& entri = pustaka->ahsp;
  for (std::size_t i = 0; i < entri.size() && i < pustaka->uraian_normal.size(); ++i)
    if (cocok(entri[i].kode, pustaka->uraian_normal[i]))
      temu.push_back({i, peringkat_cari(kata, pustaka->uraian_normal[i], q), 0});
  std::stable_sort(temu.begin(), temu.end(), [](const Temu& a, const Temu& b) { return a.peringkat < b.peringkat; });
  if (temu.empty() && kata.size() > 1) {
    for (const auto& k : kandidat_cari_ahsp(*pustaka, kata, q)) temu.push_back({k.indeks, k.peringkat, k.kena});
    std::stable_sort(temu.begin(), temu.end(), [](const Temu& a, const Temu& b) {
      if (a.peringkat != b.peringkat) return a.peringkat < b.peringkat;
      return a.kena > b.kena;
    });
    if (!temu.empty()) catatan = catatan.empty() ? std::string(CATATAN_MIRIP) : catatan + " · " + std::string(CATATAN_MIRIP);
  }

  // The project's prices of the components of the library entries shown,
  // not its whole list.
  std::unordered_map<std::string, double> harga;
  if (proyek) {
    json kode_komponen = json::array();
    for (std::size_t i = 0; i < temu.size() && hasil.size() + i < batas; ++i)
      for (const auto& l : entri[temu[i].indeks].komponen)
        if (l.sd < pustaka->sd.size()) kode_komponen.push_back(pustaka->sd[l.sd].kode);
    if (!kode_komponen.empty()) {
      auto st = COBA(db.siapkan(
          "SELECT kode, harga FROM harga WHERE proyek_id = ?1 AND kode IN (SELECT value FROM json_each(?2))"));
      PASTIKAN(st.ikat_semua(proyek->id, kode_komponen.dump()));
      while (COBA(st.langkah())) harga[st.kolom_teks(0)] = st.kolom_real(1);
    }
  }
  for (const auto& t : temu) {
    ++jumlah;
    if (hasil.size() >= batas) continue;
    const auto& e = entri[t.indeks];
    json hs = nullptr;
    if (proyek) {
      double dasar = 0;
      for (const auto& l : e.komponen) {
        if (l.sd >= pustaka->sd.size()) continue;
        const auto& k = pustaka->sd[l.sd];
        double h = 0;
        if (auto f = harga.find(k.kode); f != harga.end())
          h = f->second;
        else if (auto p = harga_perkiraan(*proyek, k.kode, k.nama, k.satuan))
          h = p->harga;
        dasar += l.koef * h;
      }
      hs = angka_json(harga_satuan(dasar, proyek->oh, proyek->rhs));
    }
    hasil.push_back({{"kode", e.kode},
                     {"uraian", e.uraian},
                     {"satuan", e.satuan},
                     {"divisi", e.divisi},
                     {"hs", hs},
                     {"sumber", "pupr"}});
  }
  if (hasil.empty() && !kata.empty()) catatan = std::string(CATATAN_KOSONG);
  return jawab(catatan.empty() ? json(nullptr) : json(catatan));
}

json rinci_json(const RinciAhsp& r, bool dengan_dipakai) {
  json komponen = json::array();
  for (const auto& k : r.komponen)
    komponen.push_back({{"kode", k.kode},
                        {"nama", k.nama},
                        {"satuan", k.satuan},
                        {"koef", angka_json(k.koef)},
                        {"harga", angka_json(k.harga)},
                        {"jumlah", angka_json(k.jumlah)},
                        {"jenis", k.jenis}});
  json j = {{"kode", r.kode},
            {"uraian", r.uraian},
            {"satuan", r.satuan},
            {"sumber", r.sumber},
            {"asal", r.asal},
            {"catatan", r.catatan},
            {"komponen", std::move(komponen)},
            {"dasar", angka_json(r.dasar)},
            {"oh_persen", r.oh_persen},
            {"oh", angka_json(r.oh)},
            {"hs", angka_json(r.hs)},
            {"rhs", r.rhs}};
  if (dengan_dipakai) j["dipakai"] = r.dipakai;
  return j;
}

namespace {

constexpr const char* SQL_KOMPONEN =
    "SELECT k.kode, k.koef, k.nama_alt, h.nama, h.satuan, h.harga, h.jenis, k.ahsp_kode FROM ahsp_komp k "
    "JOIN harga h ON h.proyek_id = k.proyek_id AND h.kode = k.kode ";

// Adds a line of `r` (its amount to the base price): its component's code
// and coefficient, and the name, unit, kind and price it is shown with; the
// line's strings reuse those of an earlier analysis.
void tambah_komponen(RinciAhsp& r, size_t& n, std::string_view kode, double koef, std::string_view nama,
                     std::string_view satuan, std::string_view jenis, double h) {
  const double jumlah = koef * h;
  if (std::isfinite(jumlah)) r.jumlah_dasar.tambah(jumlah);
  if (n == r.komponen.size()) r.komponen.emplace_back();
  KomponenRinci& k = r.komponen[n++];
  k.kode.assign(kode);
  k.nama.assign(nama);
  k.satuan.assign(satuan);
  k.jenis.assign(jenis);
  k.koef = koef;
  k.harga = h;
  k.jumlah = jumlah;
}

// The same from the current row of SQL_KOMPONEN.
void tambah_komponen(Pernyataan& st, RinciAhsp& r, size_t& n) {
  tambah_komponen(r, n, st.kolom_teks_lihat(0), st.kolom_real(1),
                  st.kolom_null(2) ? st.kolom_teks_lihat(3) : st.kolom_teks_lihat(2), st.kolom_teks_lihat(4),
                  st.kolom_teks_lihat(6), st.kolom_real(5));
}

// The analysis's totals once its lines are in.
void tutup_rinci(RinciAhsp& r, size_t n, const ParameterProyek& proyek) {
  r.komponen.resize(n);
  r.dasar = r.jumlah_dasar.nilai();
  r.oh_persen = proyek.oh;
  r.oh = r.dasar * proyek.oh / 100;
  r.hs = harga_satuan(r.dasar, proyek.oh, proyek.rhs);
  r.rhs = proyek.rhs;
}

}  // namespace

HasilOperasi ahsp_rinci(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  auto kode = COBA(teks_wajib(args, "kode", "Kode AHSP"));
  auto a = COBA(db.satu("SELECT uraian, satuan, sumber, asal, catatan FROM ahsp WHERE proyek_id = ?1 AND kode = ?2",
                        proyek.id, kode));
  if (!a) return galat_pesan("AHSP belum dipakai di proyek ini.");
  auto st = COBA(db.siapkan(std::string(SQL_KOMPONEN) + "WHERE k.proyek_id = ?1 AND k.ahsp_kode = ?2 ORDER BY k.urut"));
  PASTIKAN(st.ikat_semua(proyek.id, kode));
  RinciAhsp r;
  r.kode = kode;
  r.uraian = (*a)["uraian"];
  r.satuan = (*a)["satuan"];
  r.sumber = (*a)["sumber"];
  r.asal = (*a)["asal"];
  r.catatan = (*a)["catatan"];
  size_t n = 0;
  while (COBA(st.langkah())) tambah_komponen(st, r, n);
  tutup_rinci(r, n, proyek);
  return rinci_json(r, false);
}

Bantu<void> tiap_ahsp_dipakai(Db& db, std::string_view proyek_id,
                              const std::function<Bantu<void>(const RinciAhsp&)>& tiap) {
  auto proyek = COBA(baca_proyek(db, proyek_id));
  // Both statements run in the list's order (the project's and company's
  // analyses before the sector library's, then by code), so each analysis's
  // lines are met just as it is written; lines of unused analyses are passed
  // over. Column 8 of the lines and 7 of the analyses is the order's group.
  // The lines are read one group at a time, each pass walking the analyses
  // and their lines along their keys: in that order nothing is sorted and
  // every line is met beside its neighbours, where ordering all lines by
  // group took a sort of every line after reading them in the order of the
  // components' index. Each line's row of the price list comes from the
  // list read once (a line without one is not shown, as with a join).
  auto a = COBA(db.siapkan(
      "WITH pakai AS (SELECT ahsp_kode, count(*) AS n FROM item WHERE proyek_id = ?1 AND ahsp_kode IS NOT NULL "
      "GROUP BY ahsp_kode) "
      "SELECT a.kode, a.uraian, a.satuan, a.sumber, a.asal, a.catatan, p.n, a.sumber = 'pupr' FROM ahsp a "
      "JOIN pakai p ON p.ahsp_kode = a.kode WHERE a.proyek_id = ?1 ORDER BY a.sumber = 'pupr', a.kode"));
  auto k = COBA(db.siapkan(
      "SELECT k.kode, k.koef, k.nama_alt, k.ahsp_kode, a.sumber = 'pupr' "
      "FROM ahsp a CROSS JOIN ahsp_komp k ON k.proyek_id = a.proyek_id AND k.ahsp_kode = a.kode "
      "WHERE a.proyek_id = ?1 AND (a.sumber = 'pupr') IS ?2 ORDER BY a.kode, k.urut"));
  PASTIKAN(a.ikat(1, proyek.id));
  const PetaTeks<BarisHarga> harga = COBA(daftar_harga_komponen(db, proyek.id));
  auto grup = [](const Pernyataan& st, int i) -> int64_t { return st.kolom_null(i) ? -1 : st.kolom_int(i); };
  // Where the current line stands against the analysis (group, code):
  // below 0 before it, 0 its own.
  auto banding = [&](int64_t g, std::string_view kode) {
    int64_t gk = grup(k, 4);
    if (gk != g) return gk < g ? -1 : 1;
    int c = k.kolom_teks_lihat(3).compare(kode);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  };
  RinciAhsp r;
  bool ada_baris = false;
  std::optional<int64_t> grup_baris;  // the group the lines are being read for
  while (COBA(a.langkah())) {
    r.kode.assign(a.kolom_teks_lihat(0));
    const int64_t g = grup(a, 7);
    if (grup_baris != g) {
      k.ulang();
      PASTIKAN(k.ikat(1, proyek.id));
      PASTIKAN(g < 0 ? k.ikat(2, nullptr) : k.ikat(2, g));
      ada_baris = COBA(k.langkah());
      grup_baris = g;
    }
    while (ada_baris && banding(g, r.kode) < 0) ada_baris = COBA(k.langkah());
    r.jumlah_dasar.kosongkan();
    size_t n = 0;
    while (ada_baris && banding(g, r.kode) == 0) {
      if (const BarisHarga* h = harga.cari(k.kolom_teks_lihat(0)))
        tambah_komponen(r, n, k.kolom_teks_lihat(0), k.kolom_real(1), k.kolom_null(2) ? h->nama : k.kolom_teks_lihat(2),
                        h->satuan, h->jenis, h->harga);
      ada_baris = COBA(k.langkah());
    }
    r.uraian = a.kolom_json(1);
    r.satuan = a.kolom_json(2);
    r.sumber = a.kolom_json(3);
    r.asal = a.kolom_json(4);
    r.catatan = a.kolom_json(5);
    r.dipakai = a.kolom_int(6);
    tutup_rinci(r, n, proyek);
    PASTIKAN(tiap(r));
  }
  return {};
}

Bantu<void> tiap_rinci_ahsp_dipakai(Db& db, std::string_view proyek_id,
                                    const std::function<Bantu<void>(json)>& tiap) {
  return tiap_ahsp_dipakai(db, proyek_id, [&tiap](const RinciAhsp& r) { return tiap(rinci_json(r, true)); });
}

}  // namespace kestrova
