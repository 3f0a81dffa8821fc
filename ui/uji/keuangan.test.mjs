// The Keuangan tab of a project in a real browser against the program: the
// stage notice and the menu by rights, the cash page (accounts, transfer,
// income, a payment request approved under an approval limit and paid,
// reversal, cash book, printed voucher), equipment and payables, the petty
// cash from the holder's phone (offline queue, resend, correction of a
// rejected bon) and the social-security card.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, hariGeser, ke, pesanTampil, tidakMelebar,
  jpegBuatan, catatOp, panggilPasti, pilihItemKetik } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const DESKTOP = { viewport: { width: 1280, height: 860 } };
const PONSEL = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true };
const UKURAN = [['desktop', DESKTOP], ['ponsel', PONSEL]];
const TAHUN = hariGeser(0).slice(0, 4);
let prog, browser, sesiDir, sesiKeu, sesiSm, sesiMandor, sesiAbsen, sesiLog;
let id, idTender, idMandor;
const op = (nama, args = {}, s = sesiDir) => panggilPasti(prog, nama, args, s);
const BULAN = ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember'];
const tglPanjang = (s) => Number(s.slice(8, 10)) + ' ' + BULAN[Number(s.slice(5, 7)) - 1] + ' ' + s.slice(0, 4);
const keu = (hal = '', pid = id) => '#/proyek/' + encodeURIComponent(pid) + '/keuangan' + (hal ? '/' + hal : '');
const masuk = async (login, sandi) => (await op('sesi.masuk', { login, sandi }, '')).sesi;
const menu = (page) => page.locator('#menu-keuangan button').allInnerTexts();
const dlg = (page) => page.locator('.dialog').last();
const isiDialog = async (page, isian) => {
  for (const [nama, v] of Object.entries(isian)) {
    const el = dlg(page).locator(`[name="${nama}"]`);
    if ((await el.evaluate((x) => x.tagName)) === 'SELECT') await el.selectOption(typeof v === 'string' ? v : v);
    else await el.fill(v);
  }
};
const simpanDialog = (page) => dlg(page).locator('.kki .btn.utama').click();
const barisKas = (page, teks) => page.locator('#tabel-kas tbody tr', { hasText: teks });
const daftarKas = () => op('kas.daftar', { proyek_id: id }, sesiKeu);
const idGalian = async () => (await op('proyek.hitung', { id })).bagian[0].item[0].id;
// The holder's petty-cash page on a phone, its bon form drawn.
async function formBonHp() {
  const ctx = await browser.newContext(PONSEL);
  const page = await halamanMasuk(ctx, prog, sesiMandor);
  await ke(page, keu('kaskecil'));
  const form = page.locator('#form-bon');
  await form.waitFor();
  return { ctx, page, form };
}

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesiDir = (await siapkanPemilik(prog)).sesi;
  ({ id } = await op('proyek.buat', { nama: 'Gedung Serbaguna Desa Sukamaju', jenis: 'pemerintah', lokasi: 'Kab. Bandung' }));
  ({ id: idTender } = await op('proyek.buat', { nama: 'Jalan Lingkungan Cibiru', jenis: 'pemerintah', lokasi: 'Kota Bandung' }));
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah', satuan: 'm3', volume: 100, hs_manual: 7500000 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/021/2026', tanggal: hariGeser(-40), mulai: hariGeser(-30), waktu_hari: 120 });

  await op('pengguna.simpan', { nama: 'Dina Keuangan', login: 'dina', sandi: 'sandi-dina-1', peran: ['keuangan'], proyek: [id, idTender] });
  await op('pengguna.simpan', { nama: 'Sari Wulandari', login: 'sari', sandi: 'sandi-sari-1', peran: ['site_manager'], proyek: [id] });
  await op('pengguna.simpan', { nama: 'Joko Mandor', login: 'joko', sandi: 'sandi-joko-1', peran: ['pelaksana'], proyek: [id] });
  await op('pengguna.simpan', { nama: 'Lina Logistik', login: 'lina', sandi: 'sandi-lina-1', peran: ['logistik'], proyek: [id] });
  // An attendance clerk: the estimator role keeps only the attendance read right.
  for (const bagian of ['proyek', 'rap', 'jadwal', 'lapangan', 'absensi', 'permintaan', 'po', 'stok', 'termin', 'kas', 'cco', 'dokumen', 'pengguna']) {
    await op('peran.ubah', { peran: 'estimator', bagian, hak: bagian === 'absensi' ? 'L' : '' });
  }
  await op('pengguna.simpan', { nama: 'Ani Absensi', login: 'ani', sandi: 'sandi-ani-1', peran: ['estimator'], proyek: [id] });
  // Finance approves payments up to 50 million through its approval limit.
  await op('otoritas.simpan', { jenis: 'kas', peran: 'keuangan', maks: 50000000 });
  sesiKeu = await masuk('dina', 'sandi-dina-1');
  sesiSm = await masuk('sari', 'sandi-sari-1');
  sesiMandor = await masuk('joko', 'sandi-joko-1');
  sesiAbsen = await masuk('ani', 'sandi-ani-1');
  sesiLog = await masuk('lina', 'sandi-lina-1');
  idMandor = (await op('sesi.saya', {}, sesiMandor)).pengguna.id;
  for (const nama of ['CV Alat Berat Jaya', 'CV Beton Prima']) await op('pengadaan.pemasok_simpan', { nama }, sesiLog);
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

test('tahap penawaran: hanya kartu pemberitahuan, apa pun haknya', { skip: lewati }, async () => {
  for (const [ukuran, opsi] of UKURAN) {
    const ctx = await browser.newContext(opsi);
    const page = await halamanMasuk(ctx, prog, sesiDir);
    await ke(page, keu('kas', idTender));
    const kartu = page.locator('#keu-belum-kontrak');
    await kartu.waitFor();
    assert.equal((await kartu.innerText()).replace(/\n+/g, '\n'), 'Keuangan proyek dimulai setelah kontrak\nCatat kontrak dulu. Kas, upah, alat, dan laba proyek memakai pekerjaan kontrak dan laporan lapangan.', ukuran);
    assert.equal(await page.locator('#menu-keuangan').count(), 0);
    await ctx.close();
  }
});

