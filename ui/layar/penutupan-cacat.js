// ---- Closing tab: defects and their repairs ---------------------------------
import { ang, rp, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kecilkanFoto, nomorBaru } from '../inti/luring.js';
import { lencanaSt } from '../inti/potongan.js';
import { dialog, formDialog, konfirmasi, pilihan, tanya } from '../inti/dialog.js';
import { isianItemCari, isianRp, itemRab } from '../inti/isian.js';
import { adaAngka, disetujui, kartu, teks, tombol } from './penutupan-dasar.js';

// The defect cards of the closing tab: the list per phase, one defect with
// its workflow and photos before and after the repair, and the defect
// dialog. Exports kartuDaftarCacat, which the closing tab draws.
//
// Every text from the server or a user enters the page as text (h).

const STATUS_CACAT = {
  terbuka: ['Belum diperbaiki', 'warn'],
  diperbaiki: ['Diperbaiki — menunggu diperiksa', 'biru'],
  diterima: ['Diterima', 'ok'],
};

/* --------------------------------- Defects --------------------------------- */
export function kartuDaftarCacat(D, pid, F, muat) {
  const aktif = !F.arsip && !disetujui(D.fho);
  const semua = D.cacat || [];
  const blok = (fase) => {
    const daftar = semua.filter((c) => c.fase === fase);
    return daftar.length ? daftar.map((c) => kartuCacat(c, D, pid, F, aktif, muat)) : h('p', { class: 'redup' }, 'Belum ada catatan.');
  };
  return kartu('kartu-cacat',
    h('div', { class: 'baris' }, h('h3', {}, 'Daftar cacat / perbaikan'),
      h('span', { class: 'kecil redup' }, teks(D.belum_diterima) + ' belum diterima' + (D.mayor_buka ? ' · ' + D.mayor_buka + ' mayor' : '')),
      h('span', { class: 'spasi' }),
      F.periksa && aktif ? tombol('+ Catat cacat', () => dialogCacat(null, pid, F, muat), { id: 'cacat-baru' }) : null),
    h('h4', {}, 'Pemeriksaan serah terima pertama'), blok('pho'),
    disetujui(D.pho) ? [h('h4', {}, 'Masa pemeliharaan'), blok('pemeliharaan')] : null);
}

function kartuCacat(c, D, pid, F, aktif, muat) {
  const bagian = [];
  if (c.lokasi) bagian.push(teks(c.lokasi));
  if (c.pekerjaan) bagian.push(teks(c.pekerjaan));
  if (c.batas) bagian.push('batas ' + tglPendek(c.batas));
  if (c.perbaiki_tanggal) bagian.push('diperbaiki ' + tglPendek(c.perbaiki_tanggal) + ' (' + teks(c.perbaiki_oleh) + (c.perbaiki_ket ? ': ' + teks(c.perbaiki_ket) : '') + ')');
  if (c.terima_tanggal) bagian.push('diterima ' + tglPendek(c.terima_tanggal) + ' (' + teks(c.terima_oleh) + ')');
  const kirimStatus = (aksi, extra = {}) => api('penutupan.cacat_status', { id: c.id, aksi, ...extra });
  const status = async (aksi, extra = {}) => {
    try { await coba(() => kirimStatus(aksi, extra)); } catch { return; }
    muat();
  };
  // A note asked for and sent from its prompt (a refusal stays there).
  const statusCatatan = async (judul, label, aksi, kunci) => {
    const j = await tanya(judul, label, '', (t) => kirimStatus(aksi, { [kunci]: t }));
    if (j !== undefined && j !== null) muat();
  };
  const nFoto = (Number(c.foto_temuan) || 0) + (Number(c.foto_perbaikan) || 0);
  const tombolnya = [];
  if (nFoto) tombolnya.push(tombol('Foto (' + nFoto + ')', () => lihatFoto(c), { class: 'btn kecil' }));
  if (aktif && c.status !== 'diterima') {
    if (F.perbaiki) tombolnya.push(tombol('+ Foto', () => tambahFoto(c, c.status === 'terbuka' && F.periksa ? 'temuan' : 'perbaikan', muat), { class: 'btn kecil', 'data-aksi': 'foto' }));
    if (c.status === 'terbuka' && F.perbaiki) {
      tombolnya.push(tombol('Sudah diperbaiki', async () => {
        await statusCatatan('Catat sudah diperbaiki', 'Keterangan perbaikan (mis. injeksi epoksi, ganti kran)', 'perbaiki', 'keterangan');
      }, { class: 'btn kecil', 'data-aksi': 'perbaiki' }));
    }
    if (c.status === 'diperbaiki' && F.periksa) {
      tombolnya.push(tombol('Terima perbaikan', () => status('terima'), { class: 'btn kecil utama', 'data-aksi': 'terima' }));
      tombolnya.push(tombol('Belum diterima', async () => {
        await statusCatatan('Perbaikan belum diterima', 'Alasan', 'tolak', 'catatan');
      }, { class: 'btn kecil', 'data-aksi': 'tolak' }));
    }
    if (c.status === 'terbuka' && F.periksa) {
      tombolnya.push(tombol('Ubah', () => dialogCacat(c, pid, F, muat), { class: 'btn kecil', 'data-aksi': 'ubah' }));
      tombolnya.push(tombol('Hapus', async () => {
        if (!await konfirmasi('Hapus catatan cacat?', teks(c.uraian))) return;
        status('hapus');
      }, { class: 'btn kecil', 'data-aksi': 'hapus' }));
    }
  }
  let biaya = null;
  if (F.uang && adaAngka(c.biaya)) {
    let t = 'Perkiraan biaya ' + rp(c.biaya);
    if (adaAngka(c.denda) && c.denda !== 0) t += ' · denda keterlambatan ' + rp(c.denda) + ' (' + c.telat_hari + ' × 1‰ × ' + rp(c.biaya) + ')';
    biaya = h('div', { class: 'kecil' }, t);
  }
  return h('div', { class: 'kartu-cacat', 'data-id': c.id, style: 'border-top:1px solid var(--line); padding:8px 0' },
    h('div', { class: 'baris' },
      h('b', {}, (c.fase === 'pho' ? 'PHO' : 'Pml') + '-' + teks(c.nomor)),
      h('span', { class: 'lencana' + (c.tingkat === 'mayor' ? ' bahaya' : '') }, teks(c.tingkat)),
      lencanaSt(STATUS_CACAT, c.status),
      c.telat_hari ? h('span', { class: 'lencana warn' }, 'terlambat ' + c.telat_hari + ' hari') : null),
    h('div', {}, teks(c.uraian)),
    bagian.length ? h('div', { class: 'kecil redup' }, bagian.join(' · ')) : null,
    biaya,
    c.catatan ? h('div', { class: 'kecil teks-merah' }, teks(c.catatan)) : null,
    tombolnya.length ? h('div', { class: 'baris', style: 'margin-top:4px' }, tombolnya) : null);
}

