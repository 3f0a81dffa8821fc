// The billing tab in a real browser against the program, on a contracted
// project whose daily report was approved: the down payment from creation
// to payment (desktop and phone), a progress bill with its volumes from the
// report, inline editing and a second session's conflict, penalty and
// deductions, refilling, both printed pages; then the list and bill page
// edge cases on answers given to the screen, and the retention card.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, jawabOp, ke, pesanTampil, tenang, tidakMelebar, catatOp, hariGeser,
  proyekKontrakLapangan, penggunaLapangan, panggilPasti, dimatikanSaatMuncul } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const DESKTOP = { width: 1280, height: 800 };
const PONSEL = { width: 390, height: 844 };
let prog, browser, sesi, sesiMandor, sesiSm, sesiKeu;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
const hari = hariGeser;
const catat = catatOp;
const selTeks = (loc) => loc.evaluateAll((tr) => tr.map((r) => [...r.cells].map((c) => c.innerText.trim())));

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  ({ sesiMandor, sesiSm, sesiKeu } = await penggunaLapangan(op));
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

// The shared contracted project with its approved daily report.
const proyekKontrak = (nama) => proyekKontrakLapangan(op, nama, { login: ['slamet', 'sari', 'rina'], sesiMandor, sesiSm });
const tab = (id) => '#/proyek/' + encodeURIComponent(id) + '/termin';

