// The project list, the new-project dialog and the RAB tab with its dialogs,
// in a real browser against the program. Only states the program cannot
// reach by itself (a sector without library, a contract-frozen price, a
// failing list, a large database) are answered through page.route.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, jawabOp, ke, pesanTampil, catatOp as catat, panggilPasti, tenang, tungguOp } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, browser, sesi;
before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

const UKURAN = [['desktop', { width: 1280, height: 800 }], ['ponsel', { width: 390, height: 844 }]];
const LOKASI = 'Kab. Bandung';

const op = (nama, args, s = sesi) => panggilPasti(prog, nama, args, s);
const rp = (page, x) => page.evaluate((n) => globalThis.KESTROVA.rp(n), x);
// The arguments of every call of one operation made by the page.
async function bukaRab(ctx, id) {
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, '#/proyek/' + id + '/rab');
  await page.locator('#tabel-rab, #rab-kosong').first().waitFor();
  return page;
}
const rekap = (page) => page.locator('#rekap-rab').innerText();
const fokus = (page) => page.evaluate(() => {
  const a = document.activeElement;
  return a && a.dataset ? [a.dataset.item || null, a.dataset.kolom || null] : [null, null];
});

test('daftar kosong, proyek baru dari contoh, dan daftar proyek', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    const dlg = page.locator('.dialog');
    if (ukuran === 'desktop') {
      // Nothing yet: the card offers the dialog, empty or from the first sample.
      const kosong = page.locator('#proyek-kosong');
      await kosong.getByText('Belum ada proyek').waitFor();
      assert.match(await kosong.innerText(), /Buat proyek baru dari nol, atau mulai dari contoh proyek/);
      assert.deepEqual(await kosong.locator('button').allInnerTexts(), ['+ Proyek baru', 'Mulai dari contoh', 'Buka file .kestrova…']);
      await kosong.locator('button:has-text("Mulai dari contoh")').click();
      await dlg.getByRole('heading', { name: 'Proyek baru' }).waitFor();
      assert.equal(await dlg.locator('select[name=contoh]').inputValue(), 'r1');
      assert.equal(await page.evaluate(() => document.activeElement.getAttribute('name')), 'nama');
      assert.equal(await dlg.locator('select[name=jenis]').inputValue(), 'pemerintah');
      assert.equal(await dlg.locator('select[name=sektor]').inputValue(), 'ck');
      assert.equal(await dlg.locator('input[name=tahun]').inputValue(), String(new Date().getFullYear()));
      // Checked before the server is asked, shown inside the dialog.
      await dlg.locator('button:has-text("Buat proyek")').click();
      await dlg.locator('.galat-form', { hasText: 'Nama proyek wajib diisi.' }).waitFor();
      await dlg.locator('input[name=nama]').fill('Rumah Dinas Kepala Desa');
      await dlg.locator('button:has-text("Buat proyek")').click();
      await dlg.locator('.galat-form', { hasText: 'Pilih kabupaten/kota lokasi proyek — harga upah, bahan, dan alat diambil dari lokasi ini. Tanpa lokasi semua harga satuan Rp 0.' }).waitFor();
      await dlg.locator('input[name=pemilik]').fill('Pemerintah Desa Sukamaju');
    } else {
      await page.locator('#tabel-proyek').waitFor();
      assert.equal(await page.locator('.kepala-daftar').getByText('1 proyek').count(), 1);
      await page.click('button:has-text("+ Proyek baru")');
      await dlg.getByRole('heading', { name: 'Proyek baru' }).waitFor();
      assert.equal(await dlg.locator('select[name=contoh]').inputValue(), '');
      await dlg.locator('input[name=nama]').fill('Pagar & Paving Balai Desa');
      await dlg.locator('select[name=jenis]').selectOption({ label: 'Swasta' });
      await dlg.locator('select[name=contoh]').selectOption({ label: 'Contoh: Pagar Keliling 100 m dan Paving Halaman 400 m² (20 pekerjaan)' });
    }
    await dlg.locator('select[aria-label=Provinsi]').selectOption({ label: 'Jawa Barat' });
    await dlg.locator('select[aria-label="Kabupaten/kota"]').selectOption(LOKASI);
    await dlg.locator('button:has-text("Buat proyek")').click();
    await pesanTampil(page, 'Proyek dibuat.');
    await page.locator('#tabel-rab').waitFor();
    const id = await page.evaluate(() => decodeURIComponent(location.hash.split('/')[2]));
    assert.equal(await page.evaluate(() => location.hash.split('/')[3]), 'rab');
    const pr = (await op('proyek.buka', { id })).proyek;
    const rab = await op('proyek.hitung', { id });
    const nItem = ukuran === 'desktop' ? 71 : 20;
    assert.deepEqual([pr.sektor, pr.lokasi, pr.jenis, rab.jumlah_item], ['ck', LOKASI, ukuran === 'desktop' ? 'pemerintah' : 'swasta', nItem]);
    // Every item is drawn once its slice is scrolled into view.
    await page.waitForFunction((n) => {
      const sisa = document.querySelector('#tabel-rab .sisa-daftar');
      if (sisa) sisa.scrollIntoView();
      return document.querySelectorAll('#tabel-rab tr.item').length >= n;
    }, nItem, { polling: 'raf' });
    assert.equal(await page.locator('#tabel-rab tr.item').count(), nItem);
    await page.locator('.alat-rab', { hasText: nItem + ' pekerjaan · BU&K 10% sudah termasuk di harga satuan' }).waitFor();
    assert.equal(await page.locator('#total-atas').innerText(), await rp(page, rab.total));

    // Back on the list: the new project in the server's order, a row opens its RAB.
    await ke(page, '#/');
    const baris = page.locator('#tabel-proyek tbody tr[data-id="' + id + '"]');
    await baris.waitFor();
    const sel = await baris.locator('td').allInnerTexts();
    assert.deepEqual(sel.map((t) => t.split('\n').pop()), [
      pr.nama, 'Penawaran', ukuran === 'desktop' ? 'Proyek pemerintah' : 'Swasta', LOKASI, String(new Date().getFullYear()), String(nItem),
      await rp(page, rab.total), sel[7].split('\n').pop()]);
    assert.match(sel[7], /\d{4} \d{2}\.\d{2}$/);
    assert.equal(await page.locator('#tabel-proyek tbody tr').first().getAttribute('data-id'), id);
    await baris.focus();
    await page.keyboard.press('Enter');
    await page.waitForFunction((x) => location.hash === '#/proyek/' + encodeURIComponent(x) + '/rab', id);
    await page.locator('#tabel-rab').waitFor();
    await ctx.close();
  }
});

