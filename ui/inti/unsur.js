// The element builder: every element of the page is made with h, constant
// markup only with mk.

/* ------------------------------------------------------------------ */
/* Element builder                                                      */
/* ------------------------------------------------------------------ */
// Raw markup enters the page only from constant markup of our own, written
// as mk`<b>…</b>`; texts from the server or a user always go in as text.
class MarkahTetap {
  constructor(s) { this.s = s; Object.freeze(this); }
}
export function mk(bagian, ...sisip) {
  if (!Array.isArray(bagian) || !bagian.raw || sisip.length) {
    throw new TypeError('mk hanya untuk markah tetap tanpa sisipan');
  }
  return new MarkahTetap(bagian.join(''));
}
export function ratakan(anak, keluar = []) {
  for (const a of anak) {
    if (a === null || a === false || a === undefined) continue;
    if (Array.isArray(a)) ratakan(a, keluar);
    else if (a instanceof Node) keluar.push(a);
    else keluar.push(document.createTextNode(String(a)));
  }
  return keluar;
}
// Replaces an element's children by the flattened children given, without
// null and false: the one way page content is swapped, so that no "null" or
// "[object …]" ever shows. Every element made by h carries it as gantiIsi.
// Places recorded for a redraw still to come (catatTempat): where the user
// goes meanwhile (Enter moved on, a click) is the place it keeps.
export const TEMPAT_MENUNGGU = new Set();
export function gantiIsi(el, ...isi) {
  // A field taken away with the focus fires its change event. In a redraw
  // that keeps the user's place, what was typed there is not saved by that:
  // it goes on in the field drawn in its place (pulihkanTempat).
  const a = document.activeElement;
  if (TEMPAT_MENUNGGU.size && a && a !== document.body && el.contains(a) && [...TEMPAT_MENUNGGU].some((t) => t.akar.contains(a))) {
    a.setAttribute('data-diganti', '');
  }
  el.replaceChildren(...ratakan(isi));
  return el;
}
// The boxes that hold while a request of their own is in flight (a dialog
// registers its box with its hold), known by the box itself.
const KOTAK_MENAHAN = new WeakMap();
export function kotakMenahan(kotak, tahan) { KOTAK_MENAHAN.set(kotak, tahan); }
// Holds the box that `el` stands in until `janji` settles (see dialog).
export function tahanDialog(el, janji) {
  let x = el;
  while (x && !KOTAK_MENAHAN.has(x)) x = x.parentElement;
  if (x) KOTAK_MENAHAN.get(x)(janji);
  return janji;
}
// A button that writes is disabled while its request is in flight. A click
// action that gives back a promise (an asynchronous action) holds its button
// until the promise settles, so a double click sends one request; what the
// action sets on `disabled` meanwhile is what the button has afterwards. A
// form's submit buttons are held the same way while its submit action runs,
// and so is the dialog that the button stands in (it stays open).
function tahanTombol(el, janji) {
  let ingin = false;
  Object.defineProperty(el, 'disabled', { configurable: true, get: () => true, set: (v) => { ingin = !!v; } });
  el.setAttribute('disabled', '');
  el.setAttribute('aria-busy', 'true');
  const lepas = () => {
    delete el.disabled;
    el.disabled = ingin;
    el.removeAttribute('aria-busy');
  };
  // The failure goes on (unhandled, as before) to the page's own reporting.
  janji.finally(lepas);
}
function tahanSelama(el, tag, nama, aksi) {
  // A field whose change starts a request (a file read by the server) holds
  // the dialog it stands in; its own button is not there to hold.
  if (nama === 'change') {
    return function (ev) {
      const r = aksi.call(this, ev);
      if (r && typeof r.then === 'function') tahanDialog(el, r);
      return r;
    };
  }
  if (!((tag === 'button' && nama === 'click') || (tag === 'form' && nama === 'submit'))) return aksi;
  return function (ev) {
    const r = aksi.call(this, ev);
    if (r && typeof r.then === 'function') {
      const tombol = tag === 'form' ? [...el.querySelectorAll('button[type=submit]')].filter((b) => !b.disabled) : [el];
      for (const b of tombol) tahanTombol(b, r);
      tahanDialog(el, r);
    }
    return r;
  };
}
export function h(tag, attr, ...anak) {
  const el = document.createElement(tag);
  for (const [k, v] of Object.entries(attr || {})) {
    if (v === null || v === false || v === undefined) continue;
    if (k.startsWith('on') && typeof v === 'function') el.addEventListener(k.slice(2), tahanSelama(el, tag, k.slice(2), v));
    else if (k === 'class') el.className = v;
    else if (k === 'html') {
      if (!(v instanceof MarkahTetap)) throw new TypeError('html hanya menerima markah tetap (mk`…`)');
      el.innerHTML = v.s;
    } else if (v === true) el.setAttribute(k, '');
    else el.setAttribute(k, String(v));
  }
  el.append(...ratakan(anak));
  el.gantiIsi = (...isi) => gantiIsi(el, ...isi);
  return el;
}
export const $ = (sel) => document.querySelector(sel);
// A part of a screen that reads again after each save, without waiting for
// the read before, draws only its newest read: an older answer that comes
// late would put back what a later save changed. Called as the read starts;
// what it returns says, once the answer is in, whether to draw it.
export function bacaanTerbaru(el) {
  el.bacaanKe = (el.bacaanKe || 0) + 1;
  return bacaanIkut(el);
}
// The same check for a read that goes with the last one started on `el`
// (a card drawn after its tab's read): a newer read draws its own.
export function bacaanIkut(el) {
  const ke = el.bacaanKe;
  return () => ke === el.bacaanKe && el.isConnected;
}
