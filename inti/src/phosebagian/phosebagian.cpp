// The parts of a project handed over on their own: their list with the
// planned end of each part's maintenance, saving a part with its value, and
// the part's workflow (BA PHO, BA FHO, reopening, deleting).
#include "inti/src/phosebagian/phosebagian.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "inti/src/catatan/catatan.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

// phos_daftar sends this text unchanged under `aturan`. A test pins its length at 300 bytes, so a
// change of wording has to go together with that test. The extern declaration in the header is
// what gives this const external linkage.
const std::string_view ATURAN_SERAH_BAGIAN =
    "SSUK 33.15–33.18: serah terima sebagian hanya untuk bagian pekerjaan yang tidak saling bergantung dan "
    "fungsinya tidak terkait satu sama lain dalam pencapaian kinerja pekerjaan; harus disebut di SSKK. "
    "Pemeliharaan bagian dihitung sejak BA PHO bagian; pembayaran, denda, dan pemeliharaan disesuaikan.";

namespace {

// A part's maintenance period beyond a hundred years is a typing mistake,
// and the day sums of the planned end stay far inside the calendar.
constexpr int64_t HARI_MAKS = 36'500;

// `nilai` is the plain product of price and volume. Nothing is rounded per item;
// hitung_serah_bagian rounds only the totals.
struct ItemKontrak {
  std::string uraian;
  double nilai = 0;
};
using PetaItem = std::unordered_map<std::string, ItemKontrak>;

// Every item of the project with its value at the frozen contract price
// and the contract volume (else the estimate volume).
Bantu<PetaItem> baca_item_kontrak(Db& db, std::string_view proyek_id) {
  // An item without a contract price is worth 0 instead of being left out, so it can still belong
  // to a part. Callers look items up by id, so the row order does not matter.
  auto st = COBA(db.siapkan(
      "SELECT id, uraian, coalesce(hs_kontrak, 0), coalesce(vol_kontrak, volume) FROM item WHERE proyek_id = ?1"));
  PASTIKAN(st.ikat(1, proyek_id));
  PetaItem peta;
  while (COBA(st.langkah())) peta[st.kolom_teks(0)] = {st.kolom_teks(1), st.kolom_real(2) * st.kolom_real(3)};
  return peta;
}

struct Nilai {
  json pekerjaan = json::array();
  double jumlah = 0;
};
// Rows follow the order of `ids`, and an id given twice is counted twice, so the caller must
// remove repeats first. The first id missing from `peta` fails the whole call.
Bantu<Nilai> nilai_daftar(Db& db, const PetaItem& peta, const std::vector<std::string>& ids) {
  Nilai n;
  for (const auto& id : ids) {
    auto it = peta.find(id);
    if (it == peta.end()) {
      // This query runs only for an id already refused; it just picks the message, telling an item
      // of another project from one that does not exist.
      auto ada = COBA(db.nilai<int64_t>("SELECT count(*) FROM item WHERE id = ?1", id));
      return galat_bantu(ada.value_or(0) > 0 ? "Pekerjaan itu milik proyek lain." : "Pekerjaan tidak ditemukan.");
    }
    n.pekerjaan.push_back({{"id", id}, {"uraian", it->second.uraian}, {"nilai", angka_json(it->second.nilai)}});
    n.jumlah += it->second.nilai;
  }
  return n;
}

// A stored item list; anything but an array of texts reads as empty.
std::vector<std::string> baca_daftar_tersimpan(std::string_view teks) {
  // With exceptions turned off, broken text parses to a discarded value, which is not an array and
  // so gives the empty list.
  auto j = json::parse(teks, nullptr, false);
  if (!j.is_array()) return {};
  for (const auto& v : j)
    if (!v.is_string()) return {};
  return kumpulkan_teks_json(j);
}

// `pelihara_hari` as sent: none when not given (stored NULL).
Bantu<std::optional<int64_t>> baca_pelihara(const json& args) {
  // NULL is not the same as 0: it makes the part follow the contract's period, while 0 means no
  // maintenance days at all. JSON null and booleans match no branch below and also give none.
  auto it = args.find("pelihara_hari");
  std::optional<int64_t> hari;
  if (it == args.end()) return hari;
  if (it->is_number_integer()) {
    // An unsigned number too large for int64 becomes the int64 maximum, so the range check at the
    // end refuses it.
    hari = it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
               ? std::numeric_limits<int64_t>::max()
               : it->get<int64_t>();
  } else if (it->is_number_float()) {
    const double x = it->get<double>();
    // Only whole numbers are taken: 90.0 gives 90, while 90.5 leaves the period unset. The 9.2e18
    // bound lies below 2^63, which keeps the cast defined.
    if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 9.2e18) hari = static_cast<int64_t>(x);
  } else if (it->is_string()) {
    auto t = pangkas(it->get_ref<const std::string&>());
    if (t.empty()) return hari;
    auto a = baca_angka(t);
    if (!a || std::isnan(*a)) return galat_bantu("Lama pemeliharaan harus angka (hari).");
    // In text a fraction is cut off. Huge and infinite values are clamped before the cast and then
    // fail the range check; NaN had to be refused above because it would pass both comparisons and
    // reach the cast.
    const double x = std::trunc(*a);
    hari = x >= 9.2e18 ? std::numeric_limits<int64_t>::max()
           : x <= -9.2e18 ? std::numeric_limits<int64_t>::min()
                          : static_cast<int64_t>(x);
  }
  // Both ends are included, so 0 and 36500 pass while -1 and 36501 are refused.
  if (hari && (*hari < 0 || *hari > HARI_MAKS))
    return galat_bantu("Lama pemeliharaan bagian harus 0 sampai 36.500 hari.");
  return hari;
}

