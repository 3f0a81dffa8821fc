// The national-holidays page in a real browser against the program, at
// desktop and phone width: the owner reaches it from the user menu, reads a
// built-in year, adds a day to an empty year (a refusal stays in the dialog
// with what was typed, the save button is off while the request runs),
// replaces it, is told when a typed date is already listed, and deletes it
// after a confirmation; a finance clerk without the right to fill in users
// reads the same list without any control, and the server refuses her
// writes; the warning while next year's calendar is missing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, ke, pesanTampil, tidakMelebar, panggilPasti } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const UKURAN = [['desktop', { width: 1280, height: 800 }], ['ponsel', { width: 390, height: 844 }]];
let prog, browser, sesi, sesiKeu;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
const SUMBER_WAJIB = 'Tulis sumbernya (mis. SKB 3 Menteri No. … Tahun …), agar orang lain bisa memeriksa.';
// A year far from today's, so that no warning and no built-in row meets it.
const KOSONG = '2031';

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  await op('pengguna.simpan', { nama: 'Rina Kartika', login: 'rina', sandi: 'sandi-rina-1', peran: ['keuangan'], proyek: [] });
  sesiKeu = (await op('sesi.masuk', { login: 'rina', sandi: 'sandi-rina-1' }, '')).sesi;
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

const baris = (page) => page.locator('#tabel-libur tbody tr');
const teksBaris = (loc) => loc.evaluateAll((tr) => tr.map((r) => [...r.cells].slice(0, 5).map((c) => c.textContent.trim())));

for (const [ukuran, viewport] of UKURAN) {
  test('libur (' + ukuran + '): baca, tambah dengan penolakan, ganti, hapus', { skip: lewati }, async () => {
    const ctx = await browser.newContext({ viewport, locale: 'id-ID' });
    const page = await halamanMasuk(ctx, prog, sesi);

    // From the user menu to this year's list.
    await page.click('.chip-pengguna');
    await page.click('#menu-pengguna a:has-text("Hari libur nasional")');
    await page.getByRole('heading', { name: 'Hari libur nasional' }).waitFor();
    await page.locator('#libur-tahun').waitFor();
    assert.equal(await page.locator('#libur-tahun').inputValue(), String(new Date().getFullYear()));

    // A built-in year, in date order, with weekday, kind and decree.
    await ke(page, '#/libur/2026');
    await page.locator('#tabel-libur tr[data-tanggal="2026-12-25"]').waitFor();
    const server = (await op('libur.daftar', { tahun: '2026' })).libur;
    const rows = await teksBaris(baris(page));
    assert.equal(rows.length, server.length);
    assert.deepEqual(rows[0], ['1 Januari 2026', 'Kamis', 'Tahun Baru 2026 Masehi', 'Libur nasional', 'SKB 3 Menteri No. 1497/2/5 Tahun 2025']);
    assert.deepEqual(rows[2].slice(0, 4), ['16 Februari 2026', 'Senin', 'Cuti bersama Tahun Baru Imlek 2577 Kongzili', 'Cuti bersama']);
    const libur = server.filter((b) => b.jenis === 'libur').length;
    assert.equal(await page.locator('#libur-jumlah').innerText(),
      server.length + ' hari: ' + libur + ' libur nasional, ' + (server.length - libur) + ' cuti bersama');
    assert.match(await page.locator('.libur-ket').innerText(), /^Sumber: SKB Menteri Agama/);
    assert.ok(await tidakMelebar(page), ukuran);

    // The year picker moves the address.
    await page.locator('#libur-tahun').selectOption('2027');
    await page.waitForFunction(() => location.hash === '#/libur/2027');
    await page.locator('#tabel-libur tr[data-tanggal="2027-12-26"]').waitFor();
    assert.equal(await baris(page).count(), (await op('libur.daftar', { tahun: '2027' })).libur.length);

    // An empty year, then a new day: without a source it is refused in the
    // dialog, which keeps what was typed.
    await ke(page, '#/libur/' + KOSONG);
    await page.locator('#libur-kosong', { hasText: 'Daftar libur ' + KOSONG + ' belum diisi.' }).waitFor();
    await page.click('#libur-tambah');
    const dlg = page.locator('.dialog', { hasText: 'Hari libur baru' });
    await dlg.locator('input[name=tanggal]').fill(KOSONG + '-06-01');
    await dlg.locator('.tgl-eja', { hasText: '1 Juni ' + KOSONG }).waitFor();
    await dlg.locator('input[name=nama]').fill('Hari Lahir <b>Pancasila</b>');
    await dlg.locator('input[name=sumber]').fill('   ');
    await dlg.locator('button:has-text("Simpan")').click();
    await dlg.locator('.galat-form', { hasText: SUMBER_WAJIB }).waitFor();
    assert.equal(await dlg.locator('input[name=nama]').inputValue(), 'Hari Lahir <b>Pancasila</b>');
    assert.equal(await dlg.locator('input[name=tanggal]').inputValue(), KOSONG + '-06-01');

    // The save button is off while its request runs.
    let lepas;
    const tahan = new Promise((ok) => { lepas = ok; });
    await page.route('**/api/libur.simpan', async (route) => { await tahan; await route.continue(); });
    await dlg.locator('input[name=sumber]').fill('SKB 3 Menteri No. 9/9/9 Tahun 2030');
    await dlg.locator('button:has-text("Simpan")').click();
    await page.waitForFunction(() => document.querySelector('.dialog .kki .btn.utama')?.disabled === true);
    lepas();
    await pesanTampil(page, 'Hari libur disimpan.');
    await page.unroute('**/api/libur.simpan');
    await dlg.waitFor({ state: 'detached' });
    const r = page.locator('#tabel-libur tr[data-tanggal="' + KOSONG + '-06-01"]');
    await r.waitFor();
    assert.deepEqual((await teksBaris(r))[0], ['1 Juni ' + KOSONG, 'Minggu', 'Hari Lahir <b>Pancasila</b>', 'Libur nasional', 'SKB 3 Menteri No. 9/9/9 Tahun 2030']);
    assert.equal(await page.locator('#tabel-libur b').count(), 0);

    // Replaced: the date stays the key, the name and kind change.
    await r.locator('button:has-text("Ubah")').click();
    const du = page.locator('.dialog', { hasText: 'Ubah hari libur' });
    assert.equal(await du.locator('input[name=tanggal]').isDisabled(), true);
    await du.locator('input[name=nama]').fill('Cuti bersama contoh');
    await du.locator('select[name=jenis]').selectOption('cuti');
    await du.locator('button:has-text("Simpan")').click();
    await du.waitFor({ state: 'detached' });
    await page.locator('#tabel-libur tr', { hasText: 'Cuti bersama contoh' }).waitFor();
    assert.deepEqual((await op('libur.daftar', { tahun: KOSONG })).libur,
      [{ tanggal: KOSONG + '-06-01', nama: 'Cuti bersama contoh', jenis: 'cuti', sumber: 'SKB 3 Menteri No. 9/9/9 Tahun 2030' }]);

    // A new day on a listed date is announced as a replacement; the source
    // of the year's last row is offered.
    await page.click('#libur-tambah');
    const d2 = page.locator('.dialog', { hasText: 'Hari libur baru' });
    assert.equal(await d2.locator('input[name=sumber]').inputValue(), 'SKB 3 Menteri No. 9/9/9 Tahun 2030');
    await d2.locator('input[name=tanggal]').fill(KOSONG + '-06-01');
    await d2.locator('#libur-sudah-ada', { hasText: 'Tanggal ini sudah ada (Cuti bersama contoh); menyimpan akan menggantinya.' }).waitFor();
    await d2.locator('button:has-text("Batal")').click();
    await d2.waitFor({ state: 'detached' });
    assert.ok(await tidakMelebar(page), ukuran);

    // Deleted after the confirmation; cancelling the confirmation keeps it.
    const r2 = page.locator('#tabel-libur tr[data-tanggal="' + KOSONG + '-06-01"]');
    await r2.locator('button:has-text("Hapus")').click();
    const tanya = page.locator('.dialog', { hasText: 'Hapus hari libur' });
    await tanya.locator('button:has-text("Batal")').click();
    await tanya.waitFor({ state: 'detached' });
    assert.equal((await op('libur.daftar', { tahun: KOSONG })).libur.length, 1);
    await r2.locator('button:has-text("Hapus")').click();
    await tanya.locator('button.bahaya:has-text("Hapus")').click();
    await pesanTampil(page, 'Hari libur dihapus.');
    await page.locator('#libur-kosong').waitFor();
    assert.deepEqual((await op('libur.daftar', { tahun: KOSONG })).libur, []);
    await ctx.close();
  });
}

