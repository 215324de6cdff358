"""Loading screen, waiting room, popups, HUD buttons, the hint hand and the probe picture."""
import math

from . import characters as ch
from .draw import (INK, PAL, alpha, circle, clipped, dark, ellipse, fill, fs, gloss, light, lin,
                   poly, rad, rgb, rotated, rrect, shaded, smooth, sparkle, star, rounded_star,
                   stroke, text)
from .registry import picture

W, H = 768, 1024


# ---- shared pieces -----------------------------------------------------------------

def round_button(cr, cx, cy, r, colour, lw=5):
    circle(cr, cx, cy + r * 0.08, r)
    fill(cr, alpha("#2a1030", 0.25))
    circle(cr, cx, cy, r)
    fs(cr, dark(colour, 0.2), lw)
    circle(cr, cx, cy - r * 0.05, r * 0.86)
    fill(cr, lin(cx, cy - r, cx, cy + r, light(colour, 0.35), rgb(colour), dark(colour, 0.05)))
    gloss(cr, cx - r * 0.32, cy - r * 0.5, r * 0.42, r * 0.2, 0.5, -20)


def pill(cr, cx, cy, w, h, colour, lw=5):
    rrect(cr, cx - w / 2, cy - h / 2 + h * 0.08, w, h, h / 2)
    fill(cr, alpha("#2a1030", 0.25))
    rrect(cr, cx - w / 2, cy - h / 2, w, h, h / 2)
    fs(cr, dark(colour, 0.2), lw)
    rrect(cr, cx - w / 2 + 6, cy - h / 2 + 5, w - 12, h - 14, (h - 14) / 2)
    fill(cr, lin(0, cy - h / 2, 0, cy + h / 2, light(colour, 0.35), rgb(colour)))
    gloss(cr, cx - w * 0.22, cy - h * 0.25, w * 0.22, h * 0.12, 0.5, -5)


def icon_speaker(cr, cx, cy, s, muted=False):
    pts = [(-0.55, -0.22), (-0.2, -0.22), (0.15, -0.55), (0.15, 0.55), (-0.2, 0.22), (-0.55, 0.22)]
    smooth(cr, [(cx + x * s, cy + y * s) for x, y in pts], tension=0.25)
    fs(cr, "#ffffff", s * 0.09)
    if muted:
        for a, b in (((0.35, -0.3), (0.8, 0.3)), ((0.35, 0.3), (0.8, -0.3))):
            cr.new_path()
            cr.move_to(cx + a[0] * s, cy + a[1] * s)
            cr.line_to(cx + b[0] * s, cy + b[1] * s)
            stroke(cr, INK, s * 0.24)
            cr.new_path()
            cr.move_to(cx + a[0] * s, cy + a[1] * s)
            cr.line_to(cx + b[0] * s, cy + b[1] * s)
            stroke(cr, "#ff6b6b", s * 0.12)
    else:
        for k, rr in enumerate((0.35, 0.62)):
            cr.new_path()
            cr.arc(cx + 0.12 * s, cy, rr * s, -0.8, 0.8)
            stroke(cr, INK, s * 0.2)
            cr.new_path()
            cr.arc(cx + 0.12 * s, cy, rr * s, -0.8, 0.8)
            stroke(cr, "#ffffff", s * 0.1)


def white_icon(cr, path_fn, lw):
    """Draws the path in white with the ink outline."""
    path_fn(cr)
    fs(cr, "#ffffff", lw)


def icon_gear(cr, cx, cy, s):
    pts = []
    for i in range(16):
        rr = s * (0.62 if i % 2 == 0 else 0.46)
        for d in (-0.12, 0.12):
            a = (i + 0.5 + d * 2) * math.pi / 8
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    smooth(cr, pts, tension=0.2)
    circle(cr, cx, cy, s * 0.2)
    cr.set_fill_rule(1)  # even-odd: a hole in the middle
    fs(cr, "#ffffff", s * 0.09)
    cr.set_fill_rule(0)


def icon_home(cr, cx, cy, s):
    pts = [(0, -0.62), (0.62, -0.02), (0.42, -0.02), (0.42, 0.55), (-0.42, 0.55), (-0.42, -0.02),
           (-0.62, -0.02)]
    smooth(cr, [(cx + x * s, cy + y * s) for x, y in pts], tension=0.15)
    fs(cr, "#ffffff", s * 0.09)
    rrect(cr, cx - 0.13 * s, cy + 0.18 * s, 0.26 * s, 0.37 * s, 0.1 * s)
    fs(cr, "#ffb347", s * 0.06)


def icon_replay(cr, cx, cy, s):
    for col, lw in ((INK, 0.3), ("#ffffff", 0.16)):
        cr.new_path()
        cr.arc(cx, cy, s * 0.42, math.radians(-40), math.radians(250))
        stroke(cr, col, s * lw)
    a = math.radians(-40)
    tip = (cx + s * 0.42 * math.cos(a), cy + s * 0.42 * math.sin(a))
    poly(cr, [(tip[0] - s * 0.3, tip[1] - s * 0.05), (tip[0] + s * 0.22, tip[1] - s * 0.3),
              (tip[0] + s * 0.12, tip[1] + s * 0.25)])
    fs(cr, "#ffffff", s * 0.08)


