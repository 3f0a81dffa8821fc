// Every number field of the estimate screens against the real program: a
// text that is not a number is refused on the screen naming the field, kept
// with the focus, and nothing is sent; "1.250" and "12,5" are stored as the
// numbers they read as; an emptied field keeps the meaning its screen gives
// it. What counts is what the server stored afterwards.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, panggilPasti, tenang as tenangHalaman, ke as keHalaman } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, browser, sesi, ctx, page, P;
const kirim = [];

function op(nama, args) { return panggilPasti(prog, nama, args, sesi); }
const ke = (alamat) => keHalaman(page, alamat);
// Until what the step sent (if anything) has been answered and drawn.
const tenang = () => tenangHalaman(page);
const semuaItem = async () => (await op('proyek.hitung', { id: P.id })).bagian.flatMap((b) => b.item);
const item = async (id) => (await semuaItem()).find((x) => x.id === id);
const itemJadwal = async (id) => (await op('jadwal', { proyek_id: P.id })).item.find((x) => x.id === id);
const dlg = () => page.locator('.dialog').last();
const galatDialog = () => dlg().locator('.galat-form:not([hidden])');

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  const contoh = (await op('info', {})).contoh[0].id;
  P = { id: (await op('proyek.buat', { nama: 'Uji isian angka', contoh, lokasi: 'Kab. Bandung', tahun: 2026 })).id };
  await op('harga.otomatis', { proyek_id: P.id });
  const rab = await op('proyek.hitung', { id: P.id });
  P.bagian = rab.bagian[0].id;
  P.item = rab.bagian[0].item[0].id;
  P.bebas = (await op('item.tambah', { proyek_id: P.id, bagian_id: P.bagian, uraian: 'Sewa genset', satuan: 'hari', volume: 1, hs_manual: 5000 })).id;
  await op('jadwal.otomatis', { proyek_id: P.id, minggu: 16 });
  P.ls = (await op('komponen.buat', { proyek_id: P.id, nama: 'Mobilisasi', satuan: 'LS', jenis: 'C' })).kode;
  P.harga = (await op('harga.daftar', { proyek_id: P.id })).harga.find((c) => c.jenis === 'A').kode;
  P.tanpaIkk = (await op('proyek.buat', { nama: 'Uji IKK sendiri', lokasi: 'Kab. Merauke', ikk: 100 })).id;
  ctx = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'id-ID' });
  page = await halamanMasuk(ctx, prog, sesi);
  page.on('request', (r) => { const m = /\/api\/([^/?]+)$/.exec(r.url()); if (m) kirim.push(m[1]); });
});
after(async () => { await ctx?.close(); await browser?.close(); await prog?.berhenti(); });

// A field in the add-item dialog of the first section; `bebas` for a free item.
async function dialogTambah(bebas) {
  await tab('rab', '#tabel-rab');
  await page.locator('button:has-text("+ Tambah pekerjaan")').first().click();
  const d = dlg();
  if (bebas) {
    await d.locator('button[data-mode=bebas]').click();
    await d.locator('input[name=uraian]').fill('Item ' + Math.random().toString(36).slice(2));
    await d.locator('input[name=satuan]').fill('ls');
    await d.locator('input[name=volume]').fill('1');
    await d.locator('input[name=hs_manual]').fill('1000');
  } else {
    await d.locator('.butir-ahsp').first().click();
  }
  return d;
}
// The item that a successful add made, or none.
async function itemBaru(sebelum) {
  const ids = new Set(sebelum.map((x) => x.id));
  return (await semuaItem()).find((x) => !ids.has(x.id)) || null;
}
// The tests change the project through the server before a screen opens:
// wait until the revision watch has seen that change, so that it does not
// redraw the screen under the typing.
async function tenangRevisi(id = P.id) {
  const { revisi } = await op('proyek.revisi', { proyek_id: id });
  await page.waitForFunction((r) => globalThis.KESTROVA.REV.lihat >= r, revisi);
  await tenang();
}
async function tabInfo() {
  await tab('info', '#info-data');
}
async function simpanInfo() {
  await page.click('button:has-text("Simpan perubahan")');
  await tenang();
}
async function tab(nama, tunggu, id = P.id) {
  await ke('#/proyek/' + id + '/rab');
  await page.locator('#tabel-rab, #rab-kosong').first().waitFor();
  await ke('#/proyek/' + id + '/' + nama);
  await page.locator(tunggu).first().waitFor();
  await tenangRevisi(id);
}
async function dialogRincian() {
  await tab('harga', `tr[data-kode="${P.ls}"] .tombol-rincian`);
  await page.locator(`tr[data-kode="${P.ls}"] .tombol-rincian`).click();
  const d = dlg();
  await d.locator('#tabel-rincian-harga').waitFor();
  if (!(await d.locator('tr.baris-rincian').count())) await d.locator('button:has-text("+ Baris")').click();
  const baris = d.locator('tr.baris-rincian').first();
  await baris.locator('input[data-medan=uraian]').fill('Angkut alat');
  await baris.locator('input[data-medan=volume]').fill('1');
  await baris.locator('input[data-medan=harga]').fill('1000');
  return baris;
}
const rincianPertama = async () => ((await op('harga.rincian', { proyek_id: P.id, kode: P.ls })).baris || [])[0] || null;

