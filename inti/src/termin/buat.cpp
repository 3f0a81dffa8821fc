// Opening a new bill: the down payment, the next progress bill with the
// approved field volumes up to its closing date (never below the last
// approved bill's), or a retention release
// (whole project or one hand-over part), with the order of billing kept.
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/termin/dalam.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova {

using namespace termin_rinci;

namespace {

// The validated head shared by all three kinds of bill. termin_buat_isi fills it once, then hands
// it to buat_termin, buat_retensi or buat_uang_muka, so those builders rely on the id, the date
// and the payment terms being checked already.
struct Umum {
  std::string proyek_id, id, tanggal, dibuat, pembuat;
  SyaratBayar syarat;
};

// The stored form of a date argument, or `salah` as the refusal.
Bantu<std::string> tanggal_atau_galat(std::string_view teks, std::string_view salah) {
  auto baku = tanggal_baku(pangkas(teks));
  if (!baku) return std::unexpected(std::string(salah));
  return *baku;
}

// Every refusal comes before the first insert. The header row goes in next, then one termin_item
// row for each starting volume.
HasilOperasi buat_termin(Db& db, const Umum& u, const json& args) {
  const std::string_view label = label_termin(u.syarat.jenis);
  // Only one progress bill may be open at a time. The number and the closing date below can
  // therefore be worked out against bills that are settled.
  if (auto buka = COBA(db.nilai<int64_t>(
          "SELECT nomor FROM termin WHERE proyek_id = ?1 AND jenis = 'termin' AND status IN ('draf','diajukan')",
          u.proyek_id)))
    return galat_pesan(isi_pesan("{} {} masih draf/diajukan. Selesaikan dulu sebelum membuat yang berikutnya.",
                                 {std::string(label), std::to_string(*buka)}));
  auto sd_teks = COBA(teks_wajib(args, "tanggal_sd", "Tanggal \"s.d.\" (akhir periode)"));
  auto sd = COBA(tanggal_atau_galat(sd_teks, "Tanggal s.d. tidak valid."));
  // sd has come through tanggal_baku, which is why the day number is taken without a check.
  const int64_t hari_sd = *tanggal_ke_hari(sd);
  // One day of grace: on 2024-06-15 a closing date of 2024-06-16 passes and 2024-06-17 is refused.
  if (hari_sd > hari_ini() + 1) return galat_pesan("Tanggal s.d. tidak boleh di masa depan.");

  // Compared as days: a closing date stored by an older version without
  // leading zeros still orders correctly.
  if (auto lalu = COBA(db.nilai<std::string>(
          "SELECT tanggal_sd FROM termin WHERE proyek_id = ?1 AND jenis = 'termin' AND status IN "
          "('disetujui','dikirim','dibayar') ORDER BY nomor DESC LIMIT 1",
          u.proyek_id))) {
    // As text, "2024-3-31" sorts after "2024-04-30", because '3' is greater than '0', and would
    // block a later period. Text order is only the fallback for a stored date that cannot be read
    // as a day.
    auto hari_lalu = tanggal_ke_hari(*lalu);
    bool sesudah = hari_lalu ? hari_sd > *hari_lalu : sd > *lalu;
    if (!sesudah) return galat_pesan(isi_pesan("Tanggal s.d. harus setelah periode termin lalu ({}).", {*lalu}));
  }
  // Rejected bills are left out of the maximum, so when bill 2 is rejected the next one is number
  // 2 again.
  const int64_t nomor = COBA(db.nilai<int64_t>(
                                 "SELECT coalesce(max(nomor),0) + 1 FROM termin WHERE proyek_id = ?1 AND jenis = "
                                 "'termin' AND status != 'ditolak'",
                                 u.proyek_id))
                            .value_or(1);
  // Under this scheme bill n needs an n-th entry in the contract's schedule: with one entry, bill
  // 1 opens and bill 2 is refused.
  if (u.syarat.skema_bayar == "termin" && u.syarat.jadwal_termin.size() < static_cast<uint64_t>(nomor))
    return galat_pesan(isi_pesan("Jadwal termin di kontrak hanya {} termin. Atur di tab Kontrak › Pembayaran.",
                                 {std::to_string(u.syarat.jadwal_termin.size())}));
  // nilai is not among the columns, so a new progress bill has no amount yet.
  PASTIKAN(db.ubah(
      "INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal_sd, tanggal, status, pembuat, dibuat) VALUES "
      "(?1,?2,'termin',?3,?4,?5,'draf',?6,?7)",
      u.id, u.proyek_id, nomor, sd, u.tanggal, u.pembuat, u.dibuat));
  auto vol = COBA(volume_awal_termin(db, u.proyek_id, nomor, sd));
  auto st = COBA(db.siapkan("INSERT INTO termin_item(termin_id, item_id, volume, keterangan) VALUES (?1,?2,?3,'')"));
  for (const auto& [item, v] : vol) {
    st.ulang();
    PASTIKAN(st.ikat_semua(u.id, item, v));
    // The body is empty because an insert returns no rows; calling langkah is what runs it. The
    // one prepared statement is reset and bound again for each item.
    while (COBA(st.langkah())) {
    }
  }
  return json{{"id", u.id}, {"nomor", nomor}};
}

struct RetensiBagian {
  double retensi;
  std::string nama;
};

// Existence is checked first, then the owning project, then the hand-over date. The amount
// returned is the part's full share, which buat_retensi still caps at what is held.
Bantu<RetensiBagian> retensi_bagian(Db& db, std::string_view proyek_id, std::string_view bagian_id,
                                    double persen) {
  auto b = COBA(db.satu("SELECT proyek_id, nama, nilai_ppn, fho_tanggal FROM serah_bagian WHERE id = ?1", bagian_id));
  if (!b) return std::unexpected(std::string("Bagian tidak ditemukan."));
  if (teks_di(*b, "proyek_id") != proyek_id) return std::unexpected(std::string("Bagian itu milik proyek lain."));
  const std::string nama = teks_di(*b, "nama");
  if (teks_di(*b, "fho_tanggal").empty())
    return std::unexpected(
        isi_pesan("Retensi bagian \"{}\" dicairkan setelah BA FHO bagian itu dicatat (SSUK 33.16–33.17).", {nama}));
  // For 5 percent of 99,900,000 this gives 4,995,000.
  return RetensiBagian{bulat(persen / 100 * angka_di(*b, "nilai_ppn")), nama};
}

// An empty bagian_id means the whole project, and the two branches have separate preconditions.
// Both end in ditahan, the amount before deductions, which is stored in retensi_rinci so that
// sisa_retensi_ditahan can subtract it next time.
HasilOperasi buat_retensi(Db& db, const Umum& u, const json& args) {
  if (!u.syarat.retensi_potong)
    return galat_pesan(
        "Retensi diganti jaminan pemeliharaan (tab Kontrak) — tidak ada retensi yang dicairkan. Catat pengembalian "
        "jaminan di tab Penutupan.");
  std::string bagian_id = teks_json(anggota(args, "bagian_id"));
  // Unlike progress bills, rejected releases count here, so their numbers are not given out again.
  const int64_t nomor = COBA(db.nilai<int64_t>(
                                 "SELECT coalesce(max(nomor),0)+1 FROM termin WHERE proyek_id = ?1 AND jenis = 'retensi'",
                                 u.proyek_id))
                            .value_or(1);
  // Nothing is excluded, since the new release has no row yet. Earlier drafts already reduce this
  // figure.
  const double tersedia = COBA(sisa_retensi_ditahan(db, u.proyek_id, std::nullopt));
  double ditahan = 0;
  json bagian_nama = nullptr;
  if (bagian_id.empty()) {
    auto fho = COBA(db.satu(
        "SELECT ba_tanggal FROM serah_terima WHERE proyek_id = ?1 AND jenis = 'fho' AND status = 'disetujui'",
        u.proyek_id));
    if (!fho)
      return galat_pesan(
          "Retensi dicairkan setelah BA serah terima akhir (FHO) dicatat (SSUK 33.12). Lihat tab Penutupan.");
    // There is no filter on status, so a rejected release also blocks a second one for the whole
    // project.
    if (COBA(db.nilai<int64_t>(
                 "SELECT count(*) FROM termin WHERE proyek_id = ?1 AND jenis = 'retensi' AND retensi_bagian IS NULL",
                 u.proyek_id))
            .value_or(0) >= 1)
      return galat_pesan("Tagihan pencairan retensi sudah dibuat.");
    ditahan = tersedia;
  } else {
    if (COBA(db.nilai<int64_t>(
                 "SELECT count(*) FROM termin WHERE proyek_id = ?1 AND jenis = 'retensi' AND retensi_bagian = ?2",
                 u.proyek_id, bagian_id))
            .value_or(0) >= 1)
      return galat_pesan("Retensi bagian ini sudah ditagih.");
    auto rb = COBA(retensi_bagian(db, u.proyek_id, bagian_id, u.syarat.retensi));
    // A part with a share of 4,995,000 while 3,330,000 is held releases 3,330,000.
    ditahan = std::min(rb.retensi, tersedia);
    bagian_nama = rb.nama;
  }
  // The negated comparison refuses NaN as well as 0.
  if (!(ditahan > 0)) return galat_pesan("Tidak ada retensi yang ditahan pada termin yang sah.");
  auto cair = COBA(susun_pencairan(ditahan, args, bagian_nama));
  // The placeholders are bound by number, not by position: nomor is ?8 and the part is ?9. A
  // whole-project release must store NULL for the part, because the duplicate check above looks
  // for IS NULL.
  PASTIKAN(db.ubah(
      "INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal, status, nilai, retensi_rinci, pembuat, dibuat, "
      "retensi_bagian) VALUES (?1,?2,'retensi',?8,?3,'draf',?4,?5,?6,?7,?9)",
      u.id, u.proyek_id, u.tanggal, cair.nilai, cair.rinci.dump(), u.pembuat, u.dibuat, nomor,
      bagian_id.empty() ? std::optional<std::string>() : std::optional<std::string>(bagian_id)));
  return json{{"id", u.id}, {"nilai", cair.nilai}, {"ditahan", angka_json(ditahan)}};
}

// One down payment may exist per project unless the earlier one was rejected. Its number is fixed
// at 0, outside the sequence of progress bills.
HasilOperasi buat_uang_muka(Db& db, const Umum& u, const json& args) {
  if (!(u.syarat.uang_muka > 0)) return galat_pesan("Uang muka belum diatur di tab Kontrak (persen dari SSKK).");
  if (COBA(db.nilai<int64_t>(
               "SELECT count(*) FROM termin WHERE proyek_id = ?1 AND jenis = 'uang_muka' AND status != 'ditolak'",
               u.proyek_id))
          .value_or(0) >= 1)
    return galat_pesan("Tagihan uang muka sudah dibuat.");
  const NilaiKontrak nk = COBA(nilai_kontrak(db, u.proyek_id, baca_jumlah_rab(db, u.proyek_id)));
  // 7.77777 percent of 222,000,000 is 17,266,649.4, stored as 17,266,649.
  const double nilai = bulat(u.syarat.uang_muka / 100 * nk.total);
  const std::string jaminan = teks_json(anggota(args, "jaminan"));
  PASTIKAN(db.ubah(
      "INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal, status, nilai, jaminan, pembuat, dibuat) VALUES "
      "(?1,?2,'uang_muka',0,?3,'draf',?4,?5,?6,?7)",
      u.id, u.proyek_id, u.tanggal, nilai, jaminan, u.pembuat, u.dibuat));
  return json{{"id", u.id}, {"nilai", nilai}};
}

}  // namespace

namespace termin_rinci {

// The closing day itself is included. Items without an approved report are absent from the map
// rather than 0. The query compares dates as stored, so tanggal_sd has to be in the zero-padded
// form.
Bantu<std::unordered_map<std::string, double>> volume_lapangan_sd(Db& db, std::string_view proyek_id,
                                                                  std::string_view tanggal_sd) {
  auto st = COBA(db.siapkan(
      "SELECT v.item_id, sum(v.volume) FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id WHERE h.proyek_id = "
      "?1 AND h.status = 'disetujui' AND h.tanggal <= ?2 GROUP BY 1"));
  PASTIKAN(st.ikat_semua(proyek_id, tanggal_sd));
  std::unordered_map<std::string, double> m;
  while (COBA(st.langkah())) m[st.kolom_teks(0)] = st.kolom_real(1);
  return m;
}

// What has been withheld, less what the releases already claim, whatever their status. Pass a
// release's own id as kecuali to leave its claim out.
Bantu<double> sisa_retensi_ditahan(Db& db, std::string_view proyek_id, std::optional<std::string_view> kecuali) {
  json daftar = COBA(termin_daftar(db, json{{"proyek_id", proyek_id}}));
  const double dipotong = angka_di(anggota(daftar, "ringkas"), "retensi_dipotong");
  auto st = COBA(db.siapkan("SELECT id, retensi_rinci FROM termin WHERE proyek_id = ?1 AND jenis = 'retensi'"));
  PASTIKAN(st.ikat(1, proyek_id));
  double dipakai = 0;
  while (COBA(st.langkah())) {
    if (kecuali && st.kolom_teks_lihat(0) == *kecuali) continue;
    // The amount before deductions is subtracted, not the amount paid, because deductions use up
    // retention too. Details that cannot be parsed count as nothing.
    if (auto r = urai(st.kolom_teks_lihat(1))) dipakai += angka_di(*r, "ditahan");
  }
  return dipotong - dipakai > 0 ? dipotong - dipakai : 0.0;
}

Bantu<Pencairan> susun_pencairan(double ditahan, const json& args, json bagian) {
  json potongan = COBA(baca_daftar_potongan(args));
  const double total = jumlah_nilai(potongan);
  // The half rupiah absorbs rounding, since deductions are whole and the held amount may not be:
  // 1,000 against 999.6 passes, 3,330,001 against 3,330,000 does not.
  if (total > ditahan + 0.5)
    return std::unexpected(isi_pesan("Potongan Rp {} melebihi retensi yang ditahan Rp {}.",
                                     {format_rupiah(total), format_rupiah(ditahan)}));
  Pencairan p;
  p.nilai = bulat(ditahan - total);
  p.rinci = {{"ditahan", angka_json(ditahan)}, {"potongan", std::move(potongan)}, {"bagian", std::move(bagian)}};
  return p;
}

// A missing or non-array list means no deductions. The first bad row refuses the whole list.
Bantu<json> baca_daftar_potongan(const json& args) {
  json hasil = json::array();
  json daftar = anggota(args, "potongan");
  if (!daftar.is_array()) return hasil;
  for (const auto& e : daftar) {
    const std::string nama = teks_json(anggota(e, "nama"));
    json v = anggota(e, "nilai");
    std::optional<double> nilai;
    if (v.is_number()) nilai = v.get<double>();
    else if (v.is_string()) nilai = baca_angka(v.get_ref<const std::string&>());
    if (nama.empty()) {
      // An unnamed row is dropped when its value is 0, blank or unreadable; only a real amount
      // demands a name.
      if (nilai && *nilai != 0) return std::unexpected(std::string("Nama potongan wajib diisi."));
      continue;
    }
    if (!nilai) return std::unexpected(isi_pesan("Nilai potongan \"{}\" harus angka (Rp).", {nama}));
    if (*nilai < 0) return std::unexpected(isi_pesan("Nilai potongan \"{}\" tidak boleh negatif.", {nama}));
    // Each row is rounded before it is summed, so the total matches the rows as stored.
    hasil.push_back({{"nama", nama}, {"nilai", bulat(*nilai)}});
  }
  return hasil;
}

}  // namespace termin_rinci

namespace {

HasilOperasi termin_buat_isi(Db& db, const json& args) {
  Umum u;
  u.proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(wajib_tahap_kontrak(db, u.proyek_id));
  u.id = COBA(teks_wajib(args, "id", "Nomor tagihan"));
  if (!id_sah(u.id)) return galat_pesan("Nomor tagihan tidak valid.");
  // This runs before the other arguments are read, so a resend gets its answer even if they
  // differ. The same id under another project is refused.
  if (auto ada = COBA(db.nilai<std::string>("SELECT proyek_id FROM termin WHERE id = ?1", u.id))) {
    if (*ada == u.proyek_id) return json{{"id", u.id}, {"sudah", true}};
    return galat_pesan("Nomor tagihan sudah dipakai.");
  }
  const std::string jenis = COBA(teks_wajib(args, "jenis", "Jenis tagihan"));
  u.syarat = COBA(muat_syarat_bayar(db, u.proyek_id));
  auto tanggal = teks_opsional(args, "tanggal");
  if (tanggal && !pangkas(*tanggal).empty())
    u.tanggal = COBA(tanggal_atau_galat(*tanggal, "Tanggal tidak valid."));
  else
    u.tanggal = tanggal_dari_hari(hari_ini());
  u.dibuat = waktu_teks();
  u.pembuat = teks_opsional(args, "_oleh").value_or("");
  if (jenis == "termin") return buat_termin(db, u, args);
  if (jenis == "retensi") return buat_retensi(db, u, args);
  if (jenis == "uang_muka") return buat_uang_muka(db, u, args);
  return galat_pesan("Jenis tagihan tidak dikenal.");
}

}  // namespace

// The header and item inserts of one bill share a single savepoint, including the volume lookup
// between them, which can fail after the header is written.
HasilOperasi termin_buat(Db& db, const json& args) {
  return dalam_savepoint(db, [&] { return termin_buat_isi(db, args); });
}

}  // namespace kestrova
