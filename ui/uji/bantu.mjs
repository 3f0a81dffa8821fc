// Shared pieces of the browser tests: start the program headless, start
// Debian's Chromium through playwright-core, small helpers.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createServer } from 'node:net';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';

// The program's users, and so their browsers, live in the company's time
// zone (WIB unless set otherwise), where the server counts its days: the
// tests' dates, the browser's "today" and the server's are one day at any
// hour of this machine's clock (in UTC, from 17:00 they were not).
process.env.TZ = 'Asia/Jakarta';

export const AKAR = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const PROGRAM = process.env.KESTROVA_PROGRAM || join(AKAR, 'build', 'kestrova-erp');
export const CHROMIUM = process.env.KESTROVA_CHROMIUM || '/usr/bin/chromium';

// Every time limit of the browser tests is a quiet machine's generous bound
// times this factor, so that a busy machine (CI, a build running beside)
// changes how long a test takes, never its verdict.
export const FAKTOR = (() => {
  const f = Number(process.env.KESTROVA_UJI_FAKTOR);
  return Number.isFinite(f) && f > 0 ? f : 5;
})();
export const batas = (ms) => Math.round(ms * FAKTOR);
// What one playwright step (a click, a wait for an element, a page load)
// may take before it fails.
export const BATAS_LANGKAH = batas(20000);

// Tests skip (with this reason) when the program has not been built.
export const alasanLewati = existsSync(PROGRAM) || process.env.KESTROVA_UJI_TIRUAN
  ? false : `program belum dibangun: ${PROGRAM}`;

// A port nothing on this machine listens on now: one picked at random may
// be another test's program or the office server of a build running beside.
// Taken below the range the system hands out for outgoing connections: a
// port listen(0) chose from it can be any client's source port a moment
// later, and the office listener then fails to open it.
export async function portBebas() {
  let rendah = 32768;
  try { rendah = Number(readFileSync('/proc/sys/net/ipv4/ip_local_port_range', 'utf8').trim().split(/\s+/)[0]) || rendah; } catch { /* not Linux */ }
  for (let coba = 0; coba < 200; coba++) {
    const ingin = rendah > 12000 ? 10000 + Math.floor(Math.random() * (rendah - 10000)) : 0;
    const s = createServer();
    const port = await new Promise((ok) => {
      s.once('error', () => ok(0));
      s.listen(ingin, '0.0.0.0', () => ok(s.address().port));
    });
    if (port) { await new Promise((ok) => s.close(ok)); return port; }
  }
  throw new Error('tidak ada port bebas');
}

