// Piecework contracts: a rekanan, the project's work items it carries out
// and the agreed price per unit of each; the list of a project's contracts
// with their claims.
#include <cmath>
#include <string>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/upah/dalam.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

// Builds the full record of one contract: the header row, its items and the contract value summed
// from them. Both reading one contract and the project list go through here, so they show the same
// figures.
Bantu<json> detail_spk_borongan(Db& db, std::string_view id) {
  // The left join keeps a contract readable when its rekanan has no row any more; the name is then
  // empty text.
  auto spk = COBA(db.satu(
      "SELECT b.id, b.proyek_id, b.nomor, b.rekanan_id, coalesce(p.nama, '') AS rekanan, b.judul, b.tanggal, "
      "b.retensi, b.pph_persen, b.jenis_biaya, b.status, b.pembuat, b.dibuat FROM borongan b "
      "LEFT JOIN pemasok p ON p.id = b.rekanan_id WHERE b.id = ?1",
      id));
  if (!spk) return galat_bantu("SPK borongan tidak ditemukan.");
  json r = std::move(*spk);
  // A stored null reads as 0 percent, so callers get a number either way.
  r["retensi"] = angka_json(r["retensi"].is_number() ? r["retensi"].get<double>() : 0);
  r["pph_persen"] = angka_json(r["pph_persen"].is_number() ? r["pph_persen"].get<double>() : 0);

  json item = json::array();
  double nilai = 0;
  // The contract volume wins over the estimated one, which serves only while no contract volume is
  // set. Items come in the order of the work items, with the row order settling ties.
  auto st = COBA(db.siapkan(
      "SELECT bi.item_id, i.uraian, i.satuan, coalesce(i.vol_kontrak, i.volume), bi.harga FROM borongan_item bi "
      "JOIN item i ON i.id = bi.item_id WHERE bi.borongan_id = ?1 ORDER BY i.urut, bi.rowid"));
  PASTIKAN(st.ikat(1, id));
  while (COBA(st.langkah())) {
    const double vol = st.kolom_real(3), harga = st.kolom_real(4);
    // Each item is rounded before it is added, so the total equals the sum of the values shown.
    // Volumes 2.5 and 0.5 at price 3 give 8 + 2 = 10, where the unrounded sum would be 9.
    const double n = std::round(vol * harga);
    nilai += n;
    item.push_back({{"item_id", st.kolom_teks(0)},
                    {"uraian", st.kolom_teks(1)},
                    {"satuan", st.kolom_teks(2)},
                    {"vol_kontrak", angka_json(vol)},
                    {"harga", angka_json(harga)},
                    {"nilai", angka_json(n)}});
  }
  r["item"] = std::move(item);
  r["nilai"] = angka_json(nilai);
  return r;
}

// Counts the claims that freeze a contract's items. Drafts are left out, so prices can still
// change while a claim is only being prepared.
Bantu<int64_t> opname_berjalan(Db& db, std::string_view borongan_id) {
  auto n = COBA(db.nilai<int64_t>(
      "SELECT count(*) FROM opname_bor WHERE borongan_id = ?1 AND status IN ('diajukan','disetujui','dibayar')",
      borongan_id));
  return n.value_or(0);
}

// Gives a count rather than a flag; 0 means the rekanan is unknown.
Bantu<int64_t> rekanan_ada(Db& db, std::string_view id) {
  auto n = COBA(db.nilai<int64_t>("SELECT count(*) FROM pemasok WHERE id = ?1", id));
  return n.value_or(0);
}

HasilOperasi borongan_baca(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "SPK borongan"));
  return detail_spk_borongan(db, id);
}

