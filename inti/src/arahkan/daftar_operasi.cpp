// The register of operations: one row per operation, by area. A row holds
// what every part of the program knows of its operation (daftar_operasi.hpp):
// the handler its name runs and its reply kinds, the right it needs, how the
// gate finds its project, its flags, who answers it and where, what the
// client calls it. The dispatch, the gate, the server and the client (its
// lists of names, through `info`) all read these rows instead of keeping
// tables of names of their own.
//
// To add an operation: write its handler in its module, then its row here
// in its area. The tests check that every name the gate serves has its row
// (akses/gerbang_nama_test.cpp) and that the rows answered above the
// dispatch are bound where they are answered (akses/operasi_terikat_test.cpp,
// server/src/desktop/operasi_terikat_test.cpp).
#include "inti/src/arahkan/daftar_operasi.hpp"

#include <algorithm>
#include <array>

#include "inti/src/akuntansi/akuntansi.hpp"
#include "inti/src/analisa/analisa.hpp"
#include "inti/src/besi/besi.hpp"
#include "inti/src/boq/cek_penawaran.hpp"
#include "inti/src/boq/pasang.hpp"
#include "inti/src/boq/periksa.hpp"
#include "inti/src/boq/terapkan.hpp"
#include "inti/src/boq/unggah.hpp"
#include "inti/src/catatan/catatan.hpp"
#include "inti/src/cco/cco.hpp"
#include "inti/src/eskalasi/eskalasi.hpp"
#include "inti/src/impor/impor.hpp"
#include "inti/src/keuangan/alat.hpp"
#include "inti/src/keuangan/keuangan.hpp"
#include "inti/src/keuangan/laba_proyek.hpp"
#include "inti/src/keuangan/utang.hpp"
#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/laporan/excel.hpp"
#include "inti/src/laporan/laporan.hpp"
#include "inti/src/laporan/penawaran.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/cari.hpp"
#include "inti/src/rab/harga.hpp"
#include "inti/src/rab/jadwal.hpp"
#include "inti/src/rab/kebutuhan.hpp"
#include "inti/src/rab/otomatis.hpp"
#include "inti/src/rab/perusahaan.hpp"
#include "inti/src/rab/proyek.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/rab/struktur.hpp"
#include "inti/src/libur/libur.hpp"
#include "inti/src/mc/mc.hpp"
#include "inti/src/mutu/mutu.hpp"
#include "inti/src/pajak/pajak.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/pengadaan/satuan.hpp"
#include "inti/src/pengadaan/stok.hpp"
#include "inti/src/penutupan/penutupan.hpp"
#include "inti/src/phosebagian/phosebagian.hpp"
#include "inti/src/pindah/pindah.hpp"
#include "inti/src/putus/putus.hpp"
#include "inti/src/rap/rap.hpp"
#include "inti/src/rincian/rincian.hpp"
#include "inti/src/termin/termin.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

