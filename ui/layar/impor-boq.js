// ---- Tender BoQ import -----------------------------------------------------
import { ang, bacaFileB64, barisNomorKolom } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { dialog } from '../inti/dialog.js';
import { LAYAR, P } from '../inti/rute.js';

// The dialog that imports the owner's bill of quantities into the RAB:
// a spreadsheet, the text layer of a PDF read here in the browser, or a
// pasted table; the sheet, header row and columns; the rows as the server
// classified them, with their warnings and proposed analyses; and the
// import itself. Registers pdfKeTabel (the PDF reader) in LAYAR for the tests.
//
// The server keeps nothing between the three calls, so the upload goes
// with each of them. A PDF never leaves the browser: its table is rebuilt
// from the positions of its text pieces and then takes the road of a
// pasted table, which the user can correct before it is read.

const PERIKSA = 'Periksa & usulkan AHSP';
const PESAN_TANPA_TEKS = 'PDF ini tidak berisi teks (hasil pindai atau foto). Tempel tabelnya dengan tombol "Tempel tabel", atau minta file Excel BoQ ke Pokja.';

// Titles and words of a BoQ table, all without regard to case.
const JUDUL_URAIAN = /uraian|jenis pekerjaan|item pekerjaan/i;
const JUDUL_VOLUME = /^(vol|volume|kuantitas|qty|jumlah volume)/i;
const ADA_VOLUME = /vol|kuantitas|qty/i;
const AWAL_NO = /^no/i;
const ADA_URAIAN = /uraian|pekerjaan/i;
const AWAL_SAT = /^sat/i;
const KATA_KOLOM = /^(no\b|nomor|uraian|jenis|item|sat\b|satuan|vol|kuantitas|qty|kode|ket)/i;
const BARIS_JUMLAH = /^[^A-Za-z0-9_]*(jumlah|total|sub total|subtotal|ppn|pajak|dibulatkan|pembulatan|terbilang|rekapitulasi)/i;
const AWAL_REKAP = /^[^A-Za-z0-9_]*rekap/i;
const TOKEN_NO = /^([ivxlc]+|[a-z]|\d+(\.\d+)*)[.)]?$/i;
const NUMERIK = /^-?[\d.,]+$/;
const SAT_VOL = /^([^\s\d]\S{0,7})\s+(-?[\d.,]+)$/;

/* ------------------------------------------------------------------ */
/* PDF reader                                                           */
/* ------------------------------------------------------------------ */
let pdfjsJanji = null;
// PDF.js is large: it is loaded when the first PDF is chosen, once.
function muatPdfjs() {
  if (!pdfjsJanji) {
    pdfjsJanji = new Promise((ok, gagal) => {
      if (globalThis.pdfjsLib) { ok(globalThis.pdfjsLib); return; }
      const s = h('script', { src: 'vendor/pdfjs/pdf.min.js' });
      s.addEventListener('load', () => (globalThis.pdfjsLib ? ok(globalThis.pdfjsLib) : gagal(new Error('Pembaca PDF tidak bisa dimuat.'))));
      s.addEventListener('error', () => { s.remove(); gagal(new Error('Pembaca PDF tidak bisa dimuat.')); });
      document.head.append(s);
    }).then((lib) => {
      lib.GlobalWorkerOptions.workerSrc = 'vendor/pdfjs/pdf.worker.min.js';
      return lib;
    });
    // A failed load is tried again at the next PDF.
    pdfjsJanji.catch(() => { pdfjsJanji = null; });
  }
  return pdfjsJanji;
}

// The pieces of one page grouped into lines, top of the page first.
function garisHalaman(potongan) {
  const p = [...potongan].sort((a, b) => b.y - a.y || a.x - b.x);
  const garis = [];
  for (const x of p) {
    const g = garis.find((l) => Math.abs(l.y - x.y) <= 3);
    if (g) g.p.push(x); else garis.push({ y: x.y, p: [x] });
  }
  garis.sort((a, b) => b.y - a.y);
  for (const g of garis) g.p.sort((a, b) => a.x - b.x);
  return garis;
}
const teksGaris = (g) => g.p.map((x) => x.s).join(' ');

