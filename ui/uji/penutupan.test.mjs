// The certificate, document and closing screens in a real browser against
// the program: MC-0 with inline volume editing and the supervisor's
// approval, the document store, the closing tab from MC-100 through PHO,
// defects, the maintenance log and FHO to archiving and reopening, what a
// site foreman and a user without money see, the parts handed over on
// their own, and the printed minutes and defect list.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, ke, pesanTampil, tidakMelebar, catatOp, hariGeser as hari, jpegBuatan, panggilPasti, pilihItemKetik, tenang } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const DESKTOP = { width: 1280, height: 800 };
const PONSEL = { width: 390, height: 844 };
let prog, browser, sesi, sesiMandor, sesiPengawas;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  // The owner may do everything these screens offer.
  for (const bagian of ['proyek', 'lapangan', 'termin', 'dokumen', 'cco']) await op('peran.ubah', { peran: 'direktur', bagian, hak: 'LIS' });
  // A supervisor's role that holds only the approval of site records.
  for (const bagian of ['permintaan', 'po', 'stok', 'dokumen']) await op('peran.ubah', { peran: 'logistik', bagian, hak: '' });
  await op('peran.ubah', { peran: 'logistik', bagian: 'lapangan', hak: 'LS' });
  await op('pengguna.simpan', { nama: 'Slamet Riyadi', login: 'slamet', sandi: 'sandi-slamet-1', peran: ['pelaksana'], proyek: [] });
  await op('pengguna.simpan', { nama: 'Agus Hermawan', login: 'agus', sandi: 'sandi-agus-1', peran: ['logistik'], proyek: [] });
  sesiMandor = (await op('sesi.masuk', { login: 'slamet', sandi: 'sandi-slamet-1' }, '')).sesi;
  sesiPengawas = (await op('sesi.masuk', { login: 'agus', sandi: 'sandi-agus-1' }, '')).sesi;
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

// A contracted project of two items (30 maintenance days, no retention)
// whose users are the foreman and the supervisor too.
async function proyekKontrak(nama, kontrak = {}) {
  const { id } = await op('proyek.buat', { nama, jenis: 'pemerintah', lokasi: 'Kab. Garut' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Beton K-250 <i>kolom</i>', satuan: 'm3', volume: 20, hs_manual: 1500000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Bekisting kolom', satuan: 'm2', volume: 120, hs_manual: 95000 });
  const [beton, bekisting] = (await op('proyek.hitung', { id })).bagian[0].item.map((i) => i.id);
  await op('kontrak.catat', {
    proyek_id: id, nomor: 'HK.02/031/2026', tanggal: hari(-120), mulai: hari(-110), waktu_hari: 60, pemeliharaan_hari: 30,
    penyedia_nama: 'Ir. Hendra Gunawan', penyedia_jabatan: 'Direktur Utama', pihak_instansi: 'Dinas PUPR Kab. Garut', pihak_nama: 'Drs. Asep Saepudin',
    ...kontrak,
  });
  for (const login of ['slamet', 'agus']) {
    const u = (await op('pengguna.daftar')).find((x) => x.login === login);
    await op('pengguna.simpan', { id: u.id, nama: u.nama, login, aktif: true, peran: u.peran, proyek: [...u.proyek, id] });
  }
  return { id, beton, bekisting };
}
const alamat = (id, k) => '#/proyek/' + encodeURIComponent(id) + '/' + k;
const nilaiIsian = (page, item) => page.locator('#mc-item input[data-kolom="volume"][data-item="' + item + '"]');

