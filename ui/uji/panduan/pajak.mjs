// Pictures of the chapter "Pajak (Coretax)": the tax page with its figures
// and suggestions, the invoice dialog from a bill suggestion, the slip
// dialog, the notice after an export, and the page on a phone. Taken as a
// finance clerk (the owner's role only reads the cash section); the
// owner's session is put back at the end.
import { panggil, hariGeser as hari } from '../bantu.mjs';

export default async function ({ page, op, foto, fotoLayar, prog }) {
  await op('perusahaan.ubah', { npwp: '01.234.567.8-901.2345' });
  const { id } = await op('proyek.buat', {
    nama: 'Gedung Serbaguna Desa Cileunyi', jenis: 'pemerintah', pemilik: 'Pemerintah Desa Cileunyi', lokasi: 'Kab. Bandung', tahun: 2026,
  });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Beton K-250 kolom 30/30', satuan: 'm3', volume: 48, hs_manual: 2150000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Pasangan bata merah 1:4', satuan: 'm2', volume: 620, hs_manual: 165000 });
  await op('kontrak.catat', {
    proyek_id: id, nomor: '027/SPK/DS-CLY/2026', tanggal: hari(-30), mulai: hari(-25), waktu_hari: 120,
    uang_muka: 20, retensi: 5, pph_persen: 2.65, penyedia_nama: 'Ir. Hendra Gunawan', penyedia_jabatan: 'Direktur',
  });
  const um = (await op('termin.buat', { proyek_id: id, id: 'um-pajak-contoh-00000001', jenis: 'uang_muka', jaminan: 'JUM-0211/BJB/2026' })).id;
  for (const aksi of ['ajukan', 'setujui']) await op('termin.status', { id: um, aksi });
  await op('termin.status', { id: um, aksi: 'kirim', ba_nomor: '004/UM/DS-CLY/2026', ba_tanggal: hari(-3) });

  await op('pengguna.simpan', { nama: 'Rina Kusumawati', login: 'rina-pajak', sandi: 'contoh-sandi-31', peran: ['keuangan', 'logistik'], proyek: [id] });
  const keu = (await panggil(prog, 'sesi.masuk', { login: 'rina-pajak', sandi: 'contoh-sandi-31' })).hasil.sesi;
  const pemilik = await page.evaluate(() => sessionStorage.getItem('erp-sesi'));
  const masukSebagai = async (s) => {
    await page.evaluate((x) => sessionStorage.setItem('erp-sesi', x), s);
    await page.reload();
    await page.locator('.chip-pengguna').waitFor();
  };
  await masukSebagai(keu);
  // A supplier bill with VAT, and a slip for a subcontractor recorded
  // earlier in the month.
  const toko = (await op('pengadaan.pemasok_simpan', { nama: 'Toko Bangunan Sinar Jaya' })).id;
  await op('utang.simpan', {
    proyek_id: id, id: 'utang-pajak-contoh-0001', rekanan_id: toko, jenis: 'lain', nomor: 'INV/0312/TB', tanggal: hari(-6),
    dpp: 18500000, ppn: 2035000, kategori: 'bahan', keterangan: 'Semen dan pasir untuk kolom',
  });
  await op('pajak.bupot_simpan', {
    proyek_id: id, arah: 'dibuat', tanggal: hari(-2), kode_objek: '28-409-22', dpp: 42000000, lawan_nama: 'CV Tukang Makmur',
    lawan_npwp: '0987.6543.2109.8765', dokumen: 'SPK-07/BRG/2026',
  });

  const masa = hari(0).slice(0, 7);
  await page.evaluate((m) => { location.hash = '#/pajak?masa=' + m + '&proyek='; }, masa);
  await page.locator('#pajak-usulan').waitFor();
  await fotoLayar('pajak-halaman.jpg');

  // The invoice from the bill suggestion.
  await page.locator('#pajak-usulan tr[data-jenis=faktur_keluaran] button:has-text("Catat")').click();
  const dlg = page.locator('.dialog', { hasText: 'Faktur keluaran — Uang muka' });
  await dlg.locator('input[name=lawan_nama]').fill('Pemerintah Desa Cileunyi');
  await dlg.locator('input[name=lawan_npwp]').fill('0032.1654.9870.0001');
  await dlg.locator('input[name=lawan_alamat]').fill('Jl. Raya Cileunyi No. 12, Kab. Bandung');
  await foto('pajak-faktur.jpg');
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator('#tabel-faktur').waitFor();

  // The slip dialog of the owner's slip suggestion.
  await page.locator('#pajak-usulan tr[data-jenis=bupot_diterima] button:has-text("Catat")').click();
  const slip = page.locator('.dialog', { hasText: 'Bukti potong — Uang muka' });
  await slip.locator('input[name=lawan_nama]').fill('Bendahara Desa Cileunyi');
  await foto('pajak-bupot.jpg');
  await slip.locator('button:has-text("Batal")').click();

  // The XML export and its notice.
  await page.click('#ekspor-xml');
  const notis = page.locator('.dialog', { hasText: 'Berkas dibuat' });
  await notis.waitFor();
  await foto('pajak-ekspor.jpg');
  await notis.locator('button:has-text("Mengerti")').click();

  // The tables further down.
  await page.locator('#tabel-bupot').evaluate((el) => el.scrollIntoView({ block: 'center' }));
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  await foto('pajak-tabel.jpg');

  // On a phone.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.evaluate(() => { scrollTo(0, 0); });
  await fotoLayar('pajak-hp.jpg');
  await page.setViewportSize({ width: 1100, height: 700 });

  await masukSebagai(pemilik);
  await page.evaluate(() => { location.hash = '#/'; });
}
