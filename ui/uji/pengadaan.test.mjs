// The procurement section in a real browser against the program, at desktop
// and phone width, on a contracted project whose concrete analysis asks for
// cement (bought in bags) and deformed steel: the stage card and the menu by
// rights; a foreman's request on a phone, with and without signal, and its
// draft; the project manager's review and the author's correction; purchase
// orders from the approved lines to the print; the tracking of a work item.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, ke, pesanTampil, tidakMelebar, catatOp, hariGeser, panggilPasti, dimatikanSaatMuncul, pilihItemKetik, pilihItemCari } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const DESKTOP = { width: 1280, height: 800 };
const PONSEL = { width: 390, height: 844 };
let prog, browser, sesi, id, idBeton, idKolom, sesiMandor, sesiLogistik;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
const alamat = (...bagian) => '#/proyek/' + encodeURIComponent(id) + '/pengadaan' + bagian.map((x) => '/' + encodeURIComponent(x)).join('');
const dialogBerjudul = (page, judul) => page.locator('.dialog', { has: page.locator('h2', { hasText: judul }) });
let urutId = 0;
const idBaru = (awal) => awal + '-uji-' + String(++urutId).padStart(8, '0');

// A contracted project: floor concrete (10 m³, 300 kg of cement per m³) and
// columns (2 m³, 150 kg of deformed steel per m³), a foreman and a
// storekeeper on it, and an approved daily report of 4 m³ of concrete.
async function proyekPengadaan(nama, tahap = 'kontrak') {
  const { id: pid } = await op('proyek.buat', { nama, jenis: 'swasta', pemilik: 'PT Maju', lokasi: 'Kab. Sleman' });
  const b = (await op('bagian.tambah', { proyek_id: pid, nama: 'Struktur' })).id;
  const { kode: semen } = await op('komponen.buat', { proyek_id: pid, nama: 'Semen Portland', satuan: 'kg', jenis: 'B', harga: 1500 });
  const { kode: besi } = await op('komponen.buat', { proyek_id: pid, nama: 'Besi beton ulir', satuan: 'kg', jenis: 'B', harga: 14000 });
  const { kode: beton } = await op('analisa.buat', { proyek_id: pid, uraian: 'Beton lantai K-225', satuan: 'm3', komponen: [{ kode: semen, koef: 300 }] });
  const { kode: kolom } = await op('analisa.buat', { proyek_id: pid, uraian: 'Kolom beton bertulang', satuan: 'm3', komponen: [{ kode: besi, koef: 150 }] });
  const i1 = (await op('item.tambah', { proyek_id: pid, bagian_id: b, kode: beton, uraian: 'Lantai kerja gudang', volume: 10 })).id;
  const i2 = (await op('item.tambah', { proyek_id: pid, bagian_id: b, kode: kolom, uraian: 'Kolom K1', volume: 2 })).id;
  if (tahap === 'kontrak') await op('kontrak.catat', { proyek_id: pid, nomor: 'SPK-01', tanggal: hariGeser(-30), mulai: hariGeser(-25), waktu_hari: 150 });
  return { pid, i1, i2 };
}

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  ({ pid: id, i1: idBeton, i2: idKolom } = await proyekPengadaan('Gudang Sentolo'));
  await op('pengguna.simpan', { nama: 'Joko Mandor', login: 'joko', sandi: 'sandi-joko-1', peran: ['pelaksana'], proyek: [id] });
  sesiMandor = (await op('sesi.masuk', { login: 'joko', sandi: 'sandi-joko-1' }, '')).sesi;
  await op('pengguna.simpan', { nama: 'Lina Gudang', login: 'lina', sandi: 'sandi-lina-1', peran: ['logistik'], proyek: [id] });
  sesiLogistik = (await op('sesi.masuk', { login: 'lina', sandi: 'sandi-lina-1' }, '')).sesi;
  const lap = idBaru('lap');
  await op('lapangan.kirim', { proyek_id: id, id: lap, tanggal: hariGeser(-1), catatan: 'Cor lantai', volume: [{ item_id: idBeton, volume: 4 }] }, sesiMandor);
  await op('pengguna.simpan', { nama: 'Sari Wulandari', login: 'sari', sandi: 'sandi-sari-1', peran: ['site_manager'], proyek: [id] });
  await op('lapangan.periksa', { id: lap, aksi: 'setujui' }, (await op('sesi.masuk', { login: 'sari', sandi: 'sandi-sari-1' }, '')).sesi);
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