test('MC-0: dibuat, volume diubah di tabel, volume negatif ditolak, disetujui pengawas, dicetak — desktop dan HP', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of [['desktop', DESKTOP], ['ponsel', PONSEL]]) {
    const { id, beton, bekisting } = await proyekKontrak('Gedung Puskesmas ' + ukuran);
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    const ubah = catatOp(page, 'mc.ubah_item');
    await ke(page, alamat(id, 'mc0'));
    await page.click('#mc-buat');
    await nilaiIsian(page, beton).waitFor();
    assert.equal(await page.locator('#mc-status').innerText(), 'BA MC-0 · Disiapkan');
    assert.equal(await page.locator('#mc-nomor-kosong').innerText(), 'belum diisi — isi sebelum mencetak BA');
    // The description goes in as text.
    assert.equal(await page.locator('#mc-item tr[data-id="' + beton + '"] td').nth(1).innerText(), 'Beton K-250 <i>kolom</i>');

    // Enter saves and moves to the next item's volume.
    await nilaiIsian(page, beton).fill('21,5');
    await nilaiIsian(page, beton).press('Enter');
    await page.locator('#mc-item tr[data-id="' + beton + '"] td.tambah', { hasText: '+1,5' }).waitFor();
    await page.waitForFunction((b) => document.activeElement && document.activeElement.dataset.item === b, bekisting);
    assert.deepEqual(ubah.map((a) => [a.item_id, a.volume, a._awal]), [[beton, '21,5', { volume: 20 }]]);
    // The same value again moves on without a call.
    await nilaiIsian(page, beton).focus();
    await nilaiIsian(page, beton).press('Enter');
    assert.equal(ubah.length, 1);
    // A negative volume is refused: the shown value comes back.
    await nilaiIsian(page, bekisting).fill('-3');
    await nilaiIsian(page, bekisting).press('Enter');
    await pesanTampil(page, 'Volume tidak boleh negatif.');
    assert.equal(await nilaiIsian(page, bekisting).inputValue(), '120');
    assert.equal(await tidakMelebar(page), true);

    // Data of the minutes, then submitted to the supervisor.
    await page.locator('#mc-pihak summary').click();
    await page.locator('#mc-pihak [name=nomor]').fill('BA-MC0/031/2026');
    await page.locator('#mc-pihak [name=tanggal]').fill(hari(-100));
    await page.locator('#mc-pihak [name=pg_nama]').fill('Agus Hermawan, S.T.');
    assert.equal(await page.locator('#mc-pihak [name=ppk_jabatan]').inputValue(), 'Pejabat Pembuat Komitmen');
    await page.click('#mc-simpan-ba');
    await pesanTampil(page, 'Data BA disimpan.');
    await page.click('#mc-ajukan');
    await pesanTampil(page, 'Status BA MC-0: Diajukan');
    await ctx.close();

    // The supervisor holds only lapangan S: the tab is read-only, the approval is offered.
    const ctx2 = await browser.newContext({ viewport });
    const p2 = await halamanMasuk(ctx2, prog, sesiPengawas);
    await ke(p2, alamat(id, 'mc0'));
    await p2.locator('#mc-setujui').waitFor();
    assert.equal(await p2.locator('#mc-item input').count(), 0);
    assert.equal(await p2.locator('#mc-tarik').count(), 0);
    await p2.click('#mc-setujui');
    await pesanTampil(p2, 'Status BA MC-0: Disetujui');
    await p2.locator('#mc-buka').waitFor();
    await p2.click('#mc-cetak');
    await p2.locator('.judul-dok', { hasText: 'BERITA ACARA PENGUKURAN AWAL BERSAMA (MC-0)' }).waitFor();
    const kop = await p2.locator('.kop table.info').innerText();
    assert.match(kop, /Nomor\s+:\s+BA-MC0\/031\/2026/);
    // The supervisor may not read the contract: its rows print as "—".
    assert.match(kop, /Nilai kontrak\s+:\s+—/);
    assert.match(await p2.locator('#cetak-mc-tabel').innerText(), /Beton K-250 <i>kolom<\/i>\s+m3\s+20\s+21,5\s+\+1,5/);
    await ctx2.close();
  }
});

