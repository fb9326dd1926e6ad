#!/usr/bin/env bash
# Installs the Debian 12 packages Lectorn needs to build, test and run. Idempotent: packages
# already installed are left alone, and apt-get runs only when something is missing.
set -euo pipefail

packages=(
  # build tools
  cmake ninja-build g++
  # fuzz targets (libFuzzer and the sanitizer runtimes)
  clang libclang-rt-14-dev
  # the tree's own checks (scripts/lint.sh)
  clang-format clang-tidy
  # libraries
  qt6-base-dev qt6-multimedia-dev libjpeg62-turbo-dev zlib1g-dev libzip-dev libmobi-dev pkg-config libfontconfig-dev libgtest-dev libbenchmark-dev
  # the yardstick of the GIF decoder's benchmark (linked into the benchmark program only)
  libgif-dev
  # the fonts the reader and its tests pin
  fonts-liberation2 fonts-dejavu-core
  # the desktop files' validators (desktop-file-validate, appstreamcli)
  desktop-file-utils appstream
  # real-window runs
  xvfb xauth xdotool x11-apps xclip openbox
  # peak memory of the benchmarks (bench/memory.sh)
  time
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
