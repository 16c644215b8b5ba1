#!/usr/bin/env bash
# The Windows programs under wine against md5sum on the same cached file of random bytes, in
# alternating rounds: file-md5.exe (the digest core), the wine start alone (`cmd /c exit`), and
# the native window's check (window-check.exe: empreinte.exe driven from another process, timed
# from the click of "Calculer" to the digest shown). Prints medians and ratios, the wine start
# taken off file-md5.exe's time too. Needs the Windows build (scripts/build-windows.sh or
# scripts/test-windows.sh), Xvfb and twm. BUSY=1 keeps one core busy meanwhile.
# Usage: bench/wine-bench.sh [BUILD_DIR] [ROUNDS] [MIB]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows}
rounds=${2:-5}
mib=${3:-1024}
for program in bench/file-md5.exe bench/window-check.exe; do
    [ -x "$build/$program" ] || { echo "build first: $build/$program is missing" >&2; exit 1; }
done
# shellcheck source=bench/measures.sh
source bench/measures.sh

export WINEPREFIX="$PWD/$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset LANGUAGE DISPLAY WAYLAND_DISPLAY
work=$(mktemp -d)
display_file="$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill $window_manager $xvfb $busy_pid 2>/dev/null || true; rm -rf "$work"' EXIT
window_manager=
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$display_file")
# A window manager, as on any desktop: without one, wine waits two seconds for the withdrawn
# state of every top-level window it hides (the progress window at the end of each check). The
# server's built-in font is enough for its titles.
printf '%s\n' 'TitleFont "fixed"' 'ResizeFont "fixed"' 'MenuFont "fixed"' 'IconFont "fixed"' \
    'IconManagerFont "fixed"' 'RandomPlacement' 'UsePPosition "on"' >"$work/twmrc"
twm -f "$work/twmrc" >/dev/null 2>&1 </dev/null &
window_manager=$!
# The server kept up between runs (its start is nobody's time); one running already is kept.
wineserver -p 600 || true
wineboot --init >/dev/null 2>&1 || true

head -c $((mib << 20)) /dev/urandom >"$work/data.bin"
keep_one_core_busy
cat "$work/data.bin" >/dev/null
windows_path="Z:$(tr / '\\' <<<"$work/data.bin")"
expected=$(md5sum "$work/data.bin" | cut -d' ' -f1)
got=$(timeout 300 wine "$build/bench/file-md5.exe" "$windows_path" | tr -d '\r')
[ "$got" = "$expected" ] || { echo "file-md5.exe disagrees with md5sum: $got" >&2; exit 1; }

: >"$work/exe" && : >"$work/md5sum" && : >"$work/start"
for _ in $(seq "$rounds"); do
    wall timeout 300 wine "$build/bench/file-md5.exe" "$windows_path" >>"$work/exe"
    wall md5sum "$work/data.bin" >>"$work/md5sum"
    wall timeout 60 wine cmd /c exit >>"$work/start"
done
timeout 900 wine "$build/bench/window-check.exe" "$windows_path" "$rounds" | tr -d '\r' |
    sed -n 's/^seconds //p' >"$work/window"

t_exe=$(median "$work/exe")
t_md5sum=$(median "$work/md5sum")
t_start=$(median "$work/start")
t_window=$(median "$work/window")
printf '%d MiB cached, medians of %d rounds\n' "$mib" "$rounds"
printf 'md5sum                         %6.3f s\n' "$t_md5sum"
printf 'file-md5.exe under wine        %6.3f s: %4.2f x md5sum, %4.2f x without the wine start (%.3f s)\n' \
    "$t_exe" "$(ratio "$t_md5sum" "$t_exe")" \
    "$(ratio "$t_md5sum" "$(echo "$t_exe - $t_start" | bc -l)")" "$t_start"
printf "the window's check under wine  %6.3f s: %4.2f x md5sum\n" "$t_window" \
    "$(ratio "$t_md5sum" "$t_window")"
