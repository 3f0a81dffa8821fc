// The parts of the bill calculation that look beyond the bill: the delay
// penalty with its reduction for parts already handed over, the cap
// warning, the completion grace period, the tax block and the checks of the
// last bill against the hand-over minutes and the final measurement.
#include "inti/src/termin/denda.hpp"

#include <algorithm>
#include <unordered_map>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/termin/dalam.hpp"

namespace kestrova {

using namespace termin_rinci;

namespace {

// What one penalty day is charged on: the amount, plus the wording that goes into the bill's note.
// `nama` is a view, so it has to point at text that outlives the calculation, as the literals in
// pilih_dasar do.
struct DasarDenda {
  double dasar;
  std::string_view nama;
  bool kurangi_bagian;  // approved partial hand-overs lower the base
};

// `sub` and `nilai_sd` are before PPN; `k` adds it. With sub 1000, nilai_sd 400 and k 1.11, "sisa"
// gives 666 and "sisa_dpp" 600. Work beyond the contract value gives a base of 0, not a negative
// penalty.
DasarDenda pilih_dasar(const SyaratBayar& s, double sub, double total, double k, double nilai_sd) {
  const std::string& d = s.denda_dasar;
  if (d == "kontrak") return {total, "nilai kontrak (termasuk PPN)", false};
  if (d == "sisa")
    return {std::max((sub - nilai_sd) * k, 0.0), "nilai bagian kontrak yang belum dikerjakan (termasuk PPN)", false};
  if (d == "sisa_dpp") return {std::max(sub - nilai_sd, 0.0), "nilai pekerjaan belum selesai (sebelum PPN)", false};
  if (d == "bagian_dpp") return {s.denda_bagian.value_or(sub), "harga bagian kontrak sebelum PPN", false};
  // An unrecognised setting also lands here and is charged on `sub`, but only "kontrak_dpp" or an
  // empty setting lets partial hand-overs lower it.
  return {sub, "nilai kontrak sebelum PPN", d == "kontrak_dpp" || d.empty()};
}

struct BagianSerah {
  int64_t hari_ba;
  double nilai;
};

// A row whose date cannot be turned into a day is skipped, so it lowers nothing.
Bantu<std::vector<BagianSerah>> serah_bagian_disetujui(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan(
      "SELECT ba_tanggal, nilai, nama FROM serah_bagian WHERE proyek_id = ?1 AND status = 'disetujui' "
      "AND ba_tanggal != ''"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::vector<BagianSerah> hasil;
  while (COBA(st.langkah())) {
    auto hari = tanggal_ke_hari(st.kolom_teks_lihat(0));
    if (hari) hasil.push_back({*hari, st.kolom_real(1)});
  }
  // The day loop in hitung_denda_termin goes through the parts once, with an index that only moves
  // forward; out of order, an early part behind a late one would be taken too late.
  std::sort(hasil.begin(), hasil.end(), [](const auto& a, const auto& b) { return a.hari_ba < b.hari_ba; });
  return hasil;
}

}  // namespace

// peringatan_akhir_termin tests only whether a value came back, while hitung_denda_termin turns it
// into a day.
Bantu<std::optional<std::string>> tanggal_selesai_pho(Db& db, std::string_view proyek_id) {
  return db.nilai<std::string>(
      "SELECT CASE WHEN selesai_tanggal != '' THEN selesai_tanggal ELSE ba_tanggal END FROM serah_terima "
      "WHERE proyek_id = ?1 AND jenis = 'pho' AND status = 'disetujui'",
      proyek_id);
}

Bantu<HasilDenda> hitung_denda_termin(Db& db, const json& tagihan, const SyaratBayar& s, double sub, double total,
                                      double k, double nilai_sd, int64_t hari_lalu) {
  if (boolean_opsional(tagihan, "denda_manual").value_or(false)) {
    // Zero days here means that jumlah_hari_denda_lalu counts nothing for this bill when a later
    // one is calculated; with no "hari_total" there is no grace-period object either.
    return HasilDenda{bulat(angka_di(tagihan, "denda")),
                      json{{"manual", true}, {"ket", anggota(tagihan, "denda_ket")}, {"hari", 0}}};
  }
  json sd = anggota(tagihan, "tanggal_sd");
  auto hari_sd = sd.is_string() ? tanggal_ke_hari(sd.get_ref<const std::string&>()) : std::nullopt;
  if (!hari_sd || !s.mulai || !s.waktu_hari)
    return HasilDenda{0, json{{"manual", false}, {"tanpa_jadwal", true}, {"hari", 0}}};

  auto pho = COBA(tanggal_selesai_pho(db, teks_di(tagihan, "proyek_id")));
  int64_t akhir = *hari_sd;
  json selesai = anggota(tagihan, "selesai_tanggal");
  std::optional<int64_t> hari_selesai;
  // The bill's own completion date takes precedence; the PHO date is consulted only when that
  // member is not text.
  if (selesai.is_string()) hari_selesai = tanggal_ke_hari(selesai.get_ref<const std::string&>());
  else if (pho) hari_selesai = tanggal_ke_hari(*pho);
  // Completion stops the count, but a completion after the bill's date does not extend it: days
  // past that date are left to a later bill.
  if (hari_selesai && *hari_selesai <= *hari_sd) akhir = *hari_selesai;

  // The start day is itself day 1, hence the − 1: a start on day 100 with 30 days ends on day 129,
  // and an `akhir` of 135 is 6 days late.
  int64_t batas = *s.mulai + *s.waktu_hari - 1;
  int64_t hari_total = std::max<int64_t>(akhir - batas, 0);
  // Days charged by earlier bills are not charged again: 6 late days with 4 already charged leave
  // 2. If the deadline has since moved out, the result stays at 0.
  int64_t hari = std::max<int64_t>(hari_total - hari_lalu, 0);
  auto dasar = pilih_dasar(s, sub, total, k, nilai_sd);

  std::vector<BagianSerah> bagian;
  if (dasar.kurangi_bagian) bagian = COBA(serah_bagian_disetujui(db, teks_di(tagihan, "proyek_id")));
  double denda = 0;
  std::string teks_kurang;
  // Without parts each day costs the same, so one product will do: 2 days at 1‰ of 1,000,000 is
  // 2,000.
  if (bagian.empty() || hari == 0) {
    denda = bulat(static_cast<double>(hari) * s.denda_permil / 1000 * dasar.dasar);
  } else {
    // Day by day: a part counts from the day after its minutes.
    double jumlah = 0, kurang_maks = 0, kurang = 0;
    size_t berikut = 0;
    // The days charged now are the last `hari` ones up to `akhir`. For days 134 and 135 at 1‰ of
    // 1,000,000, a part of 400,000 with minutes on day 134 leaves the first at 1,000 and lowers
    // the second to 600, 1,600 in all. Parts dated before the window are all deducted on its first
    // day.
    for (int64_t d = akhir - hari + 1; d <= akhir; ++d) {
      while (berikut < bagian.size() && bagian[berikut].hari_ba < d) kurang += bagian[berikut++].nilai;
      kurang_maks = std::max(kurang_maks, kurang);
      jumlah += s.denda_permil / 1000 * std::max(dasar.dasar - kurang, 0.0);
    }
    // Rounded once over the sum; rounding each day would let the differences add up.
    denda = bulat(jumlah);
    // Stays empty when no part took effect within the days charged, for instance when its minutes
    // are dated on `akhir` itself.
    if (kurang_maks > 0)
      teks_kurang = isi_pesan(
          " — dikurangi nilai bagian yang sudah PHO sebagian (s.d. Rp {}) sesudah tanggal BA-nya (SSUK 33.16)",
          {format_rupiah(kurang_maks)});
  }
  std::string ket;
  const std::string teks_batas = tanggal_dari_hari(batas), teks_akhir = tanggal_dari_hari(akhir);
  if (hari >= 1)
    ket = isi_pesan("Terlambat {} hari (batas {}, s.d. {}) × {}‰ × {} Rp {}{}",
                    {std::to_string(hari), tanggal_indonesia(teks_batas), tanggal_indonesia(teks_akhir),
                     format_desimal(s.denda_permil), std::string(dasar.nama), format_rupiah(dasar.dasar),
                     teks_kurang});
  // Two day counts with different readers: later bills add up "hari" to know what was charged,
  // while the grace period follows "hari_total", the whole delay.
  json info = {{"manual", false},       {"batas", teks_batas},
               {"akhir", teks_akhir},   {"hari_total", hari_total},
               {"hari_lalu", hari_lalu}, {"hari", hari},
               {"permil", angka_json(s.denda_permil)}, {"dasar", angka_json(dasar.dasar)},
               {"dasar_nama", dasar.nama}, {"ket", ket}};
  return HasilDenda{denda, std::move(info)};
}

json peringatan_denda_maks(double kumulatif, double denda_maks, double total) {
  double batas = bulat(denda_maks / 100 * total);
  // The half rupiah absorbs fractions in the sum: with a cap of 5% of 1,000,000, the warning
  // starts at 49,999.5. A cap of 0 means none is set; without that test any penalty would reach
  // it.
  if (kumulatif + 0.5 >= batas && denda_maks > 0 && kumulatif > 0)
    return isi_pesan(
        "Denda kumulatif Rp {} telah mencapai batas {}% nilai kontrak (Rp {}) yang ditulis di kontrak/perjanjian. "
        "Periksa pasal pemutusan di kontrak.",
        {format_rupiah(kumulatif), format_desimal(denda_maks), format_rupiah(batas)});
  return nullptr;
}

// Day 50 is still within the period; "lewat" turns true at 51.
json masa_kesempatan(int64_t n) {
  std::string ket =
      n <= 50 ? isi_pesan("Masa kesempatan: hari ke-{} dari paling lama 50 hari kalender (SSUK). Denda tetap berjalan.",
                          {std::to_string(n)})
              : isi_pesan(
                    "Keterlambatan {} hari melewati kesempatan 50 hari kalender (SSUK pasal pemberian kesempatan / "
                    "pemutusan kontrak). PPK dapat memutus kontrak; pastikan ada addendum perpanjangan waktu atau "
                    "keputusan tertulis.",
                    {std::to_string(n)});
  return {{"hari_ke", n}, {"batas", 50}, {"lewat", n > 50}, {"ket", ket}};
}

// `a` includes PPN, so the tax is taken out of it: 1,110,000 at 11% holds 110,000, leaving
// 1,000,000 on which a `w` of 2 gives 20,000. The caller adds the penalty back into `a`, so a
// penalty lowers what is received but not the tax base.
json hitung_pajak_termin(double a, double p, std::optional<double> w, bool pemungut, double tagihan) {
  double ppn = bulat(a * p / (p + 100));
  // Without a rate the deduction counts as 0, yet "pph" and "bersih_perkiraan" are reported as
  // null, so that an unset rate is not read as a zero tax.
  double pph = w ? bulat(*w / 100 * (a - ppn)) : 0;
  double dipungut = pemungut ? ppn : 0;
  double dipotong = dipungut + pph;
  double diterima = tagihan - dipotong;
  return {{"dasar_pajak", angka_json(a)},
          {"dpp", angka_json(a - ppn)},
          {"ppn_tagihan", angka_json(ppn)},
          {"pph_persen", w ? angka_json(*w) : json(nullptr)},
          {"pph", w ? angka_json(pph) : json(nullptr)},
          {"pemungut", pemungut},
          {"ppn_dipungut", angka_json(dipungut)},
          {"pajak_dipotong", angka_json(dipotong)},
          {"diterima", angka_json(diterima)},
          {"bersih_perkiraan", w ? angka_json(diterima) : json(nullptr)}};
}

// Gives one text per differing line, and an empty array both when all agree and when there is no
// approved MC-100.
Bantu<json> volume_mc100(Db& db, std::string_view proyek_id, const json& baris) {
  json teks = json::array();
  auto mc = COBA(db.nilai<std::string>(
      "SELECT id FROM mc WHERE proyek_id = ?1 AND jenis = 'mc100' AND status = 'disetujui'", proyek_id));
  if (!mc) return teks;
  std::unordered_map<std::string, double> vol;
  {
    auto st = COBA(db.siapkan("SELECT item_id, volume FROM mc_item WHERE mc_id = ?1"));
    PASTIKAN(st.ikat(1, *mc));
    while (COBA(st.langkah())) vol[st.kolom_teks(0)] = st.kolom_real(1);
  }
  // Only the bill's lines are walked: one missing from the certificate is compared with 0, but a
  // certificate item without a line in `baris` is not reported.
  for (const auto& b : baris) {
    double v = angka_di(b, "vol_sd");
    auto it = vol.find(teks_di(b, "item_id"));
    double m = it == vol.end() ? 0 : it->second;
    if (std::abs(v - m) > 0.000001)
      teks.push_back(isi_pesan("{} {} tagihan {} / MC-100 {}",
                               {teks_di(b, "no"), teks_di(b, "uraian"), format_desimal(v), format_desimal(m)}));
  }
  return teks;
}

// hitung_terbuka builds the lines under the same condition as the early return here and otherwise
// passes an empty array. Change both together, or the volume comparison would run on no lines and
// find nothing.
Bantu<json> peringatan_akhir_termin(Db& db, std::string_view proyek_id, const SyaratBayar& s, const json& baris,
                                    bool terakhir) {
  json teks = json::array();
  if (!terakhir || s.jenis == "subkon") return teks;
  if (!COBA(tanggal_selesai_pho(db, proyek_id)))
    teks.push_back(
        "Tagihan terakhir: SSUK 71.2g — pembayaran terakhir dilakukan setelah BA serah terima pertama (PHO) "
        "ditandatangani. BA PHO belum dicatat di tab Penutupan.");
  json beda = COBA(volume_mc100(db, proyek_id, baris));
  // All differences are joined into a single warning, separated by semicolons.
  if (!beda.empty()) {
    std::string gabung;
    for (const auto& t : beda) {
      if (!gabung.empty()) gabung += "; ";
      gabung += t.get<std::string>();
    }
    teks.push_back(isi_pesan("Volume tagihan terakhir berbeda dengan BA MC-100 yang disetujui: {}.", {gabung}));
  }
  return teks;
}

}  // namespace kestrova
