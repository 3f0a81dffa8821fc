// The ledger reports: trial balance, profit and loss of a period, balance
// sheet with its check, the entries that do not balance, and the journal
// itself, over the entries the caller may see.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "inti/src/akuntansi/akuntansi.hpp"
#include "inti/src/kas/rekening.hpp"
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

// Sums of the rows' rounded balances per class, in whole sen.
std::unordered_map<std::string, double> jumlah_kelas(const json& baris) {
  std::unordered_map<std::string, JumlahSen> j;
  for (const auto& b : baris)
    if (b["saldo"].is_number()) j[b["jenis"].get<std::string>()] += b["saldo"].get<double>();
  std::unordered_map<std::string, double> hasil;
  for (const auto& [jenis, n] : j) hasil.emplace(jenis, n.nilai());
  return hasil;
}

json baris_kelas(const json& baris, std::string_view jenis) {
  json hasil = json::array();
  for (const auto& b : baris)
    if (b["jenis"] == jenis) hasil.push_back(b);
  return hasil;
}

// Whether an entry has a line on the code `akun` or one of its sub-codes.
bool sentuh_akun(const JurnalRapat& j, std::span<const JurnalRapat::Baris> baris, std::string_view akun) {
  if (akun.empty()) return false;
  for (const auto& b : baris) {
    std::string_view k = j.kode(b.akun);
    if (k == akun || (k.size() > akun.size() && k.starts_with(akun) && k[akun.size()] == ':')) return true;
  }
  return false;
}

constexpr std::string_view URAIAN_PROYEK_LAIN = "Rincian proyek lain tidak ditampilkan.";

// The journal of a caller who sees only some projects. Every cash, bank
// and petty-cash account the caller sees keeps its true balance, so an
// entry of a project out of sight keeps its lines on those accounts, and
// an entry in sight keeps every line but those on the petty cash of a
// project out of sight; what is taken out is summed into one line
// "Proyek lain" that balances the entry, which is then not named. An entry
// with nothing left is left out.
class Terlingkup {
 public:
  // The lines of entry `i` as the caller sees them.
  std::span<const JurnalRapat::Baris> baris(const JurnalRapat& j, uint32_t i) const {
    if (auto it = ringkas_.find(i); it != ringkas_.end()) return it->second.baris;
    return j.baris(j.entri()[i]);
  }
  // Whether entry `i` is shown summed, without its source and description.
  bool diringkas(uint32_t i) const { return ringkas_.contains(i); }
  // Whether entry `i` is shown without its project (one out of sight).
  bool tanpa_proyek(uint32_t i) const {
    auto it = ringkas_.find(i);
    return it != ringkas_.end() && it->second.tanpa_proyek;
  }

 private:
  struct Ringkas {
    std::vector<JurnalRapat::Baris> baris;
    bool tanpa_proyek = false;
  };
  std::unordered_map<uint32_t, Ringkas> ringkas_;
  friend Terlingkup lingkupi(JurnalRapat&, std::vector<uint32_t>&, const json&,
                             const std::unordered_set<std::string>&);
};

// `boleh`: the projects the caller sees (texts of an array; anything else
// is ignored); `lain`: the petty-cash accounts of the projects out of sight.
Terlingkup lingkupi(JurnalRapat& j, std::vector<uint32_t>& jurnal, const json& boleh_json,
                    const std::unordered_set<std::string>& lain) {
  Terlingkup hasil;
  const std::vector<std::string> daftar = kumpulkan_teks_json(boleh_json);
  const std::unordered_set<std::string_view> boleh(daftar.begin(), daftar.end());
  const uint32_t proyek_lain = j.akun(KODE_PROYEK_LAIN);
  // Per account number: 1 another project's petty cash, 2 an account the
  // caller sees, 0 any other code.
  std::vector<char> jenis(j.jumlah_akun());
  for (uint32_t a = 0; a < jenis.size(); ++a) {
    const std::string_view k = j.kode(a);
    if (kode_rekening_lain(k, lain)) jenis[a] = 1;
    else if (k.starts_with(AWALAN_KAS) && k.size() > AWALAN_KAS.size()) jenis[a] = 2;
  }
  const auto& entri = j.entri();
  std::erase_if(jurnal, [&](uint32_t i) {
    const JurnalRapat::Entri& e = entri[i];
    const bool terlihat = !e.ada_proyek || boleh.contains(j.teks(e.proyek));
    const auto baris = j.baris(e);
    const auto tampak = [&](const JurnalRapat::Baris& b) { return terlihat ? jenis[b.akun] != 1 : jenis[b.akun] == 2; };
    if (terlihat && std::all_of(baris.begin(), baris.end(), tampak)) return false;
    Terlingkup::Ringkas r{{}, !terlihat};
    double selisih = 0;
    for (const auto& b : baris)
      if (tampak(b)) {
        r.baris.push_back(b);
        selisih += b.debet - b.kredit;
      }
    if (r.baris.empty()) return true;
    if (selisih > 0) r.baris.push_back({proyek_lain, 0, selisih});
    else if (selisih < 0) r.baris.push_back({proyek_lain, -selisih, 0});
    hasil.ringkas_.emplace(i, std::move(r));
    return false;
  });
  return hasil;
}

}  // namespace

