// The journal entries of paid cash vouchers: bill receipts, other money in,
// transfers, payments of payables, wages and piecework claims, other
// spending by category, and reversals, which undo the entry they reverse.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <unordered_map>

#include "inti/src/akuntansi/akuntansi.hpp"
#include "inti/src/akuntansi/dalam.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

using namespace akun_dalam;

namespace {

struct BarisKas {
  std::string id, arah, akun_kas, akun_ke, tanggal, kategori, sumber, keterangan;
  std::optional<std::string> proyek_id, ref_id, utang_id, balik_dari;
  double nilai = 0;
};

bool ada(const std::optional<std::string>& t) { return t && !t->empty(); }


// A receipt of a bill: what the owner withheld of the amount due goes to
// the tax owed, any other difference to 6-9000.
void baris_terima_termin(const BarisKas& k, const DaftarTagihan& tagihan, JurnalRapat& j) {
  double t = k.nilai;
  TagihanTerdaftar pajak;
  if (ada(k.ref_id))
    if (auto it = tagihan.find(*k.ref_id); it != tagihan.end()) {
      t = it->second.tagihan;
      pajak = it->second;
    }
  const double selisih = bulat_sen(t - k.nilai);
  const double potong = std::max(0.0, pajak.ppn_dipungut + pajak.pph);
  const double w = std::clamp(selisih, 0.0, potong);
  const double s = bulat_sen(selisih - w);
  j.debet(k.akun_kas, k.nilai);
  if (w > 0) j.debet("2-1300", w);
  if (s > 0) j.debet("6-9000", s);
  if (s < 0) j.kredit("6-9000", -s);
  j.kredit("1-1200", t);
}

// The wage vouchers' totals and the claims' frozen calculations, each read
// in one query when the first payment of its kind needs it; and each
// project's advances still open on 1-1400 as the vouchers are walked, with
// what each voucher moved there, so that its reversal moves it back.
struct SumberUpah {
  std::optional<std::unordered_map<std::string, TotalBon>> bon;
  std::optional<std::unordered_map<std::string, json>> opname;
  std::unordered_map<std::string, double> kasbon_terbuka;
  std::unordered_map<std::string, std::pair<std::string, double>> gerak_kasbon;
};

// Whether a claim's deduction is for material the company supplied rather
// than money it advanced: its text says so.
bool potongan_bahan(std::string_view ket) {
  std::string t(ket);
  for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t.find("material") != std::string::npos || t.find("bahan") != std::string::npos;
}

bool bayar_bon(const BarisKas& k) { return (k.sumber == "bon_upah" || k.sumber == "upah") && ada(k.ref_id); }
bool bayar_opname(const BarisKas& k) { return k.sumber == "borongan" && ada(k.ref_id); }

// The lines of a row that is not a reversal (or of the mirror a reversal
// stands for when its reversed row is not known), added to the entry open
// in `j`.
Bantu<void> baris_kas(Db& db, const BarisKas& k, const DaftarTagihan& tagihan, SumberUpah& u, JurnalRapat& j) {
  if (k.arah == "masuk") {
    if (k.sumber == "termin") {
      baris_terima_termin(k, tagihan, j);
      return {};
    }
    j.debet(k.akun_kas, k.nilai);
    j.kredit(akun_kredit_masuk(k.kategori), k.nilai);
    return {};
  }
  if (k.arah == "pindah") {
    j.debet(k.akun_ke, k.nilai);
    j.kredit(k.akun_kas, k.nilai);
    return {};
  }
  // A wage voucher or claim that is no longer there (reversed, reopened and
  // deleted) posts as spending of its category: its reversal then undoes
  // it, and the reports keep working.
  if (bayar_bon(k) && !u.bon) u.bon = COBA(total_bon_upah_semua(db));
  if (bayar_opname(k) && !u.opname) u.opname = COBA(hitung_opname_beku_semua(db));
  const TotalBon* upah = nullptr;
  if (bayar_bon(k))
    if (auto it = u.bon->find(*k.ref_id); it != u.bon->end()) upah = &it->second;
  const json* beku = nullptr;
  if (bayar_opname(k))
    if (auto it = u.opname->find(*k.ref_id); it != u.opname->end()) beku = &it->second;
  if (ada(k.utang_id)) {
    j.debet("2-1100", k.nilai);
  } else if (upah) {
    const double bruto = upah->bruto, potongan = upah->potongan, pph = upah->pph;
    const double d = bulat_sen(bruto - potongan - pph - k.nilai);
    j.debet("5-1100", bruto);
    if (potongan > 0) j.kredit("1-1400", potongan);
    if (pph > 0) j.kredit("2-1300", pph);
    if (d > 0) j.kredit("6-9000", d);
    if (d < 0) j.debet("6-9000", -d);
  } else if (beku) {
    // The cost is the claim's gross, as the profit report counts it. What
    // the claim kept back is still owed: the retention to the
    // subcontractor, the income tax withheld to the state; its deduction
    // is credited where the value came from (below). A payment that is not the amount due leaves its
    // difference on 6-9000, as a wage voucher's does. A claim paid without
    // a frozen calculation is computed as its reader computes it.
    json opname;
    if (!beku->is_object()) opname = COBA(hitung_opname_borongan(db, json{{"id", *k.ref_id}}));
    const json& h = beku->is_object() ? *beku : anggota(opname, "hitung");
    const double retensi = angka_di(h, "retensi"), potongan = angka_di(h, "potongan"), pph = angka_di(h, "pph");
    const double bruto = angka_di(h, "bruto", k.nilai + retensi + potongan + pph);
    const double d = bulat_sen(bruto - retensi - potongan - pph - k.nilai);
    j.debet("5-1400", bruto);
    if (retensi > 0) j.kredit("2-1400", retensi);
    if (potongan > 0) {
      // A deduction settles the advances the program paid out in this
      // project and still open; what it cannot settle so (material the
      // company supplied, an advance paid outside the program) the company
      // kept as value it received: other income, never a receivable below
      // zero.
      const double terbuka = !ada(k.proyek_id) || potongan_bahan(teks_di(h, "potongan_ket"))
                                 ? 0
                                 : std::max(0.0, u.kasbon_terbuka[*k.proyek_id]);
      const double lunas = bulat_sen(std::min(potongan, terbuka)), lain = bulat_sen(potongan - lunas);
      if (lunas > 0) j.kredit("1-1400", lunas);
      if (lain > 0) j.kredit("4-9000", lain);
    }
    if (pph > 0) j.kredit("2-1300", pph);
    if (d > 0) j.kredit("6-9000", d);
    if (d < 0) j.debet("6-9000", -d);
  } else {
    j.debet(akun_beban_kategori(k.kategori, ada(k.proyek_id)), k.nilai);
  }
  j.kredit(k.akun_kas, k.nilai);
  return {};
}

// The description of a row's entry, in up to two pieces.
std::pair<std::string_view, std::string_view> uraian_kas(const BarisKas& k, bool balik) {
  if (k.arah == "masuk")
    return !balik && k.sumber == "termin" ? std::pair<std::string_view, std::string_view>{k.keterangan, {}}
                                          : std::pair<std::string_view, std::string_view>{"Kas masuk: ", k.keterangan};
  if (k.arah == "pindah") return {"Pindah kas ", k.keterangan};
  return {"Kas keluar: ", k.keterangan};
}

// What entry `i` of a voucher of a project moved on 1-1400 (an advance paid
// out, a deduction that settled one), kept for the deductions after it.
void catat_kasbon(const BarisKas& k, JurnalRapat& j, size_t i, SumberUpah& u) {
  double gerak = 0;
  for (const auto& b : j.baris(i))
    if (j.kode(b.akun) == "1-1400") gerak += b.debet - b.kredit;
  if (gerak == 0) return;
  u.kasbon_terbuka[*k.proyek_id] += gerak;
  u.gerak_kasbon.try_emplace(k.id, *k.proyek_id, gerak);
}

void isi_atau_none(std::optional<std::string>& t, const Pernyataan& st, int i) {
  if (st.kolom_null(i)) {
    t.reset();
    return;
  }
  if (!t) t.emplace();
  t->assign(st.kolom_teks_lihat(i));
}

}  // namespace

