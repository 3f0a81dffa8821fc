// Pictures of the chapter "Pengadaan: permintaan material dan PO": the
// foreman's request on a phone (the material dialog, the form in bags, the
// over-need notice), the project manager's review, the order list with the
// approved lines, the order form with its totals, the printed order and the
// tracking of one work item.
import { sebagai as gantiPengguna, hariGeser } from '../bantu.mjs';

export default async function ({ page, op, foto, fotoLayar }) {
  const hari = hariGeser;
  const { id } = await op('proyek.buat', { nama: 'Gedung Balai Warga Sidomulyo', jenis: 'swasta', pemilik: 'Yayasan Sidomulyo', lokasi: 'Kab. Bantul', tahun: 2026 });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur beton' })).id;
  const komp = {};
  for (const [k, nama, satuan, harga] of [['semen', 'Semen Portland', 'kg', 1550], ['pasir', 'Pasir beton', 'm3', 285000],
    ['kerikil', 'Kerikil / split', 'm3', 310000], ['besi', 'Besi beton ulir', 'kg', 14500]]) {
    komp[k] = (await op('komponen.buat', { proyek_id: id, nama, satuan, jenis: 'B', harga })).kode;
  }
  const { kode: lantai } = await op('analisa.buat', { proyek_id: id, uraian: 'Beton K-225 lantai kerja', satuan: 'm3',
    komponen: [{ kode: komp.semen, koef: 371 }, { kode: komp.pasir, koef: 0.5 }, { kode: komp.kerikil, koef: 0.78 }] });
  const { kode: kolom } = await op('analisa.buat', { proyek_id: id, uraian: 'Beton bertulang K-250 kolom', satuan: 'm3',
    komponen: [{ kode: komp.semen, koef: 384 }, { kode: komp.besi, koef: 150 }] });
  await op('item.tambah', { proyek_id: id, bagian_id: b, kode: lantai, uraian: 'Lantai kerja beton K-225', volume: 12 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, kode: kolom, uraian: 'Kolom K1 30×30', volume: 4.5 });
  const [idLantai] = (await op('proyek.hitung', { id })).bagian.flatMap((x) => x.item.map((i) => i.id));
  await op('kontrak.catat', { proyek_id: id, nomor: 'SPK/014/YS/2026', tanggal: hari(-30), mulai: hari(-25), waktu_hari: 120 });
  await op('pengguna.simpan', { nama: 'Slamet Mandor', login: 'slamet-pg', sandi: 'contoh-sandi-8', peran: ['pelaksana'], proyek: [id] });
  await op('pengguna.simpan', { nama: 'Rina Logistik', login: 'rina-pg', sandi: 'contoh-sandi-9', peran: ['logistik'], proyek: [id] });
  await op('pengguna.simpan', { nama: 'Hendra Site', login: 'hendra-pg', sandi: 'contoh-sandi-10', peran: ['site_manager'], proyek: [id] });

  const pemilik = await page.evaluate(() => globalThis.KESTROVA.SESI);
  const sebagai = (sesi) => gantiPengguna(page, sesi);
  const masuk = async (login, sandi) => (await op('sesi.masuk', { login, sandi })).sesi;
  const mandor = await masuk('slamet-pg', 'contoh-sandi-8');
  const logistik = await masuk('rina-pg', 'contoh-sandi-9');
  const sm = await masuk('hendra-pg', 'contoh-sandi-10');
  const ke = (alamat) => page.evaluate((a) => { location.hash = a; }, alamat);
  const tab = '#/proyek/' + encodeURIComponent(id) + '/pengadaan';

  // An approved daily report: 5 m³ of the floor concrete installed.
  await sebagai(mandor);
  await op('lapangan.kirim', { proyek_id: id, id: 'lap-pengadaan-01', tanggal: hari(-2), catatan: 'Cor lantai kerja', volume: [{ item_id: idLantai, volume: 5 }] });
  const bahan = await op('pengadaan.bahan', { proyek_id: id });
  const semen = bahan.pekerjaan.find((p) => p.item_id === idLantai).bahan.find((r) => r.nama === 'Semen Portland');
  const zak = bahan.satuan_beli[semen.kunci].find((u) => u.satuan === 'zak');
  await op('permintaan.kirim', { proyek_id: id, id: 'mr-pengadaan-0001', tanggal: hari(-3), perlu_tanggal: hari(-1),
    baris: [{ kode: semen.kode, nama: semen.nama, satuan: semen.satuan, jumlah: 2, satuan_beli_id: zak.id, item_id: idLantai }] });
  await op('permintaan.kirim', { proyek_id: id, id: 'mr-pengadaan-0002', tanggal: hari(-1), perlu_tanggal: hari(3), catatan: 'Untuk cor kolom K1',
    baris: [{ kode: semen.kode, nama: semen.nama, satuan: semen.satuan, jumlah: 1200, item_id: idLantai }] });

  // The foreman's request on a phone.
  await page.setViewportSize({ width: 390, height: 844 });
  await ke(tab + '/permintaan/baru');
  await page.locator('.form-mr').waitFor();
  await page.fill('input[name=perlu_tanggal]', hari(4));
  await page.click('#mr-pilih');
  await page.locator('.dialog input.cari').fill('lantai');
  await foto('pengadaan-pilih-bahan.jpg');
  await page.locator('.dialog .pilih-bahan-btn:visible', { hasText: 'Semen Portland' }).click();
  await page.keyboard.type('100');
  await page.fill('textarea[name=catatan]', 'Untuk cor lantai kerja hari Jumat');
  await fotoLayar('pengadaan-form.jpg');
  await page.click('#mr-kirim');
  await page.locator('.dialog', { hasText: 'Melebihi kebutuhan RAB' }).waitFor();
  await foto('pengadaan-lebih.jpg');
  await page.click('.dialog button:has-text("Mengerti")');
  await page.locator('.detail-mr').waitFor();

  // The project manager's review.
  await page.setViewportSize({ width: 1100, height: 700 });
  await sebagai(sm);
  await op('lapangan.periksa', { id: 'lap-pengadaan-01', aksi: 'setujui' });
  await sebagai(pemilik);
  await ke(tab + '/permintaan');
  await page.locator('.kartu-mr').first().waitFor();
  await fotoLayar('pengadaan-menu.jpg');
  await ke(tab + '/permintaan/mr-pengadaan-0001');
  await page.locator('#mr-setujui:not([disabled])').waitFor();
  await fotoLayar('pengadaan-periksa.jpg');
  await page.click('#mr-setujui');
  await page.locator('#pesan', { hasText: 'Permintaan disetujui' }).waitFor();

  // Orders: the approved lines, the form with its totals.
  await sebagai(logistik);
  await op('pengadaan.pemasok_simpan', { nama: 'TB Sumber Rejeki', alamat: 'Jl. Parangtritis km 6, Bantul', telp: '0274 367 112', kontak: 'Pak Harjo', npwp: '' });
  await ke(tab + '/po');
  await page.locator('#po-menunggu').waitFor();
  await page.locator('#po-menunggu input[type=checkbox]').first().check();
  await fotoLayar('pengadaan-po-daftar.jpg');
  await page.click('#po-dari-centang');
  await page.locator('.form-po').waitFor();
  await page.selectOption('select[name=pemasok_id]', { label: 'TB Sumber Rejeki' });
  await page.locator('.harga-po').first().fill('500.000');
  await page.fill('input[name=ongkir]', '100.000');
  await page.locator('#po-total-nilai', { hasText: 'Rp 1.221.000' }).waitFor();
  await fotoLayar('pengadaan-po-form.jpg');
  await page.click('#po-ajukan');
  await page.locator('.detail-po').waitFor();
  const poId = decodeURIComponent(await page.evaluate(() => location.hash.split('/').pop()));

  await sebagai(pemilik);
  await op('po.status', { id: poId, aksi: 'setujui' });
  await sebagai(logistik);
  await op('po.status', { id: poId, aksi: 'kirim' });
  const po = await op('po.baca', { id: poId });
  await op('stok.terima', { proyek_id: id, id: 'tr-pengadaan-01', tanggal: hari(0), po_id: poId, nomor_sj: 'SJ-2291',
    baris: [{ po_baris_id: po.baris[0].id, jumlah: 2 }] });
  await op('stok.terima', { proyek_id: id, id: 'tr-pengadaan-02', tanggal: hari(0), alasan_tanpa_po: 'beli tunai di toko dekat lokasi',
    baris: [{ kode: semen.kode, nama: semen.nama, satuan: semen.satuan, jumlah: 2500 }] });
  await op('stok.pakai', { proyek_id: id, id: 'pk-pengadaan-01', tanggal: hari(0), item_id: idLantai, catatan: 'Cor lantai kerja',
    baris: [{ kode: semen.kode, nama: semen.nama, satuan: semen.satuan, jumlah: 2320 }] });
  await ke('#/proyek/' + encodeURIComponent(id) + '/cetak-po/' + encodeURIComponent(poId));
  await page.locator('.lembar[data-dok=po]').waitFor();
  await fotoLayar('pengadaan-po-cetak.jpg');

  // Tracking of the floor concrete.
  await ke(tab + '/lacak/' + encodeURIComponent(idLantai));
  await page.locator('#lacak-dokumen').waitFor();
  await fotoLayar('pengadaan-lacak.jpg');

  await sebagai(pemilik);
}
