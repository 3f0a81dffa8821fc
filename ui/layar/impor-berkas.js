// ---- Opening a .kestrova project file ---------------------------------------
import { bacaFileB64, rp, rp2 } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { dialog } from '../inti/dialog.js';
import { rute } from '../inti/rute.js';

// The project list's "Buka file .kestrova…": choosing a project file of
// the earlier version or of Kestrova RAB, sending it to impor.kestrova and
// showing what came of it.
// Every text from the file enters the page as text (h), never as markup.

const EKSTENSI = '.kestrova,.kestrovabm,.kestrovasda';

// A file chooser of its own, gone again once the user has chosen; a
// chooser closed without a choice fires nothing, and leaves one hidden
// input that the next press replaces.
function pilihBerkas() {
  return new Promise((selesai) => {
    document.getElementById('pilih-kestrova')?.remove();
    const inp = h('input', { type: 'file', id: 'pilih-kestrova', accept: EKSTENSI, hidden: true });
    inp.addEventListener('change', () => {
      const f = inp.files && inp.files[0];
      inp.remove();
      selesai(f || null);
    });
    inp.addEventListener('cancel', () => { inp.remove(); selesai(null); });
    document.body.append(inp);
    inp.click();
  });
}

export async function bukaKestrova() {
  const f = await pilihBerkas();
  if (!f) return;
  const tunggu = dialog({
    judul: 'Membuka ' + f.name,
    isi: h('p', { class: 'redup' }, 'Membaca file dan menghitung ulang RAB…'),
  });
  let hasil;
  try {
    const isi = await bacaFileB64(f);
    hasil = await api('impor.kestrova', { isi, nama_file: f.name });
  } catch (e) {
    tunggu.tutup();
    if (!e.sesi) pesan(e.message || String(e), true);
    return;
  }
  tunggu.tutup();
  hasilImpor(hasil, f.name);
}

function hasilImpor(r, namaFile) {
  const rab3 = r.asal === 'rab3';
  const sumber = rab3 ? (r.aplikasi || 'Kestrova RAB') : 'Kestrova lama';
  const ada = r.tercatat !== null && r.tercatat !== undefined;
  const cocok = r.cocok === true;
  const versi = r.versi_app ? ' (' + (rab3 ? sumber + ' ' : 'Kestrova ') + r.versi_app + ')' : '';
  const peringatan = Array.isArray(r.peringatan) ? r.peringatan : [];
  const tertinggal = rab3 && Array.isArray(r.tidak_dibawa) ? r.tidak_dibawa : [];
  const rincian = Array.isArray(r.rincian) ? r.rincian : [];

  const rekap = h('table', { class: 'info rekap-impor' },
    h('tr', {}, h('td', {}, 'Total di Kestrova ERP Zozidazize'), h('td', { class: 'n' }, rp2(r.total))),
    ada ? h('tr', {}, h('td', {}, 'Total tercatat di file ' + sumber), h('td', { class: 'n' }, rp2(r.tercatat))) : null);
  let banding;
  if (ada && cocok) banding = h('div', { class: 'kotak-ok', id: 'impor-cocok' }, '✓ Total sama dengan ' + sumber + '.');
  else if (ada) {
    banding = h('div', { class: 'peringatan', id: 'impor-beda' },
      'Total berbeda ' + rp2(Number(r.total) - Number(r.tercatat)) + ' dari yang tercatat di file. Periksa peringatan di bawah.');
  } else {
    banding = h('p', { class: 'redup' }, rab3
      ? 'File disimpan Kestrova RAB versi awal yang belum mencatat total, jadi tidak bisa dibandingkan. Simpan ulang di Kestrova RAB untuk mencatatnya.'
      : 'File tidak mencatat total, jadi tidak bisa dibandingkan.');
  }

  const isi = [
    h('p', {}, h('b', {}, r.nama ?? ''),
      h('span', { class: 'redup' }, ' · ' + (r.jumlah_item ?? 0) + ' pekerjaan · dari ' + namaFile + versi)),
    h('div', { class: 'kartu pad' }, rekap),
    banding,
    rincian.length ? h('p', { id: 'impor-rincian' }, 'Rincian ikut dibawa: ' + rincian.map((x) =>
      (x.judul ?? '') + ' (' + (x.baris ?? 0) + ' baris, ' + rp(x.total) + ')').join('; ') +
      '. Lihat di Harga dasar › Rincian, tercetak sebagai lampiran.') : null,
    peringatan.length ? [h('h3', {}, 'Perlu diperhatikan'),
      h('ul', { id: 'impor-peringatan' }, peringatan.map((t) => h('li', {}, String(t))))] : null,
    tertinggal.length ? [h('h3', {}, 'Data perencana yang tidak dibawa'),
      h('p', { class: 'redup' }, 'Bagian ini milik dokumen perencana (tetap ada di file aslinya) dan tidak dipakai di pelaksanaan:'),
      h('ul', { id: 'impor-tertinggal' }, tertinggal.map((t) => h('li', {}, String(t))))] : null,
    h('p', { class: 'redup' }, rab3
      ? 'Harga dasar, analisa, uraian, volume, dan jadwal diambil persis dari file. File asli tidak diubah.'
      : 'Harga dasar diambil persis dari file. File asli tidak diubah.'),
  ];
  dialog({
    judul: rab3 ? 'Proyek dibuka dari ' + sumber : 'Proyek dibuka dari Kestrova lama',
    isi,
    lebar: true,
    tombol: [
      { label: 'Tutup', aksi: (t) => { t(); rute(); } },
      { label: 'Buka proyek', kelas: 'utama', aksi: (t) => { t(); location.hash = '#/proyek/' + encodeURIComponent(r.id) + '/rab'; } },
    ],
  });
}

