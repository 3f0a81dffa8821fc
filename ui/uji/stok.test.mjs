// The stock screens in a real browser against the program, at desktop and
// phone width, on contracted projects whose analyses use cement, sand (in
// m³ and in kg) and deformed steel (so the material synchronisation gives
// them diameters D10 … D22): the goods receipt against a sent order of three
// lines (one complete) and without an order, also without signal; the use
// form of a work item; the stock page with its history; the stock-take and
// the transfer to a second project and back to the supplier; and the
// purchase-unit page with its unit, merge and diameter dialogs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, ke, pesanTampil, tidakMelebar, catatOp, hariGeser, panggilPasti, pilihItemKetik } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const UKURAN = [['desktop', { width: 1280, height: 800 }], ['ponsel', { width: 390, height: 844 }]];
let prog, browser, sesi, sesiGudang, gudang, pemasok;
const proyekGudang = [];
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  // The store keeper and site manager of the projects: orders, receipts,
  // use, stock-takes and transfers.
  gudang = (await op('pengguna.simpan', { nama: 'Lina Gudang', login: 'lina', sandi: 'sandi-lina-1', peran: PERAN_GUDANG, proyek: [] })).id;
  sesiGudang = (await op('sesi.masuk', { login: 'lina', sandi: 'sandi-lina-1' }, '')).sesi;
  pemasok = (await g('pengadaan.pemasok_simpan', { nama: 'TB Sinar Jaya' })).id;
});
const PERAN_GUDANG = ['logistik', 'site_manager'];
const g = (nama, args = {}) => op(nama, args, sesiGudang);
const untukGudang = async (id) => {
  proyekGudang.push(id);
  await op('pengguna.simpan', { id: gudang, nama: 'Lina Gudang', login: 'lina', aktif: true, peran: PERAN_GUDANG, proyek: proyekGudang });
};
after(async () => { await browser?.close(); await prog?.berhenti(); });

let nomorCatatan = 0;
const idBaru = (awalan) => awalan + '-uji-' + String(++nomorCatatan).padStart(8, '0');
const alamat = (pid, hal) => '#/proyek/' + encodeURIComponent(pid) + '/pengadaan/' + hal;
const dialogBerjudul = (page, judul) => page.locator('.dialog', { has: page.locator('h2', { hasText: judul }) });

