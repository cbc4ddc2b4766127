# Shared by the screenshot scripts (source it after deps.sh): a virtual X
# server to run in, and clicks on the main window given in dialog units, the
# units of its layout.

# Unless already inside one: installs what the pictures need, builds, and runs
# the calling script ("$0" "$@") again inside a virtual X server.
quorvel_under_xvfb() {
  if [ "${QUORVEL_INSIDE_XVFB:-}" != 1 ]; then
    quorvel_require_packages "${QUORVEL_BUILD_PACKAGES[@]}" xvfb xauth imagemagick xdotool x11-utils
    scripts/build.sh >/dev/null
    QUORVEL_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
  fi
}

# Waits for the main window and sets MAIN_WINDOW, and MIN_WIDTH and
# MIN_HEIGHT: its smallest size, which is its layout's 597 x 322 dialog units
# plus the menu bar.
quorvel_find_main_window() {
  MAIN_WINDOW=$(xdotool search --sync --onlyvisible --name '^Quorvel$' | head -n1)
  read -r MIN_WIDTH MIN_HEIGHT < <(xprop -id "$MAIN_WINDOW" WM_NORMAL_HINTS |
    sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p')
}

# Clicks the main window at (x, y) dialog units; the menu bar is about 25 pixels.
quorvel_click_units() {
  local menubar=25
  xdotool mousemove --window "$MAIN_WINDOW" "$(($1 * MIN_WIDTH / 597))" \
    "$((menubar + $2 * (MIN_HEIGHT - menubar) / 322))" click 1
}

# Ends the window as a desktop's session end would: Escape does not close it
# (what was typed into the pages stays), and a bare X server has no close box.
# run.sh then stops the simulator.
quorvel_end_main_window() {
  kill -TERM "$(xdotool getwindowpid "$MAIN_WINDOW")" 2>/dev/null || true
}
