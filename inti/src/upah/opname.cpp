// A piecework claim's calculation: the period's work is this claim's
// cumulative volume less that of the previous approved claim, paid at the
// contract's prices, less retention, the typed deduction and the income tax
// the contract withholds. Live while the claim is a draft or submitted;
// frozen at approval.
#include "inti/src/upah/opname.hpp"

#include <cmath>
#include <string>
#include <unordered_map>

#include "inti/src/kas/kas.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/upah/dalam.hpp"
#include "inti/src/upah/upah.hpp"
#include "inti/src/upah/vol_sd.hpp"

namespace kestrova {

namespace {

// A volume above its bound by no more than this is the same volume.
constexpr double TOLERANSI_VOLUME = 0.000000001;

ordered_json angka_urut(double x) { return std::isfinite(x) ? ordered_json(x) : ordered_json(nullptr); }
ordered_json teks_atau_null(const json& obj, const char* k) {
  auto it = obj.find(k);
  return it != obj.end() && it->is_string() ? ordered_json(it->get<std::string>()) : ordered_json(nullptr);
}

struct Garis {
  double vol_sd = 0;
  std::string keterangan;
};

// The live calculation of the claim `klaim` (its record) under the
// contract `spk`, members in their stored order.
Bantu<ordered_json> hitung_hidup(Db& db, const json& klaim, const json& spk) {
  const std::string id = klaim["id"].get<std::string>();
  std::unordered_map<std::string, Garis> garis;
  {
    auto st = COBA(db.siapkan("SELECT item_id, vol_sd, keterangan FROM opname_bor_item WHERE opname_id = ?1"));
    PASTIKAN(st.ikat(1, id));
    while (COBA(st.langkah())) garis[st.kolom_teks(0)] = {st.kolom_real(1), st.kolom_teks(2)};
  }
  // The previous approved claim's frozen lines are the base: one read,
  // however many claims came before.
  std::unordered_map<std::string, double> lalu;
  auto teks_lalu = COBA(db.nilai<std::string>(
      "SELECT hitung FROM opname_bor WHERE borongan_id = ?1 AND nomor < ?2 AND status IN ('disetujui','dibayar') "
      "ORDER BY nomor DESC LIMIT 1",
      klaim["borongan_id"], klaim["nomor"]));
  if (teks_lalu) {
    json h = json::parse(*teks_lalu, nullptr, false);
    if (h.is_object() && h.contains("item") && h["item"].is_array()) lalu = peta_vol_sd(h["item"]);
  }

  ordered_json item = ordered_json::array();
  ordered_json masalah = ordered_json::array();
  NomorItem nomor(db, teks_json(spk.value("proyek_id", json())));
  double bruto = 0;
  for (const auto& e : spk["item"]) {
    const std::string item_id = teks_json(e.value("item_id", json()));
    const double harga = angka_atau_nol(kunci_atau_null(e, "harga")), vol_kontrak = angka_atau_nol(kunci_atau_null(e, "vol_kontrak"));
    double vol_lalu = 0;
    if (auto l = lalu.find(item_id); l != lalu.end()) vol_lalu = l->second;
    double vol_sd = vol_lalu;
    std::string keterangan;
    if (auto g = garis.find(item_id); g != garis.end()) {
      vol_sd = g->second.vol_sd;
      keterangan = g->second.keterangan;
    }
    const ordered_json uraian_j = teks_atau_null(e, "uraian");
    const std::string uraian = uraian_j.is_string() ? uraian_j.get<std::string>() : "";
    if (vol_sd > vol_kontrak + TOLERANSI_VOLUME)
      masalah.push_back(isi_pesan("{}: {} melebihi volume kontrak {}",
                                  {COBA(nomor.sebut(item_id, uraian)), format_angka_lengkap(vol_sd), format_angka_lengkap(vol_kontrak)}));
    if (vol_lalu > vol_sd + TOLERANSI_VOLUME)
      masalah.push_back(isi_pesan("{}: {} lebih kecil dari opname lalu {}",
                                  {COBA(nomor.sebut(item_id, uraian)), format_angka_lengkap(vol_sd), format_angka_lengkap(vol_lalu)}));
    const double nilai_ini = std::round((vol_sd - vol_lalu) * harga);
    ordered_json b;
    b["item_id"] = item_id;
    b["uraian"] = uraian_j;
    b["satuan"] = teks_atau_null(e, "satuan");
    b["harga"] = angka_urut(harga);
    b["vol_kontrak"] = angka_urut(vol_kontrak);
    b["vol_lalu"] = angka_urut(vol_lalu);
    b["vol_sd"] = angka_urut(vol_sd);
    b["vol_ini"] = angka_urut(vol_sd - vol_lalu);
    b["nilai_ini"] = angka_urut(nilai_ini);
    b["nilai_sd"] = angka_urut(std::round(vol_sd * harga));
    b["keterangan"] = keterangan;
    item.push_back(std::move(b));
    bruto += nilai_ini;
  }

  const json persen = spk.value("retensi", json());
  const double retensi = persen.is_number() ? std::round(persen.get<double>() / 100 * bruto) : 0;
  const double potongan = angka_atau_nol(kunci_atau_null(klaim, "potongan"));
  // Withheld on the gross as the withholding slip computes it, so the slip,
  // the payment and the tax owed in the ledger agree.
  const double pph_persen = angka_atau_nol(kunci_atau_null(spk, "pph_persen"));
  const double pph = std::round(bruto * pph_persen / 100);
  const double tagihan = bruto - retensi - potongan - pph;
  ordered_json h;
  h["item"] = std::move(item);
  h["bruto"] = angka_urut(bruto);
  h["retensi_persen"] = persen.is_number() ? angka_urut(persen.get<double>()) : ordered_json(nullptr);
  h["retensi"] = angka_urut(retensi);
  h["potongan"] = angka_urut(potongan);
  h["potongan_ket"] = teks_atau_null(klaim, "potongan_ket");
  h["pph_persen"] = angka_urut(pph_persen);
  h["pph"] = angka_urut(pph);
  h["tagihan"] = angka_urut(tagihan);
  // The words of the figure printed beside them.
  h["terbilang"] = terbilang_rupiah(tagihan);
  h["masalah"] = std::move(masalah);
  return h;
}

// A claim's stored frozen calculation, null when there is none or it is no
// JSON.
json hitung_beku(const Pernyataan& st, int i) {
  json beku = st.kolom_null(i) ? json() : json::parse(st.kolom_teks_lihat(i), nullptr, false);
  return beku.is_discarded() ? json() : beku;
}

}  // namespace

Bantu<json> detail_opname_borongan(Db& db, std::string_view id) {
  auto st = COBA(db.siapkan(
      "SELECT id, borongan_id, proyek_id, nomor, sd, status, potongan, potongan_ket, hitung, pembuat, dibuat, "
      "setuju_oleh, setuju_waktu, status_catatan FROM opname_bor WHERE id = ?1"));
  PASTIKAN(st.ikat(1, id));
  if (!COBA(st.langkah())) return galat_bantu("Opname borongan tidak ditemukan.");
  const KolomBernama k(st);
  json r = st.baris_json();
  r["nomor"] = st.kolom_int(k["nomor"]);
  r["potongan"] = angka_json(st.kolom_real(k["potongan"]));
  r["hitung_simpan"] = hitung_beku(st, k["hitung"]);
  r.erase("hitung");
  return r;
}

Bantu<std::unordered_map<std::string, json>> hitung_opname_beku_semua(Db& db) {
  auto st = COBA(db.siapkan("SELECT /* seluruh: opname yang dibukukan perusahaan */ id, hitung FROM opname_bor"));
  std::unordered_map<std::string, json> beku;
  while (COBA(st.langkah())) beku.emplace(st.kolom_teks(0), hitung_beku(st, 1));
  return beku;
}

Bantu<OpnameDihitung> hitung_opname(Db& db, std::string_view id) {
  OpnameDihitung hasil;
  json r = COBA(detail_opname_borongan(db, id));
  json spk = COBA(detail_spk_borongan(db, r["borongan_id"].get<std::string>()));
  json h = std::move(r["hitung_simpan"]);
  r.erase("hitung_simpan");
  if (!h.is_object()) {
    ordered_json hidup = COBA(hitung_hidup(db, r, spk));
    hasil.hitung_teks = hidup.dump();
    h = json(hidup);
  }
  r["hitung"] = std::move(h);
  r["borongan"] = std::move(spk);
  // A reversed payment row has its mirror named in ganti_id: it no longer
  // pays the claim.
  auto kas_id = COBA(db.nilai<std::string>(
      "SELECT id FROM kas WHERE sumber = 'borongan' AND ref_id = ?1 AND ganti_id IS NULL", id));
  if (kas_id) r["kas"] = COBA(baca_kas(db, *kas_id));
  hasil.rekam = std::move(r);
  return hasil;
}

HasilOperasi hitung_opname_borongan(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Opname borongan"));
  auto h = COBA(hitung_opname(db, id));
  return std::move(h.rekam);
}

Bantu<PajakOpname> pajak_opname(Db& db, std::string_view id) {
  json r = COBA(hitung_opname_borongan(db, json{{"id", std::string(id)}}));
  const json& h = r["hitung"];
  // A claim frozen before contracts withheld tax holds neither key: it
  // withheld nothing.
  return PajakOpname{angka_atau_nol(kunci_atau_null(h, "bruto")), angka_atau_nol(kunci_atau_null(h, "pph")),
                     angka_atau_nol(kunci_atau_null(h, "pph_persen"))};
}

}  // namespace kestrova
