// ---- Procurement: purchase orders ----
import { boleh, teksHakLain } from '../inti/sesi.js';
import { ang, bacaAngkaID, hariIni10, rp, rp2, tglID, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kartuHP, kotakTabel, lencanaSt } from '../inti/potongan.js';
import { catatTempat, pulihkanTempat } from '../inti/tempat.js';
import { dialog, kirimForm, tanyaKirim } from '../inti/dialog.js';
import { ruteKe } from '../inti/rute.js';
import { lembar, siapCetak } from '../inti/cetak.js';
import { alamat, angka, daftar, faktorDari, jumlahBeli, pilihSatuan, teksAngka, tombol } from './pengadaan-bersama.js';

// The purchase orders of a project: the list (an order started from the
// approved request lines ticked there), the supplier dialog, the form, the
// detail with the workflow, and the printable order.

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

// The orders' page named by the address below …/pengadaan/po.
export function halamanPo(isi, pid, sub) {
  if (sub[0] === 'baru') return formPo(isi, pid, null);
  if (sub[0] && sub[1] === 'ubah') return formPo(isi, pid, sub[0]);
  if (sub[0]) return detailPo(isi, pid, sub[0]);
  return daftarPo(isi, pid);
}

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
          const a = Object.fromEntries(medan.map(([n, , el]) => [n, el.value]));
          const j = await kirimForm(galatEl, () => api('pengadaan.pemasok_simpan', a));
          if (!j) return;
          hasil = j.hasil && j.hasil.id;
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

  const kotak = h('div', { class: 'form-po', 'data-sedang-isi': '', 'data-jaga-tinggal': '' });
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
  async function simpan(ajukanJuga) {
    const j = await kirimForm(galatEl, async () => {
      // A text that is no number never goes out: the server would read it as 0.
      const nPpn = angkaIsian(ppn, 'PPN');
      const nOngkir = angkaIsian(ongkir, 'Ongkos kirim');
      for (const [inp, b, label] of angkaBaris) angkaIsian(inp, label, { teks: label + ' "' + (b.nama || '') + '" harus angka.' });
      const muatan = {
        proyek_id: pid, id: idTersimpan, tanggal: s.tanggal, pemasok_id: s.pemasok_id || null, ppn_persen: nPpn ?? 0,
        ongkir: nOngkir === undefined ? 0 : s.ongkir, syarat: s.syarat, catatan: s.catatan,
        baris: s.baris.map((b) => ({ mr_baris_id: b.mr_baris_id || null, kode: b.kode, kunci: b.kunci, nama: b.nama, satuan: b.satuan,
          satuan_beli_id: b.satuan_beli_id || null, jumlah: b.jumlah, harga: b.harga })),
      };
      const r = await api('po.simpan', muatan);
      idTersimpan = (r && r.id) || idTersimpan;
      aturPoDari(null);
      if (ajukanJuga) await api('po.status', { id: idTersimpan, aksi: 'ajukan' });
    }, { tombol: [simpanDraf, ajukan] });
    if (!j) {
      if (!galatEl.hidden) galatEl.scrollIntoView({ block: 'nearest' });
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
    h('div', { class: 'baris', id: 'po-tombol' }, b),
    st === 'diajukan' && !setujuHak ? h('p', { class: 'kecil redup', id: 'po-hak-lain' },
      'PO ini disetujui atau ditolak oleh pengguna dengan ' + teksHakLain('po', 'S') + '.') : null));
}

/* ---------------------------------------------------------------- */
/* Printable order                                                    */
/* ---------------------------------------------------------------- */
export async function halamanCetakPo(pid, id) {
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
