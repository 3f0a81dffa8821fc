// The estimate (RAB) and the progress bill of a large project draw their
// rows in slices as they come into view, and still behave as one long
// table: the text of every row not drawn yet is in the page for the
// browser's find, which draws the slice of the row it reaches and shows
// it; Enter and Tab move from the last drawn row into the next slice; after
// a save the field the cursor moves to is drawn, however far down; a
// redraw far down stays on the rows in view; the totals stand below the
// last row; printing draws every row. Real answers of a small project,
// repeated to a size of several slices.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk, jawabOp, ke, tungguOp, tenang, rabBerulang, terminBerulang, catatOp } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const DESKTOP = { viewport: { width: 1280, height: 800 } };
const ITEM = 1300;
let prog, browser, sesi, id, tid, bukaBesar, rabBesar, terminBesar;
const op = (n, a = {}) => panggilPasti(prog, n, a, sesi);

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  ({ id } = await op('proyek.buat', { nama: 'Rumah Sakit Daerah Tipe C', jenis: 'pemerintah', lokasi: 'Kab. Bandung' }));
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah pondasi', satuan: 'm3', volume: 10, hs_manual: 85000 });
  const buka = await op('proyek.buka', { id });
  // Sections of 100 items; every item its own text and volume, so that
  // order and loss show.
  rabBesar = { ...rabBerulang(buka.rab, ITEM), total: 987654321 };
  bukaBesar = { ...buka, rab: rabBesar };

  await op('kontrak.catat', { proyek_id: id, nomor: 'HK/7', tanggal: '2026-01-01', mulai: '2026-01-05', waktu_hari: 365, retensi: 5 });
  tid = (await op('termin.buat', { proyek_id: id, id: 'tm-panjang-000000001', jenis: 'termin', tanggal_sd: '2026-02-01' })).id;
  const besar = terminBerulang(await op('termin.baca', { id: tid }), ITEM);
  terminBesar = { ...besar, hitung: { ...besar.hitung, nilai_sd: 123456789 } };
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

async function bukaRab() {
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesi);
  const ubah = [];
  await jawabOp(page, 'proyek.buka', async () => [200, { hasil: bukaBesar }]);
  await jawabOp(page, 'proyek.hitung', async () => [200, { hasil: rabBesar }]);
  await jawabOp(page, 'item.ubah', async (a) => { ubah.push(a); return [200, { hasil: { ok: true } }]; });
  await ke(page, '#/proyek/' + encodeURIComponent(id) + '/rab');
  await page.locator('#tabel-rab tr[data-item="it-0"]').waitFor();
  return { ctx, page, ubah };
}
async function bukaTermin() {
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesi);
  await jawabOp(page, 'termin.baca', async () => [200, { hasil: terminBesar }]);
  await jawabOp(page, 'termin.ubah', async () => [200, { hasil: { ok: true } }]);
  await ke(page, '#/proyek/' + encodeURIComponent(id) + '/termin/' + tid);
  await page.locator('#tabel-item-termin tr[data-item="ti-0"]').waitFor();
  return { ctx, page };
}
const jumlahBaris = (page, sel) => page.locator(sel).count();

test('RAB dan tagihan besar: teks baris yang belum tergambar ada untuk pencarian browser, dan temuan menggambar barisnya', { skip: lewati }, async () => {
  const kasus = [
    { buka: bukaRab, tabel: '#tabel-rab', baris: '#tabel-rab tr[data-item]', teks: 'Pasangan bata ruang 1212', id: 'it-1211', tengah: 'Pasangan bata ruang 651' },
    { buka: bukaTermin, tabel: '#tabel-item-termin', baris: '#tabel-item-termin tr[data-item]', teks: 'Kolom lantai 1240', id: 'ti-1239', tengah: 'Kolom lantai 651' },
  ];
  for (const k of kasus) {
    const { ctx, page } = await k.buka();
    // Drawn in slices: far fewer rows than items.
    assert.ok(await jumlahBaris(page, k.baris) < ITEM / 2);
    assert.equal(await page.locator(`${k.tabel} tr[data-item="${k.id}"]`).count(), 0);
    // The row's words are in the page, hidden until the find reaches them.
    const tersembunyi = page.locator(`${k.tabel} .sisa-daftar [hidden="until-found"]`, { hasText: k.teks }).first();
    assert.match(await tersembunyi.textContent(), new RegExp(k.teks + '\\b'));
    // The browser's find reaches them (it fires beforematch there first).
    await tersembunyi.evaluate((el) => el.dispatchEvent(new Event('beforematch', { bubbles: true })));
    const baris = page.locator(`${k.tabel} tr[data-item="${k.id}"]`);
    await baris.waitFor();
    assert.match(await baris.innerText(), new RegExp(k.teks + '\\b'));
    await page.waitForFunction((sel) => {
      const r = document.querySelector(sel).getBoundingClientRect();
      return r.top >= 0 && r.bottom <= innerHeight;
    }, `${k.tabel} tr[data-item="${k.id}"]`, { polling: 'raf' });
    // It stays there while the page settles.
    await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(ok, 300)))));
    assert.ok(await page.evaluate((sel) => {
      const r = document.querySelector(sel).getBoundingClientRect();
      return r.top >= 0 && r.bottom <= innerHeight;
    }, `${k.tabel} tr[data-item="${k.id}"]`));
    // Its slice is drawn in its place, not every row above it: the rows
    // drawn stand in order, the first ones and that slice.
    const nomor = (await page.locator(k.baris).evaluateAll((xs) => xs.map((x) => x.dataset.item))).map((x) => Number(x.slice(3)));
    assert.deepEqual(nomor, [...nomor].sort((p, q) => p - q));
    assert.ok(nomor.includes(0) && nomor.includes(Number(k.id.slice(3))));
    assert.ok(!nomor.includes(ITEM / 2), 'a row between them is not drawn');
    // The page's own text search finds a row not drawn too.
    assert.ok(await page.evaluate((t) => window.find(t, false, false, true), k.tengah), 'the page text search finds it');
    assert.equal(await page.locator(`${k.tabel} .sisa-daftar [hidden="until-found"]`, { hasText: new RegExp(k.teks + '\\b') }).count(), 0);
    await ctx.close();
  }
});

