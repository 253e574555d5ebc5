#!/usr/bin/env bash
# Renders the window icon from vodadu.svg at the sizes the program and packaging use.
set -euo pipefail
cd "$(dirname "$0")"
for size in 32 128; do
    convert -background none -density 300 vodadu.svg -resize "${size}x${size}" \
        "PNG32:vodadu-${size}.png"
done
# The Windows icon: the sizes a title bar, the task switcher and Explorer ask for.
convert vodadu-128.png -define icon:auto-resize=48,32,16 vodadu.ico
