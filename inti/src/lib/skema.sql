-- The workspace schema at version 53: every table, index and trigger that
-- the migration steps leave in a workspace, grouped by what they hold.
-- It is documentation: the program builds its schema from the steps
-- (skema_awal.cpp, skema_akhir.cpp) and never reads this file. A test
-- (skema_sql_test.cpp) checks that a workspace migrated from nothing and
-- one migrated from version 1 both equal it, so after adding a step
-- write it again with
--   KESTROVA_TULIS_SKEMA=1 build/uji_inti_lib --gtest_filter='BerkasSkema.*'
-- which keeps the groups and their comments, puts a new index or trigger
-- after its table and a new table at the end, to be moved into its group.

-- ---- The workspace -----------------------------------------------------------
-- Settings by key: the schema version, the workspace's identity, the
-- company profile ("pt.*") and the rest the program keeps one of.

CREATE TABLE meta (
  k TEXT PRIMARY KEY,
  v TEXT NOT NULL
);

-- ---- Projects ----------------------------------------------------------------
-- A project, its revision (counted up by every change to it, with who made
-- the last one, so that a client can tell that what it holds is old) and
-- the files kept with it.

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
  arsip INTEGER NOT NULL DEFAULT 0,
  waktu_minggu INTEGER,
  tahap TEXT NOT NULL DEFAULT 'penawaran',
  tutup_arsip TEXT,
  tutup_oleh TEXT,
  hps REAL
);
CREATE INDEX proyek_arsip ON proyek(arsip, diubah);
CREATE TRIGGER rab_kotor_proyek_ubah AFTER UPDATE OF oh, rhs ON proyek
  WHEN (old.oh IS NOT new.oh OR old.rhs IS NOT new.rhs)
    AND EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = new.id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci) VALUES (new.id, 'p', '');
END;
CREATE TRIGGER rab_jumlah_proyek_hapus AFTER DELETE ON proyek BEGIN
  DELETE FROM rab_jumlah WHERE proyek_id = old.id;
  DELETE FROM rab_jumlah_item WHERE proyek_id = old.id;
  DELETE FROM rab_jumlah_analisa WHERE proyek_id = old.id;
  DELETE FROM rab_kotor WHERE proyek_id = old.id;
END;
CREATE TRIGGER stok_gerak_proyek_hapus AFTER DELETE ON proyek BEGIN
  DELETE FROM stok_gerak WHERE proyek_id = old.id;
END;
CREATE TRIGGER stok_kode_proyek_hapus AFTER DELETE ON proyek BEGIN
  DELETE FROM stok_kode WHERE proyek_id = old.id;
END;
CREATE TRIGGER ahsp_cari_proyek_hapus AFTER DELETE ON proyek BEGIN
  DELETE FROM ahsp_cari_proyek WHERE proyek_id = old.id;
END;

CREATE TABLE revisi (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  n INTEGER NOT NULL,
  oleh_id TEXT,
  oleh TEXT,
  operasi TEXT,
  waktu TEXT NOT NULL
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
CREATE INDEX dokumen_proyek ON dokumen(proyek_id, kategori);
CREATE INDEX dokumen_ref ON dokumen(ref_jenis, ref_id);

-- ---- The estimate (RAB) and its analyses (AHSP) ------------------------------
-- Basic prices, the unit-price analyses and their components, the bill
-- of quantities in sections and items; then the totals kept beside them
-- (written by the triggers on the tables they sum) so that a change costs
-- what it changes.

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
  kustom INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (proyek_id, kode)
);
CREATE INDEX harga_nomor_kode ON harga(proyek_id, substr(kode, 1, 3), (CASE WHEN substr(kode, 4 + (substr(kode, 4, 1) = '+')) GLOB '[0-9]*' AND substr(kode, 4 + (substr(kode, 4, 1) = '+')) NOT GLOB '*[^0-9]*' THEN CAST(substr(kode, 4 + (substr(kode, 4, 1) = '+')) AS INTEGER) END));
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
CREATE TRIGGER stok_kode_harga_tambah AFTER INSERT ON harga BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = new.proyek_id AND kode = new.kode;
END;
CREATE TRIGGER stok_kode_harga_ubah AFTER UPDATE OF proyek_id, kode, harga ON harga BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = old.proyek_id AND kode = old.kode;
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = new.proyek_id AND kode = new.kode;
END;
CREATE TRIGGER stok_kode_harga_hapus AFTER DELETE ON harga BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = old.proyek_id AND kode = old.kode;
END;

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
CREATE INDEX harga_rincian_kode ON harga_rincian(proyek_id, kode, urut);

CREATE TABLE harga_rincian_atur (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  kode TEXT NOT NULL,
  judul TEXT NOT NULL DEFAULT '',
  termasuk_bu INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (proyek_id, kode)
);

CREATE TABLE ahsp (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  kode TEXT NOT NULL,
  uraian TEXT NOT NULL,
  satuan TEXT NOT NULL,
  divisi TEXT NOT NULL DEFAULT '',
  sumber TEXT NOT NULL DEFAULT 'pupr',
  asal TEXT,
  catatan TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (proyek_id, kode)
);
CREATE INDEX ahsp_nomor_kode ON ahsp(proyek_id, substr(kode, 1, 3), (CASE WHEN substr(kode, 4 + (substr(kode, 4, 1) = '+')) GLOB '[0-9]*' AND substr(kode, 4 + (substr(kode, 4, 1) = '+')) NOT GLOB '*[^0-9]*' THEN CAST(substr(kode, 4 + (substr(kode, 4, 1) = '+')) AS INTEGER) END));
CREATE INDEX ahsp_sendiri ON ahsp(proyek_id, kode) WHERE sumber <> 'pupr';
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
-- The search's index of the project's own analyses: their code and
-- description as the search compares them (normalised), kept by the
-- triggers above, the trigram index over them, and the index of each
-- character and each two side by side in a word for shorter pieces.
CREATE TABLE ahsp_cari_isi (
  id INTEGER PRIMARY KEY,
  proyek_id TEXT NOT NULL,
  kode TEXT NOT NULL,
  kode_cari TEXT NOT NULL,
  uraian_cari TEXT NOT NULL,
  tanda TEXT NOT NULL,
  UNIQUE (proyek_id, kode)
);
CREATE TRIGGER ahsp_cari_isi_tambah AFTER INSERT ON ahsp_cari_isi BEGIN
  INSERT INTO ahsp_cari(rowid, kode_cari, uraian_cari, tanda) VALUES (new.id, new.kode_cari, new.uraian_cari, new.tanda);
  INSERT INTO ahsp_cari_huruf(rowid, huruf) VALUES (new.id, huruf_cari(new.uraian_cari, new.kode, new.tanda));
END;
CREATE TRIGGER ahsp_cari_isi_hapus AFTER DELETE ON ahsp_cari_isi BEGIN
  INSERT INTO ahsp_cari(ahsp_cari, rowid, kode_cari, uraian_cari, tanda)
    VALUES ('delete', old.id, old.kode_cari, old.uraian_cari, old.tanda);
  INSERT INTO ahsp_cari_huruf(ahsp_cari_huruf, rowid, huruf) VALUES ('delete', old.id, huruf_cari(old.uraian_cari, old.kode, old.tanda));
