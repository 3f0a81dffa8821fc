// Leaving an editor that saves only on its button, against the real
// program: once something was typed, a link, a tab or the browser's back
// asks first; keeping on editing keeps what was typed, leaving drops it
// and the server holds what it held. A refused save still asks, a save
// taken or an untouched editor does not.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, siapkanPemilik, halamanMasuk, panggilPasti, ke, tenang, pesanTampil, hariGeser } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, browser, sesi, ctx, page, id, cid, idItem;
const op = (nama, args = {}) => panggilPasti(prog, nama, args, sesi);
const proyek = (tab) => '#/proyek/' + encodeURIComponent(id) + '/' + tab;
const tanya = () => page.locator('.dialog', { hasText: 'Tinggalkan halaman ini?' });
const hash = () => page.evaluate(() => location.hash);

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  await op('pengguna.simpan', { nama: 'Rina Serba Bisa', login: 'rina', sandi: 'sandi-rina-1',
    peran: ['direktur', 'pm', 'estimator', 'site_manager', 'logistik', 'keuangan'] });
  sesi = (await op('sesi.masuk', { login: 'rina', sandi: 'sandi-rina-1' })).sesi;
  ({ id } = await op('proyek.buat', { nama: 'Gedung Serbaguna Desa Karangrejo', jenis: 'pemerintah', lokasi: 'Kab. Banyumas' }));
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
  idItem = (await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah pondasi', satuan: 'm3', volume: 136, hs_manual: 85000 })).id;
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/101/2026', tanggal: hariGeser(-30), mulai: hariGeser(-20), waktu_hari: 150 });
  cid = (await op('cco.buat', { proyek_id: id, id: 'cco-' + 'a1'.repeat(12), judul: 'Penyesuaian galian' })).id;
  await op('cco.simpan', { id: cid, baris: [{ item_id: idItem, vol_baru: 140 }] });
  ctx = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'id-ID' });
  page = await halamanMasuk(ctx, prog, sesi);
});
after(async () => { await ctx?.close(); await browser?.close(); await prog?.berhenti(); });

const volumeCco = async () => (await op('cco.baca', { id: cid })).baris[0].vol_baru;
async function bukaCco() {
  await ke(page, proyek('cco'));
  await page.locator('#tabel-cco tbody tr').first().click();
  await page.locator('#tabel-baris-cco').waitFor();
  await tenang(page);
  return page.locator(`#tabel-baris-cco tr[data-item="${idItem}"] input[inputmode=decimal]`);
}
// The question asked, and answered with `jawab`; the editor stays at its
// address while it stands.
async function jawabTanya(jawab, alamat) {
  await tanya().waitFor();
  assert.match(await tanya().locator('.bdn').innerText(), /^Perubahan belum disimpan\. Yang sudah Anda isi di halaman ini hilang/);
  assert.equal(await hash(), alamat, 'alamat editor tetap selama ditanya');
  await tanya().locator('button', { hasText: jawab }).click();
  await tanya().waitFor({ state: 'detached' });
  await tenang(page);
}

