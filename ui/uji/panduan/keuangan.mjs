// Pictures of the chapter "Keuangan proyek": the summary with the
// social-security card, the cash page with the accounts panel, a payment
// request in its dialog, the printed cash voucher, the payables page and
// its bill dialog, the equipment page, and the petty cash on the holder's
// phone.
import { hariGeser as hari } from '../bantu.mjs';

export default async function ({ page, op, foto, fotoLayar }) {
  const { id } = await op('proyek.buat', { nama: 'Gedung Puskesmas Pembantu Cilengkrang', jenis: 'pemerintah', pemilik: 'Dinas Kesehatan Kab. Bandung', lokasi: 'Kab. Bandung', tahun: 2026 });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Beton K-250 kolom dan balok', satuan: 'm3', volume: 120, hs_manual: 5200000 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/117/DINKES/2026', tanggal: hari(-45), mulai: hari(-30), waktu_hari: 150 });
  const akun = [
    ['Wulan Sari', 'wulan-keu', 'keuangan'], ['Asep Saepudin', 'asep-kk', 'pelaksana'],
    ['Rudi Hartono', 'rudi-keu', 'site_manager'], ['Tono Gudang', 'tono-keu', 'logistik'],
  ];
  for (const [nama, login, peran] of akun) await op('pengguna.simpan', { nama, login, sandi: 'contoh-sandi-44', peran: [peran], proyek: [id] });
  await op('otoritas.simpan', { jenis: 'kas', peran: 'keuangan', maks: 25000000 });
  const pemilik = await page.evaluate(() => globalThis.KESTROVA.SESI);
  const sebagai = async (sesi) => {
    await page.evaluate((s) => { sessionStorage.setItem('erp-sesi', s); location.hash = '#/'; }, sesi);
    await page.reload();
    await page.locator('.chip-pengguna').waitFor();
  };
  const masuk = async (login) => (await op('sesi.masuk', { login, sandi: 'contoh-sandi-44' })).sesi;
  const [keu, kk, sm, log] = [await masuk('wulan-keu'), await masuk('asep-kk'), await masuk('rudi-keu'), await masuk('tono-keu')];
  const ke = async (alamat, tunggu) => {
    await page.evaluate((a) => { location.hash = a; }, alamat);
    await page.locator(tunggu).first().waitFor();
  };
  const keuAlamat = (hal) => '#/proyek/' + encodeURIComponent(id) + '/keuangan/' + hal;

  await sebagai(log);
  const cv = (await op('pengadaan.pemasok_simpan', { nama: 'CV Sinar Alat Berat' })).id;
  await op('pengadaan.pemasok_simpan', { nama: 'CV Prima Bekisting' });
  await sebagai(sm);
  await op('lapangan.kirim', { proyek_id: id, id: 'lap-panduan-keu-01', tanggal: hari(-3), catatan: 'Pengecoran kolom lantai 1',
    alat: [{ nama: 'Concrete pump', jumlah: 1, jam: 6 }, { nama: 'Molen 350 L', jumlah: 2, jam: 7 }] });
  await op('lapangan.periksa', { id: 'lap-panduan-keu-01', aksi: 'setujui' });

  await sebagai(keu);
  const pengguna = (await op('kas.rekening', {})).pengguna;
  const idAsep = pengguna.find((u) => u.nama === 'Asep Saepudin').id;
  const rek = { bank: 'rek-' + 'b'.repeat(24), kantor: 'rek-' + 'c'.repeat(24), kk: 'rek-' + 'd'.repeat(24) };
  await op('kas.rekening_simpan', { id: rek.bank, nama: 'Bank BJB Giro proyek', jenis: 'bank', bank: 'Bank BJB', nomor: '0012-3456-789', saldo_awal: 150000000, saldo_tanggal: hari(-30), proyek_id: null });
  await op('kas.rekening_simpan', { id: rek.kantor, nama: 'Kas kantor', jenis: 'kas', saldo_awal: 8000000, saldo_tanggal: hari(-30), proyek_id: null });
  await op('kas.rekening_simpan', { id: rek.kk, nama: 'Kas kecil lapangan', jenis: 'kas_kecil', pemegang_id: idAsep, saldo_awal: 0, proyek_id: id });
  await op('kas.simpan', { id: 'kas-' + '1'.repeat(24), arah: 'pindah', rekening_id: rek.kantor, rekening_ke: rek.kk, tanggal: hari(-20), nilai: 3000000, keterangan: 'Isi kas kecil minggu ke-2', proyek_id: id });
  await op('kas.simpan', { id: 'kas-' + '2'.repeat(24), arah: 'masuk', rekening_id: rek.bank, kategori: 'modal', tanggal: hari(-18), nilai: 50000000, keterangan: 'Dana operasional dari kantor pusat', proyek_id: id });
  await op('kas.simpan', { id: 'kas-' + '3'.repeat(24), arah: 'keluar', kategori: 'alat', tanggal: hari(-6), nilai: 1250000, pihak: 'CV Sinar Alat Berat', keterangan: 'Solar concrete pump', proyek_id: id });
  await op('kas.status', { id: 'kas-' + '3'.repeat(24), aksi: 'setujui' });
  await op('kas.status', { id: 'kas-' + '3'.repeat(24), aksi: 'bayar', rekening_id: rek.bank, tanggal: hari(-5), bukti: 'TRF-0815' });
  await op('kas.simpan', { id: 'kas-' + '4'.repeat(24), arah: 'keluar', kategori: 'lain', tanggal: hari(-1), nilai: 2750000, pihak: 'Toko Listrik Jaya', keterangan: 'Kabel dan panel kerja sementara', proyek_id: id });
  await op('alat.simpan', { proyek_id: id, id: 'alat-' + '5'.repeat(24), nama: 'Concrete pump', milik: 'sewa', rekanan_id: cv, cara: 'jam', tarif: 650000, jam_min: 4, mob: 2500000 });
  await op('utang.simpan', { proyek_id: id, id: 'ut-' + '6'.repeat(24), jenis: 'lain', rekanan_id: (await op('pengadaan.pemasok', {})).find((p) => p.nama === 'CV Prima Bekisting').id,
    kategori: 'subkon', nomor: 'INV/PB/0412', tanggal: hari(-40), jatuh_tempo: hari(-10), dpp: 18000000, ppn: 1980000, keterangan: 'Sewa bekisting kolom', _baru: true });
  await sebagai(kk);
  await op('kaskecil.kirim', { proyek_id: id, id: 'bkk-' + '7'.repeat(24), tanggal: hari(-2), nilai: '185.000', kategori: 'bahan_tunai', keterangan: 'Kawat bendrat 5 kg', pihak: 'TB Sumber Rejeki' });
  await op('kaskecil.kirim', { proyek_id: id, id: 'bkk-' + '8'.repeat(24), tanggal: hari(-1), nilai: '96.000', kategori: 'lain', keterangan: 'Air minum tukang' });
  await sebagai(keu);
  await op('kas.status', { id: 'bkk-' + '7'.repeat(24), aksi: 'setujui' });

  await ke(keuAlamat('ringkas'), '#kartu-bpjs');
  await fotoLayar('keuangan-ringkasan.jpg');
  await ke(keuAlamat('kas/rekening'), '#tabel-kas');
  await fotoLayar('keuangan-kas.jpg');
  await page.locator('#tabel-kas tbody tr', { hasText: 'Kabel dan panel' }).click();
  await page.locator('.dialog').waitFor();
  await foto('keuangan-pengajuan.jpg');
  await page.keyboard.press('Escape');
  await page.click('#kas-keluar');
  await page.locator('.dialog [name=nilai]').fill('1.500.000');
  await foto('keuangan-kas-baru.jpg');
  await page.keyboard.press('Escape');
  await page.evaluate((a) => { location.hash = a; }, '#/proyek/' + encodeURIComponent(id) + '/cetak-kas/kas-' + '3'.repeat(24));
  await page.locator('#terbilang-kas').waitFor();
  await fotoLayar('keuangan-bukti-kas.jpg');
  await ke(keuAlamat('utang'), '#tabel-utang');
  await fotoLayar('keuangan-utang.jpg');
  await page.locator('#belum-ditagih button').first().click();
  await page.locator('.dialog [name=dpp]').waitFor();
  await page.locator('.dialog [name=nomor]').fill('INV/SAB/0033');
  await foto('keuangan-tagihan.jpg');
  await page.keyboard.press('Escape');
  await ke(keuAlamat('alat'), '#tabel-alat');
  await fotoLayar('keuangan-alat.jpg');

  await sebagai(kk);
  const lebar = page.viewportSize();
  await page.setViewportSize({ width: 390, height: 844 });
  await ke(keuAlamat('kaskecil'), '#form-bon');
  await page.locator('#form-bon [name=nilai]').fill('45.000');
  await page.locator('#form-bon [name=keterangan]').fill('Paku 5 cm 1 kg');
  await fotoLayar('keuangan-kas-kecil-hp.jpg');
  await page.evaluate((k) => localStorage.removeItem(k), 'bon-kk-' + id);
  await page.setViewportSize(lebar);
  await sebagai(pemilik);
}
