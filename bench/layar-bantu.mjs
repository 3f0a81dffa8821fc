// Shared pieces of the browser benchmarks: the time from a route to a drawn
// table, the floor of a bare table of as many rows, and their summary; the
// contracted project the project screens' benchmarks measure.
import { hariGeser } from '../ui/uji/bantu.mjs';

// One round: away from the page (to the project list), then the route, until
// `baris` (a selector of the table's rows) finds `jumlah` rows and the next
// frame has been painted.
export function ukurRute(page, alamat, baris, jumlah) {
  return page.evaluate(async ([a, sel, j]) => {
    location.hash = '#/';
    await new Promise((ok) => { const t = setInterval(() => { if (document.querySelector('#tabel-proyek')) { clearInterval(t); ok(); } }, 5); });
    const mulai = performance.now();
    location.hash = a;
    await new Promise((ok) => {
      const cek = () => {
        if (document.querySelectorAll(sel).length === j) requestAnimationFrame(() => ok());
        else requestAnimationFrame(cek);
      };
      cek();
    });
    return performance.now() - mulai;
  }, [alamat, baris, jumlah]);
}

// The same for a table drawn in slices (daftarBertahap): until its body
// holds `jumlah` rows or the rows drawn reach below the window (the height
// kept for the rest starts below it), painted. Gives [ms, the longest task
// the page ran meanwhile, ms (0 when none took 50 ms)]; `dari` is the route
// left first.
export function ukurRuteTampak(page, alamat, tabel, jumlah, dari = '#/') {
  return page.evaluate(async ([a, sel, j, d]) => {
    if (!globalThis.tugasTerlama) {
      globalThis.tugasTerlama = { ms: 0, mulai: Infinity };
      new PerformanceObserver((l) => {
        const t = globalThis.tugasTerlama;
        for (const e of l.getEntries()) if (e.startTime >= t.mulai) t.ms = Math.max(t.ms, e.duration);
      }).observe({ type: 'longtask' });
    }
    const sini = () => document.querySelector(d === '#/' ? '#tabel-proyek' : '#utama > *');
    location.hash = d;
    await new Promise((ok) => { const t = setInterval(() => { if (sini() && !document.querySelector(sel)) { clearInterval(t); ok(); } }, 5); });
    await new Promise((ok) => requestAnimationFrame(() => ok()));
    const t = globalThis.tugasTerlama;
    t.ms = 0;
    const mulai = t.mulai = performance.now();
    location.hash = a;
    await new Promise((ok) => {
      const cek = () => {
        const b = document.querySelector(sel);
        const sisa = b && b.querySelector('.sisa-daftar');
        if (b && (b.rows.length >= j || (sisa && sisa.getBoundingClientRect().top >= innerHeight))) requestAnimationFrame(() => ok());
        else requestAnimationFrame(cek);
      };
      cek();
    });
    const ms = performance.now() - mulai;
    // A long task still running when the table stood is the user's wait too.
    await new Promise((ok) => setTimeout(ok, 100));
    t.mulai = Infinity;
    return [ms, t.ms];
  }, [alamat, tabel, jumlah, dari]);
}

// The floor: `jumlah` bare rows of `sel` cells, an input of class `kelas`
// in each column of `isian` (a list, or one column; none when left out),
// appended to the page and painted.
export function lantaiTabel(page, jumlah, sel, isian = [], kelas = 'isian pendek') {
  if (!Array.isArray(isian)) isian = isian >= 0 ? [isian] : [];
  return page.evaluate(async ([j, s, m, k]) => {
    document.querySelectorAll('.lantai-uji').forEach((x) => x.remove());
    await new Promise((ok) => requestAnimationFrame(() => ok()));
    const mulai = performance.now();
    const tb = document.createElement('tbody');
    for (let i = 0; i < j; i++) {
      const tr = document.createElement('tr');
      for (let c = 0; c < s; c++) {
        const td = document.createElement('td');
        if (m.includes(c)) { const inp = document.createElement('input'); inp.className = k; inp.value = String(i % 97) + ',125'; td.append(inp); } else td.textContent = String(i * s + c);
        tr.append(td);
      }
      tb.append(tr);
    }
    const t = document.createElement('table');
    t.className = 'tbl lantai-uji';
    t.append(tb);
    document.querySelector('#utama').append(t);
    await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => ok())));
    return performance.now() - mulai;
  }, [jumlah, sel, isian, kelas]);
}

export const median = (xs) => { const s = [...xs].sort((p, q) => p - q); return s[Math.floor(s.length / 2)]; };
export const ringkas = (xs) => ({ med: median(xs), min: Math.min(...xs), max: Math.max(...xs) });

// The figures as a table: each case [name, {med, min, max, tugas}, floor or
// null], the floor's median beside it.
export function cetakHasil(hasil) {
  console.log('| case | median ms | min | max | longest task ms | × floor |');
  console.log('|---|---:|---:|---:|---:|---:|');
  for (const [k, v, l] of hasil) {
    console.log(`| ${k} | ${v.med.toFixed(0)} | ${v.min.toFixed(0)} | ${v.max.toFixed(0)} | ${v.tugas === undefined ? '' : v.tugas.toFixed(0)} | ${l ? (v.med / l.med).toFixed(2) : ''} |`);
  }
}

