// ---- Project list, new project, RAB tab -----------------------------------
import { boleh, DESKTOP } from '../inti/sesi.js';
import { ang, angKoef, JBIAYA, JENIS, JENIS_PENDEK, JKOMP, rp, rp2, tgl } from '../inti/format.js';
import { $, gantiIsi, h } from '../inti/unsur.js';
import { angkaIsian, coba, galat, kirimIsian, periksaAngka, pesan, tombolIsian } from '../inti/pesan.js';
import { api, info } from '../inti/api.js';
import { lencanaSumber, lencanaTahap } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { gambarUlangDiTempat, pindahBerikut } from '../inti/tempat.js';
import { dialog, formDialog, kirimForm, konfirmasi, pilihan, tanya } from '../inti/dialog.js';
import { isianIkkSendiri, pilihLokasi } from '../inti/isian.js';
import { BACA_SAJA, jejak, LAYAR, P, pakaiRab, RAB_AWAL, ruteKe } from '../inti/rute.js';
import { mulaiRevisiRuang } from '../inti/revisi.js';
import { bukaKestrova } from './impor-berkas.js';
import { dialogImporBoq } from './impor-boq.js';
import { dialogPerusahaan } from './info-cetak.js';
import { dialogPilihAhsp } from './pilih-ahsp.js';

// The home screen with the project list and the new-project dialog, and
// the RAB tab of the project frame with its dialogs: the analysis behind a
// unit price, adding a work item, and the questions that rename or delete.
// Registers halamanDaftarProyek and tabRab in LAYAR.
//
// The screens compute nothing of the estimate: every change is one
// operation, after which the tab asks the server for the whole RAB again
// (proyek.hitung) and redraws. Every text from the server or a user enters
// the page as text (h), never as markup.

const alamatTab = (id, tab) => '#/proyek/' + encodeURIComponent(id) + '/' + tab;
const ada = (x) => x !== null && x !== undefined;
// One decimal always shown ("1,0 GB"), grouped like every other number.
const satuDesimal = (x) => { const s = ang(x, 1); return s.includes(',') ? s : s + ',0'; };

/* ------------------------------------------------------------------ */
/* Project list                                                         */
/* ------------------------------------------------------------------ */
async function halamanDaftarProyek() {
  const alamat = location.hash;
  const ke = ruteKe();
  jejak(h('b', {}, 'Proyek'));
  mulaiRevisiRuang();
  const utama = $('#utama');
  let infoP, daftar;
  try {
    [infoP, daftar] = await Promise.all([info(), api('proyek.daftar')]);
  } catch (e) {
    if (e.sesi || location.hash !== alamat || ke !== ruteKe()) return;
    gantiIsi(utama, h('div', { class: 'halaman' }, h('div', { class: 'kartu kosong', id: 'daftar-gagal' },
      h('b', {}, 'Daftar proyek belum bisa dimuat'), h('p', {}, e.message || String(e)),
      h('button', { class: 'btn utama', type: 'button', onclick: () => halamanDaftarProyek() }, 'Coba lagi'))));
    return;
  }
  // The user may have gone elsewhere (or signed out) while the list was on
  // its way.
  if (location.hash !== alamat || ke !== ruteKe()) return;
  daftar = Array.isArray(daftar) ? daftar : [];
  const contoh = (infoP && infoP.contoh) || [];
  const bolehBuat = boleh('proyek', 'I');
  const tombolKestrova = () => (bolehBuat
    ? h('button', { class: 'btn', type: 'button', onclick: () => bukaKestrova() }, 'Buka file .kestrova…') : null);
  const tombolBaru = (label, kelas, pilihContoh) => h('button', {
    class: 'btn ' + kelas, type: 'button', onclick: () => dialogProyekBaru(pilihContoh),
  }, label);

  const halaman = h('div', { class: 'halaman', id: 'daftar-proyek' });
  if (!daftar.length) {
    halaman.append(h('div', { class: 'kartu kosong', id: 'proyek-kosong' },
      h('b', {}, 'Belum ada proyek'),
      bolehBuat
        ? [h('p', {}, 'Buat proyek baru dari nol, atau mulai dari contoh proyek yang sudah berisi pekerjaan dan volume.'),
          h('div', { class: 'baris tengah' },
            tombolBaru('+ Proyek baru', 'utama', ''),
            contoh.length ? tombolBaru('Mulai dari contoh', '', contoh[0].id) : null,
            tombolKestrova())]
        : h('p', {}, 'Anda belum ditugaskan di proyek mana pun. Minta direktur atau PM menambahkan Anda ke proyek.')));
  } else {
    const buka = (p) => { location.hash = alamatTab(p.id, 'rab'); };
    halaman.append(
      h('div', { class: 'baris kepala-daftar' },
        h('h1', {}, 'Proyek'), h('span', { class: 'redup' }, ang(daftar.length, 0) + ' proyek'),
        h('span', { class: 'spasi' }),
        boleh('pengguna', 'I') ? h('button', {
          class: 'btn', type: 'button', onclick: () => { dialogPerusahaan(); },
        }, 'Pengaturan perusahaan') : null,
        tombolKestrova(),
        bolehBuat ? tombolBaru('+ Proyek baru', 'utama', '') : null),
      h('table', { class: 'tbl tbl-kartu tbl-proyek', id: 'tabel-proyek' },
        h('thead', {}, h('tr', {}, h('th', {}, 'Nama proyek'), h('th', {}, 'Tahap'), h('th', {}, 'Jenis'),
          h('th', {}, 'Lokasi'), h('th', {}, 'Tahun'), h('th', { class: 'n' }, 'Pekerjaan'),
          h('th', { class: 'n' }, 'Nilai RAB (termasuk PPN)'), h('th', {}, 'Diubah'))),
        h('tbody', {}, daftar.map((p) => h('tr', {
          tabindex: '0', 'data-id': p.id, onclick: () => buka(p),
          onkeydown: (e) => { if (e.key === 'Enter') { e.preventDefault(); buka(p); } },
        },
        h('td', { 'data-l': 'Nama proyek' }, h('b', {}, p.nama ?? '')),
        h('td', { 'data-l': 'Tahap' }, lencanaTahap(p.tahap)),
        h('td', { 'data-l': 'Jenis' }, JENIS[p.jenis] || (p.jenis ?? '')),
        h('td', { 'data-l': 'Lokasi' }, p.lokasi || '—'),
        h('td', { 'data-l': 'Tahun' }, ada(p.tahun) && p.tahun !== '' ? String(p.tahun) : '—'),
        h('td', { class: 'n', 'data-l': 'Pekerjaan' }, ang(p.jumlah_item, 0)),
        h('td', { class: 'n', 'data-l': 'Nilai RAB (termasuk PPN)' }, ada(p.total) ? rp(p.total) : '—'),
        h('td', { 'data-l': 'Diubah' }, tgl(p.diubah)))))));
  }
  gantiIsi(utama, halaman);

  if (DESKTOP && boleh('pengguna', 'I')) {
    api('desktop.ukuran').then((u) => {
      if (!u || !u.peringatan || !halaman.isConnected || halaman.querySelector('.peringatan-db')) return;
      halaman.prepend(h('div', { class: 'peringatan peringatan-db' },
        'Database ruang kerja ' + satuDesimal(Number(u.mb) / 1024) +
        ' GB (sebagian besar foto/dokumen). Pastikan cadangan rutin dan ruang disk cukup; lihat Diagnosa perangkat.'));
    }).catch(() => { /* only a hint; the list works without it */ });
  }
}

