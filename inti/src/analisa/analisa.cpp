// The project's own analyses: listing them with their unit prices, making
// an own analysis (from nothing or as a copy), changing and deleting one.
#include "inti/src/analisa/analisa.hpp"
#include "inti/src/lib/angka.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "inti/src/analisa/dalam.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

using namespace analisa_dalam;

namespace {

// One analysis line waiting to be written. Its place in the vector becomes its urut in
// ganti_komponen_analisa.
struct Komponen {
  std::string kode;
  double koef = 0;
};

// An empty result means that the project has no such analysis, so one query answers both whether
// it exists and where it came from.
Bantu<std::optional<std::string>> sumber_analisa(Db& db, std::string_view proyek_id, std::string_view kode) {
  return db.nilai<std::string>("SELECT sumber FROM ahsp WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode);
}

// A missing, null or non-array "komponen" reads as an empty list. Callers therefore ask ada_kunci
// first: a null clears the lines, an absent key leaves them alone.
Bantu<std::vector<Komponen>> baca_komponen_analisa(const json& args) {
  std::vector<Komponen> hasil;
  if (!args.is_object()) return hasil;
  auto it = args.find("komponen");
  if (it == args.end() || !it->is_array()) return hasil;
  std::size_t baris = 0;
  for (const json& e : *it) {
    ++baris;
    // value() throws on anything but an object, so other elements are turned into an empty code
    // and get the same message as a blank one.
    std::string kode = e.is_object() ? teks_json(e.value("kode", json())) : std::string();
    if (kode.empty()) return galat_bantu(isi_pesan("Komponen baris {} tidak punya kode.", {std::to_string(baris)}));
    auto koef = angka_opsional(e, "koef");
    if (!koef) return galat_bantu(isi_pesan("Koefisien {} harus angka.", {kode}));
    // Written as a negated >= so that NaN is refused as well; zero is allowed.
    if (!(*koef >= 0)) return galat_bantu(isi_pesan("Koefisien {} tidak boleh negatif.", {kode}));
    hasil.push_back({std::move(kode), *koef});
  }
  return hasil;
}

// The old lines are deleted before the new ones are checked, so this must run inside the caller's
// transaction: an unknown component halfway through would otherwise leave the analysis short.
// Positions are numbered afresh from 0.
Bantu<void> ganti_komponen_analisa(Db& db, const ParameterProyek& proyek, std::string_view kode,
                                   const std::vector<Komponen>& komponen) {
  PASTIKAN(db.ubah("DELETE FROM ahsp_komp WHERE proyek_id = ?1 AND ahsp_kode = ?2", proyek.id, kode));
  int64_t n = 0;
  for (const Komponen& k : komponen) {
    // No fallback is passed, so a code with no price row that is in neither library stops the
    // whole replacement.
    PASTIKAN(pastikan_harga_komponen(db, proyek, k.kode));
    PASTIKAN(db.ubah(
        "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef, nama_alt) VALUES (?1,?2,?3,?4,?5,NULL)",
        proyek.id, kode, n++, k.kode, k.koef));
  }
  return {};
}

// A text argument trimmed, or none when it is not a text.
std::optional<std::string> teks_dipangkas(const json& args, std::string_view kunci) {
  // A blank text comes back as an empty string, not as none, which lets callers tell "sent blank"
  // from "not sent".
  auto t = teks_opsional(args, kunci);
  if (!t) return std::nullopt;
  return std::string(pangkas(*t));
}

}  // namespace

HasilOperasi analisa_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  auto tabel = COBA(harga_ahsp(db, proyek.id));
  // In SQLite the comparison a.sumber = 'pupr' gives 0 or 1, so the sector analyses sort after the
  // others, by code within each group. The LEFT JOIN keeps unused analyses, with a count of 0.
  auto st = COBA(db.siapkan(
      // Usage counted in one pass over the items (item has no index by
      // analysis, so a count per analysis would be quadratic).
      "WITH pakai AS (SELECT ahsp_kode, count(*) AS n FROM item WHERE proyek_id = ?1 AND ahsp_kode IS NOT NULL "
      "GROUP BY ahsp_kode) "
      "SELECT a.kode, a.uraian, a.satuan, a.sumber, a.asal, coalesce(p.n, 0) FROM ahsp a "
      "LEFT JOIN pakai p ON p.ahsp_kode = a.kode WHERE a.proyek_id = ?1 ORDER BY a.sumber = 'pupr', a.kode"));
  PASTIKAN(st.ikat(1, proyek.id));
  json hasil = json::array();
  while (COBA(st.langkah())) {
    const std::string kode = st.kolom_teks(0);
    // An analysis missing from the price table is still listed, with price 0 and marked
    // incomplete.
    const HargaDasar* t = tabel.cari(kode);
    const double dasar = t ? t->dasar : 0.0;
    const bool lengkap = t && t->lengkap;
    double hs = dasar * (proyek.oh / 100 + 1);
    // The test also prevents a division by zero. With dasar 1000, oh 25 and rhs 100, 1250 / 100 =
    // 12.5 rounds away from zero to 13, giving 1300.
    if (proyek.rhs > 0) hs = std::round(hs / proyek.rhs) * proyek.rhs;
    hasil.push_back(json{{"kode", kode},
                         {"uraian", st.kolom_json(1)},
                         {"satuan", st.kolom_json(2)},
                         {"sumber", st.kolom_json(3)},
                         {"asal", st.kolom_json(4)},
                         {"dipakai", st.kolom_int(5)},
                         {"hs", angka_json(hs)},
                         {"lengkap", lengkap}});
  }
  return hasil;
}

