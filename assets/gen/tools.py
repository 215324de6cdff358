"""Hand tools, their tray icons, the tray and the spike dish.

Each hand tool is drawn in a frame whose origin is the point that follows the finger (the
picture's centre, or the laser's anchor point) and whose x axis runs along the tool
towards its working tip. The tip lies exactly at the tool's probe offset minus its hand
offset, so what the player sees touching a target is what the hit test uses.
"""
import math

from . import spikes
from .draw import (INK, Pic, alpha, circle, clipped, dark, ellipse, fill, fs, gloss, light, lin,
                   poly, rad, rgb, rotated, rrect, shaded, smooth, sparkle, star, stroke)
from .registry import add_picture

# picture -> (anchor x, anchor y as fractions, bottom-left origin; tip offsets from the anchor
# in layout units, y up). Several tips: the tool serves scenes with different probe offsets.
TIPS = {}


def tip_frame(w, h, tip, anchor=(0.5, 0.5)):
    """Origin (pixels) and angle (degrees) of a frame at the anchor pointing at the tip."""
    ox, oy = anchor[0] * w, (1 - anchor[1]) * h
    dx, dy = tip[0], -tip[1]
    return ox, oy, math.degrees(math.atan2(dy, dx)), math.hypot(dx, dy)


def register_tool(name, w, h, desc, fn, tips, anchor=(0.5, 0.5)):
    TIPS[name] = (anchor, tips)
    add_picture(name, w, h, desc, fn)


# ---- the tools ---------------------------------------------------------------------

PLUCKER = (420, 280, (154, 86))


def draw_plucker(cr, w, h, tip, held=None):
    ox, oy, ang, L = tip_frame(w, h, tip)
    with rotated(cr, ox, oy, ang):
        # two springy arms joined at the back, grips in the middle, jaws at the tip
        for s in (-1, 1):
            pts = [(-190, 0), (-120, s * 14), (-10, s * 26), (L - 60, s * 10), (L, s * 2.5)]
            smooth(cr, pts, closed=False)
            stroke(cr, INK, 26)
            smooth(cr, pts, closed=False)
            stroke(cr, lin(0, -30, 0, 30, "#f4f8fc", "#aeb9cc"), 15)
            for k in range(4):
                x = -70 + k * 22
                cr.new_path()
                cr.move_to(x, s * (20 + k * 1.2) - 5)
                cr.line_to(x, s * (20 + k * 1.2) + 5)
                stroke(cr, alpha("#6b7890", 0.8), 4)
        circle(cr, -192, 0, 16)
        fs(cr, "#ff8fb1", 5)
        gloss(cr, -40, -22, 30, 3, 0.8, 0)
        if held is not None:
            kind, k = held
            with rotated(cr, L, 0, 90):
                spikes.draw_spike(cr, kind, k, 0, 0, 0.85)
        # jaw tips over the held spike
        for s in (-1, 1):
            poly(cr, [(L - 26, s * 8), (L + 4, s * 2), (L + 4, s * 6), (L - 26, s * 15)])
            fs(cr, "#c9d3e3", 3)


def _plucker_variant(held):
    def fn(pic):
        w, h, tip = PLUCKER
        draw_plucker(pic.cr, w, h, tip, held)
    return fn


register_tool("V1_UseTool1.png", PLUCKER[0], PLUCKER[1],
              "plucker (tweezers) in the hand; jaw tips at (+154, +86) from the centre",
              _plucker_variant(None), [PLUCKER[2]])
for _k in range(1, 5):
    register_tool("V1_UseTool1%d.png" % _k, PLUCKER[0], PLUCKER[1],
                  "plucker holding bamboo splinter %d (panda's mouth)" % _k,
                  _plucker_variant(("bamboo", _k)), [PLUCKER[2]])
    register_tool("V3_UseTool1%d.png" % _k, PLUCKER[0], PLUCKER[1],
                  "plucker holding fish bone %d (cat's mouth)" % _k,
                  _plucker_variant(("fishbone", _k)), [PLUCKER[2]])
    register_tool("Zavaz_UseTool%d.png" % _k, PLUCKER[0], PLUCKER[1],
                  "plucker holding thorn %d (monkey's mouth)" % _k,
                  _plucker_variant(("thorn", _k)), [PLUCKER[2]])

BRUSH = (240, 500, (69, 146))
BRUSH_TIP2 = (50, 125)  # the second patient's scene probes nearer the handle


def draw_toothbrush(cr, w, h, tip):
    ox, oy, ang, L = tip_frame(w, h, tip)
    with rotated(cr, ox, oy, ang):
        # handle, neck and head; the bristles face the +y side and the tip is inside the tuft
        smooth(cr, [(-190, -16), (-40, -20), (100, -12), (120, -20), (200, -22), (206, -6),
                    (200, 2), (120, 2), (100, 6), (-40, 18), (-190, 18), (-202, 0)], tension=0.5)
        fs(cr, lin(0, -22, 0, 20, "#7fe0ff", "#2fa8e0"), 5)
        for x in (-150, -120, -90):
            ellipse(cr, x, 0, 9, 12)
            fill(cr, alpha("#ffffff", 0.55))
        gloss(cr, -60, -10, 70, 4, 0.6, 0)
        # bristle tuft over the head: both probe points lie inside it
        rrect(cr, 110, -14, 94, 34, 8)
        fs(cr, "#ffffff", 4)
        for k in range(7):
            x = 116 + k * 12.5
            rrect(cr, x, -11, 7.5, 28, 3)
            fill(cr, "#bfeaff" if k % 2 else "#ffffff")
        rrect(cr, 110, -14, 94, 34, 8)
        stroke(cr, INK, 4)


