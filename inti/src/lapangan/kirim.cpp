// Storing a daily report sent from a phone. The phone makes the id and may
// send the same report again; a stored report is never edited, only
// rejected and replaced by a correction.
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "inti/src/lapangan/dalam.hpp"
#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Null means that `o` is no object or lacks the key; a key holding JSON null still gives a
// pointer, so callers test the type too. The pointer leads into `o` and is good only while `o`
// lives unchanged.
const json* anggota(const json& o, const char* kunci) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(kunci);
  return it == o.end() ? nullptr : &*it;
}

// The rows of `alat` or `bahan` that name something, unchanged.
json daftar_bernama(const json& args, const char* kunci) {
  json d = json::array();
  const json* v = anggota(args, kunci);
  if (!v || !v->is_array()) return d;
  for (const auto& e : *v) {
    const json* nama = anggota(e, "nama");
    // The type test must come before get_ref, which throws on a value that is not a string.
    // Trimming serves the test alone; the row keeps its name as sent.
    if (nama && nama->is_string() && !pangkas(nama->get_ref<const std::string&>()).empty()) d.push_back(e);
  }
  return d;
}

// A missing, null or blank field means "not filled in" and gives no value, while text that is no
// number is refused. Text is read in Indonesian notation: "1.100" is 1100.
Bantu<std::optional<double>> angka_alat(const json& baris, const std::string& nama, const char* kunci) {
  const json* v = anggota(baris, kunci);
  if (!v || v->is_null()) return std::optional<double>{};
  if (v->is_number()) return std::optional<double>{v->get<double>()};
  if (v->is_string()) {
    const auto& t = v->get_ref<const std::string&>();
    if (pangkas(t).empty()) return std::optional<double>{};
    if (auto n = baca_angka(t)) return std::optional<double>{*n};
  }
  return galat_bantu(isi_pesan("Alat \"{}\": isian {} harus angka.", {nama, kunci}));
}

// Needs a row that went through daftar_bernama: `nama` is read here without a check that it exists
// and is a string.
Bantu<void> cek_alat(const json& baris) {
  std::string nama(pangkas(baris["nama"].get_ref<const std::string&>()));
  struct Jam {
    const char* kunci;
    const char* label;
  };
  constexpr Jam JAM[] = {{"jam", "jam kerja"}, {"jam_idle", "jam menganggur"}, {"jam_rusak", "jam rusak"}};
  double nilai[3];
  // All three fields are parsed before a range is tested, so a field that is no number is reported
  // ahead of one that is out of range. A blank field counts as 0 hours.
  for (int i = 0; i < 3; ++i) nilai[i] = COBA(angka_alat(baris, nama, JAM[i].kunci)).value_or(0);
  for (int i = 0; i < 3; ++i)
    if (nilai[i] < 0 || nilai[i] > 24)
      return galat_bantu(isi_pesan("Alat \"{}\": {} 0–24 jam.", {nama, JAM[i].label}));
  // Each value can be in range and the sum still too large: 20 worked and 5 idle make 25 hours in
  // one day.
  if (nilai[0] + nilai[1] + nilai[2] > 24)
    return galat_bantu(isi_pesan("Alat \"{}\": jam kerja + menganggur + rusak lebih dari 24 jam per unit.", {nama}));
  auto awal = COBA(angka_alat(baris, nama, "hm_awal"));
  auto akhir = COBA(angka_alat(baris, nama, "hm_akhir"));
  // The meters are compared only when both were filled in; equal readings pass, as for a machine
  // that stood still.
  if (awal && akhir && *awal > *akhir)
    return galat_bantu(isi_pesan("Alat \"{}\": HM akhir lebih kecil dari HM awal.", {nama}));
  auto solar = COBA(angka_alat(baris, nama, "solar"));
  if (solar && *solar < 0) return galat_bantu(isi_pesan("Alat \"{}\": solar tidak boleh negatif.", {nama}));
  return {};
}

