// Pictures of the chapter "Laba proyek": the profit page of a contracted
// project at desktop size (cards and the table per cost kind, then the
// recap, position, items and cash flow further down), on a phone, and the
// printed report.
import { hariGeser as hari } from '../bantu.mjs';

export default async function ({ page, op, foto, fotoLayar }) {
  const pt = await op('perusahaan.baca');
  if (!pt || !pt.nama) await op('perusahaan.ubah', { nama: 'CV Karya Mandiri Zozidazize', kota: 'Surabaya' });
  const { id } = await op('proyek.buat', { nama: 'Gedung Serbaguna Desa Sukamaju', jenis: 'pemerintah', pemilik: 'Pemerintah Desa Sukamaju', lokasi: 'Kab. Bandung', tahun: 2026 });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  const c = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
  const isi = [[b, 'Galian tanah pondasi', 'm3', 120, 85000], [b, 'Urugan pasir bawah pondasi', 'm3', 20, 310000],
    [c, 'Pasangan pondasi batu kali 1:4', 'm3', 45, 1150000], [c, 'Beton K-250 sloof 20/30', 'm3', 9, 1950000]];
  for (const [bagian_id, uraian, satuan, volume, hs_manual] of isi) await op('item.tambah', { proyek_id: id, bagian_id, uraian, satuan, volume, hs_manual });
  const item = (await op('proyek.hitung', { id })).bagian.flatMap((x) => x.item.map((i) => i.id));
  await op('kontrak.catat', {
    proyek_id: id, nomor: 'HK.02/052/DESA/2026', tanggal: hari(-40), mulai: hari(-30), waktu_hari: 120, uang_muka: 20, retensi: 5, pph_persen: 2.65,
  });
  // The execution budget per unit: labour, material, equipment, other.
  const rap = [[32000, 0, 18000, 0, 2000], [45000, 215000, 0, 0, 5000], [210000, 690000, 15000, 0, 20000], [260000, 1180000, 60000, 0, 40000]];
  for (const [i, [upah, bahan, alat, subkon, lain]] of rap.entries()) await op('rap.ubah', { id: item[i], upah, bahan, alat, subkon, lain });

  // Workers with their day rates; finance registers the excavator by the
  // hour and records the cash; the site manager keeps the workers and
  // approves the reports.
  await op('pengguna.simpan', { nama: 'Hendra Gunawan', login: 'hendra-laba', sandi: 'contoh-sandi-11', peran: ['site_manager'], proyek: [id] });
  await op('pengguna.simpan', { nama: 'Dewi Lestari', login: 'dewi-laba', sandi: 'contoh-sandi-12', peran: ['keuangan'], proyek: [id] });
  const pemilik = await page.evaluate(() => globalThis.KESTROVA.SESI);
  const sebagai = async (sesi) => {
    await page.evaluate((x) => { sessionStorage.setItem('erp-sesi', x); location.hash = '#/'; }, sesi);
    await page.reload();
    await page.locator('.chip-pengguna').waitFor();
  };
  const masuk = async (login, sandi) => (await op('sesi.masuk', { login, sandi })).sesi;
  const sm = await masuk('hendra-laba', 'contoh-sandi-11');
  const keu = await masuk('dewi-laba', 'contoh-sandi-12');
  await op('upah.atur_simpan', { proyek_id: id, keahlian: [{ keahlian: 'Mandor', harian: 200000 }, { keahlian: 'Tukang batu', harian: 160000 }, { keahlian: 'Pekerja', harian: 120000 }] });

  // Paid cash: start-up money from the office, cement bought for cash for the
  // masonry, and a contribution to the workers' insurance on no item.
  await sebagai(keu);
  await op('alat.simpan', { proyek_id: id, id: 'alat-laba-' + '1'.repeat(14), nama: 'Excavator PC75', milik: 'sendiri', cara: 'jam', tarif: 275000, jam_min: 4, mob: 1500000 });
  await op('kas.rekening_simpan', { id: 'rek-laba-bank-0001', nama: 'Bank Jabar proyek', jenis: 'bank', saldo_awal: 150000000 });
  const kas = [
    ['kas-laba-00000001', 'masuk', 'modal', 25000000, null, 'Dana awal dari kantor', -35],
    ['kas-laba-00000002', 'keluar', 'bahan_tunai', 6850000, item[2], 'Semen 100 zak, pasir 4 m3', -14],
    ['kas-laba-00000003', 'keluar', 'bpjs', 1275000, null, 'Iuran BPJS Ketenagakerjaan', -8],
  ];
  for (const [kid, arah, kategori, nilai, item_id, keterangan, geser] of kas) {
    await op('kas.simpan', { id: kid, proyek_id: id, arah, kategori, nilai, tanggal: hari(geser), rekening_id: 'rek-laba-bank-0001', keterangan, ...(item_id ? { item_id } : {}) });
  }
  // Approved by the owner, unless the manual's earlier chapters gave cash
  // approvals a limit: then only a role with a rule may approve.
  await sebagai(pemilik);
  const setuju = (await op('otoritas.periksa', { jenis: 'kas', nilai: Math.max(...kas.map((k) => k[3])) })).boleh ? pemilik : keu;
  await sebagai(setuju);
  for (const [kid] of kas) {
    const v = await op('kas.baca', { id: kid });
    if ((v.kas || v).status === 'diajukan') await op('kas.status', { id: kid, aksi: 'setujui' });
  }
  await sebagai(keu);
  for (const [kid, , , , , , geser] of kas) {
    const v = await op('kas.baca', { id: kid });
    if ((v.kas || v).status === 'disetujui') await op('kas.status', { id: kid, aksi: 'bayar', rekening_id: 'rek-laba-bank-0001', tanggal: hari(geser) });
  }

  await sebagai(sm);
  const tk = [];
  for (const [nama, keahlian] of [['Asep Sunandar', 'Mandor'], ['Ujang Hidayat', 'Tukang batu'], ['Dede Kurnia', 'Tukang batu'], ['Darto', 'Pekerja'], ['Wawan', 'Pekerja'], ['Iwan', 'Pekerja']]) {
    tk.push((await op('lapangan.tukang_simpan', { proyek_id: id, nama, keahlian })).id);
  }
  const laporan = [
    [-20, [[0, 45]], 6], [-19, [[0, 50]], 7], [-18, [[0, 25], [1, 8]], 4], [-16, [[1, 12], [2, 6]], 0],
    [-15, [[2, 9]], 0], [-13, [[2, 10]], 0], [-12, [[2, 8], [3, 2]], 0], [-10, [[3, 3]], 0], [-9, [], 0],
  ];
  for (const [n, [geser, vol, jam]] of laporan.entries()) {
    const lid = 'lap-laba-' + String(n).padStart(4, '0');
    await op('lapangan.kirim', {
      proyek_id: id, id: lid, tanggal: hari(geser), catatan: 'Pekerjaan pondasi',
      absen: tk.map((t) => ({ tukang_id: t, hadir: 1, lembur: 0 })),
      volume: vol.map(([i, v]) => ({ item_id: item[i], volume: String(v) })),
      ...(jam ? { alat: [{ nama: 'Excavator PC75', jumlah: 1, jam }] } : {}),
    });
    await op('lapangan.periksa', { id: lid, aksi: 'setujui' });
  }
  await sebagai(pemilik);

  const alamat = '#/proyek/' + encodeURIComponent(id) + '/keuangan/laba';
  await page.evaluate((a) => { location.hash = a; }, alamat);
  await page.locator('#laba-kartu').waitFor();
  await fotoLayar('laba-halaman.jpg');
  await page.evaluate(() => { document.getElementById('rekap-laba').scrollIntoView({ block: 'start' }); scrollBy(0, -70); });
  await foto('laba-rekap.jpg');
  const lebar = page.viewportSize();
  await page.setViewportSize({ width: 390, height: 844 });
  await page.locator('#laba-kartu').waitFor();
  await fotoLayar('laba-hp.jpg');
  await page.setViewportSize(lebar);
  await page.click('#cetak-laba');
  await page.locator('[data-dok="laba"]').waitFor();
  await fotoLayar('laba-cetak.jpg');
}