test('pengadaan: kartu tahap penawaran tanpa menu, menu menurut hak, fungsi satuan beli', { skip: lewati }, async () => {
  const { pid: tender } = await proyekPengadaan('Gudang Tender', 'penawaran');
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, '#/proyek/' + encodeURIComponent(tender) + '/pengadaan');
  await page.locator('#pengadaan-tahap', { hasText: 'Pengadaan dimulai setelah kontrak' }).waitFor();
  assert.match(await page.locator('#pengadaan-tahap').innerText(), /Permintaan material, PO, dan stok memakai pekerjaan dan kebutuhan bahan dari kontrak\./);
  assert.equal(await page.locator('.sub-pengadaan').count(), 0);

  // The purchase-unit helpers the stock screens share.
  const sb = [{ id: 'z', nama: 'zak 50 kg', satuan: 'zak', faktor: 50 }, { id: 't', nama: 'truk', satuan: 'truk', faktor: 7000 }];
  const r = await page.evaluate((sb) => {
    const L = globalThis.KESTROVA.LAYAR;
    const opsi = (el) => [...el.options].map((o) => [o.value, o.textContent, o.selected]);
    return {
      pilih: opsi(L.pilihSatuan(sb, 'kg', 'z')),
      pilihKosong: opsi(L.pilihSatuan(sb, 'kg', '')),
      // a unit that already is the key's own unit: no extra option
      pilihSendiri: opsi(L.pilihSatuan([{ id: 'k', nama: 'kg', satuan: 'kg', faktor: 1 }], 'kg', 'k')),
      faktor: [L.faktorDari(sb, 'z'), L.faktorDari(sb, ''), L.faktorDari(sb, 'hilang')],
      satuan: [L.satuanDari(sb, 't', 'kg'), L.satuanDari(sb, '', 'kg'), L.satuanDari(sb, 'hilang', 'kg')],
      padanan: ['1.250,5', '2', '0', 'abc', ''].map((t) => L.padanan(t, 50, 'kg')).concat(L.padanan('3', 1, 'kg')),
      denganBeli: [L.denganBeli(1525, 'kg', sb), L.denganBeli(0, 'kg', sb), L.denganBeli(1525, 'kg', [])],
    };
  }, sb);
  assert.deepEqual(r.pilih, [['z', 'zak 50 kg', true], ['t', 'truk', false], ['', 'kg', false]]);
  assert.deepEqual(r.pilihKosong.map((o) => o[2]), [false, false, true]);
  assert.deepEqual(r.pilihSendiri, [['k', 'kg', true]]);
  assert.deepEqual(r.faktor, [50, 1, 1]);
  assert.deepEqual(r.satuan, ['truk', 'kg', 'kg']);
  assert.deepEqual(r.padanan, ['= 62.525 kg', '= 100 kg', '', '', '', '']);
  assert.deepEqual(r.denganBeli, ['1.525 kg ≈ 30,5 zak', '0 kg', '1.525 kg']);
  await ctx.close();

  // The menu by rights, on the contracted project.
  const harap = [
    [sesi, ['Permintaan', 'PO', 'Lacak pekerjaan', 'Satuan beli', 'Rincian besi']],
    [sesiMandor, ['Permintaan', 'Terima barang', 'Pakai material', 'Stok', 'Rincian besi']],
    [sesiLogistik, ['Permintaan', 'PO', 'Terima barang', 'Pakai material', 'Stok', 'Lacak pekerjaan', 'Satuan beli', 'Rincian besi']],
  ];
  for (const [s, menu] of harap) {
    const c = await browser.newContext({ viewport: PONSEL });
    const p = await halamanMasuk(c, prog, s);
    await ke(p, alamat());
    await p.locator('.sub-pengadaan button').first().waitFor();
    const ada = await p.locator('.sub-pengadaan button').allInnerTexts();
    // The owner's rights come from its roles; only the entries it must and must not have are fixed here.
    if (s === sesi) for (const m of menu) assert.ok(ada.includes(m), m + ' in ' + ada);
    else assert.deepEqual(ada, menu);
    // The first entry is active on the bare address; an entry the menu lacks falls back to it.
    assert.equal(await p.locator('.sub-pengadaan button.on').innerText(), ada[0]);
    if (s === sesiMandor) {
      await ke(p, alamat('po'));
      await p.waitForFunction(() => document.querySelector('.sub-pengadaan button.on')?.textContent === 'Permintaan');
      assert.ok(await tidakMelebar(p));
      // The rebar entry draws the rebar page inside the section.
      await p.click('.sub-pengadaan button:has-text("Rincian besi")');
      await p.locator('.isi-pengadaan #besi-versi').waitFor();
      assert.match(p.url(), /\/pengadaan\/besi$/);
    }
    await c.close();
  }
});