END;
CREATE VIRTUAL TABLE ahsp_cari USING fts5 (
  kode_cari,
  uraian_cari,
  tanda,
  content='ahsp_cari_isi',
  content_rowid='id',
  tokenize='trigram'
);
CREATE VIRTUAL TABLE ahsp_cari_huruf USING fts5 (
  huruf,
  content='',
  detail=none,
  columnsize=0,
  tokenize='ascii'
);
CREATE VIEW ahsp_cari_teks AS
  SELECT proyek_id, kode, replace(kode, char(304), 'i') AS kode_cari, normal_uraian(uraian) AS uraian_cari,
    trim(tanda_mutu(uraian)) AS tanda
  FROM ahsp WHERE sumber <> 'pupr';

CREATE TABLE ahsp_komp (
  proyek_id TEXT NOT NULL,
  ahsp_kode TEXT NOT NULL,
  urut INTEGER NOT NULL,
  kode TEXT NOT NULL,
  koef REAL NOT NULL,
  nama_alt TEXT,
  PRIMARY KEY (proyek_id, ahsp_kode, urut),
  FOREIGN KEY (proyek_id, ahsp_kode) REFERENCES ahsp(proyek_id, kode) ON DELETE CASCADE
) WITHOUT ROWID;
CREATE INDEX ahsp_komp_kode ON ahsp_komp(proyek_id, kode, ahsp_kode, koef);
CREATE TRIGGER rab_kotor_analisa_tambah AFTER INSERT ON ahsp_komp
  WHEN EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = new.proyek_id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci) VALUES (new.proyek_id, 'a', new.ahsp_kode);
END;
CREATE TRIGGER rab_kotor_analisa_hapus AFTER DELETE ON ahsp_komp
  WHEN EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = old.proyek_id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci) VALUES (old.proyek_id, 'a', old.ahsp_kode);
END;
CREATE TRIGGER rab_kotor_analisa_ubah AFTER UPDATE OF proyek_id, ahsp_kode, urut, kode, koef ON ahsp_komp
  WHEN old.proyek_id IS NOT new.proyek_id OR old.ahsp_kode IS NOT new.ahsp_kode OR old.urut IS NOT new.urut
    OR old.kode IS NOT new.kode OR old.koef IS NOT new.koef BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci)
    SELECT old.proyek_id, 'a', old.ahsp_kode WHERE EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = old.proyek_id);
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci)
    SELECT new.proyek_id, 'a', new.ahsp_kode WHERE EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = new.proyek_id);
END;

CREATE TABLE bagian (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  urut REAL NOT NULL,
  nama TEXT NOT NULL,
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL,
  no_boq TEXT
);
CREATE INDEX bagian_proyek ON bagian(proyek_id, urut);
CREATE TRIGGER rab_kotor_bagian_hapus AFTER DELETE ON bagian
  WHEN EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = old.proyek_id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci)
    SELECT old.proyek_id, 'i', id FROM item WHERE bagian_id = old.id;
END;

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
  diubah TEXT NOT NULL,
  jenis_biaya TEXT,
  mulai INTEGER,
  durasi INTEGER,
  hs_kontrak REAL,
  vol_kontrak REAL,
  asal_id TEXT,
  cco_id TEXT,
  no_boq TEXT,
  boq_uraian TEXT,
  boq_satuan TEXT,
  boq_volume REAL
);
CREATE INDEX item_proyek ON item(proyek_id, bagian_id, urut);
CREATE INDEX item_bagian ON item(bagian_id, urut);
CREATE INDEX item_ahsp ON item(proyek_id, ahsp_kode);
CREATE TRIGGER rab_kotor_item_tambah AFTER INSERT ON item
  WHEN EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = new.proyek_id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci) VALUES (new.proyek_id, 'i', new.id);
END;
CREATE TRIGGER rab_kotor_item_hapus AFTER DELETE ON item
  WHEN EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = old.proyek_id) BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci) VALUES (old.proyek_id, 'i', old.id);
END;
CREATE TRIGGER rab_kotor_item_ubah AFTER UPDATE OF id, proyek_id, bagian_id, ahsp_kode, volume, hs_manual, hs_kontrak ON item
  WHEN old.id IS NOT new.id OR old.proyek_id IS NOT new.proyek_id OR old.bagian_id IS NOT new.bagian_id
    OR old.ahsp_kode IS NOT new.ahsp_kode OR old.volume IS NOT new.volume OR old.hs_manual IS NOT new.hs_manual
    OR old.hs_kontrak IS NOT new.hs_kontrak BEGIN
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci)
    SELECT old.proyek_id, 'i', old.id WHERE EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = old.proyek_id);
  INSERT OR IGNORE INTO rab_kotor(proyek_id, jenis, kunci)
    SELECT new.proyek_id, 'i', new.id WHERE EXISTS (SELECT 1 FROM rab_jumlah WHERE proyek_id = new.proyek_id);
END;
CREATE INDEX item_volume_minus ON item(proyek_id, bagian_id) WHERE volume < 0;

CREATE TABLE rab_ringkas (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  revisi INTEGER NOT NULL,
  total REAL NOT NULL,
  jumlah_item INTEGER NOT NULL
);

CREATE TABLE rab_jumlah (
  proyek_id TEXT PRIMARY KEY,
  jumlah BLOB NOT NULL,
  jumlah_item INTEGER NOT NULL
) WITHOUT ROWID;

CREATE TABLE rab_jumlah_item (
  proyek_id TEXT NOT NULL,
  item_id TEXT NOT NULL,
  kode TEXT,
  volume REAL NOT NULL,
  hs_manual REAL,
  hs_kontrak REAL,
  PRIMARY KEY (proyek_id, item_id)
) WITHOUT ROWID;
CREATE INDEX rab_jumlah_item_kode ON rab_jumlah_item(proyek_id, kode);

CREATE TABLE rab_jumlah_analisa (
  proyek_id TEXT NOT NULL,
  blok INTEGER NOT NULL,
  isi BLOB NOT NULL,
  PRIMARY KEY (proyek_id, blok)
) WITHOUT ROWID;

CREATE TABLE rab_kotor (
  proyek_id TEXT NOT NULL,
  jenis TEXT NOT NULL,
  kunci TEXT NOT NULL,
  lama REAL,
  PRIMARY KEY (proyek_id, jenis, kunci)
) WITHOUT ROWID;

-- ---- The company's own library -----------------------------------------------
-- Components and analyses the company keeps for every project.

