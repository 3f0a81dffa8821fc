// ---- Finance tab: cash page, accounts, voucher dialog, printed voucher ------
import { boleh, SAYA } from '../inti/sesi.js';
import { hariIni10, rp, rpSen, tglID, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kecilkanFoto, nomorBaru } from '../inti/luring.js';
import { lencanaSt } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { beritahu, dialog, formDialog, pilihan, tanya } from '../inti/dialog.js';
import { isianRp } from '../inti/isian.js';
import { kolomTtd, lembar, siapCetak } from '../inti/cetak.js';
import {
  alamatKeu, angka0, bolehSetujui, gabung, garis, idE, isianSimpanan, JENIS_REK, kecil, klikBaris, merah, namaTabel,
  pidAktif, sesudah, STATUS_KAS, strip, tabel, tanggalIsian, teks, teksIsian,
} from './keuangan-dasar.js';

// The Kas page of the finance tab: the project's vouchers, the company
// accounts panel with each account's cash book, the dialogs of a new
// voucher and of an account, the dialog of one voucher with its workflow
// (and the receipt photo sent again for a petty-cash bon), and the printed
// cash voucher (#/proyek/{id}/cetak-kas/{voucher id}; the amount in words
// comes from the server, as on every document). Exports keuKas,
// dialogKas, tombolFotoUlang, idFoto and halamanCetakKas.
//
// Every text from the server or a user enters the page as text (h).

// The accounts panel stays as the user left it while the page redraws.
const PANEL_REKENING = new Set();
const namaRekening = (r) => teks(r.nama) + ' (' + namaTabel(JENIS_REK, r.jenis) + ') — saldo ' + rp(r.saldo);
const rekeningOperasi = (daftar) => daftar.filter((r) => r.aktif && r.jenis !== 'kas_kecil');

export async function keuKas(isi, nav, sub, pid) {
  const bolehIsi = boleh('kas', 'I');
  const [D, RK] = await Promise.all([api('kas.daftar', { proyek_id: pid }), api('kas.rekening')]);
  if (!isi.isConnected) return;
  const semua = Array.isArray(RK && RK.rekening) ? RK.rekening : [];
  const pengguna = Array.isArray(RK && RK.pengguna) ? RK.pengguna : [];
  if (sub[0] === 'rekening') PANEL_REKENING.add(pid);
  const panel = h('div', { id: 'panel-rekening', hidden: !PANEL_REKENING.has(pid) }, panelRekening(semua, pengguna, pid, bolehIsi));
  const baru = (arah) => dialogKasBaru(arah, D, semua, pid);
  const alat = h('div', { class: 'baris alat-kas', style: 'margin-bottom:10px' },
    h('span', { class: 'redup' }, 'Transaksi kas proyek ini (masuk, pengajuan pembayaran, pindah kas, bon kas kecil).'),
    h('span', { class: 'spasi' }),
    h('button', {
      class: 'btn', type: 'button', id: 'tombol-rekening', 'data-baca': true, onclick: () => {
        panel.hidden = !panel.hidden;
        if (panel.hidden) PANEL_REKENING.delete(pid); else PANEL_REKENING.add(pid);
      },
    }, 'Rekening'),
    bolehIsi ? [
      h('button', { class: 'btn', type: 'button', id: 'kas-pindah', onclick: () => baru('pindah') }, 'Pindah kas'),
      h('button', { class: 'btn', type: 'button', id: 'kas-masuk', onclick: () => baru('masuk') }, '+ Kas masuk'),
      h('button', { class: 'btn utama', type: 'button', id: 'kas-keluar', onclick: () => baru('keluar') }, '+ Pengajuan pembayaran'),
    ] : null);
  isi.gantiIsi(alat, panel, tabelKas(Array.isArray(D.kas) ? D.kas : [], pid));
}

