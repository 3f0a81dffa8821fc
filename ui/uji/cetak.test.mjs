// The "Info proyek" tab, the company settings dialog, the print and export
// dialog and the estimate's print page, in a real browser against the
// program. The data are made with the real operations; only the BoQ check
// (no tender import exists yet), the contract stage and the desktop save are
// answered through page.route where the test needs a state the program
// cannot reach on its own.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, jawabOp, ke, tenang, pesanTampil, panggilPasti, batas } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const LAYAR = [['desktop', { width: 1280, height: 800 }], ['HP', { width: 390, height: 844 }]];

let prog, browser, sesi, A, B;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
const PT = {
  nama: 'CV Karya Mandiri Zozidazize', alamat: 'Jl. Veteran 12', kota: 'Surabaya', telepon: '031-555123',
  email: 'kantor@karyamandiri.co.id', direktur: 'Ir. Bambang Prasetyo, M.T.', jabatan: 'Direktur',
};

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  const contoh = (await op('info')).contoh[0].id;
  A = (await op('proyek.buat', { nama: 'Rumah Dinas Camat', contoh, lokasi: 'Kota Jakarta Pusat', tahun: 2027, pemilik: 'Pemkot Jakarta Pusat' })).id;
  await op('jadwal.otomatis', { proyek_id: A, minggu: '12' });
  // A lump sum priced from a breakdown of two groups, overhead included.
  await op('harga.rincian_simpan', {
    proyek_id: A, kode: 'M.0007', judul: 'Rincian biaya penerapan SMKK', termasuk_bu: true, baris: [
      { kelompok: 'Penyiapan dokumen penerapan SMKK', uraian: 'Pembuatan RKK', satuan: 'set', volume: 1, harga: 1500000 },
      { kelompok: 'Alat pelindung kerja (APK) dan alat pelindung diri (APD)', uraian: 'Helm pelindung', satuan: 'bh', volume: 10, harga: 75000 },
      { kelompok: 'Alat pelindung kerja (APK) dan alat pelindung diri (APD)', uraian: 'Rompi keselamatan', satuan: 'bh', volume: 10, harga: 60000 },
    ],
  });
  // Markup in a name must stay text on every screen and sheet.
  B = (await op('proyek.buat', { nama: 'Aula <i>Serbaguna</i> & "Kantor"', contoh, lokasi: 'Kota Surabaya' })).id;
  await op('jadwal.otomatis', { proyek_id: B, minggu: '8' });
  await op('perusahaan.ubah', PT);
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

// Waits until a condition on the test's own records holds.
async function sampai(syarat, waktu = batas(10000)) {
  for (const akhir = Date.now() + waktu; !syarat();) {
    if (Date.now() > akhir) throw new Error('kondisi tidak tercapai');
    await new Promise((ok) => setTimeout(ok, 50));
  }
}
// Closes a context without failing on requests still held by a route (the
// revision poll or a redraw may be reading when the test ends).
async function tutup(ctx) {
  for (const p of ctx.pages()) await p.unrouteAll({ behavior: 'ignoreErrors' });
  await ctx.unrouteAll({ behavior: 'ignoreErrors' });
  await ctx.close();
}
// Records the arguments of every call of one operation while letting it through.
async function catatOp(page, nama) {
  const catatan = [];
  await page.route('**/api/' + nama, (route) => {
    catatan.push(JSON.parse(route.request().postData() || '{}'));
    return route.fallback();
  });
  return catatan;
}
async function bukaInfo(page, id) {
  await ke(page, '#/proyek/' + id + '/info');
  await page.locator('#info-data input[name=nama]').waitFor();
}

