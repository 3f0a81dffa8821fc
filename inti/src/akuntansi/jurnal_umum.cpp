// Manual (general) journals: recorded balanced, numbered per year, never
// edited or deleted; a wrong one is cancelled with its reason and keeps its
// number.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "inti/src/akuntansi/akuntansi.hpp"
#include "inti/src/kas/rekening.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// A line amount: a JSON number as it is, a text as typed (unreadable is
// 0), anything else 0.
double angka_baris(const json& baris, const char* kunci) {
  // An absent key counts as 0, so a line may give just its debit or just its credit. A line with
  // neither is caught later by the one-side check.
  auto it = baris.find(kunci);
  if (it == baris.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) return baca_angka(it->get_ref<const std::string&>()).value_or(0);
  return 0;
}

// Four digits is the least width, not a limit: 41 in 2025 gives JU-0041/2025, and 10000 in 2026
// gives JU-10000/2026.
std::string nomor_jurnal(int64_t urut, std::string_view tahun) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld", static_cast<long long>(urut));
  return "JU-" + std::string(buf) + "/" + std::string(tahun);
}

}  // namespace

HasilOperasi akun_jurnal_daftar(Db& db, const json& args) {
  // A user bound to projects sees the company's journals and those of his
  // projects, as in the reports.
  std::optional<std::unordered_set<std::string>> boleh;
  // Left unset, `boleh` means no restriction. An empty array still sets it, to an empty set, and
  // then the journals without a project are the ones that pass the project check.
  if (args.is_object() && args.contains("_proyek_boleh") && args["_proyek_boleh"].is_array()) {
    boleh.emplace();
    for (auto& p : kumpulkan_teks_json(args["_proyek_boleh"])) boleh->insert(std::move(p));
  }
  auto st = COBA(db.siapkan(
      "SELECT /* seluruh: daftar jurnal umum perusahaan */ id, nomor, tanggal, uraian, baris, status, status_catatan, "
      "pembuat, proyek_id FROM jurnal "
      "ORDER BY tanggal DESC, nomor DESC"));
  json daftar = json::array();
  // A journal on another project's petty cash is that project's.
  const auto lain = COBA(rekening_proyek_lain(db, args));
  while (COBA(st.langkah())) {
    // Columns are read by their place in the SELECT, counted from 0, so 8 is proyek_id and 4 is
    // baris. Reordering the query means changing these numbers too.
    if (boleh && !st.kolom_null(8) && !boleh->contains(st.kolom_teks(8))) continue;
    // Parsing without exceptions turns unreadable text into a discarded value. The journal is then
    // still listed, with an empty array for its lines.
    json baris = json::parse(st.kolom_teks_lihat(4), nullptr, false);
    // One line on such an account hides the whole journal, since showing the remaining lines would
    // give an entry that does not balance.
    if (lain && baris.is_array() && std::any_of(baris.begin(), baris.end(), [&](const json& b) {
          return b.is_object() && b.contains("akun") && b["akun"].is_string() &&
                 kode_rekening_lain(b["akun"].get_ref<const std::string&>(), lain);
        }))
      continue;
    daftar.push_back({{"id", st.kolom_teks(0)},
                      {"nomor", st.kolom_teks(1)},
                      {"tanggal", st.kolom_teks(2)},
                      {"uraian", st.kolom_teks(3)},
                      {"baris", baris.is_discarded() || !baris.is_array() ? json::array() : std::move(baris)},
                      {"status", st.kolom_teks(5)},
                      {"status_catatan", st.kolom_teks(6)},
                      {"pembuat", st.kolom_teks(7)}});
  }
  return json{{"jurnal", std::move(daftar)}};
}

