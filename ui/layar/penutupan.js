// ---- Closing tab, partial hand-over card, printed BA PHO/FHO and defect list ----
import { boleh } from '../inti/sesi.js';
import { ang, hariIni10, rp, tglID, tglPendek } from '../inti/format.js';
import { bacaanIkut, bacaanTerbaru, h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { nomorBaru } from '../inti/luring.js';
import { kartuHP, kotakTabel, lencanaSt } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { dialog, formDialog, kirimForm, konfirmasi, tanya } from '../inti/dialog.js';
import { halamanProyek, LAYAR, P, rute } from '../inti/rute.js';
import { STATUS_DOK } from './mc-dokumen.js';
import { kartuDaftarCacat } from './penutupan-cacat.js';
import { halamanCetakCacat, halamanCetakSerah } from './penutupan-cetak.js';
import { adaAngka, alamat, disetujui, kartu, teks, tombol } from './penutupan-dasar.js';
import { kartuRetensi } from './termin.js';

// The "Penutupan" tab of a contracted project: the final measurement, the
// provisional and final hand-over, the defects (penutupan-cacat.js), the
// maintenance log, the retention release (the billing screens' card) and
// the archive checklist, then the card of the parts handed over on their
// own; the printed minutes and defect list are in penutupan-cetak.js.
// Registers tabPenutupan, halamanCetakSerah and halamanCetakCacat; exports
// phoSebagian, which app.js calls when the frame has drawn the tab.
//
// Every text from the server or a user enters the page as text (h).

const STATUS_SERAH = { draf: ['Draf', ''], diajukan: ['Diajukan ke PPK', 'biru'], disetujui: ['BA ditandatangani', 'ok'] };
const FASE_TUTUP = {
  pelaksanaan: ['Pelaksanaan', ''],
  pemeliharaan: ['Masa pemeliharaan', 'biru'],
  serah_akhir: ['Serah terima akhir (FHO)', 'ok'],
  arsip: ['Selesai — diarsipkan', 'ok'],
};
const labelSt = (tabel, st) => (tabel[st] ? tabel[st][0] : teks(st));

/* ------------------------------- Closing tab ------------------------------- */
async function tabPenutupan(badan) {
  const pr = (P || {}).proyek || {};
  const pid = pr.id;
  if (pr.tahap !== 'kontrak') {
    badan.gantiIsi(h('div', { class: 'kartu kosong', id: 'tutup-belum-kontrak' }, h('b', {}, 'Penutupan proyek dimulai setelah kontrak'),
      h('p', {}, 'MC-100, serah terima, pemeliharaan, dan retensi memakai data kontrak.')));
    return true;
  }
  let D;
  const terbaru = bacaanTerbaru(badan);
  // Without the overview the partial hand-over card is left out too.
  try { D = await api('penutupan.baca', { proyek_id: pid }); } catch {
    if (terbaru()) badan.dataset.tutupGagal = '1';
    return false;
  }
  if (!terbaru()) return false;
  delete badan.dataset.tutupGagal;
  const muat = async () => { if (await tabPenutupan(badan)) await phoSebagian(badan); };
  const F = {
    isiT: boleh('termin', 'I'), setT: boleh('termin', 'S'), arsip: !!D.arsip, uang: D.uang !== false,
  };
  F.periksa = boleh('lapangan', 'S') || F.isiT;
  F.perbaiki = boleh('lapangan', 'I') || F.periksa;
  const phoOk = disetujui(D.pho);

  const atas = h('div', { class: 'baris', style: 'margin-bottom:14px', id: 'tutup-atas' },
    h('span', { class: 'lencana' + (FASE_TUTUP[D.fase] && FASE_TUTUP[D.fase][1] ? ' ' + FASE_TUTUP[D.fase][1] : ''), id: 'tutup-fase' }, labelSt(FASE_TUTUP, D.fase)),
    h('span', { class: 'kecil', id: 'tutup-fisik' }, 'Prestasi fisik terverifikasi ' + (adaAngka(D.fisik) ? ang(D.fisik, 2) + '%' : '—') +
      (adaAngka(D.fisik) && D.fisik_dasar ? ' (dari ' + D.fisik_dasar + ')' : '')),
    h('span', { class: 'spasi' }),
    h('a', { class: 'btn', href: alamat(pid, 'cetak-cacat'), id: 'tutup-cetak-cacat' }, 'Cetak daftar perbaikan'));
  const retensi = F.uang ? kartuRetensi(D, pid) : null;
  if (retensi) retensi.style.marginBottom = '14px';
  badan.gantiIsi(
    atas,
    (D.peringatan || []).map((t) => h('div', { class: 'peringatan' }, teks(t))),
    kartuMc100(D, pid, F),
    kartuSerah(D, pid, 'pho', F, muat),
    kartuDaftarCacat(D, pid, F, muat),
    phoOk ? kartuCatatan(D, pid, F, muat) : null,
    kartuSerah(D, pid, 'fho', F, muat),
    retensi,
    kartuArsip(D, pid, F, muat));
  return true;
}

function kartuMc100(D, pid, F) {
  const M = D.mc100;
  let baris = null;
  if (M) {
    let t = M.nomor ? teks(M.nomor) + ' · ' : '';
    t += adaAngka(M.berbeda) && M.berbeda !== 0
      ? M.berbeda + ' pekerjaan volume akhirnya berbeda dari kontrak — buat CCO akhir dari layar MC-100.'
      : 'Volume akhir sama dengan kontrak.';
    if (F.uang && adaAngka(M.nilai_akhir_ppn)) t += ' Nilai akhir ' + rp(M.nilai_akhir_ppn) + ' (kontrak ' + rp(M.nilai_awal_ppn) + ').';
    baris = h('p', { class: 'kecil' }, t);
  }
  return kartu('kartu-mc100',
    h('div', { class: 'baris' }, h('h3', {}, 'MC-100 (pengukuran akhir bersama)'),
      M ? lencanaSt(STATUS_DOK || {}, M.status) : h('span', { class: 'lencana' }, 'belum dibuat'),
      h('span', { class: 'spasi' }),
      h('a', { class: 'btn' + (M ? '' : ' utama'), href: alamat(pid, 'mc100'), id: 'tutup-buka-mc100' }, M ? 'Buka BA MC-100' : 'Buat / buka BA MC-100')),
    baris);
}

/* ----------------------------- Hand-over cards ----------------------------- */
function kartuSerah(D, pid, jenis, F, muat) {
  const S = D[jenis];
  const JENIS = jenis.toUpperCase();
  const judul = jenis === 'pho' ? 'Serah terima pertama (PHO)' : 'Serah terima akhir (FHO)';
  const bolehBuat = jenis === 'pho' || disetujui(D.pho);
  const id = 'kartu-' + jenis;
  if (!S) {
    return kartu(id, h('h3', {}, judul),
      h('p', {}, jenis === 'pho'
        ? 'Setelah pekerjaan selesai 100%, penyedia mengajukan permohonan tertulis; PPK memerintahkan pengawas memeriksa (SSUK 33.1–33.5).'
        : 'Setelah masa pemeliharaan berakhir, penyedia mengajukan permohonan serah terima akhir (SSUK 33.9–33.11).'),
      F.isiT && !F.arsip && bolehBuat ? tombol('Buat permohonan ' + JENIS, async () => {
        try { await coba(() => api('penutupan.serah_simpan', { proyek_id: pid, jenis, id: nomorBaru(jenis) })); } catch { return; }
        muat();
      }, { class: 'btn utama', id: 'buat-' + jenis }) : !bolehBuat ? h('p', { class: 'kecil redup' }, 'Menunggu BA PHO.') : null);
  }
  const terkunci = !F.isiT || F.arsip || S.status === 'disetujui';
  const jaminan = jenis === 'pho' && D.retensi_cara === 'jaminan' && F.uang;
  const medan = [];
  const isian = (nama, label, attr = {}, bantu) => {
    const v = S[nama];
    const el = h('input', {
      class: 'isian', type: attr.type || 'text', name: nama, disabled: terkunci, placeholder: attr.placeholder || null,
      inputmode: attr.inputmode || null, style: attr.style || null,
      value: v === null || v === undefined ? '' : attr.uang ? ang(v, 2) : String(v),
    });
    medan.push(h('label', { class: 'l' }, label), h('div', {}, el, bantu ? h('div', { class: 'bantu' }, bantu) : null));
    if (attr.inputmode) angkaMedan.push([el, attr.namaAngka || label.replace(/ \(.*\)$/, '')]);
    return el;
  };
  const angkaMedan = [];
  isian('mohon_nomor', 'Surat permohonan — nomor');
  isian('mohon_tanggal', 'Surat permohonan — tanggal', { type: 'date' });
  isian('periksa_tanggal', 'Tanggal pemeriksaan', { type: 'date' });
  if (jenis === 'pho') isian('selesai_tanggal', 'Tanggal selesai 100%', { type: 'date' }, 'Tanggal definitif pekerjaan selesai (dimuat di BA PHO; dipakai menghitung denda keterlambatan termin terakhir).');
  isian('ba_nomor', 'Nomor BA', { placeholder: 'diisi saat BA ditandatangani' });
  isian('ba_tanggal', 'Tanggal BA', { type: 'date' }, jenis === 'pho'
    ? 'Tanggal PHO = tanggal BA (SSUK 1.35); masa pemeliharaan dihitung dari sini.'
    : 'Tanggal FHO; tidak boleh sebelum masa pemeliharaan berakhir.');
  if (jenis === 'pho') {
    isian('pelihara_hari', 'Lama pemeliharaan (hari)', { inputmode: 'numeric', style: 'width:120px' },
      'Dari SSKK' + (adaAngka(D.pelihara_hari_kontrak) ? ' (tab Kontrak: ' + D.pelihara_hari_kontrak + ' hari)' : '') + '. SSUK 33.8: permanen ≥ 6 bulan, semi permanen ≥ 3 bulan.');
  }
  if (jaminan) {
    isian('jaminan_nomor', 'Jaminan pemeliharaan — nomor');
    isian('jaminan_penerbit', 'Penerbit');
    isian('jaminan_nilai', 'Nilai (Rp)', { inputmode: 'decimal', uang: true, namaAngka: 'Nilai jaminan pemeliharaan' }, '5% harga kontrak (SSUK 33.6).');
    isian('jaminan_sd', 'Berlaku s.d.', { type: 'date' }, 'Minimal PHO s.d. FHO (SSUK 63.12).');
  }
  const form = h('div', { class: 'form', 'data-jaga-tinggal': terkunci ? null : '' }, medan);
  const kumpul = () => {
    const a = { proyek_id: pid, jenis };
    for (const el of form.querySelectorAll('input[name]')) a[el.name] = el.value;
    return a;
  };
  const periksaMedan = () => { for (const [el, label] of angkaMedan) angkaIsian(el, label); };
  const simpan = () => {
    periksaMedan();
    return api('penutupan.serah_simpan', kumpul());
  };
  const aksi = async (a, pertanyaan) => {
    let r;
    const simpanDulu = !terkunci && a !== 'buka';
    // The form's own checks run before the question.
    if (simpanDulu) {
      try { periksaMedan(); } catch (e) { pesan(e.message, true); return; }
    }
    const kirim = async (catatan) => {
      if (simpanDulu) await simpan();
      r = await api('penutupan.serah_status', { id: S.id, aksi: a, catatan });
    };
    if (pertanyaan) {
      // Sent from the prompt: a refusal stays there with what was typed.
      const j = await tanya(pertanyaan, 'Catatan / alasan (tercatat)', '', kirim);
      if (j === undefined || j === null) return;
    } else {
      try { await coba(() => kirim('')); } catch { return; }
    }
    pesan([judul, labelSt(STATUS_SERAH, r && r.status), ...((r && r.info) || []).map(teks)].join(' — '));
    muat();
  };
  const kepala = [h('h3', {}, judul), lencanaSt(STATUS_SERAH, S.status)];
  if (!F.arsip) {
    if (S.status === 'draf' && F.isiT) kepala.push(tombol('Tandai diajukan ke PPK', () => aksi('ajukan'), { id: jenis + '-ajukan' }));
    if (S.status === 'diajukan' && F.isiT) kepala.push(tombol('Tarik ke draf', () => aksi('tarik'), { id: jenis + '-tarik' }));
    if (S.status === 'diajukan' && F.setT) {
      kepala.push(tombol('Catat belum diterima', () => aksi('tolak', 'Hasil pemeriksaan: belum diterima?'), { id: jenis + '-tolak' }));
      kepala.push(tombol('Catat BA ditandatangani', () => aksi('setujui'), { class: 'btn utama', id: jenis + '-setujui' }));
    }
    if (S.status === 'disetujui' && F.setT) kepala.push(tombol('Buka ulang', () => aksi('buka', 'Buka ulang BA ' + JENIS + '?'), { id: jenis + '-buka' }));
  }
  kepala.push(h('span', { class: 'spasi' }), h('a', { class: 'btn', href: alamat(pid, 'cetak-' + jenis), id: 'cetak-' + jenis }, 'Cetak BA ' + JENIS));

  const bawah = [];
  if (jenis === 'pho' && S.status === 'disetujui') {
    let t = 'Masa pemeliharaan ' + teks(D.pelihara_hari) + ' hari';
    if (adaAngka(S.perpanjang_hari) && S.perpanjang_hari > 0) t += ' + perpanjangan ' + S.perpanjang_hari + ' hari (' + teks(S.perpanjang_alasan) + ')';
    t += ' → rencana FHO ' + tglID(D.rencana_fho);
    if (adaAngka(D.sisa_hari_pemeliharaan)) t += ' (' + (D.sisa_hari_pemeliharaan >= 0 ? 'sisa ' + D.sisa_hari_pemeliharaan + ' hari' : 'sudah lewat ' + -D.sisa_hari_pemeliharaan + ' hari') + ')';
    t += '.';
    bawah.push(h('div', { class: 'info-biru baris', id: 'pho-masa' }, h('span', {}, t), F.isiT && !F.arsip && !disetujui(D.fho)
      ? tombol('Perpanjang', async () => {
        const hari = h('input', { class: 'isian', type: 'text', inputmode: 'numeric', value: teks(S.perpanjang_hari) });
        const r = await formDialog('Perpanjangan masa pemeliharaan (SSUK 78.8)', [
          ['perpanjang_hari', 'Perpanjangan (hari)', hari],
          ['perpanjang_alasan', 'Dasar / alasan', h('input', { class: 'isian', type: 'text', value: teks(S.perpanjang_alasan) }), 'mis. nomor surat PPK'],
        ], 'Simpan', false, (v) => (angkaIsian(hari, 'Perpanjangan'), api('penutupan.serah_simpan', { proyek_id: pid, jenis: 'pho', ...v })));
        if (r !== undefined) muat();
      }, { class: 'btn kecil', id: 'pho-perpanjang' }) : null));
  }
  if (jenis === 'fho' && S.status === 'disetujui' && D.retensi_cara === 'jaminan' && F.uang) {
    const inp = h('input', { class: 'isian', type: 'date', value: teks(S.jaminan_kembali), disabled: !F.isiT || F.arsip, id: 'fho-jaminan-kembali' });
    inp.addEventListener('change', async () => {
      try { await coba(() => api('penutupan.serah_simpan', { proyek_id: pid, jenis: 'fho', jaminan_kembali: inp.value })); } catch { return; }
      muat();
    });
    bawah.push(h('div', { class: 'form' }, h('label', { class: 'l' }, 'Jaminan pemeliharaan dikembalikan tanggal'),
      h('div', {}, inp, D.jaminan_batas ? h('div', { class: 'bantu' }, 'Paling lambat ' + tglID(D.jaminan_batas) + ' (14 hari kerja setelah FHO, SSUK 63.11).') : null)));
  }
  return kartu(id, h('div', { class: 'baris' }, kepala),
    S.status_catatan ? h('div', { class: 'peringatan' }, teks(S.status_catatan)) : null,
    form,
    terkunci ? null : tombol('Simpan', async () => {
      try { await coba(simpan); } catch { return; }
      pesan('Data disimpan.');
      muat();
    }, { class: 'btn utama', id: jenis + '-simpan' }),
    bawah);
}


/* ----------------------------- Maintenance log ----------------------------- */
function kartuCatatan(D, pid, F, muat) {
  const daftar = D.catatan || [];
  return kartu('kartu-catatan',
    h('div', { class: 'baris' }, h('h3', {}, 'Catatan pemeliharaan'), h('span', { class: 'spasi' }),
      F.perbaiki && !F.arsip ? tombol('+ Catatan', async () => {
        const r = await formDialog('Catatan pemeliharaan', [
          ['tanggal', 'Tanggal', h('input', { class: 'isian', type: 'date', value: hariIni10() })],
          ['uraian', 'Uraian', h('input', { class: 'isian', type: 'text', placeholder: 'mis. pembersihan talang, cek kebocoran atap' })],
        ], 'Simpan', false, (v) => api('penutupan.catatan_simpan', { proyek_id: pid, id: nomorBaru('plh'), ...v }));
        if (r !== undefined) muat();
      }, { id: 'catatan-baru' }) : null),
    daftar.length ? h('ul', { id: 'daftar-catatan' }, daftar.map((c) => h('li', {}, h('b', {}, tglPendek(c.tanggal)), ' — ', teks(c.uraian),
      h('span', { class: 'kecil redup' }, ' (' + teks(c.pembuat) + ')')))) : h('p', { class: 'redup' }, 'Belum ada catatan.'));
}

/* --------------------------------- Archive --------------------------------- */
function kartuArsip(D, pid, F, muat) {
  const bolehTanda = boleh('dokumen', 'I') && !F.arsip;
  const baris = (D.arsip_daftar || []).map((r) => {
    let tanda;
    if (r.otomatis) {
      tanda = r.ada ? h('span', { style: 'color:var(--ok)' }, '✓') : h('span', { class: 'redup' }, '○');
    } else {
      tanda = h('input', {
        type: 'checkbox', checked: !!r.ada, disabled: !bolehTanda, 'aria-label': teks(r.nama), 'data-kode': r.kode,
        onchange: async (e) => {
          const ada = e.target.checked;
          // The whole mark is replaced: the note and the document link go along.
          try {
            await coba(() => api('penutupan.arsip_simpan', { proyek_id: pid, kode: r.kode, ada, catatan: teks(r.catatan), dokumen_id: teks(r.dokumen_id) }));
          } catch { e.target.checked = !ada; return; }
          muat();
        },
      });
    }
    return h('tr', { 'data-kode': r.kode }, h('td', {}, tanda),
      h('td', {}, teks(r.nama), r.otomatis ? h('span', { class: 'kecil redup' }, ' (otomatis)') : null,
        r.catatan ? h('div', { class: 'kecil redup' }, teks(r.catatan)) : null));
  });
  const umur = h('input', {
    class: 'isian', type: 'text', inputmode: 'numeric', style: 'width:100px', id: 'umur-konstruksi',
    value: D.umur_konstruksi === null || D.umur_konstruksi === undefined ? '' : String(D.umur_konstruksi), disabled: !F.isiT || F.arsip,
  });
  const umurAwal = umur.value;
  umur.addEventListener('change', async () => {
    try { await coba(() => api('penutupan.atur', { proyek_id: pid, umur_konstruksi: umur.value })); } catch { umur.value = umurAwal; return; }
    muat();
  });
  const syarat = (D.syarat_arsip || []).map(teks);
  const tombolArsip = [];
  if (boleh('proyek', 'S')) {
    if (!F.arsip) {
      tombolArsip.push(tombol('Arsipkan proyek', async () => {
        if (!await konfirmasi('Arsipkan proyek?', 'Semua data proyek dikunci (hanya lihat & cetak). Direktur bisa membuka arsip dengan alasan.', 'Arsipkan')) return;
        let r;
        try { r = await coba(() => api('penutupan.arsip_tutup', { proyek_id: pid })); } catch { return; }
        const belum = ((r && r.dokumen_belum) || []).map(teks);
        pesan('Proyek diarsipkan.' + (belum.length ? ' Dokumen belum ditandai: ' + belum.join(', ') + '.' : ''));
        halamanProyek(pid, 'penutupan');
      }, { class: 'btn utama', id: 'arsip-tutup', disabled: syarat.length > 0 }));
    } else {
      tombolArsip.push(tombol('Buka arsip', async () => {
        const j = await tanya('Buka arsip proyek?', 'Alasan (tercatat di jejak)', '', (t) => api('penutupan.arsip_buka', { proyek_id: pid, catatan: t }));
        if (j === undefined || j === null) return;
        halamanProyek(pid, 'penutupan');
      }, { id: 'arsip-buka' }));
    }
  }
  return kartu('kartu-arsip', h('h3', {}, 'Arsip proyek'),
    h('p', { class: 'kecil' }, 'Daftar periksa dokumen penyelesaian (Modul 04 PUPR). Yang bertanda otomatis diperiksa dari data aplikasi; yang lain ditandai sendiri (simpan pindaiannya di tab Dokumen).'),
    h('table', { class: 'tbl', id: 'tabel-arsip' }, h('tbody', {}, baris)),
    h('div', { class: 'form', style: 'margin-top:10px' }, h('label', { class: 'l', for: 'umur-konstruksi' }, 'Umur konstruksi (tahun)'),
      h('div', {}, umur, h('div', { class: 'bantu' }, 'Dari SSKK; paling lama 10 tahun sejak FHO (SSUK 79.2). ' +
        (D.simpan_sd ? 'Simpan dokumen proyek sampai ' + tglID(D.simpan_sd) + ' (SSUK 79.5).' : '')))),
    !F.arsip && syarat.length ? h('div', { class: 'peringatan', id: 'arsip-syarat' }, 'Belum bisa diarsipkan: ' + syarat.join(' ')) : null,
    F.arsip ? h('div', { class: 'info-biru', id: 'arsip-info' }, 'Diarsipkan ' + tglID(D.arsip) + (D.arsip_oleh ? ' oleh ' + teks(D.arsip_oleh) : '') + '. Data proyek dikunci — hanya bisa dilihat & dicetak.') : null,
    tombolArsip.length ? h('div', { class: 'baris' }, tombolArsip) : null);
}

/* ------------------------- Partial hand-over card -------------------------- */
export async function phoSebagian(badan) {
  const pr = (P || {}).proyek || {};
  const pid = pr.id;
  if (badan.dataset.tutupGagal) return;
  const ikut = bacaanIkut(badan);
  let D;
  try { D = await api('phos.daftar', { proyek_id: pid }); } catch { return; }
  let items = [];
  try {
    // The frame read the estimate with the project on this route; it is
    // read again only where the frame holds none.
    const rab = (P && P.rab) || await api('proyek.hitung', { id: pid });
    for (const b of (rab && rab.bagian) || []) for (const it of b.item || []) items.push({ id: String(it.id), label: (teks(it.no) + ' ' + teks(it.uraian)).trim() });
  } catch { items = []; }
  if (!ikut()) return;
  const lama = badan.querySelector('#kartu-phos');
  if (lama) lama.remove();
  const isiT = boleh('termin', 'I');
  const ulang = () => rute();
  const bagian = D.bagian || [];
  const status = async (b, aksi, args) => api('phos.status', { id: b.id, aksi, ...args });
  const baris = bagian.map((b) => {
    const tb = [];
    if (isiT) {
      if (b.status === 'draf') {
        tb.push(tombol('Ubah', () => dialogBagian(D, items, pid, b), { class: 'btn kecil', 'data-aksi': 'ubah' }));
        tb.push(tombol('Catat BA', async () => {
          const r = await formDialog('BA PHO bagian: ' + teks(b.nama), [
            ['ba_nomor', 'Nomor BA', h('input', { class: 'isian', type: 'text' })],
            ['ba_tanggal', 'Tanggal BA', h('input', { class: 'isian', type: 'date', value: hariIni10() })],
            ['selesai_tanggal', 'Tanggal bagian selesai 100%', h('input', { class: 'isian', type: 'date' })],
          ], 'Catat BA', false, (v) => status(b, 'ba', v));
          if (r !== undefined) ulang();
        }, { class: 'btn kecil utama', 'data-aksi': 'ba' }));
        tb.push(tombol('Hapus', async () => {
          if (!await konfirmasi('Hapus bagian?', teks(b.nama), 'Hapus')) return;
          try { await coba(() => status(b, 'hapus', {})); } catch { return; }
          ulang();
        }, { class: 'btn kecil', 'data-aksi': 'hapus' }));
      } else if (b.status === 'disetujui' && !b.fho_tanggal && b.fho_boleh === true) {
        tb.push(tombol('Catat FHO', async () => {
          const r = await formDialog('BA FHO bagian: ' + teks(b.nama), [
            ['fho_nomor', 'Nomor BA FHO', h('input', { class: 'isian', type: 'text' })],
            ['fho_tanggal', 'Tanggal', h('input', { class: 'isian', type: 'date', value: hariIni10() })],
          ], 'Catat', false, (v) => status(b, 'fho', v));
          if (r !== undefined) ulang();
        }, { class: 'btn kecil utama', 'data-aksi': 'fho' }));
      }
      if (b.fho_tanggal && (b.retensi_termin === null || b.retensi_termin === undefined)) {
        tb.push(tombol('Tagih retensi bagian', async () => {
          let r;
          try { r = await coba(() => api('termin.buat', { proyek_id: pid, id: nomorBaru('rtb'), jenis: 'retensi', bagian_id: b.id })); } catch { return; }
          pesan('Tagihan pencairan retensi bagian dibuat: ' + rp(r && r.nilai) + ' (tab Termin).');
        }, { class: 'btn kecil', 'data-aksi': 'retensi' }));
      }
    }
    const uraian = (b.pekerjaan || []).map((p) => teks(p.uraian)).join('; ');
    return h('tr', { 'data-id': b.id },
      h('td', {}, teks(b.nomor)),
      h('td', {}, teks(b.nama)),
      h('td', { class: 'kecil' }, uraian),
      h('td', { class: 'n' }, adaAngka(b.nilai_ppn) ? rp(b.nilai_ppn) : '—'),
      h('td', {}, b.status === 'disetujui' ? teks(b.ba_nomor) + ' · ' + tglID(b.ba_tanggal) : h('span', { class: 'lencana warn' }, 'draf')),
      h('td', {}, b.rencana_fho ? tglID(b.rencana_fho) : '—'),
      h('td', {}, b.fho_tanggal ? teks(b.fho_nomor) + ' · ' + tglID(b.fho_tanggal) : '—'),
      h('td', {}, tb.length ? h('div', { class: 'baris' }, tb) : ''));
  });
  badan.append(kartu('kartu-phos', h('h3', {}, 'PHO sebagian (serah terima per bagian — SSUK 33.15–33.18)'),
    bagian.length ? kotakTabel(kartuHP(h('table', { class: 'tbl', id: 'tabel-phos' },
      h('thead', {}, h('tr', {}, ['No', 'Bagian', 'Pekerjaan', 'Nilai', 'BA PHO bagian', 'Rencana FHO', 'BA FHO bagian', ''].map((t, i) => h('th', { class: i === 3 ? 'n' : null }, t)))),
      h('tbody', {}, baris))), { kolomTetap: false })
      : h('p', { class: 'redup' }, 'Belum ada. Gunakan hanya bila SSKK mengatur serah terima sebagian.'),
    isiT ? tombol('+ Bagian diserahterimakan', () => dialogBagian(D, items, pid, null), { id: 'phos-baru', style: 'margin-top:8px' }) : null));
}

function dialogBagian(D, items, pid, b) {
  const galatBaris = h('div', { class: 'galat-form', hidden: true });
  const nama = h('input', { class: 'isian', type: 'text', name: 'nama', value: b ? teks(b.nama) : '', placeholder: 'mis. Gedung A (bangunan terpisah)' });
  const hari = h('input', {
    class: 'isian', type: 'text', inputmode: 'numeric', name: 'pelihara_hari',
    value: b && b.pelihara_hari !== null && b.pelihara_hari !== undefined ? String(b.pelihara_hari) : '',
    placeholder: 'kosong = ' + (adaAngka(D.pelihara_kontrak) ? D.pelihara_kontrak : '—') + ' hari (Kontrak)',
  });
  // The checked items are held here, not in the drawn rows: an estimate
  // may hold thousands of items, drawn in slices as the list scrolls.
  const dipilih = new Set(((b && b.item_ids) || []).map(String));
  const barisItem = (it) => {
    const c = h('input', { type: 'checkbox', value: it.id, checked: dipilih.has(it.id) });
    c.addEventListener('change', () => { if (c.checked) dipilih.add(it.id); else dipilih.delete(it.id); });
    return h('label', { class: 'baris', style: 'gap:6px' }, c, it.label);
  };
  const daftar = h('div', { style: 'max-height:300px; overflow:auto; border:1px solid var(--line); padding:6px', id: 'phos-item' },
    daftarBertahap(items, barisItem, { awal: 40, per: 100, teks: (it) => it.label }).isi);
  const simpan = async (tutup) => {
    const j = await kirimForm(galatBaris, () => api('phos.simpan', {
      ...(b ? { id: b.id } : {}), proyek_id: pid, nama: nama.value, pelihara_hari: hari.value,
      // The note goes along: a save replaces the whole part.
      catatan: b ? teks(b.catatan) : '',
      // In the estimate's order, as the list shows them.
      item_ids: items.filter((it) => dipilih.has(it.id)).map((it) => it.id),
    }));
    if (!j) return;
    tutup();
    rute();
  };
  dialog({
    judul: b ? 'Ubah bagian' : 'Bagian pekerjaan diserahterimakan sebagian', lebar: true,
    isi: [galatBaris, h('p', { class: 'kecil redup' }, teks(D.aturan)),
      h('div', { class: 'form' }, h('label', { class: 'l' }, 'Nama bagian'), nama, h('label', { class: 'l' }, 'Lama pemeliharaan (hari)'), hari),
      daftar],
    tombol: [{ label: 'Batal', aksi: (t) => t() }, { label: 'Simpan', kelas: 'utama', aksi: simpan }],
  });
}


Object.assign(LAYAR, { tabPenutupan, halamanCetakSerah, halamanCetakCacat });
