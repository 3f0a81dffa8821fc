// ---- Procurement: the section frame and the tracking of one work item ----
import { boleh } from '../inti/sesi.js';
import { ang, nomorSJ, pct, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { coba } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kartuHP, kotakTabel } from '../inti/potongan.js';
import { isianItemCari } from '../inti/isian.js';
import { LAYAR, P } from '../inti/rute.js';
import {
  alamat, angka, daftar, denganBeli, faktorDari, itemCari, padanan, pilihSatuan, satuanBaris, satuanDari,
} from './pengadaan-bersama.js';
import { halamanPermintaan } from './pengadaan-permintaan.js';
import { halamanCetakPo, halamanPo } from './pengadaan-po.js';
import { halamanBesi } from './besi.js';
import { formPakai, formTerima } from './stok-mutasi.js';
import { halamanSatuan, halamanStok } from './stok.js';

// The procurement section of a project: its frame (the stage card, the
// menu by rights, the page named in the address) and the tracking of one
// work item's materials. The section's other pages are drawn by their own
// files: the material requests (pengadaan-permintaan.js), the purchase
// orders (pengadaan-po.js), the stock pages (stok-mutasi.js, stok.js) and
// the rebar page (besi.js); the purchase-unit helpers live with the
// section's shared pieces (pengadaan-bersama.js). Registers tabPengadaan,
// halamanCetakPo, pilihSatuan, faktorDari, satuanDari, padanan,
// denganBeli, satuanBaris and itemCari in LAYAR.
//
// Every check belongs to the operations; the screens compute previews
// only. Every text from the server or a user enters the page as text (h).

/* ---------------------------------------------------------------- */
/* The section frame                                                  */
/* ---------------------------------------------------------------- */
const MENU = [
  ['permintaan', 'Permintaan', () => boleh('permintaan', 'L') || boleh('permintaan', 'I')],
  ['po', 'PO', () => boleh('po', 'L')],
  ['terima', 'Terima barang', () => boleh('stok', 'I')],
  ['pakai', 'Pakai material', () => boleh('stok', 'I')],
  ['stok', 'Stok', () => boleh('stok', 'L') || boleh('stok', 'I')],
  ['lacak', 'Lacak pekerjaan', () => boleh('stok', 'L') || boleh('proyek', 'L') || boleh('po', 'L')],
  ['satuan', 'Satuan beli', () => boleh('po', 'I') || boleh('permintaan', 'S') || boleh('stok', 'S')],
  ['besi', 'Rincian besi', () => true],
];
// The stock pages, drawn by their own screen files (stok-mutasi.js, stok.js).
const LAYAR_STOK = { terima: formTerima, pakai: formPakai, stok: halamanStok, satuan: halamanSatuan };

// The other pages by menu entry.
const SUBLAYAR = {
  permintaan: halamanPermintaan,
  po: halamanPo,
  lacak: (isi, pid, sub) => halamanLacak(isi, pid, sub[0] || ''),
};

