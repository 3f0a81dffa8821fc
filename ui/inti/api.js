// The one call to the server, with the lists of operations it treats apart
// (large ones sent with the revision they were drawn at, reads kept for
// offline use) and the full-disk ribbon. What the reply means for the rest
// of the client (the session ended, a conflict, a revision, no network) it
// announces.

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
const BACA_LURING = ['sesi.saya', 'info', 'proyek.daftar', 'proyek.buka', 'lapangan.ringkas',
  'lapangan.daftar', 'lapangan.baca', 'pengadaan.bahan', 'stok.po_terbuka', 'stok.ringkas',
  'permintaan.daftar', 'permintaan.baca', 'satuan.daftar', 'kaskecil.baca', 'besi.ringkas', 'jadwal'];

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
    if (BACA_LURING.includes(nama)) {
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
  if (!j.galat && BACA_LURING.includes(nama)) simpanSalinan(nama, a, j.hasil, teks);
  if (j.revisi !== undefined && j.revisi !== null) umumkan(PERISTIWA.REVISI, j.revisi);
  if (j.bentrok) {
    umumkan(PERISTIWA.BENTROK, j.galat);
    throw galat(j.galat || 'Gagal.', 'bentrok');
  }
  if (!res.ok || j.galat) throw galat(j.galat || 'Gagal.', j.disk ? 'disk' : j.putus ? 'putus' : null);
  return j.hasil;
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

// The program's facts and the place list, read once.
let INFO = null;
let LOKASI = null;
export async function info() {
  if (!INFO) { INFO = await api('info'); OP_BESAR.push(...(INFO.operasi_besar || [])); }
  return INFO;
}
export async function lokasi() {
  if (!LOKASI) LOKASI = await api('lokasi.daftar');
  return LOKASI;
}
