#include "inti/src/laporan/excel.hpp"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "inti/src/format/tulis_lembar.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib_rab/cari.hpp"
#include "inti/src/lib_rab/jadwal.hpp"
#include "inti/src/lib_rab/proyek.hpp"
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

// A number as the payload's JSON carries it: no infinity or NaN (null,
// read as 0).
double terhingga(double x) { return std::isfinite(x) ? x : 0; }

// An analysis of the payload read as leniently as every other part.
RinciAhsp rinci_dari_payload(const json& a) {
  RinciAhsp r;
  r.kode = teks_nilai(a, "kode");
  auto salin = [&a](const char* kunci) {
    const json* v = ambil(a, kunci);
    return v ? *v : json(nullptr);
  };
  r.uraian = salin("uraian");
  r.satuan = salin("satuan");
  r.sumber = salin("sumber");
  for (const auto& k : daftar(a, "komponen")) {
    const json* j = ambil(k, "jenis");
    r.komponen.push_back({teks_nilai(k, "kode"), teks_nilai(k, "nama"), teks_nilai(k, "satuan"),
                          j && j->is_string() ? j->get<std::string>() : std::string(), angka_nilai(k, "koef"),
                          angka_nilai(k, "harga"), angka_nilai(k, "jumlah")});
  }
  r.dasar = angka_nilai(a, "dasar");
  r.oh_persen = angka_nilai(a, "oh_persen");
  r.oh = angka_nilai(a, "oh");
  r.hs = angka_nilai(a, "hs");
  return r;
}

std::string label_sumber_analisa(const json& sumber) {
  std::string s = teks_nilai(&sumber);
  if (s == "pupr") return "AHSP PUPR";
  if (s == "proyek") return "Analisa sendiri";
  return "Pustaka perusahaan";
}

Bantu<void> lembar_rekap(BukuExcel& buku, const GayaExcel& g, const json& p) {
  auto ws = COBA(buku.lembar("Rekap"));
  Penulis t{ws};
  // Set first: the rows that wrap take their heights from them.
  PASTIKAN(t.lebar({8, 60, 22}));
  BarisXl r = COBA(tulis_kop_lembar(ws, "REKAPITULASI RENCANA ANGGARAN BIAYA", p, g.judul));
  PASTIKAN(t.kepala_tiap_halaman(r++, {"No", "Uraian pekerjaan", "Jumlah harga (Rp)"}, g.kepala));
  const json& rab = anak(p, "rab");
  for (const auto& b : daftar(rab, "bagian")) {
    PASTIKAN(t.teks(r, 0, teks_nilai(b, "no"), g.teks));
    PASTIKAN(t.teks(r, 1, teks_nilai(b, "nama"), g.teks));
    PASTIKAN(t.angka(r, 2, angka_nilai(b, "jumlah"), g.uang));
    ++r;
  }
  const std::pair<std::string, const char*> total[] = {
      {"Jumlah", "sub"},
      {isi_pesan("PPN {}%", {angka_titik(angka_nilai(rab, "ppn_persen"))}), "ppn"},
      {"Total", "total"},
      {"Dibulatkan", "dibulatkan"},
  };
  for (const auto& [label, kunci] : total) {
    PASTIKAN(t.teks(r, 1, label, g.bagian));
    PASTIKAN(t.angka(r, 2, angka_nilai(rab, kunci), g.total));
    ++r;
  }
  ++r;
  PASTIKAN(t.teks(r, 0, isi_pesan("Terbilang: {}", {teks_nilai(rab, "terbilang")}), nullptr));
  return t.tutup();
}

