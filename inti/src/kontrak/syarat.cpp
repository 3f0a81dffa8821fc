// The two savers of the contract row. Each field is checked and written on
// its own, so an edit that sends a few fields leaves the others as stored;
// a refusal part-way relies on the caller's savepoint to undo the fields
// already written.
#include <array>
#include <cmath>
#include <string>

#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Checks the fields of a contract edit and writes them one column at a time to the project's row
// in `kontrak`. Both savers look a field up with ambil, skip it when it is absent, turn it into
// text, a number or a list, and pass it to tulis, so a field's JSON key is also its column name.
// The order matters in simpan_syarat_bayar, where two checks read back values written a few lines
// earlier. Lists are validated as a whole and stored as one JSON text, replacing the previous
// list.
constexpr double EPS = 1e-9;

// Null means the key is absent; a key holding JSON null gives a valid pointer to that null. The
// savers rely on the difference: absent leaves the column alone, while a blank value can clear it.
// The pointer refers into `args` and is valid only as long as that object.
const json* ambil(const json& args, std::string_view kunci) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(kunci);
  return it == args.end() ? nullptr : &*it;
}

// A number or a number-like text; a JSON number that is not finite (one the
// engine built itself) is none here.
std::optional<double> angka_dari(const json& v) {
  auto x = angka_atau_teks(v);
  if (x && v.is_number() && !std::isfinite(*x)) return std::nullopt;
  return x;
}

// Gives the text itself, untrimmed and without a copy. It throws when the value is not a JSON
// string, so callers test is_string first.
const std::string& teks_pilihan(const json& v) { return v.get_ref<const std::string&>(); }

template <std::size_t N>
bool salah_satu(const std::array<std::string_view, N>& daftar, std::string_view v) {
  for (auto d : daftar)
    if (d == v) return true;
  return false;
}

// The column names below come from the fixed lists of this file only.
template <class T>
Bantu<void> tulis(Db& db, std::string_view proyek_id, std::string_view kolom, const T& nilai) {
  // A column name cannot be bound as a parameter, so it is joined into the statement while the
  // value and the project id are bound. An UPDATE that matches no row is not an error in SQL,
  // which is why the contract row has to exist beforehand.
  std::string sql = "UPDATE kontrak SET ";
  sql += kolom;
  sql += " = ?2 WHERE proyek_id = ?1";
  return db.ubah(sql, proyek_id, nilai);
}

// Blank clears, a number is kept, anything else is no number.
Bantu<std::optional<double>> angka_isian(const json& v) {
  // Blank is a success with no number in it, and writing that clears the column. Callers must
  // therefore skip absent fields before coming here, or an edit would wipe what it did not
  // mention.
  if (json_kosong(v)) return std::optional<double>{};
  auto x = angka_dari(v);
  if (!x) return galat_bantu("Isian angka tidak valid.");
  return x;
}

constexpr std::array<std::string_view, 16> KOLOM_TEKS{
    "nomor",          "pihak_instansi", "pihak_nama",       "pihak_jabatan",
    "penyedia_nama",  "penyedia_jabatan", "spmk_nomor",     "jaminan_nomor",
    "jaminan_penerbit", "cara_bayar",   "sumber_dana",      "catatan",
    "pengawas_instansi", "pengawas_nama", "pengawas_jabatan", "ba_judul"};
constexpr std::array<std::string_view, 4> KOLOM_TANGGAL{"tanggal", "spmk_tanggal", "mulai", "jaminan_sd"};

// Replaces the whole list. Entries that are not objects or have no name are dropped before their
// percentage is looked at, and a value that is not a list stores an empty one.
Bantu<void> simpan_potongan(Db& db, std::string_view proyek_id, const json& v) {
  json daftar = json::array();
  if (v.is_array()) {
    for (const auto& e : v) {
      if (!e.is_object()) continue;
      std::string nama = teks_json(e.value("nama", json()));
      if (nama.empty()) continue;
      // A missing or unreadable percentage becomes -1, so the range test below refuses it with the
      // same message as a number out of range.
      double persen = angka_dari(e.value("persen", json())).value_or(-1.0);
      if (persen < 0 || persen > 100) return galat_bantu("Persentase potongan harus antara 0 dan 100.");
      daftar.push_back({{"nama", nama}, {"persen", persen}});
    }
  }
  return tulis(db, proyek_id, "potongan", daftar.dump());
}

