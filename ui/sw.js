// Keeps the application shell available without a network. Operations are
// never cached here: the copies of read answers live in IndexedDB.
const CACHE = 'erp-kerangka-1';
// Every module of the client is here: a page loaded without a network needs
// each file that app.js imports, and one missing fails the whole script.
const KERANGKA = [
  '/', '/index.html', '/app.js', '/salinan.js', '/gaya.css', '/logo.svg',
  '/inti/api.js', '/inti/basisdata.js', '/inti/cetak.js', '/inti/daftar.js', '/inti/dialog.js',
  '/inti/format.js', '/inti/isian.js', '/inti/luring.js', '/inti/masuk.js', '/inti/peristiwa.js',
  '/inti/pesan.js', '/inti/potongan.js', '/inti/revisi.js', '/inti/rute.js', '/inti/sesi.js',
  '/inti/tempat.js', '/inti/unsur.js', '/layar/akuntansi.js', '/layar/alat.js', '/layar/analisa-rincian.js',
  '/layar/analisa.js', '/layar/besi-bersama.js', '/layar/besi-editor.js', '/layar/besi-impor.js',
  '/layar/besi.js', '/layar/cco.js', '/layar/cek-penawaran.js', '/layar/harga-jadwal.js',
  '/layar/impor-berkas.js', '/layar/impor-boq.js', '/layar/info-cetak.js', '/layar/keuangan-alat.js',
  '/layar/keuangan-dasar.js', '/layar/keuangan-kas.js', '/layar/keuangan-kaskecil.js',
  '/layar/keuangan-utang.js', '/layar/keuangan.js', '/layar/kontrak-kartu.js', '/layar/kontrak.js',
  '/layar/laba.js', '/layar/lapangan-form.js', '/layar/lapangan-rekap.js', '/layar/lapangan.js',
  '/layar/libur.js', '/layar/mc-dokumen.js', '/layar/pajak.js', '/layar/pengadaan-bersama.js',
  '/layar/pengadaan-permintaan.js', '/layar/pengadaan-po.js', '/layar/pengadaan.js', '/layar/pengguna.js',
  '/layar/penutupan-cacat.js', '/layar/penutupan-cetak.js', '/layar/penutupan-dasar.js', '/layar/penutupan.js',
  '/layar/pilih-ahsp.js', '/layar/proyek-rab.js', '/layar/rap-impor.js', '/layar/rap.js', '/layar/register.js',
  '/layar/stok-mutasi.js', '/layar/stok.js', '/layar/termin-cetak.js', '/layar/termin-dasar.js',
  '/layar/termin-tagihan.js', '/layar/termin.js', '/layar/upah-borongan.js', '/layar/upah.js',
];

self.addEventListener('install', (e) => {
  e.waitUntil(
    caches.open(CACHE)
      .then((c) => c.addAll(KERANGKA))
      .catch(() => {})
      .then(() => self.skipWaiting())
  );
});

self.addEventListener('activate', (e) => {
  e.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (e) => {
  const req = e.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  if (url.origin !== self.location.origin) return;
  if (url.pathname.startsWith('/api')) return;
  e.respondWith(
    fetch(req).then((res) => {
      if (res.ok) {
        const salin = res.clone();
        caches.open(CACHE).then((c) => c.put(req, salin)).catch(() => {});
      }
      return res;
    }).catch(() =>
      caches.match(req).then((r) => r || caches.match('/index.html'))
    )
  );
});
