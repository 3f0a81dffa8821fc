// Editing a draft piecework claim (volumes, deduction, refill from the daily
// reports) and moving a claim through submission, approval and payment.
#include <cmath>
#include <string>
#include <unordered_map>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/upah/opname.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

namespace {

// A volume the user's screen showed that differs from the stored one by
// more than this was changed by someone else.
constexpr double TOLERANSI_VOLUME = 0.000000001;

// `uraian`: the contract's items by item id; `nomor` numbers the one a
// refusal names.
Bantu<void> tulis_volume(Db& db, std::string_view opname_id, const std::unordered_map<std::string, std::string>& uraian,
                         NomorItem& nomor, const json& el) {
  // An entry that is no object, or has no item id, ends up with an empty id and is refused below
  // as not belonging to the contract.
  const std::string item_id = el.is_object() ? teks_opsional(el, "item_id").value_or("") : "";
  auto u = uraian.find(item_id);
  if (u == uraian.end()) return galat_bantu("Pekerjaan tidak ada di SPK ini.");
  auto vol = angka_opsional(el, "volume");
  // Written as a negated comparison so that a NaN is refused along with negative numbers. A volume
  // above the contract's is accepted here; it is reported when the claim is submitted.
  if (!vol || !(*vol >= 0)) return galat_bantu(COBA(nomor.sebut(item_id, u->second)) + ": volume harus angka tidak negatif.");
  auto tersimpan = COBA(db.nilai<double>(
      "SELECT vol_sd FROM opname_bor_item WHERE opname_id = ?1 AND item_id = ?2", opname_id, item_id));
  // The check needs both `awal` and a stored line: a caller that sends no `awal` overwrites
  // without a conflict, and a first measurement passes. With 4 stored, an `awal` of 4.000000002 is
  // refused and 4.0000000005 accepted.
  if (auto awal = angka_opsional(el, "awal"); awal && tersimpan && std::fabs(*tersimpan - *awal) > TOLERANSI_VOLUME)
    return galat_bentrok(isi_pesan("Volume {} baru saja diubah orang lain menjadi {}, bukan {} seperti di "
                                 "layar Anda. Klik Muat ulang, periksa, lalu isi lagi bila perlu.",
                                 {COBA(nomor.sebut(item_id, u->second)), angka_koma(*tersimpan), angka_koma(*awal)}));
  // The note is replaced together with the volume, so an entry without `keterangan` clears the
  // stored one.
  const std::string keterangan = el.is_object() ? teks_json(el.value("keterangan", json())) : "";
  return db.ubah(
      "INSERT INTO opname_bor_item(opname_id, item_id, vol_sd, keterangan) VALUES (?1,?2,?3,?4) "
      "ON CONFLICT DO UPDATE SET vol_sd = excluded.vol_sd, keterangan = excluded.keterangan",
      opname_id, item_id, *vol, keterangan);
}

}  // namespace

