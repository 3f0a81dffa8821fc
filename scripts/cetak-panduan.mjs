// Prints the manual page (with its pictures) to the PDF that the manual
// offers under "Unduh PDF". Run by the build:
//   node scripts/cetak-panduan.mjs ui/panduan/index.html build/gen/aset/buku-panduan.pdf
// Any failure ends with a non-zero exit and a message naming what failed,
// so the build stops instead of shipping a program without the PDF.
import { renameSync, writeFileSync, existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [masuk, keluar] = process.argv.slice(2);
const CHROMIUM = process.env.KESTROVA_CHROMIUM || '/usr/bin/chromium';
const gagal = (langkah, e) => {
  console.error(`cetak-panduan: ${langkah} gagal (${CHROMIUM} --headless lewat playwright-core): ${e?.message ?? e}`);
  process.exit(1);
};
if (!masuk || !keluar) gagal('argumen', 'pakai: node scripts/cetak-panduan.mjs MASUK.html KELUAR.pdf');
if (!existsSync(CHROMIUM)) gagal('mencari Chromium', `${CHROMIUM} tidak ada (pasang paket chromium)`);

let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch (e) {
  gagal('memuat playwright-core (jalankan npm ci)', e);
}

let browser;
try {
  browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run'],
  });
} catch (e) {
  gagal('menjalankan Chromium', e);
}
try {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(resolve(masuk)).href, { waitUntil: 'load' });
  // A picture that is missing or broken would silently leave a hole.
  const rusak = await page.evaluate(async () => {
    await Promise.all([...document.images].map((i) => (i.complete ? null : new Promise((ok) => { i.onload = i.onerror = ok; }))));
    return [...document.images].filter((i) => !(i.naturalWidth > 0)).map((i) => i.getAttribute('src'));
  });
  if (rusak.length) throw new Error('gambar tidak terbaca: ' + rusak.join(', '));
  const pdf = await page.pdf({
    format: 'A4', printBackground: true, margin: { top: '14mm', bottom: '14mm', left: '14mm', right: '14mm' },
    displayHeaderFooter: true, headerTemplate: '<span></span>',
    footerTemplate: '<div style="font-size:8px;width:100%;text-align:center;color:#777">Buku Panduan Kestrova ERP Zozidazize · <span class="pageNumber"></span></div>',
  });
  // Written beside and renamed, so an interrupted build leaves no half file.
  writeFileSync(keluar + '.baru', pdf);
  renameSync(keluar + '.baru', keluar);
} catch (e) {
  await browser.close().catch(() => {});
  gagal('mencetak ' + masuk, e);
}
await browser.close();