test('CCO: meninggalkan baris yang belum disimpan ditanya dulu, lewat tautan, tab dan tombol kembali', { skip: lewati }, async () => {
  const vol = await bukaCco();
  const alamat = await hash();
  // Untouched: leaving asks nothing.
  await page.click('#kepala-cco a:has-text("← Daftar perubahan")');
  await page.locator('#tabel-cco').waitFor();
  assert.equal(await tanya().count(), 0);

  await bukaCco();
  await vol.fill('7');
  const jalan = [
    ['tautan "← Daftar perubahan"', () => page.click('#kepala-cco a:has-text("← Daftar perubahan")')],
    ['tab RAB', () => page.click('.tab-bar a:has-text("RAB")')],
    ['tombol kembali peramban', () => page.goBack()],
  ];
  for (const [cara, pergi] of jalan) {
    await pergi();
    await jawabTanya('Lanjut mengisi', alamat);
    assert.equal(await vol.inputValue(), '7', cara + ': ketikan tetap');
    assert.equal(await page.locator('#tabel-baris-cco').count(), 1, cara);
  }

  // A refused save keeps asking; leaving then drops what was typed.
  await page.fill('#cco-isian [name=waktu_tambah]', 'dua minggu');
  await page.click('#cco-simpan');
  await page.locator('#cco-galat', { hasText: 'Tambahan waktu harus angka.' }).waitFor();
  await page.click('.tab-bar a:has-text("RAB")');
  await jawabTanya('Tinggalkan tanpa menyimpan', alamat);
  await page.locator('#tabel-rab').waitFor();
  assert.equal(await hash(), proyek('rab'));
  assert.equal(await volumeCco(), 140);

  // A line removed is a change too; a save taken ends the question.
  await bukaCco();
  await page.click('#tabel-baris-cco button[aria-label="Hapus baris 1"]');
  await page.click('#kepala-cco a:has-text("← Daftar perubahan")');
  await jawabTanya('Lanjut mengisi', alamat);
  await page.click('#cco-simpan');
  await pesanTampil(page, 'Usulan disimpan.');
  await tenang(page);
  assert.deepEqual((await op('cco.baca', { id: cid })).baris, []);
  await page.click('#kepala-cco a:has-text("← Daftar perubahan")');
  await page.locator('#tabel-cco').waitFor();
  assert.equal(await tanya().count(), 0);
});

// The other editors that send only on their button: a field typed in
// (after a click on `siap`, which shows it), a tab clicked.
const hex = () => Array.from({ length: 24 }, () => Math.floor(Math.random() * 16).toString(16)).join('');
const EDITOR = [
  { layar: 'terima barang', alamat: () => 'pengadaan/terima', isian: '#form-terima [name=nomor_sj]', teks: 'SJ-0451' },
  { layar: 'pesanan pembelian', alamat: () => 'pengadaan/po/baru', isian: '.form-po [name=catatan]', teks: 'Kirim pagi' },
  { layar: 'info proyek', alamat: () => 'info', isian: '#info-data [name=pemilik]', teks: 'Dinas Pendidikan', tab: 'RAB' },
  { layar: 'kontrak', alamat: () => 'kontrak', isian: '#kontrak-dokumen [name=pihak_nama]', teks: 'Drs. Heru Wibowo' },
  { layar: 'potongan tagihan', alamat: async () => 'termin/' + encodeURIComponent((await op('termin.buat', { proyek_id: id, id: 'tm-' + hex(), jenis: 'termin', tanggal_sd: hariGeser(-1) })).id),
    siap: '#potongan-tambah', isian: '[aria-label="Nama potongan"]', teks: 'Air kerja' },
  { layar: 'serah terima pertama', alamat: async () => { await op('penutupan.serah_simpan', { proyek_id: id, jenis: 'pho', id: 'pho-' + hex() }); return 'penutupan'; },
    isian: '#kartu-pho [name=pelihara_hari]', teks: '180' },
  { layar: 'data BA MC-0', alamat: async () => { await op('mc.buat', { proyek_id: id, jenis: 'mc0' }); return 'mc0'; },
    siap: '#mc-pihak summary', isian: '#mc-pihak [name=lokasi]', teks: 'Desa Karangrejo' },
];
test('editor lain yang disimpan lewat tombol: meninggalkan ketikan ditanya dulu', { skip: lewati }, async () => {
  for (const e of EDITOR) {
    await ke(page, proyek(await e.alamat()));
    if (e.siap) { await page.locator(e.siap).waitFor(); await tenang(page); await page.click(e.siap); }
    await page.locator(e.isian).waitFor();
    await tenang(page);
    const alamat = await hash();
    const tab = page.locator('.tab-bar a', { hasText: e.tab || 'Info proyek' });
    await page.fill(e.isian, e.teks);
    await tab.click();
    await jawabTanya('Lanjut mengisi', alamat);
    assert.equal(await page.inputValue(e.isian), e.teks, e.layar);
    await tab.click();
    await jawabTanya('Tinggalkan tanpa menyimpan', alamat);
    await page.waitForFunction((a) => location.hash !== a, alamat);
    assert.equal(await tanya().count(), 0, e.layar);
  }
});
