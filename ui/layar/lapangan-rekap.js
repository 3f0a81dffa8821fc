// ---- Field recaps: the weekly and monthly recap, its print page, workers ----
import { boleh } from '../inti/sesi.js';
import { ang, desimal, masaNama, tglID, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kartuAngka, kotakTabel } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { formDialog, pilihan } from '../inti/dialog.js';
import { LAYAR } from '../inti/rute.js';
import { lembar, siapCetak } from '../inti/cetak.js';

// Sub-pages of the Lapangan tab for the office: the recap of one week or
// month of approved site work against the schedule (the numbers come
// whole from lapangan.rekap, only rounded here), its A4 print page, and
// the project's workers. Registers halamanCetakLap in
// LAYAR; exports rekapLapangan and tabTukang, which the Lapangan tab draws.
//
// Every text from the server or a user enters the page as text (h).

const HARI3 = ['Min', 'Sen', 'Sel', 'Rab', 'Kam', 'Jum', 'Sab'];
const KATA = { minggu: 'mingguan', bulan: 'bulanan' };
const angka = (x) => (typeof x === 'number' && Number.isFinite(x) ? x : 0);
// Exactly d decimals, Indonesian style.
const des = desimal;
const kosong0 = (x, f) => (angka(x) === 0 ? '' : f(x));
const persenTanda = (x) => (angka(x) >= 0 ? '+' : '') + des(x, 2) + '%';
// Day numbers of "TTTT-BB-HH" texts, counted in UTC so that no clock
// change shifts a day.
const hariKe = (s) => {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(s || ''));
  return m ? Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])) / 864e5 : NaN;
};
const tanggalDari = (n) => new Date(n * 864e5).toISOString().slice(0, 10);
const tglTanpaTahun = (s) => tglPendek(s).replace(/ \d+$/, '');
const alamatLap = (pid) => '#/proyek/' + encodeURIComponent(pid) + '/lapangan';
const alamatRekap = (pid, jenis, ke) => alamatLap(pid) + '/rekap-' + jenis + (ke !== undefined && ke !== null && ke !== '' ? '/' + encodeURIComponent(ke) : '');
const alamatCetak = (pid, jenis, ke) => '#/proyek/' + encodeURIComponent(pid) + '/cetak-lap/' + jenis + '/' + encodeURIComponent(ke);

// The arguments of lapangan.rekap for a period taken from the address:
// a week number, a month text, or nothing for the current period.
function argRekap(pid, jenis, ke) {
  const a = { proyek_id: pid, jenis };
  if (ke === undefined || ke === null || ke === '') return a;
  if (jenis === 'bulan') a.ke = String(ke);
  else if (Number.isFinite(Number(ke))) a.ke = Number(ke);
  else a.ke = String(ke);
  return a;
}

function opsiPeriode(r, jenis) {
  const mulai = hariKe(r.mulai);
  if (jenis !== 'bulan') {
    const n = Math.max(angka(r.jumlah_minggu), angka(r.ke));
    const opsi = [];
    for (let i = 1; i <= n; i++) {
      const dari = tanggalDari(mulai + 7 * (i - 1)), sampai = tanggalDari(mulai + 7 * (i - 1) + 6);
      opsi.push([String(i), 'Minggu ke-' + i + ' (' + tglTanpaTahun(dari) + '–' + tglTanpaTahun(sampai) + ')']);
    }
    return opsi;
  }
  const n = Math.max(1, Math.ceil(angka(r.jumlah_minggu) * 7 / 30) + 1);
  const m = /^(\d{4})-(\d{2})/.exec(String(r.mulai || ''));
  const opsi = [];
  if (m) {
    let t = Number(m[1]), b = Number(m[2]);
    for (let i = 0; i < n; i++) {
      const kunci = String(t).padStart(4, '0') + '-' + String(b).padStart(2, '0');
      opsi.push([kunci, masaNama(kunci)]);
      if (++b > 12) { b = 1; t++; }
    }
  }
  if (!opsi.some(([k]) => k === String(r.ke))) opsi.push([String(r.ke), String(r.judul ?? r.ke)]);
  return opsi;
}

