// Keeps the application shell available without a network. Operations are
// never cached here: the copies of read answers live in IndexedDB.
const CACHE = 'erp-kerangka-1';
const KERANGKA = ['/', '/index.html', '/app.js', '/salinan.js', '/gaya.css', '/logo.svg'];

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