register_tool("V1_UseTool2.png", BRUSH[0], BRUSH[1],
              "toothbrush in the hand; bristles at (+69, +146) (and (+50, +125)) from the centre",
              lambda pic: draw_toothbrush(pic.cr, *BRUSH), [BRUSH[2], BRUSH_TIP2])

FOAM = (260, 150)
FOAM_AT = (97, 378)  # where the foam sits in the brush picture (bottom-left origin)


def foam(pic):
    cr = pic.cr
    import random
    rnd = random.Random(5)
    # the bristles, in this picture's pixels
    cx = BRUSH[0] / 2 + BRUSH[2][0] - FOAM_AT[0] + FOAM[0] / 2 - 10
    cy = FOAM[1] / 2 - (BRUSH[1] / 2 + BRUSH[2][1] - FOAM_AT[1])
    for _ in range(18):
        x = cx + rnd.uniform(-60, 24)
        y = cy + rnd.uniform(-40, 40)
        r = rnd.uniform(9, 22)
        circle(cr, x, y, r)
        fs(cr, lin(x - r, y - r, x + r, y + r, "#ffffff", "#dff4ff"), 3, alpha("#7fb6d9", 0.9))
        gloss(cr, x - r * 0.35, y - r * 0.35, r * 0.3, r * 0.18, 0.9)


add_picture("V1_UseTool2B.png", FOAM[0], FOAM[1], "toothpaste foam bubbles on the brush head", foam)

TUBE = (170, 460, (-32, 196))


def draw_tube(cr, w, h, tip):
    ox, oy, ang, L = tip_frame(w, h, tip)
    with rotated(cr, ox, oy, ang):
        # crimped end at the back, nozzle at the tip
        smooth(cr, [(-190, -56), (40, -52), (120, -34), (120, 34), (40, 52), (-190, 56)], tension=0.3)
        fs(cr, lin(0, -56, 0, 56, "#ffffff", "#e8f6ff", "#b9dcf2"), 5)
        for k in range(5):
            cr.rectangle(-190 + k * 9, -58, 4, 116)
        fill(cr, alpha("#8fb8d8", 0.8))
        rrect(cr, -150, -36, 150, 72, 20)
        fs(cr, "#3fc1e8", 4)
        ellipse(cr, -75, 0, 38, 22)
        fs(cr, "#ffffff", 3)
        poly(cr, [(-98, -6), (-84, -16), (-70, -4), (-58, -14), (-48, 0), (-60, 12), (-84, 14)])
        fill(cr, "#ff6b8b")
        rrect(cr, 116, -26, 44, 52, 10)
        fs(cr, "#ff6b8b", 5)
        poly(cr, [(158, -15), (L - 4, -8), (L - 4, 8), (158, 15)])
        fs(cr, "#ffffff", 4)
        ellipse(cr, L + 2, 0, 8, 9)
        fs(cr, "#7ee6b8", 3)
        gloss(cr, -90, -38, 80, 6, 0.7, 0)


register_tool("V1_UseTool3.png", TUBE[0], TUBE[1],
              "paste tube in the hand; nozzle at (-32, +196) from the centre "
              "(probe (-56, +296) minus hand offset (-24, +100))",
              lambda pic: draw_tube(pic.cr, *TUBE), [TUBE[2]])

DRILL = (340, 420, (-95, 148))


def draw_drill(cr, w, h, tip, frame):
    ox, oy, ang, L = tip_frame(w, h, tip)
    jig = 2.5 if frame == 2 else -2.5
    with rotated(cr, ox + jig * 0.6, oy - jig * 0.4, ang):
        # hose, body, neck, head; the bur at the tip spins
        smooth(cr, [(-232, -20), (-200, -26), (-200, 26), (-232, 20)], tension=0.3)
        fs(cr, "#8f9db3", 5)
        rrect(cr, -205, -30, 190, 60, 28)
        fs(cr, lin(0, -30, 0, 30, "#ffffff", "#dfe7f1", "#a9b6ca"), 5)
        for x in range(-180, -40, 18):
            cr.rectangle(x, -28, 6, 56)
        fill(cr, alpha("#9aa7bc", 0.55))
        rrect(cr, -30, -18, 150, 36, 16)
        fs(cr, lin(0, -18, 0, 18, "#ffffff", "#c3cedd"), 5)
        circle(cr, 130, 0, 26)
        fs(cr, "#3fc1e8", 5)
        cr.rectangle(-200, -30, 30, 60)
        fill(cr, alpha("#3fc1e8", 0.9))
        # bur
        rrect(cr, 148, -7, L - 148 + 3, 14, 6)
        fs(cr, "#ffd23f", 4)
        for k in range(5):
            x = 152 + k * 6 + (3 if frame == 2 else 0)
            cr.new_path()
            cr.move_to(x, -7)
            cr.line_to(x + 6, 7)
            stroke(cr, alpha("#b8860b", 0.9), 2.5)
        gloss(cr, -120, -16, 60, 5, 0.7, 0)
        # whirr lines around the bur
        for k, a in enumerate((-50, 0, 50) if frame == 1 else (-25, 25, 75)):
            rr = 22 + k * 3
            cr.new_path()
            cr.arc(L - 8, 0, rr, math.radians(a - 25), math.radians(a + 25))
            stroke(cr, "#ffffff", 5)
            cr.new_path()
            cr.arc(L - 8, 0, rr, math.radians(a - 25), math.radians(a + 25))
            stroke(cr, alpha("#3fc1e8", 0.9), 2.5)


