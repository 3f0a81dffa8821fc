// ---- Billing: one bill's page, its workflow, items, deductions and taxes ----
import { boleh } from '../inti/sesi.js';
import { ang, angkaAtau0, bacaAngkaID, hariIni10, pct, rp, rp2, rpKurang, rpSelisih, sebutItem, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, kirimIsian, periksaAngka, pesan, tombolIsian } from '../inti/pesan.js';
import { api, bacaRentang } from '../inti/api.js';
import { kotakTabel } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { gambarUlangDiTempat, pindahBerikut } from '../inti/tempat.js';
import { formDialog, kirimForm, konfirmasi, pilihan, tanya } from '../inti/dialog.js';
import { isianRp } from '../inti/isian.js';
import { P, pergiTanpaTanya, rute } from '../inti/rute.js';
import { segarkanLayar } from '../inti/revisi.js';
import { adaAngka, argBaca, BARIS_AWAL, BARIS_PER, cekPotongan, idE, kotakMerah, labelTermin, lencanaTag, namaTag, teks } from './termin-dasar.js';

// The page of one bill (#/proyek/{id}/termin/{bill id}): its workflow
// actions, the tax box and the payment dialog, and for a progress bill the
// item table with its inline editing, the deductions and penalty, and the
// summary of the amount billed. Exports detailTermin, which the billing
// tab draws.
//
// Every text from the server or a user enters the page as text (h).

/* ------------------------------ Tax box ------------------------------- */
function kotakPajak(T) {
  const H = T.hitung || {};
  const P = H.pajak || {};
  const ppn = angkaAtau0(H.ppn_persen);
  const baris = (label, nilai, attr = {}) => h('tr', attr, h('td', {}, label), h('td', { class: 'n' }, nilai));
  return h('div', { class: 'kartu pad kotak-pajak', id: 'termin-pajak' },
    h('h3', {}, 'Pajak atas pembayaran ini'),
    h('table', { class: 'tbl' }, h('tbody', {},
      baris(T.jenis === 'retensi'
        ? 'Dasar (retensi yang ditahan, termasuk PPN — potongan tidak mengurangi harga kontrak)'
        : 'Dasar (tagihan sebelum denda, termasuk PPN)', rp(P.dasar_pajak)),
      baris('DPP (dasar ÷ ' + ang(1 + ppn / 100, 2) + ')', rp(P.dpp)),
      baris('PPN ' + ang(ppn, 2) + '%' + (P.pemungut ? ' — dipungut pemberi kerja' : ' — dibayar ke penyedia, disetor sendiri'), rp(P.ppn_tagihan)),
      adaAngka(P.pph_persen)
        ? baris('PPh final ' + ang(P.pph_persen, 2) + '% × DPP (PP 9/2022)', rp(P.pph))
        : baris('PPh final (tarif belum diisi di tab Kontrak)', '—'),
      baris(h('b', {}, 'Diterima di rekening'), h('span', { class: 'besar' }, rp(P.diterima)), { class: 'jumlah' }))),
    h('p', { class: 'bantu' }, P.pemungut
      ? 'Tagihan − PPN dipungut − PPh. Cocokkan dengan SP2D.'
      : 'Tagihan − PPh dipotong pemberi kerja. PPN diterima penuh dan disetor sendiri.'));
}

/* --------------------------- Payment dialog --------------------------- */
async function dialogBayarTermin(T) {
  const H = T.hitung || {};
  const awal = [H.pajak && H.pajak.diterima, H.tagihan, T.nilai_um].find(adaAngka);
  const teksAwal = adaAngka(awal) ? ang(awal, 2) : '';
  const nilai = isianRp('bayar_nilai', teksAwal);
  let rekening = [];
  try {
    const r = await api('kas.rekening');
    rekening = ((r && r.rekening) || []).filter((x) => x.aktif && x.jenis !== 'kas_kecil');
  } catch { rekening = []; }
  const pilih = rekening.length
    ? pilihan('rekening_id', rekening.map((x) => [x.id, teks(x.nama) + (x.nomor ? ' · ' + x.nomor : '')]))
    : pilihan('rekening_id', [['', '— belum ada rekening (atur di Keuangan › Kas) —']]);
  return formDialog('Pembayaran diterima', [
    ['bayar_tanggal', 'Tanggal diterima', h('input', { class: 'isian', type: 'date', value: hariIni10() })],
    ['bayar_nilai', 'Nilai diterima (Rp, sesuai rekening koran / SP2D)', nilai],
    ['rekening_id', 'Masuk ke rekening', pilih, 'Tercatat otomatis sebagai kas masuk proyek.'],
    ['catatan', 'Keterangan (wajib bila berbeda)', h('input', { class: 'isian', type: 'text' })],
  ], 'Simpan', false, (v) => (angkaIsian(nilai, 'Nilai diterima'), api('termin.status', {
    id: T.id, aksi: 'bayar', bayar_tanggal: v.bayar_tanggal,
    // A value left as shown goes as the number itself, not its rounded text.
    bayar_nilai: v.bayar_nilai.trim() === teksAwal && adaAngka(awal) ? awal : v.bayar_nilai,
    rekening_id: v.rekening_id, catatan: v.catatan,
  })));
}