test('RAB besar: Enter dan Tab berpindah ke baris di potongan berikutnya; setelah disimpan fokus tetap di baris jauh', { skip: lewati }, async () => {
  const { ctx, page, ubah } = await bukaRab();
  const volume = (i) => page.locator(`#tabel-rab input[data-item="it-${i}"][data-kolom="volume"]`);
  const fokus = () => page.evaluate(() => document.activeElement && document.activeElement.dataset.item);
  const terakhir = async () => Number((await page.locator('#tabel-rab tr[data-item]').last().getAttribute('data-item')).slice(3));
  // Enter without a change, from the last drawn item: on to the first of
  // the next slice (drawn as the focus reached the last).
  let i = await terakhir();
  await volume(i).focus();
  await page.keyboard.press('Enter');
  await page.waitForFunction((x) => document.activeElement && document.activeElement.dataset.item === x, 'it-' + (i + 1));
  // Tab likewise goes on from the last drawn row, not past the table.
  i = await terakhir();
  await volume(i).focus();
  // (through its price field and buttons to the next row's first field)
  const isianLain = () => page.evaluate((x) => {
    const a = document.activeElement;
    return a && a.tagName === 'INPUT' && a.dataset.item !== x ? a.dataset.item : null;
  }, 'it-' + i);
  for (let n = 0; n < 20 && !(await isianLain()); n++) await page.keyboard.press('Tab');
  assert.equal(await fokus(), 'it-' + (i + 1));
  // A changed volume far down is saved, the table redrawn from the top, and
  // the cursor is on the next item's volume, drawn for it.
  // The focus moves on before the save is answered: the save and the
  // redraw are waited for.
  i = await terakhir();
  await volume(i).fill('7,5');
  await tungguOp(page, 'item.ubah', () => page.keyboard.press('Enter'));
  await tenang(page);
  await page.waitForFunction((x) => document.activeElement && document.activeElement.dataset.item === x, 'it-' + (i + 1));
  assert.deepEqual(ubah.at(-1), { id: 'it-' + i, volume: '7,5', _awal: { volume: i + 1 } });
  await ctx.close();
});

