// Pictures of the chapters "Pengukuran bersama MC-0 dan MC-100", "Dokumen
// proyek" and "Penutupan proyek": the MC-0 table and its printed minutes,
// the document tab, the PHO card with defects, the printed BA PHO, the
// archive checklist and the card of the parts handed over on their own.
import { hariGeser as hari } from '../bantu.mjs';

// The owner's rights as the roles ship them, put back at the end.
const ASAL = { proyek: 'LS', lapangan: 'L', termin: 'LS', dokumen: 'L', cco: 'LS' };

export default async function ({ page, op, foto, fotoLayar }) {
  for (const bagian of Object.keys(ASAL)) await op('peran.ubah', { peran: 'direktur', bagian, hak: 'LIS' });
  await page.reload();
  await page.waitForSelector('.chip-pengguna');
  const { id } = await op('proyek.buat', { nama: 'Gedung Kantor Kecamatan Tarogong', jenis: 'pemerintah', lokasi: 'Kab. Garut', pemilik: 'Pemerintah Kab. Garut', tahun: 2026 });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Beton K-250 kolom', satuan: 'm3', volume: 20, hs_manual: 1500000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Bekisting kolom', satuan: 'm2', volume: 120, hs_manual: 95000 });
  const a = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan pagar' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: a, uraian: 'Pagar BRC keliling', satuan: 'm', volume: 85, hs_manual: 410000 });
  const [beton, bekisting, pagar] = (await op('proyek.hitung', { id })).bagian.flatMap((x) => x.item.map((i) => i.id));
  await op('kontrak.catat', {
    proyek_id: id, nomor: 'HK.02/031/2026', tanggal: hari(-120), mulai: hari(-110), waktu_hari: 60, pemeliharaan_hari: 30,
    penyedia_nama: 'Ir. Hendra Gunawan', penyedia_jabatan: 'Direktur Utama', pihak_instansi: 'Dinas PUPR Kab. Garut', pihak_nama: 'Drs. Asep Saepudin',
    pengawas_instansi: 'CV Cipta Karsa Konsultan', pengawas_nama: 'Agus Hermawan, S.T.',
  });
  const idE = encodeURIComponent(id);
  const ke = (k) => page.evaluate((x) => { location.hash = x; }, '#/proyek/' + idE + '/' + k);

  // MC-0 with two measured volumes.
  const mc = await op('mc.buat', { proyek_id: id, jenis: 'mc0' });
  const mcId = (mc && mc.id) || (await op('mc.baca', { proyek_id: id, jenis: 'mc0' })).mc.id;
  await op('mc.ubah_item', { id: mcId, item_id: beton, volume: '21,5', keterangan: 'hasil ukur bersama' });
  await op('mc.ubah_item', { id: mcId, item_id: pagar, volume: '82' });
  await op('mc.ubah', { id: mcId, nomor: 'BA-MC0/031/2026', tanggal: hari(-100), lokasi: 'Tarogong Kidul', pihak: { penyedia: { nama: 'Ir. Hendra Gunawan', jabatan: 'Direktur Utama' }, pengawas: { instansi: 'CV Cipta Karsa Konsultan', nama: 'Agus Hermawan, S.T.', jabatan: 'Site Engineer' }, ppk: { nama: 'Drs. Asep Saepudin', jabatan: 'Pejabat Pembuat Komitmen' } } });
  await ke('mc0');
  await page.locator('#mc-item').waitFor();
  await fotoLayar('mc-tabel.jpg');
  await ke('cetak-mc0');
  await page.locator('.judul-dok').waitFor();
  await fotoLayar('mc-cetak.jpg');

  // Documents.
  const pdf = Buffer.from('%PDF-1.4 contoh').toString('base64');
  for (const [kategori, judul, nomor] of [['Kontrak', 'Kontrak HK.02/031/2026', 'HK.02/031/2026'], ['SPMK', 'SPMK', '027/SPMK/2026'], ['Jaminan', 'Jaminan pelaksanaan', 'JP-0092'], ['Berita acara', 'BA MC-0', 'BA-MC0/031/2026']]) {
    await op('dokumen.unggah', { proyek_id: id, kategori, judul, nomor, tanggal: hari(-100), nama_file: judul.toLowerCase().replace(/\W+/g, '-') + '.pdf', mime: 'application/pdf', isi: pdf });
  }
  await ke('dokumen');
  await page.locator('.tbl-dokumen').waitFor();
  await fotoLayar('dokumen-daftar.jpg');

  // PHO approved, a repaired defect, a maintenance-phase defect, the log.
  const pho = (await op('penutupan.serah_simpan', { proyek_id: id, jenis: 'pho', id: 'pho-panduan-00000000001' })).id;
  await op('penutupan.serah_simpan', { proyek_id: id, jenis: 'pho', mohon_nomor: 'SP-01/PHO/2026', mohon_tanggal: hari(-14), periksa_tanggal: hari(-12), selesai_tanggal: hari(-15), ba_nomor: 'BA-PHO/031/2026', ba_tanggal: hari(-10) });
  await op('penutupan.cacat_simpan', { proyek_id: id, id: 'cct-panduan-0000000001', uraian: 'Retak rambut kolom K3', lokasi: 'As B-3 lantai 2', tingkat: 'minor', batas: hari(-11), item_id: beton });
  await op('penutupan.serah_status', { id: pho, aksi: 'ajukan' });
  await op('penutupan.serah_status', { id: pho, aksi: 'setujui' });
  await op('penutupan.cacat_simpan', { proyek_id: id, id: 'cct-panduan-0000000002', uraian: 'Kran wastafel bocor', lokasi: 'Toilet lantai 1', tingkat: 'minor', batas: hari(5), biaya: '350.000' });
  await op('penutupan.catatan_simpan', { proyek_id: id, id: 'plh-panduan-0000000001', tanggal: hari(-3), uraian: 'Pembersihan talang dan cek kebocoran atap' });
  await ke('penutupan');
  await page.locator('#kartu-pho').waitFor();
  await page.locator('#kartu-pho').evaluate((el) => el.scrollIntoView({ block: 'start' }));
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  await foto('penutupan-pho.jpg');
  await page.locator('#kartu-arsip').evaluate((el) => el.scrollIntoView({ block: 'start' }));
  await foto('penutupan-arsip.jpg');

  // Two parts: one through its FHO, one still a draft.
  const s1 = (await op('phos.simpan', { proyek_id: id, nama: 'Gedung utama', item_ids: [beton, bekisting], pelihara_hari: '0' })).id;
  await op('phos.status', { id: s1, aksi: 'ba', ba_nomor: 'BA-PHO-1/031', ba_tanggal: hari(-2), selesai_tanggal: hari(-3) });
  await op('phos.status', { id: s1, aksi: 'fho', fho_nomor: 'BA-FHO-1/031', fho_tanggal: hari(-1) });
  await op('phos.simpan', { proyek_id: id, nama: 'Pagar keliling', item_ids: [pagar] });
  await page.reload();
  await page.locator('#tabel-phos').waitFor();
  await page.locator('#kartu-phos').evaluate((el) => el.scrollIntoView({ block: 'start' }));
  await foto('penutupan-sebagian.jpg');

  await ke('cetak-pho');
  await page.locator('.judul-dok').waitFor();
  await fotoLayar('penutupan-cetak-pho.jpg');

  for (const [bagian, hak] of Object.entries(ASAL)) await op('peran.ubah', { peran: 'direktur', bagian, hak });
  await page.evaluate(() => { location.hash = '#/'; });
  await page.reload();
  await page.waitForSelector('.chip-pengguna');
}
