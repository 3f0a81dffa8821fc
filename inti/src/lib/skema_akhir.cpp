// Migration steps 12 to 51. In order: change orders and bills, contract
// terms, cash and wages, hand-over, holidays and tax, termination,
// escalation, the ledger and the registers, the tax a piecework contract
// withholds; then the kept figures that spare the readers a walk over
// history (installed volumes, cash balances and voucher numbers, the project
// list's estimate figures, frozen bill records apart from their rows, cash
// sums in whole sen), a budget row's kept volume and a return's purchase
// order, the devices that have signed in to an account, the estimate's kept
// sum, the frozen bill records kept compact, the estimate's kept figures
// counted afresh, a known device's own id and addresses, a bill's and an
// analysis's lines kept together, the stock each material moved, the
// project's own analyses by code (40); the stock on hand beside what it
// moved, the price ceilings of the stock bound per order and per material,
// the estimate's sum kept per analysis line, the search index of the
// project's own analyses and its marks (45, 46, 49, 51), an approved bill's
// kept figures, the contract's baseline schedule in a table of its own and
// the items of a volume below 0 by section. Each step is one fixed batch;
// steps 16, 18, 34, 37, 38 and 48 also carry data work. The caller runs each
// step in its own transaction and writes the version, so nothing here
// begins or commits.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/libur_bawaan.hpp"
#include "inti/src/lib/rekaman_padat.hpp"
#include "inti/src/lib/skema_langkah.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {

namespace {

constexpr std::string_view LANGKAH_12 = R"sql(
CREATE TABLE cco (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  nomor INTEGER NOT NULL,
  judul TEXT NOT NULL,
  alasan TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'draf',
  waktu_tambah INTEGER NOT NULL DEFAULT 0,
  addendum_nomor TEXT NOT NULL DEFAULT '',
  addendum_tanggal TEXT NOT NULL DEFAULT '',
  nilai_sebelum REAL,
  nilai_sesudah REAL,
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL,
  setuju_oleh TEXT,
  setuju_waktu TEXT,
  status_catatan TEXT NOT NULL DEFAULT '',
  berlaku_waktu TEXT
);
CREATE TABLE cco_item (
  id TEXT PRIMARY KEY,
  cco_id TEXT NOT NULL REFERENCES cco(id) ON DELETE CASCADE,
  urut INTEGER NOT NULL,
  item_id TEXT REFERENCES item(id),
  bagian_id TEXT,
  bagian_baru TEXT NOT NULL DEFAULT '',
  uraian TEXT NOT NULL,
  satuan TEXT NOT NULL DEFAULT '',
  hs REAL NOT NULL DEFAULT 0,
  vol_lama REAL NOT NULL DEFAULT 0,
  vol_baru REAL NOT NULL,
  asal_id TEXT,
  ahsp_kode TEXT,
  keterangan TEXT NOT NULL DEFAULT '',
  item_baru_id TEXT
);
CREATE TABLE termin (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  jenis TEXT NOT NULL,
  nomor INTEGER NOT NULL,
  tanggal_sd TEXT,
  tanggal TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'draf',
  persen_bayar REAL,
  denda REAL NOT NULL DEFAULT 0,
  denda_ket TEXT NOT NULL DEFAULT '',
  potongan_manual TEXT NOT NULL DEFAULT '[]',
  terakhir INTEGER NOT NULL DEFAULT 0,
  hitung TEXT,
  tagihan REAL,
  nilai REAL,
  jaminan TEXT NOT NULL DEFAULT '',
  ba_nomor TEXT NOT NULL DEFAULT '',
  ba_tanggal TEXT NOT NULL DEFAULT '',
  kirim_tanggal TEXT,
  bayar_tanggal TEXT,
  bayar_nilai REAL,
  bayar_catatan TEXT NOT NULL DEFAULT '',
  catatan TEXT NOT NULL DEFAULT '',
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL,
  setuju_oleh TEXT,
  setuju_waktu TEXT,
  status_catatan TEXT NOT NULL DEFAULT ''
);
CREATE TABLE termin_item (
  termin_id TEXT NOT NULL REFERENCES termin(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  volume REAL NOT NULL,
  keterangan TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (termin_id, item_id)
);
ALTER TABLE kontrak ADD COLUMN skema_bayar TEXT NOT NULL DEFAULT 'prestasi';
ALTER TABLE kontrak ADD COLUMN jadwal_termin TEXT NOT NULL DEFAULT '[]';
ALTER TABLE kontrak ADD COLUMN retensi_cara TEXT NOT NULL DEFAULT 'potong';
ALTER TABLE kontrak ADD COLUMN pph_persen REAL;
ALTER TABLE item ADD COLUMN asal_id TEXT;
ALTER TABLE item ADD COLUMN cco_id TEXT;
CREATE INDEX termin_proyek ON termin(proyek_id);
CREATE INDEX cco_proyek ON cco(proyek_id);
)sql";

// The last statement keeps penalties that were typed before the flag existed
// as typed.
constexpr std::string_view LANGKAH_13 = R"sql(
ALTER TABLE kontrak ADD COLUMN um_mulai REAL NOT NULL DEFAULT 0;
ALTER TABLE kontrak ADD COLUMN um_lunas REAL NOT NULL DEFAULT 100;
ALTER TABLE kontrak ADD COLUMN termin_dasar TEXT NOT NULL DEFAULT 'kini';
ALTER TABLE kontrak ADD COLUMN denda_permil REAL NOT NULL DEFAULT 1;
ALTER TABLE kontrak ADD COLUMN denda_dasar TEXT NOT NULL DEFAULT 'kontrak_dpp';
ALTER TABLE kontrak ADD COLUMN denda_maks REAL NOT NULL DEFAULT 5;
ALTER TABLE kontrak ADD COLUMN pemungut_ppn INTEGER;
ALTER TABLE kontrak ADD COLUMN pengawas_instansi TEXT NOT NULL DEFAULT '';
ALTER TABLE kontrak ADD COLUMN pengawas_nama TEXT NOT NULL DEFAULT '';
ALTER TABLE kontrak ADD COLUMN pengawas_jabatan TEXT NOT NULL DEFAULT '';
ALTER TABLE kontrak ADD COLUMN ba_judul TEXT NOT NULL DEFAULT '';
ALTER TABLE termin ADD COLUMN denda_manual INTEGER NOT NULL DEFAULT 0;
ALTER TABLE termin ADD COLUMN selesai_tanggal TEXT;
ALTER TABLE besi_atur ADD COLUMN lewatan_d REAL NOT NULL DEFAULT 40;
UPDATE termin SET denda_manual = 1 WHERE denda > 0;
)sql";

constexpr std::string_view LANGKAH_14 = R"sql(
CREATE TABLE harga_rincian (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  kode TEXT NOT NULL,
  urut INTEGER NOT NULL,
  kelompok TEXT NOT NULL DEFAULT '',
  uraian TEXT NOT NULL,
  satuan TEXT NOT NULL DEFAULT '',
  volume REAL NOT NULL DEFAULT 0,
  harga REAL NOT NULL DEFAULT 0
);
CREATE TABLE harga_rincian_atur (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  kode TEXT NOT NULL,
  judul TEXT NOT NULL DEFAULT '',
  termasuk_bu INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (proyek_id, kode)
);
ALTER TABLE kontrak ADD COLUMN ttd_ba TEXT NOT NULL DEFAULT '[]';
CREATE INDEX harga_rincian_kode ON harga_rincian(proyek_id, kode, urut);
)sql";

constexpr std::string_view LANGKAH_15 = R"sql(
ALTER TABLE kontrak ADD COLUMN denda_bagian REAL;
)sql";

constexpr std::string_view LANGKAH_16 = R"sql(
CREATE TABLE rekening (
  id TEXT PRIMARY KEY,
  nama TEXT NOT NULL,
  jenis TEXT NOT NULL,
  bank TEXT NOT NULL DEFAULT '',
  nomor TEXT NOT NULL DEFAULT '',
  proyek_id TEXT REFERENCES proyek(id) ON DELETE CASCADE,
  pemegang_id TEXT,
  saldo_awal REAL NOT NULL DEFAULT 0,
  saldo_tanggal TEXT,
  aktif INTEGER NOT NULL DEFAULT 1,
  dibuat TEXT NOT NULL
);
CREATE TABLE kas (
  id TEXT PRIMARY KEY,
  nomor TEXT NOT NULL DEFAULT '',
  arah TEXT NOT NULL,
  rekening_id TEXT REFERENCES rekening(id),
  rekening_ke TEXT REFERENCES rekening(id),
  tanggal TEXT NOT NULL,
  nilai REAL NOT NULL,
  kategori TEXT NOT NULL,
  proyek_id TEXT REFERENCES proyek(id) ON DELETE CASCADE,
  item_id TEXT,
  sumber TEXT NOT NULL DEFAULT 'manual',
  ref_id TEXT,
  utang_id TEXT,
  pihak TEXT NOT NULL DEFAULT '',
  keterangan TEXT NOT NULL DEFAULT '',
  bukti TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'diajukan',
  pembuat_id TEXT NOT NULL DEFAULT '',
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL,
  setuju_oleh TEXT,
  setuju_waktu TEXT,
  status_catatan TEXT NOT NULL DEFAULT '',
  bayar_oleh TEXT,
  bayar_waktu TEXT,
  balik_dari TEXT,
  ganti_id TEXT
);
CREATE TABLE kas_foto (
  id TEXT PRIMARY KEY,
  kas_id TEXT NOT NULL REFERENCES kas(id) ON DELETE CASCADE,
  mime TEXT NOT NULL,
  isi BLOB NOT NULL,
  ukuran INTEGER NOT NULL,
  dibuat TEXT NOT NULL
);
CREATE TABLE utang (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  rekanan_id TEXT REFERENCES pemasok(id),
  jenis TEXT NOT NULL,
  po_id TEXT REFERENCES po(id),
  alat_id TEXT,
  nomor TEXT NOT NULL DEFAULT '',
  tanggal TEXT NOT NULL,
  jatuh_tempo TEXT,
  dpp REAL NOT NULL DEFAULT 0,
  ppn REAL NOT NULL DEFAULT 0,
  nilai REAL NOT NULL,
  kategori TEXT NOT NULL DEFAULT 'lain',
  item_id TEXT,
  keterangan TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'aktif',
  status_catatan TEXT NOT NULL DEFAULT '',
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL
);
CREATE TABLE keu_atur (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  hari_kerja INTEGER NOT NULL DEFAULT 6
);
CREATE TABLE upah_keahlian (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  keahlian TEXT NOT NULL,
  harian REAL NOT NULL,
  lembur REAL,
  PRIMARY KEY (proyek_id, keahlian)
);
CREATE TABLE bon_upah (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  nomor INTEGER NOT NULL,
  sd TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'draf',
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL,
  setuju_oleh TEXT,
  setuju_waktu TEXT,
  status_catatan TEXT NOT NULL DEFAULT '',
  kas_id TEXT
);
CREATE TABLE bon_upah_baris (
  bon_id TEXT NOT NULL REFERENCES bon_upah(id) ON DELETE CASCADE,
  tukang_id TEXT NOT NULL REFERENCES tukang(id),
  hari REAL NOT NULL,
  lembur_jam REAL NOT NULL,
  upah_harian REAL NOT NULL,
  lembur_tarif REAL,
  upah_pokok REAL NOT NULL,
  lembur_nilai REAL NOT NULL,
  potongan REAL NOT NULL DEFAULT 0,
  potongan_ket TEXT NOT NULL DEFAULT '',
  pph REAL NOT NULL DEFAULT 0,
  tambahan REAL NOT NULL DEFAULT 0,
  tambahan_ket TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (bon_id, tukang_id)
);
CREATE TABLE bon_absen (
  bon_id TEXT NOT NULL REFERENCES bon_upah(id) ON DELETE CASCADE,
  lap_id TEXT NOT NULL REFERENCES lap_harian(id),
  tukang_id TEXT NOT NULL,
  tanggal TEXT NOT NULL,
  hadir REAL NOT NULL,
  lembur REAL NOT NULL,
  nilai REAL NOT NULL,
  UNIQUE (lap_id, tukang_id)
);
CREATE TABLE borongan (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  nomor TEXT NOT NULL,
  rekanan_id TEXT REFERENCES pemasok(id),
  judul TEXT NOT NULL,
  tanggal TEXT NOT NULL,
  retensi REAL NOT NULL DEFAULT 0,
  jenis_biaya TEXT NOT NULL DEFAULT 'upah',
  status TEXT NOT NULL DEFAULT 'aktif',
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL
);
CREATE TABLE borongan_item (
  borongan_id TEXT NOT NULL REFERENCES borongan(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL REFERENCES item(id),
  harga REAL NOT NULL,
  PRIMARY KEY (borongan_id, item_id)
);
CREATE TABLE opname_bor (
  id TEXT PRIMARY KEY,
  borongan_id TEXT NOT NULL REFERENCES borongan(id) ON DELETE CASCADE,
  proyek_id TEXT NOT NULL,
  nomor INTEGER NOT NULL,
  sd TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'draf',
  potongan REAL NOT NULL DEFAULT 0,
  potongan_ket TEXT NOT NULL DEFAULT '',
  hitung TEXT,
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL,
  setuju_oleh TEXT,
  setuju_waktu TEXT,
  status_catatan TEXT NOT NULL DEFAULT ''
);
CREATE TABLE opname_bor_item (
  opname_id TEXT NOT NULL REFERENCES opname_bor(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL,
  vol_sd REAL NOT NULL,
  keterangan TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (opname_id, item_id)
);
CREATE TABLE alat (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  nama TEXT NOT NULL,
  milik TEXT NOT NULL DEFAULT 'sewa',
  rekanan_id TEXT REFERENCES pemasok(id),
  cara TEXT NOT NULL DEFAULT 'jam',
  tarif REAL NOT NULL DEFAULT 0,
  jam_min REAL NOT NULL DEFAULT 0,
  mob REAL NOT NULL DEFAULT 0,
  mulai TEXT,
  selesai TEXT,
  aktif INTEGER NOT NULL DEFAULT 1,
  catatan TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL
);
ALTER TABLE tukang ADD COLUMN upah REAL;
ALTER TABLE tukang ADD COLUMN lembur REAL;
ALTER TABLE kontrak ADD COLUMN mos_persen REAL;
ALTER TABLE termin_item ADD COLUMN mos_vol REAL NOT NULL DEFAULT 0;
ALTER TABLE termin_item ADD COLUMN mos_ket TEXT NOT NULL DEFAULT '';
CREATE INDEX kas_proyek ON kas(proyek_id, tanggal);
CREATE INDEX kas_rekening ON kas(rekening_id);
CREATE INDEX kas_utang ON kas(utang_id);
CREATE INDEX kas_ref ON kas(sumber, ref_id);
CREATE INDEX utang_proyek ON utang(proyek_id);
)sql";

constexpr std::string_view LANGKAH_17 = R"sql(
CREATE TABLE serah_terima (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  jenis TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'draf',
  mohon_nomor TEXT NOT NULL DEFAULT '',
  mohon_tanggal TEXT NOT NULL DEFAULT '',
  periksa_tanggal TEXT NOT NULL DEFAULT '',
  ba_nomor TEXT NOT NULL DEFAULT '',
  ba_tanggal TEXT NOT NULL DEFAULT '',
  selesai_tanggal TEXT NOT NULL DEFAULT '',
  pelihara_hari INTEGER,
  perpanjang_hari INTEGER NOT NULL DEFAULT 0,
  perpanjang_alasan TEXT NOT NULL DEFAULT '',
  jaminan_nomor TEXT NOT NULL DEFAULT '',
  jaminan_penerbit TEXT NOT NULL DEFAULT '',
  jaminan_nilai REAL,
  jaminan_sd TEXT NOT NULL DEFAULT '',
  jaminan_kembali TEXT NOT NULL DEFAULT '',
  catatan TEXT NOT NULL DEFAULT '',
  status_catatan TEXT NOT NULL DEFAULT '',
  setuju_oleh TEXT,
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL,
  UNIQUE (proyek_id, jenis)
);
CREATE TABLE cacat (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  fase TEXT NOT NULL,
  nomor INTEGER NOT NULL,
  uraian TEXT NOT NULL,
  lokasi TEXT NOT NULL DEFAULT '',
  item_id TEXT,
  tingkat TEXT NOT NULL DEFAULT 'minor',
  batas TEXT NOT NULL DEFAULT '',
  biaya REAL,
  status TEXT NOT NULL DEFAULT 'terbuka',
  perbaiki_tanggal TEXT,
  perbaiki_oleh TEXT,
  perbaiki_ket TEXT NOT NULL DEFAULT '',
  terima_tanggal TEXT,
  terima_oleh TEXT,
  catatan TEXT NOT NULL DEFAULT '',
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL
);
CREATE TABLE cacat_foto (
  id TEXT PRIMARY KEY,
  cacat_id TEXT NOT NULL REFERENCES cacat(id) ON DELETE CASCADE,
  tahap TEXT NOT NULL,
  mime TEXT NOT NULL,
  data BLOB NOT NULL,
  dibuat TEXT NOT NULL
);
CREATE TABLE pelihara_catatan (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  tanggal TEXT NOT NULL,
  uraian TEXT NOT NULL,
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL
);
CREATE TABLE arsip (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  kode TEXT NOT NULL,
  ada INTEGER NOT NULL DEFAULT 0,
  dokumen_id TEXT,
  catatan TEXT NOT NULL DEFAULT '',
  oleh TEXT NOT NULL DEFAULT '',
  diubah TEXT NOT NULL,
  PRIMARY KEY (proyek_id, kode)
);
ALTER TABLE proyek ADD COLUMN tutup_arsip TEXT;
ALTER TABLE proyek ADD COLUMN tutup_oleh TEXT;
ALTER TABLE kontrak ADD COLUMN umur_konstruksi INTEGER;
ALTER TABLE termin ADD COLUMN retensi_rinci TEXT NOT NULL DEFAULT '{}';
CREATE INDEX cacat_proyek ON cacat(proyek_id);
)sql";

