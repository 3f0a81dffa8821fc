// The ledger reports: trial balance, profit and loss of a period, balance
// sheet with its check, the entries that do not balance, and the journal
// itself, over the entries the caller may see.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "inti/src/akuntansi/akuntansi.hpp"
#include "inti/src/keuangan/rekening.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

constexpr std::string_view KETERANGAN =
    "Jurnal disusun otomatis dari tagihan yang disetujui (pendapatan diakui menurut prestasi terverifikasi — SAK EP), "
    "kas, utang rekanan, bon upah, opname borongan, dan penyusutan aset (PMK 72/2023, garis lurus), ditambah jurnal "
    "umum. Beban bahan dicatat saat faktur/pembelian (bukan saat pemakaian seperti laporan laba proyek).";

// A date argument in its full form, so that text comparison orders it with
// the stored dates; none when it is not a date.
std::optional<std::string> tanggal_arg(const json& args, std::string_view kunci) {
  auto t = teks_opsional(args, kunci);
  return t ? tanggal_baku(pangkas(*t)) : std::nullopt;
}

// Sums of the rows' rounded balances per class.
std::unordered_map<std::string, double> jumlah_kelas(const json& baris) {
  std::unordered_map<std::string, double> j;
  for (const auto& b : baris)
    if (b["saldo"].is_number()) j[b["jenis"].get<std::string>()] += b["saldo"].get<double>();
  return j;
}

json baris_kelas(const json& baris, std::string_view jenis) {
  json hasil = json::array();
  for (const auto& b : baris)
    if (b["jenis"] == jenis) hasil.push_back(b);
  return hasil;
}

bool sentuh_akun(const EntriJurnal& e, std::string_view akun) {
  if (akun.empty()) return false;
  for (const auto& b : e.baris) {
    std::string_view k = b.akun;
    if (k == akun || (k.size() > akun.size() && k.starts_with(akun) && k[akun.size()] == ':')) return true;
  }
  return false;
}

}  // namespace

