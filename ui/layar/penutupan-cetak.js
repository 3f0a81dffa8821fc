// ---- Closing tab: printed hand-over minutes and defect list -----------------
import { ang, rp, tglID, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { coba } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { cetakBerlaku, ruteKe } from '../inti/rute.js';
import { lembar, siapCetak } from '../inti/cetak.js';
import { adaAngka, alamat, teks } from './penutupan-dasar.js';

// The printed minutes of the provisional and final hand-over
// (#/proyek/{id}/cetak-pho, cetak-fho) and the printed defect list
// (#/proyek/{id}/cetak-cacat). Exports halamanCetakSerah and
// halamanCetakCacat, which the closing tab registers.
//
// Every text from the server or a user enters the page as text (h).

const TITIK = '....................';
const TTD_KOSONG = '(..............................)';

/* -------------------------- Printed BA PHO / FHO --------------------------- */
async function muatCetak(pid) {
  try { return await coba(() => api('penutupan.baca', { proyek_id: pid })); } catch { return null; }
}
const ttd = (judul, instansi, nama, jabatan) => h('div', { class: 'ttd' }, h('div', {}, h('b', {}, judul)), h('div', { class: 'kecil' }, teks(instansi)),
  h('div', { class: 'ruang' }), h('div', { class: 'nama' }, nama ? teks(nama) : TTD_KOSONG), h('div', {}, teks(jabatan)));

// The minutes state the verified physical progress where it is below
// 100 % (a hand-over at low progress is only warned of, not refused), and
// what it rests on: daily reports, an approved bill, or both.
const persenSelesai = (fisik, dasar) => (adaAngka(fisik) && Math.round(fisik * 100) < 10000
  ? ang(fisik, 2) + '% (prestasi fisik terverifikasi' + (dasar ? ' dari ' + dasar : '') + ')' : '100%');

export async function halamanCetakSerah(pid, jenis = 'pho') {
  const JENIS = jenis === 'fho' ? 'FHO' : 'PHO';
  const kembali = alamat(pid, 'penutupan');
  const ke = ruteKe();
  const D = await muatCetak(pid);
  if (!D) return;
  const S = D[jenis === 'fho' ? 'fho' : 'pho'];
  if (!S) { if (cetakBerlaku(ke)) location.hash = kembali; return; }
  let c;
  try { c = await siapCetak(pid, 'Cetak BA ' + JENIS, ke); } catch { return; }
  const k = D.kontrak || {};
  const pt = c.pt || {};
  const pr = c.proyek || {};
  const baris = [['Nomor', S.ba_nomor], ['Tanggal', S.ba_tanggal ? tglID(S.ba_tanggal) : ''], ['Pekerjaan', pr.nama], ['Lokasi', pr.lokasi],
    ['Nomor kontrak', k.nomor ? teks(k.nomor) + ' tanggal ' + tglID(k.tanggal) : ''],
    ['Surat permohonan', S.mohon_nomor ? teks(S.mohon_nomor) + ' tanggal ' + tglID(S.mohon_tanggal) : '']];
  if (jenis === 'fho') baris.push(['BA PHO', D.pho && D.pho.ba_nomor ? teks(D.pho.ba_nomor) + ' tanggal ' + tglID(D.pho.ba_tanggal) : '']);
  const isi = [];
  isi.push(h('p', {}, 'Pada hari ini, ' + (S.ba_tanggal ? tglID(S.ba_tanggal) : TITIK) + ', yang bertanda tangan di bawah ini: ' +
    (k.pihak_nama ? teks(k.pihak_nama) : TITIK) + ', ' + (k.pihak_jabatan ? teks(k.pihak_jabatan) : 'Pejabat Penandatangan Kontrak') + ' ' + teks(k.pihak_instansi) +
    ' (PIHAK PERTAMA), dan ' + (k.penyedia_nama ? teks(k.penyedia_nama) : TITIK) + ', ' + (k.penyedia_jabatan ? teks(k.penyedia_jabatan) : 'Direktur') + ' ' + teks(pt.nama) + ' (PIHAK KEDUA),'));
  if (jenis === 'pho') {
    const rencana = D.rencana_fho_awal || D.rencana_fho;
    isi.push(h('p', {}, 'menyatakan bahwa setelah dilakukan pemeriksaan' + (S.periksa_tanggal ? ' pada tanggal ' + tglID(S.periksa_tanggal) : '') +
      ', pekerjaan tersebut telah selesai ' + persenSelesai(D.fisik, D.fisik_dasar) + ' pada tanggal ' + (S.selesai_tanggal ? tglID(S.selesai_tanggal) : TITIK) +
      ' dan PIHAK KEDUA menyerahkan kepada PIHAK PERTAMA, dan PIHAK PERTAMA menerima, hasil pekerjaan tersebut untuk serah terima pertama. Masa pemeliharaan ' +
      (adaAngka(D.pelihara_hari) ? D.pelihara_hari : '....') + ' hari kalender terhitung sejak tanggal berita acara ini; rencana serah terima akhir tanggal ' +
      (rencana ? tglID(rencana) : TITIK) + '.'));
    const buka = (D.cacat || []).filter((x) => x.status !== 'diterima');
    if (buka.length) {
      isi.push(h('p', {}, 'Kewajiban perbaikan yang masih harus diselesaikan PIHAK KEDUA pada masa pemeliharaan:'),
        h('table', { class: 'ct', id: 'cetak-cacat-buka' }, h('thead', {}, h('tr', {}, ['No', 'Uraian', 'Lokasi', 'Batas'].map((t) => h('th', {}, t)))),
          h('tbody', {}, buka.map((x, i) => h('tr', {}, h('td', {}, String(i + 1)), h('td', {}, teks(x.uraian)), h('td', {}, teks(x.lokasi)), h('td', {}, x.batas ? tglPendek(x.batas) : '—'))))));
    }
    if (D.retensi_cara === 'jaminan' && S.jaminan_nomor) {
      isi.push(h('p', {}, 'Jaminan pemeliharaan nomor ' + teks(S.jaminan_nomor) + ' dari ' + teks(S.jaminan_penerbit) +
        (adaAngka(S.jaminan_nilai) ? ' senilai ' + rp(S.jaminan_nilai) : '') + ', berlaku sampai ' + tglID(S.jaminan_sd) + '.'));
    }
  } else {
    isi.push(h('p', {}, 'menyatakan bahwa masa pemeliharaan telah berakhir' + (S.periksa_tanggal ? ' dan telah dilakukan pemeriksaan pada tanggal ' + tglID(S.periksa_tanggal) : '') +
      ', seluruh kewajiban pemeliharaan telah dipenuhi, dan PIHAK KEDUA menyerahkan kepada PIHAK PERTAMA, dan PIHAK PERTAMA menerima, hasil pekerjaan tersebut untuk serah terima akhir.'));
  }
  isi.push(h('p', {}, 'Demikian berita acara ini dibuat untuk dipergunakan sebagaimana mestinya.'));
  isi.push(h('div', { class: 'ttd-tiga' },
    ttd('PIHAK KEDUA (Penyedia)', pt.nama, k.penyedia_nama, k.penyedia_jabatan),
    k.pengawas_nama || k.pengawas_instansi ? ttd('Konsultan pengawas', k.pengawas_instansi, k.pengawas_nama, k.pengawas_jabatan) : null,
    ttd('PIHAK PERTAMA', k.pihak_instansi, k.pihak_nama, k.pihak_jabatan || 'Pejabat Penandatangan Kontrak')));
  c.halaman(kembali, 'BA ' + JENIS, [lembar('serah', [c.kop(jenis === 'fho'
    ? 'BERITA ACARA SERAH TERIMA AKHIR PEKERJAAN (FHO)' : 'BERITA ACARA SERAH TERIMA PERTAMA PEKERJAAN (PHO)', baris), isi])]);
}

/* --------------------------- Printed defect list --------------------------- */
export async function halamanCetakCacat(pid) {
  const kembali = alamat(pid, 'penutupan');
  const ke = ruteKe();
  const D = await muatCetak(pid);
  if (!D) return;
  let c;
  try { c = await siapCetak(pid, 'Cetak daftar perbaikan', ke); } catch { return; }
  const pr = c.proyek || {};
  const blok = (judul, fase) => {
    const daftar = (D.cacat || []).filter((x) => x.fase === fase);
    return [h('h4', {}, judul), daftar.length ? h('table', { class: 'ct', 'data-fase': fase },
      h('thead', {}, h('tr', {}, ['No', 'Uraian', 'Lokasi', 'Tingkat', 'Batas', 'Diperbaiki', 'Diterima'].map((t) => h('th', {}, t)))),
      h('tbody', {}, daftar.map((x) => h('tr', {}, h('td', {}, teks(x.nomor)), h('td', {}, teks(x.uraian)), h('td', {}, teks(x.lokasi)), h('td', {}, teks(x.tingkat)),
        h('td', {}, tglPendek(x.batas)), h('td', {}, tglPendek(x.perbaiki_tanggal)), h('td', {}, tglPendek(x.terima_tanggal))))))
      : h('p', {}, 'Tidak ada.')];
  };
  c.halaman(kembali, 'Daftar perbaikan', [lembar('cacat', [
    c.kop('DAFTAR CACAT DAN PERBAIKAN PEKERJAAN', [['Pekerjaan', pr.nama], ['Lokasi', pr.lokasi],
      ['BA PHO', D.pho && D.pho.ba_nomor ? D.pho.ba_nomor : '—'], ['Rencana FHO', D.rencana_fho ? tglID(D.rencana_fho) : '—']]),
    blok('Pemeriksaan serah terima pertama', 'pho'), blok('Masa pemeliharaan', 'pemeliharaan')])]);
}
