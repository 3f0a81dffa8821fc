#!/usr/bin/env bash
# Makes the import samples with a real spreadsheet program from the .fods
# sources beside this script, so that the import tests read what users'
# programs write: boq-nomor (a bill of quantities with its column-number
# row under the header and a cell of two lines) as .xlsx, .ods, CSV and
# "Unicode text"; rap-total (a budget with the cost kinds and their totals)
# as .xlsx; boq-halaman (two pages, the header repeated, a hidden row) as
# .xlsx, .xls, .ods and CSV; besi-gabung (a rebar schedule whose element name and count are
# merged over the block's rows) as .ods and .xlsx; boq-dua-baris (price
# titles on the row above the header row) as PDF. Run once by hand (needs
# libreoffice-calc and iconv); the results are committed and the build
# never runs this.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
lo() {  # filter, files
  local f=$1
  shift
  soffice --headless -env:UserInstallation=file://$tmp/profil --convert-to "$f" --outdir "$tmp" "$@" >/dev/null 2>&1
}

lo "xlsx:Calc MS Excel 2007 XML" boq-nomor.fods rap-total.fods besi-gabung.fods
lo ods:calc8 boq-nomor.fods besi-gabung.fods
cp "$tmp"/boq-nomor.xlsx "$tmp"/rap-total.xlsx "$tmp"/besi-gabung.xlsx "$tmp"/boq-nomor.ods "$tmp"/besi-gabung.ods .
# CSV as the Text CSV filter saves it: ";" between fields, '"' around
# texts, UTF-8 (76).
lo "csv:Text - txt - csv (StarCalc):59,34,76,1" boq-nomor.fods
cp "$tmp"/boq-nomor.csv .
# "Unicode" (65535): UTF-16 little-endian with its byte-order mark, tabs
# between fields, as the Unicode text export writes it.
lo "txt:Text - txt - csv (StarCalc):9,34,65535,1" boq-nomor.fods
cp "$tmp"/boq-nomor.txt boq-nomor-unicode.txt
# The same text big-endian: the program saves only the other order, so the
# bytes are turned round, mark included.
{ printf '\xFE\xFF'; tail -c +3 boq-nomor-unicode.txt | iconv -f UTF-16LE -t UTF-16BE; } >boq-nomor-utf16be.csv
# A bill of two printed pages that repeats its header and column numbers
# on the second page and hides the row of a cancelled item, as .xlsx, .xls,
# .ods and CSV (which shows the hidden row like any other).
lo "xlsx:Calc MS Excel 2007 XML" boq-halaman.fods
lo "xls:MS Excel 97" boq-halaman.fods
lo ods:calc8 boq-halaman.fods
lo "csv:Text - txt - csv (StarCalc):59,34,76,1" boq-halaman.fods
cp "$tmp"/boq-halaman.xlsx "$tmp"/boq-halaman.xls "$tmp"/boq-halaman.ods "$tmp"/boq-halaman.csv .
# A bill printed to PDF whose price titles stand on the row above "Volume".
lo pdf boq-dua-baris.fods
cp "$tmp"/boq-dua-baris.pdf .
