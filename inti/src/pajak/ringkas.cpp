// The monthly tax summary: the registers' documents of a period, the
// period's VAT and final-tax position, the income tax on approved wage
// vouchers, and the documents that project records still call for.
// Nothing is stored; every call reads everything afresh.
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pajak/pajak.hpp"
#include "inti/src/termin/termin.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

namespace {

// Sent with every summary as rekap.keterangan. The split it describes is the one made in
// pajak_ringkas, where every outgoing code other than 02 and 03 counts as paid by the company
// itself, not just 04.
constexpr std::string_view KETERANGAN_REKAP =
    "Perkiraan untuk staf pajak: PPN keluaran kepada pemungut (kode 02/03) disetor pemungut; PPN keluaran kode 04 "
    "dikurangi PPN masukan = perkiraan PPN yang disetor sendiri. SPT Masa PPN & PPh Unifikasi tetap disusun di "
    "Coretax.";
// A caller who sees only some projects gets their sums, not the company's
// position: the page says so beside the figures.
constexpr std::string_view KETERANGAN_LINGKUP =
    "Hanya proyek yang ditugaskan kepada Anda: posisi PPN perusahaan dihitung dari semua proyek dan bisa berbeda.";
// Given when the stored number is empty. Its length is not checked here, so a number that is too
// short also clears the warning.
constexpr std::string_view PERINGATAN_NPWP =
    "NPWP perusahaan (16 digit) belum diisi di Pengaturan perusahaan — wajib untuk ekspor XML Coretax.";

// The project filters of the summary: the caller's allowed projects and
// the chosen project.
struct SaringProyek {
  // None lets every project through, while an empty set lets none through. The two must stay
  // distinct: a caller with no assigned project must not see the whole company.
  std::optional<std::unordered_set<std::string>> boleh;
  std::optional<std::string> proyek_id;

  // The list becomes a set because lolos runs once for each row of every query.
  SaringProyek(const ProyekBoleh& b, const std::optional<std::string>& p) : proyek_id(p) {
    if (b) boleh.emplace(b->begin(), b->end());
  }
  // Both filters must agree. With p-dua allowed and p-satu chosen nothing passes, so choosing a
  // project can narrow the caller's scope but never widen it.
  bool lolos(std::string_view pid) const {
    if (boleh && !boleh->contains(std::string(pid))) return false;
    return !proyek_id || *proyek_id == pid;
  }
};

// An empty text counts as absent. Otherwise a filter sent as "" would be compared with every row
// and match none, where the caller means no filter.
std::optional<std::string> teks_isi(const json& args, std::string_view kunci) {
  auto t = teks_opsional(args, kunci);
  if (t && t->empty()) t.reset();
  return t;
}

// The ids of the sources that hold a live document of a register.
Bantu<std::unordered_set<std::string>> sumber_hidup(Db& db, std::string_view sql, std::string_view sumber) {
  // One query fills the set, so the caller can test many bills without a query for each. The SQL
  // passed in must give the id in its first column, take the source name as ?1 and leave out
  // cancelled documents and null references itself.
  std::unordered_set<std::string> ids;
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat(1, sumber));
  while (COBA(st.langkah())) ids.insert(st.kolom_teks(0));
  return ids;
}

// A missing key and a value that is not an object both give null, so lookups can be chained
// through a calculation that lacks a block without a check at each step.
json anggota(const json& o, const char* k) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(k);
  return it == o.end() ? json(nullptr) : *it;
}
// The type test comes first because get<double>() throws on null or text. A missing amount thus
// reads as nothing to ask for.
bool angka_positif(const json& v) { return v.is_number() && v.get<double>() > 0; }

// A bill's calculation as termin.baca gives it under `hitung`: a progress
// bill's frozen totals when its row keeps them as an object (what
// termin.baca returns for it, less the line per item, which the tax does
// not read), else the bill read whole.
Bantu<json> hitung_tagihan(Db& db, const std::string& id, const std::optional<std::string>& beku) {
  // The stored text is parsed only here, for a bill that still lacks a document. When it yields no
  // usable totals, control falls through to the full read below.
  if (beku)
    if (auto h = termin_hitung_tersimpan(*beku)) return std::move(*h);
  // A failed read is passed up and ends the whole summary, so a bill that cannot be calculated is
  // not silently dropped from the list.
  const json b = COBA(termin_baca(db, json{{"id", id}}));
  return anggota(b, "hitung");
}

