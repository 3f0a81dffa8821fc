// Long lists and tables drawn in slices as they come into view.

import { h } from './unsur.js';
import { labelKolom, tandaiSelKartu } from './potongan.js';

// A long list or table drawn in slices: the first `awal` items at once, the
// rest in slices of `per` as they come near the view, so that thousands of
// rows show their top at once instead of after seconds. `buat(x, i)` makes
// the node, or the nodes, of item i, in order. Each slice not drawn yet is
// a placeholder as high as its items would be, so that the page has its
// full length and its scroll bar tells how long the list is; a placeholder
// coming into view is replaced by its slice's items, wherever it stands (a
// jump to the end draws the end, not everything before it). The focus
// reaching the last drawn item before a placeholder, or the first after one,
// draws that slice too (Tab and Shift+Tab go on through the list, not past
// it). After the last placeholder stands an empty marker, the list's end:
// what the caller puts after it (a totals row) stays below the list. Rows of
// a card table (kartuHP) get their column labels as they are drawn.
// What a user expects of one long table holds for the rows not drawn yet:
// with `teks(x, i)` (the item's words and figures as shown) each
// placeholder keeps that text of its items, hidden until the browser's find
// reaches it (written into the placeholders a slice a task, after the first
// items are shown); the find draws that slice and shows the item in its
// place, marked (tandaiTemuan). Printing draws every list of the page
// first (beforeprint).
// Gives { isi, ganti, tambah, tahanTeks, sampai }: `isi` (a fragment) goes
// where the list belongs, `ganti(butirBaru)` draws another list in the same
// place (a search, which must look through every item, not only the drawn
// ones), `tambah(lagi)` joins items at its end, `tahanTeks(true)` holds the
// hidden texts of the items joined after until `tahanTeks(false)`, and
// `sampai(i)` draws item i's slice (the field that had the focus before a
// redraw).
export const SISA_DAFTAR = new WeakMap();
// The lists on the page, and the heights of their slices as they stood
// before a redraw (catatTinggiDaftar): the lists drawn anew in their place,
// of as many slices, give their placeholders those heights, so that a
// position in the page holds the same rows again without drawing every
// slice above it.
const DAFTAR_HIDUP = new Set();
let TINGGI_WARIS = null;
export function catatTinggiDaftar() {
  const hidup = [...DAFTAR_HIDUP].filter((d) => d.akhir.isConnected);
  DAFTAR_HIDUP.clear();
  for (const d of hidup) DAFTAR_HIDUP.add(d);
  hidup.sort((a, b) => (a.akhir.compareDocumentPosition(b.akhir) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1));
  // A screen that records again while the page it redraws is already gone
  // keeps what was recorded before.
  if (hidup.length || !TINGGI_WARIS) TINGGI_WARIS = hidup.map((d) => d.tinggi());
}
// The item the browser's find reached in a slice not drawn yet. The find
// marked the hidden text that the drawn slice replaced, and scrolls to
// where that text stood, while the rows drawn around it take their real
// heights: the item is marked itself (class `ditemukan`) and kept in view
// until it has stood still for a few frames. The mark stays until the
// user moves (a key, a press, the wheel, a touch), or the find reaches
// another item.
let TEMUAN = null;
const DIAM_TEMUAN = 8;
function tandaiTemuan(el) {
  lepasTemuan();
  el.classList.add('ditemukan');
  const t = TEMUAN = { el };
  let diam = 0, atas = null;
  const jaga = () => {
    if (TEMUAN !== t || !el.isConnected) return;
    const r = el.getBoundingClientRect();
    // In view: in the window, and in the box its table scrolls in.
    const kotak = el.closest('.gulir-layar');
    const k = kotak ? kotak.getBoundingClientRect() : { top: 0, bottom: window.innerHeight };
    const dari = Math.max(0, k.top), sampai = Math.min(window.innerHeight, k.bottom);
    if (r.height < sampai - dari ? r.top < dari || r.bottom > sampai : r.bottom < dari || r.top > sampai) {
      el.scrollIntoView({ block: 'center' });
      diam = 0;
    } else diam = Math.abs(r.top - atas) < 1 ? diam + 1 : 0;
    atas = el.getBoundingClientRect().top;
    if (diam < DIAM_TEMUAN) requestAnimationFrame(jaga);
  };
  el.scrollIntoView({ block: 'center' });
  requestAnimationFrame(jaga);
}
function lepasTemuan() {
  if (!TEMUAN) return;
  TEMUAN.el.classList.remove('ditemukan');
  TEMUAN = null;
}
for (const jenis of ['keydown', 'pointerdown', 'wheel', 'touchstart']) {
  window.addEventListener(jenis, lepasTemuan, { capture: true, passive: true });
}
export function daftarBertahap(butir, buat, { awal = 100, per = 200, teks = null } = {}) {
  const isi = document.createDocumentFragment();
  const akhir = document.createComment('akhir daftar');
  isi.append(akhir);
  // Slices { dari, sampai, sisa (the placeholder while not drawn), simpul }.
  let semua = [], potong = [], rata = 0, urutan = 0, waris = null, milik = false;
  const amati = new IntersectionObserver((isian) => {
    if (!rata) ukurRata();
    for (const x of isian) if (x.isIntersecting) gambar(x.target._potong);
  }, { rootMargin: '600px 0px' });
  const elemen = (p) => p.simpul.filter((n) => n.nodeType === 1);
  // The mean height of a drawn item, from the first slice once it is laid
  // out; every placeholder is then given its height from it.
  function ukurRata() {
    const p = potong[0];
    const el = p && !p.sisa ? elemen(p) : [];
    if (!el.length || !el[0].isConnected) return;
    const tinggi = el.at(-1).getBoundingClientRect().bottom - el[0].getBoundingClientRect().top;
    if (tinggi > 0) rata = tinggi / (p.sampai - p.dari);
    if (!waris) for (const q of potong) if (q.sisa) q.sisa.style.height = Math.round((q.sampai - q.dari) * (rata || 40)) + 'px';
  }
  // The find reached the text of an item not drawn yet: its slice and the
  // two beside it are drawn (so that nothing drawn later near the view moves
  // it) and the item is brought into view in its place.
  function ketemu(e) {
    const i = Number(e.target.dataset && e.target.dataset.butir);
    const k = potong.findIndex((q) => q.dari <= i && i < q.sampai);
    const p = potong[k];
    if (!p || !p.sisa) return;
    gambar(potong[k - 1]);
    gambar(p);
    gambar(potong[k + 1]);
    const el = p.simpul[p.nomor[i - p.dari]];
    if (el) tandaiTemuan(el);
  }
  function lanjutFokus(e) {
    const k = potong.indexOf(e.currentTarget._potong);
    const q = potong[k + Number(e.currentTarget._arah)];
    if (q) gambar(q);
  }
  function jagaFokus(p) {
    const el = elemen(p);
    const k = potong.indexOf(p);
    for (const [x, arah, ada] of [[el[0], -1, potong[k - 1]], [el.at(-1), 1, potong[k + 1]]]) {
      if (!x) continue;
      if (x._arah) { x.removeEventListener('focusin', lanjutFokus); delete x._arah; }
      if (ada && ada.sisa) { x._potong = p; x._arah = arah; x.addEventListener('focusin', lanjutFokus); }
    }
  }
  function gambar(p) {
    if (!p || !p.sisa) return;
    const baru = [];
    p.nomor = [];
    for (let i = p.dari; i < p.sampai; i++) {
      const x = buat(semua[i], i);
      p.nomor.push(baru.length);
      for (const el of Array.isArray(x) ? x : [x]) if (el) baru.push(el);
    }
    const tabel = akhir.parentNode && akhir.parentNode.closest && akhir.parentNode.closest('table.tbl-kartu');
    if (tabel) { const label = labelKolom(tabel); for (const el of baru) if (el.tagName === 'TR') tandaiSelKartu(el, label); }
    if (p.sisa.nodeType === 1) amati.unobserve(p.sisa);
    p.sisa.replaceWith(...baru);
    p.sisa = null;
    p.simpul = baru;
    const k = potong.indexOf(p);
    for (const q of [potong[k - 1], p, potong[k + 1]]) if (q && !q.sisa) jagaFokus(q);
  }
  function tempatSisa(p, baris) {
    const wadah = h(baris ? 'td' : 'div', { class: 'teks-sisa' });
    const sisa = h(baris ? 'tr' : 'div', { class: 'sisa-daftar' }, baris ? wadah : null);
    if (!baris) sisa.append(wadah);
    sisa.style.height = (waris ? waris[potong.indexOf(p)] : Math.round((p.sampai - p.dari) * (rata || 40))) + 'px';
    sisa._potong = p;
    if (waris) sisa.dataset.waris = '1';
    if (teks) sisa.addEventListener('beforematch', ketemu);
    else sisa.setAttribute('aria-hidden', 'true');
    SISA_DAFTAR.set(sisa, { gambar: () => gambar(p) });
    return sisa;
  }
  // The hidden text of one placeholder's items.
  function isiTeks(p) {
    if (!p.sisa || !p.sisa.isConnected) return;
    const t = [];
    for (let i = p.dari; i < p.sampai; i++) {
      const el = document.createElement('div');
      el.setAttribute('hidden', 'until-found');
      el.dataset.butir = String(i);
      el.textContent = teks(semua[i], i);
      t.push(el);
    }
    p.sisa.firstChild.append(...t);
  }
  function ganti(butirBaru) {
    for (const p of potong) {
      if (p.sisa) { amati.unobserve(p.sisa); p.sisa.remove(); }
      for (const n of p.simpul) n.remove();
    }
    semua = Array.isArray(butirBaru) ? butirBaru : [];
    milik = false;
    batasTeks = Infinity;
    potong = [];
    for (let i = 0; i < semua.length;) {
      const n = i === 0 ? awal : per;
      potong.push({ dari: i, sampai: Math.min(semua.length, i + n), sisa: null, simpul: [], nomor: [] });
      i += n;
    }
    if (!potong.length) return;
    waris = TINGGI_WARIS && TINGGI_WARIS.length ? TINGGI_WARIS.shift() : null;
    if (waris && waris.length !== potong.length) waris = null;
    // The first slice drawn, as the others' placeholders are: the kind of
    // placeholder (a row or a block) follows the kind of item.
    const pertama = potong[0];
    pertama.sisa = document.createComment('');
    akhir.before(pertama.sisa);
    gambar(pertama);
    const baris = (elemen(pertama)[0] || {}).tagName === 'TR';
    const sisa = potong.slice(1).map((p) => (p.sisa = tempatSisa(p, baris)));
    akhir.before(...sisa);
    for (const x of sisa) amati.observe(x);
    jagaFokus(pertama);
    if (teks) {
      ++urutan;
      kTeks = 1;
      lanjutTeks();
    }
  }
  // The placeholders' hidden texts, a few milliseconds' worth a turn, until
  // the last slice's. Each turn that writes any lays the table out and
  // paints it again, whatever it wrote: one slice a turn made a list of
  // 10,000 rows relay itself a hundred times.
  // While the list's rest is still joining (tahanTeks), only the slices
  // that stood before get theirs: every turn's layout would otherwise fall
  // between the rest's parts and the keys typed meanwhile.
  let kTeks = 0, teksJalan = 0, batasTeks = Infinity;
  function lanjutTeks() {
    if (teksJalan === urutan) return;
    const ini = teksJalan = urutan;
    const lanjut = () => {
      if (ini !== urutan) return;
      const n = Math.min(potong.length, batasTeks);
      if (kTeks >= n) { teksJalan = 0; return; }
      const mulai = performance.now();
      do isiTeks(potong[kTeks++]);
      while (kTeks < n && performance.now() - mulai < 8);
      setTimeout(lanjut, 0);
    };
    setTimeout(lanjut, 0);
  }
  // The height of each slice as it stands: drawn, from its first and last
  // item (and the next slice's top); not drawn, its placeholder's.
  function tinggi() {
    return potong.map((p, k) => {
      if (p.sisa) return p.sisa.getBoundingClientRect().height;
      const el = elemen(p);
      if (!el.length) return 0;
      const berikut = potong[k + 1];
      const bawah = berikut ? (berikut.sisa || elemen(berikut)[0] || akhir.parentNode) : null;
      const b = bawah && bawah.nodeType === 1 && bawah !== akhir.parentNode ? bawah.getBoundingClientRect().top : el.at(-1).getBoundingClientRect().bottom;
      return b - el[0].getBoundingClientRect().top;
    });
  }
  // Lists gone from the page are let go (one made a moment ago may not be
  // on the page yet).
  const kini = performance.now();
  for (const d of DAFTAR_HIDUP) if (!d.akhir.isConnected && kini - d.dibuat > 1000) DAFTAR_HIDUP.delete(d);
  DAFTAR_HIDUP.add({ akhir, tinggi, dibuat: kini });
  ganti(butir);
  // Items read after the first ones (a long reply read in parts) join the
  // end as slices not drawn yet, of `per` items each: a first part of
  // `awal` + k × `per` items is cut where one list of them all would be.
  function tambah(lagi) {
    if (!potong.length) return ganti(lagi);
    const dulu = semua.length;
    // The caller's list is not changed: the list takes a copy of its own
    // once, and the parts after join that.
    if (!milik) { semua = semua.slice(); milik = true; }
    for (const x of lagi) semua.push(x);
    const baru = [];
    for (let i = dulu; i < semua.length; i += per) baru.push({ dari: i, sampai: Math.min(semua.length, i + per), sisa: null, simpul: [], nomor: [] });
    if (!baru.length) return;
    const k = potong.length - 1;
    potong.push(...baru);
    const sisa = baru.map((p) => (p.sisa = tempatSisa(p, (elemen(potong[0])[0] || {}).tagName === 'TR')));
    akhir.before(...sisa);
    for (const x of sisa) amati.observe(x);
    if (!potong[k].sisa) jagaFokus(potong[k]);
    if (teks) lanjutTeks();
  }
  function tahanTeks(tahan) {
    batasTeks = tahan ? potong.length : Infinity;
    if (!tahan && teks) lanjutTeks();
  }
  return {
    isi, ganti, tambah, tahanTeks,
    sampai: (i) => gambar(potong.find((q) => q.dari <= i && i < q.sampai)),
  };
}
// Draws the slices of every long list on the page that stand in the window
// ending at `batas` (a position in the page), so that a redraw can scroll
// back where it was. Slices given their heights from before the redraw
// (catatTinggiDaftar) are drawn only there; the others from the top down,
// so that the rows above stand as they stood.
export function gambarDaftarSampai(batas) {
  const dari = batas - window.innerHeight - 600;
  for (const s of document.querySelectorAll('.sisa-daftar')) {
    const f = SISA_DAFTAR.get(s);
    if (!f || !s.isConnected) continue;
    const r = s.getBoundingClientRect();
    if (r.top + window.scrollY < batas + 600 && (!s.dataset.waris || r.bottom + window.scrollY > dari)) f.gambar();
  }
  TINGGI_WARIS = null;
}

// A printed page holds every row of its lists, not only the drawn ones.
function gambarSemuaDaftar() {
  for (const s of document.querySelectorAll('.sisa-daftar')) {
    const f = SISA_DAFTAR.get(s);
    if (f) f.gambar();
  }
}
window.addEventListener('beforeprint', gambarSemuaDaftar);
