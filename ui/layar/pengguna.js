// ---- Users and roles, settings tabs, diagnosis ----------------------------
import { boleh, DESKTOP, SAYA, setSesi } from '../inti/sesi.js';
import { ang, b64teks, bacaAngkaID, bacaFileB64, rp, tgl } from '../inti/format.js';
import { $, gantiIsi, h } from '../inti/unsur.js';
import { coba, pesan, pesanAksi } from '../inti/pesan.js';
import { api, info, sebutanOperasi } from '../inti/api.js';
import { bilahTab, kotakTabel, tampakkanTabAktif } from '../inti/potongan.js';
import { beritahu, dialog, formDialog, konfirmasi, pilihan } from '../inti/dialog.js';
import { isianRp } from '../inti/isian.js';
import { jejak, LAYAR, rute } from '../inti/rute.js';
import { bolehHalamanPengguna, halamanMasuk, kotakSambungServer, modeKlien, teksPutusKlien } from '../inti/masuk.js';
import { unduhB64 } from '../inti/cetak.js';

// Users and roles, approval limits, the audit trail of a project, the
// office-server and backup settings of the desktop window, and the device
// diagnosis page. Registers halamanPengguna and halamanDiagnosa in LAYAR.
//
// Every text from the server or a user enters the page as text (h), never as
// markup.

const TAB_PENGGUNA = [
  ['pengguna', 'Pengguna'],
  ['peran', 'Peran & hak'],
  ['otoritas', 'Batas otoritas'],
  ['server', 'Server kantor', true],
  ['cadangan', 'Cadangan', true],
];

// Settings tabs belong to the program's own window on the server computer,
// and only to a user who may manage users and settings.
function bolehPengaturan() { return DESKTOP && boleh('pengguna', 'I'); }

function waktuMs(t) {
  const n = Number(t);
  return Number.isFinite(n) && t !== null && t !== '' ? tgl(n) : '';
}
function kotakCentang(label, centang, attr = {}) {
  const inp = h('input', { type: 'checkbox', checked: !!centang, ...attr });
  return { inp, el: h('label', { class: 'centang' }, inp, ' ', label) };
}
function tabelKosong(kolom, teks) {
  return h('tr', {}, h('td', { colspan: String(kolom), class: 'redup' }, teks));
}

/* ------------------------------------------------------------------ */
/* The page and its tabs                                                */
/* ------------------------------------------------------------------ */
async function halamanPengguna(tab = 'pengguna', ...sisa) {
  if (tab === 'jejak') return halamanJejak(decodeURIComponent(sisa[0] || ''));
  jejak(h('a', { href: '#/' }, 'Proyek'), h('b', {}, 'Pengguna & peran'));
  const tabs = TAB_PENGGUNA.filter(([, , atur]) => !atur || bolehPengaturan());
  const utama = $('#utama');
  if (!bolehHalamanPengguna()) {
    const klien = h('p', { id: 'pengguna-klien', hidden: true });
    gantiIsi(utama, h('div', { class: 'halaman' }, h('h1', {}, 'Pengguna & peran'),
      h('div', { class: 'kartu kosong' }, h('p', {}, 'Peran Anda belum punya hak melihat pengguna dan pengaturan. Minta direktur menambah hak peran Anda.'), klien),
      SAYA ? h('div', { class: 'kartu pad', id: 'perangkat-saya' }, h('h2', {}, 'Perangkat yang dikenal akun Anda'),
        daftarPerangkat(SAYA.id)) : null));
    const mode = await modeKlien();
    if (mode && klien.isConnected) { klien.textContent = teksPutusKlien(mode.klien); klien.hidden = false; }
    return;
  }
  if (!tabs.some(([k]) => k === tab)) {
    tab = 'pengguna';
    history.replaceState(null, '', '#/pengguna/pengguna');
  }
  const badan = h('div', { id: 'badan-tab' });
  gantiIsi(utama, h('div', { class: 'halaman' }, h('h1', {}, 'Pengguna & peran'),
    bilahTab(tabs.map(([k, l]) =>
      h('a', { href: '#/pengguna/' + k, class: k === tab ? 'aktif' : null, 'aria-current': k === tab ? 'page' : null }, l))),
    badan));
  tampakkanTabAktif(utama.querySelector('.tab-bar'));
  const layar = { pengguna: tabPengguna, peran: tabPeran, otoritas: tabOtoritas, server: tabServer, cadangan: tabCadangan }[tab];
  gantiIsi(badan, h('p', { class: 'redup' }, 'Memuat…'));
  try {
    await layar(badan);
  } catch (e) {
    if (e.sesi) return;
    gantiIsi(badan, h('div', { class: 'kartu kosong' }, h('p', {}, e.message || String(e))));
  }
}

