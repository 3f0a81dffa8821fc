// What the report form needs in one call, and the project's workers.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "inti/src/lapangan/dalam.hpp"
#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/rab/rab.hpp"

namespace kestrova {

namespace {

const json CUACA = {"cerah", "mendung", "hujan"};

// Names of the project's equipment in use, as the form suggests them.
Bantu<json> daftar_alat_aktif(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan("SELECT nama FROM alat WHERE proyek_id = ?1 AND aktif = 1 ORDER BY nama"));
  PASTIKAN(st.ikat(1, proyek_id));
  json d = json::array();
  while (COBA(st.langkah())) d.push_back(st.kolom_teks(0));
  return d;
}

// Attendance of the caller's latest report that still counts.
Bantu<json> absen_terakhir(Db& db, std::string_view proyek_id, std::string_view oleh_id) {
  auto lap = COBA(db.nilai<std::string>(
      "SELECT id FROM lap_harian WHERE proyek_id = ?1 AND pembuat_id = ?2 AND status <> 'ditolak' "
      "ORDER BY tanggal DESC, dibuat DESC LIMIT 1",
      proyek_id, oleh_id));
  if (!lap) return json::array();
  return db.semua("SELECT tukang_id, hadir FROM lap_absen WHERE lap_id = ?1", *lap);
}

}  // namespace

Bantu<json> daftar_tukang(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan(
      "SELECT id, nama, keahlian, aktif FROM tukang WHERE proyek_id = ?1 ORDER BY aktif DESC, keahlian, nama"));
  PASTIKAN(st.ikat(1, proyek_id));
  json d = json::array();
  while (COBA(st.langkah()))
    d.push_back({{"id", st.kolom_teks(0)},
                 {"nama", st.kolom_teks(1)},
                 {"keahlian", st.kolom_teks(2)},
                 {"aktif", st.kolom_int(3) == 1}});
  return d;
}

Bantu<std::string> simpan_tukang(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto nama = COBA(teks_wajib(args, "nama", "Nama"));
  auto keahlian = std::string(pangkas(teks_opsional(args, "keahlian").value_or("Pekerja")));
  auto id = teks_opsional(args, "id").value_or("");
  if (id.empty()) id = uuid_v4();
  if (!id_sah(id)) return galat_bantu("Nomor tukang tidak valid.");
  bool aktif = true;
  if (auto it = args.find("aktif"); it != args.end() && it->is_boolean()) aktif = it->get<bool>();

  auto milik = COBA(db.nilai<std::string>("SELECT proyek_id FROM tukang WHERE id = ?1", id));
  if (milik && *milik != proyek_id) return galat_bantu("Data tukang tidak cocok dengan proyeknya.");
  PASTIKAN(db.ubah(
      "INSERT INTO tukang(id, proyek_id, nama, keahlian, aktif, dibuat) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
      "ON CONFLICT(id) DO UPDATE SET nama = excluded.nama, keahlian = excluded.keahlian, aktif = excluded.aktif",
      id, proyek_id, nama, keahlian, aktif ? 1 : 0, waktu_teks()));
  return id;
}

HasilOperasi lapangan_tukang_simpan(Db& db, const json& args) {
  auto tx = COBA(Tx::mulai(db));
  auto id = COBA(simpan_tukang(db, args));
  PASTIKAN(tx.selesai());
  return json{{"id", id}};
}

