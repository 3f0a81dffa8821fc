// ---- Rebar schedules ------------------------------------------------------------
import { boleh } from '../inti/sesi.js';
import { ang, rp2, susun, tgl } from '../inti/format.js';
import { bacaanTerbaru, h } from '../inti/unsur.js';
import { angkaIsian, coba, periksaAngka, pesan, selAngka } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kartuHP, kotakTabel, lencanaSt } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { catatTempat, gambarUlangDiTempat, pindahBerikut, pulihkanTempat } from '../inti/tempat.js';
import { dialog, kirimForm, konfirmasi } from '../inti/dialog.js';
import { LAYAR, P } from '../inti/rute.js';
import { lembar, siapCetak } from '../inti/cetak.js';
import { batangSengkang, plus, tombol } from './besi-bersama.js';
import { editorBesi } from './besi-editor.js';
import { dialogImporBesi } from './besi-impor.js';

// The rebar page of a project (inside the needs tab and the procurement
// tab): its versions, the totals per diameter and the work items with
// steel, the version and comparison dialogs, the printed cutting list, the
// price-per-diameter dialog of the RAP page and the diameter dialog of the
// purchase-units page. The editor of one item (percentages or a cut list)
// is in besi-editor.js, the import of a bar bending schedule from a
// spreadsheet in besi-impor.js.
// Every figure is the server's; the screens compute display values, the
// editor's running totals and the guessed column mapping only. Registers
// halamanCetakBesi and ubahDiameter in LAYAR; exports halamanBesi,
// dialogHargaBesi and ubahDiameter (the stock page's diameter buttons).

const angka = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const STATUS_VERSI = { draf: ['draf', 'warn'], berlaku: ['berlaku', 'ok'], lama: ['versi lama', ''] };
const labelStatus = (s) => (Object.hasOwn(STATUS_VERSI, s) ? STATUS_VERSI[s][0] : String(s ?? ''));
const bolehIsi = () => boleh('rap', 'I') || boleh('proyek', 'S');
const bolehUbahDiameter = () => boleh('po', 'I') || boleh('proyek', 'I') || boleh('rap', 'I') || boleh('stok', 'S');
const btg = (x) => (x === null || x === undefined || x === '' ? '' : ang(Math.round(angka(x)), 0) + ' btg');
const judulVersi = (v) => 'V' + (v.nomor ?? '') + ' ' + (v.judul ?? '');

