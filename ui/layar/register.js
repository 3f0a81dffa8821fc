// ---- Project registers: Mutu, K3, Surat & gambar, and the SCM register ----
import { boleh } from '../inti/sesi.js';
import { ang, bacaFileB64, hariIni10, tgl, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kartuHP, kotakTabel } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { dialog, formDialog, konfirmasi, pilihan, tanya } from '../inti/dialog.js';
import { isianItemCari, itemDariBagian, itemRab } from '../inti/isian.js';
import { LAYAR, P } from '../inti/rute.js';
import { unduhB64 } from '../inti/cetak.js';

// One register component shared by four screens: the quality tab (test
// plan and recap above the tests and NCRs), the safety tab (monthly recap
// above the safety notes), the letters-and-drawings tab, and under the
// schedule the critical-contract banner with the show-cause meetings.
// Registers tabMutu, tabK3 and tabSurat; exports kritisDanScm, which app.js
// calls when the frame has drawn the schedule, and segarkanKritis, which the
// schedule calls after each of its changes.
//
// Every text from the server or a user enters the page as text (h).

const BAGIAN_GRUP = { mutu: 'lapangan', k3: 'lapangan', surat: 'dokumen', scm: 'jadwal' };
const WARNA_STATUS = {};
for (const [kelas, daftar] of Object.entries({
  ok: ['lulus', 'ditutup', 'selesai', 'disetujui', 'berhasil'],
  merah: ['tidak lulus', 'terbuka', 'ditolak', 'gagal'],
  warn: ['perbaikan', 'ditindaklanjuti', 'diajukan', 'diterima', 'revisi', 'dijadwalkan'],
  biru: ['dicatat', 'dijawab', 'dikerjakan', 'dilaksanakan', 'uji coba'],
})) for (const s of daftar) WARNA_STATUS[s] = kelas;
const KUNCI_ISI = ['rencana_id', 'uji', 'nilai', 'satuan_nilai', 'syarat_min', 'syarat_maks', 'lulus', 'umur',
  'lokasi', 'lab', 'no_laporan', 'kategori', 'peserta', 'tingkat', 'korban', 'hari_hilang', 'tindakan', 'kepada',
  'dari', 'no_surat', 'revisi', 'no_gambar', 'tahap', 'target', 'uji_coba'];
// Fields read as numbers: [label for the refusal, shown with ang].
const ANGKA = { nilai: ['Nilai hasil', true], syarat_min: ['Syarat minimum', true], syarat_maks: ['Syarat maksimum', true],
  umur: ['Umur benda uji'], peserta: ['Jumlah peserta'], korban: ['Korban'], hari_hilang: ['Hari kerja hilang'],
  revisi: ['Revisi'] };
const ROMAWI = [['1', 'I'], ['2', 'II'], ['3', 'III']];

// Work-item choices for users whose project page has no estimate.
const PEKERJAAN_LAP = { pid: null, rab: null, daftar: [] };
function pekerjaanProyek() {
  const rab = P && P.rab;
  if (rab && Array.isArray(rab.bagian) && rab.bagian.length) return itemRab();
  const pid = P && P.proyek && P.proyek.id;
  return PEKERJAAN_LAP.pid === pid ? PEKERJAAN_LAP.daftar : [];
}
// A page whose frame read the estimate's totals alone (the schedule) reads
// its items when a form asks for them.
async function muatPekerjaan(pid) {
  const rab = P && P.rab;
  const estimasi = boleh('proyek', 'L');
  if ((rab && Array.isArray(rab.bagian) && rab.bagian.length) || (PEKERJAAN_LAP.pid === pid && PEKERJAAN_LAP.rab === rab) || !(estimasi || boleh('lapangan', 'I'))) return;
  let daftar = [];
  try {
    daftar = itemDariBagian((estimasi ? await api('proyek.hitung', { id: pid }) : await api('lapangan.ringkas', { proyek_id: pid })).bagian);
  } catch { /* no choices */ }
  PEKERJAAN_LAP.pid = pid;
  PEKERJAAN_LAP.rab = rab;
  PEKERJAAN_LAP.daftar = daftar;
}

