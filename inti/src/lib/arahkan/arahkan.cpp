// The one road from the gate to the handlers: the contract lock on the
// estimate-editing operations, the register prefixes, then the table of
// exact names.
#include "inti/src/lib/arahkan/arahkan.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "inti/src/akuntansi/akuntansi.hpp"
#include "inti/src/lib/jatah_balasan.hpp"
#include "inti/src/analisa/analisa.hpp"
#include "inti/src/besi/besi.hpp"
#include "inti/src/boq/cek_penawaran.hpp"
#include "inti/src/eskalasi/eskalasi.hpp"
#include "inti/src/boq/pasang.hpp"
#include "inti/src/boq/periksa.hpp"
#include "inti/src/boq/terapkan.hpp"
#include "inti/src/boq/unggah.hpp"
#include "inti/src/catatan/catatan.hpp"
#include "inti/src/cco/cco.hpp"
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
#include "inti/src/mutu/mutu.hpp"
#include "inti/src/mc/mc.hpp"
#include "inti/src/penutupan/penutupan.hpp"
#include "inti/src/phosebagian/phosebagian.hpp"
#include "inti/src/lib/rab/cari.hpp"
#include "inti/src/lib/rab/otomatis.hpp"
#include "inti/src/lib/rab/harga.hpp"
#include "inti/src/lib/rab/jadwal.hpp"
#include "inti/src/lib/rab/kebutuhan.hpp"
#include "inti/src/lib/rab/perusahaan.hpp"
#include "inti/src/lib/rab/proyek.hpp"
#include "inti/src/lib/rab/rab.hpp"
#include "inti/src/lib/rab/struktur.hpp"
#include "inti/src/rap/rap.hpp"
#include "inti/src/libur/libur.hpp"
#include "inti/src/putus/putus.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/pengadaan/satuan.hpp"
#include "inti/src/pengadaan/stok.hpp"
#include "inti/src/pajak/pajak.hpp"
#include "inti/src/pindah/pindah.hpp"
#include "inti/src/rincian/rincian.hpp"
#include "inti/src/termin/termin.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

