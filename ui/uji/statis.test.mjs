// The web files as the program serves them: path resolution, content types
// and headers, over plain HTTP with the paths sent exactly as written.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { readFileSync, readdirSync } from 'node:fs';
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
// The served app.js is ui/app.js followed by the screens of ui/layar in name
// order, each ending in a newline.
function sumber(rel) {
  if (rel !== 'app.js') return readFileSync(join(AKAR, 'ui', rel));
  const layar = readdirSync(join(AKAR, 'ui', 'layar')).filter((n) => n.endsWith('.js')).sort();
  return Buffer.concat([join(AKAR, 'ui', 'app.js'), ...layar.map((n) => join(AKAR, 'ui', 'layar', n))].map((f) => {
    const b = readFileSync(f);
    return b.length && b[b.length - 1] !== 0x0a ? Buffer.concat([b, Buffer.from('\n')]) : b;
  }));
}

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
    ['/perjanjian/privasi.html', 200, 'perjanjian/privasi.html', 'text/html'],
    ['/panduan/buku-panduan.pdf', 200, 'panduan/buku-panduan.pdf', 'application/pdf'],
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