/* ---------------------------- Users ---------------------------------- */
async function tabPengguna(badan) {
  const [daftar, peran, proyek] = await Promise.all([
    api('pengguna.daftar'), api('peran.daftar'), api('proyek.daftar').catch(() => []),
  ]);
  const namaPeran = Object.fromEntries((peran.peran || []).map((p) => [p.kode, p.nama]));
  const ubah = boleh('pengguna', 'I');
  // An account's known devices: its own user's, and every account's for
  // who manages users.
  const perangkat = (u) => ubah || (SAYA && u.id === SAYA.id);
  const baris = (daftar || []).map((u) => h('tr', { 'data-login': u.login },
    h('td', {}, h('b', {}, u.nama)),
    h('td', {}, u.login),
    h('td', {}, (u.peran || []).map((k) => namaPeran[k] || k).join(', ')),
    h('td', { class: 'n' }, String((u.proyek || []).length)),
    h('td', {}, u.aktif ? h('span', { class: 'lencana ok' }, 'Aktif') : h('span', { class: 'lencana' }, 'Nonaktif'),
      infoDikunci(u.terakhir_dikunci)),
    h('td', {}, waktuMs(u.terakhir_masuk) || h('span', { class: 'redup' }, 'Belum pernah')),
    h('td', {}, h('div', { class: 'baris' },
      ubah ? h('button', { class: 'btn kecil', type: 'button', onclick: () => dialogPengguna(u, peran, proyek) }, 'Ubah') : null,
      perangkat(u) ? h('button', { class: 'btn kecil', type: 'button', 'data-perangkat-akun': u.login, onclick: () => dialogPerangkat(u) }, 'Perangkat') : null))));
  gantiIsi(badan,
    h('div', { class: 'baris', style: 'margin-bottom:10px' },
      h('p', { class: 'redup', style: 'margin:0' }, 'Setiap orang yang memakai program punya akun sendiri dengan satu atau beberapa peran.'),
      h('span', { class: 'spasi' }),
      h('a', { class: 'btn tipis', href: '#/pengguna/jejak' }, 'Jejak perubahan'),
      ubah ? h('button', { class: 'btn utama', type: 'button', onclick: () => dialogPengguna(null, peran, proyek) }, '+ Tambah pengguna') : null),
    kotakTabel(h('table', { class: 'tbl', id: 'tabel-pengguna' },
      h('thead', {}, h('tr', {}, h('th', {}, 'Nama'), h('th', {}, 'Nama pengguna'), h('th', {}, 'Peran'),
        h('th', { class: 'n' }, 'Proyek'), h('th', {}, 'Status'), h('th', {}, 'Terakhir masuk'), h('th', {}, ''))),
      h('tbody', {}, baris.length ? baris : tabelKosong(7, 'Belum ada pengguna.')))));
}

// The account's lock-out after wrong passwords (or wrong recovery codes)
// from the network while it lasts (the server gives none once it has
// ended), when it ends, and the addresses the guesses came from.
function infoDikunci(d) {
  if (!d || !d.waktu || !d.sampai) return null;
  const alamat = Array.isArray(d.alamat) ? d.alamat.filter((a) => typeof a === 'string') : [];
  const apa = d.jenis === 'pemulihan' ? 'Kode pemulihan dikunci sampai ' : 'Dikunci sampai ';
  return h('div', { class: 'kecil', style: 'margin-top:4px' },
    h('span', { class: 'lencana warn' }, apa + waktuMs(d.sampai)),
    h('div', { class: 'redup' }, 'sejak ' + waktuMs(d.waktu) + ', karena terlalu banyak salah, dari ' + (alamat.join(', ') || 'alamat tak dikenal')));
}

// The browsers and client copies that have signed in to an account over the
// office network, each with what it announced itself as at its first
// sign-in (two phones of one user tell apart by it), its first and last
// sign-in and where from; removing one signs it out and makes it a device
// like any other until it signs in again.
function daftarPerangkat(penggunaId) {
  const wadah = h('div', { class: 'daftar-perangkat' }, h('p', { class: 'redup' }, 'Memuat…'));
  const dari = (alamat) => h('div', { class: 'kecil redup' }, 'dari ' + (alamat || 'alamat tidak tercatat'));
  const muat = async () => {
    let d;
    try {
      d = await api('perangkat.daftar', { pengguna_id: penggunaId });
    } catch (e) {
      if (!e.sesi) gantiIsi(wadah, h('p', { class: 'galat-form' }, e.message || String(e)));
      return;
    }
    const baris = (d || []).map((p) => h('tr', { 'data-perangkat': p.id },
      h('td', {}, p.keterangan || h('span', { class: 'redup' }, 'Tidak diketahui')),
      h('td', {}, waktuMs(p.dibuat), dari(p.dari_awal)),
      h('td', {}, waktuMs(p.terakhir), dari(p.dari_akhir)),
      h('td', {}, h('button', {
        class: 'btn kecil bahaya', type: 'button', onclick: async (e) => {
          e.target.disabled = true;
          try {
            await coba(() => api('perangkat.hapus', { id: p.id }));
            pesan('Perangkat dihapus dan dikeluarkan dari akun.');
            await muat();
          } catch { e.target.disabled = false; }
        },
      }, 'Hapus'))));
    gantiIsi(wadah,
      h('p', { class: 'redup' }, 'Peramban dan komputer yang pernah masuk ke akun ini lewat jaringan kantor. Tebakan kata sandi dari perangkat lain tidak mengunci perangkat ini. Hapus perangkat yang hilang atau tidak dipakai lagi: perangkat itu langsung keluar dari akun ini dan harus masuk lagi dengan kata sandi. Semua perangkat akun dihapus sendiri bila kata sandinya diganti atau akunnya dinonaktifkan.'),
      h('table', { class: 'tbl', id: 'tabel-perangkat' },
        h('thead', {}, h('tr', {}, h('th', {}, 'Perangkat'), h('th', {}, 'Pertama masuk'), h('th', {}, 'Terakhir masuk'), h('th', {}, ''))),
        h('tbody', {}, baris.length ? baris : tabelKosong(4, 'Belum ada perangkat yang dikenal.'))));
  };
  muat();
  return wadah;
}

function dialogPerangkat(u) {
  dialog({ judul: 'Perangkat dikenal — ' + (u.nama || u.login), isi: daftarPerangkat(u.id), lebar: true,
    tombol: [{ label: 'Tutup', aksi: (t) => t() }] });
}