test('tab Dokumen: unggah, saring per kategori, unduh, hapus', { skip: lewati }, async () => {
  const { id } = await proyekKontrak('Pasar Rakyat Dokumen');
  const ctx = await browser.newContext({ viewport: DESKTOP, acceptDownloads: true });
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, alamat(id, 'dokumen'));
  await page.locator('#dokumen-kosong').waitFor();
  const unggah = async (nama, kategori, judul) => {
    await page.click('#dokumen-unggah');
    const dlg = page.locator('.dialog', { hasText: 'Unggah dokumen' });
    await dlg.locator('button:has-text("Unggah")').click();
    await dlg.locator('.galat-form', { hasText: 'Pilih file dulu.' }).waitFor();
    await dlg.locator('#unggah-file').setInputFiles({ name: nama, mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4 ' + nama) });
    await dlg.locator('[name=kategori]').selectOption(kategori);
    await dlg.locator('[name=judul]').fill(judul);
    await dlg.locator('button:has-text("Unggah")').click();
    await pesanTampil(page, 'Dokumen diunggah.');
  };
  await unggah('spmk.pdf', 'SPMK', 'SPMK nomor 7');
  await unggah('gambar.pdf', 'Gambar', 'Denah <b>lantai 1</b>');
  await page.locator('#dokumen-filter button', { hasText: 'Semua (2)' }).waitFor();
  assert.deepEqual(await page.locator('#dokumen-filter button').allInnerTexts(), ['Semua (2)', 'SPMK (1)', 'Gambar (1)']);
  await page.locator('#dokumen-filter button', { hasText: 'Gambar (1)' }).click();
  await page.locator('#dokumen-filter button.on', { hasText: 'Gambar (1)' }).waitFor();
  assert.deepEqual(await page.locator('.tbl-dokumen tbody tr td:nth-child(2)').allInnerTexts(), ['Denah <b>lantai 1</b>']);
  const unduh = page.waitForEvent('download').catch(() => null);
  await page.locator('.tbl-dokumen button:has-text("Unduh")').click();
  await Promise.race([unduh, pesanTampil(page, 'Tersimpan di Unduhan')]);
  await page.locator('.tbl-dokumen [title="Hapus dokumen"]').click();
  const dlg = page.locator('.dialog', { hasText: 'Hapus dokumen?' });
  assert.match(await dlg.innerText(), /"Denah <b>lantai 1<\/b>" akan dihapus dari proyek\./);
  await dlg.locator('button:has-text("Hapus")').click();
  await pesanTampil(page, 'Dokumen dihapus.');
  await page.locator('#dokumen-filter button', { hasText: 'Semua (1)' }).waitFor();
  await ctx.close();
});

test('tab Penutupan: MC-100, PHO dengan cacat dan fotonya, catatan pemeliharaan, FHO, daftar arsip, arsip dan dibuka lagi', { skip: lewati }, async () => {
  const { id, beton } = await proyekKontrak('Kantor Kecamatan Tarogong');
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  const tandai = catatOp(page, 'penutupan.arsip_simpan');
  await ke(page, alamat(id, 'penutupan'));
  await page.locator('#tutup-fase', { hasText: 'Pelaksanaan' }).waitFor();
  await page.locator('#kartu-phos', { hasText: 'Belum ada. Gunakan hanya bila SSKK mengatur serah terima sebagian.' }).waitFor();

  // MC-100 from the closing tab.
  await page.click('#tutup-buka-mc100');
  await page.click('#mc-buat');
  await page.locator('#mc-status', { hasText: 'BA MC-100' }).waitFor();
  assert.equal(await page.locator('.tab-bar a.aktif').innerText(), 'Penutupan');
  await page.locator('a:has-text("← Penutupan")').click();

  // The PHO request, a major defect with a photo, its repair and acceptance.
  await page.click('#buat-pho');
  await page.locator('#kartu-pho [name=mohon_nomor]').fill('SP-01/PHO');
  await page.locator('#kartu-pho [name=mohon_tanggal]').fill(hari(-45));
  await page.click('#pho-simpan');
  await pesanTampil(page, 'Data disimpan.');
  const cacatSimpan = catatOp(page, 'penutupan.cacat_simpan');
  await page.click('#cacat-baru');
  let dlg = page.locator('.dialog', { hasText: 'Catat cacat / kekurangan' });
  await dlg.locator('[name=uraian]').fill('Retak rambut <kolom> K3');
  await dlg.locator('[name=tingkat]').selectOption('mayor');
  // The work item by search, by keyboard: both items hold "kolom", the
  // arrows go to the second and back; Escape closes the search only.
  const pekerjaan = dlg.locator('.isian-item');
  assert.equal(await pekerjaan.locator('button').first().innerText(), '— (opsional) —');
  await pekerjaan.locator('button').first().click();
  await page.locator('.dialog .pilih-item').waitFor();
  await page.keyboard.press('Escape');
  await page.locator('.dialog .pilih-item').waitFor({ state: 'detached' });
  await dlg.waitFor();
  await pilihItemKetik(page, pekerjaan, 'kolom', { cocok: '2 pekerjaan cocok.', turun: 1 });
  assert.equal(await pekerjaan.locator('button').first().innerText(), 'I.2 Bekisting kolom');
  await page.keyboard.press('Enter');
  await page.locator('.dialog .pilih-item').waitFor();
  await page.keyboard.type('kolom');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Enter');
  await page.locator('.dialog .pilih-item').waitFor({ state: 'detached' });
  assert.equal(await pekerjaan.locator('button').first().innerText(), 'I.1 Beton K-250 <i>kolom</i>');
  await dlg.locator('button:has-text("Simpan")').click();
  const kc = page.locator('.kartu-cacat').first();
  await kc.waitFor();
  assert.match(await kc.innerText(), /PHO-1\s+mayor\s+Belum diperbaiki/);
  assert.match(await kc.innerText(), /Retak rambut <kolom> K3/);
  assert.match(await kc.innerText(), /I\.1 Beton K-250 <i>kolom<\/i>/);
  assert.equal(cacatSimpan[0].item_id, beton);
  // Changed, the defect shows its item; ✕ leaves none, Batal saves nothing.
  await kc.locator('[data-aksi=ubah]').click();
  dlg = page.locator('.dialog', { hasText: 'Ubah catatan no. 1' });
  assert.equal(await dlg.locator('.isian-item button').first().innerText(), 'I.1 Beton K-250 <i>kolom</i>');
  await dlg.locator('.isian-item [aria-label="Tanpa pekerjaan"]').click();
  assert.equal(await dlg.locator('.isian-item button').first().innerText(), '— (opsional) —');
  await dlg.locator('button:has-text("Batal")').click();
  await dlg.waitFor({ state: 'detached' });
  assert.equal(cacatSimpan.length, 1);
  const foto = await jpegBuatan(page, 800, 600);
  const pilih = page.waitForEvent('filechooser');
  await kc.locator('[data-aksi=foto]').click();
  await (await pilih).setFiles(foto);
  await pesanTampil(page, 'Foto tersimpan.');
  await page.locator('.kartu-cacat button', { hasText: 'Foto (1)' }).click();
  dlg = page.locator('.dialog', { hasText: 'Foto — Retak rambut' });
  await dlg.locator('figcaption', { hasText: 'Temuan' }).waitFor();
  await dlg.locator('button:has-text("Tutup")').click();
  await page.locator('.kartu-cacat [data-aksi=perbaiki]').click();
  dlg = page.locator('.dialog', { hasText: 'Catat sudah diperbaiki' });
  await dlg.locator('input').fill('injeksi epoksi');
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator('.kartu-cacat [data-aksi=terima]').click();
  // The badge, not the card: the card before the acceptance already says
  // "Belum diterima" on a button, and its redraw would swallow what is
  // typed into the hand-over card next.
  await page.locator('.kartu-cacat .lencana', { hasText: /^Diterima$/ }).waitFor();

  // The BA of the PHO: filled, submitted and signed.
  await page.locator('#kartu-pho [name=selesai_tanggal]').fill(hari(-46));
  await page.locator('#kartu-pho [name=ba_nomor]').fill('BA-PHO/031');
  await page.locator('#kartu-pho [name=ba_tanggal]').fill(hari(-40));
  await page.click('#pho-ajukan');
  await pesanTampil(page, 'Serah terima pertama (PHO) — Diajukan ke PPK');
  await page.click('#pho-setujui');
  await pesanTampil(page, 'Serah terima pertama (PHO) — BA ditandatangani');
  await page.locator('#tutup-fase', { hasText: 'Masa pemeliharaan' }).waitFor();
  assert.match(await page.locator('#pho-masa').innerText(), /Masa pemeliharaan 30 hari → rencana FHO .* \(sudah lewat \d+ hari\)\./);

  // The maintenance log.
  await page.click('#catatan-baru');
  dlg = page.locator('.dialog', { hasText: 'Catatan pemeliharaan' });
  await dlg.locator('[name=uraian]').fill('Pembersihan talang');
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator('#daftar-catatan li', { hasText: 'Pembersihan talang' }).waitFor();

  // The FHO, after the maintenance period.
  await page.click('#buat-fho');
  await page.locator('#kartu-fho [name=mohon_nomor]').fill('SP-02/FHO');
  await page.locator('#kartu-fho [name=mohon_tanggal]').fill(hari(-3));
  await page.locator('#kartu-fho [name=ba_nomor]').fill('BA-FHO/031');
  await page.locator('#kartu-fho [name=ba_tanggal]').fill(hari(-1));
  await page.click('#fho-ajukan');
  await pesanTampil(page, 'Diajukan ke PPK');
  await page.click('#fho-setujui');
  await page.locator('#tutup-fase', { hasText: 'Serah terima akhir (FHO)' }).waitFor();
  // No retention withheld: the card says so and offers no bill.
  assert.equal(await page.locator('#kartu-retensi button').count(), 0);

  // The checklist keeps the note and the document link of a mark. A mark
  // saved draws the tab again: the field is typed into once that is done,
  // or what is typed goes with the old one.
  await page.locator('#umur-konstruksi').evaluate((el) => { el.dataset.lama = '1'; });
  await page.locator('#tabel-arsip input[data-kode=foto]').check();
  await page.locator('#tabel-arsip input[data-kode=foto]:checked').waitFor();
  await page.locator('#umur-konstruksi:not([data-lama])').waitFor();
  assert.deepEqual(tandai.map((a) => [a.kode, a.ada, a.catatan, a.dokumen_id]), [['foto', true, '', '']]);
  await page.locator('#umur-konstruksi').fill('abc');
  await page.locator('#umur-konstruksi').press('Tab');
  await pesanTampil(page, /umur|angka/i);
  assert.equal(await page.locator('#umur-konstruksi').inputValue(), '');
  await page.locator('#umur-konstruksi').fill('10');
  await page.locator('#umur-konstruksi').press('Tab');
  await page.locator('#kartu-arsip .bantu', { hasText: 'Simpan dokumen proyek sampai' }).waitFor();

  // Archiving, then opening again.
  assert.equal(await page.locator('#arsip-tutup').isDisabled(), false);
  await page.click('#arsip-tutup');
  await page.locator('.dialog', { hasText: 'Arsipkan proyek?' }).locator('button:has-text("Arsipkan")').click();
  await pesanTampil(page, 'Proyek diarsipkan. Dokumen belum ditandai: Dokumen kontrak, SSKK, addendum/CCO,');
  await page.locator('#arsip-info', { hasText: 'Data proyek dikunci' }).waitFor();
  assert.equal(await page.locator('#cacat-baru').count(), 0);
  assert.equal(await page.locator('#tabel-arsip input[data-kode=uji]').isDisabled(), true);
  await page.click('#arsip-buka');
  dlg = page.locator('.dialog', { hasText: 'Buka arsip proyek?' });
  await dlg.locator('input').fill('Tambah gambar as-built');
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator('#arsip-tutup').waitFor();
  await page.locator('#tutup-fase', { hasText: 'Serah terima akhir (FHO)' }).waitFor();

  // The printed BA PHO, BA FHO and the defect list.
  await ke(page, alamat(id, 'cetak-pho'));
  await page.locator('.judul-dok', { hasText: 'BERITA ACARA SERAH TERIMA PERTAMA PEKERJAAN (PHO)' }).waitFor();
  const pho = await page.locator('.lembar').innerText();
  assert.match(pho, /Surat permohonan\s+:\s+SP-01\/PHO tanggal/);
  assert.match(pho, /Drs\. Asep Saepudin, Pejabat Penandatangan Kontrak Dinas PUPR Kab\. Garut \(PIHAK PERTAMA\)/);
  assert.match(pho, /Masa pemeliharaan 30 hari kalender/);
  // Below 100 % verified progress the minutes state the verified figure.
  assert.ok((await op('penutupan.baca', { proyek_id: id })).fisik < 100);
  assert.match(pho, /telah selesai \d+(,\d+)?% \(prestasi fisik terverifikasi dari (laporan harian yang disetujui|volume Termin \d+ yang disetujui)[^)]*\) pada tanggal/);
  assert.doesNotMatch(pho, /selesai 100%/);
  await ke(page, alamat(id, 'cetak-fho'));
  await page.locator('.judul-dok', { hasText: 'BERITA ACARA SERAH TERIMA AKHIR PEKERJAAN (FHO)' }).waitFor();
  assert.match(await page.locator('.kop').innerText(), /BA PHO\s+:\s+BA-PHO\/031 tanggal/);
  await ke(page, alamat(id, 'cetak-cacat'));
  await page.locator('.judul-dok', { hasText: 'DAFTAR CACAT DAN PERBAIKAN PEKERJAAN' }).waitFor();
  assert.match(await page.locator('table.ct[data-fase=pho]').innerText(), /Retak rambut <kolom> K3\s+-?\s*mayor/);
  assert.match(await page.locator('.lembar').innerText(), /Masa pemeliharaan\s+Tidak ada\./);
  await ctx.close();
});