test('Info proyek: hanya isian yang berubah dikirim, lokasi baru menawarkan harga otomatis', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: LAYAR[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  const ubah = await catatOp(page, 'proyek.ubah');
  const otomatis = await catatOp(page, 'harga.otomatis');
  await bukaInfo(page, A);
  assert.equal(await page.locator('#info-sektor').innerText(), 'Cipta Karya · pustaka CK-2025 (AHSP Cipta Karya 2025, Permen PUPR 8/2023)');
  assert.deepEqual(await page.evaluate(() => ['oh', 'ppn', 'hps'].map((n) => document.querySelector(`#badan-tab input[name=${n}]`).value)
    .concat(document.querySelector('#badan-tab select[name=rhs]').value)), ['10', '11', '', '0']);
  assert.equal(await page.locator('#badan-tab a', { hasText: 'Jejak perubahan proyek ini' }).getAttribute('href'), '#/pengguna/jejak/' + A);

  // Nothing changed: nothing is sent.
  await page.click('button:has-text("Simpan perubahan")');
  await pesanTampil(page, 'Info proyek disimpan.');
  assert.equal(ubah.length, 0);

  // Two fields changed: only those two, and the location stays, so no question.
  await page.fill('#badan-tab input[name=pemilik]', 'Suku Dinas Perumahan');
  await page.fill('#badan-tab input[name=hps]', '1.234.567.890,5');
  await page.click('button:has-text("Simpan perubahan")');
  await pesanTampil(page, 'Info proyek disimpan.');
  await page.locator('.kepala-proyek', { hasText: 'Suku Dinas Perumahan' }).waitFor();
  assert.deepEqual(ubah, [{ id: A, pemilik: 'Suku Dinas Perumahan', hps: '1.234.567.890,5' }]);
  assert.equal(await page.locator('.dialog').count(), 0);
  let pr = (await op('proyek.buka', { id: A })).proyek;
  assert.deepEqual([pr.pemilik, pr.hps, pr.oh, pr.ppn], ['Suku Dinas Perumahan', 1234567890.5, 10, 11]);
  // The HPS comes back with two decimals and is not resent when untouched.
  assert.equal(await page.inputValue('#badan-tab input[name=hps]'), '1.234.567.890,50');

  // A new location: declining keeps the prices.
  const harga = async () => (await op('harga.daftar', { proyek_id: A })).harga.map((x) => [x.kode, x.harga]);
  const hargaAwal = await harga();
  const pilihKota = async (prov, kota) => {
    await page.selectOption('#badan-tab select[aria-label=Provinsi]', { label: prov });
    await page.selectOption('#badan-tab select[aria-label="Kabupaten/kota"]', kota);
  };
  await pilihKota('Jawa Barat', 'Kab. Bandung');
  await page.click('button:has-text("Simpan perubahan")');
  const tanya = page.locator('.dialog', { hasText: 'Lokasi berubah' });
  await tanya.locator('p', { hasText: 'Terapkan harga otomatis untuk Kab. Bandung? Harga yang Anda isi sendiri tidak ditimpa.' }).waitFor();
  await tanya.locator('button:has-text("Batal")').click();
  await page.locator('.kepala-proyek', { hasText: 'Kab. Bandung' }).waitFor();
  assert.deepEqual(ubah.at(-1), { id: A, lokasi: 'Kab. Bandung' });
  assert.equal(otomatis.length, 0);
  assert.deepEqual(await harga(), hargaAwal);

  // Another one, agreed: the automatic prices follow the new index.
  await page.locator('#info-data input[name=nama]').waitFor();
  await pilihKota('Jawa Barat', 'Kota Bandung');
  await page.click('button:has-text("Simpan perubahan")');
  await tanya.locator('button:has-text("Terapkan")').click();
  await page.locator('.kepala-proyek', { hasText: 'Kota Bandung' }).waitFor();
  assert.equal(otomatis.length, 1);
  assert.equal(otomatis[0].proyek_id, A);
  const auto = (await op('harga.daftar', { proyek_id: A })).harga.filter((x) => x.otomatis);
  assert.ok(auto.length > 0);
  for (const x of auto) assert.match(x.sumber, /Kota Bandung \(119,75\)/);

  // A refusal shows the server's words and keeps the typed value.
  await page.locator('#info-data input[name=nama]').waitFor();
  await page.fill('#badan-tab input[name=oh]', '120');
  await page.click('button:has-text("Simpan perubahan")');
  await pesanTampil(page, 'Persentase harus antara 0 dan 100.', { galat: true });
  assert.equal(await page.inputValue('#badan-tab input[name=oh]'), '120');
  pr = (await op('proyek.buka', { id: A })).proyek;
  assert.deepEqual([pr.oh, pr.lokasi], [10, 'Kota Bandung']);
  // Put back for the printed documents below.
  await op('proyek.ubah', { id: A, lokasi: 'Kota Jakarta Pusat' });
  await op('harga.otomatis', { proyek_id: A });
  await tutup(ctx);
});

test('Info proyek dalam tahap kontrak: BU&K, PPN dan pembulatan terkunci dan tidak dikirim', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: LAYAR[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  await page.route('**/api/proyek.buka', async (route) => {
    const r = await route.fetch();
    const j = await r.json();
    if (j.hasil && j.hasil.proyek) j.hasil.proyek.tahap = 'kontrak';
    await route.fulfill({ response: r, json: j });
  });
  const ubah = await catatOp(page, 'proyek.ubah');
  await bukaInfo(page, B);
  const kunci = await page.evaluate(() => ['input[name=oh]', 'input[name=ppn]', 'select[name=rhs]']
    .map((s) => document.querySelector('#info-hitung ' + s).disabled));
  assert.deepEqual(kunci, [true, true, true]);
  assert.equal(await page.locator('#info-hitung .bantu', { hasText: 'Dikunci karena sudah kontrak.' }).count(), 3);
  await page.fill('#badan-tab input[name=tahun]', '2028');
  await page.click('button:has-text("Simpan perubahan")');
  await pesanTampil(page, 'Info proyek disimpan.');
  assert.deepEqual(ubah, [{ id: B, tahun: '2028' }]);
  assert.equal((await op('proyek.buka', { id: B })).proyek.tahun, 2028);
  await tutup(ctx);
});