function dialogPengguna(u, peran, proyek) {
  const baru = !u;
  const nama = h('input', { type: 'text', value: u ? u.nama : '', autocomplete: 'off' });
  const login = h('input', { type: 'text', value: u ? u.login : '', autocomplete: 'off', autocapitalize: 'none' });
  const sandi = h('input', { type: 'password', autocomplete: 'new-password' });
  const aktif = h('input', { type: 'checkbox', checked: u ? !!u.aktif : true });
  const punya = new Set(u ? u.peran || [] : []);
  const centangPeran = (peran.peran || []).map((p) => ({ kode: p.kode, semua: p.semua_proyek, ...kotakCentang(p.nama, punya.has(p.kode), { 'data-peran': p.kode }) }));
  const diberi = new Set(u ? u.proyek || [] : []);
  const daftarProyek = Array.isArray(proyek) ? proyek : [];
  const centangProyek = daftarProyek.map((p) => ({ id: p.id, ...kotakCentang(p.nama, diberi.has(p.id), { 'data-proyek': p.id }) }));
  return formDialog(baru ? 'Tambah pengguna' : 'Ubah pengguna', [
    { nama: 'nama', label: 'Nama lengkap', el: nama },
    { nama: 'login', label: 'Nama pengguna', el: login, bantu: '3–32 karakter: huruf, angka, titik, garis bawah, atau tanda hubung.' },
    { nama: 'sandi', label: baru ? 'Kata sandi' : 'Kata sandi baru', el: sandi,
      bantu: baru ? 'Minimal 6 karakter.' : 'Kosongkan bila tidak diganti. Bila diganti, pengguna ini harus masuk lagi di semua perangkat.' },
    { nama: 'aktif', label: 'Akun aktif', el: aktif, bantu: 'Akun nonaktif tidak bisa masuk; sesinya langsung berakhir.' },
    { nama: '_peran', label: 'Peran', el: h('div', { class: 'daftar-centang' }, centangPeran.map((c) => c.el)) },
    { nama: '_proyek', label: 'Proyek', el: h('div', { class: 'daftar-centang' }, centangProyek.length ? centangProyek.map((c) => c.el) : h('span', { class: 'redup' }, 'Belum ada proyek.')),
      bantu: 'Peran dengan akses semua proyek (mis. direktur) melihat setiap proyek tanpa dipilih di sini.' },
  ], 'Simpan', true, async (v) => {
    const args = {
      nama: v.nama, login: v.login, aktif: !!v.aktif,
      peran: centangPeran.filter((c) => c.inp.checked).map((c) => c.kode),
      proyek: centangProyek.filter((c) => c.inp.checked).map((c) => c.id),
    };
    if (!baru) args.id = u.id;
    if (v.sandi) args.sandi = v.sandi;
    const r = await api('pengguna.simpan', args);
    return r || {};
  }).then((r) => {
    if (!r) return;
    pesan(baru ? 'Pengguna ditambahkan.' : 'Pengguna disimpan.');
    rute();
  });
}

/* ---------------------------- Roles ---------------------------------- */
async function tabPeran(badan) {
  const d = await api('peran.daftar');
  const ubah = boleh('pengguna', 'I');
  const peran = d.peran || [];
  const hak = d.hak || {};
  // The boxes of one cell stay locked while its change is on the way, so
  // that a refused change can be undone without racing a second one.
  const kirim = async (kotak, args, kembalikan) => {
    for (const k of kotak) k.disabled = true;
    try {
      await coba(() => api('peran.ubah', args));
      pesan('Hak peran disimpan.');
    } catch { kembalikan(); } finally { for (const k of kotak) k.disabled = !ubah; }
  };
  const selHak = (p, b) => {
    const teks = (hak[p.kode] || {})[b.kode] || '';
    const kotak = ['L', 'I', 'S'].map((lv) => h('input', {
      type: 'checkbox', checked: teks.includes(lv), disabled: !ubah,
      title: { L: 'Lihat', I: 'Isi / ubah', S: 'Setujui' }[lv] + ' — ' + p.nama + ', ' + b.nama,
      'data-hak': p.kode + '/' + b.kode + '/' + lv,
    }));
    const huruf = () => ['L', 'I', 'S'].filter((lv, i) => kotak[i].checked).join('');
    kotak.forEach((k) => k.addEventListener('change', () => {
      kirim(kotak, { peran: p.kode, bagian: b.kode, hak: huruf() }, () => { k.checked = !k.checked; });
    }));
    return h('td', { class: 'sel-hak' }, ['L', 'I', 'S'].map((lv, i) => h('label', { class: 'hak-huruf' }, kotak[i], lv)));
  };
  const semua = (p) => {
    const k = h('input', { type: 'checkbox', checked: !!p.semua_proyek, disabled: !ubah, 'data-semua': p.kode, title: 'Semua proyek — ' + p.nama });
    k.addEventListener('change', () => kirim([k], { peran: p.kode, semua_proyek: k.checked }, () => { k.checked = !k.checked; }));
    return h('td', { class: 'sel-hak' }, k);
  };
  gantiIsi(badan,
    h('p', { class: 'redup' }, 'Centang hak setiap peran per bagian program: L lihat, I isi atau ubah, S setujui. Perubahan langsung tersimpan dan berlaku pada langkah berikutnya pengguna.'),
    h('div', { class: 'gulir-layar kolom-pertama' }, h('table', { class: 'tbl matriks-hak', id: 'tabel-hak' },
      h('thead', {}, h('tr', {}, h('th', {}, 'Bagian'), peran.map((p) => h('th', { class: 'tengah' }, p.nama)))),
      h('tbody', {},
        h('tr', {}, h('td', {}, h('b', {}, 'Semua proyek')), peran.map(semua)),
        (d.bagian || []).map((b) => h('tr', {}, h('td', {}, b.nama), peran.map((p) => selHak(p, b))))))));
}