test('MC-0 besar: Enter berpindah ke potongan berikutnya; setelah disimpan fokus di volume berikutnya, jauh di bawah', { skip: lewati }, async () => {
  const pid = (await op('proyek.buat', { nama: 'Jembatan Kali Progo', jenis: 'pemerintah', lokasi: 'Kab. Kulon Progo' })).id;
  const b = (await op('bagian.tambah', { proyek_id: pid, nama: 'Bangunan atas' })).id;
  await op('item.tambah', { proyek_id: pid, bagian_id: b, uraian: 'Gelagar beton', satuan: 'm3', volume: 4, hs_manual: 2500000 });
  await op('kontrak.catat', { proyek_id: pid, nomor: 'SPK-09', tanggal: '2026-01-05', mulai: '2026-01-05' });
  await op('mc.buat', { proyek_id: pid, jenis: 'mc0' });
  const mc = await op('mc.baca', { proyek_id: pid, jenis: 'mc0' });
  const contoh = mc.bagian[0].item[0];
  const mcBesar = { ...mc, bagian: [{ ...mc.bagian[0], item: Array.from({ length: ITEM }, (_, i) => ({ ...contoh, id: 'mc-' + i, no: String(i + 1), volume: i + 1 })) }] };
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesi);
  const ubah = [];
  await jawabOp(page, 'mc.baca', async () => [200, { hasil: mcBesar }]);
  await jawabOp(page, 'mc.ubah_item', async (a) => { ubah.push(a); return [200, { hasil: { ok: true } }]; });
  await ke(page, '#/proyek/' + encodeURIComponent(pid) + '/mc0');
  await page.locator('#mc-item tr[data-id="mc-0"]').waitFor();
  const volume = (i) => page.locator(`#mc-item input[data-item="mc-${i}"][data-kolom="volume"]`);
  const terakhir = async () => Number((await page.locator('#mc-item tr[data-id]').last().getAttribute('data-id')).slice(3));
  let i = await terakhir();
  assert.ok(i < ITEM / 2);
  await volume(i).focus();
  await page.keyboard.press('Enter');
  await page.waitForFunction((x) => document.activeElement && document.activeElement.dataset.item === x, 'mc-' + (i + 1));
  i = await terakhir();
  await volume(i).fill('7,5');
  await page.keyboard.press('Enter');
  await page.waitForFunction((x) => document.activeElement && document.activeElement.dataset.item === x && document.activeElement.dataset.kolom === 'volume', 'mc-' + (i + 1));
  assert.deepEqual(ubah, [{ id: mc.mc.id, item_id: 'mc-' + i, volume: '7,5', _awal: { volume: i + 1 } }]);
  await ctx.close();
});

test('tagihan besar: Tab dari baris terakhir yang tergambar masuk ke potongan berikutnya; baris jumlah di bawah baris terakhir', { skip: lewati }, async () => {
  const { ctx, page } = await bukaTermin();
  const baris = '#tabel-item-termin tbody tr';
  const akhir = await page.locator('#tabel-item-termin tr[data-item]').last().getAttribute('data-item');
  await page.locator(`#tabel-item-termin input[data-item="${akhir}"]`).focus();
  await page.keyboard.press('Tab');
  const n = Number(akhir.slice(3)) + 1;
  assert.equal(await page.evaluate(() => document.activeElement.dataset.item), 'ti-' + n);
  // The totals row stands at the end from the start, and after every row once scrolled.
  assert.match(await page.locator(baris).last().innerText(), /Jumlah \(sebelum PPN\)[\s\S]*123\.456\.789/);
  await page.waitForFunction((s) => {
    const sisa = document.querySelector('#tabel-item-termin .sisa-daftar');
    if (sisa) sisa.scrollIntoView({ block: 'end' });
    return !sisa && document.querySelectorAll(s).length > 0;
  }, '#tabel-item-termin tr[data-item]', { polling: 'raf' });
  const semua = await page.locator('#tabel-item-termin tr[data-item]').evaluateAll((xs) => xs.map((x) => x.dataset.item));
  assert.deepEqual(semua, terminBesar.hitung.item.map((x) => x.item_id));
  assert.match(await page.locator(baris).last().innerText(), /Jumlah \(sebelum PPN\)/);
  await ctx.close();
});

