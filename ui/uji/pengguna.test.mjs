// The users-and-roles page, its settings tabs and the diagnosis page against
// the real program. Project creation is not in this version of the server, so
// the one project trail below is answered through page.route; everything
// else talks to the program itself.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { alasanLewati, portBebas, mulaiProgram, bukaBrowser, panggil, siapkanPemilik, halamanMasuk, ke, pesanTampil, tenang, tungguOp } from './bantu.mjs';

// These screens need the real operations; the stand-in server has only the account ones.
const lewati = alasanLewati || (process.env.KESTROVA_UJI_TIRUAN ? 'butuh program yang sebenarnya' : false);
let prog, browser, sesi;
before(async () => {
  if (lewati) return;
  prog = await mulaiProgram();
  browser = await bukaBrowser();
  sesi = (await siapkanPemilik(prog)).sesi;
});
after(async () => { await browser?.close(); await prog?.berhenti(); });


// The rows of a table as text, read in one look once the table has them:
// these pages are drawn anew (with "Memuat…" meanwhile) whenever the
// workspace trail grows, by this page's own change or a sign-in elsewhere,
// and on a busy machine a read in two steps can fall into the redraw.
async function teksBaris(page, sel) {
  const h = await page.waitForFunction((s) => {
    const r = [...document.querySelectorAll(s)];
    return r.length ? r.map((x) => x.innerText) : null;
  }, sel);
  return h.jsonValue();
}

test('pengguna baru dengan peran, hak peran diubah, dan jejak perubahannya', { skip: lewati }, async () => {
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, '#/pengguna');
  await page.locator('#tabel-pengguna tr[data-login=direktur]', { hasText: 'Direktur' }).waitFor();

  // Without a role the server refuses; the dialog keeps what was typed.
  await page.click('button:has-text("Tambah pengguna")');
  const dlg = page.locator('.dialog');
  await dlg.locator('input[name=nama]').fill('Sari Wulandari');
  await dlg.locator('input[name=login]').fill('Sari');
  await dlg.locator('input[name=sandi]').fill('sandi-sari-1');
  await dlg.locator('button:has-text("Simpan")').click();
  await dlg.locator('.galat-form', { hasText: 'Pilih minimal satu peran.' }).waitFor();
  assert.equal(await dlg.locator('input[name=nama]').inputValue(), 'Sari Wulandari');

  await dlg.locator('input[data-peran=site_manager]').check();
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator('#tabel-pengguna tr[data-login=sari]', { hasText: 'Site manager' }).waitFor();
  const sari = (await panggil(prog, 'pengguna.daftar', {}, sesi)).hasil.find((u) => u.login === 'sari');
  assert.deepEqual([sari.nama, sari.peran, sari.aktif], ['Sari Wulandari', ['site_manager'], true]);
  // The new account signs in with the password given here.
  assert.equal((await panggil(prog, 'sesi.masuk', { login: 'sari', sandi: 'sandi-sari-1' })).status, 200);

  // Editing without a new password keeps the password; deactivating shows.
  await page.click('#tabel-pengguna tr[data-login=sari] button:has-text("Ubah")');
  await dlg.locator('input[name=aktif]').uncheck();
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator('#tabel-pengguna tr[data-login=sari]', { hasText: 'Nonaktif' }).waitFor();

  // A right ticked in the matrix is stored at once.
  await page.click('.tab-bar a:has-text("Peran & hak")');
  const poS = page.locator('input[data-hak="logistik/po/S"]');
  await poS.waitFor();
  assert.equal(await poS.isChecked(), false);
  await poS.check();
  await pesanTampil(page, 'Hak peran disimpan.');
  assert.equal((await panggil(prog, 'peran.daftar', {}, sesi)).hasil.hak.logistik.po, 'LIS');

  // Taking the last user-manager right away is refused and the box springs back.
  const kelola = page.locator('input[data-hak="direktur/pengguna/I"]');
  // A plain click: the box may spring back before a state check could see it.
  await kelola.click();
  await pesanTampil(page, 'Harus tetap ada minimal satu pengguna aktif yang bisa mengelola pengguna');
  await page.waitForFunction(() => document.querySelector('input[data-hak="direktur/pengguna/I"]')?.checked);
  assert.equal((await panggil(prog, 'peran.daftar', {}, sesi)).hasil.hak.direktur.pengguna, 'LI');

  // The workspace trail names the changes in words, password masked.
  await ke(page, '#/pengguna/jejak');
  const jejak = page.locator('#tabel-jejak tbody');
  await jejak.locator('tr', { hasText: 'Mengubah hak peran' }).first().waitFor();
  const teks = (await teksBaris(page, '#tabel-jejak tbody tr')).join('\n');
  assert.match(teks, /Menyimpan pengguna/);
  assert.match(teks, /sandi: •••/);
  assert.doesNotMatch(teks, /sandi-sari-1/);
  assert.doesNotMatch(teks, /peran\.ubah/);

  // A project's trail (project creation is not in this server yet: answered here).
  await page.route('**/api/jejak.daftar', async (route) => {
    const a = JSON.parse(route.request().postData() || '{}');
    if (!a.proyek) return route.fallback();
    assert.equal(a.proyek, 'p-uji-1');
    return route.fulfill({
      contentType: 'application/json', body: JSON.stringify({
        hasil: [
          { waktu: '1797311601706', pengguna: 'Sari Wulandari', operasi: 'item.ubah', proyek_id: 'p-uji-1', proyek: 'Gedung <b>Uji</b>', data: { id: 'i1', volume: 2 }, sebelum: null },
          { waktu: '1797311600000', pengguna: 'Budi Santoso', operasi: 'operasi.baru', proyek_id: 'p-uji-1', proyek: 'Gedung <b>Uji</b>', data: {}, sebelum: null },
        ],
      }),
    });
  });
  await ke(page, '#/pengguna/jejak/p-uji-1');
  await page.locator('h1', { hasText: 'Jejak perubahan — Gedung <b>Uji</b>' }).waitFor();
  // innerText of a row not yet shown has no tabs between its cells: wait
  // until the table is on screen.
  await page.locator('#tabel-jejak tbody tr').first().waitFor({ state: 'visible' });
  const rows = await teksBaris(page, '#tabel-jejak tbody tr');
  assert.match(rows[0], /Sari Wulandari\tMengubah pekerjaan\tid: i1 · volume: 2/);
  assert.match(rows[1], /operasi\.baru/); // no label: the operation's own name
  assert.equal(await page.locator('#tabel-jejak b').count(), 0);
  await ctx.close();
});

