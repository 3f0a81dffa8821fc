// The base schema (version 1) and the first ten migration steps (versions
// 2 to 11): settings, projects and the estimate; the company library; the
// schedule; users and rights; contract, execution budget, certificates and
// field reports; procurement, materials and rebar. Each batch is fixed SQL;
// a step brings the file exactly one version up.
#include "inti/src/lib/skema_langkah.hpp"
#include "inti/src/lib/skema_peran.hpp"

namespace kestrova {

// Settings, projects, base prices, the project's copies of the analyses
// and their lines, sections and work items.
const std::string_view SKEMA_DASAR = R"sql(
CREATE TABLE meta (
  k TEXT PRIMARY KEY,
  v TEXT NOT NULL
);
CREATE TABLE proyek (
  id TEXT PRIMARY KEY,
  nama TEXT NOT NULL,
  jenis TEXT NOT NULL DEFAULT 'pemerintah',
  sektor TEXT NOT NULL DEFAULT 'ck',
  provinsi TEXT NOT NULL DEFAULT '',
  lokasi TEXT NOT NULL DEFAULT '',
  ikk REAL,
  pemilik TEXT NOT NULL DEFAULT '',
  tahun INTEGER,
  oh REAL NOT NULL DEFAULT 10,
  ppn REAL NOT NULL DEFAULT 11,
  rhs REAL NOT NULL DEFAULT 0,
  pustaka TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL,
  arsip INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE harga (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  kode TEXT NOT NULL,
  nama TEXT NOT NULL,
  satuan TEXT NOT NULL,
  jenis TEXT NOT NULL,
  harga REAL NOT NULL DEFAULT 0,
  otomatis INTEGER NOT NULL DEFAULT 0,
  sumber TEXT NOT NULL DEFAULT '',
  diubah TEXT NOT NULL,
  PRIMARY KEY (proyek_id, kode)
);
CREATE TABLE ahsp (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  kode TEXT NOT NULL,
  uraian TEXT NOT NULL,
  satuan TEXT NOT NULL,
  divisi TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (proyek_id, kode)
);
CREATE TABLE ahsp_komp (
  proyek_id TEXT NOT NULL,
  ahsp_kode TEXT NOT NULL,
  urut INTEGER NOT NULL,
  kode TEXT NOT NULL,
  koef REAL NOT NULL,
  nama_alt TEXT,
  PRIMARY KEY (proyek_id, ahsp_kode, urut),
  FOREIGN KEY (proyek_id, ahsp_kode) REFERENCES ahsp(proyek_id, kode) ON DELETE CASCADE
);
CREATE TABLE bagian (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  urut REAL NOT NULL,
  nama TEXT NOT NULL,
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL
);
CREATE TABLE item (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  bagian_id TEXT NOT NULL REFERENCES bagian(id) ON DELETE CASCADE,
  urut REAL NOT NULL,
  ahsp_kode TEXT,
  uraian TEXT NOT NULL,
  satuan TEXT NOT NULL DEFAULT '',
  volume REAL NOT NULL DEFAULT 0,
  hs_manual REAL,
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL
);
CREATE INDEX item_proyek ON item(proyek_id, bagian_id, urut);
)sql";

// The company library of components and analyses; where a project's
// analyses come from; user-made components; the cost kind of free items.
constexpr std::string_view LANGKAH_2 = R"sql(
CREATE TABLE komponen_pt (
  kode TEXT PRIMARY KEY,
  nama TEXT NOT NULL,
  satuan TEXT NOT NULL,
  jenis TEXT NOT NULL,
  harga REAL NOT NULL DEFAULT 0,
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL
);
CREATE TABLE analisa_pt (
  kode TEXT PRIMARY KEY,
  uraian TEXT NOT NULL,
  satuan TEXT NOT NULL,
  kelompok TEXT NOT NULL DEFAULT '',
  catatan TEXT NOT NULL DEFAULT '',
  asal TEXT,
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL
);
CREATE TABLE analisa_pt_komp (
  analisa_kode TEXT NOT NULL REFERENCES analisa_pt(kode) ON DELETE CASCADE,
  urut INTEGER NOT NULL,
  kode TEXT NOT NULL,
  nama TEXT NOT NULL,
  satuan TEXT NOT NULL,
  jenis TEXT NOT NULL,
  koef REAL NOT NULL,
  PRIMARY KEY (analisa_kode, urut)
);
ALTER TABLE ahsp ADD COLUMN sumber TEXT NOT NULL DEFAULT 'pupr';
ALTER TABLE ahsp ADD COLUMN asal TEXT;
ALTER TABLE ahsp ADD COLUMN catatan TEXT NOT NULL DEFAULT '';
ALTER TABLE harga ADD COLUMN kustom INTEGER NOT NULL DEFAULT 0;
ALTER TABLE item ADD COLUMN jenis_biaya TEXT;
)sql";