Bantu<void> lembar_rab(BukuExcel& buku, const GayaExcel& g, const json& p) {
  auto ws = COBA(buku.lembar("RAB"));
  Penulis t{ws};
  // Set first: the rows that wrap take their heights from them.
  PASTIKAN(t.lebar({8, 55, 12, 12, 8, 18, 20}));
  BarisXl r = COBA(tulis_kop_lembar(ws, "RENCANA ANGGARAN BIAYA", p, g.judul));
  PASTIKAN(t.kepala_tiap_halaman(r++,
                  {"No", "Uraian pekerjaan", "Kode", "Volume", "Satuan", "Harga satuan (Rp)", "Jumlah (Rp)"},
                  g.kepala));
  const json& rab = anak(p, "rab");
  for (const auto& b : daftar(rab, "bagian")) {
    PASTIKAN(t.teks(r, 0, teks_nilai(b, "no"), g.bagian));
    PASTIKAN(t.gabung(r, 1, 5, teks_nilai(b, "nama"), g.bagian));
    PASTIKAN(t.angka(r, 6, angka_nilai(b, "jumlah"), g.total));
    ++r;
    for (const auto& it : daftar(b, "item")) {
      const json* kode = ambil(it, "kode");
      PASTIKAN(t.teks(r, 0, teks_nilai(it, "no"), g.teks));
      PASTIKAN(t.teks(r, 1, teks_nilai(it, "uraian"), g.teks));
      PASTIKAN(t.teks(r, 2, kode && !kode->is_null() ? teks_nilai(kode) : "—", g.teks));
      PASTIKAN(t.angka(r, 3, angka_nilai(it, "volume"), g.koef));
      PASTIKAN(t.teks(r, 4, teks_nilai(it, "satuan"), g.teks));
      PASTIKAN(t.angka(r, 5, angka_nilai(it, "hs"), g.uang));
      PASTIKAN(t.angka(r, 6, angka_nilai(it, "jumlah"), g.uang));
      ++r;
    }
  }
  const std::pair<const char*, const char*> total[] = {{"Jumlah", "sub"}, {"PPN", "ppn"}, {"Total", "total"}};
  for (const auto& [label, kunci] : total) {
    PASTIKAN(t.gabung(r, 1, 5, label, g.bagian));
    PASTIKAN(t.angka(r, 6, angka_nilai(rab, kunci), g.total));
    ++r;
  }
  return t.tutup();
}

// The unit-price list and the analyses, written side by side one analysis
// at a time (each sheet's rows stay in order), so the analyses can come
// straight from the database without being held together.
struct LembarAnalisa {
  const GayaExcel& g;
  Penulis hs{nullptr};
  Penulis an{nullptr};
  BarisXl r_hs = 0;
  BarisXl r_an = 0;

  Bantu<void> mulai(BukuExcel& buku, const json& kop) {
    hs.ws = COBA(buku.lembar("Harga satuan"));
    an.ws = COBA(buku.lembar("Analisa"));
    // Set first: the rows that wrap take their heights from them.
    PASTIKAN(hs.lebar({14, 70, 8, 20, 18}));
    PASTIKAN(an.lebar({10, 50, 10, 14, 18, 18}));
    r_hs = COBA(tulis_kop_lembar(hs.ws, "DAFTAR HARGA SATUAN PEKERJAAN", kop, g.judul));
    PASTIKAN(hs.kepala_tiap_halaman(r_hs++, {"Kode", "Uraian", "Satuan", "Harga satuan (Rp)", "Sumber"}, g.kepala));
    r_an = COBA(tulis_kop_lembar(an.ws, "ANALISA HARGA SATUAN PEKERJAAN", kop, g.judul));
    return {};
  }

  Bantu<void> tulis(const RinciAhsp& a) {
    const std::string& kode = a.kode;
    const std::string uraian = teks_nilai(&a.uraian), satuan = teks_nilai(&a.satuan);
    PASTIKAN(hs.teks(r_hs, 0, kode, g.teks));
    PASTIKAN(hs.teks(r_hs, 1, uraian, g.teks));
    PASTIKAN(hs.teks(r_hs, 2, satuan, g.teks));
    PASTIKAN(hs.angka(r_hs, 3, terhingga(a.hs), g.uang));
    PASTIKAN(hs.teks(r_hs, 4, label_sumber_analisa(a.sumber), g.teks));
    ++r_hs;

    return tulis_blok(a, isi_pesan("{} — {} (per 1 {})", {kode, uraian, satuan}));
  }

