// The status message at the bottom of the window, the shared handling of a
// failed call (coba) and the fields that refuse what is not a number.

import { bacaAngkaID } from './format.js';
import { $, gantiIsi, h } from './unsur.js';
import { bentrokTerbuka } from './api.js';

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
export function pesan(teks, galat = false) {
  if (galat && bentrokTerbuka()) return;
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
// Escape puts the shown value back and leaves the field; Enter saves
// (simpan(true)), leaving the field saves (simpan(false)).
export function tombolIsian(inp, awal, simpan) {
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
// The same for a field that saves itself (a cell of a table): the refusal
// shows as the error message. Gives { n } (n undefined when empty), or null
// when refused. A table whose refused cell goes back to the value it
// showed gives that value as `kembali`: the field then takes it again and
// the focus stays where the user put it.
export function periksaAngka(inp, nama, syarat) {
  // A text already refused and still marked is not refused again: leaving
  // the field (or the page, which takes the field away) would otherwise
  // repeat the message and pull the focus back.
  if (!inp.isConnected || (inp.getAttribute('aria-invalid') === 'true' && inp.dataset.ditolak === inp.value)) return null;
  try {
    return { n: angkaIsian(inp, nama, syarat) };
  } catch (e) {
    if (syarat && syarat.kembali !== undefined) inp.value = syarat.kembali;
    pesan(e.message, true);
    return null;
  }
}
export function galat(teks, tanda) {
  const e = new Error(teks);
  if (tanda) e[tanda] = true;
  return e;
}
window.addEventListener('unhandledrejection', (ev) => {
  const r = ev.reason;
  if (r && (r.ditampilkan || r.bentrok || r.putus || r.sesi || r.disk)) ev.preventDefault();
});
