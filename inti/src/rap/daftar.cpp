// The budget beside the contract (rap.daftar) and its approval workflow
// (rap.status).
#include <array>
#include <unordered_map>

#include "inti/src/lib/angka.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/rap/rap.hpp"
#include "inti/src/rap/rap_dalam.hpp"

namespace kestrova {

namespace {

// Sets the budgeted cost of each contract item against its contract value, and moves the budget
// through draft, submitted and approved. `rap_daftar` first loads budget rows and addendum
// references into maps keyed by item id, then walks the estimate's sections once, adding items
// into section totals and those into project totals. `rap_status` reads the current status,
// accepts only listed pairs of status and action, and stores the new one. Submitting calls
// `rap_daftar` to learn whether items still lack a budget row. Both begin with the
// `wajib_kontrak_rap` check.
struct BarisRap {
  double volume = 0;
  std::array<double, 5> biaya{};
  std::string sumber, catatan;
  std::optional<double> vol_tetap;
};

// The last addendum in force that changed an item's contract volume.
struct AddendumItem {
  int64_t cco_nomor = 0;
  std::string addendum_nomor;
};

// A zero or negative base gives 0, which avoids dividing by zero for items without value; 25
// against a base of 200 gives 12.5.
double persen_dari(double bagian, double dasar) { return dasar > 0 ? bagian / dasar * 100 : 0; }

}  // namespace

// The estimate decides which items appear: a budget row whose item is not in it adds nothing to
// the lists or totals.
HasilOperasi rap_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(wajib_kontrak_rap(db, proyek_id));
  // The light estimate: the list shows a few plain values of each item.
  const RabRingan rab = COBA(hitung_rab_ringan(db, proyek_id));

