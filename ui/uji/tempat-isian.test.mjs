// Every table that saves a cell on change and draws itself again, against
// the real program: the user keeps their place. A value typed right after
// Tab (while the save is in flight) replaces the next field's text instead
// of joining it; Enter moves to the next row's field and the typing goes on
// there; the page stays where it was scrolled; a refused text does what the
// table's screen says. What counts is what the server stored afterwards.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, siapkanPemilik, halamanMasuk, panggilPasti, tenang, ke, hariGeser, pesanTampil } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, browser, sesi, ctx, page;
const P = {};
const op = (nama, args) => panggilPasti(prog, nama, args, sesi);
const kirim = [];

// Many rows, so that the rows edited stand far below the top of the page,
// in a slice of the long table drawn only as it is scrolled to.
const BARIS = 150;
const DI = 120;

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  // An estimate: the sample project's analysed items and free items.
  const contoh = (await op('info', {})).contoh[0].id;
  P.rab = (await op('proyek.buat', { nama: 'Uji tempat RAB', contoh, lokasi: 'Kab. Bandung', tahun: 2026 })).id;
  await op('harga.otomatis', { proyek_id: P.rab });
  const rab = await op('proyek.hitung', { id: P.rab });
  P.bagianRab = rab.bagian[0].id;
  P.ahsp = rab.bagian[0].item.filter((it) => it.kode).map((it) => it.id);
  P.bebas = [];
  for (let i = 0; i < 3; i++) {
    P.bebas.push((await op('item.tambah', { proyek_id: P.rab, bagian_id: P.bagianRab, uraian: 'Sewa alat ' + i, satuan: 'hari', volume: 2, hs_manual: 1000 })).id);
  }
  await op('jadwal.otomatis', { proyek_id: P.rab, minggu: 16 });
  P.jadwal = (await op('jadwal', { proyek_id: P.rab })).item.map((x) => x.id);
  for (const nama of ['Mandor', 'Tukang batu']) await op('komponen.buat', { proyek_id: P.rab, nama, satuan: 'OH', jenis: 'A' });
  P.harga = (await op('harga.daftar', { proyek_id: P.rab })).harga.filter((c) => !c.rincian).map((c) => c.kode);

  // A contract of many items: its bill and its cost budget.
  P.kontrak = (await op('proyek.buat', { nama: 'Uji tempat tagihan', jenis: 'pemerintah', lokasi: 'Kab. Bandung' })).id;
  const b = (await op('bagian.tambah', { proyek_id: P.kontrak, nama: 'Pekerjaan jalan' })).id;
  for (let i = 0; i < BARIS; i++) {
    await op('item.tambah', { proyek_id: P.kontrak, bagian_id: b, uraian: 'Ruas ' + (i + 1), satuan: 'm2', volume: 100, hs_manual: 104768.4 });
  }
  P.item = (await op('proyek.hitung', { id: P.kontrak })).bagian[0].item.map((it) => it.id);
  await op('kontrak.catat', { proyek_id: P.kontrak, nomor: 'HK.02/083/2026', tanggal: hariGeser(-40), mulai: hariGeser(-30), waktu_hari: 150, uang_muka: 0, retensi: 5 });
  P.termin = (await op('termin.buat', { proyek_id: P.kontrak, id: 'tm-tempat-000000001', jenis: 'termin', tanggal_sd: hariGeser(-1) })).id;
  await op('rap.daftar', { proyek_id: P.kontrak });
  // A subcontract over the same items and its claim (the director may
  // keep suppliers and pay claims).
  for (const bagian of ['po', 'absensi', 'kas']) await op('peran.ubah', { peran: 'direktur', bagian, hak: 'LIS' });
  const rekanan = (await op('pengadaan.pemasok_simpan', { nama: 'Mandor Asep' })).id;
  await op('borongan.simpan', { proyek_id: P.kontrak, id: 'spk-' + '8'.repeat(24), nomor: 'SPK-083', rekanan_id: rekanan, judul: 'Borongan ruas',
    tanggal: hariGeser(-10), jenis_biaya: 'subkon', item: P.item.map((item_id) => ({ item_id, harga: 50000 })) });
  P.opname = 'opb-' + '8'.repeat(24);
  await op('borongan.opname_buat', { borongan_id: 'spk-' + '8'.repeat(24), id: P.opname, sd: hariGeser(0) });
  // The measured volumes (MC-0) and a change order of two of the items.
  await op('mc.buat', { proyek_id: P.kontrak, jenis: 'mc0' });
  P.cco = (await op('cco.buat', { proyek_id: P.kontrak, id: 'cco-tempat-0000000001', judul: 'Penyesuaian ruas' })).id;
  await op('cco.simpan', { id: P.cco, baris: P.item.slice(DI, DI + 2).map((item_id) => ({ item_id, vol_baru: 1250 })) });

  ctx = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'id-ID' });
  page = await halamanMasuk(ctx, prog, sesi);
  page.on('request', (r) => { const m = /\/api\/([^/?]+)$/.exec(r.url()); if (m) kirim.push(m[1]); });
});
after(async () => { await ctx?.close(); await browser?.close(); await prog?.berhenti(); });

