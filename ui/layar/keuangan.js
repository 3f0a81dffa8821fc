// ---- Finance tab: summary, cash, payables, equipment, petty cash -----------
import { boleh, SAYA } from '../inti/sesi.js';
import { ang, hariIni10, rp } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { nomorBaru } from '../inti/luring.js';
import { kartuAngka } from '../inti/potongan.js';
import { LAYAR, P } from '../inti/rute.js';
import { keuAlat } from './keuangan-alat.js';
import { alamatKeu, angka0, merah, sesudah, teks } from './keuangan-dasar.js';
import { halamanCetakKas, keuKas } from './keuangan-kas.js';
import { keuKasKecil } from './keuangan-kaskecil.js';
import { keuUtang } from './keuangan-utang.js';
import { keuLaba } from './laba.js';
import { keuBorongan } from './upah-borongan.js';
import { keuUpah } from './upah.js';

// The Keuangan tab of a contracted project (#/proyek/{id}/keuangan/{page}):
// its menu by rights and the summary with the social-security card. Each
// other page is drawn into this frame by its own file: the cash page with
// the printed cash voucher (keuangan-kas.js), payables (keuangan-utang.js),
// equipment (keuangan-alat.js), the petty cash the holder uses from a
// phone (keuangan-kaskecil.js), wages (upah.js), piecework
// (upah-borongan.js) and the project's profit (laba.js); their shared
// pieces are in keuangan-dasar.js. Registers tabKeuangan and
// halamanCetakKas (#/proyek/{id}/cetak-kas/{voucher id}).
//
// Every text from the server or a user enters the page as text (h).

/* ------------------------------------------------------------------ */
/* Tab frame                                                            */
/* ------------------------------------------------------------------ */
const L = (b) => boleh(b, 'L');
const MENU = [
  ['ringkas', 'Ringkasan', () => L('kas') || L('absensi')],
  ['kas', 'Kas', () => L('kas')],
  ['utang', 'Utang', () => L('kas')],
  ['upah', 'Upah', () => L('absensi')],
  ['borongan', 'Borongan', () => L('absensi')],
  ['alat', 'Alat', () => ['kas', 'absensi', 'po', 'rap', 'stok'].some(L)],
  ['kaskecil', 'Kas kecil', () => !!(P && P.kas_kecil_saya) || L('kas')],
  ['laba', 'Laba proyek', () => L('rap')],
];
// Pages of the wage and profit screens (upah.js, upah-borongan.js, laba.js).
const HALAMAN_LAIN = { upah: keuUpah, borongan: keuBorongan, laba: keuLaba };

