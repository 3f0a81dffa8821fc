// ---- Contract tab ------------------------------------------------------------
import { boleh } from '../inti/sesi.js';
import { ang, pct, rp, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kartuAngka } from '../inti/potongan.js';
import { kirimForm, konfirmasi, pilihan, tanya } from '../inti/dialog.js';
import { halamanProyek, LAYAR, P, pergiTanpaTanya } from '../inti/rute.js';
import { dialogUnggah, tabelDokumen } from './mc-dokumen.js';

// The "Kontrak" (or "SPK / PO") tab of the project frame: in the tender
// stage the form that records the winning offer as the contract and locks
// the RAB; under contract the key figures, the warnings, the same form for
// edits and the director's cancellation. Registers tabKontrak in LAYAR.
//
// The server checks and converts every field; the screen only refuses a
// number field whose text is no number, so nothing unreadable is sent.
// Every text from the server or a user enters the page as text (h).

const kosong = (v) => v === null || v === undefined || v === '';
const angkaTeks = (v, d) => (typeof v === 'number' && Number.isFinite(v) ? ang(v, d) : '');

const PPH = [
  ['', '— pilih sesuai sertifikat —'],
  ['1.75', '1,75% — pekerjaan konstruksi, SBU kecil / SKK perorangan'],
  ['2.65', '2,65% — pekerjaan konstruksi, SBU menengah / besar / spesialis'],
  ['4', '4% — pekerjaan konstruksi tanpa SBU/SKK'],
  ['2.65', '2,65% — terintegrasi, bersertifikat'],
  ['4', '4% — terintegrasi, tanpa sertifikat'],
  ['3.5', '3,5% — konsultansi, bersertifikat'],
  ['6', '6% — konsultansi, tanpa sertifikat'],
];

// The words that change with a subcontract.
function kata(jenis) {
  const subkon = jenis === 'subkon';
  const dok = subkon ? 'SPK / PO' : 'Kontrak';
  return {
    subkon, dok, dokKecil: dok.toLowerCase(),
    pemberi: subkon ? 'Kontraktor utama' : 'Pemberi kerja (satker)',
    pejabat: subkon ? 'Pejabat kontraktor utama' : 'PPK',
  };
}

// An input that remembers what it was drawn with (data-awal, read by the
// revision watch too) and, for a stored number, the number itself: the
// form shows numbers rounded, so an input left as shown sends the stored
// value and a save never rounds what the user did not touch.
function isian(nama, teks, attr = {}, asli) {
  const { tag, ...lain } = attr;
  const el = tag === 'textarea'
    ? h('textarea', { class: 'isian', name: nama, rows: 2, 'data-awal': teks, ...lain }, teks)
    : h('input', { class: 'isian', type: 'text', name: nama, value: teks, 'data-awal': teks, ...lain });
  if (asli !== undefined && asli !== null) el._asli = asli;
  return el;
}
const diubah = (el) => el.value.trim() !== String(el.getAttribute('data-awal') ?? '').trim();
const nilaiKirim = (el) => (!diubah(el) && el._asli !== undefined ? el._asli : el.value);
function isianAngka(nama, v, d, attr = {}) {
  const el = isian(nama, angkaTeks(v, d), { inputmode: 'decimal', ...attr }, typeof v === 'number' ? v : undefined);
  el.dataset.angka = '1';
  return el;
}
// The client's date input (with its spelled date). What it is drawn with
// is what it shows, so a date left alone sends the stored text as it is.
function isianTanggal(nama, v) {
  const teks = kosong(v) ? '' : String(v);
  const el = isian(nama, teks, { type: 'date' }, teks);
  el.setAttribute('data-awal', el.value);
  return el;
}

function baris(label, isi, bantu) {
  return [h('label', { class: 'l' }, label), h('div', {}, isi, bantu ? h('div', { class: 'bantu' }, bantu) : null)];
}
const satuan = (el, teks) => h('span', { class: 'baris' }, el, teks);

// Rows of small inputs (instalments, signatories, deductions): kept as
// elements, so a redraw of their box keeps what was typed.
function barisIsian(medan, isi) {
  const r = {};
  for (const [k, attr] of medan) {
    const v = isi ? isi[k] : undefined;
    r[k] = attr.angka ? isianAngka(k, typeof v === 'number' ? v : undefined, 2, { class: 'isian pendek', 'aria-label': attr.label, placeholder: attr.ph })
      : isian(k, kosong(v) ? '' : String(v), { 'aria-label': attr.label, placeholder: attr.ph || attr.label });
  }
  return r;
}

