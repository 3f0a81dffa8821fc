// Pictures of the chapters "Harga dasar", "Kebutuhan sumber daya" and
// "Jadwal dan kurva S": one house project from the built-in template, priced
// by location, with a lump-sum component and a breakdown, then scheduled.
export default async function ({ page, op, foto, fotoLayar }) {
  const info = await op('info', {});
  const contoh = (info.contoh.find((c) => c.id === 'r1') || info.contoh[0]).id;
  const { id } = await op('proyek.buat', {
    nama: 'Rumah Tinggal Tipe 45 Bapak Hendra', jenis: 'swasta', contoh, lokasi: 'Kota Bandung', provinsi: 'Jawa Barat',
    pemilik: 'Hendra Wijaya', tahun: 2027,
  });
  await op('komponen.buat', { proyek_id: id, nama: 'Mobilisasi dan demobilisasi alat', satuan: 'LS', jenis: 'C' });
  const smkk = (await op('komponen.buat', { proyek_id: id, nama: 'Penerapan SMKK', satuan: 'ls', jenis: 'B' })).kode;
  await op('harga.rincian_simpan', {
    proyek_id: id, kode: smkk, baris: [
      { kelompok: 'Penyiapan RK3K', uraian: 'Penyusunan dokumen RK3K', satuan: 'set', volume: '1', harga: '750000' },
      { kelompok: 'Alat pelindung kerja dan alat pelindung diri', uraian: 'Helm, rompi, sepatu keselamatan', satuan: 'set', volume: '6', harga: '350000' },
    ],
  });
  // Two items priced by hand, so that the needs show work without a breakdown.
  const bagian = (await op('proyek.buka', { id })).rab.bagian;
  const akhir = bagian[bagian.length - 1].id;
  await op('item.tambah', { proyek_id: id, bagian_id: akhir, kode: '', uraian: 'Instalasi listrik (subkon)', satuan: 'ls', volume: 1, hs_manual: 8500000, jenis_biaya: 'subkon' });
  await op('item.tambah', { proyek_id: id, bagian_id: akhir, kode: '', uraian: 'Sewa perancah', satuan: 'hari', volume: 20, hs_manual: 75000, jenis_biaya: 'sewa' });
  const idE = encodeURIComponent(id);
  const ke = (alamat) => page.evaluate((a) => { location.hash = a; }, alamat);

  // Base prices: the automatic card, a component still without price, the sources.
  await ke('#/proyek/' + idE + '/harga');
  await page.locator('.tbl-harga').waitFor();
  await fotoLayar('jadwal-harga.jpg');
  await page.locator('.tbl-harga tr[data-kode="M.0007"] input.harga').click();
  await page.keyboard.type('14.500');
  await page.keyboard.press('Enter');
  await page.locator('#pesan', { hasText: 'Harga disimpan.' }).waitFor();
  await page.locator('#harga-otomatis button').click();
  await page.locator('#pesan', { hasText: 'harga diterapkan' }).waitFor();
  await foto('jadwal-harga-otomatis.jpg');

  // Needs of the whole project.
  await ke('#/proyek/' + idE + '/kebutuhan');
  await page.locator('#rekap-kebutuhan').waitFor();
  await fotoLayar('jadwal-kebutuhan.jpg');

  // Schedule: the proposal over 16 weeks and the S-curve.
  await ke('#/proyek/' + idE + '/jadwal');
  await page.locator('.tbl-jadwal').waitFor();
  await page.locator('input[name=minggu]').fill('16');
  await page.locator('#waktu-jadwal button', { hasText: 'Susun otomatis' }).click();
  await page.locator('#pesan', { hasText: 'Jadwal disusun.' }).waitFor();
  await foto('jadwal-kurva.jpg');
  await page.locator('.kotak-jadwal').scrollIntoViewIfNeeded();
  await page.waitForTimeout(200);
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  await foto('jadwal-tabel.jpg');
  await page.locator('#waktu-jadwal button', { hasText: 'Susun otomatis' }).click();
  await page.locator('.dialog h2', { hasText: 'Susun ulang jadwal?' }).waitFor();
  await foto('jadwal-susun-ulang.jpg');
  await page.click('.dialog button:has-text("Batal")');

  // The same schedule on a phone.
  await page.setViewportSize({ width: 390, height: 780 });
  await page.evaluate(() => globalThis.KESTROVA.segarkanLayar());
  await page.locator('.tbl-jadwal').waitFor();
  await page.locator('.kartu-kurva').scrollIntoViewIfNeeded();
  await page.waitForTimeout(200);
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  await foto('jadwal-hp.jpg');
  await page.setViewportSize({ width: 1100, height: 700 });
}
