// The project registers in a real browser against the program: on Mutu a
// site manager adds a plan row from a suggestion, saves a failing test that
// opens its NCR, closes the NCR with its explanation, attaches and downloads
// a PDF and sees the warning bar; on K3 the monthly table and the badge; a
// foreman with only the view right of documents reads "Surat & gambar" and
// downloads, and gets the work items of each project from the report form's
// data; a late contract's schedule shows the banner and the SCM register;
// at the offer stage Mutu and K3 are absent.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, hariGeser, ke, pesanTampil, tidakMelebar, panggilPasti, tenang, catatOp } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const PONSEL = { width: 390, height: 844 };
const DESKTOP = { width: 1280, height: 800 };
let prog, browser, sesi, id, id2, idTawar, sesiSm, sesiMandor, idBeton;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
const tab = (p, t) => '#/proyek/' + encodeURIComponent(p) + '/' + t;
const PDF = { name: 'Laporan-lab.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4\n% uji\n%%EOF\n') };

async function proyekKontrak(nama, item, mulai) {
  const { id: p } = await op('proyek.buat', { nama, jenis: 'pemerintah', lokasi: 'Kab. Bandung' });
  const b = (await op('bagian.tambah', { proyek_id: p, nama: 'Struktur' })).id;
  for (const [uraian, volume] of item) await op('item.tambah', { proyek_id: p, bagian_id: b, uraian, satuan: 'm3', volume, hs_manual: 1000000 });
  const ids = (await op('proyek.hitung', { id: p })).bagian[0].item.map((i) => i.id);
  for (const i of ids) await op('jadwal.ubah', { id: i, mulai: 1, durasi: 2 });
  await op('kontrak.catat', { proyek_id: p, nomor: 'HK/' + nama.slice(0, 4), tanggal: hariGeser(-80), mulai, waktu_hari: 120 });
  return [p, ids];
}

before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
  let ids;
  // Ten weeks in with nothing installed against a plan done by week 2: critical.
  [id, ids] = await proyekKontrak('Gedung Puskesmas Cibiru', [['Beton K-250 kolom', 40], ['Galian pondasi', 120]], hariGeser(-70));
  idBeton = ids[0];
  [id2] = await proyekKontrak('Jalan Desa Cikadut', [['Lapis pondasi agregat', 300]], hariGeser(-3));
  ({ id: idTawar } = await op('proyek.buat', { nama: 'Pasar Desa Tahap II', jenis: 'pemerintah', lokasi: 'Kab. Bandung' }));
  await op('pengguna.simpan', { nama: 'Sari Wulandari', login: 'sari', sandi: 'sandi-sari-1', peran: ['site_manager'], proyek: [id, idTawar] });
  await op('pengguna.simpan', { nama: 'Slamet Riyadi', login: 'slamet', sandi: 'sandi-slamet-1', peran: ['pelaksana'], proyek: [id, id2] });
  sesiSm = (await op('sesi.masuk', { login: 'sari', sandi: 'sandi-sari-1' }, '')).sesi;
  sesiMandor = (await op('sesi.masuk', { login: 'slamet', sandi: 'sandi-slamet-1' }, '')).sesi;
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

