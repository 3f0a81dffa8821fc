// The client core, the project frame, the revision watch, the offline queue
// and the print frame, in a real browser against the program. The project
// and field-record operations do not exist in this version of the server:
// those calls are answered by request interception (page.route) with the
// envelope the server gives ({hasil}, {galat, bentrok} with 409, …).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, siapkanPemilik, halamanMasuk, jawabOp, PROYEK, pesanTampil, tenang, tungguOp } from './bantu.mjs';


let prog, browser, masuk;
before(async () => {
  if (alasanLewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  masuk = await siapkanPemilik(prog);
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

const ID = PROYEK.proyek.id;

async function bukaProyek(ctx, { revisi = () => ({ revisi: 3 }), proyek = PROYEK } = {}) {
  const page = await halamanMasuk(ctx, prog, masuk.sesi);
  await jawabOp(page, 'proyek.buka', async () => [200, { hasil: proyek }]);
  await jawabOp(page, 'proyek.revisi', async () => [200, { hasil: revisi() }]);
  await page.evaluate((id) => { location.hash = '#/proyek/' + id; }, ID);
  await page.locator('h1', { hasText: proyek.proyek.nama }).waitFor();
  return page;
}

test('format angka, tanggal dan ukuran berkas', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, masuk.sesi);
  const hasil = await page.evaluate(() => {
    const K = globalThis.KESTROVA;
    return {
      rp: [K.rp(undefined), K.rp(-2.5), K.rp(1234567.5), K.rp('x'), K.rp(-28571400), K.rp(-0.4)],
      rp2: [K.rp2(1234.5), K.rp2(-1234.5), K.rp2(-0.001)],
      sj: ['0457', 'SJ-BJ/1221/07', 'sj 12', 'SJAYA-1'].map(K.nomorSJ),
      sen: [K.rpSen(1237450.5), K.rpSen(1000000), K.rpSen(-0.5), K.rpSen(-0.001), K.rpSen(100000000000000.25), K.rpSen('x')],
      ang: [K.ang(1.23456), K.ang(1000), K.ang(2.5, 0)],
      pct: [K.pct(null), K.pct(12.5), K.pct(-0.31), K.pct(-0.001)],
      tanda: [K.rpSelisih(5000), K.rpSelisih(-25740000), K.rpSelisih(0.4), K.rpKurang(750000), K.rpKurang(0), K.rpKurang(-0.4), K.rp0(-5000)],
      ukuran: [K.ukuranFile(1048576), K.ukuranFile(1023), K.ukuranFile(1048577 * 2)],
      baca: ['1.234.567,89', '1,234.56', '12,5', '1.234', '1.5', '-12.345', '', 'abc', '1.2.3'].map((t) => {
        const n = K.bacaAngkaID(t); return n === undefined ? 'kosong' : Number.isNaN(n) ? 'NaN' : n;
      }),
      tgl: [K.tglPendek('2027-04-05'), K.tglID('2027-04-05'), K.masaNama('2027-04'), K.masaNama(''), K.tglPendek(''), K.tgl('x')],
      singkat: [K.terbilangSingkat(-2500000), K.terbilangSingkat(1500), K.terbilangSingkat(12)],
      id: K.nomorBaru('lap'),
    };
  });
  // A negative amount has the minus sign before "Rp", as the printed
  // documents write it; one that rounds to nothing has no sign.
  assert.deepEqual(hasil.rp, ['Rp 0', '−Rp 2', 'Rp 1.234.568', 'Rp 0', '−Rp 28.571.400', 'Rp 0']);
  assert.deepEqual(hasil.rp2, ['1.234,50', '−1.234,50', '0,00']);
  assert.deepEqual(hasil.ang, ['1,235', '1.000', '3']);
  assert.deepEqual(hasil.pct, ['—', '12,5%', '−0,31%', '0%']);
  // nothing taken off has no sign either
  assert.deepEqual(hasil.tanda, ['+Rp 5.000', '−Rp 25.740.000', '', '−Rp 750.000', 'Rp 0', 'Rp 0', '−5.000']);
  assert.deepEqual(hasil.sj, ['SJ 0457', 'SJ-BJ/1221/07', 'sj 12', 'SJ SJAYA-1']);
  // to the sen, as the ledger shows a balance
  assert.deepEqual(hasil.sen, ['Rp 1.237.450,50', 'Rp 1.000.000', '−Rp 0,50', 'Rp 0', 'Rp 100.000.000.000.000,25', 'Rp 0']);
  assert.deepEqual(hasil.ukuran, ['1.024 KB', '1023 B', '2,0 MB']);
  assert.deepEqual(hasil.baca, [1234567.89, 1234.56, 12.5, 1234, 1.5, -12345, 'kosong', 'NaN', 'NaN']);
  assert.deepEqual(hasil.tgl, ['5 Apr 2027', '5 April 2027', 'April 2027', 'Semua masa', '—', '']);
  assert.deepEqual(hasil.singkat, ['2,5 juta', '1,5 ribu', '12']);
  assert.match(hasil.id, /^lap-[0-9a-f]{24}$/);
  await ctx.close();
});

test('token desktop dari alamat: hanya digit heksadesimal kecil, alamat menjadi #/', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  const page = await ctx.newPage();
  await page.goto(prog.asal + '/#t=abc123Def&x=1');
  await page.waitForFunction(() => location.hash === '#/');
  assert.equal(await page.evaluate(() => sessionStorage.getItem('erp-token')), 'abc123');
  await ctx.close();
});