test('kas: rekening, pindah kas ke kas kecil, kas masuk, pengajuan disetujui lewat batas otoritas, dibayar, dibalik; buku kas; cetak', { skip: lewati }, async () => {
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesiKeu);
  await ke(page, keu('kas/rekening'));
  await page.locator('#kartu-rekening').waitFor();
  assert.deepEqual(await menu(page), ['Ringkasan', 'Kas', 'Utang', 'Upah', 'Borongan', 'Alat', 'Kas kecil']);
  assert.equal(await page.locator('#panel-rekening').isVisible(), true);

  // Without an operating account a transfer has nowhere to come from.
  await page.click('#kas-pindah');
  await dlg(page).locator('text=Tambah rekening bank/kas kantor dulu (tombol Rekening).').waitFor();
  await dlg(page).locator('button:has-text("Mengerti")').click();

  const rekening = [
    { nama: 'Bank BRI Giro', jenis: 'bank', bank: 'BRI', nomor: '0123-01-000456-30-1', saldo_awal: '1.000.000', saldo_tanggal: hariGeser(-30) },
    { nama: 'Kas kantor', jenis: 'kas', saldo_awal: '3.000.000', saldo_tanggal: hariGeser(-30) },
    { nama: 'Kas kecil lapangan', jenis: 'kas_kecil', pemegang_id: idMandor, saldo_awal: '' },
  ];
  for (const r of rekening) {
    await page.click('#rekening-baru');
    await dlg(page).locator('h2', { hasText: 'Rekening baru' }).waitFor();
    await isiDialog(page, r);
    await simpanDialog(page);
    await pesanTampil(page, 'Rekening disimpan.');
  }
  const tabelRek = page.locator('#tabel-rekening tbody tr');
  await tabelRek.nth(2).waitFor();
  const sel = async (tr) => (await tr.locator('td').allInnerTexts()).map((t) => t.trim().replace(/\s*\n\s*/g, ' | '));
  assert.deepEqual(await Promise.all([0, 1, 2].map((i) => sel(tabelRek.nth(i)))), [
    ['Bank BRI Giro | BRI · 0123-01-000456-30-1', 'Bank', '', 'Rp 1.000.000', 'Buku kas Ubah'],
    ['Kas kantor', 'Kas kantor', '', 'Rp 3.000.000', 'Buku kas Ubah'],
    ['Kas kecil lapangan', 'Kas kecil proyek | Gedung Serbaguna Desa Sukamaju', 'Joko Mandor', 'Rp 0', 'Buku kas Ubah'],
  ]);
  const kk = (await op('kas.rekening', {}, sesiKeu)).rekening.find((r) => r.jenis === 'kas_kecil');
  assert.equal(kk.proyek_id, id);

  // The transfer proposes this project's petty cash as the receiving account.
  await page.click('#kas-pindah');
  await dlg(page).locator('h2', { hasText: 'Pindah kas antar rekening' }).waitFor();
  assert.equal(await dlg(page).locator('[name=rekening_ke]').inputValue(), kk.id);
  assert.equal(await dlg(page).locator('[name=keterangan]').getAttribute('placeholder'), 'mis. isi kas kecil minggu ke-2');
  const kantor = (await op('kas.rekening', {}, sesiKeu)).rekening.find((r) => r.nama === 'Kas kantor');
  await isiDialog(page, { rekening_id: kantor.id, nilai: '2.000.000', keterangan: 'Isi kas kecil minggu ke-1' });
  await simpanDialog(page);
  await pesanTampil(page, 'Tercatat PK-0001/' + TAHUN + '.');

  await page.click('#kas-masuk');
  await dlg(page).locator('h2', { hasText: 'Kas masuk' }).waitFor();
  assert.deepEqual(await dlg(page).locator('[name=kategori] option').allInnerTexts(),
    ['Setoran modal / dana dari kantor', 'Pinjaman', 'Penerimaan lain']);
  await isiDialog(page, { rekening_id: kantor.id, kategori: 'modal', nilai: '200.000', keterangan: 'Setoran dari kantor pusat' });
  await simpanDialog(page);
  await pesanTampil(page, 'Tercatat BKM-0001/' + TAHUN + '.');

  await page.click('#kas-keluar');
  await dlg(page).locator('h2', { hasText: 'Pengajuan pembayaran' }).waitFor();
  const untuk = dlg(page).locator('[name=kategori]');
  assert.equal(await untuk.inputValue(), 'lain');
  assert.equal(await untuk.locator('option[value=utang]').count(), 0);
  // An amount that is no number is refused on the screen, never sent.
  const kirimKas = catatOp(page, 'kas.simpan');
  await isiDialog(page, { pihak: 'Toko Bangunan Sinar', nilai: 'satu juta', keterangan: 'Sewa genset' });
  assert.equal(await dlg(page).locator('.petunjuk-angka').innerText(), 'bukan angka');
  await simpanDialog(page);
  await dlg(page).locator('.galat-form', { hasText: 'Nilai harus angka.' }).waitFor();
  assert.equal(kirimKas.length, 0);
  await isiDialog(page, { nilai: '1.250.000' });
  await simpanDialog(page);
  await pesanTampil(page, 'Pengajuan pembayaran dibuat — menunggu persetujuan.');
  const aju = barisKas(page, 'Sewa genset');
  await aju.waitFor();
  assert.match(await aju.innerText(), /—[\s\S]*Sewa genset[\s\S]*Toko Bangunan Sinar[\s\S]*belum ditentukan[\s\S]*Menunggu persetujuan[\s\S]*Rp 1\.250\.000/);

  // Finance approves it through its approval limit (no approve right of its own).
  await aju.click();
  await dlg(page).locator('h2', { hasText: 'Kas keluar' }).waitFor();
  assert.deepEqual(await dlg(page).locator('.kki button').allInnerTexts(), ['Tutup', 'Tolak…', 'Setujui', 'Batalkan…']);
  await dlg(page).locator('button:has-text("Setujui")').click();
  await pesanTampil(page, 'Disetujui.');
  await barisKas(page, 'Sewa genset').locator('text=Disetujui, belum dibayar').waitFor();

  // Office cash holds 1.2 million: it refuses; the bank pays with a warning.
  await barisKas(page, 'Sewa genset').click();
  await dlg(page).locator('button:has-text("Catat dibayar…")').click();
  await dlg(page).locator('h2', { hasText: 'Pembayaran' }).waitFor();
  const bank = (await op('kas.rekening', {}, sesiKeu)).rekening.find((r) => r.jenis === 'bank');
  assert.deepEqual(await dlg(page).locator('[name=rekening_id] option').allInnerTexts(),
    ['Bank BRI Giro — saldo Rp 1.000.000', 'Kas kantor — saldo Rp 1.200.000']);
  await isiDialog(page, { rekening_id: kantor.id, bukti: 'KW-0091' });
  await dlg(page).locator('button:has-text("Catat dibayar")').click();
  await dlg(page).locator('.galat-form', { hasText: 'Saldo Kas kantor hanya Rp 1.200.000 (kurang dari Rp 1.250.000). Kas fisik tidak bisa minus' }).waitFor();
  await isiDialog(page, { rekening_id: bank.id });
  await dlg(page).locator('button:has-text("Catat dibayar")').click();
  await dlg(page).locator('h2', { hasText: 'Perhatian' }).waitFor();
  assert.match(await dlg(page).innerText(), /Saldo Bank BRI Giro tercatat Rp 1\.000\.000 — setelah transaksi ini minus\./);
  await dlg(page).locator('button:has-text("Mengerti")').click();
  await pesanTampil(page, 'Pembayaran dicatat.');
  const bayar = (await daftarKas()).kas.find((k) => k.keterangan === 'Sewa genset');
  assert.equal(bayar.status, 'dibayar');
  assert.equal(bayar.rekening_id, bank.id);
  assert.equal(bayar.bukti, 'KW-0091');

  // A transfer is never printed; the paid expense is.
  await barisKas(page, 'Isi kas kecil minggu ke-1').click();
  await dlg(page).locator('h2', { hasText: 'Pindah kas PK-0001/' + TAHUN }).waitFor();
  assert.equal(await dlg(page).locator('#cetak-bukti-kas').count(), 0);
  await page.keyboard.press('Escape');
  await barisKas(page, 'Sewa genset').click();
  await dlg(page).locator('#cetak-bukti-kas').click();
  const kertas = page.locator('.kertas .lembar');
  await kertas.waitFor();
  const cetak = await kertas.innerText();
  assert.match(cetak, /BUKTI KAS KELUAR/);
  assert.match(cetak, new RegExp('Nomor\\s*: ' + bayar.nomor.replace('/', '\\/')));
  assert.match(cetak, /Rekening\s*: Bank BRI Giro/);
  assert.match(cetak, /Dibayar kepada\s+Toko Bangunan Sinar/);
  assert.match(cetak, /Nomor bukti\s+KW-0091/);
  assert.equal(await page.locator('#cap-dibalik').count(), 0);
  assert.equal(await page.locator('#terbilang-kas i').innerText(), 'Satu juta dua ratus lima puluh ribu rupiah');
  assert.deepEqual(await page.locator('.ttd-blok .nama').allInnerTexts(), ['Dina Keuangan', 'Dina Keuangan', '(..............................)']);
  assert.equal(await page.locator('.alat-cetak a.btn').getAttribute('href'), keu('kas'));
  await ctx.close();

  // The director reverses the payment; neither row can be reversed again.
  const ctx2 = await browser.newContext(DESKTOP);
  const dir = await halamanMasuk(ctx2, prog, sesiDir);
  await ke(dir, keu('kas'));
  await barisKas(dir, 'Sewa genset').first().click();
  await dlg(dir).locator('button:has-text("Balik transaksi…")').click();
  await dlg(dir).locator('input.isian').fill('Genset batal disewa');
  await dlg(dir).locator('button:has-text("Simpan")').click();
  await pesanTampil(dir, 'Transaksi dibalik.');
  const pembalik = (await daftarKas()).kas.find((k) => k.balik_dari === bayar.id);
  assert.deepEqual([pembalik.arah, pembalik.status, pembalik.rekening_id, pembalik.nomor], ['masuk', 'dibayar', bank.id, 'BKM-0002/' + TAHUN]);
  for (const k of [bayar, pembalik]) {
    await dir.locator(`#tabel-kas tbody tr[data-id="${k.id}"]`).click();
    await dlg(dir).locator('h2', { hasText: k.nomor }).waitFor();
    assert.equal(await dlg(dir).locator('button:has-text("Balik transaksi…")').count(), 0, k.nomor);
    await dir.keyboard.press('Escape');
  }
  assert.equal(await dir.locator('#tabel-kas tr.baris-redup').count(), 2);

  // Printed, the reversed payment carries the mark and the reversal's number;
  // the reversal prints as the reversal of the payment, with no payee.
  const hariIni = tglPanjang(hariGeser(0));
  const kasusCetak = [
    [bayar, 'BUKTI KAS KELUAR', 'Dibalik dengan: ' + pembalik.nomor + ' tanggal ' + hariIni, /Dibayar kepada\s+Toko Bangunan Sinar/, true],
    [pembalik, 'PEMBALIKAN BUKTI KAS KELUAR', 'Membalik: ' + bayar.nomor + ' tanggal ' + tglPanjang(bayar.tanggal), /Pihak\s+Toko Bangunan Sinar/, false],
  ];
  for (const [k, judul, tautan, pihak, cap] of kasusCetak) {
    await ke(dir, '#/proyek/' + encodeURIComponent(id) + '/cetak-kas/' + encodeURIComponent(k.id));
    await dir.locator('.kertas .lembar .judul-dok', { hasText: judul }).waitFor();
    const lembar = dir.locator('.kertas .lembar');
    assert.equal(await lembar.locator('.judul-dok').innerText(), judul, k.nomor);
    const info = (await lembar.locator('.kop table.info tr').allInnerTexts()).map((t) => t.replace(/\s*\t\s*/g, ''));
    assert.ok(info.includes(tautan), k.nomor + ': ' + info.join(' / '));
    assert.match(await lembar.innerText(), pihak, k.nomor);
    assert.doesNotMatch(await lembar.innerText(), k === bayar ? /Diterima dari/ : /Dibayar kepada|Diterima dari/, k.nomor);
    assert.equal(await dir.locator('#cap-dibalik').count(), cap ? 1 : 0, k.nomor);
    if (cap) {
      assert.match(await dir.locator('#cap-dibalik').innerText(),
        new RegExp('^DIBALIK\nPembayaran ini dibatalkan dengan ' + pembalik.nomor.replace('/', '\\/') + ' tanggal ' + hariIni + '; bukti ini tidak berlaku\.\nDibalik Budi Santoso: Genset batal disewa$'));
    }
    assert.equal(await dir.locator('#terbilang-kas i').innerText(), 'Satu juta dua ratus lima puluh ribu rupiah', k.nomor);
  }
  // An income typed in names no payer: its receipt has no payer line.
  const setoran = (await daftarKas()).kas.find((k) => k.keterangan === 'Setoran dari kantor pusat');
  await ke(dir, '#/proyek/' + encodeURIComponent(id) + '/cetak-kas/' + encodeURIComponent(setoran.id));
  await dir.locator('.kertas .lembar .judul-dok', { hasText: 'BUKTI KAS MASUK' }).waitFor();
  const bukti = await dir.locator('#bukti-kas').innerText();
  assert.match(bukti, /Untuk\s+Setoran dari kantor pusat/);
  assert.doesNotMatch(bukti, /Diterima dari|—/);
  await ke(dir, keu('kas'));
  await barisKas(dir, 'Sewa genset').first().waitFor();

  // The bank's book: opening balance, the payment, its reversal.
  await dir.click('#tombol-rekening');
  await dir.locator('#tabel-rekening tr', { hasText: 'Bank BRI Giro' }).locator('button:has-text("Buku kas")').click();
  await dlg(dir).locator('h2', { hasText: 'Buku kas Bank BRI Giro' }).waitFor();
  const buku = (await dlg(dir).locator('#tabel-buku-kas tbody tr').allInnerTexts()).map((t) => t.split('\t').map((x) => x.trim()));
  assert.equal(buku.length, 3);
  assert.deepEqual(buku[0].slice(2), ['Saldo awal', '', '', 'Rp 1.000.000']);
  assert.deepEqual(buku[1].slice(2), ['Sewa genset', '', 'Rp 1.250.000', '−Rp 250.000']);
  assert.deepEqual(buku[2].slice(2), ['Pembalik ' + bayar.nomor + ': Genset batal disewa', 'Rp 1.250.000', '', 'Rp 1.000.000']);
  await ctx2.close();
});

