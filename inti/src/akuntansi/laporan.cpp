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

// Whether an entry has a line on the code `akun` or one of its sub-codes.
bool sentuh_akun(const JurnalRapat& j, const JurnalRapat::Entri& e, std::string_view akun) {
  if (akun.empty()) return false;
  for (const auto& b : j.baris(e)) {
    std::string_view k = j.kode(b.akun);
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
  const JurnalRapat& j = tersusun.jurnal;
  const auto& entri = j.entri();
  std::vector<uint32_t> jurnal = tersusun.urut;
  if (args.is_object() && args.contains("_proyek_boleh") && args["_proyek_boleh"].is_array()) {
    const std::vector<std::string> daftar = kumpulkan_teks_json(args["_proyek_boleh"]);
    const std::unordered_set<std::string_view> boleh(daftar.begin(), daftar.end());
    std::erase_if(jurnal, [&](uint32_t i) { return entri[i].ada_proyek && !boleh.contains(j.teks(entri[i].proyek)); });
  }
  if (proyek_id)
    std::erase_if(jurnal, [&](uint32_t i) { return !entri[i].ada_proyek || j.teks(entri[i].proyek) != *proyek_id; });
  // Money into or out of another project's petty cash is that project's,
  // whatever voucher moved it; and the account is not named.
  const auto lain = COBA(rekening_proyek_lain(db, args));
  if (lain && !lain->empty()) {
    std::vector<char> akun_lain(j.jumlah_akun());
    for (uint32_t a = 0; a < akun_lain.size(); ++a) akun_lain[a] = kode_rekening_lain(j.kode(a), lain);
    std::erase_if(jurnal, [&](uint32_t i) {
      const auto baris = j.baris(entri[i]);
      return std::any_of(baris.begin(), baris.end(), [&](const JurnalRapat::Baris& b) { return akun_lain[b.akun]; });
    });
  }

  NamaRekening nama;
  {
    auto st = COBA(db.siapkan("SELECT id, nama FROM rekening"));
    while (COBA(st.langkah()))
      if (!lain || !lain->contains(st.kolom_teks(0))) nama[st.kolom_teks(0)] = st.kolom_teks(1);
  }

  json tidak_imbang = json::array();
  // Summed per account number (a line at a time, in journal order as
  // before), put in code order once at the end.
  struct Jumlah {
    double debet = 0, kredit = 0;
    bool ada = false;
  };
  std::vector<Jumlah> jumlah_kumulatif(j.jumlah_akun()), jumlah_periode(j.jumlah_akun());
  // The journal is in date order: the period's entries are those from the
  // first dated from its start, found without reading every date.
  const size_t awal_periode = static_cast<size_t>(
      std::partition_point(jurnal.begin(), jurnal.end(), [&](uint32_t i) { return j.teks(entri[i].tanggal) < dari; }) -
      jurnal.begin());
  for (size_t n = 0; n < jurnal.size(); ++n) {
    const JurnalRapat::Entri& e = entri[jurnal[n]];
    double d = 0, k = 0;
    const bool dalam = n >= awal_periode;
    for (const auto& b : j.baris(e)) {
      d += b.debet;
      k += b.kredit;
      auto& t = jumlah_kumulatif[b.akun];
      t.debet += b.debet;
      t.kredit += b.kredit;
      t.ada = true;
      if (dalam) {
        auto& p = jumlah_periode[b.akun];
        p.debet += b.debet;
        p.kredit += b.kredit;
        p.ada = true;
      }
    }
    if (std::fabs(d - k) > 0.02) {
      std::string t;
      t.append(j.teks(e.tanggal)).append(" ").append(j.teks(e.sumber)).append(" ").append(j.teks(e.uraian));
      tidak_imbang.push_back(std::move(t));
    }
  }

  TotalAkun kumulatif, periode;
  for (uint32_t a = 0; a < j.jumlah_akun(); ++a) {
    if (const auto& t = jumlah_kumulatif[a]; t.ada) kumulatif.emplace(j.kode(a), std::pair{t.debet, t.kredit});
    if (const auto& t = jumlah_periode[a]; t.ada) periode.emplace(j.kode(a), std::pair{t.debet, t.kredit});
  }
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
  // Each account's name looked up when first written.
  std::vector<std::optional<std::string>> nama_kode(j.jumlah_akun());
  auto tulis_jurnal = [&] {
    w.kunci("jurnal").buka_larik();
    for (size_t n = awal_periode; n < jurnal.size(); ++n) {
      const JurnalRapat::Entri& e = entri[jurnal[n]];
      if (akun && !sentuh_akun(j, e, *akun)) continue;
      w.buka_objek();
      w.kunci("baris").buka_larik();
      for (const auto& b : j.baris(e)) {
        auto& n = nama_kode[b.akun];
        if (!n) n = cari_akun(j.kode(b.akun), nama);
        w.buka_objek();
        w.kunci("akun").teks(j.kode(b.akun));
        w.kunci("debet").angka(bulat_sen(b.debet));
        w.kunci("kredit").angka(bulat_sen(b.kredit));
        w.kunci("nama").teks(*n);
        w.tutup_objek();
      }
      w.tutup_larik();
      w.kunci("proyek_id");
      if (e.ada_proyek) w.teks(j.teks(e.proyek));
      else w.kosong();
      w.kunci("sumber").teks(j.teks(e.sumber));
      w.kunci("tanggal").teks(j.teks(e.tanggal));
      w.kunci("uraian").teks(j.teks(e.uraian));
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

HasilOperasi akun_laporan(Db& db, const json& args) { return teks_ke_json<akun_laporan_teks>(db, args); }

}  // namespace kestrova
