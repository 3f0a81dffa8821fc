// The contents of a note by its kind, the pass or fail of a test against
// its limits, and the NCR that a failing test opens.
#include <algorithm>
#include <cmath>

#include "inti/src/catatan/catatan.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

// The first element of each pair is what isi_k3 accepts as `kategori`. It also compares with
// "insiden" by name, so renaming that key alone would switch off the incident checks.
const json& k3_kategori() {
  static const json t = json::array({json::array({"induksi", "Safety induction"}),
                                     json::array({"toolbox", "Toolbox meeting"}),
                                     json::array({"inspeksi", "Inspeksi APD / alat / tempat kerja"}),
                                     json::array({"insiden", "Insiden / kecelakaan"})});
  return t;
}

// Checked by isi_k3 only when the category is "insiden".
const json& k3_tingkat() {
  static const json t = json::array({json::array({"nyaris", "Nyaris celaka"}),
                                     json::array({"ringan", "Ringan (P3K)"}),
                                     json::array({"sedang", "Sedang (perawatan medis)"}),
                                     json::array({"berat", "Berat (hilang hari kerja)"}),
                                     json::array({"fatal", "Fatal"})});
  return t;
}

// Keeps three outcomes apart: a number, nothing entered, and an error. Callers can therefore treat
// a blank field as not given while still refusing text such as "abc".
Bantu<std::optional<double>> angka_isian(const json& v, std::string_view kunci, std::string_view label) {
  if (!v.is_object()) return std::optional<double>{};
  auto it = v.find(kunci);
  if (it == v.end() || json_kosong(*it)) return std::optional<double>{};
  // The field is known to be present and not blank here, so getting no number means that the entry
  // is wrong.
  auto n = angka_opsional(v, kunci);
  if (!n) return galat_bantu(isi_pesan("{} harus angka.", {std::string(label)}));
  return n;
}

