"""Writes one asset to disk. Every file is written under a temporary name and renamed into
place only when it is complete, so a failed step never leaves a file a later build
would take as done."""
import os
import shutil
import subprocess
import tempfile
import wave

from . import registry

RATE = 44100


class AssetError(Exception):
    pass


def _tmp_for(path):
    d, base = os.path.split(path)
    return os.path.join(d, ".%s.part-%d" % (base, os.getpid()))


def _atomic(path, write):
    tmp = _tmp_for(path)
    try:
        write(tmp)
        if not os.path.exists(tmp) or os.path.getsize(tmp) == 0:
            raise AssetError("the step wrote nothing")
        os.replace(tmp, path)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)


def _picture(asset, path):
    from .draw import Pic
    w, h = asset.size
    pic = Pic(w, h)
    asset.make(pic)
    pic.surface.flush()
    if pic.surface.get_width() != w or pic.surface.get_height() != h:
        raise AssetError("drew %dx%d, registered as %dx%d" % (
            pic.surface.get_width(), pic.surface.get_height(), w, h))
    from PIL import Image
    # Cairo keeps premultiplied BGRA; PIL turns it into plain RGBA.
    data = bytes(pic.surface.get_data())
    img = Image.frombuffer("RGBa", (w, h), data, "raw", "BGRa", pic.surface.get_stride(), 1).convert("RGBA")
    if path.endswith(".jpg"):
        bg = Image.new("RGB", (w, h), (255, 255, 255))
        bg.paste(img.convert("RGB"), mask=img.split()[3])

        def write(tmp):
            bg.save(tmp, format="JPEG", quality=90, optimize=True)
    else:
        # always RGBA, even for an opaque picture
        def write(tmp):
            img.save(tmp, format="PNG", compress_level=6)
    _atomic(path, write)


def _sound(asset, path):
    import numpy as np
    samples = np.asarray(asset.make(), dtype=np.float64)
    want = int(round(asset.size * RATE))
    if samples.ndim != 1:
        raise AssetError("sound recipe must give mono samples")
    if abs(len(samples) - want) > 1:
        raise AssetError("made %.3f s, registered as %.3f s" % (len(samples) / RATE, asset.size))
    peak = float(np.max(np.abs(samples))) if len(samples) else 0.0
    if peak <= 0:
        raise AssetError("the sound is silent")
    if peak > 1.0:
        samples = samples / peak
    pcm = (np.clip(samples, -1, 1) * 32767).astype("<i2").tobytes()
    lame = shutil.which("lame")
    if not lame:
        raise AssetError("lame is not installed (Debian package 'lame')")
    with tempfile.TemporaryDirectory(prefix="fwsnd") as td:
        wav = os.path.join(td, "in.wav")
        with wave.open(wav, "wb") as wf:
            wf.setnchannels(1)
            wf.setsampwidth(2)
            wf.setframerate(RATE)
            wf.writeframes(pcm)

        def write(tmp):
            r = subprocess.run([lame, "--quiet", "--noreplaygain", "-m", "m", "-b", "96",
                                "--resample", "44.1", wav, tmp],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            if r.returncode != 0:
                raise AssetError("lame failed: %s" % r.stderr.strip())
        _atomic(path, write)


def plist_xml(d):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>']
    for k in sorted(d):
        v = d[k]
        lines.append("    <key>%s</key>" % k)
        if isinstance(v, str):
            lines.append("    <string>%s</string>" % v)
        elif isinstance(v, bool):
            lines.append("    <%s/>" % ("true" if v else "false"))
        elif isinstance(v, int):
            lines.append("    <integer>%d</integer>" % v)
        else:
            lines.append("    <real>%s</real>" % repr(round(float(v), 6)))
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def _particles(asset, path):
    d = asset.make()
    tex = d.get("textureFileName")
    if not tex or tex not in registry.ASSETS:
        raise AssetError("names texture %r, which no recipe makes" % tex)

    def write(tmp):
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(plist_xml(d))
    _atomic(path, write)


def make(asset, outdir):
    path = os.path.join(outdir, asset.name)
    if asset.kind == registry.PICTURE:
        _picture(asset, path)
    elif asset.kind == registry.SOUND:
        _sound(asset, path)
    else:
        _particles(asset, path)
    return path
