// The register of withholding slips for the final income tax on
// construction services: slips the owner gave the company, slips the
// company gives its subcontractors, and the tax it pays itself. The rate is
// always the object code's; a numbered slip is cancelled, never deleted.
#include <cmath>
#include <optional>
#include <string>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pajak/dalam.hpp"
#include "inti/src/pajak/pajak.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova {

using namespace pajak_dalam;

namespace {


// Compares the code exactly, so callers tidy the text first. The pointer leads into the KODE_OBJEK
// table itself and is null when no entry matches.
const KodeObjek* cari_kode(std::string_view kode) {
  for (const auto& k : KODE_OBJEK)
    if (k.kode == kode) return &k;
  return nullptr;
}


}  // namespace

// Looks up the column positions by name once per statement, so that json_bupot can read each row
// by index. The order of columns in the SELECT is therefore free, but the names used here must
// match it.
KolomBupot::KolomBupot(const Pernyataan& st) {
  const KolomBernama k(st);
  id = k["id"], proyek_id = k["proyek_id"], arah = k["arah"], sumber = k["sumber"], ref_id = k["ref_id"];
  nomor = k["nomor"], tanggal = k["tanggal"], masa = k["masa"], kode_objek = k["kode_objek"], tarif = k["tarif"];
  dpp = k["dpp"], pph = k["pph"], lawan_nama = k["lawan_nama"], lawan_npwp = k["lawan_npwp"];
  dokumen = k["dokumen"], status = k["status"], keterangan = k["keterangan"], pembuat = k["pembuat"];
  proyek = k["proyek"];
}

// The statement must stand on a row, and k must have been built from that same statement, since
// the indexes mean nothing for another one.
json json_bupot(const Pernyataan& st, const KolomBupot& k) {
  json b = json::object();
  const std::pair<const char*, int> teks[] = {{"id", k.id}, {"proyek_id", k.proyek_id}, {"arah", k.arah},
      {"sumber", k.sumber}, {"nomor", k.nomor}, {"tanggal", k.tanggal}, {"masa", k.masa}, {"kode_objek", k.kode_objek},
      {"lawan_nama", k.lawan_nama}, {"lawan_npwp", k.lawan_npwp}, {"dokumen", k.dokumen}, {"status", k.status},
      {"keterangan", k.keterangan}, {"pembuat", k.pembuat}, {"proyek", k.proyek}};
  for (auto [n, i] : teks) b[n] = st.kolom_teks(i);
  const std::pair<const char*, int> angka[] = {{"tarif", k.tarif}, {"dpp", k.dpp}, {"pph", k.pph}};
  for (auto [n, i] : angka) b[n] = angka_json(st.kolom_real(i));
  // Kept out of the text list above so that a slip without a source document answers null.
  b["ref_id"] = st.kolom_teks_atau_null(k.ref_id);
  return b;
}

