// Wage vouchers: the record every reader shares, the list, creation, refill
// and deletion of drafts.
#include <cmath>
#include <string>
#include <unordered_map>

#include "inti/src/kas/kas.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/upah/dalam.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

// Reads the voucher's header without its lines or attendance. baca_bon_upah builds on it and
// cek_bon_draf checks it; an unknown id is an error here, so neither has to test for it.
Bantu<json> detail_bon_upah(Db& db, std::string_view id) {
  auto st = COBA(db.siapkan(
      "SELECT id, proyek_id, nomor, sd, status, pembuat, dibuat, setuju_oleh, setuju_waktu, status_catatan, kas_id "
      "FROM bon_upah WHERE id = ?1"));
  PASTIKAN(st.ikat(1, id));
  if (!COBA(st.langkah())) return galat_bantu("Bon upah tidak ditemukan.");
  json h = st.baris_json();
  // Set again as an integer; index 2 is the place of nomor in the SELECT, so the two must move
  // together.
  h["nomor"] = st.kolom_int(2);
  return h;
}

// The guard that refill and deletion call before they write. It returns the header, so a caller
// can take the project and date from it without a second read.
Bantu<json> cek_bon_draf(Db& db, std::string_view id) {
  json h = COBA(detail_bon_upah(db, id));
  // A status that is not text counts as empty and is refused as well.
  std::string status = h["status"].is_string() ? h["status"].get<std::string>() : "";
  if (status != "draf")
    return galat_bantu("Bon upah berstatus " + status + "; hanya draf yang bisa diubah.");
  return h;
}