namespace {

// ---- adapters ------------------------------------------------------------
// Rows whose handler reads one argument and calls another module's function
// of a different shape. The argument is checked first, so a missing one is
// refused the same way whether or not the module is built.

HasilOperasi adaptor_lapangan_tukang(Db& db, const json& args) {
  // The check yields either the id or an error, so the result is tested before it is dereferenced.
  // `daftar_tukang` wants a bare project id where a row's handler receives the whole json, and
  // this step bridges the two shapes.
  auto proyek = teks_wajib(args, "proyek_id", "Proyek");
  // A failed check becomes the operation's own failed reply through `galat_pesan`, and
  // `daftar_tukang` is never called, so nothing is read from the database for a request that names
  // no project.
  if (!proyek) return galat_pesan(proyek.error());
  // The id is passed on dereferenced. What `daftar_tukang` returns, a list or a failure, becomes
  // the reply without further change.
  return daftar_tukang(db, *proyek);
}

// The engine's own callers of an ordered reply get it as the sorted json of
// every other reply; only the reply writer keeps its order
// (arahkan_jawaban_gerbang).
template <PenanganUrut F>
HasilOperasi urut_ke_json(Db& db, const json& args) {
  // `F` is a template argument rather than a captured value, so each use of `urut_ke_json` is a
  // plain function of its own whose address fits a row's handler field. The row of
  // rab.cek_penawaran names the same function twice: wrapped here as its handler, and bare as
  // `urut`.
  auto r = F(db, args);
  // The failure is wrapped again because the ordered result and the json result are different
  // types. It has to be handled before the next line, which reads the value without testing for
  // it.
  if (!r) return galat_pesan(r.error());
  // The value is moved because `r` is local and not read again. Building a `json` from it is the
  // step that gives up the order: the keys of an object come out sorted, whatever order `F` wrote
  // them in.
  return json(std::move(*r));
}

// The acting user's name for the handlers that record who did it.
std::string nama_pelaku(const json& args) {
  // When the arguments yield no `_oleh`, the name recorded is "sistem", so the handlers that take
  // a name always receive one. The result is a string of its own and does not depend on `args`
  // staying alive.
  return teks_opsional(args, "_oleh").value_or("sistem");
}

// `rap_status` takes the acting user's name as a third parameter, so it does not fit a row's
// handler field by itself. The wrapper works the name out of the same arguments and passes them on
// whole, `_oleh` included.
HasilOperasi adaptor_rap_status(Db& db, const json& args) {
  return rap_status(db, args, nama_pelaku(args));
}

// The same bridge as `adaptor_rap_status`, for the upload of a document: the name is a separate
// parameter of `dokumen_unggah`, while the rest of the request goes through in `args` as it came.
HasilOperasi adaptor_dokumen_unggah(Db& db, const json& args) {
  return dokumen_unggah(db, args, nama_pelaku(args));
}

// The program's information, with what the client reads of the register:
// the bulk changes (it sends the revision its screen shows with each of
// them), the reads it keeps for use without a network, the names it shows
// for the changes, the changes it queues offline and the rights of the
// project's tabs.
HasilOperasi info_dengan_operasi_besar(Db& db, const json& args) {
  // The module's own reply is made first and then extended in place. It stays the base of the
  // answer, and a failure in it is the failure of the whole operation.
  auto r = info_program(db, args);
  // The test of `r` comes first because `r->` may be used only on a success. The object test is
  // needed because writing a string key into a json array or number throws. A key of the same name
  // already set by `info_program` would be overwritten by the lines below.
  if (r && r->is_object()) {
    (*r)["operasi_besar"] = nama_operasi_besar();
    (*r)["baca_luring"] = nama_baca_luring();
    (*r)["nama_operasi"] = sebutan_operasi();
    (*r)["antre_luring"] = antre_luring();
    (*r)["tab_proyek"] = hak_tab_proyek();
  }
  // A failure, or a reply that is not an object, leaves here exactly as `info_program` gave it.
  // Otherwise it carries the five extra keys, which are built from the tables again at each call.
  return r;
}

// A register action (safety, show-cause meetings, letters, quality): the
// shared action, handed the group its row's name begins with.
template <std::size_t N>
struct NamaOperasi {
  // The array is public and held by value so that the struct can be a template argument, which a
  // pointer to a string literal cannot be. `N` counts the closing zero: for "k3.berkas_hapus", 15
  // characters long, it is 16.
  char isi[N];
  // Left implicit, so a row can write the literal straight between the angle brackets and have `N`
  // deduced from it. An `explicit` here would stop `op_register<"k3.catatan_daftar", …>` from
  // compiling.
  constexpr NamaOperasi(const char (&s)[N]) { std::copy_n(s, N, isi); }
  // The length is `N - 1` to drop the closing zero; with it, a name would never equal the one a
  // client sends. The view points into this object. For a template argument that object lasts as
  // long as the program, but a view taken from a temporary would dangle.
  constexpr std::string_view lihat() const { return {isi, N - 1}; }
  // The part before the first dot: in "k3.catatan_daftar" the dot is at position 2, so the group
  // is "k3". A name without a dot would give `npos`, and `substr` would then return the whole name
  // as the group.
  constexpr std::string_view grup() const { return lihat().substr(0, lihat().find('.')); }
};
using AksiRegister = HasilOperasi (*)(Db&, std::string_view grup, const json&);
// Each pair of name and action makes a separate function. "k3.catatan_simpan" and
// "mutu.catatan_simpan" therefore run the same `catatan_simpan` and differ just in the group
// handed to it. This lets the shared action take a group although a row's handler has no parameter
// for one.
template <NamaOperasi NAMA, AksiRegister F>
HasilOperasi aksi_register(Db& db, const json& args) {
  // The group comes from the row's name, not from the request, so a caller cannot choose another
  // register through its arguments. Renaming a row's prefix changes the group its action works on
  // as well.
  return F(db, NAMA.grup(), args);
}

// ---- rights shared by several rows ----------------------------------------

constexpr HakOperasi ALT_PROYEK_S[] = {{"proyek", 'S'}};
// For besi.varian_simpan, whose own right is po at 'I'. In the rows the letter 'L' goes with
// reading, 'I' with filling in or changing, and 'S' with the approvals in `setuju` and with
// heavier steps such as deleting a project. Stock is listed here at 'S', so its 'I' is not among
// the alternatives.
constexpr HakOperasi ALT_VARIAN[] = {{"proyek", 'I'}, {"rap", 'I'}, {"stok", 'S'}};
// Two closing operations share this list, penutupan.cacat_foto and penutupan.catatan_simpan. Both
// name lapangan at 'I' as their own right, so the entry for lapangan at 'S' covers a role that
// holds that level without the other.
constexpr HakOperasi ALT_SERAH[] = {{"termin", 'I'}, {"lapangan", 'S'}};
// The view rules: one of the rights is needed to see the operation at all.
constexpr HakOperasi LIHAT_KEU_BPJS[] = {{"kas", 'L'}, {"rap", 'L'}};
// For alat.daftar, whose row sets its right to BEBAS, so this list is where the needed rights are
// named. Equipment concerns cash, wages, stock, orders and the execution budget, and reading one
// of those five areas is enough.
constexpr HakOperasi LIHAT_ALAT_DAFTAR[] = {{"kas", 'L'}, {"absensi", 'L'}, {"stok", 'L'}, {"po", 'L'}, {"rap", 'L'}};
// Although called a view rule, this list belongs to a change. The row of alat.simpan has BEBAS as
// its right, so the two pairs here are the rights it names. Widening the list widens who may save
// equipment, not merely who sees it.
constexpr HakOperasi LIHAT_ALAT_SIMPAN[] = {{"kas", 'I'}, {"po", 'I'}};
// Shared by upah.atur_simpan and borongan.simpan, so an edit here moves the rights of both. Both
// levels of absensi are listed because one pair must match by itself: a role holding 'S' without
// 'I' would otherwise be turned away.
constexpr HakOperasi LIHAT_UPAH_ATUR_SIMPAN[] = {{"absensi", 'I'}, {"absensi", 'S'}};
// Used for both the list of requests and the reading of a single one. The 'I' entry lets those who
// send requests see them without the reading right; the two rows also name the rule
// `permintaan_baca` for the gate.
constexpr HakOperasi LIHAT_PERMINTAAN_DAFTAR[] = {{"permintaan", 'L'}, {"permintaan", 'I'}};
// Shared by satuan.simpan and satuan.induk_ubah. The levels differ on purpose of the table: orders
// count from 'I', while requests and stock count from 'S', so sending a request or recording stock
// does not by itself open the changing of units.
constexpr HakOperasi LIHAT_SATUAN_SIMPAN[] = {{"po", 'I'}, {"permintaan", 'S'}, {"stok", 'S'}};
// Those who fill in requests or stock need the units for their entries, hence 'I' beside 'L' for
// these two areas. Orders are listed at 'L' alone. The pairs are the same five as in
// `PENGADAAN_L`, which decides whether the procurement tab is shown.
constexpr HakOperasi LIHAT_SATUAN_DAFTAR[] = {
    {"permintaan", 'I'}, {"permintaan", 'L'}, {"stok", 'I'}, {"stok", 'L'}, {"po", 'L'},
};
// Shared by stok.ringkas and stok.po_terbuka, two reads that a person recording deliveries works
// from, so 'I' is enough for them. The history, stok.riwayat, does not use this list: its row asks
// for stok at 'L'.
constexpr HakOperasi LIHAT_STOK_RINGKAS[] = {{"stok", 'I'}, {"stok", 'L'}};
// The list of accounts is also open to roles that work on bills or wages, which have to name an
// account without holding the cash right. They enter at 'I', and wages at 'S' too, while the cash
// area itself enters at 'L'.
constexpr HakOperasi LIHAT_KAS_REKENING[] = {{"kas", 'L'}, {"termin", 'I'}, {"absensi", 'I'}, {"absensi", 'S'}};
// Seven pairs over five areas. The summary of rebar is wanted by the estimate, the budget, stock,
// requests and orders alike. This opens the reading alone: the rows that change prices or
// schedules of rebar name rights of their own.
constexpr HakOperasi LIHAT_BESI_RINGKAS[] = {
    {"proyek", 'L'}, {"rap", 'L'}, {"stok", 'L'}, {"stok", 'I'}, {"permintaan", 'L'}, {"permintaan", 'I'}, {"po", 'L'},
};
// The same request and stock pairs as in `LIHAT_SATUAN_DAFTAR`, but without orders: a role whose
// sole right is po at 'L' does not pass this list.
constexpr HakOperasi LIHAT_PENGADAAN_BAHAN[] = {
    {"permintaan", 'I'}, {"permintaan", 'L'}, {"stok", 'I'}, {"stok", 'L'},
};
// For pengadaan.lacak. There is no 'I' here, unlike in the list for pengadaan.bahan: a role
// holding just stok at 'I' passes that list and not this one. Reading the project or the orders is
// enough for the tracking.
constexpr HakOperasi LIHAT_PENGADAAN_LACAK[] = {{"stok", 'L'}, {"proyek", 'L'}, {"po", 'L'}};

// What a large read of one project holds: a base of `mib` MiB and
// `per_item` bytes an item of the project. The figures are at least 1.25
// times the growth of the program's peak over one read alone at 10,000,
// 50,000 and 150,000 items (bench_ukuran_nyata kerja, in bench/README.md),
// the least at 50,000 that is, the base no less than 8 MiB; a read that
// changes what it holds measures it again.
constexpr KerjaProyek kerja(size_t mib, size_t per_item) { return {mib << 20, per_item}; }

// ---- before-images shared by several rows ----------------------------------

constexpr std::string_view SQL_ITEM = "SELECT * FROM item WHERE id = ?1";
// Serves both the change and the deletion of a section; the "id" beside it in the rows names the
// argument bound to ?1. `SELECT *` brings a column added to the table into the before-image
// without an edit here.
constexpr std::string_view SQL_BAGIAN = "SELECT * FROM bagian WHERE id = ?1";
// Serves proyek.ubah and proyek.hapus. For a deletion the image holds the project's own row;
// sections, items and the other records under the project are not part of it.
constexpr std::string_view SQL_PROYEK = "SELECT * FROM proyek WHERE id = ?1";
// The LEFT JOIN keeps an analysis that has no components: it still gives one row, with null `kode`
// and `koef`. One with three components gives three rows that repeat the same `uraian` and
// `satuan`. The rows name "proyek_id" and "kode" in that order for ?1 and ?2; swapping them would
// find nothing.
constexpr std::string_view SQL_ANALISA =
    "SELECT a.uraian, a.satuan, k.kode, k.koef FROM ahsp a LEFT JOIN ahsp_komp k ON k.proyek_id = "
    "a.proyek_id AND k.ahsp_kode = a.kode WHERE a.proyek_id = ?1 AND a.kode = ?2 ORDER BY k.urut";
// Looked up by project rather than by an id of the contract, so the rows pair it with "proyek_id".
// The columns are written out, which means that a new column of `kontrak` enters the before-image
// only when it is added here. A project without a contract yields no row.
constexpr std::string_view SQL_KONTRAK =
    "SELECT nomor, tanggal, nilai_tertulis, mulai, waktu_hari, pemeliharaan_hari, uang_muka, retensi, "
    "potongan FROM kontrak WHERE proyek_id = ?1";
// The single bound value is used twice, in the subquery for the roles and in the outer filter.
// `group_concat` folds the roles into one text, such as "a,b" for two of them, so a user stays one
// row; without roles the column is null. The query sets no order among the roles.
constexpr std::string_view SQL_PENGGUNA =
    "SELECT nama, login, aktif, (SELECT group_concat(peran) FROM pengguna_peran WHERE pengguna_id = ?1) "
    "AS peran FROM pengguna WHERE id = ?1";

// The name and the handler come first in a row and the rest follows as named fields, which C++
// requires in the order `RinciOperasi` declares them: `.sifat` written before `.hak` does not
// compile. Fields left out keep their defaults, so a row states just what sets it apart.
constexpr BarisOperasi op(std::string_view nama, Penangan penangan, RinciOperasi rinci = {}) {
  // The order turns round here because the aggregate begins with its shared details, followed by
  // the name and the handler. The name is a view, so the text behind it must live as long as the
  // table; string literals do.
  return BarisOperasi{rinci, nama, penangan};
}
// The name is written once and used for two things, the row's name and the group its handler
// passes on, so the two cannot drift apart. Unlike in `op`, the details have no default here, so a
// register row cannot be written without them.
template <NamaOperasi NAMA, AksiRegister F>
constexpr BarisOperasi op_register(RinciOperasi rinci) {
  // `lihat()` returns a view into the template argument, which has static storage, so the row may
  // keep it. `aksi_register<NAMA, F>` is the function made for exactly this name.
  return op(NAMA.lihat(), aksi_register<NAMA, F>, rinci);
}

// ---- the rows --------------------------------------------------------------

constexpr BarisOperasi BARIS[] = {
    // ---- The program, the company and its projects
    op("info", info_dengan_operasi_besar, {.hak = BEBAS, .sifat = Sifat::TANPA_SESI | Sifat::BACA_LURING}),
    op("lokasi.daftar", daftar_lokasi, {.hak = BEBAS}),
    op("perusahaan.baca", perusahaan_baca, {.hak = BEBAS}),
    op("perusahaan.ubah", ubah_perusahaan,
       {.hak = {"pengguna", 'I'}, .sifat = Sifat::ZONA, .sebelum = {.baca = perusahaan_baca},
        .sebutan = "Mengubah profil perusahaan"}),
    op("proyek.buat", buat_proyek, {.hak = {"proyek", 'I'}, .sifat = Sifat::RAB | Sifat::PROYEK_BARU,
                                    .sebutan = "Membuat proyek"}),
    // The gate answers it around this handler, with what the caller may see.
    op("proyek.buka", buka_proyek,
       {.kerja_proyek = kerja(14, 896), .hak = BEBAS, .proyek = id_sendiri(),
        .sifat = Sifat::BACA_BESAR | Sifat::BACA_LURING,
        .gerbang = PenanganGerbang::proyek_buka}),
    op("proyek.ubah", ubah_proyek,
       {.hak = {"proyek", 'I'}, .proyek = id_sendiri(), .kunci = Kunci::proyek_ubah, .sifat = Sifat::RAB,
        .sebelum = {SQL_PROYEK, "id"}, .sebutan = "Mengubah data proyek"}),
    op("proyek.hapus", hapus_proyek,
       {.hak = {"proyek", 'S'}, .proyek = id_sendiri(), .sifat = Sifat::TANPA_REVISI, .sebelum = {SQL_PROYEK, "id"},
        .sebutan = "Menghapus proyek"}),
    // The gate keeps this handler's list to the caller's projects.
    op("proyek.daftar", daftar_proyek, {.hak = BEBAS, .sifat = Sifat::BACA_LURING,
                                        .gerbang = PenanganGerbang::proyek_daftar}),
    op("proyek.hitung", proyek_hitung,
       {.teks = proyek_hitung_teks, .kerja_proyek = kerja(8, 960), .hak = {"proyek", 'L'}, .proyek = id_sendiri(),
        .sifat = Sifat::BACA_BESAR}),
    op("proyek.revisi", nullptr,
       {.hak = BEBAS, .penjawab = Penjawab::gerbang, .gerbang = PenanganGerbang::proyek_revisi}),
    op("pustaka.daftar", pustaka_daftar, {.hak = {"proyek", 'L'}}),
    op("impor.kestrova", impor_kestrova,
       {.hak = {"proyek", 'I'}, .unggahan = titip_kestrova, .sifat = Sifat::RAB | Sifat::PROYEK_BARU,
        .sebutan = "Membuka file .kestrova"}),

    // ---- The estimate: sections, items, prices, analyses, reports
    op("bagian.ubah", bagian_ubah,
       {.hak = {"proyek", 'I'}, .proyek = rekaman("bagian", "id"), .kunci = Kunci::bagian, .sifat = Sifat::RAB,
        .sebelum = {SQL_BAGIAN, "id"}, .sebutan = "Mengubah bagian pekerjaan"}),
    op("bagian.hapus", bagian_hapus,
       {.hak = {"proyek", 'I'}, .proyek = rekaman("bagian", "id"), .kunci = Kunci::bagian,
        .sifat = Sifat::RAB | Sifat::BESAR, .sebelum = {SQL_BAGIAN, "id"}, .sebutan = "Menghapus bagian pekerjaan"}),
    op("bagian.pindah", bagian_pindah,
       {.hak = {"proyek", 'I'}, .proyek = rekaman("bagian", "id"), .kunci = Kunci::bagian, .sifat = Sifat::RAB,
        .sebutan = "Memindah bagian pekerjaan"}),
    op("bagian.tambah", bagian_tambah, {.hak = {"proyek", 'I'}, .kunci = Kunci::arg_proyek, .sifat = Sifat::RAB,
                                        .sebutan = "Menambah bagian pekerjaan"}),
    op("item.ubah", item_ubah,
       {.hak = {"proyek", 'I'}, .proyek = rekaman("item", "id"), .kunci = Kunci::item, .sifat = Sifat::RAB,
        .sebelum = {SQL_ITEM, "id"}, .sebutan = "Mengubah pekerjaan"}),
    op("item.hapus", item_hapus,
       {.hak = {"proyek", 'I'}, .proyek = rekaman("item", "id"), .kunci = Kunci::item, .sifat = Sifat::RAB,
        .sebelum = {SQL_ITEM, "id"}, .sebutan = "Menghapus pekerjaan"}),
    op("item.pindah", item_pindah,
       {.hak = {"proyek", 'I'}, .proyek = rekaman("item", "id"), .kunci = Kunci::item, .sifat = Sifat::RAB,
        .sebutan = "Memindah pekerjaan"}),
    op("item.tambah", item_tambah, {.hak = {"proyek", 'I'}, .kunci = Kunci::arg_proyek, .sifat = Sifat::RAB,
                                    .sebutan = "Menambah pekerjaan"}),
    op("item.pasang_ahsp", item_pasang_ahsp,
       {.hak = {"proyek", 'I'}, .proyek = rekaman("item", "id"), .kunci = Kunci::item, .sifat = Sifat::RAB,
        .sebelum = {SQL_ITEM, "id"}}),
    op("harga.ubah", harga_ubah,
       {.hak = {"proyek", 'I'}, .kunci = Kunci::arg_proyek, .sifat = Sifat::RAB,
        .sebelum = {"SELECT * FROM harga WHERE proyek_id = ?1 AND kode = ?2", "proyek_id", "kode"},
        .sebutan = "Mengubah harga dasar"}),
    op("harga.daftar", daftar_harga, {.hak = {"proyek", 'L'}}),
    op("harga.rincian", harga_rincian, {.hak = {"proyek", 'L'}}),
    op("harga.otomatis", harga_otomatis,
       {.hak = {"proyek", 'I'}, .kunci = Kunci::arg_proyek, .sifat = Sifat::RAB | Sifat::BESAR,
        .sebutan = "Mengisi harga dasar otomatis"}),
    op("harga.rincian_simpan", harga_rincian_simpan,
       {.hak = {"proyek", 'I'}, .kunci = Kunci::arg_proyek, .sifat = Sifat::RAB}),
    op("ahsp.cari", ahsp_cari, {.hak = {"proyek", 'L'}}),
    op("ahsp.rinci", ahsp_rinci, {.hak = {"proyek", 'L'}}),
    op("analisa.buat", analisa_buat,
       {.hak = {"proyek", 'I'}, .kunci = Kunci::arg_proyek_alihkan, .sifat = Sifat::RAB, .sebutan = "Membuat analisa"}),
    op("analisa.ubah", analisa_ubah,
       {.hak = {"proyek", 'I'}, .kunci = Kunci::arg_proyek, .sifat = Sifat::RAB,
        .sebelum = {SQL_ANALISA, "proyek_id", "kode"}, .sebutan = "Mengubah analisa"}),
    op("analisa.ambil", analisa_ambil, {.hak = {"proyek", 'I'}, .sifat = Sifat::RAB | Sifat::BESAR,
                                        .sebutan = "Mengambil analisa"}),
    op("analisa.hapus", analisa_hapus,
       {.hak = {"proyek", 'I'}, .kunci = Kunci::arg_proyek, .sifat = Sifat::RAB,
        .sebelum = {SQL_ANALISA, "proyek_id", "kode"}, .sebutan = "Menghapus analisa"}),
    op("analisa.daftar", analisa_daftar, {.hak = {"proyek", 'L'}}),
    op("analisa.ke_pustaka", analisa_ke_pustaka, {.hak = {"proyek", 'I'}, .sifat = Sifat::RAB}),
    op("komponen.buat", komponen_buat, {.hak = {"proyek", 'I'}, .kunci = Kunci::arg_proyek, .sifat = Sifat::RAB}),
    op("komponen.cari", komponen_cari, {.hak = {"proyek", 'L'}}),
    op("kebutuhan", kebutuhan, {.hak = {"proyek", 'L'}}),
    op("rab.boq_cek", boq_cek, {.hak = {"proyek", 'L'}}),
    op("rab.impor_baca", teks_ke_json<rab_impor_baca>,
       {.teks = rab_impor_baca, .hak = {"proyek", 'I'}, .unggahan = titip_unggahan_boq,
        .sifat = Sifat::BACA_HAK_ISI}),
    op("rab.cek_penawaran", urut_ke_json<rab_cek_penawaran>, {.urut = rab_cek_penawaran, .hak = {"proyek", 'L'}}),
    op("rab.impor_periksa", impor_periksa,
       {.hak = {"proyek", 'I'}, .unggahan = titip_unggahan_boq, .sifat = Sifat::BACA_HAK_ISI | Sifat::BACA_BESAR}),
    op("rab.impor_terapkan", impor_terapkan,
       {.hak = {"proyek", 'I'}, .kunci = Kunci::arg_proyek, .sifat = Sifat::RAB | Sifat::BESAR}),
    // The gate runs it with the arguments as sent.
    op("laporan", laporan, {.hak = {"proyek", 'L'}, .gerbang = PenanganGerbang::laporan}),
    op("ekspor.rap", ekspor_rap, {.kerja_proyek = kerja(8, 8512), .hak = {"rap", 'L'}, .sifat = Sifat::BACA_BESAR}),
    op("ekspor.excel", ekspor_excel,
       {.kerja_proyek = kerja(12, 7616), .hak = {"proyek", 'L'}, .sifat = Sifat::BACA_BESAR}),
    op("ekspor.penawaran_boq", ekspor_penawaran_boq,
       {.kerja_proyek = kerja(15, 20416), .hak = {"proyek", 'L'}, .sifat = Sifat::BACA_BESAR}),

    // ---- The schedule
    op("jadwal", teks_ke_json<jadwal_teks>, {.teks = jadwal_teks, .hak = {"jadwal", 'L'}, .sifat = Sifat::BACA_LURING}),
    op("jadwal.ubah", ubah_jadwal,
       {.hak = {"jadwal", 'I'}, .proyek = rekaman("item", "id"), .sebelum = {SQL_ITEM, "id"},
        .sebutan = "Mengubah jadwal"}),
    op("jadwal.waktu", jadwal_waktu, {.hak = {"jadwal", 'I'}}),
    op("jadwal.otomatis", jadwal_otomatis, {.hak = {"jadwal", 'I'}, .sifat = Sifat::BESAR,
                                            .sebutan = "Menyusun jadwal otomatis"}),

    // ---- The contract, change orders, escalation, termination
    op("kontrak.baca", kontrak_baca,
       {.kerja_proyek = kerja(8, 512), .hak = {"proyek", 'L'}, .sifat = Sifat::BACA_BESAR}),
    op("kontrak.ubah", kontrak_ubah, {.hak = {"proyek", 'I'}, .sebelum = {SQL_KONTRAK, "proyek_id"}}),
    // The contract frees or freezes every item's price: the kept sum of the
    // estimate is brought up to date with it.
    op("kontrak.batal", kontrak_batal,
       {.hak = {"proyek", 'S'}, .sifat = Sifat::RAB, .sebelum = {SQL_KONTRAK, "proyek_id"}}),
    op("kontrak.catat", kontrak_catat, {.hak = {"proyek", 'I'}, .sifat = Sifat::RAB}),
    op("cco.baca", cco_baca,
       {.teks = cco_baca_teks, .hak = {"cco", 'L'}, .proyek = rekaman("cco", "id"), .sifat = Sifat::BACA_BESAR}),
    op("cco.buat", cco_buat, {.hak = {"cco", 'I'}, .sifat = Sifat::PUTUS | Sifat::RAB,
                              .sebutan = "Membuat usulan CCO"}),
    op("cco.hapus", cco_hapus, {.hak = {"cco", 'I'}, .proyek = rekaman("cco", "id"), .sifat = Sifat::RAB,
                                .sebutan = "Menghapus usulan CCO"}),
    op("cco.daftar", cco_daftar, {.hak = {"cco", 'L'}}),
    op("cco.simpan", cco_simpan, {.hak = {"cco", 'I'}, .proyek = rekaman("cco", "id"), .sifat = Sifat::RAB,
                                  .sebutan = "Mengubah usulan CCO"}),
    op("cco.status", cco_status,
       {.hak = {"cco", 'I'}, .setuju = {"cco", 'S'}, .proyek = rekaman("cco", "id"), .sifat = Sifat::RAB,
        .batas = BatasSetuju::cco, .sebutan = "Mengubah status CCO"}),
    op("cco.isi_mc0", cco_isi_mc0, {.hak = {"cco", 'I'}, .proyek = rekaman("cco", "id"), .sifat = Sifat::RAB,
                                    .sebutan = "Mengisi CCO dari MC-0"}),
    op("eskalasi.atur", eskalasi_atur, {.hak = {"termin", 'I'}}),
    op("eskalasi.baca", eskalasi_baca,
       {.kerja_proyek = kerja(8, 64), .hak = {"termin", 'L'}, .sifat = Sifat::BACA_BESAR}),
    op("eskalasi.indeks", eskalasi_indeks, {.hak = {"termin", 'I'}}),
    op("eskalasi.ke_termin", eskalasi_ke_termin, {.hak = {"termin", 'I'}, .proyek = rekaman("termin", "termin_id")}),
    op("putus.baca", putus_baca, {.hak = {"termin", 'L'}}),
    op("putus.simpan", putus_simpan, {.hak = {"termin", 'I'}, .aturan = AturanGerbang::putus_simpan}),

    // ---- The execution budget and the rebar schedules
    op("rap.ubah", rap_ubah,
       {.hak = {"rap", 'I'}, .proyek = rekaman("item", "id"),
        .sebelum = {"SELECT volume, upah, bahan, alat, subkon, lain FROM rap_item WHERE item_id = ?1", "id"}}),
    op("rap.harga", rap_harga, {.hak = {"rap", 'L'}}),
    op("rap.daftar", rap_daftar, {.kerja_proyek = kerja(8, 8384), .hak = {"rap", 'L'}, .sifat = Sifat::BACA_BESAR}),
    op("rap.status", adaptor_rap_status,
       {.hak = {"rap", 'I'}, .setuju = {"rap", 'S'}, .aturan = AturanGerbang::rap_status}),
    op("rap.analisa", rap_analisa, {.hak = {"rap", 'L'}, .proyek = rekaman("item", "id")}),
    op("rap.harga_po", rap_harga_po, {.hak = {"rap", 'L'}}),
    op("rap.koef_ubah", rap_koef_ubah, {.hak = {"rap", 'I'}, .proyek = rekaman("item", "id")}),
    op("rap.harga_ubah", rap_harga_ubah,
       {.hak = {"rap", 'I'},
        .sebelum = {"SELECT harga FROM rap_harga WHERE proyek_id = ?1 AND kode = ?2", "proyek_id", "kode"}}),
    op("rap.impor_baca", teks_ke_json<rap_impor_baca>,
       {.teks = rap_impor_baca, .hak = {"rap", 'L'}, .unggahan = titip_impor_rap}),
    op("rap.isi_analisa", rap_isi_analisa, {.hak = {"rap", 'I'}, .sifat = Sifat::BESAR}),
    op("rap.pakai_analisa", rap_pakai_analisa, {.hak = {"rap", 'I'}, .proyek = rekaman("item", "id")}),
    op("rap.impor_terapkan", rap_impor_terapkan,
       {.hak = {"rap", 'I'}, .unggahan = titip_impor_rap, .sifat = Sifat::PRATINJAU}),
    op("besi.atur", besi_atur, {.hak = {"rap", 'I'}, .alternatif = ALT_PROYEK_S, .sifat = Sifat::OLEH_ID,
                                .sebutan = "Mengubah sisa potong / lewatan besi"}),
    op("besi.harga", besi_harga, {.hak = {"rap", 'L'}, .sifat = Sifat::OLEH_ID}),
    op("besi.ringkas", besi_ringkas,
       {.teks = besi_ringkas_teks, .kerja = kerja_besi_ringkas, .hak = BEBAS, .lihat = LIHAT_BESI_RINGKAS,
        .sifat = Sifat::OLEH_ID | Sifat::BACA_BESAR | Sifat::BACA_LURING}),
    op("besi.harga_ubah", besi_harga_ubah, {.hak = {"rap", 'I'}, .sifat = Sifat::OLEH_ID,
                                            .sebutan = "Mengubah harga besi per diameter"}),
    op("besi.impor_baca", teks_ke_json<besi_impor_baca>,
       {.teks = besi_impor_baca, .hak = {"rap", 'I'}, .alternatif = ALT_PROYEK_S, .unggahan = titip_impor_besi,
        .sifat = Sifat::BACA_HAK_ISI | Sifat::OLEH_ID}),
    op("besi.versi_baru", besi_versi_baru,
       {.hak = {"rap", 'I'}, .alternatif = ALT_PROYEK_S, .sifat = Sifat::OLEH_ID,
        .sebutan = "Membuat versi rincian besi"}),
    op("besi.versi_ubah", besi_versi_ubah,
       {.hak = {"rap", 'I'}, .alternatif = ALT_PROYEK_S, .proyek = rekaman("besi_versi", "id"),
        .sifat = Sifat::OLEH_ID, .sebutan = "Mengubah keterangan rincian besi"}),
    op("besi.item_simpan", besi_item_simpan,
       {.hak = {"rap", 'I'}, .alternatif = ALT_PROYEK_S, .proyek = rekaman("besi_versi", "versi_id"),
        .sifat = Sifat::OLEH_ID, .sebutan = "Mengisi rincian besi"}),
    op("besi.versi_hapus", besi_versi_hapus,
       {.hak = {"rap", 'I'}, .alternatif = ALT_PROYEK_S, .proyek = rekaman("besi_versi", "id"),
        .sifat = Sifat::OLEH_ID, .sebutan = "Menghapus draf rincian besi"}),
    op("besi.varian_simpan", besi_varian_simpan,
       {.hak = {"po", 'I'}, .alternatif = ALT_VARIAN, .sifat = Sifat::OLEH_ID, .sebutan = "Mengubah daftar diameter"}),
    op("besi.impor_terapkan", besi_impor_terapkan,
       {.hak = {"rap", 'I'}, .alternatif = ALT_PROYEK_S, .proyek = rekaman("besi_versi", "versi_id"),
        .unggahan = titip_impor_besi, .sifat = Sifat::PRATINJAU | Sifat::OLEH_ID | Sifat::BESAR,
        .sebutan = "Mengimpor bestat"}),
    op("besi.versi_tetapkan", besi_versi_tetapkan,
       {.hak = {"rap", 'I'}, .alternatif = ALT_PROYEK_S, .proyek = rekaman("besi_versi", "id"),
        .sifat = Sifat::OLEH_ID, .sebutan = "Menetapkan rincian besi"}),

    // ---- Site reports and the registers
    op("lapangan.baca", lapangan_baca,
       {.hak = BEBAS, .proyek = rekaman("lap_harian", "id"),
        .sifat = Sifat::OLEH_ID | Sifat::BACA_LAPANGAN | Sifat::BACA_LURING}),
    op("lapangan.cari", teks_ke_json<lapangan_cari_teks>,
       {.teks = lapangan_cari_teks, .hak = {"lapangan", 'I'}, .sifat = Sifat::BACA_HAK_ISI | Sifat::OLEH_ID}),
    op("lapangan.foto", lapangan_foto,
       {.hak = {"lapangan", 'I'}, .proyek = rekaman("lap_harian", "lap_id"), .sifat = Sifat::OLEH_ID,
        .sebutan = "Mengirim foto laporan", .antre = "lapangan"}),
    op("lapangan.kirim", lapangan_kirim, {.hak = {"lapangan", 'I'}, .sifat = Sifat::PUTUS | Sifat::OLEH_ID,
                                          .sebutan = "Mengirim laporan harian", .antre = "lapangan"}),
    op("lapangan.kurva", lapangan_kurva,
       {.kerja_proyek = kerja(8, 768), .hak = {"lapangan", 'L'}, .sifat = Sifat::OLEH_ID | Sifat::BACA_BESAR}),
    op("lapangan.rekap", teks_ke_json<lapangan_rekap_teks>,
       {.teks = lapangan_rekap_teks, .kerja_proyek = kerja(8, 1152), .hak = {"lapangan", 'L'},
        .sifat = Sifat::OLEH_ID | Sifat::BACA_BESAR}),
    op("lapangan.daftar", lapangan_daftar, {.hak = BEBAS,
                                            .sifat = Sifat::OLEH_ID | Sifat::BACA_LAPANGAN | Sifat::BACA_LURING}),
    op("lapangan.tukang", adaptor_lapangan_tukang,
       {.hak = {"absensi", 'I'}, .sifat = Sifat::BACA_HAK_ISI | Sifat::OLEH_ID}),
    op("lapangan.periksa", lapangan_periksa,
       {.hak = {"lapangan", 'S'}, .proyek = rekaman("lap_harian", "id"), .sifat = Sifat::OLEH_ID}),
    op("lapangan.ringkas", teks_ke_json<lapangan_ringkas_teks>,
       {.teks = lapangan_ringkas_teks, .hak = {"lapangan", 'I'},
        .sifat = Sifat::BACA_HAK_ISI | Sifat::OLEH_ID | Sifat::BACA_LURING}),
    op("lapangan.foto_unduh", lapangan_foto_unduh,
       {.hak = BEBAS, .proyek = rekaman("lap_foto", "id"), .sifat = Sifat::OLEH_ID | Sifat::BACA_LAPANGAN,
        .aturan = AturanGerbang::lapangan_foto_unduh}),
    op("lapangan.tukang_simpan", lapangan_tukang_simpan, {.hak = {"absensi", 'I'}, .sifat = Sifat::OLEH_ID}),
    op("k3.bulanan", k3_bulanan, {.hak = BEBAS, .sifat = Sifat::BACA_REGISTER_LAPANGAN}),
    op_register<"k3.catatan_daftar", catatan_daftar>(
       {.hak = BEBAS, .sifat = Sifat::BACA_REGISTER_LAPANGAN}),
    op_register<"k3.catatan_simpan", catatan_simpan>(
       {.hak = {"lapangan", 'I'}, .proyek = baru_atau_rekaman("catatan", "id")}),
    op_register<"k3.catatan_status", catatan_status>(
       {.hak = {"lapangan", 'I'}, .proyek = rekaman("catatan", "id")}),
    op_register<"k3.catatan_hapus", catatan_hapus>(
       {.hak = {"lapangan", 'I'}, .proyek = rekaman("catatan", "id")}),
    op_register<"k3.berkas_tambah", berkas_tambah>(
       {.hak = {"lapangan", 'I'}, .proyek = rekaman("catatan", "catatan_id")}),
    op_register<"k3.berkas_unduh", berkas_unduh>(
       {.hak = BEBAS, .proyek = rekaman("catatan_berkas", "id"), .sifat = Sifat::BACA_REGISTER_LAPANGAN}),
    op_register<"k3.berkas_hapus", berkas_hapus>(
       {.hak = {"lapangan", 'I'}, .proyek = rekaman("catatan_berkas", "id")}),
    op_register<"mutu.catatan_daftar", catatan_daftar>(
       {.hak = BEBAS, .sifat = Sifat::BACA_REGISTER_LAPANGAN}),
    op_register<"mutu.catatan_simpan", catatan_simpan>(
       {.hak = {"lapangan", 'I'}, .proyek = baru_atau_rekaman("catatan", "id")}),
    op_register<"mutu.catatan_status", catatan_status>(
       {.hak = {"lapangan", 'I'}, .proyek = rekaman("catatan", "id")}),
    op_register<"mutu.catatan_hapus", catatan_hapus>(
       {.hak = {"lapangan", 'I'}, .proyek = rekaman("catatan", "id")}),
    op_register<"mutu.berkas_tambah", berkas_tambah>(
       {.hak = {"lapangan", 'I'}, .proyek = rekaman("catatan", "catatan_id")}),
    op_register<"mutu.berkas_unduh", berkas_unduh>(
       {.hak = BEBAS, .proyek = rekaman("catatan_berkas", "id"), .sifat = Sifat::BACA_REGISTER_LAPANGAN}),
    op_register<"mutu.berkas_hapus", berkas_hapus>(
       {.hak = {"lapangan", 'I'}, .proyek = rekaman("catatan_berkas", "id")}),
    op("mutu.rekap", mutu_rekap, {.hak = BEBAS, .sifat = Sifat::BACA_REGISTER_LAPANGAN}),
    op("mutu.rencana_daftar", mutu_rencana_daftar,
       {.hak = BEBAS, .sifat = Sifat::BACA_REGISTER_LAPANGAN}),
    op("mutu.rencana_simpan", mutu_rencana_simpan,
       {.hak = {"lapangan", 'I'}, .proyek = baru_atau_rekaman("mutu_rencana", "id")}),
    op("mutu.rencana_hapus", mutu_rencana_hapus,
       {.hak = {"lapangan", 'I'}, .proyek = rekaman("mutu_rencana", "id")}),
    op("scm.kritis", scm_kritis, {.hak = {"jadwal", 'L'}}),
    op_register<"scm.catatan_daftar", catatan_daftar>(
       {.hak = {"jadwal", 'L'}}),
    op_register<"scm.catatan_simpan", catatan_simpan>(
       {.hak = {"jadwal", 'I'}, .proyek = baru_atau_rekaman("catatan", "id")}),
    op_register<"scm.catatan_status", catatan_status>(
       {.hak = {"jadwal", 'I'}, .proyek = rekaman("catatan", "id")}),
    op_register<"scm.catatan_hapus", catatan_hapus>(
       {.hak = {"jadwal", 'I'}, .proyek = rekaman("catatan", "id")}),
    op_register<"scm.berkas_tambah", berkas_tambah>(
       {.hak = {"jadwal", 'I'}, .proyek = rekaman("catatan", "catatan_id")}),
    op_register<"scm.berkas_unduh", berkas_unduh>(
       {.hak = {"jadwal", 'L'}, .proyek = rekaman("catatan_berkas", "id")}),
    op_register<"scm.berkas_hapus", berkas_hapus>(
       {.hak = {"jadwal", 'I'}, .proyek = rekaman("catatan_berkas", "id")}),
    op_register<"surat.catatan_daftar", catatan_daftar>(
       {.hak = {"dokumen", 'L'}}),
    op_register<"surat.catatan_simpan", catatan_simpan>(
       {.hak = {"dokumen", 'I'}, .proyek = baru_atau_rekaman("catatan", "id")}),
    op_register<"surat.catatan_status", catatan_status>(
       {.hak = {"dokumen", 'I'}, .proyek = rekaman("catatan", "id")}),
    op_register<"surat.catatan_hapus", catatan_hapus>(
       {.hak = {"dokumen", 'I'}, .proyek = rekaman("catatan", "id")}),
    op_register<"surat.berkas_tambah", berkas_tambah>(
       {.hak = {"dokumen", 'I'}, .proyek = rekaman("catatan", "catatan_id")}),
    op_register<"surat.berkas_unduh", berkas_unduh>(
       {.hak = {"dokumen", 'L'}, .proyek = rekaman("catatan_berkas", "id")}),
    op_register<"surat.berkas_hapus", berkas_hapus>(
       {.hak = {"dokumen", 'I'}, .proyek = rekaman("catatan_berkas", "id")}),

    // ---- Quantity certificates
    op("mc.baca", mc_baca,
       {.teks = mc_baca_teks, .hak = {"lapangan", 'L'}, .sifat = Sifat::BACA_BESAR, .aturan = AturanGerbang::mc_baca}),
    op("mc.buat", mc_buat, {.hak = {"lapangan", 'I'}, .aturan = AturanGerbang::mc}),
    op("mc.ubah", mc_ubah, {.hak = {"lapangan", 'I'}, .proyek = rekaman("mc", "id"), .aturan = AturanGerbang::mc}),
    op("mc.status", mc_status,
       {.hak = {"lapangan", 'I'}, .setuju = {"lapangan", 'S'}, .proyek = rekaman("mc", "id"),
        .aturan = AturanGerbang::mc_status, .sebelum = {"SELECT status, nomor, tanggal FROM mc WHERE id = ?1", "id"}}),
    op("mc.ubah_item", mc_ubah_item,
       {.hak = {"lapangan", 'I'}, .proyek = rekaman("mc", "id"), .aturan = AturanGerbang::mc,
        .sebelum = {"SELECT volume, keterangan FROM mc_item WHERE mc_id = ?1 AND item_id = ?2", "id", "item_id"}}),

    // ---- Wages and piecework
    op("upah.atur", upah_atur, {.hak = {"absensi", 'L'}, .sifat = Sifat::OLEH_ID}),
    op("upah.bon_baca", baca_bon_upah,
       {.hak = {"absensi", 'L'}, .proyek = rekaman("bon_upah", "id"), .sifat = Sifat::OLEH_ID}),
    op("upah.bon_buat", upah_bon_buat, {.hak = {"absensi", 'I'}, .sifat = Sifat::OLEH_ID | Sifat::NILAI_UPAH}),
    op("upah.bon_ubah", upah_bon_ubah,
       {.hak = {"absensi", 'I'}, .proyek = rekaman("bon_upah", "id"), .sifat = Sifat::OLEH_ID | Sifat::NILAI_UPAH}),
    op("upah.bon_hapus", upah_bon_hapus,
       {.hak = {"absensi", 'I'}, .proyek = rekaman("bon_upah", "id"), .sifat = Sifat::OLEH_ID | Sifat::NILAI_UPAH}),
    op("upah.bon_daftar", upah_bon_daftar, {.hak = {"absensi", 'L'}, .sifat = Sifat::OLEH_ID}),
    op("upah.bon_status", upah_bon_status,
       {.hak = {"absensi", 'I'}, .proyek = rekaman("bon_upah", "id"),
        .sifat = Sifat::OLEH_ID | Sifat::NILAI_UPAH | Sifat::KUNCI_ARSIP, .aturan = AturanGerbang::upah_status,
        .batas = BatasSetuju::bon_upah}),
    op("upah.atur_simpan", upah_atur_simpan,
       {.hak = BEBAS, .lihat = LIHAT_UPAH_ATUR_SIMPAN, .sifat = Sifat::UBAH_TANPA_HAK_ISI | Sifat::OLEH_ID}),
    op("upah.bon_isi_ulang", upah_bon_isi_ulang,
       {.hak = {"absensi", 'I'}, .proyek = rekaman("bon_upah", "id"), .sifat = Sifat::OLEH_ID | Sifat::NILAI_UPAH}),
    op("borongan.baca", borongan_baca,
       {.hak = {"absensi", 'L'}, .proyek = rekaman("borongan", "id"), .sifat = Sifat::OLEH_ID}),
    op("borongan.daftar", borongan_daftar, {.hak = {"absensi", 'L'}, .sifat = Sifat::OLEH_ID}),
    op("borongan.simpan", borongan_simpan,
       {.hak = BEBAS, .lihat = LIHAT_UPAH_ATUR_SIMPAN, .sifat = Sifat::UBAH_TANPA_HAK_ISI | Sifat::OLEH_ID}),
    op("borongan.opname_baca", hitung_opname_borongan,
       {.hak = {"absensi", 'L'}, .proyek = rekaman("opname_bor", "id"), .sifat = Sifat::OLEH_ID}),
    op("borongan.opname_buat", borongan_opname_buat,
       {.hak = {"absensi", 'I'}, .proyek = rekaman("borongan", "borongan_id"),
        .sifat = Sifat::OLEH_ID | Sifat::NILAI_UPAH}),
    op("borongan.opname_ubah", borongan_opname_ubah,
       {.hak = {"absensi", 'I'}, .proyek = rekaman("opname_bor", "id"), .sifat = Sifat::OLEH_ID | Sifat::NILAI_UPAH}),
    op("borongan.opname_hapus", borongan_opname_hapus,
       {.hak = {"absensi", 'I'}, .proyek = rekaman("opname_bor", "id"), .sifat = Sifat::OLEH_ID | Sifat::NILAI_UPAH}),
    op("borongan.opname_status", borongan_opname_status,
       {.hak = {"absensi", 'I'}, .proyek = rekaman("opname_bor", "id"),
        .sifat = Sifat::OLEH_ID | Sifat::NILAI_UPAH | Sifat::KUNCI_ARSIP, .aturan = AturanGerbang::upah_status,
        .batas = BatasSetuju::opname_borongan}),

    // ---- Procurement and stock
    op("permintaan.baca", permintaan_baca,
       {.hak = BEBAS, .lihat = LIHAT_PERMINTAAN_DAFTAR, .proyek = rekaman("mr", "id"),
        .sifat = Sifat::OLEH_ID | Sifat::BACA_LURING,
        .aturan = AturanGerbang::permintaan_baca}),
    op("permintaan.kirim", permintaan_kirim, {.hak = {"permintaan", 'I'}, .sifat = Sifat::PUTUS | Sifat::OLEH_ID,
                                              .antre = "pengadaan"}),
    op("permintaan.daftar", permintaan_daftar,
       {.hak = BEBAS, .lihat = LIHAT_PERMINTAAN_DAFTAR, .sifat = Sifat::OLEH_ID | Sifat::BACA_LURING,
        .aturan = AturanGerbang::permintaan_baca}),
    op("permintaan.periksa", permintaan_periksa,
       {.hak = {"permintaan", 'S'}, .proyek = rekaman("mr", "id"), .sifat = Sifat::OLEH_ID}),
    op("pengadaan.bahan", teks_ke_json<pengadaan_bahan_teks>,
       {.teks = pengadaan_bahan_teks, .kerja_proyek = kerja(8, 3840), .hak = BEBAS, .lihat = LIHAT_PENGADAAN_BAHAN,
        .sifat = Sifat::OLEH_ID | Sifat::BACA_BESAR | Sifat::BACA_LURING}),
    op("pengadaan.lacak", pengadaan_lacak,
       {.hak = BEBAS, .lihat = LIHAT_PENGADAAN_LACAK, .sifat = Sifat::OLEH_ID | Sifat::BACA_BESAR}),
    op("pengadaan.pemasok", pengadaan_pemasok, {.hak = {"po", 'L'}, .sifat = Sifat::OLEH_ID}),
    op("pengadaan.pemasok_simpan", pengadaan_pemasok_simpan, {.hak = {"po", 'I'}, .sifat = Sifat::OLEH_ID}),
    op("satuan.daftar", satuan_daftar, {.hak = BEBAS, .lihat = LIHAT_SATUAN_DAFTAR,
                                        .sifat = Sifat::OLEH_ID | Sifat::BACA_LURING}),
    op("satuan.simpan", satuan_simpan,
       {.hak = BEBAS, .lihat = LIHAT_SATUAN_SIMPAN, .sifat = Sifat::UBAH_TANPA_HAK_ISI | Sifat::OLEH_ID}),
    op("satuan.induk_ubah", satuan_induk_ubah,
       {.hak = BEBAS, .lihat = LIHAT_SATUAN_SIMPAN, .sifat = Sifat::UBAH_TANPA_HAK_ISI | Sifat::OLEH_ID}),
    op("po.baca", po_baca, {.hak = {"po", 'L'}, .proyek = rekaman("po", "id"), .sifat = Sifat::OLEH_ID}),
    op("po.daftar", po_daftar, {.hak = {"po", 'L'}, .sifat = Sifat::OLEH_ID}),
    op("po.simpan", po_simpan, {.hak = {"po", 'I'}, .sifat = Sifat::PUTUS | Sifat::OLEH_ID}),
    op("po.status", po_status,
       {.hak = {"po", 'I'}, .setuju = {"po", 'S'}, .proyek = rekaman("po", "id"), .sifat = Sifat::OLEH_ID,
        .batas = BatasSetuju::po}),
    op("stok.pakai", stok_pakai, {.hak = {"stok", 'I'}, .sifat = Sifat::STOK | Sifat::OLEH_ID, .antre = "pengadaan"}),
    op("stok.opname", stok_opname, {.hak = {"stok", 'S'}, .sifat = Sifat::STOK | Sifat::OLEH_ID}),
    op("stok.pindah", stok_pindah,
       {.hak = {"stok", 'S'}, .sifat = Sifat::STOK | Sifat::OLEH_ID | Sifat::KE_PROYEK,
        .aturan = AturanGerbang::stok_pindah}),
    op("stok.terima", stok_terima, {.hak = {"stok", 'I'}, .sifat = Sifat::PUTUS | Sifat::STOK | Sifat::OLEH_ID,
                                    .antre = "pengadaan"}),
    op("stok.ringkas", stok_ringkas, {.hak = BEBAS, .lihat = LIHAT_STOK_RINGKAS,
                                      .sifat = Sifat::OLEH_ID | Sifat::BACA_LURING}),
    op("stok.riwayat", stok_riwayat,
       {.teks = stok_riwayat_teks, .kerja = kerja_stok_riwayat, .hak = {"stok", 'L'},
        .sifat = Sifat::OLEH_ID | Sifat::BACA_BESAR}),
    op("stok.po_terbuka", stok_po_terbuka, {.hak = BEBAS, .lihat = LIHAT_STOK_RINGKAS,
                                            .sifat = Sifat::OLEH_ID | Sifat::BACA_LURING}),

    // ---- Bills, hand-over and closing
    op("termin.baca", termin_baca,
       {.teks = termin_baca_teks, .kerja = kerja_termin_baca, .hak = {"termin", 'L'}, .proyek = rekaman("termin", "id"),
        .sifat = Sifat::BACA_BESAR}),
    op("termin.buat", termin_buat, {.hak = {"termin", 'I'}}),
    op("termin.ubah", termin_ubah,
       {.hak = {"termin", 'I'}, .proyek = rekaman("termin", "id"), .jejak = termin_ubah_jejak}),
    op("termin.hapus", termin_hapus, {.hak = {"termin", 'I'}, .proyek = rekaman("termin", "id")}),
    op("termin.daftar", termin_daftar,
       {.kerja_proyek = kerja(8, 1600), .hak = {"termin", 'L'}, .sifat = Sifat::BACA_BESAR}),
    op("termin.status", termin_status,
       {.hak = {"termin", 'I'}, .setuju = {"termin", 'S'}, .proyek = rekaman("termin", "id")}),
    op("termin.isi_lapangan", termin_isi_lapangan,
       {.hak = {"termin", 'I'}, .proyek = rekaman("termin", "id"), .sifat = Sifat::BESAR}),
    op("phos.daftar", phos_daftar, {.hak = BEBAS, .aturan = AturanGerbang::phos_daftar}),
    op("phos.simpan", phos_simpan, {.hak = {"termin", 'I'}, .proyek = rekaman_atau_argumen("serah_bagian", "id")}),
    op("phos.status", phos_status, {.hak = {"termin", 'I'}, .proyek = rekaman("serah_bagian", "id")}),
    op("penutupan.atur", penutupan_atur, {.hak = {"termin", 'I'}, .aturan = AturanGerbang::penutupan}),
    op("penutupan.baca", penutupan_baca,
       {.kerja_proyek = kerja(8, 1408),
        .hak = BEBAS, .sifat = Sifat::BACA_BESAR, .aturan = AturanGerbang::penutupan_baca}),
    op("penutupan.arsip_buka", penutupan_arsip_buka,
       {.hak = {"proyek", 'S'}, .sifat = Sifat::BUKA_ARSIP, .aturan = AturanGerbang::penutupan}),
    op("penutupan.cacat_foto", penutupan_cacat_foto,
       {.hak = {"lapangan", 'I'}, .alternatif = ALT_SERAH, .proyek = rekaman("cacat", "cacat_id"),
        .aturan = AturanGerbang::penutupan}),
    op("penutupan.arsip_tutup", penutupan_arsip_tutup, {.hak = {"proyek", 'S'}, .aturan = AturanGerbang::penutupan}),
    op("penutupan.arsip_simpan", penutupan_arsip_simpan, {.hak = {"dokumen", 'I'}, .aturan = AturanGerbang::penutupan}),
    op("penutupan.cacat_simpan", penutupan_cacat_simpan,
       {.hak = BEBAS, .proyek = rekaman_atau_argumen("cacat", "id"), .sifat = Sifat::UBAH_TANPA_HAK_ISI,
        .aturan = AturanGerbang::penutupan_cacat_simpan}),
    op("penutupan.cacat_status", penutupan_cacat_status,
       {.hak = BEBAS, .proyek = rekaman("cacat", "id"), .sifat = Sifat::UBAH_TANPA_HAK_ISI,
        .aturan = AturanGerbang::penutupan_cacat_status}),
    op("penutupan.serah_simpan", penutupan_serah_simpan, {.hak = {"termin", 'I'}, .aturan = AturanGerbang::penutupan}),
    op("penutupan.serah_status", penutupan_serah_status,
       {.hak = {"termin", 'I'}, .setuju = {"termin", 'S'}, .proyek = rekaman("serah_terima", "id"),
        .aturan = AturanGerbang::penutupan}),
    op("penutupan.catatan_simpan", penutupan_catatan_simpan,
       {.hak = {"lapangan", 'I'}, .alternatif = ALT_SERAH, .aturan = AturanGerbang::penutupan}),
    op("penutupan.cacat_foto_unduh", penutupan_cacat_foto_unduh,
       {.hak = BEBAS, .proyek = rekaman("cacat", "cacat_id"), .aturan = AturanGerbang::penutupan_baca}),

    // ---- Money: cash, payables, equipment, profit, ledger, tax
    op("kas.baca", kas_baca,
       {.hak = {"kas", 'L'}, .proyek = rekaman("kas", "id"), .sifat = Sifat::OLEH_ID,
        .aturan = AturanGerbang::kas_baca}),
    op("kas.foto", kas_foto,
       {.hak = BEBAS, .proyek = rekaman("kas", "kas_id"), .sifat = Sifat::OLEH_ID | Sifat::KAS_KECIL,
        .aturan = AturanGerbang::kas_foto}),
    op("kas.daftar", kas_daftar,
       {.teks = kas_daftar_teks, .hak = {"kas", 'L'}, .sifat = Sifat::OLEH_ID | Sifat::PROYEK_BOLEH}),
    op("kas.simpan", kas_simpan, {.hak = {"kas", 'I'}, .sifat = Sifat::OLEH_ID}),
    op("kas.status", kas_status,
       {.hak = {"kas", 'I'}, .proyek = rekaman("kas", "id"), .sifat = Sifat::OLEH_ID | Sifat::KUNCI_ARSIP,
        .aturan = AturanGerbang::kas_status, .batas = BatasSetuju::kas}),
    op("kas.rekening", kas_rekening,
       {.hak = BEBAS, .lihat = LIHAT_KAS_REKENING, .sifat = Sifat::OLEH_ID | Sifat::PROYEK_BOLEH,
        .aturan = AturanGerbang::kas_rekening}),
    op("kas.rekening_simpan", kas_rekening_simpan, {.hak = {"kas", 'I'}, .sifat = Sifat::OLEH_ID | Sifat::ID_REKENING}),
    op("kaskecil.baca", kaskecil_baca, {.hak = BEBAS, .sifat = Sifat::OLEH_ID | Sifat::KAS_KECIL | Sifat::BACA_LURING}),
    op("kaskecil.foto", kaskecil_foto,
       {.hak = BEBAS, .proyek = rekaman("kas", "kas_id"),
        .sifat = Sifat::UBAH_TANPA_HAK_ISI | Sifat::OLEH_ID | Sifat::KAS_KECIL,
        .aturan = AturanGerbang::kaskecil_foto, .antre = "kaskecil"}),
    op("kaskecil.kirim", kaskecil_kirim,
       {.hak = BEBAS, .sifat = Sifat::UBAH_TANPA_HAK_ISI | Sifat::OLEH_ID | Sifat::KAS_KECIL,
        .aturan = AturanGerbang::kaskecil_kirim, .antre = "kaskecil"}),
    op("keu.bpjs", keu_bpjs, {.hak = BEBAS, .lihat = LIHAT_KEU_BPJS}),
    op("keu.laba", keu_laba,
       {.teks = keu_laba_teks, .kerja_proyek = kerja(8, 1152), .hak = {"rap", 'L'}, .sifat = Sifat::BACA_BESAR}),
    op("keu.ringkas", keu_ringkas, {.hak = {"kas", 'L'}, .sifat = Sifat::BACA_BESAR}),
    op("alat.daftar", alat_daftar, {.hak = BEBAS, .lihat = LIHAT_ALAT_DAFTAR, .aturan = AturanGerbang::alat_daftar}),
    op("alat.simpan", alat_simpan, {.hak = BEBAS, .lihat = LIHAT_ALAT_SIMPAN, .sifat = Sifat::UBAH_TANPA_HAK_ISI}),
    op("alat.kinerja", alat_kinerja, {.hak = {"lapangan", 'L'}}),
    op("utang.baca", utang_baca, {.hak = {"kas", 'L'}, .proyek = rekaman("utang", "id"), .sifat = Sifat::OLEH_ID}),
    op("utang.usul", utang_usul,
       {.hak = {"kas", 'L'}, .proyek = salah_satu({"po", "po_id"}, {"alat", "alat_id"}), .sifat = Sifat::OLEH_ID}),
    op("utang.batal", utang_batal, {.hak = {"kas", 'I'}, .proyek = rekaman("utang", "id"), .sifat = Sifat::OLEH_ID}),
    op("utang.daftar", utang_daftar, {.teks = utang_daftar_teks, .hak = {"kas", 'L'}, .sifat = Sifat::OLEH_ID}),
    op("utang.simpan", utang_simpan, {.hak = {"kas", 'I'}, .sifat = Sifat::OLEH_ID}),
    op("akun.laporan", teks_ke_json<akun_laporan_teks>,
       {.teks = akun_laporan_teks, .kerja = kerja_akun_laporan, .hak = {"kas", 'L'},
        .sifat = Sifat::BACA_BESAR | Sifat::PROYEK_BOLEH}),
    op("akun.aset_daftar", akun_aset_daftar, {.hak = {"kas", 'L'}, .sifat = Sifat::PROYEK_BOLEH}),
    op("akun.aset_simpan", akun_aset_simpan, {.hak = {"kas", 'I'}, .sifat = Sifat::PROYEK_BOLEH}),
    op("akun.jurnal_batal", akun_jurnal_batal,
       {.hak = {"kas", 'I'}, .proyek = rekaman("jurnal", "id"), .sifat = Sifat::PROYEK_BOLEH}),
    op("akun.jurnal_daftar", akun_jurnal_daftar, {.hak = {"kas", 'L'}, .sifat = Sifat::PROYEK_BOLEH}),
    op("akun.jurnal_simpan", akun_jurnal_simpan, {.hak = {"kas", 'I'}, .sifat = Sifat::PROYEK_BOLEH}),
    op("pajak.ringkas", pajak_ringkas, {.hak = {"kas", 'L'}, .sifat = Sifat::BACA_BESAR | Sifat::PROYEK_BOLEH}),
    op("pajak.ekspor_xml", pajak_ekspor_xml, {.hak = {"kas", 'L'}, .sifat = Sifat::BACA_BESAR | Sifat::PROYEK_BOLEH}),
    op("pajak.bupot_batal", pajak_bupot_batal,
       {.hak = {"kas", 'I'}, .proyek = rekaman_atau_argumen("bupot", "id"), .sifat = Sifat::PROYEK_BOLEH}),
    op("pajak.bupot_simpan", pajak_bupot_simpan,
       {.hak = {"kas", 'I'}, .proyek = rekaman_atau_argumen("bupot", "id"), .sifat = Sifat::PROYEK_BOLEH}),
    op("pajak.ekspor_bupot", pajak_ekspor_bupot,
       {.hak = {"kas", 'L'}, .sifat = Sifat::BACA_BESAR | Sifat::PROYEK_BOLEH}),
    op("pajak.ekspor_bupot_excel", pajak_ekspor_bupot_excel,
       {.hak = {"kas", 'L'}, .sifat = Sifat::BACA_BESAR | Sifat::PROYEK_BOLEH}),
    op("pajak.faktur_batal", pajak_faktur_batal,
       {.hak = {"kas", 'I'}, .proyek = rekaman_atau_argumen("faktur", "id"), .sifat = Sifat::PROYEK_BOLEH}),
    op("pajak.faktur_simpan", pajak_faktur_simpan,
       {.hak = {"kas", 'I'}, .proyek = rekaman_atau_argumen("faktur", "id"), .sifat = Sifat::PROYEK_BOLEH}),

    // ---- Documents and holidays
    op("dokumen.hapus", dokumen_hapus,
       {.hak = {"dokumen", 'I'}, .proyek = rekaman("dokumen", "id"),
        .sebelum = {"SELECT kategori, judul, nama_file, ukuran FROM dokumen WHERE id = ?1", "id"}}),
    op("dokumen.unduh", teks_ke_json<dokumen_unduh>,
       {.teks = dokumen_unduh, .ukuran = ukuran_dokumen_unduh, .hak = {"dokumen", 'L'},
        .proyek = rekaman("dokumen", "id")}),
    op("dokumen.daftar", dokumen_daftar, {.hak = {"dokumen", 'L'}}),
    op("dokumen.unggah", adaptor_dokumen_unggah, {.hak = {"dokumen", 'I'}, .unggahan = titip_dokumen}),
    op("libur.hapus", libur_hapus, {.hak = {"pengguna", 'I'}, .sebutan = "Menghapus hari libur"}),
    op("libur.daftar", libur_daftar, {.hak = BEBAS}),
    op("libur.simpan", libur_simpan, {.hak = {"pengguna", 'I'}, .sebutan = "Menyimpan hari libur"}),

    // ---- Sessions, users, roles, limits, audit (the gate answers them)
    op("sesi.status", nullptr,
       {.hak = BEBAS, .sifat = Sifat::TANPA_SESI | Sifat::TULIS_SESI, .penjawab = Penjawab::gerbang,
        .gerbang = PenanganGerbang::sesi_status}),
    op("sesi.siapkan", nullptr,
       {.hak = BEBAS, .sifat = Sifat::TANPA_SESI | Sifat::TULIS_SESI, .penjawab = Penjawab::gerbang,
        .gerbang = PenanganGerbang::sesi_siapkan, .sebutan = "Menyiapkan akun pemilik"}),
    op("sesi.masuk", nullptr,
       {.hak = BEBAS, .sifat = Sifat::MASUK | Sifat::TANPA_SESI | Sifat::TULIS_SESI, .penjawab = Penjawab::gerbang,
        .gerbang = PenanganGerbang::sesi_masuk, .sebutan = "Masuk"}),
    op("sesi.pulihkan", nullptr,
       {.hak = BEBAS, .sifat = Sifat::MASUK | Sifat::TANPA_SESI | Sifat::TULIS_SESI, .penjawab = Penjawab::gerbang,
        .gerbang = PenanganGerbang::sesi_pulihkan, .sebutan = "Memulihkan kata sandi"}),
    op("sesi.saya", nullptr, {.hak = BEBAS, .sifat = Sifat::BACA_LURING, .penjawab = Penjawab::gerbang,
                              .gerbang = PenanganGerbang::sesi_saya}),
    op("sesi.keluar", nullptr,
       {.hak = BEBAS, .sifat = Sifat::TULIS_SESI, .penjawab = Penjawab::gerbang,
        .gerbang = PenanganGerbang::sesi_keluar, .sebutan = "Keluar"}),
    op("sesi.ganti_sandi", nullptr,
       {.hak = BEBAS, .sifat = Sifat::TULIS_SESI, .penjawab = Penjawab::gerbang,
        .gerbang = PenanganGerbang::sesi_ganti_sandi, .sebutan = "Mengganti kata sandi"}),
    op("pengguna.daftar", nullptr,
       {.hak = {"pengguna", 'L'}, .penjawab = Penjawab::gerbang, .gerbang = PenanganGerbang::pengguna_daftar}),
    op("pengguna.simpan", nullptr,
       {.hak = {"pengguna", 'I'}, .penjawab = Penjawab::gerbang, .gerbang = PenanganGerbang::pengguna_simpan,
        .sebelum = {SQL_PENGGUNA, "id"}, .sebutan = "Menyimpan pengguna"}),
    op("peran.daftar", nullptr,
       {.hak = {"pengguna", 'L'}, .penjawab = Penjawab::gerbang, .gerbang = PenanganGerbang::peran_daftar}),
    op("peran.ubah", nullptr,
       {.hak = {"pengguna", 'I'}, .penjawab = Penjawab::gerbang, .gerbang = PenanganGerbang::peran_ubah,
        .sebelum = {"SELECT * FROM hak WHERE peran = ?1 AND bagian = ?2", "peran", "bagian"},
        .sebutan = "Mengubah hak peran"}),
    op("otoritas.daftar", nullptr,
       {.hak = {"pengguna", 'L'}, .penjawab = Penjawab::gerbang, .gerbang = PenanganGerbang::otoritas_daftar}),
    op("otoritas.periksa", nullptr,
       {.hak = BEBAS, .penjawab = Penjawab::gerbang, .gerbang = PenanganGerbang::otoritas_periksa}),
    op("otoritas.simpan", nullptr,
       {.hak = {"pengguna", 'I'}, .penjawab = Penjawab::gerbang, .gerbang = PenanganGerbang::otoritas_simpan,
        .sebutan = "Menyimpan batas otoritas"}),
    op("otoritas.hapus", nullptr,
       {.hak = {"pengguna", 'I'}, .penjawab = Penjawab::gerbang, .gerbang = PenanganGerbang::otoritas_hapus,
        .sebutan = "Menghapus batas otoritas"}),
    op("jejak.daftar", nullptr,
       {.hak = {"pengguna", 'L'}, .penjawab = Penjawab::gerbang, .gerbang = PenanganGerbang::jejak_daftar}),
    // An account's known devices: its own, or any account's for a user
    // manager (the handlers check which).
    op("perangkat.daftar", nullptr,
       {.hak = BEBAS, .penjawab = Penjawab::gerbang, .gerbang = PenanganGerbang::perangkat_daftar}),
    op("perangkat.hapus", nullptr,
       {.hak = BEBAS, .sifat = Sifat::UBAH_TANPA_HAK_ISI, .penjawab = Penjawab::gerbang,
        .gerbang = PenanganGerbang::perangkat_hapus,
        .sebelum = {"SELECT id, pengguna_id, dibuat, terakhir, dari_awal, dari_akhir FROM perangkat_dikenal "
                    "WHERE id = ?1",
                    "id"},
        .sebutan = "Menghapus perangkat dikenal"}),
    op("ruang.revisi", nullptr,
       {.hak = BEBAS, .penjawab = Penjawab::gerbang, .gerbang = PenanganGerbang::ruang_revisi}),

    // ---- The office server (bound in server/src/lib/kantor.cpp)
    op("server.mode", nullptr, {.hak = BEBAS, .penjawab = Penjawab::server, .server = PenanganServer::server_mode}),
    op("server.klien", nullptr,
       {.hak = BEBAS, .penjawab = Penjawab::server, .tempat = Tempat::jendela,
        .server = PenanganServer::server_klien, .sebutan = "Menyambung ke server kantor"}),
    op("server.status", nullptr,
       {.hak = BEBAS, .penjawab = Penjawab::server, .server = PenanganServer::server_status}),
    // Asked from the office too: the office mode is turned on or off only on
    // its own computer, which the handler says once the caller is known to
    // manage it.
    op("server.atur", nullptr, {.hak = BEBAS, .penjawab = Penjawab::server, .server = PenanganServer::server_atur,
                                .sebutan = "Mengatur server kantor"}),

    // ---- The program window (bound in server/src/desktop/desktop.cpp)
    op("desktop.ukuran", nullptr,
       {.hak = BEBAS, .penjawab = Penjawab::jendela, .tempat = Tempat::jendela,
        .server = PenanganServer::desktop_ukuran}),
    op("desktop.buka", nullptr,
       {.hak = BEBAS, .penjawab = Penjawab::jendela, .tempat = Tempat::jendela,
        .server = PenanganServer::desktop_buka}),
    op("desktop.simpan", nullptr,
       {.hak = BEBAS, .penjawab = Penjawab::jendela, .tempat = Tempat::jendela,
        .server = PenanganServer::desktop_simpan, .sebutan = "Menyimpan berkas ke Unduhan"}),
    op("desktop.firewall", nullptr,
       {.hak = BEBAS, .penjawab = Penjawab::jendela, .tempat = Tempat::jendela,
        .server = PenanganServer::desktop_firewall}),
    op("desktop.firewall_izinkan", nullptr,
       {.hak = BEBAS, .penjawab = Penjawab::jendela, .tempat = Tempat::jendela,
        .server = PenanganServer::desktop_firewall_izinkan, .sebutan = "Mengizinkan program di firewall"}),
    op("desktop.diagnosa", nullptr,
       {.hak = BEBAS, .penjawab = Penjawab::jendela, .tempat = Tempat::jendela,
        .server = PenanganServer::desktop_diagnosa}),
    op("desktop.cadangan_buat", nullptr,
       {.hak = BEBAS, .sifat = Sifat::CADANGAN, .penjawab = Penjawab::jendela, .tempat = Tempat::jendela,
        .server = PenanganServer::desktop_cadangan_buat, .sebutan = "Membuat cadangan"}),
    op("desktop.cadangan_daftar", nullptr,
       {.hak = BEBAS, .sifat = Sifat::CADANGAN, .penjawab = Penjawab::jendela, .tempat = Tempat::jendela,
        .server = PenanganServer::desktop_cadangan_daftar}),
    op("desktop.cadangan_pulihkan", nullptr,
       {.hak = BEBAS, .sifat = Sifat::CADANGAN, .penjawab = Penjawab::jendela, .tempat = Tempat::jendela,
        .server = PenanganServer::desktop_cadangan_pulihkan, .sebutan = "Memulihkan cadangan"}),
};

// ---- the index ---------------------------------------------------------------
// Sorted by length, then by bytes, so a lookup is one binary search of exact
// comparisons, built when the program is compiled.

constexpr bool lebih_dulu(std::string_view a, std::string_view b) {
  // Different lengths are settled by one comparison of numbers, without touching the text:
  // "rap.ubah", with 8 characters, comes before "alat.daftar", with 11, although the alphabet says
  // otherwise. The index is therefore not in alphabetical order.
  if (a.size() != b.size()) return a.size() < b.size();
  // Reached with equal lengths: "kas.baca" comes before "kas.foto" because 'b' is less than 'f'.
  // Two equal names give false in both directions, which the sort requires and which
  // `tanpa_kembar` uses to find a name written twice.
  return a < b;
}

// A small pair that stands for a row while sorting. Moving these instead of the rows leaves
// `BARIS` in the order it is written, by area, and that is the order the lists for the client and
// `semua_operasi` follow.
struct Indeks {
  // A second view of the row's own name, not a copy of its text. Keeping it here lets a search
  // compare names without visiting the wide rows.
  std::string_view nama;
  // The position in `BARIS`, not in the index. Sixteen bits reach row 65535, and a table longer
  // than that would need a wider type here and in the cast below.
  uint16_t baris;
};

// The lambda runs while the program is compiled because its result is `constexpr`. Nothing is
// sorted at start, and a lookup made during the start of another module finds the index ready.
constexpr auto INDEKS = [] {
  // The size follows the table, so adding a row needs no count to be kept up to date.
  std::array<Indeks, std::size(BARIS)> a{};
  // Each entry remembers the row it came from before the sort mixes them. The cast is written out
  // because braces refuse a silent narrowing from `size_t` to 16 bits.
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = {BARIS[i].nama, static_cast<uint16_t>(i)};
  // The order must be the very one `baris_operasi` searches by, so both go through `lebih_dulu`.
  // That `std::sort` may swap equal entries does not matter, as `tanpa_kembar` stops the build
  // when two names are equal.
  std::sort(a.begin(), a.end(), [](const Indeks& x, const Indeks& y) { return lebih_dulu(x.nama, y.nama); });
  return a;
}();

// Sorting puts equal names side by side, so comparing neighbours is enough to find a name used
// twice anywhere in the table. With "kas.baca" written in two areas, the two entries become
// neighbours, `lebih_dulu` says false for them and the check fails.
constexpr bool tanpa_kembar() {
  // Starts at 1 because each step looks back at entry `i - 1`. A table of one row would pass
  // without a comparison.
  for (std::size_t i = 1; i < INDEKS.size(); ++i)
    if (!lebih_dulu(INDEKS[i - 1].nama, INDEKS[i].nama)) return false;
  // Reached when each entry is strictly before the next. This proves the sorted order as well as
  // the absence of duplicates, the two things the binary search rests on.
  return true;
}
// A name written twice stops the build. Without this a lookup would still find one of the two
// rows, and the rights and handler of the other would silently go unused.
static_assert(tanpa_kembar(), "every operation name has one row");

// Every row the dispatch answers has its handler; the rows the gate and the
// server answer have none here (they are bound where they are answered, by
// the row's `gerbang` or `server`).
constexpr bool penangan_sesuai() {
  // Walks the table itself rather than the index, since the order of the rows is of no matter to
  // this check.
  for (const auto& b : BARIS) {
    // A row that leaves out `.penjawab` counts as answered by the dispatch. What decides is this
    // field and not `.gerbang`: proyek.buka, proyek.daftar and laporan name a handler of the gate
    // and still keep their own handler here.
    bool di_sini = b.penjawab == Penjawab::mesin;
    // Comparing the two truths catches both mistakes at once: a dispatch row with a null handler,
    // which would be called through a null pointer, and a row of the gate or the server with a
    // handler here that contradicts its `penjawab`.
    if (di_sini != (b.penangan != nullptr)) return false;
    // A row may give `ukuran` only together with `teks`. In the table dokumen.unduh sets both; a
    // row with the size function alone would be refused here.
    if (b.ukuran && !b.teks) return false;
  }
  // Reached when no row broke either rule. An early return above names no row, so on a failed
  // build the newest or last changed row is the first place to look.
  return true;
}
// Because this holds at compile time, code that has seen `penjawab` equal to `Penjawab::mesin` may
// call `penangan` without testing it for null.
static_assert(penangan_sesuai(), "a row of the dispatch needs its handler, a row answered elsewhere none");

// The window's operations share their group's name.
constexpr std::string_view GRUP_JENDELA = "desktop.";
// Holds the prefix and `penjawab` to each other in both directions, which lets `grup_jendela`
// judge by the name alone. A row named "desktop.…" but answered by the gate fails, and so does a
// row of the window under another prefix.
constexpr bool jendela_segrup() {
  // The test looks at who answers, not at where the operation may be called. server.klien has
  // `Tempat::jendela` but is answered by the server, so its name rightly lies outside the group.
  for (const auto& b : BARIS)
    if ((b.penjawab == Penjawab::jendela) != b.nama.starts_with(GRUP_JENDELA)) return false;
  // The prefix includes the dot, so a later group whose name merely begins with the same letters
  // would not be taken for the window's.
  return true;
}
// A new operation of the window needs both the prefix and `Penjawab::jendela`; with one of them
// missing, the build stops here.
static_assert(jendela_segrup(), "the window's rows, and only they, are of its group");

// The server binds its handlers and the window's by this field: one row
// each, every row they answer.
constexpr bool server_sekali() {
  // Compares each pair of rows once, by starting the inner loop after `i`. The number of steps
  // grows with the square of the table, but it is paid while compiling and not when the program
  // runs.
  for (std::size_t i = 0; i < std::size(BARIS); ++i) {
    // Both kinds are taken together because they share one enum, `PenanganServer`: a row of the
    // window and a row of the server could otherwise claim the same handler.
    const bool di_server = BARIS[i].penjawab == Penjawab::server || BARIS[i].penjawab == Penjawab::jendela;
    // Works both ways: a row answered there must name its handler, and a row answered elsewhere
    // must leave the field at `tidak`. It also makes the next comparison sound, since past this
    // line the field of such a row is never `tidak`.
    if (di_server != (BARIS[i].server != PenanganServer::tidak)) return false;
    // Looks for a later row with the same handler. For a row answered elsewhere the condition is
    // false at once, so the many rows that share the value `tidak` do not count as repeats.
    for (std::size_t j = i + 1; j < std::size(BARIS); ++j)
      if (di_server && BARIS[i].server == BARIS[j].server) return false;
  }
  // Each handler named in the table now belongs to exactly one row, so the row can be found from
  // the handler as well as the handler from the row.
  return true;
}
// To add an operation of the server or the window, give `PenanganServer` a value of its own for
// it; reusing one that another row holds ends the build here.
static_assert(server_sekali(), "every row the server answers has its own handler there");

// The gate binds its handlers by this field: one row each.
constexpr bool gerbang_sekali() {
  // The check goes by the field alone, whoever answers the row. That way it also covers
  // proyek.buka, proyek.daftar and laporan, which name a handler of the gate although the dispatch
  // answers them. The value `tidak` is left out because the rows without such a handler share it.
  for (std::size_t i = 0; i < std::size(BARIS); ++i)
    for (std::size_t j = i + 1; j < std::size(BARIS); ++j)
      if (BARIS[i].gerbang != PenanganGerbang::tidak && BARIS[i].gerbang == BARIS[j].gerbang) return false;
  // Two rows naming, say, `PenanganGerbang::sesi_masuk` would have returned false above, at the
  // first of the two.
  return true;
}
// Copying a row as the start of a new one and forgetting to change its `.gerbang` is caught here,
// before the program is built.
static_assert(gerbang_sekali(), "every handler of the gate has one row");

}  // namespace

