// Pictures of the chapters "Daftar proyek dan proyek baru" and "Menyusun
// RAB": the project list, the new-project dialog, the RAB tab with a volume
// being edited and its recap, the add-item dialog in both modes and the
// analysis breakdown of a unit price.
export default async function ({ page, op, foto, fotoLayar }) {
  const ke = (a) => page.evaluate((x) => { location.hash = x; }, a);

  // A few projects so that the list looks like an office's.
  const kantor = (await op('proyek.buat', {
    nama: 'Pembangunan Ruang Kelas Baru SDN 2 Sukamaju', jenis: 'pemerintah', lokasi: 'Kab. Bandung', tahun: 2027,
    pemilik: 'Dinas Pendidikan Kab. Bandung', contoh: 'rkb',
  })).id;
  await op('proyek.buat', { nama: 'Rumah Tinggal Bapak Hendra', jenis: 'swasta', lokasi: 'Kota Jakarta Pusat', tahun: 2027, pemilik: 'Hendra Wijaya', contoh: 'r1' });
  await op('proyek.buat', { nama: 'Pagar dan Paving Balai Desa', jenis: 'pemerintah', lokasi: 'Kab. Bandung', tahun: 2027, pemilik: 'Pemerintah Desa Sukamaju', contoh: 'pgr' });
  await ke('#/');
  await page.locator('#tabel-proyek tbody tr').nth(2).waitFor();
  await fotoLayar('rab-daftar.jpg');

  // The new-project dialog, filled in, from a sample.
  await page.click('.kepala-daftar button:has-text("+ Proyek baru")');
  const dlg = page.locator('.dialog');
  await dlg.locator('input[name=nama]').fill('Gedung Kantor Desa Sukamaju');
  await dlg.locator('select[aria-label=Provinsi]').selectOption({ label: 'Jawa Barat' });
  await dlg.locator('select[aria-label="Kabupaten/kota"]').selectOption('Kab. Bandung');
  await dlg.locator('input[name=pemilik]').fill('Pemerintah Desa Sukamaju');
  await dlg.locator('select[name=contoh]').selectOption('gk2');
  await foto('rab-proyek-baru.jpg');
  await dlg.locator('button:has-text("Batal")').click();

  // The RAB tab of a project made from a sample.
  await ke('#/proyek/' + kantor + '/rab');
  await page.locator('#tabel-rab').waitFor();
  await fotoLayar('rab-tab.jpg');

  // A volume being typed in the table itself.
  const vol = page.locator('#tabel-rab input[data-kolom=volume]').nth(2);
  await vol.scrollIntoViewIfNeeded();
  await vol.fill('125,5');
  const kotak = await page.locator('#tabel-rab').boundingBox();
  const baris = await vol.boundingBox();
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  await foto('rab-ubah-volume.jpg', { clip: { x: kotak.x, y: Math.max(0, baris.y - 150), width: kotak.width, height: 300 } });
  await vol.press('Escape');

  // The recap under the table, with the amount in words.
  await page.locator('#rekap-rab').scrollIntoViewIfNeeded();
  const rekap = await page.locator('#rekap-rab').boundingBox();
  await foto('rab-rekap.jpg', { clip: { x: kotak.x, y: Math.max(0, rekap.y - 140), width: kotak.width, height: rekap.height + 160 } });

  // Adding an item from the library, then a free item.
  await page.evaluate(() => scrollTo(0, 0));
  await page.locator('#tabel-rab button:has-text("+ Tambah pekerjaan")').nth(1).click();
  await dlg.locator('.butir-ahsp').first().waitFor();
  await dlg.locator('input[type=search]').fill("beton f'c 20 MPa manual");
  await dlg.locator('.keterangan-cari', { hasText: 'AHSP · CK-2025' }).waitFor();
  await page.waitForTimeout(400);
  await dlg.locator('.butir-ahsp').first().click();
  await page.keyboard.type('8,4');
  await foto('rab-tambah-ahsp.jpg');
  await dlg.locator('.seg-mode button:has-text("Item bebas")').click();
  await dlg.locator('.mode-bebas input[name=uraian]').fill('Sewa scaffolding');
  await dlg.locator('.mode-bebas input[name=satuan]').fill('bulan');
  await dlg.locator('.mode-bebas input[name=volume]').fill('2');
  await dlg.locator('.mode-bebas input[name=hs_manual]').fill('3.500.000');
  await dlg.locator('select[name=jenis_biaya]').selectOption('sewa');
  await foto('rab-tambah-bebas.jpg');
  await dlg.locator('button:has-text("Batal")').click();

  // The analysis behind a unit price.
  await page.locator('#tabel-rab button.hs-link').first().click();
  await dlg.locator('#tabel-rinci').waitFor();
  await foto('rab-rincian.jpg');
  await dlg.locator('button:has-text("Tutup")').click();
  await ke('#/');
}