test('Mutu: rencana dari usulan, uji gagal membuka NCR, NCR ditutup, lampiran PDF, bilah peringatan', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesiSm);
  await ke(page, tab(id, 'mutu'));
  await page.locator('.kartu', { hasText: 'Belum ada rencana uji.' }).waitFor();
  await page.click('button:has-text("+ Rencana uji")');
  // The work item is chosen by search, by keyboard: the field's button,
  // words of the description, Enter; the focus comes back to the button.
  const pekerjaan = page.locator('.dialog .isian-item button').first();
  const pemilih = page.locator('.dialog:has(.pilih-item)');
  assert.equal(await pekerjaan.innerText(), '— umum (tanpa pekerjaan) —');
  await pekerjaan.focus();
  await page.keyboard.press('Enter');
  await pemilih.waitFor();
  await page.keyboard.type('beton');
  await pemilih.locator('.keterangan-cari', { hasText: '1 pekerjaan cocok.' }).waitFor();
  await page.keyboard.press('Enter');
  await pemilih.waitFor({ state: 'detached' });
  assert.equal(await pekerjaan.innerText(), 'I.1 Beton K-250 kolom');
  assert.ok(await pekerjaan.evaluate((b) => b === document.activeElement));
  const uji = page.locator('.dialog input[list]');
  await uji.fill('Kuat tekan beton (silinder)');
  assert.equal(await page.locator('.dialog input[name=acuan]').inputValue(), 'SNI 1974:2011');
  await page.fill('.dialog input[name=per]', 'lima');
  await page.fill('.dialog input[name=satuan_acuan]', 'm3');
  await page.fill('.dialog input[name=syarat_min]', '20');
  await page.fill('.dialog input[name=syarat_satuan]', 'MPa');
  await page.click('.dialog button:has-text("Simpan")');
  // a number field that does not read is refused naming it, and kept
  await page.locator('.dialog .galat-form', { hasText: 'Frekuensi harus angka.' }).waitFor();
  assert.equal(await page.locator('.dialog input[name=per]').inputValue(), 'lima');
  await page.fill('.dialog input[name=per]', '5');
  await page.click('.dialog button:has-text("Simpan")');
  await pesanTampil(page, 'Rencana uji disimpan.');
  const baris = page.locator('table.rencana-uji tbody tr');
  await baris.first().waitFor();
  assert.match(await baris.first().innerText(), /Beton K-250 kolom\s+Kuat tekan beton \(silinder\)\s+SNI 1974:2011\s+1 per 5 m3\s+≥ 20 MPa/);
  // Changing the plan shows its item; ✕ leaves none, Escape on the search
  // closes the search only, and Batal the form without a save.
  await baris.first().locator('button:has-text("Ubah")').click();
  assert.equal(await pekerjaan.innerText(), 'I.1 Beton K-250 kolom');
  await page.click('.dialog .isian-item [aria-label="Tanpa pekerjaan"]');
  assert.equal(await pekerjaan.innerText(), '— umum (tanpa pekerjaan) —');
  assert.ok(await page.locator('.dialog .isian-item [aria-label="Tanpa pekerjaan"]').isHidden());
  await pekerjaan.click();
  await pemilih.waitFor();
  await page.keyboard.press('Escape');
  await pemilih.waitFor({ state: 'detached' });
  assert.equal(await pekerjaan.innerText(), '— umum (tanpa pekerjaan) —');
  await page.click('.dialog button:has-text("Batal")');
  await page.locator('.dialog').waitFor({ state: 'detached' });

  // No "new" button for NCRs; the test's is the primary one. The register
  // below the plan is drawn anew after its own list comes back.
  const baru = page.locator('.register-baru button');
  await tenang(page);
  await baru.first().waitFor();
  assert.deepEqual(await baru.allInnerTexts(), ['+ Hasil uji mutu']);
  assert.ok(await baru.first().evaluate((b) => b.classList.contains('utama')));
  await baru.first().click();
  // The form asks for the project's work items before it opens.
  await page.locator('.dialog select[name=rencana_id] option').first().waitFor({ state: 'attached' });
  const rencanaPilihan = await page.locator('.dialog select[name=rencana_id] option').allInnerTexts();
  assert.deepEqual(rencanaPilihan, ['— tanpa rencana (isi jenis uji & syarat) —', 'Kuat tekan beton (silinder) · Beton K-250 kolom']);
  await page.selectOption('.dialog select[name=rencana_id]', { index: 1 });
  await page.fill('.dialog input[name=nilai]', '17,8');
  await page.fill('.dialog input[name=lokasi]', 'Kolom K1');
  await page.click('.dialog button:has-text("Simpan")');
  await pesanTampil(page, 'Hasil uji mutu UJI-001 disimpan — tidak lulus: NCR dibuka otomatis.');
  const ncr = page.locator('.register tbody tr', { hasText: 'NCR-001' });
  await ncr.waitFor();
  assert.match(await ncr.innerText(), /UJI-001 Kuat tekan beton \(silinder\): 17,8 MPa \(syarat ≥ 20\) — Kolom K1/);
  await page.locator('.register-chip button', { hasText: 'Ketidaksesuaian (NCR) 1 · 1 terbuka' }).waitFor();

  // The warning bar comes with the tab.
  await page.reload();
  await page.locator('.peringatan', { hasText: '1 NCR masih terbuka.' }).waitFor();

  // A test has no status buttons, only "Ubah isian".
  await page.click('.register tbody tr:has-text("UJI-001")');
  await page.locator('.dialog h2', { hasText: 'UJI-001 · Hasil uji mutu' }).waitFor();
  assert.equal(await page.locator('.dialog .ubah-status').count(), 0);
  assert.match(await page.locator('.dialog .isi-catatan').innerText(), /nilai: 17,8 · satuan nilai: MPa/);
  await page.locator('.dialog input[type=file]').setInputFiles(PDF);
  await pesanTampil(page, 'Lampiran ditambahkan.');
  await page.locator('.register tbody tr:has-text("UJI-001") td', { hasText: '📎 1' }).waitFor();
  await page.click('.register tbody tr:has-text("UJI-001")');
  const [unduh] = await Promise.all([page.waitForEvent('download'), page.click('.dialog button:has-text("📎 Laporan-lab.pdf")')]);
  assert.equal(unduh.suggestedFilename(), 'Laporan-lab.pdf');
  assert.equal(readFileSync(await unduh.path(), 'latin1'), PDF.buffer.toString('latin1'));
  await page.click('.dialog button:has-text("Tutup")');

  // Closing the NCR asks for the repair and its proof.
  await page.click('.register tbody tr:has-text("NCR-001")');
  await page.click('.dialog button:has-text("→ ditutup")');
  await page.locator('.dialog', { hasText: 'Tindakan perbaikan & bukti' }).waitFor();
  await page.locator('.dialog input.isian').last().fill('Kolom dibongkar, uji ulang UJI-002 lulus');
  await page.locator('.dialog button:has-text("Simpan")').last().click();
  await page.locator('.register tbody tr:has-text("NCR-001") .lencana.ok', { hasText: 'ditutup' }).waitFor();
  await page.click('.register tbody tr:has-text("NCR-001")');
  assert.match(await page.locator('.dialog table').innerText(), /terbuka → ditutup\s+Kolom dibongkar, uji ulang UJI-002 lulus/);
  await page.click('.dialog button:has-text("Tutup")');
  await ctx.close();
});

