#!/usr/bin/env bash
# Builds the Debian package of the program with CPack in build-package/ (or
# $QUILLONET_PACKAGE_DIR) and prints its path. Arguments go to the CMake configuration.
# Install it with: sudo apt-get install ./build-package/quillonet_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
package_dir=${QUILLONET_PACKAGE_DIR:-build-package}
QUILLONET_BUILD_DIR=$package_dir CMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} \
  scripts/build.sh -DQUILLONET_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr "$@"
rm -f "$package_dir"/quillonet_*.deb
(cd "$package_dir" && cpack -G DEB >/dev/null)
ls "$package_dir"/quillonet_*.deb
