#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) in build/fuzz and runs
# each for SECONDS (default 60), its corpus in build/fuzz/corpus/NAME seeded
# from fuzz/corpus/NAME. A crash stops the run; its input is left in
# build/fuzz/ as crash-*. Usage: scripts/fuzz.sh [SECONDS] [NAME...]
# NAME: telnet_codec, server_port_name, modbus_answer (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quorvel_require_packages "${QUORVEL_BUILD_PACKAGES[@]}" "${QUORVEL_FUZZ_PACKAGES[@]}"

seconds=${1:-60}
[ $# -gt 0 ] && shift
names=("$@")
[ ${#names[@]} -eq 0 ] && names=(telnet_codec server_port_name modbus_answer)

build=build/fuzz
cmake --preset fuzz
cmake --build --preset fuzz -j "${QUORVEL_JOBS:-4}"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for name in "${names[@]}"; do
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  echo "== fuzz_$name: $seconds s"
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/" \
    "$corpus" "fuzz/corpus/$name"
done
