"""What the tools work on: stains, decay and its overlays, laser dots, sores, cracks, dirt,
germs, gum dust, and the dimmer behind the wound popup. Every patient scene shares them."""
import math
import random

from . import characters as ch
from .draw import (INK, alpha, blob, circle, ellipse, fill, fs, gloss, light, lin, poly, rad, smooth,
                   sparkle, stroke)
from .registry import add_picture, picture


@picture("V1_TeetB1.png", 92, 80, "big yellow-brown stain on a tooth (scrubbed off by the toothbrush)")
def stain1(pic):
    cr = pic.cr
    blob(cr, 46, 40, 40, 33, 0.2, 11, seed=3)
    fill(cr, rad(46, 40, 42, (0, alpha("#b58a2a", 0.95)), (0.65, alpha("#d9b04a", 0.85)),
                 (1, alpha("#e8c96a", 0.6))))
    for x, y, r in ((30, 30, 7), (58, 50, 9), (54, 26, 5)):
        circle(cr, x, y, r)
        fill(cr, alpha("#8a6418", 0.7))


@picture("V1_TeetB2.png", 84, 74, "smaller brown stain on a tooth (scrubbed off by the toothbrush)")
def stain2(pic):
    cr = pic.cr
    blob(cr, 42, 37, 36, 30, 0.22, 10, seed=8)
    fill(cr, rad(42, 37, 38, (0, alpha("#9a6a2a", 0.95)), (0.6, alpha("#c4944a", 0.85)),
                 (1, alpha("#dcb874", 0.55))))
    for x, y, r in ((32, 44, 6), (52, 30, 7)):
        circle(cr, x, y, r)
        fill(cr, alpha("#704a14", 0.7))


DECAY = 76


def decay_shape(cr, seed=4):
    blob(cr, DECAY / 2, DECAY / 2, 30, 28, 0.18, 10, seed=seed)


@picture("V1_TDirtU3.png", DECAY, DECAY, "decay spot: a dark grey-brown hole in the tooth (treated by the paste tube)")
def decay(pic):
    cr = pic.cr
    decay_shape(cr)
    fill(cr, rad(38, 38, 32, (0, "#3d2a22"), (0.55, "#6b5040"), (1, alpha("#9c8a70", 0.8))))
    for x, y in ((28, 30), (46, 44), (40, 26)):
        circle(cr, x, y, 4)
        fill(cr, alpha("#1f120e", 0.8))


@picture("V1_TDirtUBlack.png", DECAY, DECAY, "decay spot covered with dark medicine paste (after the paste tube)")
def decay_black(pic):
    cr = pic.cr
    decay_shape(cr)
    fs(cr, rad(38, 34, 34, "#4a4a5e", "#26263a", "#16162a"), 3, alpha(INK, 0.6))
    gloss(cr, 30, 28, 10, 5, 0.5)


@picture("V1_TDirtUBrown.png", DECAY, DECAY, "clean drilled hole with a brown rim (after the drill)")
def decay_brown(pic):
    cr = pic.cr
    decay_shape(cr)
    fill(cr, rad(38, 38, 32, (0, "#7a4a2a"), (0.7, "#b07848"), (1, alpha("#d8b08a", 0.9))))
    ellipse(cr, 38, 40, 16, 13)
    fill(cr, alpha("#4a2a14", 0.7))


@picture("V1_TDirtUCream.png", DECAY, DECAY, "fresh cream-white filling, shown briefly while the filler fills")
def decay_cream(pic):
    cr = pic.cr
    decay_shape(cr)
    fs(cr, rad(34, 32, 34, "#ffffff", "#fff4dc", "#f2dcb0"), 3, alpha("#d8b890", 0.9))
    sparkle(cr, 52, 24, 10, "#ffffff")