test('kas kecil proyek lain diubah dari halaman kas proyek ini tetap milik proyeknya', { skip: lewati }, async () => {
  const { id: lain } = await op('proyek.buat', { nama: 'Drainase Jalan Cibeunying', jenis: 'pemerintah', lokasi: 'Kota Bandung' });
  const b = (await op('bagian.tambah', { proyek_id: lain, nama: 'Saluran' })).id;
  await op('item.tambah', { proyek_id: lain, bagian_id: b, uraian: 'Pasangan batu kali', satuan: 'm3', volume: 10, hs_manual: 900000 });
  await op('kontrak.catat', { proyek_id: lain, nomor: 'HK.02/030/2026', tanggal: hariGeser(-10), mulai: hariGeser(-5), waktu_hari: 60 });
  await op('pengguna.simpan', { nama: 'Dina Keuangan', login: 'dina', peran: ['keuangan'], proyek: [id, idTender, lain],
    id: (await op('sesi.saya', {}, sesiKeu)).pengguna.id });
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesiKeu);
  await ke(page, keu('kas/rekening', lain));
  await page.locator('#tabel-rekening tr', { hasText: 'Kas kecil lapangan' }).locator('button:has-text("Ubah")').click();
  await dlg(page).locator('h2', { hasText: 'Ubah rekening' }).waitFor();
  await isiDialog(page, { nama: 'Kas kecil lapangan Sukamaju' });
  await simpanDialog(page);
  await pesanTampil(page, 'Rekening disimpan.');
  const kk = (await op('kas.rekening', {}, sesiKeu)).rekening.find((r) => r.jenis === 'kas_kecil');
  assert.deepEqual([kk.nama, kk.proyek_id], ['Kas kecil lapangan Sukamaju', id]);
  await op('kas.rekening_simpan', { ...kk, nama: 'Kas kecil lapangan' }, sesiKeu);
  await ctx.close();
});

