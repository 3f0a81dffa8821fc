// Pictures of the chapter "Laporan harian lapangan": the foreman's form on a
// phone (weather, workers, volume with its reading hint, photo, equipment),
// the duplicate-name message, the over-contract notice, a report kept on the
// phone without signal, the site manager's list and detail at desktop size,
// the rejection prompt and the correction form.
import { jpegBuatan } from '../bantu.mjs';

export default async function ({ page, ctx, op, foto, fotoLayar }) {
  const hari = (geser) => {
    const d = new Date();
    d.setDate(d.getDate() + geser);
    return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');
  };
  const { id } = await op('proyek.buat', { nama: 'Gedung Serbaguna Desa Sukamaju', jenis: 'pemerintah', pemilik: 'Pemerintah Desa Sukamaju', lokasi: 'Kab. Bandung', tahun: 2026 });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah pondasi', satuan: 'm3', volume: 120, hs_manual: 85000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Urugan pasir bawah pondasi', satuan: 'm3', volume: 14, hs_manual: 310000 });
  const c = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: c, uraian: 'Beton K-250 sloof 20/30', satuan: 'm3', volume: 8.5, hs_manual: 1950000 });
  await op('item.tambah', { proyek_id: id, bagian_id: c, uraian: 'Pembesian sloof U-32', satuan: 'kg', volume: 1250, hs_manual: 17500 });
  const [galian, urugan] = (await op('proyek.hitung', { id })).bagian.flatMap((x) => x.item.map((i) => i.id));
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/017/DESA/2026', tanggal: hari(-30), mulai: hari(-20), waktu_hari: 150 });
  await op('pengguna.simpan', { nama: 'Slamet Riyadi', login: 'slamet', sandi: 'contoh-sandi-6', peran: ['pelaksana'], proyek: [id] });
  await op('pengguna.simpan', { nama: 'Hendra Gunawan', login: 'hendra', sandi: 'contoh-sandi-7', peran: ['site_manager'], proyek: [id] });

  const pemilik = await page.evaluate(() => globalThis.KESTROVA.SESI);
  const sebagai = async (sesi) => {
    await page.evaluate((s) => { sessionStorage.setItem('erp-sesi', s); location.hash = '#/'; }, sesi);
    await page.reload();
    await page.locator('.chip-pengguna').waitFor();
  };
  const masuk = async (login, sandi) => (await op('sesi.masuk', { login, sandi })).sesi;
  const mandor = await masuk('slamet', 'contoh-sandi-6');
  const sm = await masuk('hendra', 'contoh-sandi-7');
  const ke = (alamat) => page.evaluate((a) => { location.hash = a; }, alamat);
  const tab = '#/proyek/' + encodeURIComponent(id) + '/lapangan';


  // Earlier reports, so the lists are not empty.
  await sebagai(mandor);
  for (const n of ['Budi Santoso|Tukang batu', 'Agus Salim|Tukang kayu', 'Darto|Pekerja', 'Wawan|Pekerja']) {
    const [nama, keahlian] = n.split('|');
    await op('lapangan.tukang_simpan', { proyek_id: id, nama, keahlian });
  }
  const tukang = await op('lapangan.tukang', { proyek_id: id });
  const semua = tukang.map((t) => ({ tukang_id: t.id }));
  await op('lapangan.kirim', { proyek_id: id, id: 'lap-contoh-0003', tanggal: hari(-3), cuaca: { pagi: 'cerah', siang: 'cerah', sore: 'mendung' },
    absen: semua, volume: [{ item_id: galian, volume: '38,5', catatan: 'as 1–4' }], catatan: 'Galian pondasi as 1–4' });
  await op('lapangan.kirim', { proyek_id: id, id: 'lap-contoh-0002', tanggal: hari(-2), cuaca: { pagi: 'cerah', siang: 'hujan', sore: 'hujan' }, jam_hujan: 3,
    absen: semua.slice(0, 3), volume: [{ item_id: galian, volume: '24' }, { item_id: urugan, volume: '4,2' }], kendala: 'Hujan sejak pukul 13.00, galian tergenang' });

  // The foreman's form on a phone.
  await page.setViewportSize({ width: 390, height: 844 });
  await ke(tab + '/baru');
  await page.locator('.form-lap').waitFor();
  await page.click('[data-cuaca="pagi-cerah"]');
  await page.click('[data-cuaca="siang-mendung"]');
  await page.click('[data-cuaca="sore-cerah"]');
  await page.click('button:has-text("+ Tambah nama tukang")');
  await page.fill('.dialog input[name=nama]', 'Joko Susilo');
  await page.selectOption('.dialog select[name=keahlian]', 'Tukang besi');
  await page.click('.dialog button:has-text("Tambah")');
  await page.click('button:has-text("+ Tambah nama tukang")');
  await page.fill('.dialog input[name=nama]', 'budi santoso');
  await page.click('.dialog button:has-text("Tambah")');
  await page.locator('.dialog .galat-form:visible').waitFor();
  await foto('lapangan-tukang-ganda.jpg');
  await page.click('.dialog button:has-text("Batal")');
  const budi = page.locator('.tukang-lap', { hasText: 'Budi Santoso' });
  await budi.locator('button:has-text("½ hari")').click();
  await budi.locator('button:has-text("+ lembur")').click();
  await budi.locator('input.lembur').fill('2');
  await page.locator('.tukang-lap', { hasText: 'Agus Salim' }).locator('button:has-text("Hadir")').click();
  await page.click('button:has-text("+ Pilih pekerjaan")');
  await page.fill('.dialog input.cari', 'beton');
  await foto('lapangan-pilih-pekerjaan.jpg');
  await page.click('.dialog .pilih-item');
  await page.fill('input.vol', '1.250');
  await page.locator('input[name=galeri]').setInputFiles(await jpegBuatan(page, 4000, 3000));
  await page.locator('.jempol-foto img').waitFor();
  const alat = page.locator('.blok-lap', { hasText: 'Alat yang dipakai' });
  await alat.locator('button:has-text("+ Tambah")').click();
  await alat.locator('input[aria-label="nama alat"]').fill('Molen 350 L');
  await alat.locator('input[aria-label="jml"]').fill('1');
  await alat.locator('input[aria-label="jam kerja"]').fill('6');
  await alat.locator('input[aria-label="solar (l)"]').fill('8');
  await page.fill('textarea[name=catatan]', 'Pengecoran sloof as A–C');
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; scrollTo(0, 0); });
  await foto('lapangan-form.jpg', { fullPage: true });
  await page.locator('.baris-vol').scrollIntoViewIfNeeded();
  await foto('lapangan-volume-petunjuk.jpg');
  await page.fill('input.vol', '9');
  await page.click('button:has-text("Kirim laporan")');
  await page.locator('.dialog', { hasText: 'Volume melebihi kontrak' }).waitFor();
  await foto('lapangan-lebih-kontrak.jpg');
  await page.click('.dialog button:has-text("Mengerti")');
  await page.locator('.detail-lap').waitFor();

  // Without signal: the report waits on the phone; the list seen before
  // is shown from the phone's copy.
  await ke(tab);
  await page.locator('.kartu-lap').first().waitFor();
  await ke(tab + '/baru');
  await page.locator('.form-lap').waitFor();
  await page.fill('input[name=tanggal]', hari(-1));
  await page.locator('input[name=tanggal]').dispatchEvent('change');
  await page.fill('textarea[name=catatan]', 'Pembesian sloof as A–C');
  await ctx.setOffline(true);
  await page.click('button:has-text("Kirim laporan")');
  await page.locator('[data-antre]').waitFor();
  await page.locator('.kartu-lap').first().waitFor();
  await foto('lapangan-antrean.jpg');
  await ctx.setOffline(false);
  await page.evaluate(() => window.dispatchEvent(new Event('online')));
  await page.locator('#pesan', { hasText: 'terkirim ke server' }).waitFor();

  // The site manager at the office.
  await page.setViewportSize({ width: 1100, height: 700 });
  await sebagai(sm);
  await ke(tab);
  await page.locator('.kartu-lap').first().waitFor();
  await fotoLayar('lapangan-daftar.jpg');
  await ke(tab + '/lap-contoh-0003');
  await page.waitForFunction(() => { const b = document.querySelector('#lap-setujui'); return b && !b.disabled; });
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; scrollTo(0, 0); });
  await foto('lapangan-detail.jpg', { fullPage: true });
  await page.click('#lap-setujui');
  await page.waitForFunction(() => location.hash.endsWith('/lap-contoh-0002'));
  await page.locator('.detail-lap', { hasText: 'Hujan sejak' }).waitFor();
  await page.click('#lap-tolak');
  await page.fill('.dialog input', 'Volume urugan belum diukur bersama pengawas');
  await foto('lapangan-tolak.jpg');
  await page.click('.dialog button:has-text("Simpan")');
  await page.locator('#pesan', { hasText: 'Laporan ditolak' }).waitFor();

  // The foreman corrects the rejected report.
  await page.setViewportSize({ width: 390, height: 844 });
  await sebagai(mandor);
  await ke(tab + '/baru/lap-contoh-0002');
  await page.locator('.form-lap h2', { hasText: 'Perbaikan laporan' }).waitFor();
  await page.locator('input.vol[data-item="' + urugan + '"]').fill('3,8');
  await fotoLayar('lapangan-perbaikan.jpg');
  await page.click('button:has-text("Kirim laporan")');
  await page.locator('.detail-lap', { hasText: 'Perbaikan dari' }).waitFor();

  await page.setViewportSize({ width: 1100, height: 700 });
  await sebagai(pemilik);
}