HasilOperasi analisa_buat(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  // Opened before the source analysis is taken in, so a refusal further down undoes that step too.
  auto tx = COBA(Tx::mulai(db));

  std::string uraian, satuan;
  std::vector<Komponen> komponen;
  const auto dari = teks_opsional(args, "dari");
  const bool ada_dari = dari && !dari->empty();
  if (ada_dari) {
    if (!COBA(sumber_analisa(db, proyek.id, *dari))) {
      if (dari->starts_with("AP."))
        PASTIKAN(ambil_analisa_pustaka(db, proyek, *dari));
      else
        PASTIKAN(pasang_ahsp_proyek(db, proyek, *dari));
    }
    auto asal = COBA(db.satu("SELECT uraian, satuan FROM ahsp WHERE proyek_id = ?1 AND kode = ?2", proyek.id, *dari));
    if (asal) {
      uraian = isi_pesan("{} (modifikasi)", {(*asal)["uraian"].get<std::string>()});
      satuan = (*asal)["satuan"].get<std::string>();
    }
    // Read from the project's tables, not from a library, so a source the project had already
    // changed is copied with those changes.
    auto baris = COBA(db.semua("SELECT kode, koef FROM ahsp_komp WHERE proyek_id = ?1 AND ahsp_kode = ?2 ORDER BY urut",
                               proyek.id, *dari));
    for (const json& b : baris) komponen.push_back({b["kode"].get<std::string>(), b["koef"].get<double>()});
  }
  // Arguments win over the copied values. A blank one is ignored here and the copied text stays,
  // whereas analisa_ubah refuses it.
  if (auto u = teks_dipangkas(args, "uraian"); u && !u->empty()) uraian = *u;
  if (auto s = teks_dipangkas(args, "satuan"); s && !s->empty()) satuan = *s;
  if (uraian.empty()) return galat_pesan("Uraian analisa wajib diisi.");
  if (satuan.empty()) return galat_pesan("Satuan analisa wajib diisi.");

  auto kode = COBA(kode_baru(db, "AS.", {"ahsp"}, proyek.id));
  PASTIKAN(db.ubah(
      "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi, sumber, asal) "
      "VALUES (?1,?2,?3,?4,'Analisa sendiri','proyek',?5)",
      proyek.id, kode, uraian, satuan, ada_dari ? std::optional<std::string>(*dari) : std::nullopt));
  // A list that is sent replaces the copied lines as a whole; the two are not merged.
  if (ada_kunci(args, "komponen")) komponen = COBA(baca_komponen_analisa(args));
  PASTIKAN(ganti_komponen_analisa(db, proyek, kode, komponen));

  int64_t dialihkan = 0;
  // Only the JSON value true moves the items; the text "true" does not.
  if (ada_dari && args.contains("alihkan") && args["alihkan"] == json(true)) {
    PASTIKAN(db.ubah("UPDATE item SET ahsp_kode = ?3, satuan = ?4, diubah = ?5 WHERE proyek_id = ?1 AND ahsp_kode = ?2",
                     proyek.id, *dari, kode, satuan, waktu_teks()));
    // Has to be read straight after the UPDATE, because sentuh_proyek runs further statements on
    // the same connection.
    dialihkan = db.perubahan();
  }
  PASTIKAN(sentuh_proyek(db, proyek.id));
  PASTIKAN(tx.selesai());
  return json{{"kode", kode}, {"dialihkan", dialihkan}};
}

