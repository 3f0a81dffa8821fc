// Pictures of the chapters "Info proyek dan pengaturan perusahaan" and
// "Mencetak dan mengekspor dokumen penawaran": the company profile typed in
// its dialog, one priced and scheduled house project with an SMKK
// breakdown, its info tab, the print dialog, the print page in its themes
// and a workbook saved into Downloads.
import { mkdirSync } from 'node:fs';

export default async function ({ page, op, foto, fotoLayar }) {
  const info = await op('info', {});
  const contoh = (info.contoh.find((c) => c.id === 'r1') || info.contoh[0]).id;
  const { id } = await op('proyek.buat', {
    nama: 'Rumah Dinas Kepala Puskesmas Tipe 45', jenis: 'pemerintah', contoh, lokasi: 'Kota Surabaya',
    pemilik: 'Dinas Kesehatan Kota Surabaya', tahun: 2027,
  });
  const smkk = (await op('komponen.buat', { proyek_id: id, nama: 'Penerapan SMKK', satuan: 'ls', jenis: 'B' })).kode;
  await op('harga.rincian_simpan', {
    proyek_id: id, kode: smkk, termasuk_bu: true, baris: [
      { kelompok: 'Penyiapan dokumen penerapan SMKK', uraian: 'Penyusunan RKK dan RMPK', satuan: 'set', volume: '1', harga: '1500000' },
      { kelompok: 'Alat pelindung kerja (APK) dan alat pelindung diri (APD)', uraian: 'Helm pelindung', satuan: 'bh', volume: '8', harga: '75000' },
      { kelompok: 'Alat pelindung kerja (APK) dan alat pelindung diri (APD)', uraian: 'Rompi keselamatan', satuan: 'bh', volume: '8', harga: '60000' },
      { kelompok: 'Rambu-rambu yang diperlukan', uraian: 'Rambu K3 dan papan informasi', satuan: 'ls', volume: '1', harga: '650000' },
    ],
  });
  await op('jadwal.otomatis', { proyek_id: id, minggu: '14' });
  const idE = encodeURIComponent(id);
  const ke = (alamat) => page.evaluate((a) => { location.hash = a; }, alamat);
  const tutupDialog = () => page.evaluate(() => document.querySelectorAll('.dialog .kpl button').forEach((b) => b.click()));

  // The company profile, from the project list.
  await ke('#/');
  const tombolPt = page.locator('button', { hasText: 'Pengaturan perusahaan' });
  await tombolPt.first().waitFor();
  await tombolPt.first().click();
  const dpt = page.locator('.dialog', { hasText: 'Pengaturan perusahaan' });
  await dpt.locator('input[name=nama]').waitFor();
  const pt = {
    nama: 'CV Karya Mandiri Zozidazize', alamat: 'Jl. Veteran No. 12', kota: 'Surabaya', telepon: '031-5551234',
    email: 'kantor@karyamandiri.co.id', direktur: 'Ir. Bambang Prasetyo, M.T.', jabatan: 'Direktur',
    npwp: '0123.4567.8901.2345',
  };
  for (const [k, v] of Object.entries(pt)) await dpt.locator(`input[name=${k}]`).fill(v);
  await page.setViewportSize({ width: 1100, height: 800 });
  await foto('cetak-perusahaan.jpg');
  await page.setViewportSize({ width: 1100, height: 700 });
  await dpt.locator('button:has-text("Simpan")').click();
  await page.locator('#pesan', { hasText: 'Pengaturan perusahaan disimpan.' }).waitFor();

  // The info tab, and the question after a change of location.
  await ke('#/proyek/' + idE + '/info');
  await page.locator('#info-data input[name=nama]').waitFor();
  await page.fill('#info-data input[name=hps]', '315.000.000');
  await fotoLayar('cetak-info.jpg');
  await page.selectOption('#info-data select[aria-label=Provinsi]', { label: 'Jawa Barat' });
  await page.selectOption('#info-data select[aria-label="Kabupaten/kota"]', 'Kota Bandung');
  await page.click('button:has-text("Simpan perubahan")');
  await page.locator('.dialog', { hasText: 'Lokasi berubah' }).waitFor();
  await foto('cetak-lokasi.jpg');
  // The project stays in Surabaya for the documents below.
  await page.click('.dialog button:has-text("Batal")');
  await page.locator('.kepala-proyek', { hasText: 'Kota Bandung' }).waitFor();
  await op('proyek.ubah', { id, lokasi: 'Kota Surabaya' });

  // The print and export dialog.
  await ke('#/proyek/' + idE + '/rab');
  await page.locator('.kepala-proyek button', { hasText: 'Cetak / Ekspor' }).click();
  const d = page.locator('.dialog', { hasText: 'Cetak / Ekspor dokumen penawaran' });
  await d.waitFor();
  await d.locator('input[value=jadwal]').check();
  await foto('cetak-dialog.jpg');

  // A workbook saved by the program's own window into Downloads. The
  // picture-taking program runs on a fresh data folder whose Downloads
  // folder does not exist yet; the first refusal names it.
  try {
    await op('desktop.simpan', { nama: 'coba.txt', data: 'Y29iYQ==' });
  } catch (e) {
    const m = /Gagal menyimpan ke (.+?): /.exec(e.message || '');
    if (m) mkdirSync(m[1], { recursive: true });
  }
  await d.locator('button:has-text("Unduh Excel (semua)")').click();
  await page.locator('#pesan', { hasText: /Tersimpan di Unduhan|Excel diunduh/ }).waitFor();
  await foto('cetak-excel.jpg');
  await tutupDialog();

  // The print page: the formal theme, then the two offer themes.
  const semua = 'rekap,rab,hsp,analisa,harga,rincian,kebutuhan,jadwal';
  await page.evaluate(() => localStorage.setItem('erp-tema-cetak', JSON.stringify({ tema: 'resmi', warna: 'teal' })));
  await ke('#/proyek/' + idE + '/cetak/' + semua);
  await page.locator('.lembar[data-dok=jadwal]').waitFor();
  await page.locator('.lembar[data-dok=rekap]').scrollIntoViewIfNeeded();
  await page.evaluate(() => scrollTo(0, 0));
  await fotoLayar('cetak-pratinjau.jpg');
  await page.selectOption('select[name=tema]', 'garis');
  await page.evaluate(() => { scrollTo(0, 0); document.getElementById('pesan').hidden = true; });
  await page.waitForTimeout(300);
  // The whole cover sheet, shrunk to fit a picture.
  const kotak = await page.locator('.lembar.sampul').boundingBox();
  await foto('cetak-garis.jpg', { fullPage: true, clip: { x: kotak.x, y: kotak.y, width: kotak.width, height: kotak.height } });
  await page.selectOption('select[name=tema]', 'blok');
  await page.selectOption('select[name=warna]', 'laut');
  await page.evaluate(() => { document.querySelector('.lembar[data-dok=rekap]').scrollIntoView(); scrollBy(0, -60); });
  await foto('cetak-blok.jpg');
  await page.evaluate(() => { document.querySelector('.lembar[data-dok=rincian]').scrollIntoView(); scrollBy(0, -60); });
  await foto('cetak-rincian.jpg');
  await page.evaluate(() => { document.querySelector('.lembar[data-dok=jadwal] .kurva-cetak').scrollIntoView({ block: 'end' }); });
  await foto('cetak-jadwal.jpg');
  await page.evaluate(() => localStorage.removeItem('erp-tema-cetak'));
  await ke('#/');
}
