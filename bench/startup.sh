#!/bin/sh
# The program's start against the least a Qt Widgets program does: `lectorn --render` of a
# one-line page (an 800x600 picture) next to minimal_qt_label painting one label, offscreen,
# at the label's own size (the start alone) and at the page's (as big a picture, written by
# Qt's PNG writer). Prints each one's instructions (perf's counter where the machine has one,
# else callgrind's count), the ratios, the dynamic loader's relocations and the best wall time
# of five runs.
# Usage: bench/startup.sh LECTORN MINIMAL_QT_LABEL
set -eu
lectorn=$1
label=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '<html><body><p>One line of text.</p></body></html>\n' > "$work/line.html"
export QT_QPA_PLATFORM=offscreen
# No settings of the user's are read, nor a cache of theirs written.
export LECTORN_INI="$work/lectorn.ini" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
# A first run of each fills the system's caches (fontconfig's, the page cache) as a reader's
# machine has them.
"$lectorn" --render "$work/out.png" "$work/line.html"
"$label" "$work/label.png"

instructions() {
    if perf stat -x, -e instructions:u -o "$work/perf" -- "$@" >/dev/null 2>&1 &&
        n=$(awk -F, '/instructions/ && $1 ~ /^[0-9]+$/ { print $1 }' "$work/perf") &&
        [ -n "$n" ]; then
        echo "$n"
        return
    fi
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>"$work/cg" >/dev/null
    awk '/Collected :/ { print $NF }' "$work/cg"
}

relocations() {
    LD_DEBUG=statistics "$@" 2>&1 >/dev/null |
        awk '/number of relocations:/ { n += $NF } END { print n }'
}

# The best of five, in milliseconds.
wall() {
    best=
    for _ in 1 2 3 4 5; do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        ms=$((($(date +%s%N) - start) / 1000000))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}

ours="$lectorn --render $work/out.png $work/line.html"
small="$label $work/label.png"
page="$label $work/page.png 800 600"
report() {
    # shellcheck disable=SC2086
    n=$(instructions $2)
    # shellcheck disable=SC2086
    printf '%-28s %12s instructions %6s relocations %4s ms\n' "$1" "$n" "$(relocations $2)" \
        "$(wall $2)"
    echo "$n" > "$work/$3"
}
report "lectorn --render" "$ours" ours
report "minimal_qt_label" "$small" small
report "minimal_qt_label 800x600" "$page" page
awk -v a="$(cat "$work/ours")" -v b="$(cat "$work/small")" -v c="$(cat "$work/page")" \
    'BEGIN { printf "ratio to the label  %.2fx\nratio to the page   %.2fx\n", a / b, a / c }'
