// ---- Rebar schedules: the import of a bar bending schedule ----
import { ang, bacaAngkaID, bacaFileB64, barisNomorKolom, rp2 } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { galat, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { kotakTabel } from '../inti/potongan.js';
import { dialog, kirimForm, tahanDialog } from '../inti/dialog.js';
import { isianItemCari } from '../inti/isian.js';
import { tombol } from './besi-bersama.js';

// The import of a bar bending schedule from a spreadsheet into a draft
// version: the file read by the server, the column mapping guessed from
// the sheet's first rows and corrected by the user, a check, then the
// import. Exports dialogImporBesi, which the rebar page opens with the
// version in view.

const hurufKolom = (i) => { let s = ''; i += 1; while (i > 0) { const m = (i - 1) % 26; s = String.fromCharCode(65 + m) + s; i = Math.floor((i - 1) / 26); } return s; };

// The column mapping guessed from the first rows of a sheet.
const POLA = {
  kol_diameter: [/diameter|dia|ø|^d$/i],
  kol_elemen: [/elemen|nama|kode|tipe/i, /^uraian/i],
  kol_jumlah_elemen: [/jml.*elemen|jumlah elemen|jml el|n el/i, /jml (balok|kolom|plat|unit|bh)|jumlah (balok|kolom|unit)/i],
  kol_batang: [/qty|jml tul|jumlah tul|per elemen/i, /batang|btg/i],
  kol_panjang: [/pjg total|panjang total|panjang potong|pjg pot|pjg tul|cut/i, /panjang|pjg|length/i],
  kol_berat: [/berat|kg\)/i],
  kol_pekerjaan: [/pekerjaan|item|rab/i],
};
function tebakPeta(baris) {
  const teks = (x) => String(x ?? '').trim();
  let i = baris.findIndex((r) => (r || []).some((c) => /diameter|dia\b|dia \(|ø|^d$/i.test(teks(c))));
  if (i < 0) i = 0;
  const ini = baris[i] || [], atas = i > 0 ? baris[i - 1] || [] : [];
  const kepala = Array.from({ length: Math.max(ini.length, atas.length) }, (_, j) => (teks(ini[j]) || teks(atas[j])).toLowerCase());
  // Data start below the header and the column numbers printed under it.
  let mulai = i + 1;
  while (barisNomorKolom(baris[mulai])) mulai++;
  const peta = { baris_mulai: mulai };
  for (const [kunci, pola] of Object.entries(POLA)) {
    peta[kunci] = -1;
    for (const re of pola) {
      const j = kepala.findIndex((k) => re.test(k));
      if (j >= 0) { peta[kunci] = j; break; }
    }
  }
  const no = kepala.findIndex((k) => /^no\.?$/i.test(k));
  if (no >= 0 && no !== peta.kol_pekerjaan) {
    peta.kol_no_judul = no;
    peta.kol_judul = no + 1 !== peta.kol_diameter ? no + 1 : -1;
  } else {
    peta.kol_no_judul = -1;
    peta.kol_judul = -1;
  }
  const kp = peta.kol_panjang >= 0 ? kepala[peta.kol_panjang] || '' : '';
  peta.satuan_panjang = /\(mm\)|\bmm\b/i.test(kp) ? 'mm' : /\(cm\)|\bcm\b/i.test(kp) ? 'cm' : /\(m\)|\bm\b/i.test(kp) ? 'm' : 'otomatis';
  const kunci = peta.kol_pekerjaan >= 0 && /no|rab/i.test(kepala[peta.kol_pekerjaan]) ? 'no' : 'uraian';
  return { peta, kunci_pekerjaan: kunci, lewatan: kepala.some((k) => /ovlp|overlap|lewatan|sambung/i.test(k)) };
}

/* ---------------------------- Import dialog ---------------------------- */
export function dialogImporBesi(laman) {
  const { pid, vp, pekerjaan, lewatan, keVersi } = laman;
  let berkas = null, lembarList = [], namaLembar = '';
  let lewatanAda = false;
  const peta = { kol_diameter: -1, kol_pekerjaan: -1, kol_elemen: -1, kol_jumlah_elemen: -1, kol_batang: -1, kol_panjang: -1, kol_berat: -1, kol_judul: -1, kol_no_judul: -1, kunci_pekerjaan: 'uraian', baris_mulai: 1, satuan_panjang: 'otomatis', diameter_bawaan: '' };
  let tujuan = '';
  const itemTujuan = pekerjaan.map((p) => ({ id: p.item_id, no: p.no, uraian: p.uraian }));
  const galatBaris = h('div', { class: 'galat-form', hidden: true });
  const file = h('input', { type: 'file', accept: '.xlsx,.xls,.ods,.csv', id: 'besi-impor-file' });
  // The picker is emptied after every read, so that choosing the same
  // (corrected) file again reads it again; this line names what was read.
  const namaBerkas = h('div', { class: 'kecil redup', id: 'besi-impor-nama' });
  const form = h('div', { id: 'besi-impor-form' });
  const hasil = h('div', { id: 'besi-impor-hasil' });
  const cekLewatan = h('input', { type: 'checkbox', id: 'besi-impor-lewatan' });
  const labelLewatan = h('label', { class: 'baris', style: 'margin:8px 0' }, cekLewatan, 'Excel sudah memuat overlap/sambungan → atur lewatan sambungan 0 (tidak ditambah lagi)');
  const lembarKini = () => lembarList.find((l) => l.nama === namaLembar) || lembarList[0] || { baris: [] };

  function susunForm() {
    const rows = lembarKini().baris || [];
    const lebar = Math.max(0, ...rows.slice(0, 30).map((r) => r.length));
    const kepala = rows[peta.baris_mulai - 1] || [];
    const opsiKolom = (kunci) => [h('option', { value: '-1', selected: peta[kunci] < 0 }, '—'),
      ...Array.from({ length: lebar }, (_, i) => h('option', { value: String(i), selected: peta[kunci] === i }, 'Kolom ' + hurufKolom(i) + ': ' + (kepala[i] ?? '')))];
    const pilihKolom = (kunci, label) => {
      const s = h('select', { class: 'isian', name: kunci, 'aria-label': label }, opsiKolom(kunci));
      s.addEventListener('change', () => { peta[kunci] = Number(s.value); });
      return [h('label', { class: 'l' }, label), s];
    };
    const pilihTeks = (kunci, label, opsi) => {
      const s = h('select', { class: 'isian', name: kunci, 'aria-label': label }, opsi.map(([v, l]) => h('option', { value: v, selected: v === peta[kunci] }, l)));
      s.addEventListener('change', () => { peta[kunci] = s.value; });
      return [h('label', { class: 'l' }, label), s];
    };
    // The target item is chosen by search: a project may hold thousands.
    const pilihTujuan = () => {
      const el = isianItemCari({ judul: 'Pekerjaan tujuan', items: itemTujuan, nilai: tujuan, kosong: '— dari kolom pekerjaan —' });
      el.addEventListener('change', () => { tujuan = el.value; });
      return [h('label', { class: 'l' }, 'Pekerjaan tujuan'), el];
    };
    const mulai = h('input', { class: 'isian', type: 'text', inputmode: 'numeric', name: 'baris_mulai', value: String(peta.baris_mulai + 1), style: 'max-width:80px', 'aria-label': 'Baris data mulai' });
    mulai.addEventListener('change', () => {
      const v = bacaAngkaID(mulai.value);
      peta.baris_mulai = Math.max(1, Math.floor((v === undefined || Number.isNaN(v) ? 2 : v) - 1));
      mulai.value = String(peta.baris_mulai + 1);
      susunForm();
    });
    const pilihLembar = lembarList.length > 1
      ? h('select', { class: 'isian', name: 'lembar', 'aria-label': 'Lembar' }, lembarList.map((l) => h('option', { value: l.nama, selected: l.nama === namaLembar }, l.nama)))
      : null;
    if (pilihLembar) pilihLembar.addEventListener('change', () => { namaLembar = pilihLembar.value; tebak(); susunForm(); });
    form.gantiIsi(h('div', { class: 'form' },
      pilihLembar ? [h('label', { class: 'l' }, 'Lembar'), pilihLembar] : null,
      pilihKolom('kol_diameter', 'Diameter'), pilihKolom('kol_elemen', 'Elemen'), pilihKolom('kol_jumlah_elemen', 'Jumlah elemen'),
      pilihKolom('kol_batang', 'Jumlah batang'), pilihKolom('kol_panjang', 'Panjang potong'), pilihKolom('kol_berat', 'Berat (kg)'),
      pilihKolom('kol_no_judul', 'No. elemen (blok)'), pilihKolom('kol_judul', 'Nama elemen (blok)'),
      pilihTeks('diameter_bawaan', 'Diameter tanpa huruf (mis. 19)', [['', 'tanya bila ada polos & ulir'], ['ulir', 'ulir (D)'], ['polos', 'polos (Ø)']]),
      pilihKolom('kol_pekerjaan', 'Pekerjaan (opsional)'),
      pilihTujuan(),
      pilihTeks('satuan_panjang', 'Satuan panjang', [['otomatis', 'Otomatis (> 60 = mm)'], ['m', 'meter'], ['cm', 'sentimeter'], ['mm', 'milimeter']]),
      pilihTeks('kunci_pekerjaan', 'Kolom pekerjaan berisi', [['uraian', 'Uraian pekerjaan RAB'], ['no', 'Nomor pekerjaan RAB (mis. IV.2)']]),
      h('label', { class: 'l' }, 'Baris data mulai'), mulai),
    lewatanAda ? labelLewatan : null,
    h('p', { class: 'kecil redup' }, 'Diameter: D16 = ulir, Ø8/P8 = polos. Blok elemen: judul (No. + nama) berlaku untuk baris tulangan di bawahnya. Sel gabung (No. RAB, elemen, jumlah elemen) berlaku untuk baris di bawahnya. Nomor baris sama dengan di Excel. Baris yang sudah ada di pekerjaan tujuan diganti isi Excel.'),
    h('div', { class: 'baris' }, tombol('Periksa', periksa, { id: 'besi-impor-periksa' })), hasil);
  }
  function tebak() {
    const g = tebakPeta(lembarKini().baris || []);
    Object.assign(peta, g.peta);
    if (g.peta.kol_pekerjaan >= 0) peta.kunci_pekerjaan = g.kunci_pekerjaan;
    lewatanAda = g.lewatan;
    cekLewatan.checked = g.lewatan;
  }
  // The file is read by the server: the dialog waits for it.
  file.addEventListener('change', () => tahanDialog(file, (async () => {
    galatBaris.hidden = true;
    const f = file.files && file.files[0];
    if (!f) return;
    // A file chosen while a check is on its way is not read and leaves the
    // file in hand; one the server refuses puts it away.
    const j = await kirimForm(galatBaris, async () => {
      const dibaca = { isi: await bacaFileB64(f), nama_file: f.name };
      return { dibaca, lembar: await api('besi.impor_baca', { proyek_id: pid, ...dibaca }) };
    });
    file.value = '';
    if (!j && galatBaris.hidden) return;
    hasil.gantiIsi();
    if (!j) {
      namaBerkas.textContent = '';
      berkas = null;
      return;
    }
    ({ dibaca: berkas, lembar: lembarList } = j.hasil);
    namaBerkas.textContent = 'File dibaca: ' + f.name;
    namaLembar = lembarList.length ? lembarList[0].nama : '';
    tebak();
    susunForm();
  })()));
  const argumen = (terapkan) => ({ versi_id: vp.id, ...berkas, lembar: namaLembar, peta: { ...peta }, item_id: tujuan, terapkan });
  const kirimImpor = (terapkan) => kirimForm(galatBaris, () => {
    if (!berkas) throw galat('Pilih file dulu.');
    return api('besi.impor_terapkan', argumen(terapkan));
  });
  async function periksa() {
    const j = await kirimImpor(false);
    if (!j) return;
    const r = j.hasil;
    const ke = (r.pekerjaan || []).map((p) => (p.no ?? '') + ' ' + (p.uraian ?? '') + ' (' + p.baris + ')').join(', ');
    hasil.gantiIsi(
      h('div', { id: 'besi-impor-ringkas' }, h('b', {}, (r.baris || []).length + ' baris terbaca'), ke ? ' → ' + ke : null,
        r.dilewati ? ' · ' + r.dilewati + ' baris rekap dilewati' : null),
      (r.salah || []).length ? h('div', { class: 'kecil besi-merah', id: 'besi-impor-salah' }, r.salah.map((s) => 'baris ' + s.baris + ': ' + s.alasan).join('; ')) : null,
      (r.baris || []).length ? kotakTabel(h('table', { class: 'tbl kecil', id: 'besi-impor-pratinjau' }, h('tbody', {}, r.baris.slice(0, 12).map((b) => h('tr', {},
        h('td', {}, b.elemen ?? ''), h('td', {}, b.varian ?? ''), h('td', { class: 'n' }, ang(b.jumlah_elemen)),
        h('td', { class: 'n' }, b.batang === null || b.batang === undefined ? '' : ang(b.batang)),
        h('td', { class: 'n' }, b.panjang === null || b.panjang === undefined ? '' : ang(b.panjang) + ' m'),
        h('td', { class: 'n' }, rp2(b.kg_hitung) + ' kg')))))) : null);
  }
  async function impor(tutup) {
    const j = await kirimImpor(true);
    if (!j) return;
    const r = j.hasil;
    const nolkan = lewatanAda && cekLewatan.checked;
    if (nolkan && lewatan !== 0) { try { await api('besi.atur', { proyek_id: pid, lewatan_d: 0 }); } catch { /* the import stands */ } }
    tutup();
    pesan('Impor bestat: ' + (r.baris || []).length + ' baris ke ' + (r.pekerjaan || []).length + ' pekerjaan.' + (nolkan ? ' Lewatan sambungan diatur 0 (overlap sudah di Excel).' : ''));
    keVersi(vp.id);
  }
  dialog({
    judul: 'Impor Excel bestat', lebar: true,
    isi: [h('p', {}, 'Pilih file Excel/CSV bestat (kolom: elemen, jumlah elemen, diameter, jumlah batang, panjang potong — atau berat kg).'), file, namaBerkas, galatBaris, form],
    tombol: [{ label: 'Batal', aksi: (t) => t() }, { label: 'Impor', kelas: 'utama', aksi: impor }],
  });
}
