// ---- Certificate tab (MC-0 / MC-100), printed minutes, document tab -----------
import { boleh } from '../inti/sesi.js';
import { ang, bacaFileB64, rp, rp0, rp2, rpKurang, rpSelisih, sebutItem, tgl, tglID, tglPendek, ukuranFile } from '../inti/format.js';
import { bacaanTerbaru, h } from '../inti/unsur.js';
import { coba, galat, kirimIsian, periksaAngka, pesan, selAngka, tombolIsian } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { nomorBaru } from '../inti/luring.js';
import { kartuAngka, kartuHP, kotakTabel } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { gambarUlangDiTempat, pindahBerikut } from '../inti/tempat.js';
import { dialog, kirimForm, konfirmasi, pilihan, tanya } from '../inti/dialog.js';
import { cetakBerlaku, LAYAR, P, ruteKe } from '../inti/rute.js';
import { lembar, siapCetak, unduhB64 } from '../inti/cetak.js';

// The joint-measurement certificates of a contracted project (one screen
// for MC-0 and MC-100) with inline editing of the measured volumes, their
// printed minutes, the project's document store, and the upload dialog
// and document table that the contract tab uses too. Registers tabMc0,
// halamanCetakMc0 and tabDokumen; exports STATUS_DOK, dialogUnggah and
// tabelDokumen.
//
// Every text from the server or a user enters the page as text (h).

export const STATUS_DOK = {
  draf: ['Disiapkan', ''],
  diajukan: ['Diajukan', 'warn'],
  disetujui: ['Disetujui', 'ok'],
  ditolak: ['Ditolak', 'buruk'],
};
const teks = (v) => (v === null || v === undefined ? '' : String(v));
const idE = (x) => encodeURIComponent(x);
const angka = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const TITIK = '(..............................)';
const BATAS_UNGGAH = 25 * 1048576;
const namaL = (jenis) => (jenis === 'mc100' ? 'MC-100' : 'MC-0');
const tanda = (x) => (x > 0 ? '+' : '');
const kelasSelisih = (x) => (x > 1e-9 ? 'tambah' : x < -1e-9 ? 'kurang' : null);

/* ------------------------------ Upload dialog ------------------------------ */
export async function dialogUnggah(pid, awal = {}, selesai) {
  let kategori = [];
  try { kategori = (await coba(() => api('dokumen.daftar', { proyek_id: pid }))).kategori || []; } catch { return; }
  const file = h('input', { class: 'isian', type: 'file', id: 'unggah-file' });
  const pilihKat = pilihan('kategori', kategori.map((k) => [k, k]), awal.kategori || 'Lainnya');
  const judul = h('input', { class: 'isian', type: 'text', name: 'judul', value: awal.judul || '', placeholder: 'Kosongkan untuk memakai nama file' });
  const nomor = h('input', { class: 'isian', type: 'text', name: 'nomor', value: awal.nomor || '' });
  const tanggal = h('input', { class: 'isian', type: 'date', name: 'tanggal', value: awal.tanggal || '', style: 'width:170px' });
  const galatBaris = h('div', { class: 'galat-form', hidden: true });
  const unggah = async (tutup) => {
    const j = await kirimForm(galatBaris, async () => {
      const f = file.files && file.files[0];
      if (!f) throw galat('Pilih file dulu.');
      if (f.size > BATAS_UNGGAH) throw galat('File terlalu besar (maksimal 25 MB).');
      return api('dokumen.unggah', {
        proyek_id: pid, kategori: pilihKat.value, judul: judul.value, nomor: nomor.value, tanggal: tanggal.value,
        nama_file: f.name, mime: f.type, isi: await bacaFileB64(f),
        ref_jenis: awal.ref_jenis || '', ref_id: awal.ref_id || '',
      });
    });
    if (!j) return;
    tutup();
    pesan('Dokumen diunggah.');
    if (selesai) selesai();
  };
  dialog({
    judul: 'Unggah dokumen',
    isi: [h('div', { class: 'form' },
      h('label', { class: 'l', for: 'unggah-file' }, 'File (PDF, gambar, Excel…)'),
      h('div', {}, file, h('div', { class: 'bantu' }, 'Maksimal 25 MB per file. Pindaian 150–200 dpi biasanya cukup.')),
      h('label', { class: 'l' }, 'Kategori'), pilihKat,
      h('label', { class: 'l' }, 'Judul'), judul,
      h('label', { class: 'l' }, 'Nomor'), nomor,
      h('label', { class: 'l' }, 'Tanggal'), tanggal), galatBaris],
    tombol: [{ label: 'Batal', aksi: (t) => t() }, { label: 'Unggah', kelas: 'utama', aksi: unggah }],
  });
}