// The rows of the progress table, shared by the screen and the sheet;
// only the decimals of the weight and the progress differ.
// The recap's rows: a section's heading before its items, then the
// totals row. The screen draws the rows in slices (a project may hold
// thousands of items), the print page all of them.
function deretProgres(r) {
  const deret = [];
  for (const b of r.bagian || []) {
    deret.push({ b });
    for (const i of b.item || []) deret.push({ i });
  }
  return deret;
}
// The texts of an item's cells.
const selProgres = (i, { bobotDes, progresDes }) => [i.no ?? '', i.uraian ?? '', i.satuan ?? '', ang(i.vol_kontrak), des(i.bobot, bobotDes),
  kosong0(i.vol_lalu, ang), kosong0(i.vol_periode, ang), kosong0(i.vol_kumulatif, ang), kosong0(i.progres, (x) => des(x, progresDes)),
  kosong0(i.bobot_realisasi, (x) => des(x, 3))];
function barisDeret(x, desimal) {
  if (x.b) return h('tr', { class: 'bg' }, h('td', {}, x.b.no ?? ''), h('td', { colspan: 9 }, x.b.nama ?? ''));
  const i = x.i;
  return h('tr', { class: angka(i.vol_periode) !== 0 ? 'ada-periode' : null, 'data-item': i.id },
    selProgres(i, desimal).map((t, k) => h('td', { class: k >= 3 ? 'n' : null }, k === 6 ? h('b', {}, t) : t)));
}
// What a row not drawn yet shows, for the browser's find.
const teksDeret = (x, desimal) => (x.b ? [x.b.no, x.b.nama].map((v) => v ?? '').join(' ') : selProgres(x.i, desimal).join(' '));
function barisJumlah(r, deret) {
  let bobot = 0;
  for (const x of deret) if (x.i) bobot += angka(x.i.bobot);
  return h('tr', { class: 'tt jumlah' }, h('td'), h('td', { colspan: 3 }, 'Jumlah'), h('td', { class: 'n' }, des(bobot, 2)),
    h('td', { colspan: 4 }), h('td', { class: 'n' }, des(r.realisasi, 3)));
}
function barisProgres(r, desimal) {
  const deret = deretProgres(r);
  return [...deret.map((x) => barisDeret(x, desimal)), barisJumlah(r, deret)];
}

function kartuTenaga(r) {
  const tenaga = Array.isArray(r.tenaga) ? r.tenaga : [];
  const kartu = h('div', { class: 'kartu pad', id: 'rekap-tenaga' }, h('h3', {}, 'Tenaga kerja (hari-orang, laporan disetujui)'));
  if (!tenaga.length) kartu.append(h('p', { class: 'redup' }, 'Belum ada absensi yang disetujui di periode ini.'));
  else {
    const dari = hariKe(r.dari), sampai = hariKe(r.sampai);
    const lama = sampai - dari + 1;
    const tanggal = [];
    if (lama >= 1 && lama <= 7) for (let d = dari; d <= sampai; d++) tanggal.push(tanggalDari(d));
    const per = (t, tg) => angka(t.per_tanggal && t.per_tanggal[tg]);
    const kepala = h('tr', {}, h('th', {}, 'Keahlian'),
      tanggal.map((tg) => h('th', { class: 'n' }, HARI3[new Date(hariKe(tg) * 864e5).getUTCDay()] + ' ' + Number(tg.slice(8)))),
      h('th', { class: 'n' }, 'Jumlah'));
    const baris = tenaga.map((t) => h('tr', {}, h('td', {}, t.keahlian ?? ''),
      tanggal.map((tg) => h('td', { class: 'n' }, kosong0(per(t, tg), ang))), h('td', { class: 'n' }, ang(t.jumlah))));
    const total = h('tr', { class: 'tt' }, h('td', {}, 'Jumlah'),
      tanggal.map((tg) => h('td', { class: 'n' }, ang(tenaga.reduce((s, t) => s + per(t, tg), 0)))),
      h('td', { class: 'n' }, ang(tenaga.reduce((s, t) => s + angka(t.jumlah), 0))));
    kartu.append(kotakTabel(h('table', { class: 'tbl tbl-tenaga' }, h('thead', {}, kepala), h('tbody', {}, baris, total))));
  }
  if (angka(r.lembur_jam) !== 0) kartu.append(h('p', { class: 'kecil' }, 'Lembur ' + ang(r.lembur_jam) + ' jam.'));
  return kartu;
}