Bantu<void> simpan_ttd(Db& db, std::string_view proyek_id, const json& v) {
  json daftar = json::array();
  int n = 0;
  for (const auto& e : v) {
    // Counts every entry, blank ones included, so the position in the message matches the list as
    // the user sent it.
    ++n;
    auto baca = [&](const char* k) { return e.is_object() ? teks_json(e.value(k, json())) : std::string(); };
    std::string peran = baca("peran"), nama = baca("nama"), jabatan = baca("jabatan"), instansi = baca("instansi");
    if (peran.empty() && nama.empty() && jabatan.empty() && instansi.empty()) continue;
    if (peran.empty())
      return galat_bantu(isi_pesan("Penanda tangan BA ke-{}: tulis perannya (mis. Diperiksa, Disetujui, Mengetahui).",
                                   {std::to_string(n)}));
    daftar.push_back({{"peran", peran}, {"instansi", instansi}, {"nama", nama}, {"jabatan", jabatan}});
  }
  // Tested after the blank entries are dropped, so seven entries with one blank still pass.
  if (daftar.size() > 6) return galat_bantu("Penanda tangan BA paling banyak 6.");
  return tulis(db, proyek_id, "ttd_ba", daftar.dump());
}

// Both columns of the schedule are cumulative. With payments 30, 60, 100 each is larger than the
// last and the final one is 100, so the list passes; 30, 30, 100 is refused at the second
// instalment. The physical requirement may stay level but not fall.
Bantu<void> simpan_jadwal_termin(Db& db, std::string_view proyek_id, const json& v) {
  json daftar = json::array();
  double persen_lalu = 0, syarat_lalu = 0;
  int n = 0;
  for (const auto& e : v) {
    ++n;
    if (!e.is_object()) continue;
    json p = e.value("persen", json()), s = e.value("syarat", json());
    if (json_kosong(p) && json_kosong(s)) continue;
    std::string ke = std::to_string(n);
    auto persen = angka_dari(p);
    if (!persen) return galat_bantu(isi_pesan("Termin {}: persen pembayaran harus angka.", {ke}));
    double syarat = 0;
    // A blank requirement counts as 0. After an instalment with a requirement of 20 it is
    // therefore refused as lower than the one before.
    if (!json_kosong(s)) {
      auto x = angka_dari(s);
      if (!x) return galat_bantu(isi_pesan("Termin {}: syarat fisik harus angka.", {ke}));
      syarat = *x;
    }
    if (*persen <= 0 || *persen > 100)
      return galat_bantu(isi_pesan("Termin {}: pembayaran kumulatif harus 0–100% (tertulis {}%).",
                                   {ke, format_angka_lengkap(*persen)}));
    if (syarat < 0 || syarat > 100)
      return galat_bantu(isi_pesan("Termin {}: syarat fisik harus 0–100%.", {ke}));
    // EPS makes two percentages that differ only by floating-point noise count as equal, and so as
    // no increase. Starting from 0, the first instalment is only held to being above zero.
    if (*persen <= persen_lalu + EPS)
      return galat_bantu(isi_pesan(
          "Termin {}: pembayaran kumulatif ({}%) harus lebih besar dari termin sebelumnya ({}%). Tulis "
          "kumulatif, mis. 30, 60, 100.",
          {ke, format_angka_lengkap(*persen), format_angka_lengkap(persen_lalu)}));
    if (syarat_lalu > syarat + EPS)
      return galat_bantu(isi_pesan("Termin {}: syarat fisik ({}%) tidak boleh lebih kecil dari termin sebelumnya ({}%).",
                                   {ke, format_angka_lengkap(syarat), format_angka_lengkap(syarat_lalu)}));
    daftar.push_back({{"persen", *persen}, {"syarat", syarat}});
    // Updated only for accepted rows, so a blank row between two instalments does not disturb the
    // comparison.
    persen_lalu = *persen;
    syarat_lalu = syarat;
  }
  // A list left empty skips this test and is stored, which is how a schedule is removed.
  if (!daftar.empty() && std::fabs(persen_lalu - 100) > EPS)
    return galat_bantu(isi_pesan("Termin terakhir harus 100% (tertulis {}%).", {format_angka_lengkap(persen_lalu)}));
  return tulis(db, proyek_id, "jadwal_termin", daftar.dump());
}