test('Hapus proyek: hanya untuk hak proyek S, juga di tab hanya-lihat, lalu kembali ke daftar', { skip: lewati }, async () => {
  await op('pengguna.simpan', { nama: 'Andi Pratama', login: 'andi', sandi: 'sandi-andi-1', peran: ['estimator'], proyek: [A] });
  const andi = (await op('sesi.masuk', { login: 'andi', sandi: 'sandi-andi-1' }, '')).sesi;
  const ctx = await browser.newContext({ viewport: LAYAR[1][1] });
  let page = await halamanMasuk(ctx, prog, andi);
  await bukaInfo(page, A);
  assert.equal(await page.locator('#info-hapus').count(), 0);
  assert.equal(await page.locator('text=Jejak perubahan proyek ini').count(), 0);
  await page.close();

  // A director alone may approve but not fill in: the tab is read-only, and
  // the delete button, which follows the approve right, stays.
  await op('pengguna.simpan', { nama: 'Dewi Lestari', login: 'dewi', sandi: 'sandi-dewi-1', peran: ['direktur'] });
  const dewi = (await op('sesi.masuk', { login: 'dewi', sandi: 'sandi-dewi-1' }, '')).sesi;
  const C = (await op('proyek.buat', { nama: 'Gudang "Lama"' })).id;
  page = await halamanMasuk(ctx, prog, dewi);
  await bukaInfo(page, C);
  await page.locator('.lencana', { hasText: 'Hanya lihat' }).waitFor();
  assert.equal(await page.locator('button:has-text("Simpan perubahan")').isVisible(), false);
  await page.click('#info-hapus button:has-text("Hapus proyek…")');
  const d = page.locator('.dialog', { hasText: 'Hapus proyek?' });
  await d.locator('p', { hasText: 'Proyek "Gudang "Lama"" beserta seluruh RAB dan harga dasarnya akan dihapus permanen. Tindakan ini tidak bisa dibatalkan.' }).waitFor();
  assert.match(await d.locator('button:has-text("Hapus permanen")').getAttribute('class'), /bahaya/);
  await d.locator('button:has-text("Hapus permanen")').click();
  await pesanTampil(page, 'Proyek dihapus.');
  await page.waitForFunction(() => location.hash === '#/');
  assert.ok(!(await op('proyek.daftar')).some((p) => p.id === C));
  await tutup(ctx);
});

test('Pengaturan perusahaan: sepuluh nilai tersimpan, penolakan membiarkan dialog terbuka', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: LAYAR[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  const ubah = await catatOp(page, 'perusahaan.ubah');
  await page.evaluate(() => globalThis.KESTROVA.LAYAR.dialogPerusahaan());
  const d = page.locator('.dialog', { hasText: 'Pengaturan perusahaan' });
  await d.locator('p', { hasText: 'Dipakai sebagai kop dan tanda tangan di semua dokumen cetak. Zona waktu menentukan "hari ini" di server (umur tagihan, laporan harian).' }).waitFor();
  // Filled from the stored profile; no zone stored yet means WIB.
  assert.equal(await d.locator('input[name=nama]').inputValue(), PT.nama);
  assert.equal(await d.locator('input[name=direktur]').inputValue(), PT.direktur);
  assert.equal(await d.locator('select[name=zona]').inputValue(), 'WIB');
  assert.equal(await d.locator('input[name=npwp]').getAttribute('placeholder'), 'untuk faktur & bukti potong Coretax');

  await d.locator('input[name=npwp]').fill('01.234.567.8-901.23');
  await d.locator('button:has-text("Simpan")').click();
  await pesanTampil(page, 'NPWP perusahaan harus 16 digit (format Coretax).', { galat: true });
  assert.equal(await d.locator('input[name=npwp]').inputValue(), '01.234.567.8-901.23');

  const baru = {
    nama: 'PT Bangun Nusantara Zozidazize', alamat: 'Jl. Diponegoro 7', kota: 'Denpasar', telepon: '0361-223344',
    email: 'info@bangun.co.id', direktur: 'Dr. Ir. Made Wirawan', jabatan: 'Direktur Utama',
    npwp: '0123.4567.8901.2345', nitku: '0123456789012345000000', zona: 'WITA',
  };
  for (const [k, v] of Object.entries(baru)) {
    if (k === 'zona') await d.locator('select[name=zona]').selectOption(v);
    else await d.locator(`input[name=${k}]`).fill(v);
  }
  await d.locator('button:has-text("Simpan")').click();
  await pesanTampil(page, 'Pengaturan perusahaan disimpan.');
  assert.equal(await page.locator('.dialog').count(), 0);
  assert.deepEqual(ubah.at(-1), baru);
  assert.deepEqual(await op('perusahaan.baca'), baru);
  await op('perusahaan.ubah', { ...PT, npwp: '', nitku: '', zona: 'WIB' });
  await tutup(ctx);
});

