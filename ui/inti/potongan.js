// Small shared pieces of the screens: badges, figure cards, tables for a
// phone, bars of tabs and the spelled date under every date field.

import { SUMBER, tglID } from './format.js';
import { h } from './unsur.js';

/* ------------------------------------------------------------------ */
/* Small shared pieces                                                  */
/* ------------------------------------------------------------------ */
export function lencanaTahap(tahap) {
  return tahap === 'kontrak' ? h('span', { class: 'lencana ok' }, 'Kontrak') : h('span', { class: 'lencana' }, 'Penawaran');
}
export function lencanaSumber(s) {
  const x = SUMBER[s];
  return x ? h('span', { class: 'lencana ' + x[1] }, x[0]) : null;
}
// A status badge from a table status → [label, style]; a status the table
// lacks shows its own text without a style.
export function lencanaSt(tabel, status) {
  const x = tabel && Object.hasOwn(tabel, status) ? tabel[status] : null;
  return h('span', { class: 'lencana' + (x && x[1] ? ' ' + x[1] : '') }, x ? x[0] : String(status ?? ''));
}
export function kartuAngka(kap, nilai, kap2, id, warna) {
  return h('div', { class: 'kartu ringkas' + (warna ? ' angka-' + warna : ''), id: id || null },
    h('div', { class: 'kap' }, kap), h('div', { class: 'nil' }, nilai), kap2 ? h('div', { class: 'kap2' }, kap2) : null);
}

// A table wider than a phone scrolls sideways inside its own box, never the
// page; its first column stays in place, so that every row can still be
// told apart while the others scroll under it.
export function kotakTabel(tabel, { kolomTetap = true } = {}) {
  return h('div', { class: 'kotak-tabel' + (kolomTetap ? ' kolom-pertama' : '') }, tabel);
}
// The phone form of a list table: every cell carries the label of its
// column (shown above it on a narrow screen, where the rows become cards)
// and empty cells are marked so the card leaves them out.
export function kartuHP(tabel) {
  const label = labelKolom(tabel);
  tabel.classList.add('tbl-kartu');
  for (const tb of tabel.tBodies) for (const tr of tb.rows) tandaiSelKartu(tr, label);
  return tabel;
}
export function labelKolom(tabel) {
  const label = [];
  const kepala = tabel.tHead && tabel.tHead.rows[0];
  if (kepala) for (const th of kepala.cells) for (let i = 0; i < (th.colSpan || 1); i++) label.push(th.textContent.trim());
  return label;
}
export function tandaiSelKartu(tr, label) {
  let kolom = 0;
  for (const td of tr.cells) {
    const l = label[kolom];
    if (l && !td.hasAttribute('data-l')) td.setAttribute('data-l', l);
    td.classList.toggle('sel-kosong', td.textContent.trim() === '' && !td.querySelector('input, select, button, img'));
    kolom += td.colSpan || 1;
  }
}

// A bar of tabs. On a wide screen its tabs wrap onto a further row (the
// style sheet), so none is cut off; on a phone it scrolls sideways, and each
// edge behind which tabs lie shows a fade with an arrow that scrolls on, so
// that the user sees there are more tabs. The active tab is moved into the
// visible part (to the middle when it has to move), on every draw and when
// the window changes size.
export function bilahTab(tautan, kelas = '') {
  const bar = h('nav', { class: 'tab-bar' + (kelas ? ' ' + kelas : '') }, tautan);
  const geser = (arah) => bar.scrollBy({ left: arah * Math.max(120, bar.clientWidth * 0.6), behavior: 'smooth' });
  const panah = (sisi, teks, arah) => h('button', {
    class: 'tab-geser ' + sisi, type: 'button', tabindex: '-1', 'aria-hidden': 'true', title: teks, onclick: () => geser(arah),
  }, arah < 0 ? '‹' : '›');
  const bungkus = h('div', { class: 'bilah-tab' }, bar, panah('kiri', 'Tab sebelumnya', -1), panah('kanan', 'Tab berikutnya', 1));
  bar.addEventListener('scroll', () => tandaiTepiTab(bar), { passive: true });
  return bungkus;
}
function tandaiTepiTab(bar) {
  const b = bar.parentElement;
  if (!b || !b.classList.contains('bilah-tab')) return;
  const sisa = bar.scrollWidth - bar.clientWidth - bar.scrollLeft;
  b.classList.toggle('lebih-kiri', bar.scrollLeft > 1);
  b.classList.toggle('lebih-kanan', sisa > 1);
}
export function tampakkanTabAktif(bar) {
  const a = bar && bar.querySelector('a.aktif, [aria-current="page"]');
  if (!a || !bar.isConnected) return;
  const rb = bar.getBoundingClientRect(), ra = a.getBoundingClientRect();
  // The arrows cover the edges of a bar that scrolls.
  const tepi = bar.scrollWidth > bar.clientWidth ? 28 : 0;
  if (ra.left < rb.left + tepi || ra.right > rb.right - tepi) bar.scrollLeft += (ra.left + ra.width / 2) - (rb.left + rb.width / 2);
  tandaiTepiTab(bar);
}
window.addEventListener('resize', () => document.querySelectorAll('.tab-bar').forEach(tampakkanTabAktif));

// Spelled dates under every date field, also those added later.
function ejaTanggal(inp) {
  if (inp.dataset.eja) return;
  inp.dataset.eja = '1';
  const baris = h('div', { class: 'tgl-eja' });
  const bungkus = h('span', { class: 'bungkus-tgl' });
  inp.replaceWith(bungkus);
  bungkus.append(inp, baris);
  const isi = () => { baris.textContent = /^\d{4}-\d{2}-\d{2}$/.test(inp.value) ? tglID(inp.value) : ''; };
  inp.addEventListener('input', isi);
  inp.addEventListener('change', isi);
  // A date that a screen sets itself (a due date from the payment terms)
  // fires no event: the line follows every setting of the value.
  for (const sifat of ['value', 'valueAsDate', 'valueAsNumber']) {
    const asal = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, sifat);
    Object.defineProperty(inp, sifat, {
      configurable: true,
      get() { return asal.get.call(this); },
      set(v) { asal.set.call(this, v); isi(); },
    });
  }
  isi();
}
function cariTanggal(akar) {
  if (akar.matches && akar.matches('input[type=date]')) ejaTanggal(akar);
  if (akar.querySelectorAll) akar.querySelectorAll('input[type=date]').forEach(ejaTanggal);
}
new MutationObserver((ms) => {
  for (const m of ms) for (const n of m.addedNodes) if (n.nodeType === 1) cariTanggal(n);
}).observe(document.documentElement, { childList: true, subtree: true });