// Pieces merged left to right while the gap to the cell before is below
// `celah`; a space only where the gap is more than one unit.
function gabungCelah(potongan, celah, boleh = () => true) {
  const sel = [];
  for (const x of potongan) {
    const akhir = sel[sel.length - 1];
    const jarak = akhir ? x.x - (akhir.x + akhir.w) : Infinity;
    if (akhir && jarak < celah && boleh(x, akhir)) {
      akhir.s += (jarak > 1 ? ' ' : '') + x.s;
      akhir.w = x.x + x.w - akhir.x;
    } else sel.push({ x: x.x, w: x.w, s: x.s });
  }
  return sel;
}

// A header piece that holds two titles ("Sat. Volume") split in two, each
// part placed by its share of the characters.
function pecahJudul(kol) {
  const kata = kol.s.split(/\s+/).filter(Boolean);
  if (kata.length < 2 || !KATA_KOLOM.test(kata[0])) return [kol];
  const bagian = [[kata[0]]];
  for (let i = 1; i < kata.length; i++) {
    if (KATA_KOLOM.test(kata[i]) && !/^(harga|jumlah)/i.test(kata[i - 1])) bagian.push([kata[i]]);
    else bagian[bagian.length - 1].push(kata[i]);
  }
  if (bagian.length === 1) return [kol];
  const per = kol.w / kol.s.length;
  const hasil = [];
  let sebelum = [];
  for (const b of bagian) {
    const c = sebelum.length ? sebelum.join(' ').length + 1 : 0;
    const s = b.join(' ');
    hasil.push({ x: kol.x + c * per, w: s.length * per, s });
    sebelum = sebelum.concat(b);
  }
  return hasil;
}