test('batas otoritas: tambah, ubah, hapus', { skip: lewati }, async () => {
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, '#/pengguna/otoritas');
  await page.locator('#tabel-otoritas', { hasText: 'Belum ada batas otoritas' }).waitFor();
  const dlg = page.locator('.dialog');

  await page.click('button:has-text("Tambah aturan")');
  await dlg.locator('select[name=jenis]').selectOption('po');
  await dlg.locator('select[name=peran]').selectOption('pm');
  await dlg.locator('input[name=nilai]').fill('0');
  await dlg.locator('button:has-text("Simpan")').click();
  await dlg.locator('.galat-form', { hasText: 'Batas nilai harus lebih dari 0' }).waitFor();
  await dlg.locator('input[name=nilai]').fill('50.000.000');
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator('#tabel-otoritas tr', { hasText: 'Manajer proyek (PM)' }).filter({ hasText: 'Rp 50.000.000' }).waitFor();

  await page.click('button:has-text("Tambah aturan")');
  await dlg.locator('select[name=jenis]').selectOption('po');
  await dlg.locator('select[name=peran]').selectOption('direktur');
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator('#tabel-otoritas tr', { hasText: 'Direktur' }).filter({ hasText: 'Tanpa batas' }).waitFor();
  // Within a kind, limited rules come first.
  const isi = await teksBaris(page, '#tabel-otoritas tbody tr');
  assert.deepEqual(isi.map((r) => r.split('\t').slice(0, 3).join(' | ')),
    ['Pembelian / PO | Manajer proyek (PM) | Rp 50.000.000', 'Pembelian / PO | Direktur | Tanpa batas']);

  await page.click('#tabel-otoritas tr:has-text("Manajer proyek") button:has-text("Ubah")');
  assert.equal(await dlg.locator('input[name=nilai]').inputValue(), '50000000');
  await dlg.locator('input[name=nilai]').fill('75000000');
  await dlg.locator('button:has-text("Simpan")').click();
  await page.locator('#tabel-otoritas tr', { hasText: 'Rp 75.000.000' }).waitFor();
  assert.equal((await panggil(prog, 'otoritas.daftar', {}, sesi)).hasil.length, 2);

  await page.click('#tabel-otoritas tr:has-text("Direktur") button:has-text("Hapus")');
  await dlg.locator('button.bahaya:has-text("Hapus")').click();
  await pesanTampil(page, 'Aturan dihapus.');
  await page.waitForFunction(() => document.querySelectorAll('#tabel-otoritas tbody tr').length === 1);
  assert.deepEqual((await panggil(prog, 'otoritas.daftar', {}, sesi)).hasil.map((a) => [a.peran, a.maks]), [['pm', 75000000]]);
  await ctx.close();
});