// The contract and its company, or nothing after showing why they could
// not be read (with a retry).
async function bacaKontrak(badan, id, w) {
  try {
    return await Promise.all([
      api('kontrak.baca', { proyek_id: id }),
      api('perusahaan.baca').catch(() => ({})),
    ]);
  } catch (e) {
    if (e.sesi) return null;
    badan.gantiIsi(h('div', { class: 'kartu kosong', id: 'kontrak-gagal' },
      h('b', {}, w.dok), h('p', {}, e.message || String(e)),
      h('button', { class: 'btn', type: 'button', 'data-baca': true, onclick: () => tabKontrak(badan) }, 'Coba lagi')));
    return null;
  }
}

// The form's text, number and date inputs by field name, filled from the
// stored contract (k); a new one takes the owner and the company's director.
function isianKontrak(k, pr, pt0, ada, w) {
  const m = {};
  const teks = (nama, awal, attr) => { m[nama] = isian(nama, kosong(awal) ? '' : String(awal), attr); return m[nama]; };
  const angka = (nama, d, attr) => { m[nama] = isianAngka(nama, k[nama], d, attr); return m[nama]; };
  const tanggal = (nama) => { m[nama] = isianTanggal(nama, k[nama]); return m[nama]; };
  const pendek = { class: 'isian pendek' };

  teks('nomor', k.nomor);
  tanggal('tanggal');
  angka('nilai_tertulis', 3, { placeholder: 'nilai di dokumen ' + w.dokKecil });
  teks('pihak_instansi', kosong(k.pihak_instansi) ? pr.pemilik : k.pihak_instansi);
  teks('pihak_nama', k.pihak_nama);
  teks('pihak_jabatan', k.pihak_jabatan);
  teks('penyedia_nama', ada ? k.penyedia_nama : pt0.direktur);
  teks('penyedia_jabatan', ada ? k.penyedia_jabatan : pt0.jabatan);
  teks('spmk_nomor', k.spmk_nomor);
  tanggal('spmk_tanggal');
  tanggal('mulai');
  m.waktu_hari = isianAngka('waktu_hari', k.waktu_hari, 0, pendek);
  m.pemeliharaan_hari = isianAngka('pemeliharaan_hari', k.pemeliharaan_hari, 0, pendek);
  angka('uang_muka', 2, pendek);
  m.um_mulai = isianAngka('um_mulai', typeof k.um_mulai === 'number' ? k.um_mulai : 0, 2, pendek);
  m.um_lunas = isianAngka('um_lunas', typeof k.um_lunas === 'number' ? k.um_lunas : 100, 2, pendek);
  angka('retensi', 2, pendek);
  angka('mos_persen', 2, { ...pendek, placeholder: 'kosong' });
  m.denda_permil = isianAngka('denda_permil', typeof k.denda_permil === 'number' ? k.denda_permil : 1, 3, pendek);
  m.denda_bagian = isianAngka('denda_bagian', k.denda_bagian, 3, { placeholder: 'Rp nilai bagian kontrak' });
  // No limit is stored as 0 and shown empty.
  m.denda_maks = isianAngka('denda_maks', k.denda_maks ? k.denda_maks : undefined, 2, { ...pendek, placeholder: 'kosong' });
  angka('pph_persen', 2, pendek);
  teks('sumber_dana', k.sumber_dana);
  teks('pengawas_instansi', k.pengawas_instansi);
  teks('pengawas_nama', k.pengawas_nama);
  teks('pengawas_jabatan', k.pengawas_jabatan);
  teks('ba_judul', k.ba_judul, { placeholder: 'kosong = judul bawaan' });
  teks('jaminan_nomor', k.jaminan_nomor);
  teks('jaminan_penerbit', k.jaminan_penerbit, { placeholder: 'bank / asuransi' });
  angka('jaminan_nilai', 3);
  tanggal('jaminan_sd');
  teks('catatan', k.catatan, { tag: 'textarea' });
  return m;
}

