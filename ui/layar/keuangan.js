// ---- Finance tab: summary, cash, payables, equipment, petty cash -----------
{
  // The Keuangan tab of a contracted project (#/proyek/{id}/keuangan/{page}):
  // its menu by rights, the summary with the social-security card, the cash
  // page (vouchers, company accounts, cash books), the payables page, the
  // equipment page and the petty-cash page that the holder uses from a
  // phone; the wage, piecework and profit pages are drawn by their own
  // screen files (keuUpah, keuBorongan, keuLaba) into this frame. Also the
  // printed cash voucher (#/proyek/{id}/cetak-kas/{voucher id}). Registers
  // tabKeuangan, halamanCetakKas, terbilangRupiah and bolehSetujui.
  //
  // Every text from the server or a user enters the page as text (h).
  const K = globalThis.KESTROVA;
  const { h, api, boleh } = K;

  const idE = (x) => encodeURIComponent(x);
  const alamatKeu = (pid, hal) => '#/proyek/' + idE(pid) + '/keuangan' + (hal ? '/' + hal : '');

  /* ------------------------------------------------------------------ */
  /* Tab frame                                                            */
  /* ------------------------------------------------------------------ */
  const L = (b) => boleh(b, 'L');
  const MENU = [
    ['ringkas', 'Ringkasan', () => L('kas') || L('absensi')],
    ['kas', 'Kas', () => L('kas')],
    ['utang', 'Utang', () => L('kas')],
    ['upah', 'Upah', () => L('absensi')],
    ['borongan', 'Borongan', () => L('absensi')],
    ['alat', 'Alat', () => ['kas', 'absensi', 'po', 'rap', 'stok'].some(L)],
    ['kaskecil', 'Kas kecil', () => !!(K.P && K.P.kas_kecil_saya) || L('kas')],
    ['laba', 'Laba proyek', () => L('rap')],
  ];
  // Pages of other screen files: drawn by their registered function, or the
  // shell's "not available" card while that file is missing.
  const HALAMAN_LAIN = { upah: 'keuUpah', borongan: 'keuBorongan', laba: 'keuLaba' };

  function kartuBelum(label) {
    return h('div', { class: 'kartu kosong' }, h('b', {}, label), h('p', {}, 'Tab ini belum tersedia di versi program ini.'));
  }

  async function tabKeuangan(badan) {
    const pr = (K.P && K.P.proyek) || {};
    const pid = pr.id;
    if (pr.tahap !== 'kontrak') {
      badan.replaceChildren(h('div', { class: 'kartu kosong', id: 'keu-belum-kontrak' },
        h('b', {}, 'Keuangan proyek dimulai setelah kontrak'),
        h('p', {}, 'Catat kontrak dulu. Kas, upah, alat, dan laba proyek memakai pekerjaan kontrak dan laporan lapangan.')));
      return undefined;
    }
    // Rights and approval limits may have changed since signing in; a
    // failure keeps the profile the page already has.
    try {
      const r = await api('sesi.saya');
      const u = r && r.pengguna ? r.pengguna : r;
      if (u && K.SAYA && String(u.id) === String(K.SAYA.id)) Object.assign(K.SAYA, u);
    } catch (e) {
      if (e.sesi) return undefined;
    }
    if (!badan.isConnected) return undefined;
    const menu = MENU.filter(([, , syarat]) => syarat());
    if (!menu.length) {
      badan.replaceChildren(h('div', { class: 'kartu kosong', id: 'keu-tanpa-hak' },
        h('p', {}, 'Peran Anda belum punya hak di bagian keuangan.')));
      return undefined;
    }
    const bagian = location.hash.replace(/^#\/?/, '').split('/').slice(3).map((x) => {
      try { return decodeURIComponent(x); } catch { return x; }
    });
    const diminta = bagian[0] || '';
    const hal = menu.some(([k]) => k === diminta) ? diminta : menu[0][0];
    const sub = hal === diminta ? bagian.slice(1) : [];
    const nav = h('div', { class: 'seg sub-keuangan', role: 'navigation', id: 'menu-keuangan' }, menu.map(([k, l]) => h('button', {
      type: 'button', class: k === hal ? 'on' : null, 'aria-current': k === hal ? 'page' : null, 'data-hal': k, 'data-baca': true,
      onclick: () => { location.hash = alamatKeu(pid, k); },
    }, l)));
    const isi = h('div', { class: 'isi-keuangan', id: 'isi-keuangan', 'data-hal': hal });
    badan.replaceChildren(h('div', { class: 'alat-rab bar-keuangan' }, nav), isi);

    const lain = HALAMAN_LAIN[hal];
    if (lain) {
      const f = K.LAYAR[lain];
      if (typeof f !== 'function') {
        isi.replaceChildren(kartuBelum((menu.find(([k]) => k === hal) || [, hal])[1]));
        return undefined;
      }
      return f(isi, nav, sub);
    }
    const f = HALAMAN[hal];
    try {
      return await f(isi, nav, sub, pid);
    } catch (e) {
      // A failing read leaves the page empty; the shell has shown why.
      if (!e.sesi && !e.bentrok && !e.ditampilkan) K.pesan(e.message || String(e), true);
      if (isi.isConnected && !e.sesi) isi.replaceChildren();
      return undefined;
    }
  }

  /* ------------------------------------------------------------------ */
  /* Pages (placeholders until they are drawn below)                      */
  /* ------------------------------------------------------------------ */
  const HALAMAN = {
    ringkas: async () => {},
    kas: async () => {},
    utang: async () => {},
    alat: async () => {},
    kaskecil: async () => {},
  };

  Object.assign(K.LAYAR, { tabKeuangan });
}