const volumeRab = async (id) => (await op('proyek.hitung', { id: P.rab })).bagian.flatMap((b) => b.item).find((x) => x.id === id);
const volumeTagihan = async (id) => ((await op('termin.baca', { id: P.termin })).hitung.item.find((x) => x.item_id === id) || {}).vol_sd;
const volumeOpname = async (id) => ((await op('borongan.opname_baca', { id: P.opname })).hitung.item.find((x) => x.item_id === id) || {}).vol_sd;
const rapItem = async (id) => (await op('rap.daftar', { proyek_id: P.kontrak })).bagian.flatMap((b) => b.item).find((x) => x.id === id);
const hargaDasar = async (kode) => (await op('harga.daftar', { proyek_id: P.rab })).harga.find((c) => c.kode === kode).harga;
const itemJadwal = async (id) => (await op('jadwal', { proyek_id: P.rab })).item.find((x) => x.id === id);
const isian = (item, kolom) => `#utama input[data-item="${item}"][data-kolom="${kolom}"]`;

// Opens a screen and waits until the revision watch has seen the test's own
// changes through the server, so that it does not redraw under the typing.
async function buka(alamat, tunggu, proyek) {
  await ke(page, '#/');
  await ke(page, alamat);
  await page.locator(tunggu).first().waitFor();
  const { revisi } = await op('proyek.revisi', { proyek_id: proyek });
  await page.waitForFunction((r) => globalThis.KESTROVA.REV.lihat >= r, revisi);
  await tenang(page);
}

