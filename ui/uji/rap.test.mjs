// The RAP tab in a real browser against the program, at desktop and phone
// width: filling an empty budget, typing cells with Enter moving down, an
// own coefficient seen on another item of the analysis, a purchase price,
// a CSV import, the submission that turns inputs into numbers, an approver
// who only reads, the workbook download and the print page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, ke, pesanTampil, tidakMelebar, catatOp as catat, panggilPasti, tenang } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const UKURAN = [['desktop', { width: 1280, height: 800 }], ['ponsel', { width: 390, height: 844 }]];
let prog, browser, sesi;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
});
after(async () => { await browser?.close(); await prog?.berhenti(); });


// A contracted project: two walls of one analysis (labour 0.5 × 100,000,
// bricks 70 × 1,000) and one rented scaffold priced by hand.
async function proyekKontrak(nama) {
  const { id } = await op('proyek.buat', { nama, jenis: 'swasta', pemilik: 'PT Maju', lokasi: 'Kab. Sleman' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan dinding' })).id;
  const { kode: tk } = await op('komponen.buat', { proyek_id: id, nama: 'Tukang batu', satuan: 'OH', jenis: 'A', harga: 100000 });
  const { kode: bt } = await op('komponen.buat', { proyek_id: id, nama: 'Bata merah', satuan: 'bh', jenis: 'B', harga: 1000 });
  const { kode: as } = await op('analisa.buat', { proyek_id: id, uraian: 'Pasangan bata 1:4', satuan: 'm2', komponen: [{ kode: tk, koef: 0.5 }, { kode: bt, koef: 70 }] });
  await op('item.tambah', { proyek_id: id, bagian_id: b, kode: as, uraian: 'Dinding lantai 1', volume: 100 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, kode: as, uraian: 'Dinding lantai 2', volume: 80 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Sewa perancah', satuan: 'ls', volume: 1, hs_manual: 5000000, jenis_biaya: 'sewa' });
  await op('kontrak.catat', { proyek_id: id, nomor: 'SPK-01', tanggal: '2026-01-05' });
  const d = await op('rap.daftar', { proyek_id: id });
  return { id, bt, tk, items: d.bagian[0].item };
}
async function bukaRap(page, id) {
  await ke(page, '#/proyek/' + encodeURIComponent(id) + '/rap');
  await page.locator('#rap-tabel').waitFor();
}

test('RAP: hitung dari analisa, isi sel, koefisien, harga beli, impor, ajukan, unduh', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const { id, tk, bt, items } = await proyekKontrak('Ruko Jalan Kaliurang ' + ukuran);
    // Recording the contract filled the budget from the analyses.
    assert.equal(items[0].sumber, 'analisa', ukuran);
    assert.equal(items[0].upah, 50000);
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);

    // An empty budget (as the screen shows one before any fill): the call
    // to action fills it.
    let kosongkan = true;
    await page.route('**/api/rap.daftar', async (route) => {
      const res = await route.fetch();
      const j = await res.json();
      if (kosongkan && j.hasil) {
        kosongkan = false;
        for (const b of j.hasil.bagian) for (const it of b.item) Object.assign(it, { sumber: '', upah: 0, bahan: 0, alat: 0, subkon: 0, lain: 0, rap: 0 });
        j.hasil.belum_diisi = 3;
      }
      await route.fulfill({ response: res, json: j });
    });
    await bukaRap(page, id);
    assert.match(await page.locator('.info-rahasia').innerText(), /^RAHASIA — anggaran internal kontraktor\./);
    await page.locator('#rap-ajakan', { hasText: 'RAP belum dihitung.' }).waitFor();
    await page.click('#rap-hitung');
    await pesanTampil(page, '3 pekerjaan diisi dari analisa × harga beli, 1 pekerjaan tanpa rincian diisi perkiraan (sesuaikan).');
    await page.locator('#rap-ajakan').waitFor({ state: 'detached' });
    assert.match(await page.locator('#rap-tabel tr[data-item]').first().innerText(), /dari analisa/);
    assert.match(await page.locator('#rap-tabel tr[data-item]').nth(2).innerText(), /perkiraan · sesuaikan/);
    assert.ok(await tidakMelebar(page), ukuran);

    // A cell: Enter saves and moves to the next item's same column; the
    // same number again sends nothing.
    const ubah = catat(page, 'rap.ubah');
    const vol = (i) => page.locator(`#rap-tabel input[data-item="${items[i].id}"][data-kolom="volume"]`);
    await vol(0).fill('102,5');
    await vol(0).press('Enter');
    await page.waitForFunction((idB) => document.activeElement && document.activeElement.dataset.item === idB && document.activeElement.dataset.kolom === 'volume', items[1].id);
    // The focus moves on at once; the save is answered meanwhile.
    await tenang(page);
    assert.deepEqual(ubah, [{ id: items[0].id, volume: '102,5', _awal: { volume: 100 } }]);
    assert.equal((await op('rap.daftar', { proyek_id: id })).bagian[0].item[0].volume, 102.5);
    await vol(1).fill('80');
    await vol(1).press('Enter');
    await tenang(page);
    assert.equal(ubah.length, 1);
    // A text that is no number is refused on the screen, not sent.
    const lain = page.locator(`#rap-tabel input[data-item="${items[2].id}"][data-kolom="lain"]`);
    await lain.fill('banyak');
    await lain.press('Enter');
    await pesanTampil(page, 'Biaya harus angka.');
    assert.equal(ubah.length, 1);
    await lain.fill('');
    await lain.press('Escape');

    // The one-item dialog: an own coefficient, seen on the other item.
    await page.locator('#rap-tabel .hs-link', { hasText: 'Dinding lantai 1' }).click();
    const dlg = page.locator('.dialog', { hasText: 'Cara hitung RAP pekerjaan' });
    await dlg.locator('#rap-komponen').waitFor();
    assert.match(await dlg.innerText(), /Koefisien berlaku untuk 2 pekerjaan yang memakai analisa/);
    assert.doesNotMatch(await dlg.innerText(), /\b(null|undefined)\b/);
    const koef = dlg.locator(`input[aria-label="Koefisien ${tk}"]`);
    await koef.fill('0,4');
    await koef.press('Enter');
    await dlg.locator('#rap-hasil-analisa', { hasText: '110.000,00' }).waitFor();
    await dlg.locator('button[aria-label="Tutup"]').click();
    await page.locator('#rap-tabel .hs-link', { hasText: 'Dinding lantai 2' }).click();
    await dlg.locator(`input[aria-label="Koefisien ${tk}"]`).waitFor();
    assert.equal(await dlg.locator(`input[aria-label="Koefisien ${tk}"]`).inputValue(), '0,4');
    assert.equal((await op('rap.daftar', { proyek_id: id })).bagian[0].item[1].upah, 40000);
    await dlg.locator('button[aria-label="Tutup"]').click();

    // A purchase price for the bricks.
    await page.click('#rap-harga');
    const hb = page.locator('.dialog', { hasText: 'Harga beli komponen (RAP)' });
    const beli = hb.locator(`input[aria-label="Harga beli ${bt}"]`);
    assert.equal(await beli.getAttribute('placeholder'), '1.000');
    await beli.fill('1.100');
    await beli.press('Enter');
    await pesanTampil(page, 'Harga beli disimpan.');
    await hb.locator('td', { hasText: '+100,00' }).waitFor();
    await hb.locator('button:has-text("Tutup")').click();
    await page.locator('#rap-tabel').waitFor();
    // the analysed row follows; the row whose volume was typed keeps its costs
    const hb2 = (await op('rap.daftar', { proyek_id: id })).bagian[0].item;
    assert.equal(hb2[1].bahan, 77000);
    assert.equal(hb2[0].bahan, 70000);

    // A CSV import: checked, then applied.
    await page.click('#rap-impor');
    const im = page.locator('.dialog', { hasText: 'Impor RAP dari Excel' });
    const csv = 'No;Uraian pekerjaan;Volume;Jumlah RAP\n1;PEKERJAAN DINDING;;\n2;Sewa perancah;1;Rp 4.250.000\n3;Pagar;1;100\n4;Jumlah;;9\n';
    await im.locator('#rap-impor-file').setInputFiles({ name: 'rap.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) });
    await im.locator('#rap-impor-pratinjau').waitFor();
    assert.equal(await im.locator('select[name=kol_kunci]').inputValue(), '1');
    assert.equal(await im.locator('select[name=kol_jumlah]').inputValue(), '3');
    await im.locator('select[name=jenis_total]').selectOption('alat');
    await im.locator('#rap-impor-periksa').click();
    await im.locator('#rap-impor-ringkas', { hasText: '1 baris cocok dengan pekerjaan kontrak, 1 baris tidak cocok, 2 pekerjaan tidak ada di Excel (tetap seperti sekarang).' }).waitFor();
    await im.locator('button:has-text("Terapkan ke RAP")').click();
    await pesanTampil(page, '1 pekerjaan diisi dari Excel.');
    const sesudah = (await op('rap.daftar', { proyek_id: id })).bagian[0].item[2];
    assert.equal(sesudah.sumber, 'excel');
    assert.equal(sesudah.alat, 4250000);
    await page.locator('#rap-tabel tr[data-item]', { hasText: 'dari Excel' }).waitFor();

    // Cost kinds with their totals and the column numbers under the header:
    // the totals only check the kinds, and the row that disagrees is named.
    await page.click('#rap-impor');
    const im2 = page.locator('.dialog', { hasText: 'Impor RAP dari Excel' });
    const csv2 = 'No;Uraian pekerjaan;Volume;Upah;Bahan;Harga Satuan RAP;Jumlah RAP\n1;2;3;4;5;6 = 4 + 5;7 = 3 x 6\n'
      + '1;Dinding lantai 1;100;50.000;70.000;120.000;12.000.000\n2;Dinding lantai 2;80;50.000;70.000;125.000;10.000.000\n';
    await im2.locator('#rap-impor-file').setInputFiles({ name: 'rap-rinci.csv', mimeType: 'text/csv', buffer: Buffer.from(csv2) });
    await im2.locator('#rap-impor-pratinjau').waitFor();
    const pilihan = async (n) => im2.locator(`select[name=${n}]`).inputValue();
    assert.deepEqual(await Promise.all(['kol_volume', 'kol_upah', 'kol_bahan', 'kol_satuan_total', 'kol_jumlah'].map(pilihan)), ['2', '3', '4', '5', '6']);
    await im2.locator('#rap-impor-periksa').click();
    await im2.locator('#rap-impor-ringkas', { hasText: '1 baris cocok dengan pekerjaan kontrak, 1 pekerjaan tidak ada di Excel (tetap seperti sekarang).' }).waitFor();
    assert.match(await im2.locator('#rap-impor-beda').innerText(),
      /^1 baris tidak diimpor: rincian upah\/bahan\/alat\/subkon\/lain tidak sama dengan totalnya di Excel\.[^]*baris 4: Dinding lantai 2 — rincian Rp 120\.000\/sat · harga satuan RAP Rp 125\.000 · jumlah RAP Rp 10\.000\.000 \(volume 80\)$/);
    await im2.locator('button:has-text("Terapkan ke RAP")').click();
    await pesanTampil(page, '1 pekerjaan diisi dari Excel.');
    const rinci = (await op('rap.daftar', { proyek_id: id })).bagian[0].item;
    assert.deepEqual([rinci[0].sumber, rinci[0].upah, rinci[0].bahan, rinci[0].rap], ['excel', 50000, 70000, 12000000]);
    assert.notEqual(rinci[1].sumber, 'excel');

    // The workbook as a browser download.
    const unduh = page.waitForEvent('download');
    await page.click('#rap-unduh');
    const berkas = await unduh;
    assert.equal(berkas.suggestedFilename(), 'RAP-RAHASIA-Ruko-Jalan-Kaliurang-' + ukuran + '.xlsx');
    assert.equal((await readFile(await berkas.path())).subarray(0, 2).toString(), 'PK');
    await pesanTampil(page, 'Excel RAP diunduh.');

    // Submitted: numbers instead of inputs, no fill or import buttons.
    await page.click('#rap-ajukan');
    await pesanTampil(page, 'Status RAP diperbarui.');
    await page.locator('#rap-status .lencana', { hasText: 'RAP Diajukan' }).waitFor();
    assert.equal(await page.locator('#rap-tabel input').count(), 0);
    assert.equal(await page.locator('#rap-isi, #rap-impor').count(), 0);
    assert.equal(await page.locator('#rap-petunjuk').innerText(), 'RAP sedang diajukan; tarik ke draf untuk mengubah.');
    await page.click('#rap-tarik');
    await page.locator('#rap-status .lencana', { hasText: 'RAP Draf' }).waitFor();
    assert.ok(await tidakMelebar(page), ukuran);
    await ctx.close();
  }
});

test('RAP setelah addendum: baris ikut volume kontrak baru, baris yang diisi sendiri didaftar sampai ditetapkan atau diikuti', { skip: lewati }, async () => {
  const { id, items } = await proyekKontrak('Gudang Jalan Magelang');
  const [d1, d2] = items;
  await op('rap.ubah', { id: d2.id, volume: '75' });
  const cid = 'cco-' + 'cd'.repeat(12);
  await op('cco.buat', { proyek_id: id, id: cid, judul: 'Tambah dinding' });
  await op('cco.simpan', { id: cid, baris: [{ item_id: d1.id, vol_baru: 120 }, { item_id: d2.id, vol_baru: 90 }] });
  await op('cco.status', { id: cid, aksi: 'ajukan' });
  await op('cco.status', { id: cid, aksi: 'setujui' });
  await op('cco.status', { id: cid, aksi: 'berlaku', addendum_nomor: 'ADD-01', addendum_tanggal: '2026-03-01' });
  for (const [ukuran, viewport] of UKURAN) {
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    await bukaRap(page, id);
    const kotak = page.locator('#rap-beda-addendum');
    assert.match(await kotak.innerText(), /^Volume RAP berbeda dari kontrak setelah addendum ADD-01 \(CCO-1\):\n/, ukuran);
    assert.deepEqual(await kotak.locator('li').evaluateAll((l) => l.map((x) => x.dataset.item)), [d2.id], ukuran);
    assert.match(await kotak.locator('li').innerText(), /Dinding lantai 2 — RAP 75 m2, kontrak 90 m2/);
    assert.match(await page.locator('#rap-laba').innerText(), /memakai volume RAP 1 pekerjaan yang berbeda dari kontrak setelah addendum/);
    assert.ok(await tidakMelebar(page), ukuran);
    await ctx.close();
  }
  // The row that budgeted the contract volume followed it.
  let d = await op('rap.daftar', { proyek_id: id });
  assert.deepEqual(d.bagian[0].item.slice(0, 2).map((it) => [it.volume, it.vol_kontrak]), [[120, 120], [75, 90]]);

  const ctx = await browser.newContext({ viewport: UKURAN[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  await bukaRap(page, id);
  await page.click('#rap-beda-addendum button[data-aksi=tetap]');
  await pesanTampil(page, 'Volume RAP ditetapkan.');
  await page.locator('#rap-beda-addendum').waitFor({ state: 'detached' });
  assert.doesNotMatch(await page.locator('#rap-laba').innerText(), /addendum/);
  d = await op('rap.daftar', { proyek_id: id });
  assert.deepEqual([d.bagian[0].item[1].volume, d.bagian[0].item[1].sumber, d.beda_addendum], [75, 'manual', []]);
  await ctx.close();
});

test('RAP: penyetuju dengan hak L dan S saja menyetujui, menolak dan membuka ulang di tab baca-saja', { skip: lewati }, async () => {
  const { id } = await proyekKontrak('Gudang Sentolo');
  await op('peran.ubah', { peran: 'logistik', semua_proyek: true });
  await op('peran.ubah', { peran: 'logistik', bagian: 'rap', hak: 'LS' });
  await op('pengguna.simpan', { nama: 'Dewi Lestari', login: 'dewi', sandi: 'sandi-dewi-1', peran: ['logistik'] });
  const sesiDewi = (await op('sesi.masuk', { login: 'dewi', sandi: 'sandi-dewi-1' }, '')).sesi;
  await op('rap.status', { proyek_id: id, aksi: 'ajukan' });
  for (const [ukuran, viewport] of UKURAN) {
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesiDewi);
    await bukaRap(page, id);
    assert.equal(await page.locator('#rap-tabel input').count(), 0, ukuran);
    assert.equal(await page.locator('#rap-ajukan, #rap-tarik, #rap-isi').count(), 0);
    await page.locator('#rap-harga:visible').waitFor();
    // Reject: the reason is asked; an empty one is refused in the dialog.
    await page.click('#rap-tolak');
    const d = page.locator('.dialog', { hasText: 'Tolak RAP?' });
    await d.locator('button:has-text("Simpan")').click();
    await d.locator('.galat-form', { hasText: 'Tulis alasan penolakan.' }).waitFor();
    await d.locator('input').fill('Harga bata terlalu rendah');
    await d.locator('button:has-text("Simpan")').click();
    await pesanTampil(page, 'Status RAP diperbarui.');
    await page.locator('#rap-status', { hasText: 'Dewi Lestari' }).waitFor();
    assert.match(await page.locator('#rap-status').innerText(), /Harga bata terlalu rendah/);
    // Submitted again by the owner; approved; reopened with a reason.
    await op('rap.status', { proyek_id: id, aksi: 'ajukan' });
    await bukaRap(page, id);
    await page.click('#rap-setujui');
    await page.locator('#rap-status .lencana', { hasText: 'RAP Disetujui' }).waitFor();
    await page.click('#rap-buka');
    const b = page.locator('.dialog', { hasText: 'Buka ulang RAP yang sudah disetujui?' });
    await b.locator('input').fill('Addendum volume');
    await b.locator('button:has-text("Simpan")').click();
    await page.locator('#rap-status .lencana', { hasText: 'RAP Draf' }).waitFor();
    await op('rap.status', { proyek_id: id, aksi: 'ajukan' });
    await ctx.close();
  }
});

test('RAP: cetak tanpa jenis biaya yang nol, halaman sebelum kontrak', { skip: lewati }, async () => {
  const { id } = await proyekKontrak('Kios Pasar Godean');
  const { id: tawar } = await op('proyek.buat', { nama: 'Masih tender', jenis: 'swasta' });
  for (const [ukuran, viewport] of UKURAN) {
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    await ke(page, '#/proyek/' + encodeURIComponent(id) + '/cetak-rap');
    const t = page.locator('#cetak-rap-tabel');
    await t.waitFor();
    const kepala = await t.locator('thead th').allInnerTexts();
    // labour, material and the rental's equipment; no subcontract or other
    assert.deepEqual(kepala, ['No', 'Uraian pekerjaan', 'Sat.', 'Vol. kontrak', 'Nilai kontrak', 'Vol. RAP', 'Upah/sat', 'Bahan/sat', 'Alat/sat', 'Jumlah RAP', 'Selisih', 'Margin'], ukuran);
    assert.match(await page.locator('.lembar').innerText(), /RAHASIA — INTERNAL KONTRAKTOR[\s\S]*RENCANA ANGGARAN PELAKSANAAN \(RAP\)[\s\S]*Status\s*: Draf/);
    assert.ok(await tidakMelebar(page), ukuran);
    await ke(page, '#/proyek/' + encodeURIComponent(tawar) + '/rap');
    await page.locator('#rap-belum-kontrak', { hasText: 'Catat kontrak dulu di tab Kontrak; RAP disusun dari pekerjaan kontrak.' }).waitFor();
    await ctx.close();
  }
});