/* ------------------------------- The page ------------------------------- */
export async function halamanBesi(isi, saklar, versiId) {
  const pr = (P && P.proyek) || {};
  const pid = pr.id;
  const pidE = encodeURIComponent(pid);
  const tab = location.hash.replace(/^#\/?/, '').split('/')[2] === 'pengadaan' ? 'pengadaan' : 'kebutuhan';
  const dasar = '#/proyek/' + pidE + '/' + tab + '/besi';
  let d;
  try { d = await coba(() => api('besi.ringkas', { proyek_id: pid, versi_id: versiId || '' })); } catch { return; }
  if (!isi.isConnected) return;
  gambar();

  async function muat() {
    let baru;
    const terbaru = bacaanTerbaru(isi);
    try { baru = await coba(() => api('besi.ringkas', { proyek_id: pid, versi_id: versiId || '' })); } catch { return; }
    if (!terbaru()) return;
    d = baru;
    // The rows in view stay in view, drawn.
    gambarUlangDiTempat(gambar);
  }
  // Goes to the address of a version (none: the default); the same
  // address draws the page again.
  function keVersi(id) {
    const alamat = id ? dasar + '/' + encodeURIComponent(id) : dasar;
    if (location.hash === alamat) { versiId = id; muat(); } else location.hash = alamat;
  }

  function gambar() {
    const varian = d.varian || [];
    if (!varian.length) {
      isi.gantiIsi(h('div', { class: 'kartu kosong', id: 'besi-kosong' }, h('b', {}, 'Tidak ada besi beton di RAB'),
        h('p', {}, 'Rincian besi per diameter muncul bila RAB memakai komponen baja tulangan / besi beton.')));
      return;
    }
    const versi = d.versi || [];
    const vp = d.versi_pilih && d.versi_pilih.id ? d.versi_pilih : null;
    const isiBoleh = bolehIsi() && !pr.tutup_arsip;
    const edit = isiBoleh && vp && vp.status === 'draf';
    const sisa = angka(d.sisa_potong);
    const lewatan = d.lewatan_d === null || d.lewatan_d === undefined ? 40 : angka(d.lewatan_d);
    const adaDraf = versi.some((v) => v.status === 'draf');

    // Version card.
    const kartu = h('div', { class: 'kartu pad', id: 'besi-versi' });
    const deret = versi.length
      ? h('div', { class: 'baris', id: 'besi-daftar-versi' }, versi.map((v) => h('button', {
        class: 'btn' + (vp && v.id === vp.id ? ' on utama' : ''), type: 'button', 'data-baca': true, 'aria-pressed': vp && v.id === vp.id ? 'true' : 'false',
        onclick: () => { if (!vp || v.id !== vp.id) keVersi(v.id); },
      }, judulVersi(v) + ' ', lencanaSt(STATUS_VERSI, v.status))))
      : h('p', { class: 'redup' }, 'Belum ada rincian besi.');
    kartu.append(deret);
    if (isiBoleh && !adaDraf) {
      kartu.append(h('div', { class: 'baris', style: 'margin-top:8px' }, tombol(versi.length ? '+ Versi baru (gambar kerja / addendum)' : '+ Mulai rincian besi',
        () => dialogVersi(null), { class: 'btn utama', id: 'besi-versi-baru' })));
    }
    if (vp) {
      const dok = vp.dokumen_id
        ? [' · ', h('a', { href: '#/proyek/' + pidE + '/dokumen', 'data-baca': true }, 'PDF: ' + (vp.dokumen ?? ''))]
        : null;
      const kecil = ['dibuat ', vp.pembuat || '—', ' ', tgl(vp.dibuat)];
      if (vp.status !== 'draf' && vp.tetap_waktu) kecil.push(' · ditetapkan ', vp.tetap_oleh || '—', ' ', tgl(vp.tetap_waktu));
      if (vp.catatan) kecil.push(' · ', vp.catatan);
      kartu.append(h('div', { id: 'besi-versi-pilih', style: 'margin-top:10px' },
        h('div', {}, 'Versi ', String(vp.nomor ?? ''), ' — ', vp.judul ?? '', ' · gambar: ', h('b', {}, vp.gambar ?? ''), dok),
        h('div', { class: 'kecil redup' }, kecil)));
      if (edit) {
        kartu.append(h('div', { class: 'baris', style: 'margin-top:8px', id: 'besi-aksi-versi' },
          tombol('Ubah keterangan', () => dialogVersi(vp)),
          tombol('Impor Excel bestat…', () => dialogImporBesi({ pid, vp, pekerjaan, lewatan, keVersi }), { id: 'besi-impor' }),
          tombol('Hapus draf', hapusDraf, { class: 'btn bahaya' }),
          tombol('Tetapkan berlaku', tetapkan, { class: 'btn utama', id: 'besi-tetapkan' })));
      } else if (vp.status !== 'draf') {
        kartu.append(h('p', { class: 'redup' }, vp.status === 'berlaku'
          ? 'Versi ini dipakai untuk permintaan, stok, lacak, dan harga RAP. Untuk mengubah, buat versi baru (isi versi ini disalin).'
          : 'Versi lama — disimpan sebagai pembanding (bahan klaim/CCO).'));
      }
      kartu.append(h('div', { style: 'margin-top:6px' }, h('a', { href: '#/proyek/' + pidE + '/cetak-besi/' + encodeURIComponent(vp.id), id: 'besi-cetak', 'data-baca': true },
        'Cetak daftar potong (untuk tukang besi)')));
    }

    async function hapusDraf() {
      if (!await konfirmasi('Hapus draf', 'Hapus versi ' + vp.nomor + ' (draf)? Versi lain tidak terpengaruh.', 'Hapus')) return;
      try { await coba(() => api('besi.versi_hapus', { id: vp.id })); } catch { return; }
      pesan('Versi draf dihapus.');
      keVersi(null);
    }
    async function tetapkan() {
      if (!await konfirmasi('Tetapkan berlaku', 'Versi ' + vp.nomor + ' menjadi dasar permintaan material, stok per diameter, lacak, dan harga RAP besi. Setelah ditetapkan isinya terkunci; perubahan berikutnya dibuat sebagai versi baru.', 'Tetapkan')) return;
      let r;
      try { r = await coba(() => api('besi.versi_tetapkan', { id: vp.id })); } catch { return; }
      let teks = 'Versi ' + vp.nomor + ' berlaku: dipakai untuk permintaan material, stok, lacak, dan harga RAP besi.';
      if (r && angka(r.rap_dihitung_ulang) !== 0) teks += ' RAP draf dihitung ulang (' + r.rap_dihitung_ulang + ' pekerjaan).';
      pesan(teks);
      keVersi(vp.id);
    }

    // Over-budget warning.
    const pekerjaan = d.pekerjaan || [];
    const lebih = pekerjaan.filter((p) => angka(p.selisih_persen) > 0.05);
    const peringatan = lebih.length
      ? h('div', { class: 'peringatan', id: 'besi-lebih' }, 'Besi rincian di atas kebutuhan RAB: ',
        lebih.map((p) => (p.uraian ?? '') + ' ' + plus(angka(p.selisih_persen), 1) + '%').join('; '), '. Risiko rugi — periksa gambar atau ajukan CCO.')
      : null;

    // Per-diameter table.
    const perD = d.per_diameter || [];
    let tabelD = null;
    if (perD.length) {
      let jumlahBeli = 0;
      const baris = perD.map((r) => {
        jumlahBeli += angka(r.kg_beli);
        const sp = r.sisa_potong;
        const sel = sp === null || sp === undefined
          ? h('span', { class: 'kecil redup' }, 'dari persen')
          : h('span', { class: angka(sp) > sisa ? 'besi-merah' : null }, ang(sp, 1) + '%');
        const sambung = angka(r.sambungan) > 0
          ? h('div', { class: 'kecil redup' }, r.sambungan + ' sambungan, ' + (lewatan === 0 ? 'tanpa lewatan' : 'lewatan ' + ang(lewatan) + 'd'))
          : null;
        return h('tr', {}, h('td', {}, h('b', {}, r.nama ?? r.varian ?? '')),
          h('td', { class: 'n' }, ang(r.berat_batang) + ' kg × ' + ang(r.panjang) + ' m'),
          h('td', { class: 'n' }, rp2(r.kg_bersih)), h('td', { class: 'n' }, h('b', {}, ang(r.batang, 0))),
          h('td', { class: 'n' }, rp2(r.kg_beli)), h('td', { class: 'n' }, sel, sambung));
      });
      baris.push(h('tr', { class: 'jumlah' }, h('td', {}, 'Jumlah'), h('td'), h('td', { class: 'n' }, rp2(d.kg_bersih)), h('td'), h('td', { class: 'n' }, rp2(jumlahBeli)), h('td')));
      tabelD = kotakTabel(kartuHP(h('table', { class: 'tbl', id: 'besi-per-diameter' },
        h('thead', {}, h('tr', {}, ['Diameter', 'Berat/batang', 'Rincian bersih (kg)', 'Batang dibeli', '≈ kg dibeli', 'Sisa potong'].map((t, i) => h('th', { class: i ? 'n' : null }, t)))),
        h('tbody', {}, baris))));
    }

    // Tool row: laps and waste.
    const isianLewatan = h('input', { class: 'isian', type: 'text', inputmode: 'decimal', value: ang(lewatan), style: 'width:64px', id: 'besi-lewatan', 'aria-label': 'Lewatan sambungan', disabled: !isiBoleh, 'data-baca': true });
    const isianSisa = h('input', { class: 'isian', type: 'text', inputmode: 'decimal', value: ang(sisa), style: 'width:64px', id: 'besi-sisa', 'aria-label': 'Sisa potong', disabled: !isiBoleh, 'data-baca': true });
    isianLewatan.addEventListener('change', async () => {
      if (!periksaAngka(isianLewatan, 'Lewatan sambungan')) return;
      try { await coba(() => api('besi.atur', { proyek_id: pid, lewatan_d: isianLewatan.value })); } catch { isianLewatan.value = ang(lewatan); return; }
      pesan('Panjang lewatan disimpan.');
      muat();
    });
    isianSisa.addEventListener('change', async () => {
      if (!periksaAngka(isianSisa, 'Sisa potong')) return;
      try { await coba(() => api('besi.atur', { proyek_id: pid, sisa_potong: isianSisa.value })); } catch { return; }
      pesan('Faktor sisa potong disimpan.');
      muat();
    });
    const jumlahBesi = pekerjaan.length;
    const alat = h('div', { class: 'baris', id: 'besi-alat', style: 'margin:10px 0' },
      h('span', {}, jumlahBesi + ' pekerjaan pembesian'),
      h('label', { class: 'baris', style: 'gap:4px' }, 'Lewatan sambungan', isianLewatan, '× d',
        h('span', { class: 'kecil redup', title: 'Potongan lebih panjang dari batang disambung dengan lewatan sepanjang n × diameter. Bawaan 40d hanya kebiasaan perkiraan di lapangan, bukan angka peraturan: panjang sambungan lewatan sebenarnya dihitung menurut SNI 2847:2019 pasal 25.5 (tergantung mutu beton & baja, diameter, posisi, kelas sambungan) dan biasanya tertulis di gambar kerja. Isi 0 bila sambungan sudah ditulis di daftar potong.' },
          '(perkiraan; ikuti gambar kerja / SNI 2847:2019 ps. 25.5)')),
      h('label', { class: 'baris', style: 'gap:4px' }, 'Pembanding RAB: rincian × (1 +', isianSisa, '% sisa potong)'),
      vp && versi.length > 1 ? tombol('Bandingkan versi…', () => dialogBanding(), { id: 'besi-banding' }) : null);

    // Work-item table, or the invitation.
    let bawah;
    if (vp) {
      let totRab = 0, totBersih = 0;
      for (const p of pekerjaan) { totRab += angka(p.rab_kg); totBersih += angka(p.kg_bersih); }
      const perDiameter = (p) => (p.per_varian || []).map((v) => v.varian + ' ' + ang(v.kg_bersih, 1) + ' kg · ' + btg(v.batang)).join(' | ');
      const barisPekerjaan = (p) => {
        const cara = p.cara === 'persen' ? h('span', { class: 'lencana' }, 'persen')
          : p.cara === 'potong' ? h('span', { class: 'lencana biru' }, 'daftar potong') : h('span', { class: 'kecil redup' }, 'belum');
        const bagian = perDiameter(p);
        const bersih = angka(p.kg_bersih);
        const sp = p.selisih_persen;
        const ada = sp !== null && sp !== undefined;
        const bisaBuka = edit || !!p.cara;
        return h('tr', { class: bisaBuka ? 'klik' : null, 'data-item': p.item_id, onclick: bisaBuka ? () => editorBesi(p, edit, { varian, vp, sisa, muat }) : null, style: bisaBuka ? 'cursor:pointer' : null },
          h('td', { class: 'kecil' }, p.no ?? ''),
          h('td', {}, p.uraian ?? '', h('div', { class: 'kecil redup' }, p.bagian ?? '')),
          h('td', { class: 'n' }, ang(p.vol_kontrak) + ' ' + (p.satuan ?? '')),
          h('td', { class: 'n' }, rp2(p.rab_kg)), h('td', {}, cara), h('td', { class: 'kecil' }, bagian),
          h('td', { class: 'n' }, bersih ? rp2(p.kg_bersih) : ''), h('td', { class: 'n' }, bersih ? rp2(p.kg_banding) : ''),
          h('td', { class: 'n' + (ada && angka(sp) > 0.05 ? ' besi-merah' : '') }, ada ? plus(angka(sp), 1) + '%' : ''));
      };
      // The work items drawn in slices as they come into view; what a row
      // not drawn yet shows is in the page for the browser's find.
      const teksPekerjaan = (p) => [p.no, p.uraian, p.bagian, ang(p.vol_kontrak) + ' ' + (p.satuan ?? ''), rp2(p.rab_kg), perDiameter(p),
        angka(p.kg_bersih) ? rp2(p.kg_bersih) : ''].map((v) => v ?? '').join(' ');
      const baris = [daftarBertahap(pekerjaan, barisPekerjaan, { teks: teksPekerjaan }).isi];
      baris.push(h('tr', { class: 'jumlah' }, h('td'), h('td', {}, 'Jumlah'), h('td'), h('td', { class: 'n' }, rp2(totRab)), h('td'), h('td'),
        h('td', { class: 'n' }, rp2(totBersih)), h('td', { class: 'n' }, rp2(totBersih * (1 + sisa / 100))), h('td')));
      bawah = kotakTabel(kartuHP(h('table', { class: 'tbl', id: 'besi-pekerjaan' },
        h('thead', {}, h('tr', {}, ['No', 'Pekerjaan', 'Vol. kontrak', 'Kebutuhan RAB (kg)', 'Cara', 'Per diameter', 'Rincian (kg)', '× sisa potong', 'vs RAB'].map((t) => h('th', {}, t)))),
        h('tbody', {}, baris))));
    } else {
      bawah = h('div', { class: 'kartu pad', id: 'besi-ajakan' }, h('b', {}, 'Mulai dari gambar tender.'),
        h('p', {}, 'Buat versi "Gambar tender", lalu isi tiap pekerjaan pembesian: persen per diameter (cepat) atau daftar potong per elemen dari gambar. Bisa juga impor Excel bestat.'),
        isiBoleh ? tombol('+ Mulai rincian besi', () => dialogVersi(null), { class: 'btn utama' }) : null);
    }

    isi.gantiIsi(
      h('p', { class: 'redup' }, 'Rincian besi per diameter dibuat dari gambar (bestat). RAB & kontrak tetap per kg AHSP; rincian dipakai untuk RAP, permintaan, stok, dan lacak per diameter. Tanpa harga — mandor boleh membaca.'),
      kartu, peringatan, tabelD, alat, bawah,
      edit ? h('p', { class: 'kecil redup' }, 'Klik baris pekerjaan untuk mengisi persentase atau daftar potong.') : null);

    /* ---------------------------- Version dialog ---------------------------- */
    async function dialogVersi(v) {
      let dok = [];
      try { const r = await api('dokumen.daftar', { proyek_id: pid }); dok = (r && r.dokumen) || []; } catch { dok = []; }
      const jenis = d.jenis_versi || [];
      const bawaanJenis = !versi.length ? 'tender' : !versi.some((x) => x.jenis === 'kerja') ? 'kerja' : 'addendum';
      const pilihJenis = h('select', { class: 'isian', name: 'jenis', disabled: !!v }, jenis.map((j) => h('option', { value: j.kode, selected: j.kode === (v ? v.jenis : bawaanJenis) }, j.nama)));
      const judul = h('input', { class: 'isian', type: 'text', name: 'judul', value: v ? v.judul ?? '' : '', placeholder: 'kosong = nama jenis gambar' });
      const gambarIsian = h('input', { class: 'isian', type: 'text', name: 'gambar', value: v ? v.gambar ?? '' : '', placeholder: 'mis. S-01 s.d. S-12, tgl 3 Mar 2026' });
      const pilihDok = h('select', { class: 'isian', name: 'dokumen_id' }, h('option', { value: '' }, '— tidak ada / belum diunggah —'),
        dok.map((x) => h('option', { value: x.id, selected: v && v.dokumen_id === x.id }, (x.judul || x.nama_file || '') + (x.nomor ? ' · ' + x.nomor : ''))));
      const catatan = h('textarea', { class: 'isian', name: 'catatan', rows: 2 }, v ? v.catatan ?? '' : '');
      const galatBaris = h('div', { class: 'galat-form', hidden: true });
      const dlg = dialog({
        judul: v ? 'Ubah versi ' + v.nomor : 'Versi rincian besi baru',
        isi: [h('div', { class: 'form' },
          h('label', { class: 'l' }, 'Dasar gambar'), pilihJenis,
          h('label', { class: 'l' }, 'Judul'), judul,
          h('label', { class: 'l' }, 'No./tgl lembar gambar'), gambarIsian,
          h('label', { class: 'l' }, 'PDF gambar'), pilihDok,
          h('label', { class: 'l' }, 'Catatan'), catatan),
        !v && d.berlaku ? h('p', { class: 'kecil redup' }, 'Isi versi yang berlaku disalin sebagai awal; ubah yang berbeda dari gambar baru. Versi lama tetap tersimpan.') : null,
        h('p', { class: 'kecil redup' }, 'PDF gambar diunggah di tab Dokumen (kategori gambar), lalu dipilih di sini.'),
        galatBaris],
        tombol: [{ label: 'Batal', aksi: (t) => t() }, { label: v ? 'Simpan' : 'Buat versi', kelas: 'utama', aksi: simpan }],
      });
      async function simpan(tutup) {
        const isian = { judul: judul.value, gambar: gambarIsian.value, dokumen_id: pilihDok.value, catatan: catatan.value };
        const j = await kirimForm(galatBaris, () => (v ? api('besi.versi_ubah', { id: v.id, ...isian })
          : api('besi.versi_baru', { proyek_id: pid, jenis: pilihJenis.value, ...isian })));
        if (!j) return;
        const r = j.hasil;
        tutup();
        pesan(v ? 'Keterangan versi disimpan.' : 'Versi ' + (r && r.nomor) + ' dibuat (draf).');
        keVersi(v ? v.id : r && r.id);
      }
      return dlg;
    }

    /* ------------------------------ Comparison ------------------------------ */
    function dialogBanding() {
      const lain = versi.filter((v) => v.id !== vp.id);
      const pilih = h('select', { class: 'isian', id: 'besi-banding-pilih', 'aria-label': 'Versi pembanding' },
        lain.map((v, i) => h('option', { value: v.id, selected: i === lain.length - 1 }, judulVersi(v) + ' (' + (v.gambar ?? '') + ')')));
      const tempat = h('div', { id: 'besi-banding-tabel' });
      const nama = new Map((d.varian || []).map((v) => [v.kode, v.nama]));
      async function isiTabel() {
        const v = lain.find((x) => x.id === pilih.value);
        let o;
        try { o = await coba(() => api('besi.ringkas', { proyek_id: pid, versi_id: pilih.value })); } catch { return; }
        const ini = new Map((d.per_diameter || []).map((r) => [r.varian, r]));
        const itu = new Map((o.per_diameter || []).map((r) => [r.varian, r]));
        const kode = [...ini.keys(), ...[...itu.keys()].filter((k) => !ini.has(k))];
        const baris = kode.map((k) => {
          const a = itu.get(k) || {}, b = ini.get(k) || {};
          const s = angka(b.kg_bersih) - angka(a.kg_bersih), sb = Math.round(angka(b.batang) - angka(a.batang));
          return h('tr', {}, h('td', {}, nama.get(k) || k), h('td', { class: 'n' }, rp2(angka(a.kg_bersih))), h('td', { class: 'n' }, rp2(angka(b.kg_bersih))),
            h('td', { class: 'n' + (s > 0 ? ' besi-merah' : '') }, (s > 0 ? '+' : '') + rp2(s)), h('td', { class: 'n' }, (sb > 0 ? '+' : '') + ang(sb, 0)));
        });
        const s = angka(d.kg_bersih) - angka(o.kg_bersih);
        baris.push(h('tr', { class: 'jumlah' }, h('td', {}, 'Jumlah'), h('td', { class: 'n' }, rp2(o.kg_bersih)), h('td', { class: 'n' }, rp2(d.kg_bersih)),
          h('td', { class: 'n' + (s > 0 ? ' besi-merah' : '') }, (s > 0 ? '+' : '') + rp2(s)), h('td')));
        tempat.gantiIsi(kotakTabel(h('table', { class: 'tbl' },
          h('thead', {}, h('tr', {}, ['Diameter', 'V' + (v ? v.nomor : '') + ' (kg)', 'V' + vp.nomor + ' (kg)', 'Selisih (kg)', 'Selisih batang'].map((t) => h('th', {}, t)))),
          h('tbody', {}, baris))));
      }
      pilih.addEventListener('change', isiTabel);
      dialog({
        judul: 'Bandingkan dengan versi ' + vp.nomor, lebar: true,
        isi: [pilih, tempat, h('p', { class: 'kecil redup' }, 'Perubahan kebutuhan besi antar gambar bisa menjadi dasar klaim/CCO bila kontrak harga satuan.')],
        tombol: [{ label: 'Tutup', aksi: (t) => t() }],
      });
      isiTabel();
    }
  }
}

/* --------------------------- The printed list --------------------------- */
async function halamanCetakBesi(id, versiId) {
  let c, d;
  try {
    c = await siapCetak(id, 'Daftar potong besi');
    d = await coba(() => api('besi.ringkas', { proyek_id: id, versi_id: versiId ? decodeURIComponent(versiId) : '' }));
  } catch { return; }
  const pr = c.proyek || {};
  const vp = d.versi_pilih || {};
  const idE = encodeURIComponent(pr.id ?? id);
  const vE = vp.id ? '/' + encodeURIComponent(vp.id) : '';
  const kembali = '#/proyek/' + idE + (boleh('proyek', 'L') ? '/kebutuhan/besi' : '/pengadaan/besi') + vE;
  const nama = new Map((d.varian || []).map((v) => [v.kode, v.nama]));
  const isi = [c.kop('DAFTAR POTONG BESI (BAR BENDING SCHEDULE)', [['Proyek', pr.nama],
    ['Dasar gambar', 'V' + (vp.nomor ?? '') + ' ' + (vp.judul ?? '') + ' — ' + (vp.gambar ?? '')], ['Status', labelStatus(vp.status)]])];
  for (const p of d.pekerjaan || []) {
    if (!p.cara) continue;
    isi.push(h('h3', { class: 'besi-cetak-item' }, (p.no ?? '') + ' ' + (p.uraian ?? '')));
    if (p.cara === 'potong') {
      isi.push(h('table', { class: 'ct' },
        h('thead', {}, h('tr', {}, ['Elemen', 'Jml elemen', 'Diameter', 'Batang/elemen', 'Jumlah potong', 'Panjang potong (m)', 'Berat (kg)'].map((t) => h('th', {}, t)))),
        h('tbody', {}, (p.potong || []).map((r) => {
          const ada = (x) => x !== null && x !== undefined && x !== '';
          let bt = ada(r.batang) ? ang(r.batang) : '';
          // The rule the count follows: spacings begun, rounded up, plus one.
          if (ada(r.bentang)) {
            const bagi = angka(r.jarak) > 0 ? angka(r.bentang) / angka(r.jarak) : null;
            const jarak = batangSengkang(angka(r.bentang), angka(r.jarak));
            let hasil = '';
            if (bagi !== null && jarak !== null) {
              hasil = ' = ' + ang(bagi, 2);
              if (ang(bagi, 2) !== ang(jarak - 1, 0)) hasil += ', dibulatkan ke atas ' + ang(jarak - 1, 0);
              hasil += ',';
            }
            bt += ' (' + ang(r.bentang) + ' ÷ ' + ang(r.jarak) + hasil + ' + 1)';
          }
          return h('tr', {}, h('td', {}, r.elemen ?? ''), h('td', { class: 'n' }, ang(r.jumlah_elemen)), h('td', {}, r.varian ?? ''), h('td', { class: 'n' }, bt),
            h('td', { class: 'n' }, ada(r.jumlah_potong) ? ang(r.jumlah_potong) : ''), h('td', { class: 'n' }, ada(r.panjang) ? ang(r.panjang) : ''), h('td', { class: 'n' }, rp2(r.kg_hitung)));
        }))));
    } else {
      isi.push(h('p', {}, 'Persentase: ' + (p.persen || []).map((x) => x.varian + ' ' + ang(x.persen) + '%').join(', ')));
    }
    isi.push(h('p', { class: 'kecil' }, 'Kebutuhan batang: ' + (p.per_varian || []).map((v) => (nama.get(v.varian) || v.varian) + ' ' + ang(Math.round(angka(v.batang)), 0) + ' batang'
      + (v.sisa_potong === null || v.sisa_potong === undefined ? '' : ' (sisa potong ' + ang(v.sisa_potong, 1) + '%)')).join(' · ')));
  }
  isi.push(h('h3', {}, 'Rekap per diameter'), h('table', { class: 'ct', id: 'besi-cetak-rekap' },
    h('thead', {}, h('tr', {}, ['Diameter', 'Berat bersih (kg)', 'Batang dibeli', 'Sisa potong'].map((t) => h('th', {}, t)))),
    h('tbody', {}, (d.per_diameter || []).map((r) => h('tr', {}, h('td', {}, r.nama ?? r.varian ?? ''), h('td', { class: 'n' }, rp2(r.kg_bersih)),
      h('td', { class: 'n' }, ang(Math.round(angka(r.batang)), 0) + ' × ' + ang(r.panjang) + ' m'),
      h('td', { class: 'n' }, r.sisa_potong === null || r.sisa_potong === undefined ? '—' : ang(r.sisa_potong, 1) + '%'))))));
  c.halaman(kembali, 'Daftar potong besi', lembar('besi', isi));
}

/* ----------------------------- Price dialog ----------------------------- */
export async function dialogHargaBesi(pid, kunci, selesai) {
  let d;
  try { d = await coba(() => api('besi.harga', { proyek_id: pid })); } catch { return; }
  let berubah = false;
  const tempat = h('div', { id: 'besi-harga' });
  const ubah = async (args) => {
    try { await coba(() => api('besi.harga_ubah', { proyek_id: pid, ...args })); } catch { return; }
    berubah = true;
    try { d = await coba(() => api('besi.harga', { proyek_id: pid })); } catch { return; }
    gambarHarga();
    pesan('Harga besi disimpan; RAP draf dihitung ulang.');
  };
  function gambarHarga() {
    const baris = (d.varian || []).filter((v) => v.aktif !== false).map((v) => {
      const awal = v.harga_batang === null || v.harga_batang === undefined ? '' : susun(String(Math.round(angka(v.harga_batang))));
      const inp = h('input', { class: 'isian', type: 'text', inputmode: 'decimal', value: awal, placeholder: 'Rp/batang', disabled: !!kunci, style: 'width:120px', 'aria-label': 'Harga per batang ' + v.kode, 'data-baca': true, 'data-kolom': 'harga_batang' });
      let sibuk = false;
      const kirim = async () => {
        if (sibuk || inp.value === awal) return;
        if (!periksaAngka(inp, 'Harga per batang ' + v.kode)) return;
        sibuk = true;
        try { await ubah({ varian: v.kode, harga_batang: inp.value }); } finally { sibuk = false; }
      };
      // Enter goes on to the next diameter's price (leaving the field saves
      // it); a refused text gives the price shown back.
      selAngka(inp, awal);
      inp.addEventListener('keydown', (e) => { if (e.key === 'Enter') { e.preventDefault(); if (!pindahBerikut(inp)) inp.blur(); } });
      inp.addEventListener('change', kirim);
      const po = v.harga_po_kg === null || v.harga_po_kg === undefined ? null
        : [rp2(v.harga_po_kg) + ' · ' + v.jumlah_po + ' baris PO ',
          kunci ? null : tombol('pakai', () => ubah({ varian: v.kode, harga_kg: angka(v.harga_po_kg).toFixed(2).replace('.', ',') }), { class: 'btn kecil' })];
      return h('tr', {}, h('td', {}, h('b', {}, v.nama ?? v.kode)), h('td', { class: 'n' }, ang(v.berat_batang) + ' kg'), h('td', {}, inp),
        h('td', { class: 'n' }, v.harga_kg === null || v.harga_kg === undefined ? h('span', { class: 'kecil redup' }, 'pakai harga kode') : rp2(v.harga_kg)),
        h('td', {}, po), h('td', { class: 'n' }, v.harga_induk === null || v.harga_induk === undefined ? '' : rp2(v.harga_induk)));
    });
    const per = d.per_pekerjaan || [];
    // Drawn again after a save: the user's place in the dialog is kept.
    const tempatFokus = catatTempat();
    tempat.gantiIsi(
      kotakTabel(kartuHP(h('table', { class: 'tbl', id: 'besi-harga-tabel' },
        h('thead', {}, h('tr', {}, ['Diameter', 'Berat/batang', 'Harga per batang', 'Harga per kg teoretis', 'Harga PO (≈ per kg)', 'Harga beli kode AHSP'].map((t) => h('th', {}, t)))),
        h('tbody', {}, baris)))),
      per.length
        ? [h('h3', {}, 'Harga besi per pekerjaan (komposisi diameter)'), kotakTabel(h('table', { class: 'tbl', id: 'besi-harga-pekerjaan' }, h('tbody', {}, per.map((r) =>
          h('tr', {}, h('td', {}, r.uraian ?? ''), h('td', { class: 'kecil' }, r.komponen ?? ''), h('td', { class: 'n' }, h('b', {}, rp2(r.harga_kg)), '/kg'),
            h('td', { class: 'n' }, r.harga_kode === null || r.harga_kode === undefined ? '' : 'kode ' + rp2(r.harga_kode)))))))]
        : h('p', { class: 'redup' }, 'Isi harga per batang minimal satu diameter; harga besi tiap pekerjaan lalu dihitung dari komposisi diameternya (rincian besi berlaku).'));
    pulihkanTempat(tempatFokus);
  }
  gambarHarga();
  dialog({
    judul: 'Harga besi per diameter (RAP)', lebar: true,
    isi: [h('p', { class: 'redup' }, 'Harga per kg teoretis = harga per batang ÷ berat teoretis batang. Harga besi tiap pekerjaan = rata-rata tertimbang komposisi diameternya: Σ(kg × harga/kg) ÷ Σ kg. Pekerjaan tanpa rincian memakai komposisi seluruh proyek. RAB & kontrak tidak berubah.'), tempat],
    tombol: [{ label: 'Tutup', aksi: (t) => t() }],
    saatTutup: () => { if (berubah && selesai) selesai(); },
  });
}

/* ---------------------------- Diameter dialog ---------------------------- */
// sasaran: a parent material { induk, nama } for a new diameter, or a
// diameter { id, nama, panjang } for its bar length and whether it is in use.
export function ubahDiameter(pid, sasaran, selesai) {
  if (!bolehUbahDiameter()) return undefined;
  const baru = !sasaran.id;
  const galatBaris = h('div', { class: 'galat-form', hidden: true });
  const ulir = /sirip|ulir|bjts/i.test(sasaran.nama || '');
  const jenis = h('select', { class: 'isian', name: 'ulir', 'aria-label': 'Jenis diameter' }, h('option', { value: '1', selected: ulir }, 'ulir (D)'), h('option', { value: '0', selected: !ulir }, 'polos (Ø)'));
  const ukuran = h('input', { class: 'isian', type: 'text', inputmode: 'decimal', name: 'ukuran', placeholder: 'mm', style: 'width:80px' });
  const panjang = h('input', { class: 'isian', type: 'text', inputmode: 'decimal', name: 'panjang', value: baru ? '12' : ang(sasaran.panjang ?? 12), style: 'width:80px' });
  const aktif = h('input', { type: 'checkbox', name: 'aktif', checked: true });
  const medan = baru
    ? [h('label', { class: 'l' }, 'Diameter'), h('div', { class: 'baris' }, jenis, ukuran, 'mm'), h('label', { class: 'l' }, 'Panjang batang'), h('div', { class: 'baris' }, panjang, 'm')]
    : [h('label', { class: 'l' }, 'Panjang batang'), h('div', { class: 'baris' }, panjang, 'm'), h('label', { class: 'l' }, ''), h('label', { class: 'baris' }, aktif, 'Masih dipakai')];
  return dialog({
    judul: baru ? 'Tambah diameter — ' + (sasaran.nama ?? '') : sasaran.nama ?? '',
    isi: [h('div', { class: 'form' }, medan),
      h('p', { class: 'kecil redup' }, 'Panjang bawaan 12 m (umum di pasar; SNI juga 6, 9, 10, 11 m). Berat per batang = 0,0061654 × d² × panjang (teoretis). Besi dibeli per batang: jumlah batang ditentukan panjang di gambar, jadi berat teoretis tetap dipakai walau besi lebih ringan (banci). Bila dibeli per kg timbang, isi berat sampel saat terima barang.'),
      galatBaris],
    tombol: [{ label: 'Batal', aksi: (t) => t() }, {
      label: 'Simpan', kelas: 'utama', aksi: async (tutup) => {
        const args = baru
          ? { proyek_id: pid, induk: sasaran.induk, ukuran: ukuran.value, ulir: jenis.value === '1', panjang: panjang.value }
          : { proyek_id: pid, id: sasaran.id, panjang: panjang.value, aktif: aktif.checked };
        const j = await kirimForm(galatBaris, () => {
          if (baru) angkaIsian(ukuran, 'Diameter', { teks: 'Diameter harus angka 4–60 mm.' });
          angkaIsian(panjang, 'Panjang batang', { teks: 'Panjang batang 1–15 m (umumnya 12 m; SNI juga 6, 9, 10, 11 m).' });
          return api('besi.varian_simpan', args);
        });
        if (!j) return;
        tutup();
        pesan('Diameter disimpan.');
        if (selesai) selesai();
      },
    }],
  });
}

Object.assign(LAYAR, { halamanCetakBesi, ubahDiameter });
