/*
 * Draws and samples rows of 32-bit pixels. putRow lays texels over frame pixels as a Blend says,
 * and mixRow computes a smoothly scaled row from two source rows, using columns that
 * FilterColumns::prepare must have set up first. Both have a scalar loop and, where SSE2 is
 * available, a version that does four pixels at a time and leaves the remainder to the scalar
 * loop. The two versions have to agree, so a change to the arithmetic of one belongs in the other
 * too.
 */
#include "engine/PixelRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fw::pixel_rows {

namespace {

void putRowScalar(Uint32* d, const Uint32* t, int n, const Blend& k) {
  for (int i = 0; i < n; ++i) put(d[i], t[i], k);
}

void mixRowScalar(Uint32* out, const Tap* columns, int n, const Uint32* top, const Uint32* bottom,
                  unsigned down) {
  for (int x = 0; x < n; ++x) {
    const Tap& u = columns[x];
    // A column with both taps negative has no texel to read and comes out clear.
    out[x] = u.i0 < 0 && u.i1 < 0 ? 0u : mixAt(top, bottom, u, down);
  }
}

#if defined(__SSE2__)
// Four pixels at a time, each channel in a 16-bit lane: the very sums of the scalar loop
// (every product and sum fits 16 bits: at most 255 x 256 + 128).

inline __m128i div255x(__m128i v) {
  // Divides by 255, rounding down, without a division: 65025 gives (65025 + 1 + 254) >> 8 = 255,
  // and 254 gives 0.
  const __m128i one = _mm_set1_epi16(1);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
}

// Texels with a clear alpha made clear black.
inline __m128i filterTexels(__m128i t) {
  // Colour stored under a zero alpha would otherwise bleed into visible neighbours when texels are
  // mixed.
  const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(t, 24), _mm_setzero_si128());
  return _mm_andnot_si128(clear, t);
}

// (a * (256 - w) + b * w + 128) >> 8 per channel; w per pixel, repeated over its 4 lanes.
inline __m128i mixHalf(__m128i a, __m128i b, __m128i w) {
  // With a = 200, b = 100 and w = 64 the sum is 38400 + 6400 + 128, which shifts down to 175.
  const __m128i k = _mm_sub_epi16(_mm_set1_epi16(256), w);
  const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, k), _mm_mullo_epi16(b, w)),
                                    _mm_set1_epi16(128));
  return _mm_srli_epi16(sum, 8);
}

void mixRowSse2(Uint32* out, const FilterColumns& columns, const Uint32* top, const Uint32* bottom,
                unsigned down) {
  const int n = static_cast<int>(columns.taps.size());
  const Tap* taps = columns.taps.data();
  // A missing row or a negative index reads as a clear texel.
  const auto texel = [](const Uint32* row, int i) { return row != nullptr && i >= 0 ? row[i] : 0u; };
  const __m128i downW = _mm_set1_epi16(static_cast<short>(down));
  // Both rows there (or only the top one weighing anything): texels read two at a time.
  const bool rows = top != nullptr && (down == 0 || bottom != nullptr);
  // The left and right texels of four columns, each column's pair read at once.
  const auto pairs = [](const Uint32* row, const int* first, __m128i& left, __m128i& right) {
    // Loads eight bytes, that is texel first[j] and the one after it, so both must lie within the
    // row. The inside flags vouch for that.
    const auto two = [&](int j) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + first[j])); };
    const __m128i a = _mm_unpacklo_epi32(two(0), two(1));
    const __m128i b = _mm_unpacklo_epi32(two(2), two(3));
    left = filterTexels(_mm_unpacklo_epi64(a, b));
    right = filterTexels(_mm_unpackhi_epi64(a, b));
  };
  int x = 0;
  for (int q = 0; x + 4 <= n; x += 4, ++q) {
    const Tap* c = taps + x;
    // Each weight is stored four times, once per channel, so a group of four columns fills two
    // registers.
    const auto* w = reinterpret_cast<const __m128i*>(columns.weights.data() + 4 * x);
    const __m128i wLow = _mm_loadu_si128(w), wHigh = _mm_loadu_si128(w + 1);
    __m128i tl, tr, bl = _mm_setzero_si128(), br = _mm_setzero_si128();
    if (rows && columns.inside[static_cast<std::size_t>(q)] != 0) {
      const int* first = columns.firsts.data() + 4 * q;
      pairs(top, first, tl, tr);
      if (down != 0) pairs(bottom, first, bl, br);
    } else {
      const auto four = [&](const Uint32* row, bool right) {
        const auto at = [&](int j) {
          // A right tap of zero weight is not read at all, because its index need not be the left
          // one's neighbour.
          return static_cast<int>(right && c[j].w == 0 ? 0u : texel(row, right ? c[j].i1 : c[j].i0));
        };
        return filterTexels(_mm_setr_epi32(at(0), at(1), at(2), at(3)));
      };
      tl = four(top, false);
      tr = four(top, true);
      if (down != 0) bl = four(bottom, false), br = four(bottom, true);
    }
    // Across, then down, in 16-bit lanes throughout.
    const __m128i z = _mm_setzero_si128();
    __m128i lo = mixHalf(_mm_unpacklo_epi8(tl, z), _mm_unpacklo_epi8(tr, z), wLow);
    __m128i hi = mixHalf(_mm_unpackhi_epi8(tl, z), _mm_unpackhi_epi8(tr, z), wHigh);
    // With down at zero the bottom row counts for nothing and is never read, so it may be null.
    if (down != 0) {
      lo = mixHalf(lo, mixHalf(_mm_unpacklo_epi8(bl, z), _mm_unpacklo_epi8(br, z), wLow), downW);
      hi = mixHalf(hi, mixHalf(_mm_unpackhi_epi8(bl, z), _mm_unpackhi_epi8(br, z), wHigh), downW);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
  }
  mixRowScalar(out + x, taps + x, n - x, top, bottom, down);
}