def icon_arrow(cr, cx, cy, s):
    pts = [(-0.55, -0.2), (0.05, -0.2), (0.05, -0.5), (0.6, 0), (0.05, 0.5), (0.05, 0.2), (-0.55, 0.2)]
    smooth(cr, [(cx + x * s, cy + y * s) for x, y in pts], tension=0.12)
    fs(cr, "#ffffff", s * 0.09)


def icon_play(cr, cx, cy, s):
    smooth(cr, [(cx - 0.3 * s, cy - 0.45 * s), (cx + 0.5 * s, cy), (cx - 0.3 * s, cy + 0.45 * s)],
           tension=0.3)
    fs(cr, "#ffffff", s * 0.09)


def icon_share(cr, cx, cy, s):
    nodes = [(cx + 0.35 * s, cy - 0.38 * s), (cx - 0.38 * s, cy), (cx + 0.35 * s, cy + 0.38 * s)]
    for a, b in ((0, 1), (1, 2)):
        cr.new_path()
        cr.move_to(*nodes[a])
        cr.line_to(*nodes[b])
        stroke(cr, INK, s * 0.26)
        cr.new_path()
        cr.move_to(*nodes[a])
        cr.line_to(*nodes[b])
        stroke(cr, "#ffffff", s * 0.12)
    for x, y in nodes:
        circle(cr, x, y, s * 0.2)
        fs(cr, "#ffffff", s * 0.08)


def icon_star(cr, cx, cy, s):
    rounded_star(cr, cx, cy + 0.05 * s, s * 0.66, s * 0.3)
    fs(cr, "#ffe066", s * 0.09)


def icon_more(cr, cx, cy, s):
    for dx in (-0.26, 0.26):
        for dy in (-0.26, 0.26):
            rrect(cr, cx + dx * s - 0.2 * s, cy + dy * s - 0.2 * s, 0.4 * s, 0.4 * s, 0.12 * s)
            fs(cr, "#ffffff", s * 0.08)


def icon_shield(cr, cx, cy, s):
    pts = [(0, -0.62), (0.52, -0.42), (0.48, 0.1), (0, 0.62), (-0.48, 0.1), (-0.52, -0.42)]
    smooth(cr, [(cx + x * s, cy + y * s) for x, y in pts], tension=0.3)
    fs(cr, "#ffffff", s * 0.09)
    circle(cr, cx, cy - 0.08 * s, 0.13 * s)
    fill(cr, "#7b61d9")
    poly(cr, [(cx - 0.08 * s, cy), (cx + 0.08 * s, cy), (cx + 0.12 * s, cy + 0.3 * s),
              (cx - 0.12 * s, cy + 0.3 * s)])
    fill(cr, "#7b61d9")


def icon_lock(cr, cx, cy, s):
    cr.new_path()
    cr.arc(cx, cy - 0.15 * s, 0.3 * s, math.pi, 2 * math.pi)
    stroke(cr, INK, 0.24 * s)
    cr.new_path()
    cr.arc(cx, cy - 0.15 * s, 0.3 * s, math.pi, 2 * math.pi)
    stroke(cr, "#dfe7f1", 0.12 * s)
    rrect(cr, cx - 0.45 * s, cy - 0.15 * s, 0.9 * s, 0.7 * s, 0.14 * s)
    fs(cr, "#ffd23f", 0.08 * s)
    circle(cr, cx, cy + 0.15 * s, 0.09 * s)
    fill(cr, INK)


def sky(cr, w, h, top="#7fd4ff", bottom="#e6f7ff"):
    cr.rectangle(0, 0, w, h)
    fill(cr, lin(0, 0, 0, h, top, bottom))


def cloud(cr, x, y, s, a=0.95):
    for dx, dy, r in ((-0.5, 0.1, 0.42), (0, -0.15, 0.55), (0.5, 0.08, 0.4), (0.1, 0.2, 0.45)):
        circle(cr, x + dx * s, y + dy * s, r * s)
    fill(cr, alpha("#ffffff", a))


def confetti_bg(cr, w, h, seed=3, n=60, colours=("#ffffff",), a=0.35, rmin=6, rmax=18):
    import random
    rnd = random.Random(seed)
    for _ in range(n):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.uniform(rmin, rmax)
        c = rnd.choice(colours)
        k = rnd.random()
        if k < 0.4:
            sparkle(cr, x, y, r * 1.4, c, a)
        elif k < 0.7:
            circle(cr, x, y, r * 0.5)
            fill(cr, alpha(c, a))
        else:
            tooth_icon(cr, x, y, r * 1.2, alpha(c, a), None)


def tooth_icon(cr, x, y, s, paint="#ffffff", ink=INK, lw=3):
    """A little tooth shape (two roots), size s = half height."""
    pts = [(-0.75, -0.6), (-0.3, -0.85), (0, -0.7), (0.3, -0.85), (0.75, -0.6), (0.7, 0.05),
           (0.45, 0.85), (0.2, 0.8), (0, 0.3), (-0.2, 0.8), (-0.45, 0.85), (-0.7, 0.05)]
    smooth(cr, [(x + px * s, y + py * s) for px, py in pts], tension=0.6)
    if ink:
        fs(cr, paint, lw, ink)
    else:
        fill(cr, paint)