/* ------------------------------ Document table ----------------------------- */
export function tabelDokumen(baris, pid, muatUlang, bolehHapus) {
  const unduh = async (d) => {
    try {
      const r = await coba(() => api('dokumen.unduh', { id: d.id }));
      await unduhB64(r, d.mime);
    } catch { /* shown */ }
  };
  const hapus = async (d) => {
    if (!await konfirmasi('Hapus dokumen?', '"' + teks(d.judul) + '" akan dihapus dari proyek.', 'Hapus')) return;
    try { await coba(() => api('dokumen.hapus', { id: d.id })); } catch { return; }
    pesan('Dokumen dihapus.');
    if (muatUlang) muatUlang();
  };
  return kotakTabel(kartuHP(h('table', { class: 'tbl tbl-dokumen' },
    h('thead', {}, h('tr', {}, h('th', {}, 'Kategori'), h('th', {}, 'Judul'), h('th', {}, 'Nomor'), h('th', {}, 'Tanggal'),
      h('th', {}, 'File'), h('th', { class: 'n' }, 'Ukuran'), h('th', {}, 'Diunggah'), h('th', {}, ''))),
    h('tbody', {}, baris.map((d) => h('tr', { 'data-id': d.id },
      h('td', {}, h('span', { class: 'lencana biru' }, teks(d.kategori))),
      h('td', {}, h('b', {}, teks(d.judul))),
      h('td', {}, d.nomor ? teks(d.nomor) : '—'),
      h('td', {}, d.tanggal ? tglPendek(d.tanggal) : '—'),
      h('td', { class: 'kecil' }, teks(d.nama_file)),
      h('td', { class: 'n redup' }, ukuranFile(d.ukuran)),
      h('td', { class: 'kecil' }, teks(d.oleh) + ' · ' + tgl(d.dibuat)),
      h('td', {}, h('div', { class: 'baris' },
        h('button', { class: 'btn kecil', type: 'button', 'data-baca': true, onclick: () => unduh(d) }, 'Unduh'),
        bolehHapus ? h('button', { class: 'ikon-btn', type: 'button', title: 'Hapus dokumen', 'aria-label': 'Hapus dokumen', onclick: () => hapus(d) }, '🗑') : null))))))),
  { kolomTetap: false });
}

/* ------------------------------- Document tab ------------------------------ */
async function tabDokumen(badan, _j, filter = '') {
  const pid = ((P || {}).proyek || {}).id;
  let D;
  const terbaru = bacaanTerbaru(badan);
  try { D = await coba(() => api('dokumen.daftar', { proyek_id: pid })); } catch { return; }
  if (!terbaru()) return;
  const semua = D.dokumen || [];
  const muat = (f) => tabDokumen(badan, undefined, f === undefined ? filter : f);
  const hitung = (k) => semua.filter((d) => d.kategori === k).length;
  const kategori = (D.kategori || []).filter((k) => hitung(k) > 0);
  if (filter && !kategori.includes(filter)) filter = '';
  const baris = filter ? semua.filter((d) => d.kategori === filter) : semua;
  const isi = boleh('dokumen', 'I');
  badan.gantiIsi(
    h('div', { class: 'baris', style: 'margin-bottom:10px', id: 'dokumen-alat' },
      h('div', { class: 'seg', id: 'dokumen-filter' },
        h('button', { type: 'button', class: filter ? null : 'on', onclick: () => muat('') }, 'Semua (' + semua.length + ')'),
        kategori.map((k) => h('button', { type: 'button', class: filter === k ? 'on' : null, onclick: () => muat(k) }, k + ' (' + hitung(k) + ')'))),
      h('span', { class: 'spasi' }),
      isi ? h('button', { class: 'btn utama', type: 'button', id: 'dokumen-unggah', onclick: () => dialogUnggah(pid, {}, () => muat()) }, '+ Unggah dokumen') : null),
    baris.length ? tabelDokumen(baris, pid, () => muat(), isi)
      : h('div', { class: 'kartu kosong', id: 'dokumen-kosong' }, h('b', {}, 'Belum ada dokumen'),
        h('p', {}, 'Simpan pindaian kontrak, SPMK, jaminan, berita acara, gambar kerja, dan surat-menyurat proyek di sini.')));
}

