// ---- Finance screens: vocabularies and small pieces they share -------------
import { boleh, SAYA } from '../inti/sesi.js';
import { ang } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian } from '../inti/pesan.js';
import { kartuHP, kotakTabel } from '../inti/potongan.js';
import { beritahu } from '../inti/dialog.js';
import { isianRp } from '../inti/isian.js';
import { P } from '../inti/rute.js';
import { segarkanLayar } from '../inti/revisi.js';

// The finance screens' shared vocabularies and small pieces: statuses of
// vouchers and wage bons, kinds of accounts, the approval test, the stored
// amount field, the table of a page and the redraw after a change. Used by
// every page of the Keuangan tab and by the wage screens.

export const idE = (x) => encodeURIComponent(x);
export const alamatKeu = (pid, hal) => '#/proyek/' + idE(pid) + '/keuangan' + (hal ? '/' + hal : '');

export const STATUS_KAS = {
  diajukan: ['Menunggu persetujuan', 'warn'],
  disetujui: ['Disetujui, belum dibayar', 'biru'],
  dibayar: ['Dibayar', 'ok'],
  ditolak: ['Ditolak / batal', 'merah'],
};
export const STATUS_BON = {
  draf: ['Draf', ''],
  diajukan: ['Menunggu persetujuan', 'warn'],
  disetujui: ['Disetujui, belum dibayar', 'biru'],
  dibayar: ['Dibayar', 'ok'],
};
export const JENIS_REK = { bank: 'Bank', kas: 'Kas kantor', kas_kecil: 'Kas kecil proyek' };

export const teks = (v) => (v === null || v === undefined ? '' : String(v));
export const adaAngka = (v) => typeof v === 'number' && Number.isFinite(v);
export const angka0 = (v) => (adaAngka(v) ? v : 0);
export const strip = (v) => (v === null || v === undefined || v === '' ? '—' : String(v));
export const namaTabel = (tabel, k) => (Object.hasOwn(tabel, k) ? tabel[k] : teks(k));
export const kecil = (...isi) => h('div', { class: 'kecil redup' }, ...isi);
export const merah = (isi, merahkah) => (merahkah ? h('span', { class: 'teks-merah' }, isi) : isi);
export const gabung = (daftar) => daftar.filter((x) => x !== null && x !== undefined && x !== '').join(' · ');
export const pidAktif = () => (P && P.proyek && P.proyek.id) || '';

// Approval test of a kind of approval limit: the section's approve right,
// or an approval limit of that kind on one of the user's roles.
export function bolehSetujui(jenis, bagian) {
  if (boleh(bagian, 'S')) return true;
  const o = SAYA && Array.isArray(SAYA.otoritas) ? SAYA.otoritas : [];
  return o.includes(jenis);
}

// A stored amount shown in Indonesian notation; while the field still
// shows that text the stored number is sent, not the rounded text.
export function isianSimpanan(nama, nilai, { tampilNol = false, ...attr } = {}) {
  const awal = adaAngka(nilai) && (nilai !== 0 || tampilNol) ? ang(nilai, 2) : '';
  const el = isianRp(nama, awal, attr);
  el.nilaiKirim = (label) => {
    if (awal !== '' && el.value === awal) return nilai;
    const n = angkaIsian(el, label);
    return n === undefined ? '' : el.value.trim();
  };
  return el;
}

export function tanggalIsian(nama, nilai, attr = {}) {
  return h('input', { class: 'isian', type: 'date', name: nama, value: nilai || '', ...attr });
}
export function teksIsian(nama, nilai, attr = {}) {
  return h('input', { class: 'isian', type: 'text', name: nama, value: nilai ?? '', ...attr });
}
// After a change: the page is drawn again from fresh reads, then the
// message shows; a warning of the server follows in its own notice.
export async function sesudah(teksPesan, peringatan) {
  await segarkanLayar(teksPesan);
  if (peringatan) beritahu('Perhatian', String(peringatan));
}
export function tabel(id, kepala, baris, kosong, attr = {}) {
  const t = h('table', { class: 'tbl', id, ...attr },
    h('thead', {}, h('tr', {}, kepala.map((k) => (Array.isArray(k) ? h('th', { class: k[1] }, k[0]) : h('th', {}, k))))),
    h('tbody', {}, baris.length ? baris : h('tr', {}, h('td', { colspan: String(kepala.length), class: 'redup' }, kosong))));
  return kotakTabel(kartuHP(t), { kolomTetap: false });
}
export const klikBaris = (buka, attr = {}) => ({
  tabindex: '0', class: 'bisa-klik' + (attr.class ? ' ' + attr.class : ''), ...Object.fromEntries(Object.entries(attr).filter(([k]) => k !== 'class')),
  onclick: (e) => { if (!e.target.closest('button, a, input, select')) buka(); },
  onkeydown: (e) => { if (e.key === 'Enter' && e.target === e.currentTarget) buka(); },
});
export function garis(label, nilai, attr = {}) {
  return [h('div', { class: 'l' }, label), h('div', attr, strip(nilai))];
}