async function tabPengadaan(badan) {
  const pr = (P && P.proyek) || {};
  const pid = pr.id;
  if (pr.tahap !== 'kontrak') {
    badan.gantiIsi(h('div', { class: 'kartu kosong', id: 'pengadaan-tahap' }, h('b', {}, 'Pengadaan dimulai setelah kontrak'),
      h('p', {}, 'Permintaan material, PO, dan stok memakai pekerjaan dan kebutuhan bahan dari kontrak.')));
    return undefined;
  }
  const bagian = location.hash.replace(/^#\/?/, '').split('/').slice(3).map((x) => { try { return decodeURIComponent(x); } catch { return x; } });
  const menu = MENU.filter(([, , syarat]) => syarat());
  const aktif = menu.some(([k]) => k === bagian[0]) ? bagian[0] : menu[0][0];
  const sub = aktif === bagian[0] ? bagian.slice(1) : [];
  const navEl = h('div', { class: 'seg sub-pengadaan', role: 'navigation', 'aria-label': 'Menu pengadaan' }, menu.map(([k, l]) => h('button', {
    type: 'button', class: k === aktif ? 'on' : null, 'aria-current': k === aktif ? 'page' : null, 'data-baca': true, 'data-menu': k,
    onclick: () => { location.hash = alamat(pid, k); },
  }, l)));
  const isi = h('div', { class: 'isi-pengadaan' });
  badan.gantiIsi(h('div', { class: 'alat-rab' }, navEl), isi);

  if (LAYAR_STOK[aktif]) return LAYAR_STOK[aktif](isi, sub);
  if (aktif === 'besi') return halamanBesi(isi, navEl, sub[0] || null);
  return SUBLAYAR[aktif](isi, pid, sub);
}

/* ---------------------------------------------------------------- */
/* Tracking of one work item                                          */
/* ---------------------------------------------------------------- */
const JENIS_DOK = { permintaan: 'Permintaan', po: 'PO', terima: 'Diterima', pakai: 'Dipakai' };

async function halamanLacak(isi, pid, itemId) {
  let bahan = {};
  try { bahan = (await api('pengadaan.bahan', { proyek_id: pid })) || {}; } catch { bahan = {}; }
  if (!isi.isConnected) return;
  // Chosen by search: a list of one option per item is a third of a
  // second to draw at 10,000 items.
  const pilih = isianItemCari({
    id: 'lacak-item', judul: 'Lacak pekerjaan', nilai: itemId || '', kosong: '— pilih pekerjaan —', wajib: true,
    items: itemCari(daftar(bahan.pekerjaan)),
  });
  pilih.addEventListener('change', () => { location.hash = alamat(pid, 'lacak', pilih.value); });
  if (!itemId) {
    isi.gantiIsi(h('div', { class: 'kartu pad' },
      h('p', {}, 'Pilih pekerjaan untuk melacak bahannya dari kebutuhan RAB, permintaan, PO, penerimaan, sampai terpakai.'), pilih));
    return;
  }
  let d;
  try { d = await coba(() => api('pengadaan.lacak', { proyek_id: pid, item_id: itemId })); } catch { isi.gantiIsi(h('div', { class: 'kartu pad' }, pilih)); return; }
  if (!isi.isConnected) return;
  const terpasang = angka(d.terpasang);
  const sisa = angka(d.sisa_potong);
  const kosong = (x) => (angka(x) === 0 ? '' : ang(x));
  // A quantity, and for a diameter the same in stock bars beneath it.
  const sel = (b, x, btg) => h('td', { class: 'n' }, kosong(x),
    btg && angka(x) !== 0 && angka(b.berat_batang) > 0 ? h('div', { class: 'kecil redup' }, ang(angka(x) / b.berat_batang, 1) + ' btg') : null);
  const selisih = (b) => {
    const pakai = angka(b.terpakai), wajar = angka(b.wajar_terpasang);
    if (pakai === 0) return h('td', { class: 'n' });
    if (terpasang === 0) return h('td', { class: 'n redup' }, 'belum ada volume terpasang');
    if (wajar === 0) return h('td', { class: 'n redup' }, b.varian ? 'rincian besi belum ada' : 'bukan bahan analisa');
    const beda = pakai - wajar;
    const batas = b.varian ? sisa : 5;
    return h('td', { class: 'n' + (beda > wajar * batas / 100 ? ' teks-merah selisih-merah' : '') },
      (beda > 0 ? '+' : '') + ang(beda) + ' (' + (beda > 0 ? '+' : '') + pct(beda / wajar * 100, 1) + ')');
  };
  const tabel = h('table', { class: 'tbl tbl-lacak' },
    h('thead', {}, h('tr', {}, ['Bahan', 'Sat.', 'Kebutuhan RAB', 'Wajar utk. terpasang', 'Diminta', 'Dipesan', 'Diterima', 'Terpakai', 'Selisih pakai']
      .map((t, i) => h('th', { class: i > 1 ? 'n' : null }, t)))),
    h('tbody', {}, daftar(d.material).map((b) => {
      const btg = !!b.varian;
      return h('tr', { class: btg ? 'varian' : null, 'data-kunci': b.kunci },
        h('td', {}, btg ? h('span', { class: 'inden' }) : null, b.nama || b.kunci || '',
          btg && b.rincian !== undefined && b.rincian !== null ? h('div', { class: 'kecil redup' },
            'rincian ' + ang(b.rincian, 1) + ' kg · ' + ang(b.batang, 0) + ' batang') : null),
        h('td', {}, b.satuan || ''),
        sel(b, b.kebutuhan, btg), h('td', { class: 'n' }, kosong(b.wajar_terpasang)),
        sel(b, b.diminta, btg), sel(b, b.dipesan, btg), sel(b, b.diterima, btg), sel(b, b.terpakai, btg),
        selisih(b));
    })));
  const adaPakai = daftar(d.material).some((b) => angka(b.terpakai) !== 0);
  const dok = daftar(d.dokumen);
  const nomorDok = (x) => {
    if (x.jenis === 'permintaan') return h('a', { href: alamat(pid, 'permintaan', x.id) }, x.nomor || '');
    if (x.jenis === 'po') return boleh('po', 'L') ? h('a', { href: alamat(pid, 'po', x.id) }, x.nomor || '') : x.nomor || '';
    if (x.jenis === 'terima') return nomorSJ(x.nomor || '');
    return x.nomor || '';
  };
  const tabelDok = h('table', { class: 'tbl tbl-dok-lacak' },
    h('thead', {}, h('tr', {}, ['Tanggal', 'Jenis', 'Nomor', 'Uraian', 'Status'].map((t) => h('th', {}, t)))),
    h('tbody', {}, dok.map((x) => h('tr', {}, h('td', {}, tglPendek(x.tanggal)), h('td', {}, JENIS_DOK[x.jenis] || x.jenis || ''),
      h('td', {}, nomorDok(x)), h('td', {}, x.uraian || ''), h('td', {}, x.status || '')))));
  isi.gantiIsi(
    h('div', { class: 'baris alat-rab' }, pilih),
    h('h2', {}, d.uraian || ''),
    h('p', { class: 'redup', id: 'lacak-volume' }, 'Volume kontrak ' + ang(d.vol_kontrak) + ' ' + (d.satuan || '') +
      ' · terpasang (laporan disetujui) ' + ang(terpasang) + ' ' + (d.satuan || '')),
    terpasang === 0 && adaPakai ? h('div', { class: 'peringatan' }, 'Material sudah dipakai, tetapi belum ada volume terpasang yang disetujui untuk pekerjaan ini. Pastikan mandor melaporkan volumenya di laporan harian, agar pemakaian bisa dibandingkan.') : null,
    kotakTabel(tabel),
    h('p', { class: 'kecil redup' }, 'Wajar untuk terpasang = koefisien analisa × volume terpasang. Besi per diameter: wajar = rincian besi (bersih) × bagian volume terpasang; selisih = sisa potong + boros, merah bila lebih dari ' + ang(sisa) + '%. Selisih pakai bahan lain merah bila boros lebih dari 5%.'),
    h('div', { class: 'kartu pad', id: 'lacak-dokumen' }, h('h3', {}, 'Dokumen'),
      dok.length ? kotakTabel(kartuHP(tabelDok)) : h('p', { class: 'redup' }, 'Belum ada dokumen.')));
}

Object.assign(LAYAR, {
  tabPengadaan, halamanCetakPo, pilihSatuan, faktorDari, satuanDari, padanan, denganBeli, satuanBaris, itemCari,
});
