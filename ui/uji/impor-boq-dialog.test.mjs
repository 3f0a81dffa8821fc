// The tender BoQ import dialog in a real browser against the program: a
// workbook with a title row, sections, total lines and doubtful rows; a
// second import into the same RAB; a pasted table; PDFs that Chromium
// prints from HTML; and the layout rules that rebuild a table from the
// text pieces of a PDF.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { AKAR, alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, ke, pesanTampil, panggilPasti } from './bantu.mjs';
import { bukuXlsx } from './xlsx-kecil.mjs';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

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
const op = (nama, args) => panggilPasti(prog, nama, args, sesi);

async function bukaRab(ctx, id) {
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, '#/proyek/' + id + '/rab');
  await page.locator('#tabel-rab, #rab-kosong').first().waitFor();
  return page;
}
async function bukaDialog(page) {
  await page.locator('button:has-text("Impor daftar kuantitas (Excel/PDF)…")').first().click();
  const d = page.locator('.dialog', { hasText: 'Impor daftar kuantitas (BoQ)' });
  await d.waitFor();
  return d;
}
const berkas = (name, buffer, mimeType = 'application/octet-stream') => ({ name, mimeType, buffer });
const galatDialog = (d, teks) => d.locator('.galat-form', { hasText: teks }).waitFor();

const BOQ = [
  ['DAFTAR KUANTITAS DAN HARGA'],
  ['Pekerjaan: Gedung Serbaguna Desa'],
  ['No', 'Uraian Pekerjaan', 'Satuan', 'Volume', 'Harga Satuan', 'Jumlah Harga'],
  ['I', 'PEKERJAAN TANAH'],
  ['1', 'Galian tanah pondasi', 'm3', 12.5],
  ['2', 'Urugan pasir', 'm3', 3],
  ['4', 'Urugan kembali bekas galian pondasi', '', 4],
  ['', 'Jumlah Pekerjaan I', '', '', '', 1500000],
  ['II', 'PEKERJAAN BETON', '', '-'],
  ['1', "Beton mutu f'c 20 MPa", 'm3', 6],
  ['2', 'Pekerjaan khusus lumsum', 'ls', 1],
  ['', 'PPN 11%'],
];
const REKAP = [['Rekapitulasi'], ['I', 'Pekerjaan tanah'], ['II', 'Pekerjaan beton']];

