// The wage and piecework pages of the finance tab in a real browser against
// the program, on a contracted project whose daily reports (attendance and
// installed volumes) were sent by the foreman and approved by the site
// manager: the rate dialog, the wage list and one voucher from creation to
// payment with inline edits and a second session's conflict, the paying
// dialog by right, the printed wage list, who sees which action, the
// archived project, and piecework contracts with their claims.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import {
  alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, ke, pesanTampil, tenang, tidakMelebar, catatOp, hariGeser, panggilPasti, dimatikanSaatMuncul, jawabOp } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const DESKTOP = { width: 1280, height: 800 };
const PONSEL = { width: 390, height: 844 };
const hari = hariGeser;
let prog, browser, sesi, sesiMandor, sesiSm, sesiKeu, sesiLihat;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
const uang = (s) => Number(String(s).replace(/[^\d-]/g, ''));
const selTeks = (loc) => loc.evaluateAll((tr) => tr.map((r) => [...r.cells].map((c) => c.innerText.trim())));
const ttd = (page) => page.locator('#cetak-upah-ttd .ttd-blok').evaluateAll((b) => b.map((x) => x.innerText.split('\n').filter(Boolean)));
const dialogNya = (page, judul) => page.locator('.dialog', { has: page.locator('h2', { hasText: judul }) });
const PENGGUNA = [
  ['Slamet Riyadi', 'slamet', 'pelaksana'], ['Sari Wulandari', 'sari', 'site_manager'],
  ['Rina Kartika', 'rina', 'keuangan'], ['Ani Suryani', 'ani', 'admin'],
];

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  // The owner may do everything here; the foreman also keeps the site's
  // petty cash (no cash rights of his own); the administrator only looks.
  for (const [peran, bagian, hak] of [['direktur', 'absensi', 'LIS'], ['direktur', 'kas', 'LIS'], ['direktur', 'po', 'LIS'],
    ['pelaksana', 'absensi', 'LI'], ['admin', 'absensi', 'L']]) await op('peran.ubah', { peran, bagian, hak });
  const s = {};
  for (const [nama, login, peran] of PENGGUNA) {
    await op('pengguna.simpan', { nama, login, sandi: 'sandi-' + login + '-1', peran: [peran], proyek: [] });
    s[login] = (await op('sesi.masuk', { login, sandi: 'sandi-' + login + '-1' }, '')).sesi;
  }
  [sesiMandor, sesiSm, sesiKeu, sesiLihat] = [s.slamet, s.sari, s.rina, s.ani];
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

// The last Sunday before today (a rest day for the wage rules).
function mingguLalu() {
  for (let g = -1; g >= -7; g--) {
    const [t, b, d] = hari(g).split('-').map(Number);
    if (new Date(t, b - 1, d).getDay() === 0) return g;
  }
  throw new Error('tidak ada Minggu');
}

