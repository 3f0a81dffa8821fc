// Pictures of the chapter "Rekap lapangan dan daftar tukang": the weekly
// recap at desktop and phone size, the monthly recap, its print page, the
// workers page with its dialog, and the schedule tab with the realised line.
import { hariGeser as hari } from '../bantu.mjs';

export default async function ({ page, op, foto, fotoLayar }) {
  // The company header of the print page, as the printing chapter sets it
  // when the whole manual is made.
  const pt = await op('perusahaan.baca');
  if (!pt || !pt.nama) await op('perusahaan.ubah', { nama: 'CV Karya Mandiri Zozidazize', kota: 'Surabaya' });
  const { id } = await op('proyek.buat', { nama: 'Puskesmas Pembantu Desa Cibiru', jenis: 'pemerintah', pemilik: 'Dinas Kesehatan Kab. Bandung', lokasi: 'Kab. Bandung', tahun: 2026 });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan persiapan dan tanah' })).id;
  const c = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
  const isi = [[b, 'Pembersihan lahan', 'm2', 450, 12000], [b, 'Galian tanah pondasi', 'm3', 96, 85000], [b, 'Urugan pasir bawah pondasi', 'm3', 12, 310000],
    [c, 'Pasangan pondasi batu kali 1:4', 'm3', 38, 1150000], [c, 'Beton K-250 sloof 20/30', 'm3', 7.5, 1950000], [c, 'Pembesian sloof U-32', 'kg', 980, 17500]];
  for (const [bagian_id, uraian, satuan, volume, hs_manual] of isi) await op('item.tambah', { proyek_id: id, bagian_id, uraian, satuan, volume, hs_manual });
  const item = (await op('proyek.hitung', { id })).bagian.flatMap((x) => x.item.map((i) => i.id));
  await op('pengguna.simpan', { nama: 'Hendra Gunawan', login: 'hendra-rekap', sandi: 'contoh-sandi-8', peran: ['site_manager'], proyek: [id] });
  const pemilik = await page.evaluate(() => globalThis.KESTROVA.SESI);
  const sebagai = async (sesi) => {
    await page.evaluate((s) => { sessionStorage.setItem('erp-sesi', s); location.hash = '#/'; }, sesi);
    await page.reload();
    await page.locator('.chip-pengguna').waitFor();
  };
  const sm = (await op('sesi.masuk', { login: 'hendra-rekap', sandi: 'contoh-sandi-8' })).sesi;
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/031/PUSTU/2026', tanggal: hari(-30), mulai: hari(-19), waktu_hari: 90 });

  // The site manager schedules, keeps the workers and approves the reports.
  await sebagai(sm);
  const jadwal = [[1, 1], [1, 2], [2, 2], [2, 4], [4, 3], [4, 3]];
  for (let i = 0; i < item.length; i++) await op('jadwal.ubah', { id: item[i], mulai: jadwal[i][0], durasi: jadwal[i][1] });
  const tk = [];
  for (const [nama, keahlian] of [['Asep Sunandar', 'Mandor'], ['Budi Santoso', 'Tukang batu'], ['Ujang Hidayat', 'Tukang batu'], ['Agus Salim', 'Tukang besi'], ['Darto', 'Pekerja'], ['Wawan', 'Pekerja'], ['Iwan', 'Pekerja']]) {
    tk.push((await op('lapangan.tukang_simpan', { proyek_id: id, nama, keahlian })).id);
  }
  const laporan = [
    [0, [[0, 180]], { pagi: 'cerah', siang: 'cerah', sore: 'cerah' }, null],
    [1, [[0, 270], [1, 20]], { pagi: 'cerah', siang: 'mendung', sore: 'cerah' }, null],
    [2, [[1, 28]], { pagi: 'cerah', siang: 'hujan', sore: 'hujan' }, 3],
    [4, [[1, 24], [2, 4]], { pagi: 'cerah', siang: 'cerah', sore: 'mendung' }, null],
    [7, [[1, 22], [2, 5]], { pagi: 'mendung', siang: 'hujan', sore: 'cerah' }, 1.5],
    [8, [[2, 3], [3, 6]], { pagi: 'cerah', siang: 'cerah', sore: 'cerah' }, null],
    [9, [[3, 7.5]], { pagi: 'cerah', siang: 'cerah', sore: 'cerah' }, null],
    [11, [[3, 8]], { pagi: 'cerah', siang: 'hujan', sore: 'hujan' }, 2],
    [12, [[3, 6.5]], { pagi: 'cerah', siang: 'cerah', sore: 'cerah' }, null],
    [14, [[3, 7]], { pagi: 'cerah', siang: 'cerah', sore: 'cerah' }, null],
  ];
  for (const [n, [hariKe, vol, cuaca, jam]] of laporan.entries()) {
    const lid = 'lap-rekap-' + String(n).padStart(4, '0');
    const absen = tk.map((t, i) => ({ tukang_id: t, hadir: i === 6 && n % 2 ? 0.5 : 1, lembur: i === 1 && n === 5 ? 2 : 0 }));
    await op('lapangan.kirim', { proyek_id: id, id: lid, tanggal: hari(-19 + hariKe), cuaca, ...(jam ? { jam_hujan: jam } : {}), absen,
      volume: vol.map(([i, v]) => ({ item_id: item[i], volume: v })) });
    if (n !== 8) await op('lapangan.periksa', { id: lid, aksi: 'setujui' });
  }

  const ke = (alamat) => page.evaluate((a) => { location.hash = a; }, alamat);
  const tab = '#/proyek/' + encodeURIComponent(id) + '/lapangan';
  await ke(tab + '/rekap-minggu/2');
  await page.locator('#rekap-tabel').waitFor();
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; scrollTo(0, 0); });
  await foto('rekap-minggu.jpg', { fullPage: true });

  await page.setViewportSize({ width: 390, height: 844 });
  await ke(tab + '/rekap-minggu/3');
  await page.waitForFunction(() => document.querySelector('#rekap-periode')?.value === '3');
  await fotoLayar('rekap-minggu-hp.jpg');
  await page.setViewportSize({ width: 1100, height: 700 });

  await ke(tab + '/rekap-bulan');
  await page.locator('#rekap-tabel').waitFor();
  await page.locator('#rekap-tenaga').scrollIntoViewIfNeeded();
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  await foto('rekap-bulan.jpg');

  await ke(tab + '/rekap-minggu/2');
  await page.locator('#rekap-tabel').waitFor();
  await page.click('#rekap-cetak');
  await page.locator('#cetak-lap-tabel').waitFor();
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; scrollTo(0, 0); });
  await foto('rekap-cetak.jpg', { fullPage: true });

  await ke(tab + '/tukang');
  await page.locator('#tabel-tukang').waitFor();
  await page.locator('#tabel-tukang tr', { hasText: 'Iwan' }).click();
  const dlg = page.locator('.dialog', { hasText: 'Ubah tukang' });
  await dlg.locator('input[name=aktif]').uncheck();
  await foto('tukang-ubah.jpg');
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator('#tukang-aktif', { hasText: '6 tukang aktif' }).waitFor();
  await fotoLayar('tukang.jpg');

  await ke('#/proyek/' + encodeURIComponent(id) + '/jadwal');
  await page.locator('.kartu-kurva h2', { hasText: 'Kurva S rencana & realisasi' }).waitFor();
  await page.locator('.kartu-kurva').scrollIntoViewIfNeeded();
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  await foto('jadwal-realisasi.jpg');

  await sebagai(pemilik);
}