// The table of the lines of every page, the first row the header.
function tabelDariGaris(garis) {
  if (!garis.length) throw new Error(PESAN_TANPA_TEKS);
  const iJudul = garis.findIndex((g) => { const t = teksGaris(g); return JUDUL_URAIAN.test(t) && ADA_VOLUME.test(t); });
  if (iJudul < 0) return garis.map((g) => gabungCelah(g.p, 4).map((c) => c.s));

  const kolom = gabungCelah(garis[iJudul].p, 3, (x, akhir) => !(KATA_KOLOM.test(x.s) && KATA_KOLOM.test(akhir.s)))
    .flatMap(pecahJudul);
  // Titles on the lines just above the header line (prices over
  // "Volume"): a title over one column completes that column's title, a
  // title over none is a column of its own, and a title over several
  // groups them and names none.
  // A spreadsheet's rows stand a little more than 14 units apart; a
  // title that overlaps a column without covering its middle (a document
  // title) names nothing.
  const atas = [];
  for (let i = iJudul - 1; i >= 0; i--) {
    const g = garis[i];
    if (!(Math.abs(g.p[0].y - garis[i + 1].p[0].y) < 20) || /\d/.test(teksGaris(g).replace(/\(rp\)/gi, ''))) break;
    atas.unshift(g);
  }
  const judulBawah = kolom.slice();
  const tengahDi = (u) => judulBawah.filter((k) => k.x + k.w / 2 >= u.x && k.x + k.w / 2 <= u.x + u.w);
  // Two titles that touch stay apart when each stands over a column.
  const satuJudul = (x, akhir) => { const a = tengahDi(akhir), b = tengahDi(x); return !a.length || !b.length || a.some((k) => b.includes(k)); };
  for (const g of atas) {
    for (const u of gabungCelah(g.p, 3, satuJudul)) {
      const ujung = u.x + u.w, tengahU = u.x + u.w / 2;
      let di = tengahDi(u);
      if (!di.length) di = judulBawah.filter((k) => tengahU >= k.x && tengahU <= k.x + k.w);
      if (di.length === 1) {
        const k = di[0], akhir = Math.max(k.x + k.w, ujung);
        k.s = u.s + ' ' + k.s;
        k.x = Math.min(k.x, u.x);
        k.w = akhir - k.x;
      } else if (!di.length && !judulBawah.some((k) => u.x < k.x + k.w && ujung > k.x)) {
        kolom.push({ x: u.x, w: u.w, s: u.s });
      }
    }
  }
  kolom.sort((a, b) => a.x - b.x);
  const tengah = kolom.map((k) => k.x + k.w / 2);
  const kolomDari = (x) => {
    // A number set flush right in its cell ends where the next column's
    // title begins (a spreadsheet's left-set titles over right-set
    // figures): it belongs to the column it ends in, not to the nearer
    // title beyond.
    const ujung = x.x + x.w;
    if (NUMERIK.test(x.s)) {
      const i = kolom.findIndex((k, j) => j > 0 && k.x - ujung >= 0 && k.x - ujung < 6 && x.x >= kolom[j - 1].x);
      if (i > 0) return i - 1;
    }
    const c = x.x + x.w / 2;
    let terbaik = 0;
    for (let i = 1; i < tengah.length; i++) if (Math.abs(tengah[i] - c) < Math.abs(tengah[terbaik] - c)) terbaik = i;
    return terbaik;
  };
  const cari = (re) => kolom.findIndex((k) => re.test(k.s));
  const iUraian = cari(JUDUL_URAIAN), iVol = cari(JUDUL_VOLUME), iNo = cari(AWAL_NO), iSat = cari(AWAL_SAT);

  // Lines that complete the header's titles, such as a "(Rp)" line, the
  // title lines above it (a later page repeats them) and the column
  // numbers "1 2 3 4 5 6 = 4 x 5" under it.
  const lanjutan = new Set(atas.map(teksGaris));
  const nomorKolom = (g) => barisNomorKolom(g.p.map((x) => x.s));
  for (let i = iJudul + 1; i < garis.length; i++) {
    const g = garis[i];
    const dekat = Math.abs(garis[i - 1].p[0].y - g.p[0].y) < 14;
    const tanpaAngka = !/\d/.test(teksGaris(g).replace(/\(rp\)/gi, ''));
    const tanpaNo = iNo < 0 || !g.p.some((x) => kolomDari(x) === iNo);
    if (!(dekat && ((tanpaAngka && tanpaNo) || nomorKolom(g)))) break;
    lanjutan.add(teksGaris(g));
  }

  const teksJudul = teksGaris(garis[iJudul]);
  const calon = [];
  // A recapitulation repeats the sections' names with their amounts: its
  // lines, up to the next header, add nothing.
  let rekap = false;
  for (const g of garis.slice(iJudul + 1)) {
    const t = teksGaris(g);
    if (t === teksJudul) rekap = false;
    else if (AWAL_REKAP.test(t)) rekap = true;
    if (rekap || t === teksJudul || lanjutan.has(t) || nomorKolom(g)) continue;
    const isi = kolom.map(() => []);
    for (const x of g.p) {
      let k = kolomDari(x);
      if (k === iNo && iUraian >= 0 && !TOKEN_NO.test(x.s)) k = iUraian;
      else if (k === iSat && iVol >= 0 && NUMERIK.test(x.s) && !isi[iVol].length) k = iVol;
      isi[k].push(x.s);
    }
    const sel = isi.map((c) => c.join(' '));
    if (iSat >= 0 && iVol >= 0) {
      const m = !sel[iVol] ? SAT_VOL.exec(sel[iSat]) : !sel[iSat] ? SAT_VOL.exec(sel[iVol]) : null;
      if (m) { sel[iSat] = m[1]; sel[iVol] = m[2]; }
    }
    calon.push({ sel, y: g.p[0].y });
  }

  const hasil = [kolom.map((k) => k.s)];
  const uraian = (sel) => (iUraian >= 0 ? sel[iUraian] : '');
  const hanyaUraian = (sel) => iUraian >= 0 && sel[iUraian] !== '' && sel.every((c, i) => i === iUraian || c === '');
  const besar = (t) => t === t.toUpperCase();
  const tanpaNo = (sel) => iNo < 0 || sel[iNo] === '';
  const sambung = (a, b) => (a ? a + ' ' + b : b);
  let tunda = null;
  let yAkhir = Infinity;  // where the last row's last line stands
  const judulBagian = (r) => iVol >= 0 && !r[iVol] && besar(uraian(r));
  for (let i = 0; i < calon.length; i++) {
    const { sel, y } = calon[i];
    const lanjut = calon[i + 1];
    const akhir = hasil[hasil.length - 1];
    const adaBaris = hasil.length > 1;
    // The text of a vertically centred cell above its row's number. When
    // that row's line holds more of the description, the line goes with
    // it unless it stands closer to the row above, and never onto a
    // section heading in capitals.
    if (hanyaUraian(sel) && !besar(uraian(sel)) && lanjut && Math.abs(lanjut.y - y) < 14
      && ((iNo >= 0 && lanjut.sel[iNo] !== '') || (iVol >= 0 && lanjut.sel[iVol] !== ''))
      && (lanjut.sel[iUraian] === '' || !adaBaris || judulBagian(akhir) || yAkhir - y > y - lanjut.y + 1)) {
      tunda = sambung(tunda, uraian(sel));
      continue;
    }
    yAkhir = y;
    if (tunda !== null) {
      sel[iUraian] = sel[iUraian] ? tunda + ' ' + sel[iUraian] : tunda;
      tunda = null;
      hasil.push(sel);
      continue;
    }
    if (adaBaris && hanyaUraian(sel) && tanpaNo(sel) && akhir[iUraian]) {
      // A wrapped description.
      if (!besar(uraian(sel))) { akhir[iUraian] += ' ' + uraian(sel); continue; }
      // A wrapped section heading in capitals; a total line stays apart.
      if (iVol >= 0 && !akhir[iVol] && besar(akhir[iUraian]) && !BARIS_JUMLAH.test(uraian(sel)) && !BARIS_JUMLAH.test(akhir[iUraian])) {
        akhir[iUraian] += ' ' + uraian(sel);
        continue;
      }
    }
    // A unit or volume that moved down to the next line.
    if (adaBaris && iUraian >= 0 && sel[iUraian] === '' && tanpaNo(sel) && iVol >= 0 && !akhir[iVol]) {
      sel.forEach((c, j) => { if (c && !akhir[j]) akhir[j] = c; });
      continue;
    }
    hasil.push(sel);
  }
  return hasil;
}

