// ---- Project information, company settings, print and export ---------------
import { boleh } from '../inti/sesi.js';
import { ang, angKoef, hariIni10, JENIS_PENDEK, JKOMP, rp, rp2, SUMBER, tglID } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { coba, periksaAngka, pesan } from '../inti/pesan.js';
import { api, info } from '../inti/api.js';
import { dialog, konfirmasi, pilihan } from '../inti/dialog.js';
import { isianIkkSendiri, isianRp, pilihLokasi } from '../inti/isian.js';
import { cetakBerlaku, jejak, LAYAR, P, pergiTanpaTanya, ruteKe } from '../inti/rute.js';
import { segarkanLayar } from '../inti/revisi.js';
import {
  halamanCetakKerangka, kopProyek, lembar, simpanTemaCetak, temaCetak, terapkanTema, ttdBlok, unduhB64,
} from '../inti/cetak.js';
import { kurvaS } from './harga-jadwal.js';

// The "Info proyek" tab, the company settings dialog, the print and export
// dialog of the project frame, and the estimate's print page with its eight
// documents and cover sheet. Registers tabInfo, dialogPerusahaan,
// dialogCetakEkspor and halamanCetak in LAYAR; exports dialogPerusahaan,
// which the tax page opens.
//
// Every text from the server or a user enters the page as text (h), never as
// markup.

const XLSX = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';
const idAlamat = (id) => encodeURIComponent(id);
const kosong = (v) => v === null || v === undefined || v === '';
const teksAtau = (v, ganti = '') => (kosong(v) ? ganti : String(v));

/* ------------------------------------------------------------------ */
/* Info proyek                                                          */
/* ------------------------------------------------------------------ */
const PEMBULATAN = [['0', 'Tidak'], ['10', 'Rp 10'], ['100', 'Rp 100'], ['1000', 'Rp 1.000']];

// A text field that remembers the value it was drawn with: the revision
// watch reads data-awal to hold back a redraw while the user types, and the
// save sends only the fields whose text differs from it.
function isian(nama, nilai, attr = {}) {
  const teks = teksAtau(nilai);
  return h('input', { class: 'isian', type: 'text', name: nama, value: teks, 'data-awal': teks, ...attr });
}
function baris(label, el, bantu, id) {
  return [h('label', { class: 'l', for: id || null }, label),
    h('div', {}, el, bantu ? h('div', { class: 'bantu' }, bantu) : null)];
}

