// The adjustment Hn − Ho month by month, its read view, and moving the
// amount still due into a draft progress bill.
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "inti/src/eskalasi/eskalasi.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Sent to the client as "rumus" next to the figures. It has to stay in line with what
// hitung_eskalasi computes.
constexpr std::string_view RUMUS =
    "Hn = Ho × (a + b·Bn/Bo + c·Cn/Co + …); a = koefisien tetap (keuntungan & overhead, 0,15 bila penawaran tidak "
    "mencantumkan); indeks dari BPS (bila tidak ada: instansi teknis). SSUK 38.6: kontrak tahun jamak > 18 bulan, "
    "mulai bulan ke-13.";

// The last day a planned month can name: the month text stays four-digit,
// so that months keep comparing in calendar order as texts.
int64_t hari_terakhir() {
  // Worked out on the first call and kept, since the loop over items may ask for it many times.
  static const int64_t h = tanggal_ke_hari("9999-12-31").value_or(2932896);
  return h;
}

double dua_desimal(double x) { return std::round(x * 100) / 100; }

// The index of every component in one month, looked up once per month.
using IndeksBulan = std::vector<std::optional<double>>;

// Fill nilai and set komponen before the first call to bulan(): each month's row is cached, so an
// index added later would not show. komponen is only borrowed and must outlive this object. The
// separator keeps code and month from running together in the key.
struct PetaIndeks {
  std::unordered_map<std::string, double> nilai;  // kode '\x1f' bulan → index
  std::unordered_map<std::string, IndeksBulan> per_bulan;
  const std::vector<KomponenEskalasi>* komponen = nullptr;

  // The row has one slot per component, in the order of komponen, and an empty slot means no
  // index. The reference stays valid when other months are added, because unordered_map does not
  // move its elements on a rehash. The caller relies on this when it holds two months at once.
  const IndeksBulan& bulan(const std::string& b) {
    auto it = per_bulan.find(b);
    if (it != per_bulan.end()) return it->second;
    IndeksBulan v;
    v.reserve(komponen->size());
    for (const auto& k : *komponen) {
      auto n = nilai.find(k.kode + '\x1f' + b);
      v.push_back(n == nilai.end() ? std::nullopt : std::optional<double>(n->second));
    }
    return per_bulan.emplace(b, std::move(v)).first->second;
  }
};

// Sums are kept unrounded while items are added. Once lengkap turns false it stays so for the
// month.
struct RekapBulan {
  std::vector<std::string> catatan;
  double ho = 0;
  double penyesuaian = 0;
  bool lengkap = true;
};

json json_hasil(const HasilEskalasi& h) {
  json rincian = json::array();
  for (const auto& b : h.rincian)
    rincian.push_back({{"bulan", b.bulan}, {"nilai_ho", angka_json(b.nilai_ho)},
                       {"penyesuaian", angka_json(b.penyesuaian)}, {"lengkap", b.lengkap}, {"catatan", b.catatan}});
  return rincian;
}

// What bills of the project already carry, leaving out `kecuali`. A
// rejected bill is left out of later bills, so its amount was never billed.
Bantu<double> eskalasi_tertagih(Db& db, std::string_view proyek_id, std::string_view kecuali) {
  auto n = COBA(db.nilai<double>(
      "SELECT coalesce(sum(eskalasi),0) FROM termin WHERE proyek_id = ?1 AND jenis = 'termin' "
      "AND status != 'ditolak' AND id != ?2",
      proyek_id, kecuali));
  return n.value_or(0);
}

}  // namespace