const proyekId = () => P && P.proyek && P.proyek.id;
const kontrak = () => !!(P && P.proyek && P.proyek.tahap === 'kontrak');
const lencanaStatus = (s) => h('span', { class: 'lencana' + (WARNA_STATUS[s] ? ' ' + WARNA_STATUS[s] : '') }, String(s ?? ''));
const redup = (...anak) => h('div', { class: 'redup kecil' }, ...anak);
const kosong = (v) => v === null || v === undefined || v === '';
function kartuKosong(judul, teks) {
  return h('div', { class: 'kartu kosong' }, h('b', {}, judul), teks ? h('p', {}, teks) : null);
}
function judulJenis(D, c) {
  if (c.jenis === 'k3') {
    const k = (D.k3_kategori || []).find((p) => p[0] === (c.isi || {}).kategori);
    return k ? k[1] : 'K3';
  }
  return (D.label[c.jenis] || c.jenis);
}
function uraianCatatan(c) {
  if (c.judul) return c.judul;
  const isi = c.isi || {};
  if (!isi.uji) return '';
  return isi.uji + (kosong(isi.nilai) ? '' : ': ' + ang(isi.nilai) + ' ' + (isi.satuan_nilai || ''));
}

/* ---------------------------------------------------------------- */
/* The register                                                       */
/* ---------------------------------------------------------------- */
async function registerCatatan(wadah, grup, opsi = {}) {
  const pid = proyekId();
  const I = boleh(BAGIAN_GRUP[grup], 'I');
  const D = await api(grup + '.catatan_daftar', { proyek_id: pid });
  D.label = Object.fromEntries((D.jenis || []).map((j) => [j.id, j.label]));
  const ulang = () => registerCatatan(wadah, grup, opsi);
  let saring = '';
  const tabelWadah = h('div', { class: 'register-tabel' });
  const chip = h('div', { class: 'seg register-chip' });
  const gambarChip = () => chip.gantiIsi((D.ringkas || []).map((r) => h('button', {
    type: 'button', class: saring === r.jenis ? 'on' : null, 'data-baca': true, 'data-jenis': r.jenis,
    onclick: () => { saring = saring === r.jenis ? '' : r.jenis; gambarChip(); gambarTabel(); },
  }, (D.label[r.jenis] || r.jenis) + ' ' + r.jumlah + (r.terbuka ? ' · ' + r.terbuka + ' terbuka' : '')
    + (r.lewat_tenggat ? ' · ' + r.lewat_tenggat + ' lewat tenggat' : ''))));
  const gambarTabel = () => {
    const daftar = (D.catatan || []).filter((c) => !saring || c.jenis === saring);
    if (!daftar.length) { tabelWadah.gantiIsi(kartuKosong('Belum ada catatan.')); return; }
    // The notes of a project's life, drawn in slices as they come into view.
    const sel = (c) => [c.nomor ?? '', tglPendek(c.tanggal), judulJenis(D, c), uraianCatatan(c), c.item_uraian ?? '', String(c.status ?? ''),
      c.tenggat ? tglPendek(c.tenggat) : '', c.jumlah_berkas ? '📎 ' + c.jumlah_berkas : ''];
    const baris = (c) => {
      const t = sel(c);
      return h('tr', {
        class: c.lewat_tenggat ? 'baris-ragu' : null, 'data-id': c.id, style: 'cursor:pointer',
        onclick: () => detail(wadah, grup, opsi, D, c, I, ulang),
      },
      h('td', {}, h('b', {}, t[0])), h('td', {}, t[1]), h('td', {}, t[2]), h('td', {}, t[3]),
      h('td', {}, c.item_uraian ? h('span', { class: 'redup kecil' }, t[4]) : ''),
      h('td', {}, lencanaStatus(c.status)), h('td', {}, t[6]), h('td', {}, t[7]));
    };
    const t = h('table', { class: 'tbl register' },
      h('thead', {}, h('tr', {}, ['Nomor', 'Tanggal', 'Jenis', 'Uraian', 'Pekerjaan', 'Status', 'Tenggat', ''].map((x) => h('th', {}, x)))),
      h('tbody', {}, daftarBertahap(daftar, baris, { teks: (c) => sel(c).join(' '), awal: 40, per: 100 }).isi));
    kartuHP(t);
    tabelWadah.gantiIsi(kotakTabel(t));
  };
  let baru = null;
  if (I) {
    const jenis = (D.jenis || []).filter((j) => !(opsi.jenisAwal && j.id === 'ncr'));
    const utama = opsi.jenisAwal || (jenis[0] && jenis[0].id);
    baru = h('div', { class: 'register-baru' }, jenis.map((j) => h('button', {
      type: 'button', class: 'btn kecil' + (j.id === utama ? ' utama' : ''),
      onclick: () => form(grup, opsi, D, j.id, null, ulang),
    }, '+ ' + j.label)));
  }
  wadah.gantiIsi(
    opsi.judul ? h('h2', { style: 'margin-top:18px' }, opsi.judul) : null,
    opsi.keterangan ? redup(opsi.keterangan) : null,
    h('div', { class: 'alat-rab register-alat' }, chip, baru),
    tabelWadah);
  gambarChip();
  gambarTabel();
  return D;
}

