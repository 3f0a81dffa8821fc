// The archive checklist marks and closing a project: the marks users set
// against the thirteen archive kinds, archiving once the closing overview
// finds nothing that blocks it, and opening the archive again.
#include <string>

#include "inti/src/besi/besi.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/penutupan/dalam.hpp"
#include "inti/src/penutupan/penutupan.hpp"

namespace kestrova {

using penutupan_dalam::JENIS_ARSIP;

// Saves one archive mark. An archived project, an unknown kind and a document of another project
// are each refused before the write, so a failed save leaves the old mark as it was. The table
// keeps one row per project and kind.
HasilOperasi penutupan_arsip_simpan(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(cek_belum_diarsipkan(db, proyek_id));
  auto kode = COBA(teks_wajib(args, "kode", "Dokumen"));
  bool dikenal = false;
  for (const auto& j : JENIS_ARSIP) dikenal = dikenal || j.kode == kode;
  if (!dikenal) return galat_pesan("Jenis dokumen arsip tidak dikenal.");
  // Missing and blank both end as the empty string here, which skips the ownership check and is
  // stored as NULL.
  const std::string dokumen_id(pangkas(teks_opsional(args, "dokumen_id").value_or(std::string())));
  if (!dokumen_id.empty() && COBA(dokumen_milik_proyek(db, dokumen_id, proyek_id)) == 0)
    return galat_pesan("Dokumen rujukan tidak ada di proyek ini.");
  auto it = args.find("ada");
  // An explicit boolean wins, even false beside a linked document. Anything else, such as the text
  // "ya", counts as not given, and the link alone decides.
  const bool ada = it != args.end() && it->is_boolean() ? it->get<bool>() : !dokumen_id.empty();
  const std::string catatan(pangkas(teks_opsional(args, "catatan").value_or(std::string())));
  // Each save replaces the whole mark.
  PASTIKAN(db.ubah(
      "INSERT INTO arsip(proyek_id, kode, ada, dokumen_id, catatan, oleh, diubah) VALUES (?1,?2,?3,?4,?5,?6,?7) "
      "ON CONFLICT(proyek_id, kode) DO UPDATE SET ada = excluded.ada, dokumen_id = excluded.dokumen_id, "
      "catatan = excluded.catatan, oleh = excluded.oleh, diubah = excluded.diubah",
      proyek_id, kode, ada ? 1 : 0, dokumen_id.empty() ? json(nullptr) : json(dokumen_id), catatan,
      teks_opsional(args, "_oleh").value_or(std::string()), waktu_teks()));
  return json{{"ok", true}};
}

// An archived project is answered with `sudah` before anything is written, so the first date and
// name stay.
HasilOperasi penutupan_arsip_tutup(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  if (COBA(baca_tutup_arsip(db, proyek_id))) return json{{"sudah", true}};
  auto baca = COBA(penutupan_baca(db, json{{"proyek_id", proyek_id}}));
  std::string syarat;
  if (auto s = baca.find("syarat_arsip"); s != baca.end())
    for (const auto& t : kumpulkan_teks_json(*s)) syarat += (syarat.empty() ? "" : " ") + t;
  // The blocking texts are joined in the order the overview lists them, separated by one space.
  if (!syarat.empty()) return galat_pesan("Proyek belum bisa diarsipkan: " + syarat);
  PASTIKAN(db.ubah("UPDATE proyek SET tutup_arsip = ?2, tutup_oleh = ?3 WHERE id = ?1", proyek_id,
                   tanggal_dari_hari(hari_ini()), teks_opsional(args, "_oleh").value_or(std::string())));
  // Missing documents do not block. Their names go back to the caller after the project is already
  // archived.
  json belum = json::array();
  if (auto d = baca.find("arsip_daftar"); d != baca.end() && d->is_array())
    for (const auto& r : *d) {
      auto ada = r.find("ada");
      auto nama = r.find("nama");
      if (nama != r.end() && nama->is_string() && !(ada != r.end() && ada->is_boolean() && ada->get<bool>()))
        belum.push_back(*nama);
    }
  return json{{"ok", true}, {"dokumen_belum", std::move(belum)}};
}

// The reason is checked before the state, so a blank one gets its own message even when the
// project is open.
HasilOperasi penutupan_arsip_buka(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  if (pangkas(teks_opsional(args, "catatan").value_or(std::string())).empty())
    return galat_pesan("Tulis alasan membuka arsip (tercatat di jejak).");
  if (!COBA(baca_tutup_arsip(db, proyek_id))) return galat_pesan("Proyek ini belum diarsipkan.");
  // Both columns are cleared together. The marks in `arsip` are left alone and count again at the
  // next archiving.
  PASTIKAN(db.ubah("UPDATE proyek SET tutup_arsip = NULL, tutup_oleh = NULL WHERE id = ?1", proyek_id));
  return json{{"ok", true}};
}

}  // namespace kestrova