/* ------------------------- Approval limits --------------------------- */
async function tabOtoritas(badan) {
  const [aturan, d] = await Promise.all([api('otoritas.daftar'), api('peran.daftar')]);
  const ubah = boleh('pengguna', 'I');
  const jenis = d.jenis_otoritas || [];
  const namaJenis = Object.fromEntries(jenis.map((j) => [j.kode, j.nama]));
  const baris = (aturan || []).map((a) => h('tr', {},
    h('td', {}, namaJenis[a.jenis] || a.jenis),
    h('td', {}, a.nama_peran || a.peran),
    h('td', { class: 'n' }, a.maks === null || a.maks === undefined ? 'Tanpa batas' : rp(a.maks)),
    h('td', {}, ubah ? h('div', { class: 'baris' },
      h('button', { class: 'btn kecil', type: 'button', onclick: () => dialogOtoritas(a, d) }, 'Ubah'),
      h('button', {
        class: 'btn kecil bahaya', type: 'button', onclick: async () => {
          const ya = await konfirmasi('Hapus batas otoritas', 'Hapus aturan ' + (namaJenis[a.jenis] || a.jenis) + ' untuk ' + (a.nama_peran || a.peran) + '?');
          if (!ya) return;
          await coba(() => api('otoritas.hapus', { id: a.id }));
          pesan('Aturan dihapus.');
          rute();
        },
      }, 'Hapus')) : null)));
  gantiIsi(badan,
    h('div', { class: 'baris', style: 'margin-bottom:10px' },
      h('p', { class: 'redup', style: 'margin:0' }, 'Batas nilai yang boleh disetujui tiap peran. Selama satu jenis belum punya aturan, hak setujui (S) bagian itu yang berlaku; setelah ada aturan, hanya peran yang batasnya mencukupi yang boleh menyetujui.'),
      h('span', { class: 'spasi' }),
      ubah ? h('button', { class: 'btn utama', type: 'button', onclick: () => dialogOtoritas(null, d) }, '+ Tambah aturan') : null),
    kotakTabel(h('table', { class: 'tbl', id: 'tabel-otoritas' },
      h('thead', {}, h('tr', {}, h('th', {}, 'Jenis persetujuan'), h('th', {}, 'Peran'), h('th', { class: 'n' }, 'Batas nilai'), h('th', {}, ''))),
      h('tbody', {}, baris.length ? baris : tabelKosong(4, 'Belum ada batas otoritas. Persetujuan mengikuti hak S tiap bagian.')))));
}

function dialogOtoritas(a, d) {
  const jenis = pilihan('jenis', (d.jenis_otoritas || []).map((j) => [j.kode, j.nama]), a ? a.jenis : '');
  const peran = pilihan('peran', (d.peran || []).map((p) => [p.kode, p.nama]), a ? a.peran : '');
  const maks = isianRp('nilai', a && a.maks !== null && a.maks !== undefined ? String(a.maks).replace('.', ',') : '');
  return formDialog(a ? 'Ubah batas otoritas' : 'Tambah batas otoritas', [
    { nama: 'jenis', label: 'Jenis persetujuan', el: jenis },
    { nama: 'peran', label: 'Peran', el: peran },
    { nama: 'nilai', label: 'Batas nilai (Rp)', el: maks, bantu: 'Kosongkan untuk tanpa batas.' },
  ], 'Simpan', false, async (v) => {
    const args = { jenis: v.jenis, peran: v.peran, maks: v.nilai.trim() === '' ? null : v.nilai };
    if (a) args.id = a.id;
    return (await api('otoritas.simpan', args)) || {};
  }).then((r) => { if (r) { pesan('Batas otoritas disimpan.'); rute(); } });
}

/* --------------------------- Audit trail ----------------------------- */
// A short reading of an operation's arguments: the members a person would
// recognise, without the ones the server adds for itself.
function ringkasData(data) {
  if (!data || typeof data !== 'object' || Array.isArray(data)) return data === null || data === undefined ? '' : JSON.stringify(data);
  const bagian = [];
  for (const [k, v] of Object.entries(data)) {
    if (k.startsWith('_') || k === 'proyek_id') continue;
    const teks = typeof v === 'object' && v !== null ? JSON.stringify(v) : String(v);
    bagian.push(k + ': ' + (teks.length > 60 ? teks.slice(0, 57) + '…' : teks));
  }
  return bagian.join(' · ');
}
// With a project id: that project's changes. Without one: every change in
// the workspace (users, roles and settings belong to no project).
async function halamanJejak(proyekId) {
  const idE = encodeURIComponent(proyekId);
  const utama = $('#utama');
  const remah = (nama) => (proyekId
    ? jejak(h('a', { href: '#/' }, 'Proyek'), h('a', { href: '#/proyek/' + idE }, nama || 'Proyek ini'), h('b', {}, 'Jejak perubahan'))
    : jejak(h('a', { href: '#/' }, 'Proyek'), h('a', { href: '#/pengguna' }, 'Pengguna & peran'), h('b', {}, 'Jejak perubahan')));
  remah('');
  if (!boleh('pengguna', 'L')) {
    gantiIsi(utama, h('div', { class: 'halaman' }, h('h1', {}, 'Jejak perubahan'),
      h('div', { class: 'kartu kosong' }, h('p', {}, 'Peran Anda belum punya hak melihat jejak perubahan. Minta direktur menambah hak peran Anda.'))));
    return;
  }
  let baris;
  try {
    baris = await coba(() => api('jejak.daftar', proyekId ? { proyek: proyekId, batas: 500 } : { batas: 500 }));
  } catch (e) {
    if (e.sesi) return;
    gantiIsi(utama, h('div', { class: 'halaman' }, h('h1', {}, 'Jejak perubahan'), h('div', { class: 'kartu kosong' }, h('p', {}, e.message))));
    return;
  }
  baris = baris || [];
  // The activities' names come with the program's facts.
  try { await info(); } catch { /* shown by their operation names */ }
  const namaProyek = proyekId ? (baris.find((b) => b.proyek) || {}).proyek || '' : '';
  remah(namaProyek);
  gantiIsi(utama, h('div', { class: 'halaman' },
    h('h1', {}, 'Jejak perubahan', namaProyek ? ' — ' + namaProyek : ''),
    h('p', { class: 'redup' }, proyekId
      ? 'Setiap perubahan pada proyek ini, terbaru di atas: siapa, kapan, dan apa yang diubah.'
      : 'Setiap perubahan di program, terbaru di atas: siapa, kapan, dan apa yang diubah.'),
    kotakTabel(h('table', { class: 'tbl', id: 'tabel-jejak' },
      h('thead', {}, h('tr', {}, h('th', {}, 'Waktu'), h('th', {}, 'Pengguna'), h('th', {}, 'Kegiatan'),
        proyekId ? null : h('th', {}, 'Proyek'), h('th', {}, 'Rincian'))),
      h('tbody', {}, baris.length ? baris.map((b) => h('tr', {},
        h('td', { style: 'white-space:nowrap' }, waktuMs(b.waktu)),
        h('td', {}, b.pengguna || ''),
        h('td', { title: b.operasi }, sebutanOperasi(b.operasi) || b.operasi),
        proyekId ? null : h('td', {}, b.proyek_id ? h('a', { href: '#/pengguna/jejak/' + encodeURIComponent(b.proyek_id) }, b.proyek || 'Proyek terhapus') : '—'),
        h('td', { class: 'kecil redup' }, ringkasData(b.data)))) : tabelKosong(proyekId ? 4 : 5, 'Belum ada perubahan tercatat.'))))));
}