/* ------------------------------------------------------------------ */
/* New project                                                          */
/* ------------------------------------------------------------------ */
async function dialogProyekBaru(pilihContoh = '') {
  let infoP, lok;
  try {
    [infoP, lok] = await coba(() => Promise.all([info(), pilihLokasi('')]));
  } catch { return; }
  const sektor = (infoP && infoP.sektor) || [];
  const contoh = (infoP && infoP.contoh) || [];
  const nama = h('input', { type: 'text', autofocus: true, placeholder: 'mis. Pembangunan Gedung Kantor Desa', autocomplete: 'off' });
  const jenis = pilihan('jenis', Object.entries(JENIS_PENDEK), 'pemerintah');
  // "ck" unless its library is missing: a disabled choice cannot stay chosen.
  const awalSektor = (sektor.find((s) => s.id === 'ck' && s.pustaka) || sektor.find((s) => s.pustaka) || {}).id || 'ck';
  const pilihSektor = h('select', { name: 'sektor', class: 'isian' }, sektor.map((s) => h('option', {
    value: s.id, selected: s.id === awalSektor, disabled: !s.pustaka,
    title: s.pustaka ? null : 'Pustaka AHSP sektor ini belum tersedia',
  }, (s.nama ?? s.id) + (s.label ? ' — ' + s.label : ''))));
  const tahun = h('input', { type: 'text', inputmode: 'numeric', value: String(new Date().getFullYear()) });
  const pemilik = h('input', { type: 'text', placeholder: 'mis. Dinas PUPR Kab. …  /  PT … (kontraktor utama)' });
  const ikk = isianIkkSendiri(lok, null);
  const isiAwal = pilihan('contoh', [['', 'Kosong — saya isi sendiri'],
    ...contoh.map((c) => [c.id, 'Contoh: ' + c.nama + ' (' + ang(c.item, 0) + ' pekerjaan)'])], pilihContoh);
  const hasil = await formDialog('Proyek baru', [
    { nama: 'nama', label: 'Nama proyek', el: nama },
    { nama: 'jenis', label: 'Jenis proyek', el: jenis },
    { nama: 'sektor', label: 'Sektor', el: pilihSektor },
    { nama: '_lokasi', label: 'Lokasi', el: h('div', {}, lok.el, ikk.el), bantu: 'Menentukan harga dasar otomatis (harga acuan × IKK BPS). Bisa diubah nanti.' },
    { nama: 'tahun', label: 'Tahun anggaran', el: tahun },
    { nama: 'pemilik', label: 'Pemberi kerja', el: pemilik },
    { nama: 'contoh', label: 'Isi awal', el: isiAwal, bantu: 'Volume contoh wajib disesuaikan dengan gambar kerja.' },
  ], 'Buat proyek', false, async (v) => {
    if (!v.nama.trim()) throw new Error('Nama proyek wajib diisi.');
    const lokasi = lok.nilai();
    if (!lokasi) {
      throw new Error('Pilih kabupaten/kota lokasi proyek — harga upah, bahan, dan alat diambil dari lokasi ini. Tanpa lokasi semua harga satuan Rp 0.');
    }
    // Checked only: the typed text goes as typed, and an empty year stays empty.
    angkaIsian(tahun, 'Tahun anggaran');
    // The own index only where the place has none: a listed index wins anyway.
    const sendiri = ikk.aktif() && ikk.inp.value.trim() ? ikk.inp.value : undefined;
    if (sendiri !== undefined) angkaIsian(ikk.inp, 'IKK proyek', ikk.syarat);
    return api('proyek.buat', {
      nama: v.nama, jenis: v.jenis, sektor: v.sektor, lokasi, tahun: v.tahun, pemilik: v.pemilik, contoh: v.contoh,
      ...(sendiri !== undefined ? { ikk: sendiri } : {}),
    });
  });
  if (!hasil || !hasil.id) return;
  location.hash = alamatTab(hasil.id, 'rab');
  pesan('Proyek dibuat.');
}

