// Typing while a long table's rest arrives, in Debian's Chromium: the bill
// (#/proyek/<id>/termin/<id>) and the change order editor of a contracted
// project of 10,000 and of 50,000 work items (the project of
// proyek-layar.mjs: sections of 100, an order changing every item), served
// by the program itself. Each round goes from the project list to the
// screen; once the first rows' first quantity field stands, it is given the
// focus and a digit and Backspace are typed at the end of its text (nothing
// changes) a key every 50 ms, as a quick typist does, until the rest of the
// table has been read and joined. Per screen and size: the time from the
// route until the whole rest has joined and the next frame is painted; the
// longest task from the route on, and from the first rows on (a
// PerformanceObserver of 'longtask'); each key's delay from its event to
// its input being handled (measured on the page) and to the frame painted
// after it (the browser's own figure, Event Timing, which reports 16 ms and
// more only: a key it leaves out counts as 16). `LAYAR=<pattern>` measures
// only the screens whose name matches. The floor beside the
// rest's time: the screen's reads alone from here over HTTP (the first
// rows, then the rest in one read), one after the other.
// With KESTROVA_SEBELUM=<another build of kestrova-erp> each round runs
// that program (before) and this one (after) in turn, each on a workspace
// of its own built alike, and prints the two side by side.
// Prints a Markdown table.
//
//   node bench/sisa-layar.mjs [rounds] [sizes]     after make build; 5 rounds unless told
import { mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk, PROGRAM } from '../ui/uji/bantu.mjs';
import { proyekKontrak, ringkas } from './layar-bantu.mjs';

const ulang = Math.max(1, Number(process.argv[2]) || 5);
const UKURAN = process.argv[3] ? process.argv[3].split(',').map(Number).filter((n) => n > 1) : [10000, 50000];
const JEDA_KETIK = 50;
const saring = process.env.LAYAR ? new RegExp(process.env.LAYAR) : null;
const browser = await bukaBrowser();

// The screens: [name, the route after the project, the field typed into,
// the reads it makes, the first then the rest].
const LAYAR = [
  ['bill', (pid) => 'termin/tm-' + pid.slice(0, 8) + '-000000001', '#tabel-item-termin tr[data-item] input[data-kolom="vol_sd"]',
    (pid) => [['termin.baca', { id: 'tm-' + pid.slice(0, 8) + '-000000001', item_sampai: 130 }],
      ['termin.baca', { id: 'tm-' + pid.slice(0, 8) + '-000000001', item_dari: 130 }]]],
  ['change order editor', (pid) => 'cco/cco-' + pid.slice(0, 8) + '-00000001', '#tabel-baris-cco tr[data-item] input[aria-label^="Volume baru"]',
    (pid) => [['cco.baca', { id: 'cco-' + pid.slice(0, 8) + '-00000001', baris_sampai: 120 }],
      ['cco.baca', { id: 'cco-' + pid.slice(0, 8) + '-00000001', baris_dari: 120 }]]],
];

// One program with its workspace: the projects of each size, a page signed in.
async function siapkan(program) {
  const prog = await mulaiProgram({ program });
  const sesi = (await siapkanPemilik(prog)).sesi;
  const op = (n, a = {}) => panggilPasti(prog, n, a, sesi);
  for (const bagian of ['lapangan', 'absensi', 'po', 'kas', 'stok', 'permintaan', 'termin']) await op('peran.ubah', { peran: 'direktur', bagian, hak: 'LIS' });
  const proyek = [];
  for (const n of UKURAN) proyek.push([n, await proyekKontrak(op, 'Bangku sisa ' + n.toLocaleString('de'), n, 500)]);
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await halamanMasuk(ctx, prog, sesi);
  await pasangAmatan(page);
  return { prog, op, proyek, ctx, page };
}

