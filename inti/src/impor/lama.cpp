// The earlier version's estimate document as a new project.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "inti/src/impor/impor.hpp"
#include "inti/src/impor_rab3/rab3.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/proyek.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/rab/struktur.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pustaka/acuan.hpp"
#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova {

namespace {

const json KOSONG = nullptr;

// A member of an object; null for a missing member or a value that is no
// object, so that every field of the document reads the same way.
const json& isi(const json& o, std::string_view k) {
  if (!o.is_object()) return KOSONG;
  auto it = o.find(k);
  return it == o.end() ? KOSONG : *it;
}

std::string T(const json& o, std::string_view k) { return teks_json(isi(o, k)); }

// The raw text of a JSON text member, none for any other value.
std::optional<std::string> R(const json& o, std::string_view k) {
  const json& v = isi(o, k);
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

double N(const json& o, std::string_view k) { return angka_json(isi(o, k)); }
// A number the sums meet, within its kind's bound.
Bantu<double> N_batas(const json& o, std::string_view k, JenisAngka jenis, std::string_view label) {
  const double x = N(o, k);
  if (auto luar = tolak_di_luar_batas(x, jenis, label)) return galat_bantu(*luar);
  return x;
}

// A JSON integer written without fraction or exponent.
bool bulat_json(const json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

bool sama_dengan_satu(const json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() == 1;
  return v.is_number_integer() && v.get<int64_t>() == 1;
}

bool buatan_sendiri(const json& u) {
  if (u.is_boolean()) return u.get<bool>();
  if (u.is_number_unsigned()) return u.get<uint64_t>() != 0;
  return u.is_number_integer() && u.get<int64_t>() != 0;
}

const json& larik(const json& o, std::string_view k) {
  static const json KOSONG_LARIK = json::array();
  const json& v = isi(o, k);
  return v.is_array() ? v : KOSONG_LARIK;
}

template <class V>
bool ada_di(const std::vector<V>& daftar, const V& x) {
  return std::find(daftar.begin(), daftar.end(), x) != daftar.end();
}

template <class V>
void tambah_unik(std::vector<V>& daftar, const V& x) {
  if (!ada_di(daftar, x)) daftar.push_back(x);
}

// The older library names this version still opens, with their sector.
struct NamaLama {
  std::string_view dbv;
  std::string_view sektor;
};
constexpr NamaLama NAMA_LAMA[] = {
    {"SDA-SE47-2026-r3", "sda"},
    {"SE47-2026-r3", "sda"},
    {"SE47-2026-r4", "ck"},
    // The sample library that stood in for the buildings edition before the
    // published one was built in, under both the names it was known by.
    {"SE47-2026-r5", "ck"},
    {"contoh-SE47-2026-r5", "ck"},
};

Bantu<bool> ada_harga(Db& db, std::string_view proyek_id, std::string_view kode) {
  auto n = COBA(db.nilai<int64_t>("SELECT count(*) FROM harga WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode));
  return n.value_or(0) > 0;
}

// A number for the project handler: null when there is none or it is not
// finite.
template <class V>
json angka_atau_null(const std::optional<V>& x) {
  if (!x || !std::isfinite(static_cast<double>(*x))) return nullptr;
  return *x;
}
json angka_atau_null(double x) { return angka_atau_null(std::optional<double>(x)); }

}  // namespace

double angka_json(const json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return baca_angka(v.get_ref<const std::string&>()).value_or(0);
  return 0;
}

NamaKelompok nama_komponen_smkk() { return {kelompok_smkk(), "Komponen "}; }
NamaKelompok nama_kelompok_mobilisasi() { return {kelompok_mobilisasi(), "Kelompok "}; }

std::optional<BarisRincian> baris_rincian_json(const json& baris, const NamaKelompok& nama) {
  if (!baris.is_array() || baris.size() < 5 || !bulat_json(baris[0])) return std::nullopt;
  if (baris[0].is_number_integer() && baris[0].get<int64_t>() < 0) return std::nullopt;
  const uint64_t n = baris[0].get<uint64_t>();
  BarisRincian r;
  r.kelompok = n < nama.nama.size() ? nama.nama[n].get<std::string>() : std::string(nama.awalan) + std::to_string(n + 1);
  r.uraian = teks_json(baris[1]);
  r.satuan = teks_json(baris[2]);
  r.volume = angka_json(baris[3]);
  r.harga = angka_json(baris[4]);
  return r;
}

std::vector<BarisRincian> daftar_baris_rincian(const json& v, const NamaKelompok& nama) {
  std::vector<BarisRincian> hasil;
  if (!v.is_array()) return hasil;
  for (const json& b : v)
    if (auto r = baris_rincian_json(b, nama)) hasil.push_back(std::move(*r));
  return hasil;
}

std::string kode_mobilisasi(const json& set) {
  // Object keys are kept sorted by their bytes, so the first is the one.
  const json& sa = isi(set, "sa");
  if (!sa.is_object() || sa.empty()) return "LS.1.2";
  return sa.begin().key();
}

HasilOperasi impor_berkas_lama(Db& db, const json& dok) {
  // 1. The library the estimate was priced with decides the sector.
  const std::string dbv = T(dok, "dbv");
  std::string sektor;
  for (std::string_view s : {"ck", "bm", "sda"}) {
    auto lib = pustaka_sektor(s);
    // A file names the published edition; a sample library stands in for it.
    if (lib && *lib && ((*lib)->versi == dbv || (*lib)->versi_terbit == dbv)) {
      sektor = s;
      break;
    }
  }
  if (sektor.empty())
    for (const auto& n : NAMA_LAMA)
      if (n.dbv == dbv) sektor = n.sektor;
  if (sektor.empty())
    return galat_pesan("Pustaka AHSP \"" + dbv + "\" di file ini belum dikenal Kestrova ERP Zozidazize.");
  auto lib_r = pustaka_sektor(sektor);
  if (!lib_r || !*lib_r) return galat_pesan("Pustaka AHSP sektor ini belum tersedia.");
  const Pustaka& lib = **lib_r;

  const json& set = isi(dok, "set");
  json peringatan = json::array();

  // 2. Price entries by code; a later entry of a code wins.
  std::unordered_map<std::string, const json*> hsd;
  for (const json& e : larik(dok, "hsd"))
    if (auto k = R(e, "k")) hsd[*k] = &e;

  // 3. User-made analyses, the first of each code; one reusing a library
  // code gives way to the library's, as it did in the earlier version.
  std::vector<const json*> buatan;
  for (const json& e : larik(dok, "ahsp")) {
    const std::string k = T(e, "k");
    if (k.empty() || !buatan_sendiri(isi(e, "u"))) continue;
    if (cari_entri_pustaka(lib, k)) {
      peringatan.push_back("Analisa buatan sendiri " + k +
                           " memakai kode AHSP PUPR; seperti di Kestrova lama, yang dipakai AHSP PUPR.");
      continue;
    }
    if (std::none_of(buatan.begin(), buatan.end(), [&](const json* b) { return T(*b, "k") == k; }))
      buatan.push_back(&e);
  }
  auto cari_buatan = [&](const std::string& k) -> const json* {
    for (const json* b : buatan)
      if (T(*b, "k") == k) return b;
    return nullptr;
  };

  // 4. Location: a listed place prices itself; "_lain" brings its own index.
  const std::string loc = T(set, "loc");
  std::string lokasi;
  std::optional<double> ikk;
  if (loc == "_lain") {
    const double x = N(set, "ikk");
    if (x > 0) ikk = x;
  } else if (cari_ikk(loc)) {
    lokasi = loc;
  } else if (!loc.empty()) {
    peringatan.push_back("Lokasi \"" + loc + "\" tidak ada di daftar IKK; isi lokasi di Info proyek.");
  }

  // 5. The project, through the same handler as a new project.
  std::string nama = T(set, "proyek");
  if (nama.empty()) nama = "Proyek dari Kestrova";
  const json args_proyek = {
      {"nama", nama},
      {"jenis", "pemerintah"},
      {"sektor", sektor},
      {"lokasi", lokasi},
      {"pemilik", T(set, "client")},
      {"tahun", angka_atau_null(bulat_desimal(T(set, "ta")))},
      {"oh", angka_atau_null(N(set, "oh"))},
      {"ppn", angka_atau_null(N(set, "ppn"))},
      {"rhs", angka_atau_null(N(set, "rhs"))},
  };
  auto dibuat = COBA(buat_proyek(db, args_proyek));
  const std::string P = dibuat["id"].get<std::string>();
  // The file's own index is kept as the file holds it: a typed index must
  // be on the published scale, an older file's is taken as it was written.
  if (ikk) PASTIKAN(db.ubah("UPDATE proyek SET ikk = ?2 WHERE id = ?1", P, *ikk));
  const ParameterProyek proyek = COBA(baca_proyek(db, P));
  const std::string now = waktu_teks();

  // 7. The components and analyses the items use.
  std::vector<std::string> perlu, ditangani;
  for (const json& e : larik(dok, "rab")) {
    const std::string a = T(e, "a");
    if (ada_di(ditangani, a)) continue;
    if (const EntriPustaka* en = cari_entri_pustaka(lib, a)) {
      for (const BarisKomponen& k : en->komponen) tambah_unik(perlu, lib.sd[k.sd].kode);
      ditangani.push_back(a);
    } else if (const json* b = cari_buatan(a)) {
      for (const json& c : larik(*b, "c")) tambah_unik(perlu, T(c, "k"));
      ditangani.push_back(a);
    }
  }

  // 8. Base prices exactly as the file had them.
  int64_t belum_berharga = 0;
  for (const std::string& C : perlu) {
    auto h_it = hsd.find(C);
    const json* H = h_it == hsd.end() ? nullptr : h_it->second;
    const KomponenPustaka* L = cari_komponen_pustaka(lib, C);
    std::string n = H ? T(*H, "n") : std::string();
    if (n.empty()) n = L ? L->nama : C;
    std::string s = H ? T(*H, "s") : std::string();
    if (s.empty() && L) s = L->satuan;
    std::string jenis;
    if (L) {
      jenis = L->jenis;
    } else {
      auto t = H ? R(*H, "t") : std::nullopt;
      jenis = t && (*t == "A" || *t == "B" || *t == "C") ? *t : jenis_komponen(C);
    }
    double harga = 0;
    int otomatis = 0;
    std::string sumber;
    if (H) {
      harga = COBA(N_batas(*H, "h", JenisAngka::uang, "Harga " + C));
      const bool acuan = sama_dengan_satu(isi(*H, "a"));
      otomatis = acuan ? 1 : 0;
      if (harga > 0)
        sumber = acuan ? "Dari Kestrova lama (harga acuan × IKK)" : "Dari Kestrova lama";
      else
        ++belum_berharga;
    } else {
      ++belum_berharga;
    }
    PASTIKAN(db.ubah(
        "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah, kustom) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)",
        P, C, n, s, jenis, harga, otomatis, sumber, now, L ? 0 : 1));
  }

  // 9. The user-made analyses that items use.
  for (const json* b : buatan) {
    const std::string k = T(*b, "k");
    if (!ada_di(ditangani, k)) continue;
    PASTIKAN(db.ubah(
        "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi, sumber, catatan) "
        "VALUES (?1,?2,?3,?4,?5,'proyek',?6)",
        P, k, T(*b, "n"), T(*b, "s"), T(*b, "d"), "Dari file Kestrova lama"));
    int64_t i = 0;
    for (const json& c : larik(*b, "c"))
      PASTIKAN(db.ubah(
          "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef, nama_alt) VALUES (?1,?2,?3,?4,?5,?6)", P, k,
          i++, T(c, "k"), COBA(N_batas(c, "q", JenisAngka::banyak, "Koefisien " + T(c, "k"))), R(c, "n")));
  }

  // 10. Sections that receive items; items of an unlisted section go to the
  // first listed one.
  const json& bag = larik(dok, "bag");
  const json& rab = larik(dok, "rab");
  std::vector<std::string> terdaftar, dipakai;
  for (const json& b : bag) terdaftar.push_back(T(b, "id"));
  bool ada_yatim = false;
  for (const json& e : rab) {
    const std::string b = T(e, "b");
    if (ada_di(terdaftar, b))
      tambah_unik(dipakai, b);
    else
      ada_yatim = true;
  }
  if (!bag.empty() && ada_yatim) tambah_unik(dipakai, terdaftar[0]);
  const auto dibuang = std::count_if(terdaftar.begin(), terdaftar.end(), [&](const std::string& id) {
    return !ada_di(dipakai, id);
  });
  if (dibuang > 0)
    peringatan.push_back(std::to_string(dibuang) + " bagian pekerjaan kosong di Kestrova lama tidak dibawa.");
  std::unordered_map<std::string, std::string> peta_bagian;
  std::optional<std::string> bagian_pertama;
  for (std::size_t i = 0; i < terdaftar.size(); ++i) {
    if (!ada_di(dipakai, terdaftar[i])) continue;
    std::string n = T(bag[i], "n");
    auto baru = COBA(tambah_bagian(db, P, n.empty() ? std::string("Pekerjaan") : n));
    if (!bagian_pertama) bagian_pertama = baru;
    peta_bagian[terdaftar[i]] = std::move(baru);
  }

  // 11. Work items.
  int64_t cadangan = 0;
  std::vector<std::string> tak_dikenal;
  for (const json& e : rab) {
    std::string bagian;
    if (auto it = peta_bagian.find(T(e, "b")); it != peta_bagian.end())
      bagian = it->second;
    else if (auto it0 = bag.empty() ? peta_bagian.end() : peta_bagian.find(terdaftar[0]); it0 != peta_bagian.end())
      bagian = it0->second;
    else if (bagian_pertama)
      bagian = *bagian_pertama;
    else {
      bagian_pertama = COBA(tambah_bagian(db, P, "Pekerjaan"));
      bagian = *bagian_pertama;
    }
    const std::string a = T(e, "a");
    const double volume = COBA(N_batas(e, "v", JenisAngka::banyak, "Volume"));
    std::optional<std::string> uraian;
    if (std::string u = T(e, "u"); !u.empty()) uraian = std::move(u);
    if (const json& bv = isi(e, "bv"); bv.is_array() && !bv.empty()) ++cadangan;
    if (cari_entri_pustaka(lib, a) || cari_buatan(a)) {
      PASTIKAN(tambah_item_ahsp(db, proyek, bagian, a, volume, uraian));
      continue;
    }
    // Unknown to both: a free item at 0, as the earlier version priced it.
    auto maks = COBA(db.nilai<double>("SELECT max(urut) FROM item WHERE proyek_id = ?1 AND bagian_id = ?2", P, bagian));
    PASTIKAN(db.ubah(
        "INSERT INTO item(id, proyek_id, bagian_id, urut, ahsp_kode, uraian, satuan, volume, hs_manual, "
        "jenis_biaya, dibuat, diubah) VALUES (?1,?2,?3,?4,NULL,?5,'',?6,0,'lain',?7,?7)",
        uuid_v4(), P, bagian, maks ? *maks + 1 : 1.0,
        uraian.value_or("Pekerjaan") + " (kode " + a + " tidak dikenal)", volume, now));
    tambah_unik(tak_dikenal, a);
  }

  // 12.
  if (!tak_dikenal.empty()) {
    std::string kode;
    for (const std::string& k : tak_dikenal) kode += (kode.empty() ? "" : ", ") + k;
    peringatan.push_back(std::to_string(tak_dikenal.size()) + " kode pekerjaan tidak ada di pustaka " + lib.versi +
                         " (" + kode + "); dibawa sebagai item bebas Rp 0, sama seperti hitungan Kestrova lama.");
  }
  if (belum_berharga > 0)
    peringatan.push_back(std::to_string(belum_berharga) + " komponen belum berharga di file; isi di Harga dasar.");
  if (cadangan > 0)
    peringatan.push_back(std::to_string(cadangan) +
                         " pekerjaan punya rincian (back-up) volume di Kestrova lama; yang dibawa volume totalnya saja.");

  // 13, 14. The lump-sum breakdowns; the file's prices stay as they were.
  const json& smkk = isi(set, "smkk");
  if (smkk.is_object() && !(isi(smkk, "on").is_boolean() && !isi(smkk, "on").get<bool>())) {
    if (COBA(ada_harga(db, P, "SMKK"))) {
      auto baris = daftar_baris_rincian(isi(smkk, "rows"), nama_komponen_smkk());
      if (!baris.empty())
        PASTIKAN(ganti_rincian_harga(db, P, "SMKK", "Rincian biaya penerapan SMKK", true, baris, false));
    }
  }
  const json& mob_rows = isi(isi(set, "mob"), "rows");
  if (mob_rows.is_array()) {
    auto baris = daftar_baris_rincian(mob_rows, nama_kelompok_mobilisasi());
    const std::string kode = kode_mobilisasi(set);
    if (!baris.empty() && COBA(ada_harga(db, P, kode)))
      PASTIKAN(ganti_rincian_harga(db, P, kode, "Rincian mobilisasi", false, baris, false));
  }

  // 15.
  if (dbv != lib.versi)
    peringatan.push_back("Pustaka di file " + dbv + ", di Kestrova ERP Zozidazize " + lib.versi + ".");

  // 16 - 18.
  const JumlahRabLihat hasil_rab = COBA(baca_rab(db, P, {}));
  auto rincian = COBA(hitung_rincian_harga(db, P));
  return json{{"id", P},
              {"nama", nama},
              {"total", hasil_rab.total},
              {"jumlah_item", hasil_rab.jumlah_item},
              {"sektor", sektor},
              {"peringatan", std::move(peringatan)},
              {"rincian", ringkas_rincian(rincian)}};
}

}  // namespace kestrova
