// Making the next claim of a contract with its volumes taken from the
// approved daily reports, and deleting a draft claim.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "inti/src/lib/tanggal.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

// Drafts and submitted claims count as open, approved and paid ones do not. borongan_opname_buat
// refuses a new claim while this is above 0, so a contract has at most one claim whose volumes can
// still move.
Bantu<int64_t> opname_terbuka(Db& db, std::string_view borongan_id) {
  auto n = COBA(db.nilai<int64_t>(
      "SELECT count(*) FROM opname_bor WHERE borongan_id = ?1 AND status IN ('draf','diajukan')", borongan_id));
  return n.value_or(0);
}

// One above the highest number in use, not the count of claims: with 1 and 3 stored the next is 4.
// max() over no rows is NULL, which falls back to 0, so the first claim gets 1.
Bantu<int64_t> nomor_opname_baru(Db& db, std::string_view borongan_id) {
  auto n = COBA(db.nilai<int64_t>("SELECT max(nomor) FROM opname_bor WHERE borongan_id = ?1", borongan_id));
  return n.value_or(0) + 1;
}

// Counts later claims whatever their status, a draft included. Reopening an approved claim depends
// on this being 0, because a later claim's period is measured from the volumes before it.
Bantu<int64_t> opname_sesudah(Db& db, std::string_view borongan_id, int64_t nomor) {
  auto n = COBA(db.nilai<int64_t>("SELECT count(*) FROM opname_bor WHERE borongan_id = ?1 AND nomor > ?2",
                                  borongan_id, nomor));
  return n.value_or(0);
}

// Writes cumulative volumes, from the project's first report up to `sd`, not the volume since the
// previous claim. It adds or overwrites lines but removes none, so a caller that wants a clean
// refill deletes the old lines first. `spk` must carry the contract's `item` array; without it
// nothing is written.
Bantu<void> isi_volume_lapangan(Db& db, std::string_view opname_id, const json& spk, std::string_view proyek_id,
                                std::string_view sd) {
  std::unordered_map<std::string, double> lapangan;
  {
    // The dates are compared as text, which follows the calendar only because they are stored as
    // year-month-day. The inner block ends this read before the loop below starts writing.
    auto st = COBA(db.siapkan(
        "SELECT v.item_id, sum(v.volume) FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id "
        "WHERE h.proyek_id = ?1 AND h.status = 'disetujui' AND h.tanggal <= ?2 GROUP BY v.item_id"));
    PASTIKAN(st.ikat_semua(proyek_id, sd));
    while (COBA(st.langkah())) lapangan[st.kolom_teks(0)] = st.kolom_real(1);
  }
  if (lapangan.empty()) return {};
  auto item = spk.find("item");
  if (item == spk.end() || !item->is_array()) return {};
  for (const auto& e : *item) {
    const std::string item_id = teks_json(e.value("item_id", json()));
    // An item that two active contracts share is measured by neither on
    // its own: whose share the reports show is for the user to say.
    auto aktif = COBA(db.nilai<int64_t>(
        "SELECT count(*) FROM borongan_item bi JOIN borongan b ON b.id = bi.borongan_id "
        "WHERE bi.item_id = ?1 AND b.status = 'aktif'",
        item_id));
    // The contract being filled is itself one of those counted while it is active, so 1 means no
    // other active contract holds the item.
    if (aktif.value_or(0) > 1) continue;
    auto total = lapangan.find(item_id);
    if (total == lapangan.end()) continue;
    const json vk = e.value("vol_kontrak", json());
    // The measured total is capped so that the fill never exceeds the contract: 14 reported
    // against 10 gives 10. An item without a numeric contract volume takes the total as it is.
    const double vol_sd = vk.is_number() ? std::min(total->second, vk.get<double>()) : total->second;
    PASTIKAN(db.ubah("INSERT INTO opname_bor_item(opname_id, item_id, vol_sd, keterangan) "
                     "VALUES (?1, ?2, ?3, 'dari laporan harian') ON CONFLICT(opname_id, item_id) DO UPDATE SET "
                     "vol_sd = excluded.vol_sd, keterangan = excluded.keterangan",
                     opname_id, item_id, vol_sd));
  }
  return {};
}

// The id comes from the caller, which is what lets a repeated request be recognised. The date is
// checked after the resend answer and the contract's state, so a resend succeeds even with a
// missing or future `sd`.
HasilOperasi borongan_opname_buat(Db& db, const json& args) {
  auto borongan_id = COBA(teks_wajib(args, "borongan_id", "SPK borongan"));
  json spk = COBA(detail_spk_borongan(db, borongan_id));
  const std::string proyek_id = spk["proyek_id"].get<std::string>();
  auto id = COBA(teks_wajib(args, "id", "Nomor opname"));
  if (!id_sah(id)) return galat_pesan("Nomor opname tidak valid.");
  // A resend from a phone that lost the reply is answered as done, whatever
  // has happened to the contract or the claim since.
  if (auto ada = COBA(db.nilai<std::string>("SELECT borongan_id FROM opname_bor WHERE id = ?1", id))) {
    if (*ada == borongan_id) return json{{"id", id}, {"sudah", true}};
    return galat_pesan("Nomor opname sudah dipakai.");
  }
  if (spk["status"] != "aktif") return galat_pesan("SPK borongan sudah selesai.");
  if (COBA(opname_terbuka(db, borongan_id)) > 0)
    return galat_pesan("Masih ada opname draf/diajukan untuk SPK ini. Selesaikan dulu.");
  auto sd = COBA(ambil_tanggal(args, "sd", "Volume s.d. tanggal"));
  const int64_t nomor = COBA(nomor_opname_baru(db, borongan_id));
  // Status, deduction and frozen calculation are left to the column defaults. The row has to exist
  // before isi_volume_lapangan adds lines that refer to it.
  PASTIKAN(db.ubah("INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, pembuat, dibuat) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                   id, borongan_id, proyek_id, nomor, sd, teks_opsional(args, "_oleh").value_or(""), waktu_teks()));
  PASTIKAN(isi_volume_lapangan(db, id, spk, proyek_id, sd));
  return json{{"id", id}, {"nomor", nomor}};
}

HasilOperasi borongan_opname_hapus(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Opname borongan"));
  json r = COBA(detail_opname_borongan(db, id));
  if (r["status"] != "draf") return galat_pesan("Hanya opname draf yang bisa dihapus.");
  // Only the claim row is named here; the database removes its lines with it.
  PASTIKAN(db.ubah("DELETE FROM opname_bor WHERE id = ?1", id));
  return json{{"ok", true}};
}

}  // namespace kestrova