def happy_tooth(cr, x, y, s, lw=6, brush=True):
    """The game's mascot: a smiling tooth, size s = half height."""
    tooth_icon(cr, x, y + s * 0.06, s, alpha("#2a1030", 0.2), None)
    pts = [(-0.75, -0.6), (-0.3, -0.85), (0, -0.7), (0.3, -0.85), (0.75, -0.6), (0.7, 0.05),
           (0.45, 0.85), (0.2, 0.8), (0, 0.3), (-0.2, 0.8), (-0.45, 0.85), (-0.7, 0.05)]
    smooth(cr, [(x + px * s, y + py * s) for px, py in pts], tension=0.6)
    fs(cr, lin(x - s, y - s, x + s, y + s, "#ffffff", "#eaf4ff", "#bcd8f0"), lw)
    gloss(cr, x - s * 0.4, y - s * 0.48, s * 0.2, s * 0.1, 0.9, -25)
    for sd in (-1, 1):
        ch.eye(cr, x + sd * s * 0.28, y - s * 0.2, s * 0.13, "calm")
        ch.blush(cr, x + sd * s * 0.48, y + s * 0.05, s * 0.13, 0.7)
    cr.new_path()
    cr.move_to(x - s * 0.25, y + s * 0.02)
    cr.curve_to(x - s * 0.15, y + s * 0.28, x + s * 0.15, y + s * 0.28, x + s * 0.25, y + s * 0.02)
    cr.close_path()
    fs(cr, "#e0456b", lw * 0.7)
    sparkle(cr, x + s * 0.85, y - s * 0.8, s * 0.28, "#fff38a")
    sparkle(cr, x - s * 0.95, y - s * 0.1, s * 0.16, "#ffffff")
    if brush:
        with rotated(cr, x + s * 0.95, y + s * 0.4, -35):
            rrect(cr, -s * 0.1, -s * 0.9, s * 0.2, s * 1.3, s * 0.1)
            fs(cr, "#4fc3e8", lw * 0.8)
            rrect(cr, -s * 0.14, -s * 1.15, s * 0.28, s * 0.34, s * 0.06)
            fs(cr, "#ffffff", lw * 0.7)
            for k in range(3):
                cr.rectangle(-s * 0.1 + k * s * 0.075, -s * 1.12, s * 0.04, s * 0.28)
            fill(cr, "#9be3ff")


# ---- loading screen ----------------------------------------------------------------

@picture("Loading_BG.png", W, H, "loading screen background: a sunny sky with soft clouds, "
         "sparkles and little teeth")
def loading_bg(pic):
    cr = pic.cr
    sky(cr, W, H, "#ffd1e8", "#a8e4ff")
    cr.rectangle(0, 0, W, H)
    fill(cr, rad(384, 470, 520, (0, alpha("#fff7c2", 0.9)), (0.5, alpha("#fff7c2", 0.35)),
                 (1, alpha("#fff7c2", 0))))
    # sun rays behind the logo
    for i in range(16):
        a0 = i * math.pi / 8
        poly(cr, [(384, 474), (384 + 900 * math.cos(a0), 474 + 900 * math.sin(a0)),
                  (384 + 900 * math.cos(a0 + 0.17), 474 + 900 * math.sin(a0 + 0.17))])
        fill(cr, alpha("#ffffff", 0.18))
    for x, y, s in ((110, 160, 70), (640, 120, 90), (90, 700, 60), (690, 640, 75), (380, 90, 50)):
        cloud(cr, x, y, s, 0.85)
    confetti_bg(cr, W, H, seed=7, n=46, colours=("#ffffff", "#fff38a", "#ff9fd0"), a=0.6)
    # a grassy hill at the bottom
    smooth(cr, [(-40, 900), (200, 850), (420, 880), (620, 840), (820, 880), (820, 1100), (-40, 1100)],
           tension=0.7)
    fs(cr, lin(0, 840, 0, 1024, "#8fe06a", "#55b83a"), 6)


@picture("Loading_Logo.png", 360, 360, "game logo: a smiling tooth holding a toothbrush, with sparkles")
def loading_logo(pic):
    cr = pic.cr
    circle(cr, 180, 186, 160)
    fill(cr, rad(180, 186, 160, (0, alpha("#ffffff", 0.9)), (0.7, alpha("#bff0ff", 0.6)),
                 (1, alpha("#bff0ff", 0))))
    happy_tooth(cr, 170, 180, 125, lw=7)


@picture("Loading_Name.png", 620, 170, 'the title "Fangwick" in big rounded letters')
def loading_name(pic):
    title_letters(pic.cr, 310, 85, 120, 590)


