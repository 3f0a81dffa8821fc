// Project resolution and project scope.
#include "inti/src/akses/lingkup.hpp"

#include <algorithm>

#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/rab/proyek.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/lib/proyek_baca.hpp"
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
  return std::unexpected(galat_program("proyek_dari_tabel tidak mengenal tabel " + std::string(tabel)));
}

std::size_t perkiraan_kerja_besar(Db& db, const BarisOperasi& b, const json& args) {
  // A read of a project whose working set was not measured takes what the
  // largest of the mixed reads of a 50,000-item project (an open bill with
  // the estimate beside it) peaked at, near 330 MiB of the program's
  // memory: about 6.5 KiB an item. The measured ones (the register row's
  // kerja_proyek) take their own, most of them far less, so that more of
  // them run at once.
  constexpr KerjaProyek TAK_DIUKUR{std::size_t{8} << 20, 6656};
  if (b.kerja) {
    auto n = b.kerja(db, args);
    return n ? *n : KERJA_TANPA_PROYEK;
  }
  auto proyek = proyek_operasi(db, b, args);
  if (!proyek || !*proyek || (*proyek)->empty()) return KERJA_TANPA_PROYEK;
  auto n = perkiraan_jumlah_item(db, **proyek);
  if (!n) return KERJA_TANPA_PROYEK;
  const KerjaProyek k = b.kerja_proyek.per_item ? b.kerja_proyek : TAK_DIUKUR;
  return k.dasar + static_cast<std::size_t>(std::max<int64_t>(0, *n)) * k.per_item;
}

Bantu<std::optional<std::string>> proyek_operasi(Db& db, const BarisOperasi& baris, const json& args,
                                                 std::optional<ProyekRekaman>* dibaca) {
  auto baca = [&](std::string_view tabel, std::string_view kunci) -> Bantu<std::optional<std::string>> {
    auto r = COBA(proyek_dari_tabel(db, tabel, kunci));
    if (dibaca) *dibaca = ProyekRekaman{tabel, std::string(kunci), r};
    return r;
  };
  std::string id = teks_opsional(args, "id").value_or("");
  std::optional<std::string> proyek_arg = teks_opsional(args, "proyek_id");
  // A project id that is blank once trimmed is a missing one, as for every
  // other argument: the handler asks for it, where a project that does not
  // exist would be refused as not found. A given id is compared as sent.
  if (proyek_arg && pangkas(*proyek_arg).empty()) proyek_arg.reset();
  if (pangkas(id).empty()) id.clear();
  // How the project is found is the operation's row (daftar_operasi.cpp).
  const LingkupProyek& cara = baris.proyek;
  switch (cara.cara) {
    case CaraProyek::argumen:
      return proyek_arg;
    case CaraProyek::id_sendiri:
      return cocokkan(id, proyek_arg);
    case CaraProyek::salah_satu:
      for (const RekamanProyek& r : {cara.rekaman, cara.atau}) {
        auto t = teks_opsional(args, r.kunci);
        std::string_view kunci = t ? pangkas(*t) : std::string_view();
        if (kunci.empty()) continue;
        auto dari_rekaman = COBA(baca(r.tabel, kunci));
        if (!dari_rekaman) return proyek_arg;
        return cocokkan(std::move(*dari_rekaman), proyek_arg);
      }
      return proyek_arg;
    case CaraProyek::rekaman:
    case CaraProyek::rekaman_argumen:
    case CaraProyek::baru_rekaman:
      break;
  }
  std::string kunci = cara.rekaman.kunci == "id" ? id : teks_opsional(args, cara.rekaman.kunci).value_or("");
  if (cara.cara == CaraProyek::baru_rekaman && kunci.empty()) return proyek_arg;
  auto dari_rekaman = COBA(baca(cara.rekaman.tabel, kunci));
  // A key that names no row falls back to proyek_id for every record kind,
  // so a missing record never skips the scope check of a named project.
  if (!dari_rekaman) return proyek_arg;
  return cocokkan(std::move(*dari_rekaman), proyek_arg);
}

Bantu<bool> rekening_di_luar_lingkup(Db& db, const ProfilPengguna& p, const BarisOperasi& baris,
                                     const json& args) {
  if (p.semua_proyek || !args.is_object()) return false;
  std::string ids[3];
  int n = 0;
  for (const char* kunci : {"rekening_id", "rekening_ke"})
    if (auto t = teks_opsional(args, kunci)) ids[n++] = std::string(pangkas(*t));
  if (baris.punya(Sifat::ID_REKENING))
    if (auto t = teks_opsional(args, "id")) ids[n++] = std::string(pangkas(*t));
  if (n == 0) return false;
  // One statement for all the names; an empty slot names no account.
  auto luar = COBA(db.nilai<int64_t>(
      "SELECT EXISTS (SELECT 1 FROM rekening r WHERE r.id IN (?1, ?2, ?3) AND r.proyek_id IS NOT NULL "
      "AND NOT EXISTS (SELECT 1 FROM akses_proyek a WHERE a.pengguna_id = ?4 AND a.proyek_id = r.proyek_id))",
      ids[0], ids[1], ids[2], p.id));
  return luar.value_or(0) != 0;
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
  json semua = COBA(daftar_proyek(db, json::object()));
  return saring_daftar_proyek(db, p, std::move(semua));
}

}  // namespace kestrova

