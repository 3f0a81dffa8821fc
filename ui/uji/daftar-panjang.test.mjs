// Long lists drawn in slices as they come into view: a project's cash
// vouchers and the "Pilih bahan" dialog over the material needs of many
// work items. Real answers of a small project, repeated to a size beyond a
// few slices: once scrolled to the end every voucher and every material is
// there, in the server's order, with its texts; rows drawn late work like the
// first (card labels on a phone, Enter, a click); a redraw of the page keeps
// the row that was in view; the search looks through every item, drawn or
// not.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk, jawabOp, ke, tidakMelebar } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const DESKTOP = { viewport: { width: 1280, height: 800 } };
const PONSEL = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true };
const VOUCHER = 450;
const ITEM = 400;
let prog, browser, sesi, sesiKeu, id, kasProyek, bacaKas, bukuKas, bahanProyek;
const op = (n, a = {}, s = sesi) => panggilPasti(prog, n, a, s);
const dlg = (page) => page.locator('.dialog').last();

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  ({ id } = await op('proyek.buat', { nama: 'Gudang Logistik Cikarang', jenis: 'swasta', lokasi: 'Kab. Bekasi' }));
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Struktur' })).id;
  const komp = [];
  for (const [nama, satuan, harga] of [['Semen Portland', 'kg', 1500], ['Pasir beton', 'm3', 250000], ['Kerikil', 'm3', 300000]]) {
    komp.push((await op('komponen.buat', { proyek_id: id, nama, satuan, jenis: 'B', harga })).kode);
  }
  const { kode } = await op('analisa.buat', { proyek_id: id, uraian: 'Beton K-225', satuan: 'm3', komponen: komp.map((k) => ({ kode: k, koef: 0.5 })) });
  await op('item.tambah', { proyek_id: id, bagian_id: b, kode, uraian: 'Lantai kerja', volume: 10 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'SPK-7', tanggal: '2026-01-01', mulai: '2026-01-05', waktu_hari: 365 });
  await op('pengguna.simpan', { nama: 'Rina Keuangan', login: 'rina', sandi: 'sandi-rina-1', peran: ['keuangan'], proyek: [id] });
  sesiKeu = (await op('sesi.masuk', { login: 'rina', sandi: 'sandi-rina-1' }, '')).sesi;
  const rek = 'rek-' + 'd'.repeat(24);
  await op('kas.rekening_simpan', { id: rek, nama: 'Bank Mandiri Giro', jenis: 'bank', bank: 'Mandiri', nomor: '0456', saldo_awal: 1e9, saldo_tanggal: '2026-01-01', proyek_id: null }, sesiKeu);
  await op('kas.simpan', { id: 'kas-' + 'e'.repeat(24), arah: 'masuk', rekening_id: rek, kategori: 'modal', tanggal: '2026-01-02', nilai: 2500000, keterangan: 'Setoran modal', proyek_id: id }, sesiKeu);
  await op('kas.simpan', { id: 'kas-' + 'f'.repeat(24), arah: 'keluar', kategori: 'lain', tanggal: '2026-01-03', nilai: 1250000, pihak: 'Toko Sinar', keterangan: 'Sewa genset', proyek_id: id }, sesiKeu);
  // Every voucher its own number and description, so that order and loss show.
  const asli = await op('kas.daftar', { proyek_id: id }, sesiKeu);
  kasProyek = { ...asli, kas: Array.from({ length: VOUCHER }, (_, i) => ({ ...asli.kas[i % asli.kas.length],
    id: 'kas-' + String(i).padStart(24, '0'), nomor: 'BK-' + String(i + 1).padStart(4, '0'), keterangan: 'Transaksi ke-' + (i + 1) })) };
  // The voucher dialog reads the real voucher a copy was made from.
  const baca = {};
  for (const k of asli.kas) baca[k.id] = await op('kas.baca', { id: k.id }, sesiKeu);
  bacaKas = (kid) => {
    const i = kasProyek.kas.findIndex((k) => k.id === kid);
    return { ...baca[asli.kas[i % asli.kas.length].id], id: kid, nomor: kasProyek.kas[i].nomor, keterangan: kasProyek.kas[i].keterangan };
  };
  // A cash book of paid vouchers with running balances, every third entry
  // not paid (left out of the book).
  const buku = await op('kas.daftar', { rekening_id: rek }, sesiKeu);
  const contohBuku = buku.kas.find((k) => k.status === 'dibayar');
  bukuKas = { ...buku, kas: Array.from({ length: VOUCHER }, (_, i) => ({ ...contohBuku, id: 'kas-b' + String(i).padStart(23, '0'),
    nomor: 'BM-' + String(i + 1).padStart(4, '0'), status: i % 3 === 2 ? 'diajukan' : 'dibayar', mutasi: 1000, saldo: 1e9 + 1000 * (i + 1) })) };
  const bahan = await op('pengadaan.bahan', { proyek_id: id });
  const contoh = bahan.pekerjaan[0];
  bahanProyek = { ...bahan, pekerjaan: Array.from({ length: ITEM }, (_, i) => ({ ...contoh, item_id: 'it-' + i, no: String(i + 1), uraian: 'Lantai blok ' + (i + 1) + '.' })) };
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

