// ---- Wages: voucher list, voucher page, paying dialog, wage print ----
import { boleh, SAYA } from '../inti/sesi.js';
import { ang, angkaAtau0, hariIni10, rp, tglID, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, periksaAngka, pesan, selAngka } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { gambarUlangDiTempat, pindahBerikut } from '../inti/tempat.js';
import { nomorBaru } from '../inti/luring.js';
import { kartuHP, kotakTabel, lencanaSt } from '../inti/potongan.js';
import { beritahu, dialog, formDialog, kirimForm, konfirmasi, pilihan, tanya, tanyaKirim } from '../inti/dialog.js';
import { isianRp } from '../inti/isian.js';
import { LAYAR, P, ruteKe } from '../inti/rute.js';
import { kolomTtd, lembar, siapCetak } from '../inti/cetak.js';
import { bolehSetujui, JENIS_REK, STATUS_BON } from './keuangan-dasar.js';

// The "Upah" page of the finance tab: the wage-voucher list with the rate
// dialog, one wage voucher with its inline deductions and additions and
// its workflow, the dialog that picks the account a payment comes from,
// and the printed wage list. Every figure and check is the server's;
// these screens decide what is shown and which action is offered to whom.
// Registers halamanCetakUpah; exports keuUpah, which the Keuangan tab
// draws, and the pieces the piecework page shares with it
// (upah-borongan.js).
//
// Every text from the server or a user enters the page as text (h).

// The wage-voucher statuses and account kinds (STATUS_BON, JENIS_REK) are
// the finance screens' vocabularies, imported from ui/layar/keuangan-dasar.js.

const teks = (v) => (v === null || v === undefined ? '' : String(v));
const adaAngka = (v) => typeof v === 'number' && Number.isFinite(v);
const idE = (x) => encodeURIComponent(x);
export const lencanaBon = (st) => lencanaSt(STATUS_BON, st);
// A figure that is 0 (or missing) leaves its cell empty, not "Rp 0".
const kecuali0 = (v, f) => (angkaAtau0(v) !== 0 ? f(v) : '');

// Rights of the signed-in user for wages and piecework. Approving is the
// finance screens' shared predicate, bolehSetujui (the server also lets a
// holder of a wage approval limit approve); rejecting and reopening stay
// with the approve right of absensi, as the server wants.
export const hakL = () => boleh('absensi', 'L');
export const hakI = () => boleh('absensi', 'I');
export const hakS = () => boleh('absensi', 'S');
export const hakSetujui = () => bolehSetujui('upah', 'absensi');
export const bolehBayar = () => boleh('kas', 'I') || !!(P && P.kas_kecil_saya);

export const proyekBuka = () => (P && P.proyek) || {};
export const alamatKeu = (pid, hal, id) => '#/proyek/' + idE(pid) + '/keuangan/' + hal + (id ? '/' + idE(id) : '');

export function tombol(label, aksi, { id, kelas, ...attr } = {}) {
  return h('button', { class: 'btn' + (kelas ? ' ' + kelas : ''), type: 'button', id, onclick: aksi, ...attr }, label);
}
// A table row that opens an address, by click or Enter.
export function barisTautan(alamat, attr, ...sel) {
  const buka = () => { location.hash = alamat; };
  return h('tr', { ...attr, tabindex: '0', onclick: buka, onkeydown: (e) => { if (e.key === 'Enter') buka(); } }, ...sel);
}
export function tabelDaftar(id, kepala, baris, kelas = '') {
  return kotakTabel(kartuHP(h('table', { class: 'tbl ' + kelas, id },
    h('thead', {}, h('tr', {}, kepala.map((k) => (Array.isArray(k) ? h('th', { class: 'n' }, k[0]) : h('th', {}, k))))),
    h('tbody', {}, baris))), { kolomTetap: false });
}
// Runs one workflow action: the notice, the server's warning (a bank
// account paying more than it holds) in its own dialog, then the redraw.
export async function jalankanAksi(kerja, teksSukses, ulang) {
  let r;
  try { r = await coba(kerja); } catch { return; }
  await sesudahAksi(r, teksSukses, ulang);
}
async function sesudahAksi(r, teksSukses, ulang) {
  if (teksSukses) pesan(teksSukses);
  if (r && r.peringatan) beritahu('Perhatian', teks(r.peringatan));
  await ulang();
}
// A reason asked for and sent from its prompt: a refusal stays there with
// what was typed. `kerja(alasan)` gives the call, as status() does.
export async function alasanAksi(judul, label, kerja, teksSukses, ulang, wajib) {
  const j = await tanyaKirim(judul, label, (t) => kerja(t)(), { wajib: wajib ? 'Alasan wajib diisi.' : null });
  if (j) await sesudahAksi(j.hasil, teksSukses, ulang);
}