// A live report of this author for this day: one that is neither rejected
// nor replaced.
Bantu<std::optional<std::string>> laporan_tanggal_sama(Db& db, std::string_view proyek_id,
                                                       std::string_view oleh_id, std::string_view tanggal) {
  return db.nilai<std::string>(
      "SELECT id FROM lap_harian WHERE proyek_id = ?1 AND pembuat_id = ?2 AND tanggal = ?3 AND diganti = 0 "
      "AND status <> 'ditolak' LIMIT 1",
      proyek_id, oleh_id, tanggal);
}

// The tests run from existence to project, status, earlier correction and author, and the first
// that fails gives the message. A rejected report can be corrected once, by its author or by
// someone with the review right.
Bantu<void> cek_laporan_diperbaiki(Db& db, std::string_view ganti_id, std::string_view proyek_id,
                                   std::string_view oleh_id, bool boleh_periksa) {
  auto r = COBA(db.satu("SELECT proyek_id, status, pembuat_id, diganti FROM lap_harian WHERE id = ?1", ganti_id));
  if (!r) return galat_bantu("Laporan yang diperbaiki tidak ditemukan.");
  const json& l = *r;
  if (l["proyek_id"] != proyek_id) return galat_bantu("Laporan yang diperbaiki dari proyek lain.");
  if (l["status"] != "ditolak") return galat_bantu("Hanya laporan yang ditolak yang bisa diperbaiki.");
  if (l["diganti"] == 1) return galat_bantu("Laporan itu sudah diperbaiki.");
  if (l["pembuat_id"] != oleh_id && !boleh_periksa) return galat_bantu("Laporan itu dibuat orang lain.");
  return {};
}

// `kontrak` is the limit for the over-contract warning: the contract volume, or the item's own
// `volume` where no contract volume is stored.
struct Pekerjaan {
  std::string uraian;
  double kontrak = 0;
};

// Built by baca_volume after `item_id` was found among the project's items, so later code can look
// the item up without testing for it. `volume` is never negative, and it is 0 only when there is a
// note.
struct Volume {
  std::string item_id;
  double volume;
  std::string catatan;
};

// `hadir` is 1 or 0.5 of a day; `lembur` is overtime in hours, 0 to 12.
struct Absen {
  std::string tukang_id;
  double hadir;
  double lembur;
};

// A refusal names its item by number and description; the number is found
// only then (`nomor`), not for every item of the project beforehand.
Bantu<std::vector<Volume>> baca_volume(const json& args, const std::unordered_map<std::string, Pekerjaan>& item,
                                       NomorItem& nomor) {
  std::vector<Volume> hasil;
  const json* daftar = anggota(args, "volume");
  if (!daftar || !daftar->is_array()) return hasil;
  for (const auto& e : *daftar) {
    std::string id = teks_di(e, "item_id");
    auto it = item.find(id);
    // An unknown item cannot be named in the refusal, because its description would come from the
    // entry that was not found.
    if (it == item.end()) return galat_bantu("Pekerjaan tidak ada di kontrak proyek ini.");
    const json* v = anggota(e, "volume");
    std::optional<double> vol;
    if (v && v->is_number()) vol = v->get<double>();
    else if (v && v->is_string()) vol = baca_angka(v->get_ref<const std::string&>());
    // A missing volume leaves `vol` empty and is refused as not a number, just as unreadable text
    // is. Text such as "1.234,5" is read as 1234.5.
    if (!vol || *vol < 0) {
      const std::string sebut = COBA(nomor.sebut(id, it->second.uraian));
      return galat_bantu(isi_pesan(!vol ? "Volume {} harus angka." : "Volume {} tidak boleh negatif.", {sebut}));
    }
    std::string catatan(pangkas(teks_di(e, "catatan")));
    // A zero line is kept only for its note. Dropping the others also means that a blank line for
    // an item does not clash with a real line for the same item in the table's key.
    if (*vol == 0 && catatan.empty()) continue;
    hasil.push_back({std::move(id), *vol, std::move(catatan)});
  }
  return hasil;
}

