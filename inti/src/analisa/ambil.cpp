// Taking analyses into a project, from the sector library or the company
// library, and the helpers the other files of the module share.
#include <charconv>
#include <cstdint>

#include "inti/src/analisa/analisa.hpp"
#include "inti/src/analisa/dalam.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pustaka/acuan.hpp"
#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova {

namespace analisa_dalam {

// Callers test the result for > 0, so a missing value and a count of zero both mean that the
// project lacks the analysis.
Bantu<int64_t> jumlah_ahsp(Db& db, std::string_view proyek_id, std::string_view kode) {
  auto n = COBA(db.nilai<int64_t>("SELECT count(*) FROM ahsp WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode));
  return n.value_or(0);
}

// The query goes through the same normalisation that cocok applies to names, so both sides compare
// in one form. A q that is absent or not a text becomes "" and leaves no words.
Pencarian::Pencarian(const json& args) {
  const std::string q = normalisasi_uraian(teks_opsional(args, "q").value_or(""));
  for (auto k : pisah_spasi(q)) kata.emplace_back(k);
}

// Each word must match on its own, in any order: with the words "cat" and "tem", a name normalised
// to "cat tembok" passes because it contains both. An empty query matches everything.
bool Pencarian::cocok(std::string_view kode, std::string_view nama) const {
  if (kata.empty()) return true;
  const std::string kode_kecil = huruf_kecil(kode);
  const std::string nama_normal = normalisasi_uraian(nama);
  // A code matches only from its start, a name anywhere inside it, and one word that matches
  // neither rejects the entry.
  for (const auto& k : kata)
    if (!kode_kecil.starts_with(k) && nama_normal.find(k) == std::string::npos) return false;
  return true;
}

}  // namespace analisa_dalam

using namespace analisa_dalam;

namespace {

// The ten values are bound by position in each branch of pastikan_harga_komponen, so a change in
// column order has to be made in all of them. The last one, kustom, is 0 for a sector component
// and 1 for the others.
const std::string SQL_HARGA_BARU =
    "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah, kustom) "
    "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)";

// Asked before a price row is inserted. A count above zero makes the callers leave the row alone,
// which is what keeps a price entered by hand.
Bantu<int64_t> jumlah_harga(Db& db, std::string_view proyek_id, std::string_view kode) {
  auto n = COBA(db.nilai<int64_t>("SELECT count(*) FROM harga WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode));
  return n.value_or(0);
}

// The number after a code's three-character prefix, as the code indexes of
// ahsp, harga, komponen_pt and analisa_pt hold it: the remainder after one
// optional "+", when it is digits only; NULL otherwise. The text must stay
// identical to the indexes' for SQLite to use them.
#define NOMOR_KODE                                                                              \
  "(CASE WHEN substr(kode, 4 + (substr(kode, 4, 1) = '+')) GLOB '[0-9]*' "                      \
  "AND substr(kode, 4 + (substr(kode, 4, 1) = '+')) NOT GLOB '*[^0-9]*' "                       \
  "THEN CAST(substr(kode, 4 + (substr(kode, 4, 1) = '+')) AS INTEGER) END)"

}  // namespace

// The code is computed, not reserved: it counts as taken once the caller has inserted a row with
// it, and two calls with no insert between them return the same code.
Bantu<std::string> kode_baru(Db& db, std::string_view awalan, std::initializer_list<std::string_view> tabel,
                             const std::optional<std::string>& proyek_id) {
  // The query compares the first three characters and reads the number from the fourth on, so a
  // prefix of another length would match nothing or misread the number.
  if (awalan.size() != 3) return galat_bantu(galat_db("awalan kode harus tiga huruf"));
  int64_t maks = 0;
  for (std::string_view t : tabel) {
    // Rows of harga and ahsp belong to a project, so their numbering restarts in each one; the
    // other tables are numbered as a whole.
    const bool per_proyek = t == "harga" || t == "ahsp";
    if (per_proyek && !proyek_id) return galat_bantu(galat_db("kode baru tanpa proyek"));
    // The table names are the engine's own, never outside input. Above 32
    // bits the number is not one (a longer run of digits casts to the
    // largest 64-bit integer, which is beyond too).
    const std::string sql = "SELECT " NOMOR_KODE " FROM " + std::string(t) + " WHERE " +
                            (per_proyek ? "proyek_id = ?2 AND " : "") +
                            "substr(kode, 1, 3) = ?1 AND " NOMOR_KODE " <= 4294967295 ORDER BY " NOMOR_KODE
                            " DESC LIMIT 1";
    // The project id is bound only when the text contains ?2. A table without a matching code
    // gives no value and leaves maks as it was, so with no codes at all the result ends in 001.
    auto n = per_proyek ? COBA(db.nilai<int64_t>(sql, awalan, *proyek_id)) : COBA(db.nilai<int64_t>(sql, awalan));
    if (n && *n > maks) maks = *n;
  }
  std::string angka = std::to_string(maks + 1);
  // 10 becomes "010", while 1000 stays as it is. The size test also keeps the unsigned subtraction
  // from wrapping on longer numbers.
  if (angka.size() < 3) angka.insert(0, 3 - angka.size(), '0');
  return std::string(awalan) + angka;
}

Bantu<void> pasang_ahsp_proyek(Db& db, const ParameterProyek& proyek, std::string_view kode) {
  if (COBA(jumlah_ahsp(db, proyek.id, kode)) > 0) return {};
  const Pustaka* pustaka = COBA(pustaka_sektor(proyek.sektor));
  // A null library means that the sector has none; a failure to load one has already returned
  // through COBA.
  if (!pustaka) return galat_bantu(isi_pesan("Pustaka AHSP sektor {} belum tersedia.", {nama_sektor(proyek.sektor)}));
  const EntriPustaka* entri = cari_entri_pustaka(*pustaka, kode);
  if (!entri)
    return galat_bantu(isi_pesan("Kode AHSP {} tidak ada di pustaka {}.", {std::string(kode), pustaka->versi}));
  PASTIKAN(db.ubah("INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi) VALUES (?1, ?2, ?3, ?4, ?5)",
                   proyek.id, entri->kode, entri->uraian, entri->satuan, entri->divisi));
  const std::string sekarang = waktu_teks();
  int64_t n = 0;
  for (const BarisKomponen& baris : entri->komponen) {
    // The index is checked because operator[] does not do it. The message counts lines from 1, the
    // stored position from 0.
    if (baris.sd >= pustaka->sd.size())
      return galat_bantu(isi_pesan("Pustaka {} rusak: baris {} analisa {} menunjuk komponen yang tidak ada.",
                                   {pustaka->versi, std::to_string(n + 1), entri->kode}));
    const KomponenPustaka& k = pustaka->sd[baris.sd];
    PASTIKAN(db.ubah(
        "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef, nama_alt) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        proyek.id, entri->kode, n, k.kode, baris.koef, baris.nama_alt));
    // Advanced before the continue below, so the position also moves on when the component already
    // has a price.
    ++n;
    // This also covers a component that occurs twice in one analysis: the first line creates the
    // price row and the second finds it.
    if (COBA(jumlah_harga(db, proyek.id, k.kode)) > 0) continue;
    // Without an estimate the row is still written, with price 0, otomatis 0 and an empty source.
    auto p = harga_perkiraan(proyek, k.kode, k.nama, k.satuan);
    PASTIKAN(db.ubah(
        "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)",
        proyek.id, k.kode, k.nama, k.satuan, k.jenis, p ? p->harga : 0.0, p ? 1 : 0,
        p ? p->label : std::string(), sekarang));
  }
  return {};
}

Bantu<void> pastikan_harga_komponen(Db& db, const ParameterProyek& proyek, std::string_view kode,
                                    const std::optional<CadanganKomponen>& cadangan) {
  if (COBA(jumlah_harga(db, proyek.id, kode)) > 0) return {};
  const Pustaka* pustaka = COBA(pustaka_sektor(proyek.sektor));
  // A sector without a library is no error here, unlike in pasang_ahsp_proyek: the search goes on
  // to the company components.
  if (pustaka) {
    if (const KomponenPustaka* k = cari_komponen_pustaka(*pustaka, kode)) {
      auto p = harga_perkiraan(proyek, kode, k->nama, k->satuan);
      return db.ubah(SQL_HARGA_BARU, proyek.id, kode, k->nama, k->satuan, k->jenis, p ? p->harga : 0.0,
                     p ? 1 : 0, p ? p->label : std::string(), waktu_teks(), 0);
    }
  }
  auto pt = COBA(db.satu("SELECT nama, satuan, jenis, harga FROM komponen_pt WHERE kode = ?1", kode));
  if (pt)
    return db.ubah(SQL_HARGA_BARU, proyek.id, kode, (*pt)["nama"], (*pt)["satuan"], (*pt)["jenis"],
                   (*pt)["harga"], 0, "Pustaka perusahaan", waktu_teks(), 1);
  if (cadangan)
    return db.ubah(SQL_HARGA_BARU, proyek.id, kode, cadangan->nama, cadangan->satuan, cadangan->jenis, 0.0, 0, "",
                   waktu_teks(), 1);
  return galat_bantu(isi_pesan("Komponen {} tidak dikenal.", {std::string(kode)}));
}

Bantu<void> ambil_analisa_pustaka(Db& db, const ParameterProyek& proyek, std::string_view kode) {
  auto a = COBA(db.satu("SELECT uraian, satuan, asal FROM analisa_pt WHERE kode = ?1", kode));
  if (!a) return galat_bantu(isi_pesan("Analisa {} tidak ada di pustaka perusahaan.", {std::string(kode)}));
  PASTIKAN(db.ubah(
      "INSERT INTO ahsp(proyek_id, kode, uraian, satuan, divisi, sumber, asal) "
      "VALUES (?1,?2,?3,?4,'Pustaka perusahaan','perusahaan',?5)",
      proyek.id, kode, (*a)["uraian"], (*a)["satuan"], (*a)["asal"]));
  auto baris = COBA(db.semua(
      "SELECT urut, kode, nama, satuan, jenis, koef FROM analisa_pt_komp WHERE analisa_kode = ?1 ORDER BY urut", kode));
  for (const json& b : baris) {
    const std::string k = b["kode"].get<std::string>();
    // The name, unit and kind stored on the line serve as the fallback, so an analysis can be
    // taken in even when neither library knows one of its components.
    PASTIKAN(pastikan_harga_komponen(
        db, proyek, k,
        CadanganKomponen{b["nama"].get<std::string>(), b["satuan"].get<std::string>(), b["jenis"].get<std::string>()}));
    PASTIKAN(db.ubah(
        "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef, nama_alt) VALUES (?1,?2,?3,?4,?5,NULL)",
        proyek.id, kode, b["urut"], k, b["koef"]));
  }
  return {};
}

Bantu<void> pastikan_analisa_proyek(Db& db, const ParameterProyek& proyek, std::string_view kode) {
  // This test has to come first, because ambil_analisa_pustaka inserts without looking for a
  // duplicate.
  if (COBA(jumlah_ahsp(db, proyek.id, kode)) > 0) return {};
  if (kode.starts_with("AP.")) return ambil_analisa_pustaka(db, proyek, kode);
  return pasang_ahsp_proyek(db, proyek, kode);
}

// Unlike pastikan_analisa_proyek, this refuses a code the project already has, and it looks in the
// company library only, so a sector code ends in that library's "tidak ada" message.
HasilOperasi analisa_ambil(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  auto kode = COBA(teks_wajib(args, "kode", "Kode analisa"));
  if (COBA(jumlah_ahsp(db, proyek.id, kode)) > 0) return galat_pesan("Analisa ini sudah ada di proyek.");
  auto tx = COBA(Tx::mulai(db));
  PASTIKAN(ambil_analisa_pustaka(db, proyek, kode));
  PASTIKAN(sentuh_proyek(db, proyek.id));
  PASTIKAN(tx.selesai());
  return json{{"kode", kode}};
}

}  // namespace kestrova