test('impor Excel: lembar, judul, kolom, periksa, ganti AHSP, masukkan; impor kedua; BoQ berbeda', { skip: lewati }, async () => {
  const xlsx = bukuXlsx([['Rekap', REKAP], ['BoQ', BOQ]]);
  for (const [ukuran, viewport] of UKURAN) {
    const id = (await op('proyek.buat', { nama: 'Gedung Serbaguna ' + ukuran, lokasi: 'Kab. Bandung', sektor: 'ck' })).id;
    const ctx = await browser.newContext({ viewport });
    const page = await bukaRab(ctx, id);
    // Registering the dialog switches on the empty-RAB card's button.
    const kosong = page.locator('#rab-kosong');
    assert.deepEqual(await kosong.locator('button').allInnerTexts(), ['Impor daftar kuantitas (Excel/PDF)…', '+ Bagian pekerjaan']);
    let d = await bukaDialog(page);
    assert.equal(await d.locator('p.bantu b').count(), 0);
    assert.equal(await d.locator('input[type=file]').getAttribute('accept'), '.xlsx,.xls,.ods,.csv,.pdf');

    await d.locator('button:has-text("Masukkan ke RAB")').click();
    await galatDialog(d, 'Klik "Periksa & usulkan AHSP" dulu.');

    await d.locator('input[type=file]').setInputFiles(berkas('BoQ Gedung.xlsx', xlsx));
    const lembar = d.locator('select[aria-label="Lembar"]');
    await lembar.waitFor();
    assert.equal(await d.locator('.galat-form').isHidden(), true);
    assert.deepEqual(await lembar.locator('option').allInnerTexts(), ['Rekap (3 baris)', 'BoQ (12 baris)']);
    await lembar.selectOption({ label: 'BoQ (12 baris)' });
    assert.equal(await d.locator('input[aria-label="Baris judul kolom"]').inputValue(), '3');
    const pilihan = async (label) => d.locator(`select[aria-label="${label}"]`).evaluate((s) => s.options[s.selectedIndex].text);
    assert.equal(await pilihan('Nomor'), 'A: No');
    assert.equal(await pilihan('Uraian pekerjaan'), 'B: Uraian Pekerjaan');
    assert.equal(await pilihan('Satuan'), 'C: Satuan');
    assert.equal(await pilihan('Volume'), 'D: Volume');
    assert.deepEqual(await d.locator('select[aria-label="Volume"] option').allInnerTexts(),
      ['—', 'A: No', 'B: Uraian Pekerjaan', 'C: Satuan', 'D: Volume', 'E: Harga Satuan', 'F: Jumlah Harga']);
    const pratinjau = d.locator('.impor-pratinjau tbody tr');
    assert.equal(await pratinjau.count(), 12);
    assert.match(await d.locator('.impor-pratinjau tr.judul-kolom').innerText(), /^3\s+No\s+Uraian Pekerjaan/);

    await d.locator('button:has-text("Periksa & usulkan AHSP")').click();
    const tabel = d.locator('#tabel-impor-boq');
    await tabel.waitFor();
    assert.match(await d.locator('.impor-ringkas').innerText(),
      /^2 bagian, 5 pekerjaan\. \d+ pekerjaan langsung dipasangkan AHSP \(.+\); periksa pilihannya\. Pekerjaan tanpa AHSP masuk sebagai item bebas/);
    await d.locator('.peringatan', { hasText: '2 baris perlu dicek (ditandai ⚠): bandingkan dengan dokumen BoQ, betulkan di sumbernya bila perlu, lalu periksa ulang.' }).waitFor();
    assert.equal(await d.locator('.impor-dilewati').innerText(), 'Dilewati (baris jumlah/PPN/total): Jumlah Pekerjaan I, PPN 11%.');
    assert.deepEqual(await tabel.locator('thead th').allInnerTexts(), ['No', 'Uraian (dari BoQ)', 'Sat.', 'Volume', 'AHSP untuk harga satuan']);
    const ragu = tabel.locator('tr.ragu');
    assert.equal(await ragu.count(), 2);
    assert.match(await ragu.nth(0).innerText(), /satuan kosong; nomor loncat dari 2 ke 4 — ada baris terlewat\?/);
    assert.match(await ragu.nth(1).innerText(), /⚠ kolom volume berisi "-" \(bukan angka\)/);
    assert.equal(await tabel.locator('tr.impor-pekerjaan').nth(0).locator('td.n').innerText(), '12,5');
    // Settings fold away behind their own button.
    assert.equal(await d.locator('.impor-pengaturan').isHidden(), true);
    assert.equal(await d.locator('button:has-text("Ubah lembar / kolom")').count(), 1);
    // Doubtful rows: the confirmation must be ticked first.
    const cocok = d.locator('.impor-cocok');
    assert.equal(await cocok.isVisible(), true);

    // Every list ends with its empty entry; a suggestion reads "nn% · code — text (unit)".
    const daftar = tabel.locator('tr.impor-pekerjaan select');
    assert.equal(await daftar.count(), 5);
    let diganti = null;
    for (let i = 0; i < 5; i++) {
      const teks = await daftar.nth(i).locator('option').allInnerTexts();
      const akhir = teks[teks.length - 1];
      assert.equal(akhir, teks.length > 1 ? '— tanpa AHSP (isi harga sendiri / pilih nanti) —' : '— tidak ada di AHSP: item bebas (isi harga sendiri) —');
      for (const t of teks.slice(0, -1)) assert.match(t, /^\d+% · \S+ — .+ \(.*\)$/);
      if (diganti === null && teks.length > 1) diganti = i;
    }
    assert.notEqual(diganti, null, 'minimal satu pekerjaan punya usulan AHSP');
    // Change one: take its first suggestion when none was chosen, else drop the choice.
    const ganti = daftar.nth(diganti);
    const kodeAwal = await ganti.inputValue();
    const kodeBaru = kodeAwal ? '' : await ganti.locator('option').first().getAttribute('value');
    await ganti.selectOption(kodeBaru);
    const dengan = await daftar.evaluateAll((s) => s.filter((x) => x.value).length);

    const kirim = [];
    page.on('request', (r) => { if (r.url().endsWith('/api/rab.impor_terapkan')) kirim.push(JSON.parse(r.postData())); });
    await d.locator('button:has-text("Masukkan ke RAB")').click();
    await galatDialog(d, 'Centang dulu bahwa hasil baca sudah dicocokkan dengan BoQ dokumen pemilihan.');
    await cocok.locator('input').check();
    await d.locator('button:has-text("Masukkan ke RAB")').click();
    await pesanTampil(page, `2 bagian dan 5 pekerjaan dimasukkan (${dengan} dengan AHSP, ${5 - dengan} perlu harga).`);
    assert.equal(await d.count(), 0);
    assert.equal(kirim.length, 1);
    assert.equal(kirim[0].nama_file, 'BoQ Gedung.xlsx');
    assert.equal(typeof kirim[0]._revisi, 'number');
    assert.deepEqual(kirim[0].baris[0], { jenis: 'bagian', no: 'I', uraian: 'PEKERJAAN TANAH', kode: null });
    assert.equal(kirim[0].baris[diganti + (diganti >= 3 ? 2 : 1)].kode, kodeBaru || null);
    await page.locator('#tabel-rab tr.bagian', { hasText: 'PEKERJAAN BETON' }).waitFor();
    const uraian = await page.locator('#tabel-rab td.uraian').allInnerTexts();
    for (const u of ['Galian tanah pondasi', 'Urugan pasir', 'Urugan kembali bekas galian pondasi', "Beton mutu f'c 20 MPa", 'Pekerjaan khusus lumsum']) {
      assert.ok(uraian.some((t) => t.includes(u)), u + ' ada di tabel RAB');
    }

    // A second import: the bold note, rows appended below.
    d = await bukaDialog(page);
    assert.equal(await d.locator('p.bantu b').innerText(), ' RAB ini sudah berisi 5 pekerjaan; hasil impor ditambahkan di bawahnya.');
    await d.locator('input[type=file]').setInputFiles(berkas('Tambahan.xlsx', bukuXlsx([['BoQ', [
      ['No', 'Uraian', 'Sat', 'Vol'], ['III', 'PEKERJAAN TAMBAH'], ['1', 'Pagar kawat', 'm', 40]]]])));
    await d.locator('button:has-text("Periksa & usulkan AHSP")').click();
    await d.locator('#tabel-impor-boq').waitFor();
    assert.equal(await d.locator('.impor-cocok').isHidden(), true);  // a clean workbook needs no confirmation
    await d.locator('button:has-text("Masukkan ke RAB")').click();
    await pesanTampil(page, '1 bagian dan 1 pekerjaan dimasukkan');
    await page.locator('#tabel-rab td.uraian', { hasText: 'Pagar kawat' }).waitFor();
    const bagian = await page.locator('#tabel-rab tr.bagian').allInnerTexts();
    assert.match(bagian[bagian.length - 1], /PEKERJAAN TAMBAH/);

    if (ukuran === 'desktop') {
      // After an edit of an imported item the priced offer asks first and names it.
      const rab = await op('proyek.hitung', { id });
      const galian = rab.bagian.flatMap((b) => b.item).find((it) => it.uraian === 'Galian tanah pondasi');
      await op('item.ubah', { id: galian.id, volume: 13 });
      await ke(page, '#/proyek/' + id + '/info');
      await page.locator('#info-data input[name=nama]').waitFor();
      await page.click('.kepala-proyek button:has-text("Cetak / Ekspor")');
      const c = page.locator('.dialog', { hasText: 'Cetak / Ekspor dokumen penawaran' });
      await c.locator('button:has-text("Penawaran sesuai BoQ (Excel)")').click();
      const tanya = page.locator('.dialog', { hasText: 'RAB berbeda dengan BoQ' });
      await tanya.waitFor();
      assert.match(await tanya.locator('p').innerText(), /1 Galian tanah pondasi: berubah dari BoQ \(volume BoQ 12,5\)/);
      await tanya.locator('button:has-text("Batal")').click();
    }
    await ctx.close();
  }
});

