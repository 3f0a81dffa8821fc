// Mutual-check certificates (MC-0 from the contract volumes, MC-100 from the
// approved installed volumes; one of each per project) and the project's
// document store. Other modules read the tables `mc`, `mc_item` and
// `dokumen` directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/unggahan.hpp"

namespace kestrova {

// ---- certificates ----------------------------------------------------------

// The certificate kind asked for: "mc0" when absent, not a text or empty;
// "mc0" and "mc100" exactly as written; else "Jenis BA MC tidak dikenal.".
Bantu<std::string> jenis_mc(const json& args);
// "BA MC-100" or "BA MC-0": the name that fills the certificate messages.
std::string nama_jenis_mc(std::string_view jenis);

struct CariMc {
  std::string proyek_id;
  std::string status;
  std::string jenis;
};
// "BA MC tidak ditemukan." without a row.
Bantu<CariMc> cari_mc(Db& db, std::string_view id);
// Header and items change only in "draf" and "ditolak".
Bantu<void> cek_mc_draf(std::string_view status, std::string_view jenis);
// Documents whose reference is this certificate.
Bantu<int64_t> hitung_dokumen_mc(Db& db, std::string_view mc_id);

HasilOperasi mc_buat(Db& db, const json& args);  // `proyek_id`, `jenis`
// `proyek_id`, `jenis`: the certificate with an item row for every item of
// the estimate, written as text (a line of 13 members an item); the
// engine's callers take the same reply read back as the tree.
HasilTeks mc_baca_teks(Db& db, const json& args);
HasilOperasi mc_baca(Db& db, const json& args);
HasilOperasi mc_ubah(Db& db, const json& args);       // `id` and header fields
HasilOperasi mc_ubah_item(Db& db, const json& args);  // `id`, `item_id`, `volume`, `keterangan`
HasilOperasi mc_status(Db& db, const json& args);     // `id`, `aksi`, `catatan`

// ---- documents -------------------------------------------------------------

// The largest stored document: 25 MiB of decoded content.
inline constexpr int64_t DOKUMEN_MAKS = 26'214'400;

// A list row of a `dokumen` query that selected every column but `isi`.
json baris_dokumen(const Pernyataan& st);
// The decoded content, or "Isi file tidak valid.".
Bantu<std::string> cek_isi_file(std::string_view isi_b64);
// The certificates with this id in this project (0 or 1).
Bantu<int64_t> cek_mc_proyek(Db& db, std::string_view mc_id, std::string_view proyek_id);

HasilOperasi dokumen_daftar(Db& db, const json& args);  // `proyek_id`
// `oleh`: the uploader's display name (the dispatch passes `_oleh`, or
// "sistem").
HasilOperasi dokumen_unggah(Db& db, const json& args, std::string_view oleh);
// The upload stage of `dokumen.unggah`: the file decoded before the call's
// turn, where it lies in `args`, for dokumen_unggah to take.
Titipan titip_dokumen(json& args);
// {data (Base64), mime, nama}, written as text.
HasilTeks dokumen_unduh(Db& db, const json& args);  // `id`
// The size of that reply's Base64, read before the file (0 when there is
// no such document), for its share of the budget of large replies.
Bantu<size_t> ukuran_dokumen_unduh(Db& db, const json& args);
HasilOperasi dokumen_hapus(Db& db, const json& args);  // `id`

}  // namespace kestrova
