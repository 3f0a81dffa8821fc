// ---- Stock: goods receipt and material use ----
import { ang, bacaAngkaID, hariIni10, pct, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, galat, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { antreSimpan, nomorBaru } from '../inti/luring.js';
import { beritahu, kirimForm, petunjukJumlah } from '../inti/dialog.js';
import { isianItemCari } from '../inti/isian.js';
import { P } from '../inti/rute.js';
import { denganBeli, faktorDari, itemCari, padanan, pilihSatuan, satuanBaris } from './pengadaan-bersama.js';

// The goods-receipt and material-use forms of the procurement section,
// made for phones on site and both queued while there is no signal. Every
// check and every figure on record is the server's; the forms compute
// hints only (equivalences, deviations, bars) and show the operations' own
// texts. Exports formTerima and formPakai, which the Pengadaan tab draws,
// and teksJumlah, which the purchase-unit dialog shares.
//
// Every text from the server or a user enters the page as text (h), never
// as markup.

const angka = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const EPS = 1e-9;
const pidIni = () => String((P && P.proyek && P.proyek.id) ?? '');
const alamat = (pid, hal) => '#/proyek/' + encodeURIComponent(pid) + '/pengadaan/' + hal;

// A quantity as a text the number reader gives back exactly (no
// exponent, a comma before the decimals), for "semua".
export function teksJumlah(x) {
  const n = Number(angka(x).toPrecision(12));
  let s = Math.abs(n) < 1e-6 && n !== 0 ? n.toFixed(12).replace(/0+$/, '') : String(n);
  if (s.includes('e')) s = n.toFixed(0);
  return s.replace('.', ',');
}
const isianJumlah = (attr = {}) => h('input', { class: 'isian jml-stok', type: 'text', inputmode: 'decimal', autocomplete: 'off', ...attr });
const isianTanggal = (nilai, ubah) => {
  const el = h('input', { class: 'isian', type: 'date', value: nilai, max: hariIni10(), name: 'tanggal' });
  el.addEventListener('input', () => ubah(el.value));
  return el;
};
const isianTeks = (nilai, attr, ubah) => {
  const el = h('input', { class: 'isian', type: 'text', value: nilai ?? '', ...attr });
  el.addEventListener('input', () => ubah(el.value));
  return el;
};
// A form's error block above it; the text of the operation as it came.
function kotakGalat(id) {
  const el = h('div', { class: 'info-merah', hidden: true, id });
  return {
    el,
    tampil(teks) { el.textContent = teks; el.hidden = false; el.scrollIntoView({ block: 'center' }); },
    sembunyi() { el.hidden = true; },
  };
}
// The bar weight of a rebar diameter; 0 for any other material.
const beratBatang = (r) => angka(r && r.berat_batang);
const bagiBatang = (kg, berat) => (berat > 0 ? kg / berat : 0);

// Sends the record of a phone form. Without signal it goes to the
// phone's queue under its own id (a resend is stored once) and the screen
// moves to the stock page; any other refusal shows above the form, as
// `tolakan` words it when given. Gives the operation's result, or null
// when queued or refused.
async function kirimCatatan(f) {
  const { op, args, label, pid, tombol, teksLuring, galatForm, kotak, tolakan } = f;
  const j = await kirimForm(galatForm.el, async () => {
    try {
      return await api(op, args);
    } catch (e) {
      throw tolakan && !(e.putus || e.sesi || e.bentrok) ? galat(tolakan(e.message || String(e))) : e;
    }
  }, { tombol, teksSibuk: 'Menyimpan…', luring: () => antreSimpan(op, args, { id: args.id, label, proyek_id: pid }) });
  if (!j) {
    if (!galatForm.el.hidden) galatForm.el.scrollIntoView({ block: 'center' });
    return null;
  }
  kotak.removeAttribute('data-sedang-isi');
  if (j.antre) {
    pesan(teksLuring);
    location.hash = alamat(pid, 'stok');
    return null;
  }
  return j.hasil ?? {};
}

/* ------------------------------------------------------------------ */
/* Goods receipt                                                        */
/* ------------------------------------------------------------------ */
export async function formTerima(isi) {
  const pid = pidIni();
  let daftarPo;
  try { daftarPo = await coba(() => api('stok.po_terbuka', { proyek_id: pid })); } catch { return; }
  if (!isi.isConnected) return;
  daftarPo = Array.isArray(daftarPo) ? daftarPo : [];
  const s = {
    id: nomorBaru('trm'), po_id: daftarPo.length ? String(daftarPo[0].id) : '', tanggal: hariIni10(),
    nomor_sj: '', catatan: '', alasan: '', jumlah: {}, sampel: {}, lebih: false, tawarLebih: false,
    bebas: [{ nama: '', jumlah: '', satuan: '' }],
  };
  const kotak = h('div', { class: 'form-stok', id: 'form-terima', 'data-sedang-isi': '', 'data-jaga-tinggal': '' });
  const galatForm = kotakGalat('terima-galat');
  const tombolSimpan = h('button', { class: 'btn utama simpan-stok', type: 'button', id: 'terima-simpan', onclick: () => simpan() }, 'Simpan penerimaan');
  const pergi = (hal) => { kotak.removeAttribute('data-sedang-isi'); location.hash = alamat(pid, hal); };
  const poIni = () => daftarPo.find((p) => String(p.id) === s.po_id) || null;
  const cekSampel = [];
  const cekJumlah = [];
  isi.gantiIsi(kotak);
  gambar();

  function gambar() {
    cekSampel.length = 0;
    cekJumlah.length = 0;
    const po = poIni();
    const pilihPo = h('select', { class: 'isian', name: 'po_id', id: 'terima-dari' },
      daftarPo.map((p) => h('option', { value: String(p.id), selected: String(p.id) === s.po_id }, (p.nomor ?? '') + ' — ' + (p.pemasok ?? ''))),
      h('option', { value: '', selected: s.po_id === '' }, 'Tanpa PO (beli tunai / kiriman lain)'));
    pilihPo.addEventListener('change', () => {
      s.po_id = pilihPo.value;
      s.jumlah = {};
      s.sampel = {};
      s.tawarLebih = false;
      s.lebih = false;
      galatForm.sembunyi();
      gambar();
    });
    kotak.gantiIsi(
      h('h2', {}, 'Terima barang'),
      daftarPo.length ? null : h('div', { class: 'info-biru', id: 'terima-tanpa-po' }, 'Tidak ada PO yang menunggu barang. Barang tanpa PO tetap bisa dicatat.'),
      galatForm.el,
      h('section', { class: 'kartu pad blok-stok' },
        h('div', { class: 'form' },
          h('label', { class: 'l', for: 'terima-dari' }, 'Barang dari'), pilihPo,
          h('label', { class: 'l' }, 'Tanggal'), isianTanggal(s.tanggal, (v) => { s.tanggal = v; }),
          h('label', { class: 'l' }, 'No. surat jalan'), isianTeks(s.nomor_sj, { name: 'nomor_sj' }, (v) => { s.nomor_sj = v; }))),
      po ? blokPo(po) : blokTanpaPo(),
      h('section', { class: 'kartu pad blok-stok' },
        h('div', { class: 'form' },
          h('label', { class: 'l' }, 'Catatan'),
          isianTeks(s.catatan, { name: 'catatan', placeholder: 'mis. 2 zak semen basah, dikembalikan' }, (v) => { s.catatan = v; })),
        s.tawarLebih && po ? h('label', { class: 'centang', id: 'terima-lebih' },
          h('input', { type: 'checkbox', checked: s.lebih, onchange: (e) => { s.lebih = e.target.checked; } }),
          ' Terima kelebihan (tulis keterangan di catatan)') : null),
      h('div', { class: 'baris' }, tombolSimpan));
  }

  function blokPo(po) {
    const baris = (po.baris || []).filter((b) => angka(b.sisa_beli) > EPS);
    return h('section', { class: 'kartu pad blok-stok', id: 'terima-baris' },
      h('h3', {}, 'Jumlah diterima'),
      h('p', { class: 'bantu' }, 'Isi sesuai barang yang benar-benar datang (boleh sebagian).'),
      baris.map((b) => barisPo(b)));
  }
  function barisPo(b) {
    const bid = String(b.id);
    const faktor = b.faktor === null || b.faktor === undefined ? 1 : angka(b.faktor);
    const inp = isianJumlah({ value: s.jumlah[bid] ?? '', 'aria-label': 'Jumlah ' + (b.nama ?? ''), 'data-baris': bid });
    const setara = h('span', { class: 'padanan' });
    const hint = petunjukJumlah(inp, b.satuan_beli ?? '');
    const tulisSetara = () => { setara.textContent = padanan(inp.value, faktor, b.satuan); };
    inp.addEventListener('input', () => { s.jumlah[bid] = inp.value; tulisSetara(); });
    tulisSetara();
    cekJumlah.push([inp, b]);
    const semua = h('button', {
      class: 'btn kecil', type: 'button', onclick: () => {
        inp.value = teksJumlah(b.sisa_beli);
        inp.dispatchEvent(new Event('input'));
      },
    }, 'semua');
    const info = 'dipesan ' + ang(b.jumlah_beli) + ' · sudah diterima ' + ang(b.diterima_beli) + ' · sisa ' + ang(b.sisa_beli) + ' ' +
      (b.satuan_beli ?? '') + (faktor !== 1 ? ' (1 ' + (b.satuan_beli ?? '') + ' = ' + ang(faktor) + ' ' + (b.satuan ?? '') + ')' : '');
    return h('div', { class: 'baris-stok', 'data-po-baris': bid },
      h('b', {}, b.nama ?? ''),
      h('div', { class: 'kecil redup' }, info),
      h('div', { class: 'baris' }, inp, h('span', {}, b.satuan_beli ?? ''), semua, setara),
      hint,
      b.varian ? barisSampel(b, bid) : null);
  }
  function barisSampel(b, bid) {
    const v = b.varian;
    const teori = angka(v.berat_batang);
    const tol = angka(v.toleransi);
    const inp = isianJumlah({ value: s.sampel[bid] ?? '', placeholder: ang(teori), 'aria-label': 'Berat sampel ' + (b.nama ?? ''), name: 'berat_sampel' });
    const hasil = h('span', { class: 'simpang' });
    const hitung = () => {
      const n = bacaAngkaID(inp.value);
      hasil.classList.remove('teks-merah');
      if (n === undefined || Number.isNaN(n) || !(teori > 0)) { hasil.textContent = ''; return; }
      const d = (n - teori) / teori * 100;
      hasil.textContent = (d > 0 ? '+' : '') + pct(d, 1) + ' dari teoretis (toleransi ±' + ang(tol) + '%)';
      if (d < -tol) hasil.classList.add('teks-merah');
    };
    inp.addEventListener('input', () => { s.sampel[bid] = inp.value; hitung(); });
    hitung();
    cekSampel.push(inp);
    return h('div', { class: 'sampel-besi' },
      h('label', { class: 'kecil' }, 'Berat timbang 1 batang (sampel, opsional):'),
      h('div', { class: 'baris' }, inp, h('span', {}, 'kg'), hasil));
  }

  function blokTanpaPo() {
    const daftar = h('div', { id: 'terima-bebas' });
    const isiDaftar = () => daftar.gantiIsi(s.bebas.map((b, i) => {
      const jml = isianJumlah({ value: b.jumlah, placeholder: 'jml', 'aria-label': 'Jumlah barang ' + (i + 1) });
      jml.addEventListener('input', () => { b.jumlah = jml.value; });
      cekJumlah.push([jml, b]);
      return h('div', { class: 'baris baris-bebas' },
        isianTeks(b.nama, { placeholder: 'nama barang', 'aria-label': 'Nama barang ' + (i + 1), class: 'isian nama-bebas' }, (v) => { b.nama = v; }),
        jml,
        isianTeks(b.satuan, { placeholder: 'sat', 'aria-label': 'Satuan barang ' + (i + 1), class: 'isian sat-bebas' }, (v) => { b.satuan = v; }),
        h('button', { class: 'ikon-btn', type: 'button', title: 'Hapus baris', 'aria-label': 'Hapus baris', onclick: () => { s.bebas.splice(i, 1); gambarUlang(); } }, '✕'));
    }));
    const gambarUlang = () => { cekJumlah.length = 0; isiDaftar(); };
    isiDaftar();
    return h('section', { class: 'kartu pad blok-stok' },
      h('h3', {}, 'Barang tanpa PO'),
      h('div', { class: 'form' },
        h('label', { class: 'l' }, 'Keterangan (wajib)'),
        isianTeks(s.alasan, { name: 'alasan', placeholder: 'mis. beli tunai di TB dekat lokasi' }, (v) => { s.alasan = v; })),
      daftar,
      h('button', {
        class: 'btn kecil', type: 'button', id: 'terima-tambah', onclick: () => {
          s.bebas.push({ nama: '', jumlah: '', satuan: '' });
          gambarUlang();
          const semua = daftar.querySelectorAll('.nama-bebas');
          if (semua.length) semua[semua.length - 1].focus();
        },
      }, '+ Barang'));
  }

  function muatan() {
    const po = poIni();
    const dasar = {
      proyek_id: pid, id: s.id, tanggal: s.tanggal, nomor_sj: s.nomor_sj.trim(), catatan: s.catatan.trim(),
      po_id: po ? String(po.id) : null, alasan_tanpa_po: po ? '' : s.alasan.trim(), terima_lebih: !!(po && s.lebih),
    };
    if (po) {
      dasar.baris = (po.baris || []).map((b) => {
        const bid = String(b.id);
        const j = String(s.jumlah[bid] ?? '').trim();
        const c = String(s.sampel[bid] ?? '').trim();
        return { po_baris_id: bid, jumlah: j === '' ? '0' : j, berat_sampel: c === '' ? null : c };
      });
    } else {
      dasar.baris = s.bebas.map((b) => ({ nama: b.nama.trim(), jumlah: String(b.jumlah).trim(), satuan: b.satuan.trim() }))
        .filter((b) => b.nama !== '' || b.jumlah !== '' || b.satuan !== '');
    }
    return dasar;
  }

  async function simpan() {
    if (tombolSimpan.disabled) return;
    galatForm.sembunyi();
    // Numbers are read here as the server reads them: a text that is not
    // one never leaves the phone, where it would be stored as no sample
    // at all and the quality check skipped without a word.
    try {
      for (const [inp, b] of cekJumlah) angkaIsian(inp, 'Jumlah', { teks: 'Jumlah "' + (b.nama || '').trim() + '" harus angka.' });
      for (const inp of cekSampel) angkaIsian(inp, 'Berat sampel');
    } catch (e) {
      galatForm.tampil(e.message);
      return;
    }
    const po = poIni();
    const jawab = await kirimCatatan({
      op: 'stok.terima', args: muatan(), pid, tombol: tombolSimpan, galatForm, kotak,
      label: 'Terima barang ' + (po ? po.nomor ?? '' : 'tanpa PO') + ' ' + tglPendek(s.tanggal),
      teksLuring: 'Tanpa sinyal — penerimaan disimpan di HP ini dan tercatat otomatis saat sinyal kembali.',
      tolakan: (teks) => {
        if (teks.startsWith('LEBIH')) {
          s.tawarLebih = true;
          gambar();
        }
        return teks.startsWith('LEBIH: ') ? 'Melebihi PO — ' + teks.slice(7) : teks;
      },
    });
    if (!jawab) return;
    const mutu = Array.isArray(jawab.mutu) ? jawab.mutu : [];
    if (mutu.length) await beritahu('Catatan mutu besi', 'Penerimaan dicatat. ' + mutu.join(' '));
    pesan(jawab.sudah ? 'Penerimaan sudah tercatat sebelumnya.' : 'Penerimaan barang dicatat; stok bertambah.');
    pergi('stok');
  }
}

/* ------------------------------------------------------------------ */
/* Material use                                                         */
/* ------------------------------------------------------------------ */
export async function formPakai(isi) {
  const pid = pidIni();
  let bahan, ringkas;
  try {
    [bahan, ringkas] = await coba(() => Promise.all([api('pengadaan.bahan', { proyek_id: pid }), api('stok.ringkas', { proyek_id: pid })]));
  } catch { return; }
  if (!isi.isConnected) return;
  const pekerjaan = (bahan && Array.isArray(bahan.pekerjaan)) ? bahan.pekerjaan : [];
  // Every item of the contract can take material (ready-mix on a free
  // item too); the items whose analyses hold materials offer those first.
  const semuaItem = (bahan && Array.isArray(bahan.item)) ? bahan.item : pekerjaan;
  const baris = (ringkas && Array.isArray(ringkas.material)) ? ringkas.material : [];
  const perKunci = new Map(baris.map((r) => [String(r.kunci), r]));
  const berstok = baris.filter((r) => angka(r.diterima) > 0 || angka(r.stok) !== 0);
  const s = { id: nomorBaru('pk'), tanggal: hariIni10(), item_id: '', catatan: '', baris: new Map() };
  const kotak = h('div', { class: 'form-stok', id: 'form-pakai', 'data-sedang-isi': '', 'data-jaga-tinggal': '' });
  const galatForm = kotakGalat('pakai-galat');
  const tombolSimpan = h('button', { class: 'btn utama simpan-stok', type: 'button', id: 'pakai-simpan', onclick: () => simpan() }, 'Simpan pemakaian');
  const pergi = (hal) => { kotak.removeAttribute('data-sedang-isi'); location.hash = alamat(pid, hal); };
  const blok = h('section', { class: 'kartu pad blok-stok', id: 'pakai-bahan' });
  const cek = [];

  // Chosen by search: a project may hold thousands of work items.
  const pilihItem = isianItemCari({
    judul: 'Untuk pekerjaan', id: 'pakai-item', kosong: '— pilih pekerjaan —', wajib: true,
    items: itemCari(semuaItem),
  });
  pilihItem.addEventListener('change', () => { s.item_id = pilihItem.value; s.baris.clear(); galatForm.sembunyi(); gambarBahan(); });
  kotak.append(
    h('h2', {}, 'Pakai material'),
    galatForm.el,
    h('section', { class: 'kartu pad blok-stok' },
      h('div', { class: 'form' },
        h('label', { class: 'l' }, 'Untuk pekerjaan'), pilihItem,
        h('label', { class: 'l' }, 'Tanggal'), isianTanggal(s.tanggal, (v) => { s.tanggal = v; }))),
    blok,
    h('section', { class: 'kartu pad blok-stok' },
      h('div', { class: 'form' },
        h('label', { class: 'l' }, 'Catatan'), isianTeks(s.catatan, { name: 'catatan' }, (v) => { s.catatan = v; }))),
    h('div', { class: 'baris' }, tombolSimpan));
  isi.gantiIsi(kotak);
  gambarBahan();

  // What the chosen item offers: its own material rows first, then every
  // other stocked material that is not a rebar parent split by diameter.
  function tawaran() {
    const p = pekerjaan.find((x) => String(x.item_id) === s.item_id);
    const milik = (p && Array.isArray(p.bahan) ? p.bahan : []).map((b) => {
      const r = perKunci.get(String(b.kunci));
      return { ...b, satuan_beli: satuanBaris(bahan, b), stok: r ? angka(r.stok) : 0, milikItem: true };
    });
    const ada = new Set(milik.map((b) => String(b.kunci)));
    const lain = berstok.filter((r) => !r.punya_varian && !ada.has(String(r.kunci)) &&
      (angka(r.stok) > 0 || s.baris.has(String(r.kunci))))
      .map((r) => ({ ...r, kebutuhan: null, stok: angka(r.stok), milikItem: false }));
    return [...milik, ...lain];
  }
  function petunjukBahan(b) {
    const berat = b.varian ? beratBatang(b) : 0;
    let t = b.varian
      ? 'stok ' + ang(bagiBatang(b.stok, berat), 1) + ' batang (' + ang(b.stok, 1) + ' kg)'
      : 'stok ' + denganBeli(b.stok, b.satuan ?? '', b.satuan_beli || []);
    const butuh = b.milikItem && b.kebutuhan !== null && b.kebutuhan !== undefined && angka(b.kebutuhan) !== 0;
    if (butuh) {
      t += b.varian
        ? ' · rincian pekerjaan ini ' + ang(bagiBatang(angka(b.kebutuhan), berat), 0) + ' batang'
        : ' · kebutuhan RAB pekerjaan ini ' + ang(b.kebutuhan) + ' ' + (b.satuan ?? '');
    } else if (!b.varian) t += ' · bukan bahan analisa pekerjaan ini';
    if (b.varian) t += ' · sisa potongan dicatat sebagai pemakaian pekerjaan ini';
    return t;
  }
  function gambarBahan() {
    cek.length = 0;
    if (!s.item_id) {
      blok.gantiIsi(h('p', { class: 'redup' }, 'Pilih pekerjaan dulu; bahan analisanya muncul beserta stoknya.'));
      return;
    }
    blok.gantiIsi(h('h3', {}, 'Material dipakai'), tawaran().map((b) => barisBahan(b)));
  }
  function barisBahan(b) {
    const kunci = String(b.kunci);
    const daftarSb = Array.isArray(b.satuan_beli) ? b.satuan_beli : [];
    const ada = s.baris.get(kunci);
    let pilihSb = ada ? ada.satuan_beli_id : (daftarSb.length ? String(daftarSb[0].id) : '');
    const inp = isianJumlah({ value: ada ? ada.jumlah : '', 'aria-label': 'Jumlah ' + (b.nama ?? ''), 'data-kunci': kunci });
    const setara = h('span', { class: 'padanan' });
    const satuanSekarang = () => (daftarSb.find((x) => String(x.id) === pilihSb) || {}).satuan || b.satuan || '';
    const hint = petunjukJumlah(inp, satuanSekarang);
    const tulis = () => { setara.textContent = padanan(inp.value, faktorDari(daftarSb, pilihSb), b.satuan ?? ''); };
    let pemilih = null;
    if (daftarSb.length) {
      pemilih = pilihSatuan(daftarSb, b.satuan ?? '', pilihSb);
      pemilih.setAttribute('aria-label', 'Satuan ' + (b.nama ?? ''));
      pemilih.addEventListener('change', () => {
        pilihSb = pemilih.value;
        const l = s.baris.get(kunci);
        if (l) l.satuan_beli_id = pilihSb;
        tulis();
        hint.isi();
      });
    }
    inp.addEventListener('input', () => {
      if (inp.value.trim() === '') s.baris.delete(kunci);
      else {
        s.baris.set(kunci, {
          kunci, kode: b.kode ?? '', nama: b.nama ?? '', satuan: b.satuan ?? '', jumlah: inp.value, satuan_beli_id: pilihSb,
        });
      }
      tulis();
    });
    tulis();
    cek.push([inp, b]);
    return h('div', { class: 'baris-stok' + (b.milikItem ? '' : ' bukan-analisa'), 'data-bahan': kunci },
      h('b', {}, b.nama ?? ''),
      h('div', { class: 'kecil redup petunjuk-bahan' }, petunjukBahan(b)),
      h('div', { class: 'baris' }, inp, pemilih || h('span', {}, b.satuan ?? ''), setara),
      hint);
  }

  async function simpan() {
    if (tombolSimpan.disabled) return;
    galatForm.sembunyi();
    try {
      for (const [inp, b] of cek) angkaIsian(inp, 'Jumlah', { teks: 'Jumlah "' + (b.nama ?? '') + '" harus angka.' });
    } catch (e) {
      galatForm.tampil(e.message);
      return;
    }
    const args = {
      proyek_id: pid, id: s.id, tanggal: s.tanggal, item_id: s.item_id, catatan: s.catatan.trim(),
      baris: [...s.baris.values()].map((l) => ({ ...l, jumlah: String(l.jumlah).trim() })),
    };
    const jawab = await kirimCatatan({
      op: 'stok.pakai', args, pid, tombol: tombolSimpan, galatForm, kotak,
      label: 'Pakai material ' + tglPendek(s.tanggal),
      teksLuring: 'Tanpa sinyal — pemakaian disimpan di HP ini dan tercatat otomatis saat sinyal kembali.',
    });
    if (!jawab) return;
    const kurang = Array.isArray(jawab.stok_kurang) ? jawab.stok_kurang : [];
    if (kurang.length) {
      await beritahu('Stok tercatat kurang', 'Pemakaian dicatat, tetapi melebihi stok tercatat: ' + kurang.join('; ') +
        '. Kemungkinan ada penerimaan yang belum dicatat — beri tahu site manager.');
    }
    pesan(jawab.sudah ? 'Pemakaian sudah tercatat sebelumnya.' : 'Pemakaian material dicatat.');
    pergi('stok');
  }
}