for _f in (1, 2):
    register_tool("V1_UseTool4%d.png" % _f, DRILL[0], DRILL[1],
                  "dental drill, frame %d of its spin; bur tip at (-95, +148) from the centre "
                  "(probe (-151, +204) minus hand offset (-56, +56))" % _f,
                  (lambda f: lambda pic: draw_drill(pic.cr, *DRILL, f))(_f), [DRILL[2]])

FILLER = (360, 360, (-4, -3))


def draw_filler(cr, w, h, tip, loaded):
    # the finger holds it 70 px up-right of its tip, so the body runs up and to the right
    ox, oy = w / 2 + tip[0], h / 2 - tip[1]
    with rotated(cr, ox, oy, -45):
        rrect(cr, 70, -30, 150, 60, 26)
        fs(cr, lin(0, -30, 0, 30, "#ffe9a8", "#ffc94a", "#e0a020"), 5)
        rrect(cr, 210, -18, 30, 36, 10)
        fs(cr, "#ff8fb1", 5)
        poly(cr, [(72, -18), (20, -7), (20, 7), (72, 18)])
        fs(cr, "#ffffff", 4)
        rrect(cr, 4, -7, 20, 14, 5)
        fs(cr, "#c9d3e3", 3)
        gloss(cr, 120, -18, 50, 5, 0.7, 0)
        if loaded:
            smooth(cr, [(6, -12), (-8, -14), (-16, 0), (-8, 14), (6, 12)], tension=0.8)
            fs(cr, "#fff3d6", 4)
            gloss(cr, -6, -5, 6, 3, 0.9)


register_tool("V1_UseTool51.png", FILLER[0], FILLER[1],
              "filler carrying a blob of tooth-coloured filling; its tip at the centre "
              "(probe (-74, -73) minus hand offset (-70, -70))",
              lambda pic: draw_filler(pic.cr, *FILLER, True), [FILLER[2]])
register_tool("V1_UseTool52.png", FILLER[0], FILLER[1],
              "filler after filling: the blob has gone into the tooth", lambda pic: draw_filler(pic.cr, *FILLER, False),
              [FILLER[2]])

LASER = (520, 710, (61, 97))
LASER_ANCHOR = (0.85, 0.84)
BEAM = (488, 586)
BEAM_AT = (329, 470)  # where the beam sits in the laser picture (bottom-left origin)


def laser_lens_px():
    w, h, tip = LASER
    return LASER_ANCHOR[0] * w + tip[0], (1 - LASER_ANCHOR[1]) * h - tip[1]


def draw_laser(cr):
    w, h, tip = LASER
    ox, oy, ang, L = tip_frame(w, h, tip, LASER_ANCHOR)
    with rotated(cr, ox, oy, ang):
        rrect(cr, -270, -34, 250, 68, 32)
        fs(cr, lin(0, -34, 0, 34, "#d0b8ff", "#9b6cf0", "#7048c8"), 5)
        for x in (-230, -200, -170):
            rrect(cr, x, -30, 12, 60, 6)
            fill(cr, alpha("#ffffff", 0.35))
        rrect(cr, -40, -28, 95, 56, 22)
        fs(cr, lin(0, -28, 0, 28, "#ffffff", "#cfd8e6"), 5)
        circle(cr, -110, 0, 13)
        fs(cr, "#ff6b8b", 4)
        poly(cr, [(50, -24), (L - 14, -15), (L - 14, 15), (50, 24)])
        fs(cr, lin(0, -24, 0, 24, "#eef2f8", "#aab6c8"), 5)
        circle(cr, L, 0, 15)
        fs(cr, rad(L, 0, 15, "#ffffff", "#7ef9ff", "#20b8e8"), 5)
        gloss(cr, -150, -22, 70, 5, 0.6, 0)


register_tool("V1_UseTool6.png", LASER[0], LASER[1],
              "laser pen; anchor point (0.85, 0.84) follows the finger, the lens is at (+61, +97) "
              "from it", lambda pic: draw_laser(pic.cr), [LASER[2]], anchor=LASER_ANCHOR)


def beam(pic):
    cr = pic.cr
    lx, ly = laser_lens_px()
    bx, by = BEAM_AT[0], LASER[1] - BEAM_AT[1]
    cx, cy = BEAM[0] / 2 + (lx - bx), BEAM[1] / 2 + (ly - by)
    ang = math.atan2(-LASER[2][1], LASER[2][0])
    circle(cr, cx, cy, 62)
    fill(cr, rad(cx, cy, 62, (0, alpha("#ffffff", 1)), (0.3, alpha("#9ffcff", 0.9)),
                 (1, alpha("#3fd8ff", 0))))
    for i in range(8):
        a = ang + i * math.pi / 4
        rr = 58 if i % 2 == 0 else 36
        poly(cr, [(cx + 6 * math.cos(a + 1.4), cy + 6 * math.sin(a + 1.4)),
                  (cx + rr * math.cos(a), cy + rr * math.sin(a)),
                  (cx + 6 * math.cos(a - 1.4), cy + 6 * math.sin(a - 1.4))])
        fill(cr, alpha("#ffffff", 0.9))
    sparkle(cr, cx, cy, 26, "#ffffff")


add_picture("V1_U6Laser.png", BEAM[0], BEAM[1], "laser flash at the lens, shown for 0.3 s on a zap", beam)

