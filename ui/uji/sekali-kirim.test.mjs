// A double click on a button that writes sends one request: the button is
// disabled while its request is in flight, and afterwards the screen shows
// what the server holds. Walked through the writes that sent twice (a bill's
// payment request, the cash voucher's approval and payment), a form's submit
// button (the first-owner set-up) and a refusal that leaves the voucher as
// the server holds it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  alasanLewati, mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk, hariGeser, ke, pesanTampil, catatOp } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, browser, sesiDir, sesiKeu, id, rekanan;
const op = (nama, args = {}, s = sesiDir) => panggilPasti(prog, nama, args, s);
const keu = (hal) => '#/proyek/' + encodeURIComponent(id) + '/keuangan/' + hal;
const dlg = (page) => page.locator('.dialog').last();

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesiDir = (await siapkanPemilik(prog)).sesi;
  ({ id } = await op('proyek.buat', { nama: 'Gedung Serbaguna Desa Sukamaju', jenis: 'pemerintah', lokasi: 'Kab. Bandung' }));
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah', satuan: 'm3', volume: 100, hs_manual: 7500000 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/021/2026', tanggal: hariGeser(-40), mulai: hariGeser(-30), waktu_hari: 120 });
  await op('pengguna.simpan', { nama: 'Dina Keuangan', login: 'dina', sandi: 'sandi-dina-1', peran: ['keuangan'], proyek: [id] });
  sesiKeu = (await op('sesi.masuk', { login: 'dina', sandi: 'sandi-dina-1' }, '')).sesi;
  await op('kas.rekening_simpan', { id: 'bank-sekali-0001', nama: 'Bank BRI Giro', jenis: 'bank', saldo_awal: 50000000 }, sesiKeu);
  await op('pengguna.simpan', { nama: 'Lina Logistik', login: 'lina', sandi: 'sandi-lina-1', peran: ['logistik'], proyek: [id] });
  const sesiLog = (await op('sesi.masuk', { login: 'lina', sandi: 'sandi-lina-1' }, '')).sesi;
  rekanan = (await op('pengadaan.pemasok_simpan', { nama: 'CV Beton Prima' }, sesiLog)).id;
  await op('utang.simpan', { proyek_id: id, id: 'ut-sekali-00000001', jenis: 'lain', rekanan_id: rekanan, kategori: 'subkon', nomor: 'SPK-07', keterangan: 'Pengecoran lantai kerja',
    tanggal: hariGeser(-3), dpp: 1000000, ppn: 0, _baru: true }, sesiKeu);
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

// Double-clicks the button while the server's reply is held back, so that
// the second click surely lands before it; the button is disabled in the
// meantime. Then waits for what the screen shows afterwards: the operation
// went to the server once.
async function duaKali(page, tombol, nama, tampak) {
  let lepas;
  const tahan = new Promise((ok) => { lepas = ok; });
  const alamat = '**/api/' + nama;
  const jalan = [];
  const tunggu = (route) => { const j = tahan.then(() => route.continue()); jalan.push(j); return j; };
  await page.route(alamat, tunggu);
  const kirim = catatOp(page, nama);
  await tombol.dblclick();
  try {
    assert.equal(await tombol.isDisabled(), true, nama + ': tombol tidak dimatikan selama menunggu');
  } finally {
    lepas();
  }
  await tampak();
  await Promise.all(jalan);
  await page.unroute(alamat, tunggu);
  assert.equal(kirim.length, 1, nama + ' terkirim ' + kirim.length + ' kali');
  return kirim[0];
}