// A contracted project: two work items, four workers (one of them paid
// above the daily tax band), rates for their trades and three of the
// foreman's reports, two approved and one still waiting for the site
// manager. The excavation-like volume 10.1234 has more decimals than the
// screen shows.
async function proyekUpah(nama, { tarif = true } = {}) {
  const { id } = await op('proyek.buat', { nama, jenis: 'pemerintah', lokasi: 'Kab. Sumedang' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Pasangan bata merah', satuan: 'm2', volume: 400, hs_manual: 150000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Beton <b>K-250</b> kolom', satuan: 'm3', volume: 20, hs_manual: 1950000 });
  const [bata, beton] = (await op('proyek.hitung', { id })).bagian[0].item.map((i) => i.id);
  await op('komponen.buat', { proyek_id: id, nama: 'Pekerja', satuan: 'OH', jenis: 'A', harga: 115000 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/031/2026', tanggal: hari(-40), mulai: hari(-30), waktu_hari: 150 });
  for (const [, login] of PENGGUNA) {
    const u = (await op('pengguna.daftar')).find((x) => x.login === login);
    await op('pengguna.simpan', { id: u.id, nama: u.nama, login, aktif: true, peran: u.peran, proyek: [...u.proyek, id] });
  }
  const tukang = {};
  for (const [k, n, keahlian] of [['budi', 'Budi <i>Santoso</i>', 'Tukang batu'], ['joko', 'Joko', 'Pekerja'],
    ['harun', 'Harun', 'Mandor'], ['dedi', 'Dedi', 'Pekerja']]) {
    tukang[k] = (await op('lapangan.tukang_simpan', { proyek_id: id, nama: n, keahlian })).id;
  }
  if (tarif) {
    await op('upah.atur_simpan', {
      proyek_id: id,
      keahlian: [{ keahlian: 'Tukang batu', harian: 150000 }, { keahlian: 'Pekerja', harian: 110000 }, { keahlian: 'Mandor', harian: 180000 }],
      tukang: [{ id: tukang.harun, upah: 3000000 }],
    });
  }
  const lapor = async (n, geser, absen, volume, setujui = true) => {
    const lid = 'lap-' + id.slice(0, 8) + '-000' + n;
    await op('lapangan.kirim', { proyek_id: id, id: lid, tanggal: hari(geser), absen, volume }, sesiMandor);
    if (setujui) await op('lapangan.periksa', { id: lid, aksi: 'setujui' }, sesiSm);
  };
  const minggu = mingguLalu();
  const kerja = minggu - 1;
  await lapor(1, kerja, [{ tukang_id: tukang.budi, hadir: 1, lembur: 2 }, { tukang_id: tukang.joko, hadir: 1 }, { tukang_id: tukang.harun, hadir: 1 }],
    [{ item_id: bata, volume: '40' }, { item_id: beton, volume: '10,1234' }]);
  await lapor(2, minggu, [{ tukang_id: tukang.budi, hadir: 1 }, { tukang_id: tukang.joko, hadir: 0.5 }], [{ item_id: bata, volume: '12' }]);
  // Sent but not yet checked: its attendance cannot go into a voucher.
  await lapor(3, kerja - 1, [{ tukang_id: tukang.dedi, hadir: 1 }], [], false);
  return { id, bata, beton, tukang, absensi: 5 };
}
const alamat = (id, hal, rid) => '#/proyek/' + encodeURIComponent(id) + '/keuangan/' + hal + (rid ? '/' + encodeURIComponent(rid) : '');
const idDariAlamat = (page) => page.evaluate(() => decodeURIComponent(location.hash.split('/').pop()));

async function halaman(viewport = DESKTOP, s = sesi) {
  const ctx = await browser.newContext({ viewport });
  const page = await halamanMasuk(ctx, prog, s);
  return { ctx, page };
}
// A voucher made through the operations, optionally carried to a status.
async function bonLewatOp(id, sampai = 'draf') {
  const bid = 'bon-' + randomBytes(12).toString('hex');
  await op('upah.bon_buat', { proyek_id: id, id: bid, sd: hari(0) });
  const langkah = ['diajukan', 'disetujui'];
  for (const [i, aksi] of ['ajukan', 'setujui'].entries()) {
    if (langkah.indexOf(sampai) < i) break;
    await op('upah.bon_status', { id: bid, aksi });
  }
  return bid;
}

test('tarif upah: usulan sebagai placeholder, "pakai usulan", penolakan di dialog, semua keahlian terkirim', { skip: lewati }, async () => {
  const P = await proyekUpah('Rumah Dinas Camat Jatinangor', { tarif: false });
  // A worker's own overtime rate, not shown in the dialog, goes back unchanged.
  await op('upah.atur_simpan', { proyek_id: P.id, tukang: [{ id: P.tukang.joko, upah: '', lembur: 25000 }] });
  const { ctx, page } = await halaman();
  const simpan = catatOp(page, 'upah.atur_simpan');
  await ke(page, alamat(P.id, 'upah'));
  await page.click('#tombol-tarif');
  const d = dialogNya(page, 'Tarif upah tukang');
  await d.locator('#tabel-tarif').waitFor();
  assert.deepEqual(await d.locator('#tabel-tarif thead th').allInnerTexts(),
    ['Keahlian', 'Tukang aktif', 'Upah harian (Rp)', 'Lembur per jam (Rp)', 'Lembur PP 35/2021']);
  assert.equal(await d.locator('#tabel-tarif tbody tr').count(), 10);
  const pekerja = d.locator('tr[data-keahlian="Pekerja"]');
  const harian = pekerja.locator('[name=harian]');
  assert.equal(await harian.getAttribute('placeholder'), 'usulan 115.000');
  assert.equal(await harian.inputValue(), '');
  assert.match(await pekerja.locator('td').first().innerText(), /^Pekerja\nusulan: Pekerja \(.+\) harga dasar RAB$/);
  assert.equal(await pekerja.locator('td').nth(1).innerText(), '2');
  // Trades without a base price have no proposal and no button.
  assert.equal(await d.locator('tr[data-keahlian="Tukang kayu"] button').count(), 0);
  await pekerja.locator('button', { hasText: 'pakai usulan' }).click();
  assert.equal(await harian.inputValue(), '115.000');

  // A refused amount: the message in the dialog, the dialog open, the text kept.
  const batu = d.locator('[aria-label="Upah harian Tukang batu"]');
  await batu.fill('seratus ribu');
  await d.locator('.kki button', { hasText: 'Simpan tarif' }).click();
  await d.locator('.galat-form', { hasText: 'Upah harian Tukang batu harus angka lebih dari 0 (atau kosongkan).' }).waitFor();
  assert.equal(await batu.inputValue(), 'seratus ribu');
  assert.equal(await harian.inputValue(), '115.000');

  await batu.fill('150.000');
  await d.locator('[aria-label="Lembur per jam Tukang batu"]').fill('25000');
  await d.locator('select[name=hari_kerja]').selectOption('5');
  await d.locator('summary', { hasText: 'Tarif khusus per tukang' }).click();
  await d.locator('[aria-label="Upah Harun"]').fill('200.000');
  await d.locator('.kki button', { hasText: 'Simpan tarif' }).click();
  await pesanTampil(page, 'Tarif upah disimpan.');
  assert.equal(await d.count(), 0);
  const a = simpan.at(-1);
  assert.equal(a.hari_kerja, '5');
  assert.equal(a.libur_otomatis, true);
  assert.deepEqual(a.keahlian.map((k) => k.keahlian), ['Mandor', 'Kepala tukang', 'Tukang batu', 'Tukang kayu', 'Tukang besi',
    'Tukang cat', 'Tukang las', 'Pekerja', 'Operator', 'Lainnya']);
  assert.deepEqual(a.keahlian.filter((k) => k.harian), [
    { keahlian: 'Tukang batu', harian: '150.000', lembur: '25000' }, { keahlian: 'Pekerja', harian: '115.000', lembur: '' }]);
  const joko = a.tukang.find((t) => t.id === P.tukang.joko);
  assert.deepEqual(joko, { id: P.tukang.joko, upah: '', lembur: 25000 });
  assert.equal(a.tukang.find((t) => t.id === P.tukang.harun).upah, '200.000');
  const atur = await op('upah.atur', { proyek_id: P.id });
  assert.equal(atur.hari_kerja, 5);
  assert.equal(atur.keahlian.find((k) => k.keahlian === 'Pekerja').harian, 115000);

  // Opened again: the stored rate, no button, the statutory overtime line.
  await page.click('#tombol-tarif');
  await d.locator('#tabel-tarif').waitFor();
  assert.equal(await harian.inputValue(), '115.000');
  assert.equal(await pekerja.locator('button').count(), 0);
  assert.match(await pekerja.locator('td').nth(4).innerText(), /^jam ke-1 Rp [\d.]+, berikutnya Rp [\d.]+$/);

  // A save answered by an ended session takes the page to sign-in: the
  // dialog closes instead of standing over the sign-in form.
  await jawabOp(page, 'upah.atur_simpan', () => [401, { galat: 'Sesi berakhir, silakan masuk lagi.', masuk: true }]);
  await harian.fill('120.000');
  await d.locator('.kki button', { hasText: 'Simpan tarif' }).click();
  await page.locator('input[name=login]').waitFor();
  assert.equal(await page.locator('.dialog').count(), 0);
  assert.match(await page.locator('.kotak-masuk').innerText(), /Sesi berakhir, silakan masuk lagi\./);
  assert.equal((await op('upah.atur', { proyek_id: P.id })).keahlian.find((k) => k.keahlian === 'Pekerja').harian, 115000);
  await ctx.close();
});

test('bon upah di desktop dan HP: peringatan, bon baru, catatan libur dan TER, potongan dengan Enter, tambahan tanpa keterangan, bentrok, alur', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of [['desktop', DESKTOP], ['ponsel', PONSEL]]) {
    const P = await proyekUpah('Puskesmas Tanjungsari ' + ukuran);
    const { ctx, page } = await halaman(viewport);
    const ubah = catatOp(page, 'upah.bon_ubah');
    const status = catatOp(page, 'upah.bon_status');
    await ke(page, alamat(P.id, 'upah'));
    await page.locator('#bon-kosong').waitFor();
    assert.equal(await page.locator('#absen-belum-periksa').innerText(),
      '1 laporan harian berisi absensi belum diperiksa site manager — absensinya belum bisa dibon.');
    assert.match(await page.locator('#upah-alat').innerText(), /Absensi disetujui yang belum dibon: 4,5 hari-orang \(5 catatan\)\./);

    await page.click('#bon-baru');
    const d = dialogNya(page, 'Bon upah baru');
    assert.equal(await d.locator('label.l').innerText(), 'Absensi yang belum dibayar s.d. tanggal (TTTT-BB-HH)');
    assert.equal(await d.locator('input').inputValue(), await page.evaluate(() => globalThis.KESTROVA.hariIni10()));
    await d.locator('button', { hasText: 'Simpan' }).click();
    await pesanTampil(page, 'Bon upah 1 dibuat dari 5 catatan absensi.');
    await page.locator('#tabel-bon-baris').waitFor();
    assert.match(await page.evaluate(() => location.hash), /\/keuangan\/upah\/bon-[0-9a-f]{24}$/);
    const bid = await idDariAlamat(page);
    assert.equal(await page.locator('#bon-nama').innerText(), 'Bon upah 1');
    assert.match(await page.locator('#bon-info').innerText(), /^absensi \d+ \w+ \d{4} – \d+ \w+ \d{4} · dibuat Budi Santoso$/);

    const baris = (tid) => page.locator(`#tabel-bon-baris tr[data-tukang="${tid}"]`);
    // Names are text, never markup.
    assert.equal(await baris(P.tukang.budi).locator('td').first().innerText(), 'Budi <i>Santoso</i>\nTukang batu');
    assert.match(await baris(P.tukang.budi).locator('td').nth(1).innerText(),
      /^2\n\+2 jam lembur\n1 hari di hari libur → upah lembur PP 35\/2021$/);
    assert.equal(await page.locator('#bon-di-atas-ter').innerText(),
      'Ada tukang dengan rata-rata upah > Rp2.500.000 per hari: PPh 21 memakai tarif Pasal 17 UU PPh — hitung manual, isi sebagai potongan.');
    // Harun worked no overtime and no rest day: his overtime cell is empty, not "Rp 0".
    assert.equal(await baris(P.tukang.harun).locator('td').nth(4).innerText(), '');
    assert.match(await page.locator('#bon-terbilang').innerText(), /^Terbilang: .+ rupiah\. Lembur hari kerja: 6 hari kerja\/minggu/);
    // Holiday overtime is computed: the footnote sends only what is not to the addition.
    assert.match(await page.locator('#bon-terbilang').innerText(), /kerja di hari libur sudah dihitung sebagai lembur hari libur \(PP 35\/2021\); uang makan, premi → kolom Tambahan\./);

    // A deduction with its note, saved by Enter.
    const total = async () => uang(await page.locator('#bon-total-dibayar').innerText());
    const awalTotal = await total();
    const potJoko = baris(P.tukang.joko).locator('[data-kolom=potongan]');
    const ketJoko = baris(P.tukang.joko).locator('[data-kolom=potongan_ket]');
    await potJoko.fill('50.000');
    await ketJoko.fill('kasbon minggu lalu');
    await ketJoko.press('Enter');
    await page.locator(`tr[data-tukang="${P.tukang.joko}"] [data-kolom=potongan][value="50.000"]`).waitFor();
    assert.deepEqual(ubah, [{ id: bid, potongan: [{ tukang_id: P.tukang.joko, nilai: '50.000', keterangan: 'kasbon minggu lalu', awal: 0 }] }]);
    assert.equal(await total(), awalTotal - 50000);

    // An addition without its note: a red notice, what was typed stays.
    const tamBudi = baris(P.tukang.budi).locator('[data-kolom=tambahan]');
    await tamBudi.fill('75000');
    await tamBudi.press('Enter');
    await pesanTampil(page, 'tulis keterangannya (mis. lembur hari Minggu 4 jam, uang makan).', { galat: true });
    assert.equal(await tamBudi.inputValue(), '75000');
    assert.equal(ubah.length, 2);
    await tamBudi.fill('');
    await tamBudi.press('Escape');

    // Another session changes Joko's deduction while this screen shows 50.000.
    await potJoko.fill('60.000');
    await op('upah.bon_ubah', { id: bid, potongan: [{ tukang_id: P.tukang.joko, nilai: 80000, keterangan: 'kasbon + rokok', awal: 50000 }] }, sesiKeu);
    await potJoko.press('Enter');
    const bentrok = dialogNya(page, 'Data sudah diubah orang lain');
    await bentrok.waitFor();
    assert.match(await bentrok.innerText(), /Potongan Joko baru saja diubah orang lain menjadi Rp 80\.000, bukan Rp 50\.000/);
    assert.equal(await potJoko.inputValue(), '50.000');
    assert.equal(await ketJoko.inputValue(), 'kasbon minggu lalu');
    await bentrok.locator('button', { hasText: 'Muat ulang' }).click();
    await page.locator(`tr[data-tukang="${P.tukang.joko}"] [data-kolom=potongan][value="80.000"]`).waitFor();

    await page.click('#bon-isi-ulang');
    await pesanTampil(page, 'Bon diisi ulang dari absensi terbaru (tarif saat ini).');
    // The message comes before the bon is read again and drawn: the field
    // read before the drawing would show 80.000 whether or not it was kept.
    await tenang(page);
    // The refill keeps the typed deduction.
    assert.equal(await potJoko.inputValue(), '80.000');

    const awalSetujui = await dimatikanSaatMuncul(page, '#bon-setujui');
    await page.click('#bon-ajukan');
    await pesanTampil(page, 'Bon diajukan.');
    await page.locator('#bon-kepala .lencana', { hasText: 'Menunggu persetujuan' }).waitFor();
    // No inputs once submitted; the amounts are text.
    assert.equal(await page.locator('#tabel-bon-baris input').count(), 0);
    assert.match(await baris(P.tukang.joko).locator('td').nth(6).innerText(), /^Rp 80\.000\nkasbon \+ rokok$/);
    assert.equal(await awalSetujui(), true);
    await page.locator('#bon-setujui:enabled').waitFor();
    assert.deepEqual(await page.locator('#bon-aksi button').allInnerTexts(), ['Tarik ke draf', 'Tolak…', 'Setujui']);

    await page.click('#bon-tolak');
    const tolak = dialogNya(page, 'Kembalikan bon ke draf');
    await tolak.locator('button', { hasText: 'Simpan' }).click();
    await tolak.locator('.galat-form', { hasText: 'Alasan wajib diisi.' }).waitFor();
    assert.deepEqual(status.map((x) => x.aksi), ['ajukan']);
    await page.keyboard.press('Escape');
    await tolak.waitFor({ state: 'detached' });

    await page.click('#bon-setujui');
    await pesanTampil(page, 'Bon disetujui.');
    await page.locator('#bon-kepala .lencana', { hasText: 'Disetujui, belum dibayar' }).waitFor();
    assert.match(await page.locator('#bon-info').innerText(), / · disetujui Budi Santoso$/);

    await page.click('#bon-kembali');
    await page.locator('#tabel-bon').waitFor();
    assert.deepEqual(await page.locator('#tabel-bon thead th').allInnerTexts(), ['Bon', 'Periode', 'Tukang', 'Hari-orang', 'Status', 'Bruto', 'Dibayar']);
    if (ukuran === 'ponsel') {
      assert.equal(await page.locator('#tabel-bon thead').isVisible(), false);
      const label = await page.locator('#tabel-bon tbody tr').first().locator('td').evaluateAll((td) =>
        td.filter((c) => getComputedStyle(c).display !== 'none').map((c) => getComputedStyle(c, '::before').content));
      assert.deepEqual(label, ['"Bon"', '"Periode"', '"Tukang"', '"Hari-orang"', '"Status"', '"Bruto"', '"Dibayar"']);
    }
    const [r] = await selTeks(page.locator('#tabel-bon tbody tr'));
    assert.deepEqual([r[0], r[2], r[3], r[4]], ['Bon 1', '3', '4,5', 'Disetujui, belum dibayar']);
    assert.ok(await tidakMelebar(page), ukuran);
    await page.locator('#tabel-bon tbody tr').first().click();
    await page.locator('#tabel-bon-baris').waitFor();
    assert.ok(await tidakMelebar(page), ukuran);
    await ctx.close();
  }
});

