// The contract tab's termination and escalation cards in a real browser
// against the program: setting the escalation terms and indices, recording
// a termination from the first warning letter to its cancellation, the
// result table of a computed escalation, and who sees which card.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { alasanLewati, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, jawabOp, ke, tidakMelebar, catatOp as catat, panggilPasti, pesanTampil, tenang } from './bantu.mjs';

const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
const UKURAN = [['desktop', { width: 1280, height: 800 }], ['ponsel', { width: 390, height: 844 }]];
const KUNCI = 'Kontrak proyek ini sudah diputus — catatan pelaksanaan baru tidak bisa ditambahkan. Lihat tab Kontrak › Pemutusan.';
let prog, browser, sesi;
const op = (nama, args = {}, s = sesi) => panggilPasti(prog, nama, args, s);
before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
});
after(async () => { await browser?.close(); await prog?.berhenti(); });

// A project under contract: started 2024-03-10 for 720 days.
async function proyekKontrak(nama, dicatat = true) {
  const { id } = await op('proyek.buat', { nama, jenis: 'pemerintah', pemilik: 'Dinas PUPR Kab. Sleman', lokasi: 'Kab. Sleman' });
  const b = await op('bagian.tambah', { proyek_id: id, nama: 'Pekerjaan jalan' });
  const bagian = b.id ?? (await op('proyek.hitung', { id })).bagian[0].id;
  await op('item.tambah', { proyek_id: id, bagian_id: bagian, uraian: 'Lapis aspal AC-WC', satuan: 'ton', volume: 500, hs_manual: 1450000 });
  if (dicatat) {
    await op('kontrak.catat', {
      proyek_id: id, nomor: 'HK.02/031/2024', tanggal: '2024-03-01', mulai: '2024-03-10', waktu_hari: '720',
      jaminan_nomor: 'JP-0931', jaminan_nilai: '36.250.000',
    });
  }
  return id;
}
// A signed-in user with these roles, assigned to the projects.
async function pengguna(login, peran, proyek) {
  await op('pengguna.simpan', { nama: 'Pengguna ' + login, login, sandi: 'sandi-' + login + '-1', peran, proyek });
  return (await panggil(prog, 'sesi.masuk', { login, sandi: 'sandi-' + login + '-1' })).hasil.sesi;
}
async function bukaKontrak(page, id) {
  await ke(page, '#/proyek/' + encodeURIComponent(id) + '/kontrak');
  await page.locator('#kontrak-angka, #kontrak-penawaran').first().waitFor();
}
const terbuka = (page, sel) => page.locator(sel).evaluate((d) => d.open);