test('volume diubah di tabel: Enter mengirim sekali dan pindah ke volume berikut lintas bagian', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const id = (await op('proyek.buat', { nama: 'Volume ' + ukuran, lokasi: LOKASI, contoh: 'pgr' })).id;
    const awal = await op('proyek.hitung', { id });
    const [b1, b2] = awal.bagian;
    const akhirB1 = b1.item[b1.item.length - 1];
    const ctx = await browser.newContext({ viewport });
    const page = await bukaRab(ctx, id);
    const kirim = catat(page, 'item.ubah');
    const vol = (it) => page.locator(`input[data-item="${it.id}"][data-kolom=volume]`);
    assert.equal(await vol(akhirB1).inputValue(), await page.evaluate((v) => globalThis.KESTROVA.ang(v), akhirB1.volume));

    // Indonesian grouping goes to the server as typed; totals and words follow.
    await vol(akhirB1).fill('1.234,5');
    // The focus moves on at once; the total is read once the server took the value.
    await tungguOp(page, 'item.ubah', () => vol(akhirB1).press('Enter'));
    await page.waitForFunction((x) => document.activeElement.dataset.item === x && document.activeElement.isConnected, b2.item[0].id);
    const baru = await op('proyek.hitung', { id });
    await page.locator('#rekap-rab', { hasText: baru.terbilang }).waitFor();
    assert.equal(kirim.length, 1);
    assert.deepEqual(kirim[0], { id: akhirB1.id, volume: '1.234,5', _awal: { volume: akhirB1.volume } });
    assert.notEqual(baru.terbilang, awal.terbilang);
    assert.equal(await vol(akhirB1).inputValue(), '1.234,5');
    assert.equal(await page.locator(`tr[data-item="${akhirB1.id}"] td[data-l=Jumlah]`).innerText(),
      await rp(page, baru.bagian[0].item[b1.item.length - 1].jumlah));
    assert.match(await rekap(page), new RegExp('Total\\s+' + (await rp(page, baru.total)).replace(/\./g, '\\.')));
    assert.equal(await page.locator('#total-atas').innerText(), await rp(page, baru.total));
    // The redrawn field of the next item has the focus with its text selected.
    assert.deepEqual(await fokus(page), [b2.item[0].id, 'volume']);
    assert.equal(await page.evaluate(() => document.activeElement.selectionEnd - document.activeElement.selectionStart),
      (await vol(b2.item[0]).inputValue()).length);

    if (ukuran === 'desktop') {
      // Unchanged: Enter only moves on, leaving the field sends nothing.
      await page.keyboard.press('Enter');
      await page.waitForFunction((x) => document.activeElement.dataset.item === x, b2.item[1].id);
      await page.keyboard.press('Tab');
      // Escape puts the shown value back and sends nothing.
      await vol(b2.item[2]).fill('99');
      await vol(b2.item[2]).press('Escape');
      assert.equal(await vol(b2.item[2]).inputValue(), await page.evaluate((v) => globalThis.KESTROVA.ang(v), b2.item[2].volume));
      assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BODY');
      await tenang(page);
      assert.equal(kirim.length, 1);

      // A refusal shows the server's message and puts the shown value back.
      await vol(b2.item[2]).fill('-5');
      await vol(b2.item[2]).press('Enter');
      await pesanTampil(page, 'Volume tidak boleh negatif.');
      await page.waitForFunction((x) => !document.querySelector(`input[data-item="${x}"]`).hasAttribute('data-simpan'), b2.item[2].id);
      assert.equal(await vol(b2.item[2]).inputValue(), await page.evaluate((v) => globalThis.KESTROVA.ang(v), b2.item[2].volume));
      assert.equal(kirim.length, 2);

      // A change (leaving the field) saves without moving on.
      await vol(b2.item[3]).fill('7');
      await page.locator('#tabel-rab thead').click();
      await page.waitForFunction((x) => document.querySelector(`input[data-item="${x}"]`).getAttribute('data-awal') === '7', b2.item[3].id);
      assert.deepEqual(kirim.slice(2), [{ id: b2.item[3].id, volume: '7', _awal: { volume: b2.item[3].volume } }]);
    }
    await ctx.close();
  }
});

