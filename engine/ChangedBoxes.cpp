#include "engine/ChangedBoxes.h"

#include <algorithm>
#include <cstddef>

namespace fw {

namespace {

PixelArea joined(const PixelArea& a, const PixelArea& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelArea common(const PixelArea& a, const PixelArea& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Two boxes are drawn as one when that adds no more than this many pixels: a box more costs
// every item of the frame a look at it.
constexpr long kJoinSlack = 48 * 48;
// Past this many boxes, the two that waste least joined are joined.
constexpr std::size_t kMostBoxes = 12;

}  // namespace

std::vector<PixelArea> ChangedBoxes::changedBetween(const std::vector<Item>& last,
                                                    const std::vector<Item>& now) {
  // What both start and end with is the same; the rest is matched by its longest common
  // run (in order), and whatever is left on either side changed.
  std::size_t head = 0;
  while (head < last.size() && head < now.size() && last[head] == now[head]) ++head;
  std::size_t tail = 0;
  while (tail < last.size() - head && tail < now.size() - head &&
         last[last.size() - 1 - tail] == now[now.size() - 1 - tail]) {
    ++tail;
  }
  const std::size_t n = last.size() - head - tail;
  const std::size_t m = now.size() - head - tail;
  std::vector<PixelArea> out;
  if (n == 0 || m == 0) {
    for (std::size_t i = 0; i < n; ++i) out.push_back(last[head + i].box);
    for (std::size_t j = 0; j < m; ++j) out.push_back(now[head + j].box);
    return out;
  }
  // runs[i][j]: the longest common run of last[i..] and now[j..] (of the middle parts).
  std::vector<unsigned> runs((n + 1) * (m + 1), 0);
  const auto at = [&](std::size_t i, std::size_t j) -> unsigned& { return runs[i * (m + 1) + j]; };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      at(i, j) = last[head + i] == now[head + j] ? at(i + 1, j + 1) + 1
                                                 : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  std::size_t i = 0, j = 0;
  while (i < n && j < m) {
    if (last[head + i] == now[head + j]) {
      ++i, ++j;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      out.push_back(last[head + i++].box);
    } else {
      out.push_back(now[head + j++].box);
    }
  }
  for (; i < n; ++i) out.push_back(last[head + i].box);
  for (; j < m; ++j) out.push_back(now[head + j].box);
  return out;
}

std::vector<PixelArea> ChangedBoxes::cover(std::vector<PixelArea> boxes, const PixelArea& frame) {
  for (PixelArea& b : boxes) b = common(b, frame);
  boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const PixelArea& b) { return b.empty(); }),
              boxes.end());
  // Boxes that overlap or lie close are joined while that adds little.
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = 0; i < boxes.size() && !again; ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const PixelArea u = joined(boxes[i], boxes[j]);
        const long both = boxes[i].area() + boxes[j].area() - common(boxes[i], boxes[j]).area();
        if (u.area() - both <= kJoinSlack) {
          boxes[i] = u;
          boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
          again = true;
          break;
        }
      }
    }
  }
  while (boxes.size() > kMostBoxes) {
    std::size_t bi = 0, bj = 1;
    long least = -1;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const long waste = joined(boxes[i], boxes[j]).area() - boxes[i].area() - boxes[j].area();
        if (least < 0 || waste < least) least = waste, bi = i, bj = j;
      }
    }
    boxes[bi] = joined(boxes[bi], boxes[bj]);
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
  }
  // What is left may still overlap: cut into rows of boxes between every top and bottom edge,
  // each row's runs across joined, and runs of the same columns in rows one under the other
  // made one box again.
  std::vector<int> edges;
  for (const PixelArea& b : boxes) edges.push_back(b.y0), edges.push_back(b.y1);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<PixelArea> out;
  std::vector<std::size_t> open;  // boxes of `out` that reach the row above
  for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
    const int ya = edges[e], yb = edges[e + 1];
    std::vector<std::pair<int, int>> runs;
    for (const PixelArea& b : boxes) {
      if (b.y0 <= ya && b.y1 >= yb) runs.emplace_back(b.x0, b.x1);
    }
    std::sort(runs.begin(), runs.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& r : runs) {
      if (!merged.empty() && r.first <= merged.back().second) {
        merged.back().second = std::max(merged.back().second, r.second);
      } else {
        merged.push_back(r);
      }
    }
    std::vector<std::size_t> next;
    for (const auto& run : merged) {
      const int x0 = run.first, x1 = run.second;
      const auto same = std::find_if(open.begin(), open.end(), [&](std::size_t k) {
        return out[k].x0 == x0 && out[k].x1 == x1 && out[k].y1 == ya;
      });
      if (same != open.end()) {
        out[*same].y1 = yb;
        next.push_back(*same);
      } else {
        out.push_back({x0, ya, x1, yb});
        next.push_back(out.size() - 1);
      }
    }
    open.swap(next);
  }
  return out;
}

}  // namespace fw
