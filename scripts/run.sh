#!/usr/bin/env bash
# Builds Quorvel and runs the window on a simulated DTU: quorvel-dtusim on a
# pseudo-terminal, and a settings file of the demo's own that names it (the
# user's config.ini is never touched). Open the port, connect, read, edit,
# write and restart as with a real device; the simulator stops when the window
# closes. Extra arguments go to quorvel.
#
# For a real DTU run build/bin/quorvel instead: it uses
# ~/.config/quorvel/config.ini (or a config.ini already next to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quorvel_require_packages "${QUORVEL_BUILD_PACKAGES[@]}"
scripts/build.sh >/dev/null
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: run this in a desktop session (or under xvfb-run)." >&2
  exit 1
fi

demo=build/demo
config=$demo/config.ini
link=${QUORVEL_DEMO_LINK:-${TMPDIR:-/tmp}/quorvel-demo-$(id -u)/ttyDTU}
mkdir -p "$demo" "$(dirname "$link")"

# Section "PC" points at the simulator on every run; a parameter set saved in
# an earlier run (section "AT") is kept. The file is in the device code page
# (GBK), as the program writes it.
write_demo_settings() {
  {
    printf '[PC]\r\nCOM=%s\r\nBDRT=9600\r\nRESETDEV=0\r\nDEVCOM=串口1\r\n' "$link" | iconv -f UTF-8 -t GBK
    if [ -f "$config" ]; then
      LC_ALL=C awk '/^\[/ { pc = (tolower($0) ~ /^\[pc\][[:space:]\r]*$/) } !pc' "$config"
    fi
  } >"$config.new"
  mv "$config.new" "$config"
}
write_demo_settings

build/bin/quorvel-dtusim --link "$link" --store "$demo/dtu-params.ini" --log "$demo/dtusim.log" \
  >"$demo/dtusim.out" &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -e "$link" ] && break
  kill -0 "$sim" 2>/dev/null || { echo "quorvel-dtusim did not start; see $demo/dtusim.log" >&2; exit 1; }
  sleep 0.05
done
[ -e "$link" ] || { echo "quorvel-dtusim did not create $link" >&2; exit 1; }

echo "Simulated DTU on $link (trace: $demo/dtusim.log). Settings: $config"
# The simulator is listed among the ports, described as what it is.
QUORVEL_DEMO_PORT=$link build/bin/quorvel --config "$config" "$@"