// A contracted project: columns of 2 m³ of reinforced concrete (cement,
// sand in m³, deformed steel) and 100 m² of plaster (cement, sand in kg).
async function proyekStok(nama) {
  const { id } = await op('proyek.buat', { nama, jenis: 'swasta', pemilik: 'PT Maju', lokasi: 'Kab. Sleman' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Struktur' })).id;
  const komp = async (n, s, harga) => (await op('komponen.buat', { proyek_id: id, nama: n, satuan: s, jenis: 'B', harga })).kode;
  const kode = {
    semen: await komp('Semen Portland', 'kg', 1500),
    pasir: await komp('Pasir beton', 'm3', 250000),
    pasirKg: await komp('Pasir beton', 'kg', 180),
    besi: await komp('Besi beton ulir', 'kg', 14000),
  };
  const beton = (await op('analisa.buat', { proyek_id: id, uraian: 'Beton bertulang K-250', satuan: 'm3',
    komponen: [{ kode: kode.semen, koef: 384 }, { kode: kode.pasir, koef: 0.5 }, { kode: kode.besi, koef: 150 }] })).kode;
  const plester = (await op('analisa.buat', { proyek_id: id, uraian: 'Plesteran 1:4', satuan: 'm2',
    komponen: [{ kode: kode.semen, koef: 6.24 }, { kode: kode.pasirKg, koef: 24 }] })).kode;
  const kolom = (await op('item.tambah', { proyek_id: id, bagian_id: b, kode: beton, uraian: 'Kolom K1', volume: 2 })).id;
  const plesteran = (await op('item.tambah', { proyek_id: id, bagian_id: b, kode: plester, uraian: 'Plesteran dinding', volume: 100 })).id;
  await op('kontrak.catat', { proyek_id: id, nomor: 'SPK-01', tanggal: hariGeser(-20) });
  await untukGudang(id);
  const daftar = await g('satuan.daftar', { proyek_id: id });
  const d13 = daftar.find((e) => e.induk === kode.besi && e.varian === 'D13');
  const sb = {
    zak: daftar.find((e) => e.kunci === kode.semen).satuan_beli.find((u) => u.nama === 'zak 50 kg').id,
    d13Batang: d13.satuan_beli.find((u) => u.satuan === 'batang').id,
    d13Kg: d13.satuan_beli.find((u) => u.satuan === 'kg').id,
  };
  return { id, kolom, plesteran, kode, sb, d13: { kunci: d13.kunci, nama: d13.nama } };
}
// Goods without an order and use, written through the operations.
const terimaBebas = (p, baris, alasan = 'beli tunai') => g('stok.terima', { proyek_id: p.id, id: idBaru('trm'), tanggal: hariGeser(-3), alasan_tanpa_po: alasan, baris });
const pakai = (p, item, baris) => g('stok.pakai', { proyek_id: p.id, id: idBaru('pk'), tanggal: hariGeser(-2), item_id: item, catatan: 'cor kolom', baris });

// A sent order of 10 bags of cement, 2 m³ of sand and 5 bars of D13, whose
// sand has already arrived in full.
async function poTerkirim(p) {
  const { id } = await g('po.simpan', { proyek_id: p.id, tanggal: hariGeser(-5), pemasok_id: pemasok, baris: [
    { kode: p.kode.semen, nama: 'Semen Portland', satuan: 'kg', jumlah: 10, harga: 65000, satuan_beli_id: p.sb.zak },
    { kode: p.kode.pasir, nama: 'Pasir beton', satuan: 'm3', jumlah: 2, harga: 250000 },
    { kode: p.kode.besi, nama: p.d13.nama, satuan: 'kg', jumlah: 5, harga: 160000, satuan_beli_id: p.sb.d13Batang },
  ] });
  await g('po.status', { id, aksi: 'ajukan' });
  await op('po.status', { id, aksi: 'setujui' });
  await g('po.status', { id, aksi: 'kirim' });
  const po = (await g('stok.po_terbuka', { proyek_id: p.id })).find((x) => x.id === id);
  const pasir = po.baris.find((b) => b.nama === 'Pasir beton');
  await g('stok.terima', { proyek_id: p.id, id: idBaru('trm'), tanggal: hariGeser(-4), po_id: id, baris: [{ po_baris_id: pasir.id, jumlah: 2 }] });
  return { id, nomor: po.nomor, baris: po.baris };
}

test('Terima barang: baris PO yang masih terbuka, semua, zak, kelebihan, sampel besi, tanpa PO, tanpa sinyal', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const p = await proyekStok('Gudang Terima ' + ukuran);
    const po = await poTerkirim(p);
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesiGudang);
    const kirim = catatOp(page, 'stok.terima');
    await ke(page, alamat(p.id, 'terima'));
    await page.locator('#form-terima').waitFor();
    assert.equal(await page.locator('#terima-dari').inputValue(), po.id, ukuran);
    assert.equal(await page.locator('#terima-dari option:checked').innerText(), po.nomor + ' — TB Sinar Jaya');
    // The complete sand line is not offered.
    assert.deepEqual(await page.locator('[data-po-baris] > b').allInnerTexts(), ['Semen Portland', p.d13.nama], ukuran);
    const semen = page.locator('[data-po-baris]', { hasText: 'Semen Portland' });
    const besi = page.locator('[data-po-baris]', { hasText: p.d13.nama });
    assert.equal(await semen.locator('.kecil.redup').innerText(), 'dipesan 10 · sudah diterima 0 · sisa 10 zak (1 zak = 50 kg)');
    assert.equal(await besi.locator('input[name=berat_sampel]').getAttribute('placeholder'), '12,503');

    // Bags with their equivalence; "semua" fills the rest of the bars.
    await semen.locator('input[aria-label="Jumlah Semen Portland"]').fill('11');
    await semen.locator('.padanan', { hasText: '= 550 kg' }).waitFor();
    await besi.locator('button', { hasText: 'semua' }).click();
    assert.equal(await besi.locator('input[data-baris]').inputValue(), '5');
    await besi.locator('.padanan', { hasText: '= 62,515 kg' }).waitFor();

    // A sample of 11.5 kg is 8 % under 12.503, past the 6 % of 13 mm.
    const sampel = besi.locator('input[name=berat_sampel]');
    await sampel.fill('11,5');
    const simpang = besi.locator('.simpang');
    await simpang.filter({ hasText: '-8% dari teoretis (toleransi ±6%)' }).waitFor();
    assert.match(await simpang.getAttribute('class'), /teks-merah/);
    await sampel.fill('12,6');
    await simpang.filter({ hasText: '+0,8% dari teoretis' }).waitFor();
    assert.doesNotMatch(await simpang.getAttribute('class'), /teks-merah/);
    // A sample with its unit typed in is refused here, kept, and not sent.
    await sampel.fill('11,6 kg');
    await page.click('#terima-simpan');
    await page.locator('#terima-galat', { hasText: 'Berat sampel harus angka.' }).waitFor();
    assert.equal(await sampel.inputValue(), '11,6 kg');
    assert.equal(kirim.length, 0);

    // 11 bags against 10: the order's text, then the confirmation box.
    await page.fill('input[name=nomor_sj]', 'SJ-0412');
    await sampel.fill('11,5');
    await page.click('#terima-simpan');
    await page.locator('#terima-galat', { hasText: 'Melebihi PO — Semen Portland: diterima 11 zak melebihi sisa PO 10 zak' }).waitFor();
    assert.doesNotMatch(await page.locator('#terima-galat').innerText(), /LEBIH/);
    assert.equal(kirim.length, 1);
    const pasirId = po.baris.find((b) => b.nama === 'Pasir beton').id;
    assert.deepEqual(kirim[0].baris.map((b) => [b.po_baris_id, b.jumlah, b.berat_sampel]), po.baris.map((b) =>
      [b.id, b.id === pasirId ? '0' : b.nama === 'Semen Portland' ? '11' : '5', b.nama === p.d13.nama ? '11,5' : null]));
    assert.equal(kirim[0].terima_lebih, false);
    // What was typed stays; the box sets the confirmation for the next save.
    assert.equal(await semen.locator('input[data-baris]').inputValue(), '11');
    assert.equal(await page.inputValue('input[name=nomor_sj]'), 'SJ-0412');
    await page.locator('#terima-lebih input').check();
    await page.fill('input[name=catatan]', 'lebih 1 zak, bonus pemasok');
    await page.click('#terima-simpan');
    const mutu = dialogBerjudul(page, 'Catatan mutu besi');
    await mutu.waitFor();
    assert.match(await mutu.locator('.bdn').innerText(), /^Penerimaan dicatat\. .*D13: berat sampel 11,5 kg\/batang, 8% di bawah berat teoretis 12,503 kg \(toleransi ±6%\)/);
    await mutu.locator('button', { hasText: 'Mengerti' }).click();
    await pesanTampil(page, 'Penerimaan barang dicatat; stok bertambah.');
    await page.waitForFunction(() => location.hash.endsWith('/pengadaan/stok'));
    assert.equal(kirim.length, 2);
    assert.equal(kirim[1].id, kirim[0].id, 'a retry keeps the record id');
    assert.equal(kirim[1].terima_lebih, true);
    assert.equal(kirim[1].nomor_sj, 'SJ-0412');
    await page.locator('#tabel-stok').waitFor();

    // Everything has arrived: no open order, the form starts without one
    // and wants the reason.
    await ke(page, alamat(p.id, 'terima'));
    await page.locator('#terima-tanpa-po', { hasText: 'Tidak ada PO yang menunggu barang. Barang tanpa PO tetap bisa dicatat.' }).waitFor();
    assert.equal(await page.locator('#terima-dari').inputValue(), '');
    await page.fill('input[aria-label="Nama barang 1"]', 'Kawat bendrat');
    await page.fill('input[aria-label="Jumlah barang 1"]', '5');
    await page.fill('input[aria-label="Satuan barang 1"]', 'kg');
    await page.click('#terima-tambah');
    assert.ok(await page.locator('input[aria-label="Nama barang 2"]').evaluate((x) => x === document.activeElement));
    await page.click('#terima-simpan');
    await page.locator('#terima-galat', { hasText: 'Barang tanpa PO: tulis keterangannya' }).waitFor();
    assert.deepEqual(kirim[2].baris, [{ nama: 'Kawat bendrat', jumlah: '5', satuan: 'kg' }]);
    assert.equal(kirim[2].po_id, null);
    if (ukuran === 'ponsel') assert.ok(await tidakMelebar(page), ukuran);

    // Without signal: queued, stored once when the connection returns.
    await page.fill('input[name=alasan]', 'beli tunai di TB dekat lokasi');
    await ctx.setOffline(true);
    await page.click('#terima-simpan');
    await pesanTampil(page, 'Tanpa sinyal — penerimaan disimpan di HP ini dan tercatat otomatis saat sinyal kembali.');
    await page.waitForFunction(() => location.hash.endsWith('/pengadaan/stok'));
    await page.locator('[data-antre]', { hasText: 'Terima barang tanpa PO ' }).waitFor();
    const kawat = async () => (await g('stok.riwayat', { proyek_id: p.id })).filter((m) => m.nama === 'Kawat bendrat');
    assert.equal((await kawat()).length, 0);
    await ctx.setOffline(false);
    await page.evaluate(() => window.dispatchEvent(new Event('online')));
    await pesanTampil(page, '1 catatan dari HP ini terkirim ke server.');
    await page.evaluate(() => globalThis.KESTROVA.sinkron(true));
    const masuk = await kawat();
    assert.equal(masuk.length, 1);
    assert.equal(masuk[0].keterangan, 'beli tunai di TB dekat lokasi');
    await ctx.close();
  }
});