// The note form, new (jenis) or changing the note x.
async function form(grup, opsi, D, jenis, x, ulang) {
  // The work items are the form's choice, asked for when it opens.
  await muatPekerjaan(proyekId());
  const isi = (x && x.isi) || {};
  const el = {};
  const awal = {};
  const teks = (nama, attr = {}) => h('input', { class: 'isian', type: 'text', value: kosong(isi[nama]) ? '' : String(isi[nama]), ...attr });
  const angka = (nama, attr = {}) => {
    const tampil = kosong(isi[nama]) || typeof isi[nama] !== 'number' ? (isi[nama] ?? '') : (ANGKA[nama][1] ? ang(isi[nama]) : String(isi[nama]));
    awal[nama] = String(tampil);
    return h('input', { class: 'isian', type: 'text', inputmode: 'decimal', value: tampil, ...attr });
  };
  const tanggal = (nilai) => h('input', { class: 'isian', type: 'date', value: nilai || '' });
  const medan = [];
  const tambah = (nama, label, e) => { el[nama] = e; medan.push([nama, label, e]); };
  tambah('tanggal', 'Tanggal', tanggal(x ? x.tanggal : hariIni10()));
  tambah('judul', jenis === 'uji' ? 'Uraian (opsional)' : jenis === 'rfi' ? 'Pertanyaan / hal yang diklarifikasi' : 'Uraian / perihal',
    h('input', { class: 'isian', type: 'text', value: x ? x.judul : '' }));
  // The work item is chosen by search: a project may hold thousands.
  tambah('item_id', 'Pekerjaan terkait (opsional)', isianItemCari({ judul: 'Pekerjaan terkait', items: pekerjaanProyek(),
    nilai: x ? x.item_id : '', teksAwal: x ? x.item_uraian : '' }));
  if (['ncr', 'rfi', 'instruksi', 'gambar'].includes(jenis)) {
    tambah('tenggat', jenis === 'rfi' ? 'Batas jawaban' : 'Batas waktu', tanggal(x ? x.tenggat : ''));
  }
  if (jenis === 'uji') {
    const rencana = opsi.rencana || [];
    const tanpaRencana = !isi.rencana_id;
    tambah('rencana_id', 'Dari rencana uji', pilihan('rencana_id', [['', '— tanpa rencana (isi jenis uji & syarat) —'],
      ...rencana.map((r) => [r.id, r.uji + (r.uraian ? ' · ' + r.uraian : '')])], isi.rencana_id || ''));
    tambah('uji', 'Jenis uji (bila tanpa rencana)', teks('uji', { placeholder: 'mis. Kuat tekan beton (silinder)' }));
    tambah('nilai', 'Nilai hasil', angka('nilai'));
    tambah('satuan_nilai', 'Satuan nilai', teks('satuan_nilai', { placeholder: 'mis. MPa, %, cm' }));
    const isiSyarat = (nama) => (tanpaRencana ? angka(nama) : (awal[nama] = '', h('input', { class: 'isian', type: 'text', inputmode: 'decimal', value: '' })));
    tambah('syarat_min', 'Syarat minimum (kosong = dari rencana)', isiSyarat('syarat_min'));
    tambah('syarat_maks', 'Syarat maksimum', isiSyarat('syarat_maks'));
    tambah('lulus', 'Lulus (bila tanpa nilai/syarat)', pilihan('lulus', [['', '— dihitung dari nilai & syarat —'],
      ['true', 'Lulus menurut laporan lab'], ['false', 'Tidak lulus menurut laporan lab']],
    isi.lulus_dihitung === false ? String(isi.lulus) : ''));
    tambah('umur', 'Umur benda uji (hari, opsional)', angka('umur'));
    tambah('lokasi', 'Lokasi / STA / elemen', teks('lokasi'));
    tambah('lab', 'Laboratorium', teks('lab'));
    tambah('no_laporan', 'Nomor laporan lab', teks('no_laporan'));
  } else if (jenis === 'k3') {
    tambah('kategori', 'Kategori', pilihan('kategori', D.k3_kategori || [], isi.kategori || 'toolbox'));
    tambah('peserta', 'Jumlah peserta (induksi/toolbox)', angka('peserta'));
    tambah('tingkat', 'Tingkat insiden', pilihan('tingkat', [['', '—'], ...(D.k3_tingkat || [])], isi.tingkat || ''));
    tambah('korban', 'Korban (orang)', angka('korban'));
    tambah('hari_hilang', 'Hari kerja hilang', angka('hari_hilang'));
    tambah('tindakan', 'Tindakan / temuan', teks('tindakan'));
  } else if (jenis === 'rfi') {
    tambah('kepada', 'Ditujukan kepada', teks('kepada', { placeholder: 'mis. Konsultan pengawas' }));
  } else if (jenis === 'instruksi') {
    tambah('dari', 'Dari', teks('dari', { placeholder: 'mis. Pengawas lapangan' }));
    tambah('no_surat', 'Nomor surat / buku direksi', teks('no_surat'));
  } else if (jenis === 'gambar') {
    if (!x) isi.revisi = 0;
    tambah('revisi', 'Revisi ke-', angka('revisi'));
    tambah('no_gambar', 'Nomor gambar', teks('no_gambar'));
  } else if (jenis === 'scm') {
    tambah('tahap', 'SCM tahap', pilihan('tahap', ROMAWI, String(isi.tahap ?? '1')));
    tambah('target', 'Kesepakatan target', teks('target'));
    tambah('uji_coba', 'Batas uji coba', tanggal(isi.uji_coba));
  }
  const label = D.label[jenis] || jenis;
  const r = await formDialog((x ? 'Ubah ' : 'Catat ') + label.toLowerCase(), medan, 'Simpan', true, async (v) => {
    const kirimIsi = {};
    for (const k of KUNCI_ISI) {
      if (!(k in el) || v[k] === '') continue;
      if (k === 'lulus') { kirimIsi.lulus = v.lulus === 'true'; continue; }
      if (ANGKA[k]) {
        // An untouched number keeps its stored value, not its rounded display.
        if (x && v[k] === awal[k] && typeof isi[k] === 'number') { kirimIsi[k] = isi[k]; continue; }
        angkaIsian(el[k], ANGKA[k][0]);
      }
      kirimIsi[k] = v[k];
    }
    const a = { proyek_id: proyekId(), jenis, tanggal: v.tanggal, judul: v.judul, item_id: v.item_id,
      tenggat: v.tenggat ?? '', isi: kirimIsi };
    if (x) a.id = x.id;
    return api(grup + '.catatan_simpan', a);
  });
  if (!r) return;
  pesan(label + ' ' + (r.nomor ? r.nomor + ' ' : '') + 'disimpan' + (r.status === 'tidak lulus' ? ' — tidak lulus: NCR dibuka otomatis' : '') + '.');
  await ulang();
}

