"""The third patient, a ginger cat. Its one picture serves both the chair (at half size) and
the close-up behind the open mouth, so the mouth pictures line up with its face."""
import math

from . import characters as ch
from . import mouths as m
from .draw import INK, alpha, circle, ellipse, fill, fs, gloss, light, lin, poly, rad, smooth, sparkle, stroke
from .registry import add_picture, picture

CAT = ch.LOOK[3]
CHAR = (768, 1150)
CHAR_AT = (376, 407)
TEETH = (680, 480)


def cat(pic, happy):
    cr = pic.cr
    pic.at(*CHAR_AT)
    lw = 8
    # body and paws
    x, y = pic.p(376, 40)
    ellipse(cr, x, y, 270, 220)
    fs(cr, lin(0, y - 220, 0, y + 220, light(CAT["fur"], 0.2), CAT["fur"]), lw)
    ellipse(cr, x, y + 30, 150, 160)
    fill(cr, CAT["belly"])
    # tail curling up on the right
    tx, ty = pic.p(640, 40)
    for col, w in ((INK, 70), (CAT["fur"], 54)):
        cr.new_path()
        cr.move_to(tx - 60, ty + 60)
        cr.curve_to(tx + 80, ty + 40, tx + 110, ty - 120, tx + 40, ty - 200)
        stroke(cr, col, w)
    # ears
    for s in (-1, 1):
        pts = pic.pts([(381 + s * 120, 880), (381 + s * 285, 978), (381 + s * 345, 760)])
        smooth(cr, pts, tension=0.3)
        fs(cr, CAT["fur"], lw)
        pts = pic.pts([(381 + s * 170, 870), (381 + s * 275, 935), (381 + s * 305, 800)])
        smooth(cr, pts, tension=0.3)
        fill(cr, CAT["inner"])
    # head
    hx, hy = pic.p(381, 555)
    ellipse(cr, hx, hy, 382, 400)
    fs(cr, lin(0, hy - 400, 0, hy + 400, light(CAT["fur"], 0.3), CAT["fur"], CAT["shade"]), lw)
    for dx in (-46, 0, 46):
        a, b = pic.p(381 + dx, 945), pic.p(381 + dx * 0.8, 880)
        cr.new_path()
        cr.move_to(*a)
        cr.line_to(*b)
        stroke(cr, CAT["dark"], 16)
    for s in (-1, 1):
        for k in range(2):
            a, b = pic.p(381 + s * 378, 640 - k * 50), pic.p(381 + s * 300, 630 - k * 50)
            cr.new_path()
            cr.move_to(*a)
            cr.line_to(*b)
            stroke(cr, CAT["dark"], 14)
    # white cheeks round the nose and a white chin (the open mouth covers them in close-up)
    for sd in (-1, 1):
        x, y = pic.p(381 + sd * 78, 640)
        ellipse(cr, x, y, 100, 70)
        fill(cr, CAT["muzzle"])
    x, y = pic.p(381, 540)
    ellipse(cr, x, y, 150, 80)
    fill(cr, CAT["muzzle"])
    # eyes, cheeks
    for s in (-1, 1):
        ex, ey = pic.p(381 + s * 130, 805)
        ch.eye(cr, ex, ey, 48, "happy" if happy else "calm", look=(0, 0.2))
        bx, by = pic.p(381 + s * 300, 700)
        ch.blush(cr, bx, by, 58, 0.55)
    if not happy:
        for s in (-1, 1):
            a, b = pic.p(381 + s * 190, 888), pic.p(381 + s * 80, 910)
            cr.new_path()
            cr.move_to(*a)
            cr.line_to(*b)
            stroke(cr, INK, 10)
    # nose, whiskers and mouth as seen in the chair (the open mouth covers the mouth in close-up)
    nose(cr, pic, 381, 696, 1.0)
    x, y = pic.p(381, 640)
    if happy:
        ch.mouth(cr, x, y + 40, 230, "happy", 9, tooth_sparkle=True)
    else:
        ch.mouth(cr, x, y, 140, "worried", 9)
        tx, ty = pic.p(640, 620)
        ellipse(cr, tx, ty, 30, 42)
        fs(cr, light("#7fd0ff", 0.2), 5)
    gx, gy = pic.p(200, 880)
    gloss(cr, gx, gy, 60, 26, 0.4, -30)
    if happy:
        for lx, ly, r in ((90, 900, 40), (680, 930, 34), (700, 300, 30)):
            x, y = pic.p(lx, ly)
            sparkle(cr, x, y, r, "#fff38a")


