// ---- Procurement: material requests ----
import { boleh, SAYA, teksHakLain } from '../inti/sesi.js';
import { ang, bacaAngkaID, hariIni10, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { antreSimpan, nomorBaru } from '../inti/luring.js';
import { kartuHP, kotakTabel, lencanaSt } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { beritahu, dialog, kirimForm, tanyaKirim } from '../inti/dialog.js';
import { isianItemCari } from '../inti/isian.js';
import {
  alamat, angka, daftar, denganBeli, faktorDari, itemCari, jumlahBeli, padanan, pilihSatuan, satuanBaris, teksAngka, tombol,
} from './pengadaan-bersama.js';

// The material requests of a project: the list, the phone form that also
// works without signal (a draft kept on the device, the save queued while
// offline) and the detail with the project manager's review.

const STATUS_MR = { diajukan: ['Menunggu PM', 'warn'], disetujui: ['Disetujui', 'ok'], ditolak: ['Ditolak', 'merah'] };
const lencanaMr = (m) => (m.diganti ? h('span', { class: 'lencana' }, 'Diganti perbaikan') : lencanaSt(STATUS_MR, m.status));
const saya = () => (SAYA ? String(SAYA.id) : '');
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

// The requests' page named by the address below …/pengadaan/permintaan.
export function halamanPermintaan(isi, pid, sub) {
  if (sub[0] === 'baru') return formPermintaan(isi, pid, sub[1] || null);
  if (sub[0]) return detailPermintaan(isi, pid, sub[0]);
  return daftarPermintaan(isi, pid);
}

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
      boleh('permintaan', 'I') ? h('button', { class: 'btn utama', type: 'button', onclick: () => { location.hash = alamat(pid, 'permintaan', 'baru'); } }, '+ Permintaan material')
        : h('span', { class: 'kecil redup', id: 'mr-hak-lain' }, 'Permintaan material dibuat oleh pengguna dengan ' + teksHakLain('permintaan', 'I') + '.'),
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
    const muatan = kumpul();
    // Without signal the request goes to the phone's queue and the form is left.
    const j = await kirimForm(galatEl, () => {
      // A word in a quantity would be read as no quantity by the server.
      s.baris.forEach((b, i) => {
        const inp = daftarBaris.querySelectorAll('input.jumlah-mr')[i];
        if (inp) angkaIsian(inp, 'Jumlah', { teks: 'Jumlah "' + (b.nama || '') + '" harus angka.' });
      });
      return api('permintaan.kirim', muatan);
    }, {
      tombol: kirim, teksSibuk: 'Mengirim…',
      luring: () => antreSimpan('permintaan.kirim', muatan, { id: s.id, label: 'Permintaan material ' + tglPendek(s.tanggal), proyek_id: pid }),
    });
    if (!j) {
      if (!galatEl.hidden) galatEl.scrollIntoView({ block: 'nearest' });
      return;
    }
    if (j.antre) {
      simpanLokal(kunciDraf, null);
      pesan('Tanpa sinyal — permintaan disimpan di HP ini dan terkirim otomatis saat sinyal kembali.');
      pergi(alamat(pid, 'permintaan'));
      return;
    }
    const r = j.hasil;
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
    tombolan,
    m.status === 'diajukan' && !m.diganti && !boleh('permintaan', 'S') ? h('p', { class: 'kecil redup', id: 'mr-periksa-lain' },
      'Permintaan ini disetujui atau ditolak oleh pengguna dengan ' + teksHakLain('permintaan', 'S') + '.') : null));
}