/* ------------------------------ Bill page ----------------------------- */
export async function detailTermin(badan, pr, tid, dini) {
  const kembali = h('a', { href: '#/proyek/' + idE(pr.id) + '/termin', id: 'termin-kembali' }, '← Daftar tagihan');
  let T;
  try { T = await (dini && dini.tid === tid ? dini.janji : api('termin.baca', argBaca(tid))); } catch (e) {
    if (e.sesi) return;
    if (badan.isConnected) badan.gantiIsi(kembali, h('div', { class: 'kartu kosong' }, h('p', {}, e.message || String(e))));
    return;
  }
  if (!badan.isConnected) return;
  // A bill of another project is not shown under this project's frame.
  if (T.proyek_id && pr.id && T.proyek_id !== pr.id) {
    badan.gantiIsi(kembali, h('div', { class: 'kartu kosong' }, h('p', {}, 'Tagihan tidak ditemukan.')));
    return;
  }
  const H = T.hitung || {};
  const label = H.label || labelTermin(pr);
  const nama = namaTag(T, label);
  const isi = boleh('termin', 'I');
  const setuju = boleh('termin', 'S');
  const draf = T.status === 'draf';

  const info = [];
  if (T.tanggal_sd) info.push('volume s.d. ' + tglPendek(T.tanggal_sd));
  if (T.setuju_oleh) info.push('disetujui ' + T.setuju_oleh);
  if (T.ba_nomor) info.push(T.ba_nomor + ' (' + tglPendek(T.ba_tanggal) + ')');
  if (adaAngka(T.bayar_nilai)) info.push('diterima ' + rp(T.bayar_nilai) + ' pada ' + tglPendek(T.bayar_tanggal) + (T.bayar_catatan ? ' · ' + T.bayar_catatan : ''));

  const isiBaru = [
    h('div', { class: 'baris', id: 'termin-kepala' }, kembali),
    h('div', { class: 'baris' }, h('h2', { id: 'termin-nama', style: 'margin:6px 0' }, nama), lencanaTag(T.status)),
    info.length ? h('p', { class: 'redup', id: 'termin-info' }, info.join(' · ')) : null,
    T.status_catatan ? kotakMerah(T.status_catatan, { id: 'termin-catatan-status' }) : null,
  ];
  const aksi = barisAksi(T, pr, nama, { isi, setuju });
  const cetak = (jenis, teksLink) => h('a', { class: 'btn tipis', href: '#/proyek/' + idE(pr.id) + '/cetak-termin/' + idE(T.id) + '/' + jenis }, teksLink);

  if (T.jenis === 'retensi') {
    const rinci = H.retensi_rinci && typeof H.retensi_rinci === 'object' ? H.retensi_rinci : (T.retensi_rinci || {});
    const potongan = Array.isArray(rinci.potongan) ? rinci.potongan : [];
    isiBaru.push(h('div', { class: 'kartu pad', id: 'termin-retensi' },
      h('table', { class: 'tbl' }, h('tbody', {},
        h('tr', {}, h('td', {}, 'Retensi yang ditahan pada termin'), h('td', { class: 'n' }, rp(rinci.ditahan))),
        potongan.map((p) => h('tr', {}, h('td', {}, '− ' + teks(p.nama)), h('td', { class: 'n' }, rpKurang(p.nilai)))),
        h('tr', { class: 'jumlah' }, h('td', {}, h('b', {}, 'Tagihan pencairan retensi')), h('td', { class: 'n besar' }, rp(T.nilai_um))))),
      h('p', { class: 'terbilang' }, 'Terbilang: ' + teks(H.terbilang)),
      h('p', { class: 'bantu' }, 'SSUK 33.12 / 44.4: sisa harga kontrak (retensi) dibayar setelah BA serah terima akhir (FHO); biaya perbaikan oleh PPK (78.3) dan denda keterlambatan perbaikan (78.5) dipotong.'),
      draf && isi ? h('button', { class: 'btn', type: 'button', id: 'termin-ubah-potongan', onclick: () => ubahPotonganRetensi(T, potongan) }, 'Ubah potongan') : null));
    isiBaru.push(kotakPajak(T),
      h('div', { class: 'baris' }, cetak('tagihan', 'Cetak surat permohonan'), h('a', { class: 'btn tipis', href: '#/proyek/' + idE(pr.id) + '/penutupan' }, 'Penutupan')),
      aksi);
  } else if (T.jenis === 'uang_muka') {
    isiBaru.push(h('div', { class: 'kartu pad', id: 'termin-um' },
      h('div', { class: 'kap redup' }, 'Uang muka'), h('div', { class: 'besar' }, rp(T.nilai_um)),
      h('p', { class: 'terbilang' }, 'Terbilang: ' + teks(H.terbilang)),
      h('p', {}, 'Jaminan uang muka: ' + (T.jaminan || '—'))),
    kotakPajak(T), h('div', { class: 'baris' }, cetak('tagihan', 'Cetak surat permohonan')), aksi);
  } else {
    isiBaru.push(...halamanProgres(T, pr, label, { isi, draf, cetak }), kotakPajak(T), aksi);
  }
  badan.gantiIsi(...isiBaru.filter(Boolean));
  const tSetuju = badan.querySelector('#aksi-setujui');
  // A stray second click on the button of the same place (Ajukan) must not
  // approve: the approval button only takes clicks 800 ms after drawing.
  if (tSetuju) setTimeout(() => { tSetuju.disabled = false; }, 800);
}

