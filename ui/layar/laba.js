// ---- Project profit: the "Laba proyek" page of the finance tab and its report ----
import { ang, hariIni10, pct, rp, rpKurang, tglID } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { coba } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kartuAngka, kartuHP, kotakTabel } from '../inti/potongan.js';
import { LAYAR, P } from '../inti/rute.js';
import { lembar, siapCetak } from '../inti/cetak.js';

// Shows the answer of keu.laba: revenue from approved installed work
// against the costs so far by kind and by work item, the recap down to the
// profit after final tax, the project's position and its cash flow; and
// the confidential A4 report (#/proyek/{id}/cetak-laba). Both pages only
// read and compute nothing beyond a few differences of the answer.
// Registers halamanCetakLaba; exports keuLaba, which the Keuangan tab draws.
//
// Every text from the server enters the page as text (h).

const JENIS_BIAYA = [
  ['upah', 'Upah'], ['bahan', 'Bahan'], ['alat', 'Alat'], ['subkon', 'Subkon / borongan'], ['lain', 'Lain-lain'],
];
const idE = (x) => encodeURIComponent(x);
const angka = (x) => (typeof x === 'number' && Number.isFinite(x) ? x : 0);
const teks = (x) => (x === null || x === undefined ? '' : String(x));
const dari = (o, k) => angka(o && typeof o === 'object' ? o[k] : 0);
// Whole rupiah without the prefix, for the printed sheet.
const rpCetak = (x) => ang(Math.round(angka(x)), 0);
const sel = (isi, merah) => h('td', { class: 'n' + (merah ? ' laba-merah' : '') }, isi);

const CATATAN_RAHASIA = 'RAHASIA (internal kontraktor). Pendapatan = prestasi fisik terverifikasi (volume terpasang disetujui × harga satuan kontrak, sebelum PPN). Biaya = yang sudah terjadi: upah dari absensi, bahan dari pemakaian, alat dari jam pakai, borongan dari opname disetujui, kas/bon lain.';
const CATATAN_ITEM = '* Upah & alat harian dibagi ke pekerjaan yang dilaporkan pada hari itu menurut nilai RAP upah/alat volume terpasang hari itu (alokasi). Bahan dari pemakaian per pekerjaan; borongan dari opname. Perkiraan biaya akhir = realisasi + RAP × sisa volume.';
const CATATAN_CETAK = 'Pendapatan = volume terpasang terverifikasi × harga satuan kontrak. Biaya: upah dari absensi laporan harian, bahan dari pemakaian × harga beli rata-rata, alat dari jam pakai × tarif, borongan dari opname disetujui, kas & bon lain.';

// The budget against actual per cost kind, on the screen (rp) and on the
// sheet (whole rupiah).
function tabelJenis(d, kolom, uang, attr) {
  const rapVolume = angka(d.pendapatan) - angka(d.laba_rap_terpasang);
  const baris = JENIS_BIAYA.map(([k, label]) => {
    const terpasang = dari(d.rap_terpasang, k);
    const biaya = dari(d.biaya, k);
    const lepas = dari(d.tidak_teralokasi, k);
    return h('tr', {},
      h('td', {}, label, lepas > 0.5 ? h('div', { class: 'kecil redup' }, uang(lepas) + ' tidak teralokasi ke pekerjaan') : null),
      sel(uang(dari(d.rap_total, k))), sel(uang(terpasang)), sel(uang(biaya)),
      sel(uang(terpasang - biaya), terpasang - biaya < -0.5), sel(uang(dari(d.perkiraan_akhir, k))));
  });
  const selisih = rapVolume - angka(d.biaya_total);
  baris.push(h('tr', { class: 'jumlah tt' }, h('td', {}, 'Jumlah'), sel(uang(d.rap_jumlah)), sel(uang(rapVolume)),
    sel(uang(d.biaya_total)), sel(uang(selisih), selisih < -0.5), sel(uang(d.perkiraan_biaya_akhir))));
  return h('table', attr,
    h('thead', {}, h('tr', {}, kolom.map((x, i) => h('th', { class: i ? 'n' : null }, x)))),
    h('tbody', {}, baris));
}

function rekap(d) {
  const baris = [];
  const r = (label, nilai, attr = {}) => baris.push(h('tr', { class: attr.besar ? 'besar' : null },
    h('td', {}, label), h('td', { class: 'n', id: attr.id || null }, nilai)));
  r('Pendapatan prestasi (sebelum PPN)', rp(d.pendapatan));
  r('Biaya terjadi', rpKurang(d.biaya_total));
  if (angka(d.denda) !== 0) r('Denda keterlambatan (tagihan sah, sebelum PPN)', rpKurang(d.denda_dpp));
  if (angka(d.potongan_tagihan) !== 0) r('Potongan tagihan (sebelum PPN)', rpKurang(d.potongan_dpp));
  r('Laba kotor', rp(d.laba_kotor), { besar: true, id: 'laba-kotor-nilai' });
  if (d.pph_final !== null && d.pph_final !== undefined) {
    r('PPh final ' + pct(d.pph_persen, 2) + ' × pendapatan (perkiraan)', rpKurang(d.pph_final));
  }
  if (d.laba_setelah_pph !== null && d.laba_setelah_pph !== undefined) {
    r('Laba setelah PPh final', rp(d.laba_setelah_pph), { besar: true, id: 'laba-setelah-pph' });
  }
  return h('div', { class: 'kartu pad', id: 'rekap-laba' },
    h('table', { class: 'tbl rekap-laba' }, h('tbody', {}, baris)),
    h('p', { class: 'kecil redup' }, d.pkp ? 'Proyek ber-PPN: PPN masukan pembelian dikreditkan (bukan biaya).'
      : 'Proyek tanpa PPN: PPN pembelian ikut biaya.'));
}