// Scrolls to the end of the list until `sel` finds `n` elements, the list
// having drawn slice after slice.
async function gulirSampaiHabis(page, sel, n) {
  await page.waitForFunction(([s, j]) => {
    const sisa = document.querySelector('.sisa-daftar');
    if (sisa) sisa.scrollIntoView({ block: 'end' });
    return document.querySelectorAll(s).length >= j;
  }, [sel, n], { polling: 'raf' });
  return page.locator(sel).count();
}

test('kas proyek dengan ratusan transaksi: semuanya tergambar saat digulir, urut dan utuh, di desktop dan ponsel', { skip: lewati }, async () => {
  for (const opsi of [DESKTOP, PONSEL]) {
    const ctx = await browser.newContext(opsi);
    const page = await halamanMasuk(ctx, prog, sesiKeu);
    await jawabOp(page, 'kas.daftar', async () => [200, { hasil: kasProyek }]);
    await jawabOp(page, 'kas.baca', async (a) => [200, { hasil: bacaKas(a.id) }]);
    await ke(page, '#/proyek/' + encodeURIComponent(id) + '/keuangan/kas');
    const baris = '#tabel-kas tbody tr[data-id]';
    await page.locator(baris).first().waitFor();
    // The last voucher's words wait, hidden, for the browser's find.
    await page.locator('#tabel-kas .sisa-daftar [hidden="until-found"]', { hasText: 'Transaksi ke-' + VOUCHER }).waitFor({ state: 'attached' });
    assert.equal(await gulirSampaiHabis(page, baris, VOUCHER), VOUCHER);
    const nomor = await page.locator(baris + ' td:nth-child(2)').allInnerTexts();
    assert.deepEqual(nomor, kasProyek.kas.map((k) => k.nomor));
    assert.match(await page.locator(baris).last().innerText(), new RegExp('Transaksi ke-' + VOUCHER));
    // Nothing is left of the height kept for rows not drawn yet.
    assert.equal(await page.locator('#tabel-kas tbody tr').count(), VOUCHER);
    assert.ok(await tidakMelebar(page), 'no sideways scroll');
    if (opsi === PONSEL) {
      // The last rows are cards like the first: each cell with its column's label.
      assert.equal(await page.locator(baris).last().locator('td:nth-child(2)').getAttribute('data-l'), 'Nomor');
    }
    // A row of a late slice opens its voucher from the keyboard.
    const jauh = kasProyek.kas[VOUCHER - 7];
    await page.locator(`${baris}[data-id="${jauh.id}"]`).focus();
    await page.keyboard.press('Enter');
    await dlg(page).locator('h2', { hasText: jauh.nomor }).waitFor();
    await ctx.close();
  }
});

test('buku kas dengan ratusan transaksi dibayar: saldo awal lalu semuanya urut saat digulir', { skip: lewati }, async () => {
  const ctx = await browser.newContext(PONSEL);
  const page = await halamanMasuk(ctx, prog, sesiKeu);
  await jawabOp(page, 'kas.daftar', async (a) => [200, { hasil: a.rekening_id ? bukuKas : kasProyek }]);
  await ke(page, '#/proyek/' + encodeURIComponent(id) + '/keuangan/kas/rekening');
  await page.locator('#panel-rekening:not([hidden]) #tabel-rekening button', { hasText: 'Buku kas' }).click();
  const baris = '.dialog #tabel-buku-kas tbody tr[data-id]';
  const dibayar = bukuKas.kas.filter((k) => k.status === 'dibayar');
  assert.equal(await gulirSampaiHabis(page, baris, dibayar.length), dibayar.length);
  const isi = await page.locator('.dialog #tabel-buku-kas tbody tr').allInnerTexts();
  assert.match(isi[0], /Saldo awal/);
  assert.deepEqual(isi.slice(1).map((t) => /BM-\d+/.exec(t)[0]), dibayar.map((k) => k.nomor));
  assert.match(isi.at(-1), /Rp 1\.000\.449\.000/);
  await ctx.close();
});