HasilOperasi analisa_ubah(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  auto kode = COBA(teks_wajib(args, "kode", "Kode analisa"));
  auto sumber = COBA(sumber_analisa(db, proyek.id, kode));
  if (!sumber) return galat_pesan("Analisa tidak ditemukan.");
  // Analyses taken from the company library may be changed; that touches the project's copy and
  // leaves analisa_pt as it is.
  if (*sumber == "pupr") return galat_pesan("AHSP PUPR tidak bisa diubah. Salin dulu menjadi analisa sendiri.");

  auto tx = COBA(Tx::mulai(db));
  if (auto u = teks_dipangkas(args, "uraian")) {
    if (u->empty()) return galat_pesan("Uraian analisa wajib diisi.");
    PASTIKAN(db.ubah("UPDATE ahsp SET uraian = ?3 WHERE proyek_id = ?1 AND kode = ?2", proyek.id, kode, *u));
  }
  if (auto s = teks_dipangkas(args, "satuan")) {
    // The description may already have been written at this point; returning before selesai
    // discards it.
    if (s->empty()) return galat_pesan("Satuan analisa wajib diisi.");
    PASTIKAN(db.ubah("UPDATE ahsp SET satuan = ?3 WHERE proyek_id = ?1 AND kode = ?2", proyek.id, kode, *s));
    // Items hold their own copy of the unit, so it must change together with the analysis.
    PASTIKAN(db.ubah("UPDATE item SET satuan = ?3 WHERE proyek_id = ?1 AND ahsp_kode = ?2", proyek.id, kode, *s));
  }
  // There is no test for blank here: an empty note is how a note is cleared.
  if (auto c = teks_dipangkas(args, "catatan"))
    PASTIKAN(db.ubah("UPDATE ahsp SET catatan = ?3 WHERE proyek_id = ?1 AND kode = ?2", proyek.id, kode, *c));
  if (ada_kunci(args, "komponen")) {
    auto komponen = COBA(baca_komponen_analisa(args));
    PASTIKAN(ganti_komponen_analisa(db, proyek, kode, komponen));
  }
  PASTIKAN(sentuh_proyek(db, proyek.id));
  PASTIKAN(tx.selesai());
  return json{{"ok", true}};
}

// Only the ahsp row is deleted by name, and the price rows stay in the project. A code that does
// not exist also answers ok, because the DELETE then simply matches nothing.
HasilOperasi analisa_hapus(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  auto kode = COBA(teks_wajib(args, "kode", "Kode analisa"));
  auto n = COBA(db.nilai<int64_t>("SELECT count(*) FROM item WHERE proyek_id = ?1 AND ahsp_kode = ?2", proyek.id, kode))
               .value_or(0);
  if (n > 0)
    return galat_pesan(
        isi_pesan("Analisa masih dipakai di {} pekerjaan. Hapus atau alihkan pekerjaan itu dulu.", {std::to_string(n)}));
  PASTIKAN(db.ubah("DELETE FROM ahsp WHERE proyek_id = ?1 AND kode = ?2", proyek.id, kode));
  return json{{"ok", true}};
}

}  // namespace kestrova
