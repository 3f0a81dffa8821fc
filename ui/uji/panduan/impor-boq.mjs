// Pictures of the chapter "Impor daftar kuantitas (BoQ)": the dialog with a
// workbook's sheet, header row and columns, the checked rows with warnings
// and proposed analyses, the text box of a PDF, and the RAB after the import.
import { bukuXlsx } from '../xlsx-kecil.mjs';

const BOQ = [
  ['DAFTAR KUANTITAS DAN HARGA'],
  ['Pekerjaan: Pembangunan Gedung Serbaguna Desa Sukamaju'],
  ['No', 'Uraian Pekerjaan', 'Satuan', 'Volume', 'Harga Satuan (Rp)', 'Jumlah Harga (Rp)'],
  ['I', 'PEKERJAAN PERSIAPAN'],
  ['1', 'Pembersihan lahan dan pengupasan permukaan tanah', 'm2', 320],
  ['2', 'Pengukuran dan pemasangan bouwplank', "m'", 86],
  ['4', 'Papan nama proyek', '', 1],
  ['', 'Jumlah Pekerjaan I'],
  ['II', 'PEKERJAAN TANAH DAN PONDASI'],
  ['1', 'Galian tanah pondasi', 'm3', 42.5],
  ['2', 'Urugan pasir bawah pondasi', 'm3', 6.2],
  ['3', 'Pondasi batu belah 1 SP : 4 PP', 'm3', 28.75],
  ['', 'Jumlah Pekerjaan II'],
  ['III', 'PEKERJAAN BETON', '', '-'],
  ['1', "Beton mutu f'c 20 MPa untuk sloof", 'm3', 4.8],
  ['2', 'Pembesian dengan besi ulir', 'kg', 620],
  ['', 'PPN 11%'],
];

export default async function ({ page, ctx, op, foto }) {
  const ke = (a) => page.evaluate((x) => { location.hash = x; }, a);
  const id = (await op('proyek.buat', {
    nama: 'Gedung Serbaguna Desa Sukamaju', jenis: 'pemerintah', lokasi: 'Kab. Bandung', tahun: 2027,
    pemilik: 'Pemerintah Desa Sukamaju', sektor: 'ck',
  })).id;
  await ke('#/proyek/' + id + '/rab');
  await page.locator('#rab-kosong').waitFor();

  await page.locator('#rab-kosong button:has-text("Impor daftar kuantitas (Excel/PDF)…")').click();
  const d = page.locator('.dialog', { hasText: 'Impor daftar kuantitas (BoQ)' });
  await d.waitFor();
  await d.locator('input[type=file]').setInputFiles({
    name: 'BoQ Gedung Serbaguna.xlsx', mimeType: 'application/octet-stream',
    buffer: bukuXlsx([['Rekap', [['Rekapitulasi'], ['I', 'Pekerjaan persiapan']]], ['BoQ', BOQ]]),
  });
  await d.locator('select[aria-label="Lembar"]').selectOption({ index: 1 });
  await d.locator('.impor-peta select').first().waitFor();
  await foto('boq-kolom.jpg');

  await d.locator('button:has-text("Periksa & usulkan AHSP")').click();
  await d.locator('#tabel-impor-boq').waitFor();
  await page.waitForTimeout(300);
  await d.locator('.bdn').evaluate((e) => { e.scrollTop = 0; });
  await foto('boq-periksa.jpg');
  await d.locator('.impor-cocok input').check();
  await d.locator('button:has-text("Masukkan ke RAB")').click();
  await page.locator('#tabel-rab tr.bagian', { hasText: 'PEKERJAAN BETON' }).waitFor();
  await page.evaluate(() => scrollTo(0, 0));
  await foto('boq-rab.jpg');

  // A PDF printed from a table: its text is shown for correction first.
  const cetak = await ctx.newPage();
  await cetak.setContent(`<style>body{font:11px sans-serif}td,th{padding:3px 10px;text-align:left}</style>
    <table><tr><th>No</th><th>Uraian Pekerjaan</th><th>Satuan</th><th>Volume</th></tr>
    <tr><td>IV</td><td>PEKERJAAN ATAP</td><td></td><td></td></tr>
    <tr><td>1</td><td>Rangka atap baja ringan</td><td>m2</td><td>210</td></tr>
    <tr><td>2</td><td>Penutup atap genteng beton</td><td>m2</td><td>210</td></tr>
    <tr><td>3</td><td>Lisplank GRC lebar 20 cm</td><td>m'</td><td>64</td></tr></table>`);
  const pdf = await cetak.pdf({ format: 'A4' });
  await cetak.close();
  await page.locator('.alat-rab button:has-text("Impor daftar kuantitas (Excel/PDF)…")').click();
  await d.waitFor();
  await d.locator('input[type=file]').setInputFiles({ name: 'BoQ Atap.pdf', mimeType: 'application/pdf', buffer: pdf });
  await d.locator('h3', { hasText: 'Hasil baca PDF' }).waitFor();
  await foto('boq-pdf.jpg');
  await d.locator('button:has-text("Batal")').click();
}