def title_letters(cr, x, y, size, max_w):
    colours = ["#ff6b8b", "#ffa53b", "#ffd23f", "#6fd46a", "#3fc1e8", "#7a8cff", "#c47dff", "#ff6bc8"]
    word = "Fangwick"
    from .draw import select_font
    cr.save()
    select_font(cr)
    cr.set_font_size(size)
    total = cr.text_extents(word).x_advance
    if total > max_w:
        size *= max_w / total
        cr.set_font_size(size)
        total = cr.text_extents(word).x_advance
    ext = cr.text_extents(word)
    x0 = x - total / 2
    ty = y - ext.height / 2 - ext.y_bearing
    lw = size * 0.2
    # one outline under all letters keeps them joined
    cr.move_to(x0 + size * 0.03, ty + size * 0.07)
    cr.text_path(word)
    cr.set_line_width(lw * 1.3)
    cr.set_source_rgba(*alpha("#2a1030", 0.35))
    cr.stroke_preserve()
    cr.fill()
    cr.move_to(x0, ty)
    cr.text_path(word)
    cr.set_line_width(lw * 1.3)
    cr.set_source_rgba(*rgb("#ffffff"))
    cr.stroke()
    cr.move_to(x0, ty)
    cr.text_path(word)
    cr.set_line_width(lw * 0.6)
    cr.set_source_rgba(*rgb(INK))
    cr.stroke()
    xx = x0
    for i, chr_ in enumerate(word):
        adv = cr.text_extents(chr_).x_advance
        cr.move_to(xx, ty)
        cr.text_path(chr_)
        c = colours[i % len(colours)]
        cr.set_source(lin(0, ty - ext.height, 0, ty, light(c, 0.35), rgb(c)))
        cr.fill()
        xx += adv
    cr.restore()


@picture("Loading_LoadTxt.png", 166, 52, 'caption "Loading"')
def loading_txt(pic):
    text(pic.cr, "Loading", 83, 26, 36, "#ffffff", max_w=156)


@picture("Loading_AdLoadTxt.png", 274, 52, 'caption "Loading… an ad may show"')
def loading_ad_txt(pic):
    text(pic.cr, "Loading\u2026 an ad may show", 137, 26, 30, "#ffffff", max_w=266)


@picture("Loading_LoadingDot.png", 22, 22, "one blinking loading dot")
def loading_dot(pic):
    circle(pic.cr, 11, 11, 8.5)
    fs(pic.cr, lin(0, 2, 0, 20, "#ffffff", "#ffd23f"), 3)


# ---- waiting room ------------------------------------------------------------------

BG_W = 2000
WALL_BASE = 540    # layout y where the back wall meets the floor
FRONT_BASE = 325   # layout y of the forward wall that holds the treatment-room door
DOOR_X, DOOR_Y, DOOR_W, DOOR_H = 1730, 515, 240, 380


def _y(ly):
    return 1024 - ly  # backdrop pixel row of a layout y (the backdrop spans y 0..1024)


@picture("Plov_MS_BG.jpg", BG_W, H, "waiting-room backdrop, 2000 px wide: windows, plants and a fish "
         "tank on the back wall, a tiled floor, and at the far right the treatment-room wall with "
         "its doorway at x 1730")
