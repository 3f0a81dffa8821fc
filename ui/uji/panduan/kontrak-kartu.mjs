// Pictures of the chapter "Pemutusan kontrak dan penyesuaian harga": the
// termination card with a warning letter and the rule check, the dialog that
// establishes the termination, the established termination with its
// consequences, the escalation settings dialog, the active escalation card
// with its index table, and the same card on a phone.
export default async function ({ page, op, foto }) {
  const { id } = await op('proyek.buat', {
    nama: 'Preservasi Jalan Ruas Prambanan–Piyungan', jenis: 'pemerintah', pemilik: 'Dinas PUPR Kab. Sleman',
    lokasi: 'Kab. Sleman', tahun: 2024,
  });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Perkerasan aspal' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Lapis aspal beton AC-WC', satuan: 'ton', volume: 2400, hs_manual: 1450000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Lapis fondasi agregat kelas A', satuan: 'm3', volume: 3600, hs_manual: 685000 });
  await op('kontrak.catat', {
    proyek_id: id, nomor: 'HK.02.03/031/PPK-BM/2024', tanggal: '2024-03-01', mulai: '2024-03-10', waktu_hari: '720',
    jaminan_nomor: 'JP-0931/BPD/2024', jaminan_penerbit: 'Bank BPD DIY', jaminan_nilai: '304.000.000',
  });
  const idE = encodeURIComponent(id);
  const ke = (alamat) => page.evaluate((a) => { location.hash = a; }, alamat);
  const tampak = async (sel) => {
    await page.locator(sel).evaluate((el) => el.scrollIntoView({ block: 'start' }));
    await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  };
  // The tab drawn afresh, also when it is already the current address.
  const buka = async () => {
    await ke('#/');
    await page.locator('.chip-pengguna').waitFor();
    await ke('#/proyek/' + idE + '/kontrak');
    await page.locator('#kontrak-kartu').waitFor();
  };

  // Termination: a warning letter, then the party and the reason.
  await op('putus.simpan', { proyek_id: id, aksi: 'peringatan', nomor: 'SP-1/PPK-BM/2025', tanggal: '2025-01-06', isi: 'deviasi −12% (kontrak kritis)' });
  await op('putus.simpan', {
    proyek_id: id, aksi: 'simpan', pihak: 'ppk', alasan: 'e', beritahu_nomor: 'PB-2/PPK-BM/2025', beritahu_tanggal: '2025-02-03',
  });
  await buka();
  await tampak('#kartu-putus');
  await foto('putus-kartu.jpg');

  await page.click('#putus-tetapkan');
  const dlg = page.locator('.dialog', { hasText: 'Tetapkan pemutusan kontrak' });
  await dlg.locator('[name=putus_nomor]').fill('PK-3/PPK-BM/2025');
  await dlg.locator('[name=putus_tanggal]').fill('2025-02-20');
  await dlg.locator('[name=jaminan_cair]').fill('304.000.000');
  await foto('putus-tetapkan.jpg');
  await dlg.locator('button:has-text("Tetapkan")').click();
  await page.locator('#kartu-putus summary .lencana', { hasText: 'Kontrak diputus' }).waitFor();
  await tampak('#tabel-posisi');
  await foto('putus-diputus.jpg');
  await op('putus.simpan', { proyek_id: id, aksi: 'batal', alasan: 'Penyedia memperbaiki kinerja' });

  // Escalation: the settings dialog with the proposed components.
  await buka();
  await page.locator('#kartu-eskalasi summary').click();
  await page.click('#eskalasi-atur');
  const atur = page.locator('.dialog', { hasText: 'Atur penyesuaian harga (dari SSKK)' });
  await atur.locator('input[type=checkbox]').first().check();
  await atur.locator('[aria-label="Koefisien b"]').fill('0,30');
  await atur.locator('[aria-label="Koefisien c"]').fill('0,40');
  await atur.locator('[aria-label="Koefisien d"]').fill('0,15');
  await atur.locator('[aria-label="Bulan dasar (penawaran)"]').fill('2023-12');
  await foto('eskalasi-atur.jpg');
  await atur.locator('button:has-text("Simpan")').click();
  await atur.waitFor({ state: 'detached' });

  for (const [bulan, nilai] of [['2023-12', [112.4, 118.9, 109.2]], ['2025-03', [121.7, 126.35, 113.8]], ['2025-04', [122.1, 127.04, 114.1]]]) {
    for (const [i, k] of ['b', 'c', 'd'].entries()) await op('eskalasi.indeks', { proyek_id: id, komponen: k, bulan, nilai: nilai[i] });
  }
  await buka();
  await page.locator('#tabel-indeks tr[data-bulan="2025-04"]').waitFor();
  await tampak('#kartu-eskalasi');
  await foto('eskalasi-indeks.jpg');

  await page.setViewportSize({ width: 390, height: 844 });
  await buka();
  await page.locator('#tabel-indeks').waitFor();
  await tampak('#kartu-eskalasi');
  await foto('eskalasi-hp.jpg');
  await page.setViewportSize({ width: 1100, height: 700 });
  await ke('#/');
}