/* ------------------------------ Rate dialog ------------------------------ */
async function dialogTarif(pid, selesai) {
  let A;
  try { A = await coba(() => api('upah.atur', { proyek_id: pid })); } catch { return; }
  const galatBaris = h('div', { class: 'galat-form', hidden: true });
  const hariKerja = pilihan('hari_kerja', [['6', '6 hari kerja/minggu (upah sebulan = harian × 25)'], ['5', '5 hari kerja/minggu (× 21)']],
    String(A.hari_kerja ?? 6));
  hariKerja.setAttribute('aria-label', 'Hari kerja');
  const libur = h('input', { type: 'checkbox', name: 'libur_otomatis', checked: !!A.libur_otomatis });
  const keahlian = (A.keahlian || []).map((k) => {
    const harian = isianRp('harian', adaAngka(k.harian) ? ang(k.harian) : '', {
      style: 'width:130px', 'aria-label': 'Upah harian ' + teks(k.keahlian),
      placeholder: adaAngka(k.usulan) ? 'usulan ' + ang(k.usulan) : null,
    });
    const lembur = isianRp('lembur', adaAngka(k.lembur) ? ang(k.lembur) : '', {
      style: 'width:120px', placeholder: 'PP 35/2021', 'aria-label': 'Lembur per jam ' + teks(k.keahlian),
    });
    // The proposal only goes into the field; it is stored with the dialog.
    const pakai = adaAngka(k.usulan) && !adaAngka(k.harian)
      ? tombol('pakai usulan', () => { harian.value = ang(k.usulan); harian.focus(); }, { kelas: 'kecil tipis' }) : null;
    const pp = k.lembur_pp35 || null;
    return {
      k, harian, lembur,
      tr: h('tr', { 'data-keahlian': teks(k.keahlian) },
        h('td', {}, teks(k.keahlian), k.usulan_sumber ? h('div', { class: 'kecil redup' }, 'usulan: ' + teks(k.usulan_sumber)) : null),
        h('td', { class: 'n' }, angkaAtau0(k.tukang) ? ang(k.tukang, 0) : ''),
        h('td', {}, h('div', { class: 'baris tarif-harian' }, harian, pakai)),
        h('td', {}, lembur),
        h('td', { class: 'kecil redup' }, pp ? 'jam ke-1 ' + rp(pp.jam1) + ', berikutnya ' + rp(pp.jam2) : '')),
    };
  });
  const aktif = (A.tukang || []).filter((t) => t.aktif);
  const tukang = aktif.map((t) => {
    const upah = isianRp('upah', adaAngka(t.upah) ? ang(t.upah) : '', {
      style: 'width:130px', placeholder: 'ikut keahlian', 'aria-label': 'Upah ' + teks(t.nama),
    });
    return { t, upah, tr: h('tr', {}, h('td', {}, teks(t.nama)), h('td', { class: 'redup' }, teks(t.keahlian)), h('td', {}, upah)) };
  });
  const isi = [
    galatBaris,
    h('div', { class: 'form' },
      h('label', { class: 'l' }, 'Hari kerja'),
      h('div', {}, hariKerja, h('div', { class: 'bantu' }, teks(A.aturan && A.aturan.lembur))),
      h('label', { class: 'l' }, 'Hari libur'),
      h('label', { class: 'centang' }, libur, ' Hitung lembur hari libur otomatis (Minggu & libur nasional — daftar di menu Hari libur nasional)')),
    kotakTabel(kartuHP(h('table', { class: 'tbl', id: 'tabel-tarif' },
      h('thead', {}, h('tr', {}, ['Keahlian', 'Tukang aktif', 'Upah harian (Rp)', 'Lembur per jam (Rp)', 'Lembur PP 35/2021'].map((x) => h('th', {}, x)))),
      h('tbody', {}, keahlian.map((x) => x.tr)))), { kolomTetap: false }),
    tukang.length ? h('details', { class: 'kartu kartu-lipat', id: 'tarif-tukang' }, h('summary', {}, 'Tarif khusus per tukang'),
      h('div', { class: 'isi-lipat' }, kartuHP(h('table', { class: 'tbl' },
        h('thead', {}, h('tr', {}, h('th', {}, 'Nama'), h('th', {}, 'Keahlian'), h('th', {}, 'Upah harian (Rp)'))),
        h('tbody', {}, tukang.map((x) => x.tr)))))) : null,
    h('p', { class: 'kecil redup' }, teks(A.aturan && A.aturan.pph21)),
  ];
  const simpan = async (tutup) => {
    const ok = await kirimForm(galatBaris, () => {
      // A word in a rate would be stored as no rate.
      for (const x of keahlian) {
        angkaIsian(x.harian, '', { teks: 'Upah harian ' + teks(x.k.keahlian) + ' harus angka lebih dari 0 (atau kosongkan).' });
        angkaIsian(x.lembur, 'Lembur per jam ' + teks(x.k.keahlian));
      }
      for (const x of tukang) angkaIsian(x.upah, 'Upah ' + teks(x.t.nama));
      return api('upah.atur_simpan', {
        proyek_id: pid, hari_kerja: hariKerja.value, libur_otomatis: libur.checked,
        keahlian: keahlian.map((x) => ({ keahlian: x.k.keahlian, harian: x.harian.value, lembur: x.lembur.value })),
        // Each worker's own overtime rate is not edited here and goes back as stored.
        tukang: tukang.map((x) => ({ id: x.t.id, upah: x.upah.value, lembur: adaAngka(x.t.lembur) ? x.t.lembur : null })),
      });
    });
    if (!ok) return;
    tutup();
    pesan('Tarif upah disimpan.');
    if (selesai) selesai();
  };
  dialog({
    judul: 'Tarif upah tukang', isi, lebar: true,
    tombol: [{ label: 'Batal', aksi: (t) => t() }, { label: 'Simpan tarif', kelas: 'utama', aksi: simpan }],
  });
}