test('eskalasi: usulan komponen, bobot ditolak tetap di dialog, aktif dengan tabel indeks', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const id = await proyekKontrak('Preservasi Jalan ' + ukuran);
    // Finance: fills in bills (termin I) but only looks at the project, so
    // the contract form itself is read-only.
    const s = await pengguna('keu' + ukuran, ['keuangan'], [id]);
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, s);
    const kirimIndeks = catat(page, 'eskalasi.indeks');
    await bukaKontrak(page, id);
    const kartu = page.locator('#kartu-eskalasi');
    await kartu.waitFor();
    assert.equal(await terbuka(page, '#kartu-eskalasi'), false);
    assert.equal(await page.locator('#eskalasi-lencana').innerText(), 'tidak diatur');
    assert.match(await kartu.locator('summary').innerText(), /^Penyesuaian harga \/ eskalasi \(SSUK 38\.6\) tidak diatur$/);
    await kartu.locator('summary').click();

    await page.click('#eskalasi-atur');
    const dlg = page.locator('.dialog', { hasText: 'Atur penyesuaian harga (dari SSKK)' });
    await dlg.locator('#dialog-eskalasi').waitFor();
    assert.equal(await dlg.locator('[aria-label="a — koefisien tetap"]').inputValue(), '0,15');
    assert.deepEqual(await dlg.locator('#tabel-komponen tbody td:first-child').allInnerTexts(), ['b', 'c', 'd']);
    for (const [k, nama] of [['b', 'Tenaga kerja'], ['c', 'Bahan'], ['d', 'Peralatan']]) {
      assert.equal(await dlg.locator(`[aria-label="Nama komponen ${k}"]`).inputValue(), nama);
      assert.equal(await dlg.locator(`[aria-label="Koefisien ${k}"]`).inputValue(), '');
    }
    await dlg.locator('input[type=checkbox]').first().check();
    await dlg.locator('[aria-label="Koefisien b"]').fill('0,35');
    await dlg.locator('[aria-label="Koefisien c"]').fill('0,45');
    await dlg.locator('[aria-label="Koefisien d"]').fill('0,10');
    await dlg.locator('[aria-label="Bulan dasar (penawaran)"]').fill('2023-06');
    await dlg.locator('button:has-text("Simpan")').click();
    await dlg.locator('.galat-form', { hasText: 'Jumlah koefisien a + b + c + … harus 1,00 (sekarang 1,05).' }).waitFor();
    assert.ok(await tidakMelebar(page), ukuran);
    await dlg.locator('[aria-label="Koefisien d"]').fill('0,05');
    await dlg.locator('button:has-text("Simpan")').click();
    await dlg.waitFor({ state: 'detached' });

    await page.locator('#eskalasi-lencana', { hasText: 'aktif · Rp 0' }).waitFor();
    assert.equal(await terbuka(page, '#kartu-eskalasi'), true);
    const tabel = page.locator('#tabel-indeks');
    assert.deepEqual(await tabel.locator('thead th').allInnerTexts(), ['Bulan', 'b Tenaga kerja', 'c Bahan', 'd Peralatan']);
    assert.equal(await tabel.locator('tr[data-bulan="2023-06"] td').first().innerText(), '2023-06 (dasar)');
    assert.equal(await page.locator('#eskalasi-kosong').innerText(), 'Belum ada volume mulai bulan ke-13 (2025-03).');
    // The contract's 548-day rule is satisfied: no notice of it.
    assert.equal(await page.locator('#kartu-eskalasi .peringatan').count(), 0);

    // The new row before its month: refused on the screen, nothing sent.
    await page.fill('[aria-label="Indeks Tenaga kerja baru"]', '112,5');
    await page.press('[aria-label="Indeks Tenaga kerja baru"]', 'Enter');
    await pesanTampil(page, 'Pilih bulannya dulu.');
    assert.equal(kirimIndeks.length, 0);

    await page.fill('[aria-label="Bulan baru"]', '2025-05');
    await page.fill('[aria-label="Indeks Tenaga kerja baru"]', '112,5');
    await page.press('[aria-label="Indeks Tenaga kerja baru"]', 'Enter');
    await page.locator('#tabel-indeks tr[data-bulan="2025-05"]').waitFor();
    assert.equal(await page.locator('[aria-label="Indeks Tenaga kerja 2025-05"]').inputValue(), '112,5');
    await page.fill('[aria-label="Indeks Bahan 2023-06"]', '100');
    await page.press('[aria-label="Indeks Bahan 2023-06"]', 'Enter');
    await page.locator('[aria-label="Indeks Bahan 2023-06"][value="100"]').waitFor();
    assert.deepEqual(kirimIndeks.map((a) => [a.komponen, a.bulan, a.nilai]), [['b', '2025-05', '112,5'], ['c', '2023-06', '100']]);

    // A cleared cell deletes its index.
    await page.fill('[aria-label="Indeks Tenaga kerja 2025-05"]', '');
    await page.press('[aria-label="Indeks Tenaga kerja 2025-05"]', 'Enter');
    await page.locator('#tabel-indeks tr[data-bulan="2025-05"]').waitFor({ state: 'detached' });
    const e = await op('eskalasi.baca', { proyek_id: id });
    assert.deepEqual(e.indeks, [{ komponen: 'c', bulan: '2023-06', nilai: 100 }]);
    assert.equal(e.koef_tetap, 0.15);
    assert.deepEqual(e.komponen.map((k) => [k.kode, k.koef]), [['b', 0.35], ['c', 0.45], ['d', 0.05]]);
    assert.ok(await tidakMelebar(page), ukuran);
    await ctx.close();
  }
});