Bantu<size_t> kerja_akun_laporan(Db& db, const json&) {
  // The journal is put together whole, whatever part is asked for: a
  // kilobyte for each row it comes from (an entry with its lines, its
  // texts and its place in the reply), on a base of its statements.
  constexpr size_t DASAR = size_t{1} << 20, PER_BARIS = 1024;
  return DASAR + COBA(baris_sumber_jurnal(db)) * PER_BARIS;
}

HasilTeks akun_laporan_teks(Db& db, const json& args) {
  const std::string sd = tanggal_arg(args, "sd").value_or(tanggal_dari_hari(hari_ini()));
  const std::string dari = tanggal_arg(args, "dari").value_or(sd.substr(0, 4) + "-01-01");
  std::optional<std::string> proyek_id = teks_opsional(args, "proyek_id");
  if (proyek_id && proyek_id->empty()) proyek_id.reset();
  const std::optional<std::string> akun = teks_opsional(args, "akun");
  const bool minta_jurnal = teks_opsional(args, "jenis") == std::optional<std::string>("jurnal") || akun.has_value();

  JurnalTersusun tersusun = COBA(susun_jurnal_urut(db, sd));
  JurnalRapat& j = tersusun.jurnal;
  const auto& entri = j.entri();
  std::vector<uint32_t> jurnal = tersusun.urut;
  // The entries as a caller limited to some projects sees them (none for a
  // caller who sees every project).
  Terlingkup lingkup;
  const auto lain = COBA(rekening_proyek_lain(db, args));
  if (lain) lingkup = lingkupi(j, jurnal, args["_proyek_boleh"], *lain);
  if (proyek_id)
    std::erase_if(jurnal, [&](uint32_t i) {
      return lingkup.tanpa_proyek(i) || !entri[i].ada_proyek || j.teks(entri[i].proyek) != *proyek_id;
    });
  const auto baris_entri = [&](uint32_t i) { return lingkup.baris(j, i); };

  NamaRekening nama;
  {
    auto st = COBA(db.siapkan("SELECT id, nama FROM rekening"));
    while (COBA(st.langkah()))
      if (!lain || !lain->contains(st.kolom_teks(0))) nama[st.kolom_teks(0)] = st.kolom_teks(1);
  }

  json tidak_imbang = json::array();
  // Summed per account number (a line at a time, in journal order as
  // before), put in code order once at the end; in whole sen, each line as
  // the journal shows it, so that an account's figures are exactly the sum
  // of its lines however many there are.
  struct Jumlah {
    JumlahSen debet, kredit;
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
    for (const auto& b : baris_entri(jurnal[n])) {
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
    // A summed entry balances by its "Proyek lain" line.
    if (std::fabs(d - k) > 0.02) {
      std::string t;
      t.append(j.teks(e.tanggal)).append(" ").append(j.teks(e.sumber)).append(" ").append(j.teks(e.uraian));
      tidak_imbang.push_back(std::move(t));
    }
  }

  TotalAkun kumulatif, periode;
  for (uint32_t a = 0; a < j.jumlah_akun(); ++a) {
    if (const auto& t = jumlah_kumulatif[a]; t.ada)
      kumulatif.emplace(j.kode(a), std::pair{t.debet.nilai(), t.kredit.nilai()});
    if (const auto& t = jumlah_periode[a]; t.ada) periode.emplace(j.kode(a), std::pair{t.debet.nilai(), t.kredit.nilai()});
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
      const auto baris = baris_entri(jurnal[n]);
      if (akun && !sentuh_akun(j, baris, *akun)) continue;
      const bool ringkas = lingkup.diringkas(jurnal[n]);
      w.buka_objek();
      w.kunci("baris").buka_larik();
      for (const auto& b : baris) {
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
      if (e.ada_proyek && !lingkup.tanpa_proyek(jurnal[n])) w.teks(j.teks(e.proyek));
      else w.kosong();
      w.kunci("sumber").teks(ringkas ? NAMA_PROYEK_LAIN : j.teks(e.sumber));
      w.kunci("tanggal").teks(j.teks(e.tanggal));
      w.kunci("uraian").teks(ringkas ? URAIAN_PROYEK_LAIN : j.teks(e.uraian));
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

}  // namespace kestrova
