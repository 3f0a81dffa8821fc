// Working without a network: the offline ribbon, the ribbon of copies shown
// instead of the server's answers, and the queue of field records sent
// when the signal comes back.

import { lsBaca, lsTulis, SAYA } from './sesi.js';
import { BLN, BULAN, dua } from './format.js';
import { $, h } from './unsur.js';
import { galat, pesan } from './pesan.js';
import { dbAman, dbOp } from './basisdata.js';
import { antreLuring, api } from './api.js';
import { dialog, konfirmasi } from './dialog.js';
import { sedangMengetik, segarkanLayar } from './revisi.js';

/* ------------------------------------------------------------------ */
/* Offline state, copies ribbon, queue of field records                */
/* ------------------------------------------------------------------ */
export const LURING = { aktif: false, salinan: null };
export function tandaLuring(aktif) {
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
export function tandaSalinan(t) {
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
export async function antreSimpan(op, args, { id, label, proyek_id, ikut } = {}) {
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
export async function antreSaya() {
  if (!SAYA) return [];
  return (await antreSemua()).filter((x) => String(x.pemilik) === String(SAYA.id)).sort(urutAntre);
}
const antreTulis = (item) => dbAman('antrean', 'readwrite', (s) => s.put(item));
const antreHapus = (id) => dbAman('antrean', 'readwrite', (s) => s.delete(id));

let SINKRON_JALAN = false;
export async function sinkron(paksa = false) {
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

// The queue's badge is that of whoever holds the session now, and what they
// left waiting is sent.
export function antreIkutSesi() {
  if (SAYA) setTimeout(() => { tandaAntre(); sinkron(false); }, 0);
  else hapusLencanaAntre();
}
function hapusLencanaAntre() { document.querySelectorAll('.lencana-antre').forEach((x) => x.remove()); }
export async function tandaAntre() {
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
// The card of the calls kept on the device for the screen `layar` (one of
// info's antre_luring) of the project, on top of `badan`.
export async function tempelAntre(badan, proyekId, layar) {
  const ops = await antreLuring(layar);
  const milik = (await antreSaya()).filter((x) => String(x.proyek_id) === String(proyekId) &&
    ((x.op && ops.includes(x.op)) || (x.ikut || []).some((f) => ops.includes(Array.isArray(f) ? f[0] : f.op))));
  if (!milik.length || !badan.isConnected) return;
  badan.prepend(h('div', { class: 'kartu pad', 'data-antre': true },
    h('b', {}, milik.length + ' catatan belum terkirim (tersimpan di HP ini)'),
    milik.map((x) => h('div', {}, '• ' + x.label, x.status === 'gagal'
      ? h('span', { style: 'color: var(--bad)' }, ' — ditolak: ' + x.galat) : ' — menunggu sinyal'))));
}
export function nomorBaru(awalan) {
  const b = new Uint8Array(12);
  crypto.getRandomValues(b);
  return awalan + '-' + [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
}
export async function kecilkanFoto(file) {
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
