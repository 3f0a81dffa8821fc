// Every regency and city as a project's location, in a real browser against
// the program: a place the program holds no cost index for is chosen in the
// new-project dialog and in "Info proyek", both say so plainly and ask for
// the project's own IKK, and the project is made with what was typed.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, siapkanPemilik, halamanMasuk, panggilPasti, ke, pesanTampil, tidakMelebar, catatOp, tenang } from './bantu.mjs';

const SKALA_IKK = 'IKK harus antara 10 dan 1.000: IKK ditulis dengan 100 = rata-rata nasional, mis. 104,25.';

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
const op = (nama, args) => panggilPasti(prog, nama, args, sesi);
const catatan = (tempat) => tempat + ' belum punya IKK di program ini. Isi IKK proyek: indeks kemahalan konstruksi (IKK) ' +
  tempat + ' yang diterbitkan BPS. Tanpa IKK, harga dasar tidak dihitung otomatis — harga upah, bahan, dan alat diisi sendiri di tab Harga dasar.';

async function pilih(wadah, prov, kota) {
  await wadah.locator('select[aria-label=Provinsi]').selectOption({ label: prov });
  await wadah.locator('select[aria-label="Kabupaten/kota"]').selectOption(kota);
}

test('lokasi tanpa IKK: proyek baru dan Info proyek meminta IKK proyek sendiri', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    const dlg = page.locator('.dialog');
    await page.click('button:has-text("+ Proyek baru")');
    await dlg.getByRole('heading', { name: 'Proyek baru' }).waitFor();
    await dlg.locator('input[name=nama]').fill('Dermaga ' + ukuran);
    const kab = dlg.locator('select[aria-label="Kabupaten/kota"]');
    const ikk = dlg.locator('input[name=ikk]');

    // Every regency and city is there; a listed one shows its index and asks nothing.
    await dlg.locator('select[aria-label=Provinsi]').selectOption({ label: 'Jawa Tengah' });
    assert.equal(await kab.locator('option').count(), 36);
    assert.equal(await kab.locator('option[value="Kota Semarang"]').innerText(), 'Kota Semarang · IKK belum ada');
    await pilih(dlg, 'Jawa Barat', 'Kota Bandung');
    assert.equal(await kab.locator('option[value="Kota Bandung"]').innerText(), 'Kota Bandung · IKK 119,75');
    assert.equal(await ikk.isVisible(), false);

    await pilih(dlg, 'Papua Selatan', 'Kab. Merauke');
    const peringatan = dlg.locator('.ikk-sendiri');
    await peringatan.waitFor();
    assert.equal(await peringatan.locator('span').innerText(), catatan('Kab. Merauke'));
    assert.ok(await tidakMelebar(page), 'dialog tidak melebar ke samping');
    // A text that is no number is refused on the screen and kept.
    await ikk.fill('dua ratus');
    await dlg.locator('button:has-text("Buat proyek")').click();
    await dlg.locator('.galat-form', { hasText: 'IKK proyek harus angka.' }).waitFor();
    assert.equal(await ikk.inputValue(), 'dua ratus');
    const buat = catatOp(page, 'proyek.buat');
    // The index as a ratio is on another scale: refused, kept, not sent.
    await ikk.fill('1,02');
    await dlg.locator('button:has-text("Buat proyek")').click();
    await dlg.locator('.galat-form', { hasText: SKALA_IKK }).waitFor();
    assert.equal(await ikk.inputValue(), '1,02');
    assert.equal(buat.length, 0);

    await ikk.fill(ukuran === 'desktop' ? '250,5' : '');
    await dlg.locator('button:has-text("Buat proyek")').click();
    await pesanTampil(page, 'Proyek dibuat.');
    await page.locator('#tabel-rab, #rab-kosong').first().waitFor();
    const id = await page.evaluate(() => decodeURIComponent(location.hash.split('/')[2]));
    const buka = await op('proyek.buka', { id });
    const harap = ukuran === 'desktop' ? 250.5 : null;
    assert.deepEqual([buka.proyek.lokasi, buka.proyek.provinsi, buka.proyek.ikk, buka.ikk_efektif],
      ['Kab. Merauke', 'Papua Selatan', harap, harap]);
    assert.equal(buat.length, 1);
    assert.equal(buat[0].ikk, ukuran === 'desktop' ? '250,5' : undefined);

    // "Info proyek" says the same and holds the project's own index.
    await ke(page, '#/proyek/' + encodeURIComponent(id) + '/info');
    const info = page.locator('#info-data');
    await info.locator('.ikk-sendiri').waitFor();
    assert.equal(await info.locator('.ikk-sendiri span').innerText(), catatan('Kab. Merauke'));
    const ikkInfo = info.locator('input[name=ikk]');
    assert.equal(await ikkInfo.inputValue(), ukuran === 'desktop' ? '250,5' : '');
    assert.ok(await tidakMelebar(page), 'Info proyek tidak melebar ke samping');

    const ubah = catatOp(page, 'proyek.ubah');
    await ikkInfo.fill('1.250');
    await page.click('button:has-text("Simpan perubahan")');
    await pesanTampil(page, SKALA_IKK, { galat: true });
    assert.equal(ubah.length, 0);
    if (ukuran === 'ponsel') {
      // Filled afterwards: only the index goes, and nothing asks to apply prices.
      await ikkInfo.fill('98,75');
      await page.click('button:has-text("Simpan perubahan")');
      await pesanTampil(page, 'Info proyek disimpan.');
      await page.locator('#info-data input[name=ikk]').waitFor();
      assert.deepEqual(ubah, [{ id, ikk: '98,75' }]);
      assert.equal((await op('proyek.buka', { id })).ikk_efektif, 98.75);
      assert.equal(await page.locator('.dialog', { hasText: 'Lokasi berubah' }).count(), 0);
    } else {
      // Another place without an index and the own index emptied: the
      // project has none, so there are no prices to apply.
      await pilih(info, 'Jawa Tengah', 'Kota Semarang');
      assert.equal(await info.locator('.ikk-sendiri span').innerText(), catatan('Kota Semarang'));
      await ikkInfo.fill('');
      await page.click('button:has-text("Simpan perubahan")');
      await pesanTampil(page, 'Info proyek disimpan.');
      await page.locator('.kepala-proyek', { hasText: 'Kota Semarang' }).waitFor();
      assert.deepEqual(ubah, [{ id, lokasi: 'Kota Semarang', ikk: '' }]);
      const p = (await op('proyek.buka', { id })).proyek;
      assert.deepEqual([p.lokasi, p.provinsi, p.ikk], ['Kota Semarang', 'Jawa Tengah', null]);
      assert.equal(await page.locator('.dialog', { hasText: 'Lokasi berubah' }).count(), 0);
      // A listed place needs no index of the project's own.
      await pilih(page.locator('#info-data'), 'Jawa Barat', 'Kab. Bandung');
      assert.equal(await page.locator('#info-data .ikk-sendiri').isVisible(), false);
    }
    await tenang(page);
    await ctx.close();
  }
});
