// ---- Change orders (CCO) -------------------------------------------------------
import { boleh } from '../inti/sesi.js';
import { ang, bacaAngkaID, hariIni10, pct, rp, rp2, rpKurang, rpSelisih, sebutItem, tanggalSah, tglID, tglPendek } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { angkaIsian, coba, pesan } from '../inti/pesan.js';
import { api, bacaRentang } from '../inti/api.js';
import { nomorBaru } from '../inti/luring.js';
import { kartuAngka, kotakTabel, lencanaSt } from '../inti/potongan.js';
import { daftarBertahap } from '../inti/daftar.js';
import { gambarUlangDiTempat } from '../inti/tempat.js';
import { formDialog, kirimForm, konfirmasi, tanyaKirim } from '../inti/dialog.js';
import { pilihItemCari } from '../inti/isian.js';
import { halamanProyek, LAYAR, P, pergiTanpaTanya, tandaiUbah } from '../inti/rute.js';
import { lembar, siapCetak } from '../inti/cetak.js';

  // The project's tab "Perubahan (CCO)": the list of change orders with the
  // contract value now against the initial one, the detail screen of one
  // order (its value panel, the editing area of a draft and the workflow
  // bar), and the printable attachment of the addendum. Registers tabCco,
  // tabCcoAwal and halamanCetakCco in LAYAR.
  //
  // The server decides every move again; the screen only offers what the
  // user's rights and the order's status allow. Every text from the server
  // or a user enters the page as text (h).

  const STATUS_CCO = {
    draf: ['Draf', ''],
    diajukan: ['Diajukan', 'warn'],
    disetujui: ['Disetujui internal', 'biru'],
    berlaku: ['Berlaku (addendum)', 'ok'],
    ditolak: ['Ditolak', 'merah'],
  };
  const angka = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  const teks = (v) => (v === null || v === undefined ? '' : String(v));
  const alamatDaftar = (pid) => '#/proyek/' + encodeURIComponent(pid) + '/cco';
  const alamatDetail = (pid, id) => alamatDaftar(pid) + '/' + encodeURIComponent(id);
  const addendumTeks = (v) => (v.addendum_nomor ? v.addendum_nomor + ' (' + tglPendek(v.addendum_tanggal) + ')' : '');

  // The editor reads an order's first lines (the slices its table draws
  // first, 20 and 100), each contract line with its item as the estimate
  // has it now, and the rest right after they are drawn: an order filled
  // from MC-0 holds every item of the contract. A redraw of the order on
  // the page (after a save, a step of the workflow or another user's
  // change) reads every line at once, as it shows the rows where the user
  // stood.
  const BARIS_AWAL = 120;
  const argBaca = (id) => (document.querySelector('#tabel-baris-cco[data-cco="' + CSS.escape(id) + '"]')
    ? { id, baris_dari: 0 } : { id, baris_sampai: BARIS_AWAL });

  /* ------------------------------- The list ------------------------------- */
  // The order of an editor's address, asked for while the project is read
  // (`dini`, handed back to tabCco); a failure shows when it is awaited.
  function tabCcoAwal() {
    const m = /^#\/?proyek\/[^/]+\/cco\/([^/?]+)/.exec(location.hash);
    if (!m) return undefined;
    const id = decodeURIComponent(m[1]);
    const janji = api('cco.baca', argBaca(id));
    janji.catch(() => {});
    return { id, janji };
  }
  async function tabCco(badan, _, dini) {
    const pr = (P && P.proyek) || {};
    const pid = pr.id;
    if (pr.tahap !== 'kontrak') {
      badan.gantiIsi(h('div', { class: 'kartu kosong', id: 'cco-belum-kontrak' }, h('b', {}, 'Perubahan dicatat setelah kontrak'),
        h('p', {}, 'CCO / addendum mengubah item kontrak yang sudah dibekukan.')));
      return;
    }
    const m = /^#\/?proyek\/[^/]+\/cco\/([^/?]+)/.exec(location.hash);
    if (m) return detailCco(badan, pid, decodeURIComponent(m[1]), dini);

    let d;
    // A failed list leaves the tab empty; the call's own refusal says why
    // elsewhere (the stage, the rights), so nothing is shown here.
    try { d = await api('cco.daftar', { proyek_id: pid }); } catch { return; }
    if (!badan.isConnected) return;
    const daftar = Array.isArray(d.cco) ? d.cco : [];
    const persen = angka(d.persen_dari_awal);
    const baris = daftar.map((c) => {
      const r = c.ringkas || {};
      const ke = alamatDetail(pid, c.id);
      return h('tr', { class: 'klik', onclick: () => { location.hash = ke; } },
        h('td', {}, h('a', { href: ke }, h('b', {}, 'CCO-' + c.nomor))),
        h('td', {}, teks(c.judul)),
        h('td', {}, lencanaSt(STATUS_CCO, c.status)),
        h('td', { class: 'n' }, rp(r.tambah)),
        h('td', { class: 'n' }, rp(r.kurang)),
        h('td', { class: 'n' }, rp(r.nilai_sesudah)),
        h('td', { class: 'n' }, c.waktu_tambah ? c.waktu_tambah + ' hari' : ''),
        h('td', { class: 'kecil' }, addendumTeks(c)));
    });
    badan.gantiIsi(
      h('div', { class: 'kartu-butuh', id: 'kartu-cco' },
        kartuAngka('Nilai kontrak awal', rp(d.kontrak_awal), 'termasuk PPN, saat kontrak dicatat'),
        kartuAngka('Nilai kontrak sekarang', rp(d.nilai_kontrak), 'setelah addendum berlaku', 'nilai-kontrak-cco'),
        kartuAngka('Perubahan dari awal', pct(persen), persen > 10 ? 'melebihi 10% (Perpres Pasal 54)' : null, 'persen-cco'),
        kartuAngka('Waktu pelaksanaan', d.waktu_hari ? d.waktu_hari + ' hari' : '—', d.mulai ? 'mulai ' + tglPendek(d.mulai) : null)),
      h('div', { class: 'baris alat-rab' },
        h('span', { class: 'redup', id: 'jumlah-cco' }, daftar.length + ' usulan/addendum'),
        h('span', { class: 'spasi' }),
        boleh('cco', 'I') ? h('button', { class: 'btn utama', type: 'button', id: 'buat-cco', onclick: () => buatCco(pid) }, '+ Usulan perubahan (CCO)') : null),
      daftar.length
        ? kotakTabel(h('table', { class: 'tbl', id: 'tabel-cco' },
          h('thead', {}, h('tr', {}, ['No', 'Judul', 'Status', 'Tambah', 'Kurang', 'Nilai sesudah', 'Waktu +', 'Addendum']
            .map((k, i) => h('th', { class: i >= 3 && i <= 6 ? 'n' : null }, k)))),
          h('tbody', {}, baris)))
        : h('div', { class: 'kartu kosong', id: 'cco-kosong' }, h('p', {}, 'Belum ada perubahan kontrak. Usulan CCO bisa diisi dari hasil MC-0.')),
      h('p', { class: 'redup kecil' }, 'Item tidak pernah dihapus: volume sebelumnya tersimpan per addendum. Pekerjaan tambah menyimpan item asalnya. Termin yang sudah disetujui tidak berubah oleh addendum.'));
  }

  async function buatCco(pid) {
    const id = nomorBaru('cco');
    const j = await tanyaKirim('Usulan perubahan (CCO)', 'Judul (mis. Penyesuaian hasil MC-0)',
      (judul) => api('cco.buat', { proyek_id: pid, id, judul }), { wajib: 'Judul wajib diisi.' });
    if (!j) return;
    location.hash = alamatDetail(pid, (j.hasil && j.hasil.id) || id);
  }

  /* ------------------------------ The detail ------------------------------ */
  // Every item of the estimate in section order, with its section.
  function itemRab(rab) {
    const daftar = [];
    for (const b of (rab && rab.bagian) || []) {
      for (const it of b.item || []) {
        daftar.push({ id: it.id, no: it.no, uraian: it.uraian, satuan: it.satuan, hs: angka(it.hs), volume: angka(it.volume), bagian: b.nama, bagian_id: b.id });
      }
    }
    return daftar;
  }

  // A number field of the editing state holds the stored number until the
  // user types in it: the field shows at most three decimals, so a field
  // the user left as it was (or typed back to what it showed) sends the
  // stored value, and saving never rounds what nobody touched. The text it
  // shows is made when its line is drawn: an order filled from MC-0 holds
  // every item of the contract, and only the lines in view are drawn.
  function angkaAwal(e, kunci, nilai) {
    e[kunci] = undefined;
    e.asli = e.asli || {};
    e.asli[kunci] = { teks: null, nilai };
  }
  const teksAsli = (a) => (a.teks === null ? (a.teks = ang(a.nilai)) : a.teks);
  const teksAngka = (e, kunci) => {
    const a = e.asli && e.asli[kunci];
    return a && e[kunci] === undefined ? teksAsli(a) : e[kunci];
  };
  const nilaiAngka = (e, kunci) => {
    const a = e.asli && e.asli[kunci];
    return a && (e[kunci] === undefined || String(e[kunci]).trim() === teksAsli(a)) ? a.nilai : e[kunci];
  };
  const bacaNilai = (e, kunci) => {
    const v = nilaiAngka(e, kunci);
    return typeof v === 'number' ? v : bacaAngkaID(v);
  };

  // The editing state of an order's lines.
  function keadaanBaris(daftar) {
    return daftar.map((b) => {
      if (b.baru) {
        const e = {
          baru: true, uraian: teks(b.uraian), satuan: teks(b.satuan), ahsp_kode: teks(b.ahsp_kode),
          bagian_id: teks(b.bagian_id), bagian_baru: teks(b.bagian_baru), asal_id: teks(b.asal_id), keterangan: teks(b.keterangan),
        };
        // An origin in the project, named before the project's items are read.
        if (b.asal_no !== undefined && b.asal_no !== null) e.asal_teks = teks(b.asal_no) + ' ' + teks(b.asal_uraian);
        angkaAwal(e, 'volume', angka(b.vol_baru));
        angkaAwal(e, 'hs', angka(b.hs));
        return e;
      }
      // What the line itself holds of the item (its volume and price when
      // saved, kept as they were when it was applied), for an order in force.
      const e = { item_id: b.item_id, keterangan: teks(b.keterangan), vol_lama: angka(b.vol_lama), hs_lama: angka(b.hs) };
      angkaAwal(e, 'vol_baru', angka(b.vol_baru));
      return e;
    });
  }
  function keadaanAwal(v) {
    const baris = keadaanBaris(v.baris || []);
    return { judul: teks(v.judul), alasan: teks(v.alasan), waktu_tambah: v.waktu_tambah ? String(v.waktu_tambah) : '', baris };
  }
  // The items of an order's contract lines, as the estimate has them now
  // (a line on an item the estimate no longer holds has none).
  const itemBaris = (daftar) => daftar.filter((b) => !b.baru && typeof b.hs_kini === 'number').map((b) => ({
    id: b.item_id, no: b.no, uraian: b.uraian, satuan: b.satuan, hs: angka(b.hs_kini), volume: angka(b.volume_kini), bagian: b.bagian,
  }));

  function kirimanSimpan(id, s) {
    const baris = s.baris.map((e) => {
      if (e.baru) {
        return {
          baru: true, uraian: e.uraian, satuan: e.satuan, volume: nilaiAngka(e, 'volume'), hs: nilaiAngka(e, 'hs'),
          ahsp_kode: e.ahsp_kode, bagian_id: e.bagian_id, bagian_baru: e.bagian_baru, asal_id: e.asal_id, keterangan: e.keterangan,
        };
      }
      return { item_id: e.item_id, vol_baru: nilaiAngka(e, 'vol_baru'), keterangan: e.keterangan };
    });
    return { id, judul: s.judul, alasan: s.alasan, waktu_tambah: s.waktu_tambah, baris };
  }

  function panelNilai(v, pid) {
    const r = v.ringkas || {};
    const persen = angka(r.persen_dari_awal);
    const info = [v.pembuat ? 'dibuat ' + v.pembuat : '', v.setuju_oleh ? 'diperiksa ' + v.setuju_oleh : '',
      v.addendum_nomor ? 'addendum ' + addendumTeks(v) : ''].filter(Boolean).join(' · ');
    const waktu = angka(v.waktu_tambah);
    return [
      h('div', { class: 'baris', id: 'kepala-cco' },
        h('a', { href: alamatDaftar(pid), 'data-baca': true }, '← Daftar perubahan'),
        h('h2', { style: 'margin:0' }, 'CCO-' + v.nomor), lencanaSt(STATUS_CCO, v.status)),
      info ? h('div', { class: 'redup', id: 'cco-info' }, info) : null,
      v.status_catatan ? h('div', { class: 'info-merah', id: 'cco-catatan' }, v.status_catatan) : null,
      r.lebih_10 ? h('div', { class: 'peringatan', id: 'cco-lebih-10' },
        ['Penambahan nilai kontrak akhir', pct(persen),
          'dari kontrak awal — melebihi 10% (Perpres 16/2018 s.t.d.t.d. Perpres 46/2025 Pasal 54 ayat 2; kecuali keadaan darurat dengan persetujuan PA). Periksa sebelum diajukan.'].join(' ')) : null,
      r.item_vol_lebih_10 ? h('div', { class: 'info-biru', id: 'cco-vol-10' },
        r.item_vol_lebih_10 + ' pekerjaan berubah volume lebih dari 10%. Bila pekerjaan itu termasuk mata pembayaran utama, harga satuannya dapat dinegosiasi ulang sesuai SSUK (perubahan kuantitas mata pembayaran utama > 10%). Harga satuan tidak diubah otomatis.') : null,
      h('div', { class: 'kartu-butuh', id: 'ringkas-cco' },
        kartuAngka('Nilai sebelum', rp(r.nilai_sebelum), 'termasuk PPN'),
        kartuAngka('Pekerjaan tambah', '+' + rp(r.tambah)),
        kartuAngka('Pekerjaan kurang', rpKurang(r.kurang)),
        kartuAngka('Nilai sesudah', rp(r.nilai_sesudah), pct(persen) + ' dari kontrak awal', 'nilai-sesudah-cco'),
        kartuAngka('Waktu', waktu ? '+ ' + waktu + ' hari' : 'tetap')),
    ];
  }

  async function detailCco(badan, pid, id, dini) {
    let v, rab;
    // The estimate the project's frame has read whole (only its totals
    // when it sent the editor's items with the lines) is not asked for
    // again (at 10,000 items that is the whole tree computed and sent twice).
    const rabBingkai = P && P.proyek && P.proyek.id === pid && P.rab && P.rab.bagian ? P.rab : null;
    try {
      v = await coba(() => (dini && dini.id === id ? dini.janji : api('cco.baca', argBaca(id))));
      // A reply without the lines' items: the estimate's.
      const adaItem = Array.isArray(v.bagian_proyek);
      if (!rabBingkai && !adaItem) rab = await coba(() => api('proyek.hitung', { id: pid }));
      else rab = adaItem ? null : rabBingkai;
    } catch { return; }
    if (!badan.isConnected) return;
    const itemDari = new Map((rab ? itemRab(rab) : itemBaris(v.baris || [])).map((it) => [it.id, it]));
    const bagian = (rab ? rab.bagian || [] : v.bagian_proyek).map((b) => ({ id: b.id, no: b.no, nama: b.nama }));
    // Every item of the contract, for the search of an item to change or
    // an origin: the estimate's, read when first searched.
    let semuaItem = rab ? Promise.resolve(itemRab(rab)) : null;
    const itemSemua = async () => {
      if (!semuaItem) semuaItem = api('proyek.hitung', { id: pid }).then(itemRab);
      let items;
      try { items = await coba(() => semuaItem); } catch (e) { semuaItem = null; throw e; }
      for (const it of items) itemDari.set(it.id, it);
      return items;
    };
    const bolehIsi = boleh('cco', 'I'), bolehSetuju = boleh('cco', 'S');
    const st = v.status;
    const bisaUbah = st === 'draf' && bolehIsi;
    const s = keadaanAwal(v);
    // Read again where the user stood (scroll place, focus).
    const muatUlang = () => gambarUlangDiTempat(() => halamanProyek(pid, 'cco'));

    // ---- the editing area ----
    const kotakGalat = h('div', { class: 'galat-form', id: 'cco-galat', hidden: true });
    const mati = !bisaUbah;
    const isian = (nilai, attr, ubah) => {
      const el = h('input', { class: 'isian', type: 'text', value: nilai, disabled: mati, ...attr });
      el.addEventListener('input', () => ubah(el.value));
      return el;
    };
    // A number field names itself in the refusal that stops the save.
    const isianAngka = (nilai, attr, ubah, nama) => {
      const el = isian(nilai, attr, ubah);
      el.namaAngka = nama;
      return el;
    };
    const judul = isian(s.judul, { name: 'judul' }, (x) => { s.judul = x; });
    const alasan = h('textarea', { class: 'isian', name: 'alasan', rows: 2, disabled: mati }, s.alasan);
    alasan.addEventListener('input', () => { s.alasan = alasan.value; });
    const waktu = isianAngka(s.waktu_tambah, { name: 'waktu_tambah', inputmode: 'numeric', class: 'isian pendek' }, (x) => { s.waktu_tambah = x; }, 'Tambahan waktu');

    const tbody = h('tbody');
    const selisihTeks = (d) => (d ? h('span', { style: d < 0 ? 'color: var(--bad)' : null }, rpSelisih(d)) : '');
    const hapusTombol = (i) => (bisaUbah ? h('button', { class: 'ikon-btn', type: 'button', title: 'Hapus baris', 'aria-label': 'Hapus baris ' + (i + 1),
      onclick: () => { s.baris.splice(i, 1); tandaiUbah(area); gambarTabel(); } }, '✕') : null);
    const ketIsian = (e) => isian(e.keterangan, { placeholder: 'alasan', 'aria-label': 'Keterangan' }, (x) => { e.keterangan = x; });

    // An order in force has changed the estimate already: its lines show
    // the volume and price they changed from, as its attachment prints
    // them, not the estimate's volume that is now their new one.
    const berlaku = st === 'berlaku';
    function barisItem(e, i) {
      const it = itemDari.get(e.item_id);
      const volume = berlaku ? e.vol_lama : it && it.volume, hs = berlaku ? e.hs_lama : it && it.hs;
      const d = it ? (bacaNilai(e, 'vol_baru') - volume) * hs : 0;
      return h('tr', { 'data-item': e.item_id },
        h('td', {}, it ? it.no : ''),
        h('td', { class: 'kol-pekerjaan' }, it ? [it.uraian, h('div', { class: 'kecil redup' }, it.bagian)] : ''),
        h('td', {}, it ? it.satuan : ''),
        h('td', { class: 'n' }, it ? rp2(hs) : ''),
        h('td', { class: 'n' }, it ? ang(volume) : ''),
        h('td', { class: 'n' }, isianAngka(teksAngka(e, 'vol_baru'), { inputmode: 'decimal', class: 'isian pendek', 'aria-label': 'Volume baru ' + (it ? it.uraian : '') }, (x) => { e.vol_baru = x; },
          'Volume baru ' + sebutItem(it || {}))),
        h('td', { class: 'n' }, Number.isFinite(d) ? selisihTeks(d) : ''),
        h('td', { class: 'kol-ket' }, ketIsian(e)),
        h('td', {}, hapusTombol(i)));
    }

    function barisBaru(e, i) {
      const pilihBagian = h('select', { class: 'isian', 'aria-label': 'Bagian', disabled: mati },
        bagian.map((b) => h('option', { value: b.id, selected: b.id === e.bagian_id }, b.no + '. ' + b.nama)),
        h('option', { value: '', selected: !e.bagian_id }, '+ bagian baru…'));
      pilihBagian.addEventListener('change', () => {
        e.bagian_id = pilihBagian.value;
        if (!e.bagian_id && !e.bagian_baru) e.bagian_baru = 'Pekerjaan Tambah';
        gambarTabel();
      });
      // The item the new work comes from, chosen by search like the
      // contract item above.
      const teksAsal = () => { const it = itemDari.get(e.asal_id); return it ? it.no + ' ' + it.uraian : (e.asal_id && e.asal_teks) || '— tidak ada —'; };
      const pilihAsal = h('button', { class: 'btn tipis', type: 'button', 'aria-label': 'Item asal', disabled: mati }, teksAsal());
      const tanpaAsal = h('button', { class: 'ikon-btn', type: 'button', title: 'Tanpa item asal', 'aria-label': 'Tanpa item asal', hidden: !e.asal_id },
        '✕');
      const pasangAsal = (asal) => {
        e.asal_id = asal;
        tandaiUbah(area);
        pilihAsal.textContent = teksAsal();
        tanpaAsal.hidden = !asal;
      };
      pilihAsal.addEventListener('click', async () => {
        let items;
        try { items = await itemSemua(); } catch { return; }
        pilihItemCari({ judul: 'Item asal pekerjaan tambah', items, pilih: (it) => pasangAsal(it.id) });
      });
      tanpaAsal.addEventListener('click', () => pasangAsal(''));
      const namaBaru = () => (e.uraian.trim() ? ' "' + e.uraian.trim() + '"' : ' pekerjaan tambah');
      const hs = isianAngka(teksAngka(e, 'hs'), { inputmode: 'decimal', class: 'isian pendek', 'aria-label': 'Harga satuan', placeholder: e.ahsp_kode.trim() ? 'dari analisa' : 'Rp' }, (x) => { e.hs = x; });
      hs.namaAngka = () => 'Harga satuan' + namaBaru();
      const kode = isian(e.ahsp_kode, { 'aria-label': 'Kode AHSP', placeholder: 'mis. 3.3.1.3' }, (x) => {
        e.ahsp_kode = x;
        hs.placeholder = x.trim() ? 'dari analisa' : 'Rp';
      });
      const vol = bacaNilai(e, 'volume'), harga = bacaNilai(e, 'hs');
      const jumlah = Number.isFinite(vol) && Number.isFinite(harga) && vol && harga ? '+' + rp(vol * harga) : '';
      return h('tr', { class: 'baris-baru' },
        h('td', {}, h('span', { class: 'lencana biru' }, 'baru')),
        h('td', { class: 'kol-pekerjaan' },
          isian(e.uraian, { placeholder: 'uraian pekerjaan tambah', 'aria-label': 'Uraian pekerjaan tambah' }, (x) => { e.uraian = x; }),
          h('div', { class: 'baris kecil' }, 'bagian:', pilihBagian,
            e.bagian_id ? null : isian(e.bagian_baru, { 'aria-label': 'Nama bagian baru', placeholder: 'nama bagian baru' }, (x) => { e.bagian_baru = x; })),
          h('div', { class: 'baris kecil' }, 'asal:', pilihAsal, mati ? null : tanpaAsal),
          h('div', { class: 'baris kecil' }, 'analisa AHSP (opsional):', kode)),
        h('td', {}, isian(e.satuan, { class: 'isian pendek', 'aria-label': 'Satuan' }, (x) => { e.satuan = x; })),
        h('td', { class: 'n' }, hs),
        h('td', { class: 'n redup' }, '0'),
        h('td', { class: 'n' }, isianAngka(teksAngka(e, 'volume'), { inputmode: 'decimal', class: 'isian pendek', 'aria-label': 'Volume pekerjaan tambah' }, (x) => { e.volume = x; }, () => 'Volume' + namaBaru())),
        h('td', { class: 'n' }, jumlah),
        h('td', { class: 'kol-ket' }, ketIsian(e)),
        h('td', {}, hapusTombol(i)));
    }

    // The lines drawn in slices as they come into view (an order filled from
    // MC-0 holds every item of the contract); a redraw (a line added or
    // removed) keeps the rows in view where they were.
    const barisCco = (e, i) => (e.baru ? barisBaru(e, i) : barisItem(e, i));
    // What a line not drawn yet shows outside its fields, for the browser's find.
    const teksCco = (e) => {
      const it = e.baru ? null : itemDari.get(e.item_id);
      return it ? [it.no, it.uraian, it.bagian, it.satuan, rp2(it.hs), ang(it.volume)].map(teks).join(' ') : '';
    };
    let daftarCco = null;
    function gambarTabel() {
      const isiBaru = () => { daftarCco = daftarBertahap(s.baris, barisCco, { teks: teksCco, awal: 20, per: 100 }); tbody.gantiIsi(daftarCco.isi); };
      if (daftarCco) gambarUlangDiTempat(isiBaru);
      else isiBaru();
    }
    gambarTabel();
    // The lines after the first ones, asked for as those are drawn: they
    // join the state and the table's end range by range, unless the page
    // has moved on. Only lines read at the first ones' revision join them;
    // after a change in between the order is read again whole and drawn in
    // its place. Lines edited meanwhile keep what was typed: a range only
    // adds lines after them.
    const sisaSiap = Number.isInteger(v.baris_jumlah) && v.baris_jumlah > (v.baris || []).length
      ? (async () => {
        let hasil;
        daftarCco.tahanTeks(true);
        try {
          hasil = await bacaRentang({
            dari: v.baris.length, jumlah: v.baris_jumlah, revisi: v.baris_revisi, el: tbody,
            baca: async (a, b) => {
              const r = await api('cco.baca', { id, baris_dari: a, baris_sampai: b });
              return { baris: Array.isArray(r.baris) ? r.baris : [], revisi: r.baris_revisi };
            },
            masih: () => area.isConnected,
            terima: (lagi) => {
              for (const it of itemBaris(lagi)) if (!itemDari.has(it.id)) itemDari.set(it.id, it);
              const baru = keadaanBaris(lagi);
              // The list numbers a line by its place in the state (its ✕
              // removes the line at that place): it takes the lines before
              // the state does.
              daftarCco.tambah(baru);
              for (const e of baru) s.baris.push(e);
            },
          });
        } catch (e) {
          if (!e.sesi && !e.bentrok) pesan(e.message || String(e), true);
          throw e;
        } finally {
          daftarCco.tahanTeks(false);
        }
        if (hasil === 'berubah') {
          if (area.isConnected) muatUlang();
          throw new Error('Perintah perubahan dibaca ulang.');
        }
      })()
      : Promise.resolve();
    sisaSiap.catch(() => {});
    // A line just added stands drawn at the end of the table.
    const tambahBaris = async (e) => {
      try { await sisaSiap; } catch { return; }
      s.baris.push(e);
      tandaiUbah(area);
      gambarTabel();
      daftarCco.sampai(s.baris.length - 1);
    };

    const simpan = async (ikut) => {
      const j = await kirimForm(kotakGalat, async () => {
        // Every line goes with the save: the rest is read first.
        await sisaSiap;
        // A typed text that reads as no number would be stored as nothing.
        for (const el of area.querySelectorAll('input')) {
          if (el.namaAngka) angkaIsian(el, typeof el.namaAngka === 'function' ? el.namaAngka() : el.namaAngka);
        }
        await api('cco.simpan', kirimanSimpan(id, s));
        if (ikut) await ikut();
      });
      if (!j) {
        // A long proposal: the refusal is brought to the middle of the window.
        if (!kotakGalat.hidden) kotakGalat.scrollIntoView({ block: 'center' });
        return;
      }
      area.removeAttribute('data-sedang-isi');
      pesan('Usulan disimpan.');
      await muatUlang();
    };

    let kontrol = null;
    if (bisaUbah) {
      // A contract item is chosen by search (a project may hold thousands);
      // one already in the order says so and is not added twice.
      const adaDi = (it) => s.baris.findIndex((e) => !e.baru && e.item_id === it.id);
      const tambahItem = h('button', { class: 'btn', type: 'button', id: 'cco-tambah-item' }, '+ Ubah volume pekerjaan kontrak…');
      tambahItem.addEventListener('click', async () => {
        let items;
        try { [items] = await Promise.all([itemSemua(), sisaSiap]); } catch { return; }
        pilihItemCari({
          judul: 'Pilih pekerjaan kontrak', items,
          catatan: (it) => (adaDi(it) >= 0 ? 'sudah ada di usulan ini' : ''),
          pilih: (it) => {
            if (adaDi(it) >= 0) return;
            const e = { item_id: it.id, keterangan: '' };
            angkaAwal(e, 'vol_baru', it.volume);
            tambahBaris(e);
          },
        });
      });
      const tambahBaru = () => {
        const akhir = bagian.length ? bagian[bagian.length - 1].id : '';
        tambahBaris({ baru: true, uraian: '', satuan: '', volume: '', hs: '', ahsp_kode: '', bagian_id: akhir, bagian_baru: '', asal_id: '', keterangan: '' });
      };
      const isiMc0 = () => simpan(async () => {
        const r = await api('cco.isi_mc0', { id });
        pesan(angka(r && r.ditambah) + ' pekerjaan dari MC-0.');
      });
      kontrol = [
        h('div', { class: 'baris', id: 'cco-kontrol', style: 'margin:10px 0' }, tambahItem,
          h('button', { class: 'btn', type: 'button', id: 'cco-tambah-baru', onclick: tambahBaru }, '+ Pekerjaan tambah (item baru)'),
          h('button', { class: 'btn', type: 'button', id: 'cco-isi-mc0', onclick: isiMc0 }, 'Isi dari MC-0')),
        h('div', { class: 'baris' }, h('button', { class: 'btn', type: 'button', id: 'cco-simpan', onclick: () => simpan() }, 'Simpan usulan')),
      ];
    }

    const area = h('div', { class: 'kartu pad', id: 'cco-isian', 'data-sedang-isi': bisaUbah ? '' : null, 'data-jaga-tinggal': bisaUbah ? '' : null },
      kotakGalat,
      h('div', { class: 'form' },
        h('label', { class: 'l' }, 'Judul'), judul,
        h('label', { class: 'l' }, 'Alasan / dasar'), alasan,
        h('label', { class: 'l' }, 'Tambahan waktu'), h('span', { class: 'baris' }, waktu, 'hari kalender')),
      kotakTabel(h('table', { class: 'tbl', id: 'tabel-baris-cco', 'data-cco': id },
        h('thead', {}, h('tr', {}, ['No', 'Pekerjaan', 'Sat.', 'Harga satuan', 'Vol. kontrak', 'Vol. baru', 'Selisih (Rp)', 'Keterangan', '']
          .map((k, i) => h('th', { class: i >= 3 && i <= 6 ? 'n' : null }, k)))),
        tbody)),
      kontrol);

    // ---- the workflow bar ----
    const ubahStatus = async (args, teksBerhasil) => {
      try { await coba(() => api('cco.status', { id, ...args })); } catch { return; }
      pesan(teksBerhasil);
      await muatUlang();
    };
    const alasanLalu = async (judulTanya, aksi, teksBerhasil) => {
      if (!(await tanyaKirim(judulTanya, 'Alasan', (catatan) => api('cco.status', { id, aksi, catatan })))) return;
      pesan(teksBerhasil);
      await muatUlang();
    };
    // The number and the date of the signed addendum in one form, checked
    // there, before the irreversible question.
    const berlakukan = async () => {
      const isi = await formDialog('Addendum ditandatangani', [
        ['nomor', 'Nomor addendum', h('input', { class: 'isian', type: 'text', autofocus: true })],
        ['tanggal', 'Tanggal addendum (TTTT-BB-HH)', h('input', { class: 'isian', type: 'text', value: hariIni10() })],
      ], 'Simpan', false, async (x) => {
        const nomor = x.nomor.trim(), tanggal = x.tanggal.trim();
        if (!nomor) throw new Error('Nomor addendum wajib diisi.');
        if (!tanggalSah(tanggal)) throw new Error('Tanggal addendum tidak valid.');
        return { nomor, tanggal };
      });
      if (!isi) return;
      const { nomor, tanggal } = isi;
      const ya = await konfirmasi('Berlakukan addendum?', 'Volume kontrak, pekerjaan tambah, dan waktu diubah sesuai CCO-' + v.nomor +
        '. Tidak bisa dibatalkan; koreksi dibuat sebagai CCO berikutnya.', 'Berlakukan');
      if (!ya) return;
      await ubahStatus({ aksi: 'berlaku', addendum_nomor: nomor, addendum_tanggal: tanggal }, 'Addendum berlaku: kontrak diperbarui.');
    };
    const hapus = async () => {
      if (!(await konfirmasi('Hapus usulan', 'CCO-' + v.nomor + ' dihapus.', 'Hapus'))) return;
      try { await coba(() => api('cco.hapus', { id })); } catch { return; }
      pergiTanpaTanya(alamatDaftar(pid));
    };
    const tombol = (label, kelas, aksi, syarat) => (syarat ? h('button', { class: 'btn' + (kelas ? ' ' + kelas : ''), type: 'button', onclick: aksi }, label) : null);
    const bar = h('div', { class: 'baris', id: 'cco-alur', style: 'margin:14px 0' },
      h('a', { class: 'btn', href: '#/proyek/' + encodeURIComponent(pid) + '/cetak-cco/' + encodeURIComponent(id), 'data-baca': true }, 'Cetak lampiran addendum'),
      h('span', { class: 'spasi' }),
      tombol('Simpan & ajukan', 'utama', () => simpan(() => api('cco.status', { id, aksi: 'ajukan' })), bisaUbah),
      tombol('Tarik ke draf', '', () => ubahStatus({ aksi: 'tarik' }, 'Ditarik ke draf.'), st === 'diajukan' && bolehIsi),
      tombol('Tolak…', '', () => alasanLalu('Tolak usulan', 'tolak', 'Usulan ditolak.'), (st === 'diajukan' || st === 'disetujui') && bolehSetuju),
      tombol('Setujui', 'utama', () => ubahStatus({ aksi: 'setujui' }, 'Disetujui internal. Catat nomor addendum setelah ditandatangani PPK.'), st === 'diajukan' && bolehSetuju),
      tombol('Catat addendum (berlaku)…', 'utama', berlakukan, st === 'disetujui' && bolehIsi),
      tombol('Buka ulang…', '', () => alasanLalu('Buka ulang ke draf', 'buka', 'Dibuka ulang ke draf.'), (st === 'disetujui' || st === 'ditolak') && (bolehSetuju || bolehIsi)),
      tombol('Hapus', 'bahaya', hapus, (st === 'draf' || st === 'ditolak') && bolehIsi));

    badan.gantiIsi(h('div', { id: 'detail-cco' }, panelNilai(v, pid), area, bar));
  }

  /* ---------------------------- The attachment ---------------------------- */
  async function halamanCetakCco(pid, ccoId) {
    let v, c, kb;
    try {
      [v, c] = await Promise.all([coba(() => api('cco.baca', { id: decodeURIComponent(ccoId || '') })), siapCetak(pid, 'Lampiran addendum')]);
      kb = await coba(() => api('kontrak.baca', { proyek_id: pid }));
    } catch { return; }
    const k = (kb && kb.kontrak) || {};
    const pr = c.proyek || {};
    const r = v.ringkas || {};
    const persen = pct(angka(r.persen_dari_awal)) + ' dari kontrak awal';
    const baris = (v.baris || []).map((b) => h('tr', {},
      h('td', {}, b.baru ? 'baru' : teks(b.no)),
      h('td', {}, teks(b.uraian), b.asal_uraian !== undefined && b.asal_uraian !== null
        ? h('div', { class: 'kecil' }, 'asal: ' + teks(b.asal_no) + ' ' + b.asal_uraian) : null),
      h('td', {}, teks(b.satuan)),
      h('td', { class: 'n' }, rp2(b.hs)),
      h('td', { class: 'n' }, ang(b.vol_lama)),
      h('td', { class: 'n' }, ang(b.vol_baru)),
      h('td', { class: 'n' }, rp(b.nilai_lama)),
      h('td', { class: 'n' }, rp(b.nilai_baru)),
      h('td', { class: 'n' }, angka(b.selisih) > 0 ? '+' + rp(b.selisih) : rp(b.selisih)),
      h('td', { class: 'kecil' }, teks(b.keterangan))));
    const kosongTtd = '(..............................)';
    const ttd = (peran, nama) => h('div', { class: 'ttd' }, h('div', {}, peran), h('div', { class: 'ruang' }), h('div', { class: 'nama' }, nama || kosongTtd));
    const waktu = angka(v.waktu_tambah);
    const sheet = lembar('cco', [
      c.kop('DAFTAR KUANTITAS DAN HARGA PERUBAHAN (CCO-' + v.nomor + ')', [
        ['Pekerjaan', pr.nama],
        ['Kontrak', (k.nomor || '—') + ' tanggal ' + tglID(k.tanggal)],
        ['Addendum', v.addendum_nomor ? v.addendum_nomor + ' tanggal ' + tglID(v.addendum_tanggal) : '........................'],
        ['Perihal', v.judul],
      ]),
      h('table', { class: 'ct', id: 'cetak-cco-tabel' },
        h('thead', {}, h('tr', {}, ['No', 'Uraian pekerjaan', 'Sat.', 'Harga satuan', 'Vol. kontrak', 'Vol. perubahan', 'Jumlah kontrak',
          'Jumlah perubahan', 'Tambah / kurang', 'Keterangan'].map((x, i) => h('th', { class: i >= 3 && i <= 8 ? 'n' : null }, x)))),
        h('tbody', {}, baris,
          h('tr', { class: 'tt' }, h('td', { colspan: 8 }, 'Pekerjaan tambah / kurang (termasuk PPN ' + ang(r.ppn_persen) + '%)'),
            h('td', { class: 'n' }, '+' + rp(r.tambah) + ' / ' + rpKurang(r.kurang)), h('td')),
          h('tr', { class: 'tt' }, h('td', { colspan: 8 }, 'Nilai kontrak sebelum → sesudah'),
            h('td', { class: 'n' }, rp(r.nilai_sebelum) + ' → ' + rp(r.nilai_sesudah)), h('td', {}, persen)))),
      waktu ? h('p', { id: 'cetak-cco-waktu' }, 'Tambahan waktu pelaksanaan: ' + waktu + ' hari kalender.') : null,
      h('div', { class: 'ttd-tiga', id: 'cetak-cco-ttd' },
        ttd('Penyedia', k.penyedia_nama), ttd('Pengawas', ''), ttd('PPK', k.pihak_nama)),
    ], { lanskap: true });
    c.halaman(alamatDetail(pid, v.id), 'CCO-' + v.nomor, [sheet]);
  }

  Object.assign(LAYAR, { tabCco, tabCcoAwal, halamanCetakCco });