// The form's choices; the PPh rate list fills the rate field (m.pph_persen)
// and the part value shows only while the penalty is based on it.
function pilihanKontrak(k, pr, m) {
  const retensiCara = pilihan('retensi_cara', [['potong', 'Dipotong dari tiap tagihan'],
    ['jaminan', 'Diganti jaminan pemeliharaan (tidak dipotong)']], k.retensi_cara || 'potong');
  const skema = pilihan('skema_bayar', [['prestasi', 'Sesuai prestasi (volume terpasang tiap periode)'],
    ['termin', 'Termin tetap (persen kumulatif dengan syarat fisik)']], k.skema_bayar || 'prestasi');
  const terminDasar = pilihan('termin_dasar', [['kini', 'Nilai kontrak saat ini (setelah addendum)'],
    ['awal', 'Nilai kontrak awal (termin terakhir menutup nilai akhir)']], k.termin_dasar || 'kini');
  const dendaDasar = h('select', { class: 'isian', name: 'denda_dasar', 'aria-label': 'Dasar denda' },
    h('optgroup', { label: 'Sesuai SSUK pemerintah' },
      h('option', { value: 'kontrak_dpp' }, 'harga kontrak sebelum PPN'),
      h('option', { value: 'bagian_dpp' }, 'harga bagian kontrak sebelum PPN (nilai dari SSKK)')),
    h('optgroup', { label: 'Lainnya — bila perjanjian menulis begitu' },
      h('option', { value: 'kontrak' }, 'nilai kontrak termasuk PPN'),
      h('option', { value: 'sisa_dpp' }, 'nilai pekerjaan yang belum selesai (sebelum PPN)'),
      h('option', { value: 'sisa' }, 'nilai pekerjaan yang belum selesai (termasuk PPN)')));
  dendaDasar.value = k.denda_dasar || 'kontrak_dpp';
  const pungut = pilihan('pemungut_ppn', [
    ['', pr.jenis === 'pemerintah' ? 'Otomatis: ya (instansi pemerintah)' : 'Otomatis: tidak'],
    ['ya', 'Ya — PPN dipungut bendahara / pemberi kerja'], ['tidak', 'Tidak — PPN dibayar ke penyedia']],
  k.pemungut_ppn === 1 ? 'ya' : k.pemungut_ppn === 0 ? 'tidak' : '');
  const tarifPph = pilihan('', PPH, '');
  tarifPph.removeAttribute('name');
  tarifPph.setAttribute('aria-label', 'Tarif PPh final');
  tarifPph.addEventListener('change', () => { if (tarifPph.value) m.pph_persen.value = ang(Number(tarifPph.value), 2); });

  // The part value only counts while the penalty is based on it.
  const bagianBungkus = h('span', {}, m.denda_bagian);
  const aturBagian = () => { bagianBungkus.hidden = dendaDasar.value !== 'bagian_dpp'; };
  dendaDasar.addEventListener('change', aturBagian);
  aturBagian();
  return { retensiCara, skema, terminDasar, dendaDasar, pungut, tarifPph, bagianBungkus };
}

// ---- rows ----
const MEDAN_TERMIN = [['persen', { angka: true, label: 'Persen bayar kumulatif' }], ['syarat', { angka: true, label: 'Syarat fisik' }]];
const MEDAN_TTD = [['peran', { label: 'Peran (mis. Diperiksa)' }], ['nama', { label: 'Nama' }],
  ['jabatan', { label: 'Jabatan' }], ['instansi', { label: 'Instansi' }]];
const MEDAN_POTONGAN = [['nama', { label: 'Nama potongan', ph: 'mis. PPh final 1,75%' }], ['persen', { angka: true, label: 'Persen potongan', ph: '%' }]];
const barisAwal = (daftar, medan) => (Array.isArray(daftar) ? daftar : []).map((x) => barisIsian(medan, x));

