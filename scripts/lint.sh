#!/usr/bin/env bash
# The tree's own checks: every C++ file of src/, tests/, bench/ and fuzz/ as clang-format
# writes it (.clang-format), and src/ free of the clang-tidy findings .clang-tidy names (as errors). clang-tidy reads the compile commands of the normal build, so run it
# after scripts/build.sh. Usage: scripts/lint.sh [format|tidy] (both by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LECTORN_BUILD_DIR:-$root/build}
what=${1:-all}
status=0

if [ "$what" = all ] || [ "$what" = format ]; then
  mapfile -t files < <(cd "$root" && find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
  if (cd "$root" && clang-format --dry-run -Werror "${files[@]}"); then
    echo "lint: ${#files[@]} files as clang-format writes them"
  else
    echo "lint: FAILED: files off the format (fix with: clang-format -i FILE)"
    status=1
  fi
fi

if [ "$what" = all ] || [ "$what" = tidy ]; then
  log="$build/clang-tidy.log"
  if run-clang-tidy -p "$build" -j "$(nproc)" -quiet -header-filter="^$root/src/" \
      "^$root/src/" >"$log" 2>&1; then
    echo "lint: clang-tidy clean over src/"
  else
    echo "lint: FAILED: clang-tidy findings (all of them in $log):"
    grep -E '(warning|error): ' "$log" | sort -u | head -n 60
    status=1
  fi
fi
exit $status
