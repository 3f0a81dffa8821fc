// The layout that steps 12 to 25 leave in a workspace file, their data work,
// and the refusals of a file that cannot be migrated yet.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/skema_langkah.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {
namespace {

// One column per text: "name TYPE [NN] [=default] [PK|PKn] [>table[/ON DELETE rule]]".
// The reference always names the `id` of the table it points at; a rule
// left out is NO ACTION (the deletion of a referenced row is refused).
struct TabelHarapan {
  std::string nama;
  // Compared as plain text, in order, with what kolom_sebenarnya builds. Spelling, spacing and the
  // order of the marks therefore count: a default keeps its SQL quotes, so a text column
  // defaulting to draf is written "status TEXT NN ='draf'", and a number stands bare, as in
  // "hari_kerja INTEGER NN =6". TABEL_BARU gives the whole list of a table, KOLOM_TAMBAHAN only
  // its tail.
  std::vector<std::string> kolom;
};

// Every table that steps 12 to 30 create, with its columns at version 28
// (the ones later steps add included), in order.
const std::vector<TabelHarapan> TABEL_BARU = {
    {"cco",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "nomor INTEGER NN", "judul TEXT NN",
      "alasan TEXT NN =''", "status TEXT NN ='draf'", "waktu_tambah INTEGER NN =0",
      "addendum_nomor TEXT NN =''", "addendum_tanggal TEXT NN =''", "nilai_sebelum REAL",
      "nilai_sesudah REAL", "pembuat TEXT NN =''", "dibuat TEXT NN", "setuju_oleh TEXT",
      "setuju_waktu TEXT", "status_catatan TEXT NN =''", "berlaku_waktu TEXT"}},
    {"cco_item",
     {"id TEXT PK", "cco_id TEXT NN >cco/CASCADE", "urut INTEGER NN", "item_id TEXT >item",
      "bagian_id TEXT", "bagian_baru TEXT NN =''", "uraian TEXT NN", "satuan TEXT NN =''",
      "hs REAL NN =0", "vol_lama REAL NN =0", "vol_baru REAL NN", "asal_id TEXT",
      "ahsp_kode TEXT", "keterangan TEXT NN =''", "item_baru_id TEXT"}},
    {"termin",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "jenis TEXT NN", "nomor INTEGER NN",
      "tanggal_sd TEXT", "tanggal TEXT NN", "status TEXT NN ='draf'", "persen_bayar REAL",
      "denda REAL NN =0", "denda_ket TEXT NN =''", "potongan_manual TEXT NN ='[]'",
      "terakhir INTEGER NN =0", "hitung TEXT", "tagihan REAL", "nilai REAL",
      "jaminan TEXT NN =''", "ba_nomor TEXT NN =''", "ba_tanggal TEXT NN =''",
      "kirim_tanggal TEXT", "bayar_tanggal TEXT", "bayar_nilai REAL",
      "bayar_catatan TEXT NN =''", "catatan TEXT NN =''", "pembuat TEXT NN =''",
      "dibuat TEXT NN", "setuju_oleh TEXT", "setuju_waktu TEXT", "status_catatan TEXT NN =''",
      // step 13
      "denda_manual INTEGER NN =0", "selesai_tanggal TEXT",
      // step 17
      "retensi_rinci TEXT NN ='{}'",
      // step 18
      "eskalasi REAL NN =0", "eskalasi_ket TEXT NN =''", "retensi_bagian TEXT"}},
    {"termin_item",
     {"termin_id TEXT NN PK1 >termin/CASCADE", "item_id TEXT NN PK2 >item/CASCADE",
      "volume REAL NN", "keterangan TEXT NN =''",
      // step 16
      "mos_vol REAL NN =0", "mos_ket TEXT NN =''"}},
    {"harga_rincian",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "kode TEXT NN", "urut INTEGER NN",
      "kelompok TEXT NN =''", "uraian TEXT NN", "satuan TEXT NN =''", "volume REAL NN =0",
      "harga REAL NN =0"}},
    {"harga_rincian_atur",
     {"proyek_id TEXT NN PK1 >proyek/CASCADE", "kode TEXT NN PK2", "judul TEXT NN =''",
      "termasuk_bu INTEGER NN =0"}},
    {"rekening",
     {"id TEXT PK", "nama TEXT NN", "jenis TEXT NN", "bank TEXT NN =''", "nomor TEXT NN =''",
      "proyek_id TEXT >proyek/CASCADE", "pemegang_id TEXT", "saldo_awal REAL NN =0",
      "saldo_tanggal TEXT", "aktif INTEGER NN =1", "dibuat TEXT NN"}},
    {"kas",
     {"id TEXT PK", "nomor TEXT NN =''", "arah TEXT NN", "rekening_id TEXT >rekening",
      "rekening_ke TEXT >rekening", "tanggal TEXT NN", "nilai REAL NN", "kategori TEXT NN",
      "proyek_id TEXT >proyek/CASCADE", "item_id TEXT", "sumber TEXT NN ='manual'",
      "ref_id TEXT", "utang_id TEXT", "pihak TEXT NN =''", "keterangan TEXT NN =''",
      "bukti TEXT NN =''", "status TEXT NN ='diajukan'", "pembuat_id TEXT NN =''",
      "pembuat TEXT NN =''", "dibuat TEXT NN", "setuju_oleh TEXT", "setuju_waktu TEXT",
      "status_catatan TEXT NN =''", "bayar_oleh TEXT", "bayar_waktu TEXT", "balik_dari TEXT",
      "ganti_id TEXT"}},
    {"kas_foto",
     {"id TEXT PK", "kas_id TEXT NN >kas/CASCADE", "mime TEXT NN", "isi BLOB NN",
      "ukuran INTEGER NN", "dibuat TEXT NN"}},
    {"utang",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "rekanan_id TEXT >pemasok",
      "jenis TEXT NN", "po_id TEXT >po", "alat_id TEXT", "nomor TEXT NN =''", "tanggal TEXT NN",
      "jatuh_tempo TEXT", "dpp REAL NN =0", "ppn REAL NN =0", "nilai REAL NN",
      "kategori TEXT NN ='lain'", "item_id TEXT", "keterangan TEXT NN =''",
      "status TEXT NN ='aktif'", "status_catatan TEXT NN =''", "pembuat TEXT NN =''",
      "dibuat TEXT NN"}},
    {"keu_atur",
     {"proyek_id TEXT PK >proyek/CASCADE", "hari_kerja INTEGER NN =6",
      // step 18
      "libur_otomatis INTEGER NN =1"}},
    {"upah_keahlian",
     {"proyek_id TEXT NN PK1 >proyek/CASCADE", "keahlian TEXT NN PK2", "harian REAL NN",
      "lembur REAL"}},
    {"bon_upah",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "nomor INTEGER NN", "sd TEXT NN",
      "status TEXT NN ='draf'", "pembuat TEXT NN =''", "dibuat TEXT NN", "setuju_oleh TEXT",
      "setuju_waktu TEXT", "status_catatan TEXT NN =''", "kas_id TEXT"}},
    {"bon_upah_baris",
     {"bon_id TEXT NN PK1 >bon_upah/CASCADE", "tukang_id TEXT NN PK2 >tukang", "hari REAL NN",
      "lembur_jam REAL NN", "upah_harian REAL NN", "lembur_tarif REAL", "upah_pokok REAL NN",
      "lembur_nilai REAL NN", "potongan REAL NN =0", "potongan_ket TEXT NN =''",
      "pph REAL NN =0", "tambahan REAL NN =0", "tambahan_ket TEXT NN =''",
      // step 18
      "libur_hari REAL NN =0"}},
    {"bon_absen",
     {"bon_id TEXT NN >bon_upah/CASCADE", "lap_id TEXT NN >lap_harian", "tukang_id TEXT NN",
      "tanggal TEXT NN", "hadir REAL NN", "lembur REAL NN", "nilai REAL NN",
      // step 18
      "libur TEXT NN =''"}},
    {"borongan",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "nomor TEXT NN",
      "rekanan_id TEXT >pemasok", "judul TEXT NN", "tanggal TEXT NN", "retensi REAL NN =0",
      "jenis_biaya TEXT NN ='upah'", "status TEXT NN ='aktif'", "pembuat TEXT NN =''",
      "dibuat TEXT NN",
      // step 25
      "pph_persen REAL NN =0"}},
    {"borongan_item",
     {"borongan_id TEXT NN PK1 >borongan/CASCADE", "item_id TEXT NN PK2 >item",
      "harga REAL NN"}},
    {"opname_bor",
     {"id TEXT PK", "borongan_id TEXT NN >borongan/CASCADE", "proyek_id TEXT NN",
      "nomor INTEGER NN", "sd TEXT NN", "status TEXT NN ='draf'", "potongan REAL NN =0",
      "potongan_ket TEXT NN =''", "hitung TEXT", "pembuat TEXT NN =''", "dibuat TEXT NN",
      "setuju_oleh TEXT", "setuju_waktu TEXT", "status_catatan TEXT NN =''"}},
    {"opname_bor_item",
     {"opname_id TEXT NN PK1 >opname_bor/CASCADE", "item_id TEXT NN PK2", "vol_sd REAL NN",
      "keterangan TEXT NN =''"}},
    {"alat",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "nama TEXT NN",
      "milik TEXT NN ='sewa'", "rekanan_id TEXT >pemasok", "cara TEXT NN ='jam'",
      "tarif REAL NN =0", "jam_min REAL NN =0", "mob REAL NN =0", "mulai TEXT",
      "selesai TEXT", "aktif INTEGER NN =1", "catatan TEXT NN =''", "dibuat TEXT NN",
      // step 22
      "solar_jam REAL"}},
    {"serah_terima",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "jenis TEXT NN",
      "status TEXT NN ='draf'", "mohon_nomor TEXT NN =''", "mohon_tanggal TEXT NN =''",
      "periksa_tanggal TEXT NN =''", "ba_nomor TEXT NN =''", "ba_tanggal TEXT NN =''",
      "selesai_tanggal TEXT NN =''", "pelihara_hari INTEGER", "perpanjang_hari INTEGER NN =0",
      "perpanjang_alasan TEXT NN =''", "jaminan_nomor TEXT NN =''",
      "jaminan_penerbit TEXT NN =''", "jaminan_nilai REAL", "jaminan_sd TEXT NN =''",
      "jaminan_kembali TEXT NN =''", "catatan TEXT NN =''", "status_catatan TEXT NN =''",
      "setuju_oleh TEXT", "pembuat TEXT NN =''", "dibuat TEXT NN", "diubah TEXT NN"}},
    {"cacat",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "fase TEXT NN", "nomor INTEGER NN",
      "uraian TEXT NN", "lokasi TEXT NN =''", "item_id TEXT", "tingkat TEXT NN ='minor'",
      "batas TEXT NN =''", "biaya REAL", "status TEXT NN ='terbuka'", "perbaiki_tanggal TEXT",
      "perbaiki_oleh TEXT", "perbaiki_ket TEXT NN =''", "terima_tanggal TEXT",
      "terima_oleh TEXT", "catatan TEXT NN =''", "pembuat TEXT NN =''", "dibuat TEXT NN",
      "diubah TEXT NN"}},
    {"cacat_foto",
     {"id TEXT PK", "cacat_id TEXT NN >cacat/CASCADE", "tahap TEXT NN", "mime TEXT NN",
      "data BLOB NN", "dibuat TEXT NN"}},
    {"pelihara_catatan",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "tanggal TEXT NN", "uraian TEXT NN",
      "pembuat TEXT NN =''", "dibuat TEXT NN"}},
    {"arsip",
     {"proyek_id TEXT NN PK1 >proyek/CASCADE", "kode TEXT NN PK2", "ada INTEGER NN =0",
      "dokumen_id TEXT", "catatan TEXT NN =''", "oleh TEXT NN =''", "diubah TEXT NN"}},
    {"libur",
     {"tanggal TEXT PK", "nama TEXT NN", "jenis TEXT NN ='libur'", "sumber TEXT NN =''",
      "dibuat TEXT NN"}},
    {"faktur",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "arah TEXT NN",
      "sumber TEXT NN ='manual'", "ref_id TEXT", "nomor TEXT NN =''", "tanggal TEXT NN",
      "masa TEXT NN", "kode TEXT NN ='04'", "lawan_nama TEXT NN =''", "lawan_npwp TEXT NN =''",
      "lawan_alamat TEXT NN =''", "uraian TEXT NN =''", "harga REAL NN", "dpp_lain REAL NN",
      "ppn REAL NN", "status TEXT NN ='draf'", "keterangan TEXT NN =''", "pembuat TEXT NN =''",
      "dibuat TEXT NN"}},
    {"bupot",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "arah TEXT NN",
      "sumber TEXT NN ='manual'", "ref_id TEXT", "nomor TEXT NN =''", "tanggal TEXT NN",
      "masa TEXT NN", "kode_objek TEXT NN", "tarif REAL NN", "dpp REAL NN", "pph REAL NN",
      "lawan_nama TEXT NN =''", "lawan_npwp TEXT NN =''", "dokumen TEXT NN =''",
      "status TEXT NN ='draf'", "keterangan TEXT NN =''", "pembuat TEXT NN =''",
      "dibuat TEXT NN"}},
    {"serah_bagian",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "nomor INTEGER NN", "nama TEXT NN",
      "item_ids TEXT NN ='[]'", "nilai REAL NN =0", "nilai_ppn REAL NN =0",
      "status TEXT NN ='draf'", "ba_nomor TEXT NN =''", "ba_tanggal TEXT NN =''",
      "selesai_tanggal TEXT NN =''", "pelihara_hari INTEGER", "fho_nomor TEXT NN =''",
      "fho_tanggal TEXT NN =''", "catatan TEXT NN =''", "pembuat TEXT NN =''",
      "dibuat TEXT NN", "diubah TEXT NN"}},
    {"putus",
     {"proyek_id TEXT PK >proyek/CASCADE", "pihak TEXT NN ='ppk'", "alasan TEXT NN =''",
      "alasan_ket TEXT NN =''", "peringatan TEXT NN ='[]'", "beritahu_nomor TEXT NN =''",
      "beritahu_tanggal TEXT NN =''", "putus_nomor TEXT NN =''", "putus_tanggal TEXT NN =''",
      "status TEXT NN ='proses'", "jaminan_cair REAL", "catatan TEXT NN =''",
      "oleh TEXT NN =''", "diubah TEXT NN"}},
    {"eskalasi",
     {"proyek_id TEXT PK >proyek/CASCADE", "aktif INTEGER NN =0", "koef_tetap REAL NN =0.15",
      "komponen TEXT NN ='[]'", "bulan_dasar TEXT NN =''", "telat_penyedia INTEGER NN =1",
      "catatan TEXT NN =''", "diubah TEXT NN"}},
    {"eskalasi_indeks",
     {"proyek_id TEXT NN PK1 >proyek/CASCADE", "komponen TEXT NN PK2", "bulan TEXT NN PK3",
      "nilai REAL NN"}},
    {"aset",
     {"id TEXT PK", "nama TEXT NN", "kelompok TEXT NN", "tanggal TEXT NN", "harga REAL NN",
      "residu REAL NN =0", "alat_id TEXT", "kas_id TEXT", "lepas_tanggal TEXT",
      "lepas_nilai REAL", "catatan TEXT NN =''", "pembuat TEXT NN =''", "dibuat TEXT NN"}},
    {"jurnal",
     {"id TEXT PK", "nomor TEXT NN", "tanggal TEXT NN", "uraian TEXT NN", "baris TEXT NN",
      "proyek_id TEXT >proyek/SET NULL", "status TEXT NN ='aktif'",
      "status_catatan TEXT NN =''", "pembuat TEXT NN =''", "dibuat TEXT NN"}},
    {"catatan",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "jenis TEXT NN", "nomor TEXT NN",
      "tanggal TEXT NN", "judul TEXT NN =''", "isi TEXT NN ='{}'", "status TEXT NN",
      "tenggat TEXT", "item_id TEXT", "terkait_id TEXT", "pembuat TEXT NN =''",
      "dibuat TEXT NN", "diubah TEXT NN", "riwayat TEXT NN ='[]'"}},
    {"catatan_berkas",
     {"id TEXT PK", "catatan_id TEXT NN >catatan/CASCADE", "nama TEXT NN", "mime TEXT NN",
      "data BLOB NN", "ukuran INTEGER NN", "dibuat TEXT NN"}},
    {"mutu_rencana",
     {"id TEXT PK", "proyek_id TEXT NN >proyek/CASCADE", "urut INTEGER NN", "item_id TEXT",
      "uji TEXT NN", "acuan TEXT NN =''", "per REAL", "satuan_acuan TEXT NN =''",
      "minimum REAL NN =0", "syarat_min REAL", "syarat_maks REAL",
      "syarat_satuan TEXT NN =''", "catatan TEXT NN =''", "asal TEXT NN =''"}},
    // step 26
    {"lap_kumulatif", {"item_id TEXT NN PK1 >item/CASCADE", "proyek_id TEXT NN PK2", "volume REAL NN"}},
    // step 27, made again in whole sen by step 31
    {"rekening_saldo", {"rekening_id TEXT NN PK", "gerak_sen INTEGER NN =0", "masuk_sen INTEGER NN =0"}},
    // step 29
    {"rab_ringkas", {"proyek_id TEXT PK >proyek/CASCADE", "revisi INTEGER NN", "total REAL NN", "jumlah_item INTEGER NN"}},
    // step 30
    {"termin_beku", {"termin_id TEXT PK >termin/CASCADE", "hitung TEXT NN"}},
    // step 31
    {"kas_jumlah", {"satu INTEGER PK", "kotor_sen INTEGER NN"}},
    // step 32
    {"rab_jumlah", {"proyek_id TEXT NN PK", "jumlah BLOB NN", "jumlah_item INTEGER NN"}},
    {"rab_jumlah_item",
     {"proyek_id TEXT NN PK1", "item_id TEXT NN PK2", "kode TEXT", "volume REAL NN", "hs_manual REAL",
      "hs_kontrak REAL"}},
    // step 43
    {"rab_jumlah_analisa", {"proyek_id TEXT NN PK1", "blok INTEGER NN PK2", "isi BLOB NN"}},
    {"rab_kotor", {"proyek_id TEXT NN PK1", "jenis TEXT NN PK2", "kunci TEXT NN PK3", "lama REAL"}},
};