test('tambah pekerjaan dari AHSP dan sebagai item bebas', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const id = (await op('proyek.buat', { nama: 'Tambah ' + ukuran, lokasi: LOKASI })).id;
    const bagian = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan Tanah' })).id;
    const ctx = await browser.newContext({ viewport });
    const page = await bukaRab(ctx, id);
    const cari = catat(page, 'ahsp.cari');
    const tambah = catat(page, 'item.tambah');
    await page.click('button:has-text("+ Tambah pekerjaan")');
    const dlg = page.locator('.dialog');
    await dlg.getByRole('heading', { name: 'Tambah pekerjaan — I. Pekerjaan Tanah' }).waitFor();
    // The search runs at once: the whole library, more than one list shows.
    const semua = await op('ahsp.cari', { proyek_id: id, q: '', batas: 80, sumber: '' });
    await dlg.locator('.keterangan-cari', { hasText: 'Menampilkan ' + semua.hasil.length + ' dari ' + semua.jumlah.toLocaleString('id-ID') + ' AHSP — persempit pencarian.' }).waitFor();
    assert.equal(await dlg.locator('.butir-ahsp').count(), semua.hasil.length);
    assert.deepEqual(cari[0], { proyek_id: id, q: '', batas: 80, sumber: '' });
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Cari AHSP');

    if (ukuran === 'desktop') {
      // More matches than shown (the built-in library alone has fewer than
      // 80): the line asks to narrow the search, after the server's note.
      await page.route('**/api/ahsp.cari', async (route) => {
        const j = await (await route.fetch()).json();
        j.hasil.jumlah = 1250;
        j.hasil.catatan = 'Mutu K dikonversi: f\'c 20 MPa';
        await route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(j) });
      }, { times: 1 });
      await dlg.locator('input[type=search]').fill('beton');
      await dlg.locator('.keterangan-cari', { hasText: /^Mutu K dikonversi: f'c 20 MPa · Menampilkan \d+ dari 1\.250 AHSP — persempit pencarian\.$/ }).waitFor();
      await dlg.locator('input[type=search]').fill('');
      await dlg.locator('.keterangan-cari', { hasText: 'Menampilkan ' + semua.hasil.length + ' dari ' + semua.jumlah.toLocaleString('id-ID') + ' AHSP — persempit pencarian.' }).waitFor();
      await dlg.locator('button:has-text("Tambahkan ke RAB")').click();
      await dlg.locator('.galat-form', { hasText: 'Pilih AHSP dari daftar dulu.' }).waitFor();
      // One search 180 ms after the last key, and one per change of source.
      const sebelum = cari.length;
      // Six keystrokes in one go (real typing on a busy machine can pause
      // longer than the debounce between keys).
      // The unfiltered list reads the same as the filtered one, so the test
      // waits for the search's reply, not for the text.
      await tungguOp(page, 'ahsp.cari', () => dlg.locator('input[type=search]').evaluate((el) => {
        for (let i = 1; i <= 'galian'.length; i++) {
          el.value = 'galian'.slice(0, i);
          el.dispatchEvent(new Event('input', { bubbles: true }));
        }
      }));
      await dlg.locator('.keterangan-cari', { hasText: /^[\d.]+ AHSP · CK-2025 \(AHSP Cipta Karya 2025, Permen PUPR 8\/2023\)$/ }).waitFor();
      await tenang(page);
      assert.equal(cari.length, sebelum + 1);
      assert.equal(cari.at(-1).q, 'galian');
      await dlg.locator('.seg button:has-text("Analisa sendiri & perusahaan")').click();
      await dlg.locator('.keterangan-cari', { hasText: /^0 AHSP · / }).waitFor();
      assert.equal(cari.at(-1).sumber, 'sendiri');
      await dlg.locator('.seg button:has-text("AHSP PUPR")').click();
    } else {
      await dlg.locator('input[type=search]').fill('galian tanah pondasi');
    }
    // The list once the last search has answered: the server's rows in its order.
    const [q, sumber] = ukuran === 'desktop' ? ['galian', 'pupr'] : ['galian tanah pondasi', ''];
    const harap = (await op('ahsp.cari', { proyek_id: id, q, batas: 80, sumber })).hasil.map((a) => a.kode);
    await page.waitForFunction((k) => [...document.querySelectorAll('.butir-ahsp')].map((b) => b.dataset.kode).join() === k.join(), harap);
    assert.deepEqual([cari.at(-1).q, cari.at(-1).sumber], [q, sumber]);
    const pilihan = (await op('ahsp.cari', { proyek_id: id, q, batas: 80, sumber })).hasil[0];
    await dlg.locator(`.butir-ahsp[data-kode="${pilihan.kode}"]`).click();
    await dlg.locator('.terpilih-ahsp', { hasText: pilihan.kode + ' ' + pilihan.uraian + ' · perkiraan ' }).waitFor();
    await dlg.locator('.terpilih-ahsp label', { hasText: 'Volume (' + pilihan.satuan + ')' }).waitFor();
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('name')), 'volume');
    await page.keyboard.type('12,5');
    await page.keyboard.press('Enter');
    await pesanTampil(page, 'Pekerjaan ditambahkan.');
    assert.equal(await page.locator('.latar').count(), 0);
    assert.deepEqual(tambah, [{ proyek_id: id, bagian_id: bagian, kode: pilihan.kode, volume: '12,5', uraian: '' }]);
    const baris = page.locator('#tabel-rab tr.item').first();
    await baris.locator('td[data-l="Kode AHSP"]', { hasText: pilihan.kode }).waitFor();
    assert.equal(await baris.locator('input[data-kolom=volume]').inputValue(), '12,5');
    assert.equal((await op('proyek.hitung', { id })).bagian[0].item[0].volume, 12.5);

    // A free item: its five fields, "Subkon" chosen unless changed.
    await page.click('button:has-text("+ Tambah pekerjaan")');
    await dlg.locator('.seg-mode button:has-text("Item bebas")').click();
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('name')), 'uraian');
    assert.equal(await dlg.locator('select[name=jenis_biaya]').inputValue(), 'subkon');
    await dlg.locator('input[name=uraian]').fill('Sewa crane 25 ton');
    await dlg.locator('input[name=satuan]').fill('hari');
    await dlg.locator('input[name=volume]').fill('3');
    await dlg.locator('input[name=hs_manual]').fill('4.500.000');
    await dlg.locator('select[name=jenis_biaya]').selectOption('sewa');
    await dlg.locator('button:has-text("Tambahkan ke RAB")').click();
    await pesanTampil(page, 'Pekerjaan ditambahkan.');
    assert.deepEqual(tambah[1], { proyek_id: id, bagian_id: bagian, uraian: 'Sewa crane 25 ton', satuan: 'hari', volume: '3', hs_manual: '4.500.000', jenis_biaya: 'sewa' });
    const bebas = page.locator('#tabel-rab tr.item', { hasText: 'Sewa crane 25 ton' });
    await bebas.locator('.lencana', { hasText: 'bebas · Sewa' }).waitFor();
    assert.equal(await bebas.locator('input[data-kolom=hs]').inputValue(), '4.500.000');
    assert.equal(await bebas.locator('td[data-l=Jumlah]').innerText(), 'Rp 13.500.000');

    if (ukuran === 'desktop') {
      // A refusal stays in the dialog with what was typed.
      await page.click('button:has-text("+ Tambah pekerjaan")');
      await dlg.locator('.seg-mode button:has-text("Item bebas")').click();
      await dlg.locator('input[name=satuan]').fill('ls');
      await dlg.locator('button:has-text("Tambahkan ke RAB")').click();
      await dlg.locator('.galat-form', { hasText: 'Uraian pekerjaan wajib diisi.' }).waitFor();
      assert.equal(await dlg.locator('input[name=satuan]').inputValue(), 'ls');
      await page.keyboard.press('Escape');
    }
    await ctx.close();
  }
});

