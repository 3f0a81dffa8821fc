// ---- Execution budget (RAP) ---------------------------------------------------
import { boleh } from '../inti/sesi.js';
import { ang, angKoef, JKOMP, pct, rp, rp2, tgl } from '../inti/format.js';
import { bacaanTerbaru, h } from '../inti/unsur.js';
import { angkaIsian, coba, kirimIsian, periksaAngka, pesan, tombolIsian } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kartuAngka } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { gambarUlangDiTempat, pindahBerikut } from '../inti/tempat.js';
import { dialog, kirimForm, tanya } from '../inti/dialog.js';
import { LAYAR, P } from '../inti/rute.js';
import { lembar, siapCetak, unduhB64 } from '../inti/cetak.js';
import { dialogImporRap } from './rap-impor.js';
import { dialogHargaBesi } from './besi.js';

// The project tab "RAP" beside the contract: figures, status workflow,
// the table of budget volumes and unit costs typed in cell by cell; the
// purchase-price dialog, the one-item analysis dialog and the print page;
// the spreadsheet import is in rap-impor.js. Everything shown is the
// server's; the screens format, guard and send. Registers tabRap and
// halamanCetakRap in LAYAR.

const STATUS_RAP = { draf: ['Draf', ''], diajukan: ['Diajukan', 'warn'], disetujui: ['Disetujui', 'ok'] };
const labelStatus = (s) => (STATUS_RAP[s] ? STATUS_RAP[s][0] : String(s ?? ''));
const lencanaStatus = (s, awalan = '') => h('span', { class: 'lencana' + (STATUS_RAP[s] && STATUS_RAP[s][1] ? ' ' + STATUS_RAP[s][1] : '') },
  awalan + labelStatus(s));
const KOLOM = ['volume', 'upah', 'bahan', 'alat', 'subkon', 'lain'];
const JENIS5 = [['upah', 'Upah/sat'], ['bahan', 'Bahan/sat'], ['alat', 'Alat/sat'], ['subkon', 'Subkon/sat'], ['lain', 'Lain/sat']];
const SUMBER_RAP = { analisa: 'dari analisa', manual: 'diisi sendiri', excel: 'dari Excel' };
const angka = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const teksIsian = (v, d) => (angka(v) === 0 ? '' : ang(v, d));
const kelasMargin = (m) => (m < 0 ? 'rugi' : m < 5 ? 'tipis' : null);
const pidAktif = () => (P && P.proyek ? P.proyek.id : undefined);
const KUNCI_PANDUAN = 'panduan-rap-tutup';
const panduanDitutup = () => { try { return sessionStorage.getItem(KUNCI_PANDUAN) === '1'; } catch { return false; } };
const tutupPanduan = () => { try { sessionStorage.setItem(KUNCI_PANDUAN, '1'); } catch { /* ignored */ } };

// Enter fires a key and a change event: one save per edit.
function sekali(inp, simpan) {
  return async (enter) => {
    if (inp.dataset.sibuk) return;
    inp.dataset.sibuk = '1';
    try { await simpan(enter); } finally { delete inp.dataset.sibuk; }
  };
}