// `ganti_id` links a paid voucher to the mirror that reversed it, and a
// rejected bon to the bon that corrected it.
const dibalik = (k) => k.status === 'dibayar' && !!k.ganti_id;
function uraianKas(k) {
  const tanda = dibalik(k) ? 'dibalik' : k.status === 'ditolak' && k.ganti_id ? 'sudah diperbaiki' : null;
  const bawah = gabung([k.keterangan ? teks(k.kategori_nama) : null, k.pihak, k.pekerjaan,
    k.sumber === 'bon_kk' ? 'bon kas kecil ' + teks(k.pembuat) : null, tanda, k.status_catatan]);
  return [h('b', {}, teks(k.keterangan || k.kategori_nama)), bawah ? kecil(bawah) : null];
}
// A project's vouchers may run into thousands: drawn in slices as they
// come into view.
function tabelKas(daftar, pid) {
  const baris = (k) => {
    const pindah = k.arah === 'pindah';
    const redup = k.ganti_id || k.sumber === 'balik';
    return h('tr', klikBaris(() => dialogKas(k.id, pid), { 'data-id': k.id, class: redup ? 'baris-redup' : '' }),
      h('td', { class: 'tgl' }, tglPendek(k.tanggal)),
      h('td', {}, k.nomor || '—'),
      h('td', {}, uraianKas(k)),
      h('td', {}, pindah ? teks(k.rekening) + ' → ' + teks(k.rekening_ke_nama)
        : (k.rekening ? teks(k.rekening) : h('span', { class: 'teks-merah' }, 'belum ditentukan'))),
      h('td', {}, lencanaSt(STATUS_KAS, k.status)),
      h('td', { class: 'n' }, k.arah === 'masuk' ? rp(k.nilai) : ''),
      h('td', { class: 'n' + (pindah ? ' redup' : '') }, k.arah === 'masuk' ? '' : rp(k.nilai)));
  };
  // What a voucher's row shows, for the browser's find over rows not drawn yet.
  const teksBaris = (k) => [tglPendek(k.tanggal), k.nomor, k.keterangan, k.kategori_nama, k.pihak, k.pekerjaan, k.rekening,
    k.rekening_ke_nama, (STATUS_KAS[k.status] || [k.status])[0], rp(k.nilai)].map(teks).join(' ');
  return tabel('tabel-kas', ['Tanggal', 'Nomor', 'Uraian', 'Rekening', 'Status', ['Masuk', 'n'], ['Keluar', 'n']],
    daftar.length ? [daftarBertahap(daftar, baris, { teks: teksBaris }).isi] : [], 'Belum ada transaksi kas untuk proyek ini.');
}

function panelRekening(semua, pengguna, pid, bolehIsi) {
  const baris = semua.map((r) => h('tr', { 'data-id': r.id, class: r.aktif ? null : 'baris-redup' },
    h('td', {}, h('b', {}, teks(r.nama)), r.nomor ? kecil(gabung([r.bank, r.nomor])) : null),
    h('td', {}, namaTabel(JENIS_REK, r.jenis), r.jenis === 'kas_kecil' && r.proyek ? kecil(teks(r.proyek)) : null),
    h('td', {}, teks(r.pemegang)),
    h('td', { class: 'n' }, merah(rp(r.saldo), angka0(r.saldo) < 0)),
    h('td', { class: 'aksi' },
      h('button', { class: 'btn kecil', type: 'button', 'data-baca': true, onclick: () => bukuKas(r) }, 'Buku kas'),
      bolehIsi ? ' ' : null,
      bolehIsi ? h('button', { class: 'btn kecil', type: 'button', onclick: () => dialogRekening(r, pengguna, pid) }, 'Ubah') : null)));
  return h('div', { class: 'kartu pad', id: 'kartu-rekening' },
    h('h2', {}, 'Rekening perusahaan'),
    tabel('tabel-rekening', ['Rekening', 'Jenis', 'Pemegang', ['Saldo', 'n'], ''], baris, 'Belum ada rekening.'),
    bolehIsi ? h('div', { class: 'baris', style: 'margin-top:8px' },
      h('button', { class: 'btn', type: 'button', id: 'rekening-baru', onclick: () => dialogRekening(null, pengguna, pid) }, '+ Rekening')) : null);
}

