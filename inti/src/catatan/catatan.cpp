// The kinds of note, the note detail and list, numbering, and the lookups of
// work items that other modules share.
#include "inti/src/catatan/catatan.hpp"

#include <algorithm>
#include <unordered_map>

#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

// Both the id and the project must match, so an item that exists in another project counts 0,
// exactly like an unknown id.
Bantu<int64_t> item_di_proyek(Db& db, std::string_view item_id, std::string_view proyek_id) {
  auto n = COBA(db.nilai<int64_t>("SELECT count(*) FROM item WHERE id = ?1 AND proyek_id = ?2", item_id, proyek_id));
  return n.value_or(0);
}

// Looks the item up by id alone. A caller that also needs the item to belong to a given project
// has to ask item_di_proyek.
Bantu<std::optional<std::string>> uraian_item(Db& db, std::string_view item_id) {
  return db.nilai<std::string>("SELECT uraian FROM item WHERE id = ?1", item_id);
}

const std::vector<JenisCatatan>& jenis_catatan() {
  // Built on the first call and kept until the program ends, which is why cek_jenis_grup can hand
  // out pointers into it.
  static const std::vector<JenisCatatan> t = {
      {"uji", "mutu", "Hasil uji mutu", "UJI", {"lulus", "tidak lulus"}},
      {"ncr", "mutu", "Ketidaksesuaian (NCR)", "NCR", {"terbuka", "perbaikan", "ditutup"}},
      {"k3", "k3", "Catatan K3", "K3", {"dicatat", "ditindaklanjuti", "selesai"}},
      {"rfi", "surat", "Permintaan klarifikasi (RFI)", "RFI", {"diajukan", "dijawab", "ditutup"}},
      {"instruksi", "surat", "Instruksi pengawas", "INS", {"diterima", "dikerjakan", "selesai"}},
      {"gambar", "surat", "Shop drawing / gambar kerja", "SD", {"diajukan", "revisi", "disetujui", "ditolak"}},
      {"scm", "scm", "Rapat pembuktian (SCM)", "SCM", {"dijadwalkan", "dilaksanakan", "uji coba", "berhasil", "gagal"}},
  };
  return t;
}

// The kind is found before its group is compared, so the two refusals stay distinct: "ncr" asked
// for under "k3" is answered with its label and "bukan bagian menu ini", while a misspelt kind is
// "tidak dikenal".
Bantu<const JenisCatatan*> cek_jenis_grup(std::string_view grup, std::string_view jenis) {
  for (const auto& j : jenis_catatan()) {
    if (j.jenis != jenis) continue;
    if (j.grup != grup) return galat_bantu(isi_pesan("Catatan \"{}\" bukan bagian menu ini.", {std::string(j.label)}));
    return &j;
  }
  return galat_bantu(isi_pesan("Jenis catatan \"{}\" tidak dikenal.", {std::string(jenis)}));
}

// Judges the word alone, without the kind. A closing status added to the table in jenis_catatan
// has to be added here too, or its notes keep counting as open.
bool status_akhir(std::string_view status) {
  constexpr std::array<std::string_view, 8> AKHIR{"lulus",    "tidak lulus", "ditutup",  "selesai",
                                                  "disetujui", "ditolak",     "berhasil", "gagal"};
  return std::find(AKHIR.begin(), AKHIR.end(), status) != AKHIR.end();
}