test('eskalasi: tabel hasil dengan bulan yang indeksnya belum lengkap', { skip: lewati }, async () => {
  const id = await proyekKontrak('Jembatan Kali Opak');
  // Daily reports are not in this build: the computed answer is given to
  // the screen as the server would send it.
  const E = {
    aktif: true, koef_tetap: 0.15, bulan_dasar: '2023-06', telat_penyedia: true, catatan: '',
    komponen: [{ kode: 'b', nama: 'Tenaga kerja', koef: 0.35 }, { kode: 'c', nama: 'Bahan', koef: 0.5 }],
    indeks: [{ komponen: 'b', bulan: '2023-06', nilai: 100 }, { komponen: 'c', bulan: '2023-06', nilai: 200 },
      { komponen: 'b', bulan: '2025-05', nilai: 110 }, { komponen: 'c', bulan: '2025-05', nilai: 210 }],
    rincian: [
      { bulan: '2025-05', nilai_ho: 10000000, penyesuaian: 600000, lengkap: true, catatan: ['Galian tanah: terlambat dari jadwal (2025-03) — indeks terendah (38.6h)'] },
      { bulan: '2025-06', nilai_ho: 5000000, penyesuaian: 0, lengkap: false, catatan: [] },
    ],
    total: 600000, sudah_ditagih: 250000, sisa: 350000,
    masalah: ['Indeks bulan 2025-06 atau bulan dasar 2023-06 belum lengkap — penyesuaian bulan itu belum dihitung.'],
    bulan_13: '2025-03', rumus: (await op('eskalasi.baca', { proyek_id: id })).rumus,
  };
  for (const [ukuran, viewport] of UKURAN) {
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    await jawabOp(page, 'eskalasi.baca', () => [200, { hasil: E }]);
    await bukaKontrak(page, id);
    await page.locator('#tabel-eskalasi').waitFor();
    assert.equal(await page.locator('#eskalasi-lencana').innerText(), 'aktif · Rp 600.000');
    assert.deepEqual(await page.locator('#kartu-eskalasi .peringatan').allInnerTexts(), E.masalah);
    const baris = await page.locator('#tabel-eskalasi tbody tr').evaluateAll((tr) => tr.map((r) => [...r.cells].map((c) => c.innerText)));
    assert.deepEqual(baris, [
      ['2025-05', 'Rp 10.000.000', 'Rp 600.000', 'Galian tanah: terlambat dari jadwal (2025-03) — indeks terendah (38.6h)'],
      ['2025-06', 'Rp 5.000.000', 'indeks belum lengkap', ''],
      ['Jumlah', '', 'Rp 600.000', 'sudah dimasukkan ke termin Rp 250.000'],
    ]);
    assert.equal(await page.locator('#eskalasi-total').innerText(), 'Rp 600.000');
    assert.equal(await page.locator('[aria-label="Indeks Bahan 2025-05"]').inputValue(), '210');
    assert.match(await page.locator('#kartu-eskalasi p.kecil').innerText(), /^Hn = Ho × \(a \+ b·Bn\/Bo/);
    assert.ok(await tidakMelebar(page), ukuran);
    await ctx.close();
  }
});

test('pemutusan: surat peringatan, pihak & alasan, ditetapkan direktur, lalu dibatalkan', { skip: lewati }, async () => {
  for (const [ukuran, viewport] of UKURAN) {
    const id = await proyekKontrak('Saluran Irigasi ' + ukuran);
    const ctx = await browser.newContext({ viewport });
    const page = await halamanMasuk(ctx, prog, sesi);
    const kirim = catat(page, 'putus.simpan');
    await bukaKontrak(page, id);
    const kartu = page.locator('#kartu-putus');
    await kartu.waitFor();
    assert.equal(await terbuka(page, '#kartu-putus'), false);
    assert.equal(await kartu.locator('summary .lencana').count(), 0);
    await kartu.locator('summary').click();
    assert.deepEqual(await kartu.locator('.tombol-putus button').allInnerTexts(), ['+ Surat peringatan', 'Pihak & alasan']);
    const posisi = () => kartu.locator('#tabel-posisi tr').evaluateAll((tr) => tr.map((r) => [...r.cells].map((c) => c.innerText)));
    assert.deepEqual(await posisi(), [
      ['Nilai kontrak', 'Rp 804.750.000'], ['Prestasi sudah ditagih (bruto)', 'Rp 0'], ['Sudah diterima', 'Rp 0'],
      ['Belum dibayar', 'Rp 0'], ['Sisa uang muka (dilunasi, 44.2b)', 'Rp 0'], ['Retensi ditahan', 'Rp 0'],
      ['Jaminan pelaksanaan', 'Rp 36.250.000'],
      ['Jaminan dicairkan', '—'],
    ]);

    await page.click('#putus-surat');
    let dlg = page.locator('.dialog', { hasText: 'Surat peringatan' });
    assert.equal(await dlg.locator('[name=tanggal]').inputValue(), await page.evaluate(() => globalThis.KESTROVA.hariIni10()));
    await dlg.locator('[name=nomor]').fill('SP-1/PPK/2025');
    await dlg.locator('[name=tanggal]').fill('2025-01-06');
    await dlg.locator('[name=isi]').fill('deviasi −12% (kontrak kritis)');
    await dlg.locator('button:has-text("Simpan")').click();
    await page.locator('#kartu-putus summary .lencana', { hasText: 'Proses' }).waitFor();
    assert.equal(await terbuka(page, '#kartu-putus'), true);
    assert.match(await page.locator('#tabel-putus').innerText(), /Surat peringatan 1\s+SP-1\/PPK\/2025 · 6 Jan 2025 · deviasi −12% \(kontrak kritis\)/);

    await page.click('#putus-pihak');
    dlg = page.locator('.dialog', { hasText: 'Pihak & alasan pemutusan' });
    assert.equal(await dlg.locator('[name=pihak]').inputValue(), 'ppk');
    assert.equal(await dlg.locator('[name=alasan]').inputValue(), 'g');
    await dlg.locator('[name=alasan]').selectOption('e');
    await dlg.locator('[name=beritahu_nomor]').fill('PB-2/PPK/2025');
    await dlg.locator('[name=beritahu_tanggal]').fill('2025-02-03');
    await dlg.locator('button:has-text("Simpan")').click();
    await page.locator('#kartu-putus .peringatan', { hasText: 'Alasan 44.1e mensyaratkan 3 surat peringatan kontrak kritis berturut-turut; baru 1 tercatat.' }).waitFor();
    assert.ok(!('catatan' in kirim.at(-1)));
    assert.match(await page.locator('#tabel-putus').innerText(),
      /Pihak \/ alasan\s+PPK — Gagal memperbaiki kinerja setelah 3 surat peringatan kontrak kritis berturut-turut \(44\.1e\)/);
    assert.match(await page.locator('#tabel-putus').innerText(), /Pemberitahuan\s+PB-2\/PPK\/2025 · 3 Feb 2025/);

    // A date before the notice: the form stays open with the reason.
    await page.click('#putus-tetapkan');
    dlg = page.locator('.dialog', { hasText: 'Tetapkan pemutusan kontrak' });
    await dlg.locator('[name=putus_nomor]').fill('PK-3/PPK/2025');
    await dlg.locator('[name=putus_tanggal]').fill('2025-02-01');
    await dlg.locator('[name=jaminan_cair]').fill('1.500.000');
    await dlg.locator('button:has-text("Tetapkan")').click();
    await dlg.locator('.galat-form', { hasText: 'Tanggal pemutusan sebelum tanggal pemberitahuan.' }).waitFor();
    await dlg.locator('[name=putus_tanggal]').fill('2025-02-20');
    await dlg.locator('button:has-text("Tetapkan")').click();
    await page.locator('#kartu-putus summary .lencana', { hasText: 'Kontrak diputus' }).waitFor();
    assert.deepEqual(await page.locator('#putus-akibat li').allInnerTexts(), [
      'Jaminan pelaksanaan dicairkan (44.2a)', 'Sisa uang muka dilunasi / jaminan uang muka dicairkan (44.2b)',
      'Denda dibayar (44.2c)', 'Sanksi daftar hitam (44.2d)']);
    assert.deepEqual((await posisi()).at(-1), ['Jaminan dicairkan', 'Rp 1.500.000']);
    assert.equal((await posisi())[0][1], 'Rp 804.750.000');
    assert.match(await page.locator('#tabel-putus').innerText(), /Surat pemutusan\s+PK-3\/PPK\/2025 · 20 Feb 2025/);
    assert.match(await page.locator('#putus-keterangan').innerText(), /^SSUK 43\.5: PPK membayar prestasi/);
    assert.deepEqual(await kartu.locator('.tombol-putus button').allInnerTexts(), ['Batalkan catatan']);
    assert.equal((await panggil(prog, 'cco.buat', { proyek_id: id }, sesi)).galat, KUNCI);
    assert.ok(await tidakMelebar(page), ukuran);

    await page.click('#putus-batal');
    dlg = page.locator('.dialog', { hasText: 'Batalkan catatan pemutusan' });
    await dlg.locator('input').fill('Penyedia memperbaiki kinerja');
    await dlg.locator('button:has-text("Simpan")').click();
    await page.locator('#kartu-putus summary .lencana').waitFor({ state: 'detached' });
    assert.equal(await terbuka(page, '#kartu-putus'), false);
    assert.notEqual((await panggil(prog, 'cco.buat', { proyek_id: id }, sesi)).galat, KUNCI);
    assert.equal((await op('putus.baca', { proyek_id: id })).putus.catatan, 'Dibatalkan: Penyedia memperbaiki kinerja');
    assert.deepEqual(kirim.map((a) => a.aksi), ['peringatan', 'simpan', 'tetapkan', 'tetapkan', 'batal']);
    await ctx.close();
  }
});

test('kartu hanya pada proyek kontrak untuk pengguna dengan hak lihat termin', { skip: lewati }, async () => {
  const kontrak = await proyekKontrak('Gedung Sekolah Dasar');
  const tender = await proyekKontrak('Pasar Desa (penawaran)', false);
  await op('putus.simpan', { proyek_id: kontrak, aksi: 'simpan', alasan: 'g' });
  // The admin role without any right on bills.
  await op('peran.ubah', { peran: 'admin', bagian: 'termin', hak: '' });
  const tanpaTermin = await pengguna('admin1', ['admin'], [kontrak, tender]);
  const lihat = await pengguna('sm1', ['site_manager'], [kontrak, tender]);
  for (const [ukuran, viewport] of UKURAN) {
    for (const [s, id, ada] of [[sesi, tender, false], [tanpaTermin, kontrak, false], [lihat, kontrak, true]]) {
      const ctx = await browser.newContext({ viewport });
      const page = await halamanMasuk(ctx, prog, s);
      const dibaca = catat(page, 'putus.baca');
      await bukaKontrak(page, id);
      if (ada) {
        await page.locator('#kartu-eskalasi').waitFor();
        // Only looking: the record shows, nothing to press or type.
        assert.equal(await page.locator('#kartu-putus summary .lencana').innerText(), 'Proses');
        assert.equal(await page.locator('#kontrak-kartu button').count(), 0);
        assert.equal(await page.locator('#kontrak-kartu input').count(), 0);
      } else {
        await tenang(page);
        assert.equal(await page.locator('#kartu-putus, #kartu-eskalasi').count(), 0, ukuran + ' ' + id);
        assert.equal(dibaca.length, 0);
      }
      await ctx.close();
    }
  }
});
