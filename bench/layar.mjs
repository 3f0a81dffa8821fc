// Shared pieces of the browser benchmarks: the floor of a drawn table and
// the median of repeated rounds.

// The floor of a page's table: `jumlah` bare rows of `kolom` cells (the
// cell `kolomIsian` holding a number field, none when -1), made with plain
// DOM calls in the open page, appended and measured until painted (ms).
export function lantaiTabel(page, jumlah, kolom, kolomIsian = -1) {
  return page.evaluate(async ([j, k, ki]) => {
    document.querySelectorAll('.lantai-uji').forEach((x) => x.remove());
    await new Promise((ok) => requestAnimationFrame(() => ok()));
    const mulai = performance.now();
    const tb = document.createElement('tbody');
    for (let i = 0; i < j; i++) {
      const tr = document.createElement('tr');
      for (let c = 0; c < k; c++) {
        const td = document.createElement('td');
        if (c === ki) { const inp = document.createElement('input'); inp.className = 'isian pendek'; inp.value = String(i % 97) + ',125'; td.append(inp); } else td.textContent = String(i * k + c);
        tr.append(td);
      }
      tb.append(tr);
    }
    const t = document.createElement('table');
    t.className = 'tbl lantai-uji';
    t.append(tb);
    document.querySelector('#utama').append(t);
    await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => ok())));
    return performance.now() - mulai;
  }, [jumlah, kolom, kolomIsian]);
}

// One warm-up round of `f`, then `ulang` measured rounds: median, min, max.
export async function ukurUlang(ulang, f) {
  await f();
  const w = [];
  for (let i = 0; i < ulang; i++) w.push(await f());
  const s = [...w].sort((p, q) => p - q);
  return { med: s[Math.floor(s.length / 2)], min: s[0], max: s[s.length - 1] };
}