namespace {

// The match is exact and case-sensitive: "Toolbox" is not the key "toolbox".
bool kunci_tabel(const json& tabel, const json& nilai) {
  if (!nilai.is_string()) return false;
  return std::any_of(tabel.begin(), tabel.end(), [&](const json& p) { return p[0] == nilai; });
}

// A present number field: the number (stored back in place), or `bukan`
// when it is no number, or `negatif` when below 0 (none: any sign).
Bantu<void> angka_tetap(json& isi, std::string_view kunci, std::string_view bukan,
                        std::optional<std::string_view> negatif) {
  if (!isi.contains(kunci)) return {};
  auto n = angka_opsional(isi, kunci);
  if (!n) return galat_bantu(bukan);
  if (negatif && *n < 0) return galat_bantu(*negatif);
  // Replaces what was typed with the number, so "12" is stored as 12.0 and later readers find a
  // numeric value.
  isi[std::string(kunci)] = angka_json(*n);
  return {};
}

Bantu<void> isi_k3(json& isi) {
  // A missing category becomes a text that matches no key, and so gets the same refusal as a wrong
  // one.
  const json kategori = isi.contains("kategori") ? isi["kategori"] : json("");
  if (!kunci_tabel(k3_kategori(), kategori))
    return galat_bantu("Pilih kategori K3 (induksi, toolbox, inspeksi, insiden).");
  // Stands before the early return because participants are checked for every category, not just
  // for incidents.
  PASTIKAN(angka_tetap(isi, "peserta", "Jumlah peserta harus angka.", "Jumlah peserta tidak boleh negatif."));
  // The other categories end here; a severity or victim count sent with them is stored as it came.
  if (kategori != "insiden") return {};
  if (!kunci_tabel(k3_tingkat(), isi.value("tingkat", json())))
    return galat_bantu("Insiden: pilih tingkat (nyaris celaka sampai fatal).");
  for (std::string k : {"korban", "hari_hilang"})
    PASTIKAN(angka_tetap(isi, k, isi_pesan("{} harus angka.", {k}), isi_pesan("{} tidak boleh negatif.", {k})));
  return {};
}

// Settles the limits first, from the note or its plan, then the test's name, and last the verdict.
// Changes `isi` in place, so after an error the object may be half normalised and must be dropped.
Bantu<void> isi_uji(Db& db, std::string_view proyek_id, json& isi) {
  auto min = COBA(angka_isian(isi, "syarat_min", "Syarat minimum"));
  auto maks = COBA(angka_isian(isi, "syarat_maks", "Syarat maksimum"));
  auto rencana = isi.value("rencana_id", json());
  // An empty or non-text plan id counts as no plan, and the note must then name its test itself.
  if (rencana.is_string() && !rencana.get_ref<const std::string&>().empty()) {
    auto r = COBA(db.satu("SELECT proyek_id, uji, syarat_min, syarat_maks, syarat_satuan FROM mutu_rencana WHERE id = ?1",
                          rencana.get_ref<const std::string&>()));
    if (!r) return galat_bantu("Rencana uji tidak ditemukan.");
    if ((*r)["proyek_id"] != proyek_id) return galat_bantu("Rencana uji bukan milik proyek ini.");
    // Only an absent name is taken from the plan. A blank one typed on the note stays and is
    // refused below.
    if (!isi.contains("uji")) isi["uji"] = (*r)["uji"];
    // Limits typed on the note replace the plan's as a pair.
    if (!min && !maks) {
      // A plan limit that is not a number leaves that side open. A note that types only a maximum
      // of 16 does not get here, so a planned minimum of 20 is not mixed in.
      const json& a = (*r)["syarat_min"];
      const json& b = (*r)["syarat_maks"];
      if (a.is_number()) min = a.get<double>();
      if (b.is_number()) maks = b.get<double>();
    }
    const json& satuan = (*r)["syarat_satuan"];
    if (!isi.contains("satuan_nilai") && satuan.is_string() && !satuan.get_ref<const std::string&>().empty())
      isi["satuan_nilai"] = satuan;
  }
  // Checked after the plan is read, since the plan may have supplied the name.
  const json uji = isi.value("uji", json());
  if (!uji.is_string() || pangkas(uji.get_ref<const std::string&>()).empty())
    return galat_bantu("Isi jenis uji (atau pilih dari rencana uji).");
  auto nilai = COBA(angka_isian(isi, "nilai", "Nilai hasil uji"));
  PASTIKAN(angka_tetap(isi, "umur", "Umur benda uji harus angka (hari).", std::nullopt));
  // Both keys are written even when there is no limit, as null. The note thus keeps the limits it
  // was judged by, including those from a plan, and simpan_ncr reads them from there.
  isi["syarat_min"] = min ? angka_json(*min) : json();
  isi["syarat_maks"] = maks ? angka_json(*maks) : json();
  if (nilai) isi["nilai"] = angka_json(*nilai);
  // Measured value plus at least one limit decides the verdict and overrides a typed `lulus`. Both
  // limits are inclusive and a missing one passes: 25 against a maximum of 25 passes, 25.01 fails.
  if (nilai && (min || maks)) {
    isi["lulus"] = (!min || *nilai >= *min) && (!maks || *nilai <= *maks);
    isi["lulus_dihitung"] = true;
    return {};
  }
  // Without a value to compare, the laboratory's verdict counts, but only as a true boolean; the
  // text "false" is refused. `lulus_dihitung` records which of the two ways was used.
  if (isi.contains("lulus") && isi["lulus"].is_boolean()) {
    isi["lulus_dihitung"] = false;
    return {};
  }
  return galat_bantu("Isi nilai hasil dan syaratnya, atau pilih lulus / tidak lulus menurut laporan lab.");
}

}  // namespace

