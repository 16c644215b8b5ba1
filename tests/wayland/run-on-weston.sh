#!/usr/bin/env bash
# Runs a program on a Weston compositor of its own, on Qt's wayland platform. Weston draws no
# title bars, so Qt draws its own, as on GNOME.
# Usage: run-on-weston.sh [--x11] PROGRAM [ARGUMENTS...]
# By default Weston is headless. With --x11 it shows its output in a window on an Xvfb display
# of its own, which DISPLAY names to the program: keys sent there with xdotool reach Weston's
# own bindings (Super+Shift+M maximizes the focused window) as a user's keys do.
set -euo pipefail
x11=false
[ "${1:-}" = --x11 ] && { x11=true; shift; }
work=$(mktemp -d)
chmod 700 "$work"
weston_pid= xvfb_pid=
cleanup() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config HOME=$work
unset DISPLAY
socket=empreinte-test
backend=(--backend=headless-backend.so)
if $x11; then
    # Xvfb picks a free display itself and writes its number once it is ready.
    Xvfb -displayfd 3 -screen 0 1024x640x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=:$(head -n1 "$work/display")
    backend=(--backend=x11-backend.so --use-pixman)
fi
weston "${backend[@]}" --socket=$socket --idle-time=0 --width=1024 --height=640 \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$work/$socket" ] && break; sleep 0.1; done
[ -S "$work/$socket" ] || { echo "Weston did not start"; cat "$work/weston.log"; exit 1; }
if $x11; then
    # Weston's window takes keys once it has been clicked: on its bare desktop, before any
    # window of the program is there to be clicked.
    sleep 1
    xdotool mousemove 1000 600 click 1
fi

status=0
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@" || status=$?
if [ $status -ne 0 ]; then
    echo "--- weston's log"
    cat "$work/weston.log"
fi
exit $status