/* -------------------------- Office server ---------------------------- */
// The office listener's certificate: its fingerprint, the authority's
// certificate to install on colleagues' devices, and how.
function kartuSertifikat(st) {
  const NAMA = 'otoritas-kantor-kestrova.crt';
  const unduh = h('a', {
    class: 'btn', id: 'unduh-otoritas', href: st.unduh_otoritas, download: NAMA,
    onclick: DESKTOP ? async (e) => {
      e.preventDefault();
      try {
        const r = await fetch(st.unduh_otoritas);
        if (!r.ok) throw new Error();
        await unduhB64({ nama: NAMA, data: b64teks(await r.text()) }, 'application/x-x509-ca-cert');
      } catch (g) { if (!g || !g.sesi) pesan('Sertifikat tidak bisa diunduh.', true); }
    } : null,
  }, 'Unduh sertifikat otoritas');
  return h('div', { class: 'sertifikat', style: 'margin-top:12px' },
    h('h3', {}, 'Sertifikat keamanan (HTTPS)'),
    h('p', {}, 'Sambungan ke server ini terenkripsi dengan sertifikat buatan program ini sendiri. Sidik jari SHA-256 otoritasnya:'),
    h('p', {}, h('code', { class: 'sidik-jari', id: 'sidik-jari' }, st.sidik_jari)),
    st.sidik_jari_server ? h('p', { class: 'redup kecil' }, 'Sidik jari sertifikat server saat ini: ', h('code', {}, st.sidik_jari_server)) : null,
    st.sidik_jari_lama ? h('div', { class: 'peringatan', id: 'otoritas-diganti' },
      h('p', {}, h('b', {}, 'Otoritas sertifikat sudah diganti. '),
        'Versi sebelumnya membuat otoritas yang menjamin lebih dari alamat kantor ini (situs lain, atau semua nama di bawah nama komputer ini) atau belum mencakup alamat VPN; yang baru hanya menjamin alamat kantor ini dan nama komputer ini. Pasang sertifikat otoritas yang baru di setiap HP dan komputer rekan kerja, lalu hapus yang lama (sidik jari ',
        h('code', {}, st.sidik_jari_lama), '). Komputer yang tersambung ke server ini sebagai klien: putuskan sambungannya lalu sambungkan lagi.')) : null,
    h('p', {}, unduh),
    h('p', {}, 'Pasang sertifikat itu sekali di setiap HP dan komputer rekan kerja (kirim berkasnya, atau unduh dari halaman ini di perangkat itu):'),
    h('ul', {},
      h('li', {}, 'Android: Setelan › Keamanan › Enkripsi & kredensial › Instal sertifikat › Sertifikat CA, lalu pilih berkas ', h('code', {}, NAMA), '.'),
      h('li', {}, 'iPhone/iPad: buka berkasnya di Safari, pasang di Setelan › Profil telah diunduh, lalu nyalakan di Setelan › Umum › Mengenai › Pengaturan Kepercayaan Sertifikat.'),
      h('li', {}, 'Windows: klik dua kali berkasnya › Pasang Sertifikat › Mesin Lokal › simpan di "Trusted Root Certification Authorities".'),
      h('li', {}, 'macOS: buka berkasnya di Akses Rantai Kunci, lalu pada sertifikat itu pilih "Selalu Percayai".'),
      h('li', {}, 'Linux dan Firefox: Pengaturan › Privasi & Keamanan › Sertifikat › Impor, lalu centang "percayai untuk situs web".')),
    h('p', { class: 'redup' }, 'Saat memasang, cocokkan sidik jarinya dengan yang tertulis di sini. Sampai sertifikat dipasang, peramban menampilkan peringatan sekali ("sambungan tidak pribadi"); lanjutkan hanya bila alamatnya benar. Setelah dipasang, peringatan itu hilang dan kerja tanpa sinyal (setelah halaman dimuat ulang) tersedia di perangkat itu.'));
}