// One row per table: how to open it; the cells Enter visits (three rows of
// one column) and the two that Tab visits, each with how to read its stored
// value from the server; every kind of number field it has, for a click
// (`klik`); the cell a text that is not a number is refused in, which then
// shows its value again, and the refusal (`tolak`, `pesan`). A table whose
// lines are saved together (the change order) has no Enter, Tab or refusal
// of its own here: Enter moves down its column (`bawah`), and `simpan`
// sends what was typed.
const sel = (selektor, baca) => ({ selektor, baca });
const volumeMc = async (id) => ((await op('mc.baca', { proyek_id: P.kontrak, jenis: 'mc0' })).bagian.flatMap((b) => b.item).find((x) => x.id === id) || {}).volume;
const TABEL = [
  {
    layar: 'RAB', pesan: 'Volume harus angka.',
    buka: () => buka('#/proyek/' + P.rab + '/rab', '#tabel-rab', P.rab),
    enter: () => P.bebas.map((id) => sel(isian(id, 'volume'), async () => (await volumeRab(id)).volume)),
    tab: () => [sel(isian(P.bebas[0], 'volume'), async () => (await volumeRab(P.bebas[0])).volume),
      sel(isian(P.bebas[0], 'hs'), async () => (await volumeRab(P.bebas[0])).hs)],
    klik: () => [isian(P.ahsp[0], 'volume'), isian(P.bebas[1], 'hs')],
  },
  {
    layar: 'Tagihan', pesan: `Volume s.d. sekarang I.${DI + 1} "Ruas ${DI + 1}" harus angka.`,
    buka: () => buka('#/proyek/' + P.kontrak + '/termin/' + P.termin, '#tabel-item-termin', P.kontrak),
    enter: () => P.item.slice(DI, DI + 3).map((id) => sel(isian(id, 'vol_sd'), () => volumeTagihan(id))),
    tab: () => P.item.slice(DI, DI + 2).map((id) => sel(isian(id, 'vol_sd'), () => volumeTagihan(id))),
    klik: () => [isian(P.item[DI], 'vol_sd')],
  },
  {
    layar: 'Opname borongan', pesan: `Volume opname "Ruas ${DI + 1}" harus angka.`,
    buka: () => buka('#/proyek/' + P.kontrak + '/keuangan/borongan/' + P.opname, '#tabel-opname-bor', P.kontrak),
    enter: () => P.item.slice(DI, DI + 3).map((id) => sel(isian(id, 'vol_sd'), () => volumeOpname(id))),
    tab: () => P.item.slice(DI, DI + 2).map((id) => sel(isian(id, 'vol_sd'), () => volumeOpname(id))),
    klik: () => [isian(P.item[DI], 'vol_sd')],
  },
  {
    layar: 'RAP', pesan: 'Volume RAP harus angka.',
    buka: () => buka('#/proyek/' + P.kontrak + '/rap', '#utama input[data-kolom=volume]', P.kontrak),
    enter: () => P.item.slice(DI, DI + 3).map((id) => sel(isian(id, 'volume'), async () => (await rapItem(id)).volume)),
    tab: () => [sel(isian(P.item[DI], 'volume'), async () => (await rapItem(P.item[DI])).volume),
      sel(isian(P.item[DI], 'upah'), async () => (await rapItem(P.item[DI])).upah)],
    klik: () => [isian(P.item[DI], 'volume'), isian(P.item[DI], 'upah')],
  },
  {
    layar: 'Harga dasar', pesan: 'Harga harus angka.',
    buka: () => buka('#/proyek/' + P.rab + '/harga', 'input.harga', P.rab),
    enter: () => P.harga.slice(0, 3).map((k) => sel(`#utama input.harga[data-kode="${k}"]`, () => hargaDasar(k))),
    tab: null,
    klik: () => [`#utama input.harga[data-kode="${P.harga[0]}"]`],
  },
  {
    layar: 'Jadwal', pesan: 'Minggu mulai harus angka.',
    buka: () => buka('#/proyek/' + P.rab + '/jadwal', '.tbl-jadwal', P.rab),
    enter: () => P.jadwal.slice(0, 3).map((id) => sel(isian(id, 'mulai'), async () => (await itemJadwal(id)).mulai)),
    tab: () => [sel(isian(P.jadwal[0], 'mulai'), async () => (await itemJadwal(P.jadwal[0])).mulai),
      sel(isian(P.jadwal[0], 'durasi'), async () => (await itemJadwal(P.jadwal[0])).durasi)],
    klik: () => [isian(P.jadwal[1], 'mulai'), isian(P.jadwal[1], 'durasi')],
  },
  {
    layar: 'MC-0', pesan: `Vol. MC-0 I.${DI + 1} "Ruas ${DI + 1}" harus angka.`,
    buka: () => buka('#/proyek/' + P.kontrak + '/mc0', '#mc-item input[data-kolom=volume]', P.kontrak),
    tolak: () => sel(`#mc-item input[data-kolom=volume][data-item="${P.item[DI]}"]`, () => volumeMc(P.item[DI])),
    enter: () => P.item.slice(DI, DI + 3).map((id) => sel(`#mc-item input[data-kolom=volume][data-item="${id}"]`, () => volumeMc(id))),
    klik: () => [`#mc-item input[data-kolom=volume][data-item="${P.item[DI]}"]`],
  },
  {
    layar: 'Perubahan kontrak',
    buka: () => buka('#/proyek/' + P.kontrak + '/cco/' + P.cco, '#tabel-baris-cco', P.kontrak),
    klik: () => [`#tabel-baris-cco tr[data-item="${P.item[DI]}"] input[inputmode=decimal]`, '#cco-isian input[name=waktu_tambah]'],
    // Its lines go to the server on "Simpan usulan": Enter only moves down.
    bawah: () => P.item.slice(DI, DI + 2).map((id) => sel(`#tabel-baris-cco tr[data-item="${id}"] input[inputmode=decimal]`,
      async () => (await op('cco.baca', { id: P.cco })).baris.find((b) => b.item_id === id).vol_baru)),
    simpan: async () => { await page.click('#cco-simpan'); await pesanTampil(page, 'Usulan disimpan.'); },
  },
];

// Scrolls down the page (and a table that scrolls in its own box) until
// the element stands drawn.
async function gulirSampai(sel) {
  await page.waitForFunction((s) => {
    if (document.querySelector(s)) return true;
    window.scrollBy(0, window.innerHeight / 2);
    for (const k of document.querySelectorAll('#utama .gulir-layar')) k.scrollTop += k.clientHeight / 2;
    return false;
  }, sel, { polling: 100 });
}