// The page's watch: the reads of a list's rest on their way (a read from a
// row past the first), the longest task, each key's delays.
function pasangAmatan(page) {
  return page.evaluate(() => {
    const A = globalThis.amatSisa = { sisa: 0, tugas: [], kunci: [], acara: new Map(), mulai: Infinity };
    const asli = globalThis.fetch;
    globalThis.fetch = async (alamat, ...lain) => {
      const sisa = /"(item|baris)_dari":[1-9]/.test(String((lain[0] || {}).body || ''));
      if (!sisa) return asli(alamat, ...lain);
      A.sisa++;
      let r;
      try { r = await asli(alamat, ...lain); } catch (e) { A.sisa--; throw e; }
      const teks = r.text.bind(r);
      r.text = async () => { try { return await teks(); } finally { A.sisa--; } };
      return r;
    };
    new PerformanceObserver((l) => { for (const e of l.getEntries()) if (e.startTime >= A.mulai) A.tugas.push([e.startTime, e.duration]); })
      .observe({ type: 'longtask' });
    // A key's delay until the frame painted after it: the browser's own
    // (Event Timing), the longest of its events (the key's down, its input,
    // its up: one interaction); one under 16 ms is not reported.
    new PerformanceObserver((l) => {
      for (const e of l.getEntries()) {
        if (e.startTime < A.mulai || !e.interactionId) continue;
        A.acara.set(e.interactionId, Math.max(A.acara.get(e.interactionId) || 0, e.duration));
      }
    }).observe({ type: 'event', durationThreshold: 16 });
    // A key's delay until its input is handled: from the key's event time
    // to the page's first listener of its input.
    let turun = null;
    addEventListener('keydown', (e) => { turun = e.timeStamp; }, true);
    addEventListener('input', () => {
      if (turun === null || A.mulai === Infinity) return;
      A.kunci.push(performance.now() - turun);
      turun = null;
    }, true);
  });
}

// One round on a screen: [ms until the rest joined, longest task from the
// route, longest task from the first rows, key delays handled, painted,
// the browser's longest, keys typed].
async function satuPutaran(page, alamat, isian) {
  await page.evaluate(async (a) => {
    const A = globalThis.amatSisa;
    location.hash = '#/';
    await new Promise((ok) => { const c = () => (document.querySelector('#tabel-proyek') && !A.sisa ? ok() : requestAnimationFrame(c)); c(); });
    await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
    A.tugas = [];
    A.kunci = [];
    A.acara = new Map();
    A.selesai = null;
    A.awal = null;
    const mulai = A.mulai = performance.now();
    location.hash = a.alamat;
    // The rest has joined: no read of it on its way, no table busy joining.
    const cek = () => {
      if (A.awal === null && document.querySelector(a.isian)) A.awal = performance.now();
      if (A.awal !== null && !A.sisa && !document.querySelector('table[aria-busy], tbody[aria-busy]')) {
        requestAnimationFrame(() => { A.selesai = performance.now() - mulai; });
      } else requestAnimationFrame(cek);
    };
    requestAnimationFrame(cek);
  }, { alamat, isian });
  const medan = page.locator(isian).first();
  await medan.waitFor();
  await medan.focus();
  await page.keyboard.press('End');
  let n = 0;
  const selesai = () => page.evaluate(() => globalThis.amatSisa.selesai !== null);
  while (!(await selesai())) {
    await page.keyboard.press(n % 2 ? 'Backspace' : '1');
    n++;
    await new Promise((ok) => setTimeout(ok, JEDA_KETIK));
  }
  if (n % 2) { await page.keyboard.press('Backspace'); n++; }
  const hasil = await page.evaluate(async () => {
    const A = globalThis.amatSisa;
    // A long task still running when the rest stood is the user's wait too;
    // the last key's frame and entries come after it.
    await new Promise((ok) => setTimeout(ok, 150));
    A.mulai = Infinity;
    const lama = (xs) => xs.reduce((m, [, d]) => Math.max(m, d), 0);
    // Keys the browser reported nothing of took under 16 ms: counted as 16.
    const cat = [...A.acara.values()];
    while (cat.length < A.kunci.length) cat.push(16);
    return [A.selesai, lama(A.tugas), lama(A.tugas.filter(([t]) => t >= A.awal)), A.kunci, cat];
  });
  await page.evaluate(() => { location.hash = '#/'; });
  await page.locator('#tabel-proyek, #teks-belum-disimpan').first().waitFor();
  if (await page.locator('#teks-belum-disimpan').count()) {
    await page.locator('.dialog button', { hasText: 'Tinggalkan tanpa menyimpan' }).click();
    await page.locator('#tabel-proyek').waitFor();
  }
  return [...hasil, n];
}

