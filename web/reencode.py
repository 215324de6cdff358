#!/usr/bin/env python3
"""Re-encodes the desktop's assets for the browser, where every byte is downloaded.

    reencode.py [--webp] [--jobs N] [--font FILE] DESKTOP_ASSETS OUT_DIR REPORT.tsv

Every file of DESKTOP_ASSETS lands in OUT_DIR under the same name, so the game asks for the
same names in both places:
- pictures (--webp): the smallest of lossless WebP, near-lossless WebP and lossy WebP (plain,
  and with sharper colour sampling) at the lowest quality whose pixels stay at least MIN_PSNR dB
  from the desktop's (the original when that is smaller still); the browser decodes them by
  their content, whatever the name says;
- sounds: the smallest mono MP3 (variable bitrate, or one of a few constant ones) that stays as
  close to the desktop's sound as a re-encoding at its own bitrate (the original when none is
  smaller);
- anything else, and pictures without --webp, byte for byte.
--font adds that font file under its own name. REPORT.tsv lists each file with its sizes,
encoding and fidelity in dB (a picture's PSNR, a sound's SNR against the desktop's); it also
lets a later run skip files whose source has not changed. The desktop's folder is only read.
"""
import argparse
import io
import math
import multiprocessing
import os
import shutil
import subprocess
import sys
import tempfile
import wave

MIN_PSNR = 40.0
# Mono encodings tried for sounds (lame's variable-bitrate levels, smallest first, and constant
# bitrates), and how much further from the desktop's sound (SNR, dB) than a re-encoding at its
# own bitrate the chosen one may be. Variable bitrate often comes closer at fewer bytes.
SOUND_ENCODINGS = (('-V', '9'), ('-V', '8'), ('-V', '7'), ('-V', '6'), ('-V', '5'), ('-V', '4'),
                   ('-b', '48'), ('-b', '56'), ('-b', '64'), ('-b', '80'))
SOUND_MARGIN = 1.0
# Near-lossless levels tried for pictures (lower changes more pixels, a little each).
NEAR_LOSSLESS = (40, 60, 80)
PICTURES = ('.png', '.jpg', '.jpeg')
SOUNDS = ('.mp3',)
# Bumped when what the encoders are asked for changes, so earlier results are not reused.
RECIPE = 'webp-m6-exact-near-sharp.mono-vbr-margin.4'
COLUMNS = ['name', 'kind', 'desktop_bytes', 'browser_bytes', 'encoding', 'db', 'source', 'recipe']


def fail(message):
    print('reencode: ' + message, file=sys.stderr)
    sys.exit(1)


def psnr(a, b):
    import numpy
    if a.shape != b.shape:
        return -1.0
    d = (a.astype(numpy.float64) - b.astype(numpy.float64)) ** 2
    mse = float(d.mean())
    return math.inf if mse == 0 else 10.0 * math.log10(255.0 ** 2 / mse)


def pixels(data, mode=None):
    """The picture's pixels as the desktop draws them: RGBA when it has any transparency (or
    in `mode`: WebP leaves out an alpha channel that is opaque throughout)."""
    import numpy
    from PIL import Image
    im = Image.open(io.BytesIO(data))
    im.load()
    if mode is None:
        mode = 'RGBA' if 'A' in im.getbands() or 'transparency' in im.info else 'RGB'
    im = im.convert(mode)
    return im, numpy.asarray(im)


def webp(im, **options):
    out = io.BytesIO()
    im.save(out, 'WEBP', method=6, **options)
    return out.getvalue()


