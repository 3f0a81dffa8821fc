// ---- Unit-price analyses (AHSP) and price breakdowns ----------------------
import { ang, angKoef, angkaAtau0, JKOMP, rp2 } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { lencanaSumber } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { gambarUlangDiTempat } from '../inti/tempat.js';
import { dialog, formDialog, konfirmasi, pilihan } from '../inti/dialog.js';
import { isianRp } from '../inti/isian.js';
import { BACA_SAJA, LAYAR, P, pakaiRab } from '../inti/rute.js';
import { dialogRincianHarga, sembunyikan, tulisGalat } from './analisa-rincian.js';

// The "Analisa" tab of the project frame with its dialogs: the analysis
// editor (a library analysis to copy, an own analysis to shape, save,
// delete or send to the company library), the new-component dialog and the
// company library. Registers tabAnalisa, and dialogRincianHarga: the
// breakdown of a lump-sum component that the "Harga dasar" tab opens
// (analisa-rincian.js).
//
// Nothing here counts for the estimate: the editor's sums are a preview
// while the user types; after every change the tab asks the server again.
// Every text from the server or a user enters the page as text (h), never
// as markup.

const URUT_JENIS = { A: 0, B: 1, C: 2 };
const lencanaBelumHarga = () => h('span', { class: 'lencana warn' }, 'belum berharga');
const TEKS_KOEF = 'Koefisien harus angka 0 atau lebih.';
const bacaKoef = (inp) => angkaIsian(inp, 'Koefisien', { wajib: true, min: 0, teks: TEKS_KOEF });

// Filter and search text of the tab, kept per project across redraws (the
// revision watch redraws the frame when someone else changes the project).
const SARING = new Map();

