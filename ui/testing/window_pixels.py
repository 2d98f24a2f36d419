#!/usr/bin/python3
"""Reads pixels of a window dump (xwd -id WINDOW, 24- or 32-bit TrueColor)
for the tests of the real program. Usage:

  window_pixels.py edge-covered DUMP X_BARE X_OVER
      Exits 1 where, at the first step from the workspace colour to another
      one down column X_BARE, the rows around it read otherwise in column
      X_OVER (where a control lies under the covering one).
  window_pixels.py rows-below DUMP X
      Prints how many rows at the bottom of column X have the workspace colour.
  window_pixels.py colour DUMP X Y
      Prints the colour of the pixel at X, Y as RRGGBB.
"""
import struct
import sys

WORKSPACE = (0xAB, 0xAB, 0xAB)


def read_dump(path):
    data = open(path, 'rb').read()
    header = struct.unpack('>25I', data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, colours = header[7], header[11], header[12], header[19]
    if bits_per_pixel != 32:
        sys.exit(f'window_pixels: {bits_per_pixel} bits per pixel, not 32')
    pixels = data[header_size + 12 * colours:]

    def pixel(x, y):
        at = y * bytes_per_line + 4 * x
        b = pixels[at:at + 4]
        return (b[2], b[1], b[0]) if byte_order == 0 else (b[1], b[2], b[3])
    return width, height, pixel


def edge_covered(path, x_bare, x_over):
    width, height, pixel = read_dump(path)
    edge = next((y for y in range(height - 1)
                 if pixel(x_bare, y) == WORKSPACE and pixel(x_bare, y + 1) != WORKSPACE), None)
    if edge is None:
        sys.exit(f'window_pixels: no edge below the workspace in column {x_bare}')
    for y in range(max(0, edge - 2), min(height, edge + 4)):
        if pixel(x_bare, y) != pixel(x_over, y):
            sys.exit(f'window_pixels: row {y}, at the edge (row {edge + 1}): '
                     f'{pixel(x_over, y)} in column {x_over}, {pixel(x_bare, y)} in column {x_bare}')


def rows_below(path, x):
    width, height, pixel = read_dump(path)
    rows = 0
    while rows < height and pixel(x, height - 1 - rows) == WORKSPACE:
        rows += 1
    print(rows)


if __name__ == '__main__':
    if len(sys.argv) == 5 and sys.argv[1] == 'edge-covered':
        edge_covered(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif len(sys.argv) == 5 and sys.argv[1] == 'colour':
        print('%02X%02X%02X' % read_dump(sys.argv[2])[2](int(sys.argv[3]), int(sys.argv[4])))
    elif len(sys.argv) == 4 and sys.argv[1] == 'rows-below':
        rows_below(sys.argv[2], int(sys.argv[3]))
    else:
        sys.exit(__doc__)