test('teks dari server masuk sebagai teks; markah mentah hanya markah tetap', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  const jahat = '<img src=x onerror="window.__xss=1">';
  const page = await bukaProyek(ctx, { proyek: { ...PROYEK, proyek: { ...PROYEK.proyek, nama: jahat } } });
  assert.equal(await page.locator('h1').first().textContent(), jahat);
  const r = await page.evaluate(() => {
    const K = globalThis.KESTROVA;
    let tolak = false;
    try { K.h('div', { html: '<b>x</b>' }); } catch { tolak = true; }
    let tolakSisip = false;
    try { K.mk(['<b>', '</b>'], 'x'); } catch { tolakSisip = true; }
    return { xss: window.__xss, tolak, tolakSisip, tetap: K.h('div', { html: K.mk`<b>x</b>` }).innerHTML,
      anak: K.h('p', {}, [1, [null, false, 'a', [K.h('i', {}, 'b')]]]).outerHTML };
  });
  assert.equal(r.xss, undefined);
  assert.equal(r.tolak, true);
  assert.equal(r.tolakSisip, true);
  assert.equal(r.tetap, '<b>x</b>');
  assert.equal(r.anak, '<p>1a<i>b</i></p>');
  await ctx.close();
});

// The one save helper: a second press of a form is none, a table's fields
// that each save wait their turn; a call that found no network is queued
// by the screen's queue, whose own refusal shows on the line with the
// save's buttons back as they were.
test('satu penyimpan: tekan kedua diabaikan atau menunggu giliran, luring masuk antrean', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, masuk.sesi);
  const r = await page.evaluate(async () => {
    const { kirimForm } = await import('/inti/dialog.js');
    const { galat } = await import('/inti/pesan.js');
    const baris = document.createElement('div');
    baris.className = 'galat-form';
    document.body.append(baris);
    const urutan = [];
    const lambat = (n) => () => new Promise((ok) => setTimeout(() => { urutan.push(n); ok(n); }, 20));
    const form = await Promise.all([kirimForm(baris, lambat('a')), kirimForm(baris, lambat('b'))]);
    const tabel = await Promise.all([kirimForm(baris, lambat('c'), { berurutan: true }), kirimForm(baris, lambat('d'), { berurutan: true })]);
    const tombol = [document.createElement('button'), document.createElement('button')];
    tombol.forEach((t, i) => { t.textContent = 'Simpan ' + i; });
    let diantre = 0, selama = null;
    const putus = () => { selama ??= tombol.map((t) => [t.disabled, t.textContent]); throw galat('Tidak tersambung.', 'putus'); };
    const antre = await kirimForm(baris, putus, { tombol, teksSibuk: 'Mengirim…', luring: async () => { diantre++; } });
    const barisAntre = baris.hidden;
    // A save taken leaves its buttons to the screen, which moves on; this
    // one stays for the next try.
    tombol.forEach((t, i) => { t.disabled = false; t.textContent = 'Simpan ' + i; });
    const tolak = await kirimForm(baris, putus, { tombol, luring: async () => { throw galat('Penyimpanan HP penuh.'); } });
    return {
      form, tabel, urutan, antre, barisAntre, diantre, selama, tolak, teks: baris.hidden ? null : baris.textContent,
      sesudah: tombol.map((t) => [t.disabled, t.textContent]),
    };
  });
  assert.deepEqual(r.form, [{ hasil: 'a' }, null]);
  assert.deepEqual(r.tabel, [{ hasil: 'c' }, { hasil: 'd' }]);
  assert.deepEqual(r.urutan, ['a', 'c', 'd']);
  assert.deepEqual(r.antre, { antre: true });
  assert.equal(r.barisAntre, true);
  assert.equal(r.diantre, 1);
  assert.deepEqual(r.selama, [[true, 'Mengirim…'], [true, 'Mengirim…']]);
  assert.equal(r.tolak, null);
  assert.equal(r.teks, 'Penyimpanan HP penuh.');
  assert.deepEqual(r.sesudah, [[false, 'Simpan 0'], [false, 'Simpan 1']]);
  await ctx.close();
});

