// Project files for the browser tests and the manual's pictures, made with
// the sqlite3 shell in the layouts this system reads: the earlier version's
// file and the sibling estimator's file.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const q = (s) => (s === null || s === undefined ? 'NULL' : typeof s === 'number' ? String(s) : "'" + String(s).replaceAll("'", "''") + "'");

export function berkasSqlite(sql) {
  const dir = mkdtempSync(join(tmpdir(), 'uji-berkas-'));
  try {
    const jalur = join(dir, 'berkas.db');
    execFileSync('sqlite3', [jalur], { input: sql });
    return readFileSync(jalur);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// An earlier-version file holding the estimate `dokumen` and, unless null,
// the project list `plist`.
export function berkasLama(dokumen, plist, meta = { format: 'kestrova-project', format_version: '1', title: 'RAB', app_version: '2.4.1' }) {
  let sql = 'CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT); CREATE TABLE kv(ns TEXT, key TEXT, value TEXT);\n';
  for (const [k, v] of Object.entries(meta)) sql += `INSERT INTO meta VALUES (${q(k)}, ${q(v)});\n`;
  sql += `INSERT INTO kv VALUES ('legacy.ls', 'rab-ahsp-v1', ${q(JSON.stringify(dokumen))});\n`;
  if (plist) sql += `INSERT INTO kv VALUES ('legacy.ls', 'rab-ahsp-plist', ${q(JSON.stringify(plist))});\n`;
  return berkasSqlite(sql);
}

// A house estimate of the earlier version whose total is known: an SMKK
// lump sum with its breakdown and a brick wall, both analyses of the user's
// own. 4,400,000 + 150 × 108,900 = 20,735,000, with 11 % VAT 23,015,850.
export const TOTAL_LAMA = 23015850;
export function dokumenLama(dbv, nama = 'Rumah Tinggal Bapak Hendra') {
  return {
    pid: 'p-2', dbv,
    set: {
      proyek: nama, client: 'Hendra Wijaya', ta: '2027', loc: 'Kota Bandung', oh: 10, ppn: 11, rhs: 0,
      smkk: { on: true, rows: [[0, 'Penyusunan dokumen RK3K', 'set', 1, 1500000], [4, 'Ahli K3 konstruksi', 'OB', 3, 1000000]] },
    },
    hsd: [
      { k: 'SMKK', n: 'Biaya Penerapan SMKK', s: 'ls', h: 4000000 },
      { k: 'L.01', n: 'Pekerja', s: 'OH', t: 'A', h: 120000 },
      { k: 'B.01', n: 'Bata merah', s: 'bh', t: 'B', h: 900 },
    ],
    ahsp: [
      { k: 'X.1', u: 1, n: 'Penerapan SMKK', s: 'ls', d: 'Umum', c: [{ k: 'SMKK', q: 1 }] },
      { k: 'X.2', u: 1, n: 'Pasangan dinding bata merah 1:4', s: 'm2', d: 'Dinding', c: [{ k: 'L.01', q: 0.3 }, { k: 'B.01', q: 70 }] },
    ],
    bag: [{ id: 'b1', n: 'Persiapan' }, { id: 'b2', n: 'Pekerjaan dinding' }],
    rab: [{ a: 'X.1', b: 'b1', v: 1 }, { a: 'X.2', b: 'b2', v: 150 }],
  };
}

// A road estimate of the sibling estimator with frozen revisions and
// correction notes, saved when it counted another total.
export function berkasRab3(nama = 'Jalan Lingkungan Blok C') {
  return berkasSqlite(`
CREATE TABLE meta(k TEXT PRIMARY KEY, v TEXT);
INSERT INTO meta VALUES ('format', 'kestrova-rab-3'), ('skema', '8'), ('edisi', 'bm'),
  ('ringkas', '{"total": 150000000, "jumlah_item": 2, "aplikasi": "Kestrova Bina Marga", "versi": "3.2.0"}');
CREATE TABLE proyek(id TEXT, nama TEXT, jenis TEXT, sektor TEXT, provinsi TEXT, lokasi TEXT, ikk REAL, pemilik TEXT,
  tahun INTEGER, oh REAL, ppn REAL, rhs REAL, pustaka TEXT, waktu_minggu INTEGER, dibuat TEXT);
INSERT INTO proyek VALUES ('r1', ${q(nama)}, 'pemerintah', 'bm', 'Jawa Barat', 'Kota Bandung', NULL,
  'Dinas PUPR Kota Bandung', 2027, 10, 11, 0, 'BM-2024.1', 16, '2026-03-01');
CREATE TABLE bagian(id TEXT, proyek_id TEXT, urut REAL, nama TEXT);
INSERT INTO bagian VALUES ('b1', 'r1', 1, 'Umum'), ('b2', 'r1', 2, 'Perkerasan berbutir');
CREATE TABLE item(id TEXT, proyek_id TEXT, bagian_id TEXT, urut REAL, ahsp_kode TEXT, uraian TEXT, satuan TEXT,
  volume REAL, hs_manual REAL, jenis_biaya TEXT, mulai INTEGER, durasi INTEGER);
INSERT INTO item VALUES ('i1', 'r1', 'b1', 1, NULL, 'Mobilisasi', 'ls', 1, 12500000, 'lumsum', 1, 2),
  ('i2', 'r1', 'b2', 2, 'A.5', 'Lapis pondasi agregat kelas A', 'm3', 240, NULL, NULL, 3, 6);
CREATE TABLE harga(proyek_id TEXT, kode TEXT, nama TEXT, satuan TEXT, jenis TEXT, harga REAL, otomatis INTEGER,
  sumber TEXT, kustom INTEGER);
INSERT INTO harga VALUES ('r1', 'L.01', 'Pekerja', 'OH', 'A', 120000, 0, 'Survei', 0),
  ('r1', 'M.26', 'Agregat kelas A', 'm3', 'B', 410000, 0, 'Survei', 0),
  ('r1', 'E.15', 'Motor grader', 'jam', 'C', 550000, 0, 'Survei', 0);
CREATE TABLE ahsp(proyek_id TEXT, kode TEXT, uraian TEXT, satuan TEXT, divisi TEXT, sumber TEXT, asal TEXT, catatan TEXT);
INSERT INTO ahsp VALUES ('r1', 'A.5', 'Lapis pondasi agregat kelas A', 'm3', 'Divisi 5', 'pupr', NULL, '');
CREATE TABLE ahsp_komp(proyek_id TEXT, ahsp_kode TEXT, urut INTEGER, kode TEXT, koef REAL, nama_alt TEXT);
INSERT INTO ahsp_komp VALUES ('r1', 'A.5', 1, 'L.01', 0.07, NULL), ('r1', 'A.5', 2, 'M.26', 1.2, NULL),
  ('r1', 'A.5', 3, 'E.15', 0.01, NULL);
CREATE TABLE harga_rincian(proyek_id TEXT, kode TEXT, urut INTEGER, kelompok TEXT, uraian TEXT, satuan TEXT, volume REAL, harga REAL);
CREATE TABLE harga_rincian_atur(proyek_id TEXT, kode TEXT, judul TEXT, termasuk_bu INTEGER);
CREATE TABLE revisi(proyek_id TEXT, nomor INTEGER, nama TEXT);
INSERT INTO revisi VALUES ('r1', 0, ''), ('r1', 1, 'Reviu PPK');
CREATE TABLE koreksi(proyek_id TEXT, status TEXT);
INSERT INTO koreksi VALUES ('r1', 'terbuka'), ('r1', 'selesai'), ('r1', 'selesai');
`);
}
