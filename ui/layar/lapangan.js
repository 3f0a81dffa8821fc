// ---- Field reports: the Lapangan tab, detail and review ----
import { boleh, SAYA } from '../inti/sesi.js';
import { ang, tgl, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { LURING } from '../inti/luring.js';
import { dialog, tanya } from '../inti/dialog.js';
import { LAYAR, P } from '../inti/rute.js';
import { alamatTab, ARGS_ISIAN, BAGIAN_HARI, CUACA_LABEL, formLaporan } from './lapangan-form.js';
import { tabKinerjaAlat } from './alat.js';
import { rekapLapangan, tabTukang } from './lapangan-rekap.js';

// The Lapangan tab of a project: the list of daily reports and the detail
// in which the site manager approves or rejects; the phone form that makes
// or corrects a report is in lapangan-form.js. Registers tabLapangan in
// LAYAR.
//
// Every text from the server or a user enters the page as text (h).

const STATUS_LAP = { diajukan: ['Menunggu diperiksa', 'warn'], disetujui: ['Disetujui', 'ok'], ditolak: ['Ditolak', 'merah'] };
const HARI = ['Minggu', 'Senin', 'Selasa', 'Rabu', 'Kamis', 'Jumat', 'Sabtu'];
function tglHari(s) {
  const m = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(String(s || ''));
  if (!m) return String(s || '');
  const d = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  return HARI[d.getDay()] + ', ' + tglPendek(s);
}
function lencanaLap(status) {
  const s = STATUS_LAP[status];
  return s ? h('span', { class: 'lencana ' + s[1] }, s[0]) : h('span', { class: 'lencana' }, String(status ?? ''));
}
const lencanaLaporan = (l) => (l.diganti ? h('span', { class: 'lencana' }, 'Diganti perbaikan') : lencanaLap(l.status));

/* ---------------------------------------------------------------- */
/* The tab and its sub-pages                                          */
/* ---------------------------------------------------------------- */
async function tabLapangan(badan) {
  const pr = (P && P.proyek) || {};
  const pid = pr.id;
  if (pr.tahap !== 'kontrak') {
    badan.gantiIsi(h('div', { class: 'kartu kosong' }, h('b', {}, 'Laporan lapangan dimulai setelah kontrak'),
      h('p', {}, 'Minggu ke- dihitung dari tanggal mulai kerja (SPMK) di kontrak. Kontrak dicatat oleh PM/estimator di tab Kontrak.')));
    return;
  }
  const hak = { semua: boleh('lapangan', 'L'), isi: boleh('lapangan', 'I'), periksa: boleh('lapangan', 'S'),
    tukang: boleh('absensi', 'I') || boleh('absensi', 'L') };
  if (hak.isi && !LURING.aktif) api('lapangan.ringkas', ARGS_ISIAN(pid)).catch(() => {});
  const bagian = location.hash.split('/').slice(4).map((x) => decodeURIComponent(x));
  const sub = bagian[0] || '';
  const nav = [['', 'Laporan harian', true], ['rekap-minggu', 'Rekap mingguan', hak.semua], ['rekap-bulan', 'Rekap bulanan', hak.semua],
    ['alat', 'Kinerja alat', hak.semua], ['tukang', 'Tukang', hak.tukang]].filter((x) => x[2]);
  const aktifNav = nav.some(([k]) => k && k === sub) ? sub : '';
  const navEl = h('div', { class: 'seg sub-lapangan', role: 'navigation' }, nav.map(([k, l]) => h('button', {
    type: 'button', class: k === aktifNav ? 'on' : null, 'data-baca': true,
    onclick: () => { location.hash = alamatTab(pid) + (k ? '/' + k : ''); },
  }, l)));
  const isi = h('div', { class: 'isi-lapangan' });
  badan.gantiIsi(h('div', { class: 'alat-rab' }, navEl), isi);

  // The sub-pages drawn by other screen files (lapangan-rekap.js, alat.js).
  const SUB = { 'rekap-minggu': [rekapLapangan, 'minggu'], 'rekap-bulan': [rekapLapangan, 'bulan'], tukang: [tabTukang] };
  if (sub === 'baru') return formLaporan(isi, pid, bagian[1] || null);
  if (sub === 'alat') return tabKinerjaAlat(isi, navEl);
  if (SUB[sub]) {
    const [f, jenis] = SUB[sub];
    return jenis ? f(isi, pid, jenis, bagian[1]) : f(isi, pid);
  }
  if (sub) return detailLaporan(isi, pid, sub);
  return daftarLaporan(isi, pid, hak);
}

async function daftarLaporan(isi, pid, hak) {
  const d = await coba(() => api('lapangan.daftar', { proyek_id: pid }));
  const laporan = Array.isArray(d.laporan) ? d.laporan : [];
  const menunggu = laporan.filter((l) => l.status === 'diajukan' && !l.diganti);
  let saring = hak.periksa && d.perlu_diperiksa > 0 ? 'periksa' : 'semua';
  const daftar = h('div', { class: 'daftar-lap' });
  const alat = h('div', { class: 'alat-rab' });
  const kartu = (l) => {
    const cuaca = BAGIAN_HARI.map((b) => { const w = l.cuaca && l.cuaca[b]; return CUACA_LABEL[w] ? CUACA_LABEL[w].split(' ')[0] : ' '; }).join(' ');
    return h('a', { class: 'kartu pad kartu-lap' + (l.diganti ? ' diganti' : ''), href: alamatTab(pid) + '/' + encodeURIComponent(l.id), 'data-id': l.id },
      h('div', { class: 'baris' }, h('b', {}, tglHari(l.tanggal)), lencanaLaporan(l), h('span', { class: 'spasi' }), h('span', { class: 'cuaca-lap' }, cuaca)),
      h('div', { class: 'kecil mut' }, [hak.semua ? l.pembuat : null, ang(l.tenaga) + ' orang', ang(l.pekerjaan) + ' pekerjaan',
        l.foto > 0 ? ang(l.foto) + ' foto' : null].filter(Boolean).join(' · ')),
      l.status === 'ditolak' && !l.diganti ? h('div', { class: 'kecil', style: 'color: var(--bad)' }, 'Ditolak: ' + (l.periksa_catatan || '')) : null,
      l.kendala ? h('div', { class: 'kecil' }, 'Kendala: ' + l.kendala) : null);
  };
  const gambar = () => {
    const tampil = saring === 'periksa' ? menunggu : laporan;
    alat.gantiIsi(
      hak.isi ? h('button', { class: 'btn utama', type: 'button', 'data-baca': true, onclick: () => { location.hash = alamatTab(pid) + '/baru'; } }, '+ Laporan hari ini') : null,
      hak.periksa ? h('div', { class: 'seg' },
        h('button', { type: 'button', 'data-baca': true, class: saring === 'periksa' ? 'on' : null, onclick: () => { saring = 'periksa'; gambar(); } }, 'Perlu diperiksa (' + menunggu.length + ')'),
        h('button', { type: 'button', 'data-baca': true, class: saring === 'semua' ? 'on' : null, onclick: () => { saring = 'semua'; gambar(); } }, 'Semua')) : null,
      !hak.semua ? h('span', { class: 'kecil mut' }, 'Laporan Anda. Laporan yang terkirim diperiksa site manager.') : null);
    daftar.gantiIsi(...(tampil.length ? tampil.map(kartu) : [h('div', { class: 'kartu kosong' }, h('p', {},
      saring === 'periksa' ? 'Tidak ada laporan yang menunggu diperiksa.'
        : hak.isi ? 'Belum ada laporan. Mulai dengan laporan hari ini.' : 'Belum ada laporan harian dari lapangan.'))]));
  };
  gambar();
  isi.gantiIsi(alat, daftar);
}

/* Detail and review                                                  */
/* ---------------------------------------------------------------- */
async function detailLaporan(isi, pid, id) {
  const l = await coba(() => api('lapangan.baca', { id }));
  const saya = SAYA || {};
  const bolehPeriksa = boleh('lapangan', 'S') && !l.diganti && l.status !== 'ditolak';
  const milik = String(l.pembuat_id) === String(saya.id);
  const uraianItem = new Map((l.volume || []).map((v) => [v.item_id, v.uraian]));

  const kepala = h('div', {},
    h('div', { class: 'baris' }, h('a', { class: 'btn tipis', href: alamatTab(pid) }, '← Daftar laporan'),
      h('h2', {}, tglHari(l.tanggal)), lencanaLaporan(l)),
    h('div', { class: 'kecil mut' }, 'Dibuat ' + (l.pembuat || '') + ', ' + tgl(l.dibuat) +
      (l.periksa_oleh ? ' · diperiksa ' + l.periksa_oleh + ', ' + tgl(l.periksa_waktu) : '')),
    l.ganti_id ? h('p', {}, 'Perbaikan dari ', h('a', { href: alamatTab(pid) + '/' + encodeURIComponent(l.ganti_id) }, 'laporan yang ditolak'), '.') : null,
    l.status === 'ditolak' ? h('div', { class: 'info-merah' }, 'Ditolak: ' + (l.periksa_catatan || ''),
      l.perbaikan ? h('div', {}, h('a', { href: alamatTab(pid) + '/' + encodeURIComponent(l.perbaikan) }, 'Lihat laporan perbaikan →'))
        : milik && boleh('lapangan', 'I') ? h('div', {}, h('a', { class: 'btn', href: alamatTab(pid) + '/baru/' + encodeURIComponent(l.id) }, 'Perbaiki laporan')) : null) : null);

  const cuaca = h('section', { class: 'kartu pad' }, h('h3', {}, 'Cuaca'), h('div', { class: 'baris' },
    BAGIAN_HARI.map((b) => h('span', { class: 'lencana biru' }, b + ': ' + (CUACA_LABEL[l.cuaca && l.cuaca[b]] || '—'))),
    l.jam_hujan ? h('span', {}, 'hujan ' + ang(l.jam_hujan) + ' jam') : null));

  const perAhli = new Map();
  for (const a of l.absen || []) perAhli.set(a.keahlian, (perAhli.get(a.keahlian) || 0) + a.hadir);
  const tenaga = h('section', { class: 'kartu pad' }, h('h3', {}, 'Tenaga hadir (' + ang(l.tenaga) + ' orang)'),
    h('div', { class: 'kecil' }, perAhli.size ? [...perAhli].map(([k, n]) => k + ' ' + ang(n)).join(' · ') : '—'),
    (l.absen || []).length ? h('table', { class: 'tbl kecil' }, (l.absen || []).map((a) => h('tr', {},
      h('td', {}, a.nama), h('td', {}, a.keahlian), h('td', {}, a.hadir === 1 ? 'Hadir' : '½ hari'),
      h('td', {}, a.lembur ? 'lembur ' + ang(a.lembur) + ' jam' : '')))) : null);

  const volume = h('section', { class: 'kartu pad' }, h('h3', {}, 'Pekerjaan & volume terpasang'),
    (l.volume || []).length ? (l.volume || []).map((v) => {
      const jadi = v.terpasang_sebelum + v.volume;
      const lebih = jadi > v.vol_kontrak + 1e-9;
      return h('div', { class: 'baris-vol' },
        h('div', { class: 'baris' }, h('span', { class: 'kecil mut' }, v.no), h('b', {}, v.uraian), h('span', { class: 'spasi' }),
          h('b', { class: 'vol-hari' }, ang(v.volume)), h('span', {}, v.satuan)),
        v.catatan ? h('div', { class: 'kecil' }, v.catatan) : null,
        h('div', { class: 'kecil', style: lebih ? 'color: var(--bad)' : null }, 'kontrak ' + ang(v.vol_kontrak) + ' · disetujui sebelumnya ' +
          ang(v.terpasang_sebelum) + ' · menjadi ' + ang(jadi) + (lebih ? ' — MELEBIHI KONTRAK' : '')));
    }) : h('p', { class: 'mut' }, 'Tidak ada volume.'));

  const daftarFoto = l.foto_daftar || [];
  const fotoEl = h('section', { class: 'kartu pad' }, h('h3', {}, 'Foto (' + daftarFoto.length + ')'), h('div', { class: 'baris jempol-daftar' },
    daftarFoto.map((f) => {
      const img = h('img', { alt: f.keterangan || '', 'data-foto': f.id });
      api('lapangan.foto_unduh', { id: f.id }).then((r) => { img.src = 'data:' + r.mime + ';base64,' + r.isi; }).catch(() => {});
      img.addEventListener('click', () => { if (img.src) dialog({ judul: 'Foto', lebar: true, isi: h('img', { src: img.src, class: 'foto-besar', alt: '' }) }); });
      return h('div', { class: 'jempol-foto' }, img, f.item_id ? h('div', { class: 'kecil' }, uraianItem.get(f.item_id) || '') : null,
        f.keterangan ? h('div', { class: 'kecil mut' }, f.keterangan) : null);
    })));

  const isiAlat = (a) => [a.nama, a.jumlah ? ' × ' + a.jumlah : '', a.jam ? ' · ' + a.jam + ' jam kerja' : '', a.jam_idle ? ' · ' + a.jam_idle + ' jam diam' : '',
    a.jam_rusak ? ' · ' + a.jam_rusak + ' jam rusak' : '',
    a.hm_awal || a.hm_akhir ? ' · HM ' + (a.hm_awal || '?') + '–' + (a.hm_akhir || '?') : '', a.solar ? ' · solar ' + a.solar + ' l' : ''].join('');
  const lain = h('section', { class: 'kartu pad' },
    (l.alat || []).length ? [h('h3', {}, 'Alat'), (l.alat || []).map((a) => h('div', {}, isiAlat(a)))] : null,
    (l.bahan || []).length ? [h('h3', {}, 'Bahan datang'), (l.bahan || []).map((b) => h('div', {}, [b.nama, b.jumlah, b.satuan].filter((x) => x !== undefined && x !== null && x !== '').join(' ')))] : null,
    l.catatan ? h('p', {}, 'Catatan: ' + l.catatan) : null,
    l.kendala ? h('p', {}, 'Kendala: ' + l.kendala) : null);

  let tombol = null;
  if (bolehPeriksa) {
    const setujui = l.status === 'diajukan' ? h('button', { class: 'btn utama', type: 'button', disabled: true, id: 'lap-setujui', onclick: () => putuskan('setujui') }, 'Setujui') : null;
    const tolak = h('button', { class: 'btn bahaya', type: 'button', id: 'lap-tolak', onclick: () => putuskan('tolak') }, l.status === 'disetujui' ? 'Buka ulang (tolak)' : 'Tolak…');
    // A double tap on the previous report's button must not approve this one.
    if (setujui) setTimeout(() => { setujui.disabled = false; }, 800);
    tombol = h('div', { class: 'baris tombol-periksa' }, setujui, tolak);
    const nyalakan = (ya) => { if (setujui) setujui.disabled = !ya; tolak.disabled = !ya; };
    async function putuskan(aksi) {
      nyalakan(false);
      const kirim = (catatan) => api('lapangan.periksa', { id: l.id, aksi, catatan });
      if (aksi === 'tolak') {
        // The reason is sent from its prompt: a refusal stays there with
        // what was typed.
        const awal = l.status === 'disetujui' ? 'Dibuka ulang: ' : '';
        const t = await tanya('Tolak laporan', 'Alasan (dibaca pembuat laporan)', awal, async (c) => {
          if (c === '' || c === awal.trim()) throw new Error('Alasan wajib diisi.');
          await kirim(c);
        });
        if (t === null || t === undefined) { nyalakan(true); return; }
      } else {
        try {
          await coba(() => kirim(''));
        } catch { nyalakan(true); return; }
      }
      let semua = [];
      try { semua = (await api('lapangan.daftar', { proyek_id: pid })).laporan || []; } catch { semua = []; }
      let lanjut = null;
      for (const x of semua) {
        if (x.status !== 'diajukan' || x.diganti || x.id === l.id) continue;
        if (!lanjut || x.tanggal < lanjut.tanggal) lanjut = x;
      }
      const teks = aksi === 'setujui' ? 'Laporan disetujui; volume masuk rekap.' : 'Laporan ditolak; pembuat diminta mengirim perbaikan.';
      if (lanjut) {
        pesan(teks + ' Berikutnya: ' + tglHari(lanjut.tanggal) + ' (' + (lanjut.pembuat || '') + ').');
        location.hash = alamatTab(pid) + '/' + encodeURIComponent(lanjut.id);
      } else {
        pesan(teks + ' Semua laporan sudah diperiksa.');
        location.hash = alamatTab(pid);
      }
    }
  }
  isi.gantiIsi(h('div', { class: 'detail-lap' }, kepala, cuaca, tenaga, volume, fotoEl, lain, tombol));
}

Object.assign(LAYAR, { tabLapangan });
