// Attaching an analysis to a free item from the RAB table, and the offer
// check above the RAB tab, in a real browser against the program. Only a
// failing call and the contract stage (recorded by another part of the
// program) are answered through page.route.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, jawabOp, ke, catatOp as catat, panggilPasti, pesanTampil, tenang } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, browser, sesi;
before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

const UKURAN = [['desktop', { width: 1280, height: 800 }], ['ponsel', { width: 390, height: 844 }]];
const LOKASI = 'Kab. Bandung';
const ACUAN = 'Acuan: Perpres 16/2018 jo. 12/2021 Pasal 33 (jaminan pelaksanaan); Peraturan LKPP 12/2021 (evaluasi harga, harga satuan timpang)';

const op = (nama, args) => panggilPasti(prog, nama, args, sesi);
// A tender project with one section holding a free item measured in m3.
async function proyekBebas(nama, item = { uraian: 'Plesteran 1 : 4 tebal 15 mm', satuan: 'm3', volume: 12.5 }) {
  const id = (await op('proyek.buat', { nama, lokasi: LOKASI })).id;
  const bagian = (await op('bagian.tambah', { proyek_id: id, nama: 'Finishing' })).id;
  const it = (await op('item.tambah', { proyek_id: id, bagian_id: bagian, ...item })).id;
  return { id, bagian, it };
}

test('Pilih AHSP: judul dan cari dari uraian, cari ulang, petunjuk lumsum, pasang dengan satuan beda', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const { id, it } = await proyekBebas('Renovasi ' + ukuran);
    // An analysis of the project itself, so that a result carries its source badge.
    await op('analisa.buat', { proyek_id: id, uraian: 'Plesteran 1 : 4 tebal 15 mm kedap air', satuan: 'm2' });
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    const cari = catat(page, 'ahsp.cari');
    const pasang = catat(page, 'item.pasang_ahsp');
    await ke(page, '#/proyek/' + id + '/rab');
    const baris = page.locator(`#tabel-rab tr[data-item="${it}"]`);
    await baris.locator('button:has-text("Pilih AHSP")').click();

    const dlg = page.locator('.dialog');
    await dlg.getByRole('heading', { name: 'Pilih AHSP — Plesteran 1 : 4 tebal 15 mm' }).waitFor();
    assert.equal(await dlg.locator('p.bantu').innerText(),
      'Uraian, satuan (m3), dan volume (12,5) tetap seperti sekarang; AHSP menentukan harga satuannya. Hapus kata keterangan lokasi bila hasil kurang tepat.');
    const kolom = dlg.getByRole('searchbox', { name: 'Cari AHSP untuk pekerjaan' });
    assert.equal(await kolom.inputValue(), 'Plesteran 1 : 4 tebal 15 mm');
    const butir = dlg.locator('.butir-ahsp');
    await butir.first().waitFor();
    assert.deepEqual(cari[0], { proyek_id: id, q: 'Plesteran 1 : 4 tebal 15 mm', batas: 60 });
    // Each line: code, description (with the badge when not from the sector
    // library), unit, unit price with two decimals.
    const sendiri = butir.filter({ hasText: 'Plesteran 1 : 4 tebal 15 mm kedap air' });
    assert.equal(await sendiri.locator('.lencana').innerText(), 'Analisa sendiri');
    assert.equal(await sendiri.locator('.satuan').innerText(), 'm2');
    const pupr = butir.filter({ has: page.locator('.kode', { hasText: /^3\.7\.4$/ }) });
    assert.equal(await pupr.locator('.lencana').count(), 0);
    assert.match(await pupr.locator('.n').innerText(), /^\d{1,3}(\.\d{3})*,\d{2}$/);
    const info = dlg.locator('#pilih-ahsp-info');
    const jumlah = await butir.count();
    assert.ok([jumlah + ' AHSP', 'Tidak ada yang cocok semua kata; ditampilkan yang paling mirip'].includes(await info.innerText()));

    if (ukuran === 'desktop') {
      // Typing searches again with the field's text.
      const jawab = page.waitForResponse((r) => r.url().endsWith('/api/ahsp.cari'));
      await kolom.fill('acian');
      await jawab;
      await butir.filter({ hasText: 'Pemasangan 1 m2 Acian' }).waitFor();
      await tenang(page);
      assert.equal(cari.length, 2);
      assert.equal(cari[1].q, 'acian');
      // Nothing found: the lump-sum hint and an empty list.
      await kolom.fill('xqzv wkwk');
      await info.getByText('Tidak ada di AHSP. Pekerjaan seperti ini biasanya lumsum: tutup jendela ini lalu ketik harga satuannya langsung di kolom Harga satuan.').waitFor();
      assert.equal(await butir.count(), 0);
      // A failed search keeps the list; a failed attach keeps the dialog.
      await kolom.fill('plesteran');
      await pupr.waitFor();
      await jawabOp(page, 'ahsp.cari', async () => [200, { galat: 'Galat database: disk I/O error' }]);
      await kolom.fill('plesteran 15 mm');
      await pesanTampil(page, 'Galat database: disk I/O error', { galat: true });
      assert.ok(await pupr.isVisible());
      await page.unroute('**/api/ahsp.cari');
      await jawabOp(page, 'item.pasang_ahsp', async () => [200, { galat: 'Kode AHSP 3.7.4 tidak ada di pustaka SE47-2026-r5.' }]);
      await pupr.click();
      await pesanTampil(page, 'Kode AHSP 3.7.4 tidak ada di pustaka SE47-2026-r5.', { galat: true });
      assert.ok(await dlg.isVisible());
      await page.unroute('**/api/item.pasang_ahsp');
    }

    await pupr.click();
    await pesanTampil(page, 'AHSP 3.7.4 dipasang ke "Plesteran 1 : 4 tebal 15 mm". Perhatikan satuan: AHSP per m2, BoQ per m3 — sesuaikan volume bila perlu.');
    assert.equal(await dlg.count(), 0);
    assert.deepEqual(pasang.at(-1), { id: it, kode: '3.7.4' });
    // The row is now priced by the analysis: its code, a price link, unit
    // and volume as they were.
    await baris.locator('.kode', { hasText: '3.7.4' }).waitFor();
    assert.equal(await baris.locator('button.hs-link').count(), 1);
    assert.equal(await baris.locator('button:has-text("Pilih AHSP")').count(), 0);
    assert.equal(await baris.locator('td[data-l=Satuan]').innerText(), 'm3');
    assert.equal(await baris.locator('input[data-kolom=volume]').inputValue(), '12,5');
    await ctx.close();
  }
});