// The frame's channels in a texel's order (blue, green, red in the low three bytes), or red
// and blue swapped; alpha, where kept, in the top byte.
bool vectorOrder(const Blend& k, bool& swapped) {
  // False makes putRow use the scalar loop, so any other channel layout still gets drawn, only
  // more slowly.
  if (k.dg != 8 || (k.alphaMask != 0 && (k.da != 24 || k.alphaMask != 0xff000000u))) return false;
  if (k.dr == 16 && k.db == 0) {
    swapped = false;
    return true;
  }
  if (k.dr == 0 && k.db == 16) {
    swapped = true;
    return true;
  }
  return false;
}

// Exchanges the lowest and third bytes and leaves the other two: 0x80102030 becomes 0x80302010.
inline __m128i swapRedBlue(__m128i t) {
  const __m128i ga = _mm_and_si128(t, _mm_set1_epi32(static_cast<int>(0xff00ff00u)));
  const __m128i r = _mm_and_si128(_mm_srli_epi32(t, 16), _mm_set1_epi32(0xff));
  const __m128i b = _mm_slli_epi32(_mm_and_si128(t, _mm_set1_epi32(0xff)), 16);
  return _mm_or_si128(ga, _mm_or_si128(r, b));
}

// Two pixels' lanes: the texel's (tinted) over the frame's.
inline __m128i putHalf(__m128i s, __m128i c, __m128i tint, bool additive) {
  const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  const __m128i m = div255x(_mm_mullo_epi16(s, tint));  // tinted channels; faded alpha
  // Copies each pixel's alpha lane over all four of its lanes, so that it can multiply every
  // channel.
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xff), 0xff);
  if (additive) {
    // Adds the colour weighted by alpha, stopping at 255, and leaves the frame's alpha as it was.
    const __m128i sum = _mm_min_epi16(_mm_add_epi16(c, div255x(_mm_mullo_epi16(m, alpha))),
                                      _mm_set1_epi16(255));
    return _mm_or_si128(_mm_andnot_si128(alphaLane, sum), _mm_and_si128(alphaLane, c));
  }
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
  const __m128i kept = _mm_mullo_epi16(c, keep);
  // A channel of 200 at alpha 128 over 100 gives (25600 + 12700) / 255 = 150. The weights add up
  // to 255, so the sum never exceeds 65025 and fits its lane.
  const __m128i colour = div255x(_mm_add_epi16(_mm_mullo_epi16(m, alpha), kept));
  const __m128i over = _mm_add_epi16(alpha, div255x(kept));
  return _mm_or_si128(_mm_andnot_si128(alphaLane, colour), _mm_and_si128(alphaLane, over));
}

