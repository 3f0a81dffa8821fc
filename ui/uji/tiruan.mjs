// A stand-in for the program, for running the browser tests while the
// program itself cannot be built yet (KESTROVA_UJI_TIRUAN=1): the web files
// from ui/ and the account operations in memory, with the same envelope.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { randomBytes } from 'node:crypto';
import { join } from 'node:path';
import { AKAR } from './bantu.mjs';

const TIPE = { html: 'text/html', js: 'text/javascript', css: 'text/css', svg: 'image/svg+xml', pdf: 'application/pdf', jpg: 'image/jpeg', txt: 'text/plain' };

export async function mulaiTiruan() {
  const token = randomBytes(16).toString('hex');
  const pengguna = [];
  const sesi = new Map();
  const profil = (u) => ({ id: u.id, nama: u.nama, login: u.login, peran: ['direktur', 'pm'], nama_peran: ['Direktur', 'Manajer proyek'],
    semua_proyek: true, hak: { proyek: 'LIS', jadwal: 'LIS', lapangan: 'LIS', pengguna: 'LIS', dokumen: 'LIS' }, otoritas: [] });
  const baru = (u) => { const t = randomBytes(32).toString('hex'); sesi.set(t, u); return t; };
  const ops = {
    'sesi.status': () => ({ ada_pengguna: pengguna.length > 0, versi: '1.1.0' }),
    'info': () => ({ versi: '1.1.0', sektor: [], contoh: [] }),
    'sesi.siapkan': (a) => {
      if (pengguna.length) throw 'Akun pemilik sudah dibuat. Silakan masuk.';
      const u = { id: '00000000-0000-4000-8000-000000000001', nama: a.nama, login: String(a.login).toLowerCase(), sandi: a.sandi };
      pengguna.push(u);
      return { sesi: baru(u), pengguna: profil(u), kode_pemulihan: 'ABCD-EFGH-JKLM-NPQR' };
    },
    'sesi.masuk': (a) => {
      const u = pengguna.find((x) => x.login === String(a.login || '').trim().toLowerCase());
      if (!u || u.sandi !== a.sandi) throw 'Nama pengguna atau kata sandi salah.';
      return { sesi: baru(u), pengguna: profil(u) };
    },
  };
  const perluSesi = {
    'sesi.saya': (u) => ({ sesi: null, pengguna: profil(u) }),
    'sesi.keluar': (u, t) => { sesi.delete(t); return { ok: true }; },
    'ruang.revisi': () => ({ revisi: 1 }),
  };
  const server = createServer(async (req, res) => {
    const url = req.url.split('?')[0];
    if (url.startsWith('/api/')) {
      let body = '';
      for await (const c of req) body += c;
      const kirim = (s, o) => { res.writeHead(s, { 'content-type': 'application/json' }); res.end(JSON.stringify(o)); };
      if (req.headers['x-token'] !== token) return kirim(401, { galat: 'Sesi tidak sah. Tutup lalu buka ulang aplikasi.' });
      const nama = url.slice(5);
      const a = body ? JSON.parse(body) : {};
      try {
        if (ops[nama]) return kirim(200, { hasil: ops[nama](a) });
        if (perluSesi[nama]) {
          const t = req.headers['x-sesi'] || '';
          const u = sesi.get(t);
          if (!u) return kirim(401, { galat: 'Silakan masuk dulu.', masuk: true });
          return kirim(200, { hasil: perluSesi[nama](u, t) });
        }
        return kirim(422, { galat: 'Operasi tidak dikenal: ' + nama });
      } catch (e) { return kirim(422, { galat: String(e) }); }
    }
    let p = url.replace(/^\/+/, '');
    if (p === '' || p.endsWith('/')) p += 'index.html';
    if (p.includes('..') || p.startsWith('uji/')) { res.writeHead(404); return res.end(); }
    const v = p.startsWith('vendor/pdfjs/') ? p.slice(13) : null;
    if (v === 'BACA.txt') { res.writeHead(200, { 'content-type': 'text/plain', 'cache-control': 'no-store' }); return res.end('PDF.js 3.11.174\n'); }
    const file = v === 'LICENSE' ? join(AKAR, 'node_modules/pdfjs-dist/LICENSE')
      : v ? join(AKAR, 'node_modules/pdfjs-dist/legacy/build', v) : join(AKAR, 'ui', p);
    try {
      const isi = await readFile(file);
      res.writeHead(200, { 'content-type': TIPE[p.split('.').pop()] || 'application/octet-stream', 'cache-control': 'no-store' });
      res.end(isi);
    } catch { res.writeHead(404); res.end(); }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const asal = 'http://127.0.0.1:' + server.address().port;
  return { asal, token, url: asal + '/#t=' + token, tiruan: true, berhenti: () => new Promise((ok) => { server.close(ok); server.closeAllConnections(); }) };
}
