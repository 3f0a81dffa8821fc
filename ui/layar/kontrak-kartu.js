// ---- Contract tab: termination and price escalation cards ---------------------
import { boleh } from '../inti/sesi.js';
import { ang, hariIni10, rp, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, kirimIsian, periksaAngka, pesan, tombolIsian } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kotakTabel } from '../inti/potongan.js';
import { dialog, formDialog, kirimForm, pilihan, tanyaKirim } from '../inti/dialog.js';
import { isianRp } from '../inti/isian.js';
import { P, rute } from '../inti/rute.js';
import { segarkanLayar } from '../inti/revisi.js';

// The two collapsible cards at the end of the contract tab of a project
// under contract, for users who may see bills (termin L): the termination
// record with its rule checks, position and consequences, and the price
// escalation with its terms, indices and month-by-month result. Exports
// kontrakSiap, which app.js calls when the frame has drawn the contract
// tab.
//
// Every control here is governed by its own right (termin I, proyek S),
// not by the tab's: each is marked data-baca, so the contract tab's
// read-only lock for users without proyek I leaves them usable.
// Every text from the server or a user enters the page as text (h).

const adaAngka = (v) => typeof v === 'number' && Number.isFinite(v);
const uang = (v) => (adaAngka(v) ? rp(v) : '—');
const tombol = (label, attr, aksi) => h('button', { class: 'btn', type: 'button', 'data-baca': true, ...attr, onclick: aksi }, label);

function kartuLipat(id, buka, judul, ...isi) {
  return h('details', { class: 'kartu kartu-lipat', id, open: buka || null },
    h('summary', {}, judul), h('div', { class: 'isi-lipat' }, isi));
}

