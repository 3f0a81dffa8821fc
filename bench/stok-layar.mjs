// How long the web client takes, in Debian's Chromium, from the route of a
// project's stock page to its drawn table of 2,000 material rows, and from
// the route of the material-use form through the choice of a work item to
// its drawn materials beside 500 other stocked materials; each beside the
// same with one row (the frame, the project read and the page around it)
// and the floor: as many bare rows of the same cells made with plain DOM
// calls in the same page and measured until painted. The rows are a real
// answer of `stok.ringkas` and `pengadaan.bahan` for a small contracted
// project, repeated to the size and answered in the page, so the figures
// are the page's own; the server's time for a summary this large is
// bench_stok's. Prints a Markdown table.
//
//   node bench/stok-layar.mjs [rounds]     after make build; 7 unless told
import { mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk, jawabOp, hariGeser } from '../ui/uji/bantu.mjs';
import { lantaiTabel, ukurUlang } from './layar-bantu.mjs';

const ulang = Math.max(3, Number(process.argv[2]) || 7);
const prog = await mulaiProgram();
const browser = await bukaBrowser();
try {
  const sesi = (await siapkanPemilik(prog)).sesi;
  const op = (n, a = {}) => panggilPasti(prog, n, a, sesi);
  const { id } = await op('proyek.buat', { nama: 'Bangku uji stok', jenis: 'swasta', lokasi: 'Kab. Sleman' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Struktur' })).id;
  const { kode: semen } = await op('komponen.buat', { proyek_id: id, nama: 'Semen Portland', satuan: 'kg', jenis: 'B', harga: 1500 });
  const { kode: as } = await op('analisa.buat', { proyek_id: id, uraian: 'Beton K-250', satuan: 'm3', komponen: [{ kode: semen, koef: 384 }] });
  const item = (await op('item.tambah', { proyek_id: id, bagian_id: b, kode: as, uraian: 'Kolom K1', volume: 2 })).id;
  await op('kontrak.catat', { proyek_id: id, nomor: 'SPK-1', tanggal: hariGeser(-20) });
  // The stock screens are a store keeper's: receipts and use need that right.
  await op('pengguna.simpan', { nama: 'Lina Gudang', login: 'lina', sandi: 'sandi-lina-1', peran: ['logistik', 'site_manager'], proyek: [id] });
  const gudang = (await op('sesi.masuk', { login: 'lina', sandi: 'sandi-lina-1' })).sesi;
  const og = (n, a = {}) => panggilPasti(prog, n, a, gudang);
  await og('stok.terima', { proyek_id: id, id: 'trm-bangku-00000001', tanggal: hariGeser(-1), alasan_tanpa_po: 'beli tunai',
    baris: [{ kode: semen, nama: 'Semen Portland', satuan: 'kg', jumlah: 500 }] });
  const ringkas = await og('stok.ringkas', { proyek_id: id });
  const bahan = await og('pengadaan.bahan', { proyek_id: id });
  const contoh = ringkas.material.find((r) => r.kunci === semen);
  const lain = (n) => Array.from({ length: n }, (_, i) => ({
    ...contoh, kunci: 'B' + String(i).padStart(5, '0'), kode: 'B' + i, nama: 'Bahan ' + (i + 1), kebutuhan: 0,
    diterima: 10 + (i % 17), stok: 1 + (i % 23), di_luar_rab: true,
  }));
  const jawaban = {
    stok1: { material: [contoh] }, stok2000: { material: [contoh, ...lain(1999)] },
    pakai1: { material: [contoh] }, pakai500: { material: [contoh, ...lain(500)] },
  };
  let kasus = 'stok1';
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await halamanMasuk(ctx, prog, gudang);
  await jawabOp(page, 'stok.ringkas', async () => [200, { hasil: jawaban[kasus] }]);
  await jawabOp(page, 'pengadaan.bahan', async () => [200, { hasil: bahan }]);
  const dasar = '#/proyek/' + encodeURIComponent(id) + '/pengadaan/';

  // One round: away from the project, then the route, until the page
  // holds every row and the next frame has been painted.
  const ukur = (hal, pilih, pemilih, jumlah) => page.evaluate(async ([a, it, sel, j]) => {
    location.hash = '#/';
    await new Promise((ok) => { const t = setInterval(() => { if (document.querySelector('#tabel-proyek')) { clearInterval(t); ok(); } }, 5); });
    const mulai = performance.now();
    location.hash = a;
    await new Promise((ok) => {
      const cek = () => {
        if (it) {
          const s = document.querySelector('#pakai-item');
          if (s && s.value !== it) { s.value = it; s.dispatchEvent(new Event('change')); }
        }
        if (document.querySelectorAll(sel).length === j) requestAnimationFrame(() => ok());
        else requestAnimationFrame(cek);
      };
      cek();
    });
    return performance.now() - mulai;
  }, [dasar + hal, pilih, pemilih, jumlah]);

  const hasil = [];
  kasus = 'stok1';
  hasil.push(['stock page of 1 row: route to drawn table', await ukurUlang(ulang, () => ukur('stok', '', '#tabel-stok tbody tr', 1))]);
  kasus = 'stok2000';
  hasil.push(['stock page of 2,000 rows: route to drawn table', await ukurUlang(ulang, () => ukur('stok', '', '#tabel-stok tbody tr', 2000))]);
  hasil.push(['floor: bare table of 2,000 rows of 9 cells, appended and painted', await ukurUlang(ulang, () => lantaiTabel(page, 2000, 9))]);
  kasus = 'pakai1';
  hasil.push(['use form, item with 1 material: route and choice to drawn materials', await ukurUlang(ulang, () => ukur('pakai', item, '[data-bahan]', 1))]);
  kasus = 'pakai500';
  hasil.push(['use form, item beside 500 stocked materials: route and choice to drawn materials', await ukurUlang(ulang, () => ukur('pakai', item, '[data-bahan]', 501))]);
  hasil.push(['floor: bare table of 501 rows with an input each, appended and painted', await ukurUlang(ulang, () => lantaiTabel(page, 501, 3, 1))]);
  console.log('| case | median ms | min | max |');
  console.log('|---|---:|---:|---:|');
  for (const [k, v] of hasil) console.log(`| ${k} | ${v.med.toFixed(0)} | ${v.min.toFixed(0)} | ${v.max.toFixed(0)} |`);
  await ctx.close();
} finally {
  await browser.close();
  await prog.berhenti();
}
