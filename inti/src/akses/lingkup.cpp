// Project resolution and project scope.
#include "inti/src/akses/lingkup.hpp"

#include "inti/src/lib/arahkan/arahkan.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

struct TabelRekaman {
  std::string_view tabel;
  std::string_view sql;
};

// One fixed query per record table: the table name never reaches SQL text
// from outside.
constexpr TabelRekaman TABEL_REKAMAN[] = {
    {"item", "SELECT proyek_id FROM item WHERE id = ?1"},
    {"bagian", "SELECT proyek_id FROM bagian WHERE id = ?1"},
    {"cco", "SELECT proyek_id FROM cco WHERE id = ?1"},
    {"mc", "SELECT proyek_id FROM mc WHERE id = ?1"},
    {"po", "SELECT proyek_id FROM po WHERE id = ?1"},
    {"mr", "SELECT proyek_id FROM mr WHERE id = ?1"},
    {"termin", "SELECT proyek_id FROM termin WHERE id = ?1"},
    {"besi_versi", "SELECT proyek_id FROM besi_versi WHERE id = ?1"},
    {"kas", "SELECT proyek_id FROM kas WHERE id = ?1"},
    {"utang", "SELECT proyek_id FROM utang WHERE id = ?1"},
    {"bon_upah", "SELECT proyek_id FROM bon_upah WHERE id = ?1"},
    {"borongan", "SELECT proyek_id FROM borongan WHERE id = ?1"},
    {"opname_bor", "SELECT proyek_id FROM opname_bor WHERE id = ?1"},
    {"lap_harian", "SELECT proyek_id FROM lap_harian WHERE id = ?1"},
    {"lap_foto", "SELECT proyek_id FROM lap_foto WHERE id = ?1"},
    {"dokumen", "SELECT proyek_id FROM dokumen WHERE id = ?1"},
    {"serah_terima", "SELECT proyek_id FROM serah_terima WHERE id = ?1"},
    {"serah_bagian", "SELECT proyek_id FROM serah_bagian WHERE id = ?1"},
    {"cacat", "SELECT proyek_id FROM cacat WHERE id = ?1"},
    {"faktur", "SELECT proyek_id FROM faktur WHERE id = ?1"},
    {"bupot", "SELECT proyek_id FROM bupot WHERE id = ?1"},
    {"catatan", "SELECT proyek_id FROM catatan WHERE id = ?1"},
    {"catatan_berkas",
     "SELECT c.proyek_id FROM catatan_berkas b JOIN catatan c ON c.id = b.catatan_id WHERE b.id = ?1"},
    {"mutu_rencana", "SELECT proyek_id FROM mutu_rencana WHERE id = ?1"},
    {"alat", "SELECT proyek_id FROM alat WHERE id = ?1"},
    {"jurnal", "SELECT proyek_id FROM jurnal WHERE id = ?1"},
};

enum class Jenis {
  IdSendiri,       // the id argument is the project
  Rekaman,         // the record's project
  RekamanArgumen,  // the record's project, else proyek_id
  BaruRekaman,     // empty id: proyek_id; otherwise the record's project
  SalahSatu,       // the first of the operation's rows whose key is given
};

struct Resolusi {
  std::string_view operasi;
  Jenis jenis;
  std::string_view tabel;  // empty for IdSendiri
  std::string_view kunci;
};