test('bingkai proyek: setiap layar terdaftar, total RAB, _revisi pada operasi besar, dialog bentrok 409 sekali saja', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  const page = await bukaProyek(ctx);
  assert.equal(await page.evaluate(() => location.hash), '#/proyek/' + ID);
  await page.locator('#total-atas', { hasText: 'Rp 1.110.000' }).waitFor();
  // Every screen the router and the frame call has registered.
  assert.deepEqual(await page.evaluate(async () => {
    const { NAMA_LAYAR } = await import('/inti/rute.js');
    return NAMA_LAYAR.filter((n) => typeof globalThis.KESTROVA.LAYAR[n] !== 'function');
  }), []);
  // An unknown tab key moves to the first allowed tab and fixes the address.
  await page.evaluate((id) => { location.hash = '#/proyek/' + id + '/tidak-ada'; }, ID);
  await page.waitForFunction((id) => location.hash === '#/proyek/' + id + '/rab', ID);

  let argsBesar = null;
  await jawabOp(page, 'harga.otomatis', async (a) => { argsBesar = a; return [200, { hasil: { ok: true } }]; });
  await page.evaluate(() => globalThis.KESTROVA.api('harga.otomatis', { proyek_id: 'p-uji-0001' }));
  assert.equal(argsBesar._revisi, 3);

  await jawabOp(page, 'item.ubah', async () => [409, { galat: 'Pekerjaan ini sudah diubah Sari.', bentrok: true }]);
  const tanda = await page.evaluate(async () => {
    const K = globalThis.KESTROVA;
    const hasil = [];
    for (let i = 0; i < 2; i++) {
      try { await K.api('item.ubah', { id: 'x', volume: '2', _awal: { volume: 1 } }); } catch (e) { hasil.push(!!e.bentrok); }
    }
    return hasil;
  });
  assert.deepEqual(tanda, [true, true]);
  assert.equal(await page.locator('.latar').count(), 1);
  await page.getByRole('dialog', { name: 'Data sudah diubah orang lain' }).waitFor();
  assert.equal(await page.locator('.dialog .bdn').textContent(), 'Pekerjaan ini sudah diubah Sari.');
  await page.click('.dialog button:has-text("Muat ulang")');
  assert.equal(await page.locator('.latar').count(), 0);
  await page.locator('h1', { hasText: PROYEK.proyek.nama }).waitFor();
  await ctx.close();
});

test('bingkai proyek yang terlambat dijawab tidak menimpa alamat sesudahnya', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, masuk.sesi);
  let lepas, diminta;
  const ditahan = new Promise((ok) => { lepas = ok; });
  const sampai = new Promise((ok) => { diminta = ok; });
  await jawabOp(page, 'proyek.buka', async () => { diminta(); await ditahan; return [200, { hasil: PROYEK }]; });
  await jawabOp(page, 'proyek.revisi', async () => [200, { hasil: { revisi: 3 } }]);
  await page.evaluate((id) => { location.hash = '#/proyek/' + id; }, ID);
  await sampai;
  await page.evaluate(() => { location.hash = '#/pengguna'; });
  await page.locator('#tabel-pengguna').waitFor();
  lepas();
  await tenang(page);
  assert.equal(await page.locator('h1', { hasText: PROYEK.proyek.nama }).count(), 0);
  assert.equal(await page.locator('#tabel-pengguna').count(), 1);
  await page.unrouteAll({ behavior: 'ignoreErrors' });
  await ctx.close();
});

