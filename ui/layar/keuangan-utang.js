// ---- Finance tab: payables ---------------------------------------------------
import { boleh } from '../inti/sesi.js';
import { ang, hariIni10, rp, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { coba } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { nomorBaru } from '../inti/luring.js';
import { kartuAngka, lencanaSt } from '../inti/potongan.js';
import { dialog, formDialog, pilihan, tanya } from '../inti/dialog.js';
import { isianItemCari, itemRab } from '../inti/isian.js';
import {
  adaAngka, angka0, gabung, garis, isianSimpanan, kecil, klikBaris, merah, namaTabel, sesudah, STATUS_BON, STATUS_KAS,
  strip, tabel, tanggalIsian, teks, teksIsian,
} from './keuangan-dasar.js';

// The Utang page of the finance tab: what was received or used and not
// billed yet, the suppliers' and renters' bills with their detail and the
// request to pay one, and the wages and piecework still owed. Exports
// keuUtang.
//
// Every text from the server or a user enters the page as text (h).

const JENIS_BIAYA = { upah: 'Upah', bahan: 'Bahan', alat: 'Alat', subkon: 'Subkon / borongan', lain: 'Lain-lain' };

// "TTTT-BB-HH" plus a number of days, by the calendar.
function tambahHari(tgl, hari) {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(tgl || '');
  if (!m || !Number.isFinite(Number(hari))) return '';
  const d = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]) + Number(hari)));
  return d.getUTCFullYear() + '-' + String(d.getUTCMonth() + 1).padStart(2, '0') + '-' + String(d.getUTCDate()).padStart(2, '0');
}

