// The router, the registry of screens (LAYAR) and the project frame with its
// tabs.

import { minta, PERISTIWA, PERMINTAAN, umumkan } from './peristiwa.js';
import { boleh, SAYA } from './sesi.js';
import { ang, JENIS, rp } from './format.js';
import { $, gantiIsi, h, ratakan } from './unsur.js';
import { lepasRuangPesan, PESAN, pesan, sembunyikanPesan } from './pesan.js';
import { api, info } from './api.js';
import { tempelAntre } from './luring.js';
import { bilahTab, lencanaTahap, tampakkanTabAktif } from './potongan.js';
import { dialog, tutupSemuaDialog } from './dialog.js';
import { hapusPitaRevisi, mulaiRevisi } from './revisi.js';

// Screens register themselves in LAYAR by the name the router and the
// project frame look for (tabRab, tabKontrak, halamanPengguna,
// halamanDaftarProyek, halamanCetakRap, …). Every one of them is imported
// by app.js before the first route is drawn (NAMA_LAYAR lists them for the
// test that holds it).
export const LAYAR = {};

export function halamanUmum(judul, isi) {
  jejak(h('a', { href: '#/' }, 'Proyek'), h('b', {}, judul));
  gantiIsi($('#utama'), h('div', { class: 'halaman' }, h('h1', {}, judul), isi));
}