test('uang muka dari dibuat sampai dibayar, di desktop dan HP; daftar jadi kartu di HP', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of [['desktop', DESKTOP], ['ponsel', PONSEL]]) {
    const { id } = await proyekKontrak('Puskesmas Cibiru ' + ukuran);
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    const status = catat(page, 'termin.status');
    await ke(page, tab(id));
    await page.locator('#termin-kosong').waitFor();
    assert.equal(await page.locator('#termin-kosong').innerText(),
      'Belum ada tagihan. Mulai dengan tagihan uang muka, lalu buat termin pertama dari volume terpasang.');
    assert.equal(await page.locator('#termin-skema').innerText(), 'Sesuai prestasi · uang muka 20% · retensi 5% dipotong');
    assert.equal(await page.locator('#kt-nilai .nil').innerText(), 'Rp 186.341.250');
    assert.equal(await page.locator('#kt-fisik .nil').innerText(), '—');

    await page.click('#termin-um-baru');
    let dlg = page.locator('.dialog', { hasText: 'Tagihan uang muka' });
    await dlg.locator('input').fill('JUM-0042/Bank Jabar');
    await dlg.locator('button:has-text("Simpan")').click();
    await page.locator('#termin-nama', { hasText: 'Uang muka' }).waitFor();
    assert.match(await page.evaluate(() => location.hash), /\/termin\/um-[0-9a-f]{24}$/);
    assert.equal(await page.locator('#termin-um .besar').innerText(), 'Rp 37.268.250');
    assert.equal(await page.locator('#termin-um p').last().innerText(), 'Jaminan uang muka: JUM-0042/Bank Jabar');
    assert.match(await page.locator('#termin-pajak').innerText(), /PPN 11% — dipungut pemberi kerja\s+Rp 3\.693\.250/);
    assert.match(await page.locator('#termin-pajak').innerText(), /Diterima di rekening\s+Rp 32\.685\.262/);

    const awalSetujui = await dimatikanSaatMuncul(page, '#aksi-setujui');
    await page.click('#aksi-ajukan');
    await pesanTampil(page, 'Diajukan untuk disetujui.');
    await page.locator('#termin-nama + .lencana', { hasText: 'Menunggu persetujuan' }).waitFor();
    // Drawn disabled; it takes clicks only after 800 ms.
    assert.equal(await awalSetujui(), true);
    await page.locator('#aksi-setujui:enabled').waitFor();

    // A rejection without a reason sends nothing: refused in its prompt,
    // which stays open.
    await page.click('#aksi-tolak');
    dlg = page.locator('.dialog', { hasText: 'Kembalikan ke draf' });
    await dlg.locator('button:has-text("Simpan")').click();
    await dlg.locator('.galat-form', { hasText: 'Alasan wajib diisi.' }).waitFor();
    assert.deepEqual(status.map((a) => a.aksi), ['ajukan']);
    await dlg.locator('button:has-text("Batal")').click();
    await dlg.waitFor({ state: 'detached' });

    await page.click('#aksi-setujui');
    await pesanTampil(page, 'Disetujui; angka tagihan dikunci.');
    await page.click('#aksi-kirim');
    dlg = page.locator('.dialog', { hasText: 'Dikirim ke pemberi kerja' });
    assert.equal(await dlg.locator('label.l').first().innerText(), 'Nomor surat permohonan');
    assert.equal(await dlg.locator('[name=ba_tanggal]').inputValue(), await page.evaluate(() => globalThis.KESTROVA.hariIni10()));
    await dlg.locator('[name=ba_nomor]').fill('012/UM/PKM/2026');
    await dlg.locator('button:has-text("Simpan")').click();
    await pesanTampil(page, 'Dicatat sebagai dikirim.');
    await page.locator('#termin-info', { hasText: '012/UM/PKM/2026' }).waitFor();

    // The payment dialog: the amount after taxes, no account to choose yet.
    await page.click('#aksi-bayar');
    dlg = page.locator('.dialog', { hasText: 'Pembayaran diterima' });
    await dlg.locator('[name=bayar_nilai]').waitFor();
    assert.equal(await dlg.locator('[name=bayar_nilai]').inputValue(), '32.685.262');
    assert.deepEqual(await dlg.locator('[name=rekening_id] option').allInnerTexts(), ['— belum ada rekening (atur di Keuangan › Kas) —']);
    await dlg.locator('[name=bayar_nilai]').fill('30.000.000');
    await dlg.locator('button:has-text("Simpan")').click();
    await dlg.locator('.galat-form', { hasText: 'Tulis keterangannya.' }).waitFor();
    await dlg.locator('[name=catatan]').fill('dipotong biaya transfer dan denda administrasi');
    await dlg.locator('button:has-text("Simpan")').click();
    await pesanTampil(page, 'Pembayaran dicatat.');
    await page.locator('#termin-nama + .lencana', { hasText: 'Dibayar' }).waitFor();
    assert.match(await page.locator('#termin-info').innerText(), /diterima Rp 30\.000\.000 pada .* · dipotong biaya transfer/);
    assert.ok(await tidakMelebar(page), ukuran);
    const bayar = status.find((a) => a.aksi === 'bayar');
    assert.equal(bayar.rekening_id, '');

    await page.click('#termin-kembali');
    await page.locator('#tabel-termin').waitFor();
    assert.equal(await page.locator('#kt-ditagih .nil').innerText(), 'Rp 37.268.250');
    assert.equal(await page.locator('#kt-ditagih .kap2').innerText(), 'diterima Rp 30.000.000');
    assert.equal(await page.locator('#kt-belum .kap2').innerText(), 'pajak dipotong Rp 4.582.988 · selisih lain Rp 2.685.262 (lihat keterangan)');
    assert.equal(await page.locator('#kt-retensi .kap2').innerText(), 'sisa uang muka Rp 37.268.250');
    // The down payment exists: no second one offered.
    assert.equal(await page.locator('#termin-um-baru').count(), 0);
    const baris = page.locator('#tabel-termin tbody tr').first();
    if (ukuran === 'ponsel') {
      assert.equal(await page.locator('#tabel-termin thead').isVisible(), false);
      const label = await baris.locator('td').evaluateAll((td) => td.filter((c) => getComputedStyle(c).display !== 'none')
        .map((c) => getComputedStyle(c, '::before').content));
      assert.deepEqual(label, ['"Tagihan"', '"Periode s.d."', '"Status"', '"Tagihan (Rp)"', '"Dikirim"', '"Diterima"']);
      assert.ok(await tidakMelebar(page));
    } else {
      assert.deepEqual((await selTeks(page.locator('#tabel-termin tbody tr')))[0].slice(0, 5),
        ['Uang muka\n012/UM/PKM/2026', '—', '', 'Dibayar', 'Rp 37.268.250']);
    }

    // The letter of the down payment carries the contract's value.
    await baris.click();
    await page.locator('a:has-text("Cetak surat permohonan")').click();
    await page.locator('.lembar[data-dok=tagihan]').waitFor();
    assert.equal(await page.locator('.judul-dok').innerText(), 'PERMOHONAN PEMBAYARAN UANG MUKA');
    assert.match(await page.locator('.kop table.info').innerText(), /Nilai kontrak\s*:\s*Rp 186\.341\.250/);
    assert.deepEqual(await selTeks(page.locator('#rekap-tagihan tr')),
      [['Uang muka 20% × nilai kontrak', 'Rp 37.268.250'], ['Jumlah yang dimohon', 'Rp 37.268.250']]);
    await ctx.close();
  }
});

