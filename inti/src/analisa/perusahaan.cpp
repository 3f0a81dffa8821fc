// The company library: sending a project analysis to it, listing its
// analyses, searching the components an analysis can use, and making a
// component in a project (and, when asked, in the library).
#include <cmath>
#include <set>
#include <vector>

#include "inti/src/analisa/analisa.hpp"
#include "inti/src/analisa/dalam.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova {

using namespace analisa_dalam;

namespace {

// Every project table keyed by component code. A code that changes in the
// project must change in all of them together, or a breakdown is left
// behind under a code no price row has.
constexpr std::string_view TABEL_KODE_KOMPONEN[] = {
    "UPDATE harga SET kode = ?3 WHERE proyek_id = ?1 AND kode = ?2",
    "UPDATE ahsp_komp SET kode = ?3 WHERE proyek_id = ?1 AND kode = ?2",
    "UPDATE harga_rincian SET kode = ?3 WHERE proyek_id = ?1 AND kode = ?2",
    "UPDATE harga_rincian_atur SET kode = ?3 WHERE proyek_id = ?1 AND kode = ?2",
};

// Runs the statements in turn and stops at the first failure, so a code could end up changed in
// some tables only. It opens no transaction itself: call it inside one, as analisa_ke_pustaka
// does.
Bantu<void> ganti_kode_komponen(Db& db, std::string_view proyek_id, std::string_view lama, std::string_view baru) {
  for (auto sql : TABEL_KODE_KOMPONEN) PASTIKAN(db.ubah(sql, proyek_id, lama, baru));
  return {};
}

}  // namespace

// All checks and reads come before the transaction. Inside it the order matters: the project's
// components get their library codes first, then the analysis row is written, then its lines are
// copied, so that the copied lines already carry the new codes.
HasilOperasi analisa_ke_pustaka(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  auto kode = COBA(teks_wajib(args, "kode", "Kode analisa"));
  auto a = COBA(db.satu("SELECT uraian, satuan, sumber, asal FROM ahsp WHERE proyek_id = ?1 AND kode = ?2", proyek.id,
                        kode));
  if (!a) return galat_pesan("Analisa tidak ditemukan.");
  const std::string sumber = (*a)["sumber"].get<std::string>();
  if (sumber == "pupr")
    return galat_pesan(
        "AHSP PUPR sudah tersedia di pustaka sektor; salin dulu menjadi analisa sendiri bila ingin diubah.");

  // The project's own components that the analysis uses become library
  // components, which renames them in the project.
  auto milik_proyek = COBA(db.semua(
      "SELECT DISTINCT h.kode, h.nama, h.satuan, h.jenis, h.harga FROM harga h JOIN ahsp_komp k "
      "ON k.proyek_id = h.proyek_id AND k.kode = h.kode "
      "WHERE h.proyek_id = ?1 AND k.ahsp_kode = ?2 AND h.kode LIKE 'KP.%' ORDER BY h.kode",
      proyek.id, kode));
  // Under contract the estimate is locked: renaming its components would
  // rewrite it.
  if (!milik_proyek.empty() && COBA(baca_tahap(db, proyek.id)) == "kontrak") return galat_pesan(PESAN_KUNCI_KONTRAK);

  // One time for the whole call, so a new row has equal dibuat and diubah.
  const std::string sekarang = waktu_teks();
  auto tx = COBA(Tx::mulai(db));
  // The list was read in full before this loop, so the renames made here don't change what is
  // looped over.
  for (const json& k : milik_proyek) {
    // Numbered over the library, skipping any code the project already
    // prices (a project brought from another workspace may hold "KU." codes
    // this library never made).
    auto baru = COBA(kode_baru(db, "KU.", {"komponen_pt", "harga"}, proyek.id));
    PASTIKAN(db.ubah(
        "INSERT INTO komponen_pt(kode, nama, satuan, jenis, harga, dibuat, diubah) VALUES (?1,?2,?3,?4,?5,?6,?6)", baru,
        k["nama"], k["satuan"], k["jenis"], k["harga"], sekarang));
    // The updates filter on project and code only, so the project's other analyses that use this
    // component follow the rename too.
    PASTIKAN(ganti_kode_komponen(db, proyek.id, k["kode"].get<std::string>(), baru));
  }

  // An analysis taken from this library goes back to its own code; one
  // whose code the library does not hold (a project from another
  // workspace) gets a new code rather than failing or landing elsewhere.
  std::string target;
  // Stays false unless the source, the code's prefix and the library lookup all agree. An "AP."
  // code alone is not enough to overwrite a library analysis.
  bool ada_di_pustaka = false;
  if (sumber == "perusahaan" && kode.starts_with("AP."))
    ada_di_pustaka = COBA(db.nilai<int64_t>("SELECT count(*) FROM analisa_pt WHERE kode = ?1", kode)).value_or(0) > 0;
  if (ada_di_pustaka) {
    target = kode;
    // asal and dibuat are left as first stored; only the description, unit and change time follow
    // the project.
    PASTIKAN(db.ubah("UPDATE analisa_pt SET uraian = ?2, satuan = ?3, diubah = ?4 WHERE kode = ?1", target,
                     (*a)["uraian"], (*a)["satuan"], sekarang));
    // The old lines go before the insert below; otherwise the new lines would be added to them,
    // and components dropped in the project would remain.
    PASTIKAN(db.ubah("DELETE FROM analisa_pt_komp WHERE analisa_kode = ?1", target));
  } else {
    // The project's own analysis keeps its code. Only the returned kode tells the caller which
    // code the library gave it.
    target = COBA(kode_baru(db, "AP.", {"analisa_pt"}));
    PASTIKAN(db.ubah(
        "INSERT INTO analisa_pt(kode, uraian, satuan, asal, dibuat, diubah) VALUES (?1,?2,?3,?4,?5,?5)", target,
        (*a)["uraian"], (*a)["satuan"], (*a)["asal"], sekarang));
  }
  // Name, unit and type come from the project's harga rows, while order and coefficient come from
  // the analysis. The join is on the renamed code, which ganti_kode_komponen changed on both
  // sides. No price is copied to the lines.
  PASTIKAN(db.ubah(
      "INSERT INTO analisa_pt_komp(analisa_kode, urut, kode, nama, satuan, jenis, koef) "
      "SELECT ?3, k.urut, k.kode, h.nama, h.satuan, h.jenis, k.koef FROM ahsp_komp k "
      "JOIN harga h ON h.proyek_id = k.proyek_id AND h.kode = k.kode "
      "WHERE k.proyek_id = ?1 AND k.ahsp_kode = ?2 ORDER BY k.urut",
      proyek.id, kode, target));
  PASTIKAN(tx.selesai());
  return json{{"kode", target}};
}