// Works in three steps: collect the billed rows, load the ids that already have live documents,
// then calculate only the bills that lack one. A bill can add two entries, the invoice before the
// slip.
Bantu<void> usulan_tagihan(Db& db, const SaringProyek& saring, json& usulan) {
  struct Tagihan {
    std::string id, proyek_id, proyek, jenis, status, tanggal;
    int64_t nomor;
    std::optional<std::string> beku;  // the row's frozen totals, as stored
  };
  // Filled in a block of its own, so the statement is finished before the loop further down starts
  // queries of its own for each bill.
  std::vector<Tagihan> daftar;
  {
    // Bills in other states, such as drafts, ask for no document yet. The order by project and
    // number becomes the order of the suggestions.
    auto st = COBA(db.siapkan(
        "SELECT /* seluruh: ringkasan pajak semua proyek */ t.id, t.proyek_id, p.nama, t.jenis, t.nomor, t.status, t.bayar_tanggal, t.kirim_tanggal, t.hitung "
        "FROM termin t JOIN proyek p ON p.id = t.proyek_id WHERE t.status IN ('disetujui', 'dikirim', 'dibayar') "
        "ORDER BY t.proyek_id, t.nomor"));
    while (COBA(st.langkah())) {
      // Tested on a view of the id before any text is copied, so rows outside the caller's scope
      // cost little.
      if (!saring.lolos(st.kolom_teks_lihat(1))) continue;
      // The payment date wins, then the sending date, then "". A bill sent on 2025-03-01 and paid
      // on 2025-03-05 shows 2025-03-05, and an approved bill with neither shows an empty date.
      std::string tgl = st.kolom_null(6) ? "" : st.kolom_teks(6);
      if (tgl.empty() && !st.kolom_null(7)) tgl = st.kolom_teks(7);
      // A progress bill's row keeps the totals of its frozen calculation
      // (the line per item lies apart): the tax block is read from them.
      // The text is kept, not parsed, until the bill is known to need it.
      std::optional<std::string> beku;
      // Down payments and retention bills keep no text here, so hitung_tagihan reads them whole.
      if (st.kolom_teks_lihat(3) == "termin" && !st.kolom_null(8)) beku = st.kolom_teks(8);
      daftar.push_back({st.kolom_teks(0), st.kolom_teks(1), st.kolom_teks(2), st.kolom_teks(3), st.kolom_teks(5),
                        std::move(tgl), st.kolom_int(4), std::move(beku)});
    }
  }
  // Without bills there is nothing to compare, and the two register queries are saved.
  if (daftar.empty()) return {};
  // Cancelled invoices are left out, so cancelling one makes its bill's suggestion appear again.
  const auto faktur = COBA(sumber_hidup(
      db, "SELECT ref_id FROM faktur WHERE sumber = ?1 AND ref_id IS NOT NULL AND status != 'batal'", "termin"));
  const auto bupot = COBA(sumber_hidup(
      db, "SELECT ref_id FROM bupot WHERE sumber = ?1 AND ref_id IS NOT NULL AND status != 'batal'", "termin"));
  for (const auto& t : daftar) {
    const bool ada_faktur = faktur.contains(t.id), ada_bupot = bupot.contains(t.id);
    // Must come before the calculation. A bill with both documents is never read, which saves work
    // and keeps one that cannot be calculated from failing the summary.
    if (ada_faktur && ada_bupot) continue;
    const json pajak = anggota(COBA(hitung_tagihan(db, t.id, t.beku)), "pajak");
    const json dpp = anggota(pajak, "dpp");
    // Without a positive base neither document is asked for, even if the block carries VAT or
    // income tax.
    if (!angka_positif(dpp)) continue;
    // Only a progress bill is told apart by its number; the other two kinds have a fixed label.
    const std::string uraian = t.jenis == "retensi"    ? std::string("Pencairan retensi")
                               : t.jenis == "uang_muka" ? std::string("Uang muka")
                                                        : "Termin " + std::to_string(t.nomor);
    // The fields both suggestions share. The invoice takes a copy and the slip moves the original,
    // so the slip has to stay last.
    json dasar = {{"proyek_id", t.proyek_id}, {"proyek", t.proyek},       {"ref_id", t.id},
                  {"uraian", uraian},         {"dpp", dpp},               {"status_tagihan", t.status},
                  {"tanggal", t.tanggal}};
    const json ppn = anggota(pajak, "ppn_tagihan");
    if (!ada_faktur && angka_positif(ppn)) {
      json u = dasar;
      u["jenis"] = "faktur_keluaran";
      u["ppn_tagihan"] = ppn;
      usulan.push_back(std::move(u));
    }
    // Tested apart from the invoice, so a bill with VAT but no income tax asks for an invoice
    // alone.
    const json pph = anggota(pajak, "pph");
    if (!ada_bupot && angka_positif(pph)) {
      json u = std::move(dasar);
      u["jenis"] = "bupot_diterima";
      u["pph"] = pph;
      // Null when the calculation names no rate; the slip is still suggested, since the amount
      // alone decides.
      u["tarif"] = anggota(pajak, "pph_persen");
      usulan.push_back(std::move(u));
    }
  }
  return {};
}