/* ------------------------------------------------------------------ */
/* RAB tab                                                              */
/* ------------------------------------------------------------------ */
// Whether an item's price comes from its analysis and that analysis has a
// component without a price (items priced by hand or by the contract are
// complete or not by their own price, not by an analysis).
const kurangHarga = (it) => !!it.kode && !it.manual && !it.dibekukan && !it.lengkap;
const daftarSingkat = (teks) => teks.slice(0, 4).join(', ') + (teks.length > 4 ? ', …' : '');

// The tab's state, shared by its drawing functions: the project as the
// frame opened it (buka, pr, idProyek), the holder the table is drawn into
// (isi), the RAB shown (rab) and muatUlang, which reads it again and redraws.
function tabRab(badan) {
  const buka = P || {};
  const pr = buka.proyek || {};
  const idProyek = pr.id;
  // The tab draws into a holder of its own, so that what the frame adds to
  // the tab body (the offer check) stays when the table is redrawn.
  const isi = h('div', { class: 'isi-rab' });
  badan.append(isi);
  const R = { buka, pr, idProyek, isi, rab: buka.rab || null };

  R.muatUlang = async function muatUlang() {
    let baru;
    try {
      baru = await coba(() => api('proyek.hitung', { id: idProyek }));
    } catch { return; }
    if (!isi.isConnected) return;
    R.rab = baru;
    pakaiRab(idProyek, baru);
    gambarRab(R);
  };

  if (R.rab) gambarRab(R, null);
  else R.muatUlang(null);
}

// The warnings about the items' prices, over every item of the estimate.
function catatanItem(R, semua) {
  const catatan = [];
  const tanpaHarga = semua.filter((it) => !it.kode && !it.lengkap);
  if (tanpaHarga.length) {
    catatan.push(h('div', { class: 'peringatan', id: 'rab-tanpa-harga' },
      tanpaHarga.length + ' pekerjaan belum punya harga satuan (Rp 0): ' + daftarSingkat(tanpaHarga.map((it) => it.uraian)) +
      '. Ketik harganya di kolom Harga satuan, atau klik "Pilih AHSP".'));
  }
  const kurang = semua.filter(kurangHarga);
  if (kurang.length) {
    catatan.push(h('div', { class: 'peringatan baris', id: 'rab-kurang-harga' },
      h('span', {}, kurang.length + ' pekerjaan memakai komponen yang belum berharga, sehingga harga satuannya kurang: ' +
        daftarSingkat(kurang.map((it) => it.no + ' ' + it.uraian)) + '.'),
      h('a', { class: 'btn kecil', href: alamatTab(R.idProyek, 'harga') }, 'Periksa harga dasar')));
  }

  return catatan;
}

// The table of sections and items with its totals, or the empty card.
function tubuhRab(R, r, bagian, daftar, tombolImpor, tombolBagian) {
  const { pr, idProyek } = R;
  if (!bagian.length) {
    return h('div', { class: 'kartu kosong', id: 'rab-kosong' }, h('b', {}, 'RAB masih kosong'),
      h('p', {}, 'Punya Daftar Kuantitas (BoQ) dari dokumen pemilihan? Impor dari Excel atau PDF — uraian, satuan, dan volume terisi, AHSP diusulkan otomatis. Atau mulai dengan membuat bagian pekerjaan.'),
      h('div', { class: 'baris tengah' }, tombolImpor('utama'), tombolBagian('')));
  }
  return [
    h('table', { class: 'tbl tbl-kartu tbl-rab', id: 'tabel-rab', 'data-proyek': idProyek },
      h('thead', {}, h('tr', {}, h('th', {}, 'No'), h('th', {}, 'Uraian pekerjaan'), h('th', {}, 'Kode AHSP'),
        h('th', { class: 'n' }, 'Volume'), h('th', {}, 'Satuan'), h('th', { class: 'n' }, 'Harga satuan (Rp)'),
        h('th', { class: 'n' }, 'Jumlah'), h('th', {}, ''))),
      h('tbody', {}, daftar.isi)),
    h('div', { class: 'rekap-rab', id: 'rekap-rab' },
      h('table', {}, h('tbody', {},
        h('tr', {}, h('td', {}, 'Jumlah'), h('td', { class: 'n' }, rp(r.sub))),
        h('tr', {}, h('td', {}, 'PPN ' + ang(r.ppn_persen ?? pr.ppn, 2) + '%'), h('td', { class: 'n' }, rp(r.ppn))),
        h('tr', { class: 'total' }, h('td', {}, 'Total'), h('td', { class: 'n' }, rp(r.total))),
        h('tr', {}, h('td', {}, 'Dibulatkan'), h('td', { class: 'n' }, rp(r.dibulatkan))))),
      h('p', { class: 'terbilang' }, 'Terbilang: ' + (r.terbilang ?? ''))),
  ];
}

