// Every route of the built screens at phone and desktop width, with the
// offline queue badge in the top bar: the page never scrolls sideways (wide
// tables scroll in their own box, a plain number keeps one line), the active
// tab lies inside the tab bar's visible part, a tab bar that hides tabs shows
// so at its edge (a phone) or hides none (a desktop), the user chip stays one
// line even with a long name and a long project name, and no page shows
// "null", "undefined", "NaN" or "[object …]". The walk covers a project in
// tender and a contracted project with its records: every tab, every
// sub-page of a tab, every print page, and every page a drawn page links to.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  alasanLewati, mulaiProgram, bukaBrowser, panggilPasti, siapkanPemilik, halamanMasuk, hariGeser,
  proyekKontrakLapangan, penggunaLapangan } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, browser, sesi, id, idKontrak;
const op = (n, a, s = sesi) => panggilPasti(prog, n, a, s);
const SEMUA_PERAN = ['direktur', 'pm', 'estimator', 'site_manager', 'pelaksana', 'logistik', 'keuangan', 'admin'];

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  const contoh = (await op('info', {})).contoh[0].id;
  id = (await op('proyek.buat', { nama: 'Pembangunan Gedung Serbaguna Kantor Kelurahan Sukamaju Kecamatan Cileunyi Tahap Dua', contoh, lokasi: 'Kab. Bandung', tahun: 2026 })).id;
  await op('harga.otomatis', { proyek_id: id });
  await op('jadwal.otomatis', { proyek_id: id, minggu: 16 });

  // The contracted project, with a report, a bill, a change order, a
  // payment request and a worker, so that their pages and links exist.
  const orang = await penggunaLapangan(op);
  ({ id: idKontrak } = await proyekKontrakLapangan(op, 'Rehabilitasi Gedung Puskesmas Kecamatan Cileunyi Beserta Pekerjaan Halaman dan Saluran', {
    login: ['slamet', 'sari', 'rina'], ...orang }));
  await op('termin.buat', { proyek_id: idKontrak, id: 'tm-lebar-0000000001', jenis: 'termin', tanggal_sd: hariGeser(-1) });
  await op('cco.buat', { proyek_id: idKontrak, id: 'cco-lebar-000000001', judul: 'Penambahan saluran samping' });
  await op('kas.rekening_simpan', { id: 'bank-lebar-0001', nama: 'Bank BRI Giro proyek', jenis: 'bank', saldo_awal: 5000000 }, orang.sesiKeu);
  await op('kas.simpan', { id: 'kas-lebar-000000001', arah: 'keluar', proyek_id: idKontrak, rekening_id: 'bank-lebar-0001', tanggal: hariGeser(-2),
    nilai: 1250000, kategori: 'lain', pihak: 'Toko Bangunan Sinar', keterangan: 'Sewa genset' }, orang.sesiKeu);
  await op('lapangan.tukang_simpan', { proyek_id: idKontrak, nama: 'Asep Saepudin', keahlian: 'Tukang batu' }, orang.sesiSm);

  // The owner holds every role, so that every tab and every sub-page shows.
  const saya = (await op('sesi.saya', {})).pengguna;
  await op('pengguna.simpan', { id: saya.id, nama: 'Budi Santoso Wicaksono Prawiranegara, S.T., M.T.', login: saya.login, aktif: true, peran: SEMUA_PERAN, proyek: [] });
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

const TAB_TENDER = ['rab', 'analisa', 'harga', 'kebutuhan', 'kebutuhan/besi', 'jadwal', 'kontrak', 'rap', 'mc0', 'lapangan', 'surat',
  'pengadaan', 'termin', 'cco', 'keuangan', 'dokumen', 'info'];
const TAB_KONTRAK = ['rab', 'analisa', 'harga', 'kebutuhan', 'kebutuhan/besi', 'jadwal', 'kontrak', 'rap', 'mc0', 'mc100',
  'lapangan', 'lapangan/rekap-minggu', 'lapangan/rekap-bulan', 'lapangan/alat', 'lapangan/tukang', 'lapangan/baru', 'mutu', 'k3', 'surat',
  'pengadaan', ...['permintaan', 'po', 'terima', 'pakai', 'stok', 'lacak', 'satuan', 'besi'].map((k) => 'pengadaan/' + k),
  'termin', 'cco', 'penutupan',
  'keuangan', ...['ringkas', 'kas', 'kas/rekening', 'utang', 'upah', 'borongan', 'alat', 'kaskecil', 'laba'].map((k) => 'keuangan/' + k),
  'dokumen', 'info',
  'cetak', 'cetak-mc0', 'cetak-mc100', 'cetak-pho', 'cetak-fho', 'cetak-cacat', 'cetak-rap', 'cetak-lap/minggu/1', 'cetak-lap/bulan/1', 'cetak-laba'];
