#!/usr/bin/env python3
"""web/reencode.py on a small folder of assets: every file comes out under its own name, each
picture as large as before and within 40 dB PSNR of it, sounds mono, other files as they were;
an unchanged folder is not encoded again; a damaged picture is named and stops the run.
    reencode_test.py REENCODE_PY WORK_DIR"""
import os
import shutil
import subprocess
import sys
import wave

import numpy
from PIL import Image

script, work = sys.argv[1], sys.argv[2]
shutil.rmtree(work, ignore_errors=True)
assets, out, report = os.path.join(work, 'assets'), os.path.join(work, 'out'), os.path.join(work, 'report.tsv')
os.makedirs(assets)
failures = []


def check(cond, what):
    print(('ok   ' if cond else 'FAIL ') + what)
    if not cond:
        failures.append(what)


rng = numpy.random.default_rng(1)
# name | pixels: a flat drawing (lossless wins), a noisy photo, a sprite with soft alpha edges
yy, xx = numpy.mgrid[0:96, 0:128]
flat = numpy.zeros((96, 128, 4), numpy.uint8)
flat[..., 0], flat[..., 3] = 200, 255
flat[20:60, 30:90, 1] = 180
photo = numpy.clip(rng.normal(128, 40, (96, 128, 3)) + xx[..., None], 0, 255).astype(numpy.uint8)
sprite = numpy.zeros((96, 128, 4), numpy.uint8)
sprite[..., 2] = 255
sprite[..., 3] = numpy.clip(255 - 4 * numpy.hypot(xx - 64, yy - 48), 0, 255).astype(numpy.uint8)
pictures = {'Flat.png': (flat, 'RGBA'), 'Photo.jpg': (photo, 'RGB'), 'Sprite.png': (sprite, 'RGBA')}
for name, (px, mode) in pictures.items():
    Image.fromarray(px, mode).save(os.path.join(assets, name), quality=95)
with open(os.path.join(assets, 'Spark.plist'), 'w') as f:
    f.write('<plist><dict/></plist>\n')
# A second of a tone as the desktop makes its sounds (lame, mono, 96 kbps).
tone = (8000 * numpy.sin(2 * numpy.pi * 440 * numpy.arange(44100) / 44100)).astype('<i2')
with wave.open(os.path.join(work, 'tone.wav'), 'wb') as w:
    w.setnchannels(1), w.setsampwidth(2), w.setframerate(44100), w.writeframes(tone.tobytes())
subprocess.run(['lame', '--quiet', '-m', 'm', '-b', '96', os.path.join(work, 'tone.wav'),
                os.path.join(assets, 'Tone.mp3')], check=True)
# Three seconds of a swelling chord, like the music; and the same at 40 kbps constant bitrate.
t = numpy.arange(3 * 44100) / 44100
chord = sum(numpy.sin(2 * numpy.pi * f * t) * (0.5 + 0.5 * numpy.sin(2 * numpy.pi * (i + 1) * t / 3))
            for i, f in enumerate((261.6, 329.6, 392.0, 523.3)))
with wave.open(os.path.join(work, 'tune.wav'), 'wb') as w:
    w.setnchannels(1), w.setsampwidth(2), w.setframerate(44100), w.writeframes((3000 * chord).astype('<i2').tobytes())
for kbps, where in (('96', os.path.join(assets, 'Tune.mp3')), ('40', os.path.join(work, 'tune40.mp3'))):
    subprocess.run(['lame', '--quiet', '-m', 'm', '-b', kbps, os.path.join(work, 'tune.wav'), where], check=True)


def run(*extra):
    return subprocess.run([sys.executable, script, '--webp', '--jobs', '2', *extra, assets, out, report],
                          capture_output=True, text=True)


r = run()
check(r.returncode == 0, 'a folder of good assets is re-encoded: ' + r.stderr.strip())
check(sorted(os.listdir(out)) == sorted(os.listdir(assets)), 'every file under its own name')
for name, (px, mode) in pictures.items():
    got = Image.open(os.path.join(out, name))
    got.load()
    ref = numpy.asarray(Image.open(os.path.join(assets, name)).convert(mode)).astype(float)
    arr = numpy.asarray(got.convert(mode)).astype(float)
    mse = ((ref - arr) ** 2).mean()
    db = float('inf') if mse == 0 else 10 * numpy.log10(255 ** 2 / mse)
    check(got.size == (128, 96) and db >= 40, '%s keeps its size and is within 40 dB (%.1f dB)' % (name, db))
    check(os.path.getsize(os.path.join(out, name)) <= os.path.getsize(os.path.join(assets, name)),
          '%s is no larger than the desktop\'s' % name)
# An opaque drawing with an alpha channel (WebP leaves the channel out) is still measured whole.
check(open(os.path.join(out, 'Flat.png'), 'rb').read(4) == b'RIFF', 'the flat drawing comes as WebP')
check(open(os.path.join(out, 'Spark.plist'), 'rb').read() == open(os.path.join(assets, 'Spark.plist'), 'rb').read(),
      'other files byte for byte')
subprocess.run(['lame', '--quiet', '--decode', os.path.join(out, 'Tone.mp3'), os.path.join(work, 'back.wav')], check=True)
with wave.open(os.path.join(work, 'back.wav')) as w:
    check(w.getnchannels() == 1 and w.getframerate() == 44100, 'the sound is mono at its rate')
check(os.path.getsize(os.path.join(out, 'Tone.mp3')) < os.path.getsize(os.path.join(assets, 'Tone.mp3')),
      'the tone is smaller than at 96 kbps')
# Variable bitrate comes as close to the desktop's sound in fewer bytes than a constant one.
check(os.path.getsize(os.path.join(out, 'Tune.mp3')) < os.path.getsize(os.path.join(work, 'tune40.mp3')),
      'the chord is smaller than at 40 kbps (%d bytes, %d at 40 kbps)' % (
          os.path.getsize(os.path.join(out, 'Tune.mp3')), os.path.getsize(os.path.join(work, 'tune40.mp3'))))

before = {n: os.stat(os.path.join(out, n)).st_mtime_ns for n in os.listdir(out)}
r = run()
check(r.returncode == 0 and before == {n: os.stat(os.path.join(out, n)).st_mtime_ns for n in os.listdir(out)},
      'an unchanged folder is not encoded again')

with open(os.path.join(assets, 'Broken.png'), 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + b'\0' * 40)
r = run()
check(r.returncode == 1 and 'Broken.png' in r.stderr and 'Traceback' not in r.stderr,
      'a damaged picture is named and stops the run: ' + r.stderr.strip().replace('\n', ' | '))
sys.exit(1 if failures else 0)