function gambarRab(R) {
  const { buka, pr, isi } = R;
  const r = R.rab || {};
  const bagian = Array.isArray(r.bagian) ? r.bagian : [];
  const semua = bagian.flatMap((b) => b.item || []);
  // The first rows only, read with the project: the rest join the table
  // when read (bacaSisa).
  const bagianSemua = Number.isInteger(r.bagian_jumlah) ? r.bagian_jumlah : bagian.length;
  const sebagian = Number.isInteger(r.item_revisi) && Number.isInteger(r.jumlah_item) && semua.length < r.jumlah_item;

  const catatan = [];
  if (buka.pustaka_ada === false) {
    catatan.push(h('div', { class: 'peringatan' }, 'Pustaka AHSP sektor proyek ini belum tersedia. Pekerjaan bisa ditambahkan sebagai item bebas dengan harga satuan diisi sendiri.'));
  }
  catatan.push(...catatanItem(R, semua));
  const tombolImpor = (kelas) => h('button', {
    class: 'btn ' + kelas, type: 'button', onclick: () => dialogImporBoq(() => R.muatUlang()),
  }, 'Impor daftar kuantitas (Excel/PDF)…');
  const tombolBagian = (kelas) => h('button', { class: 'btn ' + kelas, type: 'button', onclick: () => bagianBaru(R) }, '+ Bagian pekerjaan');
  const alat = h('div', { class: 'baris alat-rab' }, tombolBagian(''), tombolImpor(''), h('span', { class: 'spasi' }),
    h('span', { class: 'redup' }, ang(r.jumlah_item ?? semua.length, 0) + ' pekerjaan · BU&K ' + ang(pr.oh, 2) +
      '% sudah termasuk di harga satuan'));

  // One row a step, drawn in slices as the table is scrolled: a section,
  // its items, its "add" row.
  const deret = keDeret(bagian, 0, null);
  // A section cut by the end of the first part gets its "add" row after
  // its last item, in the rest; the first list is cut where one list of
  // them all would be cut.
  if (sebagian && deret.length && deret[deret.length - 1].tambah) deret.pop();
  const ditahan = sebagian ? deret.splice(RAB_AWAL) : null;
  const barisDeret = (x) => (x.it ? barisItem(R, x.it, x.ii, x.n)
    : x.tambah ? h('tr', { class: 'tambah-item' }, h('td', { colspan: '8' },
      h('button', { class: 'btn tipis kecil', type: 'button', onclick: () => dialogTambah(R, x.b) }, '+ Tambah pekerjaan')))
      : barisBagian(R, x.b, x.bi, bagianSemua));
  // What was in view stays in view, and so does the user's place: the
  // field that had the focus, with what was typed there and selected.
  gambarUlangDiTempat(() => {
    const daftar = daftarBertahap(deret, barisDeret, { teks: teksDeret, awal: 40, per: 100 });
    const tubuh = tubuhRab(R, r, bagian, daftar, tombolImpor, tombolBagian);
    isi.gantiIsi(...catatan, alat, ...[tubuh].flat());
    if (sebagian) bacaSisa(R, r, semua.length, daftar, ditahan, alat);
  });
}
// One row a step: a section, its items, its "add" row. `bi0` is the
// first section's place in the estimate; `lanjut`, a section already
// begun in the rows before (its heading drawn, `lanjut.n` items).
function keDeret(bagian, bi0, lanjut) {
  return bagian.flatMap((b, k) => {
    const item = b.item || [];
    const n = Number.isInteger(b.item_jumlah) ? b.item_jumlah : item.length;
    const terus = k === 0 && lanjut && lanjut.b.id === b.id;
    const dari = terus ? lanjut.n : 0;
    return [...(terus ? [] : [{ b, bi: bi0 + k }]), ...item.map((it, ii) => ({ it, ii: dari + ii, n })), { b, tambah: true }];
  });
}
// The items after the first `dari`, asked for as the first are drawn,
// join the table's end (after the rows `ditahan` held back), unless the
// page has moved on by then. Only items read at the first part's
// revision join it: after a change in between the two would show an
// estimate that never was, so it is read again whole and drawn in place.
async function bacaSisa(R, r, dari, daftar, ditahan, alat) {
  const { idProyek, isi } = R;
  let lagi;
  try {
    lagi = await api('proyek.hitung', { id: idProyek, item_dari: dari });
  } catch (e) {
    if (!e.sesi && !e.bentrok) pesan(e.message || String(e), true);
    return;
  }
  if (!isi.isConnected || R.rab !== r) return;
  if (!lagi || lagi.item_revisi !== r.item_revisi) { await R.muatUlang(); return; }
  const awal = r.bagian || [];
  const akhir = awal[awal.length - 1];
  const tambahan = lagi.bagian || [];
  const terus = akhir && tambahan.length && tambahan[0].id === akhir.id;
  const lanjut = terus ? { b: akhir, n: (akhir.item || []).length } : null;
  const deretLagi = keDeret(tambahan, awal.length - (terus ? 1 : 0), lanjut);
  const bagian = terus
    ? [...awal.slice(0, -1), { ...akhir, item: [...(akhir.item || []), ...(tambahan[0].item || [])] }, ...tambahan.slice(1)]
    : [...awal, ...tambahan];
  R.rab = { ...r, bagian };
  pakaiRab(idProyek, R.rab);
  daftar.tambah(ditahan.concat(deretLagi));
  // The warnings count every item, now that all are here.
  for (const x of isi.querySelectorAll(':scope > #rab-tanpa-harga, :scope > #rab-kurang-harga')) x.remove();
  alat.before(...catatanItem(R, bagian.flatMap((b) => b.item || [])));
}
// The words and figures of a row as it shows them, for the browser's
// find over rows not drawn yet.
function teksDeret(x) {
  if (x.tambah) return '';
  if (!x.it) return [x.b.no, x.b.nama, rp(x.b.jumlah)].join(' ');
  const it = x.it;
  return [it.no, it.uraian, it.kode || JBIAYA[it.jenis_biaya] || '', ang(it.volume), it.satuan, rp2(it.hs), rp(it.jumlah)].join(' ');
}