test('revisi dari sesi lain: layar diperbarui, atau pita saat sedang mengetik', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  let rev = { revisi: 3 };
  const page = await bukaProyek(ctx, { revisi: () => rev });
  await page.waitForFunction(() => globalThis.KESTROVA.REV.lihat === 3);
  rev = { revisi: 4, oleh_id: 'pengguna-lain', oleh: 'Sari', operasi: 'item.ubah', waktu: '0' };
  await pesanTampil(page, 'Sari baru saja mengubah pekerjaan. Layar diperbarui.');

  // Someone types into a field loaded with a value: no redraw, one ribbon.
  await page.evaluate(() => {
    const K = globalThis.KESTROVA;
    document.querySelector('#badan-tab').append(K.h('input', { id: 'vol', 'data-awal': '12', 'data-item': 'a1', value: '12' }));
  });
  await page.fill('#vol', '15');
  rev = { revisi: 5, oleh_id: 'pengguna-lain', oleh: 'Sari', operasi: 'item.ubah', waktu: '0' };
  await page.locator('.pita-revisi', { hasText: 'Sari baru saja mengubah proyek ini. Selesaikan isian Anda, lalu' }).waitFor();
  // The next look at the revision draws no second ribbon.
  await tungguOp(page, 'proyek.revisi', null);
  await tenang(page);
  assert.equal(await page.locator('.pita-revisi').count(), 1);
  assert.equal(await page.inputValue('#vol'), '15');
  await page.click('.pita-revisi button:has-text("Muat ulang")');
  await page.waitForFunction(() => !document.querySelector('#vol'));
  assert.equal(await page.locator('.pita-revisi').count(), 0);

  // A change by the same user (another device) names nobody; an own change
  // counted from the reply's revision causes no redraw.
  await page.waitForFunction(() => globalThis.KESTROVA.REV.lihat === 5);
  rev = { revisi: 6, oleh_id: masuk.pengguna.id, oleh: 'Budi Santoso', operasi: 'item.ubah' };
  await pesanTampil(page, 'Layar diperbarui dengan perubahan terbaru.');
  await ctx.close();
});

// The first looks at the revision state none: the first answer that does is
// where the screen starts, not a change by somebody, and a bulk operation
// before it carries no revision to be refused against.
test('revisi yang belum terbaca saat proyek dibuka: bukan perubahan, operasi besar tanpa _revisi', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  // The poll runs when the test moves the page's clock on, or by itself
  // every 4 s of real time on a slow machine: it must find nothing either way.
  await ctx.clock.install();
  // Answers carry no revision until the test says, as lost replies leave it.
  let terjawab = false;
  const page = await bukaProyek(ctx, { revisi: () => (terjawab ? { revisi: 3 } : null) });
  await tenang(page);
  assert.equal(await page.evaluate(() => globalThis.KESTROVA.REV.lihat), null);
  let argsBesar = null;
  await jawabOp(page, 'harga.otomatis', async (a) => { argsBesar = a; return [200, { hasil: { ok: true } }]; });
  await page.evaluate(() => globalThis.KESTROVA.api('harga.otomatis', { proyek_id: 'p-uji-0001' }));
  assert.equal('_revisi' in argsBesar, false);
  terjawab = true;
  await tungguOp(page, 'proyek.revisi', () => page.clock.runFor(4000));
  await page.waitForFunction(() => globalThis.KESTROVA.REV.lihat === 3);
  // The next look finds the same revision: still nothing to redraw.
  await tungguOp(page, 'proyek.revisi', () => page.clock.runFor(4000));
  await tenang(page);
  const pesan = await page.evaluate(() => window.__pengamatUji.pesan.map((x) => x.teks));
  assert.deepEqual(pesan.filter((t) => t.includes('Layar diperbarui')), []);
  await ctx.close();
});