const proyek = (pid, t) => '#/proyek/' + pid + '/' + t;
const RUTE = () => ['#/', '#/pengguna/pengguna', '#/pengguna/peran', '#/pengguna/otoritas', '#/pengguna/server', '#/pengguna/cadangan',
  '#/pengguna/jejak', '#/diagnosa', '#/pajak', '#/libur', '#/akuntansi', ...TAB_TENDER.map((t) => proyek(id, t)),
  proyek(id, 'cetak/rekap,rab,hsp,analisa,harga,rincian,kebutuhan,jadwal'), ...TAB_KONTRAK.map((t) => proyek(idKontrak, t))];

// Counts the page's calls that have not yet been answered in full, and its
// changes of the page: a route has drawn when no call is open and the page
// stayed as it is for three frames.
function pasangPengamat() {
  const u = { n: 0, ubah: 0 };
  const asli = window.fetch;
  window.fetch = async (...a) => {
    u.n++;
    try {
      const r = await asli(...a);
      await r.clone().arrayBuffer();
      return r;
    } finally { u.n--; }
  };
  new MutationObserver(() => { u.ubah++; }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  u.tenang = () => new Promise((ok) => {
    let tetap = 0, lalu = -1;
    const cek = () => {
      if (u.n === 0 && u.ubah === lalu) { if (++tetap >= 3) { ok(); return; } } else tetap = 0;
      lalu = u.ubah;
      requestAnimationFrame(cek);
    };
    requestAnimationFrame(cek);
  });
  window.__uji = u;
}
async function bukaRute(page, r) {
  await page.evaluate((a) => new Promise((ok) => {
    if (location.hash === a) { ok(); return; }
    addEventListener('hashchange', () => ok(), { once: true });
    location.hash = a;
  }), r);
  await page.evaluate(() => window.__uji.tenang());
}

// What one drawn route shows, measured with the offline badge in the bar.
function ukur() {
  return (async () => {
    const K = globalThis.KESTROVA;
    let lencana = '';
    for (let i = 0; i < 5 && lencana !== 'Tanpa sinyal · 1 menunggu'; i++) {
      K.tandaLuring(true);
      await K.tandaAntre();
      lencana = document.querySelector('.lencana-antre')?.textContent || '';
    }
    const bar = document.querySelector('.tab-bar');
    const a = bar && bar.querySelector('a.aktif');
    let tab = null, tabLain = null, isyarat = null;
    if (a) {
      const rb = bar.getBoundingClientRect(), ra = a.getBoundingClientRect();
      tab = ra.left >= rb.left - 1 && ra.right <= rb.right + 1;
      const tersembunyi = [...bar.querySelectorAll('a')].filter((x) => {
        const r = x.getBoundingClientRect();
        return r.left < rb.left - 1 || r.right > rb.right + 1;
      }).map((x) => x.textContent);
      tabLain = tersembunyi;
      const bungkus = bar.closest('.bilah-tab');
      const tampak = (sel) => { const p = bungkus && bungkus.querySelector(sel); return !!(p && p.offsetParent && p.getBoundingClientRect().width > 0); };
      isyarat = { kiri: tampak('.tab-geser.kiri'), kanan: tampak('.tab-geser.kanan'), lebihKiri: bar.scrollLeft > 1,
        lebihKanan: bar.scrollWidth - bar.clientWidth - bar.scrollLeft > 1 };
    }
    const chip = document.querySelector('.chip-pengguna').getBoundingClientRect();
    const badge = document.querySelector('.lencana-antre')?.getBoundingClientRect();
    // A plain number cell of a table on screen keeps to one line.
    const angkaPecah = [...document.querySelectorAll('#utama td.n')].filter((td) => {
      if (!td.offsetParent || td.children.length || !td.textContent.trim()) return false;
      const rg = document.createRange();
      rg.selectNodeContents(td);
      return new Set([...rg.getClientRects()].map((r) => Math.round(r.top))).size > 1;
    }).map((td) => td.textContent.trim()).slice(0, 5);
    const teks = [document.body.innerText,
      ...[...document.querySelectorAll('input, textarea')].map((x) => x.value),
      ...[...document.querySelectorAll('option')].map((x) => x.textContent)].join('\n');
    const liar = teks.match(/.{0,40}(\bnull\b|\bundefined\b|\bNaN\b|\[object ).{0,40}/);
    const tautan = [...document.querySelectorAll('#utama a[href^="#/proyek/"]')].map((x) => x.getAttribute('href'));
    return { lebar: document.documentElement.scrollWidth, tab, tabLain, isyarat, lencana, badgeKanan: badge ? badge.right : null,
      chip: chip.height, chipKanan: chip.right, angkaPecah, liar: liar ? liar[0] : null, tautan };
  })();
}

// Walks every route at one size, and every page the contracted project's
// pages link to; gives the measures by route.
async function jalani(viewport) {
  const ctx = await browser.newContext({ viewport, locale: 'id-ID' });
  await ctx.addInitScript(pasangPengamat);
  const page = await halamanMasuk(ctx, prog, sesi);
  await page.evaluate(() => window.__uji.tenang());
  // One record waits in this phone's queue, refused by the server, so that the
  // badge reads "Tanpa sinyal · 1 menunggu" whenever the state is offline.
  await page.evaluate(async (pid) => {
    const K = globalThis.KESTROVA;
    await K.antreSimpan('uji.tidak_ada', { proyek_id: pid }, { id: 'antre-uji-lebar-0001', label: 'Catatan uji lebar layar', proyek_id: pid });
    await K.sinkron(true);
  }, idKontrak);
  const hasil = new Map();
  const antre = RUTE();
  const awalKontrak = '#/proyek/' + idKontrak + '/';
  while (antre.length) {
    const r = antre.shift();
    if (hasil.has(r)) continue;
    await bukaRute(page, r);
    const m = await page.evaluate(ukur);
    hasil.set(r, m);
    for (const t of m.tautan) if (t.startsWith(awalKontrak) && !hasil.has(t) && !antre.includes(t)) antre.push(t);
  }
  await ctx.close();
  return hasil;
}
const JALAN = {};
const jalan = (viewport) => (JALAN[viewport.width] ??= jalani(viewport));

const UKURAN = [{ width: 390, height: 844 }, { width: 1440, height: 900 }];
for (const viewport of UKURAN) {
  test('tiap rute pada lebar ' + viewport.width + ' dengan lencana luring: tidak bergulir ke samping, tab terlihat, chip satu baris', { skip: lewati }, async () => {
    const hasil = await jalan(viewport);
    // Pages that only links lead to were reached too: a report, the bill,
    // the change order, printed sheets.
    const dicapai = [...hasil.keys()].filter((r) => !RUTE().includes(r));
    assert.ok(dicapai.some((r) => /\/lapangan\/lap-/.test(r)) && dicapai.some((r) => /\/cetak-/.test(r)), 'tautan tidak diikuti: ' + dicapai.join(' '));
    // Every fault of every route at once, so that one run shows them all.
    const salah = [];
    const cek = (ok, teks) => { if (!ok) salah.push(teks); };
    for (const [r, m] of hasil) {
      cek(m.lencana === 'Tanpa sinyal · 1 menunggu', r + ': lencana antrean "' + m.lencana + '"');
      cek(m.lebar <= viewport.width, r + ' bergulir ke samping: ' + m.lebar);
      cek(m.badgeKanan <= viewport.width, r + ': lencana antrean keluar layar ' + m.badgeKanan);
      cek(m.chip <= 34 && m.chipKanan <= viewport.width, r + ': chip pengguna ' + m.chip + ' ' + m.chipKanan);
      cek(!m.angkaPecah.length, r + ': angka terpotong ke baris berikutnya ' + m.angkaPecah.join(' | '));
      if (m.tab === null) continue;
      cek(m.tab, r + ': tab aktif di luar bilah');
      if (viewport.width >= 1024) cek(!m.tabLain.length, r + ': tab terpotong di layar lebar ' + m.tabLain.join(', '));
      else {
        cek(m.isyarat.kiri === m.isyarat.lebihKiri && m.isyarat.kanan === m.isyarat.lebihKanan,
          r + ': tanda tab tersembunyi ' + JSON.stringify(m.isyarat));
      }
    }
    assert.deepEqual(salah, []);
  });
}

test('tidak ada teks "null", "undefined", "NaN" atau "[object" di halaman mana pun, kedua ukuran', { skip: lewati }, async () => {
  for (const viewport of UKURAN) {
    const liar = [...await jalan(viewport)].filter(([, m]) => m.liar).map(([r, m]) => r + ' (' + viewport.width + '): ' + m.liar);
    assert.deepEqual(liar, []);
  }
});

test('bilah tab ponsel: tab aktif di ujung digeser ke tengah, panah kanan menggeser ke tab berikutnya', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, locale: 'id-ID' });
  await ctx.addInitScript(pasangPengamat);
  const page = await halamanMasuk(ctx, prog, sesi);
  await bukaRute(page, proyek(idKontrak, 'info'));
  const geser = () => page.evaluate(() => document.querySelector('.tab-bar').scrollLeft);
  // The last tab: scrolled to the end, so only the left edge hides tabs.
  assert.ok(await geser() > 0);
  await page.locator('.bilah-tab.lebih-kiri:not(.lebih-kanan)').waitFor();
  await bukaRute(page, proyek(idKontrak, 'rab'));
  await page.locator('.bilah-tab.lebih-kanan:not(.lebih-kiri)').waitFor();
  assert.equal(await geser(), 0);
  await page.click('.tab-geser.kanan');
  await page.locator('.bilah-tab.lebih-kiri').waitFor();
  assert.ok(await geser() > 0);
  await ctx.close();
});