  // One analysis as a block of rows: its title, the column headers, its
  // lines and its totals. A block that does not fit on what is left of a
  // printed page starts the next one; one longer than a page goes on over
  // the pages with its title and headers again at the top of each.
  Bantu<void> tulis_blok(const RinciAhsp& a, const std::string& judul) {
    static const std::vector<std::string> KEPALA = {"Jenis", "Uraian", "Satuan", "Koefisien", "Harga (Rp)",
                                                    "Jumlah (Rp)"};
    LembarTulis& ws = *an.ws;
    BarisXl& r = r_an;
    const std::pair<std::string, double> total[] = {
        {"Jumlah upah, bahan, alat", a.dasar},
        {isi_pesan("Biaya umum dan keuntungan {}%", {angka_titik(terhingga(a.oh_persen))}), a.oh},
        {"Harga satuan pekerjaan", a.hs},
    };
    const std::string lanjut = judul + " (lanjutan)";
    double t_kepala = std::max(ws.tinggi_teks(0, 5, judul, g.bagian), ws.tinggi_teks(0, 5, lanjut, g.bagian));
    {
      double t = 0;
      for (size_t i = 0; i < KEPALA.size(); ++i)
        t = std::max(t, ws.tinggi_teks(static_cast<KolomXl>(i), static_cast<KolomXl>(i), KEPALA[i], g.kepala));
      t_kepala += t;
    }
    // The height of each row below the headers, in order.
    std::vector<double> tinggi;
    tinggi.reserve(a.komponen.size() + std::size(total));
    for (const auto& k : a.komponen)
      tinggi.push_back(std::max({ws.tinggi_teks(0, 0, label_jenis_kode(k.jenis), g.teks),
                                 ws.tinggi_teks(1, 1, k.nama, g.teks), ws.tinggi_teks(2, 2, k.satuan, g.teks)}));
    for (const auto& [label, nilai] : total) tinggi.push_back(ws.tinggi_teks(0, 4, label, g.bagian));
    double t_blok = t_kepala;
    for (double t : tinggi) t_blok += t;

    const double halaman = ws.tinggi_halaman();
    const double terpakai = ws.tinggi_terpakai(r);
    // Moved whole when it fits on a page of its own; one longer than a page
    // starts where it is once its headers and first row fit there.
    const double perlu = t_blok <= halaman ? t_blok : t_kepala + (tinggi.empty() ? 0 : tinggi.front());
    if (terpakai > 0 && terpakai + perlu > halaman) PASTIKAN(ws.halaman_baru(r));
    auto kepala = [&](const std::string& teks) -> Bantu<void> {
      PASTIKAN(an.gabung(r++, 0, 5, teks, g.bagian));
      return an.kepala(r++, KEPALA, g.kepala);
    };
    PASTIKAN(kepala(judul));
    // Before row i: the page goes on, or the block continues on the next.
    auto muat = [&](size_t i) -> Bantu<void> {
      if (ws.tinggi_terpakai(r) + tinggi[i] <= halaman || ws.tinggi_terpakai(r) <= t_kepala) return {};
      PASTIKAN(ws.halaman_baru(r));
      return kepala(lanjut);
    };
    size_t i = 0;
    for (const auto& k : a.komponen) {
      PASTIKAN(muat(i++));
      PASTIKAN(an.teks(r, 0, label_jenis_kode(k.jenis), g.teks));
      PASTIKAN(an.teks(r, 1, k.nama, g.teks));
      PASTIKAN(an.teks(r, 2, k.satuan, g.teks));
      PASTIKAN(an.angka(r, 3, terhingga(k.koef), g.koef));
      PASTIKAN(an.angka(r, 4, terhingga(k.harga), g.uang));
      PASTIKAN(an.angka(r, 5, terhingga(k.jumlah), g.uang));
      ++r;
    }
    for (const auto& [label, nilai] : total) {
      PASTIKAN(muat(i++));
      PASTIKAN(an.gabung(r, 0, 4, label, g.bagian));
      PASTIKAN(an.angka(r, 5, terhingga(nilai), g.total));
      ++r;
    }
    ++r;
    return {};
  }

