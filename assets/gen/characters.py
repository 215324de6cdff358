"""The four patients: 1 a panda, 2 a monkey, 3 a cat, 4 a hippo.

Heads and bodies are drawn in pixel space around a centre and a head radius r, so the same
character serves the waiting room, the chair and the walk to the door.
"""
import math

from .draw import (INK, alpha, circle, clipped, dark, ellipse, fill, fs, gloss, light, lin, poly,
                   rad, rgb, rotated, rrect, shaded, smooth, sparkle, stroke)

LOOK = {
    1: dict(name="panda", fur="#ffffff", shade="#dfe6f2", dark="#3b3445", muzzle="#ffffff",
            inner="#ffb3c7", belly="#ffffff"),
    2: dict(name="monkey", fur="#b0703f", shade="#8a522b", dark="#6e4123", muzzle="#ffdcb0",
            inner="#ffc9a0", belly="#ffdcb0"),
    3: dict(name="cat", fur="#ffa84a", shade="#e07f22", dark="#c8661a", muzzle="#fff4e6",
            inner="#ffb3c7", belly="#fff4e6"),
    4: dict(name="hippo", fur="#b79ff0", shade="#9178d6", dark="#7a5fc4", muzzle="#d8c9fb",
            inner="#ffb3c7", belly="#d8c9fb"),
}


def eye(cr, x, y, r, mood="calm", look=(0.0, 0.0), lw=None):
    """Big glossy eyes; closed happy arcs for 'happy'."""
    lw = lw or max(2.5, r * 0.28)
    if mood == "happy":
        cr.new_path()
        cr.arc(x, y + r * 0.35, r * 0.85, math.pi * 1.12, math.pi * 1.88)
        stroke(cr, INK, lw * 1.15)
        return
    ellipse(cr, x, y, r * 0.82, r)
    fill(cr, "#2b1b2e")
    ex, ey = look
    circle(cr, x - r * 0.28 + ex * r * 0.25, y - r * 0.36 + ey * r * 0.2, r * 0.32)
    fill(cr, "#ffffff")
    circle(cr, x + r * 0.28 + ex * r * 0.25, y + r * 0.32 + ey * r * 0.2, r * 0.14)
    fill(cr, "#ffffff")
    if mood == "worried":
        # brows tilted up in the middle
        side = 1 if x > 0 else -1
        cr.new_path()
        cr.move_to(x - r * 0.9, y - r * 1.55)
        cr.curve_to(x - r * 0.3, y - r * 1.75, x + r * 0.3, y - r * 1.75, x + r * 0.9, y - r * 1.55)
        stroke(cr, INK, lw * 0.8)
        del side


def brows_worried(cr, lx, rx, y, r, lw):
    for x, s in ((lx, 1), (rx, -1)):
        cr.new_path()
        cr.move_to(x - r * 0.8 * s, y - r * 1.5)
        cr.line_to(x + r * 0.7 * s, y - r * 1.95)
        stroke(cr, INK, lw)


def blush(cr, x, y, rx, a=0.55):
    ellipse(cr, x, y, rx, rx * 0.6)
    fill(cr, rad(x, y, rx, (0, alpha("#ff6f91", a)), (1, alpha("#ff6f91", 0))))


def mouth(cr, x, y, w, mood, lw, tooth_sparkle=False):
    """Small mouths for the whole-body views."""
    if mood == "worried":
        cr.new_path()
        cr.move_to(x - w * 0.5, y + w * 0.1)
        cr.curve_to(x - w * 0.25, y - w * 0.25, x - w * 0.1, y + w * 0.15, x, y)
        cr.curve_to(x + w * 0.1, y - w * 0.15, x + w * 0.25, y + w * 0.25, x + w * 0.5, y - w * 0.05)
        stroke(cr, INK, lw)
    elif mood == "happy":
        cr.new_path()
        cr.move_to(x - w * 0.55, y - w * 0.12)
        cr.curve_to(x - w * 0.4, y + w * 0.75, x + w * 0.4, y + w * 0.75, x + w * 0.55, y - w * 0.12)
        cr.close_path()
        fs(cr, "#8c2a4a", lw)
        # clean teeth
        with clipped(cr, lambda c: (c.move_to(x - w * 0.55, y - w * 0.12),
                                    c.curve_to(x - w * 0.4, y + w * 0.75, x + w * 0.4, y + w * 0.75,
                                               x + w * 0.55, y - w * 0.12), c.close_path())):
            cr.rectangle(x - w * 0.6, y - w * 0.2, w * 1.2, w * 0.28)
            fill(cr, "#ffffff")
            ellipse(cr, x, y + w * 0.55, w * 0.3, w * 0.2)
            fill(cr, "#f26d8d")
        if tooth_sparkle:
            sparkle(cr, x + w * 0.62, y - w * 0.35, w * 0.32, "#ffffff")
            sparkle(cr, x + w * 0.62, y - w * 0.35, w * 0.2, "#fff38a")
    else:
        cr.new_path()
        cr.move_to(x - w * 0.4, y)
        cr.curve_to(x - w * 0.2, y + w * 0.3, x + w * 0.2, y + w * 0.3, x + w * 0.4, y)
        stroke(cr, INK, lw)


