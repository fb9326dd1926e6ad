#!/usr/bin/env bash
# Records what the reader makes of every book and HTML page of the test data: the layout dump,
# the copied text and a render, each at two widths, as one checksum per file and output.
# Compare two runs with diff to show that a change kept the reader's behaviour.
#   tools/dump-outputs.sh BUILD/src/app/lectorn OUT.txt [TESTDATA]
# Renders are compared by their pixels (convert FILE.png ppm:-), not by their PNG bytes.
set -euo pipefail
lectorn=$(realpath "$1")
out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/testdata.sh"
data=${3:-$testdata}
export QT_QPA_PLATFORM=offscreen
export FONTCONFIG_FILE="$root/tests/fonts.conf"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LECTORN_INI="$tmp/lectorn.ini" XDG_CONFIG_HOME="$tmp" XDG_CACHE_HOME="$tmp"

one() {
    local file=$1 lectorn=$2 tmp=$3 mode=() w png sum
    case "$file" in *.txt) mode=(--text) ;; esac
    for w in 800 437; do
        sum=$(timeout 300 "$lectorn" --dump-layout --width "$w" "${mode[@]}" "$file" 2>&1 |
            sha256sum | cut -c1-16)
        echo "$file layout $w $sum"
        sum=$(timeout 300 "$lectorn" --dump-text --width "$w" "${mode[@]}" "$file" 2>&1 |
            sha256sum | cut -c1-16)
        echo "$file text $w $sum"
        png="$tmp/$(echo "$file $w" | sha256sum | cut -c1-16).png"
        if timeout 300 "$lectorn" --render "$png" --width "$w" --height 700 --scroll 300 \
            "${mode[@]}" "$file" >/dev/null 2>&1; then
            sum=$(convert "$png" ppm:- | sha256sum | cut -c1-16)
        else
            sum=failed
        fi
        rm -f "$png"
        echo "$file render $w $sum"
    done
}
export -f one

{
    find "$data/books" -maxdepth 1 -type f \( -name '*.htm*' -o -name '*.txt' \)
    find "$data/books" "$data/html" -mindepth 2 -type f \( -name '*.htm' -o -name '*.html' \)
} | sort -u | xargs -P "${JOBS:-6}" -I{} bash -c 'one "$@"' _ {} "$lectorn" "$tmp" |
    sort >"$out"
echo "$(wc -l <"$out") outputs in $out"
