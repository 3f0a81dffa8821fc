// ---- Procurement: the section frame, requests, tracking, purchase orders ----
{
  // The procurement section of a project: its frame (the stage card, the
  // menu by rights, the page named in the address), the material requests
  // (list, the phone form that also works without signal, detail with the
  // project manager's review), the tracking of one work item's materials,
  // the purchase orders (list, supplier dialog, form, detail with the
  // workflow, the printable order) and the purchase-unit helpers that the
  // stock screens share. Registers tabPengadaan, halamanCetakPo, pilihSatuan,
  // faktorDari, satuanDari, padanan and denganBeli in LAYAR.
  //
  // Every check belongs to the operations; the screens compute previews
  // only. Every text from the server or a user enters the page as text (h).
  const K = globalThis.KESTROVA;
  const { h, boleh, ang, bacaAngkaID } = K;

  const angka = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  const kartuBelum = (judul) => h('div', { class: 'kartu kosong' }, h('b', {}, judul), h('p', {}, 'Layar ini belum tersedia di versi program ini.'));
  const alamat = (pid, ...bagian) => '#/proyek/' + encodeURIComponent(pid) + '/pengadaan' +
    bagian.filter((x) => x !== null && x !== undefined && x !== '').map((x) => '/' + encodeURIComponent(x)).join('');

  /* ---------------------------------------------------------------- */
  /* Purchase units                                                     */
  /* ---------------------------------------------------------------- */
  // A key's purchase units are the `satuan_beli` array of the material
  // views: { id, nama, satuan, faktor, … } with `faktor` units of the key
  // per purchase unit. A choice is a unit's id, or '' for the key's own unit.
  const daftarSb = (daftar) => (Array.isArray(daftar) ? daftar : []);
  const cariSb = (daftar, pilih) => (pilih === '' || pilih === null || pilih === undefined ? null
    : daftarSb(daftar).find((u) => String(u.id) === String(pilih)) || null);

  // The unit picker: the purchase units, then the key's own unit unless a
  // unit already stands for it (same name, factor exactly 1).
  function pilihSatuan(daftar, satuan, pilih, attr = {}) {
    const sb = daftarSb(daftar);
    const sendiri = sb.some((u) => u.satuan === satuan && Number(u.faktor) === 1);
    const kini = pilih === null || pilih === undefined ? '' : String(pilih);
    return h('select', { class: 'isian pilih-satuan', 'aria-label': 'Satuan', ...attr },
      sb.map((u) => h('option', { value: String(u.id), selected: String(u.id) === kini }, u.nama ?? '')),
      sendiri ? null : h('option', { value: '', selected: kini === '' }, satuan ?? ''));
  }
  function faktorDari(daftar, pilih) {
    const u = cariSb(daftar, pilih);
    const f = u ? Number(u.faktor) : NaN;
    return Number.isFinite(f) && f > 0 ? f : 1;
  }
  function satuanDari(daftar, pilih, satuan) {
    const u = cariSb(daftar, pilih);
    return u ? String(u.satuan ?? '') : String(satuan ?? '');
  }
  // "= 62.525 kg" beside a quantity typed in a purchase unit.
  function padanan(jumlah, faktor, satuan) {
    const n = typeof jumlah === 'number' ? jumlah : bacaAngkaID(jumlah);
    const f = Number(faktor);
    if (!Number.isFinite(f) || f === 1 || typeof n !== 'number' || !Number.isFinite(n) || n === 0) return '';
    return '= ' + ang(n * f) + ' ' + (satuan ?? '');
  }
  // "1.500 kg ≈ 30 zak": a quantity of the key with its first purchase unit.
  function denganBeli(jumlah, satuan, daftar) {
    const n = angka(Number(jumlah));
    const dasar = ang(n) + ' ' + (satuan ?? '');
    const u = daftarSb(daftar)[0];
    const f = u ? Number(u.faktor) : NaN;
    if (!u || n === 0 || !Number.isFinite(f) || f <= 0) return dasar;
    return dasar + ' ≈ ' + ang(n / f, 1) + ' ' + (u.satuan ?? '');
  }

  /* ---------------------------------------------------------------- */
  /* The section frame                                                  */
  /* ---------------------------------------------------------------- */
  const MENU = [
    ['permintaan', 'Permintaan', () => boleh('permintaan', 'L') || boleh('permintaan', 'I')],
    ['po', 'PO', () => boleh('po', 'L')],
    ['terima', 'Terima barang', () => boleh('stok', 'I')],
    ['pakai', 'Pakai material', () => boleh('stok', 'I')],
    ['stok', 'Stok', () => boleh('stok', 'L') || boleh('stok', 'I')],
    ['lacak', 'Lacak pekerjaan', () => boleh('stok', 'L') || boleh('proyek', 'L') || boleh('po', 'L')],
    ['satuan', 'Satuan beli', () => boleh('po', 'I') || boleh('permintaan', 'S') || boleh('stok', 'S')],
    ['besi', 'Rincian besi', () => true],
  ];
  // Stock screens live in their own file and register under these names.
  const LAYAR_STOK = { terima: 'formTerima', pakai: 'formPakai', stok: 'halamanStok', satuan: 'halamanSatuan' };

  // The pages of this file by menu entry; filled in below.
  const SUBLAYAR = {};

  async function tabPengadaan(badan) {
    const pr = (K.P && K.P.proyek) || {};
    const pid = pr.id;
    if (pr.tahap !== 'kontrak') {
      badan.gantiIsi(h('div', { class: 'kartu kosong', id: 'pengadaan-tahap' }, h('b', {}, 'Pengadaan dimulai setelah kontrak'),
        h('p', {}, 'Permintaan material, PO, dan stok memakai pekerjaan dan kebutuhan bahan dari kontrak.')));
      return undefined;
    }
    const bagian = location.hash.replace(/^#\/?/, '').split('/').slice(3).map((x) => { try { return decodeURIComponent(x); } catch { return x; } });
    const menu = MENU.filter(([, , syarat]) => syarat());
    const aktif = menu.some(([k]) => k === bagian[0]) ? bagian[0] : menu[0][0];
    const sub = aktif === bagian[0] ? bagian.slice(1) : [];
    const navEl = h('div', { class: 'seg sub-pengadaan', role: 'navigation', 'aria-label': 'Menu pengadaan' }, menu.map(([k, l]) => h('button', {
      type: 'button', class: k === aktif ? 'on' : null, 'aria-current': k === aktif ? 'page' : null, 'data-baca': true, 'data-menu': k,
      onclick: () => { location.hash = alamat(pid, k); },
    }, l)));
    const isi = h('div', { class: 'isi-pengadaan' });
    badan.gantiIsi(h('div', { class: 'alat-rab' }, navEl), isi);

    if (LAYAR_STOK[aktif]) {
      const f = K.LAYAR[LAYAR_STOK[aktif]];
      if (typeof f === 'function') return f(isi, sub);
      isi.gantiIsi(kartuBelum(menu.find(([k]) => k === aktif)[1]));
      return undefined;
    }
    if (aktif === 'besi') {
      if (typeof K.LAYAR.halamanBesi === 'function') return K.LAYAR.halamanBesi(isi, navEl, sub[0] || null);
      isi.gantiIsi(kartuBelum('Rincian besi'));
      return undefined;
    }
    const layar = SUBLAYAR[aktif];
    if (typeof layar === 'function') return layar(isi, pid, sub);
    isi.gantiIsi(kartuBelum(menu.find(([k]) => k === aktif)[1]));
    return undefined;
  }
  Object.assign(K.LAYAR, { tabPengadaan, pilihSatuan, faktorDari, satuanDari, padanan, denganBeli });
}