test('pengadaan: mandor di ponsel mencari bahan, mengetik zak, terkirim dengan peringatan, tanpa sinyal masuk antrean, draf pulih', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: PONSEL });
  const page = await halamanMasuk(ctx, prog, sesiMandor);
  await ke(page, alamat('permintaan'));
  await page.click('button:has-text("+ Permintaan material")');
  await page.locator('.form-mr').waitFor();
  assert.equal(await page.locator('.baris-mr', { hasText: 'Pilih bahan dari kebutuhan RAB per pekerjaan, atau material lain.' }).count(), 1);

  await page.click('#mr-pilih');
  const d = dialogBerjudul(page, 'Pilih bahan');
  await d.locator('input.cari').fill('lantai');
  assert.equal(await d.locator('.pilih-bahan-btn:visible').count(), 2, 'the item and the free entry');
  await d.locator('input.cari').fill('SEMEN');
  const tombolSemen = d.locator('.pilih-bahan-btn:visible', { hasText: 'Semen Portland' });
  assert.match(await tombolSemen.innerText(), /RAB 3\.000 kg ≈ 60 zak/);
  assert.equal(await d.locator('.pilih-bahan-btn:visible', { hasText: 'Besi' }).count(), 0);
  await tombolSemen.click();
  assert.equal(await page.locator('.dialog').count(), 0);
  // the cursor is in the new quantity, the bag chosen
  assert.equal(await page.evaluate(() => document.activeElement.classList.contains('jumlah-mr')), true);
  assert.match(await page.locator('.baris-bahan-mr select option:checked').innerText(), /zak/);
  await page.keyboard.type('1.250,5');
  const baris = page.locator('.baris-bahan-mr');
  await baris.locator('.padanan', { hasText: '= 62.525 kg' }).waitFor();
  assert.match(await baris.innerText(), /untuk .*Lantai kerja gudang/);
  assert.match(await baris.locator('.butuh-mr').innerText(), /kebutuhan RAB pekerjaan ini: 3\.000 kg ≈ 60 zak/);
  await page.fill('textarea[name=catatan]', 'untuk cor lantai Jumat');

  // A material outside the estimate, its work item chosen by search by
  // keyboard: the line names it at once.
  await page.click('#mr-pilih');
  const d2 = dialogBerjudul(page, 'Pilih bahan');
  await d2.locator('input.cari').fill('Kawat bendrat');
  await d2.locator('button', { hasText: '+ Material lain (ketik sendiri)' }).click();
  const lain = page.locator('.baris-bahan-mr', { hasText: 'Material lain' });
  await lain.locator('input[aria-label=Satuan]').fill('kg');
  await lain.locator('.jumlah-mr').fill('5');
  assert.equal(await lain.locator('.isian-item button').first().innerText(), '— untuk pekerjaan (opsional) —');
  assert.equal(await lain.locator('.kecil.redup').first().innerText(), 'di luar RAB');
  await pilihItemKetik(page, lain.locator('.isian-item'), 'lantai kerja');
  assert.match(await lain.locator('.kecil.redup').first().innerText(), /^untuk .*Lantai kerja gudang$/);

  // A reload restores the draft with its record id.
  const kunci = await page.evaluate(() => Object.keys(localStorage).find((k) => k.startsWith('mr-draf-')));
  const idDraf = await page.evaluate((k) => JSON.parse(localStorage.getItem(k)).id, kunci);
  await page.reload();
  await page.waitForSelector('.chip-pengguna');
  await page.locator('#mr-pulih', { hasText: 'Permintaan yang belum terkirim dipulihkan dari HP ini.' }).waitFor();
  assert.equal(await page.inputValue('.jumlah-mr'), '1.250,5');
  assert.equal(await page.inputValue('textarea[name=catatan]'), 'untuk cor lantai Jumat');
  assert.match(await lain.locator('.isian-item button').first().innerText(), /Lantai kerja gudang$/);

  await page.click('#mr-kirim');
  const peringatan = dialogBerjudul(page, 'Melebihi kebutuhan RAB');
  await peringatan.waitFor();
  assert.match(await peringatan.innerText(), /Permintaan terkirim, tetapi melebihi kebutuhan RAB: .*\. PM akan memeriksa\./);
  await peringatan.locator('button:has-text("Mengerti")').click();
  await pesanTampil(page, 'terkirim. Menunggu persetujuan PM.');
  await page.waitForFunction((x) => location.hash.endsWith('/permintaan/' + x), idDraf);
  assert.equal(await page.evaluate((k) => localStorage.getItem(k), kunci), null);
  const mr = await op('permintaan.baca', { id: idDraf });
  assert.equal(mr.baris[0].jumlah, 62525);
  assert.equal(mr.baris[0].satuan_beli, 'zak');
  const lantaiKerja = (await op('pengadaan.bahan', { proyek_id: id })).pekerjaan.find((p) => p.uraian === 'Lantai kerja gudang');
  assert.deepEqual(mr.baris.filter((b) => b.nama === 'Kawat bendrat').map((b) => [b.jumlah, b.satuan, b.item_id]), [[5, 'kg', lantaiKerja.item_id]]);

  // Offline: queued, listed above the section, stored once when back.
  await ke(page, alamat('permintaan', 'baru'));
  await page.click('#mr-pilih');
  await dialogBerjudul(page, 'Pilih bahan').locator('.pilih-bahan-btn', { hasText: 'Semen Portland' }).click();
  await page.keyboard.type('10');
  const idAntre = await page.evaluate((k) => JSON.parse(localStorage.getItem(k)).id, kunci);
  await ctx.setOffline(true);
  await page.click('#mr-kirim');
  await pesanTampil(page, 'Tanpa sinyal — permintaan disimpan di HP ini dan terkirim otomatis saat sinyal kembali.');
  await page.waitForFunction(() => location.hash.endsWith('/pengadaan/permintaan'));
  await page.locator('[data-antre]', { hasText: '1 catatan belum terkirim (tersimpan di HP ini)' }).waitFor();
  assert.match(await page.locator('[data-antre]').innerText(), /Permintaan material .* — menunggu sinyal/);
  await ctx.setOffline(false);
  await page.evaluate(() => window.dispatchEvent(new Event('online')));
  await pesanTampil(page, '1 catatan dari HP ini terkirim ke server.');
  await page.evaluate(() => globalThis.KESTROVA.sinkron(true));
  const semua = (await op('permintaan.daftar', { proyek_id: id })).permintaan;
  assert.equal(semua.filter((m) => m.id === idAntre).length, 1);

  // A draft whose record the server already stored (its answer was lost)
  // is answered as already sent, and no second request is made.
  await page.evaluate(([k, x, kode]) => localStorage.setItem(k, JSON.stringify({ id: x, perlu_tanggal: '', catatan: '',
    baris: [{ kode, nama: 'Semen Portland', satuan: 'kg', jumlah: '1', item_id: '', satuan_beli_id: '', pilihan_satuan: [] }] })), [kunci, idAntre, mr.baris[0].kode]);
  await ke(page, alamat('permintaan', 'baru'));
  await page.locator('#mr-pulih').waitFor();
  await page.click('#mr-kirim');
  await pesanTampil(page, 'Permintaan sudah terkirim sebelumnya.');
  assert.equal((await op('permintaan.daftar', { proyek_id: id })).permintaan.filter((m) => m.id === idAntre).length, 1);
  await ctx.close();
});
const hariIni = () => hariGeser(0);

