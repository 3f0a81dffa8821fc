// Daily site reports in a real browser against the program: a foreman with
// the entry right only sends a report from a phone (weather, a worker added
// on the phone, half a day with overtime, a volume with its reading hint, a
// large photo shrunk on the phone, an equipment row); offline the report
// and its photo wait in the queue and are stored once; a reload restores
// the draft but not the photos; the site manager reviews at desktop size.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, jpegBuatan, hariGeser, ke, pesanTampil, tidakMelebar, panggilPasti, dimatikanSaatMuncul } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const PONSEL = { width: 390, height: 844 };
const DESKTOP = { width: 1280, height: 800 };
let prog, browser, sesi, id, sesiMandor, sesiSm, idGalian, idBeton;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
const hari = hariGeser;
const tab = () => '#/proyek/' + encodeURIComponent(id) + '/lapangan';

const ukuranFoto = (page, fotoId) => page.evaluate(async (f) => {
  const j = await globalThis.KESTROVA.api('lapangan.foto_unduh', { id: f });
  const img = new Image();
  await new Promise((ok) => { img.onload = ok; img.src = 'data:' + j.mime + ';base64,' + j.isi; });
  return [img.naturalWidth, img.naturalHeight, j.mime];
}, fotoId);

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  ({ id } = await op('proyek.buat', { nama: 'Gedung Serbaguna Desa Sukamaju', jenis: 'pemerintah', lokasi: 'Kab. Bandung' }));
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah pondasi', satuan: 'm3', volume: 1000, hs_manual: 85000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Beton K-250 sloof', satuan: 'm3', volume: 42.5, hs_manual: 1950000 });
  const rab = await op('proyek.hitung', { id });
  [idGalian, idBeton] = rab.bagian[0].item.map((i) => i.id);
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/017/2026', tanggal: hari(-30), mulai: hari(-20), waktu_hari: 150 });
  await op('pengguna.simpan', { nama: 'Slamet Riyadi', login: 'slamet', sandi: 'sandi-slamet-1', peran: ['pelaksana'], proyek: [id] });
  await op('pengguna.simpan', { nama: 'Sari Wulandari', login: 'sari', sandi: 'sandi-sari-1', peran: ['site_manager'], proyek: [id] });
  sesiMandor = (await op('sesi.masuk', { login: 'slamet', sandi: 'sandi-slamet-1' }, '')).sesi;
  sesiSm = (await op('sesi.masuk', { login: 'sari', sandi: 'sandi-sari-1' }, '')).sesi;
  await op('lapangan.tukang_simpan', { proyek_id: id, nama: 'Budi Santoso', keahlian: 'Tukang batu' }, sesiMandor);
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