async function jalankan(kerja, teksSukses) {
  try { await coba(kerja); } catch { return false; }
  if (teksSukses) pesan(teksSukses);
  await rute();
  return true;
}

function barisAksi(T, pr, nama, { isi, setuju }) {
  const st = T.status;
  const status = (aksi, extra = {}) => api('termin.status', { id: T.id, aksi, ...extra });
  const b = [];
  const tombol = (id, label, kelas, aksi, attr = {}) => h('button', { class: 'btn' + (kelas ? ' ' + kelas : ''), type: 'button', id, onclick: aksi, ...attr }, label);
  if (st === 'draf' && isi) {
    b.push(tombol('aksi-ajukan', 'Ajukan untuk disetujui', 'utama', async () => {
      // A period volume below 0 is asked about before it goes on.
      const kurang = (T.hitung && T.hitung.kurang_lalu) || [];
      if (kurang.length && !(await konfirmasi('Volume periode ini di bawah 0',
        'Volume s.d. sekarang lebih kecil dari s.d. termin lalu yang disetujui: ' + kurang.join('; ') + '. Tetap ajukan?', 'Tetap ajukan'))) return;
      let jawab = null;
      const jadi = await jalankan(async () => { jawab = await status('ajukan'); });
      if (jadi) pesan(['Diajukan untuk disetujui.', ...((jawab && jawab.peringatan) || [])].join(' '));
    }));
  }
  if (st === 'diajukan' && isi) b.push(tombol('aksi-tarik', 'Tarik ke draf', '', () => jalankan(() => status('tarik'), 'Ditarik ke draf.')));
  if (st === 'diajukan' && setuju) {
    b.push(tombol('aksi-tolak', 'Tolak…', 'bahaya', async () => {
      const alasan = await tanya('Kembalikan ke draf', 'Alasan (dibaca pembuat)', '', async (t) => {
        if (!t) throw new Error('Alasan wajib diisi.');
        await status('tolak', { catatan: t });
      });
      if (alasan === null || alasan === undefined) return;
      pesan('Dikembalikan ke draf dengan alasan.');
      await rute();
    }));
    b.push(tombol('aksi-setujui', 'Setujui', 'utama', () => jalankan(() => status('setujui'), 'Disetujui; angka tagihan dikunci.'), { disabled: true }));
  }
  if (st === 'disetujui' && isi) {
    b.push(tombol('aksi-kirim', 'Catat dikirim…', '', async () => {
      const r = await formDialog('Dikirim ke pemberi kerja', [
        ['ba_nomor', T.jenis === 'termin' ? 'Nomor BA / surat permohonan' : 'Nomor surat permohonan', h('input', { class: 'isian', type: 'text', value: T.ba_nomor || '' })],
        ['ba_tanggal', 'Tanggal', h('input', { class: 'isian', type: 'date', value: hariIni10() })],
      ], 'Simpan', false, (v) => status('kirim', v));
      if (r === undefined) return;
      pesan('Dicatat sebagai dikirim.');
      rute();
    }));
  }
  if ((st === 'disetujui' || st === 'dikirim') && isi) {
    b.push(tombol('aksi-bayar', 'Catat dibayar…', 'utama', async () => {
      const r = await dialogBayarTermin(T);
      if (r === undefined) return;
      pesan('Pembayaran dicatat.');
      rute();
    }));
  }
  if ((st === 'disetujui' || st === 'dikirim') && setuju) {
    b.push(tombol('aksi-buka', 'Buka ulang…', '', async () => {
      const alasan = await tanya('Buka ulang tagihan yang disetujui?', 'Alasan (tercatat)', '', (t) => status('buka', { catatan: t }));
      if (alasan === null || alasan === undefined) return;
      pesan('Dibuka ulang.');
      await rute();
    }));
  }
  if (st === 'draf' && isi) {
    b.push(tombol('aksi-hapus', 'Hapus draf', 'bahaya', async () => {
      if (!(await konfirmasi('Hapus tagihan draf', nama + ' (draf) dihapus.'))) return;
      try { await coba(() => api('termin.hapus', { id: T.id })); } catch { return; }
      pergiTanpaTanya('#/proyek/' + idE(pr.id) + '/termin');
    }));
  }
  return b.length ? h('div', { class: 'baris aksi-termin', id: 'termin-aksi', style: 'margin:12px 0' }, b) : null;
}