test('server kantor: status, menyalakan, port ditolak, mematikan', { skip: lewati }, async () => {
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, '#/pengguna/server');
  const kartu = page.locator('#status-server');
  await kartu.locator('.lencana', { hasText: 'Mati' }).waitFor();
  assert.equal(await kartu.locator('input[name=port]').inputValue(), '8787');

  await kartu.locator('input[name=kantor]').check();
  await kartu.locator('input[name=port]').fill('80');
  await kartu.locator('button:has-text("Simpan")').click();
  await pesanTampil(page, 'Port harus antara 1024 dan 65535.');
  assert.equal((await panggil(prog, 'server.status', {}, sesi)).hasil.kantor, false);

  const port = String(await portBebas());
  await kartu.locator('input[name=port]').fill(port);
  await kartu.locator('button:has-text("Simpan")').click();
  await page.locator('#status-server .lencana', { hasText: 'Menyala' }).waitFor();
  const st = (await panggil(prog, 'server.status', {}, sesi)).hasil;
  assert.deepEqual([st.kantor, st.port], [true, Number(port)]);
  // Each address the server reports is shown; those it cannot use with
  // their reason; with none at all, the warning.
  for (const a of st.alamat) await page.locator('.daftar-alamat code', { hasText: a }).waitFor();
  for (const a of st.alamat_tak_berlaku) await page.locator('#alamat-tak-berlaku li', { hasText: a.alamat }).waitFor();
  if (!st.alamat.length && !st.alamat_tak_berlaku.length) await page.locator('#status-server .peringatan').waitFor();
  else assert.equal(await page.locator('#status-server .peringatan', { hasText: 'belum punya alamat' }).count(), 0);
  // Over HTTPS: the certificate's fingerprint, to compare on each device.
  assert.equal(await page.locator('#sidik-jari').innerText(), st.sidik_jari);
  // The proxy whose forwarding header is believed: an IP address or none.
  assert.equal(await page.locator('#status-server input[name=proksi]').inputValue(), '');
  await page.locator('#status-server input[name=proksi]').fill('proksi.kantor');
  await page.locator('#status-server button:has-text("Simpan")').click();
  await pesanTampil(page, 'Alamat proksi harus alamat IP komputer proksinya, misalnya 127.0.0.1 atau 192.168.1.5, atau dikosongkan.');
  await page.locator('#status-server input[name=proksi]').fill(' 127.0.0.1 ');
  const simpan = await tungguOp(page, 'server.atur', () => page.locator('#status-server button:has-text("Simpan")').click());
  assert.equal((await simpan.json()).hasil.proksi, '127.0.0.1');
  await pesanTampil(page, 'Mode server kantor menyala.');
  assert.equal((await panggil(prog, 'server.status', {}, sesi)).hasil.proksi, '127.0.0.1');
  await page.locator('#status-server input[name=proksi][value="127.0.0.1"]').waitFor();

  await page.locator('#status-server input[name=kantor]').uncheck();
  await page.locator('#status-server button:has-text("Simpan")').click();
  await page.locator('#status-server .lencana', { hasText: 'Mati' }).waitFor();
  assert.equal((await panggil(prog, 'server.status', {}, sesi)).hasil.kantor, false);
  await ctx.close();
});

