// A small .xlsx writer for the browser tests: sheets of texts and numbers
// with shared strings, in an uncompressed zip. Enough for an upload that a
// spreadsheet program would read the same way.
const CRC = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();
function crc32(b) {
  let c = 0xffffffff;
  for (const x of b) c = CRC[(c ^ x) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function zip(berkas) {
  const lokal = [], pusat = [];
  let posisi = 0;
  for (const [nama, teks] of berkas) {
    const n = Buffer.from(nama), d = Buffer.from(teks), crc = crc32(d);
    const k = Buffer.alloc(30);
    k.writeUInt32LE(0x04034b50, 0); k.writeUInt16LE(20, 4); k.writeUInt16LE(0x21, 12);
    k.writeUInt32LE(crc, 14); k.writeUInt32LE(d.length, 18); k.writeUInt32LE(d.length, 22); k.writeUInt16LE(n.length, 26);
    const p = Buffer.alloc(46);
    p.writeUInt32LE(0x02014b50, 0); p.writeUInt16LE(20, 4); p.writeUInt16LE(20, 6); p.writeUInt16LE(0x21, 14);
    p.writeUInt32LE(crc, 16); p.writeUInt32LE(d.length, 20); p.writeUInt32LE(d.length, 24); p.writeUInt16LE(n.length, 28);
    p.writeUInt32LE(posisi, 42);
    lokal.push(k, n, d);
    pusat.push(p, n);
    posisi += 30 + n.length + d.length;
  }
  const cd = Buffer.concat(pusat);
  const akhir = Buffer.alloc(22);
  akhir.writeUInt32LE(0x06054b50, 0); akhir.writeUInt16LE(berkas.length, 8); akhir.writeUInt16LE(berkas.length, 10);
  akhir.writeUInt32LE(cd.length, 12); akhir.writeUInt32LE(posisi, 16);
  return Buffer.concat([...lokal, cd, akhir]);
}

const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
const kolom = (i) => (i < 26 ? '' : String.fromCharCode(64 + Math.floor(i / 26))) + String.fromCharCode(65 + (i % 26));
const NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';

// lembar: [[name, rows]], a row a list of texts and numbers ('' or
// undefined leave the cell out).
export function bukuXlsx(lembar) {
  const teks = [], indeks = new Map();
  const ss = (s) => { if (!indeks.has(s)) { indeks.set(s, teks.length); teks.push(s); } return indeks.get(s); };
  const sheets = lembar.map(([, baris]) => `<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="${NS}"><sheetData>` +
    baris.map((r, i) => `<row r="${i + 1}">` + r.map((v, j) => {
      if (v === '' || v === undefined || v === null) return '';
      const ref = kolom(j) + (i + 1);
      return typeof v === 'number' ? `<c r="${ref}"><v>${v}</v></c>` : `<c r="${ref}" t="s"><v>${ss(v)}</v></c>`;
    }).join('') + '</row>').join('') + '</sheetData></worksheet>');
  const berkas = [
    ['[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' +
      sheets.map((_, i) => `<Override PartName="/xl/worksheets/sheet${i + 1}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>`).join('') +
      '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>'],
    ['_rels/.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>'],
    ['xl/workbook.xml', `<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="${NS}" xmlns:r="${R}"><sheets>` +
      lembar.map(([nama], i) => `<sheet name="${esc(nama)}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`).join('') + '</sheets></workbook>'],
    ['xl/_rels/workbook.xml.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      sheets.map((_, i) => `<Relationship Id="rId${i + 1}" Type="${R}/worksheet" Target="worksheets/sheet${i + 1}.xml"/>`).join('') +
      `<Relationship Id="rId${sheets.length + 1}" Type="${R}/sharedStrings" Target="sharedStrings.xml"/></Relationships>`],
    ...sheets.map((s, i) => [`xl/worksheets/sheet${i + 1}.xml`, s]),
  ];
  berkas.push(['xl/sharedStrings.xml', `<?xml version="1.0" encoding="UTF-8"?><sst xmlns="${NS}" count="${teks.length}" uniqueCount="${teks.length}">` +
    teks.map((t) => `<si><t xml:space="preserve">${esc(t)}</t></si>`).join('') + '</sst>']);
  return zip(berkas);
}
