#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what lands there: the
# programs run from it (--version and --help, without a display), the menu entry and the
# AppStream data validate, every manual page renders without a warning, and the
# completion script loads in bash and completes.
# Usage: check_install.sh CMAKE BUILD_DIR VERSION APP_ID WITH_WINDOW(0|1)
set -euo pipefail
cmake=$1 build=$2 version=$3 app_id=$4 window=$5

need() {
  command -v "$1" >/dev/null && return 0
  echo "$1 is missing: install the Debian package $2 (scripts/deps.sh lists it)" >&2
  exit 1
}
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need man man-db
[ -f /usr/share/bash-completion/bash_completion ] || need _init_completion bash-completion

root=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-install-XXXXXX")
trap 'rm -rf "$root"' EXIT
DESTDIR=$root "$cmake" --install "$build" --prefix /usr >/dev/null
usr=$root/usr

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Says (and counts) it when a checker printed anything or failed.
quiet() {
  local what=$1 said
  shift
  if ! said=$("$@" 2>&1); then
    fail "$what: $said"
  elif [ -n "$said" ]; then
    fail "$what said: $said"
  fi
}

programs=(quorvel-cli quorvel-dtusim)
[ "$window" = 1 ] && programs+=(quorvel)
for program in "${programs[@]}"; do
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/$program" --version 2>&1) ||
    fail "$program --version: exit status $?"
  [ "$said" = "$program $version" ] || fail "$program --version printed \"$said\""
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/$program" --help 2>&1) ||
    fail "$program --help: exit status $?"
  case $said in *--version*) ;; *) fail "$program --help printed \"$said\"" ;; esac

  # The English page and its Chinese translation.
  for page in "$usr/share/man/man1/$program.1.gz" "$usr/share/man/zh_CN/man1/$program.1.gz"; do
    if [ -f "$page" ]; then
      # Standard output is the page; anything on standard error is a warning.
      quiet "man $page" sh -c 'LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" >/dev/null' sh "$page"
    else
      fail "no manual page $page"
    fi
  done
done

if [ "$window" = 1 ]; then
  quiet "desktop-file-validate" desktop-file-validate "$usr/share/applications/$app_id.desktop"
  # It fails on errors and warnings, and prints a line of success.
  said=$(appstreamcli validate --no-net --no-color "$usr/share/metainfo/$app_id.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $said"
  for icon in scalable/apps/$app_id.svg 16x16/apps/$app_id.png 48x48/apps/$app_id.png 256x256/apps/$app_id.png; do
    [ -s "$usr/share/icons/hicolor/$icon" ] || fail "no icon $icon"
  done
fi

# The completion, loaded as bash-completion loads it, completes commands, a
# command's own options and port lists. The ports are the test's own.
completes() {
  bash -c '
    . /usr/share/bash-completion/bash_completion
    . "$1"
    quorvel-cli() { [ "$1" = ports ] && printf "%s\n" ttyS0 ttyS1 ttyUSB0; }
    compopt() { :; }  # outside a completion it fails; its options are not checked
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    _quorvel_cli quorvel-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    echo "${COMPREPLY[*]}"' bash "$usr/share/bash-completion/completions/quorvel-cli" "$@"
}
said=$(completes quorvel-cli re 2>&1) || true
[ "$said" = "read restart" ] || fail "completion of \"quorvel-cli re\": \"$said\""
said=$(completes quorvel-cli help re 2>&1) || true
[ "$said" = "read restart" ] || fail "completion of \"quorvel-cli help re\": \"$said\""
said=$(completes quorvel-cli help read "" 2>&1) || true
[ "$said" = "" ] || fail "completion of \"quorvel-cli help read \": \"$said\""
said=$(completes quorvel-cli --port x write --v 2>&1) || true
[ "$said" = "--version --verify" ] || fail "completion of \"quorvel-cli --port x write --v\": \"$said\""
said=$(completes quorvel-cli modbus --f 2>&1) || true
[ "$said" = "--fast --from-params" ] || fail "completion of \"quorvel-cli modbus --f\": \"$said\""

said=$(completes quorvel-cli --port rf 2>&1) || true
[ "$said" = "rfc2217://" ] || fail "completion of \"--port rf\": \"$said\""
said=$(completes quorvel-cli --port tt 2>&1) || true
[ "$said" = "ttyS0 ttyS1 ttyUSB0" ] || fail "completion of \"--port tt\": \"$said\""

said=$(completes quorvel-cli provision --ports ttyS0, 2>&1) || true
[ "$said" = "ttyS0,tcp:// ttyS0,rfc2217:// ttyS0,ttyS1 ttyS0,ttyUSB0" ] || fail "completion of \"--ports ttyS0,\": \"$said\""
# Bash replaces only what follows the word's last ':'.
said=$(completes quorvel-cli provision --ports tcp://a:1,tc 2>&1) || true
[ "$said" = "1,tcp://" ] || fail "completion of \"--ports tcp://a:1,tc\": \"$said\""
said=$(completes quorvel-cli provision --ports ttyUSB0,ttyS0,tty 2>&1) || true
[ "$said" = "ttyUSB0,ttyS0,ttyS1" ] || fail "completion of \"--ports ttyUSB0,ttyS0,tty\": \"$said\""
said=$(completes quorvel-cli provision --ports "ttyS0,$usr/b" 2>&1) || true
[ "$said" = "ttyS0,$usr/bin/" ] || fail "completion of \"--ports ttyS0,$usr/b\": \"$said\""
said=$(completes quorvel-cli provision --ports "$usr/bin/quorvel-c" 2>&1) || true
[ "$said" = "$usr/bin/quorvel-cli" ] || fail "completion of \"--ports $usr/bin/quorvel-c\": \"$said\""

[ "$failures" = 0 ] && echo "install check: ${#programs[@]} programs, all well"
exit "$failures"