def cwebp(png, options):
    """WebP by libwebp's own encoder (Debian package webp), for what python3-pil does not offer:
    near-lossless, and sharper colour sampling for lossy pictures. `png` holds the pixels."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, 'out.webp')
        src = os.path.join(tmp, 'in.png')
        with open(src, 'wb') as f:
            f.write(png)
        r = subprocess.run(['cwebp', '-quiet', '-m', '6', '-exact', '-alpha_q', '100', *options, src, '-o', out],
                           capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError('cwebp %s: %s' % (' '.join(options), r.stderr.strip()))
        with open(out, 'rb') as f:
            return f.read()


def lowest_quality(encode, ref, mode, lo=1, hi=100):
    """(bytes, quality, psnr) at the lowest quality in lo..hi that holds MIN_PSNR (quality and
    PSNR rise together), or None."""
    best = None
    while lo <= hi:
        q = (lo + hi) // 2
        b = encode(q)
        p = psnr(ref, pixels(b, mode)[1])
        if p >= MIN_PSNR:
            best = (b, q, p)
            hi = q - 1
        else:
            lo = q + 1
    return best


def picture(data):
    """(bytes, encoding, psnr) of the smallest form within MIN_PSNR of the original."""
    im, ref = pixels(data)
    candidates = [(data, 'original', math.inf)]
    lossless = webp(im, lossless=True, quality=100, exact=True)
    candidates.append((lossless, 'webp-lossless', psnr(ref, pixels(lossless, im.mode)[1])))
    png = io.BytesIO()
    im.save(png, 'PNG', compress_level=1)
    png = png.getvalue()
    # Near-lossless: the strongest level that holds MIN_PSNR.
    for level in NEAR_LOSSLESS:
        b = cwebp(png, ['-lossless', '-near_lossless', str(level)])
        p = psnr(ref, pixels(b, im.mode)[1])
        if p >= MIN_PSNR:
            candidates.append((b, 'webp-near%d' % level, p))
            break
    # exact: the colour under transparent pixels is kept too (it shows at filtered edges).
    plain = lowest_quality(lambda q: webp(im, quality=q, exact=True, alpha_quality=100), ref, im.mode)
    if plain:
        candidates.append((plain[0], 'webp-q%d' % plain[1], plain[2]))
    # Sharper colour sampling holds the PSNR at the same or a lower quality.
    sharp = lowest_quality(lambda q: cwebp(png, ['-sharp_yuv', '-q', str(q)]), ref, im.mode,
                           hi=plain[1] if plain else 100)
    if sharp:
        candidates.append((sharp[0], 'webp-sharp-q%d' % sharp[1], sharp[2]))
    good = [c for c in candidates if c[2] >= MIN_PSNR]
    return min(good, key=lambda c: len(c[0]))


def decode_mp3(path, workdir, name):
    import numpy
    wav = os.path.join(workdir, name + '.wav')
    r = subprocess.run(['lame', '--quiet', '--decode', path, wav], capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError('lame cannot decode %s: %s' % (path, r.stderr.strip()))
    with wave.open(wav) as w:
        rate, channels = w.getframerate(), w.getnchannels()
        samples = numpy.frombuffer(w.readframes(w.getnframes()), dtype='<i2').astype(numpy.float64)
    return samples.reshape(-1, channels).mean(axis=1), rate, channels


def sound_snr(a, b):
    """SNR in dB of b against a, at the lag (within a few milliseconds) where they match best."""
    import numpy
    n = min(len(a), len(b))
    if n == 0:
        return -math.inf
    a, b = a[:n], b[:n]
    size = 1 << max(1, (2 * min(n, 1 << 17) - 1).bit_length())
    x, y = a[:min(n, 1 << 17)], b[:min(n, 1 << 17)]
    corr = numpy.fft.irfft(numpy.fft.rfft(y, size) * numpy.conj(numpy.fft.rfft(x, size)), size)
    lags = list(range(0, 2001)) + list(range(-2000, 0))
    lag = max(lags, key=lambda k: corr[k % size])
    if lag >= 0:
        x, y = a[:n - lag], b[lag:]
    else:
        x, y = a[-lag:], b[:n + lag]
    noise = float(((x - y) ** 2).sum())
    signal = float((x ** 2).sum())
    if noise == 0:
        return math.inf
    return -math.inf if signal == 0 else 10 * math.log10(signal / noise)


def sound(path):
    """(bytes, encoding, snr) of the smallest mono MP3 of SOUND_ENCODINGS that comes as close to
    the desktop's sound as encoding it again at the desktop's own bitrate does (within
    SOUND_MARGIN dB); the original when none does or none is smaller."""
    data = open(path, 'rb').read()
    with tempfile.TemporaryDirectory() as tmp:
        ref, rate, channels = decode_mp3(path, tmp, 'ref')

        def mono(how):
            out = os.path.join(tmp, 'out.mp3')
            r = subprocess.run(['lame', '--quiet', '--noreplaygain', '-m', 'm', *how,
                                '--resample', str(rate / 1000.0), os.path.join(tmp, 'ref.wav'), out],
                               capture_output=True, text=True)
            if r.returncode != 0:
                raise RuntimeError('lame cannot encode %s: %s' % (path, r.stderr.strip()))
            return open(out, 'rb').read(), sound_snr(ref, decode_mp3(out, tmp, 'got')[0])

        _, same = mono(('-b', str(mp3_kbps(data))))
        tried = [(mono(how), how) for how in SOUND_ENCODINGS]
        close = [(b, how, snr) for (b, snr), how in tried if len(b) < len(data) and snr >= same - SOUND_MARGIN]
        if close:
            b, how, snr = min(close, key=lambda c: len(c[0]))
        elif channels == 1:
            return data, 'original', math.inf
        else:
            (b, snr), how = tried[-1]
        kind = 'vbr-%s' % how[1] if how[0] == '-V' else '%sk' % how[1]
        return b, 'mp3-mono-' + kind, snr


def mp3_kbps(data):
    """The bitrate of an MP3's first frame (after any ID3 tag), 128 when it cannot be read."""
    rates = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
    i = 0
    if data[:3] == b'ID3' and len(data) > 10:
        i = 10 + ((data[6] & 0x7f) << 21 | (data[7] & 0x7f) << 14 | (data[8] & 0x7f) << 7 | (data[9] & 0x7f))
    while i + 3 < len(data):
        if data[i] == 0xff and (data[i + 1] & 0xfe) == 0xfa:  # MPEG-1 layer III
            index = data[i + 2] >> 4
            if 0 < index < 15:
                return rates[index]
        i += 1
    return 128


