// The site petty cash as the holder's phone uses it: the view, sending a
// bon, attaching a receipt photo. Phones resend from their queue, so both
// writes take the client's ids and answer a resend as done.
#include <array>

#include "inti/src/kas/kas.hpp"
#include "inti/src/kas/rekening.hpp"
#include "inti/src/kas/saldo.hpp"
#include "inti/src/kas/cek.hpp"
#include "inti/src/keuangan/keuangan.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Codes a bon may carry, with the names shown for them. kirim refuses a code that is not in this
// table, and kaskecil_baca sends the same table to the phone in this order, so an entry added here
// is offered and accepted together. The code, not the name, is stored in kas.kategori.
constexpr std::array<KodeNama, 4> KATEGORI_KK{{
    {"bahan_tunai", "Bahan dibeli tunai"},
    {"alat", "Alat (BBM, sewa harian, perbaikan)"},
    {"upah", "Upah / tukang harian lepas"},
    {"lain", "Lain-lain (konsumsi, transport, ATK, K3)"},
}};

// Largest photo in bytes, 3,145,728, counted after base64 decoding. A photo of exactly this size
// is accepted.
constexpr int64_t FOTO_MAKS = 3 * 1024 * 1024;

// Checks the arguments, links a corrected bon if one is named, then stores the new bon as waiting.
// Runs inside the savepoint of kaskecil_kirim because a correction writes two rows.
HasilOperasi kirim(Db& db, const json& args) {
  const std::string proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  const std::string oleh_id = teks_opsional(args, "_oleh_id").value_or("");
  const std::string id = COBA(teks_wajib(args, "id", "Nomor bon"));
  // Comes before the other arguments are checked, so a resend is answered as done even if its
  // amount no longer parses. The same id from another sender or for another project is refused.
  if (auto sudah = COBA(cek_nomor_transaksi(db, id, oleh_id, proyek_id))) return *sudah;
  // The account follows from the sender and the project and is not read from the arguments;
  // someone who holds no petty cash there is refused.
  const std::string rekening = COBA(wajib_pemegang_kas_kecil(COBA(rekening_kas_kecil_pemegang(db, proyek_id, oleh_id))));
  const std::string tanggal = COBA(ambil_tanggal(args, "tanggal", "Tanggal nota"));
  const double nilai = COBA(nilai_positif(angka_opsional(args, "nilai")));
  const std::string kategori = COBA(teks_wajib(args, "kategori", "Jenis pengeluaran"));
  if (!ada_di_daftar(KATEGORI_KK, kategori)) return galat_pesan("Jenis pengeluaran tidak dikenal.");
  const std::string keterangan = COBA(teks_wajib(args, "keterangan", "Keterangan (beli apa, untuk apa)"));
  auto item_id = teks_terisi(args, "item_id");
  if (item_id) {
    auto proyek = COBA(proyek_item(db, *item_id));
    if (!proyek || *proyek != proyek_id) return galat_pesan("Pekerjaan tidak ada di proyek ini.");
  }
  auto ganti_id = teks_terisi(args, "ganti_id");
  // A correction replaces a rejected bon of the same account, once. The two rows point at each
  // other: ganti_id on the old one names the new bon, ref_id on the new one names the old.
  if (ganti_id) {
    auto lama = COBA(bon_kk_diperbaiki(db, *ganti_id));
    if (lama.rekening_id != rekening) return galat_pesan("Bon yang diperbaiki dari kas kecil lain.");
    if (lama.status != "ditolak") return galat_pesan("Hanya bon yang ditolak yang bisa diperbaiki.");
    if (lama.ganti_id) return galat_pesan("Bon itu sudah diperbaiki.");
    // Names a bon that is not inserted until further down, so this update and the insert must
    // stand or fall together.
    PASTIKAN(db.ubah("UPDATE kas SET ganti_id = ?2 WHERE id = ?1", *ganti_id, id));
  }
  // Both figures are read before the insert, so the new bon is not yet among those waiting and its
  // amount is subtracted once, in sisa. Read afterwards, it would count twice.
  const double saldo = COBA(saldo_rekening(db, rekening));
  const double menunggu = COBA(bon_kk_menunggu(db, rekening));
  PASTIKAN(db.ubah(
      "INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, proyek_id, item_id, sumber, pihak, keterangan,"
      " bukti, status, pembuat_id, pembuat, dibuat, ref_id)"
      " VALUES (?1,'keluar',?2,?3,?4,?5,?6,?7,'bon_kk',?8,?9,?10,'diajukan',?11,?12,?13,?14)",
      id, rekening, tanggal, nilai, kategori, proyek_id, item_id, teks_terisi(args, "pihak").value_or(""),
      keterangan, teks_terisi(args, "bukti").value_or(""), oleh_id, teks_opsional(args, "_oleh").value_or(""),
      waktu_teks(), ganti_id));
  const double sisa = saldo - menunggu - nilai;
  // The warning does not stop the bon, which is stored by now. A shortfall of up to half a rupiah
  // stays silent: -0.5 gives no warning, -0.6 does.
  auto peringatan = peringatan_bon_menunggu(sisa < -0.5, saldo);
  return json{{"id", id},
              {"status", "diajukan"},
              {"sisa_perkiraan", angka_json(sisa)},
              {"peringatan", peringatan ? json(*peringatan) : json(nullptr)}};
}

