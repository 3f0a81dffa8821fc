// The estimate workbook's sheets and what every report workbook shares: styles, title block, totals, file names.
#include "inti/src/laporan/excel.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "inti/src/format/tulis_lembar.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/cari.hpp"
#include "inti/src/rab/jadwal.hpp"
#include "inti/src/rab/proyek.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

using namespace lembar;

bool bilangan_bulat(const json* v, long long& keluar) {
  if (!v || !v->is_number()) return false;
  double x = v->get<double>();
  if (!std::isfinite(x) || std::floor(x) != x || std::fabs(x) > 1e15) return false;
  keluar = static_cast<long long>(x);
  return true;
}

// A number as the sheets write it: no infinity or NaN (0).
double terhingga(double x) { return std::isfinite(x) ? x : 0; }

std::string label_sumber_analisa(const json& sumber) {
  std::string s = teks_nilai(&sumber);
  if (s == "pupr") return "AHSP PUPR";
  if (s == "proyek") return "Analisa sendiri";
  return "Pustaka perusahaan";
}

// A sheet's header written again on each sheet it goes on to: its widths
// (set first: the rows that wrap take their heights from them), the title
// block and, when `kolom` has any, one row of column headers printed on
// every page.
LembarBersambung::Kepala kepala_lembar(const GayaExcel& g, const json& kop, std::string judul,
                                       std::vector<double> lebar, std::vector<std::string> kolom = {}) {
  return [&g, &kop, judul = std::move(judul), lebar = std::move(lebar),
          kolom = std::move(kolom)](LembarTulis* ws) -> Bantu<BarisXl> {
    Penulis t{ws};
    PASTIKAN(t.lebar(lebar));
    BarisXl r = COBA(tulis_kop_lembar(ws, judul, kop, g.judul));
    if (!kolom.empty()) PASTIKAN(t.kepala_tiap_halaman(r++, kolom, g.kepala));
    return r;
  };
}

// A list sheet begun: its title block and one row of column headers, both
// again on every sheet it goes on to past `batas` rows.
Bantu<std::unique_ptr<LembarBersambung>> lembar_daftar(BukuExcel& buku, const GayaExcel& g, const json& kop,
                                                       std::string nama, std::string judul,
                                                       std::vector<double> lebar, std::vector<std::string> kolom,
                                                       BarisXl batas) {
  auto s = std::make_unique<LembarBersambung>(
      buku, std::move(nama), kepala_lembar(g, kop, std::move(judul), std::move(lebar), std::move(kolom)), batas);
  PASTIKAN(s->mulai());
  return s;
}

// The estimate as the sheets show it: its figures as the light estimate
// holds them, and the total in words.
struct RabBuku {
  RabRingan rab;
  std::string terbilang;
};

Bantu<void> lembar_rekap(BukuExcel& buku, const GayaExcel& g, const json& kop, const RabBuku& rb) {
  auto ws = COBA(buku.lembar("Rekap"));
  Penulis t{ws};
  // Set first: the rows that wrap take their heights from them.
  PASTIKAN(t.lebar({8, 60, 22}));
  BarisXl r = COBA(tulis_kop_lembar(ws, "REKAPITULASI RENCANA ANGGARAN BIAYA", kop, g.judul));
  PASTIKAN(t.kepala_tiap_halaman(r++, {"No", "Uraian pekerjaan", "Jumlah harga (Rp)"}, g.kepala));
  const RabRingan& rab = rb.rab;
  for (const auto& b : rab.bagian) {
    PASTIKAN(t.teks(r, 0, b.no, g.teks));
    PASTIKAN(t.teks(r, 1, teks_nilai(&b.nama), g.teks));
    PASTIKAN(t.angka(r, 2, b.jumlah, g.uang));
    ++r;
  }
  for (const auto& [label, nilai] : baris_total_rab(rab.sub, rab.ppn_persen, rab.ppn, rab.total, rab.dibulatkan)) {
    PASTIKAN(t.teks(r, 1, label, g.bagian));
    PASTIKAN(t.angka(r, 2, nilai, g.total));
    ++r;
  }
  ++r;
  PASTIKAN(t.teks(r, 0, isi_pesan("Terbilang: {}", {rb.terbilang}), nullptr));
  return t.tutup();
}