/* ------------------------------ Wage list ------------------------------ */
export async function keuUpah(badan, nav, sub) {
  if (sub && sub[0]) return detailBon(badan, nav, sub[0]);
  const pid = proyekBuka().id;
  let D;
  // Not through coba: a refused list simply is not drawn.
  try { D = await api('upah.bon_daftar', { proyek_id: pid }); } catch { return undefined; }
  if (!badan.isConnected) return undefined;
  const ulang = () => keuUpah(badan, nav, sub);
  const daftar = D.bon || [];
  const belumPeriksa = angkaAtau0(D.laporan_belum_diperiksa);
  const tombolAlat = [];
  if (hakI() || hakS()) tombolAlat.push(tombol('Tarif upah', () => dialogTarif(pid, ulang), { id: 'tombol-tarif' }));
  if (hakI() && hakL()) tombolAlat.push(tombol('+ Bon upah', () => bonBaru(pid, D.hari_ini), { id: 'bon-baru', kelas: 'utama' }));

  const baris = daftar.map((b) => barisTautan(alamatKeu(pid, 'upah', b.id), { 'data-id': b.id },
    h('td', {}, h('b', {}, 'Bon ' + teks(b.nomor)), b.status_catatan ? h('div', { class: 'kecil teks-amber' }, teks(b.status_catatan)) : null),
    h('td', {}, b.dari ? tglPendek(b.dari) + ' – ' + tglPendek(b.sampai) : 's.d. ' + tglPendek(b.sd)),
    h('td', {}, teks(b.tukang)),
    h('td', { class: 'n' }, ang(b.hari_orang, 1)),
    h('td', {}, lencanaBon(b.status)),
    h('td', { class: 'n' }, rp(b.bruto)),
    h('td', { class: 'n' }, rp(b.dibayar), b.kas_nomor ? h('div', { class: 'kecil redup' }, teks(b.kas_nomor)) : null)));

  badan.gantiIsi(...[
    belumPeriksa > 0 ? h('div', { class: 'peringatan', id: 'absen-belum-periksa' },
      ang(belumPeriksa, 0) + ' laporan harian berisi absensi belum diperiksa site manager — absensinya belum bisa dibon.') : null,
    h('div', { class: 'baris', id: 'upah-alat', style: 'margin:10px 0' },
      h('span', { class: 'redup' }, 'Absensi disetujui yang belum dibon: ' + ang(D.hari_orang_belum, 1) + ' hari-orang (' +
        ang(D.absensi_belum_dibon, 0) + ' catatan).'),
      h('span', { class: 'spasi' }), tombolAlat),
    daftar.length
      ? h('div', { class: 'kartu' }, tabelDaftar('tabel-bon', ['Bon', 'Periode', 'Tukang', ['Hari-orang'], 'Status', ['Bruto'], ['Dibayar']], baris, 'tbl-proyek'))
      : h('div', { class: 'kartu kosong', id: 'bon-kosong' }, 'Belum ada bon upah. Isi tarif upah, lalu buat bon dari absensi laporan harian yang disetujui.'),
    h('p', { class: 'kecil redup' }, 'Bon upah memuat absensi yang belum pernah dibayar s.d. tanggal pilihan — laporan yang disetujui terlambat otomatis masuk bon berikutnya. Lembur menurut PP 35/2021 (atau tarif lembur yang diketik); PPh 21 tukang harian menurut PMK 168/2023.'),
  ].filter(Boolean));
  return undefined;
}