async function tabKeuangan(badan) {
  const pr = (P && P.proyek) || {};
  const pid = pr.id;
  if (pr.tahap !== 'kontrak') {
    badan.gantiIsi(h('div', { class: 'kartu kosong', id: 'keu-belum-kontrak' },
      h('b', {}, 'Keuangan proyek dimulai setelah kontrak'),
      h('p', {}, 'Catat kontrak dulu. Kas, upah, alat, dan laba proyek memakai pekerjaan kontrak dan laporan lapangan.')));
    return undefined;
  }
  // Rights and approval limits may have changed since signing in; a
  // failure keeps the profile the page already has.
  try {
    const r = await api('sesi.saya');
    const u = r && r.pengguna ? r.pengguna : r;
    if (u && SAYA && String(u.id) === String(SAYA.id)) Object.assign(SAYA, u);
  } catch (e) {
    if (e.sesi) return undefined;
  }
  if (!badan.isConnected) return undefined;
  const menu = MENU.filter(([, , syarat]) => syarat());
  if (!menu.length) {
    badan.gantiIsi(h('div', { class: 'kartu kosong', id: 'keu-tanpa-hak' },
      h('p', {}, 'Peran Anda belum punya hak di bagian keuangan.')));
    return undefined;
  }
  const bagian = location.hash.replace(/^#\/?/, '').split('/').slice(3).map((x) => {
    try { return decodeURIComponent(x); } catch { return x; }
  });
  const diminta = bagian[0] || '';
  const hal = menu.some(([k]) => k === diminta) ? diminta : menu[0][0];
  const sub = hal === diminta ? bagian.slice(1) : [];
  const nav = h('div', { class: 'seg sub-keuangan', role: 'navigation', id: 'menu-keuangan' }, menu.map(([k, l]) => h('button', {
    type: 'button', class: k === hal ? 'on' : null, 'aria-current': k === hal ? 'page' : null, 'data-hal': k, 'data-baca': true,
    onclick: () => { location.hash = alamatKeu(pid, k); },
  }, l)));
  const isi = h('div', { class: 'isi-keuangan', id: 'isi-keuangan', 'data-hal': hal });
  badan.gantiIsi(h('div', { class: 'alat-rab bar-keuangan' }, nav), isi);

  const lain = HALAMAN_LAIN[hal];
  if (lain) return lain(isi, nav, sub);
  const f = HALAMAN[hal];
  try {
    return await f(isi, nav, sub, pid);
  } catch (e) {
    // A failing read leaves the page empty; the shell has shown why.
    if (!e.sesi && !e.bentrok && !e.ditampilkan) pesan(e.message || String(e), true);
    if (isi.isConnected && !e.sesi) isi.gantiIsi();
    return undefined;
  }
}

/* ------------------------------------------------------------------ */
/* Summary                                                              */
/* ------------------------------------------------------------------ */
const JUDUL_BPJS = 'Iuran BPJS Ketenagakerjaan jasa konstruksi (JKK + JKM)';
const persen = (x) => ang(x, 2);

async function keuRingkas(isi, nav, sub, pid) {
  const lihatKas = boleh('kas', 'L');
  const [R, U] = await Promise.all([
    lihatKas ? api('keu.ringkas', { proyek_id: pid }) : null,
    boleh('absensi', 'L') ? api('upah.bon_daftar', { proyek_id: pid }) : null,
  ]);
  const UT = lihatKas ? await api('utang.daftar', { proyek_id: pid }) : null;
  let B = null;
  if (lihatKas) {
    try { B = await api('keu.bpjs', { proyek_id: pid }); } catch (e) { if (e.sesi) return; B = null; }
  }
  if (!isi.isConnected) return;
  const bagian = [];
  if (R && angka0(R.tanpa_rekening) > 0) {
    bagian.push(h('div', { class: 'peringatan baris', id: 'keu-tanpa-rekening' },
      h('span', {}, R.tanpa_rekening + ' kas masuk termin (dibayar sebelum versi ini) belum punya rekening. Buka Kas, lalu "Ubah rekening".'),
      h('span', { class: 'spasi' }),
      h('button', { class: 'btn kecil', type: 'button', 'data-baca': true, onclick: () => { location.hash = alamatKeu(pid, 'kas'); } }, 'Ke Kas')));
  }
  const kartu = [];
  if (R) {
    kartu.push(kartuAngka('Kas masuk proyek', rp(R.kas_masuk), 'termin & uang muka diterima, setoran', 'kr-masuk'),
      kartuAngka('Kas keluar proyek', rp(R.kas_keluar), angka0(R.pengajuan) !== 0 ? 'menunggu dibayar ' + rp(R.pengajuan) : 'dibayar', 'kr-keluar'),
      kartuAngka('Posisi kas proyek', merah(rp(R.kas_bersih), angka0(R.kas_bersih) < 0), 'masuk − keluar', 'kr-posisi'));
  }
  if (UT) {
    const r = UT.ringkas || {};
    const lewat = angka0(r.lewat_tempo);
    kartu.push(kartuAngka('Utang rekanan', merah(rp(r.sisa), lewat !== 0), lewat !== 0 ? 'lewat jatuh tempo ' + rp(lewat) : 'belum dibayar', 'kr-utang'),
      kartuAngka('Upah & borongan terutang', rp((UT.upah_belum_dibayar || {}).total), 'termasuk absensi belum dibon', 'kr-upah'));
  } else if (U) {
    kartu.push(kartuAngka('Absensi belum dibon', ang(U.hari_orang_belum, 1) + ' hari-orang',
      teks(U.laporan_belum_diperiksa ?? 0) + ' laporan belum diperiksa', 'kr-absensi'));
  }
  if (R && R.kas_kecil) {
    const kk = R.kas_kecil;
    kartu.push(kartuAngka('Kas kecil (' + teks(kk.pemegang) + ')', rp(kk.saldo),
      angka0(kk.menunggu) !== 0 ? 'bon menunggu ' + rp(kk.menunggu) : 'saldo', 'kr-kaskecil'));
  }
  if (kartu.length) bagian.push(h('div', { class: 'baris kartu-deret', id: 'keu-kartu' }, kartu));
  if (B) bagian.push(kartuBpjs(B, pid));
  bagian.push(h('p', { class: 'bantu' }, 'Kas proyek = uang yang benar-benar masuk/keluar. Laba proyek (prestasi − biaya) ada di menu Laba proyek (hak RAP).'));
  isi.gantiIsi(...bagian);
}