// The result is empty both for a project without a contract row and for a contract whose period is
// NULL.
Bantu<std::optional<int64_t>> pelihara_kontrak(Db& db, std::string_view proyek_id) {
  return db.nilai<int64_t>("SELECT pemeliharaan_hari FROM kontrak WHERE proyek_id = ?1", proyek_id);
}

}  // namespace

// The project is looked up first, then each id is checked against that project's items.
// phos_simpan relies on this call to refuse foreign and unknown items before it writes.
Bantu<NilaiSerahBagian> hitung_serah_bagian(Db& db, std::string_view proyek_id, const std::vector<std::string>& ids) {
  auto ppn = COBA(db.nilai<double>("SELECT ppn FROM proyek WHERE id = ?1", proyek_id));
  if (!ppn) return galat_bantu(galat_tidak_ada("proyek tidak ditemukan"));
  auto peta = COBA(baca_item_kontrak(db, proyek_id));
  auto n = COBA(nilai_daftar(db, peta, ids));
  NilaiSerahBagian h;
  h.pekerjaan = std::move(n.pekerjaan);
  h.nilai = std::round(n.jumlah);
  // VAT is taken from the unrounded sum, not from `nilai`. With a sum of 4.5 and 11 percent,
  // `nilai` is 5 and this is round(4.995) = 5, where starting from the rounded 5 would give 6.
  h.nilai_ppn = std::round((*ppn / 100 + 1) * n.jumlah);
  return h;
}

// The totals of a part are the ones stored at its last save, while the values inside `pekerjaan`
// are worked out again from the current item rows. The two can differ if a price or volume changed
// in between.
HasilOperasi phos_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  // Money is shown unless the caller sends `_uang` as false.
  const bool uang = boolean_opsional(args, "_uang").value_or(true);
  auto kontrak = COBA(pelihara_kontrak(db, proyek_id));
  const int64_t kini = hari_ini();
  auto baris = COBA(db.semua(
      "SELECT id, nomor, nama, item_ids, nilai, nilai_ppn, status, ba_nomor, ba_tanggal, selesai_tanggal, "
      "pelihara_hari, fho_nomor, fho_tanggal, catatan FROM serah_bagian WHERE proyek_id = ?1 ORDER BY nomor",
      proyek_id));
  // The retention bill of each part, whatever its status: the first row.
  std::unordered_map<std::string, std::string> retensi;
  {
    // The order by rowid matters: try_emplace keeps the first bill it meets for a part and ignores
    // later ones.
    auto st = COBA(db.siapkan(
        "SELECT id, retensi_bagian FROM termin WHERE proyek_id = ?1 AND jenis = 'retensi' AND retensi_bagian IS NOT "
        "NULL AND retensi_bagian != '' ORDER BY rowid"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) retensi.try_emplace(st.kolom_teks(1), st.kolom_teks(0));
  }
  PetaItem peta;
  if (!baris.empty()) peta = COBA(baca_item_kontrak(db, proyek_id));

  json bagian = json::array();
  for (auto& r : baris) {
    json p = r;
    p["item_ids"] = baca_daftar_tersimpan(teks_json(r["item_ids"]));
    for (const char* k : {"nilai", "nilai_ppn"})
      if (!p[k].is_number()) p[k] = 0.0;
    // The part's own period wins, including 0; the contract's is used only when the column holds
    // no integer.
    std::optional<int64_t> hari = r["pelihara_hari"].is_number_integer()
                                      ? std::optional<int64_t>(r["pelihara_hari"].get<int64_t>())
                                      : kontrak;
    auto ba = tanggal_ke_hari(teks_json(r["ba_tanggal"]));
    // The contract's period does not pass through baca_pelihara, so the range is checked here
    // before the addition. Without a usable period or BA date both fields are absent, not null. A
    // BA of 2026-09-01 with 30 days plans 2026-10-01.
    if (hari && ba && *hari >= -HARI_MAKS && *hari <= HARI_MAKS) {
      const int64_t akhir = *ba + *hari;
      p["rencana_fho"] = tanggal_dari_hari(akhir);
      // The last day itself counts, matching the comparison in phos_status. The part's status is
      // not looked at, so a reopened part that kept its BA date still shows its plan.
      p["fho_boleh"] = kini >= akhir;
    }
    // A part that names an item deleted since then fails the whole list with the error of
    // nilai_daftar, not just its own entry.
    auto n = COBA(nilai_daftar(db, peta, p["item_ids"].get<std::vector<std::string>>()));
    // Item values and both totals have to go together, since any one of them would reveal the
    // amounts.
    if (!uang) {
      for (auto& o : n.pekerjaan) o.erase("nilai");
      p.erase("nilai");
      p.erase("nilai_ppn");
    }
    p["pekerjaan"] = std::move(n.pekerjaan);
    auto t = retensi.find(teks_json(r["id"]));
    p["retensi_termin"] = t != retensi.end() ? json(t->second) : json(nullptr);
    bagian.push_back(std::move(p));
  }
  return json{{"bagian", std::move(bagian)},
              {"pelihara_kontrak", kontrak ? json(*kontrak) : json(nullptr)},
              {"aturan", ATURAN_SERAH_BAGIAN}};
}