test('pengadaan: PM memeriksa di desktop, Setujui tertahan 800 ms lalu ke berikutnya, tolak tanpa alasan tidak terkirim, pembuat memperbaiki', { skip: lewati }, async () => {
  const bahan = await op('pengadaan.bahan', { proyek_id: id });
  const semen = bahan.pekerjaan.find((p) => p.item_id === idBeton).bahan[0];
  const kirim = (mid, jumlah, tanggal) => op('permintaan.kirim', { proyek_id: id, id: mid, tanggal, perlu_tanggal: tanggal,
    baris: [{ kode: semen.kode, kunci: semen.kunci, nama: semen.nama, satuan: semen.satuan, jumlah, item_id: idBeton }] }, sesiMandor);
  const a = idBaru('mr'), b = idBaru('mr');
  await kirim(a, 100, hariGeser(-3));
  await kirim(b, 200, hariGeser(-2));

  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, alamat('permintaan'));
  const seg = page.locator('.isi-pengadaan .seg button.on');
  await seg.waitFor();
  assert.match(await seg.innerText(), /^Perlu disetujui \(\d+\)$/);
  assert.equal(await page.locator('.kartu-mr', { hasText: 'Ditolak' }).count(), 0);
  // Oldest waiting first in the review: open request a.
  const awalSetujui = await dimatikanSaatMuncul(page, '#mr-setujui');
  await page.locator('.kartu-mr[data-id="' + a + '"]').click();
  const setujui = page.locator('#mr-setujui');
  assert.equal(await awalSetujui(), true);
  await page.locator('#mr-setujui:enabled').waitFor();
  const periksa = catatOp(page, 'permintaan.periksa');
  await setujui.click();
  await pesanTampil(page, 'Permintaan disetujui; logistik bisa memesan. Berikutnya: ');
  await page.waitForFunction(() => /\/permintaan\/mr-/.test(location.hash) && document.querySelector('#mr-setujui'));
  const berikut = decodeURIComponent(await page.evaluate(() => location.hash.split('/').pop()));
  assert.notEqual(berikut, a);

  // A rejection without a reason sends nothing.
  await page.click('#mr-tolak');
  const tanya = dialogBerjudul(page, 'Tolak permintaan');
  await tanya.locator('input').fill('   ');
  await tanya.locator('button:has-text("Simpan")').click();
  await tanya.locator('.galat-form', { hasText: 'Alasan wajib diisi.' }).waitFor();
  assert.equal(periksa.length, 1);
  await page.keyboard.press('Escape');
  await tanya.waitFor({ state: 'detached' });
  // closing the prompt does nothing either
  await page.click('#mr-tolak');
  await page.keyboard.press('Escape');
  assert.equal(periksa.length, 1);
  // Reject b (the one shown when it is b; else open it).
  await ke(page, alamat('permintaan', b));
  await page.locator('#mr-tolak').waitFor();
  await page.click('#mr-tolak');
  await dialogBerjudul(page, 'Tolak permintaan').locator('input').fill('Stok masih ada <b>30 zak</b>');
  await dialogBerjudul(page, 'Tolak permintaan').locator('button:has-text("Simpan")').click();
  await pesanTampil(page, 'Permintaan ditolak.');
  assert.equal((await op('permintaan.baca', { id: b })).status, 'ditolak');
  await ctx.close();

  // The author corrects; the old request shows "Diganti perbaikan".
  const c2 = await browser.newContext({ viewport: PONSEL });
  const p2 = await halamanMasuk(c2, prog, sesiMandor);
  await ke(p2, alamat('permintaan', b));
  await p2.locator('.kotak-merah', { hasText: 'Ditolak: Stok masih ada <b>30 zak</b>' }).waitFor();
  await p2.click('button:has-text("Perbaiki permintaan")');
  await p2.locator('h2', { hasText: 'Perbaikan permintaan' }).waitFor();
  assert.equal(await p2.inputValue('.jumlah-mr'), '200');
  await p2.fill('.jumlah-mr', '120');
  await p2.click('#mr-kirim');
  // Earlier tests may have asked beyond the need already: then the notice comes first.
  const lebih = dialogBerjudul(p2, 'Melebihi kebutuhan RAB');
  await p2.locator('#pesan:has-text("terkirim. Menunggu persetujuan PM."), .dialog h2:has-text("Melebihi kebutuhan RAB")').first().waitFor();
  if (await lebih.count()) await lebih.locator('button:has-text("Mengerti")').click();
  await pesanTampil(p2, 'terkirim. Menunggu persetujuan PM.');
  await ke(p2, alamat('permintaan'));
  await p2.locator('.kartu-mr.diganti[data-id="' + b + '"]', { hasText: 'Diganti perbaikan' }).waitFor();
  assert.ok(await tidakMelebar(p2));
  await c2.close();
});

