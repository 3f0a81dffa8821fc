// ---- Tax page: VAT invoices, withholding slips, suggestions, exports -------
import { boleh } from '../inti/sesi.js';
import { ang, b64teks, hariIni10, masaNama, rp, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { nomorBaru } from '../inti/luring.js';
import { kartuAngka, kartuHP, kotakTabel, lencanaSt } from '../inti/potongan.js';
import { beritahu, formDialog, pilihan, tanyaKirim } from '../inti/dialog.js';
import { isianRp } from '../inti/isian.js';
import { halamanUmum, LAYAR } from '../inti/rute.js';
import { unduhB64 } from '../inti/cetak.js';
import { dialogPerusahaan } from './info-cetak.js';

// The company's tax page (#/pajak?masa=…&proyek=…): the period's VAT and
// final-tax figures, the documents that project records still call for,
// the invoice and slip tables with their dialogs, and the two import
// files for the tax office's system. Registers halamanPajak.
//
// Every text from the server or a user enters the page as text (h).

const LABEL_USULAN = {
  faktur_keluaran: 'Faktur keluaran',
  bupot_diterima: 'Bukti potong dari pemberi kerja',
  faktur_masukan: 'Faktur masukan (pemasok)',
  bupot_dibuat: 'Bukti potong untuk subkon',
};
const ARAH_BUPOT = {
  diterima: 'Dipotong pemberi kerja',
  dibuat: 'Kita potong (subkon)',
  setor_sendiri: 'Setor sendiri',
};
const STATUS = { draf: ['Draf', 'warn'], terbit: ['Terbit', 'ok'], batal: ['Batal', ''] };
const teks = (v) => (v === null || v === undefined ? '' : String(v));
const tarifTeks = (t) => ang(t, 2) + '%';

// The period and project of the address; both are always written back.
function pilihanAlamat() {
  const q = new URLSearchParams(location.hash.split('?')[1] || '');
  return { masa: q.get('masa') || '', proyek: q.get('proyek') || '' };
}
function keAlamat(masa, proyek) {
  location.hash = '#/pajak?' + new URLSearchParams({ masa, proyek }).toString();
}
function bulanIni() { return hariIni10().slice(0, 7); }

// The contracted projects, read once per page draw (the dialogs ask again
// when opened on their own).
let PROYEK_KONTRAK = null;
function daftarProyek(D) {
  const list = Array.isArray(D) ? D : (D && Array.isArray(D.proyek) ? D.proyek : []);
  return list.filter((p) => p && p.tahap === 'kontrak');
}
async function proyekKontrak() {
  if (!PROYEK_KONTRAK) PROYEK_KONTRAK = daftarProyek(await api('proyek.daftar'));
  return PROYEK_KONTRAK;
}
function pilihProyek(daftar, pilih) {
  return pilihan('proyek_id', [['', '— pilih proyek —'], ...daftar.map((p) => [p.id, teks(p.nama)])], pilih);
}
function segarkan() { halamanPajak(); }

/* ------------------------------- Page --------------------------------- */
async function halamanPajak() {
  if (!boleh('kas', 'L')) {
    halamanUmum('Pajak', h('p', { class: 'kartu kosong', id: 'pajak-tanpa-hak' }, 'Peran Anda tidak berhak melihat pajak (bagian Kas).'));
    return;
  }
  const alamat = location.hash;
  const { masa, proyek } = pilihanAlamat();
  let R, D;
  try {
    [R, D] = await coba(() => Promise.all([api('pajak.ringkas', { masa, proyek_id: proyek }), api('proyek.daftar')]));
  } catch { return; }
  if (location.hash !== alamat) return;
  PROYEK_KONTRAK = daftarProyek(D);
  const isi = boleh('kas', 'I');
  const X = R.rekap || {};

  const peringatan = (R.peringatan || []).map((t) => h('div', { class: 'peringatan baris' },
    h('span', {}, t),
    boleh('pengguna', 'I')
      ? [h('span', { class: 'spasi' }), h('button', { class: 'btn kecil', type: 'button', onclick: async () => { await dialogPerusahaan(); segarkan(); } }, 'Pengaturan perusahaan')]
      : null));

  // The periods offered: every one with a document, the chosen one and
  // this month, newest first.
  const masaSet = new Set([...(R.masa_ada || []).filter(Boolean), bulanIni()]);
  if (masa) masaSet.add(masa);
  const pilihMasa = pilihan('masa', [['', 'Semua masa'], ...[...masaSet].sort().reverse().map((m) => [m, masaNama(m)])], masa);
  pilihMasa.id = 'pajak-masa';
  pilihMasa.setAttribute('aria-label', 'Masa pajak');
  pilihMasa.addEventListener('change', () => keAlamat(pilihMasa.value, proyek));
  const pilihPr = pilihan('proyek', [['', 'Semua proyek'], ...PROYEK_KONTRAK.map((p) => [p.id, teks(p.nama)])], proyek);
  pilihPr.id = 'pajak-proyek';
  pilihPr.setAttribute('aria-label', 'Proyek');
  pilihPr.addEventListener('change', () => keAlamat(masa, pilihPr.value));
  const ekspor = async (op, kunci, mime) => {
    let r;
    try { r = await coba(() => api(op, { masa, proyek_id: proyek })); } catch { return; }
    // A workbook comes in Base64 already; the texts are encoded here.
    await unduhB64({ nama: r.nama, data: kunci === 'data' ? String(r.data || '') : b64teks(r[kunci] || '') }, mime);
    beritahu('Berkas dibuat', teks(r.petunjuk));
  };
  const alat = h('div', { class: 'baris pajak-alat', id: 'pajak-alat' }, pilihMasa, pilihPr, h('span', { class: 'spasi' }),
    isi ? h('button', { class: 'btn', type: 'button', id: 'faktur-baru', onclick: () => dialogFaktur({ arah: 'masukan', proyek_id: proyek }) }, '+ Faktur masukan') : null,
    isi ? h('button', { class: 'btn', type: 'button', id: 'bupot-baru', onclick: () => dialogBupot({ proyek_id: proyek }) }, '+ Bukti potong') : null,
    h('button', { class: 'btn', type: 'button', id: 'ekspor-xml', onclick: () => ekspor('pajak.ekspor_xml', 'xml', 'application/xml') }, 'Ekspor XML faktur (Coretax)'),
    h('button', { class: 'btn', type: 'button', id: 'ekspor-bupot', onclick: () => ekspor('pajak.ekspor_bupot', 'csv', 'text/csv') }, 'Tabel bukti potong (CSV)'),
    h('button', { class: 'btn', type: 'button', id: 'ekspor-bupot-excel', onclick: () => ekspor('pajak.ekspor_bupot_excel', 'data', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet') }, 'Tabel bukti potong (Excel)'));

  const lebih = Number(X.ppn_lebih_bayar) > 0;
  const angka = [
    h('div', { class: 'baris kartu-deret', id: 'pajak-ppn' },
      kartuAngka('PPN keluaran dipungut pemungut', rp(X.ppn_keluaran_dipungut)),
      kartuAngka('PPN keluaran disetor sendiri', rp(X.ppn_keluaran_setor_sendiri)),
      kartuAngka('PPN masukan', rp(X.ppn_masukan)),
      lebih ? kartuAngka('PPN lebih bayar (perkiraan)', rp(X.ppn_lebih_bayar), null, 'pajak-ppn-akhir')
        : kartuAngka('PPN kurang bayar (perkiraan)', rp(X.ppn_kurang_bayar), null, 'pajak-ppn-akhir')),
    X.lingkup ? h('p', { class: 'bantu', id: 'pajak-lingkup' }, teks(X.lingkup)) : null,
    h('div', { class: 'baris kartu-deret', id: 'pajak-pph' },
      kartuAngka('PPh final dipotong pemberi kerja', rp(X.pph_final_dipotong_pemberi)),
      kartuAngka('PPh final setor sendiri', rp(X.pph_final_setor_sendiri)),
      kartuAngka('PPh yang kita potong (subkon)', rp(X.pph_dipotong_subkon)),
      kartuAngka('PPh 21 tukang (bon upah)', rp(X.pph21_tukang))),
    h('p', { class: 'bantu kecil' }, teks(X.keterangan)),
  ];

  const usulan = R.usulan || [];
  const kartuUsulan = usulan.length ? h('div', { class: 'kartu', id: 'pajak-usulan' },
    h('h3', {}, 'Perlu dicatat (' + usulan.length + ')'),
    h('p', { class: 'bantu' }, 'Dari tagihan yang sudah disetujui, tagihan pemasok ber-PPN, dan opname borongan. Angka diambil dari datanya — tidak diketik ulang.'),
    kotakTabel(kartuHP(h('table', { class: 'tbl' },
      h('thead', {}, h('tr', {}, h('th', {}, 'Jenis'), h('th', {}, 'Proyek'), h('th', {}, 'Uraian'), h('th', { class: 'n' }, 'DPP'), isi ? h('th', {}, '') : null)),
      h('tbody', {}, usulan.map((u) => h('tr', { 'data-jenis': teks(u.jenis), 'data-ref': teks(u.ref_id) },
        h('td', {}, u.tanpa_pph ? 'Opname tanpa PPh' : LABEL_USULAN[u.jenis] || teks(u.jenis)),
        h('td', {}, teks(u.proyek)),
        h('td', {}, teks(u.uraian), u.keterangan ? h('div', { class: 'kecil redup' }, teks(u.keterangan)) : null),
        h('td', { class: 'n' }, rp(u.dpp)),
        isi ? h('td', {}, h('button', {
          class: 'btn kecil utama', type: 'button',
          onclick: () => (String(u.jenis).startsWith('faktur') ? dialogFaktur({ usulan: u }) : dialogBupot({ usulan: u })),
        }, 'Catat')) : null))))), { kolomTetap: false }))
    : null;

  const kodeLipat = h('details', { class: 'kartu kartu-lipat', id: 'pajak-kode' },
    h('summary', {}, 'Kode objek pajak PPh final jasa konstruksi (PP 9/2022)'),
    h('div', { class: 'isi-lipat' }, h('table', { class: 'tbl' }, h('tbody', {}, (R.kode_objek || []).map((k) =>
      h('tr', {}, h('td', {}, teks(k.kode)), h('td', { class: 'n' }, tarifTeks(k.tarif)), h('td', {}, teks(k.nama))))))));

  halamanUmum('Pajak — faktur & bukti potong (Coretax)', h('div', { id: 'halaman-pajak' },
    peringatan, alat, angka, kartuUsulan,
    h('h2', {}, 'Faktur pajak'), tabelFaktur(R.faktur || [], isi),
    h('h2', {}, 'Bukti potong PPh final jasa konstruksi'), tabelBupot(R.bupot || [], isi),
    kodeLipat));
}

/* --------------------------- Invoice table ---------------------------- */
function tabelFaktur(daftar, isi) {
  if (!daftar.length) return h('div', { class: 'kartu kosong', id: 'faktur-kosong' }, 'Belum ada faktur.');
  return kotakTabel(kartuHP(h('table', { class: 'tbl', id: 'tabel-faktur' },
    h('thead', {}, h('tr', {}, ['Tanggal', 'Proyek', 'Uraian', 'Arah', 'Kode', 'Nomor faktur'].map((t) => h('th', {}, t)),
      h('th', { class: 'n' }, 'DPP'), h('th', { class: 'n' }, 'PPN'), h('th', {}, 'Status'), h('th', {}, ''))),
    h('tbody', {}, daftar.map((f) => {
      const batal = f.status === 'batal';
      return h('tr', { 'data-id': teks(f.id), class: batal ? 'pajak-batal' : null },
        h('td', {}, tglPendek(f.tanggal)),
        h('td', {}, teks(f.proyek)),
        h('td', {}, teks(f.uraian), f.lawan_nama
          ? h('div', { class: 'kecil redup' }, teks(f.lawan_nama) + ' · ' + (f.lawan_npwp ? teks(f.lawan_npwp) : 'NPWP belum diisi'))
          : null),
        h('td', {}, f.arah === 'masukan' ? 'Masukan' : 'Keluaran'),
        h('td', {}, teks(f.kode)),
        h('td', {}, f.nomor ? teks(f.nomor) : h('span', { class: 'lencana warn' }, 'belum bernomor')),
        h('td', { class: 'n' }, rp(f.harga)),
        h('td', { class: 'n' }, rp(f.ppn)),
        h('td', {}, lencanaSt(STATUS, f.status)),
        h('td', { class: 'aksi' }, isi && !batal ? [
          h('button', { class: 'btn kecil', type: 'button', onclick: () => dialogFaktur({ faktur: f }) }, 'Ubah'),
          h('button', { class: 'btn kecil bahaya', type: 'button', onclick: () => batalFaktur(f) }, f.status === 'draf' ? 'Hapus' : 'Batal'),
        ] : null));
    })))), { kolomTetap: false });
}
async function batalFaktur(f) {
  let alasan = '';
  if (f.status !== 'draf') {
    if (!(await tanyaKirim('Batalkan faktur', 'Alasan (juga batalkan di Coretax)', (t) => api('pajak.faktur_batal', { id: f.id, alasan: t })))) return;
  } else {
    try { await coba(() => api('pajak.faktur_batal', { id: f.id, alasan })); } catch { return; }
  }
  pesan(f.status === 'draf' ? 'Faktur dihapus.' : 'Faktur dibatalkan.');
  segarkan();
}

/* ----------------------------- Slip table ----------------------------- */
function tabelBupot(daftar, isi) {
  if (!daftar.length) return h('div', { class: 'kartu kosong', id: 'bupot-kosong' }, 'Belum ada bukti potong.');
  return kotakTabel(kartuHP(h('table', { class: 'tbl', id: 'tabel-bupot' },
    h('thead', {}, h('tr', {}, ['Tanggal', 'Proyek', 'Jenis', 'Lawan transaksi', 'Kode objek'].map((t) => h('th', {}, t)),
      h('th', { class: 'n' }, 'DPP'), h('th', { class: 'n' }, 'PPh'), h('th', {}, 'Nomor'), h('th', {}, ''))),
    h('tbody', {}, daftar.map((b) => {
      const batal = b.status === 'batal';
      return h('tr', { 'data-id': teks(b.id), class: batal ? 'pajak-batal' : null },
        h('td', {}, tglPendek(b.tanggal)),
        h('td', {}, teks(b.proyek)),
        h('td', {}, ARAH_BUPOT[b.arah] || teks(b.arah)),
        h('td', {}, b.lawan_nama ? teks(b.lawan_nama) : '—', b.lawan_npwp ? h('div', { class: 'kecil redup' }, teks(b.lawan_npwp)) : null),
        h('td', {}, teks(b.kode_objek) + ' (' + tarifTeks(b.tarif) + ')'),
        h('td', { class: 'n' }, rp(b.dpp)),
        h('td', { class: 'n' }, rp(b.pph)),
        h('td', {}, b.nomor ? teks(b.nomor) : h('span', { class: 'lencana warn' }, 'belum bernomor'), batal ? [' ', lencanaSt(STATUS, 'batal')] : null),
        h('td', { class: 'aksi' }, isi && !batal ? [
          h('button', { class: 'btn kecil', type: 'button', onclick: () => dialogBupot({ bupot: b }) }, 'Ubah'),
          h('button', { class: 'btn kecil bahaya', type: 'button', onclick: () => batalBupot(b) }, b.status === 'draf' ? 'Hapus' : 'Batal'),
        ] : null));
    })))), { kolomTetap: false });
}
async function batalBupot(b) {
  let alasan = '';
  if (b.status !== 'draf') {
    if (!(await tanyaKirim('Batalkan bukti potong', 'Alasan', (t) => api('pajak.bupot_batal', { id: b.id, alasan: t })))) return;
  } else {
    try { await coba(() => api('pajak.bupot_batal', { id: b.id, alasan })); } catch { return; }
  }
  pesan(b.status === 'draf' ? 'Bukti potong dihapus.' : 'Bukti potong dibatalkan.');
  segarkan();
}

/* --------------------------- Invoice dialog --------------------------- */
// opsi: { faktur } to change one; { usulan } from a suggestion; or
// { arah: 'masukan', proyek_id } for a new manual input invoice.
async function dialogFaktur(opsi = {}) {
  const f = opsi.faktur || null;
  const u = opsi.usulan || null;
  const arah = f ? f.arah : u ? (u.jenis === 'faktur_masukan' ? 'masukan' : 'keluaran') : (opsi.arah || 'masukan');
  const masukan = arah === 'masukan';
  const tanpaSumber = f ? !f.ref_id : !u;
  const judul = f ? 'Ubah faktur' : masukan ? 'Faktur masukan' : 'Faktur keluaran — ' + teks(u && u.uraian);

  let daftarPr = [];
  const butuhProyek = !f && !u;
  if (butuhProyek) { try { daftarPr = await coba(() => proyekKontrak()); } catch { return; } }

  const tanggal = h('input', { class: 'isian', type: 'date', value: (f && f.tanggal) || (u && u.tanggal) || hariIni10() });
  const nomor = h('input', { class: 'isian', type: 'text', value: (f && f.nomor) || '', placeholder: 'kosongkan dulu bila belum diunggah ke Coretax' });
  const nama = h('input', { class: 'isian', type: 'text', value: (f && f.lawan_nama) || '' });
  const npwp = h('input', { class: 'isian', type: 'text', inputmode: 'numeric', value: (f && f.lawan_npwp) || '' });
  const alamatB = h('input', { class: 'isian', type: 'text', value: (f && f.lawan_alamat) || '' });
  const harga = isianRp('harga', f ? f.harga : '');
  const ppn = isianRp('ppn', f && masukan ? f.ppn : '');
  const proyek = butuhProyek ? pilihProyek(daftarPr, opsi.proyek_id || '') : null;

  const medan = [{ nama: 'tanggal', label: 'Tanggal faktur', el: tanggal },
    { nama: 'nomor', label: 'Nomor faktur (dari Coretax)', el: nomor, bantu: 'Faktur keluaran: buat XML → impor di Coretax → salin nomornya ke sini (status menjadi Terbit).' },
    { nama: 'lawan_nama', label: masukan ? 'Nama pemasok' : 'Nama pemberi kerja (pembeli)', el: nama },
    { nama: 'lawan_npwp', label: 'NPWP / NIK 16 digit', el: npwp }];
  if (!masukan) medan.push({ nama: 'lawan_alamat', label: 'Alamat pembeli', el: alamatB });
  if (masukan && tanpaSumber) {
    medan.push({ nama: 'harga', label: 'DPP / harga sebelum PPN (Rp)', el: harga },
      { nama: 'ppn', label: 'PPN di faktur pemasok (Rp)', el: ppn, bantu: 'Bawaan 12% × 11/12 × DPP (PMK 131/2024). Isi sesuai faktur bila beda pembulatan.' });
  } else if (!masukan && !f && !u) {
    medan.push({ nama: 'harga', label: 'Harga jual / penggantian sebelum PPN (Rp)', el: harga });
  }
  if (proyek) medan.push({ nama: 'proyek_id', label: 'Proyek', el: proyek });
  const adaHarga = medan.some((m) => m.el === harga);

  const r = await formDialog(judul, medan, 'Simpan', false, async () => {
    const a = { tanggal: tanggal.value, nomor: nomor.value, lawan_nama: nama.value, lawan_npwp: npwp.value };
    if (!masukan) a.lawan_alamat = alamatB.value;
    if (adaHarga) {
      const n = angkaIsian(harga, masukan ? 'DPP' : 'Harga jual');
      if (n !== undefined) a.harga = n;
    }
    if (masukan && tanpaSumber) {
      const p = angkaIsian(ppn, 'PPN');
      if (p !== undefined) a.ppn = p;
    }
    if (f) {
      // What the dialog does not show stays as it is stored.
      Object.assign(a, { id: f.id, kode: f.kode, uraian: f.uraian, keterangan: f.keterangan });
    } else {
      a.id_baru = nomorBaru('fp');
      a.arah = arah;
      if (u) Object.assign(a, { proyek_id: u.proyek_id, ref_id: u.ref_id, sumber: masukan ? 'utang' : 'termin' });
      else Object.assign(a, { proyek_id: proyek ? proyek.value : '', sumber: 'manual' });
    }
    return api('pajak.faktur_simpan', a);
  });
  if (!r) return;
  if (r.sudah) pesan('Faktur ini sudah dicatat.');
  else pesan('Faktur tersimpan: DPP nilai lain ' + rp(r.dpp_lain) + ', PPN ' + rp(r.ppn));
  segarkan();
}

/* ----------------------------- Slip dialog ---------------------------- */
// opsi: { bupot } to change one; { usulan } from a suggestion; or
// { proyek_id } for a new slip.
async function dialogBupot(opsi = {}) {
  const b = opsi.bupot || null;
  const u = opsi.usulan || null;
  let kode = [], daftarPr = [];
  const butuhProyek = !b && !(u && u.proyek_id);
  try {
    kode = (await coba(() => api('pajak.ringkas', {}))).kode_objek || [];
    if (butuhProyek) daftarPr = await coba(() => proyekKontrak());
  } catch { return; }

  const dariTagihan = u && u.jenis === 'bupot_diterima';
  const pilihArah = !b && !u ? pilihan('arah', Object.entries(ARAH_BUPOT), 'dibuat') : null;
  const arahTetap = b ? b.arah : dariTagihan ? 'diterima' : 'dibuat';
  const arahKini = () => (pilihArah ? pilihArah.value : arahTetap);

  let kodeAwal = b ? b.kode_objek : '';
  if (!kodeAwal && u && typeof u.tarif === 'number') {
    const k = kode.find((x) => Math.abs(Number(x.tarif) - u.tarif) <= 1e-9);
    if (k) kodeAwal = k.kode;
  }
  if (!kodeAwal) kodeAwal = '28-409-24';
  const pilihKode = pilihan('kode_objek', kode.map((k) => [k.kode, [k.kode, tarifTeks(k.tarif), teks(k.nama)].join(' — ')]), kodeAwal);
  const tanggal = h('input', { class: 'isian', type: 'date', value: (b && b.tanggal) || (u && u.tanggal) || hariIni10() });
  const nomor = h('input', { class: 'isian', type: 'text', value: (b && b.nomor) || '', placeholder: 'dari Coretax / dari bendahara' });
  // From a claim the subcontractor's name and NPWP come from its contract.
  const nama = h('input', { class: 'isian', type: 'text', value: (b && b.lawan_nama) || (u && u.lawan_nama) || '' });
  const npwp = h('input', { class: 'isian', type: 'text', inputmode: 'numeric', value: (b && b.lawan_npwp) || (u && u.lawan_npwp) || '' });
  const dokumen = h('input', { class: 'isian', type: 'text', value: (b && b.dokumen) || '' });
  const dpp = isianRp('dpp', b ? b.dpp : u ? u.dpp : '');
  const proyek = butuhProyek ? pilihProyek(daftarPr, opsi.proyek_id || '') : null;
  const labelNama = () => (arahKini() === 'diterima' ? 'Pemotong (pemberi kerja)' : 'Nama subkon / lawan transaksi');

  const medan = [];
  if (proyek) medan.push({ nama: 'proyek_id', label: 'Proyek', el: proyek });
  if (pilihArah) medan.push({ nama: 'arah', label: 'Jenis', el: pilihArah });
  medan.push({ nama: 'tanggal', label: 'Tanggal', el: tanggal },
    { nama: 'kode_objek', label: 'Kode objek pajak (PP 9/2022)', el: pilihKode },
    { nama: 'nomor', label: 'Nomor bukti potong', el: nomor },
    { nama: 'lawan_nama', label: labelNama(), el: nama },
    { nama: 'lawan_npwp', label: 'NPWP / NIK 16 digit', el: npwp },
    { nama: 'dokumen', label: 'Dokumen dasar (no. BA / SPK)', el: dokumen });
  if (!dariTagihan) medan.push({ nama: 'dpp', label: 'DPP (nilai sebelum PPN, Rp)', el: dpp });
  if (pilihArah) {
    // The counterparty's label follows the chosen kind.
    pilihArah.addEventListener('change', () => {
      const l = nama.closest('div') && nama.closest('div').previousElementSibling;
      if (l && l.classList.contains('l')) l.textContent = labelNama();
    });
  }

  const judul = b ? 'Ubah bukti potong' : 'Bukti potong — ' + (u ? teks(u.uraian) : 'baru');
  const r = await formDialog(judul, medan, 'Simpan', false, async () => {
    const a = {
      arah: arahKini(), tanggal: tanggal.value, kode_objek: pilihKode.value, nomor: nomor.value,
      lawan_nama: nama.value, lawan_npwp: npwp.value, dokumen: dokumen.value,
    };
    if (!dariTagihan) {
      const n = angkaIsian(dpp, 'DPP');
      if (n !== undefined) a.dpp = n;
    }
    if (b) Object.assign(a, { id: b.id, proyek_id: b.proyek_id, keterangan: b.keterangan });
    else if (u) Object.assign(a, { proyek_id: u.proyek_id, ref_id: u.ref_id, sumber: dariTagihan ? 'termin' : 'opname' });
    else a.proyek_id = proyek ? proyek.value : '';
    return api('pajak.bupot_simpan', a);
  });
  if (!r) return;
  if (r.sudah) pesan('Sudah dicatat.');
  else pesan('Bukti potong tersimpan: PPh ' + rp(r.pph) + '.');
  segarkan();
}

Object.assign(LAYAR, { halamanPajak });
