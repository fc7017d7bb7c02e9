#!/usr/bin/env python3
"""Draws Quillfen's pointing-hand cursor and writes it as a Windows .CUR file.

    python3 scripts/make-hand-cursor.py [OUTPUT]

OUTPUT defaults to resources/HAND-M.CUR next to this script's folder.
Only the Python standard library is used.

The hand is drawn from the picture below: '#' is the black outline, 'o' the
white fill and any other character is transparent. The picture is placed at
(ORIGIN_X, ORIGIN_Y) in a 32x32 image; the hotspot is the tip of the index
finger.

File layout written (all numbers little-endian):
    ICONDIR        reserved=0, type=2 (cursor), count=1
    ICONDIRENTRY   width, height, colours=0, reserved=0,
                   hotspot x, hotspot y (where an icon has planes and bit count),
                   size of the image data, offset of the image data
    image data     BITMAPINFOHEADER (height doubled: colour bitmap + mask),
                   32-bit BGRA colour bitmap, bottom row first,
                   1-bit AND mask (1 = transparent), bottom row first,
                   each mask row padded to a multiple of 4 bytes
"""

import os
import struct
import sys

SIZE = 32

HAND = [
    "     ##          ",
    "    #oo#         ",
    "    #oo#         ",
    "    #oo#         ",
    "    #oo#         ",
    "    #oo###       ",
    "    #oo#oo###    ",
    "    #oo#oo#oo### ",
    "    #oo#oo#oo#oo#",
    "### #oo#oo#oo#oo#",
    "#oo##oo#oo#oo#oo#",
    "#ooo#ooooooooooo#",
    " #oo#ooooooooooo#",
    "  #ooooooooooooo#",
    "  #ooooooooooooo#",
    "   #oooooooooooo#",
    "   #oooooooooooo#",
    "    #oooooooooo# ",
    "    #oooooooooo# ",
    "     #ooooooooo# ",
    "     #ooooooooo# ",
    "     ########### ",
]

ORIGIN_X = 6
ORIGIN_Y = 1
# Tip of the index finger: the left one of the two top outline pixels.
HOTSPOT_X = ORIGIN_X + HAND[0].index("#")
HOTSPOT_Y = ORIGIN_Y

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def render():
    """Returns SIZE rows (top row first) of SIZE (r, g, b, a) tuples."""
    pixels = [[CLEAR] * SIZE for _ in range(SIZE)]
    for y, line in enumerate(HAND):
        for x, ch in enumerate(line):
            px, py = ORIGIN_X + x, ORIGIN_Y + y
            if not (0 <= px < SIZE and 0 <= py < SIZE):
                raise ValueError(f"hand picture leaves the {SIZE}x{SIZE} image at ({px}, {py})")
            if ch == "#":
                pixels[py][px] = BLACK
            elif ch == "o":
                pixels[py][px] = WHITE
    return pixels


def cur_bytes(pixels, hotspot_x, hotspot_y):
    height = len(pixels)
    width = len(pixels[0])

    xor = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))

    mask_stride = (width + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(pixels):
        line = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line

    header = struct.pack(
        "<IiiHHIIiiII",
        40,              # biSize
        width,           # biWidth
        height * 2,      # biHeight: colour bitmap and mask together
        1,               # biPlanes
        32,              # biBitCount
        0,               # biCompression: BI_RGB
        len(xor) + len(mask),  # biSizeImage
        0, 0,            # biXPelsPerMeter, biYPelsPerMeter
        0, 0,            # biClrUsed, biClrImportant
    )
    image = header + bytes(xor) + bytes(mask)

    icondir = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack(
        "<BBBBHHII",
        width if width < 256 else 0,
        height if height < 256 else 0,
        0,               # colour count: none (true colour)
        0,               # reserved
        hotspot_x,
        hotspot_y,
        len(image),
        len(icondir) + 16,  # image data follows the single 16-byte entry
    )
    return icondir + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, os.pardir, "resources", "HAND-M.CUR")
    out = sys.argv[1] if len(sys.argv) > 1 else default
    pixels = render()
    if pixels[HOTSPOT_Y][HOTSPOT_X] == CLEAR:
        raise ValueError("hotspot is not on the drawn hand")
    data = cur_bytes(pixels, HOTSPOT_X, HOTSPOT_Y)
    with open(out, "wb") as f:
        f.write(data)
    print(f"wrote {os.path.normpath(out)}: {len(data)} bytes, hotspot ({HOTSPOT_X}, {HOTSPOT_Y})")


if __name__ == "__main__":
    main()