test('Pakai material: bahan pekerjaan dengan stok dan kebutuhan, bahan lain bertanda, zak, stok kurang', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const p = await proyekStok('Gudang Pakai ' + ukuran);
    await terimaBebas(p, [
      { kode: p.kode.semen, nama: 'Semen Portland', satuan: 'kg', jumlah: 500 },
      { kode: p.kode.besi, nama: p.d13.nama, satuan: 'kg', jumlah: 100, satuan_beli_id: p.sb.d13Kg },
      { nama: 'Kawat bendrat', satuan: 'kg', jumlah: 3 },
      { nama: 'Paku 7 cm', satuan: 'kg', jumlah: 2 },
    ]);
    await pakai(p, p.kolom, [{ nama: 'Paku 7 cm', satuan: 'kg', jumlah: 2 }]);
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesiGudang);
    const kirim = catatOp(page, 'stok.pakai');
    await ke(page, alamat(p.id, 'pakai'));
    await page.locator('#form-pakai').waitFor();
    await page.locator('#pakai-bahan', { hasText: 'Pilih pekerjaan dulu; bahan analisanya muncul beserta stoknya.' }).waitFor();

    // The plaster, chosen by search by keyboard (a work item is required:
    // no ✕): its own materials, then the other stocked ones; the nails
    // used up are not offered.
    assert.equal(await page.locator('#pakai-item button').first().innerText(), '— pilih pekerjaan —');
    assert.ok(await page.locator('#pakai-item [aria-label="Tanpa pekerjaan"]').isHidden());
    await pilihItemKetik(page, '#pakai-item', 'plester', { cocok: '1 pekerjaan cocok.' });
    assert.equal(await page.locator('#pakai-item button').first().innerText(), 'I.2 Plesteran dinding');
    assert.ok(await page.locator('#pakai-item [aria-label="Tanpa pekerjaan"]').isHidden());
    const semen = page.locator('[data-bahan]', { hasText: 'Semen Portland' });
    await semen.waitFor();
    assert.equal(await semen.locator('.petunjuk-bahan').innerText(), 'stok 500 kg ≈ 10 zak · kebutuhan RAB pekerjaan ini 624 kg');
    const besi = page.locator('[data-bahan="' + p.d13.kunci + '"]');
    assert.equal(await besi.locator('.petunjuk-bahan').innerText(), 'stok 8 batang (100 kg) · sisa potongan dicatat sebagai pemakaian pekerjaan ini');
    const kawat = page.locator('[data-bahan]', { hasText: 'Kawat bendrat' });
    assert.equal(await kawat.locator('.petunjuk-bahan').innerText(), 'stok 3 kg · bukan bahan analisa pekerjaan ini');
    assert.match(await kawat.getAttribute('class'), /bukan-analisa/);
    assert.equal(await page.locator('[data-bahan]', { hasText: 'Paku 7 cm' }).count(), 0);
    const urutan = await page.locator('[data-bahan] > b').allInnerTexts();
    assert.equal(urutan[0], 'Semen Portland');
    assert.ok(urutan.indexOf('Kawat bendrat') > urutan.indexOf('Pasir beton') || !urutan.includes('Pasir beton'), urutan.join());

    // Bags: the first purchase unit is chosen; 12 bags are 600 kg.
    assert.equal(await semen.locator('select').inputValue(), p.sb.zak);
    await semen.locator('input[data-kunci]').fill('12');
    await semen.locator('.padanan', { hasText: '= 600 kg' }).waitFor();
    await kawat.locator('input[data-kunci]').fill('dua');
    await page.click('#pakai-simpan');
    await page.locator('#pakai-galat', { hasText: 'Jumlah "Kawat bendrat" harus angka.' }).waitFor();
    assert.equal(kirim.length, 0);
    await kawat.locator('input[data-kunci]').fill('');
    if (ukuran === 'ponsel') assert.ok(await tidakMelebar(page), ukuran);

    // Another item clears the lines; its rebar rows stand per diameter.
    await pilihItemKetik(page, '#pakai-item', 'kolom');
    const besiKolom = page.locator('[data-bahan="' + p.d13.kunci + '"]');
    await besiKolom.waitFor();
    assert.equal(await page.locator('[data-bahan]', { hasText: 'Kawat bendrat' }).locator('.petunjuk-bahan').innerText(), 'stok 3 kg · bukan bahan analisa pekerjaan ini');
    assert.equal(await page.locator('[data-bahan]', { hasText: 'Semen Portland' }).locator('.petunjuk-bahan').innerText(), 'stok 500 kg ≈ 10 zak · kebutuhan RAB pekerjaan ini 768 kg');
    assert.equal(await page.locator('[data-bahan]', { hasText: 'Semen Portland' }).locator('input[data-kunci]').inputValue(), '');
    await pilihItemKetik(page, '#pakai-item', 'plester');
    await page.locator('[data-bahan]', { hasText: 'Semen Portland' }).locator('input[data-kunci]').fill('12');

    // More than the stock is stored, with the shortage notice.
    await page.fill('input[name=catatan]', 'plester lantai 2');
    await page.click('#pakai-simpan');
    const kurang = dialogBerjudul(page, 'Stok tercatat kurang');
    await kurang.waitFor();
    assert.equal(await kurang.locator('.bdn').innerText(), 'Pemakaian dicatat, tetapi melebihi stok tercatat: Semen Portland: dipakai 600 kg, stok tercatat 500. Kemungkinan ada penerimaan yang belum dicatat — beri tahu site manager.');
    await kurang.locator('button', { hasText: 'Mengerti' }).click();
    await pesanTampil(page, 'Pemakaian material dicatat.');
    await page.waitForFunction(() => location.hash.endsWith('/pengadaan/stok'));
    assert.equal(kirim.length, 1);
    assert.equal(kirim[0].item_id, p.plesteran);
    assert.equal(kirim[0].catatan, 'plester lantai 2');
    assert.deepEqual(kirim[0].baris, [{ kunci: p.kode.semen, kode: p.kode.semen, nama: 'Semen Portland', satuan: 'kg', jumlah: '12', satuan_beli_id: p.sb.zak }]);
    await page.locator('#stok-minus', { hasText: 'Stok minus: Semen Portland -100 kg.' }).waitFor();
    await ctx.close();
  }
});