def ms_bg(pic):
    cr = pic.cr
    # back wall
    cr.rectangle(0, 0, BG_W, _y(WALL_BASE))
    fill(cr, lin(0, 0, 0, _y(WALL_BASE), "#ffe9b8", "#ffd79a"))
    for x in range(0, BG_W, 48):
        cr.rectangle(x, 0, 22, _y(WALL_BASE) - 120)
    fill(cr, alpha("#ffffff", 0.18))
    # wainscot
    cr.rectangle(0, _y(WALL_BASE) - 120, BG_W, 120)
    fill(cr, lin(0, _y(WALL_BASE) - 120, 0, _y(WALL_BASE), "#8fd9c9", "#62c2ae"))
    cr.rectangle(0, _y(WALL_BASE) - 128, BG_W, 14)
    fs(cr, "#ffffff", 4)
    # floor with perspective tiles
    fy = _y(WALL_BASE)
    cr.rectangle(0, fy, BG_W, H - fy)
    fill(cr, lin(0, fy, 0, H, "#c9e6ff", "#9ccaf0"))
    for k in range(0, 12):
        t = k / 11
        yy = fy + (H - fy) * (t ** 1.6)
        cr.rectangle(0, yy, BG_W, 2.5)
        fill(cr, alpha("#ffffff", 0.55))
    for x in range(-2000, 4000, 110):
        cr.new_path()
        cr.move_to(x, fy)
        cr.line_to(x + (x - 1000) * 0.9, H)
        stroke(cr, alpha("#ffffff", 0.45), 2.5)
    cr.rectangle(0, fy - 6, BG_W, 10)
    fill(cr, "#4aa893")
    # windows with sky and clouds
    for wx in (60, 960):
        rrect(cr, wx, 110, 300, 250, 40)
        fs(cr, lin(0, 110, 0, 360, "#7fd4ff", "#d8f3ff"), 8)
        with clipped(cr, lambda c, wx=wx: rrect(c, wx, 110, 300, 250, 40)):
            cloud(cr, wx + 90, 190, 45)
            cloud(cr, wx + 220, 270, 35)
            circle(cr, wx + 240, 160, 30)
            fill(cr, "#fff176")
        cr.rectangle(wx + 146, 110, 8, 250)
        cr.rectangle(wx, 231, 300, 8)
        fill(cr, "#ffffff")
        rrect(cr, wx, 110, 300, 250, 40)
        stroke(cr, INK, 6)
        rrect(cr, wx - 14, 352, 328, 22, 10)
        fs(cr, "#ffffff", 5)
    # a clock
    circle(cr, 560, 150, 55)
    fs(cr, "#ffffff", 7)
    for i in range(12):
        a = i * math.pi / 6
        circle(cr, 560 + 42 * math.cos(a), 150 + 42 * math.sin(a), 4)
        fill(cr, INK)
    cr.new_path()
    cr.move_to(560, 150)
    cr.line_to(560, 112)
    cr.move_to(560, 150)
    cr.line_to(588, 162)
    stroke(cr, INK, 6)
    # tooth posters
    for px, col in ((700, "#ff9fc6"), (1370, "#9fd8ff")):
        rrect(cr, px, 120, 170, 210, 24)
        fs(cr, col, 6)
        happy_tooth(cr, px + 80, 218, 62, lw=4, brush=False)
    # fish tank
    rrect(cr, 1120, 250, 220, 150, 18)
    fs(cr, lin(0, 250, 0, 400, "#8fe8ff", "#3fb6e0"), 6)
    for fx, fy_, c in ((1180, 300, "#ff9d3b"), (1260, 340, "#ffd23f"), (1210, 365, "#ff6b8b")):
        ellipse(cr, fx, fy_, 18, 11)
        fs(cr, c, 3)
        poly(cr, [(fx + 16, fy_), (fx + 32, fy_ - 11), (fx + 32, fy_ + 11)])
        fs(cr, c, 3)
    for bx, by in ((1300, 280), (1310, 310), (1150, 270)):
        circle(cr, bx, by, 6)
        stroke(cr, alpha("#ffffff", 0.9), 3)
    rrect(cr, 1110, 400, 240, 90, 12)
    fs(cr, "#c48a5a", 6)
    # potted plants
    for px in (420, 870, 1440):
        _plant(cr, px, _y(WALL_BASE) + 10)
    # the forward wall with the treatment-room door
    side = [(1450, _y(WALL_BASE)), (1500, _y(FRONT_BASE) - 40), (1500, 0), (1450, 0)]
    poly(cr, side)
    fs(cr, "#c7b3f5", 5)
    cr.rectangle(1500, 0, BG_W - 1500, _y(FRONT_BASE))
    fs(cr, lin(0, 0, 0, _y(FRONT_BASE), "#e3d6ff", "#cbb8ff"), 5)
    cr.rectangle(1500, _y(FRONT_BASE) - 70, BG_W - 1500, 70)
    fs(cr, "#a98ff0", 5)
    # the doorway: a bright treatment room behind the door
    dx0 = DOOR_X - DOOR_W / 2 + 22
    dy0 = _y(DOOR_Y + DOOR_H / 2) + 22
    dw, dh = DOOR_W - 44, _y(DOOR_Y - DOOR_H / 2) - dy0
    cr.rectangle(dx0, dy0, dw, dh)
    fill(cr, lin(0, dy0, 0, dy0 + dh, "#fdfbff", "#bfe9ff"))
    circle(cr, DOOR_X, dy0 + 60, 40)
    fill(cr, rad(DOOR_X, dy0 + 60, 80, (0, alpha("#fff59a", 1)), (1, alpha("#fff59a", 0))))
    cr.rectangle(dx0, dy0 + dh * 0.62, dw, dh * 0.38)
    fill(cr, "#d7ecff")
    # the sign above the door
    rrect(cr, DOOR_X - 100, _y(DOOR_Y + DOOR_H / 2) - 120, 200, 92, 40)
    fs(cr, "#ffffff", 6)
    tooth_icon(cr, DOOR_X - 52, _y(DOOR_Y + DOOR_H / 2) - 74, 30, "#ffffff", INK, 4)
    sparkle(cr, DOOR_X - 20, _y(DOOR_Y + DOOR_H / 2) - 100, 14, "#ffd23f")
    text(cr, "Dr.", DOOR_X + 32, _y(DOOR_Y + DOOR_H / 2) - 74, 36, "#6f4fd8", shadow=False, lw=4)
    # a floor shadow along the forward wall
    cr.rectangle(1500, _y(FRONT_BASE), BG_W - 1500, 16)
    fill(cr, lin(0, _y(FRONT_BASE), 0, _y(FRONT_BASE) + 16, alpha("#2a1030", 0.25), alpha("#2a1030", 0)))


def _plant(cr, x, base):
    for a, l, c in ((-40, 150, "#5cc46a"), (-12, 190, "#7bd44f"), (15, 175, "#4fb85c"), (42, 140, "#7bd44f")):
        with rotated(cr, x, base - 80, a):
            ellipse(cr, 0, -l * 0.5, 26, l * 0.5)
            fs(cr, c, 5)
            cr.new_path()
            cr.move_to(0, -8)
            cr.line_to(0, -l * 0.85)
            stroke(cr, alpha("#2f7d3a", 0.7), 3)
    poly(cr, [(x - 60, base - 95), (x + 60, base - 95), (x + 44, base), (x - 44, base)])
    fs(cr, "#ff8f6b", 6)
    rrect(cr, x - 68, base - 108, 136, 28, 10)
    fs(cr, "#ff7a52", 6)


