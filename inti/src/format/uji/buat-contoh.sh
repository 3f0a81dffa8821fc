#!/usr/bin/env bash
# Makes the reader's sample workbooks with a real spreadsheet program, so
# that the tests read files as users' programs write them: contoh.fods saved
# as .xlsx, .xls and .ods, and a three-sheet workbook (450, 3 and 401 rows)
# as .xlsx. Run once by hand (needs libreoffice-calc); the results are
# committed and the build never runs this.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

lembar() {  # name, rows
  echo "<table:table table:name=\"$1\">"
  for ((i = 1; i <= $2; i++)); do
    echo "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"$i\"/><table:table-cell office:value-type=\"string\"><text:p>$1 baris $i</text:p></table:table-cell></table:table-row>"
  done
  echo "</table:table>"
}
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:body><office:spreadsheet>'
  lembar Satu 450
  lembar Dua 3
  lembar Tiga 401
  echo '</office:spreadsheet></office:body></office:document>'
} >"$tmp/tiga.fods"

ubah() {  # source, extension, filter
  soffice --headless -env:UserInstallation=file://$tmp/profil \
    --convert-to "$2:$3" --outdir "$tmp" "$1" >/dev/null
  cp "$tmp/$(basename "${1%.fods}").$2" .
}
ubah contoh.fods xlsx "Calc MS Excel 2007 XML"
ubah contoh.fods xls "MS Excel 97"
ubah contoh.fods ods calc8
ubah "$tmp/tiga.fods" xlsx "Calc MS Excel 2007 XML"