async function tabInfo(badan) {
  const pr = (P && P.proyek) || {};
  const kontrak = pr.tahap === 'kontrak';
  let sektor = [];
  try { sektor = ((await info()) || {}).sektor || []; } catch { /* the code stands in for the name */ }
  const s = sektor.find((x) => x.id === pr.sektor);
  // The library's words only for the edition the project was made with:
  // a project keeps its copy of an older one.
  const label = s && s.label && s.pustaka === pr.pustaka ? ' (' + s.label + ')' : '';
  const namaSektor = (s ? s.nama : teksAtau(pr.sektor, '—')) + ' · pustaka ' + teksAtau(pr.pustaka, '—') + label;
  const lokasi = await pilihLokasi(pr.lokasi || '');
  const lokasiAwal = lokasi.nilai();

  const nama = isian('nama', pr.nama, { id: 'info-nama' });
  const jenis = pilihan('jenis', Object.entries(JENIS_PENDEK), pr.jenis);
  if (!Object.hasOwn(JENIS_PENDEK, pr.jenis || '') && !kosong(pr.jenis)) {
    jenis.prepend(h('option', { value: pr.jenis, selected: true }, pr.jenis));
  }
  const jenisAwal = jenis.value;
  const tahun = isian('tahun', pr.tahun, { inputmode: 'numeric', class: 'isian pendek' });
  const pemilik = isian('pemilik', pr.pemilik);
  const hpsTeks = kosong(pr.hps) ? '' : rp2(pr.hps);
  const hps = isianRp('hps', hpsTeks, { 'data-awal': hpsTeks, placeholder: 'nilai HPS yang diumumkan Pokja (termasuk PPN)' });
  const oh = isian('oh', kosong(pr.oh) ? '' : ang(pr.oh, 2), { inputmode: 'decimal', class: 'isian pendek', disabled: kontrak });
  const ppn = isian('ppn', kosong(pr.ppn) ? '' : ang(pr.ppn, 2), { inputmode: 'decimal', class: 'isian pendek', disabled: kontrak });
  const rhsTeks = String(Number(pr.rhs) || 0);
  const opsiRhs = PEMBULATAN.some(([v]) => v === rhsTeks) ? PEMBULATAN : [...PEMBULATAN, [rhsTeks, 'Rp ' + ang(pr.rhs, 2)]];
  const rhs = pilihan('rhs', opsiRhs, rhsTeks);
  rhs.disabled = kontrak;
  const kunci = kontrak ? 'Dikunci karena sudah kontrak.' : null;
  const ikk = isianIkkSendiri(lokasi, pr.ikk, kunci);

  // Only what the user changed goes to the server: the contract stage
  // refuses a resent overhead, PPN or rounding, and a shown HPS of two
  // decimals would otherwise overwrite the stored amount.
  // A changed number field is read first and goes as typed; emptied, it
  // goes empty (no year, no HPS; the server refuses an empty percentage).
  // Null when a field is not a number: refused on the screen, nothing sent.
  const NAMA_ANGKA = { tahun: 'Tahun anggaran', hps: 'Nilai HPS', oh: 'Biaya umum dan keuntungan', ppn: 'PPN' };
  const berubah = () => {
    const a = {};
    const teks = (el) => el.value.trim() !== String(el.getAttribute('data-awal') ?? '').trim();
    const medan = [nama, tahun, pemilik, hps, ...(kontrak ? [] : [oh, ppn])];
    for (const el of medan) {
      if (!teks(el)) continue;
      if (NAMA_ANGKA[el.name]) {
        if (!periksaAngka(el, NAMA_ANGKA[el.name])) return null;
      }
      a[el.name] = el.value;
    }
    if (jenis.value !== jenisAwal) a.jenis = jenis.value;
    if (lokasi.nilai() !== lokasiAwal) a.lokasi = lokasi.nilai();
    // An emptied own index goes empty and clears it.
    if (!kontrak && ikk.aktif() && ikk.berubah()) {
      if (!periksaAngka(ikk.inp, 'IKK proyek', ikk.syarat)) return null;
      a.ikk = ikk.inp.value;
    }
    if (!kontrak && rhs.value !== rhsTeks) a.rhs = rhs.value;
    return a;
  };
  const tombolSimpan = h('button', { class: 'btn utama', type: 'button', onclick: () => simpan() }, 'Simpan perubahan');
  const simpan = async () => {
    const a = berubah();
    if (!a) return;
    if (!Object.keys(a).length) { pesan('Info proyek disimpan.'); return; }
    tombolSimpan.disabled = true;
    try {
      await coba(() => api('proyek.ubah', { id: pr.id, ...a }));
    } catch {
      tombolSimpan.disabled = false;
      return;
    }
    pesan('Info proyek disimpan.');
    // Without an index in force there is nothing to fill the prices from.
    if (a.lokasi && (!lokasi.tanpaIkk() || ikk.inp.value.trim())) {
      const ya = await konfirmasi('Lokasi berubah',
        'Terapkan harga otomatis untuk ' + a.lokasi + '? Harga yang Anda isi sendiri tidak ditimpa.', 'Terapkan');
      if (ya) { try { await coba(() => api('harga.otomatis', { proyek_id: pr.id })); } catch { /* shown */ } }
    }
    await segarkanLayar();
  };

  const hapus = async () => {
    const ya = await konfirmasi('Hapus proyek?', 'Proyek "' + (pr.nama || '') +
      '" beserta seluruh RAB dan harga dasarnya akan dihapus permanen. Tindakan ini tidak bisa dibatalkan.', 'Hapus permanen');
    if (!ya) return;
    try { await coba(() => api('proyek.hapus', { id: pr.id })); } catch { return; }
    pesan('Proyek dihapus.');
    pergiTanpaTanya('#/');
  };

  badan.gantiIsi(
    h('div', { class: 'kartu pad', id: 'info-data', 'data-jaga-tinggal': '' },
      h('h2', {}, 'Data proyek'),
      h('div', { class: 'form' },
        baris('Nama proyek', nama, null, 'info-nama'),
        baris('Jenis proyek', jenis),
        baris('Sektor', h('div', { class: 'nilai-tetap', id: 'info-sektor' }, namaSektor)),
        baris('Lokasi', h('div', {}, lokasi.el, ikk.el)),
        baris('Tahun anggaran', tahun),
        baris('Pemberi kerja', pemilik),
        baris('Nilai HPS (tender)', hps, 'Diisi dari pengumuman tender; dipakai memeriksa penawaran (tab RAB) — melebihi HPS gugur, di bawah 80% klarifikasi kewajaran & jaminan pelaksanaan 5% dari HPS.'))),
    h('div', { class: 'kartu pad', id: 'info-hitung' },
      h('h2', {}, 'Perhitungan'),
      h('div', { class: 'form' },
        baris('Biaya umum dan keuntungan', h('span', { class: 'baris' }, oh, '%'),
          ['Ditambahkan ke setiap harga satuan pekerjaan dari AHSP.', kunci ? h('br', {}) : null, kunci]),
        baris('PPN', h('span', { class: 'baris' }, ppn, '%'), kunci),
        baris('Pembulatan harga satuan', rhs, kunci))),
    h('div', { class: 'baris', style: 'margin-bottom:14px' }, tombolSimpan,
      boleh('pengguna', 'L') ? h('a', { class: 'btn tipis', href: '#/pengguna/jejak/' + idAlamat(pr.id) }, 'Jejak perubahan proyek ini') : null),
    boleh('proyek', 'S') ? h('div', { class: 'kartu pad kartu-bahaya', id: 'info-hapus' },
      h('h2', {}, 'Hapus proyek'),
      h('p', {}, 'Menghapus proyek beserta seluruh isinya dari ruang kerja ini.'),
      // Deleting follows the approve right alone: a director who may only
      // view the tab (no "I") still sees the button.
      h('button', { class: 'btn bahaya', type: 'button', 'data-baca': true, onclick: hapus }, 'Hapus proyek…')) : null);
}

