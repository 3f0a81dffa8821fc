// The "Analisa" tab, the analysis editor, the company library dialog and the
// breakdown dialog of a lump-sum component, against the real program. Data
// is prepared with the program's own operations; only the contract stage,
// which no operation of this version can set, is answered through
// page.route on top of the server's real project.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, jawabOp, pesanTampil, panggilPasti, tenang, ke } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, browser, sesi, contoh;
before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  // The smallest building template keeps each new project quick to make.
  const daftar = (await op('info')).contoh;
  contoh = daftar.reduce((a, b) => (b.item < a.item ? b : a)).id;
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

function op(nama, args = {}) { return panggilPasti(prog, nama, args, sesi); }
const proyekBaru = async (nama, lain = {}) => (await op('proyek.buat', { nama, contoh, lokasi: 'Kota Bandung', ...lain })).id;
const UKURAN = { desktop: { width: 1280, height: 800 }, hp: { width: 390, height: 844 } };

async function halaman(ukuran = 'desktop') {
  const ctx = await browser.newContext({ viewport: UKURAN[ukuran], locale: 'id-ID' });
  const page = await halamanMasuk(ctx, prog, sesi);
  const galat = [];
  page.on('pageerror', (e) => galat.push(e.message));
  return { ctx, page, galat };
}
// From one project's tab to another's the old table stands until the new
// one is drawn: the helper waits for the drawing.
async function bukaTab(page, id) {
  await ke(page, '#/proyek/' + id + '/analisa');
  await page.locator('#tabel-analisa, #analisa-kosong').first().waitFor();
}
const dlg = (page) => page.locator('.dialog').last();
const tombolKaki = async (d) => {
  await d.locator('.kki button').first().waitFor();
  return d.locator('.kki button').allInnerTexts();
};
const baris = (page, kode) => page.locator(`#tabel-analisa tr[data-kode="${kode}"]`);
const fokusKoef = (page) => page.evaluate(() => document.activeElement && document.activeElement.getAttribute('data-koef'));
// Focusing the search field lists every component first: the click must
// reach the list this search draws, not the one it is about to replace.
async function pilihKomponen(d, q, kode) {
  const page = d.page();
  const dicari = page.waitForResponse((r) => new URL(r.url()).pathname === '/api/komponen.cari'
    && JSON.parse(r.request().postData() || '{}').q === q);
  await d.locator('input[name=cari-komponen]').fill(q);
  await dicari;
  await tenang(page);
  await d.locator(`#hasil-komponen button[data-kode="${kode}"]`).click();
}
const rekap = async (d) => Object.fromEntries(await Promise.all(['dasar', 'oh', 'hs'].map(async (k) =>
  [k, await d.locator(`[data-rekap=${k}]`).innerText()])));

