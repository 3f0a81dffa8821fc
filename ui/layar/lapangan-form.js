// ---- Field reports: the phone form ----
import { SAYA } from '../inti/sesi.js';
import { ang, bacaAngkaID, hariIni10, sebutItem, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { antreSimpan, kecilkanFoto, LURING, nomorBaru } from '../inti/luring.js';
import { beritahu, dialog, formDialog, kirimForm, petunjukJumlah, pilihan } from '../inti/dialog.js';

// The phone form that makes or corrects a daily report: it keeps a draft
// on the phone, makes its own ids, shrinks photos and hands what it cannot
// send to the shell's queue. Exports formLaporan, which the Lapangan tab
// opens, and what the tab's list and detail share with the form: the
// weather and parts of the day, the tab's address and the form's data
// request (the tab fetches it ahead, so that the form opens offline).
//
// Every text from the server or a user enters the page as text (h).

export const CUACA_LABEL = { cerah: '☀ Cerah', mendung: '☁ Mendung', hujan: '🌧 Hujan' };
export const BAGIAN_HARI = ['pagi', 'siang', 'sore'];
const ALAT_KOLOM = [['nama', 'nama alat'], ['jumlah', 'jml'], ['jam', 'jam kerja'], ['jam_idle', 'jam diam'],
  ['jam_rusak', 'jam rusak'], ['hm_awal', 'HM awal'], ['hm_akhir', 'HM akhir'], ['solar', 'solar (l)']];
const BAHAN_KOLOM = [['nama', 'nama bahan'], ['jumlah', 'jml'], ['satuan', 'sat']];
// How a refusal names the number columns of the equipment and material rows.
const NAMA_KOLOM = { jumlah: 'jumlah', jam: 'jam kerja', jam_idle: 'jam diam', jam_rusak: 'jam rusak', hm_awal: 'HM awal', hm_akhir: 'HM akhir', solar: 'solar' };

function simpanLokal(k, v) {
  try {
    if (v === null) localStorage.removeItem(k);
    else localStorage.setItem(k, JSON.stringify(v));
  } catch { /* drafts are simply not kept */ }
}
function bacaLokal(k) {
  try { const t = localStorage.getItem(k); return t === null ? null : JSON.parse(t); } catch { return null; }
}
export const alamatTab = (pid) => '#/proyek/' + encodeURIComponent(pid) + '/lapangan';
// The form's data as the phone asks for it (and keeps its offline copy):
// a large project's work in progress, the rest searched.
export const ARGS_ISIAN = (pid) => ({ proyek_id: pid, pekerjaan: 'berjalan' });
// A typed overtime or volume as a number; blank, or a text that is no
// number (refused before sending), counts as 0 here.
const angkaKetik = (teks) => { const n = bacaAngkaID(teks); return typeof n === 'number' && Number.isFinite(n) ? n : 0; };

/* ---------------------------------------------------------------- */
/* The phone form                                                     */
/* ---------------------------------------------------------------- */
// The items the form knows: a large project's answer holds only the work in
// progress, the rest comes from the search; the chosen ones are kept in the
// draft too, so a draft reopens without a connection.
async function itemDikenal(pid, rk, lama, draf) {
  const item = new Map();
  const kenal = (b) => { for (const i of b.item || []) item.set(i.id, { ...i, bagian: b.nama }); };
  for (const b of rk.bagian || []) kenal(b);
  const semuaDikenal = !(rk.jumlah_item > item.size);
  const dipilihKini = ((lama && lama.volume) || (draf && draf.volume) || []).map((v) => v.item_id);
  if (!semuaDikenal && dipilihKini.some((id) => !item.has(id)) && !LURING.aktif) {
    try {
      const c = await api('lapangan.cari', { proyek_id: pid, item_id: dipilihKini });
      for (const b of c.bagian || []) kenal(b);
    } catch { /* the draft's own copy below */ }
  }
  if (draf && draf.info) for (const [id, i] of Object.entries(draf.info)) if (!item.has(id)) item.set(id, i);
  return { item, semuaDikenal };
}

// A refused report as the form's values, to be corrected.
function dariLama(l) {
  const absen = {};
  for (const a of l.absen || []) absen[a.tukang_id] = { hadir: a.hadir, lembur: a.lembur || 0 };
  return {
    cuaca: l.cuaca || {}, jam_hujan: l.jam_hujan ? ang(l.jam_hujan) : '', absen,
    volume: (l.volume || []).map((v) => ({ item_id: v.item_id, volume: ang(v.volume), catatan: v.catatan || '' })),
    alat: (l.alat || []).map((r) => Object.fromEntries(ALAT_KOLOM.map(([k]) => [k, r[k] === undefined || r[k] === null ? '' : String(r[k])]))),
    bahan: (l.bahan || []).map((r) => Object.fromEntries(BAHAN_KOLOM.map(([k]) => [k, r[k] === undefined || r[k] === null ? '' : String(r[k])]))),
    catatan: l.catatan || '', kendala: l.kendala || '',
  };
}

// What the form holds (s): from the refused report being corrected, else
// the draft, else empty with the last attendance.
function isianAwal(rk, lama, draf, gantiId) {
  const absenAkhir = {};
  for (const a of rk.absen_akhir || []) absenAkhir[a.tukang_id] = { hadir: a.hadir, lembur: 0 };
  const sumber = lama ? dariLama(lama) : draf || {};
  return {
    id: (!gantiId && draf && draf.id) || nomorBaru('lap'),
    tanggal: (lama && lama.tanggal) || (draf && draf.tanggal) || hariIni10(),
    cuaca: sumber.cuaca || {}, jam_hujan: sumber.jam_hujan || '',
    absen: sumber.absen || (lama ? {} : absenAkhir), tukang_baru: (draf && draf.tukang_baru) || [],
    volume: sumber.volume || [], alat: sumber.alat || [], bahan: sumber.bahan || [],
    catatan: sumber.catatan || '', kendala: sumber.kendala || '', jumlah_foto: 0, info: {},
  };
}

// The form's state, shared by its drawing functions: the server's data
// (rk), the report corrected (lama) or the draft, the values (s), the
// photos, the elements that stay across redraws; simpan keeps the draft,
// gambar draws the form again.
export async function formLaporan(isi, pid, gantiId) {
  const [rk, lama] = await coba(() => Promise.all([api('lapangan.ringkas', ARGS_ISIAN(pid)),
    gantiId ? api('lapangan.baca', { id: gantiId }) : Promise.resolve(null)]));
  const saya = SAYA || {};
  const kunciDraf = 'lap-draf-' + pid + '-' + saya.id;
  const draf = gantiId ? null : bacaLokal(kunciDraf);
  const { item, semuaDikenal } = await itemDikenal(pid, rk, lama, draf);
  const s = isianAwal(rk, lama, draf, gantiId);
  const ingatItem = () => {
    s.info = {};
    for (const v of s.volume) if (item.has(v.item_id)) s.info[v.item_id] = item.get(v.item_id);
  };
  ingatItem();
  const L = {
    isi, pid, gantiId, rk, lama, draf, kunciDraf, item, semuaDikenal, s, foto: [],
    lemburBuka: new Set(Object.keys(s.absen).filter((k) => s.absen[k].lembur > 0)),
    simpan: () => { if (!gantiId) { ingatItem(); simpanLokal(kunciDraf, s); } },
    kotak: h('div', { class: 'form-lap', 'data-sedang-isi': '' }),
    kotakGalat: h('div', { class: 'info-merah', hidden: true, id: 'lap-galat' }),
    tombolKirim: h('button', { class: 'btn utama kirim-lap', type: 'button', onclick: () => kirimLaporan(L) }, 'Kirim laporan'),
    tercatat: () => [...(rk.tukang || []).filter((t) => t.aktif), ...s.tukang_baru],
    gambar: () => gambarLaporan(L),
  };
  L.pergi = (alamat) => { L.kotak.removeAttribute('data-sedang-isi'); location.hash = alamat; };
  if (draf) {
    const n = Number(draf.jumlah_foto) || 0;
    pesan('Isian yang belum terkirim dipulihkan dari HP ini.' + (n > 0 ? ' ' + n + ' foto tidak ikut tersimpan — ambil/pilih ulang fotonya.' : ''), n > 0);
    L.simpan();
  }
  isi.gantiIsi(L.kotak);
  L.gambar();
}

const blok = (judul, ...anak) => h('section', { class: 'kartu pad blok-lap' }, judul ? h('h3', {}, judul) : null, ...anak);
// A text field whose every keystroke goes to the values and the draft.
function isianTeks(L, nilai, attr, ubah) {
  const el = h('input', { class: 'isian', type: 'text', value: nilai ?? '', ...attr });
  el.addEventListener('input', () => { ubah(el.value); L.simpan(); });
  return el;
}

function mingguKe(L) {
  const a = Date.parse(L.rk.mulai + 'T00:00:00Z'), b = Date.parse(L.s.tanggal + 'T00:00:00Z');
  if (!Number.isFinite(a) || !Number.isFinite(b)) return '';
  return 'Minggu ke-' + (Math.floor((b - a) / 86400000 / 7) + 1) + ' sejak mulai kerja ' + tglPendek(L.rk.mulai);
}
function blokTanggal(L) {
  const { s } = L;
  const ket = h('div', { class: 'kecil mut', id: 'lap-minggu' }, mingguKe(L));
  const inp = h('input', { class: 'isian', type: 'date', name: 'tanggal', value: s.tanggal, min: L.rk.mulai, max: hariIni10(), disabled: !!L.gantiId });
  inp.addEventListener('change', () => { s.tanggal = inp.value; ket.textContent = mingguKe(L); L.simpan(); });
  return blok('Tanggal', inp, ket);
}
function blokCuaca(L) {
  const { s } = L;
  const baris = BAGIAN_HARI.map((b) => h('div', { class: 'baris cuaca-baris' },
    h('span', { class: 'label-cuaca' }, b[0].toUpperCase() + b.slice(1)),
    h('div', { class: 'seg' }, (L.rk.cuaca || []).map((w) => h('button', {
      type: 'button', class: s.cuaca[b] === w ? 'on' : null, 'data-cuaca': b + '-' + w,
      onclick: () => { s.cuaca = { ...s.cuaca, [b]: s.cuaca[b] === w ? '' : w }; L.simpan(); L.gambar(); },
    }, CUACA_LABEL[w] || w)))));
  return blok('Cuaca', baris, h('label', { class: 'l' }, 'Jam hujan (bila ada)'),
    isianTeks(L, s.jam_hujan, { inputmode: 'decimal', name: 'jam_hujan' }, (v) => { s.jam_hujan = v; }));
}
// One worker's row: present, half a day, and the overtime once opened.
function barisTukang(L, t) {
  const { s } = L;
  const a = s.absen[t.id];
  const pilih = (nilai) => () => {
    if (a && a.hadir === nilai) delete s.absen[t.id];
    else s.absen[t.id] = { hadir: nilai, lembur: a ? a.lembur : 0, lembur_ketik: a ? a.lembur_ketik : undefined };
    L.simpan(); L.gambar();
  };
  let lembur = null;
  if (a && L.lemburBuka.has(t.id)) {
    const tampil = a.lembur_ketik ?? (a.lembur ? String(a.lembur).replace('.', ',') : '');
    const inp = h('input', { class: 'isian lembur', type: 'text', inputmode: 'decimal', value: tampil, 'aria-label': 'Lembur ' + t.nama });
    inp.addEventListener('input', () => { a.lembur = angkaKetik(inp.value); a.lembur_ketik = inp.value; L.simpan(); });
    lembur = h('span', { class: 'baris' }, 'Lembur', inp, 'jam');
  } else if (a) {
    lembur = h('button', { class: 'btn tipis kecil', type: 'button', onclick: () => { L.lemburBuka.add(t.id); L.gambar(); } }, '+ lembur');
  }
  return h('div', { class: 'baris tukang-lap', 'data-tukang': t.id },
    h('div', { class: 'nama-tukang' }, h('b', {}, t.nama), h('div', { class: 'kecil mut' }, t.keahlian)),
    h('div', { class: 'seg' },
      h('button', { type: 'button', class: a && a.hadir === 1 ? 'on' : null, onclick: pilih(1) }, 'Hadir'),
      h('button', { type: 'button', class: a && a.hadir === 0.5 ? 'on' : null, onclick: pilih(0.5) }, '½ hari')),
    lembur);
}
function blokTenaga(L) {
  const { s } = L;
  const jumlah = Object.entries(s.absen).filter(([k]) => L.tercatat().some((t) => t.id === k)).reduce((a, [, v]) => a + (Number(v.hadir) || 0), 0);
  const baris = L.tercatat().map((t) => barisTukang(L, t));
  return blok('Tenaga hadir ' + ang(jumlah) + ' orang',
    baris.length ? baris : h('p', { class: 'mut' }, 'Belum ada nama tukang. Tambahkan di bawah (cukup sekali; besok tinggal centang).'),
    h('button', { class: 'btn', type: 'button', onclick: () => tambahTukang(L) }, '+ Tambah nama tukang'));
}
async function tambahTukang(L) {
  const { s, rk } = L;
  const nama = h('input', { class: 'isian', type: 'text', name: 'nama', autocomplete: 'off' });
  const ahli = pilihan('keahlian', (rk.keahlian || ['Pekerja']).map((k) => [k, k]), 'Pekerja');
  await formDialog('Tambah tukang', [['nama', 'Nama', nama], ['keahlian', 'Keahlian', ahli]], 'Tambah', false, (v) => {
    const n = String(v.nama || '').trim().replace(/\s+/g, ' ');
    if (!n) throw new Error('Isi nama tukang.');
    const sama = [...(rk.tukang || []), ...s.tukang_baru].find((t) => t.nama.toLowerCase() === n.toLowerCase());
    if (sama) {
      throw new Error('"' + sama.nama + '" sudah ada di daftar' + (sama.aktif === false ? ' (tidak aktif — aktifkan di tab Tukang)' : '') +
        '. Bila orangnya berbeda, beri pembeda, mis. "' + n + ' 2" atau "' + n + ' (Kediri)".');
    }
    const t = { id: nomorBaru('tk'), nama: n, keahlian: v.keahlian || 'Pekerja', aktif: true };
    s.tukang_baru.push(t);
    s.absen[t.id] = { hadir: 1, lembur: 0 };
    L.simpan();
    return t;
  });
  L.gambar();
}
function blokPekerjaan(L) {
  const { s, item } = L;
  const baris = s.volume.map((v, i) => {
    const it = item.get(v.item_id);
    const inp = h('input', { class: 'isian vol', type: 'text', inputmode: 'decimal', value: v.volume, 'data-item': v.item_id, 'aria-label': 'Volume ' + (it ? it.uraian : '') });
    inp.addEventListener('input', () => { v.volume = inp.value; L.simpan(); });
    const sisa = it ? it.vol_kontrak - it.terpasang - it.diajukan : 0;
    return h('div', { class: 'baris-vol', 'data-item': v.item_id },
      h('div', { class: 'baris' }, h('span', { class: 'kecil mut' }, it ? it.no + ' · ' + it.bagian : '?'), h('span', { class: 'spasi' }),
        h('button', { class: 'ikon-btn', type: 'button', title: 'Hapus', onclick: () => { s.volume.splice(i, 1); L.simpan(); L.gambar(); } }, '✕')),
      h('div', {}, h('b', {}, it ? it.uraian : '?')),
      h('div', { class: 'baris' }, inp, h('span', {}, it ? it.satuan : '')),
      petunjukJumlah(inp, it ? it.satuan : ''),
      it ? h('div', { class: 'kecil mut' }, 'kontrak ' + ang(it.vol_kontrak) + ' · terpasang ' + ang(it.terpasang) +
        (it.diajukan ? ' (+' + ang(it.diajukan) + ' belum diperiksa)' : '') + ' · sisa ' + ang(sisa)) : null,
      isianTeks(L, v.catatan, { placeholder: 'keterangan (opsional), mis. as 1–3' }, (x) => { v.catatan = x; }));
  });
  return blok('Pekerjaan hari ini & volume terpasang',
    baris.length ? baris : h('p', { class: 'mut' }, 'Pilih pekerjaan yang dikerjakan hari ini, lalu isi volume yang terpasang hari ini (bukan kumulatif).'),
    h('button', { class: 'btn', type: 'button', onclick: () => pilihPekerjaan(L) }, '+ Pilih pekerjaan'));
}
// The dialog that adds a work item to the report: the items the form knows
// at once, a large project's others searched as the user types.
function pilihPekerjaan(L) {
  const { s, item, rk } = L;
  const cari = h('input', { class: 'isian cari', type: 'search', placeholder: 'cari pekerjaan…' });
  const daftar = h('div', { class: 'pilih-pekerjaan' });
  let d, tunda = null, urutan = 0;
  const pilih = (i, b) => {
    item.set(i.id, { ...i, bagian: b.nama });
    s.volume.push({ item_id: i.id, volume: '', catatan: '' });
    L.simpan(); d.tutup(); L.gambar();
    const el = L.kotak.querySelector('input.vol[data-item="' + CSS.escape(i.id) + '"]');
    if (el) el.focus();
  };
  const gambarDaftar = (bagian, q, catatan) => {
    const dipilih = new Set(s.volume.map((v) => v.item_id));
    const keluar = [];
    for (const b of bagian) {
      const cocok = (b.item || []).filter((i) => !dipilih.has(i.id) && (i.no + ' ' + i.uraian).toLowerCase().includes(q));
      if (!cocok.length) continue;
      keluar.push(h('div', { class: 'kecil mut judul-bagian' }, b.nama));
      for (const i of cocok) {
        keluar.push(h('button', { class: 'btn tipis pilih-item', type: 'button', 'data-item': i.id, onclick: () => pilih(i, b) },
          h('span', {}, i.no + ' ' + i.uraian), h('span', { class: 'kecil mut' }, ' ' + ang(i.terpasang) + '/' + ang(i.vol_kontrak) + ' ' + (i.satuan || ''))));
      }
    }
    if (catatan) keluar.push(h('p', { class: 'kecil mut catatan-cari' }, catatan));
    daftar.gantiIsi(...keluar);
  };
  const isiDaftar = () => {
    const q = cari.value.trim().toLowerCase();
    const nomor = ++urutan;
    clearTimeout(tunda);
    // What the form holds is shown at once; a large project's other
    // items are asked of the server as the user types.
    if (L.semuaDikenal) { gambarDaftar(rk.bagian || [], q, null); return; }
    if (!q) {
      gambarDaftar(rk.bagian || [], q, LURING.aktif ? 'Tanpa sinyal: hanya pekerjaan yang baru dilaporkan.'
        : 'Pekerjaan yang baru dilaporkan. Ketik untuk mencari di antara ' + ang(rk.jumlah_item) + ' pekerjaan proyek.');
      return;
    }
    gambarDaftar(rk.bagian || [], q, LURING.aktif ? 'Tanpa sinyal: hanya pekerjaan yang baru dilaporkan.' : 'Mencari…');
    if (LURING.aktif) return;
    tunda = setTimeout(async () => {
      let c;
      try { c = await api('lapangan.cari', { proyek_id: L.pid, cari: q }); } catch { c = null; }
      if (nomor !== urutan || !d) return;
      if (!c) { gambarDaftar(rk.bagian || [], q, 'Pencarian gagal; hanya pekerjaan yang baru dilaporkan.'); return; }
      const n = (c.bagian || []).reduce((a, b) => a + (b.item || []).length, 0);
      gambarDaftar(c.bagian || [], q, c.lebih ? 'Menampilkan ' + ang(n) + ' dari ' + ang(c.cocok) + ' pekerjaan yang cocok; perjelas pencarian.'
        : c.cocok ? null : 'Tidak ada pekerjaan yang cocok.');
    }, 200);
  };
  cari.addEventListener('input', isiDaftar);
  d = dialog({ judul: 'Pilih pekerjaan', isi: [cari, daftar], tombol: [{ label: 'Tutup', aksi: (t) => t() }] });
  isiDaftar();
  cari.focus();
}
function blokFoto(L) {
  const { s, item, foto } = L;
  const pilihanItem = [['', '— umum —'], ...s.volume.map((v) => { const it = item.get(v.item_id); const u = it ? it.uraian : '?'; return [v.item_id, u.length > 30 ? u.slice(0, 30) : u]; })];
  const jempol = foto.map((f, i) => {
    const sel = pilihan('item_foto', pilihanItem, f.item_id || '');
    sel.addEventListener('change', () => { f.item_id = sel.value || null; });
    return h('div', { class: 'jempol-foto' }, h('img', { src: f.pratinjau, alt: '' }), sel,
      h('button', { class: 'ikon-btn', type: 'button', title: 'Hapus foto', onclick: () => { foto.splice(i, 1); s.jumlah_foto = foto.length; L.simpan(); L.gambar(); } }, '✕'));
  });
  const ambil = h('input', { type: 'file', accept: 'image/*', capture: 'environment', hidden: true, onchange: (e) => tambahFoto(L, e.target) });
  const galeri = h('input', { type: 'file', accept: 'image/*', multiple: true, hidden: true, name: 'galeri', onchange: (e) => tambahFoto(L, e.target) });
  return blok('Foto', h('div', { class: 'baris jempol-daftar' }, jempol),
    h('div', { class: 'baris' },
      h('button', { class: 'btn', type: 'button', onclick: () => ambil.click() }, '📷 Ambil foto'), ambil,
      h('button', { class: 'btn', type: 'button', onclick: () => galeri.click() }, 'Dari galeri'), galeri),
    h('p', { class: 'kecil mut' }, 'Foto dikecilkan di HP sebelum dikirim (hemat kuota).'));
}
async function tambahFoto(L, inp) {
  const { s, foto } = L;
  const berkas = [...(inp.files || [])];
  inp.value = '';
  for (const f of berkas) {
    if (!String(f.type || '').startsWith('image/')) { pesan('"' + f.name + '" bukan foto (gambar), tidak ditambahkan.', true); continue; }
    try {
      const k = await kecilkanFoto(f);
      foto.push({ id: nomorBaru('foto'), pratinjau: k.data, isi: k.b64, mime: 'image/jpeg', lebar: k.lebar, tinggi: k.tinggi,
        item_id: s.volume.length === 1 ? s.volume[0].item_id : null, keterangan: '' });
    } catch {
      pesan('Foto ' + f.name + ' tidak bisa dibaca (format HEIC iPhone? ubah pengaturan kamera ke "Paling kompatibel"/JPEG).', true);
    }
  }
  s.jumlah_foto = foto.length;
  L.simpan();
  L.gambar();
}
function blokBaris(L, judul, kunci, kolom, bantu) {
  const { rk } = L;
  const daftar = L.s[kunci];
  const saran = kunci === 'alat' && (rk.alat || []).length ? 'daftar-alat-lap' : null;
  const baris = daftar.map((r, i) => h('div', { class: 'baris baris-' + kunci },
    kolom.map(([k, ph]) => isianTeks(L, r[k], { placeholder: ph, 'aria-label': ph, inputmode: k === 'nama' || k === 'satuan' ? null : 'decimal',
      list: k === 'nama' ? saran : null, class: 'isian kecil-' + k }, (v) => { r[k] = v; })),
    h('button', { class: 'ikon-btn', type: 'button', title: 'Hapus', onclick: () => { daftar.splice(i, 1); L.simpan(); L.gambar(); } }, '✕')));
  return blok(judul, saran ? h('datalist', { id: saran }, rk.alat.map((n) => h('option', { value: n }))) : null, bantu, baris,
    h('button', { class: 'btn tipis', type: 'button', onclick: () => { daftar.push(Object.fromEntries(kolom.map(([k]) => [k, '']))); L.simpan(); L.gambar(); } }, '+ Tambah'));
}
function blokCatatan(L) {
  const { s } = L;
  const area = (nama, ph) => {
    const el = h('textarea', { class: 'isian', name: nama, rows: 3, placeholder: ph }, s[nama]);
    el.addEventListener('input', () => { s[nama] = el.value; L.simpan(); });
    return el;
  };
  return blok(null, h('label', { class: 'l' }, 'Catatan'), area('catatan', 'mis. pengecoran sloof as A–C selesai'),
    h('label', { class: 'l' }, 'Kendala'), area('kendala', 'mis. semen terlambat datang'));
}

function gambarLaporan(L) {
  const { isi, pid, gantiId, rk, lama, draf, kotak } = L;
  const y = window.scrollY;
  kotak.gantiIsi(
    h('div', { class: 'baris kepala-lap' },
      h('button', { class: 'btn tipis', type: 'button', onclick: () => L.pergi(alamatTab(pid)) }, '← Kembali'),
      h('h2', {}, gantiId ? 'Perbaikan laporan' : 'Laporan harian'),
      draf ? h('button', { class: 'btn tipis kecil', type: 'button', onclick: () => { simpanLokal(L.kunciDraf, null); kotak.removeAttribute('data-sedang-isi'); formLaporan(isi, pid, null); } }, 'Mulai dari kosong') : null),
    lama ? h('div', { class: 'info-merah' }, 'Ditolak: ' + (lama.periksa_catatan || '') + ' oleh ' + (lama.periksa_oleh || '') +
      '. Laporan lama tetap tersimpan; kirim perbaikan di bawah.') : null,
    L.kotakGalat, blokTanggal(L), blokCuaca(L), blokTenaga(L), blokPekerjaan(L), blokFoto(L),
    blokBaris(L, 'Alat yang dipakai', 'alat', ALAT_KOLOM, (rk.alat || []).length
      ? h('p', { class: 'kecil mut' }, 'Pilih nama alat dari daftar (agar jam sewa terhitung): ' + rk.alat.join(', ')) : null),
    blokBaris(L, 'Bahan datang', 'bahan', BAHAN_KOLOM, null),
    blokCatatan(L), L.tombolKirim);
  window.scrollTo(0, y);
}

// Every number field of the form, in the order they stand: a text that
// is no number is refused naming the field, kept and given the focus,
// and nothing is sent (the server would store nothing, or 0, for it).
function periksaAngkaForm(L) {
  const { s, item, kotak } = L;
  const el = (sel) => kotak.querySelector(sel);
  const cek = (inp, teks) => { if (inp) angkaIsian(inp, '', { teks }); };
  cek(el('input[name=jam_hujan]'), 'Jam hujan harus angka (jumlah jam, mis. 1,5).');
  for (const t of L.tercatat()) {
    if (s.absen[t.id] && L.lemburBuka.has(t.id)) {
      cek(el('.tukang-lap[data-tukang="' + CSS.escape(t.id) + '"] input.lembur'), 'Lembur ' + t.nama + ' harus angka (jam).');
    }
  }
  for (const v of s.volume) {
    const it = item.get(v.item_id);
    cek(el('input.vol[data-item="' + CSS.escape(v.item_id) + '"]'), 'Volume ' + sebutItem(it || { uraian: v.item_id }) + ' harus angka.');
  }
  for (const [kunci, kolom, jenis] of [['alat', ALAT_KOLOM, 'Alat'], ['bahan', BAHAN_KOLOM, 'Bahan']]) {
    const baris = kotak.querySelectorAll('.baris-' + kunci);
    s[kunci].forEach((r, i) => {
      const nama = String(r.nama ?? '').trim();
      if (!nama || !baris[i]) return;  // a row without a name is not kept
      for (const [k] of kolom) {
        if (NAMA_KOLOM[k]) cek(baris[i].querySelector('.kecil-' + k), jenis + ' "' + nama + '": ' + NAMA_KOLOM[k] + ' harus angka.');
      }
    });
  }
}

// The checks before sending: the number fields, then a question when a
// chosen work item has no volume. Whether to send.
async function siapKirim(L) {
  const { kotakGalat } = L;
  kotakGalat.hidden = true;
  try {
    periksaAngkaForm(L);
  } catch (e) {
    kotakGalat.textContent = e.message;
    kotakGalat.hidden = false;
    pesan(e.message, true);
    return false;
  }
  const kosong = L.s.volume.filter((v) => angkaKetik(v.volume) === 0);
  if (!kosong.length) return true;
  return new Promise((ok) => {
    let jawab = false;
    dialog({ judul: 'Volume belum diisi', isi: h('p', {}, kosong.length + ' pekerjaan belum diisi volumenya (dianggap 0). Tetap kirim?'),
      tombol: [{ label: 'Batal', aksi: (t) => t() }, { label: 'Tetap kirim', kelas: 'utama', aksi: (t) => { jawab = true; t(); } }],
      saatTutup: () => ok(jawab) });
  });
}

// The arguments of lapangan.kirim.
function muatanLaporan(L) {
  const { s, pid, gantiId } = L;
  const daftarId = new Set(L.tercatat().map((t) => t.id));
  return {
    proyek_id: pid, id: s.id, tanggal: s.tanggal, cuaca: s.cuaca, jam_hujan: s.jam_hujan, ganti_id: gantiId || null,
    tukang_baru: s.tukang_baru.map((t) => ({ id: t.id, nama: t.nama, keahlian: t.keahlian })),
    absen: Object.entries(s.absen).filter(([k]) => daftarId.has(k)).map(([k, v]) => ({ tukang_id: k, hadir: v.hadir, lembur: v.lembur || 0 })),
    volume: s.volume.map((v) => ({ item_id: v.item_id, volume: String(v.volume).trim() || '0', catatan: v.catatan || '' })),
    alat: s.alat, bahan: s.bahan, catatan: s.catatan, kendala: s.kendala,
  };
}
const argFoto = (L, f) => ({ id: f.id, lap_id: L.s.id, item_id: f.item_id || null, mime: f.mime, isi: f.isi, keterangan: f.keterangan || '' });

// Sends the report: without a network it is queued with its photos and
// the form is left; any other refusal stays above the form.
async function kirimLaporan(L) {
  if (!(await siapKirim(L))) return;
  const { s, pid, foto, kotakGalat, tombolKirim } = L;
  const muatan = muatanLaporan(L);
  const label = tglPendek(s.tanggal);
  const j = await kirimForm(kotakGalat, () => api('lapangan.kirim', muatan), {
    tombol: tombolKirim, teksSibuk: 'Mengirim…',
    luring: () => antreSimpan('lapangan.kirim', muatan, { id: s.id, label: 'Laporan harian ' + label, proyek_id: pid,
      ikut: foto.map((f) => ['lapangan.foto', argFoto(L, f)]) }),
  });
  if (!j) {
    if (kotakGalat.hidden) return;
    // A reply that never came may have been taken: the report is kept here.
    if (/tidak menjawab/i.test(kotakGalat.textContent)) {
      kotakGalat.textContent += ' Laporan tetap tersimpan di HP ini; tekan Kirim lagi saat sinyal ada (tidak akan terkirim dua kali).';
    }
    kotakGalat.scrollIntoView({ block: 'center' });
    return;
  }
  if (j.antre) {
    if (!L.gantiId) simpanLokal(L.kunciDraf, null);
    pesan('Tanpa sinyal — laporan' + (foto.length ? ' dan ' + foto.length + ' foto' : '') + ' disimpan di HP ini dan terkirim otomatis saat sinyal kembali.');
    L.pergi(alamatTab(pid));
    return;
  }
  const jawab = j.hasil;
  const gagal = [];
  for (let i = 0; i < foto.length; i++) {
    tombolKirim.textContent = 'Mengirim foto ' + (i + 1) + '/' + foto.length + '…';
    try { await api('lapangan.foto', argFoto(L, foto[i])); } catch { gagal.push(foto[i]); }
  }
  if (!L.gantiId) simpanLokal(L.kunciDraf, null);
  const detail = alamatTab(pid) + '/' + encodeURIComponent(s.id);
  if (gagal.length) {
    await antreSimpan(null, {}, { id: s.id + '-foto', label: gagal.length + ' foto laporan ' + label, proyek_id: pid,
      ikut: gagal.map((f) => ['lapangan.foto', argFoto(L, f)]) });
    pesan('Laporan terkirim; ' + gagal.length + ' foto disimpan di HP dan terkirim otomatis saat sinyal kembali.');
    L.pergi(detail);
    return;
  }
  if (jawab && Array.isArray(jawab.lebih_kontrak) && jawab.lebih_kontrak.length) {
    await beritahu('Volume melebihi kontrak', 'Kumulatif melebihi volume kontrak: ' + jawab.lebih_kontrak.join('; ') +
      '. Laporan tetap terkirim; site manager akan memeriksa. Bila salah ketik, minta site manager menolaknya lalu kirim perbaikan.');
  }
  pesan(jawab && jawab.sudah ? 'Laporan sudah terkirim sebelumnya.' : 'Laporan terkirim. Menunggu diperiksa site manager.');
  L.pergi(detail);
}

/* ---------------------------------------------------------------- */