Bantu<void> akun_dalam::posting_kas_ke(Db& db, const DaftarTagihan& tagihan, JurnalRapat& j) {
  SumberUpah upah;
  const size_t awal = j.entri().size();
  // Every row's id end to end (one text, not one per row), for finding the
  // rows the reversals name once all are read; the reversals themselves,
  // few, with the place of their entries.
  std::string id_semua;
  std::vector<size_t> id_akhir;
  std::vector<std::pair<size_t, BarisKas>> balik;
  {
    auto st = COBA(db.siapkan(
        "SELECT /* seluruh: buku besar perusahaan */ id, arah, rekening_id, rekening_ke, tanggal, nilai, kategori, "
        "proyek_id, sumber, ref_id, utang_id, "
        "keterangan, balik_dari FROM kas WHERE status = 'dibayar' ORDER BY tanggal, dibuat, rowid"));
    const KolomBernama kolom(st);
    const int c_id = kolom["id"], c_arah = kolom["arah"], c_rekening_id = kolom["rekening_id"],
              c_rekening_ke = kolom["rekening_ke"], c_tanggal = kolom["tanggal"], c_nilai = kolom["nilai"],
              c_kategori = kolom["kategori"], c_proyek_id = kolom["proyek_id"], c_sumber = kolom["sumber"],
              c_ref_id = kolom["ref_id"], c_utang_id = kolom["utang_id"], c_keterangan = kolom["keterangan"],
              c_balik_dari = kolom["balik_dari"];
    // One row read into the same texts each time: they keep their storage.
    BarisKas k;
    while (COBA(st.langkah())) {
      k.id.assign(st.kolom_teks_lihat(c_id));
      k.arah.assign(st.kolom_teks_lihat(c_arah));
      k.akun_kas.assign(AWALAN_KAS).append(st.kolom_teks_lihat(c_rekening_id));
      k.akun_ke.assign(AWALAN_KAS).append(st.kolom_teks_lihat(c_rekening_ke));
      k.tanggal.assign(st.kolom_teks_lihat(c_tanggal));
      k.nilai = st.kolom_real(c_nilai);
      k.kategori.assign(st.kolom_teks_lihat(c_kategori));
      isi_atau_none(k.proyek_id, st, c_proyek_id);
      k.sumber.assign(st.kolom_teks_lihat(c_sumber));
      isi_atau_none(k.ref_id, st, c_ref_id);
      isi_atau_none(k.utang_id, st, c_utang_id);
      k.keterangan.assign(st.kolom_teks_lihat(c_keterangan));
      isi_atau_none(k.balik_dari, st, c_balik_dari);
      id_semua += k.id;
      id_akhir.push_back(id_semua.size());
      const bool dibalik = k.sumber == "balik";
      const auto [u1, u2] = uraian_kas(k, dibalik);
      const size_t i = j.mulai(k.tanggal, dibalik ? "Kas (dibalik)" : "Kas", {u1, u2},
                               k.proyek_id ? std::optional<std::string_view>(*k.proyek_id) : std::nullopt);
      if (dibalik) {
        balik.emplace_back(i - awal, k);
        // A reversal takes back what its voucher moved on the advances.
        if (ada(k.balik_dari))
          if (auto g = upah.gerak_kasbon.find(*k.balik_dari); g != upah.gerak_kasbon.end())
            upah.kasbon_terbuka[g->second.first] -= g->second.second;
      } else {
        PASTIKAN(baris_kas(db, k, tagihan, upah, j));
        if (ada(k.proyek_id)) catat_kasbon(k, j, i, upah);
      }
    }
  }
  if (balik.empty()) return {};
  // Where each row a reversal names stands, unless it is a reversal itself.
  std::unordered_map<std::string_view, size_t> terdaftar;
  for (const auto& [i, k] : balik)
    if (ada(k.balik_dari)) terdaftar.try_emplace(*k.balik_dari, SIZE_MAX);
  for (size_t i = 0, dari = 0; i < id_akhir.size(); dari = id_akhir[i++])
    if (auto it = terdaftar.find(std::string_view(id_semua).substr(dari, id_akhir[i] - dari));
        it != terdaftar.end() && j.teks(j.entri()[awal + i].sumber) == "Kas")
      it->second = i;
  for (const auto& [i, k] : balik) {
    auto it = ada(k.balik_dari) ? terdaftar.find(*k.balik_dari) : terdaftar.end();
    j.buka_baris(awal + i);
    if (it != terdaftar.end() && it->second < i) {
      const auto asal = j.baris(awal + it->second);
      const std::vector<JurnalRapat::Baris> salinan(asal.begin(), asal.end());
      for (const auto& b : salinan) j.catat(j.kode(b.akun), b.debet, b.kredit);
    } else {
      // The reversed row is later in the order or not paid: the reversal
      // stands for the opposite of its own direction.
      BarisKas cermin = k;
      cermin.sumber = "manual";
      if (k.arah == "masuk") cermin.arah = "keluar";
      else if (k.arah == "keluar") cermin.arah = "masuk";
      else std::swap(cermin.akun_kas, cermin.akun_ke);
      PASTIKAN(baris_kas(db, cermin, tagihan, upah, j));
    }
    // A reversal undoes: its lines are the other's with their signs turned.
    for (auto& b : j.baris(awal + i)) {
      b.debet = -b.debet;
      b.kredit = -b.kredit;
    }
  }
  return {};
}

}  // namespace kestrova