/* ------------------------------------------------------------------ */
/* The "Analisa" tab                                                    */
/* ------------------------------------------------------------------ */
async function tabAnalisa(badan) {
  const pr = (P && P.proyek) || {};
  const proyekId = pr.id;
  const bacaSaja = BACA_SAJA;
  const saring = SARING.get(proyekId) || { filter: 'semua', cari: '' };
  SARING.set(proyekId, saring);
  const T = {
    proyekId, bacaSaja, daftar: [], oh: angkaAtau0(pr.oh), rhs: angkaAtau0(pr.rhs),
    // Loads may overlap (a save while the previous one still reloads);
    // only the last one started draws, so an older answer never stands
    // over a newer one.
    nomorMuat: 0,
    muatUlang: async () => {
      const nomor = ++T.nomorMuat;
      const [d, rab] = await Promise.all([
        api('analisa.daftar', { proyek_id: proyekId }),
        api('proyek.hitung', { id: proyekId }).catch(() => null),
      ]);
      if (nomor !== T.nomorMuat) return;
      pakaiRab(proyekId, rab);
      T.daftar = Array.isArray(d) ? d : [];
      // The rows in view stay in view, drawn.
      gambarUlangDiTempat(gambarDaftar);
    },
  };

  badan.gantiIsi(h('p', { class: 'redup' }, 'Memuat…'));
  try {
    const d = await api('analisa.daftar', { proyek_id: proyekId });
    T.daftar = Array.isArray(d) ? d : [];
  } catch (e) {
    if (e.sesi) return;
    badan.gantiIsi(h('div', { class: 'kartu kosong' }, h('p', {}, e.message || String(e))));
    return;
  }

  const seg = h('div', { class: 'seg', role: 'group', 'aria-label': 'Sumber analisa' });
  const cari = h('input', {
    // The data attribute lets a redraw by the revision watch give the focus back.
    class: 'isian cari', type: 'search', placeholder: 'Cari analisa…', 'aria-label': 'Cari analisa', value: saring.cari, 'data-cari': 'analisa',
    oninput: () => { saring.cari = cari.value; gambarDaftar(); },
  });
  const tempatDaftar = h('div', { id: 'daftar-analisa' });
  badan.gantiIsi(
    h('div', { class: 'baris alat-analisa' }, seg, cari, h('span', { class: 'spasi' }),
      bacaSaja ? null : h('button', { class: 'btn', type: 'button', onclick: () => dialogPustaka(T) }, 'Ambil dari pustaka perusahaan'),
      bacaSaja ? null : h('button', { class: 'btn utama', type: 'button', onclick: () => bukaEditor(T, null) }, '+ Analisa baru')),
    h('p', { class: 'redup kecil' }, 'Semua analisa harga satuan yang ada di proyek ini. AHSP PUPR tidak bisa diubah — salin dulu menjadi analisa sendiri. Analisa sendiri bisa disimpan ke pustaka perusahaan untuk dipakai di proyek lain.'),
    tempatDaftar);

  function gambarDaftar() {
    const semua = T.daftar;
    const jPupr = semua.filter((a) => a.sumber === 'pupr').length;
    const pilih = (f, label) => h('button', {
      type: 'button', class: saring.filter === f ? 'on' : null, 'aria-pressed': saring.filter === f ? 'true' : 'false', 'data-saring': f,
      onclick: () => { saring.filter = f; gambarDaftar(); },
    }, label);
    seg.gantiIsi(
      pilih('semua', 'Semua (' + semua.length + ')'),
      pilih('pupr', 'AHSP PUPR (' + jPupr + ')'),
      pilih('sendiri', 'Analisa sendiri & perusahaan (' + (semua.length - jPupr) + ')'));
    const q = saring.cari.trim().toLowerCase();
    const tampil = semua.filter((a) => (saring.filter === 'semua' || (saring.filter === 'pupr') === (a.sumber === 'pupr'))
      && (!q || (String(a.kode ?? '') + ' ' + String(a.uraian ?? '')).toLowerCase().includes(q)));
    if (!tampil.length) {
      tempatDaftar.gantiIsi(h('div', { class: 'kartu kosong', id: 'analisa-kosong' },
        h('b', {}, semua.length ? 'Tidak ada yang cocok' : 'Belum ada analisa'),
        h('p', {}, 'Analisa muncul di sini saat pekerjaan ditambahkan ke RAB, atau buat analisa sendiri.')));
      return;
    }
    tempatDaftar.gantiIsi(h('table', { class: 'tbl tbl-kartu tbl-analisa', id: 'tabel-analisa' },
      h('thead', {}, h('tr', {}, h('th', {}, 'Kode'), h('th', {}, 'Uraian'), h('th', {}, 'Satuan'), h('th', {}, 'Sumber'),
        h('th', { class: 'n' }, 'Harga satuan'), h('th', { class: 'n' }, 'Dipakai di'))),
      h('tbody', {}, daftarBertahap(tampil, barisAnalisa, { teks: teksAnalisa }).isi)));
  }
  // The analyses drawn in slices as they come into view (a large project
  // holds thousands); what a row not drawn yet shows is in the page for the
  // browser's find.
  const dipakaiTeks = (a) => (a.dipakai > 0 ? a.dipakai + ' pekerjaan' : '—');
  const barisAnalisa = (a) => h('tr', {
    tabindex: '0', 'data-kode': a.kode,
    onclick: () => bukaEditor(T, a.kode),
    onkeydown: (e) => { if (e.key === 'Enter') { e.preventDefault(); bukaEditor(T, a.kode); } },
  },
  h('td', { class: 'kode', 'data-l': 'Kode' }, a.kode ?? ''),
  h('td', { 'data-l': 'Uraian' }, a.uraian ?? '',
    a.asal ? h('div', { class: 'kecil redup' }, 'disalin dari ', a.asal) : null),
  h('td', { 'data-l': 'Satuan' }, a.satuan ?? ''),
  h('td', { 'data-l': 'Sumber' }, lencanaSumber(a.sumber)),
  h('td', { class: 'n', 'data-l': 'Harga satuan' }, rp2(a.hs),
    a.lengkap ? null : h('div', {}, h('span', { class: 'lencana warn' }, 'ada komponen tanpa harga'))),
  h('td', { class: 'n', 'data-l': 'Dipakai di' }, dipakaiTeks(a)));
  const teksAnalisa = (a) => [a.kode, a.uraian, a.asal ? 'disalin dari ' + a.asal : '', a.satuan, rp2(a.hs),
    a.lengkap ? '' : 'ada komponen tanpa harga', dipakaiTeks(a)].map((v) => v ?? '').join(' ');
  gambarDaftar();
}