async function bukuKas(r) {
  let D;
  try { D = await coba(() => api('kas.daftar', { rekening_id: r.id })); } catch { return; }
  const rek = D.rekening || r;
  // Drawn in slices, like the vouchers: a year's book holds thousands.
  const dibayar = (Array.isArray(D.kas) ? D.kas : []).filter((k) => k.status === 'dibayar');
  // The opening balance stands before every row: a date of it later than
  // the first row's is not shown there.
  const tglAwal = rek.saldo_tanggal && dibayar.length && String(dibayar[0].tanggal) < String(rek.saldo_tanggal) ? null : rek.saldo_tanggal;
  const saldoAwal = h('tr', { class: 'saldo-awal' }, h('td', { class: 'tgl' }, tglPendek(tglAwal)), h('td', {}, ''),
    h('td', {}, 'Saldo awal'), h('td', { class: 'n' }, ''), h('td', { class: 'n' }, ''), h('td', { class: 'n' }, rpSen(rek.saldo_awal)));
  // Amounts to the sen, as the ledger shows the account; another
  // project's voucher (for a user who sees only some) is "Proyek lain".
  const baris = (k) => {
    const m = angka0(k.mutasi);
    return h('tr', { 'data-id': k.id, class: k.proyek_lain ? 'proyek-lain' : null },
      h('td', { class: 'tgl' }, tglPendek(k.tanggal)),
      h('td', {}, teks(k.nomor)),
      h('td', {}, k.keterangan ? teks(k.keterangan) : teks(k.kategori_nama) + (k.pihak ? ' — ' + teks(k.pihak) : '')),
      h('td', { class: 'n' }, m > 0 ? rpSen(m) : ''),
      h('td', { class: 'n' }, m < 0 ? rpSen(-m) : ''),
      h('td', { class: 'n' }, merah(rpSen(k.saldo), angka0(k.saldo) < 0)));
  };
  dialog({
    judul: 'Buku kas ' + teks(rek.nama), lebar: true,
    isi: tabel('tabel-buku-kas', ['Tanggal', 'Nomor', 'Uraian', ['Masuk', 'n'], ['Keluar', 'n'], ['Saldo', 'n']],
      [saldoAwal, daftarBertahap(dibayar, baris, {
        teks: (k) => [tglPendek(k.tanggal), k.nomor, k.keterangan, k.kategori_nama, k.pihak, rpSen(Math.abs(angka0(k.mutasi))), rpSen(k.saldo)].map(teks).join(' '),
      }).isi], ''),
    tombol: [{ label: 'Tutup', aksi: (t) => t() }],
  });
}

function dialogKasBaru(arah, D, semua, pid) {
  const operasi = rekeningOperasi(semua);
  if ((arah === 'masuk' || arah === 'pindah') && !operasi.length) {
    beritahu('Belum ada rekening', 'Tambah rekening bank/kas kantor dulu (tombol Rekening).');
    return;
  }
  const aktif = semua.filter((r) => r.aktif);
  const medan = [];
  let judul;
  if (arah === 'pindah') {
    judul = 'Pindah kas antar rekening';
    const kk = aktif.find((r) => r.jenis === 'kas_kecil' && r.proyek_id === pid);
    medan.push(['rekening_id', 'Dari rekening', pilihan('rekening_id', aktif.map((r) => [r.id, namaRekening(r)]))],
      ['rekening_ke', 'Ke rekening', pilihan('rekening_ke', aktif.map((r) => [r.id, namaRekening(r)]), kk ? kk.id : '')]);
  } else if (arah === 'masuk') {
    judul = 'Kas masuk';
    medan.push(['rekening_id', 'Masuk ke rekening', pilihan('rekening_id', operasi.map((r) => [r.id, namaRekening(r)]))],
      ['kategori', 'Jenis', pilihan('kategori', (D.kategori_masuk || []).map((k) => [k.kode, k.nama]))]);
  } else {
    judul = 'Pengajuan pembayaran';
    medan.push(['kategori', 'Untuk', pilihan('kategori', (D.kategori_keluar || []).filter((k) => k.kode !== 'utang').map((k) => [k.kode, k.nama]), 'lain'),
      'Pembayaran tagihan rekanan (PO / sewa) dari menu Utang; upah dari bon upah.'],
    ['pihak', 'Dibayar kepada', teksIsian('pihak', '')]);
  }
  medan.push(['tanggal', 'Tanggal', tanggalIsian('tanggal', hariIni10())],
    ['nilai', 'Nilai (Rp)', isianRp('nilai', '')],
    ['keterangan', 'Keterangan', teksIsian('keterangan', '', arah === 'pindah' ? { placeholder: 'mis. isi kas kecil minggu ke-2' } : {})],
    ['bukti', 'Nomor bukti / nota', teksIsian('bukti', '')]);
  const id = nomorBaru('kas');
  formDialog(judul, medan, 'Simpan', false, async (v) => {
    angkaIsian(medan.find((m) => m[0] === 'nilai')[2], 'Nilai');
    return api('kas.simpan', { ...v, id, arah, proyek_id: pid });
  }).then((r) => {
    if (!r) return;
    const teksPesan = arah === 'keluar' ? 'Pengajuan pembayaran dibuat — menunggu persetujuan.'
      : r.sudah ? 'Transaksi ini sudah tercatat sebelumnya.' : 'Tercatat ' + teks(r.nomor) + '.';
    sesudah(teksPesan, r.peringatan);
  });
}

