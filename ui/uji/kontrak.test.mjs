// The contract tab in a real browser against the program: recording a
// priced tender project, the contract stage with its figures and the locked
// estimate tabs, a subcontract's wording and deductions, cancelling by a
// director and the read-only form of a user who may only look.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, ke, pesanTampil, tidakMelebar, catatOp as catat, panggilPasti } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const UKURAN = [['desktop', { width: 1280, height: 800 }], ['ponsel', { width: 390, height: 844 }]];
let prog, browser, sesi;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  await op('perusahaan.ubah', { nama: 'CV Karya Mandiri', direktur: 'Ir. Bambang Prasetyo', jabatan: 'Direktur' });
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

// A tender project priced by hand: 2 items, 12,500,000 before VAT.
async function proyekBerharga(nama, jenis = 'pemerintah') {
  const { id } = await op('proyek.buat', { nama, jenis, pemilik: 'Dinas PUPR Kab. Sleman', lokasi: 'Kab. Sleman' });
  const b = await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan persiapan' });
  const bagian = b.id ?? (await op('proyek.hitung', { id })).bagian[0].id;
  await op('item.tambah', { proyek_id: id, bagian_id: bagian, uraian: 'Mobilisasi', satuan: 'ls', volume: 1, hs_manual: 2500000 });
  await op('item.tambah', { proyek_id: id, bagian_id: bagian, uraian: 'Pagar sementara', satuan: 'm', volume: 100, hs_manual: 100000 });
  return id;
}
async function bukaKontrak(page, id) {
  await ke(page, '#/proyek/' + encodeURIComponent(id) + '/kontrak');
  await page.locator('#kontrak-dokumen').waitFor();
}
const isi = (page, nama) => page.inputValue(`#badan-tab [name=${nama}]`);

