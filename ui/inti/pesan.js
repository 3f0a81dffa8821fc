// The status message at the bottom of the window, the shared handling of a
// failed call (coba) and the fields that refuse what is not a number.

import { bacaAngkaID } from './format.js';
import { $, gantiIsi, h } from './unsur.js';

/* ------------------------------------------------------------------ */
/* Status message                                                       */
/* ------------------------------------------------------------------ */
export const PESAN = { waktu: null, sejak: 0, galat: false };
// Hiding the message leaves the room it was given: taking it back would
// move a page or dialog scrolled to its end down under the pointer, and a
// click meant for a button there would land beside it. The room goes with
// the screen (the next route).
export function sembunyikanPesan() {
  const el = $('#pesan');
  clearTimeout(PESAN.waktu);
  if (el) el.hidden = true;
  PESAN.galat = false;
}
export function lepasRuangPesan() {
  const el = $('#pesan');
  if (!el || el.hidden) document.body.classList.remove('ada-pesan');
}
// The message floats at the bottom of the window. While it shows, the page
// and an open dialog keep that much room free below their content, so the
// last row of a table can always be scrolled clear of it, and the field
// that has the focus (often the one the message is about) is moved up from
// under it.
function beriRuangPesan(el) {
  const tinggi = Math.ceil(el.getBoundingClientRect().height);
  document.body.style.setProperty('--ruang-pesan', tinggi + 'px');
  document.body.classList.add('ada-pesan');
  const a = document.activeElement;
  if (!a || a === document.body || el.contains(a)) return;
  const atas = el.getBoundingClientRect().top - 8;
  const bawah = a.getBoundingClientRect().bottom;
  if (bawah <= atas) return;
  let kotak = a.parentElement;
  while (kotak && kotak !== document.body) {
    const gaya = getComputedStyle(kotak);
    if (/(auto|scroll)/.test(gaya.overflowY) && kotak.scrollHeight > kotak.clientHeight) break;
    kotak = kotak.parentElement;
  }
  if (kotak && kotak !== document.body) kotak.scrollTop += bawah - atas;
  else window.scrollBy(0, bawah - atas);
}
function tampilPesan(teks, galat, tombol) {
  const el = $('#pesan');
  if (!el) return;
  gantiIsi(el, h('span', {}, teks), tombol);
  el.classList.toggle('galat', !!galat);
  el.hidden = false;
  beriRuangPesan(el);
  PESAN.sejak = Date.now();
  PESAN.galat = !!galat;
  clearTimeout(PESAN.waktu);
  PESAN.waktu = setTimeout(sembunyikanPesan, tombol ? 9000 : galat ? 6000 : 2800);
}
// While a dialog that already says what went wrong is open (the conflict
// dialog), error messages stay quiet: `diamSelama` names it.
let DIAM = null;
export function diamSelama(el) { DIAM = el; }
export function pesan(teks, galat = false) {
  if (galat && DIAM && DIAM.isConnected) return;
  tampilPesan(teks, galat, null);
}
export function pesanAksi(teks, label, aksi) {
  tampilPesan(teks, false, h('button', { class: 'btn kecil', onclick: () => { sembunyikanPesan(); aksi(); } }, label));
}
export async function coba(aksi) {
  try {
    return await aksi();
  } catch (e) {
    if (!(e.sesi || e.bentrok || e.disk)) pesan(e.message || String(e), true);
    e.ditampilkan = true;
    throw e;
  }
}
// A field that saves its own value (a volume, a price in a table). The
// field is marked while it saves: Enter fires a key and a change event, and
// the revision watch waits for a field being saved. A refusal, shown by
// coba, puts the shown value back. True when the server took the value; the
// mark data-simpan stays until the redraw replaces the field.
export async function kirimIsian(inp, awal, kirim) {
  inp.setAttribute('data-simpan', '');
  inp.setAttribute('data-sedang-isi', '');
  try {
    await coba(kirim);
  } catch {
    inp.value = awal;
    inp.removeAttribute('data-simpan');
    inp.removeAttribute('data-sedang-isi');
    return false;
  }
  inp.removeAttribute('data-sedang-isi');
  return true;
}
// A number cell of a table that saves itself: `awal` is the text it was
// drawn with, which a refusal of what was typed puts back (periksaAngka),
// so that the cell never shows a figure the server does not hold.
const SEL_AWAL = new WeakMap();
export function selAngka(inp, awal) {
  SEL_AWAL.set(inp, awal);
  return inp;
}
// Escape puts the shown value back and leaves the field; Enter saves
// (simpan(true)), leaving the field saves (simpan(false)). The field is a
// cell that saves itself (selAngka).
export function tombolIsian(inp, awal, simpan) {
  selAngka(inp, awal);
  inp.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      inp.value = awal;
      inp.blur();
    } else if (e.key === 'Enter') {
      e.preventDefault();
      simpan(true);
    }
  });
  inp.addEventListener('change', () => { if (!inp.hasAttribute('data-diganti')) simpan(false); });
}
// Number fields. What was typed is read with bacaAngkaID, the same way the
// server reads it; an empty field gives undefined (its screen decides what
// empty means). A text that is not a number never goes to the server, which
// would take it as "no number" and quietly store nothing or 0: the field is
// refused naming it ("Volume harus angka."), keeps the typed text, is marked
// and gets the focus. The mark goes with the next keystroke. A field that
// may not be empty or outside its bounds says so with its own text (a
// number outside them with `teksBatas` when given).
export function angkaIsian(inp, nama, { wajib = false, min = -Infinity, maks = Infinity, teks, teksBatas, kembali } = {}) {
  const n = bacaAngkaID(inp.value);
  const luar = n < min || n > maks;
  if (Number.isNaN(n) || (n === undefined && wajib) || luar) {
    if (kembali !== undefined) throw galat((luar && teksBatas) || teks || nama + ' harus angka.', 'isian');
    inp.setAttribute('aria-invalid', 'true');
    inp.dataset.ditolak = inp.value;
    if (!inp.dataset.tandaAngka) {
      inp.dataset.tandaAngka = '1';
      inp.addEventListener('input', () => inp.removeAttribute('aria-invalid'));
    }
    inp.focus();
    throw galat((luar && teksBatas) || teks || nama + ' harus angka.', 'isian');
  }
  inp.removeAttribute('aria-invalid');
  delete inp.dataset.ditolak;
  return n;
}
// The same for a field that saves itself: the refusal shows as the error
// message. Gives { n } (n undefined when empty), or null when refused. A
// cell of a table (selAngka, tombolIsian) goes back to the value it showed,
// as does a field given that value as `kembali`: the focus stays where the
// user put it, and a field that still has it shows its text selected, to
// be typed over. Another field keeps the refused text to be mended.
export function periksaAngka(inp, nama, syarat) {
  // A text already refused and still marked is not refused again: leaving
  // the field (or the page, which takes the field away) would otherwise
  // repeat the message and pull the focus back.
  if (!inp.isConnected || (inp.getAttribute('aria-invalid') === 'true' && inp.dataset.ditolak === inp.value)) return null;
  const kembali = syarat && syarat.kembali !== undefined ? syarat.kembali : SEL_AWAL.get(inp);
  try {
    return { n: angkaIsian(inp, nama, kembali === undefined ? syarat : { ...syarat, kembali }) };
  } catch (e) {
    if (kembali !== undefined) {
      inp.value = kembali;
      if (document.activeElement === inp) inp.select();
    }
    pesan(e.message, true);
    return null;
  }
}
// Number fields select their text as they get the focus, by Tab, Enter or
// a click, so that what is typed replaces the figure shown instead of
// joining it ("0" and then 350 read as 3.500). A click places the caret
// as its button comes up, after the focus: the field it focused is
// selected then. The first click into a field that already has the focus
// (Enter moved there) selects its text as well: a click that lost the
// selection Enter gave would merge what is typed with the figure. From
// the second click on, and after a drag over part of the text, the caret
// and the selection are the user's. The focus a redraw gives back
// (data-tanpa-pilih) brings its own selection, and a field clicked before
// the redraw counts as clicked afterwards.
export function isianAngka(x) {
  return x instanceof HTMLInputElement && (x.inputMode === 'decimal' || x.inputMode === 'numeric') &&
    (x.type === 'text' || x.type === 'search' || x.type === 'tel') && !x.readOnly;
}
// A click into text already selected collapses it only after the button
// comes up: the selection is made again as the click ends.
let fokusKlik = null, diklik = null, penuhSaatTekan = false, pilihSaatKlik = null;
const terpilihSemua = (x) => x.selectionStart === 0 && x.selectionEnd === x.value.length;
document.addEventListener('mousedown', (e) => {
  const x = e.target;
  fokusKlik = isianAngka(x) && e.button === 0 && (x !== document.activeElement || diklik !== x) ? x : null;
  if (!fokusKlik) return;
  diklik = x;
  penuhSaatTekan = x === document.activeElement && terpilihSemua(x);
}, true);
document.addEventListener('focusin', (e) => {
  const x = e.target;
  if (x === fokusKlik) return;
  if (x.dataset && x.dataset.tanpaPilih) {
    if (diklik && !diklik.isConnected) diklik = x;
    return;
  }
  diklik = null;
  if (isianAngka(x)) x.select();
});
document.addEventListener('mouseup', (e) => {
  const x = fokusKlik;
  fokusKlik = null;
  pilihSaatKlik = null;
  if (!x || document.activeElement !== x) return;
  // A drag over part of the text keeps that part.
  if (x.selectionStart !== x.selectionEnd && !(penuhSaatTekan && terpilihSemua(x))) return;
  e.preventDefault();
  x.select();
  pilihSaatKlik = x;
}, true);
document.addEventListener('click', (e) => {
  const x = pilihSaatKlik;
  pilihSaatKlik = null;
  if (x && e.target === x && document.activeElement === x) x.select();
}, true);
export function galat(teks, tanda) {
  const e = new Error(teks);
  if (tanda) e[tanda] = true;
  return e;
}
window.addEventListener('unhandledrejection', (ev) => {
  const r = ev.reason;
  if (r && (r.ditampilkan || r.bentrok || r.putus || r.sesi || r.disk)) ev.preventDefault();
});
