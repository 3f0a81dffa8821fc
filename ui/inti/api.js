// The one call to the server, with the lists of operations it treats apart
// (large ones sent with the revision they were drawn at, reads kept for
// offline use; both as `info` names them) and the full-disk ribbon. What
// the reply means for the rest of the client (the session ended, a
// conflict, a revision, no network) it announces.

import { PERISTIWA, umumkan } from './peristiwa.js';
import { SESI, setSesi, token } from './sesi.js';
import { h } from './unsur.js';
import { galat } from './pesan.js';
import { bacaSalinan, simpanSalinan } from './basisdata.js';

// The large operations, which carry the revision the screen was drawn at so
// that the server refuses them after someone else's change: as `info` names
// them (operasi_besar), read at start.
const OP_BESAR = [];
// `lihat` is the revision the open project's screen was drawn at, null
// until the server has said it (the revision watch keeps it): a poll
// answered before that (a busy machine, a lost reply) takes its answer as
// the start rather than as somebody's change, and a bulk operation then
// goes without a revision to be checked against.
export const REV = { proyek: null, lihat: null };
// The reads whose last answer is kept in the browser for use without a
// network: as `info` names them (baca_luring). `info` itself is one whatever
// it says, so that its kept copy tells the others when the network is gone
// from the start; a read before `info` has answered waits for it.
let BACA_LURING = null;
function bacaLuring(nama) {
  if (nama === 'info') return true;
  if (BACA_LURING) return BACA_LURING.has(nama);
  return info().then(() => BACA_LURING.has(nama), () => false);
}

/* ------------------------------------------------------------------ */
/* The one call to the server                                          */
/* ------------------------------------------------------------------ */
export function dalamProyek(id) {
  const a = '#/proyek/' + id;
  return !!id && (location.hash === a || location.hash.startsWith(a + '/'));
}
export async function api(nama, a = {}) {
  if (OP_BESAR.includes(nama) && REV.proyek && REV.lihat !== null && dalamProyek(REV.proyek) && a && !('_revisi' in a)) {
    a = { ...a, _revisi: REV.lihat };
  }
  let res;
  const sesiKirim = SESI;
  try {
    res = await fetch('/api/' + nama, {
      method: 'POST',
      headers: { 'content-type': 'application/json', 'x-token': token, 'x-sesi': sesiKirim },
      body: JSON.stringify(a ?? {}),
    });
  } catch {
    umumkan(PERISTIWA.LURING, true);
    if (await bacaLuring(nama)) {
      const c = await bacaSalinan(nama, a);
      if (c) { umumkan(PERISTIWA.SALINAN, c.t); return c.v; }
    }
    throw galat('Tidak tersambung ke server (sinyal atau jaringan putus).', 'putus');
  }
  umumkan(PERISTIWA.LURING, false);
  let j, teks;
  try { teks = await res.text(); j = JSON.parse(teks); } catch { j = null; }
  if (!j || typeof j !== 'object') j = { galat: 'Server tidak menjawab.' };
  tandaDisk(j.disk ? j.galat : null, res.ok && !j.galat);
  if (j.masuk) {
    // Only the session this call went with is over. A late answer to a call
    // of a session already left (signed out, or signed in again since)
    // neither signs the new one out nor draws the sign-in page again over
    // what is being typed there.
    if (sesiKirim === SESI) {
      setSesi('', null);
      umumkan(PERISTIWA.PERLU_MASUK, j.galat);
    }
    throw galat(j.galat || 'Silakan masuk dulu.', 'sesi');
  }
  if (!j.galat) simpanBilaLuring(nama, a, j.hasil, teks);
  if (j.revisi !== undefined && j.revisi !== null) umumkan(PERISTIWA.REVISI, j.revisi);
  if (j.bentrok) {
    umumkan(PERISTIWA.BENTROK, j.galat);
    throw galat(j.galat || 'Gagal.', 'bentrok');
  }
  if (!res.ok || j.galat) throw galat(j.galat || 'Gagal.', j.disk ? 'disk' : j.putus ? 'putus' : null);
  return j.hasil;
}
// The copy of an answer is kept beside the reply's handling, which never
// waits for `info` on its account.
async function simpanBilaLuring(nama, a, hasil, teks) {
  if (await bacaLuring(nama)) simpanSalinan(nama, a, hasil, teks);
}
// A full or read-only disk on the server: one ribbon at the top says so,
// however many calls it refuses (no message per call, no sign-in page); it
// goes with the first call the server answers without a refusal.
function tandaDisk(teks, pulih) {
  const ada = document.querySelector('.pita-disk');
  if (teks) {
    if (ada) { if (ada.textContent !== teks) ada.textContent = teks; return; }
    document.body.prepend(h('div', { class: 'pita-disk', role: 'alert' }, teks));
  } else if (pulih && ada) ada.remove();
}