test('Pilih AHSP: Batal tidak memasang apa pun; item tanpa satuan tanpa catatan satuan', { skip: lewati }, async () => {
  const { id, it } = await proyekBebas('Pagar sekolah', { uraian: 'Acian tembok', satuan: '', volume: 3, hs_manual: 40000, jenis_biaya: 'lain' });
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, sesi);
  const pasang = catat(page, 'item.pasang_ahsp');
  await ke(page, '#/proyek/' + id + '/rab');
  const baris = page.locator(`#tabel-rab tr[data-item="${it}"]`);
  await baris.locator('button:has-text("Pilih AHSP")').click();
  const dlg = page.locator('.dialog');
  assert.match(await dlg.locator('p.bantu').innerText(), /^Uraian, satuan \(—\), dan volume \(3\)/);
  await dlg.locator('.butir-ahsp').first().waitFor();
  await dlg.locator('button:has-text("Batal")').click();
  assert.equal(pasang.length, 0);
  assert.equal(await baris.locator('input[data-kolom=hs]').inputValue(), '40.000');

  await baris.locator('button:has-text("Pilih AHSP")').click();
  await dlg.locator('.butir-ahsp', { hasText: 'Pemasangan 1 m2 Acian' }).first().click();
  await pesanTampil(page, /^AHSP 3\.7\.8 dipasang ke "Acian tembok"\.$/);
  await baris.locator('button.hs-link').waitFor();
  await ctx.close();
});