// Applies up to three independent changes in a fixed order: volume lines, deduction, refill from
// reports. The refill runs last and therefore wins over volumes typed in the same call. A refusal
// can come after earlier writes of the call, and nothing here takes them back: the caller has to
// run the whole call as one transaction.
HasilOperasi borongan_opname_ubah(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Opname borongan"));
  json r = COBA(detail_opname_borongan(db, id));
  if (r["status"] != "draf") return galat_pesan("Hanya opname draf yang bisa diubah.");
  const std::string borongan_id = r["borongan_id"].get<std::string>();

  if (auto v = args.find("volume"); v != args.end() && v->is_array()) {
    std::unordered_map<std::string, std::string> uraian;
    NomorItem nomor(db, teks_json(r.value("proyek_id", json())));
    auto st = COBA(db.siapkan(
        "SELECT bi.item_id, i.uraian FROM borongan_item bi JOIN item i ON i.id = bi.item_id WHERE bi.borongan_id = ?1"));
    PASTIKAN(st.ikat(1, borongan_id));
    while (COBA(st.langkah())) {
      uraian[st.kolom_teks(0)] = st.kolom_teks(1);
    }
    // Entries are written one by one in the order sent. If an item appears twice the last one
    // stays, and the `awal` of the second is compared with what the first has just written.
    for (const auto& el : *v) PASTIKAN(tulis_volume(db, id, uraian, nomor, el));
  }

  // An absent key leaves the deduction and its note alone, even if `potongan_ket` is sent. A key
  // that is present but null or blank sets the deduction to 0.
  if (args.contains("potongan")) {
    double potongan = 0;
    if (!json_kosong(args["potongan"])) {
      auto p = angka_opsional(args, "potongan");
      if (!p || !(*p >= 0)) return galat_pesan("Potongan harus angka tidak negatif (Rp).");
      potongan = *p;
    }
    const std::string ket = teks_json(args.value("potongan_ket", json()));
    if (potongan > 0 && ket.empty())
      return galat_pesan("Tulis keterangan potongan (kasbon, material dari kontraktor, dll.).");
    // The note is stored with the amount even when the amount is 0, so clearing a deduction
    // without sending a note also clears the old one.
    PASTIKAN(db.ubah("UPDATE opname_bor SET potongan = ?2, potongan_ket = ?3 WHERE id = ?1", id, potongan, ket));
  }

  if (teks_opsional(args, "isi_lapangan") == "ya") {
    json spk = COBA(detail_spk_borongan(db, borongan_id));
    // isi_volume_lapangan only adds and overwrites, so the old lines go first. Items without
    // approved reports, or shared by two active contracts, are left with no line afterwards.
    PASTIKAN(db.ubah("DELETE FROM opname_bor_item WHERE opname_id = ?1", id));
    PASTIKAN(isi_volume_lapangan(db, id, spk, r["proyek_id"].get<std::string>(), r["sd"].get<std::string>()));
  }
  return json{{"ok", true}};
}