function nilaiIsi(v) {
  if (typeof v === 'number') return ang(v);
  if (v === true) return 'ya';
  if (v === false) return 'tidak';
  return typeof v === 'object' ? JSON.stringify(v) : String(v);
}

// The detail dialog of note x.
function detail(wadah, grup, opsi, D, x, I, ulang) {
  const label = D.label[x.jenis] || x.jenis;
  let d;
  const selesai = async () => { d.tutup(); await ulang(); };
  const isiBaris = Object.entries(x.isi || {}).filter(([k, v]) => !kosong(v) && k !== 'rencana_id' && k !== 'lulus_dihitung')
    .map(([k, v]) => k.replace(/_/g, ' ') + ': ' + nilaiIsi(v)).join(' · ');
  const muted = [tglPendek(x.tanggal), x.tenggat ? ' · tenggat ' + tglPendek(x.tenggat) : '',
    x.item_uraian ? ' · ' + x.item_uraian : '', ' · dicatat ' + (x.pembuat || '')].join('');
  const riwayat = h('table', { class: 'tbl kecil' }, h('tbody', {}, (x.riwayat || []).map((e) => h('tr', {},
    h('td', {}, tgl(e.waktu) || String(e.waktu ?? '')), h('td', {}, e.oleh || ''),
    h('td', {}, e.dari ? e.dari + ' → ' + e.ke : (e.ke || '')), h('td', {}, e.catatan || '')))));
  const lampiran = (x.berkas || []).map((b) => h('span', { class: 'lampiran' },
    h('button', { type: 'button', class: 'btn kecil tipis', 'data-baca': true, onclick: () => coba(async () => {
      const f = await api(grup + '.berkas_unduh', { id: b.id });
      await unduhB64(f, f.mime);
    }).catch(() => {}) }, '📎 ' + b.nama),
    I ? h('button', { type: 'button', class: 'ikon-btn', title: 'Hapus lampiran', 'aria-label': 'Hapus lampiran ' + b.nama,
      onclick: async () => {
        if (!(await konfirmasi('Hapus lampiran', 'Hapus ' + b.nama + '?'))) return;
        try { await coba(() => api(grup + '.berkas_hapus', { id: b.id })); } catch { return; }
        await selesai();
      } }, '✕') : null));
  let unggah = null;
  if (I) {
    const inp = h('input', { type: 'file', name: 'lampiran', onchange: async () => {
      const f = inp.files && inp.files[0];
      if (!f) return;
      try {
        await coba(async () => api(grup + '.berkas_tambah', { catatan_id: x.id, nama: f.name, data: await bacaFileB64(f) }));
      } catch { inp.value = ''; return; }
      pesan('Lampiran ditambahkan.');
      await selesai();
    } });
    unggah = h('label', { class: 'unggah-lampiran' }, 'Tambah lampiran (laporan lab, foto, surat, gambar; maks. 15 MB) ', inp);
  }
  let statusEl = null;
  if (I && x.jenis !== 'uji') {
    const j = (D.jenis || []).find((y) => y.id === x.jenis);
    const tanyaLabel = { dijawab: 'Jawaban / klarifikasi', ditutup: 'Tindakan perbaikan & bukti' };
    statusEl = h('div', { class: 'ubah-status' }, h('span', { class: 'redup' }, 'Ubah status:'), ' ',
      ((j && j.status) || []).filter((s) => s !== x.status).map((s) => h('button', {
        type: 'button', class: 'btn kecil', onclick: async () => {
          const kirim = (ket) => api(grup + '.catatan_status', { id: x.id, status: s, catatan: ket });
          if (['ditutup', 'dijawab', 'revisi', 'ditolak'].includes(s)) {
            const ket = await tanya('Status → ' + s, tanyaLabel[s] || 'Catatan pengawas', '', kirim);
            if (ket === null || ket === undefined) return;
          } else {
            try { await coba(() => kirim('')); } catch { return; }
          }
          await selesai();
        },
      }, '→ ' + s)));
  }
  const tombol = [];
  if (I) tombol.push({ label: 'Ubah isian', aksi: (t) => { t(); form(grup, opsi, D, x.jenis, x, ulang); } });
  tombol.push({ label: 'Tutup', kelas: 'utama', aksi: (t) => t() });
  d = dialog({
    judul: x.nomor + ' · ' + label, lebar: true, tombol,
    isi: [
      h('div', { class: 'baris' }, lencanaStatus(x.status), ' ', h('b', {}, x.judul || ''),
        x.lewat_tenggat ? [' ', h('span', { class: 'lencana merah' }, 'lewat tenggat')] : null),
      redup(muted),
      isiBaris ? h('p', { class: 'isi-catatan' }, isiBaris) : null,
      h('h3', {}, 'Riwayat'), kotakTabel(riwayat, { kolomTetap: false }),
      h('h3', {}, 'Lampiran'), lampiran.length ? h('div', { class: 'daftar-lampiran' }, lampiran) : null,
      unggah, statusEl,
    ],
  });
}

