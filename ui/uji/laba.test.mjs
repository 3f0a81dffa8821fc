// The profit page of the finance tab and its printed report, in a real
// browser against the program: a contracted project with an approved daily
// report at desktop and phone size, the report with the final tax; then the
// red states, unallocated costs, penalty lines and empty cells on an answer
// given to the screen; and a finance clerk without the budget right, who
// never sees the page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, jawabOp, ke, tidakMelebar, catatOp,
  proyekKontrakLapangan, penggunaLapangan, panggilPasti } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const DESKTOP = { width: 1280, height: 800 };
const PONSEL = { width: 390, height: 844 };
let prog, browser, sesi, sesiMandor, sesiSm, sesiKeu;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
const selTeks = (loc) => loc.evaluateAll((tr) => tr.map((r) => [...r.cells].map((c) => c.innerText.trim())));
const alamat = (id, hal) => '#/proyek/' + encodeURIComponent(id) + '/' + hal;

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  ({ sesiMandor, sesiSm, sesiKeu } = await penggunaLapangan(op));
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

// The shared contracted project: 250 of 1,000 m3 of excavation at 85,000
// and 10.1234 of 42.5 m3 of concrete at 1,950,000 approved, so revenue
// 40,990,630 of a contract of 167,875,000, final tax 2.65 %.
const proyekKontrak = (nama) => proyekKontrakLapangan(op, nama, { login: ['slamet', 'sari', 'rina'], sesiMandor, sesiSm });

test('laba proyek dari program: kartu, tabel, rekap dengan PPh, cetak; desktop dan HP', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of [['desktop', DESKTOP], ['ponsel', PONSEL]]) {
    const { id } = await proyekKontrak('Puskesmas Cibiru ' + ukuran);
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    const laba = catatOp(page, 'keu.laba');
    await ke(page, alamat(id, 'keuangan/laba'));
    await page.locator('#laba-kartu').waitFor();
    assert.deepEqual(laba, [{ proyek_id: id }]);
    assert.equal(await page.locator('#menu-keuangan [data-hal="laba"]').getAttribute('aria-current'), 'page');
    assert.match(await page.locator('.info-rahasia').innerText(), /^RAHASIA \(internal kontraktor\)\. Pendapatan = prestasi fisik/);
    assert.equal(await page.locator('#laba-pendapatan .nil').innerText(), 'Rp 40.990.630');
    assert.equal(await page.locator('#laba-pendapatan .kap2').innerText(), 'progres 24,42% dari Rp 167.875.000');
    // Items without an analysis are budgeted at their contract price when
    // the contract is recorded; no cost yet: the whole revenue is profit.
    assert.equal(await page.locator('#laba-biaya .kap2').innerText(), 'RAP untuk volume ini Rp 40.990.630');
    assert.equal(await page.locator('#laba-kotor .kap2').innerText(), 'margin 100% · rencana RAP Rp 0');
    assert.equal(await page.locator('#laba-kotor.angka-merah').count(), 0);
    const rekap = await selTeks(page.locator('#rekap-laba tr'));
    assert.deepEqual(rekap, [
      ['Pendapatan prestasi (sebelum PPN)', 'Rp 40.990.630'],
      ['Biaya terjadi', 'Rp 0'],
      ['Laba kotor', 'Rp 40.990.630'],
      ['PPh final 2,65% × pendapatan (perkiraan)', '−Rp 1.086.252'],
      ['Laba setelah PPh final', 'Rp 39.904.378'],
    ]);
    assert.equal(await page.locator('#rekap-laba p').innerText(), 'Proyek ber-PPN: PPN masukan pembelian dikreditkan (bukan biaya).');
    const item = await selTeks(page.locator('#tabel-laba-item tbody tr'));
    assert.equal(item.length, 2);
    assert.equal(item[1][1], 'Beton <b>K-250</b> sloof');
    assert.equal(item[1][2], '23,8%');
    assert.equal(await page.locator('#tabel-laba-item b').count(), 0);
    assert.ok(await tidakMelebar(page), 'halaman laba melebar di ' + ukuran);

    await page.click('#cetak-laba');
    await page.locator('[data-dok="laba"]').waitFor();
    assert.equal(await page.locator('.lembar .cap-rahasia').innerText(), 'RAHASIA — INTERNAL');
    assert.equal(await page.locator('.lembar .judul-dok').innerText(), 'LAPORAN LABA PROYEK');
    const kop = await selTeks(page.locator('.lembar .kop table.info tr'));
    assert.deepEqual(kop.slice(0, 3), [['Proyek', ': Puskesmas Cibiru ' + ukuran], ['Nilai kontrak (sebelum PPN)', ': 167.875.000'],
      ['Progres terverifikasi', ': 24,42%']]);
    assert.match(kop[3][1], /^: \d{1,2} [A-Z][a-z]+ \d{4}$/);
    const hasil = await selTeks(page.locator('#cetak-laba-hasil tr'));
    assert.deepEqual(hasil.map((r) => r[0]), ['Pendapatan prestasi (sebelum PPN)', 'Biaya terjadi', 'Denda keterlambatan (sebelum PPN)',
      'Potongan tagihan (sebelum PPN)', 'Laba kotor', 'PPh final (perkiraan)', 'Laba setelah PPh final', 'Perkiraan laba akhir proyek', 'Laba rencana (RAP)']);
    assert.deepEqual(hasil[5], ['PPh final (perkiraan)', '-1.086.252']);
    assert.equal(await page.locator('#utama a.btn', { hasText: '← Kembali' }).getAttribute('href'), alamat(id, 'keuangan/laba'));
    await ctx.close();
  }
});