/* ------------------------------------------------------------------ */
/* Company settings                                                     */
/* ------------------------------------------------------------------ */
const ZONA = [
  ['WIB', 'WIB (UTC+7) — Sumatera, Jawa, Kalbar, Kalteng'],
  ['WITA', 'WITA (UTC+8) — Bali, NTB, NTT, Kalsel, Kaltim, Kaltara, Sulawesi'],
  ['WIT', 'WIT (UTC+9) — Maluku, Papua'],
];
const MEDAN_PT = [
  ['nama', 'Nama perusahaan', 'mis. CV Maju Jaya Zozidazize'],
  ['alamat', 'Alamat'],
  ['kota', 'Kota (untuk tanda tangan)', 'mis. Surabaya'],
  ['telepon', 'Telepon'],
  ['email', 'Email'],
  ['direktur', 'Nama penanda tangan', 'mis. Ir. Bambang Prasetyo, M.T.'],
  ['jabatan', 'Jabatan', 'mis. Direktur'],
  ['npwp', 'NPWP perusahaan (16 digit)', 'untuk faktur & bukti potong Coretax'],
  ['nitku', 'NITKU (22 digit, boleh kosong)', 'kosong = NPWP + 000000 (kantor pusat)'],
];

export async function dialogPerusahaan() {
  let pt;
  try { pt = (await coba(() => api('perusahaan.baca'))) || {}; } catch { return; }
  const el = {};
  for (const [k, , contoh] of MEDAN_PT) {
    el[k] = h('input', { class: 'isian', type: k === 'email' ? 'email' : 'text', name: k, value: teksAtau(pt[k]), placeholder: contoh || null });
  }
  el.zona = pilihan('zona', ZONA, ZONA.some(([v]) => v === pt.zona) ? pt.zona : 'WIB');
  const label = [...MEDAN_PT.map(([k, l]) => [k, l]), ['zona', 'Zona waktu kantor']];
  let sibuk = false;
  const simpan = async (tutup) => {
    if (sibuk) return;
    sibuk = true;
    const a = {};
    for (const [k] of label) a[k] = el[k].value;
    try {
      await coba(() => api('perusahaan.ubah', a));
      tutup();
      pesan('Pengaturan perusahaan disimpan.');
    } catch { /* the message shows; the dialog keeps what was typed */ } finally { sibuk = false; }
  };
  dialog({
    judul: 'Pengaturan perusahaan',
    isi: [
      h('p', { class: 'redup' }, 'Dipakai sebagai kop dan tanda tangan di semua dokumen cetak. Zona waktu menentukan "hari ini" di server (umur tagihan, laporan harian).'),
      h('div', { class: 'form', id: 'form-perusahaan' }, label.map(([k, l]) => {
        el[k].id = 'pt-' + k;
        return baris(l, el[k], null, 'pt-' + k);
      })),
    ],
    tombol: [{ label: 'Batal', aksi: (t) => t() }, { label: 'Simpan', kelas: 'utama', aksi: simpan }],
  });
}