// The instalments (rows in `termin`), drawn while the payment is by
// instalments and again when the scheme changes.
function kotakTermin(termin, skema) {
  const kotak = h('div', { id: 'kontrak-termin' });
  const gambar = () => {
    if (skema.value !== 'termin') {
      kotak.gantiIsi(h('div', { class: 'bantu' }, 'Tagihan = prestasi volume terpasang yang diperiksa tiap periode.'));
      return;
    }
    if (!termin.length) termin.push(barisIsian(MEDAN_TERMIN));
    kotak.gantiIsi(
      ...termin.map((r, i) => h('div', { class: 'baris baris-termin' }, 'Termin ' + (i + 1) + ': bayar s.d.', r.persen,
        '% nilai kontrak, bila fisik ≥', r.syarat, '%',
        h('button', { class: 'ikon-btn', type: 'button', title: 'Hapus termin', 'aria-label': 'Hapus termin ' + (i + 1),
          onclick: () => { termin.splice(i, 1); gambar(); } }, '✕'))),
      h('button', { class: 'btn kecil', type: 'button', onclick: () => { termin.push(barisIsian(MEDAN_TERMIN)); gambar(); } }, '+ Termin'),
      h('div', { class: 'bantu' }, 'Tulis kumulatif, mis. 30 / 60 / 100 dengan syarat fisik 35 / 65 / 100 (sesuai SSKK).'));
  };
  skema.addEventListener('change', gambar);
  gambar();
  return kotak;
}

// A box of rows of small inputs (`rows`, each from barisIsian(medan)), each
// with its remove button, and the add button while fewer than `maks` stand.
function kotakBaris(id, rows, medan, { kelas, isiBaris, hapus, tambah, maks = Infinity }) {
  const kotak = h('div', { id });
  const gambar = () => {
    kotak.gantiIsi(
      ...rows.map((r, i) => h('div', { class: 'baris ' + kelas }, isiBaris(r),
        h('button', { class: 'ikon-btn', type: 'button', title: hapus, 'aria-label': hapus + ' ' + (i + 1),
          onclick: () => { rows.splice(i, 1); gambar(); } }, '✕'))),
      rows.length < maks ? h('button', { class: 'btn kecil', type: 'button', onclick: () => { rows.push(barisIsian(medan)); gambar(); } }, tambah) : null);
  };
  gambar();
  return kotak;
}
// The signatories of the minutes (at most six) and the deductions from a
// subcontract's bills.
const kotakTtd = (ttd) => kotakBaris('kontrak-ttd', ttd, MEDAN_TTD, {
  kelas: 'baris-ttd', isiBaris: (r) => [r.peran, r.nama, r.jabatan, r.instansi], hapus: 'Hapus penanda tangan', tambah: '+ Penanda tangan', maks: 6,
});
const kotakPotongan = (potongan) => kotakBaris('kontrak-potongan', potongan, MEDAN_POTONGAN, {
  kelas: 'baris-potongan', isiBaris: (r) => [r.nama, r.persen, '%'], hapus: 'Hapus potongan', tambah: '+ Potongan',
});

// ---- what is sent ----
const LABEL = {
  nilai_tertulis: 'Nilai tertulis di dokumen', waktu_hari: 'Waktu pelaksanaan', pemeliharaan_hari: 'Masa pemeliharaan',
  uang_muka: 'Uang muka', um_mulai: 'Pengembalian uang muka mulai', um_lunas: 'Pengembalian uang muka lunas',
  retensi: 'Retensi', mos_persen: 'Material on site', denda_permil: 'Denda keterlambatan',
  denda_bagian: 'Nilai bagian kontrak', denda_maks: 'Batas denda', pph_persen: 'PPh final',
  jaminan_nilai: 'Nilai jaminan', tanggal: 'Tanggal', spmk_tanggal: 'Tanggal SPMK', mulai: 'Tanggal mulai kerja',
  jaminan_sd: 'Berlaku sampai',
};
// A changed number field that reads as no number is marked, gets the
// focus and stops the save.
const cek = (el, label) => {
  if (el.dataset.angka && diubah(el)) angkaIsian(el, label, { teks: 'Isian "' + label + '" bukan angka.' });
  // A date typed only in part reads as empty: sent, it would clear the date.
  if (el.type === 'date' && el.validity.badInput) throw new Error('Isian "' + label + '" belum lengkap (tanggal, bulan, tahun).');
  return nilaiKirim(el);
};
const bacaBaris = (rows, medan, label) => rows.map((r, i) => {
  const o = {};
  for (const [kk, attr] of medan) o[kk] = cek(r[kk], label + ' ' + (i + 1) + ': ' + attr.label.toLowerCase());
  return o;
});
// The arguments of kontrak.catat / kontrak.ubah from the inputs (m), the
// choices (p) and the rows (b); throws at the first field that is refused.
function kumpulKontrak(id, k, m, p, b) {
  const a = { proyek_id: id };
  for (const [nama, el] of Object.entries(m)) {
    if (nama === 'denda_bagian' || nama === 'denda_maks') continue;
    a[nama] = cek(el, LABEL[nama] || nama);
  }
  a.denda_bagian = p.dendaDasar.value === 'bagian_dpp' ? cek(m.denda_bagian, LABEL.denda_bagian)
    : (typeof k.denda_bagian === 'number' ? k.denda_bagian : '');
  const maks = cek(m.denda_maks, LABEL.denda_maks);
  a.denda_maks = typeof maks === 'string' && maks.trim() === '' ? '0' : maks;
  a.potongan = bacaBaris(b.potongan, MEDAN_POTONGAN, 'Potongan');
  a.ttd_ba = bacaBaris(b.ttd, MEDAN_TTD, 'Penanda tangan');
  a.pemungut_ppn = p.pungut.value;
  a.termin_dasar = p.terminDasar.value;
  a.denda_dasar = p.dendaDasar.value;
  a.skema_bayar = p.skema.value;
  a.retensi_cara = p.retensiCara.value;
  a.jadwal_termin = p.skema.value === 'termin' ? bacaBaris(b.termin, MEDAN_TERMIN, 'Termin') : [];
  a.cara_bayar = p.skema.value === 'termin' ? 'termin' : (kosong(k.cara_bayar) ? 'termin' : k.cara_bayar);
  return a;
}