function tombolIkon(ikon, judul, aksi) {
  return h('button', { class: 'ikon-btn', type: 'button', title: judul, 'aria-label': judul, onclick: aksi }, ikon);
}
// A name or description asked in a dialog and saved from it: a refusal
// keeps the dialog open with what was typed; a success reloads the RAB.
async function ubahLewatTanya(R, judul, label, awal, kirim) {
  const jawab = await tanya(judul, label, awal, kirim);
  if (jawab !== undefined) await R.muatUlang();
}
// One change through coba: a refusal shows its message and nothing more
// happens; a success reloads the RAB.
async function ubah(R, nama, args) {
  try { await coba(() => api(nama, args)); } catch { return; }
  await R.muatUlang();
}

function barisBagian(R, b, bi, n) {
  const jumlahItem = (b.item || []).length;
  return h('tr', { class: 'bagian', 'data-bagian': b.id },
    h('td', {}, b.no ?? ''),
    h('td', { colspan: '5' }, b.nama ?? ''),
    h('td', { class: 'n', 'data-l': 'Jumlah' }, rp(b.jumlah)),
    h('td', { class: 'aksi' },
      tombolIkon('✎', 'Ubah nama bagian', () => ubahLewatTanya(R, 'Ubah nama bagian', 'Nama bagian', b.nama ?? '',
        (nama) => api('bagian.ubah', { id: b.id, nama }))),
      bi > 0 ? tombolIkon('↑', 'Naikkan', () => ubah(R, 'bagian.pindah', { id: b.id, arah: -1 })) : null,
      bi < n - 1 ? tombolIkon('↓', 'Turunkan', () => ubah(R, 'bagian.pindah', { id: b.id, arah: 1 })) : null,
      tombolIkon('🗑', 'Hapus bagian', async () => {
        const ya = await konfirmasi('Hapus bagian?', 'Bagian "' + (b.nama ?? '') + '" beserta ' + jumlahItem + ' pekerjaan di dalamnya akan dihapus.');
        if (ya) ubah(R, 'bagian.hapus', { id: b.id });
      })));
}

// An item's code cell (its analysis, or a free item with "Pilih AHSP") and
// its unit price cell (the breakdown link, the typed price, or the figure).
function kodeItem(R, it) {
  return it.kode
    ? [h('span', { class: 'kode' }, it.kode), it.sumber && it.sumber !== 'pupr' ? h('div', {}, lencanaSumber(it.sumber)) : null]
    : [h('span', { class: 'lencana' }, 'bebas · ' + (JBIAYA[it.jenis_biaya] || 'Lain-lain')),
      !it.dibekukan ? h('div', {}, h('button', {
        class: 'btn tipis kecil', type: 'button', title: 'Pasang analisa AHSP ke pekerjaan ini (uraian, satuan, volume tetap)',
        onclick: () => dialogPilihAhsp(it, () => R.muatUlang()),
      }, 'Pilih AHSP')) : null];
}
function hargaItem(R, it) {
  if (it.kode && !it.manual) {
    return h('button', { class: 'hs-link', type: 'button', title: 'Lihat rincian analisa harga satuan', onclick: () => dialogRincian(R, it.kode) }, rp2(it.hs));
  }
  if (!it.kode && !it.dibekukan) {
    const awal = it.manual ? ang(it.hs) : '';
    return isianSel(R, it, 'hs', 'Harga satuan', awal, {
      placeholder: 'isi harga', title: 'Harga satuan sudah termasuk BU&K', 'aria-label': 'Harga satuan ' + (it.no ?? ''),
    }, (teks) => ({ hs_manual: teks.trim() === '' ? null : teks, _awal: { hs_manual: it.manual ? it.hs : null } }));
  }
  return rp2(it.hs);
}

