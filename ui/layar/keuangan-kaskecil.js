// ---- Finance tab: petty cash -------------------------------------------------
import { boleh, SAYA } from '../inti/sesi.js';
import { ang, bacaAngkaID, hariIni10, rp, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, pesan } from '../inti/pesan.js';
import { antreLuring, api } from '../inti/api.js';
import { antreSaya, antreSimpan, kecilkanFoto, nomorBaru, tempelAntre } from '../inti/luring.js';
import { kartuAngka, lencanaSt } from '../inti/potongan.js';
import { kirimForm, pilihan } from '../inti/dialog.js';
import { isianItemCari, isianRp } from '../inti/isian.js';
import { P } from '../inti/rute.js';
import { segarkanLayar } from '../inti/revisi.js';
import {
  adaAngka, angka0, bolehSetujui, gabung, kecil, klikBaris, merah, sesudah, STATUS_KAS, tabel, tanggalIsian, teks,
  teksIsian,
} from './keuangan-dasar.js';
import { dialogKas, idFoto, tombolFotoUlang } from './keuangan-kas.js';

// The Kas kecil page of the finance tab, used by the holder from a phone:
// the balance, the bon form with its draft kept on the phone and its
// receipt photo, the bons with their state, and the queue of bons waiting
// for a signal. Exports keuKasKecil.
//
// Every text from the server or a user enters the page as text (h).

/* ------------------------------------------------------------------ */
/* Petty cash, from the holder's phone                                  */
/* ------------------------------------------------------------------ */
// The chosen petty cash per project, for this page only.
const KK_PILIH = {};
// The photo chosen for a draft bon lives in the page only (keyed by the
// bon's id), never in the stored draft.
const FOTO_KK = new Map();
const kunciDraf = (pid) => 'bon-kk-' + pid;
function drafBaru() {
  return { id: nomorBaru('bkk'), tanggal: hariIni10(), nilai: '', kategori: 'lain', item_id: '', keterangan: '', pihak: '', ganti_id: null };
}
function bacaDraf(pid) {
  let d = null;
  try { d = JSON.parse(localStorage.getItem(kunciDraf(pid)) || 'null'); } catch { d = null; }
  if (!d || typeof d !== 'object' || typeof d.id !== 'string' || !d.id) return drafBaru();
  return { ...drafBaru(), ...d };
}
function simpanDraf(pid, d) { try { localStorage.setItem(kunciDraf(pid), JSON.stringify(d)); } catch { /* storage blocked */ } }
function hapusDraf(pid, d) {
  FOTO_KK.delete(d.id);
  try { localStorage.removeItem(kunciDraf(pid)); } catch { /* storage blocked */ }
}