test('termin: volume dari laporan, ubah di tabel dengan Enter, bentrok sesi lain, denda dan potongan, isi ulang, dua halaman cetak', { skip: lewati }, async () => {
  const { id, galian, beton } = await proyekKontrak('Gedung Serbaguna Sukamaju');
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  const ubah = catat(page, 'termin.ubah');
  await ke(page, tab(id));
  await page.click('#termin-baru');
  const dlg = page.locator('.dialog', { hasText: 'Termin baru' });
  assert.equal(await dlg.locator('label.l').innerText(), 'Volume s.d. tanggal (TTTT-BB-HH)');
  const hariIni = await page.evaluate(() => globalThis.KESTROVA.hariIni10());
  assert.equal(await dlg.locator('input').inputValue(), hariIni);
  await dlg.locator('input').fill(hari(-1));
  await dlg.locator('button:has-text("Simpan")').click();
  const pendek = await page.evaluate((d) => globalThis.KESTROVA.tglPendek(d), hari(-1));
  await pesanTampil(page, 'Termin 1 dibuat; volume terisi dari laporan harian yang disetujui s.d. ' + pendek + '.');
  await page.locator('#tabel-item-termin').waitFor();
  const tid = decodeURIComponent(await page.evaluate(() => location.hash.split('/').pop()));

  const vol = (item) => page.locator(`input[data-item="${item}"][data-kolom=vol_sd]`);
  assert.equal(await vol(galian).inputValue(), '250');
  assert.equal(await vol(beton).inputValue(), '10,123');
  // Server texts are text, never markup.
  assert.equal(await page.locator(`#tabel-item-termin tr[data-item="${beton}"] td`).nth(1).innerText(), 'Beton <b>K-250</b> sloof');
  assert.equal(await page.locator('#tabel-item-termin b', { hasText: 'K-250' }).count(), 0);
  assert.deepEqual(await page.locator('#tabel-item-termin thead th').allInnerTexts(), ['No', 'Uraian pekerjaan', 'Sat.', 'Vol. kontrak',
    'Harga satuan', 's.d. lalu', 'Periode ini', 's.d. sekarang', 'Nilai s.d. (Rp)', 'Progres', 'Bobot']);

  // The shown 10,123 is 10.1234 stored: the save compares with the stored value.
  await vol(beton).fill('12');
  await vol(beton).press('Enter');
  await page.locator(`input[data-item="${beton}"][data-kolom=vol_sd][value="12"]`).waitFor();
  assert.deepEqual(ubah.at(-1).volume, [{ item_id: beton, volume: '12', awal: 10.1234 }]);

  // Another session changes the excavation while this screen shows 250.
  await vol(galian).fill('260');
  await op('termin.ubah', { id: tid, volume: [{ item_id: galian, volume: 300, awal: 250 }] }, sesiKeu);
  await vol(galian).press('Enter');
  const bentrok = page.locator('.dialog', { hasText: 'Data sudah diubah orang lain' });
  await bentrok.waitFor();
  assert.match(await bentrok.innerText(), /Volume I\.1 "Galian tanah pondasi" baru saja diubah oleh Rina Kartika menjadi 300, bukan 250/);
  await bentrok.locator('button:has-text("Muat ulang")').click();
  await page.locator(`input[data-item="${galian}"][data-kolom=vol_sd][value="300"]`).waitFor();

  // A typed penalty needs its basis; then with it, and a further deduction.
  await page.locator('[name=denda_manual]').check();
  await page.fill('[aria-label="Denda (Rp)"]', '2.500.000');
  await page.click('#potongan-simpan');
  await page.locator('#termin-potongan .galat-form', { hasText: 'Tulis dasar denda yang diketik sendiri' }).waitFor();
  await page.fill('[aria-label="Dasar denda"]', 'surat PPK nomor 600/77/2026');
  await page.click('#potongan-tambah');
  await page.fill('[aria-label="Nama potongan"]', 'Air kerja dari pemberi kerja');
  await page.fill('[aria-label="Nilai potongan (Rp)"]', '750.000');
  await page.click('#potongan-simpan');
  await pesanTampil(page, 'Disimpan.');
  await page.locator('#denda-teks', { hasText: 'Diketik sendiri.' }).waitFor();
  const ringkas = await selTeks(page.locator('#termin-ringkas tr'));
  assert.deepEqual(ringkas.filter(([l]) => /Air kerja|Denda/.test(l)),
    [['Air kerja dari pemberi kerja', '−Rp 750.000'], ['Denda keterlambatan', '−Rp 2.500.000']]);
  const b = await op('termin.baca', { id: tid });
  assert.deepEqual([b.denda, b.denda_ket, b.denda_manual, b.potongan_manual],
    [2500000, 'surat PPK nomor 600/77/2026', true, [{ nama: 'Air kerja dari pemberi kerja', nilai: 750000 }]]);
  assert.equal(ringkas.at(-1)[1], 'Rp ' + b.hitung.tagihan.toLocaleString('id-ID'));

  // Refill: the typed volumes go back to the report's.
  await page.click('#termin-isi-ulang');
  await page.locator('.dialog button:has-text("Isi ulang")').click();
  await page.locator(`input[data-item="${galian}"][data-kolom=vol_sd][value="250"]`).waitFor();
  assert.equal(await vol(beton).inputValue(), '10,123');

  // The minutes of progress.
  await page.click('a:has-text("Cetak BA kemajuan")');
  await page.locator('.lembar.lanskap[data-dok=ba]').waitFor();
  assert.equal(await page.locator('.judul-dok').innerText(), 'BERITA ACARA PEMERIKSAAN KEMAJUAN PEKERJAAN — TERMIN 1');
  assert.equal(await page.locator('#jejak b').innerText(), 'BA Termin 1');
  const kop = await page.locator('.kop table.info').innerText();
  assert.match(kop, /Kontrak\s*:\s*HK\.02\/017\/2026 tanggal \d+ \w+ \d{4}/);
  assert.match(kop, /Nilai kontrak\s*:\s*Rp 186\.341\.250/);
  assert.match(kop, /Nomor BA\s*:\s*\.{30}/);
  const itemBa = await selTeks(page.locator('#ba-item tbody tr'));
  assert.deepEqual(itemBa.map((r) => r.length), [1, 11, 11, 3]);
  assert.deepEqual(itemBa[1].slice(1, 3).concat(itemBa[1].slice(8)), ['Galian tanah pondasi', 'm3', '250', '21.250.000', '25']);
  assert.equal(itemBa[3][0], 'Jumlah sebelum PPN');
  assert.deepEqual(await page.locator('.ttd-deret .ttd-blok').evaluateAll((b) => b.map((x) => x.innerText.split('\n').filter(Boolean))),
    [['Penyedia', 'Ir. Hendra Gunawan', 'Direktur Utama'],
    ['Konsultan pengawas', '(..............................)'], ['Mengetahui PPK', '(..............................)', 'PPK']]);

  // The bill summary with its tax table.
  await page.click('a:has-text("← Kembali")');
  await page.click('a:has-text("Cetak rekap tagihan")');
  await page.locator('.lembar[data-dok=tagihan]').waitFor();
  assert.equal(await page.locator('.judul-dok').innerText(), 'REKAPITULASI TAGIHAN TERMIN 1');
  assert.equal(await page.locator('#jejak b').innerText(), 'Rekap tagihan');
  const rekap = await selTeks(page.locator('#rekap-tagihan tr'));
  assert.deepEqual(rekap.map((r) => r[0]), ['Prestasi fisik s.d. periode ini', 'Prestasi s.d. periode ini (termasuk PPN)', 'Prestasi s.d. termin lalu',
    'Nilai prestasi periode ini', 'Dikurangi angsuran uang muka', 'Dikurangi retensi 5%', 'Dikurangi Air kerja dari pemberi kerja',
    'Dikurangi denda keterlambatan (surat PPK nomor 600/77/2026)', 'Jumlah tagihan']);
  const pajak = await selTeks(page.locator('.tabel-pajak tr'));
  assert.deepEqual(pajak.map((r) => r[0]), ['Dasar pengenaan pajak (DPP)', 'PPN 11% (dipungut)', 'PPh final 2,65%', 'Diterima setelah pajak']);
  const ttd = await page.locator('.lembar .ttd').innerText();
  assert.match(ttd, /Ir\. Hendra Gunawan\s+Direktur Utama/);
  await ctx.close();
});

