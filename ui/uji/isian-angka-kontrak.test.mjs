// Number fields of the screens of a contracted project (site report, stock,
// contract, cash, accounting, change order, progress bill, closing, monthly
// certificate, wages) against the real program: a word is refused
// on the screen naming the field, kept with the focus, and nothing goes to
// the server. Beside them the cases of another shape: a contract date is a
// date input whose untouched value goes back as stored, material use on a
// project of free items, and the dates that a screen sets itself.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, siapkanPemilik, halamanMasuk, panggilPasti, hariGeser, ke, pesanTampil, pilihItemKetik, catatOp } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, browser, sesi, ctx, page, id, idGalian, idCor, idTukang;
const op = (nama, args = {}) => panggilPasti(prog, nama, args, sesi);
const proyek = (tab) => '#/proyek/' + encodeURIComponent(id) + '/' + tab;
const dlg = () => page.locator('.dialog').last();
const READY_MIX = 'Beton ready mix K-250';

// The operations the page calls, recorded when it calls them (not when the
// request reaches the test), so that "nothing sent" needs no waiting.
const kirimSejak = (n) => page.evaluate((k) => globalThis.__op.slice(k), n);
const jumlahKirim = () => page.evaluate(() => globalThis.__op.length);
async function catatKirim() {
  await page.evaluate(() => {
    if (globalThis.__op) return;
    globalThis.__op = [];
    const asli = globalThis.fetch;
    globalThis.fetch = (alamat, opsi) => {
      const m = /\/api\/([^/?#]+)/.exec(String(alamat));
      if (m) globalThis.__op.push(m[1]);
      return asli(alamat, opsi);
    };
  });
}

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  const pemilik = await siapkanPemilik(prog);
  sesi = pemilik.sesi;
  // One user who holds every role that these screens need.
  await op('pengguna.simpan', { nama: 'Rina Serba Bisa', login: 'rina', sandi: 'sandi-rina-1',
    peran: ['direktur', 'pm', 'estimator', 'site_manager', 'logistik', 'keuangan'] });
  sesi = (await op('sesi.masuk', { login: 'rina', sandi: 'sandi-rina-1' })).sesi;
  ({ id } = await op('proyek.buat', { nama: 'Gudang Material Desa Cibiru', jenis: 'pemerintah', lokasi: 'Kab. Bandung' }));
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan struktur' })).id;
  // Free items only: no analysis, so no item has material rows.
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah pondasi', satuan: 'm3', volume: 100, hs_manual: 85000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Cor sloof ready mix', satuan: 'm3', volume: 20, hs_manual: 1200000 });
  [idGalian, idCor] = (await op('proyek.hitung', { id })).bagian[0].item.map((i) => i.id);
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK.02/031/2026', tanggal: hariGeser(-30), mulai: hariGeser(-20), waktu_hari: 150 });
  idTukang = (await op('lapangan.tukang_simpan', { proyek_id: id, nama: 'Budi Santoso', keahlian: 'Tukang batu' })).id;
  await op('stok.terima', { proyek_id: id, id: 'trm-' + Math.random().toString(16).slice(2, 14), tanggal: hariGeser(-2),
    alasan_tanpa_po: 'kiriman batching plant', baris: [{ nama: READY_MIX, satuan: 'm3', jumlah: 7 }] });
  ctx = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'id-ID' });
  page = await halamanMasuk(ctx, prog, sesi);
  await catatKirim();
});
after(async () => { await ctx?.close(); await browser?.close(); await prog?.berhenti(); });

