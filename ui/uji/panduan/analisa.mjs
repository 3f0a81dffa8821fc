// Pictures of the chapter "Analisa harga satuan (AHSP)": a house project from
// the built-in template with one own analysis, the editor, the company
// library seen from a second project, and the breakdown of a safety-plan
// (SMKK) component.
export default async function ({ page, op, foto, fotoLayar }) {
  const info = await op('info', {});
  const contoh = (info.contoh.find((c) => c.id === 'r1') || info.contoh[0]).id;
  const { id } = await op('proyek.buat', {
    nama: 'Rumah Tinggal Ibu Ratna', jenis: 'swasta', contoh, lokasi: 'Kota Bandung', provinsi: 'Jawa Barat',
    pemilik: 'Ratna Sari', tahun: 2027,
  });
  const membran = (await op('komponen.buat', { proyek_id: id, nama: 'Membran bakar 3 mm', satuan: 'm2', jenis: 'B', harga: 85000, ke_pustaka: true })).kode;
  const primer = (await op('komponen.buat', { proyek_id: id, nama: 'Primer bitumen', satuan: 'liter', jenis: 'B', harga: 42000 })).kode;
  const tukang = (await op('komponen.buat', { proyek_id: id, nama: 'Tukang waterproofing', satuan: 'OH', jenis: 'A', harga: 185000 })).kode;
  await op('analisa.buat', {
    proyek_id: id, uraian: 'Pemasangan waterproofing membran bakar dak beton', satuan: 'm2',
    komponen: [{ kode: 'L.01', koef: 0.05 }, { kode: tukang, koef: 0.1 }, { kode: membran, koef: 1.15 }, { kode: primer, koef: 0.3 }],
  });
  const idE = encodeURIComponent(id);
  const ke = (alamat) => page.evaluate((a) => { location.hash = a; }, alamat);
  const dlg = () => page.locator('.dialog').last();

  // The tab: own analyses first, then the library ones.
  await ke('#/proyek/' + idE + '/analisa');
  await page.locator('#tabel-analisa tr[data-kode="AS.001"]').waitFor();
  await fotoLayar('analisa-tab.jpg');

  // A library analysis: locked, with the offer to copy it.
  await page.locator('#tabel-analisa tbody tr:not([data-kode^="AS."])').first().click();
  await dlg().locator('.peringatan').waitFor();
  await foto('analisa-salin.jpg');
  await dlg().locator('.kki button', { hasText: 'Tutup' }).click();

  // The own analysis with the component search open.
  await page.locator('#tabel-analisa tr[data-kode="AS.001"]').click();
  await dlg().locator('input[name=cari-komponen]').fill('bitumen');
  await dlg().locator('#hasil-komponen button').first().waitFor();
  await foto('analisa-editor.jpg');
  await dlg().getByRole('button', { name: 'Komponen baru…' }).click();
  const kb = page.getByRole('dialog', { name: 'Komponen baru' });
  await kb.locator('input[name=nama]').fill('Sealant poliuretan');
  await kb.locator('input[name=satuan]').fill('tube');
  await kb.locator('input[name=harga]').fill('65.000');
  await foto('analisa-komponen-baru.jpg');
  await kb.locator('.kki button', { hasText: 'Batal' }).click();
  await dlg().locator('.kki button', { hasText: 'Batal' }).click();

  // The company library, seen from a second project.
  await op('analisa.ke_pustaka', { proyek_id: id, kode: 'AS.001' });
  const lain = await op('proyek.buat', { nama: 'Ruko 2 Lantai Jl. Merdeka', jenis: 'swasta', contoh, lokasi: 'Kota Bandung', provinsi: 'Jawa Barat' });
  await ke('#/proyek/' + encodeURIComponent(lain.id) + '/analisa');
  await page.locator('#tabel-analisa').waitFor();
  await page.click('button:has-text("Ambil dari pustaka perusahaan")');
  await page.locator('#tabel-pustaka').waitFor();
  await foto('analisa-pustaka.jpg');
  await dlg().locator('.kki button', { hasText: 'Tutup' }).click();

  // The breakdown of the safety plan, with two groups filled in.
  const smkk = (await op('komponen.buat', { proyek_id: id, nama: 'Biaya penerapan SMKK', satuan: 'ls', jenis: 'B' })).kode;
  await ke('#/proyek/' + idE + '/analisa');
  await page.locator('#tabel-analisa').waitFor();
  await page.evaluate(([i, k]) => globalThis.KESTROVA.LAYAR.dialogRincianHarga(i, k), [id, smkk]);
  const rinci = dlg();
  await rinci.locator('tr.baris-rincian').first().waitFor();
  const isiBaris = async (n, nilai) => {
    const b = rinci.locator('tr.baris-rincian').nth(n);
    for (const [medan, teks] of Object.entries(nilai)) await b.locator(`[data-medan=${medan}]`).fill(teks);
  };
  await isiBaris(0, { uraian: 'Penyusunan dokumen RKK', satuan: 'set', volume: '1', harga: '750.000' });
  await isiBaris(2, { uraian: 'Helm, rompi, sepatu keselamatan', satuan: 'set', volume: '6', harga: '350.000' });
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  await foto('analisa-rincian.jpg');
  await rinci.locator('.kki button', { hasText: 'Batal' }).click();

  // The tab on a phone.
  await page.setViewportSize({ width: 390, height: 780 });
  await page.evaluate(() => globalThis.KESTROVA.segarkanLayar());
  await page.locator('#tabel-analisa').waitFor();
  await fotoLayar('analisa-hp.jpg');
  await page.setViewportSize({ width: 1100, height: 700 });
}
