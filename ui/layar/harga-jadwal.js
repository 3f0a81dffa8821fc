// ---- Base prices, resource needs, schedule and S-curve ---------------------
import { boleh } from '../inti/sesi.js';
import { ang, angkaAtau0, bacaAngkaID, JBIAYA, JKOMP, rp, rp2 } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { coba, kirimIsian, periksaAngka, pesan, selAngka, tombolIsian } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kartuAngka } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { catatTempat, gambarUlangDiTempat, pindahBerikut, pulihkanTempat } from '../inti/tempat.js';
import { konfirmasi } from '../inti/dialog.js';
import { BACA_SAJA, LAYAR, P, pakaiRab } from '../inti/rute.js';
import { dialogRincianHarga } from './analisa-rincian.js';
import { halamanBesi } from './besi.js';
import { segarkanKritis } from './register.js';

// Three tabs of the project frame beside the RAB: "Harga dasar" (the
// project's base prices, typed, filled from the reference prices × IKK, or
// computed from a breakdown), "Kebutuhan" (quantities and values of labour,
// material and equipment that the priced items need) and "Jadwal & kurva S"
// (the weekly schedule with the planned curve, and the realised one in the
// contract stage). The server computes every figure; these screens show
// them, send one field at a time and read again after every change.
//
// Also the S-curve drawing itself (kurvaS), which the schedule sheet of
// the estimate print uses too: plain SVG attributes only, so that print
// mode draws it the same.
//
// Registers tabHarga, tabKebutuhan and tabJadwal in LAYAR. Every text from
// the server or a user enters the page as text (h), never as markup.

// One decimal, Indonesian decimal comma (percentages only: no grouping needed).
const satu = (x) => {
  const s = angkaAtau0(x).toFixed(1);
  return (s === '-0.0' ? '0.0' : s).replace('.', ',');
};
const idProyekKini = () => (P && P.proyek ? P.proyek.id : null);

// Reads the RAB again and updates the frame's total, as long as the tab
// that asked is still on screen.
async function segarkanRab(idProyek, isi) {
  const rab = await api('proyek.hitung', { id: idProyek });
  if (!isi.isConnected) return rab;
  pakaiRab(idProyek, rab);
  return rab;
}

// A typed value counts as unchanged when it is the shown text, or when
// both read as the same number ("167700" against the shown "167.700").
function samaDengan(teks, awal) {
  if (teks === awal) return true;
  const a = bacaAngkaID(teks), b = bacaAngkaID(awal);
  return a !== undefined && b !== undefined && Number.isFinite(a) && a === b;
}

function tombolSeg(pilihan, aktif, pilih) {
  return h('div', { class: 'seg' }, pilihan.map(([nilai, label]) =>
    h('button', { type: 'button', class: nilai === aktif ? 'on' : null, 'aria-pressed': nilai === aktif ? 'true' : 'false', onclick: () => pilih(nilai) }, label)));
}
const JENIS_SARING = [['', 'Semua'], ['A', 'Upah'], ['B', 'Bahan'], ['C', 'Alat']];

/* ------------------------------------------------------------------ */
/* Harga dasar                                                          */
/* ------------------------------------------------------------------ */
// Sources that say no more than the badge already does; any other text on
// a hand price (a regional price list, a shop survey carried over from an
// imported project) stays visible under it.
const SUMBER_UMUM = ['', 'Diisi pengguna', 'Diisi sendiri', 'Rincian', 'Dari Kestrova lama', 'Dari Kestrova lama (harga acuan × IKK)'];
const berharga = (c) => angkaAtau0(c.harga) > 0;
const sumberKhusus = (c) => !c.otomatis && !c.rincian && berharga(c) && !SUMBER_UMUM.includes(String(c.sumber ?? '').trim());
const bisaRincian = (c) => !!c.rincian || String(c.satuan ?? '').trim().toLowerCase() === 'ls';

// The filters stay with the project while its screen is redrawn (the
// revision watch, a reload after a save).
const SARING_HARGA = new Map();
function saringHarga(id) {
  if (!SARING_HARGA.has(id)) SARING_HARGA.set(id, { jenis: '', cari: '', keAtas: false });
  return SARING_HARGA.get(id);
}

function teksOtomatis(r) {
  r = r || {};
  let t = angkaAtau0(r.diterapkan) + ' harga diterapkan';
  if (angkaAtau0(r.dilewati) > 0) t += ', ' + angkaAtau0(r.dilewati) + ' isian Anda dipertahankan';
  if (angkaAtau0(r.tanpa_acuan) > 0) t += ', ' + angkaAtau0(r.tanpa_acuan) + ' komponen tanpa harga acuan (isi sendiri)';
  return t + '.';
}


