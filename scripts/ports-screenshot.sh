#!/usr/bin/env bash
# Makes docs/ports.png: the serial settings dialog with its port list open,
# under a virtual X server. This machine's ports are listed as they are; the
# demo's simulated DTU is listed by its terminal's path and described as what
# it is (scripts/run.sh names it in QUORVEL_DEMO_PORT), since a build machine
# rarely has a USB adapter plugged in.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
. scripts/xshot.sh
quorvel_under_xvfb

QUORVEL_DEMO_LINK=${TMPDIR:-/tmp}/quorvel-ports-$$/ttyDTU scripts/run.sh >/dev/null &
run=$!
trap 'kill "$run" 2>/dev/null; wait "$run" 2>/dev/null || true' EXIT

quorvel_find_main_window
xdotool windowmove --sync "$MAIN_WINDOW" 600 300
sleep 1
quorvel_click_units 118 18  # "配置串口", in the buttons' row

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
quorvel_end_main_window
wait "$run" || true
trap - EXIT
echo "docs/ports.png"