// An answer with losses, unallocated costs, a penalty, no final tax and
// cash running negative.
const JAWAB = {
  pkp: false, ppn_persen: 0, nilai_kontrak_dpp: 1000000, pendapatan: 400000, progres: 40, biaya_total: 520000,
  biaya: { upah: 300000, bahan: 150000, alat: 50000, subkon: 20000, lain: 0 },
  tidak_teralokasi: { upah: 100000, bahan: 0.4, alat: 50000, subkon: 0, lain: 0 },
  rap_terpasang: { upah: 200000, bahan: 150000, alat: 0, subkon: 30000, lain: 0 },
  rap_total: { upah: 500000, bahan: 375000, alat: 0, subkon: 75000, lain: 0 }, rap_jumlah: 950000,
  perkiraan_akhir: { upah: 600000, bahan: 375000, alat: 50000, subkon: 65000, lain: 0 }, perkiraan_biaya_akhir: 1090000,
  perkiraan_laba_akhir: -90000, laba_rencana: 50000, denda: 11100, denda_dpp: 11100, potongan_tagihan: 0, potongan_dpp: 0,
  laba_kotor: -131100, margin: -32.775, laba_rap_terpasang: 20000, pph_persen: null, pph_final: null, laba_setelah_pph: null,
  item: [
    {
      item_id: 'i-1', no: '1', uraian: '<img src=x onerror=alert(1)>Galian', satuan: 'm3', vol_kontrak: 10, vol_terpasang: 4, progres: 40,
      pendapatan: 400000, rap_terpasang: 380000, realisasi: 370000, selisih: 10000, rap_total: 950000,
      rinci: { upah: { rap: 200000, real: 200000.4 }, bahan: { rap: 150000, real: 150000.6 }, alat: { rap: 0, real: 0 },
        subkon: { rap: 30000, real: 19999.4 }, lain: { rap: 0, real: 0 } },
    },
  ],
  bahan: [], alat: [], alat_total: 0, upah: {}, kas_langsung: { upah: 0, bahan: 0, alat: 0, subkon: 0, lain: 0 },
  kas: {
    masuk: 100000, keluar: 250000, bersih: -150000, per_bulan: [],
    per_kategori: [{ arah: 'keluar', kategori: 'upah', nama: 'Upah <i>harian</i>', nilai: 250000 }, { arah: 'masuk', kategori: 'termin', nama: 'Termin', nilai: 100000 }],
  },
  posisi: { piutang_termin: 1, retensi_ditahan: 2, sisa_uang_muka: 3, utang_rekanan: 4, upah_terutang: 5, retensi_borongan: 8, material_on_site: 6, prestasi_ditagih_bruto: 7 },
};