// Tables of the base schema and steps 2 to 11: the columns that steps 12 to
// 25 add, which end their column lists in this order.
const std::vector<TabelHarapan> KOLOM_TAMBAHAN = {
    {"kontrak",
     {// step 12
      "skema_bayar TEXT NN ='prestasi'", "jadwal_termin TEXT NN ='[]'",
      "retensi_cara TEXT NN ='potong'", "pph_persen REAL",
      // step 13
      "um_mulai REAL NN =0", "um_lunas REAL NN =100", "termin_dasar TEXT NN ='kini'",
      "denda_permil REAL NN =1", "denda_dasar TEXT NN ='kontrak_dpp'", "denda_maks REAL NN =5",
      "pemungut_ppn INTEGER", "pengawas_instansi TEXT NN =''", "pengawas_nama TEXT NN =''",
      "pengawas_jabatan TEXT NN =''", "ba_judul TEXT NN =''",
      // steps 14 to 18
      "ttd_ba TEXT NN ='[]'", "denda_bagian REAL", "mos_persen REAL", "umur_konstruksi INTEGER",
      "pemberi_npwp TEXT NN =''", "pemberi_alamat TEXT NN =''"}},
    {"item",
     {"asal_id TEXT", "cco_id TEXT", "no_boq TEXT", "boq_uraian TEXT", "boq_satuan TEXT",
      "boq_volume REAL"}},
    {"proyek", {"tutup_arsip TEXT", "tutup_oleh TEXT", "hps REAL"}},
    {"besi_atur", {"lewatan_d REAL NN =40"}},
    {"tukang", {"upah REAL", "lembur REAL"}},
    {"bagian", {"no_boq TEXT"}},
    {"pakai", {"jenis TEXT NN ='pakai'", "ke_proyek TEXT", "po_id TEXT"}},
    {"terima", {"jenis TEXT NN ='beli'", "dari_pakai TEXT"}},
    // step 28
    {"rap_item", {"vol_tetap REAL"}},
    // steps 36 and 52
    {"perangkat_dikenal", {"id TEXT", "dari_awal TEXT", "dari_akhir TEXT", "keterangan TEXT"}},
};

// One index that must exist. A named one is looked up by its name, an unnamed one by its columns,
// because SQLite generates the name of an index that backs a UNIQUE constraint.
struct IndeksHarapan {
  std::string nama;  // empty: the unnamed index of a UNIQUE constraint
  // The table whose index list is searched. An index of the right name on another table does not
  // count as found.
  std::string tabel;
  // The indexed columns in key order. The order is part of the check: an index on (sumber, ref_id)
  // serves a lookup by sumber alone, one on (ref_id, sumber) does not.
  std::vector<std::string> kolom;
  // Whether the index refuses duplicate keys. It is compared with SQLite's own flag, so a plain
  // index that becomes unique by mistake fails here instead of at the first duplicate row.
  bool unik;
};

// Indexes the test looks for one by one. The list is not a full inventory: an index of the schema
// that is missing here goes unnoticed, while an entry here without its index in the file fails.
const std::vector<IndeksHarapan> INDEKS = {
    {"sesi_perangkat", "sesi", {"perangkat_id"}, false},
    {"termin_proyek", "termin", {"proyek_id"}, false},
    {"cco_proyek", "cco", {"proyek_id"}, false},
    {"harga_rincian_kode", "harga_rincian", {"proyek_id", "kode", "urut"}, false},
    {"kas_proyek", "kas", {"proyek_id", "tanggal"}, false},
    {"kas_rekening", "kas", {"rekening_id"}, false},
    {"kas_utang", "kas", {"utang_id"}, false},
    {"kas_ref", "kas", {"sumber", "ref_id"}, false},
    {"utang_proyek", "utang", {"proyek_id"}, false},
    {"", "bon_absen", {"lap_id", "tukang_id"}, true},
    {"", "serah_terima", {"proyek_id", "jenis"}, true},
    {"cacat_proyek", "cacat", {"proyek_id"}, false},
    {"faktur_ref", "faktur", {"sumber", "ref_id"}, false},
    {"faktur_masa", "faktur", {"masa"}, false},
    {"bupot_ref", "bupot", {"sumber", "ref_id"}, false},
    {"lap_foto_lap", "lap_foto", {"lap_id"}, false},
    {"lap_foto_proyek", "lap_foto", {"proyek_id"}, false},
    {"lap_volume_item", "lap_volume", {"item_id"}, false},
    {"lap_absen_tukang", "lap_absen", {"tukang_id"}, false},
    {"lap_harian_status", "lap_harian", {"proyek_id", "status"}, false},
    {"bon_absen_bon", "bon_absen", {"bon_id"}, false},
    {"bon_upah_proyek", "bon_upah", {"proyek_id"}, false},
    {"tukang_proyek", "tukang", {"proyek_id"}, false},
    {"catatan_proyek", "catatan", {"proyek_id", "jenis"}, false},
    {"pakai_po", "pakai", {"po_id"}, false},
};

// Unwraps a result inside an expression. A failed call is recorded as a test failure with its
// error text, and the caller gets a default value instead, so the test goes on and can report
// more. T must therefore be default constructible, unless it is void. Where going on makes no
// sense, the tests use ASSERT_TRUE on has_value() instead.
template <class T>
T ok(Bantu<T> r) {
  // The error is read only in the branch without a value; the condition inside the message keeps a
  // successful result from being asked for an error it does not hold.
  EXPECT_TRUE(r.has_value()) << (r ? "" : r.error());
  // A void result has nothing to hand back, and moving out of it would not compile, so this part
  // is left out for void at compile time.
  if constexpr (!std::is_void_v<T>) {
    // EXPECT_TRUE above does not leave the function, so the missing value has to be caught here,
    // before it is dereferenced.
    if (!r) return T{};
    return std::move(*r);
  }
}

