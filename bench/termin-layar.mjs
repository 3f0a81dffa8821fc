// How long the web client takes from the route of a bill's page to its
// drawn, usable item table (every row in the window drawn and painted; the
// table draws the rest as it is scrolled), in Debian's Chromium, for bills
// of 2,500, 10,000 and 20,000 items in sections of 100 (draft, so every
// quantity is an input field), with the longest task the page ran
// meanwhile, beside the same route for a bill of one item (the frame, the
// project read and the page around the table); and a plain table of 10,000
// rows of the same twelve cells with an input each, made with bare DOM
// calls in the same page and measured until painted (what drawing every
// row at once costs). The bill's calculation is a real answer of
// `termin.baca` for a small contracted project, its lines repeated to the
// size and given from the page's memory (jawabDariHalaman); the server's
// time for a bill this large is bench_termin's figure.
// Prints a Markdown table.
//
//   node bench/termin-layar.mjs [rounds]     after make build; 7 unless told
import { mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk } from '../ui/uji/bantu.mjs';
import { ukurRuteTampak, lantaiTabel, ukurUlang, ringkas, jawabDariHalaman, cetakHasil } from './layar-bantu.mjs';

const ulang = Math.max(3, Number(process.argv[2]) || 7);
const prog = await mulaiProgram();
const browser = await bukaBrowser();
try {
  const sesi = (await siapkanPemilik(prog)).sesi;
  const op = (n, a = {}) => panggilPasti(prog, n, a, sesi);
  const { id } = await op('proyek.buat', { nama: 'Bangku uji termin', jenis: 'pemerintah', lokasi: 'Kab. Bandung' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah pondasi', satuan: 'm3', volume: 1000, hs_manual: 85000 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK/1', tanggal: '2026-01-01', mulai: '2026-01-05', waktu_hari: 365, retensi: 5 });
  const tid = (await op('termin.buat', { proyek_id: id, id: 'tm-bangku-0000000001', jenis: 'termin', tanggal_sd: '2026-02-01' })).id;
  const asli = await op('termin.baca', { id: tid });
  const contoh = asli.hitung.item[0];
  const besar = (n) => ({
    ...asli,
    hitung: {
      ...asli.hitung,
      item: Array.from({ length: n }, (_, i) => ({
        ...contoh, item_id: 'it-' + i, no: String(i + 1), uraian: contoh.uraian + ' ' + (i + 1), bagian: 'Bagian ' + Math.floor(i / 100),
        vol_sd: (i % 97) + 0.125, vol_lalu: i % 13,
      })),
    },
  });

  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await halamanMasuk(ctx, prog, sesi);
  const alamat = '#/proyek/' + encodeURIComponent(id) + '/termin/' + tid;
  const ukur = (baris) => ukurRuteTampak(page, alamat, '#tabel-item-termin tbody', baris);

  const ke0 = () => page.evaluate(() => { location.hash = '#/'; });
  const hasil = [];
  let lantai = null;
  for (const jumlah of [1, 2500, 10000, 20000]) {
    const teks = JSON.stringify({ hasil: besar(jumlah) });
    await jawabDariHalaman(page, 'termin.baca', teks);
    const w = [], t = [];
    await ukur(jumlah);
    for (let i = 0; i < ulang; i++) { const [ms, lama] = await ukur(jumlah); w.push(ms); t.push(lama); }
    const r = { ...ringkas(w), tugas: ringkas(t).med };
    if (jumlah === 1) lantai = r;
    hasil.push([jumlah === 1 ? 'bill of 1 item: route to usable item table (floor)' : `bill of ${jumlah.toLocaleString('en')} items: route to usable item table`, r, jumlah === 1 ? null : lantai]);
    // What no drawing can save: reading the reply.
    if (jumlah > 1) {
      hasil.push([`bill of ${jumlah.toLocaleString('en')} items: parsing the reply of termin.baca alone`, await ukurUlang(ulang, () => page.evaluate((x) => {
        const a = performance.now();
        JSON.parse(x);
        return performance.now() - a;
      }, teks)), null]);
    }
  }
  await ke0();
  hasil.push(['bare table of 10,000 rows with an input each, appended and painted', await ukurUlang(3, () => lantaiTabel(page, 10000, 12, 7)), null]);
  cetakHasil(hasil);
  await ctx.close();
} finally {
  await browser.close();
  await prog.berhenti();
}