test('harga item bebas: enam tanpa harga, harga dikosongkan, teks dari server tetap teks', { skip: lewati }, async () => {
  const id = (await op('proyek.buat', { nama: 'Item bebas', lokasi: LOKASI })).id;
  const bagian = (await op('bagian.tambah', { proyek_id: id, nama: 'Lumsum' })).id;
  const jahat = '<img src=x onerror="window.__xss=1">';
  const nama = ['Mobilisasi', 'SMKK', jahat, 'Uji tekan beton', 'Papan nama', 'Demobilisasi'];
  for (const uraian of nama) await op('item.tambah', { proyek_id: id, bagian_id: bagian, uraian, satuan: 'ls', volume: 1 });
  const berharga = (await op('item.tambah', { proyek_id: id, bagian_id: bagian, uraian: 'Sewa genset', satuan: 'hari', volume: 2, hs_manual: 150000 })).id;
  const ctx = await browser.newContext();
  const page = await bukaRab(ctx, id);
  const kirim = catat(page, 'item.ubah');
  assert.equal(await page.locator('#rab-tanpa-harga').innerText(),
    '6 pekerjaan belum punya harga satuan (Rp 0): Mobilisasi, SMKK, ' + jahat + ', Uji tekan beton, …. Ketik harganya di kolom Harga satuan, atau klik "Pilih AHSP".');
  assert.equal(await page.locator('#tabel-rab td.uraian', { hasText: 'onerror' }).innerText(), jahat);
  assert.equal(await page.evaluate(() => window.__xss), undefined);
  // Every free item, priced or not, can still receive an analysis.
  assert.equal(await page.locator('#tabel-rab button:has-text("Pilih AHSP")').count(), 7);

  // Emptying a price clears it (null), with the price as loaded as _awal.
  const harga = page.locator(`input[data-item="${berharga}"][data-kolom=hs]`);
  assert.equal(await harga.inputValue(), '150.000');
  await harga.fill('');
  await harga.press('Enter');
  await page.locator('#rab-tanpa-harga', { hasText: /^7 pekerjaan/ }).waitFor();
  assert.deepEqual(kirim, [{ id: berharga, hs_manual: null, _awal: { hs_manual: 150000 } }]);
  assert.equal(await harga.inputValue(), '');
  assert.equal(await harga.getAttribute('placeholder'), 'isi harga');
  assert.equal(await harga.getAttribute('title'), 'Harga satuan sudah termasuk BU&K');
  // Typed with grouping, sent as typed; the emptied price was loaded as none.
  await harga.fill('175.000');
  await harga.press('Tab');
  await page.waitForFunction((x) => document.querySelector(`input[data-item="${x}"][data-kolom=hs]`).getAttribute('data-awal') === '175.000', berharga);
  assert.deepEqual(kirim[1], { id: berharga, hs_manual: '175.000', _awal: { hs_manual: null } });
  assert.equal(await page.locator(`tr[data-item="${berharga}"] td[data-l=Jumlah]`).innerText(), 'Rp 350.000');
  await ctx.close();
});