// A file of its own for each test, removed again afterwards; the process id
// keeps two test runs at the same time (two build folders) apart.
class SkemaAkhir : public ::testing::Test {
 protected:
  // Gives the test an empty database file and an open connection, without any schema. The test
  // then brings the schema itself: either buka_database on the empty file, or bangun_sampai for an
  // older state followed by buka_database for the migration.
  void SetUp() override {
    // The name of the running test is part of the path, so tests of this fixture do not share a
    // file, and a file left behind can be traced to its test.
    jalur_ = ::testing::TempDir() + "skema_akhir_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    // Process ids are used again by the system, so a crashed earlier run may have left files under
    // this very name. They go before the file is opened, otherwise the test would start from that
    // run's data.
    hapus_berkas();
    auto d = Db::buka(jalur_);
    ASSERT_TRUE(d.has_value()) << d.error();
    db_ = std::move(*d);
  }
  // Also called by hand in the middle of a test that needs a new file per case, so it has to leave
  // the fixture in a state from which SetUp can start again.
  void TearDown() override {
    // The test clock is set outside the fixture object and would outlive it. It is taken back
    // after each test, whether or not that test had set it, so that a fixed time does not leak
    // into the next one.
    atur_jam_uji(std::nullopt);
    // Assigning an empty handle lets go of the connection before the files are removed. In the
    // other order SQLite would still hold files that no longer have a name.
    db_ = Db();
    hapus_berkas();
  }
  // Removes the database and the side files SQLite may keep beside it. A file that does not exist
  // is no error, as the result of std::remove is ignored. The side files matter: an old -wal or
  // -journal next to a new database of the same name could be taken for its own and played back
  // into it.
  void hapus_berkas() {
    for (const char* akhir : {"", "-wal", "-shm", "-journal"})
      std::remove((jalur_ + akhir).c_str());
  }

  // Leaves the file as an older program would have: the base schema and
  // every step up to `versi`, with the version written.
  void bangun_sampai(int versi) {
    // SQLite starts a connection with foreign keys off. They are needed already while the old file
    // is filled: one test deletes a project before the migration and relies on its vouchers going
    // with it.
    ASSERT_TRUE(db_.jalankan("PRAGMA foreign_keys = ON").has_value());
    auto r = db_.jalankan(SKEMA_DASAR);
    ASSERT_TRUE(r.has_value()) << r.error();
    // The base schema counts as version 1. The row has to be inserted here, because the loop below
    // only updates it; without it each UPDATE would succeed and change nothing.
    ASSERT_TRUE(db_.ubah("INSERT INTO meta(k, v) VALUES ('skema', '1')").has_value());
    ASSERT_TRUE(db_.ubah("INSERT INTO meta(k, v) VALUES ('ruang_id', "
                         "'00000000-0000-4000-8000-000000000000')")
                    .has_value());
    // Both lists are run one after the other in the order they give, without sorting. The steps
    // therefore have to come in ascending order, since each one builds on the tables of those
    // before it and the last one run decides the version written.
    for (auto daftar : {langkah_awal(), langkah_akhir()}) {
      for (const auto& l : daftar) {
        // Steps above the wanted version are skipped one by one, so the loop needs no knowledge of
        // where one list ends and the other begins.
        if (l.nomor > versi) continue;
        auto s = db_.jalankan(l.sql);
        ASSERT_TRUE(s.has_value()) << "langkah " << l.nomor << ": " << s.error();
        // A step may have a function besides its SQL. It runs after the SQL, so it can work on the
        // tables and columns the same step has just made.
        if (l.kerja) {
          auto k = l.kerja(db_);
          ASSERT_TRUE(k.has_value()) << "langkah " << l.nomor << ": " << k.error();
        }
        // The number is written after the step's SQL and function have both succeeded, so the
        // version never names a step that stopped halfway.
        ASSERT_TRUE(db_.ubah("UPDATE meta SET v = ?1 WHERE k = 'skema'",
                             std::to_string(l.nomor))
                        .has_value());
      }
    }
    // Catches a version for which no step exists, and steps out of order. If a test asks for 40
    // and the lists jump from 39 to 41, the file says 39 and the test stops here instead of
    // testing another state than it names.
    ASSERT_EQ(versi_berkas(), std::to_string(versi));
  }

  // The version as the text stored in meta, which is why the tests compare it with a string. A
  // missing row gives an empty text; a failed read does too, but is recorded as a failure by ok.
  std::string versi_berkas() {
    return ok(db_.nilai<std::string>("SELECT v FROM meta WHERE k = 'skema'")).value_or("");
  }
  bool ada_tabel(std::string_view nama) {
    return ok(db_.nilai<int64_t>(
                  "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1",
                  nama))
               .value_or(0) == 1;
  }

  // The columns of a table in the notation of the tables above.
  std::vector<std::string> kolom_sebenarnya(const std::string& tabel) {
    // The reference part of each column, by column name. It is collected first because SQLite
    // reports foreign keys apart from the columns, and the loop over the columns below then only
    // has to append it.
    std::map<std::string, std::string> rujukan;
    json fk = ok(db_.semua(
        "SELECT \"from\" AS dari, \"table\" AS ke, \"to\" AS kol, on_delete "
        "FROM pragma_foreign_key_list(?1)",
        tabel));
    for (const auto& f : fk) {
      std::string r = " >" + f["ke"].get<std::string>();
      // The target column is null when the schema names only the table, which means its primary
      // key. Both that and an explicit id are written without a column; another target appears in
      // brackets, as in " >tabel(kode)", and so differs from the expected text.
      if (!f["kol"].is_null() && f["kol"] != "id") r += "(" + f["kol"].get<std::string>() + ")";
      // SQLite reports NO ACTION for a reference without a rule, and the notation leaves it out. A
      // cascading reference to proyek becomes " >proyek/CASCADE", one that empties the column "
      // >proyek/SET NULL".
      if (f["on_delete"] != "NO ACTION") r += "/" + f["on_delete"].get<std::string>();
      // Appended instead of assigned: a column with two references shows both, so a second one
      // that nobody expected makes the comparison fail instead of hiding the first.
      rujukan[f["dari"].get<std::string>()] += r;
    }
    json info = ok(db_.semua(
        "SELECT name, type, \"notnull\" AS nn, dflt_value, pk FROM pragma_table_info(?1) "
        "ORDER BY cid",
        tabel));
    // SQLite gives pk as the column's place in the primary key, counted from 1, and 0 for a column
    // outside it. The number of key columns has to be known before the first is written, because a
    // single one is written "PK" and several "PK1", "PK2" and so on.
    int jumlah_pk = 0;
    for (const auto& k : info) jumlah_pk += k["pk"].get<int64_t>() > 0;
    std::vector<std::string> hasil;
    // Builds the text piece by piece in the fixed order type, NN, default, key, reference. For
    // termin_id of termin_item this gives "termin_id TEXT", then " NN", then " PK1" as the key has
    // two columns, then " >termin/CASCADE".
    for (const auto& k : info) {
      std::string s = k["name"].get<std::string>() + " " + k["type"].get<std::string>();
      if (k["nn"].get<int64_t>()) s += " NN";
      // The default comes back as the SQL expression of the schema, not as a value: an empty text
      // is the two quotes, giving " =''". Null means that the column has no default at all, which
      // is a different thing.
      if (!k["dflt_value"].is_null()) s += " =" + k["dflt_value"].get<std::string>();
      if (int64_t pk = k["pk"].get<int64_t>(); pk > 0)
        s += jumlah_pk == 1 ? std::string(" PK") : " PK" + std::to_string(pk);
      // For a column without a reference the map lookup yields an empty text, so nothing is added.
      s += rujukan[k["name"].get<std::string>()];
      hasil.push_back(s);
    }
    return hasil;
  }

  // The first step of SQLite's plan for a statement.
  std::string rencana(std::string_view sql) {
    // Only asks for the plan; the statement itself is not carried out. If it cannot be prepared,
    // the error message is returned as the plan, so the comparison in the test fails and shows the
    // reason.
    auto st = db_.siapkan(std::string("EXPLAIN QUERY PLAN ") + std::string(sql));
    if (!st) return st.error();
    // The fourth column of EXPLAIN QUERY PLAN is the readable description. Only the first row is
    // read, so this suits statements on one table. The wording is SQLite's own and may change with
    // its releases; a failing plan test after an upgrade may mean no more than that.
    return ok(st->langkah()) ? st->kolom_teks(3) : std::string();
  }

  // The least a project row needs, for the other rows to refer to. It names only columns that
  // exist in the old states as well as in the newest one, since it is called both before and after
  // a migration.
  void isi_proyek(std::string_view id) {
    ASSERT_TRUE(db_.ubah("INSERT INTO proyek(id, nama, dibuat, diubah) VALUES (?1, 'Gedung', "
                         "'0', '0')",
                         id)
                    .has_value());
  }

  // Kept as a member because TearDown has to remove the very files that SetUp opened.
  std::string jalur_;
  // The one connection of the test. The helpers above all work on it, so what bangun_sampai leaves
  // behind is what buka_database then finds.
  Db db_;
};

// Runs all steps on an empty file and compares the whole column list of each table. A missing,
// added, renamed or moved column fails, so a later step that alters one of these tables has to
// bring its line in TABEL_BARU along.
TEST_F(SkemaAkhir, TabelBaruPunyaKolomPersisUrutannya) {
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  for (const auto& t : TABEL_BARU) EXPECT_EQ(kolom_sebenarnya(t.nama), t.kolom) << t.nama;
}

// Compares only the end of each list, so the older columns in front are not described here. A step
// that appends a further column to one of these tables has to append it to KOLOM_TAMBAHAN too, or
// the tail is shifted by one and no longer matches.
TEST_F(SkemaAkhir, KolomTambahanMenutupDaftarKolomTabelLama) {
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  for (const auto& t : KOLOM_TAMBAHAN) {
    auto semua = kolom_sebenarnya(t.nama);
    // Has to stop the test: with fewer columns than expected, the subtraction from end() below
    // would point before the start of the vector.
    ASSERT_GE(semua.size(), t.kolom.size()) << t.nama;
    std::vector<std::string> ekor(semua.end() - t.kolom.size(), semua.end());
    EXPECT_EQ(ekor, t.kolom) << t.nama;
  }
}

TEST_F(SkemaAkhir, IndeksDanKunciUnik) {
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  for (const auto& h : INDEKS) {
    // The origin tells how an index came about: "c" from CREATE INDEX, "u" from a UNIQUE
    // constraint, "pk" from a primary key. The unnamed entries of INDEKS are searched among those
    // of origin "u" only, so a primary key over the same columns is not taken for one.
    json daftar = ok(db_.semua(
        "SELECT name, \"unique\" AS unik, origin FROM pragma_index_list(?1)", h.tabel));
    bool ketemu = false;
    for (const auto& i : daftar) {
      std::string nama = i["name"].get<std::string>();
      // Two ways to pick candidates: without an expected name, the indexes that come from a UNIQUE
      // constraint; with one, the index of exactly that name.
      if (h.nama.empty() ? i["origin"] != "u" : nama != h.nama) continue;
      // seqno is the place of a column within the index, so this gives the columns in key order.
      json kol = ok(db_.semua("SELECT name FROM pragma_index_info(?1) ORDER BY seqno", nama));
      std::vector<std::string> k;
      for (const auto& c : kol) k.push_back(c["name"].get<std::string>());
      // A table may have several UNIQUE constraints, so one over other columns is passed over and
      // the search goes on. For a named index, other columns are a mistake, and the expectation
      // below reports them.
      if (h.nama.empty() && k != h.kolom) continue;
      ketemu = true;
      EXPECT_EQ(k, h.kolom) << nama;
      EXPECT_EQ(i["unik"].get<int64_t>() == 1, h.unik) << nama;
    }
    // The expectations in the loop run only for an index that was found. Without this one, a
    // missing index would pass in silence.
    EXPECT_TRUE(ketemu) << h.tabel << " " << (h.nama.empty() ? "unik" : h.nama);
  }
}

