#!/usr/bin/env bash
# Installs every Debian package the project needs, and any further packages named as
# arguments. Quick when all are present; uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev ripgrep time python3
  qt6-base-dev qt6-qpa-plugins
  libpoppler-cpp-dev libpoppler-private-dev libzip-dev libexpat1-dev zlib1g-dev libicu-dev
  desktop-file-utils appstream man-db
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