// Every save on the tab reads it again without waiting for the read before:
// an older read answered late must not put back what a later save changed.
test('tab Penutupan: bacaan lama yang terlambat dijawab tidak menimpa simpanan sesudahnya', { skip: lewati }, async () => {
  const { id } = await proyekKontrak('Pos Kamling Cibatu');
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, alamat(id, 'penutupan'));
  await page.locator('#tutup-fase', { hasText: 'Pelaksanaan' }).waitFor();
  await page.click('#buat-pho');
  await page.locator('#kartu-pho [name=mohon_nomor]').fill('SP-02/PHO');
  await page.locator('#kartu-pho [name=mohon_tanggal]').fill(hari(-45));
  // The read after the request's save is answered only after the defect's.
  let lepas;
  const ditahan = new Promise((ok) => { lepas = ok; });
  let pertama = true;
  await page.route('**/api/penutupan.baca', async (route) => {
    if (!pertama) return route.continue();
    pertama = false;
    const jawab = await route.fetch();
    await ditahan;
    await route.fulfill({ response: jawab });
  });
  await page.click('#pho-simpan');
  await pesanTampil(page, 'Data disimpan.');
  await page.click('#cacat-baru');
  const dlg = page.locator('.dialog', { hasText: 'Catat cacat / kekurangan' });
  await dlg.locator('[name=uraian]').fill('Cat dinding belang');
  await dlg.locator('button:has-text("Simpan")').click();
  const kc = page.locator('.kartu-cacat', { hasText: 'Cat dinding belang' });
  await kc.waitFor();
  lepas();
  await page.unrouteAll({ behavior: 'wait' });
  await tenang(page);
  assert.equal(await kc.count(), 1);
  assert.equal(await page.locator('#kartu-pho [name=mohon_nomor]').inputValue(), 'SP-02/PHO');
  await ctx.close();
});