constexpr std::string_view LANGKAH_18 = R"sql(
CREATE TABLE libur (
  tanggal TEXT PRIMARY KEY,
  nama TEXT NOT NULL,
  jenis TEXT NOT NULL DEFAULT 'libur',
  sumber TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL
);
CREATE TABLE faktur (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  arah TEXT NOT NULL,
  sumber TEXT NOT NULL DEFAULT 'manual',
  ref_id TEXT,
  nomor TEXT NOT NULL DEFAULT '',
  tanggal TEXT NOT NULL,
  masa TEXT NOT NULL,
  kode TEXT NOT NULL DEFAULT '04',
  lawan_nama TEXT NOT NULL DEFAULT '',
  lawan_npwp TEXT NOT NULL DEFAULT '',
  lawan_alamat TEXT NOT NULL DEFAULT '',
  uraian TEXT NOT NULL DEFAULT '',
  harga REAL NOT NULL,
  dpp_lain REAL NOT NULL,
  ppn REAL NOT NULL,
  status TEXT NOT NULL DEFAULT 'draf',
  keterangan TEXT NOT NULL DEFAULT '',
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL
);
CREATE TABLE bupot (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  arah TEXT NOT NULL,
  sumber TEXT NOT NULL DEFAULT 'manual',
  ref_id TEXT,
  nomor TEXT NOT NULL DEFAULT '',
  tanggal TEXT NOT NULL,
  masa TEXT NOT NULL,
  kode_objek TEXT NOT NULL,
  tarif REAL NOT NULL,
  dpp REAL NOT NULL,
  pph REAL NOT NULL,
  lawan_nama TEXT NOT NULL DEFAULT '',
  lawan_npwp TEXT NOT NULL DEFAULT '',
  dokumen TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'draf',
  keterangan TEXT NOT NULL DEFAULT '',
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL
);
CREATE TABLE serah_bagian (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  nomor INTEGER NOT NULL,
  nama TEXT NOT NULL,
  item_ids TEXT NOT NULL DEFAULT '[]',
  nilai REAL NOT NULL DEFAULT 0,
  nilai_ppn REAL NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'draf',
  ba_nomor TEXT NOT NULL DEFAULT '',
  ba_tanggal TEXT NOT NULL DEFAULT '',
  selesai_tanggal TEXT NOT NULL DEFAULT '',
  pelihara_hari INTEGER,
  fho_nomor TEXT NOT NULL DEFAULT '',
  fho_tanggal TEXT NOT NULL DEFAULT '',
  catatan TEXT NOT NULL DEFAULT '',
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL
);
CREATE TABLE putus (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  pihak TEXT NOT NULL DEFAULT 'ppk',
  alasan TEXT NOT NULL DEFAULT '',
  alasan_ket TEXT NOT NULL DEFAULT '',
  peringatan TEXT NOT NULL DEFAULT '[]',
  beritahu_nomor TEXT NOT NULL DEFAULT '',
  beritahu_tanggal TEXT NOT NULL DEFAULT '',
  putus_nomor TEXT NOT NULL DEFAULT '',
  putus_tanggal TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'proses',
  jaminan_cair REAL,
  catatan TEXT NOT NULL DEFAULT '',
  oleh TEXT NOT NULL DEFAULT '',
  diubah TEXT NOT NULL
);
CREATE TABLE eskalasi (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  aktif INTEGER NOT NULL DEFAULT 0,
  koef_tetap REAL NOT NULL DEFAULT 0.15,
  komponen TEXT NOT NULL DEFAULT '[]',
  bulan_dasar TEXT NOT NULL DEFAULT '',
  telat_penyedia INTEGER NOT NULL DEFAULT 1,
  catatan TEXT NOT NULL DEFAULT '',
  diubah TEXT NOT NULL
);
CREATE TABLE eskalasi_indeks (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  komponen TEXT NOT NULL,
  bulan TEXT NOT NULL,
  nilai REAL NOT NULL,
  PRIMARY KEY (proyek_id, komponen, bulan)
);
CREATE TABLE aset (
  id TEXT PRIMARY KEY,
  nama TEXT NOT NULL,
  kelompok TEXT NOT NULL,
  tanggal TEXT NOT NULL,
  harga REAL NOT NULL,
  residu REAL NOT NULL DEFAULT 0,
  alat_id TEXT,
  kas_id TEXT,
  lepas_tanggal TEXT,
  lepas_nilai REAL,
  catatan TEXT NOT NULL DEFAULT '',
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL
);
CREATE TABLE jurnal (
  id TEXT PRIMARY KEY,
  nomor TEXT NOT NULL,
  tanggal TEXT NOT NULL,
  uraian TEXT NOT NULL,
  baris TEXT NOT NULL,
  proyek_id TEXT REFERENCES proyek(id) ON DELETE SET NULL,
  status TEXT NOT NULL DEFAULT 'aktif',
  status_catatan TEXT NOT NULL DEFAULT '',
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL
);
ALTER TABLE keu_atur ADD COLUMN libur_otomatis INTEGER NOT NULL DEFAULT 1;
ALTER TABLE bon_absen ADD COLUMN libur TEXT NOT NULL DEFAULT '';
ALTER TABLE bon_upah_baris ADD COLUMN libur_hari REAL NOT NULL DEFAULT 0;
ALTER TABLE kontrak ADD COLUMN pemberi_npwp TEXT NOT NULL DEFAULT '';
ALTER TABLE kontrak ADD COLUMN pemberi_alamat TEXT NOT NULL DEFAULT '';
ALTER TABLE termin ADD COLUMN eskalasi REAL NOT NULL DEFAULT 0;
ALTER TABLE termin ADD COLUMN eskalasi_ket TEXT NOT NULL DEFAULT '';
ALTER TABLE termin ADD COLUMN retensi_bagian TEXT;
ALTER TABLE pakai ADD COLUMN jenis TEXT NOT NULL DEFAULT 'pakai';
ALTER TABLE pakai ADD COLUMN ke_proyek TEXT;
ALTER TABLE terima ADD COLUMN jenis TEXT NOT NULL DEFAULT 'beli';
ALTER TABLE terima ADD COLUMN dari_pakai TEXT;
CREATE INDEX faktur_ref ON faktur(sumber, ref_id);
CREATE INDEX faktur_masa ON faktur(masa);
CREATE INDEX bupot_ref ON bupot(sumber, ref_id);
)sql";

// Some of these may already exist in a file that an older program wrote.
constexpr std::string_view LANGKAH_19 = R"sql(
CREATE INDEX IF NOT EXISTS lap_foto_lap ON lap_foto(lap_id);
CREATE INDEX IF NOT EXISTS lap_foto_proyek ON lap_foto(proyek_id);
CREATE INDEX IF NOT EXISTS lap_volume_item ON lap_volume(item_id);
CREATE INDEX IF NOT EXISTS lap_absen_tukang ON lap_absen(tukang_id);
CREATE INDEX IF NOT EXISTS lap_harian_status ON lap_harian(proyek_id, status);
CREATE INDEX IF NOT EXISTS bon_absen_bon ON bon_absen(bon_id);
CREATE INDEX IF NOT EXISTS bon_upah_proyek ON bon_upah(proyek_id);
CREATE INDEX IF NOT EXISTS tukang_proyek ON tukang(proyek_id);
)sql";

constexpr std::string_view LANGKAH_20 = R"sql(
ALTER TABLE bagian ADD COLUMN no_boq TEXT;
ALTER TABLE item ADD COLUMN no_boq TEXT;
ALTER TABLE item ADD COLUMN boq_uraian TEXT;
ALTER TABLE item ADD COLUMN boq_satuan TEXT;
ALTER TABLE item ADD COLUMN boq_volume REAL;
)sql";

constexpr std::string_view LANGKAH_21 = R"sql(
CREATE TABLE catatan (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  jenis TEXT NOT NULL,
  nomor TEXT NOT NULL,
  tanggal TEXT NOT NULL,
  judul TEXT NOT NULL DEFAULT '',
  isi TEXT NOT NULL DEFAULT '{}',
  status TEXT NOT NULL,
  tenggat TEXT,
  item_id TEXT,
  terkait_id TEXT,
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL,
  riwayat TEXT NOT NULL DEFAULT '[]'
);
CREATE TABLE catatan_berkas (
  id TEXT PRIMARY KEY,
  catatan_id TEXT NOT NULL REFERENCES catatan(id) ON DELETE CASCADE,
  nama TEXT NOT NULL,
  mime TEXT NOT NULL,
  data BLOB NOT NULL,
  ukuran INTEGER NOT NULL,
  dibuat TEXT NOT NULL
);
CREATE TABLE mutu_rencana (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  urut INTEGER NOT NULL,
  item_id TEXT,
  uji TEXT NOT NULL,
  acuan TEXT NOT NULL DEFAULT '',
  per REAL,
  satuan_acuan TEXT NOT NULL DEFAULT '',
  minimum REAL NOT NULL DEFAULT 0,
  syarat_min REAL,
  syarat_maks REAL,
  syarat_satuan TEXT NOT NULL DEFAULT '',
  catatan TEXT NOT NULL DEFAULT '',
  asal TEXT NOT NULL DEFAULT ''
);
CREATE INDEX catatan_proyek ON catatan(proyek_id, jenis);
)sql";

constexpr std::string_view LANGKAH_22 = R"sql(
ALTER TABLE alat ADD COLUMN solar_jam REAL;
)sql";

constexpr std::string_view LANGKAH_23 = R"sql(
ALTER TABLE proyek ADD COLUMN hps REAL;
)sql";

// Indexes for what grows with the work: lines read by their head, receipt
// lines by the order line they fill, stock rows by material key, piecework
// claims by project and by contract and number, defect photos by defect,
// the rows that point at an item or a project (so deleting one finds them
// through an index instead of reading every table that refers to it),
// and the numbers after a code's prefix, so the next code is one index
// lookup (the expression is the one the code lookup writes, letter for
// letter: the number after one optional "+", digits only). Index
// expressions use only functions SQLite deems harmless, so a copy of the file
// still opens where its schema is not trusted.
constexpr std::string_view LANGKAH_24 = R"sql(
CREATE INDEX IF NOT EXISTS terima_baris_terima ON terima_baris(terima_id);
CREATE INDEX IF NOT EXISTS terima_baris_po_baris ON terima_baris(po_baris_id);
CREATE INDEX IF NOT EXISTS terima_baris_kunci ON terima_baris(kunci);
CREATE INDEX IF NOT EXISTS pakai_baris_pakai ON pakai_baris(pakai_id);
CREATE INDEX IF NOT EXISTS pakai_baris_kunci ON pakai_baris(kunci);
CREATE INDEX IF NOT EXISTS opname_proyek ON opname(proyek_id, kunci);
CREATE INDEX IF NOT EXISTS opname_bor_proyek ON opname_bor(proyek_id);
CREATE INDEX IF NOT EXISTS opname_bor_nomor ON opname_bor(borongan_id, nomor);
CREATE INDEX IF NOT EXISTS po_baris_po ON po_baris(po_id, urut);
CREATE INDEX IF NOT EXISTS cacat_foto_cacat ON cacat_foto(cacat_id);
CREATE INDEX IF NOT EXISTS jejak_operasi ON jejak(operasi, pengguna_id, waktu);
CREATE INDEX IF NOT EXISTS proyek_arsip ON proyek(arsip, diubah);
CREATE INDEX IF NOT EXISTS bagian_proyek ON bagian(proyek_id, urut);
CREATE INDEX IF NOT EXISTS sesi_pengguna ON sesi(pengguna_id);
CREATE INDEX IF NOT EXISTS cco_item_cco ON cco_item(cco_id, urut);
CREATE INDEX IF NOT EXISTS besi_versi_proyek ON besi_versi(proyek_id, nomor);
CREATE INDEX IF NOT EXISTS serah_bagian_proyek ON serah_bagian(proyek_id, nomor);
CREATE INDEX IF NOT EXISTS mutu_rencana_proyek ON mutu_rencana(proyek_id, urut);
CREATE INDEX IF NOT EXISTS catatan_jenis ON catatan(jenis);
CREATE INDEX IF NOT EXISTS alat_proyek ON alat(proyek_id);
CREATE INDEX IF NOT EXISTS utang_alat ON utang(alat_id);
CREATE INDEX IF NOT EXISTS utang_po ON utang(po_id);
CREATE INDEX IF NOT EXISTS kas_rekening_ke ON kas(rekening_ke);
CREATE INDEX IF NOT EXISTS kas_foto_kas ON kas_foto(kas_id);
CREATE INDEX IF NOT EXISTS catatan_berkas_catatan ON catatan_berkas(catatan_id, dibuat);
CREATE INDEX IF NOT EXISTS item_bagian ON item(bagian_id, urut);
CREATE INDEX IF NOT EXISTS rap_item_proyek ON rap_item(proyek_id);
CREATE INDEX IF NOT EXISTS borongan_proyek ON borongan(proyek_id);
CREATE INDEX IF NOT EXISTS borongan_item_item ON borongan_item(item_id);
CREATE INDEX IF NOT EXISTS mr_baris_mr ON mr_baris(mr_id, urut);
CREATE INDEX IF NOT EXISTS mr_baris_satuan_beli ON mr_baris(satuan_beli_id);
CREATE INDEX IF NOT EXISTS po_baris_satuan_beli ON po_baris(satuan_beli_id);
CREATE INDEX IF NOT EXISTS po_baris_mr_baris ON po_baris(mr_baris_id);
CREATE INDEX IF NOT EXISTS pelihara_catatan_proyek ON pelihara_catatan(proyek_id, tanggal);
CREATE INDEX IF NOT EXISTS termin_retensi_bagian ON termin(retensi_bagian);
CREATE INDEX IF NOT EXISTS dokumen_ref ON dokumen(ref_jenis, ref_id);
CREATE INDEX IF NOT EXISTS pemasok_nama ON pemasok(lower(nama));
CREATE INDEX IF NOT EXISTS termin_item_item ON termin_item(item_id);
CREATE INDEX IF NOT EXISTS cco_item_item ON cco_item(item_id);
CREATE INDEX IF NOT EXISTS besi_potong_item ON besi_potong(item_id);
CREATE INDEX IF NOT EXISTS besi_persen_item ON besi_persen(item_id);
CREATE INDEX IF NOT EXISTS pakai_item ON pakai(item_id);
CREATE INDEX IF NOT EXISTS mr_baris_item ON mr_baris(item_id);
CREATE INDEX IF NOT EXISTS mc_item_item ON mc_item(item_id);
CREATE INDEX IF NOT EXISTS jurnal_proyek ON jurnal(proyek_id);
CREATE INDEX IF NOT EXISTS bupot_proyek ON bupot(proyek_id);
CREATE INDEX IF NOT EXISTS faktur_proyek ON faktur(proyek_id);
CREATE INDEX IF NOT EXISTS akses_proyek_proyek ON akses_proyek(proyek_id);
CREATE INDEX IF NOT EXISTS ahsp_nomor_kode ON ahsp(proyek_id, substr(kode, 1, 3),
  (CASE WHEN substr(kode, 4 + (substr(kode, 4, 1) = '+')) GLOB '[0-9]*'
   AND substr(kode, 4 + (substr(kode, 4, 1) = '+')) NOT GLOB '*[^0-9]*'
   THEN CAST(substr(kode, 4 + (substr(kode, 4, 1) = '+')) AS INTEGER) END));
