// Writes the copies of read answers into the browser database off the
// page's thread. Storing a value clones it on the thread that stores it,
// and for an answer of several megabytes (a large project's material
// needs) that clone alone held the screen waiting for the answer for a
// noticeable part of a second; here the page only hands over the answer's
// text. Messages are taken in the order they were posted and each is one
// put in its own transaction, so the later of two answers to one call is
// the copy that stays.
'use strict';

let DB = null;
function buka() {
  if (!DB) {
    DB = new Promise((ok, gagal) => {
      // Opened at whatever version exists: the page makes the database and
      // its stores before it posts anything, and a database missing by now
      // (removed meanwhile) is left for the page to make again.
      const r = indexedDB.open('kestrova-erp');
      r.onupgradeneeded = () => r.transaction.abort();
      r.onsuccess = () => {
        const db = r.result;
        db.onversionchange = () => { db.close(); DB = null; };
        ok(db);
      };
      r.onerror = () => gagal(r.error);
      r.onblocked = () => gagal(new Error('IndexedDB terblokir'));
    });
    DB.catch(() => { DB = null; });
  }
  return DB;
}

// { k, t, teks } with the server's reply as text (its `hasil` is stored),
// or { k, t, v } with the value itself.
self.onmessage = async (e) => {
  const { k, t, teks } = e.data;
  let v = e.data.v;
  if (teks !== undefined) {
    try { v = JSON.parse(teks).hasil; } catch { return; }
  }
  try {
    const db = await buka();
    db.transaction('salinan', 'readwrite').objectStore('salinan').put({ k, v, t });
  } catch { /* a copy is a convenience: a failed write leaves the previous one */ }
};