test('Dialog cetak: tanpa centang ditolak, centangan menjadi alamat cetak urut tabel', { skip: lewati }, async () => {
  for (const [nama, viewport] of LAYAR) {
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    await bukaInfo(page, A);
    await page.click('.kepala-proyek button:has-text("Cetak / Ekspor")');
    const d = page.locator('.dialog', { hasText: 'Cetak / Ekspor dokumen penawaran' });
    await d.waitFor();
    const kotak = d.locator('input[name=dok]');
    assert.deepEqual(await kotak.evaluateAll((xs) => xs.map((x) => [x.value, x.checked])), [
      ['rekap', true], ['rab', true], ['hsp', true], ['analisa', true], ['harga', true], ['rincian', true],
      ['kebutuhan', false], ['jadwal', false]], nama);
    await d.locator('p', { hasText: 'PDF: tekan Cetak di pratinjau, lalu pilih printer "Microsoft Print to PDF" / "Simpan sebagai PDF". Excel berisi semua dokumen dalam lembar terpisah.' }).waitFor();
    for (const k of await kotak.all()) await k.uncheck();
    await d.locator('button:has-text("Pratinjau & cetak")').click();
    await pesanTampil(page, 'Pilih minimal satu dokumen.', { galat: true });
    assert.equal(await d.count(), 1);
    await d.locator('input[value=kebutuhan]').check();
    await d.locator('input[value=rekap]').check();
    await d.locator('button:has-text("Pratinjau & cetak")').click();
    await page.waitForFunction((a) => location.hash === '#/proyek/' + a + '/cetak/rekap,kebutuhan', A);
    await page.locator('.lembar[data-dok=kebutuhan]').waitFor();
    assert.equal(await page.locator('.dialog').count(), 0);
    await tutup(ctx);
  }
});

// A browser on another computer: no desktop token in the page. The program
// only answers its own window, so the token is added to each request on the
// way, outside the page.
async function halamanBrowser(viewport) {
  const ctx = await browser.newContext({ viewport, acceptDownloads: true });
  await ctx.route('**/api/**', (route) => route.continue({ headers: { ...route.request().headers(), 'x-token': prog.token } }));
  const page = await ctx.newPage();
  await page.goto(prog.asal + '/#/');
  await page.evaluate((s) => sessionStorage.setItem('erp-sesi', s), sesi);
  await page.reload();
  await page.locator('.chip-pengguna').waitFor();
  assert.equal(await page.evaluate(() => globalThis.KESTROVA.DESKTOP), false);
  return { ctx, page };
}
async function bukaEkspor(page, id) {
  await bukaInfo(page, id);
  await page.click('.kepala-proyek button:has-text("Cetak / Ekspor")');
  const d = page.locator('.dialog', { hasText: 'Cetak / Ekspor dokumen penawaran' });
  await d.waitFor();
  return d;
}

test('Ekspor di browser: buku Excel dan penawaran BoQ terunduh', { skip: lewati }, async () => {
  for (const [nama, viewport] of LAYAR) {
    const { ctx, page } = await halamanBrowser(viewport);
    const d = await bukaEkspor(page, A);
    // Waiting for the download and pressing the button together: the
    // file may arrive before a later wait could start.
    const tekanUnduh = async (label) => (await Promise.all([page.waitForEvent('download'), d.locator(`button:has-text("${label}")`).click()]))[0];
    let f = await tekanUnduh('Unduh Excel (semua)');
    assert.equal(f.suggestedFilename(), 'RAB - Rumah Dinas Camat.xlsx', nama);
    assert.equal(readFileSync(await f.path()).subarray(0, 2).toString(), 'PK');
    await pesanTampil(page, 'Excel diunduh: RAB - Rumah Dinas Camat.xlsx');

    f = await tekanUnduh('Penawaran sesuai BoQ (Excel)');
    assert.equal(f.suggestedFilename(), 'Penawaran sesuai BoQ - Rumah Dinas Camat.xlsx');
    await pesanTampil(page, 'Excel penawaran diunduh: Penawaran sesuai BoQ - Rumah Dinas Camat.xlsx (RAB tidak diimpor dari BoQ: nomor mengikuti RAB)');
    assert.equal(await d.count(), 1);
    await tutup(ctx);
  }
});

