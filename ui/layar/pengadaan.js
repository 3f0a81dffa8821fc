// ---- Procurement: the section frame, requests, tracking, purchase orders ----
import { boleh, SAYA } from '../inti/sesi.js';
import { ang, bacaAngkaID, hariIni10, pct, rp, rp2, tglID, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { antreSimpan, nomorBaru } from '../inti/luring.js';
import { kartuHP, kotakTabel, lencanaSt } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { catatTempat, pulihkanTempat } from '../inti/tempat.js';
import { beritahu, dialog, tanyaKirim } from '../inti/dialog.js';
import { isianItemCari } from '../inti/isian.js';
import { LAYAR, P, ruteKe } from '../inti/rute.js';
import { lembar, siapCetak } from '../inti/cetak.js';
import { halamanBesi } from './besi.js';
import { formPakai, formTerima, halamanSatuan, halamanStok } from './stok.js';

// The procurement section of a project: its frame (the stage card, the
// menu by rights, the page named in the address), the material requests
// (list, the phone form that also works without signal, detail with the
// project manager's review), the tracking of one work item's materials,
// the purchase orders (list, supplier dialog, form, detail with the
// workflow, the printable order) and the purchase-unit helpers that the
// stock screens share. Registers tabPengadaan, halamanCetakPo, pilihSatuan,
// faktorDari, satuanDari, padanan, denganBeli, satuanBaris and itemCari in
// LAYAR.
//
// Every check belongs to the operations; the screens compute previews
// only. Every text from the server or a user enters the page as text (h).

const angka = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const alamat = (pid, ...bagian) => '#/proyek/' + encodeURIComponent(pid) + '/pengadaan' +
  bagian.filter((x) => x !== null && x !== undefined && x !== '').map((x) => '/' + encodeURIComponent(x)).join('');

/* ---------------------------------------------------------------- */
/* Purchase units                                                     */
/* ---------------------------------------------------------------- */
// A key's purchase units are the `satuan_beli` array of the material
// views: { id, nama, satuan, faktor, … } with `faktor` units of the key
// per purchase unit. A choice is a unit's id, or '' for the key's own unit.
const daftarSb = (daftar) => (Array.isArray(daftar) ? daftar : []);
const cariSb = (daftar, pilih) => (pilih === '' || pilih === null || pilih === undefined ? null
  : daftarSb(daftar).find((u) => String(u.id) === String(pilih)) || null);

// The work items of pengadaan.bahan's `pekerjaan` (or `item`) as the item
// search (isianItemCari) takes them.
function itemCari(pekerjaan) {
  return (pekerjaan || []).map((p) => ({ id: String(p.item_id), no: p.no, uraian: p.uraian, bagian: p.bagian }));
}

// pengadaan.bahan gives each work item's row its key's purchase units, and
// the same once per key beside the rows (`satuan_beli`); a copy kept
// offline by a version that gave them only by key is read from the map.
function satuanBaris(bahan, r) {
  if (Array.isArray(r.satuan_beli)) return r.satuan_beli;
  const peta = bahan && bahan.satuan_beli;
  return daftarSb(peta && typeof peta === 'object' && Object.hasOwn(peta, r.kunci) ? peta[r.kunci] : null);
}

// The unit picker: the purchase units, then the key's own unit unless a
// unit already stands for it (same name, factor exactly 1).
function pilihSatuan(daftar, satuan, pilih, attr = {}) {
  const sb = daftarSb(daftar);
  const sendiri = sb.some((u) => u.satuan === satuan && Number(u.faktor) === 1);
  const kini = pilih === null || pilih === undefined ? '' : String(pilih);
  return h('select', { class: 'isian pilih-satuan', 'aria-label': 'Satuan', ...attr },
    sb.map((u) => h('option', { value: String(u.id), selected: String(u.id) === kini }, u.nama ?? '')),
    sendiri ? null : h('option', { value: '', selected: kini === '' }, satuan ?? ''));
}
function faktorDari(daftar, pilih) {
  const u = cariSb(daftar, pilih);
  const f = u ? Number(u.faktor) : NaN;
  return Number.isFinite(f) && f > 0 ? f : 1;
}
function satuanDari(daftar, pilih, satuan) {
  const u = cariSb(daftar, pilih);
  return u ? String(u.satuan ?? '') : String(satuan ?? '');
}
// "= 62.525 kg" beside a quantity typed in a purchase unit.
function padanan(jumlah, faktor, satuan) {
  const n = typeof jumlah === 'number' ? jumlah : bacaAngkaID(jumlah);
  const f = Number(faktor);
  if (!Number.isFinite(f) || f === 1 || typeof n !== 'number' || !Number.isFinite(n) || n === 0) return '';
  return '= ' + ang(n * f) + ' ' + (satuan ?? '');
}
// "1.500 kg ≈ 30 zak": a quantity of the key with its first purchase unit.
function denganBeli(jumlah, satuan, daftar) {
  const n = angka(Number(jumlah));
  const dasar = ang(n) + ' ' + (satuan ?? '');
  const u = daftarSb(daftar)[0];
  const f = u ? Number(u.faktor) : NaN;
  if (!u || n === 0 || !Number.isFinite(f) || f <= 0) return dasar;
  return dasar + ' ≈ ' + ang(n / f, 1) + ' ' + (u.satuan ?? '');
}

/* ---------------------------------------------------------------- */
/* The section frame                                                  */
/* ---------------------------------------------------------------- */
const MENU = [
  ['permintaan', 'Permintaan', () => boleh('permintaan', 'L') || boleh('permintaan', 'I')],
  ['po', 'PO', () => boleh('po', 'L')],
  ['terima', 'Terima barang', () => boleh('stok', 'I')],
  ['pakai', 'Pakai material', () => boleh('stok', 'I')],
  ['stok', 'Stok', () => boleh('stok', 'L') || boleh('stok', 'I')],
  ['lacak', 'Lacak pekerjaan', () => boleh('stok', 'L') || boleh('proyek', 'L') || boleh('po', 'L')],
  ['satuan', 'Satuan beli', () => boleh('po', 'I') || boleh('permintaan', 'S') || boleh('stok', 'S')],
  ['besi', 'Rincian besi', () => true],
];
// The stock pages, drawn by their own screen file (stok.js).
const LAYAR_STOK = { terima: formTerima, pakai: formPakai, stok: halamanStok, satuan: halamanSatuan };

// The pages of this file by menu entry; filled in below.
const SUBLAYAR = {};

async function tabPengadaan(badan) {
  const pr = (P && P.proyek) || {};
  const pid = pr.id;
  if (pr.tahap !== 'kontrak') {
    badan.gantiIsi(h('div', { class: 'kartu kosong', id: 'pengadaan-tahap' }, h('b', {}, 'Pengadaan dimulai setelah kontrak'),
      h('p', {}, 'Permintaan material, PO, dan stok memakai pekerjaan dan kebutuhan bahan dari kontrak.')));
    return undefined;
  }
  const bagian = location.hash.replace(/^#\/?/, '').split('/').slice(3).map((x) => { try { return decodeURIComponent(x); } catch { return x; } });
  const menu = MENU.filter(([, , syarat]) => syarat());
  const aktif = menu.some(([k]) => k === bagian[0]) ? bagian[0] : menu[0][0];
  const sub = aktif === bagian[0] ? bagian.slice(1) : [];
  const navEl = h('div', { class: 'seg sub-pengadaan', role: 'navigation', 'aria-label': 'Menu pengadaan' }, menu.map(([k, l]) => h('button', {
    type: 'button', class: k === aktif ? 'on' : null, 'aria-current': k === aktif ? 'page' : null, 'data-baca': true, 'data-menu': k,
    onclick: () => { location.hash = alamat(pid, k); },
  }, l)));
  const isi = h('div', { class: 'isi-pengadaan' });
  badan.gantiIsi(h('div', { class: 'alat-rab' }, navEl), isi);

  if (LAYAR_STOK[aktif]) return LAYAR_STOK[aktif](isi, sub);
  if (aktif === 'besi') return halamanBesi(isi, navEl, sub[0] || null);
  return SUBLAYAR[aktif](isi, pid, sub);
}
/* ---------------------------------------------------------------- */
/* Shared pieces                                                      */
/* ---------------------------------------------------------------- */
const STATUS_MR = { diajukan: ['Menunggu PM', 'warn'], disetujui: ['Disetujui', 'ok'], ditolak: ['Ditolak', 'merah'] };
const lencanaMr = (m) => (m.diganti ? h('span', { class: 'lencana' }, 'Diganti perbaikan') : lencanaSt(STATUS_MR, m.status));
const daftar = (x) => (Array.isArray(x) ? x : []);
const saya = () => (SAYA ? String(SAYA.id) : '');
const tombol = (label, onclick, attr = {}) => h('button', { class: 'btn', type: 'button', onclick, ...attr }, label);
// A stored quantity as a text the number reader gives back unchanged.
const teksAngka = (x) => (typeof x === 'number' && Number.isFinite(x) ? ang(x, 6) : '');
function bacaLokal(k) { try { const t = localStorage.getItem(k); return t === null ? null : JSON.parse(t); } catch { return null; } }
function simpanLokal(k, v) {
  try { if (v === null) localStorage.removeItem(k); else localStorage.setItem(k, JSON.stringify(v)); } catch { /* no draft kept */ }
}
// How a typed quantity is read, under its field.
function petunjukJumlah(inp) {
  const p = h('div', { class: 'petunjuk-angka' });
  const isi = () => {
    const n = bacaAngkaID(inp.value);
    p.classList.remove('salah', 'ragu');
    p.textContent = '';
    if (n === undefined) return;
    if (Number.isNaN(n)) { p.textContent = 'bukan angka'; p.classList.add('salah'); return; }
    if (inp.value.includes('.') && !inp.value.includes(',')) {
      p.textContent = 'dibaca ' + ang(n) + (Math.abs(n) >= 1000 ? '. Bila maksudnya desimal, pakai koma: ' + inp.value.replace('.', ',') : '');
      p.classList.add('ragu');
    }
  };
  inp.addEventListener('input', isi);
  isi();
  return p;
}
const namaItem = (p) => [p.no, p.uraian].filter((x) => x !== null && x !== undefined && x !== '').join(' ');
// A quantity in its purchase unit, with "= …" in the key's unit when the
// unit holds more than one of it.
const jumlahBeli = (b) => {
  const f = angka(b.faktor) || 1;
  return [ang(b.jumlah_beli ?? b.jumlah) + ' ' + (b.satuan_beli || b.satuan || ''),
    f !== 1 ? h('div', { class: 'kecil redup' }, '= ' + ang(b.jumlah) + ' ' + (b.satuan || '')) : null];
};

/* ---------------------------------------------------------------- */
/* Material requests                                                  */
/* ---------------------------------------------------------------- */
SUBLAYAR.permintaan = (isi, pid, sub) => {
  if (sub[0] === 'baru') return formPermintaan(isi, pid, sub[1] || null);
  if (sub[0]) return detailPermintaan(isi, pid, sub[0]);
  return daftarPermintaan(isi, pid);
};

async function daftarPermintaan(isi, pid) {
  let d;
  try { d = await coba(() => api('permintaan.daftar', { proyek_id: pid })); } catch { return; }
  if (!isi.isConnected) return;
  const semua = daftar(d.permintaan);
  const periksa = boleh('permintaan', 'S');
  const menunggu = semua.filter((m) => m.status === 'diajukan' && !m.diganti);
  let saring = periksa && d.perlu_diperiksa > 0 ? 'perlu' : 'semua';
  const alat = h('div', { class: 'baris alat-rab' });
  const kotak = h('div', { class: 'daftar-mr' });
  const kartu = (m) => h('a', { class: 'kartu pad kartu-lap kartu-mr' + (m.diganti ? ' diganti' : ''), href: alamat(pid, 'permintaan', m.id), 'data-id': m.id },
    h('div', { class: 'baris' }, h('b', {}, m.nomor || ''), lencanaMr(m), h('span', { class: 'redup kecil' }, tglPendek(m.tanggal)),
      m.perlu_tanggal ? h('span', { class: 'redup kecil' }, 'perlu ' + tglPendek(m.perlu_tanggal)) : null),
    h('div', { class: 'kecil redup' }, m.pembuat || ''),
    h('div', { class: 'kecil' }, daftar(m.baris).map((b) => [b.nama, ang(b.jumlah_beli ?? b.jumlah), b.satuan_beli || b.satuan].join(' ')).join(' · ')),
    m.status === 'ditolak' && !m.diganti ? h('div', { class: 'kecil teks-merah' }, 'Ditolak: ' + (m.periksa_catatan || '')) : null);
  const gambar = () => {
    const tampil = saring === 'perlu' ? menunggu : semua;
    alat.gantiIsi(
      boleh('permintaan', 'I') ? h('button', { class: 'btn utama', type: 'button', onclick: () => { location.hash = alamat(pid, 'permintaan', 'baru'); } }, '+ Permintaan material') : null,
      periksa ? h('div', { class: 'seg' },
        h('button', { type: 'button', class: saring === 'perlu' ? 'on' : null, onclick: () => { saring = 'perlu'; gambar(); } }, 'Perlu disetujui (' + (d.perlu_diperiksa ?? 0) + ')'),
        h('button', { type: 'button', class: saring === 'semua' ? 'on' : null, onclick: () => { saring = 'semua'; gambar(); } }, 'Semua')) : null);
    kotak.gantiIsi(tampil.length ? tampil.map(kartu) : h('div', { class: 'kartu kosong' },
      h('p', {}, saring === 'perlu' ? 'Tidak ada permintaan yang menunggu.' : 'Belum ada permintaan material.')));
  };
  gambar();
  isi.gantiIsi(alat, kotak);
}

// The purchase units and need of a copied line, looked up in the needs.
function lengkapiBaris(b, bahan) {
  const mat = daftar(bahan.material).find((m) => m.kunci === b.kode || m.kunci === b.kunci || m.kode === b.kode);
  const item = daftar(bahan.pekerjaan).find((p) => p.item_id === b.item_id);
  const row = item ? daftar(item.bahan).find((r) => r.kode === b.kode || r.kunci === b.kode) : null;
  return {
    ...b,
    pilihan_satuan: mat ? daftar(mat.satuan_beli) : row ? satuanBaris(bahan, row) : [],
    kebutuhan: row ? row.kebutuhan ?? null : null,
    batang: row ? row.batang ?? null : null,
    varian: row ? row.varian ?? null : null,
  };
}

async function formPermintaan(isi, pid, gantiId) {
  let bahan, lama = null;
  try {
    [bahan, lama] = await coba(() => Promise.all([api('pengadaan.bahan', { proyek_id: pid }),
      gantiId ? api('permintaan.baca', { id: gantiId }) : null]));
  } catch { return; }
  if (!isi.isConnected) return;
  bahan = bahan || {};
  const pekerjaan = daftar(bahan.pekerjaan);
  let cariPekerjaan = null;
  const pekerjaanCari = () => (cariPekerjaan ||= itemCari(pekerjaan));
  const kunciDraf = 'mr-draf-' + pid + '-' + saya();
  const draf = gantiId ? null : bacaLokal(kunciDraf);
  let s;
  if (lama) {
    s = {
      id: nomorBaru('mr'), tanggal: lama.tanggal || hariIni10(), perlu_tanggal: lama.perlu_tanggal || '', catatan: lama.catatan || '',
      baris: daftar(lama.baris).map((b) => lengkapiBaris({
        kode: b.kode || '', nama: b.nama || '', satuan: b.satuan || '', catatan: b.catatan || '', item_id: b.item_id || '',
        satuan_beli_id: b.satuan_beli_id || '', jumlah: teksAngka(b.jumlah_beli ?? b.jumlah),
      }, bahan)),
    };
  } else if (draf && draf.id) {
    s = { id: draf.id, tanggal: hariIni10(), perlu_tanggal: draf.perlu_tanggal || '', catatan: draf.catatan || '', baris: daftar(draf.baris) };
  } else {
    s = { id: nomorBaru('mr'), tanggal: hariIni10(), perlu_tanggal: '', catatan: '', baris: [] };
  }
  const simpanDraf = () => { if (!gantiId) simpanLokal(kunciDraf, s); };

  const kotak = h('div', { class: 'form-mr', 'data-sedang-isi': '' });
  const pergi = (ke) => { kotak.removeAttribute('data-sedang-isi'); location.hash = ke; };
  const galatEl = h('div', { class: 'galat-form', hidden: true });
  const daftarBaris = h('div', { class: 'baris-mr' });
  const perlu = h('input', { class: 'isian', type: 'date', name: 'perlu_tanggal', value: s.perlu_tanggal, min: s.tanggal, 'aria-label': 'Diperlukan tanggal' });
  perlu.addEventListener('change', () => { s.perlu_tanggal = perlu.value; simpanDraf(); });
  const catatan = h('textarea', { class: 'isian', name: 'catatan', placeholder: 'mis. untuk pengecoran sloof hari Jumat', 'aria-label': 'Catatan' }, s.catatan);
  catatan.addEventListener('input', () => { s.catatan = catatan.value; simpanDraf(); });
  const kirim = h('button', { class: 'btn utama', type: 'button', id: 'mr-kirim', onclick: () => kirimkan() }, 'Kirim permintaan');

  function gambarBaris(fokus) {
    if (!s.baris.length) {
      daftarBaris.gantiIsi(h('p', { class: 'redup' }, 'Pilih bahan dari kebutuhan RAB per pekerjaan, atau material lain.'));
      return;
    }
    daftarBaris.gantiIsi(s.baris.map((b, i) => barisEl(b, i)));
    if (fokus !== undefined) {
      const inp = daftarBaris.querySelectorAll('input.jumlah-mr')[fokus];
      if (inp) inp.focus();
    }
  }
  function barisEl(b, i) {
    const untukApa = () => {
      const item = pekerjaan.find((p) => p.item_id === b.item_id);
      return item ? 'untuk ' + namaItem(item) : 'di luar RAB';
    };
    const asal = h('div', { class: 'kecil redup' }, untukApa());
    const sb = daftar(b.pilihan_satuan);
    const jumlah = h('input', { class: 'isian jumlah-mr', type: 'text', inputmode: 'decimal', value: b.jumlah ?? '', 'aria-label': 'Jumlah ' + (b.nama || '') });
    const setara = h('div', { class: 'kecil redup padanan' });
    const isiSetara = () => { setara.textContent = padanan(b.jumlah, faktorDari(sb, b.satuan_beli_id), b.satuan); };
    jumlah.addEventListener('input', () => { b.jumlah = jumlah.value; isiSetara(); simpanDraf(); });
    let satuanEl;
    if (sb.length) {
      satuanEl = pilihSatuan(sb, b.satuan, b.satuan_beli_id);
      satuanEl.addEventListener('change', () => { b.satuan_beli_id = satuanEl.value; isiSetara(); simpanDraf(); });
    } else if (!b.bebas) satuanEl = h('span', { class: 'satuan-mr' }, b.satuan || '');
    isiSetara();
    const hapus = h('button', { class: 'ikon-btn', type: 'button', title: 'Hapus baris', 'aria-label': 'Hapus ' + (b.nama || 'baris'),
      onclick: () => { s.baris.splice(i, 1); simpanDraf(); gambarBaris(); } }, '✕');
    let butuh = null;
    if (b.varian && b.kebutuhan !== null && b.kebutuhan !== undefined) {
      butuh = 'kebutuhan rincian besi pekerjaan ini: ' + ang(b.batang, 0) + ' batang (' + ang(b.kebutuhan, 1) + ' kg)';
    } else if (!b.varian && b.kebutuhan !== null && b.kebutuhan !== undefined) {
      butuh = 'kebutuhan RAB pekerjaan ini: ' + denganBeli(b.kebutuhan, b.satuan, sb);
    }
    let bebas = null;
    if (b.bebas) {
      const nama = h('input', { class: 'isian', type: 'text', placeholder: 'nama material', 'aria-label': 'Nama material', value: b.nama || '' });
      nama.addEventListener('input', () => { b.nama = nama.value; simpanDraf(); });
      const sat = h('input', { class: 'isian pendek', type: 'text', placeholder: 'satuan', 'aria-label': 'Satuan', value: b.satuan || '' });
      sat.addEventListener('input', () => { b.satuan = sat.value; simpanDraf(); });
      // Chosen by search: a project may hold thousands of work items.
      const untuk = isianItemCari({ judul: 'Untuk pekerjaan', items: pekerjaanCari(), nilai: b.item_id, kosong: '— untuk pekerjaan (opsional) —' });
      untuk.addEventListener('change', () => { b.item_id = untuk.value; simpanDraf(); asal.textContent = untukApa(); });
      bebas = h('div', { class: 'baris' }, nama, sat, untuk);
      satuanEl = null;
    }
    return h('div', { class: 'kartu pad baris-bahan-mr', 'data-i': String(i) },
      asal,
      h('div', { class: 'baris' }, h('b', {}, b.bebas ? 'Material lain' : b.nama || ''), h('span', { class: 'spasi' }), hapus),
      bebas,
      h('div', { class: 'baris' }, jumlah, satuanEl),
      setara, petunjukJumlah(jumlah),
      butuh ? h('div', { class: 'kecil redup butuh-mr' }, butuh) : null);
  }

  // The dialog over the needs: a project's work items may run into
  // thousands, so they are drawn in slices as they come into view; the
  // search looks through all of them and draws what it finds the same way.
  function pilihBahan() {
    const cari = h('input', { class: 'isian cari', type: 'search', placeholder: 'cari pekerjaan atau bahan…', 'aria-label': 'Cari bahan', autofocus: true });
    let d;
    const ambil = (p, r) => {
      const sb = satuanBaris(bahan, r);
      s.baris.push({
        kode: r.kode ?? '', kunci: r.kunci ?? '', nama: r.nama ?? '', satuan: r.satuan ?? '', pilihan_satuan: sb,
        kebutuhan: r.kebutuhan ?? null, batang: r.batang ?? null, varian: r.varian ?? null,
        item_id: p.item_id, jumlah: '', catatan: '', satuan_beli_id: sb.length ? String(sb[0].id) : '',
      });
      simpanDraf();
      d.tutup();
      gambarBaris(s.baris.length - 1);
    };
    const petunjuk = (r) => {
      let t;
      if (r.varian && r.kebutuhan !== null && r.kebutuhan !== undefined) t = 'rincian besi ' + ang(r.batang, 0) + ' batang (' + ang(r.kebutuhan, 1) + ' kg)';
      else if (r.varian) t = 'RAB besi pekerjaan ini ' + ang(r.rab_induk ?? 0, 1) + ' kg semua diameter — rincian diameter belum ada';
      else t = 'RAB ' + denganBeli(r.kebutuhan, r.satuan, satuanBaris(bahan, r));
      if (angka(r.diminta) !== 0) t += ' · sudah diminta ' + ang(r.diminta) + ' ' + (r.satuan || '');
      return t;
    };
    const wadah = h('div', { class: 'pilih-bahan' });
    const kelompok = pekerjaan.map((p) => {
      const judul = namaItem(p);
      return { p, judul, cocokJudul: judul.toLowerCase(), bahan: daftar(p.bahan).map((r) => ({ r, cocok: String(r.nama || '').toLowerCase() })) };
    });
    const gambarKelompok = ({ k, bahan }) => [h('div', { class: 'kepala-pilih' }, k.judul),
      ...bahan.map(({ r }) => h('button', { class: 'btn pilih-bahan-btn', type: 'button', onclick: () => ambil(k.p, r) },
        h('b', {}, r.nama || ''), h('span', { class: 'kecil redup' }, petunjuk(r))))];
    const semua = kelompok.map((k) => ({ k, bahan: k.bahan }));
    const daftarPilih = daftarBertahap(semua, gambarKelompok, { awal: 40, per: 80 });
    const lain = h('button', { class: 'btn pilih-bahan-btn', type: 'button', onclick: () => {
      s.baris.push({ kode: '', kunci: '', nama: cari.value.trim(), satuan: '', pilihan_satuan: [], item_id: '', jumlah: '', catatan: '', satuan_beli_id: '', bebas: true });
      simpanDraf();
      d.tutup();
      gambarBaris(s.baris.length - 1);
    } }, '+ Material lain (ketik sendiri)');
    wadah.append(daftarPilih.isi, h('div', { class: 'kepala-pilih' }, 'Material di luar RAB'), lain);
    // A work item whose name matches shows all its materials; otherwise
    // only the materials whose names match, and none of it without one.
    cari.addEventListener('input', () => {
      const t = cari.value.trim().toLowerCase();
      if (!t) { daftarPilih.ganti(semua); return; }
      const hasil = [];
      for (const k of kelompok) {
        const bahan = k.cocokJudul.includes(t) ? k.bahan : k.bahan.filter((b) => b.cocok.includes(t));
        if (bahan.length) hasil.push({ k, bahan });
      }
      daftarPilih.ganti(hasil);
    });
    d = dialog({ judul: 'Pilih bahan', isi: [cari, wadah], lebar: true });
  }

  function kumpul() {
    return {
      proyek_id: pid, id: s.id, tanggal: s.tanggal, perlu_tanggal: s.perlu_tanggal || null, catatan: s.catatan,
      ganti_id: gantiId || null, baris: s.baris.map((b) => ({ ...b })),
    };
  }
  async function kirimkan() {
    galatEl.hidden = true;
    // A word in a quantity would be read as no quantity by the server.
    try {
      s.baris.forEach((b, i) => {
        const inp = daftarBaris.querySelectorAll('input.jumlah-mr')[i];
        if (inp) angkaIsian(inp, 'Jumlah', { teks: 'Jumlah "' + (b.nama || '') + '" harus angka.' });
      });
    } catch (e) {
      galatEl.textContent = e.message;
      galatEl.hidden = false;
      return;
    }
    kirim.disabled = true;
    kirim.textContent = 'Mengirim…';
    const muatan = kumpul();
    let r;
    try {
      r = await api('permintaan.kirim', muatan);
    } catch (e) {
      if (e.putus) {
        try {
          await antreSimpan('permintaan.kirim', muatan, { id: s.id, label: 'Permintaan material ' + tglPendek(s.tanggal), proyek_id: pid });
        } catch (e2) {
          kirim.disabled = false;
          kirim.textContent = 'Kirim permintaan';
          galatEl.textContent = e2.message || String(e2);
          galatEl.hidden = false;
          return;
        }
        simpanLokal(kunciDraf, null);
        pesan('Tanpa sinyal — permintaan disimpan di HP ini dan terkirim otomatis saat sinyal kembali.');
        pergi(alamat(pid, 'permintaan'));
        return;
      }
      kirim.disabled = false;
      kirim.textContent = 'Kirim permintaan';
      if (e.sesi || e.bentrok) return;
      galatEl.textContent = e.message || String(e);
      galatEl.hidden = false;
      galatEl.scrollIntoView({ block: 'nearest' });
      return;
    }
    if (!gantiId) simpanLokal(kunciDraf, null);
    kotak.removeAttribute('data-sedang-isi');
    const lebih = daftar(r && r.lebih_kebutuhan);
    if (lebih.length) {
      await beritahu('Melebihi kebutuhan RAB', 'Permintaan terkirim, tetapi melebihi kebutuhan RAB: ' + lebih.join('; ') + '. PM akan memeriksa.');
    }
    pesan(r && r.sudah ? 'Permintaan sudah terkirim sebelumnya.' : 'Permintaan ' + ((r && r.nomor) || '') + ' terkirim. Menunggu persetujuan PM.');
    pergi(alamat(pid, 'permintaan', s.id));
  }

  gambarBaris();
  kotak.gantiIsi(
    h('a', { class: 'btn tipis kecil', href: alamat(pid, 'permintaan'), onclick: () => kotak.removeAttribute('data-sedang-isi') }, '← Daftar permintaan'),
    h('h2', {}, lama ? 'Perbaikan permintaan' : 'Permintaan material'),
    lama ? h('div', { class: 'kotak-merah' }, 'Ditolak: ' + (lama.periksa_catatan || '')) : null,
    draf && draf.id && !lama ? h('div', { class: 'info-biru', id: 'mr-pulih' }, 'Permintaan yang belum terkirim dipulihkan dari HP ini.') : null,
    galatEl,
    h('div', { class: 'kartu pad' },
      h('div', { class: 'kecil redup' }, 'Tanggal permintaan ' + tglPendek(s.tanggal)),
      h('label', { class: 'l' }, 'Diperlukan tanggal'), perlu,
      h('div', { class: 'bantu' }, 'Logistik memesan agar barang tiba sebelum tanggal ini.')),
    h('h3', {}, 'Bahan yang diminta'),
    daftarBaris,
    h('div', { class: 'baris' }, tombol('+ Pilih bahan', pilihBahan, { id: 'mr-pilih' })),
    h('label', { class: 'l' }, 'Catatan'), catatan,
    h('div', { class: 'baris' }, kirim));
  isi.gantiIsi(kotak);
}

async function detailPermintaan(isi, pid, id) {
  let m;
  try { m = await coba(() => api('permintaan.baca', { id })); } catch { return; }
  if (!isi.isConnected) return;
  const sub = [m.pembuat || '', tglPendek(m.tanggal)].join(', ') +
    (m.perlu_tanggal ? ' · diperlukan ' + tglPendek(m.perlu_tanggal) : '') + (m.periksa_oleh ? ' · diperiksa ' + m.periksa_oleh : '');
  const tabel = h('table', { class: 'tbl tbl-mr' },
    h('thead', {}, h('tr', {}, h('th', {}, 'Bahan'), h('th', { class: 'n' }, 'Jumlah'), h('th', {}, 'Untuk pekerjaan'), h('th', { class: 'n' }, 'Dipesan'))),
    h('tbody', {}, daftar(m.baris).map((b) => h('tr', {},
      h('td', {}, b.nama || ''), h('td', { class: 'n' }, jumlahBeli(b)), h('td', {}, b.pekerjaan || '—'),
      h('td', { class: 'n' }, ang(b.dipesan) + ' ' + (b.satuan || ''))))));
  const tombolan = h('div', { class: 'baris' });
  if (boleh('permintaan', 'S') && !m.diganti && m.status !== 'ditolak') {
    const setujui = m.status === 'diajukan' ? h('button', { class: 'btn utama', type: 'button', id: 'mr-setujui', disabled: true, onclick: () => putuskan('setujui') }, 'Setujui') : null;
    // A second tap meant for the list does not approve the next request unseen.
    if (setujui) setTimeout(() => { setujui.disabled = false; }, 800);
    tombolan.append(...[setujui, h('button', { class: 'btn bahaya', type: 'button', id: 'mr-tolak', onclick: () => putuskan('tolak') },
      m.status === 'disetujui' ? 'Batalkan persetujuan (tolak)' : 'Tolak…')].filter(Boolean));
  }
  async function putuskan(aksi) {
    const kirim = (catatan) => api('permintaan.periksa', { id, aksi, catatan });
    if (aksi === 'tolak') {
      if (!(await tanyaKirim('Tolak permintaan', 'Alasan (dibaca peminta)', kirim, { wajib: 'Alasan wajib diisi.' }))) return;
    } else {
      try { await coba(() => kirim('')); } catch { return; }
    }
    let lain = [];
    try { lain = daftar((await api('permintaan.daftar', { proyek_id: pid })).permintaan); } catch { lain = []; }
    const berikut = lain.filter((x) => x.status === 'diajukan' && !x.diganti && x.id !== id)
      .sort((a, b) => (a.tanggal < b.tanggal ? -1 : a.tanggal > b.tanggal ? 1 : 0))[0];
    pesan((aksi === 'setujui' ? 'Permintaan disetujui; logistik bisa memesan.' : 'Permintaan ditolak.') +
      (berikut ? ' Berikutnya: ' + (berikut.nomor || '') + '.' : ''));
    location.hash = berikut ? alamat(pid, 'permintaan', berikut.id) : alamat(pid, 'permintaan');
  }
  isi.gantiIsi(h('div', { class: 'detail-mr' },
    h('a', { class: 'btn tipis kecil', href: alamat(pid, 'permintaan') }, '← Daftar permintaan'),
    h('div', { class: 'baris' }, h('h2', {}, m.nomor || ''), lencanaMr(m)),
    h('div', { class: 'redup' }, sub),
    m.ganti_id ? h('div', { class: 'kecil' }, 'Perbaikan dari ', h('a', { href: alamat(pid, 'permintaan', m.ganti_id) }, 'permintaan yang ditolak')) : null,
    m.status === 'ditolak' ? h('div', { class: 'kotak-merah' }, 'Ditolak: ' + (m.periksa_catatan || ''),
      m.perbaikan ? h('div', {}, h('a', { href: alamat(pid, 'permintaan', m.perbaikan) }, 'Lihat perbaikan →'))
        : String(m.pembuat_id) === saya() ? h('div', {}, tombol('Perbaiki permintaan', () => { location.hash = alamat(pid, 'permintaan', 'baru', id); })) : null) : null,
    kotakTabel(kartuHP(tabel)),
    m.catatan ? h('p', {}, 'Catatan: ' + m.catatan) : null,
    tombolan));
}

/* ---------------------------------------------------------------- */
/* Tracking of one work item                                          */
/* ---------------------------------------------------------------- */
SUBLAYAR.lacak = (isi, pid, sub) => halamanLacak(isi, pid, sub[0] || '');

const JENIS_DOK = { permintaan: 'Permintaan', po: 'PO', terima: 'Diterima', pakai: 'Dipakai' };

async function halamanLacak(isi, pid, itemId) {
  let bahan = {};
  try { bahan = (await api('pengadaan.bahan', { proyek_id: pid })) || {}; } catch { bahan = {}; }
  if (!isi.isConnected) return;
  // Chosen by search: a list of one option per item is a third of a
  // second to draw at 10,000 items.
  const pilih = isianItemCari({
    id: 'lacak-item', judul: 'Lacak pekerjaan', nilai: itemId || '', kosong: '— pilih pekerjaan —', wajib: true,
    items: itemCari(daftar(bahan.pekerjaan)),
  });
  pilih.addEventListener('change', () => { location.hash = alamat(pid, 'lacak', pilih.value); });
  if (!itemId) {
    isi.gantiIsi(h('div', { class: 'kartu pad' },
      h('p', {}, 'Pilih pekerjaan untuk melacak bahannya dari kebutuhan RAB, permintaan, PO, penerimaan, sampai terpakai.'), pilih));
    return;
  }
  let d;
  try { d = await coba(() => api('pengadaan.lacak', { proyek_id: pid, item_id: itemId })); } catch { isi.gantiIsi(h('div', { class: 'kartu pad' }, pilih)); return; }
  if (!isi.isConnected) return;
  const terpasang = angka(d.terpasang);
  const sisa = angka(d.sisa_potong);
  const kosong = (x) => (angka(x) === 0 ? '' : ang(x));
  // A quantity, and for a diameter the same in stock bars beneath it.
  const sel = (b, x, btg) => h('td', { class: 'n' }, kosong(x),
    btg && angka(x) !== 0 && angka(b.berat_batang) > 0 ? h('div', { class: 'kecil redup' }, ang(angka(x) / b.berat_batang, 1) + ' btg') : null);
  const selisih = (b) => {
    const pakai = angka(b.terpakai), wajar = angka(b.wajar_terpasang);
    if (pakai === 0) return h('td', { class: 'n' });
    if (terpasang === 0) return h('td', { class: 'n redup' }, 'belum ada volume terpasang');
    if (wajar === 0) return h('td', { class: 'n redup' }, b.varian ? 'rincian besi belum ada' : 'bukan bahan analisa');
    const beda = pakai - wajar;
    const batas = b.varian ? sisa : 5;
    return h('td', { class: 'n' + (beda > wajar * batas / 100 ? ' teks-merah selisih-merah' : '') },
      (beda > 0 ? '+' : '') + ang(beda) + ' (' + (beda > 0 ? '+' : '') + pct(beda / wajar * 100, 1) + ')');
  };
  const tabel = h('table', { class: 'tbl tbl-lacak' },
    h('thead', {}, h('tr', {}, ['Bahan', 'Sat.', 'Kebutuhan RAB', 'Wajar utk. terpasang', 'Diminta', 'Dipesan', 'Diterima', 'Terpakai', 'Selisih pakai']
      .map((t, i) => h('th', { class: i > 1 ? 'n' : null }, t)))),
    h('tbody', {}, daftar(d.material).map((b) => {
      const btg = !!b.varian;
      return h('tr', { class: btg ? 'varian' : null, 'data-kunci': b.kunci },
        h('td', {}, btg ? h('span', { class: 'inden' }) : null, b.nama || b.kunci || '',
          btg && b.rincian !== undefined && b.rincian !== null ? h('div', { class: 'kecil redup' },
            'rincian ' + ang(b.rincian, 1) + ' kg · ' + ang(b.batang, 0) + ' batang') : null),
        h('td', {}, b.satuan || ''),
        sel(b, b.kebutuhan, btg), h('td', { class: 'n' }, kosong(b.wajar_terpasang)),
        sel(b, b.diminta, btg), sel(b, b.dipesan, btg), sel(b, b.diterima, btg), sel(b, b.terpakai, btg),
        selisih(b));
    })));
  const adaPakai = daftar(d.material).some((b) => angka(b.terpakai) !== 0);
  const dok = daftar(d.dokumen);
  const nomorDok = (x) => {
    if (x.jenis === 'permintaan') return h('a', { href: alamat(pid, 'permintaan', x.id) }, x.nomor || '');
    if (x.jenis === 'po') return boleh('po', 'L') ? h('a', { href: alamat(pid, 'po', x.id) }, x.nomor || '') : x.nomor || '';
    if (x.jenis === 'terima') return 'SJ ' + (x.nomor || '');
    return x.nomor || '';
  };
  const tabelDok = h('table', { class: 'tbl tbl-dok-lacak' },
    h('thead', {}, h('tr', {}, ['Tanggal', 'Jenis', 'Nomor', 'Uraian', 'Status'].map((t) => h('th', {}, t)))),
    h('tbody', {}, dok.map((x) => h('tr', {}, h('td', {}, tglPendek(x.tanggal)), h('td', {}, JENIS_DOK[x.jenis] || x.jenis || ''),
      h('td', {}, nomorDok(x)), h('td', {}, x.uraian || ''), h('td', {}, x.status || '')))));
  isi.gantiIsi(
    h('div', { class: 'baris alat-rab' }, pilih),
    h('h2', {}, d.uraian || ''),
    h('p', { class: 'redup', id: 'lacak-volume' }, 'Volume kontrak ' + ang(d.vol_kontrak) + ' ' + (d.satuan || '') +
      ' · terpasang (laporan disetujui) ' + ang(terpasang) + ' ' + (d.satuan || '')),
    terpasang === 0 && adaPakai ? h('div', { class: 'peringatan' }, 'Material sudah dipakai, tetapi belum ada volume terpasang yang disetujui untuk pekerjaan ini. Pastikan mandor melaporkan volumenya di laporan harian, agar pemakaian bisa dibandingkan.') : null,
    kotakTabel(tabel),
    h('p', { class: 'kecil redup' }, 'Wajar untuk terpasang = koefisien analisa × volume terpasang. Besi per diameter: wajar = rincian besi (bersih) × bagian volume terpasang; selisih = sisa potong + boros, merah bila lebih dari ' + ang(sisa) + '%. Selisih pakai bahan lain merah bila boros lebih dari 5%.'),
    h('div', { class: 'kartu pad', id: 'lacak-dokumen' }, h('h3', {}, 'Dokumen'),
      dok.length ? kotakTabel(kartuHP(tabelDok)) : h('p', { class: 'redup' }, 'Belum ada dokumen.')));
}

/* ---------------------------------------------------------------- */
/* Purchase orders                                                    */
/* ---------------------------------------------------------------- */
const STATUS_PO = {
  draf: ['Draf', ''], diajukan: ['Menunggu persetujuan', 'warn'], disetujui: ['Disetujui', 'ok'], ditolak: ['Ditolak', 'merah'],
  dikirim: ['Dikirim ke pemasok', 'biru'], selesai: ['Selesai', 'ok'], batal: ['Batal', ''],
};
const SYARAT_PO = 'Barang diantar ke lokasi proyek. Pembayaran 14 hari setelah barang diterima lengkap.';
const KUNCI_PO_DARI = 'po-dari';
function poDari() { try { return daftar(JSON.parse(sessionStorage.getItem(KUNCI_PO_DARI) || '[]')); } catch { return []; } }
function aturPoDari(v) {
  try { if (v === null) sessionStorage.removeItem(KUNCI_PO_DARI); else sessionStorage.setItem(KUNCI_PO_DARI, JSON.stringify(v)); } catch { /* ignored */ }
}
// A typed number; a text that is no number counts as 0 in the previews.
const nilaiKetik = (t) => { const n = bacaAngkaID(t); return typeof n === 'number' && Number.isFinite(n) ? n : 0; };

SUBLAYAR.po = (isi, pid, sub) => {
  if (sub[0] === 'baru') return formPo(isi, pid, null);
  if (sub[0] && sub[1] === 'ubah') return formPo(isi, pid, sub[0]);
  if (sub[0]) return detailPo(isi, pid, sub[0]);
  return daftarPo(isi, pid);
};

async function daftarPo(isi, pid) {
  let d;
  try { d = await coba(() => api('po.daftar', { proyek_id: pid })); } catch { return; }
  if (!isi.isConnected) return;
  const isiHak = boleh('po', 'I');
  const menunggu = daftar(d.menunggu_pesan);
  const semuaPo = daftar(d.po);
  const hari = hariIni10();
  let kartuTunggu = null;
  if (menunggu.length) {
    const centang = menunggu.map(() => h('input', { type: 'checkbox', 'aria-label': 'Pilih' }));
    const tabel = h('table', { class: 'tbl tbl-tunggu' },
      h('thead', {}, h('tr', {}, isiHak ? h('th', {}) : null, ['Permintaan', 'Bahan', 'Sisa', 'Diperlukan', 'Pekerjaan'].map((t, i) => h('th', { class: i === 2 ? 'n' : null }, t)))),
      h('tbody', {}, menunggu.map((m, i) => {
        const f = angka(m.faktor) || 1;
        const lewat = m.perlu_tanggal && m.perlu_tanggal <= hari;
        return h('tr', {}, isiHak ? h('td', {}, centang[i]) : null,
          h('td', {}, m.mr_nomor || ''), h('td', {}, m.nama || ''),
          h('td', { class: 'n' }, ang(m.sisa_beli) + ' ' + (m.satuan_beli || m.satuan || ''),
            f !== 1 ? h('div', { class: 'kecil redup' }, '= ' + ang(m.sisa) + ' ' + (m.satuan || '')) : null),
          h('td', { class: lewat ? 'teks-merah' : null }, m.perlu_tanggal ? tglPendek(m.perlu_tanggal) : '—'),
          h('td', {}, m.pekerjaan || '—'));
      })));
    kartuTunggu = h('div', { class: 'kartu pad', id: 'po-menunggu' },
      h('h3', {}, 'Permintaan disetujui, belum dipesan (' + menunggu.length + ')'),
      kotakTabel(kartuHP(tabel)),
      isiHak ? h('div', { class: 'baris' }, h('button', { class: 'btn utama', type: 'button', id: 'po-dari-centang', onclick: () => {
        const pilih = menunggu.filter((_, i) => centang[i].checked);
        if (!pilih.length) { pesan('Centang bahan yang akan dipesan.', true); return; }
        aturPoDari(pilih);
        location.hash = alamat(pid, 'po', 'baru');
      } }, 'Buat PO dari yang dicentang')) : null);
  }
  const diterima = (o) => {
    if (!daftar(o.baris).some((b) => angka(b.diterima) > 0)) return '—';
    return o.lengkap ? 'lengkap' : 'sebagian';
  };
  const tabelPo = h('table', { class: 'tbl tbl-proyek tbl-po' },
    h('thead', {}, h('tr', {}, ['Nomor', 'Tanggal', 'Pemasok', 'Status', 'Nilai (Rp)', 'Diterima'].map((t, i) => h('th', { class: i === 4 ? 'n' : null }, t)))),
    h('tbody', {}, semuaPo.map((o) => h('tr', { tabindex: 0, 'data-id': o.id, onclick: () => { location.hash = alamat(pid, 'po', o.id); },
      onkeydown: (e) => { if (e.key === 'Enter') location.hash = alamat(pid, 'po', o.id); } },
    h('td', {}, h('a', { href: alamat(pid, 'po', o.id) }, o.nomor || '')), h('td', {}, tglPendek(o.tanggal)), h('td', {}, o.pemasok || ''),
    h('td', {}, lencanaSt(STATUS_PO, o.status)), h('td', { class: 'n' }, rp(o.total)), h('td', {}, diterima(o))))));
  isi.gantiIsi(
    kartuTunggu,
    h('div', { class: 'baris alat-rab' }, h('b', {}, semuaPo.length + ' PO'), h('span', { class: 'spasi' }),
      isiHak ? tombol('Pemasok…', () => dialogPemasok()) : null,
      isiHak ? h('button', { class: 'btn utama', type: 'button', onclick: () => { aturPoDari(null); location.hash = alamat(pid, 'po', 'baru'); } }, '+ PO') : null),
    semuaPo.length ? kotakTabel(kartuHP(tabelPo)) : h('div', { class: 'kartu kosong' }, h('p', {}, 'Belum ada PO.')));
}

// The suppliers and a form for a new one; resolves with the new id, or
// undefined when closed without saving.
async function dialogPemasok() {
  let semua = [];
  try { semua = daftar(await coba(() => api('pengadaan.pemasok'))); } catch { return undefined; }
  return new Promise((selesai) => {
    let hasil;
    const medan = [['nama', 'Nama', 'mis. TB Sumber Rejeki'], ['alamat', 'Alamat'], ['telp', 'Telepon'], ['kontak', 'Kontak'], ['npwp', 'NPWP']]
      .map(([n, l, ph]) => [n, l, h('input', { class: 'isian', type: 'text', name: n, placeholder: ph || null, 'aria-label': l })]);
    const galatEl = h('div', { class: 'galat-form', hidden: true });
    const d = dialog({
      judul: 'Pemasok',
      isi: [
        semua.length ? h('div', { class: 'daftar-pemasok' }, semua.map((p) => h('div', { class: 'pemasok' + (p.aktif === false ? ' redup' : '') },
          h('b', {}, p.nama || ''), h('div', { class: 'kecil redup' }, [p.alamat, p.telp].filter(Boolean).join(' · ')))))
          : h('p', { class: 'redup' }, 'Belum ada pemasok.'),
        h('h3', {}, 'Pemasok baru'),
        h('div', { class: 'form' }, medan.map(([, l, el]) => [h('label', { class: 'l' }, l), el])),
        galatEl,
      ],
      tombol: [
        { label: 'Tutup', aksi: (t) => t() },
        { label: 'Simpan pemasok', kelas: 'utama', aksi: async (t) => {
          galatEl.hidden = true;
          const a = Object.fromEntries(medan.map(([n, , el]) => [n, el.value]));
          try {
            const r = await api('pengadaan.pemasok_simpan', a);
            hasil = r && r.id;
          } catch (e) {
            if (e.bentrok || e.sesi) return;
            galatEl.textContent = e.message || String(e);
            galatEl.hidden = false;
            return;
          }
          pesan('Pemasok disimpan.');
          t();
        } },
      ],
      saatTutup: () => selesai(hasil),
    });
    medan[0][2].focus();
    return d;
  });
}

async function formPo(isi, pid, id) {
  let pemasok, lama = null, bahanSb;
  try {
    [pemasok, lama] = await coba(() => Promise.all([api('pengadaan.pemasok'), id ? api('po.baca', { id }) : null]));
  } catch { return; }
  try { bahanSb = daftar(await api('satuan.daftar', { proyek_id: pid })); } catch { bahanSb = []; }
  if (!isi.isConnected) return;
  pemasok = daftar(pemasok);
  const perKunci = new Map(bahanSb.map((b) => [b.kunci, b]));
  const satuanKunci = (b) => daftar((perKunci.get(b.kunci || b.kode) || {}).satuan_beli);
  const s = lama ? {
    tanggal: lama.tanggal, pemasok_id: lama.pemasok_id || '', ppn_persen: teksAngka(lama.ppn_persen), ongkir: angka(lama.ongkir) ? teksAngka(lama.ongkir) : '',
    syarat: lama.syarat || '', catatan: lama.catatan || '',
    baris: daftar(lama.baris).map((b) => ({ mr_baris_id: b.mr_baris_id || null, kode: b.kode || '', kunci: b.kunci || '', nama: b.nama || '', satuan: b.satuan || '',
      satuan_beli_id: b.satuan_beli_id || '', jumlah: teksAngka(b.jumlah_beli), harga: teksAngka(b.harga), mr_nomor: b.mr_nomor || '' })),
  } : {
    tanggal: hariIni10(), pemasok_id: '', ppn_persen: '11', ongkir: '', syarat: SYARAT_PO, catatan: '',
    baris: poDari().map((m) => ({ mr_baris_id: m.id, kode: m.kode || '', kunci: m.kunci || '', nama: m.nama || '', satuan: m.satuan || '',
      satuan_beli_id: m.satuan_beli_id || '', jumlah: teksAngka(m.sisa_beli), harga: '', mr_nomor: m.mr_nomor || '' })),
  };
  // The saved order once po.simpan has answered: a retry after a failed
  // submission edits it instead of making a second order.
  let idTersimpan = id || null;
  const namaBahan = new Map(bahanSb.map((b) => [String(b.nama || '').toLowerCase(), b]));

  const kotak = h('div', { class: 'form-po', 'data-sedang-isi': '' });
  const galatEl = h('div', { class: 'galat-form', hidden: true });
  const tanggal = h('input', { class: 'isian', type: 'date', name: 'tanggal', value: s.tanggal, 'aria-label': 'Tanggal' });
  tanggal.addEventListener('change', () => { s.tanggal = tanggal.value; });
  const pilihPemasok = h('select', { class: 'isian', name: 'pemasok_id', 'aria-label': 'Pemasok' });
  const isiPemasok = () => pilihPemasok.gantiIsi(h('option', { value: '' }, '— pilih pemasok —'),
    pemasok.filter((p) => p.aktif !== false || String(p.id) === String(s.pemasok_id))
      .map((p) => h('option', { value: p.id, selected: String(p.id) === String(s.pemasok_id) }, p.nama || '')),
    h('option', { value: '+' }, '+ Pemasok baru…'));
  isiPemasok();
  pilihPemasok.addEventListener('change', async () => {
    if (pilihPemasok.value !== '+') { s.pemasok_id = pilihPemasok.value; return; }
    pilihPemasok.value = s.pemasok_id;
    const baru = await dialogPemasok();
    if (!baru) return;
    try { pemasok = daftar(await api('pengadaan.pemasok')); } catch { /* the list stays */ }
    s.pemasok_id = baru;
    isiPemasok();
  });
  const ppn = h('input', { class: 'isian pendek', type: 'text', inputmode: 'decimal', name: 'ppn_persen', value: s.ppn_persen, 'aria-label': 'PPN (%)' });
  const ongkir = h('input', { class: 'isian', type: 'text', inputmode: 'decimal', name: 'ongkir', value: s.ongkir, 'aria-label': 'Ongkos kirim (Rp)' });
  const syarat = h('textarea', { class: 'isian', name: 'syarat', 'aria-label': 'Syarat' }, s.syarat);
  const catatan = h('textarea', { class: 'isian', name: 'catatan', 'aria-label': 'Catatan' }, s.catatan);
  ppn.addEventListener('input', () => { s.ppn_persen = ppn.value; hitung(); });
  ongkir.addEventListener('input', () => { s.ongkir = ongkir.value; hitung(); });
  syarat.addEventListener('input', () => { s.syarat = syarat.value; });
  catatan.addEventListener('input', () => { s.catatan = catatan.value; });
  const totalEl = h('div', { class: 'kartu pad total-po', id: 'po-total' });
  const badanBaris = h('tbody', {});
  const nilaiEl = [];

  function hitung() {
    let sub = 0;
    s.baris.forEach((b, i) => {
      const q = nilaiKetik(b.jumlah), hg = nilaiKetik(b.harga);
      sub += q * hg;
      const sb = satuanKunci(b);
      const f = faktorDari(sb, b.satuan_beli_id);
      if (nilaiEl[i]) nilaiEl[i].gantiIsi(rp(q * hg), f !== 1 && hg ? h('div', { class: 'kecil redup' }, '≈ Rp ' + rp2(Math.round(hg / f * 100) / 100) + '/' + (b.satuan || '')) : null);
    });
    const ok = nilaiKetik(s.ongkir), pp = nilaiKetik(s.ppn_persen);
    const nPpn = (sub + ok) * pp / 100;
    totalEl.gantiIsi(
      h('div', { class: 'baris' }, h('span', {}, 'Subtotal'), h('span', { class: 'spasi' }), h('b', { id: 'po-subtotal' }, rp(sub))),
      ok ? h('div', { class: 'baris' }, h('span', {}, 'Ongkos kirim'), h('span', { class: 'spasi' }), h('span', {}, rp(ok))) : null,
      h('div', { class: 'baris' }, h('span', {}, 'PPN ' + ang(pp) + '%'), h('span', { class: 'spasi' }), h('span', { id: 'po-ppn' }, rp(nPpn))),
      h('div', { class: 'baris besar' }, h('span', {}, 'Total PO'), h('span', { class: 'spasi' }), h('span', { id: 'po-total-nilai' }, rp(sub + ok + nPpn))));
  }
  const angkaBaris = [];
  function gambarBaris() {
    nilaiEl.length = 0;
    angkaBaris.length = 0;
    // A row drawn again after its material was chosen: the field the user
    // went on to keeps the focus (the rows draw what was typed).
    const tempat = catatTempat(null, { bawaTeks: false });
    badanBaris.gantiIsi(s.baris.map((b, i) => {
      const jumlah = h('input', { class: 'isian jumlah-po', type: 'text', inputmode: 'decimal', value: b.jumlah, 'aria-label': 'Jumlah' });
      const harga = h('input', { class: 'isian harga-po', type: 'text', inputmode: 'decimal', value: b.harga, 'aria-label': 'Harga per satuan' });
      angkaBaris.push([jumlah, b, 'Jumlah'], [harga, b, 'Harga']);
      jumlah.addEventListener('input', () => { b.jumlah = jumlah.value; hitung(); });
      harga.addEventListener('input', () => { b.harga = harga.value; hitung(); });
      const sb = satuanKunci(b);
      const punyaBahan = !!(b.mr_baris_id || b.kunci || b.kode);
      let satuanEl, bantu = null;
      if (punyaBahan && sb.length) {
        satuanEl = pilihSatuan(sb, b.satuan, b.satuan_beli_id);
        const u = sb.find((x) => String(x.id) === String(b.satuan_beli_id));
        if (u) bantu = h('div', { class: 'kecil redup' }, '1 ' + (u.satuan || '') + ' = ' + ang(u.faktor) + ' ' + (b.satuan || ''));
        satuanEl.addEventListener('change', () => {
          // The goods stay the same: the quantity follows the unit, and
          // a price per the old unit no longer applies.
          const lamaF = faktorDari(sb, b.satuan_beli_id), baruF = faktorDari(sb, satuanEl.value);
          const q = bacaAngkaID(b.jumlah);
          if (typeof q === 'number' && Number.isFinite(q)) b.jumlah = teksAngka(Math.round(q * lamaF / baruF * 1000) / 1000);
          b.satuan_beli_id = satuanEl.value;
          b.harga = '';
          gambarBaris();
        });
      } else if (punyaBahan) {
        satuanEl = h('span', {}, b.satuan || '');
      } else {
        satuanEl = h('input', { class: 'isian pendek', type: 'text', value: b.satuan || '', 'aria-label': 'Satuan' });
        satuanEl.addEventListener('input', () => { b.satuan = satuanEl.value; });
      }
      let namaEl;
      if (b.mr_baris_id) {
        namaEl = [h('div', {}, b.nama || ''), h('div', { class: 'kecil redup' }, b.mr_nomor || '')];
      } else {
        const inp = h('input', { class: 'isian', type: 'text', value: b.nama || '', list: 'po-bahan-rab', placeholder: 'nama bahan (ketik untuk mencari bahan RAB)', 'aria-label': 'Nama bahan' });
        inp.addEventListener('change', () => {
          const m = namaBahan.get(inp.value.trim().toLowerCase());
          const punya = !!(b.kunci || b.kode);
          if (m) {
            const u = daftar(m.satuan_beli)[0];
            Object.assign(b, { nama: m.nama, kode: m.kunci, kunci: m.kunci, satuan: m.satuan || '', satuan_beli_id: u ? String(u.id) : '' });
          } else {
            Object.assign(b, { nama: inp.value, kode: '', kunci: '', satuan_beli_id: '' });
          }
          if (m || punya) gambarBaris();
        });
        namaEl = [inp, b.kunci ? h('div', { class: 'kecil redup' }, 'bahan RAB · stok dalam ' + (b.satuan || '')) : null];
      }
      const nilai = h('td', { class: 'n' });
      nilaiEl[i] = nilai;
      return h('tr', {}, h('td', {}, namaEl, h('button', { class: 'btn tipis kecil', type: 'button', 'aria-label': 'Hapus baris', onclick: () => { s.baris.splice(i, 1); gambarBaris(); } }, '✕')),
        h('td', {}, satuanEl, bantu), h('td', {}, jumlah), h('td', {}, harga), nilai);
    }));
    pulihkanTempat(tempat);
    hitung();
  }
  const tabel = h('table', { class: 'tbl tbl-form-po' },
    h('thead', {}, h('tr', {}, ['Bahan', 'Sat.', 'Jumlah', 'Harga per satuan (Rp)', 'Nilai'].map((t, i) => h('th', { class: i === 4 ? 'n' : null }, t)))),
    badanBaris);
  gambarBaris();

  const simpanDraf = h('button', { class: 'btn', type: 'button', id: 'po-simpan', onclick: () => simpan(false) }, 'Simpan draf');
  const ajukan = h('button', { class: 'btn utama', type: 'button', id: 'po-ajukan', onclick: () => simpan(true) }, 'Simpan & ajukan persetujuan');
  const tampilGalat = (e) => {
    galatEl.textContent = e.message || String(e);
    galatEl.hidden = false;
    galatEl.scrollIntoView({ block: 'nearest' });
  };
  async function simpan(ajukanJuga) {
    galatEl.hidden = true;
    // A text that is no number never goes out: the server would read it as 0.
    let nPpn, nOngkir;
    try {
      nPpn = angkaIsian(ppn, 'PPN');
      nOngkir = angkaIsian(ongkir, 'Ongkos kirim');
      for (const [inp, b, label] of angkaBaris) angkaIsian(inp, label, { teks: label + ' "' + (b.nama || '') + '" harus angka.' });
    } catch (e) { tampilGalat(e); return; }
    const muatan = {
      proyek_id: pid, id: idTersimpan, tanggal: s.tanggal, pemasok_id: s.pemasok_id || null, ppn_persen: nPpn ?? 0,
      ongkir: nOngkir === undefined ? 0 : s.ongkir, syarat: s.syarat, catatan: s.catatan,
      baris: s.baris.map((b) => ({ mr_baris_id: b.mr_baris_id || null, kode: b.kode, kunci: b.kunci, nama: b.nama, satuan: b.satuan,
        satuan_beli_id: b.satuan_beli_id || null, jumlah: b.jumlah, harga: b.harga })),
    };
    simpanDraf.disabled = ajukan.disabled = true;
    try {
      const r = await api('po.simpan', muatan);
      idTersimpan = (r && r.id) || idTersimpan;
      aturPoDari(null);
      if (ajukanJuga) await api('po.status', { id: idTersimpan, aksi: 'ajukan' });
    } catch (e) {
      simpanDraf.disabled = ajukan.disabled = false;
      if (e.bentrok || e.sesi) return;
      tampilGalat(e);
      return;
    }
    kotak.removeAttribute('data-sedang-isi');
    pesan(ajukanJuga ? 'PO diajukan untuk disetujui.' : 'PO disimpan sebagai draf.');
    location.hash = alamat(pid, 'po', idTersimpan);
  }

  kotak.gantiIsi(
    h('a', { class: 'btn tipis kecil', href: id ? alamat(pid, 'po', id) : alamat(pid, 'po'), onclick: () => kotak.removeAttribute('data-sedang-isi') }, '← Kembali'),
    h('h2', {}, lama ? 'Ubah ' + (lama.nomor || '') : 'PO baru'),
    galatEl,
    h('div', { class: 'form' }, h('label', { class: 'l' }, 'Tanggal'), tanggal, h('label', { class: 'l' }, 'Pemasok'), pilihPemasok),
    h('datalist', { id: 'po-bahan-rab' }, bahanSb.map((b) => h('option', { value: b.nama || '' }))),
    kotakTabel(tabel),
    h('div', { class: 'baris' }, tombol('+ Baris (bahan di luar permintaan)', () => {
      s.baris.push({ mr_baris_id: null, kode: '', kunci: '', nama: '', satuan: '', satuan_beli_id: '', jumlah: '', harga: '', mr_nomor: '' });
      gambarBaris();
    })),
    h('div', { class: 'form' },
      h('label', { class: 'l' }, 'PPN (%)'), ppn,
      h('label', { class: 'l' }, 'Ongkos kirim (Rp)'), ongkir,
      h('label', { class: 'l' }, 'Syarat'), syarat,
      h('label', { class: 'l' }, 'Catatan'), catatan),
    totalEl,
    h('div', { class: 'baris' }, simpanDraf, ajukan));
  isi.gantiIsi(kotak);
}

async function detailPo(isi, pid, id) {
  let o;
  try { o = await coba(() => api('po.baca', { id })); } catch { return; }
  if (!isi.isConnected) return;
  const isiHak = boleh('po', 'I'), setujuHak = boleh('po', 'S');
  const st = o.status;
  const baris = daftar(o.baris);
  const adaTerima = baris.some((b) => angka(b.diterima) > 0);
  const keterangan = [o.pemasok || '', tglPendek(o.tanggal), 'dibuat ' + (o.pembuat || '')].join(' · ') +
    (o.setuju_oleh ? ' · ' + (st === 'ditolak' ? 'ditolak' : 'disetujui') + ' ' + o.setuju_oleh : '');
  const tabel = h('table', { class: 'tbl tbl-detail-po' },
    h('thead', {}, h('tr', {}, ['Bahan', 'Untuk pekerjaan', 'Jumlah', 'Harga satuan', 'Nilai', 'Diterima'].map((t, i) => h('th', { class: i >= 2 ? 'n' : null }, t)))),
    h('tbody', {}, baris.map((b) => {
      const f = angka(b.faktor) || 1;
      const sebagian = angka(b.diterima) > 0 && angka(b.diterima) < angka(b.jumlah) * 0.999999999 - 1e-9;
      return h('tr', {},
        h('td', {}, b.nama || '', b.mr_nomor ? h('div', { class: 'kecil redup' }, b.mr_nomor) : null),
        h('td', {}, b.pekerjaan || '—'),
        h('td', { class: 'n' }, jumlahBeli(b)),
        h('td', { class: 'n' }, rp2(b.harga), f !== 1 ? h('div', { class: 'kecil redup' }, 'per ' + (b.satuan_beli || '') + ' · ≈ Rp ' + rp2(b.harga_dasar) + '/' + (b.satuan || '')) : null),
        h('td', { class: 'n' }, rp(b.nilai)),
        h('td', { class: 'n' + (sebagian ? ' sebagian' : '') }, angka(b.diterima) > 0 ? ang(b.diterima_beli) + ' ' + (b.satuan_beli || b.satuan || '') : '—'));
    })),
    h('tfoot', {},
      h('tr', { class: 'jumlah' }, h('td', { colspan: 4 }, 'Subtotal'), h('td', { class: 'n' }, rp(o.subtotal)), h('td', {})),
      angka(o.ongkir) ? h('tr', {}, h('td', { colspan: 4 }, 'Ongkos kirim'), h('td', { class: 'n' }, rp(o.ongkir)), h('td', {})) : null,
      h('tr', {}, h('td', { colspan: 4 }, 'PPN ' + ang(o.ppn_persen) + '%'), h('td', { class: 'n' }, rp(o.ppn)), h('td', {})),
      h('tr', { class: 'jumlah' }, h('td', { colspan: 4 }, 'Total'), h('td', { class: 'n' }, rp(o.total)), h('td', {}))));

  const PESAN_AKSI = { ajukan: 'PO diajukan.', tarik: 'PO ditarik ke draf.', setujui: 'PO disetujui.', tolak: 'PO ditolak.',
    kirim: 'PO ditandai sudah dikirim ke pemasok.', batal: 'PO dibatalkan.', tutup: 'PO ditutup.' };
  const JUDUL_ALASAN = { tolak: 'Tolak PO', batal: 'Batalkan PO', tutup: 'Tutup PO' };
  async function aksi(a) {
    const kirim = (catatan) => api('po.status', { id, aksi: a, catatan });
    if (JUDUL_ALASAN[a]) {
      if (!(await tanyaKirim(JUDUL_ALASAN[a], 'Alasan', kirim, { wajib: 'Alasan wajib diisi.' }))) return;
    } else {
      try { await coba(() => kirim('')); } catch { return; }
    }
    pesan(PESAN_AKSI[a]);
    detailPo(isi, pid, id);
  }
  const b = [];
  if (isiHak && (st === 'draf' || st === 'ditolak')) {
    b.push(tombol('Ubah', () => { location.hash = alamat(pid, 'po', id, 'ubah'); }), h('button', { class: 'btn utama', type: 'button', onclick: () => aksi('ajukan') }, 'Ajukan persetujuan'));
  }
  if (isiHak && st === 'diajukan') b.push(tombol('Tarik ke draf', () => aksi('tarik')));
  if (setujuHak && st === 'diajukan') b.push(h('button', { class: 'btn utama', type: 'button', onclick: () => aksi('setujui') }, 'Setujui'), h('button', { class: 'btn bahaya', type: 'button', onclick: () => aksi('tolak') }, 'Tolak…'));
  if (isiHak && st === 'disetujui') b.push(h('button', { class: 'btn utama', type: 'button', onclick: () => aksi('kirim') }, 'Tandai sudah dikirim ke pemasok'));
  if (['disetujui', 'dikirim', 'selesai'].includes(st)) b.push(h('a', { class: 'btn', href: '#/proyek/' + encodeURIComponent(pid) + '/cetak-po/' + encodeURIComponent(id) }, 'Cetak PO'));
  if (isiHak && (st === 'dikirim' || st === 'disetujui') && adaTerima) b.push(tombol('Tutup PO (sisa tidak dikirim)…', () => aksi('tutup')));
  if (isiHak && st !== 'selesai' && st !== 'batal' && !adaTerima) b.push(h('button', { class: 'btn bahaya', type: 'button', onclick: () => aksi('batal') }, 'Batalkan PO…'));

  isi.gantiIsi(h('div', { class: 'detail-po' },
    h('a', { class: 'btn tipis kecil', href: alamat(pid, 'po') }, '← Daftar PO'),
    h('div', { class: 'baris' }, h('h2', {}, o.nomor || ''), lencanaSt(STATUS_PO, st)),
    h('div', { class: 'redup' }, keterangan),
    st === 'ditolak' ? h('div', { class: 'kotak-merah' }, 'Ditolak: ' + (o.setuju_catatan || '')) : null,
    kotakTabel(tabel),
    o.syarat ? h('p', {}, 'Syarat: ' + o.syarat) : null,
    o.catatan ? h('p', {}, 'Catatan: ' + o.catatan) : null,
    h('div', { class: 'baris', id: 'po-tombol' }, b)));
}

/* ---------------------------------------------------------------- */
/* Printable order                                                    */
/* ---------------------------------------------------------------- */
async function halamanCetakPo(pid, id) {
  const ke = ruteKe();
  let o, c;
  try {
    o = await coba(() => api('po.baca', { id }));
    c = await siapCetak(pid, 'PO ' + (o.nomor || ''), ke);
  } catch { return; }
  const pt = c.pt || {};
  const pr = c.proyek || {};
  const kepada = (o.pemasok || '') + (o.pemasok_alamat ? ', ' + o.pemasok_alamat : '') + (o.pemasok_telp ? ' (' + o.pemasok_telp + ')' : '');
  const baris = daftar(o.baris);
  const garis = '(..............................)';
  const blok = (judul, atas, nama, bawah) => h('div', { class: 'ttd-blok' }, h('div', {}, judul), h('div', {}, atas),
    h('div', { class: 'ruang' }), h('div', { class: 'nama' }, nama), bawah ? h('div', {}, bawah) : null);
  const tabel = h('table', { class: 'tbl tbl-cetak-po' },
    h('thead', {}, h('tr', {}, ['No', 'Bahan', 'Jumlah', 'Sat.', 'Harga satuan (Rp)', 'Jumlah (Rp)'].map((t, i) => h('th', { class: [0, 2, 4, 5].includes(i) ? 'n' : null }, t)))),
    h('tbody', {}, baris.map((b, i) => {
      const f = angka(b.faktor) || 1;
      return h('tr', {}, h('td', { class: 'n' }, String(i + 1)),
        h('td', {}, (b.nama || '') + (f !== 1 ? ' (1 ' + (b.satuan_beli || '') + ' = ' + ang(f) + ' ' + (b.satuan || '') + ')' : '')),
        h('td', { class: 'n' }, ang(b.jumlah_beli)), h('td', {}, b.satuan_beli || b.satuan || ''),
        h('td', { class: 'n' }, rp2(b.harga)), h('td', { class: 'n' }, rp(b.nilai).replace(/^Rp /, '')));
    })),
    h('tfoot', {},
      h('tr', { class: 'jumlah' }, h('td', { colspan: 5 }, 'Subtotal'), h('td', { class: 'n' }, rp(o.subtotal).replace(/^Rp /, ''))),
      angka(o.ongkir) ? h('tr', {}, h('td', { colspan: 5 }, 'Ongkos kirim'), h('td', { class: 'n' }, rp(o.ongkir).replace(/^Rp /, ''))) : null,
      h('tr', {}, h('td', { colspan: 5 }, 'PPN ' + ang(o.ppn_persen) + '%'), h('td', { class: 'n' }, rp(o.ppn).replace(/^Rp /, ''))),
      h('tr', { class: 'jumlah' }, h('td', { colspan: 5 }, 'Total'), h('td', { class: 'n' }, rp(o.total).replace(/^Rp /, '')))));
  const sheet = lembar('po', [
    c.kop('PURCHASE ORDER (PESANAN PEMBELIAN)', [['Nomor', o.nomor], ['Tanggal', tglID(o.tanggal)], ['Kepada', kepada],
      ['Proyek', pr.nama], ['Dikirim ke', 'Lokasi proyek, ' + (pr.lokasi || '')]]),
    tabel,
    h('p', {}, 'Terbilang: ', h('i', {}, o.terbilang || '')),
    o.syarat ? h('p', {}, 'Syarat: ' + o.syarat) : null,
    h('div', { class: 'ttd-deret', style: 'grid-template-columns: repeat(3, 1fr)' },
      blok('Dibuat oleh', pt.nama || '', o.pembuat || '', 'Logistik'),
      blok('Disetujui', pt.nama || '', o.setuju_oleh || garis),
      blok('Diterima pemasok', o.pemasok || '', garis)),
  ]);
  c.halaman('#/proyek/' + encodeURIComponent(pid) + '/pengadaan/po/' + encodeURIComponent(id), 'PO ' + (o.nomor || ''), [sheet]);
}

Object.assign(LAYAR, {
  tabPengadaan, halamanCetakPo, pilihSatuan, faktorDari, satuanDari, padanan, denganBeli, satuanBaris, itemCari,
});