async function bonBaru(pid, hariIni) {
  const id = nomorBaru('bon');
  let r;
  const sd = await tanya('Bon upah baru', 'Absensi yang belum dibayar s.d. tanggal (TTTT-BB-HH)', hariIni || hariIni10(), async (t) => {
    r = await api('upah.bon_buat', { proyek_id: pid, id, sd: t });
  });
  if (sd === undefined || sd === null) return;
  pesan('Bon upah ' + teks(r && r.nomor) + ' dibuat dari ' + angkaAtau0(r && r.absensi) + ' catatan absensi.');
  location.hash = alamatKeu(pid, 'upah', (r && r.id) || id);
}

/* ---------------------------- Wage voucher page ---------------------------- */
// The inline pair of a worker's addition or deduction: an amount and its
// note, saved together on change or Enter, one save at a time. The value
// shown when drawn goes along (awal) so that a change made meanwhile by
// someone else is refused; the fields then go back to what was drawn, as
// the amount does when it is not a number. Any other refusal leaves what
// was typed, to be mended.
function pasanganUbah(B, b, jenis, ulang) {
  const tambah = jenis === 'tambahan';
  const nilai = angkaAtau0(tambah ? b.tambahan : b.potongan);
  const ket = teks(tambah ? b.tambahan_ket : b.potongan_ket);
  const awalTeks = nilai !== 0 ? ang(nilai) : '';
  const nama = teks(b.nama);
  const jumlah = selAngka(isianRp(jenis, awalTeks, {
    style: 'width:100px', 'data-awal': awalTeks, 'data-tukang': b.tukang_id, 'data-kolom': jenis,
    'aria-label': (tambah ? 'Tambahan ' : 'Potongan ') + nama,
  }), awalTeks);
  const catatan = h('input', {
    class: 'isian', type: 'text', value: ket, style: 'width:150px', 'data-awal': ket, 'data-tukang': b.tukang_id,
    'data-kolom': jenis + '_ket', placeholder: tambah ? 'uang makan, premi …' : 'keterangan (kasbon …)',
    'aria-label': 'Keterangan ' + jenis + ' ' + nama,
  });
  // ditolak: the last try's amount was refused (told before its first await).
  let sibuk = false, selesai = false, ditolak = false;
  const simpan = async () => {
    ditolak = false;
    // A pair already saved waits for the redraw that replaces it.
    if (sibuk || selesai || !jumlah.isConnected) return;
    const t = jumlah.value.trim();
    if (t === awalTeks && catatan.value === ket) return;
    if (!periksaAngka(jumlah, (tambah ? 'Tambahan ' : 'Potongan ') + nama)) { ditolak = true; return; }
    // An amount left as drawn goes as the stored number, not its rounded text.
    const kirimNilai = t === awalTeks ? nilai : t;
    const el = tambah
      ? { tukang_id: b.tukang_id, tambahan: kirimNilai, tambahan_ket: catatan.value, awal_tambahan: nilai }
      : { tukang_id: b.tukang_id, nilai: kirimNilai, keterangan: catatan.value, awal: nilai };
    sibuk = true;
    for (const x of [jumlah, catatan]) x.setAttribute('data-sedang-isi', '');
    try {
      await coba(() => api('upah.bon_ubah', { id: B.id, potongan: [el] }));
    } catch (e) {
      if (e.bentrok) { jumlah.value = awalTeks; catatan.value = ket; }
      return;
    } finally {
      sibuk = false;
      for (const x of [jumlah, catatan]) x.removeAttribute('data-sedang-isi');
    }
    selesai = true;
    await ulang();
  };
  // Leaving the amount for its own note is not yet a save: an amount
  // typed first would otherwise be refused for its missing note.
  for (const [x, lain] of [[jumlah, catatan], [catatan, jumlah]]) {
    // Enter saves the pair and moves down the column; a refused amount
    // keeps the focus.
    x.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter') return;
      e.preventDefault();
      simpan();
      if (!ditolak) pindahBerikut(x);
    });
    x.addEventListener('focusout', (e) => { if (e.relatedTarget !== lain) simpan(); });
  }
  return h('div', { class: 'pasangan-bon' }, jumlah, catatan);
}

