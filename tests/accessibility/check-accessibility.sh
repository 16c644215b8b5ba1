#!/usr/bin/env bash
# Starts empreinte on a virtual display with an accessibility bus and reads it as a screen
# reader would (read_window.py), among other scripts.
# Usage: check-accessibility.sh PATH_TO_EMPREINTE PATH_TO_SELECTION_OWNER
set -euo pipefail
program=$(realpath "$1")
owner=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

printf 'abc' >"$work/abc.txt"
printf 'abc' >"$work/caf"$'\xe9'".txt"
printf '900150983cd24fb0d6963f7d28e17f72 *caf\351.txt\n' >"$work/caf"$'\xe9'".txt.md5"
printf '900150983cd24fb0d6963f7d28e17f72  abc.txt\n' >"$work/MD5SUMS"
truncate -s 64G "$work/grand.bin" # sparse: read far longer than the script waits
printf '900150983cd24fb0d6963f7d28e17f72  abc.txt\n900150983cd24fb0d6963f7d28e17f72  grand.bin\n' \
    >"$work/deux.md5"
# A name through a link to a folder: "lien/.." is the link target's parent for the system, where
# md5sum reads x.bin, not the folder that holds lien; the sidecar is found there too.
mkdir -p "$work/reel/sous"
ln -s reel/sous "$work/lien"
printf 'ce que le système ouvre' >"$work/reel/x.bin"
printf 'ce que le texte replié désigne' >"$work/x.bin"
linked=$(cd "$work" && md5sum lien/../x.bin | cut -c1-32)
printf '%s  x.bin\n' "$linked" >"$work/reel/x.bin.md5"
# Xvfb picks a free display itself and writes its number once it is ready; -noreset keeps it
# as it is when its last client leaves, which would otherwise reset it under the next one
# connecting (a helper that came and went before the program started).
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display") XDG_RUNTIME_DIR=$work HOME=$work

dbus-run-session -- bash -c '
    program=$1 here=$2 work=$3 linked=$4 owner=$5
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    # The program asks this bus for the accessibility bus once, at start: wait for it.
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null |
            grep -q "boolean true" && break
        sleep 0.1
    done

    # run ARGUMENTS... :: SCRIPT SCRIPT_ARGUMENTS...: starts the program in the work folder with
    # the arguments, reads it with the script, and checks that the close button ended it.
    run() {
        local arguments=()
        while [ "$1" != "::" ]; do arguments+=("$1"); shift; done
        shift
        echo "== empreinte ${arguments[*]}"
        (cd "$work" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb \
            exec "$program" "${arguments[@]}") &
        local app=$! result=0
        /usr/bin/python3 "$here/$1" "${@:2}" || result=1
        for _ in $(seq 30); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
        if kill -0 $app 2>/dev/null; then
            echo "FAILED  the close button did not end the program"; kill $app; result=1
        fi
        return $result
    }

    abc=900150983cd24fb0d6963f7d28e17f72
    status=0
    run :: read_window.py "$work/abc.txt" $abc || status=1
    # The verdicts as a screen reader hears them, without moving the focus.
    run :: hear_verdict.py "$work/abc.txt" $abc || status=1
    # A name that is not UTF-8 reaches its file and its sidecar; Qt hands each byte that is not
    # UTF-8 to the accessibility bus as "?".
    run "$work/caf"$'\''\xe9'\''".txt" :: read_started.py "$work/caf?.txt" $abc yes "caf?.txt" ||
        status=1
    # A relative list name, then a second file that is ignored.
    run MD5SUMS autre.bin :: read_started.py "$work/abc.txt" $abc yes || status=1
    # A list that names two files: checked in a window of its own.
    run deux.md5 :: read_list.py || status=1
    # A missing file named after "--", which ends the options.
    run -- -absent.iso :: read_started.py "$work/-absent.iso" "" no || status=1
    # The file the system opens for a name through a linked folder, with its own sidecar.
    run lien/../x.bin :: read_started.py "$work/lien/../x.bin" "$linked" yes x.bin || status=1
    # A paste asked by a screen reader, with the clipboard owned by another program.
    run :: paste_window.py "$owner" || status=1
    exit $status
' _ "$program" "$here" "$work" "$linked" "$owner"