bool putRowSse2(Uint32* d, const Uint32* t, int n, const Blend& k) {
  bool swapped = false;
  if (!vectorOrder(k, swapped)) return false;
  // With no tint, fade or addition, opaque texels simply replace the frame's pixels, which allows
  // the shortcut in the loop.
  const bool plain = !k.additive && k.a == 255 && k.r == 255 && k.g == 255 && k.b == 255;
  const auto lane = [](unsigned v) { return static_cast<short>(v); };
  // The tint follows the frame's channel order, since the texels are swapped into that order
  // before blending.
  const short c0 = lane(swapped ? k.r : k.b), c2 = lane(swapped ? k.b : k.r);
  const __m128i tint = _mm_setr_epi16(c0, lane(k.g), c2, lane(k.a), c0, lane(k.g), c2, lane(k.a));
  const __m128i fade = _mm_set1_epi32(static_cast<int>(k.a));
  // Clears the top byte of blended pixels when the frame keeps no alpha.
  const __m128i kept = _mm_set1_epi32(static_cast<int>(k.alphaMask | 0x00ffffffu));
  const __m128i opaqueAlpha = _mm_set1_epi32(static_cast<int>(k.alphaMask));
  const __m128i full = _mm_set1_epi32(255);
  const __m128i z = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i ta = _mm_srli_epi32(tv, 24);
    // Each texel's faded alpha (its 32-bit lane's low half): none leaves the pixel alone.
    const __m128i alpha = div255x(_mm_mullo_epi16(ta, fade));
    const __m128i skip = _mm_cmpeq_epi32(alpha, z);
    const int skipped = _mm_movemask_epi8(skip);
    // Four invisible texels need neither a read nor a write of the frame.
    if (skipped == 0xffff) continue;
    if (swapped) tv = swapRedBlue(tv);
    __m128i* at = reinterpret_cast<__m128i*>(d + i);
    const __m128i dv = _mm_loadu_si128(at);
    __m128i res;
    if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(ta, full)) == 0xffff) {
      res = _mm_or_si128(_mm_and_si128(tv, _mm_set1_epi32(0x00ffffff)), opaqueAlpha);
    } else {
      const __m128i lo = putHalf(_mm_unpacklo_epi8(tv, z), _mm_unpacklo_epi8(dv, z), tint, k.additive);
      const __m128i hi = putHalf(_mm_unpackhi_epi8(tv, z), _mm_unpackhi_epi8(dv, z), tint, k.additive);
      res = _mm_and_si128(_mm_packus_epi16(lo, hi), kept);
    }
    // Pixels under an invisible texel get back their exact old bits, including a top byte that the
    // mask would have cleared.
    if (skipped != 0) res = _mm_or_si128(_mm_andnot_si128(skip, res), _mm_and_si128(skip, dv));
    _mm_storeu_si128(at, res);
  }
  putRowScalar(d + i, t + i, n - i, k);
  return true;
}
#endif

}  // namespace

void putRow(Uint32* d, const Uint32* t, int n, const Blend& k, bool fast) {
#if defined(__SSE2__)
  // A refusal comes before anything is written, so the scalar loop can start from the first pixel.
  if (fast && putRowSse2(d, t, n, k)) return;
#else
  (void)fast;
#endif
  putRowScalar(d, t, n, k);
}

// Lays the taps out for the vector loop. Weights cover every column, but firsts and inside only
// whole groups of four: 10 columns give 40 weights, 8 firsts and 2 flags.
void FilterColumns::prepare(const Tap* columns, int n, int count) {
  taps.assign(columns, columns + n);
  firsts.resize(static_cast<std::size_t>(n / 4 * 4));
  inside.resize(static_cast<std::size_t>(n / 4));
  weights.resize(static_cast<std::size_t>(n) * 4);
  for (int x = 0; x < n; ++x) {
    std::fill_n(weights.begin() + 4 * x, 4, static_cast<short>(columns[x].w));
  }
  for (int q = 0; q < n / 4; ++q) {
    bool all = true;
    for (int j = 0; j < 4; ++j) {
      const Tap& t = columns[4 * q + j];
      firsts[static_cast<std::size_t>(4 * q + j)] = t.i0;
      // A group may use paired loads only if each left tap and the texel after it exist. In a row
      // of 8 texels a left tap of 7 fails, even at zero weight, as the load would run past the
      // end.
      all = all && t.i0 >= 0 && t.i0 + 1 < count && (t.w == 0 || t.i1 == t.i0 + 1);
    }
    inside[static_cast<std::size_t>(q)] = all ? 1 : 0;
  }
}

void mixRow(Uint32* out, const FilterColumns& columns, const Uint32* top, const Uint32* bottom,
            unsigned down, bool fast) {
#if defined(__SSE2__)
  if (fast) return mixRowSse2(out, columns, top, bottom, down);
#else
  (void)fast;
#endif
  mixRowScalar(out, columns.taps.data(), static_cast<int>(columns.taps.size()), top, bottom, down);
}

}  // namespace fw::pixel_rows
