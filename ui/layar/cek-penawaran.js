// ---- The offer set against the owner's estimate (HPS) ------------------------
import { h } from '../inti/unsur.js';
import { api } from '../inti/api.js';

// The findings block at the top of the RAB tab while the project is at
// tender and has HPS: exports cekPenawaran, which app.js calls when the
// frame has drawn that tab.
//
// Every text from the server enters the page as text (h), never as markup.

const GAYA = { galat: 'info-merah', peringatan: 'peringatan', ok: 'info-ok', info: 'info-biru kecil' };
const gaya = (tingkat) => (typeof tingkat === 'string' && Object.hasOwn(GAYA, tingkat) ? GAYA[tingkat] : 'info-biru');

// jawabTerbaru: false once a later check of the same tab has started, so a
// slow answer never replaces a newer one.
async function gambarBlok(badan, proyekId, jawabTerbaru) {
  let r;
  // The block is advice beside the table: a failed check shows nothing.
  try { r = await api('rab.cek_penawaran', { proyek_id: proyekId }); } catch { return; }
  if (!jawabTerbaru() || !badan.isConnected || !r || typeof r !== 'object') return;
  const temuan = Array.isArray(r.temuan) ? r.temuan : [];
  const blok = h('div', { id: 'cek-penawaran' },
    temuan.map((t) => h('div', { class: gaya(t && t.tingkat), style: 'margin:0 0 6px' }, (t && t.teks) ?? '')),
    h('div', { class: 'kecil redup' }, 'Acuan: ' + (r.acuan ?? '')));
  const lama = badan.querySelector('#cek-penawaran');
  if (lama) lama.replaceWith(blok);
  else badan.prepend(blok);
}

export function cekPenawaran(badan, proyek) {
  let ke = 0;
  const periksa = () => { const n = ++ke; gambarBlok(badan, proyek.id, () => n === ke); };
  periksa();
  // Every change in the tab redraws the table from a fresh RAB; the
  // findings follow it, so an item priced a moment ago no longer shows as
  // unpriced.
  const isi = badan.querySelector('.isi-rab');
  if (!isi) return;
  let tunda = null;
  new MutationObserver(() => {
    clearTimeout(tunda);
    tunda = setTimeout(() => { if (badan.isConnected) periksa(); }, 150);
  }).observe(isi, { childList: true });
}