// Operations that name a record. Every other operation takes its project
// from the proyek_id argument. New record kinds are one row each.
constexpr Resolusi TABEL_RESOLUSI[] = {
    {"proyek.buka", Jenis::IdSendiri, "", "id"},
    {"proyek.ubah", Jenis::IdSendiri, "", "id"},
    {"proyek.hapus", Jenis::IdSendiri, "", "id"},
    {"proyek.hitung", Jenis::IdSendiri, "", "id"},
    {"item.ubah", Jenis::Rekaman, "item", "id"},
    {"item.hapus", Jenis::Rekaman, "item", "id"},
    {"item.pindah", Jenis::Rekaman, "item", "id"},
    {"item.pasang_ahsp", Jenis::Rekaman, "item", "id"},
    {"jadwal.ubah", Jenis::Rekaman, "item", "id"},
    {"rap.ubah", Jenis::Rekaman, "item", "id"},
    {"rap.analisa", Jenis::Rekaman, "item", "id"},
    {"rap.koef_ubah", Jenis::Rekaman, "item", "id"},
    {"rap.pakai_analisa", Jenis::Rekaman, "item", "id"},
    {"bagian.ubah", Jenis::Rekaman, "bagian", "id"},
    {"bagian.hapus", Jenis::Rekaman, "bagian", "id"},
    {"bagian.pindah", Jenis::Rekaman, "bagian", "id"},
    {"cco.baca", Jenis::Rekaman, "cco", "id"},
    {"cco.simpan", Jenis::Rekaman, "cco", "id"},
    {"cco.status", Jenis::Rekaman, "cco", "id"},
    {"cco.hapus", Jenis::Rekaman, "cco", "id"},
    {"cco.isi_mc0", Jenis::Rekaman, "cco", "id"},
    {"mc.ubah", Jenis::Rekaman, "mc", "id"},
    {"mc.status", Jenis::Rekaman, "mc", "id"},
    {"mc.ubah_item", Jenis::Rekaman, "mc", "id"},
    {"po.baca", Jenis::Rekaman, "po", "id"},
    {"po.status", Jenis::Rekaman, "po", "id"},
    {"permintaan.baca", Jenis::Rekaman, "mr", "id"},
    {"permintaan.periksa", Jenis::Rekaman, "mr", "id"},
    {"termin.baca", Jenis::Rekaman, "termin", "id"},
    {"termin.ubah", Jenis::Rekaman, "termin", "id"},
    {"termin.hapus", Jenis::Rekaman, "termin", "id"},
    {"termin.status", Jenis::Rekaman, "termin", "id"},
    {"termin.isi_lapangan", Jenis::Rekaman, "termin", "id"},
    {"eskalasi.ke_termin", Jenis::Rekaman, "termin", "termin_id"},
    {"besi.versi_ubah", Jenis::Rekaman, "besi_versi", "id"},
    {"besi.versi_hapus", Jenis::Rekaman, "besi_versi", "id"},
    {"besi.versi_tetapkan", Jenis::Rekaman, "besi_versi", "id"},
    {"besi.item_simpan", Jenis::Rekaman, "besi_versi", "versi_id"},
    {"besi.impor_terapkan", Jenis::Rekaman, "besi_versi", "versi_id"},
    {"kas.baca", Jenis::Rekaman, "kas", "id"},
    {"kas.status", Jenis::Rekaman, "kas", "id"},
    {"kas.foto", Jenis::Rekaman, "kas", "kas_id"},
    {"kaskecil.foto", Jenis::Rekaman, "kas", "kas_id"},
    {"utang.baca", Jenis::Rekaman, "utang", "id"},
    {"utang.batal", Jenis::Rekaman, "utang", "id"},
    {"upah.bon_baca", Jenis::Rekaman, "bon_upah", "id"},
    {"upah.bon_ubah", Jenis::Rekaman, "bon_upah", "id"},
    {"upah.bon_hapus", Jenis::Rekaman, "bon_upah", "id"},
    {"upah.bon_status", Jenis::Rekaman, "bon_upah", "id"},
    {"upah.bon_isi_ulang", Jenis::Rekaman, "bon_upah", "id"},
    {"borongan.baca", Jenis::Rekaman, "borongan", "id"},
    {"borongan.opname_buat", Jenis::Rekaman, "borongan", "borongan_id"},
    {"borongan.opname_baca", Jenis::Rekaman, "opname_bor", "id"},
    {"borongan.opname_ubah", Jenis::Rekaman, "opname_bor", "id"},
    {"borongan.opname_hapus", Jenis::Rekaman, "opname_bor", "id"},
    {"borongan.opname_status", Jenis::Rekaman, "opname_bor", "id"},
    {"lapangan.baca", Jenis::Rekaman, "lap_harian", "id"},
    {"lapangan.periksa", Jenis::Rekaman, "lap_harian", "id"},
    {"lapangan.foto", Jenis::Rekaman, "lap_harian", "lap_id"},
    {"lapangan.foto_unduh", Jenis::Rekaman, "lap_foto", "id"},
    {"dokumen.unduh", Jenis::Rekaman, "dokumen", "id"},
    {"dokumen.hapus", Jenis::Rekaman, "dokumen", "id"},
    {"penutupan.serah_status", Jenis::Rekaman, "serah_terima", "id"},
    {"phos.status", Jenis::Rekaman, "serah_bagian", "id"},
    {"phos.simpan", Jenis::RekamanArgumen, "serah_bagian", "id"},
    {"penutupan.cacat_status", Jenis::Rekaman, "cacat", "id"},
    {"penutupan.cacat_simpan", Jenis::RekamanArgumen, "cacat", "id"},
    {"penutupan.cacat_foto", Jenis::Rekaman, "cacat", "cacat_id"},
    {"penutupan.cacat_foto_unduh", Jenis::Rekaman, "cacat", "cacat_id"},
    {"pajak.faktur_simpan", Jenis::RekamanArgumen, "faktur", "id"},
    {"pajak.faktur_batal", Jenis::RekamanArgumen, "faktur", "id"},
    {"pajak.bupot_simpan", Jenis::RekamanArgumen, "bupot", "id"},
    {"pajak.bupot_batal", Jenis::RekamanArgumen, "bupot", "id"},
    {"akun.jurnal_batal", Jenis::Rekaman, "jurnal", "id"},
    {"mutu.rencana_hapus", Jenis::Rekaman, "mutu_rencana", "id"},
    {"mutu.rencana_simpan", Jenis::BaruRekaman, "mutu_rencana", "id"},
    // A bill proposal names an order or else a unit, read trimmed as the
    // handler reads them.
    {"utang.usul", Jenis::SalahSatu, "po", "po_id"},
    {"utang.usul", Jenis::SalahSatu, "alat", "alat_id"},
};