function selTetap(nilai, ket) {
  if (angkaAtau0(nilai) === 0) return '';
  return [rp(nilai), ket ? h('div', { class: 'kecil redup' }, teks(ket)) : null];
}

async function detailBon(badan, nav, id) {
  let B;
  try { B = await coba(() => api('upah.bon_baca', { id })); } catch { return; }
  if (!badan.isConnected) return;
  const pr = proyekBuka();
  const pid = pr.id ?? B.proyek_id;
  B.id = B.id || id;
  const ulang = () => gambarUlangDiTempat(() => detailBon(badan, nav, id));
  const edit = B.status === 'draf' && hakI();
  const T = B.total || {};
  const info = [];
  if (B.dari) info.push('absensi ' + tglPendek(B.dari) + ' – ' + tglPendek(B.sampai));
  info.push('dibuat ' + teks(B.pembuat));
  if (B.setuju_oleh) info.push('disetujui ' + teks(B.setuju_oleh));
  if (B.kas) info.push('dibayar ' + teks(B.kas.nomor) + ' dari ' + teks(B.kas.rekening) + ' (' + tglPendek(B.kas.tanggal) + ')');

  const baris = (B.baris || []).map((b) => h('tr', { 'data-tukang': b.tukang_id },
    h('td', {}, h('b', {}, teks(b.nama)), h('div', { class: 'kecil redup' }, teks(b.keahlian))),
    h('td', { class: 'n' }, ang(b.hari, 1),
      angkaAtau0(b.lembur_jam) !== 0 ? h('div', { class: 'kecil redup' }, '+' + ang(b.lembur_jam, 1) + ' jam lembur') : null,
      angkaAtau0(b.libur_hari) !== 0 ? h('div', { class: 'kecil teks-merah' }, ang(b.libur_hari, 1) + ' hari di hari libur → upah lembur PP 35/2021') : null),
    h('td', { class: 'n' }, rp(b.upah_harian)),
    h('td', { class: 'n' }, rp(b.upah_pokok)),
    h('td', { class: 'n' }, kecuali0(b.lembur_nilai, rp)),
    h('td', { class: 'n' }, edit ? pasanganUbah(B, b, 'tambahan', ulang) : selTetap(b.tambahan, b.tambahan_ket)),
    h('td', { class: 'n' }, edit ? pasanganUbah(B, b, 'potongan', ulang) : selTetap(b.potongan, b.potongan_ket)),
    h('td', { class: 'n', title: 'rata-rata ' + rp(b.rata_harian) + '/hari' }, kecuali0(b.pph, rp)),
    h('td', { class: 'n' }, h('b', {}, rp(b.dibayar)))));
  baris.push(h('tr', { class: 'jumlah' },
    h('td', {}, 'Jumlah'), h('td', { class: 'n' }, ang(T.hari_orang, 1)), h('td', {}),
    ...['upah_pokok', 'lembur', 'tambahan', 'potongan', 'pph'].map((k) => h('td', { class: 'n' }, rp(T[k]))),
    h('td', { class: 'n', id: 'bon-total-dibayar' }, rp(T.dibayar))));

  badan.gantiIsi(...[
    h('div', { class: 'baris', id: 'bon-kepala' },
      h('a', { class: 'btn tipis', href: alamatKeu(pid, 'upah'), id: 'bon-kembali' }, '← Daftar bon'),
      h('h2', { id: 'bon-nama', style: 'margin:6px 0' }, 'Bon upah ' + teks(B.nomor)), lencanaBon(B.status)),
    h('p', { class: 'redup', id: 'bon-info' }, info.join(' · ')),
    B.status_catatan ? h('div', { class: 'kotak-merah', id: 'bon-catatan-status' }, teks(B.status_catatan)) : null,
    (B.baris || []).some((b) => b.di_atas_ter) ? h('div', { class: 'peringatan', id: 'bon-di-atas-ter' },
      'Ada tukang dengan rata-rata upah > Rp2.500.000 per hari: PPh 21 memakai tarif Pasal 17 UU PPh — hitung manual, isi sebagai potongan.') : null,
    h('div', { class: 'kartu' }, tabelDaftar('tabel-bon-baris',
      ['Nama', ['Hari'], ['Upah/hari'], ['Upah'], ['Lembur'], ['Tambahan'], ['Potongan'], ['PPh 21'], ['Dibayar']], baris, 'tbl-bon')),
    h('p', { class: 'kecil redup', id: 'bon-terbilang' }, 'Terbilang: ' + teks(T.terbilang) + '. Lembur hari kerja: ' + teks(B.hari_kerja) +
      ' hari kerja/minggu (PP 35/2021) atau tarif lembur yang diketik; kerja di hari libur sudah dihitung sebagai lembur hari libur (PP 35/2021); uang makan, premi → kolom Tambahan. PPh 21: rata-rata bruto per hari > Rp450.000 → 0,5% (PMK 168/2023).'),
    h('div', { class: 'baris' }, h('a', { class: 'btn tipis', id: 'cetak-bon', href: '#/proyek/' + idE(pid) + '/cetak-upah/' + idE(B.id) }, 'Cetak daftar upah')),
    aksiBon(B, pid, edit, ulang),
  ].filter(Boolean));
  const setuju = badan.querySelector('#bon-setujui');
  // A second click meant for the button drawn in the same place before
  // (Ajukan) must not approve the voucher.
  if (setuju) setTimeout(() => { setuju.disabled = false; }, 800);
}

