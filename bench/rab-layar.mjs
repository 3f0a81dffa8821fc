// How long the web client takes, in Debian's Chromium, from the route of a
// project's estimate (the RAB tab) to its drawn, usable table (every row in
// the window drawn and painted; the table draws the rest as it is
// scrolled) for 2,500, 10,000 and 20,000 items in sections of 100, beside
// the same route for a project of one item (the frame, the reads and the
// page around the table) and for one of 200 items (the table's first slice
// drawn, as every long table draws it), with the longest task the page ran
// meanwhile;
// how long the browser's find takes to show the last item, not drawn yet;
// and from the route of the project list to its drawn table for 24 projects
// of 2,500 items each (real projects on the server, the list's first open
// after every project changed and a later one), beside the same route for
// one project of one item. The estimates are real answers of `proyek.buka`
// and `proyek.hitung` for a small project, its item repeated to the size
// and given from the page's memory (jawabDariHalaman); the server's time
// for an estimate this large is bench_rab's figure. Prints a Markdown table.
//
//   node bench/rab-layar.mjs [rounds]     after make build; 5 unless told
import { mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk } from '../ui/uji/bantu.mjs';
import { ukurUlang, jawabDariHalaman, ringkas, ukurRuteTampak, cetakHasil } from './layar-bantu.mjs';