test('pengadaan: PO dari permintaan yang dicentang, pemasok baru, zak ke kg, total dengan PPN, ajukan, setujui, kirim, cetak, tutup', { skip: lewati }, async () => {
  const bahan = await op('pengadaan.bahan', { proyek_id: id });
  const semen = bahan.pekerjaan.find((p) => p.item_id === idBeton).bahan[0];
  const zak = bahan.satuan_beli[semen.kunci].find((u) => u.satuan === 'zak');
  const mid = idBaru('mr');
  await op('permintaan.kirim', { proyek_id: id, id: mid, tanggal: hariIni(), baris: [{ kode: semen.kode, nama: semen.nama, satuan: semen.satuan, jumlah: 2, satuan_beli_id: zak.id, item_id: idBeton }] }, sesiMandor);
  await op('permintaan.periksa', { id: mid, aksi: 'setujui' });

  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesiLogistik);
  await ke(page, alamat('po'));
  await page.locator('#po-menunggu').waitFor();
  await page.click('#po-dari-centang');
  await pesanTampil(page, 'Centang bahan yang akan dipesan.');
  const baris = page.locator('#po-menunggu tr', { hasText: (await op('permintaan.baca', { id: mid })).nomor });
  assert.match(await baris.innerText(), /2 zak\s*= 100 kg/);
  await baris.locator('input[type=checkbox]').check();
  await page.click('#po-dari-centang');
  await page.locator('h2', { hasText: 'PO baru' }).waitFor();

  // A supplier made from the form's select.
  await page.selectOption('select[name=pemasok_id]', '+');
  const dp = dialogBerjudul(page, 'Pemasok');
  await dp.locator('input[name=nama]').fill('TB Sumber Rejeki');
  await dp.locator('input[name=alamat]').fill('Jl. Godean km 5');
  await dp.locator('button:has-text("Simpan pemasok")').click();
  await pesanTampil(page, 'Pemasok disimpan.');
  await page.waitForFunction(() => document.querySelector('select[name=pemasok_id] option:checked')?.textContent === 'TB Sumber Rejeki');

  // Bags to kilograms: 2 becomes 100 and the price is cleared.
  const jumlah = page.locator('.jumlah-po').first();
  assert.equal(await jumlah.inputValue(), '2');
  await page.locator('.harga-po').first().fill('500.000');
  await page.locator('.tbl-form-po select').first().selectOption({ label: 'kg' });
  assert.equal(await page.locator('.jumlah-po').first().inputValue(), '100');
  assert.equal(await page.locator('.harga-po').first().inputValue(), '');
  await page.locator('.tbl-form-po select').first().selectOption(zak.id);
  assert.equal(await page.locator('.jumlah-po').first().inputValue(), '2');
  await page.locator('.harga-po').first().fill('500.000');
  await page.locator('#po-subtotal', { hasText: 'Rp 1.000.000' }).waitFor();
  assert.match(await page.locator('.tbl-form-po').innerText(), /≈ Rp 10\.000,00\/kg/);
  await page.fill('input[name=ongkir]', '100.000');
  assert.equal(await page.inputValue('input[name=ppn_persen]'), '11');
  assert.equal(await page.locator('#po-ppn').innerText(), 'Rp 121.000');
  assert.equal(await page.locator('#po-total-nilai').innerText(), 'Rp 1.221.000');

  // A VAT that is no number is refused on the form, nothing sent.
  const simpan = catatOp(page, 'po.simpan');
  await page.fill('input[name=ppn_persen]', '11%');
  await page.click('#po-ajukan');
  await page.locator('.form-po .galat-form', { hasText: 'PPN harus angka.' }).waitFor();
  assert.equal(await page.inputValue('input[name=ppn_persen]'), '11%');
  assert.equal(simpan.length, 0);
  await page.fill('input[name=ppn_persen]', '11');
  await page.click('#po-ajukan');
  await pesanTampil(page, 'PO diajukan untuk disetujui.');
  await page.waitForFunction(() => /\/pengadaan\/po\/[^/]+$/.test(location.hash));
  const poId = decodeURIComponent(await page.evaluate(() => location.hash.split('/').pop()));
  assert.equal(await page.evaluate(() => sessionStorage.getItem('po-dari')), null);
  await page.locator('.detail-po .lencana', { hasText: 'Menunggu persetujuan' }).waitFor();
  // The approval is another role's step: the page names its right and the roles that hold it.
  assert.equal(await page.locator('#po-hak-lain').innerText(),
    'PO ini disetujui atau ditolak oleh pengguna dengan hak setujui "PO, pemasok" (peran bawaan: Direktur, Manajer proyek (PM)).');
  const po = await op('po.baca', { id: poId });
  assert.equal(po.total, 1221000);
  assert.equal(po.pemasok, 'TB Sumber Rejeki');
  await ctx.close();

  // The project manager approves; the storekeeper marks it sent and prints.
  const c2 = await browser.newContext({ viewport: DESKTOP });
  const p2 = await halamanMasuk(c2, prog, sesi);
  await ke(p2, alamat('po', poId));
  await p2.locator('#po-tombol button:has-text("Setujui")').waitFor();
  assert.equal(await p2.locator('#po-hak-lain').count(), 0);
  await p2.click('#po-tombol button:has-text("Setujui")');
  await pesanTampil(p2, 'PO disetujui.');
  await p2.locator('.detail-po .lencana', { hasText: 'Disetujui' }).waitFor();
  await c2.close();

  const c3 = await browser.newContext({ viewport: DESKTOP });
  const p3 = await halamanMasuk(c3, prog, sesiLogistik);
  await ke(p3, alamat('po', poId));
  await p3.click('#po-tombol button:has-text("Tandai sudah dikirim ke pemasok")');
  await pesanTampil(p3, 'PO ditandai sudah dikirim ke pemasok.');
  await p3.locator('.detail-po .lencana', { hasText: 'Dikirim ke pemasok' }).waitFor();
  assert.equal(await p3.locator('#po-tombol', { hasText: 'Batalkan PO…' }).count(), 1);
  await p3.click('#po-tombol a:has-text("Cetak PO")');
  const lembarPo = p3.locator('.lembar[data-dok=po]');
  await lembarPo.waitFor();
  const cetak = await lembarPo.innerText();
  assert.match(cetak, /PURCHASE ORDER \(PESANAN PEMBELIAN\)/);
  assert.match(cetak, /Kepada\s*:\s*TB Sumber Rejeki, Jl\. Godean km 5/);
  assert.match(cetak, /Semen Portland \(1 zak = 50 kg\)/);
  assert.match(cetak, /1\.221\.000/);
  assert.match(cetak, /Terbilang: .*satu juta dua ratus dua puluh satu ribu/i);
  assert.match(cetak, /Dibuat oleh[\s\S]*Lina Gudang[\s\S]*Logistik/);
  assert.match(cetak, /Diterima pemasok[\s\S]*TB Sumber Rejeki/);

  // One bag received: "Tutup PO" is offered, "Batalkan" is not.
  await op('stok.terima', { proyek_id: id, id: idBaru('tr'), tanggal: hariIni(), po_id: poId, nomor_sj: 'SJ-9',
    baris: [{ po_baris_id: po.baris[0].id, jumlah: 1 }] }, sesiLogistik);
  await ke(p3, alamat('po', poId));
  await p3.locator('#po-tombol button:has-text("Tutup PO (sisa tidak dikirim)…")').waitFor();
  assert.equal(await p3.locator('#po-tombol', { hasText: 'Batalkan PO…' }).count(), 0);
  assert.equal(await p3.locator('.tbl-detail-po td.sebagian').count(), 1);
  const status = catatOp(p3, 'po.status');
  await p3.click('#po-tombol button:has-text("Tutup PO")');
  await dialogBerjudul(p3, 'Tutup PO').locator('button:has-text("Simpan")').click();
  await dialogBerjudul(p3, 'Tutup PO').locator('.galat-form', { hasText: 'Alasan wajib diisi.' }).waitFor();
  assert.equal(status.length, 0);
  await dialogBerjudul(p3, 'Tutup PO').locator('input').fill('Sisa dibatalkan pemasok');
  await dialogBerjudul(p3, 'Tutup PO').locator('button:has-text("Simpan")').click();
  await pesanTampil(p3, 'PO ditutup.');
  await p3.locator('.detail-po .lencana', { hasText: 'Selesai' }).waitFor();
  await ke(p3, alamat('po'));
  await p3.locator('.tbl-po tr', { hasText: po.nomor }).filter({ hasText: 'sebagian' }).waitFor();
  await c3.close();
});