// Starts the program headless on a fresh data folder; resolves once it has
// printed "http://127.0.0.1:PORT/#t=TOKEN". `pengaturan`: the office-server
// settings file it starts with; `env`, variables besides; `program`,
// another build than the one tested (a benchmark's before). Its office
// listener, when on, listens on the loopback address only.
export async function mulaiProgram({ pengaturan, env: envTambah, program = PROGRAM } = {}) {
  if (process.env.KESTROVA_UJI_TIRUAN) {
    const { mulaiTiruan } = await import('./tiruan.mjs');
    return mulaiTiruan();
  }
  const data = mkdtempSync(join(tmpdir(), 'kestrova-uji-'));
  const env = { ...process.env, XDG_DATA_HOME: data, KESTROVA_TANPA_CADANGAN: '1', KESTROVA_UNDUHAN: join(data, 'Unduhan'),
    KESTROVA_UJI_IP_KANTOR: '127.0.0.1', ...envTambah };
  const folder = join(data, 'kestrova-erp');
  if (pengaturan) {
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, 'server-kantor.json'), JSON.stringify(pengaturan));
  }
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const anak = spawn(program, [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let galat = '';
  anak.stderr.on('data', (d) => { galat += d; });
  const alamat = await new Promise((ok, gagal) => {
    let teks = '';
    const tunggu = batas(20000);
    const waktu = setTimeout(() => gagal(new Error('program tidak mencetak alamatnya dalam ' + tunggu / 1000 + ' detik\n' + galat)), tunggu);
    anak.stdout.on('data', (d) => {
      teks += d;
      const m = /(http:\/\/127\.0\.0\.1:\d+)\/#t=([0-9a-f]+)/.exec(teks);
      if (m) { clearTimeout(waktu); ok({ asal: m[1], token: m[2], url: m[0] }); }
    });
    anak.on('exit', (k) => { clearTimeout(waktu); gagal(new Error('program berhenti (' + k + ')\n' + galat)); });
  });
  return {
    ...alamat,
    folder,
    async berhenti() {
      if (anak.exitCode === null) {
        anak.kill('SIGTERM');
        await new Promise((ok) => { const t = setTimeout(() => { anak.kill('SIGKILL'); ok(); }, batas(5000)); anak.on('exit', () => { clearTimeout(t); ok(); }); });
      }
      rmSync(data, { recursive: true, force: true });
    },
  };
}

// Installed in every page before its own scripts: keeps the list of status
// messages the page has shown (a message hides itself after a few seconds,
// which a busy machine can let pass before the test looks) and counts the
// operations in flight, from the call until their reply has been read.
function pasangPengamatUji() {
  if (window.__pengamatUji) return;
  const U = window.__pengamatUji = { pesan: [], dibaca: 0, jalan: new Map(), gelombang: 0 };
  const mulai = (nama) => { U.gelombang++; U.jalan.set(nama, (U.jalan.get(nama) || 0) + 1); };
  const selesai = (nama) => {
    U.gelombang++;
    const n = (U.jalan.get(nama) || 1) - 1;
    if (n) U.jalan.set(nama, n); else U.jalan.delete(nama);
  };
  const asli = window.fetch;
  const bacaAsli = new Map();
  for (const cara of ['text', 'json', 'arrayBuffer', 'blob']) bacaAsli.set(cara, Response.prototype[cara]);
  window.fetch = function (alamat, ...sisa) {
    const m = /\/api\/([^/?#]+)/.exec(String(alamat && alamat.url ? alamat.url : alamat));
    const p = asli.call(this, alamat, ...sisa);
    if (!m) return p;
    const nama = decodeURIComponent(m[1]);
    mulai(nama);
    return p.then((r) => {
      // The reply counts as read once its body has been taken (the client
      // draws from it straight after).
      for (const [cara, f] of bacaAsli) {
        r[cara] = function () { const b = f.call(this); b.finally(() => selesai(nama)); return b; };
      }
      return r;
    }, (e) => { selesai(nama); throw e; });
  };
  const catat = (el) => { if (!el.hidden && el.textContent) U.pesan.push({ teks: el.textContent, galat: el.classList.contains('galat') }); };
  const amati = () => {
    const el = document.getElementById('pesan');
    if (!el) return;
    U.diamati = true;
    new MutationObserver((ubah) => { if (ubah.some((u) => u.type === 'childList' || u.attributeName === 'hidden')) catat(el); })
      .observe(el, { childList: true, attributes: true, attributeFilter: ['hidden'] });
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', amati);
  else amati();
}

// A context whose steps have the scaled time limits and whose pages carry
// the observer above.
async function siapkanKonteks(ctx) {
  ctx.setDefaultTimeout(BATAS_LANGKAH);
  ctx.setDefaultNavigationTimeout(BATAS_LANGKAH);
  await ctx.addInitScript(pasangPengamatUji);
  return ctx;
}

export async function bukaBrowser(argsTambah = []) {
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    timeout: BATAS_LANGKAH,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run', ...argsTambah],
  });
  // The page's service worker is kept out unless a test asks for it: once
  // it installs and claims a page (late on a busy machine), the page's calls
  // pass through it and playwright's request events and routes can miss
  // them, so a step's operation would go unseen or unanswered by the test.
  const konteks = browser.newContext.bind(browser);
  browser.newContext = async (opsi = {}, ...a) => siapkanKonteks(await konteks({ serviceWorkers: 'block', ...opsi }, ...a));
  browser.newPage = async (...a) => {
    const ctx = await browser.newContext(...a);
    const page = await ctx.newPage();
    page.once('close', () => ctx.close().catch(() => {}));
    return page;
  };
  return browser;
}

// The reply of the operation `nama` that `pemicu` (a click, a key) makes
// the page send; a timeout names the operation. Gives playwright's Response.
export async function tungguOp(page, nama, pemicu, { waktu = BATAS_LANGKAH } = {}) {
  const balasan = page.waitForResponse((r) => r.request().method() === 'POST' && new URL(r.url()).pathname === '/api/' + nama, { timeout: waktu });
  balasan.catch(() => {});
  if (pemicu) await pemicu();
  try {
    return await balasan;
  } catch (e) {
    throw new Error('menunggu balasan ' + nama + ' (' + waktu / 1000 + ' detik): ' + e.message.split('\n')[0]);
  }
}

// Waits until the page has no operation in flight and has drawn what the
// last replies brought: what a step that may or may not call the server
// (a refusal on the screen sends nothing) needs before the test looks.
export async function tenang(page, { waktu = BATAS_LANGKAH } = {}) {
  const akhir = Date.now() + waktu;
  for (;;) {
    let k;
    try {
      k = await page.evaluate(async () => {
        const U = window.__pengamatUji;
        if (!U) return { jalan: [] };
        const g = U.gelombang;
        // Two turns of the page's event loop and a frame: what a click
        // handler starts after its first await has started by then.
        await new Promise((ok) => setTimeout(ok, 0));
        await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0)));
        return { jalan: [...U.jalan.keys()], sama: g === U.gelombang };
      });
    } catch (e) {
      // The step loaded the page anew: look again once it stands.
      if (!/context was destroyed|navigat/i.test(e.message)) throw e;
      await page.waitForLoadState('domcontentloaded', { timeout: Math.max(1, akhir - Date.now()) });
      continue;
    }
    if (!k.jalan.length && k.sama !== false) return;
    if (Date.now() > akhir) throw new Error('menunggu balasan ' + k.jalan.join(', ') + ' (' + waktu / 1000 + ' detik)');
    await page.waitForFunction(() => !window.__pengamatUji || window.__pengamatUji.jalan.size === 0, null, { timeout: Math.max(1, akhir - Date.now()) })
      .catch(() => {});
  }
}