// Needs one query only, as the amounts lie in the payable's own row and the test for a live
// invoice is part of the SQL. A payable without a supplier record is kept, with an empty name.
Bantu<void> usulan_utang(Db& db, const SaringProyek& saring, json& usulan) {
  auto st = COBA(db.siapkan(
      "SELECT /* seluruh: ringkasan pajak semua proyek */ u.id, u.proyek_id, p.nama, coalesce(m.nama, ''), u.nomor, u.dpp, u.ppn, u.tanggal "
      "FROM utang u JOIN proyek p ON p.id = u.proyek_id LEFT JOIN pemasok m ON m.id = u.rekanan_id "
      "WHERE u.ppn > 0 AND u.status != 'batal' AND NOT EXISTS (SELECT 1 FROM faktur f WHERE f.sumber = 'utang' "
      "AND f.ref_id = u.id AND f.status != 'batal') ORDER BY u.proyek_id, u.tanggal, u.rowid"));
  while (COBA(st.langkah())) {
    if (!saring.lolos(st.kolom_teks_lihat(1))) continue;
    std::string uraian = "Tagihan " + st.kolom_teks(3) + " " + st.kolom_teks(4);
    // Trimming matters when supplier and number are both empty: "Tagihan" followed by two spaces
    // becomes plain "Tagihan".
    usulan.push_back({{"jenis", "faktur_masukan"},
                      {"proyek_id", st.kolom_teks(1)},
                      {"proyek", st.kolom_teks(2)},
                      {"ref_id", st.kolom_teks(0)},
                      {"uraian", std::string(pangkas(uraian))},
                      {"dpp", st.kolom_real(5)},
                      {"ppn", st.kolom_real(6)},
                      {"tanggal", st.kolom_teks(7)}});
  }
  return {};
}

// Lists the approved or paid claims without a live slip, then asks pajak_opname for each one's
// tax. The result has three outcomes: a slip to make, nothing to list, or an entry marked as paid
// without income tax.
Bantu<void> usulan_opname(Db& db, const SaringProyek& saring, json& usulan) {
  struct Opname {
    std::string id, proyek_id, proyek, sd, uraian, nama, npwp, spk;
    // The contract's rate as it stands now. It can differ from the rate the claim was calculated
    // with, and serves only to choose the explanation below.
    double tarif_spk = 0;
  };
  std::vector<Opname> daftar;
  {
    // The outer joins keep a claim whose contract or supplier is missing; coalesce then gives
    // empty texts and a rate of 0.
    auto st = COBA(db.siapkan(
        "SELECT /* seluruh: ringkasan pajak semua proyek */ o.id, o.proyek_id, p.nama, o.nomor, o.sd, coalesce(b.judul, ''), coalesce(m.nama, ''), "
        "coalesce(m.npwp, ''), coalesce(b.nomor, ''), coalesce(b.pph_persen, 0) "
        "FROM opname_bor o JOIN proyek p ON p.id = o.proyek_id LEFT JOIN borongan b ON b.id = o.borongan_id "
        "LEFT JOIN pemasok m ON m.id = b.rekanan_id WHERE o.status IN ('disetujui', 'dibayar') AND NOT EXISTS "
        "(SELECT 1 FROM bupot x WHERE x.sumber = 'opname' AND x.ref_id = o.id AND x.status != 'batal') "
        "ORDER BY o.proyek_id, o.sd, o.nomor, o.rowid"));
    while (COBA(st.langkah())) {
      if (!saring.lolos(st.kolom_teks_lihat(1))) continue;
      // Not trimmed, unlike the payables' label: without a supplier the text ends in the dash and
      // a space.
      std::string uraian =
          "Opname " + std::to_string(st.kolom_int(3)) + " " + st.kolom_teks(5) + " \u2014 " + st.kolom_teks(6);
      daftar.push_back({st.kolom_teks(0), st.kolom_teks(1), st.kolom_teks(2), st.kolom_teks(4), std::move(uraian),
                        st.kolom_teks(6), st.kolom_teks(7), st.kolom_teks(8), st.kolom_real(9)});
    }
  }
  for (auto& o : daftar) {
    const PajakOpname p = COBA(pajak_opname(db, o.id));
    // The texts are moved out of the row here. The contract's number and rate are left in place
    // because the explanation below still reads them.
    json u = {{"jenis", "bupot_dibuat"},
              {"proyek_id", std::move(o.proyek_id)},
              {"proyek", std::move(o.proyek)},
              {"ref_id", std::move(o.id)},
              {"uraian", std::move(o.uraian)},
              {"dpp", angka_json(p.bruto)},
              {"pph", angka_json(p.pph)},
              {"tarif", angka_json(p.tarif)},
              {"tanggal", std::move(o.sd)},
              {"lawan_nama", std::move(o.nama)},
              {"lawan_npwp", std::move(o.npwp)}};
    // A positive amount decides first, so such an entry carries neither tanpa_pph nor keterangan.
    if (p.pph > 0) {
      usulan.push_back(std::move(u));
      continue;
    }
    // Withheld at a rate but nothing to withhold (a claim of 0): no slip
    // to ask for.
    if (p.tarif > 0) continue;
    // Paid without income tax: listed as such, with where the rate is set,
    // not left out without a word.
    u["tanpa_pph"] = true;
    // Replaces the 0 set above, so a reader sees that no rate applied rather than a rate of zero
    // percent.
    u["tarif"] = nullptr;
    // If the contract has a rate by now, the claim was calculated before it was set. If it still
    // has none, the text says where to set it for later claims.
    u["keterangan"] =
        o.tarif_spk > 0
            ? isi_pesan("Dibayar tanpa PPh: opname ini dihitung sebelum tarif PPh SPK {} diisi.", {o.spk})
            : isi_pesan("Dibayar tanpa PPh: tarif PPh SPK {} belum diisi. Atur di Keuangan › Borongan › Ubah › "
                        "PPh dipotong (%); berlaku untuk opname berikutnya.",
                        {o.spk});
    usulan.push_back(std::move(u));
  }
  return {};
}

}  // namespace

