#!/usr/bin/env bash
# Starts empreinte on a virtual display with an accessibility bus and reads it as a screen
# reader would (read_window.py). Usage: check-accessibility.sh PATH_TO_EMPREINTE
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

printf 'abc' >"$work/abc.txt"
# Xvfb picks a free display itself and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display") XDG_RUNTIME_DIR=$work HOME=$work

dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    # The program asks this bus for the accessibility bus once, at start: wait for it.
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null |
            grep -q "boolean true" && break
        sleep 0.1
    done
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$1" &
    app=$!
    /usr/bin/python3 "$2/read_window.py" "$3" 900150983cd24fb0d6963f7d28e17f72
    status=$?
    for _ in $(seq 30); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
    if kill -0 $app 2>/dev/null; then echo "FAILED  the close button did not end the program"; kill $app; status=1; fi
    exit $status
' _ "$program" "$here" "$work/abc.txt"