// The register groups share one set of record actions.
struct ResolusiRegister {
  std::string_view aksi;
  Jenis jenis;
  std::string_view tabel;
  std::string_view kunci;
};
constexpr ResolusiRegister TABEL_REGISTER[] = {
    {"catatan_status", Jenis::Rekaman, "catatan", "id"},
    {"catatan_hapus", Jenis::Rekaman, "catatan", "id"},
    {"catatan_simpan", Jenis::BaruRekaman, "catatan", "id"},
    {"berkas_tambah", Jenis::Rekaman, "catatan", "catatan_id"},
    {"berkas_unduh", Jenis::Rekaman, "catatan_berkas", "id"},
    {"berkas_hapus", Jenis::Rekaman, "catatan_berkas", "id"},
};

std::optional<Resolusi> cari_resolusi(std::string_view operasi) {
  for (const auto& r : TABEL_RESOLUSI)
    if (r.operasi == operasi) return r;
  auto titik = operasi.find('.');
  if (titik == std::string_view::npos) return std::nullopt;
  std::string_view grup = operasi.substr(0, titik);
  if (grup != "k3" && grup != "mutu" && grup != "scm" && grup != "surat") return std::nullopt;
  std::string_view aksi = operasi.substr(titik + 1);
  for (const auto& r : TABEL_REGISTER)
    if (r.aksi == aksi) return Resolusi{operasi, r.jenis, r.tabel, r.kunci};
  return std::nullopt;
}

Bantu<std::optional<std::string>> cocokkan(std::string calon, const std::optional<std::string>& proyek_arg) {
  if (proyek_arg && *proyek_arg != calon)
    return std::unexpected(std::string("Data tidak cocok dengan proyeknya."));
  return std::optional<std::string>(std::move(calon));
}

}  // namespace

Bantu<std::optional<std::string>> proyek_dari_tabel(Db& db, std::string_view tabel, std::string_view id) {
  for (const auto& t : TABEL_REKAMAN) {
    if (t.tabel != tabel) continue;
    auto st = COBA(db.siapkan(t.sql));
    PASTIKAN(st.ikat(1, id));
    if (!COBA(st.langkah())) return std::optional<std::string>{};
    // A row without a project (a voucher of the office) is the empty project.
    if (st.kolom_null(0)) return std::optional<std::string>{std::string()};
    return std::optional<std::string>{st.kolom_teks(0)};
  }
  return std::unexpected(galat_db(std::string("no such table: ") + std::string(tabel)));
}