test('membayar: pemegang kas kecil hanya kas kecilnya, keuangan semua kecuali kas kecil proyek lain, bank kurang → Perhatian; cetak daftar upah', { skip: lewati }, async () => {
  const P = await proyekUpah('Gedung Serbaguna Cileunyi');
  const lain = await proyekUpah('Pos Ronda Cimanggung');
  await op('perusahaan.ubah', { nama: 'CV Karya <b>Mandiri</b>', alamat: 'Jl. Raya Sumedang 12', kota: 'Sumedang' });
  const bid = await bonLewatOp(P.id, 'disetujui');
  const pengguna = Object.fromEntries((await op('pengguna.daftar')).map((u) => [u.login, u.id]));
  const rek = (n) => 'rek-' + String(n).repeat(24);

  // The foreman, without cash rights and without petty cash, is not offered to pay.
  let { ctx, page } = await halaman(DESKTOP, sesiMandor);
  await ke(page, alamat(P.id, 'upah', bid));
  await page.locator('#tabel-bon-baris').waitFor();
  assert.equal(await page.locator('#bon-bayar').count(), 0);
  await ctx.close();

  // Finance, while no account exists yet.
  ({ ctx, page } = await halaman(DESKTOP, sesiKeu));
  await ke(page, alamat(P.id, 'upah', bid));
  await page.click('#bon-bayar');
  const kosong = dialogNya(page, 'Tidak ada rekening');
  await kosong.waitFor();
  assert.equal(await kosong.locator('p').innerText(),
    'Belum ada rekening yang bisa Anda pakai untuk membayar (keuangan: bank/kas kantor; pemegang kas kecil: kas kecil proyek).');
  await kosong.locator('button', { hasText: 'Mengerti' }).click();
  await ctx.close();

  await op('kas.rekening_simpan', { id: rek(1), nama: 'Bank Jabar Banten', jenis: 'bank', saldo_awal: 0 });
  await op('kas.rekening_simpan', { id: rek(2), nama: 'Kas kantor', jenis: 'kas', saldo_awal: 2000000 });
  await op('kas.rekening_simpan', { id: rek(3), nama: 'Kas kecil Slamet', jenis: 'kas_kecil', proyek_id: P.id, pemegang_id: pengguna.slamet });
  await op('kas.rekening_simpan', { id: rek(4), nama: 'Kas kecil Sari', jenis: 'kas_kecil', proyek_id: P.id, pemegang_id: pengguna.sari });
  await op('kas.rekening_simpan', { id: rek(5), nama: 'Kas kecil Slamet (Pos Ronda)', jenis: 'kas_kecil', proyek_id: lain.id, pemegang_id: pengguna.slamet });
  await op('kas.rekening_simpan', { id: rek(6), nama: 'Bank lama', jenis: 'bank', saldo_awal: 0, aktif: false });

  // Now the foreman holds this project's petty cash: the button, and only his own account.
  ({ ctx, page } = await halaman(DESKTOP, sesiMandor));
  await ke(page, alamat(P.id, 'upah', bid));
  await page.click('#bon-bayar');
  const total = await page.locator('#bon-total-dibayar').innerText();
  let d = dialogNya(page, 'Bayar bon upah 1 — ' + total);
  await d.waitFor();
  assert.deepEqual(await d.locator('[name=rekening_id] option').allInnerTexts(), ['Kas kecil Slamet (Kas kecil proyek)']);
  assert.equal(await d.locator('[name=tanggal]').inputValue(), await page.evaluate(() => globalThis.KESTROVA.hariIni10()));
  await d.locator('button', { hasText: 'Batal' }).click();
  await ctx.close();

  // The print of an approved voucher not yet paid: no cash line under "Dibayar".
  ({ ctx, page } = await halaman(DESKTOP, sesiKeu));
  await ke(page, '#/proyek/' + encodeURIComponent(P.id) + '/cetak-upah/' + encodeURIComponent(bid));
  await page.locator('.lembar.lanskap #cetak-upah-tabel').waitFor();
  assert.deepEqual(await ttd(page), [['Dibuat', 'CV Karya <b>Mandiri</b>', 'Budi Santoso'],
    ['Disetujui', 'CV Karya <b>Mandiri</b>', 'Budi Santoso'], ['Dibayar', 'CV Karya <b>Mandiri</b>', '(..............................)']]);

  // Finance: every active account but other projects' petty cash; the
  // empty bank only warns.
  await page.click('a:has-text("← Kembali")');
  await page.locator('#bon-bayar').click();
  d = dialogNya(page, 'Bayar bon upah 1');
  await d.waitFor();
  const opsi = await d.locator('[name=rekening_id] option').allInnerTexts();
  assert.deepEqual(opsi.map((o) => o.replace(/ — saldo .*/, '')), ['Bank Jabar Banten (Bank)', 'Kas kantor (Kas kantor)',
    'Kas kecil Sari (Kas kecil proyek)', 'Kas kecil Slamet (Kas kecil proyek)']);
  assert.equal(opsi[0], 'Bank Jabar Banten (Bank) — saldo Rp 0');
  await d.locator('[name=bukti]').fill('TRF-0091');
  await d.locator('button', { hasText: 'Catat dibayar' }).click();
  await pesanTampil(page, 'Pembayaran dicatat.');
  const awas = dialogNya(page, 'Perhatian');
  await awas.waitFor();
  assert.match(await awas.locator('p').innerText(), /saldo/i);
  await awas.locator('button', { hasText: 'Mengerti' }).click();
  // The whole label: "Disetujui, belum dibayar" holds the word too.
  await page.locator('#bon-kepala .lencana', { hasText: /^Dibayar$/ }).waitFor();
  assert.match(await page.locator('#bon-info').innerText(), / · dibayar BKK-\d{4}\/\d{4} dari Bank Jabar Banten \(\d+ \w+ \d{4}\)$/);
  assert.equal(await page.locator('#bon-aksi').count(), 0);

  // The printed list once paid.
  await page.click('#cetak-bon');
  await page.locator('#cetak-upah-tabel').waitFor();
  assert.equal(await page.locator('.judul-dok').innerText(), 'DAFTAR UPAH TUKANG');
  assert.equal(await page.locator('.kop .pt b').innerText(), 'CV Karya <b>Mandiri</b>');
  assert.match(await page.locator('.kop table.info').innerText(),
    /Proyek\s*: Gedung Serbaguna Cileunyi\nLokasi\s*: Kab\. Sumedang\nBon\s*: 1 — absensi \d+ \w+ \d{4} s\.d\. \d+ \w+ \d{4}/);
  assert.deepEqual(await page.locator('#cetak-upah-tabel thead th').allInnerTexts(), ['No', 'Nama', 'Keahlian', 'Hari', 'Lembur (jam)',
    'Upah/hari', 'Upah', 'Lembur', 'Tambahan', 'Potongan', 'PPh 21', 'Diterima', 'Tanda tangan / cap jempol']);
  const rows = await selTeks(page.locator('#cetak-upah-tabel tbody tr'));
  assert.deepEqual(rows.map((r) => [r[0], r[1], r.at(-1)]), [['1', rows[0][1], '1.'], ['2', rows[1][1], '2.'], ['3', rows[2][1], '3.'], ['Jumlah', '4,5', '']]);
  const joko = rows.find((r) => r[1] === 'Joko');
  const harun = rows.find((r) => r[1] === 'Harun');
  // Zero overtime, addition, deduction and tax: empty cells, not zeros; no "Rp".
  assert.deepEqual([harun[4], harun[7], joko[8], joko[9], joko[10]], ['', '', '', '', '']);
  // The days on a holiday, paid as overtime, are named in the row.
  assert.equal(rows.find((r) => r[1].startsWith('Budi'))[3], '2\n1 hari di hari libur → upah lembur');
  assert.ok(!harun[3].includes('libur'));
  assert.equal(joko[5], '110.000');
  assert.ok(rows.every((r) => r.every((c) => !c.includes('Rp'))));
  assert.match(await page.locator('.lembar .terbilang').innerText(), /^Terbilang: .+ rupiah$/);
  const dibayar = (await ttd(page))[2];
  assert.equal(dibayar[2], 'Rina Kartika');
  assert.match(dibayar[3], /^BKK-\d{4}\/\d{4}, \d+ \w+ \d{4}$/);
  assert.equal(await page.locator('#cetak-upah-ket').count(), 0);
  await ctx.close();
});