function barisItem(R, it, ii, n) {
  const kurang = kurangHarga(it);
  const kode = kodeItem(R, it);
  const harga = hargaItem(R, it);
  const volume = isianSel(R, it, 'volume', 'Volume', ang(it.volume), { 'aria-label': 'Volume ' + (it.no ?? '') },
    (teks) => ({ volume: teks, _awal: { volume: it.volume } }));
  return h('tr', { class: 'item' + (kurang ? ' kurang' : ''), 'data-item': it.id },
    h('td', { 'data-l': 'No' }, it.no ?? ''),
    h('td', { class: 'uraian', 'data-l': 'Uraian pekerjaan' }, it.uraian ?? ''),
    h('td', { 'data-l': 'Kode AHSP' }, kode),
    h('td', { class: 'n', 'data-l': 'Volume' }, volume),
    h('td', { 'data-l': 'Satuan' }, it.satuan ?? ''),
    h('td', { class: 'n hs', 'data-l': 'Harga satuan (Rp)', title: kurang ? 'Ada komponen tanpa harga' : null }, harga),
    h('td', { class: 'n', 'data-l': 'Jumlah' }, rp(it.jumlah)),
    h('td', { class: 'aksi' },
      ii > 0 ? tombolIkon('↑', 'Naikkan', () => ubah(R, 'item.pindah', { id: it.id, arah: -1 })) : null,
      ii < n - 1 ? tombolIkon('↓', 'Turunkan', () => ubah(R, 'item.pindah', { id: it.id, arah: 1 })) : null,
      tombolIkon('✎', 'Ubah uraian', () => ubahLewatTanya(R, 'Ubah uraian pekerjaan', 'Uraian', it.uraian ?? '',
        (uraian) => api('item.ubah', { id: it.id, uraian, _awal: { uraian: it.uraian } }))),
      tombolIkon('🗑', 'Hapus pekerjaan', async () => {
        const ya = await konfirmasi('Hapus pekerjaan?', '"' + (it.uraian ?? '') + '" akan dihapus dari RAB.');
        if (ya) ubah(R, 'item.hapus', { id: it.id });
      })));
}

// A field edited in the table itself. `awal` is the shown value: it is
// put back by Escape and after a refusal, a value equal to it is not
// sent, and it is the before-value that the revision watch compares.
// Enter fires a key and a change event: the field is marked while it
// saves so that the value goes to the server once. Enter in a volume
// field moves on to the next item's volume (across sections) at once.
function isianSel(R, it, kolom, nama, awal, attr, argumen) {
  const inp = h('input', {
    class: 'isian sel-' + kolom, type: 'text', inputmode: 'decimal', value: awal, autocomplete: 'off',
    'data-awal': awal, 'data-item': it.id, 'data-kolom': kolom, disabled: BACA_SAJA, ...attr,
  });
  const simpan = async (enter) => {
    if (inp.hasAttribute('data-simpan')) return;
    const teks = inp.value;
    if (teks.trim() === awal) {
      if (enter) pindahBerikut(inp);
      return;
    }
    // Not a number: refused here, the field shows its value again.
    if (!periksaAngka(inp, nama)) return;
    // Marked before the focus moves on, so that the change event of
    // leaving the field does not send it again.
    const terkirim = kirimIsian(inp, awal, () => api('item.ubah', { id: it.id, ...argumen(teks) }));
    if (enter) pindahBerikut(inp);
    if (!(await terkirim)) return;
    await R.muatUlang();
    // Normally the field is gone with the redraw; if the reload failed
    // it stays usable rather than ignoring every later edit.
    inp.removeAttribute('data-simpan');
  };
  // Only Enter in a volume field moves on to the next item's volume.
  tombolIsian(inp, awal, (enter) => simpan(enter && kolom === 'volume'));
  return inp;
}

function bagianBaru(R) {
  return ubahLewatTanya(R, 'Bagian pekerjaan baru', 'Nama bagian', 'Pekerjaan ',
    (nama) => api('bagian.tambah', { proyek_id: R.idProyek, nama }));
}

/* ---------------------- The analysis breakdown ---------------------- */
async function dialogRincian(R, kode) {
  const { idProyek } = R;
  let r;
  try { r = await coba(() => api('ahsp.rinci', { proyek_id: idProyek, kode })); } catch { return; }
  const komp = Array.isArray(r.komponen) ? r.komponen : [];
  const jenisLain = [...new Set(komp.map((k) => k.jenis).filter((j) => !JKOMP[j]))];
  const kelompok = [...Object.keys(JKOMP), ...jenisLain].map((j) => [JKOMP[j] || j || '—', komp.filter((k) => k.jenis === j)])
    .filter(([, isiK]) => isiK.length);
  const nilai = (x) => h('td', { class: 'n' }, x);
  dialog({
    judul: r.uraian ?? kode, lebar: true,
    isi: [
      h('p', { class: 'redup' }, (r.kode ?? kode) + ' · per 1 ' + (r.satuan ?? '')),
      h('table', { class: 'tbl tbl-kartu tbl-rinci', id: 'tabel-rinci' },
        h('thead', {}, h('tr', {}, h('th', {}, 'Uraian'), h('th', {}, 'Kode'), h('th', {}, 'Satuan'),
          h('th', { class: 'n' }, 'Koefisien'), h('th', { class: 'n' }, 'Harga satuan'), h('th', { class: 'n' }, 'Jumlah'))),
        h('tbody', {}, kelompok.map(([label, baris]) => [
          h('tr', { class: 'kelompok' }, h('td', { colspan: '6' }, label)),
          baris.map((k) => h('tr', {},
            h('td', { 'data-l': 'Uraian' }, k.nama ?? ''),
            h('td', { 'data-l': 'Kode' }, k.kode ?? ''),
            h('td', { 'data-l': 'Satuan' }, k.satuan ?? ''),
            h('td', { class: 'n', 'data-l': 'Koefisien' }, angKoef(k.koef)),
            h('td', { class: 'n', 'data-l': 'Harga satuan' }, Number(k.harga) > 0 ? rp2(k.harga) : h('span', { class: 'lencana warn' }, 'belum berharga')),
            h('td', { class: 'n', 'data-l': 'Jumlah' }, rp2(k.jumlah)))),
        ]))),
      h('div', { class: 'rekap-rab' }, h('table', {}, h('tbody', {},
        h('tr', {}, h('td', {}, 'Jumlah upah, bahan, alat'), nilai(rp2(r.dasar))),
        h('tr', {}, h('td', {}, 'Biaya umum dan keuntungan ' + ang(r.oh_persen, 2) + '%'), nilai(rp2(r.oh))),
        h('tr', { class: 'total' }, h('td', {}, 'Harga satuan pekerjaan'),
          nilai(rp2(r.hs) + (Number(r.rhs) > 0 ? ' (dibulatkan ' + rp(r.rhs) + ')' : '')))))),
    ],
    tombol: [
      { label: 'Ubah harga dasar', aksi: (t) => { t(); location.hash = alamatTab(idProyek, 'harga'); } },
      { label: 'Tutup', kelas: 'utama', aksi: (t) => t() },
    ],
  });
}