async function ubahPotonganRetensi(T, potongan) {
  const medan = [];
  for (let n = 1; n <= 3; n++) {
    const p = potongan[n - 1] || {};
    medan.push(['nama' + n, 'Potongan ' + n + ' — nama', h('input', { class: 'isian', type: 'text', value: teks(p.nama) })]);
    medan.push(['nilai' + n, 'Potongan ' + n + ' — nilai (Rp)', isianRp('nilai' + n, adaAngka(p.nilai) ? ang(p.nilai, 2) : '')]);
  }
  const r = await formDialog('Potongan pencairan retensi', medan, 'Simpan', false, (v) => (cekPotongan(medan), api('termin.ubah', {
    id: T.id, potongan: [1, 2, 3].map((n) => ({ nama: v['nama' + n], nilai: v['nilai' + n] })),
  })));
  if (r === undefined) return;
  pesan('Disimpan.');
  rute();
}

/* ------------------------- Progress bill page ------------------------- */
function halamanProgres(T, pr, label, { isi, draf, cetak }) {
  const H = T.hitung || {};
  const di = H.denda_info || {};
  const mos = H.skema !== 'termin' && (angkaAtau0(H.mos_persen) > 0 || angkaAtau0(H.mos_sd) > 0);
  const subkon = pr.jenis === 'subkon';
  const bolehUbah = isi && draf;

  const warna = [];
  if (H.denda_peringatan) warna.push(kotakMerah(H.denda_peringatan));
  if (H.kesempatan && H.kesempatan.ket) warna.push(H.kesempatan.lewat ? kotakMerah(H.kesempatan.ket) : h('div', { class: 'info-biru' }, H.kesempatan.ket));
  if (H.syarat_kurang) warna.push(h('div', { class: 'peringatan' }, H.syarat_kurang));
  for (const t of H.akhir_peringatan || []) warna.push(h('div', { class: 'peringatan' }, t));
  if ((H.mutu_peringatan || []).length) warna.push(h('div', { class: 'peringatan' }, 'Mutu: ' + H.mutu_peringatan.join(' ') + ' Lihat tab Mutu.'));
  if ((H.mos_masalah || []).length) warna.push(h('div', { class: 'peringatan' }, H.mos_masalah.join(' ')));
  if (draf && mos) {
    warna.push(h('div', { class: 'info-biru' }, 'Material on site (SSUK 71.3b): berada di lokasi sesuai kontrak; sertifikat uji mutu & garansi pabrikan (kecuali dibuat sendiri); disetujui PPK sesuai capaian fisik; tidak boleh dipindahkan; penyimpanan & risiko kerusakan tanggungan penyedia. Isi volume material setara satuan pekerjaan.'));
  }
  if ((H.kurang_lalu || []).length) warna.push(h('div', { class: 'peringatan', id: 'termin-kurang-lalu' }, 'Volume periode ini di bawah 0 (s.d. sekarang lebih kecil dari s.d. termin lalu yang disetujui): ' + H.kurang_lalu.join('; ') + '.'));
  if ((H.lebih_kontrak || []).length) warna.push(h('div', { class: 'peringatan' }, 'Volume melebihi kontrak: ' + H.lebih_kontrak.join('; ') + '. Ajukan CCO untuk pekerjaan tambah.'));

  const isiUlang = bolehUbah ? h('button', {
    class: 'btn', type: 'button', id: 'termin-isi-ulang', onclick: async () => {
      const ya = await konfirmasi('Isi ulang dari laporan lapangan',
        'Volume s.d. ' + tglPendek(T.tanggal_sd) + ' diisi ulang dari laporan harian yang disetujui, tidak kurang dari s.d. termin lalu yang disetujui. Isian yang diubah sendiri (hasil pemeriksaan bersama) ditimpa.', 'Isi ulang');
      if (!ya) return;
      jalankan(() => api('termin.isi_lapangan', { id: T.id }));
    },
  }, 'Isi ulang dari laporan lapangan') : null;
  const alat = h('div', { class: 'baris', id: 'termin-alat', style: 'margin:10px 0' }, isiUlang,
    cetak('ba', subkon ? 'Cetak BA opname' : 'Cetak BA kemajuan'), cetak('tagihan', 'Cetak rekap tagihan'));
  const catatanAlat = h('p', { class: 'bantu' }, draf
    ? 'Volume s.d. periode ini terisi dari laporan harian yang disetujui (tidak kurang dari s.d. termin lalu yang disetujui). Ubah menjadi hasil pemeriksaan/opname bersama bila berbeda (Enter = simpan).'
    : 'Angka terkunci (bukan draf).');

  return [...warna, alat, catatanAlat, tabelItem(T, { mos, bolehUbah }), kotakPotongan(T, { bolehUbah, di }), ringkasTagihan(T, label, mos)];
}

