"""The fourth patient, a hippo. Its scene lays the monkey's open-mouth pictures over the hippo's
big muzzle, with hippo lips in front."""
from . import characters as ch
from . import mouths as m
from .draw import INK, alpha, circle, ellipse, fill, fs, gloss, light, lin, smooth, sparkle, stroke
from .registry import picture

HIPPO = ch.LOOK[4]
CLOSE = (768, 1430)
CLOSE_AT = (379, 185.5)


def hippo(pic, happy):
    cr = pic.cr
    pic.at(*CLOSE_AT)
    lw = 8
    fur, shade = HIPPO["fur"], HIPPO["shade"]
    # body below the head
    x, y = pic.p(379, -150)
    ellipse(cr, x, y, 360, 330)
    fs(cr, lin(0, y - 330, 0, y + 330, light(fur, 0.2), fur, shade), lw)
    ellipse(cr, x, y + 40, 220, 240)
    fill(cr, HIPPO["belly"])
    # ears and the top of the head with the eyes
    for s in (-1, 1):
        ex, ey = pic.p(379 + s * 200, 862)
        ellipse(cr, ex, ey, 52, 40, s * 20)
        fs(cr, fur, lw)
        ellipse(cr, ex, ey, 28, 20, s * 20)
        fill(cr, HIPPO["inner"])
    hx, hy = pic.p(379, 735)
    ellipse(cr, hx, hy, 300, 165)
    fs(cr, lin(0, hy - 165, 0, hy + 165, light(fur, 0.3), fur), lw)
    for s in (-1, 1):
        bx, by = pic.p(379 + s * 108, 795)
        circle(cr, bx, by, 74)
        fs(cr, light(fur, 0.15), lw)
        ch.eye(cr, bx, by + 4, 40, "happy" if happy else "calm", look=(0, 0.2))
    # the big muzzle
    mx, my = pic.p(374, 450)
    ellipse(cr, mx, my, 386, 300)
    fs(cr, lin(0, my - 300, 0, my + 300, light(HIPPO["muzzle"], 0.3), HIPPO["muzzle"], light(shade, 0.3)), lw)
    for s in (-1, 1):
        nx, ny = pic.p(374 + s * 86, 722)
        ellipse(cr, nx, ny, 30, 20, s * 20)
        fill(cr, HIPPO["dark"])
        bx, by = pic.p(374 + s * 320, 560)
        ch.blush(cr, bx, by, 62, 0.6)
    # face under the mouth pictures: worried before, a wide grin after
    fx, fy = pic.p(374, 470)
    if happy:
        smooth(cr, [(fx - 260, fy - 70), (fx, fy - 50), (fx + 260, fy - 70), (fx + 170, fy + 120), (fx, fy + 165),
                    (fx - 170, fy + 120)], tension=0.7)
        fs(cr, "#8c2a4a", lw)
        for k in range(-3, 4):
            m.tooth(cr, fx + k * 64, fy - 24 + abs(k) * 6, 58, 62, 90, 5)
        ellipse(cr, fx, fy + 112, 118, 42)
        fill(cr, "#f26d8d")
        for lx, ly, r in ((90, 840, 40), (690, 860, 36), (680, 330, 30), (120, 300, 26)):
            x, y = pic.p(lx, ly)
            sparkle(cr, x, y, r, "#fff38a")
    else:
        cr.new_path()
        cr.move_to(fx - 220, fy + 10)
        cr.curve_to(fx - 100, fy - 40, fx + 100, fy + 40, fx + 220, fy - 10)
        stroke(cr, INK, 12)
    gx, gy = pic.p(200, 640)
    gloss(cr, gx, gy, 70, 26, 0.45, -25)


@picture("Hippo_Character2.png", CLOSE[0], CLOSE[1], "the hippo close-up: a big lavender muzzle that the open "
         "mouth is laid over, eyes and ears on top")
def hippo_waiting(pic):
    hippo(pic, False)


@picture("Hippo_Character3.png", CLOSE[0], CLOSE[1], "the hippo after treatment: happy eyes and a wide grin "
         "with clean teeth, with sparkles")
def hippo_happy(pic):
    hippo(pic, True)


@picture("Hippo_MouthF.png", 720, 560, "the hippo's thick lavender lips round the open mouth (drawn over the teeth)")
def hippo_lips(pic):
    pic.at(374, 462.5)
    m.lips_ring(pic, m.Z_OPEN, 40, "#a98cec", 7)


__all__ = ["alpha", "circle", "fill"]