Bantu<std::vector<Absen>> baca_absen(const json& args, const std::unordered_set<std::string>& tukang) {
  std::vector<Absen> hasil;
  const json* daftar = anggota(args, "absen");
  if (!daftar || !daftar->is_array()) return hasil;
  for (const auto& e : *daftar) {
    std::string id = teks_di(e, "tukang_id");
    if (!tukang.contains(id)) return galat_bantu("Tukang tidak terdaftar di proyek ini.");
    const json* h = anggota(e, "hadir");
    // A `hadir` that is missing or is not a JSON number counts as a full day, even the text "0.5";
    // `lembur` falls back to 0 in the same way.
    double hadir = h && h->is_number() ? h->get<double>() : 1;
    // Exact comparison is sound here, since 0.5 and 1 have exact binary forms.
    if (hadir != 0.5 && hadir != 1) return galat_bantu("Kehadiran: 1 (sehari) atau 0,5 (setengah hari).");
    const json* l = anggota(e, "lembur");
    double lembur = l && l->is_number() ? l->get<double>() : 0;
    if (!(lembur >= 0 && lembur <= 12)) return galat_bantu("Lembur 0–12 jam.");
    hasil.push_back({std::move(id), hadir, lembur});
  }
  return hasil;
}

// Each worker goes through simpan_tukang, which makes the checks. A refusal at the second worker
// comes after the first was written; the savepoint in lapangan_kirim takes that write back.
Bantu<void> simpan_tukang_baru(Db& db, const json& args, std::string_view proyek_id) {
  const json* daftar = anggota(args, "tukang_baru");
  if (!daftar || !daftar->is_array()) return {};
  for (const auto& e : *daftar) {
    auto salin = [&](const char* k) {
      const json* v = anggota(e, k);
      return v ? *v : json(nullptr);
    };
    // The project comes from the report and not from the worker's entry, so an entry cannot choose
    // another project. Missing fields are passed on as null.
    json a = {{"proyek_id", proyek_id}, {"id", salin("id")}, {"nama", salin("nama")}, {"keahlian", salin("keahlian")}};
    PASTIKAN(simpan_tukang(db, a));
  }
  return {};
}

// The ids that the report's lines of `kunci` name under `medan`.
std::string nama_di_baris(const json& args, const char* kunci, const char* medan) {
  // The ids are read with the same teks_di call as in baca_volume and baca_absen, so the keys
  // looked up there match those fetched here. Repeated ids do no harm inside IN.
  json nama = json::array();
  if (const json* daftar = anggota(args, kunci); daftar && daftar->is_array())
    for (const auto& e : *daftar) nama.push_back(teks_di(e, medan));
  return nama.dump();
}

// The project's work items that the report's volume lines name; a name
// that is not one of them is absent. Each is found by its id ("+" keeps the
// project's index out of the plan, which would walk every item of the
// project), so the check costs the report's lines, not the project's size.
Bantu<std::unordered_map<std::string, Pekerjaan>> peta_pekerjaan(Db& db, std::string_view proyek_id,
                                                                 const json& args) {
  auto st = COBA(db.siapkan("SELECT id, uraian, coalesce(vol_kontrak, volume) FROM item "
                            "WHERE id IN (SELECT value FROM json_each(?2)) AND +proyek_id = ?1"));
  PASTIKAN(st.ikat_semua(proyek_id, nama_di_baris(args, "volume", "item_id")));
  std::unordered_map<std::string, Pekerjaan> peta;
  while (COBA(st.langkah())) peta[st.kolom_teks(0)] = {st.kolom_teks(1), st.kolom_real(2)};
  return peta;
}

// The project's workers that the report's attendance lines name, found as
// the items are.
Bantu<std::unordered_set<std::string>> set_tukang(Db& db, std::string_view proyek_id, const json& args) {
  auto st = COBA(db.siapkan("SELECT id FROM tukang WHERE id IN (SELECT value FROM json_each(?2)) AND +proyek_id = ?1"));
  PASTIKAN(st.ikat_semua(proyek_id, nama_di_baris(args, "absen", "tukang_id")));
  std::unordered_set<std::string> s;
  while (COBA(st.langkah())) s.insert(st.kolom_teks(0));
  return s;
}