namespace {

constexpr std::string_view PESAN_KUNCI_KONTRAK =
    "RAB sudah menjadi kontrak dan dikunci. Perubahan isi kontrak dicatat lewat "
    "addendum/CCO; bila kontrak salah catat, direktur bisa membatalkannya di tab Kontrak.";

// ---- contract lock -------------------------------------------------------

enum class Kunci {
  arg_proyek,          // the text argument proyek_id
  arg_proyek_alihkan,  // proyek_id, only when alihkan is true
  item,                // the project of the work item `id`
  bagian,              // the project of the section `id`
  proyek_ubah,         // `id`, only when a pricing setting changes
};

struct NamaKunci {
  std::string_view nama;
  Kunci kunci;
};

constexpr std::array<NamaKunci, 18> NAMA_TERKUNCI{{
    {"item.tambah", Kunci::arg_proyek},
    {"bagian.tambah", Kunci::arg_proyek},
    {"harga.ubah", Kunci::arg_proyek},
    {"harga.otomatis", Kunci::arg_proyek},
    {"harga.rincian_simpan", Kunci::arg_proyek},
    {"analisa.ubah", Kunci::arg_proyek},
    {"analisa.hapus", Kunci::arg_proyek},
    {"komponen.buat", Kunci::arg_proyek},
    {"rab.impor_terapkan", Kunci::arg_proyek},
    {"analisa.buat", Kunci::arg_proyek_alihkan},
    {"item.ubah", Kunci::item},
    {"item.hapus", Kunci::item},
    {"item.pindah", Kunci::item},
    {"item.pasang_ahsp", Kunci::item},
    {"bagian.ubah", Kunci::bagian},
    {"bagian.hapus", Kunci::bagian},
    {"bagian.pindah", Kunci::bagian},
    {"proyek.ubah", Kunci::proyek_ubah},
}};

std::optional<Kunci> kunci_untuk(std::string_view nama) {
  for (const auto& k : NAMA_TERKUNCI)
    if (k.nama == nama) return k.kunci;
  return std::nullopt;
}

// Fails with the lock message when the project's stage is "kontrak".
Bantu<void> tolak_bila_kontrak(Db& db, std::string_view proyek_id) {
  auto tahap = COBA(baca_tahap(db, proyek_id));
  if (tahap == "kontrak") return galat_bantu(PESAN_KUNCI_KONTRAK);
  return {};
}

// Under contract only the pricing settings are guarded; the project's other
// fields stay editable.
Bantu<void> kunci_proyek_ubah(Db& db, const json& args) {
  if (!args.is_object()) return {};
  constexpr std::array<std::string_view, 4> HARGA{"oh", "ppn", "rhs", "ikk"};
  if (std::none_of(HARGA.begin(), HARGA.end(), [&](std::string_view k) { return args.contains(k); }))
    return {};
  std::string id = teks_opsional(args, "id").value_or(std::string());
  auto p = COBA(baca_proyek(db, id));
  // The index may be cleared: absent on one side only counts as a change.
  bool beda = args.contains("ikk") && angka_opsional(args, "ikk") != p.ikk;
  beda = beda || arg_angka_berbeda(args, "oh", p.oh) || arg_angka_berbeda(args, "ppn", p.ppn) ||
         arg_angka_berbeda(args, "rhs", p.rhs);
  if (!beda) return {};
  return tolak_bila_kontrak(db, id);
}

Bantu<void> kunci_kontrak(Db& db, std::string_view nama, const json& args) {
  auto kunci = kunci_untuk(nama);
  if (!kunci) return {};
  std::optional<std::string> proyek;
  switch (*kunci) {
    case Kunci::arg_proyek:
      proyek = teks_opsional(args, "proyek_id");
      break;
    case Kunci::arg_proyek_alihkan: {
      bool alihkan = false;
      if (args.is_object()) {
        auto it = args.find("alihkan");
        alihkan = it != args.end() && it->is_boolean() && it->get<bool>();
      }
      if (alihkan) proyek = teks_opsional(args, "proyek_id");
      break;
    }
    case Kunci::item:
      proyek = COBA(db.nilai<std::string>("SELECT proyek_id FROM item WHERE id = ?1",
                                          teks_opsional(args, "id").value_or(std::string())));
      break;
    case Kunci::bagian:
      proyek = COBA(db.nilai<std::string>("SELECT proyek_id FROM bagian WHERE id = ?1",
                                          teks_opsional(args, "id").value_or(std::string())));
      break;
    case Kunci::proyek_ubah:
      return kunci_proyek_ubah(db, args);
  }
  if (!proyek) return {};
  return tolak_bila_kontrak(db, *proyek);
}

// ---- register handlers ---------------------------------------------------
// The registers (safety, show-cause meetings, letters, quality) answer their
// own actions or decline; a declined name goes on to the table.

JawabanRegister arahkan_register(Db& db, std::string_view nama, const json& args) {
  auto titik = nama.find('.');
  if (titik == std::string_view::npos) return std::nullopt;
  auto awalan = nama.substr(0, titik);
  auto aksi = nama.substr(titik + 1);
  if (awalan == "k3" || awalan == "scm" || awalan == "surat") return operasi_catatan(db, awalan, aksi, args);
  if (awalan == "mutu") return operasi_mutu(db, aksi, args);
  return std::nullopt;
}

// ---- adapters ------------------------------------------------------------
// Table entries that read one argument and call another module's function
// of a different shape. The argument is checked first, so a missing one is
// refused the same way whether or not the module is built.

HasilOperasi adaptor_proyek_hitung(Db& db, const json& args) {
  auto id = teks_wajib(args, "id", "Proyek");
  if (!id) return galat_pesan(id.error());
  return hitung_rab(db, *id);
}

HasilOperasi adaptor_lapangan_tukang(Db& db, const json& args) {
  auto proyek = teks_wajib(args, "proyek_id", "Proyek");
  if (!proyek) return galat_pesan(proyek.error());
  return daftar_tukang(db, *proyek);
}

// The engine's own callers of an ordered reply get it as the sorted json of
// every other reply; only the reply writer keeps its order (arahkan_jawaban).
template <PenanganUrut F>
HasilOperasi urut_ke_json(Db& db, const json& args) {
  auto r = F(db, args);
  if (!r) return galat_pesan(r.error());
  return json(std::move(*r));
}

// The acting user's name for the handlers that record who did it.
std::string nama_pelaku(const json& args) {
  return teks_opsional(args, "_oleh").value_or("sistem");
}

HasilOperasi adaptor_rap_status(Db& db, const json& args) {
  return rap_status(db, args, nama_pelaku(args));
}

HasilOperasi adaptor_dokumen_unggah(Db& db, const json& args) {
  return dokumen_unggah(db, args, nama_pelaku(args));
}

// ---- the name table ------------------------------------------------------
// Sorted by length, then by bytes, so a lookup is one binary search of exact
// comparisons. Every name is bound to its handler.

struct Entri {
  std::string_view nama;
  Penangan penangan;
};

constexpr bool lebih_dulu(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

constexpr Entri TABEL[] = {
    {"info", info_program},
    {"jadwal", teks_ke_json<jadwal_teks>},
    {"laporan", laporan},
    {"mc.baca", mc_baca},
    {"mc.buat", mc_buat},
    {"mc.ubah", mc_ubah},
    {"po.baca", po_baca},
    {"cco.baca", cco_baca},
    {"cco.buat", cco_buat},
    {"kas.baca", kas_baca},
    {"kas.foto", kas_foto},
    {"keu.bpjs", keu_bpjs},
    {"keu.laba", keu_laba},
    {"rap.ubah", rap_ubah},
    {"ahsp.cari", ahsp_cari},
    {"besi.atur", besi_atur},
    {"cco.hapus", cco_hapus},
    {"item.ubah", item_ubah},
    {"kebutuhan", kebutuhan},
    {"mc.status", mc_status},
    {"po.daftar", po_daftar},
    {"po.simpan", po_simpan},
    {"po.status", po_status},
    {"rap.harga", rap_harga},
    {"upah.atur", upah_atur},
    {"ahsp.rinci", ahsp_rinci},
    {"besi.harga", besi_harga},
    {"cco.daftar", cco_daftar},
    {"cco.simpan", cco_simpan},
    {"cco.status", cco_status},
    {"ekspor.rap", ekspor_rap},
    {"harga.ubah", harga_ubah},
    {"item.hapus", item_hapus},
    {"k3.bulanan", k3_bulanan},
    {"kas.daftar", kas_daftar},
    {"kas.simpan", kas_simpan},
    {"kas.status", kas_status},
    {"putus.baca", putus_baca},
    {"rap.daftar", rap_daftar},
    {"rap.status", adaptor_rap_status},
    {"scm.kritis", scm_kritis},
    {"stok.pakai", stok_pakai},
    {"utang.baca", utang_baca},
    {"utang.usul", utang_usul},
    {"alat.daftar", alat_daftar},
    {"alat.simpan", alat_simpan},
    {"bagian.ubah", bagian_ubah},
    {"cco.isi_mc0", cco_isi_mc0},
    {"item.pindah", item_pindah},
    {"item.tambah", item_tambah},
    {"jadwal.ubah", ubah_jadwal},
    {"keu.ringkas", keu_ringkas},
    {"libur.hapus", libur_hapus},
    {"phos.daftar", phos_daftar},
    {"phos.simpan", phos_simpan},
    {"phos.status", phos_status},
    {"proyek.buat", buat_proyek},
    {"proyek.buka", buka_proyek},
    {"proyek.ubah", ubah_proyek},
    {"rab.boq_cek", boq_cek},
    {"rap.analisa", rap_analisa},
    {"stok.opname", stok_opname},
    {"stok.pindah", stok_pindah},
    {"stok.terima", stok_terima},
    {"termin.baca", termin_baca},
    {"termin.buat", termin_buat},
    {"termin.ubah", termin_ubah},
    {"utang.batal", utang_batal},
    {"akun.laporan", teks_ke_json<akun_laporan_teks>},
    {"alat.kinerja", alat_kinerja},
    {"analisa.buat", analisa_buat},
    {"analisa.ubah", analisa_ubah},
    {"bagian.hapus", bagian_hapus},
    {"besi.ringkas", besi_ringkas},
    {"ekspor.excel", ekspor_excel},
    {"harga.daftar", daftar_harga},
    {"jadwal.waktu", jadwal_waktu},
    {"kas.rekening", kas_rekening},
    {"kontrak.baca", kontrak_baca},
    {"kontrak.ubah", kontrak_ubah},
    {"libur.daftar", libur_daftar},
    {"libur.simpan", libur_simpan},
    {"mc.ubah_item", mc_ubah_item},
    {"proyek.hapus", hapus_proyek},
    {"putus.simpan", putus_simpan},
    {"rap.harga_po", rap_harga_po},
    {"stok.ringkas", stok_ringkas},
    {"stok.riwayat", stok_riwayat},
    {"termin.hapus", termin_hapus},
    {"utang.daftar", utang_daftar},
    {"utang.simpan", utang_simpan},
    {"analisa.ambil", analisa_ambil},
    {"analisa.hapus", analisa_hapus},
    {"bagian.pindah", bagian_pindah},
    {"bagian.tambah", bagian_tambah},
    {"borongan.baca", borongan_baca},
    {"dokumen.hapus", dokumen_hapus},
    {"dokumen.unduh", teks_ke_json<dokumen_unduh>},
    {"eskalasi.atur", eskalasi_atur},
    {"eskalasi.baca", eskalasi_baca},
    {"harga.rincian", harga_rincian},
    {"kaskecil.baca", kaskecil_baca},
    {"kaskecil.foto", kaskecil_foto},
    {"komponen.buat", komponen_buat},
    {"komponen.cari", komponen_cari},
    {"kontrak.batal", kontrak_batal},
    {"kontrak.catat", kontrak_catat},
    {"lapangan.baca", lapangan_baca},
    {"lapangan.cari", teks_ke_json<lapangan_cari_teks>},
    {"lapangan.foto", lapangan_foto},
    {"lokasi.daftar", daftar_lokasi},
    {"pajak.ringkas", pajak_ringkas},
    {"proyek.daftar", daftar_proyek},
    {"proyek.hitung", adaptor_proyek_hitung},
    {"rap.koef_ubah", rap_koef_ubah},
    {"satuan.daftar", satuan_daftar},
    {"satuan.simpan", satuan_simpan},
    {"termin.daftar", termin_daftar},
    {"termin.status", termin_status},
    {"upah.bon_baca", baca_bon_upah},
    {"upah.bon_buat", upah_bon_buat},
    {"upah.bon_ubah", upah_bon_ubah},
    {"analisa.daftar", analisa_daftar},
    {"dokumen.daftar", dokumen_daftar},
    {"dokumen.unggah", adaptor_dokumen_unggah},
    {"harga.otomatis", harga_otomatis},
    {"impor.kestrova", impor_kestrova},
    {"kaskecil.kirim", kaskecil_kirim},
    {"lapangan.kirim", lapangan_kirim},
    {"lapangan.kurva", lapangan_kurva},
    {"lapangan.rekap", teks_ke_json<lapangan_rekap_teks>},
    {"penutupan.atur", penutupan_atur},
    {"penutupan.baca", penutupan_baca},
    {"pustaka.daftar", pustaka_daftar},
    {"rab.impor_baca", teks_ke_json<rab_impor_baca>},
    {"rap.harga_ubah", rap_harga_ubah},
    {"rap.impor_baca", teks_ke_json<rap_impor_baca>},
    {"upah.bon_hapus", upah_bon_hapus},
    {"besi.harga_ubah", besi_harga_ubah},
    {"besi.impor_baca", teks_ke_json<besi_impor_baca>},
    {"besi.versi_baru", besi_versi_baru},
    {"besi.versi_ubah", besi_versi_ubah},
    {"borongan.daftar", borongan_daftar},
    {"borongan.simpan", borongan_simpan},
    {"eskalasi.indeks", eskalasi_indeks},
    {"jadwal.otomatis", jadwal_otomatis},
    {"lapangan.daftar", lapangan_daftar},
    {"lapangan.tukang", adaptor_lapangan_tukang},
    {"pengadaan.bahan", teks_ke_json<pengadaan_bahan_teks>},
    {"pengadaan.lacak", pengadaan_lacak},
    {"permintaan.baca", permintaan_baca},
    {"perusahaan.baca", perusahaan_baca},
    {"perusahaan.ubah", ubah_perusahaan},
    {"rap.isi_analisa", rap_isi_analisa},
    {"stok.po_terbuka", stok_po_terbuka},
    {"upah.bon_daftar", upah_bon_daftar},
    {"upah.bon_status", upah_bon_status},
    {"akun.aset_daftar", akun_aset_daftar},
    {"akun.aset_simpan", akun_aset_simpan},
    {"besi.item_simpan", besi_item_simpan},
    {"besi.versi_hapus", besi_versi_hapus},
    {"item.pasang_ahsp", item_pasang_ahsp},
    {"lapangan.periksa", lapangan_periksa},
    {"lapangan.ringkas", teks_ke_json<lapangan_ringkas_teks>},
    {"pajak.ekspor_xml", pajak_ekspor_xml},
    {"permintaan.kirim", permintaan_kirim},
    {"upah.atur_simpan", upah_atur_simpan},
    {"akun.jurnal_batal", akun_jurnal_batal},
    {"pajak.bupot_batal", pajak_bupot_batal},
    {"pengadaan.pemasok", pengadaan_pemasok},
    {"permintaan.daftar", permintaan_daftar},
    {"rab.cek_penawaran", urut_ke_json<rab_cek_penawaran>},
    {"rab.impor_periksa", impor_periksa},
    {"rap.pakai_analisa", rap_pakai_analisa},
    {"satuan.induk_ubah", satuan_induk_ubah},
    {"akun.jurnal_daftar", akun_jurnal_daftar},
    {"akun.jurnal_simpan", akun_jurnal_simpan},
    {"analisa.ke_pustaka", analisa_ke_pustaka},
    {"besi.varian_simpan", besi_varian_simpan},
    {"eskalasi.ke_termin", eskalasi_ke_termin},
    {"pajak.bupot_simpan", pajak_bupot_simpan},
    {"pajak.ekspor_bupot", pajak_ekspor_bupot},
    {"pajak.faktur_batal", pajak_faktur_batal},
    {"permintaan.periksa", permintaan_periksa},
    {"rab.impor_terapkan", impor_terapkan},
    {"rap.impor_terapkan", rap_impor_terapkan},
    {"upah.bon_isi_ulang", upah_bon_isi_ulang},
    {"besi.impor_terapkan", besi_impor_terapkan},
    {"besi.versi_tetapkan", besi_versi_tetapkan},
    {"kas.rekening_simpan", kas_rekening_simpan},
    {"lapangan.foto_unduh", lapangan_foto_unduh},
    {"pajak.faktur_simpan", pajak_faktur_simpan},
    {"termin.isi_lapangan", termin_isi_lapangan},
    {"borongan.opname_baca", hitung_opname_borongan},
    {"borongan.opname_buat", borongan_opname_buat},
    {"borongan.opname_ubah", borongan_opname_ubah},
    {"ekspor.penawaran_boq", ekspor_penawaran_boq},
    {"harga.rincian_simpan", harga_rincian_simpan},
    {"penutupan.arsip_buka", penutupan_arsip_buka},
    {"penutupan.cacat_foto", penutupan_cacat_foto},
    {"borongan.opname_hapus", borongan_opname_hapus},
    {"penutupan.arsip_tutup", penutupan_arsip_tutup},
    {"borongan.opname_status", borongan_opname_status},
    {"lapangan.tukang_simpan", lapangan_tukang_simpan},
    {"penutupan.arsip_simpan", penutupan_arsip_simpan},
    {"penutupan.cacat_simpan", penutupan_cacat_simpan},
    {"penutupan.cacat_status", penutupan_cacat_status},
    {"penutupan.serah_simpan", penutupan_serah_simpan},
    {"penutupan.serah_status", penutupan_serah_status},
    {"pengadaan.pemasok_simpan", pengadaan_pemasok_simpan},
    {"penutupan.catatan_simpan", penutupan_catatan_simpan},
    {"penutupan.cacat_foto_unduh", penutupan_cacat_foto_unduh},
};

constexpr bool tabel_urut() {
  for (std::size_t i = 1; i < std::size(TABEL); ++i)
    if (!lebih_dulu(TABEL[i - 1].nama, TABEL[i].nama)) return false;
  return true;
}
static_assert(tabel_urut(), "the name table must stay sorted by length, then bytes, without repeats");
constexpr bool semua_terikat() {
  for (const auto& e : TABEL)
    if (!e.penangan) return false;
  return true;
}
static_assert(semua_terikat(), "every name of the table needs its handler");
static_assert(std::size(TABEL) == 212);

const Entri* cari(std::string_view nama) {
  auto it = std::lower_bound(std::begin(TABEL), std::end(TABEL), nama,
                             [](const Entri& e, std::string_view n) { return lebih_dulu(e.nama, n); });
  if (it == std::end(TABEL) || it->nama != nama) return nullptr;
  return it;
}

// The operations whose reply keeps the member order its handler wrote.
struct EntriUrut {
  std::string_view nama;
  PenanganUrut penangan;
};
constexpr EntriUrut TABEL_URUT[] = {
    {"rab.cek_penawaran", rab_cek_penawaran},
};

// The operations whose reply is written as text without building the tree
// (the engine's callers still get the tree through arahkan_operasi).
struct EntriTeks {
  std::string_view nama;
  PenanganTeks penangan;
  // The reply's size, read before it is built, when it can be: a large one
  // first takes its share of the budget of large replies.
  Bantu<size_t> (*ukuran)(Db&, const json&) = nullptr;
};
constexpr EntriTeks TABEL_TEKS[] = {
    {"proyek.hitung", proyek_hitung_teks},
    // Lists that grow with a project's life.
    {"kas.daftar", kas_daftar_teks},
    {"stok.riwayat", stok_riwayat_teks},
    // The company journal, every voucher of the company's life.
    {"akun.laporan", akun_laporan_teks},
    // The site form over a project of any size.
    {"lapangan.ringkas", lapangan_ringkas_teks},
    {"lapangan.cari", lapangan_cari_teks},
    {"lapangan.rekap", lapangan_rekap_teks},
    // The schedule holds a line per item.
    {"jadwal", jadwal_teks},
    // Every item's material rows, each with its key's purchase units.
    {"pengadaan.bahan", pengadaan_bahan_teks},
    // The rebar summary lists every cut-list line of the project.
    {"besi.ringkas", besi_ringkas_teks},
    // The payables list carries every rented unit's report lines.
    {"utang.daftar", utang_daftar_teks},
    // The profit report holds a row for every item at work.
    {"keu.laba", keu_laba_teks},
    // The quantity certificates hold a row for every item.
    {"mc.baca", mc_baca_teks},
    // An open bill holds a line per item.
    {"termin.baca", termin_baca_teks},
    // A change order may change every item of the contract.
    {"cco.baca", cco_baca_teks},
    // The previews of an upload's sheets: a wide sheet's cells as a tree
    // would take several times the memory of the sheets themselves.
    {"rab.impor_baca", rab_impor_baca},
    {"rap.impor_baca", rap_impor_baca},
    {"besi.impor_baca", besi_impor_baca},
    // A stored file as Base64: up to 33 MiB.
    {"dokumen.unduh", dokumen_unduh, ukuran_dokumen_unduh},
};

// The entry of one of the reply tables above, run as the dispatch runs
// every operation; none when the name is not in that table.
template <class Tabel>
std::optional<HasilJawaban> jawaban_dari(const Tabel& tabel, Db& db, std::string_view nama, const json& args) {
  for (const auto& e : tabel) {
    if (e.nama != nama) continue;
    if (auto kunci = kunci_kontrak(db, nama, args); !kunci) return std::unexpected(kunci.error());
    return HasilJawaban(e.penangan(db, args));
  }
  return std::nullopt;
}

// A written reply, with its share of the budget when it is large; a wait
// for its size when the budget has no room for it now.
std::optional<HasilJawaban> jawaban_teks(Db& db, std::string_view nama, const json& args) {
  for (const auto& e : TABEL_TEKS) {
    if (e.nama != nama) continue;
    if (auto kunci = kunci_kontrak(db, nama, args); !kunci) return std::unexpected(kunci.error());
    JatahBalasan jatah;
    if (e.ukuran) {
      auto n = e.ukuran(db, args);
      if (!n) return std::unexpected(n.error());
      if (*n >= BALASAN_BESAR) {
        auto j = ambil_jatah_balasan(*n);
        if (!j) return std::unexpected(Galat::menunggu(*n));
        jatah = std::move(*j);
      }
    }
    auto r = e.penangan(db, args);
    if (!r) return std::unexpected(std::move(r.error()));
    r->jatah = std::move(jatah);
    return HasilJawaban(std::move(*r));
  }
  return std::nullopt;
}

}  // namespace

namespace {
// The contract lock, the register prefixes and the table, once the numbers
// of the call are known to be within their bounds.
HasilOperasi arahkan_tabel(Db& db, std::string_view nama, const json& args);
}  // namespace

bool balasan_berjatah(std::string_view nama) {
  return std::any_of(std::begin(TABEL_TEKS), std::end(TABEL_TEKS),
                     [&](const EntriTeks& e) { return e.nama == nama && e.ukuran; });
}

HasilJawaban arahkan_jawaban(Db& db, std::string_view nama, const json& args) {
  if (auto b = periksa_batas_angka(args); !b) return std::unexpected(std::move(b.error()));
  if (auto r = jawaban_dari(TABEL_URUT, db, nama, args)) return std::move(*r);
  if (auto r = jawaban_teks(db, nama, args)) return std::move(*r);
  return arahkan_tabel(db, nama, args);
}

std::vector<std::string_view> nama_operasi_tabel() {
  std::vector<std::string_view> nama;
  nama.reserve(std::size(TABEL));
  for (const auto& e : TABEL) nama.push_back(e.nama);
  return nama;
}

HasilOperasi arahkan_operasi(Db& db, std::string_view nama, const json& args) {
  if (auto b = periksa_batas_angka(args); !b) return galat_pesan(b.error());
  return arahkan_tabel(db, nama, args);
}

namespace {

HasilOperasi arahkan_tabel(Db& db, std::string_view nama, const json& args) {
  if (auto kunci = kunci_kontrak(db, nama, args); !kunci) return galat_pesan(kunci.error());

  if (auto jawab = arahkan_register(db, nama, args)) return std::move(*jawab);

  if (const Entri* e = cari(nama)) return e->penangan(db, args);

  std::string s = "Operasi tidak dikenal: ";
  s += nama;
  return std::unexpected(std::move(s));
}

}  // namespace

}  // namespace kestrova
