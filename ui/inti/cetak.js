// Print pages (letterhead, signature block, sheets) and downloads.

import { DESKTOP, lsBaca, lsTulis } from './sesi.js';
import { hariIni10, tglID } from './format.js';
import { $, gantiIsi, h } from './unsur.js';
import { coba, galat, pesan, pesanAksi } from './pesan.js';
import { api } from './api.js';
import { cetakBerlaku, jejak, RUTE_KE } from './rute.js';

/* ------------------------------------------------------------------ */
/* Printing and downloads                                               */
/* ------------------------------------------------------------------ */
const TEMA_CETAK = { resmi: 'Resmi (hitam putih)', garis: 'Penawaran · Garis', blok: 'Penawaran · Blok' };
const WARNA_CETAK = {
  teal: ['Hijau toska', '#0f6b6f'], laut: ['Biru laut', '#1d4e89'], bata: ['Bata', '#9a3b16'], grafit: ['Grafit', '#374151'],
};
export function temaCetak() {
  let v = null;
  try { v = JSON.parse(lsBaca('erp-tema-cetak') || 'null'); } catch { v = null; }
  const tema = v && Object.hasOwn(TEMA_CETAK, v.tema) ? v.tema : 'resmi';
  const warna = v && Object.hasOwn(WARNA_CETAK, v.warna) ? v.warna : 'teal';
  if (!v || tema !== v.tema || warna !== v.warna) return { tema: 'resmi', warna: 'teal' };
  return { tema, warna };
}
export function simpanTemaCetak(t) { lsTulis('erp-tema-cetak', JSON.stringify({ tema: t.tema, warna: t.warna })); }
export function terapkanTema(kertas, t) {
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
export function kopProyek(pt, judul, pr) {
  pr = pr || {};
  return kopDokumen(pt, judul, [['Pekerjaan', pr.nama], ['Lokasi', pr.lokasi], ['Tahun anggaran', pr.tahun], ['Pemberi kerja', pr.pemilik]]);
}
// The line a signer who is not named yet signs above.
const TTD_KOSONG = '(..............................)';
export function ttdBlok(pt, { nama, jabatan, tanggal } = {}) {
  pt = pt || {};
  const tg = tglID(tanggal || hariIni10());
  const penanda = nama ?? pt.direktur;
  return h('div', { class: 'ttd' },
    h('div', {}, (pt.kota || '........') + ', ' + tg),
    h('div', {}, pt.nama || 'Penyedia'),
    h('div', { class: 'ruang' }),
    h('div', { class: 'nama' }, penanda || TTD_KOSONG),
    h('div', {}, jabatan ?? pt.jabatan ?? ''));
}
// One signer's column in a row of signatures (`ttd-deret`): the role, the
// institution, room to sign, the name and a line below it (a position, or
// the payment's voucher). `kecil` sets the institution and that line in
// small type.
export function kolomTtd(peran, instansi, nama, bawah, { kecil = false } = {}) {
  const sel = kecil ? { class: 'kecil' } : {};
  return h('div', { class: 'ttd-blok' }, h('div', {}, peran || ''), h('div', sel, instansi || ''), h('div', { class: 'ruang' }),
    h('div', { class: 'nama' }, nama || TTD_KOSONG), h('div', sel, bawah || ''));
}
export function lembar(dok, isi, { lanskap = false } = {}) {
  return h('section', { class: 'lembar' + (lanskap ? ' lanskap' : ''), 'data-dok': dok }, isi);
}
export function halamanCetakKerangka(kembali, teks, sheets, pilihanAlat, ke = RUTE_KE) {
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
export async function siapCetak(id, judul, ke = RUTE_KE) {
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
export async function unduhB64(berkas, mime) {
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