// The three parts append to one array, so the order of these calls is the order of the list. The
// first error ends the call and no partial list is returned.
Bantu<json> usulan_pajak(Db& db, const ProyekBoleh& boleh, const std::optional<std::string>& proyek_id) {
  const SaringProyek saring(boleh, proyek_id);
  json usulan = json::array();
  PASTIKAN(usulan_tagihan(db, saring, usulan));
  PASTIKAN(usulan_utang(db, saring, usulan));
  PASTIKAN(usulan_opname(db, saring, usulan));
  return usulan;
}

// Reads invoices, slips and wage vouchers in turn, each through the same project filter and, if
// one is given, the period. Lists and sums are built in the same pass, so the figures always match
// the rows shown. Any failed read fails the whole call.
HasilOperasi pajak_ringkas(Db& db, const json& args) {
  const auto masa = teks_isi(args, "masa");
  const auto proyek_id = teks_isi(args, "proyek_id");
  const ProyekBoleh boleh = baca_proyek_boleh(args);
  const SaringProyek saring(boleh, proyek_id);
  // Serves both registers, because their column structs each have proyek_id and masa. Without a
  // period every month passes.
  auto lolos = [&](const Pernyataan& st, const auto& kolom) {
    return saring.lolos(st.kolom_teks_lihat(kolom.proyek_id)) && (!masa || *masa == st.kolom_teks_lihat(kolom.masa));
  };
  // The set sorts the periods and drops repeats. Only rows that passed the filter enter it, so
  // with a period chosen it holds at most that one, and months that have only wage vouchers do not
  // appear.
  std::set<std::string> masa_ada;

  // The invoices, with the VAT sums; a cancelled one is listed, not summed.
  json faktur = json::array();
  // Only the last two make up the VAT position. With 1,100,000 self-paid and 1,320,000 incoming,
  // the underpayment is 0 and the overpayment 220,000; VAT collected by the owner stays outside.
  double dipungut = 0, setor_sendiri = 0, masukan = 0;
  {
    auto st = COBA(db.siapkan(std::string(SQL_FAKTUR) + " /* seluruh: ringkasan pajak semua proyek */ ORDER BY f.tanggal, f.dibuat, f.rowid"));
    const KolomFaktur kolom(st);
    while (COBA(st.langkah())) {
      if (!lolos(st, kolom)) continue;
      masa_ada.insert(st.kolom_teks(kolom.masa));
      if (st.kolom_teks_lihat(kolom.status) != "batal") {
        const double ppn = st.kolom_real(kolom.ppn);
        const std::string_view arah = st.kolom_teks_lihat(kolom.arah), kode = st.kolom_teks_lihat(kolom.kode);
        // The branch order makes "self-paid" the rest of the outgoing invoices: codes 04 and 07
        // both land there. An unknown direction is listed but adds to no sum.
        if (arah == "masukan") masukan += ppn;
        else if (arah == "keluaran" && (kode == "02" || kode == "03")) dipungut += ppn;
        else if (arah == "keluaran") setor_sendiri += ppn;
      }
      faktur.push_back(json_ppn(st, kolom));
    }
  }

  // The slips, with the final-tax sums.
  json bupot = json::array();
  // Three separate sums that are never netted: tax withheld from the company, tax it pays itself,
  // and tax it withholds from subcontractors.
  double dipotong_pemberi = 0, pph_setor = 0, dipotong_subkon = 0;
  {
    auto st = COBA(db.siapkan(std::string(SQL_BUPOT) + " /* seluruh: ringkasan pajak semua proyek */ ORDER BY b.tanggal, b.dibuat, b.rowid"));
    const KolomBupot kolom(st);
    while (COBA(st.langkah())) {
      if (!lolos(st, kolom)) continue;
      masa_ada.insert(st.kolom_teks(kolom.masa));
      if (st.kolom_teks_lihat(kolom.status) != "batal") {
        const double pph = st.kolom_real(kolom.pph);
        const std::string_view arah = st.kolom_teks_lihat(kolom.arah);
        if (arah == "diterima") dipotong_pemberi += pph;
        else if (arah == "setor_sendiri") pph_setor += pph;
        else if (arah == "dibuat") dipotong_subkon += pph;
      }
      bupot.push_back(json_bupot(st, kolom));
    }
  }

  // Income tax on wage vouchers belongs to the month of the last day of
  // their period.
  double pph21 = 0;
  {
    // Grouping gives one row per voucher with its lines summed. The outer join with coalesce makes
    // a voucher without lines count as 0 rather than null.
    auto st = COBA(db.siapkan(
        "SELECT /* seluruh: ringkasan pajak semua proyek */ u.proyek_id, u.sd, coalesce(sum(b.pph), 0) FROM bon_upah u LEFT JOIN bon_upah_baris b "
        "ON b.bon_id = u.id WHERE u.status IN ('disetujui', 'dibayar') GROUP BY u.id"));
    while (COBA(st.langkah())) {
      if (!saring.lolos(st.kolom_teks_lihat(0))) continue;
      const std::string_view sd = st.kolom_teks_lihat(1);
      // The first seven characters are the month, so 2025-03-31 belongs to 2025-03. A date too
      // short to hold one is skipped when a month is chosen, but counted when none is.
      if (masa && (sd.size() < 7 || sd.substr(0, 7) != *masa)) continue;
      pph21 += st.kolom_real(2);
    }
  }

  // The period is not passed on: work still open from an earlier month has to stay visible
  // whichever month is shown.
  json usulan = COBA(usulan_pajak(db, boleh, proyek_id));
  json peringatan = json::array();
  if (COBA(baca_meta_pt(db, "npwp")).empty()) peringatan.push_back(PERINGATAN_NPWP);
  json kode = json::array();
  for (const auto& k : KODE_OBJEK) kode.push_back({{"kode", k.kode}, {"tarif", k.tarif}, {"nama", k.nama}});

  // + 0.0: an empty sum is never written as -0.
  json rekap = {{"ppn_keluaran_dipungut", dipungut + 0.0},
                {"ppn_keluaran_setor_sendiri", setor_sendiri + 0.0},
                {"ppn_masukan", masukan + 0.0},
                {"ppn_kurang_bayar", std::max(setor_sendiri - masukan, 0.0) + 0.0},
                {"ppn_lebih_bayar", std::max(masukan - setor_sendiri, 0.0) + 0.0},
                {"pph_final_dipotong_pemberi", dipotong_pemberi + 0.0},
                {"pph_final_setor_sendiri", pph_setor + 0.0},
                {"pph_dipotong_subkon", dipotong_subkon + 0.0},
                {"pph21_tukang", pph21 + 0.0},
                {"keterangan", KETERANGAN_REKAP}};
  // Depends on a limit being present, not on its size, so a caller with an empty project list gets
  // the note as well.
  if (boleh) rekap["lingkup"] = KETERANGAN_LINGKUP;
  return json{{"faktur", std::move(faktur)},
              {"bupot", std::move(bupot)},
              {"usulan", std::move(usulan)},
              {"masa_ada", json(std::vector<std::string>(masa_ada.begin(), masa_ada.end()))},
              {"peringatan", std::move(peringatan)},
              {"rekap", std::move(rekap)},
              {"kode_objek", std::move(kode)}};
}

}  // namespace kestrova
