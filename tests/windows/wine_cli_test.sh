#!/usr/bin/env bash
# quorvel-cli.exe under Wine against the Linux quorvel-dtusim: the simulator's
# pseudo-terminal is COM7 in a Wine prefix made in this test's temporary
# folder, and the Linux quorvel-cli reads the same simulator for comparison.
# Usage: wine_cli_test.sh QUORVEL_CLI_EXE LINUX_BIN_FOLDER
set -uo pipefail
exe=$1
linux=$2
work=$(mktemp -d)
export WINEPREFIX=$work/wine WINEDEBUG=-all
# Wine turns the command line into UTF-16 by the locale: Chinese arguments need a UTF-8 one.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
sim_pid=
failures=0

stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
  fi
  sim_pid=
}
cleanup() {
  stop_sim
  wineserver -k 2>/dev/null  # this prefix's server only (WINEPREFIX)
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect_status() {  # NAME EXPECTED ACTUAL
  [ "$2" = "$3" ] || fail "$1: exit status $3, expected $2"
}
expect_in() {  # NAME FILE TEXT
  grep -qF -- "$3" "$2" || fail "$1: '$3' not in $(basename "$2"): $(head -c 400 "$2")"
}

# Starts the simulator with extra options and maps its terminal as COM7.
start_sim() {
  stop_sim
  : >"$work/sim.log"
  "$linux/quorvel-dtusim" --link "$work/link" --store "$work/store.ini" --log "$work/sim.log" "$@" \
    >"$work/sim.out" &
  sim_pid=$!
  for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.05; done
  ln -sfn "$(head -n 1 "$work/sim.out")" "$WINEPREFIX/dosdevices/com7"
}

win_path() {  # a Linux path as Wine's drive Z: shows it
  printf 'Z:%s' "${1//\//\\}"
}
win_cli() {
  wine "$exe" --config "$(win_path "$work/config.ini")" --baud 9600 "$@"
}
linux_cli() {
  "$linux/quorvel-cli" --config "$work/linux.ini" --port "$work/link" --baud 9600 "$@"
}

wine "$exe" --version >/dev/null 2>&1  # makes the prefix (its dosdevices folder)
# The prefix's set-up goes on after that program has ended: a program started
# before it is done cannot load kernel32.dll.
wineserver -w
# One server for the whole test: each run starts warm, and the port's
# registration below (a volatile key, as a driver's) stays.
wineserver -p
start_sim
wine reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v quorvel-dtusim /t REG_SZ /d COM7 /f >/dev/null

win_cli ports >"$work/ports.out" 2>&1
expect_status "ports" 0 $?
expect_in "ports" "$work/ports.out" "COM7"

win_cli --port COM7 connect >"$work/connect.out" 2>&1
expect_status "connect" 0 $?

win_cli --port '\\.\COM7' read --json >"$work/win.json" 2>"$work/read.err"
expect_status "read --json" 0 $?
linux_cli read --json >"$work/linux.json" 2>/dev/null
tr -d '\r' <"$work/win.json" | cmp -s - "$work/linux.json" ||
  fail "read --json: the Windows JSON differs from the Linux JSON: $(diff <(tr -d '\r' <"$work/win.json") "$work/linux.json" | head -5)"

# A parameter set saved by the Windows program, changed and written back.
win_cli --port COM7 read --save >/dev/null 2>&1
expect_status "read --save" 0 $?
sed -i 's/^AT_DTUID=.*\r$/AT_DTUID=13900001111\r/' "$work/config.ini"
win_cli --port COM7 write --load >"$work/write.out" 2>&1
expect_status "write --load" 0 $?
linux_cli read --json >"$work/after.json" 2>/dev/null
expect_in "write --load" "$work/after.json" '"dtuId":"13900001111"'

win_cli --port COM7 send 'AT$NOTE=串口1' >"$work/send.out" 2>"$work/send.err"
expect_status "send" 0 $?
expect_in "send: the device gets GBK" "$work/sim.log" $'AT$NOTE=\xB4\xAE\xBF\xDA1'
expect_in "send: the log shows UTF-8" "$work/send.err" 'CMD->AT$NOTE=串口1'

# The texts for people follow the display language, which Wine takes from
# the locale (English under C.UTF-8), unless --lang names one.
win_cli --lang zh --port COM9 connect >"$work/missing.out" 2>&1
expect_status "missing port" 1 $?
expect_in "missing port" "$work/missing.out" "没有这个串口(COM9)"
win_cli --port COM9 connect >"$work/missing-en.out" 2>&1
expect_status "missing port, display language" 1 $?
expect_in "missing port, display language" "$work/missing-en.out" "Reason: there is no port COM9"

# Ctrl-C while the handshake waits for a device that never answers: the
# status is 130 as on Linux, and the port is free for the next run.
start_sim --no-handshake --trace-aa
# Started here, not through win_cli: the signal must reach the program, not a subshell.
wine "$exe" --config "$(win_path "$work/config.ini")" --baud 9600 --port COM7 connect \
  >"$work/interrupted.out" 2>&1 &
cli_pid=$!
for _ in $(seq 400); do grep -q "^AA" "$work/sim.log" && break; sleep 0.05; done
kill -INT "$cli_pid"
wait "$cli_pid"
expect_status "Ctrl-C" 130 $?
win_cli --port COM7 send 'AT$NOTE?' >"$work/reopen.out" 2>&1
expect_status "the port after Ctrl-C" 0 $?

[ "$failures" -eq 0 ] && echo "all Wine end-to-end checks passed"
exit $((failures > 0))