TEST_F(SkemaAkhir, HariLiburBawaanDitulisSekaliDenganSatuWaktu) {
  // The clock is fixed before the file is opened, because the steps that write the holidays take
  // their time during buka_database.
  atur_jam_uji(1767225600123);
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();

  // The sum of the four groups checked next: 8 + 17 for the first year and 8 + 18 for the second
  // make 51.
  EXPECT_EQ(ok(db_.nilai<int64_t>("SELECT count(*) FROM libur")), 51);
  // Per year and kind, with the decree of that year.
  json per = ok(db_.semua(
      "SELECT substr(tanggal,1,4) AS th, jenis, sumber, count(*) AS n FROM libur "
      "GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"));
  // The query sorts by year, kind and source, so the rows come in a fixed order and can be
  // compared as one array. A day filed under the wrong kind shows up as two wrong counts even
  // though the total still holds.
  EXPECT_EQ(per, json::parse(R"([
    {"th":"2026","jenis":"cuti","sumber":"SKB 3 Menteri No. 1497/2/5 Tahun 2025","n":8},
    {"th":"2026","jenis":"libur","sumber":"SKB 3 Menteri No. 1497/2/5 Tahun 2025","n":17},
    {"th":"2027","jenis":"cuti","sumber":"SKB 3 Menteri No. 1205/3/2 Tahun 2026","n":8},
    {"th":"2027","jenis":"libur","sumber":"SKB 3 Menteri No. 1205/3/2 Tahun 2026","n":18}
  ])"));
  // DISTINCT leaves a single row only if the same time was written to all days. Had the clock been
  // read anew for each row or in another unit, the text would differ from the milliseconds set
  // above.
  EXPECT_EQ(ok(db_.semua("SELECT DISTINCT dibuat FROM libur")),
            json::parse(R"([{"dibuat":"1767225600123"}])"));
  // A few rows as the decree has them, the first and last of each year among them.
  struct Baris {
    // Expected contents of one day; tanggal is the key it is looked up by, and the other two are
    // compared.
    const char *tanggal, *nama, *jenis;
  };
  for (auto b : {Baris{"2026-01-01", "Tahun Baru 2026 Masehi", "libur"},
                 Baris{"2026-03-23", "Cuti bersama Idulfitri 1447 H", "cuti"},
                 Baris{"2026-12-25", "Kelahiran Yesus Kristus", "libur"},
                 Baris{"2027-01-01", "Tahun Baru 2027 Masehi", "libur"},
                 Baris{"2027-05-19", "Cuti bersama Hari Raya Waisak", "cuti"},
                 Baris{"2027-12-26", "Isra Mikraj Nabi Muhammad SAW 1449 H", "libur"}}) {
    auto row = ok(db_.satu("SELECT nama, jenis FROM libur WHERE tanggal = ?1", b.tanggal));
    // Must hold before the row is dereferenced; a day that is missing ends the test with its date
    // in the message.
    ASSERT_TRUE(row.has_value()) << b.tanggal;
    EXPECT_EQ((*row)["nama"], b.nama) << b.tanggal;
    EXPECT_EQ((*row)["jenis"], b.jenis) << b.tanggal;
  }

  // A second opening runs no step: a row the office changed stays changed.
  ASSERT_TRUE(db_.ubah("UPDATE libur SET nama = 'Diubah' WHERE tanggal = '2026-01-01'")
                  .has_value());
  // The file already carries the newest version here, so nothing may be written. A step that ran
  // again would either bring the old name back or run into the dates already present.
  r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(ok(db_.nilai<std::string>("SELECT nama FROM libur WHERE tanggal = '2026-01-01'")),
            "Diubah");
  EXPECT_EQ(ok(db_.nilai<int64_t>("SELECT count(*) FROM libur")), 51);
}

TEST_F(SkemaAkhir, DendaYangSudahDiketikTetapManual) {
  // Stops one step before denda_manual exists, so the bills are written as that version stored
  // them and the migration has to work the flag out from the amount.
  bangun_sampai(12);
  isi_proyek("P1");
  struct Termin {
    const char* id;
    double denda;
    int64_t manual;
  };
  // The flag follows from whether there is an amount at all, not from its size: 250000 and 0.5
  // both give 1, and only 0 gives 0. The half unit guards against a rule that rounds or cuts to
  // whole numbers first, which would take 0.5 for no penalty.
  const Termin kasus[] = {{"T-denda", 250000, 1}, {"T-nol", 0, 0}, {"T-kecil", 0.5, 1}};
  for (auto t : kasus) {
    ASSERT_TRUE(db_.ubah("INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal, dibuat, "
                         "denda) VALUES (?1, 'P1', 'termin', 1, '2026-02-01', '0', ?2)",
                         t.id, t.denda)
                    .has_value());
  }
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  // The number of the newest step. The other migration tests expect the same text, so each new
  // step means moving it on in all of them.
  EXPECT_EQ(versi_berkas(), "53");
  for (auto t : kasus)
    EXPECT_EQ(ok(db_.nilai<int64_t>("SELECT denda_manual FROM termin WHERE id = ?1", t.id)),
              t.manual)
        << t.id;
}

// Bills paid under an older version get their cash receipt when the cash
// book is created: one paid row each, without account or voucher number,
// and only for bills that carry both the amount and the date.
TEST_F(SkemaAkhir, TerminDibayarSebelumBukuKasMendapatBarisKas) {
  // One bill paid, or not quite paid, before the cash book existed, and what the migration should
  // make of it.
  struct Kasus {
    const char* nama;
    const char* jenis;
    const char* status;
    // An empty optional is stored as NULL, which is how an old file shows that the amount, or
    // below it the date, was never entered.
    std::optional<double> bayar_nilai;
    std::optional<std::string> bayar_tanggal;
    const char* keterangan;  // of the cash row; none: no row
  };
  // The first three are complete and differ only in the kind of bill, which decides the wording of
  // the receipt. The other three each lack one condition: the amount, the date, or the paid status
  // although amount and date are filled in.
  const Kasus kasus[] = {
      {"termin_dibayar", "termin", "dibayar", 1.5e8, "2026-03-10", "Termin 1 diterima"},
      {"uang_muka_dibayar", "uang_muka", "dibayar", 5e7, "2026-02-10", "Uang muka diterima"},
      {"retensi_dibayar", "retensi", "dibayar", 2.5e7, "2026-09-10", "Pencairan retensi diterima"},
      {"dibayar_tanpa_nilai", "termin", "dibayar", std::nullopt, "2026-03-10", nullptr},
      {"dibayar_tanpa_tanggal", "termin", "dibayar", 1.5e8, std::nullopt, nullptr},
      {"disetujui_berisi_bayar", "termin", "disetujui", 1.5e8, "2026-03-10", nullptr},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.nama);
    // The migration can run only once on a file, so each case needs a new one. The path stays the
    // same, as the test name does; TearDown closes and removes the old file and SetUp opens it
    // empty again. After the last case the framework calls TearDown itself.
    TearDown();
    SetUp();
    // The last version before the cash book, so that its creation, and with it the carrying over
    // of the bills, happens in buka_database below.
    bangun_sampai(15);
    isi_proyek("P1");
    // The placeholders are numbered, so the values are bound by number and not by their place in
    // the text: the kind is ?4 and comes last in the call although it stands third in the row.
    ASSERT_TRUE(db_.ubah("INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal, dibuat, "
                         "status, bayar_nilai, bayar_tanggal) "
                         "VALUES ('T1', 'P1', ?4, 1, '2026-03-01', '0', ?1, ?2, ?3)",
                         k.status, k.bayar_nilai, k.bayar_tanggal, k.jenis)
                    .has_value());
    auto r = buka_database(db_);
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(versi_berkas(), "53");
    auto baris = ok(db_.semua("SELECT * FROM kas"));
    // Without an expected text there must be no cash row at all, not even an incomplete one; the
    // remaining checks would have nothing to read.
    if (!k.keterangan) {
      EXPECT_TRUE(baris.empty()) << baris.dump();
      continue;
    }
    ASSERT_EQ(baris.size(), 1u);
    const json& b = baris[0];
    // The id is made from the bill's id, "km-" and "T1". One bill thus leads to one fixed id, and
    // a second receipt for the same bill would collide with the first.
    EXPECT_EQ(b["id"], "km-T1");
    EXPECT_EQ(b["nomor"], "");
    // The old bill does not say which account received the money, so the receipt names none. It
    // then belongs to no account and changes no account's balance until someone assigns it.
    EXPECT_TRUE(b["rekening_id"].is_null());
    EXPECT_EQ(b["arah"], "masuk");
    EXPECT_EQ(b["status"], "dibayar");
    // The category is the same for all three kinds of bill; only the description tells an advance
    // or a retention from a progress bill.
    EXPECT_EQ(b["kategori"], "termin");
    // Source and reference together lead from the receipt back to its bill, the pair that the
    // index kas_ref covers.
    EXPECT_EQ(b["sumber"], "termin");
    EXPECT_EQ(b["ref_id"], "T1");
    EXPECT_EQ(b["proyek_id"], "P1");
    // The cases that get this far carry both date and amount, so dereferencing the two optionals
    // is sound.
    EXPECT_EQ(b["tanggal"], *k.bayar_tanggal);
    EXPECT_DOUBLE_EQ(b["nilai"].get<double>(), *k.bayar_nilai);
    EXPECT_EQ(b["keterangan"], k.keterangan);
    EXPECT_EQ(b["pembuat"], "migrasi 0.10");
    EXPECT_EQ(b["bayar_oleh"], "migrasi 0.10");
    // Opening again writes nothing more.
    ASSERT_TRUE(buka_database(db_).has_value());
    EXPECT_EQ(ok(db_.nilai<int64_t>("SELECT count(*) FROM kas")), 1);
  }
}

// An index that an older program already made does not stop the step that
// makes the same indexes.
TEST_F(SkemaAkhir, IndeksLaporanYangSudahAdaTidakMenggagalkan) {
  // Stops before the step that makes the report indexes, so that the two below can be put in its
  // way.
  bangun_sampai(18);
  // Same names and columns as the step will use. A plain CREATE INDEX would fail on the existing
  // name and with it the whole migration.
  ASSERT_TRUE(db_.jalankan("CREATE INDEX lap_foto_lap ON lap_foto(lap_id); "
                           "CREATE INDEX tukang_proyek ON tukang(proyek_id)")
                  .has_value());
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  // Two of the four names were there before and two are new. Index names are unique in a database,
  // so a count of 4 means that each is present: the step neither stopped at the existing ones nor
  // skipped the rest.
  EXPECT_EQ(ok(db_.nilai<int64_t>("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                  "AND name IN ('lap_foto_lap', 'lap_foto_proyek', "
                                  "'tukang_proyek', 'bon_upah_proyek')")),
            4);
}

// The running totals of installed volume start from the lines already
// stored: per item and the project of its report, the lines of sent and
// approved reports, not those of rejected ones.
TEST_F(SkemaAkhir, KumulatifVolumeDiisiDariBarisLama) {
  // Stops just before step 26, which creates lap_kumulatif, so the report lines are already there
  // when the totals are first made.
  bangun_sampai(25);
  isi_proyek("P1");
  isi_proyek("P2");
  // L4 is a report of P2 with a line for I1, an item of P1. It shows that a total belongs to the
  // project of the report and not to that of the item. L3 is the rejected report, with volumes
  // large enough to stand out if they were counted.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('B1', 'P1', 1, 'B', '0', '0');
    INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, dibuat, diubah) VALUES
      ('I1', 'P1', 'B1', 1, 'Galian', '0', '0'), ('I2', 'P1', 'B1', 2, 'Urugan', '0', '0');
    INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat, status) VALUES
      ('L1', 'P1', '2026-03-01', 'u', 'U', '0', 'disetujui'), ('L2', 'P1', '2026-03-02', 'u', 'U', '0', 'diajukan'),
      ('L3', 'P1', '2026-03-03', 'u', 'U', '0', 'ditolak'), ('L4', 'P2', '2026-03-03', 'u', 'U', '0', 'disetujui');
    INSERT INTO lap_volume(lap_id, item_id, volume) VALUES
      ('L1', 'I1', 5), ('L2', 'I1', 2.5), ('L3', 'I1', 100), ('L3', 'I2', 7), ('L4', 'I1', 1), ('L1', 'I2', 0.25);
  )sql")
                  .has_value());
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  // I1 in P1 is 5 from the approved L1 plus 2.5 from the sent L2, 7.5; the 100 of L3 is left out.
  // The 1 from L4 forms its own row under P2. I2 has 0.25 from L1, without the 7 of L3.
  EXPECT_EQ(ok(db_.semua("SELECT item_id, proyek_id, volume FROM lap_kumulatif ORDER BY 1, 2")), json::parse(R"([
    {"item_id":"I1","proyek_id":"P1","volume":7.5},
    {"item_id":"I1","proyek_id":"P2","volume":1.0},
    {"item_id":"I2","proyek_id":"P1","volume":0.25}
  ])"));
}

