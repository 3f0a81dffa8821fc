// ---- Billing tab, bill page, printed bills, retention card ------------------
import { boleh } from '../inti/sesi.js';
import { ang, angkaAtau0, hariIni10, pct, rp, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { nomorBaru } from '../inti/luring.js';
import { kartuAngka, kartuHP, kotakTabel } from '../inti/potongan.js';
import { formDialog, tanya } from '../inti/dialog.js';
import { isianRp } from '../inti/isian.js';
import { LAYAR, P } from '../inti/rute.js';
import { halamanCetakTermin } from './termin-cetak.js';
import { adaAngka, alamatTagihan, argBaca, cekPotongan, labelTermin, lencanaTag, namaTag, teks } from './termin-dasar.js';
import { detailTermin } from './termin-tagihan.js';

// The "Termin" (on a subcontract "Opname & tagihan") tab of a contracted
// project: the bill list with its summary cards and the retention-release
// card that the closing tab draws. The page of one bill is drawn by
// termin-tagihan.js, the printed bills by termin-cetak.js; their shared
// vocabulary is in termin-dasar.js. Registers tabTermin, tabTerminAwal,
// halamanCetakTermin and kartuRetensi; exports kartuRetensi.
//
// Every text from the server or a user enters the page as text (h).

/* -------------------------------- List -------------------------------- */
// The bill of a bill page's address, asked for while the project is read
// (`dini`, handed back to tabTermin); a failure shows when it is awaited.
function tabTerminAwal() {
  const bagian = location.hash.replace(/^#\/?/, '').split('/');
  if (!bagian[3]) return undefined;
  const tid = decodeURIComponent(bagian[3]);
  const janji = api('termin.baca', argBaca(tid));
  janji.catch(() => {});
  return { tid, janji };
}
async function tabTermin(badan, _, dini) {
  const pr = (P || {}).proyek || {};
  const bagian = location.hash.replace(/^#\/?/, '').split('/');
  if (bagian[3]) return detailTermin(badan, pr, decodeURIComponent(bagian[3]), dini);
  if (pr.tahap !== 'kontrak') {
    badan.gantiIsi(h('div', { class: 'kartu kosong', id: 'termin-belum-kontrak' },
      h('b', {}, 'Tagihan dimulai setelah kontrak'),
      h('p', {}, 'Catat kontrak dulu (termasuk uang muka, retensi, dan cara pembayaran dari SSKK).')));
    return;
  }
  let D;
  try { D = await api('termin.daftar', { proyek_id: pr.id }); } catch (e) {
    if (e.sesi) return;
    if (badan.isConnected) badan.gantiIsi(h('div', { class: 'kartu kosong' }, h('p', {}, e.message || String(e))));
    return;
  }
  if (!badan.isConnected) return;
  const R = D.ringkas || {};
  const label = D.label || labelTermin(pr);
  const isi = boleh('termin', 'I');
  const daftar = D.tagihan || [];

  const catatBayar = [];
  if (angkaAtau0(R.pajak_dipotong) !== 0) catatBayar.push('pajak dipotong ' + rp(R.pajak_dipotong));
  if (Math.abs(angkaAtau0(R.selisih_bayar)) >= 1) catatBayar.push('selisih lain ' + rp(R.selisih_bayar) + ' (lihat keterangan)');
  const kartu = h('div', { class: 'baris kartu-deret', id: 'termin-kartu' },
    kartuAngka('Nilai kontrak', rp(R.nilai_kontrak), 'termasuk PPN, setelah CCO', 'kt-nilai'),
    kartuAngka('Prestasi fisik (tagihan sah terakhir)', pct(R.prestasi_fisik), 'sudah ditagih bruto ' + rp(R.bruto_ditagih), 'kt-fisik'),
    kartuAngka('Sudah ditagih', rp(R.ditagih), 'diterima ' + rp(R.diterima), 'kt-ditagih'),
    kartuAngka('Belum dibayar', rp(R.belum_dibayar), catatBayar.join(' · ') || 'dikirim/disetujui, belum diterima', 'kt-belum'),
    kartuAngka('Retensi ditahan', rp(R.retensi_ditahan), 'sisa uang muka ' + rp(R.sisa_um), 'kt-retensi'));

  let skema = D.skema === 'termin'
    ? 'Termin tetap: ' + (D.jadwal || []).map((j, i) => 'T' + (i + 1) + ' ' + ang(j.persen, 2) + '% (fisik ≥ ' + ang(j.syarat, 2) + '%)').join(' · ')
    : 'Sesuai prestasi';
  skema += ' · uang muka ' + ang(D.uang_muka_persen, 2) + '% · retensi ' + ang(D.retensi_persen, 2) + '% ' + (D.retensi_potong ? 'dipotong' : '(jaminan)');
  if ((D.potongan || []).length) skema += ' · potongan ' + D.potongan.map((p) => teks(p.nama) + ' ' + ang(p.persen, 2) + '%').join(', ');

  const adaUm = daftar.some((t) => t.jenis === 'uang_muka');
  const tombol = [];
  if (isi && angkaAtau0(D.uang_muka_persen) > 0 && !adaUm) {
    tombol.push(h('button', { class: 'btn', type: 'button', id: 'termin-um-baru', onclick: () => buatUangMuka(pr) }, '+ Tagihan uang muka'));
  }
  if (isi) tombol.push(h('button', { class: 'btn utama', type: 'button', id: 'termin-baru', onclick: () => buatTermin(pr, label) }, '+ ' + label));

  const tabel = daftar.length ? kotakTabel(kartuHP(h('table', { class: 'tbl tbl-proyek', id: 'tabel-termin' },
    h('thead', {}, h('tr', {}, h('th', {}, 'Tagihan'), h('th', {}, 'Periode s.d.'), h('th', { class: 'n' }, 'Fisik'),
      h('th', {}, 'Status'), h('th', { class: 'n' }, 'Tagihan (Rp)'), h('th', {}, 'Dikirim'), h('th', { class: 'n' }, 'Umur'),
      h('th', { class: 'n' }, 'Diterima'))),
    h('tbody', {}, daftar.map((t) => {
      const buka = () => { location.hash = alamatTagihan(pr.id, t.id); };
      const umur = adaAngka(t.umur_hari) ? h('span', { class: t.umur_hari > 30 ? 'teks-merah' : null }, ang(t.umur_hari, 0) + ' hari') : '';
      return h('tr', {
        'data-id': t.id, tabindex: '0', onclick: buka,
        onkeydown: (e) => { if (e.key === 'Enter') buka(); },
      },
      h('td', {}, h('b', {}, namaTag(t, label)),
        t.ba_nomor ? h('div', { class: 'kecil redup' }, t.ba_nomor) : null,
        t.status_catatan ? h('div', { class: 'kecil teks-merah' }, t.status_catatan) : null),
      h('td', {}, t.tanggal_sd ? tglPendek(t.tanggal_sd) : '—'),
      h('td', { class: 'n' }, adaAngka(t.fisik) ? pct(t.fisik) : ''),
      h('td', {}, lencanaTag(t.status), t.syarat_kurang ? h('div', { class: 'kecil teks-merah' }, 'belum memenuhi syarat fisik') : null),
      h('td', { class: 'n' }, rp(t.tagihan)),
      h('td', {}, t.kirim_tanggal ? tglPendek(t.kirim_tanggal) : ''),
      h('td', { class: 'n' }, umur),
      h('td', { class: 'n' }, adaAngka(t.bayar_nilai) ? [rp(t.bayar_nilai), h('div', { class: 'kecil redup' }, tglPendek(t.bayar_tanggal))] : ''));
    })))), { kolomTetap: false })
    : h('div', { class: 'kartu kosong', id: 'termin-kosong' }, 'Belum ada tagihan. ' +
      (angkaAtau0(D.uang_muka_persen) > 0 ? 'Mulai dengan tagihan uang muka, lalu ' : '') +
      'buat ' + label.toLowerCase() + ' pertama dari volume terpasang.');

  badan.gantiIsi(
    kartu,
    h('div', { class: 'baris', style: 'margin:10px 0' }, h('span', { class: 'redup', id: 'termin-skema' }, skema), h('span', { class: 'spasi' }), tombol),
    tabel,
    h('p', { class: 'bantu' }, 'Tagihan = prestasi periode ini − angsuran uang muka − retensi − potongan − denda keterlambatan (otomatis dari jadwal kontrak). Persentase dari SSKK di tab Kontrak. Umur merah = lebih dari 30 hari sejak dikirim.'));
}

async function buatTermin(pr, label) {
  // Sent from the prompt itself: a refused date stays in it as typed.
  const id = nomorBaru('tm');
  let r;
  const tanggal = await tanya(label + ' baru', 'Volume s.d. tanggal (TTTT-BB-HH)', hariIni10(), async (t) => {
    r = await api('termin.buat', { proyek_id: pr.id, id, jenis: 'termin', tanggal_sd: t });
  });
  if (tanggal === null || tanggal === undefined) return;
  // From the second bill on, no item starts below the last approved one.
  const lanjut = r && Number(r.nomor) > 1 ? ', tidak kurang dari s.d. ' + label + ' ' + (Number(r.nomor) - 1) : '';
  pesan(label + ' ' + teks(r && r.nomor) + ' dibuat; volume terisi dari laporan harian yang disetujui s.d. ' + tglPendek(tanggal) + lanjut + '.');
  location.hash = alamatTagihan(pr.id, (r && r.id) || id);
}
async function buatUangMuka(pr) {
  const id = nomorBaru('um');
  let r;
  const jaminan = await tanya('Tagihan uang muka', 'Nomor jaminan uang muka (bank/asuransi)', '', async (t) => {
    r = await api('termin.buat', { proyek_id: pr.id, id, jenis: 'uang_muka', jaminan: t });
  });
  if (jaminan === null || jaminan === undefined) return;
  location.hash = alamatTagihan(pr.id, (r && r.id) || id);
}

/* --------------------- Retention card of the closing tab --------------------- */
// D is the closing overview; nothing is drawn when money may not be seen.
export function kartuRetensi(D, pid) {
  if (!D || D.uang === false || !D.retensi) return null;
  if (D.retensi_cara === 'jaminan') {
    return h('div', { class: 'kartu pad', id: 'kartu-retensi' }, h('h3', {}, 'Jaminan pemeliharaan'),
      h('p', {}, 'Retensi diganti jaminan pemeliharaan 5% (SSUK 33.6). Pengembalian dicatat pada data FHO.'));
  }
  const R = D.retensi;
  const denda = angkaAtau0(D.denda_perbaikan);
  const kartu = h('div', { class: 'baris kartu-deret' },
    kartuAngka('Retensi dipotong di termin', rp(R.dipotong), adaAngka(R.persen) ? ang(R.persen, 2) + '% (SSKK)' : null),
    kartuAngka('Masih ditahan', rp(R.ditahan)),
    denda !== 0 ? kartuAngka('Denda keterlambatan perbaikan', rp(denda), 'SSUK 78.5', null, 'bad') : null);
  let bawah = null;
  if (R.tagihan) {
    bawah = h('p', { id: 'retensi-tagihan' }, 'Tagihan pencairan retensi: ', lencanaTag(R.tagihan.status), ' ', rp(R.tagihan.tagihan), ' ',
      h('a', { href: alamatTagihan(pid, R.tagihan.id) }, 'Buka tagihan →'));
  } else if (!D.fho || D.fho.status !== 'disetujui') {
    bawah = h('p', { class: 'redup' }, 'Retensi dicairkan setelah BA FHO dicatat (SSUK 33.12).');
  } else if (boleh('termin', 'I') && !D.arsip && angkaAtau0(R.ditahan) > 0) {
    bawah = h('button', {
      class: 'btn utama', type: 'button', id: 'retensi-buat', onclick: async () => {
        const id = nomorBaru('ret');
        const medan = [
          ['nama1', 'Potongan 1 — nama', h('input', { class: 'isian', type: 'text', value: denda ? 'Denda keterlambatan perbaikan (SSUK 78.5)' : '' })],
          ['nilai1', 'Potongan 1 — nilai (Rp)', isianRp('nilai1', denda ? ang(denda, 2) : '')],
          ['nama2', 'Potongan 2 — nama', h('input', { class: 'isian', type: 'text', placeholder: 'mis. perbaikan oleh PPK (SSUK 78.3)' })],
          ['nilai2', 'Potongan 2 — nilai (Rp)', isianRp('nilai2', '')],
        ];
        const r = await formDialog('Pencairan retensi — ditahan ' + rp(R.ditahan), medan, 'Buat tagihan', false, (v) => (cekPotongan(medan), api('termin.buat', {
          proyek_id: pid, id, jenis: 'retensi', potongan: [{ nama: v.nama1, nilai: v.nilai1 }, { nama: v.nama2, nilai: v.nilai2 }],
        })));
        if (r === undefined) return;
        location.hash = alamatTagihan(pid, (r && r.id) || id);
      },
    }, 'Buat tagihan pencairan retensi');
  }
  return h('div', { class: 'kartu pad', id: 'kartu-retensi' }, h('h3', {}, 'Pencairan retensi'), kartu, bawah);
}

Object.assign(LAYAR, { tabTermin, tabTerminAwal, halamanCetakTermin, kartuRetensi });