SWAB = (300, 300, (0, 0))


def draw_swab(cr, w, h, tip, icon=False):
    cx, cy = w / 2, h / 2
    with rotated(cr, cx, cy, 45):
        rrect(cr, 10, -6, 160, 12, 6)
        fs(cr, "#ffffff", 4)
        ellipse(cr, 0, 0, 38, 26)
        fs(cr, lin(-30, -26, 30, 26, "#ffffff", "#e8f0ff"), 5)
        for x, y in ((-16, -8), (4, 8), (12, -10), (-6, 12)):
            circle(cr, x, y, 6)
            fill(cr, alpha("#c8d6f0", 0.7))
        ellipse(cr, 172, 0, 24, 16)
        fs(cr, "#ffffff", 5)


register_tool("V1_UseTool7.png", SWAB[0], SWAB[1], "cotton swab; the cotton head is at the centre (the finger)",
              lambda pic: draw_swab(pic.cr, *SWAB), [SWAB[2]])

SPRAY = (150, 200, (56, 88))
SPRAY_TIP2 = (56, 75)
SPRAY_EMITTER = (102, 157)  # where the mist particles start, bottom-left origin


def draw_spray(cr, w, h, tip):
    nx, ny = w / 2 + tip[0], h / 2 - tip[1]
    ex, ey = SPRAY_EMITTER[0], h - SPRAY_EMITTER[1]
    # bottle
    rrect(cr, 18, 96, 96, 100, 30)
    fs(cr, lin(18, 0, 114, 0, "#9ef0d0", "#3fc9a0"), 5)
    ellipse(cr, 66, 150, 28, 22)
    fs(cr, "#ffffff", 3)
    for k in range(3):
        circle(cr, 58 + k * 9, 146 + (k % 2) * 6, 5)
        fill(cr, "#7fd4ff")
    rrect(cr, 44, 80, 44, 22, 8)
    fs(cr, "#ffffff", 4)
    # trigger head reaching up to the nozzle
    smooth(cr, [(40, 82), (44, 40), (80, 30), (ex + 2, ey - 8), (ex + 10, ey + 4), (96, 62), (92, 82)],
           tension=0.5)
    fs(cr, lin(0, 30, 0, 82, "#ff9fc1", "#ff6b9c"), 5)
    smooth(cr, [(84, 66), (104, 80), (100, 100), (86, 88)], tension=0.6)
    fs(cr, "#ff6b9c", 4)
    # nozzle from the mist's start to the tip
    ang = math.degrees(math.atan2(ny - ey, nx - ex))
    L = math.hypot(nx - ex, ny - ey)
    with rotated(cr, ex, ey, ang):
        rrect(cr, -6, -8, L + 6, 16, 6)
        fs(cr, "#ffffff", 4)
        circle(cr, L - 2, 0, 5)
        fill(cr, "#3fc1e8")
    gloss(cr, 40, 120, 10, 22, 0.6, 0)


register_tool("V1_UseTool8.png", SPRAY[0], SPRAY[1],
              "spray bottle; nozzle at (+56, +88) (and (+56, +75)) from the centre, the mist "
              "starts at (102, 157) inside the nozzle", lambda pic: draw_spray(pic.cr, *SPRAY),
              [SPRAY[2], SPRAY_TIP2])

PIPE = (220, 360)
PIPE_TAP = (19, 146)  # the tap hint point, from the centre


def draw_pipe(cr, w, h, tip=None):
    # a bendy suction tube rising from the bottom and hooking into the mouth
    path = [(96, h + 10), (96, 200), (100, 90), (130, 44), (170, 40), (196, 70)]
    smooth(cr, path, closed=False)
    stroke(cr, INK, 52)
    smooth(cr, path, closed=False)
    stroke(cr, lin(70, 0, 130, 0, "#8fdcff", "#3fa8e8"), 40)
    for k in range(8):
        y = 320 - k * 30
        if y < 110:
            break
        cr.new_path()
        cr.move_to(78, y)
        cr.line_to(114, y)
        stroke(cr, alpha("#ffffff", 0.45), 5)
    with rotated(cr, 196, 70, 60):
        rrect(cr, -16, -8, 32, 54, 12)
        fs(cr, "#ffffff", 5)
        for k in range(3):
            circle(cr, 0, 16 + k * 11, 3.5)
            fill(cr, "#8f9db3")
    gloss(cr, 88, 230, 5, 60, 0.5, 0)


register_tool("V1_UseTool9.png", PIPE[0], PIPE[1],
              "suction pipe: a bendy blue tube with a white sucking tip; the tap hint point "
              "(+19, +146) from the centre lies on its bend", lambda pic: draw_pipe(pic.cr, *PIPE),
              [PIPE_TAP])

SEALER = (148, 76, (-85, -3))
SEALER_TIP = (40, 40)


def draw_sealer(cr, w, h):
    # a pen pointing left; its tip piece is a separate picture at (-11, 35)
    rrect(cr, 22, 22, 122, 36, 17)
    fs(cr, lin(0, 22, 0, 58, "#b5f0ff", "#3fc1e8", "#2a96c8"), 4)
    rrect(cr, 92, 16, 26, 14, 6)
    fs(cr, "#ff6b8b", 3)
    poly(cr, [(24, 28), (2, 36), (2, 44), (24, 52)])
    fs(cr, "#ffffff", 4)
    gloss(cr, 70, 30, 40, 3, 0.7, 0)


