// The estimate's schedule: each item's weeks, the planned weekly shares and the S-curve.
#include "inti/src/rab/jadwal.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/penulis_json.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "inti/src/lib/rentang_baris.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {

namespace {

constexpr int64_t MINGGU_MAKS = 520;
// The furthest week a start and a duration within their limits reach
// (520 + 520 - 1). Only damaged or foreign data lies beyond; the view is cut
// there instead of growing without bound.
constexpr int64_t MINGGU_TAMPIL_MAKS = 2 * MINGGU_MAKS - 1;
// Bounds the passes of usulan_jadwal, whose rounding can step over the wanted end for ever. Two
// equal halves over 10 weeks end in week 9 with 6 weeks each and in week 11 with 7, never in week
// 10.
constexpr int LINTASAN_MAKS = 50;

// NaN keeps a missing amount apart from a real 0. As a subtotal it fails the `sub > 0` test in
// bobot_item, so all weights become 0.
double angka_dari(const json& v) {
  return v.is_number() ? v.get<double>() : std::numeric_limits<double>::quiet_NaN();
}

// Only a JSON integer counts: null, text and a float such as 3.0 all give no week.
std::optional<int64_t> bulat_dari(const json& v) {
  if (!v.is_number_integer()) return std::nullopt;
  return v.get<int64_t>();
}

// No value means something different to each caller: ubah_jadwal keeps the stored week,
// jadwal_waktu clears the duration and jadwal_otomatis refuses.
std::optional<int64_t> minggu_opsional(const json& args, const char* kunci) {
  auto x = angka_opsional(args, kunci);
  if (!x) return std::nullopt;
  return bulat_minggu(*x);
}

}  // namespace

// A percentage: 25 out of 200 gives 12.5. A subtotal that is zero, negative or NaN gives 0 instead
// of a division. usulan_jadwal takes fractions of 1, not these percentages.
double bobot_item(double jumlah, double sub) { return sub > 0 ? jumlah / sub * 100 : 0; }