/* ----------------------------- Certificate tab ----------------------------- */
async function tabMc0(badan, jenis = 'mc0') {
  const pr = (P || {}).proyek || {};
  const pid = pr.id;
  const L = namaL(jenis);
  // Drawn again where it stood: the rows in view (and the field a save
  // moves to) are drawn, however far down.
  const muat = () => gambarUlangDiTempat(() => tabMc0(badan, jenis));
  if (pr.tahap !== 'kontrak') {
    badan.gantiIsi(h('div', { class: 'kartu kosong', id: 'mc-belum-kontrak' }, h('b', {}, L + ' dibuat setelah kontrak'),
      h('p', {}, 'Pengukuran awal bersama memakai volume pekerjaan kontrak.' + (boleh('proyek', 'I') ? '' : ' Kontrak dicatat oleh PM/estimator.')),
      boleh('proyek', 'I') ? h('a', { class: 'btn utama', href: '#/proyek/' + idE(pid) + '/kontrak' }, 'Ke tab Kontrak') : null));
    return;
  }
  const bisaIsi = boleh('lapangan', 'I') || boleh('proyek', 'I');
  const bisaSetuju = boleh('lapangan', 'S') || boleh('proyek', 'S');
  let D;
  const terbaru = bacaanTerbaru(badan);
  try { D = await coba(() => api('mc.baca', { proyek_id: pid, jenis })); } catch { return; }
  if (!terbaru()) return;
  const M = D.mc;
  if (!M) {
    badan.gantiIsi(h('div', { class: 'kartu kosong', id: 'mc-kosong' }, h('b', {}, 'Belum ada BA ' + L),
      h('p', {}, jenis === 'mc100'
        ? 'Berita acara pengukuran akhir bersama (Mutual Check 100) antara penyedia, pengawas, dan PPK — volume akhir semua pekerjaan. Isian awal = volume terpasang dari laporan harian yang disetujui; ubah sesuai hasil ukur bersama.'
        : 'Berita acara pengukuran awal bersama (Mutual Check 0) antara penyedia, pengawas, dan PPK. Volume awal = volume kontrak; ubah sesuai hasil ukur di lapangan.'),
      bisaIsi ? h('button', {
        class: 'btn utama', type: 'button', id: 'mc-buat', onclick: async () => {
          try { await coba(() => api('mc.buat', { proyek_id: pid, jenis })); } catch { return; }
          muat();
        },
      }, 'Buat BA ' + L) : null));
    return;
  }
  const st = M.status;
  const terkunci = !bisaIsi || !(st === 'draf' || st === 'ditolak') || !!pr.tutup_arsip;
  const LABEL_KE = { ajukan: 'Diajukan', tarik: 'Disiapkan', buka: 'Disiapkan', setujui: 'Disetujui', tolak: 'Ditolak' };
  const aksi = async (a, tanyaJudul) => {
    const kirim = (catatan) => api('mc.status', { id: M.id, aksi: a, catatan });
    if (tanyaJudul) {
      const j = await tanya(tanyaJudul, 'Alasan / catatan (tercatat)', '', kirim);
      if (j === undefined || j === null) return;
    } else {
      try { await coba(() => kirim('')); } catch { return; }
    }
    pesan('Status BA ' + L + ': ' + LABEL_KE[a]);
    muat();
  };
  const tombol = (label, onclick, attr = {}) => h('button', { class: 'btn', type: 'button', onclick, ...attr }, label);
  const alat = [h('span', { class: 'lencana' + (STATUS_DOK[st] && STATUS_DOK[st][1] ? ' ' + STATUS_DOK[st][1] : ''), id: 'mc-status' },
    'BA ' + L + ' · ' + (STATUS_DOK[st] ? STATUS_DOK[st][0] : teks(st)))];
  if (M.catatan) alat.push(h('span', { class: 'kecil redup' }, teks(M.catatan)));
  if ((st === 'draf' || st === 'ditolak') && bisaIsi) alat.push(tombol('Tandai diajukan ke pengawas', () => aksi('ajukan'), { id: 'mc-ajukan' }));
  if (st === 'diajukan' && bisaIsi) alat.push(tombol('Tarik ke draf', () => aksi('tarik'), { id: 'mc-tarik' }));
  if (st === 'diajukan' && bisaSetuju) {
    alat.push(tombol('Catat ditolak', () => aksi('tolak', 'Catat BA ' + L + ' ditolak?'), { id: 'mc-tolak', 'data-baca': true }));
    alat.push(tombol('Catat disetujui & ditandatangani', () => aksi('setujui'), { id: 'mc-setujui', class: 'btn utama', 'data-baca': true }));
  }
  if (st === 'disetujui' && bisaSetuju) alat.push(tombol('Buka ulang', () => aksi('buka', 'Buka ulang BA ' + L + ' yang sudah disetujui?'), { id: 'mc-buka', 'data-baca': true }));
  const berbeda = angka(D.berbeda);
  if (jenis === 'mc100' && st === 'disetujui' && berbeda > 0 && boleh('cco', 'I')) {
    alat.push(tombol('Usulkan CCO akhir (' + berbeda + ' pekerjaan berbeda)', async () => {
      const id = nomorBaru('cco');
      let r;
      try {
        r = await coba(() => api('cco.buat', { proyek_id: pid, id, judul: 'Penyesuaian volume akhir (MC-100)', alasan: 'Hasil BA MC-100 ' + teks(M.nomor) }));
        const ccoId = (r && r.id) || id;
        await coba(() => api('cco.isi_mc0', { id: ccoId, jenis: 'mc100' }));
        location.hash = '#/proyek/' + idE(pid) + '/cco/' + idE(ccoId);
      } catch { /* shown */ }
    }, { id: 'mc-cco', 'data-baca': true }));
  }
  if (jenis === 'mc100') alat.push(h('a', { class: 'btn', href: '#/proyek/' + idE(pid) + '/penutupan' }, '← Penutupan'));
  alat.push(h('a', { class: 'btn', href: '#/proyek/' + idE(pid) + '/cetak-' + jenis, id: 'mc-cetak' }, 'Cetak BA ' + L));

  const pp = D.perubahan_persen;
  const kartu = h('div', { class: 'baris kartu-deret', id: 'mc-kartu' },
    kartuAngka(jenis === 'mc100' ? 'Nilai kontrak terkini (sebelum PPN)' : 'Nilai kontrak awal (sebelum PPN)', rp(D.nilai_awal), 'termasuk PPN ' + rp(D.nilai_awal_ppn)),
    kartuAngka('Pekerjaan tambah', '+' + rp(D.tambah), ang(D.tambah_persen, 2) + '%'),
    kartuAngka('Pekerjaan kurang', rpKurang(D.kurang)),
    kartuAngka('Nilai setelah ' + L, rp(D.nilai_akhir), 'perubahan ' + (angka(pp) >= 0 ? '+' : '') + ang(pp, 2) + '% · termasuk PPN ' + rp(D.nilai_akhir_ppn)));
  const catatan = h('p', { class: 'redup kecil' }, jenis === 'mc100'
    ? 'MC-100 tidak mengubah volume kontrak sendiri. Bila volume akhir berbeda dari kontrak, buat CCO/addendum akhir (tombol di atas) agar tagihan terakhir = volume MC-100.'
    : L + ' tidak mengubah volume kontrak. Selisihnya menjadi dasar usulan pekerjaan tambah/kurang (addendum/CCO). Batas perubahan mengikuti SSKK dan aturan pengadaan yang berlaku.');

  // The scans are read first: the table goes on the page as soon as it
  // is drawn, so that its rows' text for the find fills in behind it.
  const pindaian = await blokPindaian(pid, M, L, muat);
  if (!badan.isConnected) return;
  badan.gantiIsi(
    h('div', { class: 'baris', style: 'margin-bottom:10px', id: 'mc-alat' }, alat),
    kartu, catatan, blokPihak(M, terkunci, muat), tabelItem(D, M, jenis, terkunci, muat), pindaian);
}

