"""The first patient, a panda: the treatment room, the chair, the close-up of its mouth, the
X-ray and the wound popup."""
import math

from . import characters as ch
from . import mouths as m
from .draw import (INK, alpha, circle, clipped, ellipse, fill, fs, gloss, light, lin, poly, rad, rgb,
                   rotated, rrect, shaded, smooth, sparkle, stroke)
from .registry import picture

PANDA = ch.LOOK[1]


@picture("V1_Bg.jpg", 768, 1024, "treatment room: mint tiled wall, a window, a lamp and shelves (every patient scene)")
def room(pic):
    cr = pic.cr
    ch.tile_wall(cr, 768, 1024, "#c9f4e6", "#9fe6d2", 64, 0.35)
    # window
    rrect(cr, 470, 110, 230, 260, 40)
    fs(cr, lin(0, 110, 0, 370, "#7fd4ff", "#dff6ff"), 8)
    with clipped(cr, lambda c: rrect(c, 470, 110, 230, 260, 40)):
        for x, y, s in ((540, 190, 40), (650, 280, 30)):
            for dx, dy, r in ((-0.5, 0.1, 0.42), (0, -0.15, 0.55), (0.5, 0.08, 0.4)):
                circle(cr, x + dx * s, y + dy * s, r * s)
            fill(cr, alpha("#ffffff", 0.95))
    cr.rectangle(581, 110, 8, 260)
    cr.rectangle(470, 236, 230, 8)
    fill(cr, "#ffffff")
    rrect(cr, 470, 110, 230, 260, 40)
    stroke(cr, INK, 6)
    # shelf with jars
    rrect(cr, 40, 300, 260, 22, 10)
    fs(cr, "#ffb86b", 5)
    for x, c in ((70, "#ff8fb1"), (130, "#7fd4ff"), (190, "#ffd23f"), (250, "#9fe08f")):
        rrect(cr, x - 22, 236, 44, 64, 12)
        fs(cr, light(c, 0.2), 5)
        rrect(cr, x - 24, 226, 48, 16, 6)
        fs(cr, c, 4)
    # ceiling lamp
    cr.new_path()
    cr.move_to(384, 0)
    cr.line_to(384, 70)
    stroke(cr, INK, 6)
    smooth(cr, [(314, 120), (384, 60), (454, 120)], closed=True, tension=0.4)
    fs(cr, "#ffd23f", 6)
    ellipse(cr, 384, 124, 44, 12)
    fill(cr, rad(384, 124, 44, "#ffffff", "#fff59a"))
    # floor
    cr.rectangle(0, 760, 768, 264)
    fill(cr, lin(0, 760, 0, 1024, "#b9dcff", "#8fc0f0"))
    cr.rectangle(0, 752, 768, 14)
    fill(cr, "#5fb8a0")
    for x in range(-400, 1200, 96):
        cr.new_path()
        cr.move_to(x, 766)
        cr.line_to(x + (x - 384) * 0.7, 1024)
        stroke(cr, alpha("#ffffff", 0.45), 3)
    for y in (820, 900, 990):
        cr.rectangle(0, y, 768, 3)
    fill(cr, alpha("#ffffff", 0.5))


@picture("V1_ZChair.png", 720, 780, "dental chair (blue), seen from the front (first and third patients)")
def overview_chair(pic):
    ch.dental_chair(pic.cr, 360, 430, 1.0)


@picture("V1_ZChar.png", 440, 600, "the panda sitting in the chair, worried, holding its sore cheek")
def panda_waiting(pic):
    ch.sitting(pic.cr, 1, 220, 200, 150, mood="worried", arms="cheek")


@picture("V1_ZChar1.png", 440, 600, "the panda after treatment, beaming with sparkling teeth")
def panda_happy(pic):
    cr = pic.cr
    ch.sitting(cr, 1, 220, 200, 150, mood="happy", sparkly=True)
    for x, y, r in ((60, 70, 22), (390, 60, 18), (400, 300, 14)):
        sparkle(cr, x, y, r, "#fff38a")