namespace {

// One work item as the form shows it; the texts are views into the current
// row, valid only during the call.
struct ItemIsian {
  std::string_view id, uraian, satuan;
  const std::string& no;
  double vol_kontrak;
};

// The project's work items in the estimate's order, numbered as the
// estimate numbers them, without pricing them: the form shows no prices, and
// a section's items come straight off the (proyek_id, bagian_id, urut) index
// one row at a time. `bagian(b, romawi)` hears each section before its items,
// `item(it)` each item.
template <class Bagian, class Item>
Bantu<void> jalani_item(Db& db, std::string_view proyek_id, Bagian&& bagian, Item&& item) {
  json daftar = COBA(db.semua("SELECT id, nama FROM bagian WHERE proyek_id = ?1 ORDER BY urut", proyek_id));
  auto st = COBA(db.siapkan(
      "SELECT id, uraian, satuan, volume, vol_kontrak FROM item WHERE proyek_id = ?1 AND bagian_id = ?2 ORDER BY urut"));
  std::string no;
  uint64_t k = 0;
  for (const auto& b : daftar) {
    const std::string romawi = angka_romawi(++k);
    const std::string bagian_id = b.at("id").is_string() ? b.at("id").get<std::string>() : b.at("id").dump();
    st.ulang();
    PASTIKAN(st.ikat(1, proyek_id));
    PASTIKAN(st.ikat(2, bagian_id));
    bagian(b, romawi);
    uint64_t n = 0;
    while (COBA(st.langkah())) {
      tulis_nomor_item(no, romawi, ++n);
      // The contract volume, else the estimate's volume.
      const double vol = st.kolom_real_opsional(4).value_or(st.kolom_real(3));
      item(ItemIsian{st.kolom_teks_lihat(0), st.kolom_teks_lihat(1), st.kolom_teks_lihat(2), no, vol});
    }
  }
  return {};
}

// The form's sections written as they are walked: a section is opened only
// once one of its items is taken, so sections with none taken are left out
// unless `semua_bagian`.
class PenulisBagian {
 public:
  PenulisBagian(PenulisJson& w, const VolumeTerpasang& terpasang, bool semua_bagian)
      : w_(w), terpasang_(terpasang), semua_(semua_bagian) {}

  void bagian(const json& b, const std::string& romawi) {
    tutup();
    nama_ = b.at("nama");
    romawi_ = romawi;
    if (semua_) buka();
  }
  void item(const ItemIsian& it) {
    if (!terbuka_) buka();
    auto t = terpasang_.find(std::string(it.id));
    w_.buka_objek();
    w_.kunci("diajukan").angka(t == terpasang_.end() ? 0.0 : t->second.second);
    w_.kunci("id").teks(it.id);
    w_.kunci("no").teks(it.no);
    w_.kunci("satuan").teks(it.satuan);
    w_.kunci("terpasang").angka(t == terpasang_.end() ? 0.0 : t->second.first);
    w_.kunci("uraian").teks(it.uraian);
    w_.kunci("vol_kontrak").angka(it.vol_kontrak);
    w_.tutup_objek();
  }
  void tutup() {
    if (!terbuka_) return;
    w_.tutup_larik();
    w_.kunci("nama").nilai(nama_);
    w_.kunci("no").teks(romawi_);
    w_.tutup_objek();
    terbuka_ = false;
  }