/* ---------------------------- The recap ---------------------------- */
function tubuhRekap(r) {
  const d = { bobotDes: 2, progresDes: 1 };
  const deret = deretProgres(r);
  return [daftarBertahap(deret, (x) => barisDeret(x, d), { teks: (x) => teksDeret(x, d) }).isi, barisJumlah(r, deret)];
}
export async function rekapLapangan(isi, pid, jenis, ke) {
  jenis = jenis === 'bulan' ? 'bulan' : 'minggu';
  let r;
  try { r = await coba(() => api('lapangan.rekap', argRekap(pid, jenis, ke))); } catch { return; }
  if (!isi.isConnected) return;
  const lap = r.laporan || {};

  const pilih = pilihan('periode', opsiPeriode(r, jenis), String(r.ke));
  pilih.classList.add('pendek');
  pilih.id = 'rekap-periode';
  pilih.setAttribute('aria-label', jenis === 'bulan' ? 'Bulan' : 'Minggu');
  pilih.addEventListener('change', () => { location.hash = alamatRekap(pid, jenis, pilih.value); });
  const alat = h('div', { class: 'alat-rab baris' }, pilih,
    h('span', { class: 'redup', id: 'rekap-rentang' }, tglPendek(r.dari) + ' – ' + tglPendek(r.sampai)),
    h('span', { class: 'spasi' }),
    h('a', { class: 'btn', href: alamatCetak(pid, jenis, r.ke), id: 'rekap-cetak' }, 'Cetak laporan ' + KATA[jenis]));

  const peringatan = [];
  if (angka(lap.menunggu) > 0) {
    peringatan.push(h('div', { class: 'peringatan baris', id: 'rekap-menunggu' },
      h('span', {}, lap.menunggu + ' laporan harian di periode ini belum diperiksa — volumenya belum dihitung.'),
      h('button', { class: 'btn', type: 'button', onclick: () => { location.hash = alamatLap(pid); } }, 'Periksa')));
  }
  if (r.jadwal_lengkap === false) {
    peringatan.push(h('div', { class: 'peringatan', id: 'rekap-jadwal' },
      'Jadwal belum lengkap: angka rencana (kurva S rencana) belum mencapai 100%. Lengkapi di tab Jadwal.'));
  }
  const lebih = Array.isArray(r.lebih_kontrak) ? r.lebih_kontrak : [];
  if (lebih.length) {
    peringatan.push(h('div', { class: 'peringatan', id: 'rekap-lebih' },
      'Volume kumulatif melebihi kontrak (progres dihitung maksimal 100%; selisihnya bahan usulan CCO): ' +
      lebih.map((x) => (x.no ?? '') + ' ' + (x.uraian ?? '') + ' ' + ang(x.kumulatif) + '/' + ang(x.vol_kontrak)).join('; ')));
  }

  const dev = angka(r.deviasi);
  const kartu = h('div', { class: 'baris kartu-deret', id: 'rekap-kartu' },
    kartuAngka('Rencana s.d. periode ini', des(r.rencana, 2) + '%', 'periode ini ' + des(angka(r.rencana) - angka(r.rencana_lalu), 2) + '%'),
    kartuAngka('Realisasi s.d. periode ini', des(r.realisasi, 2) + '%', 'periode ini ' + des(r.realisasi_periode, 2) + '%'),
    kartuAngka('Deviasi', persenTanda(dev), dev >= 0 ? 'lebih cepat dari rencana' : 'terlambat dari rencana', 'rekap-deviasi', dev < -0.005 ? 'bad' : 'ok'),
    kartuAngka('Laporan harian', angka(lap.disetujui) + '/' + angka(lap.jumlah),
      'disetujui · hujan ' + angka(r.hari_hujan) + ' hari' + (angka(r.jam_hujan) !== 0 ? ' (' + ang(r.jam_hujan) + ' jam)' : '')));

  const tabel = h('table', { class: 'tbl tbl-rekap-lap', id: 'rekap-tabel' },
    h('thead', {}, h('tr', {}, ['No', 'Uraian pekerjaan', 'Sat.', 'Vol. kontrak', 'Bobot %', 's.d. lalu', 'Periode ini', 's.d. sekarang', 'Progres %', 'Bobot real. %']
      .map((k, i) => h('th', { class: i >= 3 ? 'n' : null }, k)))),
    h('tbody', {}, tubuhRekap(r)));

  isi.gantiIsi(h('div', { class: 'rekap-lap', 'data-jenis': jenis }, alat, peringatan, kartu, kotakTabel(tabel), kartuTenaga(r)));
}

