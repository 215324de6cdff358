"""Drawing helpers shared by every picture recipe.

Pictures are drawn with cairo in pixel coordinates (y down). A picture that sits at a
known place in a screen can also be addressed in layout coordinates (y up) through
Pic.at(), so art lines up with the numbers the game places it by.
"""
import math

import cairo

FONT = "Comfortaa"
INK = "#4b2c3f"  # the outline colour of every drawing

# A bright, warm palette used across all screens.
PAL = {
    "ink": INK,
    "white": "#ffffff",
    "cream": "#fff6e4",
    "tooth": "#fffdf7",
    "toothshade": "#cfe3f2",
    "gum": "#f59ab0",
    "gumdark": "#d9637f",
    "cavity": "#7a2340",
    "cavitydeep": "#4f1028",
    "tongue": "#f0728f",
    "tonguedark": "#cf4f70",
    "sky": "#8fd8ff",
    "skydeep": "#4fb3f0",
    "mint": "#7fe0c4",
    "mintdark": "#35b592",
    "teal": "#31b7c6",
    "blue": "#4d8ff0",
    "navy": "#2e4f9e",
    "yellow": "#ffd23f",
    "orange": "#ff9d3b",
    "red": "#f2545b",
    "pink": "#ff8fc1",
    "purple": "#9b6cf0",
    "lilac": "#c9b3ff",
    "green": "#7bd44f",
    "greendark": "#46a02c",
    "brown": "#a86a3d",
    "browndark": "#6e4123",
    "grey": "#b8c4d6",
    "steel": "#dfe7f1",
    "steeldark": "#8f9db3",
}


def rgb(c, a=1.0):
    """'#rrggbb' (or a name of PAL) -> (r, g, b, a) floats."""
    if isinstance(c, tuple):
        return c if len(c) == 4 else (c[0], c[1], c[2], a)
    c = PAL.get(c, c)
    c = c.lstrip("#")
    return (int(c[0:2], 16) / 255, int(c[2:4], 16) / 255, int(c[4:6], 16) / 255, a)


def mix(c1, c2, t):
    a, b = rgb(c1), rgb(c2)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def light(c, t=0.35):
    return mix(c, "#ffffff", t)


def dark(c, t=0.25):
    return mix(c, "#1d0f1a", t)


def alpha(c, a):
    r = rgb(c)
    return (r[0], r[1], r[2], a)


class Pic:
    """A transparent RGBA canvas of w x h pixels."""

    def __init__(self, w, h, bg=None):
        self.w, self.h = int(w), int(h)
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        self.cr = cairo.Context(self.surface)
        self.cr.set_line_join(cairo.LINE_JOIN_ROUND)
        self.cr.set_line_cap(cairo.LINE_CAP_ROUND)
        if bg is not None:
            self.cr.set_source_rgba(*rgb(bg))
            self.cr.paint()
        self._place = None

    def at(self, x, y):
        """Placed at layout point (x, y) (anchor at the centre): converts layout points to pixels."""
        self._place = (x, y)
        return self

    def p(self, x, y):
        """Layout point -> pixel point for a picture placed with at()."""
        px, py = self._place
        return (x - px + self.w / 2, self.h / 2 - (y - py))

    def pts(self, seq):
        return [self.p(x, y) for x, y in seq]


# ---- paths -------------------------------------------------------------------------

def circle(cr, x, y, r):
    cr.new_sub_path()
    cr.arc(x, y, r, 0, 2 * math.pi)
    cr.close_path()


def ellipse(cr, x, y, rx, ry, angle=0.0):
    cr.save()
    cr.translate(x, y)
    cr.rotate(math.radians(angle))
    cr.scale(max(rx, 0.01), max(ry, 0.01))
    cr.new_sub_path()
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.close_path()
    cr.restore()


