// The register of operations: one row per operation name, holding all that
// the dispatch, the gate and the server know of it (its handler and reply
// kind, the right it needs, how its project is found, its flags, who answers
// it and where). Every per-operation table is read from these rows; adding
// an operation is adding its row (daftar_operasi.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/unggahan.hpp"

namespace kestrova {

// A right: a section and its level ('L' read, 'I' enter, 'S' approve).
// An empty section means a session is enough.
struct HakOperasi {
  std::string_view bagian;
  char level = 0;
};
inline constexpr HakOperasi BEBAS{};

// How the gate finds the project of a call.
enum class CaraProyek : uint8_t {
  argumen,         // the proyek_id argument
  id_sendiri,      // the id argument is the project
  rekaman,         // the project of the record named by `kunci`
  rekaman_argumen, // the record's project, else proyek_id
  baru_rekaman,    // an empty key: proyek_id; otherwise the record's project
  salah_satu,      // the first of two record keys that is given
};
struct RekamanProyek {
  std::string_view tabel;
  std::string_view kunci;
};
struct LingkupProyek {
  CaraProyek cara = CaraProyek::argumen;
  RekamanProyek rekaman;
  RekamanProyek atau;  // salah_satu only: the second key
};
constexpr LingkupProyek id_sendiri() { return {CaraProyek::id_sendiri, {"", "id"}, {}}; }
constexpr LingkupProyek rekaman(std::string_view tabel, std::string_view kunci) {
  return {CaraProyek::rekaman, {tabel, kunci}, {}};
}
constexpr LingkupProyek rekaman_atau_argumen(std::string_view tabel, std::string_view kunci) {
  return {CaraProyek::rekaman_argumen, {tabel, kunci}, {}};
}
constexpr LingkupProyek baru_atau_rekaman(std::string_view tabel, std::string_view kunci) {
  return {CaraProyek::baru_rekaman, {tabel, kunci}, {}};
}
constexpr LingkupProyek salah_satu(RekamanProyek a, RekamanProyek b) { return {CaraProyek::salah_satu, a, b}; }

// The server's or the window's handler of an operation answered above the
// gate (Penjawab::server, Penjawab::jendela), named after the operation it
// serves; bound where it is answered (server/src/lib/kantor.cpp,
// server/src/desktop/desktop.cpp).
enum class PenanganServer : uint8_t {
  tidak,
  server_mode,
  server_klien,
  server_status,
  server_atur,
  desktop_ukuran,
  desktop_buka,
  desktop_simpan,
  desktop_firewall,
  desktop_firewall_izinkan,
  desktop_diagnosa,
  desktop_cadangan_buat,
  desktop_cadangan_daftar,
  desktop_cadangan_pulihkan,
  jumlah,
};

// The contract lock: which project an estimate-editing operation names.
enum class Kunci : uint8_t {
  tidak,               // not locked
  arg_proyek,          // the text argument proyek_id
  arg_proyek_alihkan,  // proyek_id, only when alihkan is true
  item,                // the project of the work item `id`
  bagian,              // the project of the section `id`
  proyek_ubah,         // `id`, only when a pricing setting changes
};

// Flags of an operation.
struct Sifat {
enum : uint32_t {
  // Changes data although it needs no right of level I or S (and so is
  // audited and locked in an archived project like the changes that do).
  UBAH_TANPA_HAK_ISI = 1u << 0,
  // Only reads although its right has level I: no audit row, no revision,
  // no archive lock.
  BACA_HAK_ISI = 1u << 1,
  // An import whose check and write are one operation: only `terapkan`
  // given as the boolean true writes; any other call is a preview.
  PRATINJAU = 1u << 2,
  // Refused in a project whose contract is terminated.
  PUTUS = 1u << 3,
  // A change that can move the project's estimate (its sums are checked).
  RAB = 1u << 4,
  // A change of the project's stock or the material it used.
  STOK = 1u << 5,
  // Handed who is acting (_oleh_id, _boleh_periksa, _boleh_kas).
  OLEH_ID = 1u << 6,
  // A bulk change of much of a project: refused against a newer revision.
  BESAR = 1u << 7,
  // A read whose working set grows with a whole project or the company.
  BACA_BESAR = 1u << 8,
  // A site-report read: the reader without lapangan L sees their own only.
  BACA_LAPANGAN = 1u << 9,
  // Petty cash: its holder's operations.
  KAS_KECIL = 1u << 10,
  // Shows wage values: needs absensi L.
  NILAI_UPAH = 1u << 11,
  // Locked in an archived project whatever the right its action asks.
  KUNCI_ARSIP = 1u << 12,
  // Handed the projects the caller may see (_proyek_boleh).
  PROYEK_BOLEH = 1u << 13,
  // Makes a project: its reply's id is the project of the audit row, and
  // the maker is assigned to it.
  PROYEK_BARU = 1u << 14,
  // A sign-in: the server counts its attempts and runs its password check
  // outside the turn on the database.
  MASUK = 1u << 15,
  // Answered before any session is read (the program's information, the
  // sign-in and first-run operations).
  TANPA_SESI = 1u << 16,
  // Writes the sessions whatever its right says (sign-in, sign-out, a new
  // password): never run on the reading turn.
  TULIS_SESI = 1u << 17,
  // Opens an archived project: the one change its archive lock lets through.
  BUKA_ARSIP = 1u << 18,
  // Changes a second project's stock too, the one named by ke_proyek_id (a
  // transfer's target): its sums are checked and its revision raised.
  KE_PROYEK = 1u << 19,
  // May change the company's time zone: the running zone follows the stored
  // one once the call's savepoint has ended.
  ZONA = 1u << 20,
  // Audited against its project but raises no revision of it (the project
  // is gone once it has run).
  TANPA_REVISI = 1u << 21,
  // Its `id` names a cash account: a project's account is that project's,
  // for the caller's scope as the other account keys are.
  ID_REKENING = 1u << 22,
  // A read of the site registers (safety, quality): needs a right on the
  // site reports (lapangan L or I), whatever its own right says.
  BACA_REGISTER_LAPANGAN = 1u << 23,
  // A backup of the data, or a restore of one: made on the computer that
  // holds the data, by who manages the users and settings.
  CADANGAN = 1u << 24,
  // A read the client keeps its last answer of, to show without a network.
  BACA_LURING = 1u << 25,
};
};

// The stored record a change is about, read just before it runs: the
// before-image of its audit row, which the screen's values are checked
// against. One fixed statement whose parameters are the text arguments
// named (an empty second: one parameter), or a reader of the record.
struct SebelumUbah {
  std::string_view sql;
  std::string_view param1;
  std::string_view param2;
  HasilOperasi (*baca)(Db&, const json&) = nullptr;
};

// The gate's own handler of an operation it answers itself, or answers
// around the dispatch's handler with what the caller may see; named after
// the operation it serves. The handlers are the gate's (akses/penangan.cpp,
// and the sign-in operations of akses/masuk.cpp).
enum class PenanganGerbang : uint8_t {
  tidak,
  sesi_status,
  sesi_siapkan,
  sesi_masuk,
  sesi_pulihkan,
  sesi_saya,
  sesi_keluar,
  sesi_ganti_sandi,
  proyek_buka,
  proyek_daftar,
  proyek_revisi,
  ruang_revisi,
  laporan,
  pengguna_daftar,
  pengguna_simpan,
  peran_daftar,
  peran_ubah,
  otoritas_daftar,
  otoritas_periksa,
  otoritas_simpan,
  otoritas_hapus,
  jejak_daftar,
  perangkat_daftar,
  perangkat_hapus,
  jumlah,
};

// Who answers the operation.
enum class Penjawab : uint8_t {
  mesin,    // the dispatch's handler of the row
  gerbang,  // the gate itself (sessions, accounts, audit, revisions), by the row's `gerbang`
  server,   // the server layer (office mode), by the row's `server`
  jendela,  // the program window's own operations, by the row's `server`
};
// Where it is served: the server refuses an operation of the window from
// anywhere else before anything else of it is looked at.
enum class Tempat : uint8_t {
  kantor,   // to the window and to browsers on the office network
  jendela,  // from the window on this computer only
};

// The gate's own rule of an operation, where what the gate checks of it is
// more than the row's other fields say; named after the operation(s) it
// serves. What each does, and at which of the gate's steps, is the gate's
// table (akses/aturan_gerbang.cpp).
enum class AturanGerbang : uint8_t {
  tidak,
  mc,                      // a right on the project stands in
  mc_baca,
  mc_status,               // and its approval's own right
  rap_status,              // the approval's own right
  kas_status,              // the approval's right, or none under an approval limit
  upah_status,             // a wage bon or piecework account: the same, and payment
  kas_baca,                // the holder of a petty cash reads its bons
  kas_foto,                // and their photos
  lapangan_foto_unduh,     // a site reporter's own photos
  kaskecil_kirim,          // the holder of the petty cash only
  kaskecil_foto,
  kas_rekening,            // balances hidden without kas L
  alat_daftar,             // rates hidden without a money reading right
  penutupan,               // the closing: what the caller may see and accept
  penutupan_baca,
  penutupan_cacat_simpan,
  penutupan_cacat_status,
  stok_pindah,             // the target project must be the caller's too
  phos_daftar,
  putus_simpan,            // the decision itself is the director's
  permintaan_baca,         // a requester without permintaan L sees their own
  jumlah,
};

// The approval limit an approval (aksi setujui) is checked against: which
// limit, and how the value of the record is read (akses/aturan_gerbang.cpp).
enum class BatasSetuju : uint8_t { tidak, po, cco, kas, bon_upah, opname_borongan, jumlah };

// What one large read of a project holds while it runs, as measured at
// 10,000 and 50,000 items (bench_ukuran_nyata kerja) with a margin: a base
// in bytes and the bytes of each item of the project.
struct KerjaProyek {
  size_t dasar = 0, per_item = 0;
};

// What a row holds besides its name and tree handler.
struct RinciOperasi {
  // The reply kinds: an ordered reply (members in the order written), or a
  // reply written as text without building the tree (with its size read
  // first when it can be: a large one takes its share of the budget).
  PenanganUrut urut = nullptr;
  PenanganTeks teks = nullptr;
  Bantu<size_t> (*ukuran)(Db&, const json&) = nullptr;
  // The working set of a large read whose size follows other rows than
  // its project's items (a register of movements, the company's journal),
  // in bytes, counted before it runs (perkiraan_kerja_besar).
  Bantu<size_t> (*kerja)(Db&, const json&) = nullptr;
  // The working set of a large read of one project, measured: a base and
  // so much per item of its project; unset (zero), the share every large
  // read of a project takes (perkiraan_kerja_besar).
  KerjaProyek kerja_proyek;
  // The right it needs, the right of its approval actions (setujui, tolak,
  // buka) where that differs, the rights that stand in for it, and the
  // rights of which one is needed to see it at all.
  HakOperasi hak{"pengguna", 'I'};
  HakOperasi setuju;
  std::span<const HakOperasi> alternatif;
  std::span<const HakOperasi> lihat;
  LingkupProyek proyek;
  Kunci kunci = Kunci::tidak;
  // Reads the call's upload before its turn (arahkan.hpp).
  Titipan (*unggahan)(json& args) = nullptr;
  uint32_t sifat = 0;
  Penjawab penjawab = Penjawab::mesin;
  Tempat tempat = Tempat::kantor;
  AturanGerbang aturan = AturanGerbang::tidak;
  BatasSetuju batas = BatasSetuju::tidak;
  PenanganGerbang gerbang = PenanganGerbang::tidak;
  SebelumUbah sebelum;
  // What the audit row keeps, when the operation reads it itself before
  // its change runs (IsiJejak).
  Bantu<IsiJejak> (*jejak)(Db&, const json&) = nullptr;
  PenanganServer server = PenanganServer::tidak;
  // What the client calls a change (the audit list, the note on someone
  // else's change); empty: the client shows the name.
  std::string_view sebutan;
  // The screen that shows this change's calls kept on the device while
  // there is no network (lapangan, pengadaan, kaskecil); empty: none.
  std::string_view antre;
};

struct BarisOperasi : RinciOperasi {
  std::string_view nama;
  Penangan penangan = nullptr;

  constexpr bool punya(uint32_t s) const { return (sifat & s) == s; }
};

// The row of `nama`; none for a name no row has.
const BarisOperasi* baris_operasi(std::string_view nama);
// Every row, in the register's order (by area).
std::span<const BarisOperasi> semua_operasi();
// What the client reads of the register: the names flagged BESAR (it sends
// its revision with them), those flagged BACA_LURING, what it calls a
// change by its name (the audit entries no row writes too), and the names
// queued offline by the screen that shows their queue.
json nama_operasi_besar();
json nama_baca_luring();
json sebutan_operasi();
json antre_luring();
// The rights of the project frame's tabs, by tab: {"lihat": [[section,
// level], …] any one of which shows the tab, "ubah": the same for changing
// in it, or null for a tab whose screen offers each action by its own
// operation's right}.
json hak_tab_proyek();

// Whether `nama` is of the program window's own group, with a row or not:
// the window answers every name of it, an unknown one too.
bool grup_jendela(std::string_view nama);

}  // namespace kestrova
