#!/usr/bin/env bash
# Makes docs/monitor.png: the serial monitor after a restart, under a virtual
# X server. The simulated DTU has debug output on ("DBGMODE" 1), and the
# settings ask for the monitor after a restart ("MONITOR" 1): "打开串口", then
# "重启设备", and the monitor shows the DTU's start-up report.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
. scripts/xshot.sh
quorvel_under_xvfb

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-monitor-shot.XXXXXX")
link=$work/ttyDTU
printf 'DBGMODE=1\nSERVER1=TCP,dtu.example.org,6000\n' >"$work/dtu-params.ini"
printf '[PC]\r\nCOM=%s\r\nBDRT=9600\r\nRESETDEV=0\r\nDEVCOM=串口2\r\nMONITOR=1\r\n' "$link" |
  iconv -f UTF-8 -t GBK >"$work/config.ini"

build/bin/quorvel-dtusim --link "$link" --store "$work/dtu-params.ini" --log "$work/dtusim.log" >/dev/null &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -e "$link" ] && break
  sleep 0.05
done

build/bin/quorvel --config "$work/config.ini" &
quorvel_find_main_window
window=$MAIN_WINDOW
xdotool windowsize --sync "$window" "$MIN_WIDTH" "$MIN_HEIGHT"
xdotool windowmove --sync "$window" 0 0
sleep 1
quorvel_click_units 22 18   # 打开串口
sleep 1
quorvel_click_units 327 18  # 重启设备: one second, then the monitor opens
monitor=$(xdotool search --sync --onlyvisible --name '^串口监视$' | head -n1)
sleep 5                     # the report's last line comes 2.8 s after the restart
mkdir -p docs
import -window "$monitor" docs/monitor.png

xdotool key --window "$monitor" Escape
sleep 0.5
quorvel_end_main_window
echo "docs/monitor.png"