test('mandor di HP mengirim laporan: cuaca, tukang baru, setengah hari dengan lembur, volume dengan petunjuk, foto dikecilkan, alat', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: PONSEL, isMobile: true, hasTouch: true });
  const page = await halamanMasuk(ctx, prog, sesiMandor);
  await ke(page, tab());
  await page.locator('.alat-rab', { hasText: 'Laporan Anda. Laporan yang terkirim diperiksa site manager.' }).waitFor();
  // no recaps without the list right; the workers page with the attendance right
  assert.deepEqual(await page.locator('.sub-lapangan button').allInnerTexts(), ['Laporan harian', 'Tukang']);
  await page.locator('.kartu', { hasText: 'Belum ada laporan. Mulai dengan laporan hari ini.' }).waitFor();
  await page.click('button:has-text("+ Laporan hari ini")');
  await page.locator('.form-lap h2', { hasText: 'Laporan harian' }).waitFor();
  assert.equal(await page.locator('#lap-minggu').innerText(), 'Minggu ke-3 sejak mulai kerja ' +
    await page.evaluate((m) => globalThis.KESTROVA.tglPendek(m), hari(-20)));

  await page.click('[data-cuaca="pagi-cerah"]');
  await page.click('[data-cuaca="siang-mendung"]');
  await page.click('[data-cuaca="sore-hujan"]');
  await page.click('[data-cuaca="sore-hujan"]'); // a second click clears it
  await page.fill('[name=jam_hujan]', '1,5');

  // A worker added on the phone, then the same name again.
  await page.click('button:has-text("+ Tambah nama tukang")');
  await page.fill('.dialog input[name=nama]', '  Joko   Susilo ');
  await page.selectOption('.dialog select[name=keahlian]', 'Tukang besi');
  await page.click('.dialog button:has-text("Tambah")');
  await page.locator('.tukang-lap', { hasText: 'Joko Susilo' }).waitFor();
  await page.click('button:has-text("+ Tambah nama tukang")');
  await page.fill('.dialog input[name=nama]', 'budi santoso');
  await page.click('.dialog button:has-text("Tambah")');
  await page.locator('.dialog .galat-form', { hasText: '"Budi Santoso" sudah ada di daftar. Bila orangnya berbeda, beri pembeda, mis. "budi santoso 2" atau "budi santoso (Kediri)".' }).waitFor();
  await page.click('.dialog button:has-text("Batal")');

  const budi = page.locator('.tukang-lap', { hasText: 'Budi Santoso' });
  await budi.locator('button:has-text("½ hari")').click();
  await budi.locator('button:has-text("+ lembur")').click();
  await budi.locator('input.lembur').fill('2,5');
  await page.locator('.blok-lap h3', { hasText: 'Tenaga hadir 1,5 orang' }).waitFor();

  await page.click('button:has-text("+ Pilih pekerjaan")');
  await page.fill('.dialog input.cari', 'galian');
  assert.equal(await page.locator('.dialog .pilih-item').count(), 1);
  await page.click('.dialog .pilih-item');
  const vol = page.locator('input.vol');
  assert.ok(await vol.evaluate((el) => el === document.activeElement));
  await vol.fill('1.250');
  await page.locator('.baris-vol .petunjuk-angka', { hasText: 'dibaca 1.250 m3 (1,25 ribu). Bila maksudnya desimal, pakai koma: 1,250' }).waitFor();
  assert.match(await page.locator('.baris-vol').innerText(), /kontrak 1\.000 · terpasang 0 · sisa 1\.000/);

  await page.locator('input[name=galeri]').setInputFiles(await jpegBuatan(page, 4000, 3000));
  await page.locator('.jempol-foto img').waitFor();
  // one chosen line: the photo is of that item
  assert.equal(await page.locator('.jempol-foto select').inputValue(), idGalian);

  const alatBlok = page.locator('.blok-lap', { hasText: 'Alat yang dipakai' });
  await alatBlok.locator('button:has-text("+ Tambah")').click();
  await alatBlok.locator('input[aria-label="nama alat"]').fill('Molen 350 L');
  await alatBlok.locator('input[aria-label="jam kerja"]').fill('6');
  await page.fill('textarea[name=catatan]', 'Galian pondasi as A–C');
  assert.ok(await tidakMelebar(page));
  assert.doesNotMatch(await page.locator('#badan-tab').innerText(), /\bnull\b|undefined/);

  await page.click('button:has-text("Kirim laporan")');
  const notis = page.locator('.dialog', { hasText: 'Volume melebihi kontrak' });
  await notis.locator('p', { hasText: 'Kumulatif melebihi volume kontrak: Galian tanah pondasi (kumulatif 1.250 dari kontrak 1.000). Laporan tetap terkirim; site manager akan memeriksa. Bila salah ketik, minta site manager menolaknya lalu kirim perbaikan.' }).waitFor();
  await notis.locator('button:has-text("Mengerti")').click();
  await pesanTampil(page, 'Laporan terkirim. Menunggu diperiksa site manager.');
  await page.locator('.detail-lap').waitFor();

  const daftar = await op('lapangan.daftar', { proyek_id: id }, sesiSm);
  assert.equal(daftar.laporan.length, 1);
  const l = await op('lapangan.baca', { id: daftar.laporan[0].id }, sesiSm);
  assert.deepEqual(l.cuaca, { pagi: 'cerah', siang: 'mendung', sore: '' });
  assert.equal(l.jam_hujan, 1.5);
  assert.equal(l.pembuat, 'Slamet Riyadi');
  assert.deepEqual(l.absen.map((a) => [a.nama, a.keahlian, a.hadir, a.lembur]),
    [['Budi Santoso', 'Tukang batu', 0.5, 2.5], ['Joko Susilo', 'Tukang besi', 1, 0]]);
  assert.deepEqual(l.volume.map((v) => [v.uraian, v.volume]), [['Galian tanah pondasi', 1250]]);
  assert.deepEqual(l.alat, [{ nama: 'Molen 350 L', jumlah: '', jam: '6', jam_idle: '', jam_rusak: '', hm_awal: '', hm_akhir: '', solar: '' }]);
  assert.equal(l.foto_daftar.length, 1);
  assert.equal(l.foto_daftar[0].item_id, idGalian);
  assert.deepEqual(await ukuranFoto(page, l.foto_daftar[0].id), [1600, 1200, 'image/jpeg']);
  // the draft is gone once the report is stored
  assert.equal(await page.evaluate((k) => localStorage.getItem(k), 'lap-draf-' + id + '-' + (await page.evaluate(() => globalThis.KESTROVA.SAYA.id))), null);
  await ctx.close();
});

