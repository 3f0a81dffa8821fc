// ---- Equipment performance: the "Kinerja alat" tab of the Lapangan page ----
import { ang, pct } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { coba } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kartuHP, kotakTabel } from '../inti/potongan.js';
import { P } from '../inti/rute.js';

// Days, hours, hour meter and fuel per unit from the approved daily
// reports (alat.kinerja), one line per name as the reports spell it.
// Exports tabKinerjaAlat, which the Lapangan tab draws. Every text from the
// server enters the page as text (h).

const angka = (x) => typeof x === 'number' && Number.isFinite(x);
const atau = (x, f) => (angka(x) ? f(x) : '—');

function lebih(x) {
  if (!angka(x)) return '';
  return h('b', {}, (x > 0 ? '+' : '') + pct(x, 1));
}

export async function tabKinerjaAlat(badan) {
  const pid = (P && P.proyek && P.proyek.id) || '';
  let d;
  try { d = await coba(() => api('alat.kinerja', { proyek_id: pid })); } catch { return; }
  if (!badan.isConnected) return;
  const baris = Array.isArray(d && d.alat) ? d.alat : [];
  const catatan = h('p', { class: 'kecil mut' },
    'Dari laporan harian yang disetujui. Utilisasi = jam kerja ÷ (kerja + menganggur + rusak). Konsumsi solar dibanding data teknis alat (diisi di Keuangan › Alat). Selisih HM = HM tercatat − jam kerja dilaporkan.');
  if (!baris.length) {
    badan.gantiIsi(catatan, h('div', { class: 'kartu kosong' }, h('p', {}, 'Belum ada pemakaian alat di laporan harian yang disetujui.')));
    return;
  }
  const kolom = ['Alat', 'Hari', 'Jam kerja', 'Menganggur', 'Rusak', 'Utilisasi', 'HM', 'Selisih HM', 'Solar (l)', 'l/jam', 'Spesifikasi', 'Lebih'];
  const tabel = h('table', { class: 'tbl tbl-kinerja-alat', id: 'tabel-kinerja-alat' },
    h('thead', {}, h('tr', {}, kolom.map((k, i) => h('th', { class: i ? 'n' : null }, k)))),
    h('tbody', {}, baris.map((r) => h('tr', { class: angka(r.solar_lebih_persen) && r.solar_lebih_persen > 0 ? 'baris-ragu' : null },
      h('td', {}, String(r.nama ?? ''), r.terdaftar === false ? h('div', { class: 'kecil mut' }, 'belum terdaftar') : null),
      h('td', { class: 'n' }, atau(r.hari, String)),
      ...[r.jam_kerja, r.jam_idle, r.jam_rusak].map((x) => h('td', { class: 'n' }, atau(x, (v) => ang(v, 3)))),
      h('td', { class: 'n' }, atau(r.utilisasi, (v) => ang(v, 1) + '%')),
      ...[r.hm, r.selisih_hm, r.solar].map((x) => h('td', { class: 'n' }, atau(x, (v) => ang(v, 3)))),
      ...[r.solar_per_jam, r.solar_standar].map((x) => h('td', { class: 'n' }, atau(x, (v) => ang(v, 2)))),
      h('td', { class: 'n' }, lebih(r.solar_lebih_persen))))));
  badan.gantiIsi(catatan, h('div', { class: 'kartu' }, kotakTabel(kartuHP(tabel))));
}