// The schedule: start week and duration per item, execution time.
constexpr std::string_view LANGKAH_3 = R"sql(
ALTER TABLE item ADD COLUMN mulai INTEGER;
ALTER TABLE item ADD COLUMN durasi INTEGER;
ALTER TABLE proyek ADD COLUMN waktu_minggu INTEGER;
)sql";

// Users, roles, rights per section, project assignments, approval limits,
// sessions and the audit trail. The audit row keeps its project id without
// a reference so that it outlives the project.
constexpr std::string_view LANGKAH_4 = R"sql(
CREATE TABLE pengguna (
  id TEXT PRIMARY KEY,
  nama TEXT NOT NULL,
  login TEXT NOT NULL UNIQUE,
  sandi TEXT NOT NULL,
  aktif INTEGER NOT NULL DEFAULT 1,
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL
);
CREATE TABLE peran (
  kode TEXT PRIMARY KEY,
  nama TEXT NOT NULL,
  semua_proyek INTEGER NOT NULL DEFAULT 0,
  urut INTEGER NOT NULL
);
CREATE TABLE hak (
  peran TEXT NOT NULL REFERENCES peran(kode) ON DELETE CASCADE,
  bagian TEXT NOT NULL,
  lihat INTEGER NOT NULL DEFAULT 0,
  isi INTEGER NOT NULL DEFAULT 0,
  setujui INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (peran, bagian)
);
CREATE TABLE pengguna_peran (
  pengguna_id TEXT NOT NULL REFERENCES pengguna(id) ON DELETE CASCADE,
  peran TEXT NOT NULL REFERENCES peran(kode) ON DELETE CASCADE,
  PRIMARY KEY (pengguna_id, peran)
);
CREATE TABLE akses_proyek (
  pengguna_id TEXT NOT NULL REFERENCES pengguna(id) ON DELETE CASCADE,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  PRIMARY KEY (pengguna_id, proyek_id)
);
CREATE TABLE batas_otoritas (
  id TEXT PRIMARY KEY,
  jenis TEXT NOT NULL,
  peran TEXT NOT NULL REFERENCES peran(kode) ON DELETE CASCADE,
  maks REAL,
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL
);
CREATE TABLE sesi (
  token_hash TEXT PRIMARY KEY,
  pengguna_id TEXT NOT NULL REFERENCES pengguna(id) ON DELETE CASCADE,
  dibuat TEXT NOT NULL,
  terakhir TEXT NOT NULL
);
CREATE TABLE jejak (
  id TEXT PRIMARY KEY,
  waktu TEXT NOT NULL,
  pengguna_id TEXT,
  pengguna_nama TEXT NOT NULL,
  operasi TEXT NOT NULL,
  proyek_id TEXT,
  data TEXT NOT NULL,
  sebelum TEXT
);
CREATE INDEX jejak_waktu ON jejak(waktu);
CREATE INDEX jejak_proyek ON jejak(proyek_id, waktu);
)sql";