/* ------------------------------------------------------------------ */
/* The analysis editor                                                  */
/* ------------------------------------------------------------------ */
async function bukaEditor(T, kode) {
  const baru = !kode;
  let a, dipakai = 0;
  if (baru) {
    a = { kode: null, uraian: '', satuan: '', sumber: 'proyek', asal: null, komponen: [] };
  } else {
    try {
      const [r, d] = await coba(() => Promise.all([
        api('ahsp.rinci', { proyek_id: T.proyekId, kode }),
        api('analisa.daftar', { proyek_id: T.proyekId }),
      ]));
      a = r;
      const baris = (Array.isArray(d) ? d : []).find((x) => x.kode === kode);
      dipakai = baris ? angkaAtau0(baris.dipakai) : 0;
    } catch { return; }
  }
  const oh = typeof a.oh_persen === 'number' ? a.oh_persen : T.oh;
  const rhs = typeof a.rhs === 'number' ? a.rhs : T.rhs;
  const pustaka = a.sumber === 'pupr';
  const terkunci = pustaka || T.bacaSaja;

  let nomor = 0;
  const dariServer = (k) => ({
    kode: k.kode, nama: k.nama ?? '', satuan: k.satuan ?? '', jenis: k.jenis ?? '', harga: angkaAtau0(k.harga),
    koef: angkaAtau0(k.koef), urutan: nomor++,
  });
  let komponen = (a.komponen || []).map(dariServer);
  const urutkan = () => {
    const rank = (j) => (Object.hasOwn(URUT_JENIS, j) ? URUT_JENIS[j] : 3);
    komponen.sort((x, y) => (rank(x.jenis) - rank(y.jenis)) || (x.urutan - y.urutan));
  };

  const galatEl = h('div', { class: 'galat-form', role: 'alert', hidden: true });
  const uraian = h('input', {
    class: 'isian', name: 'uraian', type: 'text', value: a.uraian ?? '', disabled: terkunci,
    placeholder: 'mis. Pemasangan waterproofing membran bakar dak beton',
  });
  const satuan = h('input', {
    class: 'isian pendek', name: 'satuan', type: 'text', value: a.satuan ?? '', disabled: terkunci, placeholder: 'm2',
  });
  const alihkan = h('input', { type: 'checkbox', name: 'alihkan', checked: dipakai > 0 });

  const kepala = h('div', { class: 'baris kepala-analisa' },
    baru ? h('span', { class: 'redup' }, 'Kode diberikan otomatis (AS.nnn)') : h('b', { class: 'kode' }, a.kode ?? ''),
    lencanaSumber(a.sumber),
    a.asal ? h('span', { class: 'redup' }, 'disalin dari ', a.asal) : null,
    dipakai > 0 ? h('span', { class: 'redup' }, '· dipakai di ' + dipakai + ' pekerjaan') : null);

  const badanTabel = h('tbody');
  const ringkas = h('table', { class: 'rekap-analisa', id: 'rekap-analisa' });
  const hasilCari = h('div', { class: 'hasil-komponen', id: 'hasil-komponen', hidden: true });
  let waktuCari = null, nomorCari = 0;
  const cariKomp = terkunci ? null : h('input', {
    class: 'isian', type: 'search', name: 'cari-komponen', 'aria-label': 'Cari komponen', autocomplete: 'off',
    placeholder: 'Cari komponen: pekerja, semen, molen, kode M.0134…',
    oninput: () => { clearTimeout(waktuCari); waktuCari = setTimeout(jalankanCari, 180); },
    onfocus: () => { if (!hasilCari.childNodes.length) jalankanCari(); },
  });

  function jumlahDasar() { return komponen.reduce((s, k) => s + k.koef * k.harga, 0); }
  function gambarRingkas() {
    const dasar = jumlahDasar();
    let hs = dasar * (1 + oh / 100);
    if (rhs > 0) hs = Math.round(hs / rhs) * rhs;
    ringkas.gantiIsi(h('tbody', {},
      h('tr', {}, h('td', {}, 'Jumlah upah, bahan, alat'), h('td', { class: 'n', 'data-rekap': 'dasar' }, rp2(dasar))),
      h('tr', {}, h('td', {}, 'Biaya umum dan keuntungan ' + ang(oh, 2) + '%'), h('td', { class: 'n', 'data-rekap': 'oh' }, rp2(dasar * oh / 100))),
      h('tr', { class: 'total' }, h('td', {}, 'Harga satuan pekerjaan'), h('td', { class: 'n', 'data-rekap': 'hs' }, rp2(hs)))));
  }
  function gambarTabel() {
    urutkan();
    if (!komponen.length) {
      badanTabel.gantiIsi(h('tr', {}, h('td', { colspan: '8', class: 'redup' },
        terkunci ? 'Analisa ini belum punya komponen.' : 'Belum ada komponen. Cari komponen di bawah untuk menambahkannya.')));
      gambarRingkas();
      return;
    }
    badanTabel.gantiIsi(...komponen.map((k) => {
      const jumlah = h('td', { class: 'n', 'data-l': 'Jumlah' }, rp2(k.koef * k.harga));
      const koef = h('input', {
        class: 'isian koef', type: 'text', inputmode: 'decimal', value: angKoef(k.koef, 0), disabled: terkunci,
        'aria-label': 'Koefisien ' + (k.nama || k.kode), 'data-koef': k.kode,
        // A refused coefficient keeps its text and the focus; the
        // analysis cannot be saved until it is mended.
        onchange: () => {
          let n;
          try { n = bacaKoef(koef); } catch (e) { tulisGalat(galatEl, e); return; }
          sembunyikan(galatEl);
          k.koef = n;
          koef.value = angKoef(n, 0);
          jumlah.textContent = rp2(k.koef * k.harga);
          gambarRingkas();
        },
      });
      return h('tr', { 'data-komponen': k.kode },
        h('td', { 'data-l': 'Jenis' }, JKOMP[k.jenis] || k.jenis),
        h('td', { class: 'kode', 'data-l': 'Kode' }, k.kode),
        h('td', { 'data-l': 'Komponen' }, k.nama),
        h('td', { 'data-l': 'Satuan' }, k.satuan),
        h('td', { class: 'n', 'data-l': 'Koefisien' }, koef),
        h('td', { class: 'n', 'data-l': 'Harga' }, k.harga > 0 ? rp2(k.harga) : lencanaBelumHarga()),
        jumlah,
        h('td', { class: 'aksi' }, terkunci ? null : h('button', {
          class: 'ikon-btn', type: 'button', title: 'Hapus komponen', 'aria-label': 'Hapus komponen',
          onclick: () => { komponen = komponen.filter((x) => x !== k); gambarTabel(); },
        }, '✕')));
    }));
    gambarRingkas();
  }
  function fokusKoef(kodeK) {
    const inp = [...badanTabel.querySelectorAll('input[data-koef]')].find((x) => x.getAttribute('data-koef') === kodeK);
    if (inp) { inp.focus(); inp.select(); }
  }
  function tambahKomponen(k) {
    if (komponen.some((x) => x.kode === k.kode)) {
      galatEl.textContent = 'Komponen ini sudah ada di analisa.';
      galatEl.hidden = false;
      return false;
    }
    sembunyikan(galatEl);
    komponen.push(dariServer({ ...k, koef: 0 }));
    gambarTabel();
    fokusKoef(k.kode);
    return true;
  }
  async function jalankanCari() {
    const nomorIni = ++nomorCari;
    let r;
    try {
      r = await api('komponen.cari', { proyek_id: T.proyekId, q: cariKomp.value, batas: 40 });
    } catch (e) {
      if (nomorIni === nomorCari) tulisGalat(galatEl, e);
      return;
    }
    if (nomorIni !== nomorCari || !cariKomp.isConnected) return;
    const daftar = (r && Array.isArray(r.hasil)) ? r.hasil : [];
    const jumlah = angkaAtau0(r && r.jumlah);
    hasilCari.gantiIsi(
      ...daftar.map((k) => h('button', {
        class: 'butir-komponen', type: 'button', 'data-kode': k.kode,
        onclick: () => {
          if (!tambahKomponen(k)) return;
          // A search still waiting for its keystroke pause must not reopen the list.
          clearTimeout(waktuCari);
          nomorCari++;
          hasilCari.gantiIsi();
          hasilCari.hidden = true;
          cariKomp.value = '';
          fokusKoef(k.kode);
        },
      },
      h('span', { class: 'kode' }, k.kode ?? ''),
      h('span', { class: 'nama' }, k.nama ?? '',
        k.sumber === 'perusahaan' ? [' ', h('span', { class: 'lencana ungu' }, 'perusahaan')] : null,
        k.sumber === 'sendiri' ? [' ', h('span', { class: 'lencana ok' }, 'buatan sendiri')] : null),
      h('span', { class: 'redup' }, k.satuan ?? ''),
      h('span', { class: 'n' }, angkaAtau0(k.harga) > 0 ? rp2(k.harga) : '—'))),
      h('div', { class: 'kecil redup jumlah-cari' }, jumlah + ' komponen' + (jumlah > daftar.length ? ' — persempit pencarian' : '')));
    hasilCari.hidden = false;
  }
  async function komponenBaru() {
    const nama = h('input', { type: 'text', placeholder: 'mis. Membran bakar 3 mm merek X' });
    const sat = h('input', { type: 'text', placeholder: 'm2' });
    const jenis = pilihan('jenis', Object.entries(JKOMP), 'B');
    const harga = isianRp('harga', '', { placeholder: '0' });
    const kePustaka = h('input', { type: 'checkbox', name: 'ke_pustaka' });
    const hasil = await formDialog('Komponen baru', [
      { nama: 'nama', label: 'Nama', el: nama },
      { nama: 'satuan', label: 'Satuan', el: sat },
      { nama: 'jenis', label: 'Jenis', el: jenis },
      { nama: 'harga', label: 'Harga (Rp)', el: harga },
      { nama: '_pustaka', label: '', el: h('label', { class: 'centang' }, kePustaka, ' Simpan juga ke pustaka perusahaan (bisa dipakai di proyek lain)') },
    ], 'Tambahkan', false, async (v) => {
      const args = { proyek_id: T.proyekId, nama: v.nama, satuan: v.satuan, jenis: v.jenis, ke_pustaka: kePustaka.checked };
      // The server would take an unreadable price as 0 without a word.
      const n = angkaIsian(harga, 'Harga');
      if (n !== undefined) args.harga = n;
      const r = await api('komponen.buat', args);
      let baris = null;
      try {
        const d = await api('harga.daftar', { proyek_id: T.proyekId });
        baris = ((d && d.harga) || []).find((x) => x.kode === r.kode) || null;
      } catch { /* the component exists; what was typed stands in for its row */ }
      return baris || { kode: r.kode, nama: v.nama.trim(), satuan: v.satuan.trim(), jenis: v.jenis, harga: args.harga || 0 };
    });
    if (hasil && hasil.kode) tambahKomponen(hasil);
  }

  // Every coefficient field is read again before a save: one left refused
  // stops the save (the field has the focus and the error shows).
  const isiKomponen = () => {
    for (const inp of badanTabel.querySelectorAll('input[data-koef]')) bacaKoef(inp);
    return komponen.map((k) => ({ kode: k.kode, koef: k.koef }));
  };
  const simpanUbah = () => api('analisa.ubah', {
    proyek_id: T.proyekId, kode: a.kode, uraian: uraian.value, satuan: satuan.value, komponen: isiKomponen(),
  });
  let sibuk = false;
  // One press at a time: a second press while the server answers is ignored.
  const tekan = (kerja) => async (tutup) => {
    if (sibuk) return;
    sibuk = true;
    sembunyikan(galatEl);
    try { await kerja(tutup); } catch (e) { tulisGalat(galatEl, e); } finally { sibuk = false; }
  };
  const muatUlangTab = () => T.muatUlang().catch((e) => { if (!e.sesi) pesan(e.message, true); });

  let tombol;
  if (T.bacaSaja) {
    tombol = [{ label: 'Tutup', aksi: (t) => t() }];
  } else if (pustaka) {
    tombol = [
      { label: 'Tutup', aksi: (t) => t() },
      {
        label: 'Salin jadi analisa sendiri', kelas: 'utama', aksi: tekan(async (tutup) => {
          const r = await api('analisa.buat', { proyek_id: T.proyekId, dari: a.kode, alihkan: alihkan.checked });
          tutup();
          const n = angkaAtau0(r.dialihkan);
          pesan('Disalin menjadi ' + r.kode + (n > 0 ? ', ' + n + ' pekerjaan dialihkan ke salinan.' : '.'));
          await muatUlangTab();
          bukaEditor(T, r.kode);
        }),
      },
    ];
  } else {
    tombol = [];
    if (!baru && dipakai === 0) {
      tombol.push({
        label: 'Hapus', kelas: 'bahaya', aksi: tekan(async (tutup) => {
          if (!(await konfirmasi('Hapus analisa?', 'Analisa ' + a.kode + ' akan dihapus dari proyek ini.'))) return;
          await api('analisa.hapus', { proyek_id: T.proyekId, kode: a.kode });
          tutup();
          pesan('Analisa dihapus.');
          await muatUlangTab();
        }),
      });
    }
    if (!baru) {
      tombol.push({
        label: 'Simpan ke pustaka perusahaan', aksi: tekan(async () => {
          await simpanUbah();
          const r = await api('analisa.ke_pustaka', { proyek_id: T.proyekId, kode: a.kode });
          // Components made in this project move into the library under a
          // new code; the editor takes the new codes so that a later save
          // does not name components the project no longer has. The message
          // comes once the editor stands ready: a press of "Simpan" that
          // follows it is not ignored as a second press.
          try {
            const b = await api('ahsp.rinci', { proyek_id: T.proyekId, kode: a.kode });
            komponen = (b.komponen || []).map(dariServer);
            gambarTabel();
          } catch (e) { tulisGalat(galatEl, e); }
          pesan('Disimpan ke pustaka perusahaan sebagai ' + r.kode + '.');
          // The editor is done: the list behind it reloads without
          // holding the buttons, so a press of "Simpan" now is not lost.
          muatUlangTab();
        }),
      });
    }
    tombol.push({ label: 'Batal', aksi: (t) => t() });
    tombol.push(baru
      ? {
        label: 'Buat analisa', kelas: 'utama', aksi: tekan(async (tutup) => {
          const r = await api('analisa.buat', { proyek_id: T.proyekId, uraian: uraian.value, satuan: satuan.value, komponen: isiKomponen() });
          tutup();
          pesan('Analisa ' + r.kode + ' dibuat. Tambahkan ke RAB lewat "+ Tambah pekerjaan".');
          await muatUlangTab();
        }),
      }
      : {
        label: 'Simpan', kelas: 'utama', aksi: tekan(async (tutup) => {
          await simpanUbah();
          tutup();
          pesan('Analisa disimpan.');
          await muatUlangTab();
        }),
      });
  }

  const isi = [
    kepala,
    pustaka && !T.bacaSaja ? h('div', { class: 'peringatan' },
      h('div', {}, 'AHSP PUPR tidak bisa diubah. Salin menjadi analisa sendiri untuk mengubah koefisien atau komponen.'),
      h('label', { class: 'centang' }, alihkan, ' ', dipakai > 0 ? 'alihkan ' + dipakai + ' pekerjaan ke salinan' : 'alihkan pekerjaan')) : null,
    h('div', { class: 'form', style: 'margin:12px 0' },
      h('label', { class: 'l' }, 'Uraian pekerjaan'), uraian,
      h('label', { class: 'l' }, 'Satuan'), satuan),
    h('div', { class: 'gulir-komponen' }, h('table', { class: 'tbl tbl-kartu tbl-komp', id: 'tabel-komponen' },
      h('thead', {}, h('tr', {}, h('th', {}, 'Jenis'), h('th', {}, 'Kode'), h('th', {}, 'Komponen'), h('th', {}, 'Satuan'),
        h('th', { class: 'n' }, 'Koefisien'), h('th', { class: 'n' }, 'Harga'), h('th', { class: 'n' }, 'Jumlah'), h('th', {}, ''))),
      badanTabel)),
    terkunci ? null : h('div', { class: 'tambah-komponen' },
      h('div', { class: 'baris' }, h('div', { class: 'isi-cari' }, cariKomp),
        h('button', { class: 'btn', type: 'button', onclick: () => komponenBaru() }, 'Komponen baru…')),
      hasilCari),
    ringkas,
    galatEl,
  ];
  gambarTabel();
  dialog({ judul: baru ? 'Analisa baru' : (a.uraian || a.kode || ''), isi, tombol, lebar: true }).el.classList.add('dialog-analisa');
}