test('tanpa sinyal: laporan dan foto masuk antrean, tersimpan sekali saat sinyal kembali; draf dipulihkan tanpa foto', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: PONSEL, isMobile: true, hasTouch: true });
  const page = await halamanMasuk(ctx, prog, sesiMandor);
  // The list seen once online is what the phone shows without signal.
  await ke(page, tab());
  await page.locator('.kartu-lap').first().waitFor();
  await ke(page, tab() + '/baru');
  await page.locator('.form-lap').waitFor();
  await page.fill('input[name=tanggal]', hari(-1));
  await page.locator('input[name=tanggal]').dispatchEvent('change');
  await page.locator('.tukang-lap', { hasText: 'Budi Santoso' }).locator('button:has-text("Hadir")').click();
  await page.fill('textarea[name=kendala]', 'Semen terlambat datang');
  await page.locator('input[name=galeri]').setInputFiles(await jpegBuatan(page, 1200, 800));
  await page.locator('.jempol-foto img').waitFor();

  // A reload keeps what was typed, not the photo.
  await page.reload();
  await page.waitForSelector('.chip-pengguna');
  await page.locator('.form-lap').waitFor();
  await pesanTampil(page, 'Isian yang belum terkirim dipulihkan dari HP ini. 1 foto tidak ikut tersimpan — ambil/pilih ulang fotonya.');
  assert.equal(await page.inputValue('textarea[name=kendala]'), 'Semen terlambat datang');
  assert.equal(await page.inputValue('input[name=tanggal]'), hari(-1));
  assert.equal(await page.locator('.jempol-foto').count(), 0);
  await page.locator('input[name=galeri]').setInputFiles(await jpegBuatan(page, 1200, 800));
  await page.locator('.jempol-foto img').waitFor();
  const idLap = await page.evaluate((k) => JSON.parse(localStorage.getItem(k)).id, 'lap-draf-' + id + '-' + (await page.evaluate(() => globalThis.KESTROVA.SAYA.id)));

  await ctx.setOffline(true);
  await page.click('button:has-text("Kirim laporan")');
  await pesanTampil(page, 'Tanpa sinyal — laporan dan 1 foto disimpan di HP ini dan terkirim otomatis saat sinyal kembali.');
  await page.locator('.kartu', { hasText: '1 catatan belum terkirim (tersimpan di HP ini)' }).waitFor();
  assert.equal((await op('lapangan.daftar', { proyek_id: id }, sesiSm)).laporan.filter((x) => x.id === idLap).length, 0);

  await ctx.setOffline(false);
  await page.evaluate(() => window.dispatchEvent(new Event('online')));
  await pesanTampil(page, '1 catatan dari HP ini terkirim ke server.');
  // A second pass of the queue finds nothing left to send.
  await page.evaluate(() => globalThis.KESTROVA.sinkron(true));
  const lap = await op('lapangan.baca', { id: idLap }, sesiSm);
  assert.equal(lap.kendala, 'Semen terlambat datang');
  assert.equal(lap.foto_daftar.length, 1);
  assert.deepEqual(await ukuranFoto(page, lap.foto_daftar[0].id), [1200, 800, 'image/jpeg']);
  assert.equal((await op('lapangan.daftar', { proyek_id: id }, sesiSm)).laporan.filter((x) => x.id === idLap).length, 1);
  await ctx.close();
});