// The focused element as the test names it, whether it stands in the
// window, and the page's scroll.
const tempat = () => page.evaluate(() => {
  const a = document.activeElement;
  const r = a.getBoundingClientRect();
  return {
    fokus: a === document.body ? 'body' : (a.getAttribute('data-item') || a.getAttribute('data-kode') || a.tagName) + '/' + (a.getAttribute('data-kolom') || ''),
    pilih: a.value !== undefined ? [a.selectionStart, a.selectionEnd, a.value.length] : null,
    tampak: r.top >= 0 && r.bottom <= window.innerHeight,
    // The page's scroll and that of a table scrolling in its own box.
    y: Math.round(window.scrollY) + Math.round(a.closest('.gulir-layar')?.scrollTop ?? 0),
  };
});
// The page stayed where the user was, the field in view.
function diTempat(k, y) {
  assert.ok(k.tampak, 'isian terlihat');
  assert.ok(Math.abs(k.y - y) <= 2, `halaman tetap di tempat (${y} → ${k.y})`);
}
const namaSel = (sel) => page.locator(sel).evaluate((a) => (a.getAttribute('data-item') || a.getAttribute('data-kode')) + '/' + (a.getAttribute('data-kolom') || ''));

for (const t of TABEL) {
  // A click into a field that shows a figure selects it: what is typed
  // replaces it ("1.250" and then 1.320, not "1.2501.320"). A second click
  // into the field that has the focus places the caret.
  test(`${t.layar}: klik ke isian angka memilih teksnya`, { skip: lewati }, async () => {
    await t.buka();
    for (const s of t.klik()) {
      await gulirSampai(s);
      const inp = page.locator(s);
      await inp.evaluate((x) => x.scrollIntoView({ block: 'center' }));
      if (!(await inp.inputValue())) await inp.fill('1.250');
      await page.evaluate(() => document.activeElement && document.activeElement.blur());
      await tenang(page);
      const teks = await inp.inputValue();
      await inp.click();
      assert.deepEqual(await inp.evaluate((x) => [document.activeElement === x, x.selectionStart, x.selectionEnd]), [true, 0, teks.length], s);
      await page.keyboard.type('1320');
      assert.equal(await inp.inputValue(), '1320', s);
      await inp.click();
      assert.equal(await inp.evaluate((x) => x.selectionStart === x.selectionEnd), true, s + ': klik kedua menaruh kursor');
      // Left as it was.
      await inp.fill(teks);
      await page.evaluate(() => document.activeElement.blur());
      await tenang(page);
    }
  });

  for (const tombol of ['Enter', 'Tab']) {
    const urutan = tombol === 'Enter' ? t.enter : t.tab;
    if (!urutan) continue;
    test(`${t.layar}: ${tombol} lalu langsung mengetik di isian berikutnya`, { skip: lewati }, async () => {
      await t.buka();
      const sel = urutan();
      const [a, b] = sel.map((x) => x.selektor);
      // Scrolled to as a user does (the rows far down are drawn as they come
      // near), the row in the middle of the window, the rows after it in view.
      await gulirSampai(a);
      await page.locator(a).evaluate((x) => x.scrollIntoView({ block: 'center' }));
      await page.locator(a).selectText();
      const y = (await tempat()).y;
      // Typed over the selected text, then the next cell typed at once: the
      // first save is still in flight when the typing goes on.
      const [x, y2] = tombol === 'Enter' ? ['7', '8'] : ['5', '6'];
      await page.keyboard.type(x);
      await page.keyboard.press(tombol);
      await page.keyboard.type(y2);
      await tenang(page);
      let k = await tempat();
      assert.equal(k.fokus, await namaSel(b), 'fokus di isian berikutnya');
      assert.equal(await page.locator(b).inputValue(), y2, 'ketikan utuh, tidak digabung dengan nilai lama');
      assert.deepEqual(k.pilih, [1, 1, 1], 'kursor di akhir ketikan');
      diTempat(k, y);
      // Enter saves the second; on the Enter path the third row's field
      // then has the focus with its whole text selected.
      await page.keyboard.press('Enter');
      await tenang(page);
      if (tombol === 'Enter') {
        const c = sel[2].selektor;
        k = await tempat();
        assert.equal(k.fokus, await namaSel(c));
        const teksC = await page.locator(c).inputValue();
        assert.deepEqual(k.pilih, [0, teksC.length, teksC.length], 'teks baris ketiga terpilih');
        diTempat(k, y);
      }
      assert.deepEqual([await sel[0].baca(), await sel[1].baca()], [Number(x), Number(y2)]);
    });
  }

  // The refused cell shows the value it showed, which is what the server
  // still holds: by Tab (the focus goes on) and by Enter (it stays, the
  // value selected to be typed over).
  if (t.pesan) test(`${t.layar}: teks yang bukan angka ditolak, nilai semula kembali, tidak dikirim`, { skip: lewati }, async () => {
    await t.buka();
    const c = t.tolak ? t.tolak() : t.enter()[0];
    const sebelum = await c.baca();
    await gulirSampai(c.selektor);
    const inp = page.locator(c.selektor);
    for (const [teks, tombol] of [['abc', 'Tab'], ['1e3', 'Tab'], ['12,5x', 'Enter']]) {
      const awal = await inp.inputValue();
      const n = kirim.length;
      await inp.fill(teks);
      await page.keyboard.press(tombol);
      await tenang(page);
      await pesanTampil(page, t.pesan, { galat: true });
      assert.equal(await inp.inputValue(), awal, teks);
      assert.equal(await inp.getAttribute('aria-invalid'), null, teks);
      if (tombol === 'Enter') {
        assert.deepEqual(await inp.evaluate((x) => [document.activeElement === x, x.selectionStart, x.selectionEnd]), [true, 0, awal.length], teks);
      }
      assert.deepEqual(kirim.slice(n).filter((x) => /ubah/.test(x)), [], 'tidak dikirim');
      await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
    }
    assert.equal(await c.baca(), sebelum);
  });
}

