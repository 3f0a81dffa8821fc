// The base-price, needs and schedule tabs and the S-curve drawing against the
// real program. Projects are made from a building template with the real
// operations; only what the server cannot give in this version (a project in
// the contract stage, the field reports' realisation, imported price sources)
// is answered through page.route.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, jawabOp, ke, panggilPasti, pesanTampil, tenang } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, browser, sesi, contoh;
const UKURAN = { desktop: { width: 1280, height: 800 }, hp: { width: 390, height: 844 } };

function op(nama, args) { return panggilPasti(prog, nama, args, sesi); }
// A project from the first house template; with a location unless told otherwise.
async function proyekBaru(nama, lain = { lokasi: 'Kota Bandung', provinsi: 'Jawa Barat' }) {
  return (await op('proyek.buat', { nama, contoh, ...lain })).id;
}

// A project whose priced work rests on two components of the library: the
// labourer, estimated at the project's place, and a material no reference
// price covers (soap, of the annex's washing of painted walls), in two
// sections.
const BAHAN = 'M.0323';
async function proyekKecil(nama, lain = { lokasi: 'Kota Bandung', provinsi: 'Jawa Barat' }) {
  const id = (await op('proyek.buat', { nama, ...lain })).id;
  const { kode } = await op('analisa.buat', { proyek_id: id, uraian: 'Pencucian dinding', satuan: 'm2',
    komponen: [{ kode: 'L.01', koef: 0.15 }, { kode: BAHAN, koef: 0.05 }] });
  for (const [bagian, volume] of [['Pekerjaan Persiapan', 120], ['Pekerjaan Dinding', 340]]) {
    const { id: bagian_id } = await op('bagian.tambah', { proyek_id: id, nama: bagian });
    await op('item.tambah', { proyek_id: id, bagian_id, kode, uraian: bagian + ': pencucian dinding', satuan: 'm2', volume });
  }
  return id;
}

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  contoh = (await op('info', {})).contoh.find((c) => c.id === 'r1').id;
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

async function bukaHalaman(ukuran) {
  const ctx = await browser.newContext({ viewport: UKURAN[ukuran], locale: 'id-ID' });
  const page = await halamanMasuk(ctx, prog, sesi);
  // Every operation the page sends, with its arguments, in order.
  const kirim = [];
  page.on('request', (r) => {
    const m = /\/api\/([^/?]+)$/.exec(r.url());
    if (m) { let a = {}; try { a = JSON.parse(r.postData() || '{}'); } catch { /* none */ } kirim.push([m[1], a]); }
  });
  return { ctx, page, kirim, dari: (nama) => kirim.filter(([n]) => n === nama).map(([, a]) => a) };
}
const fokusKode = (page) => page.evaluate(() => document.activeElement && document.activeElement.getAttribute('data-kode'));
// Nothing missing may show up as the words "null" or "undefined".
const tanpaKosong = async (page) => assert.doesNotMatch(await page.locator('#badan-tab').innerText(), /\b(null|undefined|NaN)\b/);

