// ---- Billing: printed minutes of progress and bill letter -----------------
import { ang, angkaAtau0, pct, rp, rp2, tglID } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { coba } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { jejak } from '../inti/rute.js';
import { kolomTtd, lembar, siapCetak, ttdBlok } from '../inti/cetak.js';
import { adaAngka, alamatTagihan, idE, labelTermin, teks } from './termin-dasar.js';

// The two printed pages of a bill (#/proyek/{id}/cetak-termin/{bill
// id}/{ba|tagihan}): the minutes of progress, and the bill letter with its
// tax table. Exports halamanCetakTermin, which the billing screen
// registers.
//
// Every text from the server or a user enters the page as text (h).

const TITIK = '..............................';

/* ---------------------------- Printed pages --------------------------- */
function tabelPajak(H) {
  const P = (H && H.pajak) || {};
  const ppn = angkaAtau0(H && H.ppn_persen);
  return h('table', { class: 'ct tabel-pajak' }, h('tbody', {},
    h('tr', {}, h('td', {}, 'Dasar pengenaan pajak (DPP)'), h('td', { class: 'n' }, rp(P.dpp))),
    h('tr', {}, h('td', {}, 'PPN ' + ang(ppn, 2) + '%' + (P.pemungut ? ' (dipungut)' : '')), h('td', { class: 'n' }, rp(P.ppn_tagihan))),
    adaAngka(P.pph_persen) ? h('tr', {}, h('td', {}, 'PPh final ' + ang(P.pph_persen, 2) + '%'), h('td', { class: 'n' }, rp(P.pph))) : null,
    h('tr', { class: 'tt' }, h('td', {}, 'Diterima setelah pajak'), h('td', { class: 'n' }, rp(P.diterima)))));
}