function aksiBon(B, pid, edit, ulang) {
  const st = B.status;
  const status = (aksi, lain = {}) => () => api('upah.bon_status', { id: B.id, aksi, ...lain });
  const b = [];
  if (edit) {
    b.push(tombol('Isi ulang dari absensi', () => jalankanAksi(() => api('upah.bon_isi_ulang', { id: B.id }),
      'Bon diisi ulang dari absensi terbaru (tarif saat ini).', ulang), { id: 'bon-isi-ulang' }));
    b.push(tombol('Ajukan untuk disetujui', () => jalankanAksi(status('ajukan'), 'Bon diajukan.', ulang), { id: 'bon-ajukan', kelas: 'utama' }));
  }
  if (st === 'diajukan' && hakI()) b.push(tombol('Tarik ke draf', () => jalankanAksi(status('tarik'), 'Ditarik ke draf.', ulang), { id: 'bon-tarik' }));
  if (st === 'diajukan' && hakS()) {
    b.push(tombol('Tolak…', async () => {
      await alasanAksi('Kembalikan bon ke draf', 'Alasan', (t) => status('tolak', { catatan: t }), 'Dikembalikan ke draf.', ulang, true);
    }, { id: 'bon-tolak', kelas: 'bahaya' }));
  }
  if (st === 'diajukan' && hakSetujui()) {
    b.push(tombol('Setujui', () => jalankanAksi(status('setujui'), 'Bon disetujui.', ulang), { id: 'bon-setujui', kelas: 'utama', disabled: true }));
  }
  if (st === 'disetujui' && bolehBayar()) {
    b.push(tombol('Catat dibayar…', async () => {
      const v = await dialogBayarDari('Bayar bon upah ' + teks(B.nomor), (B.total || {}).dibayar, pid);
      if (!v) return;
      jalankanAksi(status('bayar', v), 'Pembayaran dicatat.', ulang);
    }, { id: 'bon-bayar', kelas: 'utama' }));
  }
  if (st === 'disetujui' && hakS()) {
    b.push(tombol('Buka ulang…', async () => {
      await alasanAksi('Buka ulang bon yang disetujui?', 'Alasan (tercatat)', (t) => status('buka', { catatan: t }), 'Dibuka ulang.', ulang);
    }, { id: 'bon-buka', 'data-baca': true }));
  }
  if (edit) {
    b.push(tombol('Hapus draf', async () => {
      if (!(await konfirmasi('Hapus bon draf', 'Bon ' + teks(B.nomor) + ' dihapus; absensinya bisa dibon lagi.'))) return;
      try { await coba(() => api('upah.bon_hapus', { id: B.id })); } catch { return; }
      location.hash = alamatKeu(pid, 'upah');
    }, { id: 'bon-hapus', kelas: 'bahaya' }));
  }
  return b.length ? h('div', { class: 'baris', id: 'bon-aksi', style: 'margin:12px 0' }, b) : null;
}

