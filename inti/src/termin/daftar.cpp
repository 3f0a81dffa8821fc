// Reading one bill with its calculation, and the register of a project's
// bills with the summary of what was billed, received, retained and owed.
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/termin/dalam.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova {

using namespace termin_rinci;

namespace {

// The short calculation of a down payment or a retention release. The PPN
// percent is the project's own, which is what the estimate reports: no
// estimate is computed for it.
json hitung_nilai_tetap(const json& b, const SyaratBayar& s, const ParameterProyek& p) {
  const double ppn = std::isfinite(p.ppn) ? p.ppn : 0;
  json nilai = anggota(b, "nilai_um");
  const double jumlah = nilai.is_number() ? nilai.get<double>() : 0;
  const bool retensi = teks_di(b, "jenis") == "retensi";
  json rinci = anggota(b, "retensi_rinci");
  json ditahan = anggota(rinci, "ditahan");
  const double dasar = retensi && ditahan.is_number() ? ditahan.get<double>() : jumlah;
  json h = {{"tagihan", nilai},
            {"terbilang", terbilang_rupiah(jumlah)},
            {"pajak", hitung_pajak_termin(dasar, ppn, s.pph_persen, s.pemungut_ppn, jumlah)},
            {"ppn_persen", ppn}};
  if (retensi) h["retensi_rinci"] = rinci;
  return h;
}

// What a down payment or a retention release reads of its project.
struct TerminProyek {
  Bantu<SyaratBayar> syarat;
  Bantu<ParameterProyek> proyek;
};
TerminProyek baca_termin_proyek(Db& db, std::string_view proyek_id) {
  return {muat_syarat_bayar(db, proyek_id), baca_proyek(db, proyek_id)};
}
Bantu<json> hitung_nilai_tetap(const json& b, const TerminProyek& t) {
  if (!t.syarat) return std::unexpected(t.syarat.error());
  if (!t.proyek) return std::unexpected(t.proyek.error());
  return hitung_nilai_tetap(b, *t.syarat, *t.proyek);
}

}  // namespace

// A bill read (`b`) with its calculation as `hitung`. `rab`, when given, is
// the project's estimate (its tree or its light form the caller computed
// already, or the estimate to walk); without `baris` an open bill's line
// per item is left out (of the light or walked form), for the readers of
// its totals.
template <class Rab = RabRingan>
Bantu<json> dengan_hitung(Db& db, json b, const Bantu<Rab>* rab = nullptr, bool baris = true) {
  json h;
  if (teks_di(b, "jenis") != "termin") {
    h = COBA(hitung_nilai_tetap(b, baca_termin_proyek(db, teks_di(b, "proyek_id"))));
  } else if (anggota(b, "hitung_simpan").is_object()) {
    // A frozen bill's calculation is its record: moved, not copied.
    h = std::move(b["hitung_simpan"]);
  } else if (!rab) {
    h = COBA(hitung_termin(db, b));
  } else if constexpr (std::is_same_v<Rab, RabJalan>) {
    if (!*rab) return std::unexpected(rab->error());
    h = baris ? COBA(hitung_termin_dengan(db, b, **rab)) : COBA(hitung_termin_totalnya(db, b, **rab));
  } else {
    h = baris ? COBA(hitung_termin_dengan(db, b, *rab)) : COBA(hitung_termin_totalnya(db, b, *rab));
  }
  b.erase("hitung_simpan");
  b["hitung"] = std::move(h);
  return b;
}

template <class Rab = RabRingan>
Bantu<json> baca_termin_hitung(Db& db, std::string_view id, const Bantu<Rab>* rab = nullptr, bool baris = true) {
  return dengan_hitung(db, COBA(baca_termin(db, id)), rab, baris);
}

HasilOperasi termin_baca(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Tagihan"));
  return baca_termin_hitung(db, id);
}

Bantu<size_t> kerja_termin_baca(Db& db, const json& args) {
  // What a bill's read holds grows with its project's items, about twice
  // as much for a bill read back from its frozen record, parsed whole, as
  // for an open bill computed from the estimate (bench_ukuran_nyata kerja
  // at 10,000, 50,000 and 150,000 items; the figures at least 1.25 times
  // the measured, as the register's kerja_proyek).
  constexpr size_t DASAR = size_t{8} << 20, TERBUKA = 2112, BEKU = 3968;
  const std::string id = teks_opsional(args, "id").value_or("");
  auto r = COBA(db.satu("SELECT EXISTS (SELECT 1 FROM termin_beku b WHERE b.termin_id = t.id) AS beku, proyek_id "
                        "FROM termin t WHERE t.id = ?1",
                        id));
  // A bill that is not there is refused before anything is read.
  if (!r) return DASAR;
  const int64_t n = std::max<int64_t>(0, COBA(perkiraan_jumlah_item(db, teks_di(*r, "proyek_id"))));
  return DASAR + static_cast<size_t>(n) * ((*r)["beku"].get<int64_t>() ? BEKU : TERBUKA);
}

HasilTeks termin_baca_teks(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Tagihan"));
  const auto rentang = COBA(rentang_baris(args, "item"));
  json b = COBA(baca_termin(db, id));
  TeksJson keluar;
  PenulisJson w(keluar.isi);
  if (teks_di(b, "jenis") != "termin") {
    // A down payment or a retention release: its tree.
    w.nilai(COBA(dengan_hitung(db, std::move(b))));
    return keluar;
  }
  // A progress bill: its record's members in the sorted tree's order, the
  // calculation written at its place. A frozen bill's calculation is its
  // record, megabytes with its line per item: written from where it was
  // read, not copied first.
  const bool beku = anggota(b, "hitung_simpan").is_object();
  // An open bill's calculation walks the estimate as it reads it.
  const RabJalan rab{db, teks_di(b, "proyek_id"), std::nullopt};
  bool ditulis = false;
  auto tulis_hitung = [&]() -> Bantu<void> {
    ditulis = true;
    w.kunci("hitung");
    if (beku) {
      w.nilai(b["hitung_simpan"]);
      return {};
    }
    return tulis_hitung_termin(db, b, rab, w, rentang);
  };
  w.buka_objek();
  for (auto it = b.begin(); it != b.end(); ++it) {
    if (it.key() == "hitung_simpan") continue;
    if (!ditulis && it.key() > "hitung") PASTIKAN(tulis_hitung());
    w.kunci(it.key()).nilai(*it);
  }
  if (!ditulis) PASTIKAN(tulis_hitung());
  w.tutup_objek();
  return keluar;
}

namespace {

// The retention the bills add up to, in register order: deducted by each
// counted progress bill, released by each counted release. The register's
// summary and the closing overview both sum it here.
struct JumlahRetensi {
  double dipotong = 0, cair = 0;

  // `h`: a progress bill's calculation; `retensi_rinci`: a release's record.
  void tambah(std::string_view jenis, std::string_view status, const json& h, const json& retensi_rinci) {
    if (!dihitung(status)) return;
    if (jenis == "termin") dipotong += angka_di(h, "retensi");
    else if (jenis == "retensi") cair += angka_di(retensi_rinci, "ditahan");
  }
};

}  // namespace

Bantu<RetensiTermin> retensi_termin(Db& db, std::string_view proyek_id) {
  const SyaratBayar s = COBA(muat_syarat_bayar(db, proyek_id));
  auto st = COBA(db.siapkan(
      "SELECT id, jenis, nomor, status, hitung, retensi_rinci, nilai, bayar_tanggal FROM termin WHERE proyek_id = ?1 "
      "ORDER BY CASE jenis WHEN 'uang_muka' THEN 0 WHEN 'retensi' THEN 2 ELSE 1 END, nomor"));
  PASTIKAN(st.ikat(1, proyek_id));
  auto angka = [&st](int i) {
    const auto t = st.tipe_kolom(i);
    return t == Pernyataan::Tipe::bulat || t == Pernyataan::Tipe::real ? std::optional(st.kolom_real(i)) : std::nullopt;
  };
  RetensiTermin r;
  JumlahRetensi jumlah;
  std::optional<Bantu<RabRingan>> rab;  // only for a counted bill whose row keeps no totals
  while (COBA(st.langkah())) {
    const std::string_view jenis = st.kolom_teks_lihat(1), status = st.kolom_teks_lihat(3);
    if (status == "draf" || status == "diajukan" || status == "disetujui" || status == "dikirim") ++r.belum_selesai;
    if (jenis == "termin") {
      std::optional<json> h;
      if (!st.kolom_null(4)) h = termin_hitung_tersimpan(st.kolom_teks_lihat(4));
      if (h) {
        jumlah.tambah(jenis, status, *h, json());
      } else if (dihitung(status)) {
        if (!rab) rab = hitung_rab_ringan(db, proyek_id);
        const json b = COBA(baca_termin_hitung(db, st.kolom_teks(0), &*rab, false));
        jumlah.tambah(jenis, status, anggota(b, "hitung"), json());
      } else if (s.skema_bayar == "termin") {
        const int64_t nomor = st.tipe_kolom(2) == Pernyataan::Tipe::bulat ? st.kolom_int(2) : 1;
        PASTIKAN(jadwal_termin_ke(s.jadwal_termin, nomor));
      }
    } else if (jenis == "retensi") {
      json rinci = st.kolom_null(5) ? json() : urai(st.kolom_teks_lihat(5)).value_or(json());
      jumlah.tambah(jenis, status, json(), rinci);
      const auto nilai = angka(6);
      r.rilis.push_back({st.kolom_null(0) ? std::string() : st.kolom_teks(0), std::string(status),
                         angka_json(nilai && std::isfinite(*nilai) ? *nilai : 0.0),
                         st.kolom_teks_atau_null(7)});
      if (status != "dibayar") r.semua_rilis_dibayar = false;
    }
  }
  r.dipotong = jumlah.dipotong;
  r.cair = jumlah.cair;
  return r;
}

namespace {

using TerminPerProyek = std::unordered_map<std::string, TerminProyek>;

// The calculation of a counted bill read whole, as termin.baca computes it
// (a project's terms read once for all its bills); the bill is left cut to
// `kunci` when there are any, without its frozen record.
Bantu<json> hitung_dibukukan(Db& db, json& b, std::span<const std::string_view> kunci, TerminPerProyek& per_proyek) {
  json h;
  if (teks_di(b, "jenis") != "termin") {
    const std::string proyek_id = teks_di(b, "proyek_id");
    auto it = per_proyek.find(proyek_id);
    if (it == per_proyek.end()) it = per_proyek.emplace(proyek_id, baca_termin_proyek(db, proyek_id)).first;
    h = COBA(hitung_nilai_tetap(b, it->second));
  } else if (b["hitung_simpan"].is_object()) {
    h = std::move(b["hitung_simpan"]);
  } else {
    h = COBA(hitung_termin(db, b));
  }
  b.erase("hitung_simpan");
  if (!kunci.empty())
    std::erase_if(b.get_ref<json::object_t&>(), [&](const auto& m) {
      return std::find(kunci.begin(), kunci.end(), m.first) == kunci.end();
    });
  return h;
}

}  // namespace

std::optional<json> termin_hitung_tersimpan(std::string_view teks) {
  auto h = urai_tanpa_baris(teks);
  if (h && !h->is_object()) h.reset();
  return h;
}

Bantu<std::vector<json>> termin_dibukukan(Db& db, std::span<const std::string_view> kunci) {
  std::vector<json> semua = COBA(baca_termin_dibukukan(db, kunci));
  TerminPerProyek per_proyek;
  for (json& b : semua) b["hitung"] = COBA(hitung_dibukukan(db, b, kunci, per_proyek));
  return semua;
}

Bantu<std::vector<TerminAngka>> termin_dibukukan_angka(Db& db, std::span<const std::string_view> kunci,
                                                       std::span<const JalurAngka> jalur) {
  auto semua = COBA(baca_termin_dibukukan_angka(db, kunci, jalur));
  TerminPerProyek per_proyek;
  std::vector<TerminAngka> hasil;
  hasil.reserve(semua.size());
  for (auto& [b, angka] : semua) {
    if (!angka) angka = angka_hitung(COBA(hitung_dibukukan(db, b, kunci, per_proyek)), jalur);
    hasil.push_back({std::move(b), std::move(*angka)});
  }
  return hasil;
}

namespace {

// The register's sums over its bills in register order, and the summary
// they make.
struct JumlahTagihan {
  json prestasi_fisik = nullptr;
  double bruto_ditagih = 0, ditagih = 0, diterima = 0, angsuran = 0, belum_dibayar = 0, selisih = 0,
         pajak_dipotong = 0;
  JumlahRetensi retensi;

  // One bill: its kind and status, its calculation `h`, the amount received
  // as its row keeps it and, of a retention release, its release record.
  void tambah(std::string_view jenis, std::string_view status, const json& h, const json& bayar_nilai,
              const json& retensi_rinci) {
    const double tagihan = angka_di(h, "tagihan");
    retensi.tambah(jenis, status, h, retensi_rinci);
    if (dihitung(status)) {
      ditagih += tagihan;
      if (jenis == "termin") {
        angsuran += angka_di(h, "angsuran_um");
        bruto_ditagih += angka_di(h, "bruto");
        prestasi_fisik = angka_di(h, "fisik");
      }
    }
    if (status == "dibayar") {
      double masuk = bayar_nilai.is_number() ? bayar_nilai.get<double>() : tagihan;
      double dipotong = angka_di(anggota(h, "pajak"), "pajak_dipotong");
      pajak_dipotong += dipotong;
      diterima += masuk;
      selisih += tagihan - dipotong - masuk;
    }
    if (status == "disetujui" || status == "dikirim") belum_dibayar += tagihan;
  }

  template <class Rab>
  Bantu<json> ringkas(Db& db, std::string_view proyek_id, const Bantu<Rab>& rab) const {
    const NilaiKontrak nk = COBA(nilai_kontrak(db, proyek_id, rab));
    const double uang_muka = COBA(db.nilai<double>(
                                      "SELECT coalesce(sum(coalesce(nilai,0)),0) FROM termin WHERE proyek_id = ?1 AND "
                                      "jenis = 'uang_muka' AND status = 'dibayar'",
                                      proyek_id))
                                 .value_or(0);
    return json{{"nilai_kontrak", angka_json(nk.total)},
                {"sub", angka_json(nk.sub)},
                {"prestasi_fisik", prestasi_fisik},
                {"bruto_ditagih", angka_json(bruto_ditagih)},
                {"ditagih", angka_json(ditagih)},
                {"diterima", angka_json(diterima)},
                {"retensi_ditahan", angka_json(std::max(retensi.dipotong - retensi.cair, 0.0))},
                {"retensi_dipotong", angka_json(retensi.dipotong)},
                {"retensi_cair", angka_json(retensi.cair)},
                {"sisa_um", angka_json(uang_muka - angsuran)},
                {"sisa_kontrak", angka_json(nk.total - bruto_ditagih)},
                {"uang_muka", angka_json(uang_muka)},
                {"belum_dibayar", angka_json(belum_dibayar)},
                {"selisih_bayar", angka_json(selisih)},
                {"pajak_dipotong", angka_json(pajak_dipotong)}};
  }
};

constexpr std::string_view URUTAN_DAFTAR =
    " FROM termin WHERE proyek_id = ?1 ORDER BY CASE jenis WHEN 'uang_muka' THEN 0 WHEN 'retensi' THEN 2 ELSE 1 END, "
    "nomor";

// The register from the estimate as a tree, in its light form or walked:
// the open bills' calculations and the contract value read the same
// figures of each.
template <class Rab>
Bantu<json> daftar_dengan(Db& db, std::string_view proyek_id, const Bantu<Rab>& rab) {
  const SyaratBayar s = COBA(muat_syarat_bayar(db, proyek_id));

  // An approved progress bill is listed from the totals its row keeps (its
  // line per item lies apart); every other bill is read as termin.baca
  // reads it.
  struct Baris {
    std::string id;
    std::optional<json> beku;
  };
  std::vector<Baris> ids;
  {
    auto st = COBA(db.siapkan("SELECT id, jenis, hitung" + std::string(URUTAN_DAFTAR)));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      Baris b{st.kolom_teks(0), std::nullopt};
      if (st.kolom_teks_lihat(1) == "termin" && !st.kolom_null(2))
        b.beku = termin_hitung_tersimpan(st.kolom_teks_lihat(2));
      ids.push_back(std::move(b));
    }
  }
  const int64_t hari = hari_ini();

  json daftar = json::array();
  JumlahTagihan jumlah;
  for (const auto& baris : ids) {
    json b;
    if (baris.beku) {
      b = COBA(baca_termin_rinci(db, baris.id, false));
      b["hitung"] = *baris.beku;
    } else {
      b = COBA(baca_termin_hitung(db, baris.id, &rab, false));
    }
    const json& h = b["hitung"];
    const std::string jenis = teks_di(b, "jenis"), status = teks_di(b, "status");
    const double tagihan = angka_di(h, "tagihan");
    json row = {{"id", b["id"]},
                {"jenis", b["jenis"]},
                {"nomor", b["nomor"]},
                {"status", b["status"]},
                {"tanggal_sd", b["tanggal_sd"]},
                {"tanggal", b["tanggal"]},
                {"tagihan", angka_json(tagihan)},
                {"bruto", anggota(h, "bruto")},
                {"fisik", anggota(h, "fisik")},
                {"ba_nomor", b["ba_nomor"]},
                {"kirim_tanggal", b["kirim_tanggal"]},
                {"bayar_tanggal", b["bayar_tanggal"]},
                {"bayar_nilai", b["bayar_nilai"]},
                {"status_catatan", b["status_catatan"]},
                {"syarat_kurang", anggota(h, "syarat_kurang")},
                {"diterima_seharusnya", anggota(anggota(h, "pajak"), "diterima")},
                {"denda", anggota(h, "denda")}};
    json umur = nullptr;
    if (status == "dikirim" && b["kirim_tanggal"].is_string())
      if (auto k = tanggal_ke_hari(b["kirim_tanggal"].get_ref<const std::string&>())) umur = hari - *k;
    row["umur_hari"] = umur;
    if (jenis == "termin") {
      row["angsuran_um"] = anggota(h, "angsuran_um");
      row["retensi"] = anggota(h, "retensi");
    } else if (jenis == "retensi") {
      row["retensi_dicairkan"] = anggota(b["retensi_rinci"], "ditahan");
    }
    jumlah.tambah(jenis, status, h, anggota(b, "bayar_nilai"), anggota(b, "retensi_rinci"));
    daftar.push_back(std::move(row));
  }

  json ringkas = COBA(jumlah.ringkas(db, proyek_id, rab));

  json jadwal = json::array();
  for (const auto& j : s.jadwal_termin) jadwal.push_back({{"persen", j.persen}, {"syarat", j.syarat}});
  json potongan = json::array();
  for (const auto& p : s.potongan) potongan.push_back({{"nama", p.nama}, {"persen", p.persen}});
  return json{{"tagihan", std::move(daftar)},
              {"label", label_termin(s.jenis)},
              {"skema", s.skema_bayar},
              {"jadwal", std::move(jadwal)},
              {"uang_muka_persen", s.uang_muka},
              {"retensi_persen", s.retensi},
              {"retensi_potong", s.retensi_potong},
              {"potongan", std::move(potongan)},
              {"pph_persen", s.pph_persen ? json(*s.pph_persen) : json(nullptr)},
              {"ringkas", std::move(ringkas)}};
}

}  // namespace

