#!/usr/bin/env bash
# Fails when a file of a lower layer includes a header of a higher one:
# platform < device < params < provision < cli and the window, itself in
# layers: res (the templates) < ui (the toolkit-neutral interface) < pages,
# collect and window (the logic over it) < app (the Qt front end and the
# start-up);
# the simulator may use the core. The per-layer libraries make most such
# includes fail to link, but not a header-only one (an inline function, a
# type): this names every one. Usage: check_layers.sh SOURCE_FOLDER
set -euo pipefail
root=${1:?usage: check_layers.sh SOURCE_FOLDER}

# The folders each folder's files may include from, its own included.
declare -A allowed=(
  [platform]="platform"
  [device]="platform device"
  [params]="platform device params"
  [provision]="platform device params provision"
  [cli]="platform device params provision cli"
  [res]="res"
  [ui]="platform device params res ui"
  [pages]="platform device params provision res ui pages collect"
  [collect]="platform device params provision res ui pages collect"
  [window]="platform device params provision res ui pages collect window"
  [app]="platform device params provision res ui pages collect window app"
  [sim]="platform device params sim"
)

faults=0
for layer in "${!allowed[@]}"; do
  [[ -d $root/$layer ]] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    [[ ${rest#*:} =~ \"([^\"]*)\" ]] || continue
    header=${BASH_REMATCH[1]}
    folder=${header%%/*}
    # A header without a folder (the generated version header) belongs to no layer.
    [[ $header == */* ]] || continue
    # Headers of folders that are no layer (a system path, say) are not ours to judge.
    [[ -v allowed[$folder] ]] || continue
    if [[ " ${allowed[$layer]} " != *" $folder "* ]]; then
      echo "${file#"$root"/}:$line: $layer includes $header of the higher layer $folder" >&2
      faults=$((faults + 1))
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/$layer" || true)
done

# The layers below the Qt front end know no toolkit: a Qt header there would
# tie the logic to one window.
for layer in platform device params res ui pages collect window; do
  [[ -d $root/$layer ]] || continue
  while IFS= read -r hit; do
    echo "${hit#"$root"/}: $layer includes a Qt header" >&2
    faults=$((faults + 1))
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$root/$layer" || true)
done

if ((faults > 0)); then
  echo "$faults include(s) from a lower layer to a higher one" >&2
  exit 1
fi