test('tempel tabel dan PDF: kotak teks, centang wajib, PDF tanpa teks', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const id = (await op('proyek.buat', { nama: 'Saluran ' + ukuran, lokasi: 'Kab. Bandung', sektor: 'ck' })).id;
    const ctx = await browser.newContext({ viewport });
    const page = await bukaRab(ctx, id);
    let d = await bukaDialog(page);
    await d.locator('button:has-text("Tempel tabel")').click();
    await d.locator('h3', { hasText: 'Tempel tabel BoQ' }).waitFor();
    const area = d.locator('textarea.impor-teks');
    assert.equal(await page.evaluate(() => document.activeElement.classList.contains('impor-teks')), true);
    assert.equal(await area.getAttribute('spellcheck'), 'false');
    await area.fill('No\tUraian\tSatuan\tVolume\n1\tPembersihan lapangan\tm2\t150\n2\tPengukuran dan bouwplank\tm\'\t60\n');
    await d.locator('button:has-text("Pakai tabel ini")').click();
    await d.locator('select[aria-label="Lembar"]').waitFor();
    await d.locator('button:has-text("Periksa & usulkan AHSP")').click();
    await d.locator('#tabel-impor-boq').waitFor();
    // A clean table: no rows to check, none skipped, and no stray text for them.
    assert.equal(await d.locator('.impor-hasil .peringatan, .impor-dilewati').count(), 0);
    assert.doesNotMatch(await d.locator('.impor-hasil').innerText(), /null|undefined|\[object/);
    // A table read from text always asks for the comparison with the document.
    assert.equal(await d.locator('.impor-cocok').isVisible(), true);
    await d.locator('button:has-text("Masukkan ke RAB")').click();
    await galatDialog(d, 'Centang dulu bahwa hasil baca sudah dicocokkan dengan BoQ dokumen pemilihan.');
    await d.locator('.impor-cocok input').check();
    const kirim = [];
    page.on('request', (r) => { if (r.url().endsWith('/api/rab.impor_terapkan')) kirim.push(JSON.parse(r.postData())); });
    await d.locator('button:has-text("Masukkan ke RAB")').click();
    await pesanTampil(page, '1 bagian dan 2 pekerjaan dimasukkan');
    assert.equal(kirim[0].nama_file, 'Tabel ditempel');

    if (ukuran === 'desktop') {
      // A PDF printed from an HTML table: its text becomes the editable box.
      const cetak = await ctx.newPage();
      await cetak.setContent(`<style>body{font:12px sans-serif}td,th{padding:4px 10px;text-align:left}</style>
        <table><thead><tr><th>No</th><th>Uraian Pekerjaan</th><th>Satuan</th><th>Volume</th></tr></thead>
        <tbody><tr><td>I</td><td>PEKERJAAN SALURAN</td><td></td><td></td></tr>
        <tr><td>1</td><td>Galian saluran</td><td>m3</td><td>48</td></tr>
        <tr><td>2</td><td>Pasangan batu kali</td><td>m3</td><td>20,5</td></tr></tbody></table>`);
      const pdf = await cetak.pdf({ format: 'A4' });
      await cetak.setContent('<div style="width:300px;height:200px;background:#333"></div>');
      const kosongPdf = await cetak.pdf({ format: 'A4', printBackground: true });
      await cetak.close();

      d = await bukaDialog(page);
      await d.locator('input[type=file]').setInputFiles(berkas('BoQ Saluran.pdf', pdf, 'application/pdf'));
      await d.locator('h3', { hasText: 'Hasil baca PDF: BoQ Saluran.pdf' }).waitFor();
      const teks = await d.locator('textarea.impor-teks').inputValue();
      assert.deepEqual(teks.split('\n').map((b) => b.split('\t')), [
        ['No', 'Uraian Pekerjaan', 'Satuan', 'Volume'], ['I', 'PEKERJAAN SALURAN', '', ''],
        ['1', 'Galian saluran', 'm3', '48'], ['2', 'Pasangan batu kali', 'm3', '20,5']]);
      await d.locator('button:has-text("Pakai tabel ini")').click();
      await d.locator('button:has-text("Periksa & usulkan AHSP")').click();
      await d.locator('#tabel-impor-boq').waitFor();
      await d.locator('.impor-cocok input').check();
      await d.locator('button:has-text("Masukkan ke RAB")').click();
      await pesanTampil(page, '1 bagian dan 2 pekerjaan dimasukkan');
      const potret = await op('rab.boq_cek', { proyek_id: id });
      assert.equal(potret.impor.berkas, 'BoQ Saluran.pdf');

      d = await bukaDialog(page);
      await d.locator('input[type=file]').setInputFiles(berkas('Pindaian.pdf', kosongPdf, 'application/pdf'));
      await galatDialog(d, 'PDF ini tidak berisi teks (hasil pindai atau foto). Tempel tabelnya dengan tombol "Tempel tabel", atau minta file Excel BoQ ke Pokja.');
      // The reader loads once while the page lives.
      assert.equal(await page.locator('script[src="vendor/pdfjs/pdf.min.js"]').count(), 1);
      await d.locator('button:has-text("Batal")').click();
    }
    await ctx.close();
  }
});