/* ------------------------------------------------------------------ */
/* Router                                                               */
/* ------------------------------------------------------------------ */
export function jejak(...item) {
  const n = $('#jejak');
  if (!n) return;
  const isi = [];
  ratakan(item).forEach((x, i) => { if (i) isi.push(h('span', { class: 'pisah' }, '›')); isi.push(x); });
  gantiIsi(n, ...isi);
}
const CETAK_LAIN = {
  'cetak-mc0': ['halamanCetakMc0'],
  'cetak-mc100': ['halamanCetakMc0', 'mc100'],
  'cetak-pho': ['halamanCetakSerah', 'pho'],
  'cetak-fho': ['halamanCetakSerah', 'fho'],
  'cetak-cacat': ['halamanCetakCacat'],
  'cetak-rap': ['halamanCetakRap'],
  'cetak-lap': ['halamanCetakLap'],
  'cetak-po': ['halamanCetakPo'],
  'cetak-besi': ['halamanCetakBesi'],
  'cetak-termin': ['halamanCetakTermin'],
  'cetak-cco': ['halamanCetakCco'],
  'cetak-upah': ['halamanCetakUpah'],
  'cetak-kas': ['halamanCetakKas'],
  'cetak-laba': ['halamanCetakLaba'],
};
// Counts the routes drawn: a screen whose data arrives after a later route
// has started draws nothing.
export let RUTE_KE = 0;
// The number of the last route that opened a print page. A print page whose
// reads come back after the user has gone on (back to the order, another
// tab, another print page) draws neither its sheets nor the print mode over
// the screen now shown: it holds the number of the route that opened it
// (`ruteKe()` before its first read) and draws only while that route is
// still the last one.
let CETAK_KE = 0;
export const ruteKe = () => RUTE_KE;
// A page drawn outside the routes (sign-in, first owner, recovery) counts
// as one: a screen whose data was on its way when the user signed out
// draws nothing over it.
export function ruteLain() { RUTE_KE++; }
export const cetakBerlaku = (ke = RUTE_KE) => ke === RUTE_KE && ke === CETAK_KE;
export async function rute() {
  RUTE_KE++;
  ALAMAT_KINI = location.hash;
  const p = location.hash.replace(/^#\/?/, '').split('/');
  hapusPitaRevisi();
  if (PESAN.galat && Date.now() - PESAN.sejak > 1500) sembunyikanPesan();
  lepasRuangPesan();
  document.body.classList.remove('mode-cetak');
  if (p[0] === 'diagnosa') return LAYAR.halamanDiagnosa();
  if (!SAYA) return minta(PERMINTAAN.MULAI_SESI);
  if (p[0] === 'pengguna') return LAYAR.halamanPengguna(p[1] || 'pengguna', ...p.slice(2));
  if (p[0].startsWith('pajak')) return LAYAR.halamanPajak(...p.slice(1));
  if (p[0].startsWith('akuntansi')) return LAYAR.halamanAkuntansi(...p.slice(1));
  if (p[0].startsWith('libur')) return LAYAR.halamanLibur(...p.slice(1));
  if (p[0] === 'proyek' && p[1]) {
    const id = decodeURIComponent(p[1]);
    if (p[2] === 'cetak') {
      const dok = (p[3] || 'rekap,rab').split(',').filter(Boolean);
      CETAK_KE = RUTE_KE;
      return LAYAR.halamanCetak(id, dok);
    }
    const lain = CETAK_LAIN[p[2]];
    if (lain) {
      const [nama, jenis] = lain;
      CETAK_KE = RUTE_KE;
      return LAYAR[nama](id, ...(jenis ? [jenis] : []), ...p.slice(3));
    }
    return halamanProyek(id, p[2] || 'rab');
  }
  return LAYAR.halamanDaftarProyek();
}

/* ------------------------------------------------------------------ */
/* Leaving an editor with what was typed unsaved                        */
/* ------------------------------------------------------------------ */
// An editor that sends its edits only on its button (a change order, a
// receipt, a purchase order, a form of the project or its contract) is
// marked data-jaga-tinggal. Once the user has typed or changed anything in
// it, leaving the page (a link, a tab, the browser's back, an address
// typed) asks first: what was typed would otherwise be lost without a
// word. A refused save leaves it asking; a save taken draws the editor
// anew (the old one leaves the page), and an editor that holds
// data-sedang-isi while open ends the question by lifting it (its save or
// its own way out, Batal). A change the screen makes on the user's behalf
// (a line added from a search dialog, a line removed) is told with
// tandaiUbah; a screen that moves on after an action that supersedes what
// was typed (the project deleted) goes with pergiTanpaTanya.
const DIUBAH = new Map();
export function tandaiUbah(el) {
  const k = el && el.closest && el.closest('[data-jaga-tinggal]');
  if (k && !DIUBAH.has(k)) DIUBAH.set(k, k.hasAttribute('data-sedang-isi'));
}
for (const jenis of ['input', 'change']) {
  document.addEventListener(jenis, (e) => { if (e.isTrusted) tandaiUbah(e.target); }, true);
}
export function adaBelumDisimpan() {
  for (const [k, tanda] of DIUBAH) {
    if (k.isConnected && k.hasAttribute('data-jaga-tinggal') && (!tanda || k.hasAttribute('data-sedang-isi'))) return true;
    DIUBAH.delete(k);
  }
  return false;
}
export function pergiTanpaTanya(ke) {
  DIUBAH.clear();
  location.hash = ke;
}
let ALAMAT_KINI = location.hash, TANYA_TINGGAL = null;
const alamatSama = (a, b) => a.replace(/^#\/?/, '') === b.replace(/^#\/?/, '');
// Asks whether to leave for `ke`; leaving forgets what was typed.
function tanyaTinggal(ke) {
  if (TANYA_TINGGAL) return;
  let pergi = false;
  TANYA_TINGGAL = dialog({
    judul: 'Tinggalkan halaman ini?',
    isi: h('p', { id: 'teks-belum-disimpan' }, 'Perubahan belum disimpan. Yang sudah Anda isi di halaman ini hilang bila halaman ditinggalkan sekarang. ' +
      'Pilih Lanjut mengisi, lalu tekan tombol simpannya, untuk menyimpannya dulu.'),
    tombol: [
      { label: 'Lanjut mengisi', kelas: 'utama', aksi: (t) => t() },
      { label: 'Tinggalkan tanpa menyimpan', kelas: 'bahaya', aksi: (t) => { pergi = true; t(); } },
    ],
    saatTutup: () => {
      TANYA_TINGGAL = null;
      if (!pergi) return;
      DIUBAH.clear();
      if (alamatSama(location.hash, ke)) { ALAMAT_KINI = location.hash; tutupSemuaDialog(); rute(); } else location.hash = ke;
    },
  });
}
// A link within the client is stopped before it goes (and before its own
// handler, which may end the editor's mark).
document.addEventListener('click', (e) => {
  const a = e.target && e.target.closest && e.target.closest('a[href]');
  if (!a || e.defaultPrevented || e.button !== 0 || e.metaKey || e.ctrlKey || e.shiftKey || e.altKey || (a.target && a.target !== '_self')) return;
  const ke = a.getAttribute('href');
  if (!ke.startsWith('#') || alamatSama(ke, location.hash) || !adaBelumDisimpan()) return;
  e.preventDefault();
  e.stopPropagation();
  tanyaTinggal(ke);
}, true);
// Any other way out (back, an address, a screen's own move) has already
// changed the address: the editor's is put back while the question stands.
window.addEventListener('hashchange', () => {
  const ke = location.hash;
  if (!alamatSama(ke, ALAMAT_KINI) && adaBelumDisimpan()) {
    history.pushState(null, '', ALAMAT_KINI || '#/');
    tanyaTinggal(ke);
    return;
  }
  tutupSemuaDialog();
  rute();
});

/* ------------------------------------------------------------------ */
/* Project frame                                                        */
/* ------------------------------------------------------------------ */
export let P = null;
export let BACA_SAJA = false;
// The tabs in their order, with what the client calls each; the third, when
// given, is when the tab shows besides its right (a register waits for the
// contract; petty cash shows its holder the finance tab). The rights that
// show each tab and let its screen change what it shows are the engine's,
// as `info` sends them (tab_proyek).
const TAB = [
  ['rab', 'RAB'],
  ['analisa', 'Analisa'],
  ['harga', 'Harga dasar'],
  ['kebutuhan', 'Kebutuhan'],
  ['jadwal', 'Jadwal & kurva S'],
  ['kontrak', (pr) => pr.jenis === 'subkon' ? 'SPK / PO' : 'Kontrak'],
  ['rap', 'RAP'],
  ['mc0', 'MC-0'],
  ['lapangan', 'Lapangan'],
  ['mutu', 'Mutu', (pr, hak) => pr.tahap === 'kontrak' && hak],
  ['k3', 'K3', (pr, hak) => pr.tahap === 'kontrak' && hak],
  ['surat', 'Surat & gambar'],
  ['pengadaan', 'Pengadaan & stok'],
  ['termin', (pr) => pr.jenis === 'subkon' ? 'Opname & tagihan' : 'Termin'],
  ['cco', 'Perubahan (CCO)'],
  ['penutupan', 'Penutupan', (pr, hak) => pr.tahap === 'kontrak' && hak],
  ['keuangan', 'Keuangan', (pr, hak) => hak || !!(P && P.kas_kecil_saya)],
  ['dokumen', 'Dokumen'],
  ['info', 'Info proyek'],
];
const salahSatuHak = (daftar) => (daftar || []).some(([bagian, level]) => boleh(bagian, level));
const LAYAR_TAB = {
  rab: 'tabRab', analisa: 'tabAnalisa', harga: 'tabHarga', kebutuhan: 'tabKebutuhan', jadwal: 'tabJadwal',
  kontrak: 'tabKontrak', rap: 'tabRap', mc0: 'tabMc0', mc100: 'tabMc0', lapangan: 'tabLapangan', mutu: 'tabMutu',
  k3: 'tabK3', surat: 'tabSurat', pengadaan: 'tabPengadaan', termin: 'tabTermin', cco: 'tabCco',
  penutupan: 'tabPenutupan', keuangan: 'tabKeuangan', dokumen: 'tabDokumen', info: 'tabInfo',
};
// Every screen the router and the project frame call.
export const NAMA_LAYAR = [
  'halamanDiagnosa', 'halamanPengguna', 'halamanPajak', 'halamanAkuntansi', 'halamanLibur', 'halamanDaftarProyek',
  'halamanCetak', 'dialogCetakEkspor', ...Object.values(CETAK_LAIN).map(([nama]) => nama), ...Object.values(LAYAR_TAB),
];
// Tabs that show nothing of the estimate but the frame's total (the change
// order editor has its lines' items with the order, the schedule its own): the frame asks for its
// totals alone (at 50,000 items the whole estimate is most of what the page
// waits for).
const TAB_JUMLAH_RAB = ['termin', 'cco', 'jadwal'];
// The estimate's tab reads its first rows with the project (the slices its
// table draws first, 40 and 100), the rest right after they are drawn: at
// 50,000 items the estimate is most of the reply. A redraw of the table on
// the page (another user's change) reads it whole, so that it shows the
// rows where the user stood.
export const RAB_AWAL = 140;
function argBuka(id, tab) {
  if (TAB_JUMLAH_RAB.includes(tab)) return { id, rab_jumlah: true };
  if (tab === 'rab' && !document.querySelector('#tabel-rab[data-proyek="' + CSS.escape(id) + '"]')) return { id, item_sampai: RAB_AWAL };
  return { id };
}
// A fresh RAB of the open project: kept in P and shown as the frame's total.
export function pakaiRab(id, rab) {
  if (!rab || !P || !P.proyek || P.proyek.id !== id) return;
  P.rab = rab;
  const tot = $('#total-atas');
  if (tot) tot.textContent = rp(rab.total);
}
export async function halamanProyek(id, tab) {
  const ke = RUTE_KE;
  // The revision first, then what the screen shows (see mulaiRevisi); the
  // screen counts as drawn once that look is answered too, so that a redraw
  // says "Layar diperbarui" only with the revision it was drawn at noted.
  const lihat = mulaiRevisi(id);
  // A tab that reads what it shows without the project's reply (a bill's
  // page) asks for it beside proyek.buka, not after it.
  const awal = LAYAR[LAYAR_TAB[tab] + 'Awal'];
  const dini = typeof awal === 'function' ? awal() : undefined;
  const hakTab = info().then((i) => i.tab_proyek || {}, () => ({}));
  let buka, HAK;
  try {
    [buka, HAK] = await Promise.all([api('proyek.buka', argBuka(id, tab)), hakTab]);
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
  const pr = P.proyek || {};
  const idE = encodeURIComponent(pr.id ?? id);
  jejak(h('a', { href: '#/' }, 'Proyek'), h('b', {}, pr.nama || ''));
  const tampak = ([k, , syarat]) => {
    const hak = salahSatuHak(HAK[k] && HAK[k].lihat);
    return syarat ? syarat(pr, hak) : hak;
  };
  const tabs = TAB.filter(tampak).map(([k, l]) => [k, typeof l === 'function' ? l(pr) : l]);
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
    ALAMAT_KINI = location.hash;
  }
  const kunciKontrak = pr.tahap === 'kontrak' && ['rab', 'harga', 'analisa'].includes(tab);
  // The final account (mc100) is the quantity certificate's screen.
  const hakUbah = (HAK[tab === 'mc100' ? 'mc0' : tab] || {}).ubah;
  if (pr.tutup_arsip) BACA_SAJA = tab !== 'penutupan';
  else if (hakUbah === null) BACA_SAJA = false;
  else BACA_SAJA = !salahSatuHak(hakUbah) || kunciKontrak;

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
        h('button', { class: 'btn', type: 'button', 'data-baca': true, onclick: () => LAYAR.dialogCetakEkspor() }, 'Cetak / Ekspor')) : null),
    bilahTab(tabs.map(([k, l]) =>
      h('a', { href: '#/proyek/' + idE + '/' + k, class: k === aktif ? 'aktif' : null, 'aria-current': k === aktif ? 'page' : null }, l))),
    kunciKontrak ? h('div', { class: 'info-biru' }, 'RAB ini sudah menjadi kontrak: harga satuan dibekukan dan isinya dikunci. Perubahan pekerjaan dicatat lewat tab Perubahan (CCO).') : null,
    badan));
  tampakkanTabAktif(utama.querySelector('.tab-bar'));
  if (BACA_SAJA) kunciBacaSaja(badan);
  const f = LAYAR[LAYAR_TAB[tab]];
  // What other screens add to a tab (app.js says who listens). The
  // schedule's progress banner reads beside the schedule, not after it (the
  // schedule's holder is on the page already).
  const umumkanTab = () => umumkan(PERISTIWA.TAB_DIGAMBAR, { tab, badan, proyek: pr });
  const jalan = f(badan, tab === 'mc100' ? 'mc100' : undefined, dini);
  if (tab === 'jadwal') umumkanTab();
  // Waited for, so that a redraw (segarkanLayar) finds the tab drawn again
  // and puts the user back in place.
  if (jalan && typeof jalan.then === 'function') { try { await jalan; } catch { /* shown by the screen */ } }
  if (tab !== 'jadwal') umumkanTab();
  if (tab === 'lapangan') tempelAntre(badan, pr.id ?? id, 'lapangan');
  if (tab === 'pengadaan') tempelAntre(badan, pr.id ?? id, 'pengadaan');
  await lihat;
}
function kunciBacaSaja(el) {
  const kunci = () => {
    el.querySelectorAll('input, select, textarea').forEach((x) => {
      if (x.classList.contains('cari') || x.hasAttribute('data-baca')) return;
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
