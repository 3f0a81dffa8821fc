// The wage settings of a project: working days, the holiday switch, the
// rates per trade and per worker, and the resolution of every worker's rate.
#include <algorithm>
#include <cmath>
#include <string>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

namespace {

// Shown to the user as it stands: upah_atur returns it under "aturan", and no calculation reads
// it. The factors 25, 21 and 173 and the 1.5 and 2 multiples appear again as numbers in upah_atur,
// so a change of the rule has to be made in both places.
constexpr std::string_view ATURAN_LEMBUR =
    "PP 35/2021 Ps. 31–32: upah sejam = 1/173 × upah sebulan (upah harian × 25 untuk 6 hari kerja, × 21 untuk 5 "
    "hari kerja); jam lembur pertama 1,5 × upah sejam, jam berikutnya 2 ×. Lembur hari libur (Ps. 31 ayat 2–3) "
    "dihitung otomatis bila tarif lembur tidak diketik: pada Minggu (Sabtu juga untuk 5 hari kerja) dan libur "
    "nasional, seluruh jam kerja = lembur — 6 hari kerja: jam 1–7 ×2, jam 8 ×3, jam 9–11 ×4; 5 hari kerja: jam 1–8 "
    "×2, jam 9 ×3, jam 10–11 ×4 (upah harian hari itu diganti upah lembur). Cuti bersama bukan libur resmi.";
constexpr std::string_view ATURAN_PPH21 =
    "PMK 168/2023 & PP 58/2023 (TER harian): rata-rata bruto sehari ≤ Rp450.000 tidak dipotong; > Rp450.000 s.d. "
    "Rp2.500.000 dipotong 0,5% × bruto.";

// Compares byte for byte, so "Mandor" is known and "mandor" is not. upah_atur walks the same list,
// which is why a rate saved under any other name would not be displayed.
bool keahlian_dikenal(std::string_view k) {
  return std::find(std::begin(DAFTAR_KEAHLIAN), std::end(DAFTAR_KEAHLIAN), k) != std::end(DAFTAR_KEAHLIAN);
}

// A money field of the rate dialog: blank gives none, a number above 0 its
// value, anything else the field's refusal.
Bantu<std::optional<double>> baca_nominal(const json& el, std::string_view kunci, const std::string& label) {
  // A missing key and an element that is no object both become null here, and so count as blank
  // rather than as an error.
  json v = el.is_object() ? el.value(std::string(kunci), json()) : json();
  if (json_kosong(v)) return std::optional<double>{};
  auto x = angka_opsional(el, kunci);
  // Written as !(x > 0) so that NaN is refused along with zero, negatives and unreadable text.
  if (!x || !(*x > 0)) return galat_bantu(label + " harus angka lebih dari 0 (atau kosongkan).");
  return std::optional<double>{*x};
}

// Keeps an unset rate apart from a rate of 0.
json nilai_atau_null(const Pernyataan& st, int i) {
  return st.kolom_null(i) ? json(nullptr) : angka_json(st.kolom_real(i));
}

// One priced row of the base price list. kecil holds nama in lower case, worked out once per row
// so that usulan_untuk need not convert it again for each trade.
struct HargaDasar {
  std::string kode;
  std::string nama;
  std::string kecil;
  double harga = 0;
};

// The base price that proposes a trade's daily rate: an equal name first,
// then the first name that begins with the trade (or, for operators, holds
// the word anywhere).
const HargaDasar* usulan_untuk(std::string_view keahlian, const std::vector<HargaDasar>& harga) {
  std::string k = huruf_kecil(keahlian);
  // The equal name needs a pass of its own. In a single pass "Tukang batu terampil", coded L.01,
  // would win over "TUKANG BATU", coded L.03, for the trade "Tukang batu".
  for (const auto& h : harga)
    if (h.kecil == k) return &h;
  // Several names may fit; the first in the vector wins, which upah_atur sorts by kode. The result
  // points into that vector, so the vector must not change while the pointer is in use.
  for (const auto& h : harga)
    if (h.kecil.starts_with(k) || (k == "operator" && h.kecil.find("operator") != std::string::npos)) return &h;
  return nullptr;
}

}  // namespace