Bantu<void> lembar_rab(BukuExcel& buku, const GayaExcel& g, const json& kop, const RabRingan& rab, BarisXl batas) {
  auto s = COBA(lembar_daftar(buku, g, kop, "RAB", "RENCANA ANGGARAN BIAYA", {8, 55, 12, 12, 8, 18, 20},
                              {"No", "Uraian pekerjaan", "Kode", "Volume", "Satuan", "Harga satuan (Rp)",
                               "Jumlah (Rp)"},
                              batas));
  Penulis& t = s->t;
  BarisXl& r = s->r;
  for (const auto& b : rab.bagian) {
    PASTIKAN(s->sediakan(1));
    PASTIKAN(t.teks(r, 0, b.no, g.bagian));
    PASTIKAN(t.gabung(r, 1, 5, teks_nilai(&b.nama), g.bagian));
    PASTIKAN(t.angka(r, 6, b.jumlah, g.total));
    ++r;
    for (const auto& it : b.item) {
      PASTIKAN(s->sediakan(1));
      PASTIKAN(t.teks(r, 0, it.no, g.teks));
      PASTIKAN(t.teks(r, 1, it.uraian, g.teks));
      PASTIKAN(t.teks(r, 2, it.kode ? std::string_view(*it.kode) : std::string_view("—"), g.teks));
      PASTIKAN(t.angka(r, 3, it.volume, g.koef));
      PASTIKAN(t.teks(r, 4, it.satuan, g.teks));
      PASTIKAN(t.angka(r, 5, it.hs, g.uang));
      PASTIKAN(t.angka(r, 6, it.jumlah, g.uang));
      ++r;
    }
  }
  const std::pair<const char*, double> total[] = {{"Jumlah", rab.sub}, {"PPN", rab.ppn}, {"Total", rab.total}};
  // The totals stay together, on the last sheet.
  PASTIKAN(s->sediakan(static_cast<BarisXl>(std::size(total))));
  for (const auto& [label, nilai] : total) {
    PASTIKAN(t.gabung(r, 1, 5, label, g.bagian));
    PASTIKAN(t.angka(r, 6, nilai, g.total));
    ++r;
  }
  return s->tutup();
}

// The unit-price list and the analyses, written side by side one analysis
// at a time (each sheet's rows stay in order), so the analyses can come
// straight from the database without being held together.
struct LembarAnalisa {
  const GayaExcel& g;
  BarisXl batas = BARIS_MAKS_XL;
  std::unique_ptr<LembarBersambung> hs, an;

  Bantu<void> mulai(BukuExcel& buku, const json& kop) {
    hs = COBA(lembar_daftar(buku, g, kop, "Harga satuan", "DAFTAR HARGA SATUAN PEKERJAAN", {14, 70, 8, 20, 18},
                            {"Kode", "Uraian", "Satuan", "Harga satuan (Rp)", "Sumber"}, batas));
    // Each analysis has its own column headers: the title block alone.
    an = COBA(lembar_daftar(buku, g, kop, "Analisa", "ANALISA HARGA SATUAN PEKERJAAN", {10, 50, 10, 14, 18, 18}, {},
                            batas));
    return {};
  }

  Bantu<void> tulis(const RinciAhsp& a) {
    const std::string& kode = a.kode;
    const std::string uraian = teks_nilai(&a.uraian), satuan = teks_nilai(&a.satuan);
    PASTIKAN(hs->sediakan(1));
    Penulis& t = hs->t;
    BarisXl& r = hs->r;
    PASTIKAN(t.teks(r, 0, kode, g.teks));
    PASTIKAN(t.teks(r, 1, uraian, g.teks));
    PASTIKAN(t.teks(r, 2, satuan, g.teks));
    PASTIKAN(t.angka(r, 3, terhingga(a.hs), g.uang));
    PASTIKAN(t.teks(r, 4, label_sumber_analisa(a.sumber), g.teks));
    ++r;
    return tulis_blok(a, isi_pesan("{} — {} (per 1 {})", {kode, uraian, satuan}));
  }