test('pembaca PDF gagal dimuat: pesannya, lalu dicoba lagi pada PDF berikutnya', { skip: lewati }, async () => {
  const id = (await op('proyek.buat', { nama: 'Pembaca PDF', lokasi: 'Kab. Bandung', sektor: 'ck' })).id;
  // The page's service worker would answer the reader's request itself.
  const ctx = await browser.newContext({ viewport: UKURAN[0][1], serviceWorkers: 'block' });
  const cetak = await ctx.newPage();
  // Cells set well apart: a PDF printer may join text pieces that nearly
  // touch into one, and this test is about loading the reader, not layout.
  await cetak.setContent('<style>th,td{padding:2px 24px}</style><table><tr><th>No</th><th>Uraian</th><th>Sat</th><th>Vol</th></tr><tr><td>1</td><td>Galian</td><td>m3</td><td>4</td></tr></table>');
  const pdf = await cetak.pdf({ format: 'A4' });
  await cetak.close();
  const page = await bukaRab(ctx, id);
  await page.route('**/vendor/pdfjs/pdf.min.js', (r) => r.fulfill({ status: 404, body: '' }));
  const d = await bukaDialog(page);
  await d.locator('input[type=file]').setInputFiles(berkas('a.pdf', pdf, 'application/pdf'));
  await galatDialog(d, 'Pembaca PDF tidak bisa dimuat.');
  await page.unroute('**/vendor/pdfjs/pdf.min.js');
  await d.locator('input[type=file]').setInputFiles(berkas('a.pdf', pdf, 'application/pdf'));
  await d.locator('h3', { hasText: 'Hasil baca PDF: a.pdf' }).waitFor();
  assert.equal(await d.locator('.galat-form').isHidden(), true);
  assert.match(await d.locator('textarea.impor-teks').inputValue(), /^No\tUraian\tSat\tVol\n1\tGalian\tm3\t4$/);
  await ctx.close();
});

