// Pictures of the chapter "Rincian besi per diameter": a contracted
// project with steel in its concrete, the first version, the cut-list
// editor with a stirrup row, the import check of a bar bending schedule,
// the page with its totals, the printed cutting list and the price dialog.
export default async function ({ page, op, foto, fotoLayar }) {
  const { id } = await op('proyek.buat', { nama: 'Gedung Puskesmas Pembantu Sidoarum', jenis: 'pemerintah', pemilik: 'Dinas Kesehatan Kab. Sleman', lokasi: 'Kab. Sleman', tahun: 2026 });
  const idE = encodeURIComponent(id);
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur beton' })).id;
  const { kode: bu } = await op('komponen.buat', { proyek_id: id, nama: 'Besi beton ulir', satuan: 'kg', jenis: 'B', harga: 14500 });
  const { kode: bp } = await op('komponen.buat', { proyek_id: id, nama: 'Besi beton polos', satuan: 'kg', jenis: 'B', harga: 13800 });
  const { kode: as } = await op('analisa.buat', { proyek_id: id, uraian: 'Beton bertulang K-250', satuan: 'm3', komponen: [{ kode: bu, koef: 150 }, { kode: bp, koef: 35 }] });
  await op('item.tambah', { proyek_id: id, bagian_id: b, kode: as, uraian: 'Kolom K1 30×30', volume: 4.2 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, kode: as, uraian: 'Balok B1 25×40', volume: 6.5 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, kode: as, uraian: 'Sloof S1 20×30', volume: 3.1 });
  await op('kontrak.catat', { proyek_id: id, nomor: '441/PPK-DINKES/2026', tanggal: '2026-03-09' });

  const ke = (alamat) => page.evaluate((a) => { location.hash = a; }, alamat);
  await ke('#/proyek/' + idE + '/kebutuhan/besi');
  await page.locator('#besi-ajakan').waitFor();

  // The first version, from the tender drawings.
  await page.click('#besi-versi-baru');
  const dv = page.locator('.dialog', { hasText: 'Versi rincian besi baru' });
  await dv.locator('input[name=gambar]').fill('S-01 s.d. S-08, tgl 2 Feb 2026');
  await foto('besi-versi.jpg');
  await dv.locator('button:has-text("Buat versi")').click();
  await page.locator('#besi-pekerjaan').waitFor();

  // A cut list typed from the drawing, with a stirrup row.
  await page.locator('#besi-pekerjaan tr[data-item]', { hasText: 'Kolom K1' }).click();
  const ed = page.locator('.dialog', { hasText: 'Rincian besi — I.1' });
  const r0 = ed.locator('#besi-tabel-potong tbody tr').nth(0);
  await r0.locator('input[aria-label=Elemen]').fill('K1 tul. pokok');
  await r0.locator('input[aria-label="Jml elemen"]').fill('12');
  await r0.locator('select[aria-label=Diameter]').selectOption('D16');
  await r0.locator('input[aria-label="Batang / elemen"]').fill('8');
  await r0.locator('input[aria-label="Panjang potong"]').fill('4,35');
  await ed.locator('#besi-tambah-baris').click();
  const r1 = ed.locator('#besi-tabel-potong tbody tr').nth(1);
  await r1.locator('input[aria-label=Elemen]').fill('K1 sengkang');
  await r1.locator('select[aria-label=Diameter]').selectOption('Ø8');
  await r1.locator('button', { hasText: 'bantu sengkang' }).click();
  await r1.locator('input[aria-label=Bentang]').fill('3,6');
  await r1.locator('input[aria-label=Jarak]').fill('0,15');
  await r1.locator('input[aria-label="Panjang potong"]').fill('1,1');
  await r1.locator('b', { hasText: /^25$/ }).waitFor();
  await foto('besi-editor.jpg');
  await ed.locator('button:has-text("Simpan")').click();
  await page.locator('#pesan', { hasText: 'Rincian besi disimpan.' }).waitFor();

  // A bar bending schedule from a spreadsheet.
  const csv = [
    'BESTAT BALOK DAN SLOOF;;;;;;',
    'Pekerjaan;Elemen;Jml Elemen;Dia (mm);Jml Tul;Pjg Pot (mm);Berat (kg)',
    'Balok B1 25×40;B1 tul. atas;6;D13;3;6250;',
    ';B1 tul. bawah;6;D13;3;6100;',
    ';B1 sengkang;6;Ø8;31;1150;',
    'Sloof S1 20×30;S1 tul. pokok;5;D13;4;5200;',
    ';S1 tul. ekstra;5;D25;2;1500;',
    ';Jumlah;;D13;;;410;',
  ].join('\n') + '\n';
  await page.click('#besi-impor');
  const im = page.locator('.dialog', { hasText: 'Impor Excel bestat' });
  await im.locator('#besi-impor-file').setInputFiles({ name: 'bestat-balok.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) });
  await im.locator('#besi-impor-periksa').click();
  await im.locator('#besi-impor-ringkas').waitFor();
  await page.setViewportSize({ width: 1100, height: 1000 });
  await foto('besi-impor.jpg');
  await im.locator('button:has-text("Impor")').click();
  await page.locator('#pesan', { hasText: 'Impor bestat:' }).waitFor();
  await page.setViewportSize({ width: 1100, height: 700 });
  await page.locator('#besi-per-diameter').waitFor();
  await fotoLayar('besi-halaman.jpg');

  // Fixed, then printed for the bar benders.
  await page.click('#besi-tetapkan');
  await page.locator('.dialog button:has-text("Tetapkan")').click();
  await page.locator('#pesan', { hasText: 'berlaku' }).waitFor();
  await page.click('#besi-cetak');
  await page.locator('.kertas .judul-dok').waitFor();
  await fotoLayar('besi-cetak.jpg');

  // Prices per diameter from the RAP page.
  await ke('#/proyek/' + idE + '/rap');
  await page.locator('#rap-tabel').waitFor();
  await page.click('#rap-besi');
  const dh = page.locator('.dialog', { hasText: 'Harga besi per diameter (RAP)' });
  await dh.locator('input[aria-label="Harga per batang D13"]').fill('178.000');
  await dh.locator('input[aria-label="Harga per batang D13"]').press('Enter');
  await page.locator('#pesan', { hasText: 'Harga besi disimpan' }).waitFor();
  await dh.locator('input[aria-label="Harga per batang D16"]').fill('272.000');
  await dh.locator('input[aria-label="Harga per batang D16"]').press('Enter');
  await dh.locator('#besi-harga-pekerjaan').waitFor();
  await foto('besi-harga.jpg');
  await dh.locator('button:has-text("Tutup")').click();
}
