#!/usr/bin/env python3
"""Draws the decorative background of the printed promissory note ("Resimli" layouts).

The picture is our own: guilloché-like line meshes, a border band and two rosettes, every line a
level set of a smooth function drawn with an antialiased width, in pale inks so that the note's
text over it stays easy to read. Standard library only (the PNG is written with zlib).

    tools/templates/draw_note_background.py [OUTPUT.png]

The default output is programfolder/Resimler/Senet_Zemin.png; the note templates stretch it over
the note's 194 x 90 mm frame, so the picture keeps that aspect.
"""
import math
import os
import struct
import sys
import zlib

WIDTH_MM, HEIGHT_MM = 194.0, 90.0
DPI = 200
W = round(WIDTH_MM / 25.4 * DPI)
H = round(HEIGHT_MM / 25.4 * DPI)
PX = 25.4 / DPI  # millimetres per pixel

PAPER = (250, 251, 246)
INK_MESH = (120, 170, 150)    # pale green-grey
INK_MESH2 = (140, 160, 200)   # pale blue
INK_BORDER = (70, 120, 130)
INK_ROSETTE = (150, 130, 185)  # pale violet


def line_cover(value, spacing, grad, width_mm):
    """Coverage (0..1) of the level lines value = k * spacing, drawn `width_mm` wide."""
    if grad <= 1e-9:
        return 0.0
    d = value / spacing
    dist = abs(d - round(d)) * spacing / grad  # distance to the nearest line, in mm
    half = width_mm / 2
    edge = PX * 0.75
    if dist <= half - edge:
        return 1.0
    if dist >= half + edge:
        return 0.0
    return (half + edge - dist) / (2 * edge)


def mesh_a(x, y):
    # Wavy horizontal lines: y + amplitude * sin(...).
    a, k1, k2 = 2.2, 2 * math.pi / 38.0, 2 * math.pi / 11.0
    v = y + a * math.sin(k1 * x) + 0.6 * math.sin(k2 * x + 1.3)
    dvx = a * k1 * math.cos(k1 * x) + 0.6 * k2 * math.cos(k2 * x + 1.3)
    return v, math.hypot(dvx, 1.0)


def mesh_b(x, y):
    # The same waves mirrored: the two families cross into a mesh.
    a, k1, k2 = 2.2, 2 * math.pi / 38.0, 2 * math.pi / 11.0
    v = y - a * math.sin(k1 * x + math.pi / 2) - 0.6 * math.sin(k2 * x + 0.4)
    dvx = -a * k1 * math.cos(k1 * x + math.pi / 2) - 0.6 * k2 * math.cos(k2 * x + 0.4)
    return v, math.hypot(dvx, 1.0)


def rosette(x, y, cx, cy, lobes, amp):
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    if r < 1e-6:
        return 0.0, 1.0, r
    t = math.atan2(dy, dx)
    v = r + amp * math.sin(lobes * t)
    # |grad v| in polar form.
    dvdt = amp * lobes * math.cos(lobes * t)
    return v, math.hypot(1.0, dvdt / r), r


def border(x, y):
    """Distance-like coordinate into the border band and a wave along it."""
    d = min(x, y, WIDTH_MM - x, HEIGHT_MM - y)
    return d


def blend(base, ink, alpha):
    return tuple(b + (i - b) * alpha for b, i in zip(base, ink))


def pixel(px, py):
    x = (px + 0.5) * PX
    y = (py + 0.5) * PX
    c = PAPER
    # Background mesh, lightest.
    v, g = mesh_a(x, y)
    c = blend(c, INK_MESH, 0.30 * line_cover(v, 2.4, g, 0.16))
    v, g = mesh_b(x, y)
    c = blend(c, INK_MESH2, 0.26 * line_cover(v, 2.4, g, 0.16))
    # Two rosettes: left, under the borrower's block, and right, under the guarantors.
    for cx, cy, rmax in ((34.0, 66.0, 19.0), (166.0, 66.0, 19.0)):
        for lobes, amp, spacing, shift in ((12, 1.6, 1.5, 0.0), (18, 1.1, 1.5, 0.75)):
            v, g, r = rosette(x, y, cx, cy, lobes, amp)
            if r < rmax:
                fade = min(1.0, (rmax - r) / 4.0) * max(0.0, min(1.0, (r - 3.0) / 5.0))
                c = blend(c, INK_ROSETTE, 0.30 * fade * line_cover(v + shift, spacing, g, 0.14))
    # Border band 3.2 mm wide inside the edge, with crossing waves and two rules.
    d = border(x, y)
    if d < 4.6:
        along = x if min(y, HEIGHT_MM - y) <= min(x, WIDTH_MM - x) else y
        for phase in (0.0, math.pi):
            w = 1.6 + 1.1 * math.sin(2 * math.pi * along / 4.0 + phase)
            if d < 3.2:
                c = blend(c, INK_BORDER, 0.55 * line_cover(d - w, 100.0, 1.0, 0.18))
        c = blend(c, INK_BORDER, 0.75 * line_cover(d - 0.45, 100.0, 1.0, 0.30))
        c = blend(c, INK_BORDER, 0.65 * line_cover(d - 3.55, 100.0, 1.0, 0.20))
        c = blend(c, INK_BORDER, 0.45 * line_cover(d - 4.2, 100.0, 1.0, 0.12))
    return c


def write_png(path, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    ppm = round(DPI / 0.0254)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"pHYs", struct.pack(">IIB", ppm, ppm, 1))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "programfolder", "Resimler", "Senet_Zemin.png")
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default)
    rows = []
    for py in range(H):
        row = bytearray()
        for px in range(W):
            r, g, b = pixel(px, py)
            row += bytes((round(r), round(g), round(b)))
        rows.append(row)
    write_png(out, rows)
    print(f"{out}: {W} x {H} px, {DPI} dpi")


if __name__ == "__main__":
    main()