async function tabServer(badan) {
  const [st, mode] = await Promise.all([api('server.status'), api('server.mode').catch(() => null)]);
  const isi = [];
  const klien = (mode && mode.klien) || st.klien || '';
  if (klien) {
    isi.push(h('div', { class: 'kartu pad', id: 'status-server' },
      h('h2', {}, 'Tersambung ke server kantor'),
      h('p', {}, 'Komputer ini memakai data dari server kantor ', h('b', {}, klien), '.'),
      mode ? h('p', { class: 'redup' }, 'Versi program di komputer ini ', mode.versi_lokal || '', '; di server ',
        mode.versi_server || 'tidak diketahui', '.') : null,
      mode && mode.sidik_jari ? h('p', {}, 'Sidik jari sertifikat otoritas server: ', h('code', { class: 'sidik-jari' }, mode.sidik_jari),
        h('br'), h('span', { class: 'redup' }, 'Harus sama dengan yang tertulis di menu "Server kantor" komputer server. Sambungan ke sertifikat lain ditolak.')) : null,
      mode && mode.bisa_klien ? h('button', {
        class: 'btn bahaya', type: 'button', onclick: async () => {
          const ya = await konfirmasi('Putuskan sambungan', 'Komputer ini kembali memakai datanya sendiri. Anda perlu masuk lagi.', 'Putuskan');
          if (!ya) return;
          await coba(() => api('server.klien', { alamat: '' }));
          setSesi('', null);
          halamanMasuk('Sambungan ke server kantor diputus. Masuk lagi dengan akun di komputer ini.');
        },
      }, 'Putuskan sambungan') : null));
    gantiIsi(badan, ...isi);
    return;
  }
  const aktif = h('input', { type: 'checkbox', name: 'kantor', checked: !!st.kantor, disabled: !st.bisa_atur });
  const port = h('input', { class: 'isian pendek', name: 'port', type: 'text', inputmode: 'numeric', value: String(st.port || 8787), disabled: !st.bisa_atur });
  const proksi = h('input', { class: 'isian', name: 'proksi', type: 'text', placeholder: 'kosong: tanpa proksi', value: st.proksi || '', disabled: !st.bisa_atur });
  const alamat = (st.alamat || []);
  const takBerlaku = st.alamat_tak_berlaku || [];
  // With no usable address the sentence says so; why stands under it: the
  // addresses it cannot use with their reason, or that it has none.
  const keterangan = !st.kantor ? ' Program hanya melayani jendela di komputer ini.'
    : alamat.length ? ' Komputer lain di jaringan kantor bisa membuka program di alamat berikut:'
      : ' Belum ada alamat yang bisa dipakai komputer lain untuk membuka program' +
        (takBerlaku.length ? ': alamat komputer ini tidak bisa dipakai, lihat alasannya di bawah.' : '.');
  isi.push(h('div', { class: 'kartu pad', id: 'status-server' },
    h('h2', {}, 'Mode server kantor'),
    h('p', { id: 'keterangan-kantor' }, st.kantor ? h('span', { class: 'lencana ok' }, 'Menyala') : h('span', { class: 'lencana' }, 'Mati'), keterangan),
    st.kantor ? (alamat.length
      ? h('ul', { class: 'daftar-alamat' }, alamat.map((a) => h('li', {}, h('code', {}, a))))
      : takBerlaku.length ? null
        : h('p', { class: 'peringatan' }, 'Komputer ini belum punya alamat jaringan kantor. Periksa sambungan Wi-Fi atau kabel jaringan.')) : null,
    st.kantor && takBerlaku.length ? h('div', { class: 'peringatan', id: 'alamat-tak-berlaku' },
      h('p', {}, h('b', {}, 'Alamat yang tidak bisa dipakai:')),
      h('ul', {}, takBerlaku.map((a) => h('li', {}, h('code', {}, a.alamat), ' — ', a.alasan)))) : null,
    st.kantor && st.sidik_jari ? kartuSertifikat(st) : null,
    h('div', { class: 'form', style: 'margin-top:12px' },
      h('label', { class: 'l' }, 'Nyalakan'), h('label', { class: 'centang' }, aktif, ' Layani komputer lain dan HP di jaringan kantor'),
      h('label', { class: 'l' }, 'Port'), h('div', {}, port, h('div', { class: 'bantu' }, 'Antara 1024 dan 65535. Bawaan 8787.')),
      h('label', { class: 'l' }, 'Alamat proksi'), h('div', {}, proksi, h('div', { class: 'bantu' },
        'Hanya bila perangkat lain tersambung lewat proksi (misalnya 127.0.0.1 untuk proksi di komputer ini): alamat IP proksi itu. Hanya dari alamat ini header X-Forwarded-For dipercaya sebagai alamat perangkat; biarkan kosong bila tidak memakai proksi.'))),
    st.bisa_atur ? h('div', { class: 'baris', style: 'margin-top:12px' }, h('button', {
      class: 'btn utama', type: 'button', onclick: async (e) => {
        const n = bacaAngkaID(port.value);
        e.target.disabled = true;
        try {
          await coba(() => api('server.atur', { kantor: aktif.checked, port: Number.isFinite(n) ? n : port.value, proksi: proksi.value.trim() }));
          pesan(aktif.checked ? 'Mode server kantor menyala.' : 'Mode server kantor dimatikan.');
          rute();
        } catch { e.target.disabled = false; }
      },
    }, 'Simpan')) : h('p', { class: 'redup' }, 'Mode server kantor hanya bisa diatur dari jendela program di komputer server itu sendiri.')));
  if (mode && mode.bisa_klien && !st.kantor) {
    isi.push(h('div', { class: 'kartu pad' },
      h('h2', {}, 'Pakai server kantor lain'),
      h('p', { class: 'redup' }, 'Bila data kantor ada di komputer lain, masukkan alamat komputer itu. Setelah tersambung, jendela ini bekerja dengan data server itu dan Anda masuk dengan akun di sana.'),
      kotakSambungServer()));
  }
  gantiIsi(badan, ...isi);
}