/* ---------------------------------------------------------------- */
/* Mutu                                                               */
/* ---------------------------------------------------------------- */
function syaratTeks(r) {
  const sat = r.syarat_satuan ? ' ' + r.syarat_satuan : '';
  const a = !kosong(r.syarat_min), b = !kosong(r.syarat_maks);
  if (a && b) return ang(r.syarat_min) + '–' + ang(r.syarat_maks) + sat;
  if (a) return '≥ ' + ang(r.syarat_min) + sat;
  if (b) return '≤ ' + ang(r.syarat_maks) + sat;
  return '—';
}

async function formRencana(r, usulan, ulang) {
  await muatPekerjaan(proyekId());
  const nilai = r || {};
  const awal = {};
  const angka = (nama) => {
    awal[nama] = kosong(nilai[nama]) ? '' : ang(nilai[nama]);
    return h('input', { class: 'isian', type: 'text', inputmode: 'decimal', value: awal[nama] });
  };
  const teks = (nama, ph) => h('input', { class: 'isian', type: 'text', value: nilai[nama] || '', placeholder: ph || null });
  const idDaftar = 'usulan-uji-' + Math.random().toString(36).slice(2);
  const acuan = teks('acuan', 'mis. SNI 1974:2011');
  const uji = h('input', { class: 'isian', type: 'text', list: idDaftar, value: nilai.uji || '', placeholder: 'mis. Kuat tekan beton (silinder)' });
  uji.addEventListener('input', () => {
    const u = (usulan || []).find((p) => p[0] === uji.value);
    if (u && !acuan.value.trim()) acuan.value = u[1];
  });
  const el = { per: angka('per'), minimum: angka('minimum'), syarat_min: angka('syarat_min'), syarat_maks: angka('syarat_maks') };
  const label = { per: 'Frekuensi', minimum: 'Jumlah minimum', syarat_min: 'Syarat minimum', syarat_maks: 'Syarat maksimum' };
  const medan = [
    ['item_id', 'Pekerjaan', isianItemCari({ judul: 'Pekerjaan', items: pekerjaanProyek(), nilai: nilai.item_id || '',
      teksAwal: nilai.uraian || '', kosong: '— umum (tanpa pekerjaan) —' })],
    ['uji', 'Jenis uji', h('div', {}, uji, h('datalist', { id: idDaftar }, (usulan || []).map((u) => h('option', { value: u[0] }, u[1]))))],
    ['acuan', 'Acuan / metode', acuan],
    ['per', 'Frekuensi: 1 uji per … (kosong = belum ditetapkan)', el.per],
    ['satuan_acuan', 'Satuan frekuensi', teks('satuan_acuan', 'mis. m3')],
    ['minimum', 'Jumlah minimum', el.minimum],
    ['syarat_min', 'Syarat lulus minimum', el.syarat_min],
    ['syarat_maks', 'Syarat lulus maksimum', el.syarat_maks],
    ['syarat_satuan', 'Satuan nilai uji', teks('syarat_satuan', 'mis. MPa')],
    ['catatan', 'Catatan', teks('catatan')],
  ];
  const hasil = await formDialog(r ? 'Ubah rencana uji' : 'Rencana uji baru', medan, 'Simpan', true, async (v) => {
    const a = { item_id: v.item_id, acuan: v.acuan, satuan_acuan: v.satuan_acuan, syarat_satuan: v.syarat_satuan, catatan: v.catatan };
    for (const k of Object.keys(el)) {
      const t = el[k].value;
      if (r && t === awal[k]) { a[k] = nilai[k] ?? ''; continue; }
      const n = angkaIsian(el[k], label[k]);
      a[k] = n === undefined ? '' : n;
    }
    a.uji = uji.value;
    a.proyek_id = proyekId();
    if (r) a.id = r.id;
    return api('mutu.rencana_simpan', a);
  });
  if (!hasil) return;
  pesan('Rencana uji disimpan.');
  await ulang();
}

