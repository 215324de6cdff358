#pragma once

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace fw::pixel_rows {

// How a picture's texels (ARGB) land on a frame's pixels: tinted by r, g, b, faded by a, added
// or blended over, into pixels whose channels lie at the given shifts (no alpha kept where the
// mask is 0).
struct Blend {
  unsigned r = 255, g = 255, b = 255, a = 255;
  bool additive = false;
  int dr = 16, dg = 8, db = 0, da = 24;
  Uint32 alphaMask = 0xff000000u;
};

// Where a filter reads along one axis: the two texels either side (kept-relative; -1: clear)
// and the second's weight out of 256.
struct Tap {
  int i0 = -1, i1 = -1;
  unsigned w = 0;
};

// A texel as a linear filter reads it: a clear one counts as clear black, whatever colour
// the file gave it, so a picture mixes the same with its clear rim kept or trimmed away.
inline Uint32 filterTexel(Uint32 t) { return (t >> 24) != 0 ? t : 0; }

// Two texels (ARGB) mixed, the second weighing w out of 256, each channel on its own and
// rounded, colours unpremultiplied (as a GPU's linear filter mixes them): two channels at a
// time, each in 16 bits of its own.
inline Uint32 mixTwo(Uint32 a, Uint32 b, unsigned w) {
  if (w == 0 || a == b) return a;
  const unsigned k = 256 - w;
  const Uint32 rb = ((a & 0x00ff00ffu) * k + (b & 0x00ff00ffu) * w + 0x00800080u) >> 8;
  const Uint32 ag = (((a >> 8) & 0x00ff00ffu) * k + ((b >> 8) & 0x00ff00ffu) * w + 0x00800080u) >> 8;
  return (rb & 0x00ff00ffu) | ((ag & 0x00ff00ffu) << 8);
}

// The texels a filter reads round one point mixed: across the rows `top` and `bottom` (null:
// clear) by the column's tap `u`, then down by `down` out of 256; only the texels that weigh
// anything are read.
inline Uint32 mixAt(const Uint32* top, const Uint32* bottom, const Tap& u, unsigned down) {
  const auto texel = [](const Uint32* row, int i) { return row != nullptr && i >= 0 ? filterTexel(row[i]) : 0u; };
  const auto across = [&](const Uint32* row) {
    const Uint32 left = texel(row, u.i0);
    return u.w == 0 ? left : mixTwo(left, texel(row, u.i1), u.w);
  };
  const Uint32 high = across(top);
  return down == 0 ? high : mixTwo(high, across(bottom), down);
}

inline unsigned div255(unsigned v) { return (v + 1 + (v >> 8)) >> 8; }

// One texel put onto one pixel: the sums every other way of putting a run must match.
inline void put(Uint32& d, Uint32 t, const Blend& k) {
  const unsigned ta = t >> 24;
  if (ta == 0) return;
  const bool plain = !k.additive && k.a == 255 && k.r == 255 && k.g == 255 && k.b == 255;
  if (plain && ta == 255) {
    d = (((t >> 16) & 0xff) << k.dr) | (((t >> 8) & 0xff) << k.dg) | ((t & 0xff) << k.db) |
        (0xffu << k.da & k.alphaMask);
    return;
  }
  const unsigned alpha = div255(ta * k.a);
  if (alpha == 0) return;
  const unsigned sr = div255(((t >> 16) & 0xff) * k.r);
  const unsigned sg = div255(((t >> 8) & 0xff) * k.g);
  const unsigned sb = div255((t & 0xff) * k.b);
  const unsigned cr = (d >> k.dr) & 0xff, cg = (d >> k.dg) & 0xff, cb = (d >> k.db) & 0xff;
  unsigned nr, ng, nb, na = k.alphaMask != 0 ? (d >> k.da) & 0xff : 255;
  if (k.additive) {
    nr = std::min(255u, cr + div255(sr * alpha));
    ng = std::min(255u, cg + div255(sg * alpha));
    nb = std::min(255u, cb + div255(sb * alpha));
  } else {
    const unsigned keep = 255 - alpha;
    nr = div255(sr * alpha + cr * keep);
    ng = div255(sg * alpha + cg * keep);
    nb = div255(sb * alpha + cb * keep);
    na = alpha + div255(na * keep);
  }
  d = (nr << k.dr) | (ng << k.dg) | (nb << k.db) | ((na << k.da) & k.alphaMask);
}

// `n` texels put onto `n` pixels in a row; a clear texel leaves its pixel alone. `fast` takes
// the vector loop where this build and the frame's channel order have one: the same sums.
void putRow(Uint32* d, const Uint32* t, int n, const Blend& k, bool fast);

// The columns of a filtered run, worked out once for all of its rows: each column's taps, and
// for each four columns whether they read two neighbouring texels each, inside a row of
// `count` texels (so a row's texels can be read two at a time).
struct FilterColumns {
  void prepare(const Tap* columns, int n, int count);
  std::vector<Tap> taps;
  std::vector<int> firsts;            // per four columns: the left texel of each
  std::vector<unsigned char> inside;  // per four columns: 1 when all of them read inside
  std::vector<short> weights;         // per column: its tap's weight, four times over
};

// The texels of a filtered row: per column the two taps across, mixed down between the rows
// `top` and `bottom` (null: clear) by `down` out of 256. A clear texel counts as clear black,
// whatever colour it holds.
void mixRow(Uint32* out, const FilterColumns& columns, const Uint32* top, const Uint32* bottom,
            unsigned down, bool fast);

}  // namespace fw::pixel_rows