test('menu menurut hak: petugas absensi dan pemegang kas kecil tanpa hak baca', { skip: lewati }, async () => {
  for (const [ukuran, opsi] of UKURAN) {
    const ctx = await browser.newContext(opsi);
    const page = await halamanMasuk(ctx, prog, sesiAbsen);
    await ke(page, keu());
    await page.locator('#kr-absensi').waitFor();
    assert.deepEqual(await menu(page), ['Ringkasan', 'Upah', 'Borongan', 'Alat'], ukuran);
    assert.match(await page.locator('#kr-absensi').innerText(), /^Absensi belum dibon\n0 hari-orang\n0 laporan belum diperiksa$/);
    for (const tanpa of ['#kr-masuk', '#kr-utang', '#kartu-bpjs']) assert.equal(await page.locator(tanpa).count(), 0, ukuran + ' ' + tanpa);
    assert.ok(await tidakMelebar(page), ukuran);
    await ctx.close();

    const ctx2 = await browser.newContext(opsi);
    const hp = await halamanMasuk(ctx2, prog, sesiMandor);
    await ke(hp, keu('kas'));
    await hp.locator('#form-bon').waitFor();
    assert.deepEqual(await menu(hp), ['Kas kecil'], ukuran);
    assert.match(await hp.locator('#kk-saldo').innerText(), /Rp 2\.000\.000\nKas kecil lapangan · Joko Mandor/);
    await ctx2.close();
  }
});

test('alat dan utang: alat sewa dari laporan, "Daftarkan", tagihan sewa dari usulan, tagihan lain, pengajuan sisa − proses, tagihan dibatalkan', { skip: lewati }, async () => {
  await op('lapangan.kirim', { proyek_id: id, id: 'lap-keu-uji-0001', tanggal: hariGeser(-2), catatan: 'Galian',
    alat: [{ nama: 'excavator  PC200', jumlah: 1, jam: 8 }, { nama: 'Molen 350', jumlah: 1, jam: 3 }] }, sesiSm);
  await op('lapangan.periksa', { id: 'lap-keu-uji-0001', aksi: 'setujui' }, sesiSm);
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesiKeu);
  await ke(page, keu('alat'));
  const belum = page.locator('#alat-belum-terdaftar');
  await belum.waitFor();
  assert.match(await belum.innerText(), /biayanya belum terhitung\): "excavator pc200" \(1 laporan\), "molen 350" \(1 laporan\)/);
  await page.click('#alat-daftarkan');
  await dlg(page).locator('h2', { hasText: 'Alat proyek baru' }).waitFor();
  assert.equal(await dlg(page).locator('[name=nama]').inputValue(), 'excavator pc200');
  const pemasok = await op('pengadaan.pemasok', {}, sesiKeu);
  const cvAlat = pemasok.find((p) => p.nama === 'CV Alat Berat Jaya');
  await isiDialog(page, { nama: 'Excavator PC200', rekanan_id: cvAlat.id, tarif: '250.000', mob: '1.000.000' });
  await simpanDialog(page);
  await pesanTampil(page, 'Alat disimpan.');
  const baris = page.locator('#tabel-alat tbody tr', { hasText: 'Excavator PC200' });
  await baris.waitFor();
  assert.deepEqual((await baris.locator('td').allInnerTexts()).map((t) => t.replace(/\n/g, ' | ')),
    ['Excavator PC200 | sewa · CV Alat Berat Jaya', 'Rp 250.000 per jam · mob Rp 1.000.000', '8 jam · 1 hari', 'Rp 3.000.000', 'Rp 0', 'Rp 3.000.000']);
  assert.match(await belum.innerText(), /terhitung\): "molen 350" \(1 laporan\)\n/);

  // The stored rates come back in Indonesian notation and go out unchanged.
  const simpanAlat = catatOp(page, 'alat.simpan');
  await baris.click();
  await dlg(page).locator('h2', { hasText: 'Ubah alat' }).waitFor();
  assert.equal(await dlg(page).locator('[name=tarif]').inputValue(), '250.000');
  await simpanDialog(page);
  await pesanTampil(page, 'Alat disimpan.');
  assert.equal(simpanAlat[0].tarif, 250000);
  assert.equal(simpanAlat[0].mob, 1000000);

  // The rental bill from its proposal.
  await ke(page, keu('utang'));
  const tagih = page.locator('#belum-ditagih');
  await tagih.waitFor();
  assert.match(await tagih.innerText(), /Sewa Excavator PC200 — CV Alat Berat Jaya: hitungan pemakaian Rp 3\.000\.000, sudah ditagih Rp 0/);
  await tagih.locator('button:has-text("Catat tagihan Rp 3.000.000")').click();
  await dlg(page).locator('h2', { hasText: 'Tagihan sewa — Excavator PC200 (CV Alat Berat Jaya)' }).waitFor();
  assert.equal(await dlg(page).locator('[name=dpp]').inputValue(), '3.000.000');
  assert.match(await dlg(page).innerText(), /Usulan = hitungan pemakaian alat Rp 3\.000\.000 − sudah ditagih Rp 0\./);
  await isiDialog(page, { nomor: 'INV-ALAT-01', ppn: '330.000' });
  await dlg(page).locator('button:has-text("Simpan tagihan")').click();
  await pesanTampil(page, 'Tagihan Rp 3.330.000 dicatat.');
  await page.locator('#tabel-utang tr', { hasText: 'INV-ALAT-01' }).waitFor();
  assert.equal(await page.locator('#belum-ditagih').count(), 0);

  await page.click('#tagihan-lain');
  await dlg(page).locator('h2', { hasText: 'Tagihan rekanan lain' }).waitFor();
  assert.equal(await dlg(page).locator('[name=kategori]').inputValue(), 'lain');
  const beton = pemasok.find((p) => p.nama === 'CV Beton Prima');
  await isiDialog(page, { rekanan_id: beton.id, kategori: 'subkon', nomor: 'SPK-07', dpp: '1.000.000', keterangan: 'Pengecoran lantai kerja' });
  // The work item by search, by keyboard; saved with the bill.
  const pekerjaan = dlg(page).locator('.isian-item');
  assert.equal(await pekerjaan.locator('button').first().innerText(), 'Pilih pekerjaan…');
  await pilihItemKetik(page, pekerjaan, 'galian', { cocok: '1 pekerjaan cocok.' });
  assert.equal(await pekerjaan.locator('button').first().innerText(), 'I.1 Galian tanah');
  const simpanUtang = catatOp(page, 'utang.simpan');
  await dlg(page).locator('button:has-text("Simpan tagihan")').click();
  await pesanTampil(page, 'Tagihan Rp 1.000.000 dicatat.');
  assert.equal(simpanUtang[0].item_id, await idGalian());

  // 400,000 requested first; the next request proposes the other 600,000.
  const spk = () => page.locator('#tabel-utang tbody tr', { hasText: 'SPK-07' });
  for (const [isian, usul] of [['400.000', '1.000.000'], [null, '600.000']]) {
    await spk().click();
    await dlg(page).locator('button:has-text("Ajukan pembayaran…")').click();
    await dlg(page).locator('h2', { hasText: 'Ajukan pembayaran SPK-07 — CV Beton Prima' }).waitFor();
    assert.equal(await dlg(page).locator('[name=nilai]').inputValue(), usul);
    if (!isian) assert.match(await dlg(page).innerText(), /Sisa tagihan Rp 1\.000\.000, sedang diajukan Rp 400\.000\./);
    if (isian) await dlg(page).locator('[name=nilai]').fill(isian);
    await dlg(page).locator('button:has-text("Ajukan")').click();
    await pesanTampil(page, 'Pengajuan pembayaran dibuat — menunggu persetujuan.');
  }
  const ut = (await op('utang.daftar', { proyek_id: id }, sesiKeu)).utang.find((u) => u.nomor === 'SPK-07');
  assert.deepEqual([ut.proses, ut.sisa], [1000000, 1000000]);
  assert.deepEqual(ut.pembayaran.map((k) => [k.nilai, k.kategori, k.pihak, k.keterangan]),
    [[400000, 'utang', 'CV Beton Prima', 'Bayar SPK-07 CV Beton Prima'], [600000, 'utang', 'CV Beton Prima', 'Bayar SPK-07 CV Beton Prima']]);
  await spk().click();
  await dlg(page).locator('h2', { hasText: 'Tagihan SPK-07 — CV Beton Prima' }).waitFor();
  assert.deepEqual(await dlg(page).locator('.kki button').allInnerTexts(), ['Tutup']);
  await page.keyboard.press('Escape');

  // The rental bill is cancelled: greyed, and the unit is unbilled again.
  await page.locator('#tabel-utang tbody tr', { hasText: 'INV-ALAT-01' }).click();
  await dlg(page).locator('button:has-text("Batalkan tagihan…")').click();
  await dlg(page).locator('input.isian').fill('Nomor faktur salah');
  await dlg(page).locator('button:has-text("Simpan")').click();
  const batal = page.locator('#tabel-utang tbody tr.baris-redup', { hasText: 'INV-ALAT-01' });
  await batal.waitFor();
  assert.match(await batal.innerText(), /sewa Excavator PC200 · batal/);
  await page.locator('#belum-ditagih', { hasText: 'Sewa Excavator PC200' }).waitFor();
  await ctx.close();

  // The attendance clerk sees the units without rates or charges.
  const ctx2 = await browser.newContext(PONSEL);
  const absen = await halamanMasuk(ctx2, prog, sesiAbsen);
  await ke(absen, keu('alat'));
  const unit = absen.locator('#tabel-alat tbody tr', { hasText: 'Excavator PC200' });
  await unit.waitFor();
  assert.deepEqual((await unit.locator('td').allInnerTexts()).map((t) => t.trim().replace(/\n/g, ' | ')),
    ['Excavator PC200 | sewa', '', '8 jam · 1 hari', '', '', '']);
  assert.equal(await absen.locator('#alat-baru').count(), 0);
  await ctx2.close();
});