/* --------------------------- Print page ---------------------------- */
async function halamanCetakLap(id, jenis, ke) {
  jenis = jenis === 'bulan' ? 'bulan' : 'minggu';
  const kata = KATA[jenis];
  let c, r, kontrak = null;
  try {
    c = await siapCetak(id, 'Cetak laporan ' + kata);
    const pid = (c.proyek && c.proyek.id) || id;
    [r, kontrak] = await coba(() => Promise.all([
      api('lapangan.rekap', argRekap(pid, jenis, ke)),
      // Without the contract (or the right to read it) the number row is left out.
      api('kontrak.baca', { proyek_id: pid }).then((k) => (k && k.kontrak) || null, () => null),
    ]));
  } catch { return; }
  const pr = c.proyek || {};
  const pid = pr.id ?? id;
  const lap = r.laporan || {};
  const baris = [['Pekerjaan', pr.nama], ['Lokasi', pr.lokasi]];
  if (kontrak && kontrak.nomor) baris.push(['Nomor kontrak', kontrak.nomor + (kontrak.tanggal ? ' tanggal ' + tglID(kontrak.tanggal) : '')]);
  baris.push(['Periode', tglID(r.dari) + ' s.d. ' + tglID(r.sampai)]);
  baris.push(['Progres', 'rencana ' + des(r.rencana, 2) + '% · realisasi ' + des(r.realisasi, 2) + '% · deviasi ' + persenTanda(r.deviasi)]);
  const tenaga = (r.tenaga || []).map((t) => (t.keahlian ?? '') + ' ' + ang(t.jumlah) + ' hari-orang');
  const paragraf = 'Tenaga kerja: ' + (tenaga.length ? tenaga.join(', ') : '—') + '. Hari hujan: ' + angka(r.hari_hujan) +
    (angka(r.jam_hujan) !== 0 ? ' (' + ang(r.jam_hujan) + ' jam)' : '') + '. Laporan harian disetujui: ' + angka(lap.disetujui) +
    ' dari ' + angka(lap.jumlah) + '.';
  const namaPt = (c.pt && c.pt.nama) || '';
  const ttd = (peran, pt, jabatan) => h('div', { class: 'ttd' }, h('div', {}, peran), pt ? h('div', {}, pt) : null,
    h('div', {}, jabatan), h('div', { class: 'ruang' }), h('div', { class: 'nama' }, '(..............................)'));
  const sheet = lembar('lap-' + jenis, [
    c.kop('LAPORAN ' + kata.toUpperCase() + ' — ' + String(r.judul ?? '').toUpperCase(), baris),
    h('table', { class: 'ct cetak-lap', id: 'cetak-lap-tabel' },
      h('thead', {}, h('tr', {}, ['No', 'Uraian pekerjaan', 'Sat.', 'Vol. kontrak', 'Bobot (%)', 'Vol. s.d. lalu', 'Vol. periode ini', 'Vol. s.d. sekarang', 'Progres (%)', 'Bobot realisasi (%)']
        .map((k) => h('th', {}, k)))),
      h('tbody', {}, barisProgres(r, { bobotDes: 3, progresDes: 2 }))),
    h('p', { class: 'cetak-lap-ringkas' }, paragraf),
    h('div', { class: 'ttd-tiga' },
      ttd('Dibuat oleh', namaPt, 'Site Manager'),
      ttd('Diperiksa', namaPt, 'Manajer Proyek'),
      ttd('Disetujui', '', 'Konsultan pengawas')),
  ], { lanskap: true });
  c.halaman(alamatRekap(pid, jenis, r.ke), 'Laporan ' + kata, [sheet]);
}