/* ------------------------------------------------------------------ */
/* Print and export dialog                                              */
/* ------------------------------------------------------------------ */
const DOKUMEN = [
  ['rekap', 'Rekapitulasi RAB', true],
  ['rab', 'Rencana Anggaran Biaya', true],
  ['hsp', 'Daftar harga satuan pekerjaan', true],
  ['analisa', 'Analisa harga satuan (yang dipakai)', true],
  ['harga', 'Daftar harga dasar upah, bahan, alat', true],
  ['rincian', 'Rincian biaya SMKK & lump sum (bila ada)', true],
  ['kebutuhan', 'Kebutuhan tenaga kerja, bahan, dan alat', false],
  ['jadwal', 'Jadwal pelaksanaan dan kurva S', false],
];
const LABEL_DOK = Object.fromEntries(DOKUMEN.map(([k, l]) => [k, l]));

// The differences of the estimate against the imported BoQ, one line each.
function bedaBoq(c) {
  const d = [];
  const hilang = Number(c.hilang) || 0;
  if (hilang > 0) d.push(hilang + ' pekerjaan BoQ tidak ada lagi di RAB');
  for (const b of Array.isArray(c.berubah) ? c.berubah : []) {
    d.push(teksAtau(b.no) + ' ' + teksAtau(b.uraian) + ': berubah dari BoQ (' + (Array.isArray(b.beda) ? b.beda : []).join('; ') + ')');
  }
  for (const t of Array.isArray(c.tambahan) ? c.tambahan : []) d.push(teksAtau(t.uraian) + ': bukan dari BoQ');
  return d;
}

function dialogCetakEkspor() {
  const pr = (P && P.proyek) || {};
  const id = pr.id;
  const centang = DOKUMEN.map(([k, l, awal]) => {
    const inp = h('input', { type: 'checkbox', name: 'dok', value: k, checked: awal });
    return { k, inp, el: h('label', { class: 'centang' }, inp, ' ', l) };
  });
  // One workbook at a time: a second press while the first is on its way
  // would only deliver the same file twice.
  let sibuk = false;
  const jalan = async (kerja) => {
    if (sibuk) return;
    sibuk = true;
    try { await kerja(); } catch { /* shown by coba; the dialog stays */ } finally { sibuk = false; }
  };
  const excel = () => jalan(async () => {
    const r = await coba(() => api('ekspor.excel', { proyek_id: id }));
    if ((await unduhB64(r, XLSX)) === undefined) pesan('Excel diunduh: ' + r.nama);
  });
  const boq = () => jalan(async () => {
    const c = (await coba(() => api('rab.boq_cek', { proyek_id: id }))) || {};
    if (c.ada_boq && c.sesuai === false) {
      const d = bedaBoq(c);
      const lagi = d.length > 8 ? ' · dan ' + (d.length - 8) + ' lagi' : '';
      const ya = await konfirmasi('RAB berbeda dengan BoQ', 'Penawaran harus sama dengan BoQ dokumen pemilihan. Perbedaan: ' +
        d.slice(0, 8).join(' · ') + lagi + '. Daftar lengkap ada di lembar "Pemeriksaan".', 'Tetap unduh');
      if (!ya) return;
    }
    const r = await coba(() => api('ekspor.penawaran_boq', { proyek_id: id }));
    if ((await unduhB64(r, XLSX)) === undefined) {
      pesan('Excel penawaran diunduh: ' + r.nama + (c.ada_boq ? '' : ' (RAB tidak diimpor dari BoQ: nomor mengikuti RAB)'));
    }
  });
  const pratinjau = (tutup) => {
    const pilih = centang.filter((c) => c.inp.checked).map((c) => c.k);
    if (!pilih.length) { pesan('Pilih minimal satu dokumen.', true); return; }
    tutup();
    location.hash = '#/proyek/' + idAlamat(id) + '/cetak/' + pilih.join(',');
  };
  const d = dialog({
    judul: 'Cetak / Ekspor dokumen penawaran',
    isi: [
      h('p', {}, 'Pilih dokumen yang dicetak. Kop dan tanda tangan diambil dari Pengaturan perusahaan.'),
      h('div', { class: 'daftar-dok', id: 'daftar-dok' }, centang.map((c) => c.el)),
      h('p', { class: 'kecil redup' }, 'PDF: tekan Cetak di pratinjau, lalu pilih printer "Microsoft Print to PDF" / "Simpan sebagai PDF". Excel berisi semua dokumen dalam lembar terpisah.'),
    ],
    tombol: [
      { label: 'Unduh Excel (semua)', aksi: excel },
      { label: 'Penawaran sesuai BoQ (Excel)', aksi: boq },
      { label: 'Pratinjau & cetak', kelas: 'utama', aksi: pratinjau },
    ],
  });
  // Three long button labels do not fit a phone's width in one row.
  d.el.classList.add('dialog-cetak');
}

