// ---- Company accounting ------------------------------------------------------------
import { boleh } from '../inti/sesi.js';
import { hariIni10, rp, rp2, tglID, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { nomorBaru } from '../inti/luring.js';
import { bilahTab, kartuHP, kotakTabel, tampakkanTabAktif } from '../inti/potongan.js';
import { dialog, formDialog, kirimForm, pilihan, tanyaKirim } from '../inti/dialog.js';
import { isianRp } from '../inti/isian.js';
import { halamanUmum, LAYAR } from '../inti/rute.js';

// The company ledger page: balance sheet, profit and loss, trial balance,
// the derived journal with the manual journals, and the fixed assets with
// their depreciation. Every figure is the server's; the page only lays
// them out. Registers halamanAkuntansi.

const TAB = [['neraca', 'Neraca'], ['labarugi', 'Laba rugi'], ['neracasaldo', 'Neraca saldo'], ['jurnal', 'Jurnal'], ['aset', 'Aset & penyusutan']];
const angka = (x) => (typeof x === 'number' && Number.isFinite(x) ? x : 0);
const uang = (x) => rp2(angka(x));
const kodeSaja = (k) => String(k ?? '').split(':')[0];
const tglSah = (s) => typeof s === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(s);
const bolehIsi = () => boleh('kas', 'I');

// The page's state lives in the address: #/akuntansi?dari=…&sd=…&tab=…
function parameter() {
  const u = new URLSearchParams(location.hash.split('?')[1] || '');
  const sd = tglSah(u.get('sd')) ? u.get('sd') : hariIni10();
  const dari = tglSah(u.get('dari')) ? u.get('dari') : sd.slice(0, 4) + '-01-01';
  const tab = TAB.some(([k]) => k === u.get('tab')) ? u.get('tab') : 'neraca';
  return { dari, sd, tab };
}
const alamat = (p) => '#/akuntansi?' + new URLSearchParams({ dari: p.dari, sd: p.sd, tab: p.tab }).toString();

async function halamanAkuntansi() {
  if (!boleh('kas', 'L')) {
    halamanUmum('Akuntansi', h('div', { class: 'kartu kosong' }, 'Peran Anda tidak berhak melihat akuntansi (bagian Kas).'));
    return;
  }
  const p = parameter();
  const asal = location.hash;
  const tanggal = (kunci) => h('input', {
    class: 'isian', type: 'date', value: p[kunci], 'aria-label': kunci === 'dari' ? 'Dari tanggal' : 'Sampai tanggal',
    onchange: (e) => { if (tglSah(e.target.value)) location.hash = alamat({ ...p, [kunci]: e.target.value }); },
  });
  const badan = h('div', { class: 'akun-badan' }, h('p', { class: 'redup' }, 'Memuat…'));
  halamanUmum('Akuntansi perusahaan', [
    h('div', { class: 'baris akun-alat' }, h('label', { class: 'baris' }, 'Dari ', tanggal('dari')), h('label', { class: 'baris' }, 's.d. ', tanggal('sd')),
      h('span', { class: 'spasi' }), h('button', { class: 'btn', type: 'button', onclick: () => window.print() }, 'Cetak')),
    bilahTab(TAB.map(([k, label]) => h('a', { href: alamat({ ...p, tab: k }), class: k === p.tab ? 'aktif' : null }, label)), 'akun-tab'),
    badan,
  ]);
  tampakkanTabAktif(document.querySelector('.akun-tab'));
  let lap, tambahan;
  try {
    [lap, tambahan] = await coba(() => Promise.all([
      api('akun.laporan', { dari: p.dari, sd: p.sd, jenis: p.tab === 'jurnal' ? 'jurnal' : '' }),
      p.tab === 'aset' ? api('akun.aset_daftar', { sd: p.sd }) : p.tab === 'jurnal' ? api('akun.jurnal_daftar', {}) : null,
    ]));
  } catch (e) {
    if (location.hash === asal) badan.gantiIsi(h('div', { class: 'info-merah' }, e.message || String(e)));
    return;
  }
  if (location.hash !== asal || !badan.isConnected) return;
  const ulang = () => halamanAkuntansi();
  const isi = p.tab === 'labarugi' ? tabLabaRugi(lap)
    : p.tab === 'neracasaldo' ? tabNeracaSaldo(lap)
      : p.tab === 'jurnal' ? tabJurnal(lap, tambahan, ulang)
        : p.tab === 'aset' ? tabAset(tambahan, ulang)
          : tabNeraca(lap);
  const imbang = Array.isArray(lap.tidak_imbang) && lap.tidak_imbang.length
    ? h('div', { class: 'peringatan' }, 'Entri tidak seimbang: ' + lap.tidak_imbang.join('; ')) : null;
  badan.gantiIsi(...[imbang, isi, h('p', { class: 'kecil redup akun-ket' }, lap.keterangan || '')].filter(Boolean));
}

// One table of account rows with their balance, plus total rows.
function tabelSaldo(baris, kaki = []) {
  return kotakTabel(h('table', { class: 'tbl akun-saldo' },
    h('tbody', {},
      (baris || []).map((b) => h('tr', {}, h('td', { class: 'kode' }, kodeSaja(b.akun)), h('td', {}, b.nama || ''), h('td', { class: 'n' }, uang(b.saldo)))),
      kaki.map(([kode, label, nilai, kelas]) => h('tr', { class: kelas || 'jumlah' }, h('td', { class: 'kode' }, kode), h('td', {}, label), h('td', { class: 'n' }, uang(nilai)))))), { kolomTetap: false });
}

function tabNeraca(lap) {
  const n = lap.neraca || {};
  return h('div', {},
    h('div', { class: 'akun-neraca' },
      h('div', { class: 'kartu pad' }, h('h2', {}, 'Aset'), tabelSaldo(n.aset, [['', 'Jumlah aset', n.total_aset]])),
      h('div', { class: 'kartu pad' }, h('h2', {}, 'Kewajiban & ekuitas'),
        tabelSaldo(n.kewajiban, [['', 'Jumlah kewajiban', n.total_kewajiban]]),
        tabelSaldo(n.ekuitas, [['3-9000', 'Laba ditahan & laba berjalan (dari jurnal)', n.laba_berjalan, 'biasa'], ['', 'Jumlah ekuitas', n.total_ekuitas]]))),
    n.seimbang
      ? h('p', { class: 'akun-seimbang ok' }, '✓ Neraca seimbang (aset = kewajiban + ekuitas).')
      : h('p', { class: 'akun-seimbang teks-merah' }, 'Neraca tidak seimbang — periksa jurnal umum.'));
}

function tabLabaRugi(lap) {
  const lr = lap.laba_rugi || {};
  const baris = lr.baris || [];
  const laba = angka(lr.laba);
  return h('div', { class: 'kartu pad' },
    h('h2', {}, 'Laba rugi'),
    h('p', { class: 'redup' }, tglID(lap.dari) + ' s.d. ' + tglID(lap.sd)),
    tabelSaldo(baris.filter((b) => b.jenis === 'pendapatan'), [['', 'Jumlah pendapatan', lr.pendapatan]]),
    tabelSaldo(baris.filter((b) => b.jenis === 'beban'), [['', 'Jumlah beban', lr.beban], ['', laba >= 0 ? 'LABA' : 'RUGI', laba, laba >= 0 ? 'jumlah akun-laba' : 'jumlah akun-rugi']]));
}

function tabNeracaSaldo(lap) {
  const t = h('table', { class: 'tbl' },
    h('thead', {}, h('tr', {}, h('th', {}, 'Akun'), h('th', {}, 'Nama'), h('th', { class: 'n' }, 'Debet'), h('th', { class: 'n' }, 'Kredit'), h('th', { class: 'n' }, 'Saldo'))),
    h('tbody', {}, (lap.neraca_saldo || []).map((b) => h('tr', {},
      h('td', { class: 'kode' }, kodeSaja(b.akun)), h('td', {}, b.nama || ''), h('td', { class: 'n' }, uang(b.debet)), h('td', { class: 'n' }, uang(b.kredit)), h('td', { class: 'n' }, uang(b.saldo))))));
  return h('div', { class: 'kartu' }, kotakTabel(kartuHP(t)));
}

/* ------------------------------ Journal tab ------------------------------ */
function tabJurnal(lap, manual, ulang) {
  const baris = [];
  for (const e of lap.jurnal || []) {
    baris.push(h('tr', { class: 'akun-entri' }, h('td', {}, tglPendek(e.tanggal)), h('td', {}, e.sumber || ''), h('td', { colspan: 3 }, e.uraian || '')));
    for (const b of e.baris || []) {
      const kredit = angka(b.kredit) !== 0;
      baris.push(h('tr', { class: 'akun-baris' }, h('td', {}), h('td', {}),
        h('td', { style: kredit ? 'padding-left: 28px' : null }, kodeSaja(b.akun) + ' ' + (b.nama || '')),
        h('td', { class: 'n' }, angka(b.debet) !== 0 ? uang(b.debet) : ''), h('td', { class: 'n' }, kredit ? uang(b.kredit) : '')));
    }
  }
  const tabel = h('table', { class: 'tbl akun-jurnal' },
    h('thead', {}, h('tr', {}, h('th', {}, 'Tanggal'), h('th', {}, 'Sumber'), h('th', {}, 'Uraian / akun'), h('th', { class: 'n' }, 'Debet'), h('th', { class: 'n' }, 'Kredit'))),
    h('tbody', {}, baris.length ? baris : h('tr', {}, h('td', { colspan: 5, class: 'redup' }, 'Belum ada entri jurnal pada periode ini.'))));
  const daftar = (manual && manual.jurnal) || [];
  return h('div', {},
    bolehIsi() ? h('div', { class: 'baris akun-aksi' }, h('button', { class: 'btn utama', type: 'button', onclick: () => dialogJurnal(lap.akun || [], ulang) }, '+ Jurnal umum')) : null,
    h('div', { class: 'kartu' }, kotakTabel(tabel, { kolomTetap: false })),
    daftar.length ? h('details', { class: 'kartu kartu-lipat akun-manual' },
      h('summary', {}, 'Jurnal umum yang dicatat manual (' + daftar.length + ')'),
      h('div', { class: 'isi-lipat' }, daftar.map((j) => {
        const batal = j.status === 'batal';
        return h('div', { class: 'akun-ju' + (batal ? ' dibatalkan' : '') },
          h('div', { class: 'baris' }, h('b', {}, j.nomor || ''), h('span', { class: 'redup' }, tglPendek(j.tanggal)), h('span', {}, j.uraian || ''),
            h('span', { class: 'spasi' }),
            !batal && bolehIsi() ? h('button', { class: 'btn kecil bahaya', type: 'button', onclick: () => batalkan(j, ulang) }, 'Batalkan') : null),
          batal ? h('div', { class: 'kecil' }, 'Dibatalkan: ' + (j.status_catatan || '')) : null);
      }))) : null);
}

async function batalkan(j, ulang) {
  const r = await tanyaKirim('Batalkan jurnal', 'Alasan', (alasan) => api('akun.jurnal_batal', { id: j.id, alasan }));
  if (!r) return;
  ulang();
}

function dialogJurnal(bagan, ulang) {
  const tanggal = h('input', { class: 'isian', type: 'date', value: hariIni10() });
  const uraian = h('input', { class: 'isian', type: 'text', placeholder: 'mis. Setoran modal pemilik berupa kendaraan' });
  const galat = h('div', { class: 'galat-form', hidden: true });
  const badan = h('tbody', {});
  const tambahBaris = () => {
    const akun = pilihan('akun', bagan.map((a) => [a.kode, a.kode + ' ' + a.nama]), '6-1000');
    akun.setAttribute('aria-label', 'Akun');
    badan.append(h('tr', {}, h('td', {}, akun),
      h('td', {}, isianRp('debet', '', { 'aria-label': 'Debet' })), h('td', {}, isianRp('kredit', '', { 'aria-label': 'Kredit' }))));
  };
  tambahBaris();
  tambahBaris();
  const simpan = async (tutup) => {
    const j = await kirimForm(galat, () => {
      // A line left without amounts goes without its account, so the
      // server drops it instead of refusing the journal over a spare line.
      // An amount that is no number is refused here, naming its line.
      const baris = [...badan.rows].map((tr, i) => {
        const debet = angkaIsian(tr.querySelector('[name=debet]'), 'Debet baris ' + (i + 1));
        const kredit = angkaIsian(tr.querySelector('[name=kredit]'), 'Kredit baris ' + (i + 1));
        const ada = debet !== undefined || kredit !== undefined;
        return { akun: ada ? tr.querySelector('[name=akun]').value : '', debet: debet ?? '', kredit: kredit ?? '' };
      });
      return api('akun.jurnal_simpan', { id_baru: nomorBaru('ju'), tanggal: tanggal.value, uraian: uraian.value, baris });
    });
    if (!j) return;
    tutup();
    pesan('Jurnal tersimpan.');
    ulang();
  };
  dialog({
    judul: 'Jurnal umum', lebar: true,
    isi: [galat,
      h('div', { class: 'form' }, h('label', { class: 'l' }, 'Tanggal'), tanggal, h('label', { class: 'l' }, 'Uraian'), uraian),
      kotakTabel(h('table', { class: 'tbl akun-isian' },
        h('thead', {}, h('tr', {}, h('th', {}, 'Akun'), h('th', {}, 'Debet'), h('th', {}, 'Kredit'))), badan), { kolomTetap: false }),
      h('button', { class: 'btn kecil', type: 'button', onclick: () => tambahBaris() }, '+ baris')],
    tombol: [{ label: 'Batal', aksi: (t) => t() }, { label: 'Simpan', kelas: 'utama', aksi: simpan }],
  });
}

/* ------------------------------- Asset tab ------------------------------- */
function tabAset(d, ulang) {
  d = d || {};
  const kelompok = d.kelompok || [];
  const aset = d.aset || [];
  const isi = bolehIsi();
  const tabel = h('table', { class: 'tbl akun-aset' },
    h('thead', {}, h('tr', {}, ['Aset', 'Kelompok (PMK 72/2023)', 'Perolehan'].map((t) => h('th', {}, t)),
      ['Harga', 'Per bulan', 'Akumulasi s.d. ' + tglPendek(d.sd), 'Nilai buku'].map((t) => h('th', { class: 'n' }, t)), h('th', {}, ''))),
    h('tbody', {}, aset.length ? aset.map((a) => h('tr', {},
      h('td', {}, a.nama || '', a.lepas_tanggal ? h('div', { class: 'kecil redup' }, 'dilepas ' + tglPendek(a.lepas_tanggal)) : null),
      h('td', {}, (a.kelompok || '') + ' · ' + (a.umur ?? '') + ' th'),
      h('td', {}, tglPendek(a.tanggal)),
      h('td', { class: 'n' }, rp(a.harga)),
      h('td', { class: 'n' }, uang(a.per_bulan)), h('td', { class: 'n' }, uang(a.akumulasi)), h('td', { class: 'n' }, uang(a.nilai_buku)),
      h('td', {}, isi ? h('button', { class: 'btn kecil', type: 'button', onclick: () => dialogAset(kelompok, a, ulang) }, 'Ubah') : null)))
      : h('tr', {}, h('td', { colspan: 8, class: 'redup' }, 'Belum ada aset tetap. Alat milik sendiri, kendaraan, dan peralatan kantor dicatat di sini agar disusutkan otomatis.'))));
  return h('div', {},
    isi ? h('div', { class: 'baris akun-aksi' }, h('button', { class: 'btn utama', type: 'button', onclick: () => dialogAset(kelompok, null, ulang) }, '+ Aset tetap')) : null,
    h('div', { class: 'kartu' }, kotakTabel(aset.length ? kartuHP(tabel) : tabel)),
    h('p', { class: 'kecil redup' }, 'Penyusutan garis lurus mulai bulan perolehan, masa manfaat menurut PMK 72/2023; sebulan dihitung setelah bulannya lewat (dibukukan di hari terakhirnya, bulan pelepasan di hari pelepasan), sama dengan buku besar. Beli aset dengan uang perusahaan: catat kas keluar kategori "Pembelian aset tetap", lalu pilih bukti kasnya di sini.'));
}

// The vouchers that can have paid for an asset: outgoing, of the asset
// category, neither rejected nor reversed; none when the cash book cannot
// be read (the field is then typed).
async function buktiAset() {
  try {
    const r = await api('kas.rekening', {});
    const hasil = [];
    for (const rek of r.rekening || []) {
      const d = await api('kas.daftar', { rekening_id: rek.id });
      for (const k of d.kas || []) {
        if (k.arah === 'keluar' && k.kategori === 'aset' && k.status !== 'ditolak' && !k.ganti_id && k.sumber !== 'balik') hasil.push(k);
      }
    }
    return hasil;
  } catch { return null; }
}

async function dialogAset(kelompok, a, ulang) {
  const teks = (x) => (x === null || x === undefined ? '' : String(x));
  const bukti = await buktiAset();
  let kas;
  if (bukti) {
    const opsi = [['', '— tidak dibeli dari kas —'], ...bukti.map((k) => [k.id, [k.nomor || 'tanpa nomor', tglPendek(k.tanggal), rp(k.nilai), k.keterangan].filter(Boolean).join(' · ')])];
    if (a && a.kas_id && !bukti.some((k) => k.id === a.kas_id)) opsi.push([a.kas_id, a.kas_id]);
    kas = pilihan('kas_id', opsi, a ? teks(a.kas_id) : '');
  } else {
    kas = h('input', { class: 'isian', type: 'text', value: a ? teks(a.kas_id) : '' });
  }
  const medan = [
    { nama: 'nama', label: 'Nama aset', el: h('input', { class: 'isian', type: 'text', value: a ? a.nama : '' }) },
    { nama: 'kelompok', label: 'Kelompok penyusutan', el: pilihan('kelompok', kelompok.map((k) => [k.kode, k.nama]), a ? a.kelompok : '2') },
    { nama: 'tanggal', label: 'Tanggal perolehan', el: h('input', { class: 'isian', type: 'date', value: a ? a.tanggal : hariIni10() }) },
    { nama: 'harga', label: 'Harga perolehan (Rp)', el: isianRp('harga', a ? teks(a.harga) : '') },
    { nama: 'residu', label: 'Nilai sisa (Rp, biasanya 0)', el: isianRp('residu', a ? teks(a.residu) : '0') },
    { nama: 'kas_id', label: 'Nomor transaksi kas pembelian (bila dibeli dari kas)', el: kas, bantu: 'kosong = dicatat sebagai setoran modal berupa aset' },
    { nama: 'lepas_tanggal', label: 'Tanggal dijual/dilepas (bila ada)', el: h('input', { class: 'isian', type: 'date', value: a ? teks(a.lepas_tanggal) : '' }) },
  ];
  const el = (nama) => medan.find((m) => m.nama === nama).el;
  const r = await formDialog(a ? 'Ubah aset' : 'Aset tetap baru', medan, 'Simpan', false, (v) => {
    // A word in an amount never leaves the screen.
    angkaIsian(el('harga'), 'Harga perolehan', { teks: 'Harga perolehan harus angka lebih dari 0.' });
    angkaIsian(el('residu'), 'Nilai sisa');
    return api('akun.aset_simpan', a ? { ...v, id: a.id } : v);
  });
  if (!r) return;
  pesan('Aset tersimpan.');
  ulang();
}

Object.assign(LAYAR, { halamanAkuntansi });