// ---- termination ---------------------------------------------------------
function kartuPutus(R, id) {
  const p = R.putus;
  const st = p ? p.status : null;
  const semua = [...(R.alasan_ppk || []), ...(R.alasan_penyedia || [])];
  const namaAlasan = (kode) => (semua.find((a) => a.kode === kode) || { nama: kode }).nama;
  const lencana = st === 'diputus' ? h('span', { class: 'lencana merah' }, 'Kontrak diputus')
    : p && st !== 'batal' ? h('span', { class: 'lencana warn' }, 'Proses') : null;

  const catatan = [];
  if (p) {
    const baris = (label, ...isi) => h('tr', {}, h('td', {}, label), h('td', {}, ...isi));
    const rinci = (...bagian) => bagian.filter((x) => x !== '' && x !== null && x !== undefined).join(' · ');
    catatan.push(h('table', { class: 'tbl', id: 'tabel-putus' }, h('tbody', {},
      baris('Pihak / alasan', (p.pihak === 'penyedia' ? 'Penyedia' : 'PPK') + ' — ' + namaAlasan(p.alasan) +
        (p.alasan_ket ? ' · ' + p.alasan_ket : '')),
      (Array.isArray(p.peringatan) ? p.peringatan : []).map((s) =>
        baris('Surat peringatan ' + s.ke, rinci(s.nomor, tglPendek(s.tanggal), s.isi))),
      p.beritahu_tanggal ? baris('Pemberitahuan', rinci(p.beritahu_nomor, tglPendek(p.beritahu_tanggal))) : null,
      st === 'diputus' ? baris('Surat pemutusan', rinci(p.putus_nomor, tglPendek(p.putus_tanggal))) : null)));
  }

  const pos = R.posisi || {};
  const posisi = h('table', { class: 'tbl', id: 'tabel-posisi' }, h('tbody', {},
    [['Nilai kontrak', pos.nilai_kontrak], ['Prestasi sudah ditagih (bruto)', pos.bruto_ditagih],
      ['Sudah diterima', pos.diterima], ['Belum dibayar', pos.belum_dibayar],
      ['Sisa uang muka (dilunasi, 44.2b)', pos.sisa_uang_muka], ['Retensi ditahan', pos.retensi_ditahan],
      ['Jaminan pelaksanaan', pos.jaminan_pelaksanaan], ['Jaminan dicairkan', pos.jaminan_cair]]
      .map(([label, v]) => h('tr', {}, h('td', {}, label), h('td', { class: 'n' }, uang(v))))));

  const simpan = (aksi, v) => api('putus.simpan', { proyek_id: id, aksi, ...v });
  const isiPutus = boleh('termin', 'I') && st !== 'diputus';
  const direktur = boleh('proyek', 'S');
  const tanggal = (nilai) => h('input', { class: 'isian', type: 'date', value: nilai || '' });

  const suratBaru = async () => {
    const r = await formDialog('Surat peringatan', [
      ['nomor', 'Nomor surat', h('input', { class: 'isian', type: 'text' })],
      ['tanggal', 'Tanggal', tanggal(hariIni10())],
      ['isi', 'Isi singkat', h('input', { class: 'isian', type: 'text' }), 'mis. deviasi −12% (kontrak kritis)'],
    ], 'Simpan', false, (v) => simpan('peringatan', v));
    if (r !== undefined) rute();
  };
  const pihakAlasan = async () => {
    const alasan = h('select', { class: 'isian' },
      h('optgroup', { label: 'PPK memutus (SSUK 44.1)' }, (R.alasan_ppk || []).map((a) => h('option', { value: a.kode }, a.nama))),
      h('optgroup', { label: 'Penyedia memutus (SSUK 45)' }, (R.alasan_penyedia || []).map((a) => h('option', { value: a.kode }, a.nama))));
    alasan.value = (p && p.alasan) || 'g';
    const r = await formDialog('Pihak & alasan pemutusan', [
      ['pihak', 'Yang memutus', pilihan('pihak', [['ppk', 'PPK (pemberi kerja)'], ['penyedia', 'Penyedia (kita)']], (p && p.pihak) || 'ppk')],
      ['alasan', 'Alasan', alasan],
      ['alasan_ket', 'Keterangan / pasal SSKK', h('input', { class: 'isian', type: 'text', value: (p && p.alasan_ket) || '' })],
      ['beritahu_nomor', 'Nomor pemberitahuan', h('input', { class: 'isian', type: 'text', value: (p && p.beritahu_nomor) || '' })],
      ['beritahu_tanggal', 'Tanggal pemberitahuan', tanggal(p && p.beritahu_tanggal)],
    ], 'Simpan', true, (v) => simpan('simpan', v));
    if (r !== undefined) rute();
  };
  const tetapkan = async () => {
    const cair = isianRp('jaminan_cair', '');
    const r = await formDialog('Tetapkan pemutusan kontrak', [
      ['putus_nomor', 'Nomor surat pemutusan', h('input', { class: 'isian', type: 'text' })],
      ['putus_tanggal', 'Tanggal', tanggal(hariIni10())],
      ['jaminan_cair', 'Jaminan dicairkan (Rp, bila ada)', cair],
    ], 'Tetapkan', false, (v) => (angkaIsian(cair, 'Jaminan dicairkan'), simpan('tetapkan', v)));
    if (r !== undefined) rute();
  };
  const batalkan = async () => {
    if (!(await tanyaKirim('Batalkan catatan pemutusan', 'Alasan', (alasan) => simpan('batal', { alasan })))) return;
    rute();
  };

  return kartuLipat('kartu-putus', !!p && st !== 'batal', ['Pemutusan kontrak (SSUK 43–45) ', lencana],
    h('p', { class: 'bantu' }, 'Catat surat peringatan, pemberitahuan, dan surat pemutusan. Aplikasi memeriksa urutan SSUK (3 surat peringatan, pemberitahuan ≥ 14 hari) dan menghitung posisi akhir. Setelah ditetapkan, catatan pelaksanaan baru (laporan harian, permintaan, PO) ditolak.'),
    (R.peringatan || []).map((t) => h('div', { class: 'peringatan' }, t)),
    catatan, posisi,
    h('p', { class: 'bantu', id: 'putus-keterangan' }, pos.keterangan || ''),
    (R.akibat || []).length ? h('ul', { id: 'putus-akibat' }, R.akibat.map((t) => h('li', {}, t))) : null,
    h('div', { class: 'baris tombol-putus' },
      isiPutus ? tombol('+ Surat peringatan', { id: 'putus-surat' }, suratBaru) : null,
      isiPutus ? tombol('Pihak & alasan', { id: 'putus-pihak' }, pihakAlasan) : null,
      direktur && p && st !== 'diputus' ? tombol('Tetapkan pemutusan', { id: 'putus-tetapkan', class: 'btn bahaya' }, tetapkan) : null,
      direktur && p && st !== 'batal' ? tombol('Batalkan catatan', { id: 'putus-batal' }, batalkan) : null));
}

// ---- escalation ------------------------------------------------------------
const USUL = [['b', 'Tenaga kerja'], ['c', 'Bahan'], ['d', 'Peralatan']].map(([kode, nama]) => ({ kode, nama, koef: null }));