/* ------------------------------------------------------------------ */
/* The estimate's print page                                            */
/* ------------------------------------------------------------------ */
const TEMA = [['resmi', 'Resmi (hitam putih)'], ['garis', 'Penawaran · Garis'], ['blok', 'Penawaran · Blok']];
const WARNA = [['teal', 'Hijau toska'], ['laut', 'Biru laut'], ['bata', 'Bata'], ['grafit', 'Grafit']];

const td = (isi, attr = {}) => h('td', attr, isi);
const tdn = (isi, attr = {}) => h('td', { class: 'n', ...attr }, isi);
const th = (isi, n) => h('th', { class: n ? 'n' : null }, isi);
function tabel(kepala, badan, attr = {}) {
  return h('table', { class: 'ct', ...attr }, h('thead', {}, h('tr', {}, kepala)), h('tbody', {}, badan));
}
const barisTotal = (label, rentang, nilai) => h('tr', { class: 'tt' }, td(label, { colspan: String(rentang) }), tdn(nilai));
const terbilang = (rab) => h('p', { class: 'terbilang' }, 'Terbilang: ', h('i', {}, teksAtau(rab.terbilang)));
const persen = (x) => ang(x, 2) + '%';
// Components of an analysis or a list, kept in their order within each
// kind and shown under the kind's label, labour first.
function perJenis(daftar) {
  return ['A', 'B', 'C'].map((j) => [j, (daftar || []).filter((x) => (x.jenis || 'B') === j)]).filter(([, xs]) => xs.length);
}
// A price source worth printing: one that names where a typed price came
// from (a regional list, a shop survey), not one of the system's own words.
const SUMBER_UMUM = ['', 'Diisi pengguna', 'Diisi sendiri', 'Rincian', 'Dari Kestrova lama', 'Dari Kestrova lama (harga acuan × IKK)'];
function keteranganHarga(x) {
  if (x.otomatis) return 'Otomatis (IKK)';
  if (Number(x.harga) > 0) {
    const s = teksAtau(x.sumber).trim();
    return x.rincian || SUMBER_UMUM.includes(s) ? 'Diisi sendiri' : s;
  }
  return 'Belum berharga';
}

