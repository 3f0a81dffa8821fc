// Recording, reading, editing and cancelling a project's contract.
#include "inti/src/kontrak/kontrak.hpp"

#include <cmath>
#include <string>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/jadwal.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/rap/rap.hpp"

namespace kestrova {

namespace {

constexpr std::string_view BELUM_KONTRAK = "Proyek ini belum tercatat sebagai kontrak.";
constexpr std::string_view NOMOR_WAJIB = "Nomor kontrak / SPK wajib diisi.";
std::optional<int64_t> bulat_positif(const json& v) {
  if (!v.is_number_integer()) return std::nullopt;
  auto n = v.get<int64_t>();
  return n > 0 ? std::optional<int64_t>(n) : std::nullopt;
}

// A percentage column times the contract value, or null.
json persen_dari(const json& kolom, double nilai) {
  if (!kolom.is_number()) return nullptr;
  return angka_json(kolom.get<double>() * nilai / 100);
}

Bantu<json> peringatan_pemerintah(const json& k) {
  json w = json::array();
  auto lebih = [&](const char* kolom, double batas) {
    auto it = k.find(kolom);
    return it != k.end() && it->is_number() && it->get<double>() > batas ? std::optional<double>(it->get<double>())
                                                                          : std::nullopt;
  };
  if (auto um = lebih("uang_muka", 30.000000001))
    w.push_back(isi_pesan(
        "Uang muka {}% melebihi batas 30% untuk usaha non-kecil kontrak tahun tunggal (20% tahun jamak) — Peraturan "
        "LKPP 3/2024 Pasal 36A. Pastikan sesuai SSKK (usaha kecil diatur tersendiri).",
        {angka_koma(*um)}));
  if (auto mos = lebih("mos_persen", 70.000000001))
    w.push_back(isi_pesan(
        "Pembayaran material on site {}% melebihi batas 70% dari harga satuan pekerjaan (SSUK pasal 71.3 huruf d). "
        "Pastikan sesuai SSKK.",
        {angka_koma(*mos)}));
  auto dasar = k.find("denda_dasar");
  if (dasar != k.end() && dasar->is_string() && *dasar != "kontrak_dpp" && *dasar != "bagian_dpp")
    w.push_back(
        "Dasar denda yang dipilih bukan pilihan SSUK pemerintah (pasal 71.4c: harga kontrak atau harga bagian "
        "kontrak, sebelum PPN). Pastikan memang ditulis begitu di SSKK.");
  return w;
}

HasilOperasi baca_kontrak(Db& db, std::string_view proyek_id) {
  auto proyek = COBA(baca_proyek(db, proyek_id));
  auto tahap = COBA(baca_tahap(db, proyek_id));
  auto baris = COBA(baris_pertama_json(db, "SELECT * FROM kontrak WHERE proyek_id = ?1", proyek_id));
  json hasil = {{"tahap", tahap}, {"kontrak", nullptr}};
  if (!baris) return hasil;
  json k = std::move(*baris);
  for (const char* kolom : {"potongan", "jadwal_termin", "ttd_ba"}) k[kolom] = daftar_kontrak(k[kolom]);

  // The current estimate, so the values follow the frozen prices and every
  // change order applied since: its totals, from the kept sum where current.
  const JumlahRabLihat rab = COBA(baca_jumlah_rab(db, proyek_id));
  double nilai = rab.total;
  hasil["nilai"] = angka_json(nilai);
  hasil["sub"] = rab.sub;
  hasil["ppn_persen"] = proyek.ppn;
  hasil["dibulatkan"] = rab.dibulatkan;
  hasil["terbilang"] = terbilang_rupiah(rab.dibulatkan);

  hasil["selesai"] = nullptr;
  hasil["akhir_pemeliharaan"] = nullptr;
  auto mulai = k["mulai"].is_string() ? tanggal_ke_hari(k["mulai"].get_ref<const std::string&>()) : std::nullopt;
  auto waktu = bulat_positif(k["waktu_hari"]);
  if (mulai && waktu) {
    // The start day is the first day of the time for completion.
    int64_t akhir = *mulai - 1 + *waktu;
    hasil["selesai"] = tanggal_dari_hari(akhir);
    if (auto pelihara = bulat_positif(k["pemeliharaan_hari"]))
      hasil["akhir_pemeliharaan"] = tanggal_dari_hari(akhir + *pelihara);
  }
  hasil["uang_muka_rp"] = persen_dari(k["uang_muka"], nilai);
  hasil["retensi_rp"] = persen_dari(k["retensi"], nilai);
  hasil["selisih_tertulis"] =
      k["nilai_tertulis"].is_number() ? angka_json(k["nilai_tertulis"].get<double>() - nilai) : json(nullptr);

  auto dok = COBA(db.nilai<int64_t>(
      "SELECT count(*) FROM dokumen WHERE proyek_id = ?1 AND ref_jenis = 'kontrak'", proyek_id));
  hasil["dokumen"] = dok.value_or(0);

  auto jenis = COBA(db.nilai<std::string>("SELECT jenis FROM proyek WHERE id = ?1", proyek_id));
  hasil["peringatan"] = jenis == "pemerintah" ? COBA(peringatan_pemerintah(k)) : json::array();
  hasil["kontrak"] = std::move(k);
  return hasil;
}

// Every item's unit price as the estimate priced it, and its own volume,
// become the contract's: one statement over every item, the ids as a list
// and their prices as the doubles themselves, so each row gets the very
// price the estimate computed.
Bantu<void> bekukan_item(Db& db, const RabRingan& rab, const std::string& waktu) {
  json id = json::array();
  std::vector<double> hs;
  hs.reserve(static_cast<size_t>(rab.jumlah_item));
  for (const auto& b : rab.bagian)
    for (const auto& it : b.item) {
      id.push_back(it.id);
      hs.push_back(it.hs);
    }
  return db.ubah(
      "UPDATE item SET hs_kontrak = angka_paket(?2, j.key), vol_kontrak = volume, diubah = ?3 "
      "FROM json_each(?1) j WHERE item.id = j.value",
      id.dump(-1, ' ', false, json::error_handler_t::replace), paket_angka(hs), waktu);
}

}  // namespace

HasilOperasi kontrak_catat(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(baca_proyek(db, proyek_id));
  if (COBA(baca_tahap(db, proyek_id)) == "kontrak") return galat_bantu("Proyek ini sudah tercatat sebagai kontrak.");
  if (teks_json(args.value("nomor", json())).empty()) return galat_bantu(NOMOR_WAJIB);
  if (teks_json(args.value("tanggal", json())).empty()) return galat_bantu("Tanggal kontrak wajib diisi.");

  // The estimate as plain values: its items are frozen and its schedule
  // kept from the same values, no tree of them is built. Which items are
  // priced in full needs the analyses' lines, not their kept prices.
  const RabRingan rab = COBA(hitung_rab_ringan(db, proyek_id, nullptr, Kelengkapan::perlu));
  if (rab.jumlah_item == 0) return galat_bantu("RAB masih kosong; kontrak dibuat dari RAB penawaran yang menang.");
  if (*rab.belum_berharga > 0)
    return galat_bantu(isi_pesan("{} pekerjaan belum berharga lengkap. Lengkapi harga dasar dulu sebelum menjadi kontrak.",
                                 {std::to_string(*rab.belum_berharga)}));

  auto tx = COBA(Tx::mulai(db));
  std::string waktu = waktu_teks();
  PASTIKAN(bekukan_item(db, rab, waktu));
  // The schedule of this moment is the baseline of the realised S-curve.
  // Freezing keeps every price and amount, so the estimate read before it
  // gives the schedule read after it.
  auto jadwal = COBA(jadwal_dari_rab_ringan(db, proyek_id, rab));
  PASTIKAN(db.ubah(
      "INSERT INTO kontrak(proyek_id, dibuat, diubah, denda_maks) VALUES (?1, ?2, ?2, 0) "
      "ON CONFLICT(proyek_id) DO UPDATE SET diubah = excluded.diubah",
      proyek_id, waktu));
  PASTIKAN(db.ubah("UPDATE kontrak SET nilai_awal = ?2 WHERE proyek_id = ?1", proyek_id, rab.total));
  PASTIKAN(db.ubah("INSERT OR REPLACE INTO kontrak_jadwal_dasar(proyek_id, jadwal) VALUES (?1, ?2)", proyek_id,
                   jadwal.dump()));
  PASTIKAN(simpan_data_kontrak(db, proyek_id, args));
  PASTIKAN(simpan_syarat_bayar(db, proyek_id, args));
  PASTIKAN(db.ubah("UPDATE proyek SET tahap = 'kontrak', diubah = ?2 WHERE id = ?1", proyek_id, waktu));
  PASTIKAN(db.ubah("INSERT OR IGNORE INTO rap_status(proyek_id, status) VALUES (?1, 'draf')", proyek_id));
  // A draft budget starts from the analyses; rows typed in or imported
  // before an earlier cancellation survive (no overwrite). A failing fill
  // fails the recording.
  if (COBA(riwayat_status_rap(db, proyek_id)).status == "draf")
    PASTIKAN(rap_isi_analisa(db, json{{"proyek_id", proyek_id}}));
  auto hasil = COBA(baca_kontrak(db, proyek_id));
  PASTIKAN(tx.selesai());
  return hasil;
}

HasilOperasi kontrak_ubah(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  if (COBA(baca_tahap(db, proyek_id)) != "kontrak") return galat_bantu(BELUM_KONTRAK);
  auto nomor = args.find("nomor");
  if (nomor != args.end() && nomor->is_string() && teks_json(*nomor).empty()) return galat_bantu(NOMOR_WAJIB);
  auto tx = COBA(Tx::mulai(db));
  PASTIKAN(simpan_data_kontrak(db, proyek_id, args));
  PASTIKAN(simpan_syarat_bayar(db, proyek_id, args));
  PASTIKAN(sentuh_proyek(db, proyek_id));
  auto hasil = COBA(baca_kontrak(db, proyek_id));
  PASTIKAN(tx.selesai());
  return hasil;
}

HasilOperasi kontrak_batal(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(teks_wajib(args, "alasan", "Alasan pembatalan"));
  if (COBA(baca_tahap(db, proyek_id)) != "kontrak") return galat_bantu(BELUM_KONTRAK);
  auto disetujui = COBA(db.nilai<int64_t>(
      "SELECT count(*) FROM mc WHERE proyek_id = ?1 AND status = 'disetujui'", proyek_id));
  if (disetujui.value_or(0) > 0)
    return galat_bantu("BA MC-0 sudah disetujui; buka ulang BA MC-0 dulu sebelum membatalkan kontrak.");
  // The contract row stays: it prefills the form and a new recording
  // reuses it.
  auto tx = COBA(Tx::mulai(db));
  PASTIKAN(db.ubah("UPDATE item SET hs_kontrak = NULL, vol_kontrak = NULL WHERE proyek_id = ?1", proyek_id));
  PASTIKAN(db.ubah("UPDATE proyek SET tahap = 'penawaran', diubah = ?2 WHERE id = ?1", proyek_id, waktu_teks()));
  PASTIKAN(tx.selesai());
  return json{{"ok", true}};
}

json daftar_kontrak(const json& v) {
  // Anything unreadable is an empty list, so every reader can walk them
  // without a check of its own.
  if (!v.is_string()) return json::array();
  json d = json::parse(v.get_ref<const std::string&>(), nullptr, false);
  return d.is_array() ? d : json::array();
}

json kolom_baris_json(const Pernyataan& st, int i) {
  json v = st.kolom_blob_p(i) ? json("(blob)") : st.kolom_json(i);
  if (v.is_number_float() && !std::isfinite(v.get<double>())) v = nullptr;
  return v;
}

Bantu<std::optional<json>> baris_pertama_json(Db& db, std::string_view sql, std::string_view param) {
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat(1, param));
  if (!COBA(st.langkah())) return std::optional<json>{};
  json o = json::object();
  for (int i = 0, n = st.jumlah_kolom(); i < n; ++i) o[st.nama_kolom(i)] = kolom_baris_json(st, i);
  return std::optional<json>{std::move(o)};
}

HasilOperasi kontrak_baca(Db& db, const json& args) {
  auto proyek_id = teks_wajib(args, "proyek_id", "Proyek");
  if (!proyek_id) return galat_pesan(proyek_id.error());
  return baca_kontrak(db, *proyek_id);
}


}  // namespace kestrova