// The project stage and the frozen contract prices and volumes, the
// contract record, the execution budget, certificates and documents.
constexpr std::string_view LANGKAH_5 = R"sql(
CREATE TABLE kontrak (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  nomor TEXT NOT NULL DEFAULT '',
  tanggal TEXT NOT NULL DEFAULT '',
  nilai_tertulis REAL,
  pihak_instansi TEXT NOT NULL DEFAULT '',
  pihak_nama TEXT NOT NULL DEFAULT '',
  pihak_jabatan TEXT NOT NULL DEFAULT '',
  penyedia_nama TEXT NOT NULL DEFAULT '',
  penyedia_jabatan TEXT NOT NULL DEFAULT '',
  spmk_nomor TEXT NOT NULL DEFAULT '',
  spmk_tanggal TEXT NOT NULL DEFAULT '',
  mulai TEXT NOT NULL DEFAULT '',
  waktu_hari INTEGER,
  pemeliharaan_hari INTEGER,
  uang_muka REAL,
  retensi REAL,
  jaminan_nomor TEXT NOT NULL DEFAULT '',
  jaminan_penerbit TEXT NOT NULL DEFAULT '',
  jaminan_nilai REAL,
  jaminan_sd TEXT NOT NULL DEFAULT '',
  cara_bayar TEXT NOT NULL DEFAULT '',
  sumber_dana TEXT NOT NULL DEFAULT '',
  potongan TEXT NOT NULL DEFAULT '[]',
  catatan TEXT NOT NULL DEFAULT '',
  nilai_awal REAL NOT NULL DEFAULT 0,
  jadwal_dasar TEXT,
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL
);
CREATE TABLE rap_harga (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  kode TEXT NOT NULL,
  harga REAL NOT NULL,
  catatan TEXT NOT NULL DEFAULT '',
  diubah TEXT NOT NULL,
  PRIMARY KEY (proyek_id, kode)
);
CREATE TABLE rap_item (
  item_id TEXT PRIMARY KEY REFERENCES item(id) ON DELETE CASCADE,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  volume REAL NOT NULL DEFAULT 0,
  upah REAL NOT NULL DEFAULT 0,
  bahan REAL NOT NULL DEFAULT 0,
  alat REAL NOT NULL DEFAULT 0,
  subkon REAL NOT NULL DEFAULT 0,
  lain REAL NOT NULL DEFAULT 0,
  sumber TEXT NOT NULL DEFAULT 'manual',
  catatan TEXT NOT NULL DEFAULT '',
  diubah TEXT NOT NULL
);
CREATE TABLE rap_status (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  status TEXT NOT NULL DEFAULT 'draf',
  oleh TEXT NOT NULL DEFAULT '',
  waktu TEXT NOT NULL DEFAULT '',
  catatan TEXT NOT NULL DEFAULT ''
);
CREATE TABLE mc (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  jenis TEXT NOT NULL DEFAULT 'mc0',
  nomor TEXT NOT NULL DEFAULT '',
  tanggal TEXT NOT NULL DEFAULT '',
  lokasi TEXT NOT NULL DEFAULT '',
  pihak TEXT NOT NULL DEFAULT '{}',
  status TEXT NOT NULL DEFAULT 'draf',
  catatan TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL,
  UNIQUE (proyek_id, jenis)
);
CREATE TABLE mc_item (
  mc_id TEXT NOT NULL REFERENCES mc(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  volume REAL NOT NULL,
  keterangan TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (mc_id, item_id)
);
CREATE TABLE dokumen (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  kategori TEXT NOT NULL,
  judul TEXT NOT NULL,
  nomor TEXT NOT NULL DEFAULT '',
  tanggal TEXT NOT NULL DEFAULT '',
  nama_file TEXT NOT NULL,
  mime TEXT NOT NULL DEFAULT '',
  ukuran INTEGER NOT NULL,
  isi BLOB NOT NULL,
  ref_jenis TEXT NOT NULL DEFAULT '',
  ref_id TEXT NOT NULL DEFAULT '',
  oleh TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL
);
ALTER TABLE proyek ADD COLUMN tahap TEXT NOT NULL DEFAULT 'penawaran';
ALTER TABLE item ADD COLUMN hs_kontrak REAL;
ALTER TABLE item ADD COLUMN vol_kontrak REAL;
CREATE INDEX dokumen_proyek ON dokumen(proyek_id, kategori);
)sql";