// The bill page reads its first lines, then the rest in several parts:
// each part joins only when read at the first part's revision. Before the
// rest's last part another user sets every line from 1 to 2; the page then
// reads the bill again whole and shows that moment alone, never a bill
// partly at 1 and partly at 2. The parts follow each other without a gap
// or an overlap, and the rows stand in their order. The rest is read in
// ranges of 5,000 lines: a bill of 5,200 reads two.
const BAGIAN_N = 5200;
// Every row of a table drawn (scrolled to its end until no placeholder is left).
const semuaTergambar = (page, tabel, sel, n) => page.waitForFunction(([t, s, j]) => {
  const sisa = document.querySelector(t + ' .sisa-daftar');
  if (sisa) sisa.scrollIntoView({ block: 'end' });
  return !sisa && document.querySelectorAll(s).length === j;
}, [tabel, sel, n], { polling: 'raf' });
// The parts of the rest a page asked for, [dari, sampai): one after the
// other from the first part's end to the list's end, more than one.
function bagianBeruntun(bagian, dari, n, selesai) {
  assert.ok(bagian.length > 1, JSON.stringify(bagian));
  assert.equal(bagian[0][0], dari);
  for (let i = 1; i < bagian.length; i++) assert.equal(bagian[i][0], bagian[i - 1][1]);
  if (selesai) assert.equal(bagian.at(-1)[1], n);
}
test('tagihan besar dibaca beberapa bagian: bagian dari dua revisi tidak digabung, tagihan dibaca ulang utuh', { skip: lewati }, async () => {
  const besar = terminBerulang(terminBesar, BAGIAN_N);
  const saat = (vol, revisi, dari = 0, sampai = BAGIAN_N) => ({ ...besar, hitung: { ...besar.hitung,
    item: besar.hitung.item.slice(dari, sampai).map((x) => ({ ...x, vol_sd: vol })),
    ...(dari > 0 || sampai < BAGIAN_N ? { item_jumlah: BAGIAN_N, item_revisi: revisi } : {}) } });
  // The change lands before the rest's second part (its last), or never.
  for (const berubah of [0, 2]) {
    const ctx = await browser.newContext(DESKTOP);
    const page = await halamanMasuk(ctx, prog, sesi);
    const baca = [], bagian = [];
    await jawabOp(page, 'termin.baca', async (a) => {
      if (Number.isInteger(a.item_dari)) {
        baca.push('sisa');
        bagian.push([a.item_dari, a.item_sampai ?? BAGIAN_N]);
        const lain = berubah && bagian.length >= berubah;
        return [200, { hasil: saat(lain ? 2 : 1, lain ? 6 : 5, a.item_dari, a.item_sampai) }];
      }
      if (Number.isInteger(a.item_sampai)) { baca.push('awal'); return [200, { hasil: saat(1, 5, 0, a.item_sampai) }]; }
      baca.push('utuh');
      return [200, { hasil: saat(berubah ? 2 : 1) }];
    });
    await ke(page, '#/proyek/' + encodeURIComponent(id) + '/termin/' + tid);
    const vol = berubah ? '2' : '1';
    await page.locator(`#tabel-item-termin input[data-item="ti-0"][data-kolom="vol_sd"][value="${vol}"]`).waitFor();
    await page.locator('#tabel-item-termin tbody:not([aria-busy])').waitFor();
    // Every row drawn, in order, each of one moment.
    await semuaTergambar(page, '#tabel-item-termin', '#tabel-item-termin tr[data-item]', BAGIAN_N);
    const baris = await page.locator('#tabel-item-termin tr[data-item]').evaluateAll((xs) => xs.map((x) => x.dataset.item));
    assert.deepEqual(baris, besar.hitung.item.map((x) => x.item_id));
    const nilai = await page.locator('#tabel-item-termin input[data-kolom="vol_sd"]').evaluateAll((xs) => xs.map((x) => x.value));
    assert.deepEqual([...new Set(nilai)], [vol], 'berubah: ' + berubah);
    // Each section's heading once, before its first line.
    assert.equal(await page.locator('#tabel-item-termin tr.bagian').count(), BAGIAN_N / 100);
    assert.deepEqual(baca, berubah ? ['awal', 'sisa', 'sisa', 'utuh'] : ['awal', 'sisa', 'sisa']);
    bagianBeruntun(bagian, 130, BAGIAN_N, true);
    await ctx.close();
  }
});

test('RAB dan tagihan besar: dicetak, setiap baris tergambar; total RAB di bawah tabel', { skip: lewati }, async () => {
  for (const [buka, sel, jumlah] of [[bukaRab, '#tabel-rab tr[data-item]', ITEM], [bukaTermin, '#tabel-item-termin tr[data-item]', ITEM]]) {
    const { ctx, page } = await buka();
    assert.ok(await jumlahBaris(page, sel) < jumlah);
    // The browser's own printing (beforeprint), as Ctrl+P does.
    await page.pdf({ format: 'A4' });
    assert.equal(await jumlahBaris(page, sel), jumlah);
    assert.equal(await page.locator('.sisa-daftar').count(), 0);
    if (buka === bukaRab) assert.match(await page.locator('#rekap-rab .total').innerText(), /987\.654\.321/);
    await ctx.close();
  }
});

test('RAB besar: digambar ulang (perubahan orang lain) tetap di baris yang dilihat tanpa menggambar semua baris di atasnya', { skip: lewati }, async () => {
  const { ctx, page } = await bukaRab();
  const jauh = 'it-1150';
  // Scrolled far down: the slices there are drawn as they come into view.
  await page.waitForFunction((x) => {
    const el = document.querySelector(`#tabel-rab tr[data-item="${x}"]`);
    if (!el) { scrollBy(0, 2000); return false; }
    el.scrollIntoView({ block: 'center' });
    return true;
  }, jauh, { polling: 'raf' });
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => ok()))));
  const letak = () => page.evaluate((x) => Math.round(document.querySelector(`#tabel-rab tr[data-item="${x}"]`)?.getBoundingClientRect().top ?? NaN), jauh);
  const sebelum = await letak();
  await page.evaluate(() => globalThis.KESTROVA.segarkanLayar());
  // (within the pixel a table row's height rounds to)
  assert.ok(Math.abs((await letak()) - sebelum) <= 2, `${await letak()} ≠ ${sebelum}`);
  assert.equal(await page.locator('#tabel-rab tr[data-item="it-650"]').count(), 0, 'a slice between is left as it was, not drawn');
  await ctx.close();
});