export async function keuKasKecil(isi, nav, sub, pid) {
  const D = await api('kaskecil.baca', { proyek_id: pid, rekening_id: KK_PILIH[pid] || '' });
  if (!isi.isConnected) return;
  const rek = D && D.rekening;
  const bagian = [];
  const pilihanRek = Array.isArray(D && D.daftar_rekening) ? D.daftar_rekening : [];
  if (pilihanRek.length > 1) {
    const sel = pilihan('rekening_id', pilihanRek.map((r) => [r.id, teks(r.nama) + ' — ' + teks(r.pemegang)]), rek ? rek.id : '');
    sel.id = 'pilih-kas-kecil';
    sel.setAttribute('data-baca', '');
    sel.addEventListener('change', () => { KK_PILIH[pid] = sel.value; segarkanLayar(); });
    bagian.push(h('label', { class: 'baris', style: 'margin-bottom:10px' }, 'Kas kecil: ', sel));
  }
  if (!rek) {
    bagian.push(h('div', { class: 'kartu kosong', id: 'kas-kecil-belum' }, h('b', {}, 'Belum ada kas kecil'),
      h('p', {}, boleh('kas', 'I')
        ? 'Buat rekening kas kecil proyek (Kas › Rekening › + Rekening, jenis kas kecil) dan pilih pemegangnya, lalu isi lewat Pindah kas.'
        : 'Keuangan belum membuat kas kecil untuk proyek ini.')));
    isi.gantiIsi(...bagian);
    return;
  }
  const pemegang = !!(P && P.kas_kecil_saya) && P.kas_kecil_saya === rek.id;
  const menunggu = angka0(D.menunggu);
  bagian.push(h('div', { class: 'baris kartu-deret', id: 'kas-kecil-kartu' },
    kartuAngka('Saldo kas kecil', merah(rp(rek.saldo), angka0(rek.saldo) < 0), teks(rek.nama) + ' · ' + teks(rek.pemegang), 'kk-saldo'),
    kartuAngka('Bon menunggu persetujuan', rp(menunggu), 'sisa bila disetujui ' + rp(angka0(rek.saldo) - menunggu), 'kk-menunggu')));
  if (pemegang) bagian.push(formBon(D, pid));

  const semua = Array.isArray(D.kas) ? D.kas : [];
  const bon = semua.filter((k) => k.sumber === 'bon_kk');
  const lain = semua.filter((k) => k.sumber !== 'bon_kk');
  const opKk = await antreLuring('kaskecil');
  const antre = (await antreSaya()).filter((x) => String(x.proyek_id) === String(pid) &&
    ((x.op && opKk.includes(x.op)) || (x.ikut || []).some((f) => opKk.includes(Array.isArray(f) ? f[0] : f.op))));
  if (!isi.isConnected) return;
  const tempatAntre = h('div', { id: 'antre-kas-kecil' });
  const periksa = bolehSetujui('kas', 'kas');
  bagian.push(h('h2', {}, 'Bon kas kecil'), tempatAntre);
  if (bon.length || !antre.length) {
    bagian.push(tabel('tabel-bon', ['Tanggal', 'Keterangan', 'Status', ['Nilai', 'n']], bon.map((k) => {
      const tolakTerbuka = k.status === 'ditolak' && !k.ganti_id;
      return h('tr', klikBaris(() => dialogKas(k.id, pid), { 'data-id': k.id }),
        h('td', { class: 'tgl' }, tglPendek(k.tanggal)),
        h('td', {}, h('b', {}, teks(k.keterangan)),
          kecil(gabung([k.kategori_nama, k.pekerjaan, angka0(k.foto) > 0 ? 'foto nota ✓' : null, k.status_catatan,
            k.status === 'ditolak' && k.ganti_id ? 'sudah diperbaiki' : null])),
          pemegang && tolakTerbuka ? h('button', { class: 'btn kecil', type: 'button', onclick: () => perbaikiBon(k, pid) }, 'Perbaiki') : null,
          pemegang && k.status === 'diajukan' && angka0(k.foto) === 0 && SAYA && String(k.pembuat_id) === String(SAYA.id)
            ? tombolFotoUlang(k, () => segarkanLayar('Foto nota terkirim.')) : null),
        h('td', {}, lencanaSt(STATUS_KAS, k.status), periksa && k.status === 'diajukan' ? kecil('ketuk untuk memeriksa') : null),
        h('td', { class: 'n' }, rp(k.nilai)));
    }), 'Belum ada bon.'));
  }
  if (lain.length) {
    bagian.push(h('details', { class: 'kartu pad', id: 'mutasi-kas-kecil' }, h('summary', {}, 'Pengisian & mutasi lain'),
      lain.map((k) => {
        const masuk = (k.arah === 'pindah' && k.rekening_ke === rek.id) || k.arah === 'masuk';
        return h('div', { class: 'baris-bpjs', 'data-id': k.id }, h('span', {}, tglPendek(k.tanggal) + ' · ' + teks(k.keterangan || k.kategori_nama)),
          h('span', { class: 'n' }, (masuk ? '+' : '−') + rp(k.nilai)));
      })));
  }
  isi.gantiIsi(...bagian);
  if (antre.length) await tempelAntre(tempatAntre, pid, 'kaskecil');
}

function perbaikiBon(k, pid) {
  const d = {
    id: nomorBaru('bkk'), tanggal: teks(k.tanggal), nilai: adaAngka(k.nilai) ? ang(k.nilai, 2) : '', kategori: teks(k.kategori),
    item_id: teks(k.item_id), keterangan: teks(k.keterangan), pihak: teks(k.pihak), ganti_id: k.id,
  };
  simpanDraf(pid, d);
  segarkanLayar();
}