def _dot(colour, seed):
    def fn(pic):
        cr = pic.cr
        c = pic.w / 2
        blob(cr, c, c, c * 0.8, c * 0.8, 0.12, 8, seed=seed)
        fs(cr, rad(c, c, c, light(colour, 0.3), colour, ch.dark(colour, 0.2)), 3, alpha(INK, 0.5))
        for a in range(0, 360, 72):
            x = c + c * 0.4 * math.cos(math.radians(a + seed * 13))
            y = c + c * 0.4 * math.sin(math.radians(a + seed * 13))
            circle(cr, x, y, c * 0.13)
            fill(cr, alpha("#ffffff", 0.35))
    return fn


add_picture("V1_Dot1.png", 58, 58, "purple plaque dot on a tooth (zapped by the laser)", _dot("#a368d8", 1))
add_picture("V1_Dot2.png", 54, 54, "green plaque dot on a tooth (zapped by the laser)", _dot("#6cbf3a", 2))


def _injury(big):
    def fn(pic):
        cr = pic.cr
        c = pic.w / 2
        blob(cr, c, c, c * 0.9, c * 0.8, 0.14, 9, seed=5 if big else 9)
        fill(cr, rad(c, c, c, (0, alpha("#d8283c", 0.95)), (0.6, alpha("#f05060", 0.85)),
                     (1, alpha("#ff8fa0", 0.3))))
        circle(cr, c, c, c * 0.32)
        fill(cr, alpha("#fff0a8", 0.85))
        circle(cr, c, c, c * 0.32)
        stroke(cr, alpha("#b01830", 0.7), 3)
    return fn


add_picture("V1_Injury1.png", 66, 62, "red sore on the gum (wiped by the swab)", _injury(True))
add_picture("V1_Injury2.png", 60, 58, "small red sore on the gum (wiped by the swab)", _injury(False))


@picture("V1_Crack.png", 56, 84, "crack in a tooth: a dark zigzag (closed by the crack sealer)")
def crack(pic):
    cr = pic.cr
    pts = [(30, 4), (22, 22), (34, 36), (20, 52), (32, 66), (26, 80)]
    poly(cr, pts, closed=False)
    stroke(cr, alpha("#ffffff", 0.9), 12)
    poly(cr, pts, closed=False)
    stroke(cr, "#6b4a5a", 6)
    poly(cr, [(34, 36), (44, 44)], closed=False)
    stroke(cr, "#6b4a5a", 4)


@picture("V1_T10Dirt.png", 86, 70, "greenish food smear on a tooth (wiped by the wiper)")
def wiper_dirt(pic):
    cr = pic.cr
    blob(cr, 43, 35, 38, 28, 0.25, 12, seed=21)
    fill(cr, rad(43, 35, 40, (0, alpha("#7f9a3a", 0.95)), (0.7, alpha("#a8bf5a", 0.8)),
                 (1, alpha("#c8d890", 0.4))))
    for x, y, r in ((28, 28, 6), (56, 40, 8), (44, 20, 4), (36, 46, 5)):
        circle(cr, x, y, r)
        fill(cr, alpha("#5a7020", 0.8))


@picture("V1_T11Dirt.png", 96, 60, "dull yellow film along the gum line (rubbed off by the polisher)")
def polish_dirt(pic):
    cr = pic.cr
    smooth(cr, [(6, 14), (30, 6), (66, 6), (90, 14), (88, 36), (70, 54), (48, 48), (26, 54), (8, 36)],
           tension=0.8)
    fill(cr, lin(0, 6, 0, 54, alpha("#d8c050", 0.95), alpha("#e8d880", 0.75), alpha("#f0e6a8", 0.4)))
    rnd = random.Random(11)
    for _ in range(14):
        circle(cr, rnd.uniform(14, 82), rnd.uniform(12, 44), rnd.uniform(2, 4))
        fill(cr, alpha("#a89030", 0.7))