// The refusal box above the form and the two steps of a save: periksa (the
// checks that need no server; gives the arguments, or nothing after showing
// the refusal) and kirim (sends them; false when refused). A refusal stays
// above the form with every typed value kept.
function pengirim(kumpul) {
  const kotakGalat = h('div', { class: 'galat-form', id: 'kontrak-galat', hidden: true });
  const keAtas = () => {
    window.scrollTo(0, 0);
    const u = document.getElementById('utama');
    if (u) u.scrollTop = 0;
  };
  const tolak = (e) => {
    kotakGalat.textContent = e.message || String(e);
    kotakGalat.hidden = false;
    keAtas();
  };
  const periksa = (catat) => {
    kotakGalat.hidden = true;
    try {
      const a = kumpul();
      if (catat && !String(a.nomor ?? '').trim()) throw new Error('Nomor kontrak / SPK wajib diisi.');
      if (catat && !String(a.tanggal ?? '').trim()) throw new Error('Tanggal kontrak wajib diisi.');
      return a;
    } catch (e) { tolak(e); return undefined; }
  };
  // The button is off while the save is on its way, and a save taken
  // leaves it off while the page is drawn anew.
  const kirim = async (nama, tombol, a = periksa(false)) => {
    if (!a) return false;
    const j = await kirimForm(kotakGalat, () => api(nama, a), { tombol });
    if (!j) {
      if (!kotakGalat.hidden) keAtas();
      return false;
    }
    return true;
  };
  return { kotakGalat, periksa, kirim };
}

