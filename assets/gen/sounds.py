"""Sound recipes: synthesised effects, spoken praise and the background tune.

Everything is mono at 44.1 kHz. A looping sound is built periodic: its noise is shaped in the
frequency domain over exactly one loop, and its tones and rhythms complete whole cycles, so
the end runs into the start without a click. One-shots start and end at silence.
"""
import os
import shutil
import subprocess
import tempfile
import wave

from .registry import add_sound

RATE = 44100


def _np():
    import numpy as np
    return np


def n_of(sec):
    return int(round(sec * RATE))


def t_of(sec):
    np = _np()
    return np.arange(n_of(sec)) / RATE


def band_noise(sec, lo, hi, seed, tilt=0.0):
    """Noise with energy between lo and hi Hz; periodic over its own length."""
    np = _np()
    n = n_of(sec)
    rnd = np.random.RandomState(seed)
    spec = rnd.normal(size=n // 2 + 1) + 1j * rnd.normal(size=n // 2 + 1)
    f = np.fft.rfftfreq(n, 1 / RATE)
    shape = np.where((f >= lo) & (f <= hi), 1.0, 0.0)
    # soft edges
    edge = np.exp(-((np.minimum(np.abs(f - lo), np.abs(f - hi)) / (0.15 * (hi - lo) + 1)) ** 2))
    shape = np.maximum(shape, edge * ((f < lo) | (f > hi)))
    if tilt:
        shape *= (np.maximum(f, 1) / max(lo, 1)) ** tilt
    x = np.fft.irfft(spec * shape, n)
    return x / (np.max(np.abs(x)) + 1e-9)


def fade(x, a=0.004, b=0.02):
    np = _np()
    x = x.copy()
    na, nb = max(1, n_of(a)), max(1, n_of(b))
    x[:na] *= np.linspace(0, 1, na)
    x[-nb:] *= np.linspace(1, 0, nb)
    return x


def env(sec, attack, decay_rate):
    np = _np()
    t = t_of(sec)
    e = np.minimum(1, t / max(attack, 1e-4)) * np.exp(-t * decay_rate)
    return e


def sweep(sec, f0, f1, shape="sine", curve=1.0):
    np = _np()
    t = t_of(sec)
    u = (t / sec) ** curve
    f = f0 + (f1 - f0) * u
    ph = 2 * np.pi * np.cumsum(f) / RATE
    if shape == "square":
        return np.tanh(4 * np.sin(ph))
    if shape == "tri":
        return 2 / np.pi * np.arcsin(np.sin(ph))
    return np.sin(ph)


def bell(freq, sec, decay=5.0, bright=1.0):
    np = _np()
    t = t_of(sec)
    x = np.zeros_like(t)
    for k, (ratio, amp) in enumerate(((1, 1.0), (2.0, 0.5 * bright), (3.01, 0.25 * bright), (4.2, 0.12 * bright))):
        x += amp * np.sin(2 * np.pi * freq * ratio * t) * np.exp(-t * decay * (1 + k * 0.6))
    return x * np.minimum(1, t / 0.003)


def place(out, x, at):
    i = n_of(at)
    j = min(len(out), i + len(x))
    out[i:j] += x[:j - i]
    return out


def silence(sec):
    return _np().zeros(n_of(sec))


def loop_am(sec, rate_hz, depth, sharp=2.0, phase=0.0):
    """Periodic amplitude strokes; rate is rounded so whole strokes fill the loop."""
    np = _np()
    t = t_of(sec)
    cycles = max(1, round(rate_hz * sec))
    s = 0.5 - 0.5 * np.cos(2 * np.pi * cycles * t / sec + phase)
    return (1 - depth) + depth * s ** sharp


def whole_hz(f, sec):
    return round(f * sec) / sec


def norm(x, peak=0.9):
    np = _np()
    return x * (peak / (np.max(np.abs(x)) + 1e-9))


# ---- loops -------------------------------------------------------------------------

def brush(sec, seed, lo, hi, strokes):
    x = band_noise(sec, lo, hi, seed) * loop_am(sec, strokes, 0.85, 1.5)
    x += 0.35 * band_noise(sec, 600, 1800, seed + 1) * loop_am(sec, strokes, 0.9, 3, 1.0)
    return norm(x, 0.8)


def rub(sec, seed, lo, hi, strokes):
    x = band_noise(sec, lo, hi, seed, tilt=-0.5) * loop_am(sec, strokes, 0.8, 1.2)
    return norm(x, 0.8)


def drill(sec, f0, seed):
    np = _np()
    t = t_of(sec)
    f0 = whole_hz(f0, sec)
    wob = whole_hz(6, sec)
    ph = 2 * np.pi * f0 * t + 0.6 * np.sin(2 * np.pi * wob * t)
    x = sum(np.sin(k * ph) / k ** 0.9 for k in range(1, 7))
    x = 0.6 * x / 3 + 0.35 * band_noise(sec, 3000, 9000, seed)
    return norm(x, 0.7)


def hiss(sec, seed, lo, hi):
    x = band_noise(sec, lo, hi, seed) * loop_am(sec, 7, 0.15, 1)
    return norm(x, 0.75)


def squish(sec, seed, pulses):
    np = _np()
    t = t_of(sec)
    # a soft squelch that never stops, with one squeeze per loop
    x = band_noise(sec, 150, 1400, seed, tilt=-0.8) * loop_am(sec, pulses, 0.75, 2.5)
    f = whole_hz(180, sec)
    x += 0.25 * np.sin(2 * np.pi * f * t) * loop_am(sec, pulses, 0.9, 4)
    return norm(x, 0.8)


def scrape(sec, seed):
    x = band_noise(sec, 1200, 5000, seed) * loop_am(sec, 8, 0.9, 2)
    x += 0.4 * band_noise(sec, 300, 900, seed + 3) * loop_am(sec, 4, 0.7, 1)
    return norm(x, 0.8)


LOOPS = [
    ("Trel_Brush.mp3", 1.2, "toothbrush scrubbing (loop): brisk bristle strokes",
     lambda: brush(1.2, 11, 2500, 9000, 5)),
    ("Zavaz_TeethBrushing.mp3", 1.0, "toothbrush scrubbing (loop): quick bubbly strokes",
     lambda: brush(1.0, 12, 2000, 7500, 6)),
    ("Trel_TeethDrillSFX.mp3", 1.0, "dental drill whine (loop)", lambda: drill(1.0, 620, 13)),
    ("Zavaz_DrillSound.mp3", 1.0, "buzzing drill (loop)", lambda: drill(1.0, 440, 14)),
    ("Trel_TowelRubSnd.mp3", 1.0, "soft rubbing (loop)", lambda: rub(1.0, 15, 250, 2200, 3)),
    ("Zavaz_TowelRubSnd.mp3", 1.0, "soft rubbing (loop)", lambda: rub(1.0, 16, 300, 2600, 4)),
    ("Trel_SpraySnd.mp3", 1.0, "spray hiss (loop)", lambda: hiss(1.0, 17, 3000, 12000)),
    ("Zavaz_SpraySnd.mp3", 1.0, "air spray hiss (loop)", lambda: hiss(1.0, 18, 2200, 10000)),
    ("Trel_TubeSfx.mp3", 0.8, "squishy paste squeeze (loops for the paste tube, once for the filler and the "
     "sealer)", lambda: squish(0.8, 19, 1)),
    ("Zavaz_DirtRemoving.mp3", 1.0, "scraping dirt away (loop)", lambda: scrape(1.0, 20)),
]
for _name, _sec, _desc, _fn in LOOPS:
    add_sound(_name, _sec, _desc, _fn, note="loops seamlessly")


# ---- one-shots ---------------------------------------------------------------------

def button_tap():
    x = sweep(0.12, 900, 480, "sine", 0.6) * env(0.12, 0.002, 30)
    return fade(norm(x, 0.85))


def tool_tap():
    np = _np()
    t = t_of(0.1)
    x = (np.sin(2 * np.pi * 1250 * t) + 0.5 * np.sin(2 * np.pi * 2500 * t)) * env(0.1, 0.001, 55)
    return fade(norm(x, 0.85))


def title_jingle():
    out = silence(0.95)
    for i, f in enumerate((523.25, 659.25, 783.99, 1046.5)):
        place(out, bell(f, 0.5, 6) * (0.8 + 0.1 * i), 0.09 * i)
    place(out, sweep(0.3, 300, 900, "tri", 0.5) * env(0.3, 0.005, 8) * 0.4, 0.0)
    return fade(norm(out, 0.85), b=0.05)


def zoom():
    np = _np()
    sec = 0.55
    t = t_of(sec)
    x = band_noise(sec, 200, 6000, 31)
    # a swept resonance over the noise
    x = x * (0.5 + 0.5 * np.sin(2 * np.pi * np.cumsum(300 + 2700 * (t / sec)) / RATE))
    x += 0.4 * sweep(sec, 220, 880, "sine", 0.7)
    x *= np.sin(np.pi * t / sec) ** 1.5
    return fade(norm(x, 0.8))


def chime(notes, gap):
    out = silence(0.85)
    for i, f in enumerate(notes):
        place(out, bell(f, 0.7, 4.5, 1.2), gap * i)
    return fade(norm(out, 0.85), b=0.08)


def snip():
    out = silence(0.3)
    for at, f in ((0.0, 3200), (0.12, 2700)):
        click = band_noise(0.05, f - 800, f + 2000, int(f)) * env(0.05, 0.0005, 90)
        place(out, click, at)
        place(out, bell(f * 1.3, 0.12, 22) * 0.6, at + 0.003)
    return fade(norm(out, 0.85))


def germ_pop(f0=900, f1=220, seed=41):
    np = _np()
    sec = 0.35
    x = sweep(sec, f0, f1, "sine", 0.5) * env(sec, 0.002, 12)
    pop = band_noise(0.04, 500, 4000, seed) * env(0.04, 0.0005, 120)
    out = silence(sec)
    place(out, pop * 0.9, 0)
    out += 0.8 * x
    return fade(norm(out, 0.85))


def injection():
    np = _np()
    sec = 0.6
    t = t_of(sec)
    x = band_noise(sec, 2000, 8000, 51) * np.sin(np.pi * t / sec) ** 2 * 0.6
    x += 0.4 * bell(1318.5, sec, 7)
    return fade(norm(x, 0.8))


def laser(f0, f1, sec, seed):
    x = sweep(sec, f0, f1, "square", 0.6) * env(sec, 0.002, 6)
    x += 0.3 * sweep(sec, f0 * 1.5, f1 * 1.5, "sine", 0.6) * env(sec, 0.002, 8)
    return fade(norm(x, 0.75))


def slurp(sec, seed):
    np = _np()
    t = t_of(sec)
    rnd = np.random.RandomState(seed)
    x = band_noise(sec, 120, 1500, seed, tilt=-0.6)
    gurgle = np.zeros_like(t)
    for at in np.sort(rnd.uniform(0.05, sec - 0.15, 9)):
        g = sweep(0.07, rnd.uniform(200, 400), rnd.uniform(500, 900), "sine") * env(0.07, 0.005, 30)
        place(gurgle, g, at)
    x = x * (0.4 + 0.6 * np.sin(np.pi * t / sec)) + 0.8 * gurgle
    return fade(norm(x, 0.8), b=0.08)


def pluck(f0, sec=0.2, seed=61):
    np = _np()
    t = t_of(sec)
    x = np.sin(2 * np.pi * f0 * t + 2 * np.sin(2 * np.pi * f0 * 2 * t) * np.exp(-t * 40)) * env(sec, 0.001, 22)
    click = band_noise(0.02, 1500, 8000, seed) * env(0.02, 0.0003, 200)
    place(x, click * 0.8, 0)
    return fade(norm(x, 0.85))


def detect():
    out = silence(0.85)
    for i, at in enumerate((0.0, 0.16)):
        np = _np()
        t = t_of(0.1)
        place(out, np.sin(2 * np.pi * 1760 * t) * env(0.1, 0.002, 20) * 0.7, at)
    place(out, bell(2093, 0.5, 5), 0.34)
    return fade(norm(out, 0.85), b=0.08)


def cement():
    out = squish(0.5, 71, 1)
    np = _np()
    t = t_of(0.5)
    out = out * np.sin(np.pi * t / 0.5)
    place(out, germ_pop(500, 180, 72)[:n_of(0.2)] * 0.6, 0.28)
    return fade(norm(out, 0.8))


def squeeze():
    np = _np()
    t = t_of(0.5)
    x = band_noise(0.5, 300, 2000, 81, tilt=-0.5) * np.sin(np.pi * t / 0.5) ** 2
    x += 0.3 * sweep(0.5, 260, 420, "sine") * np.sin(np.pi * t / 0.5)
    return fade(norm(x, 0.8))


def clink():
    out = silence(0.25)
    place(out, bell(2637, 0.25, 16), 0)
    place(out, bell(3520, 0.2, 20) * 0.5, 0.05)
    return fade(norm(out, 0.85))


ONESHOTS = [
    ("ButtonTapSFX.mp3", 0.12, "button tap: a soft round blip", button_tap),
    ("ToolTapSFX.mp3", 0.1, "tool pick-up tick: a bright wooden tock", tool_tap),
    ("MS_Title1.mp3", 0.95, "title tap: a rising four-note bell jingle", title_jingle),
    ("ZoomSFX.mp3", 0.55, "popup zoom: a rising whoosh", zoom),
    ("PSnd1.mp3", 0.85, "reward chime: two bright bells", lambda: chime((1318.5, 1975.5), 0.12)),
    ("PSnd2.mp3", 0.85, "reward chime: a sparkling three-bell arpeggio", lambda: chime((1046.5, 1318.5, 1568), 0.09)),
    ("Trel_CutterSFX.mp3", 0.3, "scalpel snip: two tiny metal clicks", snip),
    ("Trel_GermKillSnd.mp3", 0.35, "germ pop: a pop with a falling squeak", germ_pop),
    ("Zavaz_GermKillSnd.mp3", 0.35, "germ pop: a bubbly pop", lambda: germ_pop(1300, 400, 42)),
    ("Trel_InjectionSnd.mp3", 0.6, "injection: a soft hiss with a little ting", injection),
    ("Trel_LaserSfx.mp3", 0.35, "laser zap: a falling buzz", lambda: laser(2200, 320, 0.35, 52)),
    ("Zavaz_LaserSfx.mp3", 0.3, "laser pew: a quick falling tone", lambda: laser(1600, 500, 0.3, 53)),
    ("Trel_PipeSnd.mp3", 0.95, "suction slurp with gurgles", lambda: slurp(0.95, 54)),
    ("Zavaz_WaterAbsorb.mp3", 0.95, "water being sucked up: slurp and gurgle", lambda: slurp(0.95, 55)),
    ("Trel_PluckerSnd.mp3", 0.2, "plucker snap: a click and a twang", lambda: pluck(700)),
    ("Zavaz_PluckerSnd1.mp3", 0.2, "plucker pulls a thorn: a springy pluck", lambda: pluck(900, 0.2, 62)),
    ("Zavaz_PluckerSnd2.mp3", 0.25, "thorn dropped in the dish: a clink", clink),
    ("Trel_TeethBoneDetectSFX.mp3", 0.85, "X-ray found it: beep beep, ding", detect),
    ("Zavaz_CementSnd.mp3", 0.5, "filling pressed in: squish and plop", cement),
    ("Zavaz_TubeSfx.mp3", 0.5, "sealer squeeze: a short squish", squeeze),
]
for _name, _sec, _desc, _fn in ONESHOTS:
    add_sound(_name, _sec, _desc, _fn)


# ---- spoken praise -----------------------------------------------------------------

PRAISE = ["Great!", "Well done!", "Super!", "Awesome!", "Yay!", "Good job!"]
VOICE_SEC = 0.9


def speak(words, pitch, speed, variant):
    np = _np()
    exe = shutil.which("espeak-ng")
    if not exe:
        raise RuntimeError("espeak-ng is not installed (Debian package 'espeak-ng')")
    with tempfile.TemporaryDirectory(prefix="fwvoice") as td:
        path = os.path.join(td, "v.wav")
        r = subprocess.run([exe, "-v", "en-us+" + variant, "-p", str(pitch), "-s", str(speed), "-a", "160",
                            "-w", path, words], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if r.returncode != 0:
            raise RuntimeError("espeak-ng failed: %s" % r.stderr.strip())
        with wave.open(path) as wf:
            rate, data = wf.getframerate(), wf.readframes(wf.getnframes())
    x = np.frombuffer(data, dtype="<i2").astype(np.float64) / 32768
    # resample to 44.1 kHz
    n = int(len(x) * RATE / rate)
    x = np.interp(np.arange(n) * rate / RATE, np.arange(len(x)), x)
    # keep only what the voice had: the doubled rate adds no new highs
    spec = np.fft.rfft(x)
    spec[np.fft.rfftfreq(n, 1 / RATE) > 0.45 * rate] = 0
    x = np.fft.irfft(spec, n)
    loud = np.where(np.abs(x) > 0.02)[0]
    if len(loud) == 0:
        raise RuntimeError("espeak-ng produced silence for %r" % words)
    x = x[max(0, loud[0] - 200):loud[-1] + 800]
    want = n_of(VOICE_SEC)
    if len(x) > want:
        x = x[:want]
    out = np.zeros(want)
    out[:len(x)] = x
    return fade(norm(out, 0.9), 0.003, 0.03)


_VARIANTS = [("f3", 80, 160), ("f2", 84, 160), ("f4", 82, 165), ("f3", 86, 160), ("f5", 88, 160), ("f2", 78, 160)]
for _k, _w in enumerate(PRAISE, start=1):
    _v, _p, _s = _VARIANTS[_k - 1]
    add_sound("ExpVacNo%d.mp3" % _k, VOICE_SEC, 'spoken praise "%s"' % _w,
              (lambda w, v, p, s: lambda: speak(w, p, s, v))(_w, _v, _p, _s))


# ---- background tune ---------------------------------------------------------------

BPM = 120
BARS = 16
MUSIC_SEC = BARS * 4 * 60 / BPM  # 32 s


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


def note_wave(freq, sec, kind):
    np = _np()
    t = t_of(sec)
    if kind == "bass":
        x = 2 / np.pi * np.arcsin(np.sin(2 * np.pi * freq * t))
        return x * np.minimum(1, t / 0.01) * np.exp(-t * 3)
    if kind == "pluck":
        x = np.sin(2 * np.pi * freq * t) + 0.3 * np.sin(4 * np.pi * freq * t) + 0.15 * np.sin(6 * np.pi * freq * t)
        return x * np.minimum(1, t / 0.005) * np.exp(-t * 5)
    if kind == "lead":
        vib = 1 + 0.004 * np.sin(2 * np.pi * 5.5 * t)
        ph = 2 * np.pi * freq * np.cumsum(vib) / RATE
        x = np.sin(ph) + 0.25 * np.sin(2 * ph) + 0.1 * np.sin(3 * ph)
        return x * np.minimum(1, t / 0.015) * np.exp(-t * 2.2)
    raise ValueError(kind)


def background():
    np = _np()
    N = n_of(MUSIC_SEC)
    out = np.zeros(N)
    beat = 60 / BPM

    def add(x, at, gain):
        i = n_of(at) % N
        j = i + len(x)
        if j <= N:
            out[i:j] += gain * x
        else:  # a tail past the end rings on at the start: the loop has no seam
            k = N - i
            out[i:] += gain * x[:k]
            out[:j - N] += gain * x[k:]

    chords = [(60, 64, 67), (55, 59, 62), (57, 60, 64), (53, 57, 60)]  # C G Am F
    bass_roots = [48, 43, 45, 41]
    scale = [72, 74, 76, 79, 81, 84]
    rnd = np.random.RandomState(2024)
    motifs = []
    for _ in range(4):
        motifs.append([(rnd.choice([0, 1, 2, 3, 4, 5]), rnd.choice([0.5, 0.5, 1.0])) for _ in range(8)])
    for bar in range(BARS):
        c = chords[bar % 4]
        t0 = bar * 4 * beat
        for b in range(4):
            add(note_wave(midi(bass_roots[bar % 4] + (12 if b % 2 else 0)), beat * 0.9, "bass"), t0 + b * beat, 0.32)
            for k, n in enumerate(c):
                add(note_wave(midi(n), beat * 1.2, "pluck"), t0 + b * beat + 0.5 * beat + k * 0.01, 0.08)
            # soft kick and a hat on the off-beat
            kt = t_of(0.18)
            kick = np.sin(2 * np.pi * np.cumsum(120 * np.exp(-kt * 25) + 45) / RATE) * np.exp(-kt * 18)
            add(kick, t0 + b * beat, 0.35)
            hat = band_noise(0.05, 6000, 14000, bar * 4 + b) * np.exp(-t_of(0.05) * 70)
            add(hat, t0 + b * beat + 0.5 * beat, 0.08)
        motif = motifs[(bar // 2) % 4] if bar % 8 < 6 else motifs[(bar + 1) % 4]
        tt = 0.0
        for deg, dur in motif:
            if tt >= 4 * beat:
                break
            n = scale[deg]
            if n % 12 not in [x % 12 for x in c] and rnd.rand() < 0.5:
                n = c[int(rnd.randint(0, 3))] + 12
            add(note_wave(midi(n), dur * beat * 1.6, "lead"), t0 + tt, 0.22)
            tt += dur * beat
    return norm(out, 0.8)


add_sound("BGSound.mp3", MUSIC_SEC, "cheerful background tune: bouncy bass, plucked chords and a bell "
          "melody over C-G-Am-F, 120 bpm", background, note="loops seamlessly")