  Bantu<void> tutup() {
    PASTIKAN(hs.tutup());
    return an.tutup();
  }
};

Bantu<void> lembar_harga_dasar(BukuExcel& buku, const GayaExcel& g, const json& p) {
  auto ws = COBA(buku.lembar("Harga dasar"));
  Penulis t{ws};
  // Set first: the rows that wrap take their heights from them.
  PASTIKAN(t.lebar({12, 50, 10, 8, 18, 44}));
  BarisXl r = COBA(tulis_kop_lembar(ws, "DAFTAR HARGA DASAR UPAH, BAHAN, DAN ALAT", p, g.judul));
  PASTIKAN(t.kepala_tiap_halaman(r++, {"Kode", "Uraian", "Satuan", "Jenis", "Harga (Rp)", "Sumber"}, g.kepala));
  for (const auto& h : daftar(p, "harga")) {
    PASTIKAN(t.teks(r, 0, teks_nilai(h, "kode"), g.teks));
    PASTIKAN(t.teks(r, 1, teks_nilai(h, "nama"), g.teks));
    PASTIKAN(t.teks(r, 2, teks_nilai(h, "satuan"), g.teks));
    PASTIKAN(t.teks(r, 3, label_jenis(h), g.teks));
    PASTIKAN(t.angka(r, 4, angka_nilai(h, "harga"), g.uang));
    PASTIKAN(t.teks(r, 5, teks_nilai(h, "sumber"), g.teks));
    ++r;
  }
  return t.tutup();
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

Bantu<void> lembar_kebutuhan(BukuExcel& buku, const GayaExcel& g, const json& p) {
  auto ws = COBA(buku.lembar("Kebutuhan"));
  Penulis t{ws};
  // Set first: the rows that wrap take their heights from them.
  PASTIKAN(t.lebar({8, 10, 46, 14, 8, 18, 20}));
  BarisXl r = COBA(tulis_kop_lembar(ws, "KEBUTUHAN TENAGA KERJA, BAHAN, DAN ALAT", p, g.judul));
  PASTIKAN(t.kepala_tiap_halaman(r++, {"Jenis", "Kode", "Komponen", "Kebutuhan", "Satuan", "Harga dasar (Rp)", "Nilai (Rp)"},
                  g.kepala));
  for (const auto& k : daftar(anak(p, "kebutuhan"), "komponen")) {
    PASTIKAN(t.teks(r, 0, label_jenis(k), g.teks));
    PASTIKAN(t.teks(r, 1, teks_nilai(k, "kode"), g.teks));
    PASTIKAN(t.teks(r, 2, teks_nilai(k, "nama"), g.teks));
    PASTIKAN(t.angka(r, 3, angka_nilai(k, "jumlah"), g.koef));
    PASTIKAN(t.teks(r, 4, teks_nilai(k, "satuan"), g.teks));
    PASTIKAN(t.angka(r, 5, angka_nilai(k, "harga"), g.uang));
    PASTIKAN(t.angka(r, 6, angka_nilai(k, "nilai"), g.uang));
    ++r;
  }
  return t.tutup();
}

Bantu<void> lembar_jadwal(BukuExcel& buku, const GayaExcel& g, const json& p) {
  auto ws = COBA(buku.lembar("Jadwal"));
  Penulis t{ws};
  BarisXl r = COBA(tulis_kop_lembar(ws, "JADWAL PELAKSANAAN DAN KURVA S RENCANA", p, g.judul));
  const json& jd = anak(p, "jadwal");
  long long n = 0;
  if (!bilangan_bulat(ambil(jd, "jumlah_minggu"), n) || n < 0) n = 0;
  n = std::min<long long>(n, KOLOM_MAKS_XL - 5);
  PASTIKAN(t.lebar({7, 44}));
  if (n > 0) PASTIKAN(ws->lebar(5, static_cast<KolomXl>(4 + n), 6));
  std::vector<std::string> kepala = {"No", "Uraian pekerjaan", "Bobot (%)", "Mulai", "Durasi"};
  for (long long w = 1; w <= n; ++w) kepala.push_back("M" + std::to_string(w));
  PASTIKAN(t.kepala_tiap_halaman(r++, kepala, g.kepala));
  for (const auto& it : daftar(jd, "item")) {
    PASTIKAN(t.teks(r, 0, teks_nilai(it, "no"), g.teks));
    PASTIKAN(t.teks(r, 1, teks_nilai(it, "uraian"), g.teks));
    PASTIKAN(t.angka(r, 2, angka_nilai(it, "bobot"), g.persen));
    // Week numbers are figures, right-aligned as the weight beside them,
    // so that neither runs into the other.
    for (const auto& [kolom, kunci] : {std::pair<KolomXl, const char*>{3, "mulai"}, {4, "durasi"}}) {
      const json* v = ambil(it, kunci);
      if (v && v->is_number())
        PASTIKAN(t.angka(r, kolom, terhingga(v->get<double>()), g.bulat));
      else
        PASTIKAN(t.teks(r, kolom, teks_nilai(v), g.teks));
    }
    long long mulai = 0, durasi = 0;
    if (bilangan_bulat(ambil(it, "mulai"), mulai) && bilangan_bulat(ambil(it, "durasi"), durasi) && mulai >= 1) {
      for (long long w = mulai; w <= n && w < mulai + durasi; ++w)
        PASTIKAN(ws->kosong(r, static_cast<KolomXl>(4 + w), g.batang));
    }
    ++r;
  }
  const std::pair<const char*, const char*> baris[] = {{"Rencana per minggu (%)", "minggu"},
                                                       {"Kumulatif (%)", "kumulatif"}};
  for (const auto& [label, kunci] : baris) {
    PASTIKAN(t.teks(r, 1, label, g.bagian));
    const json& isi = daftar(jd, kunci);
    for (size_t i = 0; i < isi.size() && 5 + i < KOLOM_MAKS_XL; ++i)
      PASTIKAN(t.angka(r, static_cast<KolomXl>(5 + i), angka_nilai(&isi[i]), g.persen));
    ++r;
  }
  return t.tutup();
}

}  // namespace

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