// Calls an operation the way the client does (for preparing data in tests).
// A call that gets no reply within the step's limit fails naming it.
export async function panggil(prog, nama, args = {}, sesi = '') {
  try {
    const r = await fetch(prog.asal + '/api/' + nama, {
      method: 'POST',
      headers: { 'content-type': 'application/json', 'x-token': prog.token, 'x-sesi': sesi },
      body: JSON.stringify(args),
      signal: AbortSignal.timeout(BATAS_LANGKAH),
    });
    return { status: r.status, ...(await r.json()) };
  } catch (e) {
    if (e.name !== 'TimeoutError') throw e;
    throw new Error('menunggu balasan ' + nama + ' (' + BATAS_LANGKAH / 1000 + ' detik)');
  }
}

// The answer of an operation that must succeed; a refusal fails the test
// with the operation's name and its text.
export async function panggilPasti(prog, nama, args, sesi) {
  const r = await panggil(prog, nama, args, sesi);
  if (r.galat) throw new Error(nama + ': ' + r.galat);
  return r.hasil;
}

// Makes the owner account when the workspace has none; gives the login reply.
export async function siapkanPemilik(prog, login = 'direktur', sandi = 'rahasia123') {
  const r = await panggil(prog, 'sesi.siapkan', { nama: 'Budi Santoso', login, sandi });
  if (r.hasil) return r.hasil;
  const m = await panggil(prog, 'sesi.masuk', { login, sandi });
  return m.hasil;
}

// Opens the program in a page already signed in with the given session.
// The loads wait for the document only; what the test needs next is the
// signed-in bar the client draws.
export async function halamanMasuk(ctx, prog, sesi) {
  const page = await ctx.newPage();
  await page.goto(prog.url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => location.hash === '#/');
  await page.evaluate((s) => sessionStorage.setItem('erp-sesi', s), sesi);
  await page.reload({ waitUntil: 'domcontentloaded' });
  await page.waitForSelector('.chip-pengguna');
  return page;
}

// Switches an open page to another signed-in user: the session, then a
// reload on the project list.
export async function sebagai(page, sesi) {
  await page.evaluate((s) => { sessionStorage.setItem('erp-sesi', s); location.hash = '#/'; }, sesi);
  await page.reload({ waitUntil: 'domcontentloaded' });
  await page.locator('.chip-pengguna').waitFor();
}

// The local date `geser` days from today as "TTTT-BB-HH".
export function hariGeser(geser) {
  const d = new Date();
  d.setDate(d.getDate() + geser);
  return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');
}