/* ------------------------------ Backups ------------------------------ */
const CADANGAN_BARU = [];
async function tabCadangan(badan) {
  // A client copy holds none of the office's data: the backups are the
  // office server's, made in the program's window on that computer.
  const mode = await api('server.mode').catch(() => null);
  if (mode && mode.klien) {
    gantiIsi(badan, h('div', { class: 'kartu pad', id: 'cadangan-klien' },
      h('h2', {}, 'Cadangan ada di server kantor'),
      h('p', {}, 'Komputer ini memakai data dari server kantor ', h('b', {}, mode.klien),
        '. Cadangan dibuat dan dipulihkan di komputer server kantor itu sendiri, lewat jendela programnya (Pengguna & peran › Cadangan); komputer ini tidak menyimpan data kantor.')));
    return;
  }
  const d = await api('desktop.cadangan_daftar');
  const pulihkan = async (args, nama) => {
    const ya = await konfirmasi('Pulihkan cadangan',
      'Seluruh data sekarang (semua proyek, pengguna, dan pengaturan) diganti dengan isi cadangan "' + nama + '". Data sekarang disimpan dulu sebagai cadangan pengaman. Pastikan tidak ada orang lain yang sedang bekerja.',
      'Pulihkan');
    if (!ya) return;
    const r = await coba(() => api('desktop.cadangan_pulihkan', args));
    await beritahu('Cadangan dipulihkan',
      'Data dipulihkan (' + ang(r.proyek, 0) + ' proyek). Data sebelum pemulihan aman di ' + (r.pengaman || '') + '. Silakan masuk lagi.');
    setSesi('', null);
    halamanMasuk();
  };
  const berkas = h('input', { type: 'file', accept: '.db', hidden: true, onchange: async () => {
    const f = berkas.files && berkas.files[0];
    berkas.value = '';
    if (!f) return;
    const data = await bacaFileB64(f);
    await pulihkan({ data }, f.name);
  } });
  const buat = h('button', {
    class: 'btn utama', type: 'button', onclick: async () => {
      buat.disabled = true;
      try {
        const r = await coba(() => api('desktop.cadangan_buat', {}));
        CADANGAN_BARU.unshift(r);
        pesanAksi('Cadangan dibuat: ' + (r.nama || r.jalur), 'Buka folder', () => {
          api('desktop.buka', { jalur: r.jalur }).catch((e) => pesan(e.message, true));
        });
        await tabCadangan(badan);
      } catch { /* shown */ } finally { buat.disabled = false; }
    },
  }, 'Buat cadangan sekarang');
  const daftar = d.cadangan || [];
  gantiIsi(badan,
    h('div', { class: 'kartu pad' },
      h('h2', {}, 'Buat cadangan'),
      h('p', { class: 'redup' }, 'Cadangan berisi seluruh data dalam satu berkas dan disimpan di folder Unduhan. Salin berkas itu juga ke flashdisk atau penyimpanan lain di luar komputer ini.'),
      h('div', { class: 'baris' }, buat, h('button', { class: 'btn', type: 'button', onclick: () => berkas.click() }, 'Pulihkan dari berkas…'), berkas),
      CADANGAN_BARU.length ? h('table', { class: 'tbl', id: 'cadangan-baru', style: 'margin-top:12px' },
        h('thead', {}, h('tr', {}, h('th', {}, 'Dibuat barusan'), h('th', { class: 'n' }, 'Ukuran'), h('th', {}, ''))),
        h('tbody', {}, CADANGAN_BARU.map((c) => h('tr', {},
          h('td', { class: 'nama-berkas' }, c.nama || c.jalur, h('div', { class: 'kecil redup' }, c.jalur)),
          h('td', { class: 'n' }, ang(c.mb, 1) + ' MB'),
          h('td', {}, h('button', { class: 'btn kecil', type: 'button', onclick: () => api('desktop.buka', { jalur: c.jalur }).catch((e) => pesan(e.message, true)) }, 'Buka folder')))))) : null),
    h('div', { class: 'kartu pad' },
      h('h2', {}, 'Cadangan otomatis dan pengaman'),
      h('p', { class: 'redup' }, 'Program membuat satu cadangan otomatis setiap hari dan menyimpan tujuh yang terakhir. Sebelum memulihkan, program selalu membuat cadangan pengaman dari data saat itu. Folder: ', h('code', {}, d.folder || '')),
      h('table', { class: 'tbl', id: 'tabel-cadangan' },
        h('thead', {}, h('tr', {}, h('th', {}, 'Berkas'), h('th', { class: 'n' }, 'Ukuran'), h('th', {}, ''))),
        h('tbody', {}, daftar.length ? daftar.map((c) => h('tr', {},
          h('td', { class: 'nama-berkas' }, c.nama || c.jalur),
          h('td', { class: 'n' }, ang(c.mb, 1) + ' MB'),
          h('td', {}, h('button', { class: 'btn kecil bahaya', type: 'button', onclick: () => pulihkan({ jalur: c.jalur }, c.nama || c.jalur) }, 'Pulihkan')))) : tabelKosong(3, 'Belum ada cadangan di folder ini.')))));
}

