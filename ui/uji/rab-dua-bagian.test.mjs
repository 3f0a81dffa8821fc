// The estimate and the schedule of a large project read their first rows
// with the page and the rest right after, against the real program: the
// two parts join into the one table a whole read gives (every row once, in
// order; a section cut between the parts keeps its heading once, its "add"
// row after its last item and its move buttons as in the whole; the
// figures over every item, the warnings and the schedule's weight sum,
// count the rest too), and a change between the two reads has the page read
// it whole again instead of joining two moments.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk, ke, tenang } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, browser, sesi, id;
const op = (n, a = {}) => panggilPasti(prog, n, a, sesi);
// Sections of 100, 100 and 60 items: the first part (140 items) ends in
// the middle of the second; the last five items have no price.
const ITEM = 260, TANPA_HARGA = 5;

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  ({ id } = await op('proyek.buat', { nama: 'Gedung Pusat Layanan', jenis: 'pemerintah', lokasi: 'Kab. Bandung' }));
  const { kode: komp } = await op('komponen.buat', { proyek_id: id, nama: 'Semen', satuan: 'kg', jenis: 'B', harga: 1500 });
  const { kode } = await op('analisa.buat', { proyek_id: id, uraian: 'Beton K-250', satuan: 'm3', komponen: [{ kode: komp, koef: 350 }] });
  const baris = [];
  for (let i = 0; i < ITEM; i++) {
    if (i % 100 === 0) baris.push({ jenis: 'bagian', no: String(i / 100 + 1), uraian: 'Bagian ' + (i / 100 + 1), kode: null });
    const bebas = i >= ITEM - TANPA_HARGA;
    baris.push({ jenis: 'pekerjaan', no: String(i + 1), uraian: 'Pekerjaan ' + (i + 1), satuan: 'm3', volume: 1 + (i % 7), kode: bebas ? null : kode });
  }
  await op('rab.impor_terapkan', { proyek_id: id, nama_file: 'boq.xlsx', baris });
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

async function buka(tab, sebelumSisa) {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await halamanMasuk(ctx, prog, sesi);
  const kirim = [];
  page.on('request', (r) => {
    const m = /\/api\/([^/?]+)$/.exec(r.url());
    if (m) { let a = {}; try { a = JSON.parse(r.postData() || '{}'); } catch { /* none */ } kirim.push([m[1], a]); }
  });
  // The read of the rest: what happens just before it goes (a change by
  // another user).
  if (sebelumSisa) {
    await page.route(/\/api\/(proyek\.hitung|jadwal)$/, async (route) => {
      if (/"item_dari"/.test(route.request().postData() || '')) await sebelumSisa();
      await route.continue();
    });
  }
  await ke(page, '#/proyek/' + encodeURIComponent(id) + '/' + tab);
  await tenang(page);
  return { ctx, page, dari: (nama) => kirim.filter(([n]) => n === nama).map(([, a]) => a) };
}
// Every row of the table in order, each drawn (as printing draws them).
async function semuaBaris(page, sel) {
  return page.evaluate((s) => {
    window.dispatchEvent(new Event('beforeprint'));
    return [...document.querySelectorAll(s)].map((tr) => ({
      kelas: tr.className, item: tr.getAttribute('data-item') || tr.querySelector('[data-item]')?.getAttribute('data-item') || null,
      teks: tr.innerText.replace(/\s+/g, ' ').trim(), turun: !!tr.querySelector('[title="Turunkan"]'), naik: !!tr.querySelector('[title="Naikkan"]'),
    }));
  }, sel);
}

