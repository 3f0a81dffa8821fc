// The fixed-asset register and its straight-line depreciation by the tax
// groups, from the month of acquisition to the month of disposal.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "inti/src/akuntansi/akuntansi.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Stores fixed assets in the aset table and works out their depreciation for a report date. Saving
// checks the form, brings dates to full form and writes inside a savepoint. Listing reads the raw
// rows and passes each through hitung_penyusutan_aset with one common date, so months,
// accumulation and book value are computed on each call and not stored. The group table serves
// both sides: it is the list of codes a save accepts and the source of the life in years.
constexpr std::array<KelompokSusut, 6> KELOMPOK = {{
    {"1", 4, "Kelompok 1 (4 tahun) — mis. komputer, alat kecil, alat komunikasi"},
    {"2", 8, "Kelompok 2 (8 tahun) — mis. truk, dump truck, crane, buldozer (peralatan konstruksi)"},
    {"3", 16, "Kelompok 3 (16 tahun) — harta yang tidak tercantum di lampiran PMK 72/2023"},
    {"4", 20, "Kelompok 4 (20 tahun) — mesin berat untuk konstruksi"},
    {"bp", 20, "Bangunan permanen (20 tahun)"},
    {"bt", 10, "Bangunan tidak permanen (10 tahun)"},
}};

// The number written in part of a date text; 0 when that part is not one.
int64_t angka_bagian(std::string_view teks, size_t dari, size_t panjang) {
  // substr throws when the start lies past the end, so a text too short for this part gives 0
  // here.
  if (teks.size() < dari) return 0;
  std::string_view b = teks.substr(dari, panjang);
  int64_t n = 0;
  auto [p, ec] = std::from_chars(b.data(), b.data() + b.size(), n);
  // The digits must fill the whole part: "2026-3-5" read from position 5 for 2 characters gives
  // "3-", which counts as 0 and not as 3.
  return ec == std::errc() && p == b.data() + b.size() ? n : 0;
}
// Numbers months in one running count so that differences cross year ends: "2025-03" is 2025 * 12
// + 3 = 24303 and "2025-06" is 24306.
int64_t indeks_bulan(std::string_view tanggal) { return angka_bagian(tanggal, 0, 4) * 12 + angka_bagian(tanggal, 5, 2); }

// Null, missing and non-text values all become "", which is how an asset without a disposal date
// is recognised below.
std::string teks_kolom(const json& baris, const char* kunci) {
  auto it = baris.find(kunci);
  return it != baris.end() && it->is_string() ? it->get<std::string>() : std::string();
}
double angka_kolom(const json& baris, const char* kunci) {
  auto it = baris.find(kunci);
  return it != baris.end() && it->is_number() ? it->get<double>() : 0;
}
json atau_null(const json& baris, const char* kunci) {
  auto it = baris.find(kunci);
  return it == baris.end() ? json(nullptr) : *it;
}

// A number as the asset form sends it: a JSON number, or a text in
// Indonesian or English grouping (blank is 0); missing is 0, an unreadable
// text none.
std::optional<double> angka_atau_nol(const json& args, std::string_view kunci) {
  auto it = args.find(kunci);
  if (it == args.end()) return 0.0;
  if (it->is_number()) return it->get<double>();
  // A JSON null or boolean counts as 0, so a null price fails the check for more than 0 while a
  // null residual value passes.
  if (!it->is_string()) return 0.0;
  std::string_view t = pangkas(it->get_ref<const std::string&>());
  if (t.empty()) return 0.0;
  return baca_angka(t);
}

constexpr std::string_view BUKTI_KAS_SALAH =
    "Bukti kas harus transaksi kas keluar kategori \"Pembelian aset tetap\".";

// The voucher that paid for the asset: an outgoing one of category "aset"
// that still stands (not rejected, not reversed).
Bantu<void> cek_bukti_kas(Db& db, std::string_view kas_id) {
  auto r = COBA(db.satu("SELECT kategori, arah, status, sumber, ganti_id FROM kas WHERE id = ?1", kas_id));
  // A voucher that does not exist gets the same message as one that does not qualify.
  if (!r) return galat_bantu(BUKTI_KAS_SALAH);
  const json& k = *r;
  if (teks_kolom(k, "kategori") != "aset" || teks_kolom(k, "arah") != "keluar" || teks_kolom(k, "status") == "ditolak" ||
      teks_kolom(k, "sumber") == "balik" || !k["ganti_id"].is_null())
    return galat_bantu(BUKTI_KAS_SALAH);
  return {};
}

}  // namespace