function formBon(D, pid) {
  const d = bacaDraf(pid);
  const simpan = () => simpanDraf(pid, d);
  const galatBon = h('div', { class: 'galat-form', hidden: true, id: 'galat-bon' });
  const ikat = (el, kunci) => {
    const isiDraf = () => { d[kunci] = el.value; simpan(); };
    el.addEventListener('input', isiDraf);
    el.addEventListener('change', isiDraf);
    return el;
  };
  const tanggal = ikat(tanggalIsian('tanggal', d.tanggal, { max: hariIni10() }), 'tanggal');
  const nilai = ikat(isianRp('nilai', d.nilai), 'nilai');
  const baca = h('div', { class: 'petunjuk-angka', id: 'baca-nilai-bon' });
  const tulisBaca = () => {
    const n = bacaAngkaID(nilai.value);
    baca.classList.toggle('salah', Number.isNaN(n));
    baca.textContent = n === undefined ? '' : Number.isNaN(n) ? 'bukan angka' : '= ' + rp(n);
  };
  nilai.addEventListener('input', tulisBaca);
  tulisBaca();
  const kategori = ikat(pilihan('kategori', (D.kategori || []).map((x) => (Array.isArray(x) ? x : [x.kode, x.nama])), d.kategori), 'kategori');
  const petunjukTunai = h('div', { class: 'bantu', hidden: kategori.value !== 'bahan_tunai', id: 'bantu-bahan-tunai' },
    'Bahan yang dibeli tunai: catat juga di Pengadaan › Terima barang (tanpa PO, alasan "beli tunai") agar masuk stok.');
  kategori.addEventListener('change', () => { petunjukTunai.hidden = kategori.value !== 'bahan_tunai'; });
  const keterangan = ikat(teksIsian('keterangan', d.keterangan, { placeholder: 'beli apa / untuk apa' }), 'keterangan');
  const pekerjaan = ikat(isianItemCari({ judul: 'Pekerjaan', items: D.pekerjaan || [], nilai: d.item_id, kosong: '— pekerjaan (opsional) —' }), 'item_id');
  const pihak = ikat(teksIsian('pihak', d.pihak, { placeholder: 'toko / penerima (opsional)' }), 'pihak');

  const pratinjau = h('div', { class: 'pratinjau-foto', id: 'pratinjau-foto' });
  const gambarFoto = () => {
    const f = FOTO_KK.get(d.id);
    pratinjau.gantiIsi(...(f ? [h('img', { src: f.data, alt: 'Foto nota', style: 'max-width:160px' }),
      h('button', { class: 'ikon-btn', type: 'button', title: 'Buang foto', 'aria-label': 'Buang foto', onclick: () => { FOTO_KK.delete(d.id); gambarFoto(); } }, '✕')] : []));
  };
  gambarFoto();
  const berkas = h('input', {
    type: 'file', accept: 'image/*', capture: 'environment', hidden: true, id: 'foto-nota', onchange: async () => {
      const f = berkas.files && berkas.files[0];
      berkas.value = '';
      if (!f) return;
      if (f.type && !f.type.startsWith('image/')) { pesan('Itu bukan foto. Pilih foto nota.', true); return; }
      try {
        const foto = await kecilkanFoto(f);
        FOTO_KK.set(d.id, foto);
      } catch {
        pesan('Foto tidak terbaca (HEIC iPhone? ubah Kamera › Format ke "Paling Kompatibel").', true);
        return;
      }
      gambarFoto();
    },
  });
  const kirim = h('button', { class: 'btn utama', type: 'button', id: 'kirim-bon' }, 'Kirim bon');
  kirim.addEventListener('click', () => kirimBon(pid, d, kirim, galatBon, nilai));
  const medan = (label, ...el) => [h('label', { class: 'l' }, label), h('div', {}, ...el)];
  return h('div', { class: 'kartu pad', id: 'form-bon' },
    h('h2', {}, d.ganti_id ? 'Perbaikan bon yang ditolak' : 'Catat pengeluaran (bon)'),
    galatBon,
    h('div', { class: 'form' },
      medan('Tanggal nota', tanggal),
      medan('Nilai', nilai, baca),
      medan('Jenis', kategori, petunjukTunai),
      medan('Keterangan', keterangan),
      medan('Pekerjaan', pekerjaan),
      medan('Toko / penerima', pihak),
      medan('Foto nota', h('button', { class: 'btn', type: 'button', onclick: () => berkas.click() }, 'Ambil / pilih foto nota'), berkas, pratinjau)),
    h('div', { class: 'baris', style: 'margin-top:10px' }, h('span', { class: 'spasi' }), kirim));
}

async function kirimBon(pid, d, tombol, galatBon, isianNilai) {
  const foto = FOTO_KK.get(d.id);
  const argsFoto = foto ? { kas_id: d.id, id: idFoto(d.id), mime: 'image/jpeg', data: foto.b64 } : null;
  let args;
  // Without signal the voucher and its photo go to the phone's queue.
  const j = await kirimForm(galatBon, () => {
    // A value that is no number is refused here, naming the field, and
    // never goes to the server (nor into the queue of a phone offline).
    const nilai = angkaIsian(isianNilai, 'Nilai');
    args = {
      proyek_id: pid, id: d.id, tanggal: d.tanggal, nilai: nilai ?? '', kategori: d.kategori, item_id: d.item_id,
      keterangan: d.keterangan, pihak: d.pihak, ganti_id: d.ganti_id,
    };
    return api('kaskecil.kirim', args);
  }, {
    tombol,
    luring: () => {
      const n = bacaAngkaID(d.nilai);
      return antreSimpan('kaskecil.kirim', args, {
        id: d.id, proyek_id: pid, ikut: argsFoto ? [['kaskecil.foto', argsFoto]] : [],
        label: 'Bon kas kecil ' + (Number.isFinite(n) ? rp(n) : teks(d.nilai)) + ' — ' + teks(d.keterangan),
      });
    },
  });
  if (!j) return;
  if (j.antre) {
    hapusDraf(pid, d);
    await sesudah('Tanpa sinyal — bon disimpan di HP ini dan terkirim otomatis saat sinyal kembali.');
    return;
  }
  const r = j.hasil;
  let gagalFoto = null;
  if (argsFoto) {
    try { await api('kaskecil.foto', argsFoto); } catch (e) { gagalFoto = e.message || String(e); }
  }
  hapusDraf(pid, d);
  if (gagalFoto !== null) {
    await segarkanLayar();
    pesan('Bon terkirim, tetapi foto nota gagal: ' + gagalFoto + '. Buka bon dan kirim ulang fotonya.', true);
    return;
  }
  await sesudah(r && r.sudah ? 'Bon ini sudah terkirim sebelumnya (tidak ganda).' : 'Bon terkirim — menunggu persetujuan.', r && r.peringatan);
}
