// Material use: what was taken from the site store for one work item. A use
// beyond the recorded stock is stored all the same, with a warning per line,
// so the site manager looks for the receipt that was not recorded.
#include "inti/src/bahan/induk.hpp"
#include "inti/src/catatan/catatan.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pengadaan/baris.hpp"
#include "inti/src/pengadaan/pengadaan_dalam.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

HasilOperasi stok_pakai(Db& db, const json& args) {
  auto buka = COBA(buka_catatan_stok(db, CatatanStok::pakai, args));
  if (auto* sudah = std::get_if<json>(&buka)) return std::move(*sudah);
  const KepalaCatatan& k = std::get<KepalaCatatan>(buka);

  const std::string item_id = teks_opsional(args, "item_id").value_or("");
  if (item_id.empty())
    return galat_pesan("Pilih pekerjaan yang memakai material ini (agar bisa dilacak per pekerjaan).");
  if (COBA(item_di_proyek(db, item_id, k.proyek_id)) == 0) return galat_pesan("Pekerjaan tidak ada di proyek ini.");
  // The stock before this record: two lines of one key are each compared
  // with the same figure. Only the keys of the lines are summed, once the
  // grouping they are keyed by is up to date.
  PASTIKAN(susun_bahan_induk(db, k.proyek_id));
  auto varian = COBA(peta_varian_kunci(db, k.proyek_id));

  const json kosong = json::object();
  const json& masukan = args.contains("baris") && args["baris"].is_array() ? args["baris"] : kosong;
  std::vector<std::pair<BarisBahan, std::string>> baris;  // line, unit as typed
  for (const auto& e : masukan) {
    const json& o = e.is_object() ? e : kosong;
    const std::string nama = teks_json(o.value("nama", json()));
    if (nama.empty()) continue;
    const std::string satuan = teks_json(o.value("satuan", json()));
    const std::string kode_kirim = teks_opsional(o, "kode").value_or("");
    auto kode = COBA(cocokkan_bahan(db, k.proyek_id, kode_kirim, nama, satuan));
    auto q = angka_opsional(o, "jumlah");
    if (!q) return galat_pesan(isi_pesan("Jumlah \"{}\" harus angka.", {nama}));
    if (!(*q > 0)) return galat_pesan(isi_pesan("Jumlah \"{}\" harus lebih dari 0.", {nama}));
    baris.emplace_back(COBA(selesaikan_baris(db, k.proyek_id, o, *q, kode, nama, satuan, varian)), satuan);
  }
  std::vector<std::string> kunci;
  for (const auto& [b, satuan] : baris) kunci.push_back(b.kunci);
  const auto stok = COBA(stok_kunci(db, k.proyek_id, kunci));
  json kurang = json::array();
  for (const auto& [bahan, satuan] : baris) {
    auto s = stok.find(bahan.kunci);
    const double ada = s == stok.end() ? 0 : s->second;
    if (bahan.beli.jumlah > ada + 0.000000001)
      kurang.push_back(isi_pesan("{}: dipakai {} {}, stok tercatat {}",
                                 {bahan.nama, format_angka(bahan.beli.jumlah), satuan, format_angka(ada)}));
  }
  if (baris.empty()) return galat_pesan("Isi material dan jumlah yang dipakai.");

  PASTIKAN(db.ubah("INSERT INTO pakai(id, proyek_id, tanggal, item_id, pembuat_id, pembuat, dibuat, catatan) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                   k.id, k.proyek_id, k.tanggal, item_id, k.oleh_id, k.oleh, waktu_teks(),
                   teks_json(args.value("catatan", json()))));
  auto st = COBA(db.siapkan(
      "INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah, satuan_beli, jumlah_beli, faktor) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"));
  for (size_t i = 0; i < baris.size(); ++i) {
    const auto& [b, satuan] = baris[i];
    PASTIKAN(st.ikat_semua(k.id + "-" + std::to_string(i), k.id, b.kode, b.kunci, b.nama, satuan, b.beli.jumlah,
                           b.beli.satuan_beli, b.beli.jumlah_beli, b.beli.faktor));
    while (COBA(st.langkah())) {
    }
    st.ulang();
  }
  return json{{"id", k.id}, {"stok_kurang", std::move(kurang)}};
}

}  // namespace kestrova