// Each branch pairs one action with the one status it may start from; any other pair, an unknown
// action included, falls to the refusal at the end. The path is draf, diajukan, disetujui,
// dibayar, with `tarik` and `tolak` leading from diajukan back to draf and `buka` from disetujui
// to draf. The calculation is read once, before any status changes.
HasilOperasi borongan_opname_status(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Opname borongan"));
  auto aksi = COBA(teks_wajib(args, "aksi", "Aksi"));
  auto dihitung = COBA(hitung_opname(db, id));
  const json& r = dihitung.rekam;
  const std::string status = teks_json(r.value("status", json()));
  const json& h = r["hitung"];
  const std::string catatan = teks_json(args.value("catatan", json()));
  const std::string oleh = teks_opsional(args, "_oleh").value_or("");

  json peringatan = nullptr;
  // Binds the claim id as ?1 in each statement, so the values passed after the SQL start at ?2.
  auto ke = [&](std::string_view sql, auto&&... nilai) { return db.ubah(sql, id, nilai...); };
  if (aksi == "ajukan" && status == "draf") {
    const json masalah = h.value("masalah", json());
    if (masalah.is_array() && !masalah.empty()) {
      std::string daftar;
      // All volume problems are gathered into one message, so the user can correct them in a
      // single round.
      for (const auto& m : masalah) {
        if (!m.is_string()) continue;
        if (!daftar.empty()) daftar += "; ";
        daftar += m.get<std::string>();
      }
      return galat_pesan(isi_pesan("Periksa volume: {}.", {daftar}));
    }
    const json bruto = h.value("bruto", json()), tagihan = h.value("tagihan", json());
    if (!bruto.is_number() || !(bruto.get<double>() > 0))
      return galat_pesan("Prestasi periode ini Rp 0 — tidak ada yang dibayar.");
    // Only a negative amount due is refused. A gross of 2,500 with a deduction of 2,500 leaves 0
    // and may be submitted, since work was done.
    if (tagihan.is_number() && tagihan.get<double>() < 0) return galat_pesan("Potongan melebihi prestasi.");
    PASTIKAN(ke("UPDATE opname_bor SET status = 'diajukan', status_catatan = '' WHERE id = ?1"));
  } else if (aksi == "tarik" && status == "diajukan") {
    // Withdrawing leaves the status note as it was, whereas submitting clears it and rejecting
    // replaces it.
    PASTIKAN(ke("UPDATE opname_bor SET status = 'draf' WHERE id = ?1"));
  } else if (aksi == "tolak" && status == "diajukan") {
    if (catatan.empty()) return galat_pesan("Tulis alasan penolakan.");
    PASTIKAN(ke("UPDATE opname_bor SET status = 'draf', status_catatan = ?2 WHERE id = ?1",
                isi_pesan("Ditolak {}: {}", {oleh, catatan})));
  } else if (aksi == "setujui" && status == "diajukan") {
    // A submitted claim is always live; the frozen text keeps the stored
    // member order.
    const std::string beku = dihitung.hitung_teks ? *dihitung.hitung_teks : h.dump();
    // From here on the claim carries its own figures: the calculation is stored as text in the
    // same update that sets the status, so an approved claim is never without it.
    PASTIKAN(ke("UPDATE opname_bor SET status = 'disetujui', hitung = ?2, setuju_oleh = ?3, setuju_waktu = ?4, "
                "status_catatan = ?5 WHERE id = ?1",
                beku, oleh, waktu_teks(), catatan));
  } else if (aksi == "buka" && status == "disetujui") {
    if (catatan.empty()) return galat_pesan("Tulis alasan membuka ulang (tercatat).");
    // A number that is no integer becomes 0. Claims numbered from 1 up then count as later, and
    // the reopening is refused.
    const int64_t nomor = r["nomor"].is_number_integer() ? r["nomor"].get<int64_t>() : 0;
    if (COBA(opname_sesudah(db, teks_json(r["borongan_id"]), nomor)) > 0)
      return galat_pesan("Sudah ada opname berikutnya; opname ini tidak bisa dibuka ulang.");
    // Emptying `hitung` makes the calculation live again, so later price or volume changes reach
    // the claim. The approver's name and time stay until the next approval overwrites them.
    PASTIKAN(ke("UPDATE opname_bor SET status = 'draf', hitung = NULL, status_catatan = ?2 WHERE id = ?1",
                isi_pesan("Dibuka ulang {}: {}", {oleh, catatan})));
  } else if (aksi == "bayar" && status == "disetujui") {
    const json tagihan = h.value("tagihan", json());
    const json& spk = r["borongan"];
    const std::string nomor = r["nomor"].is_number() ? r["nomor"].dump() : teks_json(r["nomor"]);
    const std::string ket = isi_pesan("Opname {} {} ({})", {nomor, teks_opsional(spk, "judul").value_or(""),
                                                             teks_opsional(spk, "nomor").value_or("")});
    // The cash entry comes before the status change: when the payment is refused the function
    // returns here and the claim stays approved, ready for another try. The amount is the frozen
    // one, and the approval recorded on the claim is passed along for the cash row.
    auto bayar = COBA(bayar_dari_rekening(db, args, teks_json(r["proyek_id"]), "borongan", id, "borongan",
                                          tagihan.is_number() ? tagihan.get<double>() : 0, ket,
                                          teks_opsional(spk, "rekanan").value_or(""), persetujuan_rekaman(r)));
    PASTIKAN(ke("UPDATE opname_bor SET status = 'dibayar' WHERE id = ?1"));
    if (bayar.peringatan) peringatan = *bayar.peringatan;
  } else {
    return galat_pesan(isi_pesan("Aksi \"{}\" tidak bisa untuk opname berstatus {}.", {aksi, status}));
  }
  // Reads the claim again so that the reply gives the status actually stored.
  json baru = COBA(detail_opname_borongan(db, id));
  return json{{"status", baru["status"]}, {"peringatan", peringatan}};
}

}  // namespace kestrova
