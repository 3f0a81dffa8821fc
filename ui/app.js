// Kestrova ERP Zozidazize — the web client, one module script without a
// framework. The screens of every subsystem draw into the page skeleton of
// index.html through the shared pieces below.
//
// Screens that live in their own sections register themselves in LAYAR by
// the name the router and the project frame look for (tabRab, tabKontrak,
// halamanPengguna, halamanDaftarProyek, halamanCetakRap, …). A name that is
// not registered yet shows the card "belum tersedia", never empty data.

'use strict';

/* ------------------------------------------------------------------ */
/* Storage helpers that never throw (private mode, blocked storage)     */
/* ------------------------------------------------------------------ */
function ssBaca(k) { try { return sessionStorage.getItem(k); } catch { return null; } }
function ssTulis(k, v) { try { sessionStorage.setItem(k, v); } catch { /* ignored */ } }
function ssHapus(k) { try { sessionStorage.removeItem(k); } catch { /* ignored */ } }
function lsBaca(k) { try { return localStorage.getItem(k); } catch { return null; } }
function lsTulis(k, v) { try { localStorage.setItem(k, v); return true; } catch { return false; } }

/* ------------------------------------------------------------------ */
/* Desktop token, session, signed-in user                              */
/* ------------------------------------------------------------------ */
(function ambilToken() {
  const m = /[#&]t=([0-9a-f]+)/.exec(location.hash);
  if (m) {
    ssTulis('erp-token', m[1]);
    history.replaceState(null, '', location.pathname + location.search + '#/');
  }
})();
const token = ssBaca('erp-token') || '';
const DESKTOP = token !== '';
let SESI = ssBaca('erp-sesi') || '';
let SAYA = null;
let INFO = null;
let LOKASI = null;
// The id of the user who holds SESI, kept beside it: after a reload without
// a network the user is unknown until `sesi.saya` answers, and the offline
// copies (sesi.saya's own among them) are filed under that id.
const KUNCI_PENGGUNA = 'erp-sesi-pengguna';

const OP_BESAR = []; // the bulk changes, as `info` names them (operasi_besar)
const BACA_LURING = ['sesi.saya', 'info', 'proyek.daftar', 'proyek.buka', 'lapangan.ringkas',
  'lapangan.daftar', 'lapangan.baca', 'pengadaan.bahan', 'stok.po_terbuka', 'stok.ringkas',
  'permintaan.daftar', 'permintaan.baca', 'satuan.daftar', 'kaskecil.baca', 'besi.ringkas', 'jadwal'];

const JENIS = { pemerintah: 'Proyek pemerintah', subkon: 'Subkon BUMN', swasta: 'Swasta' };
const JENIS_PENDEK = { pemerintah: 'Pemerintah', subkon: 'Subkon BUMN', swasta: 'Swasta' };
const JKOMP = { A: 'Upah', B: 'Bahan', C: 'Alat' };
const SUMBER = {
  pupr: ['AHSP PUPR', 'biru'],
  proyek: ['Analisa sendiri', 'ok'],
  perusahaan: ['Pustaka perusahaan', 'ungu'],
};
const JBIAYA = { subkon: 'Subkon', sewa: 'Sewa', lumsum: 'Lumsum', lain: 'Lain-lain' };

// Labels of operations, shared with the audit view.
const NAMA_OPERASI = {
  'proyek.buat': 'Membuat proyek', 'proyek.ubah': 'Mengubah data proyek', 'proyek.hapus': 'Menghapus proyek',
  'bagian.tambah': 'Menambah bagian pekerjaan', 'bagian.ubah': 'Mengubah bagian pekerjaan',
  'bagian.hapus': 'Menghapus bagian pekerjaan', 'bagian.pindah': 'Memindah bagian pekerjaan',
  'item.tambah': 'Menambah pekerjaan', 'item.ubah': 'Mengubah pekerjaan', 'item.hapus': 'Menghapus pekerjaan',
  'item.pindah': 'Memindah pekerjaan', 'harga.ubah': 'Mengubah harga dasar',
  'harga.otomatis': 'Mengisi harga dasar otomatis', 'jadwal.ubah': 'Mengubah jadwal',
  'jadwal.otomatis': 'Menyusun jadwal otomatis', 'analisa.ambil': 'Mengambil analisa',
  'analisa.ubah': 'Mengubah analisa', 'analisa.buat': 'Membuat analisa', 'analisa.hapus': 'Menghapus analisa',
  'perusahaan.ubah': 'Mengubah profil perusahaan', 'pengguna.simpan': 'Menyimpan pengguna',
  'peran.ubah': 'Mengubah hak peran', 'otoritas.simpan': 'Menyimpan batas otoritas',
  'otoritas.hapus': 'Menghapus batas otoritas', 'sesi.masuk': 'Masuk', 'sesi.keluar': 'Keluar',
  'sesi.siapkan': 'Menyiapkan akun pemilik', 'sesi.pulihkan': 'Memulihkan kata sandi',
  'sesi.ganti_sandi': 'Mengganti kata sandi', 'sesi.dikunci': 'Masuk dikunci karena terlalu banyak salah', 'libur.simpan': 'Menyimpan hari libur',
  'libur.hapus': 'Menghapus hari libur', 'server.atur': 'Mengatur server kantor',
  'server.klien': 'Menyambung ke server kantor', 'desktop.simpan': 'Menyimpan berkas ke Unduhan',
  'desktop.cadangan_buat': 'Membuat cadangan', 'desktop.cadangan_pulihkan': 'Memulihkan cadangan',
  'desktop.firewall_izinkan': 'Mengizinkan program di firewall',
  'lapangan.kirim': 'Mengirim laporan harian', 'lapangan.foto': 'Mengirim foto laporan',
  'impor.kestrova': 'Membuka file .kestrova',
  'cco.buat': 'Membuat usulan CCO', 'cco.simpan': 'Mengubah usulan CCO', 'cco.isi_mc0': 'Mengisi CCO dari MC-0',
  'cco.status': 'Mengubah status CCO', 'cco.hapus': 'Menghapus usulan CCO',
  'besi.versi_baru': 'Membuat versi rincian besi', 'besi.versi_ubah': 'Mengubah keterangan rincian besi',
  'besi.versi_tetapkan': 'Menetapkan rincian besi', 'besi.versi_hapus': 'Menghapus draf rincian besi',
  'besi.item_simpan': 'Mengisi rincian besi', 'besi.impor_terapkan': 'Mengimpor bestat',
  'besi.atur': 'Mengubah sisa potong / lewatan besi', 'besi.varian_simpan': 'Mengubah daftar diameter',
  'besi.harga_ubah': 'Mengubah harga besi per diameter',
};

const LAYAR = {};
const KESTROVA = { LAYAR };
globalThis.KESTROVA = KESTROVA;

/* ------------------------------------------------------------------ */
/* Element builder                                                      */
/* ------------------------------------------------------------------ */
// Raw markup enters the page only from constant markup of our own, written
// as mk`<b>…</b>`; texts from the server or a user always go in as text.
class MarkahTetap {
  constructor(s) { this.s = s; Object.freeze(this); }
}
function mk(bagian, ...sisip) {
  if (!Array.isArray(bagian) || !bagian.raw || sisip.length) {
    throw new TypeError('mk hanya untuk markah tetap tanpa sisipan');
  }
  return new MarkahTetap(bagian.join(''));
}
function ratakan(anak, keluar = []) {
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
const TEMPAT_MENUNGGU = new Set();
function gantiIsi(el, ...isi) {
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
function h(tag, attr, ...anak) {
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
const $ = (sel) => document.querySelector(sel);

/* ------------------------------------------------------------------ */
/* Formats (Indonesian conventions)                                     */
/* ------------------------------------------------------------------ */
const BLN = ['Jan', 'Feb', 'Mar', 'Apr', 'Mei', 'Jun', 'Jul', 'Agu', 'Sep', 'Okt', 'Nov', 'Des'];
const BULAN = ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September',
  'Oktober', 'November', 'Desember'];
const angkaAtau0 = (x) => { const n = typeof x === 'number' ? x : Number(x); return Number.isFinite(n) && x !== null && x !== '' ? n : 0; };
function kelompok(bulat) { return bulat.replace(/\B(?=(\d{3})+(?!\d))/g, '.'); }
function susun(teks) {
  // teks: a plain decimal like "-1234.50"
  let neg = teks.startsWith('-');
  if (neg) teks = teks.slice(1);
  const [b, d] = teks.split('.');
  if (/^[0.]*$/.test(teks)) neg = false;
  return (neg ? '-' : '') + kelompok(b) + (d ? ',' + d : '');
}
function rp(x) {
  const n = Math.round(angkaAtau0(x));
  return 'Rp ' + susun(String(n === 0 ? 0 : n));
}
function rp2(x) { return susun(angkaAtau0(x).toFixed(2)); }
function ang(x, d = 3) {
  let s = angkaAtau0(x).toFixed(d);
  if (s.includes('.')) s = s.replace(/0+$/, '').replace(/\.$/, '');
  return susun(s);
}
function pct(x, d = 2) { return x === null || x === undefined || x === '' ? '—' : ang(x, d) + '%'; }
const dua = (n) => String(n).padStart(2, '0');
function tgl(ms) {
  const d = new Date(typeof ms === 'string' ? Number(ms) : ms);
  if (ms === null || ms === undefined || ms === '' || Number.isNaN(d.getTime())) return '';
  return `${d.getDate()} ${BLN[d.getMonth()]} ${d.getFullYear()} ${dua(d.getHours())}.${dua(d.getMinutes())}`;
}
function pecahTanggal(s) {
  const m = /^(\d{4})-(\d{2})(?:-(\d{2}))?/.exec(s || '');
  return m ? { t: Number(m[1]), b: Number(m[2]), h: m[3] ? Number(m[3]) : null } : null;
}
// A date as TTTT-BB-HH (month and day may have one digit) that names a
// real day: the check a prompt can make itself before a confirmation.
function tanggalSah(s) {
  const m = /^(\d{1,4})-(\d{1,2})-(\d{1,2})$/.exec(String(s ?? '').trim());
  if (!m) return false;
  const [t, b, h] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const d = new Date(Date.UTC(2000, b - 1, h));
  d.setUTCFullYear(t);
  return b >= 1 && b <= 12 && d.getUTCMonth() === b - 1 && d.getUTCDate() === h;
}
function tglPendek(s) { const p = pecahTanggal(s); return p && p.h ? `${p.h} ${BLN[p.b - 1]} ${p.t}` : (s ? String(s) : '—'); }
function tglID(s) { const p = pecahTanggal(s); return p && p.h ? `${p.h} ${BULAN[p.b - 1]} ${p.t}` : (s ? String(s) : ''); }
function masaNama(s) { const p = pecahTanggal(s); return p ? `${BULAN[p.b - 1]} ${p.t}` : 'Semua masa'; }
function hariIni10() { const d = new Date(); return `${d.getFullYear()}-${dua(d.getMonth() + 1)}-${dua(d.getDate())}`; }
function ukuranFile(n) {
  n = angkaAtau0(n);
  if (n > 1048576) return susun((n / 1048576).toFixed(1)) + ' MB';
  if (n < 1024) return n + ' B';
  return susun(String(Math.round(n / 1024))) + ' KB';
}
function b64Bita(bita) {
  let s = '';
  for (let i = 0; i < bita.length; i += 32768) s += String.fromCharCode.apply(null, bita.subarray(i, i + 32768));
  return btoa(s);
}
function b64teks(teks) { return b64Bita(new TextEncoder().encode(String(teks))); }
async function bacaFileB64(file) { return b64Bita(new Uint8Array(await file.arrayBuffer())); }
function bacaAngkaID(teks) {
  let s = String(teks ?? '').replace(/\s+/g, '');
  if (s === '') return undefined;
  const k = s.lastIndexOf(','), t = s.lastIndexOf('.');
  if (k >= 0 && t >= 0) {
    s = k > t ? s.replace(/\./g, '').replace(',', '.') : s.replace(/,/g, '');
  } else if (k >= 0) {
    s = s.replace(/,/g, '.');
  } else if (t >= 0 && /^-?\d{1,3}(\.\d{3})+$/.test(s)) {
    s = s.replace(/\./g, '');
  }
  const n = /^[-+]?(\d+\.?\d*|\.\d+)$/.test(s) ? Number(s) : NaN;
  return Number.isFinite(n) ? n : NaN;
}
// Whether the cells of a row (or the pieces of a PDF line) hold nothing
// but the column numbers that bills print under their header
// ("1 | 2 | 3 | 4 | 5 | 6 = 4 x 5", also "(1)"), at least three counting up
// from 1: a continuation of the header, never a data row.
function barisNomorKolom(sel) {
  const kata = (sel || []).map((c) => String(c ?? '')).join(' ').replace(/×/g, 'x')
    .replace(/([=xX*+\-/:])/g, ' $1 ').trim().split(/\s+/).filter(Boolean);
  const angka = (k) => /^(\(\d{1,3}\)|\[\d{1,3}\]|\d{1,3})$/.test(k);
  let akhir = 0, jumlah = 0, rumus = false, perluAngka = false;
  for (const k of kata) {
    // "= 4 x 5": the formula after an ordinal, numbers joined by operators.
    if (k === '=') { if (!akhir || rumus) return false; rumus = true; perluAngka = true; continue; }
    if (rumus) {
      if (perluAngka) { if (!angka(k)) return false; perluAngka = false; continue; }
      if (/^[xX*+\-/:]$/.test(k)) { perluAngka = true; continue; }
      rumus = false;
    }
    if (!angka(k)) return false;
    const n = Number(k.replace(/[()[\]]/g, ''));
    // A merged title's number may stand over each of its columns.
    if (n !== akhir + 1 && !(n === akhir && akhir > 0)) return false;
    akhir = n;
    jumlah++;
  }
  return !perluAngka && jumlah >= 3 && akhir >= 3;
}
// An item as a refusal names it: its number before its description in
// quotes (III.1 "Galian tanah"), since two sections may hold the same
// description.
function sebutItem(it) {
  const no = it && it.no !== undefined && it.no !== null ? String(it.no).trim() : '';
  return (no ? no + ' ' : '') + '"' + String((it && it.uraian) ?? '') + '"';
}
function terbilangSingkat(x) {
  const a = Math.abs(angkaAtau0(x));
  if (a >= 1e6) return ang(a / 1e6) + ' juta';
  if (a >= 1e3) return ang(a / 1e3) + ' ribu';
  return ang(a);
}

/* ------------------------------------------------------------------ */
/* Status message                                                       */
/* ------------------------------------------------------------------ */
const PESAN = { waktu: null, sejak: 0, galat: false };
// Hiding the message leaves the room it was given: taking it back would
// move a page or dialog scrolled to its end down under the pointer, and a
// click meant for a button there would land beside it. The room goes with
// the screen (the next route).
function sembunyikanPesan() {
  const el = $('#pesan');
  clearTimeout(PESAN.waktu);
  if (el) el.hidden = true;
  PESAN.galat = false;
}
function lepasRuangPesan() {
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
function pesan(teks, galat = false) {
  if (galat && bentrokTerbuka()) return;
  tampilPesan(teks, galat, null);
}
function pesanAksi(teks, label, aksi) {
  tampilPesan(teks, false, h('button', { class: 'btn kecil', onclick: () => { sembunyikanPesan(); aksi(); } }, label));
}
async function coba(aksi) {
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
async function kirimIsian(inp, awal, kirim) {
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
function tombolIsian(inp, awal, simpan) {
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
function angkaIsian(inp, nama, { wajib = false, min = -Infinity, maks = Infinity, teks, teksBatas, kembali } = {}) {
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
function periksaAngka(inp, nama, syarat) {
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
function galat(teks, tanda) {
  const e = new Error(teks);
  if (tanda) e[tanda] = true;
  return e;
}
window.addEventListener('unhandledrejection', (ev) => {
  const r = ev.reason;
  if (r && (r.ditampilkan || r.bentrok || r.putus || r.sesi || r.disk)) ev.preventDefault();
});

/* ------------------------------------------------------------------ */
/* Browser database: copies of reads and the queue of field records     */
/* ------------------------------------------------------------------ */
let DB_JANJI = null;
function bukaDb() {
  if (!DB_JANJI) {
    DB_JANJI = new Promise((ok, gagal) => {
      let r;
      try { r = indexedDB.open('kestrova-erp', 1); } catch (e) { gagal(e); return; }
      r.onupgradeneeded = () => {
        const db = r.result;
        if (!db.objectStoreNames.contains('antrean')) db.createObjectStore('antrean', { keyPath: 'id' });
        if (!db.objectStoreNames.contains('salinan')) db.createObjectStore('salinan', { keyPath: 'k' });
      };
      r.onsuccess = () => ok(r.result);
      r.onerror = () => gagal(r.error || new Error('IndexedDB tidak bisa dibuka'));
      r.onblocked = () => gagal(new Error('IndexedDB terblokir'));
    });
    DB_JANJI.catch(() => { DB_JANJI = null; });
  }
  return DB_JANJI;
}
// One operation = one transaction on one store; resolves with the request's
// result once the transaction has completed.
async function dbOp(toko, mode, kerja) {
  const db = await bukaDb();
  return new Promise((ok, gagal) => {
    let tx, req;
    try {
      tx = db.transaction(toko, mode);
      req = kerja(tx.objectStore(toko));
    } catch (e) { gagal(e); return; }
    tx.oncomplete = () => ok(req ? req.result : undefined);
    tx.onerror = () => gagal(tx.error || new Error('transaksi gagal'));
    tx.onabort = () => gagal(tx.error || new Error('transaksi dibatalkan'));
  });
}
async function dbAman(toko, mode, kerja) { try { return await dbOp(toko, mode, kerja); } catch { return undefined; } }

function idSalinan() {
  if (SAYA) return String(SAYA.id);
  if (SESI) return ssBaca(KUNCI_PENGGUNA) || '-';
  return '-';
}
function kunciSalinan(op, args, id = idSalinan()) {
  const bersih = {};
  for (const [k, v] of Object.entries(args || {})) if (!k.startsWith('_')) bersih[k] = v;
  return id + '|' + op + '|' + JSON.stringify(bersih);
}
// Copies are written by a worker (salinan.js), handed the reply's text, so
// that cloning a large answer into the database does not hold the screen
// that waits for it; without a worker they are written here.
let PENYALIN;
function penyalin() {
  if (PENYALIN === undefined) {
    try {
      PENYALIN = new Worker('/salinan.js');
      PENYALIN.onerror = () => { PENYALIN = null; };
    } catch { PENYALIN = null; }
  }
  return PENYALIN;
}
// `teks`, when given, is the server's reply whose `hasil` is `v`.
function simpanSalinan(op, args, v, teks) {
  const r = { k: kunciSalinan(op, args), t: Date.now() };
  bukaDb().then(() => {
    const w = penyalin();
    if (!w) dbAman('salinan', 'readwrite', (s) => s.put({ ...r, v }));
    else if (teks !== undefined) w.postMessage({ ...r, teks });
    else w.postMessage({ ...r, v });
  }).catch(() => {});
}
async function bacaSalinan(op, args) {
  const id = idSalinan();
  if (id === '-') return undefined;
  const r = await dbAman('salinan', 'readonly', (s) => s.get(kunciSalinan(op, args, id)));
  return r ? { v: r.v, t: r.t } : undefined;
}

/* ------------------------------------------------------------------ */
/* The one call to the server                                          */
/* ------------------------------------------------------------------ */
function dalamProyek(id) {
  const a = '#/proyek/' + id;
  return !!id && (location.hash === a || location.hash.startsWith(a + '/'));
}
async function api(nama, a = {}) {
  if (OP_BESAR.includes(nama) && REV.proyek && REV.lihat !== null && dalamProyek(REV.proyek) && a && !('_revisi' in a)) {
    a = { ...a, _revisi: REV.lihat };
  }
  let res;
  try {
    res = await fetch('/api/' + nama, {
      method: 'POST',
      headers: { 'content-type': 'application/json', 'x-token': token, 'x-sesi': SESI },
      body: JSON.stringify(a ?? {}),
    });
  } catch {
    tandaLuring(true);
    if (BACA_LURING.includes(nama)) {
      const c = await bacaSalinan(nama, a);
      if (c) { tandaSalinan(c.t); return c.v; }
    }
    throw galat('Tidak tersambung ke server (sinyal atau jaringan putus).', 'putus');
  }
  tandaLuring(false);
  let j, teks;
  try { teks = await res.text(); j = JSON.parse(teks); } catch { j = null; }
  if (!j || typeof j !== 'object') j = { galat: 'Server tidak menjawab.' };
  tandaDisk(j.disk ? j.galat : null, res.ok && !j.galat);
  if (j.masuk) {
    setSesi('', null);
    halamanMasuk(j.galat);
    throw galat(j.galat || 'Silakan masuk dulu.', 'sesi');
  }
  if (!j.galat && BACA_LURING.includes(nama)) simpanSalinan(nama, a, j.hasil, teks);
  if (j.revisi !== undefined && j.revisi !== null) catatRevisiSendiri(j.revisi);
  if (j.bentrok) {
    dialogBentrok(j.galat);
    throw galat(j.galat || 'Gagal.', 'bentrok');
  }
  if (!res.ok || j.galat) throw galat(j.galat || 'Gagal.', j.disk ? 'disk' : j.putus ? 'putus' : null);
  return j.hasil;
}
// A full or read-only disk on the server: one ribbon at the top says so,
// however many calls it refuses (no message per call, no sign-in page); it
// goes with the first call the server answers without a refusal.
function tandaDisk(teks, pulih) {
  const ada = document.querySelector('.pita-disk');
  if (teks) {
    if (ada) { if (ada.textContent !== teks) ada.textContent = teks; return; }
    document.body.prepend(h('div', { class: 'pita-disk', role: 'alert' }, teks));
  } else if (pulih && ada) ada.remove();
}
KESTROVA.api = api;

let BENTROK = null;
function bentrokTerbuka() { return !!(BENTROK && BENTROK.el.isConnected); }
function dialogBentrok(teks) {
  hapusPitaRevisi();
  if (bentrokTerbuka()) return;
  BENTROK = dialog({
    judul: 'Data sudah diubah orang lain',
    isi: h('p', {}, teks || ''),
    tombol: [{ label: 'Muat ulang', kelas: 'utama', aksi: (tutup) => { tutup(); segarkanLayar(); } }],
    saatTutup: () => { BENTROK = null; },
  });
}

async function info() {
  if (!INFO) { INFO = await api('info'); OP_BESAR.push(...(INFO.operasi_besar || [])); }
  return INFO;
}
async function lokasi() {
  if (!LOKASI) LOKASI = await api('lokasi.daftar');
  return LOKASI;
}

/* ------------------------------------------------------------------ */
/* Session and rights                                                   */
/* ------------------------------------------------------------------ */
function setSesi(t, u) {
  if ((SAYA ? SAYA.id : null) !== (u ? u.id : null)) sembunyikanPesan();
  SESI = t || '';
  SAYA = u || null;
  if (SESI) ssTulis('erp-sesi', SESI); else ssHapus('erp-sesi');
  if (SESI && SAYA) {
    ssTulis(KUNCI_PENGGUNA, String(SAYA.id));
    // A copy of the user itself, so a reload without network still knows who holds the session.
    simpanSalinan('sesi.saya', {}, { sesi: null, pengguna: SAYA });
  } else if (!SESI) ssHapus(KUNCI_PENGGUNA);
  menuPengguna();
  if (SAYA) setTimeout(() => { tandaAntre(); sinkron(false); }, 0);
  else hapusLencanaAntre();
}
function boleh(bagian, level) {
  if (!SAYA || !SAYA.hak) return false;
  const t = SAYA.hak[bagian];
  return typeof t === 'string' && t.includes(level);
}

/* ------------------------------------------------------------------ */
/* Small shared pieces                                                  */
/* ------------------------------------------------------------------ */
function lencanaTahap(tahap) {
  return tahap === 'kontrak' ? h('span', { class: 'lencana ok' }, 'Kontrak') : h('span', { class: 'lencana' }, 'Penawaran');
}
function lencanaSumber(s) {
  const x = SUMBER[s];
  return x ? h('span', { class: 'lencana ' + x[1] }, x[0]) : null;
}
// A status badge from a table status → [label, style]; a status the table
// lacks shows its own text without a style.
function lencanaSt(tabel, status) {
  const x = tabel && Object.hasOwn(tabel, status) ? tabel[status] : null;
  return h('span', { class: 'lencana' + (x && x[1] ? ' ' + x[1] : '') }, x ? x[0] : String(status ?? ''));
}
function kartuAngka(kap, nilai, kap2, id, warna) {
  return h('div', { class: 'kartu ringkas' + (warna ? ' angka-' + warna : ''), id: id || null },
    h('div', { class: 'kap' }, kap), h('div', { class: 'nil' }, nilai), kap2 ? h('div', { class: 'kap2' }, kap2) : null);
}
function halamanUmum(judul, isi) {
  jejak(h('a', { href: '#/' }, 'Proyek'), h('b', {}, judul));
  gantiIsi($('#utama'), h('div', { class: 'halaman' }, h('h1', {}, judul), isi));
}
function belumTersedia(judul) {
  return h('div', { class: 'kartu kosong' }, h('b', {}, judul), h('p', {}, 'Layar ini belum tersedia di versi program ini.'));
}
// Calls a registered screen, or shows that it is not available yet.
async function panggilLayar(nama, judul, ...args) {
  const f = LAYAR[nama];
  if (typeof f === 'function') return f(...args);
  halamanUmum(judul, belumTersedia(judul));
  return undefined;
}

// A table wider than a phone scrolls sideways inside its own box, never the
// page; its first column stays in place, so that every row can still be
// told apart while the others scroll under it.
function kotakTabel(tabel, { kolomTetap = true } = {}) {
  return h('div', { class: 'kotak-tabel' + (kolomTetap ? ' kolom-pertama' : '') }, tabel);
}
// The phone form of a list table: every cell carries the label of its
// column (shown above it on a narrow screen, where the rows become cards)
// and empty cells are marked so the card leaves them out.
function kartuHP(tabel) {
  const label = labelKolom(tabel);
  tabel.classList.add('tbl-kartu');
  for (const tb of tabel.tBodies) for (const tr of tb.rows) tandaiSelKartu(tr, label);
  return tabel;
}
function labelKolom(tabel) {
  const label = [];
  const kepala = tabel.tHead && tabel.tHead.rows[0];
  if (kepala) for (const th of kepala.cells) for (let i = 0; i < (th.colSpan || 1); i++) label.push(th.textContent.trim());
  return label;
}
function tandaiSelKartu(tr, label) {
  let kolom = 0;
  for (const td of tr.cells) {
    const l = label[kolom];
    if (l && !td.hasAttribute('data-l')) td.setAttribute('data-l', l);
    td.classList.toggle('sel-kosong', td.textContent.trim() === '' && !td.querySelector('input, select, button, img'));
    kolom += td.colSpan || 1;
  }
}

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
// place. Printing draws every list of the page first (beforeprint).
// Gives { isi, ganti, sampai }: `isi` (a fragment) goes where the list
// belongs, `ganti(butirBaru)` draws another list in the same place (a
// search, which must look through every item, not only the drawn ones), and
// `sampai(i)` draws item i's slice (the field that had the focus before a
// redraw).
const SISA_DAFTAR = new WeakMap();
// The lists on the page, and the heights of their slices as they stood
// before a redraw (catatTinggiDaftar): the lists drawn anew in their place,
// of as many slices, give their placeholders those heights, so that a
// position in the page holds the same rows again without drawing every
// slice above it.
const DAFTAR_HIDUP = new Set();
let TINGGI_WARIS = null;
function catatTinggiDaftar() {
  const hidup = [...DAFTAR_HIDUP].filter((d) => d.akhir.isConnected);
  DAFTAR_HIDUP.clear();
  for (const d of hidup) DAFTAR_HIDUP.add(d);
  hidup.sort((a, b) => (a.akhir.compareDocumentPosition(b.akhir) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1));
  // A screen that records again while the page it redraws is already gone
  // keeps what was recorded before.
  if (hidup.length || !TINGGI_WARIS) TINGGI_WARIS = hidup.map((d) => d.tinggi());
}
function daftarBertahap(butir, buat, { awal = 100, per = 200, teks = null } = {}) {
  const isi = document.createDocumentFragment();
  const akhir = document.createComment('akhir daftar');
  isi.append(akhir);
  // Slices { dari, sampai, sisa (the placeholder while not drawn), simpul }.
  let semua = [], potong = [], rata = 0, urutan = 0, waris = null;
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

    if (!el) return;
    el.scrollIntoView({ block: 'center' });
    requestAnimationFrame(() => el.scrollIntoView({ block: 'center' }));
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
      const ini = ++urutan;
      let k = 1;
      const lanjut = () => {
        if (ini !== urutan || k >= potong.length) return;
        isiTeks(potong[k++]);
        setTimeout(lanjut, 0);
      };
      setTimeout(lanjut, 0);
    }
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
  return {
    isi, ganti,
    sampai: (i) => gambar(potong.find((q) => q.dari <= i && i < q.sampai)),
  };
}
// Draws the slices of every long list on the page that stand in the window
// ending at `batas` (a position in the page), so that a redraw can scroll
// back where it was. Slices given their heights from before the redraw
// (catatTinggiDaftar) are drawn only there; the others from the top down,
// so that the rows above stand as they stood.
function gambarDaftarSampai(batas) {
  const dari = batas - window.innerHeight - 600;
  for (const s of document.querySelectorAll('.sisa-daftar')) {
    const f = SISA_DAFTAR.get(s);
    if (!f || !s.isConnected) continue;
    const r = s.getBoundingClientRect();
    if (r.top + window.scrollY < batas + 600 && (!s.dataset.waris || r.bottom + window.scrollY > dari)) f.gambar();
  }
  TINGGI_WARIS = null;
}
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
function catatTempat(akar = null, { bawaTeks = true } = {}) {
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
function pulihkanTempat(t) {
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
// The field of the same column (data-kolom) on the next row that has one,
// for Enter in a table cell; a row in a slice of a long list not drawn yet
// is drawn first.
function isianBerikut(inp) {
  const kolom = inp.getAttribute('data-kolom');
  const wadah = inp.closest('table') || $('#utama');
  if (!kolom || !wadah) return null;
  for (let putaran = 0; putaran < 100; putaran++) {
    const semua = [...wadah.querySelectorAll(`input[data-kolom="${CSS.escape(kolom)}"]`)];
    const b = semua.slice(semua.indexOf(inp) + 1).find((x) => !x.disabled && !x.readOnly);
    if (b) return b;
    const sisa = [...wadah.querySelectorAll('.sisa-daftar')].find((s) => inp.compareDocumentPosition(s) & Node.DOCUMENT_POSITION_FOLLOWING);
    const f = sisa && SISA_DAFTAR.get(sisa);
    if (!f) return null;
    f.gambar();
  }
  return null;
}
// Enter moves on: the next row's field has the focus with its text
// selected, at once, so that typing goes on while the save is in flight
// (the redraw keeps it). False when there is no next row.
function pindahBerikut(inp) {
  const b = isianBerikut(inp);
  if (!b) return false;
  b.focus();
  b.select();
  return true;
}
// Draws a screen again (`gambar`, which may give a promise) where it
// stood: the position in the page shows the same rows afterwards, drawn,
// and the user's place (catatTempat) is kept.
function gambarUlangDiTempat(gambar) {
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
// A printed page holds every row of its lists, not only the drawn ones.
function gambarSemuaDaftar() {
  for (const s of document.querySelectorAll('.sisa-daftar')) {
    const f = SISA_DAFTAR.get(s);
    if (f) f.gambar();
  }
}
window.addEventListener('beforeprint', gambarSemuaDaftar);
// A bar of tabs. On a wide screen its tabs wrap onto a further row (the
// style sheet), so none is cut off; on a phone it scrolls sideways, and each
// edge behind which tabs lie shows a fade with an arrow that scrolls on, so
// that the user sees there are more tabs. The active tab is moved into the
// visible part (to the middle when it has to move), on every draw and when
// the window changes size.
function bilahTab(tautan, kelas = '') {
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
function tampakkanTabAktif(bar) {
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

/* ------------------------------------------------------------------ */
/* Dialogs                                                              */
/* ------------------------------------------------------------------ */
const DIALOG_TERBUKA = new Set();
// The open dialogs by their box: how a press inside one tells it that a
// request of its own is in flight.
const DIALOG_KOTAK = new WeakMap();
// Holds the dialog that `el` stands in until `janji` settles (see dialog).
function tahanDialog(el, janji) {
  const kotak = el && el.closest ? el.closest('.dialog') : null;
  const d = kotak && DIALOG_KOTAK.get(kotak);
  if (d) d.tahan(janji);
  return janji;
}
// A dialog never closes while a request of its own is in flight (an
// action of its buttons, a press of a button in its body or a form's submit
// that gives back a promise, or what it hands to `tahan`): a press on the
// background, Escape, "✕" and its other buttons wait, so that a second
// click that lands beside a button loses neither the reply nor what was
// typed. Its own code closes it whenever it likes (after a save).
function dialog(judul, isi, tombol, lebar, saatTutup) {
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
  DIALOG_KOTAK.set(kotak, { tahan });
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
function tutupSemuaDialog() { for (const t of [...DIALOG_TERBUKA]) t(); }
function adaDialog() { return DIALOG_TERBUKA.size > 0; }

function konfirmasi(judul, teks, label = 'Hapus') {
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
function beritahu(judul, teks) {
  return new Promise((ok) => {
    dialog({ judul, isi: h('p', {}, teks), tombol: [{ label: 'Mengerti', kelas: 'utama', aksi: (t) => t() }], saatTutup: () => ok() });
  });
}
// Asks for one text. With `kirim`, the answer is saved from the dialog
// itself: a refusal shows in the dialog, which stays open with what was
// typed; a conflict is left to the conflict dialog.
function tanya(judul, label, awal = '', kirim) {
  return new Promise((ok) => {
    let jawab, sibuk = false;
    const inp = h('input', { class: 'isian', type: 'text', value: awal ?? '', autofocus: true });
    const galatBaris = h('div', { class: 'galat-form', hidden: true });
    let d;
    const simpan = async () => {
      if (sibuk) return;
      const teks = inp.value.trim();
      if (kirim) {
        sibuk = true;
        galatBaris.hidden = true;
        try {
          await kirim(teks);
        } catch (e) {
          if (!e.bentrok && !e.sesi) {
            galatBaris.textContent = e.message || String(e);
            galatBaris.hidden = false;
            inp.focus();
          }
          return;
        } finally { sibuk = false; }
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
async function tanyaKirim(judul, label, kirim, { awal = '', wajib = null } = {}) {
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
function petunjukJumlah(inp, satuan) {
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
function formDialog(judul, medan, label = 'Simpan', lebar = false, simpan) {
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
      galatBaris.hidden = true;
      try {
        const r = await simpan(v);
        jawab = r === undefined ? v : r;
        d.tutup();
      } catch (e) {
        if (e.bentrok) return;
        galatBaris.textContent = e.message || String(e);
        galatBaris.hidden = false;
      }
    };
    d = dialog({
      judul, isi: [h('div', { class: 'form' }, baris), galatBaris], lebar,
      tombol: [{ label: 'Batal', aksi: (t) => t() }, { label, kelas: 'utama', aksi: tekan }],
      saatTutup: () => ok(jawab),
    });
  });
}
function pilihan(nama, opsi, pilih) {
  return h('select', { name: nama, class: 'isian' }, (opsi || []).map((o) => {
    const [v, l] = Array.isArray(o) ? o : [o.value ?? o.nilai, o.label];
    return h('option', { value: v, selected: String(v) === String(pilih ?? '') }, l);
  }));
}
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
function pilihItemCari({ judul, items, pilih, catatan = () => '', saatTutup = null }) {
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
function isianItemCari({ judul, items, nilai = '', teksAwal = '', kosong = 'Pilih pekerjaan…', wajib = false, id = null }) {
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
const itemDariBagian = (bagian) => (bagian || []).flatMap((b) => (b.item || []).map((i) => ({
  id: i.id, no: i.no, uraian: i.uraian, bagian: b.nama, satuan: i.satuan, volume: i.volume,
})));
// Those of the estimate the project page holds, made once for that
// estimate; [] without one.
let ITEM_RAB = { rab: null, daftar: [] };
function itemRab() {
  const rab = P && P.rab;
  if (!rab || !Array.isArray(rab.bagian)) return [];
  if (ITEM_RAB.rab !== rab) ITEM_RAB = { rab, daftar: itemDariBagian(rab.bagian) };
  return ITEM_RAB.daftar;
}
function isianRp(nama, nilai, attr = {}) {
  return h('input', { class: 'isian', type: 'text', inputmode: 'decimal', name: nama, value: nilai ?? '', ...attr });
}
function tautanDok(alamat, label, attr = {}) {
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
async function pilihLokasi(awal = '') {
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
function isianIkkSendiri(lok, awal, kunci = null) {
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

/* ------------------------------------------------------------------ */
/* Router                                                               */
/* ------------------------------------------------------------------ */
function jejak(...item) {
  const n = $('#jejak');
  if (!n) return;
  const isi = [];
  ratakan(item).forEach((x, i) => { if (i) isi.push(h('span', { class: 'pisah' }, '›')); isi.push(x); });
  gantiIsi(n, ...isi);
}
const CETAK_LAIN = {
  'cetak-mc0': ['halamanCetakMc0', 'Berita acara MC-0'],
  'cetak-mc100': ['halamanCetakMc0', 'Berita acara MC-100', 'mc100'],
  'cetak-pho': ['halamanCetakSerah', 'Berita acara PHO', 'pho'],
  'cetak-fho': ['halamanCetakSerah', 'Berita acara FHO', 'fho'],
  'cetak-cacat': ['halamanCetakCacat', 'Daftar cacat'],
  'cetak-rap': ['halamanCetakRap', 'Cetak RAP'],
  'cetak-lap': ['halamanCetakLap', 'Laporan berkala'],
  'cetak-po': ['halamanCetakPo', 'Pesanan pembelian'],
  'cetak-besi': ['halamanCetakBesi', 'Daftar potong besi'],
  'cetak-termin': ['halamanCetakTermin', 'Tagihan termin'],
  'cetak-cco': ['halamanCetakCco', 'Lampiran CCO'],
  'cetak-upah': ['halamanCetakUpah', 'Daftar upah'],
  'cetak-kas': ['halamanCetakKas', 'Bukti kas'],
  'cetak-laba': ['halamanCetakLaba', 'Laporan laba proyek'],
};
// Counts the routes drawn: a screen whose data arrives after a later route
// has started draws nothing.
let RUTE_KE = 0;
// The number of the last route that opened a print page. A print page whose
// reads come back after the user has gone on (back to the order, another
// tab, another print page) draws neither its sheets nor the print mode over
// the screen now shown: it holds the number of the route that opened it
// (`ruteKe()` before its first read) and draws only while that route is
// still the last one.
let CETAK_KE = 0;
const ruteKe = () => RUTE_KE;
const cetakBerlaku = (ke = RUTE_KE) => ke === RUTE_KE && ke === CETAK_KE;
async function rute() {
  RUTE_KE++;
  const p = location.hash.replace(/^#\/?/, '').split('/');
  hapusPitaRevisi();
  if (PESAN.galat && Date.now() - PESAN.sejak > 1500) sembunyikanPesan();
  lepasRuangPesan();
  document.body.classList.remove('mode-cetak');
  if (p[0] === 'diagnosa') return panggilLayar('halamanDiagnosa', 'Diagnosa perangkat');
  if (!SAYA) return mulaiSesi();
  if (p[0] === 'pengguna') return panggilLayar('halamanPengguna', 'Pengguna & peran', p[1] || 'pengguna', ...p.slice(2));
  if (p[0].startsWith('pajak')) return panggilLayar('halamanPajak', 'Pajak', ...p.slice(1));
  if (p[0].startsWith('akuntansi')) return panggilLayar('halamanAkuntansi', 'Akuntansi', ...p.slice(1));
  if (p[0].startsWith('libur')) return panggilLayar('halamanLibur', 'Hari libur nasional', ...p.slice(1));
  if (p[0] === 'proyek' && p[1]) {
    const id = decodeURIComponent(p[1]);
    if (p[2] === 'cetak') {
      const dok = (p[3] || 'rekap,rab').split(',').filter(Boolean);
      CETAK_KE = RUTE_KE;
      return panggilLayarCetak('halamanCetak', 'Cetak / Ekspor', id, dok);
    }
    const lain = CETAK_LAIN[p[2]];
    if (lain) {
      const [nama, judul, jenis] = lain;
      CETAK_KE = RUTE_KE;
      return panggilLayarCetak(nama, judul, id, ...(jenis ? [jenis] : []), ...p.slice(3));
    }
    return halamanProyek(id, p[2] || 'rab');
  }
  return panggilLayar('halamanDaftarProyek', 'Daftar proyek');
}
async function panggilLayarCetak(nama, judul, id, ...args) {
  if (typeof LAYAR[nama] === 'function') return LAYAR[nama](id, ...args);
  jejak(h('a', { href: '#/' }, 'Proyek'), h('a', { href: '#/proyek/' + encodeURIComponent(id) }, 'Proyek ini'), h('b', {}, judul));
  gantiIsi($('#utama'), h('div', { class: 'halaman' }, belumTersedia(judul)));
  return undefined;
}
window.addEventListener('hashchange', () => { tutupSemuaDialog(); rute(); });

/* ------------------------------------------------------------------ */
/* Project frame                                                        */
/* ------------------------------------------------------------------ */
let P = null;
let BACA_SAJA = false;
const TAB = [
  ['rab', 'RAB', () => boleh('proyek', 'L')],
  ['analisa', 'Analisa', () => boleh('proyek', 'L')],
  ['harga', 'Harga dasar', () => boleh('proyek', 'L')],
  ['kebutuhan', 'Kebutuhan', () => boleh('proyek', 'L')],
  ['jadwal', 'Jadwal & kurva S', () => boleh('jadwal', 'L')],
  ['kontrak', (pr) => pr.jenis === 'subkon' ? 'SPK / PO' : 'Kontrak', () => boleh('proyek', 'L')],
  ['rap', 'RAP', () => boleh('rap', 'L')],
  ['mc0', 'MC-0', () => boleh('lapangan', 'L') || boleh('proyek', 'L')],
  ['lapangan', 'Lapangan', () => boleh('lapangan', 'L') || boleh('lapangan', 'I')],
  ['mutu', 'Mutu', (pr) => pr.tahap === 'kontrak' && (boleh('lapangan', 'L') || boleh('lapangan', 'I'))],
  ['k3', 'K3', (pr) => pr.tahap === 'kontrak' && (boleh('lapangan', 'L') || boleh('lapangan', 'I'))],
  ['surat', 'Surat & gambar', () => boleh('dokumen', 'L')],
  ['pengadaan', 'Pengadaan & stok', () => boleh('permintaan', 'L') || boleh('permintaan', 'I') || boleh('stok', 'L') || boleh('stok', 'I') || boleh('po', 'L')],
  ['termin', (pr) => pr.jenis === 'subkon' ? 'Opname & tagihan' : 'Termin', () => boleh('termin', 'L')],
  ['cco', 'Perubahan (CCO)', () => boleh('cco', 'L')],
  ['penutupan', 'Penutupan', (pr) => pr.tahap === 'kontrak' && (boleh('termin', 'L') || boleh('lapangan', 'L') || boleh('lapangan', 'I') || boleh('proyek', 'L'))],
  ['keuangan', 'Keuangan', () => boleh('kas', 'L') || boleh('absensi', 'L') || boleh('rap', 'L') || !!(P && P.kas_kecil_saya)],
  ['dokumen', 'Dokumen', () => boleh('dokumen', 'L')],
  ['info', 'Info proyek', () => boleh('proyek', 'L')],
];
const LAYAR_TAB = {
  rab: 'tabRab', analisa: 'tabAnalisa', harga: 'tabHarga', kebutuhan: 'tabKebutuhan', jadwal: 'tabJadwal',
  kontrak: 'tabKontrak', rap: 'tabRap', mc0: 'tabMc0', mc100: 'tabMc0', lapangan: 'tabLapangan', mutu: 'tabMutu',
  k3: 'tabK3', surat: 'tabSurat', pengadaan: 'tabPengadaan', termin: 'tabTermin', cco: 'tabCco',
  penutupan: 'tabPenutupan', keuangan: 'tabKeuangan', dokumen: 'tabDokumen', info: 'tabInfo',
};
const HAK_TAB = { jadwal: 'jadwal', rap: 'rap', dokumen: 'dokumen' };
// Tabs that show nothing of the estimate but the frame's total: the frame
// asks for its totals alone (at 50,000 items the whole estimate is most of
// what the page waits for).
const TAB_JUMLAH_RAB = ['termin'];
const TAB_BEBAS = ['mutu', 'k3', 'surat', 'lapangan', 'pengadaan', 'termin', 'cco', 'keuangan', 'penutupan'];

// A fresh RAB of the open project: kept in P and shown as the frame's total.
function pakaiRab(id, rab) {
  if (!rab || !P || !P.proyek || P.proyek.id !== id) return;
  P.rab = rab;
  const tot = $('#total-atas');
  if (tot) tot.textContent = rp(rab.total);
}
async function halamanProyek(id, tab) {
  const ke = RUTE_KE;
  // A tab that reads what it shows without the project's reply (a bill's
  // page) asks for it beside proyek.buka, not after it.
  const awal = LAYAR[LAYAR_TAB[tab] + 'Awal'];
  const dini = typeof awal === 'function' ? awal() : undefined;
  let buka;
  try {
    buka = await api('proyek.buka', TAB_JUMLAH_RAB.includes(tab) ? { id, rab_jumlah: true } : { id });
  } catch (e) {
    if (ke !== RUTE_KE) return;
    if (!e.sesi) {
      if (!e.bentrok) pesan(e.message, true);
      location.hash = '#/';
    }
    return;
  }
  if (ke !== RUTE_KE) return;
  P = buka;
  mulaiRevisi(id);
  const pr = P.proyek || {};
  const idE = encodeURIComponent(pr.id ?? id);
  jejak(h('a', { href: '#/' }, 'Proyek'), h('b', {}, pr.nama || ''));
  const tabs = TAB.filter(([, , syarat]) => syarat(pr)).map(([k, l]) => [k, typeof l === 'function' ? l(pr) : l]);
  const utama = $('#utama');
  if (!tabs.length) {
    gantiIsi(utama, h('div', { class: 'halaman' }, h('div', { class: 'kartu pad' },
      h('h2', {}, pr.nama || ''), h('p', {}, 'Peran Anda belum punya hak melihat isi proyek ini.'))));
    return;
  }
  let aktif = tab === 'mc100' ? 'penutupan' : tab;
  if (!tabs.some(([k]) => k === aktif)) {
    const lap = !boleh('proyek', 'L') && tabs.some(([k]) => k === 'lapangan');
    tab = aktif = lap ? 'lapangan' : tabs[0][0];
    history.replaceState(null, '', '#/proyek/' + idE + '/' + tab);
  }
  const kunciKontrak = pr.tahap === 'kontrak' && ['rab', 'harga', 'analisa'].includes(tab);
  if (pr.tutup_arsip) BACA_SAJA = tab !== 'penutupan';
  else if (TAB_BEBAS.includes(tab)) BACA_SAJA = false;
  else if (tab === 'mc0' || tab === 'mc100') BACA_SAJA = !(boleh('lapangan', 'I') || boleh('proyek', 'I'));
  else BACA_SAJA = !boleh(HAK_TAB[tab] || 'proyek', 'I') || kunciKontrak;

  const lencana = [lencanaTahap(pr.tahap)];
  if (pr.tutup_arsip) lencana.push(h('span', { class: 'lencana ok', title: 'Proyek selesai dan diarsipkan — hanya lihat & cetak' }, 'Selesai (arsip)'));
  if (JENIS[pr.jenis]) lencana.push(h('span', { class: 'lencana biru' }, JENIS[pr.jenis]));
  lencana.push(h('span', { class: 'redup' }, pr.lokasi || 'Lokasi belum diisi'));
  if (pr.tahun) lencana.push(h('span', { class: 'redup' }, '· TA ' + pr.tahun));
  if (pr.pemilik) lencana.push(h('span', { class: 'redup' }, '· ' + pr.pemilik));
  if (BACA_SAJA) {
    lencana.push(kunciKontrak
      ? h('span', { class: 'lencana warn', title: 'RAB sudah menjadi kontrak' }, 'Terkunci (kontrak)')
      : h('span', { class: 'lencana warn', title: 'Peran Anda hanya boleh melihat bagian ini' }, 'Hanya lihat'));
  }
  const badan = h('div', { id: 'badan-tab', class: BACA_SAJA ? 'baca-saja' : null });
  gantiIsi(utama, h('div', { class: 'halaman' },
    h('div', { class: 'kepala-proyek' },
      h('div', { class: 'judul' }, h('h1', {}, pr.nama || ''), h('div', { class: 'baris' }, lencana)),
      P.rab ? h('div', { class: 'total-rab' },
        h('div', { class: 'kap' }, 'Nilai RAB termasuk PPN ' + ang(pr.ppn, 2) + '%'),
        h('div', { class: 'nil', id: 'total-atas' }, rp(P.rab.total)),
        h('button', { class: 'btn', type: 'button', 'data-baca': true, onclick: () => panggilDialogCetak() }, 'Cetak / Ekspor')) : null),
    bilahTab(tabs.map(([k, l]) =>
      h('a', { href: '#/proyek/' + idE + '/' + k, class: k === aktif ? 'aktif' : null, 'aria-current': k === aktif ? 'page' : null }, l))),
    kunciKontrak ? h('div', { class: 'info-biru' }, 'RAB ini sudah menjadi kontrak: harga satuan dibekukan dan isinya dikunci. Perubahan pekerjaan dicatat lewat tab Perubahan (CCO).') : null,
    badan));
  tampakkanTabAktif(utama.querySelector('.tab-bar'));
  if (BACA_SAJA) kunciBacaSaja(badan);
  const f = LAYAR[LAYAR_TAB[tab]];
  if (typeof f === 'function') {
    const jalan = f(badan, tab === 'mc100' ? 'mc100' : undefined, dini);
    // Waited for, so that a redraw (segarkanLayar) finds the tab drawn again
    // and puts the user back in place.
    if (jalan && typeof jalan.then === 'function') { try { await jalan; } catch { /* shown by the screen */ } }
  } else {
    const label = (tabs.find(([k]) => k === aktif) || [, tab])[1];
    badan.append(h('div', { class: 'kartu kosong' }, h('b', {}, label),
      h('p', {}, 'Tab ini belum tersedia di versi program ini.')));
  }
  const tambahan = { kontrak: 'kontrakSiap', penutupan: 'phoSebagian', jadwal: 'kritisDanScm' }[tab];
  if (tambahan && typeof LAYAR[tambahan] === 'function') LAYAR[tambahan](badan);
  if (tab === 'lapangan') tempelAntre(badan, pr.id ?? id, ['lapangan.kirim', 'lapangan.foto']);
  if (tab === 'pengadaan') tempelAntre(badan, pr.id ?? id, ['permintaan.kirim', 'stok.terima', 'stok.pakai']);
  if (tab === 'rab' && pr.tahap !== 'kontrak' && pr.hps && typeof LAYAR.cekPenawaran === 'function') LAYAR.cekPenawaran(badan);
}
function panggilDialogCetak() {
  if (typeof LAYAR.dialogCetakEkspor === 'function') LAYAR.dialogCetakEkspor();
  else pesan('Cetak dan ekspor belum tersedia di versi program ini.');
}
function kunciBacaSaja(el) {
  const kunci = () => {
    el.querySelectorAll('input, select, textarea').forEach((x) => {
      if (x.classList.contains('cari') || x.hasAttribute('data-baca')) return;
      const lbl = x.getAttribute('aria-label') || x.title || (x.labels ? [...x.labels].map((l) => l.textContent.trim()).join(' ') : '');
      if (lbl === 'Bagian pekerjaan') return;
      x.disabled = true;
    });
    el.querySelectorAll('button').forEach((b) => {
      if (b.closest('.seg') || b.classList.contains('hs-link') || b.hasAttribute('data-baca')) return;
      b.hidden = true;
    });
  };
  kunci();
  new MutationObserver(kunci).observe(el, { childList: true, subtree: true });
}

/* ------------------------------------------------------------------ */
/* Revision watch                                                       */
/* ------------------------------------------------------------------ */
// `lihat` is the revision the screen was drawn at, null until the server
// has said it: a poll answered before that (a busy machine, a lost reply)
// takes its answer as the start rather than as somebody's change, and a
// bulk operation then goes without a revision to be checked against.
const REV = { proyek: null, lihat: null };
const REVR = { lihat: null };
// The revision an answer states, or NaN when it states none: Number() would
// read a missing one as 0, and every later revision as a change since it.
function revisiDari(r) {
  const v = r ? r.revisi : undefined;
  return v === null || v === undefined || v === '' ? NaN : Number(v);
}
async function mulaiRevisi(id) {
  if (id !== REV.proyek) { REV.proyek = id; REV.lihat = null; }
  let r;
  try { r = await api('proyek.revisi', { proyek_id: id }); } catch { return; }
  const rev = revisiDari(r);
  if (REV.proyek === id && Number.isFinite(rev)) REV.lihat = rev;
  await akunDiperiksa(r);
}
function catatRevisiSendiri(rev) {
  if (REV.proyek && REV.lihat !== null && Number(rev) === REV.lihat + 1) REV.lihat = Number(rev);
}
async function mulaiRevisiRuang() {
  let r;
  try { r = await api('ruang.revisi'); } catch { return; }
  const rev = revisiDari(r);
  if (Number.isFinite(rev)) REVR.lihat = rev;
  await akunDiperiksa(r);
}
// Fields that take typed text (not check boxes, buttons or file pickers).
const BUKAN_KETIK = new Set(['checkbox', 'radio', 'button', 'submit', 'reset', 'file', 'hidden', 'range', 'color', 'image']);
function isianKetik(x) {
  return (x.tagName === 'TEXTAREA' || (x.tagName === 'INPUT' && !BUKAN_KETIK.has(x.type))) && !x.disabled && !x.readOnly;
}
// A redraw would throw away what is being typed: a field with the focus (the
// user may have just started), a field that edits a stored value and no
// longer holds it (data-awal), and a field of a new record that holds text
// it was not drawn with.
function sedangMengetik() {
  if (adaDialog()) return true;
  const u = $('#utama');
  if (!u) return false;
  const a = document.activeElement;
  if (a && u.contains(a) && isianKetik(a)) return true;
  for (const x of u.querySelectorAll('input, textarea')) {
    if (!isianKetik(x)) continue;
    const awal = x.hasAttribute('data-awal') ? x.getAttribute('data-awal') : x.defaultValue;
    if (x.value.trim() !== String(awal).trim()) return true;
  }
  return false;
}
function hapusPitaRevisi() { document.querySelectorAll('.pita-revisi').forEach((x) => x.remove()); }
async function segarkanLayar(teks) {
  await gambarUlangDiTempat(rute);
  hapusPitaRevisi();
  if (teks) pesan(teks);
}
// The mark of the signed-in user's own account that the revision replies
// gave last (its roles, rights and name as the server holds them). Another
// mark means someone changed them: the rights are read again and the
// screen drawn with them, as after a reload.
const AKUN = { sesi: null, tanda: null };
async function akunBerubah(r) {
  const t = r && typeof r.akun === 'string' ? r.akun : null;
  if (t === null) return false;
  if (AKUN.sesi !== SESI) { AKUN.sesi = SESI; AKUN.tanda = t; return false; }
  if (AKUN.tanda === t) return false;
  let saya;
  try { saya = await api('sesi.saya'); } catch { return false; }
  const u = saya && saya.pengguna ? saya.pengguna : saya;
  if (!u || AKUN.sesi !== SESI || !SAYA || String(u.id) !== String(SAYA.id)) return false;
  AKUN.tanda = t;
  setSesi(SESI, u);
  return true;
}
function segarkanAtauPita(teks, pita) {
  if (!sedangMengetik()) { segarkanLayar(teks); return; }
  if (document.querySelector('.pita-revisi')) return;
  document.body.append(h('div', { class: 'pita-revisi', role: 'status' },
    h('span', {}, pita + ' Selesaikan isian Anda, lalu '),
    h('button', { class: 'btn kecil utama', type: 'button', onclick: () => segarkanLayar() }, 'Muat ulang')));
}
const TEKS_AKUN = 'Peran atau hak akses Anda baru saja diubah.';
// A screen drawn with rights that have changed since is drawn again.
async function akunDiperiksa(r) {
  if (await akunBerubah(r)) segarkanAtauPita(TEKS_AKUN + ' Layar diperbarui.', TEKS_AKUN);
}
async function pollProyek() {
  if (document.hidden || !SAYA || !REV.proyek || !dalamProyek(REV.proyek)) return;
  const id = REV.proyek;
  let r;
  try { r = await api('proyek.revisi', { proyek_id: id }); } catch { return; }
  if (await akunBerubah(r)) {
    if (id === REV.proyek && Number.isFinite(revisiDari(r))) REV.lihat = revisiDari(r);
    segarkanAtauPita(TEKS_AKUN + ' Layar diperbarui.', TEKS_AKUN);
    return;
  }
  const rev = revisiDari(r);
  if (id === REV.proyek && REV.lihat === null && Number.isFinite(rev)) { REV.lihat = rev; return; }
  if (id !== REV.proyek || !(rev > REV.lihat) || bentrokTerbuka() || document.querySelector('[data-sedang-isi]')) return;
  const siapa = r.oleh_id && SAYA && String(r.oleh_id) !== String(SAYA.id) ? r.oleh : null;
  const catatan = siapa
    ? siapa + ' baru saja ' + (NAMA_OPERASI[r.operasi] || 'mengubah data').toLowerCase() + '. Layar diperbarui.'
    : 'Layar diperbarui dengan perubahan terbaru.';
  if (sedangMengetik()) {
    segarkanAtauPita(catatan, siapa ? siapa + ' baru saja mengubah proyek ini.' : 'Ada perubahan baru di proyek ini.');
    return;
  }
  REV.lihat = rev;
  segarkanLayar(catatan);
}
async function pollRuang() {
  const f = location.hash;
  if (!(f === '' || f === '#' || f === '#/' || f.startsWith('#/pengguna'))) return;
  if (document.hidden || !SAYA || REVR.lihat === null) return;
  let r;
  try { r = await api('ruang.revisi'); } catch { return; }
  if (await akunBerubah(r)) {
    if (Number.isFinite(revisiDari(r))) REVR.lihat = revisiDari(r);
    segarkanAtauPita(TEKS_AKUN + ' Layar diperbarui.', TEKS_AKUN);
    return;
  }
  const rev = revisiDari(r);
  if (!(rev > REVR.lihat) || sedangMengetik() || adaDialog()) return;
  REVR.lihat = rev;
  segarkanLayar();
}
setInterval(pollProyek, 4000);
setInterval(pollRuang, 4000);

/* ------------------------------------------------------------------ */
/* Signing in, first owner account, recovery, user menu                */
/* ------------------------------------------------------------------ */
function halamanKotak(judul, ...isi) {
  jejak();
  gantiIsi($('#utama'), h('div', { class: 'kotak-masuk' }, h('div', { class: 'kartu pad' }, h('h1', {}, judul), isi)));
}
function medanForm(label, el, bantu) {
  return [h('label', { class: 'l' }, label, el), bantu ? h('div', { class: 'bantu' }, bantu) : null];
}
async function mulaiSesi() {
  if (SESI) {
    try {
      const r = await api('sesi.saya');
      setSesi(SESI, r && r.pengguna ? r.pengguna : r);
      return rute();
    } catch (e) {
      if (e.sesi) return undefined;
      if (e.putus) return halamanPutus();
      // any other refusal: sign in again
      setSesi('', null);
    }
  }
  let st;
  try { st = await api('sesi.status'); } catch (e) {
    if (e.putus) return halamanPutus();
    return halamanMasuk(e.message);
  }
  return st && st.ada_pengguna === false ? halamanSiapkan() : halamanMasuk();
}
function halamanPutus() {
  halamanKotak('Tidak tersambung',
    h('p', {}, 'Tidak tersambung ke server (sinyal atau jaringan putus).'),
    h('button', { class: 'btn utama', type: 'button', onclick: () => rute() }, 'Coba lagi'));
}
function halamanMasuk(alasan) {
  const login = h('input', { class: 'isian', name: 'login', autocomplete: 'username', autocapitalize: 'none', required: true });
  const sandi = h('input', { class: 'isian', name: 'sandi', type: 'password', autocomplete: 'current-password' });
  const salah = h('div', { class: 'galat-form', hidden: !alasan }, alasan || '');
  const tombol = h('button', { class: 'btn utama', type: 'submit' }, 'Masuk');
  const form = h('form', {
    class: 'form', onsubmit: async (e) => {
      e.preventDefault();
      salah.hidden = true;
      tombol.disabled = true;
      try {
        const r = await api('sesi.masuk', { login: login.value, sandi: sandi.value });
        setSesi(r.sesi, r.pengguna);
        await rute();
      } catch (err) {
        salah.textContent = err.message;
        salah.hidden = false;
      } finally { tombol.disabled = false; }
    },
  }, medanForm('Nama pengguna', login), medanForm('Kata sandi', sandi), salah,
  h('div', { class: 'baris' }, tombol, h('span', { class: 'spasi' }),
    h('button', { class: 'btn tipis', type: 'button', onclick: () => halamanPulihkan() }, 'Lupa kata sandi?')));
  const server = h('div', { id: 'masuk-server' });
  halamanKotak('Masuk', h('p', { class: 'redup' }, 'Masuk dengan nama pengguna dan kata sandi Anda.'), form, server,
    h('p', { class: 'kecil redup' }, tautanDok('panduan/index.html', 'Buku panduan'), ' · ', tautanDok('perjanjian/privasi.html', 'Kebijakan privasi')));
  setTimeout(() => login.focus(), 0);
  isiServerMasuk(server);
}
// What the login page says of the office server, once server.mode answers
// (it needs no session): in the window of a client copy, the office server
// it uses and the way back to this computer's own data (a user without the
// settings tabs would otherwise stay connected); in a browser on the office
// network, the authority's certificate to install and its fingerprint.
async function isiServerMasuk(el) {
  let mode;
  try { mode = await api('server.mode'); } catch { return; }
  if (!el.isConnected || !mode) return;
  if (mode.klien && mode.bisa_klien) {
    const putus = h('button', {
      class: 'btn', type: 'button', id: 'putus-server', onclick: async () => {
        const ya = await konfirmasi('Putuskan sambungan',
          'Komputer ini berhenti memakai data server kantor ' + mode.klien + ' dan kembali memakai datanya sendiri.', 'Putuskan');
        if (!ya) return;
        putus.disabled = true;
        try {
          await coba(() => api('server.klien', { alamat: '' }));
        } catch { putus.disabled = false; return; }
        setSesi('', null);
        halamanMasuk('Sambungan ke server kantor diputus. Masuk dengan akun di komputer ini.');
      },
    }, 'Putuskan sambungan');
    gantiIsi(el, h('div', { class: 'info-biru', id: 'masuk-klien' },
      h('p', {}, 'Komputer ini tersambung ke server kantor ', h('b', {}, mode.klien),
        '. Masuk dengan akun Anda di server itu.'),
      h('p', {}, putus, ' ', h('span', { class: 'kecil redup' }, 'untuk kembali memakai data di komputer ini.'))));
    return;
  }
  if (!DESKTOP && mode.unduh_otoritas && mode.sidik_jari) {
    gantiIsi(el, h('div', { class: 'info-biru', id: 'masuk-sertifikat' },
      h('p', {}, h('a', { href: mode.unduh_otoritas, download: 'otoritas-kantor-kestrova.crt', id: 'unduh-otoritas-masuk' },
        'Unduh sertifikat keamanan kantor'), ' (', h('code', {}, mode.unduh_otoritas), ')'),
      h('p', { class: 'kecil' }, 'Sidik jari SHA-256: ', h('code', { class: 'sidik-jari' }, mode.sidik_jari)),
      h('p', { class: 'kecil redup' }, 'Pasang sekali sebagai sertifikat CA tepercaya di perangkat ini (Android: Setelan › Keamanan › Instal sertifikat › Sertifikat CA; iPhone: buka di Safari lalu percayai di Setelan › Umum › Mengenai), cocokkan sidik jarinya dengan menu "Server kantor" di komputer server; setelah itu peringatan "sambungan tidak pribadi" hilang.')));
  }
}
function tampilKodePulih(judul, teks, kode, lanjut) {
  halamanKotak(judul, h('p', {}, teks), h('div', { class: 'kode-pulih', id: 'kode-pemulihan' }, kode),
    h('p', { class: 'kecil redup' }, 'Kode ini hanya ditampilkan sekali. Tulis di kertas atau simpan di tempat aman. Dengan kode ini pemilik bisa mengatur ulang kata sandi bila lupa.'),
    h('button', { class: 'btn utama', type: 'button', onclick: lanjut }, 'Saya sudah menyimpan kode ini'));
}
function halamanSiapkan() {
  const nama = h('input', { class: 'isian', name: 'nama', autocomplete: 'name' });
  const login = h('input', { class: 'isian', name: 'login', autocomplete: 'username', autocapitalize: 'none' });
  const sandi = h('input', { class: 'isian', name: 'sandi', type: 'password', autocomplete: 'new-password' });
  const ulang = h('input', { class: 'isian', name: 'ulang', type: 'password', autocomplete: 'new-password' });
  const salah = h('div', { class: 'galat-form', hidden: true });
  const form = h('form', {
    class: 'form', onsubmit: async (e) => {
      e.preventDefault();
      salah.hidden = true;
      if (sandi.value !== ulang.value) { salah.textContent = 'Kedua kata sandi tidak sama.'; salah.hidden = false; return; }
      try {
        const r = await api('sesi.siapkan', { nama: nama.value, login: login.value, sandi: sandi.value });
        setSesi(r.sesi, r.pengguna);
        tampilKodePulih('Kode pemulihan', 'Akun pemilik sudah dibuat. Ini kode pemulihan akun pemilik:', r.kode_pemulihan, () => rute());
      } catch (err) { salah.textContent = err.message; salah.hidden = false; }
    },
  }, medanForm('Nama lengkap', nama), medanForm('Nama pengguna', login, '3–32 karakter: huruf, angka, titik, garis bawah, atau tanda hubung.'),
  medanForm('Kata sandi', sandi, 'Minimal 6 karakter.'), medanForm('Ulangi kata sandi', ulang), salah,
  h('div', { class: 'baris' }, h('button', { class: 'btn utama', type: 'submit' }, 'Buat akun pemilik')));
  halamanKotak('Selamat datang', h('p', {}, 'Program ini belum punya pengguna. Buat dulu akun pemilik (direktur).'),
    h('p', { id: 'siapkan-peran' }, 'Akun ini mendapat peran Direktur dan Manajer proyek (PM): melihat semua proyek, menyusun RAB, kontrak dan jadwal, menyetujui, serta mengelola pengguna. Hak mengisi laporan harian, absensi, permintaan material, PO, penerimaan barang dan kas tidak termasuk; berikan lewat halaman Pengguna & peran, dengan peran tambahan untuk akun ini atau akun bagi staf yang mengerjakannya.'),
    form, h('p', { class: 'kecil redup' }, tautanDok('perjanjian/privasi.html', 'Kebijakan privasi')));
  setTimeout(() => nama.focus(), 0);
}
function halamanPulihkan() {
  const kode = h('input', { class: 'isian', name: 'kode', placeholder: 'XXXX-XXXX-XXXX-XXXX', autocapitalize: 'characters' });
  const login = h('input', { class: 'isian', name: 'login', autocapitalize: 'none' });
  const sandi = h('input', { class: 'isian', name: 'sandi', type: 'password', autocomplete: 'new-password' });
  const salah = h('div', { class: 'galat-form', hidden: true });
  const form = h('form', {
    class: 'form', onsubmit: async (e) => {
      e.preventDefault();
      salah.hidden = true;
      try {
        const r = await api('sesi.pulihkan', { kode: kode.value, login: login.value, sandi: sandi.value });
        setSesi(r.sesi, r.pengguna);
        tampilKodePulih('Kata sandi diganti', 'Kata sandi sudah diganti dan Anda sudah masuk. Kode lama tidak berlaku lagi; ini kode pemulihan yang baru:', r.kode_pemulihan, () => rute());
      } catch (err) { salah.textContent = err.message; salah.hidden = false; }
    },
  }, medanForm('Kode pemulihan', kode), medanForm('Nama pengguna', login), medanForm('Kata sandi baru', sandi, 'Minimal 6 karakter.'), salah,
  h('div', { class: 'baris' }, h('button', { class: 'btn utama', type: 'submit' }, 'Ganti kata sandi'), h('span', { class: 'spasi' }),
    h('button', { class: 'btn tipis', type: 'button', onclick: () => halamanMasuk() }, 'Kembali ke halaman masuk')));
  halamanKotak('Pulihkan kata sandi', h('p', { class: 'redup' }, 'Masukkan kode pemulihan yang Anda simpan saat akun pemilik dibuat.'), form);
}
async function keluar() {
  try { await api('sesi.keluar'); } catch (e) { if (e.sesi) return; }
  setSesi('', null);
  halamanMasuk();
}
function gantiSandi() {
  const lama = h('input', { type: 'password', autocomplete: 'current-password' });
  const baru = h('input', { type: 'password', autocomplete: 'new-password' });
  formDialog('Ganti kata sandi', [
    { nama: 'lama', label: 'Kata sandi lama', el: lama },
    { nama: 'baru', label: 'Kata sandi baru', el: baru, bantu: 'Minimal 6 karakter. Perangkat lain yang memakai akun ini harus masuk lagi.' },
  ], 'Simpan', false, (v) => api('sesi.ganti_sandi', v)).then((r) => { if (r) pesan('Kata sandi diganti.'); });
}
function menuPengguna() {
  const tempat = $('#menu-pengguna');
  if (!tempat) return;
  if (!SAYA) { gantiIsi(tempat); return; }
  const menu = h('div', { class: 'menu-turun', hidden: true },
    h('div', { class: 'kepala' }, h('b', {}, SAYA.nama || SAYA.login || ''), h('br', {}), (SAYA.nama_peran || []).join(', ')),
    h('a', { href: '#/pengguna' }, 'Pengguna & peran'),
    boleh('kas', 'L') ? h('a', { href: '#/pajak' }, 'Pajak (Coretax)') : null,
    boleh('kas', 'L') ? h('a', { href: '#/akuntansi' }, 'Akuntansi perusahaan') : null,
    h('a', { href: '#/libur' }, 'Hari libur nasional'),
    h('a', { href: '#/diagnosa' }, 'Diagnosa perangkat'),
    tautanDok('panduan/index.html', 'Buku panduan'),
    h('button', { type: 'button', onclick: () => gantiSandi() }, 'Ganti kata sandi'),
    h('button', { type: 'button', onclick: () => keluar() }, 'Keluar'));
  // A long name is cut with an ellipsis: the chip stays one line in the bar.
  const nama = SAYA.nama || SAYA.login || '';
  const chip = h('button', { class: 'chip-pengguna', type: 'button', title: nama, 'aria-haspopup': 'true', onclick: (e) => { e.stopPropagation(); menu.hidden = !menu.hidden; } },
    h('span', { class: 'nama-chip' }, nama), h('span', { class: 'panah-chip', 'aria-hidden': 'true' }, '▾'));
  menu.addEventListener('click', () => { menu.hidden = true; });
  gantiIsi(tempat, chip, menu);
}
document.addEventListener('click', () => { document.querySelectorAll('#menu-pengguna .menu-turun').forEach((m) => { m.hidden = true; }); });

/* ------------------------------------------------------------------ */
/* Offline state, copies ribbon, queue of field records                */
/* ------------------------------------------------------------------ */
const LURING = { aktif: false, salinan: null };
function tandaLuring(aktif) {
  aktif = !!aktif;
  if (LURING.aktif === aktif) return;
  LURING.aktif = aktif;
  if (!aktif) {
    LURING.salinan = null;
    document.querySelectorAll('.pita-luring').forEach((x) => x.remove());
    document.body.classList.remove('ada-pita');
    sinkron(false);
  }
  tandaAntre();
}
function tandaSalinan(t) {
  LURING.salinan = t;
  const d = new Date(t);
  const teks = 'Tanpa sinyal — menampilkan data terakhir di HP ini (' + d.getDate() + ' ' + BLN[d.getMonth()] + ' ' +
    dua(d.getHours()) + '.' + dua(d.getMinutes()) + '). Catatan baru disimpan di HP dan terkirim otomatis.';
  const ada = document.querySelector('.pita-luring');
  if (ada) { ada.textContent = teks; ukurPita(); return; }
  document.body.classList.add('ada-pita');
  document.body.append(h('div', { class: 'pita-luring', role: 'status' }, teks));
  ukurPita();
}
// The offline strip is as high as its text needs (three lines on a phone):
// a status message floats above it and the page keeps that much room free
// below its content, so neither covers the other.
function ukurPita() {
  const el = document.querySelector('.pita-luring');
  if (el) document.body.style.setProperty('--tinggi-pita', Math.ceil(el.getBoundingClientRect().height) + 'px');
}
window.addEventListener('resize', ukurPita);
window.addEventListener('online', () => sinkron(false));
window.addEventListener('offline', () => tandaLuring(true));

function urutBaru() {
  const n = Number(lsBaca('antrean-urut'));
  const baru = (Number.isFinite(n) ? n : 0) + 1;
  return lsTulis('antrean-urut', String(baru)) ? baru : Date.now();
}
async function antreSimpan(op, args, { id, label, proyek_id, ikut } = {}) {
  const item = {
    id: id || (args && args.id), pemilik: SAYA ? SAYA.id : null, pemilik_nama: SAYA ? SAYA.nama : '',
    op: op || undefined, args: args || {}, ikut: ikut || [], label: label || op || '', proyek_id: proyek_id ?? (args && args.proyek_id),
    dibuat: Date.now(), urut: urutBaru(), status: 'menunggu', galat: '',
  };
  try {
    await dbOp('antrean', 'readwrite', (s) => s.put(item));
  } catch (e) {
    throw galat('Penyimpanan HP penuh atau diblokir browser: ' + (e && e.message ? e.message : String(e)));
  }
  tandaAntre();
  return item;
}
async function antreSemua() { return (await dbAman('antrean', 'readonly', (s) => s.getAll())) || []; }
const urutAntre = (a, b) => (a.urut - b.urut) || (a.dibuat - b.dibuat);
async function antreSaya() {
  if (!SAYA) return [];
  return (await antreSemua()).filter((x) => String(x.pemilik) === String(SAYA.id)).sort(urutAntre);
}
const antreTulis = (item) => dbAman('antrean', 'readwrite', (s) => s.put(item));
const antreHapus = (id) => dbAman('antrean', 'readwrite', (s) => s.delete(id));

let SINKRON_JALAN = false;
async function sinkron(paksa = false) {
  if (SINKRON_JALAN || !SAYA) return;
  SINKRON_JALAN = true;
  let terkirim = 0, ditolak = 0;
  try {
    const daftar = await antreSaya();
    for (const item of daftar) {
      if (item.status === 'gagal' && !paksa) continue;
      try {
        if (item.op) {
          await api(item.op, { ...item.args, _dibuat_hp: item.dibuat });
          item.op = undefined;
          await antreTulis(item);
        }
        while (item.ikut && item.ikut.length) {
          const [op, args] = Array.isArray(item.ikut[0]) ? item.ikut[0] : [item.ikut[0].op, item.ikut[0].args];
          await api(op, args);
          item.ikut.shift();
          await antreTulis(item);
        }
        await antreHapus(item.id);
        terkirim++;
      } catch (e) {
        if (e.putus || e.sesi) break;
        item.status = 'gagal';
        item.galat = e.message || String(e);
        await antreTulis(item);
        ditolak++;
      }
    }
  } finally {
    SINKRON_JALAN = false;
  }
  await tandaAntre();
  if (terkirim) {
    pesan(terkirim + ' catatan dari HP ini terkirim ke server.' + (ditolak ? ' ' + ditolak + ' ditolak — lihat antrean.' : ''), ditolak > 0);
    if (location.hash.startsWith('#/proyek/') && !sedangMengetik()) segarkanLayar();
  } else if (ditolak) {
    pesan(ditolak + ' catatan ditolak server — buka antrean di bilah atas untuk melihat alasannya.', true);
  }
}
setInterval(async () => {
  if (!SAYA || SINKRON_JALAN) return;
  if ((await antreSaya()).some((x) => x.status === 'menunggu')) sinkron(false);
}, 10000);

function hapusLencanaAntre() { document.querySelectorAll('.lencana-antre').forEach((x) => x.remove()); }
async function tandaAntre() {
  const milik = await antreSaya();
  hapusLencanaAntre();
  if (!SAYA || (!milik.length && !LURING.aktif)) return;
  const gagal = milik.filter((x) => x.status === 'gagal').length;
  const tunggu = milik.length - gagal;
  let teks, warna;
  if (LURING.aktif) teks = 'Tanpa sinyal' + (milik.length ? ' · ' + milik.length + ' menunggu' : '');
  else if (gagal) teks = gagal + ' ditolak' + (tunggu ? ' · ' + tunggu + ' menunggu' : '');
  else teks = milik.length + ' menunggu kirim';
  warna = gagal ? 'merah' : LURING.aktif ? 'warn' : 'biru';
  const b = h('button', { class: 'lencana lencana-antre ' + warna, type: 'button', onclick: () => dialogAntrean() }, teks);
  const versi = $('#versi');
  if (versi) versi.before(b);
}
async function dialogAntrean() {
  const milik = await antreSaya();
  const lain = SAYA ? (await antreSemua()).filter((x) => String(x.pemilik) !== String(SAYA.id)) : [];
  const baris = milik.map((x) => h('div', { class: 'kartu pad' },
    h('div', { class: 'baris' }, h('b', {}, x.label), h('span', { class: 'spasi' }),
      x.status === 'gagal'
        ? h('button', {
          class: 'btn kecil bahaya', type: 'button', onclick: async () => {
            d.tutup();
            if (await konfirmasi('Hapus catatan dari HP', '"' + x.label + '" dihapus dari HP ini dan tidak akan dikirim.')) {
              await antreHapus(x.id);
              await tandaAntre();
            }
            dialogAntrean();
          },
        }, 'Hapus')
        : h('span', { class: 'lencana warn' }, 'menunggu')),
    h('div', { class: 'kecil redup' }, 'dibuat ' + tglPanjang(x.dibuat) + (x.ikut && x.ikut.length ? ' · ' + x.ikut.length + ' foto' : '')),
    x.status === 'gagal' ? h('div', { class: 'kecil', style: 'color: var(--bad)' }, 'Ditolak server: ' + x.galat) : null));
  const namaLain = [...new Set(lain.map((x) => x.pemilik_nama || '?'))];
  const d = dialog({
    judul: 'Catatan di HP ini yang belum terkirim',
    isi: [
      milik.length ? baris : h('p', {}, 'Tidak ada catatan yang menunggu.'),
      lain.length ? h('p', { class: 'peringatan' }, lain.length + ' catatan milik ' + namaLain.join(', ') + ' juga tersimpan di HP ini — terkirim saat orang itu masuk lagi.') : null,
      h('p', { class: 'kecil redup' }, 'Catatan terkirim otomatis saat sinyal kembali. Nomor catatan dibuat di HP, jadi kiriman ulang tidak membuat data ganda. Jangan hapus data browser / riwayat sebelum semua terkirim.'),
    ],
    tombol: [{ label: 'Tutup', aksi: (t) => t() },
      ...(milik.length ? [{ label: 'Kirim sekarang', kelas: 'utama', aksi: (t) => { t(); sinkron(true); } }] : [])],
  });
}
function tglPanjang(ms) {
  const d = new Date(ms);
  if (Number.isNaN(d.getTime())) return '';
  return d.getDate() + ' ' + BULAN[d.getMonth()] + ' ' + d.getFullYear() + ' pukul ' + dua(d.getHours()) + '.' + dua(d.getMinutes());
}
async function tempelAntre(badan, proyekId, ops) {
  const milik = (await antreSaya()).filter((x) => String(x.proyek_id) === String(proyekId) &&
    ((x.op && ops.includes(x.op)) || (x.ikut || []).some((f) => ops.includes(Array.isArray(f) ? f[0] : f.op))));
  if (!milik.length || !badan.isConnected) return;
  badan.prepend(h('div', { class: 'kartu pad', 'data-antre': true },
    h('b', {}, milik.length + ' catatan belum terkirim (tersimpan di HP ini)'),
    milik.map((x) => h('div', {}, '• ' + x.label, x.status === 'gagal'
      ? h('span', { style: 'color: var(--bad)' }, ' — ditolak: ' + x.galat) : ' — menunggu sinyal'))));
}
function nomorBaru(awalan) {
  const b = new Uint8Array(12);
  crypto.getRandomValues(b);
  return awalan + '-' + [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
}
async function kecilkanFoto(file) {
  let gambar = null, alamat = null;
  try {
    try { gambar = await createImageBitmap(file, { imageOrientation: 'from-image' }); } catch {
      try { gambar = await createImageBitmap(new Blob([await file.arrayBuffer()], { type: file.type || 'image/jpeg' }), { imageOrientation: 'from-image' }); } catch {
        alamat = URL.createObjectURL(file);
        gambar = await new Promise((ok, gagal) => { const i = new Image(); i.onload = () => ok(i); i.onerror = () => gagal(new Error('Foto tidak bisa dibaca.')); i.src = alamat; });
      }
    }
    const w = gambar.width || gambar.naturalWidth, t = gambar.height || gambar.naturalHeight;
    const f = Math.min(1, 1600 / Math.max(w, t));
    const c = document.createElement('canvas');
    c.width = Math.round(w * f);
    c.height = Math.round(t * f);
    c.getContext('2d').drawImage(gambar, 0, 0, c.width, c.height);
    const data = c.toDataURL('image/jpeg', 0.72);
    return { data, b64: data.slice(data.indexOf(',') + 1), lebar: c.width, tinggi: c.height };
  } finally {
    if (alamat) URL.revokeObjectURL(alamat);
    if (gambar && gambar.close) gambar.close();
  }
}
if ('serviceWorker' in navigator && window.isSecureContext) {
  navigator.serviceWorker.register('/sw.js').catch(() => {});
}

/* ------------------------------------------------------------------ */
/* Printing and downloads                                               */
/* ------------------------------------------------------------------ */
const TEMA_CETAK = { resmi: 'Resmi (hitam putih)', garis: 'Penawaran · Garis', blok: 'Penawaran · Blok' };
const WARNA_CETAK = {
  teal: ['Hijau toska', '#0f6b6f'], laut: ['Biru laut', '#1d4e89'], bata: ['Bata', '#9a3b16'], grafit: ['Grafit', '#374151'],
};
function temaCetak() {
  let v = null;
  try { v = JSON.parse(lsBaca('erp-tema-cetak') || 'null'); } catch { v = null; }
  const tema = v && Object.hasOwn(TEMA_CETAK, v.tema) ? v.tema : 'resmi';
  const warna = v && Object.hasOwn(WARNA_CETAK, v.warna) ? v.warna : 'teal';
  if (!v || tema !== v.tema || warna !== v.warna) return { tema: 'resmi', warna: 'teal' };
  return { tema, warna };
}
function simpanTemaCetak(t) { lsTulis('erp-tema-cetak', JSON.stringify({ tema: t.tema, warna: t.warna })); }
function terapkanTema(kertas, t) {
  for (const k of Object.keys(TEMA_CETAK)) kertas.classList.remove('tema-' + k);
  kertas.classList.add('tema-' + t.tema);
  kertas.style.setProperty('--aksen', (WARNA_CETAK[t.warna] || WARNA_CETAK.teal)[1]);
}
function nilaiAtauStrip(v) { return v === null || v === undefined || v === '' ? '—' : String(v); }
function kopDokumen(pt, judul, baris, { telepon = true } = {}) {
  pt = pt || {};
  const alamat = [pt.alamat, pt.kota].filter(Boolean).join(', ');
  const kontak = [pt.telepon ? 'Telp. ' + pt.telepon : '', pt.email].filter(Boolean).join(' · ');
  return h('div', { class: 'kop' },
    h('div', { class: 'pt' }, h('b', {}, pt.nama || 'Nama perusahaan (isi di Pengaturan perusahaan)'),
      alamat ? h('div', {}, alamat) : null, telepon && kontak ? h('div', {}, kontak) : null),
    h('div', { class: 'judul-dok' }, judul),
    baris && baris.length ? h('table', { class: 'info' }, baris.map(([l, v]) => h('tr', {}, h('td', {}, l), h('td', {}, ': ' + nilaiAtauStrip(v))))) : null);
}
function kopProyek(pt, judul, pr) {
  pr = pr || {};
  return kopDokumen(pt, judul, [['Pekerjaan', pr.nama], ['Lokasi', pr.lokasi], ['Tahun anggaran', pr.tahun], ['Pemberi kerja', pr.pemilik]]);
}
function ttdBlok(pt, { nama, jabatan, tanggal } = {}) {
  pt = pt || {};
  const tg = tglID(tanggal || hariIni10());
  const penanda = nama ?? pt.direktur;
  return h('div', { class: 'ttd' },
    h('div', {}, (pt.kota || '........') + ', ' + tg),
    h('div', {}, pt.nama || 'Penyedia'),
    h('div', { class: 'ruang' }),
    h('div', { class: 'nama' }, penanda || '(..............................)'),
    h('div', {}, jabatan ?? pt.jabatan ?? ''));
}
function lembar(dok, isi, { lanskap = false } = {}) {
  return h('section', { class: 'lembar' + (lanskap ? ' lanskap' : ''), 'data-dok': dok }, isi);
}
function halamanCetakKerangka(kembali, teks, sheets, pilihanAlat, ke = RUTE_KE) {
  const kertas = h('div', { class: 'kertas' }, sheets);
  if (!cetakBerlaku(ke)) return kertas;
  gantiIsi($('#utama'),
    h('div', { class: 'alat-cetak' },
      h('a', { class: 'btn', href: kembali }, '← Kembali'),
      pilihanAlat || null,
      h('span', { class: 'spasi' }),
      h('span', { class: 'redup' }, teks || ''),
      h('button', { class: 'btn utama', type: 'button', onclick: () => window.print() }, 'Cetak / Simpan PDF')),
    kertas);
  paskanKertas(kertas);
  return kertas;
}
// On a screen narrower than a sheet (a phone) the preview shows each sheet
// whole, shrunk to the width, instead of a sheet cut at the right edge;
// printing always uses the real size.
function paskanKertas(kertas) {
  const ukur = () => {
    if (!kertas.isConnected) { window.removeEventListener('resize', ukur); return; }
    for (const lembar of kertas.querySelectorAll('.lembar')) {
      lembar.style.removeProperty('zoom');
      const skala = (kertas.clientWidth - 16) / lembar.offsetWidth;
      if (skala < 1) lembar.style.zoom = String(Math.max(0.3, skala));
    }
  };
  window.addEventListener('resize', ukur);
  new MutationObserver(ukur).observe(kertas, { childList: true });
  requestAnimationFrame(ukur);
}
// A print page that reads something of its own before this passes the
// number of its route; called first, the default is that number.
async function siapCetak(id, judul, ke = RUTE_KE) {
  const [pt, buka] = await coba(() => Promise.all([api('perusahaan.baca'), api('proyek.buka', { id })]));
  const pr = (buka && buka.proyek) || {};
  if (!cetakBerlaku(ke)) throw galat('', 'ditampilkan');
  document.body.classList.add('mode-cetak');
  const idE = encodeURIComponent(pr.id ?? id);
  jejak(h('a', { href: '#/' }, 'Proyek'), h('a', { href: '#/proyek/' + idE + '/rab' }, pr.nama || ''), h('b', {}, judul));
  return {
    pt, proyek: pr, buka,
    kop: (j, baris) => kopDokumen(pt, j, (baris || []).map(([l, v]) => [l, v]), { telepon: false }),
    halaman: (kembali, teks, sheets) => halamanCetakKerangka(kembali, teks, sheets, null, ke),
  };
}
function unduhBrowser(berkas, mime) {
  const bin = atob(berkas.data || '');
  const bita = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) bita[i] = bin.charCodeAt(i);
  const blob = new Blob([bita], { type: mime || berkas.mime || 'application/octet-stream' });
  const url = URL.createObjectURL(blob);
  const a = h('a', { href: url, download: berkas.nama || 'berkas' });
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 30000);
}
async function unduhB64(berkas, mime) {
  if (DESKTOP) {
    try {
      const r = await api('desktop.simpan', { nama: berkas.nama, data: berkas.data });
      pesanAksi('Tersimpan di Unduhan: ' + r.nama, 'Buka folder', () => {
        api('desktop.buka', { jalur: r.jalur }).catch((e) => pesan(e.message, true));
      });
      return r;
    } catch (e) {
      if (e.sesi) throw e;
      pesan(e.message + ' — memakai unduhan browser.', true);
    }
  }
  unduhBrowser(berkas, mime);
  return undefined;
}

/* ------------------------------------------------------------------ */
/* Shared functions for the screens of every subsystem                 */
/* ------------------------------------------------------------------ */
Object.assign(KESTROVA, {
  h, mk, $, gantiIsi, api, coba, pesan, pesanAksi, setSesi, boleh, info, lokasi, rute, jejak, dialog, konfirmasi, beritahu,
  tahanDialog, sebutItem, kirimIsian, tombolIsian, pindahBerikut, catatTempat, pulihkanTempat, angkaIsian, periksaAngka, petunjukJumlah, kotakTabel, kartuHP, daftarBertahap, gambarUlangDiTempat, bilahTab, tampakkanTabAktif, angkaAtau0, tanggalSah, tanya, tanyaKirim, formDialog, pilihan, pilihItemCari, isianItemCari, itemDariBagian, itemRab, isianRp, tautanDok, pilihLokasi, isianIkkSendiri, halamanProyek, pakaiRab, kunciBacaSaja,
  mulaiRevisi, mulaiRevisiRuang, catatRevisiSendiri, sedangMengetik, segarkanLayar, halamanUmum, kartuAngka,
  lencanaTahap, lencanaSumber, lencanaSt, bacaFileB64, rp, rp2, ang, susun, pct, tgl, tglPendek, tglID, masaNama, hariIni10,
  ukuranFile, b64teks, bacaAngkaID, barisNomorKolom, terbilangSingkat, simpanSalinan, bacaSalinan, tandaLuring, tandaSalinan,
  antreSimpan, antreSaya, sinkron, tandaAntre, dialogAntrean, tempelAntre, nomorBaru, kecilkanFoto,
  siapCetak, cetakBerlaku, ruteKe, temaCetak, simpanTemaCetak, terapkanTema, kopDokumen, kopProyek, ttdBlok, lembar,
  halamanCetakKerangka, unduhB64, halamanMasuk, mulaiSesi,
  JENIS, JENIS_PENDEK, JKOMP, SUMBER, JBIAYA, NAMA_OPERASI, OP_BESAR, BACA_LURING, REV, REVR, LURING,
  DESKTOP,
});
// Live views of the module state (Object.assign would copy them once).
Object.defineProperties(KESTROVA, {
  SAYA: { get: () => SAYA }, SESI: { get: () => SESI }, P: { get: () => P }, BACA_SAJA: { get: () => BACA_SAJA },
  INFO: { get: () => INFO },
});

/* ------------------------------------------------------------------ */
/* Start                                                                */
/* ------------------------------------------------------------------ */
info().then((i) => { const v = $('#versi'); if (v && i && i.versi) v.textContent = 'versi ' + i.versi; }).catch(() => {});
// The screens of ui/layar are appended to this file and register in LAYAR
// while the module runs; the first route waits until all of them have.
queueMicrotask(rute);

// ---- Users and roles, settings tabs, diagnosis ----------------------------
// In its own block so its names stay its own; it runs after the core above,
// as a second script would.
{
  // Users and roles, approval limits, the audit trail of a project, the
  // office-server and backup settings of the desktop window, and the device
  // diagnosis page. Registers halamanPengguna and halamanDiagnosa in LAYAR.
  //
  // Every text from the server or a user enters the page as text (h), never as
  // markup.


  const K = globalThis.KESTROVA;
  const {
    h, $, api, coba, pesan, pesanAksi, dialog, konfirmasi, beritahu, formDialog, pilihan, isianRp, boleh, jejak,
    tgl, ang, rp, bacaFileB64, setSesi, halamanMasuk, NAMA_OPERASI, DESKTOP, bacaAngkaID, kotakTabel, tampakkanTabAktif,
  } = K;

  const TAB_PENGGUNA = [
    ['pengguna', 'Pengguna'],
    ['peran', 'Peran & hak'],
    ['otoritas', 'Batas otoritas'],
    ['server', 'Server kantor', true],
    ['cadangan', 'Cadangan', true],
  ];

  // Settings tabs belong to the program's own window on the server computer,
  // and only to a user who may manage users and settings.
  function bolehPengaturan() { return DESKTOP && boleh('pengguna', 'I'); }

  function waktuMs(t) {
    const n = Number(t);
    return Number.isFinite(n) && t !== null && t !== '' ? tgl(n) : '';
  }
  function kotakCentang(label, centang, attr = {}) {
    const inp = h('input', { type: 'checkbox', checked: !!centang, ...attr });
    return { inp, el: h('label', { class: 'centang' }, inp, ' ', label) };
  }
  function tabelKosong(kolom, teks) {
    return h('tr', {}, h('td', { colspan: String(kolom), class: 'redup' }, teks));
  }

  /* ------------------------------------------------------------------ */
  /* The page and its tabs                                                */
  /* ------------------------------------------------------------------ */
  async function halamanPengguna(tab = 'pengguna', ...sisa) {
    if (tab === 'jejak') return halamanJejak(decodeURIComponent(sisa[0] || ''));
    jejak(h('a', { href: '#/' }, 'Proyek'), h('b', {}, 'Pengguna & peran'));
    const tabs = TAB_PENGGUNA.filter(([, , atur]) => !atur || bolehPengaturan());
    const utama = $('#utama');
    if (!boleh('pengguna', 'L') && !bolehPengaturan()) {
      gantiIsi(utama, h('div', { class: 'halaman' }, h('h1', {}, 'Pengguna & peran'),
        h('div', { class: 'kartu kosong' }, h('p', {}, 'Peran Anda belum punya hak melihat pengguna dan pengaturan. Minta direktur menambah hak peran Anda.'))));
      return;
    }
    if (!tabs.some(([k]) => k === tab)) {
      tab = 'pengguna';
      history.replaceState(null, '', '#/pengguna/pengguna');
    }
    const badan = h('div', { id: 'badan-tab' });
    gantiIsi(utama, h('div', { class: 'halaman' }, h('h1', {}, 'Pengguna & peran'),
      bilahTab(tabs.map(([k, l]) =>
        h('a', { href: '#/pengguna/' + k, class: k === tab ? 'aktif' : null, 'aria-current': k === tab ? 'page' : null }, l))),
      badan));
    tampakkanTabAktif(utama.querySelector('.tab-bar'));
    const layar = { pengguna: tabPengguna, peran: tabPeran, otoritas: tabOtoritas, server: tabServer, cadangan: tabCadangan }[tab];
    gantiIsi(badan, h('p', { class: 'redup' }, 'Memuat…'));
    try {
      await layar(badan);
    } catch (e) {
      if (e.sesi) return;
      gantiIsi(badan, h('div', { class: 'kartu kosong' }, h('p', {}, e.message || String(e))));
    }
  }

  /* ---------------------------- Users ---------------------------------- */
  async function tabPengguna(badan) {
    const [daftar, peran, proyek] = await Promise.all([
      api('pengguna.daftar'), api('peran.daftar'), api('proyek.daftar').catch(() => []),
    ]);
    const namaPeran = Object.fromEntries((peran.peran || []).map((p) => [p.kode, p.nama]));
    const ubah = boleh('pengguna', 'I');
    const baris = (daftar || []).map((u) => h('tr', { 'data-login': u.login },
      h('td', {}, h('b', {}, u.nama)),
      h('td', {}, u.login),
      h('td', {}, (u.peran || []).map((k) => namaPeran[k] || k).join(', ')),
      h('td', { class: 'n' }, String((u.proyek || []).length)),
      h('td', {}, u.aktif ? h('span', { class: 'lencana ok' }, 'Aktif') : h('span', { class: 'lencana' }, 'Nonaktif'),
        infoDikunci(u.terakhir_dikunci)),
      h('td', {}, waktuMs(u.terakhir_masuk) || h('span', { class: 'redup' }, 'Belum pernah')),
      h('td', {}, ubah ? h('button', { class: 'btn kecil', type: 'button', onclick: () => dialogPengguna(u, peran, proyek) }, 'Ubah') : null)));
    gantiIsi(badan,
      h('div', { class: 'baris', style: 'margin-bottom:10px' },
        h('p', { class: 'redup', style: 'margin:0' }, 'Setiap orang yang memakai program punya akun sendiri dengan satu atau beberapa peran.'),
        h('span', { class: 'spasi' }),
        h('a', { class: 'btn tipis', href: '#/pengguna/jejak' }, 'Jejak perubahan'),
        ubah ? h('button', { class: 'btn utama', type: 'button', onclick: () => dialogPengguna(null, peran, proyek) }, '+ Tambah pengguna') : null),
      kotakTabel(h('table', { class: 'tbl', id: 'tabel-pengguna' },
        h('thead', {}, h('tr', {}, h('th', {}, 'Nama'), h('th', {}, 'Nama pengguna'), h('th', {}, 'Peran'),
          h('th', { class: 'n' }, 'Proyek'), h('th', {}, 'Status'), h('th', {}, 'Terakhir masuk'), h('th', {}, ''))),
        h('tbody', {}, baris.length ? baris : tabelKosong(7, 'Belum ada pengguna.')))));
  }

  // The account's last lock-out after wrong passwords (or wrong recovery
  // codes) from the network, and the addresses the guesses came from.
  function infoDikunci(d) {
    if (!d || !d.waktu) return null;
    const alamat = Array.isArray(d.alamat) ? d.alamat.filter((a) => typeof a === 'string') : [];
    const apa = d.jenis === 'pemulihan' ? 'Kode pemulihan dikunci ' : 'Dikunci ';
    return h('div', { class: 'kecil', style: 'margin-top:4px' },
      h('span', { class: 'lencana warn' }, apa + waktuMs(d.waktu)),
      h('div', { class: 'redup' }, 'karena terlalu banyak salah, dari ' + (alamat.join(', ') || 'alamat tak dikenal')));
  }

  function dialogPengguna(u, peran, proyek) {
    const baru = !u;
    const nama = h('input', { type: 'text', value: u ? u.nama : '', autocomplete: 'off' });
    const login = h('input', { type: 'text', value: u ? u.login : '', autocomplete: 'off', autocapitalize: 'none' });
    const sandi = h('input', { type: 'password', autocomplete: 'new-password' });
    const aktif = h('input', { type: 'checkbox', checked: u ? !!u.aktif : true });
    const punya = new Set(u ? u.peran || [] : []);
    const centangPeran = (peran.peran || []).map((p) => ({ kode: p.kode, semua: p.semua_proyek, ...kotakCentang(p.nama, punya.has(p.kode), { 'data-peran': p.kode }) }));
    const diberi = new Set(u ? u.proyek || [] : []);
    const daftarProyek = Array.isArray(proyek) ? proyek : [];
    const centangProyek = daftarProyek.map((p) => ({ id: p.id, ...kotakCentang(p.nama, diberi.has(p.id), { 'data-proyek': p.id }) }));
    return formDialog(baru ? 'Tambah pengguna' : 'Ubah pengguna', [
      { nama: 'nama', label: 'Nama lengkap', el: nama },
      { nama: 'login', label: 'Nama pengguna', el: login, bantu: '3–32 karakter: huruf, angka, titik, garis bawah, atau tanda hubung.' },
      { nama: 'sandi', label: baru ? 'Kata sandi' : 'Kata sandi baru', el: sandi,
        bantu: baru ? 'Minimal 6 karakter.' : 'Kosongkan bila tidak diganti. Bila diganti, pengguna ini harus masuk lagi di semua perangkat.' },
      { nama: 'aktif', label: 'Akun aktif', el: aktif, bantu: 'Akun nonaktif tidak bisa masuk; sesinya langsung berakhir.' },
      { nama: '_peran', label: 'Peran', el: h('div', { class: 'daftar-centang' }, centangPeran.map((c) => c.el)) },
      { nama: '_proyek', label: 'Proyek', el: h('div', { class: 'daftar-centang' }, centangProyek.length ? centangProyek.map((c) => c.el) : h('span', { class: 'redup' }, 'Belum ada proyek.')),
        bantu: 'Peran dengan akses semua proyek (mis. direktur) melihat setiap proyek tanpa dipilih di sini.' },
    ], 'Simpan', true, async (v) => {
      const args = {
        nama: v.nama, login: v.login, aktif: !!v.aktif,
        peran: centangPeran.filter((c) => c.inp.checked).map((c) => c.kode),
        proyek: centangProyek.filter((c) => c.inp.checked).map((c) => c.id),
      };
      if (!baru) args.id = u.id;
      if (v.sandi) args.sandi = v.sandi;
      const r = await api('pengguna.simpan', args);
      return r || {};
    }).then((r) => {
      if (!r) return;
      pesan(baru ? 'Pengguna ditambahkan.' : 'Pengguna disimpan.');
      K.rute();
    });
  }

  /* ---------------------------- Roles ---------------------------------- */
  async function tabPeran(badan) {
    const d = await api('peran.daftar');
    const ubah = boleh('pengguna', 'I');
    const peran = d.peran || [];
    const hak = d.hak || {};
    // The boxes of one cell stay locked while its change is on the way, so
    // that a refused change can be undone without racing a second one.
    const kirim = async (kotak, args, kembalikan) => {
      for (const k of kotak) k.disabled = true;
      try {
        await coba(() => api('peran.ubah', args));
        pesan('Hak peran disimpan.');
      } catch { kembalikan(); } finally { for (const k of kotak) k.disabled = !ubah; }
    };
    const selHak = (p, b) => {
      const teks = (hak[p.kode] || {})[b.kode] || '';
      const kotak = ['L', 'I', 'S'].map((lv) => h('input', {
        type: 'checkbox', checked: teks.includes(lv), disabled: !ubah,
        title: { L: 'Lihat', I: 'Isi / ubah', S: 'Setujui' }[lv] + ' — ' + p.nama + ', ' + b.nama,
        'data-hak': p.kode + '/' + b.kode + '/' + lv,
      }));
      const huruf = () => ['L', 'I', 'S'].filter((lv, i) => kotak[i].checked).join('');
      kotak.forEach((k) => k.addEventListener('change', () => {
        kirim(kotak, { peran: p.kode, bagian: b.kode, hak: huruf() }, () => { k.checked = !k.checked; });
      }));
      return h('td', { class: 'sel-hak' }, ['L', 'I', 'S'].map((lv, i) => h('label', { class: 'hak-huruf' }, kotak[i], lv)));
    };
    const semua = (p) => {
      const k = h('input', { type: 'checkbox', checked: !!p.semua_proyek, disabled: !ubah, 'data-semua': p.kode, title: 'Semua proyek — ' + p.nama });
      k.addEventListener('change', () => kirim([k], { peran: p.kode, semua_proyek: k.checked }, () => { k.checked = !k.checked; }));
      return h('td', { class: 'sel-hak' }, k);
    };
    gantiIsi(badan,
      h('p', { class: 'redup' }, 'Centang hak setiap peran per bagian program: L lihat, I isi atau ubah, S setujui. Perubahan langsung tersimpan dan berlaku pada langkah berikutnya pengguna.'),
      h('div', { class: 'gulir-layar kolom-pertama' }, h('table', { class: 'tbl matriks-hak', id: 'tabel-hak' },
        h('thead', {}, h('tr', {}, h('th', {}, 'Bagian'), peran.map((p) => h('th', { class: 'tengah' }, p.nama)))),
        h('tbody', {},
          h('tr', {}, h('td', {}, h('b', {}, 'Semua proyek')), peran.map(semua)),
          (d.bagian || []).map((b) => h('tr', {}, h('td', {}, b.nama), peran.map((p) => selHak(p, b))))))));
  }

  /* ------------------------- Approval limits --------------------------- */
  async function tabOtoritas(badan) {
    const [aturan, d] = await Promise.all([api('otoritas.daftar'), api('peran.daftar')]);
    const ubah = boleh('pengguna', 'I');
    const jenis = d.jenis_otoritas || [];
    const namaJenis = Object.fromEntries(jenis.map((j) => [j.kode, j.nama]));
    const baris = (aturan || []).map((a) => h('tr', {},
      h('td', {}, namaJenis[a.jenis] || a.jenis),
      h('td', {}, a.nama_peran || a.peran),
      h('td', { class: 'n' }, a.maks === null || a.maks === undefined ? 'Tanpa batas' : rp(a.maks)),
      h('td', {}, ubah ? h('div', { class: 'baris' },
        h('button', { class: 'btn kecil', type: 'button', onclick: () => dialogOtoritas(a, d) }, 'Ubah'),
        h('button', {
          class: 'btn kecil bahaya', type: 'button', onclick: async () => {
            const ya = await konfirmasi('Hapus batas otoritas', 'Hapus aturan ' + (namaJenis[a.jenis] || a.jenis) + ' untuk ' + (a.nama_peran || a.peran) + '?');
            if (!ya) return;
            await coba(() => api('otoritas.hapus', { id: a.id }));
            pesan('Aturan dihapus.');
            K.rute();
          },
        }, 'Hapus')) : null)));
    gantiIsi(badan,
      h('div', { class: 'baris', style: 'margin-bottom:10px' },
        h('p', { class: 'redup', style: 'margin:0' }, 'Batas nilai yang boleh disetujui tiap peran. Selama satu jenis belum punya aturan, hak setujui (S) bagian itu yang berlaku; setelah ada aturan, hanya peran yang batasnya mencukupi yang boleh menyetujui.'),
        h('span', { class: 'spasi' }),
        ubah ? h('button', { class: 'btn utama', type: 'button', onclick: () => dialogOtoritas(null, d) }, '+ Tambah aturan') : null),
      kotakTabel(h('table', { class: 'tbl', id: 'tabel-otoritas' },
        h('thead', {}, h('tr', {}, h('th', {}, 'Jenis persetujuan'), h('th', {}, 'Peran'), h('th', { class: 'n' }, 'Batas nilai'), h('th', {}, ''))),
        h('tbody', {}, baris.length ? baris : tabelKosong(4, 'Belum ada batas otoritas. Persetujuan mengikuti hak S tiap bagian.')))));
  }

  function dialogOtoritas(a, d) {
    const jenis = pilihan('jenis', (d.jenis_otoritas || []).map((j) => [j.kode, j.nama]), a ? a.jenis : '');
    const peran = pilihan('peran', (d.peran || []).map((p) => [p.kode, p.nama]), a ? a.peran : '');
    const maks = isianRp('nilai', a && a.maks !== null && a.maks !== undefined ? String(a.maks).replace('.', ',') : '');
    return formDialog(a ? 'Ubah batas otoritas' : 'Tambah batas otoritas', [
      { nama: 'jenis', label: 'Jenis persetujuan', el: jenis },
      { nama: 'peran', label: 'Peran', el: peran },
      { nama: 'nilai', label: 'Batas nilai (Rp)', el: maks, bantu: 'Kosongkan untuk tanpa batas.' },
    ], 'Simpan', false, async (v) => {
      const args = { jenis: v.jenis, peran: v.peran, maks: v.nilai.trim() === '' ? null : v.nilai };
      if (a) args.id = a.id;
      return (await api('otoritas.simpan', args)) || {};
    }).then((r) => { if (r) { pesan('Batas otoritas disimpan.'); K.rute(); } });
  }

  /* --------------------------- Audit trail ----------------------------- */
  // A short reading of an operation's arguments: the members a person would
  // recognise, without the ones the server adds for itself.
  function ringkasData(data) {
    if (!data || typeof data !== 'object' || Array.isArray(data)) return data === null || data === undefined ? '' : JSON.stringify(data);
    const bagian = [];
    for (const [k, v] of Object.entries(data)) {
      if (k.startsWith('_') || k === 'proyek_id') continue;
      const teks = typeof v === 'object' && v !== null ? JSON.stringify(v) : String(v);
      bagian.push(k + ': ' + (teks.length > 60 ? teks.slice(0, 57) + '…' : teks));
    }
    return bagian.join(' · ');
  }
  // With a project id: that project's changes. Without one: every change in
  // the workspace (users, roles and settings belong to no project).
  async function halamanJejak(proyekId) {
    const idE = encodeURIComponent(proyekId);
    const utama = $('#utama');
    const remah = (nama) => (proyekId
      ? jejak(h('a', { href: '#/' }, 'Proyek'), h('a', { href: '#/proyek/' + idE }, nama || 'Proyek ini'), h('b', {}, 'Jejak perubahan'))
      : jejak(h('a', { href: '#/' }, 'Proyek'), h('a', { href: '#/pengguna' }, 'Pengguna & peran'), h('b', {}, 'Jejak perubahan')));
    remah('');
    if (!boleh('pengguna', 'L')) {
      gantiIsi(utama, h('div', { class: 'halaman' }, h('h1', {}, 'Jejak perubahan'),
        h('div', { class: 'kartu kosong' }, h('p', {}, 'Peran Anda belum punya hak melihat jejak perubahan. Minta direktur menambah hak peran Anda.'))));
      return;
    }
    let baris;
    try {
      baris = await coba(() => api('jejak.daftar', proyekId ? { proyek: proyekId, batas: 500 } : { batas: 500 }));
    } catch (e) {
      if (e.sesi) return;
      gantiIsi(utama, h('div', { class: 'halaman' }, h('h1', {}, 'Jejak perubahan'), h('div', { class: 'kartu kosong' }, h('p', {}, e.message))));
      return;
    }
    baris = baris || [];
    const namaProyek = proyekId ? (baris.find((b) => b.proyek) || {}).proyek || '' : '';
    remah(namaProyek);
    gantiIsi(utama, h('div', { class: 'halaman' },
      h('h1', {}, 'Jejak perubahan', namaProyek ? ' — ' + namaProyek : ''),
      h('p', { class: 'redup' }, proyekId
        ? 'Setiap perubahan pada proyek ini, terbaru di atas: siapa, kapan, dan apa yang diubah.'
        : 'Setiap perubahan di program, terbaru di atas: siapa, kapan, dan apa yang diubah.'),
      kotakTabel(h('table', { class: 'tbl', id: 'tabel-jejak' },
        h('thead', {}, h('tr', {}, h('th', {}, 'Waktu'), h('th', {}, 'Pengguna'), h('th', {}, 'Kegiatan'),
          proyekId ? null : h('th', {}, 'Proyek'), h('th', {}, 'Rincian'))),
        h('tbody', {}, baris.length ? baris.map((b) => h('tr', {},
          h('td', { style: 'white-space:nowrap' }, waktuMs(b.waktu)),
          h('td', {}, b.pengguna || ''),
          h('td', { title: b.operasi }, NAMA_OPERASI[b.operasi] || b.operasi),
          proyekId ? null : h('td', {}, b.proyek_id ? h('a', { href: '#/pengguna/jejak/' + encodeURIComponent(b.proyek_id) }, b.proyek || 'Proyek terhapus') : '—'),
          h('td', { class: 'kecil redup' }, ringkasData(b.data)))) : tabelKosong(proyekId ? 4 : 5, 'Belum ada perubahan tercatat.'))))));
  }

  /* -------------------------- Office server ---------------------------- */
  // The office listener's certificate: its fingerprint, the authority's
  // certificate to install on colleagues' devices, and how.
  function kartuSertifikat(st) {
    const NAMA = 'otoritas-kantor-kestrova.crt';
    const unduh = h('a', {
      class: 'btn', id: 'unduh-otoritas', href: st.unduh_otoritas, download: NAMA,
      onclick: DESKTOP ? async (e) => {
        e.preventDefault();
        try {
          const r = await fetch(st.unduh_otoritas);
          if (!r.ok) throw new Error();
          await unduhB64({ nama: NAMA, data: b64teks(await r.text()) }, 'application/x-x509-ca-cert');
        } catch (g) { if (!g || !g.sesi) pesan('Sertifikat tidak bisa diunduh.', true); }
      } : null,
    }, 'Unduh sertifikat otoritas');
    return h('div', { class: 'sertifikat', style: 'margin-top:12px' },
      h('h3', {}, 'Sertifikat keamanan (HTTPS)'),
      h('p', {}, 'Sambungan ke server ini terenkripsi dengan sertifikat buatan program ini sendiri. Sidik jari SHA-256 otoritasnya:'),
      h('p', {}, h('code', { class: 'sidik-jari', id: 'sidik-jari' }, st.sidik_jari)),
      st.sidik_jari_server ? h('p', { class: 'redup kecil' }, 'Sidik jari sertifikat server saat ini: ', h('code', {}, st.sidik_jari_server)) : null,
      st.sidik_jari_lama ? h('div', { class: 'peringatan', id: 'otoritas-diganti' },
        h('p', {}, h('b', {}, 'Otoritas sertifikat sudah diganti. '),
          'Versi sebelumnya membuat otoritas yang bisa menjamin situs mana pun; yang baru hanya menjamin alamat kantor ini. Pasang sertifikat otoritas yang baru di setiap HP dan komputer rekan kerja, lalu hapus yang lama (sidik jari ',
          h('code', {}, st.sidik_jari_lama), '). Komputer yang tersambung ke server ini sebagai klien: putuskan sambungannya lalu sambungkan lagi.')) : null,
      h('p', {}, unduh),
      h('p', {}, 'Pasang sertifikat itu sekali di setiap HP dan komputer rekan kerja (kirim berkasnya, atau unduh dari halaman ini di perangkat itu):'),
      h('ul', {},
        h('li', {}, 'Android: Setelan › Keamanan › Enkripsi & kredensial › Instal sertifikat › Sertifikat CA, lalu pilih berkas ', h('code', {}, NAMA), '.'),
        h('li', {}, 'iPhone/iPad: buka berkasnya di Safari, pasang di Setelan › Profil telah diunduh, lalu nyalakan di Setelan › Umum › Mengenai › Pengaturan Kepercayaan Sertifikat.'),
        h('li', {}, 'Windows: klik dua kali berkasnya › Pasang Sertifikat › Mesin Lokal › simpan di "Trusted Root Certification Authorities".'),
        h('li', {}, 'macOS: buka berkasnya di Akses Rantai Kunci, lalu pada sertifikat itu pilih "Selalu Percayai".'),
        h('li', {}, 'Linux dan Firefox: Pengaturan › Privasi & Keamanan › Sertifikat › Impor, lalu centang "percayai untuk situs web".')),
      h('p', { class: 'redup' }, 'Saat memasang, cocokkan sidik jarinya dengan yang tertulis di sini. Sampai sertifikat dipasang, peramban menampilkan peringatan sekali ("sambungan tidak pribadi"); lanjutkan hanya bila alamatnya benar. Setelah dipasang, peringatan itu hilang dan kerja tanpa sinyal (setelah halaman dimuat ulang) tersedia di perangkat itu.'));
  }

  async function tabServer(badan) {
    const [st, mode] = await Promise.all([api('server.status'), api('server.mode').catch(() => null)]);
    const isi = [];
    const klien = (mode && mode.klien) || st.klien || '';
    if (klien) {
      isi.push(h('div', { class: 'kartu pad', id: 'status-server' },
        h('h2', {}, 'Tersambung ke server kantor'),
        h('p', {}, 'Komputer ini memakai data dari server kantor ', h('b', {}, klien), '.'),
        mode ? h('p', { class: 'redup' }, 'Versi program di komputer ini ', mode.versi_lokal || '', '; di server ',
          mode.versi_server || 'tidak diketahui', '.') : null,
        mode && mode.sidik_jari ? h('p', {}, 'Sidik jari sertifikat otoritas server: ', h('code', { class: 'sidik-jari' }, mode.sidik_jari),
          h('br'), h('span', { class: 'redup' }, 'Harus sama dengan yang tertulis di menu "Server kantor" komputer server. Sambungan ke sertifikat lain ditolak.')) : null,
        mode && mode.bisa_klien ? h('button', {
          class: 'btn bahaya', type: 'button', onclick: async () => {
            const ya = await konfirmasi('Putuskan sambungan', 'Komputer ini kembali memakai datanya sendiri. Anda perlu masuk lagi.', 'Putuskan');
            if (!ya) return;
            await coba(() => api('server.klien', { alamat: '' }));
            setSesi('', null);
            halamanMasuk('Sambungan ke server kantor diputus. Masuk lagi dengan akun di komputer ini.');
          },
        }, 'Putuskan sambungan') : null));
      gantiIsi(badan, ...isi);
      return;
    }
    const aktif = h('input', { type: 'checkbox', name: 'kantor', checked: !!st.kantor, disabled: !st.bisa_atur });
    const port = h('input', { class: 'isian pendek', name: 'port', type: 'text', inputmode: 'numeric', value: String(st.port || 8787), disabled: !st.bisa_atur });
    const alamat = (st.alamat || []);
    isi.push(h('div', { class: 'kartu pad', id: 'status-server' },
      h('h2', {}, 'Mode server kantor'),
      h('p', {}, st.kantor
        ? [h('span', { class: 'lencana ok' }, 'Menyala'), ' Komputer lain di jaringan kantor bisa membuka program di alamat berikut:']
        : [h('span', { class: 'lencana' }, 'Mati'), ' Program hanya melayani jendela di komputer ini.']),
      st.kantor ? (alamat.length
        ? h('ul', { class: 'daftar-alamat' }, alamat.map((a) => h('li', {}, h('code', {}, a))))
        : h('p', { class: 'peringatan' }, 'Komputer ini belum punya alamat jaringan kantor. Periksa sambungan Wi-Fi atau kabel jaringan.')) : null,
      st.kantor && st.sidik_jari ? kartuSertifikat(st) : null,
      h('div', { class: 'form', style: 'margin-top:12px' },
        h('label', { class: 'l' }, 'Nyalakan'), h('label', { class: 'centang' }, aktif, ' Layani komputer lain dan HP di jaringan kantor'),
        h('label', { class: 'l' }, 'Port'), h('div', {}, port, h('div', { class: 'bantu' }, 'Antara 1024 dan 65535. Bawaan 8787.'))),
      st.bisa_atur ? h('div', { class: 'baris', style: 'margin-top:12px' }, h('button', {
        class: 'btn utama', type: 'button', onclick: async (e) => {
          const n = bacaAngkaID(port.value);
          e.target.disabled = true;
          try {
            await coba(() => api('server.atur', { kantor: aktif.checked, port: Number.isFinite(n) ? n : port.value }));
            pesan(aktif.checked ? 'Mode server kantor menyala.' : 'Mode server kantor dimatikan.');
            K.rute();
          } catch { e.target.disabled = false; }
        },
      }, 'Simpan')) : h('p', { class: 'redup' }, 'Mode server kantor hanya bisa diatur dari jendela program di komputer server itu sendiri.')));
    if (mode && mode.bisa_klien && !st.kantor) {
      const isianAlamat = h('input', { class: 'isian', name: 'alamat', type: 'text', placeholder: '192.168.1.10:8787' });
      isi.push(h('div', { class: 'kartu pad' },
        h('h2', {}, 'Pakai server kantor lain'),
        h('p', { class: 'redup' }, 'Bila data kantor ada di komputer lain, masukkan alamat komputer itu. Setelah tersambung, jendela ini bekerja dengan data server itu dan Anda masuk dengan akun di sana.'),
        h('div', { class: 'baris' }, isianAlamat, h('button', {
          class: 'btn', type: 'button', onclick: async () => {
            const r = await coba(() => api('server.klien', { alamat: isianAlamat.value }));
            setSesi('', null);
            halamanMasuk('Tersambung ke server kantor ' + (r && r.klien ? r.klien : '') + '.' +
              (r && r.sidik_jari ? ' Sidik jari sertifikatnya ' + r.sidik_jari + ' — cocokkan dengan menu "Server kantor" di komputer server.' : '') +
              ' Masuk dengan akun Anda di server itu.');
          },
        }, 'Sambungkan'))));
    }
    gantiIsi(badan, ...isi);
  }

  /* ------------------------------ Backups ------------------------------ */
  const CADANGAN_BARU = [];
  async function tabCadangan(badan) {
    // A client copy holds none of the office's data: the backups are the
    // office server's, made in the program's window on that computer.
    const mode = await api('server.mode').catch(() => null);
    if (mode && mode.klien) {
      gantiIsi(badan, h('div', { class: 'kartu pad', id: 'cadangan-klien' },
        h('h2', {}, 'Cadangan ada di server kantor'),
        h('p', {}, 'Komputer ini memakai data dari server kantor ', h('b', {}, mode.klien),
          '. Cadangan dibuat dan dipulihkan di komputer server kantor itu sendiri, lewat jendela programnya (Pengguna & peran › Cadangan); komputer ini tidak menyimpan data kantor.')));
      return;
    }
    const d = await api('desktop.cadangan_daftar');
    const pulihkan = async (args, nama) => {
      const ya = await konfirmasi('Pulihkan cadangan',
        'Seluruh data sekarang (semua proyek, pengguna, dan pengaturan) diganti dengan isi cadangan "' + nama + '". Data sekarang disimpan dulu sebagai cadangan pengaman. Pastikan tidak ada orang lain yang sedang bekerja.',
        'Pulihkan');
      if (!ya) return;
      const r = await coba(() => api('desktop.cadangan_pulihkan', args));
      await beritahu('Cadangan dipulihkan',
        'Data dipulihkan (' + ang(r.proyek, 0) + ' proyek). Data sebelum pemulihan aman di ' + (r.pengaman || '') + '. Silakan masuk lagi.');
      setSesi('', null);
      halamanMasuk();
    };
    const berkas = h('input', { type: 'file', accept: '.db', hidden: true, onchange: async () => {
      const f = berkas.files && berkas.files[0];
      berkas.value = '';
      if (!f) return;
      const data = await bacaFileB64(f);
      await pulihkan({ data }, f.name);
    } });
    const buat = h('button', {
      class: 'btn utama', type: 'button', onclick: async () => {
        buat.disabled = true;
        try {
          const r = await coba(() => api('desktop.cadangan_buat', {}));
          CADANGAN_BARU.unshift(r);
          pesanAksi('Cadangan dibuat: ' + (r.nama || r.jalur), 'Buka folder', () => {
            api('desktop.buka', { jalur: r.jalur }).catch((e) => pesan(e.message, true));
          });
          await tabCadangan(badan);
        } catch { /* shown */ } finally { buat.disabled = false; }
      },
    }, 'Buat cadangan sekarang');
    const daftar = d.cadangan || [];
    gantiIsi(badan,
      h('div', { class: 'kartu pad' },
        h('h2', {}, 'Buat cadangan'),
        h('p', { class: 'redup' }, 'Cadangan berisi seluruh data dalam satu berkas dan disimpan di folder Unduhan. Salin berkas itu juga ke flashdisk atau penyimpanan lain di luar komputer ini.'),
        h('div', { class: 'baris' }, buat, h('button', { class: 'btn', type: 'button', onclick: () => berkas.click() }, 'Pulihkan dari berkas…'), berkas),
        CADANGAN_BARU.length ? h('table', { class: 'tbl', id: 'cadangan-baru', style: 'margin-top:12px' },
          h('thead', {}, h('tr', {}, h('th', {}, 'Dibuat barusan'), h('th', { class: 'n' }, 'Ukuran'), h('th', {}, ''))),
          h('tbody', {}, CADANGAN_BARU.map((c) => h('tr', {},
            h('td', { class: 'nama-berkas' }, c.nama || c.jalur, h('div', { class: 'kecil redup' }, c.jalur)),
            h('td', { class: 'n' }, ang(c.mb, 1) + ' MB'),
            h('td', {}, h('button', { class: 'btn kecil', type: 'button', onclick: () => api('desktop.buka', { jalur: c.jalur }).catch((e) => pesan(e.message, true)) }, 'Buka folder')))))) : null),
      h('div', { class: 'kartu pad' },
        h('h2', {}, 'Cadangan otomatis dan pengaman'),
        h('p', { class: 'redup' }, 'Program membuat satu cadangan otomatis setiap hari dan menyimpan tujuh yang terakhir. Sebelum memulihkan, program selalu membuat cadangan pengaman dari data saat itu. Folder: ', h('code', {}, d.folder || '')),
        h('table', { class: 'tbl', id: 'tabel-cadangan' },
          h('thead', {}, h('tr', {}, h('th', {}, 'Berkas'), h('th', { class: 'n' }, 'Ukuran'), h('th', {}, ''))),
          h('tbody', {}, daftar.length ? daftar.map((c) => h('tr', {},
            h('td', { class: 'nama-berkas' }, c.nama || c.jalur),
            h('td', { class: 'n' }, ang(c.mb, 1) + ' MB'),
            h('td', {}, h('button', { class: 'btn kecil bahaya', type: 'button', onclick: () => pulihkan({ jalur: c.jalur }, c.nama || c.jalur) }, 'Pulihkan')))) : tabelKosong(3, 'Belum ada cadangan di folder ini.')))));
  }

  /* ----------------------------- Diagnosis ----------------------------- */
  function butir(ok, label, ...isi) {
    const tanda = ok === true ? ['✓', 'ok'] : ok === false ? ['✗', 'buruk'] : ['•', ''];
    return { ok, label, teks: ratakanTeks(isi), el: h('li', { class: 'butir-diag ' + tanda[1] }, h('span', { class: 'tanda' }, tanda[0]), h('b', {}, label), ' ', isi) };
  }
  function ratakanTeks(isi) {
    return isi.flat(Infinity).filter((x) => x !== null && x !== false && x !== undefined)
      .map((x) => (x instanceof Node ? x.textContent : String(x))).join('');
  }
  function faktaPeramban() {
    const f = [];
    f.push(butir(null, 'Peramban:', navigator.userAgent));
    f.push(butir(null, 'Jendela:', DESKTOP ? 'jendela program di komputer ini' : 'peramban (komputer lain atau HP)'));
    f.push(butir(navigator.onLine, 'Jaringan:', navigator.onLine ? 'tersambung' : 'tidak tersambung'));
    f.push(butir(null, 'Layar:', screen.width + '×' + screen.height + ', jendela ' + innerWidth + '×' + innerHeight + ', skala ' + ang(devicePixelRatio, 2)));
    let tz = '';
    try { tz = Intl.DateTimeFormat().resolvedOptions().timeZone || ''; } catch { /* none */ }
    f.push(butir(null, 'Waktu perangkat:', tgl(Date.now()), tz ? ' (' + tz + ')' : ''));
    f.push(butir(null, 'Bahasa:', navigator.language || ''));
    let ls = false;
    try { localStorage.setItem('erp-uji', '1'); localStorage.removeItem('erp-uji'); ls = true; } catch { /* blocked */ }
    f.push(butir(ls, 'Penyimpanan lokal:', ls ? 'bisa dipakai' : 'diblokir (mode pribadi?)'));
    const idb = typeof indexedDB !== 'undefined';
    f.push(butir(idb, 'Salinan luring (IndexedDB):', idb ? 'tersedia' : 'tidak tersedia'));
    const sw = 'serviceWorker' in navigator;
    f.push(butir(null, 'Kerja tanpa sinyal:', sw ? (isSecureContext ? 'didukung' : 'hanya selama halaman tetap terbuka (alamat http)') : 'tidak didukung peramban ini'));
    f.push(butir(null, 'Masuk sebagai:', K.SAYA ? (K.SAYA.nama || K.SAYA.login) : 'belum masuk'));
    return f;
  }
  function faktaServer(r) {
    const f = [];
    const db = r.database || {};
    f.push(butir(null, 'Versi program:', r.versi || '', r.skema ? ', skema database ' + r.skema : ''));
    f.push(butir(null, 'Sistem:', [r.os, r.arsitektur].filter(Boolean).join(' '), r.program ? ' — ' + r.program : ''));
    f.push(butir(!db.peringatan, 'Database:', ang(db.mb, 1) + ' MB (foto ' + ang(db.foto_mb, 1) + ' MB, dokumen ' + ang(db.dokumen_mb, 1) + ' MB), ' + ang(db.proyek, 0) + ' proyek',
      db.jalur ? ' — ' + db.jalur : '', db.peringatan ? h('div', { class: 'peringatan' }, db.peringatan) : null));
    f.push(butir(null, 'Pemeriksaan kata sandi:', r.argon2_ms === null || r.argon2_ms === undefined ? 'tidak terukur' : ang(r.argon2_ms, 0) + ' ms per masuk'));
    const u = r.unduhan || {};
    f.push(butir(!!u.ok, 'Folder Unduhan:', u.pesan || '', u.folder ? ' — ' + u.folder : ''));
    const j = r.jaringan || {};
    f.push(butir(null, 'Alamat jaringan:', (j.alamat_lan || []).length ? j.alamat_lan.join(', ') : 'tidak ada'));
    f.push(butir(null, 'Server kantor:', j.server_kantor_port ? 'menyala di port ' + j.server_kantor_port : 'mati'));
    const fw = r.firewall || {};
    if (fw.galat) f.push(butir(null, 'Firewall:', fw.galat));
    else if (fw.pesan) f.push(butir(fw.blokir ? false : fw.izin ? true : null, 'Firewall:', fw.pesan));
    const w = r.waktu || {};
    if (w.utc_ms) {
      const selisih = Math.round((Date.now() - Number(w.utc_ms)) / 1000);
      const cocok = Math.abs(selisih) <= 120;
      f.push(butir(cocok, 'Jam server:', tgl(Number(w.utc_ms)), ', hari ini ', w.hari_ini || '',
        cocok ? '' : ' — berbeda ' + ang(Math.abs(selisih) / 60, 0) + ' menit dengan jam perangkat ini'));
    }
    return f;
  }
  async function halamanDiagnosa() {
    jejak(h('a', { href: '#/' }, 'Proyek'), h('b', {}, 'Diagnosa perangkat'));
    const kotakServer = h('ul', { class: 'daftar-diag', id: 'diag-server' }, h('li', { class: 'redup' }, 'Memeriksa…'));
    const klien = faktaPeramban();
    let server = [];
    const salin = h('button', {
      class: 'btn', type: 'button', onclick: async () => {
        const teks = ['Diagnosa Kestrova ERP Zozidazize', '', 'Komputer server:', ...server.map((b) => '- ' + b.label + ' ' + b.teks),
          '', 'Perangkat ini:', ...klien.map((b) => '- ' + b.label + ' ' + b.teks)].join('\n');
        try { await navigator.clipboard.writeText(teks); pesan('Laporan disalin. Tempel di pesan untuk petugas dukungan.'); } catch {
          dialog({ judul: 'Salin laporan', isi: h('textarea', { class: 'isian', rows: '14', readonly: true }, teks) });
        }
      },
    }, 'Salin laporan');
    gantiIsi($('#utama'), h('div', { class: 'halaman' },
      h('div', { class: 'baris' }, h('h1', {}, 'Diagnosa perangkat'), h('span', { class: 'spasi' }), salin),
      h('p', { class: 'redup' }, 'Ringkasan keadaan program dan perangkat ini. Tekan Salin laporan lalu kirim isinya bila diminta petugas dukungan.'),
      h('div', { class: 'kartu pad' }, h('h2', {}, 'Komputer server'), kotakServer),
      h('div', { class: 'kartu pad' }, h('h2', {}, 'Perangkat ini'), h('ul', { class: 'daftar-diag', id: 'diag-klien' }, klien.map((b) => b.el)))));
    try {
      const r = await api('desktop.diagnosa');
      if (!r || r.galat) {
        gantiIsi(kotakServer, h('li', { class: 'redup' }, 'Pemeriksaan di komputer server gagal.'));
        return;
      }
      server = faktaServer(r);
      gantiIsi(kotakServer, ...server.map((b) => b.el));
    } catch (e) {
      if (e.sesi) return;
      gantiIsi(kotakServer, h('li', { class: 'redup' }, e.putus
        ? 'Tidak tersambung ke server (sinyal atau jaringan putus).'
        : 'Pemeriksaan komputer server hanya bisa dibuka dari jendela program di komputer server. (' + (e.message || '') + ')'));
    }
  }

  Object.assign(K.LAYAR, { halamanPengguna, halamanDiagnosa });
}
