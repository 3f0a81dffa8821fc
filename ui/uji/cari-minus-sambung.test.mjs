// On a phone's width (390 px), against the real program: the browser's
// find in the long tables (estimate, bill, change order) draws the row it
// reaches, keeps it in view and marked until the user moves, and finds no
// text the page does not show; negative amounts read one way, "−Rp …",
// on screen and on the printed attachment; "Sambungkan" with no address is
// refused where it was pressed and signs nobody out; "Pengguna & peran" is
// offered only to a user who may open it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk, jawabOp, ke, tenang, catatOp, tidakMelebar, rabBerulang, terminBerulang } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const HP = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true };
const ITEM = 2500;
let prog, browser, sesi, id, tid, cid, bukaBesar, rabBesar, terminBesar, ccoBesar;
const op = (n, a = {}, s = sesi) => panggilPasti(prog, n, a, s);

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  ({ id } = await op('proyek.buat', { nama: 'Puskesmas Rawat Inap Cileunyi', jenis: 'pemerintah', lokasi: 'Kab. Bandung' }));
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan persiapan dan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Pembersihan lahan', satuan: 'm2', volume: 10, hs_manual: 85000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Urugan pasir bawah lantai', satuan: 'm3', volume: 20, hs_manual: 1287000 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK/7', tanggal: '2026-01-01', mulai: '2026-01-05', waktu_hari: 365, retensi: 5 });
  // Real answers of the small project, repeated to 2,500 rows.
  const buka = await op('proyek.buka', { id });
  rabBesar = rabBerulang(buka.rab, ITEM);
  bukaBesar = { ...buka, rab: rabBesar };
  tid = (await op('termin.buat', { proyek_id: id, id: 'tm-hp-0000000000001', jenis: 'termin', tanggal_sd: '2026-02-01' })).id;
  terminBesar = terminBerulang(await op('termin.baca', { id: tid }), ITEM);
  cid = (await op('cco.buat', { proyek_id: id, id: 'cco-hp-000000000001', judul: 'Penyesuaian hasil MC-0' })).id;
  const cco = await op('cco.baca', { id: cid });
  ccoBesar = { ...cco, baris: rabBesar.bagian.flatMap((bg) => bg.item).map((it) => ({ item_id: it.id, vol_baru: it.volume + 1, keterangan: '' })) };
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

async function halaman() {
  const ctx = await browser.newContext(HP);
  return { ctx, page: await halamanMasuk(ctx, prog, sesi) };
}
// Whether the element stays wholly in the window over a few frames (the
// rows drawn around it take their heights meanwhile).
const tetapTampak = (page, sel) => page.evaluate((s) => new Promise((ok) => {
  let n = 0;
  const lihat = () => {
    const r = document.querySelector(s)?.getBoundingClientRect();
    if (!r || r.top < 0 || r.bottom > innerHeight) return ok(false);
    if (++n >= 20) return ok(true);
    requestAnimationFrame(lihat);
  };
  requestAnimationFrame(lihat);
}), sel);

test('pencarian browser di tabel panjang (RAB, tagihan, CCO) di HP: baris temuan tergambar, tetap terlihat dan bertanda sampai pengguna bergerak', { skip: lewati }, async () => {
  const kasus = [
    { nama: 'RAB', rute: 'rab', jawab: { 'proyek.buka': bukaBesar, 'proyek.hitung': rabBesar }, baris: 'tr[data-item="it-2199"]', teks: 'Pasangan bata ruang 2200', pertama: 'tr[data-item="it-0"]' },
    { nama: 'tagihan', rute: 'termin/' + tid, jawab: { 'termin.baca': terminBesar }, baris: 'tr[data-item="ti-2199"]', teks: 'Kolom lantai 2200', pertama: 'tr[data-item="ti-0"]' },
    { nama: 'CCO', rute: 'cco/' + cid, jawab: { 'cco.baca': ccoBesar, 'proyek.buka': bukaBesar }, baris: '#tabel-baris-cco tr[data-item="it-2199"]', teks: 'Pasangan bata ruang 2200', pertama: '#tabel-baris-cco tr[data-item="it-0"]' },
  ];
  for (const k of kasus) {
    const { ctx, page } = await halaman();
    for (const [nama, hasil] of Object.entries(k.jawab)) await jawabOp(page, nama, async () => [200, { hasil }]);
    await ke(page, '#/proyek/' + encodeURIComponent(id) + '/' + k.rute);
    await page.locator(k.pertama).waitFor();
    if (k.nama === 'CCO') {
      // The item picker, opened and closed, leaves nothing to find.
      await page.click('#cco-tambah-item');
      await page.locator('.dialog [role=option]').first().waitFor();
      await page.keyboard.press('Escape');
      await page.locator('.dialog').waitFor({ state: 'detached' });
    }
    // The row's words stand in the page only where the find may reach
    // them: drawn, or in the table's hidden text of the rows not drawn.
    const tersembunyi = page.locator('.sisa-daftar [hidden="until-found"]', { hasText: new RegExp(k.teks + '\\b') });
    await tersembunyi.waitFor({ state: 'attached' });
    const tempat = await page.evaluate((t) => {
      const hasil = [];
      const w = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (let n = w.nextNode(); n; n = w.nextNode()) {
        if (!new RegExp(t + '\\b').test(n.data)) continue;
        const el = n.parentElement;
        hasil.push(el.closest('.sisa-daftar [hidden="until-found"]') ? 'tersembunyi' : el.getClientRects().length ? 'tampak' : 'lain');
      }
      return hasil;
    }, k.teks);
    assert.deepEqual(tempat, ['tersembunyi'], k.nama);
    // The browser's find reaches them (it fires beforematch there first).
    await tersembunyi.evaluate((el) => el.dispatchEvent(new Event('beforematch', { bubbles: true })));
    await page.locator(k.baris + '.ditemukan').waitFor();
    await page.waitForFunction((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return r.top >= 0 && r.bottom <= innerHeight;
    }, k.baris, { polling: 'raf' });
    assert.ok(await tetapTampak(page, k.baris), k.nama + ': tetap terlihat');
    assert.equal(await page.locator('.ditemukan').count(), 1, k.nama);
    assert.ok(await tidakMelebar(page), k.nama);
    // The user moves on: the mark goes, the row stays where it was.
    await page.mouse.wheel(0, 40);
    await page.locator('.ditemukan').waitFor({ state: 'detached' });
    await ctx.close();
  }
});