async function formLapangan() {
  await page.evaluate(() => { for (const k of Object.keys(localStorage)) if (k.startsWith('lap-draf-')) localStorage.removeItem(k); });
  await ke(page, proyek('lapangan/baru'));
  await page.locator('.form-lap h2', { hasText: 'Laporan harian' }).waitFor();
}
async function pilihPekerjaanLap(itemId) {
  await page.click('.form-lap button:has-text("+ Pilih pekerjaan")');
  await dlg().locator(`.pilih-item[data-item="${itemId}"]`).click();
  return page.locator(`.form-lap input.vol[data-item="${itemId}"]`);
}
// Records that a row needs, made the first time a row asks for them.
const sekali = new Map();
const punya = (k, buat) => { if (!sekali.has(k)) sekali.set(k, buat()); return sekali.get(k); };
const hex = () => Array.from({ length: 24 }, () => Math.floor(Math.random() * 16).toString(16)).join('');
const ccoDraf = () => punya('cco', async () => (await op('cco.buat', { proyek_id: id, id: 'cco-' + hex(), judul: 'Penyesuaian volume galian' })).id);
const terminDraf = () => punya('termin', async () => (await op('termin.buat', { proyek_id: id, id: 'tm-' + hex(), jenis: 'termin', tanggal_sd: hariGeser(-1) })).id);
const phoDraf = () => punya('pho', () => op('penutupan.serah_simpan', { proyek_id: id, jenis: 'pho', id: 'pho-' + hex() }));
// A cell that saves itself refuses in the message line; the row's own text
// tells it from the message of a row before. Read as the page showed it
// (the message hides itself after a few seconds).
function galatPesan() {
  let tampil;
  return { waitFor: async () => { tampil = await pesanTampil(page, this.teks, { galat: true }); }, innerText: async () => tampil };
}
const kirimLapangan = () => page.click('.form-lap .kirim-lap');
const galatLapangan = () => page.locator('#lap-galat:not([hidden])');

