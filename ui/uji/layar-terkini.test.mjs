// Screens that show what the server holds now, in a real browser against the
// program: the schedule's progress banner after "Susun otomatis" without a
// reload, the worker page's pointer to the wage screen, and on a phone the
// top bar and the offline strip: the project name stays readable beside the
// queue badge, and a status message never covers the strip.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  alasanLewati, mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk, hariGeser, ke, tungguOp, pesanTampil,
} from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const DESKTOP = { viewport: { width: 1280, height: 860 } };
const PONSEL = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true };
const NAMA = 'Gedung Serbaguna Desa Sukamaju';
let prog, browser, sesi, sesiMandor, id;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
const proyek = (hal) => '#/proyek/' + encodeURIComponent(id) + '/' + hal;

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  // The owner sees the workers and wages too.
  await op('peran.ubah', { peran: 'direktur', bagian: 'absensi', hak: 'LIS' });
  ({ id } = await op('proyek.buat', { nama: NAMA, jenis: 'pemerintah', lokasi: 'Kab. Bandung' }));
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah', satuan: 'm3', volume: 100, hs_manual: 75000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Urugan pasir', satuan: 'm3', volume: 20, hs_manual: 250000 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/021/2026', tanggal: hariGeser(-40), mulai: hariGeser(-30), waktu_hari: 112 });
  await op('pengguna.simpan', { nama: 'Joko Mandor', login: 'joko', sandi: 'sandi-joko-1', peran: ['pelaksana'], proyek: [id] });
  sesiMandor = (await op('sesi.masuk', { login: 'joko', sandi: 'sandi-joko-1' }, '')).sesi;
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

test('jadwal: spanduk progres ikut jadwal yang baru disusun tanpa muat ulang; halaman tukang menunjuk Keuangan › Upah', { skip: lewati }, async () => {
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesi);
  const awal = (await op('scm.kritis', { proyek_id: id })).keterangan;
  await ke(page, proyek('jadwal'));
  const spanduk = page.locator('.spanduk-kritis');
  await spanduk.filter({ hasText: awal }).waitFor();
  await page.locator('#waktu-jadwal input[name=minggu]').fill('16');
  await tungguOp(page, 'jadwal.otomatis', () => page.locator('#waktu-jadwal button', { hasText: 'Susun otomatis' }).click());
  const kini = (await op('scm.kritis', { proyek_id: id })).keterangan;
  assert.notEqual(kini, awal);
  await spanduk.filter({ hasText: kini }).waitFor();
  assert.equal(await spanduk.count(), 1);

  await ke(page, proyek('lapangan/tukang'));
  const catatan = page.locator('#tukang-catatan');
  await catatan.waitFor();
  assert.equal(await catatan.innerText(),
    'Nama tukang juga bisa ditambahkan mandor langsung dari HP saat mengisi laporan. Upah tukang diatur di Keuangan › Upah.');
  await catatan.locator('a', { hasText: 'Keuangan › Upah' }).click();
  await page.waitForFunction((a) => location.hash === a, proyek('keuangan/upah'));
  await ctx.close();
});

const tumpang = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const kotak = (page, sel) => page.locator(sel).evaluate((el) => { const r = el.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width }; });

test('ponsel 390 px: nama proyek terbaca di samping lencana antrean; pesan tidak menutupi pita tanpa sinyal', { skip: lewati }, async () => {
  const ctx = await browser.newContext(PONSEL);
  const page = await halamanMasuk(ctx, prog, sesiMandor);
  await ke(page, proyek('lapangan'));
  await page.locator('#jejak b', { hasText: NAMA }).waitFor();
  // Without signal: the badge in the top bar, the strip at the bottom.
  await ctx.setOffline(true);
  await page.evaluate(() => window.dispatchEvent(new Event('offline')));
  await page.locator('.lencana-antre', { hasText: 'Tanpa sinyal' }).waitFor();
  await page.evaluate(() => { location.hash = location.hash.replace(/\/lapangan$/, '/lapangan/'); });
  await page.locator('.pita-luring').waitFor();

  const atas = await kotak(page, '.atas');
  const nama = await kotak(page, '#jejak b');
  const lencana = await kotak(page, '.lencana-antre');
  assert.ok(nama.width >= 120, 'nama proyek hanya ' + nama.width + ' px');
  assert.ok(!tumpang(nama, lencana), 'nama proyek tertutup lencana');
  assert.ok(nama.right <= atas.right && lencana.right <= atas.right);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));

  // A status message while the strip shows.
  await page.evaluate(() => globalThis.KESTROVA.pesan('Laporan disimpan di HP ini dan terkirim otomatis saat sinyal kembali.'));
  await pesanTampil(page, 'Laporan disimpan di HP ini');
  const pita = await kotak(page, '.pita-luring');
  const pesan = await kotak(page, '#pesan');
  assert.ok(!tumpang(pita, pesan), 'pesan menutupi pita: ' + JSON.stringify({ pita, pesan }));
  await ctx.setOffline(false);
  await ctx.close();
});
