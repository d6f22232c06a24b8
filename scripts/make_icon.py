#!/usr/bin/env python3
"""Draws the window icon: a twelve-pin tube socket seen from above.

Writes vorlix_gui/resources/ombrata.ico (PNG images of 16 to 256 pixels) and
vorlix_gui/resources/vorlix_gui.png (the 256-pixel image, for desktop menus).
With --hicolor DIR it writes instead the icon theme tree a desktop looks in:
DIR/<n>x<n>/apps/vorlix_gui.png for every theme size and the same drawing as
DIR/scalable/apps/vorlix_gui.svg. Uses only the standard library, so the
pictures can be redrawn anywhere:

    python3 scripts/make_icon.py [--out-dir DIR] [--preview DIR] [--hicolor DIR]
"""

import argparse
import math
import pathlib
import struct
import zlib

SIZES = (16, 32, 48, 64, 128, 256)
THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
ICON_NAME = "vorlix_gui"

# Twelve contacts on thirteen places, the free place at the bottom, as on the
# sockets whose index gap shows where pin 1 starts.
PLACES = 13
CONTACT_CIRCLE = 0.60
BODY_RADIUS = 0.92
RIM_WIDTH = 0.07
CENTRE_HOLE = 0.15
CENTRE_RIM = 0.21

LIGHT = (-0.45, -0.55)  # upper left

BAKELITE_LIGHT = (0.36, 0.26, 0.20)
BAKELITE_DARK = (0.10, 0.07, 0.05)
RIM_LIGHT = (0.52, 0.40, 0.31)
BRASS_LIGHT = (0.96, 0.83, 0.50)
BRASS_DARK = (0.58, 0.44, 0.18)
HOLE = (0.05, 0.03, 0.02)


def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def coverage(distance, pixel):
    """Share of a pixel inside a shape, from the signed distance to its edge."""
    return min(max(0.5 - distance / pixel, 0.0), 1.0)


def over(dst, colour, alpha):
    """Paints colour with alpha over the straight-alpha pixel dst."""
    r, g, b, a = dst
    out_a = alpha + a * (1.0 - alpha)
    if out_a <= 0.0:
        return (0.0, 0.0, 0.0, 0.0)
    keep = a * (1.0 - alpha)
    return (
        (colour[0] * alpha + r * keep) / out_a,
        (colour[1] * alpha + g * keep) / out_a,
        (colour[2] * alpha + b * keep) / out_a,
        out_a,
    )


def contact_centres():
    centres = []
    for place in range(PLACES):
        if place == 0:
            continue
        angle = math.pi / 2 + 2 * math.pi * place / PLACES
        centres.append((CONTACT_CIRCLE * math.cos(angle), CONTACT_CIRCLE * math.sin(angle)))
    return centres


def shade_towards_light(x, y, radius):
    """0 at the lit side of a disc of this radius, 1 at the far side."""
    lx, ly = LIGHT
    return (math.hypot(x - lx * radius, y - ly * radius)) / (2.0 * radius)


def render(size):
    """RGBA rows (0..255) of the socket drawn at size x size pixels."""
    pixel = 2.0 / size
    small = size <= 32
    contact_radius = 0.13 if small else 0.105
    hole_radius = 0.0 if small else 0.05
    centres = contact_centres()

    rows = []
    for j in range(size):
        y = (j + 0.5) * pixel - 1.0
        row = bytearray()
        for i in range(size):
            x = (i + 0.5) * pixel - 1.0
            px = (0.0, 0.0, 0.0, 0.0)
            r = math.hypot(x, y)

            if not small:
                shadow = min(max((0.98 - math.hypot(x - 0.03, y - 0.05)) / 0.10, 0.0), 1.0)
                px = over(px, (0.0, 0.0, 0.0), 0.35 * shadow)

            body = coverage(r - BODY_RADIUS, pixel)
            if body > 0.0:
                colour = mix(BAKELITE_LIGHT, BAKELITE_DARK, shade_towards_light(x, y, BODY_RADIUS))
                px = over(px, colour, body)
                # A raised rim: a lighter band along the edge, brightest towards the light.
                rim = coverage(BODY_RADIUS - RIM_WIDTH - r, pixel) * body
                lit = 1.0 - shade_towards_light(x, y, BODY_RADIUS)
                px = over(px, RIM_LIGHT, rim * (0.25 + 0.6 * lit))

            if not small:
                centre_rim = coverage(r - CENTRE_RIM, pixel)
                px = over(px, mix(BAKELITE_DARK, RIM_LIGHT, 0.55 - 0.5 * y / CENTRE_RIM), centre_rim)
            px = over(px, HOLE, coverage(r - (CENTRE_HOLE if not small else 0.17), pixel))

            for cx, cy in centres:
                d = math.hypot(x - cx, y - cy)
                if d > contact_radius + pixel:
                    continue
                t = 0.5 + 0.5 * ((x - cx) + (y - cy)) / contact_radius
                px = over(px, mix(BRASS_LIGHT, BRASS_DARK, t), coverage(d - contact_radius, pixel))
                if hole_radius > 0.0:
                    px = over(px, HOLE, coverage(d - hole_radius, pixel))

            row += bytes(round(min(max(c, 0.0), 1.0) * 255) for c in px)
        rows.append(bytes(row))
    return rows


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_bytes(size, rows):
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA, no interlace
    raw = b"".join(b"\x00" + row for row in rows)
    return (
        b"\x89PNG\r\n\x1a\n"
        + png_chunk(b"IHDR", header)
        + png_chunk(b"IDAT", zlib.compress(raw, 9))
        + png_chunk(b"IEND", b"")
    )


