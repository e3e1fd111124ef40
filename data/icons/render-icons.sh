#!/bin/sh
# Renders the fixed-size icons from the SVG. Run by hand after changing the
# SVG and commit what it writes: the build itself never needs rsvg-convert
# (Debian package librsvg2-bin) or python3.
#
#   hicolor/<size>x<size>/apps/*.png   the installed icons, 48 and 128
#   window/icon-<size>.rgba            the window's own icon, built into the
#                                      program: 16, 32, 48, 64 and 128 pixels
#                                      square, rows top to bottom, 4 bytes a
#                                      pixel (R, G, B, A, alpha not premultiplied)
set -eu
cd "$(dirname "$0")"
svg=hicolor/scalable/apps/io.github.exactcalc.Calculator.svg
for size in 48 128; do
    rsvg-convert -w "$size" -h "$size" "$svg" -o "hicolor/${size}x${size}/apps/io.github.exactcalc.Calculator.png"
done

# rsvg-convert writes only PNG: decode its 8-bit RGBA rows into raw bytes.
png_to_rgba() {  # png_to_rgba <png> <rgba>
    python3 - "$1" "$2" <<'PY'
import struct, sys, zlib

data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        assert (depth, colour, interlace) == (8, 6, 0), "not 8-bit RGBA without interlace"
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
stride = width * 4
rows, previous = [], bytearray(stride)
for y in range(height):
    kind = raw[y * (stride + 1)]
    row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        left = row[i - 4] if i >= 4 else 0
        up = previous[i]
        corner = previous[i - 4] if i >= 4 else 0
        if kind == 1:
            row[i] = (row[i] + left) & 255
        elif kind == 2:
            row[i] = (row[i] + up) & 255
        elif kind == 3:
            row[i] = (row[i] + (left + up) // 2) & 255
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
            row[i] = (row[i] + guess) & 255
    rows.append(bytes(row))
    previous = row
open(sys.argv[2], "wb").write(b"".join(rows))
PY
}

mkdir -p window
scratch=$(mktemp)
trap 'rm -f "$scratch"' EXIT
for size in 16 32 48 64 128; do
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$scratch"
    png_to_rgba "$scratch" "window/icon-$size.rgba"
done