test('tata letak PDF: dari potongan teks ke baris tabel', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: UKURAN[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  const p = (x, y, w, s) => ({ x, y, w, s });
  const JUDUL = [p(50, 800, 15, 'No'), p(100, 800, 80, 'Uraian Pekerjaan'), p(300, 800, 30, 'Satuan'), p(360, 800, 30, 'Volume')];
  const kasus = [
    {
      nama: 'uraian terlipat tiga baris dan judul bagian kapital dua baris; baris jumlah kapital tidak disambung',
      halaman: [[...JUDUL,
        p(50, 780, 4, 'I'), p(100, 780, 140, 'PEKERJAAN PERSIAPAN DAN'), p(100, 770, 80, 'PEMBONGKARAN'),
        p(50, 750, 5, '1'), p(100, 750, 120, 'Pembersihan lapangan dan'), p(302, 750, 12, 'm2'), p(365, 750, 15, '120'),
        p(100, 740, 70, 'perataan tanah'), p(100, 730, 60, 'sekitar lokasi'),
        p(50, 700, 8, 'II'), p(100, 700, 90, 'PEKERJAAN TANAH'), p(100, 690, 70, 'SUBTOTAL II')]],
      baris: [['No', 'Uraian Pekerjaan', 'Satuan', 'Volume'], ['I', 'PEKERJAAN PERSIAPAN DAN PEMBONGKARAN', '', ''],
        ['1', 'Pembersihan lapangan dan perataan tanah sekitar lokasi', 'm2', '120'],
        ['II', 'PEKERJAAN TANAH', '', ''], ['', 'SUBTOTAL II', '', '']],
    },
    {
      nama: 'dua judul dalam satu potongan dibagi menurut jumlah huruf',
      halaman: [[p(50, 800, 15, 'No'), p(100, 800, 40, 'Uraian'), p(300, 800, 55, 'Sat. Volume'), p(420, 800, 60, 'Harga Satuan'),
        p(50, 780, 5, '1'), p(100, 780, 30, 'Galian'), p(302, 780, 10, 'm3'), p(332, 780, 18, '12,5'), p(430, 780, 35, '150.000')]],
      baris: [['No', 'Uraian', 'Sat.', 'Volume', 'Harga Satuan'], ['1', 'Galian', 'm3', '12,5', '150.000']],
    },
    {
      nama: 'baris lanjutan "(Rp)" dan judul halaman yang berulang dibuang',
      halaman: [1, 2].map((n) => [
        p(50, 800, 15, 'No'), p(100, 800, 80, 'Uraian Pekerjaan'), p(300, 800, 15, 'Vol'), p(360, 800, 55, 'Harga Satuan'), p(440, 800, 55, 'Jumlah Harga'),
        p(375, 790, 20, '(Rp)'), p(455, 790, 20, '(Rp)'),
        p(50, 770, 5, String(n)), p(100, 770, 50, n === 1 ? 'Galian tanah' : 'Urugan'), p(302, 770, 10, '10'), p(365, 770, 30, '50.000'), p(445, 770, 35, '500.000')]),
      baris: [['No', 'Uraian Pekerjaan', 'Vol', 'Harga Satuan', 'Jumlah Harga'],
        ['1', 'Galian tanah', '10', '50.000', '500.000'], ['2', 'Urugan', '10', '50.000', '500.000']],
    },
    {
      nama: 'satuan dan volume satu potongan; kata di kolom nomor pindah ke uraian; romawi dan huruf tetap nomor',
      halaman: [[...JUDUL,
        p(50, 780, 5, '1'), p(100, 780, 30, 'Galian'), p(300, 780, 35, 'm3 12,5'),
        p(48, 765, 18, 'Dan'), p(100, 765, 30, 'Urugan'), p(302, 765, 12, 'm2'), p(365, 765, 5, '4'),
        p(50, 750, 8, 'IV'), p(100, 750, 80, 'PEKERJAAN ATAP'),
        p(50, 735, 5, 'A'), p(100, 735, 40, 'Kusen'), p(305, 735, 5, '7')]],
      baris: [['No', 'Uraian Pekerjaan', 'Satuan', 'Volume'], ['1', 'Galian', 'm3', '12,5'], ['', 'Dan Urugan', 'm2', '4'],
        ['IV', 'PEKERJAAN ATAP', '', ''], ['A', 'Kusen', '', '7']],
    },
    {
      nama: 'teks sel tengah di atas nomornya, satuan dan volume yang turun ke baris berikut',
      halaman: [[...JUDUL,
        p(100, 771, 70, 'Pekerjaan pondasi'), p(50, 762, 5, '1'), p(302, 762, 12, 'm3'), p(365, 762, 5, '5'),
        p(50, 740, 5, '2'), p(100, 740, 45, 'Galian batu'), p(302, 728, 12, 'm3'), p(365, 728, 5, '8')]],
      baris: [['No', 'Uraian Pekerjaan', 'Satuan', 'Volume'], ['1', 'Pekerjaan pondasi', 'm3', '5'], ['2', 'Galian batu', 'm3', '8']],
    },
    {
      nama: 'judul harga di baris atas "Volume" menjadi kolom sendiri; baris nomor kolom bukan pekerjaan',
      halaman: [[p(420, 812, 55, 'Harga Satuan'), p(500, 812, 55, 'Jumlah Harga'), ...JUDUL,
        p(55, 788, 5, '1'), p(130, 788, 5, '2'), p(310, 788, 5, '3'), p(370, 788, 5, '4'), p(440, 788, 5, '5'), p(515, 788, 30, '6 = 4 x 5'),
        p(50, 770, 5, '1'), p(100, 770, 50, 'Galian tanah'), p(302, 770, 12, 'm3'), p(365, 770, 18, '12,5'), p(430, 770, 35, '150.000'), p(505, 770, 40, '1.875.000')]],
      baris: [['No', 'Uraian Pekerjaan', 'Satuan', 'Volume', 'Harga Satuan', 'Jumlah Harga'], ['1', 'Galian tanah', 'm3', '12,5', '150.000', '1.875.000']],
    },
    {
      nama: 'judul atas satu kolom melengkapi judulnya; judul atas dua kolom hanya mengelompokkan',
      halaman: [[p(300, 812, 90, 'Pekerjaan Kuantitas'), p(430, 812, 30, 'Harga'), ...JUDUL, p(430, 800, 30, '(Rp)'),
        p(50, 780, 5, '1'), p(100, 780, 30, 'Galian'), p(302, 780, 12, 'm3'), p(365, 780, 5, '5'), p(432, 780, 25, '90.000')]],
      baris: [['No', 'Uraian Pekerjaan', 'Satuan', 'Volume', 'Harga (Rp)'], ['1', 'Galian', 'm3', '5', '90.000']],
    },
    {
      nama: 'baris pertama uraian di atas nomornya tidak menempel ke judul bagian atau ke pekerjaan di atasnya',
      halaman: [[...JUDUL,
        p(50, 780, 4, 'I'), p(100, 780, 100, 'PEKERJAAN PERSIAPAN'),
        p(100, 766, 80, 'Pembersihan lapangan'), p(50, 756, 5, '1'), p(100, 756, 50, 'dan perataan'), p(302, 756, 12, 'm2'), p(365, 756, 15, '120'),
        p(100, 746, 25, 'tanah'),
        p(50, 726, 5, '2'), p(100, 726, 30, 'Urugan'), p(302, 726, 12, 'm3'), p(365, 726, 5, '5'),
        p(100, 712, 55, 'Pasangan batu'), p(50, 702, 5, '3'), p(100, 702, 35, 'kali 1:4'), p(302, 702, 12, 'm3'), p(365, 702, 5, '7')]],
      baris: [['No', 'Uraian Pekerjaan', 'Satuan', 'Volume'], ['I', 'PEKERJAAN PERSIAPAN', '', ''],
        ['1', 'Pembersihan lapangan dan perataan tanah', 'm2', '120'], ['2', 'Urugan', 'm3', '5'], ['3', 'Pasangan batu kali 1:4', 'm3', '7']],
    },
    {
      nama: 'halaman rekapitulasi tidak menambah bagian kosong; bagian berikutnya sesudah judul kolom dibaca lagi',
      halaman: [[...JUDUL, p(50, 780, 4, 'I'), p(100, 780, 100, 'PEKERJAAN PERSIAPAN'),
        p(50, 765, 5, '1'), p(100, 765, 30, 'Galian'), p(302, 765, 12, 'm3'), p(365, 765, 5, '5')],
      [p(200, 810, 90, 'REKAPITULASI'), p(50, 790, 15, 'No'), p(100, 790, 80, 'Uraian Pekerjaan'), p(440, 790, 55, 'Jumlah Harga'),
        p(50, 770, 4, 'I'), p(100, 770, 100, 'PEKERJAAN PERSIAPAN'), p(450, 770, 5, '0'),
        p(50, 755, 8, 'II'), p(100, 755, 100, 'PEKERJAAN TANAH'), p(450, 755, 5, '0'), p(100, 740, 50, 'JUMLAH'), p(450, 740, 5, '0')],
      [...JUDUL, p(50, 780, 8, 'II'), p(100, 780, 90, 'PEKERJAAN TANAH'),
        p(50, 765, 5, '1'), p(100, 765, 30, 'Urugan'), p(302, 765, 12, 'm3'), p(365, 765, 5, '2')]],
      baris: [['No', 'Uraian Pekerjaan', 'Satuan', 'Volume'], ['I', 'PEKERJAAN PERSIAPAN', '', ''], ['1', 'Galian', 'm3', '5'],
        ['II', 'PEKERJAAN TANAH', '', ''], ['1', 'Urugan', 'm3', '2']],
    },
    {
      nama: 'tanpa baris judul: sel dipisah pada celah 4 satuan atau lebih, spasi hanya bila celah lebih dari 1',
      halaman: [[p(50, 800, 30, 'Daftar'), p(82, 800, 25, 'harga'), p(200, 800, 10, 'x'), p(50, 780, 10, 'AB'), p(61, 780, 10, 'CD'), p(75, 780, 10, 'EF')]],
      baris: [['Daftar harga', 'x'], ['ABCD', 'EF']],
    },
  ];
  for (const k of kasus) {
    const hasil = await page.evaluate((h) => globalThis.KESTROVA.LAYAR.pdfKeTabel.dariPotongan(h), k.halaman);
    assert.deepEqual(hasil, k.baris, k.nama);
  }
  // A bill that a spreadsheet program printed to PDF (uji/README.md beside
  // the reader): price titles on the row above "Volume", the column
  // numbers under the header, figures set flush right under titles set
  // flush left. The page footer is a row without description, which the
  // check ignores.
  const pdf = [...readFileSync(join(AKAR, 'inti/src/format/uji/boq-dua-baris.pdf'))];
  assert.deepEqual(await page.evaluate((b) => globalThis.KESTROVA.LAYAR.pdfKeTabel(new Uint8Array(b)), pdf), [
    ['No', 'Uraian Pekerjaan', 'Satuan', 'Volume', 'Harga Satuan', 'Jumlah Harga'], ['I', 'PEKERJAAN PERSIAPAN', '', '', '', ''],
    ['1', 'Pembersihan lapangan', 'm2', '150', '10000', '1500000'], ['2', 'Pengukuran dan bouwplank', "m'", '60', '25000', '1500000'],
    ['II', 'PEKERJAAN TANAH', '', '', '', ''], ['1', 'Galian tanah pondasi', 'm3', '12.5', '90000', '1125000'], ['', '', 'Page', '1', '', '']]);
  const tanpaTeks = await page.evaluate(() => { try { globalThis.KESTROVA.LAYAR.pdfKeTabel.dariPotongan([[p0()]]); } catch (e) { return e.message; } function p0() { return { x: 1, y: 1, w: 1, s: '  ' }; } return ''; });
  assert.match(tanpaTeks, /^PDF ini tidak berisi teks/);
  await ctx.close();
});