// A fixed-choice text: ignored unless a JSON text, compared exactly.
template <std::size_t N>
Bantu<void> simpan_pilihan(Db& db, std::string_view proyek_id, const json& args, std::string_view kunci,
                           const std::array<std::string_view, N>& boleh, std::string_view tolak) {
  const json* v = ambil(args, kunci);
  // A null or a number leaves the stored choice as it is, whereas an empty text goes on to the
  // comparison and is refused unless the list contains it.
  if (!v || !v->is_string()) return {};
  if (!salah_satu(boleh, teks_pilihan(*v))) return galat_bantu(tolak);
  return tulis(db, proyek_id, kunci, teks_pilihan(*v));
}

}  // namespace

Bantu<std::optional<double>> angka_rentang_opsional(const json& args, std::string_view kunci,
                                                    std::string_view label, double bawah, double atas) {
  const json* v = ambil(args, kunci);
  // Absent and blank look the same to the caller, so one that wants blank to clear the column has
  // to test for the key itself, as is done for `mos_persen`.
  if (!v || json_kosong(*v)) return std::optional<double>{};
  auto x = angka_dari(*v);
  if (!x || *x < bawah || *x > atas)
    return galat_bantu(isi_pesan("{} harus angka {}–{}.", {std::string(label), format_angka_lengkap(std::round(bawah)),
                                                            format_angka_lengkap(std::round(atas))}));
  return x;
}

// Fields are taken in the fixed order below and not in that of `args`, so when several are wrong
// the first one in this order gives the message.
Bantu<void> simpan_data_kontrak(Db& db, std::string_view proyek_id, const json& args) {
  for (auto kolom : KOLOM_TEKS) {
    const json* v = ambil(args, kolom);
    if (v && v->is_string()) PASTIKAN(tulis(db, proyek_id, kolom, teks_json(*v)));
  }
  for (auto kolom : KOLOM_TANGGAL) {
    const json* v = ambil(args, kolom);
    if (!v || !v->is_string()) continue;
    std::string t = teks_json(*v);
    // An empty date skips the check and is written as empty text, which clears the date.
    if (!t.empty()) {
      // Stored in its one form, so every reader of the column can compare
      // and parse it the same way.
      auto baku = tanggal_baku(t);
      if (!baku) return galat_bantu(isi_pesan("Tanggal \"{}\" tidak valid (format TTTT-BB-HH).", {t}));
      t = *baku;
    }
    PASTIKAN(tulis(db, proyek_id, kolom, t));
  }
  for (std::string_view kolom : {"uang_muka", "retensi"}) {
    const json* v = ambil(args, kolom);
    if (!v) continue;
    auto x = COBA(angka_isian(*v));
    if (x && (*x < 0 || *x > 100)) return galat_bantu("Persentase harus antara 0 dan 100.");
    PASTIKAN(tulis(db, proyek_id, kolom, x));
  }
  for (std::string_view kolom : {"waktu_hari", "pemeliharaan_hari"}) {
    const json* v = ambil(args, kolom);
    if (!v) continue;
    auto x = COBA(angka_isian(*v));
    std::optional<long long> hari;
    if (x) {
      // Rounded before the range test, so 3650.4 is stored as 3650 while 3650.5 becomes 3651 and
      // is refused. The conversion to an integer comes only after the test, because converting a
      // double outside the integer's range is undefined.
      double r = std::round(*x);
      if (r < 0 || r > 3650) return galat_bantu("Jumlah hari harus 0–3650.");
      hari = static_cast<long long>(r);
    }
    PASTIKAN(tulis(db, proyek_id, kolom, hari));
  }
  for (std::string_view kolom : {"nilai_tertulis", "jaminan_nilai"}) {
    const json* v = ambil(args, kolom);
    if (!v) continue;
    auto x = COBA(angka_isian(*v));
    if (x && *x < 0) return galat_bantu("Nilai tidak boleh negatif.");
    PASTIKAN(tulis(db, proyek_id, kolom, x));
  }
  if (const json* v = ambil(args, "potongan")) PASTIKAN(simpan_potongan(db, proyek_id, *v));
  // Stamped last, and even when no field was sent. simpan_syarat_bayar writes no time of its own.
  return db.ubah("UPDATE kontrak SET diubah = ?2 WHERE proyek_id = ?1", proyek_id, waktu_teks());
}