CREATE TABLE komponen_pt (
  kode TEXT PRIMARY KEY,
  nama TEXT NOT NULL,
  satuan TEXT NOT NULL,
  jenis TEXT NOT NULL,
  harga REAL NOT NULL DEFAULT 0,
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL
);
CREATE INDEX komponen_pt_nomor_kode ON komponen_pt(substr(kode, 1, 3), (CASE WHEN substr(kode, 4 + (substr(kode, 4, 1) = '+')) GLOB '[0-9]*' AND substr(kode, 4 + (substr(kode, 4, 1) = '+')) NOT GLOB '*[^0-9]*' THEN CAST(substr(kode, 4 + (substr(kode, 4, 1) = '+')) AS INTEGER) END));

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
CREATE INDEX analisa_pt_nomor_kode ON analisa_pt(substr(kode, 1, 3), (CASE WHEN substr(kode, 4 + (substr(kode, 4, 1) = '+')) GLOB '[0-9]*' AND substr(kode, 4 + (substr(kode, 4, 1) = '+')) NOT GLOB '*[^0-9]*' THEN CAST(substr(kode, 4 + (substr(kode, 4, 1) = '+')) AS INTEGER) END));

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

-- ---- Users, rights, sessions and the audit trail -----------------------------
-- Logins, roles with their rights per area, who may see which project,
-- approval limits, sessions, devices remembered at sign-in, and the
-- audit trail of every change.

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
CREATE INDEX akses_proyek_proyek ON akses_proyek(proyek_id);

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
  terakhir TEXT NOT NULL,
  perangkat_id TEXT
);
CREATE INDEX sesi_pengguna ON sesi(pengguna_id);
CREATE INDEX sesi_perangkat ON sesi(perangkat_id) WHERE perangkat_id IS NOT NULL;

CREATE TABLE perangkat_dikenal (
  token_hash TEXT PRIMARY KEY,
  pengguna_id TEXT NOT NULL REFERENCES pengguna(id) ON DELETE CASCADE,
  dibuat TEXT NOT NULL,
  terakhir TEXT NOT NULL,
  id TEXT,
  dari_awal TEXT,
  dari_akhir TEXT,
  keterangan TEXT
) WITHOUT ROWID;
CREATE INDEX perangkat_dikenal_pengguna ON perangkat_dikenal(pengguna_id, terakhir);
CREATE UNIQUE INDEX perangkat_dikenal_id ON perangkat_dikenal(id);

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
CREATE INDEX jejak_operasi ON jejak(operasi, pengguna_id, waktu);

-- ---- The contract ------------------------------------------------------------
-- The contract, its measured check (MC), change orders (CCO), price
-- adjustment and termination.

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
  dibuat TEXT NOT NULL,
  diubah TEXT NOT NULL,
  skema_bayar TEXT NOT NULL DEFAULT 'prestasi',
  jadwal_termin TEXT NOT NULL DEFAULT '[]',
  retensi_cara TEXT NOT NULL DEFAULT 'potong',
  pph_persen REAL,
  um_mulai REAL NOT NULL DEFAULT 0,
  um_lunas REAL NOT NULL DEFAULT 100,
  termin_dasar TEXT NOT NULL DEFAULT 'kini',
  denda_permil REAL NOT NULL DEFAULT 1,
  denda_dasar TEXT NOT NULL DEFAULT 'kontrak_dpp',
  denda_maks REAL NOT NULL DEFAULT 5,
  pemungut_ppn INTEGER,
  pengawas_instansi TEXT NOT NULL DEFAULT '',
  pengawas_nama TEXT NOT NULL DEFAULT '',
  pengawas_jabatan TEXT NOT NULL DEFAULT '',
  ba_judul TEXT NOT NULL DEFAULT '',
  ttd_ba TEXT NOT NULL DEFAULT '[]',
  denda_bagian REAL,
  mos_persen REAL,
  umur_konstruksi INTEGER,
  pemberi_npwp TEXT NOT NULL DEFAULT '',
  pemberi_alamat TEXT NOT NULL DEFAULT ''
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
CREATE INDEX mc_item_item ON mc_item(item_id);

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
CREATE INDEX cco_proyek ON cco(proyek_id);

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
CREATE INDEX cco_item_cco ON cco_item(cco_id, urut);
CREATE INDEX cco_item_item ON cco_item(item_id);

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

-- ---- The execution budget (RAP) ----------------------------------------------
-- The company's own prices and coefficients, the budget of each item and
-- the budget's approval state.

CREATE TABLE rap_harga (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  kode TEXT NOT NULL,
  harga REAL NOT NULL,
  catatan TEXT NOT NULL DEFAULT '',
  diubah TEXT NOT NULL,
  PRIMARY KEY (proyek_id, kode)
);
CREATE TRIGGER stok_kode_rap_tambah AFTER INSERT ON rap_harga BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = new.proyek_id AND kode = new.kode;
END;
CREATE TRIGGER stok_kode_rap_ubah AFTER UPDATE OF proyek_id, kode, harga ON rap_harga BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = old.proyek_id AND kode = old.kode;
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = new.proyek_id AND kode = new.kode;
END;
CREATE TRIGGER stok_kode_rap_hapus AFTER DELETE ON rap_harga BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = old.proyek_id AND kode = old.kode;
END;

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
  diubah TEXT NOT NULL,
  vol_tetap REAL
);
CREATE INDEX rap_item_proyek ON rap_item(proyek_id);

CREATE TABLE rap_koef (
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  ahsp_kode TEXT NOT NULL,
  kode TEXT NOT NULL,
  koef REAL NOT NULL,
  diubah TEXT NOT NULL,
  PRIMARY KEY (proyek_id, ahsp_kode, kode)
);

CREATE TABLE rap_status (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  status TEXT NOT NULL DEFAULT 'draf',
  oleh TEXT NOT NULL DEFAULT '',
  waktu TEXT NOT NULL DEFAULT '',
  catatan TEXT NOT NULL DEFAULT ''
);

-- ---- The site ----------------------------------------------------------------
-- Workers, daily reports with attendance, volumes and photos, the kept
-- cumulative volumes, site notes and the quality plan.

CREATE TABLE tukang (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  nama TEXT NOT NULL,
  keahlian TEXT NOT NULL DEFAULT 'Pekerja',
  aktif INTEGER NOT NULL DEFAULT 1,
  dibuat TEXT NOT NULL,
  upah REAL,
  lembur REAL
);
CREATE INDEX tukang_proyek ON tukang(proyek_id);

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
CREATE INDEX lap_harian_proyek ON lap_harian(proyek_id, tanggal);
CREATE INDEX lap_harian_status ON lap_harian(proyek_id, status);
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

CREATE TABLE lap_absen (
  lap_id TEXT NOT NULL REFERENCES lap_harian(id) ON DELETE CASCADE,
  tukang_id TEXT NOT NULL REFERENCES tukang(id),
  hadir REAL NOT NULL DEFAULT 1,
  lembur REAL NOT NULL DEFAULT 0,
  PRIMARY KEY (lap_id, tukang_id)
);
CREATE INDEX lap_absen_tukang ON lap_absen(tukang_id);

