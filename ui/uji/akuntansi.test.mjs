// The company accounting page in a real browser against the program, at
// desktop and phone size: the tabs, the balance check and a loss on a small
// set of journals, a manual journal refused while unbalanced and then saved
// and cancelled, an asset added and disposed; read-only and refused users.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, ke, pesanTampil, tidakMelebar, panggilPasti } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const UKURAN = [['desktop', { viewport: { width: 1280, height: 800 } }],
  ['ponsel', { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true }]];
let prog, browser, direktur, keu, sm;
const op = (nama, args, s) => panggilPasti(prog, nama, args, s);
const tahun = String(new Date().getFullYear());

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  direktur = (await siapkanPemilik(prog)).sesi;
  await op('pengguna.simpan', { nama: 'Dina Keuangan', login: 'dina', sandi: 'sandi-dina-1', peran: ['keuangan'] }, direktur);
  keu = (await op('sesi.masuk', { login: 'dina', sandi: 'sandi-dina-1' }, '')).sesi;
  await op('pengguna.simpan', { nama: 'Sari Lapangan', login: 'sari', sandi: 'sandi-sari-1', peran: ['site_manager'] }, direktur);
  sm = (await op('sesi.masuk', { login: 'sari', sandi: 'sandi-sari-1' }, '')).sesi;
  // Capital of 100 million and 5 million of office rent: a balanced ledger
  // with a loss for the year.
  const tgl = tahun + '-01-01';
  await op('akun.jurnal_simpan', { tanggal: tgl, uraian: 'Setoran modal', baris: [{ akun: '1-1100', debet: 100000000 }, { akun: '3-1000', kredit: 100000000 }] }, keu);
  await op('akun.jurnal_simpan', { tanggal: tgl, uraian: 'Sewa kantor', baris: [{ akun: '6-1000', debet: 5000000 }, { akun: '1-1100', kredit: 5000000 }] }, keu);
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

const teksBaris = (loc) => loc.evaluateAll((tr) => tr.map((r) => [...r.cells].map((c) => c.textContent.trim())));