  // One analysis as a block of rows: its title, the column headers, its
  // lines and its totals. A block that does not fit on what is left of a
  // printed page starts the next one; one longer than a page goes on over
  // the pages with its title and headers again at the top of each. A block
  // that would pass the sheet's last row goes whole to the next sheet.
  Bantu<void> tulis_blok(const RinciAhsp& a, const std::string& judul) {
    static const std::vector<std::string> KEPALA = {"Jenis", "Uraian", "Satuan", "Koefisien", "Harga (Rp)",
                                                    "Jumlah (Rp)"};
    Penulis& t = an->t;
    BarisXl& r = an->r;
    const std::pair<std::string, double> total[] = {
        {"Jumlah upah, bahan, alat", a.dasar},
        {isi_pesan("Biaya umum dan keuntungan {}%", {angka_titik(terhingga(a.oh_persen))}), a.oh},
        {"Harga satuan pekerjaan", a.hs},
    };
    const std::string lanjut = judul + " (lanjutan)";
    // The heights in points: the title (as either text) with the headers,
    // and each row below them in order. Every sheet has the same widths.
    const LembarTulis& ws = *t.ws;
    double t_kepala = std::max(ws.tinggi_teks(0, 5, judul, g.bagian), ws.tinggi_teks(0, 5, lanjut, g.bagian));
    {
      double tk = 0;
      for (size_t i = 0; i < KEPALA.size(); ++i)
        tk = std::max(tk, ws.tinggi_teks(static_cast<KolomXl>(i), static_cast<KolomXl>(i), KEPALA[i], g.kepala));
      t_kepala += tk;
    }
    std::vector<double> tinggi;
    tinggi.reserve(a.komponen.size() + std::size(total));
    for (const auto& k : a.komponen)
      tinggi.push_back(std::max({ws.tinggi_teks(0, 0, label_jenis_kode(k.jenis), g.teks),
                                 ws.tinggi_teks(1, 1, k.nama, g.teks), ws.tinggi_teks(2, 2, k.satuan, g.teks)}));
    for (const auto& [label, nilai] : total) tinggi.push_back(ws.tinggi_teks(0, 4, label, g.bagian));
    double t_blok = t_kepala;
    for (double x : tinggi) t_blok += x;

    // Where the pages fall, from where the block starts on the sheet at
    // hand: a new page before it, the rows before which it goes on to the
    // next page, and the rows it takes with its headers repeated.
    struct Rencana {
      bool halaman_baru = false;
      std::vector<bool> lanjut;
      BarisXl baris = 0;
    };
    auto rencana = [&]() {
      Rencana p;
      p.lanjut.assign(tinggi.size(), false);
      const double halaman = t.ws->tinggi_halaman();
      double terpakai = t.ws->tinggi_terpakai(r);
      // Moved whole when it fits on a page of its own; one longer than a
      // page starts where it is once its headers and first row fit there.
      const double perlu = t_blok <= halaman ? t_blok : t_kepala + (tinggi.empty() ? 0 : tinggi.front());
      if (terpakai > 0 && terpakai + perlu > halaman) {
        p.halaman_baru = true;
        terpakai = 0;
      }
      terpakai += t_kepala;
      uint64_t n = 2;
      for (size_t i = 0; i < tinggi.size(); ++i) {
        // Never a page of its headers alone.
        if (terpakai + tinggi[i] > halaman && terpakai > t_kepala) {
          p.lanjut[i] = true;
          terpakai = t_kepala;
          n += 2;
        }
        terpakai += tinggi[i];
        ++n;
      }
      p.baris = static_cast<BarisXl>(std::min<uint64_t>(n + 1, BARIS_MAKS_XL));  // and the empty row after it
      return p;
    };
    Rencana p = rencana();
    if (COBA(an->sediakan(p.baris))) p = rencana();

    if (p.halaman_baru) PASTIKAN(t.ws->halaman_baru(r));
    auto kepala = [&](const std::string& teks) -> Bantu<void> {
      PASTIKAN(t.gabung(r++, 0, 5, teks, g.bagian));
      return t.kepala(r++, KEPALA, g.kepala);
    };
    PASTIKAN(kepala(judul));
    auto muat = [&](size_t i) -> Bantu<void> {
      if (!p.lanjut[i]) return {};
      PASTIKAN(t.ws->halaman_baru(r));
      return kepala(lanjut);
    };
    size_t i = 0;
    for (const auto& k : a.komponen) {
      PASTIKAN(muat(i++));
      PASTIKAN(t.teks(r, 0, label_jenis_kode(k.jenis), g.teks));
      PASTIKAN(t.teks(r, 1, k.nama, g.teks));
      PASTIKAN(t.teks(r, 2, k.satuan, g.teks));
      PASTIKAN(t.angka(r, 3, terhingga(k.koef), g.koef_tepat(terhingga(k.koef))));
      PASTIKAN(t.angka(r, 4, terhingga(k.harga), g.uang));
      PASTIKAN(t.angka(r, 5, terhingga(k.jumlah), g.uang));
      ++r;
    }
    for (const auto& [label, nilai] : total) {
      PASTIKAN(muat(i++));
      PASTIKAN(t.gabung(r, 0, 4, label, g.bagian));
      PASTIKAN(t.angka(r, 5, terhingga(nilai), g.total));
      ++r;
    }
    ++r;
    return {};
  }

