// The journal entries of paid cash vouchers: bill receipts, other money in,
// transfers, payments of payables, wages and piecework claims, other
// spending by category, and reversals, which undo the entry they reverse.
#include <algorithm>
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
std::vector<BarisJurnal> baris_terima_termin(const BarisKas& k, const DaftarTagihan& tagihan) {
  double t = k.nilai;
  json pajak = json::object();
  if (ada(k.ref_id))
    if (auto it = tagihan.find(*k.ref_id); it != tagihan.end()) {
      t = it->second.tagihan;
      pajak = it->second.pajak;
    }
  const double selisih = bulat_sen(t - k.nilai);
  const double potong = std::max(0.0, angka(pajak, "ppn_dipungut") + angka(pajak, "pph"));
  const double w = std::clamp(selisih, 0.0, potong);
  const double s = bulat_sen(selisih - w);
  std::vector<BarisJurnal> b;
  debet(b, k.akun_kas, k.nilai);
  if (w > 0) debet(b, "2-1300", w);
  if (s > 0) debet(b, "6-9000", s);
  if (s < 0) kredit(b, "6-9000", -s);
  kredit(b, "1-1200", t);
  return b;
}

// The wage vouchers' totals and the claims' frozen calculations, each read
// in one query when the first payment of its kind needs it.
struct SumberUpah {
  std::optional<std::unordered_map<std::string, TotalBon>> bon;
  std::optional<std::unordered_map<std::string, json>> opname;
};

bool bayar_bon(const BarisKas& k) { return (k.sumber == "bon_upah" || k.sumber == "upah") && ada(k.ref_id); }
bool bayar_opname(const BarisKas& k) { return k.sumber == "borongan" && ada(k.ref_id); }

// The lines of a row that is not a reversal (or of the mirror a reversal
// stands for when its reversed row is not known).
Bantu<std::vector<BarisJurnal>> baris_kas(Db& db, const BarisKas& k, const DaftarTagihan& tagihan, SumberUpah& u) {
  std::vector<BarisJurnal> b;
  b.reserve(2);  // most vouchers have two lines: grown one at a time they are allocated twice
  if (k.arah == "masuk") {
    if (k.sumber == "termin") return baris_terima_termin(k, tagihan);
    debet(b, k.akun_kas, k.nilai);
    kredit(b, akun_kredit_masuk(k.kategori), k.nilai);
    return b;
  }
  if (k.arah == "pindah") {
    debet(b, k.akun_ke, k.nilai);
    kredit(b, k.akun_kas, k.nilai);
    return b;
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
    debet(b, "2-1100", k.nilai);
  } else if (upah) {
    const double bruto = upah->bruto, potongan = upah->potongan, pph = upah->pph;
    const double d = bulat_sen(bruto - potongan - pph - k.nilai);
    debet(b, "5-1100", bruto);
    if (potongan > 0) kredit(b, "1-1400", potongan);
    if (pph > 0) kredit(b, "2-1300", pph);
    if (d > 0) kredit(b, "6-9000", d);
    if (d < 0) debet(b, "6-9000", -d);
  } else if (beku) {
    // What the claim kept back is still owed: the retention to the
    // subcontractor, the income tax withheld to the state. A claim paid
    // without a frozen calculation is computed as its reader computes it.
    json opname;
    if (!beku->is_object()) opname = COBA(hitung_opname_borongan(db, json{{"id", *k.ref_id}}));
    const json& h = beku->is_object() ? *beku : anggota(opname, "hitung");
    const double retensi = angka(h, "retensi"), pph = angka(h, "pph");
    debet(b, "5-1400", k.nilai + retensi + pph);
    if (retensi > 0) kredit(b, "2-1400", retensi);
    if (pph > 0) kredit(b, "2-1300", pph);
  } else {
    debet(b, akun_beban_kategori(k.kategori, ada(k.proyek_id)), k.nilai);
  }
  kredit(b, k.akun_kas, k.nilai);
  return b;
}

