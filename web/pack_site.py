#!/usr/bin/env python3
"""Packs the site's files.

  pack_site.py assets DIR OUT   every file of DIR in one bundle: a 4-byte little-endian length,
                                a JSON index [[name, offset, size], ...], then the bytes
  pack_site.py icons DIR SITE  SITE/icon-192.png and icon-512.png: the game's icon when DIR has
                                one (AppIcon.png), else its first patient on the bands' colour;
                                icon-maskable-512.png: the same, small on a full square of that
                                colour, for launchers that cut icons to their own shape
  pack_site.py index SITE       SITE/bundle.json: the files the page fetches and the service
                                worker keeps, each with its size and SHA-256 (the page checks
                                both before it uses or keeps a file), and one version for all
"""
import hashlib
import json
import os
import struct
import sys


def pack_assets(src, out):
    names = sorted(n for n in os.listdir(src) if os.path.isfile(os.path.join(src, n)))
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


BAND_COLOUR = (188, 217, 232, 255)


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
        tmp = os.path.join(site, 'icon-%d.png.tmp' % size)
        out.save(tmp, 'PNG')
        os.replace(tmp, os.path.join(site, 'icon-%d.png' % size))
    # A maskable icon is cut to a circle or a rounded square: what matters stays within the
    # middle 80 %, the rest is plain colour.
    whole = Image.open(os.path.join(site, 'icon-512.png')).convert('RGBA')
    whole.thumbnail((320, 320), Image.LANCZOS)
    out = Image.new('RGBA', (512, 512), BAND_COLOUR)
    out.alpha_composite(whole, ((512 - whole.width) // 2, (512 - whole.height) // 2))
    tmp = os.path.join(site, 'icon-maskable-512.png.tmp')
    out.save(tmp, 'PNG')
    os.replace(tmp, os.path.join(site, 'icon-maskable-512.png'))


def write_index(site):
    files = ['index.html', 'page.js', 'fangwick.js', 'fangwick.wasm', 'assets.pack',
             'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png']
    files = [f for f in files if os.path.exists(os.path.join(site, f))]
    digest = hashlib.sha256()
    sizes = {}
    for name in files:
        with open(os.path.join(site, name), 'rb') as f:
            data = f.read()
        digest.update(name.encode() + b'\0' + data)
        sizes[name] = {'size': len(data), 'sha256': hashlib.sha256(data).hexdigest()}
    bundle = {'version': digest.hexdigest()[:16], 'files': sizes}
    tmp = os.path.join(site, 'bundle.json.tmp')
    with open(tmp, 'w') as f:
        json.dump(bundle, f, indent=1)
    os.replace(tmp, os.path.join(site, 'bundle.json'))


if __name__ == '__main__':
    if len(sys.argv) == 4 and sys.argv[1] == 'assets':
        pack_assets(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == 'icons':
        write_icons(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == 'index':
        write_index(sys.argv[2])
    else:
        sys.exit(__doc__)