/* ------------------------------- The tab ------------------------------- */
async function tabRap(badan) {
  const pr = (P && P.proyek) || {};
  const pid = pr.id;
  const pidE = encodeURIComponent(pid);
  if (pr.tahap !== 'kontrak') {
    badan.gantiIsi(h('div', { class: 'kartu kosong', id: 'rap-belum-kontrak' }, h('b', {}, 'RAP dibuat setelah kontrak'),
      h('p', {}, 'Catat kontrak dulu di tab Kontrak; RAP disusun dari pekerjaan kontrak.'),
      h('a', { class: 'btn utama', href: '#/proyek/' + pidE + '/kontrak', 'data-baca': true }, 'Ke tab Kontrak')));
    return;
  }
  let d;
  try { d = await coba(() => api('rap.daftar', { proyek_id: pid })); } catch { return; }
  gambar(d);

  // Drawn again where it stood, the user's place (the field with the
  // focus, its text, the table's scroll) kept.
  async function muatUlang() {
    let baru;
    const terbaru = bacaanTerbaru(badan);
    try { baru = await coba(() => api('rap.daftar', { proyek_id: pid })); } catch { return false; }
    if (!terbaru()) return false;
    d = baru;
    gambarUlangDiTempat(() => gambar(d));
    return true;
  }

  function gambar(data) {
    const items = (data.bagian || []).flatMap((b) => b.item || []);
    const bolehIsi = boleh('rap', 'I');
    const bolehSetuju = boleh('rap', 'S');
    const status = data.status || 'draf';
    const kunci = status !== 'draf' || !bolehIsi;
    const pj = data.per_jenis || {};
    const beda = Array.isArray(data.beda_addendum) ? data.beda_addendum : [];

    let rincianRap = 'upah ' + rp(pj.upah) + ' · bahan ' + rp(pj.bahan) + ' · alat ' + rp(pj.alat);
    if (angka(pj.subkon) !== 0) rincianRap += ' · subkon ' + rp(pj.subkon);
    if (angka(pj.lain) !== 0) rincianRap += ' · lain ' + rp(pj.lain);
    const kartu = h('div', { class: 'baris kartu-deret', id: 'rap-kartu' },
      kartuAngka('Nilai kontrak (sebelum PPN)', rp(data.nilai_kontrak), 'termasuk PPN ' + rp(data.nilai_kontrak_ppn), 'rap-nilai'),
      kartuAngka('RAP', rp(data.rap), rincianRap, 'rap-jumlah'),
      kartuAngka('Laba kotor rencana', rp(data.laba), 'nilai kontrak − RAP' + (beda.length
        ? ' · memakai volume RAP ' + beda.length + ' pekerjaan yang berbeda dari kontrak setelah addendum' : ''), 'rap-laba', angka(data.laba) < 0 ? 'merah' : null),
      kartuAngka('Margin', pct(angka(data.margin), 2),
        angka(data.belum_diisi) ? data.belum_diisi + ' pekerjaan belum diisi' : 'semua pekerjaan terisi', 'rap-margin'));

    // The status line and the workflow buttons.
    const aksiStatus = async (aksi, tanyaAlasan) => {
      if (tanyaAlasan) {
        const judul = aksi === 'tolak' ? 'Tolak RAP?' : 'Buka ulang RAP yang sudah disetujui?';
        const alasan = await tanya(judul, 'Alasan (tercatat)', '', (teks) => api('rap.status', { proyek_id: pid, aksi, catatan: teks }));
        if (alasan === undefined || alasan === null) return;
      } else {
        try { await coba(() => api('rap.status', { proyek_id: pid, aksi, catatan: '' })); } catch { return; }
      }
      pesan('Status RAP diperbarui.');
      muatUlang();
    };
    const tombolStatus = [];
    if (status === 'draf' && bolehIsi) tombolStatus.push(h('button', { class: 'btn utama', type: 'button', id: 'rap-ajukan', onclick: () => aksiStatus('ajukan') }, 'Ajukan untuk disetujui'));
    if (status === 'diajukan' && bolehIsi) tombolStatus.push(h('button', { class: 'btn', type: 'button', id: 'rap-tarik', onclick: () => aksiStatus('tarik') }, 'Tarik ke draf'));
    if (status === 'diajukan' && bolehSetuju) {
      tombolStatus.push(h('button', { class: 'btn bahaya', type: 'button', id: 'rap-tolak', 'data-baca': true, onclick: () => aksiStatus('tolak', true) }, 'Tolak'));
      tombolStatus.push(h('button', { class: 'btn utama', type: 'button', id: 'rap-setujui', 'data-baca': true, onclick: () => aksiStatus('setujui') }, 'Setujui RAP'));
    }
    if (status === 'disetujui' && bolehSetuju) tombolStatus.push(h('button', { class: 'btn', type: 'button', id: 'rap-buka', 'data-baca': true, onclick: () => aksiStatus('buka', true) }, 'Buka ulang'));
    let keterangan = null;
    if (data.status_oleh) keterangan = h('span', { class: 'redup' }, data.status_oleh + ' · ' + tgl(data.status_waktu) + (data.status_catatan ? ' · ' + data.status_catatan : ''));
    const barisStatus = h('div', { class: 'baris', id: 'rap-status', style: 'margin:10px 0' }, lencanaStatus(status, 'RAP '), keterangan, tombolStatus);

    const isiAnalisa = async () => {
      const adaSendiri = items.some((it) => it.sumber && it.sumber !== 'analisa');
      let timpa = false;
      if (adaSendiri) {
        const pilih = await new Promise((ok) => {
          let jawab = null;
          dialog({
            judul: 'Isi dari analisa',
            isi: h('p', {}, 'Sebagian pekerjaan sudah diisi sendiri / dari Excel. Timpa juga baris tersebut? Pilih Batal untuk hanya mengisi baris lain.'),
            tombol: [
              { label: 'Batal', aksi: (t) => { jawab = false; t(); } },
              { label: 'Timpa semua', kelas: 'bahaya', aksi: (t) => { jawab = true; t(); } },
            ],
            saatTutup: () => ok(jawab),
          });
        });
        if (pilih === null) return;
        timpa = pilih;
      }
      let r;
      try { r = await coba(() => api('rap.isi_analisa', { proyek_id: pid, timpa })); } catch { return; }
      let teks = r.diisi + ' pekerjaan diisi dari analisa × harga beli';
      if (r.dilewati) teks += ', ' + r.dilewati + ' isian Anda dipertahankan';
      if (r.perkiraan) teks += ', ' + r.perkiraan + ' pekerjaan tanpa rincian diisi perkiraan (sesuaikan)';
      pesan(teks + '.');
      muatUlang();
    };
    const unduh = async () => {
      let berkas;
      try { berkas = await coba(() => api('ekspor.rap', { proyek_id: pid })); } catch { return; }
      const r = await unduhB64(berkas, 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet');
      if (r === undefined) pesan('Excel RAP diunduh.');
    };
    const alat = h('div', { class: 'baris alat-rab', id: 'rap-alat' },
      kunci ? null : h('button', { class: 'btn utama', type: 'button', id: 'rap-isi', onclick: isiAnalisa }, 'Isi dari analisa'),
      h('button', { class: 'btn', type: 'button', id: 'rap-harga', 'data-baca': true, onclick: () => dialogHargaBeli(pid, kunci, () => muatUlang()) },
        kunci ? 'Harga beli komponen' : 'Harga beli komponen…'),
      h('button', { class: 'btn', type: 'button', id: 'rap-besi', 'data-baca': true, onclick: () => dialogHargaBesi(pid, kunci, () => muatUlang()) }, 'Harga besi per diameter…'),
      kunci ? null : h('button', { class: 'btn', type: 'button', id: 'rap-impor', onclick: () => dialogImporRap(pid, () => muatUlang()) }, 'Impor dari Excel…'),
      h('button', { class: 'btn', type: 'button', id: 'rap-unduh', 'data-baca': true, onclick: unduh }, 'Unduh Excel RAP'),
      h('a', { class: 'btn', href: '#/proyek/' + pidE + '/cetak-rap', id: 'rap-cetak' }, 'Cetak RAP'));

    const ajakan = !kunci && items.length > 0 && angka(data.belum_diisi) === items.length
      ? h('div', { class: 'kartu pad ajakan-rap', id: 'rap-ajakan' },
        h('div', { class: 'baris' }, h('div', { style: 'flex:1 1 260px' }, h('b', {}, 'RAP belum dihitung.'),
          h('p', { class: 'redup', style: 'margin:4px 0 0' }, 'Klik tombol di samping: RAP tiap pekerjaan dihitung dari analisa (koefisien × harga beli). Setelah itu sesuaikan harga beli dan koefisien.')),
        h('button', { class: 'btn utama', type: 'button', id: 'rap-hitung', onclick: isiAnalisa }, 'Hitung RAP dari analisa')))
      : null;

    // Rows an addendum left apart from the contract volume, until the
    // user follows the contract, keeps the row's own or types another.
    const nomorAddendum = [...new Set(beda.map((b) => (b.addendum_nomor ? b.addendum_nomor + ' (CCO-' + b.cco_nomor + ')' : 'CCO-' + b.cco_nomor)))];
    const pilihVolume = async (b, addendum, tombol) => {
      tombol.disabled = true;
      try { await coba(() => api('rap.ubah', { id: b.id, addendum })); } catch { tombol.disabled = false; return; }
      pesan(addendum === 'ikut' ? 'Volume RAP mengikuti kontrak.' : 'Volume RAP ditetapkan.');
      muatUlang();
    };
    const kotakBeda = beda.length ? h('div', { class: 'peringatan', id: 'rap-beda-addendum' },
      h('b', {}, 'Volume RAP berbeda dari kontrak setelah addendum ' + nomorAddendum.join(', ') + ':'),
      h('ul', { style: 'margin:6px 0 0; padding-left:18px' }, beda.map((b) => h('li', { 'data-item': b.id },
        (b.no ?? '') + ' ' + (b.uraian ?? '') + ' — RAP ' + ang(b.volume, 3) + ' ' + (b.satuan ?? '') + ', kontrak ' + ang(b.vol_kontrak, 3) + ' ' + (b.satuan ?? ''),
        kunci ? null : [' ',
          h('button', { class: 'btn tipis kecil', type: 'button', 'data-aksi': 'ikut', onclick: (e) => pilihVolume(b, 'ikut', e.currentTarget) }, 'Ikuti kontrak'), ' ',
          h('button', { class: 'btn tipis kecil', type: 'button', 'data-aksi': 'tetap', onclick: (e) => pilihVolume(b, 'tetap', e.currentTarget) }, 'Tetapkan volume RAP')]))),
      kunci && status !== 'draf' ? h('p', { class: 'kecil', style: 'margin:6px 0 0' }, 'Buka ulang / tarik RAP ke draf untuk mengikuti kontrak atau menetapkan volumenya.') : null)
      : null;

    const panduan = h('details', { class: 'kartu pad panduan-rap', id: 'rap-panduan', open: status === 'draf' && !kunci && !panduanDitutup() },
      h('summary', {}, h('b', {}, 'Cara menyusun RAP')),
      h('ol', {},
        h('li', {}, h('b', {}, 'Mulai dari analisa. '), 'Saat kontrak dicatat, RAP otomatis = koefisien analisa × harga dasar, tanpa BU&K. Laba awal = BU&K.'),
        h('li', {}, h('b', {}, 'Harga beli komponen. '), 'Ganti harga dasar dengan harga yang benar-benar Anda bayar: harga toko/pemasok, upah yang disepakati dengan mandor, sewa alat. RAP ikut berubah.'),
        h('li', {}, h('b', {}, 'Koefisien (produktivitas). '), 'Klik nama pekerjaan untuk melihat rincian hitungannya. Bila tim Anda lebih cepat/lambat dari AHSP atau pemakaian bahan berbeda, ubah koefisiennya di sana. Analisa kontrak tidak berubah.'),
        h('li', {}, h('b', {}, 'Pekerjaan disubkonkan / sewa / lumsum. '), 'Isi langsung harga dari penawaran subkon atau pemasok di kolom Subkon/Alat/Lain (per satuan).'),
        h('li', {}, h('b', {}, 'Sudah punya RAP di Excel? '), 'Pakai "Impor dari Excel…".'),
        h('li', {}, h('b', {}, 'Periksa margin '), 'per pekerjaan (merah = rugi), lalu ajukan untuk disetujui direktur.')));
    panduan.addEventListener('toggle', () => { if (!panduan.open) tutupPanduan(); });

    let petunjuk;
    if (!kunci) petunjuk = 'Biaya per satuan, tanpa BU&K. Klik nama pekerjaan untuk melihat cara hitungnya. Enter = baris berikutnya, Tab = kolom berikutnya. Geser ke kanan: batang geser di bawah tabel, atau Shift + roda tetikus.';
    else if (status === 'disetujui') petunjuk = 'RAP sudah disetujui dan dikunci.';
    else if (status === 'diajukan') petunjuk = 'RAP sedang diajukan; tarik ke draf untuk mengubah.';
    else petunjuk = 'Peran Anda hanya bisa melihat RAP.';

    const sel = (it, kolom) => {
      const v = it[kolom];
      if (kunci) return h('td', { class: 'n' }, angka(v) === 0 ? '–' : ang(v, kolom === 'volume' ? 3 : 2));
      return h('td', { class: 'n' }, isianSel(it, kolom));
    };
    const kepala = ['No', 'Uraian pekerjaan', 'Sat.', 'Vol. kontrak', 'HS kontrak', 'Nilai kontrak', 'Vol. RAP', 'Upah/sat', 'Bahan/sat',
      'Alat/sat', 'Subkon/sat', 'Lain/sat', 'RAP/sat', 'Jumlah RAP', 'Selisih', 'Margin'];
    // One row a step, drawn in slices as the table is scrolled: a section
    // and its items.
    const deretRap = (data.bagian || []).flatMap((b) => [{ b }, ...(b.item || []).map((it) => ({ it }))]);
    const barisDeret = (x) => (x.it ? barisItem(x.it) : barisBagian(x.b));
    const barisBagian = (b) => h('tr', { class: 'bagian' }, h('td', {}, b.no ?? ''), h('td', { colspan: 4 }, b.nama ?? ''),
      h('td', { class: 'n' }, rp(b.nilai_kontrak)), h('td', { colspan: 7 }), h('td', { class: 'n' }, rp(b.rap)),
      h('td', { class: 'n' + (angka(b.selisih) < 0 ? ' rugi' : '') }, rp(b.selisih)), h('td'));
    const labelAsal = (it) => {
      if (!it.sumber) return 'belum diisi';
      if (it.sumber === 'analisa' && (it.kode === null || it.kode === undefined)) return 'perkiraan · sesuaikan';
      return SUMBER_RAP[it.sumber] || it.sumber;
    };
    const barisItem = (it) => {
      let asal;
      if (!it.sumber) asal = h('span', { class: 'lencana warn' }, labelAsal(it));
      else if (it.sumber === 'analisa' && (it.kode === null || it.kode === undefined)) {
        asal = h('span', { class: 'lencana warn', title: 'Pekerjaan tanpa analisa: RAP sementara = harga satuan kontrak (laba 0). Isi biaya sebenarnya.' }, labelAsal(it));
      } else asal = h('span', { class: 'redup kecil' }, labelAsal(it));
      const m = angka(it.margin);
      return h('tr', { class: it.sumber ? null : 'baris-ragu', 'data-item': it.id },
        h('td', {}, it.no ?? ''),
        h('td', { class: 'uraian' },
          h('button', { class: 'hs-link', type: 'button', title: 'Lihat / atur cara menghitung RAP pekerjaan ini', onclick: () => dialogAnalisaRap(it.id, kunci, () => muatUlang()) }, it.uraian ?? ''),
          h('div', {}, asal)),
        h('td', {}, it.satuan ?? ''),
        h('td', { class: 'n' }, ang(it.vol_kontrak, 3)),
        h('td', { class: 'n' }, rp2(it.hs_kontrak)),
        h('td', { class: 'n' }, rp(it.nilai_kontrak)),
        KOLOM.map((k) => sel(it, k)),
        h('td', { class: 'n' }, rp2(it.rap_satuan)),
        h('td', { class: 'n' }, rp(it.rap)),
        h('td', { class: 'n ' + (kelasMargin(m) || '') }, rp(it.selisih)),
        h('td', { class: 'n ' + (kelasMargin(m) || '') }, pct(m, 1)));
    };
    // What a row not drawn yet shows, for the browser's find.
    const teksDeret = (x) => {
      if (!x.it) return [x.b.no, x.b.nama, rp(x.b.nilai_kontrak), rp(x.b.rap), rp(x.b.selisih)].map((v) => v ?? '').join(' ');
      const it = x.it;
      return [it.no, it.uraian, labelAsal(it), it.satuan, ang(it.vol_kontrak, 3), rp2(it.hs_kontrak), rp(it.nilai_kontrak),
        ...KOLOM.map((k) => (angka(it[k]) === 0 ? '' : ang(it[k], k === 'volume' ? 3 : 2))),
        rp2(it.rap_satuan), rp(it.rap), rp(it.selisih), pct(angka(it.margin), 1)].map((v) => v ?? '').join(' ');
    };
    const badanTabel = [daftarBertahap(deretRap, barisDeret, { teks: teksDeret, awal: 40, per: 100 }).isi];
    const mTotal = angka(data.margin);
    badanTabel.push(h('tr', { class: 'jumlah' }, h('td'), h('td', { colspan: 4 }, 'Jumlah'), h('td', { class: 'n' }, rp(data.nilai_kontrak)),
      h('td', { colspan: 7 }), h('td', { class: 'n' }, rp(data.rap)), h('td', { class: 'n ' + (kelasMargin(mTotal) || '') }, rp(data.laba)),
      h('td', { class: 'n ' + (kelasMargin(mTotal) || '') }, pct(mTotal, 2))));
    const tabel = h('div', { class: 'gulir-layar kolom-tetap' },
      h('table', { class: 'tbl tbl-rap', id: 'rap-tabel' }, h('thead', {}, h('tr', {}, kepala.map((k) => h('th', {}, k)))), h('tbody', {}, badanTabel)));

    badan.gantiIsi(
      h('div', { class: 'info-rahasia' }, 'RAHASIA — anggaran internal kontraktor. Tidak ikut dokumen untuk pemberi kerja, pengawas, atau kontraktor utama.'),
      kartu, barisStatus, kotakBeda, alat, ajakan, panduan, h('p', { class: 'redup kecil', id: 'rap-petunjuk' }, petunjuk), tabel);
  }

  // A cell of the table: Enter saves and moves to the same column of the
  // next item; Escape restores; leaving a changed cell saves.
  function isianSel(it, kolom) {
    const d0 = kolom === 'volume' ? 3 : 2;
    const awal = teksIsian(it[kolom], d0);
    const inp = h('input', {
      class: 'isian sel-rap', type: 'text', inputmode: 'decimal', value: awal, autocomplete: 'off',
      'data-awal': awal, 'data-item': it.id, 'data-kolom': kolom, 'aria-label': kolom + ' ' + (it.no ?? ''),
    });
    const simpan = async (enter) => {
      if (inp.hasAttribute('data-simpan')) return;
      const teks = inp.value;
      if (teks.trim() === awal) { if (enter) pindahBerikut(inp); return; }
      if (!periksaAngka(inp, kolom === 'volume' ? 'Volume RAP' : 'Biaya')) return;
      // Marked before Enter moves the focus on, so that leaving the field
      // does not send it again.
      const terkirim = kirimIsian(inp, awal, () => api('rap.ubah', { id: it.id, [kolom]: teks, _awal: { [kolom]: angka(it[kolom]) } }));
      if (enter) pindahBerikut(inp);
      if (!(await terkirim)) return;
      await muatUlang();
      inp.removeAttribute('data-simpan');
    };
    tombolIsian(inp, awal, simpan);
    return inp;
  }
}

/* ------------------------- Purchase-price dialog ------------------------- */
async function dialogHargaBeli(pid, kunci, selesai) {
  let daftar, po = [];
  try { daftar = await coba(() => api('rap.harga', { proyek_id: pid })); } catch { return; }
  if (boleh('po', 'L')) {
    try { po = await api('rap.harga_po', { proyek_id: pid }); } catch { po = []; }
    if (!Array.isArray(po)) po = [];
  }
  const peta = new Map(po.map((x) => [x.kode, x]));
  let berubah = false;
  const galatBaris = h('div', { class: 'galat-form', hidden: true });
  const tampilGalat = (e) => { galatBaris.textContent = e.message || String(e); galatBaris.hidden = false; };
  // Each row's price saves on its own, one after the other, on the line.
  const kirimHarga = async (c, teks) => {
    const j = await kirimForm(galatBaris, () => api('rap.harga_ubah', { proyek_id: pid, kode: c.kode, harga: teks, _awal: { harga: c.diisi ? c.harga_beli : null } }),
      { berurutan: true });
    if (j) berubah = true;
    return j;
  };
  const muat = async () => {
    const terbaru = bacaanTerbaru(tubuh);
    let baru = daftar, galat = null;
    try { baru = await api('rap.harga', { proyek_id: pid }); } catch (e) { galat = e; }
    if (!terbaru()) return;
    if (galat) tampilGalat(galat);
    daftar = baru;
    gambarIsi();
  };
  const cari = h('input', { class: 'isian cari', type: 'search', placeholder: 'Cari komponen…', 'data-baca': true });
  const tubuh = h('tbody');
  const adaPo = peta.size > 0;
  const pakaiPo = async (c, x) => {
    await kirimHarga(c, (Math.round(x.harga_po * 100) / 100).toFixed(2).replace('.', ','));
  };
  function gambarIsi() {
    const q = cari.value.trim().toLowerCase();
    tubuh.gantiIsi(...daftar.filter((c) => (c.kode + ' ' + c.nama).toLowerCase().includes(q)).map((c) => {
      const awal = c.diisi ? ang(c.harga_beli, 2) : '';
      const inp = h('input', {
        class: 'isian', type: 'text', inputmode: 'decimal', value: awal, placeholder: ang(c.harga_dasar, 2),
        'aria-label': 'Harga beli ' + c.kode, disabled: kunci,
      });
      tombolIsian(inp, awal, sekali(inp, async (enter) => {
        if (inp.value.trim() === awal) { if (enter) inp.blur(); return; }
        if (!periksaAngka(inp, 'Harga beli')) return;
        if (!(await kirimHarga(c, inp.value))) { inp.value = awal; return; }
        pesan('Harga beli disimpan.');
        if (enter) inp.blur();
        await muat();
      }));
      const selisih = c.diisi && Math.abs(c.harga_beli - c.harga_dasar) > 0.0001 ? c.harga_beli - c.harga_dasar : null;
      const x = peta.get(c.kode);
      return h('tr', {},
        h('td', {}, c.kode), h('td', {}, c.nama), h('td', {}, c.satuan), h('td', {}, JKOMP[c.jenis] || c.jenis),
        h('td', { class: 'n' }, rp2(c.harga_dasar)), h('td', { class: 'n' }, inp),
        h('td', { class: 'n' + (selisih > 0 ? ' rugi' : '') }, selisih === null ? '' : (selisih > 0 ? '+' : '−') + rp2(Math.abs(selisih))),
        adaPo ? h('td', { class: 'n' }, x ? [rp2(x.harga_po), h('div', { class: 'redup kecil' }, 'rata-rata ' + x.jumlah_po + ' baris PO'),
          !kunci && Math.abs(x.harga_po - c.harga_beli) > 0.005
            ? h('button', { class: 'btn tipis kecil', type: 'button', onclick: async () => { await pakaiPo(c, x); muat(); } }, 'pakai') : null] : '') : null);
    }));
  }
  cari.addEventListener('input', gambarIsi);
  const semuaPo = async () => {
    for (const c of daftar) {
      const x = peta.get(c.kode);
      if (x && Math.abs(x.harga_po - c.harga_beli) > 0.005) await pakaiPo(c, x);
    }
    pesan('Harga beli diisi dari harga PO.');
    muat();
  };
  gambarIsi();
  dialog({
    judul: 'Harga beli komponen (RAP)', lebar: true,
    isi: [
      h('p', { class: 'redup' }, 'Harga yang benar-benar dibayar kontraktor (harga toko/pemasok, upah yang disepakati). Kosong = sama dengan harga dasar RAB. Setelah mengubah, klik "Isi dari analisa" agar RAP dihitung ulang.'),
      adaPo ? h('div', { class: 'kartu pad' }, po.length + ' komponen sudah punya harga PO.',
        ' Harga PO per zak/batang/truk sudah diubah ke satuan RAB (per kg, per m³) dengan isi satuan beli di menu Pengadaan › Satuan beli.',
        kunci ? null : h('div', {}, h('button', { class: 'btn', type: 'button', onclick: semuaPo }, 'Pakai semua harga PO'))) : null,
      cari, galatBaris,
      h('div', { class: 'kotak-tabel' }, h('table', { class: 'tbl kecil', id: 'rap-harga-tabel' },
        h('thead', {}, h('tr', {}, ['Kode', 'Komponen', 'Sat.', 'Jenis', 'Harga dasar RAB', 'Harga beli', 'Selisih'].map((k) => h('th', {}, k)),
          adaPo ? h('th', { title: 'Rata-rata tertimbang harga PO yang disetujui, diubah ke satuan RAB' }, 'Harga PO') : null)),
        tubuh)),
    ],
    tombol: [{ label: 'Tutup', aksi: (t) => t() }],
    saatTutup: () => { if (berubah && selesai) selesai(); },
  });
}

/* --------------------------- One-item dialog --------------------------- */
async function dialogAnalisaRap(id, kunci, selesai) {
  let a;
  try { a = await coba(() => api('rap.analisa', { id })); } catch { return; }
  let berubah = false;
  const galatBaris = h('div', { class: 'galat-form', hidden: true });
  const isi = h('div', { class: 'analisa-rap' });
  // The form's save and each field's save, one after the other, on the line.
  const kirim = async (op, args) => {
    if (!(await kirimForm(galatBaris, () => api(op, args), { berurutan: true }))) return false;
    berubah = true;
    try { a = await api('rap.analisa', { id }); } catch (e) { galatBaris.textContent = e.message; galatBaris.hidden = false; }
    gambar();
    return true;
  };
  // After the rebar dialog changed diameter prices.
  const segar = async () => {
    berubah = true;
    try { a = await api('rap.analisa', { id }); } catch (e) { galatBaris.textContent = e.message; galatBaris.hidden = false; }
    gambar();
  };
  function gambar() {
    const hs = angka(a.hs_kontrak);
    const r = a.rap;
    const dipakai = r ? angka(r.upah) + angka(r.bahan) + angka(r.alat) + angka(r.subkon) + angka(r.lain) : 0;
    const margin = hs > 0 ? (hs - dipakai) / hs * 100 : 0;
    const asal = r ? SUMBER_RAP[r.sumber] || r.sumber : 'belum diisi';
    const kartu = h('div', { class: 'baris kartu-deret' },
      kartuAngka('Harga satuan kontrak', rp2(hs), 'per ' + (a.satuan ?? '') + ' · volume ' + ang(a.volume_kontrak, 3)),
      kartuAngka('RAP per satuan (dipakai)', rp2(dipakai), asal, 'rap-dipakai'),
      kartuAngka('Selisih per satuan', rp2(hs - dipakai), 'margin ' + ang(margin, 1) + '%'),
      a.ada_analisa ? kartuAngka('Hasil analisa RAP', rp2(a.jumlah), 'upah ' + rp2(a.upah) + ' · bahan ' + rp2(a.bahan) + ' · alat ' + rp2(a.alat), 'rap-hasil-analisa')
        : kartuAngka('Analisa', '—', 'pekerjaan tanpa rincian'));
    if (!a.ada_analisa) {
      const jenis = { subkon: 'subkon', sewa: 'sewa', lumsum: 'lumsum' }[a.jenis_biaya] || 'lain-lain';
      const medan = [['subkon', 'Subkon / satuan'], ['alat', 'Sewa alat / satuan'], ['bahan', 'Bahan / satuan'], ['upah', 'Upah / satuan'], ['lain', 'Lain-lain / satuan']]
        .map(([k, l]) => [k, l, h('input', { class: 'isian', type: 'text', inputmode: 'decimal', name: k, value: teksIsian(r ? r[k] : 0, 2), disabled: kunci, 'aria-label': l })]);
      const simpan = async () => {
        const args = { id };
        try {
          for (const [k, l, el] of medan) { angkaIsian(el, l.replace(' / satuan', '')); args[k] = el.value; }
        } catch (e) { galatBaris.textContent = e.message; galatBaris.hidden = false; return; }
        if (await kirim('rap.ubah', args)) pesan('RAP disimpan.');
      };
      isi.gantiIsi(kartu,
        h('p', {}, 'Pekerjaan ini tidak memakai analisa (item bebas: ', h('b', {}, jenis), '). Isi biaya per satuan langsung dari ',
          h('b', {}, 'penawaran subkon, harga sewa, atau perkiraan biaya Anda'), ' — misalnya harga subkon Rp 85.000/m² ditulis di kolom Subkon.'),
        h('div', { class: 'form' }, medan.map(([, l, el]) => [h('label', { class: 'l' }, l), el])),
        galatBaris,
        kunci ? null : h('div', { class: 'baris' }, h('button', { class: 'btn utama', type: 'button', id: 'rap-simpan-bebas', onclick: simpan }, 'Simpan')));
      return;
    }
    const peringatan = r && r.sumber !== 'analisa'
      ? h('div', { class: 'peringatan' }, 'RAP baris ini ' + (r.sumber === 'excel' ? 'dari Excel' : 'diisi sendiri') + ' (' + rp2(dipakai) + '/' + (a.satuan ?? '') + '), bukan hasil analisa di bawah.',
        kunci ? null : [' ', h('button', { class: 'btn kecil', type: 'button', id: 'rap-pakai-analisa', onclick: () => kirim('rap.pakai_analisa', { id }) }, 'Pakai hasil analisa')])
      : null;
    const baris = (a.komponen || []).map((c) => {
      const awalKoef = c.koef_sendiri ? angKoef(c.koef, 0) : '';
      const koef = h('input', { class: 'isian', type: 'text', inputmode: 'decimal', value: awalKoef, placeholder: angKoef(c.koef_analisa), disabled: kunci, 'aria-label': 'Koefisien ' + c.kode });
      tombolIsian(koef, awalKoef, sekali(koef, async () => {
        if (koef.value.trim() === awalKoef) return;
        if (!periksaAngka(koef, 'Koefisien')) return;
        await kirim('rap.koef_ubah', { id, komponen: c.kode, koef: koef.value });
      }));
      let hargaSel;
      if (c.harga_besi_komposisi) {
        hargaSel = [h('b', { title: 'Harga besi pekerjaan ini = rata-rata tertimbang komposisi diameternya' }, rp2(c.harga_beli)),
          h('div', {}, h('button', { class: 'btn tipis kecil', type: 'button', 'data-baca': true, onclick: () => dialogHargaBesi(pidAktif(), kunci, segar) }, 'komposisi diameter'))];
      } else {
        const beda = Math.abs(angka(c.harga_beli) - angka(c.harga_dasar)) > 0.0001;
        const awalHarga = beda ? ang(c.harga_beli, 2) : '';
        const harga = h('input', { class: 'isian', type: 'text', inputmode: 'decimal', value: awalHarga, placeholder: ang(c.harga_dasar, 2), disabled: kunci, 'aria-label': 'Harga beli ' + c.kode });
        tombolIsian(harga, awalHarga, sekali(harga, async () => {
          if (harga.value.trim() === awalHarga) return;
          if (!periksaAngka(harga, 'Harga beli')) return;
          await kirim('rap.harga_ubah', { proyek_id: pidAktif(), kode: c.kode, harga: harga.value });
        }));
        hargaSel = harga;
      }
      return h('tr', {}, h('td', {}, JKOMP[c.jenis] || c.jenis), h('td', {}, c.nama, h('div', { class: 'redup kecil' }, c.kode)), h('td', {}, c.satuan),
        h('td', { class: 'n' }, angKoef(c.koef_analisa)), h('td', { class: 'n' }, koef), h('td', { class: 'n' }, rp2(c.harga_dasar)),
        h('td', { class: 'n' }, hargaSel), h('td', { class: 'n' }, rp2(c.jumlah)));
    });
    const berlaku = a.analisa_dipakai > 1
      ? ' Koefisien berlaku untuk ' + a.analisa_dipakai + ' pekerjaan yang memakai analisa ' + (a.kode ?? '') + '; harga beli berlaku untuk seluruh proyek.'
      : ' Harga beli berlaku untuk seluruh proyek.';
    isi.gantiIsi(kartu, peringatan,
      h('p', { class: 'redup' }, 'RAP per satuan = Σ koefisien × harga beli (tanpa BU&K). Kosongkan isian untuk memakai angka analisa/harga dasar.' + berlaku),
      galatBaris,
      h('div', { class: 'kotak-tabel' }, h('table', { class: 'tbl kecil', id: 'rap-komponen' },
        h('thead', {}, h('tr', {}, ['Jenis', 'Komponen', 'Sat.', 'Koef. analisa', 'Koef. RAP (produktivitas)', 'Harga dasar', 'Harga beli', 'Jumlah'].map((k) => h('th', {}, k)))),
        h('tbody', {}, baris, h('tr', { class: 'jumlah' }, h('td', { colspan: 7 }, 'RAP per satuan (hasil analisa)'), h('td', { class: 'n' }, rp2(a.jumlah)))))),
      h('p', { class: 'redup kecil' }, 'Contoh: AHSP memakai 0,75 OH pekerja per m², tim Anda biasa 0,6 → isi 0,6. Pemakaian semen 326 kg/m³, di lapangan 340 karena susut → isi 340.'));
  }
  gambar();
  dialog({
    judul: 'Cara hitung RAP pekerjaan', lebar: true,
    isi: [h('p', {}, h('b', {}, a.uraian ?? '')), isi],
    tombol: [{ label: 'Tutup', aksi: (t) => t() }],
    saatTutup: () => { if (berubah && selesai) selesai(); },
  });
}

/* ------------------------------ Print page ------------------------------ */
async function halamanCetakRap(id) {
  let c, d;
  try {
    c = await siapCetak(id, 'Cetak RAP');
    d = await coba(() => api('rap.daftar', { proyek_id: id }));
  } catch { return; }
  const pr = c.proyek || {};
  const pj = d.per_jenis || {};
  const jenis = JENIS5.filter(([k]) => angka(pj[k]) > 0);
  const kosongBila0 = (v) => (angka(v) === 0 ? '' : rp2(v));
  let statusTeks = labelStatus(d.status);
  if (d.status_oleh) statusTeks += ' oleh ' + d.status_oleh + ', ' + tgl(d.status_waktu);
  const baris = [];
  for (const b of d.bagian || []) {
    baris.push(h('tr', { class: 'bagian' }, h('td', {}, b.no ?? ''), h('td', { colspan: 3 }, b.nama ?? ''), h('td', { class: 'n' }, rp(b.nilai_kontrak)),
      h('td', { colspan: 1 + jenis.length }), h('td', { class: 'n' }, rp(b.rap)), h('td', { class: 'n' }, rp(b.selisih)), h('td')));
    for (const it of b.item || []) {
      baris.push(h('tr', {}, h('td', {}, it.no ?? ''), h('td', {}, it.uraian ?? ''), h('td', {}, it.satuan ?? ''), h('td', { class: 'n' }, ang(it.vol_kontrak, 3)),
        h('td', { class: 'n' }, rp(it.nilai_kontrak)), h('td', { class: 'n' }, ang(it.volume, 3)),
        jenis.map(([k]) => h('td', { class: 'n' }, kosongBila0(it[k]))),
        h('td', { class: 'n' }, rp(it.rap)), h('td', { class: 'n' }, rp(it.selisih)), h('td', { class: 'n' }, pct(angka(it.margin), 1))));
    }
  }
  baris.push(h('tr', { class: 'jumlah' }, h('td'), h('td', { colspan: 3 }, 'Jumlah'), h('td', { class: 'n' }, rp(d.nilai_kontrak)),
    h('td', { colspan: 1 + jenis.length }), h('td', { class: 'n' }, rp(d.rap)), h('td', { class: 'n' }, rp(d.laba)), h('td', { class: 'n' }, pct(angka(d.margin), 2))));
  const sheet = lembar('rap', [
    h('div', { class: 'cap-rahasia' }, 'RAHASIA — INTERNAL KONTRAKTOR'),
    c.kop('RENCANA ANGGARAN PELAKSANAAN (RAP)', [['Pekerjaan', pr.nama], ['Lokasi', pr.lokasi], ['Status', statusTeks]]),
    h('table', { class: 'ct cetak-rap', id: 'cetak-rap-tabel' },
      h('thead', {}, h('tr', {}, ['No', 'Uraian pekerjaan', 'Sat.', 'Vol. kontrak', 'Nilai kontrak', 'Vol. RAP', ...jenis.map(([, l]) => l), 'Jumlah RAP', 'Selisih', 'Margin'].map((k) => h('th', {}, k)))),
      h('tbody', {}, baris)),
  ], { lanskap: true });
  c.halaman('#/proyek/' + encodeURIComponent(pr.id ?? id) + '/rap', 'RAP (rahasia)', [sheet]);
}

Object.assign(LAYAR, { tabRap, halamanCetakRap });