test('proyek besar: formulir HP memuat pekerjaan berjalan dan mencari sisanya; draf dengan pekerjaan hasil cari tetap terbuka tanpa sinyal', { skip: lewati }, async () => {
  // More items than the form sends whole: one of them in progress.
  const { id: id2 } = await op('proyek.buat', { nama: 'Rumah Sakit Daerah', jenis: 'pemerintah', lokasi: 'Kab. Bandung' });
  const b = (await op('bagian.tambah', { proyek_id: id2, nama: 'Struktur' })).id;
  for (let i = 1; i <= 304; i++) await op('item.tambah', { proyek_id: id2, bagian_id: b, uraian: 'Pekerjaan nomor ' + i, satuan: 'm3', volume: i, hs_manual: 1000 });
  const b2 = (await op('bagian.tambah', { proyek_id: id2, nama: 'Arsitektur' })).id;
  await op('item.tambah', { proyek_id: id2, bagian_id: b2, uraian: 'Pasang keramik lantai lobby', satuan: 'm2', volume: 12, hs_manual: 1000 });
  await op('kontrak.catat', { proyek_id: id2, nomor: 'HK.02/018/2026', tanggal: hari(-30), mulai: hari(-20), waktu_hari: 150 });
  const u = (await op('pengguna.daftar')).find((x) => x.login === 'slamet');
  await op('pengguna.simpan', { id: u.id, nama: u.nama, login: 'slamet', aktif: true, peran: u.peran, proyek: [...u.proyek, id2] });
  const semua = await op('lapangan.ringkas', { proyek_id: id2 }, sesiMandor);
  const nomor7 = semua.bagian[0].item[6];
  await op('lapangan.kirim', { proyek_id: id2, id: 'lap-besar-0001', tanggal: hari(-2), volume: [{ item_id: nomor7.id, volume: '1' }] }, sesiMandor);
  const tab2 = '#/proyek/' + encodeURIComponent(id2) + '/lapangan';

  const ctx = await browser.newContext({ viewport: PONSEL, isMobile: true, hasTouch: true });
  const page = await halamanMasuk(ctx, prog, sesiMandor);
  await ke(page, tab2);
  await page.locator('.kartu-lap').first().waitFor();
  await ke(page, tab2 + '/baru');
  await page.locator('.form-lap').waitFor();
  await page.click('button:has-text("+ Pilih pekerjaan")');
  await page.locator('.dialog .catatan-cari', { hasText: 'Pekerjaan yang baru dilaporkan. Ketik untuk mencari di antara 305 pekerjaan proyek.' }).waitFor();
  assert.deepEqual(await page.locator('.dialog .pilih-item').allInnerTexts(), ['I.7 Pekerjaan nomor 7\n0/7 m3']);
  await page.fill('.dialog input.cari', 'pekerjaan nomor');
  await page.locator('.dialog .catatan-cari', { hasText: 'Menampilkan 50 dari 304 pekerjaan yang cocok; perjelas pencarian.' }).waitFor();
  assert.equal(await page.locator('.dialog .pilih-item').count(), 50);
  await page.fill('.dialog input.cari', 'KERAMIK');
  const keramik = page.locator('.dialog .pilih-item', { hasText: 'II.1 Pasang keramik lantai lobby' });
  await keramik.waitFor();
  await keramik.click();
  await page.locator('.baris-vol', { hasText: 'Pasang keramik lantai lobby' }).waitFor();
  assert.match(await page.locator('.baris-vol').innerText(), /kontrak 12 · terpasang 0 · sisa 12/);
  await page.fill('input.vol', '3');

  // Without signal the form opens from the phone's copy: the chosen item
  // found by the search still shows, the choice offers the work in progress.
  await ctx.setOffline(true);
  await ke(page, tab2);
  await page.locator('.kartu-lap').first().waitFor();
  await ke(page, tab2 + '/baru');
  await pesanTampil(page, 'Isian yang belum terkirim dipulihkan dari HP ini.');
  await page.locator('.baris-vol', { hasText: 'Pasang keramik lantai lobby' }).waitFor();
  assert.match(await page.locator('.baris-vol').innerText(), /II\.1 · Arsitektur[\s\S]*kontrak 12 · terpasang 0 · sisa 12/);
  assert.equal(await page.inputValue('input.vol'), '3');
  await page.click('button:has-text("+ Pilih pekerjaan")');
  await page.locator('.dialog .catatan-cari', { hasText: 'Tanpa sinyal: hanya pekerjaan yang baru dilaporkan.' }).waitFor();
  assert.deepEqual(await page.locator('.dialog .pilih-item').allInnerTexts(), ['I.7 Pekerjaan nomor 7\n0/7 m3']);
  await ctx.close();
});