for (const ukuran of ['desktop', 'hp']) {
  test(`daftar, salin analisa PUPR, analisa sendiri, pustaka perusahaan (${ukuran})`, { skip: lewati }, async () => {
    const id = await proyekBaru('Gedung Analisa ' + ukuran);
    const { ctx, page, galat } = await halaman(ukuran);
    await bukaTab(page, id);
    const daftar = await op('analisa.daftar', { proyek_id: id });
    const nPupr = daftar.filter((a) => a.sumber === 'pupr').length;
    assert.equal(await page.locator('#tabel-analisa tbody tr').count(), daftar.length);
    assert.deepEqual(await page.locator('.seg button').allInnerTexts(),
      [`Semua (${daftar.length})`, `AHSP PUPR (${nPupr})`, `Analisa sendiri & perusahaan (${daftar.length - nPupr})`]);

    // The filter of own analyses is empty in a project that holds only library ones.
    await page.click('.seg button[data-saring=sendiri]');
    await page.locator('#analisa-kosong', { hasText: 'Tidak ada yang cocok' }).waitFor();
    await page.click('.seg button[data-saring=semua]');

    // The search filters as the user types, on code and description, and the
    // cursor stays in the box while the list redraws.
    const cari = page.locator('input[aria-label="Cari analisa"]');
    await cari.pressSequentially('GALIAN');
    const cocok = daftar.filter((a) => (a.kode + ' ' + a.uraian).toLowerCase().includes('galian'));
    assert.ok(cocok.length > 0 && cocok.length < daftar.length);
    await page.waitForFunction((n) => document.querySelectorAll('#tabel-analisa tbody tr').length === n, cocok.length);
    assert.deepEqual(await page.evaluate(() => [document.activeElement.getAttribute('aria-label'), document.activeElement.selectionStart]),
      ['Cari analisa', 6]);
    await cari.fill(cocok[0].kode);
    await baris(page, cocok[0].kode).waitFor();
    await cari.fill('');

    // A library analysis opens locked, offering only the copy (Enter on the row opens it).
    const sumber = daftar.find((a) => a.sumber === 'pupr' && a.dipakai === 1);
    await baris(page, sumber.kode).focus();
    await page.keyboard.press('Enter');
    let d = dlg(page);
    await d.locator('.peringatan', { hasText: 'AHSP PUPR tidak bisa diubah. Salin menjadi analisa sendiri untuk mengubah koefisien atau komponen.' }).waitFor();
    assert.deepEqual(await tombolKaki(d), ['Tutup', 'Salin jadi analisa sendiri']);
    assert.equal(await d.locator('input[name=uraian]').isDisabled(), true);
    assert.equal(await d.locator('input[data-koef]').first().isDisabled(), true);
    assert.equal(await d.locator('input[name=cari-komponen], button[aria-label="Hapus komponen"]').count(), 0);
    assert.equal(await d.getByRole('button', { name: 'Komponen baru…' }).count(), 0);
    const alihkan = d.locator('label', { hasText: 'alihkan 1 pekerjaan ke salinan' }).locator('input');
    assert.equal(await alihkan.isChecked(), true);
    await d.locator('.kki button', { hasText: 'Salin jadi analisa sendiri' }).click();
    await pesanTampil(page, 'Disalin menjadi AS.001, 1 pekerjaan dialihkan ke salinan.');
    // The editor opens on the copy, which is used now and so cannot be deleted.
    d = dlg(page);
    await d.locator('h2', { hasText: sumber.uraian + ' (modifikasi)' }).waitFor();
    await d.locator('.kepala-analisa', { hasText: 'disalin dari ' + sumber.kode }).waitFor();
    assert.match(await d.locator('.kepala-analisa').innerText(), /AS\.001[\s\S]*Analisa sendiri[\s\S]*· dipakai di 1 pekerjaan/);
    assert.deepEqual(await tombolKaki(d), ['Simpan ke pustaka perusahaan', 'Batal', 'Simpan']);
    await d.locator('.kki button', { hasText: 'Batal' }).click();
    await baris(page, 'AS.001').filter({ hasText: 'disalin dari ' + sumber.kode }).waitFor();
    const sesudah = await op('analisa.daftar', { proyek_id: id });
    assert.deepEqual([sesudah.find((a) => a.kode === 'AS.001').dipakai, sesudah.find((a) => a.kode === sumber.kode).dipakai], [1, 0]);
    await baris(page, sumber.kode).filter({ hasText: '—' }).waitFor();

    // A new own analysis: a new component first (a material), then labour
    // from the search; the table puts labour first whatever the order of adding.
    await page.click('button:has-text("+ Analisa baru")');
    d = page.getByRole('dialog', { name: 'Analisa baru' });
    await d.locator('.kepala-analisa', { hasText: 'Kode diberikan otomatis (AS.nnn)' }).waitFor();
    assert.deepEqual(await tombolKaki(d), ['Batal', 'Buat analisa']);
    await d.locator('input[name=uraian]').fill('Pemasangan waterproofing membran bakar dak beton');
    await d.locator('input[name=satuan]').fill('m2');
    await d.getByRole('button', { name: 'Komponen baru…' }).click();
    const kb = page.getByRole('dialog', { name: 'Komponen baru' });
    assert.equal(await kb.locator('select[name=jenis]').inputValue(), 'B');
    await kb.locator('input[name=nama]').fill('Membran bakar 3 mm');
    await kb.locator('input[name=satuan]').fill('m2');
    await kb.locator('input[name=harga]').fill('85.000');
    await kb.locator('label', { hasText: 'Simpan juga ke pustaka perusahaan (bisa dipakai di proyek lain)' }).locator('input').check();
    await kb.locator('.kki button', { hasText: 'Tambahkan' }).click();
    await kb.waitFor({ state: 'detached' });
    const membran = d.locator('#tabel-komponen tbody tr', { hasText: 'Membran bakar 3 mm' });
    await membran.filter({ hasText: '85.000,00' }).waitFor();
    const kodeMembran = await membran.getAttribute('data-komponen');
    assert.match(kodeMembran, /^KU\.\d{3}$/);
    assert.equal(await fokusKoef(page), kodeMembran);
    await page.keyboard.type('1,1');
    await page.keyboard.press('Tab');

    const hargaPekerja = (await op('komponen.cari', { proyek_id: id, q: 'pekerja', batas: 40 })).hasil.find((k) => k.kode === 'L.01').harga;
    assert.ok(hargaPekerja > 0);
    await pilihKomponen(d, 'pekerja', 'L.01');
    assert.equal(await fokusKoef(page), 'L.01');
    assert.equal(await d.locator('#hasil-komponen').isHidden(), true);
    assert.equal(await d.locator('input[name=cari-komponen]').inputValue(), '');
    await page.keyboard.type('0,05');
    await page.keyboard.press('Tab');
    // The same component twice is refused.
    await pilihKomponen(d, 'pekerja', 'L.01');
    await d.locator('.galat-form', { hasText: 'Komponen ini sudah ada di analisa.' }).waitFor();
    assert.deepEqual(await d.locator('#tabel-komponen tbody tr').evaluateAll((r) => r.map((x) => x.getAttribute('data-komponen'))),
      ['L.01', kodeMembran]);
    const dasar = 0.05 * hargaPekerja + 1.1 * 85000;
    const uang = (x) => new Intl.NumberFormat('id-ID', { minimumFractionDigits: 2, maximumFractionDigits: 2 }).format(x);
    assert.deepEqual(await rekap(d), { dasar: uang(dasar), oh: uang(dasar * 0.1), hs: uang(dasar * 1.1) });
    await d.locator('.kki button', { hasText: 'Buat analisa' }).click();
    await pesanTampil(page, 'Analisa AS.002 dibuat. Tambahkan ke RAB lewat "+ Tambah pekerjaan".');
    await baris(page, 'AS.002').waitFor();
    assert.equal(await page.locator('.dialog').count(), 0);
    const rinci = await op('ahsp.rinci', { proyek_id: id, kode: 'AS.002' });
    assert.deepEqual([rinci.uraian, rinci.satuan, rinci.komponen.map((k) => [k.kode, k.koef])],
      ['Pemasangan waterproofing membran bakar dak beton', 'm2', [['L.01', 0.05], [kodeMembran, 1.1]]]);

    // An unused own analysis: send it to the company library (saved first, the
    // editor stays open), then save and close.
    await baris(page, 'AS.002').click();
    d = page.getByRole('dialog', { name: 'Pemasangan waterproofing membran bakar dak beton' });
    assert.deepEqual(await tombolKaki(d), ['Hapus', 'Simpan ke pustaka perusahaan', 'Batal', 'Simpan']);
    await d.locator(`input[data-koef="${kodeMembran}"]`).fill('1,2');
    await d.locator(`input[data-koef="${kodeMembran}"]`).press('Tab');
    await d.locator('.kki button', { hasText: 'Simpan ke pustaka perusahaan' }).click();
    const kodePustaka = /AP\.\d{3}/.exec(await pesanTampil(page, /^Disimpan ke pustaka perusahaan sebagai AP\.\d{3}\.$/))[0];
    assert.equal(await d.isVisible(), true);
    assert.equal((await op('ahsp.rinci', { proyek_id: id, kode: 'AS.002' })).komponen[1].koef, 1.2);
    const pt = (await op('pustaka.daftar')).find((x) => x.kode === kodePustaka);
    assert.deepEqual([pt.uraian, pt.komponen], ['Pemasangan waterproofing membran bakar dak beton', 2]);
    await d.locator('input[name=satuan]').fill('m²');
    await d.locator('.kki button', { hasText: /^Simpan$/ }).click();
    await pesanTampil(page, 'Analisa disimpan.');
    await baris(page, 'AS.002').filter({ hasText: 'm²' }).waitFor();

    // Another project takes it from the company library.
    const id2 = await proyekBaru('Gedung Lain ' + ukuran);
    await bukaTab(page, id2);
    await page.click('button:has-text("Ambil dari pustaka perusahaan")');
    d = page.getByRole('dialog', { name: 'Pustaka analisa perusahaan' });
    const rowPt = d.locator(`#tabel-pustaka tr[data-kode="${kodePustaka}"]`);
    await rowPt.getByRole('button', { name: 'Ambil' }).click();
    await rowPt.locator('.lencana', { hasText: 'diambil' }).waitFor();
    await baris(page, kodePustaka).filter({ hasText: 'Pustaka perusahaan' }).waitFor();
    await d.locator('.kki button', { hasText: 'Tutup' }).click();
    await page.click('button:has-text("Ambil dari pustaka perusahaan")');
    await d.locator(`#tabel-pustaka tr[data-kode="${kodePustaka}"] .lencana`, { hasText: 'sudah ada' }).waitFor();
    await d.locator('.kki button', { hasText: 'Tutup' }).click();

    // Deleting the unused analysis in the first project.
    await bukaTab(page, id);
    await baris(page, 'AS.002').click();
    await dlg(page).locator('.kki button', { hasText: 'Hapus' }).click();
    const tanya = page.getByRole('dialog', { name: 'Hapus analisa?' });
    await tanya.locator('p', { hasText: 'Analisa AS.002 akan dihapus dari proyek ini.' }).waitFor();
    await tanya.locator('.kki button', { hasText: 'Hapus' }).click();
    await pesanTampil(page, 'Analisa dihapus.');
    await baris(page, 'AS.002').waitFor({ state: 'detached' });
    assert.equal(await page.locator('.dialog').count(), 0);
    assert.equal((await op('analisa.daftar', { proyek_id: id })).some((a) => a.kode === 'AS.002'), false);
    assert.deepEqual(galat, []);
    await ctx.close();
  });

  test(`rincian harga komponen SMKK: kelompok bawaan, jumlah saat mengetik, simpan (${ukuran})`, { skip: lewati }, async () => {
    const id = await proyekBaru('Rincian ' + ukuran);
    const { kode } = await op('komponen.buat', { proyek_id: id, nama: 'Biaya Penerapan SMKK', satuan: 'ls', jenis: 'C' });
    const awal = await op('harga.rincian', { proyek_id: id, kode });
    assert.equal(awal.kelompok_bawaan.length, 9);
    const { ctx, page, galat } = await halaman(ukuran);
    await bukaTab(page, id);
    const buka = () => page.evaluate(([i, k]) => globalThis.KESTROVA.LAYAR.dialogRincianHarga(i, k, () => { globalThis.dimuat = (globalThis.dimuat || 0) + 1; }), [id, kode]);
    await buka();
    const d = page.getByRole('dialog', { name: 'Rincian biaya penerapan SMKK (' + kode + ')' });
    const kelompok = d.locator('tr.kelompok input');
    await kelompok.first().waitFor();
    assert.deepEqual(await kelompok.evaluateAll((xs) => xs.map((x) => x.value)), awal.kelompok_bawaan);
    assert.equal(await d.locator('tr.baris-rincian').count(), 9);
    assert.deepEqual(await tombolKaki(d), ['Batal', 'Simpan']);
    const centang = d.locator('label', { hasText: 'Jumlah rincian sudah termasuk biaya umum & keuntungan 10% (harga komponen = jumlah ÷ 1,10). Biasa untuk SMKK.' }).locator('input');
    assert.equal(await centang.isChecked(), true);

    // Typing updates the row, its group and the total without new fields.
    const r1 = d.locator('tr.baris-rincian').first();
    await r1.locator('[data-medan=uraian]').evaluate((x) => { x.tanda = 'tetap'; });
    await r1.locator('[data-medan=uraian]').fill('Penyusunan RKK');
    await r1.locator('[data-medan=satuan]').fill('ls');
    await r1.locator('[data-medan=volume]').fill('2');
    await r1.locator('[data-medan=harga]').fill('1.000.000');
    await r1.locator('td.n', { hasText: 'Rp 2.000.000' }).waitFor();
    assert.equal(await d.locator('td.subtotal').first().innerText(), 'Rp 2.000.000');
    assert.equal(await d.locator('[data-rincian=total]').innerText(), 'Rp 2.000.000');
    assert.equal(await r1.locator('[data-medan=uraian]').evaluate((x) => x.tanda), 'tetap');

    // "+ baris" of the second group adds a row at its end and focuses it.
    await d.locator('tr.kelompok').nth(1).getByRole('button', { name: '+ baris' }).click();
    assert.equal(await d.locator('tr.baris-rincian').count(), 10);
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('data-medan')), 'uraian');
    const r3 = d.locator('tr.baris-rincian').nth(2);
    await page.keyboard.type('Spanduk keselamatan');
    await r3.locator('[data-medan=volume]').fill('3');
    await r3.locator('[data-medan=harga]').fill('500000');
    assert.equal(await d.locator('td.subtotal').nth(1).innerText(), 'Rp 1.500.000');
    assert.equal(await d.locator('[data-rincian=total]').innerText(), 'Rp 3.500.000');

    await d.locator('.kki button', { hasText: 'Simpan' }).click();
    await pesanTampil(page, 'Rincian disimpan: harga ' + kode + ' Rp 3.181.818.');
    assert.equal(await page.evaluate(() => globalThis.dimuat), 1);
    const simpan = await op('harga.rincian', { proyek_id: id, kode });
    assert.deepEqual(simpan.baris.map((b) => [b.kelompok, b.uraian, b.satuan, b.volume, b.harga]), [
      [awal.kelompok_bawaan[0], 'Penyusunan RKK', 'ls', 2, 1000000],
      [awal.kelompok_bawaan[1], 'Spanduk keselamatan', '', 3, 500000],
    ]);
    // Opened again: the stored rows only, numbers as the user would type them.
    await buka();
    await d.locator('tr.baris-rincian').first().waitFor();
    assert.equal(await d.locator('tr.kelompok').count(), 2);
    assert.deepEqual(await d.locator('tr.baris-rincian').first().locator('input').evaluateAll((xs) => xs.map((x) => x.value)),
      ['Penyusunan RKK', 'ls', '2', '1.000.000']);
    await d.locator('.kki button', { hasText: 'Batal' }).click();
    assert.deepEqual(galat, []);
    await ctx.close();
  });
}