@picture("Plov_MS_Chair.png", 700, 230, "the waiting bench the patients sit on (long, padded, on little feet)")
def ms_chair(pic):
    cr = pic.cr
    # backrest, seat, feet; the seat top sits at layout y 640
    for fx in (60, 640):
        rrect(cr, fx - 16, 150, 32, 74, 12)
        fs(cr, "#8f9db3", 5)
    rrect(cr, 12, 10, 676, 120, 50)
    shaded(cr, "#ff8fb1", 0, 10, 0, 130, 6)
    for k in range(1, 4):
        cr.new_path()
        cr.move_to(12 + k * 169, 24)
        cr.line_to(12 + k * 169, 116)
        stroke(cr, alpha("#d45c85", 0.8), 5)
    rrect(cr, 4, 100, 692, 70, 34)
    shaded(cr, "#ff6f9c", 0, 100, 0, 170, 6)
    gloss(cr, 150, 118, 90, 10, 0.45, 0)
    gloss(cr, 120, 40, 80, 14, 0.4, 0)


def _ms_animal(n):
    def draw(pic):
        cr = pic.cr
        ch.sitting(cr, n, 110, 102, 82, mood="worried", arms="cheek")
    return draw


def _ms_walker(n):
    def draw(pic):
        cr = pic.cr
        # feet reach the bottom of the picture
        ch.walking(cr, n, 112, 92, 64)
    return draw


_ANIMAL = {1: "panda", 2: "monkey", 3: "cat", 4: "hippo"}
for _n in range(1, 5):
    from .registry import add_picture
    add_picture("Plov_MS_Animal%d.png" % _n, 220, 290,
                "patient %d, the %s, sitting on the bench with a sore tooth (holds its cheek)"
                % (_n, _ANIMAL[_n]), _ms_animal(_n))
    add_picture("Plov_MS_AnimalS%d.png" % _n, 232, 260,
                "patient %d, the %s, walking to the right (the walk to the door)" % (_n, _ANIMAL[_n]),
                _ms_walker(_n))


def _door_frame(cr):
    rrect(cr, 4, 4, DOOR_W - 8, DOOR_H - 4, 26)
    cr.rectangle(26, 26, DOOR_W - 52, DOOR_H - 26)
    cr.set_fill_rule(1)
    fs(cr, lin(0, 0, DOOR_W, 0, "#ffffff", "#e9e2ff"), 6)
    cr.set_fill_rule(0)


@picture("Plov_MS_DoorC.png", DOOR_W, DOOR_H, "treatment-room door, shut (frame and door with a round window)")
def door_closed(pic):
    cr = pic.cr
    cr.rectangle(22, 22, DOOR_W - 44, DOOR_H - 22)
    shaded(cr, "#59b7f0", 0, 22, 0, DOOR_H, 5)
    circle(cr, DOOR_W / 2, 110, 44)
    fs(cr, lin(0, 66, 0, 154, "#eaf8ff", "#a9dcff"), 6)
    gloss(cr, DOOR_W / 2 - 14, 96, 16, 8, 0.8, -30)
    rrect(cr, 46, 190, DOOR_W - 92, 130, 20)
    stroke(cr, alpha("#2e7fc0", 0.6), 5)
    circle(cr, DOOR_W - 50, 240, 13)
    fs(cr, "#ffd23f", 5)
    _door_frame(cr)


@picture("Plov_MS_DoorO.png", DOOR_W, DOOR_H, "treatment-room door, open (the doorway shows the bright "
         "room behind; the door swung inwards to the left)")
def door_open(pic):
    cr = pic.cr
    # the door leaf seen edge-on, swung into the room
    poly(cr, [(22, 22), (70, 56), (70, DOOR_H - 40), (22, DOOR_H)])
    shaded(cr, "#3f9fe0", 22, 0, 70, 0, 5)
    circle(cr, 58, 226, 8)
    fs(cr, "#ffd23f", 4)
    _door_frame(cr)


@picture("Plov_MS_Title.png", 560, 200, 'main-screen title "Fangwick" with the tooth mascot')
def ms_title(pic):
    cr = pic.cr
    rrect(cr, 20, 38, 520, 150, 70)
    fill(cr, alpha("#ffffff", 0.55))
    rrect(cr, 20, 38, 520, 150, 70)
    stroke(cr, alpha("#ffffff", 0.9), 6)
    title_letters(cr, 322, 112, 100, 400)
    happy_tooth(cr, 64, 76, 50, lw=4, brush=False)
    sparkle(cr, 520, 40, 22, "#ffd23f")
    sparkle(cr, 495, 70, 12, "#ffffff")


def _menu(name, colour, icon, desc, r=52, size=112):
    def draw(pic):
        cx = cy = size / 2
        round_button(pic.cr, cx, cy - 2, r, colour)
        icon(pic.cr, cx, cy - 4, r * 0.78)
    from .registry import add_picture
    add_picture(name, size, size, desc, draw)