const program = process.env.KESTROVA_SEBELUM ? [['before', process.env.KESTROVA_SEBELUM], ['after', PROGRAM]] : [['', PROGRAM]];
const ruang = [];
try {
  for (const [nama, p] of program) ruang.push([nama, await siapkan(p)]);
  console.log('| screen | items | program | rest joined median ms | min | max | reads alone (first + whole rest) | × floor | longest task ms (median of rounds) | from first rows on | key handled median / max ms | key painted median / p90 / max ms | keys |');
  console.log('|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|');
  for (const [layar, sub, isian, bacaan] of LAYAR) {
    if (saring && !saring.test(layar)) continue;
    for (const [j, n] of UKURAN.entries()) {
      const r = ruang.map(() => ({ ms: [], tugas: [], tugasSisa: [], tangan: [], cat: [], kunci: 0, lantai: [] }));
      // A warm-up round each, then the rounds in turn.
      for (const [, R] of ruang) await satuPutaran(R.page, '#/proyek/' + encodeURIComponent(R.proyek[j][1]) + '/' + sub(R.proyek[j][1]), isian);
      for (let i = 0; i < ulang; i++) {
        for (const [k, [, R]] of ruang.entries()) {
          const pid = R.proyek[j][1];
          const [ms, tugas, tugasSisa, tangan, cat, kunci] = await satuPutaran(R.page, '#/proyek/' + encodeURIComponent(pid) + '/' + sub(pid), isian);
          Object.assign(r[k], { kunci: r[k].kunci + kunci });
          r[k].ms.push(ms);
          r[k].tugas.push(tugas);
          r[k].tugasSisa.push(tugasSisa);
          r[k].tangan.push(...tangan);
          r[k].cat.push(...cat);
          const a = performance.now();
          for (const [o, args] of bacaan(pid)) await R.op(o, args);
          r[k].lantai.push(performance.now() - a);
        }
      }
      for (const [k, [nama]] of ruang.entries()) {
        const x = r[k], rm = ringkas(x.ms), rl = ringkas(x.lantai);
        const p90 = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length * 0.9)];
        const ms16 = (v) => (v <= 16 ? '≤16' : v.toFixed(0));
        const cat = (xs) => (xs.length ? `${ms16(ringkas(xs).med)} / ${ms16(p90(xs))} / ${ms16(Math.max(...xs))}` : '');
        const mm = (xs) => (xs.length ? `${ringkas(xs).med.toFixed(0)} / ${Math.max(...xs).toFixed(0)}` : '');
        console.log(`| ${layar} | ${n.toLocaleString('en')} | ${nama} | ${rm.med.toFixed(0)} | ${rm.min.toFixed(0)} | ${rm.max.toFixed(0)} | ${rl.med.toFixed(0)} | ${(rm.med / rl.med).toFixed(2)} | ${ringkas(x.tugas).med.toFixed(0)} (max ${Math.max(...x.tugas).toFixed(0)}) | ${ringkas(x.tugasSisa).med.toFixed(0)} (max ${Math.max(...x.tugasSisa).toFixed(0)}) | ${mm(x.tangan)} | ${cat(x.cat)} | ${x.kunci} |`);
      }
    }
  }
} finally {
  for (const [, R] of ruang) { await R.ctx.close(); await R.prog.berhenti(); }
  await browser.close();
}