test('koefisien diketik: koma desimal, titik ribuan, titik desimal; yang salah ditolak dan tetap tertulis', { skip: lewati }, async () => {
  const id = await proyekBaru('Koefisien');
  await op('harga.ubah', { proyek_id: id, kode: 'L.01', harga: 100000 });
  const { ctx, page } = await halaman();
  await bukaTab(page, id);
  await page.click('button:has-text("+ Analisa baru")');
  const d = page.getByRole('dialog', { name: 'Analisa baru' });
  await pilihKomponen(d, 'pekerja', 'L.01');
  const koef = d.locator('input[data-koef="L.01"]');
  const jumlah = d.locator('tr[data-komponen="L.01"] td').nth(6);
  const galat = d.locator('.galat-form');
  const difokus = () => koef.evaluate((x) => document.activeElement === x);
  // [typed, shown after the change, amount at 100.000, refused]. A refused
  // text stays in the field with the focus; the amount keeps the last one taken.
  const kasus = [
    ['0,0125', '0,0125', '1.250,00', false],
    ['1.250', '1.250', '125.000.000,00', false],
    ['0.5', '0,5', '50.000,00', false],
    ['-1', '-1', '50.000,00', true],
    ['abc', 'abc', '50.000,00', true],
    ['2,5', '2,5', '250.000,00', false],
    ['', '', '250.000,00', true],
  ];
  for (const [ketik, tampil, nilai, salah] of kasus) {
    await koef.fill(ketik);
    await koef.press('Tab');
    assert.deepEqual([await koef.inputValue(), await jumlah.innerText(), await galat.isVisible()], [tampil, nilai, salah], ketik);
    if (salah) {
      assert.equal(await galat.innerText(), 'Koefisien harus angka 0 atau lebih.');
      assert.equal(await difokus(), true, ketik);
      assert.equal(await koef.getAttribute('aria-invalid'), 'true');
    }
  }
  // A coefficient still refused stops the save: nothing is made.
  await d.locator('input[name=uraian]').fill('Uji koefisien');
  await d.locator('input[name=satuan]').fill('m2');
  await d.locator('.kki button', { hasText: 'Buat analisa' }).click();
  await galat.getByText('Koefisien harus angka 0 atau lebih.').waitFor();
  assert.equal(await difokus(), true);
  assert.equal((await op('analisa.daftar', { proyek_id: id })).some((a) => a.kode === 'AS.001'), false);
  await koef.fill('0,0125');
  await koef.press('Tab');
  assert.equal(await koef.getAttribute('aria-invalid'), null);
  await d.locator('.kki button', { hasText: 'Buat analisa' }).click();
  await pesanTampil(page, 'Analisa AS.001 dibuat.');
  assert.equal((await op('ahsp.rinci', { proyek_id: id, kode: 'AS.001' })).komponen[0].koef, 0.0125);
  await ctx.close();
});

