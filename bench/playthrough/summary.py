"""Prints the figures files of bench/playthrough/run: one block per run, or the medians per
way of running.

  summary.py --block WAY N SCRIPT FILE
  summary.py --medians SCRIPT FILE...   (files named WAY-N.txt)
"""
import os
import re
import statistics
import sys

MIB = 1024 * 1024
# The figures of a whole run, in the order they are shown.
RUN_KEYS = ["frames", "frames_over_16_7ms", "frames_over_16_7ms_wall", "cpu_ms_median",
            "cpu_ms_worst", "main_thread_ms_median", "main_thread_ms_worst", "wall_ms_median",
            "wall_ms_p99", "wall_ms_worst", "load_ms_worst_frame", "blended_screens_max",
            "texture_bytes_peak", "texture_bytes", "peak_rss_kb", "first_frame_ms", "run_ms",
            "start_first_frame_ms", "start_process_ms"]
SCENE_KEYS = ["frames", "texture_bytes_max", "load_ms_worst", "cpu_ms_worst", "wall_ms_worst",
              "frames_over_16_7ms_wall"]


def read(path):
    figures = {}
    with open(path) as f:
        for line in f:
            key, eq, value = line.strip().partition("=")
            if eq:
                figures[key] = value
    return figures


def game_frames(script):
    """Frames the script lets pass."""
    total = 0
    with open(script) as f:
        for line in f:
            words = line.split()
            if len(words) == 2 and words[0] == "frames":
                total += int(words[1])
            elif len(words) == 2 and words[0] == "wait":
                total += round(float(words[1]) * 60)
    return total


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def shown(key, value):
    if value is None:
        return "-"
    if key.startswith("texture_bytes"):
        return "%d (%.1f MiB)" % (value, value / MIB)
    if key == "peak_rss_kb":
        return "%d (%.1f MB)" % (value, value * 1024 / 1e6)
    return "%d" % value if value == int(value) else "%.2f" % value


def scenes(figures):
    """Screens in the order first seen: label -> {key: value}."""
    out = {}
    for key, value in figures.items():
        m = re.fullmatch(r"((?:scene|fade)\.[^=]+)\.(" + "|".join(SCENE_KEYS) + ")", key)
        if m:
            out.setdefault(m.group(1), {})[m.group(2)] = number(value)
    return out


def block(title, figures, frames_in_game):
    print("== " + title)
    for key in RUN_KEYS:
        value = figures.get(key)
        if value is None:
            continue
        line = "%s=%s" % (key, shown(key, value))
        if key == "frames":
            line += " drawn, of %d game frames" % frames_in_game
        print(line)
    table = scenes(figures)
    if table:
        print("%-22s %7s %14s %14s %13s %14s %10s" % ("screen", "frames", "MiB held max", "load ms worst",
                                                     "cpu ms worst", "wall ms worst", "over 16.7"))
        for label, s in table.items():
            print("%-22s %7d %14.1f %14.2f %13.2f %14.2f %10d" % (
                label, s.get("frames", 0), s.get("texture_bytes_max", 0) / MIB,
                s.get("load_ms_worst", 0), s.get("cpu_ms_worst", 0), s.get("wall_ms_worst", 0),
                s.get("frames_over_16_7ms_wall", 0)))
    slow = {}
    for key, value in figures.items():
        m = re.fullmatch(r"slow\.((?:scene|fade)\..+)\.(\d+)\.([a-z_]+)", key)
        if m:
            slow.setdefault((int(m.group(2)), m.group(1)), {})[m.group(3)] = value
    if slow:
        print("frames over 16.7 ms by the wall clock (frame, screen, then where the time went):")
        for (frame, screen), f in sorted(slow.items()):
            print("  %6d %-20s " % (frame, screen) + " ".join(
                "%s=%s" % (k, shown(k, f[k])) for k in ("wall_ms", "steps", "step_ms", "draw_ms",
                "spare_ms", "load_ms", "decoded_when_drawn", "main_thread_ms", "cpu_ms") if k in f))
    print(flush=True)


def main(argv):
    if len(argv) == 5 and argv[0] == "--block":
        way, n, script, path = argv[1:]
        figures = {k: (number(v) if number(v) is not None and k not in ("renderer", "vsync") else v)
                   for k, v in read(path).items()}
        block("%s run %s (renderer %s, vsync %s)" % (way, n, figures.get("renderer", "?"),
                                                    figures.get("vsync", "-")),
              figures, game_frames(script))
        return 0
    if len(argv) >= 3 and argv[0] == "--medians":
        script = argv[1]
        by_way = {}
        for path in argv[2:]:
            way = re.sub(r"-\d+\.txt$", "", os.path.basename(path))
            by_way.setdefault(way, []).append(read(path))
        for way, runs in by_way.items():
            medians = {}
            for key in runs[0]:
                values = [number(r.get(key, "")) for r in runs]
                if all(v is not None for v in values):
                    medians[key] = statistics.median(values)
            block("%s: medians of %d runs (renderer %s)" % (way, len(runs), runs[0].get("renderer", "?")),
                  medians, game_frames(script))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
