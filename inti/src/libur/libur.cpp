// The holiday calendar: its list with a warning when next year is missing, and its changes day by day.
#include "inti/src/libur/libur.hpp"

#include <algorithm>
#include <charconv>

#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

constexpr std::string_view KETERANGAN =
    "Sumber: SKB Menteri Agama, Menteri Ketenagakerjaan, dan Menteri PANRB tentang Hari Libur "
    "Nasional dan Cuti Bersama. Libur nasional = hari libur resmi untuk lembur (PP 35/2021). "
    "Cuti bersama tidak dihitung sebagai hari libur resmi untuk lembur, tetapi dilewati saat "
    "menghitung hari kerja kantor pemerintah.";

constexpr std::string_view PERINGATAN =
    "Daftar libur tahun {} belum ada. Bila SKB 3 Menteri tahun {} sudah terbit (biasanya "
    "September), tambahkan di sini agar lembur & hari kerja tepat.";

// The year after today's, taken from the first four characters of the date text, so 2026-06-15
// gives 2027. Today follows the company's time zone, so the answer can turn over while it is still
// the old year in UTC or in another zone.
int64_t tahun_depan() {
  std::string hari = tanggal_dari_hari(hari_ini());
  std::string_view empat = std::string_view(hari).substr(0, 4);
  int64_t tahun;
  auto [p, ec] = std::from_chars(empat.data(), empat.data() + empat.size(), tahun);
  // The pointer check matters as much as the error code: from_chars stops without an error at the
  // first non-digit, so a text like "20x6" would otherwise pass as year 20.
  if (ec != std::errc() || p != empat.data() + empat.size()) return 2027;
  return tahun + 1;
}

}  // namespace

// A `tahun` that is missing or no text binds as NULL and lists the whole table. A text is compared
// exactly, untrimmed, so "2026 " matches nothing.
HasilOperasi libur_daftar(Db& db, const json& args) {
  auto tahun = teks_opsional(args, "tahun");
  json libur = COBA(db.semua(
      "SELECT tanggal, nama, jenis, sumber FROM libur "
      "WHERE (?1 IS NULL OR substr(tanggal,1,4) = ?1) ORDER BY tanggal",
      tahun));
  // The years come from the whole table, whatever `tahun` asked for. The warning below depends on
  // that: listing 2026 alone must not report 2027 as missing.
  json daftar_tahun = json::array();
  for (auto& b : COBA(db.semua("SELECT DISTINCT substr(tanggal,1,4) AS tahun FROM libur ORDER BY 1")))
    daftar_tahun.push_back(b["tahun"]);

  std::string depan = std::to_string(tahun_depan());
  json peringatan = json::array();
  // Both sides are JSON texts, as substr yields text; a numeric year would never compare equal and
  // the warning would stay for good.
  if (std::find(daftar_tahun.begin(), daftar_tahun.end(), json(depan)) == daftar_tahun.end())
    peringatan.push_back(isi_pesan(PERINGATAN, {depan, depan}));

  return json{{"libur", std::move(libur)},
              {"tahun", std::move(daftar_tahun)},
              {"peringatan", std::move(peringatan)},
              {"keterangan", KETERANGAN}};
}

// Checks run in the order date, name, kind, source, and the first failure is the one answered;
// nothing is written before all four pass.
HasilOperasi libur_simpan(Db& db, const json& args) {
  auto tanggal_ketik = COBA(teks_wajib(args, "tanggal", "Tanggal"));
  // Stored in its one form so that the calendar sorts, cuts and matches as
  // text: 2026-1-5 is kept as 2026-01-05.
  auto tanggal = tanggal_baku(tanggal_ketik);
  if (!tanggal) return galat_bantu("Tanggal tidak valid (format TTTT-BB-HH).");
  auto nama = COBA(teks_wajib(args, "nama", "Nama hari libur"));
  // Only a missing kind becomes "libur"; an empty or padded text such as " cuti" is kept as typed
  // and refused below.
  std::string jenis = teks_opsional(args, "jenis").value_or("libur");
  if (jenis != "libur" && jenis != "cuti")
    return galat_bantu("Jenis harus libur nasional atau cuti bersama.");
  auto sumber_ketik = teks_opsional(args, "sumber");
  std::string sumber(sumber_ketik ? pangkas(*sumber_ketik) : std::string_view());
  if (sumber.empty())
    return galat_bantu("Tulis sumbernya (mis. SKB 3 Menteri No. … Tahun …), agar orang lain bisa memeriksa.");

  // One row per day: saving a day again overwrites its name, kind and source, while `dibuat` is
  // left out of the update and keeps the first entry's time. The conflict clause needs `tanggal`
  // to be unique in the table.
  PASTIKAN(db.ubah(
      "INSERT INTO libur(tanggal, nama, jenis, sumber, dibuat) VALUES (?1,?2,?3,?4,?5) "
      "ON CONFLICT(tanggal) DO UPDATE SET nama = excluded.nama, jenis = excluded.jenis, "
      "sumber = excluded.sumber",
      *tanggal, nama, jenis, sumber, waktu_teks()));
  return json{{"ok", true}, {"tanggal", *tanggal}};
}

HasilOperasi libur_hapus(Db& db, const json& args) {
  auto tanggal = COBA(teks_wajib(args, "tanggal", "Tanggal"));
  // Dates are stored in their one form; a date typed without its zeros
  // still names its row.
  std::string kunci = tanggal_baku(tanggal).value_or(tanggal);
  // Text that is no date goes into the query as typed, matches no row, and so gets the same "not
  // in the list" answer as an unknown day.
  PASTIKAN(db.ubah("DELETE FROM libur WHERE tanggal = ?1", kunci));
  if (db.perubahan() == 0) return galat_bantu("Tanggal itu tidak ada di daftar libur.");
  return json{{"ok", true}};
}


}  // namespace kestrova
