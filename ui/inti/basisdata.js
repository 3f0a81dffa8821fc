// The browser database (IndexedDB, "kestrova-erp"): the copies of read
// answers, filed under the user who read them, and the store of the queue
// of field records that luring.js sends.

import { KUNCI_PENGGUNA, SAYA, SESI, ssBaca } from './sesi.js';

/* ------------------------------------------------------------------ */
/* Browser database: copies of reads and the queue of field records     */
/* ------------------------------------------------------------------ */
let DB_JANJI = null;
function bukaDb() {
  if (!DB_JANJI) {
    DB_JANJI = new Promise((ok, gagal) => {
      let r;
      try { r = indexedDB.open('kestrova-erp', 1); } catch (e) { gagal(e); return; }
      r.onupgradeneeded = () => {
        const db = r.result;
        if (!db.objectStoreNames.contains('antrean')) db.createObjectStore('antrean', { keyPath: 'id' });
        if (!db.objectStoreNames.contains('salinan')) db.createObjectStore('salinan', { keyPath: 'k' });
      };
      r.onsuccess = () => ok(r.result);
      r.onerror = () => gagal(r.error || new Error('IndexedDB tidak bisa dibuka'));
      r.onblocked = () => gagal(new Error('IndexedDB terblokir'));
    });
    DB_JANJI.catch(() => { DB_JANJI = null; });
  }
  return DB_JANJI;
}
// One operation = one transaction on one store; resolves with the request's
// result once the transaction has completed.
export async function dbOp(toko, mode, kerja) {
  const db = await bukaDb();
  return new Promise((ok, gagal) => {
    let tx, req;
    try {
      tx = db.transaction(toko, mode);
      req = kerja(tx.objectStore(toko));
    } catch (e) { gagal(e); return; }
    tx.oncomplete = () => ok(req ? req.result : undefined);
    tx.onerror = () => gagal(tx.error || new Error('transaksi gagal'));
    tx.onabort = () => gagal(tx.error || new Error('transaksi dibatalkan'));
  });
}
export async function dbAman(toko, mode, kerja) { try { return await dbOp(toko, mode, kerja); } catch { return undefined; } }

function idSalinan() {
  if (SAYA) return String(SAYA.id);
  if (SESI) return ssBaca(KUNCI_PENGGUNA) || '-';
  return '-';
}
function kunciSalinan(op, args, id = idSalinan()) {
  const bersih = {};
  for (const [k, v] of Object.entries(args || {})) if (!k.startsWith('_')) bersih[k] = v;
  return id + '|' + op + '|' + JSON.stringify(bersih);
}
// Copies are written by a worker (salinan.js), handed the reply's text, so
// that cloning a large answer into the database does not hold the screen
// that waits for it; without a worker they are written here.
let PENYALIN;
function penyalin() {
  if (PENYALIN === undefined) {
    try {
      PENYALIN = new Worker('/salinan.js');
      PENYALIN.onerror = () => { PENYALIN = null; };
    } catch { PENYALIN = null; }
  }
  return PENYALIN;
}
// `teks`, when given, is the server's reply whose `hasil` is `v`.
export function simpanSalinan(op, args, v, teks) {
  const r = { k: kunciSalinan(op, args), t: Date.now() };
  bukaDb().then(() => {
    const w = penyalin();
    if (!w) dbAman('salinan', 'readwrite', (s) => s.put({ ...r, v }));
    else if (teks !== undefined) w.postMessage({ ...r, teks });
    else w.postMessage({ ...r, v });
  }).catch(() => {});
}
// `info` says the same to everyone and is first read before anybody signs
// in, so its copy kept then (under "-") serves whoever signed in after it:
// a page reloaded without a network knows the offline reads through it.
export async function bacaSalinan(op, args) {
  const id = idSalinan();
  if (id === '-') return undefined;
  const baca = (siapa) => dbAman('salinan', 'readonly', (s) => s.get(kunciSalinan(op, args, siapa)));
  const [r, umum] = await Promise.all([baca(id), op === 'info' ? baca('-') : undefined]);
  const c = r && umum ? (umum.t > r.t ? umum : r) : r || umum;
  return c ? { v: c.v, t: c.t } : undefined;
}
// A copy of the signed-in user itself, so that a reload without network
// still knows who holds the session.
export function salinPengguna() {
  if (SESI && SAYA) simpanSalinan('sesi.saya', {}, { sesi: null, pengguna: SAYA });
}