// The layout step alone over pages of text pieces {x, y, w, s}: what
// pdfKeTabel does once the pieces are taken from the document.
function tabelDariPotongan(halaman) {
  const garis = [];
  for (const p of halaman) garis.push(...garisHalaman(p.filter((x) => String(x.s).trim()).map((x) => ({ ...x, s: String(x.s).trim() }))));
  return tabelDariGaris(garis);
}

async function pdfKeTabel(bita) {
  const lib = await muatPdfjs();
  const dok = await lib.getDocument({ data: bita }).promise;
  try {
    const halaman = [];
    for (let n = 1; n <= dok.numPages; n++) {
      const hal = await dok.getPage(n);
      const isi = await hal.getTextContent();
      halaman.push(isi.items.filter((it) => typeof it.str === 'string')
        .map((it) => ({ x: it.transform[4], y: it.transform[5], w: it.width, s: it.str })));
    }
    return tabelDariPotongan(halaman);
  } finally {
    dok.destroy();
  }
}
pdfKeTabel.dariPotongan = tabelDariPotongan;

/* ------------------------------------------------------------------ */
/* The dialog                                                           */
/* ------------------------------------------------------------------ */
function hurufKolom(i) {
  const A = (n) => String.fromCharCode(65 + n);
  return i < 26 ? A(i) : A(Math.floor(i / 26) - 1) + A(i % 26);
}

