// Pictures of the chapter "Upah tukang dan borongan": the rate dialog, the
// wage list with its warning, a draft voucher with a deduction and work on
// a rest day, the paying dialog, the printed wage list once paid, the
// piecework contract dialog with its income-tax rate and the list, a draft
// claim with its income-tax line, and a voucher on a phone.
import { hariGeser as hari } from '../bantu.mjs';

export default async function ({ page, op, fotoLayar }) {
  const pemilik = await page.evaluate(() => globalThis.KESTROVA.SESI);
  const sebagai = async (sesi) => {
    await page.evaluate((s) => { sessionStorage.setItem('erp-sesi', s); location.hash = '#/'; }, sesi);
    await page.reload();
    await page.locator('.chip-pengguna').waitFor();
  };
  // The same address again draws the page anew.
  const ke = (a) => page.evaluate((x) => { if (location.hash === x) globalThis.KESTROVA.rute(); else location.hash = x; }, a);
  // The director keeps wages, cash and suppliers for these pictures; the
  // rights go back as they were at the end.
  const hakLama = [['absensi', 'L'], ['kas', 'LS'], ['po', 'LS']];
  for (const [bagian] of hakLama) await op('peran.ubah', { peran: 'direktur', bagian, hak: 'LIS' });

  const { id } = await op('proyek.buat', { nama: 'Puskesmas Pembantu Cibiru Wetan', jenis: 'pemerintah', pemilik: 'Dinas Kesehatan Kab. Bandung', lokasi: 'Kab. Bandung', tahun: 2026 });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur dan dinding' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Pasangan dinding bata merah 1:4', satuan: 'm2', volume: 420, hs_manual: 152000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Plesteran 1:4 tebal 15 mm', satuan: 'm2', volume: 840, hs_manual: 68000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Beton kolom K-250', satuan: 'm3', volume: 18, hs_manual: 1950000 });
  const [bata, plester] = (await op('proyek.hitung', { id })).bagian[0].item.map((i) => i.id);
  await op('komponen.buat', { proyek_id: id, nama: 'Pekerja', satuan: 'OH', jenis: 'A', harga: 115000 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/052/DINKES/2026', tanggal: hari(-30), mulai: hari(-21), waktu_hari: 120 });
  await op('perusahaan.ubah', { nama: 'CV Karya Mandiri Konstruksi', alamat: 'Jl. Soekarno-Hatta 210', kota: 'Bandung' });
  await op('pengguna.simpan', { nama: 'Asep Sunandar', login: 'asep-upah', sandi: 'contoh-sandi-21', peran: ['pelaksana'], proyek: [id] });
  await op('pengguna.simpan', { nama: 'Rudi Hartono', login: 'rudi-upah', sandi: 'contoh-sandi-22', peran: ['site_manager'], proyek: [id] });

  const tukang = {};
  for (const [k, nama, keahlian] of [['ujang', 'Ujang Suryana', 'Mandor'], ['dadang', 'Dadang Kusnadi', 'Tukang batu'],
    ['eman', 'Eman Sulaeman', 'Tukang batu'], ['iwan', 'Iwan Setiawan', 'Pekerja'], ['yayan', 'Yayan Ruhiyat', 'Pekerja']]) {
    tukang[k] = (await op('lapangan.tukang_simpan', { proyek_id: id, nama, keahlian })).id;
  }
  await op('upah.atur_simpan', {
    proyek_id: id,
    keahlian: [{ keahlian: 'Mandor', harian: 175000 }, { keahlian: 'Tukang batu', harian: 150000 }],
  });

  // The foreman's reports of the last days, approved by the site manager
  // but for the last one.
  const masuk = async (login, sandi) => (await op('sesi.masuk', { login, sandi })).sesi;
  const mandor = await masuk('asep-upah', 'contoh-sandi-21');
  const sm = await masuk('rudi-upah', 'contoh-sandi-22');
  const hariMinggu = (g) => { const [t, bl, d] = hari(g).split('-').map(Number); return new Date(t, bl - 1, d).getDay() === 0; };
  let minggu = -1;
  while (!hariMinggu(minggu)) minggu--;
  const semua = Object.values(tukang).map((t) => ({ tukang_id: t, hadir: 1 }));
  const laporan = [
    [minggu - 3, semua, [[bata, '32,5']]],
    [minggu - 2, semua.map((a, i) => ({ ...a, lembur: i === 1 ? 2 : 0 })), [[bata, '30']]],
    [minggu - 1, semua.map((a, i) => ({ ...a, hadir: i === 4 ? 0.5 : 1 })), [[bata, '28'], [plester, '45']]],
    [minggu, semua.slice(1, 3), [[plester, '20']]],
    [minggu + 1, semua, [[plester, '60']]],
  ];
  await sebagai(mandor);
  for (const [n, [geser, absen, vol]] of laporan.entries()) {
    await op('lapangan.kirim', { proyek_id: id, id: 'lap-upah-' + String(n + 1).padStart(4, '0'), tanggal: hari(geser), absen, volume: vol.map(([item_id, volume]) => ({ item_id, volume })) });
  }
  await sebagai(sm);
  for (let n = 0; n < laporan.length - 1; n++) await op('lapangan.periksa', { id: 'lap-upah-' + String(n + 1).padStart(4, '0'), aksi: 'setujui' });
  await sebagai(pemilik);

  const alamat = (hal, rid) => '#/proyek/' + encodeURIComponent(id) + '/keuangan/' + hal + (rid ? '/' + encodeURIComponent(rid) : '');
  await ke(alamat('upah'));
  await page.locator('#bon-kosong').waitFor();
  await page.click('#tombol-tarif');
  const tarif = page.locator('.dialog', { hasText: 'Tarif upah tukang' });
  await tarif.locator('#tabel-tarif').waitFor();
  await fotoLayar('upah-tarif.jpg');
  await tarif.locator('tr[data-keahlian="Pekerja"] button', { hasText: 'pakai usulan' }).click();
  await tarif.locator('.kki button', { hasText: 'Simpan tarif' }).click();
  await tarif.waitFor({ state: 'detached' });

  const bon = 'bon-' + 'c'.repeat(24);
  await op('upah.bon_buat', { proyek_id: id, id: bon, sd: hari(minggu) });
  await ke(alamat('upah'));
  await page.locator('#tabel-bon').waitFor();
  await fotoLayar('upah-daftar.jpg');

  await op('upah.bon_ubah', { id: bon, potongan: [{ tukang_id: tukang.iwan, nilai: 100000, keterangan: 'kasbon 9 Desember', awal: 0 }] });
  await ke(alamat('upah', bon));
  await page.locator('#tabel-bon-baris').waitFor();
  await fotoLayar('upah-bon.jpg');

  const lebar = page.viewportSize();
  await page.setViewportSize({ width: 390, height: 844 });
  await page.locator('#tabel-bon-baris').waitFor();
  await fotoLayar('upah-hp.jpg');
  await page.setViewportSize(lebar);

  await op('kas.rekening_simpan', { id: 'rek-' + '1'.repeat(24), nama: 'Bank BJB giro proyek', jenis: 'bank', saldo_awal: 150000000 });
  await op('kas.rekening_simpan', { id: 'rek-' + '2'.repeat(24), nama: 'Kas kantor', jenis: 'kas', saldo_awal: 5000000 });
  await op('upah.bon_status', { id: bon, aksi: 'ajukan' });
  await op('upah.bon_status', { id: bon, aksi: 'setujui' });
  await ke(alamat('upah', bon));
  await page.click('#bon-bayar');
  const bayar = page.locator('.dialog', { hasText: 'Bayar bon upah' });
  await bayar.locator('[name=bukti]').fill('TRF/BJB/1209');
  await fotoLayar('upah-bayar.jpg');
  await bayar.locator('button', { hasText: 'Catat dibayar' }).click();
  await page.locator('#bon-kepala .lencana', { hasText: 'Dibayar' }).waitFor();
  await page.click('#cetak-bon');
  await page.locator('#cetak-upah-tabel').waitFor();
  await fotoLayar('upah-cetak.jpg');

  // Piecework: the plastering by a foreman's crew.
  const rekanan = (await op('pengadaan.pemasok_simpan', { nama: 'Mandor Ujang Suryana (borongan plester)' })).id;
  await ke(alamat('borongan'));
  await page.locator('#spk-kosong').waitFor();
  await page.click('#spk-baru');
  const spk = page.locator('.dialog', { hasText: 'SPK / SP3 borongan baru' });
  await spk.locator('#item-borongan').waitFor();
  await spk.locator('[name=nomor]').fill('SPK-014/BOR/XII/2026');
  await spk.locator('[name=rekanan_id]').selectOption(rekanan);
  await spk.locator('[name=judul]').fill('Borongan plesteran dinding lantai 1');
  await spk.locator('[name=retensi]').fill('5');
  await spk.locator('[name=pph_persen]').fill('1,75');
  await spk.locator(`input[type=checkbox][data-item="${plester}"]`).check();
  await spk.locator(`input[data-item="${plester}"][name=harga]`).fill('28.000');
  await fotoLayar('borongan-spk.jpg');
  await spk.locator('.kki button', { hasText: 'Simpan SPK' }).click();
  await page.locator('.kartu-spk').waitFor();
  const sid = await page.locator('.kartu-spk').getAttribute('data-id');
  await op('borongan.opname_buat', { borongan_id: sid, id: 'opb-' + 'f'.repeat(24), sd: hari(minggu) });
  await op('borongan.opname_ubah', { id: 'opb-' + 'f'.repeat(24), potongan: 250000, potongan_ket: 'kasbon mandor 10 Desember' });
  await ke(alamat('borongan'));
  await page.locator('.kartu-spk tbody tr').waitFor();
  await fotoLayar('borongan-daftar.jpg');
  await page.locator('.kartu-spk tbody tr').first().click();
  await page.locator('#tabel-opname-bor').waitFor();
  await page.locator('#opname-pph').waitFor();
  await fotoLayar('borongan-opname.jpg');

  for (const [bagian, hak] of hakLama) await op('peran.ubah', { peran: 'direktur', bagian, hak });
  await ke('#/');
}