// Halves round away from zero, so 0.5 becomes week 1 while 0.4 becomes 0 and fails the callers'
// minimum of 1. NaN gives 0, and values out of range stop at the int64_t limits, because casting
// them would be undefined behaviour.
int64_t bulat_minggu(double x) {
  double r = std::round(x);
  if (std::isnan(r)) return 0;
  // The largest int64_t has no exact double. This literal rounds up to 2^63, which no longer fits,
  // hence `>=`.
  if (r >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

// Lays the sections out in order, each starting about halfway through the one before, and rescales
// the durations until the last one ends in week n. Weights 0.5 and 0.5 over 8 weeks first get 4
// weeks each and end in week 6; the scale grows from 8 to 10.67, which gives 5 weeks each: weeks
// 1–5 and 4–8. `n` must be at least 1, and the result keeps the order of `bobot`.
std::vector<RentangMinggu> usulan_jadwal(const std::vector<double>& bobot, int64_t n) {
  const size_t k = bobot.size();
  if (k == 0) return {};
  const double minggu = static_cast<double>(n);
  std::vector<double> mulai(k), durasi(k);
  double skala = minggu;
  for (int lintas = 0; lintas < LINTASAN_MAKS; ++lintas) {
    double m = 1, akhir = 0;
    for (size_t i = 0; i < k; ++i) {
      // std::max(1.0, NaN) is 1: a weight that is no number gives one week.
      double d = std::max(1.0, std::round(bobot[i] * skala));
      mulai[i] = m;
      durasi[i] = std::min(minggu, d);
      // The end uses the uncapped duration, so a section that is too long still shows as an
      // overrun and pulls the scale down.
      akhir = std::max(akhir, m + d - 1);
      // The step is at least one week, so no two sections share a start at this stage; a one-week
      // section is followed in the next week.
      m = std::round(m + std::max(1.0, d / 2));
    }
    if (akhir == minggu) break;
    // `akhir` is at least 1, since starts and durations both are, so this never divides by zero.
    skala *= minggu / akhir;
  }
  std::vector<RentangMinggu> hasil(k);
  // Fits whatever the passes left into weeks 1 to n. With five equal sections in 3 weeks the
  // starts 1, 2, 3, 4, 5 become 1, 2, 3, 3, 3, each one week long.
  for (size_t i = 0; i < k; ++i) {
    double m = std::min(mulai[i], minggu);
    double d = std::max(1.0, std::min(durasi[i], minggu + 1 - m));
    hasil[i] = {static_cast<int64_t>(m), static_cast<int64_t>(d)};
  }
  return hasil;
}


namespace {

// What the plan takes of one item.
struct WaktuItem {
  std::optional<int64_t> mulai, durasi;
  double bobot;
};

// Index 0 of `minggu` and of `kumulatif` is week 1, and both have `jumlah_minggu` entries. There
// is at least one week, even without items. `belum` counts the items left out of the weekly
// shares.
struct Rencana {
  std::vector<double> minggu;
  json kumulatif = json::array();
  int64_t jumlah_minggu = 1;
  int64_t belum = 0;
};

// The weekly and cumulative plan of the items (in the estimate's order).
Rencana susun_rencana(const std::vector<WaktuItem>& item, std::optional<int64_t> waktu_minggu) {
  struct Terjadwal {
    int64_t mulai, akhir, durasi;
    double bobot;
  };
  Rencana r;
  std::vector<Terjadwal> terjadwal;
  // The project's duration is only a lower bound: items that end later lengthen the plan.
  r.jumlah_minggu = waktu_minggu && *waktu_minggu >= 1 ? *waktu_minggu : 1;
  for (const auto& it : item) {
    if (it.mulai && it.durasi) {
      using batas = std::numeric_limits<int64_t>;
      // The sum is made in 128 bits because stored weeks can be any int64_t, and start plus
      // duration could overflow before the clamp.
      const int64_t akhir = static_cast<int64_t>(
          std::clamp<__int128>(static_cast<__int128>(*it.mulai) + *it.durasi - 1, batas::min(), batas::max()));
      r.jumlah_minggu = std::max(r.jumlah_minggu, akhir);
      // Start and duration must both be positive: a start of 0 would index before the first week,
      // and a duration of 0 would divide by zero.
      if (*it.mulai > 0 && *it.durasi > 0) {
        terjadwal.push_back({*it.mulai, akhir, *it.durasi, it.bobot});
        continue;
      }
    }
    ++r.belum;
  }
  // Must come before the allocation below, whose size would otherwise follow the stored data.
  r.jumlah_minggu = std::min(r.jumlah_minggu, MINGGU_TAMPIL_MAKS);

  r.minggu.assign(static_cast<size_t>(r.jumlah_minggu), 0.0);
  for (const auto& t : terjadwal) {
    // The share is spread over the full duration even when the view is cut, so the curve may then
    // end lower. A weight of 30 from week 2 for 3 weeks adds 10 to each of weeks 2, 3 and 4.
    const double per_minggu = t.bobot / static_cast<double>(t.durasi);
    for (int64_t w = t.mulai; w <= std::min(t.akhir, r.jumlah_minggu); ++w) r.minggu[w - 1] += per_minggu;
  }
  double jalan = 0;
  // Running total: weekly shares 10, 20, 30 give 10, 30, 60.
  for (double m : r.minggu) r.kumulatif.push_back(jalan += m);
  return r;
}

// An unknown project, a null and a value that is no integer all read as "no duration set"; only a
// failed query is an error.
Bantu<std::optional<int64_t>> baca_waktu_minggu(Db& db, std::string_view proyek_id) {
  json waktu = COBA(db.nilai<json>("SELECT waktu_minggu FROM proyek WHERE id = ?1", proyek_id)).value_or(nullptr);
  return bulat_dari(waktu);
}

}  // namespace

namespace {

// The schedule's answer from any form of the estimate: `jalani(f)` hands
// f(section name, id, no, uraian, jumlah, mulai, durasi) each item in order.
template <class Jalani>
HasilOperasi susun_jadwal(Db& db, std::string_view proyek_id, const json& sub_json, Jalani&& jalani) {
  const std::optional<int64_t> waktu_minggu = COBA(baca_waktu_minggu(db, proyek_id));
  const double sub = angka_dari(sub_json);
  std::vector<WaktuItem> waktu;
  json item = json::array();
  jalani([&](const json& bagian, json id, json no, json uraian, const json& jumlah, std::optional<int64_t> mulai,
             std::optional<int64_t> durasi) {
    double bobot = bobot_item(angka_dari(jumlah), sub);
    json o = json::object();
    o["id"] = std::move(id);
    o["no"] = std::move(no);
    o["uraian"] = std::move(uraian);
    // The amount goes out as it came, even when it is no number; only the weight treats it as NaN.
    o["jumlah"] = jumlah;
    o["bagian"] = bagian;
    o["bobot"] = angka_json(bobot);
    o["mulai"] = mulai ? json(*mulai) : json(nullptr);
    o["durasi"] = durasi ? json(*durasi) : json(nullptr);
    item.push_back(std::move(o));
    waktu.push_back({mulai, durasi, bobot});
  });
  // Needs the whole walk first, as any item can lengthen the plan.
  Rencana r = susun_rencana(waktu, waktu_minggu);

  json hasil = json::object();
  hasil["item"] = std::move(item);
  hasil["minggu"] = std::move(r.minggu);
  hasil["kumulatif"] = std::move(r.kumulatif);
  hasil["jumlah_minggu"] = r.jumlah_minggu;
  hasil["waktu_minggu"] = waktu_minggu ? json(*waktu_minggu) : json(nullptr);
  hasil["belum_dijadwal"] = r.belum;
  hasil["sub"] = sub_json;
  return hasil;
}

}  // namespace

// Reads untyped JSON, so weeks pass through bulat_dari and anything but an integer becomes
// unscheduled.
HasilOperasi jadwal_dari_rab(Db& db, std::string_view proyek_id, const json& rab) {
  return susun_jadwal(db, proyek_id, anggota(rab, "sub"), [&](auto&& f) {
    for (const auto& b : anggota(rab, "bagian"))
      for (const auto& it : anggota(b, "item"))
        f(anggota(b, "nama"), anggota(it, "id"), anggota(it, "no"), anggota(it, "uraian"), anggota(it, "jumlah"),
          bulat_dari(anggota(it, "mulai")), bulat_dari(anggota(it, "durasi")));
  });
}

// Feeds the same builder as the JSON form, so both answers have the same shape.
HasilOperasi jadwal_dari_rab_ringan(Db& db, std::string_view proyek_id, const RabRingan& rab) {
  return susun_jadwal(db, proyek_id, json(rab.sub), [&](auto&& f) {
    for (const auto& b : rab.bagian)
      for (const auto& it : b.item) f(b.nama, json(it.id), json(it.no), json(it.uraian), json(it.jumlah), it.mulai, it.durasi);
  });
}

namespace {

// The plan from one walk of the estimate, each item handed to `tiap` as it
// is read, with the subtotal the weights are shares of.
struct RencanaJalan {
  Rencana rencana;
  double sub = 0;
  size_t jumlah_item = 0;
  std::optional<int64_t> waktu_minggu;
};
// The subtotal is known only once the walk ends, so `tiap` sees each item before its weight
// exists. A caller that wants weights must work them out afterwards from `sub`.
Bantu<RencanaJalan> rencana_jalan(Db& db, std::string_view proyek_id,
                                  const std::function<void(const ItemRabLihat&)>& tiap) {
  std::vector<WaktuItem> waktu;
  RencanaJalan hasil;
  hasil.sub = COBA(jalani_item_rab(db, proyek_id, [&](const ItemRabLihat& it) {
    // The weight waits for the subtotal: the amount stands in for it.
    waktu.push_back({it.mulai, it.durasi, it.jumlah});
    tiap(it);
  })).sub;
  for (auto& w : waktu) w.bobot = bobot_item(w.bobot, hasil.sub);
  hasil.waktu_minggu = COBA(baca_waktu_minggu(db, proyek_id));
  hasil.rencana = susun_rencana(waktu, hasil.waktu_minggu);
  hasil.jumlah_item = waktu.size();
  return hasil;
}

}  // namespace

HasilTeks jadwal_teks(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // A part of the items (the rows the screen draws first, or the rest),
  // with their count and the revision it was read at; the plan is the
  // whole schedule's. Every item's figures make the plan, but only the
  // written items' texts are copied.
  const auto rentang = COBA(rentang_baris(args, "item"));
  // Holds what must outlive the walk, since writing starts only when the plan is complete.
  struct Tulis {
    size_t bagian;  // its section's place among nama_bagian
    std::string id, no, uraian;
    double jumlah;
    std::optional<int64_t> mulai, durasi;
  };
  std::vector<Tulis> tulis;
  std::vector<json> nama_bagian;
  const json* bagian_kini = nullptr;
  size_t i = 0;
  const RencanaJalan rj = COBA(rencana_jalan(db, proyek_id, [&](const ItemRabLihat& it) {
    // Counted before the range check, so places refer to the whole estimate. The range is
    // half-open: 0 to 50 writes items 0 to 49.
    const size_t ke = i++;
    if (rentang && (ke < rentang->dari || ke >= rentang->sampai)) return;
    // Compares addresses, not names, so two sections with the same name stay apart. It relies on
    // the walk handing over the same object for all items of a section.
    if (bagian_kini != &it.bagian) {
      bagian_kini = &it.bagian;
      nama_bagian.push_back(it.bagian);
    }
    std::string no;
    tulis_nomor_item(no, it.romawi, it.n);
    tulis.push_back({nama_bagian.size() - 1, std::string(it.id), std::move(no), std::string(it.uraian), it.jumlah,
                     it.mulai, it.durasi});
  }));
  const double sub = rj.sub;
  // The plan first: its count of unscheduled items comes before the items.
  const Rencana& r = rj.rencana;
  const std::optional<int64_t>& waktu_minggu = rj.waktu_minggu;
  const int64_t revisi = rentang ? COBA(revisi_proyek(db, proyek_id)) : 0;

  TeksJson keluar;
  keluar.isi.reserve(tulis.size() * 160 + 64 * r.minggu.size() + 256);
  PenulisJson w(keluar.isi);
  w.buka_objek();
  w.kunci("belum_dijadwal").bulat(r.belum);
  w.kunci("item").buka_larik();
  for (const auto& it : tulis) {
    w.buka_objek();
    w.kunci("bagian").nilai(nama_bagian[it.bagian]);
    // The same formula as the plan's, worked out here because the subtotal was unknown when the
    // item was collected.
    w.kunci("bobot").angka(bobot_item(it.jumlah, sub));
    w.kunci("durasi").atau_kosong(it.durasi);
    w.kunci("id").teks(it.id);
    w.kunci("jumlah").angka(it.jumlah);
    w.kunci("mulai").atau_kosong(it.mulai);
    w.kunci("no").teks(it.no);
    w.kunci("uraian").teks(it.uraian);
    w.tutup_objek();
  }
  w.tutup_larik();
  // Without a range the answer holds all items, and neither the count nor the revision is written.
  if (rentang) {
    w.kunci("item_jumlah").bulat(static_cast<int64_t>(rj.jumlah_item));
    w.kunci("item_revisi").bulat(revisi);
  }
  w.kunci("jumlah_minggu").bulat(r.jumlah_minggu);
  w.kunci("kumulatif").nilai(r.kumulatif);
  w.kunci("minggu").buka_larik();
  for (double m : r.minggu) w.angka(m);
  w.tutup_larik();
  w.kunci("sub").angka(sub);
  w.kunci("waktu_minggu").atau_kosong(waktu_minggu);
  w.tutup_objek();
  return keluar;
}

// Built on jadwal_teks, so a change to the answer is made there once for both forms.
HasilOperasi baca_jadwal(Db& db, const json& args) { return teks_ke_json<jadwal_teks>(db, args); }

Bantu<RencanaJadwal> rencana_jadwal(Db& db, std::string_view proyek_id, const RabRingan& rab) {
  const std::optional<int64_t> waktu_minggu = COBA(baca_waktu_minggu(db, proyek_id));
  RencanaJadwal hasil;
  hasil.sub = rab.sub;
  std::vector<WaktuItem> waktu;
  hasil.bobot.reserve(static_cast<size_t>(rab.jumlah_item));
  waktu.reserve(static_cast<size_t>(rab.jumlah_item));
  for (const auto& b : rab.bagian)
    for (const auto& it : b.item) {
      // As the schedule's answer holds it: a weight that is no finite
      // number is null there, and read back as 0.
      double bobot = bobot_item(it.jumlah, rab.sub);
      waktu.push_back({it.mulai, it.durasi, bobot});
      hasil.bobot.emplace_back(it.id, std::isfinite(bobot) ? bobot : 0.0);
    }
  // The plan gets the raw weights; only the list in `hasil.bobot` has non-finite ones replaced by
  // 0.
  Rencana r = susun_rencana(waktu, waktu_minggu);
  hasil.minggu = std::move(r.minggu);
  hasil.kumulatif = std::move(r.kumulatif);
  hasil.jumlah_minggu = r.jumlah_minggu;
  hasil.belum_dijadwal = r.belum;
  return hasil;
}

Bantu<RencanaJadwal> rencana_jadwal(Db& db, std::string_view proyek_id,
                                    const std::function<void(const ItemRabLihat&)>& tiap) {
  RencanaJalan rj = COBA(rencana_jalan(db, proyek_id, tiap));
  // `bobot` stays empty in this form: the caller receives the items through `tiap` instead.
  RencanaJadwal hasil;
  hasil.sub = rj.sub;
  hasil.minggu = std::move(rj.rencana.minggu);
  hasil.kumulatif = std::move(rj.rencana.kumulatif);
  hasil.jumlah_minggu = rj.rencana.jumlah_minggu;
  hasil.belum_dijadwal = rj.rencana.belum;
  return hasil;
}

HasilOperasi ubah_jadwal(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Pekerjaan"));
  // Serves two ends: it proves that the item exists and names the project to touch.
  auto proyek_id = COBA(db.nilai<std::string>("SELECT proyek_id FROM item WHERE id = ?1", id));
  if (!proyek_id) return galat_pesan("Pekerjaan tidak ditemukan.");
  const auto mulai = minggu_opsional(args, "mulai");
  const auto durasi = minggu_opsional(args, "durasi");
  // Checked after rounding, so 520.4 passes as 520. Start and duration are limited separately, so
  // an item may end as late as week 1039.
  if ((mulai && *mulai < 1) || (durasi && *durasi < 1)) return galat_pesan("Minggu mulai dan durasi minimal 1.");
  if ((mulai && *mulai > MINGGU_MAKS) || (durasi && *durasi > MINGGU_MAKS))
    return galat_pesan("Jadwal maksimal 520 minggu.");

  auto tx = COBA(Tx::mulai(db));
  // An argument left out is bound as null and coalesce keeps the stored value. A week can
  // therefore be changed here but not cleared.
  PASTIKAN(db.ubah(
      "UPDATE item SET mulai = coalesce(?2, mulai), durasi = coalesce(?3, durasi), diubah = ?4 WHERE id = ?1", id,
      mulai, durasi, waktu_teks()));
  PASTIKAN(sentuh_proyek(db, *proyek_id));
  PASTIKAN(tx.selesai());
  return json{{"ok", true}};
}

HasilOperasi jadwal_otomatis(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // A missing number becomes 0 and meets the same refusal as one out of range.
  const int64_t n = minggu_opsional(args, "minggu").value_or(0);
  if (n < 1 || n > MINGGU_MAKS) return galat_pesan("Isi waktu pelaksanaan dalam minggu (1–520).");

  // The sections' sums and their items' ids: the light estimate holds them.
  const RabRingan rab = COBA(hitung_rab_ringan(db, proyek_id));
  const double sub = rab.sub;
  std::vector<double> jumlah;
  std::vector<std::vector<std::string>> isi;
  for (const auto& b : rab.bagian) {
    std::vector<std::string> ids;
    for (const auto& it : b.item) ids.push_back(it.id);
    // Empty sections are skipped in both lists, so `jumlah`, `isi` and later `rentang` share one
    // index.
    if (ids.empty()) continue;
    jumlah.push_back(b.jumlah);
    isi.push_back(std::move(ids));
  }
  if (isi.empty()) return galat_pesan("RAB masih kosong.");

  std::vector<double> bobot;
  // Fractions of 1. Without a positive subtotal the sections share the time equally: four of them
  // get 0.25 each.
  for (double j : jumlah) bobot.push_back(sub > 0 ? j / sub : 1.0 / static_cast<double>(jumlah.size()));
  const auto rentang = usulan_jadwal(bobot, n);

  auto tx = COBA(Tx::mulai(db));
  auto st = COBA(db.siapkan("UPDATE item SET mulai = ?2, durasi = ?3 WHERE id = ?1"));
  // Each item takes the span of its whole section, replacing weeks set earlier by hand.
  for (size_t i = 0; i < isi.size(); ++i)
    for (const auto& id : isi[i]) {
      // The one statement is reused for all items, and SQLite needs a reset before new values can
      // be bound.
      st.ulang();
      PASTIKAN(st.ikat_semua(id, rentang[i].mulai, rentang[i].durasi));
      PASTIKAN(st.langkah());
    }
  // The duration is saved in the same transaction as the items' weeks, so the stored schedule and
  // the time it was made for stay in step.
  PASTIKAN(db.ubah("UPDATE proyek SET waktu_minggu = ?2, diubah = ?3 WHERE id = ?1", proyek_id, n, waktu_teks()));
  PASTIKAN(tx.selesai());
  return json{{"ok", true}};
}

HasilOperasi jadwal_waktu(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  const auto minggu = minggu_opsional(args, "minggu");
  if (minggu && (*minggu < 1 || *minggu > MINGGU_MAKS)) return galat_pesan("Waktu pelaksanaan 1–520 minggu.");
  // With no number given this binds null and clears the duration; the plan's length then follows
  // the items alone. The items' own weeks are not moved.
  PASTIKAN(db.ubah("UPDATE proyek SET waktu_minggu = ?2 WHERE id = ?1", proyek_id, minggu));
  return json{{"ok", true}};
}

}  // namespace kestrova