test('tagihan PO: jatuh tempo dari syarat PO mengikuti tanggal faktur', { skip: lewati }, async () => {
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesiKeu);
  const po = { po_id: 'po-uji-tempo-0001', po_nomor: 'PO-0007/2026', pemasok: 'TB Maju Jaya', pemasok_id: null, po_status: 'disetujui',
    total_po: 22200000, ppn_persen: 11, diterima_dpp: 10000000, diterima_nilai: 11100000, sudah_ditagih: 0,
    usul_dpp: 10000000, usul_ppn: 1100000, usul_nilai: 11100000, sisa_po: 22200000, tempo_hari: 30 };
  // The order comes from the answers: the walk has no purchase order.
  await page.route('**/api/utang.daftar', async (route) => {
    const r = await route.fetch();
    const j = await r.json();
    j.hasil.belum_ditagih_po = [po];
    await route.fulfill({ response: r, body: JSON.stringify(j) });
  });
  await page.route('**/api/utang.usul', (route) => route.fulfill({ contentType: 'application/json', body: JSON.stringify({ hasil: po }) }));
  await ke(page, keu('utang'));
  await page.locator('#belum-ditagih button:has-text("Catat faktur Rp 11.100.000")').click();
  await dlg(page).locator('h2', { hasText: 'Tagihan pemasok — PO-0007/2026 (TB Maju Jaya)' }).waitFor();
  const teks = await dlg(page).innerText();
  for (const bantu of ['Dari syarat PO: tempo 30 hari.', 'PPN PO 11%.', 'Usulan = barang diterima Rp 10.000.000 (DPP, sudah termasuk ongkir sebanding) − sudah ditagih. Total PO Rp 22.200.000.']) {
    assert.ok(teks.includes(bantu), bantu);
  }
  assert.deepEqual([await dlg(page).locator('[name=dpp]').inputValue(), await dlg(page).locator('[name=ppn]').inputValue()], ['10.000.000', '1.100.000']);
  assert.equal(await dlg(page).locator('[name=jatuh_tempo]').inputValue(), hariGeser(30));
  for (const [tanggal, tempo] of [['2025-01-30', '2025-03-01'], ['2024-02-01', '2024-03-02'], ['2025-12-15', '2026-01-14']]) {
    await dlg(page).locator('[name=tanggal]').fill(tanggal);
    assert.equal(await dlg(page).locator('[name=jatuh_tempo]').inputValue(), tempo, tanggal);
  }
  await dlg(page).locator('button:has-text("Batal")').click();
  await ctx.close();
});

