// ---- Rebar schedules: the editor of one work item ----
import { ang, bacaAngkaID, rp2 } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kotakTabel } from '../inti/potongan.js';
import { dialog } from '../inti/dialog.js';
import { batangSengkang, plus, tombol } from './besi-bersama.js';

// The editor of one work item's rebar on the rebar page: percentages per
// diameter, or a cut list from the drawings with the stirrup helper, with
// running totals against the estimate's need. The figures on record are
// the server's; the editor's totals are previews. Exports editorBesi,
// which the rebar page opens with the version in view (its diameters,
// waste factor and a reload of the page).

const angka = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

// A number field of a stored value: shown with up to three decimals, and
// sent as stored while its text is left as shown.
function isianAngka(nilai, attr = {}) {
  const tampil = nilai === null || nilai === undefined || nilai === '' ? '' : ang(nilai, 3);
  const inp = h('input', { class: 'isian', type: 'text', inputmode: 'decimal', value: tampil, 'data-baca': true, ...attr });
  inp.asli = nilai ?? null;
  inp.tampil = tampil;
  return inp;
}
const nilaiKirim = (inp) => (inp.value === inp.tampil ? (inp.asli ?? '') : inp.value.trim());
const nilaiAngka = (inp) => { const n = bacaAngkaID(inp.value); return n === undefined || Number.isNaN(n) ? 0 : (inp.value === inp.tampil && typeof inp.asli === 'number' ? inp.asli : n); };