/* ----------------------------- Diagnosis ----------------------------- */
function butir(ok, label, ...isi) {
  const tanda = ok === true ? ['✓', 'ok'] : ok === false ? ['✗', 'buruk'] : ['•', ''];
  return { ok, label, teks: ratakanTeks(isi), el: h('li', { class: 'butir-diag ' + tanda[1] }, h('span', { class: 'tanda' }, tanda[0]), h('b', {}, label), ' ', isi) };
}
function ratakanTeks(isi) {
  return isi.flat(Infinity).filter((x) => x !== null && x !== false && x !== undefined)
    .map((x) => (x instanceof Node ? x.textContent : String(x))).join('');
}
function faktaPeramban() {
  const f = [];
  f.push(butir(null, 'Peramban:', navigator.userAgent));
  f.push(butir(null, 'Jendela:', DESKTOP ? 'jendela program di komputer ini' : 'peramban (komputer lain atau HP)'));
  f.push(butir(navigator.onLine, 'Jaringan:', navigator.onLine ? 'tersambung' : 'tidak tersambung'));
  f.push(butir(null, 'Layar:', screen.width + '×' + screen.height + ', jendela ' + innerWidth + '×' + innerHeight + ', skala ' + ang(devicePixelRatio, 2)));
  let tz = '';
  try { tz = Intl.DateTimeFormat().resolvedOptions().timeZone || ''; } catch { /* none */ }
  f.push(butir(null, 'Waktu perangkat:', tgl(Date.now()), tz ? ' (' + tz + ')' : ''));
  f.push(butir(null, 'Bahasa:', navigator.language || ''));
  let ls = false;
  try { localStorage.setItem('erp-uji', '1'); localStorage.removeItem('erp-uji'); ls = true; } catch { /* blocked */ }
  f.push(butir(ls, 'Penyimpanan lokal:', ls ? 'bisa dipakai' : 'diblokir (mode pribadi?)'));
  const idb = typeof indexedDB !== 'undefined';
  f.push(butir(idb, 'Salinan luring (IndexedDB):', idb ? 'tersedia' : 'tidak tersedia'));
  const sw = 'serviceWorker' in navigator;
  f.push(butir(null, 'Kerja tanpa sinyal:', sw ? (isSecureContext ? 'didukung' : 'hanya selama halaman tetap terbuka (alamat http)') : 'tidak didukung peramban ini'));
  f.push(butir(null, 'Masuk sebagai:', SAYA ? (SAYA.nama || SAYA.login) : 'belum masuk'));
  return f;
}
function faktaServer(r) {
  const f = [];
  const db = r.database || {};
  f.push(butir(null, 'Versi program:', r.versi || '', r.skema ? ', skema database ' + r.skema : ''));
  f.push(butir(null, 'Sistem:', [r.os, r.arsitektur].filter(Boolean).join(' '), r.program ? ' — ' + r.program : ''));
  f.push(butir(!db.peringatan, 'Database:', ang(db.mb, 1) + ' MB (foto ' + ang(db.foto_mb, 1) + ' MB, dokumen ' + ang(db.dokumen_mb, 1) + ' MB), ' + ang(db.proyek, 0) + ' proyek',
    db.jalur ? ' — ' + db.jalur : '', db.peringatan ? h('div', { class: 'peringatan' }, db.peringatan) : null));
  f.push(butir(null, 'Pemeriksaan kata sandi:', r.argon2_ms === null || r.argon2_ms === undefined ? 'tidak terukur' : ang(r.argon2_ms, 0) + ' ms per masuk'));
  const u = r.unduhan || {};
  f.push(butir(!!u.ok, 'Folder Unduhan:', u.pesan || '', u.folder ? ' — ' + u.folder : ''));
  const j = r.jaringan || {};
  f.push(butir(null, 'Alamat jaringan:', (j.alamat_lan || []).length ? j.alamat_lan.join(', ') : 'tidak ada'));
  f.push(butir(null, 'Server kantor:', j.server_kantor_port ? 'menyala di port ' + j.server_kantor_port : 'mati'));
  const fw = r.firewall || {};
  if (fw.galat) f.push(butir(null, 'Firewall:', fw.galat));
  else if (fw.pesan) f.push(butir(fw.blokir ? false : fw.izin ? true : null, 'Firewall:', fw.pesan));
  const w = r.waktu || {};
  if (w.utc_ms) {
    const selisih = Math.round((Date.now() - Number(w.utc_ms)) / 1000);
    const cocok = Math.abs(selisih) <= 120;
    f.push(butir(cocok, 'Jam server:', tgl(Number(w.utc_ms)), ', hari ini ', w.hari_ini || '',
      cocok ? '' : ' — berbeda ' + ang(Math.abs(selisih) / 60, 0) + ' menit dengan jam perangkat ini'));
  }
  return f;
}
async function halamanDiagnosa() {
  jejak(h('a', { href: '#/' }, 'Proyek'), h('b', {}, 'Diagnosa perangkat'));
  const kotakServer = h('ul', { class: 'daftar-diag', id: 'diag-server' }, h('li', { class: 'redup' }, 'Memeriksa…'));
  const klien = faktaPeramban();
  let server = [];
  const salin = h('button', {
    class: 'btn', type: 'button', onclick: async () => {
      const teks = ['Diagnosa Kestrova ERP Zozidazize', '', 'Komputer server:', ...server.map((b) => '- ' + b.label + ' ' + b.teks),
        '', 'Perangkat ini:', ...klien.map((b) => '- ' + b.label + ' ' + b.teks)].join('\n');
      try { await navigator.clipboard.writeText(teks); pesan('Laporan disalin. Tempel di pesan untuk petugas dukungan.'); } catch {
        dialog({ judul: 'Salin laporan', isi: h('textarea', { class: 'isian', rows: '14', readonly: true }, teks) });
      }
    },
  }, 'Salin laporan');
  gantiIsi($('#utama'), h('div', { class: 'halaman' },
    h('div', { class: 'baris' }, h('h1', {}, 'Diagnosa perangkat'), h('span', { class: 'spasi' }), salin),
    h('p', { class: 'redup' }, 'Ringkasan keadaan program dan perangkat ini. Tekan Salin laporan lalu kirim isinya bila diminta petugas dukungan.'),
    h('div', { class: 'kartu pad' }, h('h2', {}, 'Komputer server'), kotakServer),
    h('div', { class: 'kartu pad' }, h('h2', {}, 'Perangkat ini'), h('ul', { class: 'daftar-diag', id: 'diag-klien' }, klien.map((b) => b.el)))));
  try {
    const r = await api('desktop.diagnosa');
    if (!r || r.galat) {
      gantiIsi(kotakServer, h('li', { class: 'redup' }, 'Pemeriksaan di komputer server gagal.'));
      return;
    }
    server = faktaServer(r);
    gantiIsi(kotakServer, ...server.map((b) => b.el));
  } catch (e) {
    if (e.sesi) return;
    gantiIsi(kotakServer, h('li', { class: 'redup' }, e.putus
      ? 'Tidak tersambung ke server (sinyal atau jaringan putus).'
      : 'Pemeriksaan komputer server hanya bisa dibuka dari jendela program di komputer server. (' + (e.message || '') + ')'));
  }
}

Object.assign(LAYAR, { halamanPengguna, halamanDiagnosa });