test('kas proyek: halaman yang digambar ulang tetap menampilkan baris yang sedang dilihat', { skip: lewati }, async () => {
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesiKeu);
  await jawabOp(page, 'kas.daftar', async () => [200, { hasil: kasProyek }]);
  await ke(page, '#/proyek/' + encodeURIComponent(id) + '/keuangan/kas');
  const baris = '#tabel-kas tbody tr[data-id]';
  await gulirSampaiHabis(page, baris, VOUCHER);
  const jauh = kasProyek.kas[380].id;
  const letak = () => page.evaluate((x) => Math.round(document.querySelector(`#tabel-kas tr[data-id="${x}"]`)?.getBoundingClientRect().top ?? NaN), jauh);
  await page.evaluate((x) => document.querySelector(`#tabel-kas tr[data-id="${x}"]`).scrollIntoView({ block: 'center' }), jauh);
  const sebelum = await letak();
  await page.evaluate(() => globalThis.KESTROVA.segarkanLayar());
  assert.equal(await letak(), sebelum);
  await ctx.close();
});

test('"Pilih bahan" atas ratusan pekerjaan: semua bahan urut saat digulir, pencarian menemukan yang belum tergambar', { skip: lewati }, async () => {
  const ctx = await browser.newContext(PONSEL);
  const page = await halamanMasuk(ctx, prog, sesi);
  await jawabOp(page, 'pengadaan.bahan', async () => [200, { hasil: bahanProyek }]);
  await page.evaluate(() => localStorage.clear());
  await ke(page, '#/proyek/' + encodeURIComponent(id) + '/pengadaan/permintaan/baru');
  await page.click('#mr-pilih');
  const d = dlg(page);
  const tombol = '.dialog .pilih-bahan .pilih-bahan-btn';
  const per = bahanProyek.pekerjaan[0].bahan.length;
  // The free entry stands below the list from the start.
  await d.locator('.pilih-bahan-btn', { hasText: '+ Material lain (ketik sendiri)' }).waitFor();
  assert.equal(await gulirSampaiHabis(page, tombol, ITEM * per + 1), ITEM * per + 1);
  const kepala = await d.locator('.kepala-pilih').allInnerTexts();
  assert.equal(kepala.length, ITEM + 1);
  assert.match(kepala[ITEM - 1], new RegExp('Lantai blok ' + ITEM + '\\.'));
  assert.equal(kepala[ITEM], 'Material di luar RAB');
  assert.ok(await tidakMelebar(page), 'no sideways scroll');

  // The search, from a fresh dialog where the end is not drawn yet.
  await d.locator('.ikon-btn').click();
  await page.click('#mr-pilih');
  const cari = d.locator('input.cari');
  const kasus = [
    // [search, headings found, buttons found besides the free entry]
    ['lantai blok 397.', ['Lantai blok 397.'], per],
    ['KERIKIL', null, ITEM],
    ['tidak ada', [], 0],
  ];
  for (const [teks, judul, jumlah] of kasus) {
    await cari.fill(teks);
    assert.equal(await gulirSampaiHabis(page, tombol, jumlah + 1), jumlah + 1, teks);
    const ada = (await d.locator('.kepala-pilih').allInnerTexts()).slice(0, -1);
    if (judul) assert.deepEqual(ada.map((x) => x.replace(/^.*(Lantai blok \d+\.).*$/, '$1')), judul, teks);
    else assert.equal(ada.length, ITEM, teks);
  }
  // A material of an item found far down lands in the request for that item.
  await cari.fill('lantai blok 397.');
  await d.locator('.pilih-bahan-btn', { hasText: 'Pasir beton' }).click();
  assert.equal(await page.locator('.dialog').count(), 0);
  assert.match(await page.locator('.baris-bahan-mr').innerText(), /untuk .*Lantai blok 397\./);
  await ctx.close();
});