/* ------------------------------- Editor ------------------------------- */
export function editorBesi(p, bisa, laman) {
  const { varian, vp, sisa, muat } = laman;
  const aktif = varian.filter((v) => v.aktif !== false);
  const beratM = new Map(varian.map((v) => [v.kode, angka(v.berat_m)]));
  const beratBatang = new Map(varian.map((v) => [v.kode, angka(v.berat_batang)]));
  let cara = p.cara || 'potong';
  const galatBaris = h('div', { class: 'galat-form', hidden: true });
  const rabKg = angka(p.rab_kg);

  // Percent rows, one per active diameter.
  const simpanPersen = new Map((p.persen || []).map((x) => [x.varian, x.persen]));
  const barisPersen = aktif.map((v) => {
    const inp = isianAngka(simpanPersen.has(v.kode) ? simpanPersen.get(v.kode) : null, { placeholder: '0', style: 'width:90px', disabled: !bisa, 'aria-label': 'Persen ' + v.kode });
    const kg = h('td', { class: 'n' }), bt = h('td', { class: 'n' });
    const hitung = () => {
      const x = rabKg * nilaiAngka(inp) / 100;
      kg.textContent = x ? rp2(x) : '';
      bt.textContent = x && beratBatang.get(v.kode) ? ang(Math.ceil(x / beratBatang.get(v.kode)), 0) : '';
    };
    hitung();
    return { v, inp, tr: h('tr', {}, h('td', {}, v.nama ?? v.kode), h('td', {}, inp, ' %'), kg, bt), hitung };
  });
  const ringkasPersen = h('div', { id: 'besi-jumlah-persen' });
  const hitungPersen = () => {
    let jumlah = 0;
    for (const b of barisPersen) { b.hitung(); jumlah += nilaiAngka(b.inp); }
    const salah = Math.abs(jumlah - 100) > 0.05;
    ringkasPersen.gantiIsi(h('div', {}, 'Jumlah ' + rp2(jumlah) + '% ', salah ? h('span', { class: 'besi-merah' }, '(harus 100%)') : '✓'),
      h('div', { class: 'kecil redup' }, 'kg per diameter = kebutuhan RAB ' + rp2(rabKg) + ' kg × persen (sudah termasuk sisa potong koefisien AHSP)'));
  };
  for (const b of barisPersen) b.inp.addEventListener('input', hitungPersen);
  hitungPersen();
  const panelPersen = h('div', { id: 'besi-panel-persen' },
    kotakTabel(h('table', { class: 'tbl', id: 'besi-tabel-persen' }, h('thead', {}, h('tr', {}, ['Diameter', 'Persen', '≈ kg', '≈ batang'].map((t) => h('th', {}, t)))),
      h('tbody', {}, barisPersen.map((b) => b.tr)))), ringkasPersen);

  // Cut rows.
  const tubuh = h('tbody', {});
  const baris = [];
  const ringkasPotong = h('div', { id: 'besi-ringkas-potong' });
  const kodeAktif = new Set(aktif.map((v) => v.kode));
  function pilihDiameter(kode) {
    // A stored code of a diameter switched off since stays as a marked
    // choice, so that it is sent unchanged and the refusal names it.
    const opsi = aktif.map((v) => h('option', { value: v.kode, selected: v.kode === kode }, v.kode));
    if (kode && !kodeAktif.has(kode)) opsi.push(h('option', { value: kode, selected: true }, kode + ' (nonaktif)'));
    return h('select', { class: 'isian', style: 'min-width:84px', disabled: !bisa, 'aria-label': 'Diameter', 'data-baca': true }, opsi);
  }
  function tambahBaris(r, fokus) {
    const b = {
      elemen: h('input', { class: 'isian', type: 'text', value: r.elemen ?? '', placeholder: 'mis. K1 tul. pokok', style: 'min-width:150px', disabled: !bisa, 'aria-label': 'Elemen', 'data-baca': true }),
      jumlah: isianAngka(r.jumlah_elemen ?? '1', { style: 'width:60px', disabled: !bisa, 'aria-label': 'Jml elemen' }),
      varian: pilihDiameter(r.varian),
      batang: isianAngka(r.sengkang ? null : r.batang, { style: 'width:60px', disabled: !bisa, 'aria-label': 'Batang / elemen' }),
      bentang: isianAngka(r.bentang, { style: 'width:64px', placeholder: 'bentang', disabled: !bisa, 'aria-label': 'Bentang' }),
      jarak: isianAngka(r.jarak, { style: 'width:64px', placeholder: 'jarak', disabled: !bisa, 'aria-label': 'Jarak' }),
      panjang: isianAngka(r.panjang, { style: 'width:72px', placeholder: 'm', disabled: !bisa, 'aria-label': 'Panjang potong' }),
      kgSimpan: r.kg ?? null,
      // Read only, a stored stirrup row shows the count it was saved
      // with; a save counts it again from its span and spacing.
      batangSimpan: bisa ? null : r.batang ?? null,
      sengkang: r.sengkang === undefined ? r.bentang !== null && r.bentang !== undefined && r.bentang !== '' : r.sengkang,
      kg: h('td', { class: 'n' }),
      hasil: h('b', {}),
    };
    b.selBatang = h('td', {});
    b.tr = h('tr', {}, h('td', {}, b.elemen), h('td', {}, b.jumlah), h('td', {}, b.varian), b.selBatang, h('td', {}, b.panjang), b.kg,
      h('td', {}, bisa ? tombol('✕', () => { b.tr.remove(); baris.splice(baris.indexOf(b), 1); hitungPotong(); }, { class: 'btn kecil tipis', title: 'Hapus baris', 'aria-label': 'Hapus baris' }) : null));
    b.susunBatang = () => {
      const alih = bisa ? tombol(b.sengkang ? 'isi jumlah langsung' : 'bantu sengkang', () => { b.sengkang = !b.sengkang; b.susunBatang(); hitungPotong(); }, { class: 'btn kecil tipis' }) : null;
      b.selBatang.gantiIsi(b.sengkang
        ? h('div', { class: 'baris', style: 'gap:4px;flex-wrap:nowrap' }, b.bentang, '÷', b.jarak, h('span', { style: 'white-space:nowrap' }, '+ 1 ='), b.hasil, alih)
        : h('div', { class: 'baris', style: 'gap:4px;flex-wrap:nowrap' }, b.batang, alih));
    };
    b.susunBatang();
    for (const x of [b.elemen, b.jumlah, b.batang, b.bentang, b.jarak, b.panjang]) x.addEventListener('input', hitungPotong);
    b.varian.addEventListener('change', hitungPotong);
    baris.push(b);
    tubuh.append(b.tr);
    if (fokus) b.elemen.focus();
    return b;
  }
  const batangBaris = (b) => (b.sengkang ? b.batangSimpan ?? batangSengkang(nilaiAngka(b.bentang), nilaiAngka(b.jarak)) : nilaiAngka(b.batang));
  const kgBaris = (b) => {
    const bt = batangBaris(b) || 0, pj = nilaiAngka(b.panjang);
    if (bt && pj) return (nilaiAngka(b.jumlah) || 1) * bt * pj * (beratM.get(b.varian.value) || 0);
    return angka(b.kgSimpan);
  };
  function hitungPotong() {
    const per = new Map();
    let total = 0;
    for (const b of baris) {
      if (b.sengkang) { const n = batangBaris(b); b.hasil.textContent = n === null ? '?' : String(n); }
      const kg = kgBaris(b);
      b.kg.textContent = rp2(kg);
      total += kg;
      if (b.varian.value) per.set(b.varian.value, (per.get(b.varian.value) || 0) + kg);
    }
    const banding = total * (1 + sisa / 100);
    const selisih = rabKg ? (banding - rabKg) / rabKg * 100 : null;
    ringkasPotong.gantiIsi(
      h('div', { class: 'kecil' }, per.size ? [...per].map(([k, v]) => k + ': ' + rp2(v) + ' kg').join(' · ') : '—'),
      h('div', {}, h('b', {}, 'Rincian ' + rp2(total) + ' kg'), ' × ' + rp2(1 + sisa / 100) + ' = ' + rp2(banding) + ' kg vs kebutuhan RAB ' + rp2(rabKg) + ' kg ',
        selisih === null ? null : h('b', { class: selisih > 0.05 ? 'besi-merah' : null }, '(' + plus(selisih, 1) + '%)')),
      h('div', { class: 'kecil redup' }, 'Jumlah batang 12 m dan sisa potong dihitung saat disimpan (potongan disusun ke batang).'));
  }
  const simpanan = p.potong || [];
  if (simpanan.length) for (const r of simpanan) tambahBaris(r, false);
  else tambahBaris({ elemen: '', jumlah_elemen: '1', varian: aktif.length ? aktif[aktif.length - 1].kode : '' }, false);
  hitungPotong();
  const tambah = () => {
    const akhir = baris[baris.length - 1];
    tambahBaris({
      elemen: akhir ? akhir.elemen.value : '',
      jumlah_elemen: akhir && akhir.jumlah.value.trim() ? akhir.jumlah.value : '1',
      varian: akhir ? akhir.varian.value : aktif.length ? aktif[0].kode : '',
      sengkang: false,
    }, true);
    hitungPotong();
  };
  const panelPotong = h('div', { id: 'besi-panel-potong' },
    kotakTabel(h('table', { class: 'tbl', id: 'besi-tabel-potong' },
      h('thead', {}, h('tr', {}, ['Elemen (dari gambar)', 'Jml elemen', 'Diameter', 'Batang / elemen', 'Panjang potong (m)', 'kg', ''].map((t) => h('th', {}, t)))), tubuh)),
    bisa ? tombol('+ Baris', tambah, { class: 'btn kecil', id: 'besi-tambah-baris' }) : null,
    h('p', { class: 'kecil redup' }, 'Panjang potong diisi dari gambar, termasuk kait dan panjang penyaluran/sambungan sesuai gambar & SNI beton perencana (aplikasi tidak menetapkan kait). Sengkang: jumlah = bentang ÷ jarak (dibulatkan ke atas) + 1, panjang potong = keliling + kait.'),
    ringkasPotong);

  const saklarCara = h('div', { class: 'seg', id: 'besi-cara' });
  const tampilCara = () => {
    panelPersen.hidden = cara !== 'persen';
    panelPotong.hidden = cara !== 'potong';
    saklarCara.gantiIsi([['potong', 'Daftar potong (dari gambar)'], ['persen', 'Persen cepat']].map(([k, l]) =>
      h('button', { type: 'button', class: k === cara ? 'on' : null, 'aria-pressed': k === cara ? 'true' : 'false', disabled: !bisa && k !== cara, 'data-baca': true,
        onclick: () => { if (bisa) { cara = k; tampilCara(); } } }, l)));
  };
  tampilCara();

  const vpNomor = vp ? vp.nomor : '';
  const isiDialog = h('div', { 'data-sedang-isi': bisa ? '' : null, 'data-jaga-tinggal': bisa ? '' : null, id: 'besi-editor' },
    h('p', {}, 'Kebutuhan RAB: ' + ang(p.vol_kontrak) + ' ' + (p.satuan ?? '') + ' → ' + rp2(rabKg) + ' kg besi (volume × koefisien AHSP). Versi ' + vpNomor + ': ' + (vp ? vp.gambar ?? '' : '') + '.'),
    saklarCara, panelPersen, panelPotong, galatBaris);
  const lepas = () => isiDialog.removeAttribute('data-sedang-isi');
  async function kirim(args, teks, tutup) {
    galatBaris.hidden = true;
    try {
      await api('besi.item_simpan', { versi_id: vp.id, item_id: p.item_id, sidik_awal: p.sidik, ...args });
    } catch (e) {
      if (e.bentrok) { lepas(); tutup(); return; }
      if (e.sesi) return;
      galatBaris.textContent = e.message;
      galatBaris.hidden = false;
      galatBaris.scrollIntoView({ block: 'nearest' });
      return;
    }
    lepas();
    tutup();
    pesan(teks);
    muat();
  }
  // A word in a number field stops the save naming the field and its
  // row; an empty field keeps its meaning (one element, no length).
  const cekAngka = () => {
    if (cara === 'persen') for (const b of barisPersen) angkaIsian(b.inp, 'Persen ' + b.v.kode);
    if (cara !== 'potong') return;
    baris.forEach((b, i) => {
      const nama = ' "' + (b.elemen.value.trim() || 'baris ' + (i + 1)) + '"';
      const medan = [[b.jumlah, 'Jml elemen'], ...(b.sengkang ? [[b.bentang, 'Bentang'], [b.jarak, 'Jarak']] : [[b.batang, 'Batang / elemen']]), [b.panjang, 'Panjang potong']];
      for (const [inp, label] of medan) angkaIsian(inp, label + nama);
    });
  };
  const simpan = (tutup) => {
    galatBaris.hidden = true;
    try { cekAngka(); } catch (e) {
      galatBaris.textContent = e.message;
      galatBaris.hidden = false;
      return;
    }
    const persen = cara === 'persen' ? barisPersen.map((b) => ({ varian: b.v.kode, persen: nilaiKirim(b.inp) })) : [];
    const potong = cara === 'potong' ? baris.map((b) => ({
      elemen: b.elemen.value.trim(), jumlah_elemen: nilaiKirim(b.jumlah), varian: b.varian.value,
      batang: b.sengkang ? '' : nilaiKirim(b.batang), panjang: nilaiKirim(b.panjang),
      bentang: b.sengkang ? nilaiKirim(b.bentang) : '', jarak: b.sengkang ? nilaiKirim(b.jarak) : '',
      kg: b.kgSimpan ?? '',
    })) : [];
    return kirim({ cara, persen, potong }, 'Rincian besi disimpan.', tutup);
  };
  const tombolEditor = bisa
    ? [{ label: 'Batal', aksi: (t) => t() },
      p.cara ? { label: 'Kosongkan', kelas: 'bahaya', aksi: (t) => kirim({ cara: 'kosong' }, 'Rincian pekerjaan dikosongkan.', t) } : null,
      { label: 'Simpan', kelas: 'utama', aksi: simpan }].filter(Boolean)
    : [{ label: 'Tutup', aksi: (t) => t() }];
  dialog({ judul: 'Rincian besi — ' + (p.no ?? '') + ' ' + (p.uraian ?? ''), isi: isiDialog, tombol: tombolEditor, lebar: true });
}