// Where the sheets read the payload: each part is asked for when its sheet
// is written.
class SumberBuku {
 public:
  virtual ~SumberBuku() = default;
  // A payload with "proyek" and "perusahaan" (the title block) and the part
  // `kunci` ("rab", "harga", "rincian", "kebutuhan", "jadwal"); it holds
  // until the next call.
  virtual Bantu<const json*> bagian(const char* kunci) = 0;
  // Each used analysis with its lines, in the list's order.
  virtual Bantu<void> tiap_analisa(const std::function<Bantu<void>(const RinciAhsp&)>& tiap) = 0;
};

// A whole payload held by the caller.
class SumberPayload final : public SumberBuku {
 public:
  explicit SumberPayload(const json& p) : p_(p) {}
  Bantu<const json*> bagian(const char*) override { return &p_; }
  Bantu<void> tiap_analisa(const std::function<Bantu<void>(const RinciAhsp&)>& tiap) override {
    for (const auto& a : daftar(p_, "analisa")) PASTIKAN(tiap(rinci_dari_payload(a)));
    return {};
  }

 private:
  const json& p_;
};

// The database, one part at a time: a part is dropped when the next is
// read, so the peak is the largest part (the estimate), not the payload.
class SumberDb final : public SumberBuku {
 public:
  static Bantu<std::unique_ptr<SumberDb>> buka(Db& db, const json& args, const JalanLaporan& jalan) {
    auto s = std::unique_ptr<SumberDb>(new SumberDb(db, jalan));
    s->proyek_id_ = COBA(teks_wajib(args, "proyek_id", "Proyek"));
    json buka = COBA(jalan.buka(db, json{{"id", s->proyek_id_}}));
    s->kop_ = json::object();
    s->kop_["proyek"] = buka.is_object() && buka.contains("proyek") ? std::move(buka["proyek"]) : json(nullptr);
    s->rab_ = buka.is_object() && buka.contains("rab") ? std::move(buka["rab"]) : json(nullptr);
    s->kop_["perusahaan"] = COBA(bagian_laporan(db, s->proyek_id_, "perusahaan", jalan));
    return s;
  }
  Bantu<const json*> bagian(const char* kunci) override {
    aktif_ = json();  // the previous part goes before the next is read
    json isi;
    if (std::string_view(kunci) == "rab") {
      // The schedule is the estimate's items in time: made now from the
      // estimate at hand rather than computing the estimate again for it.
      jadwal_ = COBA(jadwal_dari_rab(db_, proyek_id_, rab_));
      isi = std::move(rab_);
    } else if (std::string_view(kunci) == "jadwal") {
      isi = std::move(jadwal_);
    } else if (std::string_view(kunci) == "harga") {
      // The sheet shows no usage counts: the list without them.
      isi = COBA(baca_harga_dasar(db_, proyek_id_, false));
    } else {
      isi = COBA(bagian_laporan(db_, proyek_id_, kunci, jalan_));
    }
    aktif_ = kop_;
    aktif_[kunci] = std::move(isi);
    return &aktif_;
  }
  Bantu<void> tiap_analisa(const std::function<Bantu<void>(const RinciAhsp&)>& tiap) override {
    return tiap_ahsp_dipakai(db_, proyek_id_, tiap);
  }

