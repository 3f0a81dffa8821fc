// Pictures of the chapter "Hari libur nasional": the list of a built-in
// year, the dialog of a new day on a year not yet filled in, and the list on
// a phone. Taken as the owner, who may change the list; nothing is saved.
export default async function ({ page, foto, fotoLayar }) {
  const ke = async (alamat, tunggu) => {
    await page.evaluate((a) => { location.hash = a; }, alamat);
    await page.locator(tunggu).first().waitFor();
  };
  await ke('#/libur/2026', '#tabel-libur tr[data-tanggal="2026-12-25"]');
  await fotoLayar('libur-halaman.jpg');

  await ke('#/libur/2028', '#libur-kosong');
  await page.click('#libur-tambah');
  const dlg = page.locator('.dialog', { hasText: 'Hari libur baru' });
  await dlg.locator('input[name=tanggal]').fill('2028-01-01');
  await dlg.locator('input[name=nama]').fill('Tahun Baru 2028 Masehi');
  await dlg.locator('input[name=sumber]').fill('SKB 3 Menteri No. … Tahun 2027');
  await dlg.locator('.tgl-eja', { hasText: '1 Januari 2028' }).waitFor();
  await foto('libur-baru.jpg');
  await dlg.locator('button:has-text("Batal")').click();
  await dlg.waitFor({ state: 'detached' });

  const lebar = page.viewportSize();
  await page.setViewportSize({ width: 390, height: 844 });
  await ke('#/libur/2027', '#tabel-libur tr[data-tanggal="2027-12-26"]');
  await fotoLayar('libur-hp.jpg');
  await page.setViewportSize(lebar);
}