// Puts the whole voucher together: header, one line per worker, attendance and totals. Amounts are
// read as stored on the lines and not worked out from the current rates. json_bon_upah takes its
// figures from here too, so the list and the opened voucher agree.
HasilOperasi baca_bon_upah(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Bon upah"));
  json rekam = COBA(detail_bon_upah(db, id));

  json baris = json::array();
  double hari_orang = 0, lembur_jam = 0, pokok = 0, lembur = 0, tambahan = 0;
  double bruto = 0, potongan = 0, pph = 0, dibayar = 0;
  {
    // Distinct working days per worker in one pass over the voucher's
    // attendance, not one count per line.
    std::unordered_map<std::string, int64_t> hari_berbeda;
    {
      auto st = COBA(db.siapkan(
          "SELECT tukang_id, count(DISTINCT tanggal) FROM bon_absen WHERE bon_id = ?1 GROUP BY tukang_id"));
      PASTIKAN(st.ikat(1, id));
      while (COBA(st.langkah())) hari_berbeda[st.kolom_teks(0)] = st.kolom_int(1);
    }
    auto st = COBA(db.siapkan(
        "SELECT b.tukang_id, t.nama, t.keahlian, b.hari, b.lembur_jam, b.upah_harian, b.lembur_tarif, "
        "b.upah_pokok, b.lembur_nilai, b.tambahan, b.tambahan_ket, b.libur_hari, b.potongan, b.potongan_ket, "
        "b.pph FROM bon_upah_baris b JOIN tukang t ON t.id = b.tukang_id "
        "WHERE b.bon_id = ?1 ORDER BY t.keahlian, t.nama"));
    PASTIKAN(st.ikat(1, id));
    // Columns are found by name, once before the loop, so a change of order in this SELECT does
    // not shift the values.
    const KolomBernama k(st);
    const int c_tukang_id = k["tukang_id"], c_nama = k["nama"], c_keahlian = k["keahlian"], c_hari = k["hari"],
              c_lembur_jam = k["lembur_jam"], c_upah_harian = k["upah_harian"], c_lembur_tarif = k["lembur_tarif"],
              c_upah_pokok = k["upah_pokok"], c_lembur_nilai = k["lembur_nilai"], c_tambahan = k["tambahan"],
              c_tambahan_ket = k["tambahan_ket"], c_libur_hari = k["libur_hari"], c_potongan = k["potongan"],
              c_potongan_ket = k["potongan_ket"], c_pph = k["pph"];
    while (COBA(st.langkah())) {
      // Gross pay, then what is paid out. With a base of 500000, overtime of 100000, no addition,
      // a deduction of 50000 and tax of 3000, gross is 600000 and 547000 is paid.
      const double g = st.kolom_real(c_upah_pokok) + st.kolom_real(c_lembur_nilai) + st.kolom_real(c_tambahan);
      const double bayar = g - st.kolom_real(c_potongan) - st.kolom_real(c_pph);
      auto ditemukan = hari_berbeda.find(st.kolom_teks(c_tukang_id));
      // A worker can have a line without attendance, which counts as 0 days.
      const int64_t hk = ditemukan == hari_berbeda.end() ? 0 : ditemukan->second;
      // The division starts at two days, so 0 days cannot divide by zero and the gross stands as
      // it is. A gross of 3000000 over two days averages 1500000 and is not flagged in
      // di_atas_ter; for one day it stays 3000000 and is. Exactly 2500000 is not flagged.
      const double rata = hk >= 2 ? g / static_cast<double>(hk) : g;
      json b = {{"tukang_id", st.kolom_teks(c_tukang_id)},
                {"nama", st.kolom_teks(c_nama)},
                {"keahlian", st.kolom_teks(c_keahlian)},
                {"hari", angka_json(st.kolom_real(c_hari))},
                {"lembur_jam", angka_json(st.kolom_real(c_lembur_jam))},
                {"upah_harian", angka_json(st.kolom_real(c_upah_harian))},
                {"lembur_tarif",
                 st.kolom_null(c_lembur_tarif) ? json(nullptr) : angka_json(st.kolom_real(c_lembur_tarif))},
                {"upah_pokok", angka_json(st.kolom_real(c_upah_pokok))},
                {"lembur_nilai", angka_json(st.kolom_real(c_lembur_nilai))},
                {"tambahan", angka_json(st.kolom_real(c_tambahan))},
                {"tambahan_ket", st.kolom_teks(c_tambahan_ket)},
                {"libur_hari", angka_json(st.kolom_real(c_libur_hari))},
                {"potongan", angka_json(st.kolom_real(c_potongan))},
                {"potongan_ket", st.kolom_teks(c_potongan_ket)},
                {"pph", angka_json(st.kolom_real(c_pph))},
                {"bruto", angka_json(g)},
                {"dibayar", angka_json(bayar)},
                {"hari_kerja", hk},
                {"rata_harian", angka_json(rata)},
                {"di_atas_ter", rata > 2500000}};
      // The totals add the column values themselves, not the JSON figures made from them above.
      hari_orang += st.kolom_real(c_hari);
      lembur_jam += st.kolom_real(c_lembur_jam);
      pokok += st.kolom_real(c_upah_pokok);
      lembur += st.kolom_real(c_lembur_nilai);
      tambahan += st.kolom_real(c_tambahan);
      bruto += g;
      potongan += st.kolom_real(c_potongan);
      pph += st.kolom_real(c_pph);
      dibayar += bayar;
      baris.push_back(std::move(b));
    }
  }
  json absen = json::array();
  {
    // The order by date matters beyond display: the first and last rows give dari and sampai
    // below.
    auto st = COBA(db.siapkan(
        "SELECT tanggal, tukang_id, hadir, lembur, nilai, libur FROM bon_absen WHERE bon_id = ?1 ORDER BY tanggal"));
    PASTIKAN(st.ikat(1, id));
    while (COBA(st.langkah()))
      absen.push_back({{"tanggal", st.kolom_teks(0)},
                       {"tukang_id", st.kolom_teks(1)},
                       {"hadir", angka_json(st.kolom_real(2))},
                       {"lembur", angka_json(st.kolom_real(3))},
                       {"nilai", angka_json(st.kolom_real(4))},
                       {"libur", st.kolom_teks(5)}});
  }
  // Both are null for a voucher without attendance. They must be read before absen is moved into
  // rekam.
  rekam["dari"] = absen.empty() ? json(nullptr) : absen.front()["tanggal"];
  rekam["sampai"] = absen.empty() ? json(nullptr) : absen.back()["tanggal"];
  rekam["total"] = {{"hari_orang", angka_json(hari_orang)},
                    {"lembur_jam", angka_json(lembur_jam)},
                    {"upah_pokok", angka_json(pokok)},
                    {"lembur", angka_json(lembur)},
                    {"tambahan", angka_json(tambahan)},
                    {"bruto", angka_json(bruto)},
                    {"potongan", angka_json(potongan)},
                    {"pph", angka_json(pph)},
                    {"dibayar", angka_json(dibayar)},
                    // The words of the figure printed beside them.
                    {"terbilang", terbilang_rupiah(dibayar)}};
  rekam["baris"] = std::move(baris);
  rekam["absen"] = std::move(absen);
  // The project's working days per week as set now, not a value kept with the voucher. The
  // hari_kerja inside each line is something else: the worker's count of distinct days.
  rekam["hari_kerja"] = COBA(hari_kerja_proyek(db, rekam["proyek_id"].get<std::string>()));
  // The key "kas" exists only when a payment is linked; json_bon_upah tests for the key itself.
  if (rekam["kas_id"].is_string()) rekam["kas"] = COBA(baca_kas(db, rekam["kas_id"].get<std::string>()));
  return rekam;
}