const POSISI = [
  ['piutang_termin', 'Piutang termin (disetujui/dikirim, belum dibayar)', 'Piutang termin'],
  ['retensi_ditahan', 'Retensi ditahan pemberi kerja', 'Retensi ditahan'],
  ['sisa_uang_muka', 'Sisa uang muka (masih harus dikembalikan lewat termin)', 'Sisa uang muka'],
  ['utang_rekanan', 'Utang rekanan belum dibayar', 'Utang rekanan'],
  ['upah_terutang', 'Upah & borongan terutang (termasuk absensi belum dibon)', 'Upah & borongan terutang'],
  ['retensi_borongan', 'Retensi borongan ditahan (terutang ke mandor/subkon)', 'Retensi borongan'],
  ['material_on_site', 'Material di lokasi (stok × harga beli)', 'Material di lokasi'],
];

function kartuPosisi(d) {
  return h('div', { class: 'kartu pad', id: 'posisi-proyek' }, h('h3', {}, 'Posisi proyek'),
    h('table', { class: 'tbl rekap-laba' }, h('tbody', {}, POSISI.map(([k, label]) => h('tr', {},
      h('td', {}, label), h('td', { class: 'n', 'data-k': k }, rp(dari(d.posisi, k))))))));
}

function tabelItem(item) {
  const kolom = ['No', 'Pekerjaan', 'Progres', 'Pendapatan', 'RAP terpasang', 'Realisasi', 'Selisih', 'Upah*', 'Bahan', 'Alat*', 'Subkon', 'Lain'];
  const tabel = h('table', { class: 'tbl tbl-laba-item', id: 'tabel-laba-item' },
    h('thead', {}, h('tr', {}, kolom.map((x, i) => h('th', { class: i > 1 ? 'n' : null }, x)))),
    h('tbody', {}, item.map((it) => h('tr', { 'data-item': teks(it.item_id) },
      h('td', {}, teks(it.no)), h('td', {}, teks(it.uraian)), sel(pct(angka(it.progres), 1)),
      sel(rp(it.pendapatan)), sel(rp(it.rap_terpasang)), sel(rp(it.realisasi)), sel(rp(it.selisih), angka(it.selisih) < -0.5),
      JENIS_BIAYA.map(([k]) => {
        const r = (it.rinci && it.rinci[k]) || {};
        const real = angka(r.real);
        const rap = angka(r.rap);
        if (real === 0 && rap === 0) return h('td', { class: 'n', 'data-k': k });
        return h('td', { class: 'n' + (real > rap + 0.5 ? ' laba-merah' : ''), 'data-k': k }, rp(real));
      })))));
  return kotakTabel(kartuHP(tabel));
}

function tabelKas(kas) {
  const baris = (Array.isArray(kas.per_kategori) ? kas.per_kategori : []).map((b) => h('tr', {},
    h('td', {}, teks(b.nama)),
    h('td', { class: 'n' }, b.arah === 'masuk' ? rp(b.nilai) : ''),
    h('td', { class: 'n' }, b.arah === 'masuk' ? '' : rp(b.nilai))));
  baris.push(h('tr', { class: 'jumlah' }, h('td', {}, 'Jumlah'), h('td', { class: 'n' }, rp(kas.masuk)), h('td', { class: 'n' }, rp(kas.keluar))));
  const tabel = h('table', { class: 'tbl', id: 'tabel-arus-kas' },
    h('thead', {}, h('tr', {}, h('th', {}, 'Kategori'), h('th', { class: 'n' }, 'Masuk'), h('th', { class: 'n' }, 'Keluar'))),
    h('tbody', {}, baris));
  return h('div', { class: 'kartu pad' }, h('h3', {}, 'Arus kas proyek'), kotakTabel(kartuHP(tabel), { kolomTetap: false }));
}

