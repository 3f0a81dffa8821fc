// The company journal, derived anew for every report: opening balances,
// approved bills, paid cash vouchers, payables, fixed assets with their
// monthly depreciation, and the active manual journals; cut at the report
// date and sorted by date.
#include <algorithm>
#include <array>
#include <iterator>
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

Bantu<void> saldo_awal(Db& db, std::vector<EntriJurnal>& j) {
  auto st = COBA(db.siapkan("SELECT id, nama, saldo_awal, saldo_tanggal, dibuat, proyek_id FROM rekening"));
  while (COBA(st.langkah())) {
    const double n = st.kolom_real(2);
    if (n == 0) continue;
    const std::string tgl = st.kolom_teks(3);
    EntriJurnal e{tgl.size() >= 10 ? tgl : tanggal_epoch(epoch_ms(st.kolom_teks_lihat(4)).value_or(0)), "Saldo awal",
                  "Saldo awal " + st.kolom_teks(1),
                  st.kolom_null(5) ? std::nullopt : std::optional<std::string>(st.kolom_teks(5)),
                  {}};
    debet(e.baris, "1-1100:" + st.kolom_teks(0), n);
    kredit(e.baris, "3-1000", n);
    j.push_back(std::move(e));
  }
  return {};
}

using PpnProyek = std::unordered_map<std::string, double>;

// What a bill's entry and its receipt read of its record: a progress bill
// with its frozen record is then not read whole.
constexpr std::string_view KUNCI_TAGIHAN[] = {"id",      "proyek_id",  "jenis",         "nomor",
                                              "tanggal", "ba_tanggal", "kirim_tanggal", "setuju_waktu"};

Bantu<void> tagihan_disetujui(Db& db, const PpnProyek& ppn, std::vector<EntriJurnal>& j, DaftarTagihan& daftar) {
  for (const json& r : COBA(termin_dibukukan(db, KUNCI_TAGIHAN))) {
    const std::string proyek = teks(r, "proyek_id");
    auto p = ppn.find(proyek);
    EntriJurnal e = entri_termin(r, p == ppn.end() ? std::nullopt : std::optional<double>(p->second));
    e.proyek_id = proyek;
    j.push_back(std::move(e));
    const json& h = anggota(r, "hitung");
    daftar[teks(r, "id")] = TagihanTerdaftar{angka(h, "tagihan"), anggota(h, "pajak")};
  }
  return {};
}

Bantu<void> utang_rekanan(Db& db, const PpnProyek& ppn, std::vector<EntriJurnal>& j) {
  auto st = COBA(db.siapkan(
      "SELECT /* seluruh: buku besar perusahaan */ u.proyek_id, u.tanggal, u.jenis, u.ppn, u.nilai, u.kategori, "
      "u.nomor, coalesce(p.nama, '') "
      "FROM utang u LEFT JOIN pemasok p ON p.id = u.rekanan_id WHERE coalesce(u.status, '') != 'batal'"));
  while (COBA(st.langkah())) {
    const std::string proyek = st.kolom_teks(0), jenis = st.kolom_teks(2);
    const double pajak = st.kolom_real(3), nilai = st.kolom_real(4);
    const std::string c = jenis == "sewa" ? "5-1300"
                          : jenis == "po" ? "5-1200"
                                          : std::string(akun_beban_kategori(st.kolom_teks_lihat(5), true));
    auto p = ppn.find(proyek);
    const double ppn_proyek = p == ppn.end() ? 0 : p->second;
    EntriJurnal e{st.kolom_teks(1), "Utang rekanan",
                  std::string(pangkas("Tagihan " + st.kolom_teks(7) + " " + st.kolom_teks(6))), proyek, {}};
    if (pajak > 0 && ppn_proyek > 0) {
      debet(e.baris, c, bulat_sen(nilai - pajak));
      debet(e.baris, "1-1500", pajak);
    } else {
      debet(e.baris, c, nilai);
    }
    kredit(e.baris, "2-1100", nilai);
    j.push_back(std::move(e));
  }
  return {};
}