test('rincian analisa, harga ketik pada item ber-AHSP, dan aksi bagian dan pekerjaan', { skip: lewati }, async () => {
  const id = (await op('proyek.buat', { nama: 'Aksi', lokasi: LOKASI, contoh: 'pgr' })).id;
  const awal = await op('proyek.hitung', { id });
  const [b1, b2, b3] = awal.bagian;
  const diketik = b2.item[1];
  await op('item.ubah', { id: diketik.id, hs_manual: 99000 });
  await op('proyek.ubah', { id, rhs: 100 });
  // The labourer unpriced: every analysis using it is incomplete.
  await op('harga.ubah', { proyek_id: id, kode: 'L.01', harga: 0 });
  const ctx = await browser.newContext();
  const page = await bukaRab(ctx, id);
  const dlg = page.locator('.dialog');

  // Incomplete analyses: the notice lists four with their numbers and links to the prices.
  const kurang = page.locator('#rab-kurang-harga');
  assert.match(await kurang.innerText(), new RegExp('^\\d+ pekerjaan memakai komponen yang belum berharga, sehingga harga satuannya kurang: I\\.1 ' +
    b1.item[0].uraian + ', I\\.2 .*, …\\.'));
  assert.equal(await kurang.locator('a').getAttribute('href'), '#/proyek/' + id + '/harga');
  // An analysed item with a typed price shows it as text, without the link.
  const selHs = (it) => page.locator(`tr[data-item="${it.id}"] td.hs`);
  assert.equal(await selHs(diketik).locator('button, input').count(), 0);
  assert.equal(await selHs(diketik).innerText(), '99.000,00');
  assert.equal(await selHs(b2.item[0]).getAttribute('title'), 'Ada komponen tanpa harga');

  const it = b1.item[0];
  const rinci = await op('ahsp.rinci', { proyek_id: id, kode: it.kode });
  const [dasar, oh, hs] = await page.evaluate((r) => [r.dasar, r.oh, r.hs].map((x) => globalThis.KESTROVA.rp2(x).replace(/\./g, '\\.')), rinci);
  await selHs(it).locator('button.hs-link').click();
  await dlg.getByRole('heading', { name: rinci.uraian }).waitFor();
  const teks = await dlg.innerText();
  assert.match(teks, new RegExp(it.kode.replace(/\./g, '\\.') + ' · per 1 ' + rinci.satuan));
  assert.match(teks, /Upah\n/);
  assert.match(teks, /belum berharga/);
  assert.match(teks, new RegExp('Jumlah upah, bahan, alat\\s+' + dasar + '\n'));
  assert.match(teks, new RegExp('Biaya umum dan keuntungan 10%\\s+' + oh + '\n'));
  assert.match(teks, new RegExp('Harga satuan pekerjaan\\s+' + hs + ' \\(dibulatkan Rp 100\\)'));
  assert.equal(rinci.hs % 100, 0);
  assert.deepEqual(await dlg.locator('thead th').allInnerTexts(), ['Uraian', 'Kode', 'Satuan', 'Koefisien', 'Harga satuan', 'Jumlah']);
  await dlg.locator('button:has-text("Ubah harga dasar")').click();
  await page.waitForFunction((x) => location.hash === '#/proyek/' + x + '/harga', id);
  await page.locator('.tab-bar a.aktif', { hasText: 'Harga dasar' }).waitFor();
  await ke(page, '#/proyek/' + id + '/rab');
  await page.locator('#tabel-rab').waitFor();

  // Arrows: none up on the first, none down on the last.
  const aksi = (sel) => page.locator(sel + ' td.aksi button').evaluateAll((b) => b.map((x) => x.title));
  assert.deepEqual(await aksi(`tr[data-bagian="${b1.id}"]`), ['Ubah nama bagian', 'Turunkan', 'Hapus bagian']);
  assert.deepEqual(await aksi(`tr[data-bagian="${b3.id}"]`), ['Ubah nama bagian', 'Naikkan', 'Hapus bagian']);
  assert.deepEqual(await aksi(`tr[data-item="${b1.item[0].id}"]`), ['Turunkan', 'Ubah uraian', 'Hapus pekerjaan']);
  const pindah = catat(page, 'item.pindah');
  await page.click(`tr[data-item="${b1.item[0].id}"] button[title=Turunkan]`);
  await page.waitForFunction((x) => document.querySelector('#tabel-rab tr.item').dataset.item === x, b1.item[1].id);
  assert.deepEqual(pindah, [{ id: b1.item[0].id, arah: 1 }]);
  await page.click(`tr[data-bagian="${b3.id}"] button[title=Naikkan]`);
  await page.waitForFunction((x) => document.querySelectorAll('#tabel-rab tr.bagian')[1].dataset.bagian === x, b3.id);

  // Renaming: the question starts with the current text.
  await page.click(`tr[data-bagian="${b1.id}"] button[title="Ubah nama bagian"]`);
  await dlg.getByRole('heading', { name: 'Ubah nama bagian' }).waitFor();
  assert.equal(await dlg.locator('input').inputValue(), b1.nama);
  await dlg.locator('input').fill('Persiapan Lapangan');
  await dlg.locator('input').press('Enter');
  await page.locator(`tr[data-bagian="${b1.id}"]`, { hasText: 'Persiapan Lapangan' }).waitFor();
  const ubah = catat(page, 'item.ubah');
  await page.click(`tr[data-item="${b1.item[1].id}"] button[title="Ubah uraian"]`);
  await dlg.getByRole('heading', { name: 'Ubah uraian pekerjaan' }).waitFor();
  await dlg.locator('input').fill('Bouwplank keliling');
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator(`tr[data-item="${b1.item[1].id}"] td.uraian`, { hasText: 'Bouwplank keliling' }).waitFor();
  assert.deepEqual(ubah, [{ id: b1.item[1].id, uraian: 'Bouwplank keliling', _awal: { uraian: b1.item[1].uraian } }]);

  // Deleting asks first; the section goes with its items, carrying the revision shown.
  await page.click(`tr[data-item="${b1.item[1].id}"] button[title="Hapus pekerjaan"]`);
  await dlg.getByText('"Bouwplank keliling" akan dihapus dari RAB.').waitFor();
  await dlg.locator('button:has-text("Hapus")').click();
  await page.waitForFunction((x) => !document.querySelector(`tr[data-item="${x}"]`), b1.item[1].id);
  const hapus = catat(page, 'bagian.hapus');
  await page.click(`tr[data-bagian="${b2.id}"] button[title="Hapus bagian"]`);
  await dlg.getByText('Bagian "' + b2.nama + '" beserta ' + b2.item.length + ' pekerjaan di dalamnya akan dihapus.').waitFor();
  await dlg.locator('button:has-text("Hapus")').click();
  await page.waitForFunction((x) => !document.querySelector(`tr[data-bagian="${x}"]`), b2.id);
  assert.equal(hapus.length, 1);
  assert.equal(typeof hapus[0]._revisi, 'number');

  // A new section starts from "Pekerjaan ".
  await page.click('.alat-rab button:has-text("+ Bagian pekerjaan")');
  await dlg.getByRole('heading', { name: 'Bagian pekerjaan baru' }).waitFor();
  assert.equal(await dlg.locator('input').inputValue(), 'Pekerjaan ');
  await page.keyboard.press('End');
  await page.keyboard.type('Finishing');
  await page.keyboard.press('Enter');
  await page.locator('#tabel-rab tr.bagian', { hasText: 'Pekerjaan Finishing' }).waitFor();
  const akhir = await op('proyek.hitung', { id });
  assert.deepEqual(akhir.bagian.map((b) => b.nama), ['Persiapan Lapangan', b3.nama, 'Pekerjaan Finishing']);
  await ctx.close();
});