  Bantu<void> tutup() {
    PASTIKAN(hs->tutup());
    return an->tutup();
  }
};

Bantu<void> lembar_harga_dasar(BukuExcel& buku, const GayaExcel& g, const json& p, BarisXl batas) {
  auto s = COBA(lembar_daftar(buku, g, p, "Harga dasar", "DAFTAR HARGA DASAR UPAH, BAHAN, DAN ALAT",
                              {12, 50, 10, 8, 18, 44}, {"Kode", "Uraian", "Satuan", "Jenis", "Harga (Rp)", "Sumber"},
                              batas));
  Penulis& t = s->t;
  BarisXl& r = s->r;
  for (const auto& h : daftar(p, "harga")) {
    PASTIKAN(s->sediakan(1));
    PASTIKAN(t.teks(r, 0, teks_nilai(h, "kode"), g.teks));
    PASTIKAN(t.teks(r, 1, teks_nilai(h, "nama"), g.teks));
    PASTIKAN(t.teks(r, 2, teks_nilai(h, "satuan"), g.teks));
    PASTIKAN(t.teks(r, 3, label_jenis(h), g.teks));
    PASTIKAN(t.angka(r, 4, angka_nilai(h, "harga"), g.uang));
    PASTIKAN(t.teks(r, 5, teks_nilai(h, "sumber"), g.teks));
    ++r;
  }
  return s->tutup();
}

Bantu<void> lembar_rincian(BukuExcel& buku, const GayaExcel& g, const json& p) {
  auto ws = COBA(buku.lembar("Rincian"));
  Penulis t{ws};
  // Set first: the rows that wrap take their heights from them.
  PASTIKAN(t.lebar({40, 60, 10, 10, 18, 18}));
  BarisXl r = COBA(tulis_kop_lembar(ws, "RINCIAN BIAYA LUMP SUM (SMKK, MOBILISASI)", p, g.judul));
  for (const auto& rc : daftar(p, "rincian")) {
    PASTIKAN(t.teks(r++, 0, isi_pesan("{} ({})", {teks_nilai(rc, "judul"), teks_nilai(rc, "kode")}), g.kepala));
    PASTIKAN(t.kepala(r++, {"Kelompok", "Uraian", "Satuan", "Volume", "Harga satuan (Rp)", "Jumlah (Rp)"},
                    g.kepala));
    for (const auto& b : daftar(rc, "baris")) {
      double vol = angka_nilai(b, "volume");
      double harga = angka_nilai(b, "harga");
      PASTIKAN(t.teks(r, 0, teks_nilai(b, "kelompok"), g.teks));
      PASTIKAN(t.teks(r, 1, teks_nilai(b, "uraian"), g.teks));
      PASTIKAN(t.teks(r, 2, teks_nilai(b, "satuan"), g.teks));
      PASTIKAN(t.angka(r, 3, vol, g.uang));
      PASTIKAN(t.angka(r, 4, harga, g.uang));
      PASTIKAN(t.angka(r, 5, vol * harga, g.uang));
      ++r;
    }
    PASTIKAN(t.teks(r, 1, "JUMLAH", g.kepala));
    PASTIKAN(t.angka(r, 5, angka_nilai(rc, "total"), g.uang));
    r += 2;
  }
  return t.tutup();
}