test('pratinjau harga satuan dengan pembulatan, penolakan di editor dan di dialog komponen baru', { skip: lewati }, async () => {
  const id = await proyekBaru('Pembulatan', { rhs: 100 });
  const { kode } = await op('komponen.buat', { proyek_id: id, nama: 'Kusen aluminium', satuan: 'm', harga: 12345.67 });
  const { ctx, page } = await halaman();
  await bukaTab(page, id);
  await page.click('button:has-text("+ Analisa baru")');
  const d = page.getByRole('dialog', { name: 'Analisa baru' });
  await d.locator('input[name=cari-komponen]').focus();
  // The search box asks at once when it gets the focus with no results shown.
  await d.locator('#hasil-komponen .jumlah-cari', { hasText: / komponen( — persempit pencarian)?$/ }).waitFor();
  await pilihKomponen(d, 'kusen', kode);
  await d.locator(`#hasil-komponen`).waitFor({ state: 'hidden' });
  await d.locator(`#hasil-komponen button[data-kode="${kode}"]`).waitFor({ state: 'detached' });
  await d.locator(`input[data-koef="${kode}"]`).fill('1');
  await d.locator(`input[data-koef="${kode}"]`).press('Tab');
  assert.equal(await d.locator('#rekap-analisa').innerText(),
    'Jumlah upah, bahan, alat\t12.345,67\nBiaya umum dan keuntungan 10%\t1.234,57\nHarga satuan pekerjaan\t13.600,00');
  // Refusals stay in the editor, which stays open with what was typed.
  await d.locator('.kki button', { hasText: 'Buat analisa' }).click();
  await d.locator('.galat-form', { hasText: 'Uraian analisa wajib diisi.' }).waitFor();
  assert.equal(await d.locator('tr[data-komponen]').count(), 1);

  await d.getByRole('button', { name: 'Komponen baru…' }).click();
  const kb = page.getByRole('dialog', { name: 'Komponen baru' });
  await kb.locator('.kki button', { hasText: 'Tambahkan' }).click();
  await kb.locator('.galat-form', { hasText: 'Nama komponen wajib diisi.' }).waitFor();
  await kb.locator('input[name=nama]').fill('Sealant');
  await kb.locator('input[name=satuan]').fill('tube');
  await kb.locator('input[name=harga]').fill('dua ribu');
  await kb.locator('.kki button', { hasText: 'Tambahkan' }).click();
  await kb.locator('.galat-form', { hasText: 'Harga harus angka.' }).waitFor();
  assert.equal((await op('harga.daftar', { proyek_id: id })).harga.some((x) => x.nama === 'Sealant'), false);
  await kb.locator('.kki button', { hasText: 'Batal' }).click();
  await ctx.close();
});

