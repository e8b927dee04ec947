#!/usr/bin/env bash
# Renders the program's icon (resources/skin/kestova.svg) into the PNG sizes
# of the hicolor icon theme under resources/icons/ (the SVG itself is
# installed as the scalable one). Run once when the icon changes; the PNGs
# are checked in. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
  dir=resources/icons/hicolor/${size}x${size}/apps
  mkdir -p "$dir"
  rsvg-convert -w "$size" -h "$size" resources/skin/kestova.svg -o "$dir/org.kestova.Kestova.png"
done
