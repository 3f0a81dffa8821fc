// How long the web client takes, in Debian's Chromium, from the route of a
// project screen to its usable page (every read the route started answered,
// its page drawn and painted) for a real project of 10,000 work items under
// contract on the server (100 sections of 100, priced by one analysis, with
// a month of daily reports over 500 of them, an MC-100 and a bill), beside
// the same route for a project of one item in the same run, with the
// longest task the page ran meanwhile. The screens: the phone's daily
// report form, the contract, the closing and its MC-100, and every other
// project screen whose table no other browser benchmark fills (and the
// request form, whose needs pengadaan-layar.mjs gives from the page's
// memory). The answers here are the server's own, so a figure holds its
// reads as a user waits for them: the analysis holds deformed steel, so
// every item's material needs are five diameters, each with its purchase
// units. Then the closing tab's two dialogs that list the project's items,
// from the click until the dialog is painted, beside the same for one item.
// The estimate, the schedule, the bill and the change order editor (an
// order changing every item) are measured also at 50,000 items, or at the
// sizes given (a list, e.g. 5000,10000,50000,150000: their projects are
// built as the 10,000-item one is, their change order only when its
// editor is measured); the other screens at 10,000. Each
// screen's first route in the run is given apart as its cold time (the
// server reads the screen's rows for the first time since it started).
// `LAYAR=<pattern>` measures only the screens whose name matches.
// Prints a Markdown table.
//
//   node bench/proyek-layar.mjs [rounds] [sizes]     after make build; 3 rounds unless told
import { mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk } from '../ui/uji/bantu.mjs';
import { proyekKontrak, ringkas } from './layar-bantu.mjs';

const ulang = Math.max(3, Number(process.argv[2]) || 3);
const N = 10000;
// The sizes of the large screens beside the one-item project.
const UKURAN = process.argv[3] ? process.argv[3].split(',').map(Number).filter((n) => n > 1) : [N, 50000];
const prog = await mulaiProgram();
const browser = await bukaBrowser();

// One round: from `dari` (drawn and quiet) to `alamat`, until `sel` is on
// the page, no read of the web client is on its way and the next frame has
// been painted. The revision watch's polls are not the screen's reads. A
// long list's rest, read after its first rows are drawn (a read from a row
// past the first), is not what the page waits for: its time is given
// apart, until that read too is answered and its rows have joined.
function ukurRuteTenang(page, alamat, sel, dari = '#/') {
  return page.evaluate(async ([a, s, d]) => {
    if (!globalThis.bacaanJalan) {
      const jalan = globalThis.bacaanJalan = { n: 0, sisa: 0 };
      const asli = globalThis.fetch;
      globalThis.fetch = async (alamat, ...lain) => {
        if (/revisi/.test(String(alamat))) return asli(alamat, ...lain);
        const k = /"(item|baris)_dari":[1-9]/.test(String((lain[0] || {}).body || '')) ? 'sisa' : 'n';
        jalan[k]++;
        let r;
        try { r = await asli(alamat, ...lain); } catch (e) { jalan[k]--; throw e; }
        const teks = r.text.bind(r);
        r.text = async () => { try { return await teks(); } finally { jalan[k]--; } };
        return r;
      };
      globalThis.tugasTerlama = { ms: 0, mulai: Infinity };
      new PerformanceObserver((l) => {
        const t = globalThis.tugasTerlama;
        for (const e of l.getEntries()) if (e.startTime >= t.mulai) t.ms = Math.max(t.ms, e.duration);
      }).observe({ type: 'longtask' });
    }
    const jalan = globalThis.bacaanJalan;
    const tenang = (cukup, semua = false) => new Promise((ok) => {
      // A table whose rest is still joining says so (aria-busy).
      const diam = () => jalan.n === 0 && (!semua || (jalan.sisa === 0 && !document.querySelector('tbody[aria-busy]')));
      const cek = () => {
        if (diam() && cukup()) requestAnimationFrame(() => { if (diam() && cukup()) ok(); else requestAnimationFrame(cek); });
        else requestAnimationFrame(cek);
      };
      cek();
    });
    location.hash = d;
    await tenang(() => !!document.querySelector(d === '#/' ? '#tabel-proyek' : '#badan-tab > *'), true);
    const t = globalThis.tugasTerlama;
    t.ms = 0;
    const mulai = t.mulai = performance.now();
    location.hash = a;
    await tenang(() => location.hash === a && !!document.querySelector(s));
    const ms = performance.now() - mulai;
    await tenang(() => true, true);
    const msSemua = performance.now() - mulai;
    // A long task still running when the page stood is the user's wait too.
    await new Promise((ok) => setTimeout(ok, 100));
    t.mulai = Infinity;
    return [ms, t.ms, msSemua];
  }, [alamat, sel, dari]);
}