test('simpan ke pustaka dengan komponen buatan proyek, lalu simpan lagi memakai kode barunya', { skip: lewati }, async () => {
  const id = await proyekBaru('Komponen proyek');
  const { kode: kp } = await op('komponen.buat', { proyek_id: id, nama: 'Kayu meranti lokal', satuan: 'm3', harga: 4500000 });
  assert.match(kp, /^KP\./);
  await op('analisa.buat', { proyek_id: id, uraian: 'Kusen kayu meranti', satuan: 'm3', komponen: [{ kode: kp, koef: 1.2 }] });
  const { ctx, page } = await halaman();
  await bukaTab(page, id);
  await baris(page, 'AS.001').click();
  const d = page.getByRole('dialog', { name: 'Kusen kayu meranti' });
  // The editor reads the list too as it opens: held from here on, its own
  // read would keep it from opening.
  await d.locator('.kki button', { hasText: 'Simpan ke pustaka perusahaan' }).waitFor();
  // The list behind the editor reloads after the library save; its answer is
  // held, as on a busy machine, and "Simpan" pressed meanwhile still saves.
  let lepas;
  const ditahan = new Promise((ok) => { lepas = ok; });
  await page.route('**/api/analisa.daftar', async (route) => {
    const jawab = await route.fetch();
    await ditahan;
    await route.fulfill({ response: jawab });
  });
  await d.locator('.kki button', { hasText: 'Simpan ke pustaka perusahaan' }).click();
  await pesanTampil(page, 'Disimpan ke pustaka perusahaan sebagai AP.');
  // The component moved into the library under a KU. code; the editor shows it.
  await d.locator('tr[data-komponen^="KU."]', { hasText: 'Kayu meranti lokal' }).waitFor();
  await d.locator('.kki button', { hasText: /^Simpan$/ }).click();
  await pesanTampil(page, 'Analisa disimpan.');
  lepas();
  // Every held answer goes out before the page closes, one asked late too.
  await page.unrouteAll({ behavior: 'wait' });
  const k = (await op('ahsp.rinci', { proyek_id: id, kode: 'AS.001' })).komponen;
  assert.deepEqual(k.map((x) => [x.kode.slice(0, 3), x.koef]), [['KU.', 1.2]]);
  await ctx.close();
});