for (const ukuran of ['desktop', 'hp']) {
  test(`harga dasar (${ukuran}): sumber, rincian, isi harga dengan Enter, kosongkan, tolak, saring`, { skip: lewati }, async () => {
    const id = await proyekKecil('Harga ' + ukuran);
    const ls = (await op('komponen.buat', { proyek_id: id, nama: 'Mobilisasi dan demobilisasi', satuan: 'LS', jenis: 'C' })).kode;
    const smkk = (await op('komponen.buat', { proyek_id: id, nama: 'Penerapan SMKK', satuan: 'ls', jenis: 'B' })).kode;
    await op('harga.rincian_simpan', { proyek_id: id, kode: smkk, baris: [{ kelompok: 'Penyiapan RK3K', uraian: 'Dokumen RK3K', satuan: 'set', volume: '1', harga: '2500000' }] });

    const { ctx, page, dari } = await bukaHalaman(ukuran);
    await ke(page, '#/proyek/' + id + '/harga');
    const tabel = page.locator('.tbl-harga');
    await tabel.waitFor();
    assert.equal(await page.locator('#harga-otomatis p').innerText(),
      'Harga acuan × IKK Kota Bandung (119,75) ÷ 100. Harga yang Anda isi sendiri tidak ditimpa.');
    assert.equal(await page.locator('#harga-otomatis button', { hasText: 'Terapkan harga otomatis' }).isEnabled(), true);
    assert.match(await page.locator('#harga-belum').innerText(), /^2 komponen belum berharga\. Isi harganya agar harga satuan pekerjaan lengkap\./);
    assert.equal(await page.locator('#jumlah-harga').innerText(), '4 komponen');
    await tanpaKosong(page);

    const barisKode = (kode) => tabel.locator(`tr[data-kode="${kode}"]`);
    const isian = (kode) => barisKode(kode).locator('input.harga');
    const sumber = (kode) => barisKode(kode).locator('td[data-l=Sumber]').innerText();
    assert.equal(await sumber('L.01'), 'Otomatis');
    assert.match(await barisKode('L.01').locator('.lencana').getAttribute('title'), /^Harga acuan × IKK Kota Bandung/);
    assert.equal(await sumber(BAHAN), 'Belum berharga');
    assert.equal(await isian(BAHAN).getAttribute('placeholder'), '0');
    assert.equal(await isian(BAHAN).inputValue(), '');
    assert.equal(await isian('L.01').inputValue(), '167.700');
    // A breakdown price: field locked with its tooltip, "Rincian…"; a lump sum without one: "+ Rincian".
    assert.equal(await sumber(smkk), 'Dari rincian');
    assert.equal(await isian(smkk).isDisabled(), true);
    assert.equal(await isian(smkk).getAttribute('title'), 'Dihitung dari rincian — ubah lewat tombol Rincian');
    assert.equal(await isian(smkk).inputValue(), '2.500.000');
    assert.deepEqual(await barisKode(smkk).locator('button').allInnerTexts(), ['Rincian…']);
    assert.deepEqual(await barisKode(ls).locator('button').allInnerTexts(), ['+ Rincian']);
    assert.equal(await barisKode('L.01').locator('button').count(), 0);

    // The buttons open the breakdown dialog of their row's component; a save
    // there reads the prices again.
    const rincian = page.locator('.dialog-analisa');
    const sebelum = dari('harga.daftar').length;
    await barisKode(smkk).locator('button').click();
    await rincian.locator('tr.baris-rincian').first().waitFor();
    assert.ok((await rincian.locator('h2').innerText()).includes('(' + smkk + ')'));
    await rincian.locator('button', { hasText: 'Simpan' }).click();
    await rincian.waitFor({ state: 'detached' });
    await tenang(page);
    assert.ok(dari('harga.daftar').length > sebelum, 'setelah rincian disimpan, harga dibaca ulang');
    await barisKode(ls).locator('button').click();
    await rincian.locator('tr.baris-rincian').first().waitFor();
    assert.ok((await rincian.locator('h2').innerText()).includes('(' + ls + ')'));
    await rincian.locator('button', { hasText: 'Batal' }).click();
    await rincian.waitFor({ state: 'detached' });

    // A typed price and Enter: sent once, the total follows, the focus goes to
    // the next editable price after the redraw (the breakdown one is skipped).
    const totalAwal = await page.locator('#total-atas').innerText();
    await isian(BAHAN).click();
    await isian(BAHAN).fill('12.500');
    await isian(BAHAN).press('Enter');
    await pesanTampil(page, 'Harga disimpan.');
    assert.deepEqual(dari('harga.ubah'), [{ proyek_id: id, kode: BAHAN, harga: '12.500', _awal: { harga: 0 } }]);
    assert.equal(await isian(BAHAN).inputValue(), '12.500');
    assert.equal(await sumber(BAHAN), 'Diisi sendiri');
    await page.waitForFunction((k) => document.activeElement && document.activeElement.getAttribute('data-kode') === k, ls);
    const rab = await op('proyek.hitung', { id });
    assert.equal(await page.locator('#total-atas').innerText(), await page.evaluate((t) => globalThis.KESTROVA.rp(t), rab.total));
    assert.notEqual(await page.locator('#total-atas').innerText(), totalAwal);
    assert.match(await page.locator('#harga-belum').innerText(), /^1 komponen belum berharga/);

    // Unchanged (also typed in another form of the same number) sends nothing, Enter still moves on.
    await isian('L.01').click();
    await isian('L.01').fill('167700');
    await isian('L.01').press('Enter');
    assert.equal(await fokusKode(page), BAHAN);
    await tenang(page);
    assert.equal(dari('harga.ubah').length, 1);

    // Escape puts the shown value back and sends nothing.
    await isian('L.01').click();
    await isian('L.01').fill('999');
    await isian('L.01').press('Escape');
    assert.equal(await isian('L.01').inputValue(), '167.700');
    await tenang(page);
    assert.equal(dari('harga.ubah').length, 1);

    // A refusal shows the server's text and puts the value back.
    await isian('L.01').click();
    await isian('L.01').fill('-5');
    await isian('L.01').press('Enter');
    await pesanTampil(page, 'Harga tidak boleh negatif.');
    assert.equal(await isian('L.01').inputValue(), '167.700');

    // Emptied: sends "0"; the component is unpriced again.
    await isian(BAHAN).click();
    await isian(BAHAN).fill('');
    await isian(BAHAN).press('Tab');
    await pesanTampil(page, 'Harga disimpan.');
    assert.equal(dari('harga.ubah').at(-1).harga, '0');
    assert.equal(await sumber(BAHAN), 'Belum berharga');

    if (ukuran === 'desktop') {
      // Kind filter and search; typing keeps the cursor in the search box.
      await page.locator('.alat-harga .seg button', { hasText: 'Upah' }).click();
      assert.equal(await page.locator('#jumlah-harga').innerText(), '1 komponen');
      await page.locator('.alat-harga .seg button', { hasText: 'Semua' }).click();
      await page.locator('input.cari').click();
      await page.keyboard.type('MOBIL');
      assert.equal(await page.locator('#jumlah-harga').innerText(), '1 komponen');
      assert.equal(await page.evaluate(() => document.activeElement.classList.contains('cari')), true);
      await page.locator('input.cari').fill('KP.');
      assert.equal(await page.locator('#jumlah-harga').innerText(), '2 komponen');

      // "Tampilkan di atas" clears filter and search and puts the unpriced first, in table order.
      await page.locator('.alat-harga .seg button', { hasText: 'Alat' }).click();
      await page.locator('#harga-belum button', { hasText: 'Tampilkan di atas' }).click();
      assert.equal(await page.locator('input.cari').inputValue(), '');
      assert.equal(await page.locator('.alat-harga .seg button.on').innerText(), 'Semua');
      const urut = await tabel.locator('tbody tr').evaluateAll((tr) => tr.map((x) => x.getAttribute('data-kode')));
      assert.deepEqual(urut, [BAHAN, ls, 'L.01', smkk]);

      // Automatic prices keep a hand price that differs, and say so.
      await isian('L.01').click();
      await isian('L.01').fill('150000');
      await isian('L.01').press('Enter');
      await pesanTampil(page, 'Harga disimpan.');
      const jawab = page.waitForResponse('**/api/harga.otomatis');
      await page.locator('#harga-otomatis button').click();
      const r = (await (await jawab).json()).hasil;
      // The hand price of L.01 is kept (the breakdown total may be kept too).
      assert.ok(r.dilewati >= 1 && r.tanpa_acuan >= 1);
      assert.ok(typeof dari('harga.otomatis')[0]._revisi === 'number', 'perubahan besar membawa revisi layar');
      await pesanTampil(page, r.diterapkan + ' harga diterapkan, ' + r.dilewati + ' isian Anda dipertahankan, ' + r.tanpa_acuan + ' komponen tanpa harga acuan (isi sendiri).');
      assert.equal(await isian('L.01').inputValue(), '150.000');
    }
    await page.unrouteAll({ behavior: 'ignoreErrors' });
  await ctx.close();
  });
}