function docRekap(d, kop, ttd) {
  const rab = d.rab || {};
  const pp = rab.ppn_persen ?? (d.proyek || {}).ppn;
  return [kop('REKAPITULASI RENCANA ANGGARAN BIAYA'),
    tabel([th('No'), th('Uraian pekerjaan'), th('Jumlah harga (Rp)', true)], [
      (rab.bagian || []).map((b) => h('tr', {}, td(teksAtau(b.no)), td(teksAtau(b.nama)), tdn(rp(b.jumlah)))),
      barisTotal('Jumlah', 2, rp(rab.sub)),
      barisTotal('PPN ' + persen(pp), 2, rp(rab.ppn)),
      barisTotal('Total', 2, rp(rab.total)),
      barisTotal('Dibulatkan', 2, rp(rab.dibulatkan)),
    ]),
    terbilang(rab), ttd()];
}
function docRab(d, kop, ttd) {
  const rab = d.rab || {};
  const pp = rab.ppn_persen ?? (d.proyek || {}).ppn;
  const isi = [];
  for (const b of rab.bagian || []) {
    isi.push(h('tr', { class: 'bg' }, td(teksAtau(b.no)), td(teksAtau(b.nama), { colspan: '5' }), tdn(rp(b.jumlah))));
    for (const it of b.item || []) {
      isi.push(h('tr', {}, td(teksAtau(it.no)), td(teksAtau(it.uraian)), td(kosong(it.kode) && it.kode !== '' ? '—' : teksAtau(it.kode), { class: 'kd' }),
        tdn(ang(it.volume)), td(teksAtau(it.satuan)), tdn(rp2(it.hs)), tdn(rp(it.jumlah))));
    }
  }
  return [kop('RENCANA ANGGARAN BIAYA'),
    tabel([th('No'), th('Uraian pekerjaan'), th('Kode'), th('Volume', true), th('Sat.'), th('Harga satuan (Rp)', true), th('Jumlah (Rp)', true)], [
      isi,
      barisTotal('Jumlah', 6, rp(rab.sub)),
      barisTotal('PPN ' + persen(pp), 6, rp(rab.ppn)),
      barisTotal('Total', 6, rp(rab.total)),
    ]),
    terbilang(rab), ttd()];
}
function docHsp(d, kop) {
  return [kop('DAFTAR HARGA SATUAN PEKERJAAN'),
    tabel([th('Kode'), th('Uraian pekerjaan'), th('Sat.'), th('Harga satuan (Rp)', true), th('Sumber')],
      (d.analisa || []).map((a) => h('tr', {}, td(teksAtau(a.kode), { class: 'kd' }), td(teksAtau(a.uraian)), td(teksAtau(a.satuan)),
        tdn(rp2(a.hs)), td(SUMBER[a.sumber] ? SUMBER[a.sumber][0] : teksAtau(a.sumber)))))];
}
function docAnalisa(d, kop) {
  return [kop('ANALISA HARGA SATUAN PEKERJAAN'), (d.analisa || []).map((a) => h('div', { class: 'blok-analisa' },
    h('p', { class: 'judul-analisa' }, h('b', {}, teksAtau(a.kode)), ' — ', teksAtau(a.uraian), ' · per 1 ', teksAtau(a.satuan),
      ' · ', SUMBER[a.sumber] ? SUMBER[a.sumber][0] : teksAtau(a.sumber)),
    tabel([th('Uraian'), th('Kode'), th('Sat.'), th('Koefisien', true), th('Harga (Rp)', true), th('Jumlah (Rp)', true)], [
      perJenis(a.komponen).map(([j, xs]) => [
        h('tr', { class: 'bg' }, td(JKOMP[j], { colspan: '6' })),
        xs.map((c) => h('tr', {}, td(teksAtau(c.nama)), td(teksAtau(c.kode), { class: 'kd' }), td(teksAtau(c.satuan)),
          tdn(angKoef(c.koef)), tdn(rp2(c.harga)), tdn(rp2(c.jumlah)))),
      ]),
      barisTotal('Jumlah upah, bahan, alat', 5, rp2(a.dasar)),
      barisTotal('Biaya umum dan keuntungan ' + persen(a.oh_persen), 5, rp2(a.oh)),
      barisTotal('Harga satuan pekerjaan', 5, rp2(a.hs)),
    ])))];
}
function docHarga(d, kop) {
  const pr = d.proyek || {};
  return [kop('DAFTAR HARGA DASAR UPAH, BAHAN, DAN ALAT'),
    kosong(d.ikk_efektif) ? null : h('p', {}, 'Harga acuan × IKK ' + teksAtau(pr.lokasi) + ' (' + rp2(d.ikk_efektif) + ') ÷ 100, kecuali yang diisi sendiri.'),
    tabel([th('Kode'), th('Uraian'), th('Sat.'), th('Harga (Rp)', true), th('Keterangan')],
      perJenis(d.harga).map(([j, xs]) => [
        h('tr', { class: 'bg' }, td(JKOMP[j], { colspan: '5' })),
        xs.map((x) => h('tr', {}, td(teksAtau(x.kode), { class: 'kd' }), td(teksAtau(x.nama)), td(teksAtau(x.satuan)),
          tdn(rp2(x.harga)), td(keteranganHarga(x)))),
      ]))];
}
function docRincian(d, kop, ttd) {
  return (d.rincian || []).map((r) => {
    const kelompok = [];
    for (const b of r.baris || []) {
      const nama = teksAtau(b.kelompok);
      let g = kelompok.find((x) => x.nama === nama);
      if (!g) kelompok.push(g = { nama, baris: [] });
      g.baris.push(b);
    }
    const nilai = (b) => (Number(b.volume) || 0) * (Number(b.harga) || 0);
    return h('div', { class: 'pisah-halaman bagian-rincian' },
      kop(r.judul ? String(r.judul).toUpperCase() : 'RINCIAN'),
      h('p', {}, teksAtau(r.nama) + ' (' + teksAtau(r.kode) + '). ' +
        (r.termasuk_bu ? 'Jumlah sudah termasuk biaya umum & keuntungan ' + persen(r.oh) + '.' : '')),
      tabel([th('No'), th('Uraian'), th('Sat.'), th('Volume', true), th('Harga satuan (Rp)', true), th('Jumlah (Rp)', true)], [
        kelompok.map((g, i) => [
          h('tr', { class: 'bg' }, td(String(i + 1)), td(g.nama || '—', { colspan: '5' })),
          g.baris.map((b, j) => h('tr', {}, td((i + 1) + '.' + (j + 1)), td(teksAtau(b.uraian)), td(teksAtau(b.satuan)),
            tdn(ang(b.volume)), tdn(rp(b.harga)), tdn(rp(nilai(b))))),
          barisTotal('Subtotal ' + (g.nama || '—'), 5, rp(g.baris.reduce((s, b) => s + nilai(b), 0))),
        ]),
        barisTotal('JUMLAH', 5, rp(r.total)),
      ]),
      ttd());
  });
}
function docKebutuhan(d, kop) {
  const k = d.kebutuhan || {};
  return [kop('KEBUTUHAN TENAGA KERJA, BAHAN, DAN ALAT'),
    tabel([th('Kode'), th('Komponen'), th('Kebutuhan', true), th('Sat.'), th('Harga dasar (Rp)', true), th('Nilai (Rp)', true)], [
      perJenis(k.komponen).map(([j, xs]) => [
        h('tr', { class: 'bg' }, td(JKOMP[j], { colspan: '6' })),
        xs.map((c) => h('tr', {}, td(teksAtau(c.kode), { class: 'kd' }), td(teksAtau(c.nama)), tdn(ang(c.jumlah, 3)), td(teksAtau(c.satuan)),
          tdn(rp2(c.harga)), tdn(rp(c.nilai)))),
      ]),
      barisTotal('Biaya langsung', 5, rp(k.dasar)),
      barisTotal('Biaya umum dan keuntungan ' + persen(k.oh_persen), 5, rp(k.oh)),
      barisTotal('Pekerjaan tanpa rincian', 5, rp(k.nilai_bebas)),
      barisTotal('Jumlah (RAB sebelum PPN)', 5, rp(k.jumlah)),
    ])];
}
function docJadwal(d, kop) {
  const j = d.jadwal || {};
  const n = Number.isInteger(j.jumlah_minggu) && j.jumlah_minggu > 0 ? j.jumlah_minggu : 0;
  const minggu = Array.isArray(j.minggu) ? j.minggu : [];
  const kumulatif = Array.isArray(j.kumulatif) ? j.kumulatif : [];
  const mg = (f) => Array.from({ length: n }, (_, i) => f(i));
  const kurva = typeof kurvaS === 'function' ? kurvaS({ minggu, kumulatif, realisasi: null }) : null;
  return [kop('JADWAL PELAKSANAAN DAN KURVA S RENCANA'),
    tabel([th('No'), th('Uraian pekerjaan'), th('Bobot %', true), mg((i) => h('th', { class: 'mg' }, String(i + 1)))], [
      (j.item || []).map((it) => {
        const s = Number(it.mulai), l = Number(it.durasi);
        const ada = Number.isInteger(s) && s >= 1 && Number.isInteger(l);
        return h('tr', {}, td(teksAtau(it.no)), td(teksAtau(it.uraian)), tdn(rp2(it.bobot)),
          mg((i) => h('td', { class: 'mg' + (ada && s <= i + 1 && i + 1 < s + l ? ' isi' : '') })));
      }),
      h('tr', { class: 'tt' }, td('Rencana per minggu (%)', { colspan: '2' }), tdn('100'), mg((i) => h('td', { class: 'mg' }, ang(minggu[i], 1)))),
      h('tr', { class: 'tt' }, td('Kumulatif (%)', { colspan: '2' }), tdn(''), mg((i) => h('td', { class: 'mg' }, ang(kumulatif[i], 1)))),
    ]),
    h('div', { class: 'kurva-cetak' }, h('p', {}, h('b', {}, 'Kurva S rencana'), ' · kumulatif bobot per minggu'), kurva)];
}
const DOK_CETAK = {
  rekap: docRekap, rab: docRab, hsp: docHsp, analisa: docAnalisa, harga: docHarga,
  rincian: docRincian, kebutuhan: docKebutuhan, jadwal: docJadwal,
};

