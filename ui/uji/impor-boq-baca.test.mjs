// Reading a BoQ upload through rab.impor_baca on the real program: pasted
// tables, JSON tables and spreadsheet files, and the order of the sources.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { AKAR, alasanLewati, mulaiProgram, panggil, siapkanPemilik } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, sesi, proyek;
before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  sesi = (await siapkanPemilik(prog)).sesi;
  proyek = (await panggil(prog, 'proyek.buat', { nama: 'Gedung Puskesmas' }, sesi)).hasil.id;
});
after(async () => { await prog?.berhenti(); });

const baca = (args) => panggil(prog, 'rab.impor_baca', { proyek_id: proyek, ...args }, sesi);
const b64 = (teks) => Buffer.from(teks).toString('base64');
const contoh = (nama) => readFileSync(join(AKAR, 'inti/src/format/uji', nama)).toString('base64');
// The rows of the one sheet an answer holds.
async function barisTunggal(args) {
  const r = await baca(args);
  assert.equal(r.galat, undefined, JSON.stringify(args));
  assert.equal(r.hasil.length, 1);
  return r.hasil[0];
}

test('tabel yang ditempel', { skip: lewati }, async () => {
  const kasus = [
    // Tabs: an empty unit stays in its place, a trailing tab is a cell.
    ['1\tGalian tanah\t\t2,5\n2\tUrugan\tm3\t\n', [['1', 'Galian tanah', '', '2,5'], ['2', 'Urugan', 'm3', '']]],
    // No tab: runs of two or more spaces separate, single spaces stay.
    ['  1  Galian tanah biasa  m3  12,5  \n', [['1', 'Galian tanah biasa', 'm3', '12,5']]],
    // One tab anywhere decides for every line.
    ['No\tUraian\n1  Galian  m3\n', [['No', 'Uraian'], ['1  Galian  m3']]],
    // Windows line ends, blank lines and lines of only spaces or tabs.
    ['a\tb\r\n\r\n   \n\t\t\n\u00a0\nc\td\r\r\n', [['a', 'b'], ['c', 'd']]],
    // A no-break space is part of a cell, never a separator.
    ['Beton\u00a0\u00a0K-250  m3\n', [['Beton\u00a0\u00a0K-250', 'm3']]],
    // A lone CR inside a line is kept.
    ['a\rb  c', [['a\rb', 'c']]],
    // A cell of two lines as a spreadsheet copies it, between quotes, stays
    // one cell; a line whose quote does not close is split as it stands.
    ['1\t"Beton sloof\r\nmutu K-225"\tm3\t4,5\r\n2\t"Kusen\tm2\t5\n', [['1', 'Beton sloof\nmutu K-225', 'm3', '4,5'], ['2', '"Kusen', 'm2', '5']]],
  ];
  for (const [teks, baris] of kasus) {
    const l = await barisTunggal({ teks });
    assert.equal(l.nama, 'Tempelan');
    assert.deepEqual(l.baris, baris, JSON.stringify(teks));
    assert.equal(l.jumlah_baris, baris.length);
  }
  for (const teks of ['', ' \n\t\n\r\n']) {
    assert.equal((await baca({ teks, isi: contoh('contoh.xlsx') })).galat, 'Teks yang ditempel kosong.');
  }
});

test('urutan sumber dan tabel JSON', { skip: lewati }, async () => {
  // tabel wins over teks, teks over isi.
  const t = await barisTunggal({ tabel: [[' a ', 1, null, 'b'], 'x', []], nama_lembar: 'BoQ', teks: 'x\ty' });
  assert.deepEqual(t, { nama: 'BoQ', jumlah_baris: 3, baris: [[' a ', '', '', 'b'], [], []] });
  assert.equal((await barisTunggal({ tabel: [['a']], nama_lembar: 5 })).nama, 'Tabel');
  assert.equal((await barisTunggal({ teks: 'x\ty', isi: contoh('contoh.xlsx') })).nama, 'Tempelan');
  // A tabel that is no array is not a source.
  assert.equal((await barisTunggal({ tabel: 'a', teks: 'x' })).nama, 'Tempelan');
  assert.equal((await baca({ tabel: [], teks: 'x' })).galat, 'Tabel kosong.');
});

test('berkas yang diunggah', { skip: lewati }, async () => {
  const r = await baca({ isi: contoh('contoh.xls'), nama_file: 'boq.xls' });
  assert.deepEqual(r.hasil.map((l) => [l.nama, l.jumlah_baris]), [['Nilai', 7], ['Geser', 4], ['Kosong', 0]]);
  assert.equal(r.hasil[0].baris[0][0], '1500');

  // Every sheet with its full count and at most 400 rows.
  const tiga = await baca({ isi: contoh('tiga.xlsx'), nama_file: 'tiga.xlsx' });
  assert.deepEqual(tiga.hasil.map((l) => [l.nama, l.jumlah_baris, l.baris.length]),
    [['Satu', 450, 400], ['Dua', 3, 3], ['Tiga', 401, 400]]);
  assert.deepEqual(tiga.hasil[2].baris[399], ['400', 'Tiga baris 400']);

  // The name decides text or workbook; without a name it is a workbook.
  const csv = b64('No;Uraian;Volume\n1;Galian, tanah;2,5\n');
  assert.deepEqual((await barisTunggal({ isi: csv, nama_file: 'boq.CSV' })).baris,
    [['No', 'Uraian', 'Volume'], ['1', 'Galian, tanah', '2,5']]);
  const bukanBuku = 'File Excel tidak bisa dibaca (gunakan .xlsx, .xls, .ods, atau .csv).';
  assert.equal((await baca({ isi: csv })).galat, bukanBuku);
  assert.equal((await baca({ isi: csv, nama_file: 7 })).galat, bukanBuku);

  // A PDF is told by its bytes, whatever its name; fewer than four bytes
  // go to the spreadsheet reader.
  const pdf = 'Berkas PDF dibaca di layar impor (tombol PDF); bila PDF hasil pindai/foto, tempel tabelnya.';
  assert.equal((await baca({ isi: b64('%PDF-1.7\n...'), nama_file: 'boq.xlsx' })).galat, pdf);
  assert.equal((await baca({ isi: b64('%PDF'), nama_file: 'boq.csv' })).galat, pdf);
  assert.equal((await baca({ isi: b64('%PD') })).galat, bukanBuku);
});

test('penolakan', { skip: lewati }, async () => {
  const kasus = [
    [{}, 'Isi file wajib diisi.'],
    [{ isi: '   ' }, 'Isi file wajib diisi.'],
    [{ isi: 'bukan base64!' }, 'Isi file tidak valid.'],
    [{ isi: 'aGFsbw' }, 'Isi file tidak valid.'],
  ];
  for (const [args, galat] of kasus) {
    const r = await baca(args);
    assert.equal(r.galat, galat, JSON.stringify(args));
    assert.equal(r.hasil, undefined);
  }
  assert.equal((await panggil(prog, 'rab.impor_baca', { teks: 'a' }, sesi)).galat, 'Proyek wajib diisi.');
  assert.equal((await panggil(prog, 'rab.impor_baca', { proyek_id: 'tidak-ada-123', teks: 'a' }, sesi)).galat,
    'Proyek tidak ditemukan.');
});
