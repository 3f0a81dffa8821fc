// Pictures of the chapter "Tagihan termin": the bill list with its summary
// cards, the question for a new progress bill, the page of a progress bill
// with its item table, the deductions and penalty with the summary, the
// payment dialog, the two printed pages, and the list on a phone.
import { panggil, hariGeser as hari } from '../bantu.mjs';

export default async function ({ page, op, foto, fotoLayar, prog }) {
  const { id } = await op('proyek.buat', {
    nama: 'Puskesmas Pembantu Desa Cibiru Wetan', jenis: 'pemerintah', pemilik: 'Dinas Kesehatan Kab. Bandung', lokasi: 'Kab. Bandung', tahun: 2026,
  });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah pondasi', satuan: 'm3', volume: 180, hs_manual: 85000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Urugan pasir bawah pondasi', satuan: 'm3', volume: 22, hs_manual: 310000 });
  const s = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: s, uraian: 'Beton K-250 sloof 20/30', satuan: 'm3', volume: 14.5, hs_manual: 1950000 });
  await op('item.tambah', { proyek_id: id, bagian_id: s, uraian: 'Pembesian sloof U-32', satuan: 'kg', volume: 2100, hs_manual: 17500 });
  const [galian, urugan, beton, besi] = (await op('proyek.hitung', { id })).bagian.flatMap((x) => x.item.map((i) => i.id));
  await op('kontrak.catat', {
    proyek_id: id, nomor: 'HK.02.01/044/PKM/2026', tanggal: hari(-45), mulai: hari(-40), waktu_hari: 120,
    uang_muka: 20, retensi: 5, pph_persen: 2.65, penyedia_nama: 'Ir. Hendra Gunawan', penyedia_jabatan: 'Direktur',
    pihak_instansi: 'Dinas Kesehatan Kab. Bandung', pihak_nama: 'dr. Ratna Sari', pengawas_instansi: 'CV Cipta Karsa Konsultan', pengawas_nama: 'Agus Hermawan, S.T.',
  });
  // Daily reports sent by the foreman and approved by the site manager.
  await op('pengguna.simpan', { nama: 'Yanto Prasetyo', login: 'yanto', sandi: 'contoh-sandi-21', peran: ['pelaksana'], proyek: [id] });
  await op('pengguna.simpan', { nama: 'Wulan Sari', login: 'wulan', sandi: 'contoh-sandi-22', peran: ['site_manager'], proyek: [id] });
  const sesi = async (login, sandi) => (await panggil(prog, 'sesi.masuk', { login, sandi })).hasil.sesi;
  const mandor = await sesi('yanto', 'contoh-sandi-21');
  const sm = await sesi('wulan', 'contoh-sandi-22');
  const laporan = [
    [-12, [[galian, '96'], [urugan, '8,5']]],
    [-8, [[galian, '62'], [urugan, '9,25'], [besi, '840']]],
    [-4, [[beton, '6,75'], [besi, '610']]],
  ];
  for (const [i, [geser, vol]] of laporan.entries()) {
    const lap = 'lap-termin-000' + i;
    await panggil(prog, 'lapangan.kirim', { proyek_id: id, id: lap, tanggal: hari(geser), volume: vol.map(([item_id, volume]) => ({ item_id, volume })) }, mandor);
    await panggil(prog, 'lapangan.periksa', { id: lap, aksi: 'setujui' }, sm);
  }
  // The down payment, paid.
  const um = (await op('termin.buat', { proyek_id: id, id: 'um-contoh-000000000001', jenis: 'uang_muka', jaminan: 'JUM-0117/BJB/2026' })).id;
  for (const a of [{ aksi: 'ajukan' }, { aksi: 'setujui' }, { aksi: 'kirim', ba_nomor: '005/UM/PKM-CW/2026', ba_tanggal: hari(-38) }]) await op('termin.status', { id: um, ...a });
  const baca = await op('termin.baca', { id: um });
  await op('termin.status', { id: um, aksi: 'bayar', bayar_tanggal: hari(-30), bayar_nilai: baca.hitung.pajak.diterima });

  const idE = encodeURIComponent(id);
  const ke = (alamat) => page.evaluate((a) => { location.hash = a; }, alamat);
  const tab = '#/proyek/' + idE + '/termin';
  const tampak = async (sel) => {
    await page.locator(sel).evaluate((el) => el.scrollIntoView({ block: 'start' }));
    await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  };

  // The question for a new progress bill, then the bill itself.
  await ke(tab);
  await page.locator('#tabel-termin').waitFor();
  await page.click('#termin-baru');
  const dlg = page.locator('.dialog', { hasText: 'Termin baru' });
  await dlg.locator('input').fill(hari(-1));
  await foto('termin-baru.jpg');
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator('#tabel-item-termin').waitFor();
  const tid = decodeURIComponent(await page.evaluate(() => location.hash.split('/').pop()));
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  await tampak('#termin-alat');
  await foto('termin-detail.jpg');

  await op('termin.ubah', { id: tid, potongan_manual: [{ nama: 'Air kerja dari pemberi kerja', nilai: 450000 }] });
  await ke(tab);
  await page.locator('#tabel-termin').waitFor();
  await ke(tab + '/' + tid);
  await page.locator('#termin-potongan').waitFor();
  await tampak('#termin-potongan');
  await foto('termin-potongan.jpg');

  // Approved and sent: the payment dialog.
  for (const a of [{ aksi: 'ajukan' }, { aksi: 'setujui' }, { aksi: 'kirim', ba_nomor: '011/BA-T1/PKM-CW/2026', ba_tanggal: hari(0) }]) await op('termin.status', { id: tid, ...a });
  await ke(tab);
  await page.locator('#tabel-termin').waitFor();
  await fotoLayar('termin-daftar.jpg');
  await ke(tab + '/' + tid);
  await page.click('#aksi-bayar');
  await page.locator('.dialog [name=bayar_nilai]').waitFor();
  await foto('termin-bayar.jpg');
  await page.click('.dialog button:has-text("Batal")');

  // The printed pages.
  await ke('#/proyek/' + idE + '/cetak-termin/' + encodeURIComponent(tid) + '/ba');
  await page.locator('.lembar[data-dok=ba]').waitFor();
  await fotoLayar('termin-cetak-ba.jpg');
  await ke('#/proyek/' + idE + '/cetak-termin/' + encodeURIComponent(tid) + '/tagihan');
  await page.locator('.lembar[data-dok=tagihan]').waitFor();
  await fotoLayar('termin-cetak-tagihan.jpg');

  // The list on a phone: each bill a card.
  await page.setViewportSize({ width: 390, height: 844 });
  await ke(tab);
  await page.locator('#tabel-termin').waitFor();
  await tampak('#tabel-termin');
  await foto('termin-hp.jpg');
  await page.setViewportSize({ width: 1100, height: 700 });
  await ke('#/');
}