_menu("Plov_MS_Sound.png", "#3fc1e8", lambda cr, x, y, s: icon_speaker(cr, x, y, s), "menu button: sound on (speaker)")
_menu("Plov_MS_Mute.png", "#9aa6c0", lambda cr, x, y, s: icon_speaker(cr, x, y, s, True), "menu button: sound off (crossed speaker)")
_menu("Plov_MS_More.png", "#7a8cff", icon_more, "menu button: more games (four squares)")
_menu("Plov_MS_Share.png", "#6fd46a", icon_share, "menu button: share")
_menu("Plov_MS_Rate.png", "#ffa53b", icon_star, "menu button: rate the game (star)")
_menu("Plov_MS_Privacy.png", "#b48cff", icon_shield, "menu button: privacy policy (shield)", r=40, size=88)


# ---- popups ------------------------------------------------------------------------

def _dimmer(desc):
    def draw(pic):
        pic.cr.rectangle(0, 0, W, H)
        fill(pic.cr, rad(384, 512, 700, (0, alpha("#2a1040", 0.55)), (1, alpha("#1a0828", 0.75))))
    return draw


from .registry import add_picture  # noqa: E402

add_picture("QPop_BG.png", W, H, "exit popup dimmer: see-through dark veil over the screen",
            _dimmer("exit"))
add_picture("RVA_Pop_Bg.png", W, H, "video popup dimmer: see-through dark veil over the screen",
            _dimmer("video"))


def panel(cr, w, h, colour):
    rrect(cr, 8, 14, w - 16, h - 16, 50)
    fill(cr, alpha("#2a1030", 0.3))
    rrect(cr, 6, 6, w - 12, h - 18, 50)
    fs(cr, lin(0, 0, 0, h, "#ffffff", light(colour, 0.75)), 8)
    rrect(cr, 22, 22, w - 44, h - 50, 36)
    stroke(cr, alpha(colour, 0.5), 5)
    for x, y, r in ((40, 40, 12), (w - 44, 44, 16), (w - 60, h - 70, 10)):
        sparkle(cr, x, y, r, colour, 0.8)


@picture("QPop_Back.png", 500, 340, "exit popup panel (white card with a pink border)")
def qpop_back(pic):
    panel(pic.cr, 500, 340, "#ff7fb0")
    tooth_icon(pic.cr, 250, 36, 24, "#ffffff", INK, 4)


@picture("QPop_Text.png", 440, 120, 'exit question "Do you want to exit?"')
def qpop_text(pic):
    text(pic.cr, "Do you want", 220, 36, 44, "#ff5c93", max_w=420)
    text(pic.cr, "to exit?", 220, 88, 44, "#ff5c93", max_w=420)


# Leaving is the quiet choice, staying the inviting one.
@picture("QPop_Yes.png", 170, 84, 'dull grey button "yes" (leave)')
def qpop_yes(pic):
    pill(pic.cr, 85, 40, 160, 72, "#aaa3b8")
    text(pic.cr, "yes", 85, 38, 38, "#ffffff", max_w=130)


@picture("QPop_No.png", 170, 84, 'inviting green button "no" (stay)')
def qpop_no(pic):
    pill(pic.cr, 85, 40, 160, 72, "#5cc95a")
    text(pic.cr, "no", 85, 38, 38, "#ffffff", max_w=130)


@picture("RVA_Pop_Popup.png", 500, 340, "video popup panel (white card with a blue border and a play badge)")
def rva_popup(pic):
    panel(pic.cr, 500, 340, "#4fb3f0")
    # In the top-left corner, clear of the offer's first line.
    round_button(pic.cr, 52, 50, 26, "#ff6b8b", lw=4)
    icon_play(pic.cr, 52, 50, 22)


# The check before a link out or the share: a task for grown-ups, in the popups' own look.
@picture("Gate_Panel.png", 500, 340, "grown-ups' check panel (white card with a purple border and a shield)")
def gate_panel(pic):
    panel(pic.cr, 500, 340, "#9b6fe0")
    round_button(pic.cr, 250, 36, 26, "#9b6fe0", lw=4)
    icon_shield(pic.cr, 250, 36, 22)


@picture("Gate_Text.png", 440, 150, 'grown-ups\' task "For grown-ups: hold the button for 3 seconds"')
def gate_text(pic):
    text(pic.cr, "For grown-ups:", 220, 30, 40, "#8a5ad6", max_w=420)
    text(pic.cr, "hold the button", 220, 80, 34, "#6b4c8a", max_w=420)
    text(pic.cr, "for 3 seconds", 220, 122, 34, "#6b4c8a", max_w=420)


@picture("Gate_Hold.png", 220, 84, 'green button "hold"')
def gate_hold(pic):
    pill(pic.cr, 110, 40, 210, 72, "#5cc95a")
    text(pic.cr, "hold", 110, 38, 38, "#ffffff", max_w=180)


@picture("VideoStandIn_Play.png", 160, 160, "the desktop's video stand-in: a big white play sign")
def video_stand_in_play(pic):
    cr = pic.cr
    smooth(cr, [(52, 30), (138, 84), (52, 138)], tension=0.25)
    fill(cr, alpha("#10204a", 0.25))
    smooth(cr, [(48, 24), (134, 78), (48, 132)], tension=0.25)
    fill(cr, "#ffffff")


