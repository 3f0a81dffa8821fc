// What a module of the client's core tells the ones above it, without
// importing them. The core is layered, bottom up:
//
//   format, peristiwa, sesi        labels and formats; these events; the
//                                  session and its rights
//   unsur, potongan, daftar,       elements, small pieces, long lists, the
//   tempat                         user's place across a redraw
//   pesan, dialog                  the status message, dialogs
//   basisdata, api                 the browser database; the one call to
//                                  the server
//   revisi, luring                 the revision watch and the conflict
//                                  dialog; working without a network
//   rute, isian, masuk, cetak      the router and the project frame, shared
//                                  fields, signing in, print pages
//
// A module imports only modules of earlier rows, and of its own row those
// listed before it. What goes the other way is announced or asked for
// here, and app.js says who listens and who answers. The screens (ui/layar)
// stand on all of it.

// The announcements, each with what it passes to its listeners.
export const PERISTIWA = Object.freeze({
  // The session or its user changed (setSesi): { gantiPengguna } says
  // whether the user is another one than before.
  SESI: 'sesi',
  // The server ended the session a call went with, which was still the
  // current one: the sign-in page is wanted, with the server's reason.
  PERLU_MASUK: 'perlu-masuk',
  // A reply stated the workspace's revision after a change of one's own.
  REVISI: 'revisi',
  // The server refused a change made since the screen was drawn (someone
  // else's change came first): the refusal's text.
  BENTROK: 'bentrok',
  // Whether the server could be reached by the last call (true: it could
  // not).
  LURING: 'luring',
  // A read was answered from the copy kept in the browser: when the copy
  // was made (ms).
  SALINAN: 'salinan',
  // The project frame has drawn a tab: { tab, badan, proyek } (the tab's
  // name, its body, the project as proyek.buka gave it).
  TAB_DIGAMBAR: 'tab-digambar',
});
// The requests, each done by one module above the one that asks, which
// gives back what it gives (a promise when it works asynchronously).
export const PERMINTAAN = Object.freeze({
  // Draw the screen of the current address again (the router).
  GAMBAR_LAYAR: 'gambar-layar',
  // Nobody is signed in: find the session kept in the tab or ask to sign in.
  MULAI_SESI: 'mulai-sesi',
});

const NAMA_PERISTIWA = new Set(Object.values(PERISTIWA));
const NAMA_PERMINTAAN = new Set(Object.values(PERMINTAAN));
const PENDENGAR = new Map();
const PENANGAN = new Map();

function periksa(daftar, nama) {
  if (!daftar.has(nama)) throw new TypeError('peristiwa tidak dikenal: ' + nama);
}
// Listeners are called in the order they were added, at once, in the
// announcer's own turn: what the announcer does next finds their work done.
export function dengar(nama, f) {
  periksa(NAMA_PERISTIWA, nama);
  if (!PENDENGAR.has(nama)) PENDENGAR.set(nama, []);
  PENDENGAR.get(nama).push(f);
}
export function umumkan(nama, isi) {
  periksa(NAMA_PERISTIWA, nama);
  for (const f of PENDENGAR.get(nama) || []) f(isi);
}
export function tangani(nama, f) {
  periksa(NAMA_PERMINTAAN, nama);
  PENANGAN.set(nama, f);
}
export function minta(nama, ...isi) {
  periksa(NAMA_PERMINTAAN, nama);
  const f = PENANGAN.get(nama);
  if (!f) throw new TypeError('tidak ada yang menangani ' + nama);
  return f(...isi);
}