/* ----------------------------- Workers ----------------------------- */
export async function tabTukang(isi, pid) {
  const bolehIsi = boleh('absensi', 'I');
  let daftar, keahlian;
  try {
    [daftar, keahlian] = await coba(() => Promise.all([
      api('lapangan.tukang', { proyek_id: pid }),
      api('lapangan.ringkas', { proyek_id: pid, pekerjaan: 'berjalan' }).then((r) => (Array.isArray(r && r.keahlian) && r.keahlian.length ? r.keahlian : ['Pekerja']), () => ['Pekerja']),
    ]));
  } catch { return; }
  if (!isi.isConnected) return;
  daftar = Array.isArray(daftar) ? daftar : [];

  const ubah = async (t) => {
    const nama = h('input', { class: 'isian', type: 'text', value: t ? t.nama ?? '' : '', autofocus: true });
    const ahli = t && t.keahlian && !keahlian.includes(t.keahlian) ? [...keahlian, t.keahlian] : keahlian;
    const pilih = pilihan('keahlian', ahli.map((k) => [k, k]), (t && t.keahlian) || 'Pekerja');
    const aktif = h('input', { type: 'checkbox', name: 'aktif' });
    aktif.checked = t ? t.aktif !== false : true;
    const hasil = await formDialog(t ? 'Ubah tukang' : 'Tambah tukang', [['nama', 'Nama', nama], ['keahlian', 'Keahlian', pilih],
      ['aktif', 'Masih bekerja di proyek ini', aktif]], 'Simpan', false, (v) => coba(() => api('lapangan.tukang_simpan', {
      proyek_id: pid, ...(t ? { id: t.id } : {}), nama: v.nama, keahlian: v.keahlian, aktif: v.aktif,
    })));
    if (hasil === undefined) return;
    pesan(t ? 'Data tukang disimpan.' : 'Tukang ditambahkan.');
    await tabTukang(isi, pid);
  };

  const jumlahAktif = daftar.filter((t) => t.aktif).length;
  const alat = h('div', { class: 'alat-rab baris' }, h('b', { id: 'tukang-aktif' }, jumlahAktif + ' tukang aktif'), h('span', { class: 'spasi' }),
    bolehIsi ? h('button', { class: 'btn utama', type: 'button', onclick: () => ubah(null) }, '+ Tukang') : null);
  const tabel = h('table', { class: 'tbl tbl-tukang', id: 'tabel-tukang' },
    h('thead', {}, h('tr', {}, h('th', {}, 'Nama'), h('th', {}, 'Keahlian'), h('th', {}, 'Status'))),
    h('tbody', {}, daftar.length ? daftar.map((t) => h('tr', {
      class: (t.aktif ? '' : 'nonaktif') + (bolehIsi ? ' bisa-klik' : ''), 'data-id': t.id,
      onclick: bolehIsi ? () => ubah(t) : null,
    }, h('td', {}, t.nama ?? ''), h('td', {}, t.keahlian ?? ''),
    h('td', {}, t.aktif ? 'Aktif' : h('span', { class: 'redup' }, 'Tidak aktif'))))
      : h('tr', {}, h('td', { colspan: 3, class: 'redup' }, 'Belum ada tukang di proyek ini.'))));
  isi.gantiIsi(alat, kotakTabel(tabel),
    h('p', { class: 'kecil redup', id: 'tukang-catatan' }, 'Nama tukang juga bisa ditambahkan mandor langsung dari HP saat mengisi laporan. Upah tukang diatur di ',
      h('a', { href: '#/proyek/' + encodeURIComponent(pid) + '/keuangan/upah' }, 'Keuangan › Upah'), '.'));
}

Object.assign(LAYAR, { halamanCetakLap });
