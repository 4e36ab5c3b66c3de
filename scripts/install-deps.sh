#!/usr/bin/env bash
# Installs every system package the build, the app and the tests need, on
# Debian 12. Installs only what is missing, so running it twice is harmless.
# With --test-tools it installs instead the programs the export tests open
# the exported files with (a test-only set, without recommended packages).
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang clang-format clang-tidy libclang-rt-14-dev
  libsqlite3-dev nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libbrotli-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth webkit2gtk-driver xdotool
  fonts-noto-color-emoji fonts-inter
  python3 openssl ca-certificates
  nodejs npm
)

# The readers of exported files: epubcheck (with a Java runtime), LibreOffice
# Writer (DOCX to PDF), pdftotext and pandoc. About 130 MiB to download.
if [ "${1:-}" = "--test-tools" ]; then
  packages=(epubcheck default-jre-headless libreoffice-writer-nogui pandoc poppler-utils)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

# Node and npm may come with the machine rather than from Debian's packages.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  kept=()
  for package in "${missing[@]}"; do
    [[ "$package" == nodejs || "$package" == npm ]] || kept+=("$package")
  done
  missing=("${kept[@]}")
fi

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "install-deps: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