test('cadangan: buat, tampil, pulihkan dari berkas setelah konfirmasi', { skip: lewati }, async () => {
  const ctx = await browser.newContext();
  const page = await halamanMasuk(ctx, prog, sesi);
  await ke(page, '#/pengguna/cadangan');
  await page.locator('#tabel-cadangan', { hasText: 'Belum ada cadangan' }).waitFor();

  await page.click('button:has-text("Buat cadangan sekarang")');
  const baru = page.locator('#cadangan-baru tbody tr');
  await baru.first().waitFor();
  const nama = (await baru.first().locator('td').first().innerText()).split('\n');
  assert.match(nama[0], /^Cadangan-Kestrova-ERP-\d{8}-\d{6}(-\d+)?\.db$/);
  assert.ok(existsSync(nama[1]), 'berkas cadangan ada di disk: ' + nama[1]);

  // Something made after the backup, to see the restore take it away.
  const r = await panggil(prog, 'otoritas.simpan', { jenis: 'kas', peran: 'keuangan', maks: 1000 }, sesi);
  assert.equal(r.status, 200);

  // Cancelling the confirmation changes nothing.
  await page.locator('input[type=file]').setInputFiles(nama[1]);
  const dlg = page.locator('.dialog');
  await dlg.locator('h2', { hasText: 'Pulihkan cadangan' }).waitFor();
  await dlg.locator('button:has-text("Batal")').click();
  assert.ok((await panggil(prog, 'otoritas.daftar', {}, sesi)).hasil.some((a) => a.id === r.hasil.id));

  await page.locator('input[type=file]').setInputFiles(nama[1]);
  await dlg.locator('button:has-text("Pulihkan")').click();
  await dlg.locator('h2', { hasText: 'Cadangan dipulihkan' }).waitFor();
  assert.match(await dlg.innerText(), /sebelum-pulihkan-/);
  await dlg.locator('button:has-text("Mengerti")').click();
  await page.getByRole('heading', { name: 'Masuk' }).waitFor();
  const masuk = await panggil(prog, 'sesi.masuk', { login: 'direktur', sandi: 'rahasia123' });
  sesi = masuk.hasil.sesi;
  assert.ok(!(await panggil(prog, 'otoritas.daftar', {}, sesi)).hasil.some((a) => a.id === r.hasil.id));

  // The safety copy is listed in the backup folder.
  await page.fill('input[name=login]', 'direktur');
  await page.fill('input[name=sandi]', 'rahasia123');
  await page.click('button:has-text("Masuk")');
  await page.locator('.chip-pengguna').waitFor();
  await ke(page, '#/pengguna/cadangan');
  await page.locator('#tabel-cadangan tr', { hasText: /^sebelum-pulihkan-\d{8}-\d{6}/ }).waitFor();
  await ctx.close();
});