// Checks the contract and the terms, loads all indices, then adds up each item's approved volume
// per month. Problems with the data go into masalah on a successful result; an error means that a
// database call failed. atur.aktif is not looked at here, so callers must check it. batas is a
// month text and is included.
Bantu<HasilEskalasi> hitung_eskalasi(Db& db, std::string_view proyek_id, const AturEskalasi& atur,
                                     std::optional<std::string_view> batas) {
  HasilEskalasi hasil;
  auto kontrak = COBA(db.satu("SELECT mulai, waktu_hari FROM kontrak WHERE proyek_id = ?1", proyek_id));
  std::string mulai = kontrak && (*kontrak)["mulai"].is_string() ? (*kontrak)["mulai"].get<std::string>() : "";
  // Seven characters are needed for the year and month. A missing contract row also ends here,
  // which is why kontrak can be dereferenced below.
  if (mulai.size() < 7) {
    hasil.masalah.push_back("Tanggal mulai kerja (SPMK) belum diisi di tab Kontrak.");
    return hasil;
  }
  const std::string bulan13 = bulan_ke_13(std::string_view(mulai).substr(0, 7));
  const int64_t hari_mulai = tanggal_ke_hari(mulai).value_or(0);

  const json& w = (*kontrak)["waktu_hari"];
  int64_t waktu = w.is_number_integer() ? w.get<int64_t>() : w.is_number() ? std::llround(w.get<double>()) : 0;
  // Only a warning: the computation goes on. A missing duration counts as 0 and gets the warning
  // too.
  if (waktu <= 548)
    hasil.masalah.push_back(isi_pesan(
        "Waktu pelaksanaan {} hari: SSUK 38.6(b) — penyesuaian harga hanya untuk kontrak tahun jamak dengan masa "
        "pelaksanaan lebih dari 18 bulan. Pastikan SSKK memang mengaturnya.",
        {std::to_string(waktu)}));

  if (!bulan_sah(atur.bulan_dasar)) {
    hasil.masalah.push_back("Bulan dasar (bulan penyampaian penawaran) belum diisi.");
    return hasil;
  }
  double s = 0;
  for (const auto& k : atur.komponen) s += k.koef;
  s += atur.koef_tetap;
  // A tolerance is needed because weights such as 0.15, 0.35 and 0.5 are not exact in binary, so
  // their sum may miss 1 by a tiny amount.
  if (std::fabs(s - 1) > 0.0001) {
    hasil.masalah.push_back(isi_pesan("Jumlah koefisien a + b + c + … = {} — harus 1,00.",
                                      {angka_koma(std::round(s * 10000) / 10000)}));
    return hasil;
  }

  PetaIndeks peta;
  peta.komponen = &atur.komponen;
  {
    auto st = COBA(db.siapkan("SELECT komponen, bulan, nilai FROM eskalasi_indeks WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah()))
      peta.nilai.insert_or_assign(st.kolom_teks(0) + '\x1f' + st.kolom_teks(1), st.kolom_real(2));
  }
  const IndeksBulan dasar = peta.bulan(atur.bulan_dasar);

  // An ordered map, so the months come out in calendar order for the rows and the messages.
  std::map<std::string, RekapBulan> bulan;
  // Gives one row per item and month, with approved reports only. An item without a price counts
  // as 0.
  auto st = COBA(db.siapkan(
      "SELECT v.item_id, substr(h.tanggal, 1, 7) AS bln, sum(v.volume), coalesce(i.hs_kontrak, 0), i.mulai, "
      "i.durasi, i.uraian FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id JOIN item i ON i.id = v.item_id "
      "WHERE h.proyek_id = ?1 AND h.status = 'disetujui' GROUP BY v.item_id, bln ORDER BY bln"));
  PASTIKAN(st.ikat(1, proyek_id));
  // Keeps its text from one row to the next, so it may be read only when ada_rencana is true for
  // the current row.
  std::string rencana;
  while (COBA(st.langkah())) {
    std::string_view bln = st.kolom_teks_lihat(1);
    // Both texts are year and month with fixed digits, so comparing them as text gives calendar
    // order.
    if (bln < bulan13) continue;
    if (batas && bln > *batas) continue;
    const std::string b(bln);
    const double volume = st.kolom_real(2);
    const double harga = st.kolom_real(3);

    // The item's last planned day: week 1 is the start day and the six
    // after it. Counted in floating point, so the huge weeks an imported
    // file may carry cannot overflow; past year 9999 it stays at 9999-12.
    bool ada_rencana = false;
    if (!st.kolom_null(4) && !st.kolom_null(5)) {
      const double minggu = st.kolom_real(4), durasi = st.kolom_real(5);
      if (minggu >= 1 && durasi >= 1) {
        // Week 1 for one week gives 7 × 2 − 8 = 6 days after the start, the last day of that week.
        // Week 60 for 4 weeks gives 7 × 64 − 8 = 440.
        double hari = static_cast<double>(hari_mulai) + 7 * (minggu + durasi) - 8;
        const int64_t akhir = hari_terakhir();
        // The comparison comes before the cast, because converting a double too large for int64_t
        // is undefined behaviour.
        int64_t h = hari >= static_cast<double>(akhir) ? akhir : static_cast<int64_t>(std::floor(hari));
        rencana = tanggal_dari_hari(h).substr(0, 7);
        ada_rencana = true;
      }
    }
    // Compares whole months: work done in the planned month itself is on time, even after the
    // planned day.
    const bool telat = atur.telat_penyedia && ada_rencana && b > rencana;

    const IndeksBulan& kini = peta.bulan(b);
    const IndeksBulan* jadwal = telat ? &peta.bulan(rencana) : nullptr;
    double p = atur.koef_tetap;
    bool lengkap = true;
    for (size_t k = 0; k < atur.komponen.size(); ++k) {
      const auto& io = dasar[k];
      std::optional<double> in = kini[k];
      // Goes on to the next component, so the empty optionals are never dereferenced. One missing
      // index is enough to leave the month without an adjustment.
      if (!in || !io) {
        lengkap = false;
        continue;
      }
      // Chosen per component, so one item may mix both months. If the planned month has no index,
      // the month's own index stays.
      if (jadwal && (*jadwal)[k]) in = std::min(*in, *(*jadwal)[k]);
      if (*io > 0)
        p += *in * atur.komponen[k].koef / *io;
      else
        lengkap = false;
    }

    RekapBulan& r = bulan[b];
    // Added even when an index is missing, so the view still shows the value of the work done that
    // month.
    r.ho += volume * harga;
    if (lengkap)
      r.penyesuaian += volume * (harga * (p - 1));
    else
      r.lengkap = false;
    if (telat) {
      std::string catatan =
          isi_pesan("{}: terlambat dari jadwal ({}) — indeks terendah (38.6h)", {st.kolom_teks(6), rencana});
      // Items with the same description and planned month would repeat the same sentence, so it is
      // kept once per month.
      if (std::find(r.catatan.begin(), r.catatan.end(), catatan) == r.catatan.end())
        r.catatan.push_back(std::move(catatan));
    }
  }

  double total = 0;
  for (auto& [b, r] : bulan) {
    BulanEskalasi m{b, dua_desimal(r.ho), r.lengkap ? dua_desimal(r.penyesuaian) : 0.0, r.lengkap,
                    std::move(r.catatan)};
    if (!r.lengkap)
      hasil.masalah.push_back(isi_pesan(
          "Indeks bulan {} atau bulan dasar {} belum lengkap — penyesuaian bulan itu belum dihitung.",
          {b, atur.bulan_dasar}));
    // Adds the rounded month amounts, so the total agrees with the rows shown, and is then rounded
    // to a whole number.
    total += m.penyesuaian;
    hasil.rincian.push_back(std::move(m));
  }
  hasil.total = std::round(total);
  return hasil;
}

HasilOperasi eskalasi_baca(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(wajib_tahap_kontrak(db, proyek_id));
  auto atur = COBA(baca_atur_eskalasi(db, proyek_id));
  HasilEskalasi h;
  // When the terms are off h keeps its defaults, so the view shows no rows, no problems and a
  // total of 0. Terms, indices and billed amounts are still returned.
  if (atur.aktif) h = COBA(hitung_eskalasi(db, proyek_id, atur, std::nullopt));

  json komponen = json::array();
  for (const auto& k : atur.komponen) komponen.push_back({{"kode", k.kode}, {"nama", k.nama}, {"koef", k.koef}});
  auto indeks = COBA(db.semua(
      "SELECT komponen, bulan, nilai FROM eskalasi_indeks WHERE proyek_id = ?1 ORDER BY bulan, komponen",
      proyek_id));
  double sudah = COBA(eskalasi_tertagih(db, proyek_id, ""));
  auto mulai = COBA(db.nilai<std::string>("SELECT mulai FROM kontrak WHERE proyek_id = ?1", proyek_id));

  return json{
      {"aktif", atur.aktif},
      {"koef_tetap", angka_json(atur.koef_tetap)},
      {"komponen", std::move(komponen)},
      {"bulan_dasar", atur.bulan_dasar},
      {"telat_penyedia", atur.telat_penyedia},
      {"catatan", atur.catatan},
      {"indeks", std::move(indeks)},
      {"rincian", json_hasil(h)},
      {"total", angka_json(h.total)},
      {"sudah_ditagih", angka_json(sudah)},
      {"sisa", angka_json(std::max(h.total - sudah, 0.0))},
      {"masalah", h.masalah},
      {"bulan_13", mulai && mulai->size() >= 7 ? json(bulan_ke_13(std::string_view(*mulai).substr(0, 7))) : json()},
      {"rumus", RUMUS},
  };
}

// Overwrites the adjustment on a draft progress bill with the total up to its claim month, less
// what the other bills carry. All checks come before the single UPDATE, so a refused call changes
// nothing.
HasilOperasi eskalasi_ke_termin(Db& db, const json& args) {
  auto termin_id = COBA(teks_wajib(args, "termin_id", "Termin"));
  auto tagihan = COBA(db.satu("SELECT proyek_id, status, tanggal_sd, jenis FROM termin WHERE id = ?1", termin_id));
  if (!tagihan) return galat_pesan("Termin tidak ditemukan.");
  const json& t = *tagihan;
  const std::string proyek_id = t["proyek_id"].get<std::string>();
  // proyek_id is optional, but when given it must match the bill's own project.
  if (auto diminta = teks_opsional(args, "proyek_id"); diminta && *diminta != proyek_id)
    return galat_pesan("Termin itu milik proyek lain.");
  if (t["jenis"] != "termin") return galat_pesan("Penyesuaian harga dimasukkan ke termin prestasi.");
  if (t["status"] != "draf")
    return galat_pesan("Termin sudah diajukan — penyesuaian harga hanya bisa dimasukkan ke termin draf.");
  auto atur = COBA(baca_atur_eskalasi(db, proyek_id));
  if (!atur.aktif) return galat_pesan("Penyesuaian harga belum diaktifkan (Kontrak › Penyesuaian harga).");

  std::optional<std::string> batas;
  // Only the month of the claim date is used: a claim up to 2025-06-15 takes in all approved work
  // of June.
  if (t["tanggal_sd"].is_string()) batas = t["tanggal_sd"].get<std::string>().substr(0, 7);
  auto h = COBA(hitung_eskalasi(db, proyek_id, atur, batas ? std::optional<std::string_view>(*batas) : std::nullopt));
  // Leaves this bill out, so running the operation again gives the same amount and does not deduct
  // the bill from itself.
  double lain = COBA(eskalasi_tertagih(db, proyek_id, termin_id));
  double jumlah = std::max(h.total - lain, 0.0);
  std::string ket = isi_pesan("Penyesuaian harga s.d. {} (SSUK 38.6) — total Rp {} dikurangi termin sebelumnya Rp {}",
                              {batas.value_or("-"), angka_titik(h.total), angka_titik(lain)});
  // Also runs when masalah is not empty. If the computation stopped early, the total is 0 and the
  // bill gets 0, with the reasons returned to the caller.
  PASTIKAN(db.ubah("UPDATE termin SET eskalasi = ?2, eskalasi_ket = ?3 WHERE id = ?1", termin_id, jumlah, ket));
  return json{{"eskalasi", jumlah}, {"masalah", h.masalah}};
}

}  // namespace kestrova