/* ------------------------------------------------------------------ */
/* Payables                                                             */
/* ------------------------------------------------------------------ */
export async function keuUtang(isi, nav, sub, pid) {
  const bolehIsi = boleh('kas', 'I');
  const D = await api('utang.daftar', { proyek_id: pid });
  if (!isi.isConnected) return;
  const r = D.ringkas || {};
  const upah = D.upah_belum_dibayar || {};
  const lewat = angka0(r.lewat_tempo);
  const bagian = [h('div', { class: 'baris kartu-deret', id: 'utang-kartu' },
    kartuAngka('Sisa utang rekanan', rp(r.sisa), 'faktur tercatat, belum dibayar', 'ku-sisa'),
    kartuAngka('Lewat jatuh tempo', merah(rp(lewat), lewat !== 0), null, 'ku-lewat'),
    kartuAngka('Upah & borongan terutang', rp(upah.total), 'absensi belum dibon ' + teks(upah.absensi_belum_dibon ?? 0), 'ku-upah'))];

  const semuaPo = Array.isArray(D.belum_ditagih_po) ? D.belum_ditagih_po : [];
  // Orders whose recorded bills exceed the goods kept (received less
  // returned) stand apart: they have nothing left to bill.
  const lebih = semuaPo.filter((p) => angka0(p.lebih_tagih) > 0.5);
  const po = semuaPo.filter((p) => angka0(p.lebih_tagih) <= 0.5);
  // Each figure named as what it holds: the goods kept carry their share of
  // the shipping and the PPN; a return took its goods and their shipping
  // share off the base.
  const diterimaPo = (p) => {
    const retur = angka0(p.diretur_dpp) > 0;
    return 'barang diterima' + (retur ? ' setelah retur ' : ' ') + rp(p.diterima_nilai) +
      ' (termasuk ongkir sebanding' + (angka0(p.ppn_persen) > 0 ? ' dan PPN' : '') + ')' +
      (retur ? '; retur mengurangi DPP ' + rp(adaAngka(p.diretur_dpp_total) ? p.diretur_dpp_total : p.diretur_dpp) +
        ' (barang ' + rp(p.diretur_dpp) + ' + ongkir sebanding)' : '');
  };
  const alat = Array.isArray(D.belum_ditagih_alat) ? D.belum_ditagih_alat : [];
  if (po.length || alat.length) {
    const ujung = (label, nilai, buka) => (bolehIsi
      ? h('button', { class: 'btn kecil', type: 'button', onclick: buka }, label + ' ' + rp(nilai))
      : h('b', {}, rp(nilai)));
    bagian.push(h('div', { class: 'kartu pad', id: 'belum-ditagih' },
      h('h2', {}, 'Sudah diterima / dipakai, belum ada fakturnya'),
      po.map((p) => h('div', { class: 'baris baris-tagih', 'data-po': p.po_id },
        h('span', {}, 'PO ' + teks(p.po_nomor) + ' — ' + teks(p.pemasok) + ': ' + diterimaPo(p) + ', sudah ditagih ' + rp(p.sudah_ditagih)),
        h('span', { class: 'spasi' }), ujung('Catat faktur', p.usul_nilai, () => dialogTagihan({ po_id: p.po_id }, pid)))),
      alat.map((a) => h('div', { class: 'baris baris-tagih', 'data-alat': a.id },
        h('span', {}, 'Sewa ' + teks(a.nama) + ' — ' + teks(a.rekanan) + ': hitungan pemakaian ' + rp(a.biaya) + ', sudah ditagih ' + rp(a.ditagih)),
        h('span', { class: 'spasi' }), ujung('Catat tagihan', a.belum_ditagih, () => dialogTagihan({ alat_id: a.id }, pid))))));
  }
  if (lebih.length) {
    bagian.push(h('div', { class: 'kartu pad peringatan', id: 'lebih-ditagih' },
      h('h2', {}, 'Tagihan PO melebihi barang yang tersisa'),
      lebih.map((p) => h('div', { class: 'baris-tagih', 'data-po': p.po_id },
        h('div', {}, 'PO ' + teks(p.po_nomor) + ' — ' + teks(p.pemasok) + ': ' + diterimaPo(p) + ', sudah ditagih ' + rp(p.sudah_ditagih) + '; lebih ditagih ' + rp(p.lebih_tagih) + '.'),
        h('div', { class: 'kecil redup' }, 'Koreksi: batalkan faktur yang terlalu besar (buka fakturnya di daftar bawah) lalu catat ulang senilai barang yang tersisa; bila sudah dibayar, minta pemasok mengembalikan ' + rp(p.lebih_tagih) + ' atau memotongnya dari tagihan berikutnya.')))));
  }
  if (bolehIsi) {
    bagian.push(h('div', { class: 'baris', style: 'margin:10px 0' }, h('span', { class: 'spasi' }),
      h('button', { class: 'btn', type: 'button', id: 'tagihan-lain', onclick: () => dialogTagihan({}, pid) }, '+ Tagihan rekanan lain')));
  }
  const daftar = Array.isArray(D.utang) ? D.utang : [];
  bagian.push(tabel('tabel-utang', ['Faktur', 'Rekanan', 'Jatuh tempo', ['Nilai', 'n'], ['Dibayar', 'n'], ['Sisa', 'n']], daftar.map((u) => {
    const batal = u.status === 'batal';
    const lewatHari = adaAngka(u.lewat_hari) ? u.lewat_hari : null;
    return h('tr', klikBaris(() => detailTagihan(u, pid), { 'data-id': u.id, class: batal ? 'baris-redup' : '' }),
      h('td', {}, h('b', {}, teks(u.nomor)), kecil(gabung([jenisTagihan(u, true), batal ? 'batal' : u.lunas ? 'lunas' : null]))),
      h('td', {}, teks(u.rekanan)),
      h('td', {}, lewatHari !== null ? [h('span', { class: 'teks-merah' }, tglPendek(u.jatuh_tempo)), h('div', { class: 'kecil teks-merah' }, 'lewat ' + lewatHari + ' hari')]
        : (u.jatuh_tempo ? tglPendek(u.jatuh_tempo) : '—')),
      h('td', { class: 'n' }, rp(u.nilai)),
      h('td', { class: 'n' }, rp(u.dibayar), angka0(u.proses) !== 0 ? kecil('diajukan ' + rp(u.proses)) : null),
      h('td', { class: 'n' }, rp(u.sisa)));
  }), 'Belum ada tagihan rekanan.'));

  const bon = Array.isArray(upah.bon) ? upah.bon : [];
  const opname = Array.isArray(upah.opname) ? upah.opname : [];
  if (bon.length || opname.length) {
    const baris = (label, nilai) => h('div', { class: 'baris-bpjs' }, h('span', {}, label), h('span', { class: 'n' }, rp(nilai)));
    bagian.push(h('div', { class: 'kartu pad', id: 'upah-belum-dibayar' },
      h('h2', {}, 'Upah & borongan belum dibayar'),
      bon.map((b) => baris('Bon upah ' + teks(b.nomor) + ' (s.d. ' + tglPendek(b.sd) + ') — ' +
        (Object.hasOwn(STATUS_BON, b.status) ? STATUS_BON[b.status][0] : teks(b.status)), b.dibayar)),
      opname.map((o) => baris('Opname ' + teks(o.nomor) + ' ' + teks(o.borongan) + ' — ' + teks(o.rekanan), o.tagihan))));
  }
  bagian.push(h('p', { class: 'bantu' }, 'PPN masukan proyek ber-PPN (perusahaan PKP) dapat dikreditkan (UU PPN Ps. 9) — tidak dihitung sebagai biaya di laporan laba.'));
  isi.gantiIsi(...bagian);
}

