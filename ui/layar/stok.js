// ---- Stock screens ------------------------------------------------------------
import { boleh, teksHakLain } from '../inti/sesi.js';
import { ang, bacaAngkaID, hariIni10, nomorSJ, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { nomorBaru } from '../inti/luring.js';
import { kartuHP, kotakTabel } from '../inti/potongan.js';
import { dialog, kirimForm } from '../inti/dialog.js';
import { P } from '../inti/rute.js';
import { ubahDiameter } from './besi.js';
import { teksJumlah } from './stok-mutasi.js';

// The stock pages of the procurement section: the stock page with the
// history, stock-take and transfer dialogs, and the purchase-unit page
// with its unit, merge and diameter dialogs; the goods-receipt and
// material-use forms are in stok-mutasi.js. Every check and every figure
// on record is the server's; the screens compute hints only and show the
// operations' own texts. Exports halamanStok and halamanSatuan, which the
// Pengadaan tab draws.
//
// Every text from the server or a user enters the page as text (h), never
// as markup.

const angka = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const EPS = 1e-9;
const pidIni = () => String((P && P.proyek && P.proyek.id) ?? '');
const bertanda = (x, d = 3) => (x > 0 ? '+' : '') + ang(x, d);

/* ------------------------------------------------------------------ */
/* Stock page                                                           */
/* ------------------------------------------------------------------ */
const KOLOM = ['diminta', 'dipesan', 'diterima', 'terpakai', 'penyesuaian'];
// What left the stock without being used: back to the supplier or moved
// to another project, each named as what it is (never counted as used).
const KELUAR = [['retur', 'Retur ke pemasok'], ['pindah', 'Pindah ke proyek lain']];
const bergerak = (r) => KOLOM.some((k) => angka(r[k]) !== 0) || KELUAR.some(([k]) => angka(r[k]) !== 0);
const selKeluar = (nilai, batang) => h('td', { class: 'n sel-keluar' }, KELUAR.filter(([k]) => angka(nilai(k)) !== 0)
  .map(([k, label]) => h('div', { 'data-keluar': k }, label + ' ' + ang(angka(nilai(k))),
    batang && batang(k) !== undefined ? h('span', { class: 'kecil redup' }, ' (' + ang(angka(batang(k)), 1) + ' btg)') : null)));
// Which rows the page shows by default: those that moved, the rebar
// parents one of whose diameters moved, and the diameters with a need
// beside a sibling that moved.
function barisTampil(rows) {
  const indukGerak = new Set(rows.filter((r) => typeof r.induk === 'string' && bergerak(r)).map((r) => r.induk));
  return rows.filter((r) => bergerak(r) ||
    (r.punya_varian && indukGerak.has(String(r.kunci))) ||
    (typeof r.induk === 'string' && angka(r.kebutuhan) !== 0 && indukGerak.has(r.induk)));
}

export async function halamanStok(isi) {
  const pid = pidIni();
  let rows;
  let semua = false;
  const muat = async () => {
    let d;
    try { d = await coba(() => api('stok.ringkas', { proyek_id: pid })); } catch { return; }
    if (!isi.isConnected) return;
    rows = d && Array.isArray(d.material) ? d.material : [];
    gambar();
  };
  await muat();

  function gambar() {
    const tampil = semua ? rows : barisTampil(rows);
    const minus = rows.filter((r) => angka(r.stok) < -EPS);
    const lihat = boleh('stok', 'L');
    const setuju = boleh('stok', 'S');
    const centang = h('input', { type: 'checkbox', checked: semua, id: 'stok-semua', 'data-baca': true });
    centang.addEventListener('change', () => { semua = centang.checked; gambar(); });
    const tabel = h('table', { class: 'tbl tbl-stok', id: 'tabel-stok' },
      h('thead', {}, h('tr', {}, h('th', {}, 'Material'), h('th', {}, 'Sat.'), h('th', { class: 'n' }, 'Kebutuhan RAB'),
        ['Diminta', 'Dipesan', 'Diterima', 'Terpakai', 'Retur / pindah', 'Opname', 'Stok'].map((t) => h('th', { class: 'n' }, t)))),
      h('tbody', {}, tampil.map((r) => barisTabel(r, lihat))));
    isi.gantiIsi(
      h('div', { class: 'baris kepala-stok' },
        h('h2', {}, 'Stok material'), h('span', { class: 'spasi' }),
        setuju ? h('button', { class: 'btn', type: 'button', id: 'stok-pindah', onclick: () => dialogPindahMaterial(pid, rows, muat) }, 'Pindah / retur') : null,
        setuju ? h('button', { class: 'btn', type: 'button', id: 'stok-opname', onclick: () => dialogOpname(pid, rows, muat) }, 'Opname (hitung fisik)…') : null),
      setuju ? null : h('p', { class: 'kecil redup', id: 'stok-hak-lain' },
        'Pindah / retur dan opname (hitung fisik) dicatat oleh pengguna dengan ' + teksHakLain('stok', 'S') + '.'),
      minus.length ? h('div', { class: 'info-merah', id: 'stok-minus' }, 'Stok minus: ' +
        minus.map((r) => (r.nama ?? '') + ' ' + ang(r.stok) + ' ' + (r.satuan ?? '')).join(', ') +
        '. Pemakaian tercatat melebihi penerimaan — periksa penerimaan yang belum dicatat, lalu opname.') : null,
      h('label', { class: 'centang' }, centang, ' Tampilkan semua bahan RAB'),
      tampil.length
        ? kotakTabel(kartuHP(tabel))
        : h('div', { class: 'kartu kosong', id: 'stok-kosong' }, 'Belum ada gerak material. Centang "Tampilkan semua bahan RAB" untuk melihat kebutuhan.'),
      lihat ? h('p', { class: 'kecil redup' }, 'Klik baris untuk melihat riwayat penerimaan, pemakaian, dan opname. Besi per diameter: kebutuhan dari rincian besi (versi berlaku), stok dalam batang.') : null);
  }

  function barisTabel(r, lihat) {
    const diameter = typeof r.induk === 'string';
    const sel = (x, k, merah) => {
      const n = angka(x);
      return h('td', { class: 'n' + (merah ? ' teks-merah' : '') }, n === 0 ? '' : (k === 'penyesuaian' ? bertanda(n) : ang(n)),
        diameter && n !== 0 && r[k + '_batang'] !== undefined ? h('div', { class: 'kecil redup' }, ang(angka(r[k + '_batang']), 1) + ' btg') : null);
    };
    const klik = lihat ? { class: 'klik', onclick: () => riwayatStok(pid, r) } : {};
    if (r.punya_varian) {
      const t = r.total_varian || {};
      const jml = (k) => angka(r[k]) + angka(t[k]);
      const sendiri = angka(r.stok) !== 0 || angka(r.diterima) !== 0 || angka(r.terpakai) !== 0;
      return h('tr', { ...klik, class: ((klik.class || '') + ' subtotal').trim(), 'data-kunci': String(r.kunci) },
        h('td', {}, h('b', {}, r.nama ?? ''), ' ', h('span', { class: 'kecil redup' }, 'total semua diameter'),
          sendiri ? h('div', { class: 'kecil redup' }, ' · tanpa diameter: stok ' + ang(r.stok) + ' kg (opname)') : null),
        h('td', {}, r.satuan ?? ''),
        h('td', { class: 'n' }, angka(r.kebutuhan) === 0 ? '' : ang(r.kebutuhan)),
        KOLOM.map((k) => [h('td', { class: 'n' }, jml(k) === 0 ? '' : (k === 'penyesuaian' ? bertanda(jml(k)) : ang(jml(k)))),
          k === 'terpakai' ? selKeluar(jml) : null]),
        h('td', { class: 'n' + (jml('stok') < -EPS ? ' teks-merah' : '') }, h('b', {}, ang(jml('stok')))));
    }
    const butuh = angka(r.kebutuhan);
    const mintaLebih = butuh > 0 && angka(r.diminta) > butuh * 1.0001;
    const sb0 = Array.isArray(r.satuan_beli) && r.satuan_beli.length ? r.satuan_beli[0] : null;
    const stok = angka(r.stok);
    let bawahStok = null;
    if (diameter) bawahStok = ang(angka(r.stok_batang), 1) + ' batang';
    else if (sb0 && stok !== 0 && angka(sb0.faktor) !== 0) bawahStok = '≈ ' + ang(stok / angka(sb0.faktor), 1) + ' ' + (sb0.satuan ?? '');
    return h('tr', { ...klik, class: ((klik.class || '') + (diameter ? ' diameter' : '')).trim(), 'data-kunci': String(r.kunci) },
      h('td', {}, h('span', { class: diameter ? 'nama-diameter' : null }, r.nama ?? ''),
        r.di_luar_rab ? [' ', h('span', { class: 'lencana warn' }, 'di luar RAB')] : null,
        diameter && butuh === 0 ? h('div', { class: 'kecil redup' }, 'rincian besi belum ada') : null),
      h('td', {}, r.satuan ?? ''),
      sel(r.kebutuhan, 'kebutuhan'),
      sel(r.diminta, 'diminta', mintaLebih),
      sel(r.dipesan, 'dipesan'),
      sel(r.diterima, 'diterima'),
      sel(r.terpakai, 'terpakai'),
      selKeluar((k) => r[k], diameter ? (k) => r[k + '_batang'] : null),
      sel(r.penyesuaian, 'penyesuaian'),
      h('td', { class: 'n' + (stok < -EPS ? ' teks-merah' : '') }, h('b', {}, ang(stok)),
        bawahStok ? h('div', { class: 'kecil redup' }, bawahStok) : null));
  }
}

/* History of one material */
async function riwayatStok(pid, r) {
  let daftar;
  try { daftar = await coba(() => api('stok.riwayat', { proyek_id: pid, kunci: r.kunci })); } catch { return; }
  daftar = Array.isArray(daftar) ? daftar : [];
  const JENIS = { terima: 'Diterima', pakai: 'Dipakai', opname: 'Opname', retur: 'Retur ke pemasok' };
  const gerak = (m) => (m.jenis === 'pindah' ? 'Pindah ke ' + (typeof m.ke_proyek === 'string' && m.ke_proyek ? m.ke_proyek : 'proyek lain')
    : Object.hasOwn(JENIS, m.jenis) ? JENIS[m.jenis] : String(m.jenis ?? ''));
  const tabel = h('table', { class: 'tbl', id: 'tabel-riwayat' },
    h('thead', {}, h('tr', {}, h('th', {}, 'Tanggal'), h('th', {}, 'Gerak'), h('th', { class: 'n' }, 'Jumlah'), h('th', {}, 'Keterangan'), h('th', {}, 'Oleh'))),
    h('tbody', {}, daftar.map((m) => {
      const j = angka(m.jumlah);
      const ket = [m.po, m.nomor_sj ? nomorSJ(m.nomor_sj) : '', m.pekerjaan, m.keterangan]
        .filter((x) => typeof x === 'string' && x !== '').join(' · ');
      return h('tr', {},
        h('td', {}, tglPendek(m.tanggal)),
        h('td', {}, gerak(m)),
        h('td', { class: 'n' + (j < 0 ? ' teks-merah' : '') }, bertanda(j) + ' ' + (m.satuan ?? '')),
        h('td', {}, ket),
        h('td', {}, m.oleh ?? ''));
    })));
  return dialog({
    judul: 'Riwayat ' + (r.nama ?? ''), lebar: true,
    isi: daftar.length ? kotakTabel(kartuHP(tabel)) : h('p', { class: 'redup' }, 'Belum ada gerak material ini.'),
    tombol: [{ label: 'Tutup', aksi: (t) => t() }],
  });
}

// The error line of a stock dialog, and its save button that waits for
// one answer at a time.
function simpanDialog(galatBaris, kerja) {
  return (tutup) => kirimForm(galatBaris, () => kerja(tutup));
}

/* Stock-take */
function dialogOpname(pid, rows, selesai) {
  const indukGerak = new Set(rows.filter((r) => typeof r.induk === 'string' && bergerak(r)).map((r) => r.induk));
  const dihitung = rows.filter((r) => {
    if (typeof r.induk === 'string') return bergerak(r) || angka(r.kebutuhan) !== 0 || indukGerak.has(r.induk);
    const gerak = angka(r.diterima) !== 0 || angka(r.terpakai) !== 0 || angka(r.penyesuaian) !== 0 ||
      KELUAR.some(([k]) => angka(r[k]) !== 0);
    if (r.punya_varian) return angka(r.stok) !== 0 || angka(r.diterima) !== 0 || angka(r.terpakai) !== 0;
    return gerak;
  });
  // One record id for the dialog: a save tried again after a lost reply
  // is then recognised by the server instead of counted twice.
  const id = nomorBaru('opn');
  const isian = dihitung.map((r) => {
    const diameter = typeof r.induk === 'string';
    const fisik = h('input', {
      class: 'isian jml-stok', type: 'text', inputmode: 'decimal', 'aria-label': 'Fisik ' + (r.nama ?? ''),
      placeholder: diameter ? ang(angka(r.stok_batang), 1) : ang(r.stok),
    });
    const potong = diameter ? h('input', { class: 'isian jml-stok', type: 'text', inputmode: 'decimal', placeholder: '0', 'aria-label': 'Potongan ' + (r.nama ?? '') }) : null;
    const alasan = h('input', { class: 'isian', type: 'text', placeholder: 'alasan bila selisih', 'aria-label': 'Alasan ' + (r.nama ?? '') });
    return { r, diameter, fisik, potong, alasan };
  });
  const tabel = h('table', { class: 'tbl', id: 'tabel-opname' },
    h('thead', {}, h('tr', {}, h('th', {}, 'Material'), h('th', { class: 'n' }, 'Tercatat'), h('th', {}, 'Fisik'), h('th', {}, 'Potongan (kg)'), h('th', {}, 'Alasan selisih'))),
    h('tbody', {}, isian.map((x) => h('tr', { 'data-kunci': String(x.r.kunci) },
      h('td', {}, x.r.nama ?? '', x.r.punya_varian ? [' ', h('span', { class: 'lencana' }, 'tanpa diameter')] : null),
      h('td', { class: 'n' }, x.diameter
        ? ang(angka(x.r.stok_batang), 1) + ' btg (' + ang(x.r.stok) + ' kg)'
        : ang(x.r.stok) + ' ' + (x.r.satuan ?? '')),
      h('td', {}, h('div', { class: 'baris nowrap' }, x.fisik, x.diameter ? ' btg' : null)),
      h('td', {}, x.potong),
      h('td', {}, x.alasan)))));
  const galatBaris = h('div', { class: 'galat-form', hidden: true });
  return dialog({
    judul: 'Opname stok', lebar: true,
    isi: [
      h('p', {}, 'Hitung barang di lokasi. Kosongkan bila sama dengan catatan. Besi: hitung batang utuh per diameter; potongan pendek ditimbang (kg). Selisih dicatat sebagai penyesuaian dengan alasannya (tidak menghapus catatan lama).'),
      kotakTabel(kartuHP(tabel)), galatBaris,
    ],
    tombol: [{ label: 'Batal', aksi: (t) => t() }, {
      label: 'Simpan opname', kelas: 'utama', aksi: simpanDialog(galatBaris, async (tutup) => {
        const baris = [];
        for (const x of isian) {
          const nama = x.r.nama ?? '';
          const f = x.fisik.value.trim();
          const p = x.potong ? x.potong.value.trim() : '';
          if (f === '' && p === '') continue;
          angkaIsian(x.fisik, 'Fisik', { teks: (x.diameter ? 'Jumlah batang "' : 'Hitungan fisik "') + nama + '" harus angka.' });
          if (x.potong) angkaIsian(x.potong, 'Potongan', { teks: 'Potongan "' + nama + '" harus angka (kg).' });
          baris.push(x.diameter
            ? { kunci: x.r.kunci, fisik_batang: f, potongan_kg: p, alasan: x.alasan.value }
            : { kunci: x.r.kunci, fisik: f, alasan: x.alasan.value });
        }
        const r = await api('stok.opname', { proyek_id: pid, id, tanggal: hariIni10(), baris });
        tutup();
        pesan('Opname disimpan: ' + angka(r && r.penyesuaian) + ' penyesuaian.');
        if (selesai) selesai();
      }),
    }],
  });
}

/* Transfer to another project, or return to the supplier */
async function dialogPindahMaterial(pid, rows, selesai) {
  let daftar;
  try { daftar = await coba(() => api('proyek.daftar')); } catch { return undefined; }
  const semuaProyek = Array.isArray(daftar) ? daftar : (daftar && Array.isArray(daftar.proyek) ? daftar.proyek : []);
  const tujuan = semuaProyek.filter((p) => p && String(p.id) !== pid && p.tahap === 'kontrak');
  const ada = rows.filter((r) => angka(r.stok) > 0);
  // The record id stays until a save succeeds: a save tried again after
  // a lost reply is answered as already stored instead of moving the
  // material twice.
  const id = nomorBaru('pd');
  const jenis = h('select', { class: 'isian', name: 'jenis' }, h('option', { value: 'pindah' }, 'Pindah ke proyek lain'), h('option', { value: 'retur' }, 'Retur ke pemasok'));
  const ke = h('select', { class: 'isian', name: 'ke_proyek_id' }, h('option', { value: '' }, '— pilih proyek —'),
    tujuan.map((p) => h('option', { value: String(p.id) }, p.nama ?? '')));
  const baris = h('label', { class: 'l' }, 'Proyek tujuan');
  // The list holds only the projects the user is assigned to: without a
  // second one under contract there is nowhere to move to, and saying why
  // beats an empty list and "Pilih proyek tujuan.".
  const tanpaTujuan = tujuan.length ? ''
    : semuaProyek.some((p) => p && String(p.id) !== pid)
      ? 'Pindah material butuh proyek kedua yang sudah berkontrak tempat Anda ditugaskan; proyek lain Anda belum berkontrak (stok baru ada setelah kontrak).'
      : 'Pindah material butuh proyek kedua tempat Anda ditugaskan; Anda hanya ditugaskan di proyek ini. Minta direktur menugaskan Anda di proyek tujuan, atau pilih "Retur ke pemasok".';
  const catatanTujuan = h('div', { class: 'bantu', id: 'pindah-tanpa-tujuan', hidden: !tanpaTujuan }, tanpaTujuan);
  ke.disabled = !!tanpaTujuan;
  const tempatKe = h('div', {}, ke, catatanTujuan);
  // A return names the order the goods go back against, so that its next
  // bill leaves them out; the orders are read when a return is chosen.
  const poRetur = h('select', { class: 'isian', name: 'po_id', hidden: true, disabled: true }, h('option', { value: '' }, '— tanpa PO —'));
  const labelPo = h('label', { class: 'l', hidden: true }, 'PO yang diretur');
  let poDimuat = false;
  const muatPo = async () => {
    if (poDimuat) return;
    poDimuat = true;
    let daftarPo = [];
    try { daftarPo = await api('stok.po_terbuka', { proyek_id: pid, retur: true }); } catch { daftarPo = []; }
    if (!Array.isArray(daftarPo)) daftarPo = [];
    poRetur.append(...daftarPo.map((o) => h('option', { value: String(o.id) }, [o.nomor, o.pemasok].filter((x) => x).join(' · '))));
  };
  jenis.addEventListener('change', () => {
    const r = jenis.value === 'retur';
    ke.disabled = r || !!tanpaTujuan; ke.hidden = r; baris.hidden = r; tempatKe.hidden = r;
    poRetur.disabled = !r; poRetur.hidden = !r; labelPo.hidden = !r;
    if (r) muatPo();
  });
  const tanggal = h('input', { class: 'isian', type: 'date', name: 'tanggal', value: hariIni10(), max: hariIni10() });
  const ket = h('input', { class: 'isian', type: 'text', name: 'keterangan', placeholder: 'pindah: alasan; retur: pemasok + nomor PO / surat jalan' });
  const isian = ada.map((r) => ({ r, inp: h('input', { class: 'isian jml-stok', type: 'text', inputmode: 'decimal', 'aria-label': 'Jumlah ' + (r.nama ?? '') }) }));
  const tabel = h('table', { class: 'tbl', id: 'tabel-pindah' },
    h('thead', {}, h('tr', {}, h('th', {}, 'Material'), h('th', { class: 'n' }, 'Stok'), h('th', {}, 'Jumlah'))),
    h('tbody', {}, isian.map((x) => h('tr', { 'data-kunci': String(x.r.kunci) },
      h('td', {}, x.r.nama ?? ''), h('td', { class: 'n' }, ang(x.r.stok) + ' ' + (x.r.satuan ?? '')), h('td', {}, x.inp)))));
  const galatBaris = h('div', { class: 'galat-form', hidden: true });
  return dialog({
    judul: 'Pindah material / retur', lebar: true,
    isi: [
      h('div', { class: 'form' },
        h('label', { class: 'l' }, 'Jenis'), jenis, baris, tempatKe, labelPo, poRetur,
        h('label', { class: 'l' }, 'Tanggal'), tanggal,
        h('label', { class: 'l' }, 'Keterangan'), ket),
      ada.length ? kotakTabel(kartuHP(tabel)) : h('p', { class: 'redup' }, 'Tidak ada material dengan stok.'),
      h('p', { class: 'kecil redup', id: 'pindah-petunjuk' }, 'Material pindahan masuk stok proyek tujuan sebagai penerimaan tanpa PO dan tidak dihitung sebagai biaya proyek asal. Retur mengurangi stok. Bila PO-nya dipilih, barang yang diretur tidak ikut usulan tagihan PO itu di menu Utang; tagihan yang sudah tercatat tidak berubah, dan bila melebihi barang yang tersisa, baris PO di menu Utang menyebut selisihnya.'),
      galatBaris,
    ],
    tombol: [{ label: 'Batal', aksi: (t) => t() }, {
      label: 'Simpan', kelas: 'utama', aksi: simpanDialog(galatBaris, async (tutup) => {
        const kirim = [];
        for (const x of isian) {
          const j = x.inp.value.trim();
          if (j === '') continue;
          angkaIsian(x.inp, 'Jumlah', { teks: 'Jumlah "' + (x.r.nama ?? '') + '" harus angka lebih dari 0.' });
          kirim.push({ kunci: x.r.kunci, jumlah: j });
        }
        const retur = jenis.value === 'retur';
        if (!retur && tanpaTujuan) throw new Error(tanpaTujuan);
        const r = await api('stok.pindah', {
          proyek_id: pid, id, jenis: jenis.value, ke_proyek_id: retur ? '' : ke.value, po_id: retur ? poRetur.value : '',
          tanggal: tanggal.value, keterangan: ket.value, baris: kirim,
        });
        tutup();
        pesan(r && typeof r.ke === 'string' ? 'Material dipindah ke ' + r.ke + '.' : 'Retur dicatat.');
        if (selesai) selesai();
      }),
    }],
  });
}

/* ------------------------------------------------------------------ */
/* Purchase units                                                       */
/* ------------------------------------------------------------------ */
const CURAH = /pasir|kerikil|batu|sirtu|agregat|tanah|split|koral/i;
const CURAH_HITUNG = /pasir|kerikil|batu|sirtu|agregat|tanah/i;
const diM3 = (b) => String(b.satuan ?? '').toLowerCase() === 'm3' || b.satuan === 'm³';
const bolehUbahDiameter = () => boleh('po', 'I') || boleh('proyek', 'I') || boleh('rap', 'I') || boleh('stok', 'S');

export async function halamanSatuan(isi) {
  const pid = pidIni();
  let entri = [];
  let cari = '';
  const daftar = h('div', { id: 'daftar-satuan' });
  const kotakCari = h('input', { class: 'isian cari', type: 'search', placeholder: 'cari bahan…', 'aria-label': 'Cari bahan' });
  kotakCari.addEventListener('input', () => { cari = kotakCari.value.trim().toLowerCase(); gambar(); });
  const muat = async () => {
    let d;
    try { d = await coba(() => api('satuan.daftar', { proyek_id: pid })); } catch { return; }
    if (!isi.isConnected) return;
    entri = Array.isArray(d) ? d : [];
    gambar();
  };
  let d0;
  try { d0 = await coba(() => api('satuan.daftar', { proyek_id: pid })); } catch { return; }
  if (!isi.isConnected) return;
  entri = Array.isArray(d0) ? d0 : [];
  isi.gantiIsi(
    h('h2', {}, 'Satuan beli'),
    h('p', { class: 'bantu' }, 'Stok, kebutuhan, dan lacak dihitung dalam satuan RAB. Di lapangan barang diminta, dibeli, diterima, dan dipakai dalam satuan beli (zak, batang, truk); aplikasi mengubahnya dengan isi per satuan di bawah. Bahan yang sama dari beberapa analisa AHSP digabung menjadi satu stok.'),
    kotakCari, daftar);
  gambar();

  function gambar() {
    const cocok = (e) => String(e.nama ?? '').toLowerCase().includes(cari);
    const indukCocok = new Set(entri.filter((e) => typeof e.induk !== 'string' && cocok(e)).map((e) => String(e.kunci)));
    const tampil = cari === '' ? entri : entri.filter((e) => cocok(e) || (typeof e.induk === 'string' && indukCocok.has(e.induk)));
    const diameter = bolehUbahDiameter();
    daftar.gantiIsi(tampil.length
      ? tampil.map((e) => (typeof e.induk === 'string' ? kartuDiameter(e, diameter) : kartuBahan(e, diameter)))
      : h('p', { class: 'redup' }, 'Tidak ada bahan yang cocok.'));
  }
  function kartuDiameter(e, diameter) {
    return h('div', { class: 'kartu pad kartu-diameter', 'data-kunci': String(e.kunci) },
      h('div', { class: 'baris' }, h('b', {}, e.nama ?? ''), h('span', { class: 'spasi' }),
        diameter ? h('button', { class: 'btn kecil', type: 'button', 'data-baca': true, onclick: () => ubahDiameter(pid, { id: e.varian_id, nama: e.nama, panjang: e.panjang }, muat) }, 'Panjang / nonaktif') : null),
      h('div', { class: 'kecil redup' }, ang(e.berat_batang) + ' kg per batang ' + ang(e.panjang) + ' m (teoretis) · stok dalam kg & batang'),
      (e.satuan_beli || []).length ? h('table', { class: 'tbl tbl-sb' }, h('tbody', {}, e.satuan_beli.map((u) =>
        h('tr', {}, h('td', {}, '1 ' + (u.satuan ?? '') + ' = ' + ang(u.faktor) + ' kg'), h('td', { class: 'redup' }, u.catatan ?? ''))))) : null);
  }
  function kartuBahan(e, diameter) {
    const induk = !!e.punya_varian;
    const anggota = Array.isArray(e.anggota) ? e.anggota : [];
    const units = Array.isArray(e.satuan_beli) ? e.satuan_beli : [];
    let tombol = null;
    if (induk) {
      if (diameter) tombol = h('button', { class: 'btn kecil', type: 'button', 'data-baca': true, onclick: () => ubahDiameter(pid, { induk: e.kunci, nama: e.nama }, muat) }, '+ Diameter');
    } else tombol = h('button', { class: 'btn kecil', type: 'button', onclick: () => ubahSb(pid, e, null, muat) }, '+ Satuan beli');
    return h('div', { class: 'kartu pad kartu-bahan', 'data-kunci': String(e.kunci) },
      h('div', { class: 'baris' }, h('b', {}, e.nama ?? ''), h('span', { class: 'spasi' }), tombol),
      h('div', { class: 'kecil redup' }, induk ? 'RAB dalam kg; dibeli & distok per diameter (di bawah)' : 'stok & RAB dalam ' + (e.satuan ?? '')),
      anggota.length ? h('div', { class: 'baris gabung' }, h('span', { class: 'kecil' }, 'Digabung dari: '),
        anggota.map((a) => h('button', { class: 'btn kecil chip-gabung', type: 'button', onclick: () => ubahGabung(pid, e, a, muat) },
          (a.kode ?? '') + ' ' + (a.nama ?? '') + ' (' + (a.satuan ?? '') + ')' + (a.catatan ? ' · ' + a.catatan : '')))) : null,
      induk ? null : (units.length
        ? h('table', { class: 'tbl tbl-sb' }, h('tbody', {}, units.map((u) =>
          h('tr', { class: 'klik', onclick: () => ubahSb(pid, e, u, muat) },
            h('td', {}, '1 ' + (u.satuan ?? '') + ' = ' + ang(u.faktor) + ' ' + (e.satuan ?? '')),
            h('td', { class: 'redup' }, u.catatan ?? '')))))
        : h('p', { class: 'kecil redup' }, diM3(e) && CURAH.test(e.nama ?? '')
          ? 'Belum ada satuan beli. Tambahkan truk/rit dengan isi bak yang diukur.'
          : 'Dibeli dalam satuan RAB.')));
  }
}

// The number field of a stored value: shown rounded, sent as stored
// while its text is left as shown.
function isianTersimpan(nilai, d, attr = {}) {
  const tampil = nilai === null || nilai === undefined ? '' : ang(nilai, d);
  const inp = h('input', { class: 'isian', type: 'text', inputmode: 'decimal', value: tampil, ...attr });
  inp.nilai = () => (inp.value === tampil && typeof nilai === 'number' ? nilai : bacaAngkaID(inp.value));
  inp.teks = () => (inp.value === tampil && typeof nilai === 'number' ? nilai : inp.value.trim());
  return inp;
}

/* Purchase-unit dialog */
function ubahSb(pid, bahan, unit, selesai) {
  const m3 = diM3(bahan);
  const kg = String(bahan.satuan ?? '').toLowerCase() === 'kg';
  const nama = h('input', { class: 'isian', type: 'text', name: 'nama', value: unit ? unit.nama ?? '' : '', placeholder: m3 ? 'mis. truk engkel (bak 3,5 m³)' : 'mis. zak 50 kg' });
  const satuan = h('input', { class: 'isian', type: 'text', name: 'satuan', value: unit ? unit.satuan ?? '' : '', placeholder: m3 ? 'truk' : 'zak' });
  const faktor = isianTersimpan(unit ? unit.faktor : null, 6, { name: 'faktor' });
  const aktif = h('input', { type: 'checkbox', name: 'aktif', checked: true });
  const medan = [
    h('label', { class: 'l' }, 'Nama'), nama,
    h('label', { class: 'l' }, 'Satuan'), satuan,
    h('label', { class: 'l' }, 'Isi per satuan (' + (bahan.satuan ?? '') + ')'), faktor,
  ];
  if (m3 || CURAH_HITUNG.test(bahan.nama ?? '')) {
    const vol = h('input', { class: 'isian pendek', type: 'text', inputmode: 'decimal', name: 'volume_bak', 'aria-label': 'Volume bak' });
    const berat = kg ? h('input', { class: 'isian pendek', type: 'text', inputmode: 'decimal', name: 'berat_isi', value: '1.400', 'aria-label': 'Berat isi' }) : null;
    const hitung = () => {
      const v = bacaAngkaID(vol.value);
      const b = berat ? bacaAngkaID(berat.value) : 1;
      if (typeof v !== 'number' || Number.isNaN(v) || typeof b !== 'number' || Number.isNaN(b)) return;
      faktor.value = teksJumlah(v * b);
    };
    vol.addEventListener('input', hitung);
    if (berat) berat.addEventListener('input', hitung);
    medan.push(h('label', { class: 'l' }, 'Bantu hitung'), h('div', {},
      h('div', { class: 'baris', id: 'bantu-hitung' }, 'volume bak', vol, 'm³', berat ? ['× berat isi', berat, 'kg/m³'] : null),
      m3 ? h('div', { class: 'bantu' }, 'Ukur bak truk: panjang × lebar × tinggi muatan (m). Isi truk berbeda-beda; buat satuan per jenis truk/pemasok.') : null));
  }
  if (unit) medan.push(h('label', { class: 'l' }, ''), h('label', { class: 'centang' }, aktif, ' Masih dipakai'));
  const galatBaris = h('div', { class: 'galat-form', hidden: true });
  return dialog({
    judul: (unit ? 'Ubah' : 'Tambah') + ' satuan beli — ' + (bahan.nama ?? ''),
    isi: [h('div', { class: 'form' }, medan), galatBaris],
    tombol: [{ label: 'Batal', aksi: (t) => t() }, {
      label: 'Simpan', kelas: 'utama', aksi: simpanDialog(galatBaris, async (tutup) => {
        angkaIsian(faktor, 'Isi per satuan');
        const args = { proyek_id: pid, kunci: bahan.kunci, nama: nama.value, satuan: satuan.value, faktor: faktor.teks(), aktif: unit ? aktif.checked : true };
        if (unit) {
          args.id = unit.id;
          // The unit's note has no field here; sent back so a change of
          // name or factor does not wipe it.
          args.catatan = unit.catatan ?? '';
        }
        await api('satuan.simpan', args);
        tutup();
        pesan('Satuan beli disimpan.');
        if (selesai) selesai();
      }),
    }],
  });
}

/* Merge dialog: how a member material counts into the stock it joins */
function ubahGabung(pid, bahan, a, selesai) {
  const keM3 = String(a.satuan ?? '').toLowerCase() === 'kg' && diM3(bahan);
  const f = typeof a.faktor === 'number' ? a.faktor : null;
  let inp;
  if (keM3) {
    const awal = f && f > 0 ? Math.round(1 / f) : null;
    inp = h('input', { class: 'isian pendek', type: 'text', inputmode: 'decimal', name: 'berat_isi', value: awal === null ? '' : ang(awal, 0), 'aria-label': 'Berat isi' });
  } else inp = isianTersimpan(f, 6, { name: 'faktor', 'aria-label': 'Faktor' });
  const kirim = async (args) => {
    try { await coba(() => api('satuan.induk_ubah', { proyek_id: pid, kode: a.kode, ...args })); } catch { return false; }
    if (selesai) selesai();
    return true;
  };
  const d = dialog({
    judul: 'Penggabungan — ' + (a.nama ?? '') + ' (' + (a.satuan ?? '') + ')',
    isi: [
      h('p', {}, 'Kebutuhan "' + (a.nama ?? '') + '" dalam ' + (a.satuan ?? '') + ' dihitung ke stok "' + (bahan.nama ?? '') + '" (' + (bahan.satuan ?? '') + ').'),
      keM3
        ? h('div', { class: 'form' }, h('label', { class: 'l' }, 'Berat isi'), h('div', { class: 'baris' }, inp, 'kg/m³'))
        : h('div', { class: 'baris' }, '1 ' + (a.satuan ?? '') + ' =', inp, bahan.satuan ?? ''),
    ],
    tombol: [
      { label: 'Batal', aksi: (t) => t() },
      { label: 'Pisahkan (stok sendiri)', aksi: async (t) => { if (await kirim({ induk: a.kode })) t(); } },
      {
        label: 'Simpan', kelas: 'utama', aksi: async (t) => {
          const n = keM3 ? bacaAngkaID(inp.value) : inp.nilai();
          if (typeof n !== 'number' || Number.isNaN(n) || n === 0) { pesan('Isi angka.', true); inp.focus(); return; }
          const args = keM3
            ? { induk: bahan.kunci, faktor: 1 / n, catatan: 'berat isi ' + ang(n) + ' kg/m³' }
            : { induk: bahan.kunci, faktor: n, catatan: '' };
          if (await kirim(args)) t();
        },
      },
    ],
  });
  return d;
}