test('revisi dari sesi lain tidak membuang isian yang difokus atau berisi ketikan baru', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  let rev = { revisi: 3 };
  const page = await bukaProyek(ctx, { revisi: () => rev });
  await page.waitForFunction(() => globalThis.KESTROVA.REV.lihat === 3);
  // Fields of a new record carry no data-awal: the user has just put the
  // cursor in one, or has typed into one and moved on.
  const kasus = [
    { judul: 'fokus, belum diketik', siap: async () => { await page.focus('#baru'); }, nilai: '' },
    { judul: 'diketik, fokus pindah', siap: async () => { await page.fill('#baru', '7,5'); await page.evaluate(() => document.activeElement.blur()); }, nilai: '7,5' },
  ];
  for (const [i, k] of kasus.entries()) {
    await page.evaluate(() => {
      document.querySelector('#badan-tab').append(globalThis.KESTROVA.h('input', { id: 'baru', type: 'text', inputmode: 'decimal' }));
    });
    await k.siap();
    rev = { revisi: 4 + i, oleh_id: 'pengguna-lain', oleh: 'Sari', operasi: 'item.ubah', waktu: '0' };
    await page.locator('.pita-revisi', { hasText: 'Sari baru saja mengubah proyek ini.' }).waitFor();
    assert.equal(await page.inputValue('#baru'), k.nilai, k.judul);
    await page.click('.pita-revisi button:has-text("Muat ulang")');
    await page.waitForFunction(() => !document.querySelector('#baru'));
  }
  await ctx.close();
});

test('antrean catatan lapangan: disimpan saat luring, terkirim sekali saat tersambung lagi', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  // The page's timers run on a clock the test can move on.
  await ctx.clock.install();
  const page = await halamanMasuk(ctx, prog, masuk.sesi);
  const terima = [];
  let luring = true;
  // Interception answers even while the context is offline, so the stand-in
  // for the operation drops the request itself while there is no network.
  await page.route('**/api/lapangan.kirim', async (route) => {
    if (luring) return route.abort('internetdisconnected');
    const a = JSON.parse(route.request().postData() || '{}');
    terima.push(a);
    return route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ hasil: { id: a.id } }) });
  });
  await ctx.setOffline(true);
  // What a field screen does: send, and on `putus` queue the record.
  const hasil = await page.evaluate(async () => {
    const K = globalThis.KESTROVA;
    const args = { id: K.nomorBaru('lap'), proyek_id: 'p-uji-0001', tanggal: K.hariIni10(), cuaca: 'cerah' };
    try { await K.api('lapangan.kirim', args); return 'terkirim'; } catch (e) {
      if (!e.putus) return 'galat lain: ' + e.message;
      await K.antreSimpan('lapangan.kirim', args, { label: 'Laporan harian ' + K.tglPendek(args.tanggal), proyek_id: args.proyek_id });
      return args.id;
    }
  });
  assert.match(hasil, /^lap-[0-9a-f]{24}$/);
  await page.locator('.lencana-antre', { hasText: 'Tanpa sinyal · 1 menunggu' }).waitFor();
  await page.click('.lencana-antre');
  await page.getByRole('dialog', { name: 'Catatan di HP ini yang belum terkirim' }).waitFor();
  await page.locator('.dialog', { hasText: 'Laporan harian' }).waitFor();
  await page.keyboard.press('Escape');
  assert.equal(terima.length, 0);

  luring = false;
  await ctx.setOffline(false);
  await pesanTampil(page, '1 catatan dari HP ini terkirim ke server.');
  await page.waitForFunction(() => !document.querySelector('.lencana-antre'));
  // Past the 10 s resend timer, on the page's clock: nothing goes again.
  await page.clock.runFor(11000);
  await tenang(page);
  assert.equal(terima.length, 1);
  assert.equal(terima[0].id, hasil);
  assert.equal(typeof terima[0]._dibuat_hp, 'number');
  assert.equal((await page.evaluate(() => globalThis.KESTROVA.antreSaya())).length, 0);
  await ctx.close();
});

test('muat ulang tanpa jaringan: salinan tetap terbaca untuk pengguna terakhir', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext({ serviceWorkers: 'allow' });
  const page = await halamanMasuk(ctx, prog, masuk.sesi);
  await page.evaluate(async () => { await navigator.serviceWorker.ready; });
  await page.reload(); // now under the service worker, which caches the shell
  await page.locator('.chip-pengguna').waitFor();
  await page.waitForFunction(() => !!navigator.serviceWorker.controller);
  await ctx.setOffline(true);
  await page.reload();
  await page.locator('.chip-pengguna', { hasText: 'Budi Santoso' }).waitFor();
  await page.locator('.pita-luring', { hasText: 'Tanpa sinyal — menampilkan data terakhir di HP ini (' }).waitFor();
  // A read without any copy still fails with the offline message.
  const pesan = await page.evaluate(() => globalThis.KESTROVA.api('proyek.buka', { id: 'belum-pernah' }).catch((e) => e.message));
  assert.equal(pesan, 'Tidak tersambung ke server (sinyal atau jaringan putus).');
  await ctx.setOffline(false);
  await ctx.close();
});