// Answers an operation through request interception with the server's envelope.
export function jawabOp(page, nama, f) {
  return page.route('**/api/' + nama, async (route) => {
    let args = {};
    try { args = JSON.parse(route.request().postData() || '{}'); } catch { /* empty */ }
    const [status, body] = await f(args, route);
    await route.fulfill({ status, contentType: 'application/json', body: JSON.stringify(body) });
  });
}

export const PROYEK = {
  proyek: {
    id: 'p-uji-0001', nama: 'Gedung Kantor Desa Sukamaju', jenis: 'pemerintah', sektor: 'cipta_karya',
    provinsi: 'Jawa Barat', lokasi: 'Kab. Bandung', ikk: null, pemilik: 'Pemerintah Desa Sukamaju', tahun: 2027,
    oh: 10, ppn: 11, rhs: 0, pustaka: '', dibuat: '0', diubah: '0', tahap: 'penawaran', hps: null,
  },
  rab: { bagian: [], sub: 1000000, ppn: 110000, total: 1110000, dibulatkan: 1110000, terbilang: 'Satu juta seratus sepuluh ribu rupiah' },
  ikk_efektif: 100, pustaka_ada: true, kas_kecil_saya: null,
};

// A JPEG photo of a building site of the given size, drawn by the page's own
// canvas: a file to pick in a photo input.
export async function jpegBuatan(page, lebar, tinggi) {
  const b64 = await page.evaluate(async ([w, t]) => {
    const k = document.createElement('canvas');
    k.width = w; k.height = t;
    const g = k.getContext('2d');
    const langit = g.createLinearGradient(0, 0, 0, t);
    langit.addColorStop(0, '#9cc6e8'); langit.addColorStop(0.55, '#dfe9ef'); langit.addColorStop(0.56, '#8b6b4a'); langit.addColorStop(1, '#5d4631');
    g.fillStyle = langit; g.fillRect(0, 0, w, t);
    g.fillStyle = '#6d6d6d';
    for (let i = 0; i < 5; i++) g.fillRect(w * (0.1 + i * 0.17), t * 0.62, w * 0.08, t * 0.2);
    g.fillStyle = '#e8b400'; g.fillRect(w * 0.62, t * 0.4, w * 0.22, t * 0.14);
    const blob = await new Promise((ok) => k.toBlob(ok, 'image/jpeg', 0.85));
    const u = new Uint8Array(await blob.arrayBuffer());
    let s = '';
    for (let i = 0; i < u.length; i += 32768) s += String.fromCharCode.apply(null, u.subarray(i, i + 32768));
    return btoa(s);
  }, [lebar, tinggi]);
  return { name: 'lokasi.jpg', mimeType: 'image/jpeg', buffer: Buffer.from(b64, 'base64') };
}

// Whether the element `sel` was disabled when the page first drew it, for
// a button that comes alive only after a moment (which a busy machine can
// let pass before the test looks). Call before the step that draws it;
// the returned function waits for the drawing and gives the answer.
export async function dimatikanSaatMuncul(page, sel) {
  await page.evaluate((s) => {
    const U = window.__pengamatUji;
    U.muncul = U.muncul || {};
    delete U.muncul[s];
    const o = new MutationObserver(() => {
      const el = document.querySelector(s);
      if (el) { U.muncul[s] = el.disabled; o.disconnect(); }
    });
    o.observe(document, { childList: true, subtree: true });
  }, sel);
  return async () => {
    const h = await page.waitForFunction((s) => (s in (window.__pengamatUji.muncul || {}) ? [window.__pengamatUji.muncul[s]] : null), sel);
    return (await h.jsonValue())[0];
  };
}