/* ------------------------------------------------------------------ */
/* The company library                                                  */
/* ------------------------------------------------------------------ */
async function dialogPustaka(T) {
  let daftar, ada;
  try {
    const [p, d] = await coba(() => Promise.all([api('pustaka.daftar', {}), api('analisa.daftar', { proyek_id: T.proyekId })]));
    daftar = Array.isArray(p) ? p : [];
    ada = new Set((Array.isArray(d) ? d : []).map((x) => x.kode));
  } catch { return; }
  const sel = (x) => {
    if (ada.has(x.kode)) return h('span', { class: 'lencana' }, 'sudah ada');
    const b = h('button', {
      class: 'btn kecil utama', type: 'button', onclick: async () => {
        b.disabled = true;
        try {
          await coba(() => api('analisa.ambil', { proyek_id: T.proyekId, kode: x.kode }));
        } catch { b.disabled = false; return; }
        ada.add(x.kode);
        b.replaceWith(h('span', { class: 'lencana ok' }, 'diambil'));
        T.muatUlang().catch((e) => { if (!e.sesi) pesan(e.message, true); });
      },
    }, 'Ambil');
    return b;
  };
  const isi = daftar.length
    ? h('table', { class: 'tbl tbl-kartu', id: 'tabel-pustaka' },
      h('thead', {}, h('tr', {}, h('th', {}, 'Kode'), h('th', {}, 'Uraian'), h('th', {}, 'Satuan'), h('th', { class: 'n' }, 'Komponen'), h('th', {}, ''))),
      h('tbody', {}, daftar.map((x) => h('tr', { 'data-kode': x.kode },
        h('td', { class: 'kode', 'data-l': 'Kode' }, x.kode ?? ''),
        h('td', { 'data-l': 'Uraian' }, x.uraian ?? '', x.asal ? h('div', { class: 'kecil redup' }, 'asal ', x.asal) : null),
        h('td', { 'data-l': 'Satuan' }, x.satuan ?? ''),
        h('td', { class: 'n', 'data-l': 'Komponen' }, String(angkaAtau0(x.komponen))),
        h('td', { class: 'aksi' }, sel(x))))))
    : h('div', { class: 'kartu kosong' }, h('b', {}, 'Pustaka perusahaan masih kosong'),
      h('p', {}, 'Buka analisa sendiri lalu pilih "Simpan ke pustaka perusahaan" agar bisa dipakai di proyek lain.'));
  dialog({ judul: 'Pustaka analisa perusahaan', isi, tombol: [{ label: 'Tutup', aksi: (t) => t() }], lebar: true });
}

Object.assign(LAYAR, { tabAnalisa, dialogRincianHarga });