test('tab pengaturan hanya di jendela program; diagnosa tanpa masuk', { skip: lewati }, async () => {
  // A browser on another computer reaches the office-server listener, without
  // the desktop token: users and roles, but no settings tabs.
  const port = await portBebas();
  assert.equal((await panggil(prog, 'server.atur', { kantor: true, port }, sesi)).status, 200);
  const lan = 'https://127.0.0.1:' + port;
  // A browser that has passed the certificate warning once.
  const ctx = await browser.newContext({ ignoreHTTPSErrors: true });
  const page = await ctx.newPage();
  await page.goto(lan + '/');
  await page.getByRole('heading', { name: 'Masuk' }).waitFor();
  await page.evaluate((s) => sessionStorage.setItem('erp-sesi', s), sesi);
  await page.goto(lan + '/#/pengguna/cadangan');
  await page.reload();
  await page.locator('#tabel-pengguna').waitFor();
  assert.equal(page.url(), lan + '/#/pengguna/pengguna');
  assert.deepEqual(await page.locator('.tab-bar a').allInnerTexts(), ['Pengguna', 'Peran & hak', 'Batas otoritas']);
  // Its diagnosis shows this device and says the server part needs the program's window.
  await ke(page, '#/diagnosa');
  await page.locator('#diag-server', { hasText: 'hanya bisa dibuka dari jendela program' }).waitFor();
  await page.locator('#diag-klien', { hasText: 'peramban (komputer lain atau HP)' }).waitFor();
  await ctx.close();
  assert.equal((await panggil(prog, 'server.atur', { kantor: false }, sesi)).status, 200);

  // The program's own window, nobody signed in, opened straight at the address.
  const ctx2 = await browser.newContext();
  const p2 = await ctx2.newPage();
  await p2.goto(prog.url);
  await p2.getByRole('heading', { name: 'Masuk' }).waitFor();
  await p2.goto(prog.asal + '/#/diagnosa');
  const server = p2.locator('#diag-server');
  await server.locator('li', { hasText: 'Versi program: 1.1.0, skema database' }).waitFor();
  const isi = await server.innerText();
  // The marks follow the server's own findings.
  const lap = (await panggil(prog, 'desktop.diagnosa', {})).hasil;
  assert.ok(isi.includes((lap.unduhan.ok ? '✓' : '✗') + 'Folder Unduhan: ' + lap.unduhan.pesan), isi);
  assert.ok(isi.includes('✓Database: '), isi);
  assert.match(isi, /Server kantor: mati/);
  assert.match(isi, /0 proyek/);
  assert.match(await p2.locator('#diag-klien').innerText(), /Masuk sebagai: belum masuk/);
  assert.equal(await p2.locator('#menu-pengguna').innerHTML(), '');
  await ctx2.close();
});

test('peran sendiri diubah orang lain: hak dibaca lagi tanpa muat ulang (390 px)', { skip: lewati }, async () => {
  const op = async (nama, args, s = sesi) => {
    const r = await panggil(prog, nama, args, s);
    assert.ok(!r.galat, nama + ': ' + r.galat);
    return r.hasil;
  };
  const { id } = await op('pengguna.simpan', { nama: 'Tari Logistik', login: 'tari', sandi: 'sandi-tari-1', peran: ['logistik'], proyek: [] });
  const masuk = await op('sesi.masuk', { login: 'tari', sandi: 'sandi-tari-1' }, '');
  assert.equal((masuk.pengguna.hak.kas || '').includes('L'), false);
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await halamanMasuk(ctx, prog, masuk.sesi);
  await page.locator('#menu-pengguna .kepala', { hasText: 'Logistik' }).waitFor({ state: 'attached' });
  assert.equal(await page.locator('#menu-pengguna a[href="#/akuntansi"]').count(), 0);
  // The page's first look at the workspace notes how her account stands:
  // a change made before that look would be where it starts, not a change.
  await tenang(page);
  // The director gives her the finance role from another computer.
  await op('pengguna.simpan', { id, nama: 'Tari Logistik', login: 'tari', aktif: true, peran: ['logistik', 'keuangan'], proyek: [] });
  await pesanTampil(page, 'Peran atau hak akses Anda baru saja diubah. Layar diperbarui.');
  await page.locator('#menu-pengguna a[href="#/akuntansi"]').waitFor({ state: 'attached' });
  assert.match(await page.locator('#menu-pengguna .kepala').textContent(), /keuangan/i);
  // Taken away again, the entry goes.
  await op('pengguna.simpan', { id, nama: 'Tari Logistik', login: 'tari', aktif: true, peran: ['logistik'], proyek: [] });
  await page.locator('#menu-pengguna a[href="#/akuntansi"]').waitFor({ state: 'detached' });
  await ctx.close();
});
