// Signing in, the first owner account, recovery and the user menu.

import { boleh, DESKTOP, SAYA, SESI, setSesi } from './sesi.js';
import { $, gantiIsi, h } from './unsur.js';
import { coba, pesan } from './pesan.js';
import { api } from './api.js';
import { dialog, formDialog, konfirmasi } from './dialog.js';
import { tautanDok } from './isian.js';
import { jejak, rute, ruteLain } from './rute.js';

/* ------------------------------------------------------------------ */
/* Signing in, first owner account, recovery, user menu                */
/* ------------------------------------------------------------------ */
function halamanKotak(judul, ...isi) {
  ruteLain();
  jejak();
  gantiIsi($('#utama'), h('div', { class: 'kotak-masuk' }, h('div', { class: 'kartu pad' }, h('h1', {}, judul), isi)));
}
function medanForm(label, el, bantu) {
  return [h('label', { class: 'l' }, label, el), bantu ? h('div', { class: 'bantu' }, bantu) : null];
}
export async function mulaiSesi() {
  if (SESI) {
    try {
      const r = await api('sesi.saya');
      setSesi(SESI, r && r.pengguna ? r.pengguna : r);
      return rute();
    } catch (e) {
      if (e.sesi) return undefined;
      if (e.putus) return halamanPutus();
      // any other refusal: sign in again
      setSesi('', null);
    }
  }
  let st;
  try { st = await api('sesi.status'); } catch (e) {
    if (e.putus) return halamanPutus();
    return halamanMasuk(e.message);
  }
  return st && st.ada_pengguna === false ? halamanSiapkan() : halamanMasuk();
}
// Without a copy to start from, the page waits for the server: it tries
// again by itself when the browser says the network is back and every
// 10 s while it shows (a site Wi-Fi can come back without that event), as
// well as on "Coba lagi".
const COBA_PUTUS_MS = 10000;
function halamanPutus() {
  halamanKotak('Tidak tersambung',
    h('p', {}, 'Tidak tersambung ke server (sinyal atau jaringan putus).'),
    h('button', { class: 'btn utama', type: 'button', onclick: () => rute() }, 'Coba lagi'));
  const kotak = $('#utama .kotak-masuk');
  const lagi = () => {
    window.removeEventListener('online', lagi);
    clearTimeout(waktu);
    if (kotak.isConnected) rute();
  };
  const waktu = setTimeout(lagi, COBA_PUTUS_MS);
  window.addEventListener('online', lagi);
}
export function halamanMasuk(alasan) {
  const login = h('input', { class: 'isian', name: 'login', autocomplete: 'username', autocapitalize: 'none', required: true });
  const sandi = h('input', { class: 'isian', name: 'sandi', type: 'password', autocomplete: 'current-password' });
  const salah = h('div', { class: 'galat-form', hidden: !alasan }, alasan || '');
  const tombol = h('button', { class: 'btn utama', type: 'submit' }, 'Masuk');
  const form = h('form', {
    class: 'form', onsubmit: async (e) => {
      e.preventDefault();
      salah.hidden = true;
      tombol.disabled = true;
      try {
        const r = await api('sesi.masuk', { login: login.value, sandi: sandi.value });
        setSesi(r.sesi, r.pengguna);
        await rute();
      } catch (err) {
        salah.textContent = err.message;
        salah.hidden = false;
      } finally { tombol.disabled = false; }
    },
  }, medanForm('Nama pengguna', login), medanForm('Kata sandi', sandi), salah,
  h('div', { class: 'baris' }, tombol, h('span', { class: 'spasi' }),
    h('button', { class: 'btn tipis', type: 'button', onclick: () => halamanPulihkan() }, 'Lupa kata sandi?')));
  const server = h('div', { id: 'masuk-server' });
  halamanKotak('Masuk', h('p', { class: 'redup' }, 'Masuk dengan nama pengguna dan kata sandi Anda.'), form, server,
    h('p', { class: 'kecil redup' }, tautanDok('panduan/index.html', 'Buku panduan'), ' · ', tautanDok('perjanjian/privasi.html', 'Kebijakan privasi')));
  setTimeout(() => login.focus(), 0);
  isiServerMasuk(server);
}
// What the login page says of the office server, once server.mode answers
// (it needs no session): in the window of a client copy, the office server
// it uses and the way back to this computer's own data (a user without the
// settings tabs would otherwise stay connected); in a browser on the office
// network, the authority's certificate to install and its fingerprint.
async function isiServerMasuk(el) {
  let mode;
  try { mode = await api('server.mode'); } catch { return; }
  if (!el.isConnected || !mode) return;
  if (mode.klien && mode.bisa_klien) {
    const putus = h('button', {
      class: 'btn', type: 'button', id: 'putus-server', onclick: async () => {
        const ya = await konfirmasi('Putuskan sambungan',
          'Komputer ini berhenti memakai data server kantor ' + mode.klien + ' dan kembali memakai datanya sendiri.', 'Putuskan');
        if (!ya) return;
        putus.disabled = true;
        try {
          await coba(() => api('server.klien', { alamat: '' }));
        } catch { putus.disabled = false; return; }
        setSesi('', null);
        halamanMasuk('Sambungan ke server kantor diputus. Masuk dengan akun di komputer ini.');
      },
    }, 'Putuskan sambungan');
    gantiIsi(el, h('div', { class: 'info-biru', id: 'masuk-klien' },
      h('p', {}, 'Komputer ini tersambung ke server kantor ', h('b', {}, mode.klien),
        '. Masuk dengan akun Anda di server itu.'),
      h('p', {}, putus, ' ', h('span', { class: 'kecil redup' }, 'untuk kembali memakai data di komputer ini.'))));
    return;
  }
  if (!DESKTOP && mode.unduh_otoritas && mode.sidik_jari) {
    gantiIsi(el, h('div', { class: 'info-biru', id: 'masuk-sertifikat' },
      h('p', {}, h('a', { href: mode.unduh_otoritas, download: 'otoritas-kantor-kestrova.crt', id: 'unduh-otoritas-masuk' },
        'Unduh sertifikat keamanan kantor'), ' (', h('code', {}, mode.unduh_otoritas), ')'),
      h('p', { class: 'kecil' }, 'Sidik jari SHA-256: ', h('code', { class: 'sidik-jari' }, mode.sidik_jari)),
      h('p', { class: 'kecil redup' }, 'Pasang sekali sebagai sertifikat CA tepercaya di perangkat ini (Android: Setelan › Keamanan › Instal sertifikat › Sertifikat CA; iPhone: buka di Safari lalu percayai di Setelan › Umum › Mengenai), cocokkan sidik jarinya dengan menu "Server kantor" di komputer server; setelah itu peringatan "sambungan tidak pribadi" hilang.')));
  }
}
function tampilKodePulih(judul, teks, kode, lanjut) {
  halamanKotak(judul, h('p', {}, teks), h('div', { class: 'kode-pulih', id: 'kode-pemulihan' }, kode),
    h('p', { class: 'kecil redup' }, 'Kode ini hanya ditampilkan sekali. Tulis di kertas atau simpan di tempat aman. Dengan kode ini pemilik bisa mengatur ulang kata sandi bila lupa.'),
    h('button', { class: 'btn utama', type: 'button', onclick: lanjut }, 'Saya sudah menyimpan kode ini'));
}
// The office server's fingerprint, to compare with its own "Server kantor"
// menu before anything is kept: true when the user says they are the same.
function konfirmasiSidikJari(cek) {
  return new Promise((ok) => {
    let jawab = false;
    dialog({
      judul: 'Periksa sidik jari server kantor',
      isi: [h('p', {}, 'Server di ', h('b', {}, cek.alamat), ' memberikan sertifikat otoritas dengan sidik jari SHA-256:'),
        h('p', {}, h('code', { class: 'sidik-jari', id: 'sidik-jari-sambung' }, cek.sidik_jari || '?')),
        h('p', {}, 'Cocokkan dengan sidik jari di menu "Server kantor" komputer server. Sambungkan hanya bila sama persis; bila berbeda, batalkan dan hubungi pengelola jaringan.')],
      tombol: [{ label: 'Batal', aksi: (t) => t() },
        { label: 'Sama, sambungkan', kelas: 'utama', aksi: (t) => { jawab = true; t(); } }],
      saatTutup: () => ok(jawab),
    });
  });
}
// The address of an office server and "Sambungkan": the server is asked
// first, its fingerprint shown to confirm, and only the confirmed one is
// pinned; then the window signs in there. An empty address would be the
// disconnect (which the server takes without a check): refused here, in
// place, and nothing is sent. The server's refusals show in the same place.
export function kotakSambungServer() {
  const isianAlamat = h('input', { class: 'isian', name: 'alamat', type: 'text', placeholder: '192.168.1.10:8787', 'aria-label': 'Alamat server kantor' });
  const galatAlamat = h('div', { class: 'galat-form', id: 'galat-sambung', hidden: true });
  isianAlamat.addEventListener('input', () => { isianAlamat.removeAttribute('aria-invalid'); galatAlamat.hidden = true; });
  const tolak = (teks) => {
    galatAlamat.textContent = teks;
    galatAlamat.hidden = false;
    isianAlamat.setAttribute('aria-invalid', 'true');
    isianAlamat.focus();
  };
  const tanya = async (args) => {
    try { return await api('server.klien', args); } catch (e) {
      if (!(e.sesi || e.bentrok)) tolak(e.message || String(e));
      return null;
    }
  };
  const tombol = h('button', { class: 'btn', type: 'button', id: 'sambungkan' }, 'Sambungkan');
  tombol.onclick = async () => {
    if (!isianAlamat.value.trim()) return tolak('Isi alamat server kantor. Contoh: 192.168.1.10:8787');
    galatAlamat.hidden = true;
    tombol.disabled = true;
    try {
      const cek = await tanya({ alamat: isianAlamat.value, periksa: true });
      if (!cek) return;
      if (!cek.alamat) return tolak('Alamat server tidak dikenali. Contoh: 192.168.1.10:8787');
      if (!(await konfirmasiSidikJari(cek))) return;
      const r = await tanya({ alamat: cek.alamat, sidik_jari: cek.sidik_jari });
      if (!r) return;
      setSesi('', null);
      halamanMasuk('Tersambung ke server kantor ' + r.klien + '. Masuk dengan akun Anda di server itu.');
    } finally { tombol.disabled = false; }
  };
  isianAlamat.addEventListener('keydown', (e) => { if (e.key === 'Enter') { e.preventDefault(); tombol.click(); } });
  return h('div', {}, h('div', { class: 'baris' }, isianAlamat, tombol), galatAlamat);
}
function halamanSiapkan() {
  const kotakServer = h('div', { class: 'kartu pad', id: 'siapkan-server', hidden: true },
    h('h2', {}, 'Sambungkan ke server kantor'),
    h('p', { class: 'redup' }, 'Bila data kantor ada di komputer lain yang menyalakan mode server kantor, komputer ini tidak perlu akun pemilik sendiri: masukkan alamat komputer server itu, lalu masuk dengan akun Anda di sana.'),
    kotakSambungServer());
  const sambung = h('button', {
    class: 'btn', type: 'button', id: 'siapkan-sambung', hidden: true, onclick: () => {
      kotakServer.hidden = false;
      kotakServer.querySelector('input[name=alamat]').focus();
    },
  }, 'Sambungkan ke server kantor');
  const nama = h('input', { class: 'isian', name: 'nama', autocomplete: 'name' });
  const login = h('input', { class: 'isian', name: 'login', autocomplete: 'username', autocapitalize: 'none' });
  const sandi = h('input', { class: 'isian', name: 'sandi', type: 'password', autocomplete: 'new-password' });
  const ulang = h('input', { class: 'isian', name: 'ulang', type: 'password', autocomplete: 'new-password' });
  const salah = h('div', { class: 'galat-form', hidden: true });
  const form = h('form', {
    class: 'form', onsubmit: async (e) => {
      e.preventDefault();
      salah.hidden = true;
      if (sandi.value !== ulang.value) { salah.textContent = 'Kedua kata sandi tidak sama.'; salah.hidden = false; return; }
      try {
        const r = await api('sesi.siapkan', { nama: nama.value, login: login.value, sandi: sandi.value });
        setSesi(r.sesi, r.pengguna);
        tampilKodePulih('Kode pemulihan', 'Akun pemilik sudah dibuat. Ini kode pemulihan akun pemilik:', r.kode_pemulihan, () => rute());
      } catch (err) { salah.textContent = err.message; salah.hidden = false; }
    },
  }, medanForm('Nama lengkap', nama), medanForm('Nama pengguna', login, '3–32 karakter: huruf, angka, titik, garis bawah, atau tanda hubung.'),
  medanForm('Kata sandi', sandi, 'Minimal 6 karakter.'), medanForm('Ulangi kata sandi', ulang), salah,
  h('div', { class: 'baris' }, h('button', { class: 'btn utama', type: 'submit' }, 'Buat akun pemilik'), sambung));
  halamanKotak('Selamat datang', h('p', {}, 'Program ini belum punya pengguna. Buat dulu akun pemilik (direktur).'),
    h('p', { id: 'siapkan-peran' }, 'Akun ini mendapat peran Direktur dan Manajer proyek (PM): melihat semua proyek, menyusun RAB, kontrak dan jadwal, menyetujui, serta mengelola pengguna. Hak mengisi laporan harian, absensi, permintaan material, PO, penerimaan barang dan kas tidak termasuk; berikan lewat halaman Pengguna & peran, dengan peran tambahan untuk akun ini atau akun bagi staf yang mengerjakannya.'),
    form, kotakServer, h('p', { class: 'kecil redup' }, tautanDok('perjanjian/privasi.html', 'Kebijakan privasi')));
  setTimeout(() => nama.focus(), 0);
  // The window of a copy that is to use the office's data connects to the
  // office server instead, without an account of its own.
  if (DESKTOP) {
    api('server.mode').then((mode) => {
      if (mode && mode.bisa_klien && !mode.klien && sambung.isConnected) sambung.hidden = false;
    }).catch(() => {});
  }
}
function halamanPulihkan() {
  const kode = h('input', { class: 'isian', name: 'kode', placeholder: 'XXXX-XXXX-XXXX-XXXX', autocapitalize: 'characters' });
  const login = h('input', { class: 'isian', name: 'login', autocapitalize: 'none' });
  const sandi = h('input', { class: 'isian', name: 'sandi', type: 'password', autocomplete: 'new-password' });
  const salah = h('div', { class: 'galat-form', hidden: true });
  const form = h('form', {
    class: 'form', onsubmit: async (e) => {
      e.preventDefault();
      salah.hidden = true;
      try {
        const r = await api('sesi.pulihkan', { kode: kode.value, login: login.value, sandi: sandi.value });
        setSesi(r.sesi, r.pengguna);
        tampilKodePulih('Kata sandi diganti', 'Kata sandi sudah diganti dan Anda sudah masuk. Kode lama tidak berlaku lagi; ini kode pemulihan yang baru:', r.kode_pemulihan, () => rute());
      } catch (err) { salah.textContent = err.message; salah.hidden = false; }
    },
  }, medanForm('Kode pemulihan', kode), medanForm('Nama pengguna', login), medanForm('Kata sandi baru', sandi, 'Minimal 6 karakter.'), salah,
  h('div', { class: 'baris' }, h('button', { class: 'btn utama', type: 'submit' }, 'Ganti kata sandi'), h('span', { class: 'spasi' }),
    h('button', { class: 'btn tipis', type: 'button', onclick: () => halamanMasuk() }, 'Kembali ke halaman masuk')));
  halamanKotak('Pulihkan kata sandi', h('p', { class: 'redup' }, 'Masukkan kode pemulihan yang Anda simpan saat akun pemilik dibuat.'), form);
}
async function keluar() {
  try { await api('sesi.keluar'); } catch (e) { if (e.sesi) return; }
  setSesi('', null);
  halamanMasuk();
}
function gantiSandi() {
  const lama = h('input', { type: 'password', autocomplete: 'current-password' });
  const baru = h('input', { type: 'password', autocomplete: 'new-password' });
  formDialog('Ganti kata sandi', [
    { nama: 'lama', label: 'Kata sandi lama', el: lama },
    { nama: 'baru', label: 'Kata sandi baru', el: baru, bantu: 'Minimal 6 karakter. Perangkat lain yang memakai akun ini harus masuk lagi.' },
  ], 'Simpan', false, (v) => api('sesi.ganti_sandi', v)).then((r) => { if (r) pesan('Kata sandi diganti.'); });
}
// Who may open "Pengguna & peran": a user who may see the users, and in
// the program's own window one who may change them (its settings tabs).
export const bolehHalamanPengguna = () => boleh('pengguna', 'L') || (DESKTOP && boleh('pengguna', 'I'));
// The window of a client copy (it uses an office server): server.mode, or
// null elsewhere. Whoever signs in there may go back to this computer's
// own data (the login page's "Putuskan sambungan"), whatever their rights
// at the office server.
export async function modeKlien() {
  if (!DESKTOP) return null;
  let mode = null;
  try { mode = await api('server.mode'); } catch { return null; }
  return mode && mode.klien && mode.bisa_klien ? mode : null;
}
// How a client copy goes back to its own data, for a user without the
// settings tab "Server kantor" (which holds the disconnect).
export const teksPutusKlien = (klien) => 'Komputer ini tersambung ke server kantor ' + klien +
  '. Untuk kembali memakai data di komputer ini: Keluar, lalu pilih "Putuskan sambungan" di halaman masuk.';