// Small page helpers that several browser tests use.
// Opens an address in the page once what the last step started has settled,
// and waits until the address is drawn. A route still drawing when the
// address changes can draw the new address itself and then be drawn over by
// the route the change starts; and what the next step looks for may still
// stand from the previous address of the same screen.
// An editor left with typed text unsaved asks first: the address is opened
// as a user does who then leaves it.
export async function ke(page, alamat) {
  await tenang(page);
  await page.evaluate((a) => { location.hash = a; }, alamat);
  await tenang(page);
  const tanya = page.locator('.dialog', { hasText: 'Tinggalkan halaman ini?' });
  if (await tanya.count()) {
    await tanya.locator('button', { hasText: 'Tinggalkan tanpa menyimpan' }).click();
    await tenang(page);
  }
}
// Waits for a status message holding `teks` (a text or a RegExp; with
// `galat`, an error message) that shows now or that the page showed since
// the last one a test waited for, even if it has hidden itself again (a
// busy machine can let its few seconds pass before the test looks); gives
// its text. A timeout names the message and the last ones shown.
export async function pesanTampil(page, teks, { galat = false, waktu = BATAS_LANGKAH } = {}) {
  const pola = teks instanceof RegExp ? { sumber: teks.source, bendera: teks.flags, galat } : { teks, galat };
  try {
    const h = await page.waitForFunction((p) => {
      const U = window.__pengamatUji;
      const cocok = (x) => (!p.galat || x.galat) && (p.teks !== undefined ? x.teks.includes(p.teks) : new RegExp(p.sumber, p.bendera).test(x.teks));
      if (U && U.diamati) {
        // Every message shown is recorded: the one still on screen may be
        // the previous step's, so it never answers for a new one.
        for (let i = U.dibaca; i < U.pesan.length; i++) {
          if (cocok(U.pesan[i])) { U.dibaca = i + 1; return U.pesan[i].teks; }
        }
        return null;
      }
      const el = document.getElementById('pesan');
      const kini = el && !el.hidden ? { teks: el.textContent, galat: el.classList.contains('galat') } : null;
      return kini && cocok(kini) ? kini.teks : null;
    }, pola, { timeout: waktu });
    return await h.jsonValue();
  } catch (e) {
    const tampil = await page.evaluate(() => (window.__pengamatUji ? window.__pengamatUji.pesan.map((x) => x.teks) : [])).catch(() => []);
    throw new Error('menunggu pesan "' + teks + '" (' + waktu / 1000 + ' detik); pesan terakhir: ' + JSON.stringify(tampil.slice(-5)) + ' — ' + e.message.split('\n')[0]);
  }
}
export const tidakMelebar = (page) => page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth);
// The arguments of every call of one operation the page makes, in order.
export function catatOp(page, nama) {
  const daftar = [];
  page.on('request', (r) => { if (r.url().endsWith('/api/' + nama)) daftar.push(JSON.parse(r.postData() || '{}')); });
  return daftar;
}

// A work item chosen in a form's search field (isianItemCari: `isian`, a
// locator or selector of its .isian-item) as a user does by keyboard: the
// focus on its button, Enter, `kata` typed, the arrow down `turun` times
// from the first match, Enter; until the search has closed, the focus back
// on the button. The number of matches is `cocok` when told.
export async function pilihItemKetik(page, isian, kata, { turun = 0, cocok = null } = {}) {
  const tombol = (typeof isian === 'string' ? page.locator(isian) : isian).locator('button').first();
  await tombol.focus();
  await page.keyboard.press('Enter');
  const pemilih = page.locator('.dialog:has(.pilih-item)');
  const cari = pemilih.locator('input[type=search]');
  await cari.waitFor();
  await page.keyboard.type(kata);
  await page.waitForFunction((k) => document.querySelector('.dialog:has(.pilih-item) input[type=search]').value === k, kata);
  if (cocok !== null) await pemilih.locator('.keterangan-cari', { hasText: cocok }).waitFor();
  for (let i = 0; i < turun; i++) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await pemilih.waitFor({ state: 'detached' });
  assert.ok(await tombol.evaluate((b) => b === document.activeElement), 'fokus kembali ke tombol pekerjaan');
}