// The pointer leads into the constant table: it stays valid for the whole run, must not be freed,
// and two lookups of one name give the same address. An unknown name gives null, so a caller has
// to test it before reading a field. The match is exact, capitals included.
const BarisOperasi* baris_operasi(std::string_view nama) {
  // The comparison takes an index entry on one side and the sought name on the other, so no
  // `Indeks` has to be built for the search. It must keep to `lebih_dulu`: a plain `<` would
  // disagree with the sorted order and miss names that are in the table.
  auto it = std::lower_bound(INDEKS.begin(), INDEKS.end(), nama,
                             [](const Indeks& e, std::string_view n) { return lebih_dulu(e.nama, n); });
  // `lower_bound` gives the first entry that does not come before the name, which may be a
  // different one: asking for "kas.bacb" lands on "kas.foto". Hence the check for equality. The
  // end is tested first, since a name longer than those in the table leaves nothing to
  // dereference.
  if (it == INDEKS.end() || it->nama != nama) return nullptr;
  // The index entry holds just the position, so the row is taken from `BARIS` itself and not from
  // a temporary.
  return &BARIS[it->baris];
}

// The rows come in the order they are written, by area, and not in the order of the index. The
// span copies nothing and refers to a table that lasts for the whole run.
std::span<const BarisOperasi> semua_operasi() { return BARIS; }

