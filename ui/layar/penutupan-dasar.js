// ---- Closing screens: small pieces they share -------------------------------
import { h } from '../inti/unsur.js';

// The closing screens' shared pieces: a card, a button and an address of
// the closing tab, and whether a hand-over's minutes are signed. Used by
// the tab, its defect cards and its printed pages.

export const teks = (v) => (v === null || v === undefined ? '' : String(v));
const idE = (x) => encodeURIComponent(x);
export const adaAngka = (v) => typeof v === 'number' && Number.isFinite(v);
export const kartu = (id, ...isi) => h('div', { class: 'kartu pad', id, style: 'margin-bottom:14px' }, ...isi);
export const tombol = (label, onclick, attr = {}) => h('button', { class: 'btn', type: 'button', onclick, ...attr }, label);
export const alamat = (pid, k) => '#/proyek/' + idE(pid) + '/' + k;
export const disetujui = (S) => !!S && S.status === 'disetujui';