function blokPihak(M, terkunci, muat) {
  const p = M.pihak || {};
  const bag = (k) => (p[k] && typeof p[k] === 'object' ? p[k] : {});
  const [py, pg, ppk] = [bag('penyedia'), bag('pengawas'), bag('ppk')];
  const medan = (nama, label, nilai, attr = {}) => {
    const el = h('input', { class: 'isian', type: attr.type || 'text', name: nama, value: teks(nilai), placeholder: attr.placeholder || null, disabled: terkunci });
    return [h('label', { class: 'l' }, label), el];
  };
  const isian = [
    medan('nomor', 'Nomor BA', M.nomor, { placeholder: 'diisi saat BA ditandatangani' }),
    medan('tanggal', 'Tanggal BA', M.tanggal, { type: 'date' }),
    medan('lokasi', 'Lokasi', M.lokasi),
    medan('py_nama', 'Penyedia — nama', py.nama), medan('py_jabatan', 'Penyedia — jabatan', py.jabatan),
    medan('pg_instansi', 'Konsultan pengawas', pg.instansi, { placeholder: 'konsultan pengawas' }),
    medan('pg_nama', 'Pengawas — nama', pg.nama), medan('pg_jabatan', 'Pengawas — jabatan', pg.jabatan, { placeholder: 'mis. Site Engineer' }),
    medan('ppk_nama', 'PPK — nama', ppk.nama), medan('ppk_jabatan', 'PPK — jabatan', ppk.jabatan || 'Pejabat Pembuat Komitmen'),
  ];
  const form = h('div', { class: 'form', 'data-jaga-tinggal': terkunci ? null : '' }, isian);
  const v = (n) => form.querySelector('[name="' + n + '"]').value;
  const simpan = async () => {
    try {
      await coba(() => api('mc.ubah', {
        id: M.id, nomor: v('nomor'), tanggal: v('tanggal'), lokasi: v('lokasi'),
        pihak: {
          penyedia: { nama: v('py_nama'), jabatan: v('py_jabatan') },
          pengawas: { instansi: v('pg_instansi'), nama: v('pg_nama'), jabatan: v('pg_jabatan') },
          ppk: { nama: v('ppk_nama'), jabatan: v('ppk_jabatan'), instansi: teks(ppk.instansi) },
        },
      }));
    } catch { return; }
    pesan('Data BA disimpan.');
    muat();
  };
  return h('details', { class: 'kartu pad', id: 'mc-pihak', style: 'margin:10px 0' },
    h('summary', {}, 'Data berita acara & pihak penanda tangan',
      M.nomor ? ' — ' + teks(M.nomor) : [' ', h('span', { class: 'lencana warn', id: 'mc-nomor-kosong' }, 'belum diisi — isi sebelum mencetak BA')]),
    form, terkunci ? null : h('button', { class: 'btn utama', type: 'button', id: 'mc-simpan-ba', onclick: simpan }, 'Simpan data BA'));
}