test('laba proyek: merah, tidak teralokasi, denda, sel kosong, arus kas; cetak tanpa PPh', { skip: lewati }, async () => {
  const { id } = await proyekKontrak('Gudang Logistik Soreang');
  for (const viewport of [DESKTOP, PONSEL]) {
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    await jawabOp(page, 'keu.laba', async () => [200, { hasil: JAWAB }]);
    await ke(page, alamat(id, 'keuangan/laba'));
    await page.locator('#laba-kartu').waitFor();
    const merah = await page.locator('#laba-kartu .kartu').evaluateAll((k) => k.map((x) => [x.id, x.classList.contains('angka-merah')]));
    assert.deepEqual(merah, [['laba-pendapatan', false], ['laba-biaya', false], ['laba-kotor', true], ['laba-akhir', true], ['laba-kas', true]]);
    assert.equal(await page.locator('#laba-biaya .kap2').innerText(), 'RAP untuk volume ini Rp 380.000');
    assert.equal(await page.locator('#laba-kas .kap2').innerText(), 'masuk Rp 100.000 · keluar Rp 250.000');

    const jenis = await selTeks(page.locator('#tabel-laba-jenis tbody tr'));
    assert.deepEqual(jenis.map((r) => r[0]), ['Upah\nRp 100.000 tidak teralokasi ke pekerjaan', 'Bahan', 'Alat\nRp 50.000 tidak teralokasi ke pekerjaan',
      'Subkon / borongan', 'Lain-lain', 'Jumlah']);
    assert.deepEqual(jenis[0].slice(1), ['Rp 500.000', 'Rp 200.000', 'Rp 300.000', '−Rp 100.000', 'Rp 600.000']);
    assert.deepEqual(jenis[5].slice(1), ['Rp 950.000', 'Rp 380.000', 'Rp 520.000', '−Rp 140.000', 'Rp 1.090.000']);
    const selisihMerah = await page.locator('#tabel-laba-jenis tbody tr').evaluateAll((tr) => tr.map((r) => r.cells[4].classList.contains('laba-merah')));
    assert.deepEqual(selisihMerah, [true, false, true, false, false, true]);

    assert.deepEqual((await selTeks(page.locator('#rekap-laba tr'))).map((r) => r[0]), ['Pendapatan prestasi (sebelum PPN)', 'Biaya terjadi',
      'Denda keterlambatan (tagihan sah, sebelum PPN)', 'Laba kotor']);
    assert.equal(await page.locator('#laba-kotor-nilai').innerText(), '−Rp 131.100');
    assert.equal(await page.locator('#rekap-laba p').innerText(), 'Proyek tanpa PPN: PPN pembelian ikut biaya.');
    assert.deepEqual((await selTeks(page.locator('#posisi-proyek tr'))).map((r) => r[1]), ['Rp 1', 'Rp 2', 'Rp 3', 'Rp 4', 'Rp 5', 'Rp 8', 'Rp 6']);

    // Per kind: empty where nothing was budgeted or spent, red only above
    // the budget by more than half a rupiah; the description stays text.
    const item = page.locator('#tabel-laba-item tbody tr').first();
    assert.deepEqual((await selTeks(item))[0].slice(7), ['Rp 200.000', 'Rp 150.001', '', 'Rp 19.999', '']);
    const sel = await item.locator('td[data-k]').evaluateAll((td) => td.map((x) => x.classList.contains('laba-merah')));
    assert.deepEqual(sel, [false, true, false, false, false]);
    assert.equal(await page.locator('#tabel-laba-item img').count(), 0);
    assert.equal((await selTeks(item))[0][1], '<img src=x onerror=alert(1)>Galian');

    assert.deepEqual(await selTeks(page.locator('#tabel-arus-kas tbody tr')), [
      ['Upah <i>harian</i>', '', 'Rp 250.000'], ['Termin', 'Rp 100.000', ''], ['Jumlah', 'Rp 100.000', 'Rp 250.000']]);
    assert.ok(await tidakMelebar(page));
    await ctx.close();
  }

  // The sheet always lists penalty and deduction, never a tax line without
  // a rate, every amount in whole rupiah.
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  await jawabOp(page, 'keu.laba', async () => [200, { hasil: { ...JAWAB, potongan_tagihan: 0, denda: 0, denda_dpp: 0 } }]);
  await ke(page, alamat(id, 'cetak-laba'));
  await page.locator('[data-dok="laba"]').waitFor();
  assert.deepEqual(await selTeks(page.locator('#cetak-laba-hasil tr')), [
    ['Pendapatan prestasi (sebelum PPN)', '400.000'], ['Biaya terjadi', '-520.000'], ['Denda keterlambatan (sebelum PPN)', '0'],
    ['Potongan tagihan (sebelum PPN)', '0'], ['Laba kotor', '-131.100'], ['Perkiraan laba akhir proyek', '-90.000'], ['Laba rencana (RAP)', '50.000']]);
  const tt = await page.locator('#cetak-laba-hasil tr').evaluateAll((tr) => tr.map((r) => r.classList.contains('tt')));
  assert.deepEqual(tt, [false, false, false, false, true, true, true]);
  assert.deepEqual((await selTeks(page.locator('#cetak-laba-posisi tr'))).map((r) => r[0]), ['Kas masuk proyek', 'Kas keluar proyek',
    'Posisi kas proyek', 'Piutang termin', 'Retensi ditahan', 'Sisa uang muka', 'Utang rekanan', 'Upah & borongan terutang', 'Retensi borongan', 'Material di lokasi']);
  assert.deepEqual((await selTeks(page.locator('#cetak-laba-jenis tbody tr')))[1], ['Bahan', '375.000', '150.000', '150.000', '0', '375.000']);
  await ctx.close();
});

test('keuangan tanpa hak RAP: tidak ada sub-tab laba dan keu.laba tidak dipanggil', { skip: lewati }, async () => {
  const { id } = await proyekKontrak('Kantor Camat Ciparay');
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesiKeu);
  const laba = catatOp(page, 'keu.laba');
  await ke(page, alamat(id, 'keuangan/laba'));
  await page.locator('#menu-keuangan').waitFor();
  assert.equal(await page.locator('#menu-keuangan [data-hal="laba"]').count(), 0);
  assert.notEqual(await page.locator('#isi-keuangan').getAttribute('data-hal'), 'laba');
  assert.deepEqual(laba, []);
  await ctx.close();
});
