#!/usr/bin/env bash
# The engine layers (util, html, host, parser, css, document, builder, images) and the Kindle
# books' reader (mobi) include no Qt header, directly or through
# the platform's Qt bridge headers (platform/qt_*.h); the platform's other headers expose only
# our own types. Prints each offending line and fails when there is one.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root/src" || exit 2
qt='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]*|Qt[A-Za-z]*/[^>"]*)[>"]'
bridge='^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/qt_'
bad=0
for dir in util html host parser css document builder images mobi; do
  [ -d "$dir" ] || continue
  if grep -rnE "$qt|$bridge" "$dir"; then bad=1; fi
done
for h in platform/*.h; do
  case "$(basename "$h")" in qt_*) continue ;; esac
  if grep -nE "$qt|$bridge" "$h"; then bad=1; fi
done
if [ $bad -ne 0 ]; then
  echo "layering: Qt is used below the viewer (see the lines above)" >&2
  exit 1
fi
echo "layering: ok"
