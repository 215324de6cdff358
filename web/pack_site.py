#!/usr/bin/env python3
"""Packs the site's files.

  pack_site.py packs DIR SITE   the files of DIR in three packs, in the order the game needs
                                them: SITE/pack-first.bin (the loading screen's pictures and every
                                file that is not a picture: sounds, particle files, the font),
                                SITE/pack-main.bin (the main screen's, its pop-ups' and the other
                                shared pictures) and SITE/pack-later.bin (the patients' and the
                                HUD's pictures). A pack is a 4-byte little-endian length, a JSON
                                index [[name, offset, size], ...], then the bytes
  pack_site.py packs DIR SITE DESKTOP
                                the same, and SITE/pack-desktop.bin: DESKTOP's own files of the
                                pictures whose bytes in DIR differ (WebP), for programs in the
                                page that decode pictures themselves (driver scripts, whose
                                output is the desktop's, and browsers whose worker cannot)
  pack_site.py icons DIR SITE  SITE/icon-192.png and icon-512.png: the game's icon when DIR has
                                one (AppIcon.png), else its first patient on the bands' colour;
                                icon-maskable-512.png: the same, small on a full square of that
                                colour, for launchers that cut icons to their own shape
  pack_site.py index SITE       gzip'd copies of the program and the packs (NAME.gz, which the
                                page unpacks itself, so that any static server sends them
                                small), then SITE/bundle.json: the files the page fetches and
                                the service worker keeps, each with its size and SHA-256 (the
                                page checks both before it uses or keeps a file), the packs in
                                the order they are fetched, the width and height of every
                                picture in them, and one version for all
"""
import gzip
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys

# The first pack holds what the loading screen shows and every file that is not a picture: a
# picture drawn before its bytes come waits for them (and a scene change waits for its pictures),
# but a sound, a particle file or the font the game asks for early would be missing for good.
# The other pictures follow while the game runs: first the main screen's and its pop-ups' (and
# the rest shared), then the patients' scenes' and their HUD's.
FIRST_PREFIXES = ('Loading_',)
LATER_PREFIXES = ('V1_', 'V3_', 'Zavaz_', 'Hippo_', 'UI_')
# The window's icon: a page has no window (the site's icons are drawn from it by `icons`).
LEFT_OUT = ('AppIcon.png',)
PICTURE_SUFFIXES = ('.png', '.jpg', '.jpeg')
PACKS = ('pack-first.bin', 'pack-main.bin', 'pack-later.bin')
DESKTOP_PACK = 'pack-desktop.bin'


def pack_of(name):
    """The pack that holds the file, or None when the page has no use for it."""
    if name in LEFT_OUT:
        return None
    if not name.lower().endswith(PICTURE_SUFFIXES) or name.startswith(FIRST_PREFIXES):
        return 0
    return 2 if name.startswith(LATER_PREFIXES) else 1


def write_pack(src, names, out):
    index, blobs, offset = [], [], 0
    for name in names:
        with open(os.path.join(src, name), 'rb') as f:
            data = f.read()
        index.append([name, offset, len(data)])
        blobs.append(data)
        offset += len(data)
    head = json.dumps(index, separators=(',', ':')).encode()
    tmp = out + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(struct.pack('<I', len(head)))
        f.write(head)
        for b in blobs:
            f.write(b)
    os.replace(tmp, out)


def same_bytes(a, b):
    if os.path.getsize(a) != os.path.getsize(b):
        return False
    with open(a, 'rb') as fa, open(b, 'rb') as fb:
        return fa.read() == fb.read()


def pack_assets(src, site, desktop=None):
    names = sorted(n for n in os.listdir(src) if os.path.isfile(os.path.join(src, n)))
    for i, pack in enumerate(PACKS):
        write_pack(src, [n for n in names if pack_of(n) == i], os.path.join(site, pack))
    out = os.path.join(site, DESKTOP_PACK)
    own = [n for n in names if desktop and pack_of(n) is not None and n.lower().endswith(PICTURE_SUFFIXES)
           and os.path.isfile(os.path.join(desktop, n))
           and not same_bytes(os.path.join(src, n), os.path.join(desktop, n))]
    if own:
        write_pack(desktop, own, out)
    elif os.path.exists(out):
        os.remove(out)


def pack_entries(path):
    with open(path, 'rb') as f:
        data = f.read()
    head = struct.unpack('<I', data[:4])[0]
    base = 4 + head
    for name, offset, size in json.loads(data[4:base]):
        yield name, data[base + offset:base + offset + size]


def picture_sizes(site):
    """Width and height of every picture in the packs, from its header (PNG, JPEG or WebP),
    and whether any of them is WebP."""
    import io
    from PIL import Image
    sizes = {}
    webp = False
    for pack in PACKS:
        path = os.path.join(site, pack)
        if not os.path.exists(path):
            continue
        for name, data in pack_entries(path):
            if not name.lower().endswith(PICTURE_SUFFIXES):
                continue
            webp = webp or (data[:4] == b'RIFF' and data[8:12] == b'WEBP')
            try:
                with Image.open(io.BytesIO(data)) as im:
                    sizes[name] = list(im.size)
            except Exception:
                pass  # the game reports a picture it cannot read, with its placeholder
    return sizes, webp


