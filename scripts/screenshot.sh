#!/usr/bin/env bash
# Makes docs/screenshot.png: the window on the simulated DTU under a virtual
# X server, after the port was opened, the device connected and its
# parameters read.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh

if [ "${1:-}" != "--inside" ]; then
  quorvel_require_packages "${QUORVEL_BUILD_PACKAGES[@]}" xvfb xauth imagemagick xdotool
  scripts/build.sh >/dev/null
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside
fi

trace=build/demo/dtusim.log
QUORVEL_DEMO_LINK=${TMPDIR:-/tmp}/quorvel-shot-$$/ttyDTU scripts/run.sh >/dev/null &
run=$!
trap 'kill "$run" 2>/dev/null; wait "$run" 2>/dev/null || true' EXIT

window=$(xdotool search --sync --onlyvisible --name '^Quorvel$' | head -n1)
xdotool windowmove --sync "$window" 0 0
eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT

# Clicks the middle of a command button, given its centre in dialog units.
# The window is 597 x 322 units plus the menu bar (about 25 pixels); the
# buttons' row is the first 36 units below the menu bar.
click_button() {
  local menubar=25
  local x=$(($1 * WIDTH / 597))
  local y=$((menubar + 18 * (HEIGHT - menubar) / 322))
  xdotool mousemove --window "$window" "$x" "$y" click 1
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
click_button 22   # 打开串口
sleep 1
click_button 174  # 连接设备: the dialog closes by itself once the device answers
sleep 2
click_button 222  # 读取设备参数
sleep 2
wait_for_quiet_device
mkdir -p docs
import -window "$window" docs/screenshot.png
# Escape closes the window (keys go to the window under the pointer); run.sh
# then stops the simulator.
xdotool mousemove --window "$window" 10 $((HEIGHT / 2)) key Escape
wait "$run" || true
trap - EXIT
echo "docs/screenshot.png"
