// Field recaps in a real browser against the program, from real approved
// reports: the weekly recap with its period selector, warnings, cards and
// per-day workforce; the monthly recap with totals only and a month outside
// the offered range; the print page; the workers page; and the schedule
// tab drawing the realised line. Desktop and phone size.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, jawabOp, hariGeser, ke, tidakMelebar, panggilPasti } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const PONSEL = { width: 390, height: 844 };
const DESKTOP = { width: 1280, height: 800 };
// The site manager keeps the reports, the workers and the schedule; the
// pages are his.
let prog, browser, sesi, sesiPemilik, id, idGalian, idBeton;
const tk = {};
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
const hari = hariGeser;
const MULAI = -15; // today lies in week 3
const lap = (sub) => '#/proyek/' + encodeURIComponent(id) + '/lapangan/' + sub;
const teksSel = (loc) => loc.evaluateAll((rs) => rs.map((r) => [...r.children].map((c) => c.textContent)));

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = sesiPemilik = (await siapkanPemilik(prog)).sesi;
  await op('perusahaan.ubah', { nama: 'CV Karya Mandiri', kota: 'Bandung' });
  ({ id } = await op('proyek.buat', { nama: 'Gedung Serbaguna Desa Sukamaju', jenis: 'pemerintah', lokasi: 'Kab. Bandung' }));
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
  // Weights 50, 48.75 and 1.25 of a subtotal of 170 million.
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah pondasi', satuan: 'm3', volume: 1000, hs_manual: 85000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Beton K-250 sloof', satuan: 'm3', volume: 42.5, hs_manual: 1950000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Pembersihan akhir', satuan: 'ls', volume: 1, hs_manual: 2125000 });
  [idGalian, idBeton] = (await op('proyek.hitung', { id })).bagian[0].item.map((i) => i.id);
  await op('pengguna.simpan', { nama: 'Sari Wulandari', login: 'sari', sandi: 'sandi-sari-1', peran: ['site_manager'], proyek: [id] });
  sesi = (await op('sesi.masuk', { login: 'sari', sandi: 'sandi-sari-1' }, '')).sesi;
  await op('jadwal.ubah', { id: idGalian, mulai: 1, durasi: 2 });
  await op('jadwal.ubah', { id: idBeton, mulai: 2, durasi: 4 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/017/2026', tanggal: hari(MULAI - 10), mulai: hari(MULAI), waktu_hari: 70 }, sesiPemilik);
  for (const [nama, keahlian] of [['Budi Santoso', 'Tukang batu'], ['Slamet', 'Pekerja'], ['Agus', 'Operator']]) {
    tk[nama] = (await op('lapangan.tukang_simpan', { proyek_id: id, nama, keahlian })).id;
  }
  const kirim = async (n, geser, volume, absen, lain = {}, setujui = true) => {
    const lid = 'lap-rekap-uji-' + n;
    await op('lapangan.kirim', { proyek_id: id, id: lid, tanggal: hari(MULAI + geser), volume, absen, ...lain });
    if (setujui) await op('lapangan.periksa', { id: lid, aksi: 'setujui' });
  };
  await kirim(1, 3, [{ item_id: idGalian, volume: 100 }], [{ tukang_id: tk['Budi Santoso'] }]);
  await kirim(2, 7, [{ item_id: idGalian, volume: 300 }, { item_id: idBeton, volume: 10 }],
    [{ tukang_id: tk['Budi Santoso'] }, { tukang_id: tk.Slamet, lembur: 2 }], { cuaca: { pagi: 'cerah', siang: 'hujan' } });
  await kirim(3, 9, [{ item_id: idGalian, volume: 200 }, { item_id: idBeton, volume: 36 }],
    [{ tukang_id: tk['Budi Santoso'] }, { tukang_id: tk.Agus, hadir: 0.5 }], { jam_hujan: 1.5 });
  await kirim(4, 11, [{ item_id: idGalian, volume: 100 }], [{ tukang_id: tk.Slamet }], {}, false);
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

test('rekap mingguan dari laporan disetujui: pilihan minggu, peringatan, empat kartu, tabel progres, tenaga per hari', { skip: lewati }, async () => {
  for (const [ukuran, opsi] of [['desktop', { viewport: DESKTOP }], ['ponsel', { viewport: PONSEL, isMobile: true, hasTouch: true }]]) {
    const ctx = await browser.newContext(opsi);
    const page = await halamanMasuk(ctx, prog, sesi);
    await ke(page, lap('rekap-minggu/2'));
    await page.locator('#rekap-tabel').waitFor();
    const pilih = page.locator('#rekap-periode');
    // jumlah_minggu is the contract's 10 weeks, longer than the schedule's 5.
    assert.equal(await pilih.locator('option').count(), 10, ukuran);
    assert.equal(await pilih.inputValue(), '2');
    const opsiTeks = await pilih.locator('option').allInnerTexts();
    const pendek = (g) => page.evaluate((s) => globalThis.KESTROVA.tglPendek(s).replace(/ \d+$/, ''), hari(MULAI + g));
    assert.equal(opsiTeks[1], 'Minggu ke-2 (' + await pendek(7) + '–' + await pendek(13) + ')');
    assert.equal(await page.locator('#rekap-cetak').innerText(), 'Cetak laporan mingguan');
    assert.equal(await page.locator('#rekap-menunggu span').innerText(), '1 laporan harian di periode ini belum diperiksa — volumenya belum dihitung.');
    assert.equal(await page.locator('#rekap-jadwal').innerText(), 'Jadwal belum lengkap: angka rencana (kurva S rencana) belum mencapai 100%. Lengkapi di tab Jadwal.');
    assert.equal(await page.locator('#rekap-lebih').innerText(),
      'Volume kumulatif melebihi kontrak (progres dihitung maksimal 100%; selisihnya bahan usulan CCO): I.2 Beton K-250 sloof 46/42,5');
    assert.deepEqual(await page.locator('#rekap-kartu .kartu').allInnerTexts(), [
      'Rencana s.d. periode ini\n62,19%\nperiode ini 37,19%',
      'Realisasi s.d. periode ini\n78,75%\nperiode ini 73,75%',
      'Deviasi\n+16,56%\nlebih cepat dari rencana',
      'Laporan harian\n2/3\ndisetujui · hujan 2 hari (1,5 jam)',
    ]);
    assert.match(await page.locator('#rekap-deviasi').getAttribute('class'), /angka-ok/);
    assert.deepEqual(await teksSel(page.locator('#rekap-tabel tbody tr')), [
      ['I', 'Pekerjaan struktur'],
      ['I.1', 'Galian tanah pondasi', 'm3', '1.000', '50,00', '100', '500', '600', '60,0', '30,000'],
      ['I.2', 'Beton K-250 sloof', 'm3', '42,5', '48,75', '', '46', '46', '100,0', '48,750'],
      ['I.3', 'Pembersihan akhir', 'ls', '1', '1,25', '', '', '', '', ''],
      ['', 'Jumlah', '100,00', '', '78,750'],
    ]);
    assert.equal(await page.locator('#rekap-tabel tr.ada-periode').count(), 2);
    // Seven day columns, the skills in trade order, a zero day shown as 0.
    const kepala = await page.locator('#rekap-tenaga thead th').allInnerTexts();
    assert.equal(kepala.length, 9);
    assert.deepEqual(await teksSel(page.locator('#rekap-tenaga tbody tr')), [
      ['Tukang batu', '1', '', '1', '', '', '', '', '2'],
      ['Pekerja', '1', '', '', '', '', '', '', '1'],
      ['Operator', '', '', '0,5', '', '', '', '', '0,5'],
      ['Jumlah', '2', '0', '1,5', '0', '0', '0', '0', '3,5'],
    ]);
    assert.equal(await page.locator('#rekap-tenaga p').innerText(), 'Lembur 2 jam.');
    if (ukuran === 'ponsel') assert.ok(await tidakMelebar(page));

    // Choosing a week opens its address; a week past the offered ones is
    // offered too, and chosen.
    await pilih.selectOption('3');
    await page.waitForFunction(() => location.hash.endsWith('/rekap-minggu/3') && document.querySelector('#rekap-periode')?.value === '3');
    await ke(page, lap('rekap-minggu/12'));
    await page.waitForFunction(() => document.querySelector('#rekap-periode')?.value === '12');
    assert.equal(await page.locator('#rekap-periode option').count(), 12);
    assert.match(await page.locator('#rekap-periode option:checked').innerText(), /^Minggu ke-12 \(/);
    assert.equal(await page.locator('#rekap-tenaga p').innerText(), 'Belum ada absensi yang disetujui di periode ini.');
    await ctx.close();
  }
});

test('deviasi -0,004 hijau tanpa tanda plus, 0 dengan plus; -0,006 merah', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  let deviasi = 0;
  await jawabOp(page, 'lapangan.rekap', async (a, route) => {
    const j = await (await route.fetch()).json();
    j.hasil.deviasi = deviasi;
    return [200, j];
  });
  for (const [nilai, teks, warna, bawah] of [[-0.004, '0,00%', 'angka-ok', 'terlambat dari rencana'], [0, '+0,00%', 'angka-ok', 'lebih cepat dari rencana'],
    [-0.006, '−0,01%', 'angka-bad', 'terlambat dari rencana']]) {
    deviasi = nilai;
    await ke(page, lap('rekap-minggu/' + (nilai === 0 ? 3 : nilai < -0.005 ? 4 : 1)));
    await page.waitForFunction((n) => document.querySelector('#rekap-periode')?.value === n, String(nilai === 0 ? 3 : nilai < -0.005 ? 4 : 1));
    assert.equal(await page.locator('#rekap-deviasi .nil').innerText(), teks, String(nilai));
    assert.equal(await page.locator('#rekap-deviasi .kap2').innerText(), bawah, String(nilai));
    assert.match(await page.locator('#rekap-deviasi').getAttribute('class'), new RegExp(warna));
  }
  await page.unrouteAll({ behavior: 'ignoreErrors' });
  await ctx.close();
});

test('rekap bulanan: total per keahlian saja; bulan di luar rentang jadi pilihan tambahan', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, lap('rekap-bulan'));
  await page.locator('#rekap-tabel').waitFor();
  const bulanIni = hari(0).slice(0, 7);
  assert.equal(await page.locator('#rekap-periode').inputValue(), bulanIni);
  // From the start month, ⌈10 × 7 / 30⌉ + 1 = 4 months.
  const opsi = await page.locator('#rekap-periode option').evaluateAll((o) => o.map((x) => x.value));
  assert.equal(opsi.length, 4);
  assert.equal(opsi[0], hari(MULAI).slice(0, 7));
  assert.equal(await page.locator('#rekap-cetak').innerText(), 'Cetak laporan bulanan');
  assert.deepEqual(await page.locator('#rekap-tenaga thead th').allInnerTexts(), ['Keahlian', 'Jumlah']);

  await ke(page, lap('rekap-bulan/2030-01'));
  await page.waitForFunction(() => document.querySelector('#rekap-periode')?.value === '2030-01');
  assert.equal(await page.locator('#rekap-periode option:checked').innerText(), 'Bulan Januari 2030');
  assert.equal(await page.locator('#rekap-periode option').count(), 5);
  assert.equal(await page.locator('#rekap-periode').inputValue(), '2030-01');
  await ctx.close();
});