test('mandor dengan hak lapangan I saja, tanpa hak melihat uang: foto, perbaikan, catatan; tanpa kendali serah terima', { skip: lewati }, async () => {
  const { id } = await proyekKontrak('Gedung Serbaguna Desa', { retensi: 5 });
  const pho = (await op('penutupan.serah_simpan', { proyek_id: id, jenis: 'pho', id: 'pho-mandor-000000000001' })).id;
  await op('penutupan.serah_simpan', { proyek_id: id, jenis: 'pho', mohon_nomor: 'SP', mohon_tanggal: hari(-20), selesai_tanggal: hari(-21), ba_nomor: 'BA', ba_tanggal: hari(-20) });
  await op('penutupan.serah_status', { id: pho, aksi: 'ajukan' });
  await op('penutupan.serah_status', { id: pho, aksi: 'setujui' });
  await op('penutupan.cacat_simpan', { proyek_id: id, id: 'cct-mandor-00000000001', uraian: 'Kran bocor', biaya: '500.000', batas: hari(-2) });
  for (const viewport of [DESKTOP, PONSEL]) {
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesiMandor);
    await ke(page, alamat(id, 'penutupan'));
    await page.locator('#kartu-cacat .kartu-cacat').waitFor();
    for (const sel of ['#kartu-retensi', '#pho-simpan', '#pho-buka', '#pho-perpanjang', '#buat-fho', '#arsip-tutup', '#phos-baru', '#cacat-baru']) {
      assert.equal(await page.locator(sel).count(), 0, sel);
    }
    assert.equal(await page.locator('#umur-konstruksi').isDisabled(), true);
    assert.doesNotMatch(await page.locator('#kartu-cacat').innerText(), /Perkiraan biaya/);
    for (const a of ['foto', 'perbaiki']) assert.equal(await page.locator('.kartu-cacat [data-aksi=' + a + ']').count(), 1, a);
    for (const a of ['terima', 'ubah', 'hapus']) assert.equal(await page.locator('.kartu-cacat [data-aksi=' + a + ']').count(), 0, a);
    await page.locator('#catatan-baru').waitFor();
    assert.equal(await tidakMelebar(page), true);
    await ctx.close();
  }
});

