// How long the web client takes, in Debian's Chromium, from the route of a
// project screen whose table grows with the project (the RAP, the material
// needs, a change order's lines, the rebar work items, the analyses, the
// schedule, the MC-0, the weekly field recap, a register's notes, and a
// register of one note as a site user sees it in a project of many items) to
// its drawn, usable table (every row in the window drawn and painted; the
// rest drawn as it is scrolled) at 10,000 rows, beside the same route with
// 1 row, with the longest task the page ran meanwhile. The answers are
// real ones of a small contracted project with rebar, their row repeated
// and given from the page's memory (jawabDariHalaman); the server's time
// for them is in the other benchmarks. Then that site user's quality-test form,
// and the payables' form of another contractor's bill, from its button to
// the form drawn, with 1 and 10,000 work items to choose from. Prints a
// Markdown table.
//
//   node bench/tabel-layar.mjs [rounds]     after make build; 5 unless told
import { mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk } from '../ui/uji/bantu.mjs';
import { jawabDariHalaman, ringkas, ukurRuteTampak } from './layar-bantu.mjs';

const ulang = Math.max(3, Number(process.argv[2]) || 5);

// One opening of a form by its button (`tombol`, the register's first "+"
// unless told): until the form stands, painted; [ms, longest task ms];
// closed again by Batal.
function ukurFormBuka(page, tombol = '.register-baru button') {
  return page.evaluate(async (sel) => {
    const t = globalThis.tugasTerlama;
    t.ms = 0;
    const mulai = t.mulai = performance.now();
    // Clicked from a task of the page's own, as a user's click is (a task
    // of the test's evaluate is not seen as a long task).
    const b = document.querySelector(sel);
    setTimeout(() => b.click(), 0);
    await new Promise((ok) => {
      const cek = () => (document.querySelector('.dialog .form') ? requestAnimationFrame(() => ok()) : requestAnimationFrame(cek));
      cek();
    });
    const ms = performance.now() - mulai;
    await new Promise((ok) => setTimeout(ok, 100));
    t.mulai = Infinity;
    [...document.querySelectorAll('.dialog .kki button')].find((b) => b.textContent === 'Batal').click();
    await new Promise((ok) => { const c = setInterval(() => { if (!document.querySelector('.dialog')) { clearInterval(c); ok(); } }, 5); });
    return [ms, t.ms];
  }, tombol);
}
const N = 10000;
const prog = await mulaiProgram();
const browser = await bukaBrowser();
try {
  const sesi = (await siapkanPemilik(prog)).sesi;
  const op = (n, a = {}) => panggilPasti(prog, n, a, sesi);
  const pid = (await op('proyek.buat', { nama: 'Bangku tabel', jenis: 'swasta', pemilik: 'PT Maju', lokasi: 'Kab. Sleman' })).id;
  const b = (await op('bagian.tambah', { proyek_id: pid, nama: 'Struktur' })).id;
  const { kode: bu } = await op('komponen.buat', { proyek_id: pid, nama: 'Besi beton ulir', satuan: 'kg', jenis: 'B', harga: 14000 });
  const { kode: ka } = await op('analisa.buat', { proyek_id: pid, uraian: 'Beton bertulang K-250', satuan: 'm3', komponen: [{ kode: bu, koef: 150 }] });
  await op('item.tambah', { proyek_id: pid, bagian_id: b, kode: ka, uraian: 'Kolom K1', volume: 2 });
  await op('kontrak.catat', { proyek_id: pid, nomor: 'SPK-01', tanggal: '2026-01-05', mulai: '2026-01-10' });
  await op('jadwal.otomatis', { proyek_id: pid, minggu: 16 });
  await op('mc.buat', { proyek_id: pid, jenis: 'mc0' });
  await op('surat.catatan_simpan', { proyek_id: pid, jenis: 'rfi', tanggal: '2026-01-12', judul: 'Detail tulangan kolom K1' });
  // A site user sees no estimate: the registers' work items come from the site form's data.
  await op('pengguna.simpan', { nama: 'Slamet Riyadi', login: 'slamet', sandi: 'sandi-slamet-1', peran: ['pelaksana'], proyek: [pid] });
  const sesiLapangan = (await op('sesi.masuk', { login: 'slamet', sandi: 'sandi-slamet-1' })).sesi;
  const cid = 'cco-bangku-000000001';
  await op('cco.buat', { proyek_id: pid, id: cid, judul: 'Penyesuaian hasil MC-0' });
  const versi = await op('besi.versi_baru', { proyek_id: pid, jenis: 'tender', gambar: 'S-01' });
  const ulangi = (n, x, f) => Array.from({ length: n }, (_, i) => ({ ...x, ...f(i) }));

  const rap = await op('rap.daftar', { proyek_id: pid });
  const butuh = await op('kebutuhan', { proyek_id: pid, bagian_id: '' });
  const besi = await op('besi.ringkas', { proyek_id: pid, versi_id: versi.id });
  const analisa = (await op('analisa.daftar', { proyek_id: pid })).find((a) => a.kode === ka);
  const hitung = await op('proyek.hitung', { id: pid });
  const cco = await op('cco.baca', { id: cid });
  const jadwal = await op('jadwal', { proyek_id: pid });
  const mc = await op('mc.baca', { proyek_id: pid, jenis: 'mc0' });
  const rekap = await op('lapangan.rekap', { proyek_id: pid, jenis: 'minggu' });
  const surat = await op('surat.catatan_daftar', { proyek_id: pid });
  const ringkasLap = await panggilPasti(prog, 'lapangan.ringkas', { proyek_id: pid }, sesiLapangan);
  // Finance enters the payables.
  await op('pengguna.simpan', { nama: 'Dina Keuangan', login: 'dina', sandi: 'sandi-dina-1', peran: ['keuangan'], proyek: [pid] });
  const sesiKeu = (await op('sesi.masuk', { login: 'dina', sandi: 'sandi-dina-1' })).sesi;
  const buka = await panggilPasti(prog, 'proyek.buka', { id: pid }, sesiKeu);
  const bagianDari = (r, n, awalan) => [{ ...r.bagian[0], item: ulangi(n, r.bagian[0].item[0], (i) => ({ id: awalan + i, no: '1.' + (i + 1), uraian: 'Kolom ' + (i + 1) })) }];
  const rabDari = (n) => ({ ...hitung, bagian: [{ ...hitung.bagian[0], item: ulangi(n, hitung.bagian[0].item[0], (i) => ({ id: 'it-' + i, no: '1.' + (i + 1), uraian: 'Kolom ' + (i + 1) })) }] });
  const rute = (...p) => '#/proyek/' + [pid, ...p].map(encodeURIComponent).join('/');
  const kasus = [
    ['RAP', rute('rap'), '#rap-tabel tbody', (n) => ({
      'rap.daftar': { ...rap, bagian: [{ ...rap.bagian[0], item: ulangi(n, rap.bagian[0].item[0], (i) => ({ id: 'rp-' + i, no: String(i + 1), uraian: 'Kolom ' + (i + 1) })) }] } })],
    ['material needs', rute('kebutuhan'), '.tbl-butuh tbody', (n) => ({
      kebutuhan: { ...butuh, komponen: ulangi(n, butuh.komponen[0], (i) => ({ kode: 'KB-' + i, nama: 'Besi ulir ' + (i + 1) })) } })],
    ['change order lines', rute('cco', cid), '#tabel-baris-cco tbody', (n) => {
      const r = rabDari(n);
      return { 'cco.baca': { ...cco, baris: r.bagian[0].item.map((it) => ({ item_id: it.id, vol_baru: it.volume + 1, keterangan: '' })) }, 'proyek.hitung': r };
    }],
    ['rebar work items', rute('kebutuhan', 'besi', versi.id), '#besi-pekerjaan tbody', (n) => ({
      'besi.ringkas': { ...besi, pekerjaan: ulangi(n, besi.pekerjaan[0], (i) => ({ item_id: 'bs-' + i, no: String(i + 1), uraian: 'Balok ' + (i + 1) })) } })],
    ['analyses', rute('analisa'), '#tabel-analisa tbody', (n) => ({
      'analisa.daftar': ulangi(n, analisa, (i) => ({ kode: 'AS-' + i, uraian: 'Analisa ' + (i + 1) })) })],
    ['schedule, 16 weeks', rute('jadwal'), '.tbl-jadwal tbody', (n) => ({
      jadwal: { ...jadwal, item: ulangi(n, jadwal.item[0], (i) => ({ id: 'jd-' + i, no: '1.' + (i + 1), uraian: 'Kolom ' + (i + 1) })) } })],
    ['MC-0', rute('mc0'), '#mc-item tbody', (n) => ({ 'mc.baca': { ...mc, bagian: bagianDari(mc, n, 'mc-') } })],
    ['weekly field recap', rute('lapangan', 'rekap-minggu'), '#rekap-tabel tbody', (n) => ({ 'lapangan.rekap': { ...rekap, bagian: bagianDari(rekap, n, 'rk-') } })],
    ['letters register, notes', rute('surat'), '.tbl.register tbody', (n) => ({
      'surat.catatan_daftar': { ...surat, catatan: ulangi(n, surat.catatan[0], (i) => ({ id: 'ct-' + i, nomor: 'RFI-' + String(i + 1).padStart(3, '0') })) } })],
  ];
  // A site user's register of one note in a project of n items (the
  // form's choice of work items is the site form's list of them).
  const kasusLapangan = [
    ['letters register, site user, items', rute('surat'), '.tbl.register tbody', (n) => ({ 'lapangan.ringkas': { ...ringkasLap, bagian: bagianDari(ringkasLap, n, 'lr-') } }), () => 1],
  ];

  console.log('| screen | rows | median ms | min | max | longest task ms | × floor |');
  console.log('|---|---:|---:|---:|---:|---:|---:|');
  for (const [s, daftar] of [[sesi, kasus], [sesiLapangan, kasusLapangan]]) {
    const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await halamanMasuk(ctx, prog, s);
    for (const [nama, alamat, tabel, jawab, baris = (n) => n] of daftar) {
      let lantai = null;
      for (const n of [1, N]) {
        for (const [o, hasil] of Object.entries(jawab(n))) await jawabDariHalaman(page, o, JSON.stringify({ hasil }));
        await ukurRuteTampak(page, alamat, tabel, baris(n));
        const w = [], t = [];
        for (let i = 0; i < ulang; i++) { const [ms, lama] = await ukurRuteTampak(page, alamat, tabel, baris(n)); w.push(ms); t.push(lama); }
        const r = ringkas(w);
        if (n === 1) lantai = r;
        console.log(`| ${nama}${n === 1 ? ' (floor)' : ''} | ${n.toLocaleString('en')} | ${r.med.toFixed(0)} | ${r.min.toFixed(0)} | ${r.max.toFixed(0)} | ${ringkas(t).med.toFixed(0)} | ${n === 1 ? '' : (r.med / lantai.med).toFixed(2)} |`);
      }
      await page.evaluate(() => { for (const k of Object.keys(globalThis.jawabanBangku || {})) delete globalThis.jawabanBangku[k]; });
    }
    if (s === sesiLapangan) {
      // The site user's note form (a quality test: letters this user only
      // reads), from the register's first "+" button to
      // the form drawn and painted, with its choice of the project's n work
      // items (asked for once a page: the first opening is left out, the
      // reply comes from the page's memory). The page is loaded anew for
      // each n, so that the form does not keep the items of the one before.
      let lantai = null;
      for (const n of [1, N]) {
        await page.reload();
        await page.waitForSelector('.chip-pengguna');
        for (const [o, hasil] of Object.entries(kasusLapangan[0][3](n))) await jawabDariHalaman(page, o, JSON.stringify({ hasil }));
        await ukurRuteTampak(page, rute('surat'), '.tbl.register tbody', 1);
        await page.evaluate((a) => { location.hash = a; }, rute('mutu'));
        await page.waitForSelector('.register-baru button');
        const w = [], t = [];
        for (let i = 0; i <= ulang; i++) { const [ms, lama] = await ukurFormBuka(page); if (i) { w.push(ms); t.push(lama); } }
        const r = ringkas(w);
        if (n === 1) lantai = r;
        console.log(`| quality register, site user, note form opened${n === 1 ? ' (floor)' : ''} | ${n.toLocaleString('en')} | ${r.med.toFixed(0)} | ${r.min.toFixed(0)} | ${r.max.toFixed(0)} | ${ringkas(t).med.toFixed(0)} | ${n === 1 ? '' : (r.med / lantai.med).toFixed(2)} |`);
      }
    }
    await ctx.close();
  }
  {
    // The payables' form of another contractor's bill (finance's: the
    // owner enters no payables), from its button to the form drawn and
    // painted, with its choice of the n work items of the estimate the
    // project page holds (its opening's reply, from the page's memory; the
    // form asks the server for the contractors).
    const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await halamanMasuk(ctx, prog, sesiKeu);
    let lantai = null;
    for (const n of [1, N]) {
      await page.reload();
      await page.waitForSelector('.chip-pengguna');
      await jawabDariHalaman(page, 'proyek.buka', JSON.stringify({ hasil: { ...buka, rab: rabDari(n) } }));
      await ukurRuteTampak(page, rute('keuangan', 'utang'), '#tabel-utang tbody', 1);
      await page.waitForSelector('#tagihan-lain');
      const w = [], t = [];
      for (let i = 0; i <= ulang; i++) { const [ms, lama] = await ukurFormBuka(page, '#tagihan-lain'); if (i) { w.push(ms); t.push(lama); } }
      const r = ringkas(w);
      if (n === 1) lantai = r;
      console.log(`| payables, other bill form opened${n === 1 ? ' (floor)' : ''} | ${n.toLocaleString('en')} | ${r.med.toFixed(0)} | ${r.min.toFixed(0)} | ${r.max.toFixed(0)} | ${ringkas(t).med.toFixed(0)} | ${n === 1 ? '' : (r.med / lantai.med).toFixed(2)} |`);
    }
    await ctx.close();
  }
} finally {
  await browser.close();
  await prog.berhenti();
}
