// Dialogs that never drop a reply or a typed value, in a real browser
// against the program. Every kind of dialog of the client, as one table: while
// its save is in flight neither Escape, nor a press on the background, nor
// "✕" or "Batal" closes it, its button does not move under the pointer (the
// refusal line of the previous try keeps its room), and the refusal that
// comes back shows in the dialog. Then the refusals that stay where the user
// typed: a word in a number field of the journal and of the phone bon form
// (refused on the screen, in view, nothing sent), a date the server refuses
// in the "+ Termin" prompt, and the contract form's own checks before its
// irreversible question.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  alasanLewati, mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk, hariGeser, ke, catatOp, tenang,
} from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const DESKTOP = { viewport: { width: 1280, height: 860 } };
const PONSEL = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true };
let prog, browser, sesi, sesiMandor, id, idTawar;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
const proyek = (pid, hal) => '#/proyek/' + encodeURIComponent(pid) + '/' + hal;
const TOLAK = 'Ditolak server (uji).';

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  // The owner opens every dialog: cash, wages and purchasing too.
  for (const bagian of ['kas', 'absensi', 'po']) await op('peran.ubah', { peran: 'direktur', bagian, hak: 'LIS' });
  ({ id } = await op('proyek.buat', { nama: 'Gedung Serbaguna Desa Sukamaju', jenis: 'pemerintah', lokasi: 'Kab. Bandung' }));
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah', satuan: 'm3', volume: 100, hs_manual: 75000 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/021/2026', tanggal: hariGeser(-40), mulai: hariGeser(-30), waktu_hari: 120 });
  ({ id: idTawar } = await op('proyek.buat', { nama: 'Jalan Lingkungan Cibiru', jenis: 'pemerintah', lokasi: 'Kota Bandung' }));
  await op('pengguna.simpan', { nama: 'Joko Mandor', login: 'joko', sandi: 'sandi-joko-1', peran: ['pelaksana'], proyek: [id] });
  sesiMandor = (await op('sesi.masuk', { login: 'joko', sandi: 'sandi-joko-1' }, '')).sesi;
  await op('kas.rekening_simpan', { id: 'kk-joko-00000001', nama: 'Kas kecil Joko', jenis: 'kas_kecil', proyek_id: id,
    pemegang_id: (await op('pengguna.daftar')).find((u) => u.login === 'joko').id, saldo_awal: 0 });
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

// Every kind of dialog: the client's form dialog, its one-field prompt sent
// from the prompt, a dialog of its own with the save among its buttons and
// one that holds its button itself; each opened from its screen.
const DIALOG = [
  { nama: 'tagihan rekanan lain (formulir)', alamat: () => proyek(id, 'keuangan/utang'), buka: '#tagihan-lain', op: 'utang.simpan', simpan: 'Simpan tagihan' },
  { nama: 'tukang (formulir)', alamat: () => proyek(id, 'lapangan/tukang'), buka: 'button:has-text("+ Tukang")', op: 'lapangan.tukang_simpan', simpan: 'Simpan' },
  { nama: 'pengguna (formulir lebar)', alamat: () => '#/pengguna', buka: 'button:has-text("+ Tambah pengguna")', op: 'pengguna.simpan', simpan: 'Simpan' },
  { nama: 'termin baru (pertanyaan)', alamat: () => proyek(id, 'termin'), buka: '#termin-baru', op: 'termin.buat', simpan: 'Simpan' },
  { nama: 'bon upah baru (pertanyaan)', alamat: () => proyek(id, 'keuangan/upah'), buka: '#bon-baru', op: 'upah.bon_buat', simpan: 'Simpan' },
  { nama: 'CCO baru (pertanyaan)', alamat: () => proyek(id, 'cco'), buka: '#buat-cco', op: 'cco.buat', simpan: 'Simpan', isi: (d) => d.locator('input').fill('Penyesuaian') },
  { nama: 'jurnal umum (dialog sendiri)', alamat: () => '#/akuntansi', siap: (p) => p.click('.akun-tab a:has-text("Jurnal")'), buka: 'button:has-text("+ Jurnal umum")', op: 'akun.jurnal_simpan', simpan: 'Simpan' },
  { nama: 'hari libur (tombol ditahan sendiri)', alamat: () => '#/libur/2031', buka: '#libur-tambah', op: 'libur.simpan', simpan: 'Simpan' },
];