int umur_kelompok(std::string_view kode) {
  for (const auto& k : KELOMPOK)
    if (k.kode == kode) return k.umur;
  // A code outside the table still gets a life, so the monthly division never meets a zero. Saving
  // is stricter and refuses such a code.
  return 16;
}

// Counts the months from acquisition up to the last one that has ended, limits them to the asset's
// life and multiplies by the monthly amount.
json hitung_penyusutan_aset(const json& aset, std::string_view sd) {
  const int umur = umur_kelompok(teks_kolom(aset, "kelompok"));
  const double harga = angka_kolom(aset, "harga"), residu = angka_kolom(aset, "residu");
  // Rounded before it is multiplied, so the remainder stays in the book value: 10,000,000 over 48
  // months is 208,333.33 a month, 9,999,999.84 in total, leaving 0.16.
  const double per_bulan = bulat_sen((harga - residu) / (umur * 12.0));
  // A month counts once it has ended, as the ledger books it on its last
  // day; the month of disposal ends on the disposal day.
  const std::string lepas = teks_kolom(aset, "lepas_tanggal");
  int64_t akhir;
  // Compared as text, which orders dates correctly only in the full YYYY-MM-DD form. A disposal
  // after the report date is ignored.
  if (!lepas.empty() && lepas <= sd) {
    akhir = indeks_bulan(lepas);
  } else {
    const auto hari = tanggal_ke_hari(sd);
    // The month has ended when the next day is a first: 2028-02-28 is followed by the 29th, so
    // February is still running. A date that cannot be read counts as a running month.
    const bool habis = hari && tanggal_dari_hari(*hari + 1).ends_with("-01");
    akhir = indeks_bulan(sd) - (habis ? 0 : 1);
  }
  // The + 1 includes the acquisition month: bought 2025-03-20 and reported 2025-05-31 gives 24305
  // - 24303 + 1 = 3. The clamp yields 0 for reports before acquisition and stops at the full life.
  const int64_t bulan =
      std::clamp<int64_t>(akhir - indeks_bulan(teks_kolom(aset, "tanggal")) + 1, 0, int64_t{umur} * 12);
  const double akumulasi = bulat_sen(per_bulan * static_cast<double>(bulan));
  return {{"id", teks_kolom(aset, "id")},
          {"nama", teks_kolom(aset, "nama")},
          {"kelompok", teks_kolom(aset, "kelompok")},
          {"tanggal", teks_kolom(aset, "tanggal")},
          {"catatan", teks_kolom(aset, "catatan")},
          {"harga", angka_json(harga)},
          {"residu", angka_json(residu)},
          {"kas_id", atau_null(aset, "kas_id")},
          {"lepas_tanggal", atau_null(aset, "lepas_tanggal")},
          {"lepas_nilai", atau_null(aset, "lepas_nilai")},
          {"umur", umur},
          {"per_bulan", angka_json(per_bulan)},
          {"bulan", bulan},
          {"akumulasi", angka_json(akumulasi)},
          {"nilai_buku", angka_json(bulat_sen(harga - akumulasi))}};
}

HasilOperasi akun_aset_daftar(Db& db, const json& args) {
  // A report date that is no date is today: a text like "2026-3" would
  // otherwise count months from a year or month of 0.
  const auto arg = teks_opsional(args, "sd");
  // The same date is returned as sd, so the caller sees which day the figures are for.
  const std::string sd = (arg ? tanggal_baku(pangkas(*arg)) : std::nullopt).value_or(tanggal_dari_hari(hari_ini()));
  json baris = COBA(db.semua(
      "SELECT /* seluruh: daftar aset perusahaan */ id, nama, kelompok, tanggal, harga, residu, kas_id, "
      "lepas_tanggal, lepas_nilai, catatan FROM aset "
      "ORDER BY tanggal"));
  json aset = json::array();
  for (const auto& b : baris) aset.push_back(hitung_penyusutan_aset(b, sd));
  json kelompok = json::array();
  for (const auto& k : KELOMPOK) kelompok.push_back({{"kode", k.kode}, {"umur", k.umur}, {"nama", k.nama}});
  return json{{"aset", std::move(aset)}, {"kelompok", std::move(kelompok)}, {"sd", sd}};
}