function tabelItem(D, M, jenis, terkunci, muat) {
  const seratus = jenis === 'mc100';
  const L = namaL(jenis);
  const tubuh = h('tbody', {});
  const isian = (it, kolom) => {
    let awal = kolom === 'volume' ? ang(it.volume, 3) : teks(it.keterangan);
    if (terkunci) return kolom === 'volume' ? awal : teks(it.keterangan);
    const inp = h('input', {
      class: 'isian' + (kolom === 'volume' ? ' n' : ''), type: 'text', value: awal, 'data-kolom': kolom, 'data-item': it.id,
      inputmode: kolom === 'volume' ? 'decimal' : null, 'aria-label': (kolom === 'volume' ? 'Vol. ' + L + ' ' : 'Keterangan ') + teks(it.no),
    });
    let sibuk = false;
    const simpan = async (lanjut) => {
      if (sibuk) return;
      const nilai = inp.value.trim();
      if (nilai === awal.trim()) { if (lanjut && !pindahBerikut(inp)) inp.blur(); return; }
      if (kolom === 'volume' && !periksaAngka(inp, 'Vol. ' + L + ' ' + sebutItem(it))) return;
      sibuk = true;
      const terkirim = kirimIsian(inp, awal, () => api('mc.ubah_item', {
        id: M.id, item_id: it.id, [kolom]: nilai, _awal: { [kolom]: kolom === 'volume' ? it.volume : it.keterangan },
      }));
      // The next item's field has the focus at once, the typing goes on
      // while the save is in flight and the redraw keeps it there.
      if (lanjut) pindahBerikut(inp);
      const ok = await terkirim;
      sibuk = false;
      if (!ok) return;
      // The redraw takes the field away, which can fire its change event
      // once more: the saved value counts as shown from here on.
      awal = nilai;
      selAngka(inp, awal);
      await muat();
    };
    tombolIsian(inp, awal, simpan);
    return inp;
  };
  // The rows, a section's heading before its items, drawn in slices as
  // they come into view (a contract may hold thousands of items).
  const deret = [];
  for (const b of D.bagian || []) {
    deret.push({ b });
    for (const it of b.item || []) deret.push({ it });
  }
  const selisihTeks = (it) => (angka(it.selisih) === 0 ? '' : tanda(it.selisih) + ang(it.selisih, 3));
  const baris = ({ b, it }) => {
    if (b) return h('tr', { class: 'bagian' }, h('td', {}, h('b', {}, teks(b.no))), h('td', {}, h('b', {}, teks(b.nama))), h('td', { colspan: seratus ? 9 : 8 }));
    return h('tr', { 'data-id': it.id },
      h('td', { class: 'kecil redup' }, teks(it.no)),
      h('td', {}, teks(it.uraian)),
      h('td', {}, teks(it.satuan)),
      h('td', { class: 'n' }, ang(it.vol_kontrak, 3)),
      seratus ? h('td', { class: 'n redup' }, ang(it.terpasang, 3)) : null,
      h('td', { class: 'n' }, isian(it, 'volume')),
      h('td', { class: 'n ' + (kelasSelisih(angka(it.selisih)) || '') }, selisihTeks(it)),
      h('td', { class: 'n' }, rp2(it.hs)),
      h('td', { class: 'n ' + (kelasSelisih(angka(it.nilai_selisih)) || '') }, rpSelisih(it.nilai_selisih)),
      h('td', {}, isian(it, 'keterangan')));
  };
  // What a row not drawn yet shows outside its fields, for the browser's find.
  const teksBaris = ({ b, it }) => (b ? [teks(b.no), teks(b.nama)] : [teks(it.no), teks(it.uraian), teks(it.satuan), ang(it.vol_kontrak, 3),
    seratus ? ang(it.terpasang, 3) : '', terkunci ? ang(it.volume, 3) : '', selisihTeks(it), rp2(it.hs), rpSelisih(it.nilai_selisih),
    terkunci ? teks(it.keterangan) : '']).join(' ');
  tubuh.append(daftarBertahap(deret, baris, { teks: teksBaris }).isi);
  return kotakTabel(h('table', { class: 'tbl tbl-mc', id: 'mc-item' },
    h('thead', {}, h('tr', {}, h('th', {}, 'No'), h('th', {}, 'Uraian pekerjaan'), h('th', {}, 'Sat.'), h('th', { class: 'n' }, 'Vol. kontrak'),
      seratus ? h('th', { class: 'n' }, 'Terpasang (lapangan)') : null, h('th', { class: 'n' }, 'Vol. ' + L), h('th', { class: 'n' }, 'Selisih'),
      h('th', { class: 'n' }, 'Harga satuan'), h('th', { class: 'n' }, 'Nilai tambah / kurang'), h('th', {}, 'Keterangan'))),
    tubuh));
}