test('K3: tabel bulanan dan lencana hari tanpa insiden, di HP', { skip: lewati }, async () => {
  await op('k3.catatan_simpan', { proyek_id: id, jenis: 'k3', tanggal: hariGeser(-12), judul: 'Induksi pekerja baru',
    isi: { kategori: 'induksi', peserta: 14 } }, sesiSm);
  await op('k3.catatan_simpan', { proyek_id: id, jenis: 'k3', tanggal: hariGeser(-5), judul: 'Tangan tergores besi',
    isi: { kategori: 'insiden', tingkat: 'ringan', korban: 1 } }, sesiSm);
  const ctx = await browser.newContext({ viewport: PONSEL, isMobile: true, hasTouch: true });
  const page = await halamanMasuk(ctx, prog, sesiSm);
  await ke(page, tab(id, 'k3'));
  // No serious incident: counted from the start of work, 70 local days ago;
  // the server counts in the company's zone (WIB), which may be a day ahead.
  const hariKe = (t) => Date.parse(t + 'T00:00:00Z') / 86400000;
  const hariWib = hariKe(new Date(Date.now() + 7 * 3600000).toISOString().slice(0, 10));
  const sejak = hariWib - hariKe(hariGeser(-70));
  const lencana = page.locator('.lencana.ok.hari-aman');
  await lencana.waitFor();
  assert.equal(await lencana.innerText(), sejak + ' hari tanpa insiden yang memerlukan perawatan medis');
  const teks = await page.locator('table.rekap-k3').innerText();
  assert.match(teks, /Ringan \(P3K\) 1/);
  assert.match(teks, /1 \(14\)/);
  await page.locator('.register tbody tr', { hasText: 'Insiden / kecelakaan' }).waitFor();
  assert.ok(await tidakMelebar(page));
  await ctx.close();
});