Bantu<void> simpan_syarat_bayar(Db& db, std::string_view proyek_id, const json& args) {
  // Both bounds are read and checked before either is written. A blank one is treated like an
  // absent one and keeps the stored value.
  auto um_mulai = COBA(angka_rentang_opsional(args, "um_mulai", "Angsuran uang muka mulai pada prestasi (%)", 0, 99));
  auto um_lunas = COBA(angka_rentang_opsional(args, "um_lunas", "Uang muka lunas pada prestasi (%)", 1, 100));
  if (um_mulai) PASTIKAN(tulis(db, proyek_id, "um_mulai", *um_mulai));
  if (um_lunas) PASTIKAN(tulis(db, proyek_id, "um_lunas", *um_lunas));
  // Tested on every call against what is stored, so an edit of one bound
  // cannot pass the other.
  auto um = COBA(db.satu("SELECT um_mulai, um_lunas FROM kontrak WHERE proyek_id = ?1", proyek_id));
  if (um) {
    // A bound not yet stored counts as the widest one, 0 for the start and 100 for the end. With a
    // stored end of 60, an edit that sends only a start of 70 has already written it by now and is
    // refused here.
    double mulai = (*um)["um_mulai"].is_number() ? (*um)["um_mulai"].get<double>() : 0;
    double lunas = (*um)["um_lunas"].is_number() ? (*um)["um_lunas"].get<double>() : 100;
    if (!(lunas > mulai + EPS))
      return galat_bantu(isi_pesan(
          "Uang muka harus lunas pada prestasi yang lebih besar dari prestasi mulai angsuran (mulai {}%, lunas {}%).",
          {format_angka_lengkap(mulai), format_angka_lengkap(lunas)}));
  }
  PASTIKAN(simpan_pilihan(db, proyek_id, args, "termin_dasar", std::array<std::string_view, 2>{"kini", "awal"},
                          "Dasar persen termin tidak dikenal (nilai kontrak saat ini / awal)."));
  // The key is tested first so that a blank can be told from an absent field. Blank and 0 both
  // clear the column.
  if (ambil(args, "mos_persen")) {
    auto mos = COBA(angka_rentang_opsional(args, "mos_persen", "Pembayaran material on site (% harga satuan pekerjaan)", 0, 100));
    PASTIKAN(tulis(db, proyek_id, "mos_persen", mos && *mos > 0 ? mos : std::optional<double>{}));
  }
  // Unlike `mos_persen`, a blank penalty rate or limit leaves the stored number in place, while a
  // 0 is written as 0.
  if (auto x = COBA(angka_rentang_opsional(args, "denda_permil", "Denda per hari (per seribu)", 0, 50)))
    PASTIKAN(tulis(db, proyek_id, "denda_permil", *x));
  if (auto x = COBA(angka_rentang_opsional(args, "denda_maks", "Batas denda (% nilai kontrak)", 0, 100)))
    PASTIKAN(tulis(db, proyek_id, "denda_maks", *x));
  // Has to come before `denda_dasar`, whose check reads this column back. That lets one edit send
  // the section value together with the base that needs it.
  if (const json* v = ambil(args, "denda_bagian")) {
    std::optional<double> x;
    if (!json_kosong(*v)) {
      x = angka_dari(*v);
      if (!x || *x <= 0) return galat_bantu("Nilai bagian kontrak (dasar denda) harus angka rupiah lebih dari 0.");
    }
    PASTIKAN(tulis(db, proyek_id, "denda_bagian", x));
  }
  if (const json* v = ambil(args, "denda_dasar"); v && v->is_string()) {
    constexpr std::array<std::string_view, 5> DASAR{"kontrak_dpp", "bagian_dpp", "kontrak", "sisa_dpp", "sisa"};
    if (!salah_satu(DASAR, teks_pilihan(*v))) return galat_bantu("Dasar denda tidak dikenal.");
    if (teks_pilihan(*v) == "bagian_dpp") {
      // Read from the row and not from `args`, so a section value stored by an earlier edit is
      // enough too.
      auto bagian = COBA(db.nilai<double>("SELECT denda_bagian FROM kontrak WHERE proyek_id = ?1", proyek_id));
      if (!bagian || !(*bagian > 0))
        return galat_bantu("Denda dari harga bagian kontrak: tulis nilai bagian kontrak sebelum PPN (Rp) sesuai SSKK.");
    }
    PASTIKAN(tulis(db, proyek_id, "denda_dasar", teks_pilihan(*v)));
  }
  if (const json* v = ambil(args, "ttd_ba"); v && v->is_array()) PASTIKAN(simpan_ttd(db, proyek_id, *v));
  if (const json* v = ambil(args, "pemungut_ppn")) {
    // Three outcomes: 1 for yes, 0 for no, and no value for JSON null, an empty text or
    // \"otomatis\". Texts are compared exactly, so \"Ya\" is refused, as are numbers and lists.
    std::optional<int> pungut;
    bool kenal = true;
    if (v->is_null()) {
    } else if (v->is_boolean()) {
      pungut = v->get<bool>() ? 1 : 0;
    } else if (v->is_string()) {
      const auto& t = teks_pilihan(*v);
      if (t == "ya") pungut = 1;
      else if (t == "tidak") pungut = 0;
      else kenal = t.empty() || t == "otomatis";
    } else {
      kenal = false;
    }
    if (!kenal) return galat_bantu("Pemungut PPN: ya / tidak.");
    PASTIKAN(tulis(db, proyek_id, "pemungut_ppn", pungut));
  }
  PASTIKAN(simpan_pilihan(db, proyek_id, args, "skema_bayar", std::array<std::string_view, 2>{"prestasi", "termin"},
                          "Cara bayar tidak dikenal (sesuai prestasi / termin tetap)."));
  PASTIKAN(simpan_pilihan(db, proyek_id, args, "retensi_cara", std::array<std::string_view, 2>{"potong", "jaminan"},
                          "Cara retensi tidak dikenal."));
  // Blank clears the rate, while 0 is kept as a real rate of zero.
  if (const json* v = ambil(args, "pph_persen")) {
    std::optional<double> x;
    if (!json_kosong(*v)) {
      x = angka_dari(*v);
      if (!x || *x < 0 || *x > 30) return galat_bantu("PPh harus angka 0–30 (%).");
    }
    PASTIKAN(tulis(db, proyek_id, "pph_persen", x));
  }
  // Only a list reaches the saver; null or text leaves the stored schedule alone, and an empty
  // list clears it.
  if (const json* v = ambil(args, "jadwal_termin"); v && v->is_array())
    PASTIKAN(simpan_jadwal_termin(db, proyek_id, *v));
  return {};
}

}  // namespace kestrova