// Holds the operation's requests until `lepas` is called; each is then
// refused with TOLAK. `masuk` resolves when a request has arrived.
async function tahanOp(page, nama) {
  let lepas, masuk;
  const tiba = [];
  const baru = () => { const j = new Promise((ok) => { masuk = ok; }); tiba.push(j); return j; };
  let tahan = new Promise((ok) => { lepas = ok; });
  let tunggu = baru();
  const rute = async (route) => {
    masuk();
    await tahan;
    await route.fulfill({ status: 422, contentType: 'application/json', body: JSON.stringify({ galat: TOLAK }) });
  };
  await page.route('**/api/' + nama, rute);
  return {
    tiba: () => tunggu,
    lepas: () => { lepas(); tahan = new Promise((ok) => { lepas = ok; }); tunggu = baru(); },
    selesai: () => page.unroute('**/api/' + nama, rute),
  };
}

test('dialog: tidak tertutup selama permintaannya berjalan, tombol tidak bergeser, tolakan tampil di dialog', { skip: lewati }, async () => {
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesi);
  for (const r of DIALOG) {
    await ke(page, r.alamat());
    if (r.siap) await r.siap(page);
    await page.locator(r.buka).click();
    const d = page.locator('.dialog').last();
    await d.waitFor();
    if (r.isi) await r.isi(d);
    const tombol = d.locator('.kki button', { hasText: r.simpan });
    const t = await tahanOp(page, r.op);
    // A first refusal draws the refusal line.
    await tombol.click();
    await t.tiba();
    t.lepas();
    await d.locator('.galat-form', { hasText: TOLAK }).waitFor();
    const letak = await tombol.boundingBox();

    // The next press hides the line for the new try; while the request is
    // in flight, every way of closing waits.
    await tombol.click();
    await t.tiba();
    assert.deepEqual(await tombol.boundingBox(), letak, r.nama + ': tombol bergeser selama menunggu');
    await page.keyboard.press('Escape');
    await page.mouse.click(4, 4);
    await d.locator('.kpl button[aria-label="Tutup"]').click();
    const batal = d.locator('.kki button', { hasText: 'Batal' });
    if (await batal.count()) await batal.click();
    assert.equal(await d.isVisible(), true, r.nama + ': dialog tertutup selama menunggu');
    t.lepas();
    await d.locator('.galat-form', { hasText: TOLAK }).waitFor();
    assert.equal(await d.isVisible(), true, r.nama);
    await t.selesai();
    // Once the reply is in, Escape closes it again.
    await page.keyboard.press('Escape');
    await d.waitFor({ state: 'detached' });
  }
  await ctx.close();
});

test('isian angka: kata di Debet jurnal dan di Nilai bon HP ditolak di layar, terlihat, tidak terkirim', { skip: lewati }, async () => {
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, '#/akuntansi');
  await page.click('.akun-tab a:has-text("Jurnal")');
  await page.click('button:has-text("+ Jurnal umum")');
  const dlg = page.locator('.dialog', { hasText: 'Jurnal umum' });
  const kirim = catatOp(page, 'akun.jurnal_simpan');
  const baris = dlg.locator('tbody tr');
  await dlg.locator('input[placeholder^="mis. Setoran"]').fill('Pinjaman bank');
  await baris.nth(0).locator('select').selectOption('1-1100');
  await baris.nth(1).locator('select').selectOption('2-1500');
  await baris.nth(0).locator('[name=debet]').fill('tiga ratus ribu');
  await baris.nth(1).locator('[name=kredit]').fill('300.000');
  await dlg.locator('.kki button:has-text("Simpan")').click();
  await dlg.locator('.galat-form', { hasText: 'Debet baris 1 harus angka.' }).waitFor();
  assert.equal(await baris.nth(0).locator('[name=debet]').inputValue(), 'tiga ratus ribu');
  assert.equal(await baris.nth(0).locator('[name=debet]').getAttribute('aria-invalid'), 'true');
  await tenang(page);
  assert.equal(kirim.length, 0);
  // Mended, it goes as the number read.
  await baris.nth(0).locator('[name=debet]').fill('300.000');
  await dlg.locator('.kki button:has-text("Simpan")').click();
  await dlg.waitFor({ state: 'detached' });
  assert.deepEqual(kirim[0].baris.map((x) => [x.debet, x.kredit]), [[300000, ''], ['', 300000]]);
  await ctx.close();

  // The phone bon form, scrolled down to its button.
  const hp = await browser.newContext(PONSEL);
  const p = await halamanMasuk(hp, prog, sesiMandor);
  await ke(p, proyek(id, 'keuangan/kaskecil'));
  const form = p.locator('#form-bon');
  await form.waitFor();
  const bon = catatOp(p, 'kaskecil.kirim');
  await form.locator('[name=nilai]').fill('dua ratus ribu');
  await form.locator('[name=keterangan]').fill('Beli paku');
  await p.locator('#kirim-bon').scrollIntoViewIfNeeded();
  await p.click('#kirim-bon');
  const galat = p.locator('#galat-bon', { hasText: 'Nilai harus angka.' });
  await galat.waitFor();
  await p.waitForFunction(() => {
    const r = document.getElementById('galat-bon').getBoundingClientRect();
    const atas = document.querySelector('.atas').getBoundingClientRect().bottom;
    return r.top >= atas && r.bottom <= window.innerHeight;
  });
  await tenang(p);
  assert.equal(bon.length, 0);
  assert.equal(await form.locator('[name=nilai]').inputValue(), 'dua ratus ribu');
  await hp.close();
});