test('akuntansi: tab, neraca seimbang, rugi, jurnal umum dan aset', { skip: lewati }, async () => {
  for (const [ukuran, opsi] of UKURAN) {
    const ctx = await browser.newContext(opsi);
    const page = await halamanMasuk(ctx, prog, keu);
    await ke(page, '#/akuntansi');
    await page.getByRole('heading', { name: 'Akuntansi perusahaan' }).waitFor();
    assert.deepEqual(await page.locator('.akun-tab a').allTextContents(), ['Neraca', 'Laba rugi', 'Neraca saldo', 'Jurnal', 'Aset & penyusutan'], ukuran);
    await page.locator('.akun-seimbang', { hasText: '✓ Neraca seimbang (aset = kewajiban + ekuitas).' }).waitFor();
    assert.match(await page.locator('.akun-ket').innerText(), /^Jurnal disusun otomatis/);
    // the asset the first round adds is disposed on its acquisition day
    const aset = await teksBaris(page.locator('.akun-neraca .kartu').first().locator('tr'));
    assert.deepEqual(aset.at(-1), ['', 'Jumlah aset', '95.000.000,00'], ukuran);
    const pertama = ukuran === 'desktop';
    assert.ok(await tidakMelebar(page), ukuran);

    await page.click('.akun-tab a:has-text("Laba rugi")');
    await page.locator('h2', { hasText: 'Laba rugi' }).waitFor();
    const rugi = await teksBaris(page.locator('.akun-saldo tr.jumlah'));
    assert.equal(rugi.at(-1)[1], 'RUGI', ukuran);
    if (pertama) assert.equal(rugi.at(-1)[2], '−5.000.000,00');
    assert.ok(page.url().includes('tab=labarugi'));

    await page.click('.akun-tab a:has-text("Neraca saldo")');
    await page.locator('.kartu table thead th', { hasText: 'Saldo' }).waitFor({ state: 'attached' });
    if (pertama) assert.equal(await page.locator('.kartu table tbody tr').count(), 3);

    // A manual journal: a third line, refused while unbalanced, then saved.
    await page.click('.akun-tab a:has-text("Jurnal")');
    await page.click('button:has-text("+ Jurnal umum")');
    const dlg = page.locator('.dialog', { hasText: 'Jurnal umum' });
    await dlg.locator('button:has-text("+ baris")').click();
    assert.equal(await dlg.locator('tbody tr').count(), 3, ukuran);
    await dlg.locator('input[placeholder^="mis. Setoran"]').fill('Pinjaman bank ' + ukuran);
    const baris = dlg.locator('tbody tr');
    await baris.nth(0).locator('select').selectOption('1-1100');
    await baris.nth(0).locator('[name=debet]').fill('150');
    await baris.nth(1).locator('select').selectOption('2-1500');
    await baris.nth(1).locator('[name=kredit]').fill('140');
    await dlg.locator('button:has-text("Simpan")').click();
    await dlg.locator('.galat-form', { hasText: 'Debet (150) dan kredit (140) harus sama.' }).waitFor();
    await baris.nth(1).locator('[name=kredit]').fill('150');
    await dlg.locator('button:has-text("Simpan")').click();
    await pesanTampil(page, 'Jurnal tersimpan.');
    await dlg.waitFor({ state: 'detached' });
    const ju = page.locator('details.akun-manual .akun-ju', { hasText: 'Pinjaman bank ' + ukuran });
    await ju.waitFor({ state: 'attached' });
    await page.locator('details.akun-manual summary').click();
    assert.ok(await page.locator('.akun-jurnal td', { hasText: 'Pinjaman bank ' + ukuran }).count() > 0, ukuran);
    // Cancelled with a reason: it stays listed, dimmed, with its reason.
    await ju.locator('button:has-text("Batalkan")').click();
    const tanya = page.locator('.dialog', { hasText: 'Batalkan jurnal' });
    await tanya.locator('input').fill('Salah akun');
    await tanya.locator('button:has-text("Simpan")').click();
    const batal = page.locator('.akun-ju.dibatalkan', { hasText: 'Pinjaman bank ' + ukuran });
    await batal.waitFor({ state: 'attached' });
    assert.match(await batal.textContent(), /Dibatalkan: Salah akun/);
    assert.equal(await batal.locator('button').count(), 0);
    assert.equal(await page.locator('.akun-jurnal td', { hasText: 'Pinjaman bank ' + ukuran }).count(), 0, ukuran);

    // An asset: added, then disposed through its edit dialog.
    await page.click('.akun-tab a:has-text("Aset & penyusutan")');
    await page.click('button:has-text("+ Aset tetap")');
    const da = page.locator('.dialog', { hasText: 'Aset tetap baru' });
    assert.equal(await da.locator('select[name=kelompok]').inputValue(), '2');
    await da.locator('input[name=nama]').fill('Dump truck ' + ukuran);
    await da.locator('input[name=tanggal]').fill(tahun + '-01-01');
    await da.locator('input[name=harga]').fill('abc');
    await da.locator('button:has-text("Simpan")').click();
    await da.locator('.galat-form', { hasText: 'Harga perolehan harus angka lebih dari 0.' }).waitFor();
    await da.locator('input[name=harga]').fill('96.000.000');
    await da.locator('button:has-text("Simpan")').click();
    await pesanTampil(page, 'Aset tersimpan.');
    const rAset = page.locator('.akun-aset tbody tr', { hasText: 'Dump truck ' + ukuran });
    await rAset.waitFor();
    assert.match(await rAset.innerText(), /2 · 8 th/);
    assert.match(await rAset.innerText(), /1\.000\.000,00/);
    await rAset.locator('button:has-text("Ubah")').click();
    const du = page.locator('.dialog', { hasText: 'Ubah aset' });
    await du.locator('input[name=lepas_tanggal]').fill(tahun + '-01-01');
    await du.locator('button:has-text("Simpan")').click();
    await pesanTampil(page, 'Aset tersimpan.');
    await page.locator('.akun-aset tbody tr', { hasText: 'Dump truck ' + ukuran }).locator('text=dilepas').waitFor();
    assert.ok(await tidakMelebar(page), ukuran);
    await ctx.close();
  }
});