// Reads the whole library and filters it here, because the word matching is done by Pencarian and
// not in SQL. An analysis without lines is still listed, with komponen 0.
HasilOperasi pustaka_daftar(Db& db, const json& args) {
  const Pencarian cari(args);
  auto baris = COBA(db.semua(
      "SELECT /* seluruh: daftar pustaka analisa perusahaan */ a.kode, a.uraian, a.satuan, a.asal, a.diubah, "
      "(SELECT count(*) FROM analisa_pt_komp k WHERE k.analisa_kode = a.kode) AS komponen "
      "FROM analisa_pt a ORDER BY a.kode"));
  json hasil = json::array();
  for (json& b : baris)
    if (cari.cocok(b["kode"].get<std::string>(), b["uraian"].get<std::string>())) hasil.push_back(std::move(b));
  return hasil;
}

// Gathers from three sources in order of precedence: the project's prices, the company library,
// the sector library. A code is offered once, from the first source that has it, and the result
// keeps this order, so the limit cuts sector entries first.
HasilOperasi komponen_cari(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  const Pencarian cari(args);
  const std::string jenis = teks_opsional(args, "jenis").value_or("");
  std::size_t batas = 50;
  if (args.is_object() && args.contains("batas") && args["batas"].is_number()) {
    const double b = std::trunc(args["batas"].get<double>());
    // The fraction is dropped and anything not above zero becomes 0: 12.9 gives 12, while 0.5 and
    // -3 give 0. The upper bound keeps the conversion from double in range, as converting a value
    // too large for the type is undefined.
    batas = !(b > 0) ? 0 : b > 1e15 ? static_cast<std::size_t>(1e15) : static_cast<std::size_t>(b);
  }
  // An empty jenis lets all types through.
  auto lolos = [&](const std::string& kode, const std::string& nama, const std::string& j) {
    return (jenis.empty() || j == jenis) && cari.cocok(kode, nama);
  };

  std::set<std::string> ditawarkan;
  json hasil = json::array();
  for (const json& h :
       COBA(db.semua("SELECT kode, nama, satuan, jenis, harga, kustom FROM harga WHERE proyek_id = ?1 ORDER BY jenis, kode",
                     proyek.id))) {
    const std::string kode = h["kode"].get<std::string>();
    // Recorded before the filter, so a project row hides library rows of the same code even when
    // it doesn't match. If the project names a code "pasir" and the library names it "semen", a
    // search for "semen" doesn't offer that code.
    ditawarkan.insert(kode);
    if (!lolos(kode, h["nama"].get<std::string>(), h["jenis"].get<std::string>())) continue;
    hasil.push_back(json{{"kode", kode},
                         {"nama", h["nama"]},
                         {"satuan", h["satuan"]},
                         {"jenis", h["jenis"]},
                         {"harga", h["harga"].get<double>()},
                         {"sumber", h["kustom"].get<int64_t>() == 1 ? "sendiri" : "proyek"}});
  }
  for (const json& k : COBA(db.semua(
           "SELECT /* seluruh: daftar pustaka komponen perusahaan */ kode, nama, satuan, jenis, harga FROM komponen_pt "
           "ORDER BY kode"))) {
    const std::string kode = k["kode"].get<std::string>();
    // insert reports false for a code already seen, which also records new ones for the sector
    // pass below.
    if (!ditawarkan.insert(kode).second) continue;
    if (!lolos(kode, k["nama"].get<std::string>(), k["jenis"].get<std::string>())) continue;
    hasil.push_back(json{{"kode", kode},
                         {"nama", k["nama"]},
                         {"satuan", k["satuan"]},
                         {"jenis", k["jenis"]},
                         {"harga", k["harga"].get<double>()},
                         {"sumber", "perusahaan"}});
  }
  // A null library adds nothing; a failed lookup ends the search with its error.
  if (const Pustaka* pustaka = COBA(pustaka_sektor(proyek.sektor))) {
    for (const KomponenPustaka& k : pustaka->sd) {
      if (!ditawarkan.insert(k.kode).second) continue;
      if (!lolos(k.kode, k.nama, k.jenis)) continue;
      // Estimated only for entries that passed the filter; one without an estimate is offered at
      // price 0.
      auto p = harga_perkiraan(proyek, k.kode, k.nama, k.satuan);
      hasil.push_back(json{{"kode", k.kode},
                           {"nama", k.nama},
                           {"satuan", k.satuan},
                           {"jenis", k.jenis},
                           {"harga", p ? p->harga : 0.0},
                           {"sumber", "pupr"}});
    }
  }
  // Counted before the cut: 80 matches under the default limit return 50 rows and jumlah 80.
  const auto jumlah = static_cast<int64_t>(hasil.size());
  if (hasil.size() > batas) hasil.erase(hasil.begin() + static_cast<std::ptrdiff_t>(batas), hasil.end());
  return json{{"hasil", std::move(hasil)}, {"jumlah", jumlah}};
}