// The execution budget's own coefficients per analysis component.
constexpr std::string_view LANGKAH_6 = R"sql(
CREATE TABLE rap_koef (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  ahsp_kode TEXT NOT NULL,
  kode TEXT NOT NULL,
  koef REAL NOT NULL,
  diubah TEXT NOT NULL,
  PRIMARY KEY (proyek_id, ahsp_kode, kode)
);
)sql";

// The revision counter of each project.
constexpr std::string_view LANGKAH_7 = R"sql(
CREATE TABLE revisi (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  n INTEGER NOT NULL,
  oleh_id TEXT,
  oleh TEXT,
  operasi TEXT,
  waktu TEXT NOT NULL
);
)sql";

// Site workers, daily reports with attendance, installed volumes, photos.
// A worker with attendance rows cannot be deleted.
constexpr std::string_view LANGKAH_8 = R"sql(
CREATE TABLE tukang (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  nama TEXT NOT NULL,
  keahlian TEXT NOT NULL DEFAULT 'Pekerja',
  aktif INTEGER NOT NULL DEFAULT 1,
  dibuat TEXT NOT NULL
);
CREATE TABLE lap_harian (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  tanggal TEXT NOT NULL,
  pembuat_id TEXT NOT NULL,
  pembuat TEXT NOT NULL,
  dibuat TEXT NOT NULL,
  cuaca TEXT NOT NULL DEFAULT '{}',
  jam_hujan REAL,
  catatan TEXT NOT NULL DEFAULT '',
  kendala TEXT NOT NULL DEFAULT '',
  alat TEXT NOT NULL DEFAULT '[]',
  bahan TEXT NOT NULL DEFAULT '[]',
  status TEXT NOT NULL DEFAULT 'diajukan',
  periksa_oleh TEXT,
  periksa_waktu TEXT,
  periksa_catatan TEXT NOT NULL DEFAULT '',
  ganti_id TEXT,
  diganti INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE lap_absen (
  lap_id TEXT NOT NULL REFERENCES lap_harian(id) ON DELETE CASCADE,
  tukang_id TEXT NOT NULL REFERENCES tukang(id),
  hadir REAL NOT NULL DEFAULT 1,
  lembur REAL NOT NULL DEFAULT 0,
  PRIMARY KEY (lap_id, tukang_id)
);
CREATE TABLE lap_volume (
  lap_id TEXT NOT NULL REFERENCES lap_harian(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  volume REAL NOT NULL,
  catatan TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (lap_id, item_id)
);
CREATE TABLE lap_foto (
  id TEXT PRIMARY KEY,
  lap_id TEXT NOT NULL REFERENCES lap_harian(id) ON DELETE CASCADE,
  proyek_id TEXT NOT NULL,
  item_id TEXT,
  keterangan TEXT NOT NULL DEFAULT '',
  mime TEXT NOT NULL,
  isi BLOB NOT NULL,
  ukuran INTEGER NOT NULL,
  dibuat TEXT NOT NULL
);
CREATE INDEX lap_harian_proyek ON lap_harian(proyek_id, tanggal);
)sql";

// Suppliers, material requests, purchase orders, receipts, material use
// and stock-takes.
constexpr std::string_view LANGKAH_9 = R"sql(
CREATE TABLE pemasok (
  id TEXT PRIMARY KEY,
  nama TEXT NOT NULL,
  alamat TEXT NOT NULL DEFAULT '',
  telp TEXT NOT NULL DEFAULT '',
  kontak TEXT NOT NULL DEFAULT '',
  npwp TEXT NOT NULL DEFAULT '',
  catatan TEXT NOT NULL DEFAULT '',
  aktif INTEGER NOT NULL DEFAULT 1,
  dibuat TEXT NOT NULL
);
CREATE TABLE mr (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  nomor TEXT NOT NULL,
  tanggal TEXT NOT NULL,
  perlu_tanggal TEXT,
  pembuat_id TEXT NOT NULL,
  pembuat TEXT NOT NULL,
  dibuat TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'diajukan',
  periksa_oleh TEXT,
  periksa_waktu TEXT,
  periksa_catatan TEXT NOT NULL DEFAULT '',
  catatan TEXT NOT NULL DEFAULT '',
  ganti_id TEXT,
  diganti INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE mr_baris (
  id TEXT PRIMARY KEY,
  mr_id TEXT NOT NULL REFERENCES mr(id) ON DELETE CASCADE,
  urut INTEGER NOT NULL,
  kode TEXT NOT NULL DEFAULT '',
  kunci TEXT NOT NULL,
  nama TEXT NOT NULL,
  satuan TEXT NOT NULL,
  jumlah REAL NOT NULL,
  item_id TEXT REFERENCES item(id),
  catatan TEXT NOT NULL DEFAULT ''
);
CREATE TABLE po (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  nomor TEXT NOT NULL,
  tanggal TEXT NOT NULL,
  pemasok_id TEXT REFERENCES pemasok(id),
  status TEXT NOT NULL DEFAULT 'draf',
  ppn_persen REAL NOT NULL DEFAULT 0,
  ongkir REAL NOT NULL DEFAULT 0,
  catatan TEXT NOT NULL DEFAULT '',
  syarat TEXT NOT NULL DEFAULT '',
  kirim_tanggal TEXT,
  pembuat_id TEXT NOT NULL,
  pembuat TEXT NOT NULL,
  dibuat TEXT NOT NULL,
  setuju_oleh TEXT,
  setuju_waktu TEXT,
  setuju_catatan TEXT NOT NULL DEFAULT ''
);
CREATE TABLE po_baris (
  id TEXT PRIMARY KEY,
  po_id TEXT NOT NULL REFERENCES po(id) ON DELETE CASCADE,
  urut INTEGER NOT NULL,
  mr_baris_id TEXT REFERENCES mr_baris(id),
  kode TEXT NOT NULL DEFAULT '',
  kunci TEXT NOT NULL,
  nama TEXT NOT NULL,
  satuan TEXT NOT NULL,
  jumlah REAL NOT NULL,
  harga REAL NOT NULL
);
CREATE TABLE terima (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  po_id TEXT REFERENCES po(id),
  tanggal TEXT NOT NULL,
  nomor_sj TEXT NOT NULL DEFAULT '',
  pembuat_id TEXT NOT NULL,
  pembuat TEXT NOT NULL,
  dibuat TEXT NOT NULL,
  catatan TEXT NOT NULL DEFAULT '',
  alasan_tanpa_po TEXT NOT NULL DEFAULT ''
);
CREATE TABLE terima_baris (
  id TEXT PRIMARY KEY,
  terima_id TEXT NOT NULL REFERENCES terima(id) ON DELETE CASCADE,
  po_baris_id TEXT REFERENCES po_baris(id),
  kode TEXT NOT NULL DEFAULT '',
  kunci TEXT NOT NULL,
  nama TEXT NOT NULL,
  satuan TEXT NOT NULL,
  jumlah REAL NOT NULL
);
CREATE TABLE pakai (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  tanggal TEXT NOT NULL,
  item_id TEXT REFERENCES item(id),
  pembuat_id TEXT NOT NULL,
  pembuat TEXT NOT NULL,
  dibuat TEXT NOT NULL,
  catatan TEXT NOT NULL DEFAULT ''
);
CREATE TABLE pakai_baris (
  id TEXT PRIMARY KEY,
  pakai_id TEXT NOT NULL REFERENCES pakai(id) ON DELETE CASCADE,
  kode TEXT NOT NULL DEFAULT '',
  kunci TEXT NOT NULL,
  nama TEXT NOT NULL,
  satuan TEXT NOT NULL,
  jumlah REAL NOT NULL
);
CREATE TABLE opname (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  tanggal TEXT NOT NULL,
  kode TEXT NOT NULL DEFAULT '',
  kunci TEXT NOT NULL,
  nama TEXT NOT NULL,
  satuan TEXT NOT NULL,
  tercatat REAL NOT NULL,
  fisik REAL NOT NULL,
  selisih REAL NOT NULL,
  alasan TEXT NOT NULL,
  pembuat_id TEXT NOT NULL,
  pembuat TEXT NOT NULL,
  dibuat TEXT NOT NULL
);
CREATE INDEX mr_proyek ON mr(proyek_id);
CREATE INDEX po_proyek ON po(proyek_id);
CREATE INDEX terima_proyek ON terima(proyek_id);
CREATE INDEX pakai_proyek ON pakai(proyek_id);
)sql";

// Parent materials and purchase units. Lines written before purchase
// units existed read as bought in their own unit.
constexpr std::string_view LANGKAH_10 = R"sql(
CREATE TABLE bahan_induk (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  kode TEXT NOT NULL,
  induk TEXT NOT NULL,
  faktor REAL NOT NULL DEFAULT 1,
  catatan TEXT NOT NULL DEFAULT '',
  otomatis INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (proyek_id, kode)
);
CREATE TABLE satuan_beli (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  kunci TEXT NOT NULL,
  nama TEXT NOT NULL,
  satuan TEXT NOT NULL,
  faktor REAL NOT NULL,
  catatan TEXT NOT NULL DEFAULT '',
  otomatis INTEGER NOT NULL DEFAULT 0,
  aktif INTEGER NOT NULL DEFAULT 1,
  dibuat TEXT NOT NULL
);
ALTER TABLE mr_baris ADD COLUMN satuan_beli_id TEXT;
ALTER TABLE mr_baris ADD COLUMN satuan_beli TEXT NOT NULL DEFAULT '';
ALTER TABLE mr_baris ADD COLUMN jumlah_beli REAL;
ALTER TABLE mr_baris ADD COLUMN faktor REAL NOT NULL DEFAULT 1;
ALTER TABLE po_baris ADD COLUMN satuan_beli_id TEXT;
ALTER TABLE po_baris ADD COLUMN satuan_beli TEXT NOT NULL DEFAULT '';
ALTER TABLE po_baris ADD COLUMN jumlah_beli REAL;
ALTER TABLE po_baris ADD COLUMN faktor REAL NOT NULL DEFAULT 1;
ALTER TABLE terima_baris ADD COLUMN satuan_beli TEXT NOT NULL DEFAULT '';
ALTER TABLE terima_baris ADD COLUMN jumlah_beli REAL;
ALTER TABLE terima_baris ADD COLUMN faktor REAL NOT NULL DEFAULT 1;
ALTER TABLE pakai_baris ADD COLUMN satuan_beli TEXT NOT NULL DEFAULT '';
ALTER TABLE pakai_baris ADD COLUMN jumlah_beli REAL;
ALTER TABLE pakai_baris ADD COLUMN faktor REAL NOT NULL DEFAULT 1;
CREATE INDEX satuan_beli_proyek ON satuan_beli(proyek_id, kunci);
UPDATE mr_baris SET satuan_beli = satuan, jumlah_beli = jumlah;
UPDATE po_baris SET satuan_beli = satuan, jumlah_beli = jumlah;
UPDATE terima_baris SET satuan_beli = satuan, jumlah_beli = jumlah;
UPDATE pakai_baris SET satuan_beli = satuan, jumlah_beli = jumlah;
)sql";