test('kas kecil dari HP: bon dengan foto besar, draf setelah muat ulang, tanpa sinyal tersimpan sekali, kirim ulang "sudah", perbaikan bon ditolak', { skip: lewati }, async () => {
  const { ctx, page, form } = await formBonHp();
  assert.equal(await form.locator('h2').innerText(), 'Catat pengeluaran (bon)');
  await form.locator('[name=nilai]').fill('150.000');
  assert.equal(await page.locator('#baca-nilai-bon').innerText(), '= Rp 150.000');
  await form.locator('[name=kategori]').selectOption('bahan_tunai');
  assert.equal(await page.locator('#bantu-bahan-tunai').isVisible(), true);
  await form.locator('[name=keterangan]').fill('Semen 3 sak');
  await form.locator('[name=pihak]').fill('TB Sumber Rejeki');
  // The work item by search, by keyboard on the phone.
  const pekerjaan = form.locator('.isian-item button').first();
  assert.equal(await pekerjaan.innerText(), '— pekerjaan (opsional) —');
  await pilihItemKetik(page, form.locator('.isian-item'), 'galian', { cocok: '1 pekerjaan cocok.' });
  assert.equal(await pekerjaan.innerText(), 'Galian tanah');

  // A reload brings the draft back without the photo.
  await page.reload();
  await page.waitForSelector('.chip-pengguna');
  await form.waitFor();
  assert.deepEqual(await Promise.all(['nilai', 'kategori', 'keterangan', 'pihak'].map((n) => form.locator(`[name=${n}]`).inputValue())),
    ['150.000', 'bahan_tunai', 'Semen 3 sak', 'TB Sumber Rejeki']);
  assert.equal(await pekerjaan.innerText(), 'Galian tanah');
  await page.locator('#foto-nota').setInputFiles(await jpegBuatan(page, 4000, 3000));
  await page.locator('#pratinjau-foto img').waitFor();
  assert.ok(await tidakMelebar(page));
  const draf = await page.evaluate((k) => JSON.parse(localStorage.getItem(k)), 'bon-kk-' + id);
  assert.equal(JSON.stringify(draf).includes('base64'), false);

  await ctx.setOffline(true);
  await page.click('#kirim-bon');
  await pesanTampil(page, 'Tanpa sinyal — bon disimpan di HP ini dan terkirim otomatis saat sinyal kembali.');
  await page.locator('#antre-kas-kecil', { hasText: 'Bon kas kecil Rp 150.000 — Semen 3 sak' }).waitFor();
  const bonServer = async () => (await op('kaskecil.baca', { proyek_id: id }, sesiMandor)).kas.filter((k) => k.sumber === 'bon_kk');
  assert.equal((await bonServer()).length, 0);
  await ctx.setOffline(false);
  await page.evaluate(() => window.dispatchEvent(new Event('online')));
  await pesanTampil(page, '1 catatan dari HP ini terkirim ke server.');
  await page.evaluate(() => globalThis.KESTROVA.sinkron(true));
  let bon = await bonServer();
  assert.equal(bon.length, 1);
  assert.equal(bon[0].id, draf.id);
  assert.deepEqual([bon[0].nilai, bon[0].kategori, bon[0].pihak, bon[0].foto, bon[0].item_id], [150000, 'bahan_tunai', 'TB Sumber Rejeki', 1, await idGalian()]);
  const ukuran = await page.evaluate(async (kasId) => {
    const [f] = await globalThis.KESTROVA.api('kas.foto', { kas_id: kasId });
    const img = new Image();
    await new Promise((ok) => { img.onload = ok; img.src = 'data:' + f.mime + ';base64,' + f.data; });
    return [img.naturalWidth, img.naturalHeight, f.mime];
  }, draf.id);
  assert.deepEqual(ukuran, [1600, 1200, 'image/jpeg']);

  // The same bon sent again by hand is answered as already sent.
  await page.evaluate(([k, d]) => localStorage.setItem(k, JSON.stringify(d)), ['bon-kk-' + id, draf]);
  await page.reload();
  await page.waitForSelector('.chip-pengguna');
  await page.click('#kirim-bon');
  await pesanTampil(page, 'Bon ini sudah terkirim sebelumnya (tidak ganda).');
  assert.equal((await bonServer()).length, 1);

  // Rejected by the director, corrected by the holder.
  await op('kas.status', { id: draf.id, aksi: 'tolak', catatan: 'Nota tidak terbaca' });
  await page.reload();
  await page.waitForSelector('.chip-pengguna');
  const ditolak = page.locator('#tabel-bon tbody tr', { hasText: 'Semen 3 sak' });
  await ditolak.locator('text=Nota tidak terbaca').waitFor();
  await ditolak.locator('button:has-text("Perbaiki")').click();
  await page.locator('#form-bon h2', { hasText: 'Perbaikan bon yang ditolak' }).waitFor();
  assert.equal(await form.locator('[name=nilai]').inputValue(), '150.000');
  assert.equal(await form.locator('[name=keterangan]').inputValue(), 'Semen 3 sak');
  assert.equal(await pekerjaan.innerText(), 'Galian tanah');
  await form.locator('[name=nilai]').fill('145.000');
  await page.click('#kirim-bon');
  await pesanTampil(page, 'Bon terkirim — menunggu persetujuan.');
  bon = await bonServer();
  assert.equal(bon.length, 2);
  const lama = bon.find((k) => k.id === draf.id);
  const baru = bon.find((k) => k.id !== draf.id);
  assert.equal(lama.ganti_id, baru.id);
  assert.deepEqual([baru.nilai, baru.item_id], [145000, await idGalian()]);
  await page.locator('#tabel-bon tbody tr', { hasText: 'sudah diperbaiki' }).waitFor();
  assert.equal(await page.locator('#tabel-bon button:has-text("Perbaiki")').count(), 0);
  assert.match(await page.locator('#kk-menunggu').innerText(), /Rp 145\.000\nsisa bila disetujui Rp 1\.855\.000/);
  await ctx.close();

  // Finance approves the correction from its desktop.
  const ctx2 = await browser.newContext(DESKTOP);
  const kantor = await halamanMasuk(ctx2, prog, sesiKeu);
  await ke(kantor, keu('kaskecil'));
  const tunggu = kantor.locator('#tabel-bon tbody tr', { hasText: 'ketuk untuk memeriksa' });
  await tunggu.click();
  await dlg(kantor).locator('h2', { hasText: 'Bon kas kecil' }).waitFor();
  assert.equal(await dlg(kantor).locator('button:has-text("Batalkan…")').count(), 0);
  await dlg(kantor).locator('button:has-text("Setujui")').click();
  await pesanTampil(kantor, 'Bon disetujui (tercatat keluar dari kas kecil).');
  assert.match(await kantor.locator('#kk-saldo').innerText(), /Rp 1\.855\.000/);
  await ctx2.close();
});

test('ringkasan: kartu angka dan iuran BPJS, "Ajukan pembayaran iuran", lalu "Sudah dicatat" tanpa tombol', { skip: lewati }, async () => {
  const B = await op('keu.bpjs', { proyek_id: id }, sesiKeu);
  assert.equal(B.nilai_kontrak_dpp, 750000000);
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesiKeu);
  await ke(page, keu('ringkas'));
  const kartu = page.locator('#kartu-bpjs');
  await kartu.waitFor();
  assert.match(await page.locator('#kr-kaskecil').innerText(), /^Kas kecil \(Joko Mandor\)\nRp 1\.855\.000\nsaldo$/);
  assert.match(await page.locator('#kr-utang').innerText(), /^Utang rekanan\nRp 1\.000\.000\nbelum dibayar$/);
  const lapis = (await kartu.locator('.baris-bpjs.kecil').allInnerTexts()).map((t) => t.replace(/\s*\n\s*|\t/g, ' | '));
  assert.deepEqual(lapis, [
    'Rp 0 – Rp 100.000.000: JKK 0,21% + JKM 0,03% × Rp 100.000.000 | Rp 240.000',
    'Rp 100.000.000 – Rp 500.000.000: JKK 0,17% + JKM 0,02% × Rp 400.000.000 | Rp 760.000',
    'Rp 500.000.000 – Rp 1.000.000.000: JKK 0,13% + JKM 0,02% × Rp 250.000.000 | Rp 375.000',
  ]);
  assert.equal(await page.locator('#bpjs-total').innerText(), 'Rp 1.375.000');
  assert.match(await kartu.innerText(), /Iuran: JKK Rp 1\.215\.000 \+ JKM Rp 160\.000/);
  assert.match(await page.locator('#bpjs-catatan').innerText(), /^Progresif per lapis — Permenaker 44\/2015 .*\. Belum dicatat sebagai pengeluaran\.$/);
  await page.click('#catat-bpjs');
  await pesanTampil(page, 'Pengajuan pembayaran iuran BPJS dibuat (menunggu persetujuan).');
  await page.locator('#bpjs-catatan', { hasText: 'Sudah dicatat: Rp 1.375.000.' }).waitFor();
  assert.equal(await page.locator('#catat-bpjs').count(), 0);
  const iuran = (await daftarKas()).kas.filter((k) => k.kategori === 'bpjs');
  assert.deepEqual(iuran.map((k) => [k.id.slice(0, 3), k.nilai, k.status, k.keterangan]),
    [['kb-', 1375000, 'diajukan', 'Iuran BPJS Ketenagakerjaan jasa konstruksi (JKK + JKM)']]);
  await ctx.close();

  // The director sees the card without the button; once the request is
  // rejected, finance is offered it again.
  const ctx2 = await browser.newContext(DESKTOP);
  const dir = await halamanMasuk(ctx2, prog, sesiDir);
  await ke(dir, keu('ringkas'));
  await dir.locator('#kartu-bpjs').waitFor();
  assert.equal(await dir.locator('#catat-bpjs').count(), 0);
  await ctx2.close();
  await op('kas.status', { id: iuran[0].id, aksi: 'tolak', catatan: 'Dibayar lewat kantor pusat' });
  const ctx3 = await browser.newContext(PONSEL);
  const hp = await halamanMasuk(ctx3, prog, sesiKeu);
  await ke(hp, keu('ringkas'));
  await hp.locator('#catat-bpjs').waitFor();
  assert.ok(await tidakMelebar(hp));
  await ctx3.close();
});