test('teks dari server masuk sebagai teks', { skip: lewati }, async () => {
  const id = await proyekBaru('Teks');
  const jahat = '<img src=x onerror="globalThis.kena=1"><b>tebal</b>';
  await op('analisa.buat', { proyek_id: id, uraian: jahat, satuan: '<i>m2</i>', komponen: [{ kode: 'L.01', koef: 1 }] });
  const { ctx, page } = await halaman();
  await bukaTab(page, id);
  await baris(page, 'AS.001').filter({ hasText: jahat }).waitFor();
  await baris(page, 'AS.001').click();
  const d = page.getByRole('dialog', { name: jahat });
  assert.equal(await d.locator('input[name=satuan]').inputValue(), '<i>m2</i>');
  assert.equal(await page.locator('#utama img, #utama b:text("tebal"), .dialog img, .dialog i').count(), 0);
  assert.equal(await page.evaluate(() => globalThis.kena), undefined);
  await ctx.close();
});

test('kelompok rincian: ganti nama bergabung dengan kelompok senama, + Kelompok, + Baris', { skip: lewati }, async () => {
  const id = await proyekBaru('Kelompok');
  const { kode } = await op('komponen.buat', { proyek_id: id, nama: 'Biaya Penerapan SMKK', satuan: 'ls' });
  const { ctx, page } = await halaman();
  await bukaTab(page, id);
  await page.evaluate(([i, k]) => globalThis.KESTROVA.LAYAR.dialogRincianHarga(i, k), [id, kode]);
  const d = dlg(page);
  const nama = d.locator('tr.kelompok input');
  await nama.first().waitFor();
  const pertama = await nama.first().inputValue();
  await nama.nth(1).fill(pertama);
  await nama.nth(1).press('Tab');
  await page.waitForFunction(() => document.querySelectorAll('.dialog tr.kelompok').length === 8);
  // The rows of the renamed group follow the first group's rows.
  const urutan = await d.locator('tbody tr').evaluateAll((rs) => rs.slice(0, 4).map((r) => r.className));
  assert.deepEqual(urutan, ['kelompok', 'baris-rincian', 'baris-rincian', 'kelompok']);
  await d.getByRole('button', { name: '+ Kelompok' }).click();
  assert.equal(await nama.last().inputValue(), 'Kelompok 9');
  await d.getByRole('button', { name: '+ Baris', exact: true }).click();
  assert.equal(await d.locator('tr.kelompok').count(), 9);
  assert.equal(await d.locator('tbody tr').evaluateAll((rs) => rs.slice(-4).map((r) => r.className).join(' ')),
    'kelompok baris-rincian baris-rincian total');
  // Removing every row of a group removes the group.
  const akhir = d.locator('tr.baris-rincian');
  await akhir.last().getByRole('button', { name: 'Hapus baris' }).click();
  await akhir.last().getByRole('button', { name: 'Hapus baris' }).click();
  assert.equal(await d.locator('tr.kelompok').count(), 8);
  await d.locator('.kki button', { hasText: 'Batal' }).click();
  await ctx.close();
});

