// Signing in against the real program: first owner, login, logout, and a
// session the server no longer knows (401) taking the page back to login.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, tenang, tungguOp } from './bantu.mjs';

let prog, browser;
before(async () => { if (alasanLewati) return; prog = await mulaiProgram(); browser = await bukaBrowser(); });
after(async () => { await browser?.close(); await prog?.berhenti(); });

test('akun pemilik pertama, keluar, masuk, dan sesi tak dikenal kembali ke halaman masuk', { skip: alasanLewati }, async () => {
  const ctx = await browser.newContext();
  const page = await ctx.newPage();
  await page.goto(prog.url);
  // The desktop token leaves the address bar at once.
  await page.waitForFunction(() => location.hash === '#/');
  assert.match(await page.evaluate(() => sessionStorage.getItem('erp-token')), /^[0-9a-f]+$/);

  await page.getByRole('heading', { name: 'Selamat datang' }).waitFor();
  await page.fill('input[name=nama]', 'Budi Santoso');
  await page.fill('input[name=login]', 'Direktur');
  await page.fill('input[name=sandi]', 'rahasia123');
  await page.fill('input[name=ulang]', 'rahasia123');
  await page.click('button:has-text("Buat akun pemilik")');
  const kode = await page.locator('#kode-pemulihan').textContent();
  assert.match(kode, /^[A-HJ-NP-Z2-9]{4}(-[A-HJ-NP-Z2-9]{4}){3}$/);
  await page.click('button:has-text("Saya sudah menyimpan kode ini")');
  await page.locator('.chip-pengguna', { hasText: 'Budi Santoso' }).waitFor();

  // A reload keeps the session (sessionStorage) and asks sesi.saya again.
  await page.reload();
  await page.locator('.chip-pengguna', { hasText: 'Budi Santoso' }).waitFor();

  // Logout ends the session on the server too. The home screen's first look
  // at the workspace is answered first: the watch relied on below runs from
  // there on.
  await tenang(page);
  const sesiLama = await page.evaluate(() => sessionStorage.getItem('erp-sesi'));
  await page.click('.chip-pengguna');
  await page.click('.menu-turun button:has-text("Keluar")');
  await page.getByRole('heading', { name: 'Masuk' }).waitFor();
  assert.equal(await page.evaluate(() => sessionStorage.getItem('erp-sesi')), null);
  assert.equal(await page.locator('#menu-pengguna').innerHTML(), '');
  const r = await panggil(prog, 'sesi.saya', {}, sesiLama);
  assert.equal(r.status, 401);

  // Wrong password: the refusal shows in the form, nobody is signed in.
  await page.fill('input[name=login]', 'direktur');
  await page.fill('input[name=sandi]', 'salah-sekali');
  await page.click('button:has-text("Masuk")');
  await page.locator('.galat-form', { hasText: 'Nama pengguna atau kata sandi salah.' }).waitFor();

  // The recovery code resets the password and signs the owner in at once,
  // with the next code shown first.
  await page.click('button:has-text("Lupa kata sandi?")');
  await page.fill('input[name=kode]', kode.toLowerCase());
  await page.fill('input[name=login]', 'direktur');
  await page.fill('input[name=sandi]', 'rahasia123');
  await page.click('button:has-text("Ganti kata sandi")');
  const kodeBaru = await page.locator('#kode-pemulihan').textContent();
  assert.notEqual(kodeBaru, kode);
  // The reset raised the workspace's revision: the watch that sees it must
  // leave the new code on the screen, shown only this once. Whatever the
  // first look drew is drawn by the time the second answers.
  const kotakKode = await page.locator('#kode-pemulihan').elementHandle();
  for (let i = 0; i < 2; i++) await page.waitForResponse((r) => new URL(r.url()).pathname === '/api/ruang.revisi');
  assert.equal(await kotakKode.evaluate((x) => x.isConnected), true);
  await page.click('button:has-text("Saya sudah menyimpan kode ini")');
  await page.locator('.chip-pengguna', { hasText: 'Budi Santoso' }).waitFor();
  await page.click('.chip-pengguna');
  await page.click('.menu-turun button:has-text("Keluar")');
  await page.getByRole('heading', { name: 'Masuk' }).waitFor();

  // Login with capitals and spaces around the name.
  await page.fill('input[name=login]', '  DIREKTUR ');
  await page.fill('input[name=sandi]', 'rahasia123');
  await page.click('button:has-text("Masuk")');
  await page.locator('.chip-pengguna', { hasText: 'Budi Santoso' }).waitFor();

  // The server forgets the session (logged out elsewhere) while the page is
  // closed: opened again, it asks sesi.saya, gets 401 with `masuk` and shows
  // the login with the reason. The page is left first: while it stands, its
  // workspace watch may be the call that meets the 401, and a reload then
  // has no session left to ask about.
  const sesi = await page.evaluate(() => sessionStorage.getItem('erp-sesi'));
  const alamat = page.url();
  await page.goto('about:blank');
  await panggil(prog, 'sesi.keluar', {}, sesi);
  await page.goto(alamat);
  await page.getByRole('heading', { name: 'Masuk' }).waitFor();
  await page.locator('.galat-form', { hasText: 'Silakan masuk dulu.' }).waitFor();
  assert.equal(await page.evaluate(() => sessionStorage.getItem('erp-sesi')), null);

  // With the page open, the workspace watch's next call meets the 401 and
  // shows the same.
  await page.fill('input[name=login]', 'direktur');
  await page.fill('input[name=sandi]', 'rahasia123');
  await page.click('button:has-text("Masuk")');
  await page.locator('.chip-pengguna', { hasText: 'Budi Santoso' }).waitFor();
  await panggil(prog, 'sesi.keluar', {}, await page.evaluate(() => sessionStorage.getItem('erp-sesi')));
  await page.locator('.galat-form', { hasText: 'Silakan masuk dulu.' }).waitFor();
  assert.equal(await page.evaluate(() => sessionStorage.getItem('erp-sesi')), null);
  assert.equal(await page.locator('#menu-pengguna').innerHTML(), '');
  await ctx.close();
});

