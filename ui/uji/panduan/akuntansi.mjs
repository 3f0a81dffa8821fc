// Pictures of the chapter "Akuntansi perusahaan": the balance sheet, the
// profit and loss, the journal with the manual journals and the dialog of a
// new one, the fixed assets with their depreciation, and the balance sheet
// on a phone. A finance user records the opening balance of a bank
// account, two manual journals and two assets.
export default async function ({ page, op, fotoLayar, foto }) {
  const tahun = String(new Date().getFullYear());
  await op('pengguna.simpan', { nama: 'Dewi Lestari', login: 'dewi-akun', sandi: 'contoh-sandi-11', peran: ['keuangan'] });
  const pemilik = await page.evaluate(() => globalThis.KESTROVA.SESI);
  const sebagai = async (sesi) => {
    await page.evaluate((s) => { sessionStorage.setItem('erp-sesi', s); location.hash = '#/'; }, sesi);
    await page.reload();
    await page.locator('.chip-pengguna').waitFor();
  };
  const keu = (await op('sesi.masuk', { login: 'dewi-akun', sandi: 'contoh-sandi-11' })).sesi;
  await sebagai(keu);
  await op('kas.rekening_simpan', { id: 'bank-mandiri-01', nama: 'Bank Mandiri operasional', jenis: 'bank', bank: 'Mandiri', nomor: '131-00-1234567-8', saldo_awal: 750000000, saldo_tanggal: tahun + '-01-01' });
  await op('akun.jurnal_simpan', { tanggal: tahun + '-01-02', uraian: 'Setoran modal pemilik berupa kendaraan', baris: [{ akun: '1-2100', debet: 385000000 }, { akun: '3-1000', kredit: 385000000 }] });
  await op('akun.jurnal_simpan', { tanggal: tahun + '-01-31', uraian: 'Sewa kantor Januari', baris: [{ akun: '6-1000', debet: 12500000 }, { akun: '1-1100:bank-mandiri-01', kredit: 12500000 }] });
  await op('akun.aset_simpan', { nama: 'Dump truck Hino 130 HD', kelompok: '2', tanggal: tahun + '-01-10', harga: 462000000, residu: 0 });
  await op('akun.aset_simpan', { nama: 'Laptop estimator', kelompok: '1', tanggal: tahun + '-02-03', harga: 18500000, residu: 0 });

  const ke = async (tab, tunggu) => {
    await page.evaluate((t) => { location.hash = '#/akuntansi?tab=' + t; }, tab);
    await page.locator(tunggu).first().waitFor();
  };
  await ke('neraca', '.akun-seimbang');
  await fotoLayar('akuntansi-neraca.jpg');
  await ke('labarugi', '.akun-saldo tr.jumlah');
  await fotoLayar('akuntansi-labarugi.jpg');
  await ke('jurnal', '.akun-jurnal');
  await page.locator('details.akun-manual summary').click();
  await fotoLayar('akuntansi-jurnal.jpg');
  await page.click('button:has-text("+ Jurnal umum")');
  const dlg = page.locator('.dialog', { hasText: 'Jurnal umum' });
  await dlg.locator('input[placeholder^="mis. Setoran"]').fill('Pinjaman modal kerja Bank Mandiri');
  const baris = dlg.locator('tbody tr');
  await baris.nth(0).locator('select').selectOption('1-1100');
  await baris.nth(0).locator('[name=debet]').fill('200.000.000');
  await baris.nth(1).locator('select').selectOption('2-1500');
  await baris.nth(1).locator('[name=kredit]').fill('150.000.000');
  await dlg.locator('button:has-text("Simpan")').click();
  await dlg.locator('.galat-form:not([hidden])').waitFor();
  await foto('akuntansi-jurnal-umum.jpg');
  await dlg.locator('button:has-text("Batal")').click();
  await ke('aset', '.akun-aset tbody tr');
  await fotoLayar('akuntansi-aset.jpg');
  const lebar = page.viewportSize();
  await page.setViewportSize({ width: 390, height: 844 });
  await ke('neraca', '.akun-seimbang');
  await fotoLayar('akuntansi-hp.jpg');
  await page.setViewportSize(lebar);
  await sebagai(pemilik);
}