test('Penawaran BoQ: dua belas perbedaan, delapan tampil; menolak tidak mengunduh', { skip: lewati }, async () => {
  const { ctx, page } = await halamanBrowser(LAYAR[0][1]);
  const berubah = [
    { no: '1.1', uraian: 'Galian tanah', beda: ['volume 10 → 12', 'satuan m3 → m2'] },
    { no: null, uraian: 'Urugan pasir', beda: ['uraian diubah'] },
    ...['2.1', '2.2', '2.3', '2.4'].map((no) => ({ no, uraian: 'Beton ' + no, beda: ['volume'] })),
  ];
  const tambahan = ['Pagar', 'Gapura', 'Taman', 'Parkir', 'Pos jaga'].map((uraian) => ({ uraian, volume: 1, satuan: 'ls' }));
  await jawabOp(page, 'rab.boq_cek', async () => [200, { hasil: { ada_boq: true, sesuai: false, hilang: 2, berubah, tambahan } }]);
  const ekspor = await catatOp(page, 'ekspor.penawaran_boq');
  const d = await bukaEkspor(page, A);
  await d.locator('button:has-text("Penawaran sesuai BoQ (Excel)")').click();
  const tanya = page.locator('.dialog', { hasText: 'RAB berbeda dengan BoQ' });
  const teks = await tanya.locator('p').innerText();
  assert.equal(teks, 'Penawaran harus sama dengan BoQ dokumen pemilihan. Perbedaan: ' + [
    '2 pekerjaan BoQ tidak ada lagi di RAB',
    '1.1 Galian tanah: berubah dari BoQ (volume 10 → 12; satuan m3 → m2)',
    ' Urugan pasir: berubah dari BoQ (uraian diubah)'.trim(),
    '2.1 Beton 2.1: berubah dari BoQ (volume)', '2.2 Beton 2.2: berubah dari BoQ (volume)',
    '2.3 Beton 2.3: berubah dari BoQ (volume)', '2.4 Beton 2.4: berubah dari BoQ (volume)',
    'Pagar: bukan dari BoQ'].join(' · ') + ' · dan 4 lagi. Daftar lengkap ada di lembar "Pemeriksaan".');
  await tanya.locator('button:has-text("Batal")').click();
  await tanya.waitFor({ state: 'detached' });
  assert.equal(await d.count(), 1);

  const unduh = page.waitForEvent('download');
  await d.locator('button:has-text("Penawaran sesuai BoQ (Excel)")').click();
  await tanya.locator('button:has-text("Tetap unduh")').click();
  assert.equal((await unduh).suggestedFilename(), 'Penawaran sesuai BoQ - Rumah Dinas Camat.xlsx');
  // Declining the first time sent nothing: only the agreed export reached the server.
  assert.equal(ekspor.length, 1);
  // An imported project says no more than the file name.
  await pesanTampil(page, /^Excel penawaran diunduh: Penawaran sesuai BoQ - Rumah Dinas Camat\.xlsx$/);
  await tutup(ctx);
});

test('Ekspor di jendela desktop: tersimpan di Unduhan, gagal tetap di dialog', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: LAYAR[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  const simpan = [], buka = [];
  await jawabOp(page, 'desktop.simpan', async (a) => { simpan.push(a); return [200, { hasil: { nama: a.nama, jalur: '/home/budi/Unduhan/' + a.nama } }]; });
  await jawabOp(page, 'desktop.buka', async (a) => { buka.push(a); return [200, { hasil: { ok: true } }]; });
  const d = await bukaEkspor(page, A);
  await d.locator('button:has-text("Unduh Excel (semua)")').click();
  await pesanTampil(page, 'Tersimpan di Unduhan: RAB - Rumah Dinas Camat.xlsx');
  assert.equal(simpan.length, 1);
  assert.equal(simpan[0].nama, 'RAB - Rumah Dinas Camat.xlsx');
  assert.equal(Buffer.from(simpan[0].data, 'base64').subarray(0, 2).toString(), 'PK');
  await page.click('#pesan button:has-text("Buka folder")');
  await sampai(() => buka.length > 0);
  assert.deepEqual(buka, [{ jalur: '/home/budi/Unduhan/RAB - Rumah Dinas Camat.xlsx' }]);
  assert.equal(await page.locator('#pesan', { hasText: 'Excel diunduh' }).count(), 0);

  await jawabOp(page, 'ekspor.excel', async () => [422, { galat: 'Gagal membuat Excel: disk penuh' }]);
  await d.locator('button:has-text("Unduh Excel (semua)")').click();
  await pesanTampil(page, 'Gagal membuat Excel: disk penuh', { galat: true });
  assert.equal(await d.count(), 1);
  assert.equal(simpan.length, 1);
  await tutup(ctx);
});

// The schedule screen supplies the S-curve drawing; until it is in the
// build, a stand-in records what the schedule sheet asks of it.
async function siapkanKurva(page) {
  return page.evaluate(() => {
    const K = globalThis.KESTROVA;
    if (typeof K.kurvaS === 'function') return true;
    K.kurvaS = (a) => {
      window.argKurva = a;
      const s = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
      s.setAttribute('aria-label', 'Kurva S rencana');
      return s;
    };
    return false;
  });
}
const dokLembar = (page) => page.locator('.kertas > .lembar').evaluateAll((xs) => xs.map((x) => x.dataset.dok + (x.classList.contains('lanskap') ? ' (lanskap)' : '')));