 private:
  void buka() {
    w_.buka_objek();
    w_.kunci("item").buka_larik();
    terbuka_ = true;
  }
  PenulisJson& w_;
  const VolumeTerpasang& terpasang_;
  bool semua_;
  json nama_;
  std::string romawi_;
  bool terbuka_ = false;
};

// The items the form opens with when it asks for the work in progress: those
// of the lines of the project's reports (rejected ones aside) dated within
// the 30 days up to its latest report.
Bantu<std::unordered_set<std::string>> item_berjalan(Db& db, std::string_view proyek_id) {
  auto st = COBA(db.siapkan(
      "SELECT DISTINCT v.item_id FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id "
      "WHERE h.proyek_id = ?1 AND h.status <> 'ditolak' AND h.tanggal >= "
      "(SELECT date(max(tanggal), '-30 days') FROM lap_harian WHERE proyek_id = ?1 AND status <> 'ditolak')"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::unordered_set<std::string> ids;
  while (COBA(st.langkah())) ids.emplace(st.kolom_teks_lihat(0));
  return ids;
}

std::unordered_set<std::string> item_diminta(const json& args) {
  std::unordered_set<std::string> ids;
  if (auto it = args.find("item_id"); it != args.end())
    for (auto& id : kumpulkan_teks_json(*it)) ids.insert(std::move(id));
  return ids;
}

constexpr int64_t BATAS_CARI = 50;
constexpr int64_t ITEM_SEMUA_SAMPAI = 300;
constexpr int64_t BATAS_CARI_MAKS = 500;

}  // namespace

HasilTeks lapangan_ringkas_teks(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto mulai = COBA(mulai_lapangan(db, proyek_id));
  auto oleh_id = teks_opsional(args, "_oleh_id").value_or("");
  auto terpasang = COBA(volume_terpasang(db, proyek_id));
  // The phone's form asks only for the work in progress and searches the
  // rest; without `pekerjaan` every item of the project, as the screens
  // that offer them all take it.
  bool berjalan = teks_opsional(args, "pekerjaan") == "berjalan";
  const bool bentuk_berjalan = berjalan;
  std::unordered_set<std::string> pilih;
  if (berjalan) {
    // A small project's items are all sent: fewer than the search would
    // bring, and the form then filters them as the user types.
    const int64_t n =
        COBA(db.nilai<int64_t>("SELECT count(*) FROM item WHERE proyek_id = ?1", proyek_id)).value_or(0);
    if (n <= ITEM_SEMUA_SAMPAI) berjalan = false;
    else {
      pilih = COBA(item_berjalan(db, proyek_id));
      for (auto& id : item_diminta(args)) pilih.insert(std::move(id));
    }
  }

  TeksJson hasil;
  PenulisJson w(hasil.isi);
  w.buka_objek();
  w.kunci("absen_akhir").nilai(COBA(absen_terakhir(db, proyek_id, oleh_id)));
  w.kunci("alat").nilai(COBA(daftar_alat_aktif(db, proyek_id)));
  w.kunci("bagian").buka_larik();
  PenulisBagian tulis(w, terpasang, !berjalan);
  int64_t jumlah = 0;
  PASTIKAN(jalani_item(
      db, proyek_id, [&](const json& b, const std::string& romawi) { tulis.bagian(b, romawi); },
      [&](const ItemIsian& it) {
        ++jumlah;
        if (!berjalan || pilih.contains(std::string(it.id))) tulis.item(it);
      }));
  tulis.tutup();
  w.tutup_larik();
  w.kunci("cuaca").nilai(CUACA);
  if (bentuk_berjalan) w.kunci("jumlah_item").bulat(jumlah);
  w.kunci("keahlian").nilai(lapangan_dalam::daftar_keahlian());
  w.kunci("mulai").teks(tanggal_dari_hari(mulai.mulai));
  w.kunci("tukang").nilai(COBA(daftar_tukang(db, proyek_id)));
  w.kunci("waktu_hari").bulat(mulai.waktu_hari);
  w.tutup_objek();
  return hasil;
}

HasilTeks lapangan_cari_teks(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  COBA(mulai_lapangan(db, proyek_id));
  // Without `cari` only the items of `item_id`.
  const auto cari_arg = teks_opsional(args, "cari");
  const std::string cari = cari_arg ? huruf_kecil(pangkas(*cari_arg)) : std::string();
  int64_t batas = BATAS_CARI;
  if (auto b = angka_opsional(args, "batas"); b && *b >= 1)
    batas = static_cast<int64_t>(std::min<double>(std::floor(*b), BATAS_CARI_MAKS));
  const auto diminta = item_diminta(args);
  auto terpasang = COBA(volume_terpasang(db, proyek_id));

  TeksJson hasil;
  PenulisJson w(hasil.isi);
  w.buka_objek();
  w.kunci("bagian").buka_larik();
  PenulisBagian tulis(w, terpasang, false);
  int64_t cocok = 0, jumlah = 0, terkirim = 0;
  std::string teks;
  PASTIKAN(jalani_item(
      db, proyek_id, [&](const json& b, const std::string& romawi) { tulis.bagian(b, romawi); },
      [&](const ItemIsian& it) {
        ++jumlah;
        if (!cari_arg && !diminta.contains(std::string(it.id))) return;
        // Number, a space and description, ignoring case, as the form's own
        // filter reads them.
        teks.assign(it.no);
        teks += ' ';
        teks += it.uraian;
        const bool kena = cari_arg && huruf_kecil(teks).find(cari) != std::string::npos;
        if (kena) ++cocok;
        if ((kena && terkirim < batas) || diminta.contains(std::string(it.id))) {
          if (kena) ++terkirim;
          tulis.item(it);
        }
      }));
  tulis.tutup();
  w.tutup_larik();
  w.kunci("cocok").bulat(cocok);
  w.kunci("jumlah_item").bulat(jumlah);
  w.kunci("lebih").logika(cocok > terkirim);
  w.tutup_objek();
  return hasil;
}

}  // namespace kestrova