register_tool("V1_UseTool10.png", SEALER[0], SEALER[1],
              "crack sealer pen pointing left; its glowing tip (V1_UseTool10C.png at (-11, 35)) is at "
              "(-85, -3) from the centre", lambda pic: draw_sealer(pic.cr, SEALER[0], SEALER[1]),
              [SEALER[2]])


def sealer_tip(pic):
    cr = pic.cr
    circle(cr, 20, 20, 18)
    fill(cr, rad(20, 20, 18, (0, alpha("#ffffff", 1)), (0.4, alpha("#b8fff5", 0.9)),
                 (1, alpha("#3fe0d0", 0))))
    circle(cr, 20, 20, 7)
    fs(cr, "#e8fffb", 3, "#2ab8a8")


add_picture("V1_UseTool10C.png", SEALER_TIP[0], SEALER_TIP[1],
            "glowing tip of the crack sealer (sealant light)", sealer_tip)

WIPER = (190, 560, (-26, 235))


def draw_wiper(cr, w, h, tip, style):
    ox, oy, ang, L = tip_frame(w, h, tip)
    pad_c, stick_c = (("#7ee6b8", "#ffd23f") if style == 1 else ("#ffe066", "#b0703f"))
    with rotated(cr, ox, oy, ang):
        rrect(cr, -250, -11, L - 20 + 250, 22, 11)
        fs(cr, lin(0, -11, 0, 11, light(stick_c, 0.3), rgb(stick_c)), 5)
        for x in (-230, -205, -180):
            cr.rectangle(x, -11, 8, 22)
        fill(cr, alpha("#ffffff", 0.4))
        rrect(cr, L - 34, -44, 56, 88, 22)
        fs(cr, lin(0, -44, 0, 44, light(pad_c, 0.35), rgb(pad_c)), 5)
        for x, y in ((L - 16, -20), (L + 4, 2), (L - 14, 24), (L + 6, -28)):
            circle(cr, x, y, 5)
            fill(cr, alpha("#ffffff", 0.6))


register_tool("V1_UseTool111.png", WIPER[0], WIPER[1],
              "wiper: a stick with a soft green sponge; the sponge at (-26, +235) from the centre",
              lambda pic: draw_wiper(pic.cr, *WIPER, 1), [WIPER[2]])
register_tool("Zavaz_UseTool11.png", WIPER[0], WIPER[1],
              "wiper of the second patient's scene: a yellow sponge on a wooden stick; the sponge at "
              "(-26, +235) from the centre", lambda pic: draw_wiper(pic.cr, *WIPER, 2), [WIPER[2]])

POLISHER = (170, 470, (0, 186))


def draw_polisher(cr, w, h, tip, frame):
    ox, oy, ang, L = tip_frame(w, h, tip)
    with rotated(cr, ox, oy, ang):
        rrect(cr, -230, -28, 200, 56, 26)
        fs(cr, lin(0, -28, 0, 28, "#ffffff", "#d5deea", "#a9b6ca"), 5)
        rrect(cr, -230, -28, 40, 56, 20)
        fs(cr, "#6fd46a", 5)
        rrect(cr, -40, -18, L - 8, 36, 14)
        fs(cr, lin(0, -18, 0, 18, "#ffffff", "#c3cedd"), 5)
        # the rubber cup, turning: four frames a quarter of a stripe apart
        ellipse(cr, L - 4, 0, 26, 36)
        fs(cr, lin(L - 30, 0, L + 22, 0, "#ff9fc1", "#ff6b9c"), 5)
        with clipped(cr, lambda c: ellipse(c, L - 4, 0, 24, 34)):
            for k in range(-3, 4):
                y = k * 18 + (frame - 1) * 4.5
                cr.new_path()
                cr.move_to(L - 30, y - 12)
                cr.curve_to(L - 10, y - 4, L + 4, y + 4, L + 22, y + 12)
                stroke(cr, alpha("#ffffff", 0.8), 4)
        gloss(cr, -130, -16, 60, 5, 0.7, 0)
        for k in range(2):
            a0 = math.radians(frame * 90 + k * 180)
            cr.new_path()
            cr.arc(L - 4, 0, 44, a0, a0 + 1.1)
            stroke(cr, "#ffffff", 7)
            cr.new_path()
            cr.arc(L - 4, 0, 44, a0, a0 + 1.1)
            stroke(cr, alpha("#ff6b9c", 0.9), 3)
    # little motion marks that hop around the cup
    cx, cy = w / 2 + tip[0], h / 2 - tip[1]
    a = math.radians(frame * 90 - 45)
    sparkle(cr, cx + 44 * math.cos(a), cy + 40 * math.sin(a) - 4, 10, "#ffffff")
    sparkle(cr, cx + 44 * math.cos(a), cy + 40 * math.sin(a) - 4, 6, "#ffd23f")


for _f in range(1, 5):
    register_tool("V1_UseTool121_%d.png" % _f, POLISHER[0], POLISHER[1],
                  "polisher, frame %d of its turning cup; the cup at (0, +186) from the centre" % _f,
                  (lambda f: lambda pic: draw_polisher(pic.cr, *POLISHER, f))(_f), [POLISHER[2]])

XRAY = (240, 300, (0, 0))


