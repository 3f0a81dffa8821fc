// Projects as a whole: the list, opening, creating, changing and deleting one, its prices and places.
#include "inti/src/rab/proyek.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/rab/templat.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pustaka/pustaka.hpp"
#include "inti/src/pustaka/templat_data.hpp"

namespace kestrova {

namespace {

constexpr std::array<std::string_view, 3> JENIS_PROYEK{"pemerintah", "subkon", "swasta"};

struct Sektor {
  std::string_view kode;
  std::string_view nama;
};
constexpr std::array<Sektor, 3> SEKTOR{{
    {"ck", "Cipta Karya"},
    {"bm", "Bina Marga"},
    {"sda", "Sumber Daya Air"},
}};

constexpr std::string_view PESAN_PERSEN = "Persentase harus antara 0 dan 100.";
constexpr std::string_view PESAN_RHS_NEGATIF = "Pembulatan harga satuan (RHS) tidak boleh negatif.";
constexpr std::string_view PESAN_IKK_SKALA =
    "IKK harus antara 10 dan 1.000: IKK ditulis dengan 100 = rata-rata nasional, mis. 104,25.";
constexpr std::string_view PESAN_HAPUS_KONTRAK =
    "Proyek yang sudah berkontrak tidak bisa dihapus: dokumen bernomornya hanya bisa dibatalkan, "
    "tidak dihapus.";

template <std::size_t N>
bool ada_di(const std::array<std::string_view, N>& daftar, std::string_view s) {
  for (auto d : daftar)
    if (d == s) return true;
  return false;
}

bool sektor_sah(std::string_view s) {
  for (const auto& k : SEKTOR)
    if (k.kode == s) return true;
  return false;
}

// A number as the readers give it, kept only when it is finite: an infinity
// or NaN is as good as no number for every setting of a project.
std::optional<double> angka_hingga(const json& args, std::string_view kunci) {
  auto v = angka_opsional(args, kunci);
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}

// A year truncated toward zero; a value no integer column can hold counts
// as no year.
std::optional<int64_t> tahun_dari(std::optional<double> v) {
  if (!v || !(std::fabs(*v) < 1e15)) return std::nullopt;
  return static_cast<int64_t>(std::trunc(*v));
}

// The range checks shared by creating and changing a project: overhead and
// VAT are percentages, the rounding step may not be negative, and the cost
// index is published around 100 for the national average: a value outside
// 10 to 1,000 is the index on another scale ("1,02" as a ratio prices
// everything at a hundredth).
Bantu<void> cek_persen(double v) {
  if (v < 0 || v > 100) return galat_bantu(PESAN_PERSEN);
  return {};
}
Bantu<void> cek_rhs(double v) {
  if (v < 0) return galat_bantu(PESAN_RHS_NEGATIF);
  return {};
}
Bantu<void> cek_ikk(const std::optional<double>& v) {
  if (v && (*v < 10 || *v > 1000)) return galat_bantu(PESAN_IKK_SKALA);
  return {};
}

json angka_atau_null(std::optional<double> v) {
  if (!v || !std::isfinite(*v)) return nullptr;
  return *v;
}

// The version text of the sector's built-in library; none when the sector
// has none or it cannot be loaded.
std::optional<std::string> versi_pustaka(std::string_view sektor) {
  auto p = pustaka_sektor(sektor);
  if (!p || !*p) return std::nullopt;
  return (*p)->versi;
}

const json& tabel_lokasi_json() {
  static const json tabel = [] {
    json t = json::array();
    for (const auto& prov : tabel_lokasi()) {
      json tempat = json::array();
      for (const auto& x : prov.tempat) tempat.push_back({{"nama", x.nama}, {"ikk", angka_atau_null(x.ikk)}});
      t.push_back({{"provinsi", prov.nama}, {"lokasi", std::move(tempat)}});
    }
    return t;
  }();
  return tabel;
}

}  // namespace

std::optional<std::string> provinsi_lokasi(const std::vector<ProvinsiLokasi>& tabel, std::string_view lokasi) {
  for (const auto& prov : tabel)
    for (const auto& t : prov.tempat)
      if (t.nama == lokasi) return prov.nama;
  return std::nullopt;
}

// The list reads each project's totals as they were stored at its current
// revision (every change of a project raises its revision); a project
// changed since, or never listed, is priced once and its totals stored
// with that revision. Storing is only a saving: when it fails (a file
// opened read-only), the list still answers with what it computed.
HasilOperasi daftar_proyek(Db& db, const json& args) {
  std::string sql = "SELECT ";
  sql += KOLOM_PROYEK;
  sql +=
      ", coalesce((SELECT n FROM revisi v WHERE v.proyek_id = proyek.id), 0), r.revisi, r.total, r.jumlah_item "
      "FROM proyek LEFT JOIN rab_ringkas r ON r.proyek_id = proyek.id WHERE arsip = 0 ORDER BY diubah DESC";
  constexpr int K = static_cast<int>(std::ranges::count(KOLOM_PROYEK, ',')) + 1;
  struct Basi {
    size_t i;
    int64_t revisi;
  };
  std::vector<Basi> basi;
  json daftar = json::array();
  {
    auto st = COBA(db.siapkan(sql));
    while (COBA(st.langkah())) {
      json p = COBA(json_proyek(st));
      const int64_t revisi = st.kolom_int(K);
      if (!st.kolom_null(K + 1) && st.kolom_int(K + 1) == revisi) {
        p["total"] = st.kolom_real(K + 2);
        p["jumlah_item"] = st.kolom_int(K + 3);
      } else {
        p["total"] = nullptr;
        p["jumlah_item"] = nullptr;
        basi.push_back({daftar.size(), revisi});
      }
      daftar.push_back(std::move(p));
    }
  }
  if (basi.empty()) return daftar;
  auto tx = Tx::mulai(db);
  bool simpan = tx.has_value();
  for (const auto& b : basi) {
    json& p = daftar[b.i];
    if (!p.at("id").is_string()) continue;
    const auto& id = p.at("id").get_ref<const std::string&>();
    // Only the two figures: the items are priced but no item is built.
    auto rab = ringkas_rab(db, id);
    if (!rab) continue;
    p["total"] = rab->total;
    p["jumlah_item"] = rab->jumlah_item;
    if (simpan) simpan = simpan_ringkas_rab(db, id, b.revisi, *rab).has_value();
  }
  if (simpan) (void)tx->selesai();
  return daftar;
}

HasilOperasi buka_proyek(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Proyek"));
  json baris = COBA(baris_proyek(db, "WHERE id = ?1", id));
  if (baris.empty()) return galat_pesan("Proyek tidak ditemukan.");
  auto param = COBA(baca_proyek(db, id));
  json rab = COBA(hitung_rab(db, id));
  auto pustaka = pustaka_sektor(param.sektor);
  json hasil = json::object();
  hasil["proyek"] = std::move(baris[0]);
  hasil["rab"] = std::move(rab);
  hasil["ikk_efektif"] = angka_atau_null(ikk_proyek(param));
  hasil["pustaka_ada"] = pustaka && *pustaka != nullptr;
  return hasil;
}

HasilTeks buka_proyek_teks(Db& db, const json& args, bool dengan_rab,
                           const std::function<Bantu<void>(json&)>& tambah) {
  auto id = COBA(teks_wajib(args, "id", "Proyek"));
  json baris = COBA(baris_proyek(db, "WHERE id = ?1", id));
  if (baris.empty()) return std::unexpected(std::string("Proyek tidak ditemukan."));
  auto param = COBA(baca_proyek(db, id));
  // A screen that shows nothing of the estimate but the frame's total asks
  // for its totals alone: the whole estimate's text is most of the reply.
  const bool hanya_jumlah = args.is_object() && args.value("rab_jumlah", false) == true;
  std::optional<RentangBaris> rentang;
  if (!hanya_jumlah) rentang = COBA(rentang_baris(args, "item"));
  auto pustaka = pustaka_sektor(param.sektor);
  json hasil = json::object();
  hasil["proyek"] = std::move(baris[0]);
  hasil["ikk_efektif"] = angka_atau_null(ikk_proyek(param));
  hasil["pustaka_ada"] = pustaka && *pustaka != nullptr;
  PASTIKAN(tambah(hasil));
  hasil.erase("rab");
  // The members in the sorted tree's order, the estimate at its place,
  // written there as it is read (a reply of megabytes is neither held as
  // a text of its own nor copied). A caller who may not see it is spared
  // its reading.
  TeksJson keluar;
  PenulisJson w(keluar.isi);
  w.buka_objek();
  auto it = hasil.begin();
  for (; it != hasil.end() && it.key() < "rab"; ++it) w.kunci(it.key()).nilai(*it);
  w.kunci("rab");
  if (!dengan_rab) {
    w.kosong();
  } else if (hanya_jumlah) {
    // The kept sum, when it is up to date (every change through the gate
    // brings it up to date), spares pricing every item.
    const auto r = COBA(baca_jumlah_rab(db, id));
    w.buka_objek();
    w.kunci("dibulatkan").angka(r.dibulatkan);
    w.kunci("jumlah_item").bulat(r.jumlah_item);
    w.kunci("sub").angka(r.sub);
    w.kunci("total").angka(r.total);
    w.tutup_objek();
  } else {
    PASTIKAN(tulis_rab_teks(w, db, id, rentang));
  }
  for (; it != hasil.end(); ++it) w.kunci(it.key()).nilai(*it);
  w.tutup_objek();
  return keluar;
}

HasilOperasi hapus_proyek(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Proyek"));
  auto tahap = COBA(baca_tahap(db, id));
  if (tahap == "kontrak") return galat_pesan(PESAN_HAPUS_KONTRAK);
  auto tx = COBA(Tx::mulai(db));
  PASTIKAN(db.ubah("DELETE FROM proyek WHERE id = ?1", id));
  if (db.perubahan() == 0) return galat_pesan("Proyek tidak ditemukan.");
  PASTIKAN(tx.selesai());
  return json{{"ok", true}};
}

namespace {

// How many items use each component, counted once per request: the items of
// each analysis are counted first, then each analysis adds its count to
// every component it lists (once, however many of its lines name it). A
// join of every item to every analysis line, counted DISTINCT, costs a
// temporary B-tree the size of the project's lines.
Bantu<std::unordered_map<std::string, int64_t>> hitung_pakai_komponen(Db& db, std::string_view proyek_id) {
  std::unordered_map<std::string, int64_t> per_analisa;
  {
    auto st = COBA(db.siapkan("SELECT ahsp_kode FROM item WHERE proyek_id = ?1 AND ahsp_kode IS NOT NULL"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) ++per_analisa[std::string(st.kolom_teks_lihat(0))];
  }
  std::unordered_map<std::string, int64_t> pakai;
  if (per_analisa.empty()) return pakai;
  // The key orders the lines by analysis, so one analysis's lines come
  // together.
  auto st = COBA(db.siapkan("SELECT ahsp_kode, kode FROM ahsp_komp WHERE proyek_id = ?1 ORDER BY ahsp_kode"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::string analisa;
  int64_t n = 0;
  bool pertama = true;
  std::vector<std::string> sudah;  // the components this analysis has counted
  while (COBA(st.langkah())) {
    if (const auto a = st.kolom_teks_lihat(0); pertama || a != analisa) {
      pertama = false;
      analisa.assign(a);
      sudah.clear();
      const auto it = per_analisa.find(analisa);
      n = it == per_analisa.end() ? 0 : it->second;
    }
    if (n == 0) continue;
    const auto k = st.kolom_teks_lihat(1);
    if (std::find(sudah.begin(), sudah.end(), k) != sudah.end()) continue;
    sudah.emplace_back(k);
    pakai[std::string(k)] += n;
  }
  return pakai;
}

}  // namespace

Bantu<json> baca_harga_dasar(Db& db, std::string_view proyek_id, bool dengan_pakai) {
  std::unordered_map<std::string, int64_t> pakai;
  if (dengan_pakai) pakai = COBA(hitung_pakai_komponen(db, proyek_id));
  auto st = COBA(db.siapkan(
      dengan_pakai
          ? "SELECT h.kode, h.nama, h.satuan, h.jenis, h.harga, h.otomatis, h.sumber, "
            "EXISTS (SELECT 1 FROM harga_rincian r WHERE r.proyek_id = h.proyek_id AND r.kode = h.kode) "
            "FROM harga h WHERE h.proyek_id = ?1 ORDER BY h.jenis, h.kode"
          : "SELECT kode, nama, satuan, jenis, harga, otomatis, sumber FROM harga WHERE proyek_id = ?1 "
            "ORDER BY jenis, kode"));
  PASTIKAN(st.ikat(1, proyek_id));
  json harga = json::array();
  while (COBA(st.langkah())) {
    json r = json::object();
    r["kode"] = st.kolom_teks(0);
    r["nama"] = st.kolom_teks(1);
    r["satuan"] = st.kolom_teks(2);
    r["jenis"] = st.kolom_teks(3);
    r["harga"] = angka_atau_null(st.kolom_null(4) ? std::nullopt : std::optional<double>(st.kolom_real(4)));
    r["otomatis"] = !st.kolom_null(5) && st.kolom_int(5) == 1;
    r["sumber"] = st.kolom_teks(6);
    if (dengan_pakai) {
      const auto it = pakai.find(r["kode"].get_ref<const std::string&>());
      r["dipakai"] = it == pakai.end() ? int64_t{0} : it->second;
      r["rincian"] = st.kolom_int(7) != 0;
    }
    harga.push_back(std::move(r));
  }
  return harga;
}

HasilOperasi daftar_harga(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto param = COBA(baca_proyek(db, id));
  json hasil = json::object();
  hasil["harga"] = COBA(baca_harga_dasar(db, id, true));
  hasil["ikk"] = angka_atau_null(ikk_proyek(param));
  hasil["lokasi"] = param.lokasi;
  return hasil;
}

HasilOperasi daftar_lokasi(Db& db, const json& args) { return tabel_lokasi_json(); }

HasilOperasi info_program(Db& db, const json& args) {
  json sektor = json::array();
  for (const auto& s : SEKTOR) {
    auto p = pustaka_sektor(s.kode);
    const Pustaka* lib = p && *p ? *p : nullptr;
    sektor.push_back({{"id", s.kode},
                      {"nama", s.nama},
                      {"pustaka", lib ? json(lib->versi) : json(nullptr)},
                      {"label", lib && !lib->label.empty() ? json(lib->label) : json(nullptr)}});
  }
  json hasil = json::object();
  hasil["versi"] = VERSI_PROGRAM;
  hasil["sektor"] = std::move(sektor);
  hasil["contoh"] = daftar_contoh_proyek();
  return hasil;
}

HasilOperasi buat_proyek(Db& db, const json& args) {
  auto nama = COBA(teks_wajib(args, "nama", "Nama proyek"));
  std::string jenis = teks_opsional(args, "jenis").value_or("pemerintah");
  if (!ada_di(JENIS_PROYEK, jenis)) return galat_pesan("Jenis proyek tidak dikenal.");
  std::string sektor = teks_opsional(args, "sektor").value_or("ck");
  if (!sektor_sah(sektor)) return galat_pesan("Sektor tidak dikenal.");
  std::string lokasi(pangkas(teks_opsional(args, "lokasi").value_or("")));
  std::string provinsi = provinsi_lokasi(tabel_lokasi(), lokasi)
                             .value_or(teks_opsional(args, "provinsi").value_or(""));

  // The same limits as a later change: a project never starts with settings
  // that the estimate cannot price.
  auto ikk = angka_hingga(args, "ikk");
  double oh = angka_hingga(args, "oh").value_or(10);
  double ppn = angka_hingga(args, "ppn").value_or(11);
  double rhs = angka_hingga(args, "rhs").value_or(0);
  PASTIKAN(cek_persen(oh));
  PASTIKAN(cek_persen(ppn));
  PASTIKAN(cek_rhs(rhs));
  PASTIKAN(cek_ikk(ikk));
  std::string pemilik = teks_opsional(args, "pemilik").value_or("");
  auto tahun = tahun_dari(angka_opsional(args, "tahun"));
  std::string contoh = teks_opsional(args, "contoh").value_or("");

  std::string id = uuid_v4();
  std::string kini = waktu_teks();
  auto tx = COBA(Tx::mulai(db));
  PASTIKAN(db.ubah(
      "INSERT INTO proyek(id, nama, jenis, sektor, provinsi, lokasi, ikk, pemilik, tahun, oh, ppn, rhs, "
      "pustaka, dibuat, diubah) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?14)",
      id, nama, jenis, sektor, provinsi, lokasi, ikk, pemilik, tahun, oh, ppn, rhs,
      versi_pustaka(sektor).value_or(""), kini));
  if (!contoh.empty()) PASTIKAN(pasang_templat(db, id, contoh));
  PASTIKAN(tx.selesai());
  return json{{"id", id}};
}

HasilOperasi ubah_proyek(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Proyek"));
  PASTIKAN(baca_proyek(db, id));
  // Every column is its own statement: the savepoint keeps a refusal halfway
  // from leaving the earlier columns changed.
  auto tx = COBA(Tx::mulai(db));

  auto kolom_teks = [&](std::string_view kunci, const std::string& nilai) -> Bantu<void> {
    std::string sql = "UPDATE proyek SET ";
    sql += kunci;
    sql += " = ?2 WHERE id = ?1";
    return db.ubah(sql, id, nilai);
  };
  if (args.contains("nama")) {
    if (auto v = teks_opsional(args, "nama")) {
      std::string nama(pangkas(*v));
      if (nama.empty()) return galat_pesan("Nama proyek wajib diisi.");
      PASTIKAN(kolom_teks("nama", nama));
    }
  }
  if (auto v = teks_opsional(args, "jenis")) PASTIKAN(kolom_teks("jenis", std::string(pangkas(*v))));
  if (auto v = teks_opsional(args, "pemilik")) PASTIKAN(kolom_teks("pemilik", std::string(pangkas(*v))));
  if (auto v = teks_opsional(args, "lokasi")) {
    std::string lokasi(pangkas(*v));
    std::string provinsi = provinsi_lokasi(tabel_lokasi(), lokasi).value_or("");
    PASTIKAN(db.ubah("UPDATE proyek SET lokasi = ?2, provinsi = ?3 WHERE id = ?1", id, lokasi, provinsi));
  }

  struct Persen {
    std::string_view kunci;
    bool batas_atas;
  };
  for (const auto& k : {Persen{"oh", true}, Persen{"ppn", true}, Persen{"rhs", false}}) {
    if (!args.contains(k.kunci)) continue;
    auto v = angka_hingga(args, k.kunci);
    if (!v) return galat_pesan("Isian angka tidak valid.");
    if (k.batas_atas)
      PASTIKAN(cek_persen(*v));
    else
      PASTIKAN(cek_rhs(*v));
    std::string sql = "UPDATE proyek SET ";
    sql += k.kunci;
    sql += " = ?2 WHERE id = ?1";
    PASTIKAN(db.ubah(sql, id, *v));
  }
  if (args.contains("ikk")) {
    auto v = angka_hingga(args, "ikk");
    // A stored index from an older file is kept when it is sent back
    // unchanged: only a new value must be on the scale.
    if (v != COBA(db.nilai<double>("SELECT ikk FROM proyek WHERE id = ?1", id))) PASTIKAN(cek_ikk(v));
    PASTIKAN(db.ubah("UPDATE proyek SET ikk = ?2 WHERE id = ?1", id, v));
  }
  if (args.contains("tahun"))
    PASTIKAN(db.ubah("UPDATE proyek SET tahun = ?2 WHERE id = ?1", id, tahun_dari(angka_opsional(args, "tahun"))));
  if (args.contains("hps")) {
    const json& h = args["hps"];
    std::optional<double> hps;
    bool kosong = h.is_null() || (h.is_string() && pangkas(h.get_ref<const std::string&>()).empty());
    if (!kosong) {
      hps = angka_hingga(args, "hps");
      if (!hps || *hps <= 0) return galat_pesan("Nilai HPS harus angka lebih dari 0.");
    }
    PASTIKAN(db.ubah("UPDATE proyek SET hps = ?2 WHERE id = ?1", id, hps));
  }
  PASTIKAN(sentuh_proyek(db, id));
  PASTIKAN(tx.selesai());
  return json{{"ok", true}};
}

}  // namespace kestrova
