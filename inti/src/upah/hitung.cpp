// Filling a wage voucher from attendance: each day priced with the worker's
// rate and the statutory overtime, rest-day and holiday rules, one line per
// worker with the daily workers' income tax.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/upah/libur.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

namespace {

// What the user typed on a line, carried over a recomputation.
struct Isian {
  double potongan = 0;
  std::string potongan_ket;
  double tambahan = 0;
  std::string tambahan_ket;
};

// One worker's running sums over the voucher. The money stays unrounded here and is rounded once,
// when the line is written.
struct Jumlah {
  double hari = 0;
  double lembur_jam = 0;
  double pokok = 0;
  double lembur = 0;
  double libur_hari = 0;
  // A set, so two reports of one date count as one day for the tax average while `hari` adds up
  // both.
  std::set<std::string> tanggal;
};

}  // namespace

// There is no lower date bound, so attendance approved late still reaches the next voucher. A
// `bon_absen` row of any voucher takes its report and worker pair out of the result.
Bantu<std::vector<AbsenSiap>> absensi_siap_bon(Db& db, std::string_view proyek_id, std::string_view sampai) {
  auto st = COBA(db.siapkan(
      "SELECT a.lap_id, a.tukang_id, h.tanggal, a.hadir, a.lembur FROM lap_absen a "
      "JOIN lap_harian h ON h.id = a.lap_id "
      "WHERE h.proyek_id = ?1 AND h.status = 'disetujui' AND h.tanggal <= ?2 "
      "AND NOT EXISTS (SELECT 1 FROM bon_absen b WHERE b.lap_id = a.lap_id AND b.tukang_id = a.tukang_id) "
      "ORDER BY h.tanggal"));
  PASTIKAN(st.ikat_semua(proyek_id, sampai));
  std::vector<AbsenSiap> hasil;
  while (COBA(st.langkah()))
    hasil.push_back({st.kolom_teks(0), st.kolom_teks(1), st.kolom_teks(2), st.kolom_real(3), st.kolom_real(4)});
  return hasil;
}

// The holiday table is asked before the weekday, so a holiday that falls on a Sunday carries its
// own name. Other kinds, such as "cuti", fall through to the weekday rules.
std::optional<std::string> nama_istirahat_mingguan(const std::unordered_map<int64_t, std::string>& jenis,
                                                   const std::unordered_map<int64_t, std::string>& nama,
                                                   int64_t hari, int64_t hari_kerja) {
  if (auto j = jenis.find(hari); j != jenis.end() && j->second == "libur") {
    auto n = nama.find(hari);
    return n == nama.end() ? std::string("libur nasional") : n->second;
  }
  // Adding 7 after the first remainder keeps days before 1970 in range: day -4 gives -1, then 6, a
  // Sunday.
  int64_t wd = ((hari + 3) % 7 + 7) % 7;  // 0 Monday … 6 Sunday; day 0 was a Thursday
  if (wd == 6) return std::string("Minggu (istirahat mingguan)");
  if (wd == 5 && hari_kerja == 5) return std::string("Sabtu (istirahat mingguan, 5 hari kerja)");
  return std::nullopt;
}

// Any `hari_kerja` other than 5 counts as the six-day week. 150,000 a day gives 21,676.30 an hour
// with 25 and 18,208.09 with 21.
double upah_per_jam(double harian, int64_t hari_kerja) { return harian * (hari_kerja == 5 ? 21 : 25) / 173; }

// A typed overtime rate is a flat amount per hour and replaces the tiers. Otherwise the first hour
// counts 1.5 and the rest 2: 3 hours make 1.5 + 4 = 5.5 hourly wages.
double lembur_hari_kerja(const TarifUpah& t, double jam, double per_jam) {
  if (!(jam > 0)) return 0;
  return t.lembur ? jam * *t.lembur : (1.5 * std::min(jam, 1.0) + 2 * std::max(jam - 1, 0.0)) * per_jam;
}