// Each account's kept sums start from the rows already stored: paid rows
// only, a transfer out of one account and into the other; an account with
// no paid row has none (its balance is its opening balance).
TEST_F(SkemaAkhir, JumlahRekeningDiisiDariBarisLama) {
  // The last version without kept sums: step 27 introduces them and step 31 makes them again in
  // sen, so this test runs through both.
  bangun_sampai(26);
  // K3 is only requested, not paid. K4 and K5 are transfers into the same account from different
  // ones. K6 is paid but names no account. R4 appears in no voucher.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO rekening(id, nama, jenis, dibuat) VALUES ('R1', 'Kas', 'kas', '0'), ('R2', 'Bank', 'bank', '0'),
      ('R3', 'Bank 2', 'bank', '0'), ('R4', 'Kosong', 'bank', '0');
    INSERT INTO kas(id, nomor, arah, rekening_id, rekening_ke, tanggal, nilai, kategori, status, dibuat) VALUES
      ('K1', 'BKM-0001/2026', 'masuk', 'R1', NULL, '2026-01-05', 5000, 'lain', 'dibayar', '0'),
      ('K2', 'BKK-0001/2026', 'keluar', 'R1', NULL, '2026-01-06', 1250.5, 'lain', 'dibayar', '0'),
      ('K3', '', 'keluar', 'R1', NULL, '2026-01-07', 99999, 'lain', 'diajukan', '0'),
      ('K4', 'PK-0001/2026', 'pindah', 'R1', 'R2', '2026-01-08', 1000, 'pindah', 'dibayar', '0'),
      ('K5', 'PK-0002/2026', 'pindah', 'R3', 'R2', '2026-01-09', 300, 'pindah', 'dibayar', '0'),
      ('K6', '', 'masuk', NULL, NULL, '2026-01-10', 700, 'termin', 'dibayar', '0');
  )sql")
                  .has_value());
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  // gerak_sen holds what happens to an account through rekening_id, masuk_sen what reaches it as
  // the target of a transfer. R1: 5000 − 1250.5 − 1000 = 2749.5, so 274950 sen. R2: 1000 + 300 as
  // a target, 130000. R3: 300 out, −30000. K3 and K6 touch no row, and R4 has none.
  EXPECT_EQ(ok(db_.semua("SELECT rekening_id, gerak_sen, masuk_sen FROM rekening_saldo ORDER BY 1")), json::parse(R"([
    {"rekening_id":"R1","gerak_sen":274950,"masuk_sen":0},
    {"rekening_id":"R2","gerak_sen":0,"masuk_sen":130000},
    {"rekening_id":"R3","gerak_sen":-30000,"masuk_sen":0}
  ])"));
  // The numbering index is made with them.
  EXPECT_EQ(ok(db_.nilai<int64_t>("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'kas_nomor_urut'")),
            1);
}

// The kept sums of a file that kept them in floating point are made again
// from its rows in whole sen: the rounding left behind by a large income
// that went with its project is gone, and the triggers go on in sen.
TEST_F(SkemaAkhir, JumlahRekeningDibuatUlangDalamSen) {
  // The last version that keeps the sums in floating point, so the triggers of that version build
  // up the rounding which step 31 has to remove.
  bangun_sampai(30);
  isi_proyek("P1");
  // At 1e14 neighbouring doubles are 1/64 apart, so each 0.01 added to such a sum becomes
  // 0.015625, and 400 of them 6.25 instead of 4. Deleting P1 takes K1 with it through the foreign
  // key and subtracts the large amount again, but the rounding stays in the sum.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO rekening(id, nama, jenis, dibuat) VALUES ('R1', 'Kas', 'kas', '0'), ('R2', 'Bank', 'bank', '0');
    INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, proyek_id, status, dibuat) VALUES
      ('K1', 'masuk', 'R1', '2026-01-05', 100000000000000, 'termin', 'P1', 'dibayar', '0');
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
      INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, status, dibuat)
      SELECT 'S' || i, 'masuk', 'R1', '2026-01-06', 0.01, 'lain', 'dibayar', '0' FROM n;
    INSERT INTO kas(id, arah, rekening_id, rekening_ke, tanggal, nilai, kategori, status, dibuat) VALUES
      ('K2', 'pindah', 'R1', 'R2', '2026-01-07', 1.25, 'pindah', 'dibayar', '0');
    DELETE FROM proyek WHERE id = 'P1';
  )sql")
                  .has_value());
  // What the old sums kept: not the 4,00 of the rows.
  EXPECT_NE(ok(db_.nilai<double>("SELECT gerak FROM rekening_saldo WHERE rekening_id = 'R1'")), 4.00 - 1.25);
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  // From the rows that are left: 400 × 0.01 − 1.25 = 2.75, so 275 sen for R1, and the 1.25 that
  // arrived in R2 as 125.
  const json harap = json::parse(R"([
    {"rekening_id":"R1","gerak_sen":275,"masuk_sen":0},
    {"rekening_id":"R2","gerak_sen":0,"masuk_sen":125}
  ])");
  EXPECT_EQ(ok(db_.semua("SELECT rekening_id, gerak_sen, masuk_sen FROM rekening_saldo ORDER BY 1")), harap);
  // One voucher rises from 0.01 to 0.02, so the sum has to go up by the difference of one sen,
  // from 275 to 276. Adding the new amount without taking off the old one would give 277.
  ASSERT_TRUE(db_.ubah("UPDATE kas SET nilai = 0.02 WHERE id = 'S1'").has_value());
  EXPECT_EQ(ok(db_.nilai<int64_t>("SELECT gerak_sen FROM rekening_saldo WHERE rekening_id = 'R1'")), 276);
}

// Account references refuse deletion; a project takes its vouchers with it,
// while vouchers without a project and journal entries stay.
TEST_F(SkemaAkhir, RujukanKasDanJurnalSaatHapus) {
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  isi_proyek("P1");
  // K1 belongs to the project, K2 does not. K2 uses both accounts, R1 as the source and R2 as the
  // target. Neither voucher is paid, so what follows rests on the references alone and not on a
  // status.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO rekening(id, nama, jenis, dibuat) VALUES ('R1', 'Kas kantor', 'kas', '0');
    INSERT INTO rekening(id, nama, jenis, dibuat) VALUES ('R2', 'Bank', 'bank', '0');
    INSERT INTO kas(id, arah, rekening_id, tanggal, nilai, kategori, proyek_id, dibuat)
      VALUES ('K1', 'keluar', 'R1', '2026-01-05', 1000, 'bahan', 'P1', '0');
    INSERT INTO kas(id, arah, rekening_id, rekening_ke, tanggal, nilai, kategori, dibuat)
      VALUES ('K2', 'pindah', 'R1', 'R2', '2026-01-06', 500, 'pindah', '0');
    INSERT INTO jurnal(id, nomor, tanggal, uraian, baris, proyek_id, dibuat)
      VALUES ('J1', 'JU-1', '2026-01-07', 'Penyesuaian', '[]', 'P1', '0');
  )sql")
                  .has_value());

  // R2 is named only in rekening_ke, so this shows that the target column of a transfer guards its
  // account too.
  EXPECT_FALSE(db_.ubah("DELETE FROM rekening WHERE id = 'R2'").has_value());
  // K1 goes with the project by CASCADE. The journal entry has SET NULL instead: J1 stays and only
  // loses its project, as the books would otherwise change after the fact.
  ASSERT_TRUE(db_.ubah("DELETE FROM proyek WHERE id = 'P1'").has_value());
  EXPECT_EQ(ok(db_.semua("SELECT id FROM kas ORDER BY id")), json::parse(R"([{"id":"K2"}])"));
  EXPECT_EQ(ok(db_.semua("SELECT id, proyek_id FROM jurnal")),
            json::parse(R"([{"id":"J1","proyek_id":null}])"));
  // Still refused after K1 is gone, because K2 also names R1. A refusal before the project's
  // deletion would not have told which of the two held it.
  EXPECT_FALSE(db_.ubah("DELETE FROM rekening WHERE id = 'R1'").has_value());
}

// The bills' lines of an older file are carried over whole into a table
// kept in the order of the bill: one bill is read as one range of its key,
// and the lines still go with their bill and with their item.
TEST_F(SkemaAkhir, BarisTerminDisimpanBerurutanPerTermin) {
  bangun_sampai(34);
  isi_proyek("P1");
  // The lines are inserted out of key order and the two measures of a line differ, so a copy that
  // relied on insertion order or mixed up its columns would show.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('B1', 'P1', 1, 'Persiapan', '0', '0');
    INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, dibuat, diubah) VALUES
      ('I1', 'P1', 'B1', 1, 'Galian', '0', '0'), ('I2', 'P1', 'B1', 2, 'Urugan', '0', '0');
    INSERT INTO termin(id, proyek_id, jenis, nomor, tanggal, dibuat) VALUES
      ('T1', 'P1', 'termin', 1, '2026-01-05', '0'), ('T2', 'P1', 'termin', 2, '2026-02-05', '0');
    INSERT INTO termin_item(termin_id, item_id, volume, keterangan, mos_vol, mos_ket) VALUES
      ('T2', 'I2', 4.5, 'opname', 1.25, 'semen'), ('T1', 'I1', 2, '', 0, ''), ('T2', 'I1', 3, 'sisi utara', 0, '');
  )sql")
                  .has_value());
  // Run before and after the migration. The sorting is part of the query, so the comparison is
  // about the contents and not about how the table happens to be stored.
  const char* baris = "SELECT termin_id, item_id, volume, keterangan, mos_vol, mos_ket FROM termin_item ORDER BY 1, 2";
  const json sebelum = ok(db_.semua(baris));
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  EXPECT_EQ(ok(db_.semua(baris)), sebelum);
  // SQLite words the plan like this for a table stored in its primary key (WITHOUT ROWID). An
  // ordinary table would name an automatic index instead and need a second lookup for each volume.
  EXPECT_EQ(rencana("SELECT volume FROM termin_item WHERE termin_id = 'T2'"),
            "SEARCH termin_item USING PRIMARY KEY (termin_id=?)");
  // I1 takes its lines in both bills with it, T1/I1 and T2/I1. Deleting T2 then takes the last
  // one, T2/I2. Both references thus have to survive the move to the new table for it to end up
  // empty.
  ASSERT_TRUE(db_.ubah("DELETE FROM item WHERE id = 'I1'").has_value());
  ASSERT_TRUE(db_.ubah("DELETE FROM termin WHERE id = 'T2'").has_value());
  EXPECT_EQ(ok(db_.semua("SELECT termin_id, item_id FROM termin_item")), json::array());
  // T1 and I2 still exist, so this line is accepted. The next two are refused for one reason each:
  // the same key a second time, and a bill T9 that does not exist.
  ASSERT_TRUE(db_.ubah("INSERT INTO termin_item(termin_id, item_id, volume) VALUES ('T1', 'I2', 1)").has_value());
  EXPECT_FALSE(db_.ubah("INSERT INTO termin_item(termin_id, item_id, volume) VALUES ('T1', 'I2', 1)").has_value());
  EXPECT_FALSE(db_.ubah("INSERT INTO termin_item(termin_id, item_id, volume) VALUES ('T9', 'I2', 1)").has_value());
}