export async function keuLaba(isi) {
  const pid = (P && P.proyek && P.proyek.id) || '';
  let d;
  try { d = await coba(() => api('keu.laba', { proyek_id: pid })); } catch { return; }
  if (!isi.isConnected || !d) return;
  const kas = d.kas || {};
  const rapVolume = angka(d.pendapatan) - angka(d.laba_rap_terpasang);
  const kartu = h('div', { class: 'baris kartu-deret', id: 'laba-kartu' },
    kartuAngka('Pendapatan prestasi', rp(d.pendapatan), 'progres ' + pct(angka(d.progres), 2) + ' dari ' + rp(d.nilai_kontrak_dpp), 'laba-pendapatan'),
    kartuAngka('Biaya terjadi', rp(d.biaya_total), 'RAP untuk volume ini ' + rp(rapVolume), 'laba-biaya'),
    kartuAngka('Laba kotor saat ini', rp(d.laba_kotor), 'margin ' + pct(angka(d.margin), 2) + ' · rencana RAP ' + rp(d.laba_rap_terpasang),
      'laba-kotor', angka(d.laba_kotor) < 0 ? 'merah' : null),
    kartuAngka('Perkiraan laba akhir', rp(d.perkiraan_laba_akhir), 'rencana RAP ' + rp(d.laba_rencana), 'laba-akhir',
      angka(d.perkiraan_laba_akhir) < angka(d.laba_rencana) ? 'merah' : null),
    kartuAngka('Posisi kas proyek', rp(kas.bersih), 'masuk ' + rp(kas.masuk) + ' · keluar ' + rp(kas.keluar), 'laba-kas',
      angka(kas.bersih) < 0 ? 'merah' : null));
  const jenis = tabelJenis(d, ['Jenis biaya', 'RAP total', 'RAP untuk volume terpasang', 'Realisasi', 'Selisih (hemat +)', 'Perkiraan biaya akhir'],
    rp, { class: 'tbl', id: 'tabel-laba-jenis' });
  const item = Array.isArray(d.item) ? d.item : [];
  isi.gantiIsi(
    h('div', { class: 'info-rahasia' }, CATATAN_RAHASIA),
    kartu,
    h('div', { class: 'kartu' }, kotakTabel(kartuHP(jenis))),
    h('div', { class: 'laba-dua' }, rekap(d), kartuPosisi(d)),
    item.length ? h('div', { class: 'kartu' }, tabelItem(item)) : null,
    h('p', { class: 'kecil redup' }, CATATAN_ITEM),
    tabelKas(kas),
    h('p', {}, h('button', {
      class: 'btn', type: 'button', id: 'cetak-laba', 'data-baca': true,
      onclick: () => { location.hash = '#/proyek/' + idE(pid) + '/cetak-laba'; },
    }, 'Cetak laporan laba (RAHASIA)')));
}

async function halamanCetakLaba(pid) {
  let c, d;
  try {
    c = await siapCetak(pid, 'Laporan laba proyek');
    d = await coba(() => api('keu.laba', { proyek_id: pid }));
  } catch { return; }
  const pr = c.proyek || {};
  const kas = d.kas || {};
  const hasil = [];
  const r = (label, nilai, tt) => hasil.push(h('tr', { class: tt ? 'tt' : null }, h('td', {}, label), h('td', { class: 'n' }, rpCetak(nilai))));
  r('Pendapatan prestasi (sebelum PPN)', d.pendapatan);
  r('Biaya terjadi', -angka(d.biaya_total));
  r('Denda keterlambatan (sebelum PPN)', -angka(d.denda_dpp));
  r('Potongan tagihan (sebelum PPN)', -angka(d.potongan_dpp));
  r('Laba kotor', d.laba_kotor, true);
  if (d.pph_final !== null && d.pph_final !== undefined) {
    r('PPh final (perkiraan)', -angka(d.pph_final));
    r('Laba setelah PPh final', d.laba_setelah_pph, true);
  }
  r('Perkiraan laba akhir proyek', d.perkiraan_laba_akhir, true);
  r('Laba rencana (RAP)', d.laba_rencana, true);
  const posisi = [['Kas masuk proyek', kas.masuk], ['Kas keluar proyek', kas.keluar], ['Posisi kas proyek', kas.bersih],
    ...POSISI.map(([k, , label]) => [label, dari(d.posisi, k)])];
  const sheet = lembar('laba', [
    h('div', { class: 'cap-rahasia' }, 'RAHASIA — INTERNAL'),
    c.kop('LAPORAN LABA PROYEK', [['Proyek', pr.nama], ['Nilai kontrak (sebelum PPN)', rpCetak(d.nilai_kontrak_dpp)],
      ['Progres terverifikasi', pct(angka(d.progres), 2)], ['Dicetak', tglID(hariIni10())]]),
    tabelJenis(d, ['Jenis biaya', 'RAP total', 'RAP volume terpasang', 'Realisasi', 'Selisih', 'Perkiraan akhir'], rpCetak,
      { class: 'ct', id: 'cetak-laba-jenis' }),
    h('table', { class: 'ct laba-cetak-rekap', id: 'cetak-laba-hasil' }, h('tbody', {}, hasil)),
    h('table', { class: 'ct laba-cetak-rekap', id: 'cetak-laba-posisi' }, h('tbody', {}, posisi.map(([l, v]) => h('tr', {},
      h('td', {}, l), h('td', { class: 'n' }, rpCetak(v)))))),
    h('p', { class: 'kecil' }, CATATAN_CETAK),
  ]);
  c.halaman('#/proyek/' + idE(pr.id ?? pid) + '/keuangan/laba', 'Laporan laba proyek', [sheet]);
}

Object.assign(LAYAR, { halamanCetakLaba });