function dialogRekening(r, pengguna, pid) {
  const baru = !r;
  const jenis = pilihan('jenis', [['bank', 'Bank'], ['kas', 'Kas kantor (tunai)'], ['kas_kecil', 'Kas kecil proyek ini (dipegang satu orang)']], r ? r.jenis : 'bank');
  // The kind of a stored account never changes.
  if (!baru) jenis.disabled = true;
  const saldo = isianSimpanan('saldo_awal', r ? r.saldo_awal : null, { tampilNol: true });
  const aktif = h('input', { type: 'checkbox', name: 'aktif', checked: r ? r.aktif !== false : true });
  const medan = [
    ['nama', 'Nama rekening', teksIsian('nama', r ? r.nama : '', { placeholder: 'mis. BRI Giro proyek, Kas kantor' })],
    ['jenis', 'Jenis', jenis],
    ['bank', 'Bank', teksIsian('bank', r ? r.bank : '')],
    ['nomor', 'Nomor rekening', teksIsian('nomor', r ? r.nomor : '')],
    ['pemegang_id', 'Pemegang kas kecil', pilihan('pemegang_id', [['', '—'], ...pengguna.map((u) => [u.id, teks(u.nama)])], r ? r.pemegang_id : ''),
      'Hanya untuk kas kecil: orang ini mencatat bon dari HP.'],
    ['saldo_awal', 'Saldo awal (Rp)', saldo, 'Bank/kas kantor: saldo pada tanggal di bawah. Kas kecil diisi lewat Pindah kas.'],
    ['saldo_tanggal', 'Tanggal saldo awal', tanggalIsian('saldo_tanggal', r ? r.saldo_tanggal || '' : hariIni10())],
  ];
  if (!baru) medan.push(['aktif', 'Aktif', aktif]);
  const id = r ? r.id : nomorBaru('rek');
  formDialog(baru ? 'Rekening baru' : 'Ubah rekening', medan, 'Simpan', false, async (v) => {
    const kirim = { ...v, id, saldo_awal: saldo.nilaiKirim('Saldo awal') };
    // A stored petty cash keeps its own project: editing it from
    // another project's page must not move it there.
    if (v.jenis === 'kas_kecil') kirim.proyek_id = r && r.proyek_id ? r.proyek_id : pid;
    else kirim.proyek_id = null;
    return api('kas.rekening_simpan', kirim);
  }).then((x) => { if (x) sesudah('Rekening disimpan.'); });
}

