#!/usr/bin/env bash
# The thumbnailer entry as a file manager runs it: its Exec line, with lectorn standing for the
# built program, on a book with a cover, one without, a refused one and a missing one. Each
# run writes its PNG (of at most SIZE on a side, the largest side SIZE) or nothing, and nothing
# else: not in the output folder, not in the cache (the cover cache is the library's) or the
# home folder.
# Usage: thumbnailer_test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1
source=$2
. "$source/tests/testdata.sh"
need_testdata

entry=$source/data/lectorn.thumbnailer
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(head -n1 "$entry")" = "[Thumbnailer Entry]" ] || fail "no [Thumbnailer Entry] group"
grep -qx 'TryExec=lectorn' "$entry" || fail "TryExec is not lectorn"
exec_line=$(sed -n 's/^Exec=//p' "$entry")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/out" "$work/home" "$work/cache"
export HOME=$work/home XDG_CACHE_HOME=$work/cache

# Width and height of a PNG, from its IHDR.
png_size() {
  local b
  read -r -a b < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3])) $(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

# run BOOK SIZE EXPECTED_EXIT [WIDTH HEIGHT]
run() {
  local book=$1 size=$2 want=$3 out=$work/out/thumb.png
  rm -f "$out"
  local command=${exec_line//%i/\"$book\"}
  command=${command//%o/\"$out\"}
  command=${command//%s/$size}
  command=${command/#lectorn /\"$program\" }
  local rc=0
  eval "$command" 2>"$work/err" || rc=$?
  [ "$rc" = "$want" ] || fail "$book: exit $rc, not $want: $(cat "$work/err")"
  if [ "$want" = 0 ]; then
    [ -f "$out" ] || fail "$book: no thumbnail"
    local got
    got=$(png_size "$out")
    [ "$got" = "$4 $5" ] || fail "$book: thumbnail $got, not $4 $5"
  else
    [ ! -e "$out" ] || fail "$book: a thumbnail was written"
    grep -q "lectorn: " "$work/err" || fail "$book: no message"
  fi
  local others
  # (Fontconfig keeps its own cache there, as for any program that draws text.)
  others=$(find "$work/out" "$work/home" "$work/cache" -mindepth 1 ! -path "$out" \
    ! -path "$work/cache/fontconfig*")
  [ -z "$others" ] || fail "$book: also wrote $others"
}

# Moby-Dick's cover is 600 x 845: 91 x 128 in a 128 square.
run "$testdata/epub/moby-dick.epub" 128 0 91 128
run "$testdata/formats/moby-dick.azw3" 256 0 183 256
# No coverpage: the drawn card, three wide to four high.
run "$testdata/formats/peter-rabbit.fb2" 128 0 96 128
run "$testdata/formats/path-traversal.cbz" 128 1
run "$testdata/formats/bad-record-count.mobi" 128 1
run "$work/no such book.epub" 128 1
# Into a folder that is not there: refused, and no folder made for it.
rc=0
"$program" --thumbnail "$testdata/epub/moby-dick.epub" "$work/out/none/thumb.png" 64 2>"$work/err" || rc=$?
[ "$rc" = 1 ] || fail "a missing output folder: exit $rc"
[ ! -e "$work/out/none" ] || fail "a folder was made for the thumbnail"
echo "thumbnailer: ok"