// Always adds a price row to the project. With ke_pustaka the same code also goes to the company
// library; without it the "KP." code marks the component as the project's own, which
// analisa_ke_pustaka later looks for.
HasilOperasi komponen_buat(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto proyek = COBA(baca_proyek(db, proyek_id));
  auto nama = COBA(teks_wajib(args, "nama", "Nama komponen"));
  auto satuan = COBA(teks_wajib(args, "satuan", "Satuan"));
  const std::string jenis = teks_opsional(args, "jenis").value_or("B");
  if (jenis != "A" && jenis != "B" && jenis != "C") return galat_pesan("Jenis komponen harus Upah, Bahan, atau Alat.");
  const double harga = angka_opsional(args, "harga").value_or(0);
  // Written as a negation so that NaN is refused as well; a missing price counts as 0.
  if (!(harga >= 0)) return galat_pesan("Harga tidak boleh negatif.");
  // Only a JSON true counts; 1 or the text "true" leaves the component in the project alone.
  const bool ke_pustaka = args.is_object() && args.contains("ke_pustaka") && args["ke_pustaka"] == json(true);

  const std::string sekarang = waktu_teks();
  auto tx = COBA(Tx::mulai(db));
  std::string kode;
  if (ke_pustaka) {
    kode = COBA(kode_baru(db, "KU.", {"komponen_pt"}));
    PASTIKAN(db.ubah(
        "INSERT INTO komponen_pt(kode, nama, satuan, jenis, harga, dibuat, diubah) VALUES (?1,?2,?3,?4,?5,?6,?6)", kode,
        nama, satuan, jenis, harga, sekarang));
  } else {
    kode = COBA(kode_baru(db, "KP.", {"harga"}, proyek.id));
  }
  // kustom 1 is what makes komponen_cari report this row as "sendiri".
  PASTIKAN(db.ubah(
      "INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, otomatis, sumber, diubah, kustom) "
      "VALUES (?1,?2,?3,?4,?5,?6,0,'Diisi pengguna',?7,1)",
      proyek.id, kode, nama, satuan, jenis, harga, sekarang));
  // Inside the transaction, so the project's update and the new rows are committed together.
  PASTIKAN(sentuh_proyek(db, proyek.id));
  PASTIKAN(tx.selesai());
  return json{{"kode", kode}};
}

}  // namespace kestrova