// Totals per voucher id, across all projects, from a single query instead of one baca_bon_upah per
// voucher.
Bantu<std::unordered_map<std::string, TotalBon>> total_bon_upah_semua(Db& db) {
  // The lines in the order upah.bon_baca adds them up, for the same sums to
  // the last bit.
  auto st = COBA(db.siapkan(
      "SELECT /* seluruh: bon upah yang dibukukan perusahaan */ u.id, b.upah_pokok, b.lembur_nilai, b.tambahan, "
      "b.potongan, b.pph FROM bon_upah u LEFT JOIN (bon_upah_baris b JOIN tukang t ON t.id = b.tukang_id) "
      "ON b.bon_id = u.id ORDER BY u.id, t.keahlian, t.nama"));
  std::unordered_map<std::string, TotalBon> total;
  while (COBA(st.langkah())) {
    // This creates the entry before the null check, so a voucher without lines is in the result
    // too, with nothing added to it.
    TotalBon& t = total[st.kolom_teks(0)];
    if (st.kolom_null(1)) continue;
    // Added up as one expression, as the gross in baca_bon_upah is. Floating-point sums depend on
    // the order of the additions, so splitting this could change the last bits.
    t.bruto += st.kolom_real(1) + st.kolom_real(2) + st.kolom_real(3);
    t.potongan += st.kolom_real(4);
    t.pph += st.kolom_real(5);
  }
  return total;
}

// The short row of the voucher list. It reads the full voucher and picks from it, which costs a
// complete read per row but leaves no second set of sums to keep in step.
Bantu<json> json_bon_upah(Db& db, std::string_view id) {
  json r = COBA(baca_bon_upah(db, json{{"id", std::string(id)}}));
  // The number of lines, which is the number of workers on the voucher.
  json baris = {{"tukang", r["baris"].size()}};
  for (const char* k : {"id", "nomor", "sd", "dari", "sampai", "status", "status_catatan"})
    baris[k] = kunci_atau_null(r, k);
  const json& total = r["total"];
  for (const char* k : {"hari_orang", "bruto", "dibayar"}) baris[k] = kunci_atau_null(total, k);
  baris["kas_nomor"] = r.contains("kas") ? kunci_atau_null(r["kas"], "nomor") : json(nullptr);
  return baris;
}

// The project's highest number plus one, or 1 for its first voucher. Gaps are not filled: 1, 2 and
// 4 lead to 5. If the highest draft is deleted, its number is given out again.
Bantu<int64_t> nomor_bon_baru(Db& db, std::string_view proyek_id) {
  auto n = COBA(db.nilai<int64_t>("SELECT max(nomor) FROM bon_upah WHERE proyek_id = ?1", proyek_id));
  return n.value_or(0) + 1;
}