// The other tables that grow with the project (the RAP, the material needs,
// a change order's lines, the rebar work items, the analyses) are drawn the
// same way: the text of a row not drawn yet is there for the browser's find
// and draws its row; printing draws every row. Real answers of a small
// contracted project with rebar, their rows repeated.
test('tabel lain yang tumbuh dengan proyek: teks baris untuk pencarian browser, dicetak semua baris, baris jumlah di bawahnya', { skip: lewati }, async () => {
  const pid = (await op('proyek.buat', { nama: 'Gedung Parkir Bertingkat', jenis: 'swasta', pemilik: 'PT Maju', lokasi: 'Kab. Sleman' })).id;
  const b = (await op('bagian.tambah', { proyek_id: pid, nama: 'Struktur' })).id;
  const { kode: bu } = await op('komponen.buat', { proyek_id: pid, nama: 'Besi beton ulir', satuan: 'kg', jenis: 'B', harga: 14000 });
  const { kode: ka } = await op('analisa.buat', { proyek_id: pid, uraian: 'Beton bertulang K-250', satuan: 'm3', komponen: [{ kode: bu, koef: 150 }] });
  await op('item.tambah', { proyek_id: pid, bagian_id: b, kode: ka, uraian: 'Kolom K1', volume: 2 });
  await op('kontrak.catat', { proyek_id: pid, nomor: 'SPK-01', tanggal: '2026-01-05', mulai: '2026-01-05' });
  const ulang = (x, f) => Array.from({ length: ITEM }, (_, i) => ({ ...x, ...f(i) }));

  const rap = await op('rap.daftar', { proyek_id: pid });
  const rapBesar = { ...rap, bagian: [{ ...rap.bagian[0], item: ulang(rap.bagian[0].item[0], (i) => ({ id: 'rp-' + i, no: String(i + 1), uraian: 'Kolom lantai parkir ' + (i + 1) })) }] };
  const butuh = await op('kebutuhan', { proyek_id: pid, bagian_id: '' });
  const butuhBesar = { ...butuh, komponen: ulang(butuh.komponen[0], (i) => ({ kode: 'KB-' + i, nama: 'Besi ulir mutu ' + (i + 1) })) };
  const versi = await op('besi.versi_baru', { proyek_id: pid, jenis: 'tender', gambar: 'S-01' });
  const besi = await op('besi.ringkas', { proyek_id: pid, versi_id: versi.id });
  const besiBesar = { ...besi, pekerjaan: ulang(besi.pekerjaan[0], (i) => ({ item_id: 'bs-' + i, no: String(i + 1), uraian: 'Balok tulangan ' + (i + 1) })) };
  const analisa = await op('analisa.daftar', { proyek_id: pid });
  const analisaBesar = ulang(analisa.find((a) => a.kode === ka), (i) => ({ kode: 'AS-' + i, uraian: 'Analisa pelat lantai ' + (i + 1) }));
  await op('mc.buat', { proyek_id: pid, jenis: 'mc0' });
  const mc = await op('mc.baca', { proyek_id: pid, jenis: 'mc0' });
  const mcBesar = { ...mc, bagian: [{ ...mc.bagian[0], item: ulang(mc.bagian[0].item[0], (i) => ({ id: 'mc-' + i, no: String(i + 1), uraian: 'Kolom lantai parkir ' + (i + 1) })) }] };
  await op('surat.catatan_simpan', { proyek_id: pid, jenis: 'rfi', tanggal: '2026-01-12', judul: 'Detail tulangan kolom' });
  const surat = await op('surat.catatan_daftar', { proyek_id: pid });
  const suratBesar = { ...surat, catatan: ulang(surat.catatan[0], (i) => ({ id: 'ct-' + i, nomor: 'RFI-' + (i + 1), judul: 'Detail tulangan kolom ' + (i + 1) })) };
  const rekap = await op('lapangan.rekap', { proyek_id: pid, jenis: 'minggu' });
  const rekapBesar = { ...rekap, bagian: [{ ...rekap.bagian[0], item: ulang(rekap.bagian[0].item[0], (i) => ({ id: 'rk-' + i, no: String(i + 1), uraian: 'Kolom lantai parkir ' + (i + 1) })) }] };
  // A change order on the first project, one line for each of its items.
  const cid = 'cco-panjang-00000001';
  await op('cco.buat', { proyek_id: id, id: cid, judul: 'Penyesuaian hasil MC-0' });
  const cco = await op('cco.baca', { id: cid });
  // The editor takes the estimate from the project frame, read now that the
  // project is under contract.
  const bukaKontrak = { ...(await op('proyek.buka', { id })), rab: rabBesar };
  const ccoBesar = { ...cco, baris: rabBesar.bagian.flatMap((bg) => bg.item).map((it) => ({ item_id: it.id, vol_baru: it.volume + 1, keterangan: '' })) };

  const kasus = [
    { nama: 'RAP', rute: [pid, 'rap'], jawab: { 'rap.daftar': rapBesar }, tabel: '#rap-tabel tr', attr: 'data-item', awalan: 'rp-', teks: 'Kolom lantai parkir 1250', jumlah: 'tr.jumlah' },
    { nama: 'MC-0', rute: [pid, 'mc0'], jawab: { 'mc.baca': mcBesar }, tabel: '#mc-item tr', attr: 'data-id', awalan: 'mc-', teks: 'Kolom lantai parkir 1250' },
    { nama: 'register surat', rute: [pid, 'surat'], jawab: { 'surat.catatan_daftar': suratBesar }, tabel: '.tbl.register tr', attr: 'data-id', awalan: 'ct-', teks: 'Detail tulangan kolom 1250' },
    { nama: 'rekap lapangan', rute: [pid, 'lapangan', 'rekap-minggu'], jawab: { 'lapangan.rekap': rekapBesar }, tabel: '#rekap-tabel tr', attr: 'data-item', awalan: 'rk-', teks: 'Kolom lantai parkir 1250', jumlah: 'tr.jumlah' },
    { nama: 'kebutuhan', rute: [pid, 'kebutuhan'], jawab: { kebutuhan: butuhBesar }, tabel: '.tbl-butuh tr', attr: 'data-kode', awalan: 'KB-', teks: 'Besi ulir mutu 1250' },
    { nama: 'CCO', rute: [id, 'cco', cid], jawab: { 'cco.baca': ccoBesar, 'proyek.buka': bukaKontrak }, tabel: '#tabel-baris-cco tr', attr: 'data-item', awalan: 'it-', teks: 'Pasangan bata ruang 1250' },
    { nama: 'besi', rute: [pid, 'kebutuhan', 'besi', versi.id], jawab: { 'besi.ringkas': besiBesar }, tabel: '#besi-pekerjaan tr', attr: 'data-item', awalan: 'bs-', teks: 'Balok tulangan 1250' },
    { nama: 'analisa', rute: [pid, 'analisa'], jawab: { 'analisa.daftar': analisaBesar }, tabel: '#tabel-analisa tr', attr: 'data-kode', awalan: 'AS-', teks: 'Analisa pelat lantai 1250' },
  ];
  for (const k of kasus) {
    const ctx = await browser.newContext(DESKTOP);
    const page = await halamanMasuk(ctx, prog, sesi);
    for (const [nama, hasil] of Object.entries(k.jawab)) await jawabOp(page, nama, async () => [200, { hasil }]);
    await ke(page, '#/proyek/' + k.rute.map(encodeURIComponent).join('/'));
    const baris = `${k.tabel}[${k.attr}]`, kunci = `${k.tabel}[${k.attr}="${k.awalan}1249"]`;
    await page.locator(baris).first().waitFor();
    assert.ok(await jumlahBaris(page, baris) < ITEM / 2, k.nama);
    assert.equal(await page.locator(kunci).count(), 0, k.nama);
    // The row's words are in the page, hidden until the find reaches them,
    // and the find draws the row.
    const tersembunyi = page.locator('.sisa-daftar [hidden="until-found"]', { hasText: new RegExp(k.teks + '\\b') }).first();
    await tersembunyi.evaluate((el) => el.dispatchEvent(new Event('beforematch', { bubbles: true })));
    await page.locator(kunci).waitFor();
    assert.match(await page.locator(kunci).innerText(), new RegExp(k.teks + '\\b'), k.nama);
    // Printed, every row is drawn, in order.
    await page.pdf({ format: 'A4' });
    const semua = await page.locator(baris).evaluateAll((xs, a) => xs.map((x) => x.getAttribute(a)), k.attr);
    assert.deepEqual(semua, Array.from({ length: ITEM }, (_, i) => k.awalan + i), k.nama);
    assert.equal(await page.locator('.sisa-daftar').count(), 0, k.nama);
    // The totals row stands below the last row.
    if (k.jumlah) assert.ok(await page.locator(`${k.tabel}[${k.attr}="${k.awalan}${ITEM - 1}"] + ${k.jumlah}`).count() === 1, k.nama);
    await ctx.close();
  }
});