test('harga dasar: sumber khusus tampil, tanpa lokasi tombol otomatis mati, daftar kosong', { skip: lewati }, async () => {
  const id = await proyekBaru('Tanpa lokasi', {});
  const { ctx, page } = await bukaHalaman('desktop');
  await ke(page, '#/proyek/' + id + '/harga');
  await page.locator('.tbl-harga').waitFor();
  assert.equal(await page.locator('#harga-otomatis p').innerText(), 'Pilih lokasi proyek di Info proyek untuk memakai harga otomatis.');
  assert.equal(await page.locator('#harga-otomatis button').isDisabled(), true);

  // Sources as stored by imports and older versions: only a particular one is shown.
  const KASUS = [
    ['K.1', 'Diisi sendiri', false, false, 5000, 'Diisi sendiri', null],
    ['K.2', 'Harga Satuan Pokok Kegiatan Kab. Bandung 2026', false, false, 5000, 'Diisi sendiri', 'Harga Satuan Pokok Kegiatan Kab. Bandung 2026'],
    ['K.3', '  Dari Kestrova lama (harga acuan × IKK) ', false, false, 5000, 'Diisi sendiri', null],
    ['K.4', 'Diisi pengguna', false, false, 5000, 'Diisi sendiri', null],
    ['K.5', 'Survei toko bangunan <b>Maju</b>', false, false, 5000, 'Diisi sendiri', 'Survei toko bangunan <b>Maju</b>'],
    ['K.6', 'Harga acuan × IKK lokasi proyek (100) ÷ 100', true, false, 5000, 'Otomatis', null],
    ['K.7', 'Rincian', false, true, 5000, 'Dari rincian', null],
    ['K.8', 'Survei pasar', false, false, 0, 'Belum berharga', null],
  ];
  await jawabOp(page, 'harga.daftar', async () => [200, {
    hasil: {
      ikk: null, lokasi: '',
      harga: KASUS.map(([kode, sumber, otomatis, rincian, harga]) => ({ kode, nama: 'Komponen ' + kode, satuan: 'bh', jenis: 'B', harga, otomatis, rincian, sumber, dipakai: 1 })),
    },
  }]);
  await page.evaluate(() => globalThis.KESTROVA.segarkanLayar());
  await page.locator('.tbl-harga tr[data-kode="K.8"]').waitFor();
  for (const [kode, , , , , lencana, khusus] of KASUS) {
    const sel = page.locator(`.tbl-harga tr[data-kode="${kode}"] td[data-l=Sumber]`);
    assert.equal(await sel.locator('.lencana').innerText(), lencana, kode);
    const kecil = sel.locator('.sumber-khusus');
    assert.equal(await kecil.count() ? await kecil.innerText() : null, khusus, kode);
  }
  assert.equal(await page.locator('.tbl-harga b').count(), 0);

  await page.unroute('**/api/harga.daftar');
  await jawabOp(page, 'harga.daftar', async () => [200, { hasil: { ikk: 100, lokasi: '', harga: [] } }]);
  await page.evaluate(() => globalThis.KESTROVA.segarkanLayar());
  await page.locator('.kartu.kosong', { hasText: 'Belum ada komponen' }).waitFor();
  assert.match(await page.locator('.kartu.kosong').innerText(), /Komponen upah, bahan, dan alat muncul di sini setelah pekerjaan dari AHSP ditambahkan ke RAB\./);
  assert.equal(await page.locator('#harga-otomatis p').innerText(), 'Harga acuan × IKK lokasi proyek (100,00) ÷ 100. Harga yang Anda isi sendiri tidak ditimpa.');
  await page.unrouteAll({ behavior: 'ignoreErrors' });
  await ctx.close();
});

