// Pictures of "Membuka file .kestrova": an earlier-version house estimate
// whose total matches, and a road estimate of Kestrova RAB whose total
// differs, each chosen through the project list's button.
import { berkasLama, berkasRab3, dokumenLama, TOTAL_LAMA } from '../berkas-kestrova.mjs';

export default async function ({ page, op, foto }) {
  const dbv = (await op('info', {})).sektor.find((s) => s.id === 'ck').pustaka;
  const buka = async (nama, buffer, judul) => {
    await page.evaluate(() => { location.hash = '#/'; });
    await page.locator('#daftar-proyek').waitFor();
    const pemilih = page.waitForEvent('filechooser');
    await page.getByRole('button', { name: 'Buka file .kestrova…' }).first().click();
    await (await pemilih).setFiles({ name: nama, mimeType: 'application/octet-stream', buffer });
    await page.getByRole('heading', { name: judul }).waitFor();
  };
  const tutup = async () => {
    await page.locator('.dialog').last().locator('.kki button', { hasText: 'Tutup' }).click();
    await page.locator('.dialog').waitFor({ state: 'detached' });
  };

  await buka('rumah-hendra.kestrova', berkasLama(dokumenLama(dbv), [{ id: 'p-2', tot: TOTAL_LAMA }],
    { format: 'kestrova-project', format_version: '1', title: 'RAB Rumah Hendra', app_version: '2.4.1' }),
  'Proyek dibuka dari Kestrova lama');
  await foto('impor-lama.jpg');
  await tutup();

  await buka('jalan-blok-c.kestrova', berkasRab3(), 'Proyek dibuka dari Kestrova Bina Marga');
  await foto('impor-rab3.jpg');
  await tutup();
}