// Calls sent with a session the user has since left, answered late (a slow
// line): on the sign-in page they draw nothing over what is being typed,
// and once the user has signed in again they sign nobody out.
test('jawaban terlambat untuk sesi yang sudah ditinggalkan: isian masuk tetap, sesi baru tetap masuk', { skip: alasanLewati }, async () => {
  const { sesi } = await siapkanPemilik(prog);
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, sesi);
  // Two calls of this session reach the server only when the test says.
  const lepas = [];
  let keduanya;
  const ditahan = new Promise((ok) => { keduanya = ok; });
  await page.route('**/api/proyek.daftar', async (route) => {
    if (!(route.request().postData() || '').includes('"ditahan"')) return route.continue();
    await new Promise((ok) => { lepas.push(ok); if (lepas.length === 2) keduanya(); });
    await route.continue();
  });
  await page.evaluate(() => {
    for (let i = 0; i < 2; i++) globalThis.KESTROVA.api('proyek.daftar', { ditahan: i }).catch(() => {});
  });
  // Until the page has taken the answer to the call let go (the other is
  // still held, so the page is never quiet).
  const dibaca = (n) => page.waitForFunction((k) => (window.__pengamatUji.jalan.get('proyek.daftar') || 0) <= k, n);
  await ditahan;
  await page.click('.chip-pengguna');
  await page.click('.menu-turun button:has-text("Keluar")');
  await page.getByRole('heading', { name: 'Masuk' }).waitFor();
  await page.fill('input[name=login]', 'direktur');
  lepas[0]();
  await dibaca(1);
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0))));
  assert.equal(await page.inputValue('input[name=login]'), 'direktur');

  await page.fill('input[name=sandi]', 'rahasia123');
  await page.click('button:has-text("Masuk")');
  await page.locator('.chip-pengguna', { hasText: 'Budi Santoso' }).waitFor();
  const baru = await page.evaluate(() => sessionStorage.getItem('erp-sesi'));
  await tungguOp(page, 'proyek.daftar', () => lepas[1]());
  await dibaca(0);
  await tenang(page);
  assert.equal(await page.locator('.chip-pengguna').count(), 1);
  assert.equal(await page.evaluate(() => sessionStorage.getItem('erp-sesi')), baru);
  assert.equal((await panggil(prog, 'sesi.saya', {}, baru)).status, 200);
  await page.unrouteAll({ behavior: 'wait' });
  await ctx.close();
});