test('libur: peran tanpa hak mengisi pengguna hanya membaca', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const ctx = await browser.newContext({ viewport, locale: 'id-ID' });
    const page = await halamanMasuk(ctx, prog, sesiKeu);
    await ke(page, '#/libur/2026');
    await page.locator('#tabel-libur tr[data-tanggal="2026-01-01"]').waitFor();
    await page.locator('#libur-baca-saja').waitFor();
    assert.equal(await page.locator('#libur-tambah').count(), 0, ukuran);
    assert.equal(await page.locator('#halaman-libur button').count(), 0, ukuran);
    assert.ok(await tidakMelebar(page), ukuran);
    await ctx.close();
  }
  // The server holds the same line.
  for (const [nama, args] of [['libur.simpan', { tanggal: '2031-01-01', nama: 'X', sumber: 'Y' }], ['libur.hapus', { tanggal: '2026-01-01' }]]) {
    const r = await panggil(prog, nama, args, sesiKeu);
    assert.equal(r.status, 422, nama);
    assert.match(r.galat, /tidak berhak/, nama);
  }
  assert.equal((await op('libur.daftar', { tahun: '2026' })).libur[0].tanggal, '2026-01-01');
});

test('libur: peringatan selama daftar tahun depan belum ada', { skip: lewati }, async () => {
  // Next year as the server counts it (the company's zone, WIB here).
  const depan = String(new Date(Date.now() + 7 * 3600e3).getUTCFullYear() + 1);
  for (const b of (await op('libur.daftar', { tahun: depan })).libur) await op('libur.hapus', { tanggal: b.tanggal });
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, locale: 'id-ID' });
  const page = await halamanMasuk(ctx, prog, sesiKeu);
  await ke(page, '#/libur');
  const p = page.locator('#libur-peringatan');
  await p.waitFor();
  assert.match(await p.innerText(), new RegExp('^Daftar libur tahun ' + depan + ' belum ada\\. Bila SKB 3 Menteri tahun ' + depan + ' sudah terbit'));
  assert.ok(await tidakMelebar(page));
  await p.locator('a', { hasText: 'Buka tahun ' + depan }).click();
  await page.locator('#libur-kosong', { hasText: 'Daftar libur ' + depan + ' belum diisi.' }).waitFor();
  await ctx.close();
});
