// Pictures of the sections "Memasang AHSP ke item bebas" and "Memeriksa
// penawaran terhadap HPS" of the chapter "Menyusun RAB": a tender project
// whose BoQ lines were typed as free items, one of them measured in m3, and
// the owner's estimate typed in Info proyek.
export default async function ({ page, op, foto }) {
  const ke = (a) => page.evaluate((x) => { location.hash = x; }, a);
  const { id } = await op('proyek.buat', {
    nama: 'Rehabilitasi Gedung Puskesmas Cikalong', jenis: 'pemerintah', lokasi: 'Kab. Bandung', tahun: 2027,
    pemilik: 'Dinas Kesehatan Kab. Bandung',
  });
  const bagian = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan Finishing' })).id;
  const tambah = (uraian, satuan, volume, hs_manual) =>
    op('item.tambah', { proyek_id: id, bagian_id: bagian, uraian, satuan, volume, ...(hs_manual ? { hs_manual, jenis_biaya: 'lain' } : {}) });
  await tambah('Pembersihan lokasi dan papan nama proyek', 'ls', 1, 3500000);
  await tambah('Plesteran dinding 1:4 tebal 15 mm ruang tunggu', 'm3', 86.4, null);
  await tambah('Pengecatan dinding interior', 'm2', 540, 38000);
  await tambah('Acian dinding', 'm2', 540, null);
  // The owner's estimate, a little above the offer.
  const rab = await op('proyek.hitung', { id });
  await op('proyek.ubah', { id, hps: Math.round(rab.dibulatkan / 0.92 / 1000) * 1000 });
  const idE = encodeURIComponent(id);

  // The findings above the table: unpriced items, the offer against HPS,
  // the unbalanced-price note.
  await ke('#/proyek/' + idE + '/rab');
  await page.locator('#cek-penawaran').waitFor();
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; scrollTo(0, 0); });
  const kotak = await page.locator('#badan-tab').boundingBox();
  await foto('rab-cek-penawaran.jpg', { clip: { x: kotak.x, y: Math.max(0, kotak.y - 150), width: kotak.width, height: 470 } });

  // The attach dialog opened from the m3 plastering line.
  await page.locator('#tabel-rab tr.item', { hasText: 'Plesteran dinding' }).locator('button:has-text("Pilih AHSP")').click();
  const dlg = page.locator('.dialog');
  // The whole BoQ text often finds nothing; shortened, it does.
  await dlg.locator('#pilih-ahsp-info', { hasText: /\S/ }).waitFor();
  await dlg.getByRole('searchbox').fill('plesteran 15 mm');
  await dlg.locator('.butir-ahsp', { hasText: 'Plesteran 1SP : 4PP' }).waitFor();
  await page.waitForTimeout(400);
  await foto('rab-pilih-ahsp.jpg');
  await dlg.locator('.butir-ahsp', { hasText: 'Plesteran 1SP : 4PP' }).click();
  await page.locator('#pesan', { hasText: 'Perhatikan satuan' }).waitFor();
  await foto('rab-pilih-ahsp-satuan.jpg', { clip: { x: 0, y: 380, width: 1100, height: 320 } });
  await ke('#/');
}