// ---- the form ----
// Its cards: the document, time and payment, the minutes, the guarantee,
// the note. `kotak` holds the row boxes (termin, ttd, potongan).
function formKontrak(w, m, p, kotak) {
  return [
    h('div', { class: 'kartu pad', id: 'kontrak-dokumen', 'data-jaga-tinggal': '' }, h('h2', {}, w.dok),
      h('div', { class: 'form' },
        baris('Nomor ' + w.dok, m.nomor),
        baris('Tanggal', m.tanggal),
        baris('Nilai tertulis di dokumen (Rp)', m.nilai_tertulis, 'Untuk dicocokkan dengan nilai dari RAB. Kosongkan bila sama.'),
        baris(w.pemberi, m.pihak_instansi),
        baris('Nama ' + w.pejabat, m.pihak_nama),
        baris('Jabatan', m.pihak_jabatan),
        baris('Penanda tangan penyedia', m.penyedia_nama),
        baris('Jabatan penyedia', m.penyedia_jabatan))),
    kartuWaktu(w, m, p, kotak),
    h('div', { class: 'kartu pad', id: 'kontrak-ba' }, h('h2', {}, w.subkon ? 'Berita acara opname' : 'Berita acara kemajuan pekerjaan'),
      h('p', { class: 'bantu' }, 'Penanda tangan kolom tengah di BA (pemeriksa). Kolom kanan memakai ' + w.pejabat + ' di atas.'),
      h('div', { class: 'form' },
        baris(w.subkon ? 'Instansi pemeriksa' : 'Konsultan pengawas', m.pengawas_instansi),
        baris('Nama pemeriksa', m.pengawas_nama),
        baris('Jabatan pemeriksa', m.pengawas_jabatan),
        baris('Susunan tanda tangan BA', kotak.ttd,
          'Kosongkan untuk susunan bawaan (penyedia · pemeriksa · ' + w.pejabat + '). Isi bila format satker/kontraktor utama berbeda, mis. Manajer Proyek, Kasie Komersial, Manajer Zozidazize, Kasie QA/QC, Mandor (paling banyak 6).'),
        baris('Judul BA', m.ba_judul, 'Bila format satker memakai judul lain, mis. "BERITA ACARA PEMERIKSAAN PEKERJAAN". Nomor termin ditambahkan otomatis.'))),
    w.subkon ? null : h('div', { class: 'kartu pad', id: 'kontrak-jaminan' }, h('h2', {}, 'Jaminan pelaksanaan'),
      h('div', { class: 'form' },
        baris('Nomor jaminan', m.jaminan_nomor),
        baris('Penerbit', m.jaminan_penerbit),
        baris('Nilai jaminan (Rp)', m.jaminan_nilai),
        baris('Berlaku sampai', m.jaminan_sd))),
    h('div', { class: 'kartu pad', id: 'kontrak-catatan', 'data-jaga-tinggal': '' }, h('div', { class: 'form' }, baris('Catatan', m.catatan))),
  ];
}

// The card of the contract's time and payment terms.
function kartuWaktu(w, m, p, kotak) {
  return h('div', { class: 'kartu pad', id: 'kontrak-waktu', 'data-jaga-tinggal': '' }, h('h2', {}, 'Waktu dan pembayaran'),
    h('p', { class: 'bantu' }, 'Isi dari SSKK / syarat ' + w.dokKecil + '. Aplikasi tidak memakai angka bawaan.'),
    h('div', { class: 'form' },
      w.subkon ? null : [baris('Nomor SPMK', m.spmk_nomor), baris('Tanggal SPMK', m.spmk_tanggal)],
      baris('Tanggal mulai kerja', m.mulai),
      baris('Waktu pelaksanaan', satuan(m.waktu_hari, 'hari kalender')),
      baris('Masa pemeliharaan', satuan(m.pemeliharaan_hari, 'hari')),
      baris('Uang muka', satuan(m.uang_muka, '% dari nilai kontrak')),
      baris('Pengembalian uang muka', h('span', { class: 'baris' }, 'mulai pada prestasi', m.um_mulai, '%, lunas pada prestasi', m.um_lunas, '%'),
        'Bawaan SSUK: proporsional pada tiap tagihan (mulai 0%, lunas 100%). Ubah bila SSKK menulis lain, mis. mulai 20% lunas 80%.'),
      baris('Retensi', satuan(m.retensi, '%')),
      baris('Cara retensi', p.retensiCara),
      baris('Material on site', satuan(m.mos_persen, '% dari harga satuan pekerjaan'),
        'Pembayaran bahan/peralatan yang sudah di lokasi tetapi belum terpasang (SSUK pasal 71.3: paling banyak 70% HSP; jenis & persen menurut SSKK). Kosongkan bila SSKK tidak mengatur.'),
      baris('Cara pembayaran', p.skema),
      baris('Jadwal termin', kotak.termin),
      baris('Persen termin dihitung dari', p.terminDasar),
      baris('Denda keterlambatan', h('span', { class: 'baris' }, m.denda_permil, '‰ per hari ×', p.dendaDasar, p.bagianBungkus),
        'Dihitung otomatis dari tanggal mulai + waktu pelaksanaan (termasuk tambahan waktu addendum). Bawaan 1‰ × harga kontrak sebelum PPN (Perpres 16/2018 Pasal 79 ayat 4; SSUK pasal 71.4c). Setelah lewat waktu, tagihan menampilkan hitungan hari kesempatan (paling lama 50 hari kalender menurut SSUK).'),
      baris('Batas denda (opsional)', satuan(m.denda_maks, '% nilai kontrak'),
        'SSUK pemerintah tidak menetapkan batas persen denda. Isi hanya bila kontrak/perjanjian menulisnya (mis. pemutusan bila denda > 5%); kosong = tanpa batas.'),
      baris('PPN dipungut pemberi kerja', p.pungut, 'Instansi pemerintah/BUMN memungut PPN saat membayar; swasta/kontraktor utama biasanya tidak.'),
      baris('PPh final', h('span', { class: 'baris' }, m.pph_persen, '%', p.tarifPph),
        'PP 9/2022 Pasal 3. Dipotong dari DPP setiap pembayaran (termasuk uang muka). Bukti potong & faktur dicatat di Tahap 7.'),
      baris('Sumber dana', m.sumber_dana),
      w.subkon ? baris('Potongan tagihan', kotak.potongan, 'Mis. PPh, material dari kontraktor utama, jasa pemakaian alat.') : null));
}