test('impor berkas dari program spreadsheet: baris nomor kolom, sel dua baris, teks Unicode', { skip: lewati }, async () => {
  const id = (await op('proyek.buat', { nama: 'Kantor Desa', lokasi: 'Kab. Bandung', sektor: 'ck' })).id;
  const ctx = await browser.newContext({ viewport: UKURAN[0][1] });
  const page = await bukaRab(ctx, id);
  for (const nama of ['boq-nomor.xlsx', 'boq-nomor.csv', 'boq-nomor-unicode.txt']) {
    const d = await bukaDialog(page);
    await d.locator('input[type=file]').setInputFiles(berkas(nama, readFileSync(join(AKAR, 'inti/src/format/uji', nama))));
    await d.locator('select[aria-label="Lembar"]').waitFor();
    // The header guess lands below the column numbers; the columns keep
    // the titles above them.
    assert.equal(await d.locator('input[aria-label="Baris judul kolom"]').inputValue(), '4', nama);
    const pilihan = async (label) => d.locator(`select[aria-label="${label}"]`).evaluate((s) => s.options[s.selectedIndex].text);
    assert.deepEqual(await Promise.all(['Nomor', 'Uraian pekerjaan', 'Satuan', 'Volume'].map(pilihan)),
      ['A: No', 'B: Uraian Pekerjaan', 'C: Satuan', 'D: Volume'], nama);
    await d.locator('button:has-text("Periksa & usulkan AHSP")').click();
    await d.locator('#tabel-impor-boq').waitFor();
    assert.match(await d.locator('.impor-ringkas').innerText(), /^2 bagian, 4 pekerjaan\./, nama);
    assert.equal(await d.locator('.impor-hasil .peringatan').count(), 0, nama);
    const uraian = await d.locator('#tabel-impor-boq tr.impor-pekerjaan td:nth-child(2)').allInnerTexts();
    assert.equal(uraian.length, 4, nama);
    assert.match(uraian[2], /^Beton sloof 15\/20 cm,\s+mutu K-225/, nama);
    await d.locator('button:has-text("Batal")').click();
  }
  await ctx.close();
});