export async function halamanCetakTermin(pid, tid, jenis) {
  tid = decodeURIComponent(tid || '');
  const ba = jenis === 'ba';
  let c, T, KB;
  try {
    // The bill and the contract asked for beside the letterhead's reads.
    const lain = Promise.all([api('termin.baca', { id: tid }), api('kontrak.baca', { proyek_id: pid })]);
    lain.catch(() => {});
    c = await siapCetak(pid, ba ? 'BA' : 'Rekap tagihan');
    [T, KB] = await coba(() => lain);
  } catch { return; }
  const pr = c.proyek || {};
  const pt = c.pt || {};
  const k = (KB && KB.kontrak) || {};
  const H = T.hitung || {};
  const subkon = pr.jenis === 'subkon';
  const label = H.label || labelTermin(pr);
  const LABEL = label.toUpperCase();
  const progres = T.jenis === 'termin';
  // The letter of a down payment or a retention release has no contract
  // value in its calculation: it shows the contract's current value.
  const nilaiKontrak = progres ? H.nilai_kontrak : KB && KB.nilai;
  const barisKontrak = [['Pekerjaan', pr.nama], ['Lokasi', pr.lokasi],
    [subkon ? 'SPK / PO' : 'Kontrak', (k.nomor || '—') + ' tanggal ' + (k.tanggal ? tglID(k.tanggal) : '—')],
    ['Nilai kontrak', rp(nilaiKontrak)]];
  const kembali = alamatTagihan(pr.id ?? pid, tid);
  const judulHalaman = ba ? 'BA ' + label + ' ' + teks(T.nomor) : 'Rekap tagihan';
  jejak(h('a', { href: '#/' }, 'Proyek'), h('a', { href: '#/proyek/' + idE(pr.id ?? pid) + '/termin' }, pr.nama || ''), h('b', {}, judulHalaman));
  let sheet;
  if (ba) {
    if (!progres) {
      c.halaman(kembali, judulHalaman, [h('div', { class: 'kartu kosong' }, 'Berita acara kemajuan hanya untuk tagihan ' + label.toLowerCase() + '.')]);
      return;
    }
    const judul = k.ba_judul ? String(k.ba_judul).toUpperCase() + ' — ' + LABEL + ' ' + teks(T.nomor)
      : subkon ? 'BERITA ACARA OPNAME PEKERJAAN NO. ' + teks(T.nomor) : 'BERITA ACARA PEMERIKSAAN KEMAJUAN PEKERJAAN — TERMIN ' + teks(T.nomor);
    const baris = [];
    let bagian;
    for (const it of H.item || []) {
      if (it.bagian !== bagian) { bagian = it.bagian; baris.push(h('tr', { class: 'bg' }, h('td', { colspan: '11' }, teks(bagian)))); }
      baris.push(h('tr', {}, h('td', {}, teks(it.no)), h('td', {}, teks(it.uraian)), h('td', {}, teks(it.satuan)),
        h('td', { class: 'n' }, ang(it.vol_kontrak)), h('td', { class: 'n' }, rp2(it.hs)), h('td', { class: 'n' }, ang(it.bobot, 2)),
        h('td', { class: 'n' }, ang(it.vol_lalu)), h('td', { class: 'n' }, ang(it.vol_ini)), h('td', { class: 'n' }, ang(it.vol_sd)),
        h('td', { class: 'n' }, ang(it.nilai_sd, 0)), h('td', { class: 'n' }, ang(it.progres, 2))));
    }
    baris.push(h('tr', { class: 'tt' }, h('td', { colspan: '9' }, 'Jumlah sebelum PPN'), h('td', { class: 'n' }, ang(H.nilai_sd, 0)),
      h('td', { class: 'n' }, ang(H.fisik, 2))));
    const ttd = Array.isArray(k.ttd_ba) && k.ttd_ba.length
      ? k.ttd_ba.map((t) => kolomTtd(t && t.peran, t && t.instansi, t && t.nama, t && t.jabatan))
      : [kolomTtd('Penyedia', pt.nama, k.penyedia_nama, k.penyedia_jabatan),
        kolomTtd(subkon ? 'Diperiksa' : 'Konsultan pengawas', k.pengawas_instansi, k.pengawas_nama, k.pengawas_jabatan),
        kolomTtd(subkon ? 'Mengetahui' : 'Mengetahui PPK', k.pihak_instansi, k.pihak_nama, subkon ? (k.pihak_jabatan || 'Pejabat kontraktor utama') : 'PPK')];
    sheet = lembar('ba', [
      c.kop(judul, [...barisKontrak, ['Periode s.d.', T.tanggal_sd ? tglID(T.tanggal_sd) : TITIK], ['Nomor BA', T.ba_nomor || TITIK]]),
      h('p', {}, 'Pada tanggal ' + tglID(T.ba_tanggal || T.tanggal_sd) + ' telah dilakukan pemeriksaan ' + (subkon ? '(opname) bersama' : 'bersama') +
        ' atas pekerjaan tersebut dengan hasil prestasi fisik ' + pct(H.fisik) + ' sebagai berikut:'),
      h('table', { class: 'ct', id: 'ba-item' },
        h('thead', {}, h('tr', {}, ['No', 'Uraian pekerjaan', 'Sat.', 'Vol. kontrak', 'Harga satuan', 'Bobot %', 'Vol. s.d. lalu', 'Vol. periode ini',
          'Vol. s.d. sekarang', 'Nilai s.d. sekarang', 'Progres %'].map((x) => h('th', {}, x)))),
        h('tbody', {}, baris)),
      h('p', {}, 'Demikian berita acara ini dibuat untuk dipergunakan sebagaimana mestinya.'),
      h('div', { class: 'ttd-deret', style: 'grid-template-columns:repeat(' + Math.min(Math.max(ttd.length, 1), 5) + ', 1fr)' }, ttd),
    ], { lanskap: true });
  } else {
    const judul = T.jenis === 'retensi' ? 'PERMOHONAN PEMBAYARAN SISA HARGA KONTRAK (RETENSI)'
      : T.jenis === 'uang_muka' ? 'PERMOHONAN PEMBAYARAN UANG MUKA' : 'REKAPITULASI TAGIHAN ' + LABEL + ' ' + teks(T.nomor);
    const rows = [];
    const r = (l, v, tt) => rows.push(h('tr', { class: tt ? 'tt' : null }, h('td', {}, l), h('td', { class: 'n' }, v)));
    let tambahan = null;
    if (T.jenis === 'retensi') {
      const rinci = H.retensi_rinci && typeof H.retensi_rinci === 'object' ? H.retensi_rinci : (T.retensi_rinci || {});
      r('Retensi yang ditahan pada termin', rp(rinci.ditahan));
      for (const p of Array.isArray(rinci.potongan) ? rinci.potongan : []) r('Dikurangi: ' + teks(p.nama), rp(p.nilai));
      r('Jumlah pencairan retensi', rp(T.nilai_um), true);
    } else if (T.jenis === 'uang_muka') {
      r('Uang muka ' + ang(k.uang_muka, 2) + '% × nilai kontrak', rp(T.nilai_um));
      r('Jumlah yang dimohon', rp(T.nilai_um), true);
      tambahan = h('p', {}, 'Jaminan uang muka: ' + (T.jaminan || '—'));
    } else {
      const di = H.denda_info || {};
      r('Prestasi fisik s.d. periode ini', pct(H.fisik));
      r('Prestasi s.d. periode ini (termasuk PPN)', rp(H.prestasi_sd));
      r('Prestasi s.d. ' + label.toLowerCase() + ' lalu', rp(H.prestasi_lalu));
      r(H.skema === 'termin'
        ? 'Nilai termin ' + teks(T.nomor) + ': ' + ang(H.persen_bayar, 2) + '% × nilai kontrak ' + rp(H.nilai_kontrak) + ' − sudah ditagih ' + rp(H.bruto_lalu)
        : 'Nilai prestasi periode ini', rp(H.bruto), true);
      r('Dikurangi angsuran uang muka', rp(H.angsuran_um));
      r('Dikurangi retensi ' + ang(H.retensi_persen, 2) + '%', rp(H.retensi));
      for (const p of H.potongan || []) r('Dikurangi ' + teks(p.nama) + (adaAngka(p.persen) ? ' ' + ang(p.persen, 2) + '%' : ''), rp(p.nilai));
      r('Dikurangi denda keterlambatan' + (di.ket ? ' (' + di.ket + ')' : ''), rp(H.denda));
      // The amount includes the price adjustment: without its line the
      // letter would not add up to its total.
      if (angkaAtau0(H.eskalasi) !== 0) r('Ditambah penyesuaian harga (SSUK 38.6)', rp(H.eskalasi));
      r('Jumlah tagihan', rp(H.tagihan), true);
    }
    sheet = lembar('tagihan', [
      c.kop(judul, [...barisKontrak, ...(progres ? [['Periode s.d.', T.tanggal_sd ? tglID(T.tanggal_sd) : TITIK]] : []), ['Nomor', T.ba_nomor || TITIK]]),
      h('table', { class: 'ct', id: 'rekap-tagihan' }, h('tbody', {}, rows)),
      tambahan,
      h('p', { class: 'terbilang' }, 'Terbilang: ', h('i', {}, teks(H.terbilang))),
      tabelPajak(H),
      ttdBlok(pt, { nama: k.penyedia_nama || undefined, jabatan: k.penyedia_jabatan || undefined, tanggal: T.ba_tanggal || undefined }),
    ]);
  }
  c.halaman(kembali, judulHalaman, [sheet]);
}