Bantu<void> aset_tetap(Db& db, std::string_view sd, std::vector<EntriJurnal>& j) {
  const std::string bulan_sd(sd.substr(0, 7));
  auto st = COBA(db.siapkan(
      "SELECT /* seluruh: buku besar perusahaan */ id, nama, kelompok, tanggal, harga, residu, kas_id, lepas_tanggal "
      "FROM aset"));
  while (COBA(st.langkah())) {
    const std::string nama = st.kolom_teks(1), tanggal = st.kolom_teks(3);
    const double harga = st.kolom_real(4), residu = st.kolom_real(5);
    const std::optional<std::string> lepas =
        st.kolom_null(7) || st.kolom_teks_lihat(7).empty() ? std::nullopt : std::optional(st.kolom_teks(7));
    if (st.kolom_null(6) || st.kolom_teks_lihat(6).empty()) {
      EntriJurnal e{tanggal, "Aset", "Aset " + nama + " (dicatat tanpa kas — setoran modal berupa aset)",
                    std::nullopt, {}};
      debet(e.baris, "1-2100", harga);
      kredit(e.baris, "3-1000", harga);
      j.push_back(std::move(e));
    }
    const int umur = umur_kelompok(st.kolom_teks_lihat(2));
    const double m = bulat_sen((harga - residu) / (umur * 12.0));
    const std::string bulan_lepas = lepas ? lepas->substr(0, 7) : std::string();
    double s = 0;
    // Each month's entry: its date, "Penyusutan <name> <month> (...)" put
    // together in one allocation, and its two lines.
    const std::string awal = "Penyusutan " + nama + " ";
    const std::string akhir = " (garis lurus " + std::to_string(umur) + " th, PMK 72/2023)";
    auto bukukan = [&](std::string tgl, std::string_view bulan) {
      std::string uraian;
      uraian.reserve(awal.size() + bulan.size() + akhir.size());
      uraian.append(awal).append(bulan).append(akhir);
      EntriJurnal e{std::move(tgl), "Penyusutan", std::move(uraian), std::nullopt, {}};
      e.baris.reserve(2);
      debet(e.baris, "6-2000", m);
      kredit(e.baris, "1-2200", m);
      j.push_back(std::move(e));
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
        bukukan(lepas && bulan == bulan_lepas ? *lepas : std::string(b.akhir()), bulan);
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
      EntriJurnal e{*lepas, "Aset", "Aset " + nama + " dilepas/dijual (hasil penjualan dicatat sebagai kas masuk lain)",
                    std::nullopt, {}};
      debet(e.baris, "1-2200", bulat_sen(s));
      debet(e.baris, "6-9000", bulat_sen(harga - s));
      kredit(e.baris, "1-2100", harga);
      j.push_back(std::move(e));
    }
  }
  return {};
}

