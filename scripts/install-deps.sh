#!/usr/bin/env bash
# Installs what building, running and testing empreinte needs on Debian 12 or Ubuntu, and
# generates the locales the tests switch to (with --windows: what its Windows tests need). Only what is missing is installed or generated;
# sudo is used when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-qpa-plugins libgl-dev
  libxcb1-dev libx11-dev
  libssl-dev libgtest-dev
  fonts-liberation2 qt6-translations-l10n
  coreutils openssl bc time
  desktop-file-utils appstream shared-mime-info
  xvfb xauth dbus at-spi2-core python3-pyatspi
  weston qt6-wayland lintian man-db
  locales libc-l10n
)

# The system's error texts are tested in English, in French and in French written in Latin-1.
locales=(fr_FR.UTF-8 fr_FR.ISO-8859-1)

# --windows: what scripts/test-windows.sh needs instead, to cross-build the digest core for
# Windows and run its tests under wine (GoogleTest from its sources, libgcrypt as the oracle).
if [ "${1:-}" = --windows ]; then
  packages=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
            googletest libgcrypt-mingw-w64-dev xvfb xauth nsis zip)
  locales=()
fi

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# locale -a writes fr_FR.utf8 and fr_FR.iso88591: compare without case, dashes or dots.
normalised() { tr '[:upper:]' '[:lower:]' | tr -d '.-'; }
available=$(locale -a 2>/dev/null | normalised)
for name in "${locales[@]}"; do
  grep -qx "$(normalised <<<"$name")" <<<"$available" && continue
  "${sudo[@]}" localedef -i "${name%%.*}" -f "${name#*.}" "$name"
done
