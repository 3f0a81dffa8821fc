// ---- National holidays and collective leave -------------------------------
import { boleh } from '../inti/sesi.js';
import { hariIni10, tglID } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kartuHP, kotakTabel } from '../inti/potongan.js';
import { dialog, kirimForm, konfirmasi } from '../inti/dialog.js';
import { halamanUmum, LAYAR } from '../inti/rute.js';

// The calendar of national holidays and collective leave days
// (#/libur/TTTT): the year's days in date order with their kind and
// decree, a warning while next year's calendar is still missing (wages
// pay overtime on a holiday only for days in this list), and, for a user
// who may fill in the users section, adding, replacing and deleting a day.
// Registers halamanLibur.
//
// Every text from the server or a user enters the page as text (h).

const JENIS = { libur: ['Libur nasional', 'merah'], cuti: ['Cuti bersama', 'biru'] };
const HARI = ['Minggu', 'Senin', 'Selasa', 'Rabu', 'Kamis', 'Jumat', 'Sabtu'];
const teks = (v) => (v === null || v === undefined ? '' : String(v));
const tahunSah = (t) => /^\d{4}$/.test(t || '');
const bolehUbah = () => boleh('pengguna', 'I');

// "Sabtu" for 2026-01-03; '' for a text that is not a whole date.
function namaHari(tanggal) {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(teks(tanggal));
  if (!m) return '';
  const d = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])));
  return Number.isNaN(d.getTime()) ? '' : HARI[d.getUTCDay()];
}
const lencanaJenis = (j) => {
  const x = JENIS[j];
  return h('span', { class: 'lencana' + (x ? ' ' + x[1] : '') }, x ? x[0] : teks(j));
};

async function halamanLibur(arg) {
  const kini = hariIni10().slice(0, 4);
  const tahun = tahunSah(arg) ? arg : kini;
  const asal = location.hash;
  const badan = h('div', { id: 'halaman-libur' }, h('p', { class: 'redup' }, 'Memuat…'));
  halamanUmum('Hari libur nasional', badan);
  let R;
  try {
    R = await coba(() => api('libur.daftar', { tahun }));
  } catch (e) {
    if (location.hash === asal && badan.isConnected && !e.sesi) badan.gantiIsi(h('div', { class: 'info-merah' }, e.message || String(e)));
    return;
  }
  if (location.hash !== asal || !badan.isConnected) return;
  const daftar = Array.isArray(R.libur) ? R.libur : [];
  const ulang = () => halamanLibur(tahun);

  // The years offered: every one with rows, this year, next year and the
  // one shown.
  const ada = new Set((R.tahun || []).filter(tahunSah));
  const depan = String(Number(kini) + 1);
  for (const t of [kini, depan, tahun]) ada.add(t);
  const pilihTahun = h('select', { class: 'isian', id: 'libur-tahun', 'aria-label': 'Tahun' },
    [...ada].sort().map((t) => h('option', { value: t, selected: t === tahun }, t)));
  pilihTahun.addEventListener('change', () => { location.hash = '#/libur/' + pilihTahun.value; });

  const peringatan = (R.peringatan || []).map((t) => h('div', { class: 'peringatan baris', id: 'libur-peringatan' },
    h('span', {}, teks(t)), h('span', { class: 'spasi' }),
    tahun !== depan ? h('a', { class: 'btn kecil', href: '#/libur/' + depan }, 'Buka tahun ' + depan) : null));

  const jumlahLibur = daftar.filter((b) => b.jenis === 'libur').length;
  const alat = h('div', { class: 'baris libur-alat' },
    h('label', { class: 'baris' }, 'Tahun ', pilihTahun),
    h('span', { class: 'redup', id: 'libur-jumlah' }, daftar.length
      ? daftar.length + ' hari: ' + jumlahLibur + ' libur nasional, ' + (daftar.length - jumlahLibur) + ' cuti bersama'
      : ''),
    h('span', { class: 'spasi' }),
    bolehUbah() ? h('button', { class: 'btn utama', type: 'button', id: 'libur-tambah', onclick: () => dialogLibur(null, tahun, daftar) }, '+ Hari libur') : null);

  const isi = daftar.length ? tabelLibur(daftar, tahun, ulang) : h('div', { class: 'kartu kosong', id: 'libur-kosong' },
    h('b', {}, 'Daftar libur ' + tahun + ' belum diisi.'),
    h('p', {}, bolehUbah()
      ? 'Tambahkan hari libur nasional dan cuti bersama menurut SKB 3 Menteri tahun itu agar lembur dan hari kerja tepat.'
      : 'Minta pengguna yang berhak mengatur pengguna untuk mengisinya menurut SKB 3 Menteri tahun itu.'));

  badan.gantiIsi(peringatan, alat, isi,
    bolehUbah() ? null : h('p', { class: 'kecil redup', id: 'libur-baca-saja' }, 'Daftar ini hanya bisa diubah oleh peran yang boleh mengisi bagian Pengguna.'),
    h('p', { class: 'kecil redup libur-ket' }, teks(R.keterangan)));
}