test('RAB kosong, sektor tanpa pustaka, dan dialog subsistem lain bila sudah ada', { skip: lewati }, async () => {
  const id = (await op('proyek.buat', { nama: 'Saluran Irigasi', sektor: 'sda', lokasi: LOKASI })).id;
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, sesi);
  // The program ships all three libraries; here one is missing.
  await page.route('**/api/proyek.buka', async (route) => {
    const j = await (await route.fetch()).json();
    j.hasil.pustaka_ada = false;
    await route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(j) });
  });
  await ke(page, '#/proyek/' + id + '/rab');
  const kosong = page.locator('#rab-kosong');
  await kosong.getByText('RAB masih kosong').waitFor();
  assert.deepEqual(await kosong.locator('button').allInnerTexts(), ['Impor daftar kuantitas (Excel/PDF)…', '+ Bagian pekerjaan']);
  assert.equal(await kosong.locator('button.utama').count(), 1);
  await page.locator('.peringatan', { hasText: 'Pustaka AHSP sektor proyek ini belum tersedia. Pekerjaan bisa ditambahkan sebagai item bebas dengan harga satuan diisi sendiri.' }).waitFor();
  await kosong.locator('button:has-text("+ Bagian pekerjaan")').click();
  await page.locator('.dialog input').press('Enter');
  await page.locator('#tabel-rab tr.bagian', { hasText: 'Pekerjaan' }).waitFor();

  const cari = catat(page, 'ahsp.cari');
  await page.click('button:has-text("+ Tambah pekerjaan")');
  const dlg = page.locator('.dialog');
  await dlg.locator('.mode-bebas').waitFor();
  assert.equal(await dlg.locator('.mode-ahsp').isHidden(), true);
  assert.equal(await dlg.locator('.seg-mode button:has-text("Dari AHSP")').isDisabled(), true);
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('name')), 'uraian');
  assert.equal(cari.length, 0);
  await page.keyboard.press('Escape');

  // The tender dialogs: a free item's "Pilih AHSP" opens the analysis
  // picker for it, the tool bar's button the BoQ import (what each does
  // once chosen is their own screens' tests).
  await op('item.tambah', { proyek_id: id, bagian_id: (await op('proyek.hitung', { id })).bagian[0].id, uraian: 'Pintu air', satuan: 'unit', volume: 2 });
  await page.evaluate(() => globalThis.KESTROVA.segarkanLayar());
  await page.locator('#tabel-rab td.uraian', { hasText: 'Pintu air' }).waitFor();
  const pilih = page.locator('#tabel-rab button:has-text("Pilih AHSP")');
  assert.equal(await pilih.getAttribute('title'), 'Pasang analisa AHSP ke pekerjaan ini (uraian, satuan, volume tetap)');
  await pilih.click();
  await dlg.locator('h2', { hasText: 'Pilih AHSP — Pintu air' }).waitFor();
  await page.keyboard.press('Escape');
  await dlg.waitFor({ state: 'detached' });
  await page.locator('.alat-rab button:has-text("Impor daftar kuantitas (Excel/PDF)…")').click();
  await dlg.locator('h2', { hasText: 'Impor daftar kuantitas (BoQ)' }).waitFor();
  await page.keyboard.press('Escape');
  await ctx.close();
});