/* ------------------------------------------------------------------ */
/* Voucher dialog                                                       */
/* ------------------------------------------------------------------ */
function judulKas(k) {
  const j = k.sumber === 'bon_kk' ? 'Bon kas kecil' : k.arah === 'masuk' ? 'Kas masuk' : k.arah === 'pindah' ? 'Pindah kas' : 'Kas keluar';
  return j + (k.nomor ? ' ' + k.nomor : '');
}
async function pilihRekeningBayar() {
  const RK = await coba(() => api('kas.rekening'));
  return rekeningOperasi(Array.isArray(RK && RK.rekening) ? RK.rekening : []);
}

export async function dialogKas(id, pid, selesai = sesudah) {
  let k;
  try { k = await coba(() => api('kas.baca', { id })); } catch { return; }
  pid = pid || k.proyek_id || pidAktif();
  const bon = k.sumber === 'bon_kk';
  const pindah = k.arah === 'pindah';
  const bolehIsi = boleh('kas', 'I');
  const setuju = bolehSetujui('kas', 'kas');
  const foto = h('div', { class: 'foto-kas' });
  const badan = [
    h('div', { style: 'margin-bottom:8px' }, lencanaSt(STATUS_KAS, k.status)),
    h('div', { class: 'rincian-kas' },
      garis('Nilai', rp(k.nilai)), garis('Tanggal', tglPendek(k.tanggal)), garis('Kategori', k.kategori_nama || k.kategori),
      garis('Rekening', pindah ? teks(k.rekening) + ' → ' + teks(k.rekening_ke_nama) : k.rekening),
      k.pihak ? garis('Kepada / dari', k.pihak) : null,
      k.pekerjaan ? garis('Pekerjaan', k.pekerjaan) : null,
      garis('Keterangan', k.keterangan),
      k.bukti ? garis('Bukti', k.bukti) : null,
      garis('Dibuat', k.pembuat),
      k.setuju_oleh ? garis(k.status === 'ditolak' ? 'Diperiksa' : 'Disetujui', k.setuju_oleh) : null),
    k.status_catatan ? h('p', { class: 'teks-merah' }, teks(k.status_catatan)) : null,
    foto,
    bon && k.status === 'diajukan' && angka0(k.foto) === 0 && SAYA && String(k.pembuat_id) === String(SAYA.id)
      ? h('p', {}, tombolFotoUlang(k, async () => { if (d) d.tutup(); await selesai('Foto nota terkirim.'); })) : null,
    k.status === 'dibayar' && !pindah
      ? h('p', {}, h('a', { href: '#/proyek/' + idE(pid) + '/cetak-kas/' + idE(k.id), id: 'cetak-bukti-kas' }, 'Cetak bukti kas')) : null,
  ];
  if (angka0(k.foto) > 0) {
    api('kas.foto', { kas_id: k.id }).then((daftar) => {
      foto.gantiIsi(...(Array.isArray(daftar) ? daftar : []).map((f) =>
        h('img', { src: 'data:' + teks(f.mime) + ';base64,' + teks(f.data), alt: 'Foto nota', style: 'max-height:260px; max-width:100%' })));
    }).catch(() => {});
  }
  let d;
  const ubah = async (aksi, tambahan, teksPesan) => {
    const r = await api('kas.status', { id: k.id, aksi, ...tambahan });
    if (d) d.tutup();
    await selesai(teksPesan, r && r.peringatan);
    return r;
  };
  const alasan = (judul, label, aksi, teksPesan, wajib) => tanya(judul, label, '', async (t) => {
    if (!t) {
      if (wajib) throw new Error('Alasan wajib diisi.');
      return;
    }
    await ubah(aksi, { catatan: t }, teksPesan);
  });
  const tombol = [{ label: 'Tutup', aksi: (t) => t() }];
  if (k.status === 'diajukan' && setuju) {
    tombol.push({ label: 'Tolak…', aksi: () => alasan('Tolak pengajuan', 'Alasan', 'tolak', 'Ditolak.', true) });
    tombol.push({
      label: 'Setujui', kelas: 'utama', aksi: async () => {
        try {
          await ubah('setujui', {}, bon ? 'Bon disetujui (tercatat keluar dari kas kecil).' : 'Disetujui.');
        } catch (e) {
          if (e.bentrok || e.sesi) return;
          // A refusal (someone was first, a limit) leaves this voucher as the
          // server holds it: the list is drawn again under the refusal.
          if (!e.putus) { d.tutup(); await selesai(); }
          pesan(e.message || String(e), true);
        }
      },
    });
  }
  if ((k.status === 'diajukan' || k.status === 'disetujui') && bolehIsi && !bon) {
    tombol.push({ label: 'Batalkan…', aksi: () => alasan('Batalkan pengajuan', 'Alasan', 'batal', 'Dibatalkan.', false) });
  }
  if (k.status === 'disetujui' && bolehIsi) {
    tombol.push({
      label: 'Catat dibayar…', kelas: 'utama', aksi: async () => {
        d.tutup();
        let rek;
        try { rek = await pilihRekeningBayar(); } catch { return; }
        formDialog('Pembayaran', [
          ['rekening_id', 'Dari rekening', pilihan('rekening_id', rek.map((r) => [r.id, teks(r.nama) + ' — saldo ' + rp(r.saldo)]), k.rekening_id)],
          ['tanggal', 'Tanggal dibayar', tanggalIsian('tanggal', hariIni10())],
          ['bukti', 'Nomor bukti transfer / kuitansi', teksIsian('bukti', k.bukti)],
        ], 'Catat dibayar', false, (v) => ubah('bayar', v, 'Pembayaran dicatat.'));
      },
    });
  }
  if (k.status === 'dibayar' && k.sumber === 'termin' && bolehIsi) {
    tombol.push({
      label: 'Ubah rekening…', aksi: async () => {
        d.tutup();
        let rek;
        try { rek = await pilihRekeningBayar(); } catch { return; }
        formDialog('Rekening penerimaan termin', [
          ['rekening_id', 'Rekening', pilihan('rekening_id', rek.map((r) => [r.id, teks(r.nama)]), k.rekening_id)],
        ], 'Simpan', false, (v) => ubah('rekening', v, 'Rekening diubah.'));
      },
    });
  }
  if (k.status === 'dibayar' && !k.ganti_id && k.sumber !== 'balik' && k.sumber !== 'termin' && boleh('kas', 'S')) {
    tombol.push({
      label: 'Balik transaksi…', kelas: 'bahaya',
      aksi: () => alasan('Balik transaksi yang sudah dibayar', 'Alasan (tercatat; transaksi pembalik dibuat hari ini)', 'balik', 'Transaksi dibalik.', false),
    });
  }
  d = dialog({ judul: judulKas(k), isi: badan, tombol });
}