// With an id this edits, and the project comes from the stored row, so a `proyek_id` sent along
// has no effect. Without one it creates a draft. An approved part answers its id as a success, but
// nothing is written and the other arguments are not read.
HasilOperasi phos_simpan(Db& db, const json& args) {
  std::string id(pangkas(teks_opsional(args, "id").value_or(std::string())));
  std::string proyek_id;
  std::string status = "draf";
  if (!id.empty()) {
    auto ada = COBA(db.satu("SELECT proyek_id, status FROM serah_bagian WHERE id = ?1", id));
    if (!ada) return galat_pesan("Data serah terima sebagian tidak ditemukan.");
    proyek_id = teks_json((*ada)["proyek_id"]);
    status = teks_json((*ada)["status"]);
  } else {
    proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  }
  if (COBA(db.nilai<int64_t>("SELECT count(*) FROM kontrak WHERE proyek_id = ?1", proyek_id)).value_or(0) < 1)
    return galat_pesan("Catat kontrak dulu.");
  const std::string kini = waktu_teks();
  // A part whose BA PHO is recorded changes only after reopening.
  if (status == "disetujui") return json{{"id", id}};

  auto nama = COBA(teks_wajib(args, "nama", "Nama bagian pekerjaan"));
  std::vector<std::string> ids;
  {
    // Each item once, at its first place: a repeat would count its value,
    // its penalty reduction and its retention twice.
    std::unordered_set<std::string> dilihat;
    // Elements that are not texts are skipped, and a missing or non-array `item_ids` gives an
    // empty list, refused below. ["p1-i1", 7, "p1-i1"] becomes ["p1-i1"].
    for (auto& t : kumpulkan_teks_json(args.contains("item_ids") ? args["item_ids"] : json()))
      if (dilihat.insert(t).second) ids.push_back(std::move(t));
  }
  if (ids.empty()) return galat_pesan("Pilih pekerjaan yang termasuk bagian ini.");

  {
    // An item may belong to one part of the project only. The part being saved is left out so that
    // it can keep its own items; for a new part the id is still empty and every stored part is
    // compared.
    auto st = COBA(db.siapkan("SELECT id, item_ids FROM serah_bagian WHERE proyek_id = ?1 AND id != ?2"));
    PASTIKAN(st.ikat(1, proyek_id));
    PASTIKAN(st.ikat(2, id));
    while (COBA(st.langkah())) {
      auto lain = baca_daftar_tersimpan(st.kolom_teks_lihat(1));
      const std::unordered_set<std::string> set(lain.begin(), lain.end());
      for (const auto& i : ids)
        if (set.contains(i)) {
          // A failed lookup of the description leaves it empty, so the user still gets the refusal
          // about the overlap.
          auto u = uraian_item(db, i);
          const std::string uraian = u && *u ? **u : std::string();
          NomorItem nomor(db, proyek_id);
          return galat_pesan(isi_pesan("Pekerjaan {} sudah masuk bagian lain yang diserahterimakan.",
                                       {COBA(nomor.sebut(i, uraian))}));
        }
    }
  }
  auto nilai = COBA(hitung_serah_bagian(db, proyek_id, ids));
  auto hari = COBA(baca_pelihara(args));
  const std::string catatan(pangkas(teks_opsional(args, "catatan").value_or(std::string())));
  // Stored as a JSON array of texts, the form baca_daftar_tersimpan reads back.
  const std::string daftar = json(ids).dump();

  if (id.empty()) {
    // Numbers run per project from the highest one in use. Deleting the last part frees its
    // number, while deleting an earlier one leaves a gap.
    auto nomor = COBA(db.nilai<int64_t>("SELECT coalesce(max(nomor),0)+1 FROM serah_bagian WHERE proyek_id = ?1",
                                        proyek_id));
    id = uuid_v4();
    // The status is not listed, so it comes from the column's default, which phos_status must read
    // as draf. ?11 fills both timestamps.
    PASTIKAN(db.ubah(
        "INSERT INTO serah_bagian(id, proyek_id, nomor, nama, item_ids, nilai, nilai_ppn, pelihara_hari, catatan, "
        "pembuat, dibuat, diubah) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?11)",
        id, proyek_id, nomor.value_or(1), nama, daftar, nilai.nilai, nilai.nilai_ppn, hari, catatan,
        teks_opsional(args, "_oleh").value_or(std::string()), kini));
    return json{{"id", id}, {"nomor", nomor.value_or(1)}};
  }
  // An edit replaces every field: a note that is not sent becomes empty, and a period that is not
  // sent becomes NULL.
  PASTIKAN(db.ubah(
      "UPDATE serah_bagian SET nama=?2, item_ids=?3, nilai=?4, nilai_ppn=?5, pelihara_hari=?6, catatan=?7, "
      "diubah=?8 WHERE id=?1",
      id, nama, daftar, nilai.nilai, nilai.nilai_ppn, hari, catatan, kini));
  return json{{"id", id}};
}