# ---- close-up ----------------------------------------------------------------------

@picture("V1_Chair.png", 768, 800, "headrest and back of the chair behind the panda's head (close-up)")
def closeup_chair(pic):
    cr = pic.cr
    pic.at(384, 416)
    x, y = pic.p(384, 560)
    rrect(cr, x - 380, y - 330, 760, 720, 160)
    shaded(cr, "#4fc3e8", 0, y - 330, 0, y + 390, 6)


OVER = (760, 760)  # every mouth overlay of the close-up is this size, at (381, 483)


@picture("V1_Body.png", 768, 760, "the panda's big head behind the close-up: ears, eye patches, eyes, cheeks")
def panda_head(pic):
    cr = pic.cr
    pic.at(379, 654)
    lw = 7
    for sx in (-1, 1):
        x, y = pic.p(381 + sx * 300, 990)
        circle(cr, x, y, 100)
        fs(cr, PANDA["dark"], lw)
        circle(cr, x, y, 52)
        fill(cr, "#5b5266")
    x, y = pic.p(381, 560)
    ellipse(cr, x, y, 392, 470)
    fs(cr, lin(0, 0, 0, pic.h, "#ffffff", "#f3f6fb", "#dfe6f2"), lw)
    for sx in (-1, 1):
        ex, ey = pic.p(381 + sx * 150, 905)
        ellipse(cr, ex, ey, 92, 66, sx * 30)
        fill(cr, PANDA["dark"])
        ch.eye(cr, ex + sx * 8, ey - 4, 38, "calm", look=(0, 0.2))
        bx, by = pic.p(381 + sx * 318, 800)
        ch.blush(cr, bx, by, 60, 0.6)
    gx, gy = pic.p(170, 1000)
    gloss(cr, gx, gy, 60, 24, 0.5, -25)


@picture("V1_Face.png", 768, 560, "the panda's chin and black shoulders below the open mouth")
def panda_face(pic):
    cr = pic.cr
    pic.at(379, 377)
    for sx in (-1, 1):
        x, y = pic.p(381 + sx * 330, 150)
        ellipse(cr, x, y, 170, 150)
        fs(cr, PANDA["dark"], 7)
    x, y = pic.p(381, 360)
    ellipse(cr, x, y, 370, 250)
    fs(cr, lin(0, 0, 0, pic.h, "#ffffff", "#eef2f8", "#dfe6f2"), 7)


@picture("V1_Mouth.png", OVER[0], OVER[1], "the panda's wide-open mouth: rosy lips around a dark inside")
def panda_mouth(pic):
    cr = pic.cr
    pic.at(*m.V1_CENTRE)
    smooth(cr, pic.pts(m.V1_LIPS), tension=0.8)
    fs(cr, lin(0, 0, 0, pic.h, "#e86a8a", "#c8486c"), 7)
    smooth(cr, pic.pts(m.V1_GUM_OUTER), tension=0.8)
    fs(cr, m.cavity_paint(pic, m.V1_GUM_OUTER), 5)
    x, y = pic.p(300, 780)
    gloss(cr, x, y, 70, 8, 0.4, 3)


@picture("V1_Nose.png", OVER[0], OVER[1], "the panda's shiny black nose above the mouth")
def panda_nose(pic):
    cr = pic.cr
    pic.at(*m.V1_CENTRE)
    x, y = pic.p(381, 838)
    smooth(cr, [(x - 62, y - 20), (x, y - 34), (x + 62, y - 20), (x + 30, y + 26), (x, y + 34), (x - 30, y + 26)],
           tension=0.8)
    fs(cr, lin(0, y - 34, 0, y + 34, "#5b5266", "#2b2433"), 6)
    gloss(cr, x - 20, y - 16, 18, 8, 0.7, -10)