// Copies are written off the page's thread from the reply's text: what is
// stored is the reply's `hasil`, and of two answers to one call the later
// stays even when the earlier is far larger and slower to store.
test('salinan dari teks jawaban: yang tersimpan hasilnya, jawaban terakhir yang tinggal', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, masuk.sesi);
  await page.locator('.chip-pengguna').waitFor();
  const hasil = await page.evaluate(async () => {
    const K = globalThis.KESTROVA;
    const besar = { pekerjaan: Array.from({ length: 20000 }, (_, i) => ({ item_id: 'it-' + i, uraian: 'Lantai kerja ' + i })) };
    K.simpanSalinan('pengadaan.bahan', { proyek_id: 'p1' }, besar, JSON.stringify({ hasil: besar, revisi: 1 }));
    K.simpanSalinan('pengadaan.bahan', { proyek_id: 'p1' }, { pekerjaan: [] }, '{"hasil":{"pekerjaan":[]}}');
    // Once a third, as large, is stored, the two before it are too.
    K.simpanSalinan('pengadaan.bahan', { proyek_id: 'p2', _revisi: 4 }, besar, JSON.stringify({ hasil: besar }));
    let tanda;
    while (!(tanda = await K.bacaSalinan('pengadaan.bahan', { proyek_id: 'p2' }))) await new Promise((ok) => requestAnimationFrame(ok));
    return [tanda.v.pekerjaan.length, tanda.v.pekerjaan[19999], (await K.bacaSalinan('pengadaan.bahan', { proyek_id: 'p1' })).v];
  });
  assert.deepEqual(hasil, [20000, { item_id: 'it-19999', uraian: 'Lantai kerja 19999' }, { pekerjaan: [] }]);
  await ctx.close();
});

test('halaman cetak: mode cetak, kop tanpa profil perusahaan, lembar lanskap di halaman sendiri', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, masuk.sesi);
  await jawabOp(page, 'proyek.buka', async () => [200, { hasil: PROYEK }]);
  await jawabOp(page, 'proyek.revisi', async () => [200, { hasil: { revisi: 3 } }]);
  await jawabOp(page, 'perusahaan.baca', async () => [200, { hasil: { nama: '', alamat: '', kota: '', telepon: '', email: '', direktur: '', jabatan: '', zona: '', npwp: '', nitku: '' } }]);
  // A print screen built on the common print frame, as the subsystems do.
  await page.evaluate(() => {
    const K = globalThis.KESTROVA;
    K.LAYAR.halamanCetakRap = async (id) => {
      const c = await K.siapCetak(id, 'Cetak RAP');
      const tabel = (n) => K.h('table', { class: 'ct' }, K.h('thead', {}, K.h('tr', {}, K.h('th', {}, 'No'), K.h('th', {}, 'Uraian'))),
        K.h('tbody', {}, Array.from({ length: n }, (_, i) => K.h('tr', {}, K.h('td', {}, i + 1), K.h('td', {}, 'Pekerjaan ' + (i + 1))))));
      c.halaman('#/proyek/' + id + '/rap', '2 dokumen', [
        K.lembar('rap', [K.kopProyek(c.pt, 'RENCANA ANGGARAN PELAKSANAAN', c.proyek), tabel(5), K.ttdBlok(c.pt)]),
        K.lembar('jadwal', [c.kop('JADWAL', [['Pekerjaan', c.proyek.nama], ['Lokasi', '']]), tabel(3)], { lanskap: true }),
      ]);
    };
  });
  await page.evaluate((id) => { location.hash = '#/proyek/' + id + '/cetak-rap'; }, ID);
  await page.locator('.alat-cetak button', { hasText: 'Cetak / Simpan PDF' }).waitFor();
  assert.equal(await page.evaluate(() => document.body.classList.contains('mode-cetak')), true);
  assert.equal(await page.locator('.lembar').count(), 2);
  assert.equal(await page.locator('.lembar.lanskap').count(), 1);
  await page.locator('.kop .pt b', { hasText: 'Nama perusahaan (isi di Pengaturan perusahaan)' }).first().waitFor();
  assert.match(await page.locator('.ttd').textContent(), /^\.\.\.\.\.\.\.\., \d{1,2} \S+ \d{4}Penyedia\(\.{30}\)$/);
  assert.match(await page.locator('.lembar.lanskap table.info').textContent(), /Lokasi: —/);
  assert.equal(await page.locator('#jejak').textContent(), 'Proyek›' + PROYEK.proyek.nama + '›Cetak RAP');

  const pdf = (await page.pdf({ preferCSSPageSize: true, printBackground: true })).toString('latin1');
  const kotak = [...pdf.matchAll(/\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/g)].map((m) => Number(m[1]) > Number(m[2]) ? 'lanskap' : 'tegak');
  assert.deepEqual(kotak, ['tegak', 'lanskap']);

  // The theme stored on the device falls back when unknown.
  const tema = await page.evaluate(() => { localStorage.setItem('erp-tema-cetak', JSON.stringify({ tema: 'kuning', warna: 'laut' })); return globalThis.KESTROVA.temaCetak(); });
  assert.deepEqual(tema, { tema: 'resmi', warna: 'teal' });

  await page.click('.alat-cetak a:has-text("← Kembali")');
  await page.waitForFunction(() => !document.body.classList.contains('mode-cetak'));
  await ctx.close();
});

