// Which project an operation touches, and whether a user may work in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inti/src/akses/profil.hpp"
#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// The project of an operation: none, a project id (possibly empty), or
// "Data tidak cocok dengan proyeknya." when the arguments name two
// different projects; a database failure is the galat_db text.
// `dibaca`, when given, receives the record's project it read on the way.
Bantu<std::optional<std::string>> proyek_operasi(Db& db, const BarisOperasi& baris, const json& args,
                                                 std::optional<ProyekRekaman>* dibaca = nullptr);

// What the working set of a large read (operasi_baca_besar) is estimated
// to come to, in bytes, before it runs: its share of the budget of large
// working sets (jatah_balasan.hpp). A read of one project holds rows,
// trees and reply text in proportion to the project's items: a base and
// so much per item. A read of the whole company (or whose project is not
// found, or whose items cannot be counted) takes a fixed share. One count
// of the project's items; a read whose register row counts its own rows
// (`kerja`: a register of movements, the journal) takes that count's.
inline constexpr std::size_t KERJA_TANPA_PROYEK = std::size_t{128} << 20;
std::size_t perkiraan_kerja_besar(Db& db, const BarisOperasi& baris, const json& args);

// The proyek_id of the row of `tabel` whose id is `id`; none without such a
// row. `tabel` is one of the record tables the resolution knows (item,
// bagian, cco, mc, po, mr, termin, besi_versi, kas, utang, bon_upah,
// borongan, opname_bor, lap_harian, lap_foto, dokumen, serah_terima,
// serah_bagian, cacat, faktur, bupot, catatan, catatan_berkas,
// mutu_rencana); a voucher without a project gives "".
Bantu<std::optional<std::string>> proyek_dari_tabel(Db& db, std::string_view tabel, std::string_view id);

// Whether the call names an account of a project that the user is not
// assigned to: a project's petty cash is that project's, however it is
// named (`rekening_id`, `rekening_ke`, or the `id` of a row flagged
// ID_REKENING).
// Company accounts belong to no project and are never outside.
Bantu<bool> rekening_di_luar_lingkup(Db& db, const ProfilPengguna& p, const BarisOperasi& baris,
                                     const json& args);

// `proyek.daftar` for this user: the estimate's list of projects, kept to
// the projects the user may see, without `total` for users lacking proyek L.
HasilOperasi proyek_daftar(Db& db, const ProfilPengguna& p);
// The filtering step of proyek.daftar on that list.
HasilOperasi saring_daftar_proyek(Db& db, const ProfilPengguna& p, json semua);

}  // namespace kestrova
