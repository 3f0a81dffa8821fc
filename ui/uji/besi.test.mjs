// The rebar page in a real browser against the program, at desktop and
// phone width, on a contracted project with steel: the first version, the
// percent editor and a cut list with a stirrup row, a bar bending schedule
// imported from CSV with guessed columns and the laps box, fixing, a new
// version as a copy, the comparison and the print; an editor overtaken by
// another session; the price dialog of the RAP page, the diameter dialog,
// and a user who may only read.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, ke, pesanTampil, tidakMelebar, catatOp, panggilPasti, tenang, pilihItemKetik } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const UKURAN = [['desktop', { width: 1280, height: 800 }], ['ponsel', { width: 390, height: 844 }]];
let prog, browser, sesi;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

// A contracted project whose concrete analysis asks 150 kg of deformed and
// 30 kg of plain bar per m³: columns of 2 m³ and beams of 3 m³. The
// material synchronisation gives it D10 … D22 and Ø6 … Ø12.
async function proyekBesi(nama) {
  const { id } = await op('proyek.buat', { nama, jenis: 'swasta', pemilik: 'PT Maju', lokasi: 'Kab. Sleman' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Struktur' })).id;
  const { kode: bu } = await op('komponen.buat', { proyek_id: id, nama: 'Besi beton ulir', satuan: 'kg', jenis: 'B', harga: 14000 });
  const { kode: bp } = await op('komponen.buat', { proyek_id: id, nama: 'Besi beton polos', satuan: 'kg', jenis: 'B', harga: 13000 });
  const { kode: as } = await op('analisa.buat', { proyek_id: id, uraian: 'Beton bertulang K-250', satuan: 'm3', komponen: [{ kode: bu, koef: 150 }, { kode: bp, koef: 30 }] });
  await op('item.tambah', { proyek_id: id, bagian_id: b, kode: as, uraian: 'Kolom K1', volume: 2 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, kode: as, uraian: 'Balok B1', volume: 3 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'SPK-01', tanggal: '2026-01-05' });
  return id;
}
const bukaBesi = async (page, id) => {
  await ke(page, '#/proyek/' + encodeURIComponent(id) + '/kebutuhan/besi');
  await page.locator('#besi-versi').waitFor();
};
const dialogBerjudul = (page, judul) => page.locator('.dialog', { has: page.locator('h2', { hasText: judul }) });
const CSV = [
  'BESTAT GUDANG;;;;;;;',
  'Pekerjaan;Elemen;Jml Elemen;Dia (mm);Jml Tul;Pjg Pot (mm);Berat (kg);Overlap',
  'Kolom K1;K1 pokok;4;D16;8;3450;;ya',
  ';K1 sengkang;4;Ø8;22;1100;;',
  ';K1 ekstra;1;D25;2;2000;;',
  ';Jumlah;;D13;;;120;',
].join('\n') + '\n';

test('Besi: versi pertama, persen, daftar potong, impor, tetapkan, salinan, banding, cetak', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const id = await proyekBesi('Gudang Sentolo ' + ukuran);
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    await bukaBesi(page, id);
    await page.locator('#besi-ajakan', { hasText: 'Mulai dari gambar tender.' }).waitFor();
    assert.equal(await page.locator('#besi-versi', { hasText: 'Belum ada rincian besi.' }).count(), 1, ukuran);

    // The first version: its kind preset to the tender drawings.
    await page.click('#besi-versi-baru');
    const dv = dialogBerjudul(page, 'Versi rincian besi baru');
    assert.equal(await dv.locator('select[name=jenis]').inputValue(), 'tender');
    await dv.locator('input[name=gambar]').fill('S-01 s.d. S-04');
    await dv.locator('button:has-text("Buat versi")').click();
    await pesanTampil(page, 'Versi 1 dibuat (draf).');
    await page.locator('#besi-versi-pilih', { hasText: 'Versi 1 — Gambar tender · gambar: S-01 s.d. S-04' }).waitFor();
    assert.match(page.url(), /\/kebutuhan\/besi\/[0-9a-f-]+$/);
    // a draft is there: no second new-version button
    assert.equal(await page.locator('#besi-versi-baru').count(), 0);

    // Percentages: red at 100.06, a tick at 99.96.
    await page.locator('#besi-pekerjaan tr[data-item]', { hasText: 'Kolom K1' }).click();
    const ed = dialogBerjudul(page, 'Rincian besi — I.1 Kolom K1');
    await ed.locator('button', { hasText: 'Persen cepat' }).click();
    await ed.locator('input[aria-label="Persen D13"]').fill('60');
    await ed.locator('input[aria-label="Persen D16"]').fill('40,06');
    await ed.locator('#besi-jumlah-persen .besi-merah', { hasText: '(harus 100%)' }).waitFor();
    assert.match(await ed.locator('#besi-jumlah-persen').innerText(), /Jumlah 100,06%/);
    await ed.locator('input[aria-label="Persen D16"]').fill('39,96');
    await ed.locator('#besi-jumlah-persen', { hasText: 'Jumlah 99,96% ✓' }).waitFor();
    await ed.locator('input[aria-label="Persen D16"]').fill('40');
    await ed.locator('button:has-text("Simpan")').click();
    await pesanTampil(page, 'Rincian besi disimpan.');
    await page.locator('#besi-pekerjaan tr', { hasText: 'Kolom K1' }).locator('.lencana', { hasText: 'persen' }).waitFor();

    // A cut list with a stirrup row: 4 m at 15 cm needs 28 bars (27 gaps
    // of 14,8 cm), 1,2 ÷ 0,1 + 1 = 13 bars.
    await page.locator('#besi-pekerjaan tr[data-item]', { hasText: 'Balok B1' }).click();
    const eb = dialogBerjudul(page, 'Rincian besi — I.2 Balok B1');
    const r0 = eb.locator('#besi-tabel-potong tbody tr').nth(0);
    await r0.locator('input[aria-label=Elemen]').fill('B1 sengkang');
    await r0.locator('input[aria-label="Jml elemen"]').fill('2');
    await r0.locator('select[aria-label=Diameter]').selectOption('Ø8');
    await r0.locator('button', { hasText: 'bantu sengkang' }).click();
    await r0.locator('input[aria-label=Bentang]').fill('4');
    await r0.locator('input[aria-label=Jarak]').fill('0,15');
    await r0.locator('b', { hasText: /^28$/ }).waitFor();
    await r0.locator('input[aria-label=Bentang]').fill('1,2');
    await r0.locator('input[aria-label=Jarak]').fill('0,1');
    await r0.locator('input[aria-label="Panjang potong"]').fill('1,1');
    await r0.locator('b', { hasText: /^13$/ }).waitFor();
    // 2 × 13 × 1.1 m × 0.3945856 kg/m
    await r0.locator('td', { hasText: /^11,29$/ }).waitFor();
    await eb.locator('#besi-tambah-baris').click();
    const r1 = eb.locator('#besi-tabel-potong tbody tr').nth(1);
    assert.equal(await r1.locator('input[aria-label=Elemen]').inputValue(), 'B1 sengkang');
    assert.equal(await r1.locator('select[aria-label=Diameter]').inputValue(), 'Ø8');
    assert.ok(await r1.locator('input[aria-label=Elemen]').evaluate((x) => x === document.activeElement));
    await r1.locator('input[aria-label=Elemen]').fill('B1 atas');
    await r1.locator('select[aria-label=Diameter]').selectOption('D13');
    await r1.locator('input[aria-label="Batang / elemen"]').fill('4');
    await r1.locator('input[aria-label="Panjang potong"]').fill('6,2');
    await eb.locator('#besi-ringkas-potong', { hasText: 'D13: ' }).waitFor();
    await eb.locator('button:has-text("Simpan")').click();
    await pesanTampil(page, 'Rincian besi disimpan.');
    await page.locator('#besi-pekerjaan tr', { hasText: 'Balok B1' }).locator('.lencana', { hasText: 'daftar potong' }).waitFor();
    assert.match(await page.locator('#besi-per-diameter').innerText(), /Besi polos Ø8/);
    assert.ok(await tidakMelebar(page), ukuran);

    // Import: columns guessed from the headings, refused rows, laps to 0.
    await page.click('#besi-impor');
    const di = dialogBerjudul(page, 'Impor Excel bestat');
    await di.locator('#besi-impor-file').setInputFiles({ name: 'bestat.csv', mimeType: 'text/csv', buffer: Buffer.from(CSV) });
    await di.locator('#besi-impor-form select[name=kol_diameter]').waitFor();
    const pilihan = async (n) => di.locator(`select[name=${n}]`).inputValue();
    assert.deepEqual([await pilihan('kol_pekerjaan'), await pilihan('kol_elemen'), await pilihan('kol_jumlah_elemen'), await pilihan('kol_diameter'),
      await pilihan('kol_batang'), await pilihan('kol_panjang'), await pilihan('kol_berat'), await pilihan('satuan_panjang')],
    ['0', '1', '2', '3', '4', '5', '6', 'mm'], ukuran);
    assert.equal(await di.locator('input[name=baris_mulai]').inputValue(), '3');
    assert.match(await di.locator('select[name=kol_diameter] option:checked').innerText(), /^Kolom D: Dia \(mm\)$/);
    await di.locator('#besi-impor-periksa').click();
    await di.locator('#besi-impor-ringkas', { hasText: '2 baris terbaca → I.1 Kolom K1 (2) · 1 baris rekap dilewati' }).waitFor();
    assert.equal(await di.locator('#besi-impor-salah').innerText(), 'baris 5: diameter "D25" tidak dikenal (tambahkan diameternya dulu)');
    assert.equal(await di.locator('#besi-impor-pratinjau tr').count(), 2);
    // "Baris data mulai" 0 still starts under the first row
    await di.locator('input[name=baris_mulai]').fill('0');
    await di.locator('input[name=baris_mulai]').dispatchEvent('change');
    assert.equal(await di.locator('input[name=baris_mulai]').inputValue(), '2');
    await di.locator('input[name=baris_mulai]').fill('3');
    await di.locator('input[name=baris_mulai]').dispatchEvent('change');
    const atur = catatOp(page, 'besi.atur');
    await di.locator('#besi-impor-lewatan').check();
    await di.locator('button:has-text("Impor")').click();
    await pesanTampil(page, 'Impor bestat: 2 baris ke 1 pekerjaan. Lewatan sambungan diatur 0 (overlap sudah di Excel).');
    assert.deepEqual(atur.map((a) => a.lewatan_d), [0]);
    await page.waitForFunction(() => document.querySelector('#besi-lewatan')?.value === '0');
    assert.equal(await page.locator('#besi-lewatan').inputValue(), '0');
    assert.match(await page.locator('#besi-pekerjaan tr', { hasText: 'Kolom K1' }).innerText(), /daftar potong/);

    // A refused lap: the message, and the stored lap back in the field.
    await page.locator('#besi-lewatan').fill('100');
    await page.locator('#besi-lewatan').press('Tab');
    await pesanTampil(page, '', { galat: true });
    assert.equal(await page.locator('#besi-lewatan').inputValue(), '0');

    // Fixing: the rows open read-only.
    await page.click('#besi-tetapkan');
    await dialogBerjudul(page, 'Tetapkan berlaku').locator('button:has-text("Tetapkan")').click();
    await pesanTampil(page, 'Versi 1 berlaku: dipakai untuk permintaan material, stok, lacak, dan harga RAP besi.');
    await page.locator('#besi-versi', { hasText: 'Versi ini dipakai untuk permintaan, stok, lacak, dan harga RAP.' }).waitFor();
    assert.equal(await page.locator('#besi-impor').count(), 0);
    await page.locator('#besi-pekerjaan tr[data-item]', { hasText: 'Balok B1' }).click();
    const ro = dialogBerjudul(page, 'Rincian besi — I.2 Balok B1');
    assert.equal(await ro.locator('.kki button').allInnerTexts().then((t) => t.join('|')), 'Tutup');
    assert.equal(await ro.locator('input:enabled').count(), 0);
    await ro.locator('button:has-text("Tutup")').click();

    // A new version starts as a copy of the version in force.
    await page.click('#besi-versi-baru');
    const dv2 = dialogBerjudul(page, 'Versi rincian besi baru');
    assert.equal(await dv2.locator('select[name=jenis]').inputValue(), 'kerja');
    await dv2.locator('p', { hasText: 'Isi versi yang berlaku disalin sebagai awal' }).waitFor();
    // the drawing reference is asked for; the refusal stays in the dialog
    await dv2.locator('button:has-text("Buat versi")').click();
    await dv2.locator('.galat-form', { hasText: 'Tulis nomor/tanggal lembar gambar' }).waitFor();
    await dv2.locator('input[name=gambar]').fill('SD-01 s.d. SD-09');
    await dv2.locator('button:has-text("Buat versi")').click();
    await pesanTampil(page, 'Versi 2 dibuat (draf).');
    await page.locator('#besi-pekerjaan tr', { hasText: 'Balok B1' }).locator('.lencana', { hasText: 'daftar potong' }).waitFor();

    // The comparison of the two: the same rows, no difference.
    await page.click('#besi-banding');
    const db = dialogBerjudul(page, 'Bandingkan dengan versi 2');
    await db.locator('#besi-banding-tabel tr.jumlah').waitFor();
    assert.deepEqual(await db.locator('thead th').allInnerTexts(), ['Diameter', 'V1 (kg)', 'V2 (kg)', 'Selisih (kg)', 'Selisih batang']);
    assert.match(await db.locator('tr.jumlah').innerText(), /Jumlah\s+[\d.,]+\s+[\d.,]+\s+0,00/);
    await db.locator('button:has-text("Tutup")').click();

    // The print of the version.
    await page.click('#besi-cetak');
    await page.locator('.kertas .judul-dok', { hasText: 'DAFTAR POTONG BESI (BAR BENDING SCHEDULE)' }).waitFor();
    const kertas = await page.locator('.kertas').innerText();
    assert.match(kertas, /Dasar gambar\s*:\s*V2 Gambar kerja \/ shop drawing/);
    assert.match(kertas, /B1 sengkang/);
    assert.match(kertas, /13 \(1,2 ÷ 0,1 = 12, \+ 1\)/);
    assert.match(kertas, /Rekap per diameter/);
    // A spacing that does not divide the span: the print shows the rounding
    // up the count follows (4 m at 15 cm: 26,67 spacings begun is 27).
    await page.route('**/api/besi.ringkas', async (route) => {
      const res = await route.fetch();
      const j = await res.json();
      const p = (j.hasil.pekerjaan || []).find((x) => (x.potong || []).some((r) => r.bentang !== null && r.bentang !== undefined && r.bentang !== ''));
      const r = p.potong.find((x) => x.bentang !== null && x.bentang !== undefined && x.bentang !== '');
      Object.assign(r, { bentang: 4, jarak: 0.15, batang: 28 });
      await route.fulfill({ response: res, json: j });
    });
    await page.reload();
    await page.locator('.kertas .judul-dok', { hasText: 'DAFTAR POTONG BESI (BAR BENDING SCHEDULE)' }).waitFor();
    assert.match(await page.locator('.kertas').innerText(), /28 \(4 ÷ 0,15 = 26,67, dibulatkan ke atas 27, \+ 1\)/);
    await page.unroute('**/api/besi.ringkas');
    await ctx.close();
  }
});