/* ----------------------------- Paying dialog ----------------------------- */
// Someone with cash rights pays from any active account except another
// project's petty cash; a petty-cash holder only from his own petty cash
// of this project. Gives { rekening_id, tanggal, bukti } or nothing.
export async function dialogBayarDari(judul, nilai, pid) {
  let R;
  try { R = await api('kas.rekening'); } catch { return undefined; }
  const saya = SAYA ? String(SAYA.id) : '';
  const kasI = boleh('kas', 'I');
  const milikProyek = (x) => x.jenis === 'kas_kecil' && String(x.proyek_id) === String(pid);
  const daftar = ((R && R.rekening) || []).filter((x) => x.aktif && (kasI
    ? x.jenis !== 'kas_kecil' || milikProyek(x)
    : milikProyek(x) && String(x.pemegang_id) === saya));
  if (!daftar.length) {
    await beritahu('Tidak ada rekening', 'Belum ada rekening yang bisa Anda pakai untuk membayar (keuangan: bank/kas kantor; pemegang kas kecil: kas kecil proyek).');
    return undefined;
  }
  // Without the right to see cash, the list comes without balances: none
  // is shown rather than a false "Rp 0".
  const label = (x) => teks(x.nama) + ' (' + (JENIS_REK[x.jenis] || teks(x.jenis)) + ')' + (adaAngka(x.saldo) ? ' — saldo ' + rp(x.saldo) : '');
  const v = await formDialog(judul + ' — ' + rp(nilai), [
    ['rekening_id', 'Dibayar dari', pilihan('rekening_id', daftar.map((x) => [x.id, label(x)]), daftar[0].id)],
    ['tanggal', 'Tanggal dibayar', h('input', { class: 'isian', type: 'date', value: hariIni10() })],
    ['bukti', 'Nomor bukti', h('input', { class: 'isian', type: 'text' })],
  ], 'Catat dibayar');
  return v ? { rekening_id: v.rekening_id, tanggal: v.tanggal, bukti: v.bukti } : undefined;
}