async function tabHarga(badan) {
  const idProyek = idProyekKini();
  const s = saringHarga(idProyek);
  const isi = h('div', { class: 'isi-harga' }, h('p', { class: 'redup' }, 'Memuat…'));
  badan.append(isi);
  let data;
  try {
    data = await api('harga.daftar', { proyek_id: idProyek });
  } catch (e) {
    if (!e.sesi && isi.isConnected) isi.gantiIsi(h('div', { class: 'kartu kosong' }, h('p', {}, e.message || String(e))));
    return;
  }
  if (!isi.isConnected) return;

  // Reads the prices and the RAB again; false when that failed or the tab
  // has gone meanwhile.
  async function muatUlang() {
    let d;
    try {
      [d] = await coba(() => Promise.all([api('harga.daftar', { proyek_id: idProyek }), segarkanRab(idProyek, isi)]));
    } catch { return false; }
    if (!isi.isConnected) return false;
    data = d;
    gambar();
    return true;
  }

  // The filter bar is built once, so the search box keeps its cursor
  // while the list below it redraws.
  const cari = h('input', {
    class: 'isian cari', type: 'search', value: s.cari, placeholder: 'Cari nama atau kode…',
    'aria-label': 'Cari komponen', 'data-cari': 'harga', autocomplete: 'off',
  });
  cari.addEventListener('input', () => { s.cari = cari.value; gambarDaftar(); });
  const tempatSeg = h('span', {});
  const kartu = h('div', {});
  const daftarEl = h('div', { id: 'daftar-harga' });
  isi.gantiIsi(kartu, h('div', { class: 'baris alat-harga' }, tempatSeg, cari), daftarEl);

  function gambarSeg() {
    tempatSeg.gantiIsi(tombolSeg(JENIS_SARING, s.jenis, (j) => { s.jenis = j; gambarSeg(); gambarDaftar(); }));
  }

  function gambar() {
    const semua = Array.isArray(data.harga) ? data.harga : [];
    const ikk = data.ikk;
    const adaIkk = ikk !== null && ikk !== undefined && ikk !== '' && Number.isFinite(Number(ikk));
    const tempat = String(data.lokasi ?? '').trim() || 'lokasi proyek';
    const terapkan = h('button', {
      class: 'btn utama', type: 'button', disabled: !adaIkk,
      onclick: async () => {
        terapkan.disabled = true;
        let r;
        try {
          r = await coba(() => api('harga.otomatis', { proyek_id: idProyek }));
        } catch { terapkan.disabled = false; return; }
        await muatUlang();
        pesan(teksOtomatis(r));
      },
    }, 'Terapkan harga otomatis');
    const belum = semua.filter((c) => !berharga(c)).length;
    kartu.gantiIsi(
      h('div', { class: 'kartu pad', id: 'harga-otomatis' },
        h('div', { class: 'baris' },
          h('div', { class: 'spasi' },
            h('h2', { style: 'margin-top:0' }, 'Harga dasar otomatis'),
            h('p', { class: 'redup', style: 'margin:0' }, adaIkk
              ? 'Harga acuan × IKK ' + tempat + ' (' + rp2(ikk) + ') ÷ 100. Harga yang Anda isi sendiri tidak ditimpa.'
              : String(data.lokasi ?? '').trim()
                ? tempat + ' belum punya IKK di program ini: isi IKK proyek di Info proyek untuk memakai harga otomatis.'
                : 'Pilih lokasi proyek di Info proyek untuk memakai harga otomatis.')),
          terapkan)),
      belum ? h('div', { class: 'peringatan baris', id: 'harga-belum' },
        h('span', { class: 'spasi' }, belum + ' komponen belum berharga. Isi harganya agar harga satuan pekerjaan lengkap.'),
        h('button', {
          class: 'btn kecil', type: 'button', 'data-baca': true,
          onclick: () => { s.jenis = ''; s.cari = ''; s.keAtas = true; cari.value = ''; gambarSeg(); gambarDaftar(); },
        }, 'Tampilkan di atas')) : null);
    gambarSeg();
    gambarDaftar();
  }

  function gambarDaftar() {
    const semua = Array.isArray(data.harga) ? data.harga : [];
    // A redraw keeps the user's place: the field with the focus (the user
    // may have gone to the next one while the previous one was saving),
    // what was typed there and selected.
    const tempat = catatTempat();
    if (!semua.length) {
      daftarEl.gantiIsi(h('div', { class: 'kartu kosong' }, h('b', {}, 'Belum ada komponen'),
        h('p', {}, 'Komponen upah, bahan, dan alat muncul di sini setelah pekerjaan dari AHSP ditambahkan ke RAB.')));
      pulihkanTempat(tempat);
      return;
    }
    const q = s.cari.trim().toLowerCase();
    let tampil = semua.filter((c) => (!s.jenis || c.jenis === s.jenis) &&
      (!q || (String(c.nama ?? '') + ' ' + String(c.kode ?? '')).toLowerCase().includes(q)));
    if (s.keAtas) tampil = [...tampil.filter((c) => !berharga(c)), ...tampil.filter(berharga)];
    daftarEl.gantiIsi(
      h('p', { class: 'redup kecil', id: 'jumlah-harga' }, tampil.length + ' komponen'),
      h('table', { class: 'tbl tbl-kartu tbl-harga' },
        h('thead', {}, h('tr', {}, h('th', {}, 'Kode'), h('th', {}, 'Uraian'), h('th', {}, 'Satuan'), h('th', {}, 'Jenis'),
          h('th', { class: 'n' }, 'Harga (Rp)'), h('th', {}, 'Sumber'), h('th', { class: 'n' }, 'Dipakai di'))),
        h('tbody', {}, tampil.map(baris))));
    pulihkanTempat(tempat);
  }

  function baris(c) {
    return h('tr', { class: berharga(c) ? null : 'kurang', 'data-kode': c.kode },
      h('td', { 'data-l': 'Kode', class: 'kode' }, c.kode ?? ''),
      h('td', { 'data-l': 'Uraian' }, c.nama ?? ''),
      h('td', { 'data-l': 'Satuan' }, c.satuan ?? ''),
      h('td', { 'data-l': 'Jenis' }, JKOMP[c.jenis] || c.jenis || ''),
      h('td', { 'data-l': 'Harga (Rp)', class: 'n sel-harga' }, isianHarga(c),
        bisaRincian(c) ? h('button', {
          class: 'btn kecil tombol-rincian', type: 'button',
          // An existing breakdown stays readable in a locked tab: its dialog
          // has a locked form of its own.
          'data-baca': c.rincian ? true : null,
          onclick: () => dialogRincianHarga(idProyek, c.kode, muatUlang),
        }, c.rincian ? 'Rincian…' : '+ Rincian') : null),
      h('td', { 'data-l': 'Sumber' }, selSumber(c)),
      h('td', { 'data-l': 'Dipakai di', class: 'n' }, ang(c.dipakai, 0) + ' pekerjaan'));
  }

  function selSumber(c) {
    const sumber = String(c.sumber ?? '');
    if (c.rincian) return h('span', { class: 'lencana biru' }, 'Dari rincian');
    if (c.otomatis) return h('span', { class: 'lencana ok', title: sumber || null }, 'Otomatis');
    if (berharga(c)) {
      return [h('span', { class: 'lencana biru', title: sumber || null }, 'Diisi sendiri'),
        sumberKhusus(c) ? h('div', { class: 'kecil redup sumber-khusus' }, sumber.trim()) : null];
    }
    return h('span', { class: 'lencana warn' }, 'Belum berharga');
  }

  // `awal` is the shown text: Escape and a refusal put it back, a value
  // equal to it is not sent, and the revision watch compares against it.
  // Enter fires a key and a change event; the field is marked while it
  // saves so that the price goes to the server once.
  function isianHarga(c) {
    const awal = berharga(c) ? ang(c.harga, 2) : '';
    const inp = h('input', {
      class: 'isian harga', type: 'text', inputmode: 'decimal', autocomplete: 'off', value: awal, placeholder: '0',
      'data-awal': awal, 'data-kode': c.kode, 'data-kolom': 'harga', 'aria-label': 'Harga ' + (c.nama ?? c.kode ?? ''),
      disabled: c.rincian || BACA_SAJA ? true : null,
      title: c.rincian ? 'Dihitung dari rincian — ubah lewat tombol Rincian' : null,
    });
    const simpan = async (enter) => {
      if (inp.hasAttribute('data-simpan')) return;
      const teks = inp.value.trim();
      if (samaDengan(teks, awal)) {
        if (enter) pindahBerikut(inp);
        return;
      }
      if (!periksaAngka(inp, 'Harga')) return;
      // Enter moves on at once, once the field is marked (leaving it
      // fires its change event); the redraw keeps the user there.
      const terkirim = kirimIsian(inp, awal, () => api('harga.ubah', {
        proyek_id: idProyek, kode: c.kode, harga: teks === '' ? '0' : teks,
        _awal: { harga: c.harga ?? null },
      }));
      if (enter) pindahBerikut(inp);
      if (!(await terkirim)) return;
      if (!(await muatUlang())) { inp.removeAttribute('data-simpan'); return; }
      pesan('Harga disimpan.');
    };
    tombolIsian(inp, awal, simpan);
    return inp;
  }

  gambar();
}