@picture("V1_Tongue.png", OVER[0], OVER[1], "the panda's pink tongue in the middle of the mouth")
def panda_tongue(pic):
    pic.at(*m.V1_CENTRE)
    x, y = pic.p(381, 410)
    m.tongue(pic.cr, x, y, 160, 92)


@picture("V1_Water.png", 360, 170, "a pool of water in the mouth (sucked away by the pipe)")
def panda_water(pic):
    m.water(pic.cr, 180, 85, 168, 74)


@picture("V1_TeethShape.png", OVER[0], OVER[1], "the panda's pink gums all round the mouth (the teeth sit on them)")
def panda_gums(pic):
    cr = pic.cr
    pic.at(*m.V1_CENTRE)
    cr.set_fill_rule(1)
    smooth(cr, pic.pts(m.V1_GUM_OUTER), tension=0.8)
    smooth(cr, pic.pts(m.V1_CAVITY), tension=0.8)
    fs(cr, lin(0, 0, 0, pic.h, "#ffb0c4", "#f59ab0", "#e57c98"), 6)
    cr.set_fill_rule(0)


@picture("V1_DownTeeth.png", OVER[0], OVER[1], "the panda's lower teeth (and the two middle side teeth)")
def panda_lower(pic):
    pic.at(*m.V1_CENTRE)
    m.draw_teeth(pic, m.V1_LOWER)


@picture("V1_UpTeeth.png", OVER[0], OVER[1], "the panda's upper teeth")
def panda_upper(pic):
    pic.at(*m.V1_CENTRE)
    m.draw_teeth(pic, m.V1_UPPER)


# ---- X-ray -------------------------------------------------------------------------

BONE_SPOT = (301, 300)


@picture("V1_Skelton.png", 768, 1024, "X-ray of the panda's jaw: glowing teeth with their roots and the "
         "hurt spot at (301, 300)")
def skeleton(pic):
    cr = pic.cr
    pic.at(384, 417)
    cr.rectangle(0, 0, pic.w, pic.h)
    fill(cr, rad(pic.w / 2, pic.h / 2, 620, "#1f4a8a", "#0f2450"))
    for y in range(0, pic.h, 6):
        cr.rectangle(0, y, pic.w, 2)
    fill(cr, alpha("#ffffff", 0.04))
    # jaw bones
    x, y = pic.p(381, 470)
    ellipse(cr, x, y, 340, 300)
    stroke(cr, alpha("#cfe8ff", 0.35), 40)
    m.draw_xray_teeth(pic, m.V1_UPPER + m.V1_LOWER)
    bx, by = pic.p(*BONE_SPOT)
    circle(cr, bx, by, 46)
    fill(cr, rad(bx, by, 46, (0, alpha("#ffe066", 1)), (0.4, alpha("#ff7a3b", 0.95)), (1, alpha("#ff3b3b", 0))))
    for i in range(6):
        a = i * math.pi / 3
        cr.new_path()
        cr.move_to(bx + 26 * math.cos(a), by + 26 * math.sin(a))
        cr.line_to(bx + 40 * math.cos(a), by + 40 * math.sin(a))
        stroke(cr, alpha("#fff3a0", 0.9), 5)


@picture("V1_RedDot.png", 76, 76, "red ring that marks the found hurt spot on the X-ray")
def red_dot(pic):
    cr = pic.cr
    circle(cr, 38, 38, 30)
    stroke(cr, INK, 12)
    circle(cr, 38, 38, 30)
    stroke(cr, "#ff4b5c", 7)
    circle(cr, 38, 38, 10)
    fs(cr, "#ff4b5c", 4)


# ---- wound popup -------------------------------------------------------------------

CUT_FROM, CUT_TO = (381, 516), (417, 381)  # where the scalpel's blade runs while cutting


@picture("V1_Popup.png", 640, 660, "wound popup: a round-cornered frame showing the sore gum enlarged, "
         "with a tooth above it")