// Looks at the prefix and not at the register, so a name such as "desktop.x" gives true although
// it has no row. For a name that has one, the answer agrees with its `penjawab`, which
// `jendela_segrup` proves when the program is compiled.
bool grup_jendela(std::string_view nama) { return nama.starts_with(GRUP_JENDELA); }

namespace {
// The one walk behind both lists of names below. Each caller passes a single flag, and the names
// come out in the order of the table.
json nama_bersifat(uint32_t sifat) {
  // Begun as an array so that a flag no row carries gives `[]`; a default json would stay null and
  // force the client to treat that case apart.
  json daftar = json::array();
  for (const auto& b : BARIS)
    if (b.punya(sifat)) daftar.push_back(b.nama);
  // The names are written into the json by `push_back`, so the reply holds its own text and the
  // caller may change the list without touching the table.
  return daftar;
}
}  // namespace

// Marking a row with `Sifat::BESAR` is enough to bring it into this list; harga.otomatis and
// bagian.hapus are two of the names. The list reaches the client under "operasi_besar" in the
// reply of `info`.
json nama_operasi_besar() { return nama_bersifat(Sifat::BESAR); }
// The same walk for the other flag. `info` carries it as well, so the reply that brings this list
// is itself one of the reads named in it.
json nama_baca_luring() { return nama_bersifat(Sifat::BACA_LURING); }

