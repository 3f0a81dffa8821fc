// The "Kinerja alat" tab of the Lapangan page in a real browser against the
// program: a registered unit typed in other spelling with fuel above its
// specification (highlighted), a name nobody registered, and the empty
// state. Desktop and phone size.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, jawabOp, hariGeser, ke, tidakMelebar, panggilPasti } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const UKURAN = [['desktop', { viewport: { width: 1280, height: 800 } }],
  ['ponsel', { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true }]];
let prog, browser, sesi, id;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
const alamat = () => '#/proyek/' + encodeURIComponent(id) + '/lapangan/alat';

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  ({ id } = await op('proyek.buat', { nama: 'Jalan Desa Sukamaju', jenis: 'pemerintah', lokasi: 'Kab. Bandung' }));
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah', satuan: 'm3', volume: 100, hs_manual: 85000 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/021/2026', tanggal: hariGeser(-20), mulai: hariGeser(-10), waktu_hari: 90 });
  // The site manager reports and reads the tab; finance registers units.
  await op('pengguna.simpan', { nama: 'Sari Wulandari', login: 'sari', sandi: 'sandi-sari-1', peran: ['site_manager'], proyek: [id] });
  const sm = (await op('sesi.masuk', { login: 'sari', sandi: 'sandi-sari-1' }, '')).sesi;
  await op('pengguna.simpan', { nama: 'Dina Keuangan', login: 'dina', sandi: 'sandi-dina-1', peran: ['keuangan'], proyek: [id] });
  const keu = (await op('sesi.masuk', { login: 'dina', sandi: 'sandi-dina-1' }, '')).sesi;
  await op('alat.simpan', { proyek_id: id, id: 'alat-' + 'a'.repeat(24), nama: 'Excavator PC200', milik: 'sendiri', cara: 'jam', tarif: 350000, solar_jam: 10 }, keu);
  sesi = sm;
  const kirim = async (n, geser, alat) => {
    const lid = 'lap-alat-uji-' + n;
    await op('lapangan.kirim', { proyek_id: id, id: lid, tanggal: hariGeser(geser), catatan: 'Galian', alat });
    await op('lapangan.periksa', { id: lid, aksi: 'setujui' });
  };
  await kirim(1, -3, [{ nama: 'excavator  pc200', jumlah: 1, jam: 8, jam_idle: 2, solar: 96, hm_awal: 1200, hm_akhir: 1208.5 }]);
  await kirim(2, -2, [{ nama: 'EXCAVATOR PC200', jumlah: 1, jam: 7, solar: 84 }, { nama: 'Molen', jumlah: 2, jam: 3.25 }]);
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

test('kinerja alat: nama tak terdaftar, solar melebihi spesifikasi disorot', { skip: lewati }, async () => {
  for (const [ukuran, opsi] of UKURAN) {
    const ctx = await browser.newContext(opsi);
    const page = await halamanMasuk(ctx, prog, sesi);
    await ke(page, alamat());
    const tabel = page.locator('#tabel-kinerja-alat');
    await tabel.waitFor();
    assert.match(await page.locator('.isi-lapangan p.kecil').first().innerText(), /^Dari laporan harian yang disetujui\./, ukuran);
    assert.deepEqual(await tabel.locator('thead th').allTextContents(),
      ['Alat', 'Hari', 'Jam kerja', 'Menganggur', 'Rusak', 'Utilisasi', 'HM', 'Selisih HM', 'Solar (l)', 'l/jam', 'Spesifikasi', 'Lebih']);
    const baris = tabel.locator('tbody tr');
    assert.equal(await baris.count(), 2, ukuran);
    const sel = (i) => baris.nth(i).locator('td').allTextContents();
    // 180 litres over 15 hours = 12 l/jam against 10: 20 % more.
    assert.deepEqual(await sel(0), ['Excavator PC200', '2', '15', '2', '0', '88,2%', '8,5', '-6,5', '180', '12', '10', '+20%'], ukuran);
    assert.equal(await baris.nth(0).getAttribute('class'), 'baris-ragu');
    assert.deepEqual(await sel(1), ['Molenbelum terdaftar', '1', '6,5', '0', '0', '100%', '—', '—', '—', '—', '—', ''], ukuran);
    assert.equal(await baris.nth(1).getAttribute('class'), null);
    assert.ok(await tidakMelebar(page), ukuran + ': halaman tidak melebar');
    if (ukuran === 'ponsel') {
      // Each line is a card whose cells carry their column's label.
      assert.equal(await baris.nth(0).locator('td').nth(5).getAttribute('data-l'), 'Utilisasi');
    }
    await ctx.close();
  }
});

test('kinerja alat: belum ada pemakaian', { skip: lewati }, async () => {
  const ctx = await browser.newContext(UKURAN[1][1]);
  const page = await halamanMasuk(ctx, prog, sesi);
  await jawabOp(page, 'alat.kinerja', () => [200, { hasil: { alat: [] } }]);
  await ke(page, alamat());
  await page.locator('.isi-lapangan .kartu.kosong', { hasText: 'Belum ada pemakaian alat di laporan harian yang disetujui.' }).waitFor();
  assert.equal(await page.locator('#tabel-kinerja-alat').count(), 0);
  await ctx.close();
});