test('bagian diserahterimakan sebagian: dibuat, BA, FHO, tagihan retensi bagian; refusal tetap di dialog', { skip: lewati }, async () => {
  const { id, beton, bekisting } = await proyekKontrak('Sekolah Dasar Dua Gedung', { retensi: 5 });
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  const simpan = catatOp(page, 'phos.simpan');
  const tagih = catatOp(page, 'termin.buat');
  await ke(page, alamat(id, 'penutupan'));
  await page.click('#phos-baru');
  let dlg = page.locator('.dialog', { hasText: 'Bagian pekerjaan diserahterimakan sebagian' });
  assert.equal(await dlg.locator('[name=pelihara_hari]').getAttribute('placeholder'), 'kosong = 30 hari (Kontrak)');
  await dlg.locator('[name=nama]').fill('Gedung A');
  await dlg.locator('[name=pelihara_hari]').fill('-5');
  await dlg.locator('#phos-item input[value="' + beton + '"]').check();
  await dlg.locator('button:has-text("Simpan")').click();
  await dlg.locator('.galat-form', { hasText: 'Lama pemeliharaan bagian harus 0 sampai 36.500 hari.' }).waitFor();
  await dlg.locator('[name=pelihara_hari]').fill('0');
  await dlg.locator('button:has-text("Simpan")').click();
  const baris = page.locator('#tabel-phos tbody tr').first();
  await baris.waitFor();
  assert.match(await baris.innerText(), /1\s+Gedung A\s+Beton K-250 <i>kolom<\/i>\s+Rp [\d.]+\s+draf/);
  assert.deepEqual(simpan.at(-1), { proyek_id: id, nama: 'Gedung A', pelihara_hari: '0', catatan: '', item_ids: [beton] });

  // The same item in a second part is refused with its description.
  await page.click('#phos-baru');
  dlg = page.locator('.dialog', { hasText: 'Bagian pekerjaan diserahterimakan sebagian' });
  await dlg.locator('[name=nama]').fill('Gedung B');
  await dlg.locator('#phos-item input[value="' + beton + '"]').check();
  await dlg.locator('#phos-item input[value="' + bekisting + '"]').check();
  await dlg.locator('button:has-text("Simpan")').click();
  await dlg.locator('.galat-form', { hasText: 'Pekerjaan I.1 "Beton K-250 <i>kolom</i>" sudah masuk bagian lain yang diserahterimakan.' }).waitFor();
  await dlg.locator('button:has-text("Batal")').click();

  await baris.locator('[data-aksi=ba]').click();
  dlg = page.locator('.dialog', { hasText: 'BA PHO bagian: Gedung A' });
  await dlg.locator('[name=ba_nomor]').fill('BA-PHO-A');
  await dlg.locator('[name=ba_tanggal]').fill(hari(2));
  await dlg.locator('button:has-text("Catat BA")').click();
  await dlg.locator('.galat-form', { hasText: 'Tanggal BA tidak boleh di masa depan.' }).waitFor();
  await dlg.locator('[name=ba_tanggal]').fill(hari(0));
  await dlg.locator('button:has-text("Catat BA")').click();
  await page.locator('#tabel-phos [data-aksi=fho]').click();
  dlg = page.locator('.dialog', { hasText: 'BA FHO bagian: Gedung A' });
  await dlg.locator('[name=fho_nomor]').fill('BA-FHO-A');
  await dlg.locator('button:has-text("Catat")').click();
  await page.locator('#tabel-phos [data-aksi=retensi]').waitFor();
  assert.match(await page.locator('#tabel-phos tbody tr').first().innerText(), /BA-FHO-A · /);
  // No progress bill has withheld retention yet: the server's refusal is shown.
  await page.locator('#tabel-phos [data-aksi=retensi]').click();
  await pesanTampil(page, 'Tidak ada retensi yang ditahan pada termin yang sah.');
  assert.equal(tagih.length, 1);
  assert.equal(tagih[0].bagian_id, (await op('phos.daftar', { proyek_id: id })).bagian[0].id);
  assert.match(tagih[0].id, /^rtb-[0-9a-f]{24}$/);
  await ctx.close();
});