/* --------------------------- Adding an item ------------------------- */
// The dialog's state (T): the section (b), the mode (ahsp or bebas), the
// library filter (sumber), the chosen analysis (dipilih), the refusal line,
// and the dialog itself (d).
function dialogTambah(R, b) {
  const adaPustaka = R.buka.pustaka_ada !== false;
  const T = { R, b, mode: adaPustaka ? 'ahsp' : 'bebas', sumber: '', dipilih: null,
    galatBaris: h('div', { class: 'galat-form', hidden: true }), galatCari: false, tunda: null };
  // Whether the line shows a failed search: the next answer of the search
  // takes that away, never a refusal of the add shown after it was asked.
  T.tampilGalat = (teks, dariCari = false) => { T.galatBaris.textContent = teks; T.galatBaris.hidden = false; T.galatCari = dariCari; };
  T.ahsp = panelAhsp(T);
  T.bebas = panelBebas();

  const tombolMode = [['ahsp', 'Dari AHSP'], ['bebas', 'Item bebas']].map(([v, l]) => h('button', {
    type: 'button', 'data-mode': v, disabled: v === 'ahsp' && !adaPustaka, onclick: () => gantiMode(v, true),
  }, l));
  function gantiMode(v, fokus) {
    T.mode = v;
    tombolMode.forEach((x) => x.classList.toggle('on', x.dataset.mode === v));
    T.ahsp.panel.hidden = v !== 'ahsp';
    T.bebas.panel.hidden = v !== 'bebas';
    T.galatBaris.hidden = true;
    if (fokus) (v === 'ahsp' ? T.ahsp.cari : T.bebas.bUraian).focus();
  }

  T.d = dialog({
    judul: 'Tambah pekerjaan — ' + (b.no ?? '') + '. ' + (b.nama ?? ''), lebar: true,
    isi: [h('div', { class: 'baris', style: 'margin-bottom:10px' }, h('div', { class: 'seg seg-mode' }, tombolMode)),
      T.ahsp.panel, T.bebas.panel, T.galatBaris],
    tombol: [{ label: 'Batal', aksi: (t) => t() }, { label: 'Tambahkan ke RAB', kelas: 'utama', aksi: () => tambahkan(T) }],
    saatTutup: () => clearTimeout(T.tunda),
  });
  gantiMode(T.mode, true);
  if (adaPustaka) T.ahsp.jalankanCari();
}

