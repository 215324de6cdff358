"""Teeth and open mouths.

Teeth are listed in layout coordinates (y up): centre, width across, length from gum to
tip, and the direction from gum to tip in picture degrees (y down: 90 points down). The
lists are laid out so that every target the scenes place on a tooth lies on a tooth.
"""
import math

from .draw import (INK, alpha, clipped, ellipse, fill, fs, gloss, light, lin, rad, rotated, rrect,
                   smooth, stroke)


def tooth(cr, x, y, w, h, direction, lw=4.5, shine=True, colour="#fffdf7"):
    """A rounded crown centred at (x, y) (pixels), its root end hidden in the gum."""
    with rotated(cr, x, y, direction):
        # frame: +x from gum to tip, y across
        L, Wd = h, w
        smooth(cr, [(-L / 2 - 6, -Wd * 0.42), (-L * 0.1, -Wd * 0.5), (L * 0.32, -Wd * 0.48),
                    (L / 2, -Wd * 0.3), (L / 2 + 2, 0), (L / 2, Wd * 0.3), (L * 0.32, Wd * 0.48),
                    (-L * 0.1, Wd * 0.5), (-L / 2 - 6, Wd * 0.42)], tension=0.55)
        fs(cr, lin(0, -Wd / 2, 0, Wd / 2, colour, colour, "#dbe9f6"), lw)
        if shine:
            ellipse(cr, -L * 0.05, -Wd * 0.22, L * 0.26, Wd * 0.09)
            fill(cr, alpha("#ffffff", 0.95))
            ellipse(cr, L * 0.3, Wd * 0.26, L * 0.1, Wd * 0.07)
            fill(cr, alpha("#c8dcf0", 0.8))


def draw_teeth(pic, teeth, lw=4.5):
    for t in teeth:
        x, y = pic.p(t[0], t[1])
        tooth(pic.cr, x, y, t[2], t[3], t[4], lw)


def draw_xray_teeth(pic, teeth):
    """The same teeth as an X-ray shows them: glowing crowns with long roots."""
    cr = pic.cr
    for t in teeth:
        x, y = pic.p(t[0], t[1])
        with rotated(cr, x, y, t[4]):
            L, Wd = t[3], t[2]
            smooth(cr, [(-L * 1.35, -Wd * 0.12), (-L * 0.4, -Wd * 0.42), (L / 2, -Wd * 0.32),
                        (L / 2 + 2, 0), (L / 2, Wd * 0.32), (-L * 0.4, Wd * 0.42), (-L * 1.35, Wd * 0.12)],
                   tension=0.6)
            fill(cr, lin(-L, 0, L / 2, 0, alpha("#bfe8ff", 0.45), alpha("#ffffff", 0.9)))
            smooth(cr, [(-L * 1.2, 0), (-L * 0.2, 0)], closed=False)
            stroke(cr, alpha("#4a7ab8", 0.8), 5)


# ---- first patient (panda) -------------------------------------------------------
# upper arch, left corner to right corner, then the side teeth
# a gap between the fifth and sixth upper teeth shows the gum, where a germ hides and a sore sits
V1_UPPER = [
    (142, 614, 70, 92, 45), (138, 540, 64, 80, 8),
    (212, 668, 72, 84, 80), (284, 672, 72, 90, 85), (356, 674, 74, 94, 90),
    (430, 674, 74, 94, 90), (576, 648, 72, 90, 108),
    (628, 574, 68, 90, 140), (632, 508, 64, 80, 172),
]
V1_LOWER = [
    (140, 463, 64, 80, 0), (160, 390, 66, 86, -38), (205, 336, 70, 92, -62),
    (272, 288, 70, 100, -80), (342, 272, 70, 100, -88), (410, 268, 70, 100, -92),
    (478, 276, 70, 100, -98), (546, 300, 70, 96, -112), (594, 362, 66, 88, -140),
    (618, 448, 64, 80, 180),
]
V1_CENTRE = (381, 483)
V1_GUM_OUTER = [(381, 752), (250, 742), (140, 700), (78, 620), (58, 500), (74, 380), (120, 290),
                (200, 222), (300, 190), (381, 184), (470, 190), (560, 222), (640, 290), (690, 380),
                (706, 500), (690, 620), (630, 700), (520, 742)]
V1_CAVITY = [(381, 628), (260, 622), (200, 590), (176, 520), (176, 430), (196, 360), (250, 318),
             (381, 300), (505, 312), (568, 350), (590, 430), (592, 520), (575, 585), (548, 620),
             (462, 630)]
V1_LIPS = [(381, 792), (230, 782), (110, 736), (38, 640), (18, 500), (34, 360), (90, 250), (190, 170),
           (381, 140), (572, 170), (672, 250), (730, 360), (746, 500), (726, 640), (652, 736), (532, 782)]

# ---- third patient (cat) ---------------------------------------------------------
def shortened(teeth, length):
    """The same teeth with their gum ends kept and their tips pulled back to `length`."""
    out = []
    for x, y, w, h, d in teeth:
        k = (h - length) / 2
        out.append((x - k * math.cos(math.radians(d)), y + k * math.sin(math.radians(d)), w, length, d))
    return out