def write_gzip(path):
    tmp = path + '.gz.tmp'
    # Debian's zopfli packs some percent smaller than zlib, in gzip's format; without it zlib.
    zopfli = shutil.which('zopfli')
    if zopfli:
        with open(tmp, 'wb') as out:
            subprocess.run([zopfli, '--gzip', '-c', path], stdout=out, check=True)
    else:
        with open(path, 'rb') as f:
            data = f.read()
        with open(tmp, 'wb') as raw:
            # No name and no time in the header: the same input gives the same bytes.
            with gzip.GzipFile(filename='', mode='wb', compresslevel=9, fileobj=raw, mtime=0) as z:
                z.write(data)
    os.replace(tmp, path + '.gz')


BAND_COLOUR = (188, 217, 232, 255)


def save_icon(image, path):
    # A palette of 256 colours: the browser fetches every icon on the first visit.
    from PIL import Image
    tmp = path + '.tmp'
    image.quantize(256, method=Image.Quantize.FASTOCTREE).save(tmp, 'PNG', optimize=True)
    os.replace(tmp, path)


def write_icons(src, site):
    from PIL import Image, ImageDraw
    icon = os.path.join(src, 'AppIcon.png')
    for size in (192, 512):
        if os.path.exists(icon):
            out = Image.open(icon).convert('RGBA').resize((size, size), Image.LANCZOS)
        else:
            out = Image.new('RGBA', (size, size), (0, 0, 0, 0))
            ImageDraw.Draw(out).rounded_rectangle((0, 0, size - 1, size - 1), radius=size // 5,
                                                  fill=BAND_COLOUR)
            face = os.path.join(src, 'Plov_MS_Animal1.png')
            if os.path.exists(face):
                pic = Image.open(face).convert('RGBA')
                pic.thumbnail((int(size * 0.8), int(size * 0.8)), Image.LANCZOS)
                out.alpha_composite(pic, ((size - pic.width) // 2, (size - pic.height) // 2))
        save_icon(out, os.path.join(site, 'icon-%d.png' % size))
    # A maskable icon is cut to a circle or a rounded square: what matters stays within the
    # middle 80 %, the rest is plain colour.
    whole = Image.open(os.path.join(site, 'icon-512.png')).convert('RGBA')
    whole.thumbnail((320, 320), Image.LANCZOS)
    out = Image.new('RGBA', (512, 512), BAND_COLOUR)
    out.alpha_composite(whole, ((512 - whole.width) // 2, (512 - whole.height) // 2))
    save_icon(out, os.path.join(site, 'icon-maskable-512.png'))


def write_index(site):
    for name in ('fangwick.js', 'fangwick.wasm') + PACKS + (DESKTOP_PACK,):
        if os.path.exists(os.path.join(site, name)):
            write_gzip(os.path.join(site, name))
        elif os.path.exists(os.path.join(site, name + '.gz')):
            os.remove(os.path.join(site, name + '.gz'))
    files = ['index.html', 'page.js', 'pictures.js', 'pictures.wasm', 'fangwick.js', 'fangwick.wasm', 'manifest.webmanifest',
             'icon-192.png', 'icon-512.png', 'icon-maskable-512.png']
    files += list(PACKS) + [DESKTOP_PACK]
    files += [f + '.gz' for f in ('fangwick.js', 'fangwick.wasm') + PACKS + (DESKTOP_PACK,)]
    files = [f for f in files if os.path.exists(os.path.join(site, f))]
    digest = hashlib.sha256()
    sizes = {}
    for name in files:
        with open(os.path.join(site, name), 'rb') as f:
            data = f.read()
        digest.update(name.encode() + b'\0' + data)
        sizes[name] = {'size': len(data), 'sha256': hashlib.sha256(data).hexdigest()}
    pictures, reencoded = picture_sizes(site)
    bundle = {'version': digest.hexdigest()[:16], 'files': sizes,
              'packs': [p for p in PACKS if p in sizes], 'pictures': pictures,
              # Fetched only by a program in the page that decodes pictures itself.
              'desktopPack': DESKTOP_PACK if DESKTOP_PACK in sizes else None,
              # Pictures stored as WebP for the browser: the site is then small enough.
              'reencoded': reencoded}
    tmp = os.path.join(site, 'bundle.json.tmp')
    with open(tmp, 'w') as f:
        json.dump(bundle, f, indent=1, sort_keys=True)
    os.replace(tmp, os.path.join(site, 'bundle.json'))


if __name__ == '__main__':
    if len(sys.argv) in (4, 5) and sys.argv[1] == 'packs':
        pack_assets(*sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == 'icons':
        write_icons(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == 'index':
        write_index(sys.argv[2])
    else:
        sys.exit(__doc__)