for (const ukuran of ['desktop', 'hp']) {
  test(`kebutuhan (${ukuran}): kartu, saring bagian dan jenis, rekap, besi`, { skip: lewati }, async () => {
    const id = await proyekKecil('Kebutuhan ' + ukuran);
    const buka = await op('proyek.buka', { id });
    const [b1, b2] = buka.rab.bagian;
    await op('item.tambah', { proyek_id: id, bagian_id: b2.id, kode: '', uraian: 'Sewa molen', satuan: 'hari', volume: 2, hs_manual: 350000, jenis_biaya: 'sewa' });
    await op('item.tambah', { proyek_id: id, bagian_id: b2.id, kode: '', uraian: 'Subkon listrik', satuan: 'ls', volume: 1, hs_manual: 1000000, jenis_biaya: 'subkon' });
    await op('proyek.ubah', { id, rhs: 100 });

    const { ctx, page, dari } = await bukaHalaman(ukuran);
    await ke(page, '#/proyek/' + id + '/kebutuhan');
    const total = page.locator('#rekap-kebutuhan tr.total');
    await total.waitFor();
    const semua = await op('kebutuhan', { proyek_id: id, bagian_id: '' });
    const rp = (x) => page.evaluate((v) => globalThis.KESTROVA.rp(v), x);
    assert.equal(await page.locator('#butuh-upah .nil').innerText(), await rp(semua.upah));
    // Only labour is priced in this template: all of the direct cost.
    assert.equal(await page.locator('#butuh-upah .kap2').innerText(), '100,0% dari biaya langsung');
    assert.equal(await page.locator('#butuh-bahan .kap2').innerText(), '0,0%');
    assert.equal(await page.locator('#butuh-alat .kap2').innerText(), '0,0%');
    assert.equal(await page.locator('#butuh-bebas .kap').innerText(), 'Tanpa rincian (subkon/sewa/lumsum)');
    assert.equal(await page.locator('#butuh-bebas .nil').innerText(), 'Rp 1.700.000');
    assert.equal(await page.locator('#butuh-bebas .kap2').innerText(), 'Sewa 1 · Subkon 1');
    assert.equal(await page.locator('#jumlah-kebutuhan').innerText(),
      '2 komponen · kebutuhan = koefisien AHSP × volume pekerjaan, belum termasuk susut di luar koefisien');
    assert.equal(await page.locator(`.tbl-butuh tr[data-kode="${BAHAN}"] td[data-l="Harga dasar"]`).innerText(), 'belum berharga');
    assert.equal(await total.innerText(), 'Jumlah = RAB sebelum PPN\t' + await rp(semua.jumlah));
    assert.match(await page.locator('#rekap-kebutuhan').innerText(), /Biaya umum dan keuntungan 10,00%/);
    await tanpaKosong(page);
    await page.locator('.info-biru', { hasText: 'Harga satuan dibulatkan di RAB, sehingga jumlah RAB bisa sedikit berbeda dari angka ini.' }).waitFor();

    // A section: asked again with its id, the total is the section's.
    const pilih = page.getByLabel('Bagian pekerjaan');
    assert.deepEqual((await pilih.locator('option').allInnerTexts()).slice(0, 3), ['Seluruh proyek', b1.no + '. ' + b1.nama, b2.no + '. ' + b2.nama]);
    await pilih.selectOption(String(b1.id));
    await page.locator('#rekap-kebutuhan tr.total', { hasText: 'Jumlah bagian ini' }).waitFor();
    assert.equal(dari('kebutuhan').at(-1).bagian_id, String(b1.id));
    const satu = await op('kebutuhan', { proyek_id: id, bagian_id: b1.id });
    assert.equal(await total.innerText(), 'Jumlah bagian ini\t' + await rp(satu.jumlah));
    assert.equal(await page.locator('#butuh-bebas .kap2').innerText(), '—');

    // The kind switch asks again and shows only that kind.
    await page.locator('.alat-butuh .seg button', { hasText: 'Upah' }).click();
    await page.waitForFunction(() => /^1 komponen/.test(document.querySelector('#jumlah-kebutuhan').textContent));
    assert.deepEqual(await page.locator('.tbl-butuh td[data-l=Jenis]').allInnerTexts(), ['Upah']);
    await page.locator('.alat-butuh .seg button', { hasText: 'Alat' }).click();
    await page.locator('.kartu.kosong', { hasText: 'Belum ada kebutuhan' }).waitFor();
    assert.match(await page.locator('.kartu.kosong').innerText(), /Kebutuhan muncul dari pekerjaan yang memakai analisa \(AHSP PUPR atau analisa sendiri\)\./);
    await page.locator('.alat-butuh .seg button', { hasText: 'Semua' }).click();
    await pilih.selectOption('');
    await page.locator('#rekap-kebutuhan tr.total', { hasText: 'Jumlah = RAB sebelum PPN' }).waitFor();

    // The rebar switch: its own address, the rebar page; and back.
    await page.locator('.saklar-butuh button', { hasText: 'Rincian besi per diameter' }).click();
    await page.locator('#besi-kosong, #besi-versi').first().waitFor();
    assert.equal(await page.evaluate(() => location.hash), '#/proyek/' + id + '/kebutuhan/besi');
    assert.equal(await page.locator('.tab-bar a.aktif').innerText(), 'Kebutuhan');
    assert.equal(await page.locator('.saklar-butuh button.on').innerText(), 'Rincian besi per diameter');
    await page.reload();
    await page.locator('#besi-kosong, #besi-versi').first().waitFor();
    await page.locator('.saklar-butuh button', { hasText: 'Kebutuhan sumber daya' }).click();
    await page.locator('#rekap-kebutuhan').waitFor();
    assert.equal(await page.evaluate(() => location.hash), '#/proyek/' + id + '/kebutuhan');
    await page.unrouteAll({ behavior: 'ignoreErrors' });
  await ctx.close();
  });
}

