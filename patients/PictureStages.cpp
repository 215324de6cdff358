#include "patients/PictureStages.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

#include "patients/SceneParts.h"

namespace patient {

namespace {

// The picture of each node a row builds, with the node's index in its member.
std::vector<std::pair<int, std::string>> rowPictures(const NodeRow& row) {
  std::vector<std::pair<int, std::string>> out;
  if (row.picture == nullptr || *row.picture == '\0') return out;
  if (row.numbers.empty()) {
    out.emplace_back(row.index >= 0 ? row.index : 0, row.picture);
    return out;
  }
  for (std::size_t i = 0; i < row.numbers.size(); ++i) {
    out.emplace_back(row.index >= 0 ? row.index : static_cast<int>(i),
                     formatted(row.picture, row.numbers[i]));
  }
  return out;
}

}  // namespace

PictureStages::PictureStages(const PatientData& data, const std::vector<std::string>& pictures)
    : data_(data), steps_(static_cast<int>(data.steps.size())), all_(pictures) {
  std::sort(all_.begin(), all_.end());
  all_.erase(std::unique(all_.begin(), all_.end()), all_.end());
  shows_.resize(static_cast<std::size_t>(steps_) + 2);
  ahead_.resize(shows_.size());
  std::set<std::string> grouped;
  std::set<std::string> everywhere;  // shown by a node of no group
  const auto group = [&](const std::string& picture, int first, int until, bool ahead = true) {
    grouped.insert(picture);
    if (first >= 0) showIn(picture, first, until, ahead);
  };

  // The stages a tool shows in: its own step and the step it lies waiting in; the last tool
  // also on its way back.
  const auto toolStages = [&](const ToolRow& t) {
    std::vector<int> stages;
    if (const int s = ofStep(t.own); s >= 0) stages.push_back(s);
    if (const int s = t.lyingStep != 0 ? ofStep(t.lyingStep) : -1; s >= 0) stages.push_back(s);
    if (t.next == kEnd) stages.push_back(finishing());
    return stages;
  };
  const ToolRow* xrayTool = nullptr;
  for (const ToolRow& t : data.tools) {
    if (t.found == Found::XrayWindow) xrayTool = &t;
  }
  const int xrayStage = xrayTool ? ofStep(xrayTool->own) : -1;
  // The tray's pages: from the goal that turns a page in to the stage after the goal that
  // turns it out (the tool comes back to its icon then).
  const auto pageStages = [&](int page) {
    int in = page == 1 ? 0 : -1, out = finishing();
    for (const ToolRow& t : data.tools) {
      if (t.pageIn == page) in = ofStep(t.own);
      if (t.pageOut == page && ofStep(t.own) >= 0) out = std::min(ofStep(t.own) + 1, finishing());
    }
    return std::pair{in, out};
  };

  // The close-up's targets show until their tool is done with them (or to the end, when it
  // leaves a trace); what a tool reveals shows from then on; a dish shows until its tool is
  // done.
  std::map<Member, std::pair<int, int>> span;
  const auto until = [&](Member m, int stage) {
    if (m == Member::none) return;
    auto& s = span.try_emplace(m, 0, stage).first->second;
    s.second = std::max(s.second, stage);
  };
  for (const ToolRow& t : data.tools) {
    const int s = std::max(ofStep(t.own), t.lyingStep != 0 ? ofStep(t.lyingStep) : -1);
    if (s < 0) continue;
    until(t.targets, t.leavesTrace ? finishing() : s);
    until(t.dropInto, s);
    until(t.dropShows, s);
  }
  for (const ToolRow& t : data.tools) {
    const int s = ofStep(t.own);
    if (s < 0 || t.reveals == Member::none) continue;
    auto& r = span.try_emplace(t.reveals, s, finishing()).first->second;
    r.first = std::max(r.first, s);
  }
  const auto spanOf = [&](Member m) {
    const auto it = span.find(m);
    return it != span.end() ? it->second : std::pair{0, finishing()};
  };

  for (const NodeRow& row : data.build) {
    if (row.make == Make::Particle || row.make == Make::Hud || row.make == Make::XrayWindow ||
        row.make == Make::Layer) {
      continue;
    }
    for (const auto& [index, picture] : rowPictures(row)) {
      const bool popupPart = row.parent == Parent::Popup || row.member == Member::popupIcons ||
                             row.member == Member::dimBackground;
      if (row.member == Member::overviewChair || row.member == Member::overviewPatient) {
        // An overview that is never made visible is never decoded ahead.
        group(picture, -1, -1);
        if (row.visible) {
          showIn(picture, 0);
          showIn(picture, finishing(), end());
        }
      } else if (row.parent == Parent::Mouth || row.parent == Parent::SpikeTray ||
                 row.member == Member::spikeTray) {
        const auto [from, to] = spanOf(row.member);
        group(picture, from, to);
      } else if (popupPart && xrayStage >= 0) {
        // The popup opens once the X-ray has found the wound, well into the X-ray's step:
        // decoded as that step begins.
        group(picture, xrayStage, finishing(), false);
      } else if (row.member == Member::trayIcons) {
        int page = 0;
        for (std::size_t p = 0; p < data.trayPages.size() && page == 0; ++p) {
          const auto& icons = data.trayPages[p];
          if (std::find(icons.begin(), icons.end(), index + 1) != icons.end()) {
            page = static_cast<int>(p) + 1;
          }
        }
        const auto [in, out] = page > 0 ? pageStages(page) : std::pair{-1, -1};
        if (in < 0 || out < 0) {
          everywhere.insert(picture);
        } else {
          group(picture, in, out);
        }
      } else if (row.member == Member::handTools || row.member == Member::popupHandTools ||
                 row.parent == Parent::HandTool) {
        const bool popupHand = row.member == Member::popupHandTools;
        const int hand = row.parent == Parent::HandTool ? row.parentIndex : index;
        bool used = false;
        for (const ToolRow& t : data.tools) {
          if (t.popup != popupHand || t.tool - 1 != hand) continue;
          const std::vector<int> stages = toolStages(t);
          if (stages.empty()) continue;
          used = true;
          for (int s : stages) group(picture, s, s);
        }
        if (!used) everywhere.insert(picture);
      } else {
        everywhere.insert(picture);
      }
    }
  }

  // What the tools show besides their nodes' first pictures.
  for (const ToolRow& t : data.tools) {
    std::vector<std::string> names;
    const auto add = [&](const char* name) {
      if (name == nullptr || *name == '\0') return;
      for (std::string& f : filesOf(name)) names.push_back(std::move(f));
    };
    const auto addFrames = [&](const Frames& f) {
      if (f.picture == nullptr) return;
      for (int i = f.first; i <= f.last; ++i) names.push_back(formatted(f.picture, i));
    };
    addFrames(t.pickFrames);
    for (const FindStep& s : t.sequence) addFrames(s.frames);
    for (const char* p : {t.inUseIcon, t.holdingPicture, t.emptyPicture, t.placedPicture,
                          t.restPicture, t.wornPicture}) {
      add(p);
    }
    const std::vector<int> stages = toolStages(t);
    // The frames it shows as it is picked up are decoded a step ahead, what it shows at
    // work as its step is armed.
    std::set<std::string> first;
    if (t.pickFrames.picture != nullptr) {
      for (int i = t.pickFrames.first; i <= t.pickFrames.last; ++i) {
        first.insert(formatted(t.pickFrames.picture, i));
      }
    }
    if (t.inUseIcon != nullptr) first.insert(t.inUseIcon);
    for (const std::string& n : names) {
      if (stages.empty()) everywhere.insert(n);
      for (int s : stages) group(n, s, s, first.count(n) != 0);
    }
  }
  if (data.treatedPatient != nullptr && *data.treatedPatient != '\0') {
    group(data.treatedPatient, finishing(), end());
  }
  if (data.xray && data.xray->picture != nullptr) group(data.xray->picture, xrayStage, xrayStage);

  for (const std::string& p : all_) {
    if (grouped.count(p) == 0 || everywhere.count(p) != 0) always_.insert(p);
  }
  for (const std::string& p : everywhere) always_.insert(p);
}

void PictureStages::showIn(const std::string& picture, int first, int last, bool ahead) {
  for (int s = std::max(0, first); s <= last && s <= end(); ++s) {
    shows_[static_cast<std::size_t>(s)].insert(picture);
  }
  // Within the span it is held anyway: only its first stage needs it ahead.
  if (ahead && first >= 0 && first <= end()) ahead_[static_cast<std::size_t>(first)].insert(picture);
}

std::vector<std::string> PictureStages::filesOf(const char* name) const {
  const std::string_view n(name);
  const std::size_t at = n.find("%d");
  if (at == std::string_view::npos) return {std::string(n)};
  const std::string_view before = n.substr(0, at), after = n.substr(at + 2);
  std::vector<std::string> out;
  for (const std::string& f : all_) {
    const std::string_view v(f);
    if (v.size() <= before.size() + after.size() || !v.starts_with(before) || !v.ends_with(after)) {
      continue;
    }
    const std::string_view digits = v.substr(before.size(), v.size() - before.size() - after.size());
    if (std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      out.push_back(f);
    }
  }
  return out;
}

int PictureStages::ofStep(int step) const {
  for (int i = 0; i < steps_; ++i) {
    if (data_.steps[static_cast<std::size_t>(i)].step == step) return i;
  }
  return -1;
}

std::vector<std::string> PictureStages::held(int stage) const {
  if (stage < 0 || stage > end()) return all_;
  std::set<std::string> out = always_;
  const auto& now = shows_[static_cast<std::size_t>(stage)];
  out.insert(now.begin(), now.end());
  // What the next stage shows first is decoded now; the end's pictures only once the last goal
  // is reached, when the treatment's own pictures start to go.
  if (stage + 1 < finishing()) {
    const auto& next = ahead_[static_cast<std::size_t>(stage) + 1];
    out.insert(next.begin(), next.end());
  }
  return {out.begin(), out.end()};
}

}  // namespace patient
