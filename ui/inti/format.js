// Labels and the Indonesian formats of numbers, dates and sizes.

export const JENIS = { pemerintah: 'Proyek pemerintah', subkon: 'Subkon BUMN', swasta: 'Swasta' };
export const JENIS_PENDEK = { pemerintah: 'Pemerintah', subkon: 'Subkon BUMN', swasta: 'Swasta' };
export const JKOMP = { A: 'Upah', B: 'Bahan', C: 'Alat' };
export const SUMBER = {
  pupr: ['AHSP PUPR', 'biru'],
  proyek: ['Analisa sendiri', 'ok'],
  perusahaan: ['Pustaka perusahaan', 'ungu'],
};
export const JBIAYA = { subkon: 'Subkon', sewa: 'Sewa', lumsum: 'Lumsum', lain: 'Lain-lain' };

/* ------------------------------------------------------------------ */
/* Formats (Indonesian conventions)                                     */
/* ------------------------------------------------------------------ */
export const BLN = ['Jan', 'Feb', 'Mar', 'Apr', 'Mei', 'Jun', 'Jul', 'Agu', 'Sep', 'Okt', 'Nov', 'Des'];
export const BULAN = ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September',
  'Oktober', 'November', 'Desember'];
export const angkaAtau0 = (x) => { const n = typeof x === 'number' ? x : Number(x); return Number.isFinite(n) && x !== null && x !== '' ? n : 0; };
function kelompok(bulat) { return bulat.replace(/\B(?=(\d{3})+(?!\d))/g, '.'); }
export function susun(teks) {
  // teks: a plain decimal like "-1234.50"
  let neg = teks.startsWith('-');
  if (neg) teks = teks.slice(1);
  const [b, d] = teks.split('.');
  if (/^[0.]*$/.test(teks)) neg = false;
  return (neg ? '-' : '') + kelompok(b) + (d ? ',' + d : '');
}
// A negative amount or percentage is written with the minus sign (U+2212)
// in front, before "Rp": "−Rp 28.571.400", "−1.250,50", "−0,31%", on
// screen as on every printed document. (A field's own text keeps "-", the
// sign the number reader takes back.)
export const MINUS = '\u2212';
const bertanda = (teks) => (teks.startsWith('-') ? MINUS + teks.slice(1) : teks);
export function rp(x) {
  const n = Math.round(angkaAtau0(x));
  return (n < 0 ? MINUS : '') + 'Rp ' + susun(String(Math.abs(n)));
}
// Whole rupiah without "Rp" (a column headed "Rp").
export function rp0(x) { return bertanda(susun(String(Math.round(angkaAtau0(x))))); }
// A figure with `d` decimals always written ("12,50"), and with two.
export function desimal(x, d) { return bertanda(susun(angkaAtau0(x).toFixed(d))); }
export function rp2(x) { return desimal(x, 2); }
// A difference or a change, its sign always written: "+Rp 5.000",
// "−Rp 5.000"; nothing for none.
export function rpSelisih(x) {
  const n = Math.round(angkaAtau0(x));
  return n === 0 ? '' : (n > 0 ? '+' : '') + rp(n);
}
// An amount taken off (a deduction, a retention): "−Rp 750.000"; nothing
// taken off is "Rp 0", without a sign.
export function rpKurang(x) {
  const n = Math.abs(Math.round(angkaAtau0(x)));
  return (n === 0 ? '' : MINUS) + rp(n);
}
// A delivery note's number named as one: "SJ 0457", but a number that
// already says so stays as it is ("SJ-BJ/1221/07", not "SJ SJ-BJ/1221/07").
export function nomorSJ(nomor) {
  const n = nomor === null || nomor === undefined ? '' : String(nomor);
  return /^sj(?![a-z])/i.test(n) ? n : 'SJ ' + n;
}
// An amount to the sen, as the ledger keeps it: "Rp 1.237.450,50", a whole
// one without decimals ("Rp 1.000.000"), "−Rp 0,50" below zero.
export function rpSen(x) {
  const v = angkaAtau0(x);
  let s = Math.abs(v).toFixed(2);
  if (s.endsWith('.00')) s = s.slice(0, -3);
  return (v < 0 && s !== '0' ? MINUS : '') + 'Rp ' + susun(s);
}
export function ang(x, d = 3) {
  let s = angkaAtau0(x).toFixed(d);
  if (s.includes('.')) s = s.replace(/0+$/, '').replace(/\.$/, '');
  return susun(s);
}
// A coefficient with as many decimals as it has, at least `minimal`
// (four where it is shown, none in a field that takes it as typed): the
// shortest decimal that reads back as the stored number ("0,1000",
// "0,00008", "1,23456"), so that the coefficient shown times the price
// shown is the amount shown.
export function angKoef(x, minimal = 4) {
  const n = angkaAtau0(x);
  const [b, d = ''] = desimalPenuh(Math.abs(n)).split('.');
  return bertanda(susun((n < 0 ? '-' : '') + b + '.' + d.padEnd(minimal, '0')));
}
// The shortest decimal text of a non-negative number, never in exponent
// form (8e-7 is "0.0000008").
function desimalPenuh(n) {
  const s = String(n);
  const m = /^(\d+)(?:\.(\d+))?e([+-]\d+)$/.exec(s);
  if (!m) return s;
  const angka = m[1] + (m[2] || ''), e = Number(m[3]) - (m[2] || '').length;
  if (e >= 0) return angka + '0'.repeat(e);
  const isi = angka.padStart(1 - e, '0');
  return isi.slice(0, e) + '.' + isi.slice(e);
}
export function pct(x, d = 2) { return x === null || x === undefined || x === '' ? '—' : bertanda(ang(x, d)) + '%'; }
export const dua = (n) => String(n).padStart(2, '0');
export function tgl(ms) {
  const d = new Date(typeof ms === 'string' ? Number(ms) : ms);
  if (ms === null || ms === undefined || ms === '' || Number.isNaN(d.getTime())) return '';
  return `${d.getDate()} ${BLN[d.getMonth()]} ${d.getFullYear()} ${dua(d.getHours())}.${dua(d.getMinutes())}`;
}
function pecahTanggal(s) {
  const m = /^(\d{4})-(\d{2})(?:-(\d{2}))?/.exec(s || '');
  return m ? { t: Number(m[1]), b: Number(m[2]), h: m[3] ? Number(m[3]) : null } : null;
}
// A date as TTTT-BB-HH (month and day may have one digit) that names a
// real day: the check a prompt can make itself before a confirmation.
export function tanggalSah(s) {
  const m = /^(\d{1,4})-(\d{1,2})-(\d{1,2})$/.exec(String(s ?? '').trim());
  if (!m) return false;
  const [t, b, h] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const d = new Date(Date.UTC(2000, b - 1, h));
  d.setUTCFullYear(t);
  return b >= 1 && b <= 12 && d.getUTCMonth() === b - 1 && d.getUTCDate() === h;
}
export function tglPendek(s) { const p = pecahTanggal(s); return p && p.h ? `${p.h} ${BLN[p.b - 1]} ${p.t}` : (s ? String(s) : '—'); }
export function tglID(s) { const p = pecahTanggal(s); return p && p.h ? `${p.h} ${BULAN[p.b - 1]} ${p.t}` : (s ? String(s) : ''); }
export function masaNama(s) { const p = pecahTanggal(s); return p ? `${BULAN[p.b - 1]} ${p.t}` : 'Semua masa'; }
export function hariIni10() { const d = new Date(); return `${d.getFullYear()}-${dua(d.getMonth() + 1)}-${dua(d.getDate())}`; }
export function ukuranFile(n) {
  n = angkaAtau0(n);
  if (n > 1048576) return susun((n / 1048576).toFixed(1)) + ' MB';
  if (n < 1024) return n + ' B';
  return susun(String(Math.round(n / 1024))) + ' KB';
}
function b64Bita(bita) {
  let s = '';
  for (let i = 0; i < bita.length; i += 32768) s += String.fromCharCode.apply(null, bita.subarray(i, i + 32768));
  return btoa(s);
}
export function b64teks(teks) { return b64Bita(new TextEncoder().encode(String(teks))); }
export async function bacaFileB64(file) { return b64Bita(new Uint8Array(await file.arrayBuffer())); }
export function bacaAngkaID(teks) {
  let s = String(teks ?? '').replace(/\s+/g, '');
  if (s === '') return undefined;
  const k = s.lastIndexOf(','), t = s.lastIndexOf('.');
  if (k >= 0 && t >= 0) {
    s = k > t ? s.replace(/\./g, '').replace(',', '.') : s.replace(/,/g, '');
  } else if (k >= 0) {
    s = s.replace(/,/g, '.');
  } else if (t >= 0 && /^-?\d{1,3}(\.\d{3})+$/.test(s)) {
    s = s.replace(/\./g, '');
  }
  const n = /^[-+]?(\d+\.?\d*|\.\d+)$/.test(s) ? Number(s) : NaN;
  return Number.isFinite(n) ? n : NaN;
}
// Whether the cells of a row (or the pieces of a PDF line) hold nothing
// but the column numbers that bills print under their header
// ("1 | 2 | 3 | 4 | 5 | 6 = 4 x 5", also "(1)"), at least three counting up
// from 1: a continuation of the header, never a data row.
export function barisNomorKolom(sel) {
  const kata = (sel || []).map((c) => String(c ?? '')).join(' ').replace(/×/g, 'x')
    .replace(/([=xX*+\-/:])/g, ' $1 ').trim().split(/\s+/).filter(Boolean);
  const angka = (k) => /^(\(\d{1,3}\)|\[\d{1,3}\]|\d{1,3})$/.test(k);
  let akhir = 0, jumlah = 0, rumus = false, perluAngka = false;
  for (const k of kata) {
    // "= 4 x 5": the formula after an ordinal, numbers joined by operators.
    if (k === '=') { if (!akhir || rumus) return false; rumus = true; perluAngka = true; continue; }
    if (rumus) {
      if (perluAngka) { if (!angka(k)) return false; perluAngka = false; continue; }
      if (/^[xX*+\-/:]$/.test(k)) { perluAngka = true; continue; }
      rumus = false;
    }
    if (!angka(k)) return false;
    const n = Number(k.replace(/[()[\]]/g, ''));
    // A merged title's number may stand over each of its columns.
    if (n !== akhir + 1 && !(n === akhir && akhir > 0)) return false;
    akhir = n;
    jumlah++;
  }
  return !perluAngka && jumlah >= 3 && akhir >= 3;
}
// An item as a refusal names it: its number before its description in
// quotes (III.1 "Galian tanah"), since two sections may hold the same
// description.
export function sebutItem(it) {
  const no = it && it.no !== undefined && it.no !== null ? String(it.no).trim() : '';
  return (no ? no + ' ' : '') + '"' + String((it && it.uraian) ?? '') + '"';
}
export function terbilangSingkat(x) {
  const a = Math.abs(angkaAtau0(x));
  if (a >= 1e6) return ang(a / 1e6) + ' juta';
  if (a >= 1e3) return ang(a / 1e3) + ' ribu';
  return ang(a);
}