def encode(job):
    name, src, kind = job
    try:
        if kind == 'picture':
            data, encoding, quality = picture(open(src, 'rb').read())
        elif kind == 'sound':
            data, encoding, quality = sound(src)
        else:
            data, encoding, quality = open(src, 'rb').read(), 'original', math.inf
    except Exception as e:  # one bad file: say which, and stop the build
        return name, None, '%s: %s' % (src, e), None
    return name, data, encoding, quality


def kind_of(name, webp_pictures):
    ext = os.path.splitext(name)[1].lower()
    if ext in PICTURES and webp_pictures:
        return 'picture'
    if ext in SOUNDS:
        return 'sound'
    return 'file'


def stamp(path):
    st = os.stat(path)
    return '%d:%d' % (st.st_size, st.st_mtime_ns)


def read_report(path):
    rows = {}
    try:
        with open(path) as f:
            header = f.readline().rstrip('\n').split('\t')
            if header != COLUMNS:
                return rows
            for line in f:
                fields = line.rstrip('\n').split('\t')
                if len(fields) == len(COLUMNS):
                    rows[fields[0]] = dict(zip(COLUMNS, fields))
    except OSError:
        pass
    return rows


def write_atomically(path, data):
    tmp = path + '.part'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description='Re-encodes the desktop assets for the browser.')
    ap.add_argument('--webp', action='store_true', help='pictures as WebP')
    ap.add_argument('--jobs', type=int, default=min(8, os.cpu_count() or 2))
    ap.add_argument('--font', help='a font file to add under its own name')
    ap.add_argument('assets')
    ap.add_argument('out')
    ap.add_argument('report')
    args = ap.parse_args()

    if not os.path.isdir(args.assets):
        fail('%s is not a folder of assets (build the desktop tree first)' % args.assets)
    if args.webp:
        try:
            from PIL import features
        except ImportError:
            fail('python3-pil is needed for --webp (Debian package python3-pil)')
        if not features.check('webp'):
            fail("this python3-pil cannot write WebP")
    if args.webp and not shutil.which('cwebp'):
        fail("cwebp is needed for --webp (Debian package 'webp')")
    if not shutil.which('lame'):
        fail("lame is needed for the sounds (Debian package 'lame')")
    os.makedirs(args.out, exist_ok=True)

    names = sorted(n for n in os.listdir(args.assets)
                   if not n.startswith('.') and os.path.isfile(os.path.join(args.assets, n)))
    sources = {n: os.path.join(args.assets, n) for n in names}
    if args.font:
        if not os.path.isfile(args.font):
            fail('no font file %s' % args.font)
        name = os.path.basename(args.font)
        if name in sources:
            fail('the font %s has the name of an asset' % name)
        sources[name] = args.font
    previous = read_report(args.report)
    rows, jobs = {}, []
    for name, src in sorted(sources.items()):
        kind = kind_of(name, args.webp)
        old = previous.get(name)
        if (old and old['source'] == stamp(src) and old['kind'] == kind and old['recipe'] == RECIPE
                and os.path.isfile(os.path.join(args.out, name))
                and str(os.path.getsize(os.path.join(args.out, name))) == old['browser_bytes']):
            rows[name] = old
        else:
            jobs.append((name, src, kind))

    errors = []
    if jobs:
        with multiprocessing.Pool(max(1, args.jobs)) as pool:
            for name, data, encoding, quality in pool.imap_unordered(encode, jobs):
                if data is None:
                    errors.append(encoding)
                    continue
                src = sources[name]
                write_atomically(os.path.join(args.out, name), data)
                rows[name] = {'name': name, 'kind': kind_of(name, args.webp),
                              'desktop_bytes': str(os.path.getsize(src)), 'browser_bytes': str(len(data)),
                              'encoding': encoding,
                              'db': 'inf' if math.isinf(quality) else '%.2f' % quality,
                              'source': stamp(src), 'recipe': RECIPE}
    if errors:
        fail('cannot re-encode:\n  ' + '\n  '.join(errors))
    for name in os.listdir(args.out):
        if name not in sources:
            os.remove(os.path.join(args.out, name))

    low = [r for r in rows.values() if r['kind'] == 'picture' and float(r['db']) < MIN_PSNR]
    if low:
        fail('below %.0f dB: %s' % (MIN_PSNR, ', '.join(r['name'] for r in low)))
    write_atomically(args.report, ('\t'.join(COLUMNS) + '\n' + ''.join(
        '\t'.join(rows[n][c] for c in COLUMNS) + '\n' for n in sorted(rows))).encode())

    def total(kind, column):
        return sum(int(r[column]) for r in rows.values() if r['kind'] == kind)
    for kind in ('picture', 'sound', 'file'):
        if any(r['kind'] == kind for r in rows.values()):
            print('reencode: %ss %d -> %d bytes' % (kind, total(kind, 'desktop_bytes'),
                                                    total(kind, 'browser_bytes')))
    pictures = sorted((r for r in rows.values() if r['kind'] == 'picture'),
                      key=lambda r: float(r['db']))
    if pictures:
        print('reencode: lowest PSNR: ' + ', '.join(
            '%s %s dB (%s)' % (r['name'], r['db'], r['encoding']) for r in pictures[:5]))


if __name__ == '__main__':
    main()
