# Sourced by the run and test scripts: installs the Debian packages that are
# missing (as root), or prints the exact apt-get line to run.

quorvel_require_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run as root:"
    echo "  apt-get install -y ${missing[*]}"
    return 1
  fi
}

QUORVEL_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libqt6svg6 libgl-dev fonts-wqy-microhei)
QUORVEL_BUILD_PACKAGES+=(libudev-dev)  # port descriptions and hot-plug events
QUORVEL_BUILD_PACKAGES+=(qt6-translations-l10n)  # Qt's own texts (OK, Copy) in Chinese
QUORVEL_BUILD_PACKAGES+=(nlohmann-json3-dev)  # the provisioning audit file's JSON parser (header-only)
# The install check's tools (scripts/test.sh): menu entry, AppStream data,
# manual pages, bash completion.
QUORVEL_CHECK_PACKAGES=(desktop-file-utils appstream man-db groff-base bash-completion)
# The tests of tcp:// and rfc2217:// ports serve the simulated DTU through it.
QUORVEL_CHECK_PACKAGES+=(ser2net)
QUORVEL_CHECK_PACKAGES+=(libmodbus-dev)  # the reference meter of the Modbus tests (libmodbus's slave)
# Making and checking the Debian package (scripts/package.sh).
QUORVEL_PACKAGE_PACKAGES=(dpkg-dev file lintian)
# The fuzz targets (scripts/fuzz.sh): clang with libFuzzer.
QUORVEL_FUZZ_PACKAGES=(clang-14)
# The Windows cross build and its tests under Wine (scripts/windows.sh).
QUORVEL_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix googletest wine)