// One row per field: how to bring it up with the word typed (`siap` gives
// the field), the button that would send, where the refusal shows, its
// text, and the operation that must not go out.
const MEDAN = [
  {
    judul: 'laporan harian: volume terpasang', op: 'lapangan.kirim', galat: galatLapangan, kirim: kirimLapangan,
    teks: 'Volume I.1 "Galian tanah pondasi" harus angka.',
    async siap() { await formLapangan(); const v = await pilihPekerjaanLap(idGalian); await v.fill('dua'); return v; },
  },
  {
    judul: 'laporan harian: jam hujan', op: 'lapangan.kirim', galat: galatLapangan, kirim: kirimLapangan,
    teks: 'Jam hujan harus angka (jumlah jam, mis. 1,5).',
    async siap() {
      await formLapangan();
      await (await pilihPekerjaanLap(idGalian)).fill('12,5');
      const j = page.locator('.form-lap input[name=jam_hujan]');
      await j.fill('15.00–16.30');
      return j;
    },
  },
  {
    judul: 'laporan harian: lembur', op: 'lapangan.kirim', galat: galatLapangan, kirim: kirimLapangan,
    teks: 'Lembur Budi Santoso harus angka (jam).',
    async siap() {
      await formLapangan();
      const baris = page.locator(`.tukang-lap[data-tukang="${idTukang}"]`);
      if (!(await baris.locator('button.on', { hasText: 'Hadir' }).count())) await baris.locator('button', { hasText: 'Hadir' }).click();
      await baris.locator('button', { hasText: '+ lembur' }).click();
      const l = baris.locator('input.lembur');
      await l.fill('dua jam');
      return l;
    },
  },
  {
    judul: 'laporan harian: jam kerja alat', op: 'lapangan.kirim', galat: galatLapangan, kirim: kirimLapangan,
    teks: 'Alat "Excavator PC200": jam kerja harus angka.',
    async siap() {
      await formLapangan();
      await (await pilihPekerjaanLap(idGalian)).fill('12,5');
      await page.locator('.blok-lap', { hasText: 'Alat yang dipakai' }).locator('button:has-text("+ Tambah")').click();
      const baris = page.locator('.baris-alat').first();
      await baris.locator('.kecil-nama').fill('Excavator PC200');
      await baris.locator('.kecil-jam').fill('delapan');
      return baris.locator('.kecil-jam');
    },
  },
  {
    judul: 'pakai material: jumlah', op: 'stok.pakai', galat: () => page.locator('#pakai-galat:not([hidden])'),
    kirim: () => page.click('#pakai-simpan'), teks: 'Jumlah "' + READY_MIX + '" harus angka.',
    async siap() {
      await ke(page, proyek('pengadaan/pakai'));
      await pilihItemKetik(page, '#pakai-item', 'sloof');
      const j = page.locator('[data-bahan]', { hasText: READY_MIX }).locator('input[data-kunci]');
      await j.fill('tiga kubik');
      return j;
    },
  },
  {
    judul: 'terima barang tanpa PO: jumlah', op: 'stok.terima', galat: () => page.locator('#terima-galat:not([hidden])'),
    kirim: () => page.click('button:has-text("Simpan penerimaan")'), teks: 'Jumlah "Semen Portland" harus angka.',
    async siap() {
      await ke(page, proyek('pengadaan/terima'));
      await page.locator('#terima-tanpa-po').waitFor();
      await page.locator('input[name=alasan]').fill('beli tunai di TB dekat lokasi');
      if (!(await page.locator('[aria-label="Nama barang 1"]').count())) await page.click('button:has-text("+ Barang")');
      await page.locator('[aria-label="Nama barang 1"]').fill('Semen Portland');
      await page.locator('[aria-label="Satuan barang 1"]').fill('zak');
      const j = page.locator('[aria-label="Jumlah barang 1"]');
      await j.fill('sepuluh');
      return j;
    },
  },
  {
    judul: 'kontrak: uang muka', op: 'kontrak.ubah', galat: () => page.locator('#kontrak-galat:not([hidden])'),
    kirim: () => page.click('#kontrak-simpan'), teks: 'Isian "Uang muka" bukan angka.',
    async siap() {
      await ke(page, proyek('kontrak'));
      const u = page.locator('#badan-tab [name=uang_muka]');
      await u.fill('dua puluh');
      return u;
    },
  },
  {
    judul: 'eskalasi: koefisien komponen', op: 'eskalasi.atur', galat: () => dlg().locator('.galat-form:not([hidden])'),
    kirim: () => dlg().locator('button:has-text("Simpan")').click(), teks: 'Koefisien b harus angka.',
    async siap() {
      await ke(page, proyek('kontrak'));
      await page.locator('#kartu-eskalasi summary').click();
      await page.click('#eskalasi-atur');
      const k = dlg().locator('[aria-label="Koefisien b"]');
      await k.fill('tiga puluh persen');
      return k;
    },
  },
  {
    judul: 'kas: nilai pengajuan pembayaran', op: 'kas.simpan', galat: () => dlg().locator('.galat-form:not([hidden])'),
    kirim: () => dlg().locator('.kki .btn.utama').click(), teks: 'Nilai harus angka.',
    async siap() {
      await ke(page, proyek('keuangan/kas'));
      await page.click('#kas-keluar');
      await dlg().locator('[name=pihak]').fill('Toko Bangunan Sinar');
      await dlg().locator('[name=keterangan]').fill('Sewa genset');
      const n = dlg().locator('[name=nilai]');
      await n.fill('satu juta');
      return n;
    },
  },
  {
    judul: 'aset tetap: harga perolehan', op: 'akun.aset_simpan', galat: () => dlg().locator('.galat-form:not([hidden])'),
    kirim: () => dlg().locator('button:has-text("Simpan")').click(), teks: 'Harga perolehan harus angka lebih dari 0.',
    async siap() {
      await ke(page, '#/akuntansi');
      await page.click('.akun-tab a:has-text("Aset & penyusutan")');
      await page.click('button:has-text("+ Aset tetap")');
      await dlg().locator('input[name=nama]').fill('Molen beton 350 L');
      const n = dlg().locator('input[name=harga]');
      await n.fill('tiga juta');
      return n;
    },
  },
  {
    judul: 'aset tetap: nilai sisa', op: 'akun.aset_simpan', galat: () => dlg().locator('.galat-form:not([hidden])'),
    kirim: () => dlg().locator('button:has-text("Simpan")').click(), teks: 'Nilai sisa harus angka.',
    async siap() {
      await ke(page, '#/akuntansi');
      await page.click('.akun-tab a:has-text("Aset & penyusutan")');
      await page.click('button:has-text("+ Aset tetap")');
      await dlg().locator('input[name=nama]').fill('Molen beton 350 L');
      await dlg().locator('input[name=harga]').fill('3.000.000');
      const n = dlg().locator('input[name=residu]');
      await n.fill('nol');
      return n;
    },
  },
  {
    judul: 'perubahan kontrak: volume baru', op: 'cco.simpan', galat: () => page.locator('#cco-galat:not([hidden])'),
    kirim: () => page.click('#cco-simpan'), teks: 'Volume baru I.1 "Galian tanah pondasi" harus angka.',
    async siap() {
      await ke(page, proyek('cco/' + encodeURIComponent(await ccoDraf())));
      await page.click('#cco-tambah-item');
      await page.locator(`.dialog [role=option][data-item="${idGalian}"]`).click();
      const v = page.locator('[aria-label="Volume baru Galian tanah pondasi"]');
      await v.fill('seratus dua puluh');
      return v;
    },
  },
  {
    judul: 'perubahan kontrak: tambahan waktu', op: 'cco.simpan', galat: () => page.locator('#cco-galat:not([hidden])'),
    kirim: () => page.click('#cco-simpan'), teks: 'Tambahan waktu harus angka.',
    async siap() {
      await ke(page, proyek('cco/' + encodeURIComponent(await ccoDraf())));
      const w = page.locator('#cco-isian [name=waktu_tambah]');
      await w.fill('dua minggu');
      return w;
    },
  },
  {
    judul: 'tagihan termin: volume s.d. sekarang', op: 'termin.ubah', galat: galatPesan,
    kirim: () => page.locator(`input[data-item="${idGalian}"][data-kolom=vol_sd]`).press('Enter'),
    teks: 'Volume s.d. sekarang I.1 "Galian tanah pondasi" harus angka.',
    // A bill's cell refused goes back to the quantity it showed.
    async siap() {
      await ke(page, proyek('termin/' + encodeURIComponent(await terminDraf())));
      const v = page.locator(`input[data-item="${idGalian}"][data-kolom=vol_sd]`);
      this.kembali = await v.inputValue();
      await v.fill('lima puluh');
      return v;
    },
  },
  {
    judul: 'tagihan termin: potongan lain', op: 'termin.ubah', galat: () => page.locator('#termin-potongan .galat-form:not([hidden])'),
    kirim: () => page.click('#potongan-simpan'), teks: 'Nilai potongan "Air kerja dari pemberi kerja" harus angka.',
    async siap() {
      await ke(page, proyek('termin/' + encodeURIComponent(await terminDraf())));
      await page.click('#potongan-tambah');
      await page.fill('[aria-label="Nama potongan"]', 'Air kerja dari pemberi kerja');
      const n = page.locator('[aria-label="Nilai potongan (Rp)"]');
      await n.fill('tujuh ratus ribu');
      return n;
    },
  },
  {
    judul: 'serah terima pertama: lama pemeliharaan', op: 'penutupan.serah_simpan', galat: galatPesan,
    kirim: () => page.click('#pho-simpan'), teks: 'Lama pemeliharaan harus angka.',
    async siap() {
      await phoDraf();
      await ke(page, proyek('penutupan'));
      const l = page.locator('#kartu-pho [name=pelihara_hari]');
      await l.fill('enam bulan');
      return l;
    },
  },
  {
    judul: 'cacat: perkiraan biaya perbaikan', op: 'penutupan.cacat_simpan', galat: () => dlg().locator('.galat-form:not([hidden])'),
    kirim: () => dlg().locator('button:has-text("Simpan")').click(), teks: 'Perkiraan biaya perbaikan harus angka.',
    async siap() {
      await phoDraf();
      await ke(page, proyek('penutupan'));
      await page.click('#cacat-baru');
      await dlg().locator('[name=uraian]').fill('Plesteran retak dinding gudang');
      const b = dlg().locator('[name=biaya]');
      await b.fill('dua juta');
      return b;
    },
  },
  {
    judul: 'MC-0: volume terukur', op: 'mc.ubah_item', galat: galatPesan,
    kirim: () => page.locator(`#mc-item input[data-kolom=volume][data-item="${idGalian}"]`).press('Enter'),
    teks: 'Vol. MC-0 I.1 "Galian tanah pondasi" harus angka.',
    // A cell of the measured volumes likewise.
    async siap() {
      await ke(page, proyek('mc0'));
      const v = page.locator(`#mc-item input[data-kolom=volume][data-item="${idGalian}"]`);
      await page.locator('#mc-buat, #mc-item input[data-kolom=volume]').first().waitFor();
      if (await page.locator('#mc-buat').count()) await page.click('#mc-buat');
      this.kembali = await v.inputValue();
      await v.fill('seratus');
      return v;
    },
  },
  {
    judul: 'permintaan material: jumlah', op: 'permintaan.kirim', galat: () => page.locator('.form-mr .galat-form:not([hidden])'),
    kirim: () => page.click('#mr-kirim'), teks: 'Jumlah "Pasir urug" harus angka.',
    async siap() {
      await page.evaluate(() => { for (const k of Object.keys(localStorage)) if (k.includes('draf')) localStorage.removeItem(k); });
      await ke(page, proyek('pengadaan/permintaan/baru'));
      await page.click('#mr-pilih');
      await dlg().locator('input.cari').fill('Pasir urug');
      await dlg().locator('.pilih-bahan-btn', { hasText: '+ Material lain' }).click();
      await page.locator('.form-mr [aria-label="Satuan"]').fill('m3');
      const j = page.locator('.form-mr .jumlah-mr');
      await j.fill('dua truk');
      return j;
    },
  },
  {
    judul: 'PO: harga per satuan', op: 'po.simpan', galat: () => page.locator('#utama .galat-form:not([hidden])'),
    kirim: () => page.click('#po-simpan'), teks: 'Harga "Pasir urug" harus angka.',
    async siap() {
      await ke(page, proyek('pengadaan/po/baru'));
      await page.locator('h2', { hasText: 'PO baru' }).waitFor();
      if (!(await page.locator('.harga-po').count())) await page.click('button:has-text("+ Baris (bahan di luar permintaan)")');
      await page.locator('[aria-label="Nama bahan"]').fill('Pasir urug');
      await page.locator('.jumlah-po').fill('10');
      const hg = page.locator('.harga-po');
      await hg.fill('dua ratus ribu');
      return hg;
    },
  },
  {
    judul: 'tarif upah: upah harian', op: 'upah.atur_simpan', galat: () => dlg().locator('.galat-form:not([hidden])'),
    kirim: () => dlg().locator('button:has-text("Simpan tarif")').click(), teks: 'Upah harian Pekerja harus angka lebih dari 0 (atau kosongkan).',
    async siap() {
      await ke(page, proyek('keuangan/upah'));
      await page.click('#tombol-tarif');
      const u = dlg().locator('tr[data-keahlian="Pekerja"] [name=harian]');
      await u.fill('seratus ribu');
      return u;
    },
  },
  {
    judul: 'faktur masukan: DPP', op: 'pajak.faktur_simpan', galat: () => dlg().locator('.galat-form:not([hidden])'),
    kirim: () => dlg().locator('button:has-text("Simpan")').click(), teks: 'DPP harus angka.',
    async siap() {
      await ke(page, '#/pajak?' + new URLSearchParams({ masa: '', proyek: id }).toString());
      await page.click('#faktur-baru');
      const n = dlg().locator('input[name=harga]');
      await n.fill('satu juta');
      return n;
    },
  },
];