async function blokPindaian(pid, M, L, muat) {
  let dok = [];
  try { dok = ((await api('dokumen.daftar', { proyek_id: pid })).dokumen || []).filter((d) => d.ref_jenis === 'mc' && d.ref_id === M.id); } catch { dok = []; }
  const isi = boleh('dokumen', 'I');
  return h('div', { class: 'kartu pad', id: 'mc-pindaian', style: 'margin-top:14px' },
    h('div', { class: 'baris' }, h('h3', {}, 'Pindaian BA ' + L), h('span', { class: 'spasi' }),
      isi ? h('button', {
        class: 'btn', type: 'button', 'data-baca': true, id: 'mc-unggah',
        onclick: () => dialogUnggah(pid, { kategori: 'Berita acara', ref_jenis: 'mc', ref_id: M.id, nomor: M.nomor, tanggal: M.tanggal, judul: 'BA ' + L + ' ' + teks(M.nomor) }, muat),
      }, '+ Unggah pindaian') : null),
    dok.length ? tabelDokumen(dok, pid, muat, isi) : h('p', { class: 'redup' }, 'Unggah BA ' + L + ' yang sudah ditandatangani ketiga pihak.'));
}

/* ------------------------------ Printed minutes ---------------------------- */
async function halamanCetakMc0(pid, jenis = 'mc0') {
  const L = namaL(jenis);
  const kembali = '#/proyek/' + idE(pid) + '/' + jenis;
  const ke = ruteKe();
  let D, k;
  try {
    [D, k] = await coba(() => Promise.all([api('mc.baca', { proyek_id: pid, jenis }), api('kontrak.baca', { proyek_id: pid }).catch(() => ({}))]));
  } catch { return; }
  const M = D && D.mc;
  if (!M) { if (cetakBerlaku(ke)) location.hash = kembali; return; }
  let c;
  try { c = await siapCetak(pid, 'Cetak BA ' + L, ke); } catch { return; }
  const kt = (k && (k.kontrak || k)) || {};
  const p = M.pihak || {};
  const bag = (x) => (p[x] && typeof p[x] === 'object' ? p[x] : {});
  const baris = [];
  for (const b of D.bagian || []) {
    baris.push(h('tr', { class: 'bagian' }, h('td', {}, h('b', {}, teks(b.no))), h('td', { colspan: 10 }, h('b', {}, teks(b.nama)))));
    for (const it of b.item || []) {
      baris.push(h('tr', {}, h('td', {}, teks(it.no)), h('td', {}, teks(it.uraian)), h('td', {}, teks(it.satuan)),
        h('td', { class: 'n' }, ang(it.vol_kontrak, 3)), h('td', { class: 'n' }, ang(it.volume, 3)),
        h('td', { class: 'n' }, angka(it.selisih) === 0 ? '' : tanda(it.selisih) + ang(it.selisih, 3)),
        h('td', { class: 'n' }, rp2(it.hs)), h('td', { class: 'n' }, rp0(it.nilai_kontrak)), h('td', { class: 'n' }, rp0(it.nilai_mc)),
        h('td', { class: 'n' }, angka(it.nilai_selisih) === 0 ? '' : (it.nilai_selisih > 0 ? '+' : '') + rp0(it.nilai_selisih)),
        h('td', {}, teks(it.keterangan))));
    }
  }
  const beda = angka(D.nilai_akhir) - angka(D.nilai_awal);
  baris.push(h('tr', { class: 'jumlah' }, h('td', { colspan: 7 }, 'Jumlah sebelum PPN'), h('td', { class: 'n' }, rp0(D.nilai_awal)),
    h('td', { class: 'n' }, rp0(D.nilai_akhir)), h('td', { class: 'n' }, (beda >= 0 ? '+' : '') + rp0(beda)), h('td', {})));
  baris.push(h('tr', { class: 'jumlah' }, h('td', { colspan: 7 }, 'Jumlah termasuk PPN ' + ang(D.ppn_persen, 2) + '%'),
    h('td', { class: 'n' }, rp0(D.nilai_awal_ppn)), h('td', { class: 'n' }, rp0(D.nilai_akhir_ppn)), h('td', {}), h('td', {})));
  const pp = angka(D.perubahan_persen);
  const ttd = (judul, org, o, jabatanBawaan) => h('div', { class: 'ttd' }, h('div', {}, h('b', {}, judul)), h('div', { class: 'kecil' }, teks(org)),
    h('div', { class: 'ruang' }), h('div', { class: 'nama' }, o.nama ? h('u', {}, h('b', {}, teks(o.nama))) : TITIK), h('div', {}, teks(o.jabatan || jabatanBawaan || '')));
  const sheet = lembar('mc', [
    c.kop(jenis === 'mc100' ? 'BERITA ACARA PENGUKURAN AKHIR BERSAMA (MC-100)' : 'BERITA ACARA PENGUKURAN AWAL BERSAMA (' + L + ')', [
      ['Nomor', M.nomor], ['Tanggal', M.tanggal ? tglID(M.tanggal) : ''], ['Pekerjaan', c.proyek.nama], ['Lokasi', M.lokasi],
      ['Nomor kontrak', kt.nomor ? teks(kt.nomor) + ' tanggal ' + tglID(kt.tanggal) : ''], ['Nilai kontrak', k && k.nilai !== undefined ? rp(k.nilai) : ''],
    ]),
    h('p', {}, jenis === 'mc100'
      ? 'Pada hari dan tanggal tersebut di atas telah dilaksanakan pengukuran akhir bersama (Mutual Check 100) atas seluruh pekerjaan oleh penyedia, konsultan pengawas, dan PPK, dengan hasil sebagai berikut:'
      : 'Pada hari dan tanggal tersebut di atas telah dilaksanakan pengukuran awal bersama (Mutual Check 0) oleh penyedia, konsultan pengawas, dan PPK, dengan hasil sebagai berikut:'),
    h('table', { class: 'ct', id: 'cetak-mc-tabel' },
      h('thead', {}, h('tr', {}, ['No', 'Uraian pekerjaan', 'Sat.', 'Vol. kontrak', 'Vol. ' + L, 'Selisih', 'Harga satuan (Rp)', 'Nilai kontrak (Rp)', 'Nilai ' + L + ' (Rp)', 'Tambah/kurang (Rp)', 'Keterangan']
        .map((t, i) => h('th', { class: i >= 3 && i <= 9 ? 'n' : null }, t)))),
      h('tbody', {}, baris)),
    h('p', {}, 'Pekerjaan tambah ' + rp(D.tambah) + ', pekerjaan kurang ' + rp(D.kurang) + ', perubahan nilai ' + (pp >= 0 ? '+' : '') + ang(pp, 2) +
      '% dari nilai kontrak sebelum PPN. Selisih volume ini menjadi dasar usulan perubahan kontrak sesuai ketentuan yang berlaku.'),
    h('p', {}, 'Demikian berita acara ini dibuat untuk dipergunakan sebagaimana mestinya.'),
    h('div', { class: 'ttd-tiga' },
      ttd('Penyedia', (c.pt || {}).nama, bag('penyedia')),
      ttd('Konsultan pengawas', bag('pengawas').instansi, bag('pengawas')),
      ttd('Mengetahui', bag('ppk').instansi, bag('ppk'), 'Pejabat Pembuat Komitmen')),
  ], { lanskap: true });
  c.halaman(kembali, 'BA ' + L, [sheet]);
}

Object.assign(LAYAR, { tabMc0, halamanCetakMc0, tabDokumen });