/* ---------------------------- Printed wage list ---------------------------- */
async function halamanCetakUpah(pid, id) {
  id = decodeURIComponent(id || '');
  const ke = ruteKe();
  let B, c;
  try {
    B = await coba(() => api('upah.bon_baca', { id }));
    c = await siapCetak(pid, 'Cetak daftar upah', ke);
  } catch { return; }
  const pr = c.proyek || {};
  const pt = c.pt || {};
  const T = B.total || {};
  const periode = B.dari ? tglID(B.dari) + ' s.d. ' + tglID(B.sampai) : 's.d. ' + tglID(B.sd);
  const angOr = (v) => kecuali0(v, (x) => ang(x));
  const ttd = (peran, nama, bawah) => kolomTtd(peran, teks(pt.nama), nama, bawah, { kecil: true });
  const baris = (B.baris || []).map((b, i) => h('tr', {},
    h('td', {}, String(i + 1)), h('td', {}, teks(b.nama)), h('td', {}, teks(b.keahlian)),
    // Days worked on a holiday are in the overtime amount: the row says so.
    h('td', { class: 'n' }, ang(b.hari, 1),
      angkaAtau0(b.libur_hari) !== 0 ? h('div', { class: 'kecil libur-cetak' }, ang(b.libur_hari, 1) + ' hari di hari libur → upah lembur') : null),
    h('td', { class: 'n' }, kecuali0(b.lembur_jam, (x) => ang(x, 1))),
    h('td', { class: 'n' }, ang(b.upah_harian)),
    h('td', { class: 'n' }, ang(b.upah_pokok)),
    h('td', { class: 'n' }, angOr(b.lembur_nilai)),
    h('td', { class: 'n', title: b.tambahan_ket || null }, angOr(b.tambahan)),
    h('td', { class: 'n', title: b.potongan_ket || null }, angOr(b.potongan)),
    h('td', { class: 'n' }, angOr(b.pph)),
    h('td', { class: 'n' }, ang(b.dibayar)),
    h('td', { class: 'ttd-sel' }, String(i + 1) + '.')));
  baris.push(h('tr', { class: 'tt' },
    h('td', { colspan: '3' }, 'Jumlah'), h('td', { class: 'n' }, ang(T.hari_orang, 1)), h('td', { class: 'n' }, ang(T.lembur_jam, 1)), h('td', {}),
    ...['upah_pokok', 'lembur', 'tambahan', 'potongan', 'pph', 'dibayar'].map((k) => h('td', { class: 'n' }, ang(T[k]))),
    h('td', {})));
  const catatan = [];
  for (const b of B.baris || []) {
    if (b.tambahan_ket) catatan.push(teks(b.nama) + ' tambahan: ' + teks(b.tambahan_ket));
    if (b.potongan_ket) catatan.push(teks(b.nama) + ' potongan: ' + teks(b.potongan_ket));
  }
  const kolom = ['No', 'Nama', 'Keahlian', ['Hari'], ['Lembur (jam)'], ['Upah/hari'], ['Upah'], ['Lembur'], ['Tambahan'], ['Potongan'], ['PPh 21'], ['Diterima'], 'Tanda tangan / cap jempol'];
  const sheet = lembar('upah', [
    c.kop('DAFTAR UPAH TUKANG', [['Proyek', pr.nama], ['Lokasi', pr.lokasi], ['Bon', teks(B.nomor) + ' — absensi ' + periode]]),
    h('table', { class: 'ct', id: 'cetak-upah-tabel' },
      h('thead', {}, h('tr', {}, kolom.map((k) => (Array.isArray(k) ? h('th', { class: 'n' }, k[0]) : h('th', {}, k))))),
      h('tbody', {}, baris)),
    h('p', { class: 'terbilang' }, 'Terbilang: ', h('i', {}, teks(T.terbilang))),
    catatan.length ? h('p', { class: 'kecil', id: 'cetak-upah-ket' }, 'Keterangan: ' + catatan.join('; ')) : null,
    h('div', { class: 'ttd-deret', id: 'cetak-upah-ttd', style: 'grid-template-columns:repeat(3, 1fr)' },
      ttd('Dibuat', teks(B.pembuat)),
      ttd('Disetujui', teks(B.setuju_oleh)),
      ttd('Dibayar', B.kas ? teks(B.kas.bayar_oleh) : '', B.kas ? teks(B.kas.nomor) + ', ' + tglID(B.kas.tanggal) : '')),
  ], { lanskap: true });
  sheet.classList.add('lembar-upah');
  c.halaman('#/proyek/' + idE(pr.id ?? pid) + '/keuangan/upah/' + idE(id), 'Bon upah ' + teks(B.nomor), [sheet]);
}

Object.assign(LAYAR, { halamanCetakUpah });