// Material variants and the rebar takeoff; rebar columns of purchase
// units, receipts and stock-takes.
constexpr std::string_view LANGKAH_11 = R"sql(
CREATE TABLE varian (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  induk TEXT NOT NULL,
  kode TEXT NOT NULL,
  jenis TEXT NOT NULL DEFAULT 'besi',
  ukuran REAL NOT NULL,
  panjang REAL NOT NULL DEFAULT 12,
  harga_kg REAL,
  harga_catatan TEXT NOT NULL DEFAULT '',
  aktif INTEGER NOT NULL DEFAULT 1,
  urut INTEGER NOT NULL DEFAULT 0,
  dibuat TEXT NOT NULL,
  UNIQUE (proyek_id, kode)
);
CREATE TABLE besi_atur (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  sisa_potong REAL NOT NULL DEFAULT 5
);
CREATE TABLE besi_versi (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  nomor INTEGER NOT NULL,
  jenis TEXT NOT NULL,
  judul TEXT NOT NULL DEFAULT '',
  gambar TEXT NOT NULL DEFAULT '',
  dokumen_id TEXT,
  status TEXT NOT NULL DEFAULT 'draf',
  catatan TEXT NOT NULL DEFAULT '',
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL,
  tetap_oleh TEXT,
  tetap_waktu TEXT,
  dari_id TEXT
);
CREATE TABLE besi_persen (
  versi_id TEXT NOT NULL REFERENCES besi_versi(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  varian TEXT NOT NULL,
  persen REAL NOT NULL,
  PRIMARY KEY (versi_id, item_id, varian)
);
CREATE TABLE besi_potong (
  id TEXT PRIMARY KEY,
  versi_id TEXT NOT NULL REFERENCES besi_versi(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  urut INTEGER NOT NULL,
  elemen TEXT NOT NULL DEFAULT '',
  jumlah_elemen REAL NOT NULL DEFAULT 1,
  varian TEXT NOT NULL,
  batang REAL,
  panjang REAL,
  bentang REAL,
  jarak REAL,
  kg REAL,
  catatan TEXT NOT NULL DEFAULT ''
);
ALTER TABLE satuan_beli ADD COLUMN varian TEXT;
ALTER TABLE terima_baris ADD COLUMN berat_sampel REAL;
ALTER TABLE opname ADD COLUMN fisik_batang REAL;
ALTER TABLE opname ADD COLUMN potongan_kg REAL;
CREATE INDEX besi_potong_versi ON besi_potong(versi_id, item_id);
)sql";

namespace {

// Rows stand in ascending version order, and that order matters because later batches build on
// earlier ones. A file at version 8 needs row 9 before row 10, since step 10 alters and backfills
// mr_baris, po_baris, terima_baris and pakai_baris, which step 9 creates; step 11 then alters
// satuan_beli from step 10 and opname from step 9. The batches use plain CREATE TABLE and ADD
// COLUMN, so running one twice on the same file fails. Version 1 has no row because SKEMA_DASAR
// holds it. Only version 4 names a function, beside the SQL that creates peran and hak; the other
// rows carry nullptr.
constexpr LangkahMigrasi LANGKAH_AWAL[] = {
    {2, LANGKAH_2, nullptr},
    {3, LANGKAH_3, nullptr},
    {4, LANGKAH_4, tanam_peran_bawaan},
    {5, LANGKAH_5, nullptr},
    {6, LANGKAH_6, nullptr},
    {7, LANGKAH_7, nullptr},
    {8, LANGKAH_8, nullptr},
    {9, LANGKAH_9, nullptr},
    {10, LANGKAH_10, nullptr},
    {11, LANGKAH_11, nullptr},
};

}  // namespace

// Returns a read-only view of the table, not a copy. The array has static storage, so the span and
// the SQL text its rows point to stay valid for the whole run, and a caller may keep them without
// owning anything. The length comes from the array type: now ten rows, from version 2 at the front
// to version 11 at the back, and a row added to the table shows up here without a change. The base
// schema is not among the rows, so a caller building a new file has to take SKEMA_DASAR
// separately.
std::span<const LangkahMigrasi> langkah_awal() { return LANGKAH_AWAL; }

}  // namespace kestrova