test('dialog: konfirmasi berbahaya, Escape, formulir yang ditolak tetap terisi, pindah alamat menutup dialog', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, masuk.sesi);
  const kelas = await page.evaluate(async () => {
    const K = globalThis.KESTROVA;
    const hasil = [];
    for (const label of ['Hapus permanen', 'Susun ulang']) {
      const jawab = K.konfirmasi('Judul', 'Teks', label);
      hasil.push(document.querySelector('.dialog .kki .btn:last-child').className);
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
      hasil.push(await jawab);
    }
    return hasil;
  });
  assert.deepEqual(kelas, ['btn bahaya isi-penuh', false, 'btn utama', false]);

  // Escape closes only the topmost of stacked dialogs.
  const tumpuk = await page.evaluate(async () => {
    const K = globalThis.KESTROVA;
    const bawah = K.dialog('Formulir', K.h('input', { name: 'isi', value: 'ketikan' }));
    const jawab = K.konfirmasi('Yakin?', 'Teks', 'Lanjut');
    const esc = () => document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    esc();
    const r = [await jawab, document.querySelectorAll('.dialog').length, document.querySelector('.dialog input[name=isi]').value];
    esc();
    r.push(document.querySelectorAll('.dialog').length);
    bawah.tutup();
    return r;
  });
  assert.deepEqual(tumpuk, [false, 1, 'ketikan', 0]);

  await jawabOp(page, 'contoh.simpan', async () => [422, { galat: 'Nilai kontrak harus angka.' }]);
  await page.evaluate(() => {
    const K = globalThis.KESTROVA;
    window.__jawab = K.formDialog('Contoh', [
      { nama: 'nilai', label: 'Nilai kontrak', el: K.isianRp('nilai', '') },
      { nama: 'mulai', label: 'Mulai', el: K.h('input', { type: 'date' }) },
    ], 'Simpan', false, (v) => K.api('contoh.simpan', v));
  });
  await page.fill('.dialog input[name=nilai]', '1.250.000');
  await page.locator('.petunjuk-angka', { hasText: '= Rp 1.250.000 (1,25 juta)' }).waitFor();
  await page.fill('.dialog input[name=nilai]', '12a');
  await page.locator('.petunjuk-angka', { hasText: 'bukan angka' }).waitFor();
  await page.fill('.dialog input[type=date]', '2027-04-05');
  await page.locator('.tgl-eja', { hasText: '5 April 2027' }).waitFor();
  await page.click('.dialog button:has-text("Simpan")');
  await page.locator('.dialog .galat-form', { hasText: 'Nilai kontrak harus angka.' }).waitFor();
  assert.equal(await page.inputValue('.dialog input[name=nilai]'), '12a');
  await page.evaluate(() => { location.hash = '#/lain'; });
  await page.waitForFunction(() => !document.querySelector('.latar'));
  assert.equal(await page.evaluate(() => window.__jawab), undefined);
  await ctx.close();
});

