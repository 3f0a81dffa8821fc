// The weekly and monthly recap of site work: planned and actual progress,
// the installed volume of every item, the reports by status, the
// workforce per trade, overtime and rain. It reads and never writes.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "inti/src/lapangan/dalam.hpp"
#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/rab/jadwal.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Toward zero, saturating at the 64-bit limits; NaN gives 0.
int64_t bulat_jenuh(double x) {
  // Casting NaN or a value outside the range to an integer is undefined in C++, so these cases are
  // settled before the cast.
  if (std::isnan(x)) return 0;
  x = std::trunc(x);
  // As a double this limit rounds up to 2^63, one more than the type can hold, so equality has to
  // saturate too.
  if (x >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (x <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

// The days a recap may span: the four-digit years the stored dates use, so
// that the period's date texts compare as the days do.
const int64_t HARI_PERTAMA = *tanggal_ke_hari("0000-01-01");
const int64_t HARI_TERAKHIR = *tanggal_ke_hari("9999-12-31");

// The period number is JSON because it is an integer for a week and a text such as "2024-05" for a
// month. Both day numbers are inclusive.
struct Periode {
  json ke;
  std::string judul;
  int64_t dari = 0, sampai = 0;
};

// Weeks are counted from the start of the work and not from the calendar: with a start on day 100,
// week 3 runs from day 114 to day 120. Without a number the current week is taken, so 15 days
// after the start gives 15 / 7 + 1 = 3, and a project that has not begun gives week 1.
Bantu<Periode> periode_minggu(const json& args, int64_t mulai, int64_t hari_ini) {
  int64_t ke;
  if (auto x = angka_opsional(args, "ke"))
    ke = bulat_jenuh(*x);
  else
    ke = std::max<int64_t>(0, (hari_ini - mulai) / 7) + 1;
  // Fractions were cut before this test, so 2.9 means week 2 and 0.5 is refused.
  if (ke < 1) return galat_bantu("Minggu ke- mulai dari 1.");
  // A huge week number would wrap around into another period.
  const __int128 dari = static_cast<__int128>(mulai) + static_cast<__int128>(7) * (ke - 1);
  const __int128 sampai = dari + 6;
  if (dari < HARI_PERTAMA || sampai > HARI_TERAKHIR)
    return galat_bantu(isi_pesan("Minggu ke-{} jatuh di luar tanggal yang bisa dihitung (tahun 0000–9999).",
                                 {std::to_string(ke)}));
  // The range test has bounded both days, so narrowing them back to 64 bits loses nothing.
  return Periode{ke, "Minggu ke-" + std::to_string(ke), static_cast<int64_t>(dari), static_cast<int64_t>(sampai)};
}

// Plain ASCII digits only. The number parser used on the month would also take a leading space or
// sign, which this keeps out.
bool angka_desimal(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes a calendar month but never starts before the work does. Without a text value it uses the
// current month, or the starting month if the work lies ahead.
Bantu<Periode> periode_bulan(const json& args, int64_t mulai, int64_t hari_ini) {
  std::string ke;
  if (auto it = args.find("ke"); it != args.end() && it->is_string())
    ke = it->get<std::string>();
  else
    ke = tanggal_dari_hari(std::max(hari_ini, mulai)).substr(0, 7);
  const int64_t awal = COBA(periksa_tanggal(ke + "-01"));
  // "2024-5" makes a date with "-01" too, but the month is read from fixed
  // positions: only the full form is recapped.
  if (ke.size() != 7 || ke[4] != '-' || !angka_desimal(std::string_view(ke).substr(0, 4)) ||
      !angka_desimal(std::string_view(ke).substr(5, 2)))
    return galat_bantu(isi_pesan("Bulan \"{}\" tidak valid; tulis TTTT-BB (misalnya 2024-05).", {ke}));
  const int tahun = std::stoi(ke.substr(0, 4));
  const int bulan = std::stoi(ke.substr(5, 2));
  char berikut[32];
  std::snprintf(berikut, sizeof berikut, "%04d-%02d-01", bulan == 12 ? tahun + 1 : tahun, bulan == 12 ? 1 : bulan + 1);
  // The last day is the day before the next month begins, so no table of month lengths is needed:
  // "2024-12" looks up 2025-01-01 and steps back to 31 December.
  const int64_t akhir = COBA(periksa_tanggal(berikut)) - 1;
  // With a start on 10 May the recap of May covers the 10th to the 31st. A month wholly before the
  // start leaves the first day after the last, and the date ranges below then match no report.
  return Periode{ke, "Bulan " + nama_bulan(ke), std::max(awal, mulai), akhir};
}

// An item missing from the map counts as nothing installed.
double volume_dari(const VolumeTerpasang& v, const std::string& id) {
  auto it = v.find(id);
  return it == v.end() ? 0.0 : it->second.first;
}

// Capped at 1, so 12 installed of 10 contracted earns the item's full weight and no more. Without
// a contract volume the share is 0, which also avoids dividing by zero.
double pecahan(double volume, double kontrak) { return kontrak > 0 ? std::min(1.0, volume / kontrak) : 0.0; }

// A day is rainy if any part of it was noted as rain or if rain hours were entered. Parsing runs
// without exceptions, so unreadable weather is simply not an object and leaves the decision to the
// hours.
bool hari_hujan(std::string_view cuaca, bool jam_ada, double jam) {
  json c = json::parse(cuaca, nullptr, false);
  if (c.is_object())
    for (const char* b : {"pagi", "siang", "sore"}) {
      auto it = c.find(b);
      if (it != c.end() && it->is_string() && *it == "hujan") return true;
    }
  return jam_ada && jam > 0;
}

size_t urutan_keahlian(const std::string& k) {
  const auto& d = lapangan_dalam::daftar_keahlian();
  for (size_t i = 0; i < d.size(); ++i)
    if (d[i] == k) return i;
  // One past the last listed trade, so unlisted trades share a rank behind all the others.
  return d.size();
}

}  // namespace

// Planned progress moves in weekly steps and holds its last value once the schedule ends. With a
// start on day 100 and totals of 10, 30 and 100, day 108 is in the second week and gives 30, while
// day 150 gives 100. Days before the start give 0.
double rencana_pada_hari(int64_t mulai, const json& kumulatif, int64_t hari) {
  if (hari < mulai || !kumulatif.is_array() || kumulatif.empty()) return 0;
  // The wider type keeps the subtraction from overflowing when the two days lie far apart.
  const auto minggu = static_cast<uint64_t>((static_cast<__int128>(hari) - mulai) / 7);
  const json& v = minggu < kumulatif.size() ? kumulatif[minggu] : kumulatif.back();
  return v.is_number() ? v.get<double>() : 0;
}

// Settles the period, streams the items while adding up the progress, then queries the reports and
// the attendance and writes the totals. The keys are written by hand in alphabetical order, the
// order in which nlohmann's json keeps its objects, so a new key belongs in its alphabetical
// place.
HasilTeks lapangan_rekap_teks(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto ml = COBA(mulai_lapangan(db, proyek_id));
  const std::string jenis = teks_opsional(args, "jenis").value_or("minggu");
  const int64_t hari_ini_ = hari_ini();
  // Anything other than "bulan" is treated as a week, though the reply repeats the kind as it was
  // given.
  const Periode per = jenis == "bulan" ? COBA(periode_bulan(args, ml.mulai, hari_ini_))
                                       : COBA(periode_minggu(args, ml.mulai, hari_ini_));
  const std::string dari = tanggal_dari_hari(per.dari), sampai = tanggal_dari_hari(per.sampai);

  // One light estimate for the plan and the items: the reply holds a line
  // per item, written as it goes.
  const RabRingan rab = COBA(hitung_rab_ringan(db, proyek_id));
  // The plan's weights come in the estimate's own order, item by item, so
  // each is taken in step with the walk below: no table by id, which at a
  // contractor's size no longer fits the cache and costs more per item the
  // larger the project.
  const RencanaJadwal rencana_j = COBA(rencana_jadwal(db, proyek_id, rab));
  // Two running totals, up to the day before the period and up to its last day. Their difference
  // is the work of the period.
  auto lalu = COBA(volume_terpasang(db, proyek_id, per.dari - 1));
  auto kini = COBA(volume_terpasang(db, proyek_id, per.sampai));

  TeksJson keluar;
  keluar.isi.reserve(static_cast<size_t>(rab.jumlah_item) * 300 + 4096);
  PenulisJson w(keluar.isi);
  w.buka_objek();
  w.kunci("bagian").buka_larik();
  // Collected on the side, because the writer is still inside the list of sections; it is written
  // out after that list is closed.
  json lebih = json::array();
  double realisasi = 0, realisasi_lalu = 0;
  // Counts on across the sections and is never reset, as the weights form one list for the whole
  // estimate.
  size_t k_item = 0;
  for (const auto& b : rab.bagian) {
    w.buka_objek();
    w.kunci("item").buka_larik();
    for (const auto& i : b.item) {
      const double vk = i.volume_kontrak();
      // Must run exactly once per item. Skipping an item before this line would give every later
      // item its neighbour's weight.
      const double bobot = rencana_j.bobot[k_item++].second;
      const double v_lalu = volume_dari(lalu, i.id), v_kum = volume_dari(kini, i.id);
      const double f = pecahan(v_kum, vk), f_lalu = pecahan(v_lalu, vk);
      // The small tolerance keeps rounding in summed volumes from reporting an item that is
      // exactly full.
      if (v_kum > vk + 0.000000001)
        lebih.push_back({{"no", i.no}, {"uraian", i.uraian}, {"kumulatif", angka_json(v_kum)}, {"vol_kontrak", angka_json(vk)}});
      w.buka_objek();
      w.kunci("bobot").angka(bobot);
      w.kunci("bobot_realisasi").angka(f * bobot);
      w.kunci("id").teks(i.id);
      w.kunci("no").teks(i.no);
      w.kunci("progres").angka(f * 100);
      w.kunci("satuan").teks(i.satuan);
      w.kunci("uraian").teks(i.uraian);
      w.kunci("vol_kontrak").angka(vk);
      w.kunci("vol_kumulatif").angka(v_kum);
      w.kunci("vol_lalu").angka(v_lalu);
      w.kunci("vol_periode").angka(v_kum - v_lalu);
      w.tutup_objek();
      // Adds up percentage points: an item of weight 20 with 5 of 10 installed contributes 10.
      realisasi += f * bobot;
      realisasi_lalu += f_lalu * bobot;
    }
    w.tutup_larik();
    w.kunci("nama").nilai(b.nama);
    w.kunci("no").teks(b.no);
    w.tutup_objek();
  }
  w.tutup_larik();
  const double rencana = std::min(100.0, rencana_pada_hari(ml.mulai, rencana_j.kumulatif, per.sampai));
  // For the first week this asks for the day before the start, which gives a plan of 0.
  const double rencana_lalu = std::min(100.0, rencana_pada_hari(ml.mulai, rencana_j.kumulatif, per.dari - 1));

  // The period's reports; the approved ones give the weather.
  json laporan = {{"jumlah", 0}, {"disetujui", 0}, {"menunggu", 0}, {"ditolak", 0}};
  std::set<std::string> tanggal_hujan;
  double jam_hujan = 0;
  {
    // Replaced reports are left out, so that a rejected report and the one correcting it do not
    // both count. The dates compare as text because they have a fixed width.
    auto st = COBA(db.siapkan(
        "SELECT tanggal, status, cuaca, jam_hujan FROM lap_harian WHERE proyek_id = ?1 AND tanggal BETWEEN ?2 "
        "AND ?3 AND diganti = 0"));
    PASTIKAN(st.ikat_semua(proyek_id, dari, sampai));
    while (COBA(st.langkah())) {
      laporan["jumlah"] = laporan["jumlah"].get<int64_t>() + 1;
      const auto status = st.kolom_teks_lihat(1);
      const char* kunci = status == "disetujui" ? "disetujui"
                          : status == "diajukan" ? "menunggu"
                          : status == "ditolak"  ? "ditolak"
                                                 : nullptr;
      // A status outside these three still counts in the total, so the three parts need not add up
      // to it.
      if (kunci) laporan[kunci] = laporan[kunci].get<int64_t>() + 1;
      if (status != "disetujui") continue;
      const bool ada_jam = !st.kolom_null(3);
      const double jam = ada_jam ? st.kolom_real(3) : 0;
      jam_hujan += jam;
      // The set keeps each date once: two reports of the same wet day make one rainy day, while
      // their rain hours are both added.
      if (hari_hujan(st.kolom_teks_lihat(2), ada_jam, jam)) tanggal_hujan.insert(st.kolom_teks(0));
    }
  }

  // Person-days per trade and date from the approved reports' attendance.
  struct Tenaga {
    std::string keahlian;
    json per_tanggal = json::object();
    double jumlah = 0;
  };
  std::vector<Tenaga> tenaga;
  double lembur = 0;
  {
    auto st = COBA(db.siapkan(
        "SELECT t.keahlian, h.tanggal, sum(a.hadir), sum(a.lembur) FROM lap_harian h "
        "JOIN lap_absen a ON a.lap_id = h.id JOIN tukang t ON t.id = a.tukang_id "
        "WHERE h.proyek_id = ?1 AND h.tanggal BETWEEN ?2 AND ?3 AND h.diganti = 0 AND h.status = 'disetujui' "
        "GROUP BY t.keahlian, h.tanggal ORDER BY t.keahlian, h.tanggal"));
    PASTIKAN(st.ikat_semua(proyek_id, dari, sampai));
    while (COBA(st.langkah())) {
      std::string k = st.kolom_teks(0);
      // Comparing with the last entry is enough because the query sorts by trade, so all rows of
      // one trade arrive together. Changing that order would split a trade over several entries.
      if (tenaga.empty() || tenaga.back().keahlian != k) tenaga.push_back({k});
      const double hadir = st.kolom_real(2);
      tenaga.back().per_tanggal[st.kolom_teks(1)] = hadir;
      tenaga.back().jumlah += hadir;
      lembur += st.kolom_real(3);
    }
  }
  // Trades outside the fixed list keep their name order after the listed ones.
  std::stable_sort(tenaga.begin(), tenaga.end(), [](const Tenaga& a, const Tenaga& b) {
    return urutan_keahlian(a.keahlian) < urutan_keahlian(b.keahlian);
  });
  json tenaga_j = json::array();
  for (auto& t : tenaga)
    tenaga_j.push_back(
        {{"keahlian", t.keahlian}, {"per_tanggal", std::move(t.per_tanggal)}, {"jumlah", angka_json(t.jumlah)}});

  int64_t minggu_kontrak = 0;
  // Rounds up to whole weeks: a contract of 120 days has 17 full weeks and one day, so 18.
  if (ml.waktu_hari > 0) minggu_kontrak = ml.waktu_hari / 7 + (ml.waktu_hari % 7 ? 1 : 0);

  w.kunci("dari").teks(dari);
  // Positive when the work is ahead of the plan, negative when it is behind.
  w.kunci("deviasi").angka(realisasi - rencana);
  w.kunci("hari_hujan").bulat(static_cast<int64_t>(tanggal_hujan.size()));
  w.kunci("jadwal_lengkap").logika(rencana_j.belum_dijadwal == 0);
  w.kunci("jam_hujan").angka(jam_hujan);
  w.kunci("jenis").teks(jenis);
  w.kunci("judul").teks(per.judul);
  // Whichever is longer, the schedule or the contract time, so the week count covers both.
  w.kunci("jumlah_minggu").bulat(std::max(rencana_j.jumlah_minggu, minggu_kontrak));
  w.kunci("ke").nilai(per.ke);
  w.kunci("laporan").nilai(laporan);
  w.kunci("lebih_kontrak").nilai(lebih);
  w.kunci("lembur_jam").angka(lembur);
  w.kunci("mulai").teks(tanggal_dari_hari(ml.mulai));
  w.kunci("realisasi").angka(realisasi);
  w.kunci("realisasi_lalu").angka(realisasi_lalu);
  w.kunci("realisasi_periode").angka(realisasi - realisasi_lalu);
  w.kunci("rencana").angka(rencana);
  w.kunci("rencana_lalu").angka(rencana_lalu);
  w.kunci("sampai").teks(sampai);
  w.kunci("tanggal_hujan").nilai(json(tanggal_hujan));
  w.kunci("tenaga").nilai(tenaga_j);
  w.tutup_objek();
  return keluar;
}

}  // namespace kestrova