// A project under contract (20% down payment, 5% retention, PPh 2.65%) of
// 1,000 m3 of excavation at 85,000 and 42.5 m3 of concrete at 1,950,000,
// shared with the users of `login`, with one daily report sent by the
// foreman's session and approved by the site manager's: 250 m3 of
// excavation and 10.1234 m3 of concrete, a volume with more decimals than
// the screens show. `op` calls an operation as the owner.
export async function proyekKontrakLapangan(op, nama, { login, sesiMandor, sesiSm }) {
  const { id } = await op('proyek.buat', { nama, jenis: 'pemerintah', lokasi: 'Kab. Bandung' });
  const b = (await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan tanah' })).id;
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Galian tanah pondasi', satuan: 'm3', volume: 1000, hs_manual: 85000 });
  await op('item.tambah', { proyek_id: id, bagian_id: b, uraian: 'Beton <b>K-250</b> sloof', satuan: 'm3', volume: 42.5, hs_manual: 1950000 });
  const [galian, beton] = (await op('proyek.hitung', { id })).bagian[0].item.map((i) => i.id);
  await op('kontrak.catat', {
    proyek_id: id, nomor: 'HK.02/017/2026', tanggal: hariGeser(-40), mulai: hariGeser(-30), waktu_hari: 150,
    uang_muka: 20, retensi: 5, pph_persen: 2.65, penyedia_nama: 'Ir. Hendra Gunawan', penyedia_jabatan: 'Direktur Utama',
  });
  for (const l of login) {
    const u = (await op('pengguna.daftar')).find((x) => x.login === l);
    await op('pengguna.simpan', { id: u.id, nama: u.nama, login: l, aktif: true, peran: u.peran, proyek: [...u.proyek, id] });
  }
  const lap = 'lap-' + id.slice(0, 8) + '-0001';
  await op('lapangan.kirim', { proyek_id: id, id: lap, tanggal: hariGeser(-5), volume: [{ item_id: galian, volume: '250' }, { item_id: beton, volume: '10,1234' }] }, sesiMandor);
  await op('lapangan.periksa', { id: lap, aksi: 'setujui' }, sesiSm);
  return { id, galian, beton };
}

// The foreman, the site manager and the finance clerk of the billing and
// profit tests, each signed in; `op` calls an operation as the owner.
export async function penggunaLapangan(op) {
  const masuk = async (nama, login, sandi, peran) => {
    await op('pengguna.simpan', { nama, login, sandi, peran: [peran], proyek: [] });
    return (await op('sesi.masuk', { login, sandi }, '')).sesi;
  };
  return {
    sesiMandor: await masuk('Slamet Riyadi', 'slamet', 'sandi-slamet-1', 'pelaksana'),
    sesiSm: await masuk('Sari Wulandari', 'sari', 'sandi-sari-1', 'site_manager'),
    sesiKeu: await masuk('Rina Kartika', 'rina', 'sandi-rina-1', 'keuangan'),
  };
}

// Chooses work item `itemId` in the item search that the field `isian`
// (a selector of an isianItemCari field) opens, and waits for it to close.
export async function pilihItemCari(page, isian, itemId) {
  await page.locator(isian).locator('button').first().click();
  const dlg = page.locator('.dialog', { has: page.locator('[role=listbox].pilih-item') });
  await dlg.locator(`.butir-ahsp[data-item="${itemId}"]`).click();
  await dlg.waitFor({ state: 'detached' });
}

// A small project's real answers repeated to a large one: its estimate
// (proyek.buka's `rab`) as `n` items in sections of 100, ids "bg-…" and
// "it-…", each its own text ("Pasangan bata ruang 1" …) and volume; its
// bill (termin.baca) as `n` items "ti-…" ("Kolom lantai 1" …).
export function rabBerulang(rab, n) {
  const contohB = rab.bagian[0];
  const contoh = contohB.item[0];
  const bagian = [];
  for (let i = 0; i < n; i++) {
    if (i % 100 === 0) bagian.push({ ...contohB, id: 'bg-' + i, no: String(bagian.length + 1), nama: 'Blok ' + (bagian.length + 1), item: [] });
    const bg = bagian.at(-1);
    bg.item.push({ ...contoh, id: 'it-' + i, no: bg.no + '.' + (bg.item.length + 1), uraian: 'Pasangan bata ruang ' + (i + 1), volume: i + 1 });
  }
  return { ...rab, bagian, jumlah_item: n };
}
export function terminBerulang(termin, n) {
  const it0 = termin.hitung.item[0];
  return { ...termin, hitung: { ...termin.hitung,
    item: Array.from({ length: n }, (_, i) => ({ ...it0, item_id: 'ti-' + i, no: String(i + 1), uraian: 'Kolom lantai ' + (i + 1),
      bagian: 'Zona ' + Math.floor(i / 100), vol_sd: i % 7 })) } };
}
