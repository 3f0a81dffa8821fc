// The web files as the program serves them: path resolution, content types
// and headers, over plain HTTP with the paths sent exactly as written.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { alasanLewati, mulaiProgram, bukaBrowser, AKAR } from './bantu.mjs';

let prog;
before(async () => { if (!alasanLewati) prog = await mulaiProgram(); });
after(async () => { await prog?.berhenti(); });

function ambil(jalur, method = 'GET') {
  const u = new URL(prog.asal);
  return new Promise((ok, gagal) => {
    const r = request({ host: u.hostname, port: u.port, path: jalur, method }, (res) => {
      const isi = [];
      res.on('data', (d) => isi.push(d));
      res.on('end', () => ok({ status: res.statusCode, header: res.headers, isi: Buffer.concat(isi) }));
    });
    r.on('error', gagal);
    r.end();
  });
}
// Every file is served as it is in ui/, the client's modules too.
function sumber(rel) { return readFileSync(join(AKAR, 'ui', rel)); }

test('jalur berkas klien', { skip: alasanLewati }, async () => {
  const kasus = [
    ['/', 200, 'index.html', 'text/html'],
    ['/?v=1', 200, 'index.html', 'text/html'],
    ['/panduan/', 200, 'panduan/index.html', 'text/html'],
    ['/panduan', 404],
    ['///app.js', 200, 'app.js', 'text/javascript'],
    ['/app.js?x=1', 200, 'app.js', 'text/javascript'],
    ['/APP.JS', 404],
    ['/panduan//index.html', 200, 'panduan/index.html', 'text/html'],
    ['/panduan/./index.html', 200, 'panduan/index.html', 'text/html'],
    ['/gaya.css', 200, 'gaya.css', 'text/css'],
    ['/logo.svg', 200, 'logo.svg', 'image/svg+xml'],
    ['/sw.js', 200, 'sw.js', 'text/javascript'],
    ['/inti/api.js', 200, 'inti/api.js', 'text/javascript'],
    ['/layar/keuangan.js', 200, 'layar/keuangan.js', 'text/javascript'],
    ['/perjanjian/privasi.html', 200, 'perjanjian/privasi.html', 'text/html'],
    ['/panduan/buku-panduan.pdf', 200, null, 'application/pdf'],
    ['/vendor/pdfjs/LICENSE', 200, null, 'application/octet-stream'],
    ['/vendor/pdfjs/BACA.txt', 200, null, 'text/plain'],
    ['/vendor/pdfjs/pdf.min.js', 200, null, 'text/javascript'],
    ['/vendor/pdfjs/pdf.worker.min.js', 200, null, 'text/javascript'],
    ['/panduan/../app.js', 404],
    ['/app..js', 404],
    ['/panduan/%2e%2e/app.js', 404],
    ['/tidak-ada.html', 404],
    ['/uji/sesi.test.mjs', 404],
  ];
  for (const [jalur, status, rel, tipe] of kasus) {
    const r = await ambil(jalur);
    assert.equal(r.status, status, jalur);
    if (status === 200) {
      assert.equal(r.header['content-type'], tipe, jalur);
      assert.equal(r.header['cache-control'], 'no-store', jalur);
      if (rel) assert.ok(r.isi.equals(sumber(rel)), jalur);
      else assert.ok(r.isi.length > 0, jalur);
    } else {
      assert.equal(r.isi.length, 0, jalur);
    }
    if (!prog.tiruan) {
      assert.equal(r.header['x-content-type-options'], 'nosniff', jalur);
      assert.equal(r.header['x-frame-options'], 'SAMEORIGIN', jalur);
      assert.equal(r.header['referrer-policy'], 'no-referrer', jalur);
    }
  }
});

test('halaman panduan: cari menyembunyikan bab, tautan kembali hilang di dalam bingkai', { skip: alasanLewati }, async () => {
  const browser = await bukaBrowser();
  try {
    const page = await browser.newPage();
    await page.goto(prog.asal + '/panduan/');
    assert.equal(await page.locator('#kembali').count(), 1);
    const semua = await page.locator('#naskah h2:visible').count();
    assert.ok(semua >= 6);
    await page.fill('#cari', 'KODE PEMULIHAN');
    const sisa = await page.locator('#naskah h2:visible').allTextContents();
    assert.ok(sisa.length > 0 && sisa.length < semua);
    assert.ok(sisa.includes('Akun pemilik pertama dan kode pemulihan'));
    await page.fill('#cari', '');
    assert.equal(await page.locator('#naskah h2:visible').count(), semua);
    // Every picture the manual names is served.
    for (const src of await page.locator('figure img').evaluateAll((l) => l.map((i) => i.getAttribute('src')))) {
      assert.equal((await ambil('/panduan/' + src)).status, 200, src);
    }
    await page.setContent(`<iframe src="${prog.asal}/panduan/index.html"></iframe>`);
    const f = page.frames()[1];
    await f.waitForSelector('#naskah');
    assert.equal(await f.locator('#kembali').count(), 0);
  } finally { await browser.close(); }
});

// The PDF under "Unduh PDF" is printed by the build from the manual page: it
// must be a readable PDF that holds every chapter of the page, read with the
// PDF.js that the program serves.
test('buku panduan PDF memuat setiap bab halaman panduan', { skip: alasanLewati }, async () => {
  const browser = await bukaBrowser();
  try {
    const page = await browser.newPage();
    await page.goto(prog.asal + '/panduan/');
    const bab = await page.locator('#naskah h2').allTextContents();
    assert.ok(bab.length >= 6);
    await page.addScriptTag({ url: prog.asal + '/vendor/pdfjs/pdf.min.js' });
    const hasil = await page.evaluate(async () => {
      const lib = globalThis.pdfjsLib;
      lib.GlobalWorkerOptions.workerSrc = '/vendor/pdfjs/pdf.worker.min.js';
      const r = await fetch('/panduan/buku-panduan.pdf');
      const data = new Uint8Array(await r.arrayBuffer());
      const kepala = String.fromCharCode(...data.slice(0, 5));
      const doc = await lib.getDocument({ data }).promise;
      let teks = '';
      for (let i = 1; i <= doc.numPages; i++) {
        const isi = await (await doc.getPage(i)).getTextContent();
        teks += isi.items.map((x) => x.str + (x.hasEOL ? '\n' : '')).join('') + '\n';
      }
      return { kepala, halaman: doc.numPages, teks };
    });
    assert.equal(hasil.kepala, '%PDF-');
    // Each chapter starts a page of its own.
    assert.ok(hasil.halaman >= bab.length, `${hasil.halaman} halaman untuk ${bab.length} bab`);
    const rapat = (s) => s.replace(/\s+/g, ' ').trim();
    const teks = rapat(hasil.teks);
    for (const b of bab) assert.ok(teks.includes(rapat(b)), `bab "${b}" tidak ada di PDF`);
  } finally { await browser.close(); }
});
