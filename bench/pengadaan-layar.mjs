// How long the web client takes from the route of a new material request
// to a drawn "Pilih bahan" dialog (every button in the window drawn and
// painted; the dialog draws the rest as it is scrolled), in Debian's
// Chromium, for the material needs of 10,000 work items (three materials
// each) beside the same for 1,000 and for one item; how long a search for
// one item at the end of the 10,000 takes until it is drawn; and the
// floor: as many headings and buttons of the same texts made with bare DOM
// calls in the same page and measured until painted. The needs are a real
// answer of `pengadaan.bahan` for a small contracted project, its item
// repeated to the size and given from the page's memory (jawabDariHalaman);
// the server's time for a project this large is bench_pengadaan_lihat's
// figure. Prints a Markdown table.
//
//   node bench/pengadaan-layar.mjs [rounds]     after make build; 7 unless told
import { mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk } from '../ui/uji/bantu.mjs';
import { ukurUlang, jawabDariHalaman } from './layar-bantu.mjs';

const ulang = Math.max(3, Number(process.argv[2]) || 7);
const prog = await mulaiProgram();
const browser = await bukaBrowser();
try {
  const sesi = (await siapkanPemilik(prog)).sesi;
  const op = (n, a = {}) => panggilPasti(prog, n, a, sesi);
  const { id } = await op('proyek.buat', { nama: 'Bangku uji pengadaan', jenis: 'swasta', lokasi: 'Kab. Sleman' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Struktur' })).id;
  const bahan = [['Semen Portland', 'kg', 1500], ['Pasir beton', 'm3', 250000], ['Kerikil', 'm3', 300000]];
  const komp = [];
  for (const [nama, satuan, harga] of bahan) komp.push((await op('komponen.buat', { proyek_id: id, nama, satuan, jenis: 'B', harga })).kode);
  const { kode } = await op('analisa.buat', { proyek_id: id, uraian: 'Beton K-225', satuan: 'm3', komponen: komp.map((k) => ({ kode: k, koef: 0.5 })) });
  await op('item.tambah', { proyek_id: id, bagian_id: b, kode, uraian: 'Lantai kerja', volume: 10 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'SPK-1', tanggal: '2026-01-01', mulai: '2026-01-05', waktu_hari: 365 });
  const asli = await op('pengadaan.bahan', { proyek_id: id });
  const contoh = asli.pekerjaan[0];
  const besar = (n) => JSON.stringify({ hasil: { ...asli, pekerjaan: Array.from({ length: n }, (_, i) => ({ ...contoh, item_id: 'it-' + i, no: String(i + 1), uraian: contoh.uraian + ' ' + (i + 1) })) } });
  const jawaban = { 1: besar(1), 1000: besar(1000), 10000: besar(10000) };

  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await halamanMasuk(ctx, prog, sesi);
  const alamat = '#/proyek/' + encodeURIComponent(id) + '/pengadaan/permintaan/baru';
  // One round: away from the page, then the route and the button, until the
  // dialog holds every button, or those it holds reach below the window, and
  // the next frame has been painted; with `cari`, then that search until
  // it alone is drawn.
  const perItem = contoh.bahan.length;
  const ukur = (jumlah, cari = '') => page.evaluate(async ([a, j, per, teks]) => {
    localStorage.clear();
    location.hash = '#/';
    await new Promise((ok) => { const t = setInterval(() => { if (document.querySelector('#tabel-proyek')) { clearInterval(t); ok(); } }, 5); });
    const mulai = performance.now();
    location.hash = a;
    await new Promise((ok) => {
      const cek = () => {
        const tombol = document.querySelector('#mr-pilih');
        if (tombol) { tombol.click(); ok(); } else requestAnimationFrame(cek);
      };
      cek();
    });
    const tampak = (n) => new Promise((ok) => {
      const cek = () => {
        const sisa = document.querySelector('.pilih-bahan .sisa-daftar');
        if (document.querySelectorAll('.pilih-bahan .pilih-bahan-btn').length === n || (sisa && sisa.getBoundingClientRect().top >= innerHeight)) requestAnimationFrame(() => ok());
        else requestAnimationFrame(cek);
      };
      cek();
    });
    await tampak(j * per + 1);
    let waktu = performance.now() - mulai;
    if (teks) {
      const c = document.querySelector('.dialog input.cari');
      const awal = performance.now();
      c.value = teks;
      c.dispatchEvent(new Event('input'));
      await tampak(per + 1);
      waktu = performance.now() - awal;
    }
    document.querySelector('.dialog .ikon-btn').click();
    return waktu;
  }, [alamat, jumlah, perItem, cari]);

  // The floor: the same headings and buttons, appended and painted.
  const lantai = (jumlah) => page.evaluate(async (j) => {
    document.querySelectorAll('.lantai-uji').forEach((x) => x.remove());
    await new Promise((ok) => requestAnimationFrame(() => ok()));
    const mulai = performance.now();
    const kotak = document.createElement('div');
    kotak.className = 'pilih-bahan lantai-uji';
    for (let i = 0; i < j; i++) {
      const k = document.createElement('div');
      k.textContent = (i + 1) + ' Lantai kerja ' + (i + 1);
      kotak.append(k);
      for (let m = 0; m < 3; m++) {
        const bt = document.createElement('button');
        bt.className = 'btn';
        const nama = document.createElement('b');
        nama.textContent = 'Semen Portland';
        const hint = document.createElement('span');
        hint.textContent = 'RAB 1.500 kg ≈ 30 zak';
        bt.append(nama, hint);
        kotak.append(bt);
      }
    }
    document.querySelector('#utama').append(kotak);
    await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => ok())));
    return performance.now() - mulai;
  }, jumlah);

  const hasil = {};
  for (const jumlah of [1, 1000, 10000]) {
    await jawabDariHalaman(page, 'pengadaan.bahan', jawaban[jumlah]);
    hasil[jumlah] = await ukurUlang(ulang, () => ukur(jumlah));
  }
  hasil.cari = await ukurUlang(ulang, () => ukur(10000, 'lantai kerja 9999'));
  await page.evaluate(() => { location.hash = '#/'; });
  hasil.lantai = await ukurUlang(ulang, () => lantai(10000));
  console.log('| case | median ms | min | max |');
  console.log('|---|---|---|---|');
  const nama = {
    1: 'needs of 1 item: route to drawn "Pilih bahan"', 1000: 'needs of 1,000 items: route to drawn "Pilih bahan"',
    10000: 'needs of 10,000 items: route to drawn "Pilih bahan"',
    cari: 'needs of 10,000 items: search for the 9,999th until drawn', lantai: 'floor: bare headings and buttons of 10,000 items, appended and painted',
  };
  for (const [k, v] of Object.entries(hasil)) console.log(`| ${nama[k]} | ${v.med.toFixed(0)} | ${v.min.toFixed(0)} | ${v.max.toFixed(0)} |`);
  await ctx.close();
} finally {
  await browser.close();
  await prog.berhenti();
}