// A row of the bill register as termin.daftar gives it.
const barisDaftar = (lain) => ({
  id: 'tm-uji', jenis: 'termin', nomor: 1, status: 'dikirim', tanggal_sd: '2026-10-31', tanggal: '2026-11-02', tagihan: 1000000,
  bruto: 1200000, fisik: 12.345, ba_nomor: '', kirim_tanggal: '2026-11-05', bayar_tanggal: null, bayar_nilai: null, umur_hari: null,
  status_catatan: '', syarat_kurang: null, ...lain,
});
const daftarUji = (tagihan, lain = {}) => ({
  tagihan, label: 'Termin', skema: 'prestasi', jadwal: [], uang_muka_persen: 0, retensi_persen: 5, retensi_potong: true, potongan: [],
  pph_persen: null, ringkas: { nilai_kontrak: 1e9, prestasi_fisik: null, bruto_ditagih: 0, ditagih: 0, diterima: 0, belum_dibayar: 0,
    pajak_dipotong: 0, selisih_bayar: 0, retensi_ditahan: 0, sisa_um: 0 }, ...lain,
});

test('harga satuan di tabel tagihan dan BA kemajuan seperti di kontrak, tidak dibulatkan ke rupiah', { skip: lewati }, async () => {
  const { id } = await op('proyek.buat', { nama: 'Jalan Lingkungan Cikole', jenis: 'pemerintah', lokasi: 'Kab. Bandung' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Perkerasan' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Paving block', satuan: 'm2', volume: 550, hs_manual: 168190.55 });
  // Two decimals always, as the estimate and the contract show them.
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Kanstin', satuan: 'm', volume: 120, hs_manual: 104768.4 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/031/2026', tanggal: hari(-40), mulai: hari(-30), waktu_hari: 150, uang_muka: 0, retensi: 5 });
  const tid = (await op('termin.buat', { proyek_id: id, id: 'tm-hs-0000000000001', jenis: 'termin', tanggal_sd: hari(-1) })).id;
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, tab(id) + '/' + tid);
  await page.locator('#tabel-item-termin').waitFor();
  const baris = await selTeks(page.locator('#tabel-item-termin tbody tr[data-item]'));
  assert.deepEqual(baris.map((r) => r[4]), ['168.190,55', '104.768,40']);
  await page.click('a:has-text("Cetak BA kemajuan")');
  await page.locator('.lembar.lanskap[data-dok=ba]').waitFor();
  const ba = await selTeks(page.locator('#ba-item tbody tr'));
  assert.deepEqual(ba.filter((r) => r.length === 11).map((r) => r[4]), ['168.190,55', '104.768,40']);
  await ctx.close();
});