function sampul(d, dok, tanggal) {
  const pt = d.perusahaan || {};
  const pr = d.proyek || {};
  const rab = d.rab || {};
  const nilai = kosong(rab.dibulatkan) ? rab.total : rab.dibulatkan;
  const pp = Number(pr.ppn) || 0;
  const alamat = [pt.alamat, pt.kota, pt.telepon ? 'Telp. ' + pt.telepon : ''].filter(Boolean).join(' · ');
  const dataProyek = [['Lokasi', pr.lokasi], ['Pemberi kerja', pr.pemilik], ['Tahun anggaran', pr.tahun]];
  return h('section', { class: 'lembar sampul', 'data-dok': 'sampul' },
    h('div', { class: 'sampul-atas' }, h('div', { class: 'sampul-pt' }, pt.nama || 'Nama perusahaan'), alamat ? h('div', {}, alamat) : null),
    h('div', { class: 'tengah' },
      h('div', { class: 'sampul-label' }, 'Dokumen penawaran'),
      h('div', { class: 'sampul-judul' }, 'Rencana Anggaran Biaya'),
      h('div', { class: 'sampul-proyek' }, teksAtau(pr.nama)),
      h('table', { class: 'sampul-info' },
        dataProyek.map(([l, v]) => h('tr', {}, h('td', {}, l), h('td', {}, teksAtau(v, '—')))),
        h('tr', { class: 'utama' }, h('td', {}, 'Nilai penawaran'),
          h('td', {}, h('b', {}, rp(nilai)), pp !== 0 ? ' (termasuk PPN ' + persen(pp) + ')' : null))),
      h('div', { class: 'sampul-isi' }, h('b', {}, 'Isi dokumen'),
        h('ol', {}, dok.filter((k) => Object.hasOwn(LABEL_DOK, k)).map((k) => h('li', {}, LABEL_DOK[k]))))),
    h('div', { class: 'sampul-bawah' },
      h('span', {}, (pt.kota ? pt.kota + ', ' : '') + tanggal),
      h('span', {}, pt.direktur ? pt.direktur + (pt.jabatan ? ' · ' + pt.jabatan : '') : '')));
}

