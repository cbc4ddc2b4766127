#!/usr/bin/env bash
# The layer check itself, on a planted tree per case: an include from a lower
# layer to a higher one is found, every allowed one passes.
set -euo pipefail
checker="$(dirname "$0")/check_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file | the include line it holds | expected: pass or fail
cases=(
  "platform/Line.h|#include \"device/SerialLine.h\"|fail"
  "platform/Line.cpp|#include \"platform/Clock.h\"|pass"
  "device/Instance.cpp|#include \"params/DtuParams.h\"|fail"
  "device/Port.cpp|  #  include \"params/DtuParams.h\"|fail"
  "device/Port.cpp|#include \"platform/SerialLine.h\"|pass"
  "params/Reader.cpp|#include \"cli/CliArgs.h\"|fail"
  "params/Reader.cpp|#include \"app/LogPane.h\"|fail"
  "params/Reader.cpp|#include \"device/DtuDevice.h\"|pass"
  "params/Reader.cpp|#include \"provision/Manifest.h\"|fail"
  "provision/Run.cpp|#include \"params/DtuParams.h\"|pass"
  "provision/Run.cpp|#include \"cli/CliArgs.h\"|fail"
  "provision/Run.cpp|#include \"app/LogPane.h\"|fail"
  "cli/Main.cpp|#include \"provision/Manifest.h\"|pass"
  "app/Window.cpp|#include \"provision/ProvisionRun.h\"|pass"
  "sim/Engine.cpp|#include \"provision/Manifest.h\"|fail"
  "cli/Main.cpp|#include \"app/VelquinDlg.h\"|fail"
  "cli/Main.cpp|#include \"params/DtuParams.h\"|pass"
  "app/Window.cpp|#include \"cli/CliArgs.h\"|fail"
  "pages/Page.cpp|#include \"collect/CollDataDlg.h\"|pass"
  "pages/Page.cpp|#include \"ui/Controls.h\"|pass"
  "pages/Page.cpp|#include \"app/PageWindow.h\"|fail"
  "pages/Page.cpp|#include <QWidget>|fail"
  "collect/List.cpp|#include \"pages/AtDlg.h\"|pass"
  "collect/List.cpp|#include \"app/PortBox.h\"|fail"
  "collect/List.cpp|#include <QTableWidget>|fail"
  "window/Link.cpp|#include \"pages/PageSwitch.h\"|pass"
  "window/Link.cpp|#include \"app/VelquinDlg.h\"|fail"
  "window/Link.cpp|#include <QAction>|fail"
  "app/VelquinDlg.cpp|#include \"window/LinkState.h\"|pass"
  "res/Template.cpp|#include \"app/VelquinDlg.h\"|fail"
  "res/Template.cpp|#include \"ui/Controls.h\"|fail"
  "ui/Controls.cpp|#include \"pages/AtDlg.h\"|fail"
  "ui/Controls.cpp|#include \"app/QtControls.h\"|fail"
  "ui/Controls.cpp|#include \"res/Templates.h\"|pass"
  "ui/Controls.cpp|#include \"params/ParamFields.h\"|pass"
  "app/QtControls.cpp|#include \"ui/Controls.h\"|pass"
  "ui/Controls.h|#include <QString>|fail"
  "res/Template.cpp|#  include <QtWidgets/QWidget>|fail"
  "app/QtControls.cpp|#include <QWidget>|pass"
  "sim/Engine.cpp|#include \"cli/CliArgs.h\"|fail"
  "sim/Engine.cpp|#include \"params/DtuParams.h\"|pass"
  "platform/Version.cpp|#include \"QuorvelVersion.h\"|pass"
  "platform/Sys.cpp|#include <device/x.h>|pass"
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$entry"
  tree="$work/tree"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$include" >"$tree/$file"
  if bash "$checker" "$tree" 2>/dev/null; then got=pass; else got=fail; fi
  if [[ $got != "$expected" ]]; then
    echo "FAILED: $file with '$include': expected $expected, got $got" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