function kartuBpjs(B, pid) {
  const lapis = Array.isArray(B.lapis) ? B.lapis : [];
  const sudah = angka0(B.sudah_dicatat);
  const tombol = boleh('kas', 'I') && sudah === 0 ? h('button', {
    class: 'btn utama', type: 'button', id: 'catat-bpjs', onclick: async (e) => {
      e.currentTarget.disabled = true;
      const t = e.currentTarget;
      try {
        await coba(() => api('kas.simpan', {
          id: nomorBaru('kb'), arah: 'keluar', kategori: 'bpjs', proyek_id: pid, tanggal: hariIni10(), nilai: B.total, keterangan: JUDUL_BPJS,
        }));
      } catch { t.disabled = false; return; }
      await sesudah('Pengajuan pembayaran iuran BPJS dibuat (menunggu persetujuan).');
    },
  }, 'Ajukan pembayaran iuran') : null;
  const baris = (label, nilai, attr = {}) => h('div', { class: 'baris-bpjs', ...attr }, h('span', {}, label), h('span', { class: 'n' }, nilai));
  return h('div', { class: 'kartu pad', id: 'kartu-bpjs' },
    h('h2', {}, JUDUL_BPJS),
    baris('Nilai kontrak tanpa PPN', rp(B.nilai_kontrak_dpp)),
    lapis.map((l) => baris(rp(l.dari) + ' – ' + (l.sampai === null || l.sampai === undefined ? 'ke atas' : rp(l.sampai)) +
      ': JKK ' + persen(l.jkk_persen) + '% + JKM ' + persen(l.jkm_persen) + '% × ' + rp(l.nilai),
    rp(angka0(l.jkk) + angka0(l.jkm)), { class: 'baris-bpjs kecil' })),
    h('div', { class: 'baris-bpjs besar' }, h('span', {}, 'Iuran: JKK ' + rp(B.jkk) + ' + JKM ' + rp(B.jkm)),
      h('span', { class: 'n', id: 'bpjs-total' }, rp(B.total))),
    h('p', { class: 'kecil redup', id: 'bpjs-catatan' }, 'Progresif per lapis — ' + teks(B.acuan) + '. ' +
      (sudah !== 0 ? 'Sudah dicatat: ' + rp(sudah) + '.' : 'Belum dicatat sebagai pengeluaran.')),
    tombol);
}

// The finance pages' own files, each given the project's id.
const HALAMAN = { ringkas: keuRingkas, kas: keuKas, utang: keuUtang, alat: keuAlat, kaskecil: keuKasKecil };

Object.assign(LAYAR, { tabKeuangan, halamanCetakKas });