// The program's facts and the place list, read once (a failed read is
// tried again by the next caller).
let INFO = null;
let INFO_JANJI = null;
let LOKASI = null;
export function info() {
  if (!INFO_JANJI) {
    INFO_JANJI = api('info').then((i) => {
      INFO = i;
      OP_BESAR.push(...(INFO.operasi_besar || []));
      BACA_LURING = new Set(INFO.baca_luring || []);
      return INFO;
    }, (e) => { INFO_JANJI = null; throw e; });
  }
  return INFO_JANJI;
}
// What the client calls a change (the audit list, the note on someone
// else's change), as `info` names it; none before `info` has answered.
export function sebutanOperasi(nama) {
  return ((INFO && INFO.nama_operasi) || {})[nama];
}
// The changes a screen (lapangan, pengadaan, kaskecil) shows the calls of
// that wait on the device for a network, as `info` names them.
export async function antreLuring(layar) {
  try { return ((await info()).antre_luring || {})[layar] || []; } catch { return []; }
}
export async function lokasi() {
  if (!LOKASI) LOKASI = await api('lokasi.daftar');
  return LOKASI;
}

/* ------------------------------------------------------------------ */
/* The rest of a long list, read in ranges                             */
/* ------------------------------------------------------------------ */
// A long table draws its first rows from a first read and reads the rest
// after. Read in one reply, the rest of a large project (50,000 lines,
// some 20 MB) was parsed and joined in one task of a third of a second,
// and the field being typed in froze meanwhile. It is asked for in ranges
// of `per` rows instead, SISA_SERENTAK of them on their way at once (the
// server answers reads side by side on its readers, and a range costs it
// a fraction of the whole: one after the other they came two to four
// times slower), each reply parsed in the task it arrives in (a range's
// text parses in a few milliseconds) and joined in order, `sekali` rows a
// task, after the input and the frame waiting for the page. `baca(dari, sampai)` reads rows [dari, sampai) and gives
// { baris, revisi }; `terima(baris, akhir)` joins one range (`akhir`: the
// last). Only ranges read at the first read's `revisi` join: a range of
// another revision stops it with 'berubah', for the caller to read the
// whole again, so that rows of two moments never stand in one list.
// `masih()` false (the page moved on) stops it with false; every row
// joined gives true; a failed read throws, the ranges before it joined.
// `el` (the rows' group) is marked aria-busy meanwhile.
export const BARIS_SISA = 5000;
const BARIS_SEKALI = 1000;
const SISA_SERENTAK = 4;
// The next task, after the input and the drawing waiting for the page: a
// posted message is one (a zero timeout is held back to 4 ms after a few).
const kanalJeda = typeof MessageChannel === 'function' ? new MessageChannel() : null;
const antreJeda = [];
if (kanalJeda) kanalJeda.port1.onmessage = () => antreJeda.shift()();
export const jedaMasukan = () => (globalThis.scheduler && typeof scheduler.yield === 'function' ? scheduler.yield()
  : new Promise((ok) => {
    if (!kanalJeda) return setTimeout(ok, 0);
    antreJeda.push(ok);
    kanalJeda.port2.postMessage(0);
  }));
export async function bacaRentang({ dari, jumlah, revisi, baca, terima, masih, el = null, per = BARIS_SISA, sekali = BARIS_SEKALI }) {
  const rentang = [];
  for (let a = dari; a < jumlah; a += per) rentang.push([a, Math.min(jumlah, a + per)]);
  const janji = [];
  let selesai = false;
  // A range asked for; the next one as soon as it is answered.
  const minta = (k) => {
    if (selesai || k >= rentang.length || janji[k]) return;
    janji[k] = baca(...rentang[k]);
    janji[k].then(() => minta(janji.length), () => {});
  };
  if (el) el.setAttribute('aria-busy', 'true');
  try {
    for (let k = 0; k < SISA_SERENTAK; k++) minta(k);
    for (let k = 0; k < rentang.length; k++) {
      minta(k);
      const r = await janji[k];
      if (r.revisi !== revisi) return masih() && 'berubah';
      for (let i = 0; i === 0 || i < r.baris.length; i += sekali) {
        await jedaMasukan();
        if (!masih()) return false;
        terima(r.baris.slice(i, i + sekali), k === rentang.length - 1 && i + sekali >= r.baris.length);
      }
    }
    return true;
  } finally {
    selesai = true;
    if (el) el.removeAttribute('aria-busy');
  }
}
