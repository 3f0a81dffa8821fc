// ---- Procurement: what its pages share ----
import { ang, bacaAngkaID } from '../inti/format.js';
import { h } from '../inti/unsur.js';

// The pieces the procurement pages share: the section's addresses, the
// lists and quantities of their rows, and the purchase-unit helpers that
// the stock pages use too. pengadaan.js registers the purchase-unit
// helpers in LAYAR.

export const angka = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
export const alamat = (pid, ...bagian) => '#/proyek/' + encodeURIComponent(pid) + '/pengadaan' +
  bagian.filter((x) => x !== null && x !== undefined && x !== '').map((x) => '/' + encodeURIComponent(x)).join('');
export const daftar = (x) => (Array.isArray(x) ? x : []);
export const tombol = (label, onclick, attr = {}) => h('button', { class: 'btn', type: 'button', onclick, ...attr }, label);
// A stored quantity as a text the number reader gives back unchanged.
export const teksAngka = (x) => (typeof x === 'number' && Number.isFinite(x) ? ang(x, 6) : '');
// A quantity in its purchase unit, with "= …" in the key's unit when the
// unit holds more than one of it.
export const jumlahBeli = (b) => {
  const f = angka(b.faktor) || 1;
  return [ang(b.jumlah_beli ?? b.jumlah) + ' ' + (b.satuan_beli || b.satuan || ''),
    f !== 1 ? h('div', { class: 'kecil redup' }, '= ' + ang(b.jumlah) + ' ' + (b.satuan || '')) : null];
};

/* ---------------------------------------------------------------- */
/* Purchase units                                                     */
/* ---------------------------------------------------------------- */
// A key's purchase units are the `satuan_beli` array of the material
// views: { id, nama, satuan, faktor, … } with `faktor` units of the key
// per purchase unit. A choice is a unit's id, or '' for the key's own unit.
const daftarSb = (daftar) => (Array.isArray(daftar) ? daftar : []);
const cariSb = (daftar, pilih) => (pilih === '' || pilih === null || pilih === undefined ? null
  : daftarSb(daftar).find((u) => String(u.id) === String(pilih)) || null);

// The work items of pengadaan.bahan's `pekerjaan` (or `item`) as the item
// search (isianItemCari) takes them.
export function itemCari(pekerjaan) {
  return (pekerjaan || []).map((p) => ({ id: String(p.item_id), no: p.no, uraian: p.uraian, bagian: p.bagian }));
}

// pengadaan.bahan gives each work item's row its key's purchase units, and
// the same once per key beside the rows (`satuan_beli`); a copy kept
// offline by a version that gave them only by key is read from the map.
export function satuanBaris(bahan, r) {
  if (Array.isArray(r.satuan_beli)) return r.satuan_beli;
  const peta = bahan && bahan.satuan_beli;
  return daftarSb(peta && typeof peta === 'object' && Object.hasOwn(peta, r.kunci) ? peta[r.kunci] : null);
}

// The unit picker: the purchase units, then the key's own unit unless a
// unit already stands for it (same name, factor exactly 1).
export function pilihSatuan(daftar, satuan, pilih, attr = {}) {
  const sb = daftarSb(daftar);
  const sendiri = sb.some((u) => u.satuan === satuan && Number(u.faktor) === 1);
  const kini = pilih === null || pilih === undefined ? '' : String(pilih);
  return h('select', { class: 'isian pilih-satuan', 'aria-label': 'Satuan', ...attr },
    sb.map((u) => h('option', { value: String(u.id), selected: String(u.id) === kini }, u.nama ?? '')),
    sendiri ? null : h('option', { value: '', selected: kini === '' }, satuan ?? ''));
}
export function faktorDari(daftar, pilih) {
  const u = cariSb(daftar, pilih);
  const f = u ? Number(u.faktor) : NaN;
  return Number.isFinite(f) && f > 0 ? f : 1;
}
export function satuanDari(daftar, pilih, satuan) {
  const u = cariSb(daftar, pilih);
  return u ? String(u.satuan ?? '') : String(satuan ?? '');
}
// "= 62.525 kg" beside a quantity typed in a purchase unit.
export function padanan(jumlah, faktor, satuan) {
  const n = typeof jumlah === 'number' ? jumlah : bacaAngkaID(jumlah);
  const f = Number(faktor);
  if (!Number.isFinite(f) || f === 1 || typeof n !== 'number' || !Number.isFinite(n) || n === 0) return '';
  return '= ' + ang(n * f) + ' ' + (satuan ?? '');
}
// "1.500 kg ≈ 30 zak": a quantity of the key with its first purchase unit.
export function denganBeli(jumlah, satuan, daftar) {
  const n = angka(Number(jumlah));
  const dasar = ang(n) + ' ' + (satuan ?? '');
  const u = daftarSb(daftar)[0];
  const f = u ? Number(u.faktor) : NaN;
  if (!u || n === 0 || !Number.isFinite(f) || f <= 0) return dasar;
  return dasar + ' ≈ ' + ang(n / f, 1) + ' ' + (u.satuan ?? '');
}