// From the library: the search with its source filter, the results, and
// the chosen analysis with its volume and description.
function panelAhsp(T) {
  const { idProyek } = T.R;
  const cari = h('input', { class: 'isian', type: 'search', 'aria-label': 'Cari AHSP', autocomplete: 'off',
    placeholder: 'Cari uraian atau kode AHSP, mis. galian tanah, beton K-250, 2.2.1' });
  const tombolSumber = [['', 'Semua'], ['pupr', 'AHSP PUPR'], ['sendiri', 'Analisa sendiri & perusahaan']].map(([v, l]) =>
    h('button', { type: 'button', class: v === T.sumber ? 'on' : null, 'data-sumber': v, onclick: () => {
      T.sumber = v;
      tombolSumber.forEach((x) => x.classList.toggle('on', x.dataset.sumber === v));
      jalankanCari();
    } }, l));
  const keterangan = h('div', { class: 'kecil redup keterangan-cari' });
  const daftarHasil = h('div', { class: 'hasil-ahsp', id: 'hasil-ahsp' });
  const volumeAhsp = h('input', { class: 'isian pendek', type: 'text', inputmode: 'decimal', name: 'volume', autocomplete: 'off',
    onkeydown: (e) => { if (e.key === 'Enter') { e.preventDefault(); T.d.tahan(tambahkan(T)); } } });
  const uraianAhsp = h('input', { class: 'isian', type: 'text', name: 'uraian', autocomplete: 'off', placeholder: 'Kosongkan untuk memakai uraian AHSP' });
  const labelVolume = h('label', { class: 'l' }, 'Volume');
  const terpilih = h('div', { class: 'terpilih-ahsp', hidden: true });
  const panel = h('div', { class: 'mode-ahsp' },
    cari, h('div', { class: 'baris', style: 'margin:8px 0' }, h('div', { class: 'seg' }, tombolSumber)),
    keterangan, daftarHasil, terpilih);

  let urutCari = 0;
  async function jalankanCari() {
    clearTimeout(T.tunda);
    const nomor = ++urutCari;
    let r;
    try {
      r = await api('ahsp.cari', { proyek_id: idProyek, q: cari.value, batas: 80, sumber: T.sumber });
    } catch (e) {
      if (nomor === urutCari && !e.sesi && !e.bentrok) T.tampilGalat(e.message || String(e), true);
      return;
    }
    if (nomor !== urutCari) return; // an older answer arriving late
    if (T.galatCari) T.galatBaris.hidden = true;
    const hasil = Array.isArray(r.hasil) ? r.hasil : [];
    const jumlah = Number(r.jumlah) || 0;
    keterangan.textContent = (r.catatan ? r.catatan + ' · ' : '') + (jumlah > hasil.length
      ? 'Menampilkan ' + ang(hasil.length, 0) + ' dari ' + ang(jumlah, 0) + ' AHSP — persempit pencarian.'
      : ang(jumlah, 0) + ' AHSP · ' + (r.versi ?? '') + (r.label ? ' (' + r.label + ')' : ''));
    daftarHasil.gantiIsi(...hasil.map((a) => h('button', {
      type: 'button', class: 'butir-ahsp' + (T.dipilih && T.dipilih.kode === a.kode ? ' on' : ''), 'data-kode': a.kode,
      onclick: (e) => pilih(a, e.currentTarget),
    },
    h('span', { class: 'kode' }, a.kode ?? ''),
    h('span', { class: 'uraian' }, a.uraian ?? '', a.sumber && a.sumber !== 'pupr' ? [' ', lencanaSumber(a.sumber)] : null),
    h('span', { class: 'satuan' }, a.satuan ?? ''),
    h('span', { class: 'n' }, ada(a.hs) ? rp2(a.hs) : ''))));
  }
  function pilih(a, el) {
    T.dipilih = a;
    daftarHasil.querySelectorAll('.butir-ahsp').forEach((x) => x.classList.toggle('on', x === el));
    labelVolume.textContent = 'Volume (' + (a.satuan ?? '') + ')';
    terpilih.gantiIsi(
      h('div', {}, h('span', { class: 'kode' }, a.kode ?? ''), ' ', h('b', {}, a.uraian ?? ''),
        ada(a.hs) ? ' · perkiraan ' + rp2(a.hs) + ' / ' + (a.satuan ?? '') : ''),
      h('div', { class: 'form' }, labelVolume, volumeAhsp, h('label', { class: 'l' }, 'Uraian di RAB'), uraianAhsp));
    terpilih.hidden = false;
    volumeAhsp.focus();
  }
  cari.addEventListener('input', () => { clearTimeout(T.tunda); T.tunda = setTimeout(jalankanCari, 180); });
  return { panel, cari, volumeAhsp, uraianAhsp, jalankanCari };
}

// A free item: description, unit, volume, typed price and kind of cost.
function panelBebas() {
  const bUraian = h('input', { type: 'text', name: 'uraian', autocomplete: 'off', placeholder: 'mis. Sewa crane 25 ton' });
  const bSatuan = h('input', { type: 'text', name: 'satuan', autocomplete: 'off', placeholder: 'hari' });
  const bVolume = h('input', { type: 'text', name: 'volume', inputmode: 'decimal', autocomplete: 'off', placeholder: '0' });
  const bHarga = h('input', { type: 'text', name: 'hs_manual', inputmode: 'decimal', autocomplete: 'off', placeholder: 'Harga satuan sudah termasuk BU&K' });
  const bJenis = pilihan('jenis_biaya', Object.entries(JBIAYA), 'subkon');
  const panel = h('div', { class: 'mode-bebas' },
    h('div', { class: 'form' },
      h('label', { class: 'l' }, 'Uraian pekerjaan'), bUraian,
      h('label', { class: 'l' }, 'Satuan'), bSatuan,
      h('label', { class: 'l' }, 'Volume'), bVolume,
      h('label', { class: 'l' }, 'Harga satuan (Rp)'), bHarga,
      h('label', { class: 'l' }, 'Jenis biaya'), bJenis),
    h('p', { class: 'bantu' }, 'Untuk penawaran subkon, sewa, atau pekerjaan lumsum tanpa rincian. Pekerjaan yang perlu rincian upah/bahan/alat: buat di tab Analisa.'));
  return { panel, bUraian, bSatuan, bVolume, bHarga, bJenis };
}

async function tambahkan(T) {
  const { R, b } = T;
  const { idProyek } = R;
  // The line now tells of this save, not of the search.
  T.galatCari = false;
  const j = await kirimForm(T.galatBaris, () => {
    // A typed number that is not one is refused before anything is sent;
    // an empty one goes as empty (volume 0, no price).
    if (T.mode === 'ahsp') {
      const { volumeAhsp, uraianAhsp } = T.ahsp;
      if (!T.dipilih) throw galat('Pilih AHSP dari daftar dulu.');
      angkaIsian(volumeAhsp, 'Volume');
      return api('item.tambah', { proyek_id: idProyek, bagian_id: b.id, kode: T.dipilih.kode, volume: volumeAhsp.value, uraian: uraianAhsp.value });
    }
    const { bUraian, bSatuan, bVolume, bHarga, bJenis } = T.bebas;
    angkaIsian(bVolume, 'Volume');
    angkaIsian(bHarga, 'Harga satuan');
    return api('item.tambah', { proyek_id: idProyek, bagian_id: b.id, uraian: bUraian.value, satuan: bSatuan.value, volume: bVolume.value,
      hs_manual: bHarga.value, jenis_biaya: bJenis.value });
  });
  if (!j) return;
  T.d.tutup();
  pesan('Pekerjaan ditambahkan.');
  R.muatUlang();
}

Object.assign(LAYAR, { halamanDaftarProyek, tabRab });
