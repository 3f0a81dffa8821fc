// The client's storage that never throws, the desktop token and the signed-in
// session with its rights.

import { PERISTIWA, umumkan } from './peristiwa.js';

/* ------------------------------------------------------------------ */
/* Storage helpers that never throw (private mode, blocked storage)     */
/* ------------------------------------------------------------------ */
export function ssBaca(k) { try { return sessionStorage.getItem(k); } catch { return null; } }
function ssTulis(k, v) { try { sessionStorage.setItem(k, v); } catch { /* ignored */ } }
function ssHapus(k) { try { sessionStorage.removeItem(k); } catch { /* ignored */ } }
export function lsBaca(k) { try { return localStorage.getItem(k); } catch { return null; } }
export function lsTulis(k, v) { try { localStorage.setItem(k, v); return true; } catch { return false; } }

/* ------------------------------------------------------------------ */
/* Desktop token, session, signed-in user                              */
/* ------------------------------------------------------------------ */
(function ambilToken() {
  const m = /[#&]t=([0-9a-f]+)/.exec(location.hash);
  if (m) {
    ssTulis('erp-token', m[1]);
    history.replaceState(null, '', location.pathname + location.search + '#/');
  }
})();
export const token = ssBaca('erp-token') || '';
export const DESKTOP = token !== '';
export let SESI = ssBaca('erp-sesi') || '';
export let SAYA = null;
// The id of the user who holds SESI, kept beside it: after a reload without
// a network the user is unknown until `sesi.saya` answers, and the offline
// copies (sesi.saya's own among them) are filed under that id.
export const KUNCI_PENGGUNA = 'erp-sesi-pengguna';

/* ------------------------------------------------------------------ */
/* Session and rights                                                   */
/* ------------------------------------------------------------------ */
export function setSesi(t, u) {
  const gantiPengguna = (SAYA ? SAYA.id : null) !== (u ? u.id : null);
  SESI = t || '';
  SAYA = u || null;
  if (SESI) ssTulis('erp-sesi', SESI); else ssHapus('erp-sesi');
  if (SESI && SAYA) ssTulis(KUNCI_PENGGUNA, String(SAYA.id));
  else if (!SESI) ssHapus(KUNCI_PENGGUNA);
  umumkan(PERISTIWA.SESI, { gantiPengguna });
}
export function boleh(bagian, level) {
  if (!SAYA || !SAYA.hak) return false;
  const t = SAYA.hak[bagian];
  return typeof t === 'string' && t.includes(level);
}

// Who does a step the signed-in user may not: the right it takes, by its
// section's name, and the roles a new workspace gives that right (the
// director may since have changed them; the right is what counts).
const BAGIAN = [['proyek', 'Proyek, kontrak, RAB'], ['rap', 'RAP (rahasia)'], ['jadwal', 'Jadwal, kurva S'],
  ['lapangan', 'Laporan harian, foto, volume terpasang'], ['absensi', 'Absensi dan upah tukang'],
  ['permintaan', 'Permintaan material'], ['po', 'PO, pemasok'], ['stok', 'Penerimaan barang, stok'],
  ['termin', 'Opname, termin, tagihan'], ['kas', 'Kas, utang pemasok, pembayaran'], ['cco', 'Addendum / CCO'],
  ['dokumen', 'Dokumen proyek'], ['pengguna', 'Pengguna dan pengaturan']];
// Each default role's levels on the sections above, in their order.
const PERAN_BAWAAN = [
  ['Direktur', 'LS LS L L L L LS L LS LS LS L LI'],
  ['Manajer proyek (PM)', 'LI LI LIS L LS LS LS L LI L LI LI -'],
  ['Estimator / QS', 'LI LI L L - L L - LI - LI LI -'],
  ['Site manager', 'L - LI LIS LI LI L LS L - L LI -'],
  ['Pelaksana / mandor', '- - L I I I - I - - - L -'],
  ['Logistik / gudang', '- - - - - L LI LI - - - L -'],
  ['Keuangan', 'L - - - LI - L - LI LI L L -'],
  ['Admin proyek', 'LI - L L - - - - LI - LI LI -'],
];
const NAMA_TINGKAT = { L: 'lihat', I: 'isi', S: 'setujui' };
export function teksHakLain(bagian, level) {
  const i = BAGIAN.findIndex(([k]) => k === bagian);
  if (i < 0) return '';
  const peran = PERAN_BAWAAN.filter(([, t]) => t.split(' ')[i].includes(level)).map(([n]) => n);
  return 'hak ' + NAMA_TINGKAT[level] + ' "' + BAGIAN[i][1] + '"' + (peran.length ? ' (peran bawaan: ' + peran.join(', ') + ')' : '');
}
