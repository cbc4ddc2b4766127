#!/usr/bin/env bash
# Builds the Debian package twice from the committed sources, in two folders
# of different names, and checks that the two packages are the same bytes
# (no build time, no build folder in them). Two full Release builds: too slow
# for every test run, so it is run by hand before a release.
# Usage: scripts/check-reproducible.sh [COMMIT]   (default HEAD)
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:-HEAD}

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-reproducible-XXXXXX")
trap 'rm -rf "$work"' EXIT
debs=()
for tree in first second-build; do
  mkdir "$work/$tree"
  git archive "$commit" | tar -x -C "$work/$tree"
  # No compiler cache: each build compiles for itself (a cache's base_dir
  # would also rewrite the source paths in the debug data, and the build ids).
  (cd "$work/$tree" && env -u CMAKE_CXX_COMPILER_LAUNCHER CCACHE_DISABLE=1 scripts/package.sh \
    >"$work/$tree.log" 2>&1) || {
    echo "the build in $work/$tree failed; its log:" >&2
    tail -n 30 "$work/$tree.log" >&2
    exit 1
  }
  debs+=("$(ls "$work/$tree"/build/package/quorvel_*.deb)")
done

if cmp -s "${debs[0]}" "${debs[1]}"; then
  echo "reproducible: $(basename "${debs[0]}") $(sha256sum <"${debs[0]}" | cut -d' ' -f1)"
  exit 0
fi
echo "the two packages differ" >&2
if command -v diffoscope >/dev/null; then
  diffoscope "${debs[@]}" >&2 || true
else
  for deb in "${debs[@]}"; do ar tv "$deb" >&2; done
fi
exit 1
