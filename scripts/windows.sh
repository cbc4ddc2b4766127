#!/usr/bin/env bash
# Cross-builds quorvel-cli.exe and the core's unit tests for 64-bit Windows
# with MinGW-w64 into build/windows/, statically linked. With --test it then
# runs the Windows tests under Wine (extra arguments go to ctest); the
# end-to-end test takes the Linux quorvel-dtusim and quorvel-cli from
# $QUORVEL_LINUX_BIN (by default build/test/bin, which scripts/test.sh builds).
# Usage: scripts/windows.sh [--test [ctest arguments...]]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quorvel_require_packages "${QUORVEL_WINDOWS_PACKAGES[@]}"

root=$PWD
build=$root/build/windows
deps=$build/deps
toolchain=$root/cmake/mingw-w64-x86_64.cmake
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
fi

# GoogleTest from Debian's source package, built once with the cross compiler
# into the build's own prefix.
if [ ! -f "$deps/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$build/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DINSTALL_GTEST=ON -DBUILD_GMOCK=ON
  cmake --build "$build/googletest"
  cmake --install "$build/googletest" >/dev/null
fi
# The JSON parser is header-only: its headers and CMake package, seen from the
# same prefix so that no Linux include folder enters the cross build.
mkdir -p "$deps/include" "$deps/share/cmake"
ln -sfn /usr/include/nlohmann "$deps/include/nlohmann"
cp -r /usr/share/cmake/nlohmann_json "$deps/share/cmake/"

cmake -S . -B "$build/quorvel" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUORVEL_WINDOWS_DEPS="$deps" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DQUORVEL_WERROR=ON \
  -DQUORVEL_GUI=OFF -DQUORVEL_BENCH=OFF -DQUORVEL_LINUX_BIN="${QUORVEL_LINUX_BIN:-$root/build/test/bin}"
cmake --build "$build/quorvel"

[ "${1:-}" = "--test" ] || exit 0
shift
# The tests run under Wine in a prefix of their own, made in a temporary
# folder and ended (its server only) and removed afterwards.
prefix=$(mktemp -d)
export WINEPREFIX=$prefix/wine WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
cd "$build/quorvel"
ctest --output-on-failure --timeout 600 "$@"
