// ---- Execution budget (RAP): the spreadsheet import ----
import { ang, bacaAngkaID, bacaFileB64, rp } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { dialog } from '../inti/dialog.js';

// The import of the budget from a spreadsheet: the file read by the
// server, its rows matched to the contract's work items and checked, then
// applied. Exports dialogImporRap, which the RAP tab opens.

/* ----------------------------- Import dialog ----------------------------- */
function hurufKolom(i) {
  let s = '';
  for (let n = i + 1; n > 0; n = Math.floor((n - 1) / 26)) s = String.fromCharCode(65 + ((n - 1) % 26)) + s;
  return s;
}
export function dialogImporRap(pid, selesai) {
  let berkas = null, lembarList = [], cek = null;
  const galatBaris = h('div', { class: 'galat-form', hidden: true });
  const tampilGalat = (e) => { galatBaris.textContent = e.message || String(e); galatBaris.hidden = false; };
  const file = h('input', { type: 'file', accept: '.xlsx,.xls,.ods,.csv', id: 'rap-impor-file' });
  const pilihLembar = h('select', { class: 'isian', id: 'rap-impor-lembar' });
  const barisJudul = h('input', { class: 'isian', type: 'text', inputmode: 'numeric', value: '1', id: 'rap-impor-judul', style: 'max-width:80px' });
  const pratinjau = h('div', { class: 'kotak-tabel' });
  const peta = h('div', { class: 'form', id: 'rap-impor-peta' });
  const hasil = h('div', { id: 'rap-impor-hasil' });
  const pilihKunci = h('select', { class: 'isian', name: 'kunci' }, h('option', { value: 'uraian' }, 'Uraian pekerjaan sama'), h('option', { value: 'no' }, 'Nomor pekerjaan sama (I.1, II.3, …)'));
  const MEDAN = [
    ['kol_kunci', '… dari kolom', /uraian|pekerjaan|item/],
    ['kol_volume', 'Volume RAP', /vol/], ['kol_upah', 'Upah / satuan', /upah|tenaga/], ['kol_bahan', 'Bahan / satuan', /bahan|material/],
    ['kol_alat', 'Alat / satuan', /alat|peralatan/], ['kol_subkon', 'Subkon / satuan', /subkon/], ['kol_lain', 'Lain-lain / satuan', /lain/],
    ['kol_satuan_total', 'Harga satuan RAP (total)', /harga\s*satuan|hsp|rap\s*\/\s*sat/], ['kol_jumlah', 'Jumlah RAP (volume × harga)', /jumlah|total/],
  ];
  const pilihKolom = {};
  const jenisTotal = h('select', { class: 'isian', name: 'jenis_total' }, [['lain', 'Lain-lain'], ['subkon', 'Subkon'], ['bahan', 'Bahan'], ['upah', 'Upah'], ['alat', 'Alat']].map(([v, l]) => h('option', { value: v }, l)));
  const lembarKini = () => lembarList.find((l) => l.nama === pilihLembar.value) || lembarList[0];
  const judulKe = () => { const n = bacaAngkaID(barisJudul.value); return Number.isInteger(n) && n >= 1 ? n : 1; };
  const kepalaTeks = () => ((lembarKini() || {}).baris || [])[judulKe() - 1] || [];
  const cariKolom = (re) => kepalaTeks().findIndex((t) => re.test(String(t).toLowerCase()));
  function susunPeta() {
    const baris = (lembarKini() || {}).baris || [];
    const lebar = Math.max(0, ...baris.slice(0, 30).map((r) => r.length));
    const opsi = (pilih) => [h('option', { value: '-1', selected: pilih < 0 }, '—'),
      ...Array.from({ length: lebar }, (_, i) => h('option', { value: String(i), selected: i === pilih }, hurufKolom(i) + (kepalaTeks()[i] ? ' · ' + kepalaTeks()[i] : '')))];
    const medan = [];
    for (const [kunci, label, re] of MEDAN) {
      let pilih = cariKolom(re);
      if (kunci === 'kol_kunci') {
        const khusus = cariKolom(pilihKunci.value === 'no' ? /^no/ : /uraian|pekerjaan/);
        if (khusus >= 0) pilih = khusus;
        if (pilih < 0) pilih = 0;
      }
      pilihKolom[kunci] = h('select', { class: 'isian', name: kunci, 'aria-label': label }, opsi(pilih));
      if (kunci === 'kol_kunci') medan.push(h('label', { class: 'l' }, 'Cocokkan pekerjaan dengan'), pilihKunci);
      medan.push(h('label', { class: 'l' }, label), pilihKolom[kunci]);
    }
    medan.push(h('label', { class: 'l' }, 'Harga satuan/jumlah total masuk ke'), h('div', {}, jenisTotal,
      h('div', { class: 'bantu' }, 'Isi kolom biaya per jenis bila ada; bila Excel hanya punya harga satuan atau jumlah RAP, pilih kolom itu dan jenis biayanya. Baris yang punya rincian per jenis memakai rinciannya; harga satuan dan jumlah RAP di baris itu hanya memeriksa rincian, tidak ditambahkan.')));
    peta.gantiIsi(...medan);
    const n = lebar;
    pratinjau.gantiIsi(h('table', { class: 'tbl kecil', id: 'rap-impor-pratinjau' },
      h('thead', {}, h('tr', {}, h('th'), Array.from({ length: n }, (_, i) => h('th', {}, hurufKolom(i))))),
      h('tbody', {}, baris.slice(0, 14).map((r, i) => h('tr', { class: i === judulKe() - 1 ? 'baris-ragu' : null },
        h('td', { class: 'redup' }, String(i + 1)), Array.from({ length: n }, (_, j) => h('td', {}, r[j] ?? '')))))));
    cek = null;
  }
  pilihKunci.addEventListener('change', susunPeta);
  pilihLembar.addEventListener('change', susunPeta);
  barisJudul.addEventListener('change', susunPeta);
  file.addEventListener('change', async () => {
    galatBaris.hidden = true;
    const f = file.files && file.files[0];
    if (!f) return;
    try {
      berkas = { isi: await bacaFileB64(f), nama_file: f.name };
      lembarList = await api('rap.impor_baca', { proyek_id: pid, ...berkas });
    } catch (e) { berkas = null; tampilGalat(e); return; }
    pilihLembar.gantiIsi(...lembarList.map((l) => h('option', { value: l.nama }, l.nama + ' (' + l.jumlah_baris + ' baris)')));
    susunPeta();
  });
  const argumen = (terapkan) => {
    const p = { kunci: pilihKunci.value, jenis_total: jenisTotal.value, baris_mulai: judulKe() };
    for (const [k] of MEDAN) p[k] = Number(pilihKolom[k] ? pilihKolom[k].value : -1);
    return { proyek_id: pid, ...berkas, lembar: pilihLembar.value, terapkan, peta: p };
  };
  const periksa = async () => {
    if (!berkas) { tampilGalat(new Error('Pilih file dulu.')); return false; }
    galatBaris.hidden = true;
    try { cek = await api('rap.impor_terapkan', argumen(false)); } catch (e) { tampilGalat(e); return false; }
    const beda = cek.tidak_sesuai || [];
    let teks = cek.cocok.length + ' baris cocok dengan pekerjaan kontrak';
    if (cek.tidak_cocok.length) teks += ', ' + cek.tidak_cocok.length + ' baris tidak cocok';
    if (cek.pekerjaan_tanpa_baris.length) teks += ', ' + cek.pekerjaan_tanpa_baris.length + ' pekerjaan tidak ada di Excel (tetap seperti sekarang)';
    // A row whose cost kinds do not add up to its own total is named and
    // left out, never summed with it.
    const angkaBeda = (x) => [
      x.rincian !== null && x.rincian !== undefined ? 'rincian ' + rp(x.rincian) + '/sat' : null,
      x.harga_satuan !== null && x.harga_satuan !== undefined ? 'harga satuan RAP ' + rp(x.harga_satuan) : null,
      x.jumlah !== null && x.jumlah !== undefined ? 'jumlah RAP ' + rp(x.jumlah) + ' (volume ' + ang(x.volume, 3) + ')' : null,
    ].filter(Boolean).join(' · ');
    hasil.gantiIsi(h('div', { class: cek.cocok.length && !beda.length ? 'info-hijau' : 'peringatan', id: 'rap-impor-ringkas' }, teks + '.'),
      beda.length ? h('div', { class: 'peringatan', id: 'rap-impor-beda' },
        beda.length + ' baris tidak diimpor: rincian upah/bahan/alat/subkon/lain tidak sama dengan totalnya di Excel. Betulkan di Excel, atau kosongkan pilihan kolom rincian atau kolom total.',
        h('ul', {}, beda.slice(0, 50).map((x) => h('li', {}, 'baris ' + x.baris + ': ' + x.kunci + ' — ' + angkaBeda(x))))) : null,
      cek.tidak_cocok.length ? h('details', {}, h('summary', {}, 'Baris tidak cocok'),
        h('ul', {}, cek.tidak_cocok.slice(0, 50).map((x) => h('li', {}, 'baris ' + x.baris + ': ' + x.kunci)))) : null);
    return true;
  };
  const terapkan = async (tutup) => {
    if (!berkas) { tampilGalat(new Error('Pilih file dulu.')); return; }
    if (!cek && !(await periksa())) return;
    if (!cek.cocok.length) { tampilGalat(new Error('Tidak ada baris yang cocok; periksa pemetaan kolom.')); return; }
    let r;
    try { r = await api('rap.impor_terapkan', argumen(true)); } catch (e) { if (!e.bentrok) tampilGalat(e); return; }
    tutup();
    pesan(r.cocok.length + ' pekerjaan diisi dari Excel.');
    if (selesai) selesai();
  };
  dialog({
    judul: 'Impor RAP dari Excel', lebar: true,
    isi: [
      h('p', { class: 'redup' }, 'Pilih file Excel/CSV RAP Anda. Baris dicocokkan ke pekerjaan kontrak; baris judul bagian dan baris tanpa angka dilewati. Periksa dulu, lalu terapkan.'),
      file,
      h('div', { class: 'form' }, h('label', { class: 'l' }, 'Lembar'), pilihLembar, h('label', { class: 'l' }, 'Baris judul kolom'), barisJudul),
      pratinjau, peta,
      h('div', { class: 'baris' }, h('button', { class: 'btn', type: 'button', id: 'rap-impor-periksa', onclick: periksa }, 'Periksa kecocokan')),
      hasil, galatBaris,
    ],
    tombol: [{ label: 'Batal', aksi: (t) => t() }, { label: 'Terapkan ke RAP', kelas: 'utama', aksi: terapkan }],
  });
}