def popup(pic):
    cr = pic.cr
    pic.at(384, 512)
    rrect(cr, 10, 16, 620, 640, 70)
    fill(cr, alpha("#2a1030", 0.3))
    rrect(cr, 8, 8, 624, 636, 70)
    fs(cr, lin(0, 0, 0, 660, "#ffffff", "#e6f6ff"), 8)
    with clipped(cr, lambda c: rrect(c, 36, 36, 568, 580, 50)):
        cr.rectangle(0, 0, 640, 660)
        fill(cr, "#7a2340")
        # enlarged gum
        smooth(cr, pic.pts([(80, 760), (80, 240), (200, 200), (384, 186), (570, 200), (690, 240), (690, 760)]),
               tension=0.6)
        fs(cr, lin(0, 0, 0, 660, "#ffb0c4", "#f59ab0", "#e57c98"), 6)
        # a big tooth coming out of the gum at the top
        x, y = pic.p(560, 700)
        m.tooth(cr, x, y, 150, 170, -90, 6)
        x, y = pic.p(250, 700)
        m.tooth(cr, x, y, 150, 170, -90, 6)
        # the sore swelling where the bone hurts
        x, y = pic.p(408, 440)
        ellipse(cr, x, y, 120, 100)
        fill(cr, rad(x, y, 120, (0, alpha("#e0465e", 0.75)), (0.6, alpha("#f06a80", 0.5)), (1, alpha("#f59ab0", 0))))
    rrect(cr, 36, 36, 568, 580, 50)
    stroke(cr, INK, 6)
    for x, y, r in ((50, 40, 16), (600, 50, 20), (610, 610, 12)):
        sparkle(cr, x, y, r, "#ffd23f")


@picture("V1_PShape.png", 120, 120, "red 'ouch' throb marks beside the sore spot (fade when it is cut)")
def ouch(pic):
    cr = pic.cr
    for i, a in enumerate((-60, -20, 20, 60, 100)):
        r0, r1 = 18, 50 if i % 2 == 0 else 40
        ca, sa = math.cos(math.radians(a + 180)), math.sin(math.radians(a + 180))
        pts = [(60 + r0 * ca, 60 + r0 * sa), (60 + r1 * ca, 60 + r1 * sa)]
        cr.new_path()
        cr.move_to(*pts[0])
        cr.line_to(*pts[1])
        stroke(cr, INK, 14)
        cr.new_path()
        cr.move_to(*pts[0])
        cr.line_to(*pts[1])
        stroke(cr, "#ff4b5c", 8)
    poly(cr, [(74, 34), (96, 46), (84, 58), (108, 72), (82, 70), (92, 92), (66, 70)])
    fs(cr, "#ffd23f", 4)


@picture("V1_Cut.png", 90, 220, "the small cut the scalpel makes, from (381, 516) to (417, 381)")
def cut(pic):
    cr = pic.cr
    pic.at(394, 422)
    a, b = pic.p(*CUT_FROM), pic.p(*CUT_TO)
    for col, lw in (("#ffb0c4", 22), (INK, 13), ("#c8203a", 8)):
        cr.new_path()
        cr.move_to(*a)
        cr.curve_to(a[0] + 14, a[1] + 40, b[0] - 14, b[1] - 40, *b)
        stroke(cr, col, lw)


@picture("V1_CutDrop.png", 56, 78, "a drop welling out under the cut (wiped by the cotton pad)")
def cut_drop(pic):
    cr = pic.cr
    smooth(cr, [(28, 4), (44, 34), (48, 54), (28, 72), (8, 54), (12, 34)], tension=0.7)
    fs(cr, rad(22, 40, 36, "#ff7a8a", "#e0303f", "#b01828"), 5)
    gloss(cr, 20, 44, 6, 10, 0.8, 15)


__all__ = ["room", "rgb", "rotated", "shaded"]