test('bon upah: tombol menurut hak, hanya lihat tanpa aksi, proyek arsip hanya "Buka ulang…" dan tautan', { skip: lewati }, async () => {
  const P = await proyekUpah('Kantor Kecamatan Rancakalong');
  const diajukan = await bonLewatOp(P.id, 'draf');
  // A draft printed: nobody under "Disetujui" and "Dibayar" yet.
  let { ctx, page } = await halaman(DESKTOP, sesiLihat);
  await ke(page, '#/proyek/' + encodeURIComponent(P.id) + '/cetak-upah/' + encodeURIComponent(diajukan));
  await page.locator('#cetak-upah-tabel').waitFor();
  assert.deepEqual((await ttd(page)).map((b) => b.slice(-1)[0]), ['Budi Santoso', '(..............................)', '(..............................)']);
  await ctx.close();

  await op('upah.bon_status', { id: diajukan, aksi: 'ajukan' });
  await op('upah.bon_status', { id: diajukan, aksi: 'setujui' });
  await op('upah.bon_status', { id: diajukan, aksi: 'buka', catatan: 'Lembur <b>Minggu</b> belum masuk' });

  // Only looking: the list and the reopened draft without any action or input.
  ({ ctx, page } = await halaman(DESKTOP, sesiLihat));
  await ke(page, alamat(P.id, 'upah'));
  await page.locator('#tabel-bon').waitFor();
  assert.equal(await page.locator('#bon-baru, #tombol-tarif').count(), 0);
  assert.equal(await page.locator('#tabel-bon tbody td').first().innerText(), 'Bon 1\nDibuka ulang Budi Santoso: Lembur <b>Minggu</b> belum masuk');
  await page.locator('#tabel-bon tbody tr').first().click();
  await page.locator('#tabel-bon-baris').waitFor();
  assert.equal(await page.locator('#bon-catatan-status').innerText(), 'Dibuka ulang Budi Santoso: Lembur <b>Minggu</b> belum masuk');
  assert.equal(await page.locator('#bon-aksi').count(), 0);
  assert.equal(await page.locator('#tabel-bon-baris input').count(), 0);
  await ctx.close();
  await op('upah.bon_status', { id: diajukan, aksi: 'ajukan' });

  // Finance (I without S) may withdraw but not decide.
  ({ ctx, page } = await halaman(DESKTOP, sesiKeu));
  await ke(page, alamat(P.id, 'upah', diajukan));
  await page.locator('#tabel-bon-baris').waitFor();
  assert.deepEqual(await page.locator('#bon-aksi button').allInnerTexts(), ['Tarik ke draf']);
  await ctx.close();

  // An archived project: only the reopening button stays; the rows, the
  // back link and the print link still work.
  await op('upah.bon_status', { id: diajukan, aksi: 'setujui' });
  ({ ctx, page } = await halaman());
  await page.route('**/api/proyek.buka', async (route) => {
    const r = await route.fetch();
    const j = await r.json();
    if (j.hasil && j.hasil.proyek) j.hasil.proyek.tutup_arsip = '1';
    await route.fulfill({ response: r, body: JSON.stringify(j) });
  });
  await ke(page, alamat(P.id, 'upah'));
  await page.locator('#tabel-bon').waitFor();
  assert.equal(await page.locator('#bon-baru:visible, #tombol-tarif:visible').count(), 0);
  await page.locator('#tabel-bon tbody tr').first().click();
  await page.locator('#tabel-bon-baris').waitFor();
  assert.deepEqual(await page.locator('#bon-aksi button:visible').allInnerTexts(), ['Buka ulang…']);
  await page.click('#cetak-bon');
  await page.locator('#cetak-upah-tabel').waitFor();
  await page.click('a:has-text("← Kembali")');
  await page.locator('#bon-buka').click();
  const d = dialogNya(page, 'Buka ulang bon yang disetujui?');
  await d.locator('button', { hasText: 'Simpan' }).click();
  // An empty reason sends nothing.
  assert.equal(await d.count(), 0);
  assert.equal((await op('upah.bon_baca', { id: diajukan })).status, 'disetujui');
  await page.click('#bon-kembali');
  await page.locator('#tabel-bon').waitFor();
  await ctx.close();
});