// A row without `sebutan` gets no entry, instead of an empty one. item.pasang_ahsp, for example,
// is a change that does not appear here, so a reader of this object must cope with a missing name.
json sebutan_operasi() {
  // Keyed by the operation's name so that a wording is found directly. The names are unique in the
  // table, so no row can overwrite the wording of another.
  json nama = json::object();
  for (const auto& b : BARIS)
    if (!b.sebutan.empty()) nama[std::string(b.nama)] = b.sebutan;
  // Written by the gate, not by an operation of that name: a sign-in locked
  // after too many wrong passwords.
  nama["sesi.dikunci"] = "Masuk dikunci karena terlalu banyak salah";
  // The entry added by hand comes after the loop, so it would win over a row of the same name if
  // one were ever added.
  return nama;
}

// Turns the table round, from rows that name a queue to queues that list their operations. The
// rows of lapangan.foto and lapangan.kirim become {"lapangan": ["lapangan.foto",
// "lapangan.kirim"]}; "pengadaan" gathers permintaan.kirim, stok.pakai and stok.terima in the same
// way.
json antre_luring() {
  // The queues are not listed beforehand: writing to a key that is missing creates it as null, and
  // `push_back` turns that null into an array. A new queue therefore needs nothing but its name in
  // a row, and a misspelt name makes a queue of its own.
  json antre = json::object();
  // Within a queue the names follow the order of the table. That order says nothing about the
  // order in which queued changes are to be sent.
  for (const auto& b : BARIS)
    if (!b.antre.empty()) antre[std::string(b.antre)].push_back(b.nama);
  // A queue appears here only when some row names it, so its list always holds at least one
  // operation.
  return antre;
}