// The open bill read again and drawn in its place, the project frame
// kept: the user stays where they were, typing on.
function ulangTagihan(badan) {
  const tid = location.hash.replace(/^#\/?/, '').split('/')[3];
  if (!badan || !tid) return segarkanLayar();
  return gambarUlangDiTempat(() => detailTermin(badan, (P || {}).proyek || {}, decodeURIComponent(tid)));
}

// One cell that saves itself: Enter or leaving a changed field sends it
// with the value termin.baca gave (not the rounded text on screen), so a
// volume with more decimals than shown is compared as stored. Enter moves
// on to the next row's field at once; a text that is not a number is
// refused and the field shows its value again.
function selIsian(it, kunci, label, kirim, tanyaDulu) {
  const asli = angkaAtau0(it[kunci]);
  const awal = ang(asli);
  const inp = h('input', {
    class: 'isian pendek', type: 'text', inputmode: 'decimal', value: awal, 'data-awal': awal,
    'data-item': it.item_id, 'data-kolom': kunci, 'aria-label': label + ' ' + teks(it.uraian),
  });
  // Enter and the change event of the same edit (also when a question
  // takes the focus away) save once.
  let sibuk = false;
  const simpan = async (enter) => {
    if (sibuk || inp.hasAttribute('data-simpan')) return;
    if (inp.value.trim() === awal.trim()) {
      if (enter) pindahBerikut(inp);
      return;
    }
    if (!periksaAngka(inp, label + ' ' + sebutItem(it))) return;
    let tambahan = {};
    if (tanyaDulu) {
      sibuk = true;
      inp.setAttribute('data-sedang-isi', '');
      tambahan = await tanyaDulu(inp.value);
      inp.removeAttribute('data-sedang-isi');
      sibuk = false;
      if (!tambahan) { inp.value = awal; return; }
    }
    const badan = inp.closest('#badan-tab');
    const terkirim = kirimIsian(inp, awal, () => kirim(inp.value, asli, tambahan));
    if (enter) pindahBerikut(inp);
    if (await terkirim) await ulangTagihan(badan);
  };
  tombolIsian(inp, awal, simpan);
  return inp;
}

function tabelItem(T, { mos, bolehUbah }) {
  const H = T.hitung || {};
  const kirimVol = (it) => (nilai, asli) => api('termin.ubah', { id: T.id, volume: [{ item_id: it.item_id, volume: nilai, awal: asli }] });
  const kirimMos = (it) => (nilai, asli, tambahan) => api('termin.ubah', { id: T.id, volume: [{ item_id: it.item_id, mos_vol: nilai, mos_awal: asli, ...tambahan }] });
  // A first material quantity needs its description before it is sent.
  const ketMos = (it) => async (nilai) => {
    const n = bacaAngkaID(nilai);
    if (!(adaAngka(n) && n > 0) || it.mos_ket) return {};
    const ket = await tanya('Material di lokasi', 'Keterangan material "' + teks(it.uraian) + '" (jenis, jumlah, sertifikat uji mutu / persetujuan PPK)');
    if (ket === null || ket === undefined) return null;
    if (!ket) { pesan('Keterangan wajib diisi.', true); return null; }
    return { mos_ket: ket };
  };
  const kolom = 11 + (mos ? 1 : 0);
  // A section's heading row stands before its first item; every row is
  // drawn in slices as the table is scrolled.
  let bagian;
  const keDeret = (item) => {
    const deret = [];
    for (const it of item) {
      if (it.bagian !== bagian) {
        bagian = it.bagian;
        deret.push({ bagian });
      }
      deret.push({ it });
    }
    return deret;
  };
  const item = H.item || [];
  const deret = keDeret(item);
  // The bill's first lines only: the rest join the table when read, the
  // first list cut where one list of them all would be cut.
  const sisa = Number.isInteger(H.item_jumlah) && H.item_jumlah > item.length ? deret.splice(BARIS_AWAL) : null;
  const kurangLalu = (it) => angkaAtau0(it.vol_sd) < angkaAtau0(it.vol_lalu) - 1e-9;
  const barisDeret = (x) => {
    if (!x.it) return h('tr', { class: 'bagian' }, h('td', { colspan: String(kolom) }, teks(x.bagian)));
    const it = x.it;
    const lebih = angkaAtau0(it.vol_sd) > angkaAtau0(it.vol_kontrak) + 1e-9;
    return h('tr', { class: lebih ? 'lebih' : null, 'data-item': it.item_id },
      h('td', {}, teks(it.no)),
      h('td', {}, teks(it.uraian), it.keterangan ? h('div', { class: 'kecil redup' }, it.keterangan) : null),
      h('td', {}, teks(it.satuan)),
      h('td', { class: 'n' }, ang(it.vol_kontrak)),
      h('td', { class: 'n' }, rp2(it.hs)),
      h('td', { class: 'n' }, ang(it.vol_lalu)),
      h('td', { class: 'n' + (kurangLalu(it) ? ' teks-merah' : '') }, ang(it.vol_ini),
        kurangLalu(it) ? h('div', { class: 'kecil' }, 'di bawah s.d. lalu') : null),
      h('td', { class: 'n' }, bolehUbah ? selIsian(it, 'vol_sd', 'Volume s.d. sekarang', kirimVol(it)) : ang(it.vol_sd)),
      h('td', { class: 'n' }, ang(it.nilai_sd, 0)),
      h('td', { class: 'n' + (angkaAtau0(it.progres) > 100.0001 ? ' teks-merah' : '') }, pct(it.progres)),
      h('td', { class: 'n' }, pct(it.bobot)),
      mos ? h('td', { class: 'n' }, bolehUbah ? selIsian(it, 'mos_vol', 'Material di lokasi', kirimMos(it), ketMos(it)) : ang(it.mos_vol),
        it.mos_ket ? h('div', { class: 'kecil redup' }, it.mos_ket) : null) : null);
  };
  // What the rows not drawn yet show, for the browser's find.
  const teksDeret = (x) => (!x.it ? teks(x.bagian) : [x.it.no, x.it.uraian, x.it.keterangan, x.it.satuan, ang(x.it.vol_kontrak), rp2(x.it.hs),
    ang(x.it.vol_lalu), ang(x.it.vol_ini), ang(x.it.vol_sd), ang(x.it.nilai_sd, 0), pct(x.it.progres), pct(x.it.bobot),
    mos ? ang(x.it.mos_vol) : '', mos ? x.it.mos_ket : ''].map((v) => teks(v)).join(' '));
  const daftar = daftarBertahap(deret, barisDeret, { teks: teksDeret, awal: 30, per: BARIS_PER });
  const baris = [daftar.isi];
  baris.push(h('tr', { class: 'jumlah' }, h('td', { colspan: '8' }, h('b', {}, 'Jumlah (sebelum PPN)')),
    h('td', { class: 'n' }, h('b', {}, ang(H.nilai_sd, 0))), h('td', { class: 'n' }, h('b', {}, pct(H.fisik))), h('td', {}),
    mos ? h('td', { class: 'n' }, h('b', {}, ang(H.mos_sd_dpp, 0))) : null));
  const tabel = h('table', { class: 'tbl tbl-rab tbl-termin', id: 'tabel-item-termin', 'data-termin': T.id },
    h('thead', {}, h('tr', {}, ['No', 'Uraian pekerjaan', 'Sat.', 'Vol. kontrak', 'Harga satuan', 's.d. lalu', 'Periode ini', 's.d. sekarang',
      'Nilai s.d. (Rp)', 'Progres', 'Bobot'].map((x, i) => h('th', { class: i >= 3 ? 'n' : null }, x)),
    mos ? h('th', { class: 'n' }, 'Material di lokasi (' + ang(H.mos_persen, 2) + '% HSP)') : null)),
    h('tbody', {}, baris));
  if (sisa) bacaSisa(T, item.length, daftar, sisa, keDeret, tabel);
  return kotakTabel(tabel);
}

// The lines after the first `dari`, asked for as the first are drawn,
// join the table's end range by range (after the rows `ditahan` held
// back), unless the page has moved on by then. Each range joins as whole
// slices of the table, its last rows held back for the next, so that the
// table is cut where one list of them all would be (a redraw in place
// gives its slices the heights they had). Only lines read at the first
// part's revision join it: after a change in between, the parts would
// show a bill that never was, so the bill is read again whole and drawn
// in its place.
async function bacaSisa(T, dari, daftar, ditahan, keDeret, tabel) {
  const H = T.hitung || {};
  const gabung = (lagi, akhir) => {
    for (const x of keDeret(lagi)) ditahan.push(x);
    daftar.tambah(ditahan.splice(0, akhir ? ditahan.length : ditahan.length - ditahan.length % BARIS_PER));
  };
  let hasil;
  daftar.tahanTeks(true);
  try {
    hasil = await bacaRentang({
      dari, jumlah: H.item_jumlah, revisi: H.item_revisi, el: tabel.tBodies[0],
      baca: async (a, b) => {
        const x = (await api('termin.baca', { id: T.id, item_dari: a, item_sampai: b })).hitung || {};
        return { baris: x.item || [], revisi: x.item_revisi };
      },
      masih: () => tabel.isConnected,
      terima: gabung,
    });
  } catch (e) {
    if (!e.sesi && !e.bentrok) pesan(e.message || String(e), true);
    // The rows read before the failure stay.
    if (tabel.isConnected) gabung([], true);
    return;
  } finally {
    daftar.tahanTeks(false);
  }
  if (hasil === 'berubah' && tabel.isConnected) ulangTagihan(tabel.closest('#badan-tab'));
}

function kotakPotongan(T, { bolehUbah, di }) {
  const H = T.hitung || {};
  const daftar = h('div', { id: 'potongan-lain' });
  const barisPotongan = (p = {}) => {
    const nama = h('input', { class: 'isian', type: 'text', value: teks(p.nama), placeholder: 'mis. material besi dari kontraktor utama', 'aria-label': 'Nama potongan' });
    const nilai = isianRp('nilai', adaAngka(p.nilai) ? ang(p.nilai, 2) : '', { 'aria-label': 'Nilai potongan (Rp)' });
    const r = h('div', { class: 'baris baris-potongan' }, nama, nilai,
      bolehUbah ? h('button', { class: 'ikon-btn', type: 'button', title: 'Hapus potongan', onclick: () => r.remove() }, '✕') : null);
    r._nama = nama;
    r._nilai = nilai;
    r._asli = p.nilai;
    r._teks = nilai.value;
    return r;
  };
  for (const p of Array.isArray(T.potongan_manual) ? T.potongan_manual : []) daftar.append(barisPotongan(p));
  const selesai = h('input', { class: 'isian', type: 'date', name: 'selesai_tanggal', value: T.selesai_tanggal || '' });

  let dendaTeks;
  if (T.denda_manual) dendaTeks = h('span', {}, 'Diketik sendiri.');
  else if (di.tanpa_jadwal) dendaTeks = h('span', { class: 'teks-merah' }, 'Tanggal mulai / waktu pelaksanaan belum diisi di tab Kontrak — denda tidak bisa dihitung.');
  else if (angkaAtau0(di.hari) > 0) dendaTeks = h('span', {}, teks(di.ket) + ' = ' + rp(H.denda));
  else {
    dendaTeks = h('span', {}, 'Tidak terlambat s.d. ' + tglPendek(di.akhir) + ' (batas ' + tglPendek(di.batas) + ').' +
      (angkaAtau0(di.hari_lalu) > 0 ? ' ' + ang(di.hari_lalu, 0) + ' hari sudah didenda di tagihan sebelumnya.' : ''));
  }
  const manual = h('input', { type: 'checkbox', name: 'denda_manual', checked: !!T.denda_manual });
  const dendaNilai = isianRp('denda', T.denda_manual ? ang(T.denda, 2) : '', { 'aria-label': 'Denda (Rp)' });
  const dendaKet = h('input', { class: 'isian', type: 'text', name: 'denda_ket', value: T.denda_ket || '', placeholder: 'mis. sesuai surat PPK nomor …', 'aria-label': 'Dasar denda' });
  const dendaBaris = h('div', { class: 'baris', id: 'denda-ketik', hidden: !T.denda_manual }, dendaNilai, dendaKet);
  manual.addEventListener('change', () => { dendaBaris.hidden = !manual.checked; });
  const terakhir = h('input', { type: 'checkbox', name: 'terakhir', checked: !!T.terakhir });
  const galatBox = h('div', { class: 'galat-form', hidden: true });

  const simpan = async () => {
    const sama = (r) => r._nilai.value.trim() === r._teks && adaAngka(r._asli);
    const j = await kirimForm(galatBox, () => {
      for (const r of daftar.querySelectorAll('.baris-potongan')) {
        const n = r._nama.value.trim();
        angkaIsian(r._nilai, 'Nilai potongan' + (n ? ' "' + n + '"' : ''));
      }
      if (manual.checked) angkaIsian(dendaNilai, 'Denda');
      const args = {
        id: T.id, selesai_tanggal: selesai.value, terakhir: terakhir.checked,
        potongan_manual: [...daftar.querySelectorAll('.baris-potongan')].map((r) => ({ nama: r._nama.value, nilai: sama(r) ? r._asli : r._nilai.value })),
      };
      if (manual.checked) {
        const tetap = T.denda_manual && dendaNilai.value.trim() === ang(T.denda, 2);
        Object.assign(args, { denda: tetap ? T.denda : dendaNilai.value, denda_ket: dendaKet.value });
      } else args.denda_otomatis = true;
      return api('termin.ubah', args);
    });
    if (!j) return;
    pesan('Disimpan.');
    rute();
  };
  const kotak = h('div', { class: 'kartu pad', id: 'termin-potongan', 'data-jaga-tinggal': bolehUbah ? '' : null },
    h('h3', {}, 'Potongan dan denda'),
    h('div', { class: 'form' },
      h('label', { class: 'l' }, 'Potongan lain (Rp)'),
      h('div', {}, daftar, bolehUbah ? h('button', { class: 'btn kecil', type: 'button', id: 'potongan-tambah', onclick: () => daftar.append(barisPotongan()) }, '+ Potongan (Rp)') : null),
      h('label', { class: 'l' }, 'Pekerjaan selesai tanggal'),
      h('div', {}, selesai, h('div', { class: 'bantu' }, 'Isi bila pekerjaan selesai sebelum tanggal s.d. — hari terlambat dihitung sampai tanggal ini.')),
      h('label', { class: 'l' }, 'Denda keterlambatan'),
      h('div', {}, h('div', { id: 'denda-teks' }, dendaTeks),
        h('label', { class: 'centang' }, manual, ' Ketik denda sendiri (mis. ditetapkan PPK)'), dendaBaris,
        h('label', { class: 'centang' }, terakhir, ' Tagihan terakhir (potong seluruh sisa uang muka)'))),
    galatBox,
    bolehUbah ? h('div', { class: 'baris' }, h('button', { class: 'btn utama', type: 'button', id: 'potongan-simpan', onclick: simpan }, 'Simpan potongan & denda')) : null);
  if (!bolehUbah) kotak.querySelectorAll('input').forEach((x) => { x.disabled = true; });
  return kotak;
}

function ringkasTagihan(T, label, mos) {
  const H = T.hitung || {};
  const di = H.denda_info || {};
  const baris = [];
  const tambah = (teksLabel, nilai, attr = {}) => baris.push(h('tr', attr, h('td', {}, teksLabel),
    h('td', { class: 'n' }, nilai === null ? '' : nilai)));
  tambah('Prestasi fisik s.d. periode ini', pct(H.fisik));
  tambah('Prestasi s.d. periode ini (termasuk PPN ' + ang(H.ppn_persen, 2) + '%)', rp(H.prestasi_sd));
  tambah(H.termin_lalu !== null && H.termin_lalu !== undefined ? 'Prestasi s.d. ' + label + ' ' + teks(H.termin_lalu) : 'Prestasi s.d. lalu', rpKurang(H.prestasi_lalu));
  if (H.skema === 'termin') {
    tambah('Termin: ' + ang(H.persen_bayar, 2) + '% × nilai kontrak ' + rp(H.nilai_kontrak) + ' − sudah ditagih ' + rp(H.bruto_lalu) +
      (adaAngka(H.syarat) && H.syarat > 0 ? ' (syarat fisik ≥ ' + ang(H.syarat, 2) + '%)' : ''), null);
  }
  if (mos || angkaAtau0(H.mos_lalu) > 0) {
    tambah('Material on site s.d. periode ini (' + ang(H.mos_persen, 2) + '% HSP, termasuk PPN)', '+' + rp(H.mos_sd));
    if (angkaAtau0(H.mos_lalu) > 0) tambah('Material on site lalu (diperhitungkan, SSUK 71.2e)', rpKurang(H.mos_lalu));
  }
  tambah(h('b', {}, 'Nilai bruto periode ini'), h('b', {}, rp(H.bruto)));
  tambah('Angsuran uang muka' + (angkaAtau0(H.uang_muka) > 0
    ? (H.terakhir ? ' (sisa, lunas)' : ' (' + rp(H.uang_muka) + ' × bruto ÷ nilai kontrak)')
    : ' (belum ada uang muka dibayar)'), rpKurang(H.angsuran_um));
  tambah('Retensi ' + ang(H.retensi_persen, 2) + '%', rpKurang(H.retensi));
  for (const p of H.potongan || []) tambah(teks(p.nama) + (adaAngka(p.persen) ? ' ' + ang(p.persen, 2) + '%' : ''), rpKurang(p.nilai));
  tambah('Denda keterlambatan' + (angkaAtau0(di.hari) > 0 ? ' (' + ang(di.hari, 0) + ' hari)' : ''), rpKurang(H.denda));
  if (angkaAtau0(H.eskalasi_dpp) !== 0) tambah('Penyesuaian harga (SSUK 38.6) ' + rp(H.eskalasi_dpp) + ' + PPN', rpSelisih(H.eskalasi));
  tambah(h('b', {}, 'Tagihan'), h('span', { class: 'besar' }, rp(H.tagihan)), { class: 'jumlah' });
  return h('div', { class: 'kartu pad', id: 'termin-ringkas' },
    h('table', { class: 'tbl' }, h('tbody', {}, baris)),
    h('p', { class: 'terbilang' }, 'Terbilang: ' + teks(H.terbilang)));
}