def draw_xray(cr, w, h, tip=None):
    cx, cy = w / 2, h / 2
    with rotated(cr, cx, cy, 135):
        rrect(cr, 40, -24, 120, 48, 22)
        fs(cr, lin(0, -24, 0, 24, "#ffe066", "#ffb020"), 5)
        for x in (100, 118, 136):
            rrect(cr, x, -20, 8, 40, 4)
            fill(cr, alpha("#ffffff", 0.4))
    circle(cr, cx, cy, 52)
    fs(cr, lin(0, cy - 52, 0, cy + 52, "#ffffff", "#c3cedd"), 6)
    circle(cr, cx, cy, 34)
    fs(cr, rad(cx, cy, 34, "#e0fff0", "#7ef0b0", "#2fbf7a"), 5)
    for r in (14, 24):
        circle(cr, cx, cy, r)
        stroke(cr, alpha("#ffffff", 0.7), 3)
    gloss(cr, cx - 14, cy - 16, 10, 6, 0.9)


register_tool("V1_UseTool131.png", XRAY[0], XRAY[1],
              "X-ray scanner: a round glowing sensor at the centre (the finger) on a yellow handle",
              lambda pic: draw_xray(pic.cr, *XRAY), [XRAY[2]])

SYRINGE = (320, 400, (86, -130))


def draw_syringe(cr, w, h, tip, push):
    ox, oy, ang, L = tip_frame(w, h, tip)
    with rotated(cr, ox, oy, ang):
        # needle, barrel with liquid, plunger pushed in by `push` (0..1)
        cr.new_path()
        cr.move_to(62, 0)
        cr.line_to(L, 0)
        stroke(cr, INK, 9)
        cr.new_path()
        cr.move_to(62, 0)
        cr.line_to(L - 1, 0)
        stroke(cr, "#dfe7f1", 4)
        rrect(cr, 46, -10, 20, 20, 5)
        fs(cr, "#6fd46a", 4)
        bx0, bx1 = -120, 50
        liquid = bx1 - 4 - (bx1 - bx0 - 10) * (1 - push) * 0.85 - 6
        px = bx0 + (bx1 - bx0 - 16) * push * 0.85
        rrect(cr, bx0, -30, bx1 - bx0, 60, 12)
        fs(cr, alpha("#eaf6ff", 0.9), 5)
        with clipped(cr, lambda c: rrect(c, bx0 + 3, -27, bx1 - bx0 - 6, 54, 10)):
            cr.rectangle(px + 10, -30, bx1 - px, 60)
            fill(cr, lin(0, -30, 0, 30, "#9ff0ff", "#3fc1e8"))
        del liquid
        for k in range(6):
            x = bx0 + 25 + k * 24
            cr.new_path()
            cr.move_to(x, -30)
            cr.line_to(x, -16)
            stroke(cr, alpha(INK, 0.6), 3)
        rrect(cr, px - 2, -26, 14, 52, 5)
        fs(cr, "#ff6b8b", 4)
        rrect(cr, px - 84, -8, 84, 16, 6)
        fs(cr, "#ffffff", 4)
        rrect(cr, px - 96, -30, 16, 60, 7)
        fs(cr, "#ff6b8b", 4)
        rrect(cr, bx0 - 8, -44, 14, 88, 6)
        fs(cr, "#ffffff", 4)
        gloss(cr, -40, -20, 60, 4, 0.8, 0)


for _f in range(1, 6):
    register_tool("V1_PUseTool1%d.png" % _f, SYRINGE[0], SYRINGE[1],
                  ("injection (syringe), frame %d of 5 of the plunger going in; needle tip at "
                   "(+86, -130) from the centre" % _f) + ("; also the injection in the hand" if _f == 1 else ""),
                  (lambda f: lambda pic: draw_syringe(pic.cr, *SYRINGE, (f - 1) / 4))(_f), [SYRINGE[2]])

SCALPEL = (260, 320, (-80, 111))


def draw_scalpel(cr, w, h, tip):
    ox, oy, ang, L = tip_frame(w, h, tip)
    with rotated(cr, ox, oy, ang):
        rrect(cr, -180, -17, 215, 34, 16)
        fs(cr, lin(0, -17, 0, 17, "#b5f0ff", "#3fc1e8"), 5)
        for x in (-150, -125, -100):
            rrect(cr, x, -13, 10, 26, 5)
            fill(cr, alpha("#ffffff", 0.45))
        smooth(cr, [(30, -12), (70, -22), (L - 30, -14), (L, 0), (L - 40, 6), (30, 10)], tension=0.4)
        fs(cr, lin(0, -22, 0, 10, "#ffffff", "#c9d3e3"), 4)
        cr.new_path()
        cr.move_to(50, -4)
        cr.line_to(L - 14, -2)
        stroke(cr, alpha("#ffffff", 0.9), 3)


register_tool("V1_PUseTool2.png", SCALPEL[0], SCALPEL[1],
              "scalpel (small rounded knife); blade tip at (-80, +111) from the centre",
              lambda pic: draw_scalpel(pic.cr, *SCALPEL), [SCALPEL[2]])

COTTON = (240, 220, (-73, 62))