test('tender: ditolak tetap di form, lalu dicatat; tahap kontrak dengan angka, peringatan dan tab RAB terkunci', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const id = await proyekBerharga('Gedung Puskesmas ' + ukuran);
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    const kirimCatat = catat(page, 'kontrak.catat');
    const kirimUbah = catat(page, 'kontrak.ubah');
    await bukaKontrak(page, id);
    const total = await page.evaluate(() => globalThis.KESTROVA.rp(globalThis.KESTROVA.P.rab.total));
    assert.equal(total, 'Rp 13.875.000');
    assert.match(await page.locator('#kontrak-penawaran').innerText(),
      /Proyek ini masih penawaran\.\s+Bila penawaran menang, catat kontrak di sini\. Nilainya diambil dari RAB: Rp 13\.875\.000 \(termasuk PPN\)\./);
    assert.equal(await isi(page, 'pihak_instansi'), 'Dinas PUPR Kab. Sleman');
    assert.equal(await isi(page, 'penyedia_nama'), 'Ir. Bambang Prasetyo');
    assert.equal(await isi(page, 'denda_maks'), '');
    assert.ok(await tidakMelebar(page), ukuran);

    await page.fill('#badan-tab [name=nomor]', 'HK.02.03/045/2026');
    // The date left empty: refused before the irreversible question.
    await page.fill('#badan-tab [name=uang_muka]', '12,345');
    await page.click('#kontrak-catat');
    await page.locator('#kontrak-galat', { hasText: 'Tanggal kontrak wajib diisi.' }).waitFor();
    assert.equal(await page.locator('.dialog').count(), 0);
    assert.equal(await isi(page, 'nomor'), 'HK.02.03/045/2026');
    assert.equal(await isi(page, 'uang_muka'), '12,345');
    assert.equal((await op('kontrak.baca', { proyek_id: id })).kontrak, null);

    // A number field that is no number is refused on the screen, not sent,
    // and not asked about.
    await page.fill('#badan-tab [name=tanggal]', '2026-01-05');
    await page.fill('#badan-tab [name=retensi]', 'lima');
    await page.click('#kontrak-catat');
    await page.locator('#kontrak-galat', { hasText: 'Isian "Retensi" bukan angka.' }).waitFor();
    assert.equal(await page.locator('.dialog').count(), 0);
    assert.equal(kirimCatat.length, 0);

    await page.fill('#badan-tab [name=retensi]', '5');
    await page.fill('#badan-tab [name=mulai]', '2026-01-10');
    await page.fill('#badan-tab [name=waktu_hari]', '30');
    await page.fill('#badan-tab [name=nilai_tertulis]', '13.874.000');
    await page.click('#kontrak-catat');
    const dlg = page.locator('.dialog', { hasText: 'Catat kontrak?' });
    await dlg.locator('p', { hasText: 'Harga satuan RAB dibekukan dan RAB dikunci (nilai Rp 13.875.000). Perubahan pekerjaan sesudahnya lewat addendum/CCO. Lanjutkan?' }).waitFor();
    await dlg.locator('button:has-text("Catat kontrak")').click();
    await pesanTampil(page, 'Kontrak dicatat. RAB dikunci.');
    await page.locator('#kontrak-angka').waitFor();
    assert.equal(kirimCatat.at(-1).denda_maks, '0');

    // The contract stage: five figures, the written-value warning, the form.
    const kartu = await page.locator('#kontrak-angka .kartu').allInnerTexts();
    assert.equal(kartu.length, 5);
    assert.match(kartu[0], /Nilai kontrak \(termasuk PPN\)\s+Rp 13\.875\.000\s+sebelum PPN Rp 12\.500\.000/);
    assert.match(kartu[1], /Pelaksanaan\s+10 Jan 2026 – 8 Feb 2026\s+30 hari kalender/);
    assert.match(kartu[3], /Uang muka\s+Rp 1\.712\.869\s+12,35%/);
    await page.locator('#kontrak-selisih', { hasText: 'Nilai tertulis di kontrak berbeda Rp 1.000 dari nilai RAB yang dibekukan (Rp 13.875.000). Periksa pembulatan atau koreksi aritmatik.' }).waitFor();
    assert.equal(await isi(page, 'uang_muka'), '12,35');
    // The signed scans: none yet; the director-PM may add documents, so the upload is offered.
    await page.locator('#kontrak-pindaian', { hasText: 'Belum ada pindaian. Unggah kontrak yang sudah ditandatangani, SPMK, dan jaminan.' }).waitFor();
    assert.equal(await page.locator('#kontrak-unggah').count(), 1);
    assert.ok(await tidakMelebar(page), ukuran);

    // Saving with the advance untouched keeps 12.345, not the 12,35 shown;
    // back to the progress scheme the typed instalments are not sent.
    await page.selectOption('#badan-tab [name=skema_bayar]', 'termin');
    await page.locator('#kontrak-termin input[aria-label="Persen bayar kumulatif"]').first().fill('40');
    await page.selectOption('#badan-tab [name=skema_bayar]', 'prestasi');
    await page.fill('#badan-tab [name=catatan]', 'Dana APBD 2026');
    await page.click('#kontrak-simpan');
    await pesanTampil(page, 'Data kontrak disimpan.');
    const a = kirimUbah.at(-1);
    assert.equal(a.uang_muka, 12.345);
    assert.deepEqual(a.jadwal_termin, []);
    assert.equal(a.cara_bayar, 'termin');
    assert.equal(a.denda_maks, '0');
    const k = (await op('kontrak.baca', { proyek_id: id })).kontrak;
    assert.deepEqual([k.uang_muka, k.catatan, k.denda_maks], [12.345, 'Dana APBD 2026', 0]);

    // The estimate tabs, built for this stage, now reached by a real contract.
    for (const tab of ['rab', 'analisa', 'harga']) {
      await ke(page, '#/proyek/' + encodeURIComponent(id) + '/' + tab);
      await page.locator('.lencana', { hasText: 'Terkunci (kontrak)' }).waitFor();
      await page.locator('.info-biru', { hasText: 'Perubahan pekerjaan dicatat lewat tab Perubahan (CCO).' }).waitFor();
      await page.locator('#badan-tab').locator('table, .kartu').first().waitFor();
      const tombol = await page.locator('#badan-tab button:visible').allInnerTexts();
      for (const t of tombol) assert.doesNotMatch(t, /Impor|Pilih AHSP|Tambah|Hapus|Lampirkan|Unggah/, tab + ': ' + t);
      assert.equal(await page.locator('#badan-tab input:not([disabled]):not(.cari), #badan-tab textarea:not([disabled])').count(), 0, tab);
    }
    await ctx.close();
  }
});