test('impor berkas dua halaman: judul berulang dilewati, baris tersembunyi hanya bila diambil', { skip: lewati }, async () => {
  const id = (await op('proyek.buat', { nama: 'Gudang Desa', lokasi: 'Kab. Garut', sektor: 'ck' })).id;
  const ctx = await browser.newContext({ viewport: UKURAN[0][1] });
  const page = await bukaRab(ctx, id);
  const isi = readFileSync(join(AKAR, 'inti/src/format/uji/boq-halaman.xlsx'));
  for (const ambil of [false, true]) {
    const d = await bukaDialog(page);
    await d.locator('input[type=file]').setInputFiles(berkas('boq-halaman.xlsx', isi));
    await d.locator('select[aria-label="Lembar"]').waitFor();
    await d.locator('button:has-text("Periksa & usulkan AHSP")').click();
    await d.locator('#tabel-impor-boq').waitFor();
    assert.match(await d.locator('.impor-ringkas').innerText(), /^2 bagian, 5 pekerjaan\./);
    assert.match(await d.locator('.impor-tersembunyi').innerText(), /^1 baris disembunyikan di file/);
    const kotak = d.locator('input[aria-label="Ambil baris 7"]');
    assert.equal(await kotak.isChecked(), false);
    assert.match(await kotak.locator('xpath=ancestor::tr').getAttribute('class'), /redup/);
    if (ambil) await kotak.check();
    await d.locator('button:has-text("Masukkan ke RAB")').click();
    await pesanTampil(page, new RegExp(`^2 bagian dan ${ambil ? 6 : 5} pekerjaan dimasukkan`));
  }
  await ctx.close();
});