test('foto nota yang gagal terkirim dikirim ulang dari bonnya', { skip: lewati }, async () => {
  const { ctx, page, form } = await formBonHp();
  await form.locator('[name=nilai]').fill('60.000');
  await form.locator('[name=keterangan]').fill('Bensin pompa air');
  await page.locator('#foto-nota').setInputFiles(await jpegBuatan(page, 1200, 900));
  await page.locator('#pratinjau-foto img').waitFor();
  await page.route('**/api/kaskecil.foto', (route) => route.fulfill({ status: 422, contentType: 'application/json', body: JSON.stringify({ galat: 'Foto terlalu besar.' }) }), { times: 1 });
  await page.click('#kirim-bon');
  await pesanTampil(page, 'Bon terkirim, tetapi foto nota gagal: Foto terlalu besar.. Buka bon dan kirim ulang fotonya.');
  const bon = page.locator('#tabel-bon tbody tr', { hasText: 'Bensin pompa air' });
  await bon.waitFor();
  assert.doesNotMatch(await bon.innerText(), /foto nota ✓/);
  await bon.locator('button:has-text("Kirim foto nota")').waitFor();
  await bon.locator('[data-foto-ulang]').setInputFiles(await jpegBuatan(page, 1200, 900));
  await pesanTampil(page, 'Foto nota terkirim.');
  await page.locator('#tabel-bon tbody tr', { hasText: 'Bensin pompa air' }).locator('text=foto nota ✓').waitFor();
  await ctx.close();
});

test('daftar kas: "dibalik" hanya pada pembayaran yang dibalik; bon ditolak yang diperbaiki "sudah diperbaiki"', { skip: lewati }, async () => {
  const kas = (await daftarKas()).kas;
  const bayar = kas.find((k) => k.keterangan === 'Sewa genset' && k.sumber !== 'balik');
  const lama = kas.find((k) => k.sumber === 'bon_kk' && k.status === 'ditolak' && k.ganti_id);
  const kasus = [
    ['pembayaran yang dibalik', bayar.id, 'dibalik'],
    ['pembaliknya', bayar.ganti_id, null],
    ['bon ditolak yang diperbaiki', lama.id, 'sudah diperbaiki'],
    ['bon perbaikannya, dibayar', lama.ganti_id, null],
  ];
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesiKeu);
  await ke(page, keu('kas'));
  await page.locator('#tabel-kas tbody tr').first().waitFor();
  for (const [nama, kasId, tanda] of kasus) {
    const bawah = (await page.locator(`#tabel-kas tbody tr[data-id="${kasId}"] td`).nth(2).innerText()).split('\n').slice(1).join('\n');
    const tanda2 = bawah.split(' · ').filter((t) => t === 'dibalik' || t === 'sudah diperbaiki');
    assert.deepEqual(tanda2, tanda ? [tanda] : [], nama + ': ' + bawah);
  }
  await ctx.close();
});

test('pemegang kas kecil membuka bonnya sendiri dari HP dan mengirim ulang fotonya; bon kas kecil lain dan transaksi lain tertutup', { skip: lewati }, async () => {
  // A second petty cash in the project, held by the store keeper, with a bon.
  const idLina = (await op('sesi.saya', {}, sesiLog)).pengguna.id;
  await op('kas.rekening_simpan', { id: 'rek-kk-gudang-0001', nama: 'Kas kecil gudang', jenis: 'kas_kecil', pemegang_id: idLina, proyek_id: id }, sesiKeu);
  const bonLina = 'bkk-' + 'a'.repeat(24);
  await op('kaskecil.kirim', { proyek_id: id, id: bonLina, tanggal: hariGeser(-1), nilai: '25.000', kategori: 'lain', keterangan: 'Paku 2 kg' }, sesiLog);
  const bonJoko = 'bkk-' + 'b'.repeat(24);
  await op('kaskecil.kirim', { proyek_id: id, id: bonJoko, tanggal: hariGeser(0), nilai: '18.000', kategori: 'lain', keterangan: 'Air minum tukang' }, sesiMandor);
  const kas = (await daftarKas()).kas;
  const lain = [
    ['bon kas kecil lain', bonLina],
    ['pengisian kas kecilnya sendiri', kas.find((k) => k.keterangan === 'Isi kas kecil minggu ke-1').id],
    ['pembayaran kantor', kas.find((k) => k.keterangan === 'Sewa genset' && k.sumber !== 'balik').id],
  ];
  for (const [nama, kasId] of lain) {
    for (const [operasi, args] of [['kas.baca', { id: kasId }], ['kas.foto', { kas_id: kasId }]]) {
      const r = await panggil(prog, operasi, args, sesiMandor);
      assert.ok(r.galat && /tidak berhak/.test(r.galat), nama + ' ' + operasi + ': ' + JSON.stringify(r));
    }
  }

  const { ctx, page } = await formBonHp();
  const baris = () => page.locator(`#tabel-bon tbody tr[data-id="${bonJoko}"]`);
  await baris().locator('td').first().click();
  await dlg(page).locator('h2', { hasText: 'Bon kas kecil' }).waitFor();
  assert.match(await dlg(page).innerText(), /Air minum tukang/);
  assert.deepEqual(await dlg(page).locator('.kki button').allInnerTexts(), ['Tutup']);
  await dlg(page).locator('[data-foto-ulang]').setInputFiles(await jpegBuatan(page, 1200, 900));
  await pesanTampil(page, 'Foto nota terkirim.');
  await baris().locator('text=foto nota ✓').waitFor();
  await baris().locator('td').first().click();
  await dlg(page).locator('img[alt="Foto nota"]').waitFor();
  assert.equal(await dlg(page).locator('[data-foto-ulang]').count(), 0);
  assert.ok(await tidakMelebar(page));
  await ctx.close();
});

test('utang: kelebihan kiriman yang diterima ditagih sampai nilai barang diterima, di atas nilai PO dengan keterangan', { skip: lewati }, async () => {
  const pemasok = (await op('pengadaan.pemasok', {}, sesiKeu)).find((p) => p.nama === 'CV Beton Prima');
  // 100 bags at 50,000 + 11 % VAT = 5,550,000; 110 bags delivered and accepted.
  const { id: poId } = await op('po.simpan', { proyek_id: id, tanggal: hariGeser(-6), pemasok_id: pemasok.id, ppn_persen: 11,
    baris: [{ nama: 'Semen PCC 50 kg', satuan: 'zak', jumlah: 100, harga: 50000 }] }, sesiLog);
  await op('po.status', { id: poId, aksi: 'ajukan' }, sesiLog);
  await op('po.status', { id: poId, aksi: 'setujui' });
  const po = await op('po.baca', { id: poId });
  assert.equal(Math.round(po.total), 5550000);
  await op('stok.terima', { proyek_id: id, id: 'trm-' + 'c'.repeat(24), tanggal: hariGeser(-2), po_id: poId, terima_lebih: true,
    catatan: 'Dikirim 110 zak, kelebihan diterima', baris: [{ po_baris_id: po.baris[0].id, jumlah: 110 }] }, sesiLog);

  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesiKeu);
  await ke(page, keu('utang'));
  const garis = page.locator(`#belum-ditagih [data-po="${poId}"]`);
  await garis.waitFor();
  assert.match(await garis.innerText(), /barang diterima Rp 6\.105\.000 \(termasuk ongkir sebanding dan PPN\), sudah ditagih Rp 0/);
  await garis.locator('button:has-text("Catat faktur Rp 6.105.000")').click();
  await dlg(page).locator('h2', { hasText: 'Tagihan pemasok — ' + po.nomor }).waitFor();
  assert.deepEqual([await dlg(page).locator('[name=dpp]').inputValue(), await dlg(page).locator('[name=ppn]').inputValue()], ['5.500.000', '605.000']);
  assert.match(await dlg(page).innerText(), /Barang diterima Rp 6\.105\.000 melebihi total PO: tagihan di atas nilai PO wajib diberi keterangan\./);
  await isiDialog(page, { nomor: 'INV-SMN-110' });
  const kasus = [
    ['5.500.001', 'Kelebihan 10 zak', 'Total tagihan PO ' + po.nomor + ' menjadi Rp 6.105.001, melebihi barang diterima Rp 6.105.000. Periksa nilai faktur.'],
    ['5.500.000', '', 'Tagihan melebihi nilai PO Rp 5.550.000 sebesar Rp 555.000 (barang diterima lebih dari pesanan); tulis keterangannya.'],
  ];
  for (const [dpp, keterangan, galat] of kasus) {
    await isiDialog(page, { dpp, keterangan });
    await dlg(page).locator('button:has-text("Simpan tagihan")').click();
    await dlg(page).locator('.galat-form', { hasText: galat }).waitFor();
  }
  await isiDialog(page, { keterangan: 'Kelebihan 10 zak diterima site manager' });
  await dlg(page).locator('button:has-text("Simpan tagihan")').click();
  await dlg(page).locator('h2', { hasText: 'Perhatian' }).waitFor();
  assert.match(await dlg(page).innerText(), /Tagihan melebihi nilai PO sebesar Rp 555\.000 — Kelebihan 10 zak diterima site manager/);
  await dlg(page).locator('button:has-text("Mengerti")').click();
  await pesanTampil(page, 'Tagihan Rp 6.105.000 dicatat.');
  await page.locator('#tabel-utang tr', { hasText: 'INV-SMN-110' }).waitFor();
  assert.equal(await page.locator(`#belum-ditagih [data-po="${poId}"]`).count(), 0);
  await ctx.close();
});