// Each action is tied to a status: ba turns a draft into an approved part, fho completes an
// approved one, buka returns it to draft and hapus needs a draft. FHO has no status of its own; a
// filled `fho_tanggal` marks it.
HasilOperasi phos_status(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Bagian"));
  auto aksi = COBA(teks_wajib(args, "aksi", "Aksi"));
  auto baris = COBA(db.satu(
      "SELECT proyek_id, status, selesai_tanggal, fho_tanggal, pelihara_hari, ba_tanggal FROM serah_bagian WHERE "
      "id = ?1",
      id));
  if (!baris) return galat_pesan("Data tidak ditemukan.");
  const json& r = *baris;
  const std::string proyek_id = teks_json(r["proyek_id"]);
  const std::string status = teks_json(r["status"]);
  const std::string kini = waktu_teks();
  const int64_t hari_kini = hari_ini();
  const bool disetujui = status == "disetujui";

  // Repeating ba is answered before its arguments are read, so a second request neither fails nor
  // overwrites the recorded minutes.
  if (aksi == "ba" && disetujui) return json{{"sudah", true}};
  if (aksi == "ba" && status == "draf") {
    auto nomor = COBA(teks_wajib(args, "ba_nomor", "Nomor BA PHO bagian"));
    auto tanggal = COBA(teks_wajib(args, "ba_tanggal", "Tanggal BA"));
    auto ba = tanggal_ke_hari(tanggal);
    // The date is stored in normal form, so 2026-9-10 becomes 2026-09-10. The comparisons below
    // use day numbers.
    auto ba_baku = ba ? tanggal_baku(tanggal) : std::nullopt;
    if (!ba_baku) return galat_pesan("Tanggal BA tidak valid.");
    if (*ba > hari_kini) return galat_pesan("Tanggal BA tidak boleh di masa depan.");
    // A date that is missing or blank keeps the stored one. If that is empty too, the two order
    // checks below are skipped and the part is approved without a completion date.
    std::string selesai = teks_json(r["selesai_tanggal"]);
    if (auto s = teks_opsional(args, "selesai_tanggal"); s && !pangkas(*s).empty()) {
      // A completion date that is sent must read: it goes onto the minutes.
      auto baku = tanggal_ke_hari(pangkas(*s)) ? tanggal_baku(pangkas(*s)) : std::nullopt;
      if (!baku) return galat_pesan("Tanggal selesai bagian tidak valid.");
      selesai = *baku;
    }
    auto hari_selesai = tanggal_ke_hari(selesai);
    if (hari_selesai && *hari_selesai > *ba) return galat_pesan("Tanggal selesai bagian tidak boleh sesudah tanggal BA.");
    auto mulai = COBA(db.nilai<std::string>("SELECT mulai FROM kontrak WHERE proyek_id = ?1", proyek_id));
    auto hari_mulai = mulai ? tanggal_ke_hari(*mulai) : std::nullopt;
    if (hari_mulai && hari_selesai && *hari_selesai < *hari_mulai)
      return galat_pesan("Tanggal selesai sebelum tanggal mulai kerja (SPMK).");
    // The end of maintenance is counted from this period, so one must exist before approval.
    // Testing for null lets a part's own 0 pass.
    if (r["pelihara_hari"].is_null() && !COBA(pelihara_kontrak(db, proyek_id)))
      return galat_pesan("Lama masa pemeliharaan belum diisi (di bagian ini atau tab Kontrak).");
    PASTIKAN(db.ubah(
        "UPDATE serah_bagian SET status='disetujui', ba_nomor=?2, ba_tanggal=?3, selesai_tanggal=?4, diubah=?5 "
        "WHERE id=?1",
        id, nomor, *ba_baku, selesai, kini));
    return json{{"ok", true}};
  }
  // Requiring an empty date lets FHO be recorded once; a second try falls through to the refusal
  // at the end.
  if (aksi == "fho" && disetujui && teks_json(r["fho_tanggal"]).empty()) {
    auto nomor = COBA(teks_wajib(args, "fho_nomor", "Nomor BA FHO bagian"));
    auto tanggal = COBA(teks_wajib(args, "fho_tanggal", "Tanggal BA FHO"));
    auto fho = tanggal_ke_hari(tanggal);
    auto fho_baku = fho ? tanggal_baku(tanggal) : std::nullopt;
    if (!fho_baku) return galat_pesan("Tanggal BA FHO tidak valid.");
    auto kontrak = COBA(pelihara_kontrak(db, proyek_id));
    // A part without its own period uses the contract's value as it stands now, so changing the
    // contract after the BA also moves the end for that part.
    const int64_t hari = r["pelihara_hari"].is_number_integer() ? r["pelihara_hari"].get<int64_t>() : kontrak.value_or(0);
    // The BA date was checked when it was recorded.
    const int64_t akhir = tanggal_ke_hari(teks_json(r["ba_tanggal"])).value_or(0) + hari;
    // FHO is allowed from the last day on: a BA of 2026-03-01 with 180 days ends on 2026-08-28, so
    // the 27th is refused and the 28th passes.
    if (*fho < akhir)
      return galat_pesan(isi_pesan("Masa pemeliharaan bagian ini baru berakhir {} (SSUK 33.17).",
                                   {tanggal_indonesia(tanggal_dari_hari(akhir))}));
    if (*fho > hari_kini) return galat_pesan("Tanggal BA tidak boleh di masa depan.");
    PASTIKAN(db.ubah("UPDATE serah_bagian SET fho_nomor=?2, fho_tanggal=?3, diubah=?4 WHERE id=?1", id, nomor,
                     *fho_baku, kini));
    return json{{"ok", true}};
  }
  if (aksi == "buka" && disetujui) {
    const std::string alasan(pangkas(teks_opsional(args, "alasan").value_or(std::string())));
    if (alasan.empty()) return galat_pesan("Tulis alasan membuka BA (salah catat).");
    // Any bill that names this part blocks reopening, whatever its status, even a draft.
    if (COBA(db.nilai<int64_t>("SELECT count(*) FROM termin WHERE retensi_bagian = ?1", id)).value_or(0) >= 1)
      return galat_pesan("Retensi bagian ini sudah ditagih — BA tidak bisa dibuka.");
    // BA number, BA date and completion date stay for correction; only the FHO fields are cleared.
    // The reason is added to the note, and trim drops the leading space when the note was empty.
    PASTIKAN(db.ubah(
        "UPDATE serah_bagian SET status='draf', fho_nomor='', fho_tanggal='', catatan = trim(catatan || ' Dibuka: ' "
        "|| ?2), diubah=?3 WHERE id=?1",
        id, alasan, kini));
    return json{{"ok", true}};
  }
  // An approved part has to be reopened first, which takes it through the retention check above.
  if (aksi == "hapus" && status == "draf") {
    PASTIKAN(db.ubah("DELETE FROM serah_bagian WHERE id = ?1", id));
    return json{{"dihapus", true}};
  }
  return galat_pesan(isi_pesan("Aksi \"{}\" tidak bisa dilakukan pada status {}.", {aksi, status}));
}

}  // namespace kestrova
