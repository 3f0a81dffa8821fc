// Kestrova ERP Zozidazize — the web client, ES modules without a framework
// and without a bundler. This entry loads the core (ui/inti) and every
// screen (ui/layar, one file per area, each registering in LAYAR what the
// router and the project frame call), puts the client's shared pieces
// together as KESTROVA (the one object the browser tests and the console
// use), says who listens to what the core's lower layers announce
// (inti/peristiwa.js, which shows the layers) and draws the first route.
import { dengar, PERISTIWA, PERMINTAAN, tangani } from './inti/peristiwa.js';
import { DESKTOP, SAYA, SESI } from './inti/sesi.js';
import {
  ang, angKoef, b64teks, bacaAngkaID, hariIni10, masaNama, pct, rp, rp0, rp2, rpKurang, rpSelisih, rpSen, nomorSJ,
  terbilangSingkat, tgl, tglID, tglPendek, ukuranFile,
} from './inti/format.js';
import { $, h, mk } from './inti/unsur.js';
import { pesan, sembunyikanPesan } from './inti/pesan.js';
import { bacaSalinan, salinPengguna, simpanSalinan } from './inti/basisdata.js';
import { api, info, REV } from './inti/api.js';
import {
  antreIkutSesi, antreSaya, antreSimpan, nomorBaru, sinkron, tandaAntre, tandaLuring, tandaSalinan,
} from './inti/luring.js';
import { dialog, formDialog, konfirmasi, tanya } from './inti/dialog.js';
import { isianRp } from './inti/isian.js';
import { BACA_SAJA, LAYAR, P, rute } from './inti/rute.js';
import { catatRevisiSendiri, dialogBentrok, segarkanLayar } from './inti/revisi.js';
import { halamanMasuk, menuPengguna, mulaiSesi } from './inti/masuk.js';
import { kopProyek, lembar, siapCetak, temaCetak, ttdBlok, unduhB64 } from './inti/cetak.js';
import { cekPenawaran } from './layar/cek-penawaran.js';
import { kurvaS } from './layar/harga-jadwal.js';
import { kontrakSiap } from './layar/kontrak-kartu.js';
import { phoSebagian } from './layar/penutupan.js';
import { kritisDanScm } from './layar/register.js';
import './layar/akuntansi.js';
import './layar/alat.js';
import './layar/analisa-rincian.js';
import './layar/analisa.js';
import './layar/besi-bersama.js';
import './layar/besi-editor.js';
import './layar/besi-impor.js';
import './layar/besi.js';
import './layar/cco.js';
import './layar/harga-jadwal.js';
import './layar/impor-berkas.js';
import './layar/impor-boq.js';
import './layar/info-cetak.js';
import './layar/keuangan-alat.js';
import './layar/keuangan-dasar.js';
import './layar/keuangan-kas.js';
import './layar/keuangan-kaskecil.js';
import './layar/keuangan-utang.js';
import './layar/keuangan.js';
import './layar/kontrak-kartu.js';
import './layar/kontrak.js';
import './layar/laba.js';
import './layar/lapangan-form.js';
import './layar/lapangan-rekap.js';
import './layar/lapangan.js';
import './layar/libur.js';
import './layar/mc-dokumen.js';
import './layar/pajak.js';
import './layar/pengadaan-bersama.js';
import './layar/pengadaan-permintaan.js';
import './layar/pengadaan-po.js';
import './layar/pengadaan.js';
import './layar/pengguna.js';
import './layar/penutupan.js';
import './layar/pilih-ahsp.js';
import './layar/proyek-rab.js';
import './layar/rap-impor.js';
import './layar/rap.js';
import './layar/register.js';
import './layar/stok-mutasi.js';
import './layar/stok.js';
import './layar/termin.js';
import './layar/upah-borongan.js';
import './layar/upah.js';

// Who listens. A new session or none: a message meant for another user
// goes, then the copy of the user, the user menu and the queue's badge
// follow it.
dengar(PERISTIWA.SESI, ({ gantiPengguna }) => { if (gantiPengguna) sembunyikanPesan(); });
dengar(PERISTIWA.SESI, salinPengguna);
dengar(PERISTIWA.SESI, menuPengguna);
dengar(PERISTIWA.SESI, antreIkutSesi);
dengar(PERISTIWA.PERLU_MASUK, halamanMasuk);
dengar(PERISTIWA.REVISI, catatRevisiSendiri);
dengar(PERISTIWA.BENTROK, dialogBentrok);
dengar(PERISTIWA.LURING, tandaLuring);
dengar(PERISTIWA.SALINAN, tandaSalinan);
// What other screens add to a tab the project frame has drawn.
dengar(PERISTIWA.TAB_DIGAMBAR, ({ tab, badan }) => { if (tab === 'kontrak') kontrakSiap(badan); });
dengar(PERISTIWA.TAB_DIGAMBAR, ({ tab, badan }) => { if (tab === 'penutupan') phoSebagian(badan); });
dengar(PERISTIWA.TAB_DIGAMBAR, ({ tab, badan }) => { if (tab === 'jadwal') kritisDanScm(badan); });
dengar(PERISTIWA.TAB_DIGAMBAR, ({ tab, badan, proyek }) => {
  if (tab === 'rab' && proyek.tahap !== 'kontrak' && proyek.hps) cekPenawaran(badan, proyek);
});
tangani(PERMINTAAN.GAMBAR_LAYAR, () => rute());
tangani(PERMINTAAN.MULAI_SESI, mulaiSesi);

const KESTROVA = {
  LAYAR, h, mk, api, pesan, rute, dialog, konfirmasi, tanya, formDialog, isianRp, segarkanLayar, rp, rp0, rp2,
  rpKurang, rpSelisih, rpSen, nomorSJ, ang, angKoef, pct, tgl, tglPendek, tglID, masaNama, hariIni10, ukuranFile, b64teks,
  bacaAngkaID, terbilangSingkat, simpanSalinan, bacaSalinan, tandaLuring, antreSimpan, antreSaya, sinkron, tandaAntre,
  nomorBaru, siapCetak, temaCetak, kopProyek, ttdBlok, lembar, unduhB64, REV, DESKTOP, kurvaS,
};
// Live views of the modules' state.
Object.defineProperties(KESTROVA, {
  SAYA: { get: () => SAYA }, SESI: { get: () => SESI }, P: { get: () => P }, BACA_SAJA: { get: () => BACA_SAJA },
});
globalThis.KESTROVA = KESTROVA;

info().then((i) => { const v = $('#versi'); if (v && i && i.versi) v.textContent = 'versi ' + i.versi; }).catch(() => {});
// Every screen has registered in LAYAR by now: the imports above ran first.
rute();
