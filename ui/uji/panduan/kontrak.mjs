// Pictures of the chapter "Mencatat kontrak": a priced tender project, its
// contract form, the confirmation, a refusal shown above the form, the
// contract stage with its figures, the locked RAB tab, a subcontract's SPK
// form on a phone and the cancellation prompt.
export default async function ({ page, op, foto, fotoLayar }) {
  await op('perusahaan.ubah', { direktur: 'Ir. Bambang Prasetyo, M.T.', jabatan: 'Direktur' });
  const buat = async (nama, jenis, pemilik) => {
    const { id } = await op('proyek.buat', { nama, jenis, pemilik, lokasi: 'Kab. Sleman', tahun: 2026 });
    const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan persiapan' })).id;
    await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Mobilisasi dan demobilisasi', satuan: 'ls', volume: 1, hs_manual: 12500000 });
    await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Pagar pengaman sementara seng gelombang', satuan: 'm', volume: 160, hs_manual: 185000 });
    const c = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
    await op('item.tambah', { proyek_id: id, bagian_id: c, uraian: 'Beton K-250 kolom dan balok', satuan: 'm3', volume: 42.5, hs_manual: 1950000 });
    await op('item.tambah', { proyek_id: id, bagian_id: c, uraian: 'Pembesian U-32', satuan: 'kg', volume: 6200, hs_manual: 17500 });
    return id;
  };
  const id = await buat('Gedung Puskesmas Pembantu Desa Sidomulyo', 'pemerintah', 'Dinas Kesehatan Kab. Sleman');
  const idE = encodeURIComponent(id);
  const ke = (alamat) => page.evaluate((a) => { location.hash = a; }, alamat);
  const isi = (nama, v) => page.fill(`#badan-tab [name=${nama}]`, v);

  // The tender stage: the form with the value taken from the RAB.
  await ke('#/proyek/' + idE + '/kontrak');
  await page.locator('#kontrak-penawaran').waitFor();
  await isi('nomor', 'HK.02.03/045/PPK-DINKES/2026');
  await isi('tanggal', '2026-02-16');
  await isi('pihak_nama', 'dr. Retno Wulandari');
  await isi('pihak_jabatan', 'Pejabat Pembuat Komitmen');
  await isi('spmk_nomor', '027/SPMK/DINKES/2026');
  await isi('spmk_tanggal', '2026-02-20');
  await isi('mulai', '2026-02-23');
  await isi('waktu_hari', '150');
  await isi('pemeliharaan_hari', '180');
  await isi('uang_muka', '20');
  await isi('retensi', '5');
  await fotoLayar('kontrak-form.jpg');

  // A date typed only in part: the form is checked before the question, so
  // the reason stands above it and nothing is asked.
  await isi('jaminan_sd', '2026-07-22');
  await page.focus('#badan-tab [name=jaminan_sd]');
  await page.keyboard.press('Backspace');
  await page.click('#kontrak-catat');
  await page.locator('#kontrak-galat:visible').waitFor();
  await fotoLayar('kontrak-galat.jpg');

  await isi('jaminan_sd', '2026-07-22');
  await isi('jaminan_nomor', 'JP-0931/BPD/2026');
  await isi('jaminan_penerbit', 'Bank BPD DIY');
  await isi('jaminan_nilai', '8.110.000');
  await isi('nilai_tertulis', '162.206.000');
  await page.click('#kontrak-catat');
  await page.locator('.dialog', { hasText: 'Catat kontrak?' }).waitFor();
  await foto('kontrak-konfirmasi.jpg');
  await page.locator('.dialog button:has-text("Catat kontrak")').click();
  await page.locator('#pesan', { hasText: 'Kontrak dicatat. RAB dikunci.' }).waitFor();
  await page.locator('#kontrak-angka').waitFor();
  await fotoLayar('kontrak-tahap.jpg');

  // The estimate is locked.
  await ke('#/proyek/' + idE + '/rab');
  await page.locator('.lencana', { hasText: 'Terkunci (kontrak)' }).waitFor();
  await fotoLayar('kontrak-rab-terkunci.jpg');

  // The cancellation prompt of the director.
  await ke('#/proyek/' + idE + '/kontrak');
  await page.locator('#kontrak-batal').click();
  await page.locator('.dialog', { hasText: 'Batalkan kontrak?' }).waitFor();
  await page.locator('.dialog input').fill('Nomor kontrak salah ketik');
  await foto('kontrak-batal.jpg');
  await page.locator('.dialog button:has-text("Batal")').click();

  // A subcontract on a phone: SPK / PO with the deduction list.
  const sub = await buat('Pekerjaan Struktur Gedung Kuliah Terpadu (subkon)', 'subkon', 'PT Wijaya Karya Bangunan Gedung');
  await page.setViewportSize({ width: 390, height: 844 });
  await ke('#/proyek/' + encodeURIComponent(sub) + '/kontrak');
  await page.locator('#kontrak-potongan').waitFor();
  await page.click('#kontrak-potongan button:has-text("+ Potongan")');
  await page.locator('#kontrak-potongan input[aria-label="Nama potongan"]').fill('PPh final 1,75%');
  await page.locator('#kontrak-potongan input[aria-label="Persen potongan"]').fill('1,75');
  await page.locator('#kontrak-potongan').scrollIntoViewIfNeeded();
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  await foto('kontrak-subkon-hp.jpg');
  await page.setViewportSize({ width: 1100, height: 700 });
  await ke('#/');
}