for (const ukuran of ['desktop', 'hp']) {
  test(`jadwal (${ukuran}): susun otomatis lalu kurva S tergambar, ubah durasi, tolak, susun ulang`, { skip: lewati }, async () => {
    const id = await proyekBaru('Jadwal ' + ukuran);
    const { ctx, page, dari } = await bukaHalaman(ukuran);
    await ke(page, '#/proyek/' + id + '/jadwal');
    await page.locator('.tbl-jadwal').waitFor();
    assert.equal(await page.locator('#jadwal-belum').innerText(),
      '71 pekerjaan belum dijadwal (belum punya minggu mulai/durasi), sehingga kurva S belum mencapai 100%.');
    assert.equal(await page.locator('.kartu-kurva h2').innerText(), 'Kurva S rencana');
    assert.equal(await page.locator('input[name=minggu]').getAttribute('placeholder'), 'mis. 16');
    await tanpaKosong(page);
    // Before a contract there is no realisation to ask for, opened straight
    // or from another tab of the project.
    await ke(page, '#/proyek/' + id + '/harga');
    await page.locator('.tbl-harga').waitFor();
    await ke(page, '#/proyek/' + id + '/jadwal');
    await page.locator('.tbl-jadwal').waitFor();
    assert.deepEqual(dari('lapangan.kurva'), []);

    // No start week anywhere: it runs at once, without asking.
    await page.locator('input[name=minggu]').fill('12');
    await page.locator('#waktu-jadwal button', { hasText: 'Susun otomatis' }).click();
    await pesanTampil(page, 'Jadwal disusun. Sesuaikan durasi tiap pekerjaan bila perlu.');
    assert.equal(await page.locator('.dialog').count(), 0);
    const kirim = dari('jadwal.otomatis');
    assert.equal(kirim.length, 1);
    assert.equal(kirim[0].minggu, '12');
    assert.equal(typeof kirim[0]._revisi, 'number');
    assert.equal(await page.locator('#jadwal-belum').count(), 0);
    assert.equal(await page.locator('#keterangan-kurva').innerText(), 'Kumulatif akhir 100,00% · batang = rencana per minggu');
    const kurva = page.locator('svg.kurva-s[aria-label="Kurva S rencana"]');
    assert.equal(await kurva.getAttribute('viewBox'), '0 0 1180 240');
    assert.equal(await kurva.locator('rect.batang').count(), 12);
    assert.deepEqual(await kurva.locator('text.label-minggu').allTextContents(), Array.from({ length: 12 }, (_, i) => 'M' + (i + 1)));
    assert.equal(await kurva.locator('polyline.realisasi').count(), 0);
    assert.equal(await page.locator('.tbl-jadwal thead th.mgg').count(), 12);
    await tanpaKosong(page);

    // Every item row fills exactly the weeks of its span (each drawn once
    // its slice is scrolled into view).
    const jd = await op('jadwal', { proyek_id: id });
    await page.waitForFunction((n) => {
      const sisa = document.querySelector('.tbl-jadwal .sisa-daftar');
      if (sisa) sisa.scrollIntoView();
      return document.querySelectorAll('.tbl-jadwal tr.item').length >= n;
    }, jd.item.length, { polling: 'raf' });
    const isi = await page.locator('.tbl-jadwal tr.item').evaluateAll((tr) =>
      tr.map((x) => [...x.querySelectorAll('td.mgg')].map((td, i) => (td.classList.contains('isi') ? i + 1 : 0)).filter(Boolean)));
    assert.deepEqual(isi, jd.item.map((it) => Array.from({ length: it.durasi }, (_, k) => it.mulai + k)));
    const bagianPertama = await page.locator('.tbl-jadwal tr.bagian').first().locator('td').nth(1).innerText();
    assert.equal(bagianPertama, jd.item[0].bagian);
    const kum = await page.locator('.tbl-jadwal tr.kumulatif td.mgg').allInnerTexts();
    assert.equal(kum.at(-1), '100,0');

    // A duration deep in the table: Enter saves once, the redraw keeps the scroll.
    const kotak = page.locator('.kotak-jadwal');
    const it = jd.item[40];
    const durasi = page.locator(`input[data-item="${it.id}"][data-kolom=durasi]`);
    await durasi.evaluate((e) => e.scrollIntoView({ block: 'center' }));
    await kotak.evaluate((k) => { k.scrollLeft = Math.min(40, k.scrollWidth - k.clientWidth); });
    // Focused without scrolling (on a phone the fixed columns cover it once scrolled sideways).
    await durasi.evaluate((e) => e.focus({ preventScroll: true }));
    const baru = it.durasi === 2 ? '3' : '2';
    await page.keyboard.type(baru);
    // (typing itself may scroll the caret into view: the position is taken after it)
    const posisi = await kotak.evaluate((k) => [k.scrollTop, k.scrollLeft]);
    assert.ok(posisi[0] > 0, 'tabel tergulir ke bawah');
    if (ukuran === 'hp') assert.ok(posisi[1] > 0, 'tabel tergulir ke samping');
    await page.keyboard.press('Enter');
    await page.waitForFunction(([i, v]) => {
      const x = document.querySelector(`input[data-item="${i}"][data-kolom=durasi]`);
      return x && x.getAttribute('data-awal') === v;
    }, [it.id, baru]);
    assert.deepEqual(dari('jadwal.ubah'), [{ id: it.id, durasi: baru, _awal: { durasi: it.durasi } }]);
    assert.deepEqual(await kotak.evaluate((k) => [k.scrollTop, k.scrollLeft]), posisi);
    const terisi = await page.locator('.tbl-jadwal tr.item').nth(40).locator('td.mgg.isi').count();
    assert.equal(terisi, Number(baru));

    // Unchanged sends nothing; a refused start shows the text and goes back.
    const mulai = page.locator(`input[data-item="${it.id}"][data-kolom=mulai]`);
    await mulai.evaluate((e) => e.focus());
    await page.keyboard.press('Enter');
    await tenang(page);
    assert.equal(dari('jadwal.ubah').length, 1);
    await mulai.evaluate((e) => e.focus());
    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    await pesanTampil(page, 'Minggu mulai dan durasi minimal 1.');
    assert.equal(await mulai.inputValue(), String(it.mulai));

    // With start weeks in place it asks first; "Batal" sends nothing.
    await page.locator('#waktu-jadwal button', { hasText: 'Susun otomatis' }).click();
    const dlg = page.locator('.dialog');
    await dlg.locator('h2', { hasText: 'Susun ulang jadwal?' }).waitFor();
    assert.match(await dlg.innerText(), /Minggu mulai dan durasi semua pekerjaan akan diganti dengan usulan otomatis\./);
    await dlg.locator('button', { hasText: 'Batal' }).click();
    await tenang(page);
    assert.equal(dari('jadwal.otomatis').length, 1);
    await page.locator('input[name=minggu]').fill('60');
    await page.locator('#waktu-jadwal button', { hasText: 'Susun otomatis' }).click();
    await dlg.locator('button.utama', { hasText: 'Susun ulang' }).click();
    await page.waitForFunction(() => document.querySelectorAll('.tbl-jadwal thead th.mgg').length === 60);
    assert.equal(dari('jadwal.otomatis').at(-1).minggu, '60');
    assert.deepEqual((await kurva.locator('text.label-minggu').allTextContents()).slice(0, 4), ['M1', 'M4', 'M7', 'M10']);
    await page.unrouteAll({ behavior: 'ignoreErrors' });
  await ctx.close();
  });
}