export function menuPengguna() {
  const tempat = $('#menu-pengguna');
  if (!tempat) return;
  if (!SAYA) { gantiIsi(tempat); return; }
  const klien = h('div', { class: 'kecil redup menu-klien', id: 'menu-klien', hidden: true });
  if (DESKTOP && !boleh('pengguna', 'I')) {
    const saya = SAYA;
    modeKlien().then((mode) => {
      if (!mode || SAYA !== saya) return;
      klien.textContent = teksPutusKlien(mode.klien);
      klien.hidden = false;
    });
  }
  const menu = h('div', { class: 'menu-turun', hidden: true },
    h('div', { class: 'kepala' }, h('b', {}, SAYA.nama || SAYA.login || ''), h('br', {}), (SAYA.nama_peran || []).join(', ')),
    bolehHalamanPengguna() ? h('a', { href: '#/pengguna' }, 'Pengguna & peran') : null,
    boleh('kas', 'L') ? h('a', { href: '#/pajak' }, 'Pajak (Coretax)') : null,
    boleh('kas', 'L') ? h('a', { href: '#/akuntansi' }, 'Akuntansi perusahaan') : null,
    h('a', { href: '#/libur' }, 'Hari libur nasional'),
    h('a', { href: '#/diagnosa' }, 'Diagnosa perangkat'),
    tautanDok('panduan/index.html', 'Buku panduan'),
    h('button', { type: 'button', onclick: () => gantiSandi() }, 'Ganti kata sandi'),
    h('button', { type: 'button', onclick: () => keluar() }, 'Keluar'), klien);
  // A long name is cut with an ellipsis: the chip stays one line in the bar.
  const nama = SAYA.nama || SAYA.login || '';
  const chip = h('button', { class: 'chip-pengguna', type: 'button', title: nama, 'aria-haspopup': 'true', onclick: (e) => { e.stopPropagation(); menu.hidden = !menu.hidden; } },
    h('span', { class: 'nama-chip' }, nama), h('span', { class: 'panah-chip', 'aria-hidden': 'true' }, '▾'));
  menu.addEventListener('click', () => { menu.hidden = true; });
  gantiIsi(tempat, chip, menu);
}
document.addEventListener('click', () => { document.querySelectorAll('#menu-pengguna .menu-turun').forEach((m) => { m.hidden = true; }); });