test('RAB besar: bagian pertama dibaca bersama proyek, sisanya menyusul, tabelnya sama dengan bacaan utuh', { skip: lewati }, async () => {
  const { ctx, page, dari } = await buka('rab');
  assert.deepEqual(dari('proyek.buka').map((a) => a.item_sampai), [140]);
  assert.deepEqual(dari('proyek.hitung').map((a) => a.item_dari), [140]);
  const utuh = await op('proyek.hitung', { id });
  const baris = await semuaBaris(page, '#tabel-rab tbody tr');
  // Each section: its heading, its items in order, its add row.
  const harap = utuh.bagian.flatMap((b) => ['bagian:' + b.nama, ...b.item.map((it) => it.id), 'tambah']);
  assert.deepEqual(baris.filter((x) => /bagian|item|tambah-item/.test(x.kelas)).map((x) => (/bagian/.test(x.kelas) ? 'bagian:' + x.teks.split(' ').slice(1, 3).join(' ')
    : /tambah-item/.test(x.kelas) ? 'tambah' : x.item)), harap);
  // The section cut by the first part: its items move as in the whole,
  // the last only up, the first only down.
  const kedua = baris.filter((x) => utuh.bagian[1].item.some((it) => it.id === x.item));
  assert.equal(kedua.length, 100);
  assert.deepEqual([kedua[0].naik, kedua[0].turun, kedua[39].turun, kedua[40].naik, kedua.at(-1).turun], [false, true, true, true, false]);
  const bagianBaris = baris.filter((x) => /bagian/.test(x.kelas));
  assert.deepEqual(bagianBaris.map((x) => x.turun), [true, true, false]);
  // The warning counts the items without a price, all in the rest.
  assert.match(await page.locator('#rab-tanpa-harga').innerText(), new RegExp('^' + TANPA_HARGA + ' pekerjaan belum punya harga'));
  assert.equal(await page.locator('#rab-tanpa-harga').count(), 1);
  await ctx.close();
});

test('RAB besar: perubahan di antara dua bacaan membuat RAB dibaca utuh lagi, bukan digabung', { skip: lewati }, async () => {
  const utuh = await op('proyek.hitung', { id });
  const it = utuh.bagian[2].item[0];
  const { ctx, page, dari } = await buka('rab', () => op('item.ubah', { id: it.id, uraian: 'Pekerjaan diubah rekan', _awal: { uraian: it.uraian } }));
  assert.deepEqual(dari('proyek.hitung').map((a) => a.item_dari), [140, undefined]);
  const baris = await semuaBaris(page, '#tabel-rab tbody tr[data-item]');
  assert.equal(baris.length, ITEM);
  assert.equal(new Set(baris.map((x) => x.item)).size, ITEM);
  assert.match(baris.find((x) => x.item === it.id).teks, /Pekerjaan diubah rekan/);
  await ctx.close();
});

test('Jadwal besar: bagian pertama lalu sisanya, baris dan jumlah bobot sama dengan jadwal utuh; perubahan di antaranya dibaca utuh', { skip: lewati }, async () => {
  const utuh = await op('jadwal', { proyek_id: id });
  const bobot = (page) => page.locator('.tbl-jadwal tr.rencana-minggu td').nth(2).innerText();
  {
    const { ctx, page, dari } = await buka('jadwal');
    assert.deepEqual(dari('jadwal').map((a) => [a.item_sampai, a.item_dari]), [[140, undefined], [undefined, 140]]);
    // The frame needs the estimate's totals only.
    assert.deepEqual(dari('proyek.buka').map((a) => a.rab_jumlah), [true]);
    const baris = await semuaBaris(page, '.tbl-jadwal tbody tr.item, .tbl-jadwal tbody tr.bagian');
    assert.deepEqual(baris.filter((x) => /bagian/.test(x.kelas)).map((x) => x.teks), ['Bagian 1', 'Bagian 2', 'Bagian 3']);
    assert.deepEqual(baris.filter((x) => x.item).map((x) => x.item), utuh.item.map((x) => x.id));
    const jumlah = utuh.item.reduce((a, x) => a + (Number(x.bobot) || 0), 0);
    assert.equal(await bobot(page), new Intl.NumberFormat('id-ID', { minimumFractionDigits: 2, maximumFractionDigits: 2 }).format(jumlah));
    await ctx.close();
  }
  const x = utuh.item[200];
  const { ctx, page, dari } = await buka('jadwal', () => op('jadwal.ubah', { id: x.id, mulai: 3, durasi: 2, _awal: { mulai: null, durasi: null } }));
  assert.deepEqual(dari('jadwal').map((a) => a.item_dari), [undefined, 140, undefined]);
  await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
  assert.equal(await page.locator(`.tbl-jadwal input[data-item="${x.id}"][data-kolom="mulai"]`).inputValue(), '3');
  assert.equal(await page.locator('.tbl-jadwal tbody tr.item').count(), ITEM);
  await ctx.close();
});