// Working days per week, 6 for a project that has no settings row yet.
Bantu<int64_t> hari_kerja_proyek(Db& db, std::string_view proyek_id) {
  auto v = COBA(db.nilai<int64_t>("SELECT hari_kerja FROM keu_atur WHERE proyek_id = ?1", proyek_id));
  return v.value_or(6);
}

// An empty optional means that no settings row exists, which is different from a stored 0. The
// choice of default is left to the caller; upah_atur takes the empty case as switched on.
Bantu<std::optional<int64_t>> baca_libur_otomatis(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan("SELECT libur_otomatis FROM keu_atur WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  if (!COBA(st.langkah())) return std::optional<int64_t>{};
  return std::optional<int64_t>{st.kolom_int(0)};
}

// Loads the trade rates into a map first, then walks the workers once, so two queries serve the
// whole project. Active and inactive workers alike get an entry; an empty one means that no daily
// rate could be found. With a trade at 100000 and overtime 12000, a worker whose own daily rate is
// 120000 resolves to 120000 and 12000.
Bantu<std::unordered_map<std::string, std::optional<TarifUpah>>> tarif_upah_tukang(Db& db,
                                                                                     std::string_view proyek_id) {
  struct Keahlian {
    double harian;
    std::optional<double> lembur;
  };
  std::unordered_map<std::string, Keahlian> per_keahlian;
  {
    auto st = COBA(db.siapkan("SELECT keahlian, harian, lembur FROM upah_keahlian WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      Keahlian k{st.kolom_real(1), std::nullopt};
      if (!st.kolom_null(2)) k.lembur = st.kolom_real(2);
      per_keahlian[st.kolom_teks(0)] = k;
    }
  }
  std::unordered_map<std::string, std::optional<TarifUpah>> hasil;
  auto st = COBA(db.siapkan("SELECT id, nama, keahlian, upah, lembur FROM tukang WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  while (COBA(st.langkah())) {
    std::string id = st.kolom_teks(0);
    std::string keahlian = st.kolom_teks(2);
    auto k = per_keahlian.find(keahlian);
    const Keahlian* baris = k == per_keahlian.end() ? nullptr : &k->second;
    std::optional<double> lembur_sendiri;
    if (!st.kolom_null(4)) lembur_sendiri = st.kolom_real(4);
    std::optional<TarifUpah> t;
    // A daily rate is what makes a rate: the worker's own or the trade's. An own overtime rate
    // alone leaves the entry empty.
    if (!st.kolom_null(3) || baris) {
      t = TarifUpah{};
      // baris can be read here because the condition above lets a null own rate through just when
      // the trade has a row.
      t->harian = !st.kolom_null(3) ? st.kolom_real(3) : baris->harian;
      // Overtime falls back separately from the daily rate, so the two may come from different
      // sources. It stays empty when neither the worker nor the trade has one, even though the
      // daily rate is known.
      t->lembur = lembur_sendiri ? lembur_sendiri : baris ? baris->lembur : std::nullopt;
      t->nama = st.kolom_teks(1);
      t->keahlian = keahlian;
    }
    // Stored even when empty, so a caller can tell a worker without a rate from an id outside the
    // project.
    hasil[id] = std::move(t);
  }
  return hasil;
}

// Loads prices, trade rates and active worker counts into memory first, then joins them while
// walking DAFTAR_KEAHLIAN. Each trade of that list therefore appears, in list order, with null for
// whatever is not set.
HasilOperasi upah_atur(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  int64_t hari_kerja = COBA(hari_kerja_proyek(db, proyek_id));

  std::vector<HargaDasar> harga;
  {
    // The order by kode decides which of several fitting names usulan_untuk proposes.
    auto st = COBA(db.siapkan(
        "SELECT kode, nama, harga FROM harga WHERE proyek_id = ?1 AND jenis = 'A' AND harga > 0 ORDER BY kode"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      HargaDasar h{st.kolom_teks(0), st.kolom_teks(1), "", st.kolom_real(2)};
      h.kecil = huruf_kecil(h.nama);
      harga.push_back(std::move(h));
    }
  }
  std::unordered_map<std::string, std::pair<json, json>> tarif;
  {
    auto st = COBA(db.siapkan("SELECT keahlian, harian, lembur FROM upah_keahlian WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) tarif[st.kolom_teks(0)] = {nilai_atau_null(st, 1), nilai_atau_null(st, 2)};
  }
  std::unordered_map<std::string, int64_t> aktif;
  {
    auto st = COBA(db.siapkan(
        "SELECT keahlian, count(*) FROM tukang WHERE proyek_id = ?1 AND aktif = 1 GROUP BY keahlian"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) aktif[st.kolom_teks(0)] = st.kolom_int(1);
  }

  // Working days per month: 21 for a five-day week, 25 for any other value.
  const double faktor = hari_kerja == 5 ? 21 : 25;
  json keahlian = json::array();
  for (std::string_view k : DAFTAR_KEAHLIAN) {
    std::string nama(k);
    json e = {{"keahlian", nama}, {"harian", nullptr}, {"lembur", nullptr}, {"lembur_pp35", nullptr},
              {"usulan", nullptr}, {"usulan_sumber", nullptr}};
    e["tukang"] = aktif.contains(nama) ? aktif[nama] : 0;
    if (auto t = tarif.find(nama); t != tarif.end()) {
      e["harian"] = t->second.first;
      e["lembur"] = t->second.second;
      double h = t->second.first.is_number() ? t->second.first.get<double>() : 0;
      if (h > 0) {
        // Monthly wage over 173. A daily rate of 173000 gives 25 × 173000 / 173 = 25000 an hour,
        // or 21000 in a five-day week.
        double sejam = faktor * h / 173;
        // jam1 is 1.5 hourly wages. jam2 is the pay for two overtime hours (1.5 + 2 = 3.5) less
        // the first, so 2 hourly wages: 37500 and 50000 for an hourly wage of 25000.
        e["lembur_pp35"] = {{"sejam", angka_json(sejam)},
                            {"jam1", angka_json(faktor * h / 173 * 1.5)},
                            {"jam2", angka_json(sejam * 3.5 - sejam * 1.5)}};
      }
    }
    // A proposal for the dialog; it does not fill harian.
    if (const HargaDasar* u = usulan_untuk(k, harga)) {
      e["usulan"] = angka_json(u->harga);
      e["usulan_sumber"] = isi_pesan("{} ({}) harga dasar RAB", {u->nama, u->kode});
    }
    keahlian.push_back(std::move(e));
  }

  json tukang = json::array();
  {
    auto st = COBA(db.siapkan(
        "SELECT id, nama, keahlian, upah, lembur, aktif FROM tukang WHERE proyek_id = ?1 "
        "ORDER BY aktif DESC, keahlian, nama"));
    PASTIKAN(st.ikat(1, proyek_id));
    // These are the worker's own rates as stored, null where the trade's rate applies. The
    // resolved rate comes from tarif_upah_tukang.
    while (COBA(st.langkah()))
      tukang.push_back({{"id", st.kolom_teks(0)},
                        {"nama", st.kolom_teks(1)},
                        {"keahlian", st.kolom_teks(2)},
                        {"upah", nilai_atau_null(st, 3)},
                        {"lembur", nilai_atau_null(st, 4)},
                        {"aktif", !st.kolom_null(5) && st.kolom_int(5) == 1}});
  }
  auto libur = COBA(baca_libur_otomatis(db, proyek_id));
  return json{{"hari_kerja", hari_kerja},
              {"libur_otomatis", !libur || *libur == 1},
              {"keahlian", std::move(keahlian)},
              {"tukang", std::move(tukang)},
              {"aturan", {{"lembur", ATURAN_LEMBUR}, {"pph21", ATURAN_PPH21}}}};
}

// Each part is optional, and an absent key leaves its stored values alone. Parts are written as
// soon as they are checked, so a refusal can come after earlier writes; this function undoes
// nothing itself, and keeping none of them rests with its caller.
HasilOperasi upah_atur_simpan(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  if (args.contains("hari_kerja")) {
    auto h = angka_opsional(args, "hari_kerja");
    // Fractions are cut before the check, so 5.5 is stored as 5. Null and unreadable text become 0
    // and are refused.
    double hk = h ? std::trunc(*h) : 0;
    if (hk != 5 && hk != 6) return galat_pesan("Hari kerja per minggu: 5 atau 6 (PP 35/2021).");
    PASTIKAN(db.ubah("INSERT INTO keu_atur(proyek_id, hari_kerja) VALUES (?1, ?2) "
                     "ON CONFLICT(proyek_id) DO UPDATE SET hari_kerja = excluded.hari_kerja",
                     proyek_id, static_cast<int64_t>(hk)));
  }
  if (args.contains("libur_otomatis")) {
    const json& v = args["libur_otomatis"];
    // Nothing is refused here: whatever is not true, "ya" or the integer 1 switches it off,
    // including "Ya", 2 and 1.0.
    bool nyala = (v.is_boolean() && v.get<bool>()) || (v.is_string() && v.get<std::string>() == "ya") ||
                 (v.is_number_integer() && v.get<int64_t>() == 1);
    PASTIKAN(db.ubah("INSERT INTO keu_atur(proyek_id, libur_otomatis) VALUES (?1, ?2) "
                     "ON CONFLICT(proyek_id) DO UPDATE SET libur_otomatis = excluded.libur_otomatis",
                     proyek_id, nyala ? 1 : 0));
  }
  if (auto k = args.find("keahlian"); k != args.end() && k->is_array()) {
    for (const auto& el : *k) {
      std::string nama = teks_di(el, "keahlian");
      if (!keahlian_dikenal(nama)) return galat_pesan("Keahlian tidak dikenal.");
      auto harian = COBA(baca_nominal(el, "harian", "Upah harian " + nama));
      // A blank or missing daily rate removes the trade's row, and the overtime is then not even
      // read.
      if (!harian) {
        PASTIKAN(db.ubah("DELETE FROM upah_keahlian WHERE proyek_id = ?1 AND keahlian = ?2", proyek_id, nama));
        continue;
      }
      auto lembur = COBA(baca_nominal(el, "lembur", "Lembur per jam " + nama));
      // Both columns are replaced, so an element without lembur clears the stored overtime.
      // Elements apply in order, and the later of two for one trade stands.
      PASTIKAN(db.ubah("INSERT INTO upah_keahlian(proyek_id, keahlian, harian, lembur) VALUES (?1, ?2, ?3, ?4) "
                       "ON CONFLICT(proyek_id, keahlian) DO UPDATE SET harian = excluded.harian, "
                       "lembur = excluded.lembur",
                       proyek_id, nama, *harian, lembur));
    }
  }
  if (auto t = args.find("tukang"); t != args.end() && t->is_array()) {
    for (const auto& el : *t) {
      std::string id = teks_di(el, "id");
      // The UPDATE below filters by id alone, so this check is what keeps a worker of another
      // project from being changed.
      auto ada = COBA(db.nilai<int64_t>("SELECT count(*) FROM tukang WHERE id = ?1 AND proyek_id = ?2", id,
                                        proyek_id));
      if (ada.value_or(0) == 0) return galat_pesan("Tukang tidak terdaftar di proyek ini.");
      auto upah = COBA(baca_nominal(el, "upah", "Upah harian tukang"));
      auto lembur = COBA(baca_nominal(el, "lembur", "Lembur per jam tukang"));
      // Both rates are written each time: sending upah alone sets the worker's own overtime to
      // null.
      PASTIKAN(db.ubah("UPDATE tukang SET upah = ?2, lembur = ?3 WHERE id = ?1", id, upah, lembur));
    }
  }
  return json{{"ok", true}};
}

}  // namespace kestrova