def draw_cotton(cr, w, h, tip, soiled):
    ox, oy, ang, L = tip_frame(w, h, tip)
    with rotated(cr, ox, oy, ang):
        for s in (-1, 1):
            pts = [(-120, s * 2), (-60, s * 14), (L - 30, s * 8), (L - 6, s * 4)]
            smooth(cr, pts, closed=False)
            stroke(cr, INK, 18)
            smooth(cr, pts, closed=False)
            stroke(cr, "#dfe7f1", 9)
        for dx, dy, r in ((0, 0, 30), (-14, -12, 18), (14, -14, 18), (12, 14, 18), (-14, 14, 17)):
            circle(cr, L + dx, dy, r)
        fs(cr, "#ffffff", 5)
        for dx, dy, r in ((0, 0, 26), (-12, -10, 15), (12, -12, 15), (10, 12, 15), (-12, 12, 14)):
            circle(cr, L + dx, dy, r)
        fill(cr, "#ffffff")
        if soiled:
            for dx, dy, r in ((-4, 4, 14), (10, -6, 8), (-12, -8, 7)):
                circle(cr, L + dx, dy, r)
                fill(cr, alpha("#e0567a", 0.75))
        else:
            gloss(cr, L - 8, -10, 8, 5, 0.7)


register_tool("V1_PTool3.png", COTTON[0], COTTON[1],
              "cotton pad in tweezers (popup icon 3 and the clean pad in the hand); cotton at "
              "(-73, +62) from the centre", lambda pic: draw_cotton(pic.cr, *COTTON, False), [COTTON[2]])
register_tool("V1_PUseTool3.png", COTTON[0], COTTON[1],
              "cotton pad after wiping the drop (soiled pink)", lambda pic: draw_cotton(pic.cr, *COTTON, True),
              [COTTON[2]])

HEALPAD = (200, 200, (0, 0))


def draw_healpad(cr, w, h, tip=None):
    cx, cy = w / 2, h / 2
    rrect(cr, cx + 20, cy + 20, 60, 80, 20)
    fs(cr, "#ffd23f", 5)
    circle(cr, cx, cy, 58)
    fs(cr, lin(0, cy - 58, 0, cy + 58, "#ffffff", "#e6fff0"), 6)
    circle(cr, cx, cy, 44)
    stroke(cr, alpha("#6fd46a", 0.6), 4)
    for rx, ry in ((12, 34), (34, 12)):
        rrect(cr, cx - rx, cy - ry, rx * 2, ry * 2, 6)
        fill(cr, "#6fd46a")
    sparkle(cr, cx + 40, cy - 40, 14, "#fff38a")


register_tool("V1_PUseTool4.png", HEALPAD[0], HEALPAD[1],
              "healing pad with a green cross; the pad is at the centre (the finger)",
              lambda pic: draw_healpad(pic.cr, *HEALPAD), [HEALPAD[2]])


# ---- tray icons --------------------------------------------------------------------

def tool_surface(size, draw):
    pic = Pic(*size)
    draw(pic.cr)
    return pic.surface


def place_fit(cr, surface, x, y, w, h, angle=0.0):
    """Paints a drawing's opaque part scaled to fit the box, centred on it."""
    from PIL import Image
    sw, sh = surface.get_width(), surface.get_height()
    img = Image.frombuffer("RGBA", (sw, sh), bytes(surface.get_data()), "raw", "BGRA",
                           surface.get_stride(), 1)
    box = img.split()[3].getbbox() or (0, 0, sw, sh)
    bw, bh = box[2] - box[0], box[3] - box[1]
    a = math.radians(angle)
    rw = abs(bw * math.cos(a)) + abs(bh * math.sin(a))
    rh = abs(bw * math.sin(a)) + abs(bh * math.cos(a))
    s = min(w / rw, h / rh)
    cr.save()
    cr.translate(x + w / 2, y + h / 2)
    cr.rotate(a)
    cr.scale(s, s)
    cr.translate(-(box[0] + bw / 2), -(box[1] + bh / 2))
    cr.set_source_surface(surface, 0, 0)
    cr.paint()
    cr.restore()


def icon_back(cr, w, h, colour="#ffffff"):
    ellipse(cr, w / 2, h * 0.78, w * 0.42, h * 0.12)
    fill(cr, alpha("#2a1030", 0.18))
    ellipse(cr, w / 2, h / 2, w * 0.46, h * 0.44)
    fill(cr, rad(w / 2, h / 2, w * 0.46, (0, alpha(colour, 0.9)), (0.75, alpha(colour, 0.55)),
                 (1, alpha(colour, 0))))


ICON = (170, 150)


def tool_icon(name, desc, draw, size, angle=0.0, glow="#ffffff", extra=None, icon_size=ICON):
    def fn(pic):
        w, h = icon_size
        icon_back(pic.cr, w, h, glow)
        surf = tool_surface(size, draw)
        place_fit(pic.cr, surf, 10, 8, w - 20, h - 16, angle)
        if extra:
            extra(pic.cr, w, h)
    add_picture(name, icon_size[0], icon_size[1], desc, fn)


def cement_pot(cr, w, h, with_filler):
    rrect(cr, w * 0.2, h * 0.5, w * 0.6, h * 0.38, 16)
    fs(cr, lin(0, h * 0.5, 0, h * 0.88, "#b5f0ff", "#3fc1e8"), 5)
    ellipse(cr, w * 0.5, h * 0.5, w * 0.3, h * 0.09)
    fs(cr, "#fff3d6", 5)
    ellipse(cr, w * 0.45, h * 0.48, w * 0.1, h * 0.03)
    fill(cr, alpha("#ffffff", 0.9))
    if with_filler:
        s = tool_surface(FILLER[:2], lambda c: draw_filler(c, *FILLER, True))
        place_fit(cr, s, w * 0.28, h * 0.02, w * 0.6, h * 0.6)