// The order of the checks is part of the behaviour: the first one that fails gives the message,
// and bupot_test.cpp sends input with two faults to pin this down. Nothing is written until all of
// them have passed.
HasilOperasi pajak_bupot_simpan(Db& db, const json& args) {
  // 1. A change keeps the slip's project; a cancelled slip stays as it is.
  const std::string id = teks_opsional(args, "id").value_or("");
  const bool ubah = !id.empty();
  std::string proyek_id;
  if (ubah) {
    auto st = COBA(db.siapkan("SELECT proyek_id, status FROM bupot WHERE id = ?1"));
    PASTIKAN(st.ikat(1, id));
    if (!COBA(st.langkah())) return galat_pesan("Bukti potong tidak ditemukan.");
    if (st.kolom_teks_lihat(1) == "batal")
      return galat_pesan("Bukti potong ini sudah dibatalkan; catat bukti potong baru bila perlu.");
    // On a change the project comes from the stored row and a proyek_id in the call is ignored.
    // The ownership checks on bills and claims below then compare with the slip's real project.
    proyek_id = st.kolom_teks(0);
  } else {
    proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  }

  // 2. to 4. Direction, source, and a source that already has a live slip.
  const std::string arah = teks_opsional(args, "arah").value_or("diterima");
  if (arah != "diterima" && arah != "dibuat" && arah != "setor_sendiri")
    return galat_pesan("Jenis bukti potong tidak dikenal.");
  const std::string sumber = teks_opsional(args, "sumber").value_or("manual");
  std::optional<std::string> ref_id = teks_opsional(args, "ref_id");
  if (ref_id && ref_id->empty()) ref_id.reset();
  // Skipped on a change, where the slip would find itself and answer "sudah". Cancelled slips do
  // not count, so their source can get a new one. This returns before the date, code and amounts
  // are looked at.
  if (!ubah && ref_id) {
    auto n = COBA(db.nilai<int64_t>(
        "SELECT count(*) FROM bupot WHERE sumber = ?1 AND ref_id = ?2 AND status != 'batal'", sumber, *ref_id));
    if (n.value_or(0) > 0) return json{{"sudah", true}};
  }

  // 5. to 7. Date, object code and its rate.
  auto tanggal = tanggal_baku(teks_rapi(args, "tanggal"));
  if (!tanggal) return galat_pesan("Tanggal bukti potong wajib diisi (format TTTT-BB-HH).");
  const KodeObjek* kode = cari_kode(teks_rapi(args, "kode_objek"));
  if (!kode) return galat_pesan("Pilih kode objek pajak (28-409-22 s.d. 28-409-28, PP 9/2022).");
  double tarif = kode->tarif;
  if (auto t = angka_opsional(args, "tarif")) tarif = *t;
  // A typed rate is accepted only when it equals the code's rate, with 1e-9 allowed for floating
  // point: for 28-409-24, 2.65 passes and 2.6 is refused. The negated form also refuses NaN.
  if (!(std::fabs(tarif - kode->tarif) <= 1e-9))
    return galat_pesan(isi_pesan("Tarif kode {} menurut PP 9/2022 adalah {}%.",
                                 {std::string(kode->kode), angka_koma(kode->tarif)}));

  // 8. The base: a bill's own taxable value, else the typed one.
  double dpp = 0;
  // For a bill the typed dpp is not read at all. The test for more than 0 belongs to the other
  // branch, so a bill without a taxable value gives a slip with base and tax 0.
  if (sumber == "termin" && ref_id) {
    const json t = COBA(termin_baca(db, json{{"id", *ref_id}}));
    if (teks_json(t.value("proyek_id", json())) != proyek_id) return galat_pesan("Tagihan itu milik proyek lain.");
    dpp = dpp_tagihan(t);
  } else {
    // A claim of another project is refused as a bill is: else a user of
    // one project could take another project's suggestion away.
    if (sumber == "opname" && ref_id) {
      auto milik = COBA(db.nilai<std::string>("SELECT proyek_id FROM opname_bor WHERE id = ?1", *ref_id));
      // Only a claim found in another project is refused; an id that matches no claim passes.
      if (milik && *milik != proyek_id) return galat_pesan("Opname itu milik proyek lain.");
    }
    auto d = angka_opsional(args, "dpp");
    // Infinity is greater than 0, so it needs the separate isfinite test; NaN already fails the
    // comparison.
    if (!d || !(*d > 0) || !std::isfinite(*d)) return galat_pesan("DPP (nilai sebelum PPN) harus angka lebih dari 0.");
    dpp = *d;
  }

  // 9. to 12.
  const double pph = std::round(dpp * tarif / 100);
  // Only the digits are kept, so dots, dashes and spaces neither count towards the 16 nor get
  // stored.
  const std::string npwp = hanya_angka(teks_opsional(args, "lawan_npwp").value_or(""));
  if (!npwp.empty() && npwp.size() != 16)
    return galat_pesan(tolak_npwp("NPWP lawan transaksi harus 16 digit.", npwp.size()));
  if (arah == "dibuat" && npwp.empty())
    return galat_pesan("Bukti potong untuk subkon wajib memuat NPWP/NIK 16 digit subkon (divalidasi Coretax).");
  const std::string nomor = teks_rapi(args, "nomor");
  // The status is never taken from the call: it follows from whether there is a number, and it
  // later decides whether pajak_bupot_batal deletes the row or cancels it.
  const std::string status = nomor.empty() ? "draf" : "terbit";
  // The first seven characters are year and month, 2025-07 from 2025-07-31. This needs the padded
  // form from tanggal_baku; a raw 2025-7-31 would give 2025-7-.
  const std::string masa = tanggal->substr(0, 7);
  const std::string lawan_nama = teks_rapi(args, "lawan_nama");
  const std::string dokumen = teks_rapi(args, "dokumen");
  const std::string keterangan = teks_rapi(args, "keterangan");

  // 13. and 14.
  std::string simpan_id = id;
  if (ubah) {
    // Direction, source, ref_id and creator are missing from this list on purpose of the update:
    // they keep the values from the insert. Every other field is overwritten, with empty text when
    // left out.
    PASTIKAN(db.ubah(
        "UPDATE bupot SET nomor=?2, tanggal=?3, masa=?4, kode_objek=?5, tarif=?6, dpp=?7, pph=?8, lawan_nama=?9, "
        "lawan_npwp=?10, dokumen=?11, status=?12, keterangan=?13 WHERE id=?1",
        id, nomor, *tanggal, masa, kode->kode, tarif, dpp, pph, lawan_nama, npwp, dokumen, status, keterangan));
  } else {
    simpan_id = uuid_v4();
    PASTIKAN(db.ubah(
        "INSERT INTO bupot(id, proyek_id, arah, sumber, ref_id, nomor, tanggal, masa, kode_objek, tarif, dpp, pph, "
        "lawan_nama, lawan_npwp, dokumen, status, keterangan, pembuat, dibuat) VALUES "
        "(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19)",
        simpan_id, proyek_id, arah, sumber, ref_id, nomor, *tanggal, masa, kode->kode, tarif, dpp, pph, lawan_nama,
        npwp, dokumen, status, keterangan, teks_opsional(args, "_oleh").value_or(""), waktu_teks()));
  }
  // The slip is read back through the shared SELECT, so the reply has the same shape for an insert
  // and a change and includes the project's name, which is not among the values written.
  auto st = COBA(db.siapkan(std::string(SQL_BUPOT) + " WHERE b.id = ?1"));
  PASTIKAN(st.ikat(1, simpan_id));
  if (!COBA(st.langkah())) return galat_pesan("Bukti potong tidak ditemukan.");
  return json_bupot(st, KolomBupot(st));
}

