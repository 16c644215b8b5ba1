#!/usr/bin/env bash
# Installs what empreinte needs on Debian 12 or 13, or Ubuntu; only what is missing is installed,
# through sudo when not root. Without root or sudo it prints the command to run as root and
# exits with 2.
# Usage: install-deps.sh [--program | --windows | --fuzz]
#   (nothing)  building, running and testing it, and the locales the tests switch to
#   --program  building and running the program alone (scripts/run.sh)
#   --windows  cross-building the digest core for Windows and testing it under wine
#   --fuzz     clang and its libFuzzer runtime (scripts/fuzz.sh)
set -euo pipefail
mode=${1:-}

# Building and running the program. The offscreen platform starts it without a display.
program=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libxcb1-dev libx11-dev libssl-dev libgcrypt20-dev
  fonts-liberation2 qt6-translations-l10n qt6-wayland
)
# Building and running the tests and benchmarks besides: gpgv and sqv are the signatures'
# oracles, debian-keyring and archlinux-keyring hold the real signing keys the tests read.
packages=(
  "${program[@]}" qt6-base-private-dev
  libgtest-dev
  qt6-gtk-platformtheme gnome-themes-extra
  coreutils openssl bc time
  gpgv sqv gnupg debian-keyring archlinux-keyring
  desktop-file-utils appstream shared-mime-info
  xvfb xauth dbus at-spi2-core python3-pyatspi
  weston xdotool lintian man-db
  locales libc-l10n
)

# The system's error texts are tested in English, in French and in French written in Latin-1.
locales=(fr_FR.UTF-8 fr_FR.ISO-8859-1)

case $mode in
  "") ;;
  --program) packages=("${program[@]}") locales=() ;;
  # GoogleTest from its sources; libgcrypt gives BLAKE2b-512 (CNG has none) and OpenPGP's
  # arithmetic, and is the tests' oracle.
  --windows)
    packages=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
              googletest libgcrypt-mingw-w64-dev libgpg-error-mingw-w64-dev xvfb xauth nsis zip twm)
    locales=() ;;
  # The libFuzzer runtime comes in a package named after clang's version, known once clang is.
  --fuzz) packages=(clang) locales=() ;;
  *) echo "usage: $0 [--program | --windows | --fuzz]" >&2; exit 64 ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
fuzzer_links() {
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null
}

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
# locale -a writes fr_FR.utf8 and fr_FR.iso88591: compare without case, dashes or dots.
normalised() { tr '[:upper:]' '[:lower:]' | tr -d '.-'; }
available=$(locale -a 2>/dev/null | normalised)
absent_locales=()
for name in "${locales[@]}"; do
  grep -qx "$(normalised <<<"$name")" <<<"$available" || absent_locales+=("$name")
done
runtime_missing=false
if [ "$mode" = --fuzz ] && { [ ${#missing[@]} -gt 0 ] || ! fuzzer_links; }; then
  runtime_missing=true
fi
[ ${#missing[@]} -eq 0 ] && [ ${#absent_locales[@]} -eq 0 ] && ! $runtime_missing && exit 0

# The same commands, run here or named for the administrator.
commands=()
apt_install='apt-get install -y -qq --no-install-recommends'
if [ ${#missing[@]} -gt 0 ] || $runtime_missing; then commands+=("apt-get update -qq"); fi
[ ${#missing[@]} -gt 0 ] && commands+=("$apt_install ${missing[*]}")
$runtime_missing && commands+=("$apt_install libclang-rt-\$(clang++ -dumpversion | cut -d. -f1)-dev")
for name in "${absent_locales[@]}"; do
  commands+=("localedef -i ${name%%.*} -f ${name#*.} $name")
done

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  printf -v joined '%s && ' "${commands[@]}"
  {
    echo "$0: installing what is missing needs root, and there is no sudo."
    echo "Run this as root (in a root shell, su - for one), then this script again:"
    echo "  ${joined% && }"
  } >&2
  exit 2
fi
for command in "${commands[@]}"; do
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive sh -c "$command"
done