test('borongan: SPK baru dengan pekerjaan dan harga, kartu, opname: volume dengan Enter, bentrok, potongan, isi ulang, ajukan ditolak, setujui, bayar', { skip: lewati }, async () => {
  const P = await proyekUpah('Jembatan Desa Cibeusi');
  const rekanan = (await op('pengadaan.pemasok_simpan', { nama: 'Mandor Ujang <b>Suryana</b>' })).id;
  await op('kas.rekening_simpan', { id: 'rek-' + '7'.repeat(24), nama: 'Bank Jabar Banten', jenis: 'bank', saldo_awal: 0 });
  const { ctx, page } = await halaman();
  const simpan = catatOp(page, 'borongan.simpan');
  const ubah = catatOp(page, 'borongan.opname_ubah');
  await ke(page, alamat(P.id, 'borongan'));
  await page.locator('#spk-kosong').waitFor();
  assert.equal(await page.locator('#spk-kosong').innerText(), 'Belum ada SPK borongan.');

  await page.click('#spk-baru');
  const d = dialogNya(page, 'SPK / SP3 borongan baru');
  await d.locator('#item-borongan').waitFor();
  assert.deepEqual(await d.locator('[name=rekanan_id] option').allInnerTexts(),
    ['— pilih (tambah di Pengadaan › PO › Pemasok) —', 'Mandor Ujang <b>Suryana</b>']);
  const label = await d.locator('#item-borongan label').allInnerTexts();
  assert.equal(label.length, 2);
  assert.match(label[0], /^\S+ Pasangan bata merah \(400 m2\)$/);
  assert.match(label[1], /^\S+ Beton <b>K-250<\/b> kolom \(20 m3\)$/);
  await d.locator('[name=nomor]').fill('SPK-007/BOR/2026');
  await d.locator('[name=rekanan_id]').selectOption(rekanan);
  await d.locator('[name=judul]').fill('Borongan pasangan bata lantai 1');
  await d.locator('[name=retensi]').fill('5');
  // A word as the tax rate: refused on the screen naming the field, kept, not sent.
  await d.locator('[name=pph_persen]').fill('satu');
  await d.locator('.kki button', { hasText: 'Simpan SPK' }).click();
  await d.locator('.galat-form', { hasText: 'PPh dipotong harus angka.' }).waitFor();
  assert.equal(await d.locator('[name=pph_persen]').inputValue(), 'satu');
  assert.equal(simpan.length, 0);
  await d.locator('[name=pph_persen]').fill('1,75');
  // Without a ticked item: refused in the dialog, which stays open.
  await d.locator('.kki button', { hasText: 'Simpan SPK' }).click();
  await d.locator('.galat-form', { hasText: 'Pilih pekerjaan kontrak yang diborongkan dan harganya.' }).waitFor();
  assert.equal(await d.locator('[name=judul]').inputValue(), 'Borongan pasangan bata lantai 1');
  await d.locator('[aria-label="Harga borongan Pasangan bata merah"]').fill('85.000');
  await d.locator(`input[type=checkbox][data-item="${P.bata}"]`).check();
  await d.locator(`input[type=checkbox][data-item="${P.beton}"]`).check();
  await d.locator('[aria-label="Harga borongan Beton <b>K-250</b> kolom"]').fill('450.000');
  await d.locator('.kki button', { hasText: 'Simpan SPK' }).click();
  await pesanTampil(page, 'SPK borongan disimpan.');
  // Both saves of the one dialog use one id.
  assert.equal(simpan.length, 2);
  assert.equal(simpan[0].id, simpan[1].id);
  assert.match(simpan[1].id, /^spk-[0-9a-f]{24}$/);
  assert.deepEqual(simpan[1].item, [{ item_id: P.bata, harga: '85.000' }, { item_id: P.beton, harga: '450.000' }]);
  assert.equal(simpan[1].jenis_biaya, 'upah');
  assert.equal(simpan[1].pph_persen, '1,75');

  const kartu = page.locator('.kartu-spk').first();
  await kartu.waitFor();
  assert.match(await kartu.locator('.baris').first().innerText(),
    /^SPK-007\/BOR\/2026 — Borongan pasangan bata lantai 1\s+Mandor Ujang <b>Suryana<\/b> · nilai Rp [\d.]+ · prestasi Rp 0 · retensi 5% · PPh 1,75% · upah borongan/);
  assert.equal(await kartu.locator('.item-spk').innerText(), 'Pasangan bata merah: Rp 85.000/m2 · Beton <b>K-250</b> kolom: Rp 450.000/m3');

  await kartu.locator('button', { hasText: '+ Opname' }).click();
  const t = dialogNya(page, 'Opname SPK-007/BOR/2026');
  assert.equal(await t.locator('label.l').innerText(), 'Volume s.d. tanggal (TTTT-BB-HH)');
  await t.locator('button', { hasText: 'Simpan' }).click();
  await page.locator('#tabel-opname-bor').waitFor();
  assert.match(await page.evaluate(() => location.hash), /\/keuangan\/borongan\/opb-[0-9a-f]{24}$/);
  const oid = await idDariAlamat(page);
  assert.equal(await page.locator('#opname-nama').innerText(), 'Opname 1 — SPK-007/BOR/2026');
  assert.deepEqual(await page.locator('#tabel-opname-bor thead th').allInnerTexts(),
    ['Pekerjaan', 'Harga', 'Vol. kontrak', 's.d. lalu', 's.d. sekarang', 'Periode ini', 'Nilai (Rp)']);
  const vol = (item) => page.locator(`#tabel-opname-bor input[data-item="${item}"]`);
  assert.equal(await vol(P.bata).inputValue(), '52');
  assert.equal(await vol(P.beton).inputValue(), '10,123');

  // The shown 10,123 is 10.1234 as read: the save carries that, not the text.
  await vol(P.beton).fill('11');
  await vol(P.beton).press('Enter');
  await page.locator(`#tabel-opname-bor input[data-item="${P.beton}"][value="11"]`).waitFor();
  assert.deepEqual(ubah.at(-1), { id: oid, volume: [{ item_id: P.beton, volume: '11', awal: 10.1234, keterangan: 'opname bersama' }] });

  // Another session changes the brickwork while this screen shows 52.
  await vol(P.bata).fill('55');
  await op('borongan.opname_ubah', { id: oid, volume: [{ item_id: P.bata, volume: 60, awal: 52 }] }, sesiKeu);
  await vol(P.bata).press('Enter');
  const bentrok = dialogNya(page, 'Data sudah diubah orang lain');
  await bentrok.waitFor();
  assert.equal(await vol(P.bata).inputValue(), '52');
  await bentrok.locator('button', { hasText: 'Muat ulang' }).click();
  await page.locator(`#tabel-opname-bor input[data-item="${P.bata}"][value="60"]`).waitFor();

  // A volume beyond the contract: listed as a problem, and "Ajukan" refused naming it.
  await vol(P.bata).fill('450');
  await vol(P.bata).press('Enter');
  await page.locator('#opname-masalah').waitFor();
  assert.match(await page.locator('#opname-masalah').innerText(), /Pasangan bata merah/);
  await page.click('#opname-ajukan');
  assert.match(await pesanTampil(page, 'Periksa volume: ', { galat: true }), /Pasangan bata merah/);

  // Back to the reports' volumes, then a deduction with its note.
  await page.click('#opname-isi-ulang');
  await page.locator(`#tabel-opname-bor input[data-item="${P.bata}"][value="52"]`).waitFor();
  assert.equal(await page.locator('#opname-masalah').count(), 0);
  assert.deepEqual(ubah.at(-1), { id: oid, isi_lapangan: 'ya' });
  await page.fill('[aria-label="Potongan Rp"]', '100.000');
  await page.fill('[aria-label="Keterangan potongan"]', 'kasbon <b>mandor</b>');
  await page.click('#simpan-potongan-opname');
  await page.locator('#rekap-opname-bor td', { hasText: 'Potongan (kasbon <b>mandor</b>)' }).waitFor();
  const rekap = await selTeks(page.locator('#rekap-opname-bor tbody tr'));
  const [bruto, ret, pot, pph, bayar] = rekap.map((r) => uang(r[1]));
  assert.deepEqual(rekap.map((r) => r[0]), ['Prestasi periode ini', 'Retensi 5%', 'Potongan (kasbon <b>mandor</b>)', 'PPh dipotong 1,75%', 'Dibayar']);
  assert.equal(pot, 100000);
  // The tax withheld on the gross comes off the payment.
  assert.equal(pph, Math.round(bruto * 0.0175));
  assert.equal(bayar, bruto - ret - pot - pph);

  await page.click('#opname-ajukan');
  await pesanTampil(page, 'Opname diajukan.');
  // The message comes before the claim is read again and drawn with its new buttons.
  await tenang(page);
  assert.deepEqual(await page.locator('#opname-aksi button').allInnerTexts(), ['Tarik ke draf', 'Tolak…', 'Setujui']);
  assert.equal(await page.locator('#tabel-opname-bor input').count(), 0);
  await page.click('#opname-setujui');
  await pesanTampil(page, 'Opname disetujui.');
  await page.click('#opname-bayar');
  const b = dialogNya(page, 'Bayar opname 1 Mandor Ujang <b>Suryana</b> — ' + (await page.locator('#opname-tagihan').innerText()));
  await b.locator('button', { hasText: 'Catat dibayar' }).click();
  await pesanTampil(page, 'Pembayaran dicatat.');
  await dialogNya(page, 'Perhatian').locator('button', { hasText: 'Mengerti' }).click();
  await page.locator('#opname-kepala .lencana', { hasText: /^Dibayar$/ }).waitFor();
  assert.match(await page.locator('#opname-info').innerText(), / · dibayar BKK-\d{4}\/\d{4}$/);

  // The list: the claim row, the approved progress.
  await page.click('#opname-kembali');
  await kartu.locator('tbody tr').first().waitFor();
  const [baris] = await selTeks(kartu.locator('tbody tr'));
  assert.deepEqual([baris[0], baris[2]], ['Opname 1', 'Dibayar']);
  assert.equal(uang(baris[4]), bayar);
  const ribuan = String(Math.round(bruto)).replace(/\B(?=(\d{3})+(?!\d))/g, '.');
  assert.ok((await kartu.locator('.baris').first().innerText()).includes('prestasi Rp ' + ribuan + ' '));
  await ctx.close();
});