async function dialogCacat(c, pid, F, muat) {
  const items = itemRab();
  const medan = [
    ['uraian', 'Uraian cacat / kekurangan', h('input', { class: 'isian', type: 'text', value: c ? teks(c.uraian) : '' })],
    ['lokasi', 'Lokasi', h('input', { class: 'isian', type: 'text', value: c ? teks(c.lokasi) : '', placeholder: 'mis. As B-3 lantai 2' })],
    ['tingkat', 'Tingkat', pilihan('tingkat', [['minor', 'Minor — boleh diperbaiki di masa pemeliharaan'], ['mayor', 'Mayor — wajib diperbaiki sebelum PHO']], c ? c.tingkat : 'minor')],
    ['batas', 'Batas perbaikan (dari PPK)', h('input', { class: 'isian', type: 'date', value: c ? teks(c.batas) : '' })],
  ];
  if (items.length) {
    // Chosen by search: a project may hold thousands of work items.
    medan.push(['item_id', 'Pekerjaan', isianItemCari({ judul: 'Pekerjaan', items, nilai: c ? c.item_id : '',
      teksAwal: c ? teks(c.pekerjaan) : '', kosong: '— (opsional) —' })]);
  }
  if (F.isiT) {
    medan.push(['biaya', 'Perkiraan biaya perbaikan (Rp)', isianRp('biaya', c && adaAngka(c.biaya) ? ang(c.biaya, 2) : ''),
      'Dasar denda keterlambatan perbaikan di masa pemeliharaan: 1‰ per hari (SSUK 78.5).']);
  }
  const r = await formDialog(c ? 'Ubah catatan no. ' + teks(c.nomor) : 'Catat cacat / kekurangan', medan, 'Simpan', false, (v) => {
    const biaya = medan.find((m) => m[0] === 'biaya');
    if (biaya) angkaIsian(biaya[2], 'Perkiraan biaya perbaikan');
    return api('penutupan.cacat_simpan', { proyek_id: pid, id: c ? c.id : nomorBaru('cct'), ...v, ...(c ? { _diubah_awal: c.diubah } : {}) });
  });
  if (r !== undefined) muat();
}

function tambahFoto(c, tahap, muat) {
  const inp = h('input', { type: 'file', accept: 'image/*', capture: 'environment', hidden: true });
  document.body.append(inp);
  setTimeout(() => inp.remove(), 60000);
  inp.addEventListener('change', async () => {
    const f = inp.files && inp.files[0];
    if (!f) return;
    let foto;
    try { foto = await kecilkanFoto(f); } catch (e) { pesan('Foto tidak terbaca: ' + (e.message || String(e)), true); return; }
    try {
      await coba(() => api('penutupan.cacat_foto', { cacat_id: c.id, id: nomorBaru('ftc'), tahap, mime: 'image/jpeg', data: foto.b64 }));
    } catch { return; }
    pesan('Foto tersimpan.');
    muat();
  });
  inp.click();
}

async function lihatFoto(c) {
  let r;
  try { r = await coba(() => api('penutupan.cacat_foto_unduh', { cacat_id: c.id })); } catch { return; }
  const foto = (r && (r.foto || r)) || [];
  const daftar = Array.isArray(foto) ? foto : [];
  dialog({
    judul: 'Foto — ' + teks(c.uraian), lebar: true,
    isi: daftar.length ? daftar.map((f) => h('figure', {},
      h('img', { class: 'foto-cacat', alt: '', src: 'data:' + (f.mime || 'image/jpeg') + ';base64,' + teks(f.data) }),
      h('figcaption', { class: 'kecil' }, f.tahap === 'temuan' ? 'Temuan' : 'Setelah perbaikan'))) : h('p', {}, 'Belum ada foto.'),
    tombol: [{ label: 'Tutup', aksi: (t) => t() }],
  });
}