async function bersihkan() {
  while (await page.locator('.latar').count()) await page.keyboard.press('Escape');
  await ke(page, '#/');
  await page.locator('#tabel-proyek').waitFor();
}

for (const m of MEDAN) {
  test('kata di isian angka ditolak di layar: ' + m.judul, { skip: lewati }, async () => {
    const inp = await m.siap();
    const ketik = await inp.inputValue();
    const sebelum = await jumlahKirim();
    await m.kirim();
    const g = m.galat();
    await g.waitFor();
    assert.equal(await g.innerText(), m.teks);
    if (m.kembali !== undefined) {
      assert.equal(await inp.inputValue(), m.kembali, 'nilai semula kembali');
    } else {
      assert.equal(await inp.inputValue(), ketik, 'teks tetap');
      assert.equal(await inp.getAttribute('aria-invalid'), 'true');
    }
    assert.equal(await inp.evaluate((x) => document.activeElement === x), true, 'fokus pada isian');
    assert.deepEqual((await kirimSejak(sebelum)).filter((n) => n === m.op), [], 'tidak dikirim');
    await bersihkan();
  });
}

test('laporan harian: volume kosong atau 0 ditanyakan, lalu terkirim dengan volume yang terbaca', { skip: lewati }, async () => {
  await formLapangan();
  await (await pilihPekerjaanLap(idGalian)).fill('62,5');
  await pilihPekerjaanLap(idCor);
  await page.locator('.form-lap input[name=jam_hujan]').fill('1,5');
  await kirimLapangan();
  await dlg().locator('p', { hasText: '1 pekerjaan belum diisi volumenya (dianggap 0). Tetap kirim?' }).waitFor();
  await dlg().locator('button:has-text("Tetap kirim")').click();
  await pesanTampil(page, 'Laporan terkirim. Menunggu diperiksa site manager.');
  const { laporan } = await op('lapangan.daftar', { proyek_id: id });
  const l = await op('lapangan.baca', { id: laporan[0].id });
  assert.equal(l.jam_hujan, 1.5);
  assert.deepEqual(l.volume.map((v) => [v.item_id, v.volume]), [[idGalian, 62.5]]);
});