// The analyses' lines of an older file are carried over whole into a table
// kept in the order of project, analysis and line; a change of a line is
// still noted for the kept estimate sum, and a line still goes with its
// analysis.
TEST_F(SkemaAkhir, BarisAnalisaDisimpanBerurutanPerAnalisa) {
  bangun_sampai(37);
  isi_proyek("P1");
  // Analyses and lines are entered out of order, and L.01 is used in both analyses, so a search by
  // component has to look past the order of the key. The row in rab_jumlah says that a sum is kept
  // for P1.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO ahsp(proyek_id, kode, uraian, satuan) VALUES ('P1', 'A.2', 'Urugan', 'm3'), ('P1', 'A.1', 'Galian', 'm3');
    INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef, nama_alt) VALUES
      ('P1', 'A.2', 2, 'L.01', 0.5, NULL), ('P1', 'A.1', 1, 'L.01', 0.75, 'Pekerja galian'), ('P1', 'A.2', 1, 'M.03', 1.2, NULL);
    INSERT INTO rab_jumlah(proyek_id, jumlah, jumlah_item) VALUES ('P1', x'', 0);
  )sql")
                  .has_value());
  const char* baris = "SELECT proyek_id, ahsp_kode, urut, kode, koef, nama_alt FROM ahsp_komp ORDER BY 1, 2, 3";
  const json sebelum = ok(db_.semua(baris));
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  EXPECT_EQ(ok(db_.semua(baris)), sebelum);
  // The first query reads the project's lines as one range of the primary key, which already has
  // them in the order wanted. The second goes by component through ahsp_komp_kode; that index
  // carries the columns of the primary key as well, so ahsp_kode comes from the index without
  // touching the table, hence COVERING.
  for (const auto& [sql, harap] : {std::pair{"SELECT kode, koef FROM ahsp_komp WHERE proyek_id = 'P1' ORDER BY ahsp_kode, urut",
                                               "SEARCH ahsp_komp USING PRIMARY KEY (proyek_id=?)"},
                                     std::pair{"SELECT ahsp_kode FROM ahsp_komp WHERE proyek_id = 'P1' AND kode = 'L.01'",
                                               "SEARCH ahsp_komp USING COVERING INDEX ahsp_komp_kode (proyek_id=? AND kode=?)"}})
    EXPECT_EQ(rencana(sql), harap) << sql;
  // Step 43 let every kept sum go; kept again, a change of a line is noted.
  ASSERT_TRUE(db_.ubah("INSERT INTO rab_jumlah(proyek_id, jumlah, jumlah_item) VALUES ('P1', x'', 0)").has_value());
  // Changes the quantity of one line only. The note expected next is for its analysis, A.1, and
  // A.2 must not be noted with it.
  ASSERT_TRUE(db_.ubah("UPDATE ahsp_komp SET koef = 0.8 WHERE proyek_id = 'P1' AND ahsp_kode = 'A.1'").has_value());
  EXPECT_EQ(ok(db_.semua("SELECT jenis, kunci FROM rab_kotor WHERE proyek_id = 'P1'")),
            json::parse(R"([{"jenis":"a","kunci":"A.1"}])"));
  // Both lines of A.2 go with it, and the single line of A.1 stays.
  ASSERT_TRUE(db_.ubah("DELETE FROM ahsp WHERE proyek_id = 'P1' AND kode = 'A.2'").has_value());
  EXPECT_EQ(ok(db_.semua("SELECT ahsp_kode, urut FROM ahsp_komp")), json::parse(R"([{"ahsp_kode":"A.1","urut":1}])"));
  // The key of project, analysis and line number is taken already; the other component code does
  // not make it a new line.
  EXPECT_FALSE(db_.ubah("INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES ('P1', 'A.1', 1, 'X', 1)")
                   .has_value());
  // There is no analysis A.9, so the reference to ahsp refuses the line.
  EXPECT_FALSE(db_.ubah("INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES ('P1', 'A.9', 1, 'X', 1)")
                   .has_value());
}

// The search's index of the project's own analyses is made from an older
// file's analyses: the own ones and the company's held by the project, not
// the library copies; the writes after it keep it.
TEST_F(SkemaAkhir, IndeksCariAnalisaSendiriDiisiDariBarisLama) {
  bangun_sampai(43);
  isi_proyek("P1");
  // One analysis of each source. The library copy has nearly the same description as AS.1, so it
  // would turn up in the searches below if it had been indexed. The doubled quote is SQL's way of
  // writing a single one inside a text.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES
      ('P1', 'AS.1', 'Plesteran 1:4 d''uco', 'm2', 'proyek'), ('P1', 'AP.1', 'Plester aci', 'm2', 'perusahaan'),
      ('P1', '3.7.4', 'Plesteran 1:4', 'm2', 'pupr');
  )sql")
                  .has_value());
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  // Searches the full-text index and returns the codes found. The index row and the row of
  // ahsp_cari_isi share their number, and that join leads from a hit to its code. The query is in
  // FTS5 syntax: a column name, a colon and the text in double quotes.
  auto temu = [&](std::string_view q) {
    return ok(db_.semua("SELECT i.kode FROM ahsp_cari JOIN ahsp_cari_isi i ON i.id = ahsp_cari.rowid "
                        "WHERE ahsp_cari MATCH ?1 ORDER BY i.kode",
                        q));
  };
  // Found inside a word as well: "plester" is part of "plesteran" in AS.1 and a word of its own in
  // AP.1.
  EXPECT_EQ(temu("uraian_cari : \"plester\""), json::parse(R"([{"kode":"AP.1"},{"kode":"AS.1"}])"));
  // Found without its apostrophe, so the index holds the description normalised and not as it was
  // typed.
  EXPECT_EQ(temu("uraian_cari : \"duco\""), json::parse(R"([{"kode":"AS.1"}])"));
  // Only the library copy has a code with 3.7 in it, and library copies are not indexed.
  EXPECT_EQ(temu("kode_cari : \"3.7\""), json::array());
  // The ratio 1:4 is held as r1t4. The library copy contains the same ratio, so the single hit
  // shows once more that it was left out.
  EXPECT_EQ(temu("uraian_cari : \"r1t4\""), json::parse(R"([{"kode":"AS.1"}])"));
  // The old words have to leave the index when a description changes. AS.1 must disappear from
  // both searches while AP.1 stays.
  ASSERT_TRUE(db_.ubah("UPDATE ahsp SET uraian = 'Acian' WHERE proyek_id = 'P1' AND kode = 'AS.1'").has_value());
  EXPECT_EQ(temu("uraian_cari : \"plester\""), json::parse(R"([{"kode":"AP.1"}])"));
  EXPECT_EQ(temu("uraian_cari : \"r1t4\""), json::array());
  // A command of FTS5 that is written as an insert into the column named like the table. It adds
  // no row, and it returns an error if the index is not consistent in itself.
  EXPECT_TRUE(db_.ubah("INSERT INTO ahsp_cari(ahsp_cari) VALUES ('integrity-check')").has_value());
}

// An older file's indexed analyses take the grade marks where their
// description may name a grade (with the number each grade is written
// with), and keep their rows and ids otherwise; the trigram index follows.
TEST_F(SkemaAkhir, IndeksCariTandaMutuDariBarisLama) {
  bangun_sampai(48);
  isi_proyek("P1");
  // Two descriptions that name a concrete grade, in two notations, and two that do not. AS.4 holds
  // a number and a letter k but no grade, so it must stay without marks.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES
      ('P1', 'AS.1', 'Beton K-225 kolom 30 x 40', 'm3', 'proyek'), ('P1', 'AS.2', 'Lantai kerja f''c 10', 'm3', 'proyek'),
      ('P1', 'AS.3', 'Galian tanah', 'm3', 'proyek'), ('P1', 'AS.4', 'Pekerjaan bekisting 2 lapis', 'm2', 'proyek');
  )sql")
                  .has_value());
  const char* baris = "SELECT id, kode, tanda FROM ahsp_cari_isi ORDER BY kode";
  const json sebelum = ok(db_.semua(baris));
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  const json sesudah = ok(db_.semua(baris));
  // Both lists are read by the same index below, so they have to be of equal length first.
  ASSERT_EQ(sesudah.size(), sebelum.size());
  // By code, AS.1 to AS.4. A marked text carries the common mark =k= and a second one with the
  // grade's own notation and number: K-225 gives =k225=, f'c 10 gives =fc10=.
  const std::vector<std::string> tanda = {"=k= =k225=", "=k= =fc10=", "", ""};
  for (size_t i = 0; i < sesudah.size(); ++i) {
    // The id is also the row number in the full-text index. If it changed, the index would point
    // to another analysis or to none.
    EXPECT_EQ(sesudah[i]["id"], sebelum[i]["id"]) << i;
    EXPECT_EQ(sesudah[i]["tanda"], tanda[i]) << sesudah[i]["kode"];
  }
  // The common mark finds analyses with a grade whatever its notation, so K-225 and f'c 10 both
  // answer. It also shows that the index was updated along with the column, not only the table.
  EXPECT_EQ(ok(db_.semua("SELECT i.kode FROM ahsp_cari JOIN ahsp_cari_isi i ON i.id = ahsp_cari.rowid "
                         "WHERE ahsp_cari MATCH 'tanda : \"=k=\"' ORDER BY i.kode")),
            json::parse(R"([{"kode":"AS.1"},{"kode":"AS.2"}])"));
  EXPECT_TRUE(db_.ubah("INSERT INTO ahsp_cari(ahsp_cari) VALUES ('integrity-check')").has_value());
}

// An older file's index, of descriptions as written with marks of what
// normalising rewrites, holds them normalised with their ids kept; the
// index of short pieces is made from them and follows the writes after.
TEST_F(SkemaAkhir, IndeksCariTeksNormalDanHurufPendek) {
  bangun_sampai(50);
  isi_proyek("P1");
  // One description for each kind of rewriting: a profile and its size, a mixing ratio, a diameter
  // sign and its number, and a concrete grade.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES
      ('P1', 'AS.1', 'Balok WF 250 baja', 'm', 'proyek'), ('P1', 'AS.2', 'Pasangan bata 1 PC : 4 PS', 'm2', 'proyek'),
      ('P1', 'AS.3', 'Tulangan Ø 8 jarak 150', 'kg', 'proyek'), ('P1', 'AS.4', 'Beton K-225', 'm3', 'proyek');
  )sql")
                  .has_value());
  const char* baris = "SELECT id, kode, uraian_cari, tanda FROM ahsp_cari_isi ORDER BY kode";
  const json sebelum = ok(db_.semua(baris));
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  const json sesudah = ok(db_.semua(baris));
  ASSERT_EQ(sesudah.size(), 4u);
  // The normalised text and the marks expected. Case is lowered and what belongs together is
  // joined: "WF 250" to wf250, "1 PC : 4 PS" to r1t4, "Ø 8" to ø8, "K-225" to k225. Of these, only
  // the grade still needs a mark.
  const std::pair<const char*, const char*> harap[] = {
      {"balok wf250 baja", ""}, {"pasangan bata r1t4", ""}, {"tulangan ø8 jarak 150", ""}, {"beton k225", "=k= =k225="}};
  for (size_t i = 0; i < sesudah.size(); ++i) {
    EXPECT_EQ(sesudah[i]["id"], sebelum[i]["id"]) << i;
    EXPECT_EQ(sesudah[i]["uraian_cari"], harap[i].first) << i;
    EXPECT_EQ(sesudah[i]["tanda"], harap[i].second) << i;
  }
  // Searches the trigram index. It works on runs of three characters, so a shorter piece finds
  // nothing there; those go to the lambda below.
  auto trigram = [&](std::string_view q) {
    return ok(db_.semua("SELECT i.kode FROM ahsp_cari JOIN ahsp_cari_isi i ON i.id = ahsp_cari.rowid "
                        "WHERE ahsp_cari MATCH ?1 ORDER BY i.kode",
                        q));
  };
  // Searches the index of short pieces. huruf_cari_potongan turns the piece into the words that
  // this index holds, and all of them have to be present, hence AND. Using the program's own
  // function keeps the test in step with how the search asks.
  auto pendek = [&](std::string_view potongan) {
    std::string q;
    for (const auto& w : huruf_cari_potongan(potongan)) q += (q.empty() ? "" : " AND ") + w;
    return ok(db_.semua("SELECT i.kode FROM ahsp_cari_huruf h JOIN ahsp_cari_isi i ON i.id = h.rowid "
                        "WHERE ahsp_cari_huruf MATCH ?1 ORDER BY i.kode",
                        q));
  };
  EXPECT_EQ(trigram("uraian_cari : \"wf250\""), json::parse(R"([{"kode":"AS.1"}])"));
  EXPECT_EQ(trigram("uraian_cari : \"r1t4\""), json::parse(R"([{"kode":"AS.2"}])"));
  // Two characters, one of them outside ASCII: the piece has to be cut by characters, not by
  // bytes.
  EXPECT_EQ(pendek("ø8"), json::parse(R"([{"kode":"AS.3"}])"));
  EXPECT_EQ(pendek("wf"), json::parse(R"([{"kode":"AS.1"}])"));
  // AS.4, "beton k225", has no a and is the only one missing.
  EXPECT_EQ(pendek("a"), json::parse(R"([{"kode":"AS.1"},{"kode":"AS.2"},{"kode":"AS.3"}])"));
  // From "balok" and "baja" in AS.1 and "bata" in AS.2; the others have no b followed directly by
  // an a.
  EXPECT_EQ(pendek("ba"), json::parse(R"([{"kode":"AS.1"},{"kode":"AS.2"}])"));
  EXPECT_EQ(pendek("aa"), json::array());  // "a" twice, never side by side
  // One change and one deletion through ahsp, to see that writes after the migration reach both
  // indexes. AS.2 gains "wf" and loses "ba", and AS.1 leaves altogether, so "ba" finds nothing
  // afterwards.
  ASSERT_TRUE(db_.jalankan(R"sql(
    UPDATE ahsp SET uraian = 'Kolom WF 300' WHERE proyek_id = 'P1' AND kode = 'AS.2';
    DELETE FROM ahsp WHERE proyek_id = 'P1' AND kode = 'AS.1';
  )sql")
                  .has_value());
  EXPECT_EQ(pendek("wf"), json::parse(R"([{"kode":"AS.2"}])"));
  EXPECT_EQ(pendek("ba"), json::array());
  // The table's name serves twice here, as the table and as the column that takes the command.
  for (const char* t : {"ahsp_cari", "ahsp_cari_huruf"})
    EXPECT_TRUE(db_.ubah("INSERT INTO " + std::string(t) + "(" + t + ") VALUES ('integrity-check')").has_value()) << t;
}