test('kurva S: letak batang dan garis, label minggu, realisasi lebih panjang dari rencana', { skip: lewati }, async () => {
  const { ctx, page } = await bukaHalaman('desktop');
  const gambar = (a) => page.evaluate((arg) => {
    const el = globalThis.KESTROVA.kurvaS(arg);
    const atribut = (sel, ...nama) => [...el.querySelectorAll(sel)].map((x) => nama.map((n) => x.getAttribute(n)));
    return {
      tag: el.namespaceURI + ' ' + el.tagName, label: el.getAttribute('aria-label'), kotak: el.getAttribute('viewBox'),
      minggu: [...el.querySelectorAll('text.label-minggu')].map((t) => t.textContent),
      persen: atribut('text.label-persen', 'x', 'y', 'text-anchor').map((x, i) => [el.querySelectorAll('text.label-persen')[i].textContent, ...x]),
      grid: atribut('line.grid', 'x1', 'x2', 'y1'),
      batang: atribut('rect.batang', 'x', 'y', 'width', 'height'),
      rencana: el.querySelector('polyline.rencana').getAttribute('points'),
      realisasi: el.querySelector('polyline.realisasi') ? el.querySelector('polyline.realisasi').getAttribute('points') : null,
      titik: atribut('circle.titik-realisasi', 'cx', 'cy', 'r'),
    };
  }, a);

  const g = await gambar({ minggu: [25, 25, 50, 0], kumulatif: [25, 50, 100, 100], realisasi: [10, 30, 60, 90, 100, 120] });
  assert.equal(g.tag, 'http://www.w3.org/2000/svg svg');
  assert.equal(g.label, 'Kurva S rencana');
  assert.equal(g.kotak, '0 0 1180 240');
  assert.deepEqual(g.persen, [['0%', '36', '214', 'end'], ['25%', '36', '165.5', 'end'], ['50%', '36', '117', 'end'], ['75%', '36', '68.5', 'end'], ['100%', '36', '20', 'end']]);
  assert.deepEqual(g.grid.map((x) => x.join(' ')), ['44 1164 210', '44 1164 161.5', '44 1164 113', '44 1164 64.5', '44 1164 16']);
  // Week width 280: bars 168 wide, centred; heights from the 0 % line.
  assert.deepEqual(g.batang, [['100', '161.5', '168', '48.5'], ['380', '161.5', '168', '48.5'], ['660', '113', '168', '97'], ['940', '210', '168', '0']]);
  assert.equal(g.rencana, '44,210 324,161.5 604,113 884,16 1164,16');
  // Weeks 5 and 6 of the realisation sit on the last boundary, capped at 100 %, without dots.
  assert.equal(g.realisasi, '44,210 324,190.6 604,151.8 884,93.6 1164,35.4 1164,16 1164,16');
  assert.deepEqual(g.titik, [['324', '190.6', '3.5'], ['604', '151.8', '3.5'], ['884', '93.6', '3.5'], ['1164', '35.4', '3.5']]);

  for (const realisasi of [null, undefined, []]) {
    assert.equal((await gambar({ minggu: [50, 50], kumulatif: [50, 100], realisasi })).realisasi, null);
  }
  // At most 26 labels: every k-th week from the first, k = ⌈n / 26⌉.
  const LABEL = [[1, ['M1']], [26, Array.from({ length: 26 }, (_, i) => 'M' + (i + 1))],
    [27, Array.from({ length: 14 }, (_, i) => 'M' + (2 * i + 1))], [60, Array.from({ length: 20 }, (_, i) => 'M' + (3 * i + 1))]];
  for (const [n, harap] of LABEL) {
    const r = await gambar({ minggu: Array(n).fill(100 / n), kumulatif: Array.from({ length: n }, (_, i) => (i + 1) * 100 / n) });
    assert.deepEqual(r.minggu, harap, n + ' minggu');
    assert.equal(r.batang.length, n);
  }
  await page.unrouteAll({ behavior: 'ignoreErrors' });
  await ctx.close();
});