export const idFoto = (bonId) => String(bonId).slice(0, 40) + '-f';
// A receipt photo that failed after its bon was stored is sent again by
// its maker, from the bon's row or from the opened bon.
export function tombolFotoUlang(k, lanjut) {
  const berkas = h('input', {
    type: 'file', accept: 'image/*', capture: 'environment', hidden: true, 'data-foto-ulang': k.id, onchange: async () => {
      const f = berkas.files && berkas.files[0];
      berkas.value = '';
      if (!f) return;
      if (f.type && !f.type.startsWith('image/')) { pesan('Itu bukan foto. Pilih foto nota.', true); return; }
      let foto;
      try { foto = await kecilkanFoto(f); } catch {
        pesan('Foto tidak terbaca (HEIC iPhone? ubah Kamera › Format ke "Paling Kompatibel").', true);
        return;
      }
      try {
        await coba(() => api('kaskecil.foto', { kas_id: k.id, id: idFoto(k.id), mime: 'image/jpeg', data: foto.b64 }));
      } catch { return; }
      await lanjut();
    },
  });
  return [h('button', { class: 'btn kecil', type: 'button', onclick: () => berkas.click() }, 'Kirim foto nota'), berkas];
}

/* ------------------------------------------------------------------ */
/* Printed cash voucher                                                 */
/* ------------------------------------------------------------------ */
const judulBukti = (k) => (k.arah === 'masuk' ? 'BUKTI KAS MASUK' : 'BUKTI KAS KELUAR');
// A paid voucher that was reversed, and the mirror that reversed it, each
// print as what they are, naming the other: neither reads as a valid
// payment or receipt of its own.