// In the tender stage: the form that records the winning offer as the
// contract and locks the RAB.
function gambarPenawaran(badan, total, id, w, form, s) {
  const tombol = h('button', { class: 'btn utama', type: 'button', id: 'kontrak-catat' }, 'Catat ' + w.dokKecil + ' dan kunci RAB');
  tombol.addEventListener('click', async () => {
    // What the form can check itself is checked before the irreversible question.
    const a = s.periksa(true);
    if (!a) return;
    const ya = await konfirmasi('Catat ' + w.dokKecil + '?',
      'Harga satuan RAB dibekukan dan RAB dikunci (nilai ' + rp(total) + '). Perubahan pekerjaan sesudahnya lewat addendum/CCO. Lanjutkan?',
      'Catat ' + w.dokKecil);
    if (!ya) return;
    if (!(await s.kirim('kontrak.catat', tombol, a))) return;
    pesan(w.dok + ' dicatat. RAB dikunci.');
    await halamanProyek(id, 'kontrak');
  });
  badan.gantiIsi(
    h('div', { class: 'kartu pad', id: 'kontrak-penawaran' },
      h('b', {}, 'Proyek ini masih penawaran.'),
      h('p', {}, 'Bila penawaran menang, catat ' + w.dokKecil + ' di sini. Nilainya diambil dari RAB: ' + rp(total) + ' (termasuk PPN).')),
    s.kotakGalat, form,
    h('div', { class: 'baris', style: 'margin-bottom:14px' }, tombol));
}

// The key figures of a contract: value, time, maintenance, advance, retention.
function kartuAngkaKontrak(v, k, w) {
  return h('div', { class: 'kartu-butuh', id: 'kontrak-angka' },
    kartuAngka('Nilai ' + w.dokKecil + ' (termasuk PPN)', rp(v.nilai), 'sebelum PPN ' + rp(v.sub), 'kontrak-nilai'),
    kartuAngka('Pelaksanaan', v.selesai ? tglPendek(k.mulai) + ' – ' + tglPendek(v.selesai) : '—',
      kosong(k.waktu_hari) ? 'isi tanggal mulai & waktu' : ang(k.waktu_hari, 0) + ' hari kalender', 'kontrak-pelaksanaan'),
    kartuAngka('Pemeliharaan s.d.', v.akhir_pemeliharaan ? tglPendek(v.akhir_pemeliharaan) : '—',
      kosong(k.pemeliharaan_hari) ? null : ang(k.pemeliharaan_hari, 0) + ' hari setelah selesai', 'kontrak-pemeliharaan'),
    kartuAngka('Uang muka', kosong(v.uang_muka_rp) ? '—' : rp(v.uang_muka_rp), kosong(k.uang_muka) ? 'belum diisi' : pct(k.uang_muka), 'kontrak-um'),
    kartuAngka('Retensi', kosong(v.retensi_rp) ? '—' : rp(v.retensi_rp), kosong(k.retensi) ? 'belum diisi' : pct(k.retensi), 'kontrak-retensi'));
}