CREATE INDEX IF NOT EXISTS harga_nomor_kode ON harga(proyek_id, substr(kode, 1, 3),
  (CASE WHEN substr(kode, 4 + (substr(kode, 4, 1) = '+')) GLOB '[0-9]*'
   AND substr(kode, 4 + (substr(kode, 4, 1) = '+')) NOT GLOB '*[^0-9]*'
   THEN CAST(substr(kode, 4 + (substr(kode, 4, 1) = '+')) AS INTEGER) END));
CREATE INDEX IF NOT EXISTS komponen_pt_nomor_kode ON komponen_pt(substr(kode, 1, 3),
  (CASE WHEN substr(kode, 4 + (substr(kode, 4, 1) = '+')) GLOB '[0-9]*'
   AND substr(kode, 4 + (substr(kode, 4, 1) = '+')) NOT GLOB '*[^0-9]*'
   THEN CAST(substr(kode, 4 + (substr(kode, 4, 1) = '+')) AS INTEGER) END));
CREATE INDEX IF NOT EXISTS analisa_pt_nomor_kode ON analisa_pt(substr(kode, 1, 3),
  (CASE WHEN substr(kode, 4 + (substr(kode, 4, 1) = '+')) GLOB '[0-9]*'
   AND substr(kode, 4 + (substr(kode, 4, 1) = '+')) NOT GLOB '*[^0-9]*'
   THEN CAST(substr(kode, 4 + (substr(kode, 4, 1) = '+')) AS INTEGER) END));
)sql";

// The income tax a piecework contract withholds from each claim, in
// percent; 0 withholds none, as every contract did before.
constexpr std::string_view LANGKAH_25 = R"sql(
ALTER TABLE borongan ADD COLUMN pph_persen REAL NOT NULL DEFAULT 0;
)sql";

// Each work item's installed volume so far (the lines of its project's
// reports that are sent or approved), so that a new report's over-contract
// warning reads one row per item instead of every earlier line. The
// triggers keep it with the lines in the same statement, whichever write
// adds, changes or removes a line or moves a report in or out of the
// count; a report's lines go out before the report itself does, as its
// cascade then finds no report to count them by. Filled from the lines
// already stored.
constexpr std::string_view LANGKAH_26 = R"sql(
CREATE TABLE lap_kumulatif (
  item_id TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  proyek_id TEXT NOT NULL,
  volume REAL NOT NULL,
  PRIMARY KEY (item_id, proyek_id)
) WITHOUT ROWID;
INSERT INTO lap_kumulatif(item_id, proyek_id, volume)
  SELECT v.item_id, h.proyek_id, sum(v.volume) FROM lap_volume v
  JOIN lap_harian h ON h.id = v.lap_id JOIN item i ON i.id = v.item_id
  WHERE h.status IN ('diajukan', 'disetujui') GROUP BY v.item_id, h.proyek_id;
CREATE TRIGGER lap_kumulatif_tambah AFTER INSERT ON lap_volume BEGIN
  INSERT INTO lap_kumulatif(item_id, proyek_id, volume)
    SELECT new.item_id, h.proyek_id, new.volume FROM lap_harian h
    WHERE h.id = new.lap_id AND h.status IN ('diajukan', 'disetujui')
    ON CONFLICT (item_id, proyek_id) DO UPDATE SET volume = volume + excluded.volume;
END;
CREATE TRIGGER lap_kumulatif_hapus AFTER DELETE ON lap_volume BEGIN
  UPDATE lap_kumulatif SET volume = volume - old.volume
    WHERE item_id = old.item_id AND proyek_id =
      (SELECT proyek_id FROM lap_harian WHERE id = old.lap_id AND status IN ('diajukan', 'disetujui'));
END;
CREATE TRIGGER lap_kumulatif_ubah AFTER UPDATE OF lap_id, item_id, volume ON lap_volume BEGIN
  UPDATE lap_kumulatif SET volume = volume - old.volume
    WHERE item_id = old.item_id AND proyek_id =
      (SELECT proyek_id FROM lap_harian WHERE id = old.lap_id AND status IN ('diajukan', 'disetujui'));
  INSERT INTO lap_kumulatif(item_id, proyek_id, volume)
    SELECT new.item_id, h.proyek_id, new.volume FROM lap_harian h
    WHERE h.id = new.lap_id AND h.status IN ('diajukan', 'disetujui')
    ON CONFLICT (item_id, proyek_id) DO UPDATE SET volume = volume + excluded.volume;
END;
CREATE TRIGGER lap_kumulatif_status AFTER UPDATE OF status, proyek_id ON lap_harian
  WHEN (old.status IN ('diajukan', 'disetujui')) IS NOT (new.status IN ('diajukan', 'disetujui'))
    OR old.proyek_id IS NOT new.proyek_id BEGIN
  UPDATE lap_kumulatif SET volume = volume -
      (SELECT v.volume FROM lap_volume v WHERE v.lap_id = old.id AND v.item_id = lap_kumulatif.item_id)
    WHERE old.status IN ('diajukan', 'disetujui') AND proyek_id = old.proyek_id
      AND item_id IN (SELECT item_id FROM lap_volume WHERE lap_id = old.id);
  INSERT INTO lap_kumulatif(item_id, proyek_id, volume)
    SELECT item_id, new.proyek_id, volume FROM lap_volume
    WHERE lap_id = new.id AND new.status IN ('diajukan', 'disetujui')
    ON CONFLICT (item_id, proyek_id) DO UPDATE SET volume = volume + excluded.volume;
END;
CREATE TRIGGER lap_kumulatif_hapus_laporan BEFORE DELETE ON lap_harian
  WHEN old.status IN ('diajukan', 'disetujui') BEGIN
  UPDATE lap_kumulatif SET volume = volume -
      (SELECT v.volume FROM lap_volume v WHERE v.lap_id = old.id AND v.item_id = lap_kumulatif.item_id)
    WHERE proyek_id = old.proyek_id AND item_id IN (SELECT item_id FROM lap_volume WHERE lap_id = old.id);
END;
)sql";

// The writes of the cash book cost the same whatever its history.
// - Voucher numbers: an index on the series (the prefix before the first
//   "-", upper-cased as LIKE compares it), the year after the first "/"
//   and the sequence between them, over the rows whose sequence is all
//   digits, so that the next number is the last entry of its series and
//   year. The rows and the numbers are as they were.
// - Balances: each account's sums of paid rows (own rows, "masuk" adding,
//   and paid transfers into it), kept by the triggers in the statement that
//   adds, changes or removes a row, whichever writer does it (a deleted
//   project takes its rows along). Filled from the rows already stored.
constexpr std::string_view LANGKAH_27 = R"sql(
CREATE INDEX kas_nomor_urut ON kas(
  upper(substr(nomor, 1, instr(nomor, '-') - 1)),
  substr(nomor, instr(nomor, '/') + 1),
  CAST(substr(nomor, instr(nomor, '-') + 1, instr(nomor, '/') - instr(nomor, '-') - 1) AS INTEGER))
  WHERE substr(nomor, instr(nomor, '-') + 1, instr(nomor, '/') - instr(nomor, '-') - 1) != ''
    AND substr(nomor, instr(nomor, '-') + 1, instr(nomor, '/') - instr(nomor, '-') - 1) NOT GLOB '*[^0-9]*';
CREATE TABLE rekening_saldo (
  rekening_id TEXT PRIMARY KEY,
  gerak REAL NOT NULL DEFAULT 0,
  masuk REAL NOT NULL DEFAULT 0
) WITHOUT ROWID;
INSERT INTO rekening_saldo(rekening_id, gerak)
  SELECT /* seluruh: sekali saat migrasi */ rekening_id, sum(CASE WHEN arah = 'masuk' THEN nilai ELSE -nilai END)
  FROM kas WHERE status = 'dibayar' AND rekening_id IS NOT NULL GROUP BY rekening_id;
INSERT INTO rekening_saldo(rekening_id, masuk)
  SELECT /* seluruh: sekali saat migrasi */ rekening_ke, sum(nilai)
  FROM kas WHERE status = 'dibayar' AND arah = 'pindah' AND rekening_ke IS NOT NULL GROUP BY rekening_ke
  ON CONFLICT (rekening_id) DO UPDATE SET masuk = excluded.masuk;
CREATE TRIGGER rekening_saldo_tambah AFTER INSERT ON kas WHEN new.status = 'dibayar' BEGIN
  INSERT INTO rekening_saldo(rekening_id, gerak)
    SELECT new.rekening_id, CASE WHEN new.arah = 'masuk' THEN new.nilai ELSE -new.nilai END
    WHERE new.rekening_id IS NOT NULL
    ON CONFLICT (rekening_id) DO UPDATE SET gerak = gerak + excluded.gerak;
  INSERT INTO rekening_saldo(rekening_id, masuk)
    SELECT new.rekening_ke, new.nilai WHERE new.arah = 'pindah' AND new.rekening_ke IS NOT NULL
    ON CONFLICT (rekening_id) DO UPDATE SET masuk = masuk + excluded.masuk;
END;
CREATE TRIGGER rekening_saldo_hapus AFTER DELETE ON kas WHEN old.status = 'dibayar' BEGIN
  UPDATE rekening_saldo SET gerak = gerak - (CASE WHEN old.arah = 'masuk' THEN old.nilai ELSE -old.nilai END)
    WHERE rekening_id = old.rekening_id;
  UPDATE rekening_saldo SET masuk = masuk - old.nilai
    WHERE old.arah = 'pindah' AND rekening_id = old.rekening_ke;
END;
CREATE TRIGGER rekening_saldo_ubah AFTER UPDATE OF status, arah, nilai, rekening_id, rekening_ke ON kas
  WHEN (old.status = 'dibayar' OR new.status = 'dibayar')
    AND (old.status IS NOT new.status OR old.arah IS NOT new.arah OR old.nilai IS NOT new.nilai
      OR old.rekening_id IS NOT new.rekening_id OR old.rekening_ke IS NOT new.rekening_ke) BEGIN
  UPDATE rekening_saldo SET gerak = gerak - (CASE WHEN old.arah = 'masuk' THEN old.nilai ELSE -old.nilai END)
    WHERE old.status = 'dibayar' AND rekening_id = old.rekening_id;
  UPDATE rekening_saldo SET masuk = masuk - old.nilai
    WHERE old.status = 'dibayar' AND old.arah = 'pindah' AND rekening_id = old.rekening_ke;
  INSERT INTO rekening_saldo(rekening_id, gerak)
    SELECT new.rekening_id, CASE WHEN new.arah = 'masuk' THEN new.nilai ELSE -new.nilai END
    WHERE new.status = 'dibayar' AND new.rekening_id IS NOT NULL
    ON CONFLICT (rekening_id) DO UPDATE SET gerak = gerak + excluded.gerak;
  INSERT INTO rekening_saldo(rekening_id, masuk)
    SELECT new.rekening_ke, new.nilai WHERE new.status = 'dibayar' AND new.arah = 'pindah' AND new.rekening_ke IS NOT NULL
    ON CONFLICT (rekening_id) DO UPDATE SET masuk = masuk + excluded.masuk;
END;
)sql";

// Bills paid under an older version get their cash receipt now that the
// cash book exists: a paid row each, on no account and without a voucher
// number, unless one already refers to the bill; written as the billing
// module writes a receipt. One moment for every row.
Bantu<void> kerja_16(Db& db) {
  return db.ubah(
      "INSERT INTO kas(id, nomor, arah, rekening_id, tanggal, nilai, kategori, proyek_id, sumber, ref_id, "
      "keterangan, status, pembuat, dibuat, bayar_oleh, bayar_waktu) "
      "SELECT /* seluruh: sekali saat migrasi */ 'km-' || t.id, '', 'masuk', NULL, t.bayar_tanggal, "
      "CAST(t.bayar_nilai AS REAL), 'termin', t.proyek_id, 'termin', t.id, "
      "CASE t.jenis WHEN 'uang_muka' THEN 'Uang muka' WHEN 'retensi' THEN 'Pencairan retensi' "
      "ELSE 'Termin ' || t.nomor END || ' diterima', 'dibayar', ?1, ?2, ?1, ?2 FROM termin t "
      "WHERE t.status = 'dibayar' AND t.bayar_nilai IS NOT NULL AND t.bayar_tanggal IS NOT NULL "
      "AND NOT EXISTS (SELECT 1 FROM kas k WHERE k.sumber = 'termin' AND k.ref_id = t.id)",
      "migrasi 0.10", waktu_teks());
}

// The decreed holidays the workspace brings with it. One moment for every
// row, taken before the first.
Bantu<void> kerja_18(Db& db) {
  const std::string dibuat = waktu_teks();
  auto st = COBA(db.siapkan(
      "INSERT OR IGNORE INTO libur(tanggal, nama, jenis, sumber, dibuat) "
      "VALUES (?1,?2,?3,?4,?5)"));
  for (const auto& l : libur_bawaan()) {
    st.ulang();
    PASTIKAN(st.ikat_semua(l.tanggal, l.nama, l.jenis, l.sumber, dibuat));
    while (COBA(st.langkah())) {
    }
  }
  return {};
}

