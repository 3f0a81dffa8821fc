// Purchase units by hand: a project's materials as the master groups them, and saving or retiring a unit.
#include "inti/src/pengadaan/satuan.hpp"

#include <cmath>
#include <map>
#include <vector>

#include "inti/src/bahan/bahan.hpp"
#include "inti/src/bahan/induk.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

}  // namespace

Bantu<std::unordered_map<std::string, json>> daftar_satuan_beli(Db& db, std::string_view proyek_id) {
  // Since otomatis is 0 for a unit saved by hand, the ascending sort puts those first, and rowid
  // keeps the order of storing within each group. Rows of different keys come mixed; the map below
  // splits them without disturbing the order inside one key.
  auto st = COBA(db.siapkan(
      "SELECT kunci, id, nama, satuan, faktor, catatan, otomatis FROM satuan_beli "
      "WHERE proyek_id = ?1 AND aktif = 1 ORDER BY otomatis, rowid"));
  PASTIKAN(st.ikat(1, proyek_id));
  std::unordered_map<std::string, json> hasil;
  while (COBA(st.langkah())) {
    // An array already under the key is left as it is, so a key's first row creates it and later
    // rows only append.
    auto [it, baru] = hasil.try_emplace(st.kolom_teks(0), json::array());
    it->second.push_back({{"id", st.kolom_teks(1)},
                          {"nama", st.kolom_teks(2)},
                          {"satuan", st.kolom_teks(3)},
                          {"faktor", angka_json(st.kolom_real(4))},
                          {"catatan", st.kolom_teks(5)},
                          {"otomatis", st.kolom_int(6) == 1}});
  }
  return hasil;
}

HasilOperasi satuan_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // This has to run before the reads below, which list the groups and units as it leaves them.
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  auto beli = COBA(daftar_satuan_beli(db, proyek_id));
  // A material without units gets an empty array, so `satuan_beli` is present in every entry.
  // Units whose key gets no entry, such as a free material's, are never asked for and so stay out
  // of the list.
  auto satuan_kunci = [&](const std::string& kunci) {
    auto f = beli.find(kunci);
    return f == beli.end() ? json::array() : f->second;
  };

  struct Baris {
    std::string kode, induk, nama, satuan, catatan;
    double faktor;
  };
  std::vector<Baris> baris;
  {
    // The inner join drops a material that has no price row of its own. The parent's price row is
    // joined loosely, as it only serves the sorting; a member whose parent lacks one is still read
    // here and falls out further down.
    auto st = COBA(db.siapkan(
        "SELECT b.kode, b.induk, b.faktor, b.catatan, h.nama, h.satuan FROM bahan_induk b "
        "JOIN harga h ON h.proyek_id = b.proyek_id AND h.kode = b.kode "
        "LEFT JOIN harga hi ON hi.proyek_id = b.proyek_id AND hi.kode = b.induk "
        "WHERE b.proyek_id = ?1 ORDER BY hi.nama, b.kode"));
    PASTIKAN(st.ikat(1, proyek_id));
    // The fields are filled in the order of the struct, not of the SELECT: columns 0, 1, 4, 5, 3,
    // then 2. A change to either order must be matched here.
    while (COBA(st.langkah()))
      baris.push_back({st.kolom_teks(0), st.kolom_teks(1), st.kolom_teks(4), st.kolom_teks(5), st.kolom_teks(3),
                       st.kolom_real(2)});
  }

  std::map<std::string, json> entri;  // by key, byte order
  // Parents need a pass of their own, because a member can be read before its parent: A0 under S1
  // sorts ahead of S1 by code.
  for (const auto& b : baris)
    if (b.kode == b.induk)
      entri[b.kode] = {{"kunci", b.kode},
                       {"nama", b.nama},
                       {"satuan", b.satuan},
                       {"anggota", json::array()},
                       {"satuan_beli", satuan_kunci(b.kode)}};
  for (const auto& b : baris) {
    if (b.kode == b.induk) continue;
    auto e = entri.find(b.induk);
    if (e == entri.end()) continue;  // its parent is not listed, so neither is it
    e->second["anggota"].push_back({{"kode", b.kode},
                                    {"nama", b.nama},
                                    {"satuan", b.satuan},
                                    {"faktor", angka_json(b.faktor)},
                                    {"catatan", b.catatan}});
  }
  for (const auto& v : COBA(daftar_varian_besi(db, proyek_id))) {
    // Skipping comes before the flag is set, so a parent whose diameters are all retired is listed
    // without `punya_varian`.
    if (!v.aktif) continue;
    if (auto e = entri.find(v.induk); e != entri.end()) e->second["punya_varian"] = true;
    const std::string kunci = v.kunci();
    // The bar weight is worked out from size and length at each listing, so a changed length shows
    // at once.
    entri[kunci] = {{"kunci", kunci},
                    {"nama", v.nama},
                    {"satuan", "kg"},
                    {"anggota", json::array()},
                    {"induk", v.induk},
                    {"varian", v.kode},
                    {"ukuran", angka_json(v.ukuran)},
                    {"panjang", angka_json(v.panjang)},
                    {"berat_batang", angka_json(berat_batang(v.ukuran, v.panjang))},
                    {"satuan_beli", satuan_kunci(kunci)},
                    {"varian_id", v.id}};
  }

  std::unordered_map<std::string, std::string> nama_induk;
  std::vector<json> urut;
  urut.reserve(entri.size());
  for (auto& [kunci, e] : entri) {
    // The name must be read before the entry is moved out on the next line. Diameters put their
    // names in this map too, not only parents.
    nama_induk.emplace(kunci, e["nama"].get<std::string>());
    urut.push_back(std::move(e));
  }
  // Up to here the entries stand in byte order of their keys; this call arranges `urut` in place,
  // using the names to keep diameters with their parent.
  urutan_daftar_satuan(urut, nama_induk);
  json hasil = json::array();
  for (auto& e : urut) hasil.push_back(std::move(e));
  return hasil;
}