test('AHSP bersatuan lain tetap usulan: tidak dipasangkan, kedua satuan tampil, dihitung di ringkasan', { skip: lewati }, async () => {
  const id = (await op('proyek.buat', { nama: 'Puskesmas Pembantu', lokasi: 'Kab. Banyumas', sektor: 'ck' })).id;
  // A line worded exactly as a library analysis: once in that analysis's
  // unit (spelt another way), once in kilograms.
  const a = (await op('ahsp.cari', { proyek_id: id, q: 'galian tanah biasa', batas: 5 })).hasil.find((x) => x.satuan === 'm3');
  assert.ok(a, 'pustaka punya galian tanah ber-m3');
  const xlsx = bukuXlsx([['BoQ', [
    ['No', 'Uraian', 'Satuan', 'Volume'], ['I', 'PEKERJAAN TANAH'],
    ['1', a.uraian, 'M³', 10], ['2', a.uraian, 'kg', 5]]]]);
  const ctx = await browser.newContext({ viewport: UKURAN[0][1] });
  const page = await bukaRab(ctx, id);
  const d = await bukaDialog(page);
  await d.locator('input[type=file]').setInputFiles(berkas('BoQ satuan.xlsx', xlsx));
  await d.locator('select[aria-label="Lembar"]').waitFor();
  await d.locator('button:has-text("Periksa & usulkan AHSP")').click();
  await d.locator('#tabel-impor-boq').waitFor();
  assert.match(await d.locator('.impor-ringkas').innerText(), /^1 bagian, 2 pekerjaan\. 1 pekerjaan langsung dipasangkan AHSP/);
  assert.equal(await d.locator('.impor-beda-satuan').innerText(),
    '1 pekerjaan tidak dipasangkan otomatis karena AHSP usulan teratasnya bersatuan lain dari BoQ (ditandai ≠); pilih sendiri bila memang cocok.');
  const [sama, lain] = [0, 1].map((i) => d.locator('#tabel-impor-boq tr.impor-pekerjaan').nth(i));
  const pertama = (tr) => tr.locator('select option').first();
  assert.equal(await sama.locator('select').inputValue(), await pertama(sama).getAttribute('value'));
  assert.notEqual(await sama.locator('select').inputValue(), '');
  assert.equal(await sama.locator('.impor-satuan').count(), 0);
  assert.doesNotMatch(await pertama(sama).innerText(), /≠/);
  assert.equal(await lain.locator('select').inputValue(), '');
  assert.match(await lain.getAttribute('class'), /tanpa-ahsp/);
  const usul = await pertama(lain).innerText();
  const [, satuanUsul] = usul.match(/^\d+% · \S+ — .+ \((\S+) ≠ kg di BoQ\)$/) || [];
  assert.ok(satuanUsul, usul);
  assert.equal(await lain.locator('.impor-satuan').innerText(), `≠ AHSP teratas bersatuan ${satuanUsul}, BoQ kg: tidak dipasangkan otomatis`);
  // The user may still take it: the line goes in with the chosen analysis.
  const kirim = [];
  page.on('request', (r) => { if (r.url().endsWith('/api/rab.impor_terapkan')) kirim.push(JSON.parse(r.postData())); });
  const kodeSama = await sama.locator('select').inputValue();
  const kodeLain = await pertama(lain).getAttribute('value');
  await lain.locator('select').selectOption(kodeLain);
  await d.locator('button:has-text("Masukkan ke RAB")').click();
  await pesanTampil(page, '1 bagian dan 2 pekerjaan dimasukkan (2 dengan AHSP, 0 perlu harga).');
  assert.deepEqual(kirim[0].baris.slice(1).map((b) => [b.satuan, b.kode]), [['M³', kodeSama], ['kg', kodeLain]]);
  await ctx.close();
});