@picture("RVA_Pop_TextL.png", 440, 150, 'offer "Watch a video to unlock this patient"')
def rva_text(pic):
    text(pic.cr, "Watch a video", 220, 30, 40, "#3f8fe0", max_w=420)
    text(pic.cr, "to unlock", 220, 76, 40, "#3f8fe0", max_w=420)
    text(pic.cr, "this patient", 220, 122, 40, "#3f8fe0", max_w=420)


@picture("RVA_Pop_Watch.png", 180, 84, 'green button "watch" with a play sign')
def rva_watch(pic):
    pill(pic.cr, 90, 40, 170, 72, "#5cc95a")
    icon_play(pic.cr, 34, 38, 26)
    text(pic.cr, "watch", 108, 38, 34, "#ffffff", max_w=104)


@picture("RVA_Pop_Cancle.png", 180, 84, 'red button "cancel"')
def rva_cancel(pic):
    pill(pic.cr, 90, 40, 170, 72, "#ff6b6b")
    text(pic.cr, "cancel", 90, 38, 34, "#ffffff", max_w=140)


# ---- patient scene HUD -------------------------------------------------------------

def _hud(name, colour, icon, desc, size=100, r=46):
    def draw(pic):
        c = size / 2
        round_button(pic.cr, c, c - 2, r, colour)
        icon(pic.cr, c, c - 4, r * 0.78)
    add_picture(name, size, size, desc, draw)


_hud("UI_Setting.png", "#ffa53b", icon_gear, "HUD settings button (gear)")
_hud("UI_Level.png", "#7a8cff", icon_home, "HUD home button (house)")
_hud("UI_Replay.png", "#6fd46a", icon_replay, "HUD replay button (round arrow)")
_hud("UI_Sound.png", "#3fc1e8", lambda cr, x, y, s: icon_speaker(cr, x, y, s), "HUD sound on (speaker)")
_hud("UI_Mute.png", "#9aa6c0", lambda cr, x, y, s: icon_speaker(cr, x, y, s, True), "HUD sound off (crossed speaker)")
_hud("UI_NextLevel.png", "#5cc95a", icon_arrow, "next button: big green arrow", size=128, r=60)


@picture("UI_VidBtn.png", 96, 96, "lock badge on a locked patient: padlock with a video play sign")
def ui_vidbtn(pic):
    cr = pic.cr
    # Small and low in its box, which sits on the middle of the patient: on the chest, below
    # the face.
    round_button(cr, 44, 70, 24, "#ff6b8b")
    icon_lock(cr, 42, 68, 29)
    circle(cr, 72, 82, 12)
    fs(cr, "#3fc1e8", 3)
    icon_play(cr, 72, 82, 12)


@picture("handPointer.png", 130, 150, "hint hand: a white glove pointing up-left; the fingertip is at "
         "(13, 15) px, the anchor point (0.1, 0.9)")
def hand_pointer(pic):
    cr = pic.cr
    glove = lin(-30, 0, 60, 140, "#ffffff", "#eef3fb", "#d6e0ef")
    with rotated(cr, 13, 15, -30, 0.92):
        # frame: the fingertip at the origin, the finger pointing up (-y)
        for dx, dy in ((3, 4),):
            smooth(cr, [(-12 + dx, 6 + dy), (0 + dx, -2 + dy), (12 + dx, 6 + dy), (14 + dx, 70 + dy),
                        (56 + dx, 74 + dy), (60 + dx, 130 + dy), (-24 + dx, 136 + dy), (-40 + dx, 92 + dy),
                        (-14 + dx, 70 + dy)], tension=0.5)
            fill(cr, alpha("#2a1030", 0.22))
        # curled fingers behind the palm
        for k in range(3):
            rrect(cr, 10, 62 + k * 20, 50, 24, 12)
            fs(cr, glove, 4.5)
        # palm
        smooth(cr, [(-16, 64), (14, 60), (30, 78), (34, 118), (14, 138), (-22, 134), (-30, 100)], tension=0.7)
        fs(cr, glove, 4.5)
        # thumb folded over the palm
        smooth(cr, [(-30, 96), (-42, 80), (-34, 68), (-20, 74), (-8, 98), (-16, 108)], tension=0.7)
        fs(cr, glove, 4.5)
        # pointing finger
        rrect(cr, -13, 0, 26, 84, 13)
        fs(cr, glove, 4.5)
        cr.new_path()
        cr.move_to(-6, 44)
        cr.line_to(6, 44)
        stroke(cr, alpha(INK, 0.45), 3)
        # cuff
        rrect(cr, -28, 128, 68, 22, 10)
        fs(cr, "#ff6b8b", 4.5)
        gloss(cr, -4, 18, 4, 12, 0.9, 0)


@picture("CloseNormal.png", 40, 40, "tool-tip probe: its 40 x 40 box is the tip of every tool in the hit "
         "tests (never seen: hidden, or drawn beneath the background)")
def close_normal(pic):
    circle(pic.cr, 20, 20, 17)
    fs(pic.cr, alpha("#ffffff", 0.5), 3, alpha(INK, 0.6))