def head(cr, n, cx, cy, r, mood="calm", look=(0.0, 0.0), lw=None, sparkly=False):
    """A round head of patient n, centred at (cx, cy) with radius r."""
    L = LOOK[n]
    lw = lw or max(3.0, r * 0.055)
    # ears behind the head
    if n == 1:
        for s in (-1, 1):
            circle(cr, cx + s * r * 0.72, cy - r * 0.72, r * 0.3)
            fs(cr, L["dark"], lw)
    elif n == 2:
        for s in (-1, 1):
            circle(cr, cx + s * r * 0.98, cy + r * 0.02, r * 0.3)
            fs(cr, L["fur"], lw)
            circle(cr, cx + s * r * 0.98, cy + r * 0.02, r * 0.17)
            fill(cr, L["inner"])
    elif n == 3:
        for s in (-1, 1):
            pts = [(cx + s * r * 0.25, cy - r * 0.85), (cx + s * r * 0.78, cy - r * 1.22),
                   (cx + s * r * 0.92, cy - r * 0.35)]
            smooth(cr, pts, tension=0.35)
            fs(cr, L["fur"], lw)
            pts = [(cx + s * r * 0.42, cy - r * 0.78), (cx + s * r * 0.74, cy - r * 1.02),
                   (cx + s * r * 0.8, cy - r * 0.5)]
            smooth(cr, pts, tension=0.35)
            fill(cr, L["inner"])
    elif n == 4:
        for s in (-1, 1):
            ellipse(cr, cx + s * r * 0.62, cy - r * 0.86, r * 0.2, r * 0.16, s * 25)
            fs(cr, L["fur"], lw)
            ellipse(cr, cx + s * r * 0.62, cy - r * 0.86, r * 0.1, r * 0.07, s * 25)
            fill(cr, L["inner"])
    # head
    if n == 4:
        ellipse(cr, cx, cy - r * 0.08, r * 0.92, r * 0.88)
    elif n == 3:
        ellipse(cr, cx, cy, r * 1.02, r * 0.92)
    else:
        circle(cr, cx, cy, r)
    shaded(cr, L["fur"], cx, cy - r, cx, cy + r, lw, top=0.3, bottom=0.12)
    if n == 3:
        # tabby stripes on the forehead
        for dx in (-0.18, 0.0, 0.18):
            cr.new_path()
            cr.move_to(cx + dx * r, cy - r * 0.88)
            cr.line_to(cx + dx * r * 0.8, cy - r * 0.62)
            stroke(cr, L["dark"], lw * 1.1)
    # face patch / muzzle
    ey = cy - r * 0.12
    ex = r * 0.36
    if n == 2:
        for s in (-1, 1):
            circle(cr, cx + s * r * 0.3, cy - r * 0.12, r * 0.4)
        ellipse(cr, cx, cy + r * 0.32, r * 0.62, r * 0.45)
        fill(cr, L["muzzle"])
    elif n == 3:
        for s in (-1, 1):
            ellipse(cr, cx + s * r * 0.2, cy + r * 0.38, r * 0.3, r * 0.24)
            fill(cr, L["muzzle"])
    elif n == 4:
        ellipse(cr, cx, cy + r * 0.42, r * 0.78, r * 0.48)
        shaded(cr, L["muzzle"], cx, cy, cx, cy + r * 0.9, lw, top=0.3, bottom=0.1)
        ey = cy - r * 0.35
        ex = r * 0.36
    if n == 1:
        for s in (-1, 1):
            ellipse(cr, cx + s * r * 0.38, cy - r * 0.08, r * 0.23, r * 0.3, s * -35)
            fill(cr, L["dark"])
    # eyes
    er = r * (0.14 if n != 4 else 0.12)
    for s in (-1, 1):
        eye(cr, cx + s * ex, ey, er, "happy" if mood == "happy" else "calm", look)
    if mood == "worried":
        brows_worried(cr, cx - ex, cx + ex, ey, er, lw * 0.8)
    # nose and mouth
    if n == 1:
        ellipse(cr, cx, cy + r * 0.2, r * 0.13, r * 0.09)
        fs(cr, L["dark"], 0)
        my, mw = cy + r * 0.45, r * 0.42
    elif n == 2:
        for s in (-1, 1):
            ellipse(cr, cx + s * r * 0.08, cy + r * 0.2, r * 0.04, r * 0.06)
            fill(cr, L["dark"])
        my, mw = cy + r * 0.48, r * 0.5
    elif n == 3:
        poly(cr, [(cx - r * 0.09, cy + r * 0.2), (cx + r * 0.09, cy + r * 0.2), (cx, cy + r * 0.3)])
        fs(cr, "#ff7fa6", lw * 0.6)
        for s in (-1, 1):
            for k in (-1, 0, 1):
                cr.new_path()
                cr.move_to(cx + s * r * 0.42, cy + r * (0.35 + 0.07 * k))
                cr.line_to(cx + s * r * 0.95, cy + r * (0.3 + 0.14 * k))
                stroke(cr, L["dark"], lw * 0.55)
        my, mw = cy + r * 0.5, r * 0.42
    else:
        for s in (-1, 1):
            ellipse(cr, cx + s * r * 0.3, cy + r * 0.12, r * 0.07, r * 0.05)
            fill(cr, L["dark"])
        my, mw = cy + r * 0.55, r * 0.62
    for s in (-1, 1):
        blush(cr, cx + s * r * 0.6, cy + r * 0.32, r * 0.16)
    mouth(cr, cx, my, mw, mood, lw * 0.9, tooth_sparkle=sparkly)
    if mood == "worried":
        # a little swelling on the cheek and a tear of worry
        ellipse(cr, cx + r * 0.8, cy + r * 0.55, r * 0.08, r * 0.12)
        fs(cr, light("#7fd0ff", 0.2), lw * 0.5)
    gloss(cr, cx - r * 0.45, cy - r * 0.55, r * 0.22, r * 0.12, 0.45, -35)