async function tabMutu(badan) {
  if (!kontrak()) {
    badan.gantiIsi(kartuKosong('Pengendalian mutu dimulai setelah kontrak',
      'Rencana uji, hasil uji, dan ketidaksesuaian (NCR) dicatat selama pelaksanaan.'));
    return;
  }
  const pid = proyekId();
  const I = boleh('lapangan', 'I');
  const ulang = () => tabMutu(badan);
  const [daftar, rekap] = await Promise.all([api('mutu.rencana_daftar', { proyek_id: pid }), api('mutu.rekap', { proyek_id: pid })]);
  const peringatan = [];
  if (rekap.kurang) peringatan.push('Uji kurang ' + ang(rekap.kurang) + ' dari yang dibutuhkan volume terpasang.');
  if (rekap.ncr_terbuka) peringatan.push(rekap.ncr_terbuka + ' NCR masih terbuka.');
  const baris = rekap.baris || [];
  let tabel;
  if (!baris.length) {
    tabel = kartuKosong('Belum ada rencana uji. Tambahkan dari spesifikasi kontrak (atau buka berkas Kestrova RAB BM/SDA yang berisi rencana pengujian mutu).');
  } else {
    const kepala = ['Pekerjaan', 'Uji', 'Frekuensi', 'Syarat lulus', 'Vol. terpasang', 'Dibutuhkan s.d. kini', 'Terlaksana', 'Gagal', 'Kurang'];
    if (I) kepala.push('');
    const t = h('table', { class: 'tbl rencana-uji' },
      h('thead', {}, h('tr', {}, kepala.map((x) => h('th', {}, x)))),
      h('tbody', {}, baris.map((b) => {
        const r = b.rencana || {};
        return h('tr', { class: b.kurang ? 'baris-ragu' : null, 'data-id': r.id },
          h('td', {}, r.item_id ? (r.uraian || '') : h('span', { class: 'redup' }, 'umum')),
          h('td', {}, r.uji, r.asal ? redup('dari ' + r.asal) : null, r.acuan ? redup(r.acuan) : null),
          h('td', {}, kosong(r.per) ? 'belum ditetapkan'
            : '1 per ' + ang(r.per) + ' ' + (r.satuan_acuan || '') + (r.minimum ? ', min. ' + ang(r.minimum) : '')),
          h('td', {}, syaratTeks(r)),
          h('td', {}, r.item_id ? ang(b.volume_terpasang) + ' ' + (r.satuan || '') : ''),
          h('td', {}, kosong(b.butuh_sd_kini) ? '—' : ang(b.butuh_sd_kini)),
          h('td', {}, String(b.terlaksana ?? 0)),
          h('td', {}, b.gagal ? String(b.gagal) : ''),
          h('td', {}, b.kurang ? h('b', {}, ang(b.kurang)) : ''),
          I ? h('td', {}, h('button', { type: 'button', class: 'btn kecil', onclick: () => formRencana(r, daftar.usulan_uji, ulang) }, 'Ubah')) : null);
      })));
    kartuHP(t);
    tabel = kotakTabel(t);
  }
  const register = h('div', { class: 'register' });
  badan.gantiIsi(
    peringatan.length ? h('div', { class: 'peringatan' }, peringatan.join(' ')) : null,
    h('div', { class: 'alat-rab' }, h('h2', {}, 'Rencana & rekap uji'),
      I ? h('button', { type: 'button', class: 'btn utama', onclick: () => formRencana(null, daftar.usulan_uji, ulang) }, '+ Rencana uji') : null),
    redup('Frekuensi dan syarat lulus diisi dari spesifikasi kontrak (aplikasi tidak memberi angka bawaan). Dibutuhkan s.d. kini = volume terpasang terverifikasi ÷ frekuensi, dibulatkan ke atas, tidak kurang dari minimum.'),
    tabel, register);
  await registerCatatan(register, 'mutu', {
    judul: 'Hasil uji & ketidaksesuaian (NCR)', jenisAwal: 'uji', rencana: daftar.rencana || [],
    keterangan: 'Hasil uji dibandingkan syarat; yang tidak lulus otomatis membuka NCR. NCR ditutup dengan tindakan perbaikan dan bukti (mis. uji ulang lulus). Lampirkan laporan laboratorium.',
  });
}