// The checks, the count that gives the number and the insert run inside one savepoint. Bad input
// is refused before anything is written, in the order date, description, lines, line count,
// balance.
HasilOperasi akun_jurnal_simpan(Db& db, const json& args) {
  return dalam_savepoint(db, [&]() -> HasilOperasi {
    const std::string tanggal_arg = COBA(teks_wajib(args, "tanggal", "Tanggal"));
    // Kept in its full form: the ledger compares dates as text.
    const auto tanggal = tanggal_baku(tanggal_arg);
    if (!tanggal) return galat_pesan("Tanggal tidak valid.");
    const std::string uraian = COBA(teks_wajib(args, "uraian", "Uraian"));
    json simpan = json::array();
    double debet_total = 0, kredit_total = 0;
    const json kosong = json::array();
    const json& masuk = args.contains("baris") && args["baris"].is_array() ? args["baris"] : kosong;
    const auto lain = COBA(rekening_proyek_lain(db, args));
    // Entries without a text account code, or with an empty one, are skipped rather than refused.
    // Their amounts are not read and they do not count towards the two-line minimum.
    for (const auto& el : masuk) {
      if (!el.is_object() || !el.contains("akun") || !el["akun"].is_string()) continue;
      const std::string akun = el["akun"].get<std::string>();
      if (akun.empty()) continue;
      // The chart is searched by the base code, but the line keeps the code as given, so
      // 1-1100:rek-a is stored with its suffix.
      if (!akun_bagan(kode_dasar(akun))) return galat_pesan("Akun " + akun + " tidak dikenal.");
      if (kode_rekening_lain(akun, lain)) return galat_pesan("Anda tidak ditugaskan di proyek ini.");
      const double d = angka_baris(el, "debet"), k = angka_baris(el, "kredit");
      // The last comparison is true when both sides are positive (5 and 5) or both are zero, so
      // exactly one must be filled. The finite test is needed because NaN answers false to every
      // comparison and could slip past.
      if (!std::isfinite(d) || !std::isfinite(k) || d < 0 || k < 0 || (d > 0) == (k > 0))
        return galat_pesan("Setiap baris diisi debet ATAU kredit (angka positif).");
      simpan.push_back({{"akun", akun}, {"debet", d}, {"kredit", k}});
      debet_total += d;
      kredit_total += k;
    }
    if (simpan.size() < 2) return galat_pesan("Jurnal minimal dua baris.");
    // A total in whole rupiah without decimals, else to the sen with both
    // digits (1.237.450,50), as the ledger writes it.
    auto jumlah = [](double x) {
      // Rounding comes before the whole-number test: 100.126 becomes 100.13 and shows as 100,13,
      // while 100 shows without decimals.
      const double sen = bulat_sen(x);
      return sen == std::trunc(sen) ? format_angka_lengkap(sen) : format_dua_desimal(sen);
    };
    // Allows half a sen, plus a billionth of the debit total for binary rounding. At 100.005
    // against 100 the limit is 0.0050001, so the pair passes.
    if (std::fabs(debet_total - kredit_total) > 0.005 + 1e-9 * std::fabs(debet_total))
      return galat_pesan("Debet (" + jumlah(debet_total) + ") dan kredit (" + jumlah(kredit_total) + ") harus sama.");
    const std::string tahun = tanggal->substr(0, 4);
    // The next number is the count of that year's journals plus one, whatever numbers they carry.
    // This relies on rows staying in the table: deleting one would make a number come up twice.
    const int64_t ada = COBA(db.nilai<int64_t>("SELECT /* seluruh: nomor urut jurnal umum setahun */ count(*) FROM jurnal WHERE nomor LIKE ?1", "JU-%/" + tahun))
                            .value_or(0);
    const std::string nomor = nomor_jurnal(ada + 1, tahun);
    const auto id_baru = teks_opsional(args, "id_baru");
    // A client id shorter than 8 bytes is ignored and a generated one takes its place.
    const std::string id = id_baru && id_baru->size() >= 8 ? *id_baru : uuid_v4();
    // Sending the same client id again answers with `sudah` and writes nothing, so a repeated
    // request does not record the journal twice. The number worked out above is then not used up.
    if (COBA(db.nilai<int64_t>("SELECT count(*) FROM jurnal WHERE id = ?1", id)).value_or(0) > 0)
      return json{{"sudah", true}, {"id", id}};
    std::optional<std::string> proyek_id = teks_opsional(args, "proyek_id");
    // An empty project becomes NULL, which is what the listing tests to recognise a company
    // journal.
    if (proyek_id && proyek_id->empty()) proyek_id.reset();
    PASTIKAN(db.ubah(
        "INSERT INTO jurnal(id, nomor, tanggal, uraian, baris, proyek_id, pembuat, dibuat) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8)",
        id, nomor, *tanggal, uraian, simpan.dump(), proyek_id, teks_opsional(args, "_oleh").value_or(""),
        waktu_teks()));
    return json{{"id", id}, {"nomor", nomor}};
  });
}

HasilOperasi akun_jurnal_batal(Db& db, const json& args) {
  return dalam_savepoint(db, [&]() -> HasilOperasi {
    const std::string id = COBA(teks_wajib(args, "id", "Jurnal"));
    // Trimmed before the test, so a reason of blanks alone is refused.
    const std::string alasan(pangkas(teks_opsional(args, "alasan").value_or("")));
    if (alasan.empty())
      return galat_pesan("Tulis alasan membatalkan jurnal (jurnal tidak dihapus agar jejaknya tetap ada).");
    // The status condition lets a journal be cancelled just once; a second attempt matches no row
    // and leaves the first reason in place.
    PASTIKAN(db.ubah("UPDATE jurnal SET status = 'batal', status_catatan = ?2 WHERE id = ?1 AND status = 'aktif'", id,
                     alasan));
    // Zero changed rows covers both an unknown id and a journal already cancelled, hence the one
    // message for the two.
    if (db.perubahan() == 0) return galat_pesan("Jurnal tidak ditemukan atau sudah dibatalkan.");
    return json{{"ok", true}};
  });
}

}  // namespace kestrova
