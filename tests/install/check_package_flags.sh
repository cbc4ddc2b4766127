#!/usr/bin/env bash
# What scripts/package.sh gives a package build, without building it (the
# build itself is scripts/check-reproducible.sh's): under each DEB_BUILD_OPTIONS,
# the configured compile commands carry Debian's optimisation last (no
# Release -O3 after it) and map the source folder away, the package is
# stripped or not, the jobs stay within the machine's cores, and the time
# stamps are the release's. The same build folder is configured case after
# case, so flags cannot stick from an earlier run.
# Usage: check_package_flags.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1 work=$2

command -v dpkg-buildflags >/dev/null || {
  echo "dpkg-buildflags is missing: install the Debian package dpkg-dev (scripts/deps.sh lists it)"
  exit 77
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cores=$(nproc)
build=$work/package-flags
rm -rf "$build"

# options, the last -O flag, stripped, jobs
check() {
  local options=$1 optimisation=$2 strip=$3 jobs=$4
  (
    cd "$source_dir"
    unset SOURCE_DATE_EPOCH
    export DEB_BUILD_OPTIONS=$options
    . scripts/package-env.sh
    cmake -S . -B "$build" "${QUORVEL_PACKAGE_CONFIG[@]}" -DQUORVEL_GUI=OFF >/dev/null
    echo "$QUORVEL_PACKAGE_JOBS $SOURCE_DATE_EPOCH"
  ) >"$work/package-env.out" || {
    fail "[$options] configuring failed"
    return
  }
  local said_jobs epoch
  read -r said_jobs epoch <"$work/package-env.out"
  [ "$said_jobs" = "$jobs" ] || fail "[$options] $said_jobs jobs, expected $jobs"

  # Every compile command (the first wrong one said): of its optimisation
  # flags, the last one wins.
  local commands=0 command last
  while IFS= read -r command; do
    commands=$((commands + 1))
    last=$(grep -o -- ' -O[0-9s]* ' <<<"$command " | tail -n 1 | tr -d ' ')
    if [ "$last" != "$optimisation" ]; then
      fail "[$options] last optimisation $last, expected $optimisation: $command"
      break
    fi
    case $command in
      *" -ffile-prefix-map=$source_dir=. "*) ;;
      *)
        fail "[$options] the source folder is not mapped away: $command"
        break
        ;;
    esac
  done < <(sed -n 's/^ *"command": "\(.*\)",$/\1/p' "$build/compile_commands.json")
  [ "$commands" -gt 0 ] || fail "[$options] no compile commands"

  grep -q "^set(CPACK_STRIP_FILES \"$strip\")" "$build/CPackConfig.cmake" ||
    fail "[$options] CPACK_STRIP_FILES is not $strip: $(grep CPACK_STRIP_FILES "$build/CPackConfig.cmake")"

  # The changelog entry carries the release's date; the stamps must be that time.
  local stamp
  stamp=$(sed -n 's/^ -- .*  \(.*\)$/\1/p' "$build/dist/changelog")
  [ "$(date --utc --rfc-email --date "@$epoch")" = "$stamp" ] ||
    fail "[$options] SOURCE_DATE_EPOCH $epoch is not the release's time $stamp"
}

check "" -O2 ON "$cores"
check "noopt nostrip parallel=1" -O0 OFF 1
check "parallel=$((cores + 7))" -O2 ON "$cores"

[ "$failures" = 0 ] && echo "package flags: all well"
exit "$failures"