try {
  const sesi = (await siapkanPemilik(prog)).sesi;
  const op = (n, a = {}, s = sesi) => panggilPasti(prog, n, a, s);
  for (const bagian of ['lapangan', 'absensi', 'po', 'kas', 'stok', 'permintaan', 'termin']) await op('peran.ubah', { peran: 'direktur', bagian, hak: 'LIS' });

  const proyek = (nama, n, dilapor, ccoPenuh = true) => proyekKontrak(op, nama, n, dilapor, ccoPenuh);
  const kecil = await proyek('Bangku layar kecil', 1, 1);
  const besar = await proyek('Bangku layar besar', N, 500);
  // The large screens also at the other sizes, when they are measured.
  const saring = process.env.LAYAR ? new RegExp(process.env.LAYAR) : null;
  const BESAR_SEKALI = ['estimate', 'bill', 'schedule', 'change order editor'];
  const ccoDiukur = !saring || saring.test('change order editor');
  const besarSekali = [];
  if (BESAR_SEKALI.some((x) => !saring || saring.test(x))) {
    for (const n of UKURAN) {
      const mulai = performance.now();
      besarSekali.push([n === N ? besar : await proyek('Bangku layar ' + n.toLocaleString('de'), n, 500, ccoDiukur), n]);
      if (n !== N) console.error(`project of ${n.toLocaleString('en')} items built in ${((performance.now() - mulai) / 1000).toFixed(0)} s`);
    }
  }

  // [name, the route after the project, what stands on the page when it is drawn]
  const LAYAR = [
    ['daily report form (phone)', 'lapangan/baru', '.form-lap .kirim-lap'],
    ['contract', 'kontrak', '#kontrak-kartu'],
    ['closing', 'penutupan', '#kartu-phos'],
    ['MC-100', 'mc100', '#mc-item tbody tr'],
    ['daily reports list', 'lapangan', '.daftar-lap'],
    ['monthly field recap', 'lapangan/rekap-bulan', '#rekap-tabel tbody tr'],
    ['equipment performance', 'lapangan/alat', '.isi-lapangan > *'],
    ['workers', 'lapangan/tukang', '.isi-lapangan > *'],
    ['base prices', 'harga', '#badan-tab table'],
    ['quality register', 'mutu', '#badan-tab > *'],
    ['safety register', 'k3', '#badan-tab > *'],
    ['bills list', 'termin', '#badan-tab > *'],
    // The open bill's own page: the project and the bill are read at once.
    ['bill page (open bill)', (pid) => 'termin/' + encodeURIComponent('tm-' + pid.slice(0, 8) + '-000000001'),
      '#termin-kembali'],
    ['change orders list', 'cco', '#badan-tab > *'],
    ['documents', 'dokumen', '#badan-tab > *'],
    ['project info', 'info', '#badan-tab > *'],
    ['finance summary', 'keuangan/ringkas', '#isi-keuangan > *'],
    ['payables', 'keuangan/utang', '#isi-keuangan > *'],
    ['piecework', 'keuangan/borongan', '#isi-keuangan > *'],
    ['equipment costs', 'keuangan/alat', '#isi-keuangan > *'],
    ['petty cash', 'keuangan/kaskecil', '#isi-keuangan > *'],
    ['project profit', 'keuangan/laba', '#isi-keuangan > *'],
    ['material requests', 'pengadaan/permintaan', '.isi-pengadaan > *'],
    ['material request form', 'pengadaan/permintaan/baru', '.form-mr'],
    ['purchase orders', 'pengadaan/po', '.isi-pengadaan > *'],
    ['goods received form', 'pengadaan/terima', '.isi-pengadaan > *'],
    ['material use form', 'pengadaan/pakai', '.isi-pengadaan > *'],
    ['work item tracking', 'pengadaan/lacak', '.isi-pengadaan > *'],
    ['purchase units', 'pengadaan/satuan', '.isi-pengadaan > *'],
    ['rebar details', 'pengadaan/besi', '.isi-pengadaan > *'],
    ['estimate', 'rab', '#tabel-rab tbody tr[data-item]'],
    ['schedule', 'jadwal', '.tbl-jadwal tbody tr.item input'],
    ['bill', (pid) => 'termin/tm-' + pid.slice(0, 8) + '-000000001', '#tabel-item-termin tbody tr[data-item]'],
    ['change order editor', (pid) => 'cco/cco-' + pid.slice(0, 8) + '-00000001', '#tabel-baris-cco tbody tr[data-item]'],
  ];

  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await halamanMasuk(ctx, prog, sesi);
  const BACAAN = {
    estimate: (pid) => [['proyek.buka', { id: pid, item_sampai: 140 }]],
    // The schedule of a project under contract reads its realisation too,
    // beside its first rows.
    schedule: (pid) => [['proyek.buka', { id: pid, rab_jumlah: true }], ['jadwal', { proyek_id: pid, item_sampai: 140 }],
      ['lapangan.kurva', { proyek_id: pid }]],
    // The bill's frame asks for the estimate's totals alone (a program
    // before that argument sends the whole estimate).
    // Both ask for their first lines only (a program before that argument
    // sends every line), then the rest.
    bill: (pid) => [['proyek.buka', { id: pid, rab_jumlah: true }], ['termin.baca', { id: 'tm-' + pid.slice(0, 8) + '-000000001', item_sampai: 130 }]],
    'change order editor': (pid) => [['proyek.buka', { id: pid, rab_jumlah: true }], ['cco.baca', { id: 'cco-' + pid.slice(0, 8) + '-00000001', baris_sampai: 120 }]],
  };
  console.log('| screen | items | cold ms | median ms | min | max | longest task ms | × floor |');
  console.log('|---|---:|---:|---:|---:|---:|---:|---:|');
  for (const [nama, sub, sel] of LAYAR) {
    if (saring && !saring.test(nama)) continue;
    let lantai = null;
    const ukuran = BESAR_SEKALI.includes(nama) && besarSekali.length ? [[kecil, 1], ...besarSekali] : [[kecil, 1], [besar, N]];
    for (const [pid, n] of ukuran) {
      const alamat = '#/proyek/' + encodeURIComponent(pid) + '/' + (typeof sub === 'function' ? sub(pid) : sub);
      // The first route to the screen in the run is its cold time: the
      // server reads the screen's rows for the first time since it started.
      const [dingin] = await ukurRuteTenang(page, alamat, sel);
      const w = [], t = [], semua = [];
      for (let i = 0; i < ulang; i++) { const [ms, lama, msSemua] = await ukurRuteTenang(page, alamat, sel); w.push(ms); t.push(lama); semua.push(msSemua); }
      const r = ringkas(w);
      if (n === 1) lantai = r;
      console.log(`| ${nama}${n === 1 ? ' (floor)' : ''} | ${n.toLocaleString('en')} | ${dingin.toFixed(0)} | ${r.med.toFixed(0)} | ${r.min.toFixed(0)} | ${r.max.toFixed(0)} | ${ringkas(t).med.toFixed(0)} | ${n === 1 ? '' : (r.med / lantai.med).toFixed(2)} |`);
      const rs = ringkas(semua);
      if (rs.med > r.med * 1.05 + 5) console.log(`| ${nama}: until the rest of its lines, read after, have joined | ${n.toLocaleString('en')} |  | ${rs.med.toFixed(0)} | ${rs.min.toFixed(0)} | ${rs.max.toFixed(0)} |  | ${n === 1 ? '' : (rs.med / lantai.med).toFixed(2)} |`);
      // What the route waits for on the server: its reads, one after the
      // other as the page asks them, over HTTP from here.
      const baca = BACAAN[nama];
      if (baca && n > 1) {
        const b = [], tiap = baca(pid).map(() => []);
        for (let i = 0; i < ulang; i++) {
          const a = performance.now();
          for (const [j, [op_, args]] of baca(pid).entries()) {
            const c = performance.now();
            await op(op_, args);
            tiap[j].push(performance.now() - c);
          }
          b.push(performance.now() - a);
        }
        const rb = ringkas(b);
        const nama_ = baca(pid).map(([x], j) => `${x} ${ringkas(tiap[j]).med.toFixed(0)}`).join(' then ');
        console.log(`| ${nama}: its reads alone (${nama_}) | ${n.toLocaleString('en')} |  | ${rb.med.toFixed(0)} | ${rb.min.toFixed(0)} | ${rb.max.toFixed(0)} |  | ${(rb.med / lantai.med).toFixed(2)} |`);
      }
    }
  }
  // The closing tab's two dialogs that list the project's items: from the
  // click until the dialog is painted.
  const DIALOG = [
    ['closing: defect dialog (work item search field)', '#cacat-baru', '.dialog .isian-item button'],
    ['closing: partial hand-over dialog (item checkboxes)', '#phos-baru', '.dialog #phos-item'],
  ];
  const bukaDialog = (alamat, tombol, isi) => page.evaluate(async ([a, t, d]) => {
    if (location.hash !== a) location.hash = a;
    const jalan = globalThis.bacaanJalan;
    await new Promise((ok) => { const c = () => (jalan.n === 0 && document.querySelector(t) ? ok() : requestAnimationFrame(c)); c(); });
    const mulai = performance.now();
    document.querySelector(t).click();
    await new Promise((ok) => { const c = () => (document.querySelector(d) ? requestAnimationFrame(() => ok()) : requestAnimationFrame(c)); c(); });
    const ms = performance.now() - mulai;
    return ms;
  }, [alamat, tombol, isi]);
  for (const [nama, tombol, isi] of DIALOG) {
    if (saring && !saring.test(nama)) continue;
    let lantai = null;
    for (const [pid, n] of [[kecil, 1], [besar, N]]) {
      const alamat = '#/proyek/' + encodeURIComponent(pid) + '/penutupan';
      const w = [];
      for (let i = 0; i <= ulang; i++) {
        await ukurRuteTenang(page, alamat, '#kartu-phos');
        const ms = await bukaDialog(alamat, tombol, isi);
        if (i) w.push(ms);
        await page.keyboard.press('Escape');
        await page.locator('.dialog').waitFor({ state: 'detached' });
      }
      const r = ringkas(w);
      if (n === 1) lantai = r;
      console.log(`| ${nama}${n === 1 ? ' (floor)' : ''} | ${n.toLocaleString('en')} |  | ${r.med.toFixed(0)} | ${r.min.toFixed(0)} | ${r.max.toFixed(0)} |  | ${n === 1 ? '' : (r.med / lantai.med).toFixed(2)} |`);
    }
  }
  await ctx.close();
} finally {
  await browser.close();
  await prog.berhenti();
}