export function dialogImporBoq(selesai) {
  const buka = P;
  const idProyek = buka && buka.proyek ? buka.proyek.id : null;
  const jumlahItem = buka && buka.rab && Array.isArray(buka.rab.bagian)
    ? buka.rab.bagian.reduce((n, b) => n + (Array.isArray(b.item) ? b.item.length : 0), 0) : 0;
  const s = { sumber: null, nama: '', lembar: null, hasil: null, teks: false };

  const galat = h('div', { class: 'galat-form', role: 'alert', hidden: true });
  const tulisGalat = (e) => { galat.textContent = e && e.message ? e.message : String(e); galat.hidden = false; };
  const berkas = h('input', { type: 'file', accept: '.xlsx,.xls,.ods,.csv,.pdf', 'aria-label': 'File daftar kuantitas' });
  const kerja = h('div', { class: 'impor-kerja' });
  const hasilEl = h('div', { class: 'impor-hasil' });
  const centang = h('input', { type: 'checkbox' });
  const konfirmasi = h('label', { class: 'baris impor-cocok', hidden: true }, centang,
    'Sudah saya cocokkan dengan BoQ dokumen pemilihan (jumlah pekerjaan, uraian, satuan, volume).');

  const panduan = h('p', { class: 'bantu' },
    'Pilih file Daftar Kuantitas dari dokumen pemilihan: Excel (xlsx/xls/ods/csv) atau PDF ber-teks. PDF hasil pindai/foto: salin tabelnya lalu tekan Tempel tabel. Uraian, satuan, dan volume dipakai apa adanya; baris tanpa volume menjadi judul bagian; baris jumlah/PPN dilewati.',
    jumlahItem > 0 ? h('b', {}, ' RAB ini sudah berisi ' + jumlahItem + ' pekerjaan; hasil impor ditambahkan di bawahnya.') : null);

  const lupakanHasil = () => { s.hasil = null; hasilEl.gantiIsi(); konfirmasi.hidden = true; centang.checked = false; };

  async function bacaLembar(args) {
    const lembar = await api('rab.impor_baca', { proyek_id: idProyek, ...args });
    s.lembar = Array.isArray(lembar) ? lembar : [];
    lupakanHasil();
    gambarPengaturan();
  }

  berkas.addEventListener('change', async () => {
    galat.hidden = true;
    const f = berkas.files && berkas.files[0];
    if (!f) return;
    try {
      s.nama = f.name;
      if (/\.pdf$/i.test(f.name)) {
        const baris = await pdfKeTabel(new Uint8Array(await f.arrayBuffer()));
        kotakTeks('Hasil baca PDF: ' + f.name, baris.map((r) => r.join('\t')).join('\n'));
      } else {
        const isi = await bacaFileB64(f);
        s.sumber = { isi, nama_file: f.name };
        s.teks = false;
        await bacaLembar(s.sumber);
      }
    } catch (e) {
      tulisGalat(e);
    } finally {
      berkas.value = '';
    }
  });

  function kotakTeks(judul, teks) {
    const area = h('textarea', { class: 'isian impor-teks', rows: 14, spellcheck: 'false', 'aria-label': judul });
    area.value = teks;
    lupakanHasil();
    kerja.gantiIsi(
      h('h3', {}, judul),
      h('p', { class: 'bantu' }, 'Satu baris = satu baris BoQ; kolom dipisah tab (atau dua spasi). Betulkan di sini bila ada yang terpotong atau bergeser, lalu tekan Pakai tabel ini.'),
      area,
      h('div', { class: 'baris' }, h('button', {
        class: 'btn utama', type: 'button', onclick: async () => {
          galat.hidden = true;
          s.sumber = { teks: area.value };
          s.teks = true;
          try { await bacaLembar(s.sumber); } catch (e) { tulisGalat(e); }
        },
      }, 'Pakai tabel ini')));
    area.focus();
  }

  function pilihKolom(label, judul, cocok, n) {
    const sel = h('select', { class: 'isian', 'aria-label': label },
      h('option', { value: '-1' }, '—'),
      Array.from({ length: n }, (_, i) => h('option', { value: String(i) },
        hurufKolom(i) + (judul[i] ? ': ' + judul[i] : ''))));
    const awal = judul.findIndex((t) => t && cocok.test(t));
    sel.value = String(awal);
    return h('label', { class: 'impor-kolom' }, h('span', { class: 'l' }, label), sel);
  }

  function gambarPengaturan() {
    const lembar = s.lembar || [];
    if (!lembar.length) { kerja.gantiIsi(); return; }
    const pilihLembar = h('select', { class: 'isian', 'aria-label': 'Lembar' },
      lembar.map((l, i) => h('option', { value: String(i) }, l.nama + ' (' + l.jumlah_baris + ' baris)')));
    const judulBaris = h('input', { class: 'isian pendek', type: 'number', min: '1', 'aria-label': 'Baris judul kolom' });
    const pratinjau = h('div', { class: 'impor-pratinjau' });
    const kolom = h('div', { class: 'impor-peta' });
    const lembarIni = () => lembar[Number(pilihLembar.value)] || lembar[0];
    const barisJudul = () => { const n = Math.floor(Number(judulBaris.value)); return Number.isFinite(n) && n >= 1 ? n : 1; };
    // The header row guessed lands below the column numbers printed
    // under the titles, so that the data start after them.
    const tebakJudul = () => {
      const rows = lembarIni().baris || [];
      let i = rows.findIndex((r) => Array.isArray(r) && r.some((c) => JUDUL_URAIAN.test(String(c ?? ''))));
      while (i >= 0 && barisNomorKolom(rows[i + 1])) i++;
      judulBaris.value = String(i >= 0 ? i + 1 : 1);
    };
    const gambarKolom = () => {
      const rows = lembarIni().baris || [];
      const n = Math.max(0, ...rows.slice(0, 40).map((r) => (Array.isArray(r) ? r.length : 0)));
      const jb = barisJudul();
      // The columns are named by the titles above the column numbers.
      let ij = jb - 1;
      while (ij > 0 && barisNomorKolom(rows[ij])) ij--;
      const judul = Array.from({ length: n }, (_, i) => String((rows[ij] || [])[i] ?? '').trim());
      kolom.gantiIsi(
        pilihKolom('Nomor', judul, AWAL_NO, n),
        pilihKolom('Uraian pekerjaan', judul, ADA_URAIAN, n),
        pilihKolom('Satuan', judul, AWAL_SAT, n),
        pilihKolom('Volume', judul, ADA_VOLUME, n));
      pratinjau.gantiIsi(h('table', { class: 'tbl impor-tabel' },
        h('thead', {}, h('tr', {}, h('th', {}, ''), judul.map((_, i) => h('th', {}, hurufKolom(i))))),
        h('tbody', {}, rows.slice(0, 16).map((r, i) => h('tr', { class: i + 1 === jb ? 'judul-kolom' : null },
          h('td', { class: 'redup' }, String(i + 1)),
          judul.map((_, j) => h('td', {}, String((r || [])[j] ?? ''))))))));
    };
    pilihLembar.addEventListener('change', () => { tebakJudul(); gambarKolom(); });
    judulBaris.addEventListener('input', gambarKolom);
    tebakJudul();
    gambarKolom();

    const periksa = async () => {
      galat.hidden = true;
      const nilai = (label) => Number(kolom.querySelector(`select[aria-label="${label}"]`).value);
      try {
        const r = await api('rab.impor_periksa', {
          proyek_id: idProyek, ...s.sumber, lembar: lembarIni().nama,
          peta: {
            kol_no: nilai('Nomor'), kol_uraian: nilai('Uraian pekerjaan'), kol_satuan: nilai('Satuan'),
            kol_volume: nilai('Volume'), baris_mulai: barisJudul(),
          },
        });
        for (const b of r.baris || []) if (b.jenis === 'pekerjaan') b.kode_pilih = b.pilih || '';
        s.hasil = r;
        gambarHasil(pengaturan);
      } catch (e) {
        tulisGalat(e);
      }
    };
    const pengaturan = h('div', { class: 'impor-pengaturan' },
      h('div', { class: 'form' },
        h('label', { class: 'l' }, 'Lembar'), pilihLembar,
        h('label', { class: 'l' }, 'Baris judul kolom'), judulBaris),
      pratinjau, kolom,
      h('div', { class: 'baris' }, h('button', { class: 'btn utama', type: 'button', onclick: periksa }, PERIKSA)));
    kerja.gantiIsi(pengaturan);
  }

  function gambarHasil(pengaturan) {
    const r = s.hasil;
    const ubah = h('button', {
      class: 'btn', type: 'button', onclick: () => { pengaturan.hidden = false; ubah.remove(); },
    }, 'Ubah lembar / kolom');
    pengaturan.hidden = true;
    pengaturan.before(ubah);
    const baris = Array.isArray(r.baris) ? r.baris : [];
    const dilewati = Array.isArray(r.dilewati) ? r.dilewati : [];
    const tandaCek = (b) => (b.cek && b.cek.length ? h('div', { class: 'impor-cek' }, '⚠ ' + b.cek.join('; ')) : null);
    const satuanBaris = (b) => (b.satuan ? b.satuan : 'tanpa satuan');
    // The best analysis is in another unit: left for the user to choose.
    const tandaSatuan = (b) => (b.beda_satuan && b.usulan && b.usulan.length
      ? h('div', { class: 'impor-cek impor-satuan' }, '≠ AHSP teratas bersatuan ' + (b.usulan[0].satuan ?? '') +
        ', BoQ ' + satuanBaris(b) + ': tidak dipasangkan otomatis')
      : null);
    // A row the file hides stays out unless the user ticks it.
    const ambil = (b) => {
      if (!b.tersembunyi) return null;
      const kotak = h('input', { type: 'checkbox', 'aria-label': 'Ambil baris ' + b.baris });
      kotak.checked = !!b.ambil;
      kotak.addEventListener('change', () => {
        b.ambil = kotak.checked;
        kotak.closest('tr').classList.toggle('redup', !kotak.checked);
      });
      return h('label', { class: 'impor-ambil' }, kotak, ' ambil');
    };
    const daftar = (b) => {
      const usulan = Array.isArray(b.usulan) ? b.usulan : [];
      const sel = h('select', { class: 'isian', 'aria-label': 'AHSP untuk ' + b.uraian },
        usulan.map((u) => h('option', { value: u.kode },
          u.cocok + '% · ' + u.kode + ' — ' + String(u.uraian ?? '').slice(0, 90) + ' (' + (u.satuan ?? '') +
          (u.satuan_lain ? ' ≠ ' + satuanBaris(b) + ' di BoQ' : '') + ')')),
        h('option', { value: '' }, usulan.length ? '— tanpa AHSP (isi harga sendiri / pilih nanti) —'
          : '— tidak ada di AHSP: item bebas (isi harga sendiri) —'));
      sel.value = b.kode_pilih;
      sel.addEventListener('change', () => {
        b.kode_pilih = sel.value;
        sel.closest('tr').classList.toggle('tanpa-ahsp', !sel.value);
      });
      return sel;
    };
    hasilEl.gantiIsi(
      h('p', { class: 'impor-ringkas' }, r.bagian + ' bagian, ' + r.pekerjaan + ' pekerjaan. ' + r.berusulan +
        ' pekerjaan langsung dipasangkan AHSP (' + (r.pustaka ?? '') + '); periksa pilihannya. Pekerjaan tanpa AHSP masuk sebagai item bebas — harganya diisi sendiri atau pilih AHSP nanti di tabel RAB.'),
      r.beda_satuan ? h('p', { class: 'impor-beda-satuan' }, r.beda_satuan + ' pekerjaan tidak dipasangkan otomatis karena AHSP usulan teratasnya bersatuan lain dari BoQ (ditandai ≠); pilih sendiri bila memang cocok.') : null,
      r.ragu ? h('div', { class: 'peringatan' }, r.ragu + ' baris perlu dicek (ditandai ⚠): bandingkan dengan dokumen BoQ, betulkan di sumbernya bila perlu, lalu periksa ulang.') : null,
      r.tersembunyi ? h('p', { class: 'impor-tersembunyi' }, r.tersembunyi + ' baris disembunyikan di file: tampil di bawah tetapi tidak dimasukkan kecuali dicentang "ambil".') : null,
      dilewati.length ? h('p', { class: 'redup impor-dilewati' }, 'Dilewati (baris jumlah/PPN/total): ' + dilewati.map((d) => d.uraian).join(', ') + '.') : null,
      h('div', { class: 'gulir-x' }, h('table', { class: 'tbl impor-tabel', id: 'tabel-impor-boq' },
        h('thead', {}, h('tr', {}, h('th', {}, 'No'), h('th', {}, 'Uraian (dari BoQ)'), h('th', {}, 'Sat.'),
          h('th', { class: 'n' }, 'Volume'), h('th', {}, 'AHSP untuk harga satuan'))),
        h('tbody', {}, baris.map((b) => {
          const ragu = (b.cek && b.cek.length ? ' ragu' : '') + (b.tersembunyi && !b.ambil ? ' redup' : '');
          if (b.jenis === 'bagian') {
            return h('tr', { class: 'impor-bagian' + ragu }, h('td', {}, b.no), h('td', { colspan: 4 }, h('b', {}, b.uraian), tandaCek(b), ambil(b)));
          }
          return h('tr', { class: 'impor-pekerjaan' + ragu + (b.kode_pilih ? '' : ' tanpa-ahsp') },
            h('td', {}, b.no), h('td', {}, b.uraian, tandaCek(b), tandaSatuan(b), ambil(b)), h('td', {}, b.satuan),
            h('td', { class: 'n' }, ang(b.volume, 3)), h('td', {}, daftar(b)));
        })))));
    konfirmasi.hidden = !(r.ragu || s.teks);
    centang.checked = false;
    hasilEl.scrollIntoView({ block: 'start' });
  }

  async function masukkan(tutup) {
    galat.hidden = true;
    if (!s.hasil) { tulisGalat('Klik "' + PERIKSA + '" dulu.'); return; }
    if (!konfirmasi.hidden && !centang.checked) {
      tulisGalat('Centang dulu bahwa hasil baca sudah dicocokkan dengan BoQ dokumen pemilihan.');
      return;
    }
    try {
      const r = await api('rab.impor_terapkan', {
        proyek_id: idProyek, nama_file: s.nama,
        baris: (s.hasil.baris || []).filter((b) => !b.tersembunyi || b.ambil).map((b) => ({
          jenis: b.jenis, no: b.no, uraian: b.uraian, satuan: b.satuan, volume: b.volume,
          kode: b.jenis === 'pekerjaan' ? (b.kode_pilih || null) : null,
        })),
      });
      tutup();
      pesan(r.bagian + ' bagian dan ' + (r.dengan_ahsp + r.tanpa_ahsp) + ' pekerjaan dimasukkan (' + r.dengan_ahsp +
        ' dengan AHSP, ' + r.tanpa_ahsp + ' perlu harga).');
      if (selesai) selesai();
    } catch (e) {
      tulisGalat(e);
    }
  }

  const d = dialog({
    judul: 'Impor daftar kuantitas (BoQ)',
    isi: [panduan, galat,
      h('div', { class: 'baris impor-sumber' }, berkas, h('button', {
        class: 'btn', type: 'button', onclick: () => { galat.hidden = true; s.nama = 'Tabel ditempel'; kotakTeks('Tempel tabel BoQ', ''); },
      }, 'Tempel tabel')),
      kerja, hasilEl, konfirmasi],
    tombol: [{ label: 'Batal', aksi: (t) => t() }, { label: 'Masukkan ke RAB', kelas: 'utama', aksi: masukkan }],
    lebar: true,
  });
  d.el.classList.add('dialog-impor-boq');
  return d;
}

Object.assign(LAYAR, { pdfKeTabel });