// One row per field: how to bring it up (`siap` gives the field and any
// state to compare with), how to send it, what the server then holds, the
// operation that must not go out for a refused text, and the outcome of
// "1.250", "12,5" and "" (a value stored, or a refusal text from the server);
// `sel`: a cell of a table, which shows its value again after a refusal.
// The index is refused off its published scale (100 the national average).
const SKALA_IKK = 'IKK harus antara 10 dan 1.000: IKK ditulis dengan 100 = rata-rata nasional, mis. 104,25.';
const MEDAN = [
  {
    medan: 'Tahun anggaran', judul: 'Tahun anggaran (proyek baru)', op: 'proyek.buat', kosong: null, ribu: 1250, desimal: 12,
    async siap() {
      await ke('#/');
      await page.locator('#tabel-proyek').waitFor();
      await page.click('button:has-text("+ Proyek baru")');
      const d = dlg();
      const nama = 'Baru ' + Math.random().toString(36).slice(2);
      await d.locator('input[name=nama]').fill(nama);
      await d.getByLabel('Provinsi').selectOption({ label: 'Jawa Barat' });
      await d.getByLabel('Kabupaten/kota').selectOption({ value: 'Kab. Bandung' });
      return { inp: d.locator('input[name=tahun]'), nama };
    },
    kirim: async () => { await dlg().locator('button:has-text("Buat proyek")').click(); await tenang(); },
    baca: async ({ nama }) => { const p = (await op('proyek.daftar', {})).find((x) => x.nama === nama); return p ? p.tahun : 'tidak dibuat'; },
    ditolak: 'tidak dibuat',
  },
  {
    // Asked for only at a place the program holds no index for.
    medan: 'IKK proyek', judul: 'IKK proyek (proyek baru)', op: 'proyek.buat', kosong: null, ribu: SKALA_IKK, desimal: 12.5,
    async siap() {
      await ke('#/');
      await page.locator('#tabel-proyek').waitFor();
      await page.click('button:has-text("+ Proyek baru")');
      const d = dlg();
      const nama = 'Baru ' + Math.random().toString(36).slice(2);
      await d.locator('input[name=nama]').fill(nama);
      await d.getByLabel('Provinsi').selectOption({ label: 'Papua Selatan' });
      await d.getByLabel('Kabupaten/kota').selectOption({ value: 'Kab. Merauke' });
      return { inp: d.locator('input[name=ikk]'), nama };
    },
    kirim: async () => { await dlg().locator('button:has-text("Buat proyek")').click(); await tenang(); },
    baca: async ({ nama }) => { const p = (await op('proyek.daftar', {})).find((x) => x.nama === nama); return p ? p.ikk : 'tidak dibuat'; },
    ditolak: 'tidak dibuat',
  },
  {
    medan: 'IKK proyek', op: 'proyek.ubah', kosong: null, ribu: SKALA_IKK, desimal: 12.5,
    async siap() {
      await op('proyek.ubah', { id: P.tanpaIkk, ikk: 100 });
      await tab('info', '#info-data', P.tanpaIkk);
      return { inp: page.locator('#info-data input[name=ikk]') };
    },
    kirim: simpanInfo,
    baca: async () => (await op('proyek.buka', { id: P.tanpaIkk })).proyek.ikk,
    ditolak: 100,
  },
  {
    medan: 'Tahun anggaran', op: 'proyek.ubah', kosong: null, ribu: 1250, desimal: 12,
    async siap() { await op('proyek.ubah', { id: P.id, tahun: 2026 }); await tabInfo(); return { inp: page.locator('#info-data input[name=tahun]') }; },
    kirim: simpanInfo,
    baca: async () => (await op('proyek.buka', { id: P.id })).proyek.tahun,
    ditolak: 2026,
  },
  {
    medan: 'Nilai HPS', op: 'proyek.ubah', kosong: null, ribu: 1250, desimal: 12.5,
    async siap() { await op('proyek.ubah', { id: P.id, hps: 5e9 }); await tabInfo(); return { inp: page.locator('#info-data input[name=hps]') }; },
    kirim: simpanInfo,
    baca: async () => (await op('proyek.buka', { id: P.id })).proyek.hps,
    ditolak: 5e9,
  },
  {
    medan: 'Biaya umum dan keuntungan', op: 'proyek.ubah', kosong: 'Isian angka tidak valid.', ribu: 'Persentase harus antara 0 dan 100.', desimal: 12.5,
    async siap() { await op('proyek.ubah', { id: P.id, oh: 10 }); await tabInfo(); return { inp: page.locator('#info-hitung input[name=oh]') }; },
    kirim: simpanInfo,
    baca: async () => (await op('proyek.buka', { id: P.id })).proyek.oh,
    ditolak: 10,
  },
  {
    medan: 'PPN', op: 'proyek.ubah', kosong: 'Isian angka tidak valid.', ribu: 'Persentase harus antara 0 dan 100.', desimal: 12.5,
    async siap() { await op('proyek.ubah', { id: P.id, ppn: 11 }); await tabInfo(); return { inp: page.locator('#info-hitung input[name=ppn]') }; },
    kirim: simpanInfo,
    baca: async () => (await op('proyek.buka', { id: P.id })).proyek.ppn,
    ditolak: 11,
  },
  {
    medan: 'Volume', judul: 'Volume (tambah dari AHSP)', op: 'item.tambah', kosong: 0, ribu: 1250, desimal: 12.5,
    async siap() { const d = await dialogTambah(false); return { inp: d.locator('.terpilih-ahsp input[name=volume]'), sebelum: await semuaItem() }; },
    kirim: async () => { await dlg().locator('button:has-text("Tambahkan ke RAB")').click(); await tenang(); },
    baca: async ({ sebelum }) => { const x = await itemBaru(sebelum); return x ? x.volume : 'tidak ditambah'; },
    ditolak: 'tidak ditambah',
  },
  {
    medan: 'Volume', judul: 'Volume (item bebas)', op: 'item.tambah', kosong: 0, ribu: 1250, desimal: 12.5,
    async siap() { const d = await dialogTambah(true); return { inp: d.locator('.mode-bebas input[name=volume]'), sebelum: await semuaItem() }; },
    kirim: async () => { await dlg().locator('button:has-text("Tambahkan ke RAB")').click(); await tenang(); },
    baca: async ({ sebelum }) => { const x = await itemBaru(sebelum); return x ? x.volume : 'tidak ditambah'; },
    ditolak: 'tidak ditambah',
  },
  {
    medan: 'Harga satuan', judul: 'Harga satuan (item bebas)', op: 'item.tambah', kosong: 0, ribu: 1250, desimal: 12.5,
    async siap() { const d = await dialogTambah(true); return { inp: d.locator('.mode-bebas input[name=hs_manual]'), sebelum: await semuaItem() }; },
    kirim: async () => { await dlg().locator('button:has-text("Tambahkan ke RAB")').click(); await tenang(); },
    baca: async ({ sebelum }) => { const x = await itemBaru(sebelum); return x ? x.hs : 'tidak ditambah'; },
    ditolak: 'tidak ditambah',
  },
  {
    medan: 'Volume', judul: 'Volume (tabel RAB)', op: 'item.ubah', sel: true, kosong: 'Volume harus angka.', ribu: 1250, desimal: 12.5,
    async siap() {
      await op('item.ubah', { id: P.item, volume: 7 });
      await tab('rab', '#tabel-rab');
      return { inp: page.locator(`input[data-item="${P.item}"][data-kolom=volume]`) };
    },
    kirim: async () => { await page.keyboard.press('Enter'); await tenang(); },
    baca: async () => (await item(P.item)).volume,
    ditolak: 7,
  },
  {
    medan: 'Harga satuan', judul: 'Harga satuan (tabel RAB)', op: 'item.ubah', sel: true, kosong: [0, false], ribu: [1250, true], desimal: [12.5, true],
    async siap() {
      await op('item.ubah', { id: P.bebas, hs_manual: 5000 });
      await tab('rab', '#tabel-rab');
      return { inp: page.locator(`input[data-item="${P.bebas}"][data-kolom=hs]`) };
    },
    kirim: async () => { await page.keyboard.press('Enter'); await tenang(); },
    baca: async () => { const x = await item(P.bebas); return [x.hs, x.manual]; },
    ditolak: [5000, true],
  },
  {
    medan: 'Harga', judul: 'Harga (harga dasar)', op: 'harga.ubah', sel: true, kosong: 0, ribu: 1250, desimal: 12.5,
    async siap() {
      await op('harga.ubah', { proyek_id: P.id, kode: P.harga, harga: 100000 });
      await tab('harga', 'input.harga');
      return { inp: page.locator(`input.harga[data-kode="${P.harga}"]`) };
    },
    kirim: async () => { await page.keyboard.press('Enter'); await tenang(); },
    baca: async () => (await op('harga.daftar', { proyek_id: P.id })).harga.find((c) => c.kode === P.harga).harga,
    ditolak: 100000,
  },
  {
    // An emptied week is not sent: the field shows the stored week again.
    medan: 'Minggu mulai', op: 'jadwal.ubah', sel: true, kosong: 2, ribu: 'Jadwal maksimal 520 minggu.', desimal: 13,
    async siap() {
      await op('jadwal.ubah', { id: P.item, mulai: 2, durasi: 3 });
      await tab('jadwal', '.tbl-jadwal');
      return { inp: page.locator(`input[data-item="${P.item}"][data-kolom=mulai]`) };
    },
    kirim: async () => { await page.keyboard.press('Enter'); await tenang(); },
    baca: async () => (await itemJadwal(P.item)).mulai,
    ditolak: 2,
  },
  {
    medan: 'Durasi', op: 'jadwal.ubah', sel: true, kosong: 3, ribu: 'Jadwal maksimal 520 minggu.', desimal: 13,
    async siap() {
      await op('jadwal.ubah', { id: P.item, mulai: 2, durasi: 3 });
      await tab('jadwal', '.tbl-jadwal');
      return { inp: page.locator(`input[data-item="${P.item}"][data-kolom=durasi]`) };
    },
    kirim: async () => { await page.keyboard.press('Enter'); await tenang(); },
    baca: async () => (await itemJadwal(P.item)).durasi,
    ditolak: 3,
  },
  {
    medan: 'Waktu pelaksanaan', op: 'jadwal.otomatis', kosong: 'Isi waktu pelaksanaan dalam minggu (1–520).',
    ribu: 'Isi waktu pelaksanaan dalam minggu (1–520).', desimal: 13,
    async siap() {
      await op('jadwal.otomatis', { proyek_id: P.id, minggu: 16 });
      await tab('jadwal', '.tbl-jadwal');
      return { inp: page.locator('input[data-waktu=minggu]') };
    },
    kirim: async () => {
      await page.click('button:has-text("Susun otomatis")');
      // A schedule already there is replaced only after a confirmation.
      await tenang();
      const ulang = page.locator('.dialog button:has-text("Susun ulang")');
      if (await ulang.count()) await ulang.click();
      await tenang();
    },
    baca: async () => (await op('jadwal', { proyek_id: P.id })).waktu_minggu,
    ditolak: 16,
  },
  {
    medan: 'Volume', judul: 'Volume (rincian harga)', op: 'harga.rincian_simpan', kosong: 0, ribu: 1250, desimal: 12.5,
    async siap() {
      await op('harga.rincian_simpan', { proyek_id: P.id, kode: P.ls, baris: [] });
      return { inp: (await dialogRincian()).locator('input[data-medan=volume]') };
    },
    kirim: async () => { await dlg().locator('.kki button:has-text("Simpan")').click(); await tenang(); },
    baca: async () => { const b = await rincianPertama(); return b ? b.volume : 'tidak disimpan'; },
    ditolak: 'tidak disimpan',
  },
  {
    medan: 'Harga satuan', judul: 'Harga satuan (rincian harga)', op: 'harga.rincian_simpan', kosong: 0, ribu: 1250, desimal: 12.5,
    async siap() {
      await op('harga.rincian_simpan', { proyek_id: P.id, kode: P.ls, baris: [] });
      return { inp: (await dialogRincian()).locator('input[data-medan=harga]') };
    },
    kirim: async () => { await dlg().locator('.kki button:has-text("Simpan")').click(); await tenang(); },
    baca: async () => { const b = await rincianPertama(); return b ? b.harga : 'tidak disimpan'; },
    ditolak: 'tidak disimpan',
  },
];

