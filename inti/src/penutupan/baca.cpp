// The closing overview: the whole closing state of one contracted project in
// one answer, composed afresh on every call.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/penutupan/dalam.hpp"
#include "inti/src/penutupan/penutupan.hpp"
#include "inti/src/termin/termin.hpp"
#include "inti/src/upah/libur.hpp"

namespace kestrova {

using namespace penutupan_dalam;

namespace {

// Gives null both for a missing member and for a record that is itself null, so callers can ask an
// absent hand-over or contract for a field without checking first.
json anggota(const json& o, const char* kunci) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(kunci);
  return it == o.end() ? json(nullptr) : *it;
}

// Text of spaces alone counts as filled, since nothing is trimmed here.
bool teks_terisi(const json& rekaman, const char* kunci) {
  json v = anggota(rekaman, kunci);
  return v.is_string() && !v.get_ref<const std::string&>().empty();
}

// A null record compares as not approved.
bool disetujui(const json& rekaman) { return anggota(rekaman, "status") == "disetujui"; }

// A whole JSON number that fits 64 bits, of any sign.
std::optional<int64_t> bulat_json(const json& v) {
  // Integers pass straight through; a float passes only without a fraction, so 90.0 gives 90 and
  // 90.5 gives nothing.
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // The bound sits just under 2^63 (about 9.223e18), because casting a double beyond the range
    // of int64_t is undefined.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

// The verified installed volume per work item and the physical progress it
// bears out against the contract volumes; installed volume beyond the
// contract adds nothing. Verified is what the approved daily reports hold
// or what the supervisor approved on the last progress bill, the larger of
// the two per item: volumes measured jointly and typed into a bill have no
// daily report behind them. `dasar` names where the figure comes from.
struct Fisik {
  // Weighted by value, not by number of items.
  double persen = 0;
  std::string dasar;
  std::unordered_map<std::string, std::string> pekerjaan;  // item id → "no uraian"
};

// Progress is the sum of price × counted volume over the sum of price × contract volume. With 4 of
// 10 done at 1000 and 25 of 20 done at 500, the second counts as 20, so (4000 + 10000) / 20000
// gives 70 percent.
Bantu<Fisik> hitung_fisik(Db& db, std::string_view proyek_id, const RabRingan& rab) {
  std::unordered_map<std::string, double> terpasang;
  {
    // Grouping yields one row per item, so `emplace` never meets an id twice.
    auto st = COBA(db.siapkan(
        "SELECT v.item_id, sum(v.volume) FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id "
        "WHERE h.proyek_id = ?1 AND h.status = 'disetujui' GROUP BY 1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) terpasang.emplace(st.kolom_teks(0), st.kolom_real(1));
  }
  const VolumeTerminDisetujui termin = COBA(volume_termin_disetujui(db, proyek_id));
  Fisik f;
  double total = 0, capai = 0;
  bool dari_laporan = false, dari_termin = false;
  for (const auto& b : rab.bagian) {
    for (const auto& it : b.item) {
      const double x = it.volume_kontrak();
      const double p = it.hs;
      auto t = terpasang.find(it.id);
      // An item without a report or a bill counts as 0 from that source.
      const double lap = t != terpasang.end() ? t->second : 0;
      auto tb = termin.vol_sd.find(it.id);
      const double tagih = tb != termin.vol_sd.end() ? tb->second : 0;
      const double v = tagih > lap ? tagih : lap;
      // Cuts the volume to the range from 0 to the contract volume: reports of 6 and a bill of 8
      // against a contract of 7 count as 7.
      double m = std::max(0.0, std::min(v, x));
      if (std::isnan(m)) m = v;
      // A source is named only if it decides an item that adds value. On a tie the daily reports
      // get the credit, as the comparison is strict.
      if (m > 0 && p != 0) (tagih > lap ? dari_termin : dari_laporan) = true;
      total += x * p;
      capai += p * m;
      f.pekerjaan[it.id] = std::string(pangkas(it.no + " " + it.uraian));
    }
  }
  // An estimate without value gives 0 instead of a division by zero.
  f.persen = total > 0 ? capai / total * 100 : 0;
  std::string nama_termin;
  // The project type is needed only for the bill's label, so it is read only when a bill decided
  // some item.
  if (dari_termin) {
    auto jenis = COBA(db.nilai<std::string>("SELECT jenis FROM proyek WHERE id = ?1", proyek_id));
    nama_termin = isi_pesan("volume {} {} yang disetujui",
                            {std::string(label_termin(jenis.value_or(""))), std::to_string(termin.nomor)});
  }
  // The daily reports are also named when neither source has added anything.
  if (dari_termin && dari_laporan) f.dasar = "laporan harian yang disetujui dan " + nama_termin;
  else if (dari_termin) f.dasar = nama_termin;
  else f.dasar = "laporan harian yang disetujui";
  return f;
}

// The final certificate's row and the figures the overview shows of it, as
// mc.baca computes them over the same estimate: the items whose measured
// volume differs from the contract volume and the value before and after,
// with PPN. The certificate's other rows (and its items as a tree) are not
// needed here. `mc0_disetujui` comes from the same read of the table.
struct Mc {
  // Stays null while the project has no final certificate; the figures below then keep their
  // zeros.
  json mc100 = nullptr;
  int64_t berbeda = 0;
  double nilai_awal_ppn = 0, nilai_akhir_ppn = 0;
  bool mc0_disetujui = false;
};

// Compares measured with contract volumes, item by item. Going from 10 to 12 at 1000 adds 2000 and
// from 5 to 4 at 3000 takes off 3000, so 25000 becomes 24000; with PPN at 11 percent the two
// figures are 27750 and 26640.
Bantu<Mc> baca_mc(Db& db, std::string_view proyek_id, const RabRingan& rab) {
  Mc m;
  {
    // One pass serves both certificate kinds: the initial one leaves just a flag, the final one
    // its columns.
    auto st = COBA(db.siapkan("SELECT id, status, nomor, tanggal, jenis FROM mc WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      const std::string_view jenis = st.kolom_teks_lihat(4);
      if (jenis == "mc0" && st.kolom_teks_lihat(1) == "disetujui") m.mc0_disetujui = true;
      if (jenis == "mc100")
        m.mc100 = {{"id", st.kolom_json(0)}, {"status", st.kolom_json(1)}, {"nomor", st.kolom_json(2)},
                   {"tanggal", st.kolom_json(3)}};
    }
  }
  // The flag for the initial certificate is already set at this point, so it survives the early
  // return.
  if (m.mc100.is_null()) return m;
  std::unordered_map<std::string, double> volume;
  {
    auto st = COBA(db.siapkan("SELECT item_id, volume FROM mc_item WHERE mc_id = ?1"));
    PASTIKAN(st.ikat(1, teks_json(m.mc100["id"])));
    while (COBA(st.langkah())) volume.emplace(st.kolom_teks(0), st.kolom_real(1));
  }
  double nilai_awal = 0, tambah = 0, kurang = 0;
  for (const auto& b : rab.bagian)
    for (const auto& it : b.item) {
      const double vol_kontrak = it.volume_kontrak();
      auto t = volume.find(it.id);
      // An item the certificate does not list keeps its contract volume, so its difference is 0
      // and it is not counted as changed.
      const double selisih = (t != volume.end() ? t->second : vol_kontrak) - vol_kontrak;
      const double nilai_selisih = it.hs * selisih;
      nilai_awal += vol_kontrak * it.hs;
      // Both sums are kept as positive amounts: subtracting a negative difference makes `kurang`
      // grow.
      if (nilai_selisih > 0)
        tambah += nilai_selisih;
      else
        kurang -= nilai_selisih;
      // The tolerance keeps rounding noise in the doubles from counting as a changed volume.
      if (std::fabs(selisih) > 1e-9) ++m.berbeda;
    }
  const double faktor = 1 + rab.ppn_persen / 100;
  m.nilai_awal_ppn = faktor * nilai_awal;
  m.nilai_akhir_ppn = faktor * (nilai_awal + tambah - kurang);
  return m;
}

// The contract's columns the overview shows, in one read of its row, as
// kontrak.baca answers them; null members without a contract row.
constexpr const char* KOLOM_KONTRAK[] = {"nomor", "tanggal", "mulai", "waktu_hari", "pihak_instansi", "pihak_nama",
                                         "pihak_jabatan", "penyedia_nama", "penyedia_jabatan", "pengawas_instansi",
                                         "pengawas_nama", "pengawas_jabatan", "ttd_ba", "pemeliharaan_hari",
                                         "retensi_cara", "retensi"};
// Tied to the order of the list above: `ttd_ba` is the thirteenth. A column put in before it
// shifts what the reply shows unless this number moves too.
constexpr int JUMLAH_RINGKAS = 13;  // the first ones, the reply's `kontrak`

// `kolom` is null without a contract row, and an object holding each listed column otherwise.
struct Kontrak {
  json kolom = nullptr;
  std::optional<int64_t> umur;  // the service life, read as a whole number
};

// The query is built from the column list itself, so position i in the row is name i in the list.
Bantu<Kontrak> baca_kontrak_tutup(Db& db, std::string_view proyek_id) {
  std::string sql = "SELECT ";
  for (const char* k : KOLOM_KONTRAK) (sql += k) += ", ";
  // The service life closes the list after the last comma and therefore sits at index n, just past
  // the listed columns.
  sql += "umur_konstruksi FROM kontrak WHERE proyek_id = ?1";
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat(1, proyek_id));
  Kontrak k;
  if (!COBA(st.langkah())) return k;
  k.kolom = json::object();
  const int n = static_cast<int>(std::size(KOLOM_KONTRAK));
  for (int i = 0; i < n; ++i) k.kolom[KOLOM_KONTRAK[i]] = kolom_baris_json(st, i);
  k.kolom["ttd_ba"] = daftar_kontrak(k.kolom["ttd_ba"]);
  // A NULL leaves `umur` empty, which is kept apart from a stored 0.
  if (!st.kolom_null(n)) k.umur = st.kolom_int(n);
  return k;
}

// The 14th working day after the FHO day (which itself never counts):
// Monday to Friday and not in the holiday table.
Bantu<int64_t> batas_kembali_jaminan(Db& db, int64_t hari_fho) {
  // Steps forward day by day until 14 working days are counted. After an FHO on Wednesday
  // 2026-09-09, with no holidays, day 1 is Thursday the 10th and day 14 is Tuesday 2026-09-29; a
  // holiday on a weekday in between moves the end on.
  auto libur = COBA(muat_libur(db));
  int64_t n = hari_fho, dihitung = 0;
  while (dihitung < 14) {
    ++n;
    // The second modulo keeps days before 1970 in 0 to 6, because % in C++ takes the sign of its
    // left side.
    const int64_t hari_pekan = ((n + 3) % 7 + 7) % 7;  // 0 = Monday; day 0 was a Thursday
    if (hari_pekan < 5 && !libur.contains(n)) ++dihitung;
  }
  return n;
}

// The keep-until date: the year moved on by the service life, month and day
// as written; a 29 February that the later year lacks becomes 28 February.
json simpan_sampai(const std::string& ba_tanggal, int64_t umur) {
  // Splitting always leaves at least one piece, even for empty text, so reading `potong[0]` below
  // is valid.
  std::vector<std::string> potong;
  for (size_t awal = 0;;) {
    size_t p = ba_tanggal.find('-', awal);
    potong.push_back(ba_tanggal.substr(awal, p == std::string::npos ? std::string::npos : p - awal));
    if (p == std::string::npos) break;
    awal = p + 1;
  }
  const std::string& t = potong[0];
  // A year that is not plain digits leaves the text unchanged. The limit of nine digits keeps
  // `stoll` within range, so it cannot throw.
  if (!t.empty() && t.size() <= 9 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int64_t tahun = 0;
    // An overflowing year gives null rather than a wrapped date.
    if (__builtin_add_overflow(std::stoll(t), umur, &tahun)) return nullptr;
    potong[0] = std::to_string(tahun);
    // 2028-02-29 plus 10 years lands in 2038, no leap year, and becomes 2038-02-28; plus 4 years
    // it stays 2032-02-29.
    const bool kabisat = (tahun % 4 == 0 && tahun % 100 != 0) || tahun % 400 == 0;
    if (potong.size() == 3 && (potong[1] == "02" || potong[1] == "2") && potong[2] == "29" && !kabisat)
      potong[2] = "28";
  }
  std::string hasil;
  for (size_t i = 0; i < potong.size(); ++i) {
    if (i) hasil += '-';
    hasil += potong[i];
  }
  return hasil;
}

// What the automatic rules may look at, gathered first so that the rules themselves need no
// database.
struct Fakta {
  bool mc0_disetujui = false;
  bool mc100_disetujui = false;
  int64_t laporan_disetujui = 0;
  size_t jumlah_cacat = 0;
  int64_t belum_diterima = 0;
  bool pho = false;
  bool fho = false;
  bool retensi_beres = false;
};

// The default value stands for a kind nobody has marked: not present, a null document and an empty
// note.
struct Tanda {
  bool ada = false;
  json dokumen_id;
  std::string catatan;
};

// Gives no value for a kind without a rule, which leaves the user's mark to decide alone.
std::optional<bool> aturan_otomatis(std::string_view kode, const Fakta& f) {
  if (kode == "mc0") return f.mc0_disetujui;
  if (kode == "mc100") return f.mc100_disetujui;
  if (kode == "laporan") return f.laporan_disetujui > 0;
  // With defects on record, each must be accepted. With none, an empty list proves nothing until
  // the PHO is approved, so the PHO decides.
  if (kode == "cacat") return f.jumlah_cacat > 0 ? f.belum_diterima == 0 : f.pho;
  if (kode == "pho") return f.pho;
  if (kode == "fho") return f.fho;
  // The bills are complete only with both retention settled and the FHO approved.
  if (kode == "tagihan") return f.retensi_beres && f.fho;
  return std::nullopt;
}

// A kind is present if its rule holds or the user marked it, so a mark can add to a rule but not
// overrule it. With an approved PHO and a mark of false, `ada` is true and `ada_manual` false.
json daftar_syarat_arsip(const std::unordered_map<std::string, Tanda>& tanda, const Fakta& f) {
  json daftar = json::array();
  for (const auto& j : JENIS_ARSIP) {
    auto t = tanda.find(std::string(j.kode));
    const Tanda kosong;
    const Tanda& m = t != tanda.end() ? t->second : kosong;
    auto aturan = aturan_otomatis(j.kode, f);
    daftar.push_back({{"kode", j.kode},
                      {"nama", j.nama},
                      {"otomatis", j.otomatis},
                      {"ada", (aturan && *aturan) || m.ada},
                      {"ada_manual", m.ada},
                      {"dokumen_id", m.dokumen_id},
                      {"catatan", m.catatan}});
  }
  return daftar;
}

// Only a stored 1 counts as present. The map is looked up by kind, so row order does not matter.
Bantu<std::unordered_map<std::string, Tanda>> baca_tanda_arsip(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan("SELECT kode, ada, dokumen_id, catatan FROM arsip WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::unordered_map<std::string, Tanda> peta;
  while (COBA(st.langkah()))
    peta[st.kolom_teks(0)] = Tanda{st.kolom_int(1) == 1, st.kolom_json(2), st.kolom_teks(3)};
  return peta;
}

// A failed query is passed on as an error; a missing value counts as 0.
Bantu<int64_t> hitung(Db& db, std::string_view sql, std::string_view proyek_id) {
  auto n = COBA(db.nilai<int64_t>(sql, proyek_id));
  return n.value_or(0);
}

}  // namespace

// Gathers contract, progress, certificates, defects and bills first, then derives retention,
// deadlines, warnings, checklist, blocking conditions and phase from them. It only reads.
// `penutupan_arsip_tutup` relies on `syarat_arsip` to allow or refuse archiving and on
// `arsip_daftar` for the missing documents.
HasilOperasi penutupan_baca(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // Money is shown unless the caller passes false. The flag affects only what is shown: retention
  // and the blocking conditions come out the same.
  const bool uang = boolean_opsional(args, "_uang").value_or(true);
  PASTIKAN(wajib_tahap_kontrak(db, proyek_id));
  // Taken once, so the warnings and the days left are all measured from the same day.
  const int64_t kini = hari_ini();

  // 2. Contract.
  const auto [kontrak, umur] = COBA(baca_kontrak_tutup(db, proyek_id));
  const std::optional<int64_t> pelihara_kontrak = bulat_json(anggota(kontrak, "pemeliharaan_hari"));
  const json cara_json = anggota(kontrak, "retensi_cara");
  // Without a contract row or a stored method, retention is treated as deducted from bills.
  const std::string cara = cara_json.is_string() ? cara_json.get<std::string>() : "potong";
  const bool jaminan = cara == "jaminan";

  // 3. Physical progress, from the estimate as plain values.
  const RabRingan rab = COBA(hitung_rab_ringan(db, proyek_id));
  auto fisik = COBA(hitung_fisik(db, proyek_id, rab));

  // 4. Certificate, hand-over records, planned FHO day.
  auto mc = COBA(baca_mc(db, proyek_id, rab));
  json mc100 = std::move(mc.mc100);
  if (!mc100.is_null()) {
    mc100["berbeda"] = mc.berbeda;
    // The count of changed items stays visible without money; the two values do not.
    if (uang) {
      mc100["nilai_akhir_ppn"] = angka_json(mc.nilai_akhir_ppn);
      mc100["nilai_awal_ppn"] = angka_json(mc.nilai_awal_ppn);
    }
  }
  json pho = COBA(baca_json_penutupan(db, proyek_id, "pho"));
  json fho = COBA(baca_json_penutupan(db, proyek_id, "fho"));
  const bool pho_ok = disetujui(pho), fho_ok = disetujui(fho);
  auto rencana = COBA(hitung_rencana_fho(db, proyek_id));

  // 5. Defects and the maintenance log.
  json cacat = COBA(daftar_cacat(db, proyek_id, kini));
  int64_t mayor_buka = 0, belum_diterima = 0;
  double denda_perbaikan = 0;
  for (auto& c : cacat) {
    const bool diterima = c["status"] == "diterima";
    if (!diterima) ++belum_diterima;
    // Only major defects of the PHO phase count here, while `belum_diterima` takes in the defects
    // of both severities and phases.
    if (!diterima && c["fase"] == "pho" && c["tingkat"] == "mayor") ++mayor_buka;
    // Must come before the erase below, which removes the field this sum reads.
    if (c["denda"].is_number()) denda_perbaikan += c["denda"].get<double>();
    if (c["item_id"].is_string()) {
      auto p = fisik.pekerjaan.find(c["item_id"].get<std::string>());
      // An item id that the estimate no longer holds gets an empty text.
      c["pekerjaan"] = p != fisik.pekerjaan.end() ? p->second : std::string();
    }
    if (!uang) {
      c.erase("biaya");
      c.erase("denda");
    }
  }
  json catatan = COBA(daftar_catatan_pelihara(db, proyek_id));

  // 6. Bills and the retention summary, as the bill register sums them.
  auto termin = COBA(retensi_termin(db, proyek_id));
  const json dipotong = angka_json(termin.dipotong);
  // Held at 0 when more has been released than was deducted.
  const json ditahan = angka_json(std::max(termin.dipotong - termin.cair, 0.0));
  json tagihan_retensi = nullptr;
  // Only the first release bill is shown; whether all of them are paid comes from
  // `semua_rilis_dibayar`. Its fields are moved out here, so the entry must not be read
  // afterwards.
  if (!termin.rilis.empty()) {
    auto& t = termin.rilis.front();
    tagihan_retensi = {{"id", std::move(t.id)},
                       {"status", std::move(t.status)},
                       {"tagihan", std::move(t.tagihan)},
                       {"bayar_tanggal", std::move(t.bayar_tanggal)}};
  }

  // 7. Retention settled. Every retention bill must be paid: a release in
  // parts leaves retention held after the first one is paid.
  bool retensi_beres = false;
  // The return of the bond may be recorded on either hand-over record.
  if (jaminan) {
    retensi_beres = teks_terisi(fho, "jaminan_kembali") || teks_terisi(pho, "jaminan_kembali");
  } else {
    // Nothing deducted means nothing to settle. Otherwise at most 0.5 may remain, which absorbs
    // rounding: 5,000,000 deducted and 4,999,999.6 released passes, provided each release bill is
    // paid.
    retensi_beres = !dipotong.is_number() || !(dipotong.get<double>() > 0) ||
                    (ditahan.is_number() && std::fabs(ditahan.get<double>()) <= 0.5 && termin.semua_rilis_dibayar);
  }

  // 8. Bond deadline.
  std::optional<int64_t> jaminan_batas;
  // No deadline without an approved FHO and a readable certificate date, and then no overdue
  // warning either.
  if (jaminan && fho_ok)
    if (auto h = hari_dari(anggota(fho, "ba_tanggal"))) jaminan_batas = COBA(batas_kembali_jaminan(db, *h));

  // 9. Maintenance days in force and the warnings.
  json peringatan = json::array();
  // The days on the PHO record come before the contract's. A 0 there is a value, not a gap, and
  // draws the warning for under 90 days.
  std::optional<int64_t> pelihara = bulat_json(anggota(pho, "pelihara_hari"));
  if (!pelihara) pelihara = pelihara_kontrak;
  if (!pelihara) {
    peringatan.push_back("Lama masa pemeliharaan belum diisi (tab Kontrak, dari SSKK).");
  } else if (*pelihara < 90) {
    peringatan.push_back(isi_pesan(
        "Masa pemeliharaan {} hari: SSUK 33.8 — minimal 6 bulan untuk pekerjaan permanen dan 3 bulan untuk semi "
        "permanen. Periksa SSKK.",
        {std::to_string(*pelihara)}));
  } else if (*pelihara < 180) {
    peringatan.push_back(isi_pesan(
        "Masa pemeliharaan {} hari: SSUK 33.8 — pekerjaan permanen minimal 6 bulan (semi permanen 3 bulan). Pastikan "
        "sesuai SSKK.",
        {std::to_string(*pelihara)}));
  }
  // Strictly earlier, so the warning starts on the day after the planned FHO.
  if (rencana && pho_ok && !fho_ok && *rencana < kini)
    peringatan.push_back(
        isi_pesan("Masa pemeliharaan sudah berakhir ({}). Ajukan permohonan serah terima akhir (FHO).",
                  {tanggal_indonesia(tanggal_dari_hari(*rencana))}));
  if (mayor_buka > 0 && !pho_ok)
    peringatan.push_back(isi_pesan("{} cacat mayor belum diterima — BA PHO belum bisa dicatat (SSUK 33.4–33.5).",
                                   {std::to_string(mayor_buka)}));
  // The deadline day itself is still in time.
  if (jaminan_batas && !teks_terisi(fho, "jaminan_kembali") && !teks_terisi(pho, "jaminan_kembali") &&
      kini > *jaminan_batas)
    peringatan.push_back(isi_pesan(
        "Jaminan pemeliharaan seharusnya dikembalikan paling lambat {} (14 hari kerja setelah FHO, SSUK 63.11). Tagih "
        "ke PPK.",
        {tanggal_indonesia(tanggal_dari_hari(*jaminan_batas))}));

  // 10. Dates of the maintenance period and the service life.
  json rencana_awal = nullptr;
  // The date the period would end counted from the PHO alone: 2026-03-02 plus 180 days is
  // 2026-08-29. Unknown days count as 0; an overflow or a date `tanggal_baku` rejects leaves null.
  if (pho_ok)
    if (auto ba = hari_dari(anggota(pho, "ba_tanggal"))) {
      int64_t h = 0;
      if (!__builtin_add_overflow(*ba, pelihara.value_or(0), &h) && tanggal_baku(tanggal_dari_hari(h)))
        rencana_awal = tanggal_dari_hari(h);
    }
  json simpan_sd = nullptr;
  // A service life below one year gives no keep-until date.
  if (umur && *umur >= 1 && fho_ok && anggota(fho, "ba_tanggal").is_string())
    simpan_sd = simpan_sampai(anggota(fho, "ba_tanggal").get<std::string>(), *umur);

  // 11. Archive checklist.
  Fakta f;
  f.mc0_disetujui = mc.mc0_disetujui;
  // Reads the certificate's status, so it has to run before `mc100` is moved into the reply.
  f.mc100_disetujui = disetujui(mc100);
  f.laporan_disetujui =
      COBA(hitung(db, "SELECT count(*) FROM lap_harian WHERE proyek_id = ?1 AND status = 'disetujui'", proyek_id));
  f.jumlah_cacat = cacat.size();
  f.belum_diterima = belum_diterima;
  f.pho = pho_ok;
  f.fho = fho_ok;
  f.retensi_beres = retensi_beres;
  json arsip_daftar = daftar_syarat_arsip(COBA(baca_tanda_arsip(db, proyek_id)), f);

  // 12. Archive state.
  std::optional<std::string> arsip, arsip_oleh;
  {
    auto st = COBA(db.siapkan("SELECT tutup_arsip, tutup_oleh FROM proyek WHERE id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    if (COBA(st.langkah())) {
      // A NULL date means the project is open; this decides the phase below.
      if (!st.kolom_null(0)) arsip = st.kolom_teks(0);
      if (!st.kolom_null(1)) arsip_oleh = st.kolom_teks(1);
    }
  }

  // 13. What still blocks archiving.
  json syarat = json::array();
  // The order of these checks is the order of the sentences in the refusal to archive, which the
  // tests compare word for word.
  if (!fho_ok) syarat.push_back("BA serah terima akhir (FHO) belum dicatat.");
  if (!retensi_beres && jaminan) syarat.push_back("Pengembalian jaminan pemeliharaan belum dicatat.");
  if (!retensi_beres && !jaminan) {
    // The bill is made and paid on the project's bills tab, named as the
    // tab row names it.
    auto jenis = COBA(db.nilai<std::string>("SELECT jenis FROM proyek WHERE id = ?1", proyek_id));
    syarat.push_back(isi_pesan("Pencairan retensi belum dibayar (tab {}).",
                               {jenis == "subkon" ? std::string("Opname & tagihan") : std::string("Termin")}));
  }
  // Unfinished bills block on their own, even when retention is settled.
  const int64_t tagihan_buka = termin.belum_selesai;
  if (tagihan_buka >= 1)
    syarat.push_back(
        isi_pesan("{} tagihan belum selesai (draf/diajukan/disetujui/dikirim).", {std::to_string(tagihan_buka)}));
  auto kas = hitung(db, "SELECT count(*) FROM kas WHERE proyek_id = ?1 AND status IN ('diajukan','disetujui')",
                    proyek_id);
  const int64_t kas_buka = kas ? *kas : 0;
  if (kas_buka >= 1)
    syarat.push_back(
        isi_pesan("{} pengajuan kas belum selesai (diajukan/disetujui belum dibayar).", {std::to_string(kas_buka)}));

  // 14. Phase.
  const char* fase = arsip ? "arsip" : fho_ok ? "serah_akhir" : pho_ok ? "pemeliharaan" : "pelaksanaan";

  json kontrak_ringkas = json::object();
  // Without a contract row the members are still there, each null, so the reply keeps its shape.
  for (int i = 0; i < JUMLAH_RINGKAS; ++i) kontrak_ringkas[KOLOM_KONTRAK[i]] = anggota(kontrak, KOLOM_KONTRAK[i]);

  // Done last, on the copies that go into the reply.
  if (!uang) {
    if (pho.is_object()) pho.erase("jaminan_nilai");
    if (fho.is_object()) fho.erase("jaminan_nilai");
  }
  // Days left exist only between an approved PHO and an approved FHO. The number turns negative
  // once the planned day has passed.
  const bool sisa_ada = pho_ok && !fho_ok && rencana;
  json hasil = {
      {"fase", fase},
      {"fisik", angka_json(fisik.persen)},
      {"fisik_dasar", fisik.dasar},
      {"pelihara_hari_kontrak", pelihara_kontrak ? json(*pelihara_kontrak) : json(nullptr)},
      {"pelihara_hari", pelihara ? json(*pelihara) : json(nullptr)},
      {"rencana_fho", rencana ? json(tanggal_dari_hari(*rencana)) : json(nullptr)},
      {"rencana_fho_awal", rencana_awal},
      {"sisa_hari_pemeliharaan", sisa_ada ? json(*rencana - kini) : json(nullptr)},
      {"mc100", std::move(mc100)},
      {"pho", std::move(pho)},
      {"fho", std::move(fho)},
      {"mayor_buka", mayor_buka},
      {"belum_diterima", belum_diterima},
      {"peringatan", std::move(peringatan)},
      {"umur_konstruksi", umur ? json(*umur) : json(nullptr)},
      {"simpan_sd", simpan_sd},
      {"arsip_daftar", std::move(arsip_daftar)},
      {"arsip", arsip ? json(*arsip) : json(nullptr)},
      {"arsip_oleh", arsip_oleh ? json(*arsip_oleh) : json(nullptr)},
      {"syarat_arsip", std::move(syarat)},
      {"jaminan_batas", jaminan_batas ? json(tanggal_dari_hari(*jaminan_batas)) : json(nullptr)},
      {"retensi_cara", cara},
      {"uang", uang},
      {"kontrak", std::move(kontrak_ringkas)},
  };
  hasil["cacat"] = std::move(cacat);
  hasil["catatan"] = std::move(catatan);
  // Without money these members are absent, not null.
  if (uang) {
    hasil["retensi"] = {{"cara", cara},
                        {"persen", anggota(kontrak, "retensi")},
                        {"dipotong", dipotong},
                        {"ditahan", ditahan},
                        {"cair", angka_json(termin.cair)},
                        {"tagihan", std::move(tagihan_retensi)}};
    hasil["denda_perbaikan"] = denda_perbaikan;
    hasil["nilai_kontrak"] = angka_json(rab.total);
  }
  return hasil;
}

}  // namespace kestrova