test('Halaman cetak RAB: delapan dokumen tersusun, tema tersimpan', { skip: lewati }, async () => {
  const L = await op('laporan', { proyek_id: A });
  for (const [nama, viewport] of LAYAR) {
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    const kurvaAsli = await siapkanKurva(page);
    await ke(page, '#/proyek/' + A + '/cetak/rekap,rab,hsp,analisa,harga,rincian,kebutuhan,jadwal');
    await page.locator('.lembar[data-dok=jadwal]').waitFor();
    assert.ok(await page.evaluate(() => document.body.classList.contains('mode-cetak')));
    assert.equal((await page.locator('#jejak').innerText()).replace(/\s+/g, ' '), 'Proyek › Rumah Dinas Camat › Cetak');
    assert.equal(await page.locator('#jejak a', { hasText: 'Rumah Dinas Camat' }).getAttribute('href'), '#/proyek/' + A + '/rab');
    assert.deepEqual(await dokLembar(page), ['sampul', 'rekap', 'rab', 'hsp', 'analisa', 'harga', 'rincian', 'kebutuhan', 'jadwal (lanskap)'], nama);
    assert.equal(await page.locator('.alat-cetak .redup').innerText(), '8 dokumen');
    assert.equal(await page.locator('.alat-cetak a', { hasText: '← Kembali' }).getAttribute('href'), '#/proyek/' + A + '/rab');

    // Letterhead and signature from the company profile.
    const rekap = page.locator('.lembar[data-dok=rekap]');
    assert.match(await rekap.locator('.kop .pt').innerText(), /CV Karya Mandiri Zozidazize\s+Jl\. Veteran 12, Surabaya\s+Telp\. 031-555123 · kantor@karyamandiri\.co\.id/);
    assert.equal(await rekap.locator('.kop .judul-dok').innerText(), 'REKAPITULASI RENCANA ANGGARAN BIAYA');
    const rupa = await rekap.locator('tbody tr').evaluateAll((xs) => xs.map((x) => [...x.cells].map((c) => c.textContent)));
    assert.equal(rupa.length, L.rab.bagian.length + 4);
    assert.deepEqual(rupa.slice(-4).map((r) => r[0]), ['Jumlah', 'PPN 11%', 'Total', 'Dibulatkan']);
    assert.equal(rupa.at(-1)[1], await page.evaluate((x) => globalThis.KESTROVA.rp(x), L.rab.dibulatkan));
    assert.equal(await rekap.locator('.terbilang').innerText(), 'Terbilang: ' + L.rab.terbilang);
    const ttd = await rekap.locator('.ttd').innerText();
    assert.match(ttd, /^Surabaya, \d{1,2} [A-Z][a-z]+ \d{4}\nCV Karya Mandiri Zozidazize\n+Ir\. Bambang Prasetyo, M\.T\.\nDirektur$/);

    // The RAB: a section row, then its items with code, volume and unit price.
    const rab = page.locator('.lembar[data-dok=rab] tbody tr');
    const jumlahItem = L.rab.bagian.reduce((s, b) => s + b.item.length, 0);
    assert.equal(await rab.count(), L.rab.bagian.length + jumlahItem + 3);
    const it = L.rab.bagian[0].item[0];
    assert.deepEqual(await rab.nth(1).evaluate((x) => [...x.cells].map((c) => c.textContent)),
      await page.evaluate((i) => { const K = globalThis.KESTROVA; return [i.no, i.uraian, i.kode, K.ang(i.volume), i.satuan, K.rp2(i.hs), K.rp(i.jumlah)]; }, it));
    assert.equal(await page.locator('.lembar[data-dok=rab] .ttd').count(), 1);
    assert.equal(await page.locator('.lembar[data-dok=hsp] tbody tr').count(), L.analisa.length);
    assert.equal(await page.locator('.lembar[data-dok=analisa] .blok-analisa').count(), L.analisa.length);
    assert.match(await page.locator('.lembar[data-dok=analisa] .judul-analisa').first().innerText(), new RegExp('^' + L.analisa[0].kode.replace(/\./g, '\\.') + ' — .+ · per 1 .+ · AHSP PUPR$'));
    assert.equal(await page.locator('.lembar[data-dok=harga] p').first().innerText(), 'Harga acuan × IKK Kota Jakarta Pusat (119,26) ÷ 100, kecuali yang diisi sendiri.');
    assert.match(await page.locator('.lembar[data-dok=harga] tbody').innerText(), /Otomatis \(IKK\)/);

    // The breakdown: groups in order of first use, rows numbered within them.
    const rincian = page.locator('.lembar[data-dok=rincian]');
    assert.equal(await rincian.locator('.judul-dok').innerText(), 'RINCIAN BIAYA PENERAPAN SMKK');
    assert.match(await rincian.locator('.bagian-rincian > p').first().innerText(), /^Pasir Beton \(M\.0007\)\. Jumlah sudah termasuk biaya umum & keuntungan 10%\.$/);
    const rr = await rincian.locator('tbody tr').evaluateAll((xs) => xs.map((x) => [...x.cells].map((c) => c.textContent).join('|')));
    assert.deepEqual(rr, [
      '1|Penyiapan dokumen penerapan SMKK', '1.1|Pembuatan RKK|set|1|Rp 1.500.000|Rp 1.500.000',
      'Subtotal Penyiapan dokumen penerapan SMKK|Rp 1.500.000',
      '2|Alat pelindung kerja (APK) dan alat pelindung diri (APD)', '2.1|Helm pelindung|bh|10|Rp 75.000|Rp 750.000',
      '2.2|Rompi keselamatan|bh|10|Rp 60.000|Rp 600.000', 'Subtotal Alat pelindung kerja (APK) dan alat pelindung diri (APD)|Rp 1.350.000',
      'JUMLAH|Rp 2.850.000']);
    assert.equal(await rincian.locator('.ttd').count(), 1);
    assert.deepEqual((await page.locator('.lembar[data-dok=kebutuhan] tr.tt td:first-child').allInnerTexts()),
      ['Biaya langsung', 'Biaya umum dan keuntungan 10%', 'Pekerjaan tanpa rincian', 'Jumlah (RAB sebelum PPN)']);

    // The schedule: one narrow column per week, the plan rows and the curve.
    const jadwal = page.locator('.lembar[data-dok=jadwal]');
    assert.equal(await jadwal.locator('thead th.mg').count(), L.jadwal.jumlah_minggu);
    assert.equal(await jadwal.locator('tbody tr').count(), L.jadwal.item.length + 2);
    assert.ok(await jadwal.locator('td.mg.isi').count() > 0);
    assert.equal(await jadwal.locator('tr', { hasText: 'Rencana per minggu (%)' }).locator('td').nth(1).innerText(), '100');
    assert.equal(await jadwal.locator('.kurva-cetak p').innerText(), 'Kurva S rencana · kumulatif bobot per minggu');
    await jadwal.locator('svg[aria-label="Kurva S rencana"]').waitFor();
    if (!kurvaAsli) {
      const a = await page.evaluate(() => window.argKurva);
      assert.deepEqual(a, { minggu: L.jadwal.minggu, kumulatif: L.jadwal.kumulatif, realisasi: null });
    }

    // Themes: the formal one hides the cover and locks the accent; the
    // choice is kept on the device and survives a reload.
    await page.evaluate(() => localStorage.removeItem('erp-tema-cetak'));
    await page.reload();
    await page.locator('.lembar[data-dok=jadwal]').waitFor();
    const sampul = page.locator('.lembar.sampul');
    assert.equal(await sampul.isVisible(), false);
    assert.equal(await page.locator('select[name=warna]').isDisabled(), true);
    await page.selectOption('select[name=tema]', 'blok');
    await page.selectOption('select[name=warna]', 'bata');
    assert.equal(await sampul.isVisible(), true);
    assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('erp-tema-cetak'))), { tema: 'blok', warna: 'bata' });
    assert.match(await sampul.innerText(), /CV Karya Mandiri Zozidazize\nJl\. Veteran 12 · Surabaya · Telp\. 031-555123/);
    assert.match(await sampul.locator('.sampul-info').innerText(),
      new RegExp('Nilai penawaran\\s+' + (await page.evaluate((x) => globalThis.KESTROVA.rp(x), L.rab.dibulatkan)).replace(/\./g, '\\.') + ' \\(termasuk PPN 11%\\)'));
    assert.equal((await sampul.locator('.sampul-isi li').allInnerTexts()).length, 8);
    assert.match(await sampul.locator('.sampul-bawah').innerText(), /^Surabaya, \d{1,2} [A-Z][a-z]+ \d{4}\s+Ir\. Bambang Prasetyo, M\.T\. · Direktur$/);
    await page.reload();
    await page.locator('.lembar[data-dok=jadwal]').waitFor();
    assert.equal(await page.inputValue('select[name=tema]'), 'blok');
    assert.equal(await page.locator('.kertas').evaluate((k) => [k.className, k.style.getPropertyValue('--aksen')].join(' ')), 'kertas tema-blok #9a3b16');
    if (nama === 'HP') {
      // The A4 sheet keeps its layout and is shown whole, shrunk to the
      // phone's width, instead of being cut at the right edge (measured in
      // the frame after the sheets are drawn: that is when they shrink).
      await tenang(page);
      const [lebarLembar, lebarTampak, gulir] = await page.locator('.kertas').evaluate((k) => {
        const l = k.querySelector('.lembar');
        return [l.offsetWidth, l.getBoundingClientRect().width, k.scrollWidth - k.clientWidth];
      });
      assert.ok(lebarLembar > 700 && lebarTampak < 390, lebarLembar + ' ' + lebarTampak);
      assert.ok(gulir <= 1, String(gulir));
    }
    // Printing shows the sheets only, the schedule on its landscape page.
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.locator('.alat-cetak').isVisible(), false);
    assert.equal(await jadwal.evaluate((x) => getComputedStyle(x).page), 'lanskap');
    await page.evaluate(() => localStorage.removeItem('erp-tema-cetak'));
    await tutup(ctx);
  }
});