// The contract volume at which the user last set or kept a budget row's
// own volume, so that a row an addendum leaves apart from its contract
// volume is shown until it is changed or kept; and the purchase order a
// return to the supplier goes back against, whose next bill it lowers.
// Empty for every row so far.
constexpr std::string_view LANGKAH_28 = R"sql(
ALTER TABLE rap_item ADD COLUMN vol_tetap REAL;
ALTER TABLE pakai ADD COLUMN po_id TEXT;
CREATE INDEX IF NOT EXISTS pakai_po ON pakai(po_id);
)sql";

// The two figures the project list shows of each project's estimate, kept
// with the revision they were computed at: the list reads them instead of
// pricing every item of every project, and computes afresh only those of a
// project changed since.
constexpr std::string_view LANGKAH_29 = R"sql(
CREATE TABLE rab_ringkas (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  revisi INTEGER NOT NULL,
  total REAL NOT NULL,
  jumlah_item INTEGER NOT NULL
);
)sql";

// An approved bill's frozen record with its line per item, apart from the
// bill's row, which keeps the totals only: the bill lists read the rows, and
// a column read past a record of megabytes walks through all of it. The
// bills already frozen are split so.
constexpr std::string_view LANGKAH_30 = R"sql(
CREATE TABLE termin_beku (
  termin_id TEXT PRIMARY KEY REFERENCES termin(id) ON DELETE CASCADE,
  hitung TEXT NOT NULL
);
INSERT INTO termin_beku(termin_id, hitung) SELECT id, hitung FROM termin WHERE hitung IS NOT NULL AND json_valid(hitung);
UPDATE termin SET hitung = json_remove(hitung, '$.item') WHERE hitung IS NOT NULL AND json_valid(hitung);
)sql";

// Each account's kept sums in whole sen, as integers: added and taken away
// again in floating point they kept the rounding error of every addition,
// and a large amount removed left those of the small ones beside it behind.
// Each paid row counts as its value rounded to the sen (halves away from
// zero), so the kept sums are always exactly the sum of their rows. They
// are made again from the rows; the old sums are not carried over.
// Beside them, the sum of every voucher's value (whatever its direction or
// state), which bounds every sum a cash book can show: a row that would carry
// it past Rp 1.000.000.000.000.000 is refused, so that each of those sums is
// exact to the rupiah (the text is tolak_jumlah's for "buku kas").
constexpr std::string_view LANGKAH_31 = R"sql(
DROP TRIGGER rekening_saldo_tambah;
DROP TRIGGER rekening_saldo_hapus;
DROP TRIGGER rekening_saldo_ubah;
DROP TABLE rekening_saldo;
CREATE TABLE rekening_saldo (
  rekening_id TEXT PRIMARY KEY,
  gerak_sen INTEGER NOT NULL DEFAULT 0,
  masuk_sen INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;
INSERT INTO rekening_saldo(rekening_id, gerak_sen)
  SELECT /* seluruh: sekali saat migrasi */ rekening_id,
    sum(CASE WHEN arah = 'masuk' THEN 1 ELSE -1 END * CAST(round(nilai * 100) AS INTEGER))
  FROM kas WHERE status = 'dibayar' AND rekening_id IS NOT NULL GROUP BY rekening_id;
INSERT INTO rekening_saldo(rekening_id, masuk_sen)
  SELECT /* seluruh: sekali saat migrasi */ rekening_ke, sum(CAST(round(nilai * 100) AS INTEGER))
  FROM kas WHERE status = 'dibayar' AND arah = 'pindah' AND rekening_ke IS NOT NULL GROUP BY rekening_ke
  ON CONFLICT (rekening_id) DO UPDATE SET masuk_sen = excluded.masuk_sen;
CREATE TRIGGER rekening_saldo_tambah AFTER INSERT ON kas WHEN new.status = 'dibayar' BEGIN
  INSERT INTO rekening_saldo(rekening_id, gerak_sen)
    SELECT new.rekening_id, CASE WHEN new.arah = 'masuk' THEN 1 ELSE -1 END * CAST(round(new.nilai * 100) AS INTEGER)
    WHERE new.rekening_id IS NOT NULL
    ON CONFLICT (rekening_id) DO UPDATE SET gerak_sen = gerak_sen + excluded.gerak_sen;
  INSERT INTO rekening_saldo(rekening_id, masuk_sen)
    SELECT new.rekening_ke, CAST(round(new.nilai * 100) AS INTEGER) WHERE new.arah = 'pindah' AND new.rekening_ke IS NOT NULL
    ON CONFLICT (rekening_id) DO UPDATE SET masuk_sen = masuk_sen + excluded.masuk_sen;
END;
CREATE TRIGGER rekening_saldo_hapus AFTER DELETE ON kas WHEN old.status = 'dibayar' BEGIN
  UPDATE rekening_saldo
    SET gerak_sen = gerak_sen - CASE WHEN old.arah = 'masuk' THEN 1 ELSE -1 END * CAST(round(old.nilai * 100) AS INTEGER)
    WHERE rekening_id = old.rekening_id;
  UPDATE rekening_saldo SET masuk_sen = masuk_sen - CAST(round(old.nilai * 100) AS INTEGER)
    WHERE old.arah = 'pindah' AND rekening_id = old.rekening_ke;
END;
CREATE TRIGGER rekening_saldo_ubah AFTER UPDATE OF status, arah, nilai, rekening_id, rekening_ke ON kas
  WHEN (old.status = 'dibayar' OR new.status = 'dibayar')
    AND (old.status IS NOT new.status OR old.arah IS NOT new.arah OR old.nilai IS NOT new.nilai
      OR old.rekening_id IS NOT new.rekening_id OR old.rekening_ke IS NOT new.rekening_ke) BEGIN
  UPDATE rekening_saldo
    SET gerak_sen = gerak_sen - CASE WHEN old.arah = 'masuk' THEN 1 ELSE -1 END * CAST(round(old.nilai * 100) AS INTEGER)
    WHERE old.status = 'dibayar' AND rekening_id = old.rekening_id;
  UPDATE rekening_saldo SET masuk_sen = masuk_sen - CAST(round(old.nilai * 100) AS INTEGER)
    WHERE old.status = 'dibayar' AND old.arah = 'pindah' AND rekening_id = old.rekening_ke;
  INSERT INTO rekening_saldo(rekening_id, gerak_sen)
    SELECT new.rekening_id, CASE WHEN new.arah = 'masuk' THEN 1 ELSE -1 END * CAST(round(new.nilai * 100) AS INTEGER)
    WHERE new.status = 'dibayar' AND new.rekening_id IS NOT NULL
    ON CONFLICT (rekening_id) DO UPDATE SET gerak_sen = gerak_sen + excluded.gerak_sen;
  INSERT INTO rekening_saldo(rekening_id, masuk_sen)
    SELECT new.rekening_ke, CAST(round(new.nilai * 100) AS INTEGER)
    WHERE new.status = 'dibayar' AND new.arah = 'pindah' AND new.rekening_ke IS NOT NULL
    ON CONFLICT (rekening_id) DO UPDATE SET masuk_sen = masuk_sen + excluded.masuk_sen;
END;
CREATE TABLE kas_jumlah (
  satu INTEGER PRIMARY KEY CHECK (satu = 1),
  kotor_sen INTEGER NOT NULL
);
INSERT INTO kas_jumlah(satu, kotor_sen)
  SELECT /* seluruh: sekali saat migrasi */ 1, coalesce(sum(abs(CAST(round(nilai * 100) AS INTEGER))), 0) FROM kas;
CREATE TRIGGER kas_jumlah_tambah AFTER INSERT ON kas BEGIN
  UPDATE kas_jumlah SET kotor_sen = kotor_sen + abs(CAST(round(new.nilai * 100) AS INTEGER));
  SELECT RAISE(ABORT, 'TOLAK: Jumlah buku kas akan melebihi Rp 1.000.000.000.000.000, batas jumlah yang masih dihitung tepat sampai rupiah: perubahan ini tidak disimpan.')
    FROM kas_jumlah WHERE kotor_sen > 100000000000000000;
END;
CREATE TRIGGER kas_jumlah_hapus AFTER DELETE ON kas BEGIN
  UPDATE kas_jumlah SET kotor_sen = kotor_sen - abs(CAST(round(old.nilai * 100) AS INTEGER));
END;
CREATE TRIGGER kas_jumlah_ubah AFTER UPDATE OF nilai ON kas WHEN old.nilai IS NOT new.nilai BEGIN
  UPDATE kas_jumlah SET kotor_sen = kotor_sen - abs(CAST(round(old.nilai * 100) AS INTEGER))
    + abs(CAST(round(new.nilai * 100) AS INTEGER));
  SELECT RAISE(ABORT, 'TOLAK: Jumlah buku kas akan melebihi Rp 1.000.000.000.000.000, batas jumlah yang masih dihitung tepat sampai rupiah: perubahan ini tidak disimpan.')
    FROM kas_jumlah WHERE kotor_sen > 100000000000000000;
END;
)sql";

// The devices (a browser, a client copy) that have signed in to an account
// on the office network: each holds a random token of which only the
// digest is kept. Guesses at the account from elsewhere do not lock them out.
constexpr std::string_view LANGKAH_32 = R"sql(
CREATE TABLE perangkat_dikenal (
  token_hash TEXT PRIMARY KEY,
  pengguna_id TEXT NOT NULL REFERENCES pengguna(id) ON DELETE CASCADE,
  dibuat TEXT NOT NULL,
  terakhir TEXT NOT NULL
) WITHOUT ROWID;
CREATE INDEX perangkat_dikenal_pengguna ON perangkat_dikenal(pengguna_id, terakhir);
)sql";

// The estimate's subtotal kept by each change's own items, so that a write
// costs the same in a project of 50 items as in one of 50,000: the exact sum
// of the counted items with their count (rab_jumlah, the sum as JumlahEksak
// keeps it), what priced each item when it was counted (rab_jumlah_item)
// and the unit price each analysis gave then (rab_jumlah_analisa). The
// triggers note what a change alters, whoever makes it (rab_kotor: an item
// `i`, an analysis `a` whose lines changed, a component price `h`, the
// project's overhead or rounding `p`), for the projects whose sum is kept;
// the next estimate write prices only those. Nothing is carried over: each
// project's sum is made at its first estimate write.
constexpr std::string_view LANGKAH_33 = R"sql(
CREATE TABLE IF NOT EXISTS rab_jumlah (
  proyek_id TEXT PRIMARY KEY,
  jumlah BLOB NOT NULL,
  jumlah_item INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS rab_jumlah_item (
  proyek_id TEXT NOT NULL,
  item_id TEXT NOT NULL,
  kode TEXT,
  volume REAL NOT NULL,
  hs_manual REAL,
  hs_kontrak REAL,
  PRIMARY KEY (proyek_id, item_id)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS rab_jumlah_item_kode ON rab_jumlah_item(proyek_id, kode);
CREATE TABLE IF NOT EXISTS rab_jumlah_analisa (
  proyek_id TEXT NOT NULL,
  kode TEXT NOT NULL,
  hs REAL NOT NULL,
  PRIMARY KEY (proyek_id, kode)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS rab_kotor (
  proyek_id TEXT NOT NULL,
  jenis TEXT NOT NULL,
  kunci TEXT NOT NULL,
  PRIMARY KEY (proyek_id, jenis, kunci)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS item_ahsp ON item(proyek_id, ahsp_kode);
CREATE INDEX IF NOT EXISTS ahsp_komp_kode ON ahsp_komp(proyek_id, kode);
CREATE TRIGGER IF NOT EXISTS rab_kotor_item_tambah AFTER INSERT ON item
  WHEN EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = new.proyek_id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci) VALUES (new.proyek_id, 'i', new.id);
END;
CREATE TRIGGER IF NOT EXISTS rab_kotor_item_hapus AFTER DELETE ON item
  WHEN EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = old.proyek_id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci) VALUES (old.proyek_id, 'i', old.id);
END;
CREATE TRIGGER IF NOT EXISTS rab_kotor_item_ubah AFTER UPDATE OF id, proyek_id, bagian_id, ahsp_kode, volume, hs_manual, hs_kontrak ON item
  WHEN old.id IS NOT new.id OR old.proyek_id IS NOT new.proyek_id OR old.bagian_id IS NOT new.bagian_id
    OR old.ahsp_kode IS NOT new.ahsp_kode OR old.volume IS NOT new.volume OR old.hs_manual IS NOT new.hs_manual
    OR old.hs_kontrak IS NOT new.hs_kontrak BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci)
    SELECT old.proyek_id, 'i', old.id WHERE EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = old.proyek_id);
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci)
    SELECT new.proyek_id, 'i', new.id WHERE EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = new.proyek_id);
END;
CREATE TRIGGER IF NOT EXISTS rab_kotor_bagian_hapus AFTER DELETE ON bagian
  WHEN EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = old.proyek_id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci)
    SELECT old.proyek_id, 'i', id FROM item WHERE bagian_id = old.id;
END;
CREATE TRIGGER IF NOT EXISTS rab_kotor_analisa_tambah AFTER INSERT ON ahsp_komp
  WHEN EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = new.proyek_id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci) VALUES (new.proyek_id, 'a', new.ahsp_kode);
END;
CREATE TRIGGER IF NOT EXISTS rab_kotor_analisa_hapus AFTER DELETE ON ahsp_komp
  WHEN EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = old.proyek_id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci) VALUES (old.proyek_id, 'a', old.ahsp_kode);
END;
CREATE TRIGGER IF NOT EXISTS rab_kotor_analisa_ubah AFTER UPDATE OF proyek_id, ahsp_kode, urut, kode, koef ON ahsp_komp
  WHEN old.proyek_id IS NOT new.proyek_id OR old.ahsp_kode IS NOT new.ahsp_kode OR old.urut IS NOT new.urut
    OR old.kode IS NOT new.kode OR old.koef IS NOT new.koef BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci)
    SELECT old.proyek_id, 'a', old.ahsp_kode WHERE EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = old.proyek_id);
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci)
    SELECT new.proyek_id, 'a', new.ahsp_kode WHERE EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = new.proyek_id);
END;
CREATE TRIGGER IF NOT EXISTS rab_kotor_harga_tambah AFTER INSERT ON harga
  WHEN EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = new.proyek_id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci) VALUES (new.proyek_id, 'h', new.kode);
END;
CREATE TRIGGER IF NOT EXISTS rab_kotor_harga_hapus AFTER DELETE ON harga
  WHEN EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = old.proyek_id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci) VALUES (old.proyek_id, 'h', old.kode);
END;
CREATE TRIGGER IF NOT EXISTS rab_kotor_harga_ubah AFTER UPDATE OF proyek_id, kode, harga ON harga
  WHEN old.proyek_id IS NOT new.proyek_id OR old.kode IS NOT new.kode OR old.harga IS NOT new.harga BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci)
    SELECT old.proyek_id, 'h', old.kode WHERE EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = old.proyek_id);
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci)
    SELECT new.proyek_id, 'h', new.kode WHERE EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = new.proyek_id);