test('RAB: Tab dari volume ke harga item bebas mengganti harga; pada item beranalisa fokus ke tautan harganya', { skip: lewati }, async () => {
  await buka('#/proyek/' + P.rab + '/rab', '#tabel-rab', P.rab);
  const id = P.bebas[2];
  await page.locator(isian(id, 'volume')).focus();
  await page.keyboard.type('3');
  await page.keyboard.press('Tab');
  await page.keyboard.type('5000');
  await tenang(page);
  assert.equal((await tempat()).fokus, id + '/hs');
  assert.equal(await page.locator(isian(id, 'hs')).inputValue(), '5000');
  await page.keyboard.press('Enter');
  await tenang(page);
  const it = await volumeRab(id);
  assert.deepEqual([it.volume, it.hs, it.jumlah], [3, 5000, 15000]);

  // An analysed item has no price field: Tab goes to the link of its price,
  // which keeps the focus through the redraw.
  const ahsp = P.ahsp[0];
  await page.locator(isian(ahsp, 'volume')).focus();
  await page.keyboard.type('4');
  await page.keyboard.press('Tab');
  await tenang(page);
  assert.equal((await volumeRab(ahsp)).volume, 4);
  assert.equal(await page.evaluate(() => document.activeElement.closest('tr.item')?.getAttribute('data-item')), ahsp);
  assert.equal(await page.evaluate(() => document.activeElement.className), 'hs-link');
});

// Enter selects the next row's figure; a click into that field (which
// already has the focus) selects it again instead of placing the caret, so
// that what is typed replaces the figure ("7" over "1.250", not "71.250").
// On every table: the typed figure is the one stored.
test('Enter lalu klik ke isian berikutnya: angkanya tetap terpilih, ketikan menggantikannya', { skip: lewati }, async () => {
  for (const t of TABEL) {
    const urutan = t.enter ? t.enter() : t.bawah ? t.bawah() : null;
    if (!urutan) continue;
    const [a, b] = urutan;
    await t.buka();
    await gulirSampai(a.selektor);
    await page.locator(a.selektor).evaluate((x) => x.scrollIntoView({ block: 'center' }));
    const inp = page.locator(b.selektor);
    // The next row shows a figure, which a merge would keep.
    if (!(await inp.inputValue())) {
      await inp.fill('5');
      await page.keyboard.press('Tab');
      await tenang(page);
    }
    await page.locator(a.selektor).click();
    await page.keyboard.type('6');
    await page.keyboard.press('Enter');
    await tenang(page);
    assert.equal(await inp.evaluate((x) => x === document.activeElement), true, t.layar + ': Enter ke baris berikutnya');
    const teks = await inp.inputValue();
    await inp.click();
    assert.deepEqual(await inp.evaluate((x) => [document.activeElement === x, x.selectionStart, x.selectionEnd]), [true, 0, teks.length], t.layar + ': klik memilih');
    await page.keyboard.type('7');
    assert.equal(await inp.inputValue(), '7', t.layar);
    // A second click places the caret.
    await inp.click();
    assert.equal(await inp.evaluate((x) => x.selectionStart === x.selectionEnd), true, t.layar + ': klik kedua menaruh kursor');
    if (t.simpan) await t.simpan();
    else await page.keyboard.press('Enter');
    await tenang(page);
    assert.deepEqual([await a.baca(), await b.baca()], [6, 7], t.layar);
  }
});
