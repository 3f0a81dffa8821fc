// The office listener over HTTPS in a real browser. The browser trusts the
// program's own certificate authority by its public key, as a device that
// has installed it does: a colleague's old http bookmark lands on https, the
// sign-in crosses it, the service worker registers there and keeps the
// application shell once the server is out of reach. The server's own page
// shows the fingerprint and hands out the authority's certificate. One
// test trusts the authority itself, in a certificate store of its own, so
// that Chromium checks the chain with the authority's constraints.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash, X509Certificate } from 'node:crypto';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import https from 'node:https';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { alasanLewati, BATAS_LANGKAH, CHROMIUM, portBebas, mulaiProgram, bukaBrowser, siapkanPemilik, halamanMasuk, ke, panggil, tungguOp, tidakMelebar, catatOp } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);

let prog, browser, port, pem, sesi;
before(async () => {
  if (lewati) return;
  port = await portBebas();
  // A private, a VPN overlay's and a public address.
  prog = await mulaiProgram({ pengaturan: { kantor: true, port, proksi: '127.0.0.1' },
    env: { KESTROVA_UJI_ALAMAT_LAN: '192.168.7.7,100.70.1.2,192.0.2.2' } });
  sesi = (await siapkanPemilik(prog)).sesi;
  pem = readFileSync(join(prog.folder, 'otoritas-kantor.pem'), 'utf8');
  const spki = createHash('sha256')
    .update(new X509Certificate(pem).publicKey.export({ type: 'spki', format: 'der' })).digest('base64');
  browser = await bukaBrowser(['--ignore-certificate-errors-spki-list=' + spki]);
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

test('halaman server kantor: alamat https, sidik jari, unduh sertifikat otoritas', { skip: lewati }, async () => {
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, '#/pengguna/server');
  await page.locator('#status-server .lencana', { hasText: 'Menyala' }).waitFor();
  const st = (await panggil(prog, 'server.status', {}, sesi)).hasil;
  assert.equal(st.sidik_jari, new X509Certificate(pem).fingerprint256);
  assert.equal(await page.locator('#sidik-jari').innerText(), st.sidik_jari);
  assert.deepEqual(st.alamat, ['https://100.70.1.2:' + port, 'https://192.168.7.7:' + port]);
  for (const a of st.alamat) await page.locator('.daftar-alamat code', { hasText: a }).waitFor();
  // The public address is not offered, and the screen says why.
  assert.equal(await page.locator('.daftar-alamat', { hasText: '192.0.2.2' }).count(), 0);
  const tak = page.locator('#alamat-tak-berlaku li', { hasText: 'https://192.0.2.2:' + port });
  await tak.waitFor();
  assert.match(await tak.innerText(), /bukan alamat jaringan kantor .* tetap mendapat peringatan sertifikat/);
  // The proxy named in the settings.
  assert.equal(await page.locator('#status-server input[name=proksi]').inputValue(), '127.0.0.1');
  await page.locator('#status-server li', { hasText: 'Android' }).waitFor();
  await page.locator('#status-server', { hasText: 'peringatan sekali' }).waitFor();
  // The fingerprint wraps on a narrow screen rather than widen the page.
  await page.setViewportSize({ width: 390, height: 800 });
  assert.ok(await tidakMelebar(page));
  await page.setViewportSize({ width: 1280, height: 800 });
  // In the window the certificate goes to the Downloads folder, as it is.
  mkdirSync(join(prog.folder, '..', 'Unduhan'), { recursive: true });
  const r = await tungguOp(page, 'desktop.simpan', () => page.click('#unduh-otoritas'));
  assert.equal(r.status(), 200);
  const { jalur } = (await r.json()).hasil;
  assert.equal(readFileSync(jalur, 'utf8'), pem);
  await ctx.close();
});

// With no address another device can use, the page says so, and why,
// instead of promising a list that is empty.
test('halaman server kantor: tanpa alamat yang bisa dipakai, alasannya', { skip: lewati }, async () => {
  const port2 = await portBebas();
  const prog2 = await mulaiProgram({ pengaturan: { kantor: true, port: port2 }, env: { KESTROVA_UJI_ALAMAT_LAN: '192.0.2.2' } });
  try {
    const sesi2 = (await siapkanPemilik(prog2)).sesi;
    const st = (await panggil(prog2, 'server.status', {}, sesi2)).hasil;
    assert.deepEqual([st.alamat, st.alamat_tak_berlaku.map((a) => a.alamat)], [[], ['https://192.0.2.2:' + port2]]);
    const ctx = await browser.newContext();
    const page = await halamanMasuk(ctx, prog2, sesi2);
    await ke(page, '#/pengguna/server');
    await page.locator('#status-server .lencana', { hasText: 'Menyala' }).waitFor();
    assert.equal(await page.locator('#keterangan-kantor').innerText(),
      'Menyala Belum ada alamat yang bisa dipakai komputer lain untuk membuka program: alamat komputer ini tidak bisa dipakai, lihat alasannya di bawah.');
    assert.equal(await page.locator('.daftar-alamat').count(), 0);
    await page.locator('#alamat-tak-berlaku li', { hasText: 'https://192.0.2.2:' + port2 }).waitFor();
    await ctx.close();
  } finally {
    await prog2.berhenti();
  }
});

// A login over the office listener, as a colleague's device behind a proxy
// on the server computer sends it (the proxy names the device).
function masukKantor(dari, sandi) {
  return new Promise((selesai, gagal) => {
    const badan = JSON.stringify({ login: 'direktur', sandi });
    const r = https.request({
      host: '127.0.0.1', port, path: '/api/sesi.masuk', method: 'POST', ca: pem,
      headers: { 'content-type': 'application/json', 'x-forwarded-for': dari, 'content-length': Buffer.byteLength(badan) },
    }, (res) => {
      let isi = '';
      res.on('data', (d) => { isi += d; });
      res.on('end', () => selesai({ status: res.statusCode, ...JSON.parse(isi) }));
    });
    r.on('error', gagal);
    r.end(badan);
  });
}

// A sign-in from a browser page on the office listener, as its own fetch
// sends it (with the cookies the browser keeps for the site).
async function masukDiHalaman(page, sandi) {
  return page.evaluate(async (s) => {
    const r = await fetch('/api/sesi.masuk', { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ login: 'direktur', sandi: s }) });
    return { status: r.status, ...(await r.json()) };
  }, sandi);
}

