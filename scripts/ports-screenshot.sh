#!/usr/bin/env bash
# Makes docs/ports.png: the serial settings dialog with its port list open,
# under a virtual X server. This machine's ports are listed as they are; the
# demo's simulated DTU is listed by its terminal's path and described as what
# it is (scripts/run.sh names it in QUORVEL_DEMO_PORT), since a build machine
# rarely has a USB adapter plugged in.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh

if [ "${1:-}" != "--inside" ]; then
  quorvel_require_packages "${QUORVEL_BUILD_PACKAGES[@]}" xvfb xauth imagemagick xdotool
  scripts/build.sh >/dev/null
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside
fi

QUORVEL_DEMO_LINK=${TMPDIR:-/tmp}/quorvel-ports-$$/ttyDTU scripts/run.sh >/dev/null &
run=$!
trap 'kill "$run" 2>/dev/null; wait "$run" 2>/dev/null || true' EXIT

window=$(xdotool search --sync --onlyvisible --name '^Quorvel$' | head -n1)
xdotool windowmove --sync "$window" 600 300
eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT
sleep 1
# "配置串口": centre 118 of the window's 597 dialog units, in the buttons' row
# below the menu bar (about 25 pixels).
xdotool mousemove --window "$window" $((118 * WIDTH / 597)) $((25 + 18 * (HEIGHT - 25) / 322)) click 1

dialog=$(xdotool search --sync --onlyvisible --name '^串口配置$' | head -n1)
xdotool windowmove --sync "$dialog" 20 20
eval "$(xdotool getwindowgeometry --shell "$dialog")"
sleep 0.5
# The port list is the second control in the tab order; F4 opens its list.
xdotool key --window "$dialog" Tab F4
sleep 1
mkdir -p docs
# The open list is wider than the dialog: the picture takes both.
import -window root -crop "$((WIDTH + 140))x$((HEIGHT + 10))+15+15" +repage docs/ports.png
xdotool key Escape Escape
sleep 0.5
xdotool key --window "$(xdotool search --onlyvisible --name '^Quorvel$' | head -n1)" Escape || true
wait "$run" || true
trap - EXIT
echo "docs/ports.png"
