// Dialogs: the one dialog box, confirmations, prompts and forms.

import { ang, bacaAngkaID, rp, terbilangSingkat } from './format.js';
import { h, kotakMenahan } from './unsur.js';
import { galat } from './pesan.js';

export { tahanDialog } from './unsur.js';

/* ------------------------------------------------------------------ */
/* Dialogs                                                              */
/* ------------------------------------------------------------------ */
const DIALOG_TERBUKA = new Set();
// The box of each open dialog and how it closes, for a save that ends with
// the session (kirimForm).
const TUTUP_KOTAK = new WeakMap();
// A dialog never closes while a request of its own is in flight (an
// action of its buttons, a press of a button in its body or a form's submit
// that gives back a promise, or what it hands to `tahan`): a press on the
// background, Escape, "✕" and its other buttons wait, so that a second
// click that lands beside a button loses neither the reply nor what was
// typed. Its own code closes it whenever it likes (after a save).
// The rest of a double click that opened it is no answer (tahanSisaKlik).
export function dialog(judul, isi, tombol, lebar, saatTutup) {
  if (judul && typeof judul === 'object' && !(judul instanceof Node)) ({ judul, isi, tombol, lebar, saatTutup } = judul);
  const idJudul = 'dlg-' + Math.random().toString(36).slice(2);
  let tertutup = false, sibuk = 0;
  const tahan = (janji) => {
    if (!janji || typeof janji.then !== 'function') return janji;
    sibuk++;
    const lepas = () => { sibuk--; };
    janji.then(lepas, lepas);
    return janji;
  };
  const tutupBila = () => { if (!sibuk) tutup(); };
  // Every open dialog listens on the document, the oldest first, so a key
  // is only the topmost dialog's: Escape on a prompt over a form closes the
  // prompt and leaves the form with what was typed in it.
  const kunci = (e) => {
    if (e.key !== 'Escape' || [...DIALOG_TERBUKA].pop() !== tutup) return;
    e.stopPropagation(); e.preventDefault(); tutupBila();
  };
  const tutup = () => {
    if (tertutup) return;
    tertutup = true;
    latar.remove();
    document.removeEventListener('keydown', kunci, true);
    DIALOG_TERBUKA.delete(tutup);
    if (saatTutup) saatTutup();
  };
  const kotak = h('div', { class: 'dialog' + (lebar ? ' lebar' : ''), role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': idJudul },
    h('div', { class: 'kpl' }, h('h2', { id: idJudul }, judul), h('button', { class: 'ikon-btn', title: 'Tutup (Esc)', 'aria-label': 'Tutup', onclick: () => tutupBila() }, '✕')),
    h('div', { class: 'bdn' }, isi),
    tombol && tombol.length ? h('div', { class: 'kki' }, tombol.map((t) =>
      h('button', { class: 'btn' + (t.kelas ? ' ' + t.kelas : ''), type: 'button', onclick: () => (!sibuk && t.aksi ? t.aksi(tutup) : undefined) }, t.label))) : null);
  const latar = h('div', { class: 'latar', onmousedown: (e) => { if (e.target === latar) tutupBila(); } }, kotak);
  // A dialog that opens under the pointer (the prompt that follows one
  // answered by a click) takes no press of a double or triple click whose
  // first press landed before it opened: the second half of a double click
  // on "Simpan" would otherwise answer the next prompt unseen. A press of
  // its own (a first press, detail 1) starts the user's clicking here.
  let tekanSendiri = false;
  const tahanSisaKlik = (e) => {
    if (e.detail <= 1) { if (e.type === 'mousedown') tekanSendiri = true; return; }
    if (tekanSendiri) return;
    e.preventDefault();
    e.stopImmediatePropagation();
  };
  for (const jenis of ['mousedown', 'mouseup', 'click', 'dblclick']) latar.addEventListener(jenis, tahanSisaKlik, true);
  // How a press inside the box tells it that a request of its own is in
  // flight (tahanDialog).
  kotakMenahan(kotak, tahan);
  TUTUP_KOTAK.set(kotak, tutup);
  document.body.append(latar);
  document.addEventListener('keydown', kunci, true);
  DIALOG_TERBUKA.add(tutup);
  const fokus = kotak.querySelector('[autofocus], .bdn input, .bdn select');
  if (fokus) fokus.focus();
  return { tutup, el: kotak, tahan };
}
// A refusal line, once shown, is brought into view (a long form, a phone
// scrolled down to its button); in a dialog it keeps its room until the
// dialog closes, also while hidden for the next try, so that nothing moves
// under the pointer and a second click lands where the first did.
function jagaGalat(g) {
  const tampak = !g.hidden && g.textContent.trim() !== '';
  if (g.closest('.dialog')) {
    if (tampak) {
      const tinggi = Math.max(g.offsetHeight, Number(g.dataset.ruang) || 0);
      g.dataset.ruang = String(tinggi);
      g.style.boxSizing = 'border-box';
      g.style.minHeight = tinggi + 'px';
    }
  }
  if (tampak && g.isConnected) g.scrollIntoView({ block: 'nearest' });
}
new MutationObserver((ms) => {
  const lihat = new Set();
  for (const m of ms) {
    const el = m.target.nodeType === 1 ? m.target : m.target.parentElement;
    const g = el && el.closest && el.closest('.galat-form');
    if (g) lihat.add(g);
  }
  for (const g of lihat) jagaGalat(g);
}).observe(document.documentElement, { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['hidden'] });
// One save from a form or a dialog, with its refusal line: one try at a
// time per line; the line is hidden for the try and then shows what was
// refused, by a check before the call or by the server (jagaGalat brings
// it into view and keeps its room). A session that ended is nothing to
// mend in the form: the call has drawn the sign-in page, and the dialog
// the line stands in closes so that the page is what shows. A conflict is
// the conflict dialog's, which offers the reload. Gives { hasil } once
// `kerja` went through, null otherwise. With `berurutan` a second try on
// the same line waits for the one in flight and then goes (the fields of
// a table that each save on their own and share one line), where a form's
// second press is none. With `luring`, a call that found no network is
// handed to it to be queued on the device (antreSimpan): { antre: true }
// once queued, its own refusal on the line otherwise. `tombol` (a button or
// several) is off while the try is in flight, showing `teksSibuk` when given, and back as it was
// after a refusal (a save taken leaves it to the screen, which moves on).
const SEDANG_KIRIM = new WeakMap();
export async function kirimForm(galatBaris, kerja, { berurutan = false, luring = null, tombol = null, teksSibuk = null } = {}) {
  while (SEDANG_KIRIM.has(galatBaris)) {
    if (!berurutan) return null;
    await SEDANG_KIRIM.get(galatBaris);
  }
  const coba = (async () => {
    galatBaris.hidden = true;
    const semuaTombol = [tombol].flat().filter(Boolean);
    const teksTombol = semuaTombol.map((t) => t.textContent);
    for (const t of semuaTombol) {
      t.disabled = true;
      if (teksSibuk) t.textContent = teksSibuk;
    }
    try {
      return { hasil: await kerja() };
    } catch (gagal) {
      let e = gagal;
      if (e.putus && luring) {
        try {
          await luring();
          return { antre: true };
        } catch (e2) { e = e2; }
      }
      semuaTombol.forEach((t, i) => {
        t.disabled = false;
        t.textContent = teksTombol[i];
      });
      if (e.sesi) {
        const kotak = galatBaris.closest('.dialog');
        if (kotak && TUTUP_KOTAK.has(kotak)) TUTUP_KOTAK.get(kotak)();
      } else if (!e.bentrok) {
        galatBaris.textContent = e.message || String(e);
        galatBaris.hidden = false;
      }
      return null;
    }
  })();
  SEDANG_KIRIM.set(galatBaris, coba);
  try { return await coba; } finally { SEDANG_KIRIM.delete(galatBaris); }
}
export function tutupSemuaDialog() { for (const t of [...DIALOG_TERBUKA]) t(); }
export function adaDialog() { return DIALOG_TERBUKA.size > 0; }

export function konfirmasi(judul, teks, label = 'Hapus') {
  return new Promise((ok) => {
    let jawab = false;
    const bahaya = /hapus|batalkan|matikan|putus|timpa/i.test(label);
    dialog({
      judul, isi: h('p', {}, teks),
      tombol: [
        { label: 'Batal', aksi: (t) => t() },
        { label, kelas: bahaya ? 'bahaya isi-penuh' : 'utama', aksi: (t) => { jawab = true; t(); } },
      ],
      saatTutup: () => ok(jawab),
    });
  });
}
export function beritahu(judul, teks) {
  return new Promise((ok) => {
    dialog({ judul, isi: h('p', {}, teks), tombol: [{ label: 'Mengerti', kelas: 'utama', aksi: (t) => t() }], saatTutup: () => ok() });
  });
}
// Asks for one text. With `kirim`, the answer is saved from the dialog
// itself: a refusal shows in the dialog, which stays open with what was
// typed; a conflict is left to the conflict dialog.
export function tanya(judul, label, awal = '', kirim) {
  return new Promise((ok) => {
    let jawab;
    const inp = h('input', { class: 'isian', type: 'text', value: awal ?? '', autofocus: true });
    const galatBaris = h('div', { class: 'galat-form', hidden: true });
    let d;
    const simpan = async () => {
      const teks = inp.value.trim();
      if (kirim && !(await kirimForm(galatBaris, () => kirim(teks)))) {
        if (!galatBaris.hidden) inp.focus();
        return;
      }
      jawab = teks;
      d.tutup();
    };
    inp.addEventListener('keydown', (e) => { if (e.key === 'Enter') { e.preventDefault(); d.tahan(simpan()); } });
    d = dialog({
      judul, isi: [h('div', { class: 'form' }, h('label', { class: 'l' }, label), inp), galatBaris],
      tombol: [{ label: 'Batal', aksi: (t) => t() }, { label: 'Simpan', kelas: 'utama', aksi: simpan }],
      saatTutup: () => ok(jawab),
    });
  });
}
// Asks for one text and sends it from the prompt, so that a refusal (the
// server's, or `wajib` for an empty answer) stays in the prompt with what
// was typed. Gives { teks, hasil } once sent; nothing when the prompt was
// closed otherwise, or left empty where an empty answer sends nothing.
export async function tanyaKirim(judul, label, kirim, { awal = '', wajib = null } = {}) {
  let hasil, dikirim = false;
  const teks = await tanya(judul, label, awal, async (t) => {
    if (!t) {
      if (wajib) throw galat(wajib);
      return;
    }
    hasil = await kirim(t);
    dikirim = true;
  });
  return dikirim ? { teks, hasil } : undefined;
}
const NAMA_UANG = /nilai|harga|tarif|saldo|dpp|ppn|mob|harian|lembur|potongan|upah/;
function petunjukAngka(inp) {
  const p = h('div', { class: 'petunjuk-angka' });
  const isi = () => {
    const n = bacaAngkaID(inp.value);
    p.classList.remove('salah');
    if (n === undefined) p.textContent = '';
    else if (Number.isNaN(n)) { p.textContent = 'bukan angka'; p.classList.add('salah'); }
    else p.textContent = '= ' + rp(n) + (Math.abs(n) >= 1000 ? ' (' + terbilangSingkat(n) + ')' : '');
  };
  inp.addEventListener('input', isi);
  isi();
  return p;
}
// The reading hint under a quantity field: how the typed text is read, and
// a warning when a point may have been meant as the decimal mark. The unit
// is a text, or a function when the field's unit can change; the hint's
// `isi` writes it again (after a change of unit).
export function petunjukJumlah(inp, satuan) {
  const p = h('div', { class: 'petunjuk-angka' });
  const isi = () => {
    const t = inp.value;
    const n = bacaAngkaID(t);
    p.classList.remove('salah', 'ragu');
    p.textContent = '';
    if (n === undefined) return;
    if (Number.isNaN(n)) { p.textContent = 'bukan angka'; p.classList.add('salah'); return; }
    if (t.includes('.') && !t.includes(',')) {
      const sat = typeof satuan === 'function' ? satuan() : satuan;
      p.textContent = 'dibaca ' + ang(n) + ' ' + (sat || '') + (Math.abs(n) >= 1000
        ? ' (' + terbilangSingkat(n) + '). Bila maksudnya desimal, pakai koma: ' + t.replace('.', ',') : '');
      p.classList.add('ragu');
    }
  };
  inp.addEventListener('input', isi);
  isi();
  p.isi = isi;
  return p;
}
export function formDialog(judul, medan, label = 'Simpan', lebar = false, simpan) {
  return new Promise((ok) => {
    let jawab, d;
    const daftar = medan.map((m) => Array.isArray(m) ? { nama: m[0], label: m[1], el: m[2], bantu: m[3] } : m);
    const galatBaris = h('div', { class: 'galat-form', hidden: true });
    const baris = [];
    for (const m of daftar) {
      if (m.el && m.nama && !m.el.name) m.el.name = m.nama;
      const uang = m.el && m.el.inputMode === 'decimal' && NAMA_UANG.test(m.nama || '');
      baris.push(h('label', { class: 'l' }, m.label),
        h('div', {}, m.el, uang ? petunjukAngka(m.el) : null, m.bantu ? h('div', { class: 'bantu' }, m.bantu) : null));
    }
    const kumpul = () => {
      const v = {};
      for (const m of daftar) v[m.nama] = m.el.type === 'checkbox' ? m.el.checked : m.el.value;
      return v;
    };
    const tekan = async () => {
      const v = kumpul();
      if (!simpan) { jawab = v; d.tutup(); return; }
      const r = await kirimForm(galatBaris, () => simpan(v));
      if (!r) return;
      jawab = r.hasil === undefined ? v : r.hasil;
      d.tutup();
    };
    d = dialog({
      judul, isi: [h('div', { class: 'form' }, baris), galatBaris], lebar,
      tombol: [{ label: 'Batal', aksi: (t) => t() }, { label, kelas: 'utama', aksi: tekan }],
      saatTutup: () => ok(jawab),
    });
  });
}
export function pilihan(nama, opsi, pilih) {
  return h('select', { name: nama, class: 'isian' }, (opsi || []).map((o) => {
    const [v, l] = Array.isArray(o) ? o : [o.value ?? o.nilai, o.label];
    return h('option', { value: v, selected: String(v) === String(pilih ?? '') }, l);
  }));
}