def body_sitting(cr, n, cx, cy, r, lw=None, arms="rest"):
    """Body below a head of radius r whose centre is at (cx, cy)."""
    L = LOOK[n]
    lw = lw or max(3.0, r * 0.055)
    by = cy + r * 1.25
    bw, bh = r * 0.82, r * 0.72
    limb = L["dark"] if n == 1 else L["fur"]
    # legs stuck out in front
    for s in (-1, 1):
        ellipse(cr, cx + s * r * 0.42, by + bh * 0.8, r * 0.26, r * 0.2)
        fs(cr, limb, lw)
        ellipse(cr, cx + s * r * 0.42, by + bh * 0.84, r * 0.13, r * 0.09)
        fill(cr, L["inner"] if n != 1 else "#5b5266")
    if n == 2:
        # curly tail
        cr.new_path()
        cr.move_to(cx + bw * 0.8, by + bh * 0.5)
        cr.curve_to(cx + bw * 1.6, by + bh * 0.3, cx + bw * 1.7, by - bh * 0.8, cx + bw * 1.2, by - bh * 0.6)
        stroke(cr, INK, lw * 3.2)
        cr.new_path()
        cr.move_to(cx + bw * 0.8, by + bh * 0.5)
        cr.curve_to(cx + bw * 1.6, by + bh * 0.3, cx + bw * 1.7, by - bh * 0.8, cx + bw * 1.2, by - bh * 0.6)
        stroke(cr, L["fur"], lw * 1.6)
    if n == 3:
        cr.new_path()
        cr.move_to(cx - bw * 0.7, by + bh * 0.6)
        cr.curve_to(cx - bw * 1.6, by + bh * 0.6, cx - bw * 1.7, by - bh * 0.4, cx - bw * 1.35, by - bh * 0.9)
        stroke(cr, INK, lw * 3.4)
        cr.new_path()
        cr.move_to(cx - bw * 0.7, by + bh * 0.6)
        cr.curve_to(cx - bw * 1.6, by + bh * 0.6, cx - bw * 1.7, by - bh * 0.4, cx - bw * 1.35, by - bh * 0.9)
        stroke(cr, L["fur"], lw * 1.8)
    ellipse(cr, cx, by, bw, bh)
    shaded(cr, L["fur"] if n != 1 else "#ffffff", cx, by - bh, cx, by + bh, lw)
    if n == 1:
        # the panda's black shoulders
        with clipped(cr, lambda c: ellipse(c, cx, by, bw, bh)):
            cr.rectangle(cx - bw, by - bh, bw * 2, bh * 0.55)
            fill(cr, L["dark"])
        ellipse(cr, cx, by, bw, bh)
        stroke(cr, INK, lw)
    ellipse(cr, cx, by + bh * 0.15, bw * 0.55, bh * 0.62)
    fill(cr, L["belly"] if n != 1 else "#f4f6fb")
    # arms
    for s in (-1, 1):
        if arms == "cheek" and s == 1:
            pts = [(cx + bw * 0.85, by - bh * 0.5), (cx + bw * 1.05, by - bh * 1.1),
                   (cx + r * 0.78, cy + r * 0.62)]
            smooth(cr, pts, closed=False)
            stroke(cr, INK, r * 0.3)
            smooth(cr, pts, closed=False)
            stroke(cr, limb, r * 0.3 - lw * 2)
            circle(cr, cx + r * 0.78, cy + r * 0.62, r * 0.15)
            fs(cr, limb, lw)
            continue
        ellipse(cr, cx + s * bw * 0.92, by + bh * 0.05, r * 0.17, r * 0.36, s * -18)
        fs(cr, limb, lw)