test('buku kas bank untuk petugas satu proyek: transaksi proyek lain hanya "Proyek lain" dan nilainya; posisi PPN hanya proyeknya', { skip: lewati }, async () => {
  // Another project Dina is not assigned to, its receipt on a shared bank.
  const { id: luar } = await op('proyek.buat', { nama: 'Jembatan Sungai Citarum', jenis: 'pemerintah', lokasi: 'Kab. Bandung' });
  const b = (await op('bagian.tambah', { proyek_id: luar, nama: 'Struktur' })).id;
  await op('item.tambah', { proyek_id: luar, bagian_id: b, uraian: 'Beton K-300', satuan: 'm3', volume: 10, hs_manual: 1500000 });
  await op('kontrak.catat', { proyek_id: luar, nomor: 'HK.02/044/2026', tanggal: hariGeser(-20), mulai: hariGeser(-10), waktu_hari: 90 });
  await op('pengguna.simpan', { nama: 'Eko Keuangan', login: 'eko', sandi: 'sandi-eko-1', peran: ['keuangan'], proyek: [luar] });
  const sesiEko = await masuk('eko', 'sandi-eko-1');
  const bank = 'bank-bersama-0001';
  await op('kas.rekening_simpan', { id: bank, nama: 'Bank Bersama', jenis: 'bank', saldo_awal: 0, saldo_tanggal: hariGeser(-30) }, sesiKeu);
  await op('kas.simpan', { id: 'kas-sendiri-000001', arah: 'masuk', proyek_id: id, rekening_id: bank, tanggal: hariGeser(-3),
    nilai: 1000000.5, kategori: 'modal', keterangan: 'Setoran kantor pusat' }, sesiKeu);
  await op('kas.simpan', { id: 'kas-luar-00000001', arah: 'masuk', proyek_id: luar, rekening_id: bank, tanggal: hariGeser(-2),
    nilai: 30763489, kategori: 'lain_masuk', pihak: 'Dinas PUPR', keterangan: 'Termin 1 diterima' }, sesiEko);
  const bukaBuku = async (sesi, nama = 'Bank Bersama') => {
    const ctx = await browser.newContext(DESKTOP);
    const page = await halamanMasuk(ctx, prog, sesi);
    await ke(page, keu('kas/rekening'));
    await page.locator('#tabel-rekening tr', { hasText: nama }).locator('button:has-text("Buku kas")').click();
    await dlg(page).locator('h2', { hasText: 'Buku kas ' + nama }).waitFor();
    const buku = (await dlg(page).locator('#tabel-buku-kas tbody tr').allInnerTexts()).map((t) => t.split('\t').map((x) => x.trim()));
    return { ctx, page, buku };
  };
  // Dina: the other project's receipt is there with its amount, in the
  // balance to the sen, and nothing that names it.
  const dina = await bukaBuku(sesiKeu);
  assert.equal(dina.buku.length, 3);
  assert.deepEqual(dina.buku[0].slice(0, 3), [await dina.page.evaluate((t) => KESTROVA.tglPendek(t), hariGeser(-30)), '', 'Saldo awal']);
  assert.deepEqual(dina.buku[1].slice(2), ['Setoran kantor pusat', 'Rp 1.000.000,50', '', 'Rp 1.000.000,50']);
  assert.deepEqual(dina.buku[2].slice(1), ['', 'Proyek lain', 'Rp 30.763.489', '', 'Rp 31.763.489,50']);
  const isi = await dlg(dina.page).innerText();
  for (const rahasia of ['Termin 1 diterima', 'Dinas PUPR']) assert.ok(!isi.includes(rahasia), rahasia);
  await dina.ctx.close();
  // The owner sees every project: the receipt as it was written.
  const pemilik = await bukaBuku(sesiDir);
  assert.deepEqual(pemilik.buku[2].slice(2), ['Termin 1 diterima', 'Rp 30.763.489', '', 'Rp 31.763.489,50']);
  await pemilik.ctx.close();

  // A petty cash opened today and filled by a transfer dated yesterday: its
  // opening balance, before that row, is not dated after it.
  // (Sari's: Joko already holds this project's petty cash, one a person.)
  const idSari = (await op('sesi.saya', {}, await masuk('sari', 'sandi-sari-1'))).pengguna.id;
  await op('kas.rekening_simpan', { id: 'rek-kk-jembatan-01', nama: 'Kas kecil mandor', jenis: 'kas_kecil', pemegang_id: idSari,
    proyek_id: id, saldo_tanggal: hariGeser(0) }, sesiKeu);
  await op('kas.simpan', { id: 'kas-isi-kk-000001', arah: 'pindah', proyek_id: id, rekening_id: bank, rekening_ke: 'rek-kk-jembatan-01',
    tanggal: hariGeser(-1), nilai: 500000, kategori: 'isi_kas_kecil', keterangan: 'Isi kas kecil' }, sesiKeu);
  const kk = await bukaBuku(sesiKeu, 'Kas kecil mandor');
  assert.deepEqual(kk.buku[0].slice(0, 3), ['—', '', 'Saldo awal']);
  assert.deepEqual(kk.buku[1].slice(2), ['Isi kas kecil', 'Rp 500.000', '', 'Rp 500.000']);
  await kk.ctx.close();

  // Her tax page says its VAT position covers her projects only; the
  // owner's is the company's and says nothing of the kind.
  for (const [sesi, lingkup] of [[sesiKeu, 1], [sesiDir, 0]]) {
    const ctx = await browser.newContext(DESKTOP);
    const page = await halamanMasuk(ctx, prog, sesi);
    await ke(page, '#/pajak');
    await page.locator('#pajak-ppn-akhir').waitFor();
    assert.equal(await page.locator('#pajak-lingkup').count(), lingkup);
    if (lingkup) {
      assert.equal(await page.locator('#pajak-lingkup').innerText(),
        'Hanya proyek yang ditugaskan kepada Anda: posisi PPN perusahaan dihitung dari semua proyek dan bisa berbeda.');
    }
    await ctx.close();
  }
});
