#!/usr/bin/env bash
# Makes build/windows/quorvel-cli-VERSION-win64.zip: quorvel-cli.exe (static,
# needing nothing but Windows), the README and the licence.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quorvel_require_packages zip
scripts/windows.sh
version=$(sed -n 's/^project(quorvel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=quorvel-cli-$version-win64
stage=build/windows/$name
rm -rf "$stage" "build/windows/$name.zip"
mkdir -p "$stage"
cp build/windows/quorvel/bin/quorvel-cli.exe "$stage/"
cp README.md "$stage/README.md"
cp LICENSE "$stage/LICENSE.txt"
x86_64-w64-mingw32-strip "$stage/quorvel-cli.exe"
# The files' times are the release's, so that two builds give the same zip.
touch -d "$(sed -n 's/^set(QUORVEL_RELEASE_DATE \(.*\))/\1/p' CMakeLists.txt)" "$stage" "$stage"/*
(cd build/windows && zip -q -X -r "$name.zip" "$name")
echo "build/windows/$name.zip"