CREATE TABLE lap_volume (
  lap_id TEXT NOT NULL REFERENCES lap_harian(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  volume REAL NOT NULL,
  catatan TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (lap_id, item_id)
);
CREATE INDEX lap_volume_item ON lap_volume(item_id);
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
CREATE INDEX lap_foto_lap ON lap_foto(lap_id);
CREATE INDEX lap_foto_proyek ON lap_foto(proyek_id);

CREATE TABLE lap_kumulatif (
  item_id TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  proyek_id TEXT NOT NULL,
  volume REAL NOT NULL,
  PRIMARY KEY (item_id, proyek_id)
) WITHOUT ROWID;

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
CREATE INDEX catatan_proyek ON catatan(proyek_id, jenis);
CREATE INDEX catatan_jenis ON catatan(jenis);

CREATE TABLE catatan_berkas (
  id TEXT PRIMARY KEY,
  catatan_id TEXT NOT NULL REFERENCES catatan(id) ON DELETE CASCADE,
  nama TEXT NOT NULL,
  mime TEXT NOT NULL,
  data BLOB NOT NULL,
  ukuran INTEGER NOT NULL,
  dibuat TEXT NOT NULL
);
CREATE INDEX catatan_berkas_catatan ON catatan_berkas(catatan_id, dibuat);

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
CREATE INDEX mutu_rencana_proyek ON mutu_rencana(proyek_id, urut);

-- ---- Materials ---------------------------------------------------------------
-- Suppliers, purchase units and variants; requests (MR), orders (PO),
-- receipts, use on site and stock counts.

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
CREATE INDEX pemasok_nama ON pemasok(lower(nama));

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
  dibuat TEXT NOT NULL,
  varian TEXT
);
CREATE INDEX satuan_beli_proyek ON satuan_beli(proyek_id, kunci);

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
CREATE INDEX varian_kunci ON varian(proyek_id, (induk || '#' || kode));
CREATE TRIGGER stok_kode_varian_tambah AFTER INSERT ON varian BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = new.proyek_id AND kunci = new.induk || '#' || new.kode;
END;
CREATE TRIGGER stok_kode_varian_ubah AFTER UPDATE OF proyek_id, induk, kode, harga_kg ON varian BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = old.proyek_id AND kunci = old.induk || '#' || old.kode;
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = new.proyek_id AND kunci = new.induk || '#' || new.kode;
END;
CREATE TRIGGER stok_kode_varian_hapus AFTER DELETE ON varian BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = old.proyek_id AND kunci = old.induk || '#' || old.kode;
END;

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
CREATE INDEX mr_proyek ON mr(proyek_id);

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
  catatan TEXT NOT NULL DEFAULT '',
  satuan_beli_id TEXT,
  satuan_beli TEXT NOT NULL DEFAULT '',
  jumlah_beli REAL,
  faktor REAL NOT NULL DEFAULT 1
);
CREATE INDEX mr_baris_mr ON mr_baris(mr_id, urut);
CREATE INDEX mr_baris_satuan_beli ON mr_baris(satuan_beli_id);
CREATE INDEX mr_baris_item ON mr_baris(item_id);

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
CREATE INDEX po_proyek ON po(proyek_id);
CREATE TRIGGER po_plafon_ubah AFTER UPDATE OF id, proyek_id, ongkir, ppn_persen ON po BEGIN
  DELETE FROM po_plafon WHERE po_id = old.id;
  INSERT OR REPLACE INTO po_plafon(po_id, proyek_id, harga) SELECT * FROM po_plafon_hitung WHERE po_id = new.id;
END;
CREATE TRIGGER po_plafon_hapus AFTER DELETE ON po BEGIN
  DELETE FROM po_plafon WHERE po_id = old.id;
END;
CREATE TRIGGER po_plafon_kunci_ubah AFTER UPDATE OF id, proyek_id, ongkir, ppn_persen ON po BEGIN
  DELETE FROM po_plafon_kunci WHERE po_id IN (old.id, new.id);
  INSERT INTO po_plafon_kunci(po_id, kunci, proyek_id, harga)
    SELECT po_id, kunci, proyek_id, max(harga) FROM po_baris_plafon WHERE po_id = new.id GROUP BY kunci;
END;
CREATE TRIGGER po_plafon_kunci_hapus AFTER DELETE ON po BEGIN
  DELETE FROM po_plafon_kunci WHERE po_id = old.id;
END;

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
  harga REAL NOT NULL,
  satuan_beli_id TEXT,
  satuan_beli TEXT NOT NULL DEFAULT '',
  jumlah_beli REAL,
  faktor REAL NOT NULL DEFAULT 1
);
CREATE INDEX po_baris_po ON po_baris(po_id, urut);
CREATE INDEX po_baris_satuan_beli ON po_baris(satuan_beli_id);
CREATE INDEX po_baris_mr_baris ON po_baris(mr_baris_id);
CREATE TRIGGER po_plafon_baris_tambah AFTER INSERT ON po_baris BEGIN
  INSERT OR REPLACE INTO po_plafon(po_id, proyek_id, harga) SELECT * FROM po_plafon_hitung WHERE po_id = new.po_id;
END;
CREATE TRIGGER po_plafon_baris_hapus AFTER DELETE ON po_baris BEGIN
  INSERT OR REPLACE INTO po_plafon(po_id, proyek_id, harga) SELECT * FROM po_plafon_hitung WHERE po_id = old.po_id;
END;
CREATE TRIGGER po_plafon_baris_ubah AFTER UPDATE OF po_id, jumlah, jumlah_beli, harga ON po_baris BEGIN
  INSERT OR REPLACE INTO po_plafon(po_id, proyek_id, harga)
    SELECT * FROM po_plafon_hitung WHERE po_id IN (old.po_id, new.po_id);
END;
CREATE TRIGGER po_plafon_kunci_baris_tambah AFTER INSERT ON po_baris BEGIN
  DELETE FROM po_plafon_kunci WHERE po_id = new.po_id;
  INSERT INTO po_plafon_kunci(po_id, kunci, proyek_id, harga)
    SELECT po_id, kunci, proyek_id, max(harga) FROM po_baris_plafon WHERE po_id = new.po_id GROUP BY kunci;
END;
CREATE TRIGGER po_plafon_kunci_baris_hapus AFTER DELETE ON po_baris BEGIN
  DELETE FROM po_plafon_kunci WHERE po_id = old.po_id;
  INSERT INTO po_plafon_kunci(po_id, kunci, proyek_id, harga)
    SELECT po_id, kunci, proyek_id, max(harga) FROM po_baris_plafon WHERE po_id = old.po_id GROUP BY kunci;
END;
CREATE TRIGGER po_plafon_kunci_baris_ubah AFTER UPDATE OF po_id, kunci, jumlah, jumlah_beli, harga ON po_baris BEGIN
  DELETE FROM po_plafon_kunci WHERE po_id IN (old.po_id, new.po_id);
  INSERT INTO po_plafon_kunci(po_id, kunci, proyek_id, harga)
    SELECT po_id, kunci, proyek_id, max(harga) FROM po_baris_plafon WHERE po_id = old.po_id GROUP BY kunci;
  INSERT INTO po_plafon_kunci(po_id, kunci, proyek_id, harga)
    SELECT po_id, kunci, proyek_id, max(harga) FROM po_baris_plafon WHERE po_id = new.po_id AND new.po_id <> old.po_id
    GROUP BY kunci;
END;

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
  alasan_tanpa_po TEXT NOT NULL DEFAULT '',
  jenis TEXT NOT NULL DEFAULT 'beli',
  dari_pakai TEXT
);
CREATE INDEX terima_proyek ON terima(proyek_id);
CREATE TRIGGER stok_gerak_terima_induk_hapus BEFORE DELETE ON terima BEGIN
  DELETE FROM terima_baris WHERE terima_id = old.id;