 private:
  SumberDb(Db& db, const JalanLaporan& jalan) : db_(db), jalan_(jalan) {}

  Db& db_;
  JalanLaporan jalan_;
  std::string proyek_id_;
  json kop_, rab_, jadwal_, aktif_;
};

HasilOperasi tulis_buku_rab(SumberBuku& sumber) {
  BukuExcel buku;
  GayaExcel g = buat_gaya_excel(buku);

  const json* p = COBA(sumber.bagian("rab"));
  const std::string nama = nama_berkas_aman(teks_nilai(anak(*p, "proyek"), "nama"));
  PASTIKAN(lembar_rekap(buku, g, *p));
  PASTIKAN(lembar_rab(buku, g, *p));

  p = COBA(sumber.bagian("harga"));
  LembarAnalisa analisa{g};
  PASTIKAN(analisa.mulai(buku, *p));
  PASTIKAN(sumber.tiap_analisa([&analisa](const RinciAhsp& a) { return analisa.tulis(a); }));
  PASTIKAN(analisa.tutup());
  PASTIKAN(lembar_harga_dasar(buku, g, *p));

  p = COBA(sumber.bagian("rincian"));
  if (!daftar(*p, "rincian").empty()) PASTIKAN(lembar_rincian(buku, g, *p));
  p = COBA(sumber.bagian("kebutuhan"));
  PASTIKAN(lembar_kebutuhan(buku, g, *p));
  p = COBA(sumber.bagian("jadwal"));
  PASTIKAN(lembar_jadwal(buku, g, *p));

  auto data = buku.selesai();
  if (!data) return galat_pesan(data.error());
  return json{{"nama", isi_pesan("RAB - {}.xlsx", {nama})}, {"data", std::move(*data)}};
}

}  // namespace

HasilOperasi buat_excel_rab(const json& p) {
  SumberPayload sumber(p);
  return tulis_buku_rab(sumber);
}

HasilOperasi buat_excel_proyek(Db& db, const json& args, const JalanLaporan& jalan) {
  auto sumber = COBA(SumberDb::buka(db, args, jalan));
  return tulis_buku_rab(*sumber);
}

}  // namespace kestrova