Bantu<std::optional<std::string>> proyek_operasi(Db& db, std::string_view operasi, const json& args) {
  std::string id = teks_opsional(args, "id").value_or("");
  std::optional<std::string> proyek_arg = teks_opsional(args, "proyek_id");
  // A project id that is blank once trimmed is a missing one, as for every
  // other argument: the handler asks for it, where a project that does not
  // exist would be refused as not found. A given id is compared as sent.
  if (proyek_arg && pangkas(*proyek_arg).empty()) proyek_arg.reset();
  if (pangkas(id).empty()) id.clear();
  auto r = cari_resolusi(operasi);
  if (!r) return proyek_arg;
  if (r->jenis == Jenis::IdSendiri) return cocokkan(id, proyek_arg);
  if (r->jenis == Jenis::SalahSatu) {
    for (const auto& b : TABEL_RESOLUSI) {
      if (b.operasi != operasi) continue;
      auto t = teks_opsional(args, b.kunci);
      std::string_view kunci = t ? pangkas(*t) : std::string_view();
      if (kunci.empty()) continue;
      auto dari_rekaman = COBA(proyek_dari_tabel(db, b.tabel, kunci));
      if (!dari_rekaman) return proyek_arg;
      return cocokkan(std::move(*dari_rekaman), proyek_arg);
    }
    return proyek_arg;
  }
  std::string kunci = r->kunci == "id" ? id : teks_opsional(args, r->kunci).value_or("");
  if (r->jenis == Jenis::BaruRekaman && kunci.empty()) return proyek_arg;
  auto dari_rekaman = COBA(proyek_dari_tabel(db, r->tabel, kunci));
  // A key that names no row falls back to proyek_id for every record kind,
  // so a missing record never skips the scope check of a named project.
  if (!dari_rekaman) return proyek_arg;
  return cocokkan(std::move(*dari_rekaman), proyek_arg);
}

Bantu<bool> rekening_di_luar_lingkup(Db& db, const ProfilPengguna& p, std::string_view operasi, const json& args) {
  if (p.semua_proyek || !args.is_object()) return false;
  std::string ids[3];
  int n = 0;
  for (const char* kunci : {"rekening_id", "rekening_ke"})
    if (auto t = teks_opsional(args, kunci)) ids[n++] = std::string(pangkas(*t));
  if (operasi == "kas.rekening_simpan")
    if (auto t = teks_opsional(args, "id")) ids[n++] = std::string(pangkas(*t));
  if (n == 0) return false;
  // One statement for all the names; an empty slot names no account.
  auto luar = COBA(db.nilai<int64_t>(
      "SELECT EXISTS (SELECT 1 FROM rekening r WHERE r.id IN (?1, ?2, ?3) AND r.proyek_id IS NOT NULL "
      "AND NOT EXISTS (SELECT 1 FROM akses_proyek a WHERE a.pengguna_id = ?4 AND a.proyek_id = r.proyek_id))",
      ids[0], ids[1], ids[2], p.id));
  return luar.value_or(0) != 0;
}

Bantu<bool> cek_akses_proyek(Db& db, const ProfilPengguna& p, std::string_view proyek_id) {
  if (p.semua_proyek) return true;
  auto n = COBA(db.nilai<int64_t>(
      "SELECT count(*) FROM akses_proyek WHERE pengguna_id = ?1 AND proyek_id = ?2", p.id, proyek_id));
  return n.value_or(0) > 0;
}

HasilOperasi saring_daftar_proyek(Db& db, const ProfilPengguna& p, json semua) {
  bool lihat_total = periksa_hak(p, "proyek", 'L');
  json hasil = json::array();
  if (!semua.is_array()) return hasil;
  for (auto& el : semua) {
    std::string id;
    if (el.is_object()) {
      auto it = el.find("id");
      if (it != el.end() && it->is_string()) id = it->get<std::string>();
    }
    if (!COBA(cek_akses_proyek(db, p, id))) continue;
    if (!lihat_total && el.is_object()) el.erase("total");
    hasil.push_back(std::move(el));
  }
  return hasil;
}

HasilOperasi proyek_daftar(Db& db, const ProfilPengguna& p) {
  json semua = COBA(arahkan_operasi(db, "proyek.daftar", json::object()));
  return saring_daftar_proyek(db, p, std::move(semua));
}

}  // namespace kestrova

#include "inti/src/akses/uji_lama.hpp"
namespace kestrova::uji_lama {
std::optional<Resolusi> resolusi(std::string_view n) {
  auto r = cari_resolusi(n);
  if (!r) return std::nullopt;
  Resolusi h{static_cast<int>(r->jenis), std::string(r->tabel), std::string(r->kunci), "", ""};
  if (r->jenis == Jenis::SalahSatu) {
    int i = 0;
    for (const auto& b : TABEL_RESOLUSI)
      if (b.operasi == n && i++ == 1) {
        h.tabel2 = b.tabel;
        h.kunci2 = b.kunci;
      }
  }
  return h;
}
}  // namespace kestrova::uji_lama