// Under contract: the key figures, the warnings, the form for edits, the
// scans and the director's cancellation.
function gambarKontrak(badan, v, k, id, w, form, s) {
  const selisih = v.selisih_tertulis;
  const tombolSimpan = h('button', { class: 'btn utama', type: 'button', id: 'kontrak-simpan' }, 'Simpan perubahan');
  tombolSimpan.addEventListener('click', async () => {
    if (!(await s.kirim('kontrak.ubah', tombolSimpan))) return;
    pesan('Data ' + w.dokKecil + ' disimpan.');
    await tabKontrak(badan);
  });
  const batalkan = async () => {
    const alasan = await tanya('Batalkan ' + w.dokKecil + '?', 'Alasan (tercatat di jejak perubahan)', '',
      (t) => api('kontrak.batal', { proyek_id: id, alasan: t }));
    if (alasan === null || alasan === undefined) return;
    pesan('Kontrak dibatalkan; RAB kembali menjadi penawaran.');
    pergiTanpaTanya('#/proyek/' + encodeURIComponent(id) + '/rab');
  };
  badan.gantiIsi(
    kartuAngkaKontrak(v, k, w),
    typeof selisih === 'number' && Math.abs(selisih) >= 1
      ? h('div', { class: 'peringatan', id: 'kontrak-selisih' }, 'Nilai tertulis di ' + w.dokKecil + ' berbeda ' + rp(Math.abs(selisih)) +
        ' dari nilai RAB yang dibekukan (' + rp(v.nilai) + '). Periksa pembulatan atau koreksi aritmatik.') : null,
    (Array.isArray(v.peringatan) ? v.peringatan : []).map((t) => h('div', { class: 'peringatan' }, t)),
    s.kotakGalat, form,
    kartuPindaian(id, k, w, () => tabKontrak(badan)),
    h('div', { class: 'baris', style: 'margin-bottom:14px' }, tombolSimpan,
      boleh('proyek', 'S') ? h('button', { class: 'btn bahaya', type: 'button', 'data-baca': true, id: 'kontrak-batal', onclick: batalkan },
        'Batalkan ' + w.dokKecil + '…') : null));
}

async function tabKontrak(badan) {
  const buka = P || {};
  const pr = buka.proyek || {};
  const id = pr.id;
  const w = kata(pr.jenis);
  const dibaca = await bacaKontrak(badan, id, w);
  if (!dibaca) return;
  const [v, pt] = dibaca;
  const k = v.kontrak || {};
  const m = isianKontrak(k, pr, pt || {}, !!v.kontrak, w);
  const p = pilihanKontrak(k, pr, m);
  const rows = { termin: barisAwal(k.jadwal_termin, MEDAN_TERMIN), ttd: barisAwal(k.ttd_ba, MEDAN_TTD), potongan: barisAwal(k.potongan, MEDAN_POTONGAN) };
  const kotak = { termin: kotakTermin(rows.termin, p.skema), ttd: kotakTtd(rows.ttd), potongan: kotakPotongan(rows.potongan) };
  const s = pengirim(() => kumpulKontrak(id, k, m, p, rows));
  const form = formKontrak(w, m, p, kotak);
  if (v.tahap !== 'kontrak') gambarPenawaran(badan, (buka.rab || {}).total, id, w, form, s);
  else gambarKontrak(badan, v, k, id, w, form, s);
}

// The scans of the signed contract: the documents that reference it.
function kartuPindaian(pid, k, w, muat) {
  const isi = h('div', {});
  const kotak = h('div', { class: 'kartu pad', id: 'kontrak-pindaian', style: 'margin-bottom:14px' },
    h('div', { class: 'baris' }, h('h3', {}, 'Dokumen ' + w.dokKecil), h('span', { class: 'spasi' }),
      boleh('dokumen', 'I') ? h('button', {
        class: 'btn', type: 'button', 'data-baca': true, id: 'kontrak-unggah',
        onclick: () => dialogUnggah(pid, { kategori: 'Kontrak', ref_jenis: 'kontrak', nomor: k.nomor || '', tanggal: k.tanggal || '', judul: w.dok + ' ' + (k.nomor || '') }, muat),
      }, '+ Unggah pindaian') : null),
    isi);
  api('dokumen.daftar', { proyek_id: pid }).then((D) => {
    const dok = ((D && D.dokumen) || []).filter((d) => d.ref_jenis === 'kontrak');
    isi.gantiIsi(dok.length ? tabelDokumen(dok, pid, muat, boleh('dokumen', 'I'))
      : h('p', { class: 'redup' }, 'Belum ada pindaian. Unggah ' + w.dokKecil + ' yang sudah ditandatangani, SPMK, dan jaminan.'));
  }, () => {});
  return kotak;
}

Object.assign(LAYAR, { tabKontrak });