test('pakai material di proyek item bebas: semua item kontrak ditawarkan, ready mix yang diterima bisa dipakai', { skip: lewati }, async () => {
  await ke(page, proyek('pengadaan/pakai'));
  const pilih = page.locator('#pakai-item');
  await pilih.locator('button').first().click();
  const butir = page.locator('.dialog .pilih-item [role=option] .uraian');
  await butir.first().waitFor();
  const opsi = await butir.allInnerTexts();
  assert.deepEqual(opsi, ['Galian tanah pondasi\nPekerjaan struktur', 'Cor sloof ready mix\nPekerjaan struktur']);
  await page.keyboard.press('Escape');
  await butir.first().waitFor({ state: 'detached' });
  const kirim = catatOp(page, 'stok.pakai');
  await pilihItemKetik(page, pilih, 'ready mix', { cocok: '1 pekerjaan cocok.' });
  const rm = page.locator('[data-bahan]', { hasText: READY_MIX });
  await rm.locator('.petunjuk-bahan', { hasText: 'bukan bahan analisa pekerjaan ini' }).waitFor();
  await rm.locator('input[data-kunci]').fill('3');
  await page.click('#pakai-simpan');
  await pesanTampil(page, 'Pemakaian material dicatat.');
  assert.equal(kirim[0].item_id, idCor);
  const baris = (await op('stok.ringkas', { proyek_id: id })).material.find((r) => r.nama === READY_MIX);
  assert.equal(baris.terpakai, 3);
  assert.equal(baris.stok, 4);
});