test('cetak rekap mingguan: kop dengan nomor kontrak, tabel dengan desimal cetak, tiga tanda tangan', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, lap('rekap-minggu/2'));
  await page.locator('#rekap-tabel').waitFor();
  await page.click('#rekap-cetak');
  await page.locator('#cetak-lap-tabel').waitFor();
  assert.equal(await page.locator('.lembar').getAttribute('data-dok'), 'lap-minggu');
  assert.match(await page.locator('.lembar').getAttribute('class'), /lanskap/);
  assert.equal(await page.locator('.kop .judul-dok').innerText(), 'LAPORAN MINGGUAN — MINGGU KE-2');
  const tgl = (g) => page.evaluate((s) => globalThis.KESTROVA.tglID(s), hari(MULAI + g));
  assert.deepEqual(await teksSel(page.locator('.kop table.info tr')), [
    ['Pekerjaan', ': Gedung Serbaguna Desa Sukamaju'],
    ['Lokasi', ': Kab. Bandung'],
    ['Nomor kontrak', ': HK.02/017/2026 tanggal ' + await tgl(-10)],
    ['Periode', ': ' + await tgl(7) + ' s.d. ' + await tgl(13)],
    ['Progres', ': rencana 62,19% · realisasi 78,75% · deviasi +16,56%'],
  ]);
  assert.deepEqual(await page.locator('#cetak-lap-tabel thead th').allInnerTexts(), ['No', 'Uraian pekerjaan', 'Sat.', 'Vol. kontrak', 'Bobot (%)',
    'Vol. s.d. lalu', 'Vol. periode ini', 'Vol. s.d. sekarang', 'Progres (%)', 'Bobot realisasi (%)']);
  assert.deepEqual(await teksSel(page.locator('#cetak-lap-tabel tbody tr')), [
    ['I', 'Pekerjaan struktur'],
    ['I.1', 'Galian tanah pondasi', 'm3', '1.000', '50,000', '100', '500', '600', '60,00', '30,000'],
    ['I.2', 'Beton K-250 sloof', 'm3', '42,5', '48,750', '', '46', '46', '100,00', '48,750'],
    ['I.3', 'Pembersihan akhir', 'ls', '1', '1,250', '', '', '', '', ''],
    ['', 'Jumlah', '100,00', '', '78,750'],
  ]);
  assert.equal(await page.locator('.cetak-lap-ringkas').innerText(),
    'Tenaga kerja: Tukang batu 2 hari-orang, Pekerja 1 hari-orang, Operator 0,5 hari-orang. Hari hujan: 2 (1,5 jam). Laporan harian disetujui: 2 dari 3.');
  const ttd = await page.locator('.ttd-tiga .ttd').allInnerTexts();
  assert.equal(ttd.length, 3);
  // side by side on the sheet at desktop size
  assert.equal(await page.locator('.ttd-tiga').evaluate((el) => getComputedStyle(el).display), 'flex');
  assert.match(ttd[0], /^Dibuat oleh\nCV Karya Mandiri\nSite Manager\n\n?\(\.+\)$/);
  assert.match(ttd[1], /^Diperiksa\nCV Karya Mandiri\nManajer Proyek\n\n?\(\.+\)$/);
  assert.match(ttd[2], /^Disetujui\nKonsultan pengawas\n\n?\(\.+\)$/);
  assert.equal(await page.locator('.alat-cetak .redup').innerText(), 'Laporan mingguan');
  assert.equal(await page.locator('#jejak b').innerText(), 'Cetak laporan mingguan');
  await page.locator('.alat-cetak button', { hasText: 'Cetak / Simpan PDF' }).waitFor();
  // Back to the recap of the same week.
  await page.click('.alat-cetak a:has-text("Kembali")');
  await page.waitForFunction(() => location.hash.endsWith('/lapangan/rekap-minggu/2'));
  await page.locator('#rekap-tabel').waitFor();

  // Without the contract the number row is left out.
  await jawabOp(page, 'kontrak.baca', async () => [200, { galat: 'Operasi kontrak.baca belum tersedia di versi ini.' }]);
  await ke(page, '#/proyek/' + encodeURIComponent(id) + '/cetak-lap/bulan/' + hari(0).slice(0, 7));
  await page.locator('#cetak-lap-tabel').waitFor();
  assert.deepEqual((await teksSel(page.locator('.kop table.info tr'))).map((r) => r[0]), ['Pekerjaan', 'Lokasi', 'Periode', 'Progres']);
  assert.match(await page.locator('.kop .judul-dok').innerText(), /^LAPORAN BULANAN — BULAN [A-Z]+ \d{4}$/);
  await page.unrouteAll({ behavior: 'ignoreErrors' });
  await ctx.close();
});

