// How long the web client takes from the route of a bill's page to its
// drawn item table, in Debian's Chromium, for a bill of 10,000 items in
// 100 sections (draft, so every quantity is an input field) beside the same
// route for a bill of one item (the frame, the project read and the page
// around the table), and the floor: a plain table of as many rows of the
// same twelve cells with an input each, made with bare DOM calls in the
// same page and measured until painted. The bill's calculation is a real answer of
// `termin.baca` for a small contracted project, its lines repeated to the
// size; the server's time for a bill this large is bench_termin's figure.
// Prints a Markdown table.
//
//   node bench/termin-layar.mjs [rounds]     after make build; 7 unless told
import { mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk, jawabOp } from '../ui/uji/bantu.mjs';
import { ukurRute, lantaiTabel, ukurUlang } from './layar-bantu.mjs';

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
  const jawaban = { 1: JSON.stringify({ hasil: besar(1) }), 10000: JSON.stringify({ hasil: besar(10000) }) };

  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await halamanMasuk(ctx, prog, sesi);
  let n = 1;
  await jawabOp(page, 'termin.baca', async () => [200, JSON.parse(jawaban[n])]);
  const alamat = '#/proyek/' + encodeURIComponent(id) + '/termin/' + tid;
  const ukur = (baris) => ukurRute(page, alamat, '#tabel-item-termin tbody tr[data-item]', baris);

  const ke0 = () => page.evaluate(() => { location.hash = '#/'; });
  const hasil = {};
  for (const jumlah of [1, 10000]) {
    n = jumlah;
    hasil[jumlah] = await ukurUlang(ulang, () => ukur(jumlah));
  }
  await ke0();
  // The floor: the same rows as a bare table, appended and painted.
  hasil.lantai = await ukurUlang(ulang, () => lantaiTabel(page, 10000, 12, 7));
  console.log('| case | median ms | min | max |');
  console.log('|---|---|---|---|');
  const nama = { 1: 'bill of 1 item: route to drawn item table', 10000: 'bill of 10,000 items: route to drawn item table', lantai: 'floor: bare table of 10,000 rows, appended and painted' };
  for (const [k, v] of Object.entries(hasil)) console.log(`| ${nama[k]} | ${v.med.toFixed(0)} | ${v.min.toFixed(0)} | ${v.max.toFixed(0)} |`);
  await ctx.close();
} finally {
  await browser.close();
  await prog.berhenti();
}
