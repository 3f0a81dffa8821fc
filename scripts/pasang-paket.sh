#!/usr/bin/env bash
# Installs what building and testing need, only when something is missing,
# so that `make run` and `make test` work on a fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")/.."

# What building the program needs (`make run`); with "uji" also what only
# the tests need, so that a first `make run` does not wait for a second
# compiler it never uses.
paket=(build-essential cmake ninja-build pkg-config ccache git
  libsqlite3-dev nlohmann-json3-dev libcpp-httplib-dev libargon2-dev libsodium-dev
  libpcre2-dev libicu-dev zlib1g-dev libzip-dev libexpat1-dev libfreexl-dev
  # The HTTP server: Asio's event loop and Beast's request parser (headers only).
  libboost-dev
  # HTTPS on the office listener and to the office server.
  libssl-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libgtest-dev libgmock-dev
  unzip
  # The program carries its manual as a PDF, which the build prints with
  # headless Chromium: without it the program cannot be built at all.
  chromium)
if [ "${1:-}" = uji ]; then
  paket+=(
    # The spreadsheet reader's fuzz target: clang with its libFuzzer.
    clang-16 libclang-rt-16-dev
    # The browser tests make their project files with the sqlite3 shell.
    sqlite3
    # The screens' icon buttons (🗑 and the like) need a colour emoji font.
    fonts-noto-color-emoji
    # The office test trusts the program's authority in a browser profile
    # of its own, as a device that installed it does (NSS's certutil).
    libnss3-tools
    # The CSV files the program writes are opened in LibreOffice to show
    # that no separator makes a formula of a text.
    libreoffice-calc)
fi

kurang=()
for p in "${paket[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || kurang+=("$p")
done
# Node.js may come from elsewhere than Debian (with npm of its own, which
# conflicts with Debian's npm package): only ask Debian when it is missing.
command -v node >/dev/null 2>&1 || kurang+=(nodejs)
command -v npm >/dev/null 2>&1 || kurang+=(npm)
if ((${#kurang[@]})); then
  echo "memasang: ${kurang[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${kurang[@]}"
fi

# The web client's npm packages (PDF.js, the browser test driver), once.
if [ -f package-lock.json ]; then
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund
  fi
fi
