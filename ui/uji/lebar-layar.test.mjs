// Every route of the built screens at phone and desktop width: the page
// never scrolls sideways (wide tables scroll in their own box), the active
// tab lies inside the tab bar's visible part, and the user chip stays one
// line in the top bar even with a long name and a long project name.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, browser, sesi, id;
const op = (n, a) => panggilPasti(prog, n, a, sesi);

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  const saya = (await op('sesi.saya', {})).pengguna;
  await op('pengguna.simpan', { id: saya.id, nama: 'Budi Santoso Wicaksono Prawiranegara, S.T., M.T.', login: saya.login, aktif: true, peran: saya.peran, proyek: [] });
  const contoh = (await op('info', {})).contoh[0].id;
  id = (await op('proyek.buat', { nama: 'Pembangunan Gedung Serbaguna Kantor Kelurahan Sukamaju Kecamatan Cileunyi Tahap Dua', contoh, lokasi: 'Kab. Bandung', tahun: 2026 })).id;
  await op('harga.otomatis', { proyek_id: id });
  await op('jadwal.otomatis', { proyek_id: id, minggu: 16 });
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

const TAB = ['rab', 'analisa', 'harga', 'kebutuhan', 'kebutuhan/besi', 'jadwal', 'kontrak', 'rap', 'mc0', 'lapangan', 'surat',
  'pengadaan', 'termin', 'cco', 'keuangan', 'dokumen', 'info'];
const RUTE = () => ['#/', '#/pengguna/pengguna', '#/pengguna/peran', '#/pengguna/otoritas', '#/pengguna/server', '#/pengguna/cadangan',
  '#/pengguna/jejak', '#/diagnosa', '#/pajak', '#/libur', ...TAB.map((t) => '#/proyek/' + id + '/' + t),
  '#/proyek/' + id + '/cetak/rekap,rab,hsp,analisa,harga,rincian,kebutuhan,jadwal'];

for (const viewport of [{ width: 390, height: 844 }, { width: 1440, height: 900 }]) {
  test('tiap rute pada lebar ' + viewport.width + ': tidak bergulir ke samping, tab aktif terlihat, chip satu baris', { skip: lewati }, async () => {
    const ctx = await browser.newContext({ viewport, locale: 'id-ID' });
    const page = await halamanMasuk(ctx, prog, sesi);
    for (const r of RUTE()) {
      await page.evaluate((a) => { location.hash = a; }, r);
      // The print preview keeps the sheets not chosen (the cover here) hidden.
      await page.locator(':is(#badan-tab > *, .kertas .lembar, .halaman > *):visible').first().waitFor();
      await page.waitForTimeout(600);
      const m = await page.evaluate(() => {
        const bar = document.querySelector('.tab-bar');
        const a = bar && bar.querySelector('a.aktif');
        let tab = null;
        if (a) {
          const rb = bar.getBoundingClientRect(), ra = a.getBoundingClientRect();
          tab = ra.left >= rb.left - 1 && ra.right <= rb.right + 1;
        }
        const chip = document.querySelector('.chip-pengguna').getBoundingClientRect();
        return { lebar: document.documentElement.scrollWidth, tab, adaTab: !!bar, chip: chip.height, chipKanan: chip.right };
      });
      assert.ok(m.lebar <= viewport.width, r + ' bergulir ke samping: ' + m.lebar);
      if (m.adaTab) assert.equal(m.tab, true, r + ': tab aktif di luar bilah');
      assert.ok(m.chip <= 34 && m.chipKanan <= viewport.width, r + ': chip pengguna ' + JSON.stringify(m));
    }
    await ctx.close();
  });
}