// Stores one receipt photo for a bon that is still waiting, sent by the bon's own creator. The bon
// is checked before the photo id, so a resend is refused too once the bon has been decided.
HasilOperasi foto(Db& db, const json& args) {
  const std::string kas_id = COBA(teks_wajib(args, "kas_id", "Bon"));
  auto st = COBA(db.siapkan("SELECT pembuat_id, status, sumber FROM kas WHERE id = ?1"));
  PASTIKAN(st.ikat(1, kas_id));
  if (!COBA(st.langkah())) return galat_pesan("Bon tidak ditemukan.");
  const std::string pembuat = st.kolom_teks(0), status = st.kolom_teks(1), sumber = st.kolom_teks(2);
  // Drops the finished query before the insert below; the three columns were copied into strings
  // first.
  st = Pernyataan();
  if (sumber != "bon_kk") return galat_pesan("Foto nota hanya untuk bon kas kecil.");
  if (pembuat != teks_opsional(args, "_oleh_id").value_or(""))
    return galat_pesan("Foto nota hanya bisa ditambahkan pembuat bon.");
  if (status != "diajukan") return galat_pesan("Bon sudah diperiksa; foto tidak bisa ditambah.");
  const std::string id = COBA(teks_wajib(args, "id", "Nomor foto"));
  if (!id_sah(id)) return galat_pesan("Nomor foto tidak valid.");
  // A known photo id is answered as done before the content is read, so the stored photo stays as
  // it was.
  if (COBA(foto_kas_ada(db, id)) > 0) return json{{"id", id}, {"sudah", true}};
  const std::string mime = COBA(teks_wajib(args, "mime", "Jenis berkas"));
  // Only the prefix is compared: image/heic passes, application/pdf does not.
  if (!mime.starts_with("image/")) return galat_pesan("Nota harus berupa foto (JPG/PNG).");
  const std::string data = COBA(teks_wajib(args, "data", "Foto"));
  const std::string isi = COBA(galat_foto_rusak(base64_dekode(data)));
  if (static_cast<int64_t>(isi.size()) > FOTO_MAKS) return galat_pesan("Foto terlalu besar (maks. 3 MB).");
  // The blob is built on a view of isi, which has to stay alive and unchanged until the insert has
  // run.
  PASTIKAN(db.ubah("INSERT INTO kas_foto(id, kas_id, mime, isi, ukuran, dibuat) VALUES (?1,?2,?3,?4,?5,?6)", id,
                   kas_id, mime, Blob(std::string_view(isi)), static_cast<int64_t>(isi.size()), waktu_teks()));
  return json{{"id", id}};
}

}  // namespace

// Chooses one petty cash account of the project and returns it with its vouchers, the total
// waiting, and the work items and categories for a new bon. The choice falls from the requested
// account to the caller's own, then to the first in the project's list.
HasilOperasi kaskecil_baca(Db& db, const json& args) {
  const std::string proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  const auto daftar = COBA(kas_kecil_proyek(db, proyek_id));
  auto oleh_id = teks_opsional(args, "_oleh_id");
  std::optional<std::string> milik;
  if (oleh_id) milik = COBA(rekening_kas_kecil_pemegang(db, proyek_id, *oleh_id));
  auto pilihan = pilih_kas_kecil(teks_opsional(args, "rekening_id"), daftar, milik, args);
  if (!pilihan) pilihan = milik;
  if (!pilihan && !daftar.empty()) pilihan = daftar.front().id;
  // Without any petty cash the answer is shorter: kas, menunggu, pekerjaan and kategori are
  // absent, so callers must test rekening for null first.
  if (!pilihan) return json{{"rekening", nullptr}, {"bon", json::array()}, {"daftar_rekening", json::array()}};

  json rekening = COBA(daftar_rekening(db, *pilihan, true));
  // Matches the account on either side of a voucher, so transfers into it are listed beside its
  // own bons.
  auto st = COBA(db.siapkan(std::string(PILIH_KAS) +
                            "WHERE (k.rekening_id = ?1 OR k.rekening_ke = ?1) ORDER BY k.tanggal DESC, k.dibuat DESC"));
  PASTIKAN(st.ikat(1, *pilihan));
  json kas = COBA(semua_kas(st));
  // Summed from the rows just listed. The rekening_id test keeps out vouchers that merely pay into
  // this account.
  JumlahSen menunggu;
  for (const auto& v : kas)
    if (v["sumber"] == "bon_kk" && v["status"] == "diajukan" && v["rekening_id"] == *pilihan && v["nilai"].is_number())
      menunggu += v["nilai"].get<double>();
  json pekerjaan = COBA(db.semua("SELECT i.id, i.uraian FROM item i JOIN bagian b ON b.id = i.bagian_id"
                                 " WHERE i.proyek_id = ?1 ORDER BY b.urut, i.urut",
                                 proyek_id));
  json kategori = json::array();
  for (const auto& k : KATEGORI_KK) kategori.push_back({k.kode, k.nama});
  // The list for switching accounts goes to callers with _boleh_kas, or when no caller is named,
  // as keu_ringkas does; others get an empty array.
  const bool semua = boolean_opsional(args, "_boleh_kas").value_or(false) || !oleh_id;
  return json{{"rekening", std::move(rekening)},
              {"daftar_rekening", semua ? json_daftar_kas_kecil(daftar) : json::array()},
              {"kas", std::move(kas)},
              {"menunggu", angka_json(menunggu.nilai())},
              {"pekerjaan", std::move(pekerjaan)},
              {"kategori", std::move(kategori)}};
}

HasilOperasi kaskecil_kirim(Db& db, const json& args) {
  return dalam_savepoint(db, [&] { return kirim(db, args); });
}

HasilOperasi kaskecil_foto(Db& db, const json& args) {
  return dalam_savepoint(db, [&] { return foto(db, args); });
}

}  // namespace kestrova