// A device that installed the authority as the manual says (trusted for
// web sites in its own certificate store, no exception for this server)
// opens the office server without a warning; one that did not is warned.
test('perangkat yang memasang sertifikat otoritas membuka server kantor tanpa peringatan', { skip: lewati }, async (t) => {
  if (spawnSync('certutil', ['-H']).error) return t.skip('tanpa certutil (paket libnss3-tools)');
  for (const pasang of [true, false]) {
    const home = mkdtempSync(join(tmpdir(), 'profil-nss-'));
    const db = 'sql:' + join(home, '.pki', 'nssdb');
    mkdirSync(join(home, '.pki', 'nssdb'), { recursive: true });
    execFileSync('certutil', ['-d', db, '-N', '--empty-password']);
    if (pasang) execFileSync('certutil', ['-d', db, '-A', '-n', 'Otoritas kantor', '-t', 'C,,', '-i', join(prog.folder, 'otoritas-kantor.pem')]);
    const b = await chromium.launch({ executablePath: CHROMIUM, headless: true, env: { ...process.env, HOME: home },
      args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'] });
    try {
      const page = await b.newPage();
      const buka = page.goto('https://127.0.0.1:' + port + '/#/', { timeout: BATAS_LANGKAH });
      if (pasang) assert.equal((await buka).status(), 200);
      else await assert.rejects(buka, /ERR_CERT_AUTHORITY_INVALID/);
    } finally {
      await b.close();
      rmSync(home, { recursive: true, force: true });
    }
  }
});

test('penguncian akun dari jaringan: perangkat yang pernah masuk dan jendela tetap masuk, daftar pengguna menampilkan asalnya dan perangkatnya', { skip: lewati }, async () => {
  const asal = 'https://127.0.0.1:' + port;
  // A phone that signed in before keeps its device cookie, out of reach of
  // the page's scripts.
  const hp = await browser.newContext();
  const halamanHp = await hp.newPage();
  await halamanHp.goto(asal + '/#/');
  assert.equal((await masukDiHalaman(halamanHp, 'rahasia123')).status, 200);
  const [kuki] = (await hp.cookies()).filter((c) => c.name === 'kestrova_perangkat');
  assert.ok(kuki, 'kuki perangkat');
  assert.deepEqual([kuki.httpOnly, kuki.secure, kuki.sameSite, kuki.path], [true, true, 'Strict', '/api/']);
  assert.equal(await halamanHp.evaluate(() => document.cookie.includes('kestrova_perangkat')), false);

  for (let i = 0; i < 10; i++) assert.equal((await masukKantor('10.0.1.' + i, 'tebakan-' + i)).status, 422);
  const tolak = await masukKantor('10.0.2.1', 'rahasia123');
  assert.equal(tolak.status, 429);
  assert.match(tolak.galat, /untuk akun ini\. Coba lagi dalam 15 menit, atau masuk dari perangkat yang pernah dipakai masuk ke akun ini, atau lewat jendela program/);
  // A browser that never signed in is held; the phone is not.
  const baru = await browser.newContext();
  const halamanBaru = await baru.newPage();
  await halamanBaru.goto(asal + '/#/');
  assert.equal((await masukDiHalaman(halamanBaru, 'rahasia123')).status, 429);
  await baru.close();
  const masukHp = await masukDiHalaman(halamanHp, 'rahasia123');
  assert.equal(masukHp.status, 200);
  // Its sign-in gave the account's lock back to no one.
  assert.equal((await masukKantor('10.0.2.1', 'rahasia123')).status, 429);

  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, '#/pengguna');
  const baris = page.locator('#tabel-pengguna tr[data-login="direktur"]');
  await baris.locator('.lencana.warn', { hasText: 'Dikunci' }).waitFor();
  assert.match(await baris.innerText(), /dari 10\.0\.1\.0, 10\.0\.1\.1, .*10\.0\.1\.9/);
  // The account's known devices: the phone, first and last signed in from
  // the server computer's own address. Removed, it is held like any other.
  await baris.locator('button:has-text("Perangkat")').click();
  const dlg = page.locator('.dialog', { hasText: 'Perangkat dikenal — ' });
  const hpDiDaftar = dlg.locator('#tabel-perangkat tbody tr[data-perangkat]');
  await hpDiDaftar.waitFor();
  assert.equal(await hpDiDaftar.count(), 1);
  assert.match(await hpDiDaftar.innerText(), /dari 127\.0\.0\.1[\s\S]*dari 127\.0\.0\.1/);
  // What the phone's browser announced, in a few words.
  const agen = await halamanHp.evaluate(() => navigator.userAgent);
  const versi = /Chrome\/(\d+)/.exec(agen);
  assert.equal(await hpDiDaftar.locator('td').first().innerText(), versi ? 'Chrome ' + versi[1] + ' di Linux' : 'Tidak diketahui');
  const sesiHp = (token) => halamanHp.evaluate(async (s) => (await fetch('/api/sesi.saya', { method: 'POST', headers: { 'content-type': 'application/json', 'x-sesi': s }, body: '{}' })).status, token);
  assert.equal(await sesiHp(masukHp.hasil.sesi), 200);
  // Removed, it is signed out there, and held like any other.
  await hpDiDaftar.locator('button:has-text("Hapus")').click();
  await dlg.locator('#tabel-perangkat', { hasText: 'Belum ada perangkat yang dikenal.' }).waitFor();
  assert.deepEqual((await panggil(prog, 'perangkat.daftar', {}, sesi)).hasil, []);
  assert.equal(await sesiHp(masukHp.hasil.sesi), 401);
  assert.equal((await masukDiHalaman(halamanHp, 'rahasia123')).status, 429);
  await hp.close();
  await ctx.close();
  // The window signs in all the same, and frees the account for the network.
  assert.equal((await panggil(prog, 'sesi.masuk', { login: 'direktur', sandi: 'rahasia123' })).status, 200);
  assert.equal((await masukKantor('10.0.2.2', 'rahasia123')).status, 200);
});

test('halaman masuk di jaringan kantor: alamat sertifikat otoritas dan sidik jarinya (390 px)', { skip: lewati }, async () => {
  const asal = 'https://127.0.0.1:' + port;
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await ctx.newPage();
  await page.goto(asal + '/#/');
  await page.getByRole('heading', { name: 'Masuk' }).waitFor();
  const kotak = page.locator('#masuk-sertifikat');
  await kotak.waitFor();
  const tautan = kotak.locator('a#unduh-otoritas-masuk');
  assert.equal(await tautan.getAttribute('href'), '/otoritas-kantor.crt');
  assert.match(await kotak.innerText(), /\/otoritas-kantor\.crt/);
  assert.equal(await kotak.locator('.sidik-jari').innerText(), new X509Certificate(pem).fingerprint256);
  assert.match(await kotak.innerText(), /Pasang sekali sebagai sertifikat CA tepercaya/);
  assert.equal(await page.evaluate(async (a) => (await fetch(a)).text(), await tautan.getAttribute('href')), pem);
  assert.ok(await tidakMelebar(page));
  await ctx.close();
});

// A computer whose window uses this office server (a client copy): its
// login page names the server and leads back to its own data; its backup
// tab sends no one to the login page, it says where backups are made.
test('salinan klien: halaman masuk menyebut server kantor dan bisa memutus, tab Cadangan tanpa putaran masuk', { skip: lewati }, async () => {
  const klien = await mulaiProgram();
  try {
    // Only the fingerprint looked at first is pinned.
    const tanpaSidik = await panggil(klien, 'server.klien', { alamat: '127.0.0.1:' + port });
    assert.equal(tanpaSidik.status, 422);
    assert.match(tanpaSidik.galat, /^Sidik jari server kantor belum dicocokkan\./);
    const cek = await panggil(klien, 'server.klien', { alamat: '127.0.0.1:' + port, periksa: true });
    const sambung = await panggil(klien, 'server.klien', { alamat: cek.hasil.alamat, sidik_jari: cek.hasil.sidik_jari });
    assert.equal(sambung.status, 200, JSON.stringify(sambung));
    const alamatKantor = 'https://127.0.0.1:' + port;
    const ctx = await browser.newContext();
    const page = await ctx.newPage();
    const daftarCadangan = catatOp(page, 'desktop.cadangan_daftar');
    await page.goto(klien.url);
    await page.getByRole('heading', { name: 'Masuk' }).waitFor();
    await page.locator('#masuk-klien', { hasText: 'Komputer ini tersambung ke server kantor ' + alamatKantor }).waitFor();

    // Signed in with the office server's account, the backup tab stays.
    await page.fill('input[name=login]', 'direktur');
    await page.fill('input[name=sandi]', 'rahasia123');
    await page.click('button:has-text("Masuk")');
    await page.locator('.chip-pengguna').waitFor();
    await ke(page, '#/pengguna/cadangan');
    await page.locator('#cadangan-klien', { hasText: 'Cadangan dibuat dan dipulihkan di komputer server kantor itu sendiri' }).waitFor();
    assert.match(await page.locator('#cadangan-klien').innerText(), new RegExp(alamatKantor.replace(/[.]/g, '\\.')));
    assert.equal(await page.getByRole('heading', { name: 'Masuk' }).count(), 0);
    assert.equal(daftarCadangan.length, 0);

    // A colleague whose role may not see the users: no "Pengguna & peran"
    // in the menu; the menu, and the page reached by its address, say how
    // this computer goes back to its own data.
    await page.click('.chip-pengguna');
    await page.click('#menu-pengguna button:has-text("Keluar")');
    await panggil(prog, 'pengguna.simpan', { nama: 'Sari Estimator', login: 'sari', sandi: 'sandi-sari-1', peran: ['estimator'] }, sesi);
    await page.fill('input[name=login]', 'sari');
    await page.fill('input[name=sandi]', 'sandi-sari-1');
    await page.click('button:has-text("Masuk")');
    await page.locator('.chip-pengguna').waitFor();
    const caraPutus = 'Komputer ini tersambung ke server kantor ' + alamatKantor +
      '. Untuk kembali memakai data di komputer ini: Keluar, lalu pilih "Putuskan sambungan" di halaman masuk.';
    await page.click('.chip-pengguna');
    await page.locator('#menu-klien:not([hidden])', { hasText: caraPutus }).waitFor();
    assert.equal(await page.locator('#menu-pengguna a', { hasText: 'Pengguna & peran' }).count(), 0);
    await page.click('.chip-pengguna');
    await ke(page, '#/pengguna');
    await page.locator('#pengguna-klien:not([hidden])', { hasText: caraPutus }).waitFor();
    // The page lists the account's own known devices, this copy among them,
    // named as the program, and the account itself may remove one: this
    // copy, signed out by it.
    const milikSari = page.locator('#perangkat-saya #tabel-perangkat tbody tr[data-perangkat]');
    await milikSari.waitFor();
    assert.equal(await milikSari.count(), 1);
    assert.equal(await milikSari.locator('td').first().innerText(), 'Program Kestrova ERP 1.1.0');
    await milikSari.locator('button:has-text("Hapus")').click();
    await page.getByRole('heading', { name: 'Masuk' }).waitFor();
    assert.deepEqual((await panggil(prog, 'perangkat.daftar', { pengguna_id: (await panggil(prog, 'pengguna.daftar', {}, sesi)).hasil.find((u) => u.login === 'sari').id }, sesi)).hasil, []);

    // Signed out, the way back to this computer's own data.
    await page.locator('#putus-server').click();
    const dlg = page.getByRole('dialog', { name: 'Putuskan sambungan' });
    await dlg.waitFor();
    await tungguOp(page, 'server.klien', () => dlg.locator('button', { hasText: 'Putuskan' }).click());
    await page.locator('.galat-form', { hasText: 'Sambungan ke server kantor diputus. Masuk dengan akun di komputer ini.' }).waitFor();
    assert.equal(await page.locator('#masuk-klien').count(), 0);
    assert.equal((await panggil(klien, 'server.mode')).hasil.klien, '');
    await ctx.close();
  } finally {
    await klien.berhenti();
  }
});

// A new copy whose window is to use the office's data: its first start
// offers the connection beside the owner account, shows the server's
// fingerprint and pins nothing until it is confirmed.
test('salinan baru: tersambung ke server kantor tanpa akun pemilik, sidik jari dikonfirmasi sebelum disematkan', { skip: lewati }, async () => {
  const klien = await mulaiProgram();
  try {
    const ctx = await browser.newContext();
    const page = await ctx.newPage();
    const operasi = catatOp(page, 'server.klien');
    await page.goto(klien.url);
    await page.getByRole('heading', { name: 'Selamat datang' }).waitFor();
    await page.getByRole('button', { name: 'Buat akun pemilik' }).waitFor();
    await page.click('#siapkan-sambung');
    const alamat = page.locator('#siapkan-server input[name=alamat]');
    await alamat.fill('127.0.0.1:' + port);
    const berkas = join(klien.folder, 'server-kantor.json');
    const sidik = new X509Certificate(pem).fingerprint256;
    const dlg = page.getByRole('dialog', { name: 'Periksa sidik jari server kantor' });
    // Cancelled: nothing is kept, the window keeps its own (empty) data.
    await page.click('#siapkan-server #sambungkan');
    assert.equal(await dlg.locator('#sidik-jari-sambung').innerText(), sidik);
    assert.equal(existsSync(berkas), false);
    await dlg.getByRole('button', { name: 'Batal' }).click();
    await dlg.waitFor({ state: 'detached' });
    assert.equal(existsSync(berkas), false);
    assert.equal((await panggil(klien, 'server.mode')).hasil.klien, '');
    // Confirmed: pinned, and the window signs in at the office server.
    await page.click('#siapkan-server #sambungkan');
    await dlg.getByRole('button', { name: 'Sama, sambungkan' }).click();
    await page.getByRole('heading', { name: 'Masuk' }).waitFor();
    const alamatKantor = 'https://127.0.0.1:' + port;
    await page.locator('#masuk-klien', { hasText: alamatKantor }).waitFor();
    assert.equal(JSON.parse(readFileSync(berkas, 'utf8')).sidik_jari, sidik);
    assert.deepEqual(operasi.map((o) => Object.keys(o).sort()), [['alamat', 'periksa'], ['alamat', 'periksa'], ['alamat', 'sidik_jari']]);
    await page.fill('input[name=login]', 'direktur');
    await page.fill('input[name=sandi]', 'rahasia123');
    await page.click('button:has-text("Masuk")');
    await page.locator('.chip-pengguna').waitFor();
    assert.equal((await panggil(klien, 'sesi.status')).hasil.ada_pengguna, true);
    await ctx.close();
  } finally {
    await klien.berhenti();
  }
});

test('https di server kantor: bookmark http dialihkan, masuk, service worker, kerangka tanpa server', { skip: lewati }, async () => {
  const asal = 'https://127.0.0.1:' + port;
  const ctx = await browser.newContext({ serviceWorkers: 'allow' });
  const page = await ctx.newPage();
  await page.goto('http://127.0.0.1:' + port + '/#/');
  await page.getByRole('heading', { name: 'Masuk' }).waitFor();
  assert.equal(new URL(page.url()).origin, asal);
  assert.equal(await page.evaluate(() => window.isSecureContext), true);

  await page.fill('input[name=login]', 'direktur');
  await page.fill('input[name=sandi]', 'rahasia123');
  const masuk = await tungguOp(page, 'sesi.masuk', () => page.click('button:has-text("Masuk")'));
  assert.equal(masuk.url(), asal + '/api/sesi.masuk');
  assert.equal(masuk.status(), 200);
  await page.locator('.chip-pengguna').waitFor();
  // The certificate a phone downloads from this page is the authority's.
  assert.equal(await page.evaluate(async () => (await fetch('/otoritas-kantor.crt')).text()), pem);

  const sw = await page.evaluate(async () => {
    const r = await navigator.serviceWorker.ready;
    return { scope: r.scope, aktif: !!r.active };
  });
  assert.deepEqual(sw, { scope: asal + '/', aktif: true });
  // The worker controls the page once it is loaded again.
  await page.reload({ waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => !!navigator.serviceWorker.controller);

  // The office listener stops: a reload still gets the application shell.
  assert.equal((await panggil(prog, 'server.atur', { kantor: false, port }, sesi)).status, 200);
  await page.reload({ waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => !!window.KESTROVA);
  await ctx.close();
});

test('port server kantor yang dipilih tetap setelah dimatikan, dan dibuka lagi saat dinyalakan', { skip: lewati }, async () => {
  assert.equal((await panggil(prog, 'server.atur', { kantor: true, port }, sesi)).status, 200);
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, '#/pengguna/server');
  const kartu = page.locator('#status-server');
  await kartu.locator('.lencana', { hasText: 'Menyala' }).waitFor();
  await kartu.locator('input[name=kantor]').uncheck();
  const mati = await tungguOp(page, 'server.atur', () => kartu.locator('button', { hasText: 'Simpan' }).click());
  assert.equal(mati.status(), 200);
  await page.locator('#status-server .lencana', { hasText: 'Mati' }).waitFor();
  assert.equal(await page.locator('#status-server input[name=port]').inputValue(), String(port));

  await page.locator('#status-server input[name=kantor]').check();
  const nyala = await tungguOp(page, 'server.atur', () => page.locator('#status-server button', { hasText: 'Simpan' }).click());
  assert.equal((await nyala.json()).hasil.port, port);
  await page.locator('#status-server .daftar-alamat code', { hasText: 'https://192.168.7.7:' + port }).waitFor();
  const st = await new Promise((terima, tolak) => https.get({ host: '127.0.0.1', port, path: '/', ca: pem },
    (r) => { r.resume(); terima(r.statusCode); }).on('error', tolak));
  assert.equal(st, 200);
  await ctx.close();
});
