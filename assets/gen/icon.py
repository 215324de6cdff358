"""The program's icon: the mascot from the loading screen on a rounded sky-blue tile.

One drawing serves every size: the window icon among the game's pictures, and the desktop's
icon theme files (PNG at the usual sizes and an SVG) written by write_theme_icons().
"""
import os

import cairo

from .draw import alpha, circle, fill, fs, light, lin, rad, rrect
from .front import happy_tooth
from .output import _atomic as atomic_write
from .registry import picture

# Sizes the desktop looks for in the hicolor theme; 48 is the menu's, 256 the largest picker's.
THEME_SIZES = (48, 128, 256)
NAME = "fangwick"


def draw_icon(cr, size):
    """Draws the icon into a size x size square at the origin."""
    cr.save()
    s = size / 256.0
    cr.scale(s, s)
    # At menu sizes the outline must be relatively thicker to stay visible.
    lw = 7 if size >= 96 else 11
    rrect(cr, 10, 12, 236, 236, 52)
    fill(cr, alpha("#2a1030", 0.22))
    rrect(cr, 8, 6, 240, 240, 52)
    fs(cr, lin(0, 6, 0, 246, light("#8fd8ff", 0.3), "#4fb3f0", "#3a8fd8"), lw * 0.8)
    circle(cr, 128, 122, 104)
    fill(cr, rad(128, 122, 104, (0, alpha("#ffffff", 0.85)), (0.7, alpha("#bff0ff", 0.45)),
                 (1, alpha("#bff0ff", 0))))
    # The toothbrush is lost in a few pixels; the small icons show the tooth alone.
    happy_tooth(cr, 118, 124, 88, lw=lw, brush=size >= 96)
    cr.restore()


@picture("AppIcon.png", 256, 256, "the program's icon: the smiling tooth with its toothbrush on a "
         "rounded sky-blue tile")
def app_icon(pic):
    draw_icon(pic.cr, 256)


def write_theme_icons(outdir):
    """Writes OUTDIR/hicolor/{48x48,128x128,256x256}/apps/fangwick.png and scalable/apps/fangwick.svg."""
    made = []
    for size in THEME_SIZES:
        d = os.path.join(outdir, "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(d, exist_ok=True)
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
        cr = cairo.Context(surface)
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        draw_icon(cr, size)
        surface.flush()
        path = os.path.join(d, NAME + ".png")
        atomic_write(path, lambda tmp: surface.write_to_png(tmp))
        made.append(path)
    d = os.path.join(outdir, "hicolor", "scalable", "apps")
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, NAME + ".svg")

    def write_svg(tmp):
        svg = cairo.SVGSurface(tmp, 256, 256)
        svg.restrict_to_version(cairo.SVG_VERSION_1_1)
        cr = cairo.Context(svg)
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        draw_icon(cr, 256)
        svg.finish()
    atomic_write(path, write_svg)
    made.append(path)
    return made