HasilOperasi satuan_simpan(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto kunci = COBA(teks_wajib(args, "kunci", "Bahan"));
  auto nama = COBA(teks_wajib(args, "nama", "Nama satuan beli"));
  auto satuan = COBA(teks_wajib(args, "satuan", "Satuan"));
  auto faktor = angka_opsional(args, "faktor");
  // Written as a negated comparison so that NaN is refused too, since it compares false with
  // everything.
  if (!faktor || !(*faktor > 0)) return galat_pesan("Isi per satuan beli harus angka lebih dari 0.");

  // A '#' marks a diameter's key: "BU#D16" is looked up as parent "BU" and code "D16". Neither
  // lookup asks whether the diameter is active, and a plain key must be some material's parent, so
  // a merged member's own code finds nothing.
  const auto pagar = kunci.find('#');
  std::optional<int64_t> ada;
  if (pagar != std::string::npos)
    ada = COBA(db.nilai<int64_t>("SELECT count(*) FROM varian WHERE proyek_id = ?1 AND induk = ?2 AND kode = ?3",
                                 proyek_id, kunci.substr(0, pagar), kunci.substr(pagar + 1)));
  else
    ada = COBA(db.nilai<int64_t>("SELECT count(*) FROM bahan_induk WHERE proyek_id = ?1 AND induk = ?2", proyek_id,
                                 kunci));
  // A free material's key is known to no table, yet it is bought too.
  if (ada.value_or(0) == 0 && !kunci.starts_with("X-")) return galat_pesan("Bahan tidak ditemukan di proyek ini.");
  if (pagar == std::string::npos && COBA(induk_varian_besi(db, proyek_id)).contains(kunci))
    return galat_pesan("Besi dibeli per diameter: tambahkan satuan beli di baris diameternya (mis. Besi ulir D16).");

  const std::string id = teks_opsional(args, "id").value_or("");
  auto a = args.find("aktif");
  // Only a JSON false retires a unit; a missing value or one of another type counts as true. It
  // matters only when changing, as the insert below does not set `aktif`.
  const bool aktif = a == args.end() || !a->is_boolean() || a->get<bool>();
  const std::string catatan(pangkas(teks_opsional(args, "catatan").value_or("")));

  if (id.empty()) {
    // Retired units do not count, so their names can be used again. SQLite's lower() folds ASCII
    // letters only. The check guards new units alone; a rename skips it.
    auto kembar = COBA(db.nilai<int64_t>(
        "SELECT count(*) FROM satuan_beli WHERE proyek_id = ?1 AND kunci = ?2 AND aktif = 1 AND lower(nama) = lower(?3)",
        proyek_id, kunci, nama));
    if (kembar.value_or(0) > 0) return galat_pesan(isi_pesan("Satuan beli \"{}\" sudah ada untuk bahan ini.", {nama}));
    const std::string baru = uuid_v4();
    PASTIKAN(db.ubah(
        "INSERT INTO satuan_beli(id, proyek_id, kunci, nama, satuan, faktor, catatan, otomatis, dibuat) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7,0,?8)",
        baru, proyek_id, kunci, nama, satuan, *faktor, catatan, waktu_teks()));
    return json{{"id", baru}};
  }

  auto lama = COBA(db.satu("SELECT proyek_id, kunci FROM satuan_beli WHERE id = ?1", id));
  if (!lama) return galat_pesan("Satuan beli tidak ditemukan.");
  // The update below finds its row by id alone, so this comparison is what keeps a request from
  // changing another project's or another material's unit.
  if ((*lama)["proyek_id"] != proyek_id || (*lama)["kunci"] != kunci) return galat_pesan("Satuan beli tidak cocok.");
  // All the fields are replaced, so a note that was not sent is emptied. Setting `otomatis` to 0
  // turns an automatic unit into a hand-made one, which also moves it ahead in the listing.
  PASTIKAN(db.ubah(
      "UPDATE satuan_beli SET nama = ?1, satuan = ?2, faktor = ?3, catatan = ?4, aktif = ?5, otomatis = 0 WHERE id = ?6",
      nama, satuan, *faktor, catatan, aktif ? 1 : 0, id));
  return json{{"id", id}};
}