test('tolakan tetap di dialognya: tanggal s.d. termin, dan pemeriksaan kontrak sebelum pertanyaan', { skip: lewati }, async () => {
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, proyek(id, 'termin'));
  await page.click('#termin-baru');
  const tanya = page.locator('.dialog').last();
  await tanya.locator('input').fill('2026-12');
  await tanya.locator('.kki button:has-text("Simpan")').click();
  await tanya.locator('.galat-form', { hasText: 'Tanggal s.d. tidak valid.' }).waitFor();
  assert.equal(await tanya.locator('input').inputValue(), '2026-12');
  await tanya.locator('input').fill(hariGeser(0));
  await tanya.locator('input').press('Enter');
  await page.waitForFunction(() => /\/termin\/./.test(location.hash));

  // The contract form of a project in its offer stage: a missing number or
  // date is refused before the irreversible question is asked.
  await ke(page, proyek(idTawar, 'kontrak'));
  await page.locator('#kontrak-catat').click();
  await page.locator('#kontrak-galat', { hasText: 'Nomor kontrak / SPK wajib diisi.' }).waitFor();
  assert.equal(await page.locator('.dialog').count(), 0);
  await page.locator('#kontrak-dokumen input').first().fill('SPK-09/2026');
  await page.locator('#kontrak-catat').click();
  await page.locator('#kontrak-galat', { hasText: 'Tanggal kontrak wajib diisi.' }).waitFor();
  assert.equal(await page.locator('.dialog').count(), 0);
  assert.equal(await page.locator('#kontrak-dokumen input').first().inputValue(), 'SPK-09/2026');
  await ctx.close();
});

// One prompt after another: a double click on the first's button answers
// the first only; the dialog that opens under the pointer waits for a
// click of its own, and a double click of its own answers it once.
const RANTAI = [
  ['nomor lalu tanggal', (K) => K.tanya('Nomor surat', 'Nomor').then((a) => K.tanya('Tanggal surat', 'Tanggal (TTTT-BB-HH)', '2026-12-25').then((b) => [a, b])),
    'Simpan', 'Tanggal surat', 'Simpan', ['B-07/2026', '2026-12-25']],
  ['alasan lalu konfirmasi', (K) => K.tanya('Tolak usulan', 'Alasan').then((a) => K.konfirmasi('Tolak usulan?', 'Usulan dikembalikan.', 'Tolak').then((b) => [a, b])),
    'Simpan', 'Tolak usulan?', 'Tolak', ['B-07/2026', true]],
  ['formulir lalu konfirmasi', (K) => K.formDialog('Catat surat', [['nomor', 'Nomor', K.h('input', { class: 'isian', type: 'text' })]])
    .then((a) => K.konfirmasi('Catat surat?', 'Surat dicatat.', 'Catat').then((b) => [a && a.nomor, b])),
  'Simpan', 'Catat surat?', 'Catat', ['B-07/2026', true]],
];
test('dua dialog berurutan: klik ganda menjawab dialog pertama saja', { skip: lewati }, async () => {
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesi);
  for (const [nama, buka, tombol1, judul2, tombol2, hasil] of RANTAI) {
    await page.evaluate((f) => { globalThis.__jawab = (0, eval)(f)(globalThis.KESTROVA); }, buka.toString());
    const pertama = page.locator('.dialog').last();
    await pertama.locator('input').fill('B-07/2026');
    await pertama.locator('button', { hasText: tombol1 }).dblclick();
    const kedua = page.locator('.dialog', { hasText: judul2 });
    await kedua.waitFor();
    assert.equal(await page.locator('.dialog').count(), 1, nama);
    assert.equal(await page.evaluate(() => Promise.race([globalThis.__jawab, new Promise((ok) => setTimeout(() => ok('belum'), 0))])), 'belum', nama);
    await kedua.locator('button', { hasText: tombol2 }).dblclick();
    assert.deepEqual(await page.evaluate(() => globalThis.__jawab), hasil, nama);
    assert.equal(await page.locator('.dialog').count(), 0, nama);
  }
  await ctx.close();
});