def sitting(cr, n, cx, cy, r, mood="calm", arms="rest", sparkly=False):
    body_sitting(cr, n, cx, cy, r, arms=arms)
    head(cr, n, cx, cy, r, mood, sparkly=sparkly)
    if arms == "cheek":
        L = LOOK[n]
        circle(cr, cx + r * 0.78, cy + r * 0.62, r * 0.15)
        fs(cr, L["dark"] if n == 1 else L["fur"], max(3.0, r * 0.055))


def _tail(cr, n, pts, lw, colour):
    for col, w in ((INK, lw * (3.4 if n == 3 else 3.2)), (colour, lw * (1.8 if n == 3 else 1.6))):
        cr.new_path()
        cr.move_to(*pts[0])
        cr.curve_to(*pts[1], *pts[2], *pts[3])
        stroke(cr, col, w)


def walking(cr, n, cx, cy, r, phase=0.0):
    """Mid-stride to the right, leaning into the walk; (cx, cy) is the head centre."""
    L = LOOK[n]
    lw = max(3.0, r * 0.055)
    limb = L["dark"] if n == 1 else L["fur"]
    by = cy + r * 1.2
    bw, bh = r * 0.62, r * 0.72
    feet_y = by + bh * 0.5 + r * 0.62
    # puffs of dust kicked up behind
    for k, (dx, rr) in enumerate(((-1.05, 0.13), (-1.3, 0.09), (-1.5, 0.06))):
        circle(cr, cx + dx * r, feet_y - r * 0.08 - k * r * 0.04, rr * r)
        fs(cr, alpha("#ffffff", 0.9), lw * 0.6, alpha(INK, 0.5))
    with rotated(cr, cx, feet_y, 6):
        ox, oy = -cx, -feet_y
        cr.translate(ox, oy)
        # far arm swings back, behind the body
        ellipse(cr, cx - bw * 0.55, by, r * 0.15, r * 0.34, 40)
        fs(cr, dark(limb, 0.12), lw)
        # legs: the far one pushes off behind, the near one steps forward
        for hip_dx, ang in ((-0.12, 28), (0.14, -30)):
            with rotated(cr, cx + hip_dx * r, by + bh * 0.45, ang):
                rrect(cr, -r * 0.13, 0, r * 0.26, r * 0.58, r * 0.12)
                fs(cr, limb, lw)
                ellipse(cr, r * 0.1, r * 0.6, r * 0.21, r * 0.12)
                fs(cr, limb, lw)
        if n == 2:
            _tail(cr, n, [(cx - bw * 0.8, by + bh * 0.2), (cx - bw * 1.8, by), (cx - bw * 1.9, by - bh * 1.2),
                          (cx - bw * 1.3, by - bh)], lw, L["fur"])
        if n == 3:
            _tail(cr, n, [(cx - bw * 0.8, by + bh * 0.3), (cx - bw * 1.8, by + bh * 0.2),
                          (cx - bw * 1.8, by - bh * 1.0), (cx - bw * 1.5, by - bh * 1.3)], lw, L["fur"])
        ellipse(cr, cx, by, bw, bh)
        shaded(cr, L["fur"] if n != 1 else "#ffffff", cx, by - bh, cx, by + bh, lw)
        if n == 1:
            with clipped(cr, lambda c: ellipse(c, cx, by, bw, bh)):
                cr.rectangle(cx - bw, by - bh, bw * 2, bh * 0.5)
                fill(cr, L["dark"])
            ellipse(cr, cx, by, bw, bh)
            stroke(cr, INK, lw)
        ellipse(cr, cx + bw * 0.2, by + bh * 0.2, bw * 0.5, bh * 0.55)
        fill(cr, alpha(L["belly"] if n != 1 else "#f4f6fb", 0.9))
        # near arm swings forward
        with rotated(cr, cx + bw * 0.55, by - bh * 0.45, -50):
            rrect(cr, -r * 0.14, 0, r * 0.28, r * 0.62, r * 0.14)
            fs(cr, limb, lw)
        head(cr, n, cx + r * 0.08, cy, r, "calm", look=(1.0, 0.0))