test('borongan menurut hak dan status: "+ Opname" hanya SPK aktif untuk I+L, hanya lihat tanpa aksi; HP jadi kartu', { skip: lewati }, async () => {
  const P = await proyekUpah('Saluran Irigasi Sukasari');
  const rekanan = (await op('pengadaan.pemasok_simpan', { nama: 'CV Tirta Subkon' })).id;
  const spk = (n) => 'spk-' + String(n).repeat(24);
  await op('borongan.simpan', { proyek_id: P.id, id: spk(1), nomor: 'SPK-01', rekanan_id: rekanan, judul: 'Pasangan bata saluran', tanggal: hari(-10), jenis_biaya: 'subkon', pph_persen: 2.65, item: [{ item_id: P.bata, harga: 90000 }] });
  await op('borongan.simpan', { proyek_id: P.id, id: spk(2), nomor: 'SPK-02', rekanan_id: rekanan, judul: 'Beton kolom', tanggal: hari(-9), status: 'selesai', item: [{ item_id: P.beton, harga: 500000 }] });
  const oid = 'opb-' + 'a'.repeat(24);
  await op('borongan.opname_buat', { borongan_id: spk(1), id: oid, sd: hari(0) });
  await op('borongan.opname_status', { id: oid, aksi: 'ajukan' });

  for (const [s, viewport, aksi] of [[sesi, DESKTOP, true], [sesiLihat, PONSEL, false]]) {
    const { ctx, page } = await halaman(viewport, s);
    await ke(page, alamat(P.id, 'borongan'));
    const aktif = page.locator(`.kartu-spk[data-id="${spk(1)}"]`);
    const selesai = page.locator(`.kartu-spk[data-id="${spk(2)}"]`);
    await aktif.waitFor();
    assert.match(await aktif.locator('.baris').first().innerText(), /· subkon/);
    assert.match(await selesai.locator('.baris').first().innerText(), /· upah borongan · selesai/);
    assert.equal(await selesai.locator('button', { hasText: '+ Opname' }).count(), 0);
    assert.equal(await aktif.locator('button', { hasText: '+ Opname' }).count(), aksi ? 1 : 0);
    assert.equal(await page.locator('#spk-baru, .kartu-spk button').count(), aksi ? 3 + 1 : 0);
    await aktif.locator('tbody tr').first().click();
    await page.locator('#tabel-opname-bor').waitFor();
    assert.deepEqual(await page.locator('#opname-aksi button').allInnerTexts(), aksi ? ['Tarik ke draf', 'Tolak…', 'Setujui'] : []);
    if (!aksi) {
      assert.equal(await page.locator('#tabel-opname-bor thead').isVisible(), false);
      assert.ok(await tidakMelebar(page));
    }
    await ctx.close();
  }

  // Changing a contract whose claim is under way is refused, in the dialog;
  // the rate not touched goes as the stored number.
  const { ctx, page } = await halaman();
  const simpan = catatOp(page, 'borongan.simpan');
  await ke(page, alamat(P.id, 'borongan'));
  await page.locator(`.kartu-spk[data-id="${spk(1)}"] button`, { hasText: 'Ubah' }).click();
  const d = dialogNya(page, 'Ubah SPK borongan');
  await d.locator('#item-borongan').waitFor();
  assert.equal(await d.locator(`input[type=checkbox][data-item="${P.bata}"]`).isChecked(), true);
  assert.equal(await d.locator('[aria-label="Harga borongan Pasangan bata merah"]').inputValue(), '90.000');
  assert.equal(await d.locator('[name=jenis_biaya]').inputValue(), 'subkon');
  assert.equal(await d.locator('[name=pph_persen]').inputValue(), '2,65');
  await d.locator('[name=judul]').fill('Pasangan bata saluran tersier');
  await d.locator('.kki button', { hasText: 'Simpan SPK' }).click();
  await d.locator('.galat-form', { hasText: 'SPK ini sudah punya opname yang diajukan/disetujui' }).waitFor();
  assert.equal(simpan.at(-1).pph_persen, 2.65);
  assert.equal(await d.locator('[name=judul]').inputValue(), 'Pasangan bata saluran tersier');
  await ctx.close();
});