const ulang = Math.max(3, Number(process.argv[2]) || 5);
const UKURAN = [2500, 10000, 20000];
const IRISAN = 200;
const PROYEK = 24;
const ITEM_PROYEK = 2500;
const prog = await mulaiProgram();
const browser = await bukaBrowser();
try {
  const sesi = (await siapkanPemilik(prog)).sesi;
  const op = (n, a = {}) => panggilPasti(prog, n, a, sesi);
  const { id } = await op('proyek.buat', { nama: 'Bangku uji RAB', jenis: 'pemerintah', lokasi: 'Kab. Bandung' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah pondasi', satuan: 'm3', volume: 1000, hs_manual: 85000 });
  const buka = await op('proyek.buka', { id });
  const contohB = buka.rab.bagian[0];
  const contoh = contohB.item[0];
  const rabBesar = (n) => {
    const bagian = [];
    for (let i = 0; i < n; i++) {
      if (i % 100 === 0) bagian.push({ ...contohB, id: 'bg-' + i, no: String(bagian.length + 1), nama: 'Bagian ' + (bagian.length + 1), item: [] });
      const bg = bagian[bagian.length - 1];
      bg.item.push({ ...contoh, id: 'it-' + i, no: bg.no + '.' + (bg.item.length + 1), uraian: contoh.uraian + ' ' + (i + 1), volume: (i % 97) + 0.125 });
    }
    return { ...buka.rab, bagian, jumlah_item: n };
  };
  const jawaban = (n) => {
    const rab = rabBesar(n);
    return { buka: JSON.stringify({ hasil: { ...buka, rab } }), hitung: JSON.stringify({ hasil: rab }) };
  };

  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await halamanMasuk(ctx, prog, sesi);
  const alamat = '#/proyek/' + encodeURIComponent(id) + '/rab';
  const ukur = (jumlah) => ukurRuteTampak(page, alamat, '#tabel-rab tbody', jumlah);
  // The find reaches the last item's text: from the event the browser fires
  // until that row is drawn and painted.
  const ukurCari = (jumlah) => page.evaluate(async ([a, j]) => {
    if (location.hash !== a) location.hash = a;
    // The hidden text of the last item, once it is written.
    const cari = () => [...document.querySelectorAll('#tabel-rab .sisa-daftar')].at(-1)?.querySelector(`[data-butir="${j + Math.ceil(j / 100) * 2 - 2}"]`);
    await new Promise((ok) => { const t = setInterval(() => { if (cari()) { clearInterval(t); ok(); } }, 5); });
    const el = cari();
    const mulai = performance.now();
    el.dispatchEvent(new Event('beforematch', { bubbles: true }));
    await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => ok())));
    const ms = performance.now() - mulai;
    if (!document.querySelector(`#tabel-rab tr[data-item="it-${j - 1}"]`)) throw new Error('baris terakhir tidak tergambar');
    location.hash = '#/';
    return ms;
  }, [alamat, jumlah]);

  const hasil = [];
  const baris = (kasus, r, lantai) => hasil.push([kasus, r, lantai]);
  let lantai = null, lantaiIrisan = null;
  // A table past its first slice draws that slice (100 rows) at once and
  // the rest as placeholders, whatever its length: 200 items are the
  // floor of every long table's first drawing, beside the one-row route.
  for (const n of [1, IRISAN, ...UKURAN]) {
    const j = jawaban(n);
    await jawabDariHalaman(page, 'proyek.buka', j.buka);
    await jawabDariHalaman(page, 'proyek.hitung', j.hitung);
    const w = [], t = [];
    await ukur(n);
    for (let i = 0; i < ulang; i++) { const [ms, lama] = await ukur(n); w.push(ms); t.push(lama); }
    const r = { ...ringkas(w), tugas: ringkas(t).med };
    if (n === 1) lantai = r;
    if (n === IRISAN) lantaiIrisan = r;
    baris(n === 1 ? 'estimate of 1 item: route to usable table (floor)' : `estimate of ${n.toLocaleString('en')} items: route to usable table`, r, n === 1 ? null : lantai);
    if (n > IRISAN) baris(`estimate of ${n.toLocaleString('en')} items: the same, beside ${IRISAN} items (its first slice drawn, the rest placeholders)`, r, lantaiIrisan);
    if (n > IRISAN) {
      // What no drawing can save: reading the reply of the tab's two calls.
      const urai = await ukurUlang(ulang, () => page.evaluate(([x, y]) => {
        const a = performance.now();
        JSON.parse(x);
        JSON.parse(y);
        return performance.now() - a;
      }, [j.buka, j.hitung]));
      baris(`estimate of ${n.toLocaleString('en')} items: parsing the replies of proyek.buka and proyek.hitung alone`, urai, null);
      const c = await ukurUlang(3, () => ukurCari(n));
      baris(`estimate of ${n.toLocaleString('en')} items: find reaches the last item until drawn`, c, null);
    }
  }
  await page.evaluate(() => { delete globalThis.jawabanBangku['proyek.buka']; delete globalThis.jawabanBangku['proyek.hitung']; });

  // The project list: real projects on the server.
  const daftar = async (jumlah) => (await ukurRuteTampak(page, '#/', '#tabel-proyek tbody', jumlah, '#/libur'))[0];
  const lantaiDaftar = await ukurUlang(ulang, () => daftar(1));
  baris('project list of 1 project of 1 item: route to drawn list (floor)', lantaiDaftar, null);
  const lajur = Array.from({ length: ITEM_PROYEK + ITEM_PROYEK / 100 }, (_, i) => (i % 101 === 0
    ? { jenis: 'bagian', no: String(i / 101 + 1), uraian: 'Bagian ' + (i / 101 + 1), kode: null }
    : { jenis: 'pekerjaan', no: String(i), uraian: 'Pekerjaan ' + i, satuan: 'm3', volume: 1.5, kode: null }));
  const semua = [id];
  for (let p = 1; p < PROYEK; p++) {
    const pid = (await op('proyek.buat', { nama: 'Bangku daftar ' + p, jenis: 'swasta', lokasi: 'Kab. Sleman' })).id;
    await op('rab.impor_terapkan', { proyek_id: pid, nama_file: 'bangku.xlsx', baris: lajur });
    semua.push(pid);
  }
  await op('rab.impor_terapkan', { proyek_id: id, nama_file: 'bangku.xlsx', baris: lajur });
  // Every project changed since the list was last read: all are priced.
  const ubahSemua = async () => { for (const pid of semua) await op('proyek.ubah', { id: pid, pemilik: 'Dinas ' + Math.random() }); };
  const w = [];
  for (let i = 0; i < ulang; i++) { await ubahSemua(); w.push(await daftar(PROYEK)); }
  baris(`project list of ${PROYEK} projects of ${ITEM_PROYEK.toLocaleString('en')} items, each changed since: route to drawn list`, ringkas(w), lantaiDaftar);
  baris(`project list of ${PROYEK} projects of ${ITEM_PROYEK.toLocaleString('en')} items, unchanged: route to drawn list`, await ukurUlang(ulang, () => daftar(PROYEK)), lantaiDaftar);

  cetakHasil(hasil);
  await ctx.close();
} finally {
  await browser.close();
  await prog.berhenti();
}

