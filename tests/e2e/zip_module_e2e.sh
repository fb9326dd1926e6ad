#!/usr/bin/env bash
# The zip reader module as an installed program finds it: a copy of the program alone (no
# module beside it, outside the build tree) says why an EPUB, a .fb2.zip and a comic cannot be
# read and ends without a crash; with the module in the installed tree's module folder it reads
# them; an HTML page never needed it. Skipped without the shared test books.
# Usage: zip_module_e2e.sh PATH/TO/lectorn PATH/TO/liblectorn_zip.so MODULE_SUBDIR
set -euo pipefail
program=$(readlink -f "$1")
module=$(readlink -f "$2")
subdir=$3
. "$(dirname "$(readlink -f "$0")")/../testdata.sh"
need_testdata
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen LECTORN_INI="$work/lectorn.ini"
mkdir -p "$work/tree/bin"
cp "$program" "$work/tree/bin/lectorn"
books=("$testdata/epub/wasteland.epub" "$testdata/formats/war-of-the-worlds.fb2.zip"
       "$testdata/formats/mixed-pages.cbz")
printf '<p>One line.</p>\n' > "$work/page.html"

for book in "${books[@]}"; do
  rc=0
  "$work/tree/bin/lectorn" --dump-text "$book" > "$work/out" 2>&1 || rc=$?
  if [ "$rc" -ne 1 ] || ! grep -q "cannot be read: the zip reader liblectorn_zip.so" "$work/out"; then
    echo "e2e: without the module, ${book##*/} gave rc $rc:"; cat "$work/out"; exit 1
  fi
done
"$work/tree/bin/lectorn" --dump-text "$work/page.html" | grep -q "One line." ||
  { echo "e2e: a page needed the module"; exit 1; }

mkdir -p "$work/tree/$subdir"
cp "$module" "$work/tree/$subdir/"
for book in "${books[@]}"; do
  "$work/tree/bin/lectorn" --dump-text "$book" > "$work/out" 2>&1 ||
    { echo "e2e: with the module, ${book##*/} failed:"; cat "$work/out"; exit 1; }
  grep -q "zip reader" "$work/out" && { echo "e2e: ${book##*/} missed the module"; exit 1; }
done
echo "e2e: zip module found as installed, missed with a message"