def nose(cr, pic, lx, ly, s):
    x, y = pic.p(lx, ly)
    smooth(cr, [(x - 44 * s, y - 18 * s), (x + 44 * s, y - 18 * s), (x, y + 28 * s)], tension=0.5)
    fs(cr, lin(0, y - 20 * s, 0, y + 28 * s, "#ffa3c0", "#ff6f9c"), 6)
    gloss(cr, x - 12 * s, y - 8 * s, 12 * s, 5 * s, 0.7, -5)
    for side in (-1, 1):
        for k in (-1, 0, 1):
            cr.new_path()
            cr.move_to(x + side * 70 * s, y + 14 * s + k * 22 * s)
            cr.line_to(x + side * 260 * s, y + k * 44 * s)
            stroke(cr, alpha(INK, 0.85), 6 * s)


@picture("V3_ZChar.png", CHAR[0], CHAR[1], "the ginger cat with a sore tooth: shown at half size in the chair, and "
         "at full size as the close-up behind its open mouth")
def cat_waiting(pic):
    cat(pic, False)


@picture("V3_ZChar1.png", CHAR[0], CHAR[1], "the ginger cat after treatment, smiling with sparkling teeth")
def cat_happy(pic):
    cat(pic, True)


@picture("V3_DownMouth.png", 680, 500, "back of the cat's open mouth: pink gums round a dark inside")
def cat_mouth_back(pic):
    cr = pic.cr
    pic.at(381, 483)
    x, y = pic.p(*m.V3_OPEN[:2])
    ellipse(cr, x, y, m.V3_OPEN[2] + 4, m.V3_OPEN[3] + 4)
    fs(cr, lin(0, 0, 0, pic.h, "#ffb0c4", "#f59ab0", "#e57c98"), 5)
    smooth(cr, pic.pts(m.V3_CAVITY), tension=0.8)
    fs(cr, m.cavity_paint(pic, m.V3_CAVITY), 5)


@picture("V3_Tounge.png", TEETH[0], TEETH[1], "the cat's pink tongue in the middle of the mouth")
def cat_tongue(pic):
    pic.at(*m.V3_TEETH_AT)
    x, y = pic.p(381, 418)
    m.tongue(pic.cr, x, y, 140, 64)


@picture("V3_MWater.png", 310, 140, "a pool of water in the cat's mouth (sucked away by the pipe)")
def cat_water(pic):
    m.water(pic.cr, 155, 70, 145, 60)


def _tooth(t, jaw, k):
    def fn(pic):
        pic.at(*m.V3_TEETH_AT)
        m.draw_teeth(pic, [t])
    return fn


for _k, _t in enumerate(m.V3_LOWER, start=1):
    add_picture("V3_DTeeth%d.png" % _k, TEETH[0], TEETH[1],
                "the cat's lower tooth %d of 10 (left to right), at its place in the mouth" % _k, _tooth(_t, "D", _k))
for _k, _t in enumerate(m.V3_UPPER, start=1):
    add_picture("V3_UTeeth%d.png" % _k, TEETH[0], TEETH[1],
                "the cat's upper tooth %d of 8 (left to right), at its place in the mouth" % _k, _tooth(_t, "U", _k))


@picture("V3_Mouth.png", TEETH[0], TEETH[1], "the cat's lips round the open mouth (drawn over the teeth)")
def cat_lips(pic):
    pic.at(*m.V3_TEETH_AT)
    m.lips_ring(pic, m.V3_OPEN, 34, "#f08a5a", 7)


@picture("V3_Nose.png", 560, 170, "the cat's pink nose and whiskers, over the top of the open mouth")
def cat_nose(pic):
    pic.at(381, 696)
    nose(pic.cr, pic, 381, 696, 1.0)


__all__ = ["cat", "circle", "poly", "rad", "math"]