Bantu<void> jurnal_umum(Db& db, std::vector<EntriJurnal>& j) {
  auto st = COBA(db.siapkan(
      "SELECT /* seluruh: buku besar perusahaan */ nomor, tanggal, uraian, baris, proyek_id FROM jurnal "
      "WHERE status = 'aktif'"));
  while (COBA(st.langkah())) {
    EntriJurnal e{st.kolom_teks(1), "Jurnal umum " + st.kolom_teks(0), st.kolom_teks(2),
                  st.kolom_null(4) ? std::nullopt : std::optional<std::string>(st.kolom_teks(4)), {}};
    const json baris = json::parse(st.kolom_teks_lihat(3), nullptr, false);
    if (baris.is_array())
      for (const auto& b : baris) e.baris.push_back({teks(b, "akun"), angka(b, "debet"), angka(b, "kredit")});
    j.push_back(std::move(e));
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
  return teks(r, "tanggal");
}

EntriJurnal entri_termin(const json& r, std::optional<double> ppn_proyek) {
  const json& h = anggota(r, "hitung");
  const json& p = anggota(h, "pajak");
  const double t = angka(h, "tagihan"), ppn = angka(p, "ppn_tagihan"), pph = angka(p, "pph");
  const std::string jenis = teks(r, "jenis");
  EntriJurnal e{tanggal_pengakuan_termin(r), "Tagihan", "", std::nullopt, {}};
  std::string label;
  if (jenis == "uang_muka") {
    label = "Uang muka";
    debet(e.baris, "1-1200", t);
    kredit(e.baris, "2-1200", bulat_sen(t - ppn));
    if (ppn > 0) kredit(e.baris, "2-1300", ppn);
  } else if (jenis == "retensi") {
    label = "Pencairan retensi";
    const json& ditahan = anggota(anggota(h, "retensi_rinci"), "ditahan");
    const double d = ditahan.is_number() ? ditahan.get<double>() : t;
    debet(e.baris, "1-1200", t);
    if (d - t > 0.005) debet(e.baris, "5-1700", bulat_sen(d - t));
    if (ppn > 0) kredit(e.baris, "2-1300", ppn);
    kredit(e.baris, "1-1300", bulat_sen(d - ppn));
  } else {
    const json& nomor = anggota(r, "nomor");
    label = "Termin " + (nomor.is_string() ? nomor.get<std::string>() : nomor.dump());
    const double f = 1 + ppn_proyek.value_or(0) / 100;
    const double um = angka(h, "angsuran_um"), ret = angka(h, "retensi");
    const double a = bulat_sen(um / f), rt = bulat_sen(ret / f);
    const double x = angka(h, "bruto") - um - ret + angka(h, "eskalasi") - t;
    double jumlah = t;
    debet(e.baris, "1-1200", t);
    if (a > 0) debet(e.baris, "2-1200", a), jumlah += a;
    if (rt > 0) debet(e.baris, "1-1300", rt), jumlah += rt;
    if (x > 0.005) debet(e.baris, "5-1700", bulat_sen(x)), jumlah += bulat_sen(x);
    if (ppn > 0) kredit(e.baris, "2-1300", ppn);
    kredit(e.baris, "4-1000", bulat_sen(jumlah - ppn));
  }
  if (pph > 0) {
    debet(e.baris, "6-3000", pph);
    kredit(e.baris, "2-1300", pph);
  }
  e.uraian = label + " disetujui";
  return e;
}

Bantu<JurnalTersusun> susun_jurnal_urut(Db& db, std::string_view sd) {
  PpnProyek ppn;
  {
    auto st = COBA(db.siapkan("SELECT /* seluruh: PPN tiap proyek untuk buku besar */ id, ppn FROM proyek"));
    while (COBA(st.langkah())) ppn[st.kolom_teks(0)] = st.kolom_null(1) ? 0 : st.kolom_real(1);
  }
  JurnalTersusun j;
  DaftarTagihan tagihan;
  PASTIKAN(saldo_awal(db, j.awal));
  PASTIKAN(tagihan_disetujui(db, ppn, j.awal, tagihan));
  j.kas = COBA(posting_kas(db, tagihan));
  PASTIKAN(utang_rekanan(db, ppn, j.lain));
  PASTIKAN(aset_tetap(db, sd, j.lain));
  PASTIKAN(jurnal_umum(db, j.lain));
  // Sorted by place: a sort moving the entries themselves moves each of
  // them many times over. Each source is put in date order on its own (the
  // vouchers come so from their query, and are only checked), then the
  // three are merged; ties keep the order of the sources, as one stable
  // sort of them end to end would.
  auto lebih_awal = [](const EntriJurnal* a, const EntriJurnal* b) { return a->tanggal < b->tanggal; };
  std::array<std::vector<EntriJurnal*>, 3> urut;
  for (size_t i = 0; auto* bagian : {&j.awal, &j.kas, &j.lain}) {
    auto& u = urut[i++];
    u.reserve(bagian->size());
    for (auto& e : *bagian)
      if (e.tanggal <= sd) u.push_back(&e);
    if (!std::is_sorted(u.begin(), u.end(), lebih_awal)) std::stable_sort(u.begin(), u.end(), lebih_awal);
  }
  std::vector<EntriJurnal*> dua;
  dua.reserve(urut[0].size() + urut[1].size());
  std::merge(urut[0].begin(), urut[0].end(), urut[1].begin(), urut[1].end(), std::back_inserter(dua), lebih_awal);
  j.urut.reserve(dua.size() + urut[2].size());
  std::merge(dua.begin(), dua.end(), urut[2].begin(), urut[2].end(), std::back_inserter(j.urut), lebih_awal);
  return j;
}

Bantu<std::vector<EntriJurnal>> susun_jurnal(Db& db, std::string_view sd) {
  JurnalTersusun j = COBA(susun_jurnal_urut(db, sd));
  std::vector<EntriJurnal> hasil;
  hasil.reserve(j.urut.size());
  for (EntriJurnal* e : j.urut) hasil.push_back(std::move(*e));
  return hasil;
}

}  // namespace kestrova