HasilOperasi satuan_induk_ubah(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto kode = COBA(teks_wajib(args, "kode", "Kode bahan"));
  std::string induk = teks_opsional(args, "induk").value_or("");
  // A material that is its own parent stands alone. It then keeps factor 1, and any factor sent is
  // ignored.
  if (induk.empty()) induk = kode;
  double faktor = 1;
  if (induk != kode) {
    auto f = angka_opsional(args, "faktor");
    if (!f || !(*f > 0)) return galat_pesan("Faktor harus angka lebih dari 0.");
    faktor = *f;
  }
  const std::string catatan = teks_opsional(args, "catatan").value_or("diubah pengguna");

  auto sekarang = COBA(db.nilai<std::string>("SELECT induk FROM bahan_induk WHERE proyek_id = ?1 AND kode = ?2",
                                             proyek_id, kode));
  if (!sekarang) return galat_pesan("Bahan tidak ditemukan.");
  if (induk != kode) {
    // Unchecked, a typo would drop the material from every list that walks
    // parents, where no screen could reach it again.
    auto akar = COBA(db.nilai<int64_t>(
        "SELECT count(*) FROM bahan_induk WHERE proyek_id = ?1 AND kode = ?2 AND induk = ?2", proyek_id, induk));
    if (akar.value_or(0) == 0) return galat_pesan("Bahan induk tidak ditemukan di proyek ini.");
    // With the check above this keeps the grouping one level deep: the new parent must be its own
    // parent, and the material moved may have no members. Otherwise those members would point to
    // something that is no parent, and satuan_daftar would leave them out.
    auto anggota = COBA(db.nilai<int64_t>(
        "SELECT count(*) FROM bahan_induk WHERE proyek_id = ?1 AND induk = ?2 AND kode <> ?2", proyek_id, kode));
    if (anggota.value_or(0) > 0) return galat_pesan("Bahan ini masih menjadi induk bahan lain; pisahkan anggotanya dulu.");
  }
  PASTIKAN(db.ubah(
      "UPDATE bahan_induk SET induk = ?1, faktor = ?2, catatan = ?3, otomatis = 0 WHERE proyek_id = ?4 AND kode = ?5",
      induk, faktor, catatan, proyek_id, kode));
  return json{{"ok", true}};
}

}  // namespace kestrova
