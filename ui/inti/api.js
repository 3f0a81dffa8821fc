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
