// The company journal, derived anew for every report: opening balances,
// approved bills, paid cash vouchers, payables, fixed assets with their
// monthly depreciation, and the active manual journals; cut at the report
// date and sorted by date.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "inti/src/akuntansi/akuntansi.hpp"
#include "inti/src/akuntansi/dalam.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova {

using namespace akun_dalam;

namespace {


bool bulat_teks(std::string_view t) {
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The whole number of an epoch-millisecond text (an optional sign and
// digits, within 64 bits), or none.
std::optional<int64_t> epoch_ms(std::string_view t) {
  if (!bulat_teks(t)) return std::nullopt;
  if (t.front() == '+') t.remove_prefix(1);
  int64_t n = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return n;
}
// Whole days since 1970-01-01, truncated toward zero, as in UTC.
std::string tanggal_epoch(int64_t ms) { return tanggal_dari_hari(ms / 86'400'000); }

// Year and month of a "TTTT-BB" text, when both are numbers.
std::optional<std::pair<int, int>> tahun_bulan(std::string_view t) {
  if (t.size() < 7 || t[4] != '-') return std::nullopt;
  int y = 0, m = 0;
  auto a = std::from_chars(t.data(), t.data() + 4, y);
  auto b = std::from_chars(t.data() + 5, t.data() + 7, m);
  if (a.ec != std::errc() || a.ptr != t.data() + 4 || b.ec != std::errc() || b.ptr != t.data() + 7 || m < 1 || m > 12)
    return std::nullopt;
  return std::pair{y, m};
}
std::string teks_bulan(int y, int m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d", y, m);
  return buf;
}
std::string akhir_bulan(int y, int m) {
  const int ny = m == 12 ? y + 1 : y, nm = m == 12 ? 1 : m + 1;
  return tanggal_dari_hari(*tanggal_ke_hari(teks_bulan(ny, nm) + "-01") - 1);
}

// A month of four-digit year as its text "TTTT-BB" and its last day
// "TTTT-BB-HH", written digit by digit and stepped a month at a time: an
// asset register of 500 has 30,000 depreciation months over five years,
// and a printf and two date conversions each were most of their cost.
struct BulanSusut {
  int y, m;
  char teks[10];  // "TTTT-BB-HH"

  BulanSusut(int y_, int m_) : y(y_), m(m_) { tulis(); }
  static bool empat_angka(int y) { return y >= 0 && y <= 9999; }
  std::string_view bulan() const { return {teks, 7}; }
  std::string_view akhir() const { return {teks, 10}; }
  void maju() {
    if (++m > 12) m = 1, ++y;
    tulis();
  }

 private:
  static void dua(char* p, int v) {
    p[0] = static_cast<char>('0' + v / 10);
    p[1] = static_cast<char>('0' + v % 10);
  }
  void tulis() {
    dua(teks, y / 100);
    dua(teks + 2, y % 100);
    teks[4] = '-';
    dua(teks + 5, m);
    teks[7] = '-';
    dua(teks + 8, static_cast<int>(hari_dalam_bulan(y, m)));
  }
};

Bantu<void> saldo_awal(Db& db, JurnalRapat& j) {
  auto st = COBA(db.siapkan("SELECT id, nama, saldo_awal, saldo_tanggal, dibuat, proyek_id FROM rekening"));
  std::string kas;
  while (COBA(st.langkah())) {
    const double n = st.kolom_real(2);
    if (n == 0) continue;
    const std::string_view tgl = st.kolom_teks_lihat(3);
    const std::string tanggal =
        tgl.size() >= 10 ? std::string(tgl) : tanggal_epoch(epoch_ms(st.kolom_teks_lihat(4)).value_or(0));
    j.mulai(tanggal, "Saldo awal", {"Saldo awal ", st.kolom_teks_lihat(1)}, st.kolom_teks_lihat_opsional(5));
    kas.assign(AWALAN_KAS).append(st.kolom_teks_lihat(0));
    j.debet(kas, n);
    j.kredit("3-1000", n);
  }
  return {};
}

using PpnProyek = std::unordered_map<std::string, double>;

// What a bill's entry and its receipt read of its record: a progress bill
// with its frozen record is then not read whole, and its figures are read
// from the record's text.
constexpr std::string_view KUNCI_TAGIHAN[] = {"id",      "proyek_id",  "jenis",         "nomor",
                                              "tanggal", "ba_tanggal", "kirim_tanggal", "setuju_waktu"};
constexpr std::string_view J_TAGIHAN[] = {"tagihan"}, J_BRUTO[] = {"bruto"}, J_UM[] = {"angsuran_um"},
                           J_RETENSI[] = {"retensi"}, J_ESKALASI[] = {"eskalasi"},
                           J_PPN[] = {"pajak", "ppn_tagihan"}, J_DIPUNGUT[] = {"pajak", "ppn_dipungut"},
                           J_PPH[] = {"pajak", "pph"}, J_DITAHAN[] = {"retensi_rinci", "ditahan"};
const JalurAngka JALUR_TAGIHAN[] = {J_TAGIHAN, J_BRUTO,    J_UM,  J_RETENSI, J_ESKALASI,
                                    J_PPN,     J_DIPUNGUT, J_PPH, J_DITAHAN};
// The figures of a bill's calculation its entry and its receipt read, each
// 0 when the calculation holds no number there (the amount held back of a
// retention release: none).
struct AngkaTagihan {
  double tagihan, bruto, angsuran_um, retensi, eskalasi, ppn_tagihan, ppn_dipungut, pph;
  std::optional<double> ditahan;
  explicit AngkaTagihan(const AngkaJalur& a)
      : tagihan(a[0].value_or(0)),
        bruto(a[1].value_or(0)),
        angsuran_um(a[2].value_or(0)),
        retensi(a[3].value_or(0)),
        eskalasi(a[4].value_or(0)),
        ppn_tagihan(a[5].value_or(0)),
        ppn_dipungut(a[6].value_or(0)),
        pph(a[7].value_or(0)),
        ditahan(a[8]) {}
};

void entri_termin_ke(JurnalRapat& j, const json& r, const AngkaTagihan& h, std::optional<double> ppn_proyek,
                     std::optional<std::string_view> proyek) {
  const double t = h.tagihan, ppn = h.ppn_tagihan, pph = h.pph;
  const std::string jenis = teks_di(r, "jenis");
  const std::string tanggal = tanggal_pengakuan_termin(r);
  if (jenis == "uang_muka") {
    j.mulai(tanggal, "Tagihan", {"Uang muka disetujui"}, proyek);
    j.debet("1-1200", t);
    j.kredit("2-1200", bulat_sen(t - ppn));
    if (ppn > 0) j.kredit("2-1300", ppn);
  } else if (jenis == "retensi") {
    j.mulai(tanggal, "Tagihan", {"Pencairan retensi disetujui"}, proyek);
    const double d = h.ditahan.value_or(t);
    j.debet("1-1200", t);
    if (d - t > 0.005) j.debet("5-1700", bulat_sen(d - t));
    if (ppn > 0) j.kredit("2-1300", ppn);
    j.kredit("1-1300", bulat_sen(d - ppn));
  } else {
    const json& nomor = anggota(r, "nomor");
    j.mulai(tanggal, "Tagihan",
            {"Termin ", nomor.is_string() ? nomor.get_ref<const std::string&>() : nomor.dump(), " disetujui"}, proyek);
    const double f = 1 + ppn_proyek.value_or(0) / 100;
    const double um = h.angsuran_um, ret = h.retensi;
    const double a = bulat_sen(um / f), rt = bulat_sen(ret / f);
    const double x = h.bruto - um - ret + h.eskalasi - t;
    double jumlah = t;
    j.debet("1-1200", t);
    if (a > 0) j.debet("2-1200", a), jumlah += a;
    if (rt > 0) j.debet("1-1300", rt), jumlah += rt;
    if (x > 0.005) j.debet("5-1700", bulat_sen(x)), jumlah += bulat_sen(x);
    if (ppn > 0) j.kredit("2-1300", ppn);
    j.kredit("4-1000", bulat_sen(jumlah - ppn));
  }
  if (pph > 0) {
    j.debet("6-3000", pph);
    j.kredit("2-1300", pph);
  }
}

Bantu<void> tagihan_disetujui(Db& db, const PpnProyek& ppn, JurnalRapat& j, DaftarTagihan& daftar) {
  for (const TerminAngka& b : COBA(termin_dibukukan_angka(db, KUNCI_TAGIHAN, JALUR_TAGIHAN))) {
    const json& r = b.rekaman;
    const AngkaTagihan h(b.angka);
    const std::string proyek = teks_di(r, "proyek_id");
    auto p = ppn.find(proyek);
    entri_termin_ke(j, r, h, p == ppn.end() ? std::nullopt : std::optional<double>(p->second), proyek);
    daftar[teks_di(r, "id")] = TagihanTerdaftar{h.tagihan, h.ppn_dipungut, h.pph};
  }
  return {};
}

Bantu<void> utang_rekanan(Db& db, const PpnProyek& ppn, JurnalRapat& j) {
  auto st = COBA(db.siapkan(
      "SELECT /* seluruh: buku besar perusahaan */ u.proyek_id, u.tanggal, u.jenis, u.ppn, u.nilai, u.kategori, "
      "u.nomor, coalesce(p.nama, '') "
      "FROM utang u LEFT JOIN pemasok p ON p.id = u.rekanan_id WHERE coalesce(u.status, '') != 'batal'"));
  std::string uraian;
  while (COBA(st.langkah())) {
    const std::string_view proyek = st.kolom_teks_lihat(0), jenis = st.kolom_teks_lihat(2);
    const double pajak = st.kolom_real(3), nilai = st.kolom_real(4);
    const std::string_view c = jenis == "sewa" ? "5-1300"
                               : jenis == "po" ? "5-1200"
                                               : akun_beban_kategori(st.kolom_teks_lihat(5), true);
    auto p = ppn.find(std::string(proyek));
    const double ppn_proyek = p == ppn.end() ? 0 : p->second;
    uraian.assign("Tagihan ").append(st.kolom_teks_lihat(7)).append(" ").append(st.kolom_teks_lihat(6));
    j.mulai(st.kolom_teks_lihat(1), "Utang rekanan", {pangkas(uraian)}, proyek);
    if (pajak > 0 && ppn_proyek > 0) {
      j.debet(c, bulat_sen(nilai - pajak));
      j.debet("1-1500", pajak);
    } else {
      j.debet(c, nilai);
    }
    j.kredit("2-1100", nilai);
  }
  return {};
}

struct BarisAset {
  std::string nama, kelompok, tanggal;
  double harga = 0, residu = 0;
  bool tanpa_kas = false;
  std::optional<std::string> lepas;
};

Bantu<std::vector<BarisAset>> baca_aset(Db& db) {
  auto st = COBA(db.siapkan(
      "SELECT /* seluruh: buku besar perusahaan */ id, nama, kelompok, tanggal, harga, residu, kas_id, lepas_tanggal "
      "FROM aset"));
  std::vector<BarisAset> hasil;
  while (COBA(st.langkah()))
    hasil.push_back({st.kolom_teks(1), st.kolom_teks(2), st.kolom_teks(3), st.kolom_real(4), st.kolom_real(5),
                     st.kolom_null(6) || st.kolom_teks_lihat(6).empty(),
                     st.kolom_null(7) || st.kolom_teks_lihat(7).empty() ? std::nullopt : std::optional(st.kolom_teks(7))});
  return hasil;
}

// About how many entries the assets make up to the report date: their
// months from acquisition to the report or disposal, at most their life.
size_t perkiraan_entri_aset(const std::vector<BarisAset>& aset, std::string_view sd) {
  size_t n = 0;
  for (const auto& a : aset) {
    const int64_t umur = int64_t{umur_kelompok(a.kelompok)} * 12;
    const auto dari = tahun_bulan(a.tanggal);
    const auto sampai = tahun_bulan(a.lepas && *a.lepas < sd ? std::string_view(*a.lepas) : sd);
    const int64_t bulan = dari && sampai ? (sampai->first - dari->first) * 12 + sampai->second - dari->second + 1 : umur;
    n += static_cast<size_t>(std::clamp<int64_t>(bulan, 0, umur)) + 2;
  }
  return n;
}

void aset_tetap(const std::vector<BarisAset>& semua, std::string_view sd, JurnalRapat& j) {
  const std::string bulan_sd(sd.substr(0, 7));
  const uint32_t beban = j.akun("6-2000"), akumulasi = j.akun("1-2200");
  for (const BarisAset& a : semua) {
    const std::string& nama = a.nama;
    const std::string& tanggal = a.tanggal;
    const double harga = a.harga, residu = a.residu;
    const std::optional<std::string>& lepas = a.lepas;
    if (a.tanpa_kas) {
      j.mulai(tanggal, "Aset", {"Aset ", nama, " (dicatat tanpa kas — setoran modal berupa aset)"});
      j.debet("1-2100", harga);
      j.kredit("3-1000", harga);
    }
    const int umur = umur_kelompok(a.kelompok);
    const double m = bulat_sen((harga - residu) / (umur * 12.0));
    const std::string bulan_lepas = lepas ? lepas->substr(0, 7) : std::string();
    double s = 0;
    // Each month's entry: its date, "Penyusutan <name> <month> (...)" and
    // its two lines, written straight into the journal.
    const std::string awal = "Penyusutan " + nama + " ";
    const std::string akhir = " (garis lurus " + std::to_string(umur) + " th, PMK 72/2023)";
    auto bukukan = [&](std::string_view tgl, std::string_view bulan) {
      j.mulai(tgl, "Penyusutan", {awal, bulan, akhir});
      j.debet(beban, m);
      j.kredit(akumulasi, m);
      s += m;
    };
    // The month of disposal is booked on the disposal day: a report cut
    // between the two would otherwise show it twice on 1-2200.
    // (Every year it writes, up to the month after the last, of four digits.)
    const auto ym = tahun_bulan(tanggal);
    if (ym && BulanSusut::empat_angka(ym->first) &&
        BulanSusut::empat_angka(ym->first + (umur * 12 + ym->second - 1) / 12)) {
      BulanSusut b(ym->first, ym->second);
      for (int i = 0; i < umur * 12; ++i, b.maju()) {
        const std::string_view bulan = b.bulan();
        if (bulan > bulan_sd || (lepas && bulan > bulan_lepas)) break;
        bukukan(lepas && bulan == bulan_lepas ? std::string_view(*lepas) : b.akhir(), bulan);
      }
    } else if (ym) {
      auto [y, b] = *ym;
      for (int i = 0; i < umur * 12; ++i) {
        const std::string bulan = teks_bulan(y, b);
        if (bulan > bulan_sd || (lepas && bulan > bulan_lepas)) break;
        bukukan(lepas && bulan == bulan_lepas ? *lepas : akhir_bulan(y, b), bulan);
        if (++b > 12) b = 1, ++y;
      }
    }
    if (lepas && *lepas <= sd) {
      j.mulai(*lepas, "Aset", {"Aset ", nama, " dilepas/dijual (hasil penjualan dicatat sebagai kas masuk lain)"});
      j.debet("1-2200", bulat_sen(s));
      j.debet("6-9000", bulat_sen(harga - s));
      j.kredit("1-2100", harga);
    }
  }
}

Bantu<void> jurnal_umum(Db& db, JurnalRapat& j) {
  auto st = COBA(db.siapkan(
      "SELECT /* seluruh: buku besar perusahaan */ nomor, tanggal, uraian, baris, proyek_id FROM jurnal "
      "WHERE status = 'aktif'"));
  std::string sumber;
  while (COBA(st.langkah())) {
    sumber.assign("Jurnal umum ").append(st.kolom_teks_lihat(0));
    j.mulai(st.kolom_teks_lihat(1), sumber, {st.kolom_teks_lihat(2)}, st.kolom_teks_lihat_opsional(4));
    const json baris = json::parse(st.kolom_teks_lihat(3), nullptr, false);
    if (baris.is_array())
      for (const auto& b : baris) j.catat(teks_di(b, "akun"), angka_di(b, "debet"), angka_di(b, "kredit"));
  }
  return {};
}

}  // namespace

std::string tanggal_pengakuan_termin(const json& r) {
  for (const char* k : {"ba_tanggal", "kirim_tanggal"}) {
    const json& v = anggota(r, k);
    if (v.is_string() && v.get_ref<const std::string&>().size() >= 10) return v.get<std::string>().substr(0, 10);
  }
  const json& setuju = anggota(r, "setuju_waktu");
  if (setuju.is_string())
    if (auto ms = epoch_ms(setuju.get_ref<const std::string&>())) return tanggal_epoch(*ms);
  return teks_di(r, "tanggal");
}

EntriJurnal entri_termin(const json& r, std::optional<double> ppn_proyek) {
  JurnalRapat j;
  entri_termin_ke(j, r, AngkaTagihan(angka_hitung(anggota(r, "hitung"), JALUR_TAGIHAN)), ppn_proyek, std::nullopt);
  return j.salin(0);
}

JurnalRapat::Teks JurnalRapat::tulis(std::string_view t) {
  const Teks r{static_cast<uint32_t>(buf_.size()), static_cast<uint32_t>(t.size())};
  buf_.append(t);
  return r;
}

size_t JurnalRapat::mulai(std::string_view tanggal, std::string_view sumber,
                          std::initializer_list<std::string_view> uraian, std::optional<std::string_view> proyek) {
  Entri e;
  e.tanggal = tulis(tanggal);
  // A source and a project are most often the last entry's: written once.
  e.sumber = !entri_.empty() && teks(entri_.back().sumber) == sumber ? entri_.back().sumber : tulis(sumber);
  const size_t awal = buf_.size();
  for (std::string_view u : uraian) buf_.append(u);
  e.uraian = {static_cast<uint32_t>(awal), static_cast<uint32_t>(buf_.size() - awal)};
  if (proyek) {
    e.ada_proyek = true;
    if (!proyek_akhir_ || teks(*proyek_akhir_) != *proyek) proyek_akhir_ = tulis(*proyek);
    e.proyek = *proyek_akhir_;
  }
  e.baris_awal = static_cast<uint32_t>(baris_.size());
  terbuka_ = entri_.size();
  entri_.push_back(e);
  return terbuka_;
}

void JurnalRapat::buka_baris(size_t i) {
  entri_[i].baris_awal = static_cast<uint32_t>(baris_.size());
  entri_[i].baris_n = 0;
  terbuka_ = i;
}

uint32_t JurnalRapat::akun(std::string_view kode) {
  if (auto it = nomor_akun_.find(kode); it != nomor_akun_.end()) return it->second;
  const auto n = static_cast<uint32_t>(kode_.size());
  kode_.emplace_back(kode);
  nomor_akun_.emplace(kode_.back(), n);
  return n;
}

void JurnalRapat::siapkan(size_t entri) {
  entri_.reserve(entri_.size() + entri);
  baris_.reserve(baris_.size() + 3 * entri);
  buf_.reserve(buf_.size() + 128 * entri);
}

EntriJurnal JurnalRapat::salin(size_t i) const {
  const Entri& e = entri_[i];
  EntriJurnal r{std::string(teks(e.tanggal)), std::string(teks(e.sumber)), std::string(teks(e.uraian)),
                e.ada_proyek ? std::optional<std::string>(teks(e.proyek)) : std::nullopt,
                {}};
  r.baris.reserve(e.baris_n);
  for (const Baris& b : baris(e)) r.baris.push_back({std::string(kode(b.akun)), b.debet, b.kredit});
  return r;
}

namespace {

// A date text's place in journal order, its first 16 bytes as two numbers
// compared before anything else: the text itself is compared only when
// those are equal and it is longer or the lengths differ. `indeks` (the
// place the entry was derived at) orders entries of one date.
struct KunciTanggal {
  uint64_t a = 0, b = 0;
  uint32_t panjang = 0, indeks = 0;
};
uint64_t delapan(std::string_view t, size_t dari) {
  uint64_t x = 0;
  for (size_t i = dari; i < dari + 8; ++i) x = x << 8 | (i < t.size() ? static_cast<unsigned char>(t[i]) : 0u);
  return x;
}

}  // namespace

Bantu<size_t> baris_sumber_jurnal(Db& db) {
  return static_cast<size_t>(std::max<int64_t>(
      0, COBA(db.nilai<int64_t>("SELECT /* seluruh: buku besar perusahaan */ (SELECT count(*) FROM rekening) + "
                                "(SELECT count(*) FROM termin) + "
                                "(SELECT coalesce(max(rowid), 0) FROM kas) + (SELECT count(*) FROM utang) + "
                                "(SELECT count(*) FROM jurnal)"))
             .value_or(0)));
}

Bantu<JurnalTersusun> susun_jurnal_urut(Db& db, std::string_view sd) {
  PpnProyek ppn;
  {
    auto st = COBA(db.siapkan("SELECT /* seluruh: PPN tiap proyek untuk buku besar */ id, ppn FROM proyek"));
    while (COBA(st.langkah())) ppn[st.kolom_teks(0)] = st.kolom_null(1) ? 0 : st.kolom_real(1);
  }
  JurnalTersusun hasil;
  JurnalRapat& j = hasil.jurnal;
  // The journal's room from the sources' rows before any is read (the
  // vouchers by the last rowid: their count would step every row).
  const std::vector<BarisAset> aset = COBA(baca_aset(db));
  j.siapkan(perkiraan_entri_aset(aset, sd) + COBA(baris_sumber_jurnal(db)));
  DaftarTagihan tagihan;
  PASTIKAN(saldo_awal(db, j));
  PASTIKAN(tagihan_disetujui(db, ppn, j, tagihan));
  const size_t akhir_awal = j.entri().size();
  PASTIKAN(posting_kas_ke(db, tagihan, j));
  const size_t akhir_kas = j.entri().size();
  PASTIKAN(utang_rekanan(db, ppn, j));
  aset_tetap(aset, sd, j);
  PASTIKAN(jurnal_umum(db, j));
  if (!j.muat() || j.entri().size() > UINT32_MAX) return galat_bantu("Jurnal terlalu besar untuk disusun.");
  // Put in order by keys, not by the entries: each source is put in date
  // order on its own (the vouchers come so from their query, and are only
  // checked), then the three are merged; ties keep the order of
  // derivation, as one stable sort of them end to end would.
  const auto& entri = j.entri();
  auto lebih_awal = [&](const KunciTanggal& x, const KunciTanggal& y) {
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    if (x.panjang != y.panjang || x.panjang > 16)
      if (const int c = j.teks(entri[x.indeks].tanggal).compare(j.teks(entri[y.indeks].tanggal))) return c < 0;
    return x.indeks < y.indeks;
  };
  std::vector<KunciTanggal> kunci;
  kunci.reserve(entri.size());
  std::array<size_t, 4> batas{};
  for (size_t bagian = 0, dari = 0; bagian < 3; ++bagian) {
    const size_t sampai = bagian == 0 ? akhir_awal : bagian == 1 ? akhir_kas : entri.size();
    for (size_t i = dari; i < sampai; ++i) {
      const std::string_view t = j.teks(entri[i].tanggal);
      if (t <= sd)
        kunci.push_back({delapan(t, 0), delapan(t, 8), static_cast<uint32_t>(t.size()), static_cast<uint32_t>(i)});
    }
    batas[bagian + 1] = kunci.size();
    const auto b = kunci.begin() + static_cast<ptrdiff_t>(batas[bagian]), e = kunci.end();
    if (!std::is_sorted(b, e, lebih_awal)) std::sort(b, e, lebih_awal);
    dari = sampai;
  }
  // The three merged straight into the places.
  std::array<size_t, 3> p = {batas[0], batas[1], batas[2]};
  hasil.urut.reserve(kunci.size());
  while (true) {
    int min = -1;
    for (int b = 0; b < 3; ++b)
      if (p[b] < batas[b + 1] && (min < 0 || lebih_awal(kunci[p[b]], kunci[p[min]]))) min = b;
    if (min < 0) break;
    hasil.urut.push_back(kunci[p[min]++].indeks);
  }
  return hasil;
}

Bantu<std::vector<EntriJurnal>> susun_jurnal(Db& db, std::string_view sd) {
  const JurnalTersusun j = COBA(susun_jurnal_urut(db, sd));
  std::vector<EntriJurnal> hasil;
  hasil.reserve(j.urut.size());
  for (uint32_t i : j.urut) hasil.push_back(j.jurnal.salin(i));
  return hasil;
}

}  // namespace kestrova