test('pengadaan: simpan lalu gagal diajukan, coba lagi mengubah PO yang sama', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesiLogistik);
  await page.route('**/api/po.status', (r) => r.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ galat: 'Batas otoritas terlampaui.' }) }));
  const simpan = catatOp(page, 'po.simpan');
  await ke(page, alamat('po', 'baru'));
  await page.locator('h2', { hasText: 'PO baru' }).waitFor();
  await page.selectOption('select[name=pemasok_id]', { label: 'TB Sumber Rejeki' });
  await page.click('button:has-text("+ Baris (bahan di luar permintaan)")');
  const nama = page.locator('.tbl-form-po input[list]');
  await nama.fill('semen portland');
  await nama.dispatchEvent('change');
  await page.locator('.tbl-form-po', { hasText: 'bahan RAB · stok dalam kg' }).waitFor();
  assert.equal(await nama.inputValue(), 'Semen Portland');
  await page.locator('.jumlah-po').fill('3');
  await page.locator('.harga-po').fill('60.000');
  await page.fill('input[name=ongkir]', 'gratis');
  await page.click('#po-simpan');
  await page.locator('.form-po .galat-form', { hasText: 'Ongkos kirim harus angka.' }).waitFor();
  assert.equal(simpan.length, 0);
  await page.fill('input[name=ongkir]', '');
  await page.click('#po-ajukan');
  await page.locator('.form-po .galat-form', { hasText: 'Batas otoritas terlampaui.' }).waitFor();
  await page.click('#po-ajukan');
  await page.locator('.form-po .galat-form', { hasText: 'Batas otoritas terlampaui.' }).waitFor();
  assert.equal(simpan.length, 2);
  assert.equal(simpan[0].id, null);
  assert.ok(simpan[1].id, 'the retry edits the saved order');
  assert.equal(simpan[0].ongkir, 0);
  const daftar = (await op('po.daftar', { proyek_id: id })).po.filter((o) => o.id === simpan[1].id);
  assert.equal(daftar.length, 1);
  assert.equal(daftar[0].status, 'draf');
  await ctx.close();
});

