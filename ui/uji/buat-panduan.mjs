// Makes the manual's pictures from the running program (headless Chromium).
// Run after `make build`:  node ui/uji/buat-panduan.mjs
// The pictures are committed; the build prints the manual page with them to
// the PDF (scripts/cetak-panduan.mjs), so the next build takes them in.
// KESTROVA_BAB=name runs only the chapter module ui/uji/panduan/name.mjs
// (after making the owner account).
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { AKAR, mulaiProgram, bukaBrowser, jawabOp, PROYEK } from './bantu.mjs';

const GAMBAR = join(AKAR, 'ui', 'panduan', 'gambar');
const prog = await mulaiProgram();
const browser = await bukaBrowser();
try {
  const ctx = await browser.newContext({ viewport: { width: 1100, height: 700 }, deviceScaleFactor: 1, locale: 'id-ID' });
  const page = await ctx.newPage();
  const HANYA = process.env.KESTROVA_BAB || '';
  const foto = async (nama, opsi = {}) => {
    await page.waitForTimeout(300);
    await page.screenshot({ path: join(GAMBAR, nama), type: 'jpeg', quality: 85, ...opsi });
    console.log('gambar', nama);
  };

  // Screens of their own: without the status line at the bottom.
  const fotoLayar = async (nama) => {
    await page.waitForTimeout(300);
    await page.evaluate(() => { document.getElementById('pesan').hidden = true; scrollTo(0, 0); });
    await foto(nama);
  };
  const op = (nama, args) => page.evaluate(([n, a]) => globalThis.KESTROVA.api(n, a), [nama, args]);

  if (HANYA) {
    await page.goto(prog.url);
    await page.getByRole('heading', { name: 'Selamat datang' }).waitFor();
    await page.fill('input[name=nama]', 'Budi Santoso');
    await page.fill('input[name=login]', 'budi');
    await page.fill('input[name=sandi]', 'contoh-sandi-1');
    await page.fill('input[name=ulang]', 'contoh-sandi-1');
    await page.click('button:has-text("Buat akun pemilik")');
    await page.click('button:has-text("Saya sudah menyimpan kode ini")');
    await page.locator('.chip-pengguna').waitFor();
  } else {
  // First start: the owner account.
  await page.goto(prog.url);
  await page.getByRole('heading', { name: 'Selamat datang' }).waitFor();
  await page.fill('input[name=nama]', 'Budi Santoso');
  await page.fill('input[name=login]', 'budi');
  await page.fill('input[name=sandi]', 'contoh-sandi-1');
  await page.fill('input[name=ulang]', 'contoh-sandi-1');
  await foto('siapkan.jpg');
  await page.click('button:has-text("Buat akun pemilik")');
  await page.locator('#kode-pemulihan').waitFor();
  await foto('kode-pemulihan.jpg');
  await page.click('button:has-text("Saya sudah menyimpan kode ini")');
  await page.locator('.chip-pengguna').waitFor();

  // The user menu.
  await page.click('.chip-pengguna');
  await page.locator('.menu-turun').waitFor();
  await foto('menu-pengguna.jpg', { clip: { x: 500, y: 0, width: 600, height: 420 } });
  await page.mouse.click(20, 400);

  // Users and roles: a few accounts, the list, the new-user dialog, the
  // rights matrix, the approval limits and the trail of changes.
  await op('pengguna.simpan', { nama: 'Sari Wulandari', login: 'sari', sandi: 'contoh-sandi-2', peran: ['site_manager'] });
  await op('pengguna.simpan', { nama: 'Andi Pratama', login: 'andi', sandi: 'contoh-sandi-3', peran: ['estimator'] });
  await op('pengguna.simpan', { nama: 'Rina Kusuma', login: 'rina', sandi: 'contoh-sandi-4', peran: ['keuangan'], aktif: false });
  await op('otoritas.simpan', { jenis: 'po', peran: 'pm', maks: 50000000 });
  await op('otoritas.simpan', { jenis: 'po', peran: 'direktur' });
  await op('otoritas.simpan', { jenis: 'kas', peran: 'keuangan', maks: 10000000 });
  await page.evaluate(() => { location.hash = '#/pengguna'; });
  await page.locator('#tabel-pengguna tr[data-login=sari]').waitFor();
  await fotoLayar('pengguna.jpg');
  await page.click('button:has-text("Tambah pengguna")');
  await page.fill('.dialog input[name=nama]', 'Dewi Lestari');
  await page.fill('.dialog input[name=login]', 'dewi');
  await page.fill('.dialog input[name=sandi]', 'contoh-sandi-5');
  await page.check('.dialog input[data-peran=admin]');
  await foto('pengguna-baru.jpg');
  await page.click('.dialog button:has-text("Simpan")');
  await page.locator('#tabel-pengguna tr[data-login=dewi]').waitFor();
  await page.click('.tab-bar a:has-text("Peran & hak")');
  await page.locator('input[data-hak="logistik/po/S"]').check();
  await page.locator('#pesan', { hasText: 'Hak peran disimpan.' }).waitFor();
  // The rights matrix is wide: all eight roles in one picture.
  await page.setViewportSize({ width: 1300, height: 760 });
  await fotoLayar('peran.jpg');
  await page.setViewportSize({ width: 1100, height: 700 });
  await page.click('.tab-bar a:has-text("Batas otoritas")');
  await page.locator('#tabel-otoritas tr', { hasText: 'Keuangan' }).waitFor();
  await fotoLayar('otoritas.jpg');
  await page.evaluate(() => { location.hash = '#/pengguna/jejak'; });
  await page.locator('#tabel-jejak tr', { hasText: 'Mengubah hak peran' }).waitFor();
  await fotoLayar('jejak.jpg');

  // Office-server mode, switched on from the server computer's own window.
  await page.evaluate(() => { location.hash = '#/pengguna/server'; });
  await page.locator('#status-server input[name=kantor]').check();
  await page.click('#status-server button:has-text("Simpan")');
  await page.locator('#status-server .lencana', { hasText: 'Menyala' }).waitFor();
  await fotoLayar('server-kantor.jpg');
  await op('server.atur', { kantor: false });

  // Backups: one made now, the restore confirmation.
  await page.evaluate(() => { location.hash = '#/pengguna/cadangan'; });
  await page.click('button:has-text("Buat cadangan sekarang")');
  await page.locator('#cadangan-baru tbody tr').waitFor();
  await fotoLayar('cadangan.jpg');
  const jalur = (await page.locator('#cadangan-baru tbody tr td').first().innerText()).split('\n')[1];
  await page.locator('input[type=file]').setInputFiles(jalur);
  await page.locator('.dialog h2', { hasText: 'Pulihkan cadangan' }).waitFor();
  await foto('pulihkan-cadangan.jpg');
  await page.click('.dialog button:has-text("Batal")');

  // The device diagnosis.
  await page.evaluate(() => { location.hash = '#/diagnosa'; });
  await page.locator('#diag-server li', { hasText: 'Versi program' }).waitFor();
  await fotoLayar('diagnosa.jpg');
  await page.evaluate(() => { location.hash = '#/'; });

  }
  // The chapters of the screens kept in ui/layar: each module of
  // ui/uji/panduan takes its own pictures, starting and ending signed in on
  // the project list with no dialog open.
  const BAB = join(AKAR, 'ui', 'uji', 'panduan');
  for (const f of readdirSync(BAB).filter((n) => n.endsWith('.mjs') && (!HANYA || n === HANYA + '.mjs')).sort()) {
    const m = await import(pathToFileURL(join(BAB, f)).href);
    await m.default({ page, ctx, op, foto, fotoLayar, prog });
    await page.evaluate(() => { location.hash = '#/'; });
  }

  if (!HANYA) {
  // A conflict: the project screens are not in this version, so the
  // project and the refused change are answered the way the server does.
  await jawabOp(page, 'proyek.buka', async () => [200, { hasil: PROYEK }]);
  await jawabOp(page, 'proyek.revisi', async () => [200, { hasil: { revisi: 3 } }]);
  await jawabOp(page, 'item.ubah', async () => [409, { galat: 'Pekerjaan ini baru saja diubah oleh Sari Wulandari. Muat ulang untuk melihat isian terbaru.', bentrok: true }]);
  await page.evaluate((id) => { location.hash = '#/proyek/' + id; }, PROYEK.proyek.id);
  await page.locator('h1', { hasText: PROYEK.proyek.nama }).waitFor();
  await page.evaluate(() => globalThis.KESTROVA.api('item.ubah', { id: 'x', volume: '2', _awal: { volume: 1 } }).catch(() => {}));
  await page.locator('.dialog').waitFor();
  await foto('bentrok.jpg');
  await page.click('.dialog button:has-text("Muat ulang")');
  await page.unrouteAll({ behavior: 'ignoreErrors' });

  // Signing out, the login page and the recovery page.
  await page.evaluate(() => { location.hash = '#/'; });
  await page.click('.chip-pengguna');
  await page.click('.menu-turun button:has-text("Keluar")');
  await page.getByRole('heading', { name: 'Masuk' }).waitFor();
  await page.fill('input[name=login]', 'budi');
  await page.fill('input[name=sandi]', 'contoh-sandi-1');
  await foto('masuk.jpg');
  await page.click('button:has-text("Lupa kata sandi?")');
  await page.getByRole('heading', { name: 'Pulihkan kata sandi' }).waitFor();
  await page.fill('input[name=kode]', 'ABCD-EFGH-JKLM-NPQR');
  await page.fill('input[name=login]', 'budi');
  await foto('pulihkan.jpg');
  }
  await ctx.close();
} finally {
  await browser.close();
  await prog.berhenti();
}