// The change order editor reads its first lines, then the rest in several
// parts, and joins each only when read at the first part's revision: after
// a change before the rest's last part (every new volume from 7 to 8) it
// reads the order again whole. A line of the rest is removed by its own ✕.
// The order of the test above (a project holds one open order at a time):
// made here when a test runs alone, a resend otherwise; an estimate of
// BAGIAN_N items, and the order's lines [dari, sampai) changing each to
// `vol` at `revisi`.
async function ccoBesar() {
  const cid = 'cco-panjang-00000001';
  await op('cco.buat', { proyek_id: id, id: cid, judul: 'Penyesuaian hasil MC-0' });
  const cco = await op('cco.baca', { id: cid });
  const rab = rabBerulang(rabBesar, BAGIAN_N);
  const bukaKontrak = { ...(await op('proyek.buka', { id })), rab };
  const semua = rab.bagian.flatMap((bg) => bg.item);
  const saat = (vol, revisi, dari, sampai = BAGIAN_N) => ({ ...cco, baris: semua.slice(dari, sampai).map((it) => ({ item_id: it.id, vol_baru: vol, keterangan: '' })),
    baris_jumlah: BAGIAN_N, baris_revisi: revisi });
  return { cid, bukaKontrak, semua, saat };
}
test('CCO besar dibaca beberapa bagian: bagian dari dua revisi tidak digabung, perintah dibaca ulang utuh; baris sisa dihapus di tempatnya', { skip: lewati }, async () => {
  const { cid, bukaKontrak, semua, saat } = await ccoBesar();
  const isian = '#tabel-baris-cco tr[data-item] input[aria-label^="Volume baru"]';
  for (const berubah of [0, 2]) {
    const ctx = await browser.newContext(DESKTOP);
    const page = await halamanMasuk(ctx, prog, sesi);
    const baca = [], bagian = [];
    await jawabOp(page, 'proyek.buka', async () => [200, { hasil: bukaKontrak }]);
    await jawabOp(page, 'cco.baca', async (a) => {
      if (a.baris_dari > 0) {
        baca.push('sisa');
        bagian.push([a.baris_dari, a.baris_sampai ?? BAGIAN_N]);
        const lain = berubah && bagian.length >= berubah;
        return [200, { hasil: saat(lain ? 8 : 7, lain ? 6 : 5, a.baris_dari, a.baris_sampai) }];
      }
      if (Number.isInteger(a.baris_sampai)) { baca.push('awal'); return [200, { hasil: saat(7, 5, 0, a.baris_sampai) }]; }
      baca.push('utuh');
      return [200, { hasil: saat(berubah ? 8 : 7, berubah ? 6 : 5, 0) }];
    });
    await ke(page, '#/proyek/' + encodeURIComponent(id) + '/cco/' + cid);
    const vol = berubah ? '8' : '7';
    await page.locator(`${isian}[value="${vol}"]`).first().waitFor();
    await page.locator('#tabel-baris-cco tbody:not([aria-busy])').waitFor();
    // Every row drawn, in order, each of one moment.
    await semuaTergambar(page, '#tabel-baris-cco', isian, BAGIAN_N);
    const urut = () => page.locator('#tabel-baris-cco tr[data-item]').evaluateAll((xs) => xs.map((x) => x.dataset.item));
    assert.deepEqual(await urut(), semua.map((it) => it.id));
    const nilai = await page.locator(isian).evaluateAll((xs) => xs.map((x) => x.value));
    assert.deepEqual([...new Set(nilai)], [vol], 'berubah: ' + berubah);
    assert.deepEqual(baca, berubah ? ['awal', 'sisa', 'sisa', 'utuh'] : ['awal', 'sisa', 'sisa']);
    bagianBeruntun(bagian, 120, BAGIAN_N, true);
    if (!berubah) {
      // The ✕ of a line read with the rest removes that line, and only it.
      const jauh = semua[BAGIAN_N - 50].id;
      const tombol = page.locator(`#tabel-baris-cco tr[data-item="${jauh}"] button[aria-label^="Hapus baris"]`);
      assert.equal(await tombol.getAttribute('aria-label'), 'Hapus baris ' + (BAGIAN_N - 49));
      await tombol.click();
      await page.locator(`#tabel-baris-cco tr[data-item="${jauh}"]`).waitFor({ state: 'detached' });
      await semuaTergambar(page, '#tabel-baris-cco', isian, BAGIAN_N - 1);
      assert.deepEqual(await urut(), semua.map((it) => it.id).filter((x) => x !== jauh));
    }
    await ctx.close();
  }
});