test('jadwal tahap kontrak: realisasi digambar; bila gagal dibaca, rencana saja tanpa pesan galat', { skip: lewati }, async () => {
  const id = await proyekBaru('Realisasi');
  await op('jadwal.otomatis', { proyek_id: id, minggu: 4 });
  const { ctx, page, dari } = await bukaHalaman('desktop');
  // The contract stage belongs to the contract subsystem: the project is answered as one.
  await jawabOp(page, 'proyek.buka', async (a, route) => {
    const j = await (await route.fetch()).json();
    j.hasil.proyek.tahap = 'kontrak';
    return [200, j];
  });
  await ke(page, '#/proyek/' + id + '/jadwal');
  await page.locator('.tbl-jadwal').waitFor();
  // The project is not really under contract, so the server refuses lapangan.kurva: the plan alone, no error on screen.
  await page.waitForFunction(() => document.querySelector('#keterangan-kurva'));
  assert.deepEqual(dari('lapangan.kurva'), [{ proyek_id: id }]);
  assert.equal(await page.locator('.kartu-kurva h2').innerText(), 'Kurva S rencana');
  assert.equal(await page.locator('svg.kurva-s polyline.realisasi').count(), 0);
  await tenang(page);
  assert.equal(await page.locator('#pesan.galat:not([hidden])').count(), 0);

  await jawabOp(page, 'lapangan.kurva', async () => [200, { hasil: { realisasi: [5, 20, 45, 70, 96.5] } }]);
  await page.evaluate(() => globalThis.KESTROVA.segarkanLayar());
  await page.locator('.kartu-kurva h2', { hasText: 'Kurva S rencana & realisasi' }).waitFor();
  assert.equal(await page.locator('#keterangan-kurva').innerText(),
    'Kumulatif akhir 100,00% · batang = rencana per minggu · garis hijau = realisasi (laporan harian disetujui), s.d. minggu ke-5: 96,50%');
  const kurva = page.locator('svg.kurva-s');
  assert.equal(await kurva.locator('circle.titik-realisasi').count(), 4);
  assert.match(await kurva.locator('polyline.realisasi').getAttribute('points'), / 1164,[\d.]+ 1164,[\d.]+$/);
  await page.unrouteAll({ behavior: 'ignoreErrors' });
  await ctx.close();
});

