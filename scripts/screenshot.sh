#!/usr/bin/env bash
# Makes docs/screenshot.png: the window on the simulated DTU under a virtual
# X server, after the port was opened, the device connected and its
# parameters read; then docs/resized.png: the same window made larger, the
# data collection page shown.
# Usage: scripts/screenshot.sh [zh|en]: the window's language; the English
# pictures are docs/screenshot-en.png and docs/resized-en.png.
set -euo pipefail
cd "$(dirname "$0")/.."
language=${1:-zh}
case $language in
  zh) suffix= ;;
  en) suffix=-en ;;
  *)
    echo "usage: scripts/screenshot.sh [zh|en]" >&2
    exit 2
    ;;
esac
shot=docs/screenshot$suffix.png resized=docs/resized$suffix.png
. scripts/deps.sh
. scripts/xshot.sh
quorvel_under_xvfb

trace=build/demo/dtusim.log
QUORVEL_DEMO_LINK=${TMPDIR:-/tmp}/quorvel-shot-$$/ttyDTU scripts/run.sh --lang "$language" >/dev/null &
run=$!
trap 'kill "$run" 2>/dev/null; wait "$run" 2>/dev/null || true' EXIT

quorvel_find_main_window
window=$MAIN_WINDOW
# The size a user chose in an earlier run is not the picture's.
xdotool windowsize --sync "$window" "$MIN_WIDTH" "$MIN_HEIGHT"
xdotool windowmove --sync "$window" 0 0

# Clicks the middle of a command button, given its centre in dialog units;
# the buttons' row is the first 36 units below the menu bar.
click_button() {
  quorvel_click_units "$1" 18
}

# Waits until the simulator's trace has been quiet for two seconds.
wait_for_quiet_device() {
  local last=-1 size
  for _ in $(seq 120); do
    size=$(stat -c %s "$trace" 2>/dev/null || echo 0)
    [ "$size" = "$last" ] && return 0
    last=$size
    sleep 2
  done
}

sleep 1
click_button 22   # "Open port"
sleep 1
click_button 174  # "Connect device": the dialog closes by itself once the device answers
sleep 2
click_button 222  # "Read parameters"
sleep 2
wait_for_quiet_device
mkdir -p docs
import -window "$window" "$shot"

# Larger: the pages and the log pane take the room. In the page tree, below
# the root, the first group opens with Right; its fifth page is the data
# collection page, and Enter shows it.
xdotool windowsize --sync "$window" $((MIN_WIDTH + 260)) $((MIN_HEIGHT + 220))
sleep 1
quorvel_click_units 60 200  # an empty line of the tree
xdotool key --window "$window" Home Down Right Down Down Down Down Down Return
sleep 1
import -window "$window" "$resized"
# Back to the size it started with: the demo's settings keep no size of ours.
xdotool windowsize --sync "$window" "$MIN_WIDTH" "$MIN_HEIGHT"
sleep 0.5

quorvel_end_main_window
wait "$run" || true
trap - EXIT
echo "$shot $resized"