/* ---------------------------------------------------------------- */
/* K3, letters, SCM                                                   */
/* ---------------------------------------------------------------- */
async function tabK3(badan) {
  if (!kontrak()) { badan.gantiIsi(kartuKosong('Catatan K3 dimulai setelah kontrak')); return; }
  const r = await api('k3.bulanan', { proyek_id: proyekId() });
  const tingkat = Object.fromEntries(r.tingkat || []);
  const bulan = r.bulan || [];
  let tabel = null;
  if (bulan.length) {
    const t = h('table', { class: 'tbl rekap-k3' },
      h('thead', {}, h('tr', {}, ['Bulan', 'Orang-hari kerja', 'Induksi (peserta)', 'Toolbox (peserta)', 'Inspeksi', 'Insiden', 'Korban', 'Hari hilang'].map((x) => h('th', {}, x)))),
      h('tbody', {}, bulan.map((b) => {
        const ins = Object.entries(b.insiden || {}).map(([k, n]) => (tingkat[k] || k) + ' ' + ang(n)).join(', ');
        return h('tr', {}, h('td', {}, b.nama), h('td', {}, ang(b.orang_hari)),
          h('td', {}, ang(b.induksi) + ' (' + ang(b.induksi_peserta) + ')'), h('td', {}, ang(b.toolbox) + ' (' + ang(b.toolbox_peserta) + ')'),
          h('td', {}, ang(b.inspeksi)), h('td', {}, ins || '—'), h('td', {}, ang(b.korban)), h('td', {}, ang(b.hari_hilang)));
      })));
    kartuHP(t);
    tabel = kotakTabel(t);
  }
  const register = h('div', { class: 'register' });
  badan.gantiIsi(
    h('div', { class: 'alat-rab' }, h('h2', {}, 'Rekap K3 bulanan'),
      r.hari_tanpa_insiden_serius === null || r.hari_tanpa_insiden_serius === undefined ? null
        : h('span', { class: 'lencana ok hari-aman' }, r.hari_tanpa_insiden_serius + ' hari tanpa insiden yang memerlukan perawatan medis')),
    tabel,
    redup('Orang-hari kerja dari absensi laporan harian yang disetujui. Rekap ini bahan laporan K3 bulanan (RKK); format resmi mengikuti pemberi kerja.'),
    register);
  await registerCatatan(register, 'k3', { judul: 'Catatan K3',
    keterangan: 'Induksi, toolbox meeting, inspeksi APD/alat/tempat kerja, dan insiden. Lampirkan daftar hadir dan foto.' });
}

