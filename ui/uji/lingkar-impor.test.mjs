// The client's modules import each other without a circle: each layer
// imports only those below it, and what a lower one must tell a higher one
// it announces (inti/peristiwa.js). A plain reading of the files, no
// browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, posix } from 'node:path';
import { fileURLToPath } from 'node:url';

const UI = join(dirname(fileURLToPath(import.meta.url)), '..');

// Static imports only: `import … from '…'`, `import '…'` and
// `export … from '…'`, at the start of a line (not in a comment); a
// dynamic import() loads when it runs and makes no circle at load.
const IMPOR = /^[ \t]*import\s*(?:[\w$*{}\s,]+?\s*from\s*)?(['"])([^'"\n]+)\1/gm;
const EKSPOR = /^[ \t]*export\s*[\w$*{}\s,]+?\s*from\s*(['"])([^'"\n]+)\1/gm;

// The modules each file imports, as paths from `akar` ('inti/api.js').
function grafImpor(akar, berkas) {
  const graf = new Map();
  for (const b of berkas) {
    const teks = readFileSync(join(akar, b), 'utf8');
    const tuju = new Set();
    for (const pola of [IMPOR, EKSPOR]) {
      for (const m of teks.matchAll(pola)) {
        const s = m[2];
        if (s.startsWith('/')) tuju.add(posix.normalize(s.slice(1)));
        else if (s.startsWith('./') || s.startsWith('../')) tuju.add(posix.join(posix.dirname(b), s));
      }
    }
    graf.set(b, [...tuju].sort());
  }
  return graf;
}

// The circles of a graph: its strongly connected components of more than
// one module, or of one that imports itself (Tarjan), each sorted.
function lingkaran(graf) {
  let ke = 0;
  const nomor = new Map(), rendah = new Map(), tumpuk = [], diTumpuk = new Set(), hasil = [];
  const kunjungi = (v) => {
    nomor.set(v, ke); rendah.set(v, ke); ke++;
    tumpuk.push(v); diTumpuk.add(v);
    for (const w of graf.get(v) || []) {
      if (!nomor.has(w)) { kunjungi(w); rendah.set(v, Math.min(rendah.get(v), rendah.get(w))); }
      else if (diTumpuk.has(w)) rendah.set(v, Math.min(rendah.get(v), nomor.get(w)));
    }
    if (rendah.get(v) !== nomor.get(v)) return;
    const komponen = [];
    let w;
    do { w = tumpuk.pop(); diTumpuk.delete(w); komponen.push(w); } while (w !== v);
    if (komponen.length > 1 || (graf.get(v) || []).includes(v)) hasil.push(komponen.sort());
  };
  for (const v of [...graf.keys()].sort()) if (!nomor.has(v)) kunjungi(v);
  return hasil.sort((a, b) => a[0].localeCompare(b[0]));
}

const teksLingkaran = (ls) => ls.map((l) => '  ' + l.join(', ')).join('\n');

test('pembaca impor: lingkaran dikenali, impor dinamis dan komentar tidak', () => {
  const akar = mkdtempSync(join(tmpdir(), 'lingkar-'));
  try {
    const berkas = {
      'a.js': "import {\n  satu,\n  dua as tiga,\n} from './sub/b.js';\nimport * as semua from \"/c.js\";\n",
      'sub/b.js': "export { satu, dua } from '../c.js';\n",
      'c.js': "import '/a.js';\nexport const satu = 1, dua = 2;\n",
      'd.js': "// import { a } from './e.js';\nconst x = 'import y from \"./e.js\"';\nexport function f() { return import('./e.js'); }\n",
      'e.js': "import { f } from './d.js';\nexport const s = \"from './d.js'\";\n",
      'f.js': "export * from './f.js';\n",
    };
    mkdirSync(join(akar, 'sub'));
    for (const [b, isi] of Object.entries(berkas)) writeFileSync(join(akar, b), isi);
    const graf = grafImpor(akar, Object.keys(berkas));
    assert.deepEqual(graf.get('a.js'), ['c.js', 'sub/b.js']);
    assert.deepEqual(graf.get('sub/b.js'), ['c.js']);
    assert.deepEqual(graf.get('d.js'), []);
    assert.deepEqual(lingkaran(graf), [['a.js', 'c.js', 'sub/b.js'], ['f.js']]);
  } finally {
    rmSync(akar, { recursive: true, force: true });
  }
});

test('impor modul klien tanpa lingkaran', () => {
  const berkas = ['app.js', 'salinan.js', 'sw.js',
    ...readdirSync(join(UI, 'inti')).filter((b) => b.endsWith('.js')).map((b) => 'inti/' + b),
    ...readdirSync(join(UI, 'layar')).filter((b) => b.endsWith('.js')).map((b) => 'layar/' + b)];
  const graf = grafImpor(UI, berkas);
  // The reading found the imports: every module of the client is reached
  // from app.js, so an empty graph cannot pass for one without circles.
  const capai = new Set(['app.js']);
  for (const antre = ['app.js']; antre.length;) {
    for (const w of graf.get(antre.pop()) || []) if (!capai.has(w)) { capai.add(w); antre.push(w); }
  }
  assert.deepEqual(berkas.filter((b) => b.startsWith('inti/') || b.startsWith('layar/')).filter((b) => !capai.has(b)), []);
  const ls = lingkaran(graf);
  assert.equal(ls.length, 0, 'impor melingkar:\n' + teksLingkaran(ls));
});

// The core's layers as the header of inti/peristiwa.js lists them, bottom
// up: a row of module names, wrapped where it ends with a comma.
function lapisanInti() {
  const teks = readFileSync(join(UI, 'inti', 'peristiwa.js'), 'utf8');
  const kepala = teks.slice(teks.indexOf('bottom up:'), teks.indexOf('A module imports only'));
  const baris = [];
  let lanjut = false;
  for (const l of kepala.split('\n').slice(1)) {
    const nama = l.replace(/^\/\/\s*/, '').split(/\s{2,}/)[0].trim();
    if (!nama) continue;
    const daftar = nama.split(',').map((n) => n.trim()).filter(Boolean);
    if (lanjut) baris[baris.length - 1].push(...daftar); else baris.push(daftar);
    lanjut = nama.endsWith(',');
  }
  return baris;
}

test('inti mengimpor hanya lapisan di bawahnya', () => {
  const lapisan = lapisanInti();
  // Its place: the row, then the place in the row (a module may import
  // those listed before it in its own row).
  const tempat = new Map();
  lapisan.forEach((row, i) => row.forEach((n, j) => tempat.set('inti/' + n + '.js', [i, j])));
  const berkas = readdirSync(join(UI, 'inti')).filter((b) => b.endsWith('.js')).map((b) => 'inti/' + b);
  assert.deepEqual(berkas.filter((b) => !tempat.has(b)), [], 'modul inti tanpa lapisan di kepala peristiwa.js');
  const naik = [];
  for (const [dari, tuju] of grafImpor(UI, berkas)) {
    const [i, j] = tempat.get(dari);
    for (const t of tuju) {
      const k = tempat.get(t);
      if (!k || k[0] > i || (k[0] === i && k[1] >= j)) naik.push(dari + ' → ' + t);
    }
  }
  assert.deepEqual(naik, []);
});
