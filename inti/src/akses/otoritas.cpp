// Approval limits.
#include "inti/src/akses/otoritas.hpp"

#include <algorithm>
#include <cmath>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/akses/susun_pesan.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/upah/upah.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"

namespace kestrova {

namespace {

// Decides whether a user may approve a given value by comparing it with the limits batas_otoritas
// stores per role, and maintains those rows. periksa_otoritas looks the kind up in this table,
// reads its rules from the database on each call, and falls back to the approve right on the
// kind's section while no rule exists. A saved or deleted rule therefore counts at the next check.
// The readers in between turn a record id into the value to be checked and decide nothing
// themselves.
const std::vector<JenisOtoritas> JENIS = {
    {"po", "Pembelian / PO", "po"},
    {"kas", "Kas keluar / pembayaran", "kas"},
    {"upah", "Bon upah", "absensi"},
    {"cco", "Addendum / CCO", "cco"},
};

// The pointer aims into JENIS, which is constant and lives as long as the program, so it may be
// kept. The match is exact, and an unknown code gives nullptr, which callers must test before use.
const JenisOtoritas* cari_jenis(std::string_view kode) {
  for (const auto& j : JENIS)
    if (j.kode == kode) return &j;
  return nullptr;
}

bool aturan_membolehkan(const json& maks, double nilai) {
  // Null stands for no limit. A limit that is neither null nor a number refuses, so a malformed
  // row grants nothing.
  if (maks.is_null()) return true;
  if (!maks.is_number()) return false;
  // The margin absorbs rounding in small sums: 0.1 + 0.2 gives 0.30000000000000004, which still
  // passes a limit of 0.3. A NaN value fails the comparison and is refused.
  return nilai <= maks.get<double>() + 0.000000001;
}

double angka_atau_nol(const json& v) { return v.is_number() ? v.get<double>() : 0.0; }

}  // namespace

const std::vector<JenisOtoritas>& daftar_jenis_otoritas() { return JENIS; }

Bantu<bool> punya_batas_otoritas(Db& db, std::string_view jenis, const std::vector<std::string>& peran) {
  // The limit is not read here, so a row counts whatever its maks.
  auto baris = COBA(db.semua("SELECT peran FROM batas_otoritas WHERE jenis = ?1", jenis));
  for (const auto& b : baris) {
    if (!b["peran"].is_string()) continue;
    const auto& kode = b["peran"].get_ref<const std::string&>();
    for (const auto& p : peran)
      if (p == kode) return true;
  }
  return false;
}

Bantu<PutusanOtoritas> periksa_otoritas(Db& db, const ProfilPengguna& p, std::string_view jenis,
                                        double nilai) {
  const JenisOtoritas* j = cari_jenis(jenis);
  if (!j) return std::unexpected(std::string("Jenis persetujuan tidak dikenal."));
  // Creation order keeps the role names of the reason stable.
  auto aturan = COBA(db.semua("SELECT peran, maks FROM batas_otoritas WHERE jenis = ?1 ORDER BY rowid", jenis));
  // Once the kind has a single rule this fallback is closed to everyone: a role without a row is
  // refused below even when it holds the approve right on the section.
  if (aturan.empty()) {
    if (periksa_hak(p, j->bagian, 'S'))
      return PutusanOtoritas{true, "Belum ada batas nilai; Anda berhak menyetujui bagian ini."};
    return PutusanOtoritas{
        false, akses_rinci::susun("Peran Anda tidak berhak menyetujui \"{}\".", nama_bagian(j->bagian))};
  }
  for (const auto& a : aturan) {
    if (!a["peran"].is_string()) continue;
    const auto& kode = a["peran"].get_ref<const std::string&>();
    bool milik = false;
    for (const auto& r : p.peran)
      if (r == kode) milik = true;
    // A limit that is too low does not end the search. With limits of 50 and 100 on the user's
    // roles, a value of 80 fails the first and passes the second, so the highest one decides.
    if (milik && aturan_membolehkan(a["maks"], nilai)) return PutusanOtoritas{true, "Dalam batas otoritas Anda."};
  }
  std::vector<std::string> nama;
  // The answer is already a refusal; this pass gathers the roles whose limit covers the value, for
  // the reason text.
  for (const auto& a : aturan) {
    if (!aturan_membolehkan(a["maks"], nilai) || !a["peran"].is_string()) continue;
    std::string kode = a["peran"].get<std::string>();
    auto n = COBA(db.nilai<std::string>("SELECT nama FROM peran WHERE kode = ?1", kode));
    // The code is shown when no name is found for the role.
    std::string tampil = n.value_or(kode);
    if (std::find(nama.begin(), nama.end(), tampil) == nama.end()) nama.push_back(tampil);
  }
  if (nama.empty()) return PutusanOtoritas{false, "Nilai melebihi semua batas otoritas yang diatur."};
  std::string gabung;
  for (size_t i = 0; i < nama.size(); ++i) {
    if (i) gabung += " / ";
    gabung += nama[i];
  }
  return PutusanOtoritas{false, akses_rinci::susun("Melebihi batas otoritas Anda; perlu persetujuan {}.", gabung)};
}

// ---- value sources ----------------------------------------------------------
// Small reads over the stored records, computing the same totals as the
// records' own readers.

Bantu<double> nilai_po_otoritas(Db& db, std::string_view id) {
  // The order's own total, so a line bought in bags is valued per bag.
  auto po = COBA(detail_po(db, id));
  return angka_atau_nol(po["total"]);
}

Bantu<double> nilai_kas_otoritas(Db& db, std::string_view id) {
  auto v = COBA(db.nilai<double>("SELECT nilai FROM kas WHERE id = ?1", id));
  return v.value_or(0);
}

Bantu<double> bruto_bon_otoritas(Db& db, std::string_view id) {
  json bon = COBA(baca_bon_upah(db, json{{"id", std::string(id)}}));
  return angka_atau_nol(bon["total"]["bruto"]);
}

Bantu<double> bruto_opname_otoritas(Db& db, std::string_view id) {
  json klaim = COBA(hitung_opname_borongan(db, json{{"id", std::string(id)}}));
  return angka_atau_nol(klaim["hitung"]["bruto"]);
}

Bantu<double> nilai_otoritas_cco(Db& db, std::string_view id_mentah) {
  std::string id(pangkas(id_mentah));
  if (id.empty()) return std::unexpected(std::string("CCO wajib diisi."));
  // The left join keeps a CCO whose project row is absent; ppn is then null and the tax factor
  // becomes 1.
  auto cco = COBA(db.satu("SELECT c.proyek_id AS proyek_id, p.ppn AS ppn FROM cco c "
                          "LEFT JOIN proyek p ON p.id = c.proyek_id WHERE c.id = ?1",
                          id));
  if (!cco) return std::unexpected(std::string("Usulan perubahan (CCO) tidak ditemukan."));
  auto baris = COBA(db.semua("SELECT hs, vol_lama, vol_baru FROM cco_item WHERE cco_id = ?1 ORDER BY urut", id));
  double tambah = 0, kurang = 0;
  for (const auto& b : baris) {
    double selisih = (angka_atau_nol(b["vol_baru"]) - angka_atau_nol(b["vol_lama"])) * angka_atau_nol(b["hs"]);
    if (selisih > 0) tambah += selisih;
    else kurang -= selisih;
  }
  double f = 1 + angka_atau_nol((*cco)["ppn"]) / 100;
  // Increases and reductions add up instead of cancelling. At a price of 100, going from 10 to 15
  // units gives tambah 500 and from 20 to 17 gives kurang 300; with ppn 11 the result is 800 *
  // 1.11 = 888, while the net change would be 222.
  return (tambah + kurang) * f;
}

// ---- operations -------------------------------------------------------------

HasilOperasi otoritas_daftar(Db& db, const json&) {
  // SQLite sorts null first, so the IS NULL key is needed to put unlimited rules last within their
  // kind.
  auto baris = COBA(db.semua(
      "SELECT b.id AS id, b.jenis AS jenis, b.peran AS peran, p.nama AS nama_peran, b.maks AS maks "
      "FROM batas_otoritas b JOIN peran p ON p.kode = b.peran "
      "ORDER BY b.jenis, b.maks IS NULL, b.maks"));
  // JSON has no number for infinity, so such a limit goes out as null, the same form as no limit.
  for (auto& b : baris)
    if (!b["maks"].is_number() || !std::isfinite(b["maks"].get<double>())) b["maks"] = nullptr;
  return baris;
}

HasilOperasi otoritas_simpan(Db& db, const json& args) {
  std::string jenis = COBA(teks_wajib(args, "jenis", "Jenis persetujuan"));
  if (!cari_jenis(jenis)) return galat_pesan("Jenis persetujuan tidak dikenal.");
  std::string peran = COBA(teks_wajib(args, "peran", "Peran"));
  auto ada = COBA(db.nilai<int64_t>("SELECT count(*) FROM peran WHERE kode = ?1", peran));
  if (ada.value_or(0) == 0) return galat_pesan("Peran tidak dikenal.");

  std::optional<double> maks;
  // Missing, null and blank all mean no limit. This is settled before parsing because an empty
  // result from angka_opsional is treated as an error below.
  bool tanpa_batas = !args.is_object() || !args.contains("maks") || args["maks"].is_null() ||
                     (args["maks"].is_string() && pangkas(args["maks"].get_ref<const std::string&>()).empty());
  if (!tanpa_batas) {
    maks = angka_opsional(args, "maks");
    // NaN needs its own test, since NaN <= 0 is false and would pass the next check.
    if (!maks || std::isnan(*maks)) return galat_pesan("Batas nilai harus angka.");
    if (*maks <= 0) return galat_pesan("Batas nilai harus lebih dari 0 (kosongkan untuk tanpa batas).");
  }
  std::string id = teks_opsional(args, "id").value_or("");
  if (id.empty()) id = uuid_v4();
  std::string sekarang = waktu_teks();
  // An id that is not stored yet is inserted as given; for a stored one dibuat keeps its first
  // value.
  PASTIKAN(db.ubah(
      "INSERT INTO batas_otoritas(id, jenis, peran, maks, dibuat, diubah) VALUES (?1, ?2, ?3, ?4, ?5, ?5) "
      "ON CONFLICT(id) DO UPDATE SET jenis = excluded.jenis, peran = excluded.peran, maks = excluded.maks, "
      "diubah = excluded.diubah",
      id, jenis, peran, maks, sekarang));
  return json{{"id", id}};
}

HasilOperasi otoritas_hapus(Db& db, const json& args) {
  std::string id = COBA(teks_wajib(args, "id", "Aturan"));
  // An unknown id still answers ok. Deleting the last rule of a kind returns that kind to the
  // approve-right fallback in periksa_otoritas.
  PASTIKAN(db.ubah("DELETE FROM batas_otoritas WHERE id = ?1", id));
  return json{{"ok", true}};
}

HasilOperasi otoritas_periksa(Db& db, const ProfilPengguna& p, const json& args) {
  auto nilai = angka_opsional(args, "nilai");
  if (!nilai) return galat_pesan("Nilai harus angka.");
  std::string jenis = COBA(teks_wajib(args, "jenis", "Jenis"));
  // The value comes from the arguments, not from a record. A refusal is a normal reply with boleh
  // false; an unknown kind is an error.
  auto putusan = COBA(periksa_otoritas(db, p, jenis, *nilai));
  return json{{"boleh", putusan.boleh}, {"alasan", putusan.alasan}};
}

}  // namespace kestrova