// "PO 012", "sewa Excavator" or the cost kind; the detail writes "Sewa".
function jenisTagihan(u, daftar) {
  if (u.jenis === 'po') return 'PO ' + teks(u.po_nomor);
  if (u.jenis === 'sewa') return (daftar ? 'sewa ' : 'Sewa ') + teks(u.alat);
  return namaTabel(JENIS_BIAYA, u.kategori);
}

async function dialogTagihan({ po_id: poId, alat_id: alatId }, pid) {
  const jenis = poId ? 'po' : alatId ? 'sewa' : 'lain';
  let pemasok, U = {};
  try {
    [pemasok, U] = await coba(() => Promise.all([api('pengadaan.pemasok'),
      jenis === 'lain' ? {} : api('utang.usul', poId ? { po_id: poId } : { alat_id: alatId })]));
  } catch { return; }
  const rekanan = (Array.isArray(pemasok) ? pemasok : (pemasok && pemasok.pemasok) || []).filter((p) => p.aktif !== false);
  U = U || {};
  const tanggal = tanggalIsian('tanggal', hariIni10());
  const tempo = tanggalIsian('jatuh_tempo', '');
  const tempoHari = adaAngka(U.tempo_hari) ? U.tempo_hari : null;
  const isiTempo = () => { if (tempoHari !== null) tempo.value = tambahHari(tanggal.value, tempoHari); };
  tanggal.addEventListener('change', isiTempo);
  tanggal.addEventListener('input', isiTempo);
  isiTempo();
  const dpp = isianSimpanan('dpp', adaAngka(U.usul_dpp) ? U.usul_dpp : 0, { tampilNol: true });
  const ppn = isianSimpanan('ppn', adaAngka(U.usul_ppn) ? U.usul_ppn : 0, { tampilNol: true });
  let bantuDpp = null;
  if (U.diterima_dpp !== undefined && U.diterima_dpp !== null) {
    bantuDpp = 'Usulan = barang diterima' + (angka0(U.diretur_dpp) > 0 ? ' setelah retur' : '') + ' ' + rp(U.diterima_dpp) +
      ' (DPP, sudah termasuk ongkir sebanding) − sudah ditagih. Total PO ' + rp(U.total_po) + '.';
  } else if (U.usul_dpp !== undefined && U.usul_dpp !== null) {
    bantuDpp = 'Usulan = hitungan pemakaian alat ' + rp(U.biaya) + ' − sudah ditagih ' + rp(U.ditagih) + '.';
  }
  const medan = [];
  if (jenis === 'lain') {
    medan.push(['rekanan_id', 'Rekanan', pilihan('rekanan_id', [['', '— pilih —'], ...rekanan.map((p) => [p.id, teks(p.nama)])])],
      ['kategori', 'Jenis biaya', pilihan('kategori', Object.entries(JENIS_BIAYA), 'lain')],
      // Chosen by search: a project may hold thousands of work items.
      ['item_id', 'Pekerjaan (opsional)', isianItemCari({ judul: 'Pekerjaan', items: itemRab() })]);
  }
  medan.push(['nomor', 'Nomor faktur / nota', teksIsian('nomor', '')],
    ['tanggal', 'Tanggal faktur', tanggal],
    ['jatuh_tempo', 'Jatuh tempo', tempo, tempoHari !== null ? 'Dari syarat PO: tempo ' + tempoHari + ' hari.' : 'Kosongkan bila tunai.'],
    ['dpp', 'Nilai sebelum PPN (DPP)', dpp, bantuDpp],
    ['ppn', 'PPN (Rp)', ppn, adaAngka(U.ppn_persen) ? 'PPN PO ' + ang(U.ppn_persen, 2) + '%.' : '0 bila rekanan bukan PKP.'],
    ['keterangan', 'Keterangan', teksIsian('keterangan', ''),
      adaAngka(U.diterima_nilai) && adaAngka(U.total_po) && U.diterima_nilai > U.total_po + 0.5
        ? 'Barang diterima ' + rp(U.diterima_nilai) + ' melebihi total PO: tagihan di atas nilai PO wajib diberi keterangan.' : null]);
  const judul = jenis === 'po' ? 'Tagihan pemasok — ' + teks(U.po_nomor) + ' (' + teks(U.pemasok) + ')'
    : jenis === 'sewa' ? 'Tagihan sewa — ' + teks(U.nama) + ' (' + teks(U.rekanan) + ')' : 'Tagihan rekanan lain';
  const id = nomorBaru('ut');
  const r = await formDialog(judul, medan, 'Simpan tagihan', false, (v) => api('utang.simpan', {
    ...v, dpp: dpp.nilaiKirim('Nilai sebelum PPN (DPP)'), ppn: ppn.nilaiKirim('PPN'),
    proyek_id: pid, id, jenis, po_id: poId || null, alat_id: alatId || null, _baru: true,
  }));
  if (r) sesudah(r.sudah ? 'Tagihan ini sudah tercatat sebelumnya.' : 'Tagihan ' + rp(r.nilai) + ' dicatat.', r.peringatan);
}