test('cek penawaran: blok di atas tab RAB mengikuti HPS, item belum berharga, dan tahap', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const { id, bagian, it } = await proyekBebas('Gedung ' + ukuran, { uraian: 'Pekerjaan persiapan', satuan: 'ls', volume: 1, hs_manual: 90000000 });
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    const blok = page.locator('#cek-penawaran');

    // Without HPS: no block, and nothing asked.
    const cek = catat(page, 'rab.cek_penawaran');
    await ke(page, '#/proyek/' + id + '/rab');
    await page.locator('#tabel-rab').waitFor();
    await tenang(page);
    assert.equal(await blok.count(), 0);
    assert.equal(cek.length, 0);

    // HPS typed in Info proyek; the offer (90 % of it with 11 % VAT) passes.
    await ke(page, '#/proyek/' + id + '/info');
    await page.locator('input[name=hps]').fill('111.000.000');
    await page.click('button:has-text("Simpan perubahan")');
    await pesanTampil(page, 'Info proyek disimpan.');
    await ke(page, '#/proyek/' + id + '/rab');
    await blok.waitFor();
    // At the very top of the tab body, above the table's own notices.
    assert.equal(await page.evaluate(() => document.getElementById('badan-tab').firstElementChild.id), 'cek-penawaran');
    const garis = blok.locator('> div');
    assert.deepEqual(await garis.evaluateAll((d) => d.map((x) => x.className)), ['info-ok', 'info-biru kecil', 'kecil redup']);
    assert.deepEqual(await garis.allInnerTexts(), [
      'Penawaran 90,00% dari HPS. Bila menang, jaminan pelaksanaan 5% dari nilai kontrak = Rp 4.995.000.',
      'Harga satuan timpang: harga satuan yang lebih dari 110% harga satuan rincian HPS. Rincian HPS tidak diumumkan, jadi dinilai Pokja; bila timpang, harga itu hanya berlaku untuk volume kontrak awal (penambahan volume memakai harga rincian HPS).',
      ACUAN,
    ]);
    assert.equal(await garis.first().evaluate((d) => getComputedStyle(d).marginBottom), '6px');

    if (ukuran === 'desktop') {
      // An unpriced item adds the "galat" line first; pricing it from the
      // table takes the line away again.
      const kosong = (await op('item.tambah', { proyek_id: id, bagian_id: bagian, uraian: 'Papan nama', satuan: 'bh', volume: 1 })).id;
      await page.evaluate(() => globalThis.KESTROVA.segarkanLayar());
      await blok.locator('.info-merah', { hasText: '1 pekerjaan belum berharga satuan — penawaran tidak lengkap.' }).waitFor();
      assert.deepEqual(await garis.evaluateAll((d) => d.map((x) => x.className)), ['info-merah', 'info-ok', 'info-biru kecil', 'kecil redup']);
      const harga = page.locator(`input[data-item="${kosong}"][data-kolom=hs]`);
      await harga.fill('500000');
      await harga.press('Enter');
      await blok.locator('.info-ok', { hasText: 'Penawaran 90,50% dari HPS.' }).waitFor();
      assert.equal(await blok.locator('.info-merah').count(), 0);

      // Above HPS: void, without bond.
      await op('item.ubah', { id: it, hs_manual: 99600000 });
      await page.evaluate(() => globalThis.KESTROVA.segarkanLayar());
      await blok.locator('.info-merah', { hasText: 'Penawaran Rp 111.111.000 melebihi HPS Rp 111.000.000 (100,10%): penawaran yang melebihi HPS dinyatakan gugur.' }).waitFor();

      // Under contract the block is not drawn, and the check is not asked.
      await page.route('**/api/proyek.buka', async (route) => {
        const j = await (await route.fetch()).json();
        j.hasil.proyek.tahap = 'kontrak';
        await route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(j) });
      });
      const sebelum = cek.length;
      await page.evaluate(() => globalThis.KESTROVA.segarkanLayar());
      await page.locator('.lencana', { hasText: 'Terkunci (kontrak)' }).waitFor();
      await tenang(page);
      assert.equal(await blok.count(), 0);
      assert.equal(cek.length, sebelum);
    }
    await ctx.close();
  }
});
