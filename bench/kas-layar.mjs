// How long the web client takes, in Debian's Chromium, from the route of a
// project's cash page to its drawn voucher table (every row in the window
// drawn and painted; the table draws the rest as it is scrolled) for a
// project of 5,000 vouchers, beside the same route for a project of one
// voucher (the frame, the reads and the page around the table); how long a
// jump to the end of that table takes until its last row is drawn; and
// from "Buku kas" of an account to its drawn cash book of 5,000 paid
// vouchers with running balances (drawn in slices in the same way). The
// floor: a plain table of as many rows of the same seven cells made with
// bare DOM calls in the same page and measured until painted. The vouchers
// are real answers of `kas.daftar` for a small project, repeated to the
// size and given from the page's memory (jawabDariHalaman); the server's
// time for a book this large is bench_kas's figure.
// Prints a Markdown table.
//
//   node bench/kas-layar.mjs [rounds]     after make build; 7 unless told
import { mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk } from '../ui/uji/bantu.mjs';
import { lantaiTabel, ukurUlang, jawabDariHalaman } from './layar-bantu.mjs';

const ulang = Math.max(3, Number(process.argv[2]) || 7);
const JUMLAH = 5000;
const prog = await mulaiProgram();
const browser = await bukaBrowser();
try {
  const sesi = (await siapkanPemilik(prog)).sesi;
  const op = (n, a = {}, s = sesi) => panggilPasti(prog, n, a, s);
  const { id } = await op('proyek.buat', { nama: 'Bangku uji kas', jenis: 'pemerintah', lokasi: 'Kab. Bandung' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah pondasi', satuan: 'm3', volume: 1000, hs_manual: 85000 });
  await op('kontrak.catat', { proyek_id: id, nomor: 'HK/1', tanggal: '2026-01-01', mulai: '2026-01-05', waktu_hari: 365 });
  await op('pengguna.simpan', { nama: 'Keuangan', login: 'keu-bangku', sandi: 'sandi-bangku-1', peran: ['keuangan'], proyek: [id] });
  const keu = (await op('sesi.masuk', { login: 'keu-bangku', sandi: 'sandi-bangku-1' }, '')).sesi;
  const rek = 'rek-' + 'a'.repeat(24);
  await op('kas.rekening_simpan', { id: rek, nama: 'Bank BRI Giro', jenis: 'bank', bank: 'BRI', nomor: '0123', saldo_awal: 1e9, saldo_tanggal: '2026-01-01', proyek_id: null }, keu);
  await op('kas.simpan', { id: 'kas-' + 'b'.repeat(24), arah: 'masuk', rekening_id: rek, kategori: 'modal', tanggal: '2026-01-02', nilai: 2500000, keterangan: 'Setoran modal', proyek_id: id }, keu);
  await op('kas.simpan', { id: 'kas-' + 'c'.repeat(24), arah: 'keluar', kategori: 'lain', tanggal: '2026-01-03', nilai: 1250000, pihak: 'Toko Sinar', keterangan: 'Sewa genset', proyek_id: id }, keu);
  const proyek = await op('kas.daftar', { proyek_id: id }, keu);
  const buku = await op('kas.daftar', { rekening_id: rek }, keu);
  const ulangi = (dasar, n, f) => Array.from({ length: n }, (_, i) => f({ ...dasar[i % dasar.length], id: 'kas-' + String(i).padStart(24, '0'), nomor: 'BKK-' + String(i + 1).padStart(4, '0') + '/2026' }, i));
  const besarProyek = (n) => ({ ...proyek, kas: ulangi(proyek.kas, n, (k) => k) });
  const besarBuku = (n) => ({ ...buku, kas: ulangi(buku.kas.filter((k) => k.status === 'dibayar'), n, (k, i) => ({ ...k, status: 'dibayar', mutasi: 2500000, saldo: 1e9 + 2500000 * (i + 1) })) });
  const jawaban = { proyek: { 1: JSON.stringify({ hasil: besarProyek(1) }), [JUMLAH]: JSON.stringify({ hasil: besarProyek(JUMLAH) }) },
    buku: JSON.stringify({ hasil: besarBuku(JUMLAH) }) };

  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await halamanMasuk(ctx, prog, keu);
  await jawabDariHalaman(page, 'kas.daftar', jawaban.buku, 'rekening_id');
  const alamat = '#/proyek/' + encodeURIComponent(id) + '/keuangan/kas';
  // Resolves once the table body holds that many rows and the next frame
  // has been painted; tungguTampak already once the rows drawn reach below
  // the window (the height kept for the rest starts below it).
  await page.evaluate(() => {
    globalThis.tungguBaris = (sel, jumlah, tampak = false) => new Promise((ok) => {
      const cek = () => {
        const t = document.querySelector(sel);
        const sisa = t && t.querySelector('.sisa-daftar');
        if (t && (t.rows.length === jumlah || (tampak && sisa && sisa.getBoundingClientRect().top >= innerHeight))) requestAnimationFrame(() => ok());
        else requestAnimationFrame(cek);
      };
      cek();
    });
  });
  // One round: away from the page, then the route, until the table holds
  // every voucher and the next frame has been painted.
  const ukur = (jumlah) => page.evaluate(async ([a, j]) => {
    location.hash = '#/';
    await new Promise((ok) => { const t = setInterval(() => { if (document.querySelector('#tabel-proyek')) { clearInterval(t); ok(); } }, 5); });
    const mulai = performance.now();
    location.hash = a;
    await globalThis.tungguBaris('#tabel-kas tbody', j, true);
    return performance.now() - mulai;
  }, [alamat, jumlah]);
  // From the drawn page, a jump to the end held until its last row is drawn.
  const ukurAkhir = (jumlah) => page.evaluate(async ([a, j]) => {
    location.hash = '#/';
    await new Promise((ok) => { const t = setInterval(() => { if (document.querySelector('#tabel-proyek')) { clearInterval(t); ok(); } }, 5); });
    location.hash = a;
    await globalThis.tungguBaris('#tabel-kas tbody', j, true);
    const mulai = performance.now();
    await new Promise((ok) => {
      const cek = () => {
        document.scrollingElement.scrollTop = document.scrollingElement.scrollHeight;
        const akhir = [...document.querySelectorAll('#tabel-kas tbody tr[data-id]')].at(-1);
        if (akhir && akhir.dataset.id === 'kas-' + String(j - 1).padStart(24, '0')) requestAnimationFrame(() => ok());
        else requestAnimationFrame(cek);
      };
      cek();
    });
    const t = performance.now() - mulai;
    scrollTo(0, 0);
    return t;
  }, [alamat, jumlah]);
  // The cash book: from the button until its table is drawn.
  const ukurBuku = () => page.evaluate(async ([a, j]) => {
    if (location.hash !== a + '/rekening') {
      location.hash = a + '/rekening';
      await new Promise((ok) => { const t = setInterval(() => { if (document.querySelector('#panel-rekening:not([hidden]) #tabel-rekening button')) { clearInterval(t); ok(); } }, 5); });
    }
    document.querySelectorAll('.latar').forEach((x) => x.remove());
    const mulai = performance.now();
    document.querySelector('#panel-rekening:not([hidden]) #tabel-rekening button').click();
    await globalThis.tungguBaris('#tabel-buku-kas tbody', j + 1, true);
    const t = performance.now() - mulai;
    document.querySelector('.dialog .kki button').click();
    return t;
  }, [alamat, JUMLAH]);

  // The floor: the same rows as a bare table, appended and painted.
  const lantai = (jumlah) => lantaiTabel(page, jumlah, 7);
  const putaran = (f) => ukurUlang(ulang, f);
  const hasil = {};
  for (const jumlah of [1, JUMLAH]) {
    await jawabDariHalaman(page, 'kas.daftar', jawaban.proyek[jumlah]);
    hasil[jumlah] = await putaran(() => ukur(jumlah));
  }
  hasil.akhir = await putaran(() => ukurAkhir(JUMLAH));
  hasil.buku = await putaran(ukurBuku);
  await page.evaluate(() => { location.hash = '#/'; });
  hasil.lantai = await putaran(() => lantai(JUMLAH));
  console.log('| case | median ms | min | max |');
  console.log('|---|---|---|---|');
  const nama = {
    1: 'project of 1 voucher: route to drawn voucher table',
    [JUMLAH]: 'project of 5,000 vouchers: route to drawn voucher table',
    akhir: 'project of 5,000 vouchers: jump to the end until the last row is drawn',
    buku: 'cash book of 5,000 paid vouchers: "Buku kas" to drawn table',
    lantai: 'floor: bare table of 5,000 rows of 7 cells, appended and painted',
  };
  for (const [k, v] of Object.entries(hasil)) console.log(`| ${nama[k]} | ${v.med.toFixed(0)} | ${v.min.toFixed(0)} | ${v.max.toFixed(0)} |`);
  await ctx.close();
} finally {
  await browser.close();
  await prog.berhenti();
}