def ico_bytes(images):
    """An ICO file holding the given (size, png) images, smallest first."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    directory = b""
    for size, png in images:
        side = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    return header + directory + b"".join(png for _, png in images)


def hex_colour(colour):
    return "#" + "".join("{0:02x}".format(round(min(max(c, 0.0), 1.0) * 255)) for c in colour)


def svg_text():
    """The large drawing of render() as a scalable picture, shape by shape."""
    lx, ly = LIGHT
    fx, fy = lx * BODY_RADIUS, ly * BODY_RADIUS
    # render() shades by the distance from the light point over twice the radius.
    lit_geometry = 'gradientUnits="userSpaceOnUse" cx="{0:.4f}" cy="{1:.4f}" fx="{0:.4f}" fy="{1:.4f}" r="{2:.4f}"'.format(
        fx, fy, 2.0 * BODY_RADIUS)
    shadow_inner = 0.88 / 0.98
    # Centre rim: mix(BAKELITE_DARK, RIM_LIGHT, 0.55 - 0.5 * y / CENTRE_RIM), which
    # reaches RIM_LIGHT at y = -0.9 * CENTRE_RIM and stays there above it.
    top_offset = (-0.9 * CENTRE_RIM + CENTRE_RIM) / (2.0 * CENTRE_RIM)
    contact_radius = 0.105
    hole_radius = 0.05
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="-1 -1 2 2">',
        "  <defs>",
        '    <radialGradient id="shadow" gradientUnits="userSpaceOnUse" cx="0.03" cy="0.05" r="0.98">',
        '      <stop offset="{0:.4f}" stop-color="#000000" stop-opacity="0.35"/>'.format(shadow_inner),
        '      <stop offset="1" stop-color="#000000" stop-opacity="0"/>',
        "    </radialGradient>",
        '    <radialGradient id="body" {0}>'.format(lit_geometry),
        '      <stop offset="0" stop-color="{0}"/>'.format(hex_colour(BAKELITE_LIGHT)),
        '      <stop offset="1" stop-color="{0}"/>'.format(hex_colour(BAKELITE_DARK)),
        "    </radialGradient>",
        '    <radialGradient id="rim" {0}>'.format(lit_geometry),
        '      <stop offset="0" stop-color="{0}" stop-opacity="0.85"/>'.format(hex_colour(RIM_LIGHT)),
        '      <stop offset="1" stop-color="{0}" stop-opacity="0.25"/>'.format(hex_colour(RIM_LIGHT)),
        "    </radialGradient>",
        '    <linearGradient id="centre" x1="0" y1="0" x2="0" y2="1">',
        '      <stop offset="{0:.4f}" stop-color="{1}"/>'.format(top_offset, hex_colour(RIM_LIGHT)),
        '      <stop offset="1" stop-color="{0}"/>'.format(hex_colour(mix(BAKELITE_DARK, RIM_LIGHT, 0.05))),
        "    </linearGradient>",
        '    <linearGradient id="brass" x1="0.25" y1="0.25" x2="0.75" y2="0.75">',
        '      <stop offset="0" stop-color="{0}"/>'.format(hex_colour(BRASS_LIGHT)),
        '      <stop offset="1" stop-color="{0}"/>'.format(hex_colour(BRASS_DARK)),
        "    </linearGradient>",
        "  </defs>",
        '  <circle cx="0.03" cy="0.05" r="0.98" fill="url(#shadow)"/>',
        '  <circle r="{0}" fill="url(#body)"/>'.format(BODY_RADIUS),
        '  <circle r="{0:.4f}" fill="none" stroke="url(#rim)" stroke-width="{1}"/>'.format(
            BODY_RADIUS - RIM_WIDTH / 2.0, RIM_WIDTH),
        '  <circle r="{0}" fill="url(#centre)"/>'.format(CENTRE_RIM),
        '  <circle r="{0}" fill="{1}"/>'.format(CENTRE_HOLE, hex_colour(HOLE)),
    ]
    for cx, cy in contact_centres():
        lines.append('  <circle cx="{0:.4f}" cy="{1:.4f}" r="{2}" fill="url(#brass)"/>'.format(cx, cy, contact_radius))
        lines.append('  <circle cx="{0:.4f}" cy="{1:.4f}" r="{2}" fill="{3}"/>'.format(cx, cy, hole_radius, hex_colour(HOLE)))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def write_hicolor(theme):
    for size in THEME_SIZES:
        apps = theme / "{0}x{0}".format(size) / "apps"
        apps.mkdir(parents=True, exist_ok=True)
        (apps / (ICON_NAME + ".png")).write_bytes(png_bytes(size, render(size)))
    scalable = theme / "scalable" / "apps"
    scalable.mkdir(parents=True, exist_ok=True)
    (scalable / (ICON_NAME + ".svg")).write_text(svg_text(), encoding="utf-8")


def main():
    resources = pathlib.Path(__file__).resolve().parent.parent / "vorlix_gui" / "resources"
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out-dir", type=pathlib.Path, default=resources)
    parser.add_argument("--preview", type=pathlib.Path, help="also write every size as a PNG file here")
    parser.add_argument("--hicolor", type=pathlib.Path, help="write only the icon theme tree, into this directory")
    args = parser.parse_args()

    if args.hicolor:
        write_hicolor(args.hicolor)
        return

    images = [(size, png_bytes(size, render(size))) for size in SIZES]
    args.out_dir.mkdir(parents=True, exist_ok=True)
    (args.out_dir / "ombrata.ico").write_bytes(ico_bytes(images))
    (args.out_dir / "vorlix_gui.png").write_bytes(images[-1][1])
    if args.preview:
        args.preview.mkdir(parents=True, exist_ok=True)
        for size, png in images:
            (args.preview / "socket-{0}.png".format(size)).write_bytes(png)


if __name__ == "__main__":
    main()
