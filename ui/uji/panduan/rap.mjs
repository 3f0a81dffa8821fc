// Pictures of the chapter "Menyusun RAP": a contracted project whose budget
// the recording filled, the RAP tab, the one-item dialog with an own
// coefficient, the purchase prices, the import check, the submitted budget,
// the tab on a phone and the print page.
export default async function ({ page, op, foto, fotoLayar }) {
  const { id } = await op('proyek.buat', { nama: 'Gedung Serbaguna Desa Wukirsari', jenis: 'pemerintah', pemilik: 'Pemerintah Desa Wukirsari', lokasi: 'Kab. Bantul', tahun: 2026 });
  const idE = encodeURIComponent(id);
  const b1 = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan pasangan' })).id;
  const b2 = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan lain-lain' })).id;
  const { kode: tk } = await op('komponen.buat', { proyek_id: id, nama: 'Tukang batu', satuan: 'OH', jenis: 'A', harga: 135000 });
  const { kode: pk } = await op('komponen.buat', { proyek_id: id, nama: 'Pekerja', satuan: 'OH', jenis: 'A', harga: 110000 });
  const { kode: bt } = await op('komponen.buat', { proyek_id: id, nama: 'Bata merah', satuan: 'bh', jenis: 'B', harga: 900 });
  const { kode: sm } = await op('komponen.buat', { proyek_id: id, nama: 'Semen portland', satuan: 'kg', jenis: 'B', harga: 1650 });
  const { kode: ps } = await op('komponen.buat', { proyek_id: id, nama: 'Pasir pasang', satuan: 'm3', jenis: 'B', harga: 285000 });
  const { kode: as } = await op('analisa.buat', {
    proyek_id: id, uraian: 'Pasangan dinding bata merah 1:4', satuan: 'm2',
    komponen: [{ kode: tk, koef: 0.1 }, { kode: pk, koef: 0.3 }, { kode: bt, koef: 70 }, { kode: sm, koef: 11.5 }, { kode: ps, koef: 0.043 }],
  });
  await op('item.tambah', { proyek_id: id, bagian_id: b1, kode: as, uraian: 'Dinding bata lantai 1', volume: 420 });
  await op('item.tambah', { proyek_id: id, bagian_id: b1, kode: as, uraian: 'Dinding bata lantai 2', volume: 310 });
  await op('item.tambah', { proyek_id: id, bagian_id: b2, uraian: 'Sewa scaffolding', satuan: 'ls', volume: 1, hs_manual: 18500000, jenis_biaya: 'sewa' });
  await op('item.tambah', { proyek_id: id, bagian_id: b2, uraian: 'Pekerjaan instalasi listrik (subkon)', satuan: 'ls', volume: 1, hs_manual: 42000000, jenis_biaya: 'subkon' });
  await op('kontrak.catat', { proyek_id: id, nomor: '027/SPK/DESA-WKS/2026', tanggal: '2026-03-02' });

  const ke = (alamat) => page.evaluate((a) => { location.hash = a; }, alamat);
  await ke('#/proyek/' + idE + '/rap');
  await page.locator('#rap-tabel').waitFor();
  await fotoLayar('rap-tab.jpg');

  // A subcontractor's real price typed into the table.
  const d = await op('rap.daftar', { proyek_id: id });
  const listrik = d.bagian[1].item[1].id;
  const sel = page.locator(`#rap-tabel input[data-item="${listrik}"][data-kolom="subkon"]`);
  await sel.fill('36.500.000');
  await sel.press('Enter');
  await page.locator('#rap-tabel tr[data-item]', { hasText: 'diisi sendiri' }).waitFor();

  // The one-item dialog: the crew is faster than the analysis.
  await page.locator('#rap-tabel .hs-link', { hasText: 'Dinding bata lantai 1' }).click();
  const dlg = page.locator('.dialog', { hasText: 'Cara hitung RAP pekerjaan' });
  await dlg.locator('#rap-komponen').waitFor();
  await dlg.locator(`input[aria-label="Koefisien ${pk}"]`).fill('0,25');
  await dlg.locator(`input[aria-label="Koefisien ${pk}"]`).press('Enter');
  await dlg.locator('#rap-komponen input[value="0,25"]').waitFor();
  await foto('rap-analisa.jpg');
  await dlg.locator('button[aria-label="Tutup"]').click();

  // Purchase prices.
  await page.click('#rap-harga');
  const hb = page.locator('.dialog', { hasText: 'Harga beli komponen (RAP)' });
  await hb.locator(`input[aria-label="Harga beli ${bt}"]`).fill('820');
  await hb.locator(`input[aria-label="Harga beli ${bt}"]`).press('Enter');
  await page.locator('#pesan', { hasText: 'Harga beli disimpan.' }).waitFor();
  await hb.locator('td', { hasText: '80,00' }).waitFor();
  await foto('rap-harga-beli.jpg');
  await hb.locator('button:has-text("Tutup")').click();

  // The import check of a spreadsheet budget.
  await page.click('#rap-impor');
  const im = page.locator('.dialog', { hasText: 'Impor RAP dari Excel' });
  const csv = 'No;Uraian pekerjaan;Volume;Jumlah RAP\nI;PEKERJAAN LAIN-LAIN;;\n1;Sewa scaffolding;1;Rp 16.750.000\n2;Mobilisasi;1;Rp 5.000.000\n;JUMLAH;;Rp 21.750.000\n';
  await im.locator('#rap-impor-file').setInputFiles({ name: 'rap-mandor.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) });
  await im.locator('#rap-impor-pratinjau').waitFor();
  await im.locator('select[name=jenis_total]').selectOption('alat');
  await im.locator('#rap-impor-periksa').click();
  await im.locator('#rap-impor-ringkas').waitFor();
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  await foto('rap-impor.jpg');
  await im.locator('button:has-text("Terapkan ke RAP")').click();
  await page.locator('#pesan', { hasText: 'pekerjaan diisi dari Excel.' }).waitFor();

  // Submitted for approval: numbers, no inputs.
  await page.click('#rap-ajukan');
  await page.locator('#rap-status .lencana', { hasText: 'RAP Diajukan' }).waitFor();
  await fotoLayar('rap-diajukan.jpg');

  // On a phone.
  await page.setViewportSize({ width: 390, height: 844 });
  await ke('#/proyek/' + idE + '/rap');
  await page.locator('#rap-tabel').waitFor();
  await fotoLayar('rap-hp.jpg');
  await page.setViewportSize({ width: 1100, height: 700 });

  // The print page.
  await ke('#/proyek/' + idE + '/cetak-rap');
  await page.locator('#cetak-rap-tabel').waitFor();
  await fotoLayar('rap-cetak.jpg');
  await ke('#/');
}
