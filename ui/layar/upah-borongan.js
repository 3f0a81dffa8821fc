// ---- Piecework: contracts, claim page, claim workflow ----
import { ang, angkaAtau0, hariIni10, rp, rpKurang, sebutItem, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { boleh, teksHakLain } from '../inti/sesi.js';
import { angkaIsian, coba, kirimIsian, periksaAngka, pesan, tombolIsian } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { nomorBaru } from '../inti/luring.js';
import { daftarBertahap } from '../inti/daftar.js';
import { gambarUlangDiTempat, pindahBerikut } from '../inti/tempat.js';
import { formDialog, konfirmasi, pilihan, tanya } from '../inti/dialog.js';
import { isianRp } from '../inti/isian.js';
import { P } from '../inti/rute.js';
import {
  alamatKeu, alasanAksi, barisTautan, bolehBayar, dialogBayarDari, hakI, hakL, hakS, hakSetujui, jalankanAksi,
  lencanaBon, proyekBuka, tabelDaftar, tombol,
} from './upah.js';

// The "Borongan" page of the finance tab: the piecework contracts (SPK)
// with their dialog, and one piecework claim (opname) with its volumes,
// deduction and workflow. Every figure and check is the server's; these
// screens decide what is shown and which action is offered to whom. The
// rights, the workflow buttons and the paying dialog are the wage
// screen's (upah.js). Exports keuBorongan, which the Keuangan tab draws.
//
// Every text from the server or a user enters the page as text (h).

const teks = (v) => (v === null || v === undefined ? '' : String(v));
const adaAngka = (v) => typeof v === 'number' && Number.isFinite(v);

/* ---------------------------- Piecework list ---------------------------- */
export async function keuBorongan(badan, nav, sub) {
  if (sub && sub[0]) return detailOpname(badan, nav, sub[0]);
  const pid = proyekBuka().id;
  let D;
  try { D = await api('borongan.daftar', { proyek_id: pid }); } catch { return undefined; }
  if (!badan.isConnected) return undefined;
  const ulang = () => keuBorongan(badan, nav, sub);
  const daftar = (D && D.borongan) || [];
  const ubah = hakI() || hakS();
  const kartu = daftar.map((s) => {
    const item = (s.item || []).map((it) => teks(it.uraian) + ': ' + rp(it.harga) + '/' + teks(it.satuan)).join(' · ');
    const opname = s.opname || [];
    return h('div', { class: 'kartu pad kartu-spk', 'data-id': s.id },
      h('div', { class: 'baris' },
        h('b', {}, teks(s.nomor) + ' — ' + teks(s.judul)),
        h('span', { class: 'redup' }, ' ' + teks(s.rekanan) + ' · nilai ' + rp(s.nilai) + ' · prestasi ' + rp(s.prestasi) + ' · retensi ' +
          ang(s.retensi) + '% · ' + (angkaAtau0(s.pph_persen) > 0 ? 'PPh ' + ang(s.pph_persen) + '% · ' : '') +
          (s.jenis_biaya === 'subkon' ? 'subkon' : 'upah borongan') + (s.status === 'selesai' ? ' · selesai' : '')),
        h('span', { class: 'spasi' }),
        ubah ? tombol('Ubah', () => dialogBorongan(pid, ulang, s), { kelas: 'kecil tipis', 'data-aksi': 'ubah' }) : null,
        hakI() && hakL() && s.status === 'aktif' ? tombol('+ Opname', () => opnameBaru(pid, s), { kelas: 'kecil', 'data-aksi': 'opname' }) : null),
      item ? h('div', { class: 'kecil redup item-spk' }, item) : null,
      opname.length ? tabelDaftar('', ['Opname', 'Volume', 'Status', ['Bruto'], ['Tagihan']], opname.map((o) =>
        barisTautan(alamatKeu(pid, 'borongan', o.id), { 'data-id': o.id },
          h('td', {}, 'Opname ' + teks(o.nomor)),
          h('td', {}, 's.d. ' + tglPendek(o.sd)),
          h('td', {}, lencanaBon(o.status)),
          h('td', { class: 'n' }, rp(o.bruto)),
          h('td', { class: 'n' }, rp(o.tagihan)))), 'tbl-proyek tbl-opname-spk') : null);
  });
  badan.gantiIsi(
    h('div', { class: 'baris', id: 'borongan-alat', style: 'margin:10px 0' },
      h('span', { class: 'redup' }, 'SPK/SP3 borongan mandor atau subkon per satuan pekerjaan; opname dari volume laporan harian yang disetujui.'),
      h('span', { class: 'spasi' }),
      ubah ? tombol('+ SPK borongan', () => dialogBorongan(pid, ulang), { id: 'spk-baru', kelas: 'utama' }) : null),
    ...(kartu.length ? kartu : [h('div', { class: 'kartu kosong', id: 'spk-kosong' }, 'Belum ada SPK borongan.')]));
  return undefined;
}

async function opnameBaru(pid, s) {
  const id = nomorBaru('opb');
  let r;
  const sd = await tanya('Opname ' + teks(s.nomor), 'Volume s.d. tanggal (TTTT-BB-HH)', hariIni10(), async (t) => {
    r = await api('borongan.opname_buat', { borongan_id: s.id, id, sd: t });
  });
  if (sd === undefined || sd === null) return;
  location.hash = alamatKeu(pid, 'borongan', (r && r.id) || id);
}

/* --------------------------- Contract dialog --------------------------- */
async function dialogBorongan(pid, selesai, awal) {
  let pemasok;
  // Not through coba: without the supplier list the dialog simply does not open.
  try { pemasok = await api('pengadaan.pemasok'); } catch { return; }
  const daftarPemasok = Array.isArray(pemasok) ? pemasok : [];
  const lama = awal || null;
  // One id per dialog: a second save after a refusal changes the same contract.
  const id = lama ? lama.id : nomorBaru('spk');
  const harga = new Map(((lama && lama.item) || []).map((it) => [it.item_id, it.harga]));
  const baris = [];
  for (const bg of ((P && P.rab && P.rab.bagian) || [])) {
    for (const it of bg.item || []) {
      const ada = harga.has(it.id);
      const awalTeks = ada && adaAngka(harga.get(it.id)) ? ang(harga.get(it.id)) : '';
      const centang = h('input', { type: 'checkbox', checked: ada, 'data-item': it.id });
      const inp = isianRp('harga', awalTeks, {
        style: 'width:120px', placeholder: 'Rp/' + teks(it.satuan), 'aria-label': 'Harga borongan ' + teks(it.uraian), 'data-item': it.id,
      });
      baris.push({ it, centang, inp, awalTeks, el: h('div', { class: 'baris baris-item-spk' },
        h('label', { class: 'centang' }, centang, ' ' + teks(it.no) + ' ' + teks(it.uraian) + ' (' + ang(it.volume) + ' ' + teks(it.satuan) + ')'),
        h('span', { class: 'spasi' }), inp) });
    }
  }
  const kotakItem = h('div', { id: 'item-borongan', class: 'kotak-item-spk' }, baris.length ? baris.map((b) => b.el)
    : h('p', { class: 'redup' }, 'RAB proyek ini belum punya pekerjaan.'));
  // Subcontractors are the suppliers' list, added where its right allows.
  const tambahRekanan = boleh('po', 'I') ? 'tambah di Pengadaan › PO › Pemasok'
    : 'rekanan baru ditambahkan oleh pengguna dengan ' + teksHakLain('po', 'I');
  const rekanan = pilihan('rekanan_id', [['', boleh('po', 'I') ? '— pilih (' + tambahRekanan + ') —' : '— pilih —'],
    ...daftarPemasok.map((p) => [p.id, teks(p.nama)])], lama ? lama.rekanan_id : '');
  const retensi = h('input', { class: 'isian', type: 'text', inputmode: 'decimal', value: lama && angkaAtau0(lama.retensi) !== 0 ? ang(lama.retensi) : '' });
  const pphAwal = lama && angkaAtau0(lama.pph_persen) !== 0 ? ang(lama.pph_persen) : '';
  const pph = h('input', { class: 'isian', type: 'text', inputmode: 'decimal', value: pphAwal, placeholder: 'kosong = tidak dipotong' });
  const r = await formDialog(lama ? 'Ubah SPK borongan' : 'SPK / SP3 borongan baru', [
    ['nomor', 'Nomor SPK / SP3', h('input', { class: 'isian', type: 'text', value: lama ? teks(lama.nomor) : '' })],
    ['rekanan_id', 'Mandor / subkon', rekanan, 'Daftar rekanan sama dengan daftar pemasok' + (boleh('po', 'I') ? '.' : '; ' + tambahRekanan + '.')],
    ['judul', 'Pekerjaan', h('input', { class: 'isian', type: 'text', value: lama ? teks(lama.judul) : '', placeholder: 'mis. Borongan pembesian lantai 2 zona A' })],
    ['tanggal', 'Tanggal SPK', h('input', { class: 'isian', type: 'date', value: (lama && lama.tanggal) || hariIni10() })],
    ['retensi', 'Retensi (%)', retensi],
    ['pph_persen', 'PPh dipotong (%)', pph, 'Dipotong dari setiap opname dan disetor perusahaan, mis. 1,75 (PPh final jasa konstruksi); bukti potongnya diusulkan di menu Pajak.'],
    ['jenis_biaya', 'Jenis biaya', pilihan('jenis_biaya', [['upah', 'Upah borongan (tenaga)'], ['subkon', 'Subkon (tenaga + bahan)']], (lama && lama.jenis_biaya) || 'upah')],
    ['_item', 'Pekerjaan kontrak & harga borongan per satuan', kotakItem],
  ], 'Simpan SPK', true, (v) => {
    angkaIsian(retensi, 'Retensi');
    angkaIsian(pph, 'PPh dipotong');
    for (const b of baris) if (b.centang.checked) angkaIsian(b.inp, 'Harga borongan ' + teks(b.it.uraian));
    return api('borongan.simpan', {
    nomor: v.nomor, rekanan_id: v.rekanan_id, judul: v.judul, tanggal: v.tanggal, retensi: v.retensi, jenis_biaya: v.jenis_biaya,
    // A rate left as it was drawn goes as the stored number.
    pph_persen: lama && v.pph_persen.trim() === pphAwal ? angkaAtau0(lama.pph_persen) : v.pph_persen,
    proyek_id: pid, id,
    // A price left as it was drawn goes as the stored number.
    item: baris.filter((b) => b.centang.checked).map((b) => ({
      item_id: b.it.id, harga: b.inp.value.trim() === b.awalTeks && harga.has(b.it.id) ? harga.get(b.it.id) : b.inp.value,
    })),
    });
  });
  if (r === undefined) return;
  pesan('SPK borongan disimpan.');
  if (selesai) selesai();
}

/* ---------------------------- Piecework claim ---------------------------- */
async function detailOpname(badan, nav, id) {
  let O;
  try { O = await coba(() => api('borongan.opname_baca', { id })); } catch { return; }
  if (!badan.isConnected) return;
  const pr = proyekBuka();
  const pid = pr.id ?? O.proyek_id;
  O.id = O.id || id;
  const ulang = () => detailOpname(badan, nav, id);
  const edit = O.status === 'draf' && hakI() && hakL();
  const S = O.borongan || {};
  const H = O.hitung || {};
  const masalah = Array.isArray(H.masalah) ? H.masalah : [];
  const ubah = (lain) => api('borongan.opname_ubah', { id: O.id, ...lain });

  const volume = (it) => {
    const asli = angkaAtau0(it.vol_sd);
    const awalTeks = asli !== 0 ? ang(asli) : '';
    const inp = h('input', {
      class: 'isian pendek', type: 'text', inputmode: 'decimal', value: awalTeks, 'data-awal': awalTeks,
      'data-item': it.item_id, 'data-kolom': 'vol_sd', 'aria-label': 'Volume opname ' + teks(it.uraian),
    });
    let sibuk = false;
    // Enter moves on to the next row's volume at once (the redraw keeps
    // the user there).
    const simpan = async (enter) => {
      // data-simpan stays on a saved field until the redraw replaces it:
      // taking the field away fires its change event once more.
      if (sibuk || inp.hasAttribute('data-simpan')) return;
      if (inp.value.trim() === awalTeks) { if (enter) pindahBerikut(inp); return; }
      if (!periksaAngka(inp, 'Volume opname ' + sebutItem(it))) return;
      sibuk = true;
      // awal is the volume as read, not its rounded text: a volume with
      // more decimals than shown must not conflict with itself.
      const terkirim = kirimIsian(inp, awalTeks, () => ubah({
        volume: [{ item_id: it.item_id, volume: inp.value.trim(), awal: adaAngka(it.vol_sd) ? it.vol_sd : 0, keterangan: 'opname bersama' }],
      }));
      if (enter) pindahBerikut(inp);
      const ok = await terkirim;
      sibuk = false;
      if (ok) await gambarUlangDiTempat(ulang);
    };
    tombolIsian(inp, awalTeks, simpan);
    return inp;
  };

  // One row an item, drawn in slices as the table is scrolled.
  const barisItem = (it) => h('tr', { 'data-item': it.item_id },
    h('td', {}, teks(it.uraian), it.keterangan ? h('div', { class: 'kecil redup' }, teks(it.keterangan)) : null),
    h('td', { class: 'n' }, rp(it.harga) + '/' + teks(it.satuan)),
    h('td', { class: 'n' }, ang(it.vol_kontrak)),
    h('td', { class: 'n' }, ang(it.vol_lalu)),
    h('td', { class: 'n' }, edit ? volume(it) : ang(it.vol_sd)),
    h('td', { class: 'n' }, ang(it.vol_ini)),
    h('td', { class: 'n' }, rp(it.nilai_ini)));
  const teksItem = (it) => [teks(it.uraian), teks(it.keterangan), rp(it.harga) + '/' + teks(it.satuan), ang(it.vol_kontrak),
    ang(it.vol_lalu), ang(it.vol_sd), ang(it.vol_ini), rp(it.nilai_ini)].join(' ');
  const baris = [daftarBertahap(H.item || [], barisItem, { teks: teksItem }).isi];

  const potonganInp = isianRp('potongan', angkaAtau0(H.potongan) !== 0 ? ang(H.potongan) : '', { style: 'width:140px', 'aria-label': 'Potongan Rp', 'data-awal': angkaAtau0(H.potongan) !== 0 ? ang(H.potongan) : '' });
  const ketInp = h('input', { class: 'isian', type: 'text', value: teks(H.potongan_ket), placeholder: 'kasbon / material dari kontraktor', 'aria-label': 'Keterangan potongan', 'data-awal': teks(H.potongan_ket) });
  const barisRekap = (label, nilai, attr = {}) => h('tr', attr, h('td', {}, label), h('td', { class: 'n' }, nilai));
  const rekap = h('div', { class: 'kartu pad', id: 'rekap-opname-bor' },
    h('table', { class: 'tbl' }, h('tbody', {},
      barisRekap('Prestasi periode ini', rp(H.bruto)),
      barisRekap('Retensi ' + ang(H.retensi_persen) + '%', rpKurang(H.retensi)),
      barisRekap('Potongan' + (H.potongan_ket ? ' (' + teks(H.potongan_ket) + ')' : ''), rpKurang(H.potongan)),
      angkaAtau0(H.pph) !== 0 ? barisRekap('PPh dipotong ' + ang(H.pph_persen) + '%', rpKurang(H.pph), { id: 'opname-pph' }) : null,
      h('tr', { class: 'jumlah' }, h('td', {}, h('b', {}, 'Dibayar')), h('td', { class: 'n besar', id: 'opname-tagihan' }, rp(H.tagihan))))),
    h('p', { class: 'kecil redup' }, 'Terbilang: ' + teks(H.terbilang)),
    edit ? h('div', { class: 'baris', id: 'opname-potongan' },
      h('span', {}, 'Potongan Rp'), potonganInp, ketInp,
      tombol('Simpan', () => jalankanAksi(() => (angkaIsian(potonganInp, 'Potongan'), ubah({ potongan: potonganInp.value, potongan_ket: ketInp.value })), null, ulang),
        { id: 'simpan-potongan-opname', kelas: 'kecil' }),
      tombol('Isi ulang dari laporan', () => jalankanAksi(() => ubah({ isi_lapangan: 'ya' }), null, ulang),
        { id: 'opname-isi-ulang', kelas: 'kecil tipis' })) : null);

  badan.gantiIsi(...[
    h('div', { class: 'baris', id: 'opname-kepala' },
      h('a', { class: 'btn tipis', href: alamatKeu(pid, 'borongan'), id: 'opname-kembali' }, '← SPK borongan'),
      h('h2', { id: 'opname-nama', style: 'margin:6px 0' }, 'Opname ' + teks(O.nomor) + ' — ' + teks(S.nomor)), lencanaBon(O.status)),
    h('p', { class: 'redup', id: 'opname-info' }, teks(S.judul) + ' · ' + teks(S.rekanan) + ' · volume s.d. ' + tglPendek(O.sd) +
      (O.kas ? ' · dibayar ' + teks(O.kas.nomor) : '')),
    O.status_catatan ? h('div', { class: 'kotak-merah', id: 'opname-catatan-status' }, teks(O.status_catatan)) : null,
    masalah.length ? h('div', { class: 'peringatan', id: 'opname-masalah' }, masalah.map(teks).join('; ')) : null,
    h('div', { class: 'kartu' }, tabelDaftar('tabel-opname-bor',
      ['Pekerjaan', ['Harga'], ['Vol. kontrak'], ['s.d. lalu'], ['s.d. sekarang'], ['Periode ini'], ['Nilai (Rp)']], baris)),
    rekap,
    aksiOpname(O, pid, edit, ulang),
  ].filter(Boolean));
}

function aksiOpname(O, pid, edit, ulang) {
  const st = O.status;
  const status = (aksi, lain = {}) => () => api('borongan.opname_status', { id: O.id, aksi, ...lain });
  const b = [];
  if (edit) b.push(tombol('Ajukan', () => jalankanAksi(status('ajukan'), 'Opname diajukan.', ulang), { id: 'opname-ajukan', kelas: 'utama' }));
  if (st === 'diajukan' && hakI() && hakL()) b.push(tombol('Tarik ke draf', () => jalankanAksi(status('tarik'), 'Ditarik.', ulang), { id: 'opname-tarik' }));
  if (st === 'diajukan' && hakS()) {
    b.push(tombol('Tolak…', async () => {
      await alasanAksi('Tolak opname', 'Alasan', (t) => status('tolak', { catatan: t }), 'Dikembalikan ke draf.', ulang);
    }, { id: 'opname-tolak', kelas: 'bahaya' }));
  }
  if (st === 'diajukan' && hakSetujui()) {
    b.push(tombol('Setujui', () => jalankanAksi(status('setujui'), 'Opname disetujui.', ulang), { id: 'opname-setujui', kelas: 'utama' }));
  }
  if (st === 'disetujui' && bolehBayar()) {
    b.push(tombol('Catat dibayar…', async () => {
      const v = await dialogBayarDari('Bayar opname ' + teks(O.nomor) + ' ' + teks((O.borongan || {}).rekanan), (O.hitung || {}).tagihan, pid);
      if (!v) return;
      jalankanAksi(status('bayar', v), 'Pembayaran dicatat.', ulang);
    }, { id: 'opname-bayar', kelas: 'utama' }));
  }
  if (edit) {
    b.push(tombol('Hapus draf', async () => {
      if (!(await konfirmasi('Hapus opname draf', 'Opname draf dihapus.'))) return;
      try { await coba(() => api('borongan.opname_hapus', { id: O.id })); } catch { return; }
      location.hash = alamatKeu(pid, 'borongan');
    }, { id: 'opname-hapus', kelas: 'bahaya' }));
  }
  return b.length ? h('div', { class: 'baris', id: 'opname-aksi', style: 'margin:12px 0' }, b) : null;
}