// A file indexed before halves were written as "½" holds them so after:
// the texts normalised again with their ids, both indexes answering the
// new text and following the writes after.
TEST_F(SkemaAkhir, IndeksCariSetengahDitulisUlang) {
  bangun_sampai(51);
  isi_proyek("P1");
  // AS.1 contains a half and AS.2 does not, so the one has to be rewritten and the other left as
  // it is. The indexed text of AS.1 is set directly, because the description itself does not
  // change.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES
      ('P1', 'AS.1', 'Kran air 1/2 inch', 'bh', 'proyek'), ('P1', 'AS.2', 'Plesteran 1:4 tebal 15 mm', 'm2', 'proyek');
    -- what normalising gave before the step
    UPDATE ahsp_cari_isi SET uraian_cari = 'kran air 1 2 inch' WHERE kode = 'AS.1';
  )sql")
                  .has_value());
  const char* baris = "SELECT id, kode, uraian_cari FROM ahsp_cari_isi ORDER BY kode";
  const json sebelum = ok(db_.semua(baris));
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  const json sesudah = ok(db_.semua(baris));
  ASSERT_EQ(sesudah.size(), 2u);
  EXPECT_EQ(sesudah[0]["id"], sebelum[0]["id"]);
  // The half has become one character. As "1 2" it could not be told from two separate numbers.
  EXPECT_EQ(sesudah[0]["uraian_cari"], "kran air ½ inch");
  // The whole row is compared, id and text: a description without a half comes out of the step
  // exactly as it went in.
  EXPECT_EQ(sesudah[1], sebelum[1]);
  auto pendek = [&](std::string_view potongan) {
    std::string q;
    for (const auto& w : huruf_cari_potongan(potongan)) q += (q.empty() ? "" : " AND ") + w;
    return ok(db_.semua("SELECT i.kode FROM ahsp_cari_huruf h JOIN ahsp_cari_isi i ON i.id = h.rowid "
                        "WHERE ahsp_cari_huruf MATCH ?1 ORDER BY i.kode",
                        q));
  };
  // A single character, which the trigram index cannot find alone. The search after it asks that
  // index for the same sign together with the word before it.
  EXPECT_EQ(pendek("½"), json::parse(R"([{"kode":"AS.1"}])"));
  EXPECT_EQ(ok(db_.semua("SELECT i.kode FROM ahsp_cari JOIN ahsp_cari_isi i ON i.id = ahsp_cari.rowid "
                         "WHERE ahsp_cari MATCH 'uraian_cari : \"air ½\"'")),
            json::parse(R"([{"kode":"AS.1"}])"));
  // Takes the new text out of both indexes again; a leftover of the old or the new form would show
  // in the search or in the checks that follow.
  ASSERT_TRUE(db_.ubah("DELETE FROM ahsp WHERE proyek_id = 'P1' AND kode = 'AS.1'").has_value());
  EXPECT_EQ(pendek("½"), json::array());
  for (const char* t : {"ahsp_cari", "ahsp_cari_huruf"})
    EXPECT_TRUE(db_.ubah("INSERT INTO " + std::string(t) + "(" + t + ") VALUES ('integrity-check')").has_value()) << t;
}

// A file of the index before each project had its range (step 45) is
// indexed again: each project's analyses in a range of rowids of its own,
// numbered after the last one there as analyses come and go, whatever
// conflict clause the writer uses; each description as the search
// normalises it.
TEST_F(SkemaAkhir, IndeksCariRentangPerProyek) {
  bangun_sampai(45);
  isi_proyek("P1");
  isi_proyek("P2");
  // The projects are mixed and P2 comes first, so numbers handed out in the order of the rows
  // would not form ranges. The library copy 3.7.4 is not indexed at first and is made an own
  // analysis further down.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES
      ('P2', 'B.1', 'Kolom 30 x 40', 'm3', 'proyek'), ('P1', 'A.1', 'Plesteran 1:4', 'm2', 'proyek'),
      ('P1', 'A.2', 'Acian', 'm2', 'perusahaan'), ('P2', 'B.2', 'Balok 20X30', 'm3', 'proyek'),
      ('P1', '3.7.4', 'Plesteran 1:4', 'm2', 'pupr');
  )sql")
                  .has_value());
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  // Shows each indexed row with its place within its project. An id is the project's number times
  // 4294967296, which is 2 to the power 32, plus that place. The join demands both that the id
  // lies in the project's range and that the row names this project, so a row in a foreign range
  // is missing from the result.
  auto isi = [&] {
    return ok(db_.semua("SELECT p.proyek_id, i.kode, i.id - p.nomor * 4294967296 AS urut, i.uraian_cari FROM ahsp_cari_isi i "
                        "JOIN ahsp_cari_proyek p ON i.id >= p.nomor * 4294967296 AND "
                        "i.id < (p.nomor + 1) * 4294967296 AND p.proyek_id = i.proyek_id ORDER BY i.id"));
  };
  // Each project counts from 1, and the library copy is absent. The sorting is by id, so the
  // output also shows that the two ranges do not overlap.
  EXPECT_EQ(isi(), json::parse(R"([
    {"proyek_id":"P1","kode":"A.1","urut":1,"uraian_cari":"plesteran r1t4"},
    {"proyek_id":"P1","kode":"A.2","urut":2,"uraian_cari":"acian"},
    {"proyek_id":"P2","kode":"B.1","urut":1,"uraian_cari":"kolom 30x40"},
    {"proyek_id":"P2","kode":"B.2","urut":2,"uraian_cari":"balok 20x30"}])"));
  // In SQLite the conflict clause of a statement also overrides the clauses inside the triggers it
  // fires, and a replaced row fires delete triggers only if recursive triggers are on. REPLACE and
  // IGNORE are therefore tried here. The last update turns the library copy into an own analysis,
  // which has to be indexed from then on.
  ASSERT_TRUE(db_.jalankan(R"sql(
    DELETE FROM ahsp WHERE proyek_id = 'P1' AND kode = 'A.2';
    INSERT OR REPLACE INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES ('P1', 'A.1', 'Plester 1 : 2', 'm2', 'proyek');
    INSERT OR IGNORE INTO ahsp(proyek_id, kode, uraian, satuan, sumber) VALUES ('P2', 'B.3', 'Sloof', 'm3', 'proyek');
    UPDATE ahsp SET sumber = 'proyek' WHERE proyek_id = 'P1' AND kode = '3.7.4';
  )sql")
                  .has_value());
  // With A.2 gone, A.1 is the last of P1 at 1, so 3.7.4 takes 2. A.1 appears once, with its new
  // text only. In P2 the last place was 2, so B.3 gets 3.
  EXPECT_EQ(isi(), json::parse(R"([
    {"proyek_id":"P1","kode":"A.1","urut":1,"uraian_cari":"plester r1t2"},
    {"proyek_id":"P1","kode":"3.7.4","urut":2,"uraian_cari":"plesteran r1t4"},
    {"proyek_id":"P2","kode":"B.1","urut":1,"uraian_cari":"kolom 30x40"},
    {"proyek_id":"P2","kode":"B.2","urut":2,"uraian_cari":"balok 20x30"},
    {"proyek_id":"P2","kode":"B.3","urut":3,"uraian_cari":"sloof"}])"));
  // The join in isi would hide a row without a project entry, so the plain count is compared with
  // the joined one. The two fallbacks differ, −1 and −2, so that two missing values cannot pass as
  // equal.
  EXPECT_EQ(db_.nilai<int64_t>("SELECT count(*) FROM ahsp_cari_isi").value().value_or(-1),
            db_.nilai<int64_t>("SELECT count(*) FROM ahsp_cari_proyek p JOIN ahsp_cari_isi i ON i.proyek_id = p.proyek_id")
                .value()
                .value_or(-2));
  // The project's analyses go with it, and its entry in ahsp_cari_proyek has to go too; P1 keeps
  // its own.
  ASSERT_TRUE(db_.ubah("DELETE FROM proyek WHERE id = 'P2'").has_value());
  EXPECT_EQ(ok(db_.semua("SELECT proyek_id FROM ahsp_cari_proyek")), json::parse(R"([{"proyek_id":"P1"}])"));
  EXPECT_TRUE(db_.ubah("INSERT INTO ahsp_cari(ahsp_cari) VALUES ('integrity-check')").has_value());
}

// The stock moved per key is made from an older file's rows: receipts,
// uses and the adjustments of stock takes, each in thousandths whatever
// its sign; beside it the stock on hand, each with its sign.
TEST_F(SkemaAkhir, GerakStokDiisiDariBarisLama) {
  bangun_sampai(38);
  isi_proyek("P1");
  // Cement is received and used, sand is received and then found short in a stock take. The
  // quantity 10.0005 has half a thousandth too much, to show how a row is rounded.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO terima(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) VALUES ('T1', 'P1', '2026-01-05', 'u', 'U', '0');
    INSERT INTO terima_baris(id, terima_id, kunci, nama, satuan, jumlah) VALUES
      ('TB1', 'T1', 'semen', 'Semen', 'zak', 10.0005), ('TB2', 'T1', 'pasir', 'Pasir', 'm3', 2);
    INSERT INTO pakai(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) VALUES ('K1', 'P1', '2026-01-06', 'u', 'U', '0');
    INSERT INTO pakai_baris(id, pakai_id, kunci, nama, satuan, jumlah) VALUES ('KB1', 'K1', 'semen', 'Semen', 'zak', 4);
    INSERT INTO opname(id, proyek_id, tanggal, kunci, nama, satuan, tercatat, fisik, selisih, alasan, pembuat_id,
      pembuat, dibuat) VALUES ('O1', 'P1', '2026-01-07', 'pasir', 'Pasir', 'm3', 2, 1.75, -0.25, 'susut', 'u', 'U', '0');
  )sql")
                  .has_value());
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  // ribuan adds up movements without their sign, sisa with it. Cement: 10.0005 counts as 10001, so
  // 10001 + 4000 = 14001 moved and 10001 − 4000 = 6001 left. Sand: 2000 + 250 = 2250 moved and
  // 2000 − 250 = 1750 left.
  EXPECT_EQ(ok(db_.semua("SELECT kunci, nama, ribuan, sisa FROM stok_gerak WHERE proyek_id = 'P1' ORDER BY kunci")),
            json::parse(R"([{"kunci":"pasir","nama":"Pasir","ribuan":2250,"sisa":1750},
                            {"kunci":"semen","nama":"Semen","ribuan":14001,"sisa":6001}])"));
}

