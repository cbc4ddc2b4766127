#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan,
# and runs every test. Usage: scripts/test.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quorvel_require_packages "${QUORVEL_BUILD_PACKAGES[@]}" "${QUORVEL_CHECK_PACKAGES[@]}" "${QUORVEL_WINDOWS_PACKAGES[@]}"

build=build/test
cmake --preset test
cmake --build --preset test
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
(cd "$build" && ctest --output-on-failure --timeout 300 -j2 "$@")

# The Windows programs, cross-built with MinGW-w64 and tested under Wine.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  QUORVEL_LINUX_BIN=$PWD/$build/bin scripts/windows.sh --test "$@"
fi