END;

CREATE TABLE terima_baris (
  id TEXT PRIMARY KEY,
  terima_id TEXT NOT NULL REFERENCES terima(id) ON DELETE CASCADE,
  po_baris_id TEXT REFERENCES po_baris(id),
  kode TEXT NOT NULL DEFAULT '',
  kunci TEXT NOT NULL,
  nama TEXT NOT NULL,
  satuan TEXT NOT NULL,
  jumlah REAL NOT NULL,
  satuan_beli TEXT NOT NULL DEFAULT '',
  jumlah_beli REAL,
  faktor REAL NOT NULL DEFAULT 1,
  berat_sampel REAL
);
CREATE INDEX terima_baris_terima ON terima_baris(terima_id);
CREATE INDEX terima_baris_po_baris ON terima_baris(po_baris_id);
CREATE INDEX terima_baris_kunci ON terima_baris(kunci);
CREATE TRIGGER stok_gerak_terima_tambah AFTER INSERT ON terima_baris BEGIN
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan, sisa)
    SELECT proyek_id, new.kunci, new.nama, abs(CAST(round(new.jumlah * 1000) AS INTEGER)), CAST(round(new.jumlah * 1000) AS INTEGER) FROM terima WHERE id = new.terima_id
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, sisa = sisa + excluded.sisa,
      nama = excluded.nama;
END;
CREATE TRIGGER stok_gerak_terima_hapus AFTER DELETE ON terima_baris BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.jumlah * 1000) AS INTEGER)), sisa = sisa - CAST(round(old.jumlah * 1000) AS INTEGER)
    WHERE proyek_id = (SELECT proyek_id FROM terima WHERE id = old.terima_id) AND kunci = old.kunci;
END;
CREATE TRIGGER stok_gerak_terima_ubah AFTER UPDATE OF terima_id, kunci, nama, jumlah ON terima_baris BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.jumlah * 1000) AS INTEGER)), sisa = sisa - CAST(round(old.jumlah * 1000) AS INTEGER)
    WHERE proyek_id = (SELECT proyek_id FROM terima WHERE id = old.terima_id) AND kunci = old.kunci;
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan, sisa)
    SELECT proyek_id, new.kunci, new.nama, abs(CAST(round(new.jumlah * 1000) AS INTEGER)), CAST(round(new.jumlah * 1000) AS INTEGER) FROM terima WHERE id = new.terima_id
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, sisa = sisa + excluded.sisa,
      nama = excluded.nama;
END;
CREATE TRIGGER stok_kode_terima_tambah AFTER INSERT ON terima_baris BEGIN
  INSERT INTO stok_kode(proyek_id, kunci, kode, atas)
    SELECT proyek_id, new.kunci, new.kode, CAST(abs(new.jumlah) * 1000 AS INTEGER) + 1 FROM terima WHERE id = new.terima_id
    ON CONFLICT (proyek_id, kunci, kode) DO UPDATE SET atas = atas + excluded.atas;
END;
CREATE TRIGGER stok_kode_terima_hapus AFTER DELETE ON terima_baris BEGIN
  UPDATE stok_kode SET atas = atas - (CAST(abs(old.jumlah) * 1000 AS INTEGER) + 1)
    WHERE proyek_id = (SELECT proyek_id FROM terima WHERE id = old.terima_id) AND kunci = old.kunci AND kode = old.kode;
  DELETE FROM stok_kode
    WHERE proyek_id = (SELECT proyek_id FROM terima WHERE id = old.terima_id) AND kunci = old.kunci AND kode = old.kode
      AND atas <= 0;
END;
CREATE TRIGGER stok_kode_terima_ubah AFTER UPDATE OF terima_id, kode, kunci, jumlah ON terima_baris BEGIN
  UPDATE stok_kode SET atas = atas - (CAST(abs(old.jumlah) * 1000 AS INTEGER) + 1)
    WHERE proyek_id = (SELECT proyek_id FROM terima WHERE id = old.terima_id) AND kunci = old.kunci AND kode = old.kode;
  DELETE FROM stok_kode
    WHERE proyek_id = (SELECT proyek_id FROM terima WHERE id = old.terima_id) AND kunci = old.kunci AND kode = old.kode
      AND atas <= 0;
  INSERT INTO stok_kode(proyek_id, kunci, kode, atas)
    SELECT proyek_id, new.kunci, new.kode, CAST(abs(new.jumlah) * 1000 AS INTEGER) + 1 FROM terima WHERE id = new.terima_id
    ON CONFLICT (proyek_id, kunci, kode) DO UPDATE SET atas = atas + excluded.atas;
END;

CREATE TABLE pakai (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  tanggal TEXT NOT NULL,
  item_id TEXT REFERENCES item(id),
  pembuat_id TEXT NOT NULL,
  pembuat TEXT NOT NULL,
  dibuat TEXT NOT NULL,
  catatan TEXT NOT NULL DEFAULT '',
  jenis TEXT NOT NULL DEFAULT 'pakai',
  ke_proyek TEXT,
  po_id TEXT
);
CREATE INDEX pakai_proyek ON pakai(proyek_id);
CREATE INDEX pakai_item ON pakai(item_id);
CREATE INDEX pakai_po ON pakai(po_id);
CREATE TRIGGER stok_gerak_pakai_induk_hapus BEFORE DELETE ON pakai BEGIN
  DELETE FROM pakai_baris WHERE pakai_id = old.id;
END;

CREATE TABLE pakai_baris (
  id TEXT PRIMARY KEY,
  pakai_id TEXT NOT NULL REFERENCES pakai(id) ON DELETE CASCADE,
  kode TEXT NOT NULL DEFAULT '',
  kunci TEXT NOT NULL,
  nama TEXT NOT NULL,
  satuan TEXT NOT NULL,
  jumlah REAL NOT NULL,
  satuan_beli TEXT NOT NULL DEFAULT '',
  jumlah_beli REAL,
  faktor REAL NOT NULL DEFAULT 1
);
CREATE INDEX pakai_baris_pakai ON pakai_baris(pakai_id);
CREATE INDEX pakai_baris_kunci ON pakai_baris(kunci);
CREATE TRIGGER stok_gerak_pakai_tambah AFTER INSERT ON pakai_baris BEGIN
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan, sisa)
    SELECT proyek_id, new.kunci, new.nama, abs(CAST(round(new.jumlah * 1000) AS INTEGER)), -CAST(round(new.jumlah * 1000) AS INTEGER) FROM pakai WHERE id = new.pakai_id
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, sisa = sisa + excluded.sisa,
      nama = excluded.nama;
END;
CREATE TRIGGER stok_gerak_pakai_hapus AFTER DELETE ON pakai_baris BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.jumlah * 1000) AS INTEGER)), sisa = sisa + CAST(round(old.jumlah * 1000) AS INTEGER)
    WHERE proyek_id = (SELECT proyek_id FROM pakai WHERE id = old.pakai_id) AND kunci = old.kunci;
