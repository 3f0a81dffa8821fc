// ---- Billing screens: statuses, names and addresses of bills ---------------
import { h } from '../inti/unsur.js';
import { angkaIsian } from '../inti/pesan.js';
import { lencanaSt } from '../inti/potongan.js';

// The billing screens' shared vocabulary: a bill's status and name, its
// address, the first lines a bill page reads, and the check of a
// deduction dialog's amounts. Used by the list, the bill page, the printed
// bills and the retention card.

export const STATUS_TAG = {
  draf: ['Draf', ''],
  diajukan: ['Menunggu persetujuan', 'warn'],
  disetujui: ['Disetujui (siap dikirim)', 'biru'],
  dikirim: ['Dikirim, menunggu bayar', 'warn'],
  dibayar: ['Dibayar', 'ok'],
};
export const adaAngka = (v) => typeof v === 'number' && Number.isFinite(v);
export const teks = (v) => (v === null || v === undefined ? '' : String(v));
export const idE = (x) => encodeURIComponent(x);
export const alamatTagihan = (pid, tid) => '#/proyek/' + idE(pid) + '/termin/' + idE(tid);

export function labelTermin(pr) { return pr && pr.jenis === 'subkon' ? 'Opname' : 'Termin'; }
export function namaTag(t, label) {
  if (!t) return '';
  if (t.jenis === 'uang_muka') return 'Uang muka';
  if (t.jenis === 'retensi') return 'Pencairan retensi';
  return (label || 'Termin') + ' ' + teks(t.nomor);
}
export const lencanaTag = (st) => lencanaSt(STATUS_TAG, st);
export const kotakMerah = (isi, attr = {}) => h('div', { class: 'kotak-merah', ...attr }, isi);

// An open bill's page reads its first lines with the bill (the slices
// the table draws first, 30 and 100), the rest right after it is drawn:
// at 50,000 items the lines are most of the reply.
export const BARIS_AWAL = 130;
// The rows of each later slice of the table.
export const BARIS_PER = 100;
// A redraw of the bill on the page (after a save, or another user's
// change) reads it whole: it shows the rows where the user stood.
export const argBaca = (tid) => (document.querySelector('#tabel-item-termin[data-termin="' + CSS.escape(tid) + '"]')
  ? { id: tid } : { id: tid, item_sampai: BARIS_AWAL });
// The amounts of a deduction dialog: a word never leaves the screen.
export const cekPotongan = (medan) => {
  for (const [k, l, el] of medan) if (k.startsWith('nilai')) angkaIsian(el, l.replace(' (Rp)', ''));
};
