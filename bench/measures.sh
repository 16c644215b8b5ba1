# Shell functions the benchmarks share: sourced, not run, before any figure is written.

# Figures are written and read with a point, whatever the caller's locale ("1,37" is no number
# for bc or printf), and the program's French summary in UTF-8.
export LC_ALL=C.UTF-8

wall() { # seconds that one run of a command takes
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
median() { sort -g "$1" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { echo "$1 / $2" | bc -l; }
verdict() { # value, comparison, target
    if [ "$(echo "$1 $2 $3" | bc -l)" = 1 ]; then echo "met"; else echo "MISSED"; fi
}
# KiB, whatever the command's exit status (a list with absent files ends with 1).
peak() { { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null || true; } | tail -1; }
# With BUSY=1, a loop keeps one core busy, as another program would, until `busy_pid` is
# killed (the caller's exit trap).
busy_pid=
keep_one_core_busy() {
    if [ "${BUSY:-0}" = 1 ]; then
        sh -c 'while :; do :; done' &
        busy_pid=$!
        echo "one core kept busy (pid $busy_pid)"
    fi
}