def dental_chair(cr, cx, cy, s, lw=5, colour="#4fc3e8"):
    """A friendly dental chair seen from the front, centred at (cx, cy), about 600*s wide."""
    c = colour
    # base and pole
    ellipse(cr, cx, cy + 300 * s, 170 * s, 34 * s)
    shaded(cr, "#c5d1e3", cx, cy + 270 * s, cx, cy + 330 * s, lw)
    cr.rectangle(cx - 34 * s, cy + 170 * s, 68 * s, 130 * s)
    shaded(cr, "#dfe7f1", cx - 34 * s, 0, cx + 34 * s, 0, lw)
    # backrest and headrest
    from .draw import rrect
    rrect(cr, cx - 200 * s, cy - 330 * s, 400 * s, 430 * s, 110 * s)
    shaded(cr, c, cx, cy - 330 * s, cx, cy + 100 * s, lw)
    rrect(cr, cx - 150 * s, cy - 420 * s, 300 * s, 120 * s, 60 * s)
    shaded(cr, c, cx, cy - 420 * s, cx, cy - 300 * s, lw)
    gloss(cr, cx - 110 * s, cy - 380 * s, 60 * s, 18 * s, 0.45, -10)
    # seat
    rrect(cr, cx - 260 * s, cy + 60 * s, 520 * s, 140 * s, 60 * s)
    shaded(cr, c, cx, cy + 60 * s, cx, cy + 200 * s, lw)
    # arm rests
    for sd in (-1, 1):
        rrect(cr, cx + sd * 300 * s - 50 * s, cy - 60 * s, 100 * s, 190 * s, 45 * s)
        shaded(cr, light(c, 0.15), cx, cy - 60 * s, cx, cy + 130 * s, lw)
    gloss(cr, cx - 140 * s, cy - 250 * s, 40 * s, 90 * s, 0.35, 10)


def tile_wall(cr, w, h, top, bottom, tile=64, line_a=0.18):
    cr.rectangle(0, 0, w, h)
    fill(cr, lin(0, 0, 0, h, top, bottom))
    for x in range(0, int(w) + tile, tile):
        cr.rectangle(x, 0, 2, h)
    for y in range(0, int(h) + tile, tile):
        cr.rectangle(0, y, w, 2)
    fill(cr, alpha("#ffffff", line_a))


__all__ = ["LOOK", "head", "sitting", "walking", "dental_chair", "eye", "blush", "rgb", "dark"]