test('subkon: SPK / PO tanpa SPMK dan jaminan, potongan tagihan, penanda tangan dari profil', { skip: lewati }, async () => {
  const id = await proyekBerharga('Pekerjaan Pondasi Tiang', 'subkon');
  for (const [ukuran, viewport] of UKURAN) {
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    await bukaKontrak(page, id);
    await page.locator('.tab-bar a.aktif', { hasText: 'SPK / PO' }).waitFor();
    assert.equal(await page.locator('#kontrak-dokumen h2').innerText(), 'SPK / PO');
    assert.equal(await page.locator('#badan-tab [name=spmk_nomor]:visible').count(), 0);
    assert.equal(await page.locator('#kontrak-jaminan').count(), 0);
    assert.equal(await page.locator('#kontrak-ba h2').innerText(), 'Berita acara opname');
    assert.equal(await isi(page, 'penyedia_nama'), 'Ir. Bambang Prasetyo');
    assert.equal(await isi(page, 'penyedia_jabatan'), 'Direktur');
    assert.match(await page.locator('#kontrak-dokumen').innerText(), /Kontraktor utama[\s\S]*Nama Pejabat kontraktor utama/);
    assert.ok(await tidakMelebar(page), ukuran);
    if (ukuran === 'ponsel') { await ctx.close(); break; }

    await page.click('#kontrak-potongan button:has-text("+ Potongan")');
    await page.click('#kontrak-potongan button:has-text("+ Potongan")');
    const nama = page.locator('#kontrak-potongan input[aria-label="Nama potongan"]');
    const persen = page.locator('#kontrak-potongan input[aria-label="Persen potongan"]');
    await nama.nth(0).fill('PPh final');
    await persen.nth(0).fill('1,75');
    await nama.nth(1).fill('Sewa alat kontraktor utama');
    await persen.nth(1).fill('2');
    for (let i = 0; i < 6; i++) await page.click('#kontrak-ttd button:has-text("+ Penanda tangan")');
    assert.equal(await page.locator('#kontrak-ttd button:has-text("+ Penanda tangan")').count(), 0);
    await page.locator('#kontrak-ttd input[aria-label="Peran (mis. Diperiksa)"]').first().fill('Dibuat');
    await page.fill('#badan-tab [name=nomor]', 'SPK/017/PT-WK/2026');
    await page.fill('#badan-tab [name=tanggal]', '2026-02-02');
    await page.click('#kontrak-catat');
    await page.locator('.dialog', { hasText: 'Catat spk / po?' }).locator('button:has-text("Catat spk / po")').click();
    await pesanTampil(page, 'SPK / PO dicatat. RAB dikunci.');
    await page.locator('#kontrak-angka').waitFor();
    assert.match(await page.locator('#kontrak-angka .kartu').first().innerText(), /^Nilai spk \/ po \(termasuk PPN\)/);
    assert.equal(await page.locator('#kontrak-potongan input[aria-label="Nama potongan"]').count(), 2);
    const k = (await op('kontrak.baca', { proyek_id: id })).kontrak;
    assert.deepEqual(k.potongan, [{ nama: 'PPh final', persen: 1.75 }, { nama: 'Sewa alat kontraktor utama', persen: 2 }]);
    assert.deepEqual(k.ttd_ba, [{ peran: 'Dibuat', nama: '', jabatan: '', instansi: '' }]);
    assert.equal(k.penyedia_nama, 'Ir. Bambang Prasetyo');
    await ctx.close();
  }
});