V3_UPPER = [
    (170, 528, 56, 80, 58), (224, 560, 58, 84, 74), (282, 580, 62, 84, 84), (344, 592, 64, 86, 90),
    (422, 592, 64, 86, 90), (492, 582, 62, 84, 96), (552, 562, 58, 84, 106), (604, 532, 56, 80, 122),
]
# short upper teeth leave room for the germ that sits under them at (470, 543)
V3_UPPER = shortened(V3_UPPER, 70)
V3_LOWER = [
    (160, 420, 54, 74, -40), (208, 372, 58, 76, -60), (270, 344, 60, 78, -78), (338, 328, 50, 78, -88),
    (384, 324, 44, 76, -90), (428, 326, 46, 76, -92), (486, 340, 58, 78, -100), (540, 358, 58, 76, -112),
    (584, 386, 56, 74, -125), (620, 424, 54, 72, -140),
]
V3_TEETH_AT = (381, 463)
V3_OPEN = (381, 462, 300, 215)  # centre and radii of the opening inside the lips
V3_CAVITY = [(381, 548), (290, 540), (220, 506), (196, 460), (214, 408), (280, 372), (381, 360),
             (480, 370), (548, 404), (568, 460), (544, 508), (470, 540)]

# ---- second and fourth patients (monkey and hippo share the mouth) ---------------
Z_UPPER = [
    (150, 520, 50, 80, 55), (200, 555, 52, 86, 70), (252, 572, 52, 88, 80), (304, 582, 52, 90, 86),
    (352, 588, 50, 90, 90), (400, 588, 50, 90, 90), (448, 584, 52, 90, 94), (498, 574, 52, 88, 100),
    (550, 556, 52, 86, 110), (600, 524, 50, 80, 125),
]
Z_LOWER = [
    (165, 400, 52, 78, -45), (212, 348, 56, 82, -65), (272, 320, 64, 84, -80), (338, 308, 70, 84, -88),
    (412, 306, 72, 84, -92), (488, 316, 66, 84, -100), (550, 342, 56, 82, -115), (592, 396, 52, 78, -135),
]
Z_AT = (374, 450)
Z_OPEN = (374, 455, 300, 200)
Z_CAVITY = [(374, 536), (280, 530), (214, 500), (190, 455), (210, 400), (262, 360), (374, 346),
            (486, 356), (545, 392), (566, 450), (542, 500), (470, 530)]


def gum_and_cavity(pic, outer, cavity, gum="#f59ab0", lw=5):
    cr = pic.cr
    smooth(cr, pic.pts(outer), tension=0.8)
    fs(cr, lin(0, 0, 0, pic.h, light(gum, 0.15), gum, "#e07894"), lw)
    smooth(cr, pic.pts(cavity), tension=0.8)
    fs(cr, cavity_paint(pic, cavity), lw)


def cavity_paint(pic, cavity):
    xs = [p[0] for p in pic.pts(cavity)]
    ys = [p[1] for p in pic.pts(cavity)]
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    r = max(max(xs) - min(xs), max(ys) - min(ys)) / 2
    return rad(cx, cy, r, (0, "#5a1030"), (0.7, "#7a2340"), (1, "#9a3556"))


def tongue(cr, x, y, rx, ry, lw=5):
    ellipse(cr, x, y, rx, ry)
    fs(cr, rad(x, y - ry * 0.3, rx, "#ff9fb4", "#f0728f", "#d85478"), lw)
    smooth(cr, [(x, y - ry * 0.75), (x - 3, y - ry * 0.1), (x, y + ry * 0.35)], closed=False)
    stroke(cr, alpha("#c84468", 0.8), 5)
    gloss(cr, x - rx * 0.4, y - ry * 0.45, rx * 0.22, ry * 0.12, 0.45, -10)


def water(cr, x, y, rx, ry, lw=4):
    smooth(cr, [(x - rx, y + ry * 0.1), (x - rx * 0.6, y - ry * 0.7), (x, y - ry), (x + rx * 0.6, y - ry * 0.8),
                (x + rx, y), (x + rx * 0.6, y + ry * 0.8), (x, y + ry), (x - rx * 0.6, y + ry * 0.85)],
           tension=0.9)
    fs(cr, lin(0, y - ry, 0, y + ry, alpha("#bff0ff", 0.75), alpha("#5fc8f0", 0.7)), lw, alpha("#2f8fc0", 0.9))
    for dx, dy, r in ((-0.45, -0.3, 0.2), (0.3, -0.4, 0.12), (0.5, 0.2, 0.08)):
        ellipse(cr, x + dx * rx, y + dy * ry, rx * r, ry * r * 0.5, -10)
        fill(cr, alpha("#ffffff", 0.8))
    for k in range(3):
        cr.new_path()
        cr.arc(x - rx * 0.1 + k * rx * 0.25, y + ry * 0.2, rx * 0.12, math.pi * 1.1, math.pi * 1.9)
        stroke(cr, alpha("#ffffff", 0.7), 3)


def lips_ring(pic, open_ellipse, width, colour, lw=6, inner_colour=None):
    """A ring of lips around an elliptic opening (centre and radii in layout units)."""
    cr = pic.cr
    x, y = pic.p(open_ellipse[0], open_ellipse[1])
    rx, ry = open_ellipse[2], open_ellipse[3]

    def ring(c):
        ellipse(c, x, y, rx + width, ry + width)
        ellipse(c, x, y, rx, ry)
    cr.set_fill_rule(1)
    ring(cr)
    fill(cr, rad(x, y, rx + width, (0, colour), ((rx / (rx + width)), light(colour, 0.25)), (1, colour)))
    ellipse(cr, x, y, rx + width, ry + width)
    stroke(cr, INK, lw)
    ellipse(cr, x, y, rx, ry)
    stroke(cr, INK, lw)
    cr.set_fill_rule(0)
    with clipped(cr, lambda c: ellipse(c, x, y - ry - width * 0.5, rx * 0.5, width * 0.35)):
        ellipse(cr, x, y - ry - width * 0.5, rx * 0.5, width * 0.35)
        fill(cr, alpha("#ffffff", 0.3))
    del inner_colour


__all__ = ["tooth", "draw_teeth", "gum_and_cavity", "tongue", "water", "lips_ring", "rrect"]