test('termin berikut mulai dari volume termin lalu; volume periode ini di bawah 0 ditandai dan ditanyakan saat diajukan', { skip: lewati }, async () => {
  const { id } = await op('proyek.buat', { nama: 'Saluran Drainase Cipanas', jenis: 'pemerintah', lokasi: 'Kab. Garut' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Saluran' })).id;
  const galian = (await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian saluran', satuan: 'm3', volume: 500, hs_manual: 100000 })).id;
  const pasangan = (await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Pasangan batu', satuan: 'm3', volume: 200, hs_manual: 50000 })).id;
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/044/2026', tanggal: hari(-40), mulai: hari(-30), waktu_hari: 150, uang_muka: 0, retensi: 5 });
  // Volumes typed into the first bill, with no daily report behind them.
  const t1 = (await op('termin.buat', { proyek_id: id, id: 'tm-lanjut-000000001', jenis: 'termin', tanggal_sd: hari(-10) })).id;
  await op('termin.ubah', { id: t1, volume: [{ item_id: galian, volume: 86, awal: 0 }, { item_id: pasangan, volume: 62.4, awal: 0 }] });
  for (const aksi of ['ajukan', 'setujui']) await op('termin.status', { id: t1, aksi });
  const t2 = (await op('termin.buat', { proyek_id: id, id: 'tm-lanjut-000000002', jenis: 'termin', tanggal_sd: hari(-1) })).id;

  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, tab(id) + '/' + t2);
  await page.locator('#tabel-item-termin').waitFor();
  const vol = (item) => page.locator(`input[data-item="${item}"][data-kolom=vol_sd]`);
  assert.equal(await vol(galian).inputValue(), '86');
  assert.equal(await vol(pasangan).inputValue(), '62,4');
  assert.equal(await page.locator('#termin-kurang-lalu').count(), 0);

  await vol(galian).fill('120');
  await vol(galian).press('Enter');
  await page.locator(`input[data-item="${galian}"][data-kolom=vol_sd][value="120"]`).waitFor();
  await vol(pasangan).fill('60');
  await vol(pasangan).press('Enter');
  const peringatan = page.locator('#termin-kurang-lalu');
  await peringatan.waitFor();
  assert.match(await peringatan.innerText(), /Pasangan batu \(60 < s\.d\. lalu 62,4, periode ini -2,4\)/);
  const sel = page.locator(`#tabel-item-termin tr[data-item="${pasangan}"] td`).nth(6);
  assert.match(await sel.getAttribute('class'), /teks-merah/);
  assert.match(await sel.innerText(), /di bawah s\.d\. lalu/);

  // Asked before it goes; cancelled, the bill stays a draft.
  await page.click('#aksi-ajukan');
  const tanya = page.locator('.dialog', { hasText: 'Volume periode ini di bawah 0' });
  await tanya.waitFor();
  await tanya.locator('button', { hasText: 'Batal' }).click();
  await tanya.waitFor({ state: 'detached' });
  assert.equal((await op('termin.baca', { id: t2 })).status, 'draf');
  await page.click('#aksi-ajukan');
  await tanya.locator('button', { hasText: 'Tetap ajukan' }).click();
  await pesanTampil(page, /Diajukan untuk disetujui\. Volume periode ini di bawah 0: .*Pasangan batu/);
  assert.equal((await op('termin.baca', { id: t2 })).status, 'diajukan');
  await ctx.close();
});

test('daftar: umur merah di atas 30 hari, catatan selisih mulai Rp 1, tanpa tombol uang muka, skema termin tetap', { skip: lewati }, async () => {
  const { id } = await proyekKontrak('Jalan Desa Mekarsari');
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  const KASUS = [
    // [register answer, note under "Belum dibayar", offers "+ Tagihan uang muka"]
    [daftarUji([barisDaftar({ umur_hari: 31 }), barisDaftar({ id: 'tm-uji-2', nomor: 2, umur_hari: 30, status: 'ditolak', syarat_kurang: 'kurang' })],
      { ringkas: { ...daftarUji([]).ringkas, selisih_bayar: 0.6 } }), 'dikirim/disetujui, belum diterima', false],
    [daftarUji([barisDaftar({ jenis: 'uang_muka', nomor: 0, fisik: null, tanggal_sd: null, status: 'dibayar', kirim_tanggal: null, bayar_nilai: 5e6, bayar_tanggal: '2026-11-20' })],
      { uang_muka_persen: 10, ringkas: { ...daftarUji([]).ringkas, selisih_bayar: -1, pajak_dipotong: 250000 } }),
    'pajak dipotong Rp 250.000 · selisih lain −Rp 1 (lihat keterangan)', false],
    [daftarUji([], { uang_muka_persen: 10, skema: 'termin', jadwal: [{ persen: 30, syarat: 25 }, { persen: 100, syarat: 100 }], retensi_potong: false,
      potongan: [{ nama: 'Fee kontraktor utama', persen: 2.5 }] }), 'dikirim/disetujui, belum diterima', true],
  ];
  let jawab;
  await jawabOp(page, 'termin.daftar', () => [200, { hasil: jawab }]);
  for (const [d, catatan, adaUm] of KASUS) {
    jawab = d;
    await ke(page, '#/');
    await page.locator('#tabel-proyek').waitFor();
    await ke(page, tab(id));
    await page.locator('#kt-belum .kap2').waitFor();
    assert.equal(await page.locator('#kt-belum .kap2').innerText(), catatan);
    assert.equal(await page.locator('#termin-um-baru').count(), adaUm ? 1 : 0);
  }
  // The last case: the fixed schedule, retention as a bond, a standing deduction.
  assert.equal(await page.locator('#termin-skema').innerText(),
    'Termin tetap: T1 30% (fisik ≥ 25%) · T2 100% (fisik ≥ 100%) · uang muka 10% · retensi 5% (jaminan) · potongan Fee kontraktor utama 2,5%');

  jawab = KASUS[0][0];
  await ke(page, '#/');
  await page.locator('#tabel-proyek').waitFor();
  await ke(page, tab(id));
  await page.locator('#tabel-termin').waitFor();
  const umur = page.locator('#tabel-termin tbody td:nth-child(7) span');
  assert.deepEqual(await umur.allInnerTexts(), ['31 hari', '30 hari']);
  assert.deepEqual(await umur.evaluateAll((s) => s.map((x) => x.className)), ['teks-merah', '']);
  // An unknown status shows its own text without colour; the shortfall is noted.
  const kedua = page.locator('#tabel-termin tbody tr').nth(1);
  assert.equal(await kedua.locator('.lencana').getAttribute('class'), 'lencana');
  assert.equal(await kedua.locator('td').nth(3).innerText(), 'ditolak\nbelum memenuhi syarat fisik');
  assert.equal(await kedua.locator('td').nth(2).innerText(), '12,35%');
  await page.locator('#tabel-termin tbody tr').first().click();
  await page.waitForFunction(() => location.hash.endsWith('/termin/tm-uji'));
  await ctx.close();
});

test('material di lokasi: isian pertama minta keterangan, jawaban kosong ditolak tanpa kirim; termin tetap tanpa kolom material', { skip: lewati }, async () => {
  const { id, galian } = await proyekKontrak('Drainase Jalan Cikutra');
  await op('kontrak.ubah', { proyek_id: id, mos_persen: 30 });
  const tid = (await op('termin.buat', { proyek_id: id, id: 'tm-mos-000000000001', jenis: 'termin', tanggal_sd: hari(-1) })).id;
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  const ubah = catat(page, 'termin.ubah');
  await ke(page, tab(id) + '/' + tid);
  await page.locator('#tabel-item-termin').waitFor();
  assert.equal(await page.locator('#tabel-item-termin thead th').last().innerText(), 'Material di lokasi (30% HSP)');
  await page.locator('.info-biru', { hasText: 'Material on site (SSUK 71.3b)' }).waitFor();
  const mos = page.locator(`input[data-item="${galian}"][data-kolom=mos_vol]`);

  await mos.fill('40');
  await mos.press('Enter');
  let dlg = page.locator('.dialog', { hasText: 'Material di lokasi' });
  assert.equal(await dlg.locator('label.l').innerText(), 'Keterangan material "Galian tanah pondasi" (jenis, jumlah, sertifikat uji mutu / persetujuan PPK)');
  await dlg.locator('button:has-text("Simpan")').click();
  await pesanTampil(page, 'Keterangan wajib diisi.');
  assert.equal(await mos.inputValue(), '0');
  assert.equal(ubah.length, 0);

  await mos.fill('40');
  await mos.press('Enter');
  dlg = page.locator('.dialog', { hasText: 'Material di lokasi' });
  await dlg.locator('input').fill('besi D13 2 ton, sertifikat uji no. 17');
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator(`input[data-item="${galian}"][data-kolom=mos_vol][value="40"]`).waitFor();
  assert.deepEqual(ubah, [{ id: tid, volume: [{ item_id: galian, mos_vol: '40', mos_awal: 0, mos_ket: 'besi D13 2 ton, sertifikat uji no. 17' }] }]);
  assert.match(await page.locator('#termin-ringkas').innerText(), /Material on site s\.d\. periode ini \(30% HSP, termasuk PPN\)\s+\+Rp 1\.132\.200/);

  // The same bill as a fixed-percentage scheme answers it: no material column.
  const asli = await op('termin.baca', { id: tid });
  await jawabOp(page, 'termin.baca', () => [200, { hasil: { ...asli, hitung: { ...asli.hitung, skema: 'termin', persen_bayar: 30, syarat: 25, mos_sd: 0 } } }]);
  await ke(page, tab(id));
  await page.locator('#tabel-termin').waitFor();
  await ke(page, tab(id) + '/' + tid);
  await page.locator('#tabel-item-termin').waitFor();
  assert.equal(await page.locator('#tabel-item-termin thead th').last().innerText(), 'Bobot');
  assert.equal(await page.locator('input[data-kolom=mos_vol]').count(), 0);
  assert.match(await page.locator('#termin-ringkas').innerText(), /Termin: 30% × nilai kontrak Rp 186\.341\.250 − sudah ditagih Rp 0 \(syarat fisik ≥ 25%\)/);
  await ctx.close();
});

test('pencairan retensi: rincian dari tagihan bila perhitungan tanpa rincian, ubah tiga potongan', { skip: lewati }, async () => {
  const { id } = await proyekKontrak('Pasar Rakyat Ujungberung');
  const T = {
    id: 'ret-uji-000000000001', proyek_id: id, jenis: 'retensi', nomor: 1, status: 'draf', tanggal_sd: null, nilai_um: 9000000,
    retensi_rinci: { ditahan: 10000000, potongan: [{ nama: 'Denda keterlambatan perbaikan (SSUK 78.5)', nilai: 1000000 }], bagian: null },
    ba_nomor: '', status_catatan: '', jaminan: '',
    hitung: { tagihan: 9000000, terbilang: 'Sembilan juta rupiah', ppn_persen: 11,
      pajak: { dasar_pajak: 10000000, dpp: 9009009, ppn_tagihan: 990991, pph_persen: null, pph: null, pemungut: false, diterima: 9000000 } },
  };
  const ctx = await browser.newContext({ viewport: PONSEL });
  const page = await halamanMasuk(ctx, prog, sesi);
  await jawabOp(page, 'termin.baca', () => [200, { hasil: T }]);
  const ubah = [];
  await jawabOp(page, 'termin.ubah', (a) => { ubah.push(a); return [200, { hasil: { ok: true, nilai: 9000000 } }]; });
  await ke(page, tab(id) + '/' + T.id);
  await page.locator('#termin-retensi').waitFor();
  assert.equal(await page.locator('#termin-nama').innerText(), 'Pencairan retensi');
  assert.deepEqual(await selTeks(page.locator('#termin-retensi tr')), [['Retensi yang ditahan pada termin', 'Rp 10.000.000'],
    ['− Denda keterlambatan perbaikan (SSUK 78.5)', '−Rp 1.000.000'], ['Tagihan pencairan retensi', 'Rp 9.000.000']]);
  const pajak = await page.locator('#termin-pajak').innerText();
  assert.match(pajak, /Dasar \(retensi yang ditahan, termasuk PPN — potongan tidak mengurangi harga kontrak\)\s+Rp 10\.000\.000/);
  assert.match(pajak, /PPN 11% — dibayar ke penyedia, disetor sendiri/);
  assert.match(pajak, /PPh final \(tarif belum diisi di tab Kontrak\)\s+—/);
  assert.match(pajak, /PPN diterima penuh dan disetor sendiri\./);

  await page.click('#termin-ubah-potongan');
  const dlg = page.locator('.dialog', { hasText: 'Potongan pencairan retensi' });
  assert.equal(await dlg.locator('[name=nama1]').inputValue(), 'Denda keterlambatan perbaikan (SSUK 78.5)');
  assert.equal(await dlg.locator('[name=nilai1]').inputValue(), '1.000.000');
  await dlg.locator('[name=nama2]').fill('Perbaikan oleh PPK (SSUK 78.3)');
  await dlg.locator('[name=nilai2]').fill('500.000');
  await dlg.locator('button:has-text("Simpan")').click();
  await pesanTampil(page, 'Disimpan.');
  assert.deepEqual(ubah[0].potongan, [{ nama: 'Denda keterlambatan perbaikan (SSUK 78.5)', nilai: '1.000.000' },
    { nama: 'Perbaikan oleh PPK (SSUK 78.3)', nilai: '500.000' }, { nama: '', nilai: '' }]);
  // The message comes before the bill is read again and drawn: the width
  // is measured on the page drawn anew, not the one it replaces.
  await tenang(page);
  assert.ok(await tidakMelebar(page));

  // The same address naming a bill of another project shows no bill.
  T.proyek_id = 'p-lain-000000001';
  await ke(page, tab(id));
  await page.locator('#termin-kartu').waitFor();
  await ke(page, tab(id) + '/' + T.id);
  await page.locator('#badan-tab .kartu.kosong', { hasText: 'Tagihan tidak ditemukan.' }).waitFor();
  assert.equal(await page.locator('#termin-retensi').count(), 0);
  await ctx.close();
});

test('kartu retensi penutupan: jaminan, sebelum FHO, tombol buat dengan potongan denda perbaikan, tagihan yang sudah ada', { skip: lewati }, async () => {
  const { id } = await proyekKontrak('Balai Desa Cipadung');
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, tab(id));
  await page.locator('#termin-kartu').waitFor();
  const R = { cara: 'potong', persen: 5, dipotong: 12000000, ditahan: 12000000, cair: 0, tagihan: null };
  const kartu = (D) => page.evaluate(([d, p]) => {
    const el = globalThis.KESTROVA.LAYAR.kartuRetensi(d, p);
    document.querySelectorAll('#kartu-retensi').forEach((x) => x.remove());
    if (el) document.querySelector('#badan-tab').append(el);
    return el ? el.innerText : null;
  }, [D, id]);
  assert.equal(await kartu({ uang: false, retensi_cara: 'potong' }), null);
  assert.match(await kartu({ retensi_cara: 'jaminan', retensi: { ...R, cara: 'jaminan' } }), /^Jaminan pemeliharaan\s+Retensi diganti jaminan pemeliharaan 5% \(SSUK 33\.6\)/);
  const sebelum = await kartu({ retensi_cara: 'potong', retensi: R, fho: { status: 'draf' }, denda_perbaikan: 0 });
  assert.match(sebelum, /Retensi dipotong di termin\s+Rp 12\.000\.000\s+5% \(SSKK\)\s+Masih ditahan\s+Rp 12\.000\.000/);
  assert.match(sebelum, /Retensi dicairkan setelah BA FHO dicatat \(SSUK 33\.12\)\.$/);
  assert.doesNotMatch(sebelum, /Denda keterlambatan perbaikan/);

  await kartu({ retensi_cara: 'potong', retensi: R, fho: { status: 'disetujui' }, denda_perbaikan: 350000, arsip: null });
  assert.equal(await page.locator('#kartu-retensi .angka-bad .kap').innerText(), 'Denda keterlambatan perbaikan');
  const buat = catat(page, 'termin.buat');
  await page.click('#retensi-buat');
  const dlg = page.locator('.dialog', { hasText: 'Pencairan retensi — ditahan Rp 12.000.000' });
  assert.equal(await dlg.locator('[name=nama1]').inputValue(), 'Denda keterlambatan perbaikan (SSUK 78.5)');
  assert.equal(await dlg.locator('[name=nilai1]').inputValue(), '350.000');
  assert.equal(await dlg.locator('[name=nama2]').getAttribute('placeholder'), 'mis. perbaikan oleh PPK (SSUK 78.3)');
  await dlg.locator('button:has-text("Buat tagihan")').click();
  // No retention was deducted on this project: the server refuses, the form stays.
  await dlg.locator('.galat-form').waitFor();
  assert.equal(buat[0].jenis, 'retensi');
  assert.match(buat[0].id, /^ret-[0-9a-f]{24}$/);
  assert.deepEqual(buat[0].potongan, [{ nama: 'Denda keterlambatan perbaikan (SSUK 78.5)', nilai: '350.000' }, { nama: '', nilai: '' }]);
  await dlg.locator('button:has-text("Batal")').click();

  const ada = await kartu({ retensi_cara: 'potong', retensi: { ...R, tagihan: { id: 'ret-1', status: 'dikirim', tagihan: 11650000, bayar_tanggal: null } }, fho: { status: 'disetujui' } });
  assert.match(ada, /Tagihan pencairan retensi: Dikirim, menunggu bayar Rp 11\.650\.000 Buka tagihan →/);
  assert.equal(await page.locator('#kartu-retensi a').getAttribute('href'), tab(id) + '/ret-1');
  await ctx.close();
});

// A block left open in the stylesheet swallows every later rule into a
// narrow-screen media query: the billing screens' rules must apply on a
// desktop too.
test('lembar gaya: aturan terakhir berlaku di desktop, tidak tertelan blok media yang terbuka', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  const r = await page.evaluate(async () => {
    const sheet = [...document.styleSheets].find((s) => (s.href || '').endsWith('/gaya.css'));
    const atas = [...sheet.cssRules];
    // The last rule written at the start of a line in the file itself.
    const sumber = (await (await fetch(sheet.href)).text()).split('\n').filter((l) => /^[.#a-z[][^{]*\{/i.test(l));
    return {
      terakhir: atas.at(-1).selectorText || '', ditulis: sumber.at(-1).split('{')[0].trim(),
      media: atas.filter((x) => x.media).map((x) => x.media.mediaText),
    };
  });
  assert.equal(r.terakhir, r.ditulis);
  assert.ok(r.media.every((m) => /^(print|\(max-width: \d+px\))$/.test(m)), JSON.stringify(r.media));
  await ctx.close();
});
