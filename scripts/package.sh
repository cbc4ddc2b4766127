#!/usr/bin/env bash
# Builds the Debian package as a distribution builds: Release, Debian's default
# compiler flags (dpkg-buildflags), warnings not stopping the build, no tests;
# then checks it with lintian. The package lands in build/package/:
#   apt-get install ./build/package/quorvel_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quorvel_require_packages "${QUORVEL_BUILD_PACKAGES[@]}" "${QUORVEL_PACKAGE_PACKAGES[@]}"

build=build/package
# All of Debian's hardening, bind-now included: the programs may run as root
# (a serial port opened under sudo).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF
cmake --build "$build"
rm -f "$build"/quorvel_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/quorvel_*.deb)
lintian --info "$deb" || true
echo "$deb"