test('Surat & gambar hanya lihat; pilihan pekerjaan dari lapangan.ringkas per proyek', { skip: lewati }, async () => {
  const rfi = await op('surat.catatan_simpan', { proyek_id: id, jenis: 'rfi', tanggal: hariGeser(-4), tenggat: hariGeser(-1),
    judul: 'Detail tulangan kolom K1' }, sesiSm);
  await op('surat.berkas_tambah', { catatan_id: rfi.id, nama: 'gambar-k1.pdf', data: PDF.buffer.toString('base64') }, sesiSm);
  const ctx = await browser.newContext({ viewport: PONSEL, isMobile: true, hasTouch: true });
  const page = await halamanMasuk(ctx, prog, sesiMandor);
  await ke(page, tab(id, 'surat'));
  const r = page.locator('.register tbody tr', { hasText: 'RFI-001' });
  await r.waitFor();
  assert.ok(await r.evaluate((tr) => tr.classList.contains('baris-ragu')));
  assert.equal(await page.locator('.register-baru').count(), 0);
  await page.locator('.register-chip button', { hasText: 'Permintaan klarifikasi (RFI) 1 · 1 terbuka · 1 lewat tenggat' }).click();
  await r.click();
  await page.locator('.dialog', { hasText: 'lewat tenggat' }).waitFor();
  assert.equal(await page.locator('.dialog button:has-text("Ubah isian")').count(), 0);
  assert.equal(await page.locator('.dialog .ubah-status').count(), 0);
  assert.equal(await page.locator('.dialog input[type=file]').count(), 0);
  assert.equal(await page.locator('.dialog button[title="Hapus lampiran"]').count(), 0);
  const [unduh] = await Promise.all([page.waitForEvent('download'), page.click('.dialog button:has-text("📎 gambar-k1.pdf")')]);
  assert.equal(unduh.suggestedFilename(), 'gambar-k1.pdf');
  await page.click('.dialog button:has-text("Tutup")');

  // Without the estimate the work items come from the report form's data,
  // asked for when a form opens (once per project), not by the register.
  const ringkas = catatOp(page, 'lapangan.ringkas');
  const pilihanPekerjaan = async (p, nama) => {
    await ke(page, tab(p, 'mutu'));
    // Until the new project's page stands, the button of the one before is
    // still there to be clicked.
    await page.locator('.kepala-proyek h1', { hasText: nama }).waitFor();
    await page.locator('.tab-bar a.aktif', { hasText: 'Mutu' }).waitFor();
    await page.locator('.register-baru button:has-text("+ Hasil uji mutu")').waitFor();
    const sebelum = ringkas.length;
    await page.click('.register-baru button:has-text("+ Hasil uji mutu")');
    const tombol = page.locator('.dialog .isian-item button').first();
    await tombol.waitFor();
    assert.deepEqual(ringkas.slice(sebelum), [{ proyek_id: p }]);
    assert.equal(await tombol.innerText(), 'Pilih pekerjaan…');
    await tombol.click();
    const pilihan = page.locator('.dialog .pilih-item [role=option]');
    await pilihan.first().waitFor();
    const o = (await pilihan.allInnerTexts()).map((t) => t.replace(/\s+/g, ' ').trim());
    await page.keyboard.press('Escape');
    await page.click('.dialog button:has-text("Batal")');
    return o;
  };
  assert.deepEqual(await pilihanPekerjaan(id, 'Gedung Puskesmas Cibiru'), ['I.1 Beton K-250 kolom Struktur m3', 'I.2 Galian pondasi Struktur m3']);
  assert.deepEqual(await pilihanPekerjaan(id2, 'Jalan Desa Cikadut'), ['I.1 Lapis pondasi agregat Struktur m3']);
  assert.ok(await tidakMelebar(page));
  await ctx.close();
});

test('Jadwal kontrak terlambat: spanduk kritis dan register SCM; tahap penawaran tanpa Mutu dan K3', { skip: lewati }, async () => {
  const ctx = await browser.newContext({ viewport: DESKTOP });
  const page = await halamanMasuk(ctx, prog, sesiSm);
  await ke(page, tab(id, 'jadwal'));
  const spanduk = page.locator('#badan-tab > .info-merah.spanduk-kritis');
  await spanduk.waitFor();
  // The title once, and the figures as the user reads them.
  assert.match(await spanduk.innerText(), /^Kontrak kritis: minggu ke-\d+ rencana \d+,\d\d% realisasi \d+,\d\d%/);
  assert.equal((await spanduk.locator('b').textContent()).trim(), 'Kontrak kritis:');
  await page.locator('.register-scm h2', { hasText: 'Rapat pembuktian (SCM)' }).waitFor();
  await page.click('.register-scm button:has-text("+ Rapat pembuktian (SCM)")');
  // allInnerTexts does not wait: the dialog may still be opening.
  await page.locator('.dialog select[name=tahap] option').first().waitFor({ state: 'attached' });
  assert.deepEqual(await page.locator('.dialog select[name=tahap] option').allInnerTexts(), ['I', 'II', 'III']);
  await page.fill('.dialog input[name=judul]', 'SCM I keterlambatan struktur');
  await page.fill('.dialog input[name=target]', 'Progres 30% dalam 14 hari');
  await page.click('.dialog button:has-text("Simpan")');
  await pesanTampil(page, 'Rapat pembuktian (SCM) SCM-001 disimpan.');

  await ke(page, tab(idTawar, 'jadwal'));
  await page.locator('.kepala-proyek h1', { hasText: 'Pasar Desa Tahap II' }).waitFor();
  await page.locator('.tab-bar a.aktif', { hasText: 'Jadwal' }).waitFor();
  const tabs = await page.locator('.tab-bar a').allInnerTexts();
  assert.ok(!tabs.includes('Mutu') && !tabs.includes('K3'), tabs.join(', '));
  assert.ok(tabs.includes('Surat & gambar'));
  await tenang(page);
  assert.equal(await page.locator('.spanduk-kritis, .register-scm').count(), 0);
  await ctx.close();
});