test('site manager memeriksa di desktop: mulai di "Perlu diperiksa", setujui lalu laporan berikutnya, tolak dengan alasan, pembuat mengirim perbaikan', { skip: lewati }, async () => {
  // Two more waiting reports, older than the ones sent above.
  for (const [geser, teks] of [[-5, 'Pasang bowplank'], [-4, 'Urug pasir']]) {
    await op('lapangan.kirim', { proyek_id: id, id: 'lap-uji-' + (10 + geser) + '-0000', tanggal: hari(geser), catatan: teks,
      volume: [{ item_id: idBeton, volume: '2,5' }] }, sesiMandor);
  }
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesiSm);
  await ke(page, tab());
  const periksa = page.locator('.alat-rab .seg button', { hasText: 'Perlu diperiksa (4)' });
  await periksa.waitFor();
  assert.equal(await periksa.getAttribute('class'), 'on');
  assert.deepEqual(await page.locator('.sub-lapangan button').allInnerTexts(),
    ['Laporan harian', 'Rekap mingguan', 'Rekap bulanan', 'Kinerja alat', 'Tukang']);
  assert.match(await page.locator('.kartu-lap').first().innerText(), /Slamet Riyadi/);
  assert.doesNotMatch(await page.locator('#badan-tab').innerText(), /\bnull\b|undefined/);

  // The oldest waiting report; Setujui comes alive only after 800 ms.
  const awalSetujui = await dimatikanSaatMuncul(page, '#lap-setujui');
  await ke(page, tab() + '/lap-uji-5-0000');
  const setujui = page.locator('#lap-setujui');
  assert.equal(await awalSetujui(), true);
  await page.locator('#lap-setujui:enabled').waitFor();
  assert.match(await page.locator('.detail-lap').innerText(), /kontrak 42,5 · disetujui sebelumnya 0 · menjadi 2,5/);
  await setujui.click();
  await pesanTampil(page, 'Laporan disetujui; volume masuk rekap. Berikutnya: ');
  await page.waitForFunction(() => location.hash.endsWith('/lap-uji-6-0000'));
  await page.locator('.detail-lap', { hasText: 'Urug pasir' }).waitFor();

  // Reject with a reason.
  await page.click('#lap-tolak');
  await page.locator('.dialog', { hasText: 'Tolak laporan' }).waitFor();
  await page.click('.dialog button:has-text("Simpan")');
  // Refused in the prompt, which stays open for the reason.
  await page.locator('.dialog .galat-form', { hasText: 'Alasan wajib diisi.' }).waitFor();
  await page.fill('.dialog input', 'Volume beton belum diukur ulang');
  await page.click('.dialog button:has-text("Simpan")');
  await pesanTampil(page, 'Laporan ditolak; pembuat diminta mengirim perbaikan. Berikutnya: ');
  const ditolak = await op('lapangan.baca', { id: 'lap-uji-6-0000' }, sesiSm);
  assert.equal(ditolak.status, 'ditolak');
  assert.equal(ditolak.periksa_catatan, 'Volume beton belum diukur ulang');
  await ctx.close();

  // Its author corrects it on the phone.
  const hp = await browser.newContext({ viewport: PONSEL, isMobile: true, hasTouch: true });
  const p2 = await halamanMasuk(hp, prog, sesiMandor);
  await ke(p2, tab() + '/lap-uji-6-0000');
  await p2.locator('.info-merah', { hasText: 'Ditolak: Volume beton belum diukur ulang' }).waitFor();
  await p2.click('a:has-text("Perbaiki laporan")');
  await p2.locator('.form-lap h2', { hasText: 'Perbaikan laporan' }).waitFor();
  await p2.locator('.info-merah', { hasText: 'Ditolak: Volume beton belum diukur ulang oleh Sari Wulandari. Laporan lama tetap tersimpan; kirim perbaikan di bawah.' }).waitFor();
  assert.equal(await p2.inputValue('input.vol'), '2,5');
  assert.equal(await p2.locator('input[name=tanggal]').isDisabled(), true);
  await p2.fill('input.vol', '2,25');
  await p2.click('button:has-text("Kirim laporan")');
  await pesanTampil(p2, 'Laporan terkirim. Menunggu diperiksa site manager.');
  await p2.locator('.detail-lap', { hasText: 'Perbaikan dari' }).waitFor();
  const lama = await op('lapangan.baca', { id: 'lap-uji-6-0000' }, sesiSm);
  assert.ok(lama.diganti);
  const baru = await op('lapangan.baca', { id: lama.perbaikan }, sesiSm);
  assert.equal(baru.ganti_id, 'lap-uji-6-0000');
  assert.deepEqual(baru.volume.map((v) => v.volume), [2.25]);
  await hp.close();
});

