#!/usr/bin/env bash
# Installs what is missing, builds, and runs the reader with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" >/dev/null
exec "${LECTORN_BUILD_DIR:-$root/build}/src/app/lectorn" "$@"