test('bon baru ditolak (tanggal masa depan, tanpa absensi); bon tanpa "dari" tampil "s.d." di daftar, halaman dan cetak; hapus draf', { skip: lewati }, async () => {
  const P = await proyekUpah('Balai Desa Mekarmanik');
  const { ctx, page } = await halaman();
  const buat = catatOp(page, 'upah.bon_buat');
  await ke(page, alamat(P.id, 'upah'));
  await page.locator('#bon-kosong').waitFor();
  await page.click('#bon-baru');
  const d = dialogNya(page, 'Bon upah baru');
  const tanyaBon = async (tanggal) => {
    await d.locator('input').fill(tanggal);
    await d.locator('button', { hasText: 'Simpan' }).click();
  };
  // Refusals stay in the prompt with the date typed; nothing is made and
  // the list stays.
  for (const [tanggal, galat] of [[hari(3), 'Absensi s.d. tanggal tidak boleh di masa depan.'], [hari(-25), 'Tidak ada absensi yang belum dibayar s.d. ']]) {
    await tanyaBon(tanggal);
    await d.locator('.galat-form', { hasText: galat }).waitFor();
    assert.equal(await d.locator('input').inputValue(), tanggal);
  }
  assert.equal(await page.locator('#bon-kosong').count(), 1);
  assert.equal(buat.length, 2);
  assert.match(await page.evaluate(() => location.hash), /\/keuangan\/upah$/);

  await tanyaBon(hari(0));
  await pesanTampil(page, 'Bon upah 1 dibuat dari 5 catatan absensi.');
  await page.locator('#tabel-bon-baris').waitFor();
  // The tries of one prompt are one voucher: they carry one id.
  assert.equal(new Set(buat.map((a) => a.id)).size, 1);
  const bid = await idDariAlamat(page);

  // A voucher whose record carries no first attendance day shows its cut-off.
  const tanpaDari = async (route) => {
    const r = await route.fetch();
    const j = await r.json();
    for (const b of [j.hasil, ...((j.hasil && j.hasil.bon) || [])]) if (b) { delete b.dari; delete b.sampai; }
    await route.fulfill({ response: r, body: JSON.stringify(j) });
  };
  await page.route('**/api/upah.bon_baca', tanpaDari);
  await page.route('**/api/upah.bon_daftar', tanpaDari);
  const sd = (await op('upah.bon_baca', { id: bid })).sd;
  const [pendek, panjang] = await page.evaluate((t) => [globalThis.KESTROVA.tglPendek(t), globalThis.KESTROVA.tglID(t)], sd);
  await page.click('#bon-kembali');
  await page.locator('#tabel-bon').waitFor();
  assert.equal((await selTeks(page.locator('#tabel-bon tbody tr')))[0][1], 's.d. ' + pendek);
  await page.locator('#tabel-bon tbody tr').first().click();
  await page.locator('#tabel-bon-baris').waitFor();
  assert.equal(await page.locator('#bon-info').innerText(), 'dibuat Budi Santoso');
  await page.click('#cetak-bon');
  await page.locator('#cetak-upah-tabel').waitFor();
  assert.match(await page.locator('.kop table.info').innerText(), new RegExp('Bon\\s*: 1 — absensi s\\.d\\. ' + panjang + '$'));
  await page.unroute('**/api/upah.bon_baca');
  await page.unroute('**/api/upah.bon_daftar');

  await page.click('a:has-text("← Kembali")');
  await page.click('#bon-hapus');
  const k = dialogNya(page, 'Hapus bon draf');
  assert.equal(await k.locator('p').innerText(), 'Bon 1 dihapus; absensinya bisa dibon lagi.');
  await k.locator('button', { hasText: 'Hapus' }).click();
  await page.locator('#bon-kosong').waitFor();
  assert.match(await page.evaluate(() => location.hash), /\/keuangan\/upah$/);
  assert.match(await page.locator('#upah-alat').innerText(), /\(5 catatan\)/);
  await ctx.close();
});

