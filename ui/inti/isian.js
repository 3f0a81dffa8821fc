// Fields shared by the screens: the searchable choice of a work item, money
// fields, document links, the location picker and the project's own cost
// index.

import { DESKTOP } from './sesi.js';
import { ang, rp2 } from './format.js';
import { gantiIsi, h } from './unsur.js';
import { lokasi } from './api.js';
import { dialog } from './dialog.js';
import { P } from './rute.js';

// The choice of one work item out of a project's many, where a <select> of
// one option per item would take a third of a second to draw at 10,000: a
// dialog with a search field over the item's number and the words of its
// description and section, listing the first matches (a number typed puts
// the item of that number, then those under it, first). The arrows move
// through the list, Enter or a click chooses. items: [{ id, no, uraian,
// bagian, satuan, volume }]; pilih(item) runs once the dialog has closed;
// catatan(item) gives a short note shown beside an item, or nothing;
// saatTutup runs when it closes, chosen or not.
const BATAS_PILIH_ITEM = 50;
export function pilihItemCari({ judul, items, pilih, catatan = () => '', saatTutup = null }) {
  const idDaftar = 'pilih-item-' + Math.random().toString(36).slice(2);
  const cari = h('input', {
    class: 'isian', type: 'search', autocomplete: 'off', autofocus: true, placeholder: 'ketik nomor atau kata uraian…',
    'aria-label': 'Cari pekerjaan', role: 'combobox', 'aria-expanded': 'true', 'aria-autocomplete': 'list', 'aria-controls': idDaftar,
  });
  const keterangan = h('div', { class: 'kecil redup keterangan-cari', id: idDaftar + '-info', 'aria-live': 'polite' });
  const daftar = h('div', { class: 'hasil-ahsp pilih-item', id: idDaftar, role: 'listbox', 'aria-label': judul });
  const kunci = (items || []).map((it) => {
    const no = String(it.no ?? '').trim().toLowerCase();
    return { it, no, teks: no + ' ' + String(it.uraian ?? '').toLowerCase() + ' ' + String(it.bagian ?? '').toLowerCase() };
  });
  let tampil = [], aktif = 0, d = null;
  const tandai = (i) => {
    const lama = daftar.children[aktif];
    if (lama) { lama.classList.remove('on'); lama.setAttribute('aria-selected', 'false'); }
    aktif = i;
    const el = daftar.children[i];
    if (!el) { cari.removeAttribute('aria-activedescendant'); return; }
    el.classList.add('on');
    el.setAttribute('aria-selected', 'true');
    cari.setAttribute('aria-activedescendant', el.id);
    el.scrollIntoView({ block: 'nearest' });
  };
  const ambil = (it) => {
    if (!it) return;
    d.tutup();
    pilih(it);
  };
  function saring() {
    const q = cari.value.trim().toLowerCase();
    const kata = q.split(/\s+/).filter(Boolean);
    const sama = [], depan = [], lain = [];
    for (const k of kunci) {
      if (!kata.every((w) => k.teks.includes(w))) continue;
      if (k.no === q) sama.push(k.it);
      else if (q && k.no.startsWith(q)) depan.push(k.it);
      else lain.push(k.it);
    }
    const jumlah = sama.length + depan.length + lain.length;
    tampil = sama.concat(depan, lain).slice(0, BATAS_PILIH_ITEM);
    keterangan.textContent = !jumlah ? 'Tidak ada pekerjaan yang cocok.'
      : jumlah > tampil.length ? tampil.length + ' pertama dari ' + ang(jumlah, 0) + ' pekerjaan' + (q ? ' yang cocok' : '') + ' — ketik nomor atau kata uraian untuk mempersempit.'
        : ang(jumlah, 0) + ' pekerjaan' + (q ? ' cocok' : '') + '.';
    daftar.gantiIsi(...tampil.map((it, i) => {
      const c = catatan(it);
      return h('button', {
        type: 'button', class: 'butir-ahsp', role: 'option', id: idDaftar + '-' + i, 'aria-selected': 'false', tabindex: '-1',
        'data-item': it.id, onclick: () => ambil(it),
      },
      h('span', { class: 'kode' }, String(it.no ?? '')),
      h('span', { class: 'uraian' }, String(it.uraian ?? ''), it.bagian || c ? h('div', { class: 'kecil redup' }, [it.bagian, c].filter(Boolean).join(' · ')) : null),
      h('span', { class: 'satuan' }, String(it.satuan ?? '')),
      h('span', { class: 'n' }, it.volume === undefined || it.volume === null ? '' : ang(it.volume)));
    }));
    aktif = 0;
    tandai(0);
  }
  cari.addEventListener('input', saring);
  cari.addEventListener('keydown', (e) => {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      if (tampil.length) tandai(Math.max(0, Math.min(tampil.length - 1, aktif + (e.key === 'ArrowDown' ? 1 : -1))));
    } else if (e.key === 'Enter') {
      e.preventDefault();
      ambil(tampil[aktif]);
    }
  });
  d = dialog({ judul, lebar: true, isi: [cari, keterangan, daftar], tombol: [{ label: 'Batal', aksi: (t) => t() }], saatTutup });
  saring();
  return d;
}
// A form's field of one work item or none, chosen by search (pilihItemCari)
// where a <select> of every item would hold up the form: a button naming
// the item chosen, and ✕ for none (left out with `wajib`). Its `value` is
// the item's id ('' for none), read and set as a select's would be, so
// formDialog reads it like any field, and a choice of the user's fires
// `change` on it; an item not among `items` (kept by a record, unknown to
// this user) stays chosen and is shown by `teksAwal`. The focus comes back
// to the button.
export function isianItemCari({ judul, items, nilai = '', teksAwal = '', kosong = 'Pilih pekerjaan…', wajib = false, id = null }) {
  const dari = new Map((items || []).map((it) => [String(it.id), it]));
  let pilihan = nilai ? String(nilai) : '';
  const teks = () => {
    if (!pilihan) return kosong;
    const it = dari.get(pilihan);
    return it ? (String(it.no ?? '') + ' ' + String(it.uraian ?? '')).trim() : (teksAwal || pilihan);
  };
  const tombol = h('button', { class: 'btn tipis', type: 'button' });
  const tanpa = h('button', { class: 'ikon-btn', type: 'button', title: 'Tanpa pekerjaan', 'aria-label': 'Tanpa pekerjaan' }, '✕');
  const pasang = (v) => {
    pilihan = v;
    tombol.textContent = teks();
    tombol.setAttribute('aria-label', judul + ': ' + teks());
    tanpa.hidden = wajib || !pilihan;
  };
  pasang(pilihan);
  let el = null;
  const ganti = (v) => {
    const lama = pilihan;
    pasang(v);
    if (v !== lama) el.dispatchEvent(new Event('change', { bubbles: true }));
  };
  tombol.addEventListener('click', () => pilihItemCari({ judul, items: items || [], pilih: (it) => ganti(String(it.id)), saatTutup: () => tombol.focus() }));
  tanpa.addEventListener('click', () => { ganti(''); tombol.focus(); });
  el = h('span', { class: 'baris isian-item', ...(id ? { id } : {}) }, tombol, tanpa);
  Object.defineProperty(el, 'value', { get: () => pilihan, set: (v) => pasang(v ? String(v) : '') });
  return el;
}
// The work items of sections ([{ nama, item: [...] }]) as the search of
// isianItemCari takes them: [{ id, no, uraian, bagian, satuan, volume }].
export const itemDariBagian = (bagian) => (bagian || []).flatMap((b) => (b.item || []).map((i) => ({
  id: i.id, no: i.no, uraian: i.uraian, bagian: b.nama, satuan: i.satuan, volume: i.volume,
})));
// Those of the estimate the project page holds, made once for that
// estimate; [] without one.
let ITEM_RAB = { rab: null, daftar: [] };
export function itemRab() {
  const rab = P && P.rab;
  if (!rab || !Array.isArray(rab.bagian)) return [];
  if (ITEM_RAB.rab !== rab) ITEM_RAB = { rab, daftar: itemDariBagian(rab.bagian) };
  return ITEM_RAB.daftar;
}
export function isianRp(nama, nilai, attr = {}) {
  return h('input', { class: 'isian', type: 'text', inputmode: 'decimal', name: nama, value: nilai ?? '', ...attr });
}
export function tautanDok(alamat, label, attr = {}) {
  return h('a', {
    href: alamat, target: '_blank', rel: 'noopener', ...attr,
    onclick: (e) => {
      if (!DESKTOP) return;
      e.preventDefault();
      const d = dialog({ judul: label, isi: h('iframe', { class: 'bingkai-dok', src: alamat, title: label }), lebar: true });
      d.el.style.width = 'min(1200px, 94vw)';
    },
  }, label);
}
export async function pilihLokasi(awal = '') {
  const daftar = (await lokasi()) || [];
  const prov = h('select', { class: 'isian', 'aria-label': 'Provinsi' });
  const kab = h('select', { class: 'isian', 'aria-label': 'Kabupaten/kota' });
  prov.append(h('option', { value: '' }, '— pilih provinsi —'),
    ...daftar.map((p, i) => h('option', { value: String(i) }, p.provinsi)));
  const awalIdx = daftar.findIndex((p) => (p.lokasi || []).some((l) => l.nama === awal));
  if (awalIdx >= 0) prov.value = String(awalIdx);
  const isiKab = (pilih) => {
    const p = daftar[Number(prov.value)];
    if (prov.value === '' || !p) {
      gantiIsi(kab, h('option', { value: '' }, 'pilih provinsi dulu'));
      kab.disabled = true;
      return;
    }
    kab.disabled = false;
    gantiIsi(kab, h('option', { value: '' }, '— pilih kabupaten/kota —'),
      ...(p.lokasi || []).map((l) => h('option', { value: l.nama, selected: l.nama === pilih },
        l.nama + (tanpaIndeks(l) ? ' · IKK belum ada' : ' · IKK ' + rp2(l.ikk)))));
  };
  prov.addEventListener('change', () => isiKab(''));
  isiKab(awal);
  const nilai = () => kab.disabled ? '' : kab.value;
  // The chosen place when the program holds no index for it, else empty.
  const tanpaIkk = () => {
    const l = nilai() && (daftar[Number(prov.value)]?.lokasi || []).find((x) => x.nama === nilai());
    return l && tanpaIndeks(l) ? l.nama : '';
  };
  return { el: h('div', { class: 'baris' }, prov, kab), nilai, tanpaIkk };
}
// The index is published around 100 (the national average); a value far
// from it is the index on another scale ("1,02" as a ratio), which the
// server refuses with the same text.
const SYARAT_IKK = {
  min: 10, maks: 1000,
  teksBatas: 'IKK harus antara 10 dan 1.000: IKK ditulis dengan 100 = rata-rata nasional, mis. 104,25.',
};
const tanpaIndeks = (l) => l.ikk === null || l.ikk === undefined || !Number.isFinite(Number(l.ikk));
// The project's own cost index, asked for beside the location picker only
// while the chosen place has no index in the program: what the project's
// prices rest on is said plainly, and nothing is guessed.
export function isianIkkSendiri(lok, awal, kunci = null) {
  const teksAwal = awal === null || awal === undefined || awal === '' ? '' : ang(awal, 6);
  const inp = h('input', {
    class: 'isian pendek', type: 'text', inputmode: 'decimal', name: 'ikk', 'aria-label': 'IKK proyek',
    value: teksAwal, 'data-awal': teksAwal, placeholder: 'mis. 104,25', disabled: !!kunci,
  });
  const catatan = h('span', {});
  const el = h('div', { class: 'peringatan ikk-sendiri', hidden: true }, catatan,
    h('label', { class: 'baris' }, 'IKK proyek', inp), kunci ? h('div', { class: 'bantu' }, kunci) : null);
  const perbarui = () => {
    const tempat = lok.tanpaIkk();
    el.hidden = !tempat;
    catatan.textContent = tempat ? tempat + ' belum punya IKK di program ini. Isi IKK proyek: indeks kemahalan ' +
      'konstruksi (IKK) ' + tempat + ' yang diterbitkan BPS. Tanpa IKK, harga dasar tidak dihitung otomatis — ' +
      'harga upah, bahan, dan alat diisi sendiri di tab Harga dasar.' : '';
  };
  lok.el.addEventListener('change', perbarui);
  perbarui();
  return { el, inp, syarat: SYARAT_IKK, aktif: () => !el.hidden, berubah: () => inp.value.trim() !== teksAwal };
}