END;
CREATE TRIGGER IF NOT EXISTS rab_kotor_proyek_ubah AFTER UPDATE OF oh, rhs ON proyek
  WHEN (old.oh IS NOT new.oh OR old.rhs IS NOT new.rhs)
    AND EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = new.id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci) VALUES (new.id, 'p', '');
END;
CREATE TRIGGER IF NOT EXISTS rab_jumlah_proyek_hapus AFTER DELETE ON proyek BEGIN
  DELETE FROM rab_jumlah WHERE proyek_id = old.id;
  DELETE FROM rab_jumlah_item WHERE proyek_id = old.id;
  DELETE FROM rab_jumlah_analisa WHERE proyek_id = old.id;
  DELETE FROM rab_kotor WHERE proyek_id = old.id;
END;
)sql";

// The frozen records of approved bills kept compact (rekaman_padat.hpp):
// each line's member names once instead of on every line, and deflated.
// The records already frozen as text are rewritten so, one at a time (each
// runs to megabytes); they read back as the same text.
constexpr std::string_view LANGKAH_34 = "";

Bantu<void> kerja_34(Db& db) {
  std::vector<std::string> id;
  {
    auto st = COBA(db.siapkan(
        "SELECT /* seluruh: sekali saat migrasi */ termin_id FROM termin_beku WHERE typeof(hitung) = 'text'"));
    while (COBA(st.langkah())) id.push_back(st.kolom_teks(0));
  }
  auto baca = COBA(db.siapkan("SELECT hitung FROM termin_beku WHERE termin_id = ?1"));
  for (const std::string& t : id) {
    baca.ulang();
    PASTIKAN(baca.ikat(1, t));
    if (!COBA(baca.langkah())) continue;
    const std::string padat = padatkan_rekaman(baca.kolom_teks_lihat(0));
    baca.ulang();
    PASTIKAN(db.ubah("UPDATE termin_beku SET hitung = ?2 WHERE termin_id = ?1", t, Blob(padat)));
  }
  return {};
}

// The estimate's kept figures (the list's totals of step 29, the exact sums
// of step 33 and what priced them) made by an earlier version's arithmetic
// are let go, every project's: each is counted again from its items, by the
// arithmetic the estimate itself uses, the first time it is needed (the
// list prices a project without kept totals; the next estimate write makes
// its sum afresh), so the list and the estimate agree to the sen.
constexpr std::string_view LANGKAH_35 = R"sql(
DELETE FROM rab_kotor;
DELETE FROM rab_jumlah_analisa;
DELETE FROM rab_jumlah_item;
DELETE FROM rab_jumlah;
DELETE FROM rab_ringkas;
)sql";

// A known device's own id, which the users page names it by (its digest
// stays the key only the server sees), and the addresses of its first and
// last sign-in. Devices known before have neither address.
constexpr std::string_view LANGKAH_36 = R"sql(
ALTER TABLE perangkat_dikenal ADD COLUMN id TEXT;
ALTER TABLE perangkat_dikenal ADD COLUMN dari_awal TEXT;
ALTER TABLE perangkat_dikenal ADD COLUMN dari_akhir TEXT;
UPDATE /* seluruh: sekali saat migrasi */ perangkat_dikenal SET id = lower(hex(randomblob(12)));
CREATE UNIQUE INDEX perangkat_dikenal_id ON perangkat_dikenal(id);
)sql";

// A table rebuilt as WITHOUT ROWID, kept in the order of its primary key:
// its definition, indexes and triggers as they stand, every row carried
// over. The triggers come back after the rows, so copying them notes
// nothing.
Bantu<void> tanpa_rowid(Db& db, std::string_view tabel) {
  std::string buat;
  std::vector<std::string> lain;
  {
    auto st = COBA(db.siapkan(
        "SELECT type, sql FROM sqlite_master WHERE tbl_name = ?1 AND sql IS NOT NULL ORDER BY type = 'trigger', name"));
    PASTIKAN(st.ikat(1, tabel));
    while (COBA(st.langkah()))
      (st.kolom_teks_lihat(0) == "table" ? buat : lain.emplace_back()) = st.kolom_teks(1);
  }
  if (buat.empty()) return std::unexpected("Tabel " + std::string(tabel) + " tidak ada");
  if (buat.ends_with("WITHOUT ROWID")) return {};
  const std::string t(tabel), lama = t + "_lama";
  PASTIKAN(db.jalankan_mentah("ALTER TABLE " + t + " RENAME TO " + lama));
  PASTIKAN(db.jalankan_mentah(buat + " WITHOUT ROWID"));
  PASTIKAN(db.jalankan_mentah("INSERT INTO " + t + " SELECT /* seluruh: sekali saat migrasi */ * FROM " + lama));
  PASTIKAN(db.jalankan_mentah("DROP TABLE " + lama));
  for (const std::string& sql : lain) PASTIKAN(db.jalankan_mentah(sql));
  return {};
}

// A bill's lines kept together in the order of their key, the bill first:
// reading one bill is one range of the table instead of a search in an
// index of every bill's lines and a lookup of each line's row.
constexpr std::string_view LANGKAH_37 = "";
Bantu<void> kerja_37(Db& db) { return tanpa_rowid(db, "termin_item"); }

// An analysis's lines kept together in the order of their key, as the
// estimate reads them (project, analysis, line): one range of the table
// instead of a search in an index of every project's lines and a lookup of
// each line's row; the search by component then finds its analyses in
// that index alone.
constexpr std::string_view LANGKAH_38 = "";
Bantu<void> kerja_38(Db& db) { return tanpa_rowid(db, "ahsp_komp"); }

// What the stock bound needs kept per material as the stock moves: the
// sum of every quantity the ledger moves of a key (received, used, the
// adjustments of a stock take), in thousandths as the ledger adds them,
// with the key's name. A stock write checked the bound by summing every
// movement the project ever made. Made from the rows already there; a
// receipt or a use deleted deletes its lines while it still names their
// project, so that they are taken out of the key's sum.
constexpr std::string_view LANGKAH_39 = R"sql(
CREATE TABLE IF NOT EXISTS stok_gerak (
  proyek_id TEXT NOT NULL,
  kunci TEXT NOT NULL,
  nama TEXT NOT NULL,
  ribuan INTEGER NOT NULL,
  PRIMARY KEY (proyek_id, kunci)
) WITHOUT ROWID;
DELETE FROM stok_gerak;
INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan)
  SELECT /* seluruh: sekali saat migrasi */ proyek_id, kunci, nama, sum(q) FROM (
    SELECT t.proyek_id AS proyek_id, b.kunci AS kunci, b.nama AS nama, abs(CAST(round(b.jumlah * 1000) AS INTEGER)) AS q
      FROM terima_baris b JOIN terima t ON t.id = b.terima_id
    UNION ALL SELECT p.proyek_id, b.kunci, b.nama, abs(CAST(round(b.jumlah * 1000) AS INTEGER)) FROM pakai_baris b JOIN pakai p ON p.id = b.pakai_id
    UNION ALL SELECT proyek_id, kunci, nama, abs(CAST(round(selisih * 1000) AS INTEGER)) FROM opname)
  GROUP BY proyek_id, kunci;
CREATE TRIGGER IF NOT EXISTS stok_gerak_terima_tambah AFTER INSERT ON terima_baris BEGIN
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan)
    SELECT proyek_id, new.kunci, new.nama, abs(CAST(round(new.jumlah * 1000) AS INTEGER)) FROM terima WHERE id = new.terima_id
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, nama = excluded.nama;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_terima_hapus AFTER DELETE ON terima_baris BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.jumlah * 1000) AS INTEGER))
    WHERE proyek_id = (SELECT proyek_id FROM terima WHERE id = old.terima_id) AND kunci = old.kunci;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_terima_ubah AFTER UPDATE OF terima_id, kunci, nama, jumlah ON terima_baris BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.jumlah * 1000) AS INTEGER))
    WHERE proyek_id = (SELECT proyek_id FROM terima WHERE id = old.terima_id) AND kunci = old.kunci;
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan)
    SELECT proyek_id, new.kunci, new.nama, abs(CAST(round(new.jumlah * 1000) AS INTEGER)) FROM terima WHERE id = new.terima_id
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, nama = excluded.nama;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_terima_induk_hapus BEFORE DELETE ON terima BEGIN
  DELETE FROM terima_baris WHERE terima_id = old.id;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_pakai_tambah AFTER INSERT ON pakai_baris BEGIN
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan)
    SELECT proyek_id, new.kunci, new.nama, abs(CAST(round(new.jumlah * 1000) AS INTEGER)) FROM pakai WHERE id = new.pakai_id
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, nama = excluded.nama;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_pakai_hapus AFTER DELETE ON pakai_baris BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.jumlah * 1000) AS INTEGER))
    WHERE proyek_id = (SELECT proyek_id FROM pakai WHERE id = old.pakai_id) AND kunci = old.kunci;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_pakai_ubah AFTER UPDATE OF pakai_id, kunci, nama, jumlah ON pakai_baris BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.jumlah * 1000) AS INTEGER))
    WHERE proyek_id = (SELECT proyek_id FROM pakai WHERE id = old.pakai_id) AND kunci = old.kunci;
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan)
    SELECT proyek_id, new.kunci, new.nama, abs(CAST(round(new.jumlah * 1000) AS INTEGER)) FROM pakai WHERE id = new.pakai_id
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, nama = excluded.nama;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_pakai_induk_hapus BEFORE DELETE ON pakai BEGIN
  DELETE FROM pakai_baris WHERE pakai_id = old.id;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_opname_tambah AFTER INSERT ON opname BEGIN
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan) VALUES (new.proyek_id, new.kunci, new.nama, abs(CAST(round(new.selisih * 1000) AS INTEGER)))
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, nama = excluded.nama;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_opname_hapus AFTER DELETE ON opname BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.selisih * 1000) AS INTEGER)) WHERE proyek_id = old.proyek_id AND kunci = old.kunci;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_opname_ubah AFTER UPDATE OF proyek_id, kunci, nama, selisih ON opname BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.selisih * 1000) AS INTEGER)) WHERE proyek_id = old.proyek_id AND kunci = old.kunci;
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan) VALUES (new.proyek_id, new.kunci, new.nama, abs(CAST(round(new.selisih * 1000) AS INTEGER)))
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, nama = excluded.nama;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_proyek_hapus AFTER DELETE ON proyek BEGIN
  DELETE FROM stok_gerak WHERE proyek_id = old.id;
END;
)sql";

// A project's own analyses (not the sector library's) by their code: the
// AHSP search lists them without reading every analysis the project took
// from the library.
constexpr std::string_view LANGKAH_40 = R"sql(
CREATE INDEX IF NOT EXISTS ahsp_sendiri ON ahsp(proyek_id, kode) WHERE sumber <> 'pupr';
)sql";

// The stock on hand of each key beside what it moved, in the same
// thousandths: received and adjusted count up, every use (on site, back to
// a supplier, to another project) down. A use record compares its lines
// with it instead of summing every line the key ever had in any project.
// Both sums are made again from the rows, so the step may run again.
constexpr std::string_view LANGKAH_41 = R"sql(
DROP TABLE IF EXISTS stok_gerak;
CREATE TABLE stok_gerak (
  proyek_id TEXT NOT NULL,
  kunci TEXT NOT NULL,
  nama TEXT NOT NULL,
  ribuan INTEGER NOT NULL,
  sisa INTEGER NOT NULL,
  PRIMARY KEY (proyek_id, kunci)
) WITHOUT ROWID;
INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan, sisa)
  SELECT /* seluruh: sekali saat migrasi */ proyek_id, kunci, nama, sum(abs(q)), sum(q) FROM (
    SELECT t.proyek_id AS proyek_id, b.kunci AS kunci, b.nama AS nama, CAST(round(b.jumlah * 1000) AS INTEGER) AS q
      FROM terima_baris b JOIN terima t ON t.id = b.terima_id
    UNION ALL SELECT p.proyek_id, b.kunci, b.nama, -CAST(round(b.jumlah * 1000) AS INTEGER)
      FROM pakai_baris b JOIN pakai p ON p.id = b.pakai_id
    UNION ALL SELECT proyek_id, kunci, nama, CAST(round(selisih * 1000) AS INTEGER) FROM opname)
  GROUP BY proyek_id, kunci;
DROP TRIGGER IF EXISTS stok_gerak_terima_tambah;
DROP TRIGGER IF EXISTS stok_gerak_terima_hapus;
DROP TRIGGER IF EXISTS stok_gerak_terima_ubah;
CREATE TRIGGER IF NOT EXISTS stok_gerak_terima_tambah AFTER INSERT ON terima_baris BEGIN
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan, sisa)
    SELECT proyek_id, new.kunci, new.nama, abs(CAST(round(new.jumlah * 1000) AS INTEGER)), CAST(round(new.jumlah * 1000) AS INTEGER) FROM terima WHERE id = new.terima_id
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, sisa = sisa + excluded.sisa,
      nama = excluded.nama;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_terima_hapus AFTER DELETE ON terima_baris BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.jumlah * 1000) AS INTEGER)), sisa = sisa - CAST(round(old.jumlah * 1000) AS INTEGER)
    WHERE proyek_id = (SELECT proyek_id FROM terima WHERE id = old.terima_id) AND kunci = old.kunci;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_terima_ubah AFTER UPDATE OF terima_id, kunci, nama, jumlah ON terima_baris BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.jumlah * 1000) AS INTEGER)), sisa = sisa - CAST(round(old.jumlah * 1000) AS INTEGER)
    WHERE proyek_id = (SELECT proyek_id FROM terima WHERE id = old.terima_id) AND kunci = old.kunci;
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan, sisa)
    SELECT proyek_id, new.kunci, new.nama, abs(CAST(round(new.jumlah * 1000) AS INTEGER)), CAST(round(new.jumlah * 1000) AS INTEGER) FROM terima WHERE id = new.terima_id
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, sisa = sisa + excluded.sisa,
      nama = excluded.nama;
END;
DROP TRIGGER IF EXISTS stok_gerak_pakai_tambah;
DROP TRIGGER IF EXISTS stok_gerak_pakai_hapus;
DROP TRIGGER IF EXISTS stok_gerak_pakai_ubah;
CREATE TRIGGER IF NOT EXISTS stok_gerak_pakai_tambah AFTER INSERT ON pakai_baris BEGIN
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan, sisa)
    SELECT proyek_id, new.kunci, new.nama, abs(CAST(round(new.jumlah * 1000) AS INTEGER)), -CAST(round(new.jumlah * 1000) AS INTEGER) FROM pakai WHERE id = new.pakai_id
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, sisa = sisa + excluded.sisa,
      nama = excluded.nama;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_pakai_hapus AFTER DELETE ON pakai_baris BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.jumlah * 1000) AS INTEGER)), sisa = sisa + CAST(round(old.jumlah * 1000) AS INTEGER)
    WHERE proyek_id = (SELECT proyek_id FROM pakai WHERE id = old.pakai_id) AND kunci = old.kunci;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_pakai_ubah AFTER UPDATE OF pakai_id, kunci, nama, jumlah ON pakai_baris BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.jumlah * 1000) AS INTEGER)), sisa = sisa + CAST(round(old.jumlah * 1000) AS INTEGER)
    WHERE proyek_id = (SELECT proyek_id FROM pakai WHERE id = old.pakai_id) AND kunci = old.kunci;
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan, sisa)
    SELECT proyek_id, new.kunci, new.nama, abs(CAST(round(new.jumlah * 1000) AS INTEGER)), -CAST(round(new.jumlah * 1000) AS INTEGER) FROM pakai WHERE id = new.pakai_id
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, sisa = sisa + excluded.sisa,
      nama = excluded.nama;
