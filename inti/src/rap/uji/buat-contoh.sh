#!/usr/bin/env bash
# Makes the reader's sample workbooks from contoh.fods with a real
# spreadsheet program, so that the tests read files as users' programs
# write them. Run once by hand (needs libreoffice-calc); the results are
# committed and the build never runs this.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for jenis in xlsx:"Calc MS Excel 2007 XML" xls:"MS Excel 97" ods:calc8; do
  ext=${jenis%%:*} filter=${jenis#*:}
  soffice --headless -env:UserInstallation=file://$tmp/profil \
    --convert-to "$ext:$filter" --outdir "$tmp" contoh.fods >/dev/null
  cp "$tmp/contoh.$ext" "contoh.$ext"
done
