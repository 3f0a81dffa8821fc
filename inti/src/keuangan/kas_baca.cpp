// Reading vouchers: one voucher, the receipt photos, and the cash book of
// an account or a project.
#include <array>

#include "inti/src/keuangan/dalam.hpp"
#include "inti/src/keuangan/keuangan.hpp"
#include "inti/src/keuangan/rekening.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/base64.hpp"

namespace kestrova {

namespace {

// Turns voucher rows into JSON and serves them singly, with their photos, or as a list by account
// or project. The list and single reads start from the shared PILIH_KAS select, add their own
// WHERE, and build each voucher in json_kas, which also resolves the category label from the
// tables here. kas_daftar picks the account or the project list and attaches the category choices.
// The account list additionally carries a running balance, which depends on its oldest-first
// order.
constexpr std::array<KodeNama, 4> MASUK{{
    {"termin", "Termin / uang muka dari pemberi kerja"},
    {"modal", "Setoran modal / dana dari kantor"},
    {"pinjaman", "Pinjaman"},
    {"lain_masuk", "Penerimaan lain"},
}};
constexpr std::array<KodeNama, 11> KELUAR{{
    {"utang", "Pembayaran tagihan rekanan (PO / sewa / jasa)"},
    {"upah", "Upah tukang"},
    {"borongan", "Borongan / subkon"},
    {"bahan_tunai", "Bahan dibeli tunai"},
    {"alat", "Alat (sewa / BBM / perbaikan)"},
    {"kasbon", "Kasbon / uang muka tukang & mandor"},
    {"retensi_borongan", "Pencairan retensi borongan"},
    {"pajak", "Setor pajak (PPh 21 / PPN / PPh final)"},
    {"bpjs", "Iuran BPJS Ketenagakerjaan konstruksi"},
    {"aset", "Pembelian aset tetap (alat milik sendiri, kendaraan, peralatan kantor)"},
    {"lain", "Biaya lain-lain"},
}};
// Transfer codes get a label through label_kategori_kas but appear in neither of the category
// lists that kas_daftar returns.
constexpr std::array<KodeNama, 2> PINDAH{{{"pindah", "Pindah antar rekening"}, {"isi_kas_kecil", "Isi kas kecil"}}};

// The categories a typed voucher may carry, as the voucher dialog lists them.
json kategori_ketik(std::span<const KodeNama> daftar, std::string_view kecuali) {
  json hasil = json::array();
  for (const auto& k : daftar)
    if (k.kode != kecuali) hasil.push_back({{"kode", k.kode}, {"nama", k.nama}});
  return hasil;
}

// Leaves out termin and borongan as choices only; vouchers that already carry those codes still
// get their label.
json dengan_kategori(json hasil) {
  hasil["kategori_masuk"] = kategori_ketik(MASUK, "termin");
  hasil["kategori_keluar"] = kategori_ketik(KELUAR, "borongan");
  return hasil;
}

Bantu<json> kas_per_rekening(Db& db, const std::string& rekening_id) {
  // Matching either side makes a transfer show up in the books of both accounts. The order is
  // oldest first because the balance below is accumulated row by row.
  auto st = COBA(db.siapkan(std::string(kas_dalam::PILIH_KAS) +
                            "WHERE (k.rekening_id = ?1 OR k.rekening_ke = ?1) ORDER BY k.tanggal, k.dibuat"));
  PASTIKAN(st.ikat(1, rekening_id));
  json kas = COBA(kas_dalam::semua_kas(st));
  json rek = COBA(daftar_rekening(db, rekening_id, true));
  // An opening balance that is not a number counts as 0.
  double saldo = rek["saldo_awal"].is_number() ? rek["saldo_awal"].get<double>() : 0;
  for (auto& v : kas) {
    // Unpaid vouchers stay in the list but get no mutasi or saldo. From an opening 1000, a paid
    // receipt of 500, a requested 300 and a paid expense of 200 give 1500, nothing, 1300.
    if (v["status"] != "dibayar") continue;
    double m = v["nilai"].is_number() ? v["nilai"].get<double>() : 0;
    const auto& arah = v["arah"];
    // A voucher that is neither masuk nor keluar takes its sign from the account being read: 200
    // moved from A to B is -200 in A's book and +200 in B's.
    bool tambah = arah == "masuk" || (arah != "keluar" && v["rekening_ke"] == rekening_id);
    if (!tambah) m = -m;
    saldo += m;
    v["mutasi"] = angka_json(m);
    v["saldo"] = angka_json(saldo);
  }
  return json{{"rekening", std::move(rek)}, {"kas", std::move(kas)}};
}

Bantu<json> kas_per_proyek(Db& db, const std::string& proyek_id, const std::optional<std::string>& hanya) {
  auto st = COBA(
      db.siapkan(std::string(kas_dalam::PILIH_KAS) + "WHERE k.proyek_id = ?1 ORDER BY k.tanggal DESC, k.dibuat DESC"));
  PASTIKAN(st.ikat(1, proyek_id));
  json kas = COBA(kas_dalam::semua_kas(st));
  // The filter looks at the voucher's own account only, not at rekening_ke. Vouchers without an
  // account are dropped too, since their rekening_id is null. Without a filter the whole project
  // list is returned.
  if (hanya) {
    json tersaring = json::array();
    for (auto& v : kas)
      if (v["rekening_id"].is_string() && v["rekening_id"] == *hanya) tersaring.push_back(std::move(v));
    kas = std::move(tersaring);
  }
  return json{{"kas", std::move(kas)}};
}

}  // namespace

// Both spans point at constant tables with static storage, so they stay valid for the whole run.
// They hold the full tables, including the codes that kas_daftar withholds.
std::span<const KodeNama> kategori_masuk() { return MASUK; }
std::span<const KodeNama> kategori_keluar() { return KELUAR; }

// No code occurs in more than one table, so the search order does not affect the result. An
// unknown code comes back unchanged, so the voucher still shows something.
std::string label_kategori_kas(std::string_view kode) {
  for (auto daftar : {std::span<const KodeNama>(PINDAH), std::span<const KodeNama>(MASUK),
                      std::span<const KodeNama>(KELUAR)})
    for (const auto& k : daftar)
      if (k.kode == kode) return std::string(k.nama);
  return std::string(kode);
}

namespace kas_dalam {

// Columns are read by position, 0 to 31, so the select list of PILIH_KAS and these indexes must
// change together. The statement must already stand on a row. Fields read with teks_atau_null can
// reach the caller as null, which the account filter above relies on.
json json_kas(const Pernyataan& st) {
  const std::string kategori = st.kolom_teks(9);
  return {{"id", st.kolom_teks(0)},
          {"nomor", st.kolom_teks(1)},
          {"arah", st.kolom_teks(2)},
          {"rekening_id", teks_atau_null(st, 3)},
          {"rekening", st.kolom_teks(4)},
          {"rekening_ke", teks_atau_null(st, 5)},
          {"rekening_ke_nama", st.kolom_teks(6)},
          {"tanggal", st.kolom_teks(7)},
          {"nilai", angka_json(st.kolom_real(8))},
          {"kategori", kategori},
          {"kategori_nama", label_kategori_kas(kategori)},
          {"proyek_id", teks_atau_null(st, 10)},
          {"item_id", teks_atau_null(st, 11)},
          {"pekerjaan", st.kolom_teks(12)},
          {"sumber", st.kolom_teks(13)},
          {"ref_id", teks_atau_null(st, 14)},
          {"utang_id", teks_atau_null(st, 15)},
          {"pihak", st.kolom_teks(16)},
          {"keterangan", st.kolom_teks(17)},
          {"bukti", st.kolom_teks(18)},
          {"status", st.kolom_teks(19)},
          {"pembuat", st.kolom_teks(20)},
          {"dibuat", st.kolom_teks(21)},
          {"setuju_oleh", teks_atau_null(st, 22)},
          {"setuju_waktu", teks_atau_null(st, 23)},
          {"status_catatan", st.kolom_teks(24)},
          {"bayar_oleh", teks_atau_null(st, 25)},
          {"bayar_waktu", teks_atau_null(st, 26)},
          {"balik_dari", teks_atau_null(st, 27)},
          {"ganti_id", teks_atau_null(st, 28)},
          {"pembuat_id", st.kolom_teks(29)},
          {"foto", st.kolom_int(30)},
          {"rekening_jenis", st.kolom_teks(31)}};
}

// The caller binds the parameters first; this steps the statement to its end and keeps the query's
// order. An error while stepping ends the read and is returned in place of a partial list.
Bantu<json> semua_kas(Pernyataan& st) {
  json hasil = json::array();
  while (COBA(st.langkah())) {
    // A row with a null id is passed over instead of becoming a voucher with an empty id.
    if (st.kolom_null(0)) continue;
    hasil.push_back(json_kas(st));
  }
  return hasil;
}

}  // namespace kas_dalam

Bantu<json> baca_kas(Db& db, std::string_view id) {
  auto st = COBA(db.siapkan(std::string(kas_dalam::PILIH_KAS) + "WHERE k.id = ?1"));
  PASTIKAN(st.ikat(1, id));
  // No row means the id is unknown, which is reported as an error and not as an empty result.
  if (!COBA(st.langkah())) return std::unexpected(std::string("Transaksi kas tidak ditemukan."));
  return kas_dalam::json_kas(st);
}

HasilOperasi kas_baca(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Transaksi"));
  return baca_kas(db, id);
}

HasilOperasi kas_foto(Db& db, const json& args) {
  auto kas_id = COBA(teks_wajib(args, "kas_id", "Bon"));
  auto st = COBA(db.siapkan("SELECT id, mime, isi FROM kas_foto WHERE kas_id = ?1 ORDER BY dibuat"));
  PASTIKAN(st.ikat(1, kas_id));
  // A voucher without photos gives an empty array, and so does an unknown kas_id, because the
  // voucher itself is not looked up.
  json hasil = json::array();
  while (COBA(st.langkah())) {
    auto isi = st.kolom_blob(2);
    // A view over the bytes of isi, without a copy, so it must be encoded while isi is still
    // alive. Base64 is needed because raw image bytes are not valid JSON text.
    std::string_view bait(reinterpret_cast<const char*>(isi.data()), isi.size());
    hasil.push_back({{"id", st.kolom_teks(0)}, {"mime", st.kolom_teks(1)}, {"data", base64_enkode(bait)}});
  }
  return hasil;
}

HasilOperasi kas_daftar(Db& db, const json& args) {
  // An account takes precedence: when rekening_id is given, proyek_id and _hanya_rekening are not
  // read at all.
  if (auto rekening_id = teks_opsional(args, "rekening_id")) return dengan_kategori(COBA(kas_per_rekening(db, *rekening_id)));
  // Reached only without an account, so a call that names neither fails on the missing project.
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  return dengan_kategori(COBA(kas_per_proyek(db, proyek_id, teks_opsional(args, "_hanya_rekening"))));
}

}  // namespace kestrova