// One warm-up round of `f`, then `ulang` measured rounds: median, min, max.
export async function ukurUlang(ulang, f) {
  await f();
  const w = [];
  for (let i = 0; i < ulang; i++) w.push(await f());
  return ringkas(w);
}

// Answers the operation `nama` from the page's own memory with `teks` (the
// server's envelope as text), so that a figure holds the client's reading,
// parsing and drawing of a large reply but not the test browser's request
// interception, which alone takes most of a second for a few megabytes, a
// cost no user pays. The text is kept as its bytes (a Blob), as a reply
// arrives from the network: a Response made from the string itself would
// encode it on the page's thread at every call, 20 to 30 ms for the 2.5 to
// 5 MB of 10,000 rows, which no reply from the server costs there. With
// `bila` (an argument's name) only the calls that carry that argument get
// `teks`; a later call for the same case replaces it.
export function jawabDariHalaman(page, nama, teks, bila = '') {
  return page.evaluate(([n, t, b]) => {
    if (!globalThis.jawabanBangku) {
      const J = globalThis.jawabanBangku = {};
      const asli = globalThis.fetch;
      globalThis.fetch = (alamat, opsi = {}, ...lain) => {
        const m = /\/api\/([^?]+)$/.exec(String(alamat));
        const kasus = m && J[m[1]];
        if (kasus) {
          let a = {};
          try { a = JSON.parse(opsi.body || '{}'); } catch { /* no arguments */ }
          const isi = kasus[Object.keys(kasus).find((k) => k && a[k] !== undefined && a[k] !== null) || ''];
          if (isi !== undefined) return Promise.resolve(new Response(isi, { status: 200, headers: { 'content-type': 'application/json' } }));
        }
        return asli(alamat, opsi, ...lain);
      };
    }
    (globalThis.jawabanBangku[n] ||= {})[b] = new Blob([t], { type: 'application/json' });
  }, [nama, teks, bila]);
}

// A contracted project of n items in sections of 100, priced by one
// analysis; its reports over the last 20 days cover `dilapor` items; its
// change order changes every item unless `ccoPenuh` is false. `op(name,
// args)` calls the server as the owner. Gives the project's id.
export async function proyekKontrak(op, nama, n, dilapor, ccoPenuh = true) {
  const { id } = await op('proyek.buat', { nama, jenis: 'pemerintah', pemilik: 'Dinas PUPR', lokasi: 'Kab. Sleman' });
  const { kode: bu } = await op('komponen.buat', { proyek_id: id, nama: 'Besi beton ulir', satuan: 'kg', jenis: 'B', harga: 14000 });
  const { kode: ka } = await op('analisa.buat', { proyek_id: id, uraian: 'Beton bertulang K-250', satuan: 'm3', komponen: [{ kode: bu, koef: 150 }] });
  const baris = [];
  for (let i = 0; i < n; i++) {
    if (i % 100 === 0) baris.push({ jenis: 'bagian', no: String(i / 100 + 1), uraian: 'Bagian ' + (i / 100 + 1), kode: null });
    baris.push({ jenis: 'pekerjaan', no: String(i + 1), uraian: 'Kolom beton ' + (i + 1), satuan: 'm3', volume: 2 + (i % 7), kode: ka });
  }
  await op('rab.impor_terapkan', { proyek_id: id, nama_file: 'bangku.xlsx', baris });
  await op('kontrak.catat', {
    proyek_id: id, nomor: 'HK.02/' + n, tanggal: hariGeser(-40), mulai: hariGeser(-30), waktu_hari: 365,
    uang_muka: 20, retensi: 5, pph_persen: 2.65,
  });
  const item = (await op('proyek.hitung', { id })).bagian.flatMap((b) => b.item.map((it) => it.id));
  const per = Math.max(1, Math.ceil(dilapor / 20));
  for (let h = 0; h < 20 && h * per < Math.min(dilapor, item.length); h++) {
    const lap = 'lap-' + id.slice(0, 8) + '-' + String(h).padStart(4, '0');
    await op('lapangan.kirim', { proyek_id: id, id: lap, tanggal: hariGeser(-20 + h), cuaca: { pagi: 'cerah' },
      volume: item.slice(h * per, (h + 1) * per).map((x) => ({ item_id: x, volume: '0,5' })) });
    await op('lapangan.periksa', { id: lap, aksi: 'setujui' });
  }
  await op('mc.buat', { proyek_id: id, jenis: 'mc100' });
  await op('termin.buat', { proyek_id: id, id: 'tm-' + id.slice(0, 8) + '-000000001', jenis: 'termin', tanggal_sd: hariGeser(-1) });
  const cco = 'cco-' + id.slice(0, 8) + '-00000001';
  await op('cco.buat', { proyek_id: id, id: cco, judul: 'Penyesuaian MC-100' });
  // The order changes every item's volume, as one filled from MC-0 does.
  if (ccoPenuh) await op('cco.simpan', { id: cco, judul: 'Penyesuaian MC-100', alasan: 'Hasil MC-100', waktu_tambah: '',
    baris: item.map((x) => ({ item_id: x, vol_baru: 3, keterangan: '' })) });
  return id;
}