// Works on a copy without the null fields, so in the checks below contains() means that a value
// was really sent. Input that is not an object becomes an empty one, and kinds without a branch
// are stored unchecked.
Bantu<json> isi_catatan_sah(Db& db, std::string_view proyek_id, std::string_view jenis, const json& isi) {
  json o = json::object();
  if (isi.is_object())
    for (const auto& [k, v] : isi.items())
      if (!v.is_null()) o[k] = v;
  if (jenis == "gambar") {
    if (o.contains("revisi")) {
      auto n = angka_opsional(o, "revisi");
      if (!n) return galat_bantu("Nomor revisi harus angka.");
      // A negative revision is raised to 0 rather than refused.
      o["revisi"] = angka_json(std::max(*n, 0.0));
    }
  } else if (jenis == "scm") {
    if (o.contains("tahap")) {
      double n = angka_opsional(o, "tahap").value_or(0);
      // Unreadable text has become 0 above and fails here with the same message. Fractions within
      // the range pass, so 1.5 is accepted.
      if (!(n >= 1 && n <= 3)) return galat_bantu("SCM tahap I, II, atau III.");
      o["tahap"] = n;
    }
  } else if (jenis == "k3") {
    PASTIKAN(isi_k3(o));
  } else if (jenis == "uji") {
    PASTIKAN(isi_uji(db, proyek_id, o));
  }
  return o;
}

Bantu<void> simpan_ncr(Db& db, std::string_view proyek_id, std::string_view uji_id, std::string_view oleh) {
  // One NCR per test, counted in the test's own project: a note elsewhere
  // that names this test must not keep its NCR from opening.
  auto ada = COBA(db.nilai<int64_t>(
                      "SELECT count(*) FROM catatan WHERE jenis = 'ncr' AND terkait_id = ?1 AND proyek_id = ?2",
                      uji_id, proyek_id))
                 .value_or(0);
  if (ada > 0) return {};
  // Reads the test back from the database, so it must already be saved with its normalised
  // contents; otherwise this ends in "Catatan tidak ditemukan.".
  auto uji = COBA(baca_catatan(db, uji_id));
  const json& isi = uji["isi"];
  auto angka = [&](std::string_view k) -> std::optional<double> {
    auto it = isi.find(k);
    if (it == isi.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
  };
  auto teks = [&](std::string_view k) {
    auto it = isi.find(k);
    return it != isi.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto min = angka("syarat_min"), maks = angka("syarat_maks"), nilai = angka("nilai");
  // Limits 8 and 12 give "8–12", a lone minimum of 20 gives "≥ 20", and no limits at all point to
  // the laboratory report.
  std::string syarat = min && maks ? angka_koma(*min) + "–" + angka_koma(*maks)
                       : min       ? "≥ " + angka_koma(*min)
                       : maks      ? "≤ " + angka_koma(*maks)
                                   : "menurut laporan lab";
  auto lokasi = isi.find("lokasi");
  std::string akhiran = lokasi != isi.end() && lokasi->is_string() ? " — " + lokasi->get<std::string>() : "";
  // Yields, for example, "UJI-003 Kadar air: 9,5 % (syarat ≤ 8) — STA 1+200". A test without a
  // unit leaves two spaces before the bracket, because the placeholder is filled with empty text.
  std::string judul = isi_pesan("{} {}: {} {} (syarat {}){}",
                                {uji["nomor"].get<std::string>(), teks("uji"),
                                 nilai ? angka_koma(*nilai) : "tidak memenuhi", teks("satuan_nilai"), syarat, akhiran});
  auto nomor = COBA(nomor_catatan_baru(db, proyek_id, "ncr", "NCR"));
  // Taken once, so that the created and changed times and the first history entry carry the same
  // moment.
  const std::string kini = waktu_teks();
  json riwayat = json::array(
      {{{"waktu", kini}, {"oleh", oleh}, {"ke", "terbuka"}, {"catatan", "dibuka otomatis dari hasil uji tidak lulus"}}});
  // The NCR takes over the test's date and work item, and terkait_id points back to the test. That
  // link is what the count at the top finds the next time.
  PASTIKAN(db.ubah(
      "INSERT INTO catatan(id, proyek_id, jenis, nomor, tanggal, judul, isi, status, tenggat, item_id, terkait_id, "
      "pembuat, dibuat, diubah, riwayat) VALUES (?1, ?2, 'ncr', ?3, ?4, ?5, '{}', 'terbuka', NULL, ?6, ?7, ?8, ?9, ?9, ?10)",
      uuid_v4(), proyek_id, nomor, uji.value("tanggal", std::string()), judul, uji["item_id"], std::string(uji_id),
      oleh, kini, riwayat.dump()));
  return {};
}

}  // namespace kestrova