// The error the user sees: the dialog's error line while a dialog is open,
// else the status message.
async function galatTampil() {
  if (await page.locator('.dialog').count()) {
    const g = galatDialog();
    return (await g.count()) ? g.innerText() : '';
  }
  const p = page.locator('#pesan.galat:not([hidden])');
  return (await p.count()) ? p.innerText() : '';
}
async function bersihkan() {
  while (await page.locator('.latar').count()) await page.keyboard.press('Escape');
  await page.evaluate(() => { document.getElementById('pesan').hidden = true; });
  await ke('#/');
}

for (const m of MEDAN) {
  test('isian angka: ' + (m.judul || m.medan), { skip: lewati }, async () => {
    // Letters: refused naming the field, kept (a table's cell shows its
    // value again, selected to be typed over), focused, nothing sent.
    for (const huruf of ['duaribu', 'dua belas']) {
      const s = await m.siap();
      const tampil = await s.inp.inputValue();
      await s.inp.fill(huruf);
      await s.inp.focus();
      const sebelum = kirim.length;
      await m.kirim();
      assert.equal(await galatTampil(), m.medan + ' harus angka.', huruf);
      assert.equal(await s.inp.inputValue(), m.sel ? tampil : huruf);
      assert.equal(await s.inp.evaluate((x) => document.activeElement === x), true, 'fokus pada isian');
      if (m.sel) assert.deepEqual(await s.inp.evaluate((x) => [x.selectionStart, x.selectionEnd]), [0, tampil.length], 'teks terpilih');
      else assert.equal(await s.inp.getAttribute('aria-invalid'), 'true');
      assert.deepEqual(kirim.slice(sebelum).filter((n) => n === m.op), [], 'tidak dikirim');
      assert.deepEqual(await m.baca(s), m.ditolak);
      await bersihkan();
    }
    // Numbers in Indonesian writing, and the emptied field.
    for (const [ketik, harap] of [['1.250', m.ribu], ['12,5', m.desimal], ['', m.kosong]]) {
      const s = await m.siap();
      await s.inp.fill(ketik);
      await s.inp.focus();
      await m.kirim();
      if (typeof harap === 'string') {
        assert.equal(await galatTampil(), harap, ketik);
        assert.deepEqual(await m.baca(s), m.ditolak, ketik);
      } else {
        assert.equal(await galatTampil(), '', ketik);
        assert.deepEqual(await m.baca(s), harap, ketik);
      }
      await bersihkan();
    }
  });
}

test('ubah uraian: penolakan server tampil di dialog, yang tetap terbuka dengan teks yang diketik', { skip: lewati }, async () => {
  await tab('rab', '#tabel-rab');
  await page.click(`tr[data-item="${P.item}"] button[title="Ubah uraian"]`);
  const d = dlg();
  const inp = d.locator('input');
  await inp.fill('   ');
  await d.locator('button:has-text("Simpan")').click();
  await d.locator('.galat-form', { hasText: 'Uraian pekerjaan wajib diisi.' }).waitFor();
  assert.equal(await inp.inputValue(), '   ');
  // Mended, the same dialog saves, closes and the table shows the new text.
  await inp.fill('Galian tanah pondasi (diubah)');
  await d.locator('button:has-text("Simpan")').click();
  await page.locator('.dialog').waitFor({ state: 'detached' });
  assert.equal((await item(P.item)).uraian, 'Galian tanah pondasi (diubah)');
  await page.locator(`tr[data-item="${P.item}"] td.uraian`, { hasText: 'Galian tanah pondasi (diubah)' }).waitFor();
});