test('hanya lihat: harga terkunci tahap kontrak, pemilih bagian dan jadwal bagi peran tanpa hak isi', { skip: lewati }, async () => {
  const id = await proyekKecil('Hanya lihat');
  const smkk = (await op('komponen.buat', { proyek_id: id, nama: 'Penerapan SMKK', satuan: 'ls', jenis: 'B' })).kode;
  await op('harga.rincian_simpan', { proyek_id: id, kode: smkk, baris: [{ kelompok: 'RK3K', uraian: 'Dokumen RK3K', satuan: 'set', volume: '1', harga: '500000' }] });
  await op('komponen.buat', { proyek_id: id, nama: 'Mobilisasi', satuan: 'LS', jenis: 'C' });
  await op('jadwal.otomatis', { proyek_id: id, minggu: 8 });

  // The contract stage locks the price tab: fields off, changes hidden; an
  // existing breakdown stays readable, the filters and "Tampilkan di atas" stay.
  const { ctx, page } = await bukaHalaman('desktop');
  await jawabOp(page, 'proyek.buka', async (a, route) => {
    const j = await (await route.fetch()).json();
    j.hasil.proyek.tahap = 'kontrak';
    return [200, j];
  });
  await ke(page, '#/proyek/' + id + '/harga');
  await page.locator('.tbl-harga').waitFor();
  await page.locator('.lencana', { hasText: 'Terkunci (kontrak)' }).waitFor();
  assert.equal(await page.locator('input.harga:not([disabled])').count(), 0);
  assert.equal(await page.locator('#harga-otomatis button').isVisible(), false);
  assert.deepEqual(await page.locator('.tbl-harga button:visible').allInnerTexts(), ['Rincian…']);
  assert.equal(await page.locator('#harga-belum button').isVisible(), true);
  await page.locator('.alat-harga .seg button', { hasText: 'Alat' }).click();
  assert.equal(await page.locator('#jumlah-harga').innerText(), '1 komponen');
  assert.equal(await page.locator('input.cari').isEnabled(), true);
  await page.unrouteAll({ behavior: 'ignoreErrors' });
  await ctx.close();

  // A role that may only look at projects and schedules.
  await op('peran.ubah', { peran: 'keuangan', bagian: 'proyek', hak: 'L' });
  await op('peran.ubah', { peran: 'keuangan', bagian: 'jadwal', hak: 'L' });
  await op('pengguna.simpan', { nama: 'Rina Kusuma', login: 'rina', sandi: 'sandi-rina-1', peran: ['keuangan'], proyek: [id] });
  const lihat = (await panggil(prog, 'sesi.masuk', { login: 'rina', sandi: 'sandi-rina-1' })).hasil.sesi;
  const ctx2 = await browser.newContext({ viewport: UKURAN.hp, locale: 'id-ID' });
  const p2 = await halamanMasuk(ctx2, prog, lihat);
  await ke(p2, '#/proyek/' + id + '/kebutuhan');
  await p2.locator('#rekap-kebutuhan').waitFor();
  await p2.locator('.lencana', { hasText: 'Hanya lihat' }).waitFor();
  const pilih = p2.getByLabel('Bagian pekerjaan');
  assert.equal(await pilih.isEnabled(), true);
  await pilih.selectOption({ index: 1 });
  await p2.locator('#rekap-kebutuhan tr.total', { hasText: 'Jumlah bagian ini' }).waitFor();
  assert.equal(await p2.locator('.saklar-butuh button').count(), 2);
  assert.equal(await p2.locator('.saklar-butuh button').first().isVisible(), true);

  await ke(p2, '#/proyek/' + id + '/jadwal');
  await p2.locator('.tbl-jadwal').waitFor();
  assert.equal(await p2.locator('input.isian-minggu:not([disabled])').count(), 0);
  assert.equal(await p2.locator('input[name=minggu]').isDisabled(), true);
  assert.equal(await p2.locator('#waktu-jadwal button').isVisible(), false);
  assert.equal(await p2.locator('svg.kurva-s rect.batang').count(), 8);
  await ctx2.close();
});