/* ------------------------------------------------------------------ */
/* Kebutuhan                                                            */
/* ------------------------------------------------------------------ */
const SARING_BUTUH = new Map();
function saringButuh(id) {
  if (!SARING_BUTUH.has(id)) SARING_BUTUH.set(id, { bagian: '', jenis: '' });
  return SARING_BUTUH.get(id);
}

async function tabKebutuhan(badan) {
  const idProyek = idProyekKini();
  const alamat = '#/proyek/' + encodeURIComponent(idProyek) + '/kebutuhan';
  // The frame gives the tab only its body; the rebar view is the tab's
  // address followed by "/besi" (and optionally a take-off version).
  const p = location.hash.replace(/^#\/?/, '').split('/');
  const besi = p[2] === 'kebutuhan' && p[3] === 'besi';
  const saklar = h('div', { class: 'seg saklar-butuh' },
    h('button', { type: 'button', class: besi ? null : 'on', 'aria-pressed': besi ? 'false' : 'true', onclick: () => { if (besi) location.hash = alamat; } }, 'Kebutuhan sumber daya'),
    h('button', { type: 'button', class: besi ? 'on' : null, 'aria-pressed': besi ? 'true' : 'false', onclick: () => { if (!besi) location.hash = alamat + '/besi'; } }, 'Rincian besi per diameter'));
  const isi = h('div', { class: 'isi-kebutuhan' });
  badan.append(h('div', { class: 'baris saklar' }, saklar), isi);

  if (besi) return halamanBesi(isi, saklar, p[4] ? decodeURIComponent(p[4]) : null);

  const s = saringButuh(idProyek);
  const bagian = (P && P.rab && Array.isArray(P.rab.bagian)) ? P.rab.bagian : [];
  // A section removed since the filter was chosen falls back to the whole project.
  if (s.bagian && !bagian.some((b) => String(b.id) === s.bagian)) s.bagian = '';
  const pilihBagian = h('select', { class: 'isian', name: 'bagian', 'aria-label': 'Bagian pekerjaan', 'data-baca': true },
    h('option', { value: '' }, 'Seluruh proyek'),
    bagian.map((b) => h('option', { value: String(b.id), selected: String(b.id) === s.bagian }, (b.no ?? '') + '. ' + (b.nama ?? ''))));
  pilihBagian.addEventListener('change', () => { s.bagian = pilihBagian.value; muat(); });
  const tempatSeg = h('span', {});
  const hitungan = h('span', { class: 'redup kecil', id: 'jumlah-kebutuhan' });
  const hasil = h('div', {}, h('p', { class: 'redup' }, 'Memuat…'));
  const gambarSeg = () => tempatSeg.gantiIsi(tombolSeg(JENIS_SARING, s.jenis, (j) => { s.jenis = j; gambarSeg(); muat(); }));
  gambarSeg();
  const kartu = h('div', { class: 'kartu-butuh' });
  isi.append(kartu,
    h('div', { class: 'baris alat-butuh' },
      h('label', { class: 'pilih-bagian' }, h('span', { class: 'redup kecil' }, 'Bagian pekerjaan'), pilihBagian),
      tempatSeg, h('span', { class: 'spasi' }), hitungan),
    hasil);

  // Answers that arrive after a newer request are dropped.
  let urut = 0;
  async function muat() {
    const ini = ++urut;
    let d;
    try {
      d = await coba(() => api('kebutuhan', { proyek_id: idProyek, bagian_id: s.bagian }));
    } catch (e) {
      if (ini === urut && !e.sesi && isi.isConnected) hasil.gantiIsi(h('div', { class: 'kartu kosong' }, h('p', {}, e.message || String(e))));
      return;
    }
    if (ini !== urut || !isi.isConnected) return;
    gambar(d || {});
  }

  function gambar(d) {
    const dasar = angkaAtau0(d.dasar);
    const porsi = (x) => satu(dasar > 0 ? angkaAtau0(x) / dasar * 100 : 0);
    const bebas = Array.isArray(d.bebas) ? d.bebas : [];
    kartu.gantiIsi(
      kartuAngka('Upah', rp(d.upah), porsi(d.upah) + '% dari biaya langsung', 'butuh-upah'),
      kartuAngka('Bahan', rp(d.bahan), porsi(d.bahan) + '%', 'butuh-bahan'),
      kartuAngka('Alat', rp(d.alat), porsi(d.alat) + '%', 'butuh-alat'),
      kartuAngka('Tanpa rincian (subkon/sewa/lumsum)', rp(d.nilai_bebas),
        bebas.length ? bebas.map((b) => (JBIAYA[b.jenis_biaya] || b.jenis_biaya || '') + ' ' + ang(b.item, 0)).join(' · ') : '—', 'butuh-bebas'));
    const komponen = (Array.isArray(d.komponen) ? d.komponen : []).filter((c) => !s.jenis || c.jenis === s.jenis);
    hitungan.textContent = komponen.length + ' komponen · kebutuhan = koefisien AHSP × volume pekerjaan, belum termasuk susut di luar koefisien';
    const hargaKomponen = (c) => (angkaAtau0(c.harga) > 0 ? rp2(c.harga) : 'belum berharga');
    const barisKomponen = (c) => h('tr', { 'data-kode': c.kode },
      h('td', { 'data-l': 'Jenis' }, JKOMP[c.jenis] || c.jenis || ''),
      h('td', { 'data-l': 'Kode', class: 'kode' }, c.kode ?? ''),
      h('td', { 'data-l': 'Komponen' }, c.nama ?? ''),
      h('td', { 'data-l': 'Kebutuhan', class: 'n' }, ang(c.jumlah, 3)),
      h('td', { 'data-l': 'Satuan' }, c.satuan ?? ''),
      h('td', { 'data-l': 'Harga dasar', class: 'n' }, angkaAtau0(c.harga) > 0 ? hargaKomponen(c) : h('span', { class: 'lencana warn' }, hargaKomponen(c))),
      h('td', { 'data-l': 'Nilai', class: 'n' }, rp(c.nilai)));
    // What a row not drawn yet shows, for the browser's find.
    const teksKomponen = (c) => [JKOMP[c.jenis] || c.jenis, c.kode, c.nama, ang(c.jumlah, 3), c.satuan, hargaKomponen(c), rp(c.nilai)]
      .map((v) => v ?? '').join(' ');
    const tabel = komponen.length
      ? h('table', { class: 'tbl tbl-kartu tbl-butuh' },
        h('thead', {}, h('tr', {}, h('th', {}, 'Jenis'), h('th', {}, 'Kode'), h('th', {}, 'Komponen'),
          h('th', { class: 'n' }, 'Kebutuhan'), h('th', {}, 'Satuan'), h('th', { class: 'n' }, 'Harga dasar'), h('th', { class: 'n' }, 'Nilai'))),
        h('tbody', {}, daftarBertahap(komponen, barisKomponen, { teks: teksKomponen }).isi))
      : h('div', { class: 'kartu kosong' }, h('b', {}, 'Belum ada kebutuhan'),
        h('p', {}, 'Kebutuhan muncul dari pekerjaan yang memakai analisa (AHSP PUPR atau analisa sendiri).'));
    hasil.gantiIsi(tabel,
      h('div', { class: 'rekap-rab', id: 'rekap-kebutuhan' }, h('table', {}, h('tbody', {},
        h('tr', {}, h('td', {}, 'Biaya langsung (upah + bahan + alat)'), h('td', { class: 'n' }, rp(d.dasar))),
        h('tr', {}, h('td', {}, 'Biaya umum dan keuntungan ' + rp2(d.oh_persen) + '%'), h('td', { class: 'n' }, rp(d.oh))),
        h('tr', {}, h('td', {}, 'Pekerjaan tanpa rincian'), h('td', { class: 'n' }, rp(d.nilai_bebas))),
        h('tr', { class: 'total' }, h('td', {}, s.bagian ? 'Jumlah bagian ini' : 'Jumlah = RAB sebelum PPN'), h('td', { class: 'n' }, rp(d.jumlah)))))),
      angkaAtau0(d.rhs) > 0 ? h('p', { class: 'info-biru' }, 'Harga satuan dibulatkan di RAB, sehingga jumlah RAB bisa sedikit berbeda dari angka ini.') : null);
  }

  return muat();
}

/* ------------------------------------------------------------------ */
/* S-curve                                                              */
/* ------------------------------------------------------------------ */
const SVG = 'http://www.w3.org/2000/svg';
function svg(tag, attr, ...anak) {
  const el = document.createElementNS(SVG, tag);
  for (const [k, v] of Object.entries(attr || {})) if (v !== null && v !== undefined) el.setAttribute(k, String(v));
  for (const a of anak) if (a !== null && a !== undefined) el.append(a instanceof Node ? a : document.createTextNode(String(a)));
  return el;
}
const koord = (v) => String(Math.round(v * 100) / 100);

// 1,180 × 240 units: plot from x 44 to 1,164 and from y 16 (100 %) to
// 210 (0 %); n weeks of equal width. Colours are attributes, not CSS, so
// the drawing looks the same on screen and on paper.
export function kurvaS({ minggu, kumulatif, realisasi } = {}) {
  const rencana = Array.isArray(minggu) ? minggu : [];
  const kum = Array.isArray(kumulatif) ? kumulatif : [];
  const real = Array.isArray(realisasi) ? realisasi : [];
  const n = rencana.length;
  const x = (i) => 44 + (i / Math.max(1, n)) * 1120;
  const y = (v) => 16 + (1 - v / 100) * 194;
  const lebar = 1120 / Math.max(1, n);
  const titik = (pasangan) => pasangan.map(([a, b]) => koord(a) + ',' + koord(b)).join(' ');
  const isi = [];
  for (const v of [0, 25, 50, 75, 100]) {
    isi.push(svg('line', { class: 'grid', x1: 44, x2: 1164, y1: koord(y(v)), y2: koord(y(v)), stroke: '#e1e4ea', 'stroke-width': 1 }));
    isi.push(svg('text', { class: 'label-persen', x: 36, y: koord(y(v) + 4), 'text-anchor': 'end', fill: '#5b6474' }, v + '%'));
  }
  rencana.forEach((v, i) => {
    const tinggi = Math.max(0, angkaAtau0(v));
    isi.push(svg('rect', {
      class: 'batang', x: koord(x(i) + lebar * 0.2), y: koord(y(tinggi)), width: koord(lebar * 0.6),
      height: koord(y(0) - y(tinggi)), fill: '#9bbbe8',
    }));
  });
  const garis = [[x(0), y(0)]];
  for (let i = 0; i < n; i++) garis.push([x(i + 1), y(angkaAtau0(kum[i]))]);
  isi.push(svg('polyline', { class: 'rencana', points: titik(garis), fill: 'none', stroke: '#1f5fbf', 'stroke-width': 2, 'stroke-linejoin': 'round' }));
  if (real.length) {
    // A realisation that runs past the plan stays at the last boundary.
    const g = [[x(0), y(0)]];
    real.forEach((v, i) => g.push([x(Math.min(i + 1, n)), y(Math.min(angkaAtau0(v), 100))]));
    isi.push(svg('polyline', { class: 'realisasi', points: titik(g), fill: 'none', stroke: '#1e7a46', 'stroke-width': 2, 'stroke-linejoin': 'round' }));
    real.forEach((v, i) => {
      if (i + 1 > n) return;
      isi.push(svg('circle', { class: 'titik-realisasi', cx: koord(x(i + 1)), cy: koord(y(Math.min(angkaAtau0(v), 100))), r: 3.5, fill: '#1e7a46' }));
    });
  }
  const k = Math.max(1, Math.ceil(n / 26));
  for (let i = 0; i < n; i += k) {
    isi.push(svg('text', { class: 'label-minggu', x: koord(x(i) + lebar / 2), y: 226, 'text-anchor': 'middle', fill: '#5b6474' }, 'M' + (i + 1)));
  }
  return svg('svg', {
    class: 'kurva-s', viewBox: '0 0 1180 240', width: '100%', role: 'img', 'aria-label': 'Kurva S rencana',
    'font-family': 'Segoe UI, Arial, sans-serif', 'font-size': 11,
  }, ...isi);
}

/* ------------------------------------------------------------------ */
/* Jadwal & kurva S                                                     */
/* ------------------------------------------------------------------ */
// The schedule's first rows (the slices its table draws first, 40 and
// 100), asked for while the project is read (`dini`, handed back to
// tabJadwal); the rest are read once they are drawn. A failure shows when
// it is awaited.
const JADWAL_AWAL = 140;
function tabJadwalAwal() {
  const bagian = location.hash.replace(/^#\/?/, '').split('/');
  if (!bagian[1]) return undefined;
  const pid = decodeURIComponent(bagian[1]);
  // A redraw of the table on the page reads it whole: it shows the rows
  // where the user stood.
  const diHalaman = document.querySelector('.tbl-jadwal[data-proyek="' + CSS.escape(pid) + '"]');
  const janji = api('jadwal', diHalaman ? { proyek_id: pid } : { proyek_id: pid, item_sampai: JADWAL_AWAL });
  janji.catch(() => {});
  // The realisation too, for a user who may read it, when the project as
  // last opened is under contract: before a contract there is none to ask
  // for. A project not open yet has it read once its stage is known.
  const dikenal = P && P.proyek && P.proyek.id === pid ? P.proyek : null;
  const kurva = dikenal && dikenal.tahap === 'kontrak' && boleh('lapangan', 'L') ? bacaKurva(pid) : null;
  return { pid, janji, kurva };
}
const bacaKurva = (pid) => api('lapangan.kurva', { proyek_id: pid })
  .then((r) => (r && Array.isArray(r.realisasi) ? r.realisasi : null), () => null);
async function tabJadwal(badan, _, dini) {
  const pr = (P && P.proyek) || {};
  const idProyek = pr.id;
  const isi = h('div', { class: 'isi-jadwal' }, h('p', { class: 'redup' }, 'Memuat…'));
  badan.append(isi);
  const bacaRealisasi = pr.tahap === 'kontrak' && boleh('lapangan', 'L');

  // The realisation belongs to the field reports; when it cannot be read
  // the plan is shown alone. A redraw reads the schedule whole, so that it
  // shows the rows where the user stood.
  const baca = (awal) => Promise.all([
    awal ? awal.janji : api('jadwal', { proyek_id: idProyek }),
    bacaRealisasi ? (awal && awal.kurva) || bacaKurva(idProyek) : null,
  ]);

  let jadwal, realisasi;
  try {
    [jadwal, realisasi] = await baca(dini && dini.pid === idProyek ? dini : null);
  } catch (e) {
    if (!e.sesi && isi.isConnected) isi.gantiIsi(h('div', { class: 'kartu kosong' }, h('p', {}, e.message || String(e))));
    return;
  }
  if (!isi.isConnected) return;

  // Reads again and redraws; the table keeps its scroll position and the
  // user's place (the field with the focus, its text and selection).
  async function muatUlang() {
    let hasil;
    try { hasil = await coba(() => baca()); } catch { return false; }
    if (!isi.isConnected) return false;
    [jadwal, realisasi] = hasil;
    gambarUlangDiTempat(gambar);
    // The progress banner above compares with this plan.
    segarkanKritis(badan);
    return true;
  }

  function gambar() {
    const j = jadwal || {};
    const item = Array.isArray(j.item) ? j.item : [];
    const minggu = Array.isArray(j.minggu) ? j.minggu : [];
    const kum = Array.isArray(j.kumulatif) ? j.kumulatif : [];
    const n = Math.max(0, Math.round(angkaAtau0(j.jumlah_minggu)) || minggu.length);
    const real = Array.isArray(realisasi) && realisasi.length ? realisasi : null;
    const wm = j.waktu_minggu === null || j.waktu_minggu === undefined ? '' : String(j.waktu_minggu);

    const waktu = h('input', {
      class: 'isian pendek', type: 'text', inputmode: 'numeric', name: 'minggu', placeholder: 'mis. 16', value: wm,
      'data-awal': wm, 'data-waktu': 'minggu', 'aria-label': 'Waktu pelaksanaan', autocomplete: 'off',
    });
    const susun = h('button', {
      class: 'btn utama', type: 'button', onclick: async () => {
        // An empty field goes as empty, for the server to ask for the weeks.
        if (!periksaAngka(waktu, 'Waktu pelaksanaan')) return;
        if ((Array.isArray(j.item) ? j.item : item).some((it) => it.mulai !== null && it.mulai !== undefined)) {
          const ya = await konfirmasi('Susun ulang jadwal?', 'Minggu mulai dan durasi semua pekerjaan akan diganti dengan usulan otomatis.', 'Susun ulang');
          if (!ya) return;
        }
        susun.disabled = true;
        try {
          await coba(() => api('jadwal.otomatis', { proyek_id: idProyek, minggu: waktu.value }));
        } catch { susun.disabled = false; return; }
        await muatUlang();
        pesan('Jadwal disusun. Sesuaikan durasi tiap pekerjaan bila perlu.');
      },
    }, 'Susun otomatis');

    const akhir = kum.length ? kum[kum.length - 1] : 0;
    let keterangan = 'Kumulatif akhir ' + rp2(akhir) + '% · batang = rencana per minggu';
    if (real) {
      keterangan += ' · garis hijau = realisasi (laporan harian disetujui), s.d. minggu ke-' + real.length + ': ' +
        rp2(real[real.length - 1]) + '%';
    }

    isi.gantiIsi(
      h('div', { class: 'kartu pad', id: 'waktu-jadwal' },
        h('div', { class: 'baris' }, h('label', { class: 'l' }, 'Waktu pelaksanaan'), waktu, h('span', {}, 'minggu'), susun),
        h('p', { class: 'bantu' }, 'Usulan awal: bagian pekerjaan berurutan dan saling tumpang tindih, lama sebanding dengan bobotnya. Ubah minggu mulai/durasi tiap pekerjaan bila perlu.')),
      angkaAtau0(j.belum_dijadwal) > 0 ? h('div', { class: 'peringatan', id: 'jadwal-belum' },
        angkaAtau0(j.belum_dijadwal) + ' pekerjaan belum dijadwal (belum punya minggu mulai/durasi), sehingga kurva S belum mencapai 100%.') : null,
      h('div', { class: 'kartu pad kartu-kurva' },
        h('div', { class: 'baris' }, h('h2', { style: 'margin:0' }, real ? 'Kurva S rencana & realisasi' : 'Kurva S rencana'),
          h('span', { class: 'redup kecil', id: 'keterangan-kurva' }, keterangan)),
        h('div', { class: 'kotak-kurva' }, kurvaS({ minggu, kumulatif: kum, realisasi: real }))),
      tabelJadwal(item, minggu, kum, n));
  }

  // The schedule's rows, a section's heading before its first item, drawn
  // in slices as the table is scrolled.
  function tabelJadwal(item, minggu, kum, n) {
    const pekan = Array.from({ length: n }, (_, i) => i + 1);
    let bagianIni = null;
    const keDeret = (item) => {
      const deret = [];
      for (const it of item) {
        if (it.bagian !== bagianIni) {
          bagianIni = it.bagian;
          deret.push({ bagian: it.bagian });
        }
        deret.push({ it });
      }
      return deret;
    };
    const deretJadwal = keDeret(item);
    // The first items only: the rest join the table when read, the first
    // list cut where one list of them all would be cut.
    const j = jadwal || {};
    const sebagian = Number.isInteger(j.item_jumlah) && Number.isInteger(j.item_revisi) && j.item_jumlah > item.length;
    const ditahan = sebagian ? deretJadwal.splice(JADWAL_AWAL) : null;
    const barisDeret = (x) => {
      if (!x.it) return h('tr', { class: 'bagian' }, h('td', {}), h('td', {}, x.bagian ?? ''), h('td', { colspan: String(3 + n) }));
      const it = x.it;
      const s = angkaAtau0(it.mulai), d = angkaAtau0(it.durasi);
      return h('tr', { class: 'item' },
        h('td', { class: 'kecil redup' }, it.no ?? ''),
        h('td', { class: 'uraian' }, it.uraian ?? ''),
        h('td', { class: 'n' }, rp2(it.bobot)),
        h('td', {}, isianMinggu(it, 'mulai')),
        h('td', {}, isianMinggu(it, 'durasi')),
        pekan.map((w) => h('td', { class: s > 0 && s <= w && w < s + d ? 'mgg isi' : 'mgg' })));
    };
    const teksDeret = (x) => (x.it ? [x.it.no, x.it.uraian, rp2(x.it.bobot)].map((v) => v ?? '').join(' ') : String(x.bagian ?? ''));
    const daftar = daftarBertahap(deretJadwal, barisDeret, { teks: teksDeret, awal: 40, per: 100 });
    const baris = [daftar.isi];
    const jumlahBobot = (item) => rp2(item.reduce((a, it) => a + angkaAtau0(it.bobot), 0));
    const selBobot = h('td', { class: 'n' }, sebagian ? '' : jumlahBobot(item));
    baris.push(h('tr', { class: 'jumlah rencana-minggu' },
      h('td', {}), h('td', {}, 'Rencana per minggu (%)'), selBobot, h('td', {}), h('td', {}),
      pekan.map((w) => h('td', { class: 'mgg' }, angkaAtau0(minggu[w - 1]) !== 0 ? satu(minggu[w - 1]) : ''))));
    baris.push(h('tr', { class: 'jumlah kumulatif' },
      h('td', {}), h('td', {}, 'Kumulatif (%)'), h('td', {}), h('td', {}), h('td', {}),
      pekan.map((w) => h('td', { class: 'mgg' }, satu(kum[w - 1])))));
    const tabel = h('table', { class: 'tbl tbl-jadwal', 'data-proyek': idProyek },
        h('thead', {}, h('tr', {}, h('th', {}, 'No'), h('th', {}, 'Uraian pekerjaan'), h('th', { class: 'n' }, 'Bobot %'),
          h('th', {}, 'Mulai mgg'), h('th', {}, 'Durasi mgg'), pekan.map((w) => h('th', { class: 'mgg' }, String(w))))),
        h('tbody', {}, baris));
    if (sebagian) bacaSisa(j, item, daftar, ditahan, keDeret, tabel, () => { selBobot.textContent = jumlahBobot(j.item); });
    return h('div', { class: 'gulir-layar kolom-tetap kotak-jadwal' }, tabel);
  }

  // The items after the first, asked for as the first are drawn, join the
  // table's end (after the rows `ditahan` held back), unless the page has
  // moved on by then. Only items read at the first part's revision join
  // it: after a change in between it is read again whole and drawn in
  // place.
  async function bacaSisa(j, item, daftar, ditahan, keDeret, tabel, selesai) {
    let R;
    try {
      R = await api('jadwal', { proyek_id: idProyek, item_dari: item.length });
    } catch (e) {
      if (!e.sesi && !e.bentrok) pesan(e.message || String(e), true);
      return;
    }
    if (!tabel.isConnected || jadwal !== j) return;
    if (!R || R.item_revisi !== j.item_revisi) { await muatUlang(); return; }
    const lagi = Array.isArray(R.item) ? R.item : [];
    j.item = item.concat(lagi);
    daftar.tambah(ditahan.concat(keDeret(lagi)));
    selesai();
  }

  // Enter leaves the field and the change event saves. The stored weeks
  // cannot be cleared (the server keeps them), so an emptied field simply
  // shows its value again instead of pretending to save.
  function isianMinggu(it, kolom) {
    const nilai = it[kolom];
    const awal = nilai === null || nilai === undefined ? '' : String(nilai);
    const inp = h('input', {
      class: 'isian isian-minggu', type: 'text', inputmode: 'numeric', autocomplete: 'off', value: awal,
      'data-awal': awal, 'data-item': it.id, 'data-kolom': kolom, disabled: BACA_SAJA ? true : null,
      'aria-label': (kolom === 'mulai' ? 'Minggu mulai ' : 'Durasi ') + (it.no ?? ''),
    });
    // Enter leaves the field for the same field of the next row (the
    // change saves); on the last row it only leaves. A text that is not a
    // number is refused where it was typed: the week shown comes back.
    selAngka(inp, awal);
    inp.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter') return;
      e.preventDefault();
      if (Number.isNaN(bacaAngkaID(inp.value))) periksaAngka(inp, kolom === 'mulai' ? 'Minggu mulai' : 'Durasi');
      else if (!pindahBerikut(inp)) inp.blur();
    });
    inp.addEventListener('change', async () => {
      if (inp.hasAttribute('data-simpan') || inp.hasAttribute('data-diganti')) return;
      const teks = inp.value.trim();
      if (samaDengan(teks, awal)) return;
      if (teks === '') { inp.value = awal; return; }
      if (!periksaAngka(inp, kolom === 'mulai' ? 'Minggu mulai' : 'Durasi')) return;
      if (!(await kirimIsian(inp, awal, () => api('jadwal.ubah', { id: it.id, [kolom]: teks, _awal: { [kolom]: nilai ?? null } })))) return;
      if (!(await muatUlang())) inp.removeAttribute('data-simpan');
    });
    return inp;
  }

  gambar();
}

Object.assign(LAYAR, { tabHarga, tabKebutuhan, tabJadwal, tabJadwalAwal });