export async function halamanCetakKas(pid, kasId) {
  const id = (() => { try { return decodeURIComponent(kasId || ''); } catch { return kasId || ''; } })();
  let c, k, pasangan = null;
  try {
    [c, k] = await Promise.all([siapCetak(pid, 'Cetak bukti kas'), coba(() => api('kas.baca', { id }))]);
    const pasanganId = dibalik(k) ? k.ganti_id : k.sumber === 'balik' ? k.balik_dari : null;
    if (pasanganId) pasangan = await coba(() => api('kas.baca', { id: pasanganId }));
  } catch { return; }
  const pr = c.proyek || {};
  const masuk = k.arah === 'masuk';
  const pembalik = k.sumber === 'balik' && pasangan;
  // No line for a party nobody named (an income typed in has no payer
  // field): a dash there reads as a payer called "—".
  const adaPihak = String(k.pihak ?? '').trim() !== '';
  const baris = [
    adaPihak ? [pembalik ? 'Pihak' : masuk ? 'Diterima dari' : 'Dibayar kepada', strip(k.pihak)] : null,
    ['Untuk', teks(k.keterangan || k.kategori_nama)],
    ['Kategori', teks(k.kategori_nama || k.kategori)],
    k.pekerjaan ? ['Pekerjaan', teks(k.pekerjaan)] : null,
    k.bukti ? ['Nomor bukti', teks(k.bukti)] : null,
    ['Jumlah', h('b', {}, rp(k.nilai))],
  ].filter(Boolean);
  const nomorTanggal = (x) => teks(x.nomor) + ' tanggal ' + tglID(x.tanggal);
  const ttd = (peran, nama) => kolomTtd(peran, teks(c.pt && c.pt.nama), nama, '', { kecil: true });
  const kepala = [['Nomor', k.nomor], ['Tanggal', tglID(k.tanggal)], ['Rekening', k.rekening], ['Proyek', pr.nama]];
  let cap = null;
  if (pembalik) {
    kepala.splice(1, 0, ['Membalik', nomorTanggal(pasangan)]);
  } else if (dibalik(k) && pasangan) {
    kepala.splice(1, 0, ['Dibalik dengan', nomorTanggal(pasangan)]);
    cap = h('div', { id: 'cap-dibalik', style: 'border:3px solid #b91c1c; color:#b91c1c; padding:6px 12px; margin:10px 0; font-weight:bold; text-align:center' },
      h('div', { style: 'font-size:1.6em; letter-spacing:.2em' }, 'DIBALIK'),
      h('div', {}, 'Pembayaran ini dibatalkan dengan ' + nomorTanggal(pasangan) + '; bukti ini tidak berlaku.'),
      k.status_catatan ? h('div', { class: 'kecil' }, teks(k.status_catatan)) : null);
  }
  const sheet = lembar('kas', [
    c.kop(pembalik ? 'PEMBALIKAN ' + judulBukti(pasangan) : judulBukti(k), kepala),
    cap,
    h('table', { class: 'ct tabel-bukti-kas', id: 'bukti-kas' },
      h('tbody', {}, baris.map(([l, v]) => h('tr', {}, h('td', { style: 'width:30%' }, l), h('td', {}, v))))),
    h('p', { id: 'terbilang-kas' }, 'Terbilang: ', h('i', {}, teks(k.terbilang))),
    h('div', { class: 'ttd-deret', style: 'grid-template-columns:repeat(3, 1fr)' },
      ttd('Dibuat', teks(k.pembuat)),
      ttd('Disetujui', k.setuju_oleh ? teks(k.setuju_oleh) : ''),
      ttd(pembalik ? 'Diperiksa' : masuk ? 'Diterima' : 'Penerima', '')),
  ]);
  c.halaman(alamatKeu(pr.id ?? pid, 'kas'), teks(k.nomor), [sheet]);
}