END;
CREATE TRIGGER stok_gerak_pakai_ubah AFTER UPDATE OF pakai_id, kunci, nama, jumlah ON pakai_baris BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.jumlah * 1000) AS INTEGER)), sisa = sisa + CAST(round(old.jumlah * 1000) AS INTEGER)
    WHERE proyek_id = (SELECT proyek_id FROM pakai WHERE id = old.pakai_id) AND kunci = old.kunci;
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan, sisa)
    SELECT proyek_id, new.kunci, new.nama, abs(CAST(round(new.jumlah * 1000) AS INTEGER)), -CAST(round(new.jumlah * 1000) AS INTEGER) FROM pakai WHERE id = new.pakai_id
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, sisa = sisa + excluded.sisa,
      nama = excluded.nama;
END;
CREATE TRIGGER stok_kode_pakai_tambah AFTER INSERT ON pakai_baris BEGIN
  INSERT INTO stok_kode(proyek_id, kunci, kode, atas)
    SELECT proyek_id, new.kunci, new.kode, CAST(abs(new.jumlah) * 1000 AS INTEGER) + 1 FROM pakai WHERE id = new.pakai_id
    ON CONFLICT (proyek_id, kunci, kode) DO UPDATE SET atas = atas + excluded.atas;
END;
CREATE TRIGGER stok_kode_pakai_hapus AFTER DELETE ON pakai_baris BEGIN
  UPDATE stok_kode SET atas = atas - (CAST(abs(old.jumlah) * 1000 AS INTEGER) + 1)
    WHERE proyek_id = (SELECT proyek_id FROM pakai WHERE id = old.pakai_id) AND kunci = old.kunci AND kode = old.kode;
  DELETE FROM stok_kode
    WHERE proyek_id = (SELECT proyek_id FROM pakai WHERE id = old.pakai_id) AND kunci = old.kunci AND kode = old.kode
      AND atas <= 0;
END;
CREATE TRIGGER stok_kode_pakai_ubah AFTER UPDATE OF pakai_id, kode, kunci, jumlah ON pakai_baris BEGIN
  UPDATE stok_kode SET atas = atas - (CAST(abs(old.jumlah) * 1000 AS INTEGER) + 1)
    WHERE proyek_id = (SELECT proyek_id FROM pakai WHERE id = old.pakai_id) AND kunci = old.kunci AND kode = old.kode;
  DELETE FROM stok_kode
    WHERE proyek_id = (SELECT proyek_id FROM pakai WHERE id = old.pakai_id) AND kunci = old.kunci AND kode = old.kode
      AND atas <= 0;
  INSERT INTO stok_kode(proyek_id, kunci, kode, atas)
    SELECT proyek_id, new.kunci, new.kode, CAST(abs(new.jumlah) * 1000 AS INTEGER) + 1 FROM pakai WHERE id = new.pakai_id
    ON CONFLICT (proyek_id, kunci, kode) DO UPDATE SET atas = atas + excluded.atas;
END;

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
  dibuat TEXT NOT NULL,
  fisik_batang REAL,
  potongan_kg REAL
);
CREATE INDEX opname_proyek ON opname(proyek_id, kunci);
CREATE TRIGGER stok_gerak_opname_tambah AFTER INSERT ON opname BEGIN
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan, sisa)
    VALUES (new.proyek_id, new.kunci, new.nama, abs(CAST(round(new.selisih * 1000) AS INTEGER)), CAST(round(new.selisih * 1000) AS INTEGER))
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, sisa = sisa + excluded.sisa,
      nama = excluded.nama;
END;
CREATE TRIGGER stok_gerak_opname_hapus AFTER DELETE ON opname BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.selisih * 1000) AS INTEGER)), sisa = sisa - CAST(round(old.selisih * 1000) AS INTEGER)
    WHERE proyek_id = old.proyek_id AND kunci = old.kunci;
END;
CREATE TRIGGER stok_gerak_opname_ubah AFTER UPDATE OF proyek_id, kunci, nama, selisih ON opname BEGIN
  UPDATE stok_gerak SET ribuan = ribuan - abs(CAST(round(old.selisih * 1000) AS INTEGER)), sisa = sisa - CAST(round(old.selisih * 1000) AS INTEGER)
    WHERE proyek_id = old.proyek_id AND kunci = old.kunci;
  INSERT INTO stok_gerak(proyek_id, kunci, nama, ribuan, sisa)
    VALUES (new.proyek_id, new.kunci, new.nama, abs(CAST(round(new.selisih * 1000) AS INTEGER)), CAST(round(new.selisih * 1000) AS INTEGER))
    ON CONFLICT (proyek_id, kunci) DO UPDATE SET ribuan = ribuan + excluded.ribuan, sisa = sisa + excluded.sisa,
      nama = excluded.nama;
END;
CREATE TRIGGER stok_kode_opname_tambah AFTER INSERT ON opname BEGIN
  INSERT INTO stok_kode(proyek_id, kunci, kode, atas)
    VALUES (new.proyek_id, new.kunci, new.kode, CAST(abs(new.selisih) * 1000 AS INTEGER) + 1)
    ON CONFLICT (proyek_id, kunci, kode) DO UPDATE SET atas = atas + excluded.atas;
END;
CREATE TRIGGER stok_kode_opname_hapus AFTER DELETE ON opname BEGIN
  UPDATE stok_kode SET atas = atas - (CAST(abs(old.selisih) * 1000 AS INTEGER) + 1)
    WHERE proyek_id = old.proyek_id AND kunci = old.kunci AND kode = old.kode;
  DELETE FROM stok_kode WHERE proyek_id = old.proyek_id AND kunci = old.kunci AND kode = old.kode AND atas <= 0;
END;
CREATE TRIGGER stok_kode_opname_ubah AFTER UPDATE OF proyek_id, kode, kunci, selisih ON opname BEGIN
  UPDATE stok_kode SET atas = atas - (CAST(abs(old.selisih) * 1000 AS INTEGER) + 1)
    WHERE proyek_id = old.proyek_id AND kunci = old.kunci AND kode = old.kode;
  DELETE FROM stok_kode WHERE proyek_id = old.proyek_id AND kunci = old.kunci AND kode = old.kode AND atas <= 0;
  INSERT INTO stok_kode(proyek_id, kunci, kode, atas)
    VALUES (new.proyek_id, new.kunci, new.kode, CAST(abs(new.selisih) * 1000 AS INTEGER) + 1)
    ON CONFLICT (proyek_id, kunci, kode) DO UPDATE SET atas = atas + excluded.atas;
END;

-- ---- Rebar schedules ---------------------------------------------------------
-- Per project settings, the schedule's versions, and per item the share
-- of each bar size or its cutting list.

