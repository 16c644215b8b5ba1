#!/usr/bin/env bash
# Runs a program on a headless Weston compositor of its own, on Qt's wayland platform.
# Weston draws no title bars, so Qt draws its own, as on GNOME.
# Usage: run-on-weston.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
work=$(mktemp -d)
chmod 700 "$work"
weston_pid=
cleanup() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config HOME=$work
unset DISPLAY
socket=empreinte-test
weston --backend=headless-backend.so --socket=$socket --idle-time=0 --width=1024 \
    --height=640 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$work/$socket" ] && break; sleep 0.1; done
[ -S "$work/$socket" ] || { echo "Weston did not start"; cat "$work/weston.log"; exit 1; }

status=0
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@" || status=$?
if [ $status -ne 0 ]; then
    echo "--- weston's log"
    cat "$work/weston.log"
fi
exit $status
