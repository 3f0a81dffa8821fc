// Pictures of the chapter "Perubahan kontrak (CCO / addendum)": the list of
// a contracted project with one addendum in force, the creation prompt, a
// draft with a changed volume and new work, the addendum form, the
// printed attachment and the detail screen on a phone.
export default async function ({ page, op, foto, fotoLayar }) {
  const { id } = await op('proyek.buat', { nama: 'Rehabilitasi Gedung SD Negeri 2 Sidomulyo', jenis: 'pemerintah', pemilik: 'Dinas Pendidikan Kab. Sleman', lokasi: 'Kab. Sleman', tahun: 2026 });
  const b1 = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan persiapan' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b1, uraian: 'Mobilisasi dan demobilisasi', satuan: 'ls', volume: 1, hs_manual: 7500000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b1, uraian: 'Bongkar plafon lama', satuan: 'm2', volume: 240, hs_manual: 18500 });
  const b2 = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan atap dan plafon' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b2, uraian: 'Rangka atap baja ringan', satuan: 'm2', volume: 310, hs_manual: 195000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b2, uraian: 'Plafon gipsum 9 mm rangka hollow', satuan: 'm2', volume: 240, hs_manual: 135000 });
  await op('kontrak.catat', {
    proyek_id: id, nomor: 'HK.02.03/112/PPK-DISDIK/2026', tanggal: '2026-03-02', mulai: '2026-03-09', waktu_hari: '120',
    penyedia_nama: 'Ir. Bambang Prasetyo, M.T.', pihak_nama: 'Drs. Heru Wibowo',
  });
  const rab = await op('proyek.hitung', { id });
  const item = Object.fromEntries(rab.bagian.flatMap((b) => b.item).map((it) => [it.uraian, it.id]));
  const idE = encodeURIComponent(id);
  const ke = (alamat) => page.evaluate((a) => { location.hash = a; }, alamat);
  const baru = () => page.evaluate(() => globalThis.KESTROVA.nomorBaru('cco'));

  // CCO-1 already in force: the roof area measured larger.
  const c1 = await baru();
  await op('cco.buat', { proyek_id: id, id: c1, judul: 'Penyesuaian luas atap hasil pengukuran bersama' });
  await op('cco.simpan', { id: c1, waktu_tambah: 14, baris: [{ item_id: item['Rangka atap baja ringan'], vol_baru: 336.5, keterangan: 'hasil ukur bersama' }] });
  for (const aksi of ['ajukan', 'setujui']) await op('cco.status', { id: c1, aksi });
  await op('cco.status', { id: c1, aksi: 'berlaku', addendum_nomor: 'ADD-01/HK.02.03/112/2026', addendum_tanggal: '2026-04-13' });

  // The list and the creation prompt.
  await ke('#/proyek/' + idE + '/cco');
  await page.locator('#tabel-cco').waitFor();
  await fotoLayar('cco-daftar.jpg');
  await page.click('#buat-cco');
  const tanya = page.locator('.dialog', { hasText: 'Usulan perubahan (CCO)' });
  await tanya.locator('input').fill('Pekerjaan tambah talang dan pengurangan bongkar plafon');
  await foto('cco-buat.jpg');
  await tanya.locator('button:has-text("Simpan")').click();
  await page.locator('#detail-cco').waitFor();

  // A draft: one volume lowered, one new work with its own section.
  await page.click('#cco-tambah-item');
  await page.locator('.dialog [aria-label="Cari pekerjaan"]').fill('bongkar plafon');
  await page.locator('.dialog [role=option]', { hasText: 'Bongkar plafon lama' }).click();
  await page.fill('[aria-label="Volume baru Bongkar plafon lama"]', '180');
  await page.locator('#tabel-baris-cco tbody tr').first().locator('[aria-label="Keterangan"]').fill('ruang guru tetap');
  await page.click('#cco-tambah-baru');
  const b = page.locator('#tabel-baris-cco tbody tr').nth(1);
  await b.locator('[aria-label="Uraian pekerjaan tambah"]').fill('Talang datar seng BJLS 0,4 lebar 60 cm');
  await b.locator('[aria-label="Bagian"]').selectOption({ label: '+ bagian baru…' });
  await b.locator('[aria-label="Item asal"]').click();
  await page.locator('.dialog [aria-label="Cari pekerjaan"]').fill('rangka atap');
  await page.locator('.dialog [role=option]', { hasText: 'Rangka atap baja ringan' }).click();
  await b.locator('[aria-label="Satuan"]').fill('m');
  await b.locator('[aria-label="Harga satuan"]').fill('165.000');
  await b.locator('[aria-label="Volume pekerjaan tambah"]').fill('64');
  await page.fill('#cco-isian [name=alasan]', 'Usulan konsultan pengawas: talang bocor; plafon ruang guru masih baik.');
  await page.fill('#cco-isian [name=waktu_tambah]', '7');
  await page.click('#cco-simpan');
  await page.locator('#pesan', { hasText: 'Usulan disimpan.' }).waitFor();
  await page.locator('#tabel-baris-cco tbody tr').nth(1).waitFor();
  // Tall enough for the value panel, the form and the lines together.
  await page.setViewportSize({ width: 1100, height: 1250 });
  await fotoLayar('cco-draf.jpg');
  await page.setViewportSize({ width: 1100, height: 700 });

  // The detail screen on a phone.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  await page.locator('#tabel-baris-cco').scrollIntoViewIfNeeded();
  await foto('cco-hp.jpg');
  await page.setViewportSize({ width: 1100, height: 700 });

  // Submitted and approved; the addendum prompt.
  await page.click('#cco-alur button:has-text("Simpan & ajukan")');
  await page.locator('#kepala-cco .lencana', { hasText: 'Diajukan' }).waitFor();
  await page.click('#cco-alur button:has-text("Setujui")');
  await page.locator('#kepala-cco .lencana', { hasText: 'Disetujui internal' }).waitFor();
  await fotoLayar('cco-disetujui.jpg');
  await page.click('#cco-alur button:has-text("Catat addendum (berlaku)…")');
  const addendum = page.locator('.dialog', { hasText: 'Addendum ditandatangani' });
  await addendum.locator('input[name=nomor]').fill('ADD-02/HK.02.03/112/2026');
  await addendum.locator('input[name=tanggal]').fill('2026-05-18');
  await addendum.locator('button:has-text("Simpan")').click();
  await page.locator('.dialog', { hasText: 'Berlakukan addendum?' }).waitFor();
  await foto('cco-berlakukan.jpg');
  await page.locator('.dialog button:has-text("Berlakukan")').click();
  await page.locator('#kepala-cco .lencana', { hasText: 'Berlaku (addendum)' }).waitFor();

  // The attachment that goes with the signed addendum.
  await page.click('#cco-alur a:has-text("Cetak lampiran addendum")');
  await page.locator('#cetak-cco-tabel').waitFor();
  await fotoLayar('cco-cetak.jpg');
  await ke('#/');
}
