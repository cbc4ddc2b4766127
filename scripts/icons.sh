#!/usr/bin/env bash
# Makes the menu icon's PNG sizes in dist/icons/ from the window's icon,
# res/images/128-app.svg. Run it after changing that picture and commit the
# result: the build itself needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quorvel_require_packages librsvg2-bin
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" res/images/128-app.svg --output "dist/icons/$size.png"
done
ls dist/icons