END;
DROP TRIGGER IF EXISTS stok_gerak_opname_tambah;
DROP TRIGGER IF EXISTS stok_gerak_opname_hapus;
DROP TRIGGER IF EXISTS stok_gerak_opname_ubah;
CREATE TRIGGER IF NOT EXISTS stok_gerak_opname_tambah AFTER INSERT ON opname BEGIN
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan, sisa)
    VALUES (new.proyek_id, new.kunci, new.nama, abs(CAST(round(new.selisih * 1000) AS INTEGER)), CAST(round(new.selisih * 1000) AS INTEGER))
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, sisa = sisa + excluded.sisa,
      nama = excluded.nama;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_opname_hapus AFTER DELETE ON opname BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.selisih * 1000) AS INTEGER)), sisa = sisa - CAST(round(old.selisih * 1000) AS INTEGER)
    WHERE proyek_id = old.proyek_id AND kunci = old.kunci;
END;
CREATE TRIGGER IF NOT EXISTS stok_gerak_opname_ubah AFTER UPDATE OF proyek_id, kunci, nama, selisih ON opname BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.selisih * 1000) AS INTEGER)), sisa = sisa - CAST(round(old.selisih * 1000) AS INTEGER)
    WHERE proyek_id = old.proyek_id AND kunci = old.kunci;
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan, sisa)
    VALUES (new.proyek_id, new.kunci, new.nama, abs(CAST(round(new.selisih * 1000) AS INTEGER)), CAST(round(new.selisih * 1000) AS INTEGER))
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, sisa = sisa + excluded.sisa,
      nama = excluded.nama;
END;
)sql";

// The highest unit price each order can give its project's materials (a
// line landed with its share of the order's freight and its VAT; a line of
// no quantity but a value gives 1e300, which sends the stock bound to the
// full pricing), kept per order as its lines and terms change, so that the
// bound's ceiling reads one index entry instead of every order line of the
// project on each stock write.
constexpr std::string_view LANGKAH_42 = R"sql(
CREATE TABLE IF NOT EXISTS po_plafon (
  po_id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL,
  harga REAL NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS po_plafon_proyek ON po_plafon(proyek_id, harga);
CREATE VIEW IF NOT EXISTS po_plafon_hitung AS
  SELECT o.id AS po_id, o.proyek_id AS proyek_id, coalesce((SELECT max(CASE WHEN j > 0 THEN abs(w) / j
      * (1 + CASE WHEN s > 0 THEN abs(o.ongkir) / s ELSE 0 END) * (1 + abs(o.ppn_persen) / 100.0)
      WHEN w = 0 THEN 0 ELSE 1e300 END)
    FROM (SELECT pb.jumlah AS j, coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga AS w,
      sum(coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga) OVER () AS s FROM po_baris pb WHERE pb.po_id = o.id)), 0) AS harga
  FROM po o;
DELETE FROM po_plafon;
INSERT INTO po_plafon(po_id, proyek_id, harga) SELECT /* seluruh: sekali saat migrasi */ * FROM po_plafon_hitung;
CREATE TRIGGER IF NOT EXISTS po_plafon_baris_tambah AFTER INSERT ON po_baris BEGIN
  INSERT OR REPLACE INTO po_plafon(po_id, proyek_id, harga) SELECT * FROM po_plafon_hitung WHERE po_id = new.po_id;
END;
CREATE TRIGGER IF NOT EXISTS po_plafon_baris_hapus AFTER DELETE ON po_baris BEGIN
  INSERT OR REPLACE INTO po_plafon(po_id, proyek_id, harga) SELECT * FROM po_plafon_hitung WHERE po_id = old.po_id;
END;
CREATE TRIGGER IF NOT EXISTS po_plafon_baris_ubah AFTER UPDATE OF po_id, jumlah, jumlah_beli, harga ON po_baris BEGIN
  INSERT OR REPLACE INTO po_plafon(po_id, proyek_id, harga)
    SELECT * FROM po_plafon_hitung WHERE po_id IN (old.po_id, new.po_id);
END;
CREATE TRIGGER IF NOT EXISTS po_plafon_ubah AFTER UPDATE OF id, proyek_id, ongkir, ppn_persen ON po BEGIN
  DELETE FROM po_plafon WHERE po_id = old.id;
  INSERT OR REPLACE INTO po_plafon(po_id, proyek_id, harga) SELECT * FROM po_plafon_hitung WHERE po_id = new.id;
END;
CREATE TRIGGER IF NOT EXISTS po_plafon_hapus AFTER DELETE ON po BEGIN
  DELETE FROM po_plafon WHERE po_id = old.id;
END;
)sql";

// What the stock bound's tighter ceiling reads per material, so that it
// prices each key at the highest price any source can give that key
// instead of the highest of the whole project:
// - each order's highest landed unit price per key (po_plafon's price,
//   line by line), kept per order and key as its lines and terms change;
// - each key's codes (a use line is priced by its own code, the stock by
//   the key's first row's) with a quantity no figure of their rows can
//   pass: every row's quantity in thousandths rounded down, plus one, so
//   that a line written to more places still counts whole;
// - the rebar variants by the key they give their diameters;
// - beside each key and code, the highest unit price the three give it,
//   kept as they change (a change clears the prices it touches, and a
//   cleared or new row is priced again), so that the ceiling reads one row
//   per key and code instead of four lookups.
constexpr std::string_view LANGKAH_43 = R"sql(
CREATE TABLE IF NOT EXISTS po_plafon_kunci (
  po_id TEXT NOT NULL,
  kunci TEXT NOT NULL,
  proyek_id TEXT NOT NULL,
  harga REAL NOT NULL,
  PRIMARY KEY (po_id, kunci)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS po_plafon_kunci_proyek ON po_plafon_kunci(proyek_id, kunci, harga);
CREATE VIEW IF NOT EXISTS po_baris_plafon AS
  SELECT x.po_id AS po_id, x.kunci AS kunci, o.proyek_id AS proyek_id, CASE WHEN x.j > 0 THEN abs(x.w) / x.j
      * (1 + CASE WHEN x.s > 0 THEN abs(o.ongkir) / x.s ELSE 0 END) * (1 + abs(o.ppn_persen) / 100.0)
      WHEN x.w = 0 THEN 0 ELSE 1e300 END AS harga
  FROM (SELECT pb.po_id AS po_id, pb.kunci AS kunci, pb.jumlah AS j, coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga AS w,
      sum(coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga) OVER (PARTITION BY pb.po_id) AS s FROM po_baris pb) x
  JOIN po o ON o.id = x.po_id;
DELETE FROM po_plafon_kunci;
INSERT INTO po_plafon_kunci(po_id, kunci, proyek_id, harga)
  SELECT /* seluruh: sekali saat migrasi */ po_id, kunci, proyek_id, max(harga) FROM po_baris_plafon GROUP BY po_id, kunci;
CREATE TRIGGER IF NOT EXISTS po_plafon_kunci_baris_tambah AFTER INSERT ON po_baris BEGIN
  DELETE FROM po_plafon_kunci WHERE po_id = new.po_id;
  INSERT INTO po_plafon_kunci(po_id, kunci, proyek_id, harga)
    SELECT po_id, kunci, proyek_id, max(harga) FROM po_baris_plafon WHERE po_id = new.po_id GROUP BY kunci;
END;
CREATE TRIGGER IF NOT EXISTS po_plafon_kunci_baris_hapus AFTER DELETE ON po_baris BEGIN
  DELETE FROM po_plafon_kunci WHERE po_id = old.po_id;
  INSERT INTO po_plafon_kunci(po_id, kunci, proyek_id, harga)
    SELECT po_id, kunci, proyek_id, max(harga) FROM po_baris_plafon WHERE po_id = old.po_id GROUP BY kunci;
END;
CREATE TRIGGER IF NOT EXISTS po_plafon_kunci_baris_ubah AFTER UPDATE OF po_id, kunci, jumlah, jumlah_beli, harga ON po_baris BEGIN
  DELETE FROM po_plafon_kunci WHERE po_id IN (old.po_id, new.po_id);
  INSERT INTO po_plafon_kunci(po_id, kunci, proyek_id, harga)
    SELECT po_id, kunci, proyek_id, max(harga) FROM po_baris_plafon WHERE po_id = old.po_id GROUP BY kunci;
  INSERT INTO po_plafon_kunci(po_id, kunci, proyek_id, harga)
    SELECT po_id, kunci, proyek_id, max(harga) FROM po_baris_plafon WHERE po_id = new.po_id AND new.po_id <> old.po_id
    GROUP BY kunci;
END;
CREATE TRIGGER IF NOT EXISTS po_plafon_kunci_ubah AFTER UPDATE OF id, proyek_id, ongkir, ppn_persen ON po BEGIN
  DELETE FROM po_plafon_kunci WHERE po_id IN (old.id, new.id);
  INSERT INTO po_plafon_kunci(po_id, kunci, proyek_id, harga)
    SELECT po_id, kunci, proyek_id, max(harga) FROM po_baris_plafon WHERE po_id = new.id GROUP BY kunci;
END;
CREATE TRIGGER IF NOT EXISTS po_plafon_kunci_hapus AFTER DELETE ON po BEGIN
  DELETE FROM po_plafon_kunci WHERE po_id = old.id;
END;
CREATE INDEX IF NOT EXISTS varian_kunci ON varian(proyek_id, (induk || '#' || kode));
CREATE TABLE IF NOT EXISTS stok_kode (
  proyek_id TEXT NOT NULL,
  kunci TEXT NOT NULL,
  kode TEXT NOT NULL,
  atas INTEGER NOT NULL,
  harga REAL,
  PRIMARY KEY (proyek_id, kunci, kode)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS stok_kode_kode ON stok_kode(proyek_id, kode);
CREATE VIEW IF NOT EXISTS stok_kode_plafon AS
  SELECT s.proyek_id AS proyek_id, s.kunci AS kunci, s.kode AS kode, max(
      coalesce((SELECT abs(coalesce(r.harga, h.harga)) FROM harga h LEFT JOIN rap_harga r
        ON r.proyek_id = h.proyek_id AND r.kode = h.kode WHERE h.proyek_id = s.proyek_id AND h.kode = s.kode), 0),
      coalesce((SELECT max(harga) FROM po_plafon_kunci WHERE proyek_id = s.proyek_id AND kunci = s.kunci), 0),
      coalesce((SELECT max(abs(harga_kg)) FROM varian WHERE proyek_id = s.proyek_id AND induk || '#' || kode = +s.kunci),
        0)) AS harga
  FROM stok_kode s;
DELETE FROM stok_kode;
INSERT INTO stok_kode(proyek_id, kunci, kode, atas)
  SELECT /* seluruh: sekali saat migrasi */ proyek_id, kunci, kode, sum(q) FROM (
    SELECT t.proyek_id AS proyek_id, b.kunci AS kunci, b.kode AS kode, CAST(abs(b.jumlah) * 1000 AS INTEGER) + 1 AS q
      FROM terima_baris b JOIN terima t ON t.id = b.terima_id
    UNION ALL SELECT p.proyek_id, b.kunci, b.kode, CAST(abs(b.jumlah) * 1000 AS INTEGER) + 1
      FROM pakai_baris b JOIN pakai p ON p.id = b.pakai_id
    UNION ALL SELECT proyek_id, kunci, kode, CAST(abs(selisih) * 1000 AS INTEGER) + 1 FROM opname)
  GROUP BY proyek_id, kunci, kode;
UPDATE stok_kode SET harga = (SELECT /* seluruh: sekali saat migrasi */ v.harga FROM stok_kode_plafon v
  WHERE v.proyek_id = stok_kode.proyek_id AND v.kunci = stok_kode.kunci AND v.kode = stok_kode.kode);
CREATE TRIGGER IF NOT EXISTS stok_kode_baru AFTER INSERT ON stok_kode BEGIN
  UPDATE stok_kode SET harga = (SELECT v.harga FROM stok_kode_plafon v WHERE v.proyek_id = stok_kode.proyek_id
    AND v.kunci = stok_kode.kunci AND v.kode = stok_kode.kode)
    WHERE proyek_id = new.proyek_id AND kunci = new.kunci AND kode = new.kode;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_lama AFTER UPDATE OF harga ON stok_kode WHEN new.harga IS NULL BEGIN
  UPDATE stok_kode SET harga = (SELECT v.harga FROM stok_kode_plafon v WHERE v.proyek_id = stok_kode.proyek_id
    AND v.kunci = stok_kode.kunci AND v.kode = stok_kode.kode)
    WHERE proyek_id = new.proyek_id AND kunci = new.kunci AND kode = new.kode;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_harga_tambah AFTER INSERT ON harga BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = new.proyek_id AND kode = new.kode;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_harga_ubah AFTER UPDATE OF proyek_id, kode, harga ON harga BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = old.proyek_id AND kode = old.kode;
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = new.proyek_id AND kode = new.kode;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_harga_hapus AFTER DELETE ON harga BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = old.proyek_id AND kode = old.kode;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_rap_tambah AFTER INSERT ON rap_harga BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = new.proyek_id AND kode = new.kode;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_rap_ubah AFTER UPDATE OF proyek_id, kode, harga ON rap_harga BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = old.proyek_id AND kode = old.kode;
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = new.proyek_id AND kode = new.kode;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_rap_hapus AFTER DELETE ON rap_harga BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = old.proyek_id AND kode = old.kode;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_varian_tambah AFTER INSERT ON varian BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = new.proyek_id AND kunci = new.induk || '#' || new.kode;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_varian_ubah AFTER UPDATE OF proyek_id, induk, kode, harga_kg ON varian BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = old.proyek_id AND kunci = old.induk || '#' || old.kode;
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = new.proyek_id AND kunci = new.induk || '#' || new.kode;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_varian_hapus AFTER DELETE ON varian BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = old.proyek_id AND kunci = old.induk || '#' || old.kode;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_po_tambah AFTER INSERT ON po_plafon_kunci BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = new.proyek_id AND kunci = new.kunci;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_po_hapus AFTER DELETE ON po_plafon_kunci BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = old.proyek_id AND kunci = old.kunci;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_terima_tambah AFTER INSERT ON terima_baris BEGIN
  INSERT INTO stok_kode(proyek_id, kunci, kode, atas)
    SELECT proyek_id, new.kunci, new.kode, CAST(abs(new.jumlah) * 1000 AS INTEGER) + 1 FROM terima WHERE id = new.terima_id
    ON CONFLICT (proyek_id, kunci, kode) DO UPDATE SET atas = atas + excluded.atas;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_terima_hapus AFTER DELETE ON terima_baris BEGIN
  UPDATE stok_kode SET atas = atas - (CAST(abs(old.jumlah) * 1000 AS INTEGER) + 1)
    WHERE proyek_id = (SELECT proyek_id FROM terima WHERE id = old.terima_id) AND kunci = old.kunci AND kode = old.kode;
  DELETE FROM stok_kode
    WHERE proyek_id = (SELECT proyek_id FROM terima WHERE id = old.terima_id) AND kunci = old.kunci AND kode = old.kode
      AND atas <= 0;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_terima_ubah AFTER UPDATE OF terima_id, kode, kunci, jumlah ON terima_baris BEGIN
  UPDATE stok_kode SET atas = atas - (CAST(abs(old.jumlah) * 1000 AS INTEGER) + 1)
    WHERE proyek_id = (SELECT proyek_id FROM terima WHERE id = old.terima_id) AND kunci = old.kunci AND kode = old.kode;
  DELETE FROM stok_kode
    WHERE proyek_id = (SELECT proyek_id FROM terima WHERE id = old.terima_id) AND kunci = old.kunci AND kode = old.kode
      AND atas <= 0;
  INSERT INTO stok_kode(proyek_id, kunci, kode, atas)
    SELECT proyek_id, new.kunci, new.kode, CAST(abs(new.jumlah) * 1000 AS INTEGER) + 1 FROM terima WHERE id = new.terima_id
    ON CONFLICT (proyek_id, kunci, kode) DO UPDATE SET atas = atas + excluded.atas;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_pakai_tambah AFTER INSERT ON pakai_baris BEGIN
  INSERT INTO stok_kode(proyek_id, kunci, kode, atas)
    SELECT proyek_id, new.kunci, new.kode, CAST(abs(new.jumlah) * 1000 AS INTEGER) + 1 FROM pakai WHERE id = new.pakai_id
    ON CONFLICT (proyek_id, kunci, kode) DO UPDATE SET atas = atas + excluded.atas;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_pakai_hapus AFTER DELETE ON pakai_baris BEGIN
  UPDATE stok_kode SET atas = atas - (CAST(abs(old.jumlah) * 1000 AS INTEGER) + 1)
    WHERE proyek_id = (SELECT proyek_id FROM pakai WHERE id = old.pakai_id) AND kunci = old.kunci AND kode = old.kode;
  DELETE FROM stok_kode
    WHERE proyek_id = (SELECT proyek_id FROM pakai WHERE id = old.pakai_id) AND kunci = old.kunci AND kode = old.kode
      AND atas <= 0;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_pakai_ubah AFTER UPDATE OF pakai_id, kode, kunci, jumlah ON pakai_baris BEGIN
  UPDATE stok_kode SET atas = atas - (CAST(abs(old.jumlah) * 1000 AS INTEGER) + 1)
    WHERE proyek_id = (SELECT proyek_id FROM pakai WHERE id = old.pakai_id) AND kunci = old.kunci AND kode = old.kode;
  DELETE FROM stok_kode
    WHERE proyek_id = (SELECT proyek_id FROM pakai WHERE id = old.pakai_id) AND kunci = old.kunci AND kode = old.kode
      AND atas <= 0;
  INSERT INTO stok_kode(proyek_id, kunci, kode, atas)
    SELECT proyek_id, new.kunci, new.kode, CAST(abs(new.jumlah) * 1000 AS INTEGER) + 1 FROM pakai WHERE id = new.pakai_id
    ON CONFLICT (proyek_id, kunci, kode) DO UPDATE SET atas = atas + excluded.atas;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_opname_tambah AFTER INSERT ON opname BEGIN
  INSERT INTO stok_kode(proyek_id, kunci, kode, atas)
    VALUES (new.proyek_id, new.kunci, new.kode, CAST(abs(new.selisih) * 1000 AS INTEGER) + 1)
    ON CONFLICT (proyek_id, kunci, kode) DO UPDATE SET atas = atas + excluded.atas;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_opname_hapus AFTER DELETE ON opname BEGIN
  UPDATE stok_kode SET atas = atas - (CAST(abs(old.selisih) * 1000 AS INTEGER) + 1)
    WHERE proyek_id = old.proyek_id AND kunci = old.kunci AND kode = old.kode;
  DELETE FROM stok_kode WHERE proyek_id = old.proyek_id AND kunci = old.kunci AND kode = old.kode AND atas <= 0;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_opname_ubah AFTER UPDATE OF proyek_id, kode, kunci, selisih ON opname BEGIN
  UPDATE stok_kode SET atas = atas - (CAST(abs(old.selisih) * 1000 AS INTEGER) + 1)
    WHERE proyek_id = old.proyek_id AND kunci = old.kunci AND kode = old.kode;
  DELETE FROM stok_kode WHERE proyek_id = old.proyek_id AND kunci = old.kunci AND kode = old.kode AND atas <= 0;
  INSERT INTO stok_kode(proyek_id, kunci, kode, atas)
    VALUES (new.proyek_id, new.kunci, new.kode, CAST(abs(new.selisih) * 1000 AS INTEGER) + 1)
    ON CONFLICT (proyek_id, kunci, kode) DO UPDATE SET atas = atas + excluded.atas;
END;
CREATE TRIGGER IF NOT EXISTS stok_kode_proyek_hapus AFTER DELETE ON proyek BEGIN
  DELETE FROM stok_kode WHERE proyek_id = old.id;
END;
)sql";

// What the estimate's sum keeps of each analysis, made so that a price many
// analyses use moves each by its own lines of that component: the exact sum
// of its lines' amounts beside its unit price, the analyses of a project in
// blocks (a thousand rows to write where each analysis was one), the lines
// of a component with their analysis and coefficient in its index, and a
// price's note with the price it had when the sum was made. The kept sums
// of earlier steps are let go: each project's is made afresh from its items
// the first time it is needed.
constexpr std::string_view LANGKAH_44 = R"sql(
DROP INDEX IF EXISTS ahsp_komp_kode;
CREATE INDEX ahsp_komp_kode ON ahsp_komp(proyek_id, kode, ahsp_kode, koef);
DELETE FROM rab_jumlah_item;
DELETE FROM rab_jumlah;
DROP TABLE IF EXISTS rab_jumlah_analisa;
CREATE TABLE rab_jumlah_analisa (
  proyek_id TEXT NOT NULL,
  blok INTEGER NOT NULL,
  isi BLOB NOT NULL,
  PRIMARY KEY (proyek_id, blok)
) WITHOUT ROWID;
DROP TABLE IF EXISTS rab_kotor;
CREATE TABLE rab_kotor (
  proyek_id TEXT NOT NULL,
  jenis TEXT NOT NULL,
  kunci TEXT NOT NULL,
  lama REAL,
  PRIMARY KEY (proyek_id, jenis, kunci)
) WITHOUT ROWID;
DROP TRIGGER IF EXISTS rab_kotor_harga_tambah;
DROP TRIGGER IF EXISTS rab_kotor_harga_hapus;
DROP TRIGGER IF EXISTS rab_kotor_harga_ubah;
CREATE TRIGGER rab_kotor_harga_tambah AFTER INSERT ON harga
  WHEN EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = new.proyek_id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci, lama) VALUES (new.proyek_id, 'h', new.kode, NULL);