test('klik ganda: pengajuan bayar tagihan, persetujuan dan pembayaran bukti kas masing-masing satu permintaan', { skip: lewati }, async () => {
  const ctxKeu = await browser.newContext({ viewport: { width: 1280, height: 860 } });
  const keuPage = await halamanMasuk(ctxKeu, prog, sesiKeu);
  await ke(keuPage, keu('utang'));
  await keuPage.locator('#tabel-utang tbody tr', { hasText: 'SPK-07' }).click();
  await dlg(keuPage).locator('button:has-text("Ajukan pembayaran…")').click();
  await dlg(keuPage).locator('h2', { hasText: 'Ajukan pembayaran SPK-07' }).waitFor();
  await duaKali(keuPage, dlg(keuPage).locator('.kki .btn.utama'), 'kas.simpan',
    () => pesanTampil(keuPage, 'Pengajuan pembayaran dibuat — menunggu persetujuan.'));
  const [kas] = (await op('kas.daftar', { proyek_id: id }, sesiKeu)).kas.filter((k) => k.utang_id === 'ut-sekali-00000001');
  assert.equal(kas.status, 'diajukan');

  const ctxDir = await browser.newContext({ viewport: { width: 1280, height: 860 } });
  const dir = await halamanMasuk(ctxDir, prog, sesiDir);
  await ke(dir, keu('kas'));
  await dir.locator(`#tabel-kas tbody tr[data-id="${kas.id}"]`).click();
  await duaKali(dir, dlg(dir).locator('button:has-text("Setujui")'), 'kas.status',
    () => dir.locator(`#tabel-kas tbody tr[data-id="${kas.id}"]`, { hasText: 'Disetujui, belum dibayar' }).waitFor());
  assert.equal(await dir.locator('#pesan.galat').count(), 0);

  await ke(keuPage, keu('kas'));
  await keuPage.locator(`#tabel-kas tbody tr[data-id="${kas.id}"]`).click();
  await dlg(keuPage).locator('button:has-text("Catat dibayar…")').click();
  await dlg(keuPage).locator('h2', { hasText: 'Pembayaran' }).waitFor();
  const bayar = await duaKali(keuPage, dlg(keuPage).locator('.kki .btn.utama'), 'kas.status',
    () => pesanTampil(keuPage, 'Pembayaran dicatat.'));
  assert.equal(bayar.aksi, 'bayar');
  // The whole label: "Disetujui, belum dibayar" holds the word too.
  await keuPage.locator(`#tabel-kas tbody tr[data-id="${kas.id}"] .lencana`, { hasText: /^Dibayar$/ }).waitFor();
  assert.equal(await keuPage.locator('#pesan.galat').count(), 0);
  assert.equal((await op('kas.baca', { id: kas.id }, sesiKeu)).status, 'dibayar');
  await ctxKeu.close();
  await ctxDir.close();
});

test('persetujuan yang ditolak server: bukti kas ditutup, daftar digambar ulang seperti di server, alasannya tampil', { skip: lewati }, async () => {
  const kid = 'kas-sekali-tolak-01';
  await op('kas.simpan', { id: kid, arah: 'keluar', proyek_id: id, rekening_id: 'bank-sekali-0001', tanggal: hariGeser(-1),
    nilai: 300000, kategori: 'lain', pihak: 'Toko Sinar', keterangan: 'Paku dan kawat' }, sesiKeu);
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 860 } });
  const page = await halamanMasuk(ctx, prog, sesiDir);
  await ke(page, keu('kas'));
  const baris = () => page.locator(`#tabel-kas tbody tr[data-id="${kid}"]`);
  await baris().click();
  await dlg(page).locator('button:has-text("Setujui")').waitFor();
  // Someone else cancels the request while the voucher is open.
  await op('kas.status', { id: kid, aksi: 'batal', catatan: 'Sudah dibeli kantor' }, sesiKeu);
  const daftar = catatOp(page, 'kas.daftar');
  await dlg(page).locator('button:has-text("Setujui")').click();
  await pesanTampil(page, '', { galat: true });
  await baris().locator('text=Dibatalkan').waitFor();
  assert.equal(await page.locator('.dialog').count(), 0);
  assert.ok(daftar.length >= 1);
  await ctx.close();
});

test('klik ganda "Buat akun pemilik" membuat satu akun, tanpa penolakan "sudah dibuat"', { skip: lewati }, async () => {
  const baru = await mulaiProgram();
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await ctx.newPage();
  try {
    await page.goto(baru.url);
    await page.getByRole('heading', { name: 'Selamat datang' }).waitFor();
    assert.match(await page.locator('#siapkan-peran').innerText(), /Direktur dan Manajer proyek \(PM\)[\s\S]*Pengguna & peran/);
    await page.fill('input[name=nama]', 'Budi Santoso');
    await page.fill('input[name=login]', 'budi');
    await page.fill('input[name=sandi]', 'contoh-sandi-1');
    await page.fill('input[name=ulang]', 'contoh-sandi-1');
    await duaKali(page, page.locator('button:has-text("Buat akun pemilik")'), 'sesi.siapkan',
      () => page.locator('#kode-pemulihan').waitFor());
  } finally {
    await ctx.close();
    await baru.berhenti();
  }
});
