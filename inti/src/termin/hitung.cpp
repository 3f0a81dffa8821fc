// The calculation of one progress bill: work measured up to its date,
// material on site, the gross amount under the payment scheme, advance
// repayment, retention, deductions, penalty, escalation, net amount and
// taxes, with the warnings that decide whether it may be submitted.
#include <algorithm>
#include <unordered_map>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/rab/rab.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/mutu/kelengkapan.hpp"
#include "inti/src/termin/dalam.hpp"
#include "inti/src/termin/denda.hpp"
#include "inti/src/termin/termin.hpp"
#include "inti/src/upah/vol_sd.hpp"

namespace kestrova {

using namespace termin_rinci;

namespace {

constexpr double EPS_VOLUME = 0.000000001;
constexpr double PENUH = 99.999999999;

struct Baris {
  double volume = 0;
  std::string ket;
};

std::string koma_semua(std::string s) {
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// The previous approved progress bill's id.
Bantu<std::optional<std::string>> termin_sebelumnya(Db& db, std::string_view proyek_id, int64_t nomor) {
  return db.nilai<std::string>(
      "SELECT id FROM termin WHERE proyek_id = ?1 AND jenis = 'termin' AND nomor < ?2 AND status IN "
      "('disetujui','dikirim','dibayar') ORDER BY nomor DESC LIMIT 1",
      proyek_id, nomor);
}

// The frozen records of every earlier approved progress bill, without
// their line arrays (only totals are summed); a record that is not valid
// JSON is left out.
Bantu<std::vector<json>> daftar_hitung_lalu(Db& db, std::string_view proyek_id, int64_t nomor) {
  auto st = COBA(db.siapkan(
      "SELECT hitung FROM termin WHERE proyek_id = ?1 AND jenis = 'termin' AND nomor < ?2 AND status IN "
      "('disetujui','dikirim','dibayar')"));
  PASTIKAN(st.ikat_semua(proyek_id, nomor));
  std::vector<json> hasil;
  while (COBA(st.langkah())) {
    if (st.kolom_null(0)) continue;
    if (auto v = urai_tanpa_baris(st.kolom_teks_lihat(0))) hasil.push_back(std::move(*v));
  }
  return hasil;
}

double jumlah_anggota(const std::vector<json>& daftar, std::string_view kunci) {
  double s = 0;
  for (const auto& r : daftar) s += angka_di(r, kunci);
  return s;
}

int64_t jumlah_hari_denda_lalu(const std::vector<json>& daftar) {
  int64_t s = 0;
  for (const auto& r : daftar) {
    json h = anggota(anggota(r, "denda_info"), "hari");
    if (h.is_number_integer()) s += h.get<int64_t>();
  }
  return s;
}

json hitung_potongan_kontrak(const std::vector<SyaratBayar::Potongan>& potongan, double bruto) {
  json d = json::array();
  for (const auto& p : potongan)
    d.push_back({{"nama", p.nama}, {"persen", p.persen}, {"nilai", angka_json(bulat(p.persen / 100 * bruto))}});
  return d;
}

// What a bill's calculation reads of the estimate, from its tree or its
// light form: the three totals, and each item with its section's name.
double ppn_rab(const json& rab) { return angka_di(rab, "ppn_persen"); }
double sub_rab(const json& rab) { return angka_di(rab, "sub"); }
double total_rab(const json& rab) { return angka_di(rab, "total"); }
double ppn_rab(const RabRingan& rab) { return rab.ppn_persen; }
double sub_rab(const RabRingan& rab) { return rab.sub; }
double total_rab(const RabRingan& rab) { return rab.total; }

// f(section name, id, hs, volume, no, uraian, satuan) per item in order.
template <class F>
void tiap_item_rab(const json& rab, F&& f) {
  for (const auto& bag : anggota(rab, "bagian"))
    for (const auto& it : anggota(bag, "item"))
      f(anggota(bag, "nama"), teks_di(it, "id"), angka_di(it, "hs"), angka_di(it, "volume"), teks_di(it, "no"),
        teks_di(it, "uraian"), teks_di(it, "satuan"));
}
template <class F>
void tiap_item_rab(const RabRingan& rab, F&& f) {
  for (const auto& bag : rab.bagian)
    for (const auto& it : bag.item) f(bag.nama, it.id, it.hs, it.volume, it.no, it.uraian, it.satuan);
}

Bantu<std::unordered_map<std::string, Baris>> baca_baris(Db& db, std::string_view sql, std::string_view id) {
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat(1, id));
  std::unordered_map<std::string, Baris> m;
  while (COBA(st.langkah())) m[st.kolom_teks(0)] = Baris{st.kolom_real(1), st.kolom_teks(2)};
  return m;
}

}  // namespace

Bantu<json> hitung_termin(Db& db, const json& t) {
  if (auto simpan = anggota(t, "hitung_simpan"); simpan.is_object()) return simpan;
  return termin_rinci::hitung_termin_dengan(db, t, hitung_rab(db, teks_di(t, "proyek_id")));
}

namespace termin_rinci {

Bantu<SyaratBayar::Jadwal> jadwal_termin_ke(const std::vector<SyaratBayar::Jadwal>& jadwal, int64_t nomor) {
  if (nomor < 1 || static_cast<uint64_t>(nomor) > jadwal.size())
    return std::unexpected(isi_pesan(
        "Jadwal termin di kontrak hanya {} termin; termin ke-{} tidak ada. Atur di tab Kontrak › Pembayaran.",
        {std::to_string(jadwal.size()), std::to_string(nomor)}));
  return jadwal[static_cast<size_t>(nomor - 1)];
}

namespace {

template <class Rab>
Bantu<json> hitung_dengan(Db& db, const json& t, const Bantu<Rab>& rab) {
  if (auto simpan = anggota(t, "hitung_simpan"); simpan.is_object()) return simpan;

  const std::string proyek_id = teks_di(t, "proyek_id");
  const std::string id = teks_di(t, "id");
  json nomor_j = anggota(t, "nomor");
  const int64_t nomor = nomor_j.is_number_integer() ? nomor_j.get<int64_t>() : 1;

  const SyaratBayar s = COBA(muat_syarat_bayar(db, proyek_id));
  if (!rab) return std::unexpected(rab.error());
  const double ppn = ppn_rab(*rab), sub = sub_rab(*rab), total = total_rab(*rab);
  const double k = ppn / 100 + 1;
  const bool skema_termin = s.skema_bayar == "termin";

  auto vol = COBA(baca_baris(db, "SELECT item_id, volume, keterangan FROM termin_item WHERE termin_id = ?1", id));
  auto mos = COBA(baca_baris(
      db, "SELECT item_id, mos_vol, mos_ket FROM termin_item WHERE termin_id = ?1 AND mos_vol > 0", id));
  const double p_mos = s.mos_persen.value_or(0);

  json lalu;  // the previous bill's frozen record, or null
  json termin_lalu = nullptr;
  if (auto lalu_id = COBA(termin_sebelumnya(db, proyek_id, nomor))) {
    json b = COBA(baca_termin(db, *lalu_id));
    termin_lalu = anggota(b, "nomor");
    if (json h = anggota(b, "hitung_simpan"); h.is_object()) lalu = std::move(h);
  }
  const auto vol_lalu_peta = peta_vol_sd(anggota(lalu, "item"));

  json baris = json::array();
  json lebih = json::array();
  json mos_masalah = json::array();
  double nilai_sd = 0, mos_sd_dpp = 0;
  bool ada_mos = false;
  tiap_item_rab(*rab, [&](const json& nama_bagian, const std::string& item_id, double hs, double vk,
                          const std::string& no, const std::string& uraian, const std::string& satuan) {
    Baris v, m;
    if (auto f = vol.find(item_id); f != vol.end()) v = f->second;
    if (auto f = mos.find(item_id); f != mos.end()) m = f->second;
    double vl = 0;
    if (auto f = vol_lalu_peta.find(item_id); f != vol_lalu_peta.end()) vl = f->second;
    if (v.volume > vk + EPS_VOLUME)
      lebih.push_back(isi_pesan("{} {} ({} > kontrak {})", {no, uraian, angka_titik(v.volume), angka_titik(vk)}));
    double mos_nilai = hs * m.volume * p_mos / 100;
    if (m.volume > 0) {
      ada_mos = true;
      if (v.volume + m.volume > vk + EPS_VOLUME)
        mos_masalah.push_back(isi_pesan("{} {}: terpasang {} + material di lokasi {} melebihi volume kontrak {}",
                                        {no, uraian, format_angka_lengkap(v.volume), format_angka_lengkap(m.volume), format_angka_lengkap(vk)}));
      mos_sd_dpp += mos_nilai;
    }
    const double nk = hs * vk;
    json::object_t o;
    o["item_id"] = item_id;
    o["no"] = no;
    o["uraian"] = uraian;
    o["satuan"] = satuan;
    o["bagian"] = nama_bagian;
    o["hs"] = angka_json(hs);
    o["vol_kontrak"] = angka_json(vk);
    o["nilai_kontrak"] = angka_json(nk);
    o["mos_vol"] = angka_json(m.volume);
    o["mos_ket"] = m.ket;
    o["mos_nilai"] = angka_json(mos_nilai);
    o["vol_lalu"] = angka_json(vl);
    o["vol_ini"] = angka_json(v.volume - vl);
    o["vol_sd"] = angka_json(v.volume);
    o["nilai_sd"] = angka_json(v.volume * hs);
    o["nilai_ini"] = angka_json(hs * (v.volume - vl));
    o["bobot"] = angka_json(sub > 0 ? nk / sub * 100 : 0);
    o["progres"] = angka_json(vk > 0 ? v.volume / vk * 100 : 0);
    o["keterangan"] = v.ket;
    baris.push_back(json(std::move(o)));
    nilai_sd += v.volume * hs;
  });

  const double fisik = sub > 0 ? nilai_sd / sub * 100 : 0;
  const double prestasi_sd = bulat(k * nilai_sd);
  const double prestasi_lalu = angka_di(lalu, "prestasi_sd"), mos_lalu = angka_di(lalu, "mos_sd");
  const double persen_lalu = angka_di(lalu, "persen_bayar");
  const double mos_sd = skema_termin ? 0 : bulat(k * mos_sd_dpp);
  if (ada_mos && !s.mos_persen)
    mos_masalah.push_back(
        "Material on site diisi, tetapi persen pembayaran MOS belum diatur di Kontrak › Pembayaran (dari SSKK).");
  if (mos_sd_dpp > 0 && skema_termin)
    mos_masalah.push_back(
        "Cara bayar termin tetap (persen): material on site tidak dihitung. Kosongkan isian material di lokasi.");

  const auto lalu_semua = COBA(daftar_hitung_lalu(db, proyek_id, nomor));
  const double bruto_lalu = jumlah_anggota(lalu_semua, "bruto");
  const NilaiKontrak nk = COBA(nilai_kontrak(db, proyek_id, rab));

  const bool tandai_terakhir = benar_di(t, "terakhir");
  json persen_bayar = nullptr, syarat = nullptr, syarat_kurang = nullptr;
  double bruto = 0;
  bool persen_penuh = false;
  if (skema_termin) {
    auto j = COBA(jadwal_termin_ke(s.jadwal_termin, nomor));
    persen_bayar = j.persen;
    syarat = j.syarat;
    if (j.syarat > fisik + EPS_VOLUME)
      syarat_kurang = koma_semua(isi_pesan("Prestasi fisik {}% belum memenuhi syarat termin {} (≥ {}%).",
                                           {angka_dua_desimal(fisik), std::to_string(nomor), angka_titik(j.syarat)}));
    persen_penuh = j.persen >= PENUH;
    const double dasar = s.termin_dasar == "awal" ? nk.nilai_awal : total;
    const double kumulatif = persen_penuh || tandai_terakhir ? total : j.persen / 100 * dasar;
    bruto = bulat(kumulatif) - bruto_lalu;
  } else {
    bruto = prestasi_sd + mos_sd - prestasi_lalu - mos_lalu;
  }

  const double uang_muka = COBA(db.nilai<double>(
                                    "SELECT coalesce(sum(coalesce(nilai, 0)), 0) FROM termin WHERE proyek_id = ?1 "
                                    "AND jenis = 'uang_muka' AND status = 'dibayar'",
                                    proyek_id))
                               .value_or(0);
  const double um_lalu = jumlah_anggota(lalu_semua, "angsuran_um");
  const bool terakhir = tandai_terakhir || fisik >= PENUH || (skema_termin && persen_penuh);
  if (terakhir && mos_sd_dpp > 0)
    mos_masalah.push_back("Tagihan terakhir: semua material harus sudah terpasang (material on site = 0).");

  const double sisa_um = std::max(uang_muka - um_lalu, 0.0);
  double angsuran = 0;
  if (!(uang_muka > 0)) {
    angsuran = 0;
  } else if (terakhir) {
    angsuran = sisa_um;
  } else if (!(s.um_mulai > 0) && s.um_lunas >= 100) {
    angsuran = std::min(bulat(bruto * uang_muka / total), sisa_um);
  } else {
    double tt = std::clamp((fisik - s.um_mulai) / (s.um_lunas - s.um_mulai), 0.0, 1.0);
    angsuran = std::clamp(bulat(tt * uang_muka) - um_lalu, 0.0, sisa_um);
  }

  const double retensi_persen = s.retensi_potong ? s.retensi : 0;
  const double retensi = s.retensi_potong ? bulat(s.retensi / 100 * bruto) : 0;

  json potongan = hitung_potongan_kontrak(s.potongan, bruto);
  if (json manual = anggota(t, "potongan_manual"); manual.is_array()) {
    for (const auto& e : manual) {
      json nilai = anggota(e, "nilai");
      potongan.push_back({{"nama", e.is_object() ? anggota(e, "nama") : json(nullptr)},
                          {"nilai", nilai.is_number() ? angka_json(bulat(nilai.get<double>())) : json(0.0)}});
    }
  }
  const double potongan_total = jumlah_nilai(potongan);

  const double denda_lalu = jumlah_anggota(lalu_semua, "denda");
  auto dn = COBA(hitung_denda_termin(db, t, s, sub, total, k, nilai_sd, jumlah_hari_denda_lalu(lalu_semua)));
  const double denda_kumulatif = denda_lalu + dn.denda;
  json ht = anggota(dn.info, "hari_total");
  const int64_t n_telat = ht.is_number_integer() && ht.get<int64_t>() > 0 ? ht.get<int64_t>() : 0;

  const double eskalasi = bulat(k * angka_di(t, "eskalasi"));
  const double tagihan = bruto - angsuran - retensi - potongan_total - dn.denda + eskalasi;
  json pajak = hitung_pajak_termin(dn.denda + tagihan, ppn, s.pph_persen, s.pemungut_ppn, tagihan);

  json akhir = COBA(peringatan_akhir_termin(db, proyek_id, s, baris, terakhir));
  json mutu = json::array();
  if (s.jenis != "subkon")
    for (auto& w : COBA(kelengkapan_uji(db, proyek_id))) mutu.push_back(std::move(w));

  json r = json::object();
  r["item"] = std::move(baris);
  r["sub_kontrak"] = angka_json(sub);
  r["nilai_kontrak"] = angka_json(total);
  r["ppn_persen"] = angka_json(ppn);
  r["nilai_sd"] = angka_json(nilai_sd);
  r["fisik"] = angka_json(fisik);
  r["prestasi_sd"] = angka_json(prestasi_sd);
  r["prestasi_lalu"] = angka_json(prestasi_lalu);
  r["skema"] = s.skema_bayar;
  r["persen_bayar"] = persen_bayar;
  r["persen_lalu"] = angka_json(persen_lalu);
  r["syarat"] = syarat;
  r["syarat_kurang"] = syarat_kurang;
  r["bruto_lalu"] = angka_json(bruto_lalu);
  r["bruto"] = angka_json(bruto);
  r["terakhir"] = terakhir;
  r["mos_persen"] = s.mos_persen ? json(*s.mos_persen) : json(nullptr);
  r["mos_sd_dpp"] = angka_json(mos_sd_dpp);
  r["mos_sd"] = angka_json(mos_sd);
  r["mos_lalu"] = angka_json(mos_lalu);
  r["mos_masalah"] = std::move(mos_masalah);
  r["uang_muka"] = angka_json(uang_muka);
  r["um_lalu"] = angka_json(um_lalu);
  r["sisa_um_sebelum"] = angka_json(sisa_um);
  r["angsuran_um"] = angka_json(angsuran);
  r["um_mulai"] = angka_json(s.um_mulai);
  r["um_lunas"] = angka_json(s.um_lunas);
  r["retensi_persen"] = angka_json(retensi_persen);
  r["retensi"] = angka_json(retensi);
  r["potongan"] = std::move(potongan);
  r["potongan_total"] = angka_json(potongan_total);
  r["eskalasi"] = angka_json(eskalasi);
  r["eskalasi_dpp"] = anggota(t, "eskalasi");
  r["eskalasi_ket"] = anggota(t, "eskalasi_ket");
  r["tagihan"] = angka_json(tagihan);
  r["terbilang"] = terbilang_rupiah(tagihan > 0 ? tagihan : 0);
  r["denda"] = angka_json(dn.denda);
  r["denda_info"] = std::move(dn.info);
  r["denda_lalu"] = angka_json(denda_lalu);
  r["denda_kumulatif"] = angka_json(denda_kumulatif);
  r["denda_peringatan"] = peringatan_denda_maks(denda_kumulatif, s.denda_maks, total);
  r["kesempatan"] = n_telat >= 1 && s.jenis != "subkon" ? masa_kesempatan(n_telat) : json(nullptr);
  r["ppn_tagihan"] = pajak["ppn_tagihan"];
  r["pph"] = pajak["pph"];
  r["bersih_perkiraan"] = pajak["bersih_perkiraan"];
  r["pajak"] = std::move(pajak);
  r["pph_persen"] = s.pph_persen ? json(*s.pph_persen) : json(nullptr);
  r["termin_dasar"] = s.termin_dasar;
  r["nilai_awal"] = angka_json(nk.nilai_awal);
  r["lebih_kontrak"] = std::move(lebih);
  r["akhir_peringatan"] = std::move(akhir);
  r["mutu_peringatan"] = std::move(mutu);
  r["termin_lalu"] = termin_lalu;
  r["label"] = label_termin(s.jenis);
  return r;
}

}  // namespace

Bantu<json> hitung_termin_dengan(Db& db, const json& t, const Bantu<json>& rab) { return hitung_dengan(db, t, rab); }
Bantu<json> hitung_termin_dengan(Db& db, const json& t, const Bantu<RabRingan>& rab) {
  return hitung_dengan(db, t, rab);
}

}  // namespace termin_rinci

}  // namespace kestrova