test('kontrak: tanggal memakai isian tanggal dengan ejaannya; yang tidak disentuh terkirim seperti tersimpan', { skip: lewati }, async () => {
  const awal = (await op('kontrak.baca', { proyek_id: id })).kontrak;
  await ke(page, proyek('kontrak'));
  const mulai = page.locator('#badan-tab [name=mulai]');
  await mulai.waitFor();
  assert.equal(await mulai.getAttribute('type'), 'date');
  assert.equal(await mulai.inputValue(), awal.mulai);
  const eja = (nama) => page.locator(`#badan-tab [name=${nama}]`).locator('xpath=following-sibling::div[contains(@class,"tgl-eja")]');
  assert.equal(await eja('mulai').innerText(), await page.evaluate((t) => globalThis.KESTROVA.tglID(t), awal.mulai));
  // "Berlaku sampai" of the bond, typed the way the device shows dates
  const sd = page.locator('#badan-tab [name=jaminan_sd]');
  assert.equal(await sd.getAttribute('type'), 'date');
  // a date with one part rubbed out: refused naming the field, nothing sent
  // (the input would give an empty value, which would clear the date)
  await sd.fill('2026-11-20');
  const sebelum = await jumlahKirim();
  await sd.focus();
  await page.keyboard.press('Backspace');
  assert.equal(await sd.evaluate((x) => x.validity.badInput), true);
  await page.click('#kontrak-simpan');
  await page.locator('#kontrak-galat:not([hidden])', { hasText: 'Isian "Berlaku sampai" belum lengkap (tanggal, bulan, tahun).' }).waitFor();
  assert.deepEqual((await kirimSejak(sebelum)).filter((n) => n === 'kontrak.ubah'), []);
  await sd.fill('2026-11-20');
  assert.equal(await eja('jaminan_sd').innerText(), '20 November 2026');
  await page.click('#kontrak-simpan');
  await pesanTampil(page, 'Data kontrak disimpan.');
  const k = (await op('kontrak.baca', { proyek_id: id })).kontrak;
  assert.equal(k.jaminan_sd, '2026-11-20');
  assert.equal(k.mulai, awal.mulai);
  assert.equal(k.tanggal, awal.tanggal);
});

test('tanggal yang diisi oleh layar sendiri ikut mengubah ejaannya', { skip: lewati }, async () => {
  await ke(page, '#/');
  await page.locator('#tabel-proyek').waitFor();
  const eja = await page.evaluate(async () => {
    const K = globalThis.KESTROVA;
    const inp = K.h('input', { type: 'date', value: '2026-12-26' });
    document.querySelector('#utama').append(inp);
    // the page's observer wraps every date input it is given
    while (!inp.parentElement.classList.contains('bungkus-tgl')) await Promise.resolve();
    const baris = () => inp.parentElement.querySelector('.tgl-eja').textContent;
    const hasil = [baris()];
    inp.value = '2026-12-30';
    hasil.push(baris());
    inp.valueAsNumber = Date.UTC(2027, 0, 5);
    hasil.push(baris());
    inp.value = '';
    hasil.push(baris());
    inp.parentElement.remove();
    return hasil;
  });
  assert.deepEqual(eja, ['26 Desember 2026', '30 Desember 2026', '5 Januari 2027', '']);
});
