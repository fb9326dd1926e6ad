#!/usr/bin/env python3
"""Reads X window dumps (xwd -root) for the end-to-end tests.

  screen_shot.py shift BEFORE AFTER X Y W H   vertical pixels the content of the box moved up
  screen_shot.py same A B X Y W H             "same" when the box shows the same pixels
  screen_shot.py colour SHOT R G B            bounding box (x y w h) and number of the pixels
                                              of a colour
"""
import struct
import sys


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32):
        sys.exit("screen_shot: %d bits a pixel are not read" % bits_per_pixel)
    size = bits_per_pixel // 8
    start = header_size + 12 * ncolors
    rows = [data[start + y * bytes_per_line:start + y * bytes_per_line + size * width]
            for y in range(height)]
    return width, height, rows, byte_order, size


def box_rows(shot, x, y, w, h):
    _, _, rows, _, size = shot
    return [rows[r][size * x:size * (x + w)] for r in range(y, y + h)]


def shift(before, after, x, y, w, h):
    a = box_rows(before, x, y, w, h)
    b = box_rows(after, x, y, w, h)
    # The content moved up by d when what is now at row r was at row r + d before; the band
    # compared must hold text, not only page colour.
    for d in range(0, h // 2):
        band = h - d
        if b[:band] == a[d:d + band] and len(set(b[:band])) > 3:
            return d
    return -1


def colour(shot, r, g, b):
    width, height, rows, byte_order, size = shot
    # Least significant byte first: blue, green, red (and a pad byte at 32 bits).
    pixel = bytes([b, g, r]) if byte_order == 0 else bytes([r, g, b])
    xs, ys = [], []
    for yy in range(height):
        row = rows[yy]
        at = row.find(pixel)
        while at >= 0:
            if at % size == (0 if byte_order == 0 else size - 3):
                xs.append(at // size)
                ys.append(yy)
            at = row.find(pixel, at + 1)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, len(xs)


def main():
    what = sys.argv[1]
    if what == "shift":
        print(shift(read(sys.argv[2]), read(sys.argv[3]), *map(int, sys.argv[4:8])))
    elif what == "same":
        a = box_rows(read(sys.argv[2]), *map(int, sys.argv[4:8]))
        b = box_rows(read(sys.argv[3]), *map(int, sys.argv[4:8]))
        print("same" if a == b else "different")
    elif what == "colour":
        found = colour(read(sys.argv[2]), *map(int, sys.argv[3:6]))
        print("none" if found is None else "%d %d %d %d %d" % found)


main()