// The stored status picks the path: a draft is deleted and needs no reason, while any other status
// needs one and keeps its row.
HasilOperasi pajak_bupot_batal(Db& db, const json& args) {
  const std::string id = COBA(teks_wajib(args, "id", "Bukti potong"));
  auto status = COBA(db.nilai<std::string>("SELECT status FROM bupot WHERE id = ?1", id));
  if (!status) return galat_pesan("Bukti potong tidak ditemukan.");
  if (*status == "draf") {
    PASTIKAN(db.ubah("DELETE FROM bupot WHERE id = ?1", id));
    return json{{"dihapus", true}};
  }
  const std::string alasan = teks_rapi(args, "alasan");
  if (alasan.empty()) return galat_pesan("Bukti potong bernomor tidak dihapus: tulis alasan pembatalan.");
  // The reason is added after the existing note. trim removes the leading blank when the note was
  // empty: "" with "dobel" becomes "Dibatalkan: dobel", and "SPK 4" with "salah" becomes "SPK 4
  // Dibatalkan: salah".
  PASTIKAN(db.ubah(
      "UPDATE bupot SET status = 'batal', keterangan = trim(keterangan || ' Dibatalkan: ' || ?2) WHERE id = ?1", id,
      alasan));
  return json{{"ok", true}};
}

}  // namespace kestrova
