#!/usr/bin/env bash
# Runs a command on a virtual display of its own, with Qt on X11: for what only a real X
# server shows (the selection a middle click pastes, its owner in another program).
# Usage: on-xvfb.sh COMMAND [ARGUMENTS...]
set -euo pipefail
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
# Xvfb picks a free display itself and writes its number once it is ready; -noreset keeps it
# as it is when its last client leaves, which would otherwise reset it under the next one
# connecting (a helper that came and went before the program started).
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work
"$@"