// ---- the project's tabs --------------------------------------------------------
// The rights the project frame shows each tab by: any one of `lihat` shows
// it; any one of `ubah` lets its screen change what it shows (else the tab
// is read only). A tab without `ubah` offers each of its actions by the
// right of that action's own row (the site report, the registers, the
// bills, …), so it is never read only as a whole.

namespace {

// Owns nothing: the id is a view of a literal and the two spans point at the constant arrays
// below, which last for the whole run. A span over a temporary list would be left pointing at
// nothing.
struct TabProyek {
  // Becomes the key of the tab in the reply of `hak_tab_proyek`, so it must differ from tab to
  // tab: a second entry with the same id would replace the first.
  std::string_view id;
  std::span<const HakOperasi> lihat;
  // An empty span carries a meaning of its own and reaches the client as null, not as an empty
  // list.
  std::span<const HakOperasi> ubah;
};

// Six tabs are shown by this one array: rab, analisa, harga, kebutuhan, kontrak and info. To give
// one of them another right, make it a new array; changing this one changes the six together.
constexpr HakOperasi PROYEK_L[] = {{"proyek", 'L'}};
// The counterpart for changing, used by the same six tabs, so that in each of them reading and
// changing follow the same area.
constexpr HakOperasi PROYEK_I[] = {{"proyek", 'I'}};
// The pair that the row of the operation `jadwal` asks for as well, so whoever is shown the tab
// can also load what it displays.
constexpr HakOperasi JADWAL_L[] = {{"jadwal", 'L'}};
constexpr HakOperasi JADWAL_I[] = {{"jadwal", 'I'}};
// Agrees with the rows that read the budget, such as rap.daftar. If the right in those rows
// changes, this array has to follow by hand, because nothing compares the two tables.
constexpr HakOperasi RAP_L[] = {{"rap", 'L'}};
constexpr HakOperasi RAP_I[] = {{"rap", 'I'}};
// Shows two tabs, surat and dokumen, since the rows of the letter register use the rights of
// dokumen too.
constexpr HakOperasi DOKUMEN_L[] = {{"dokumen", 'L'}};
// Used by the dokumen tab alone. The surat tab leaves its changes to the rows of the register,
// which happen to ask for the same pair.
constexpr HakOperasi DOKUMEN_I[] = {{"dokumen", 'I'}};
// The same right as in termin.daftar and termin.baca. The tab has no list for changing, as its
// actions ask for different levels: termin.buat needs 'I', while termin.status also names an
// approval at 'S'.
constexpr HakOperasi TERMIN_L[] = {{"termin", 'L'}};
constexpr HakOperasi CCO_L[] = {{"cco", 'L'}};
// Two areas open the mc0 tab, the site and the estimate. The row of mc.baca names just the site's
// right and leaves the rest to the gate's rule `mc_baca`, so a change to that rule should be
// checked against this array.
constexpr HakOperasi MC_L[] = {{"lapangan", 'L'}, {"proyek", 'L'}};
// Mirrors `MC_L` at the level for changing. A role that reads through one area and fills in
// through the other sees the tab and may change it, since the two lists are tested apart.
constexpr HakOperasi MC_I[] = {{"lapangan", 'I'}, {"proyek", 'I'}};
// As the gate lets the site registers be read (BACA_REGISTER_LAPANGAN).
constexpr HakOperasi LAPANGAN_LI[] = {{"lapangan", 'L'}, {"lapangan", 'I'}};
// Wide enough for the different people who work in this tab: those who send requests, those who
// record stock and those who read orders. A role with just permintaan at 'I' sees the tab, while
// po.daftar inside it still asks for po at 'L'.
constexpr HakOperasi PENGADAAN_L[] = {
    {"permintaan", 'L'}, {"permintaan", 'I'}, {"stok", 'L'}, {"stok", 'I'}, {"po", 'L'},
};
// Closing a project draws on bills, the site and the estimate, so reading one of the three is
// enough. The site also counts at 'I', the level that penutupan.cacat_foto asks for its photos.
constexpr HakOperasi PENUTUPAN_L[] = {{"termin", 'L'}, {"lapangan", 'L'}, {"lapangan", 'I'}, {"proyek", 'L'}};
// Showing the tab does not grant what is in it. A role holding just rap at 'L' sees it and may run
// keu.laba, whereas keu.ringkas asks for kas at 'L' and stays closed to that role.
constexpr HakOperasi KEUANGAN_L[] = {{"kas", 'L'}, {"absensi", 'L'}, {"rap", 'L'}};

// The `{}` in the third place is the empty span that marks a tab without a right of its own for
// changing. The order written here does not reach the client, because the reply is a json object
// with sorted keys; the client has to order its tabs itself.
constexpr TabProyek TAB_PROYEK[] = {
    {"rab", PROYEK_L, PROYEK_I},
    {"analisa", PROYEK_L, PROYEK_I},
    {"harga", PROYEK_L, PROYEK_I},
    {"kebutuhan", PROYEK_L, PROYEK_I},
    {"jadwal", JADWAL_L, JADWAL_I},
    {"kontrak", PROYEK_L, PROYEK_I},
    {"rap", RAP_L, RAP_I},
    {"mc0", MC_L, MC_I},
    {"lapangan", LAPANGAN_LI, {}},
    {"mutu", LAPANGAN_LI, {}},
    {"k3", LAPANGAN_LI, {}},
    {"surat", DOKUMEN_L, {}},
    {"pengadaan", PENGADAAN_L, {}},
    {"termin", TERMIN_L, {}},
    {"cco", CCO_L, {}},
    {"penutupan", PENUTUPAN_L, {}},
    {"keuangan", KEUANGAN_L, {}},
    {"dokumen", DOKUMEN_L, DOKUMEN_I},
    {"info", PROYEK_L, PROYEK_I},
};

// Writes each right as a pair, so `MC_L` becomes [["lapangan","L"],["proyek","L"]]. It is used for
// both lists of a tab, which keeps their form the same.
json daftar_hak(std::span<const HakOperasi> hak) {
  // It has to be an array before the first `push_back`: on a json object, a braced pair that
  // begins with a string would be stored as a key with its value instead of as an element.
  json d = json::array();
  // The level is a single `char`, which json would store as a number: 'L' would arrive as 76. A
  // string of length one keeps the letter readable for the client.
  for (const auto& h : hak) d.push_back({h.bagian, std::string(1, h.level)});
  return d;
}

}  // namespace

// Joins the table of tabs with `daftar_hak`. The entry "jadwal" becomes {"lihat":
// [["jadwal","L"]], "ubah": [["jadwal","I"]]}, and "k3" gets null for "ubah".
// `info_dengan_operasi_besar` sends the whole as "tab_proyek".
json hak_tab_proyek() {
  json tab = json::object();
  // The test for an empty `ubah` keeps two cases apart: null says that each action goes by its own
  // row, while an empty list would read as a tab that no right can change.
  for (const auto& t : TAB_PROYEK)
    tab[std::string(t.id)] = {{"lihat", daftar_hak(t.lihat)}, {"ubah", t.ubah.empty() ? json() : daftar_hak(t.ubah)}};
  // The reply describes rights in general and not those of the caller: it is the same for each
  // user, and the client compares it with what its own user holds.
  return tab;
}

}  // namespace kestrova