function dialogAtur(E, id, komponen) {
  const aktif = h('input', { type: 'checkbox', checked: !!E.aktif });
  const telat = h('input', { type: 'checkbox', checked: !!E.telat_penyedia });
  const a = h('input', { class: 'isian pendek', type: 'text', inputmode: 'decimal', value: ang(E.koef_tetap, 4), 'aria-label': 'a — koefisien tetap' });
  const dasar = h('input', { class: 'isian pendek', type: 'month', value: E.bulan_dasar || '', 'aria-label': 'Bulan dasar (penawaran)' });
  const baris = komponen.map((k) => ({
    kode: k.kode,
    nama: h('input', { class: 'isian', type: 'text', value: k.nama, 'aria-label': 'Nama komponen ' + k.kode }),
    koef: h('input', { class: 'isian pendek', type: 'text', inputmode: 'decimal', value: adaAngka(k.koef) ? ang(k.koef, 4) : '', 'aria-label': 'Koefisien ' + k.kode }),
  }));
  const galat = h('div', { class: 'galat-form', hidden: true });
  const label = (teks) => h('label', { class: 'l' }, teks);
  const isi = h('div', { id: 'dialog-eskalasi' },
    h('div', { class: 'form' },
      label('Diatur di SSKK'), h('label', {}, aktif, ' ya, kontrak ini memakai penyesuaian harga'),
      label('a — koefisien tetap'), h('div', {}, a, h('div', { class: 'bantu' }, 'keuntungan & overhead; 0,15 bila penawaran tidak mencantumkan')),
      label('Bulan dasar (penawaran)'), dasar,
      label('Keterlambatan karena penyedia'), h('label', {}, telat, ' pakai indeks terendah jadwal vs realisasi (38.6h)')),
    kotakTabel(h('table', { class: 'tbl', id: 'tabel-komponen' },
      h('thead', {}, h('tr', {}, h('th', {}, 'Kode'), h('th', {}, 'Komponen'), h('th', {}, 'Koefisien'))),
      h('tbody', {}, baris.map((b) => h('tr', {}, h('td', {}, b.kode), h('td', {}, b.nama), h('td', {}, b.koef))))), { kolomTetap: false }),
    galat);
  const simpan = async (tutup) => {
    const j = await kirimForm(galat, () => {
      angkaIsian(a, 'a — koefisien tetap');
      for (const b of baris) angkaIsian(b.koef, 'Koefisien ' + b.kode);
      return api('eskalasi.atur', {
        proyek_id: id, aktif: aktif.checked, koef_tetap: a.value, bulan_dasar: dasar.value, telat_penyedia: telat.checked,
        komponen: baris.map((b) => ({ kode: b.kode, nama: b.nama.value, koef: b.koef.value })),
      });
    });
    if (!j) return;
    tutup();
    rute();
  };
  dialog({
    judul: 'Atur penyesuaian harga (dari SSKK)', isi, lebar: true,
    tombol: [{ label: 'Batal', aksi: (t) => t() }, { label: 'Simpan', kelas: 'utama', aksi: simpan }],
  });
}

function tabelIndeks(E, id, bulan) {
  const isi = boleh('termin', 'I');
  const nilai = new Map((E.indeks || []).map((x) => [x.komponen + '\u001f' + x.bulan, x.nilai]));
  const bulanBaru = isi ? h('input', { class: 'isian pendek', type: 'month', 'aria-label': 'Bulan baru', 'data-baca': true }) : null;
  const sel = (k, b) => {
    const v = b ? nilai.get(k.kode + '\u001f' + b) : undefined;
    if (!isi) return h('td', { class: 'n' }, adaAngka(v) ? ang(v, 3) : '');
    const awal = adaAngka(v) ? ang(v, 3) : '';
    const inp = h('input', {
      class: 'isian pendek', type: 'text', inputmode: 'decimal', value: awal, 'data-awal': awal, 'data-baca': true,
      'aria-label': 'Indeks ' + k.nama + ' ' + (b || 'baru'),
    });
    const kirim = () => {
      if (inp.hasAttribute('data-simpan') || inp.value.trim() === awal.trim()) return;
      const bln = b || bulanBaru.value;
      if (!bln) { pesan('Pilih bulannya dulu.', true); return; }
      if (!periksaAngka(inp, 'Indeks ' + k.nama)) return;
      kirimIsian(inp, awal, () => api('eskalasi.indeks', { proyek_id: id, komponen: k.kode, bulan: bln, nilai: inp.value }))
        .then((ok) => { if (ok) segarkanLayar(); });
    };
    tombolIsian(inp, awal, kirim);
    return h('td', {}, inp);
  };
  return kotakTabel(h('table', { class: 'tbl', id: 'tabel-indeks' },
    h('thead', {}, h('tr', {}, h('th', {}, 'Bulan'), E.komponen.map((k) => h('th', {}, k.kode + ' ' + k.nama)))),
    h('tbody', {},
      bulan.map((b) => h('tr', { 'data-bulan': b }, h('td', {}, b + (b === E.bulan_dasar ? ' (dasar)' : '')), E.komponen.map((k) => sel(k, b)))),
      isi ? h('tr', { class: 'baris-baru' }, h('td', {}, bulanBaru), E.komponen.map((k) => sel(k, null))) : null)));
}