// What is typed while the rest arrives stays, and is what is saved: the
// rest only joins lines after the ones drawn and never draws them again.
// The rest's two ranges are held back and let go one after the other; the
// first line's quantity is typed before each, the focus staying in it.
function tahanan(n) {
  return Array.from({ length: n }, () => { let ok; const janji = new Promise((y) => { ok = y; }); return { janji, ok }; });
}
// The rest's first range has joined the table: the placeholders of its slices stand.
const rentangPertama = (page, tabel) => page.waitForFunction((t) => document.querySelectorAll(t + ' .sisa-daftar').length > 40, tabel);
async function ketikSelagiSisa(page, isian, tabel, lepas) {
  const medan = page.locator(isian).first();
  await medan.waitFor();
  await medan.fill('4');
  lepas[0].ok();
  await rentangPertama(page, tabel);
  assert.equal(await page.locator(tabel + ' tbody[aria-busy="true"]').count(), 1, 'the rest still arrives');
  await page.keyboard.press('End');
  await page.keyboard.type('5');
  lepas[1].ok();
  await page.locator(tabel + ' tbody:not([aria-busy])').waitFor();
  assert.equal(await medan.inputValue(), '45');
  assert.ok(await medan.evaluate((el) => el === document.activeElement), 'the focus stays in the field');
  // Every line joined: the last one is drawn at the table's end.
  await page.locator(tabel + ' .sisa-daftar').last().scrollIntoViewIfNeeded();
  return medan;
}
test('tagihan besar: angka yang diketik selagi sisa baris datang tetap dan tersimpan', { skip: lewati }, async () => {
  const besar = terminBerulang(terminBesar, BAGIAN_N);
  const saat = (dari = 0, sampai = BAGIAN_N) => ({ ...besar, hitung: { ...besar.hitung, item: besar.hitung.item.slice(dari, sampai),
    ...(dari > 0 || sampai < BAGIAN_N ? { item_jumlah: BAGIAN_N, item_revisi: 5 } : {}) } });
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesi);
  const lepas = tahanan(2);
  let k = 0;
  await jawabOp(page, 'termin.baca', async (a) => {
    if (Number.isInteger(a.item_dari)) { await lepas[k++].janji; return [200, { hasil: saat(a.item_dari, a.item_sampai) }]; }
    return [200, { hasil: Number.isInteger(a.item_sampai) ? saat(0, a.item_sampai) : saat() }];
  });
  await jawabOp(page, 'termin.ubah', async () => [200, { hasil: { ok: true } }]);
  const ubah = catatOp(page, 'termin.ubah');
  // Not ke(): it waits for every read, the rest held back too.
  await page.evaluate((a) => { location.hash = a; }, '#/proyek/' + encodeURIComponent(id) + '/termin/' + tid);
  const medan = await ketikSelagiSisa(page, '#tabel-item-termin input[data-item="ti-0"][data-kolom="vol_sd"]', '#tabel-item-termin', lepas);
  await page.locator(`#tabel-item-termin tr[data-item="ti-${BAGIAN_N - 1}"]`).waitFor();
  await tungguOp(page, 'termin.ubah', () => medan.press('Enter'));
  assert.deepEqual(ubah.map((x) => x.volume.map((v) => [v.item_id, v.volume])), [[['ti-0', '45']]]);
  await ctx.close();
});