async function tabSurat(badan) {
  const register = h('div', { class: 'register' });
  badan.gantiIsi(register);
  await registerCatatan(register, 'surat', {
    keterangan: 'RFI (permintaan klarifikasi gambar/spesifikasi), instruksi pengawas, dan pengajuan shop drawing dengan status dan tenggat. Catatan yang lewat tenggat ditandai — sering menjadi dasar klaim waktu atau sengketa, jadi lampirkan suratnya.',
  });
}

// The contract's progress banner above the schedule: drawn with the tab,
// and again after every change of the schedule (segarkanKritis), whose
// plan it compares with; a slower earlier reading draws nothing.
const SPANDUK = new WeakMap();
async function gambarSpanduk(badan) {
  const ke = (SPANDUK.get(badan)?.ke ?? 0) + 1;
  SPANDUK.set(badan, { ...SPANDUK.get(badan), ke });
  let k;
  try { k = await api('scm.kritis', { proyek_id: proyekId() }); } catch { return false; }
  const s = SPANDUK.get(badan);
  if (!s || s.ke !== ke || !badan.isConnected) return false;
  if (s.el) s.el.remove();
  s.el = null;
  if (!k || !k.ada) return false;
  const [kelas, awal] = k.tingkat === 'kritis' ? ['info-merah', 'Kontrak kritis. ']
    : k.tingkat === 'waspada' ? ['peringatan', 'Waspada. '] : ['info-biru', 'Progres: '];
  // A text that already opens with the title ("Kontrak kritis: minggu …")
  // is not given it twice: its own opening up to the colon is the title.
  let judul = awal, ket = String(k.keterangan || '');
  const titik = ket.indexOf(': ');
  if (titik > 0 && ket.startsWith(awal.replace(/[.:] $/, ''))) [judul, ket] = [ket.slice(0, titik + 2), ket.slice(titik + 2)];
  s.el = h('div', { class: kelas + ' spanduk-kritis' }, h('b', {}, judul), ket, k.acuan ? redup(k.acuan) : null);
  badan.prepend(s.el);
  return true;
}
export async function segarkanKritis(badan) {
  if (SPANDUK.has(badan) && kontrak()) await gambarSpanduk(badan);
}
export async function kritisDanScm(badan) {
  if (!kontrak()) return;
  SPANDUK.set(badan, { ke: 0, el: null });
  if (!(await gambarSpanduk(badan))) return;
  const register = h('div', { class: 'register register-scm' });
  badan.append(register);
  await registerCatatan(register, 'scm', { judul: 'Rapat pembuktian (SCM)', keterangan: 'Catat SCM tahap I–III, kesepakatan target, dan hasil uji coba.' });
}

Object.assign(LAYAR, { tabMutu, tabK3, tabSurat });