CREATE TABLE besi_atur (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  sisa_potong REAL NOT NULL DEFAULT 5,
  lewatan_d REAL NOT NULL DEFAULT 40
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
CREATE INDEX besi_versi_proyek ON besi_versi(proyek_id, nomor);

CREATE TABLE besi_persen (
  versi_id TEXT NOT NULL REFERENCES besi_versi(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  varian TEXT NOT NULL,
  persen REAL NOT NULL,
  PRIMARY KEY (versi_id, item_id, varian)
);
CREATE INDEX besi_persen_item ON besi_persen(item_id);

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
CREATE INDEX besi_potong_versi ON besi_potong(versi_id, item_id);
CREATE INDEX besi_potong_item ON besi_potong(item_id);

-- ---- Progress bills ----------------------------------------------------------
-- A bill, its lines and the record frozen when it is approved.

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
  status_catatan TEXT NOT NULL DEFAULT '',
  denda_manual INTEGER NOT NULL DEFAULT 0,
  selesai_tanggal TEXT,
  retensi_rinci TEXT NOT NULL DEFAULT '{}',
  eskalasi REAL NOT NULL DEFAULT 0,
  eskalasi_ket TEXT NOT NULL DEFAULT '',
  retensi_bagian TEXT
);
CREATE INDEX termin_proyek ON termin(proyek_id);
CREATE INDEX termin_retensi_bagian ON termin(retensi_bagian);

CREATE TABLE termin_item (
  termin_id TEXT NOT NULL REFERENCES termin(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL REFERENCES item(id) ON DELETE CASCADE,
  volume REAL NOT NULL,
  keterangan TEXT NOT NULL DEFAULT '',
  mos_vol REAL NOT NULL DEFAULT 0,
  mos_ket TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (termin_id, item_id)
) WITHOUT ROWID;
CREATE INDEX termin_item_item ON termin_item(item_id);

CREATE TABLE termin_beku (
  termin_id TEXT PRIMARY KEY REFERENCES termin(id) ON DELETE CASCADE,
  hitung TEXT NOT NULL
);
-- What the next bill reads of a frozen record, kept beside it; dropped
-- whenever the record is written.
CREATE TABLE termin_beku_vol (
  termin_id TEXT PRIMARY KEY REFERENCES termin(id) ON DELETE CASCADE,
  isi BLOB NOT NULL
);
CREATE TRIGGER termin_beku_vol_tambah AFTER INSERT ON termin_beku BEGIN
  DELETE FROM termin_beku_vol WHERE termin_id = new.termin_id;
END;
CREATE TRIGGER termin_beku_vol_ubah AFTER UPDATE ON termin_beku BEGIN
  DELETE FROM termin_beku_vol WHERE termin_id IN (old.termin_id, new.termin_id);
END;
CREATE TRIGGER termin_beku_vol_hapus AFTER DELETE ON termin_beku BEGIN
  DELETE FROM termin_beku_vol WHERE termin_id = old.termin_id;
END;

-- ---- Cash, payables and equipment --------------------------------------------
-- Accounts and cash entries with their kept balances, bills to pay,
-- rented and own equipment, and each project's working days.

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

CREATE TABLE rekening_saldo (
  rekening_id TEXT PRIMARY KEY,
  gerak_sen INTEGER NOT NULL DEFAULT 0,
  masuk_sen INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;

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
CREATE INDEX kas_proyek ON kas(proyek_id, tanggal);
CREATE INDEX kas_rekening ON kas(rekening_id);
CREATE INDEX kas_utang ON kas(utang_id);
CREATE INDEX kas_ref ON kas(sumber, ref_id);
CREATE INDEX kas_rekening_ke ON kas(rekening_ke);
CREATE INDEX kas_nomor_urut ON kas( upper(substr(nomor, 1, instr(nomor, '-') - 1)), substr(nomor, instr(nomor, '/') + 1), CAST(substr(nomor, instr(nomor, '-') + 1, instr(nomor, '/') - instr(nomor, '-') - 1) AS INTEGER)) WHERE substr(nomor, instr(nomor, '-') + 1, instr(nomor, '/') - instr(nomor, '-') - 1) != '' AND substr(nomor, instr(nomor, '-') + 1, instr(nomor, '/') - instr(nomor, '-') - 1) NOT GLOB '*[^0-9]*';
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

CREATE TABLE kas_foto (
  id TEXT PRIMARY KEY,
  kas_id TEXT NOT NULL REFERENCES kas(id) ON DELETE CASCADE,
  mime TEXT NOT NULL,
  isi BLOB NOT NULL,
  ukuran INTEGER NOT NULL,
  dibuat TEXT NOT NULL
);
CREATE INDEX kas_foto_kas ON kas_foto(kas_id);

CREATE TABLE kas_jumlah (
  satu INTEGER PRIMARY KEY CHECK (satu = 1),
  kotor_sen INTEGER NOT NULL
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
CREATE INDEX utang_proyek ON utang(proyek_id);
CREATE INDEX utang_alat ON utang(alat_id);
CREATE INDEX utang_po ON utang(po_id);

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
  dibuat TEXT NOT NULL,
  solar_jam REAL
);
CREATE INDEX alat_proyek ON alat(proyek_id);

CREATE TABLE keu_atur (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  hari_kerja INTEGER NOT NULL DEFAULT 6,
  libur_otomatis INTEGER NOT NULL DEFAULT 1
);

-- ---- Wages and piecework -----------------------------------------------------
-- Day rates by skill, wage vouchers with their lines and the attendance
-- they pay; piecework contracts, their items and their progress claims.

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
CREATE INDEX bon_upah_proyek ON bon_upah(proyek_id);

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
  libur_hari REAL NOT NULL DEFAULT 0,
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
  libur TEXT NOT NULL DEFAULT '',
  UNIQUE (lap_id, tukang_id)
);
CREATE INDEX bon_absen_bon ON bon_absen(bon_id);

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
  dibuat TEXT NOT NULL,
  pph_persen REAL NOT NULL DEFAULT 0
);
CREATE INDEX borongan_proyek ON borongan(proyek_id);

CREATE TABLE borongan_item (
  borongan_id TEXT NOT NULL REFERENCES borongan(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL REFERENCES item(id),
  harga REAL NOT NULL,
  PRIMARY KEY (borongan_id, item_id)
);
CREATE INDEX borongan_item_item ON borongan_item(item_id);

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
CREATE INDEX opname_bor_proyek ON opname_bor(proyek_id);
CREATE INDEX opname_bor_nomor ON opname_bor(borongan_id, nomor);

CREATE TABLE opname_bor_item (
  opname_id TEXT NOT NULL REFERENCES opname_bor(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL,
  vol_sd REAL NOT NULL,
  keterangan TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (opname_id, item_id)
);

-- ---- Hand-over and close-out -------------------------------------------------
-- The hand-overs of the whole and of parts, defects with their photos,
-- notes of the maintenance period and the close-out archive checklist.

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
CREATE INDEX serah_bagian_proyek ON serah_bagian(proyek_id, nomor);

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
CREATE INDEX cacat_proyek ON cacat(proyek_id);

CREATE TABLE cacat_foto (
  id TEXT PRIMARY KEY,
  cacat_id TEXT NOT NULL REFERENCES cacat(id) ON DELETE CASCADE,
  tahap TEXT NOT NULL,
  mime TEXT NOT NULL,
  data BLOB NOT NULL,
  dibuat TEXT NOT NULL
);
CREATE INDEX cacat_foto_cacat ON cacat_foto(cacat_id);

CREATE TABLE pelihara_catatan (
  id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL REFERENCES proyek(id) ON DELETE CASCADE,
  tanggal TEXT NOT NULL,
  uraian TEXT NOT NULL,
  pembuat TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL
);
CREATE INDEX pelihara_catatan_proyek ON pelihara_catatan(proyek_id, tanggal);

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

-- ---- Tax and the ledger ------------------------------------------------------
-- VAT invoices, final-tax withholding slips, fixed assets and journal entries.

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
CREATE INDEX faktur_ref ON faktur(sumber, ref_id);
CREATE INDEX faktur_masa ON faktur(masa);
CREATE INDEX faktur_proyek ON faktur(proyek_id);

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
CREATE INDEX bupot_ref ON bupot(sumber, ref_id);
CREATE INDEX bupot_proyek ON bupot(proyek_id);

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
CREATE INDEX jurnal_proyek ON jurnal(proyek_id);

-- ---- The calendar ------------------------------------------------------------
-- Public holidays and collective leave days.

CREATE TABLE libur (
  tanggal TEXT PRIMARY KEY,
  nama TEXT NOT NULL,
  jenis TEXT NOT NULL DEFAULT 'libur',
  sumber TEXT NOT NULL DEFAULT '',
  dibuat TEXT NOT NULL
);

CREATE TABLE stok_gerak (
  proyek_id TEXT NOT NULL,
  kunci TEXT NOT NULL,
  nama TEXT NOT NULL,
  ribuan INTEGER NOT NULL,
  sisa INTEGER NOT NULL,
  PRIMARY KEY (proyek_id, kunci)
) WITHOUT ROWID;

CREATE TABLE po_plafon (
  po_id TEXT PRIMARY KEY,
  proyek_id TEXT NOT NULL,
  harga REAL NOT NULL
) WITHOUT ROWID;
CREATE INDEX po_plafon_proyek ON po_plafon(proyek_id, harga);

CREATE VIEW po_plafon_hitung AS
  SELECT o.id AS po_id, o.proyek_id AS proyek_id, coalesce((SELECT max(CASE WHEN j > 0 THEN abs(w) / j
      * (1 + CASE WHEN s > 0 THEN abs(o.ongkir) / s ELSE 0 END) * (1 + abs(o.ppn_persen) / 100.0)
      WHEN w = 0 THEN 0 ELSE 1e300 END)
    FROM (SELECT pb.jumlah AS j, coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga AS w,
      sum(coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga) OVER () AS s FROM po_baris pb WHERE pb.po_id = o.id)), 0) AS harga
  FROM po o;

CREATE TABLE po_plafon_kunci (
  po_id TEXT NOT NULL,
  kunci TEXT NOT NULL,
  proyek_id TEXT NOT NULL,
  harga REAL NOT NULL,
  PRIMARY KEY (po_id, kunci)
) WITHOUT ROWID;
CREATE INDEX po_plafon_kunci_proyek ON po_plafon_kunci(proyek_id, kunci, harga);
CREATE TRIGGER stok_kode_po_tambah AFTER INSERT ON po_plafon_kunci BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = new.proyek_id AND kunci = new.kunci;
END;
CREATE TRIGGER stok_kode_po_hapus AFTER DELETE ON po_plafon_kunci BEGIN
  UPDATE stok_kode SET harga = NULL WHERE proyek_id = old.proyek_id AND kunci = old.kunci;
END;

CREATE VIEW po_baris_plafon AS
  SELECT x.po_id AS po_id, x.kunci AS kunci, o.proyek_id AS proyek_id, CASE WHEN x.j > 0 THEN abs(x.w) / x.j
      * (1 + CASE WHEN x.s > 0 THEN abs(o.ongkir) / x.s ELSE 0 END) * (1 + abs(o.ppn_persen) / 100.0)
      WHEN x.w = 0 THEN 0 ELSE 1e300 END AS harga
  FROM (SELECT pb.po_id AS po_id, pb.kunci AS kunci, pb.jumlah AS j, coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga AS w,
      sum(coalesce(pb.jumlah_beli, pb.jumlah) * pb.harga) OVER (PARTITION BY pb.po_id) AS s FROM po_baris pb) x
  JOIN po o ON o.id = x.po_id;

CREATE TABLE stok_kode (
  proyek_id TEXT NOT NULL,
  kunci TEXT NOT NULL,
  kode TEXT NOT NULL,
  atas INTEGER NOT NULL,
  harga REAL,
  PRIMARY KEY (proyek_id, kunci, kode)
) WITHOUT ROWID;
CREATE INDEX stok_kode_kode ON stok_kode(proyek_id, kode);
CREATE TRIGGER stok_kode_baru AFTER INSERT ON stok_kode BEGIN
  UPDATE stok_kode SET harga = (SELECT v.harga FROM stok_kode_plafon v WHERE v.proyek_id = stok_kode.proyek_id
    AND v.kunci = stok_kode.kunci AND v.kode = stok_kode.kode)
    WHERE proyek_id = new.proyek_id AND kunci = new.kunci AND kode = new.kode;
END;
CREATE TRIGGER stok_kode_lama AFTER UPDATE OF harga ON stok_kode WHEN new.harga IS NULL BEGIN
  UPDATE stok_kode SET harga = (SELECT v.harga FROM stok_kode_plafon v WHERE v.proyek_id = stok_kode.proyek_id
    AND v.kunci = stok_kode.kunci AND v.kode = stok_kode.kode)
    WHERE proyek_id = new.proyek_id AND kunci = new.kunci AND kode = new.kode;
END;

CREATE VIEW stok_kode_plafon AS
  SELECT s.proyek_id AS proyek_id, s.kunci AS kunci, s.kode AS kode, max(
      coalesce((SELECT abs(coalesce(r.harga, h.harga)) FROM harga h LEFT JOIN rap_harga r
        ON r.proyek_id = h.proyek_id AND r.kode = h.kode WHERE h.proyek_id = s.proyek_id AND h.kode = s.kode), 0),
      coalesce((SELECT max(harga) FROM po_plafon_kunci WHERE proyek_id = s.proyek_id AND kunci = s.kunci), 0),
      coalesce((SELECT max(abs(harga_kg)) FROM varian WHERE proyek_id = s.proyek_id AND induk || '#' || kode = +s.kunci),
        0)) AS harga
  FROM stok_kode s;

CREATE TABLE ahsp_cari_proyek (
  nomor INTEGER PRIMARY KEY,
  proyek_id TEXT NOT NULL UNIQUE
);

CREATE VIEW ahsp_cari_baru AS
  SELECT coalesce((SELECT max(i.id) FROM ahsp_cari_isi i
      WHERE i.id >= p.nomor * 4294967296 AND i.id < (p.nomor + 1) * 4294967296), p.nomor * 4294967296) + 1 AS id,
    t.proyek_id, t.kode, t.kode_cari, t.uraian_cari, t.tanda
  FROM ahsp_cari_teks t JOIN ahsp_cari_proyek p ON p.proyek_id = t.proyek_id;

CREATE TABLE kontrak_jadwal_dasar (
  proyek_id TEXT PRIMARY KEY REFERENCES proyek(id) ON DELETE CASCADE,
  jadwal TEXT NOT NULL
);