test('harga beku kontrak: teks tanpa Pilih AHSP, tab terkunci tetap bisa membuka rincian', { skip: lewati }, async () => {
  const id = (await op('proyek.buat', { nama: 'Kontrak Beku', lokasi: LOKASI, contoh: 'pgr' })).id;
  const bagian = (await op('proyek.hitung', { id })).bagian[0].id;
  await op('item.tambah', { proyek_id: id, bagian_id: bagian, uraian: 'Mobilisasi', satuan: 'ls', volume: 1, hs_manual: 2500000 });
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, sesi);
  // Recording a contract belongs to another part of the program: the stage
  // and the frozen prices are added to the real answer.
  await page.route('**/api/proyek.buka', async (route) => {
    const j = await (await route.fetch()).json();
    j.hasil.proyek.tahap = 'kontrak';
    for (const b of j.hasil.rab.bagian) for (const it of b.item) it.dibekukan = true;
    await route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(j) });
  });
  await ke(page, '#/proyek/' + id + '/rab');
  await page.locator('#tabel-rab').waitFor();
  await page.locator('.lencana', { hasText: 'Terkunci (kontrak)' }).waitFor();
  const bebas = page.locator('#tabel-rab tr.item', { hasText: 'Mobilisasi' });
  assert.equal(await bebas.locator('td.hs').innerText(), '2.500.000,00');
  assert.equal(await bebas.locator('td.hs input').count(), 0);
  assert.equal(await bebas.locator('button:has-text("Pilih AHSP")').count(), 0);
  // Everything locked but the unit-price links.
  const terlihat = await page.locator('#badan-tab button:visible').evaluateAll((b) => [...new Set(b.map((x) => x.className))]);
  assert.deepEqual(terlihat, ['hs-link']);
  assert.equal(await page.locator('#badan-tab input:not([disabled])').count(), 0);
  await page.locator('#tabel-rab button.hs-link').first().click();
  await page.locator('.dialog', { hasText: 'Harga satuan pekerjaan' }).waitFor();
  await ctx.close();
});

