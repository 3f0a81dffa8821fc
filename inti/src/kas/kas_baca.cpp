// Reading vouchers: one voucher, the receipt photos, and the cash book of
// an account or a project.
#include <array>
#include <cmath>
#include <unordered_set>

#include "inti/src/kas/kas.hpp"
#include "inti/src/kas/rekening.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/penulis_json.hpp"

namespace kestrova {

namespace {

// Vouchers are read with a PILIH_KAS statement, a KolomKas that resolves its column positions, and
// tulis_kas, which writes the current row as JSON text. kas_daftar_teks hands out the finished
// text of a list, while kas_daftar and json_kas parse what the text writers produced, so both
// forms carry the same members. An account's book depends on row order, because each balance
// builds on the rows before it; a project's list carries no balance. The category tables serve
// both the labels in the vouchers and the choices sent along with a list.
constexpr std::array<KodeNama, 4> MASUK{{
    {"termin", "Termin / uang muka dari pemberi kerja"},
    {"modal", "Setoran modal / dana dari kantor"},
    {"pinjaman", "Pinjaman"},
    {"lain_masuk", "Penerimaan lain"},
}};
// These codes are stored in voucher rows and compared literally in kas_simpan.cpp ("utang",
// "upah", "kasbon" and others). Renaming one here would break those tests and leave older rows
// showing the bare code as their label.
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
// jalan_pindah sets these codes itself, so they are needed for labels but are not offered as
// choices.
constexpr std::array<KodeNama, 2> PINDAH{{{"pindah", "Pindah antar rekening"}, {"isi_kas_kecil", "Isi kas kecil"}}};

// The categories a typed voucher may carry, as the voucher dialog lists them.
json kategori_ketik(std::span<const KodeNama> daftar, std::string_view kecuali) {
  // Starting from an explicit array makes an empty result [] and not null.
  json hasil = json::array();
  for (const auto& k : daftar)
    if (k.kode != kecuali) hasil.push_back({{"kode", k.kode}, {"nama", k.nama}});
  return hasil;
}

// The categories of the voucher dialog, the last members of either form.
void tulis_kategori(PenulisJson& w) {
  // "borongan" and "termin" are withheld because kas_simpan refuses them when typed. They stay in
  // the tables so that vouchers recorded by other routes still get their label.
  w.kunci("kategori_keluar").nilai(kategori_ketik(KELUAR, "borongan"));
  w.kunci("kategori_masuk").nilai(kategori_ketik(MASUK, "termin"));
}

// A paid voucher of a project the caller does not see, as the ledger shows
// it: its date, direction and amount on this account, named only "Proyek
// lain" (no number, party, category or text of its own).
void tulis_kas_proyek_lain(PenulisJson& w, const Pernyataan& st, const KolomKas& k,
                           const SaldoKas& s) {
  w.buka_objek();
  w.kunci("arah").teks(st.kolom_teks_lihat(k.arah));
  w.kunci("keterangan").teks(NAMA_PROYEK_LAIN);
  w.kunci("mutasi").angka(s.mutasi);
  w.kunci("nilai").angka(st.kolom_real(k.nilai));
  w.kunci("proyek_lain").logika(true);
  w.kunci("saldo").angka(s.saldo);
  // A constant is enough: kas_per_rekening drops another project's voucher before this point
  // unless it is paid.
  w.kunci("status").teks("dibayar");
  w.kunci("tanggal").teks(st.kolom_teks_lihat(k.tanggal));
  w.tutup_objek();
}

// The account's cash book, oldest first, each paid voucher with its signed
// amount and the balance after it. For a caller who sees only the projects
// `boleh`, another project's voucher keeps its place in the balance but
// nothing that names it, and one not yet paid is left out.
Bantu<std::string> kas_per_rekening(Db& db, const std::string& rekening_id,
                                    const std::optional<std::unordered_set<std::string>>& boleh) {
  // Read before the vouchers because its `saldo_awal` starts the running sum; the same object is
  // written again at the end of the reply.
  json rek = COBA(daftar_rekening(db, rekening_id, true));
  // Matching either side puts a transfer in the books of both its accounts. The balance is summed
  // in this order, so changing the ORDER BY changes each intermediate balance; `dibuat` settles
  // vouchers of the same day.
  auto st = COBA(db.siapkan(std::string(PILIH_KAS) +
                            "WHERE (k.rekening_id = ?1 OR k.rekening_ke = ?1) ORDER BY k.tanggal, k.dibuat"));
  PASTIKAN(st.ikat(1, rekening_id));
  const KolomKas k(st);
  // In whole sen, as the account's kept balance: the last voucher's balance
  // is the account's, to the sen, however many vouchers came before.
  JumlahSen saldo;
  // Without a numeric opening balance the sum starts at 0.
  if (rek["saldo_awal"].is_number()) saldo += rek["saldo_awal"].get<double>();
  std::string isi;
  PenulisJson w{isi};
  w.buka_objek();
  w.kunci("kas").buka_larik();
  while (COBA(st.langkah())) {
    if (st.kolom_null(k.id)) continue;
    // A voucher without a project is shown in full to everyone. An empty `boleh` set means that no
    // project is visible, while an absent one means no restriction.
    const bool lain =
        boleh && !st.kolom_null(k.proyek_id) && !boleh->contains(std::string(st.kolom_teks_lihat(k.proyek_id)));
    // This must come before the sum: a voucher that is submitted or approved has moved no money
    // yet, so it is listed without `mutasi` and `saldo`.
    if (st.kolom_teks_lihat(k.status) != "dibayar") {
      if (!lain) tulis_kas(w, st, k);
      continue;
    }
    const double nilai = st.kolom_real(k.nilai);
    // An infinite or NaN amount counts as 0, since adding it would spoil the balance of every
    // later row.
    double m = std::isfinite(nilai) ? nilai : 0;
    const auto arah = st.kolom_teks_lihat(k.arah);
    // A transfer takes its sign from the account being read. Moving 500000 from A to B gives
    // +500000 in B's book, where `rekening_ke` is B, and -500000 in A's, so A goes from 2000000 to
    // 1500000. "masuk" adds and "keluar" subtracts whatever `rekening_ke` holds.
    const bool tambah = arah == "masuk" || (arah != "keluar" && !st.kolom_null(k.rekening_ke) &&
                                            st.kolom_teks_lihat(k.rekening_ke) == rekening_id);
    if (!tambah) m = -m;
    saldo += m;
    const SaldoKas s{m, saldo.nilai()};
    if (lain) tulis_kas_proyek_lain(w, st, k, s);
    else tulis_kas(w, st, k, &s);
  }
  w.tutup_larik();
  tulis_kategori(w);
  w.kunci("rekening").nilai(rek);
  w.tutup_objek();
  return isi;
}

// The project's vouchers, newest first; only those of one account when
// `hanya` names it.
Bantu<std::string> kas_per_proyek(Db& db, const std::string& proyek_id, const std::optional<std::string>& hanya) {
  auto st = COBA(
      db.siapkan(std::string(PILIH_KAS) + "WHERE k.proyek_id = ?1 ORDER BY k.tanggal DESC, k.dibuat DESC"));
  PASTIKAN(st.ikat(1, proyek_id));
  const KolomKas k(st);
  std::string isi;
  PenulisJson w{isi};
  w.buka_objek();
  w.kunci("kas").buka_larik();
  while (COBA(st.langkah())) {
    if (st.kolom_null(k.id)) continue;
    // Only the paying side is compared, so a transfer into the named account is left out, and so
    // is an expense that has no account yet.
    if (hanya && (st.kolom_null(k.rekening_id) || st.kolom_teks_lihat(k.rekening_id) != *hanya)) continue;
    tulis_kas(w, st, k);
  }
  w.tutup_larik();
  tulis_kategori(w);
  w.tutup_objek();
  return isi;
}

}  // namespace

std::span<const KodeNama> kategori_masuk() { return MASUK; }
std::span<const KodeNama> kategori_keluar() { return KELUAR; }

std::string label_kategori_kas(std::string_view kode) {
  // No code occurs in two of these tables, so the search order does not affect the result. Codes
  // are compared whole: "lain" does not match "lain_masuk".
  for (auto daftar : {std::span<const KodeNama>(PINDAH), std::span<const KodeNama>(MASUK),
                      std::span<const KodeNama>(KELUAR)})
    for (const auto& k : daftar)
      if (k.kode == kode) return std::string(k.nama);
  return std::string(kode);
}

// Positions are looked up by column name, so PILIH_KAS may be reordered freely, but a renamed or
// added alias must be changed here as well.
KolomKas::KolomKas(const Pernyataan& st) {
  const KolomBernama k(st);
  id = k["id"], nomor = k["nomor"], arah = k["arah"], rekening_id = k["rekening_id"], rekening = k["rekening"];
  rekening_ke = k["rekening_ke"], rekening_ke_nama = k["rekening_ke_nama"], tanggal = k["tanggal"];
  nilai = k["nilai"], kategori = k["kategori"], proyek_id = k["proyek_id"], item_id = k["item_id"];
  pekerjaan = k["pekerjaan"], sumber = k["sumber"], ref_id = k["ref_id"], utang_id = k["utang_id"];
  pihak = k["pihak"], keterangan = k["keterangan"], bukti = k["bukti"], status = k["status"];
  pembuat = k["pembuat"], dibuat = k["dibuat"], setuju_oleh = k["setuju_oleh"], setuju_waktu = k["setuju_waktu"];
  status_catatan = k["status_catatan"], bayar_oleh = k["bayar_oleh"], bayar_waktu = k["bayar_waktu"];
  balik_dari = k["balik_dari"], ganti_id = k["ganti_id"], pembuat_id = k["pembuat_id"], foto = k["foto"];
  rekening_jenis = k["rekening_jenis"];
}

void tulis_kas(PenulisJson& w, const Pernyataan& st, const KolomKas& k, const SaldoKas* saldo) {
  // Members in the sorted order of the voucher's json object.
  auto teks = [&](const char* n, int i) { w.kunci(n).teks(st.kolom_teks_lihat(i)); };
  auto atau_null = [&](const char* n, int i) { w.kunci(n).atau_kosong(st.kolom_teks_lihat_opsional(i)); };
  const auto kategori = st.kolom_teks_lihat(k.kategori);
  w.buka_objek();
  teks("arah", k.arah);
  atau_null("balik_dari", k.balik_dari);
  atau_null("bayar_oleh", k.bayar_oleh);
  atau_null("bayar_waktu", k.bayar_waktu);
  teks("bukti", k.bukti);
  teks("dibuat", k.dibuat);
  w.kunci("foto").bulat(st.kolom_int(k.foto));
  atau_null("ganti_id", k.ganti_id);
  teks("id", k.id);
  atau_null("item_id", k.item_id);
  w.kunci("kategori").teks(kategori);
  w.kunci("kategori_nama").teks(label_kategori_kas(kategori));
  teks("keterangan", k.keterangan);
  // Present only when a balance is passed, so in an account's book a missing `mutasi` marks a
  // voucher that is not yet paid.
  if (saldo) w.kunci("mutasi").angka(saldo->mutasi);
  w.kunci("nilai").angka(st.kolom_real(k.nilai));
  teks("nomor", k.nomor);
  teks("pekerjaan", k.pekerjaan);
  teks("pembuat", k.pembuat);
  teks("pembuat_id", k.pembuat_id);
  teks("pihak", k.pihak);
  atau_null("proyek_id", k.proyek_id);
  atau_null("ref_id", k.ref_id);
  teks("rekening", k.rekening);
  atau_null("rekening_id", k.rekening_id);
  teks("rekening_jenis", k.rekening_jenis);
  atau_null("rekening_ke", k.rekening_ke);
  teks("rekening_ke_nama", k.rekening_ke_nama);
  if (saldo) w.kunci("saldo").angka(saldo->saldo);
  atau_null("setuju_oleh", k.setuju_oleh);
  atau_null("setuju_waktu", k.setuju_waktu);
  teks("status", k.status);
  teks("status_catatan", k.status_catatan);
  teks("sumber", k.sumber);
  teks("tanggal", k.tanggal);
  atau_null("utang_id", k.utang_id);
  w.tutup_objek();
}

json json_kas(const Pernyataan& st, const KolomKas& k) {
  std::string isi;
  PenulisJson w{isi};
  tulis_kas(w, st, k);
  return json::parse(isi);
}

Bantu<json> semua_kas(Pernyataan& st) {
  const KolomKas k(st);
  json hasil = json::array();
  while (COBA(st.langkah())) {
    if (st.kolom_null(k.id)) continue;
    hasil.push_back(json_kas(st, k));
  }
  return hasil;
}

Bantu<json> baca_kas(Db& db, std::string_view id) {
  auto st = COBA(db.siapkan(std::string(PILIH_KAS) + "WHERE k.id = ?1"));
  PASTIKAN(st.ikat(1, id));
  if (!COBA(st.langkah())) return std::unexpected(std::string("Transaksi kas tidak ditemukan."));
  return json_kas(st, KolomKas(st));
}

HasilOperasi kas_baca(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Transaksi"));
  json k = COBA(baca_kas(db, id));
  // The voucher's amount in words, as every document spells it.
  k["terbilang"] = terbilang_rupiah(k.value("nilai", 0.0));
  return k;
}

HasilOperasi kas_foto(Db& db, const json& args) {
  auto kas_id = COBA(teks_wajib(args, "kas_id", "Bon"));
  auto st = COBA(db.siapkan("SELECT id, mime, isi FROM kas_foto WHERE kas_id = ?1 ORDER BY dibuat"));
  PASTIKAN(st.ikat(1, kas_id));
  json hasil = json::array();
  while (COBA(st.langkah())) {
    auto isi = st.kolom_blob(2);
    // The length comes from the blob, so zero bytes inside an image do not cut it short. Base64
    // lets the bytes travel in JSON at a third more size: 300000 bytes become 400000 characters.
    std::string_view bait(reinterpret_cast<const char*>(isi.data()), isi.size());
    hasil.push_back({{"id", st.kolom_teks(0)}, {"mime", st.kolom_teks(1)}, {"data", base64_enkode(bait)}});
  }
  return hasil;
}

HasilTeks kas_daftar_teks(Db& db, const json& args) {
  // When both ids are given, the account's book wins and `proyek_id` is not read.
  if (auto rekening_id = teks_opsional(args, "rekening_id")) {
    std::optional<std::unordered_set<std::string>> boleh;
    if (auto it = args.find("_proyek_boleh"); it != args.end() && it->is_array()) {
      // Creating the set before filling it keeps an empty list distinct from no list: a caller
      // with no projects sees every project's paid vouchers masked.
      boleh.emplace();
      for (auto& p : kumpulkan_teks_json(*it)) boleh->insert(std::move(p));
    }
    return TeksJson{COBA(kas_per_rekening(db, *rekening_id, boleh))};
  }
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  return TeksJson{COBA(kas_per_proyek(db, proyek_id, teks_opsional(args, "_hanya_rekening")))};
}

HasilOperasi kas_daftar(Db& db, const json& args) {
  auto teks = COBA(kas_daftar_teks(db, args));
  return json::parse(teks.isi);
}

}  // namespace kestrova
