#!/usr/bin/python3
"""Draws the icon's renditions for 64, 128 and 256 px on their pixel grids:
the arrangement of the 48-pixel one (transport2x2-48.svg) at each size, with
the drawing's proportions (transport2x2.svg) for what the small sizes cannot
show: rounded corners on the boxes, lines as wide as the drawing's, «min» in
strokes of whole pixels. Each pixel takes the colour of what covers its
centre, the later shapes over the earlier ones, as in the drawing; the SVG
lists the pixels as rectangles, so that any renderer draws them as they are.

  packaging/icons/draw_large_renditions.py   # rewrites transport2x2-{64,128,256}.svg

The PNGs beside them are those SVGs as Qt's SVG renderer draws them; the
window's icon test checks that they are.
"""
import math
import os

TILE, OUTLINE, BAKERY, WAREHOUSE, ROUTE, MARK = '#abc', '#333', '#ffffe1', '#c0dcc0', '#000080', '#f00'
SIZES = (64, 128, 256)


def rounded(x0, y0, x1, y1, radius):
    """Whether a point lies in the rectangle [x0, x1) x [y0, y1) with corners
    rounded by radius."""
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def band(ax, ay, bx, by, width):
    """Whether a point lies within width / 2 of the segment from a to b."""
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2
    return inside


def shapes(size):
    """The icon's shapes at size, the first undermost: (colour, inside)."""
    k = size / 48  # the 48-pixel rendition's grid
    line = size // 64  # the drawing's outline, 1 px at 64
    corner = size // 32  # the drawing's rounded boxes
    at = lambda v: round(v * k)
    found = [(TILE, rounded(0, 0, size, size, size / 8))]
    # The routes, under the boxes they join: from each warehouse's upper or
    # lower corner next to the middle to the nearer corner of a bakery.
    route = 3 * size / 64
    for sx in (1, -1):
        for sy in (1, -1):
            mx = lambda v: v if sx > 0 else size - v
            my = lambda v: v if sy > 0 else size - v
            found.append((ROUTE, band(mx(10 * k), my(18 * k), mx(17 * k), my(11 * k), route)))
    boxes = [(BAKERY, at(15), at(2), at(33), at(12)), (BAKERY, at(15), size - at(12), at(33), size - at(2)),
             (WAREHOUSE, at(2), at(17), at(12), size - at(17)),
             (WAREHOUSE, size - at(12), at(17), size - at(2), size - at(17))]
    for fill, x0, y0, x1, y1 in boxes:
        found.append((OUTLINE, rounded(x0, y0, x1, y1, corner)))
        found.append((fill, rounded(x0 + line, y0 + line, x1 - line, y1 - line, max(0, corner - line))))
    # «min»: the 48-pixel letters, strokes and gaps in whole pixels, the
    # arches' outer corners rounded, the «i» in the middle.
    stroke, gap, x_height = at(2), max(1, at(1)), at(6)
    i_left, top = (size - stroke) // 2, at(23)
    def arch(x0, legs):
        x1 = x0 + legs * stroke + (legs - 1) * gap
        parts = [rounded(x0, top, x1, top + 2 * stroke, stroke)]
        parts += [rounded(x0 + i * (stroke + gap), top + stroke, x0 + i * (stroke + gap) + stroke,
                          top + x_height, 0) for i in range(legs)]
        return lambda x, y: any(p(x, y) for p in parts) and not (
            top + stroke <= y and any(x0 + i * (stroke + gap) + stroke <= x < x0 + (i + 1) * (stroke + gap)
                                      for i in range(legs - 1)))
    m = arch(i_left - gap - (3 * stroke + 2 * gap), 3)
    stem = rounded(i_left, top, i_left + stroke, top + x_height, 0)
    dot = rounded(i_left, top - gap - stroke, i_left + stroke, top - gap, stroke / 2)
    n = arch(i_left + stroke + gap, 2)
    found.append((MARK, lambda x, y: m(x, y) or stem(x, y) or dot(x, y) or n(x, y)))
    return found


def pixels(size):
    drawn = shapes(size)
    grid = []
    for y in range(size):
        row = []
        for x in range(size):
            colour = None
            for fill, inside in drawn:
                if inside(x + 0.5, y + 0.5):
                    colour = fill
            row.append(colour)
        grid.append(row)
    return grid


def rectangles(grid):
    """The grid's coloured runs along each row, a run joined with the same
    one in the rows below it."""
    runs = []
    for y, row in enumerate(grid):
        x = 0
        while x < len(row):
            if row[x] is None:
                x += 1
                continue
            end = x
            while end < len(row) and row[end] == row[x]:
                end += 1
            runs.append((x, y, end - x, row[x]))
            x = end
    open_runs, done = {}, []
    for x, y, width, colour in runs:
        key = (x, width, colour)
        if key in open_runs and open_runs[key][1] + open_runs[key][3] == y:
            rx, ry, rw, rh, rc = open_runs[key]
            open_runs[key] = (rx, ry, rw, rh + 1, rc)
        else:
            if key in open_runs:
                done.append(open_runs[key])
            open_runs[key] = (x, y, width, 1, colour)
    done += open_runs.values()
    return sorted(done, key=lambda r: (r[1], r[0]))


def svg(size):
    lines = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
             f'viewBox="0 0 {size} {size}" shape-rendering="crispEdges">',
             f'  <!-- The {size}-pixel icon, drawn on the pixel grid from the same drawing as every '
             'size, in the arrangement of the 48-pixel one: the rounded tile, the bakeries above and '
             'below, the warehouses left and right, the navy routes between them, and «min», the '
             'cheapest plan, in red in the middle. Made by draw_large_renditions.py. -->']
    for x, y, width, height, colour in rectangles(pixels(size)):
        lines.append(f'  <rect x="{x}" y="{y}" width="{width}" height="{height}" fill="{colour}"/>')
    lines.append('</svg>')
    return '\n'.join(lines) + '\n'


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    for size in SIZES:
        with open(os.path.join(here, f'transport2x2-{size}.svg'), 'w', encoding='utf-8') as out:
            out.write(svg(size))