test('Halaman cetak: kunci tak dikenal diabaikan, rincian kosong tanpa lembar, teks tetap teks', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: LAYAR[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  await siapkanKurva(page);
  await page.evaluate(() => localStorage.setItem('erp-tema-cetak', JSON.stringify({ tema: 'garis', warna: 'laut' })));

  const kasus = [
    ['jadwal,xxx,rab', ['sampul', 'jadwal (lanskap)', 'rab'], '2 dokumen', ['Jadwal pelaksanaan dan kurva S', 'Rencana Anggaran Biaya']],
    ['rekap,rincian', ['sampul', 'rekap'], '1 dokumen', ['Rekapitulasi RAB', 'Rincian biaya SMKK & lump sum (bila ada)']],
    ['', ['sampul', 'rekap', 'rab'], '2 dokumen', ['Rekapitulasi RAB', 'Rencana Anggaran Biaya']],
  ];
  for (const [kunci, lembar, teks, isi] of kasus) {
    await ke(page, '#/proyek/' + B + '/cetak' + (kunci ? '/' + kunci : ''));
    await page.locator('.alat-cetak .redup', { hasText: teks }).waitFor();
    assert.deepEqual(await dokLembar(page), lembar, kunci);
    assert.deepEqual(await page.locator('.sampul-isi li').allInnerTexts(), isi, kunci);
    // The name holds markup characters; they are printed, not obeyed.
    assert.equal(await page.locator('.sampul-proyek').innerText(), 'Aula <i>Serbaguna</i> & "Kantor"');
    assert.equal(await page.locator('.kertas i', { hasText: 'Serbaguna' }).count(), 0);
    await ke(page, '#/');
    await page.waitForFunction(() => !document.querySelector('.kertas'));
  }

  // A project that cannot be read: its message, and no print page.
  await ke(page, '#/proyek/tidak-ada/cetak');
  await pesanTampil(page, 'Proyek tidak ditemukan.', { galat: true });
  assert.equal(await page.locator('.kertas').count(), 0);
  assert.equal(await page.evaluate(() => document.body.classList.contains('mode-cetak')), false);
  await tutup(ctx);
});