// Creates a contract or updates the one with the same id. Checks run in a fixed order and the
// first failure answers. Items are checked only after the header is written, so a refusal there
// relies on the caller undoing the whole call.
HasilOperasi borongan_simpan(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto id = COBA(teks_wajib(args, "id", "Nomor SPK"));
  if (!id_sah(id)) return galat_pesan("Nomor SPK tidak valid.");
  PASTIKAN(wajib_tahap_kontrak(db, proyek_id));

  // The stored row serves twice: to refuse an id held by another project, and to supply the status
  // when the request has none.
  auto lama = COBA(db.satu("SELECT proyek_id, status FROM borongan WHERE id = ?1", id));
  if (lama) {
    if ((*lama)["proyek_id"] != proyek_id) return galat_pesan("Nomor SPK sudah dipakai.");
    // The presence of the key decides, not its content: null or an empty array is refused as well
    // once a claim is running. Without the key, header changes still pass.
    if (args.contains("item") && COBA(opname_berjalan(db, id)) > 0)
      return galat_pesan(
          "SPK ini sudah punya opname yang diajukan/disetujui; harga & pekerjaan tidak bisa diubah. Buat SPK "
          "tambahan.");
  }

  auto nomor = COBA(teks_wajib(args, "nomor", "Nomor SPK / SP3"));
  auto rekanan_id = COBA(teks_wajib(args, "rekanan_id", "Mandor / subkon (rekanan)"));
  if (COBA(rekanan_ada(db, rekanan_id)) == 0) return galat_pesan("Rekanan tidak ditemukan.");
  auto judul = COBA(teks_wajib(args, "judul", "Judul pekerjaan borongan"));
  auto tanggal = COBA(ambil_tanggal(args, "tanggal", "Tanggal SPK"));

  // Reads a percentage for retention and tax alike. A missing, null or blank value is 0; text such
  // as "12,5" gives 12.5; 0 and 100 are both allowed.
  auto persen = [&](const char* kunci, std::string_view galat) -> Bantu<double> {
    if (json_kosong(args.value(kunci, json()))) return 0.0;
    auto r = angka_opsional(args, kunci);
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!r || !(*r >= 0 && *r <= 100)) return galat_bantu(std::string(galat));
    return *r;
  };
  const double retensi = COBA(persen("retensi", "Retensi 0–100%."));
  // The income tax withheld from every claim of the contract; 0 withholds none.
  const double pph_persen = COBA(persen("pph_persen", "PPh dipotong 0–100%."));
  // The match is exact: "Upah" and " upah" are both refused.
  const std::string jenis_biaya = teks_opsional(args, "jenis_biaya").value_or("upah");
  if (jenis_biaya != "upah" && jenis_biaya != "subkon")
    return galat_pesan("Jenis biaya borongan: upah (borongan tenaga) atau subkon.");
  // A save without a status keeps the stored one: the contract dialog
  // sends none, and an edit must not reopen a finished contract to claims.
  const std::string status =
      teks_opsional(args, "status").value_or(lama ? (*lama)["status"].get<std::string>() : "aktif");
  if (status != "aktif" && status != "selesai") return galat_pesan("Status SPK: aktif atau selesai.");

  // On a known id the update leaves out `proyek_id`, `pembuat` and `dibuat`, so an edit keeps who
  // made the contract and when. Values bind by position, with `pph_persen` last as ?12.
  PASTIKAN(db.ubah(
      "INSERT INTO borongan(id, proyek_id, nomor, rekanan_id, judul, tanggal, retensi, jenis_biaya, status, "
      "pembuat, dibuat, pph_persen) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12) ON CONFLICT(id) DO "
      "UPDATE SET nomor = excluded.nomor, rekanan_id = excluded.rekanan_id, judul = excluded.judul, "
      "tanggal = excluded.tanggal, retensi = excluded.retensi, jenis_biaya = excluded.jenis_biaya, "
      "status = excluded.status, pph_persen = excluded.pph_persen",
      id, proyek_id, nomor, rekanan_id, judul, tanggal, retensi, jenis_biaya, status,
      teks_opsional(args, "_oleh").value_or(""), waktu_teks(), pph_persen));

  // Without an array the stored items stay as they are; an empty array is refused, so a save
  // cannot clear a contract's items.
  if (auto it = args.find("item"); it != args.end() && it->is_array()) {
    if (it->empty()) return galat_pesan("Pilih pekerjaan kontrak yang diborongkan dan harganya.");
    // The sent list replaces the stored one entirely: an item left out of it is dropped from the
    // contract.
    PASTIKAN(db.ubah("DELETE FROM borongan_item WHERE borongan_id = ?1", id));
    // Hides the contract number of the same name inside this block; it supplies the item label,
    // such as I.1 "Galian tanah", for the price refusal.
    NomorItem nomor(db, proyek_id);
    for (const auto& el : *it) {
      // An element that is not an object gets an empty id and ends in the same refusal as an
      // unknown item.
      const std::string item_id = el.is_object() ? teks_opsional(el, "item_id").value_or("") : "";
      // The project is part of the lookup, so a work item of another project is refused.
      auto uraian =
          COBA(db.nilai<std::string>("SELECT uraian FROM item WHERE id = ?1 AND proyek_id = ?2", item_id, proyek_id));
      if (!uraian) return galat_pesan("Pekerjaan tidak ada di kontrak proyek ini.");
      auto harga = angka_opsional(el, "harga");
      if (!harga || !(*harga > 0))
        return galat_pesan(COBA(nomor.sebut(item_id, *uraian)) + ": harga borongan per satuan harus angka lebih dari 0.");
      // An item sent twice keeps its later price: 9 followed by 3 stores 3.
      PASTIKAN(db.ubah("INSERT INTO borongan_item(borongan_id, item_id, harga) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT(borongan_id, item_id) DO UPDATE SET harga = excluded.harga",
                       id, item_id, *harga));
    }
  }
  return json{{"id", id}};
}

