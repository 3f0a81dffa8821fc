// Kestrova ERP Zozidazize — the web client, ES modules without a framework
// and without a bundler. This entry loads the core (ui/inti) and every
// screen (ui/layar, one file per area, each registering in LAYAR what the
// router and the project frame call), puts the client's shared pieces
// together as KESTROVA (the one object the browser tests and the console
// use), says who listens to what the core's lower layers announce
// (inti/peristiwa.js, which shows the layers) and draws the first route.
import { dengar, PERISTIWA, PERMINTAAN, tangani } from './inti/peristiwa.js';
import { boleh, DESKTOP, SAYA, SESI, setSesi } from './inti/sesi.js';
import {
  ang, angkaAtau0, b64teks, bacaAngkaID, bacaFileB64, barisNomorKolom, hariIni10, JBIAYA, JENIS, JENIS_PENDEK, JKOMP,
  masaNama, NAMA_OPERASI, pct, rp, rp0, rp2, rpKurang, rpSelisih, rpSen, nomorSJ, sebutItem, SUMBER, susun, tanggalSah, terbilangSingkat, tgl, tglID, tglPendek,
  ukuranFile,
} from './inti/format.js';
import { $, gantiIsi, h, mk } from './inti/unsur.js';
import {
  angkaIsian, coba, kirimIsian, periksaAngka, pesan, pesanAksi, sembunyikanPesan, tombolIsian,
} from './inti/pesan.js';
import { bacaSalinan, salinPengguna, simpanSalinan } from './inti/basisdata.js';
import { api, info, lokasi, REV } from './inti/api.js';
import {
  antreIkutSesi, antreSaya, antreSimpan, kecilkanFoto, LURING, nomorBaru, sinkron, tandaAntre, tandaLuring,
  tandaSalinan, tempelAntre,
} from './inti/luring.js';
import {
  bilahTab, kartuAngka, kartuHP, kotakTabel, lencanaSt, lencanaSumber, lencanaTahap, tampakkanTabAktif,
} from './inti/potongan.js';
import { daftarBertahap } from './inti/daftar.js';
import { catatTempat, gambarUlangDiTempat, pindahBerikut, pulihkanTempat } from './inti/tempat.js';
import {
  beritahu, dialog, formDialog, konfirmasi, petunjukJumlah, pilihan, tahanDialog, tanya, tanyaKirim,
} from './inti/dialog.js';
import {
  isianIkkSendiri, isianItemCari, isianRp, itemDariBagian, itemRab, pilihItemCari, pilihLokasi,
} from './inti/isian.js';
import {
  BACA_SAJA, cetakBerlaku, halamanProyek, halamanUmum, jejak, LAYAR, P, pakaiRab, rute, ruteKe,
} from './inti/rute.js';
import { catatRevisiSendiri, dialogBentrok, mulaiRevisiRuang, segarkanLayar } from './inti/revisi.js';
import { halamanMasuk, menuPengguna, mulaiSesi } from './inti/masuk.js';
import {
  halamanCetakKerangka, kopProyek, lembar, siapCetak, simpanTemaCetak, temaCetak, terapkanTema, ttdBlok, unduhB64,
} from './inti/cetak.js';
import { cekPenawaran } from './layar/cek-penawaran.js';
import { kurvaS } from './layar/harga-jadwal.js';
import { JENIS_REK, STATUS_BON } from './layar/keuangan-dasar.js';
import { STATUS_DOK } from './layar/mc-dokumen.js';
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
dengar(PERISTIWA.TAB_DIGAMBAR, cekPenawaran);
tangani(PERMINTAAN.GAMBAR_LAYAR, () => rute());
tangani(PERMINTAAN.MULAI_SESI, mulaiSesi);

const KESTROVA = {
  LAYAR,
  h, mk, $, gantiIsi, api, coba, pesan, pesanAksi, setSesi, boleh, info, lokasi, rute, jejak, dialog, konfirmasi,
  beritahu,
  tahanDialog, sebutItem, kirimIsian, tombolIsian, pindahBerikut, catatTempat, pulihkanTempat, angkaIsian,
  periksaAngka, petunjukJumlah, kotakTabel, kartuHP, daftarBertahap, gambarUlangDiTempat, bilahTab, tampakkanTabAktif,
  angkaAtau0, tanggalSah, tanya, tanyaKirim, formDialog, pilihan, pilihItemCari, isianItemCari, itemDariBagian,
  itemRab, isianRp, pilihLokasi, isianIkkSendiri, halamanProyek, pakaiRab,
  mulaiRevisiRuang, segarkanLayar, halamanUmum, kartuAngka,
  lencanaTahap, lencanaSumber, lencanaSt, bacaFileB64, rp, rp0, rp2, rpKurang, rpSelisih, rpSen, nomorSJ, ang, susun, pct, tgl, tglPendek, tglID, masaNama,
  hariIni10,
  ukuranFile, b64teks, bacaAngkaID, barisNomorKolom, terbilangSingkat, simpanSalinan, bacaSalinan, tandaLuring,
  antreSimpan, antreSaya, sinkron, tandaAntre, tempelAntre, nomorBaru, kecilkanFoto,
  siapCetak, cetakBerlaku, ruteKe, temaCetak, simpanTemaCetak, terapkanTema, kopProyek, ttdBlok, lembar,
  halamanCetakKerangka, unduhB64, halamanMasuk,
  JENIS, JENIS_PENDEK, JKOMP, SUMBER, JBIAYA, NAMA_OPERASI, REV, LURING,
  DESKTOP,
  STATUS_BON, JENIS_REK, STATUS_DOK, kurvaS,
};
// Live views of the modules' state.
Object.defineProperties(KESTROVA, {
  SAYA: { get: () => SAYA }, SESI: { get: () => SESI }, P: { get: () => P }, BACA_SAJA: { get: () => BACA_SAJA },
});
globalThis.KESTROVA = KESTROVA;

info().then((i) => { const v = $('#versi'); if (v && i && i.versi) v.textContent = 'versi ' + i.versi; }).catch(() => {});
// Every screen has registered in LAYAR by now: the imports above ran first.
rute();
