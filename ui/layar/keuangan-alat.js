// ---- Finance tab: equipment --------------------------------------------------
import { boleh } from '../inti/sesi.js';
import { ang, rp } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { coba } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { nomorBaru } from '../inti/luring.js';
import { formDialog, pilihan } from '../inti/dialog.js';
import {
  adaAngka, angka0, isianSimpanan, kecil, klikBaris, namaTabel, sesudah, tabel, tanggalIsian, teks, teksIsian,
} from './keuangan-dasar.js';

// The Alat page of the finance tab: the project's rented and own
// equipment with its rate, use and cost from the approved daily reports,
// the names in reports not registered yet, and the equipment dialog.
// Exports keuAlat.
//
// Every text from the server or a user enters the page as text (h).

const CARA_ALAT = { jam: 'per jam', hari: 'per hari', bulan: 'per bulan', lumsum: 'lumsum' };

/* ------------------------------------------------------------------ */
/* Equipment                                                            */
/* ------------------------------------------------------------------ */
export async function keuAlat(isi, nav, sub, pid) {
  const bolehUbah = boleh('kas', 'I') || boleh('po', 'I');
  const D = await api('alat.daftar', { proyek_id: pid });
  if (!isi.isConnected) return;
  const daftar = Array.isArray(D.alat) ? D.alat : [];
  const belum = Array.isArray(D.belum_terdaftar) ? D.belum_terdaftar : [];
  const bagian = [];
  if (belum.length) {
    bagian.push(h('div', { class: 'peringatan baris', id: 'alat-belum-terdaftar' },
      h('span', {}, 'Nama alat di laporan harian yang belum ada di daftar (biayanya belum terhitung): ' +
        belum.map((b) => '"' + teks(b.nama) + '" (' + teks(b.laporan) + ' laporan)').join(', ')),
      bolehUbah ? [h('span', { class: 'spasi' }),
        h('button', { class: 'btn kecil', type: 'button', id: 'alat-daftarkan', onclick: () => dialogAlat(null, pid, teks(belum[0].nama)) }, 'Daftarkan')] : null));
  }
  bagian.push(h('div', { class: 'baris', style: 'margin-bottom:10px' },
    h('span', { class: 'redup' }, 'Biaya alat dihitung dari jam/hari di laporan harian yang disetujui × tarif perjanjian.'),
    h('span', { class: 'spasi' }),
    bolehUbah ? h('button', { class: 'btn utama', type: 'button', id: 'alat-baru', onclick: () => dialogAlat(null, pid) }, '+ Alat') : null));
  const uang = (x) => (adaAngka(x) ? rp(x) : '');
  const baris = daftar.map((a) => {
    const p = a.pakai || {};
    let tarif = '';
    if (adaAngka(a.tarif)) {
      tarif = rp(a.tarif) + ' ' + namaTabel(CARA_ALAT, a.cara) + (angka0(a.jam_min) !== 0 ? ' · min. ' + ang(a.jam_min) + ' jam/hari' : '') +
        (angka0(a.mob) !== 0 ? ' · mob ' + rp(a.mob) : '');
    }
    let pakai = ang(p.jam, 1) + ' jam · ' + ang(p.hari, 0) + ' hari';
    if (adaAngka(p.jam_tagih) && p.jam_tagih !== p.jam) pakai += ' · ditagih ' + ang(p.jam_tagih, 1) + ' jam';
    if (adaAngka(p.bulan)) pakai += ' · ' + ang(p.bulan, 0) + ' bulan';
    const attr = { 'data-id': a.id, class: a.aktif === false ? 'baris-redup' : '' };
    return h('tr', bolehUbah ? klikBaris(() => dialogAlat(a, pid), attr) : attr,
      h('td', {}, h('b', {}, teks(a.nama)), kecil(a.milik === 'sewa' ? (a.rekanan ? 'sewa · ' + teks(a.rekanan) : 'sewa') : 'milik sendiri')),
      h('td', {}, tarif),
      h('td', {}, pakai),
      h('td', { class: 'n' }, uang(a.biaya)),
      h('td', { class: 'n' }, uang(a.ditagih)),
      h('td', { class: 'n' }, adaAngka(a.belum_ditagih) && a.belum_ditagih !== 0 ? rp(a.belum_ditagih) : ''));
  });
  bagian.push(tabel('tabel-alat', ['Alat', 'Tarif', 'Pemakaian', ['Biaya', 'n'], ['Ditagih', 'n'], ['Belum ditagih', 'n']], baris,
    'Belum ada alat. Daftarkan alat sewa/milik sendiri agar jam di laporan harian menjadi biaya.'));
  isi.gantiIsi(...bagian);
}

async function dialogAlat(a, pid, namaAwal = '') {
  let pemasok;
  try { pemasok = await coba(() => api('pengadaan.pemasok')); } catch { return; }
  const rekanan = Array.isArray(pemasok) ? pemasok : [];
  const baru = !a;
  a = a || {};
  const tarif = isianSimpanan('tarif', baru ? null : a.tarif);
  const jamMin = isianSimpanan('jam_min', a.jam_min);
  const mob = isianSimpanan('mob', a.mob);
  const solar = isianSimpanan('solar_jam', a.solar_jam, { placeholder: 'dari brosur/perjanjian; untuk membandingkan pemakaian solar' });
  const medan = [
    ['nama', 'Nama alat (dipilih mandor di laporan harian)', teksIsian('nama', baru ? namaAwal : a.nama, { placeholder: 'mis. Excavator PC200' })],
    ['milik', 'Kepemilikan', pilihan('milik', [['sewa', 'Sewa'], ['sendiri', 'Milik sendiri (tarif internal)']], a.milik || 'sewa')],
    ['rekanan_id', 'Pemilik / penyewa (alat sewa)', pilihan('rekanan_id', [['', '—'], ...rekanan.map((p) => [p.id, teks(p.nama)])], a.rekanan_id || '')],
    ['cara', 'Cara tarif', pilihan('cara', [['jam', 'Per jam (jam dari laporan harian)'], ['hari', 'Per hari dipakai'],
      ['bulan', 'Per bulan (bulan berjalan dihitung penuh)'], ['lumsum', 'Lumsum']], a.cara || 'jam')],
    ['tarif', 'Tarif (Rp)', tarif, 'Dari perjanjian sewa — tidak ada angka bawaan.'],
    ['jam_min', 'Jam minimum per hari (opsional)', jamMin, 'Bila perjanjian menulis minimal jam per hari kerja.'],
    ['mob', 'Mobilisasi + demobilisasi (Rp)', mob],
    ['solar_jam', 'Konsumsi solar menurut data teknis alat (liter per jam kerja, opsional)', solar],
    ['mulai', 'Mulai sewa', tanggalIsian('mulai', a.mulai || '')],
    ['selesai', 'Selesai sewa', tanggalIsian('selesai', a.selesai || '')],
  ];
  if (!baru) medan.push(['aktif', 'Aktif (muncul di laporan HP)', h('input', { type: 'checkbox', name: 'aktif', checked: a.aktif !== false })]);
  const id = baru ? nomorBaru('alat') : a.id;
  const r = await formDialog(baru ? 'Alat proyek baru' : 'Ubah alat', medan, 'Simpan', false, (v) => api('alat.simpan', {
    ...v, tarif: tarif.nilaiKirim('Tarif'), jam_min: jamMin.nilaiKirim('Jam minimum'), mob: mob.nilaiKirim('Mobilisasi'),
    solar_jam: solar.nilaiKirim('Konsumsi solar'), proyek_id: pid, id,
  }));
  if (r) sesudah('Alat disimpan.');
}
