#!/bin/sh
# Renders the fixed-size PNG icons from the SVG. Run by hand after changing
# the SVG and commit the PNGs: the build itself never needs rsvg-convert
# (Debian package librsvg2-bin).
set -eu
cd "$(dirname "$0")/hicolor"
svg=scalable/apps/io.github.exactcalc.Calculator.svg
for size in 48 128; do
    rsvg-convert -w "$size" -h "$size" "$svg" -o "${size}x${size}/apps/io.github.exactcalc.Calculator.png"
done
