// Pictures of the section "Kinerja alat" of the field chapter: the
// performance table at desktop size with a unit above its fuel
// specification and a name nobody registered, and the same on a phone.
import { hariGeser as hari } from '../bantu.mjs';

export default async function ({ page, op, foto, fotoLayar }) {
  const { id } = await op('proyek.buat', { nama: 'Jalan Lingkungan Desa Cikadut', jenis: 'pemerintah', pemilik: 'Pemerintah Desa Cikadut', lokasi: 'Kab. Bandung', tahun: 2026 });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah biasa', satuan: 'm3', volume: 850, hs_manual: 78000 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/044/DESA/2026', tanggal: hari(-25), mulai: hari(-14), waktu_hari: 90 });
  await op('pengguna.simpan', { nama: 'Rudi Hartono', login: 'rudi-alat', sandi: 'contoh-sandi-9', peran: ['site_manager'], proyek: [id] });
  await op('pengguna.simpan', { nama: 'Dewi Lestari', login: 'dewi-alat', sandi: 'contoh-sandi-10', peran: ['keuangan'], proyek: [id] });
  const pemilik = await page.evaluate(() => globalThis.KESTROVA.SESI);
  const sebagai = async (sesi) => {
    await page.evaluate((s) => { sessionStorage.setItem('erp-sesi', s); location.hash = '#/'; }, sesi);
    await page.reload();
    await page.locator('.chip-pengguna').waitFor();
  };
  const masuk = async (login, sandi) => (await op('sesi.masuk', { login, sandi })).sesi;
  const sm = await masuk('rudi-alat', 'contoh-sandi-9');
  const keu = await masuk('dewi-alat', 'contoh-sandi-10');

  // Finance registers the units with their fuel norm.
  await sebagai(keu);
  const unit = [['alat-' + '1'.repeat(24), 'Excavator PC200', 12], ['alat-' + '2'.repeat(24), 'Dump Truck 8 m3', 6], ['alat-' + '3'.repeat(24), 'Vibro Roller', 9]];
  for (const [uid, nama, solar_jam] of unit) await op('alat.simpan', { proyek_id: id, id: uid, nama, milik: 'sendiri', cara: 'jam', tarif: 300000, solar_jam });

  // The site manager's approved reports, names typed as on site.
  await sebagai(sm);
  const lapor = [
    [-6, [{ nama: 'excavator pc200', jumlah: 1, jam: 7, jam_idle: 1, solar: 88, hm_awal: 5210, hm_akhir: 5217.5 }, { nama: 'Dump truck 8 m3', jumlah: 2, jam: 6, solar: 70 }]],
    [-5, [{ nama: 'Excavator PC200', jumlah: 1, jam: 8, solar: 95, hm_awal: 5217.5, hm_akhir: 5226 }, { nama: 'Dump Truck 8 m3', jumlah: 2, jam: 7, jam_rusak: 1, solar: 86 }, { nama: 'Stamper', jumlah: 1, jam: 4 }]],
    [-4, [{ nama: 'EXCAVATOR PC200', jumlah: 1, jam: 6, jam_idle: 2, solar: 80 }, { nama: 'Vibro roller', jumlah: 1, jam: 5, solar: 42 }]],
  ];
  for (const [n, [geser, alat]] of lapor.entries()) {
    const lid = 'lap-kinerja-' + String(n + 1).padStart(4, '0');
    await op('lapangan.kirim', { proyek_id: id, id: lid, tanggal: hari(geser), catatan: 'Galian dan pemadatan badan jalan', alat });
    await op('lapangan.periksa', { id: lid, aksi: 'setujui' });
  }
  const alamat = '#/proyek/' + encodeURIComponent(id) + '/lapangan/alat';
  await page.evaluate((a) => { location.hash = a; }, alamat);
  await page.locator('#tabel-kinerja-alat').waitFor();
  await fotoLayar('kinerja-alat.jpg');
  const lebar = page.viewportSize();
  await page.setViewportSize({ width: 390, height: 844 });
  await page.locator('#tabel-kinerja-alat').waitFor();
  await fotoLayar('kinerja-alat-hp.jpg');
  await page.setViewportSize(lebar);
  await sebagai(pemilik);
}