test('Halaman stok: baris bawaan dan semua bahan RAB, subtotal besi, stok minus, riwayat satu bahan', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const p = await proyekStok('Gudang Stok ' + ukuran);
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesiGudang);
    await ke(page, alamat(p.id, 'stok'));
    await page.locator('#stok-kosong', { hasText: 'Belum ada gerak material. Centang "Tampilkan semua bahan RAB" untuk melihat kebutuhan.' }).waitFor();

    await terimaBebas(p, [
      { kode: p.kode.besi, nama: p.d13.nama, satuan: 'kg', jumlah: 100, satuan_beli_id: p.sb.d13Kg },
      { nama: 'Kawat bendrat', satuan: 'kg', jumlah: 1 },
      { nama: 'Paku 7 cm', satuan: 'kg', jumlah: 1 },
    ], 'kiriman gudang pusat');
    await pakai(p, p.kolom, [{ nama: 'Kawat bendrat', satuan: 'kg', jumlah: '1,5' }, { nama: 'Paku 7 cm', satuan: 'kg', jumlah: '1,0000000001' }]);
    await ke(page, alamat(p.id, 'satuan'));
    await page.locator('#daftar-satuan').waitFor();
    await ke(page, alamat(p.id, 'stok'));
    await page.locator('#tabel-stok').waitFor();
    const nama = () => page.locator('#tabel-stok tbody tr td:first-child').allInnerTexts();
    const bawaan = await nama();
    assert.equal(bawaan.length, 4, bawaan.join(' | '));
    const iInduk = bawaan.findIndex((t) => t.startsWith('Besi beton ulir total semua diameter'));
    assert.ok(iInduk >= 0 && /D13/.test(bawaan[iInduk + 1]), bawaan.join(' | '));
    assert.match(bawaan.join(' | '), /Kawat bendrat\s*di luar RAB/);
    await page.locator('#stok-semua').check();
    const semua = await nama();
    assert.ok(semua.some((t) => t.startsWith('Semen Portland')) && semua.some((t) => /D22/.test(t)), semua.join(' | '));
    assert.match(semua.find((t) => /D10/.test(t)), /rincian besi belum ada/);
    await page.locator('#stok-semua').uncheck();

    // The parent row totals its diameters; the diameter row counts bars.
    const induk = page.locator('#tabel-stok tr.subtotal');
    assert.equal(await induk.locator('td').nth(5).innerText(), '100');
    assert.equal(await induk.locator('td').nth(9).innerText(), '100');
    const d13 = page.locator('#tabel-stok tr[data-kunci="' + p.d13.kunci + '"]');
    assert.match(await d13.locator('td').nth(5).innerText(), /^100\s+8 btg$/);
    assert.match(await d13.locator('td').nth(9).innerText(), /^100\s+8 batang$/);

    // −0.5 is a negative stock; −1e-10 is rounding, not a shortage.
    const minus = await page.locator('#stok-minus').innerText();
    assert.equal(minus, 'Stok minus: Kawat bendrat -0,5 kg. Pemakaian tercatat melebihi penerimaan — periksa penerimaan yang belum dicatat, lalu opname.');
    const kawat = page.locator('#tabel-stok tr', { hasText: 'Kawat bendrat' });
    const paku = page.locator('#tabel-stok tr', { hasText: 'Paku 7 cm' });
    assert.match(await kawat.locator('td').nth(9).getAttribute('class'), /teks-merah/);
    assert.doesNotMatch(await paku.locator('td').nth(9).getAttribute('class'), /teks-merah/);
    if (ukuran === 'ponsel') assert.ok(await tidakMelebar(page), ukuran);

    // The history of one material.
    await kawat.click();
    const riwayat = dialogBerjudul(page, 'Riwayat Kawat bendrat');
    await riwayat.waitFor();
    const baris = await riwayat.locator('#tabel-riwayat tbody tr').evaluateAll((trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
    assert.deepEqual(baris.map((b) => b.slice(1)), [
      ['Dipakai', '-1,5 kg', 'Kolom K1 · cor kolom', 'Lina Gudang'],
      ['Diterima', '+1 kg', 'kiriman gudang pusat', 'Lina Gudang'],
    ]);
    assert.match(await riwayat.locator('#tabel-riwayat tbody tr').first().locator('td').nth(2).getAttribute('class'), /teks-merah/);
    await riwayat.locator('button', { hasText: 'Tutup' }).click();
    await ctx.close();
  }
  // The director may view stock, not count or move it.
  const p = await proyekStok('Gudang Lihat');
  await terimaBebas(p, [{ nama: 'Kawat bendrat', satuan: 'kg', jumlah: 2 }]);
  const ctx = await browser.newContext({ viewport: UKURAN[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, alamat(p.id, 'stok'));
  await page.locator('#tabel-stok tr', { hasText: 'Kawat bendrat' }).click();
  await dialogBerjudul(page, 'Riwayat Kawat bendrat').locator('#tabel-riwayat tbody tr').waitFor();
  assert.equal(await page.locator('#stok-opname, #stok-pindah').count(), 0);
  await ctx.close();
});

test('Opname dengan batang, potongan dan alasan; pindah ke proyek lain dan retur ke pemasok', { skip: lewati }, async () => {
  const p = await proyekStok('Gudang Asal');
  const q = await proyekStok('Gedung Tujuan');
  const { id: tender } = await op('proyek.buat', { nama: 'Proyek Masih Tender', jenis: 'swasta' });
  await untukGudang(tender);
  await terimaBebas(p, [
    { kode: p.kode.semen, nama: 'Semen Portland', satuan: 'kg', jumlah: 500 },
    { kode: p.kode.besi, nama: p.d13.nama, satuan: 'kg', jumlah: 5, satuan_beli_id: p.sb.d13Batang },
  ]);
  const ctx = await browser.newContext({ viewport: UKURAN[0][1] });
  const page = await halamanMasuk(ctx, prog, sesiGudang);
  const opname = catatOp(page, 'stok.opname');
  const pindah = catatOp(page, 'stok.pindah');
  await ke(page, alamat(p.id, 'stok'));
  await page.locator('#tabel-stok').waitFor();

  // The stock-take: 4 bars and 3 kg of pieces, first without a reason.
  await page.click('#stok-opname');
  const dlg = dialogBerjudul(page, 'Opname stok');
  await dlg.waitFor();
  const d13 = dlg.locator('#tabel-opname tr[data-kunci="' + p.d13.kunci + '"]');
  assert.equal(await d13.locator('td').nth(1).innerText(), '5 btg (62,515 kg)');
  assert.equal(await dlg.locator('#tabel-opname tr', { hasText: 'Semen Portland' }).locator('td').nth(1).innerText(), '500 kg');
  assert.equal(await d13.locator('input[aria-label^="Fisik"]').getAttribute('placeholder'), '5');
  await d13.locator('input[aria-label^="Fisik"]').fill('4');
  await d13.locator('input[aria-label^="Potongan"]').fill('3');
  await dlg.locator('button', { hasText: 'Simpan opname' }).click();
  await dlg.locator('.galat-form', { hasText: 'tercatat 62,515, fisik 53,012 — tulis alasan selisihnya' }).waitFor();
  await d13.locator('input[aria-label^="Alasan"]').fill('1 batang dipakai bekisting tanpa catatan');
  await dlg.locator('button', { hasText: 'Simpan opname' }).click();
  await pesanTampil(page, 'Opname disimpan: 1 penyesuaian.');
  assert.equal(opname.length, 2);
  assert.equal(opname[1].id, opname[0].id);
  assert.deepEqual(opname[1].baris, [{ kunci: p.d13.kunci, fisik_batang: '4', potongan_kg: '3', alasan: '1 batang dipakai bekisting tanpa catatan' }]);
  await page.locator('#tabel-stok tr[data-kunci="' + p.d13.kunci + '"] td:nth-child(9)', { hasText: '-9,503' }).waitFor();

  // A transfer: only the other contracted projects; over the stock is
  // refused, the retry keeps its id.
  await page.click('#stok-pindah');
  const dp = dialogBerjudul(page, 'Pindah material / retur');
  await dp.waitFor();
  const tujuan = await dp.locator('select[name=ke_proyek_id] option').evaluateAll((os) => os.map((o) => o.value));
  assert.ok(tujuan.includes(q.id) && !tujuan.includes(p.id) && !tujuan.includes(tender), tujuan.join());
  assert.equal(await dp.locator('select[name=jenis]').inputValue(), 'pindah');
  await dp.locator('select[name=ke_proyek_id]').selectOption(q.id);
  await dp.locator('input[name=keterangan]').fill('kelebihan semen');
  const semen = dp.locator('#tabel-pindah tr', { hasText: 'Semen Portland' });
  assert.equal(await semen.locator('td').nth(1).innerText(), '500 kg');
  await semen.locator('input').fill('600');
  await dp.locator('button', { hasText: 'Simpan' }).click();
  await dp.locator('.galat-form', { hasText: 'Melebihi stok tercatat: Semen Portland: 600 kg > stok 500.' }).waitFor();
  await semen.locator('input').fill('100');
  await dp.locator('button', { hasText: 'Simpan' }).click();
  await pesanTampil(page, 'Material dipindah ke Gedung Tujuan.');
  assert.equal(pindah.length, 2);
  assert.equal(pindah[1].id, pindah[0].id);
  assert.deepEqual(pindah[1].baris, [{ kunci: p.kode.semen, jumlah: '100' }]);
  assert.equal(pindah[1].ke_proyek_id, q.id);

  // A return, with a new id.
  await page.click('#stok-pindah');
  const dr = dialogBerjudul(page, 'Pindah material / retur');
  await dr.waitFor();
  await dr.locator('select[name=jenis]').selectOption('retur');
  assert.ok(await dr.locator('select[name=ke_proyek_id]').isHidden());
  await dr.locator('#tabel-pindah tr', { hasText: 'Semen Portland' }).locator('input').fill('50');
  await dr.locator('input[name=keterangan]').fill('TB Sinar Jaya, SJ-0412 (semen basah)');
  await dr.locator('button', { hasText: 'Simpan' }).click();
  await pesanTampil(page, 'Retur dicatat.');
  assert.equal(pindah.length, 3);
  assert.notEqual(pindah[2].id, pindah[1].id);
  assert.equal(pindah[2].ke_proyek_id, '');
  await page.locator('#tabel-stok tr[data-kunci="' + p.kode.semen + '"] td:nth-child(10)', { hasText: /^350/ }).waitFor();
  assert.equal(pindah[2].po_id, '');
  // Neither counts as used: each is shown as what it is, in the table and
  // in the material's history.
  const barisSemen = page.locator('#tabel-stok tr[data-kunci="' + p.kode.semen + '"]');
  assert.equal(await barisSemen.locator('td:nth-child(7)').innerText(), '');
  assert.deepEqual(await barisSemen.locator('td:nth-child(8) [data-keluar]').allInnerTexts(), ['Retur ke pemasok 50', 'Pindah ke proyek lain 100']);
  await barisSemen.click();
  const riwayatSemen = dialogBerjudul(page, 'Riwayat Semen Portland');
  await riwayatSemen.locator('#tabel-riwayat tbody tr').first().waitFor();
  const gerakSemen = await riwayatSemen.locator('#tabel-riwayat tbody tr td:nth-child(2)').allInnerTexts();
  assert.ok(gerakSemen.includes('Retur ke pemasok') && gerakSemen.includes('Pindah ke Gedung Tujuan'), gerakSemen.join(' | '));
  await riwayatSemen.locator('button', { hasText: 'Tutup' }).click();
  await riwayatSemen.waitFor({ state: 'detached' });

  // A return against the order that delivered the sand: the order is
  // chosen, its next bill leaves the returned sand out.
  const order = await poTerkirim(p);
  await page.reload();
  await page.locator('#tabel-stok').waitFor();
  await page.click('#stok-pindah');
  const dk = dialogBerjudul(page, 'Pindah material / retur');
  await dk.waitFor();
  assert.match(await dk.locator('#pindah-petunjuk').innerText(), /Bila PO-nya dipilih, barang yang diretur tidak ikut usulan tagihan PO itu di menu Utang; tagihan yang sudah tercatat tidak berubah/);
  assert.ok(await dk.locator('select[name=po_id]').isHidden());
  await dk.locator('select[name=jenis]').selectOption('retur');
  await dk.locator('select[name=po_id] option[value="' + order.id + '"]').waitFor({ state: 'attached' });
  assert.equal(await dk.locator('select[name=po_id] option[value="' + order.id + '"]').innerText(), order.nomor + ' · TB Sinar Jaya');
  await dk.locator('select[name=po_id]').selectOption(order.id);
  await dk.locator('#tabel-pindah tr', { hasText: 'Pasir beton' }).locator('input').fill('0,5');
  await dk.locator('button', { hasText: 'Simpan' }).click();
  await pesanTampil(page, 'Retur dicatat.');
  assert.equal(pindah.at(-1).po_id, order.id);
  const usul = await op('utang.usul', { po_id: order.id });
  assert.equal(usul.diretur_dpp, 125000);

  // The target's stock page shows what came in.
  await ke(page, alamat(q.id, 'stok'));
  const masuk = page.locator('#tabel-stok tr', { hasText: 'Semen Portland' });
  await masuk.waitFor();
  assert.equal(await masuk.locator('td').nth(5).innerText(), '100');
  await ctx.close();
});

test('Satuan beli: truk lewat Bantu hitung, penggabungan pasir kg ke m³, pisahkan, dialog diameter', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const p = await proyekStok('Gudang Satuan ' + ukuran);
    await g('satuan.induk_ubah', { proyek_id: p.id, kode: p.kode.pasirKg, induk: p.kode.pasir, faktor: 0.000714, catatan: '' });
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesiGudang);
    const simpan = catatOp(page, 'satuan.simpan');
    const gabung = catatOp(page, 'satuan.induk_ubah');
    await ke(page, alamat(p.id, 'satuan'));
    await page.locator('#daftar-satuan').waitFor();
    const pasir = page.locator('.kartu-bahan[data-kunci="' + p.kode.pasir + '"]');
    assert.match(await pasir.innerText(), /Belum ada satuan beli\. Tambahkan truk\/rit dengan isi bak yang diukur\./);
    assert.match(await page.locator('.kartu-bahan[data-kunci="' + p.kode.besi + '"]').innerText(), /RAB dalam kg; dibeli & distok per diameter \(di bawah\)/);

    // The search box filters by name.
    await page.fill('input[aria-label="Cari bahan"]', 'PASIR');
    assert.deepEqual(await page.locator('#daftar-satuan > .kartu').evaluateAll((ks) => ks.map((k) => k.dataset.kunci)), [p.kode.pasir]);
    await page.fill('input[aria-label="Cari bahan"]', '');

    // A truck unit from the measured body.
    await pasir.locator('button', { hasText: '+ Satuan beli' }).click();
    const ds = dialogBerjudul(page, 'Tambah satuan beli — Pasir beton');
    await ds.waitFor();
    assert.equal(await ds.locator('input[name=nama]').getAttribute('placeholder'), 'mis. truk engkel (bak 3,5 m³)');
    await ds.locator('text=Ukur bak truk: panjang × lebar × tinggi muatan (m).').waitFor();
    await ds.locator('input[name=nama]').fill('truk engkel');
    await ds.locator('input[name=satuan]').fill('truk');
    await ds.locator('input[name=volume_bak]').fill('3,5');
    assert.equal(await ds.locator('input[name=faktor]').inputValue(), '3,5');
    await ds.locator('button', { hasText: 'Simpan' }).click();
    await pesanTampil(page, 'Satuan beli disimpan.');
    await pasir.locator('.tbl-sb td', { hasText: '1 truk = 3,5 m3' }).waitFor();
    assert.deepEqual(simpan[0], { proyek_id: p.id, kunci: p.kode.pasir, nama: 'truk engkel', satuan: 'truk', faktor: '3,5', aktif: true });

    // A refused factor stays in the dialog with the operation's text.
    await page.locator('.kartu-bahan[data-kunci="' + p.kode.semen + '"] button', { hasText: '+ Satuan beli' }).click();
    const dz = dialogBerjudul(page, 'Tambah satuan beli — Semen Portland');
    await dz.locator('input[name=nama]').fill('sak kecil');
    await dz.locator('input[name=satuan]').fill('sak');
    await dz.locator('input[name=faktor]').fill('0');
    await dz.locator('button', { hasText: 'Simpan' }).click();
    await dz.locator('.galat-form', { hasText: 'Isi per satuan beli harus angka lebih dari 0.' }).waitFor();
    await dz.locator('button', { hasText: 'Batal' }).click();

    // Sand in kg counted into the stock in m³: 1 ÷ 0.000714 starts at 1.401.
    const chip = pasir.locator('.chip-gabung');
    assert.equal(await chip.innerText(), p.kode.pasirKg + ' Pasir beton (kg)');
    await chip.click();
    const dg = dialogBerjudul(page, 'Penggabungan — Pasir beton (kg)');
    await dg.waitFor();
    assert.equal(await dg.locator('p').first().innerText(), 'Kebutuhan "Pasir beton" dalam kg dihitung ke stok "Pasir beton" (m3).');
    assert.equal(await dg.locator('input[name=berat_isi]').inputValue(), '1.401');
    await dg.locator('input[name=berat_isi]').fill('berat');
    await dg.locator('button', { hasText: 'Simpan' }).click();
    await pesanTampil(page, 'Isi angka.');
    assert.equal(gabung.length, 0);
    await dg.locator('input[name=berat_isi]').fill('1.400');
    await dg.locator('button', { hasText: 'Simpan' }).click();
    await dg.waitFor({ state: 'detached' });
    assert.deepEqual(gabung[0], { proyek_id: p.id, kode: p.kode.pasirKg, induk: p.kode.pasir, faktor: 1 / 1400, catatan: 'berat isi 1.400 kg/m³' });
    await pasir.locator('.chip-gabung', { hasText: '· berat isi 1.400 kg/m³' }).waitFor();

    // Split off: the sand in kg keeps its own stock.
    await pasir.locator('.chip-gabung').click();
    await dialogBerjudul(page, 'Penggabungan — Pasir beton (kg)').locator('button', { hasText: 'Pisahkan (stok sendiri)' }).click();
    await page.locator('.kartu-bahan[data-kunci="' + p.kode.pasirKg + '"]').waitFor();
    assert.deepEqual(gabung[1], { proyek_id: p.id, kode: p.kode.pasirKg, induk: p.kode.pasirKg });
    assert.equal(await pasir.locator('.chip-gabung').count(), 0);

    // A new diameter, a refusal in the dialog, and the length of one.
    const besi = page.locator('.kartu-bahan[data-kunci="' + p.kode.besi + '"]');
    await besi.locator('button', { hasText: '+ Diameter' }).click();
    const dd = dialogBerjudul(page, 'Tambah diameter — Besi beton ulir');
    await dd.waitFor();
    assert.equal(await dd.locator('select[name=ulir]').inputValue(), '1');
    await dd.locator('input[name=ukuran]').fill('dua lima');
    await dd.locator('button', { hasText: 'Simpan' }).click();
    await dd.locator('.galat-form', { hasText: 'Diameter harus angka 4–60 mm.' }).waitFor();
    await dd.locator('input[name=ukuran]').fill('25');
    await dd.locator('button', { hasText: 'Simpan' }).click();
    await pesanTampil(page, 'Diameter disimpan.');
    await page.locator('.kartu-diameter', { hasText: 'D25' }).waitFor();
    const d13 = page.locator('.kartu-diameter[data-kunci="' + p.d13.kunci + '"]');
    assert.match(await d13.innerText(), /12,503 kg per batang 12 m \(teoretis\) · stok dalam kg & batang/);
    assert.match(await d13.innerText(), /1 batang = 12,503 kg/);
    await d13.locator('button', { hasText: 'Panjang / nonaktif' }).click();
    const dl = dialogBerjudul(page, p.d13.nama);
    await dl.locator('input[name=panjang]').fill('6');
    await dl.locator('button', { hasText: 'Simpan' }).click();
    await pesanTampil(page, 'Diameter disimpan.');
    await d13.filter({ hasText: '6,252 kg per batang 6 m (teoretis)' }).waitFor();
    if (ukuran === 'ponsel') assert.ok(await tidakMelebar(page), ukuran);
    await ctx.close();
  }
});