test('direktur membatalkan dengan alasan; pengguna hak lihat saja: form hanya dibaca', { skip: lewati }, async () => {
  const id = await proyekBerharga('Jalan Lingkungan RW 04');
  await op('kontrak.catat', { proyek_id: id, nomor: 'K-77', tanggal: '2026-03-01', uang_muka: '20' });
  await op('pengguna.simpan', { nama: 'Hendra Wijaya', login: 'hendra', sandi: 'sandi-hendra-1', peran: ['direktur'] });
  const sari = await op('pengguna.simpan', { nama: 'Sari Wulandari', login: 'sari', sandi: 'sandi-sari-1', peran: ['site_manager'] });
  const idSari = sari.id ?? (await op('pengguna.daftar', {})).find((u) => u.login === 'sari').id;
  await op('pengguna.simpan', { id: idSari, nama: 'Sari Wulandari', login: 'sari', aktif: true, peran: ['site_manager'], proyek: [id] });

  for (const [ukuran, viewport] of UKURAN) {
    // Only looking: every input disabled, no button to save or cancel.
    const s = (await panggil(prog, 'sesi.masuk', { login: 'sari', sandi: 'sandi-sari-1' })).hasil.sesi;
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, s);
    await bukaKontrak(page, id);
    await page.locator('#kontrak-angka').waitFor();
    assert.equal(await page.locator('#badan-tab input:not([disabled]), #badan-tab select:not([disabled]), #badan-tab textarea:not([disabled])').count(), 0);
    // The scans card's upload follows the document right, not the contract's.
    assert.equal(await page.locator('#badan-tab button:visible:not(#kontrak-unggah)').count(), 0, ukuran);
    assert.equal(await isi(page, 'nomor'), 'K-77');
    await ctx.close();
  }

  const d = (await panggil(prog, 'sesi.masuk', { login: 'hendra', sandi: 'sandi-hendra-1' })).hasil.sesi;
  const ctx = await browser.newContext({ viewport: UKURAN[1][1] });
  const page = await halamanMasuk(ctx, prog, d);
  await bukaKontrak(page, id);
  // The director may approve but not fill in: only the cancel button.
  assert.deepEqual(await page.locator('#badan-tab button:visible').allInnerTexts(), ['Batalkan kontrak…']);
  await page.click('#kontrak-batal');
  const dlg = page.locator('.dialog', { hasText: 'Batalkan kontrak?' });
  await dlg.locator('label', { hasText: 'Alasan (tercatat di jejak perubahan)' }).waitFor();
  await dlg.locator('button:has-text("Batal")').click();
  assert.equal((await op('kontrak.baca', { proyek_id: id })).tahap, 'kontrak');
  await page.click('#kontrak-batal');
  await dlg.locator('input').fill('Nomor kontrak salah ketik');
  await dlg.locator('button:has-text("Simpan")').click();
  await pesanTampil(page, 'Kontrak dibatalkan; RAB kembali menjadi penawaran.');
  await page.waitForFunction((i) => location.hash === '#/proyek/' + i + '/rab', id);
  await page.locator('.kepala-proyek .lencana', { hasText: 'Penawaran' }).waitFor();
  const v = await op('kontrak.baca', { proyek_id: id });
  assert.equal(v.tahap, 'penawaran');
  assert.equal(v.kontrak.nomor, 'K-77');
  // The reason is kept by the audit trail only.
  const jejak = await op('jejak.daftar', { proyek: id });
  assert.ok(JSON.stringify(jejak).includes('Nomor kontrak salah ketik'));
  await ctx.close();
});