function detailTagihan(u, pid) {
  const bolehIsi = boleh('kas', 'I');
  const aktif = u.status === 'aktif';
  const bisaBayar = angka0(u.sisa) - angka0(u.proses);
  const bayar = Array.isArray(u.pembayaran) ? u.pembayaran : [];
  const tombol = [{ label: 'Tutup', aksi: (t) => t() }];
  if (bolehIsi && aktif && bisaBayar > 0.5) {
    tombol.push({ label: 'Ajukan pembayaran…', kelas: 'utama', aksi: (t) => { t(); ajukanBayar(u, pid); } });
  }
  if (bolehIsi && aktif && angka0(u.dibayar) === 0 && angka0(u.proses) === 0) {
    tombol.push({
      label: 'Batalkan tagihan…', kelas: 'bahaya', aksi: (t) => tanya('Batalkan tagihan', 'Alasan', '', async (c) => {
        if (!c) return;
        await api('utang.batal', { id: u.id, catatan: c });
        t();
        await sesudah('Tagihan dibatalkan.');
      }),
    });
  }
  dialog({
    judul: 'Tagihan ' + teks(u.nomor) + ' — ' + teks(u.rekanan),
    isi: [h('div', { class: 'rincian-kas' },
      garis('Jenis', jenisTagihan(u, false)), garis('Tanggal', tglPendek(u.tanggal)),
      garis('Jatuh tempo', u.jatuh_tempo ? tglPendek(u.jatuh_tempo) : ''), garis('DPP', rp(u.dpp)), garis('PPN', rp(u.ppn)),
      garis('Nilai', rp(u.nilai)), garis('Sudah dibayar', rp(u.dibayar)), garis('Sedang diajukan', rp(u.proses)),
      garis('Sisa', rp(u.sisa)), garis('Keterangan', u.keterangan)),
    u.status_catatan ? h('p', { class: 'teks-merah' }, teks(u.status_catatan)) : null,
    bayar.length ? h('div', { class: 'pembayaran-utang' }, h('h3', {}, 'Pembayaran'),
      bayar.map((k) => h('div', { class: 'baris-bpjs' }, h('span', {}, tglPendek(k.tanggal) + ' · ' + strip(k.nomor) + ' '),
        lencanaSt(STATUS_KAS, k.status), h('span', { class: 'n' }, rp(k.nilai))))) : null],
    tombol,
  });
}

async function ajukanBayar(u, pid) {
  const usul = Math.round((angka0(u.sisa) - angka0(u.proses)) * 100) / 100;
  const nilai = isianSimpanan('nilai', usul, { tampilNol: true });
  const id = nomorBaru('kas');
  const bantu = 'Sisa tagihan ' + rp(u.sisa) + (angka0(u.proses) !== 0 ? ', sedang diajukan ' + rp(u.proses) : '') + '.';
  const r = await formDialog('Ajukan pembayaran ' + teks(u.nomor) + ' — ' + teks(u.rekanan), [
    ['nilai', 'Nilai dibayar (Rp)', nilai, bantu],
    ['tanggal', 'Tanggal pengajuan', tanggalIsian('tanggal', hariIni10())],
  ], 'Ajukan', false, (v) => api('kas.simpan', {
    ...v, nilai: nilai.nilaiKirim('Nilai dibayar'), id, arah: 'keluar', kategori: 'utang', utang_id: u.id, proyek_id: pid,
    pihak: teks(u.rekanan), keterangan: 'Bayar ' + teks(u.nomor) + ' ' + teks(u.rekanan),
  }));
  if (r) sesudah('Pengajuan pembayaran dibuat — menunggu persetujuan.', r.peringatan);
}