// Lists a project's contracts, each with its claims in number order and the value of work accepted
// so far. A project without contracts gives an empty list.
HasilOperasi borongan_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  json daftar = json::array();
  // Statuses sort as text, which puts "aktif" before "selesai"; within a status the oldest
  // contract comes first.
  auto spk_ids = COBA(db.semua("SELECT id FROM borongan WHERE proyek_id = ?1 ORDER BY status, tanggal", proyek_id));
  for (const auto& s : spk_ids) {
    const std::string spk_id = s["id"].get<std::string>();
    json spk = COBA(detail_spk_borongan(db, spk_id));
    json opname = json::array();
    double prestasi = 0;
    auto ids = COBA(db.semua("SELECT id FROM opname_bor WHERE borongan_id = ?1 ORDER BY nomor", spk_id));
    for (const auto& o : ids) {
      // Amounts come from the claim calculation instead of being summed here, so a draft shows
      // current prices and an approved claim its frozen ones.
      json r = COBA(hitung_opname_borongan(db, json{{"id", o["id"]}}));
      const json h = kunci_atau_null(r, "hitung");
      json baris = {{"id", kunci_atau_null(r, "id")},         {"nomor", kunci_atau_null(r, "nomor")},
                    {"sd", kunci_atau_null(r, "sd")},         {"status", kunci_atau_null(r, "status")},
                    {"bruto", kunci_atau_null(h, "bruto")},   {"tagihan", kunci_atau_null(h, "tagihan")},
                    {"status_catatan", kunci_atau_null(r, "status_catatan")}};
      // Only approved and paid claims count as work done. Two such claims of 2000 beside a draft
      // of 10000 give 4000; a submitted claim is left out as well.
      if (baris["status"] == "disetujui" || baris["status"] == "dibayar") prestasi += angka_atau_nol(baris["bruto"]);
      opname.push_back(std::move(baris));
    }
    spk["opname"] = std::move(opname);
    spk["prestasi"] = angka_json(prestasi);
    daftar.push_back(std::move(spk));
  }
  return json{{"borongan", std::move(daftar)}};
}

}  // namespace kestrova