function kartuEskalasi(E, id) {
  const komponen = E.komponen && E.komponen.length ? E.komponen : USUL;
  const bulan = [...new Set([E.bulan_dasar, ...(E.indeks || []).map((x) => x.bulan), ...(E.rincian || []).map((x) => x.bulan)]
    .filter((b) => b))].sort();
  const lencana = E.aktif ? h('span', { class: 'lencana biru', id: 'eskalasi-lencana' }, 'aktif · ' + rp(E.total))
    : h('span', { class: 'lencana', id: 'eskalasi-lencana' }, 'tidak diatur');
  const rincian = E.rincian || [];
  let hasil = null;
  if (rincian.length) {
    hasil = kotakTabel(h('table', { class: 'tbl', id: 'tabel-eskalasi' },
      h('thead', {}, h('tr', {}, h('th', {}, 'Bulan'), h('th', { class: 'n' }, 'Ho × volume'), h('th', { class: 'n' }, 'Penyesuaian'), h('th', {}, 'Catatan'))),
      h('tbody', {}, rincian.map((r) => h('tr', { 'data-bulan': r.bulan },
        h('td', {}, r.bulan), h('td', { class: 'n' }, rp(r.nilai_ho)),
        h('td', { class: 'n' }, r.lengkap ? rp(r.penyesuaian) : 'indeks belum lengkap'),
        h('td', { class: 'kecil' }, (r.catatan || []).join('; ')))),
      h('tr', { class: 'jumlah' }, h('td', {}, h('b', {}, 'Jumlah')), h('td', {}),
        h('td', { class: 'n', id: 'eskalasi-total' }, h('b', {}, rp(E.total))),
        h('td', { class: 'kecil' }, 'sudah dimasukkan ke termin ' + rp(E.sudah_ditagih))))), { kolomTetap: false });
  } else if (E.aktif) {
    hasil = h('p', { class: 'redup', id: 'eskalasi-kosong' }, 'Belum ada volume mulai bulan ke-13 (' + (E.bulan_13 || '—') + ').');
  }
  return kartuLipat('kartu-eskalasi', !!E.aktif, ['Penyesuaian harga / eskalasi (SSUK 38.6) ', lencana],
    h('p', { class: 'kecil redup' }, E.rumus || ''),
    (E.masalah || []).map((t) => h('div', { class: 'peringatan' }, t)),
    boleh('termin', 'I') ? h('div', { class: 'baris' }, tombol('Atur koefisien', { id: 'eskalasi-atur' }, () => dialogAtur(E, id, komponen))) : null,
    E.aktif && E.komponen.length ? [h('h3', {}, 'Indeks harga (BPS) per bulan'), tabelIndeks(E, id, bulan)] : null,
    hasil);
}

export async function kontrakSiap(badan) {
  const pr = (P || {}).proyek || {};
  if (pr.tahap !== 'kontrak' || !boleh('termin', 'L')) return;
  const id = pr.id;
  const [putus, esk] = await Promise.all([
    api('putus.baca', { proyek_id: id }).catch(() => null),
    api('eskalasi.baca', { proyek_id: id }).catch(() => null),
  ]);
  // The tab may have been left or redrawn while the two were read.
  if (!badan.isConnected || ((P || {}).proyek || {}).id !== id) return;
  badan.querySelectorAll('#kontrak-kartu').forEach((x) => x.remove());
  badan.append(h('div', { id: 'kontrak-kartu' }, putus ? kartuPutus(putus, id) : null, esk ? kartuEskalasi(esk, id) : null));
}