test('pindah material oleh pengguna yang hanya ditugaskan di satu proyek: alasannya disebut, tidak ada yang dikirim', { skip: lewati }, async () => {
  const p = await proyekStok('Gudang Satu-satunya');
  await terimaBebas(p, [{ kode: p.kode.semen, nama: 'Semen Portland', satuan: 'kg', jumlah: 200 }]);
  await op('pengguna.simpan', { nama: 'Rudi Gudang', login: 'rudi', sandi: 'sandi-rudi-1', peran: PERAN_GUDANG, proyek: [p.id] });
  const sesiRudi = (await op('sesi.masuk', { login: 'rudi', sandi: 'sandi-rudi-1' }, '')).sesi;
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await halamanMasuk(ctx, prog, sesiRudi);
  const pindah = catatOp(page, 'stok.pindah');
  await ke(page, alamat(p.id, 'stok'));
  await page.locator('#tabel-stok').waitFor();
  await page.click('#stok-pindah');
  const dp = dialogBerjudul(page, 'Pindah material / retur');
  await dp.waitFor();
  const alasan = 'Pindah material butuh proyek kedua tempat Anda ditugaskan; Anda hanya ditugaskan di proyek ini.';
  await dp.locator('#pindah-tanpa-tujuan', { hasText: alasan }).waitFor();
  assert.ok(await dp.locator('select[name=ke_proyek_id]').isDisabled());
  await dp.locator('#tabel-pindah tr', { hasText: 'Semen Portland' }).locator('input').fill('10');
  await dp.locator('button', { hasText: 'Simpan' }).click();
  await dp.locator('.galat-form', { hasText: alasan }).waitFor();
  assert.equal(pindah.length, 0);
  assert.ok(await tidakMelebar(page));
  // A return needs no second project: the note goes with the choice.
  await dp.locator('select[name=jenis]').selectOption('retur');
  assert.ok(await dp.locator('#pindah-tanpa-tujuan').isHidden());
  await ctx.close();
});
