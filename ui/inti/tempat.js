// The user's place (focus, typed text, scroll) kept across a redraw.

import { $, TEMPAT_MENUNGGU } from './unsur.js';
import { catatTinggiDaftar, gambarDaftarSampai, SISA_DAFTAR } from './daftar.js';

// The user's place in the page, kept across a redraw, which makes new
// elements: the element with the focus, known by what names it in the page
// (its own data-*, id, name, label or title, or, when those are not its
// alone, the nearest element around it that they name alone and its place
// among its like there), its text and selection, and the scroll of the
// boxes that scroll. Attributes that a field carries only while it is
// edited or saved name nothing; a cell's column label (data-l) names no
// row.
const TANDA_SEMENTARA = new Set(['data-awal', 'data-simpan', 'data-sedang-isi', 'data-ditolak', 'data-tanda-angka', 'data-tanpa-pilih', 'data-waris', 'data-diganti']);
const TANDA_NAMA = new Set(['id', 'name', 'aria-label', 'title', 'type']);
function tandaTetap(x) {
  return [...x.attributes].filter((t) => (t.name.startsWith('data-') && !TANDA_SEMENTARA.has(t.name)) || TANDA_NAMA.has(t.name));
}
function pemilihTanda(x) {
  return x.tagName.toLowerCase() + tandaTetap(x).map((t) => `[${t.name}="${CSS.escape(t.value)}"]`).join('');
}
const menamai = (t) => t.name === 'id' || (t.name.startsWith('data-') && t.name !== 'data-l');
function kunciElemen(el, akar) {
  let p = el, selP = null;
  for (; p !== akar; p = p.parentElement) {
    if (!tandaTetap(p).some(menamai)) continue;
    selP = pemilihTanda(p);
    if (akar.querySelectorAll(selP).length === 1) break;
    selP = null;
  }
  const selE = pemilihTanda(el);
  return { selP, selE, ie: p === el ? -1 : [...p.querySelectorAll(selE)].indexOf(el) };
}
function cariKunci(k, akar) {
  const p = k.selP ? akar.querySelector(k.selP) : akar;
  if (!p || k.ie < 0) return p || null;
  return p.querySelectorAll(k.selE)[k.ie] || null;
}
const KOTAK_GULIR = '.kotak-tabel, .gulir-layar';
function fokusDari(a, akar) {
  const teks = isianKetik(a);
  return { el: a, kunci: kunciElemen(a, akar), y: a.getBoundingClientRect().top + window.scrollY, teks, pilih: teks ? pilihanIsian(a) : null };
}
document.addEventListener('focusin', (e) => {
  for (const t of TEMPAT_MENUNGGU) if (t.akar.contains(e.target) && e.target !== t.akar) t.fokus = fokusDari(e.target, t.akar);
});
// A field taken from the page no longer tells its selection: it is
// followed as the user types and moves the cursor.
for (const jenis of ['input', 'keyup', 'select', 'mouseup']) {
  document.addEventListener(jenis, (e) => {
    for (const t of TEMPAT_MENUNGGU) if (t.fokus && t.fokus.el === e.target && t.fokus.teks) t.fokus.pilih = pilihanIsian(e.target);
  }, true);
}
// `akar` is what is redrawn in: the dialog that holds the focus, else the
// page's content. A form whose fields draw what it keeps of them (each
// keystroke stored) gives `bawaTeks` false: the text its redraw shows is
// the one that counts.
export function catatTempat(akar = null, { bawaTeks = true } = {}) {
  if (!akar) {
    const a = document.activeElement;
    akar = (a && a.closest && a.closest('.dialog')) || $('#utama');
  }
  if (!akar) return null;
  const kotak = akar.querySelectorAll(KOTAK_GULIR);
  const gulir = [[null, akar.scrollTop, akar.scrollLeft]];
  kotak.forEach((x, i) => { if (x.scrollTop || x.scrollLeft) gulir.push([i, x.scrollTop, x.scrollLeft]); });
  const a = document.activeElement;
  const ada = a && a !== document.body && a !== akar && akar.contains(a);
  const t = { akar, gulir, kotak: kotak.length, fokus: ada ? fokusDari(a, akar) : null, bawaTeks };
  TEMPAT_MENUNGGU.add(t);
  return t;
}
// The text a field was drawn with (an edited value remembers the shown one).
const teksDigambar = (x) => (x.hasAttribute('data-awal') ? x.getAttribute('data-awal') : x.defaultValue);
function pilihanIsian(x) {
  try { return x.selectionStart === null ? null : [x.selectionStart, x.selectionEnd, x.selectionDirection]; } catch { return null; }
}
// The boxes are known by their place among the page's boxes: only when
// the page still has as many.
function pulihkanGulir(t) {
  const kotak = t.akar.querySelectorAll(KOTAK_GULIR);
  for (const [i, atas, kiri] of t.gulir) {
    const x = i === null ? t.akar : kotak.length === t.kotak ? kotak[i] : null;
    if (x) { x.scrollTop = atas; x.scrollLeft = kiri; }
  }
}
// Draws, at once, the slices of long lists that stand in view: also those
// of a table scrolling in its own box, which the page's position does not
// tell.
function gambarSisaTampak(akar) {
  for (const s of akar.querySelectorAll('.sisa-daftar')) {
    const f = SISA_DAFTAR.get(s);
    if (!f || !s.isConnected) continue;
    const r = s.getBoundingClientRect();
    const k = s.parentElement && s.parentElement.closest(KOTAK_GULIR);
    const b = k ? k.getBoundingClientRect() : { top: 0, bottom: window.innerHeight };
    if (r.bottom > Math.max(b.top, 0) - 600 && r.top < Math.min(b.bottom, window.innerHeight) + 600) f.gambar();
  }
}
export function pulihkanTempat(t) {
  if (t) TEMPAT_MENUNGGU.delete(t);
  if (!t || !t.akar.isConnected) return;
  const { akar, fokus } = t;
  pulihkanGulir(t);
  const kini = document.activeElement;
  // The user went somewhere else meanwhile (another field, a dialog): that
  // place stays.
  if (fokus && (!kini || kini === document.body || kini === fokus.el)) {
    const lama = fokus.el;
    let baru = lama.isConnected ? lama : cariKunci(fokus.kunci, akar);
    if (!baru) {
      // Its row is in a slice not drawn again: the slices in view, and those
      // where it stood in the page, are drawn.
      gambarSisaTampak(akar);
      pulihkanGulir(t);
      baru = cariKunci(fokus.kunci, akar);
    }
    if (!baru) {
      gambarDaftarSampai(fokus.y + window.innerHeight / 2);
      baru = cariKunci(fokus.kunci, akar);
    }
    if (baru && !baru.disabled && baru !== kini) {
      // What was typed before the redraw stays (the old field, gone from the
      // page, still holds it), unless it is the value that was just saved
      // (the new field shows what the server holds).
      const pilih = fokus.teks ? (lama.isConnected && pilihanIsian(lama)) || fokus.pilih : null;
      const diketik = t.bawaTeks && fokus.teks && baru !== lama && isianKetik(baru) && !lama.hasAttribute('data-simpan') && lama.value !== teksDigambar(lama);
      const semua = pilih && pilih[0] === 0 && pilih[1] === lama.value.length && lama.value.length > 0;
      if (diketik) {
        baru.value = lama.value;
        // A text put in by the program fires no change event when the field
        // is left: leaving it without one sends it as the user's own.
        let berubah = false;
        baru.addEventListener('change', () => { berubah = true; }, { once: true });
        baru.addEventListener('blur', () => {
          if (!berubah && baru.isConnected && baru.value !== teksDigambar(baru)) baru.dispatchEvent(new Event('change'));
        }, { once: true });
      }
      baru.dataset.tanpaPilih = '1';
      baru.focus({ preventScroll: true });
      delete baru.dataset.tanpaPilih;
      if (pilih && isianKetik(baru)) {
        try {
          if (semua || (baru !== lama && !diketik && lama.hasAttribute('data-simpan'))) baru.select();
          else baru.setSelectionRange(Math.min(pilih[0], baru.value.length), Math.min(pilih[1], baru.value.length), pilih[2]);
        } catch { /* a field without a text selection */ }
      }
    }
  }
  pulihkanGulir(t);
}
// The field below, for Enter in a table cell: the one of the same column
// (data-kolom) on the next row that has one, or in a table whose fields
// name no column, the field at the same place in the same column's cell
// of the next row that has one. A row in a slice of a long list not drawn
// yet is drawn first.
function isianSeKolom(inp) {
  const kolom = inp.getAttribute('data-kolom');
  if (kolom) {
    const wadah = inp.closest('table') || $('#utama');
    return wadah ? { wadah, semua: () => [...wadah.querySelectorAll(`input[data-kolom="${CSS.escape(kolom)}"]`)] } : null;
  }
  const sel = inp.closest('td');
  const wadah = sel && sel.closest('table');
  if (!wadah || sel.parentElement.parentElement.parentElement !== wadah) return null;
  const ke = sel.cellIndex, urut = [...sel.querySelectorAll('input')].indexOf(inp);
  return {
    wadah,
    semua: () => [...wadah.tBodies].flatMap((b) => [...b.rows]).map((tr) => tr.cells[ke] && tr.cells[ke].querySelectorAll('input')[urut]).filter(Boolean),
  };
}
function isianBerikut(inp) {
  const k = isianSeKolom(inp);
  if (!k) return null;
  for (let putaran = 0; putaran < 100; putaran++) {
    const semua = k.semua();
    const b = semua.slice(semua.indexOf(inp) + 1).find((x) => isianKetik(x));
    if (b) return b;
    const sisa = [...k.wadah.querySelectorAll('.sisa-daftar')].find((s) => inp.compareDocumentPosition(s) & Node.DOCUMENT_POSITION_FOLLOWING);
    const f = sisa && SISA_DAFTAR.get(sisa);
    if (!f) return null;
    f.gambar();
  }
  return null;
}
// Enter moves on: the next row's field has the focus with its text
// selected, at once, so that typing goes on while the save is in flight
// (the redraw keeps it). False when there is no next row.
export function pindahBerikut(inp) {
  const b = isianBerikut(inp);
  if (!b) return false;
  b.focus();
  b.select();
  return true;
}
// Every editable table moves down its column on Enter: a table that saves
// its cells does so after starting the save (and says so by taking the
// key); in the others (lines saved together on a button) Enter only moves.
document.addEventListener('keydown', (e) => {
  if (e.key !== 'Enter' || e.defaultPrevented || e.isComposing || e.shiftKey || e.ctrlKey || e.altKey || e.metaKey) return;
  const x = e.target;
  if (!(x instanceof HTMLInputElement) || !isianKetik(x) || !x.closest('td')) return;
  if (pindahBerikut(x)) e.preventDefault();
});
// Draws a screen again (`gambar`, which may give a promise) where it
// stood: the position in the page shows the same rows afterwards, drawn,
// and the user's place (catatTempat) is kept.
export function gambarUlangDiTempat(gambar) {
  const y = window.scrollY;
  const tempat = catatTempat();
  catatTinggiDaftar();
  const selesai = () => {
    gambarDaftarSampai(y + window.innerHeight);
    window.scrollTo(0, y);
    pulihkanTempat(tempat);
    window.scrollTo(0, y);
  };
  let r;
  try { r = gambar(); } catch (e) { TEMPAT_MENUNGGU.delete(tempat); throw e; }
  if (r && typeof r.then === 'function') return r.then(selesai, (e) => { TEMPAT_MENUNGGU.delete(tempat); throw e; });
  selesai();
  return Promise.resolve();
}

// Fields that take typed text (not check boxes, buttons or file pickers).
const BUKAN_KETIK = new Set(['checkbox', 'radio', 'button', 'submit', 'reset', 'file', 'hidden', 'range', 'color', 'image']);
export function isianKetik(x) {
  return (x.tagName === 'TEXTAREA' || (x.tagName === 'INPUT' && !BUKAN_KETIK.has(x.type))) && !x.disabled && !x.readOnly;
}
