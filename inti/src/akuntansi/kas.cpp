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

Bantu<bool> rekaman_ada(Db& db, std::string_view sql, std::string_view id) {
  return COBA(db.nilai<int64_t>(sql, id)).value_or(0) > 0;
}

// The lines of a row that is not a reversal (or of the mirror a reversal
// stands for when its reversed row is not known).
Bantu<std::vector<BarisJurnal>> baris_kas(Db& db, const BarisKas& k, const DaftarTagihan& tagihan) {
  std::vector<BarisJurnal> b;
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
  const bool upah = (k.sumber == "bon_upah" || k.sumber == "upah") && ada(k.ref_id) &&
                    COBA(rekaman_ada(db, "SELECT count(*) FROM bon_upah WHERE id = ?1", *k.ref_id));
  const bool borongan = k.sumber == "borongan" && ada(k.ref_id) &&
                        COBA(rekaman_ada(db, "SELECT count(*) FROM opname_bor WHERE id = ?1", *k.ref_id));
  if (ada(k.utang_id)) {
    debet(b, "2-1100", k.nilai);
  } else if (upah) {
    const json bon = COBA(baca_bon_upah(db, json{{"id", *k.ref_id}}));
    const json& total = anggota(bon, "total");
    const json& bruto_j = anggota(total, "bruto");
    const double bruto = bruto_j.is_number() ? bruto_j.get<double>() : k.nilai;
    const double potongan = angka(total, "potongan"), pph = angka(total, "pph");
    const double d = bulat_sen(bruto - potongan - pph - k.nilai);
    debet(b, "5-1100", bruto);
    if (potongan > 0) kredit(b, "1-1400", potongan);
    if (pph > 0) kredit(b, "2-1300", pph);
    if (d > 0) kredit(b, "6-9000", d);
    if (d < 0) debet(b, "6-9000", -d);
  } else if (borongan) {
    // What the claim kept back is still owed: the retention to the
    // subcontractor, the income tax withheld to the state.
    const json opname = COBA(hitung_opname_borongan(db, json{{"id", *k.ref_id}}));
    const json& h = anggota(opname, "hitung");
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

std::optional<std::string> teks_atau_none(const Pernyataan& st, int i) {
  if (st.kolom_null(i)) return std::nullopt;
  return st.kolom_teks(i);
}

}  // namespace

Bantu<std::vector<EntriJurnal>> posting_kas(Db& db, const DaftarTagihan& tagihan) {
  std::vector<BarisKas> baris;
  {
    auto st = COBA(db.siapkan(
        "SELECT /* seluruh: buku besar perusahaan */ id, arah, rekening_id, rekening_ke, tanggal, nilai, kategori, "
        "proyek_id, sumber, ref_id, utang_id, "
        "keterangan, balik_dari FROM kas WHERE status = 'dibayar' ORDER BY tanggal, dibuat, rowid"));
    while (COBA(st.langkah())) {
      BarisKas k;
      k.id = st.kolom_teks(0);
      k.arah = st.kolom_teks(1);
      k.akun_kas = "1-1100:" + st.kolom_teks(2);
      k.akun_ke = "1-1100:" + st.kolom_teks(3);
      k.tanggal = st.kolom_teks(4);
      k.nilai = st.kolom_real(5);
      k.kategori = st.kolom_teks(6);
      k.proyek_id = teks_atau_none(st, 7);
      k.sumber = st.kolom_teks(8);
      k.ref_id = teks_atau_none(st, 9);
      k.utang_id = teks_atau_none(st, 10);
      k.keterangan = st.kolom_teks(11);
      k.balik_dari = teks_atau_none(st, 12);
      baris.push_back(std::move(k));
    }
  }
  // Where each reversed row's entry stands, for its reversal to undo its
  // lines; only the few rows some reversal names are kept.
  std::unordered_map<std::string_view, size_t> terdaftar;
  for (const auto& k : baris)
    if (k.sumber == "balik" && ada(k.balik_dari)) terdaftar.try_emplace(*k.balik_dari, SIZE_MAX);
  std::vector<EntriJurnal> hasil;
  hasil.reserve(baris.size());
  for (const auto& k : baris) {
    EntriJurnal e{k.tanggal, "Kas", uraian_kas(k, k.sumber == "balik"), k.proyek_id, {}};
    if (k.sumber == "balik") {
      e.sumber = "Kas (dibalik)";
      auto it = ada(k.balik_dari) ? terdaftar.find(*k.balik_dari) : terdaftar.end();
      if (it != terdaftar.end() && it->second != SIZE_MAX) {
        e.baris = dibalik(hasil[it->second].baris);
      } else {
        // The reversed row is later in the order or not paid: the reversal
        // stands for the opposite of its own direction.
        BarisKas cermin = k;
        cermin.sumber = "manual";
        if (k.arah == "masuk") cermin.arah = "keluar";
        else if (k.arah == "keluar") cermin.arah = "masuk";
        else std::swap(cermin.akun_kas, cermin.akun_ke);
        e.baris = dibalik(COBA(baris_kas(db, cermin, tagihan)));
      }
    } else {
      e.baris = COBA(baris_kas(db, k, tagihan));
      if (auto it = terdaftar.find(k.id); it != terdaftar.end()) it->second = hasil.size();
    }
    hasil.push_back(std::move(e));
  }
  return hasil;
}

}  // namespace kestrova
