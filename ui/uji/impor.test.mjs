// Opening .kestrova project files from the project list against the real
// program: an earlier-version file whose total matches, a sibling
// estimator's file whose total differs, and a bare JSON file refused.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, siapkanPemilik, halamanMasuk, panggil, pesanTampil } from './bantu.mjs';
import { berkasLama, berkasRab3, dokumenLama, TOTAL_LAMA } from './berkas-kestrova.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, browser, sesi, dbv;
before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  dbv = (await panggil(prog, 'info', {}, sesi)).hasil.sektor.find((s) => s.id === 'ck').pustaka;
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

const UKURAN = { desktop: { width: 1280, height: 800 }, hp: { width: 390, height: 844 } };
const dlg = (page) => page.locator('.dialog').last();

// Presses the list's button and gives the chooser the file.
async function pilih(page, nama, buffer, tahan) {
  const pemilih = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Buka file .kestrova…' }).first().click();
  const fc = await pemilih;
  assert.equal(await page.locator('#pilih-kestrova').getAttribute('accept'), '.kestrova,.kestrovabm,.kestrovasda');
  await fc.setFiles({ name: nama, mimeType: 'application/octet-stream', buffer });
  if (tahan) {
    // The waiting dialog stays while the server works.
    await page.getByRole('heading', { name: 'Membuka ' + nama }).waitFor();
    assert.match(await dlg(page).innerText(), /Membaca file dan menghitung ulang RAB…/);
    tahan.lepas();
  }
}

// Holds the import's request until the test lets it go.
async function tahanImpor(page) {
  let lepas;
  const boleh = new Promise((r) => { lepas = r; });
  await page.route('**/api/impor.kestrova', async (route) => { await boleh; await route.continue(); });
  return { lepas };
}

for (const ukuran of ['desktop', 'hp']) {
  test(`membuka file .kestrova dari daftar proyek (${ukuran})`, { skip: lewati }, async () => {
    const ctx = await browser.newContext({ viewport: UKURAN[ukuran], locale: 'id-ID' });
    const page = await halamanMasuk(ctx, prog, sesi);
    const galat = [];
    page.on('pageerror', (e) => galat.push(e.message));
    try {
      // The first run finds an empty list: the button is on its card.
      await page.locator('#daftar-proyek').waitFor();
      if (ukuran === 'desktop') await page.locator('#proyek-kosong').getByRole('button', { name: 'Buka file .kestrova…' }).waitFor();

      // An earlier-version file whose recorded total matches.
      const nama = 'Rumah Tinggal Bapak Hendra ' + ukuran;
      const lama = berkasLama(dokumenLama(dbv, nama), [{ id: 'p-2', tot: TOTAL_LAMA }]);
      await pilih(page, 'rumah.kestrova', lama, await tahanImpor(page));
      await page.getByRole('heading', { name: 'Proyek dibuka dari Kestrova lama' }).waitFor();
      assert.equal(await page.locator('#pilih-kestrova').count(), 0);
      const d = dlg(page);
      const teks = await d.innerText();
      assert.match(teks, new RegExp(nama + '\\s*· 2 pekerjaan · dari rumah\\.kestrova \\(Kestrova 2\\.4\\.1\\)'));
      assert.match(teks, /Total di Kestrova ERP Zozidazize\s+23\.015\.850,00/);
      assert.match(teks, /Total tercatat di file Kestrova lama\s+23\.015\.850,00/);
      assert.equal(await d.locator('#impor-cocok').innerText(), '✓ Total sama dengan Kestrova lama.');
      assert.equal(await d.locator('#impor-rincian').innerText(),
        'Rincian ikut dibawa: Rincian biaya penerapan SMKK (2 baris, Rp 4.500.000). Lihat di Harga dasar › Rincian, tercetak sebagai lampiran.');
      assert.match(teks, /Harga dasar diambil persis dari file\. File asli tidak diubah\./);
      await d.getByRole('button', { name: 'Buka proyek' }).click();
      await page.waitForFunction(() => /^#\/proyek\/[^/]+\/rab$/.test(location.hash));
      await page.getByText('Pasangan dinding bata merah 1:4').first().waitFor();
      await page.evaluate(() => { location.hash = '#/'; });
      await page.locator('#daftar-proyek').waitFor();

      // A sibling estimator's file whose total differs.
      await pilih(page, 'jalan.kestrova', berkasRab3('Jalan Lingkungan Blok C ' + ukuran));
      await page.getByRole('heading', { name: 'Proyek dibuka dari Kestrova Bina Marga' }).waitFor();
      const d2 = dlg(page);
      const teks2 = await d2.innerText();
      assert.match(teks2, /· 2 pekerjaan · dari jalan\.kestrova \(Kestrova Bina Marga 3\.2\.0\)/);
      assert.match(teks2, /Total tercatat di file Kestrova Bina Marga\s+150\.000\.000,00/);
      assert.match(await d2.locator('#impor-beda').innerText(), /^Total berbeda -?[\d.]+,\d\d dari yang tercatat di file\. Periksa peringatan di bawah\.$/);
      const peringatan = await d2.locator('#impor-peringatan li').allInnerTexts();
      assert.ok(peringatan.some((p) => p.startsWith('Proyek disusun dengan pustaka BM-2024.1')), peringatan.join('\n'));
      assert.equal(peringatan.at(-1), 'Revisi terakhir di Kestrova RAB: Rev. 1 (Reviu PPK). Yang dibuka adalah RAB terakhir di berkas.');
      assert.match(teks2, /Data perencana yang tidak dibawa/);
      assert.deepEqual(await d2.locator('#impor-tertinggal li').allInnerTexts(),
        ['2 revisi beku (Rev. 0–1)', '3 catatan koreksi PPK (1 masih terbuka)']);
      assert.match(teks2, /Harga dasar, analisa, uraian, volume, dan jadwal diambil persis dari file\./);
      await d2.locator('.kki button', { hasText: 'Tutup' }).click();
      await page.getByText('Jalan Lingkungan Blok C ' + ukuran).first().waitFor();
      assert.equal(await page.locator('.dialog').count(), 0);

      // A bare JSON document under the right name is refused.
      await pilih(page, 'lama.kestrova', Buffer.from(JSON.stringify(dokumenLama(dbv))));
      await pesanTampil(page, 'Ini bukan file proyek Kestrova (.kestrova).');
      assert.equal(await page.locator('.dialog').count(), 0);
      assert.deepEqual(galat, []);
    } finally {
      await ctx.close();
    }
  });
}
