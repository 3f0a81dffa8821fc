// The tax page in a real browser against the program: a finance clerk
// records the invoice of an approved down payment from its suggestion,
// numbers it, leaves a cancel prompt without a reason, records a slip from a
// piecework claim with its code preselected and downloads both files; a
// manager with only the list right sees everything without input controls
// and still exports; desktop and phone size.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import {
  alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, ke, pesanTampil, tidakMelebar, catatOp, hariGeser, panggilPasti } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const DESKTOP = { width: 1280, height: 800 };
const PONSEL = { width: 390, height: 844 };
const NPWP_PEMBERI = '0012345678901234';
let prog, browser, sesi, sesiKeu, sesiPm, proyek;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  await op('perusahaan.ubah', { nama: 'PT Karya Bangun Nusantara', npwp: '01.234.567.8-901.2345' });
  const { id } = await op('proyek.buat', { nama: 'Puskesmas Cibiru', jenis: 'pemerintah', lokasi: 'Kab. Bandung' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah pondasi', satuan: 'm3', volume: 1000, hs_manual: 100000 });
  await op('kontrak.catat', {
    proyek_id: id, nomor: 'HK.02/017/2026', tanggal: hariGeser(-40), mulai: hariGeser(-30), waktu_hari: 150,
    uang_muka: 20, retensi: 5, pph_persen: 2.65, penyedia_nama: 'Ir. Hendra Gunawan', penyedia_jabatan: 'Direktur Utama',
  });
  const um = (await op('termin.buat', { proyek_id: id, id: 'um-pajak-0000000001', jenis: 'uang_muka', jaminan: 'JUM-1' })).id;
  for (const aksi of ['ajukan', 'setujui']) await op('termin.status', { id: um, aksi });
  await op('pengguna.simpan', { nama: 'Rina Kartika', login: 'rina', sandi: 'sandi-rina-1', peran: ['keuangan'], proyek: [id] });
  await op('pengguna.simpan', { nama: 'Agus Salim', login: 'agus', sandi: 'sandi-agus-1', peran: ['pm'], proyek: [id] });
  sesiKeu = (await op('sesi.masuk', { login: 'rina', sandi: 'sandi-rina-1' }, '')).sesi;
  sesiPm = (await op('sesi.masuk', { login: 'agus', sandi: 'sandi-agus-1' }, '')).sesi;
  proyek = { id, um };
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

const alamatPajak = (masa = '', pr = proyek.id) => '#/pajak?' + new URLSearchParams({ masa, proyek: pr }).toString();
const barisTeks = (loc) => loc.evaluateAll((tr) => tr.map((r) => r.innerText.replace(/\s+/g, ' ').trim()));

for (const [nama, viewport] of [['desktop', DESKTOP], ['ponsel', PONSEL]]) {
  test('Pajak (' + nama + '): faktur dari usulan, nomor, batal tanpa alasan, bukti potong, ekspor', { skip: lewati }, async () => {
    const ctx = await browser.newContext({ viewport, acceptDownloads: true });
    const page = await halamanMasuk(ctx, prog, sesiKeu);
    const bulan = hariGeser(0).slice(0, 7);

    // The menu entry, then the page with period and project from the address.
    await page.click('.chip-pengguna');
    await page.click('#menu-pengguna a:has-text("Pajak (Coretax)")');
    await page.locator('#halaman-pajak').waitFor();
    await ke(page, alamatPajak(bulan));
    await page.waitForFunction((m) => document.querySelector('#pajak-masa')?.value === m, bulan);
    assert.equal(await page.locator('#pajak-proyek').inputValue(), proyek.id);
    assert.deepEqual(await page.locator('#pajak-masa option').allInnerTexts(), ['Semua masa', await page.evaluate((m) => KESTROVA.masaNama(m), bulan)]);
    assert.equal(await page.locator('.peringatan').count(), 0);

    // Both suggestions of the approved down payment.
    const usulan = page.locator('#pajak-usulan tbody tr');
    await page.locator('#pajak-usulan h3', { hasText: 'Perlu dicatat (2)' }).waitFor();
    const jenis = await usulan.evaluateAll((tr) => tr.map((r) => r.dataset.jenis));
    assert.deepEqual(jenis, ['faktur_keluaran', 'bupot_diterima']);

    // "Catat" on the bill suggestion: the invoice dialog, saved.
    await page.locator('#pajak-usulan tr[data-jenis=faktur_keluaran] button:has-text("Catat")').click();
    const dlg = page.locator('.dialog', { hasText: 'Faktur keluaran — Uang muka' });
    await dlg.waitFor();
    assert.equal(await dlg.locator('input[name=harga]').count(), 0);
    await dlg.locator('input[name=lawan_npwp]').fill('12345');
    await dlg.locator('button:has-text("Simpan")').click();
    await dlg.locator('.galat-form', { hasText: 'NPWP lawan transaksi harus 16 digit' }).waitFor();
    await dlg.locator('input[name=lawan_nama]').fill('Dinas Kesehatan <Kab. Bandung>');
    await dlg.locator('input[name=lawan_npwp]').fill('0012.3456.7890.1234');
    await dlg.locator('button:has-text("Simpan")').click();
    await pesanTampil(page, 'Faktur tersimpan: DPP nilai lain Rp ');
    await page.locator('#pajak-usulan h3', { hasText: 'Perlu dicatat (1)' }).waitFor();
    assert.equal(await page.locator('#pajak-usulan tr[data-jenis=faktur_keluaran]').count(), 0);
    const baris = page.locator('#tabel-faktur tbody tr:not(.pajak-batal)');
    assert.match((await barisTeks(baris))[0], /Uang muka.*Dinas Kesehatan <Kab\. Bandung> · 0012345678901234.*Keluaran.*belum bernomor.*Draf/);

    // The XML export downloads under its name and tells what to do next.
    const [unduhXml] = await Promise.all([page.waitForEvent('download'), page.click('#ekspor-xml')]);
    assert.equal(unduhXml.suggestedFilename(), 'faktur-keluaran-' + bulan + '.xml');
    const xml = await readFile(await unduhXml.path(), 'utf8');
    assert.match(xml, /<BuyerName>Dinas Kesehatan &lt;Kab\. Bandung&gt;<\/BuyerName>/);
    assert.match(xml, /<TIN>0123456789012345<\/TIN>/);
    const pemberitahuan = page.locator('.dialog', { hasText: 'Berkas dibuat' });
    await pemberitahuan.locator('text=Di Coretax: e-Faktur').waitFor();
    await pemberitahuan.locator('button:has-text("Mengerti")').click();

    // A number typed makes it issued.
    await baris.first().locator('button:has-text("Ubah")').click();
    const ubah = page.locator('.dialog', { hasText: 'Ubah faktur' });
    assert.equal(await ubah.locator('input[name=lawan_npwp]').inputValue(), NPWP_PEMBERI);
    await ubah.locator('input[name=nomor]').fill('04002500123456789');
    await ubah.locator('button:has-text("Simpan")').click();
    await baris.filter({ hasText: 'Terbit' }).waitFor();
    const tersimpan = (await op('pajak.ringkas', { proyek_id: proyek.id }, sesiKeu)).faktur.find((f) => f.status !== 'batal');
    assert.equal(tersimpan.uraian, 'Uang muka');

    // "Batal" without a reason sends nothing.
    const batal = catatOp(page, 'pajak.faktur_batal');
    await baris.first().locator('button:has-text("Batal")').click();
    const alasan = page.locator('.dialog', { hasText: 'Batalkan faktur' });
    await alasan.locator('text=Alasan (juga batalkan di Coretax)').waitFor();
    await alasan.locator('button:has-text("Simpan")').click();
    await alasan.waitFor({ state: 'detached' });
    assert.equal(batal.length, 0);
    assert.ok((await op('pajak.ringkas', {}, sesiKeu)).faktur.some((f) => f.status === 'terbit'));

    // A slip from a piecework claim, its code preselected from the rate.
    await page.route('**/api/pajak.ringkas', async (route) => {
      const jawab = await route.fetch();
      const isi = await jawab.json();
      isi.hasil.usulan.push({
        jenis: 'bupot_dibuat', proyek_id: proyek.id, proyek: 'Puskesmas Cibiru', ref_id: 'opname-uji-' + nama,
        uraian: 'Opname 1 Pasangan bata — CV Maju', dpp: 5000000, tarif: 4, tanggal: hariGeser(-2),
        lawan_nama: 'CV Maju', lawan_npwp: '0987654321098765',
      });
      await route.fulfill({ response: jawab, json: isi });
    });
    await ke(page, alamatPajak(''));
    await page.locator('#pajak-usulan tr[data-jenis=bupot_dibuat] button:has-text("Catat")').click();
    const slip = page.locator('.dialog', { hasText: 'Bukti potong — Opname 1 Pasangan bata — CV Maju' });
    await slip.locator('select[name=kode_objek]').waitFor();
    assert.equal(await slip.locator('select[name=kode_objek]').inputValue(), '28-409-23');
    assert.equal(await slip.locator('input[name=dpp]').inputValue(), '5000000');
    assert.equal(await slip.locator('input[name=tanggal]').inputValue(), hariGeser(-2));
    assert.equal(await slip.locator('select[name=arah]').count(), 0);
    // The subcontractor comes from the claim's contract, not typed again.
    assert.equal(await slip.locator('input[name=lawan_npwp]').inputValue(), '0987654321098765');
    assert.equal(await slip.locator('input[name=lawan_nama]').inputValue(), 'CV Maju');
    await slip.locator('button:has-text("Simpan")').click();
    await pesanTampil(page, 'Bukti potong tersimpan: PPh Rp 200.000.');
    // The saved slip reloads the summary; let that answer finish before the
    // route goes, or its late fulfil meets a request already handled.
    await page.unrouteAll({ behavior: 'wait' });

    const [unduhCsv] = await Promise.all([page.waitForEvent('download'), page.click('#ekspor-bupot')]);
    assert.equal(unduhCsv.suggestedFilename(), 'bukti-potong-semua.csv');
    const csv = await readFile(await unduhCsv.path(), 'utf8');
    // The IDs in the form a spreadsheet keeps as text, leading zeros and all.
    assert.ok(csv.includes(';="0987654321098765";CV Maju;28-409-23;4;5000000;200000;;'), csv);
    await page.locator('.dialog', { hasText: 'Berkas dibuat' }).locator('button:has-text("Mengerti")').click();
    assert.ok(await tidakMelebar(page));

    // Leave the workspace as it was for the other size.
    const R = await op('pajak.ringkas', {}, sesiKeu);
    for (const f of R.faktur) if (f.status !== 'batal') await op('pajak.faktur_batal', { id: f.id, alasan: 'uji' }, sesiKeu);
    for (const b of R.bupot) await op('pajak.bupot_batal', { id: b.id, alasan: 'uji' }, sesiKeu);
    await ctx.close();
  });
}

test('Pajak tanpa hak isi kas: tanpa tombol isian, ekspor tetap jalan', { skip: lewati }, async () => {
  // A draft invoice to export.
  await op('pajak.faktur_simpan', {
    proyek_id: proyek.id, arah: 'keluaran', sumber: 'termin', ref_id: proyek.um, tanggal: hariGeser(0), lawan_npwp: NPWP_PEMBERI,
  }, sesiKeu);
  for (const [viewport, ukuran] of [[DESKTOP, 'desktop'], [PONSEL, 'ponsel']]) {
    const ctx = await browser.newContext({ viewport, acceptDownloads: true });
    const page = await halamanMasuk(ctx, prog, sesiPm);
    await ke(page, '#/pajak');
    await page.locator('#tabel-faktur').waitFor();
    for (const label of ['Catat', 'Ubah', 'Hapus', 'Batal', '+ Faktur masukan', '+ Bukti potong']) {
      assert.equal(await page.locator('#halaman-pajak button', { hasText: label }).count(), 0, label + ' ' + ukuran);
    }
    await page.locator('#pajak-usulan').waitFor();
    await page.locator('#pajak-proyek').selectOption(proyek.id);
    await page.waitForFunction((id) => location.hash.includes('proyek=' + id), proyek.id);
    await page.locator('#tabel-faktur').waitFor();
    const [unduh] = await Promise.all([page.waitForEvent('download'), page.click('#ekspor-xml')]);
    assert.equal(unduh.suggestedFilename(), 'faktur-keluaran-semua.xml');
    await page.locator('.dialog', { hasText: 'Berkas dibuat' }).waitFor();
    assert.ok(await tidakMelebar(page), ukuran);
    await ctx.close();
  }
  // Without the list right of kas: the title and the one sentence only.
  await op('pengguna.simpan', { nama: 'Yanto', login: 'yanto', sandi: 'sandi-yanto-1', peran: ['pelaksana'], proyek: [proyek.id] });
  const sesiMandor = (await op('sesi.masuk', { login: 'yanto', sandi: 'sandi-yanto-1' }, '')).sesi;
  const ctx = await browser.newContext({ viewport: PONSEL });
  const page = await halamanMasuk(ctx, prog, sesiMandor);
  await page.click('.chip-pengguna');
  assert.equal(await page.locator('#menu-pengguna a:has-text("Pajak")').count(), 0);
  await ke(page, '#/pajak');
  await page.locator('#pajak-tanpa-hak', { hasText: 'Peran Anda tidak berhak melihat pajak (bagian Kas).' }).waitFor();
  assert.equal(await page.locator('h1').innerText(), 'Pajak');
  await ctx.close();
});