namespace {

// A stored JSON text as the detail shows it: the parsed value when it is
// of the expected kind, else the empty one.
json urai_json(std::string_view teks, bool objek) {
  // With exceptions turned off, unreadable text parses to a discarded value. That is neither
  // object nor array, so it ends as the empty one below.
  json v = json::parse(teks, nullptr, false);
  if (objek) return v.is_object() ? v : json::object();
  return v.is_array() ? v : json::array();
}

// A deadline is missed only from the day after it: one that falls today is not yet late.
bool lewat_tenggat(const json& tenggat, std::string_view status) {
  // "dijawab" is not a closed status, but an answered RFI no longer waits on its deadline, so it
  // is excluded separately.
  if (!tenggat.is_string() || status_akhir(status) || status == "dijawab") return false;
  auto hari = tanggal_ke_hari(tenggat.get_ref<const std::string&>());
  return hari && *hari < hari_ini();
}

// The notes selected by `saring` (SQL after WHERE on catatan c, parameters
// ?1 and ?2) with their attachments: two reads for the whole list.
Bantu<json> detail_catatan(Db& db, std::string_view saring, std::string_view p1, std::string_view p2) {
  const std::string kolom =
      "c.id, c.proyek_id, c.jenis, c.nomor, c.tanggal, c.judul, c.isi, c.status, c.tenggat, c.item_id, "
      "c.terkait_id, c.pembuat, c.dibuat, c.diubah, c.riwayat";
  json hasil = json::array();
  std::unordered_map<std::string, size_t> indeks;
  {
    // `saring` becomes part of the SQL text, so it must be fixed text from the program, with
    // values passed through p1 and p2. The LEFT JOIN keeps notes that have no work item; their
    // item_uraian is null.
    auto st = COBA(db.siapkan("SELECT " + kolom +
                              ", i.uraian AS item_uraian FROM catatan c LEFT JOIN item i ON i.id = c.item_id WHERE " +
                              std::string(saring) + " ORDER BY c.tanggal DESC, c.nomor DESC"));
    PASTIKAN(st.ikat_semua(p1, p2));
    const KolomBernama k(st);
    const std::pair<const char*, int> teks[] = {{"id", k["id"]}, {"proyek_id", k["proyek_id"]}, {"jenis", k["jenis"]},
        {"nomor", k["nomor"]}, {"tanggal", k["tanggal"]}, {"judul", k["judul"]}, {"status", k["status"]},
        {"pembuat", k["pembuat"]}, {"dibuat", k["dibuat"]}, {"diubah", k["diubah"]}};
    const std::pair<const char*, int> atau_null[] = {{"tenggat", k["tenggat"]}, {"item_id", k["item_id"]},
        {"terkait_id", k["terkait_id"]}, {"item_uraian", k["item_uraian"]}};
    const int c_isi = k["isi"], c_riwayat = k["riwayat"];
    while (COBA(st.langkah())) {
      json d = json::object();
      for (auto [n, i] : teks) d[n] = st.kolom_teks(i);
      // A NULL column stays JSON null instead of becoming empty text; lewat_tenggat relies on this
      // to recognise a note without a deadline.
      for (auto [n, i] : atau_null) d[n] = st.kolom_null(i) ? json() : json(st.kolom_teks(i));
      d["isi"] = urai_json(st.kolom_teks_lihat(c_isi), true);
      d["riwayat"] = urai_json(st.kolom_teks_lihat(c_riwayat), false);
      // Reads the deadline and status from `d`, so it must come after the loops that fill them.
      d["lewat_tenggat"] = lewat_tenggat(d["tenggat"], d["status"].get_ref<const std::string&>());
      d["berkas"] = json::array();
      d["jumlah_berkas"] = 0;
      // The size before the push is the position this note is about to take. The id has to be read
      // here, before `d` is moved away.
      indeks[d["id"].get<std::string>()] = hasil.size();
      hasil.push_back(std::move(d));
    }
  }
  if (hasil.empty()) return hasil;
  // The same filter and parameters run again, so the attachments belong to the same selection.
  // Only `c` is joined in both statements, so the filter must not name columns of `i`.
  auto st = COBA(db.siapkan(
      "SELECT b.catatan_id, b.id, b.nama, b.ukuran FROM catatan_berkas b JOIN catatan c ON c.id = b.catatan_id "
      "WHERE " + std::string(saring) + " ORDER BY b.dibuat, b.rowid"));
  PASTIKAN(st.ikat_semua(p1, p2));
  while (COBA(st.langkah())) {
    auto it = indeks.find(std::string(st.kolom_teks_lihat(0)));
    // An attachment whose note was not in the first read is skipped, since it has no place in the
    // list.
    if (it == indeks.end()) continue;
    json& d = hasil[it->second];
    d["berkas"].push_back({{"id", st.kolom_teks(1)}, {"nama", st.kolom_teks(2)}, {"ukuran", st.kolom_int(3)}});
    d["jumlah_berkas"] = d["berkas"].size();
  }
  return hasil;
}

}  // namespace

// The kinds travel as one JSON array text that json_each turns into rows, so a list of whatever
// length needs a single parameter. An empty list selects no notes.
Bantu<json> daftar_catatan_jenis(Db& db, std::string_view proyek_id, const std::vector<std::string>& jenis) {
  return detail_catatan(db, "c.proyek_id = ?1 AND c.jenis IN (SELECT value FROM json_each(?2))", proyek_id,
                        json(jenis).dump());
}

Bantu<json> baca_catatan(Db& db, std::string_view id) {
  // The filter mentions ?2 as well because detail_catatan binds two parameters in both of its
  // statements.
  auto d = COBA(detail_catatan(db, "c.id = ?1 AND ?2 = ''", id, ""));
  if (d.empty()) return galat_bantu("Catatan tidak ditemukan.");
  return std::move(d[0]);
}

// Counts the rows already stored, so it must be called before the new note is inserted. With three
// tests in the project, the next is "UJI-004".
Bantu<std::string> nomor_catatan_baru(Db& db, std::string_view proyek_id, std::string_view jenis,
                                      std::string_view awalan) {
  auto n = COBA(db.nilai<int64_t>("SELECT count(*) FROM catatan WHERE proyek_id = ?1 AND jenis = ?2", proyek_id,
                                  jenis))
               .value_or(0);
  std::string angka = std::to_string(n + 1);
  // The size check also keeps the unsigned subtraction from wrapping around: "1000" is longer than
  // three digits and is left unpadded.
  if (angka.size() < 3) angka.insert(0, 3 - angka.size(), '0');
  return std::string(awalan) + "-" + angka;
}

}  // namespace kestrova