test('pengadaan: lacak pekerjaan — tabel bahan, selisih merah, dokumen', { skip: lewati }, async () => {
  // Cement used on the concrete well beyond 300 kg per m³ of the 4 m³ installed.
  const bahan = await op('pengadaan.bahan', { proyek_id: id });
  const semen = bahan.pekerjaan.find((p) => p.item_id === idBeton).bahan[0];
  await op('stok.terima', { proyek_id: id, id: idBaru('tr'), tanggal: hariIni(), alasan_tanpa_po: 'beli tunai',
    baris: [{ kode: semen.kode, nama: semen.nama, satuan: semen.satuan, jumlah: 2000 }] }, sesiLogistik);
  await op('stok.pakai', { proyek_id: id, id: idBaru('pk'), tanggal: hariIni(), item_id: idBeton, catatan: 'cor',
    baris: [{ kode: semen.kode, nama: semen.nama, satuan: semen.satuan, jumlah: 1500 }] }, sesiLogistik);

  for (const viewport of [DESKTOP, PONSEL]) {
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesiLogistik);
    await ke(page, alamat('lacak'));
    await page.locator('.isi-pengadaan', { hasText: 'Pilih pekerjaan untuk melacak bahannya dari kebutuhan RAB, permintaan, PO, penerimaan, sampai terpakai.' }).waitFor();
    await pilihItemCari(page, '#lacak-item', idBeton);
    await page.waitForFunction((x) => location.hash.endsWith('/lacak/' + encodeURIComponent(x)), idBeton);
    await page.locator('#lacak-volume', { hasText: 'Volume kontrak 10 m3 · terpasang (laporan disetujui) 4 m3' }).waitFor();
    const semenBaris = page.locator('.tbl-lacak tr[data-kunci="' + semen.kunci + '"]');
    assert.match(await semenBaris.innerText(), /3\.000[\s\S]*1\.200/);
    // 1,500 used against 1,200 justified: +300 (+25%), beyond 5 %.
    const beda = semenBaris.locator('td.selisih-merah');
    assert.equal(await beda.innerText(), '+300 (+25%)');
    assert.match(await page.locator('.isi-pengadaan').innerText(), /merah bila lebih dari 5%\. Selisih pakai bahan lain merah bila boros lebih dari 5%\./);
    const dok = page.locator('#lacak-dokumen');
    assert.match(await dok.innerText(), /Permintaan/);
    assert.match(await dok.innerText(), /Dipakai/);
    // the delivery note's own number already says SJ: not said twice
    assert.match(await dok.innerText(), /SJ-9/);
    assert.doesNotMatch(await dok.innerText(), /SJ SJ-9/);
    assert.equal(await dok.locator('a').first().getAttribute('href') !== null, true);
    assert.ok(await tidakMelebar(page));
    await ctx.close();
  }
  // An item with no documents and no installed volume.
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, alamat('lacak', idKolom));
  await page.locator('#lacak-dokumen', { hasText: 'Belum ada dokumen.' }).waitFor();
  assert.equal(await page.locator('.peringatan').count(), 0);
  await ctx.close();
});

