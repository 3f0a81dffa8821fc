// The revision watch: a screen changed by someone else (or by a change of
// the user's own rights) is drawn again, or a ribbon asks to reload it; and
// the conflict dialog, for a change the server refused because someone
// else's came first.

import { minta, PERMINTAAN } from './peristiwa.js';
import { SAYA, SESI, setSesi } from './sesi.js';
import { $, h } from './unsur.js';
import { diamSelama, pesan } from './pesan.js';
import { adaDialog, dialog } from './dialog.js';
import { api, dalamProyek, REV, sebutanOperasi } from './api.js';
import { gambarUlangDiTempat, isianKetik } from './tempat.js';

/* ------------------------------------------------------------------ */
/* Revision watch                                                       */
/* ------------------------------------------------------------------ */
// The workspace's revision the screen outside the projects was drawn at
// (REV holds the open project's).
const REVR = { lihat: null };
// The revision an answer states, or NaN when it states none: Number() would
// read a missing one as 0, and every later revision as a change since it.
function revisiDari(r) {
  const v = r ? r.revisi : undefined;
  return v === null || v === undefined || v === '' ? NaN : Number(v);
}
// Every project screen asks its revision before it reads what it shows
// (mulaiRevisi): the screen is then at least as new as the revision noted.
// A poll sent before such a look, or answered while one is on its way,
// leaves the revision to it: it would take the screen being drawn for an
// old one and draw it a second time.
let lihatKe = 0, lihatJalan = 0;
export async function mulaiRevisi(id) {
  if (id !== REV.proyek) { REV.proyek = id; REV.lihat = null; }
  lihatKe++;
  lihatJalan++;
  let r;
  try { r = await api('proyek.revisi', { proyek_id: id }); } catch { return; } finally { lihatJalan--; }
  const rev = revisiDari(r);
  if (REV.proyek === id && Number.isFinite(rev)) REV.lihat = rev;
  await akunDiperiksa(r);
}
export function catatRevisiSendiri(rev) {
  if (REV.proyek && REV.lihat !== null && Number(rev) === REV.lihat + 1) REV.lihat = Number(rev);
}
export async function mulaiRevisiRuang() {
  let r;
  try { r = await api('ruang.revisi'); } catch { return; }
  const rev = revisiDari(r);
  if (Number.isFinite(rev)) REVR.lihat = rev;
  await akunDiperiksa(r);
}

// A redraw would throw away what is being typed: a field with the focus (the
// user may have just started), a field that edits a stored value and no
// longer holds it (data-awal), and a field of a new record that holds text
// it was not drawn with.
export function sedangMengetik() {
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
export function hapusPitaRevisi() { document.querySelectorAll('.pita-revisi').forEach((x) => x.remove()); }
export async function segarkanLayar(teks) {
  // A recovery code is shown once: a change seen meanwhile (the reset
  // itself raises the workspace's revision) must not draw the screen over
  // it. Going on from it draws the screen afresh.
  if (document.getElementById('kode-pemulihan')) return;
  await gambarUlangDiTempat(() => minta(PERMINTAAN.GAMBAR_LAYAR));
  hapusPitaRevisi();
  if (teks) pesan(teks);
}
// The conflict dialog: one at a time, however many calls the server
// refuses; no error message shows while it is open (it says what happened).
let BENTROK = null;
function bentrokTerbuka() { return !!(BENTROK && BENTROK.el.isConnected); }
export function dialogBentrok(teks) {
  hapusPitaRevisi();
  if (bentrokTerbuka()) return;
  BENTROK = dialog({
    judul: 'Data sudah diubah orang lain',
    isi: h('p', {}, teks || ''),
    tombol: [{ label: 'Muat ulang', kelas: 'utama', aksi: (tutup) => { tutup(); segarkanLayar(); } }],
    saatTutup: () => { BENTROK = null; },
  });
  diamSelama(BENTROK.el);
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
  if (document.hidden || !SAYA || !REV.proyek || !dalamProyek(REV.proyek) || lihatJalan) return;
  const id = REV.proyek;
  const ke = lihatKe;
  let r;
  try { r = await api('proyek.revisi', { proyek_id: id }); } catch { return; }
  if (ke !== lihatKe) return;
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
    ? siapa + ' baru saja ' + (sebutanOperasi(r.operasi) || 'mengubah data').toLowerCase() + '. Layar diperbarui.'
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