// The average per date only decides whether tax is due; the 0.5 % then falls on the whole gross.
// 1,100,000 over 2 dates averages 550,000 and gives 5,500. A day count below 1 is taken as 1,
// which avoids dividing by zero.
double pph_upah_harian(double bruto, int64_t hari_berbeda) {
  const double d = static_cast<double>(std::max<int64_t>(1, hari_berbeda));
  return bruto / d > 450000 ? std::round(bruto * 0.005) : 0;
}

// Rebuilds the voucher's rows from scratch and returns the number of attendance records, not of
// lines. The refusals below come after the old rows are deleted, so the caller must roll back on
// an error to keep the previous voucher.
Bantu<int64_t> hitung_bon_upah(Db& db, std::string_view bon_id, std::string_view proyek_id, std::string_view sd) {
  std::unordered_map<std::string, Isian> isian;
  {
    // Has to be read before the lines are deleted, as the typed values are stored nowhere else.
    auto st = COBA(db.siapkan(
        "SELECT tukang_id, potongan, potongan_ket, tambahan, tambahan_ket FROM bon_upah_baris WHERE bon_id = ?1"));
    PASTIKAN(st.ikat(1, bon_id));
    while (COBA(st.langkah()))
      isian[st.kolom_teks(0)] = {st.kolom_real(1), st.kolom_teks(2), st.kolom_real(3), st.kolom_teks(4)};
  }
  // Releases this voucher's own attendance, which `absensi_siap_bon` would otherwise skip as
  // already taken.
  PASTIKAN(db.ubah("DELETE FROM bon_absen WHERE bon_id = ?1", bon_id));
  PASTIKAN(db.ubah("DELETE FROM bon_upah_baris WHERE bon_id = ?1", bon_id));

  auto absen = COBA(absensi_siap_bon(db, proyek_id, sd));
  if (absen.empty())
    return galat_bantu(isi_pesan(
        "Tidak ada absensi yang belum dibayar s.d. {} (dari laporan harian yang sudah disetujui site manager).",
        {tanggal_indonesia(sd)}));
  auto tarif = COBA(tarif_upah_tukang(db, proyek_id));
  int64_t hari_kerja = COBA(hari_kerja_proyek(db, proyek_id));

  // Every worker without a rate, named once, grouped by trade.
  std::map<std::string, std::vector<std::string>> tanpa_tarif;
  for (const auto& a : absen) {
    auto t = tarif.find(a.tukang_id);
    if (t != tarif.end() && t->second) continue;
    auto st = COBA(db.siapkan("SELECT nama, keahlian FROM tukang WHERE id = ?1"));
    PASTIKAN(st.ikat(1, a.tukang_id));
    if (!COBA(st.langkah())) return galat_bantu(galat_tidak_ada("tukang " + a.tukang_id + " tidak ditemukan"));
    auto& nama = tanpa_tarif[st.kolom_teks(1)];
    std::string n = st.kolom_teks(0);
    // A worker with several records is named once.
    if (std::find(nama.begin(), nama.end(), n) == nama.end()) nama.push_back(std::move(n));
  }
  // Past this check each worker in `absen` has a rate, which the dereferences of `tarif` below
  // depend on.
  if (!tanpa_tarif.empty()) {
    std::string daftar;
    for (const auto& [keahlian, nama] : tanpa_tarif) {
      if (!daftar.empty()) daftar += "; ";
      daftar += keahlian + " (";
      for (size_t i = 0; i < nama.size(); ++i) daftar += (i ? ", " : "") + nama[i];
      daftar += ")";
    }
    return galat_bantu(isi_pesan("Tarif upah belum diisi untuk: {}. Isi di Keuangan › Upah › Tarif.", {daftar}));
  }

  auto libur_otomatis = COBA(baca_libur_otomatis(db, proyek_id));
  // A project without the setting gets the rest-day rules.
  const bool otomatis = !libur_otomatis || *libur_otomatis == 1;
  auto jenis_libur = COBA(muat_libur(db));
  auto nama_hari_libur = COBA(nama_libur(db));
  const double N = hari_kerja == 5 ? 8 : 7;

  std::map<std::string, Jumlah> jumlah;
  auto sisip = COBA(db.siapkan(
      "INSERT INTO bon_absen(bon_id, lap_id, tukang_id, tanggal, hadir, lembur, nilai, libur) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
  for (const auto& a : absen) {
    const TarifUpah& t = *tarif[a.tukang_id];
    const double W = upah_per_jam(t.harian, hari_kerja);
    const double h = a.hadir, L = a.lembur;
    std::optional<std::string> label;
    // A typed overtime rate also switches the rest-day rules off for that worker. A date that does
    // not read leaves no label and is priced as an ordinary day.
    if (otomatis && !t.lembur)
      if (auto hari = tanggal_ke_hari(a.tanggal))
        label = nama_istirahat_mingguan(jenis_libur, nama_hari_libur, *hari, hari_kerja);
    double B = 0, O = 0;
    if (label) {
      // On a rest day the attendance becomes hours and is paid wholly as overtime: 2 × up to N, 3
      // × the next hour, 4 × beyond. A Sunday with 2 extra hours in a six-day week has H = 9, N =
      // 7: 14 + 3 + 4 = 21 hourly wages.
      const double H = h * N + L;
      O = W * (2 * std::max(std::min(H, N), 0.0) + 3 * std::max(std::min(H, N + 1) - N, 0.0) +
               4 * std::max(H - (N + 1), 0.0));
    } else {
      B = t.harian * h;
      O = lembur_hari_kerja(t, L, W);
    }
    // The record keeps the unrounded value, so the records' sum can differ slightly from the
    // rounded line.
    PASTIKAN(sisip.ikat_semua(bon_id, a.lap_id, a.tukang_id, a.tanggal, h, L, B + O, label.value_or("")));
    while (COBA(sisip.langkah())) {
    }
    // The statement is reused for each record and must be reset before the next bind.
    sisip.ulang();
    Jumlah& j = jumlah[a.tukang_id];
    j.hari += h;
    j.lembur_jam += L;
    j.pokok += B;
    j.lembur += O;
    j.tanggal.insert(a.tanggal);
    if (label) j.libur_hari += h;
  }

  auto baris = COBA(db.siapkan(
      "INSERT INTO bon_upah_baris(bon_id, tukang_id, hari, lembur_jam, upah_harian, lembur_tarif, upah_pokok, "
      "lembur_nilai, potongan, potongan_ket, pph, tambahan, tambahan_ket, libur_hari) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"));
  for (const auto& [tukang_id, j] : jumlah) {
    const TarifUpah& t = *tarif[tukang_id];
    const double pokok = std::round(j.pokok);
    const double lembur = std::round(j.lembur);
    // A worker new to the voucher starts with zeros and empty notes; one whose attendance is gone
    // gets no line, and his typed values drop out.
    Isian lama;
    if (auto i = isian.find(tukang_id); i != isian.end()) lama = i->second;
    // The addition is taxed, while the deduction is left out and so does not lower the tax.
    const double G = pokok + lembur + lama.tambahan;
    const double pph = pph_upah_harian(G, static_cast<int64_t>(j.tanggal.size()));
    PASTIKAN(baris.ikat_semua(bon_id, tukang_id, j.hari, j.lembur_jam, t.harian, t.lembur, pokok, lembur,
                              lama.potongan, lama.potongan_ket, pph, lama.tambahan, lama.tambahan_ket,
                              j.libur_hari));
    while (COBA(baris.langkah())) {
    }
    baris.ulang();
  }
  return static_cast<int64_t>(absen.size());
}

}  // namespace kestrova