Bantu<void> lembar_kebutuhan(BukuExcel& buku, const GayaExcel& g, const json& p, BarisXl batas) {
  auto s = COBA(lembar_daftar(buku, g, p, "Kebutuhan", "KEBUTUHAN TENAGA KERJA, BAHAN, DAN ALAT",
                              {8, 10, 46, 14, 8, 18, 20},
                              {"Jenis", "Kode", "Komponen", "Kebutuhan", "Satuan", "Harga dasar (Rp)", "Nilai (Rp)"},
                              batas));
  Penulis& t = s->t;
  BarisXl& r = s->r;
  for (const auto& k : daftar(anak(p, "kebutuhan"), "komponen")) {
    PASTIKAN(s->sediakan(1));
    PASTIKAN(t.teks(r, 0, label_jenis(k), g.teks));
    PASTIKAN(t.teks(r, 1, teks_nilai(k, "kode"), g.teks));
    PASTIKAN(t.teks(r, 2, teks_nilai(k, "nama"), g.teks));
    PASTIKAN(t.angka(r, 3, angka_nilai(k, "jumlah"), g.koef));
    PASTIKAN(t.teks(r, 4, teks_nilai(k, "satuan"), g.teks));
    PASTIKAN(t.angka(r, 5, angka_nilai(k, "harga"), g.uang));
    PASTIKAN(t.angka(r, 6, angka_nilai(k, "nilai"), g.uang));
    ++r;
  }
  return s->tutup();
}

// The schedule as its sheet shows it: each item's texts and weight, its
// start and duration as the schedule holds them (a number, or whatever
// else stands there), the weeks shown and the plan of each week.
struct JadwalBuku {
  struct Baris {
    std::string no, uraian;
    double bobot = 0;
    json mulai, durasi;
  };
  std::vector<Baris> item;
  long long jumlah_minggu = 0;
  std::vector<double> minggu, kumulatif;
};

// The schedule from the light estimate and its plan, as the schedule's
// answer would hold them.
JadwalBuku jadwal_dari_rencana(const RabRingan& rab, RencanaJadwal rencana) {
  JadwalBuku j;
  j.jumlah_minggu = rencana.jumlah_minggu;
  j.item.reserve(rencana.bobot.size());
  size_t i = 0;
  auto bulat = [](const std::optional<int64_t>& x) { return x ? json(*x) : json(nullptr); };
  for (const auto& b : rab.bagian)
    for (const auto& it : b.item) {
      const double bobot = i < rencana.bobot.size() ? rencana.bobot[i].second : 0;
      j.item.push_back({it.no, it.uraian, bobot, bulat(it.mulai), bulat(it.durasi)});
      ++i;
    }
  j.minggu = std::move(rencana.minggu);
  for (const auto& v : rencana.kumulatif) j.kumulatif.push_back(angka_nilai(&v));
  return j;
}