test('jumlah negatif di HP: satu bentuk "−Rp …" di layar CCO, lampiran addendum dan RAP', { skip: lewati }, async () => {
  const { ctx, page } = await halaman();
  const items = (await op('proyek.hitung', { id })).bagian[0].item;
  // The change order's 20 m3 of sand down to 0: 25.740.000 less before VAT.
  const c2 = cid;
  await op('cco.simpan', { id: c2, baris: [{ item_id: items[1].id, vol_baru: 0 }] });
  await op('rap.daftar', { proyek_id: id });
  // A budget above the contract price: a loss.
  await op('rap.ubah', { id: items[0].id, upah: 200000 });
  const rugi = (await op('rap.daftar', { proyek_id: id })).laba;
  assert.ok(rugi < 0);
  const rugiTeks = '−Rp ' + Math.round(-rugi).toLocaleString('id-ID');
  const salah = /Rp\s*-|-\s*Rp|[-‐]\d[\d.]*(,\d+)?\s*%/;
  for (const [alamat, tunggu, harap] of [
    ['cco/' + c2, '#ringkas-cco', ['−Rp 25.740.000']],
    ['cetak-cco/' + c2, '#cetak-cco-tabel', ['−Rp 25.740.000', '+Rp 0 / −Rp 28.571.400']],
    ['rap', '#rap-laba', [rugiTeks]],
  ]) {
    await ke(page, '#/proyek/' + encodeURIComponent(id) + '/' + alamat);
    await page.locator(tunggu).first().waitFor();
    await tenang(page);
    const teks = await page.locator('#utama').innerText();
    for (const h of harap) assert.ok(teks.includes(h), alamat + ': ' + h);
    assert.doesNotMatch(teks, salah, alamat);
  }
  await ctx.close();
});

test('Sambungkan di HP tanpa alamat ditolak di tempat: tidak ada yang dikirim, tetap masuk', { skip: lewati }, async () => {
  const { ctx, page } = await halaman();
  const sambung = catatOp(page, 'server.klien');
  await ke(page, '#/pengguna/server');
  const alamat = page.locator('input[name=alamat]');
  await alamat.waitFor();
  const galat = page.locator('#galat-sambung:not([hidden])');
  for (const teks of ['', '   ']) {
    await alamat.fill(teks);
    await page.click('#sambungkan');
    await galat.waitFor();
    assert.equal(await galat.innerText(), 'Isi alamat server kantor. Contoh: 192.168.1.10:8787');
    assert.equal(await alamat.evaluate((x) => document.activeElement === x), true);
    assert.equal(await alamat.getAttribute('aria-invalid'), 'true');
  }
  assert.deepEqual(sambung, []);
  // Typing takes the refusal away; the server's own refusal shows there too.
  await alamat.fill('server kantor');
  assert.equal(await page.locator('#galat-sambung').isHidden(), true);
  await page.click('#sambungkan');
  await page.locator('#galat-sambung:not([hidden])', { hasText: 'Alamat server tidak dikenali. Contoh: 192.168.1.10:8787' }).waitFor();
  assert.equal(await alamat.inputValue(), 'server kantor');
  assert.ok(await tidakMelebar(page));
  // Still signed in, still this computer's own data.
  await page.locator('.chip-pengguna').waitFor();
  assert.equal((await op('server.mode')).klien, '');
  assert.equal(await page.getByRole('heading', { name: 'Masuk' }).count(), 0);
  await ctx.close();
});

test('menu pengguna: "Pengguna & peran" hanya untuk yang boleh membukanya', { skip: lewati }, async () => {
  await op('pengguna.simpan', { nama: 'Sari Estimator', login: 'sari', sandi: 'sandi-sari-1', peran: ['estimator'] });
  const sari = (await op('sesi.masuk', { login: 'sari', sandi: 'sandi-sari-1' }, '')).sesi;
  for (const [s, ada] of [[sesi, true], [sari, false]]) {
    const ctx = await browser.newContext(HP);
    const page = await halamanMasuk(ctx, prog, s);
    await page.click('.chip-pengguna');
    await page.locator('#menu-pengguna .menu-turun button', { hasText: 'Keluar' }).waitFor();
    assert.equal(await page.locator('#menu-pengguna a', { hasText: 'Pengguna & peran' }).count(), ada ? 1 : 0);
    // Not a client copy: nothing about disconnecting.
    await tenang(page);
    assert.equal(await page.locator('#menu-klien').isHidden(), true);
    await ctx.close();
  }
});
