// The change-order tab in a real browser against the program: the card of a
// tender project, the list of a contracted one, an estimator proposing and
// editing an order, the director approving it, the addendum coming into
// force, the list and the printable attachment afterwards, and the new item
// in the estimate.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, ke, pesanTampil, tidakMelebar, catatOp as catat, panggilPasti } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const UKURAN = [['desktop', { width: 1280, height: 800 }], ['ponsel', { width: 390, height: 844 }]];
let prog, browser, sesi;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  await op('perusahaan.ubah', { nama: 'CV Karya Mandiri', direktur: 'Ir. Bambang Prasetyo', jabatan: 'Direktur' });
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

// Answers the open one-field prompt.
async function jawab(page, judul, teks) {
  const d = page.locator('.dialog', { hasText: judul });
  await d.locator('input').fill(teks);
  await d.locator('button:has-text("Simpan")').click();
  await d.waitFor({ state: 'detached' });
}
const tombolAlur = (page) => page.locator('#cco-alur button:visible').allInnerTexts();

// Two items priced by hand, one with a volume of four decimals:
// 1 ls × 2,500,000 and 12.3456 m × 100,000 = 3,734,560 before VAT.
async function proyek(nama, kontrak) {
  const { id } = await op('proyek.buat', { nama, jenis: 'pemerintah', pemilik: 'Dinas PUPR Kab. Sleman', lokasi: 'Kab. Sleman' });
  await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan persiapan' });
  const bagian = (await op('proyek.hitung', { id })).bagian[0].id;
  await op('item.tambah', { proyek_id: id, bagian_id: bagian, uraian: 'Mobilisasi', satuan: 'ls', volume: 1, hs_manual: 2500000 });
  await op('item.tambah', { proyek_id: id, bagian_id: bagian, uraian: 'Pagar sementara', satuan: 'm', volume: 12.3456, hs_manual: 100000 });
  if (kontrak) {
    await op('kontrak.catat', {
      proyek_id: id, nomor: 'HK.02.03/045/2026', tanggal: '2026-01-05', mulai: '2026-01-10', waktu_hari: '120',
      penyedia_nama: 'Ir. Bambang Prasetyo', pihak_nama: 'Drs. Heru Wibowo',
    });
  }
  return id;
}