Bantu<void> lembar_jadwal(BukuExcel& buku, const GayaExcel& g, const json& kop, const JadwalBuku& jd,
                          BarisXl batas) {
  const long long n = std::min<long long>(jd.jumlah_minggu, KOLOM_MAKS_XL - 5);
  std::vector<std::string> kepala = {"No", "Uraian pekerjaan", "Bobot (%)", "Mulai", "Durasi"};
  for (long long w = 1; w <= n; ++w) kepala.push_back("M" + std::to_string(w));
  LembarBersambung s(buku, "Jadwal",
                     [&](LembarTulis* ws) -> Bantu<BarisXl> {
                       Penulis t{ws};
                       BarisXl r = COBA(tulis_kop_lembar(ws, "JADWAL PELAKSANAAN DAN KURVA S RENCANA", kop, g.judul));
                       PASTIKAN(t.lebar({7, 44}));
                       if (n > 0) PASTIKAN(ws->lebar(5, static_cast<KolomXl>(4 + n), 6));
                       PASTIKAN(t.kepala_tiap_halaman(r++, kepala, g.kepala));
                       return r;
                     },
                     batas);
  PASTIKAN(s.mulai());
  Penulis& t = s.t;
  BarisXl& r = s.r;
  for (const auto& it : jd.item) {
    PASTIKAN(s.sediakan(1));
    PASTIKAN(t.teks(r, 0, it.no, g.teks));
    PASTIKAN(t.teks(r, 1, it.uraian, g.teks));
    PASTIKAN(t.angka(r, 2, it.bobot, g.persen));
    // Week numbers are figures, right-aligned as the weight beside them,
    // so that neither runs into the other.
    for (const auto& [kolom, v] : {std::pair<KolomXl, const json*>{3, &it.mulai}, {4, &it.durasi}}) {
      if (v->is_number())
        PASTIKAN(t.angka(r, kolom, terhingga(v->get<double>()), g.bulat));
      else
        PASTIKAN(t.teks(r, kolom, teks_nilai(v), g.teks));
    }
    long long mulai = 0, durasi = 0;
    if (bilangan_bulat(&it.mulai, mulai) && bilangan_bulat(&it.durasi, durasi) && mulai >= 1) {
      for (long long w = mulai; w <= n && w < mulai + durasi; ++w)
        PASTIKAN(t.ws->kosong(r, static_cast<KolomXl>(4 + w), g.batang));
    }
    ++r;
  }
  const std::pair<const char*, const std::vector<double>*> baris[] = {{"Rencana per minggu (%)", &jd.minggu},
                                                                      {"Kumulatif (%)", &jd.kumulatif}};
  // The curve's two rows stay together, on the last sheet.
  PASTIKAN(s.sediakan(static_cast<BarisXl>(std::size(baris))));
  for (const auto& [label, isi] : baris) {
    PASTIKAN(t.teks(r, 1, label, g.bagian));
    for (size_t i = 0; i < isi->size() && 5 + i < KOLOM_MAKS_XL; ++i)
      PASTIKAN(t.angka(r, static_cast<KolomXl>(5 + i), (*isi)[i], g.persen));
    ++r;
  }
  return s.tutup();
}

}  // namespace

std::string label_ppn(double ppn_persen) { return isi_pesan("PPN {}%", {angka_titik(ppn_persen)}); }

std::array<std::pair<std::string, double>, 4> baris_total_rab(double sub, double ppn_persen, double ppn,
                                                              double total, double dibulatkan) {
  return {{
      {"Jumlah", sub},
      {label_ppn(ppn_persen), ppn},
      {"Total", total},
      {"Dibulatkan", dibulatkan},
  }};
}

std::string label_jenis(const json& obj) {
  const json* j = ambil(obj, "jenis");
  return label_jenis_kode(j && j->is_string() ? j->get_ref<const std::string&>() : std::string_view());
}

std::string label_jenis_kode(std::string_view jenis) {
  if (jenis == "A") return "Upah";
  if (jenis == "C") return "Alat";
  return "Bahan";
}

std::string nama_berkas_aman(std::string_view teks) {
  std::string s(teks);
  for (char& c : s) {
    switch (c) {
      case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        c = '-';
        break;
      default:
        break;
    }
  }
  return s;
}