std::string uraian_kas(const BarisKas& k, bool balik) {
  if (k.arah == "masuk") return !balik && k.sumber == "termin" ? k.keterangan : "Kas masuk: " + k.keterangan;
  if (k.arah == "pindah") return "Pindah kas " + k.keterangan;
  return "Kas keluar: " + k.keterangan;
}

std::vector<BarisJurnal> dibalik(std::vector<BarisJurnal> b) {
  for (auto& x : b) {
    x.debet = -x.debet;
    x.kredit = -x.kredit;
  }
  return b;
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

Bantu<std::vector<EntriJurnal>> posting_kas(Db& db, const DaftarTagihan& tagihan) {
  SumberUpah upah;
  std::vector<EntriJurnal> hasil;
  // Room for every row the table has held, found in one step to its end:
  // growing a list of 100,000 entries moves each of them again and again.
  hasil.reserve(static_cast<size_t>(
      std::max<int64_t>(0, COBA(db.nilai<int64_t>("SELECT max(rowid) FROM kas")).value_or(0))));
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
    // One row read into the same texts each time: they keep their storage.
    BarisKas k;
    while (COBA(st.langkah())) {
      k.id.assign(st.kolom_teks_lihat(0));
      k.arah.assign(st.kolom_teks_lihat(1));
      k.akun_kas.assign(AWALAN_KAS).append(st.kolom_teks_lihat(2));
      k.akun_ke.assign(AWALAN_KAS).append(st.kolom_teks_lihat(3));
      k.tanggal.assign(st.kolom_teks_lihat(4));
      k.nilai = st.kolom_real(5);
      k.kategori.assign(st.kolom_teks_lihat(6));
      isi_atau_none(k.proyek_id, st, 7);
      k.sumber.assign(st.kolom_teks_lihat(8));
      isi_atau_none(k.ref_id, st, 9);
      isi_atau_none(k.utang_id, st, 10);
      k.keterangan.assign(st.kolom_teks_lihat(11));
      isi_atau_none(k.balik_dari, st, 12);
      id_semua += k.id;
      id_akhir.push_back(id_semua.size());
      EntriJurnal e{k.tanggal, "Kas", uraian_kas(k, k.sumber == "balik"), k.proyek_id, {}};
      if (k.sumber == "balik") {
        e.sumber = "Kas (dibalik)";
        balik.emplace_back(hasil.size(), k);
      } else {
        e.baris = COBA(baris_kas(db, k, tagihan, upah));
      }
      hasil.push_back(std::move(e));
    }
  }
  if (balik.empty()) return hasil;
  // Where each row a reversal names stands, unless it is a reversal itself.
  std::unordered_map<std::string_view, size_t> terdaftar;
  for (const auto& [i, k] : balik)
    if (ada(k.balik_dari)) terdaftar.try_emplace(*k.balik_dari, SIZE_MAX);
  for (size_t i = 0, awal = 0; i < id_akhir.size(); awal = id_akhir[i++])
    if (auto it = terdaftar.find(std::string_view(id_semua).substr(awal, id_akhir[i] - awal));
        it != terdaftar.end() && hasil[i].sumber == "Kas")
      it->second = i;
  for (const auto& [i, k] : balik) {
    auto it = ada(k.balik_dari) ? terdaftar.find(*k.balik_dari) : terdaftar.end();
    if (it != terdaftar.end() && it->second < i) {
      hasil[i].baris = dibalik(hasil[it->second].baris);
    } else {
      // The reversed row is later in the order or not paid: the reversal
      // stands for the opposite of its own direction.
      BarisKas cermin = k;
      cermin.sumber = "manual";
      if (k.arah == "masuk") cermin.arah = "keluar";
      else if (k.arah == "keluar") cermin.arah = "masuk";
      else std::swap(cermin.akun_kas, cermin.akun_ke);
      hasil[i].baris = dibalik(COBA(baris_kas(db, cermin, tagihan, upah)));
    }
  }
  return hasil;
}

}  // namespace kestrova
