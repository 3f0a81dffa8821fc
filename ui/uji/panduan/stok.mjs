// Pictures of the chapter "Stok material": a contracted school building
// with cement, sand and deformed steel; a sent order received on a phone
// with a weighed sample bar, material used on a work item, the stock page,
// the history of one material, the stock-take and transfer dialogs, and the
// purchase-unit page with a truck unit and the merge of sand in kg.
import { hariGeser as hari, pilihItemKetik } from '../bantu.mjs';

export default async function ({ page, op, foto, fotoLayar }) {
  const { id } = await op('proyek.buat', { nama: 'Ruang Kelas SDN 2 Tegalrejo', jenis: 'pemerintah', pemilik: 'Dinas Pendidikan Kota Yogyakarta', lokasi: 'Kota Yogyakarta', tahun: 2026 });
  const { id: lain } = await op('proyek.buat', { nama: 'Pagar SMPN 5 Yogyakarta', jenis: 'pemerintah', pemilik: 'Dinas Pendidikan Kota Yogyakarta', lokasi: 'Kota Yogyakarta', tahun: 2026 });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
  const komp = async (p, nama, satuan, harga) => (await op('komponen.buat', { proyek_id: p, nama, satuan, jenis: 'B', harga })).kode;
  const semen = await komp(id, 'Semen Portland', 'kg', 1450);
  const pasir = await komp(id, 'Pasir beton', 'm3', 260000);
  const pasirKg = await komp(id, 'Pasir pasang', 'kg', 190);
  const besi = await komp(id, 'Besi beton ulir', 'kg', 14500);
  const beton = (await op('analisa.buat', { proyek_id: id, uraian: 'Beton bertulang K-250', satuan: 'm3', komponen: [{ kode: semen, koef: 384 }, { kode: pasir, koef: 0.52 }, { kode: besi, koef: 150 }] })).kode;
  const plester = (await op('analisa.buat', { proyek_id: id, uraian: 'Plesteran 1:4 tebal 15 mm', satuan: 'm2', komponen: [{ kode: semen, koef: 6.24 }, { kode: pasirKg, koef: 24 }] })).kode;
  await op('item.tambah', { proyek_id: id, bagian_id: b, kode: beton, uraian: 'Kolom K1 30×30', volume: 4.2 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, kode: beton, uraian: 'Balok B1 25×40', volume: 6.5 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, kode: plester, uraian: 'Plesteran dinding', volume: 320 });
  await op('kontrak.catat', { proyek_id: id, nomor: '027/PPK-DISDIK/2026', tanggal: hari(-30) });
  const b2 = (await op('bagian.tambah', { proyek_id: lain, nama: 'Pagar' })).id;
  const s2 = await komp(lain, 'Semen Portland', 'kg', 1450);
  const a2 = (await op('analisa.buat', { proyek_id: lain, uraian: 'Pasangan bata 1:4', satuan: 'm2', komponen: [{ kode: s2, koef: 11.5 }] })).kode;
  await op('item.tambah', { proyek_id: lain, bagian_id: b2, kode: a2, uraian: 'Pasangan bata pagar', volume: 180 });
  await op('kontrak.catat', { proyek_id: lain, nomor: '031/PPK-DISDIK/2026', tanggal: hari(-20) });
  // The store keeper who is also the site manager records the stock; the
  // director approves the order.
  await op('pengguna.simpan', { nama: 'Lina Marlina', login: 'lina-gudang', sandi: 'contoh-sandi-11', peran: ['logistik', 'site_manager'], proyek: [id, lain] });
  const pemilik = await page.evaluate(() => globalThis.KESTROVA.SESI);
  const gudang = (await op('sesi.masuk', { login: 'lina-gudang', sandi: 'contoh-sandi-11' })).sesi;
  const sebagai = async (sesi) => {
    await page.evaluate((s) => { sessionStorage.setItem('erp-sesi', s); location.hash = '#/'; }, sesi);
    await page.reload();
    await page.locator('.chip-pengguna').waitFor();
  };
  await sebagai(gudang);

  const daftar = await op('satuan.daftar', { proyek_id: id });
  const zak = daftar.find((e) => e.kunci === semen).satuan_beli.find((u) => u.nama === 'zak 50 kg').id;
  const d13 = daftar.find((e) => e.induk === besi && e.varian === 'D13');
  const d10 = daftar.find((e) => e.induk === besi && e.varian === 'D10');
  const batang = (d) => d.satuan_beli.find((u) => u.satuan === 'batang').id;
  const { id: pemasok } = await op('pengadaan.pemasok_simpan', { nama: 'TB Sumber Makmur' });
  const po = (await op('po.simpan', { proyek_id: id, tanggal: hari(-6), pemasok_id: pemasok, baris: [
    { kode: semen, nama: 'Semen Portland', satuan: 'kg', jumlah: 60, harga: 68000, satuan_beli_id: zak },
    { kode: besi, nama: d13.nama, satuan: 'kg', jumlah: 40, harga: 175000, satuan_beli_id: batang(d13) },
    { kode: besi, nama: d10.nama, satuan: 'kg', jumlah: 30, harga: 105000, satuan_beli_id: batang(d10) },
  ] })).id;
  await op('po.status', { id: po, aksi: 'ajukan' });
  await sebagai(pemilik);
  await op('po.status', { id: po, aksi: 'setujui' });
  await sebagai(gudang);
  await op('po.status', { id: po, aksi: 'kirim' });
  const idE = encodeURIComponent(id);
  const ke = (hal) => page.evaluate((a) => { location.hash = a; }, '#/proyek/' + idE + '/pengadaan/' + hal);

  // The receipt on the site receiver's phone, with a weighed sample bar.
  await page.setViewportSize({ width: 390, height: 844 });
  await ke('terima');
  await page.locator('#form-terima [data-po-baris]').first().waitFor();
  await page.fill('input[name=nomor_sj]', 'SJ-2026/0415');
  const baris = page.locator('#form-terima [data-po-baris]');
  await baris.nth(0).locator('input[data-baris]').fill('40');
  await baris.nth(1).locator('button', { hasText: 'semua' }).click();
  await baris.nth(1).locator('input[name=berat_sampel]').fill('11,5');
  await baris.nth(1).scrollIntoViewIfNeeded();
  await foto('stok-terima.jpg');
  await page.click('#terima-simpan');
  await page.locator('.dialog', { hasText: 'Catatan mutu besi' }).waitFor();
  await foto('stok-mutu.jpg');
  await page.click('.dialog button:has-text("Mengerti")');
  await page.locator('#tabel-stok').waitFor();

  // Material used on a work item, also on the phone.
  await ke('pakai');
  await page.locator('#form-pakai').waitFor();
  // The work item chosen by search, as a user does: its button, a word, Enter.
  await pilihItemKetik(page, '#pakai-item', 'balok', { cocok: '1 pekerjaan cocok.' });
  await page.locator('[data-bahan]', { hasText: 'Semen Portland' }).locator('input[data-kunci]').fill('12');
  await page.locator('[data-bahan="' + d13.kunci + '"]').locator('input[data-kunci]').fill('12');
  await page.fill('#form-pakai input[name=catatan]', 'cor balok as C–D');
  await page.locator('[data-bahan]', { hasText: 'Semen Portland' }).scrollIntoViewIfNeeded();
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  await foto('stok-pakai.jpg');
  await page.click('#pakai-simpan');
  await page.locator('#tabel-stok').waitFor();

  // The stock page in the office.
  await page.setViewportSize({ width: 1100, height: 700 });
  await ke('stok');
  await page.locator('#tabel-stok tr.subtotal').waitFor();
  await fotoLayar('stok-halaman.jpg');
  await page.locator('#tabel-stok tr[data-kunci="' + d13.kunci + '"]').click();
  await page.locator('.dialog #tabel-riwayat').waitFor();
  await foto('stok-riwayat.jpg');
  await page.click('.dialog button:has-text("Tutup")');

  // The stock-take: whole bars and weighed pieces.
  await page.click('#stok-opname');
  const dop = page.locator('.dialog', { hasText: 'Opname stok' });
  const r13 = dop.locator('#tabel-opname tr[data-kunci="' + d13.kunci + '"]');
  await r13.locator('input[aria-label^="Fisik"]').fill('27');
  await r13.locator('input[aria-label^="Potongan"]').fill('4,5');
  await r13.locator('input[aria-label^="Alasan"]').fill('sisa potongan balok ditimbang');
  await foto('stok-opname.jpg');
  await dop.locator('button:has-text("Simpan opname")').click();
  await page.locator('#pesan', { hasText: 'Opname disimpan' }).waitFor();

  // A transfer to the other school.
  await page.click('#stok-pindah');
  const dp = page.locator('.dialog', { hasText: 'Pindah material / retur' });
  await dp.locator('select[name=ke_proyek_id]').selectOption(lain);
  await dp.locator('input[name=keterangan]').fill('kelebihan semen, dipakai pasangan pagar');
  await dp.locator('#tabel-pindah tr', { hasText: 'Semen Portland' }).locator('input').fill('400');
  await foto('stok-pindah.jpg');
  await dp.locator('button:has-text("Simpan")').click();
  await page.locator('#pesan', { hasText: 'Material dipindah ke' }).waitFor();

  // Purchase units: a truck of sand from its measured body.
  await ke('satuan');
  await page.locator('#daftar-satuan').waitFor();
  await page.locator('.kartu-bahan[data-kunci="' + pasir + '"] button', { hasText: '+ Satuan beli' }).click();
  const ds = page.locator('.dialog', { hasText: 'Tambah satuan beli' });
  await ds.locator('input[name=nama]').fill('truk engkel (bak 3,5 m³)');
  await ds.locator('input[name=satuan]').fill('truk');
  await ds.locator('input[name=volume_bak]').fill('3,5');
  await foto('stok-satuan-truk.jpg');
  await ds.locator('button:has-text("Simpan")').click();
  await page.locator('#pesan', { hasText: 'Satuan beli disimpan.' }).waitFor();
  await op('satuan.induk_ubah', { proyek_id: id, kode: pasirKg, induk: pasir, faktor: 1 / 1450, catatan: 'berat isi 1.450 kg/m³' });
  await ke('stok');
  await page.locator('#tabel-stok').waitFor();
  await ke('satuan');
  await page.locator('.kartu-bahan[data-kunci="' + pasir + '"] .chip-gabung').waitFor();
  await fotoLayar('stok-satuan.jpg');
  await page.locator('.kartu-bahan[data-kunci="' + pasir + '"] .chip-gabung').click();
  await page.locator('.dialog', { hasText: 'Penggabungan' }).waitFor();
  await foto('stok-gabung.jpg');
  await page.click('.dialog button:has-text("Batal")');
  await sebagai(pemilik);
}