// The project list answered before the user signed out but arriving after:
// the sign-in page stays, with nothing drawn over it.
test('daftar proyek yang terlambat tiba sesudah keluar tidak menimpa halaman masuk', { skip: alasanLewati }, async () => {
  const { sesi } = await siapkanPemilik(prog);
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, sesi);
  await tenang(page);
  let lepas, tiba;
  const ditahan = new Promise((ok) => { lepas = ok; });
  const dijawab = new Promise((ok) => { tiba = ok; });
  await page.route('**/api/proyek.daftar', async (route) => {
    const jawab = await route.fetch();
    tiba();
    await ditahan;
    await route.fulfill({ response: jawab });
  });
  await page.evaluate(() => { globalThis.KESTROVA.rute(); });
  await dijawab;
  await page.click('.chip-pengguna');
  await page.click('.menu-turun button:has-text("Keluar")');
  await page.getByRole('heading', { name: 'Masuk' }).waitFor();
  lepas();
  await page.unrouteAll({ behavior: 'wait' });
  await tenang(page);
  assert.equal(await page.getByRole('heading', { name: 'Masuk' }).count(), 1);
  assert.equal(await page.locator('#daftar-proyek, #proyek-kosong').count(), 0);
  await ctx.close();
});

// A full disk on the server: every call it refuses says so with `disk`;
// the window shows one ribbon with the text, however many calls meet it,
// keeps the user signed in, and drops the ribbon with the first call the
// server answers again.
test('disk server penuh: satu pita, tetap masuk, hilang saat disk pulih', { skip: alasanLewati }, async () => {
  const PENUH = 'Ruang disk komputer server penuh: perubahan ini tidak tersimpan, data yang sudah tersimpan tetap aman — kosongkan ruang lalu coba lagi.';
  const { sesi } = await siapkanPemilik(prog);
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, sesi);
  // The session check is answered by the server (the user stays signed
  // in), and the ribbon goes with it if it came first: the refusals are
  // counted only once that answer is on its way, so the three counted all
  // come after it, however slow the server is beside the refusals.
  let penuh = true, ditolak = 0, sesiDijawab = false, cukup;
  const tigaKali = new Promise((r) => { cukup = r; });
  await page.route('**/api/**', async (route) => {
    const nama = new URL(route.request().url()).pathname.slice(5);
    if (!penuh) return route.continue();
    if (nama === 'sesi.saya') {
      const jawab = await route.fetch();
      sesiDijawab = true;
      return route.fulfill({ response: jawab });
    }
    if (sesiDijawab && ++ditolak === 3) cukup();
    await route.fulfill({ status: 422, contentType: 'application/json', body: JSON.stringify({ galat: PENUH, disk: true }) });
  });
  await page.reload({ waitUntil: 'domcontentloaded' });
  await tigaKali;
  await page.locator('.pita-disk', { hasText: PENUH }).waitFor();
  assert.equal(await page.locator('.pita-disk').count(), 1);
  assert.equal(await page.getByRole('heading', { name: 'Masuk' }).count(), 0);
  await page.locator('.chip-pengguna').waitFor();
  assert.notEqual(await page.evaluate(() => sessionStorage.getItem('erp-sesi')), null);
  const pesan = await page.evaluate(() => { const el = document.getElementById('pesan'); return el && !el.hidden ? el.textContent : ''; });
  assert.ok(!pesan.includes(PENUH), pesan);

  // Room again: the next call the window makes (here opening another page)
  // is answered, and the ribbon goes.
  penuh = false;
  await page.evaluate(() => { location.hash = '#/pengguna'; });
  await page.locator('.pita-disk').waitFor({ state: 'detached' });
  await ctx.close();
});