// The part dialog over an estimate longer than what it draws at once: the
// list is drawn in slices as it scrolls, the ticks are kept whatever is
// drawn, and the items go to the server in the estimate's order.
test('bagian diserahterimakan sebagian: daftar pekerjaan panjang digambar bertahap; centang tersimpan urut RAB; diubah', { skip: lewati }, async () => {
  const { id } = await op('proyek.buat', { nama: 'Kompleks Sekolah Tiga Blok', jenis: 'pemerintah', lokasi: 'Kab. Garut' });
  const { kode: semen } = await op('komponen.buat', { proyek_id: id, nama: 'Semen', satuan: 'zak', jenis: 'B', harga: 65000 });
  const { kode } = await op('analisa.buat', { proyek_id: id, uraian: 'Pekerjaan umum', satuan: 'm3', komponen: [{ kode: semen, koef: 2 }] });
  const baris = [];
  for (const [no, nama, n, uraian] of [['I', 'Pekerjaan persiapan', 5, 'Pembersihan lahan'], ['II', 'Pekerjaan struktur', 300, 'Kolom beton'], ['III', 'Pekerjaan atap', 3, 'Rangka atap baja ringan']]) {
    baris.push({ jenis: 'bagian', no, uraian: nama, kode: null });
    for (let i = 1; i <= n; i++) baris.push({ jenis: 'pekerjaan', no: String(i), uraian: uraian + ' ' + i, satuan: 'm3', volume: 1, kode });
  }
  await op('rab.impor_terapkan', { proyek_id: id, nama_file: 'rab.xlsx', baris });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/077/2026', tanggal: hari(-120), mulai: hari(-110), waktu_hari: 60, pemeliharaan_hari: 30 });
  const [persiapan, struktur, atap] = (await op('proyek.hitung', { id })).bagian.map((b) => b.item.map((i) => i.id));
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  const simpan = catatOp(page, 'phos.simpan');
  await ke(page, alamat(id, 'penutupan'));
  await page.click('#phos-baru');
  let dlg = page.locator('.dialog', { hasText: 'Bagian pekerjaan diserahterimakan sebagian' });
  const daftar = page.locator('.dialog #phos-item');
  const item = (v) => daftar.locator('input[value="' + v + '"]');
  // Scrolled to the end, slice by slice, until item `v` is drawn.
  const gulirSampai = (v) => page.waitForFunction((x) => {
    const el = document.querySelector('.dialog #phos-item');
    el.scrollTop = el.scrollHeight;
    return !!el.querySelector('input[value="' + x + '"]');
  }, v);
  await dlg.locator('[name=nama]').fill('Blok A');
  await item(persiapan[0]).waitFor();
  assert.ok(await daftar.locator('input').count() < 308, 'the list is drawn in slices');
  assert.equal(await item(atap[2]).count(), 0);

  // Ticked with the mouse and with the keyboard, then the end of the list,
  // drawn as it scrolls into view.
  await item(persiapan[1]).check();
  await item(struktur[0]).focus();
  await page.keyboard.press('Space');
  await gulirSampai(atap[2]);
  await item(atap[2]).check();
  assert.equal(await item(persiapan[1]).isChecked(), true);
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator('#tabel-phos tbody tr').first().waitFor();
  assert.deepEqual(simpan.at(-1).item_ids, [persiapan[1], struktur[0], atap[2]]);

  // Editing shows the part's items ticked, the far ones once drawn; one
  // unticked and another ticked go as one list, in the estimate's order.
  await page.locator('#tabel-phos [data-aksi=ubah]').click();
  dlg = page.locator('.dialog', { hasText: 'Ubah bagian' });
  await item(persiapan[1]).waitFor();
  assert.equal(await dlg.locator('[name=nama]').inputValue(), 'Blok A');
  assert.equal(await item(persiapan[1]).isChecked(), true);
  assert.equal(await item(struktur[0]).isChecked(), true);
  assert.equal(await item(persiapan[0]).isChecked(), false);
  await item(persiapan[1]).uncheck();
  await gulirSampai(struktur[299]);
  assert.equal(await item(atap[2]).isChecked(), true);
  await item(struktur[299]).check();
  await dlg.locator('button:has-text("Simpan")').click();
  await dlg.waitFor({ state: 'detached' });
  assert.deepEqual(simpan.at(-1).item_ids, [struktur[0], struktur[299], atap[2]]);
  assert.deepEqual((await op('phos.daftar', { proyek_id: id })).bagian[0].item_ids, simpan.at(-1).item_ids);
  await ctx.close();
});