HasilOperasi akun_aset_simpan(Db& db, const json& args) {
  // An error returned after the insert, such as a refused disposal date, must also undo the
  // insert.
  return dalam_savepoint(db, [&]() -> HasilOperasi {
    std::string id = teks_opsional(args, "id").value_or("");
    const std::string nama = COBA(teks_wajib(args, "nama", "Nama aset"));
    const std::string kelompok = COBA(teks_wajib(args, "kelompok", "Kelompok penyusutan"));
    if (std::none_of(KELOMPOK.begin(), KELOMPOK.end(), [&](const auto& k) { return k.kode == kelompok; }))
      return galat_pesan("Kelompok penyusutan tidak dikenal (PMK 72/2023).");
    const std::string tanggal_arg = COBA(teks_wajib(args, "tanggal", "Tanggal perolehan"));
    // Stored in its full form, so that text comparisons of dates hold.
    const auto tanggal = tanggal_baku(tanggal_arg);
    if (!tanggal) return galat_pesan("Tanggal perolehan tidak valid.");
    const auto harga = angka_atau_nol(args, "harga");
    // Written as a negated comparison so that NaN is refused too; isfinite then stops infinity.
    if (!harga || !(*harga > 0) || !std::isfinite(*harga)) return galat_pesan("Harga perolehan harus angka lebih dari 0.");
    const auto residu = angka_atau_nol(args, "residu");
    if (!residu || !(*residu >= 0) || !(*residu < *harga))
      return galat_pesan("Nilai sisa harus 0 atau lebih kecil dari harga.");
    std::optional<std::string> kas_id = teks_opsional(args, "kas_id");
    if (kas_id) kas_id = std::string(pangkas(*kas_id));
    // A blank voucher id becomes none, so it is neither looked up nor stored as an empty text.
    if (kas_id && kas_id->empty()) kas_id.reset();
    if (kas_id) PASTIKAN(cek_bukti_kas(db, *kas_id));
    const std::string catatan(pangkas(teks_opsional(args, "catatan").value_or("")));
    if (id.empty()) id = uuid_v4();
    // On an existing id the creator, creation time and disposal columns keep their values, while
    // the other columns are overwritten. An edit therefore has to send every field again: a
    // residual value left out becomes 0.
    PASTIKAN(db.ubah(
        "INSERT INTO aset(id, nama, kelompok, tanggal, harga, residu, kas_id, catatan, pembuat, dibuat) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10) ON CONFLICT(id) DO UPDATE SET nama = excluded.nama, "
        "kelompok = excluded.kelompok, tanggal = excluded.tanggal, harga = excluded.harga, residu = excluded.residu, "
        "kas_id = excluded.kas_id, catatan = excluded.catatan",
        id, nama, kelompok, *tanggal, *harga, *residu, kas_id, catatan, teks_opsional(args, "_oleh").value_or(""),
        waktu_teks()));
    const std::string lepas_arg = teks_opsional(args, "lepas_tanggal").value_or("");
    // Without a disposal date in the form, a disposal already stored stays as it is.
    if (!lepas_arg.empty()) {
      const auto lepas = tanggal_baku(pangkas(lepas_arg));
      // Both dates are in full form, so text order is date order; the acquisition day itself is
      // accepted.
      if (!lepas || *lepas < *tanggal)
        return galat_pesan("Tanggal pelepasan tidak valid (harus sesudah perolehan).");
      PASTIKAN(db.ubah("UPDATE aset SET lepas_tanggal = ?2, lepas_nilai = ?3 WHERE id = ?1", id, *lepas,
                       angka_atau_nol(args, "lepas_nilai")));
    }
    return json{{"id", id}};
  });
}

}  // namespace kestrova
