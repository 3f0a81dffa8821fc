// ---- Price breakdown of a lump-sum component ----
import { boleh } from '../inti/sesi.js';
import { ang, angkaAtau0, bacaAngkaID, rp, rp2 } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { dialog } from '../inti/dialog.js';
import { P } from '../inti/rute.js';

// The breakdown of a lump-sum component that the "Harga dasar" tab opens
// (registered in LAYAR by analisa.js). Nothing here counts for the
// estimate: the dialog's sums are a preview while the user types. Exports
// dialogRincianHarga, and the error-line helpers that the analysis editor
// uses too.

// A refusal already explained by the conflict dialog is not repeated.
export const tulisGalat = (el, e) => {
  if (e && e.bentrok) return;
  el.textContent = (e && e.message) || String(e);
  el.hidden = false;
};
export const sembunyikan = (el) => { el.hidden = true; el.textContent = ''; };

/* ------------------------------------------------------------------ */
/* Breakdown of a lump-sum component                                    */
/* ------------------------------------------------------------------ */
export async function dialogRincianHarga(proyekId, kode, muatUlang) {
  let r, tahap;
  try {
    r = await coba(() => api('harga.rincian', { proyek_id: proyekId, kode }));
  } catch { return; }
  if (P && P.proyek && P.proyek.id === proyekId) tahap = P.proyek.tahap;
  else {
    try { tahap = ((await api('proyek.buka', { id: proyekId })) || {}).proyek?.tahap; } catch { tahap = null; }
  }
  const terkunci = tahap === 'kontrak' || !boleh('proyek', 'I');
  const oh = angkaAtau0(r.oh);
  const bawaan = Array.isArray(r.kelompok_bawaan) ? r.kelompok_bawaan.map(String) : [];
  // Stored numbers shown with enough decimals that saving an untouched
  // breakdown gives back the same numbers.
  const teksAngka = (x) => (typeof x === 'number' && Number.isFinite(x) ? ang(x, 6) : '');
  let baris = (Array.isArray(r.baris) ? r.baris : []).map((b) => ({
    kelompok: String(b.kelompok ?? ''), uraian: String(b.uraian ?? ''), satuan: String(b.satuan ?? ''),
    volume: teksAngka(b.volume), harga: teksAngka(b.harga),
  }));
  if (!baris.length) baris = bawaan.map((k) => ({ kelompok: k, uraian: '', satuan: '', volume: '', harga: '' }));

  const nilai = (b) => {
    const v = bacaAngkaID(b.volume), p = bacaAngkaID(b.harga);
    return (Number.isFinite(v) ? v : 0) * (Number.isFinite(p) ? p : 0);
  };
  const urutanKelompok = () => {
    const k = [];
    for (const b of baris) if (!k.includes(b.kelompok)) k.push(b.kelompok);
    return k;
  };
  // Rows are kept grouped, each group where it first occurs, so that the
  // rows go to the server in the order the user sees them.
  const rapikan = () => {
    const k = urutanKelompok();
    baris = k.flatMap((n) => baris.filter((b) => b.kelompok === n));
  };
  const barisKosong = (kelompok) => ({ kelompok, uraian: '', satuan: '', volume: '', harga: '' });

  const galatEl = h('div', { class: 'galat-form', role: 'alert', hidden: true });
  const badan = h('tbody');
  const totalEl = h('td', { class: 'n', 'data-rincian': 'total' });
  let subtotal = new Map(), nilaiBaris = new Map(), medanAngka = new Map();
  function hitungUlang() {
    let total = 0;
    const per = new Map();
    for (const b of baris) {
      const n = nilai(b);
      total += n;
      per.set(b.kelompok, (per.get(b.kelompok) || 0) + n);
      const el = nilaiBaris.get(b);
      if (el) el.textContent = rp(n);
    }
    for (const [k, el] of subtotal) el.textContent = rp(per.get(k) || 0);
    totalEl.textContent = rp(total);
  }
  function gambar(fokus) {
    rapikan();
    subtotal = new Map();
    nilaiBaris = new Map();
    medanAngka = new Map();
    const isi = [];
    let fokusEl = null;
    urutanKelompok().forEach((nama, i) => {
      const sub = h('td', { class: 'n subtotal' });
      subtotal.set(nama, sub);
      const namaEl = h('input', {
        class: 'isian', type: 'text', value: nama, disabled: terkunci, 'aria-label': 'Nama kelompok ' + (i + 1), 'data-kelompok': String(i + 1),
        onchange: () => {
          for (const b of baris) if (b.kelompok === nama) b.kelompok = namaEl.value;
          gambar();
        },
      });
      isi.push(h('tr', { class: 'kelompok' },
        h('td', { class: 'no' }, (i + 1) + '.'),
        h('td', { colspan: '3' }, h('div', { class: 'baris nama-kelompok' }, namaEl, terkunci ? null : h('button', {
          class: 'btn tipis kecil', type: 'button', onclick: () => {
            const b = barisKosong(nama);
            baris.push(b);
            gambar(b);
          },
        }, '+ baris'))),
        h('td', { class: 'n' }, 'Subtotal'),
        sub,
        h('td', {})));
      for (const b of baris.filter((x) => x.kelompok === nama)) {
        const nilaiEl = h('td', { class: 'n', 'data-l': 'Jumlah (Rp)' });
        nilaiBaris.set(b, nilaiEl);
        const medan = (kunci, label, kelas, ketik) => h('input', {
          class: 'isian' + (kelas ? ' ' + kelas : ''), type: 'text', value: b[kunci], disabled: terkunci, 'aria-label': label,
          inputmode: ketik ? 'decimal' : null, 'data-medan': kunci,
          oninput: (e) => { b[kunci] = e.target.value; if (ketik) hitungUlang(); },
        });
        const uraianEl = medan('uraian', 'Uraian', 'uraian', false);
        const volumeEl = medan('volume', 'Volume', 'angka', true);
        const hargaEl = medan('harga', 'Harga satuan (Rp)', 'angka', true);
        medanAngka.set(b, { volume: volumeEl, harga: hargaEl });
        if (b === fokus) fokusEl = uraianEl;
        isi.push(h('tr', { class: 'baris-rincian' },
          h('td', {}),
          h('td', { 'data-l': 'Uraian' }, uraianEl),
          h('td', { 'data-l': 'Satuan' }, medan('satuan', 'Satuan', 'satuan', false)),
          h('td', { 'data-l': 'Volume' }, volumeEl),
          h('td', { 'data-l': 'Harga satuan (Rp)' }, hargaEl),
          nilaiEl,
          h('td', { class: 'aksi' }, terkunci ? null : h('button', {
            class: 'ikon-btn', type: 'button', title: 'Hapus baris', 'aria-label': 'Hapus baris',
            onclick: () => { baris = baris.filter((x) => x !== b); gambar(); },
          }, '✕'))));
      }
    });
    isi.push(h('tr', { class: 'total' }, h('td', { colspan: '5' }, 'Jumlah'), totalEl, h('td', {})));
    badan.gantiIsi(...isi);
    hitungUlang();
    // Focused in the same turn as the click that added the row, so the
    // first keys typed after "+ baris" land in it.
    if (fokusEl) fokusEl.focus();
  }
  gambar();

  const termasuk = h('input', { type: 'checkbox', name: 'termasuk_bu', checked: !!r.termasuk_bu, disabled: terkunci });
  const isi = [
    h('div', { class: 'gulir-rincian' }, h('table', { class: 'tbl tbl-kartu tbl-rincian-harga', id: 'tabel-rincian-harga' },
      h('thead', {}, h('tr', {}, h('th', {}), h('th', {}, 'Uraian'), h('th', {}, 'Satuan'), h('th', {}, 'Volume'),
        h('th', {}, 'Harga satuan (Rp)'), h('th', { class: 'n' }, 'Jumlah (Rp)'), h('th', {}))),
      badan)),
    terkunci ? null : h('div', { class: 'baris', style: 'margin:10px 0' },
      h('button', {
        class: 'btn kecil', type: 'button', onclick: () => {
          const akhir = baris[baris.length - 1];
          const b = barisKosong(akhir ? akhir.kelompok : (bawaan[0] ?? 'Rincian'));
          baris.push(b);
          gambar(b);
        },
      }, '+ Baris'),
      h('button', {
        class: 'btn kecil', type: 'button', onclick: () => {
          const b = barisKosong('Kelompok ' + (urutanKelompok().length + 1));
          baris.push(b);
          gambar(b);
        },
      }, '+ Kelompok')),
    h('label', { class: 'centang', style: 'margin:8px 0' }, termasuk,
      ' Jumlah rincian sudah termasuk biaya umum & keuntungan ' + ang(oh, 2) + '% (harga komponen = jumlah ÷ ' + rp2(1 + oh / 100) + '). Biasa untuk SMKK.'),
    h('p', { class: terkunci ? 'peringatan' : 'redup kecil' }, terkunci
      ? 'Terkunci (RAB sudah kontrak atau tanpa hak isi).'
      : 'Harga komponen di Harga dasar dihitung dari jumlah rincian. Baris tanpa uraian & angka diabaikan.'),
    galatEl,
  ];
  let sibuk = false;
  const tombol = terkunci
    ? [{ label: 'Tutup', aksi: (t) => t() }]
    : [
      { label: 'Batal', aksi: (t) => t() },
      {
        label: 'Simpan', kelas: 'utama', aksi: async (tutup) => {
          if (sibuk) return;
          sembunyikan(galatEl);
          // A volume or price that is not a number stops the save, with
          // the focus on it; the rest go as typed (an empty one as empty).
          try {
            for (const b of baris) {
              const m = medanAngka.get(b);
              angkaIsian(m.volume, 'Volume');
              angkaIsian(m.harga, 'Harga satuan');
            }
          } catch (e) { tulisGalat(galatEl, e); return; }
          sibuk = true;
          let hasil;
          try {
            hasil = await api('harga.rincian_simpan', {
              proyek_id: proyekId, kode: r.kode ?? kode, termasuk_bu: termasuk.checked, judul: r.judul ?? '',
              baris: baris.map((b) => ({ kelompok: b.kelompok, uraian: b.uraian, satuan: b.satuan, volume: b.volume, harga: b.harga })),
            });
          } catch (e) {
            tulisGalat(galatEl, e);
            return;
          } finally { sibuk = false; }
          tutup();
          pesan('Rincian disimpan: harga ' + (r.kode ?? kode) + ' ' + rp(hasil && hasil.harga) + '.');
          if (typeof muatUlang === 'function') {
            try { await muatUlang(); } catch (e) { if (!e.sesi && !e.ditampilkan) pesan(e.message || String(e), true); }
          }
        },
      },
    ];
  dialog({ judul: (r.judul ?? '') + ' (' + (r.kode ?? kode) + ')', isi, tombol, lebar: true }).el.classList.add('dialog-analisa');
}