// Counts reports, not attendance rows: EXISTS takes a submitted report with ten workers once and
// leaves out one without attendance.
Bantu<int64_t> laporan_absen_diajukan(Db& db, std::string_view proyek_id) {
  auto n = COBA(db.nilai<int64_t>(
      "SELECT count(*) FROM lap_harian h WHERE h.proyek_id = ?1 AND h.status = 'diajukan' "
      "AND EXISTS (SELECT 1 FROM lap_absen a WHERE a.lap_id = h.id)",
      proyek_id));
  return n.value_or(0);
}

HasilOperasi upah_bon_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  json bon = json::array();
  {
    // The ids are read in full first, newest number first, and each voucher is then read by its
    // own queries.
    auto ids = COBA(db.semua("SELECT id FROM bon_upah WHERE proyek_id = ?1 ORDER BY nomor DESC", proyek_id));
    for (const auto& r : ids) bon.push_back(COBA(json_bon_upah(db, r["id"].get<std::string>())));
  }
  const std::string hari = tanggal_dari_hari(hari_ini());
  // The same date limits the attendance and goes back as hari_ini, so the counts and the date
  // shown belong together.
  auto siap = COBA(absensi_siap_bon(db, proyek_id, hari));
  double hari_orang = 0;
  // Person-days, not records: two records with hadir 1 and 0.5 count as 2 in absensi_belum_dibon
  // and as 1.5 here.
  for (const auto& a : siap) hari_orang += a.hadir;
  return json{{"bon", std::move(bon)},
              {"absensi_belum_dibon", siap.size()},
              {"hari_orang_belum", angka_json(hari_orang)},
              {"laporan_belum_diperiksa", COBA(laporan_absen_diajukan(db, proyek_id))},
              {"hari_ini", hari}};
}

// The caller supplies the id, which makes a repeated request harmless: the second one finds the
// voucher and writes nothing. A new voucher passes the stage and date checks, gets its number and
// row, and is then filled by hitung_bon_upah.
HasilOperasi upah_bon_buat(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto id = COBA(teks_wajib(args, "id", "Nomor bon"));
  if (!id_sah(id)) return galat_pesan("Nomor bon tidak valid.");
  // Comes before the stage and date checks, so a repeat is answered with "sudah" even if those
  // would now refuse it. An id used by another project is refused.
  if (auto ada = COBA(db.nilai<std::string>("SELECT proyek_id FROM bon_upah WHERE id = ?1", id))) {
    if (*ada == proyek_id) return json{{"id", id}, {"sudah", true}};
    return galat_pesan("Nomor bon sudah dipakai.");
  }
  PASTIKAN(wajib_tahap_kontrak(db, proyek_id));
  auto sd = COBA(ambil_tanggal(args, "sd", "Absensi s.d. tanggal"));
  int64_t nomor = COBA(nomor_bon_baru(db, proyek_id));
  // The row goes in before the fill, which is given the voucher's id. Status is not set here and
  // takes the column's default.
  PASTIKAN(db.ubah("INSERT INTO bon_upah(id, proyek_id, nomor, sd, pembuat, dibuat) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                   id, proyek_id, nomor, sd, teks_opsional(args, "_oleh").value_or(""), waktu_teks()));
  int64_t n = COBA(hitung_bon_upah(db, id, proyek_id, sd));
  return json{{"id", id}, {"nomor", nomor}, {"absensi", n}};
}

// Fills the draft again using the project and end date stored in its header; the arguments supply
// just the id. The number stays the same.
HasilOperasi upah_bon_isi_ulang(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Bon upah"));
  json h = COBA(cek_bon_draf(db, id));
  int64_t n = COBA(hitung_bon_upah(db, id, h["proyek_id"].get<std::string>(), h["sd"].get<std::string>()));
  return json{{"absensi", n}};
}

HasilOperasi upah_bon_hapus(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Bon upah"));
  // The DELETE below filters by id alone, so this check is what protects a voucher that is no
  // longer a draft. It also refuses an unknown id.
  PASTIKAN(cek_bon_draf(db, id));
  PASTIKAN(db.ubah("DELETE FROM bon_upah WHERE id = ?1", id));
  return json{{"ok", true}};
}

}  // namespace kestrova