HasilTeks akun_laporan_teks(Db& db, const json& args) {
  const std::string sd = tanggal_arg(args, "sd").value_or(tanggal_dari_hari(hari_ini()));
  const std::string dari = tanggal_arg(args, "dari").value_or(sd.substr(0, 4) + "-01-01");
  std::optional<std::string> proyek_id = teks_opsional(args, "proyek_id");
  if (proyek_id && proyek_id->empty()) proyek_id.reset();
  const std::optional<std::string> akun = teks_opsional(args, "akun");
  const bool minta_jurnal = teks_opsional(args, "jenis") == std::optional<std::string>("jurnal") || akun.has_value();

  const JurnalTersusun tersusun = COBA(susun_jurnal_urut(db, sd));
  std::vector<const EntriJurnal*> jurnal(tersusun.urut.begin(), tersusun.urut.end());
  if (args.is_object() && args.contains("_proyek_boleh") && args["_proyek_boleh"].is_array()) {
    std::unordered_set<std::string> boleh;
    for (auto& p : kumpulkan_teks_json(args["_proyek_boleh"])) boleh.insert(std::move(p));
    std::erase_if(jurnal, [&](const EntriJurnal* e) { return e->proyek_id && !boleh.contains(*e->proyek_id); });
  }
  if (proyek_id) std::erase_if(jurnal, [&](const EntriJurnal* e) { return e->proyek_id != proyek_id; });
  // Money into or out of another project's petty cash is that project's,
  // whatever voucher moved it; and the account is not named.
  const auto lain = COBA(rekening_proyek_lain(db, args));
  if (lain && !lain->empty())
    std::erase_if(jurnal, [&](const EntriJurnal* e) {
      return std::any_of(e->baris.begin(), e->baris.end(),
                         [&](const BarisJurnal& b) { return kode_rekening_lain(b.akun, lain); });
    });

  NamaRekening nama;
  {
    auto st = COBA(db.siapkan("SELECT id, nama FROM rekening"));
    while (COBA(st.langkah()))
      if (!lain || !lain->contains(st.kolom_teks(0))) nama[st.kolom_teks(0)] = st.kolom_teks(1);
  }

  json tidak_imbang = json::array();
  // Summed by hashing (a line at a time, in journal order as before), put
  // in code order once at the end.
  std::unordered_map<std::string_view, std::pair<double, double>> jumlah_kumulatif, jumlah_periode;
  for (const EntriJurnal* pe : jurnal) {
    const EntriJurnal& e = *pe;
    double d = 0, k = 0;
    const bool dalam = e.tanggal >= dari;
    for (const auto& b : e.baris) {
      d += b.debet;
      k += b.kredit;
      auto& t = jumlah_kumulatif[b.akun];
      t.first += b.debet;
      t.second += b.kredit;
      if (dalam) {
        auto& p = jumlah_periode[b.akun];
        p.first += b.debet;
        p.second += b.kredit;
      }
    }
    if (std::fabs(d - k) > 0.02) tidak_imbang.push_back(e.tanggal + " " + e.sumber + " " + e.uraian);
  }

  TotalAkun kumulatif, periode;
  for (const auto& [k, v] : jumlah_kumulatif) kumulatif.emplace(k, v);
  for (const auto& [k, v] : jumlah_periode) periode.emplace(k, v);
  json neraca_saldo = baris_saldo_akun(kumulatif, nama);
  json baris_periode = baris_saldo_akun(periode, nama);
  json laba_baris = json::array();
  for (auto& b : baris_periode)
    if (b["jenis"] == "pendapatan" || b["jenis"] == "beban") laba_baris.push_back(std::move(b));
  auto kp = jumlah_kelas(laba_baris);
  auto kk = jumlah_kelas(neraca_saldo);
  const double laba_berjalan = kk["pendapatan"] - kk["beban"];
  const double selisih = kk["aset"] - kk["kewajiban"] - (kk["ekuitas"] + laba_berjalan);

  json bagan = json::array();
  for (const auto& a : bagan_akun()) bagan.push_back({{"kode", a.kode}, {"nama", a.nama}, {"jenis", a.jenis}});

  json hasil = {
      {"dari", dari},
      {"sd", sd},
      {"laba_rugi",
       {{"baris", std::move(laba_baris)},
        {"pendapatan", angka_json(bulat_sen(kp["pendapatan"]))},
        {"beban", angka_json(bulat_sen(kp["beban"]))},
        {"laba", angka_json(bulat_sen(kp["pendapatan"] - kp["beban"]))}}},
      {"neraca",
       {{"aset", baris_kelas(neraca_saldo, "aset")},
        {"kewajiban", baris_kelas(neraca_saldo, "kewajiban")},
        {"ekuitas", baris_kelas(neraca_saldo, "ekuitas")},
        {"laba_berjalan", angka_json(bulat_sen(laba_berjalan))},
        {"total_aset", angka_json(bulat_sen(kk["aset"]))},
        {"total_kewajiban", angka_json(bulat_sen(kk["kewajiban"]))},
        {"total_ekuitas", angka_json(bulat_sen(kk["ekuitas"] + laba_berjalan))},
        {"seimbang", std::fabs(selisih) < 1}}},
      {"tidak_imbang", std::move(tidak_imbang)},
      {"akun", std::move(bagan)},
      {"keterangan", KETERANGAN},
  };
  hasil["neraca_saldo"] = std::move(neraca_saldo);

  // The journal list grows with every voucher of the company's life: it is
  // written straight into the reply, in its sorted place among the rest.
  TeksJson balasan;
  PenulisJson w(balasan.isi);
  std::unordered_map<std::string, std::string> nama_kode;
  auto tulis_jurnal = [&] {
    w.kunci("jurnal").buka_larik();
    for (const EntriJurnal* pe : jurnal) {
      const EntriJurnal& e = *pe;
      if (e.tanggal < dari || (akun && !sentuh_akun(e, *akun))) continue;
      w.buka_objek();
      w.kunci("baris").buka_larik();
      for (const auto& b : e.baris) {
        auto [it, baru] = nama_kode.try_emplace(b.akun);
        if (baru) it->second = cari_akun(b.akun, nama);
        w.buka_objek();
        w.kunci("akun").teks(b.akun);
        w.kunci("debet").angka(bulat_sen(b.debet));
        w.kunci("kredit").angka(bulat_sen(b.kredit));
        w.kunci("nama").teks(it->second);
        w.tutup_objek();
      }
      w.tutup_larik();
      w.kunci("proyek_id").atau_kosong(e.proyek_id);
      w.kunci("sumber").teks(e.sumber);
      w.kunci("tanggal").teks(e.tanggal);
      w.kunci("uraian").teks(e.uraian);
      w.tutup_objek();
    }
    w.tutup_larik();
  };
  bool jurnal_tertulis = !minta_jurnal;
  w.buka_objek();
  for (const auto& [k, v] : hasil.items()) {
    if (!jurnal_tertulis && k > "jurnal") {
      tulis_jurnal();
      jurnal_tertulis = true;
    }
    w.kunci(k).nilai(v);
  }
  if (!jurnal_tertulis) tulis_jurnal();
  w.tutup_objek();
  return balasan;
}

HasilOperasi akun_laporan(Db& db, const json& args) {
  auto r = COBA(akun_laporan_teks(db, args));
  return json::parse(r.isi);
}

}  // namespace kestrova