test('daftar proyek: hak pengguna, gagal dimuat, peringatan ukuran database', { skip: lewati }, async () => {
  // A site manager without projects sees the notice and no buttons; with
  // a project assigned, the list without "+ Proyek baru" nor the company settings.
  const pengguna = await op('pengguna.simpan', { nama: 'Sari Wulandari', login: 'sari', sandi: 'sandi-sari-1', peran: ['site_manager'] });
  const sari = (await panggil(prog, 'sesi.masuk', { login: 'sari', sandi: 'sandi-sari-1' })).hasil.sesi;
  for (const [ukuran, viewport] of UKURAN) {
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sari);
    const ukur = catat(page, 'desktop.ukuran');
    const kosong = page.locator('#proyek-kosong');
    await kosong.getByText('Belum ada proyek').waitFor();
    assert.equal(await kosong.locator('p').innerText(), 'Anda belum ditugaskan di proyek mana pun. Minta direktur atau PM menambahkan Anda ke proyek.');
    assert.equal(await page.locator('#utama button').count(), 0);
    assert.equal(ukur.length, 0, ukuran);
    await ctx.close();
  }
  const id = (await op('proyek.buat', { nama: 'Proyek Sari', lokasi: LOKASI })).id;
  await op('pengguna.simpan', { id: pengguna.id ?? (await op('pengguna.daftar', {})).find((u) => u.login === 'sari').id,
    nama: 'Sari Wulandari', login: 'sari', aktif: true, peran: ['site_manager'], proyek: [id] });
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, sari);
  await page.locator(`#tabel-proyek tr[data-id="${id}"]`).waitFor();
  assert.equal(await page.locator('#utama button').count(), 0);
  // Read-only RAB: the buttons go, the fields are disabled.
  await page.click(`#tabel-proyek tr[data-id="${id}"]`);
  await page.locator('.lencana', { hasText: 'Hanya lihat' }).waitFor();
  await page.locator('#rab-kosong').waitFor();
  assert.equal(await page.locator('#badan-tab button:visible').count(), 0);
  await ctx.close();

  // The owner: a failing list offers a retry; a large database warns once.
  const ctx2 = await browser.newContext();
  const page2 = await halamanMasuk(ctx2, prog, sesi);
  await page2.locator('#tabel-proyek').waitFor();
  let gagal = true;
  await page2.route('**/api/proyek.daftar', (route) => (gagal
    ? route.fulfill({ status: 422, contentType: 'application/json', body: JSON.stringify({ galat: 'Database sedang dipakai proses lain.' }) })
    : route.continue()));
  await jawabOp(page2, 'desktop.ukuran', async () => [200, { hasil: { mb: 2100, peringatan: true } }]);
  await page2.evaluate(() => globalThis.KESTROVA.segarkanLayar());
  const galat = page2.locator('#daftar-gagal');
  await galat.getByText('Daftar proyek belum bisa dimuat').waitFor();
  await galat.getByText('Database sedang dipakai proses lain.').waitFor();
  gagal = false;
  await galat.locator('button:has-text("Coba lagi")').click();
  await page2.locator('#tabel-proyek').waitFor();
  const peringatan = page2.locator('.peringatan-db');
  await peringatan.waitFor();
  assert.equal(await peringatan.innerText(), 'Database ruang kerja 2,1 GB (sebagian besar foto/dokumen). Pastikan cadangan rutin dan ruang disk cukup; lihat Diagnosa perangkat.');
  await page2.evaluate(() => globalThis.KESTROVA.segarkanLayar());
  await tenang(page2);
  assert.equal(await page2.locator('.peringatan-db').count(), 1);
  assert.deepEqual(await page2.locator('.kepala-daftar button').allInnerTexts(), ['Pengaturan perusahaan', 'Buka file .kestrova…', '+ Proyek baru']);
  await page2.click('button:has-text("Pengaturan perusahaan")');
  await page2.locator('.dialog h2', { hasText: 'Pengaturan perusahaan' }).waitFor();
  await ctx2.close();
});

test('dialog proyek baru: sektor tanpa pustaka tidak bisa dipilih', { skip: lewati }, async () => {
  const ctx = await browser.newContext();
  const page = await ctx.newPage();
  await page.route('**/api/info', async (route) => {
    const j = await (await route.fetch()).json();
    j.hasil.sektor = j.hasil.sektor.map((s) => (s.id === 'bm' ? { ...s, pustaka: null } : s));
    await route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(j) });
  });
  await page.goto(prog.url);
  await page.waitForFunction(() => location.hash === '#/');
  await page.evaluate((s) => sessionStorage.setItem('erp-sesi', s), sesi);
  await page.reload();
  await page.click('button:has-text("+ Proyek baru")');
  const bm = page.locator('.dialog select[name=sektor] option[value=bm]');
  await bm.waitFor({ state: 'attached' });
  assert.equal(await bm.isDisabled(), true);
  assert.equal(await bm.getAttribute('title'), 'Pustaka AHSP sektor ini belum tersedia');
  assert.equal(await page.locator('.dialog select[name=sektor] option:not([disabled])').count(), 2);
  await page.keyboard.press('Escape');
  await ctx.close();
});