tool_icon("V1_Tool1.png", "tray icon 1: the plucker", lambda cr: draw_plucker(cr, *PLUCKER), PLUCKER[:2], 0)
tool_icon("V1_Tool2.png", "tray icon 2: the toothbrush", lambda cr: draw_toothbrush(cr, *BRUSH), BRUSH[:2], 25)
tool_icon("V1_Tool3.png", "tray icon 3: the paste tube", lambda cr: draw_tube(cr, *TUBE), TUBE[:2], 60)
tool_icon("V1_Tool4.png", "tray icon 4: the drill", lambda cr: draw_drill(cr, *DRILL, 1), DRILL[:2], -25)


def _tool5(pic):
    icon_back(pic.cr, *ICON)
    cement_pot(pic.cr, ICON[0], ICON[1], True)


def _tool52(pic):
    icon_back(pic.cr, *ICON)
    cement_pot(pic.cr, ICON[0], ICON[1], False)


add_picture("V1_Tool5.png", ICON[0], ICON[1], "tray icon 5: the filler standing in its pot of filling", _tool5)
add_picture("V1_Tool52.png", ICON[0], ICON[1], "tray icon 5 while the filler is in use: the pot without it", _tool52)
tool_icon("V1_Tool6.png", "tray icon 6: the laser pen", lambda cr: draw_laser(cr), LASER[:2], 20)
tool_icon("V1_Tool7.png", "tray icon 7: the cotton swab", lambda cr: draw_swab(cr, *SWAB), SWAB[:2], -10)
tool_icon("V1_Tool8.png", "tray icon 8: the spray bottle", lambda cr: draw_spray(cr, *SPRAY), SPRAY[:2], 0)
tool_icon("V1_Tool9.png", "tray icon 9: the crack sealer pen", lambda cr: (draw_sealer(cr, *SEALER[:2]),
          cr.set_source_surface(tool_surface(SEALER_TIP, lambda c: sealer_tip(_Fake(c))), -31, 21),
          cr.paint()), (SEALER[0] + 40, SEALER[1]), -20)
tool_icon("V1_Tool10.png", "tray icon 10: the wiper", lambda cr: draw_wiper(cr, *WIPER, 1), WIPER[:2], 40)
tool_icon("V1_Tool11.png", "tray icon 11: the polisher", lambda cr: draw_polisher(cr, *POLISHER, 1), POLISHER[:2], 40)
tool_icon("V1_Tool12.png", "tray icon 12: the X-ray scanner", lambda cr: draw_xray(cr, *XRAY), XRAY[:2], 0)
tool_icon("V1_PTool1.png", "popup icon 1: the injection", lambda cr: draw_syringe(cr, *SYRINGE, 0), SYRINGE[:2], 0,
          glow="#fff6c8", icon_size=(160, 140))
tool_icon("V1_PTool2.png", "popup icon 2: the scalpel", lambda cr: draw_scalpel(cr, *SCALPEL), SCALPEL[:2], 0,
          glow="#fff6c8", icon_size=(160, 140))
tool_icon("V1_PTool4.png", "popup icon 4: the healing pad", lambda cr: draw_healpad(cr, *HEALPAD), HEALPAD[:2], 0,
          glow="#fff6c8", icon_size=(160, 140))


class _Fake:
    def __init__(self, cr):
        self.cr = cr


# ---- tray --------------------------------------------------------------------------

def panel(pic):
    cr = pic.cr
    w, h = pic.w, pic.h
    rrect(cr, 0, 20, w, h, 60)
    fs(cr, lin(0, 20, 0, h, "#ffb86b", "#ff8f4a"), 6)
    rrect(cr, 0, 20, w, 30, 15)
    fill(cr, alpha("#ffffff", 0.3))
    for x in range(40, w, 90):
        circle(cr, x, 70, 9)
        fill(cr, alpha("#ffffff", 0.35))


add_picture("V1_Panel.png", 768, 240, "tool tray panel along the bottom of the screen (warm orange)", panel)


def plate(pic):
    cr = pic.cr
    w, h = pic.w, pic.h
    rrect(cr, 8, 14, w - 16, h - 18, 50)
    fill(cr, alpha("#2a1030", 0.25))
    rrect(cr, 6, 6, w - 12, h - 20, 50)
    fs(cr, lin(0, 0, 0, h, "#ffffff", "#dff2ff"), 6)
    rrect(cr, 26, 22, w - 52, h - 52, 34)
    fill(cr, alpha("#bfe6ff", 0.55))
    for x in (w / 3, 2 * w / 3):
        cr.new_path()
        cr.move_to(x, 30)
        cr.line_to(x, h - 34)
        stroke(cr, alpha("#9fd0f0", 0.8), 4)


add_picture("V1_Plate.png", 720, 130, "tray plate the three tool icons lie on", plate)

DISH = (310, 200)


def dish(pic):
    cr = pic.cr
    w, h = DISH
    smooth(cr, [(20, 60), (90, 30), (155, 55), (220, 28), (292, 60), (300, 130), (250, 186), (155, 176),
                (60, 188), (10, 130)], tension=0.8)
    fs(cr, lin(0, 28, 0, 190, "#ffffff", "#cfd9e8", "#9eacc2"), 6)
    smooth(cr, [(40, 72), (95, 50), (155, 70), (215, 48), (272, 72), (278, 126), (240, 166), (155, 158),
                (68, 168), (30, 126)], tension=0.8)
    fill(cr, lin(0, 50, 0, 170, "#e9f0f8", "#b9c6d8"))
    gloss(cr, 90, 62, 40, 8, 0.7, -10)


add_picture("V1_SpikeTray.png", DISH[0], DISH[1], "kidney dish that the plucked spikes are dropped into", dish)