test('tahap kontrak: tab hanya lihat, editor hanya Tutup, rincian terkunci', { skip: lewati }, async () => {
  const id = await proyekBaru('Kontrak');
  await op('analisa.buat', { proyek_id: id, uraian: 'Analisa kontrak', satuan: 'm2', komponen: [{ kode: 'L.01', koef: 1 }] });
  const { kode } = await op('komponen.buat', { proyek_id: id, nama: 'Biaya Penerapan SMKK', satuan: 'ls' });
  await op('harga.rincian_simpan', { proyek_id: id, kode, termasuk_bu: true, baris: [{ kelompok: 'Asuransi', uraian: 'BPJS', volume: 1, harga: 750000 }] });
  const { ctx, page } = await halaman();
  // No operation of this version records a contract; the server's own
  // project answer is given the stage.
  await jawabOp(page, 'proyek.buka', async (a, route) => {
    const j = await (await route.fetch()).json();
    if (j.hasil && j.hasil.proyek) j.hasil.proyek.tahap = 'kontrak';
    return [200, j];
  });
  await bukaTab(page, id);
  await page.locator('.lencana', { hasText: 'Terkunci (kontrak)' }).waitFor();
  assert.equal(await page.locator('#badan-tab button:visible', { hasText: /Ambil dari pustaka|Analisa baru/ }).count(), 0);
  // Filter and search still work.
  await page.click('.seg button[data-saring=sendiri]');
  await page.waitForFunction(() => document.querySelectorAll('#tabel-analisa tbody tr').length === 1);
  await page.fill('input[aria-label="Cari analisa"]', 'tidak ada yang begini');
  await page.locator('#analisa-kosong', { hasText: 'Tidak ada yang cocok' }).waitFor();
  await page.fill('input[aria-label="Cari analisa"]', 'kontrak');
  await baris(page, 'AS.001').click();
  let d = page.getByRole('dialog', { name: 'Analisa kontrak' });
  assert.deepEqual(await tombolKaki(d), ['Tutup']);
  assert.equal(await d.locator('input[name=uraian]').isDisabled(), true);
  assert.equal(await d.locator('input[data-koef]').isDisabled(), true);
  assert.equal(await d.locator('input[name=cari-komponen], button[aria-label="Hapus komponen"]').count(), 0);
  await d.locator('.kki button', { hasText: 'Tutup' }).click();
  await page.fill('input[aria-label="Cari analisa"]', '');
  await page.click('.seg button[data-saring=pupr]');
  await page.locator('#tabel-analisa tbody tr').first().click();
  d = dlg(page);
  await d.locator('#tabel-komponen').waitFor();
  assert.deepEqual(await tombolKaki(d), ['Tutup']);
  assert.equal(await d.locator('.peringatan').count(), 0);
  await d.locator('.kki button', { hasText: 'Tutup' }).click();

  await page.evaluate(([i, k]) => globalThis.KESTROVA.LAYAR.dialogRincianHarga(i, k), [id, kode]);
  d = dlg(page);
  await d.locator('.peringatan', { hasText: 'Terkunci (RAB sudah kontrak atau tanpa hak isi).' }).waitFor();
  assert.deepEqual(await tombolKaki(d), ['Tutup']);
  assert.equal(await d.locator('tr.baris-rincian [data-medan=uraian]').inputValue(), 'BPJS');
  assert.equal(await d.locator('.bdn input:not([disabled])').count(), 0);
  assert.equal(await d.locator('.bdn button', { hasText: /baris|Kelompok/i }).count(), 0);
  await ctx.close();
});