int desimal_tepat(double x, int paling_sedikit) {
  constexpr int MAKS = 30;
  if (!std::isfinite(x)) return paling_sedikit;
  // Shortest round trip in fixed notation: at most the digits of the
  // smallest subnormal, some 330 characters.
  char buf[400];
  auto [ujung, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  if (ec != std::errc()) return MAKS;
  std::string_view s(buf, static_cast<size_t>(ujung - buf));
  const auto titik = s.find('.');
  const int d = titik == std::string_view::npos ? 0 : static_cast<int>(s.size() - titik - 1);
  return std::clamp(d, paling_sedikit, MAKS);
}

const FormatExcel* GayaExcel::koef_tepat(double x) const {
  const int d = desimal_tepat(x, 4);
  if (d == 4 || !buku) return koef;
  auto& f = koef_desimal[d];
  if (!f) {
    FormatExcel baru = *koef;
    baru.format_angka = "#,##0." + std::string(static_cast<size_t>(d), '0');
    f = buku->gaya(std::move(baru));
  }
  return f;
}

GayaExcel buat_gaya_excel(BukuExcel& buku) {
  auto baru = [&buku](bool tebal, std::optional<uint32_t> isian, const char* format, bool garis,
                      auto&&... ubah) {
    FormatExcel f;
    f.tebal = tebal;
    f.isian = isian;
    if (format) f.format_angka = format;
    f.garis = garis;
    (ubah(f), ...);
    return buku.gaya(std::move(f));
  };
  auto tengah = [](FormatExcel& f) { f.rata_tengah = f.tengah_vertikal = f.bungkus = true; };
  auto teks = [](FormatExcel& f) { f.tengah_vertikal = f.bungkus = true; };
  GayaExcel g;
  g.judul = baru(true, std::nullopt, nullptr, false, [](FormatExcel& f) { f.ukuran_huruf = 13; });
  g.kepala = baru(true, 0xE8F0FC, nullptr, true, tengah);
  g.teks = baru(false, std::nullopt, nullptr, true, teks);
  g.bagian = baru(true, 0xF3F6FB, nullptr, true);
  g.uang = baru(false, std::nullopt, "#,##0.00", true);
  g.total = baru(true, 0xF3F6FB, "#,##0", true);
  g.koef = baru(false, std::nullopt, "#,##0.0000", true);
  g.persen = baru(false, std::nullopt, "0.00", true);
  g.batang = baru(false, 0x8FB2E6, nullptr, true);
  g.bulat = baru(false, std::nullopt, "0", true);
  g.buku = &buku;
  return g;
}

Bantu<BarisXl> tulis_kop_lembar(LembarTulis* ws, std::string_view judul, const json& laporan,
                                const FormatExcel* gaya_judul) {
  Penulis t{ws};
  const json& proyek = anak(laporan, "proyek");
  std::string tahun = teks_nilai(proyek, "tahun");
  std::string penyedia = teks_nilai(anak(laporan, "perusahaan"), "nama");
  if (penyedia.empty()) penyedia = "(isi di Pengaturan perusahaan)";
  PASTIKAN(t.teks(0, 0, std::string(judul), gaya_judul));
  PASTIKAN(t.teks(1, 0, isi_pesan("Pekerjaan : {}", {teks_nilai(proyek, "nama")}), nullptr));
  PASTIKAN(t.teks(2, 0,
                isi_pesan("Lokasi    : {}{}", {teks_nilai(proyek, "lokasi"),
                                                tahun.empty() ? std::string() : isi_pesan(" · TA {}", {tahun})}),
                nullptr));
  PASTIKAN(t.teks(3, 0, isi_pesan("Penyedia  : {}", {penyedia}), nullptr));
  return BarisXl{5};
}

namespace {

// The database, one part at a time: a part is dropped when the next is
// read, so the peak is the largest part (the estimate), not the payload.
// The estimate is read as plain values, not as a json object per item.
class SumberDb {
 public:
  static Bantu<std::unique_ptr<SumberDb>> buka(Db& db, const json& args, const JalanLaporan& jalan) {
    auto s = std::unique_ptr<SumberDb>(new SumberDb(db, jalan));
    s->proyek_id_ = COBA(teks_wajib(args, "proyek_id", "Proyek"));
    json baris = COBA(baris_proyek(db, "WHERE id = ?1", s->proyek_id_));
    if (baris.empty()) return galat_bantu("Proyek tidak ditemukan.");
    s->kop_ = json::object();
    s->kop_["proyek"] = std::move(baris[0]);
    s->kop_["perusahaan"] = COBA(bagian_laporan(db, s->proyek_id_, "perusahaan", jalan));
    return s;
  }
  // "proyek" and "perusahaan": every sheet's title block.
  const json& kop() const { return kop_; }
  // The estimate, with the schedule made from it; it holds until the next
  // call of `bagian`.
  Bantu<const RabBuku*> rab() {
    rab_.rab = COBA(hitung_rab_ringan(db_, proyek_id_));
    rab_.terbilang = terbilang_rupiah(rab_.rab.dibulatkan);
    // The schedule is the estimate's items in time: made now from the
    // estimate at hand rather than computing the estimate again for it.
    jadwal_ = jadwal_dari_rencana(rab_.rab, COBA(rencana_jadwal(db_, proyek_id_, rab_.rab)));
    return &rab_;
  }
  const JadwalBuku& jadwal() const { return jadwal_; }
  // A payload with the title block and the part `kunci` ("harga",
  // "rincian", "kebutuhan"); it holds until the next call.
  Bantu<const json*> bagian(const char* kunci) {
    // The previous part goes before the next is read.
    rab_ = RabBuku();
    aktif_ = json();
    json isi;
    if (std::string_view(kunci) == "harga") {
      // The sheet shows no usage counts: the list without them.
      isi = COBA(baca_harga_dasar(db_, proyek_id_, false));
    } else {
      isi = COBA(bagian_laporan(db_, proyek_id_, kunci, jalan_));
    }
    aktif_ = kop_;
    aktif_[kunci] = std::move(isi);
    return &aktif_;
  }
  // Each used analysis with its lines, in the list's order.
  Bantu<void> tiap_analisa(const std::function<Bantu<void>(const RinciAhsp&)>& tiap) {
    return tiap_ahsp_dipakai(db_, proyek_id_, tiap);
  }
  // Every part it still holds goes: the sheets are written.
  void lepas() {
    rab_ = RabBuku();
    jadwal_ = JadwalBuku();
    aktif_ = json();
  }

 private:
  SumberDb(Db& db, const JalanLaporan& jalan) : db_(db), jalan_(jalan) {}

  Db& db_;
  JalanLaporan jalan_;
  std::string proyek_id_;
  json kop_, aktif_;
  RabBuku rab_;
  JadwalBuku jadwal_;
};

// The estimate workbook's file name and its file, not yet written out.
struct BukuRab {
  std::string nama;
  BerkasXlsx berkas;
};

Bantu<BukuRab> tulis_buku_rab(SumberDb& sumber, BarisXl batas) {
  BukuExcel buku;
  GayaExcel g = buat_gaya_excel(buku);

  const json& kop = sumber.kop();
  const std::string nama = nama_berkas_aman(teks_nilai(anak(kop, "proyek"), "nama"));
  const RabBuku* rab = COBA(sumber.rab());
  PASTIKAN(lembar_rekap(buku, g, kop, *rab));
  PASTIKAN(lembar_rab(buku, g, kop, rab->rab, batas));

  const json* p = COBA(sumber.bagian("harga"));
  LembarAnalisa analisa{g, batas};
  PASTIKAN(analisa.mulai(buku, *p));
  PASTIKAN(sumber.tiap_analisa([&analisa](const RinciAhsp& a) { return analisa.tulis(a); }));
  PASTIKAN(analisa.tutup());
  PASTIKAN(lembar_harga_dasar(buku, g, *p, batas));

  p = COBA(sumber.bagian("rincian"));
  if (!daftar(*p, "rincian").empty()) PASTIKAN(lembar_rincian(buku, g, *p));
  p = COBA(sumber.bagian("kebutuhan"));
  PASTIKAN(lembar_kebutuhan(buku, g, *p, batas));
  PASTIKAN(lembar_jadwal(buku, g, kop, sumber.jadwal(), batas));
  // The last part read goes before the file is put together.
  sumber.lepas();

  return BukuRab{isi_pesan("RAB - {}.xlsx", {nama}), COBA(buku.rakit())};
}

json sebagai_json(BukuRab b) { return json{{"nama", std::move(b.nama)}, {"data", b.berkas.base64()}}; }

// The reply {"data", "nama"} written as text, the file encoded into it
// straight from its deflated parts, in room made once for all of it.
TeksJson sebagai_teks(BukuRab b) {
  TeksJson keluar;
  // The name escaped at worst, and the server's envelope around it all.
  keluar.isi.reserve(panjang_base64(b.berkas.ukuran()) + 6 * b.nama.size() + 128);
  PenulisJson w(keluar.isi);
  w.buka_objek();
  w.kunci("data").base64_bertahap(
      [&b](Base64Bertahap& ke) { b.berkas.alirkan([&ke](std::string_view x) { ke.tambah(x); }); });
  w.kunci("nama").teks(b.nama);
  w.tutup_objek();
  return keluar;
}

}  // namespace

HasilOperasi buat_excel_proyek(Db& db, const json& args, const JalanLaporan& jalan, BarisXl batas_baris) {
  auto sumber = COBA(SumberDb::buka(db, args, jalan));
  return sebagai_json(COBA(tulis_buku_rab(*sumber, batas_baris)));
}

HasilTeks buat_excel_proyek_teks(Db& db, const json& args, const JalanLaporan& jalan, BarisXl batas_baris) {
  auto sumber = COBA(SumberDb::buka(db, args, jalan));
  return sebagai_teks(COBA(tulis_buku_rab(*sumber, batas_baris)));
}

}  // namespace kestrova