def rrect(cr, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    cr.close_path()


def smooth(cr, pts, closed=True, tension=1.0):
    """A Catmull-Rom curve through the points, as cubic Beziers."""
    n = len(pts)
    if n < 2:
        return
    cr.new_sub_path()
    cr.move_to(*pts[0])
    count = n if closed else n - 1
    for i in range(count):
        p0 = pts[(i - 1) % n] if (closed or i > 0) else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else pts[-1]
        t = tension / 6.0
        c1 = (p1[0] + (p2[0] - p0[0]) * t, p1[1] + (p2[1] - p0[1]) * t)
        c2 = (p2[0] - (p3[0] - p1[0]) * t, p2[1] - (p3[1] - p1[1]) * t)
        cr.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if closed:
        cr.close_path()


def poly(cr, pts, closed=True):
    cr.new_sub_path()
    cr.move_to(*pts[0])
    for p in pts[1:]:
        cr.line_to(*p)
    if closed:
        cr.close_path()


def star(cr, x, y, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((x + r * math.cos(a), y + r * math.sin(a)))
    poly(cr, pts)


def rounded_star(cr, x, y, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((x + r * math.cos(a), y + r * math.sin(a)))
    smooth(cr, pts, tension=0.55)


def blob(cr, x, y, rx, ry, wobble=0.12, n=9, seed=1, angle=0.0):
    """A soft irregular round shape (stains, dirt, dust)."""
    import random
    rnd = random.Random(seed)
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + rnd.uniform(-wobble, wobble)
        px, py = rx * k * math.cos(a), ry * k * math.sin(a)
        ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        pts.append((x + px * ca - py * sa, y + px * sa + py * ca))
    smooth(cr, pts)


# ---- paint -------------------------------------------------------------------------

def lin(x0, y0, x1, y1, *stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    n = len(stops)
    for i, s in enumerate(stops):
        if isinstance(s, tuple) and len(s) == 2 and isinstance(s[0], (int, float)):
            g.add_color_stop_rgba(s[0], *rgb(s[1]))
        else:
            g.add_color_stop_rgba(i / max(1, n - 1), *rgb(s))
    return g


def rad(x, y, r, *stops, r0=0.0, x0=None, y0=None):
    g = cairo.RadialGradient(x if x0 is None else x0, y if y0 is None else y0, r0, x, y, r)
    n = len(stops)
    for i, s in enumerate(stops):
        if isinstance(s, tuple) and len(s) == 2 and isinstance(s[0], (int, float)):
            g.add_color_stop_rgba(s[0], *rgb(s[1]))
        else:
            g.add_color_stop_rgba(i / max(1, n - 1), *rgb(s))
    return g


def src(cr, paint):
    if isinstance(paint, cairo.Pattern):
        cr.set_source(paint)
    else:
        cr.set_source_rgba(*rgb(paint))


def fill(cr, paint, keep=False):
    src(cr, paint)
    if keep:
        cr.fill_preserve()
    else:
        cr.fill()


def stroke(cr, paint=INK, lw=5, keep=False):
    src(cr, paint)
    cr.set_line_width(lw)
    if keep:
        cr.stroke_preserve()
    else:
        cr.stroke()


def fs(cr, paint, lw=5, ink=INK):
    """Fill the current path, then outline it."""
    src(cr, paint)
    cr.fill_preserve()
    if lw:
        src(cr, ink)
        cr.set_line_width(lw)
        cr.stroke()
    else:
        cr.new_path()


def shaded(cr, base, x0, y0, x1, y1, lw=5, ink=INK, top=0.28, bottom=0.18):
    """Fill with a soft top-light gradient of the base colour, then outline."""
    fs(cr, lin(x0, y0, x1, y1, light(base, top), rgb(base), dark(base, bottom)), lw, ink)


def gloss(cr, x, y, rx, ry, a=0.55, angle=-20):
    ellipse(cr, x, y, rx, ry, angle)
    fill(cr, alpha("#ffffff", a))


def soft_shadow(cr, x, y, rx, ry, a=0.22):
    ellipse(cr, x, y, rx, ry)
    fill(cr, rad(x, y, max(rx, ry), (0, alpha("#2a1030", a)), (0.7, alpha("#2a1030", a * 0.6)),
                 (1, alpha("#2a1030", 0))))


def line(cr, pts, paint=INK, lw=5, smooth_it=False):
    if smooth_it:
        smooth(cr, pts, closed=False)
    else:
        poly(cr, pts, closed=False)
    stroke(cr, paint, lw)


def sparkle(cr, x, y, r, paint="#ffffff", a=1.0):
    """A four-pointed twinkle."""
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.28
        ang = math.radians(-90 + i * 45)
        pts.append((x + rr * math.cos(ang), y + rr * math.sin(ang)))
    smooth(cr, pts, tension=0.35)
    fill(cr, alpha(paint, a))


# ---- text --------------------------------------------------------------------------

_font_checked = False


def need_font():
    """Fails unless fontconfig resolves the game's font; cairo would silently use another one."""
    global _font_checked
    if _font_checked:
        return
    import shutil
    import subprocess
    exe = shutil.which("fc-match")
    if not exe:
        raise RuntimeError("fc-match is not installed (Debian package 'fontconfig')")
    got = subprocess.run([exe, "-f", "%{family}", FONT + ":bold"], stdout=subprocess.PIPE, text=True).stdout
    if FONT not in got:
        raise RuntimeError("the font %s is not installed (Debian package 'fonts-comfortaa'); fontconfig "
                           "offers %r instead" % (FONT, got))
    _font_checked = True


def select_font(cr, bold=True):
    need_font()
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)


def text(cr, s, x, y, size, paint="#ffffff", ink=INK, lw=None, max_w=None, weight_bold=True,
         shadow=True, align="center"):
    """Text in the game's rounded font, centred on (x, y), outlined and with a drop shadow."""
    cr.save()
    select_font(cr, weight_bold)
    cr.set_font_size(size)
    ext = cr.text_extents(s)
    if max_w and ext.width > max_w:
        size *= max_w / ext.width
        cr.set_font_size(size)
        ext = cr.text_extents(s)
    if lw is None:
        lw = max(2.0, size * 0.16)
    if align == "center":
        tx = x - ext.width / 2 - ext.x_bearing
    elif align == "left":
        tx = x - ext.x_bearing
    else:
        tx = x - ext.width - ext.x_bearing
    ty = y - ext.height / 2 - ext.y_bearing
    if shadow:
        cr.move_to(tx + size * 0.04, ty + size * 0.08)
        cr.text_path(s)
        cr.set_line_width(lw)
        src(cr, alpha("#2a1030", 0.35))
        cr.fill_preserve()
        cr.stroke()
    cr.move_to(tx, ty)
    cr.text_path(s)
    if ink:
        cr.set_line_width(lw)
        src(cr, ink)
        cr.stroke_preserve()
    src(cr, paint)
    cr.fill()
    cr.restore()
    return ext.width


def text_width(cr, s, size):
    cr.save()
    select_font(cr)
    cr.set_font_size(size)
    w = cr.text_extents(s).width
    cr.restore()
    return w


# ---- transforms --------------------------------------------------------------------

class rotated:
    """with rotated(cr, x, y, degrees): draw in a frame turned about (x, y)."""

    def __init__(self, cr, x, y, deg, sx=1.0, sy=None):
        self.cr, self.x, self.y, self.deg, self.sx = cr, x, y, deg, sx
        self.sy = sx if sy is None else sy

    def __enter__(self):
        self.cr.save()
        self.cr.translate(self.x, self.y)
        self.cr.rotate(math.radians(self.deg))
        self.cr.scale(self.sx, self.sy)
        return self.cr

    def __exit__(self, *a):
        self.cr.restore()


class clipped:
    """with clipped(cr, path_fn): draw only inside the path that path_fn(cr) makes."""

    def __init__(self, cr, path_fn):
        self.cr, self.path_fn = cr, path_fn

    def __enter__(self):
        self.cr.save()
        self.path_fn(self.cr)
        self.cr.clip()
        return self.cr

    def __exit__(self, *a):
        self.cr.restore()