// The phone as a foreman uses it: signed in on the login page (so the
// program's facts were read before anybody was signed in), the tab opened
// online, a report queued without signal, then the page reloaded without
// signal under the service worker.
test('HP dimuat ulang tanpa sinyal: kerangka, antrean dan formulir tetap ada; laporan terkirim sekali saat sinyal kembali', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: PONSEL, isMobile: true, hasTouch: true, serviceWorkers: 'allow' });
  const page = await ctx.newPage();
  await page.goto(prog.url);
  await page.fill('input[name=login]', 'slamet');
  await page.fill('input[name=sandi]', 'sandi-slamet-1');
  await page.click('button:has-text("Masuk")');
  await page.locator('.chip-pengguna', { hasText: 'Slamet Riyadi' }).waitFor();
  await page.waitForFunction(async () => !!(await navigator.serviceWorker.ready) && !!navigator.serviceWorker.controller);
  await ke(page, tab());
  await page.locator('.alat-rab', { hasText: 'Laporan Anda.' }).waitFor();
  await ke(page, tab() + '/baru');
  await page.locator('.form-lap').waitFor();
  await page.fill('input[name=tanggal]', hari(-9));
  await page.locator('input[name=tanggal]').dispatchEvent('change');
  await page.fill('textarea[name=kendala]', 'Hujan deras sejak siang');

  await ctx.setOffline(true);
  await page.click('button:has-text("Kirim laporan")');
  await pesanTampil(page, 'Tanpa sinyal — laporan disimpan di HP ini dan terkirim otomatis saat sinyal kembali.');
  const [antre] = await page.evaluate(() => globalThis.KESTROVA.antreSaya());
  assert.equal(antre.args.kendala, 'Hujan deras sejak siang');

  await page.reload();
  await page.locator('.chip-pengguna', { hasText: 'Slamet Riyadi' }).waitFor();
  await page.locator('.kartu', { hasText: '1 catatan belum terkirim (tersimpan di HP ini)' }).waitFor();
  await page.locator('.lencana-antre', { hasText: 'Tanpa sinyal · 1 menunggu' }).waitFor();
  await page.locator('.pita-luring', { hasText: 'Tanpa sinyal — menampilkan data terakhir di HP ini (' }).waitFor();
  await ke(page, tab() + '/baru');
  await page.locator('.form-lap h2', { hasText: 'Laporan harian' }).waitFor();
  await ke(page, tab());
  await page.locator('.kartu', { hasText: '1 catatan belum terkirim (tersimpan di HP ini)' }).waitFor();
  assert.equal((await op('lapangan.daftar', { proyek_id: id }, sesiSm)).laporan.filter((x) => x.id === antre.id).length, 0);

  // The signal returns: the report goes by itself, once.
  await ctx.setOffline(false);
  await pesanTampil(page, '1 catatan dari HP ini terkirim ke server.');
  await page.waitForFunction(() => !document.querySelector('.lencana-antre'));
  await page.evaluate(() => globalThis.KESTROVA.sinkron(true));
  assert.equal((await op('lapangan.daftar', { proyek_id: id }, sesiSm)).laporan.filter((x) => x.id === antre.id).length, 1);
  assert.equal((await op('lapangan.baca', { id: antre.id }, sesiSm)).kendala, 'Hujan deras sejak siang');

  // With no copy to start from, the page that says so tries again by
  // itself once the signal is back.
  await page.evaluate(() => new Promise((ok, gagal) => {
    const r = indexedDB.open('kestrova-erp', 1);
    r.onerror = () => gagal(r.error);
    r.onsuccess = () => {
      const tx = r.result.transaction('salinan', 'readwrite');
      tx.objectStore('salinan').clear();
      tx.oncomplete = () => { r.result.close(); ok(); };
    };
  }));
  await ctx.setOffline(true);
  await page.reload();
  await page.locator('h1', { hasText: 'Tidak tersambung' }).waitFor();
  await ctx.setOffline(false);
  await page.locator('.chip-pengguna', { hasText: 'Slamet Riyadi' }).waitFor();
  await page.locator('.kartu-lap').first().waitFor();
  await ctx.close();
});