// A coefficient smaller than four decimals hold is shown whole, on the
// breakdown of the estimate and on the printed analysis: the coefficient
// shown times the price shown is the amount shown (0,00008 × 169.500,00 =
// 13,56, where "0,0001" would make 16,95). At least four decimals stay.
test('koefisien ditampilkan sepanjang desimalnya: rincian harga satuan dan cetak analisa', { skip: lewati }, async () => {
  const id = await proyekBaru('Koefisien kecil');
  const { kode: kp } = await op('komponen.buat', { proyek_id: id, nama: 'Kawat bendrat', satuan: 'kg', harga: 4500000 });
  await op('harga.ubah', { proyek_id: id, kode: 'L.01', harga: 169500 });
  const { kode } = await op('analisa.buat', { proyek_id: id, uraian: 'Pembesian wiremesh', satuan: 'm2',
    komponen: [{ kode: 'L.01', koef: 0.00008 }, { kode: kp, koef: 0.1 }] });
  const bagian = (await op('proyek.hitung', { id })).bagian[0].id;
  await op('item.tambah', { proyek_id: id, bagian_id: bagian, kode, uraian: 'Wiremesh lantai', volume: 10 });
  const { ctx, page, galat } = await halaman();
  await ke(page, '#/proyek/' + id + '/rab');
  await page.locator('#tabel-rab tr', { hasText: 'Wiremesh lantai' }).locator('button.hs-link').click();
  const baris = async (sel) => (await page.locator(sel).allInnerTexts()).map((t) => t.split('\t').map((x) => x.trim()));
  await page.locator('#tabel-rinci').waitFor();
  const rinci = await baris('#tabel-rinci tbody tr:not(.kelompok)');
  assert.deepEqual(rinci.map((r) => r.slice(3)), [['0,00008', '169.500,00', '13,56'], ['0,1000', '4.500.000,00', '450.000,00']]);
  await page.keyboard.press('Escape');

  await ke(page, '#/proyek/' + id + '/cetak/analisa');
  const cetak = page.locator('.lembar[data-dok=analisa] .blok-analisa', { hasText: 'Pembesian wiremesh' });
  await cetak.waitFor();
  const dicetak = (await cetak.locator('tbody tr:not(.bg)').allInnerTexts()).map((t) => t.split('\t').map((x) => x.trim()));
  assert.deepEqual(dicetak.filter((r) => r.length === 6).map((r) => r.slice(3)),
    [['0,00008', '169.500,00', '13,56'], ['0,1000', '4.500.000,00', '450.000,00']]);
  assert.deepEqual(await page.evaluate(() => [0.00008, 1e-7, -0.00025, 1234.5, 0, 0.30000000000000004].map((x) => globalThis.KESTROVA.angKoef(x))),
    ['0,00008', '0,0000001', '\u22120,00025', '1.234,5000', '0,0000', '0,30000000000000004']);
  assert.deepEqual(galat, []);
  await ctx.close();
});