END;
CREATE TRIGGER rab_kotor_harga_hapus AFTER DELETE ON harga
  WHEN EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = old.proyek_id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci, lama) VALUES (old.proyek_id, 'h', old.kode, old.harga);
END;
CREATE TRIGGER rab_kotor_harga_ubah AFTER UPDATE OF proyek_id, kode, harga ON harga
  WHEN old.proyek_id IS NOT new.proyek_id OR old.kode IS NOT new.kode OR old.harga IS NOT new.harga BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci, lama)
    SELECT old.proyek_id, 'h', old.kode, old.harga WHERE EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = old.proyek_id);
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci, lama)
    SELECT new.proyek_id, 'h', new.kode, NULL
    WHERE EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = new.proyek_id);
END;
)sql";

// The project's own analyses (not the library copies) as the search reads
// them: each one's code and description in a trigram index, so that a
// search word narrows the analyses to those holding it before the exact
// matching. The texts are indexed as written, with what the search's
// lower-case mapping and normalising change besides case made alike here:
// the dotted capital I as "i" (the index folds it elsewhere) and the
// apostrophes dropped (the search joins the letters around them;
// ahsp_cari_teks). The indexed texts are kept beside their key
// (ahsp_cari_isi, the index's content), so that a row leaves the index with
// exactly what went in, whatever wrote the analysis (a replaced row too);
// the index's row is that table's id, which a vacuum keeps.
constexpr std::string_view LANGKAH_45 = R"sql(
CREATE TABLE IF NOT EXISTS ahsp_cari_isi (
  id INTEGER PRIMARY KEY,
  proyek_id TEXT NOT NULL,
  kode TEXT NOT NULL,
  kode_cari TEXT NOT NULL,
  uraian_cari TEXT NOT NULL,
  UNIQUE (proyek_id, kode)
);
CREATE VIRTUAL TABLE IF NOT EXISTS ahsp_cari USING fts5(kode_cari, uraian_cari, content='ahsp_cari_isi', content_rowid='id', tokenize='trigram');
CREATE VIEW IF NOT EXISTS ahsp_cari_teks AS
  SELECT proyek_id, kode, replace(kode, char(304), 'i') AS kode_cari,
    replace(replace(replace(replace(uraian, char(304), 'i'), '''', ''), '`', ''), char(8217), '') AS uraian_cari
  FROM ahsp WHERE sumber <> 'pupr';
DELETE FROM ahsp_cari_isi;
INSERT INTO ahsp_cari_isi(proyek_id, kode, kode_cari, uraian_cari)
  SELECT /* seluruh: sekali saat migrasi */ proyek_id, kode, kode_cari, uraian_cari FROM ahsp_cari_teks;
INSERT INTO ahsp_cari(ahsp_cari) VALUES ('rebuild');
CREATE TRIGGER IF NOT EXISTS ahsp_cari_isi_tambah AFTER INSERT ON ahsp_cari_isi BEGIN
  INSERT INTO ahsp_cari(rowid, kode_cari, uraian_cari) VALUES (new.id, new.kode_cari, new.uraian_cari);
END;
CREATE TRIGGER IF NOT EXISTS ahsp_cari_isi_hapus AFTER DELETE ON ahsp_cari_isi BEGIN
  INSERT INTO ahsp_cari(ahsp_cari, rowid, kode_cari, uraian_cari) VALUES ('delete', old.id, old.kode_cari, old.uraian_cari);
END;
CREATE TRIGGER IF NOT EXISTS ahsp_cari_tambah AFTER INSERT ON ahsp BEGIN
  DELETE FROM ahsp_cari_isi WHERE proyek_id = new.proyek_id AND kode = new.kode;
  INSERT INTO ahsp_cari_isi(proyek_id, kode, kode_cari, uraian_cari)
    SELECT proyek_id, kode, kode_cari, uraian_cari FROM ahsp_cari_teks WHERE proyek_id = new.proyek_id AND kode = new.kode;
END;
CREATE TRIGGER IF NOT EXISTS ahsp_cari_ubah AFTER UPDATE OF proyek_id, kode, uraian, sumber ON ahsp BEGIN
  DELETE FROM ahsp_cari_isi
    WHERE (proyek_id = old.proyek_id AND kode = old.kode) OR (proyek_id = new.proyek_id AND kode = new.kode);
  INSERT INTO ahsp_cari_isi(proyek_id, kode, kode_cari, uraian_cari)
    SELECT proyek_id, kode, kode_cari, uraian_cari FROM ahsp_cari_teks WHERE proyek_id = new.proyek_id AND kode = new.kode;
END;
CREATE TRIGGER IF NOT EXISTS ahsp_cari_hapus AFTER DELETE ON ahsp BEGIN
  DELETE FROM ahsp_cari_isi WHERE proyek_id = old.proyek_id AND kode = old.kode;
END;
)sql";

// The search's index again, with each project's analyses in a rowid range
// of their own (the project's number, kept in ahsp_cari_proyek, times 2^32
// plus a sequence), so that a search reads its own project's part of each
// trigram's list and never the rest of the workspace. Beside the texts, the
// marks of what normalising a description may join into a run of digits
// found nowhere in the text as written (a size: an "x", "X" or "×" after a
// digit, a blank or the "m" of its unit, whose unit and blanks it drops
// before what follows) or rewrite into a mix word (a ":" after a digit, a
// blank or the end of "pc", "sp", "kp" or "semen", before a digit or a
// blank): a search word that needs them reads every analysis marked ("=x="
// and "=:=", whose trigrams no description's words share).
// The index made anew is merged into one part, which each trigram's list
// is read from once. (No conflict clause in the triggers: a writer's
// INSERT OR REPLACE on ahsp would turn it into its own, and so renumber a
// project.)
constexpr std::string_view LANGKAH_46 = R"sql(
DROP TRIGGER IF EXISTS ahsp_cari_isi_tambah;
DROP TRIGGER IF EXISTS ahsp_cari_isi_hapus;
DROP TRIGGER IF EXISTS ahsp_cari_tambah;
DROP TRIGGER IF EXISTS ahsp_cari_ubah;
DROP TRIGGER IF EXISTS ahsp_cari_hapus;
DROP TRIGGER IF EXISTS ahsp_cari_proyek_hapus;
DROP TABLE IF EXISTS ahsp_cari;
DROP TABLE IF EXISTS ahsp_cari_isi;
DROP TABLE IF EXISTS ahsp_cari_proyek;
DROP VIEW IF EXISTS ahsp_cari_teks;
DROP VIEW IF EXISTS ahsp_cari_baru;
CREATE TABLE ahsp_cari_proyek (
  nomor INTEGER PRIMARY KEY,
  proyek_id TEXT NOT NULL UNIQUE
);
CREATE TABLE ahsp_cari_isi (
  id INTEGER PRIMARY KEY,
  proyek_id TEXT NOT NULL,
  kode TEXT NOT NULL,
  kode_cari TEXT NOT NULL,
  uraian_cari TEXT NOT NULL,
  tanda TEXT NOT NULL,
  UNIQUE (proyek_id, kode)
);
CREATE VIRTUAL TABLE ahsp_cari USING fts5(kode_cari, uraian_cari, tanda, content='ahsp_cari_isi', content_rowid='id', tokenize='trigram');
CREATE VIEW ahsp_cari_teks AS
  SELECT proyek_id, kode, replace(kode, char(304), 'i') AS kode_cari,
    replace(replace(replace(replace(uraian, char(304), 'i'), '''', ''), '`', ''), char(8217), '') AS uraian_cari,
    trim(CASE WHEN uraian GLOB '*[^a-ln-zA-LN-Z][xX' || char(215) || ']*' THEN '=x=' ELSE '' END ||
      CASE WHEN uraian GLOB '*[^abd-moq-zABD-MOQ-Z]:[^a-zA-Z]*' THEN ' =:=' ELSE '' END) AS tanda
  FROM ahsp WHERE sumber <> 'pupr';
-- An analysis's row as it enters the index: after the last of its project.
CREATE VIEW ahsp_cari_baru AS
  SELECT coalesce((SELECT max(i.id) FROM ahsp_cari_isi i
      WHERE i.id >= p.nomor * 4294967296 AND i.id < (p.nomor + 1) * 4294967296), p.nomor * 4294967296) + 1 AS id,
    t.proyek_id, t.kode, t.kode_cari, t.uraian_cari, t.tanda
  FROM ahsp_cari_teks t JOIN ahsp_cari_proyek p ON p.proyek_id = t.proyek_id;
INSERT INTO ahsp_cari_proyek(proyek_id)
  SELECT /* seluruh: sekali saat migrasi */ DISTINCT proyek_id FROM ahsp WHERE sumber <> 'pupr' ORDER BY proyek_id;
INSERT INTO ahsp_cari_isi(id, proyek_id, kode, kode_cari, uraian_cari, tanda)
  SELECT /* seluruh: sekali saat migrasi */
    p.nomor * 4294967296 + row_number() OVER (PARTITION BY t.proyek_id ORDER BY t.kode),
    t.proyek_id, t.kode, t.kode_cari, t.uraian_cari, t.tanda
  FROM ahsp_cari_teks t JOIN ahsp_cari_proyek p ON p.proyek_id = t.proyek_id;
INSERT INTO ahsp_cari(ahsp_cari) VALUES ('rebuild');
INSERT INTO ahsp_cari(ahsp_cari) VALUES ('optimize');
CREATE TRIGGER ahsp_cari_isi_tambah AFTER INSERT ON ahsp_cari_isi BEGIN
  INSERT INTO ahsp_cari(rowid, kode_cari, uraian_cari, tanda) VALUES (new.id, new.kode_cari, new.uraian_cari, new.tanda);
END;
CREATE TRIGGER ahsp_cari_isi_hapus AFTER DELETE ON ahsp_cari_isi BEGIN
  INSERT INTO ahsp_cari(ahsp_cari, rowid, kode_cari, uraian_cari, tanda)
    VALUES ('delete', old.id, old.kode_cari, old.uraian_cari, old.tanda);
END;
CREATE TRIGGER ahsp_cari_tambah AFTER INSERT ON ahsp BEGIN
  DELETE FROM ahsp_cari_isi WHERE proyek_id = new.proyek_id AND kode = new.kode;
  INSERT INTO ahsp_cari_proyek(proyek_id) SELECT new.proyek_id
    WHERE new.sumber <> 'pupr' AND NOT EXISTS (SELECT 1 FROM ahsp_cari_proyek WHERE proyek_id = new.proyek_id);
  INSERT INTO ahsp_cari_isi(id, proyek_id, kode, kode_cari, uraian_cari, tanda)
    SELECT id, proyek_id, kode, kode_cari, uraian_cari, tanda FROM ahsp_cari_baru
    WHERE proyek_id = new.proyek_id AND kode = new.kode;
END;
CREATE TRIGGER ahsp_cari_ubah AFTER UPDATE OF proyek_id, kode, uraian, sumber ON ahsp BEGIN
  DELETE FROM ahsp_cari_isi
    WHERE (proyek_id = old.proyek_id AND kode = old.kode) OR (proyek_id = new.proyek_id AND kode = new.kode);
  INSERT INTO ahsp_cari_proyek(proyek_id) SELECT new.proyek_id
    WHERE new.sumber <> 'pupr' AND NOT EXISTS (SELECT 1 FROM ahsp_cari_proyek WHERE proyek_id = new.proyek_id);
  INSERT INTO ahsp_cari_isi(id, proyek_id, kode, kode_cari, uraian_cari, tanda)
    SELECT id, proyek_id, kode, kode_cari, uraian_cari, tanda FROM ahsp_cari_baru
    WHERE proyek_id = new.proyek_id AND kode = new.kode;
END;
CREATE TRIGGER ahsp_cari_hapus AFTER DELETE ON ahsp BEGIN
  DELETE FROM ahsp_cari_isi WHERE proyek_id = old.proyek_id AND kode = old.kode;
END;
CREATE TRIGGER ahsp_cari_proyek_hapus AFTER DELETE ON proyek BEGIN
  DELETE FROM ahsp_cari_proyek WHERE proyek_id = old.id;
END;
)sql";

// What the next bill's calculation reads of an approved bill's frozen
// record (its cumulative volume per item and three totals), kept beside it
// when it is frozen so that it is read without the record's every line.
// Any write of the record drops what is kept, and the record is read
// instead: what is kept is never older than its record. The records frozen
// before this step have nothing kept and are read as before.
constexpr std::string_view LANGKAH_47 = R"sql(
CREATE TABLE IF NOT EXISTS termin_beku_vol (
  termin_id TEXT PRIMARY KEY REFERENCES termin(id) ON DELETE CASCADE,
  isi BLOB NOT NULL
);
CREATE TRIGGER IF NOT EXISTS termin_beku_vol_tambah AFTER INSERT ON termin_beku BEGIN
  DELETE FROM termin_beku_vol WHERE termin_id = new.termin_id;
END;
CREATE TRIGGER IF NOT EXISTS termin_beku_vol_ubah AFTER UPDATE ON termin_beku BEGIN
  DELETE FROM termin_beku_vol WHERE termin_id IN (old.termin_id, new.termin_id);
END;
CREATE TRIGGER IF NOT EXISTS termin_beku_vol_hapus AFTER DELETE ON termin_beku BEGIN
  DELETE FROM termin_beku_vol WHERE termin_id = old.termin_id;
END;
)sql";

// The contract's baseline schedule (a line per item, megabytes at a large
// contractor's size) in a table of its own: in the contract's row every
// read of a term after it walked the whole value's pages, and every change
// of a term wrote them all again.
constexpr std::string_view LANGKAH_48 = R"sql(
CREATE TABLE IF NOT EXISTS kontrak_jadwal_dasar (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  jadwal TEXT NOT NULL
);
)sql";
// A file whose contract row no longer holds the column (the step run
// again) has nothing to move.
Bantu<void> kerja_48(Db& db) {
  if (COBA(db.nilai<int64_t>("SELECT count(*) FROM pragma_table_info('kontrak') WHERE name = 'jadwal_dasar'"))
          .value_or(0) == 0)
    return {};
  PASTIKAN(db.jalankan_mentah(
      "INSERT OR REPLACE INTO kontrak_jadwal_dasar(proyek_id, jadwal) SELECT /* seluruh: sekali saat migrasi */ "
      "proyek_id, jadwal_dasar FROM kontrak WHERE jadwal_dasar IS NOT NULL"));
  return db.jalankan_mentah("ALTER TABLE kontrak DROP COLUMN jadwal_dasar");
}

// A third mark of the search's index beside the size's and the mix's: a
// description that may name a concrete grade, with each grade's number as
// written, so that a search of a grade alone ("k 225", which the search
// turns into f'c) reads the analyses of that grade, not every own analysis
// of the project. The rows whose mark changes are
// written again with their ids, so that the trigram index follows.
constexpr std::string_view LANGKAH_49 = R"sql(
DROP VIEW IF EXISTS ahsp_cari_teks;
CREATE VIEW ahsp_cari_teks AS
  SELECT proyek_id, kode, replace(kode, char(304), 'i') AS kode_cari,
    replace(replace(replace(replace(uraian, char(304), 'i'), '''', ''), '`', ''), char(8217), '') AS uraian_cari,
    trim(CASE WHEN uraian GLOB '*[^a-ln-zA-LN-Z][xX' || char(215) || ']*' THEN '=x=' ELSE '' END ||
      CASE WHEN uraian GLOB '*[^abd-moq-zABD-MOQ-Z]:[^a-zA-Z]*' THEN ' =:=' ELSE '' END ||
      tanda_mutu(uraian)) AS tanda
  FROM ahsp WHERE sumber <> 'pupr';
DROP TABLE IF EXISTS ahsp_cari_tanda_baru;
CREATE TABLE ahsp_cari_tanda_baru AS
  SELECT /* seluruh: sekali saat migrasi */ i.id AS id, i.proyek_id AS proyek_id, i.kode AS kode,
    i.kode_cari AS kode_cari, i.uraian_cari AS uraian_cari, t.tanda AS tanda
  FROM ahsp_cari_isi i JOIN ahsp_cari_teks t ON t.proyek_id = i.proyek_id AND t.kode = i.kode
  WHERE t.tanda <> i.tanda;
DELETE FROM ahsp_cari_isi WHERE id IN (SELECT id FROM ahsp_cari_tanda_baru);
INSERT INTO ahsp_cari_isi(id, proyek_id, kode, kode_cari, uraian_cari, tanda)
  SELECT id, proyek_id, kode, kode_cari, uraian_cari, tanda FROM ahsp_cari_tanda_baru;
DROP TABLE ahsp_cari_tanda_baru;
)sql";

// The items of a volume below 0 (an older file or an imported workbook may
// hold them), by project and section: a bill read in parts walks
// their sections too, since such an item warns of a volume past contract
// even with no line.
constexpr std::string_view LANGKAH_50 = R"sql(
CREATE INDEX IF NOT EXISTS item_volume_minus ON item(proyek_id, bagian_id) WHERE volume < 0;
)sql";

// The search's index holds each description as the search compares it
// (normalised: lower case, sizes, mixes and short words joined as the
// search words are), so that a piece of a search word stands in the
// indexed text exactly where it stands in the compared one, except inside
// a K grade word (marked "=k="): the marks of what normalising rewrites are
// no longer needed. Beside the trigrams, an index of every character and
// every two side by side in a word, the code's first one and two, and the
// grade mark (huruf_cari), for the pieces a trigram cannot hold, so that a
// search of a word of one or two characters ("wf", "ø8", "12") reads the
// analyses holding it, not every own analysis of the project.
constexpr std::string_view LANGKAH_51 = R"sql(
DROP TRIGGER IF EXISTS ahsp_cari_isi_tambah;
DROP TRIGGER IF EXISTS ahsp_cari_isi_hapus;
DROP VIEW IF EXISTS ahsp_cari_teks;
CREATE VIEW ahsp_cari_teks AS
  SELECT proyek_id, kode, replace(kode, char(304), 'i') AS kode_cari, normal_uraian(uraian) AS uraian_cari,
    trim(tanda_mutu(uraian)) AS tanda
  FROM ahsp WHERE sumber <> 'pupr';
UPDATE ahsp_cari_isi SET uraian_cari = t.uraian_cari, tanda = t.tanda
  FROM (SELECT /* seluruh: sekali saat migrasi */ * FROM ahsp_cari_teks) t
  WHERE t.proyek_id = ahsp_cari_isi.proyek_id AND t.kode = ahsp_cari_isi.kode;
INSERT INTO ahsp_cari(ahsp_cari) VALUES ('rebuild');
INSERT INTO ahsp_cari(ahsp_cari) VALUES ('optimize');
CREATE VIRTUAL TABLE IF NOT EXISTS ahsp_cari_huruf USING fts5(huruf, content='', detail=none, columnsize=0, tokenize='ascii');
INSERT INTO ahsp_cari_huruf(ahsp_cari_huruf) VALUES ('delete-all');
INSERT INTO ahsp_cari_huruf(rowid, huruf)
  SELECT /* seluruh: sekali saat migrasi */ id, huruf_cari(uraian_cari, kode, tanda) FROM ahsp_cari_isi;
INSERT INTO ahsp_cari_huruf(ahsp_cari_huruf) VALUES ('optimize');
CREATE TRIGGER ahsp_cari_isi_tambah AFTER INSERT ON ahsp_cari_isi BEGIN
  INSERT INTO ahsp_cari(rowid, kode_cari, uraian_cari, tanda) VALUES (new.id, new.kode_cari, new.uraian_cari, new.tanda);
  INSERT INTO ahsp_cari_huruf(rowid, huruf) VALUES (new.id, huruf_cari(new.uraian_cari, new.kode, new.tanda));
END;
CREATE TRIGGER ahsp_cari_isi_hapus AFTER DELETE ON ahsp_cari_isi BEGIN
  INSERT INTO ahsp_cari(ahsp_cari, rowid, kode_cari, uraian_cari, tanda)
    VALUES ('delete', old.id, old.kode_cari, old.uraian_cari, old.tanda);
  INSERT INTO ahsp_cari_huruf(ahsp_cari_huruf, rowid, huruf) VALUES ('delete', old.id, huruf_cari(old.uraian_cari, old.kode, old.tanda));
END;
)sql";

