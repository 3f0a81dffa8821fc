// ---- Attaching an analysis to a free item -----------------------------------
import { ang, rp2 } from '../inti/format.js';
import { h } from '../inti/unsur.js';
import { coba, pesan } from '../inti/pesan.js';
import { api } from '../inti/api.js';
import { lencanaSumber } from '../inti/potongan.js';
import { dialog } from '../inti/dialog.js';
import { P } from '../inti/rute.js';

// The search dialog that the RAB table opens with "Pilih AHSP" on a free
// item: the item keeps its description, unit and volume, the chosen
// analysis decides its unit price from then on.
//
// Every text from the server or a user enters the page as text (h), never as
// markup.

const TANPA_HASIL = 'Tidak ada di AHSP. Pekerjaan seperti ini biasanya lumsum: tutup jendela ini lalu ketik harga satuannya langsung di kolom Harga satuan.';

// it: the item as the RAB answer lists it; selesai: run after an attach.
export function dialogPilihAhsp(it, selesai) {
  const proyekId = P && P.proyek ? P.proyek.id : undefined;
  const uraian = it.uraian ?? '';
  const cari = h('input', {
    class: 'isian', type: 'search', value: uraian, autocomplete: 'off', 'aria-label': 'Cari AHSP untuk pekerjaan',
  });
  const keterangan = h('div', { class: 'kecil redup keterangan-cari', id: 'pilih-ahsp-info' });
  const daftar = h('div', { class: 'hasil-ahsp', id: 'pilih-ahsp-hasil' });

  // Each search is numbered: an answer that arrives after a later search
  // has started is dropped, so the list always matches the field.
  let urut = 0;
  let tunda = null;
  let sibuk = false;
  async function jalankanCari() {
    clearTimeout(tunda);
    const nomor = ++urut;
    let r;
    try {
      r = await coba(() => api('ahsp.cari', { proyek_id: proyekId, q: cari.value, batas: 60 }));
    } catch { return; }
    if (nomor !== urut) return;
    const hasil = Array.isArray(r.hasil) ? r.hasil : [];
    keterangan.textContent = !hasil.length ? TANPA_HASIL : (r.catatan || ang(hasil.length, 0) + ' AHSP');
    daftar.gantiIsi(...hasil.map((a) => h('button', {
      type: 'button', class: 'butir-ahsp', 'data-kode': a.kode, onclick: () => pasang(a),
    },
    h('span', { class: 'kode' }, a.kode ?? ''),
    h('span', { class: 'uraian' }, a.uraian ?? '', a.sumber && a.sumber !== 'pupr' ? [' ', lencanaSumber(a.sumber)] : null),
    h('span', { class: 'satuan' }, a.satuan ?? ''),
    h('span', { class: 'n' }, a.hs === null || a.hs === undefined ? '' : rp2(a.hs)))));
  }

  // A refusal is shown by coba and leaves the dialog open for another pick.
  async function pasang(a) {
    if (sibuk) return;
    sibuk = true;
    let r;
    try {
      r = await coba(() => api('item.pasang_ahsp', { id: it.id, kode: a.kode }));
    } catch { sibuk = false; return; }
    d.tutup();
    let teks = 'AHSP ' + a.kode + ' dipasang ke "' + uraian + '".';
    if (r && r.satuan_beda) {
      teks += ' Perhatikan satuan: AHSP per ' + r.satuan_ahsp + ', BoQ per ' + r.satuan_item + ' — sesuaikan volume bila perlu.';
    }
    pesan(teks);
    if (selesai) selesai();
  }

  cari.addEventListener('input', () => { clearTimeout(tunda); tunda = setTimeout(jalankanCari, 180); });
  const d = dialog({
    judul: 'Pilih AHSP — ' + uraian, lebar: true,
    isi: [
      h('p', { class: 'bantu' }, 'Uraian, satuan (' + (it.satuan || '—') + '), dan volume (' + ang(it.volume) +
        ') tetap seperti sekarang; AHSP menentukan harga satuannya. Hapus kata keterangan lokasi bila hasil kurang tepat.'),
      cari, keterangan, daftar,
    ],
    tombol: [{ label: 'Batal', aksi: (t) => t() }],
    saatTutup: () => { clearTimeout(tunda); urut++; },
  });
  jalankanCari();
}

