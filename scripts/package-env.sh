# Sourced from the source root by scripts/package.sh and by the test that
# checks what a package build is given. Sets, from Debian's rules and
# DEB_BUILD_OPTIONS (noopt, nostrip, parallel=N):
#   QUORVEL_PACKAGE_JOBS     the build's jobs: parallel=N, at most the machine's cores
#   QUORVEL_PACKAGE_CONFIG   the cmake arguments that configure a package build
# and exports SOURCE_DATE_EPOCH, so that every time stamp in the package is
# the release's and two builds give the same bytes.

# All of Debian's hardening, bind-now included: the programs may run as root
# (a serial port opened under sudo).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all

quorvel_release_epoch() {
  local date
  date=$(sed -n 's/^set(QUORVEL_RELEASE_DATE \([0-9-]*\))$/\1/p' CMakeLists.txt)
  date --utc --date "$date" +%s
}
# A distribution's own build sets it from its changelog; that one is kept.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(quorvel_release_epoch)}
export SOURCE_DATE_EPOCH

QUORVEL_PACKAGE_JOBS=$(nproc)
quorvel_package_strip=ON
for quorvel_option in ${DEB_BUILD_OPTIONS:-}; do
  case $quorvel_option in
    nostrip) quorvel_package_strip=OFF ;;
    parallel=*)
      quorvel_jobs=${quorvel_option#parallel=}
      if [[ $quorvel_jobs =~ ^[1-9][0-9]*$ ]] && ((quorvel_jobs < QUORVEL_PACKAGE_JOBS)); then
        QUORVEL_PACKAGE_JOBS=$quorvel_jobs
      fi
      ;;
  esac
done
unset quorvel_option quorvel_jobs

# Debian's flags (noopt makes them -O0) as they are: the Release type's own
# -O3 would come after them and win, so it adds only -DNDEBUG. The source
# folder, the build folder inside it included, is mapped to "." so that
# neither reaches the programs. Given on every run, not only the first: a
# configured build folder would keep the flags it was first given.
quorvel_prefix_map="-ffile-prefix-map=$PWD=."
QUORVEL_PACKAGE_CONFIG=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) $quorvel_prefix_map"
  -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
  "-DQUORVEL_PACKAGE_STRIP=$quorvel_package_strip"
)
unset quorvel_prefix_map quorvel_package_strip
