"""Every file the game loads, with how it is made.

Each recipe module registers its files here when it is imported. An asset knows its
kind, its size (pixels) or length (seconds), a line on what it shows, and how to make it.
"""
import os

ASSETS = {}

PICTURE, SOUND, PARTICLES = "picture", "sound", "particles"


class Asset:
    def __init__(self, name, kind, size, desc, make, module, note=""):
        self.name, self.kind, self.size, self.desc = name, kind, size, desc
        self.make, self.module, self.note = make, module, note

    def size_text(self):
        if self.kind == PICTURE:
            return "%dx%d" % self.size
        if self.kind == SOUND:
            return "%.2fs" % self.size
        return "loop" if self.size < 0 else "%.2fs" % self.size


def _add(asset):
    if asset.name in ASSETS:
        raise RuntimeError("%s is registered twice (%s and %s)" %
                           (asset.name, ASSETS[asset.name].module, asset.module))
    ASSETS[asset.name] = asset


def _module_of(fn):
    mod = fn.__module__.rsplit(".", 1)[-1]
    return "gen/%s.py" % mod


def picture(name, w, h, desc, note=""):
    """Registers fn(pic) as the recipe of a w x h picture (".png" keeps alpha, ".jpg" is opaque)."""
    def deco(fn):
        _add(Asset(name, PICTURE, (int(w), int(h)), desc, fn, _module_of(fn), note))
        return fn
    return deco


def add_picture(name, w, h, desc, fn, note=""):
    _add(Asset(name, PICTURE, (int(w), int(h)), desc, fn, _module_of(fn), note))


def sound(name, seconds, desc, note=""):
    """Registers fn() -> mono float samples at 44.1 kHz, exactly `seconds` long."""
    def deco(fn):
        _add(Asset(name, SOUND, float(seconds), desc, fn, _module_of(fn), note))
        return fn
    return deco


def add_sound(name, seconds, desc, fn, note=""):
    _add(Asset(name, SOUND, float(seconds), desc, fn, _module_of(fn), note))


def particles(name, duration, desc):
    """Registers fn() -> dict of particle-designer keys."""
    def deco(fn):
        _add(Asset(name, PARTICLES, float(duration), desc, fn, _module_of(fn)))
        return fn
    return deco


def load_all():
    # Importing a recipe module registers its files.
    from . import front, tools, targets, patient1, patient2, patient3, patient4  # noqa: F401
    from . import sounds, particles as particle_recipes, icon  # noqa: F401
    return ASSETS


def gen_dir():
    return os.path.dirname(os.path.abspath(__file__))