// A session names the known device it was opened from, so that removing
// the device ends it; a device keeps, in a few words, the browser and
// system it announced at its first sign-in, which tell two devices of one
// user apart. Sessions and devices from before name neither.
constexpr std::string_view LANGKAH_52 = R"sql(
ALTER TABLE sesi ADD COLUMN perangkat_id TEXT;
CREATE INDEX sesi_perangkat ON sesi(perangkat_id) WHERE perangkat_id IS NOT NULL;
ALTER TABLE perangkat_dikenal ADD COLUMN keterangan TEXT;
)sql";

// The search's normalised descriptions again, now that normalising writes
// a half or a quarter as the libraries write it ("1/2" and "0,5" as "½"):
// the texts written before are rewritten, and both indexes made anew from
// them (the index of short pieces holds no texts of its own, so it is
// emptied and filled, not told what each row held).
constexpr std::string_view LANGKAH_53 = R"sql(
UPDATE ahsp_cari_isi SET uraian_cari = t.uraian_cari
  FROM (SELECT /* seluruh: sekali saat migrasi */ proyek_id, kode, uraian_cari FROM ahsp_cari_teks) t
  WHERE t.proyek_id = ahsp_cari_isi.proyek_id AND t.kode = ahsp_cari_isi.kode
    AND t.uraian_cari <> ahsp_cari_isi.uraian_cari;
INSERT INTO ahsp_cari(ahsp_cari) VALUES ('rebuild');
INSERT INTO ahsp_cari(ahsp_cari) VALUES ('optimize');
INSERT INTO ahsp_cari_huruf(ahsp_cari_huruf) VALUES ('delete-all');
INSERT INTO ahsp_cari_huruf(rowid, huruf)
  SELECT /* seluruh: sekali saat migrasi */ id, huruf_cari(uraian_cari, kode, tanda) FROM ahsp_cari_isi;
INSERT INTO ahsp_cari_huruf(ahsp_cari_huruf) VALUES ('optimize');
)sql";

constexpr std::array<LangkahMigrasi, 42> LANGKAH = {{
    {12, LANGKAH_12, nullptr},
    {13, LANGKAH_13, nullptr},
    {14, LANGKAH_14, nullptr},
    {15, LANGKAH_15, nullptr},
    {16, LANGKAH_16, kerja_16},
    {17, LANGKAH_17, nullptr},
    {18, LANGKAH_18, kerja_18},
    {19, LANGKAH_19, nullptr},
    {20, LANGKAH_20, nullptr},
    {21, LANGKAH_21, nullptr},
    {22, LANGKAH_22, nullptr},
    {23, LANGKAH_23, nullptr},
    {24, LANGKAH_24, nullptr},
    {25, LANGKAH_25, nullptr},
    {26, LANGKAH_26, nullptr},
    {27, LANGKAH_27, nullptr},
    {28, LANGKAH_28, nullptr},
    {29, LANGKAH_29, nullptr},
    {30, LANGKAH_30, nullptr},
    {31, LANGKAH_31, nullptr},
    {32, LANGKAH_32, nullptr},
    {33, LANGKAH_33, nullptr},
    {34, LANGKAH_34, kerja_34},
    {35, LANGKAH_35, nullptr},
    {36, LANGKAH_36, nullptr},
    {37, LANGKAH_37, kerja_37},
    {38, LANGKAH_38, kerja_38},
    {39, LANGKAH_39, nullptr},
    {40, LANGKAH_40, nullptr},
    {41, LANGKAH_41, nullptr},
    {42, LANGKAH_42, nullptr},
    {43, LANGKAH_43, nullptr},
    {44, LANGKAH_44, nullptr},
    {45, LANGKAH_45, nullptr},
    {46, LANGKAH_46, nullptr},
    {47, LANGKAH_47, nullptr},
    {48, LANGKAH_48, kerja_48},
    {49, LANGKAH_49, nullptr},
    {50, LANGKAH_50, nullptr},
    {51, LANGKAH_51, nullptr},
    {52, LANGKAH_52, nullptr},
    {53, LANGKAH_53, nullptr},
}};

}  // namespace

std::span<const LangkahMigrasi> langkah_akhir() { return LANGKAH; }

}  // namespace kestrova