test('tender: tab CCO hanya menampilkan kartu, tanpa memanggil daftar', { skip: lewati }, async () => {
  const id = await proyek('Gedung Puskesmas', false);
  const ctx = await browser.newContext({ viewport: UKURAN[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  const daftar = catat(page, 'cco.daftar');
  await ke(page, '#/proyek/' + id + '/cco');
  await page.locator('#cco-belum-kontrak').waitFor();
  assert.match(await page.locator('#cco-belum-kontrak').innerText(),
    /^Perubahan dicatat setelah kontrak\s+CCO \/ addendum mengubah item kontrak yang sudah dibekukan\.$/);
  assert.equal(await page.locator('#buat-cco').count(), 0);
  assert.equal(daftar.length, 0);
  await ctx.close();
});

test('CCO dari usulan sampai addendum berlaku: daftar, isian, alur, lampiran cetak dan RAB', { skip: lewati }, async () => {
  const ids = {};
  for (const [ukuran] of UKURAN) ids[ukuran] = await proyek('Jalan Desa Sidomulyo ' + ukuran, true);
  // An estimator may fill change orders, not approve them; a director may
  // approve them, not fill them.
  await op('pengguna.simpan', { nama: 'Andi Pratama', login: 'andi', sandi: 'sandi-andi-1', peran: ['estimator'], proyek: Object.values(ids) });
  const andi = (await op('sesi.masuk', { login: 'andi', sandi: 'sandi-andi-1' }, '')).sesi;
  await op('pengguna.simpan', { nama: 'Dewi Lestari', login: 'dewi', sandi: 'sandi-dewi-1', peran: ['direktur'] });
  const dewi = (await op('sesi.masuk', { login: 'dewi', sandi: 'sandi-dewi-1' }, '')).sesi;

  for (const [ukuran, viewport] of UKURAN) {
    const id = ids[ukuran];
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, andi);
    const buat = catat(page, 'cco.buat');
    const simpan = catat(page, 'cco.simpan');

    // ---- the empty list ----
    await ke(page, '#/proyek/' + id + '/cco');
    await page.locator('#cco-kosong').waitFor();
    const kartu = await page.locator('#kartu-cco .kartu').allInnerTexts();
    assert.equal(kartu.length, 4, ukuran);
    assert.match(kartu[0], /Nilai kontrak awal\s+Rp 4\.145\.362\s+termasuk PPN, saat kontrak dicatat/);
    assert.match(kartu[1], /Nilai kontrak sekarang\s+Rp 4\.145\.362\s+setelah addendum berlaku/);
    assert.match(kartu[2], /^Perubahan dari awal\s+0%$/);
    assert.match(kartu[3], /Waktu pelaksanaan\s+120 hari\s+mulai 10 Jan 2026/);
    assert.equal(await page.locator('#jumlah-cco').innerText(), '0 usulan/addendum');
    assert.equal(await page.locator('#cco-kosong').innerText(), 'Belum ada perubahan kontrak. Usulan CCO bisa diisi dari hasil MC-0.');
    assert.ok(await tidakMelebar(page), ukuran);

    // ---- the creation prompt ----
    await page.click('#buat-cco');
    // A blank title is refused in the prompt, which stays open for it.
    const prompt = page.locator('.dialog', { hasText: 'Usulan perubahan (CCO)' });
    await prompt.locator('input').fill('   ');
    await prompt.locator('button:has-text("Simpan")').click();
    await prompt.locator('.galat-form', { hasText: 'Judul wajib diisi.' }).waitFor();
    assert.equal(buat.length, 0);
    await jawab(page, 'Usulan perubahan (CCO)', 'Penyesuaian hasil MC-0');
    await page.locator('#detail-cco').waitFor();
    assert.match(buat[0].id, /^cco-[0-9a-f]{24}$/);
    const cid = buat[0].id;
    assert.equal(await page.evaluate(() => location.hash), '#/proyek/' + id + '/cco/' + cid);
    assert.match(await page.locator('#kepala-cco').innerText(), /← Daftar perubahan\s+CCO-1\s+Draf/);
    assert.equal(await page.locator('#cco-info').innerText(), 'dibuat Andi Pratama');
    assert.match(await page.locator('#ringkas-cco .kartu').last().innerText(), /Waktu\s+tetap/);

    // ---- lines: a contract item once only, new work with a new section ----
    // The contract item is chosen by search: words of the description and
    // a click, and the same item again is not added twice.
    const pemilih = page.locator('.dialog', { hasText: 'Pilih pekerjaan kontrak' });
    const pilihan = pemilih.locator('[role=option]');
    const pilihTeks = async () => (await pilihan.allInnerTexts()).map((t) => t.replace(/\s+/g, ' ').trim());
    await page.click('#cco-tambah-item');
    await pemilih.waitFor();
    assert.deepEqual(await pilihTeks(), ['I.1 Mobilisasi Pekerjaan persiapan ls 1', 'I.2 Pagar sementara Pekerjaan persiapan m 12,346']);
    assert.equal(await pemilih.locator('.keterangan-cari').innerText(), '2 pekerjaan.');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Cari pekerjaan');
    await page.keyboard.type('pagar SEMENT');
    assert.deepEqual(await pilihTeks(), ['I.2 Pagar sementara Pekerjaan persiapan m 12,346']);
    assert.equal(await pemilih.locator('.keterangan-cari').innerText(), '1 pekerjaan cocok.');
    await pemilih.locator('[role=option]', { hasText: 'Pagar sementara' }).click();
    await pemilih.waitFor({ state: 'detached' });
    const tabel = page.locator('#tabel-baris-cco tbody tr');
    await page.click('#cco-tambah-item');
    // The search opens once the contract's items are at hand (read from
    // the server the first time): the keys go to it, not to the page.
    await pemilih.waitFor();
    await page.keyboard.type('kolam');
    await pemilih.locator('.keterangan-cari', { hasText: 'Tidak ada pekerjaan yang cocok.' }).waitFor();
    assert.equal(await pilihan.count(), 0);
    // Enter on no match chooses nothing and leaves the search open.
    await page.keyboard.press('Enter');
    assert.equal(await pemilih.count(), 1);
    await page.fill('.dialog [aria-label="Cari pekerjaan"]', 'I.2');
    assert.match((await pilihTeks())[0], /sudah ada di usulan ini/);
    await page.keyboard.press('Enter');
    await pemilih.waitFor({ state: 'detached' });
    assert.equal(await tabel.count(), 1);
    assert.equal(await page.inputValue('[aria-label="Volume baru Pagar sementara"]'), '12,346');
    await tabel.first().locator('[aria-label="Keterangan"]').fill('diukur ulang');
    await page.click('#cco-tambah-baru');
    assert.equal(await tabel.count(), 2);
    const baru = tabel.nth(1);
    assert.equal(await baru.locator('[aria-label="Bagian"] option:checked').innerText(), 'I. Pekerjaan persiapan');
    assert.equal(await baru.locator('[aria-label="Nama bagian baru"]').count(), 0);
    await baru.locator('[aria-label="Bagian"]').selectOption({ label: '+ bagian baru…' });
    assert.equal(await baru.locator('[aria-label="Nama bagian baru"]').inputValue(), 'Pekerjaan Tambah');
    await baru.locator('[aria-label="Uraian pekerjaan tambah"]').fill('Saluran drainase');
    await baru.locator('[aria-label="Satuan"]').fill('m');
    await baru.locator('[aria-label="Volume pekerjaan tambah"]').fill('25');
    assert.equal(await baru.locator('[aria-label="Item asal"]').innerText(), '— tidak ada —');
    await baru.locator('[aria-label="Item asal"]').click();
    await page.locator('.dialog', { hasText: 'Item asal pekerjaan tambah' }).waitFor();
    await page.keyboard.type('sementara');
    await page.keyboard.press('Enter');
    await page.locator('.dialog', { hasText: 'Item asal pekerjaan tambah' }).waitFor({ state: 'detached' });
    assert.equal(await baru.locator('[aria-label="Item asal"]').innerText(), 'I.2 Pagar sementara');
    assert.equal(await baru.locator('[aria-label="Harga satuan"]').getAttribute('placeholder'), 'Rp');

    // No price and no analysis: the server's refusal, every typed value kept.
    await page.click('#cco-simpan');
    await page.locator('#cco-galat', { hasText: '"Saluran drainase": isi harga satuan (hasil negosiasi) atau pilih analisa AHSP.' }).waitFor();
    assert.equal(await baru.locator('[aria-label="Uraian pekerjaan tambah"]').inputValue(), 'Saluran drainase');
    assert.equal(await baru.locator('[aria-label="Volume pekerjaan tambah"]').inputValue(), '25');

    // The fill saves first, then is refused without an approved MC-0.
    await baru.locator('[aria-label="Harga satuan"]').fill('150.000');
    await page.click('#cco-isi-mc0');
    await page.locator('#cco-galat', { hasText: 'Belum ada BA MC-0 yang disetujui.' }).waitFor();
    let v = await op('cco.baca', { id: cid });
    // The untouched 12,346 on screen saved the measured 12.3456.
    assert.equal(v.baris[0].vol_baru, 12.3456);
    assert.equal(simpan.at(-1).baris[0].vol_baru, 12.3456);
    assert.deepEqual([v.baris[1].uraian, v.baris[1].hs, v.baris[1].vol_baru, v.baris[1].bagian_baru, v.baris[1].asal_uraian],
      ['Saluran drainase', 150000, 25, 'Pekerjaan Tambah', 'Pagar sementara']);

    // A second item more than doubled: over 10 % on the item and the contract.
    // By keyboard: the number typed, the arrows through the matches.
    await page.click('#cco-tambah-item');
    await pemilih.waitFor();
    await page.keyboard.type('i.');
    assert.equal(await pilihan.count(), 2);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await pemilih.locator('[aria-selected=true]').getAttribute('data-item'), await pilihan.nth(1).getAttribute('data-item'));
    await page.keyboard.press('ArrowUp');
    assert.match(await pemilih.locator('[aria-selected=true]').innerText(), /Mobilisasi/);
    assert.ok(await tidakMelebar(page), ukuran);
    await page.keyboard.press('Enter');
    await pemilih.waitFor({ state: 'detached' });
    await page.fill('[aria-label="Volume baru Mobilisasi"]', '2');
    await page.fill('#cco-isian [name=waktu_tambah]', '14');
    await page.click('#cco-alur button:has-text("Simpan & ajukan")');
    await pesanTampil(page, 'Usulan disimpan.');
    await page.locator('#kepala-cco .lencana', { hasText: 'Diajukan' }).waitFor();
    assert.equal(await page.locator('#cco-isian input:not([disabled]), #cco-isian select:not([disabled]), #cco-isian textarea:not([disabled])').count(), 0);
    assert.equal(await page.locator('#cco-kontrol, #cco-simpan').count(), 0);
    assert.equal(await page.locator('#cco-isian button:has-text("✕")').count(), 0);
    assert.deepEqual(await tombolAlur(page), ['Tarik ke draf']);
    assert.match(await page.locator('#cco-lebih-10').innerText(),
      /^Penambahan nilai kontrak akhir 167,36% dari kontrak awal — melebihi 10% \(Perpres 16\/2018 s\.t\.d\.t\.d\. Perpres 46\/2025 Pasal 54 ayat 2; kecuali keadaan darurat dengan persetujuan PA\)\. Periksa sebelum diajukan\.$/);
    assert.match(await page.locator('#cco-vol-10').innerText(), /^1 pekerjaan berubah volume lebih dari 10%\. /);
    const ringkas = await page.locator('#ringkas-cco .kartu').allInnerTexts();
    assert.deepEqual(ringkas.map((t) => t.replace(/\s+/g, ' ')), [
      'Nilai sebelum Rp 4.145.362 termasuk PPN', 'Pekerjaan tambah +Rp 6.937.500', 'Pekerjaan kurang Rp 0',
      'Nilai sesudah Rp 11.082.862 167,36% dari kontrak awal', 'Waktu + 14 hari']);
    assert.ok(await tidakMelebar(page), ukuran);

    // ---- the director approves ----
    const dir = await ctx.newPage();
    await dir.goto(prog.url);
    await dir.evaluate((s) => sessionStorage.setItem('erp-sesi', s), dewi);
    await dir.reload();
    await dir.waitForSelector('.chip-pengguna');
    await ke(dir, '#/proyek/' + id + '/cco/' + cid);
    await dir.locator('#detail-cco').waitFor();
    assert.deepEqual(await tombolAlur(dir), ['Tolak…', 'Setujui']);
    await dir.click('#cco-alur button:has-text("Setujui")');
    await pesanTampil(dir, 'Disetujui internal. Catat nomor addendum setelah ditandatangani PPK.');
    await dir.locator('#kepala-cco .lencana', { hasText: 'Disetujui internal' }).waitFor();
    assert.match(await dir.locator('#cco-info').innerText(), /^dibuat Andi Pratama · diperiksa Dewi Lestari$/);
    await dir.close();

    // ---- the estimator: reopening is the approver's, the addendum is his ----
    await page.reload();
    await page.waitForSelector('.chip-pengguna');
    await page.locator('#kepala-cco .lencana', { hasText: 'Disetujui internal' }).waitFor();
    assert.deepEqual(await tombolAlur(page), ['Catat addendum (berlaku)…', 'Buka ulang…']);
    await page.click('#cco-alur button:has-text("Buka ulang…")');
    // The refusal stays in the prompt with the reason typed.
    const buka = page.locator('.dialog', { hasText: 'Buka ulang ke draf' });
    await buka.locator('input').fill('salah hitung');
    await buka.locator('button:has-text("Simpan")').click();
    assert.match(await buka.locator('.galat-form').filter({ hasText: 'Anda tidak berhak' }).innerText(),
      /^Anda tidak berhak \S+ bagian "Addendum \/ CCO"\. Minta direktur menambah hak peran Anda\.$/);
    assert.equal(await buka.locator('input').inputValue(), 'salah hitung');
    await page.keyboard.press('Escape');
    await buka.waitFor({ state: 'detached' });
    assert.equal((await op('cco.baca', { id: cid })).status, 'disetujui');

    const hariIni = await page.evaluate(() => globalThis.KESTROVA.hariIni10());
    // The number and the date in one form; a date that names no day and an
    // empty number are refused there, before the irreversible question.
    await page.click('#cco-alur button:has-text("Catat addendum (berlaku)…")');
    const d = page.locator('.dialog', { hasText: 'Addendum ditandatangani' });
    const nomor = d.locator('input[name=nomor]'), tanggal = d.locator('input[name=tanggal]');
    assert.equal(await tanggal.inputValue(), hariIni);
    for (const [n, t, teks] of [['', '2026-02-20', 'Nomor addendum wajib diisi.'], ['ADD-01/2026', '2026-13-01', 'Tanggal addendum tidak valid.']]) {
      await nomor.fill(n);
      await tanggal.fill(t);
      await d.locator('button:has-text("Simpan")').click();
      await d.locator('.galat-form', { hasText: teks }).waitFor();
      assert.equal(await page.locator('.dialog', { hasText: 'Berlakukan addendum?' }).count(), 0, teks);
    }
    assert.equal((await op('cco.baca', { id: cid })).status, 'disetujui');
    // A double click on "Simpan" answers the form only: the question that
    // opens under the pointer still waits for its own click.
    await tanggal.fill('2026-02-20');
    await d.locator('button:has-text("Simpan")').dblclick();
    const k = page.locator('.dialog', { hasText: 'Berlakukan addendum?' });
    await k.locator('p', { hasText: 'Volume kontrak, pekerjaan tambah, dan waktu diubah sesuai CCO-1. Tidak bisa dibatalkan; koreksi dibuat sebagai CCO berikutnya.' }).waitFor();
    await d.waitFor({ state: 'detached' });
    assert.equal((await op('cco.baca', { id: cid })).status, 'disetujui');
    await k.locator('button:has-text("Berlakukan")').click();
    await pesanTampil(page, 'Addendum berlaku: kontrak diperbarui.');
    await page.locator('#kepala-cco .lencana', { hasText: 'Berlaku (addendum)' }).waitFor();
    assert.deepEqual(await tombolAlur(page), []);
    // The estimate holds the new volumes now; the order still shows what
    // it changed from and to, and the difference it made, as its
    // attachment prints them.
    assert.deepEqual((await op('proyek.hitung', { id })).bagian[0].item.map((it) => it.volume), [2, 12.3456]);
    const berlaku = await page.locator('#tabel-baris-cco tbody tr[data-item]').evaluateAll((trs) => trs.map((tr) =>
      [...tr.children].slice(0, 7).map((td) => (td.querySelector('input') ? td.querySelector('input').value : td.innerText).replace(/\s+/g, ' ').trim())));
    assert.deepEqual(berlaku.map((r) => [r[0], r[3], r[4], r[5], r[6]]), [
      ['I.2', '100.000,00', '12,346', '12,346', ''],
      ['I.1', '2.500.000,00', '1', '2', '+Rp 2.500.000'],
    ]);

    // ---- the list afterwards ----
    await page.click('#kepala-cco a:has-text("← Daftar perubahan")');
    await page.locator('#tabel-cco').waitFor();
    assert.equal(await page.locator('#nilai-kontrak-cco .nil').innerText(), 'Rp 11.082.862');
    assert.match(await page.locator('#persen-cco').innerText(), /167,36%\s+melebihi 10% \(Perpres Pasal 54\)/);
    assert.match((await page.locator('#kartu-cco .kartu').allInnerTexts())[3], /134 hari/);
    assert.equal(await page.locator('#jumlah-cco').innerText(), '1 usulan/addendum');
    const sel = (await page.locator('#tabel-cco tbody tr td').allInnerTexts()).map((t) => t.trim());
    assert.deepEqual(sel, ['CCO-1', 'Penyesuaian hasil MC-0', 'Berlaku (addendum)', 'Rp 6.937.500', 'Rp 0', 'Rp 11.082.862', '14 hari', 'ADD-01/2026 (20 Feb 2026)']);
    assert.ok(await tidakMelebar(page), ukuran);

    // ---- the printed attachment ----
    await page.locator('#tabel-cco tbody tr').first().click();
    await page.locator('#detail-cco').waitFor();
    await page.click('#cco-alur a:has-text("Cetak lampiran addendum")');
    await page.locator('#cetak-cco-tabel').waitFor();
    const kop = await page.locator('.lembar .kop').innerText();
    assert.match(kop, /DAFTAR KUANTITAS DAN HARGA PERUBAHAN \(CCO-1\)/);
    assert.match(kop, /Kontrak\s*:\s*HK\.02\.03\/045\/2026 tanggal 5 Januari 2026/);
    assert.match(kop, /Addendum\s*:\s*ADD-01\/2026 tanggal 20 Februari 2026/);
    assert.match(kop, /Perihal\s*:\s*Penyesuaian hasil MC-0/);
    const rows = await page.locator('#cetak-cco-tabel tbody tr').evaluateAll((trs) =>
      trs.map((tr) => [...tr.children].map((td) => td.innerText.replace(/\s+/g, ' ').trim())));
    assert.deepEqual(rows, [
      ['I.2', 'Pagar sementara', 'm', '100.000,00', '12,346', '12,346', 'Rp 1.234.560', 'Rp 1.234.560', 'Rp 0', 'diukur ulang'],
      ['baru', 'Saluran drainase asal: I.2 Pagar sementara', 'm', '150.000,00', '0', '25', 'Rp 0', 'Rp 3.750.000', '+Rp 3.750.000', ''],
      ['I.1', 'Mobilisasi', 'ls', '2.500.000,00', '1', '2', 'Rp 2.500.000', 'Rp 5.000.000', '+Rp 2.500.000', ''],
      ['Pekerjaan tambah / kurang (termasuk PPN 11%)', '+Rp 6.937.500 / Rp 0', ''],
      ['Nilai kontrak sebelum → sesudah', 'Rp 4.145.362 → Rp 11.082.862', '167,36% dari kontrak awal'],
    ]);
    assert.equal(await page.locator('#cetak-cco-waktu').innerText(), 'Tambahan waktu pelaksanaan: 14 hari kalender.');
    const ttd = (await page.locator('#cetak-cco-ttd .ttd').allInnerTexts()).map((t) => t.replace(/\s+/g, ' ').trim());
    assert.deepEqual(ttd, ['Penyedia Ir. Bambang Prasetyo', 'Pengawas (..............................)', 'PPK Drs. Heru Wibowo']);

    // ---- the estimate holds the new item at the line's price ----
    await ke(page, '#/proyek/' + id + '/rab');
    const drainase = page.locator('#badan-tab tr', { hasText: 'Saluran drainase' }).first();
    await drainase.waitFor();
    assert.match(await drainase.innerText(), /150\.000/);
    await ctx.close();
  }
});

test('tarik, tolak dengan alasan, lalu hapus: tiap langkah dengan pesannya, daftar kosong lagi', { skip: lewati }, async () => {
  const id = await proyek('Drainase Pasar Prambanan', true);
  const ctx = await browser.newContext({ viewport: UKURAN[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  const cid = 'cco-' + 'ab'.repeat(12);
  await op('cco.buat', { proyek_id: id, id: cid, judul: 'Pengurangan pagar' });
  await op('cco.simpan', { id: cid, baris: [{ item_id: (await op('proyek.hitung', { id })).bagian[0].item[1].id, vol_baru: 0 }] });
  await op('cco.status', { id: cid, aksi: 'ajukan' });
  await ke(page, '#/proyek/' + id + '/cco/' + cid);
  await page.locator('#detail-cco').waitFor();
  // The owner may fill and approve.
  assert.deepEqual(await tombolAlur(page), ['Tarik ke draf', 'Tolak…', 'Setujui']);
  await page.click('#cco-alur button:has-text("Tarik ke draf")');
  await pesanTampil(page, 'Ditarik ke draf.');
  await page.locator('#kepala-cco .lencana', { hasText: 'Draf' }).waitFor();
  assert.deepEqual(await tombolAlur(page), ['Simpan & ajukan', 'Hapus']);

  // A rejection needs a reason; a cancelled or empty prompt sends nothing.
  await op('cco.status', { id: cid, aksi: 'ajukan' });
  await page.reload();
  await page.locator('#detail-cco').waitFor();
  const status = catat(page, 'cco.status');
  await page.click('#cco-alur button:has-text("Tolak…")');
  await jawab(page, 'Tolak usulan', '  ');
  assert.equal(status.length, 0);
  await page.click('#cco-alur button:has-text("Tolak…")');
  await jawab(page, 'Tolak usulan', 'Pagar tetap dibutuhkan');
  await pesanTampil(page, 'Usulan ditolak.');
  await page.locator('#kepala-cco .lencana', { hasText: 'Ditolak' }).waitFor();
  assert.equal(await page.locator('#cco-catatan').innerText(), 'Pagar tetap dibutuhkan');
  assert.deepEqual(await tombolAlur(page), ['Buka ulang…', 'Hapus']);
  // The whole fence removed: its contract amount with VAT is the deduction.
  assert.match(await page.locator('#ringkas-cco').innerText(), /Pekerjaan kurang\s+−Rp 1\.370\.362/);

  await page.click('#cco-alur button:has-text("Hapus")');
  const d = page.locator('.dialog', { hasText: 'Hapus usulan' });
  await d.locator('p', { hasText: 'CCO-1 dihapus.' }).waitFor();
  await d.locator('button:has-text("Hapus")').click();
  await page.locator('#cco-kosong').waitFor();
  assert.equal(await page.evaluate(() => location.hash), '#/proyek/' + id + '/cco');
  assert.equal((await op('cco.daftar', { proyek_id: id })).cco.length, 0);
  await ctx.close();
});