// A step of the storekeeper's own pages that her role may not take is
// named with the right it takes and the roles that hold it, in one line;
// whoever may take it sees the button and no such line.
test('langkah peran lain: pindah / retur, opname, dan permintaan menyebut hak dan perannya', { skip: lewati }, async () => {
  const sesiSm = (await op('sesi.masuk', { login: 'sari', sandi: 'sandi-sari-1' }, '')).sesi;
  const kasus = [
    [sesiLogistik, 'stok', '#stok-hak-lain',
      'Pindah / retur dan opname (hitung fisik) dicatat oleh pengguna dengan hak setujui "Penerimaan barang, stok" (peran bawaan: Site manager).'],
    [sesiSm, 'stok', '#stok-pindah', null],
    [sesiLogistik, 'permintaan', '#mr-hak-lain',
      'Permintaan material dibuat oleh pengguna dengan hak isi "Permintaan material" (peran bawaan: Site manager, Pelaksana / mandor).'],
    [sesiMandor, 'permintaan', 'button:has-text("+ Permintaan material")', null],
  ];
  for (const [s, sub, tunggu, teks] of kasus) {
    const c = await browser.newContext({ viewport: PONSEL });
    const p = await halamanMasuk(c, prog, s);
    await ke(p, alamat(sub));
    await p.locator(tunggu).waitFor();
    if (teks) {
      assert.equal(await p.locator(tunggu).innerText(), teks);
      assert.equal(await p.locator('#stok-pindah, #stok-opname, button:has-text("+ Permintaan material")').count(), 0);
    } else {
      assert.equal(await p.locator('#stok-hak-lain, #mr-hak-lain').count(), 0);
    }
    assert.ok(await tidakMelebar(p));
    await c.close();
  }
});
