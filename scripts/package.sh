#!/usr/bin/env bash
# Builds the Debian package as a distribution builds: Release, Debian's default
# compiler flags (dpkg-buildflags), warnings not stopping the build, no tests;
# DEB_BUILD_OPTIONS' noopt, nostrip and parallel=N are honoured, and the time
# stamps are the release's (scripts/package-env.sh). Then checks it with
# lintian. The package lands in build/package/:
#   apt-get install ./build/package/quorvel_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quorvel_require_packages "${QUORVEL_BUILD_PACKAGES[@]}" "${QUORVEL_PACKAGE_PACKAGES[@]}"
. scripts/package-env.sh

build=build/package
cmake -S . -B "$build" "${QUORVEL_PACKAGE_CONFIG[@]}"
cmake --build "$build" -j "$QUORVEL_PACKAGE_JOBS"
rm -f "$build"/quorvel_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/quorvel_*.deb)
lintian --info "$deb" || true
echo "$deb"
