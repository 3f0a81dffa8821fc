/*
 * Checks with GoogleTest that a newly created SQLite database has the expected tables, columns,
 * references, indexes and default roles, and that its constraints act as declared. The SkemaAwal
 * fixture gives each test a database file of its own, prepared by buka_database, so a test may
 * change or delete rows without disturbing another. Three tests read SQLite's own catalogue and
 * compare it with lists of expected values; TABEL_AWAL drives both the column check and the
 * reference check. The rest query or change rows, which covers the seeded roles, seeding them
 * again, cascades, uniqueness and refused deletes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/skema_peran.hpp"

namespace kestrova {
namespace {

struct Kolom {
  const char* nama;
  // Compared as the declared type name, not as SQLite's type affinity: INT and INTEGER behave
  // alike in many ways but count as different here.
  const char* tipe;
  // Single-column keys such as proyek.id carry false, because SQLite reports notnull only where
  // NOT NULL was declared and a TEXT PRIMARY KEY in an ordinary table does not imply it. Parts of
  // composite keys such as harga.proyek_id declare it and carry true.
  bool wajib;           // NOT NULL
  // This is the SQL source of the default, so a text default includes its own quotes: proyek.jenis
  // holds 'pemerintah' with the quotes inside the C++ string, while proyek.oh holds the bare text
  // 10. A nullptr means that the column has no default, which is not the same as a default of
  // empty text, written as two quote marks.
  const char* bawaan;   // the default as SQLite keeps its text, or none
  // Counts from 1 in the order of the key, as the pk column of table_info does. In ahsp_komp the
  // key is proyek_id 1, ahsp_kode 2 and urut 3, and the other columns are 0.
  int kunci;            // position in the primary key, 0 = not part of it
};
struct Tabel {
  const char* nama;
  // Kept in the stored order of the table, because the position in this vector is also the index
  // of the table_info row it is compared with. Inserting a column in the middle shifts all the
  // comparisons after it.
  std::vector<Kolom> kolom;
};

// Every table that the base schema and steps 2 to 11 create, with the final
// columns of a current file: later steps append theirs at the end (and one
// drops the contract's baseline, moved to a table of its own).
const std::vector<Tabel> TABEL_AWAL = {
    {"meta", {
      {"k", "TEXT", false, nullptr, 1},
      {"v", "TEXT", true, nullptr, 0},
    }},
    {"proyek", {
      {"id", "TEXT", false, nullptr, 1},
      {"nama", "TEXT", true, nullptr, 0},
      {"jenis", "TEXT", true, "'pemerintah'", 0},
      {"sektor", "TEXT", true, "'ck'", 0},
      {"provinsi", "TEXT", true, "''", 0},
      {"lokasi", "TEXT", true, "''", 0},
      {"ikk", "REAL", false, nullptr, 0},
      {"pemilik", "TEXT", true, "''", 0},
      {"tahun", "INTEGER", false, nullptr, 0},
      {"oh", "REAL", true, "10", 0},
      {"ppn", "REAL", true, "11", 0},
      {"rhs", "REAL", true, "0", 0},
      {"pustaka", "TEXT", true, "''", 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"diubah", "TEXT", true, nullptr, 0},
      {"arsip", "INTEGER", true, "0", 0},
      {"waktu_minggu", "INTEGER", false, nullptr, 0},
      {"tahap", "TEXT", true, "'penawaran'", 0},
      {"tutup_arsip", "TEXT", false, nullptr, 0},
      {"tutup_oleh", "TEXT", false, nullptr, 0},
      {"hps", "REAL", false, nullptr, 0},
    }},
    {"harga", {
      {"proyek_id", "TEXT", true, nullptr, 1},
      {"kode", "TEXT", true, nullptr, 2},
      {"nama", "TEXT", true, nullptr, 0},
      {"satuan", "TEXT", true, nullptr, 0},
      {"jenis", "TEXT", true, nullptr, 0},
      {"harga", "REAL", true, "0", 0},
      {"otomatis", "INTEGER", true, "0", 0},
      {"sumber", "TEXT", true, "''", 0},
      {"diubah", "TEXT", true, nullptr, 0},
      {"kustom", "INTEGER", true, "0", 0},
    }},
    {"ahsp", {
      {"proyek_id", "TEXT", true, nullptr, 1},
      {"kode", "TEXT", true, nullptr, 2},
      {"uraian", "TEXT", true, nullptr, 0},
      {"satuan", "TEXT", true, nullptr, 0},
      {"divisi", "TEXT", true, "''", 0},
      {"sumber", "TEXT", true, "'pupr'", 0},
      {"asal", "TEXT", false, nullptr, 0},
      {"catatan", "TEXT", true, "''", 0},
    }},
    {"ahsp_komp", {
      {"proyek_id", "TEXT", true, nullptr, 1},
      {"ahsp_kode", "TEXT", true, nullptr, 2},
      {"urut", "INTEGER", true, nullptr, 3},
      {"kode", "TEXT", true, nullptr, 0},
      {"koef", "REAL", true, nullptr, 0},
      {"nama_alt", "TEXT", false, nullptr, 0},
    }},
    {"bagian", {
      {"id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"urut", "REAL", true, nullptr, 0},
      {"nama", "TEXT", true, nullptr, 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"diubah", "TEXT", true, nullptr, 0},
      {"no_boq", "TEXT", false, nullptr, 0},
    }},
    {"item", {
      {"id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"bagian_id", "TEXT", true, nullptr, 0},
      {"urut", "REAL", true, nullptr, 0},
      {"ahsp_kode", "TEXT", false, nullptr, 0},
      {"uraian", "TEXT", true, nullptr, 0},
      {"satuan", "TEXT", true, "''", 0},
      {"volume", "REAL", true, "0", 0},
      {"hs_manual", "REAL", false, nullptr, 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"diubah", "TEXT", true, nullptr, 0},
      {"jenis_biaya", "TEXT", false, nullptr, 0},
      {"mulai", "INTEGER", false, nullptr, 0},
      {"durasi", "INTEGER", false, nullptr, 0},
      {"hs_kontrak", "REAL", false, nullptr, 0},
      {"vol_kontrak", "REAL", false, nullptr, 0},
      {"asal_id", "TEXT", false, nullptr, 0},
      {"cco_id", "TEXT", false, nullptr, 0},
      {"no_boq", "TEXT", false, nullptr, 0},
      {"boq_uraian", "TEXT", false, nullptr, 0},
      {"boq_satuan", "TEXT", false, nullptr, 0},
      {"boq_volume", "REAL", false, nullptr, 0},
    }},
    {"komponen_pt", {
      {"kode", "TEXT", false, nullptr, 1},
      {"nama", "TEXT", true, nullptr, 0},
      {"satuan", "TEXT", true, nullptr, 0},
      {"jenis", "TEXT", true, nullptr, 0},
      {"harga", "REAL", true, "0", 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"diubah", "TEXT", true, nullptr, 0},
    }},
    {"analisa_pt", {
      {"kode", "TEXT", false, nullptr, 1},
      {"uraian", "TEXT", true, nullptr, 0},
      {"satuan", "TEXT", true, nullptr, 0},
      {"kelompok", "TEXT", true, "''", 0},
      {"catatan", "TEXT", true, "''", 0},
      {"asal", "TEXT", false, nullptr, 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"diubah", "TEXT", true, nullptr, 0},
    }},
    {"analisa_pt_komp", {
      {"analisa_kode", "TEXT", true, nullptr, 1},
      {"urut", "INTEGER", true, nullptr, 2},
      {"kode", "TEXT", true, nullptr, 0},
      {"nama", "TEXT", true, nullptr, 0},
      {"satuan", "TEXT", true, nullptr, 0},
      {"jenis", "TEXT", true, nullptr, 0},
      {"koef", "REAL", true, nullptr, 0},
    }},
    {"pengguna", {
      {"id", "TEXT", false, nullptr, 1},
      {"nama", "TEXT", true, nullptr, 0},
      {"login", "TEXT", true, nullptr, 0},
      {"sandi", "TEXT", true, nullptr, 0},
      {"aktif", "INTEGER", true, "1", 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"diubah", "TEXT", true, nullptr, 0},
    }},
    {"peran", {
      {"kode", "TEXT", false, nullptr, 1},
      {"nama", "TEXT", true, nullptr, 0},
      {"semua_proyek", "INTEGER", true, "0", 0},
      {"urut", "INTEGER", true, nullptr, 0},
    }},
    {"hak", {
      {"peran", "TEXT", true, nullptr, 1},
      {"bagian", "TEXT", true, nullptr, 2},
      {"lihat", "INTEGER", true, "0", 0},
      {"isi", "INTEGER", true, "0", 0},
      {"setujui", "INTEGER", true, "0", 0},
    }},
    {"pengguna_peran", {
      {"pengguna_id", "TEXT", true, nullptr, 1},
      {"peran", "TEXT", true, nullptr, 2},
    }},
    {"akses_proyek", {
      {"pengguna_id", "TEXT", true, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 2},
    }},
    {"batas_otoritas", {
      {"id", "TEXT", false, nullptr, 1},
      {"jenis", "TEXT", true, nullptr, 0},
      {"peran", "TEXT", true, nullptr, 0},
      {"maks", "REAL", false, nullptr, 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"diubah", "TEXT", true, nullptr, 0},
    }},
    {"sesi", {
      {"token_hash", "TEXT", false, nullptr, 1},
      {"pengguna_id", "TEXT", true, nullptr, 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"terakhir", "TEXT", true, nullptr, 0},
      {"perangkat_id", "TEXT", false, nullptr, 0},
    }},
    {"jejak", {
      {"id", "TEXT", false, nullptr, 1},
      {"waktu", "TEXT", true, nullptr, 0},
      {"pengguna_id", "TEXT", false, nullptr, 0},
      {"pengguna_nama", "TEXT", true, nullptr, 0},
      {"operasi", "TEXT", true, nullptr, 0},
      {"proyek_id", "TEXT", false, nullptr, 0},
      {"data", "TEXT", true, nullptr, 0},
      {"sebelum", "TEXT", false, nullptr, 0},
    }},
    {"kontrak", {
      {"proyek_id", "TEXT", false, nullptr, 1},
      {"nomor", "TEXT", true, "''", 0},
      {"tanggal", "TEXT", true, "''", 0},
      {"nilai_tertulis", "REAL", false, nullptr, 0},
      {"pihak_instansi", "TEXT", true, "''", 0},
      {"pihak_nama", "TEXT", true, "''", 0},
      {"pihak_jabatan", "TEXT", true, "''", 0},
      {"penyedia_nama", "TEXT", true, "''", 0},
      {"penyedia_jabatan", "TEXT", true, "''", 0},
      {"spmk_nomor", "TEXT", true, "''", 0},
      {"spmk_tanggal", "TEXT", true, "''", 0},
      {"mulai", "TEXT", true, "''", 0},
      {"waktu_hari", "INTEGER", false, nullptr, 0},
      {"pemeliharaan_hari", "INTEGER", false, nullptr, 0},
      {"uang_muka", "REAL", false, nullptr, 0},
      {"retensi", "REAL", false, nullptr, 0},
      {"jaminan_nomor", "TEXT", true, "''", 0},
      {"jaminan_penerbit", "TEXT", true, "''", 0},
      {"jaminan_nilai", "REAL", false, nullptr, 0},
      {"jaminan_sd", "TEXT", true, "''", 0},
      {"cara_bayar", "TEXT", true, "''", 0},
      {"sumber_dana", "TEXT", true, "''", 0},
      {"potongan", "TEXT", true, "'[]'", 0},
      {"catatan", "TEXT", true, "''", 0},
      {"nilai_awal", "REAL", true, "0", 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"diubah", "TEXT", true, nullptr, 0},
      {"skema_bayar", "TEXT", true, "'prestasi'", 0},
      {"jadwal_termin", "TEXT", true, "'[]'", 0},
      {"retensi_cara", "TEXT", true, "'potong'", 0},
      {"pph_persen", "REAL", false, nullptr, 0},
      {"um_mulai", "REAL", true, "0", 0},
      {"um_lunas", "REAL", true, "100", 0},
      {"termin_dasar", "TEXT", true, "'kini'", 0},
      {"denda_permil", "REAL", true, "1", 0},
      {"denda_dasar", "TEXT", true, "'kontrak_dpp'", 0},
      {"denda_maks", "REAL", true, "5", 0},
      {"pemungut_ppn", "INTEGER", false, nullptr, 0},
      {"pengawas_instansi", "TEXT", true, "''", 0},
      {"pengawas_nama", "TEXT", true, "''", 0},
      {"pengawas_jabatan", "TEXT", true, "''", 0},
      {"ba_judul", "TEXT", true, "''", 0},
      {"ttd_ba", "TEXT", true, "'[]'", 0},
      {"denda_bagian", "REAL", false, nullptr, 0},
      {"mos_persen", "REAL", false, nullptr, 0},
      {"umur_konstruksi", "INTEGER", false, nullptr, 0},
      {"pemberi_npwp", "TEXT", true, "''", 0},
      {"pemberi_alamat", "TEXT", true, "''", 0},
    }},
    {"rap_harga", {
      {"proyek_id", "TEXT", true, nullptr, 1},
      {"kode", "TEXT", true, nullptr, 2},
      {"harga", "REAL", true, nullptr, 0},
      {"catatan", "TEXT", true, "''", 0},
      {"diubah", "TEXT", true, nullptr, 0},
    }},
    {"rap_item", {
      {"item_id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"volume", "REAL", true, "0", 0},
      {"upah", "REAL", true, "0", 0},
      {"bahan", "REAL", true, "0", 0},
      {"alat", "REAL", true, "0", 0},
      {"subkon", "REAL", true, "0", 0},
      {"lain", "REAL", true, "0", 0},
      {"sumber", "TEXT", true, "'manual'", 0},
      {"catatan", "TEXT", true, "''", 0},
      {"diubah", "TEXT", true, nullptr, 0},
      {"vol_tetap", "REAL", false, nullptr, 0},
    }},
    {"rap_status", {
      {"proyek_id", "TEXT", false, nullptr, 1},
      {"status", "TEXT", true, "'draf'", 0},
      {"oleh", "TEXT", true, "''", 0},
      {"waktu", "TEXT", true, "''", 0},
      {"catatan", "TEXT", true, "''", 0},
    }},
    {"mc", {
      {"id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"jenis", "TEXT", true, "'mc0'", 0},
      {"nomor", "TEXT", true, "''", 0},
      {"tanggal", "TEXT", true, "''", 0},
      {"lokasi", "TEXT", true, "''", 0},
      {"pihak", "TEXT", true, "'{}'", 0},
      {"status", "TEXT", true, "'draf'", 0},
      {"catatan", "TEXT", true, "''", 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"diubah", "TEXT", true, nullptr, 0},
    }},
    {"mc_item", {
      {"mc_id", "TEXT", true, nullptr, 1},
      {"item_id", "TEXT", true, nullptr, 2},
      {"volume", "REAL", true, nullptr, 0},
      {"keterangan", "TEXT", true, "''", 0},
    }},
    {"dokumen", {
      {"id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"kategori", "TEXT", true, nullptr, 0},
      {"judul", "TEXT", true, nullptr, 0},
      {"nomor", "TEXT", true, "''", 0},
      {"tanggal", "TEXT", true, "''", 0},
      {"nama_file", "TEXT", true, nullptr, 0},
      {"mime", "TEXT", true, "''", 0},
      {"ukuran", "INTEGER", true, nullptr, 0},
      {"isi", "BLOB", true, nullptr, 0},
      {"ref_jenis", "TEXT", true, "''", 0},
      {"ref_id", "TEXT", true, "''", 0},
      {"oleh", "TEXT", true, "''", 0},
      {"dibuat", "TEXT", true, nullptr, 0},
    }},
    {"rap_koef", {
      {"proyek_id", "TEXT", true, nullptr, 1},
      {"ahsp_kode", "TEXT", true, nullptr, 2},
      {"kode", "TEXT", true, nullptr, 3},
      {"koef", "REAL", true, nullptr, 0},
      {"diubah", "TEXT", true, nullptr, 0},
    }},
    {"revisi", {
      {"proyek_id", "TEXT", false, nullptr, 1},
      {"n", "INTEGER", true, nullptr, 0},
      {"oleh_id", "TEXT", false, nullptr, 0},
      {"oleh", "TEXT", false, nullptr, 0},
      {"operasi", "TEXT", false, nullptr, 0},
      {"waktu", "TEXT", true, nullptr, 0},
    }},
    {"tukang", {
      {"id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"nama", "TEXT", true, nullptr, 0},
      {"keahlian", "TEXT", true, "'Pekerja'", 0},
      {"aktif", "INTEGER", true, "1", 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"upah", "REAL", false, nullptr, 0},
      {"lembur", "REAL", false, nullptr, 0},
    }},
    {"lap_harian", {
      {"id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"tanggal", "TEXT", true, nullptr, 0},
      {"pembuat_id", "TEXT", true, nullptr, 0},
      {"pembuat", "TEXT", true, nullptr, 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"cuaca", "TEXT", true, "'{}'", 0},
      {"jam_hujan", "REAL", false, nullptr, 0},
      {"catatan", "TEXT", true, "''", 0},
      {"kendala", "TEXT", true, "''", 0},
      {"alat", "TEXT", true, "'[]'", 0},
      {"bahan", "TEXT", true, "'[]'", 0},
      {"status", "TEXT", true, "'diajukan'", 0},
      {"periksa_oleh", "TEXT", false, nullptr, 0},
      {"periksa_waktu", "TEXT", false, nullptr, 0},
      {"periksa_catatan", "TEXT", true, "''", 0},
      {"ganti_id", "TEXT", false, nullptr, 0},
      {"diganti", "INTEGER", true, "0", 0},
    }},
    {"lap_absen", {
      {"lap_id", "TEXT", true, nullptr, 1},
      {"tukang_id", "TEXT", true, nullptr, 2},
      {"hadir", "REAL", true, "1", 0},
      {"lembur", "REAL", true, "0", 0},
    }},
    {"lap_volume", {
      {"lap_id", "TEXT", true, nullptr, 1},
      {"item_id", "TEXT", true, nullptr, 2},
      {"volume", "REAL", true, nullptr, 0},
      {"catatan", "TEXT", true, "''", 0},
    }},
    {"lap_foto", {
      {"id", "TEXT", false, nullptr, 1},
      {"lap_id", "TEXT", true, nullptr, 0},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"item_id", "TEXT", false, nullptr, 0},
      {"keterangan", "TEXT", true, "''", 0},
      {"mime", "TEXT", true, nullptr, 0},
      {"isi", "BLOB", true, nullptr, 0},
      {"ukuran", "INTEGER", true, nullptr, 0},
      {"dibuat", "TEXT", true, nullptr, 0},
    }},
    {"pemasok", {
      {"id", "TEXT", false, nullptr, 1},
      {"nama", "TEXT", true, nullptr, 0},
      {"alamat", "TEXT", true, "''", 0},
      {"telp", "TEXT", true, "''", 0},
      {"kontak", "TEXT", true, "''", 0},
      {"npwp", "TEXT", true, "''", 0},
      {"catatan", "TEXT", true, "''", 0},
      {"aktif", "INTEGER", true, "1", 0},
      {"dibuat", "TEXT", true, nullptr, 0},
    }},
    {"mr", {
      {"id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"nomor", "TEXT", true, nullptr, 0},
      {"tanggal", "TEXT", true, nullptr, 0},
      {"perlu_tanggal", "TEXT", false, nullptr, 0},
      {"pembuat_id", "TEXT", true, nullptr, 0},
      {"pembuat", "TEXT", true, nullptr, 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"status", "TEXT", true, "'diajukan'", 0},
      {"periksa_oleh", "TEXT", false, nullptr, 0},
      {"periksa_waktu", "TEXT", false, nullptr, 0},
      {"periksa_catatan", "TEXT", true, "''", 0},
      {"catatan", "TEXT", true, "''", 0},
      {"ganti_id", "TEXT", false, nullptr, 0},
      {"diganti", "INTEGER", true, "0", 0},
    }},
    {"mr_baris", {
      {"id", "TEXT", false, nullptr, 1},
      {"mr_id", "TEXT", true, nullptr, 0},
      {"urut", "INTEGER", true, nullptr, 0},
      {"kode", "TEXT", true, "''", 0},
      {"kunci", "TEXT", true, nullptr, 0},
      {"nama", "TEXT", true, nullptr, 0},
      {"satuan", "TEXT", true, nullptr, 0},
      {"jumlah", "REAL", true, nullptr, 0},
      {"item_id", "TEXT", false, nullptr, 0},
      {"catatan", "TEXT", true, "''", 0},
      {"satuan_beli_id", "TEXT", false, nullptr, 0},
      {"satuan_beli", "TEXT", true, "''", 0},
      {"jumlah_beli", "REAL", false, nullptr, 0},
      {"faktor", "REAL", true, "1", 0},
    }},
    {"po", {
      {"id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"nomor", "TEXT", true, nullptr, 0},
      {"tanggal", "TEXT", true, nullptr, 0},
      {"pemasok_id", "TEXT", false, nullptr, 0},
      {"status", "TEXT", true, "'draf'", 0},
      {"ppn_persen", "REAL", true, "0", 0},
      {"ongkir", "REAL", true, "0", 0},
      {"catatan", "TEXT", true, "''", 0},
      {"syarat", "TEXT", true, "''", 0},
      {"kirim_tanggal", "TEXT", false, nullptr, 0},
      {"pembuat_id", "TEXT", true, nullptr, 0},
      {"pembuat", "TEXT", true, nullptr, 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"setuju_oleh", "TEXT", false, nullptr, 0},
      {"setuju_waktu", "TEXT", false, nullptr, 0},
      {"setuju_catatan", "TEXT", true, "''", 0},
    }},
    {"po_baris", {
      {"id", "TEXT", false, nullptr, 1},
      {"po_id", "TEXT", true, nullptr, 0},
      {"urut", "INTEGER", true, nullptr, 0},
      {"mr_baris_id", "TEXT", false, nullptr, 0},
      {"kode", "TEXT", true, "''", 0},
      {"kunci", "TEXT", true, nullptr, 0},
      {"nama", "TEXT", true, nullptr, 0},
      {"satuan", "TEXT", true, nullptr, 0},
      {"jumlah", "REAL", true, nullptr, 0},
      {"harga", "REAL", true, nullptr, 0},
      {"satuan_beli_id", "TEXT", false, nullptr, 0},
      {"satuan_beli", "TEXT", true, "''", 0},
      {"jumlah_beli", "REAL", false, nullptr, 0},
      {"faktor", "REAL", true, "1", 0},
    }},
    {"terima", {
      {"id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"po_id", "TEXT", false, nullptr, 0},
      {"tanggal", "TEXT", true, nullptr, 0},
      {"nomor_sj", "TEXT", true, "''", 0},
      {"pembuat_id", "TEXT", true, nullptr, 0},
      {"pembuat", "TEXT", true, nullptr, 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"catatan", "TEXT", true, "''", 0},
      {"alasan_tanpa_po", "TEXT", true, "''", 0},
      {"jenis", "TEXT", true, "'beli'", 0},
      {"dari_pakai", "TEXT", false, nullptr, 0},
    }},
    {"terima_baris", {
      {"id", "TEXT", false, nullptr, 1},
      {"terima_id", "TEXT", true, nullptr, 0},
      {"po_baris_id", "TEXT", false, nullptr, 0},
      {"kode", "TEXT", true, "''", 0},
      {"kunci", "TEXT", true, nullptr, 0},
      {"nama", "TEXT", true, nullptr, 0},
      {"satuan", "TEXT", true, nullptr, 0},
      {"jumlah", "REAL", true, nullptr, 0},
      {"satuan_beli", "TEXT", true, "''", 0},
      {"jumlah_beli", "REAL", false, nullptr, 0},
      {"faktor", "REAL", true, "1", 0},
      {"berat_sampel", "REAL", false, nullptr, 0},
    }},
    {"pakai", {
      {"id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"tanggal", "TEXT", true, nullptr, 0},
      {"item_id", "TEXT", false, nullptr, 0},
      {"pembuat_id", "TEXT", true, nullptr, 0},
      {"pembuat", "TEXT", true, nullptr, 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"catatan", "TEXT", true, "''", 0},
      {"jenis", "TEXT", true, "'pakai'", 0},
      {"ke_proyek", "TEXT", false, nullptr, 0},
      {"po_id", "TEXT", false, nullptr, 0},
    }},
    {"pakai_baris", {
      {"id", "TEXT", false, nullptr, 1},
      {"pakai_id", "TEXT", true, nullptr, 0},
      {"kode", "TEXT", true, "''", 0},
      {"kunci", "TEXT", true, nullptr, 0},
      {"nama", "TEXT", true, nullptr, 0},
      {"satuan", "TEXT", true, nullptr, 0},
      {"jumlah", "REAL", true, nullptr, 0},
      {"satuan_beli", "TEXT", true, "''", 0},
      {"jumlah_beli", "REAL", false, nullptr, 0},
      {"faktor", "REAL", true, "1", 0},
    }},
    {"opname", {
      {"id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"tanggal", "TEXT", true, nullptr, 0},
      {"kode", "TEXT", true, "''", 0},
      {"kunci", "TEXT", true, nullptr, 0},
      {"nama", "TEXT", true, nullptr, 0},
      {"satuan", "TEXT", true, nullptr, 0},
      {"tercatat", "REAL", true, nullptr, 0},
      {"fisik", "REAL", true, nullptr, 0},
      {"selisih", "REAL", true, nullptr, 0},
      {"alasan", "TEXT", true, nullptr, 0},
      {"pembuat_id", "TEXT", true, nullptr, 0},
      {"pembuat", "TEXT", true, nullptr, 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"fisik_batang", "REAL", false, nullptr, 0},
      {"potongan_kg", "REAL", false, nullptr, 0},
    }},
    {"bahan_induk", {
      {"proyek_id", "TEXT", true, nullptr, 1},
      {"kode", "TEXT", true, nullptr, 2},
      {"induk", "TEXT", true, nullptr, 0},
      {"faktor", "REAL", true, "1", 0},
      {"catatan", "TEXT", true, "''", 0},
      {"otomatis", "INTEGER", true, "1", 0},
    }},
    {"satuan_beli", {
      {"id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"kunci", "TEXT", true, nullptr, 0},
      {"nama", "TEXT", true, nullptr, 0},
      {"satuan", "TEXT", true, nullptr, 0},
      {"faktor", "REAL", true, nullptr, 0},
      {"catatan", "TEXT", true, "''", 0},
      {"otomatis", "INTEGER", true, "0", 0},
      {"aktif", "INTEGER", true, "1", 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"varian", "TEXT", false, nullptr, 0},
    }},
    {"varian", {
      {"id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"induk", "TEXT", true, nullptr, 0},
      {"kode", "TEXT", true, nullptr, 0},
      {"jenis", "TEXT", true, "'besi'", 0},
      {"ukuran", "REAL", true, nullptr, 0},
      {"panjang", "REAL", true, "12", 0},
      {"harga_kg", "REAL", false, nullptr, 0},
      {"harga_catatan", "TEXT", true, "''", 0},
      {"aktif", "INTEGER", true, "1", 0},
      {"urut", "INTEGER", true, "0", 0},
      {"dibuat", "TEXT", true, nullptr, 0},
    }},
    {"besi_atur", {
      {"proyek_id", "TEXT", false, nullptr, 1},
      {"sisa_potong", "REAL", true, "5", 0},
      {"lewatan_d", "REAL", true, "40", 0},
    }},
    {"besi_versi", {
      {"id", "TEXT", false, nullptr, 1},
      {"proyek_id", "TEXT", true, nullptr, 0},
      {"nomor", "INTEGER", true, nullptr, 0},
      {"jenis", "TEXT", true, nullptr, 0},
      {"judul", "TEXT", true, "''", 0},
      {"gambar", "TEXT", true, "''", 0},
      {"dokumen_id", "TEXT", false, nullptr, 0},
      {"status", "TEXT", true, "'draf'", 0},
      {"catatan", "TEXT", true, "''", 0},
      {"pembuat", "TEXT", true, "''", 0},
      {"dibuat", "TEXT", true, nullptr, 0},
      {"tetap_oleh", "TEXT", false, nullptr, 0},
      {"tetap_waktu", "TEXT", false, nullptr, 0},
      {"dari_id", "TEXT", false, nullptr, 0},
    }},
    {"besi_persen", {
      {"versi_id", "TEXT", true, nullptr, 1},
      {"item_id", "TEXT", true, nullptr, 2},
      {"varian", "TEXT", true, nullptr, 3},
      {"persen", "REAL", true, nullptr, 0},
    }},
    {"besi_potong", {
      {"id", "TEXT", false, nullptr, 1},
      {"versi_id", "TEXT", true, nullptr, 0},
      {"item_id", "TEXT", true, nullptr, 0},
      {"urut", "INTEGER", true, nullptr, 0},
      {"elemen", "TEXT", true, "''", 0},
      {"jumlah_elemen", "REAL", true, "1", 0},
      {"varian", "TEXT", true, nullptr, 0},
      {"batang", "REAL", false, nullptr, 0},
      {"panjang", "REAL", false, nullptr, 0},
      {"bentang", "REAL", false, nullptr, 0},
      {"jarak", "REAL", false, nullptr, 0},
      {"kg", "REAL", false, nullptr, 0},
      {"catatan", "TEXT", true, "''", 0},
    }},
};

// GoogleTest constructs a new fixture object for each test and calls SetUp, the test body and
// TearDown on it in that order. The members are therefore never shared between tests, and no test
// depends on another having run before it.
class SkemaAwal : public ::testing::Test {
 protected:
  // Creates the database file and lets buka_database bring it to the current schema, so the tests
  // start from a complete database and create no tables themselves. If an ASSERT fails here,
  // GoogleTest skips the test body but still calls TearDown, which therefore has to work with a
  // db_ that was never opened.
  void SetUp() override {
    // The process id and the test name keep the paths apart when a runner starts several tests at
    // once in separate processes. In process 4242 the index test would use
    // skema-awal-4242-IndeksAda below the system's temporary directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("skema-awal-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids get reused, so a run that died before TearDown may have left this very path
    // behind. An old database there would bring its changed rows along and upset the counts. If
    // the path does not exist, remove_all removes nothing and reports no error.
    std::filesystem::remove_all(dir_);
    // This has to happen before the open: SQLite can create a missing database file, but not the
    // directory that should hold it.
    std::filesystem::create_directories(dir_);
    auto d = Db::buka((dir_ / "ruang-kerja.db").string());
    // Stops before the dereference below, since d holds a Db only on success and an error text
    // otherwise.
    ASSERT_TRUE(d) << d.error();
    // Moves the handle into the fixture so that it outlives this function and the test body and
    // TearDown work on the same one.
    db_ = std::move(*d);
    // Works on the open handle in place. Everything the tests look at, from the tables to the
    // default rows in peran and hak, has to be there once this call returns.
    auto r = buka_database(db_);
    ASSERT_TRUE(r) << r.error();
  }
  // Runs after a failed test as well, so a failure leaves no directory behind for the next run.
  void TearDown() override {
    // Replaces the handle with a default one before the directory is deleted, so that the fixture
    // no longer holds on to a database whose file is about to go. The two steps should stay in
    // this order.
    db_ = Db();
    std::filesystem::remove_all(dir_);
  }
  // Runs a query that yields a single number and returns that number. The callers compare the
  // result with values of zero or more, so the -1 returned for a failed query or a missing value
  // cannot pass for a real count.
  int64_t hitung(const std::string& sql) {
    auto n = db_.nilai<int64_t>(sql);
    // EXPECT is used because the ASSERT macros contain a plain return and do not compile in a
    // function that returns a value. A failed query is recorded here with its SQL, and the
    // function then carries on to return -1.
    EXPECT_TRUE(n) << sql << ": " << (n ? "" : n.error());
    // There are two layers to unwrap: n says whether the query ran, and *n says whether it
    // produced a value. Only when both hold is the number itself read with **n.
    return n && *n ? **n : -1;
  }
  // Runs SQL that is expected to succeed; several statements may be passed in one string,
  // separated by semicolons. The function has to stay void because of the ASSERT inside.
  void isi(const std::string& sql) {
    auto r = db_.jalankan(sql);
    // A failure leaves only this helper, not the calling test. The test goes on with the rows it
    // has, so later count mismatches may just follow from the first failure reported here.
    ASSERT_TRUE(r) << sql << ": " << r.error();
  }
  std::filesystem::path dir_;
  // In its default state until SetUp moves an open handle in, and returned to that state by
  // TearDown.
  Db db_;
};

// Compares each table of TABEL_AWAL with what SQLite reports for it, column by column and in
// order. A column that is added, dropped, moved or declared differently in the schema fails here
// until the list is changed to match.
TEST_F(SkemaAwal, KolomSesuaiUrutanDanAturan) {
  for (const auto& t : TABEL_AWAL) {
    // Adds the table name to each failure reported within this scope, because the comparisons
    // below name only values. The inner trace adds the column, so a message can be traced to one
    // row of TABEL_AWAL.
    SCOPED_TRACE(t.nama);
    auto info = db_.semua(std::string("PRAGMA table_info(") + t.nama + ")");
    ASSERT_TRUE(info) << info.error();
    ASSERT_EQ(info->size(), t.kolom.size());
    for (size_t i = 0; i < t.kolom.size(); ++i) {
      const auto& k = t.kolom[i];
      // table_info returns its rows in column order, so row i describes the column that stands at
      // position i of the list.
      const auto& b = (*info)[i];
      SCOPED_TRACE(k.nama);
      EXPECT_EQ(b["name"], std::string(k.nama));
      EXPECT_EQ(b["type"], std::string(k.tipe));
      // SQLite reports notnull as the integer 0 or 1, so the bool is put into the same form before
      // the comparison.
      EXPECT_EQ(b["notnull"], k.wajib ? 1 : 0);
      // The branch is needed because a std::string must not be built from a null pointer. It also
      // keeps two cases apart: a column without a default gives NULL here, while a default of
      // empty text gives a string of two quote marks.
      if (k.bawaan)
        EXPECT_EQ(b["dflt_value"], std::string(k.bawaan));
      else
        EXPECT_TRUE(b["dflt_value"].is_null()) << b["dflt_value"];
      // Compares the position and not just membership, so a composite key whose columns were
      // declared in another order fails. For hak the expected values are peran 1 and bagian 2.
      EXPECT_EQ(b["pk"], k.kunci);
    }
  }
}

// Every reference of those tables and what deleting the referenced row does.
TEST_F(SkemaAwal, ReferensiDanAturanHapus) {
  // One column of one foreign key. A key over several columns takes one entry per column, as with
  // the two ahsp_komp entries that point to proyek_id and kode of ahsp.
  struct Ref {
    const char* tabel;
    const char* kolom;
    const char* ke_tabel;
    const char* ke_kolom;
    const char* saat_hapus;
  };
  // CASCADE marks rows that belong to their parent, NO ACTION marks references that block deleting
  // a row still in use. SQLite checks NO ACTION at the end of the statement, so deleting a project
  // can still remove tukang and lap_absen together: by then the attendance rows have gone through
  // lap_harian. RESTRICT would refuse at once and could break that. An entry takes part only if
  // its table is also in TABEL_AWAL, because the loop below runs over that list.
  const Ref harap[] = {
      {"harga", "proyek_id", "proyek", "id", "CASCADE"},
      {"ahsp", "proyek_id", "proyek", "id", "CASCADE"},
      {"ahsp_komp", "proyek_id", "ahsp", "proyek_id", "CASCADE"},
      {"ahsp_komp", "ahsp_kode", "ahsp", "kode", "CASCADE"},
      {"bagian", "proyek_id", "proyek", "id", "CASCADE"},
      {"item", "proyek_id", "proyek", "id", "CASCADE"},
      {"item", "bagian_id", "bagian", "id", "CASCADE"},
      {"analisa_pt_komp", "analisa_kode", "analisa_pt", "kode", "CASCADE"},
      {"hak", "peran", "peran", "kode", "CASCADE"},
      {"pengguna_peran", "pengguna_id", "pengguna", "id", "CASCADE"},
      {"pengguna_peran", "peran", "peran", "kode", "CASCADE"},
      {"akses_proyek", "pengguna_id", "pengguna", "id", "CASCADE"},
      {"akses_proyek", "proyek_id", "proyek", "id", "CASCADE"},
      {"batas_otoritas", "peran", "peran", "kode", "CASCADE"},
      {"sesi", "pengguna_id", "pengguna", "id", "CASCADE"},
      {"kontrak", "proyek_id", "proyek", "id", "CASCADE"},
      {"rap_harga", "proyek_id", "proyek", "id", "CASCADE"},
      {"rap_item", "item_id", "item", "id", "CASCADE"},
      {"rap_item", "proyek_id", "proyek", "id", "CASCADE"},
      {"rap_status", "proyek_id", "proyek", "id", "CASCADE"},
      {"mc", "proyek_id", "proyek", "id", "CASCADE"},
      {"mc_item", "mc_id", "mc", "id", "CASCADE"},
      {"mc_item", "item_id", "item", "id", "CASCADE"},
      {"dokumen", "proyek_id", "proyek", "id", "CASCADE"},
      {"rap_koef", "proyek_id", "proyek", "id", "CASCADE"},
      {"revisi", "proyek_id", "proyek", "id", "CASCADE"},
      {"tukang", "proyek_id", "proyek", "id", "CASCADE"},
      {"lap_harian", "proyek_id", "proyek", "id", "CASCADE"},
      {"lap_absen", "lap_id", "lap_harian", "id", "CASCADE"},
      {"lap_absen", "tukang_id", "tukang", "id", "NO ACTION"},
      {"lap_volume", "lap_id", "lap_harian", "id", "CASCADE"},
      {"lap_volume", "item_id", "item", "id", "CASCADE"},
      {"lap_foto", "lap_id", "lap_harian", "id", "CASCADE"},
      {"mr", "proyek_id", "proyek", "id", "CASCADE"},
      {"mr_baris", "mr_id", "mr", "id", "CASCADE"},
      {"mr_baris", "item_id", "item", "id", "NO ACTION"},
      {"po", "proyek_id", "proyek", "id", "CASCADE"},
      {"po", "pemasok_id", "pemasok", "id", "NO ACTION"},
      {"po_baris", "po_id", "po", "id", "CASCADE"},
      {"po_baris", "mr_baris_id", "mr_baris", "id", "NO ACTION"},
      {"terima", "proyek_id", "proyek", "id", "CASCADE"},
      {"terima", "po_id", "po", "id", "NO ACTION"},
      {"terima_baris", "terima_id", "terima", "id", "CASCADE"},
      {"terima_baris", "po_baris_id", "po_baris", "id", "NO ACTION"},
      {"pakai", "proyek_id", "proyek", "id", "CASCADE"},
      {"pakai", "item_id", "item", "id", "NO ACTION"},
      {"pakai_baris", "pakai_id", "pakai", "id", "CASCADE"},
      {"opname", "proyek_id", "proyek", "id", "CASCADE"},
      {"bahan_induk", "proyek_id", "proyek", "id", "CASCADE"},
      {"satuan_beli", "proyek_id", "proyek", "id", "CASCADE"},
      {"varian", "proyek_id", "proyek", "id", "CASCADE"},
      {"besi_atur", "proyek_id", "proyek", "id", "CASCADE"},
      {"besi_versi", "proyek_id", "proyek", "id", "CASCADE"},
      {"besi_persen", "versi_id", "besi_versi", "id", "CASCADE"},
      {"besi_persen", "item_id", "item", "id", "CASCADE"},
      {"besi_potong", "versi_id", "besi_versi", "id", "CASCADE"},
      {"besi_potong", "item_id", "item", "id", "CASCADE"},
  };
  // Going through all the tables, and not just those named in harap, also covers tables that
  // should have no reference, such as meta, jejak and pemasok. Their expected set is empty, so an
  // unlisted foreign key on them fails.
  for (const auto& t : TABEL_AWAL) {
    std::set<std::string> ada, mau;
    auto fk = db_.semua(std::string("PRAGMA foreign_key_list(") + t.nama + ")");
    ASSERT_TRUE(fk) << fk.error();
    for (const auto& r : *fk)
      ada.insert(r["from"].get<std::string>() + " -> " + r["table"].get<std::string>() + "(" +
                 r["to"].get<std::string>() + ") " + r["on_delete"].get<std::string>());
    // Builds the expected lines in the same format as above. Spacing, arrow and brackets have to
    // match exactly, so a change to one of the two expressions needs the same change in the other.
    for (const auto& r : harap)
      if (std::string(r.tabel) == t.nama)
        mau.insert(std::string(r.kolom) + " -> " + r.ke_tabel + "(" + r.ke_kolom + ") " + r.saat_hapus);
    // Set equality works in both directions: it fails for a reference that is missing and for one
    // that was added to the schema but not to harap. A changed delete rule shows up as one line
    // too many and one too few.
    EXPECT_EQ(ada, mau) << t.nama;
  }
}

// Checks that the named indexes exist and sit on the right table. The columns they cover are not
// compared, and an index that is absent from the list does not fail the test.
TEST_F(SkemaAwal, IndeksAda) {
  const std::vector<std::pair<const char*, const char*>> indeks = {
      {"item_proyek", "item"},       {"jejak_waktu", "jejak"},
      {"jejak_proyek", "jejak"},     {"dokumen_proyek", "dokumen"},
      {"lap_harian_proyek", "lap_harian"}, {"mr_proyek", "mr"},
      {"po_proyek", "po"},           {"terima_proyek", "terima"},
      {"pakai_proyek", "pakai"},     {"satuan_beli_proyek", "satuan_beli"},
      {"besi_potong_versi", "besi_potong"},
  };
  for (auto [nama, tabel] : indeks) {
    // Index names share one namespace within a SQLite database, so the name alone finds at most
    // one row. The type filter keeps a table of the same name from being taken for the index.
    auto t = db_.nilai<std::string>(
        "SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ?1", nama);
    ASSERT_TRUE(t) << t.error();
    // A missing index gives a successful query without a value, not an error. The fallback text
    // then matches none of the table names, so the failure appears here with the name of the
    // index.
    EXPECT_EQ(t->value_or(""), tabel) << nama;
  }
}

// Checks the rows that opening a new database puts into peran and hak: first the totals, then the
// order of the roles, then sample permissions, and finally that the pairs of role and section are
// complete.
TEST_F(SkemaAwal, PeranDanHakBawaan) {
  EXPECT_EQ(hitung("SELECT count(*) FROM peran"), 8);
  // One row for each pair of role and section: 8 roles times 13 sections gives 104. Adding a role
  // or a section changes this number and the other totals in this file that derive from it.
  EXPECT_EQ(hitung("SELECT count(*) FROM hak"), 104);
  EXPECT_EQ(hitung("SELECT count(*) FROM peran WHERE semua_proyek = 1 AND kode = 'direktur'"), 1);
  // Together with the line above, this shows that direktur is the sole role with semua_proyek set:
  // that line finds it there, and this one finds no second role.
  EXPECT_EQ(hitung("SELECT count(*) FROM peran WHERE semua_proyek = 1"), 1);
  auto urut = db_.semua("SELECT kode, nama FROM peran ORDER BY urut");
  ASSERT_TRUE(urut);
  // Has to be an ASSERT, because the lines below read fixed positions up to index 7.
  ASSERT_EQ(urut->size(), 8u);
  // Positions follow the urut column and not the order of insertion, so these lines fix the first,
  // second and last place in the sorted list.
  EXPECT_EQ((*urut)[0]["nama"], "Direktur");
  EXPECT_EQ((*urut)[1]["nama"], "Manajer proyek (PM)");
  EXPECT_EQ((*urut)[7]["kode"], "admin");
  // Level texts turn into flags; a role with nothing on a section still
  // has its row, with every flag 0.
  struct Kasus {
    const char* peran;
    const char* bagian;
    // Compared below with the columns lihat, isi and setujui, in that order, each 0 or 1.
    int l, i, s;
  };
  // The samples show that the three flags are independent and not steps of one scale. For
  // lapangan, pelaksana has isi without lihat (0, 1, 0), and for rap, direktur has setujui without
  // isi (1, 0, 1). Pairs with 0, 0, 0 prove that a row exists even where nothing is granted.
  const Kasus kasus[] = {
      {"direktur", "pengguna", 1, 1, 0}, {"pm", "jadwal", 1, 1, 1},
      {"pm", "pengguna", 0, 0, 0},       {"site_manager", "lapangan", 1, 1, 1},
      {"pelaksana", "lapangan", 0, 1, 0}, {"pelaksana", "proyek", 0, 0, 0},
      {"logistik", "stok", 1, 1, 0},     {"keuangan", "kas", 1, 1, 0},
      {"direktur", "rap", 1, 0, 1},      {"admin", "rap", 0, 0, 0},
  };
  for (const auto& k : kasus) {
    auto b = db_.satu("SELECT lihat, isi, setujui FROM hak WHERE peran = ?1 AND bagian = ?2",
                      k.peran, k.bagian);
    // Tests two things: b says that the query ran, and *b says that it found a row. A missing row
    // stops the test here, before the flags are read from it.
    ASSERT_TRUE(b && *b) << k.peran << "/" << k.bagian;
    EXPECT_EQ((**b)["lihat"], k.l) << k.peran << "/" << k.bagian;
    EXPECT_EQ((**b)["isi"], k.i) << k.peran << "/" << k.bagian;
    EXPECT_EQ((**b)["setujui"], k.s) << k.peran << "/" << k.bagian;
  }
  // Every role has all thirteen sections, and only those.
  EXPECT_EQ(hitung("SELECT count(DISTINCT bagian) FROM hak"), 13);
  // The section codes come from BAGIAN_HAK, so this ties the stored rows to the list in the code.
  // As the key of hak is the pair of role and section, 8 rows for one section mean 8 different
  // roles, which is all of them.
  for (const auto& b : BAGIAN_HAK)
    EXPECT_EQ(hitung("SELECT count(*) FROM hak WHERE bagian = '" + std::string(b.kode) + "'"), 8)
        << b.kode;
}

// Seeds a second time over edited data, and shows that tanam_peran_bawaan fills gaps without
// overwriting what a user has changed. SetUp has already left the defaults in place, so the edits
// below have rows to work on.
TEST_F(SkemaAwal, TanamUlangMenjagaNilaiTersimpan) {
  // Sets up both situations at once: changed rows in peran and hak that must survive, and one
  // deleted pair that must come back. After the delete, hak holds 103 rows.
  isi("UPDATE peran SET nama = 'Bos', semua_proyek = 0 WHERE kode = 'direktur';"
      "UPDATE hak SET lihat = 0, setujui = 0 WHERE peran = 'direktur' AND bagian = 'kas';"
      "DELETE FROM hak WHERE peran = 'pm' AND bagian = 'rap';");
  // Called directly on the open database, so the result shows the effect of the seeding step by
  // itself, without opening the file again.
  auto r = tanam_peran_bawaan(db_);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(hitung("SELECT count(*) FROM peran WHERE nama = 'Bos' AND semua_proyek = 0"), 1);
  // Both flags are 0 or 1, so their sum is 0 only if neither has been set again.
  EXPECT_EQ(hitung("SELECT lihat + setujui FROM hak WHERE peran = 'direktur' AND bagian = 'kas'"), 0);
  // A missing pair is written again with its default flags.
  EXPECT_EQ(hitung("SELECT lihat * 100 + isi * 10 + setujui FROM hak WHERE peran = 'pm' AND bagian = 'rap'"), 110);
  // 103 rows were left after the delete and one was written back. The total also shows that the
  // existing pairs were not stored a second time.
  EXPECT_EQ(hitung("SELECT count(*) FROM hak"), 104);
}

// Rows of one project in the tables that hang off it.
void isi_proyek(Db& db) {
  // References are enforced, so parents come before children: proyek first, ahsp before ahsp_komp,
  // bagian before item, and pengguna before akses_proyek. Columns left out, such as proyek.jenis
  // or item.volume, take their defaults; those named are mostly NOT NULL columns without one.
  auto r = db.jalankan(R"(
    INSERT INTO proyek(id, nama, dibuat, diubah) VALUES ('p1', 'Gedung', '1', '1');
    INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, diubah) VALUES ('p1', 'L.01', 'Pekerja', 'OH', 'A', '1');
    INSERT INTO ahsp(proyek_id, kode, uraian, satuan) VALUES ('p1', 'A.1', 'Galian', 'm3');
    INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES ('p1', 'A.1', 1, 'L.01', 0.75);
    INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b1', 'p1', 1, 'Persiapan', '1', '1');
    INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, dibuat, diubah) VALUES ('i1', 'p1', 'b1', 1, 'Galian', '1', '1');
    INSERT INTO pengguna(id, nama, login, sandi, dibuat, diubah) VALUES ('u1', 'Ani', 'ani', 'x', '1', '1');
    INSERT INTO akses_proyek(pengguna_id, proyek_id) VALUES ('u1', 'p1');
    INSERT INTO jejak(id, waktu, pengguna_nama, operasi, proyek_id, data) VALUES ('j1', '1', 'Ani', 'proyek.buat', 'p1', '{}');
  )");
  ASSERT_TRUE(r) << r.error();
}

// Shows the CASCADE rules at work, including a chain: ahsp_komp has no direct reference to proyek
// and goes because its parent row in ahsp goes. The audit row has no foreign key and therefore
// stays.
TEST_F(SkemaAwal, HapusProyekMenghapusTurunannyaKecualiJejak) {
  isi_proyek(db_);
  isi("DELETE FROM proyek WHERE id = 'p1'");
  // isi_proyek put exactly one row into each of these tables, so a count of 0 proves a delete and
  // not merely a table that was empty from the start.
  for (const char* t : {"harga", "ahsp", "ahsp_komp", "bagian", "item", "akses_proyek"})
    EXPECT_EQ(hitung(std::string("SELECT count(*) FROM ") + t), 0) << t;
  // The row keeps its proyek_id of p1 although that project no longer exists. Giving jejak a
  // cascading reference to proyek would erase this history and fail here.
  EXPECT_EQ(hitung("SELECT count(*) FROM jejak WHERE proyek_id = 'p1'"), 1);
}

// Tries statements that the constraints must refuse. EXPECT_FALSE sees only that a statement
// failed, not why, so each one has to be valid apart from the single rule it breaks; a misspelt
// column would pass the check as well.
TEST_F(SkemaAwal, AturanUnikDanReferensi) {
  isi_proyek(db_);
  // Login names are unique.
  EXPECT_FALSE(db_.jalankan(
      "INSERT INTO pengguna(id, nama, login, sandi, dibuat, diubah) VALUES ('u2', 'B', 'ani', 'y', '1', '1')"));
  // One certificate of each kind per project.
  isi("INSERT INTO mc(id, proyek_id, dibuat, diubah) VALUES ('m1', 'p1', '1', '1')");
  // Neither row names jenis, so both take the default mc0 and collide on project and kind,
  // although their ids differ. The next insert sets mc1 for the same project and has to succeed,
  // which shows that the rule covers the pair and not the project alone.
  EXPECT_FALSE(db_.jalankan("INSERT INTO mc(id, proyek_id, dibuat, diubah) VALUES ('m2', 'p1', '1', '1')"));
  isi("INSERT INTO mc(id, proyek_id, jenis, dibuat, diubah) VALUES ('m3', 'p1', 'mc1', '1', '1')");
  // A worker with attendance rows stays.
  isi("INSERT INTO tukang(id, proyek_id, nama, dibuat) VALUES ('t1', 'p1', 'Budi', '1');"
      "INSERT INTO lap_harian(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) VALUES ('l1', 'p1', '2026-01-05', 'u1', 'Ani', '1');"
      "INSERT INTO lap_absen(lap_id, tukang_id) VALUES ('l1', 't1');");
  // The reference from lap_absen to tukang is NO ACTION, so the delete is refused as long as the
  // attendance row of report l1 points to t1. The count after it confirms that the worker is still
  // there.
  EXPECT_FALSE(db_.jalankan("DELETE FROM tukang WHERE id = 't1'"));
  EXPECT_EQ(hitung("SELECT count(*) FROM tukang"), 1);
  // A reference to a missing row is refused.
  EXPECT_FALSE(db_.jalankan(
      "INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES ('b9', 'tidak-ada', 1, 'x', '1', '1')"));
}

// Deletes a role that is in use and checks the three tables that refer to peran, all by CASCADE.
// Unlike a worker with attendance, a role is not protected by its use: assignments and limits go
// with it.
TEST_F(SkemaAwal, HapusPeranMenghapusHakPenugasanDanBatas) {
  // Needed for the user u1, since pengguna_peran refers to pengguna as well as to peran.
  isi_proyek(db_);
  isi("INSERT INTO pengguna_peran(pengguna_id, peran) VALUES ('u1', 'pm');"
      "INSERT INTO batas_otoritas(id, jenis, peran, maks, dibuat, diubah) VALUES ('o1', 'po', 'pm', 5e6, '1', '1');"
      "DELETE FROM peran WHERE kode = 'pm';");
  EXPECT_EQ(hitung("SELECT count(*) FROM hak WHERE peran = 'pm'"), 0);
  // The whole table is counted because the row inserted above is its sole content; the same goes
  // for batas_otoritas below.
  EXPECT_EQ(hitung("SELECT count(*) FROM pengguna_peran"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM batas_otoritas"), 0);
  // The role pm had one row for each of the 13 sections, so 104 - 13 = 91 remain. This shows that
  // the permissions of the other seven roles were left alone.
  EXPECT_EQ(hitung("SELECT count(*) FROM hak"), 91);
}

}  // namespace
}  // namespace kestrova
