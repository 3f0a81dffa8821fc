// ---- Finance tab: summary, cash, payables, equipment, petty cash -----------
import { boleh, SAYA } from '../inti/sesi.js';
import { ang, bacaAngkaID, hariIni10, rp, tglID, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { antreSaya, antreSimpan, kecilkanFoto, nomorBaru, tempelAntre } from '../inti/luring.js';
import { kartuAngka, kartuHP, kotakTabel, lencanaSt } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { beritahu, dialog, formDialog, pilihan, tanya } from '../inti/dialog.js';
import { isianItemCari, isianRp, itemRab } from '../inti/isian.js';
import { LAYAR, P } from '../inti/rute.js';
import { segarkanLayar } from '../inti/revisi.js';
import { lembar, siapCetak } from '../inti/cetak.js';
import { keuLaba } from './laba.js';
import { keuBorongan, keuUpah } from './upah.js';

// The Keuangan tab of a contracted project (#/proyek/{id}/keuangan/{page}):
// its menu by rights, the summary with the social-security card, the cash
// page (vouchers, company accounts, cash books), the payables page, the
// equipment page and the petty-cash page that the holder uses from a
// phone; the wage, piecework and profit pages are drawn by their own
// screen files (keuUpah, keuBorongan, keuLaba) into this frame. Also the
// printed cash voucher (#/proyek/{id}/cetak-kas/{voucher id}). Registers
// tabKeuangan, halamanCetakKas and terbilangRupiah; exports STATUS_BON,
// JENIS_REK and bolehSetujui for the wage screens.
//
// Every text from the server or a user enters the page as text (h).

const idE = (x) => encodeURIComponent(x);
const alamatKeu = (pid, hal) => '#/proyek/' + idE(pid) + '/keuangan' + (hal ? '/' + hal : '');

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
// Pages drawn by other screen files (upah.js, laba.js).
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
/* Vocabularies and small pieces                                        */
/* ------------------------------------------------------------------ */
const STATUS_KAS = {
  diajukan: ['Menunggu persetujuan', 'warn'],
  disetujui: ['Disetujui, belum dibayar', 'biru'],
  dibayar: ['Dibayar', 'ok'],
  ditolak: ['Ditolak / batal', 'merah'],
};
export const STATUS_BON = {
  draf: ['Draf', ''],
  diajukan: ['Menunggu persetujuan', 'warn'],
  disetujui: ['Disetujui, belum dibayar', 'biru'],
  dibayar: ['Dibayar', 'ok'],
};
export const JENIS_REK = { bank: 'Bank', kas: 'Kas kantor', kas_kecil: 'Kas kecil proyek' };
const JENIS_BIAYA = { upah: 'Upah', bahan: 'Bahan', alat: 'Alat', subkon: 'Subkon / borongan', lain: 'Lain-lain' };
const CARA_ALAT = { jam: 'per jam', hari: 'per hari', bulan: 'per bulan', lumsum: 'lumsum' };

const teks = (v) => (v === null || v === undefined ? '' : String(v));
const adaAngka = (v) => typeof v === 'number' && Number.isFinite(v);
const angka0 = (v) => (adaAngka(v) ? v : 0);
const strip = (v) => (v === null || v === undefined || v === '' ? '—' : String(v));
const namaTabel = (tabel, k) => (Object.hasOwn(tabel, k) ? tabel[k] : teks(k));
const kecil = (...isi) => h('div', { class: 'kecil redup' }, ...isi);
const merah = (isi, merahkah) => (merahkah ? h('span', { class: 'teks-merah' }, isi) : isi);
const gabung = (daftar) => daftar.filter((x) => x !== null && x !== undefined && x !== '').join(' · ');
const pidAktif = () => (P && P.proyek && P.proyek.id) || '';

// Approval test of a kind of approval limit: the section's approve right,
// or an approval limit of that kind on one of the user's roles.
export function bolehSetujui(jenis, bagian) {
  if (boleh(bagian, 'S')) return true;
  const o = SAYA && Array.isArray(SAYA.otoritas) ? SAYA.otoritas : [];
  return o.includes(jenis);
}

// A stored amount shown in Indonesian notation; while the field still
// shows that text the stored number is sent, not the rounded text.
function isianSimpanan(nama, nilai, { tampilNol = false, ...attr } = {}) {
  const awal = adaAngka(nilai) && (nilai !== 0 || tampilNol) ? ang(nilai, 2) : '';
  const el = isianRp(nama, awal, attr);
  el.nilaiKirim = (label) => {
    if (awal !== '' && el.value === awal) return nilai;
    const n = angkaIsian(el, label);
    return n === undefined ? '' : el.value.trim();
  };
  return el;
}

function tanggalIsian(nama, nilai, attr = {}) {
  return h('input', { class: 'isian', type: 'date', name: nama, value: nilai || '', ...attr });
}
function teksIsian(nama, nilai, attr = {}) {
  return h('input', { class: 'isian', type: 'text', name: nama, value: nilai ?? '', ...attr });
}
// "TTTT-BB-HH" plus a number of days, by the calendar.
function tambahHari(tgl, hari) {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(tgl || '');
  if (!m || !Number.isFinite(Number(hari))) return '';
  const d = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]) + Number(hari)));
  return d.getUTCFullYear() + '-' + String(d.getUTCMonth() + 1).padStart(2, '0') + '-' + String(d.getUTCDate()).padStart(2, '0');
}
// After a change: the page is drawn again from fresh reads, then the
// message shows; a warning of the server follows in its own notice.
async function sesudah(teksPesan, peringatan) {
  await segarkanLayar(teksPesan);
  if (peringatan) beritahu('Perhatian', String(peringatan));
}
function tabel(id, kepala, baris, kosong, attr = {}) {
  const t = h('table', { class: 'tbl', id, ...attr },
    h('thead', {}, h('tr', {}, kepala.map((k) => (Array.isArray(k) ? h('th', { class: k[1] }, k[0]) : h('th', {}, k))))),
    h('tbody', {}, baris.length ? baris : h('tr', {}, h('td', { colspan: String(kepala.length), class: 'redup' }, kosong))));
  return kotakTabel(kartuHP(t), { kolomTetap: false });
}
const klikBaris = (buka, attr = {}) => ({
  tabindex: '0', class: 'bisa-klik' + (attr.class ? ' ' + attr.class : ''), ...Object.fromEntries(Object.entries(attr).filter(([k]) => k !== 'class')),
  onclick: (e) => { if (!e.target.closest('button, a, input, select')) buka(); },
  onkeydown: (e) => { if (e.key === 'Enter' && e.target === e.currentTarget) buka(); },
});