// The SPK form sends to the suppliers' page only whoever may add one there;
// anyone else is told which right (and role) adds a subcontractor.
test('borongan: SPK baru menyebut siapa yang menambah rekanan bila penggunanya tidak boleh', { skip: lewati }, async () => {
  const P = await proyekUpah('Saluran Irigasi Cikandang', { tarif: false });
  for (const [s, pilih, bantu] of [
    [sesi, '— pilih (tambah di Pengadaan › PO › Pemasok) —', 'Daftar rekanan sama dengan daftar pemasok.'],
    [sesiSm, '— pilih —', 'Daftar rekanan sama dengan daftar pemasok; rekanan baru ditambahkan oleh pengguna dengan hak isi "PO, pemasok" (peran bawaan: Logistik / gudang).'],
  ]) {
    const { ctx, page } = await halaman(DESKTOP, s);
    await ke(page, alamat(P.id, 'borongan'));
    await page.click('#spk-baru');
    const d = dialogNya(page, 'SPK / SP3 borongan baru');
    await d.locator('#item-borongan').waitFor();
    assert.equal(await d.locator('[name=rekanan_id] option').first().innerText(), pilih);
    assert.equal(await d.locator('[name=rekanan_id]').locator('xpath=following-sibling::div[@class="bantu"]').innerText(), bantu);
    await ctx.close();
  }
});