  std::unordered_map<std::string, BarisRap> baris;
  {
    auto st = COBA(db.siapkan(
        "SELECT item_id, volume, upah, bahan, alat, subkon, lain, sumber, catatan, vol_tetap FROM rap_item "
        "WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      BarisRap b;
      b.volume = st.kolom_real(1);
      // Columns 2 to 6 fill indexes 0 to 4. The same index later picks the label from
      // `JENIS_BIAYA`, so the SELECT order and that array must stay in step.
      for (int k = 0; k < 5; ++k) b.biaya[k] = st.kolom_real(2 + k);
      b.sumber = st.kolom_teks(7);
      b.catatan = st.kolom_teks(8);
      // NULL leaves the optional empty, which keeps "no volume was confirmed" distinct from a
      // confirmed volume of 0.
      if (!st.kolom_null(9)) b.vol_tetap = st.kolom_real(9);
      baris.emplace(st.kolom_teks(0), std::move(b));
    }
  }
  std::unordered_map<std::string, AddendumItem> addendum;
  {
    // Ascending order matters: later rows overwrite earlier ones in the map, so an item changed by
    // numbers 1 and 3 ends up pointing at 3. Lines without an item id have no key to be stored
    // under.
    auto st = COBA(db.siapkan(
        "SELECT l.item_id, c.nomor, c.addendum_nomor FROM cco_item l JOIN cco c ON c.id = l.cco_id "
        "WHERE c.proyek_id = ?1 AND c.status = 'berlaku' AND l.item_id IS NOT NULL ORDER BY c.nomor"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) addendum[st.kolom_teks(0)] = AddendumItem{st.kolom_int(1), st.kolom_teks(2)};
  }
  json beda = json::array();

  std::array<double, 5> per_jenis{};
  double nilai_total = 0, rap_total = 0;
  int64_t belum = 0;
  json daftar_bagian = json::array();
  for (const auto& bg : rab.bagian) {
    double nilai_bagian = 0, rap_bagian = 0;
    json items = json::array();
    for (const auto& it : bg.item) {
      const std::string& id = it.id;
      double vol = it.volume;
      double nilai = it.jumlah;
      json o = {{"id", it.id},
                {"no", it.no},
                {"uraian", it.uraian},
                {"satuan", it.satuan},
                {"kode", it.kode ? json(*it.kode) : json(nullptr)},
                {"vol_kontrak", vol},
                {"hs_kontrak", it.hs},
                {"nilai_kontrak", nilai}};
      auto r = baris.find(id);
      double volume = 0, satuan = 0;
      std::array<double, 5> biaya{};
      // An item without a budget row is shown at its contract volume with all costs 0, so its
      // whole contract value appears as difference. It is counted in `belum`, which blocks
      // submission.
      if (r == baris.end()) {
        ++belum;
        volume = it.volume_kontrak();
        o["sumber"] = "";
        o["catatan"] = "";
      } else {
        volume = r->second.volume;
        biaya = r->second.biaya;
        // A row an addendum left apart from the contract, until the user
        // changes or keeps it against the volume now in force.
        const double kontrak = it.volume_kontrak();
        // A kept row stays off the list only while the volume it was kept against is still the
        // contract's. With budget 10, contract 12 and `vol_tetap` 12 it is not listed; if an
        // addendum then makes the contract 15, it is listed again.
        const auto& tetap = r->second.vol_tetap;
        if (auto a = addendum.find(id); a != addendum.end() && !volume_sama(volume, kontrak) &&
                                        !(tetap && volume_sama(*tetap, kontrak)))
          beda.push_back({{"id", it.id},
                          {"no", it.no},
                          {"uraian", it.uraian},
                          {"satuan", it.satuan},
                          {"volume", volume},
                          {"vol_kontrak", kontrak},
                          {"cco_nomor", a->second.cco_nomor},
                          {"addendum_nomor", a->second.addendum_nomor}});
        o["sumber"] = r->second.sumber;
        o["catatan"] = r->second.catatan;
      }
      // The five costs are per unit of work. With volume 10, costs 20 and 30 and the rest 0, the
      // unit cost is 50 and the budget 500, while the per-kind totals grow by 200 and 300. Against
      // a contract value of 800 the difference is 300 and the margin 37.5.
      for (int k = 0; k < 5; ++k) {
        o[std::string(rap_dalam::JENIS_BIAYA[k])] = biaya[k];
        satuan += biaya[k];
        per_jenis[k] += biaya[k] * volume;
      }
      double rap = volume * satuan;
      o["volume"] = volume;
      o["rap_satuan"] = satuan;
      o["rap"] = rap;
      o["selisih"] = nilai - rap;
      o["margin"] = persen_dari(nilai - rap, nilai);
      nilai_bagian += nilai;
      rap_bagian += rap;
      items.push_back(std::move(o));
    }
    daftar_bagian.push_back({{"id", bg.id},
                             {"no", bg.no},
                             {"nama", bg.nama},
                             {"item", std::move(items)},
                             {"nilai_kontrak", nilai_bagian},
                             {"rap", rap_bagian},
                             {"selisih", nilai_bagian - rap_bagian}});
    nilai_total += nilai_bagian;
    rap_total += rap_bagian;
  }
  auto status = COBA(riwayat_status_rap(db, proyek_id));
  json jenis = json::object();
  for (int k = 0; k < 5; ++k) jenis[std::string(rap_dalam::JENIS_BIAYA[k])] = per_jenis[k];
  // Profit and margin are worked out from the summed item values; the estimate's own total is
  // passed on separately as `nilai_kontrak_ppn`.
  return json{{"bagian", std::move(daftar_bagian)},
              {"beda_addendum", std::move(beda)},
              {"nilai_kontrak", nilai_total},
              {"ppn_persen", rab.ppn_persen},
              {"nilai_kontrak_ppn", rab.total},
              {"rap", rap_total},
              {"laba", nilai_total - rap_total},
              {"margin", persen_dari(nilai_total - rap_total, nilai_total)},
              {"per_jenis", std::move(jenis)},
              {"belum_diisi", belum},
              {"status", status.status},
              {"status_oleh", status.oleh},
              {"status_waktu", status.waktu},
              {"status_catatan", status.catatan}};
}

// Each refusal returns before the single write at the end, so a rejected action leaves the stored
// status, name, time and note as they were.
HasilOperasi rap_status(Db& db, const json& args, std::string_view oleh) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(wajib_kontrak_rap(db, proyek_id));
  auto aksi = COBA(teks_wajib(args, "aksi", "Aksi"));
  auto kini = COBA(riwayat_status_rap(db, proyek_id));
  // Trimming makes a note of blanks count as missing where a reason is required.
  std::string catatan(pangkas(teks_opsional(args, "catatan").value_or(std::string())));

  std::string baru;
  // What counts is a missing row, not a zero cost: an item whose row holds only zeros passes, and
  // so does a project without items.
  if (kini.status == "draf" && aksi == "ajukan") {
    auto daftar = COBA(rap_daftar(db, args));
    auto belum = daftar.find("belum_diisi");
    if (belum != daftar.end() && belum->is_number_integer() && belum->get<int64_t>() > 0)
      return galat_pesan(isi_pesan("{} pekerjaan belum punya RAP. Isi semua dulu (mis. \"Isi dari analisa\").",
                                   {std::to_string(belum->get<int64_t>())}));
    baru = "diajukan";
  } else if (kini.status == "diajukan" && aksi == "tarik") {
    // Withdrawing needs no reason, unlike rejecting or reopening, which also lead back to draft.
    baru = "draf";
  } else if (kini.status == "diajukan" && aksi == "tolak") {
    if (catatan.empty()) return galat_pesan("Tulis alasan penolakan.");
    baru = "draf";
  } else if (kini.status == "diajukan" && aksi == "setujui") {
    baru = "disetujui";
  } else if (kini.status == "disetujui" && aksi == "buka") {
    if (catatan.empty()) return galat_pesan("Tulis alasan membuka ulang RAP yang sudah disetujui.");
    baru = "draf";
  } else {
    // Also reached by unknown actions and by repeats, such as submitting a budget that is already
    // submitted.
    return galat_pesan(isi_pesan("RAP berstatus {}; aksi ini tidak bisa dilakukan.", {kini.status}));
  }
  // One row per project: each change replaces the previous name, time and note, and an action
  // without a note clears the earlier one.
  PASTIKAN(db.ubah(
      "INSERT INTO rap_status(proyek_id, status, oleh, waktu, catatan) VALUES (?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(proyek_id) DO UPDATE SET status = excluded.status, oleh = excluded.oleh, "
      "waktu = excluded.waktu, catatan = excluded.catatan",
      proyek_id, baru, oleh, waktu_teks(), catatan));
  return json{{"status", baru}};
}

}  // namespace kestrova