/* ------------------------------------------------------------------ */
/* Amount in words                                                      */
/* ------------------------------------------------------------------ */
const SATUAN = ['', 'satu', 'dua', 'tiga', 'empat', 'lima', 'enam', 'tujuh', 'delapan', 'sembilan', 'sepuluh', 'sebelas'];
function kata(x) {
  if (x <= 0) return '';
  if (x < 12) return SATUAN[x];
  if (x < 20) return kata(x - 10) + ' belas';
  if (x < 100) return kata(Math.floor(x / 10)) + ' puluh ' + kata(x % 10);
  if (x < 200) return 'seratus ' + kata(x - 100);
  if (x < 1000) return kata(Math.floor(x / 100)) + ' ratus ' + kata(x % 100);
  if (x < 2000) return 'seribu ' + kata(x - 1000);
  if (x < 1e6) return kata(Math.floor(x / 1000)) + ' ribu ' + kata(x % 1000);
  if (x < 1e9) return kata(Math.floor(x / 1e6)) + ' juta ' + kata(x % 1e6);
  if (x < 1e12) return kata(Math.floor(x / 1e9)) + ' miliar ' + kata(x % 1e9);
  return kata(Math.floor(x / 1e12)) + ' triliun ' + kata(x % 1e12);
}
function terbilangRupiah(nilai) {
  const n = Math.round(Math.abs(Number(nilai)));
  if (!Number.isFinite(n) || n === 0) return 'nol rupiah';
  const s = (kata(n).replace(/\s+/g, ' ').trim() + ' rupiah');
  return s.charAt(0).toUpperCase() + s.slice(1);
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

/* ------------------------------------------------------------------ */
/* Cash page: vouchers, accounts, cash books                            */
/* ------------------------------------------------------------------ */
// The accounts panel stays as the user left it while the page redraws.
const PANEL_REKENING = new Set();
const namaRekening = (r) => teks(r.nama) + ' (' + namaTabel(JENIS_REK, r.jenis) + ') — saldo ' + rp(r.saldo);
const rekeningOperasi = (daftar) => daftar.filter((r) => r.aktif && r.jenis !== 'kas_kecil');

async function keuKas(isi, nav, sub, pid) {
  const bolehIsi = boleh('kas', 'I');
  const [D, RK] = await Promise.all([api('kas.daftar', { proyek_id: pid }), api('kas.rekening')]);
  if (!isi.isConnected) return;
  const semua = Array.isArray(RK && RK.rekening) ? RK.rekening : [];
  const pengguna = Array.isArray(RK && RK.pengguna) ? RK.pengguna : [];
  if (sub[0] === 'rekening') PANEL_REKENING.add(pid);
  const panel = h('div', { id: 'panel-rekening', hidden: !PANEL_REKENING.has(pid) }, panelRekening(semua, pengguna, pid, bolehIsi));
  const baru = (arah) => dialogKasBaru(arah, D, semua, pid);
  const alat = h('div', { class: 'baris alat-kas', style: 'margin-bottom:10px' },
    h('span', { class: 'redup' }, 'Transaksi kas proyek ini (masuk, pengajuan pembayaran, pindah kas, bon kas kecil).'),
    h('span', { class: 'spasi' }),
    h('button', {
      class: 'btn', type: 'button', id: 'tombol-rekening', 'data-baca': true, onclick: () => {
        panel.hidden = !panel.hidden;
        if (panel.hidden) PANEL_REKENING.delete(pid); else PANEL_REKENING.add(pid);
      },
    }, 'Rekening'),
    bolehIsi ? [
      h('button', { class: 'btn', type: 'button', id: 'kas-pindah', onclick: () => baru('pindah') }, 'Pindah kas'),
      h('button', { class: 'btn', type: 'button', id: 'kas-masuk', onclick: () => baru('masuk') }, '+ Kas masuk'),
      h('button', { class: 'btn utama', type: 'button', id: 'kas-keluar', onclick: () => baru('keluar') }, '+ Pengajuan pembayaran'),
    ] : null);
  isi.gantiIsi(alat, panel, tabelKas(Array.isArray(D.kas) ? D.kas : [], pid));
}

// `ganti_id` links a paid voucher to the mirror that reversed it, and a
// rejected bon to the bon that corrected it.
const dibalik = (k) => k.status === 'dibayar' && !!k.ganti_id;
function uraianKas(k) {
  const tanda = dibalik(k) ? 'dibalik' : k.status === 'ditolak' && k.ganti_id ? 'sudah diperbaiki' : null;
  const bawah = gabung([k.keterangan ? teks(k.kategori_nama) : null, k.pihak, k.pekerjaan,
    k.sumber === 'bon_kk' ? 'bon kas kecil ' + teks(k.pembuat) : null, tanda, k.status_catatan]);
  return [h('b', {}, teks(k.keterangan || k.kategori_nama)), bawah ? kecil(bawah) : null];
}
// A project's vouchers may run into thousands: drawn in slices as they
// come into view.
function tabelKas(daftar, pid) {
  const baris = (k) => {
    const pindah = k.arah === 'pindah';
    const redup = k.ganti_id || k.sumber === 'balik';
    return h('tr', klikBaris(() => dialogKas(k.id, pid), { 'data-id': k.id, class: redup ? 'baris-redup' : '' }),
      h('td', { class: 'tgl' }, tglPendek(k.tanggal)),
      h('td', {}, k.nomor || '—'),
      h('td', {}, uraianKas(k)),
      h('td', {}, pindah ? teks(k.rekening) + ' → ' + teks(k.rekening_ke_nama)
        : (k.rekening ? teks(k.rekening) : h('span', { class: 'teks-merah' }, 'belum ditentukan'))),
      h('td', {}, lencanaSt(STATUS_KAS, k.status)),
      h('td', { class: 'n' }, k.arah === 'masuk' ? rp(k.nilai) : ''),
      h('td', { class: 'n' + (pindah ? ' redup' : '') }, k.arah === 'masuk' ? '' : rp(k.nilai)));
  };
  // What a voucher's row shows, for the browser's find over rows not drawn yet.
  const teksBaris = (k) => [tglPendek(k.tanggal), k.nomor, k.keterangan, k.kategori_nama, k.pihak, k.pekerjaan, k.rekening,
    k.rekening_ke_nama, (STATUS_KAS[k.status] || [k.status])[0], rp(k.nilai)].map(teks).join(' ');
  return tabel('tabel-kas', ['Tanggal', 'Nomor', 'Uraian', 'Rekening', 'Status', ['Masuk', 'n'], ['Keluar', 'n']],
    daftar.length ? [daftarBertahap(daftar, baris, { teks: teksBaris }).isi] : [], 'Belum ada transaksi kas untuk proyek ini.');
}

function panelRekening(semua, pengguna, pid, bolehIsi) {
  const baris = semua.map((r) => h('tr', { 'data-id': r.id, class: r.aktif ? null : 'baris-redup' },
    h('td', {}, h('b', {}, teks(r.nama)), r.nomor ? kecil(gabung([r.bank, r.nomor])) : null),
    h('td', {}, namaTabel(JENIS_REK, r.jenis), r.jenis === 'kas_kecil' && r.proyek ? kecil(teks(r.proyek)) : null),
    h('td', {}, teks(r.pemegang)),
    h('td', { class: 'n' }, merah(rp(r.saldo), angka0(r.saldo) < 0)),
    h('td', { class: 'aksi' },
      h('button', { class: 'btn kecil', type: 'button', 'data-baca': true, onclick: () => bukuKas(r) }, 'Buku kas'),
      bolehIsi ? ' ' : null,
      bolehIsi ? h('button', { class: 'btn kecil', type: 'button', onclick: () => dialogRekening(r, pengguna, pid) }, 'Ubah') : null)));
  return h('div', { class: 'kartu pad', id: 'kartu-rekening' },
    h('h2', {}, 'Rekening perusahaan'),
    tabel('tabel-rekening', ['Rekening', 'Jenis', 'Pemegang', ['Saldo', 'n'], ''], baris, 'Belum ada rekening.'),
    bolehIsi ? h('div', { class: 'baris', style: 'margin-top:8px' },
      h('button', { class: 'btn', type: 'button', id: 'rekening-baru', onclick: () => dialogRekening(null, pengguna, pid) }, '+ Rekening')) : null);
}

async function bukuKas(r) {
  let D;
  try { D = await coba(() => api('kas.daftar', { rekening_id: r.id })); } catch { return; }
  const rek = D.rekening || r;
  const saldoAwal = h('tr', { class: 'saldo-awal' }, h('td', { class: 'tgl' }, tglPendek(rek.saldo_tanggal)), h('td', {}, ''),
    h('td', {}, 'Saldo awal'), h('td', { class: 'n' }, ''), h('td', { class: 'n' }, ''), h('td', { class: 'n' }, rp(rek.saldo_awal)));
  // Drawn in slices, like the vouchers: a year's book holds thousands.
  const dibayar = (Array.isArray(D.kas) ? D.kas : []).filter((k) => k.status === 'dibayar');
  const baris = (k) => {
    const m = angka0(k.mutasi);
    return h('tr', { 'data-id': k.id },
      h('td', { class: 'tgl' }, tglPendek(k.tanggal)),
      h('td', {}, teks(k.nomor)),
      h('td', {}, k.keterangan ? teks(k.keterangan) : teks(k.kategori_nama) + (k.pihak ? ' — ' + teks(k.pihak) : '')),
      h('td', { class: 'n' }, m > 0 ? rp(m) : ''),
      h('td', { class: 'n' }, m < 0 ? rp(-m) : ''),
      h('td', { class: 'n' }, merah(rp(k.saldo), angka0(k.saldo) < 0)));
  };
  dialog({
    judul: 'Buku kas ' + teks(rek.nama), lebar: true,
    isi: tabel('tabel-buku-kas', ['Tanggal', 'Nomor', 'Uraian', ['Masuk', 'n'], ['Keluar', 'n'], ['Saldo', 'n']],
      [saldoAwal, daftarBertahap(dibayar, baris, {
        teks: (k) => [tglPendek(k.tanggal), k.nomor, k.keterangan, k.kategori_nama, k.pihak, rp(Math.abs(angka0(k.mutasi))), rp(k.saldo)].map(teks).join(' '),
      }).isi], ''),
    tombol: [{ label: 'Tutup', aksi: (t) => t() }],
  });
}

function dialogKasBaru(arah, D, semua, pid) {
  const operasi = rekeningOperasi(semua);
  if ((arah === 'masuk' || arah === 'pindah') && !operasi.length) {
    beritahu('Belum ada rekening', 'Tambah rekening bank/kas kantor dulu (tombol Rekening).');
    return;
  }
  const aktif = semua.filter((r) => r.aktif);
  const medan = [];
  let judul;
  if (arah === 'pindah') {
    judul = 'Pindah kas antar rekening';
    const kk = aktif.find((r) => r.jenis === 'kas_kecil' && r.proyek_id === pid);
    medan.push(['rekening_id', 'Dari rekening', pilihan('rekening_id', aktif.map((r) => [r.id, namaRekening(r)]))],
      ['rekening_ke', 'Ke rekening', pilihan('rekening_ke', aktif.map((r) => [r.id, namaRekening(r)]), kk ? kk.id : '')]);
  } else if (arah === 'masuk') {
    judul = 'Kas masuk';
    medan.push(['rekening_id', 'Masuk ke rekening', pilihan('rekening_id', operasi.map((r) => [r.id, namaRekening(r)]))],
      ['kategori', 'Jenis', pilihan('kategori', (D.kategori_masuk || []).map((k) => [k.kode, k.nama]))]);
  } else {
    judul = 'Pengajuan pembayaran';
    medan.push(['kategori', 'Untuk', pilihan('kategori', (D.kategori_keluar || []).filter((k) => k.kode !== 'utang').map((k) => [k.kode, k.nama]), 'lain'),
      'Pembayaran tagihan rekanan (PO / sewa) dari menu Utang; upah dari bon upah.'],
    ['pihak', 'Dibayar kepada', teksIsian('pihak', '')]);
  }
  medan.push(['tanggal', 'Tanggal', tanggalIsian('tanggal', hariIni10())],
    ['nilai', 'Nilai (Rp)', isianRp('nilai', '')],
    ['keterangan', 'Keterangan', teksIsian('keterangan', '', arah === 'pindah' ? { placeholder: 'mis. isi kas kecil minggu ke-2' } : {})],
    ['bukti', 'Nomor bukti / nota', teksIsian('bukti', '')]);
  const id = nomorBaru('kas');
  formDialog(judul, medan, 'Simpan', false, async (v) => {
    angkaIsian(medan.find((m) => m[0] === 'nilai')[2], 'Nilai');
    return api('kas.simpan', { ...v, id, arah, proyek_id: pid });
  }).then((r) => {
    if (!r) return;
    const teksPesan = arah === 'keluar' ? 'Pengajuan pembayaran dibuat — menunggu persetujuan.'
      : r.sudah ? 'Transaksi ini sudah tercatat sebelumnya.' : 'Tercatat ' + teks(r.nomor) + '.';
    sesudah(teksPesan, r.peringatan);
  });
}

function dialogRekening(r, pengguna, pid) {
  const baru = !r;
  const jenis = pilihan('jenis', [['bank', 'Bank'], ['kas', 'Kas kantor (tunai)'], ['kas_kecil', 'Kas kecil proyek ini (dipegang satu orang)']], r ? r.jenis : 'bank');
  // The kind of a stored account never changes.
  if (!baru) jenis.disabled = true;
  const saldo = isianSimpanan('saldo_awal', r ? r.saldo_awal : null, { tampilNol: true });
  const aktif = h('input', { type: 'checkbox', name: 'aktif', checked: r ? r.aktif !== false : true });
  const medan = [
    ['nama', 'Nama rekening', teksIsian('nama', r ? r.nama : '', { placeholder: 'mis. BRI Giro proyek, Kas kantor' })],
    ['jenis', 'Jenis', jenis],
    ['bank', 'Bank', teksIsian('bank', r ? r.bank : '')],
    ['nomor', 'Nomor rekening', teksIsian('nomor', r ? r.nomor : '')],
    ['pemegang_id', 'Pemegang kas kecil', pilihan('pemegang_id', [['', '—'], ...pengguna.map((u) => [u.id, teks(u.nama)])], r ? r.pemegang_id : ''),
      'Hanya untuk kas kecil: orang ini mencatat bon dari HP.'],
    ['saldo_awal', 'Saldo awal (Rp)', saldo, 'Bank/kas kantor: saldo pada tanggal di bawah. Kas kecil diisi lewat Pindah kas.'],
    ['saldo_tanggal', 'Tanggal saldo awal', tanggalIsian('saldo_tanggal', r ? r.saldo_tanggal || '' : hariIni10())],
  ];
  if (!baru) medan.push(['aktif', 'Aktif', aktif]);
  const id = r ? r.id : nomorBaru('rek');
  formDialog(baru ? 'Rekening baru' : 'Ubah rekening', medan, 'Simpan', false, async (v) => {
    const kirim = { ...v, id, saldo_awal: saldo.nilaiKirim('Saldo awal') };
    // A stored petty cash keeps its own project: editing it from
    // another project's page must not move it there.
    if (v.jenis === 'kas_kecil') kirim.proyek_id = r && r.proyek_id ? r.proyek_id : pid;
    else kirim.proyek_id = null;
    return api('kas.rekening_simpan', kirim);
  }).then((x) => { if (x) sesudah('Rekening disimpan.'); });
}

/* ------------------------------------------------------------------ */
/* Voucher dialog                                                       */
/* ------------------------------------------------------------------ */
function judulKas(k) {
  const j = k.sumber === 'bon_kk' ? 'Bon kas kecil' : k.arah === 'masuk' ? 'Kas masuk' : k.arah === 'pindah' ? 'Pindah kas' : 'Kas keluar';
  return j + (k.nomor ? ' ' + k.nomor : '');
}
function garis(label, nilai, attr = {}) {
  return [h('div', { class: 'l' }, label), h('div', attr, strip(nilai))];
}
async function pilihRekeningBayar() {
  const RK = await coba(() => api('kas.rekening'));
  return rekeningOperasi(Array.isArray(RK && RK.rekening) ? RK.rekening : []);
}

async function dialogKas(id, pid, selesai = sesudah) {
  let k;
  try { k = await coba(() => api('kas.baca', { id })); } catch { return; }
  pid = pid || k.proyek_id || pidAktif();
  const bon = k.sumber === 'bon_kk';
  const pindah = k.arah === 'pindah';
  const bolehIsi = boleh('kas', 'I');
  const setuju = bolehSetujui('kas', 'kas');
  const foto = h('div', { class: 'foto-kas' });
  const badan = [
    h('div', { style: 'margin-bottom:8px' }, lencanaSt(STATUS_KAS, k.status)),
    h('div', { class: 'rincian-kas' },
      garis('Nilai', rp(k.nilai)), garis('Tanggal', tglPendek(k.tanggal)), garis('Kategori', k.kategori_nama || k.kategori),
      garis('Rekening', pindah ? teks(k.rekening) + ' → ' + teks(k.rekening_ke_nama) : k.rekening),
      k.pihak ? garis('Kepada / dari', k.pihak) : null,
      k.pekerjaan ? garis('Pekerjaan', k.pekerjaan) : null,
      garis('Keterangan', k.keterangan),
      k.bukti ? garis('Bukti', k.bukti) : null,
      garis('Dibuat', k.pembuat),
      k.setuju_oleh ? garis(k.status === 'ditolak' ? 'Diperiksa' : 'Disetujui', k.setuju_oleh) : null),
    k.status_catatan ? h('p', { class: 'teks-merah' }, teks(k.status_catatan)) : null,
    foto,
    bon && k.status === 'diajukan' && angka0(k.foto) === 0 && SAYA && String(k.pembuat_id) === String(SAYA.id)
      ? h('p', {}, tombolFotoUlang(k, async () => { if (d) d.tutup(); await selesai('Foto nota terkirim.'); })) : null,
    k.status === 'dibayar' && !pindah
      ? h('p', {}, h('a', { href: '#/proyek/' + idE(pid) + '/cetak-kas/' + idE(k.id), id: 'cetak-bukti-kas' }, 'Cetak bukti kas')) : null,
  ];
  if (angka0(k.foto) > 0) {
    api('kas.foto', { kas_id: k.id }).then((daftar) => {
      foto.gantiIsi(...(Array.isArray(daftar) ? daftar : []).map((f) =>
        h('img', { src: 'data:' + teks(f.mime) + ';base64,' + teks(f.data), alt: 'Foto nota', style: 'max-height:260px; max-width:100%' })));
    }).catch(() => {});
  }
  let d;
  const ubah = async (aksi, tambahan, teksPesan) => {
    const r = await api('kas.status', { id: k.id, aksi, ...tambahan });
    if (d) d.tutup();
    await selesai(teksPesan, r && r.peringatan);
    return r;
  };
  const alasan = (judul, label, aksi, teksPesan, wajib) => tanya(judul, label, '', async (t) => {
    if (!t) {
      if (wajib) throw new Error('Alasan wajib diisi.');
      return;
    }
    await ubah(aksi, { catatan: t }, teksPesan);
  });
  const tombol = [{ label: 'Tutup', aksi: (t) => t() }];
  if (k.status === 'diajukan' && setuju) {
    tombol.push({ label: 'Tolak…', aksi: () => alasan('Tolak pengajuan', 'Alasan', 'tolak', 'Ditolak.', true) });
    tombol.push({
      label: 'Setujui', kelas: 'utama', aksi: async () => {
        try {
          await ubah('setujui', {}, bon ? 'Bon disetujui (tercatat keluar dari kas kecil).' : 'Disetujui.');
        } catch (e) {
          if (e.bentrok || e.sesi) return;
          // A refusal (someone was first, a limit) leaves this voucher as the
          // server holds it: the list is drawn again under the refusal.
          if (!e.putus) { d.tutup(); await selesai(); }
          pesan(e.message || String(e), true);
        }
      },
    });
  }
  if ((k.status === 'diajukan' || k.status === 'disetujui') && bolehIsi && !bon) {
    tombol.push({ label: 'Batalkan…', aksi: () => alasan('Batalkan pengajuan', 'Alasan', 'batal', 'Dibatalkan.', false) });
  }
  if (k.status === 'disetujui' && bolehIsi) {
    tombol.push({
      label: 'Catat dibayar…', kelas: 'utama', aksi: async () => {
        d.tutup();
        let rek;
        try { rek = await pilihRekeningBayar(); } catch { return; }
        formDialog('Pembayaran', [
          ['rekening_id', 'Dari rekening', pilihan('rekening_id', rek.map((r) => [r.id, teks(r.nama) + ' — saldo ' + rp(r.saldo)]), k.rekening_id)],
          ['tanggal', 'Tanggal dibayar', tanggalIsian('tanggal', hariIni10())],
          ['bukti', 'Nomor bukti transfer / kuitansi', teksIsian('bukti', k.bukti)],
        ], 'Catat dibayar', false, (v) => ubah('bayar', v, 'Pembayaran dicatat.'));
      },
    });
  }
  if (k.status === 'dibayar' && k.sumber === 'termin' && bolehIsi) {
    tombol.push({
      label: 'Ubah rekening…', aksi: async () => {
        d.tutup();
        let rek;
        try { rek = await pilihRekeningBayar(); } catch { return; }
        formDialog('Rekening penerimaan termin', [
          ['rekening_id', 'Rekening', pilihan('rekening_id', rek.map((r) => [r.id, teks(r.nama)]), k.rekening_id)],
        ], 'Simpan', false, (v) => ubah('rekening', v, 'Rekening diubah.'));
      },
    });
  }
  if (k.status === 'dibayar' && !k.ganti_id && k.sumber !== 'balik' && k.sumber !== 'termin' && boleh('kas', 'S')) {
    tombol.push({
      label: 'Balik transaksi…', kelas: 'bahaya',
      aksi: () => alasan('Balik transaksi yang sudah dibayar', 'Alasan (tercatat; transaksi pembalik dibuat hari ini)', 'balik', 'Transaksi dibalik.', false),
    });
  }
  d = dialog({ judul: judulKas(k), isi: badan, tombol });
}

// A receipt photo that failed after its bon was stored is sent again by
// its maker, from the bon's row or from the opened bon.
function tombolFotoUlang(k, lanjut) {
  const berkas = h('input', {
    type: 'file', accept: 'image/*', capture: 'environment', hidden: true, 'data-foto-ulang': k.id, onchange: async () => {
      const f = berkas.files && berkas.files[0];
      berkas.value = '';
      if (!f) return;
      if (f.type && !f.type.startsWith('image/')) { pesan('Itu bukan foto. Pilih foto nota.', true); return; }
      let foto;
      try { foto = await kecilkanFoto(f); } catch {
        pesan('Foto tidak terbaca (HEIC iPhone? ubah Kamera › Format ke "Paling Kompatibel").', true);
        return;
      }
      try {
        await coba(() => api('kaskecil.foto', { kas_id: k.id, id: idFoto(k.id), mime: 'image/jpeg', data: foto.b64 }));
      } catch { return; }
      await lanjut();
    },
  });
  return [h('button', { class: 'btn kecil', type: 'button', onclick: () => berkas.click() }, 'Kirim foto nota'), berkas];
}

/* ------------------------------------------------------------------ */
/* Payables                                                             */
/* ------------------------------------------------------------------ */
async function keuUtang(isi, nav, sub, pid) {
  const bolehIsi = boleh('kas', 'I');
  const D = await api('utang.daftar', { proyek_id: pid });
  if (!isi.isConnected) return;
  const r = D.ringkas || {};
  const upah = D.upah_belum_dibayar || {};
  const lewat = angka0(r.lewat_tempo);
  const bagian = [h('div', { class: 'baris kartu-deret', id: 'utang-kartu' },
    kartuAngka('Sisa utang rekanan', rp(r.sisa), 'faktur tercatat, belum dibayar', 'ku-sisa'),
    kartuAngka('Lewat jatuh tempo', merah(rp(lewat), lewat !== 0), null, 'ku-lewat'),
    kartuAngka('Upah & borongan terutang', rp(upah.total), 'absensi belum dibon ' + teks(upah.absensi_belum_dibon ?? 0), 'ku-upah'))];

  const semuaPo = Array.isArray(D.belum_ditagih_po) ? D.belum_ditagih_po : [];
  // Orders whose recorded bills exceed the goods kept (received less
  // returned) stand apart: they have nothing left to bill.
  const lebih = semuaPo.filter((p) => angka0(p.lebih_tagih) > 0.5);
  const po = semuaPo.filter((p) => angka0(p.lebih_tagih) <= 0.5);
  // Each figure named as what it holds: the goods kept carry their share of
  // the shipping and the PPN; a return took its goods and their shipping
  // share off the base.
  const diterimaPo = (p) => {
    const retur = angka0(p.diretur_dpp) > 0;
    return 'barang diterima' + (retur ? ' setelah retur ' : ' ') + rp(p.diterima_nilai) +
      ' (termasuk ongkir sebanding' + (angka0(p.ppn_persen) > 0 ? ' dan PPN' : '') + ')' +
      (retur ? '; retur mengurangi DPP ' + rp(adaAngka(p.diretur_dpp_total) ? p.diretur_dpp_total : p.diretur_dpp) +
        ' (barang ' + rp(p.diretur_dpp) + ' + ongkir sebanding)' : '');
  };
  const alat = Array.isArray(D.belum_ditagih_alat) ? D.belum_ditagih_alat : [];
  if (po.length || alat.length) {
    const ujung = (label, nilai, buka) => (bolehIsi
      ? h('button', { class: 'btn kecil', type: 'button', onclick: buka }, label + ' ' + rp(nilai))
      : h('b', {}, rp(nilai)));
    bagian.push(h('div', { class: 'kartu pad', id: 'belum-ditagih' },
      h('h2', {}, 'Sudah diterima / dipakai, belum ada fakturnya'),
      po.map((p) => h('div', { class: 'baris baris-tagih', 'data-po': p.po_id },
        h('span', {}, 'PO ' + teks(p.po_nomor) + ' — ' + teks(p.pemasok) + ': ' + diterimaPo(p) + ', sudah ditagih ' + rp(p.sudah_ditagih)),
        h('span', { class: 'spasi' }), ujung('Catat faktur', p.usul_nilai, () => dialogTagihan({ po_id: p.po_id }, pid)))),
      alat.map((a) => h('div', { class: 'baris baris-tagih', 'data-alat': a.id },
        h('span', {}, 'Sewa ' + teks(a.nama) + ' — ' + teks(a.rekanan) + ': hitungan pemakaian ' + rp(a.biaya) + ', sudah ditagih ' + rp(a.ditagih)),
        h('span', { class: 'spasi' }), ujung('Catat tagihan', a.belum_ditagih, () => dialogTagihan({ alat_id: a.id }, pid))))));
  }
  if (lebih.length) {
    bagian.push(h('div', { class: 'kartu pad peringatan', id: 'lebih-ditagih' },
      h('h2', {}, 'Tagihan PO melebihi barang yang tersisa'),
      lebih.map((p) => h('div', { class: 'baris-tagih', 'data-po': p.po_id },
        h('div', {}, 'PO ' + teks(p.po_nomor) + ' — ' + teks(p.pemasok) + ': ' + diterimaPo(p) + ', sudah ditagih ' + rp(p.sudah_ditagih) + '; lebih ditagih ' + rp(p.lebih_tagih) + '.'),
        h('div', { class: 'kecil redup' }, 'Koreksi: batalkan faktur yang terlalu besar (buka fakturnya di daftar bawah) lalu catat ulang senilai barang yang tersisa; bila sudah dibayar, minta pemasok mengembalikan ' + rp(p.lebih_tagih) + ' atau memotongnya dari tagihan berikutnya.')))));
  }
  if (bolehIsi) {
    bagian.push(h('div', { class: 'baris', style: 'margin:10px 0' }, h('span', { class: 'spasi' }),
      h('button', { class: 'btn', type: 'button', id: 'tagihan-lain', onclick: () => dialogTagihan({}, pid) }, '+ Tagihan rekanan lain')));
  }
  const daftar = Array.isArray(D.utang) ? D.utang : [];
  bagian.push(tabel('tabel-utang', ['Faktur', 'Rekanan', 'Jatuh tempo', ['Nilai', 'n'], ['Dibayar', 'n'], ['Sisa', 'n']], daftar.map((u) => {
    const batal = u.status === 'batal';
    const lewatHari = adaAngka(u.lewat_hari) ? u.lewat_hari : null;
    return h('tr', klikBaris(() => detailTagihan(u, pid), { 'data-id': u.id, class: batal ? 'baris-redup' : '' }),
      h('td', {}, h('b', {}, teks(u.nomor)), kecil(gabung([jenisTagihan(u, true), batal ? 'batal' : u.lunas ? 'lunas' : null]))),
      h('td', {}, teks(u.rekanan)),
      h('td', {}, lewatHari !== null ? [h('span', { class: 'teks-merah' }, tglPendek(u.jatuh_tempo)), h('div', { class: 'kecil teks-merah' }, 'lewat ' + lewatHari + ' hari')]
        : (u.jatuh_tempo ? tglPendek(u.jatuh_tempo) : '—')),
      h('td', { class: 'n' }, rp(u.nilai)),
      h('td', { class: 'n' }, rp(u.dibayar), angka0(u.proses) !== 0 ? kecil('diajukan ' + rp(u.proses)) : null),
      h('td', { class: 'n' }, rp(u.sisa)));
  }), 'Belum ada tagihan rekanan.'));

  const bon = Array.isArray(upah.bon) ? upah.bon : [];
  const opname = Array.isArray(upah.opname) ? upah.opname : [];
  if (bon.length || opname.length) {
    const baris = (label, nilai) => h('div', { class: 'baris-bpjs' }, h('span', {}, label), h('span', { class: 'n' }, rp(nilai)));
    bagian.push(h('div', { class: 'kartu pad', id: 'upah-belum-dibayar' },
      h('h2', {}, 'Upah & borongan belum dibayar'),
      bon.map((b) => baris('Bon upah ' + teks(b.nomor) + ' (s.d. ' + tglPendek(b.sd) + ') — ' +
        (Object.hasOwn(STATUS_BON, b.status) ? STATUS_BON[b.status][0] : teks(b.status)), b.dibayar)),
      opname.map((o) => baris('Opname ' + teks(o.nomor) + ' ' + teks(o.borongan) + ' — ' + teks(o.rekanan), o.tagihan))));
  }
  bagian.push(h('p', { class: 'bantu' }, 'PPN masukan proyek ber-PPN (perusahaan PKP) dapat dikreditkan (UU PPN Ps. 9) — tidak dihitung sebagai biaya di laporan laba.'));
  isi.gantiIsi(...bagian);
}

// "PO 012", "sewa Excavator" or the cost kind; the detail writes "Sewa".
function jenisTagihan(u, daftar) {
  if (u.jenis === 'po') return 'PO ' + teks(u.po_nomor);
  if (u.jenis === 'sewa') return (daftar ? 'sewa ' : 'Sewa ') + teks(u.alat);
  return namaTabel(JENIS_BIAYA, u.kategori);
}

async function dialogTagihan({ po_id: poId, alat_id: alatId }, pid) {
  const jenis = poId ? 'po' : alatId ? 'sewa' : 'lain';
  let pemasok, U = {};
  try {
    [pemasok, U] = await coba(() => Promise.all([api('pengadaan.pemasok'),
      jenis === 'lain' ? {} : api('utang.usul', poId ? { po_id: poId } : { alat_id: alatId })]));
  } catch { return; }
  const rekanan = (Array.isArray(pemasok) ? pemasok : (pemasok && pemasok.pemasok) || []).filter((p) => p.aktif !== false);
  U = U || {};
  const tanggal = tanggalIsian('tanggal', hariIni10());
  const tempo = tanggalIsian('jatuh_tempo', '');
  const tempoHari = adaAngka(U.tempo_hari) ? U.tempo_hari : null;
  const isiTempo = () => { if (tempoHari !== null) tempo.value = tambahHari(tanggal.value, tempoHari); };
  tanggal.addEventListener('change', isiTempo);
  tanggal.addEventListener('input', isiTempo);
  isiTempo();
  const dpp = isianSimpanan('dpp', adaAngka(U.usul_dpp) ? U.usul_dpp : 0, { tampilNol: true });
  const ppn = isianSimpanan('ppn', adaAngka(U.usul_ppn) ? U.usul_ppn : 0, { tampilNol: true });
  let bantuDpp = null;
  if (U.diterima_dpp !== undefined && U.diterima_dpp !== null) {
    bantuDpp = 'Usulan = barang diterima' + (angka0(U.diretur_dpp) > 0 ? ' setelah retur' : '') + ' ' + rp(U.diterima_dpp) +
      ' (DPP, sudah termasuk ongkir sebanding) − sudah ditagih. Total PO ' + rp(U.total_po) + '.';
  } else if (U.usul_dpp !== undefined && U.usul_dpp !== null) {
    bantuDpp = 'Usulan = hitungan pemakaian alat ' + rp(U.biaya) + ' − sudah ditagih ' + rp(U.ditagih) + '.';
  }
  const medan = [];
  if (jenis === 'lain') {
    medan.push(['rekanan_id', 'Rekanan', pilihan('rekanan_id', [['', '— pilih —'], ...rekanan.map((p) => [p.id, teks(p.nama)])])],
      ['kategori', 'Jenis biaya', pilihan('kategori', Object.entries(JENIS_BIAYA), 'lain')],
      // Chosen by search: a project may hold thousands of work items.
      ['item_id', 'Pekerjaan (opsional)', isianItemCari({ judul: 'Pekerjaan', items: itemRab() })]);
  }
  medan.push(['nomor', 'Nomor faktur / nota', teksIsian('nomor', '')],
    ['tanggal', 'Tanggal faktur', tanggal],
    ['jatuh_tempo', 'Jatuh tempo', tempo, tempoHari !== null ? 'Dari syarat PO: tempo ' + tempoHari + ' hari.' : 'Kosongkan bila tunai.'],
    ['dpp', 'Nilai sebelum PPN (DPP)', dpp, bantuDpp],
    ['ppn', 'PPN (Rp)', ppn, adaAngka(U.ppn_persen) ? 'PPN PO ' + ang(U.ppn_persen, 2) + '%.' : '0 bila rekanan bukan PKP.'],
    ['keterangan', 'Keterangan', teksIsian('keterangan', ''),
      adaAngka(U.diterima_nilai) && adaAngka(U.total_po) && U.diterima_nilai > U.total_po + 0.5
        ? 'Barang diterima ' + rp(U.diterima_nilai) + ' melebihi total PO: tagihan di atas nilai PO wajib diberi keterangan.' : null]);
  const judul = jenis === 'po' ? 'Tagihan pemasok — ' + teks(U.po_nomor) + ' (' + teks(U.pemasok) + ')'
    : jenis === 'sewa' ? 'Tagihan sewa — ' + teks(U.nama) + ' (' + teks(U.rekanan) + ')' : 'Tagihan rekanan lain';
  const id = nomorBaru('ut');
  const r = await formDialog(judul, medan, 'Simpan tagihan', false, (v) => api('utang.simpan', {
    ...v, dpp: dpp.nilaiKirim('Nilai sebelum PPN (DPP)'), ppn: ppn.nilaiKirim('PPN'),
    proyek_id: pid, id, jenis, po_id: poId || null, alat_id: alatId || null, _baru: true,
  }));
  if (r) sesudah(r.sudah ? 'Tagihan ini sudah tercatat sebelumnya.' : 'Tagihan ' + rp(r.nilai) + ' dicatat.', r.peringatan);
}

function detailTagihan(u, pid) {
  const bolehIsi = boleh('kas', 'I');
  const aktif = u.status === 'aktif';
  const bisaBayar = angka0(u.sisa) - angka0(u.proses);
  const bayar = Array.isArray(u.pembayaran) ? u.pembayaran : [];
  const tombol = [{ label: 'Tutup', aksi: (t) => t() }];
  if (bolehIsi && aktif && bisaBayar > 0.5) {
    tombol.push({ label: 'Ajukan pembayaran…', kelas: 'utama', aksi: (t) => { t(); ajukanBayar(u, pid); } });
  }
  if (bolehIsi && aktif && angka0(u.dibayar) === 0 && angka0(u.proses) === 0) {
    tombol.push({
      label: 'Batalkan tagihan…', kelas: 'bahaya', aksi: (t) => tanya('Batalkan tagihan', 'Alasan', '', async (c) => {
        if (!c) return;
        await api('utang.batal', { id: u.id, catatan: c });
        t();
        await sesudah('Tagihan dibatalkan.');
      }),
    });
  }
  dialog({
    judul: 'Tagihan ' + teks(u.nomor) + ' — ' + teks(u.rekanan),
    isi: [h('div', { class: 'rincian-kas' },
      garis('Jenis', jenisTagihan(u, false)), garis('Tanggal', tglPendek(u.tanggal)),
      garis('Jatuh tempo', u.jatuh_tempo ? tglPendek(u.jatuh_tempo) : ''), garis('DPP', rp(u.dpp)), garis('PPN', rp(u.ppn)),
      garis('Nilai', rp(u.nilai)), garis('Sudah dibayar', rp(u.dibayar)), garis('Sedang diajukan', rp(u.proses)),
      garis('Sisa', rp(u.sisa)), garis('Keterangan', u.keterangan)),
    u.status_catatan ? h('p', { class: 'teks-merah' }, teks(u.status_catatan)) : null,
    bayar.length ? h('div', { class: 'pembayaran-utang' }, h('h3', {}, 'Pembayaran'),
      bayar.map((k) => h('div', { class: 'baris-bpjs' }, h('span', {}, tglPendek(k.tanggal) + ' · ' + strip(k.nomor) + ' '),
        lencanaSt(STATUS_KAS, k.status), h('span', { class: 'n' }, rp(k.nilai))))) : null],
    tombol,
  });
}

async function ajukanBayar(u, pid) {
  const usul = Math.round((angka0(u.sisa) - angka0(u.proses)) * 100) / 100;
  const nilai = isianSimpanan('nilai', usul, { tampilNol: true });
  const id = nomorBaru('kas');
  const bantu = 'Sisa tagihan ' + rp(u.sisa) + (angka0(u.proses) !== 0 ? ', sedang diajukan ' + rp(u.proses) : '') + '.';
  const r = await formDialog('Ajukan pembayaran ' + teks(u.nomor) + ' — ' + teks(u.rekanan), [
    ['nilai', 'Nilai dibayar (Rp)', nilai, bantu],
    ['tanggal', 'Tanggal pengajuan', tanggalIsian('tanggal', hariIni10())],
  ], 'Ajukan', false, (v) => api('kas.simpan', {
    ...v, nilai: nilai.nilaiKirim('Nilai dibayar'), id, arah: 'keluar', kategori: 'utang', utang_id: u.id, proyek_id: pid,
    pihak: teks(u.rekanan), keterangan: 'Bayar ' + teks(u.nomor) + ' ' + teks(u.rekanan),
  }));
  if (r) sesudah('Pengajuan pembayaran dibuat — menunggu persetujuan.', r.peringatan);
}

/* ------------------------------------------------------------------ */
/* Equipment                                                            */
/* ------------------------------------------------------------------ */
async function keuAlat(isi, nav, sub, pid) {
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
    ['solar_jam', 'Konsumsi solar menurut spesifikasi (liter per jam kerja, opsional)', solar],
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

/* ------------------------------------------------------------------ */
/* Petty cash, from the holder's phone                                  */
/* ------------------------------------------------------------------ */
// The chosen petty cash per project, for this page only.
const KK_PILIH = {};
// The photo chosen for a draft bon lives in the page only (keyed by the
// bon's id), never in the stored draft.
const FOTO_KK = new Map();
const kunciDraf = (pid) => 'bon-kk-' + pid;
function drafBaru() {
  return { id: nomorBaru('bkk'), tanggal: hariIni10(), nilai: '', kategori: 'lain', item_id: '', keterangan: '', pihak: '', ganti_id: null };
}
function bacaDraf(pid) {
  let d = null;
  try { d = JSON.parse(localStorage.getItem(kunciDraf(pid)) || 'null'); } catch { d = null; }
  if (!d || typeof d !== 'object' || typeof d.id !== 'string' || !d.id) return drafBaru();
  return { ...drafBaru(), ...d };
}
function simpanDraf(pid, d) { try { localStorage.setItem(kunciDraf(pid), JSON.stringify(d)); } catch { /* storage blocked */ } }
function hapusDraf(pid, d) {
  FOTO_KK.delete(d.id);
  try { localStorage.removeItem(kunciDraf(pid)); } catch { /* storage blocked */ }
}
const idFoto = (bonId) => String(bonId).slice(0, 40) + '-f';
const OP_KK = ['kaskecil.kirim', 'kaskecil.foto'];

async function keuKasKecil(isi, nav, sub, pid) {
  const D = await api('kaskecil.baca', { proyek_id: pid, rekening_id: KK_PILIH[pid] || '' });
  if (!isi.isConnected) return;
  const rek = D && D.rekening;
  const bagian = [];
  const pilihanRek = Array.isArray(D && D.daftar_rekening) ? D.daftar_rekening : [];
  if (pilihanRek.length > 1) {
    const sel = pilihan('rekening_id', pilihanRek.map((r) => [r.id, teks(r.nama) + ' — ' + teks(r.pemegang)]), rek ? rek.id : '');
    sel.id = 'pilih-kas-kecil';
    sel.setAttribute('data-baca', '');
    sel.addEventListener('change', () => { KK_PILIH[pid] = sel.value; segarkanLayar(); });
    bagian.push(h('label', { class: 'baris', style: 'margin-bottom:10px' }, 'Kas kecil: ', sel));
  }
  if (!rek) {
    bagian.push(h('div', { class: 'kartu kosong', id: 'kas-kecil-belum' }, h('b', {}, 'Belum ada kas kecil'),
      h('p', {}, boleh('kas', 'I')
        ? 'Buat rekening kas kecil proyek (Kas › Rekening › + Rekening, jenis kas kecil) dan pilih pemegangnya, lalu isi lewat Pindah kas.'
        : 'Keuangan belum membuat kas kecil untuk proyek ini.')));
    isi.gantiIsi(...bagian);
    return;
  }
  const pemegang = !!(P && P.kas_kecil_saya) && P.kas_kecil_saya === rek.id;
  const menunggu = angka0(D.menunggu);
  bagian.push(h('div', { class: 'baris kartu-deret', id: 'kas-kecil-kartu' },
    kartuAngka('Saldo kas kecil', merah(rp(rek.saldo), angka0(rek.saldo) < 0), teks(rek.nama) + ' · ' + teks(rek.pemegang), 'kk-saldo'),
    kartuAngka('Bon menunggu persetujuan', rp(menunggu), 'sisa bila disetujui ' + rp(angka0(rek.saldo) - menunggu), 'kk-menunggu')));
  if (pemegang) bagian.push(formBon(D, pid));

  const semua = Array.isArray(D.kas) ? D.kas : [];
  const bon = semua.filter((k) => k.sumber === 'bon_kk');
  const lain = semua.filter((k) => k.sumber !== 'bon_kk');
  const antre = (await antreSaya()).filter((x) => String(x.proyek_id) === String(pid) &&
    ((x.op && OP_KK.includes(x.op)) || (x.ikut || []).some((f) => OP_KK.includes(Array.isArray(f) ? f[0] : f.op))));
  if (!isi.isConnected) return;
  const tempatAntre = h('div', { id: 'antre-kas-kecil' });
  const periksa = bolehSetujui('kas', 'kas');
  bagian.push(h('h2', {}, 'Bon kas kecil'), tempatAntre);
  if (bon.length || !antre.length) {
    bagian.push(tabel('tabel-bon', ['Tanggal', 'Keterangan', 'Status', ['Nilai', 'n']], bon.map((k) => {
      const tolakTerbuka = k.status === 'ditolak' && !k.ganti_id;
      return h('tr', klikBaris(() => dialogKas(k.id, pid), { 'data-id': k.id }),
        h('td', { class: 'tgl' }, tglPendek(k.tanggal)),
        h('td', {}, h('b', {}, teks(k.keterangan)),
          kecil(gabung([k.kategori_nama, k.pekerjaan, angka0(k.foto) > 0 ? 'foto nota ✓' : null, k.status_catatan,
            k.status === 'ditolak' && k.ganti_id ? 'sudah diperbaiki' : null])),
          pemegang && tolakTerbuka ? h('button', { class: 'btn kecil', type: 'button', onclick: () => perbaikiBon(k, pid) }, 'Perbaiki') : null,
          pemegang && k.status === 'diajukan' && angka0(k.foto) === 0 && SAYA && String(k.pembuat_id) === String(SAYA.id)
            ? tombolFotoUlang(k, () => segarkanLayar('Foto nota terkirim.')) : null),
        h('td', {}, lencanaSt(STATUS_KAS, k.status), periksa && k.status === 'diajukan' ? kecil('ketuk untuk memeriksa') : null),
        h('td', { class: 'n' }, rp(k.nilai)));
    }), 'Belum ada bon.'));
  }
  if (lain.length) {
    bagian.push(h('details', { class: 'kartu pad', id: 'mutasi-kas-kecil' }, h('summary', {}, 'Pengisian & mutasi lain'),
      lain.map((k) => {
        const masuk = (k.arah === 'pindah' && k.rekening_ke === rek.id) || k.arah === 'masuk';
        return h('div', { class: 'baris-bpjs', 'data-id': k.id }, h('span', {}, tglPendek(k.tanggal) + ' · ' + teks(k.keterangan || k.kategori_nama)),
          h('span', { class: 'n' }, (masuk ? '+' : '−') + rp(k.nilai)));
      })));
  }
  isi.gantiIsi(...bagian);
  if (antre.length) await tempelAntre(tempatAntre, pid, OP_KK);
}

function perbaikiBon(k, pid) {
  const d = {
    id: nomorBaru('bkk'), tanggal: teks(k.tanggal), nilai: adaAngka(k.nilai) ? ang(k.nilai, 2) : '', kategori: teks(k.kategori),
    item_id: teks(k.item_id), keterangan: teks(k.keterangan), pihak: teks(k.pihak), ganti_id: k.id,
  };
  simpanDraf(pid, d);
  segarkanLayar();
}

function formBon(D, pid) {
  const d = bacaDraf(pid);
  const simpan = () => simpanDraf(pid, d);
  const galatBon = h('div', { class: 'galat-form', hidden: true, id: 'galat-bon' });
  const ikat = (el, kunci) => {
    const isiDraf = () => { d[kunci] = el.value; simpan(); };
    el.addEventListener('input', isiDraf);
    el.addEventListener('change', isiDraf);
    return el;
  };
  const tanggal = ikat(tanggalIsian('tanggal', d.tanggal, { max: hariIni10() }), 'tanggal');
  const nilai = ikat(isianRp('nilai', d.nilai), 'nilai');
  const baca = h('div', { class: 'petunjuk-angka', id: 'baca-nilai-bon' });
  const tulisBaca = () => {
    const n = bacaAngkaID(nilai.value);
    baca.classList.toggle('salah', Number.isNaN(n));
    baca.textContent = n === undefined ? '' : Number.isNaN(n) ? 'bukan angka' : '= ' + rp(n);
  };
  nilai.addEventListener('input', tulisBaca);
  tulisBaca();
  const kategori = ikat(pilihan('kategori', (D.kategori || []).map((x) => (Array.isArray(x) ? x : [x.kode, x.nama])), d.kategori), 'kategori');
  const petunjukTunai = h('div', { class: 'bantu', hidden: kategori.value !== 'bahan_tunai', id: 'bantu-bahan-tunai' },
    'Bahan yang dibeli tunai: catat juga di Pengadaan › Terima barang (tanpa PO, alasan "beli tunai") agar masuk stok.');
  kategori.addEventListener('change', () => { petunjukTunai.hidden = kategori.value !== 'bahan_tunai'; });
  const keterangan = ikat(teksIsian('keterangan', d.keterangan, { placeholder: 'beli apa / untuk apa' }), 'keterangan');
  const pekerjaan = ikat(isianItemCari({ judul: 'Pekerjaan', items: D.pekerjaan || [], nilai: d.item_id, kosong: '— pekerjaan (opsional) —' }), 'item_id');
  const pihak = ikat(teksIsian('pihak', d.pihak, { placeholder: 'toko / penerima (opsional)' }), 'pihak');

  const pratinjau = h('div', { class: 'pratinjau-foto', id: 'pratinjau-foto' });
  const gambarFoto = () => {
    const f = FOTO_KK.get(d.id);
    pratinjau.gantiIsi(...(f ? [h('img', { src: f.data, alt: 'Foto nota', style: 'max-width:160px' }),
      h('button', { class: 'ikon-btn', type: 'button', title: 'Buang foto', 'aria-label': 'Buang foto', onclick: () => { FOTO_KK.delete(d.id); gambarFoto(); } }, '✕')] : []));
  };
  gambarFoto();
  const berkas = h('input', {
    type: 'file', accept: 'image/*', capture: 'environment', hidden: true, id: 'foto-nota', onchange: async () => {
      const f = berkas.files && berkas.files[0];
      berkas.value = '';
      if (!f) return;
      if (f.type && !f.type.startsWith('image/')) { pesan('Itu bukan foto. Pilih foto nota.', true); return; }
      try {
        const foto = await kecilkanFoto(f);
        FOTO_KK.set(d.id, foto);
      } catch {
        pesan('Foto tidak terbaca (HEIC iPhone? ubah Kamera › Format ke "Paling Kompatibel").', true);
        return;
      }
      gambarFoto();
    },
  });
  const kirim = h('button', { class: 'btn utama', type: 'button', id: 'kirim-bon' }, 'Kirim bon');
  kirim.addEventListener('click', () => kirimBon(pid, d, kirim, galatBon, nilai));
  const medan = (label, ...el) => [h('label', { class: 'l' }, label), h('div', {}, ...el)];
  return h('div', { class: 'kartu pad', id: 'form-bon' },
    h('h2', {}, d.ganti_id ? 'Perbaikan bon yang ditolak' : 'Catat pengeluaran (bon)'),
    galatBon,
    h('div', { class: 'form' },
      medan('Tanggal nota', tanggal),
      medan('Nilai', nilai, baca),
      medan('Jenis', kategori, petunjukTunai),
      medan('Keterangan', keterangan),
      medan('Pekerjaan', pekerjaan),
      medan('Toko / penerima', pihak),
      medan('Foto nota', h('button', { class: 'btn', type: 'button', onclick: () => berkas.click() }, 'Ambil / pilih foto nota'), berkas, pratinjau)),
    h('div', { class: 'baris', style: 'margin-top:10px' }, h('span', { class: 'spasi' }), kirim));
}

async function kirimBon(pid, d, tombol, galatBon, isianNilai) {
  galatBon.hidden = true;
  // A value that is no number is refused here, naming the field, and
  // never goes to the server (nor into the queue of a phone offline).
  let nilai;
  try {
    nilai = angkaIsian(isianNilai, 'Nilai');
  } catch (e) {
    galatBon.textContent = e.message;
    galatBon.hidden = false;
    return;
  }
  tombol.disabled = true;
  const args = {
    proyek_id: pid, id: d.id, tanggal: d.tanggal, nilai: nilai ?? '', kategori: d.kategori, item_id: d.item_id,
    keterangan: d.keterangan, pihak: d.pihak, ganti_id: d.ganti_id,
  };
  const foto = FOTO_KK.get(d.id);
  const argsFoto = foto ? { kas_id: d.id, id: idFoto(d.id), mime: 'image/jpeg', data: foto.b64 } : null;
  let r;
  try {
    r = await api('kaskecil.kirim', args);
  } catch (e) {
    if (e.sesi || e.bentrok) { tombol.disabled = false; return; }
    if (e.putus) {
      const n = bacaAngkaID(d.nilai);
      try {
        await antreSimpan('kaskecil.kirim', args, {
          id: d.id, proyek_id: pid, ikut: argsFoto ? [['kaskecil.foto', argsFoto]] : [],
          label: 'Bon kas kecil ' + (Number.isFinite(n) ? rp(n) : teks(d.nilai)) + ' — ' + teks(d.keterangan),
        });
      } catch (e2) {
        pesan(e2.message || String(e2), true);
        tombol.disabled = false;
        return;
      }
      hapusDraf(pid, d);
      await sesudah('Tanpa sinyal — bon disimpan di HP ini dan terkirim otomatis saat sinyal kembali.');
      return;
    }
    galatBon.textContent = e.message || String(e);
    galatBon.hidden = false;
    setTimeout(() => { tombol.disabled = false; }, 600);
    return;
  }
  let gagalFoto = null;
  if (argsFoto) {
    try { await api('kaskecil.foto', argsFoto); } catch (e) { gagalFoto = e.message || String(e); }
  }
  hapusDraf(pid, d);
  if (gagalFoto !== null) {
    await segarkanLayar();
    pesan('Bon terkirim, tetapi foto nota gagal: ' + gagalFoto + '. Buka bon dan kirim ulang fotonya.', true);
    return;
  }
  await sesudah(r && r.sudah ? 'Bon ini sudah terkirim sebelumnya (tidak ganda).' : 'Bon terkirim — menunggu persetujuan.', r && r.peringatan);
}

/* ------------------------------------------------------------------ */
/* Printed cash voucher                                                 */
/* ------------------------------------------------------------------ */
const TITIK = '(..............................)';
function blokTtd(peran, pt, nama) {
  return h('div', { class: 'ttd-blok' }, h('div', {}, peran), h('div', { class: 'kecil' }, teks(pt && pt.nama)),
    h('div', { class: 'ruang' }), h('div', { class: 'nama' }, nama || TITIK), h('div', { class: 'kecil' }, ''));
}

const judulBukti = (k) => (k.arah === 'masuk' ? 'BUKTI KAS MASUK' : 'BUKTI KAS KELUAR');
// A paid voucher that was reversed, and the mirror that reversed it, each
// print as what they are, naming the other: neither reads as a valid
// payment or receipt of its own.

async function halamanCetakKas(pid, kasId) {
  const id = (() => { try { return decodeURIComponent(kasId || ''); } catch { return kasId || ''; } })();
  let c, k, pasangan = null;
  try {
    [c, k] = await Promise.all([siapCetak(pid, 'Cetak bukti kas'), coba(() => api('kas.baca', { id }))]);
    const pasanganId = dibalik(k) ? k.ganti_id : k.sumber === 'balik' ? k.balik_dari : null;
    if (pasanganId) pasangan = await coba(() => api('kas.baca', { id: pasanganId }));
  } catch { return; }
  const pr = c.proyek || {};
  const masuk = k.arah === 'masuk';
  const pembalik = k.sumber === 'balik' && pasangan;
  // No line for a party nobody named (an income typed in has no payer
  // field): a dash there reads as a payer called "—".
  const adaPihak = String(k.pihak ?? '').trim() !== '';
  const baris = [
    adaPihak ? [pembalik ? 'Pihak' : masuk ? 'Diterima dari' : 'Dibayar kepada', strip(k.pihak)] : null,
    ['Untuk', teks(k.keterangan || k.kategori_nama)],
    ['Kategori', teks(k.kategori_nama || k.kategori)],
    k.pekerjaan ? ['Pekerjaan', teks(k.pekerjaan)] : null,
    k.bukti ? ['Nomor bukti', teks(k.bukti)] : null,
    ['Jumlah', h('b', {}, rp(k.nilai))],
  ].filter(Boolean);
  const nomorTanggal = (x) => teks(x.nomor) + ' tanggal ' + tglID(x.tanggal);
  const kepala = [['Nomor', k.nomor], ['Tanggal', tglID(k.tanggal)], ['Rekening', k.rekening], ['Proyek', pr.nama]];
  let cap = null;
  if (pembalik) {
    kepala.splice(1, 0, ['Membalik', nomorTanggal(pasangan)]);
  } else if (dibalik(k) && pasangan) {
    kepala.splice(1, 0, ['Dibalik dengan', nomorTanggal(pasangan)]);
    cap = h('div', { id: 'cap-dibalik', style: 'border:3px solid #b91c1c; color:#b91c1c; padding:6px 12px; margin:10px 0; font-weight:bold; text-align:center' },
      h('div', { style: 'font-size:1.6em; letter-spacing:.2em' }, 'DIBALIK'),
      h('div', {}, 'Pembayaran ini dibatalkan dengan ' + nomorTanggal(pasangan) + '; bukti ini tidak berlaku.'),
      k.status_catatan ? h('div', { class: 'kecil' }, teks(k.status_catatan)) : null);
  }
  const sheet = lembar('kas', [
    c.kop(pembalik ? 'PEMBALIKAN ' + judulBukti(pasangan) : judulBukti(k), kepala),
    cap,
    h('table', { class: 'ct tabel-bukti-kas', id: 'bukti-kas' },
      h('tbody', {}, baris.map(([l, v]) => h('tr', {}, h('td', { style: 'width:30%' }, l), h('td', {}, v))))),
    h('p', { id: 'terbilang-kas' }, 'Terbilang: ', h('i', {}, terbilangRupiah(k.nilai))),
    h('div', { class: 'ttd-deret', style: 'grid-template-columns:repeat(3, 1fr)' },
      blokTtd('Dibuat', c.pt, teks(k.pembuat)),
      blokTtd('Disetujui', c.pt, k.setuju_oleh ? teks(k.setuju_oleh) : ''),
      blokTtd(pembalik ? 'Diperiksa' : masuk ? 'Diterima' : 'Penerima', c.pt, '')),
  ]);
  c.halaman(alamatKeu(pr.id ?? pid, 'kas'), teks(k.nomor), [sheet]);
}

const HALAMAN = { ringkas: keuRingkas, kas: keuKas, utang: keuUtang, alat: keuAlat, kaskecil: keuKasKecil };

Object.assign(LAYAR, { tabKeuangan, halamanCetakKas, terbilangRupiah });
