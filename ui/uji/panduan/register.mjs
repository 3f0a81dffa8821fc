// Pictures of the chapter "Mutu, K3, surat, dan rapat pembuktian": the
// quality tab with its plan, recap, failing test and NCR, the note form and
// detail, the safety tab on a phone, the letters register and the
// critical-contract banner with the SCM register under the schedule.
import { hariGeser as hari } from '../bantu.mjs';

export default async function ({ page, op, foto, fotoLayar }) {
  const { id } = await op('proyek.buat', { nama: 'Gedung Sekolah Dasar Negeri 2 Cileunyi', jenis: 'pemerintah', pemilik: 'Dinas Pendidikan Kab. Bandung', lokasi: 'Kab. Bandung', tahun: 2026 });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
  for (const [uraian, satuan, volume, hs_manual] of [['Beton K-250 kolom dan balok', 'm3', 64, 1950000], ['Urugan sirtu dipadatkan', 'm3', 180, 240000], ['Pasangan bata merah 1:4', 'm2', 850, 145000]]) {
    await op('item.tambah', { proyek_id: id, bagian_id: b, uraian, satuan, volume, hs_manual });
  }
  const item = (await op('proyek.hitung', { id })).bagian[0].item.map((i) => i.id);
  for (const [i, [m, d]] of [[1, 3], [1, 2], [3, 4]].entries()) await op('jadwal.ubah', { id: item[i], mulai: m, durasi: d });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/044/SDN2/2026', tanggal: hari(-60), mulai: hari(-49), waktu_hari: 120 });
  await op('pengguna.simpan', { nama: 'Dewi Kartika', login: 'dewi-mutu', sandi: 'contoh-sandi-9', peran: ['site_manager'], proyek: [id] });
  const pemilik = await page.evaluate(() => globalThis.KESTROVA.SESI);
  const sebagai = async (sesi) => {
    await page.evaluate((s) => { sessionStorage.setItem('erp-sesi', s); location.hash = '#/'; }, sesi);
    await page.reload();
    await page.locator('.chip-pengguna').waitFor();
  };
  const sm = (await op('sesi.masuk', { login: 'dewi-mutu', sandi: 'contoh-sandi-9' })).sesi;
  await sebagai(sm);
  const tk = (await op('lapangan.tukang_simpan', { proyek_id: id, nama: 'Asep Sunandar', keahlian: 'Tukang batu' })).id;
  const tk2 = (await op('lapangan.tukang_simpan', { proyek_id: id, nama: 'Darto', keahlian: 'Pekerja' })).id;
  for (const [n, [hariKe, v]] of [[-40, 14], [-33, 12], [-20, 9]].entries()) {
    const lid = 'lap-mutu-' + String(n).padStart(4, '0');
    await op('lapangan.kirim', { proyek_id: id, id: lid, tanggal: hari(hariKe), cuaca: { pagi: 'cerah' },
      absen: [{ tukang_id: tk, hadir: 1 }, { tukang_id: tk2, hadir: 1 }], volume: [{ item_id: item[0], volume: v }] });
    await op('lapangan.periksa', { id: lid, aksi: 'setujui' });
  }
  const r1 = (await op('mutu.rencana_simpan', { proyek_id: id, item_id: item[0], uji: 'Kuat tekan beton (silinder)', acuan: 'SNI 1974:2011', per: 5, satuan_acuan: 'm3', minimum: 1, syarat_min: 20, syarat_satuan: 'MPa' })).id;
  await op('mutu.rencana_simpan', { proyek_id: id, item_id: item[0], uji: 'Slump beton segar', acuan: 'SNI 1972:2008', per: 5, satuan_acuan: 'm3', syarat_min: 8, syarat_maks: 12, syarat_satuan: 'cm' });
  await op('mutu.rencana_simpan', { proyek_id: id, item_id: item[1], uji: 'Kepadatan lapangan (sand cone)', acuan: 'SNI 2828:2011', syarat_min: 95, syarat_satuan: '%' });
  for (const [t, nilai, lokasi] of [[-38, 24.6, 'Kolom K1 lt. 1'], [-36, 22.1, 'Balok B2 lt. 1'], [-30, 17.8, 'Kolom K3 lt. 1']]) {
    await op('mutu.catatan_simpan', { proyek_id: id, jenis: 'uji', tanggal: hari(t), item_id: item[0], isi: { rencana_id: r1, nilai, umur: 28, lokasi, lab: 'Lab. Bahan Politeknik Bandung' } });
  }
  await op('k3.catatan_simpan', { proyek_id: id, jenis: 'k3', tanggal: hari(-48), judul: 'Induksi pekerja awal proyek', isi: { kategori: 'induksi', peserta: 18 } });
  await op('k3.catatan_simpan', { proyek_id: id, jenis: 'k3', tanggal: hari(-41), judul: 'Toolbox meeting kerja di ketinggian', isi: { kategori: 'toolbox', peserta: 15 } });
  await op('k3.catatan_simpan', { proyek_id: id, jenis: 'k3', tanggal: hari(-26), judul: 'Jari tergores besi beton', isi: { kategori: 'insiden', tingkat: 'ringan', korban: 1 } });
  await op('k3.catatan_simpan', { proyek_id: id, jenis: 'k3', tanggal: hari(-12), judul: 'Inspeksi APD dan perancah', isi: { kategori: 'inspeksi', tindakan: '2 helm retak diganti' } });
  await op('surat.catatan_simpan', { proyek_id: id, jenis: 'rfi', tanggal: hari(-15), tenggat: hari(-8), judul: 'Detail sambungan tulangan balok B2', isi: { kepada: 'Konsultan pengawas' } });
  await op('surat.catatan_simpan', { proyek_id: id, jenis: 'instruksi', tanggal: hari(-10), judul: 'Bongkar bekisting kolom K3 setelah 7 hari', isi: { dari: 'Pengawas lapangan', no_surat: 'BD-014' } });
  await op('surat.catatan_simpan', { proyek_id: id, jenis: 'gambar', tanggal: hari(-6), tenggat: hari(4), judul: 'Shop drawing tangga utama', isi: { revisi: 0, no_gambar: 'SD-STR-07' } });

  const ke = (alamat) => page.evaluate((a) => { location.hash = a; }, alamat);
  const tab = (t) => '#/proyek/' + encodeURIComponent(id) + '/' + t;
  const diam = () => page.evaluate(() => { document.getElementById('pesan').hidden = true; scrollTo(0, 0); });
  await page.setViewportSize({ width: 1280, height: 800 });
  await ke(tab('mutu'));
  await page.locator('table.rencana-uji').waitFor();
  await page.locator('.register tbody tr', { hasText: 'NCR-001' }).waitFor();
  await diam();
  await foto('mutu.jpg', { fullPage: true });

  await page.click('.register-baru button:has-text("+ Hasil uji mutu")');
  await page.selectOption('.dialog select[name=rencana_id]', { index: 1 });
  await page.fill('.dialog input[name=nilai]', '21,4');
  await page.fill('.dialog input[name=lokasi]', 'Kolom K3 lt. 1 (uji ulang)');
  await foto('mutu-uji.jpg');
  await page.click('.dialog button:has-text("Batal")');

  await page.click('button:has-text("+ Rencana uji")');
  // The work item chosen by search, as a user does: its button, words, Enter.
  await page.click('.dialog .isian-item button');
  await page.locator('.dialog .pilih-item [role=option]').first().waitFor();
  await page.keyboard.type('beton');
  await page.locator('.dialog .keterangan-cari', { hasText: '1 pekerjaan cocok.' }).waitFor();
  await page.keyboard.press('Enter');
  await page.locator('.dialog .pilih-item').waitFor({ state: 'detached' });
  await page.locator('.dialog input[list]').fill('Slump beton segar');
  await foto('mutu-rencana.jpg');
  await page.click('.dialog button:has-text("Batal")');

  await page.click('.register tbody tr:has-text("NCR-001")');
  await page.locator('.dialog .ubah-status').waitFor();
  await foto('mutu-ncr.jpg');
  await page.click('.dialog button:has-text("Tutup")');

  await page.setViewportSize({ width: 390, height: 844 });
  await ke(tab('k3'));
  await page.locator('table.rekap-k3').waitFor();
  await page.locator('.register tbody tr').first().waitFor();
  await fotoLayar('k3-hp.jpg');
  await page.setViewportSize({ width: 1100, height: 700 });

  await ke(tab('surat'));
  await page.locator('.register tbody tr', { hasText: 'RFI-001' }).waitFor();
  await diam();
  await foto('surat.jpg');

  await ke(tab('jadwal'));
  await page.locator('.spanduk-kritis').waitFor();
  await page.locator('.register-scm h2').waitFor();
  await diam();
  await foto('jadwal-kritis.jpg', { clip: { x: 0, y: 0, width: 1100, height: 420 } });
  await page.locator('.register-scm').scrollIntoViewIfNeeded();
  await foto('scm.jpg');

  await sebagai(pemilik);
}