// Writing begins with the new workers, before the volume and attendance lines have been checked,
// so this must run inside the savepoint that lapangan_kirim opens.
HasilOperasi kirim(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto id = COBA(teks_wajib(args, "id", "Nomor laporan"));
  if (!id_sah(id)) return galat_pesan("Nomor laporan tidak valid.");
  std::string oleh_id = teks_opsional(args, "_oleh_id").value_or("");
  std::string oleh = teks_opsional(args, "_oleh").value_or("");

  // A resend is answered before anything else is looked at, so a report
  // that was valid when first stored is never refused later.
  if (auto ada = COBA(db.satu("SELECT proyek_id, pembuat_id FROM lap_harian WHERE id = ?1", id))) {
    // Author and project decide whether this is a resend; the contents are not compared. The same
    // id from another author or project is a clash, and nothing is said about the stored report.
    if ((*ada)["proyek_id"] == proyek_id && (*ada)["pembuat_id"] == oleh_id) return json{{"id", id}, {"sudah", true}};
    return galat_pesan("Nomor laporan sudah dipakai.");
  }

  auto mulai = COBA(mulai_lapangan(db, proyek_id));
  auto teks_tanggal = COBA(teks_wajib(args, "tanggal", "Tanggal"));
  auto hari = COBA(periksa_tanggal(teks_tanggal));
  // The start day itself is accepted.
  if (hari < mulai.mulai)
    return galat_pesan(isi_pesan("Tanggal laporan sebelum mulai kerja ({}).", {tanggal_dari_hari(mulai.mulai)}));
  // Tomorrow is still accepted: with today at 11 March, 12 March passes and 13 March is refused.
  if (hari > hari_ini() + 1) return galat_pesan("Tanggal laporan tidak boleh di masa depan.");
  // Stored in one form, so that the one-report-a-day check and the text
  // date ranges of recaps, wages and billing see 2025-1-5 as 2025-01-05.
  const std::string tanggal = tanggal_dari_hari(hari);

  std::string ganti_id = teks_opsional(args, "ganti_id").value_or("");
  // A correction skips the one-report-a-day check, so it may carry another date than the report it
  // replaces, even a day on which its author has a live report.
  if (!ganti_id.empty()) {
    const json* bp = anggota(args, "_boleh_periksa");
    // The review right needs the JSON value true; a missing key, the number 1 or the text "true"
    // does not give it.
    PASTIKAN(cek_laporan_diperbaiki(db, ganti_id, proyek_id, oleh_id, bp && *bp == true));
  } else if (COBA(laporan_tanggal_sama(db, proyek_id, oleh_id, tanggal))) {
    return galat_pesan(isi_pesan(
        "Anda sudah mengirim laporan tanggal {}. Laporan yang terkirim tidak bisa diubah; minta site manager "
        "menolaknya bila perlu diperbaiki.",
        {tanggal_indonesia(tanggal)}));
  }

  const json* c = anggota(args, "cuaca");
  json cuaca = c ? *c : json::object();
  // Only text under these three parts is checked. An empty string, a value of another type and
  // unknown parts pass, and are stored as sent.
  if (cuaca.is_object())
    for (const char* bagian : {"pagi", "siang", "sore"}) {
      const json* w = anggota(cuaca, bagian);
      if (w && w->is_string() && !w->get_ref<const std::string&>().empty() && *w != "cerah" && *w != "mendung" &&
          *w != "hujan")
        return galat_pesan("Cuaca tidak dikenal.");
    }

  std::optional<double> jam_hujan = angka_opsional(args, "jam_hujan");
  // Zero or less is stored as NULL, the same as no rain. The negated test would drop a NaN as
  // well.
  if (jam_hujan && !(*jam_hujan > 0)) jam_hujan.reset();
  if (jam_hujan && *jam_hujan > 24) return galat_pesan("Jam hujan maksimal 24.");

  // Must come before set_tukang reads the table, so that attendance lines can name a worker who is
  // introduced in this same report.
  PASTIKAN(simpan_tukang_baru(db, args, proyek_id));

  auto item = COBA(peta_pekerjaan(db, proyek_id, args));
  NomorItem nomor(db, proyek_id);
  auto volume = COBA(baca_volume(args, item, nomor));
  auto absen = COBA(baca_absen(args, COBA(set_tukang(db, proyek_id, args))));

  std::string catatan(pangkas(teks_di(args, "catatan")));
  std::string kendala(pangkas(teks_di(args, "kendala")));
  // Equipment and materials alone do not make a report. A volume line of 0 without a note was
  // already dropped and does not count either.
  if (volume.empty() && absen.empty() && catatan.empty() && kendala.empty())
    return galat_pesan(
        "Laporan masih kosong: isi tenaga yang hadir, pekerjaan, atau catatan (mis. libur karena hujan).");

  json alat = daftar_bernama(args, "alat");
  // The list is already filtered, so a row without a name is dropped and not refused, even with 99
  // hours in it.
  for (const auto& baris : alat) PASTIKAN(cek_alat(baris));
  json bahan = daftar_bernama(args, "bahan");

  // The report row goes in before its lines, which refer to it by `lap_id`. A new report starts as
  // 'diajukan', and `ganti_id` is NULL unless it is a correction.
  PASTIKAN(db.ubah(
      "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, cuaca, jam_hujan, catatan, "
      "kendala, alat, bahan, status, ganti_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
      "'diajukan', ?13)",
      id, proyek_id, tanggal, oleh_id, oleh, waktu_teks(), cuaca.dump(), jam_hujan, catatan, kendala, alat.dump(),
      bahan.dump(), ganti_id.empty() ? std::optional<std::string>() : std::optional<std::string>(ganti_id)));
  for (const auto& v : volume)
    PASTIKAN(db.ubah("INSERT INTO lap_volume(lap_id, item_id, volume, catatan) VALUES (?1, ?2, ?3, ?4)", id,
                     v.item_id, v.volume, v.catatan));
  for (const auto& a : absen)
    PASTIKAN(db.ubah("INSERT INTO lap_absen(lap_id, tukang_id, hadir, lembur) VALUES (?1, ?2, ?3, ?4)", id,
                     a.tukang_id, a.hadir, a.lembur));
  // From here on cek_laporan_diperbaiki refuses a second correction of the same report.
  if (!ganti_id.empty()) PASTIKAN(db.ubah("UPDATE lap_harian SET diganti = 1 WHERE id = ?1", ganti_id));

  // Warn, never cap: the site manager decides whether the volume is real.
  std::vector<std::string> dipasang;
  for (const auto& v : volume) dipasang.push_back(v.item_id);
  // Read after the lines were inserted, so the totals already hold this report: 6 approved earlier
  // and 4 sent now give 10. Adding the new volume again would count it twice.
  auto terpasang = COBA(volume_kumulatif_item(db, proyek_id, dipasang));
  json lebih = json::array();
  for (const auto& v : volume) {
    const double kumulatif = terpasang[v.item_id];
    const auto& k = item.at(v.item_id);
    // The margin absorbs rounding in sums of decimal fractions, so a total that just reaches the
    // contract is not flagged: 10 of 10 passes, 10.001 of 10 warns.
    if (kumulatif > k.kontrak + 1e-9)
      lebih.push_back(isi_pesan("{} (kumulatif {} dari kontrak {})",
                                {k.uraian, format_angka(kumulatif), format_angka(k.kontrak)}));
  }
  return json{{"id", id}, {"lebih_kontrak", std::move(lebih)}};
}

}  // namespace

// Any refusal inside kirim undoes all it wrote, including new workers and a report row whose lines
// failed.
HasilOperasi lapangan_kirim(Db& db, const json& args) {
  return dalam_savepoint(db, [&] { return kirim(db, args); });
}

}  // namespace kestrova