test('tab hanya lihat: tombol yang digambar belakangan juga disembunyikan', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  const kontrak = { ...PROYEK, proyek: { ...PROYEK.proyek, tahap: 'kontrak' } };
  const page = await bukaProyek(ctx, { proyek: kontrak });
  await page.locator('.lencana', { hasText: 'Terkunci (kontrak)' }).waitFor();
  await page.locator('.info-biru', { hasText: 'RAB ini sudah menjadi kontrak' }).waitFor();
  const r = await page.evaluate(async () => {
    const K = globalThis.KESTROVA;
    const b = document.querySelector('#badan-tab');
    b.append(K.h('button', { id: 'ubah' }, 'Ubah'), K.h('button', { id: 'lihat', 'data-baca': true }, 'Lihat'),
      K.h('input', { id: 'vol' }), K.h('input', { id: 'cari', class: 'cari' }));
    await new Promise((ok) => setTimeout(ok, 50));
    return [document.querySelector('#ubah').hidden, document.querySelector('#lihat').hidden,
      document.querySelector('#vol').disabled, document.querySelector('#cari').disabled, K.BACA_SAJA];
  });
  assert.deepEqual(r, [true, false, true, false, true]);
  await ctx.close();
});

test('unduhan: simpan desktop gagal, lalu unduhan browser dengan jenis bawaan', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext({ acceptDownloads: true });
  const page = await halamanMasuk(ctx, prog, masuk.sesi);
  // The program's own window saves into Downloads; here that save is refused.
  await jawabOp(page, 'desktop.simpan', async () => [422, { galat: 'Folder Unduhan tidak bisa ditulis.' }]);
  const unduh = page.waitForEvent('download');
  const jenis = await page.evaluate(async () => {
    const K = globalThis.KESTROVA;
    let tipe = null;
    const asli = URL.createObjectURL;
    URL.createObjectURL = (b) => { tipe = b.type; return asli(b); };
    const r = await K.unduhB64({ nama: 'catatan.txt', data: K.b64teks('halo dunia') });
    URL.createObjectURL = asli;
    return [r, tipe];
  });
  assert.deepEqual(jenis, [undefined, 'application/octet-stream']);
  const d = await unduh;
  assert.equal(d.suggestedFilename(), 'catatan.txt');
  const { readFileSync } = await import('node:fs');
  assert.equal(readFileSync(await d.path(), 'utf8'), 'halo dunia');
  await pesanTampil(page, 'Folder Unduhan tidak bisa ditulis. — memakai unduhan browser.', { galat: true });
  await ctx.close();
});

// A message that hides itself leaves the room it was given until the next
// screen: a dialog or page scrolled to its end stays where it is, so that a
// click on its last button lands on it.
test('pesan yang hilang sendiri tidak menggeser dialog dan halaman yang digulir ke ujung', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 600 } });
  const page = await halamanMasuk(ctx, prog, masuk.sesi);
  const letak = () => page.evaluate(() => {
    const b = document.querySelector('.dialog .kki .btn') || document.querySelector('#tombol-ujung');
    return Math.round(b.getBoundingClientRect().top);
  });
  const sampaiHilang = () => page.waitForFunction(() => document.getElementById('pesan').hidden);
  const kasus = [
    ['dialog', () => {
      const K = globalThis.KESTROVA;
      K.dialog({ judul: 'Panjang', isi: Array.from({ length: 60 }, (_, i) => K.h('p', {}, 'Baris ' + (i + 1))), tombol: [{ label: 'Simpan', aksi: () => {} }] });
      K.pesan('Tersimpan.');
      const l = document.querySelector('.latar');
      l.scrollTop = l.scrollHeight;
    }],
    ['halaman', () => {
      const K = globalThis.KESTROVA;
      document.getElementById('utama').append(...Array.from({ length: 80 }, (_, i) => K.h('p', {}, 'Baris ' + (i + 1))), K.h('button', { id: 'tombol-ujung', class: 'btn' }, 'Simpan'));
      K.pesan('Tersimpan.');
      window.scrollTo(0, document.documentElement.scrollHeight);
    }],
  ];
  for (const [nama, siapkan] of kasus) {
    await page.evaluate(siapkan);
    const sebelum = await letak();
    await sampaiHilang();
    assert.equal(await letak(), sebelum, nama);
    await page.evaluate(() => { document.querySelectorAll('.latar').forEach((x) => x.remove()); });
  }
  // The next screen starts without the room.
  await page.evaluate(() => { location.hash = '#/diagnosa'; });
  await page.waitForFunction(() => !document.body.classList.contains('ada-pesan'));
  await ctx.close();
});