test('halaman tukang: tambah, ganti nama, nonaktifkan (pindah ke bawah, tidak ditawarkan di formulir laporan)', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: PONSEL, isMobile: true, hasTouch: true });
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, lap('tukang'));
  await page.locator('#tabel-tukang').waitFor();
  assert.equal(await page.locator('#tukang-aktif').innerText(), '3 tukang aktif');

  await page.click('button:has-text("+ Tukang")');
  const dlg = page.locator('.dialog', { hasText: 'Tambah tukang' });
  assert.equal(await dlg.locator('select[name=keahlian]').inputValue(), 'Pekerja');
  assert.equal(await dlg.locator('input[name=aktif]').isChecked(), true);
  // An empty name is refused in the dialog, which stays open.
  await dlg.locator('button:has-text("Simpan")').click();
  await dlg.locator('.galat-form', { hasText: 'Nama wajib diisi.' }).waitFor();
  await dlg.locator('input[name=nama]').fill('Joko');
  await dlg.locator('select[name=keahlian]').selectOption('Tukang besi');
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator('#tukang-aktif', { hasText: '4 tukang aktif' }).waitFor();

  await page.locator('#tabel-tukang tr', { hasText: 'Joko' }).click();
  const ubah = page.locator('.dialog', { hasText: 'Ubah tukang' });
  assert.equal(await ubah.locator('select[name=keahlian]').inputValue(), 'Tukang besi');
  await ubah.locator('input[name=nama]').fill('Joko Susilo');
  await ubah.locator('button:has-text("Simpan")').click();
  await page.locator('#tabel-tukang td', { hasText: 'Joko Susilo' }).waitFor();

  await page.locator('#tabel-tukang tr', { hasText: 'Joko Susilo' }).click();
  await page.locator('.dialog', { hasText: 'Ubah tukang' }).locator('input[name=aktif]').uncheck();
  await page.locator('.dialog', { hasText: 'Ubah tukang' }).locator('button:has-text("Simpan")').click();
  await page.locator('#tukang-aktif', { hasText: '3 tukang aktif' }).waitFor();
  const baris = await teksSel(page.locator('#tabel-tukang tbody tr'));
  assert.deepEqual(baris.at(-1), ['Joko Susilo', 'Tukang besi', 'Tidak aktif']);
  assert.match(await page.locator('#tabel-tukang tbody tr').last().getAttribute('class'), /nonaktif/);
  assert.equal(await page.locator('p', { hasText: 'Nama tukang juga bisa ditambahkan mandor langsung dari HP saat mengisi laporan.' }).count(), 1);
  assert.ok(await tidakMelebar(page));

  // The report form offers only the active workers.
  await ke(page, lap('baru'));
  await page.locator('.tukang-lap', { hasText: 'Budi Santoso' }).waitFor();
  assert.equal(await page.locator('.tukang-lap', { hasText: 'Joko' }).count(), 0);
  await ctx.close();
});

test('tab jadwal menggambar garis realisasi dari laporan disetujui', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, '#/proyek/' + encodeURIComponent(id) + '/jadwal');
  await page.locator('.kartu-kurva h2', { hasText: 'Kurva S rencana & realisasi' }).waitFor();
  const kurva = await op('lapangan.kurva', { proyek_id: id });
  assert.deepEqual(kurva.realisasi, [5, 78.75, 78.75]);
  assert.equal(kurva.minggu_berjalan, 3);
  assert.match(await page.locator('#keterangan-kurva').innerText(), /garis hijau = realisasi \(laporan harian disetujui\), s\.d\. minggu ke-3: 78,75%$/);
  assert.equal(await page.locator('svg.kurva-s polyline.realisasi').count(), 1);
  assert.equal(await page.locator('svg.kurva-s circle.titik-realisasi').count(), 3);
  await ctx.close();
});