test('akuntansi: hanya lihat tanpa tombol isian, tanpa hak kas ditolak', { skip: lewati }, async () => {
  for (const [ukuran, opsi] of UKURAN) {
    const ctx = await browser.newContext(opsi);
    // the director reads the cash section (L) but does not enter in it (no I)
    const page = await halamanMasuk(ctx, prog, direktur);
    await page.click('.chip-pengguna');
    await page.locator('.menu-turun a', { hasText: 'Akuntansi perusahaan' }).click();
    await page.locator('.akun-seimbang').waitFor();
    await ke(page, '#/akuntansi?tab=jurnal');
    await page.locator('.akun-jurnal').waitFor();
    assert.equal(await page.locator('button:has-text("+ Jurnal umum")').count(), 0, ukuran);
    await page.locator('details.akun-manual summary').click();
    assert.equal(await page.locator('.akun-ju button').count(), 0, ukuran);
    await ke(page, '#/akuntansi?tab=aset');
    await page.locator('.akun-aset').waitFor();
    assert.equal(await page.locator('button:has-text("+ Aset tetap")').count(), 0, ukuran);
    assert.equal(await page.locator('.akun-aset button').count(), 0, ukuran);
    await ctx.close();

    const ctx2 = await browser.newContext(opsi);
    const p2 = await halamanMasuk(ctx2, prog, sm);
    await p2.click('.chip-pengguna');
    assert.equal(await p2.locator('.menu-turun a', { hasText: 'Akuntansi' }).count(), 0, ukuran);
    const calls = [];
    p2.on('request', (r) => { if (r.url().includes('/api/akun.')) calls.push(r.url()); });
    await ke(p2, '#/akuntansi');
    await p2.locator('text=Peran Anda tidak berhak melihat akuntansi (bagian Kas).').waitFor();
    assert.deepEqual(calls, [], ukuran);
    await ctx2.close();
  }
});

test('akuntansi: aset dipilihkan bukti kas pembelian aset yang masih berlaku', { skip: lewati }, async () => {
  await op('kas.rekening_simpan', { id: 'bank-uji-aset-01', nama: 'Bank aset', jenis: 'bank', saldo_awal: 0 }, keu);
  const kas = async (id, kategori, keterangan) => {
    await op('kas.simpan', { id, arah: 'keluar', rekening_id: 'bank-uji-aset-01', tanggal: tahun + '-01-02', nilai: 25000000, kategori, keterangan }, keu);
    const k = await op('kas.baca', { id }, keu);
    if (k.status === 'diajukan') await op('kas.status', { id, aksi: 'setujui' }, direktur);
    if ((await op('kas.baca', { id }, keu)).status === 'disetujui') await op('kas.status', { id, aksi: 'bayar', tanggal: tahun + '-01-02' }, keu);
  };
  await kas('kas-uji-aset-0001', 'aset', 'Beli genset');
  await kas('kas-uji-alat-0001', 'alat', 'Sewa alat');
  const ctx = await browser.newContext(UKURAN[0][1]);
  const page = await halamanMasuk(ctx, prog, keu);
  await ke(page, '#/akuntansi?tab=aset');
  await page.click('button:has-text("+ Aset tetap")');
  const da = page.locator('.dialog', { hasText: 'Aset tetap baru' });
  const pilih = da.locator('select[name=kas_id]');
  await pilih.waitFor();
  // only the asset purchase is offered, besides "not bought from cash"
  const opsi = await pilih.locator('option').allTextContents();
  assert.equal(opsi.length, 2, opsi.join(' | '));
  assert.match(opsi[1], /Beli genset/);
  await da.locator('input[name=nama]').fill('Genset 20 kVA');
  await da.locator('input[name=harga]').fill('25.000.000');
  await pilih.selectOption('kas-uji-aset-0001');
  await da.locator('button:has-text("Simpan")').click();
  await pesanTampil(page, 'Aset tersimpan.');
  const d = await op('akun.aset_daftar', {}, keu);
  assert.equal(d.aset.find((a) => a.nama === 'Genset 20 kVA').kas_id, 'kas-uji-aset-0001');
  await ctx.close();
});