def germ(cr, cx, cy, r, colour, seed, kind):
    rnd = random.Random(seed)
    n = 9
    pts = []
    for i in range(2 * n):
        a = 2 * math.pi * i / (2 * n)
        rr = r * (1.0 if i % 2 == 0 else 0.82) * rnd.uniform(0.95, 1.05)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    # little arms with round ends
    for i in range(0, 2 * n, 2):
        a = 2 * math.pi * i / (2 * n)
        x1, y1 = cx + r * 1.2 * math.cos(a), cy + r * 1.2 * math.sin(a)
        cr.new_path()
        cr.move_to(cx, cy)
        cr.line_to(x1, y1)
        stroke(cr, INK, 10)
        cr.new_path()
        cr.move_to(cx, cy)
        cr.line_to(x1, y1)
        stroke(cr, colour, 4)
        circle(cr, x1, y1, 6)
        fs(cr, light(colour, 0.3), 3)
    smooth(cr, pts, tension=0.9)
    fs(cr, rad(cx - r * 0.3, cy - r * 0.3, r * 1.3, light(colour, 0.4), colour, ch.dark(colour, 0.15)), 5)
    for x, y, rr in ((-0.45, 0.45, 0.12), (0.5, 0.35, 0.09), (0.1, 0.62, 0.08)):
        circle(cr, cx + x * r, cy + y * r, rr * r)
        fill(cr, alpha(ch.dark(colour, 0.25), 0.7))
    # cheeky face
    for s in (-1, 1):
        circle(cr, cx + s * r * 0.3, cy - r * 0.12, r * 0.22)
        fs(cr, "#ffffff", 3)
        circle(cr, cx + s * r * 0.26, cy - r * 0.08, r * 0.11)
        fill(cr, INK)
        cr.new_path()
        cr.move_to(cx + s * r * 0.12, cy - r * 0.42)
        cr.line_to(cx + s * r * 0.5, cy - r * 0.5 + (0.1 * r if kind == 1 else 0))
        stroke(cr, INK, 4)
    cr.new_path()
    if kind == 2:
        cr.arc(cx, cy + r * 0.2, r * 0.25, 0.15 * math.pi, 0.85 * math.pi)
        stroke(cr, INK, 4)
    else:
        cr.move_to(cx - r * 0.3, cy + r * 0.28)
        cr.curve_to(cx - r * 0.1, cy + r * 0.5, cx + r * 0.1, cy + r * 0.5, cx + r * 0.3, cy + r * 0.28)
        cr.close_path()
        fs(cr, "#8c2a4a", 3)
        poly(cr, [(cx - r * 0.18, cy + r * 0.31), (cx - r * 0.1, cy + r * 0.44), (cx - r * 0.02, cy + r * 0.33)])
        fill(cr, "#ffffff")


for _k, (_c, _d) in enumerate((("#7ed957", "green"), ("#b07cf0", "purple"), ("#ffae42", "orange")), start=1):
    add_picture("V1_Germs%d.png" % _k, 96, 96, "cheeky %s germ %d (wobbles; tapped away)" % (_d, _k),
                (lambda c, k: lambda pic: germ(pic.cr, 48, 48, 30, c, k, k))(_c, _k))


@picture("V1_GDust.png", 230, 110, "grey-brown crumbs and dust on the gum (blown away by the spray)")
def gum_dust(pic):
    cr = pic.cr
    rnd = random.Random(17)
    ellipse(cr, 115, 55, 106, 46)
    fill(cr, rad(115, 55, 110, (0, alpha("#a89888", 0.55)), (1, alpha("#a89888", 0))))
    for _ in range(70):
        a = rnd.uniform(0, 2 * math.pi)
        d = rnd.uniform(0, 1) ** 0.7
        x, y = 115 + 95 * d * math.cos(a), 55 + 40 * d * math.sin(a)
        r = rnd.uniform(2.5, 7)
        circle(cr, x, y, r)
        fs(cr, rnd.choice(["#8a7a6a", "#a08c70", "#6e6054", "#c0ac90"]), 1.5, alpha(INK, 0.4))


@picture("V1_BlackBg.png", 768, 1024, "dimmer behind the wound popup: see-through dark veil")
def black_bg(pic):
    pic.cr.rectangle(0, 0, 768, 1024)
    fill(pic.cr, alpha("#1a0828", 0.62))