async function halamanCetak(id, dok) {
  const ke = ruteKe();
  let d;
  try { d = await coba(() => api('laporan', { proyek_id: id })); } catch { return; }
  d = d || {};
  const pt = d.perusahaan || {};
  const pr = d.proyek || {};
  const keRab = '#/proyek/' + idAlamat(pr.id ?? id) + '/rab';
  if (!cetakBerlaku(ke)) return;
  document.body.classList.add('mode-cetak');
  jejak(h('a', { href: '#/' }, 'Proyek'), h('a', { href: keRab }, pr.nama || ''), h('b', {}, 'Cetak'));
  const hari = hariIni10();
  const kop = (judul) => kopProyek(pt, judul, pr);
  const ttd = () => ttdBlok(pt, { tanggal: hari });
  const sheets = [];
  for (const k of dok) {
    const buat = DOK_CETAK[k];
    if (!buat) continue;
    if (k === 'rincian' && !(d.rincian || []).length) continue;
    sheets.push(lembar(k, buat(d, kop, ttd), { lanskap: k === 'jadwal' }));
  }
  const t = temaCetak();
  const pilihTema = pilihan('tema', TEMA, t.tema);
  const pilihWarna = pilihan('warna', WARNA, t.warna);
  pilihTema.setAttribute('aria-label', 'Tema cetak');
  pilihWarna.setAttribute('aria-label', 'Warna aksen');
  pilihWarna.disabled = t.tema === 'resmi';
  const alat = h('label', { class: 'baris pilih-tema' }, 'Tampilan', pilihTema, pilihWarna);
  const kertas = halamanCetakKerangka(keRab, sheets.length + ' dokumen', [sampul(d, dok, tglID(hari)), ...sheets], alat, ke);
  terapkanTema(kertas, t);
  const ganti = () => {
    const baru = { tema: pilihTema.value, warna: pilihWarna.value };
    pilihWarna.disabled = baru.tema === 'resmi';
    simpanTemaCetak(baru);
    terapkanTema(kertas, baru);
  };
  pilihTema.addEventListener('change', ganti);
  pilihWarna.addEventListener('change', ganti);
}

Object.assign(LAYAR, { tabInfo, dialogPerusahaan, dialogCetakEkspor, halamanCetak });