test('Besi: editor yang didahului sesi lain ditutup dengan pemberitahuan bentrok', { skip: lewati }, async () => {
  const id = await proyekBesi('Ruko Bentrok');
  const v = await op('besi.versi_baru', { proyek_id: id, jenis: 'tender', gambar: 'S-01' });
  const ctx = await browser.newContext({ viewport: UKURAN[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  await bukaBesi(page, id);
  await page.locator('#besi-pekerjaan tr[data-item]', { hasText: 'Kolom K1' }).click();
  const ed = dialogBerjudul(page, 'Rincian besi — I.1 Kolom K1');
  assert.equal(await ed.locator('#besi-editor[data-sedang-isi]').count(), 1);
  // Another session saves the same item first.
  const r = await op('besi.ringkas', { proyek_id: id, versi_id: v.id });
  const p = r.pekerjaan.find((x) => x.uraian === 'Kolom K1');
  const lain = (await siapkanPemilik(prog)).sesi;
  await op('besi.item_simpan', { versi_id: v.id, item_id: p.item_id, sidik_awal: p.sidik, cara: 'persen', persen: [{ varian: 'D13', persen: 100 }] }, lain);
  await ed.locator('input[aria-label=Elemen]').first().fill('K1');
  await ed.locator('input[aria-label="Batang / elemen"]').first().fill('4');
  await ed.locator('input[aria-label="Panjang potong"]').first().fill('3');
  await ed.locator('button:has-text("Simpan")').click();
  await page.locator('.dialog h2', { hasText: 'Data sudah diubah orang lain' }).waitFor();
  assert.equal(await dialogBerjudul(page, 'Rincian besi — I.1 Kolom K1').count(), 0);

  // Deleting the draft that the address names: the page without a version.
  await page.locator('.dialog button:has-text("Muat ulang")').click();
  await ke(page, '#/proyek/' + encodeURIComponent(id) + '/kebutuhan/besi/' + encodeURIComponent(v.id));
  await page.locator('#besi-versi button', { hasText: 'Hapus draf' }).click();
  await dialogBerjudul(page, 'Hapus draf').locator('p', { hasText: 'Hapus versi 1 (draf)? Versi lain tidak terpengaruh.' }).waitFor();
  await dialogBerjudul(page, 'Hapus draf').locator('button:has-text("Hapus")').click();
  await pesanTampil(page, 'Versi draf dihapus.');
  await page.locator('#besi-ajakan').waitFor();
  assert.match(page.url(), /\/kebutuhan\/besi$/);
  await ctx.close();
});

test('Besi: harga per diameter dari RAP, dialog diameter, dan pengguna yang hanya membaca', { skip: lewati }, async () => {
  const id = await proyekBesi('Gedung Harga');
  const v = await op('besi.versi_baru', { proyek_id: id, jenis: 'tender', gambar: 'S-01' });
  const r = await op('besi.ringkas', { proyek_id: id, versi_id: v.id });
  for (const p of r.pekerjaan) await op('besi.item_simpan', { versi_id: v.id, item_id: p.item_id, cara: 'persen', persen: [{ varian: 'D13', persen: 100 }] });
  await op('besi.versi_tetapkan', { id: v.id });
  for (const [ukuran, viewport] of UKURAN) {
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    // From the RAP page of the contracted project, its budget in draft.
    await ke(page, '#/proyek/' + encodeURIComponent(id) + '/rap');
    await page.locator('#rap-tabel').waitFor();
    await page.click('#rap-besi');
    const dh = dialogBerjudul(page, 'Harga besi per diameter (RAP)');
    await dh.locator('#besi-harga-tabel').waitFor();
    assert.equal(await dh.locator('input[aria-label="Harga per batang D13"]').isEnabled(), true);
    await dh.locator('input[aria-label="Harga per batang D13"]').fill(ukuran === 'desktop' ? '175.000' : '180.000');
    await dh.locator('input[aria-label="Harga per batang D13"]').press('Enter');
    await pesanTampil(page, 'Harga besi disimpan; RAP draf dihitung ulang.');
    await dh.locator('#besi-harga-pekerjaan', { hasText: 'Kolom K1' }).waitFor();
    const muat = catatOp(page, 'rap.daftar');
    await dh.locator('button:has-text("Tutup")').click();
    await tenang(page);
    assert.ok(muat.length >= 1, ukuran);
    assert.ok(await tidakMelebar(page), ukuran);

    // The diameter dialog of the purchase-units page: a new plain 16 mm.
    const varian = (await op('besi.ringkas', { proyek_id: id, versi_id: '' })).varian;
    const polos = varian.find((x) => x.kode === 'Ø12');
    if (ukuran === 'desktop') {
      await page.evaluate(([pid, induk]) => globalThis.KESTROVA.LAYAR.ubahDiameter(pid, { induk, nama: 'Besi beton polos' }), [id, polos.induk]);
      const dd = dialogBerjudul(page, 'Tambah diameter — Besi beton polos');
      assert.equal(await dd.locator('select[name=ulir]').inputValue(), '0');
      assert.equal(await dd.locator('input[name=panjang]').inputValue(), '12');
      await dd.locator('input[name=ukuran]').fill('16');
      await dd.locator('button:has-text("Simpan")').click();
      await pesanTampil(page, 'Diameter disimpan.');
      assert.ok((await op('besi.ringkas', { proyek_id: id, versi_id: '' })).varian.some((x) => x.kode === 'Ø16'));
      // an existing one: switched off
      await page.evaluate(([pid, x]) => globalThis.KESTROVA.LAYAR.ubahDiameter(pid, { id: x.id, nama: x.nama, panjang: x.panjang }), [id, polos]);
      const de = dialogBerjudul(page, 'Besi polos Ø12');
      assert.equal(await de.locator('input[name=aktif]').isChecked(), true);
      await de.locator('input[name=panjang]').fill('abc');
      await de.locator('button:has-text("Simpan")').click();
      await de.locator('.galat-form').waitFor();
      await de.locator('input[name=panjang]').fill('9');
      await de.locator('input[name=aktif]').uncheck();
      await de.locator('button:has-text("Simpan")').click();
      await pesanTampil(page, 'Diameter disimpan.');
      assert.ok(!(await op('besi.ringkas', { proyek_id: id, versi_id: '' })).varian.find((x) => x.kode === 'Ø12').aktif);
    }
    await ctx.close();
  }

  // A user who may only read: no edit buttons, disabled fields, rows with a method open read-only.
  await op('peran.ubah', { peran: 'logistik', semua_proyek: true });
  await op('peran.ubah', { peran: 'logistik', bagian: 'proyek', hak: 'L' });
  await op('pengguna.simpan', { nama: 'Joko Mandor', login: 'joko', sandi: 'sandi-joko-1', peran: ['logistik'] });
  const sesiJoko = (await op('sesi.masuk', { login: 'joko', sandi: 'sandi-joko-1' }, '')).sesi;
  const ctx = await browser.newContext({ viewport: UKURAN[1][1] });
  const page = await halamanMasuk(ctx, prog, sesiJoko);
  await bukaBesi(page, id);
  await page.locator('#besi-pekerjaan').waitFor();
  assert.equal(await page.locator('#besi-versi-baru, #besi-impor, #besi-tetapkan').count(), 0);
  assert.equal(await page.locator('#besi-lewatan').isDisabled(), true);
  assert.equal(await page.locator('#besi-sisa').isDisabled(), true);
  await page.locator('#besi-pekerjaan tr[data-item]', { hasText: 'Kolom K1' }).click();
  const ro = dialogBerjudul(page, 'Rincian besi — I.1 Kolom K1');
  assert.equal(await ro.locator('.kki button').allInnerTexts().then((t) => t.join('|')), 'Tutup');
  assert.equal(await ro.locator('#besi-editor[data-sedang-isi]').count(), 0);
  assert.ok(await tidakMelebar(page));
  await ctx.close();
});

test('Besi: diameter yang sudah nonaktif, persen tersimpan dikirim apa adanya, teks bukan markah', { skip: lewati }, async () => {
  const id = await proyekBesi('Gudang Nonaktif');
  const v = await op('besi.versi_baru', { proyek_id: id, jenis: 'tender', gambar: 'S-01' });
  const r = await op('besi.ringkas', { proyek_id: id, versi_id: v.id });
  const kolom = r.pekerjaan.find((x) => x.uraian === 'Kolom K1');
  const balok = r.pekerjaan.find((x) => x.uraian === 'Balok B1');
  await op('besi.item_simpan', { versi_id: v.id, item_id: kolom.item_id, cara: 'potong', potong: [{ elemen: '<img src=x onerror="window.kena=1">K1', varian: 'D10', batang: 4, panjang: 3 }] });
  await op('besi.item_simpan', { versi_id: v.id, item_id: balok.item_id, cara: 'persen', persen: [{ varian: 'D13', persen: 33.33333 }, { varian: 'D16', persen: 66.66667 }] });
  const d10 = r.varian.find((x) => x.kode === 'D10');
  await op('besi.varian_simpan', { proyek_id: id, id: d10.id, panjang: '12', aktif: false });
  const ctx = await browser.newContext({ viewport: UKURAN[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  await bukaBesi(page, id);

  // The stored line keeps D10 as a marked choice; saving names the refusal.
  await page.locator('#besi-pekerjaan tr[data-item]', { hasText: 'Kolom K1' }).click();
  const ek = dialogBerjudul(page, 'Rincian besi — I.1 Kolom K1');
  const pilih = ek.locator('#besi-tabel-potong select[aria-label=Diameter]').first();
  assert.equal(await pilih.inputValue(), 'D10');
  assert.equal(await pilih.locator('option:checked').innerText(), 'D10 (nonaktif)');
  assert.equal(await ek.locator('input[aria-label=Elemen]').first().inputValue(), '<img src=x onerror="window.kena=1">K1');
  await ek.locator('button:has-text("Simpan")').click();
  await ek.locator('.galat-form', { hasText: 'Diameter D10 dinonaktifkan di proyek ini.' }).waitFor();
  await ek.locator('button:has-text("Batal")').click();

  // Untouched percentages go back as stored, not as their three decimals.
  const kirim = catatOp(page, 'besi.item_simpan');
  await page.locator('#besi-pekerjaan tr[data-item]', { hasText: 'Balok B1' }).click();
  const eb = dialogBerjudul(page, 'Rincian besi — I.2 Balok B1');
  assert.equal(await eb.locator('input[aria-label="Persen D13"]').inputValue(), '33,333');
  await eb.locator('button:has-text("Simpan")').click();
  await pesanTampil(page, 'Rincian besi disimpan.');
  const persen = Object.fromEntries(kirim[0].persen.filter((x) => x.persen !== '').map((x) => [x.varian, x.persen]));
  assert.deepEqual(persen, { D13: 33.33333, D16: 66.66667 });

  // The print shows the element as text.
  await page.click('#besi-cetak');
  await page.locator('.kertas td', { hasText: '<img src=x onerror="window.kena=1">K1' }).waitFor();
  assert.equal(await page.locator('.kertas img').count(), 0);
  assert.equal(await page.evaluate(() => window.kena), undefined);
  await ctx.close();
});

test('Besi: kata di jumlah elemen menolak barisnya; file yang diperbaiki dipilih lagi dibaca ulang', { skip: lewati }, async () => {
  const id = await proyekBesi('Gudang Kata');
  const v = await op('besi.versi_baru', { proyek_id: id, jenis: 'tender', gambar: 'S-01' });
  const ctx = await browser.newContext({ viewport: UKURAN[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  await bukaBesi(page, id);
  await page.click('#besi-impor');
  const di = dialogBerjudul(page, 'Impor Excel bestat');
  const bestat = (jumlah, name = 'bestat.csv') => ({ name, mimeType: 'text/csv', buffer: Buffer.from([
    'Pekerjaan;Elemen;Jml Elemen;Dia (mm);Jml Tul;Pjg Pot (mm)',
    'Kolom K1;K1 pokok;' + jumlah + ';D16;8;3450',
  ].join('\n') + '\n') });
  await di.locator('#besi-impor-file').setInputFiles(bestat('dua'));
  await di.locator('#besi-impor-nama', { hasText: 'File dibaca: bestat.csv' }).waitFor();
  // emptied after the read: choosing the same file again is a new choice
  assert.equal(await di.locator('#besi-impor-file').inputValue(), '');
  await di.locator('#besi-impor-periksa').click();
  await di.locator('#besi-impor-ringkas', { hasText: '0 baris terbaca' }).waitFor();
  assert.equal(await di.locator('#besi-impor-salah').innerText(), 'baris 2: jumlah elemen "dua" bukan angka');
  // The file, mended, chosen again in the same dialog (saved under a copy's
  // name, so that the line shows when the new read is done).
  await di.locator('#besi-impor-file').setInputFiles(bestat('2', 'bestat (2).csv'));
  await di.locator('#besi-impor-nama', { hasText: 'File dibaca: bestat (2).csv' }).waitFor();
  assert.equal(await di.locator('#besi-impor-hasil').innerText(), '');
  await di.locator('#besi-impor-periksa').click();
  await di.locator('#besi-impor-ringkas', { hasText: '1 baris terbaca → I.1 Kolom K1 (1)' }).waitFor();
  assert.equal(await di.locator('#besi-impor-salah').count(), 0);
  // Without the file's column of work items, the target item, chosen by
  // search by keyboard, takes the rows; it stays chosen when the form is
  // drawn anew.
  await di.locator('select[name=kol_pekerjaan]').selectOption('-1');
  const tujuan = di.locator('.isian-item');
  assert.equal(await tujuan.locator('button').first().innerText(), '— dari kolom pekerjaan —');
  await pilihItemKetik(page, tujuan, 'balok', { cocok: '1 pekerjaan cocok.' });
  await di.locator('input[name=baris_mulai]').fill('2');
  await di.locator('input[name=baris_mulai]').dispatchEvent('change');
  assert.equal(await tujuan.locator('button').first().innerText(), 'I.2 Balok B1');
  const periksa = catatOp(page, 'besi.impor_terapkan');
  await di.locator('#besi-impor-periksa').click();
  await di.locator('#besi-impor-ringkas', { hasText: '1 baris terbaca → I.2 Balok B1 (1)' }).waitFor();
  await di.locator('button:has-text("Impor")').click();
  await pesanTampil(page, 'Impor bestat: 1 baris ke 1 pekerjaan.');
  const b1 = (await op('besi.ringkas', { proyek_id: id, versi_id: v.id })).pekerjaan.find((x) => x.uraian === 'Balok B1');
  assert.deepEqual(periksa.map((a) => a.item_id), [b1.item_id, b1.item_id]);
  assert.deepEqual(b1.potong.map((r) => [r.elemen, r.jumlah_elemen, r.batang]), [['K1 pokok', 2, 8]]);
  await ctx.close();
});

// The price table of the rebar dialog like every self-saving table: Enter
// selects the next diameter's price, a click into it keeps it selected, and
// the price typed is the one stored (not joined to the one shown).
test('Besi: Enter lalu klik ke harga diameter berikutnya, harga yang diketik yang tersimpan', { skip: lewati }, async () => {
  const id = await proyekBesi('Gedung Harga Klik');
  const [a, b] = (await op('besi.harga', { proyek_id: id })).varian.filter((x) => x.aktif !== false);
  await op('besi.harga_ubah', { proyek_id: id, varian: b.kode, harga_batang: 175000 });
  const ctx = await browser.newContext({ viewport: UKURAN[0][1] });
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, '#/proyek/' + encodeURIComponent(id) + '/rap');
  await page.locator('#rap-tabel').waitFor();
  await page.click('#rap-besi');
  const dh = dialogBerjudul(page, 'Harga besi per diameter (RAP)');
  const harga = (v) => dh.locator(`input[aria-label="Harga per batang ${v.kode}"]`);
  await harga(a).click();
  await page.keyboard.type('95000');
  await page.keyboard.press('Enter');
  await pesanTampil(page, 'Harga besi disimpan; RAP draf dihitung ulang.');
  await tenang(page);
  assert.equal(await harga(b).evaluate((x) => x === document.activeElement), true);
  await harga(b).click();
  assert.deepEqual(await harga(b).evaluate((x) => [x.selectionStart, x.selectionEnd, x.value.length]), [0, 7, 7]);
  await page.keyboard.type('180000');
  await page.keyboard.press('Enter');
  await pesanTampil(page, 'Harga besi disimpan; RAP draf dihitung ulang.');
  await tenang(page);
  const simpan = (await op('besi.harga', { proyek_id: id })).varian;
  assert.deepEqual([a, b].map((v) => simpan.find((x) => x.kode === v.kode).harga_batang), [95000, 180000]);
  await ctx.close();
});