function tabelLibur(daftar, tahun, ulang) {
  const ubah = bolehUbah();
  const t = h('table', { class: 'tbl', id: 'tabel-libur' },
    h('thead', {}, h('tr', {}, h('th', {}, 'Tanggal'), h('th', {}, 'Hari'), h('th', {}, 'Nama'), h('th', {}, 'Jenis'), h('th', {}, 'Sumber'),
      ubah ? h('th', {}, '') : null)),
    h('tbody', {}, daftar.map((b) => h('tr', { 'data-tanggal': teks(b.tanggal) },
      h('td', {}, tglID(b.tanggal)),
      h('td', {}, namaHari(b.tanggal)),
      h('td', {}, teks(b.nama)),
      h('td', {}, lencanaJenis(b.jenis)),
      h('td', { class: 'kecil' }, teks(b.sumber)),
      ubah ? h('td', { class: 'aksi' },
        h('button', { class: 'btn kecil', type: 'button', onclick: () => dialogLibur(b, tahun, daftar) }, 'Ubah'),
        h('button', { class: 'btn kecil bahaya', type: 'button', onclick: (e) => hapus(b, e.currentTarget, ulang) }, 'Hapus')) : null))));
  return h('div', { class: 'kartu' }, kotakTabel(kartuHP(t)));
}

async function hapus(b, tombol, ulang) {
  const yakin = await konfirmasi('Hapus hari libur', 'Hapus ' + tglID(b.tanggal) + ' (' + teks(b.nama) + ') dari daftar libur? '
    + 'Bon upah yang disusun sesudahnya menghitung hari itu sebagai hari kerja biasa.');
  if (!yakin) return;
  tombol.disabled = true;
  try {
    await coba(() => api('libur.hapus', { tanggal: b.tanggal }));
    pesan('Hari libur dihapus.');
  } catch { /* shown by coba; the list is read again below */ }
  if (tombol.isConnected) ulang();
}

// Adds a day (b null) or replaces the name, kind and source of one (the
// date is the row's key, so it stays). A refusal stays in the dialog with
// what was typed.
function dialogLibur(b, tahun, daftar) {
  const baru = !b;
  const sumberAwal = b ? teks(b.sumber) : teks(daftar.length ? daftar[daftar.length - 1].sumber : '');
  const tanggal = h('input', { class: 'isian', type: 'date', name: 'tanggal', value: b ? teks(b.tanggal) : '', disabled: !baru });
  const nama = h('input', { class: 'isian', type: 'text', name: 'nama', value: b ? teks(b.nama) : '', placeholder: 'mis. Hari Lahir Pancasila' });
  const jenis = h('select', { class: 'isian', name: 'jenis' },
    Object.entries(JENIS).map(([k, [label]]) => h('option', { value: k, selected: (b ? b.jenis : 'libur') === k }, label)));
  const sumber = h('input', { class: 'isian', type: 'text', name: 'sumber', value: sumberAwal, placeholder: 'mis. SKB 3 Menteri No. … Tahun …' });
  // A date already in the list shown is replaced, not added twice: say so
  // before it is saved.
  const sudahAda = h('div', { class: 'bantu', id: 'libur-sudah-ada', hidden: true });
  const cekAda = () => {
    const lain = baru && daftar.find((x) => x.tanggal === tanggal.value);
    sudahAda.hidden = !lain;
    sudahAda.textContent = lain ? 'Tanggal ini sudah ada (' + teks(lain.nama) + '); menyimpan akan menggantinya.' : '';
  };
  tanggal.addEventListener('input', cekAda);
  tanggal.addEventListener('change', cekAda);
  const galat = h('div', { class: 'galat-form', hidden: true });
  // Enter in a field saves as the button does: the button is held for it.
  const simpan = async () => {
    if (tombol.disabled) return;
    tombol.disabled = true;
    const j = await kirimForm(galat, () => api('libur.simpan', { tanggal: tanggal.value, nama: nama.value, jenis: jenis.value, sumber: sumber.value }));
    tombol.disabled = false;
    if (!j) return;
    const r = j.hasil;
    d.tutup();
    pesan('Hari libur disimpan.');
    const ke = teks(r && r.tanggal).slice(0, 4);
    if (tahunSah(ke) && ke !== tahun) location.hash = '#/libur/' + ke;
    else halamanLibur(tahun);
  };
  const medan = (label, el, bantu) => [h('label', { class: 'l' }, label), h('div', {}, el, bantu)];
  const d = dialog({
    judul: baru ? 'Hari libur baru' : 'Ubah hari libur',
    isi: [h('div', { class: 'form' },
      medan('Tanggal', tanggal, baru ? sudahAda : h('div', { class: 'bantu' }, 'Tanggal tidak bisa diubah; bila salah tanggal, hapus lalu tambahkan lagi.')),
      medan('Nama hari libur', nama),
      medan('Jenis', jenis, h('div', { class: 'bantu' }, 'Libur nasional dihitung lembur hari libur; cuti bersama tidak.')),
      medan('Sumber', sumber, h('div', { class: 'bantu' }, 'Nomor SKB 3 Menteri, agar orang lain bisa memeriksa.'))), galat],
    tombol: [{ label: 'Batal', aksi: (t) => t() }, { label: 'Simpan', kelas: 'utama', aksi: simpan }],
  });
  const tombol = d.el.querySelector('.kki .btn.utama');
  (baru ? tanggal : nama).focus();
  for (const inp of [nama, sumber]) inp.addEventListener('keydown', (e) => { if (e.key === 'Enter') { e.preventDefault(); d.tahan(simpan()); } });
}

Object.assign(LAYAR, { halamanLibur });
