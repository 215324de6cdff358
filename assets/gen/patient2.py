"""The second patient, a monkey, and the open mouth its scene shares with the hippo's: the
back of the mouth, the tongue, the water, eight lower and ten upper teeth (one a picture)."""
from . import characters as ch
from . import mouths as m
from .draw import INK, alpha, circle, ellipse, fill, fs, gloss, light, lin, smooth, sparkle, stroke
from .registry import add_picture, picture

MONKEY = ch.LOOK[2]
MOUTH = (700, 520)  # every mouth picture of this scene, laid at (374, 450)


@picture("Zavaz_ChairBig.png", 720, 780, "dental chair (green) the monkey sits in")
def chair_big(pic):
    ch.dental_chair(pic.cr, 360, 430, 1.0, colour="#7ed957")


@picture("Zavaz_Chair.png", 720, 780, "dental chair (pink) behind the hippo")
def chair_hippo(pic):
    ch.dental_chair(pic.cr, 360, 430, 1.0, colour="#ff8fb1")


@picture("Zavaz_Character1.png", 440, 600, "the monkey sitting in the chair, worried, holding its sore cheek")
def monkey_waiting(pic):
    ch.sitting(pic.cr, 2, 220, 200, 150, mood="worried", arms="cheek")


CLOSE = (768, 1320)
CLOSE_AT = (384, 280)


@picture("Zavaz_Character3.png", CLOSE[0], CLOSE[1], "the monkey close-up behind its open mouth; where the "
         "mouth pictures lie it grins with clean teeth, seen when they are hidden at the end")
def monkey_close(pic):
    cr = pic.cr
    pic.at(*CLOSE_AT)
    lw = 8
    # body
    x, y = pic.p(384, -40)
    ellipse(cr, x, y, 300, 260)
    fs(cr, lin(0, y - 260, 0, y + 260, light(MONKEY["fur"], 0.2), MONKEY["fur"]), lw)
    ellipse(cr, x, y + 20, 180, 200)
    fill(cr, MONKEY["belly"])
    # ears
    for s in (-1, 1):
        ex, ey = pic.p(380 + s * 356, 620)
        circle(cr, ex, ey, 110)
        fs(cr, MONKEY["fur"], lw)
        circle(cr, ex, ey, 64)
        fill(cr, MONKEY["inner"])
    # a tuft of hair sticking up behind the head
    tx, ty = pic.p(380, 900)
    smooth(cr, [(tx - 70, ty + 40), (tx - 40, ty - 40), (tx, ty + 5), (tx + 30, ty - 55), (tx + 75, ty + 40)],
           tension=0.6)
    fs(cr, MONKEY["fur"], lw)
    # head
    hx, hy = pic.p(380, 540)
    circle(cr, hx, hy, 378)
    fs(cr, lin(0, hy - 378, 0, hy + 378, light(MONKEY["fur"], 0.25), MONKEY["fur"], MONKEY["shade"]), lw)
    # heart-shaped face
    for s in (-1, 1):
        fx, fy = pic.p(380 + s * 125, 755)
        circle(cr, fx, fy, 165)
    fx, fy = pic.p(374, 455)
    ellipse(cr, fx, fy, 360, 262)
    fill(cr, MONKEY["muzzle"])
    for s in (-1, 1):
        ex, ey = pic.p(380 + s * 128, 785)
        ch.eye(cr, ex, ey, 50, "calm", look=(0, 0.2))
        bx, by = pic.p(380 + s * 300, 690)
        ch.blush(cr, bx, by, 56, 0.55)
        nx, ny = pic.p(380 + s * 26, 716)
        ellipse(cr, nx, ny, 12, 17)
        fill(cr, MONKEY["dark"])
    # the grin shown after the treatment
    mx, my = pic.p(374, 470)
    smooth(cr, [(mx - 250, my - 60), (mx, my - 40), (mx + 250, my - 60), (mx + 160, my + 120), (mx, my + 160),
                (mx - 160, my + 120)], tension=0.7)
    fs(cr, "#8c2a4a", lw)
    for k in range(-3, 4):
        tx0 = mx + k * 62
        ty0 = my - 46 + abs(k) * 6
        m.tooth(cr, tx0, ty0 + 30, 56, 60, 90, 5)
    ellipse(cr, mx, my + 110, 110, 40)
    fill(cr, "#f26d8d")
    sparkle(cr, mx + 250, my - 120, 46, "#fff38a")
    gx, gy = pic.p(210, 860)
    gloss(cr, gx, gy, 60, 26, 0.4, -30)


@picture("Zavaz_MouthB.png", MOUTH[0], MOUTH[1], "back of the open mouth: pink gums round a dark inside "
         "(monkey and hippo)")
def mouth_back(pic):
    cr = pic.cr
    pic.at(*m.Z_AT)
    x, y = pic.p(*m.Z_OPEN[:2])
    ellipse(cr, x, y, m.Z_OPEN[2] + 4, m.Z_OPEN[3] + 4)
    fs(cr, lin(0, 0, 0, pic.h, "#ffb0c4", "#f59ab0", "#e57c98"), 5)
    smooth(cr, pic.pts(m.Z_CAVITY), tension=0.8)
    fs(cr, m.cavity_paint(pic, m.Z_CAVITY), 5)


@picture("Zavaz_MouthTounge.png", MOUTH[0], MOUTH[1], "the tongue in the middle of the open mouth (monkey and hippo)")
def mouth_tongue(pic):
    pic.at(*m.Z_AT)
    x, y = pic.p(374, 440)
    m.tongue(pic.cr, x, y, 164, 86)


@picture("Zavaz_MouthWater.png", 330, 130, "a pool of water behind the lower teeth (sucked away by the pipe)")
def mouth_water(pic):
    m.water(pic.cr, 165, 65, 155, 56)


def _tooth(t):
    def fn(pic):
        pic.at(*m.Z_AT)
        m.draw_teeth(pic, [t])
    return fn


for _k, _t in enumerate(m.Z_LOWER, start=1):
    add_picture("Zavaz_MouthTeethD%d.png" % _k, MOUTH[0], MOUTH[1],
                "lower tooth %d of 8 (left to right) at its place in the open mouth" % _k, _tooth(_t))
for _k, _t in enumerate(m.Z_UPPER, start=1):
    add_picture("Zavaz_MouthTeethU%d.png" % _k, MOUTH[0], MOUTH[1],
                "upper tooth %d of 10 (left to right) at its place in the open mouth" % _k, _tooth(_t))


@picture("Zavaz_MouthF.png", MOUTH[0], MOUTH[1], "the monkey's lips round the open mouth (drawn over the teeth)")
def mouth_front(pic):
    pic.at(*m.Z_AT)
    m.lips_ring(pic, m.Z_OPEN, 36, "#e8a878", 7)


__all__ = ["INK", "alpha", "fill", "stroke"]