// The highest landed unit price of each order is made from an older file's
// lines: a line's share of its order's freight and its VAT, a line of no
// quantity but a value as 1e300, an order without lines as 0.
TEST_F(SkemaAkhir, PlafonPesananDiisiDariBarisLama) {
  bangun_sampai(41);
  isi_proyek("P1");
  // A line's value is the price times jumlah_beli, or times jumlah where that is null: B1 is 80 ×
  // 2 = 160, B2 is 200 × 3 = 600. Per unit, B1 costs only 160 / 100 = 1.6, so sand sets the
  // maximum of O1. B3 has a value of 5 for a quantity of 0, which has no finite unit price. O3 has
  // no lines.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO po(id, proyek_id, nomor, tanggal, ppn_persen, ongkir, pembuat_id, pembuat, dibuat) VALUES
      ('O1', 'P1', 'PO-1', '2026-01-05', 10, 500, 'u', 'U', '0'), ('O2', 'P1', 'PO-2', '2026-01-05', 0, 0, 'u', 'U', '0'),
      ('O3', 'P1', 'PO-3', '2026-01-05', 0, 0, 'u', 'U', '0');
    INSERT INTO po_baris(id, po_id, urut, kunci, nama, satuan, jumlah, harga, jumlah_beli) VALUES
      ('B1', 'O1', 1, 'semen', 'Semen', 'kg', 100, 80, 2), ('B2', 'O1', 2, 'pasir', 'Pasir', 'm3', 3, 200, NULL),
      ('B3', 'O2', 1, 'semen', 'Semen', 'kg', 0, 5, 1);
  )sql")
                  .has_value());
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  // O1: 160 + 600 of value, freight 500 on it; pasir 200 × (1 + 500/760) × 1.1.
  EXPECT_EQ(ok(db_.semua("SELECT po_id, proyek_id, harga FROM po_plafon ORDER BY po_id")),
            (json{{{"po_id", "O1"}, {"proyek_id", "P1"}, {"harga", 200 * (1 + 500 / 760.0) * (1 + 10 / 100.0)}},
                  {{"po_id", "O2"}, {"proyek_id", "P1"}, {"harga", 1e300}},
                  {{"po_id", "O3"}, {"proyek_id", "P1"}, {"harga", 0}}}));
}

// What the stock bound's ceiling per key reads is made from an older file's
// rows: each key's codes with a quantity rounded up per row and the highest
// price they can take, each order's highest landed price per key, the
// variants by their key.
TEST_F(SkemaAkhir, PlafonPerKunciDiisiDariBarisLama) {
  bangun_sampai(42);
  isi_proyek("P1");
  // The stock take is under key S1 but with the code S2, so one key has two codes. The order has
  // two lines for S1 at different unit prices and one for P3, which never moves in stock. The
  // steel variant moves but is in no order.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO terima(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) VALUES ('T1', 'P1', '2026-01-05', 'u', 'U', '0');
    INSERT INTO terima_baris(id, terima_id, kode, kunci, nama, satuan, jumlah) VALUES
      ('TB1', 'T1', 'BU', 'BU#D13', 'Besi D13', 'kg', 10.0005), ('TB2', 'T1', 'S1', 'S1', 'Semen', 'kg', 2);
    INSERT INTO pakai(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) VALUES ('K1', 'P1', '2026-01-06', 'u', 'U', '0');
    INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah) VALUES ('KB1', 'K1', 'S1', 'S1', 'Semen', 'kg', 4);
    INSERT INTO opname(id, proyek_id, tanggal, kode, kunci, nama, satuan, tercatat, fisik, selisih, alasan, pembuat_id,
      pembuat, dibuat) VALUES ('O1', 'P1', '2026-01-07', 'S2', 'S1', 'Semen', 'kg', 2, 1.75, -0.25, 'susut', 'u', 'U', '0');
    INSERT INTO po(id, proyek_id, nomor, tanggal, ppn_persen, ongkir, pembuat_id, pembuat, dibuat) VALUES
      ('O1', 'P1', 'PO-1', '2026-01-05', 10, 500, 'u', 'U', '0');
    INSERT INTO po_baris(id, po_id, urut, kunci, nama, satuan, jumlah, harga, jumlah_beli) VALUES
      ('B1', 'O1', 1, 'S1', 'Semen', 'kg', 100, 80, 2), ('B2', 'O1', 2, 'P3', 'Pasir', 'm3', 3, 200, NULL),
      ('B3', 'O1', 3, 'S1', 'Semen', 'kg', 1, 5, NULL);
  )sql")
                  .has_value());
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  // 160 + 600 + 5 of value, freight 500 on it, VAT 10 %: Semen's dearer
  // line is 5 a kg, its other 160 for 100 kg. The steel has no price yet.
  const double muat = (1 + 500 / 765.0) * 1.1;
  // atas fits each row's thousandths cut to a whole number plus one, without the sign: 10.0005
  // gives 10001, the rows of 2 and 4 give 2001 + 4001 = 6002, and −0.25 gives 251. The price goes
  // by the key, so S2 takes the one of S1: 5, against 1.6 for the other line, times freight and
  // tax.
  EXPECT_EQ(ok(db_.semua("SELECT kunci, kode, atas, harga FROM stok_kode WHERE proyek_id = 'P1' ORDER BY kunci, kode")),
            (json{{{"kunci", "BU#D13"}, {"kode", "BU"}, {"atas", 10001}, {"harga", 0}},
                  {{"kunci", "S1"}, {"kode", "S1"}, {"atas", 6002}, {"harga", 5 * muat}},
                  {{"kunci", "S1"}, {"kode", "S2"}, {"atas", 251}, {"harga", 5 * muat}}}));
  // One row per order and key: the two lines of S1 are reduced to the dearer one. P3 has a price
  // here although it is missing above, as this table is made from orders and not from movements.
  EXPECT_EQ(ok(db_.semua("SELECT po_id, kunci, proyek_id, harga FROM po_plafon_kunci ORDER BY kunci")),
            (json{{{"po_id", "O1"}, {"kunci", "P3"}, {"proyek_id", "P1"}, {"harga", 200 * muat}},
                  {{"po_id", "O1"}, {"kunci", "S1"}, {"proyek_id", "P1"}, {"harga", 5 * muat}}}));
  // SQLite uses an index on an expression only where the query writes the expression as the index
  // does. A change to how the key is put together has to be made in both places, or the lookup
  // falls back to reading all variants of the project.
  EXPECT_EQ(rencana("SELECT harga_kg FROM varian WHERE proyek_id = 'P1' AND induk || '#' || kode = +'BU#D13'"),
            "SEARCH varian USING INDEX varian_kunci (proyek_id=? AND <expr>=?)");
}

// An older file's kept estimate sums (one row per analysis, notes without
// the price they replace) are let go whole, to be made again from the items;
// from then on a price's note holds the price the kept sum was made with:
// the first change's old price, none for a component priced anew, and the
// old code's price when a component is renamed.
TEST_F(SkemaAkhir, JumlahRabLamaDilepasCatatanHargaMembawaHargaLama) {
  bangun_sampai(42);
  isi_proyek("P1");
  // A kept sum with one item and one analysis, and then a price change from 100 to 150 while it is
  // kept, which leaves a note in the old form. L.02 stays untouched until after the migration.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES
      ('P1', 'L.01', 'Pekerja', 'OH', 'U', 100, '0'), ('P1', 'L.02', 'Mandor', 'OH', 'U', 200, '0');
    INSERT INTO rab_jumlah(proyek_id, jumlah, jumlah_item) VALUES ('P1', x'', 0);
    INSERT INTO rab_jumlah_item(proyek_id, item_id, kode, volume) VALUES ('P1', 'I1', 'A.1', 2);
    INSERT INTO rab_jumlah_analisa(proyek_id, kode, hs) VALUES ('P1', 'A.1', 5);
    UPDATE harga SET harga = 150 WHERE kode = 'L.01';
  )sql")
                  .has_value());
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  // The notes have to go together with the sums: a note says what changed since a sum was made,
  // and without that sum it would refer to nothing.
  for (const char* t : {"rab_jumlah", "rab_jumlah_item", "rab_jumlah_analisa", "rab_kotor"})
    EXPECT_EQ(ok(db_.nilai<int64_t>(std::string("SELECT count(*) FROM ") + t)), 0) << t;

  // The sum is entered again first, so that the changes after it are noted against it. L.01
  // changes twice, M.01 is new, and L.02 gets another code.
  ASSERT_TRUE(db_.jalankan(R"sql(
    INSERT INTO rab_jumlah(proyek_id, jumlah, jumlah_item) VALUES ('P1', x'', 0);
    UPDATE harga SET harga = 175 WHERE kode = 'L.01';
    UPDATE harga SET harga = 180 WHERE kode = 'L.01';
    INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('P1', 'M.01', 'Semen', 'kg', 'B', 9, '0');
    UPDATE harga SET kode = 'L.09' WHERE kode = 'L.02';
  )sql")
                  .has_value());
  // L.01 keeps 150, the price before the first change, and not 175, because the sum was made with
  // 150. The rename leaves two notes: L.02 with its 200, and L.09 with none, since the sum knew no
  // such code. M.01 is new and has none either.
  EXPECT_EQ(ok(db_.semua("SELECT kunci, lama FROM rab_kotor WHERE jenis = 'h' ORDER BY kunci")),
            json::parse(R"([{"kunci":"L.01","lama":150.0},{"kunci":"L.02","lama":200.0},)"
                        R"({"kunci":"L.09","lama":null},{"kunci":"M.01","lama":null}])"));
  // The component had the price 9 when it was deleted, but the sum never contained it. The note
  // must therefore keep its null; replacing it with 9 would take off something that was never
  // added.
  ASSERT_TRUE(db_.ubah("DELETE FROM harga WHERE kode = 'M.01'").has_value());
  EXPECT_EQ(ok(db_.nilai<int64_t>("SELECT count(*) FROM rab_kotor WHERE kunci = 'M.01' AND lama IS NULL")), 1)
      << "the first note stands";
}

// An older file's contract baseline moves to its own table, whole; the
// contract's terms stay as they were, the column is gone, and the baseline
// still goes with its project.
TEST_F(SkemaAkhir, JadwalDasarKontrakDipindahUtuh) {
  bangun_sampai(47);
  isi_proyek("P1");
  isi_proyek("P2");
  // Kept as a text and compared as a text later, so even a different order of the keys or another
  // way of writing 2.25 would count as a change.
  const std::string jadwal = R"({"minggu":[1.5,2.25],"item":[{"id":"I1","mulai":1,"durasi":3}]})";
  // P1 has a baseline, P2 has none. The terms differ as well, one with a percentage and one with
  // null, so that mixed-up or filled-in columns would show.
  ASSERT_TRUE(db_.ubah("INSERT INTO kontrak(proyek_id, nomor, mos_persen, jadwal_dasar, dibuat, diubah) VALUES "
                       "('P1', 'HK.02/7', 80, ?1, '0', '0'), ('P2', 'HK.02/8', NULL, NULL, '0', '0')",
                       jadwal)
                  .has_value());
  // diubah is among the columns, so the move must not pass for an edit of the contract.
  const char* syarat = "SELECT proyek_id, nomor, mos_persen, diubah FROM kontrak ORDER BY 1";
  const json sebelum = ok(db_.semua(syarat));
  auto r = buka_database(db_);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(versi_berkas(), "53");
  EXPECT_EQ(ok(db_.semua(syarat)), sebelum);
  // Only P1 has a row: a contract without a baseline gets no empty entry in the new table.
  EXPECT_EQ(ok(db_.semua("SELECT proyek_id, jadwal FROM kontrak_jadwal_dasar")),
            json::array({{{"proyek_id", "P1"}, {"jadwal", jadwal}}}));
  EXPECT_EQ(ok(db_.nilai<int64_t>("SELECT count(*) FROM pragma_table_info('kontrak') WHERE name = 'jadwal_dasar'")), 0);
  // The baseline now lives outside the contract's row, so it needs a way of its own to go when the
  // project is deleted.
  ASSERT_TRUE(db_.ubah("DELETE FROM proyek WHERE id = 'P1'").has_value());
  EXPECT_EQ(ok(db_.nilai<int64_t>("SELECT count(*) FROM kontrak_jadwal_dasar")), 0);
}

}  // namespace
}  // namespace kestrova