test('CCO besar: volume yang diketik selagi sisa baris datang tetap dan tersimpan bersama semua baris', { skip: lewati }, async () => {
  const { cid, bukaKontrak, semua, saat } = await ccoBesar();
  const ctx = await browser.newContext(DESKTOP);
  const page = await halamanMasuk(ctx, prog, sesi);
  const lepas = tahanan(2);
  let k = 0;
  await jawabOp(page, 'proyek.buka', async () => [200, { hasil: bukaKontrak }]);
  await jawabOp(page, 'cco.baca', async (a) => {
    if (a.baris_dari > 0) { await lepas[k++].janji; return [200, { hasil: saat(7, 5, a.baris_dari, a.baris_sampai) }]; }
    return [200, { hasil: saat(7, 5, 0, Number.isInteger(a.baris_sampai) ? a.baris_sampai : BAGIAN_N) }];
  });
  await jawabOp(page, 'cco.simpan', async () => [200, { hasil: { ok: true } }]);
  const simpan = catatOp(page, 'cco.simpan');
  await page.evaluate((a) => { location.hash = a; }, '#/proyek/' + encodeURIComponent(id) + '/cco/' + cid);
  const isian = '#tabel-baris-cco tr[data-item] input[aria-label^="Volume baru"]';
  await ketikSelagiSisa(page, isian, '#tabel-baris-cco', lepas);
  await page.locator(`#tabel-baris-cco tr[data-item="${semua.at(-1).id}"]`).waitFor();
  await tungguOp(page, 'cco.simpan', () => page.click('#cco-simpan'));
  assert.equal(simpan.length, 1);
  const baris = simpan[0].baris;
  assert.deepEqual(baris.map((b) => b.item_id), semua.map((it) => it.id));
  assert.equal(String(baris[0].vol_baru), '45');
  assert.deepEqual([...new Set(baris.slice(1).map((b) => b.vol_baru))], [7]);
  await ctx.close();
});
