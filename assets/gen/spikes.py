"""The things stuck in the patients' mouths that the plucker pulls out: bamboo splinters for
the panda, fish bones for the cat and thorns for the monkey (whose pictures the hippo's
scene also carries)."""
import math

from .draw import INK, alpha, circle, fill, fs, gloss, lin, poly, rotated, smooth, stroke
from .registry import add_picture


def draw_spike(cr, kind, k, cx, cy, s=1.0, angle=0.0):
    """A spike centred at (cx, cy) with its sharp end towards `angle` (degrees, y down)."""
    L = (100 + 8 * (k % 2)) * s
    with rotated(cr, cx, cy, angle):
        if kind == "bamboo":
            bend = (k - 2.5) * 3 * s
            smooth(cr, [(-L / 2, -10 * s), (0, -9 * s + bend), (L / 2, 0), (0, 9 * s + bend),
                        (-L / 2, 11 * s)], tension=0.45)
            fs(cr, lin(0, -10 * s, 0, 10 * s, "#f4ffb0", "#b9e05a", "#7cb83a"), 4 * s)
            for j in range(3):
                x = -L / 2 + (16 + j * 22) * s
                cr.new_path()
                cr.move_to(x, -7 * s)
                cr.line_to(x + 4 * s, 7 * s)
                stroke(cr, alpha("#5a8f2a", 0.7), 2.5 * s)
            gloss(cr, -L * 0.1, -4 * s, L * 0.25, 2.5 * s, 0.8, 0)
        elif kind == "fishbone":
            cr.new_path()
            cr.move_to(-L / 2 + 10 * s, 0)
            cr.line_to(L / 2, 0)
            stroke(cr, INK, 11 * s)
            for j in range(4):
                x = -L / 2 + (28 + j * 16) * s
                rib = (17 - j * 2) * s
                for sd in (-1, 1):
                    cr.new_path()
                    cr.move_to(x, 0)
                    cr.curve_to(x - 4 * s, sd * rib * 0.6, x - 10 * s, sd * rib, x - 12 * s, sd * rib)
                    stroke(cr, INK, 8 * s)
            for j in range(4):
                x = -L / 2 + (28 + j * 16) * s
                rib = (17 - j * 2) * s
                for sd in (-1, 1):
                    cr.new_path()
                    cr.move_to(x, 0)
                    cr.curve_to(x - 4 * s, sd * rib * 0.6, x - 10 * s, sd * rib, x - 12 * s, sd * rib)
                    stroke(cr, "#fffaf0", 3.5 * s)
            cr.new_path()
            cr.move_to(-L / 2 + 10 * s, 0)
            cr.line_to(L / 2, 0)
            stroke(cr, "#fffaf0", 5 * s)
            poly(cr, [(-L / 2 + 14 * s, 0), (-L / 2, -14 * s), (-L / 2 + 4 * s, 0), (-L / 2, 14 * s)])
            fs(cr, "#fffaf0", 3.5 * s)
        else:  # thorn
            curl = (1 if k % 2 else -1) * 10 * s
            smooth(cr, [(-L / 2, -15 * s), (-L * 0.1, -10 * s + curl * 0.3), (L / 2, curl),
                        (-L * 0.1, 9 * s + curl * 0.3), (-L / 2, 15 * s), (-L / 2 - 6 * s, 0)], tension=0.5)
            fs(cr, lin(0, -15 * s, 0, 15 * s, "#e0a26a", "#b0703f", "#7a4522"), 4 * s)
            gloss(cr, -L * 0.18, -6 * s, L * 0.18, 3 * s, 0.6, 0)


MOUTH_SPIKES = {
    # name pattern, kind, tip directions of spikes 1..4 in their mouth (degrees, y down)
    "V1_MouthB%d.png": ("bamboo", (-80, -70, 185, -5), "bamboo splinter %d stuck in the panda's mouth"),
    "V3_MouthB%d.png": ("fishbone", (185, -5, -130, -80), "fish bone %d stuck in the cat's mouth "
                        "(also shown in the dish)"),
    "Zavaz_Spike%d.png": ("thorn", (50, -20, -100, 95), "thorn %d stuck in the monkey's mouth "
                          "(also shown in the dish)"),
}

SPIKE_BOX = 120


def _mouth_spike(kind, k, angle):
    def fn(pic):
        draw_spike(pic.cr, kind, k, SPIKE_BOX / 2, SPIKE_BOX / 2, 1.0, angle)
    return fn


for _pat, (_kind, _angles, _desc) in MOUTH_SPIKES.items():
    for _k in range(1, 5):
        add_picture(_pat % _k, SPIKE_BOX, SPIKE_BOX, _desc % _k, _mouth_spike(_kind, _k, _angles[_k - 1]))


def _tray_spike(k):
    def fn(pic):
        draw_spike(pic.cr, "bamboo", k, 55, 25, 0.9, (-12, 8, -4, 14)[k - 1])
    return fn


for _k in range(1, 5):
    add_picture("V1_Trayuse%d.png" % _k, 110, 50, "bamboo splinter %d lying in the dish" % _k, _tray_spike(_k))