HasilOperasi termin_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(wajib_tahap_kontrak(db, proyek_id));
  // The estimate walked for each open bill's calculation, no copy of it
  // kept; the contract value reads the totals of the last walk (or walks
  // it once when no bill is open).
  return daftar_dengan(db, proyek_id, Bantu<RabJalan>(RabJalan{db, proyek_id, std::nullopt}));
}

Bantu<json> termin_ringkas_dengan(Db& db, std::string_view proyek_id, const Bantu<RabRingan>& rab) {
  const SyaratBayar s = COBA(muat_syarat_bayar(db, proyek_id));
  // Every calculation the register makes reads the estimate, and so does
  // the contract value after them: the register's answer is its refusal.
  if (!rab) return std::unexpected(rab.error());
  auto st = COBA(db.siapkan("SELECT id, jenis, nomor, status, hitung, bayar_nilai" + std::string(URUTAN_DAFTAR)));
  PASTIKAN(st.ikat(1, proyek_id));
  JumlahTagihan jumlah;
  while (COBA(st.langkah())) {
    const std::string_view jenis = st.kolom_teks_lihat(1), status = st.kolom_teks_lihat(3);
    if (jenis == "termin") {
      if (!st.kolom_null(4))
        if (auto h = termin_hitung_tersimpan(st.kolom_teks_lihat(4))) {
          const auto t = st.tipe_kolom(5);
          jumlah.tambah(jenis, status, *h,
                        t == Pernyataan::Tipe::bulat || t == Pernyataan::Tipe::real ? json(st.kolom_real(5)) : json(),
                        json());
          continue;
        }
      // A bill that counts for nothing yet: its calculation can only refuse,
      // and with the estimate at hand only for a bill past a fixed-percent
      // schedule. Such a bill is computed as the register computes it.
      if (!dihitung(status)) {
        const int64_t nomor = st.tipe_kolom(2) == Pernyataan::Tipe::bulat ? st.kolom_int(2) : 1;
        if (s.skema_bayar != "termin" || jadwal_termin_ke(s.jadwal_termin, nomor)) continue;
      }
    }
    const json b = COBA(baca_termin_hitung(db, st.kolom_teks(0), &rab, false));
    jumlah.tambah(jenis, status, anggota(b, "hitung"), anggota(b, "bayar_nilai"), anggota(b, "retensi_rinci"));
  }
  return jumlah.ringkas(db, proyek_id, rab);
}

}  // namespace kestrova