// A print page whose reads come back after the user has gone on: the screen
// now shown stays, without sheets or the print mode. The estimate's print
// page reads everything in one call; the other print pages read the company
// and the project first.
test('Halaman cetak yang datanya terlambat tidak menimpa layar sesudahnya', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: LAYAR[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  const info = async (alamat) => {
    await page.locator('#info-data input[name=nama]').waitFor();
    return async () => {
      assert.equal(await page.locator('.kertas').count(), 0, alamat);
      assert.equal(await page.evaluate(() => document.body.classList.contains('mode-cetak')), false, alamat);
      assert.equal(await page.locator('#info-data input[name=nama]').inputValue(), 'Rumah Dinas Camat', alamat);
    };
  };
  // The page now shown is itself a print page of another document: only its
  // sheets stand once the first one's read comes back.
  const cetakLain = (dok, bukan) => async (alamat) => {
    await page.locator(`.kertas .lembar[data-dok=${dok}]`).waitFor();
    return async () => {
      assert.equal(await page.locator(`.kertas .lembar[data-dok=${bukan}]`).count(), 0, alamat);
      assert.equal(await page.locator(`.kertas .lembar[data-dok=${dok}]`).count(), 1, alamat);
      assert.equal(await page.locator('.kertas').count(), 1, alamat);
    };
  };
  for (const [alamat, nama, lalu, tunggu] of [
    ['/cetak/rekap,rab', 'laporan', '/info', info],
    ['/cetak-rap', 'perusahaan.baca', '/info', info],
    ['/cetak/rekap,rab', 'laporan', '/cetak-besi', cetakLain('besi', 'rekap')],
    ['/cetak-besi', 'perusahaan.baca', '/cetak/rekap', cetakLain('rekap', 'besi')],
  ]) {
    let lepas, sampaiDitahan;
    const ditahan = new Promise((ok) => { lepas = ok; });
    const tiba = new Promise((ok) => { sampaiDitahan = ok; });
    let sekali = false;
    await page.route('**/api/' + nama, async (route) => {
      if (sekali) return route.fallback();
      sekali = true;
      const jawab = await route.fetch();
      sampaiDitahan();
      await ditahan;
      return route.fulfill({ response: jawab });
    });
    await ke(page, '#/');
    await page.evaluate((a) => { location.hash = a; }, '#/proyek/' + A + alamat);
    await tiba;
    await page.evaluate((a) => { location.hash = a; }, '#/proyek/' + A + lalu);
    const periksa = await tunggu(alamat + ' → ' + lalu);
    lepas();
    await tenang(page);
    await periksa();
    await page.unroute('**/api/' + nama);
  }
  await tutup(ctx);
});
