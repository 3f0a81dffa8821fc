// How long the web client takes from the route of a wage voucher's page to
// its drawn worker table, for a draft voucher of 300 workers (two amount and
// two note inputs per line), and from the route of a piecework claim's page
// to its usable item table (the rows in the window drawn and painted; the
// table draws the rest in slices as it is scrolled), for a draft claim over
// 2,000 items (a volume input per line), in Debian's Chromium; beside each the same route for one
// line (the finance frame, the project read and the page around the table)
// and the floor: a bare table of as many rows of the same cells and inputs,
// made with plain DOM calls in the same page and measured until painted.
// The answers are real replies of `upah.bon_baca` and `borongan.opname_baca`
// for a small contracted project, their lines repeated to the size; the
// server's own time for such records is bench_upah's and bench_borongan's.
// Prints a Markdown table.
//
//   node bench/upah-layar.mjs [rounds]     after make build; 7 unless told
import { mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk, jawabOp, hariGeser } from '../ui/uji/bantu.mjs';
import { ukurRute, ukurRuteTampak, lantaiTabel, ukurUlang } from './layar-bantu.mjs';

const ulang = Math.max(3, Number(process.argv[2]) || 7);
const prog = await mulaiProgram();
const browser = await bukaBrowser();
try {
  const sesi = (await siapkanPemilik(prog)).sesi;
  const op = (n, a = {}) => panggilPasti(prog, n, a, sesi);
  for (const bagian of ['absensi', 'po', 'lapangan']) await op('peran.ubah', { peran: 'direktur', bagian, hak: 'LIS' });
  const { id } = await op('proyek.buat', { nama: 'Bangku uji upah', jenis: 'pemerintah', lokasi: 'Kab. Bandung' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan dinding' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Pasangan bata merah', satuan: 'm2', volume: 1000, hs_manual: 150000 });
  const item = (await op('proyek.hitung', { id })).bagian[0].item[0].id;
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK/1', tanggal: hariGeser(-20), mulai: hariGeser(-10), waktu_hari: 365 });
  const tk = (await op('lapangan.tukang_simpan', { proyek_id: id, nama: 'Tukang uji', keahlian: 'Tukang batu' })).id;
  await op('upah.atur_simpan', { proyek_id: id, keahlian: [{ keahlian: 'Tukang batu', harian: 150000 }] });
  await op('lapangan.kirim', { proyek_id: id, id: 'lap-bangku-upah-0001', tanggal: hariGeser(-2), absen: [{ tukang_id: tk, hadir: 1, lembur: 1 }], volume: [{ item_id: item, volume: '12,5' }] });
  await op('lapangan.periksa', { id: 'lap-bangku-upah-0001', aksi: 'setujui' });
  const bid = 'bon-' + '1'.repeat(24);
  await op('upah.bon_buat', { proyek_id: id, id: bid, sd: hariGeser(0) });
  const rekanan = (await op('pengadaan.pemasok_simpan', { nama: 'Mandor uji' })).id;
  const sid = 'spk-' + '2'.repeat(24);
  await op('borongan.simpan', { proyek_id: id, id: sid, nomor: 'SPK-1', rekanan_id: rekanan, judul: 'Borongan uji', tanggal: hariGeser(-5), item: [{ item_id: item, harga: 40000 }] });
  const oid = 'opb-' + '3'.repeat(24);
  await op('borongan.opname_buat', { borongan_id: sid, id: oid, sd: hariGeser(0) });
  const bon = await op('upah.bon_baca', { id: bid });
  const opn = await op('borongan.opname_baca', { id: oid });
  const bonBesar = (n) => ({
    ...bon,
    baris: Array.from({ length: n }, (_, i) => ({ ...bon.baris[0], tukang_id: 'tk-' + i, nama: 'Tukang ' + (i + 1), potongan: i % 3 ? 0 : 25000, potongan_ket: i % 3 ? '' : 'kasbon' })),
  });
  const opnBesar = (n) => ({
    ...opn,
    hitung: { ...opn.hitung, item: Array.from({ length: n }, (_, i) => ({ ...opn.hitung.item[0], item_id: 'it-' + i, uraian: 'Pekerjaan ' + (i + 1), vol_sd: (i % 97) + 0.125 })) },
  });
  const jawab = {
    bon: { 1: bonBesar(1), 300: bonBesar(300) },
    opname: { 1: opnBesar(1), 2000: opnBesar(2000) },
  };

  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await halamanMasuk(ctx, prog, sesi);
  const n = { bon: 1, opname: 1 };
  await jawabOp(page, 'upah.bon_baca', async () => [200, { hasil: jawab.bon[n.bon] }]);
  await jawabOp(page, 'borongan.opname_baca', async () => [200, { hasil: jawab.opname[n.opname] }]);
  const keu = (hal, rid) => '#/proyek/' + encodeURIComponent(id) + '/keuangan/' + hal + '/' + rid;
  const ukur = (alamat, tabel, jumlah) => ukurRute(page, alamat, tabel + ' tbody tr[data-tukang], ' + tabel + ' tbody tr[data-item]', jumlah);
  const lantai = (jumlah, sel, isian) => lantaiTabel(page, jumlah, sel, Array.from({ length: isian }, (_, i) => i + 1));

  const kali = (f) => ukurUlang(ulang, f);
  const baris = [];
  for (const j of [1, 300]) {
    n.bon = j;
    baris.push(['voucher of ' + j + ' worker' + (j > 1 ? 's' : '') + ': route to drawn worker table', await kali(() => ukur(keu('upah', bid), '#tabel-bon-baris', j))]);
  }
  await page.evaluate(() => { location.hash = '#/'; });
  baris.push(['floor: bare table of 300 rows of 9 cells with 4 inputs each', await kali(() => lantai(300, 9, 4))]);
  for (const j of [1, 2000]) {
    n.opname = j;
    // Drawn in slices: until the rows drawn reach below the window.
    baris.push(['claim over ' + j.toLocaleString('en-US') + ' item' + (j > 1 ? 's' : '') + ': route to usable item table',
      await kali(async () => (await ukurRuteTampak(page, keu('borongan', oid), '#tabel-opname-bor tbody', j))[0])]);
  }
  await page.evaluate(() => { location.hash = '#/'; });
  baris.push(['floor: bare table of 2,000 rows of 7 cells with an input each', await kali(() => lantai(2000, 7, 1))]);
  console.log('| case | median ms | min | max |');
  console.log('|---|---:|---:|---:|');
  for (const [nama, v] of baris) console.log(`| ${nama} | ${v.med.toFixed(0)} | ${v.min.toFixed(0)} | ${v.max.toFixed(0)} |`);
  await ctx.close();
} finally {
  await browser.close();
  await prog.berhenti();
}
