/*
 * Measures what frames cost in processor time, wall time and loading, and sums up a run as
 * key=value lines in a text file. A Clock notes its starting times when made, and done() subtracts
 * them from the current ones to fill a Frame, adding figures from the texture cache. write()
 * reduces the recorded frames to medians, 99th percentiles and worst values, then groups them by
 * screen, and last lists slow frames singly.
 */
#include "engine/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iostream>
#include <numeric>

#include "engine/ProgramName.h"
#include "engine/Texture.h"

namespace fw {

namespace {

double cpuMillis(clockid_t clock) {
  // Starting from zero means that a clock that cannot be read gives 0 ms. Otherwise 2 s and
  // 500000000 ns give 2500 ms.
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Spread {
  double median = 0;
  double p99 = 0;
  double worst = 0;
};

// Takes the values by copy because it sorts them. Of 200 sorted values the median is at index 100,
// the 99th percentile at 198 and the worst at 199. With an even count the median is the upper of
// the middle two, and up to 100 values the 99th percentile is the worst value itself.
Spread spreadOf(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back()};
}

template <class F>
std::vector<double> column(const std::vector<FrameStats::Frame>& frames, F field) {
  std::vector<double> out;
  out.reserve(frames.size());
  for (const FrameStats::Frame& f : frames) out.push_back(field(f));
  return out;
}

// A 60 Hz frame's budget.
constexpr double kFrameBudgetMs = 16.7;

// The worst of each screen's frames; a screen shown several times counts as one.
struct SceneFigures {
  std::string label;
  std::size_t frames = 0;
  std::size_t overBudgetWall = 0;
  double wallMsWorst = 0;
  std::size_t textureBytesMax = 0;
  double loadMsWorst = 0;
  double cpuMsWorst = 0;
  long decodedWhenDrawn = 0;
};

std::string sceneLabel(const FrameStats::Frame& f) {
  // Fades are kept apart from the screen they lead to: a scene named Menu can yield both fade.Menu
  // and scene.Menu.
  return (f.fading ? "fade." : "scene.") + (f.scene.empty() ? std::string("none") : f.scene);
}

std::vector<SceneFigures> figuresByScene(const std::vector<FrameStats::Frame>& frames) {
  std::vector<SceneFigures> out;
  for (const FrameStats::Frame& f : frames) {
    const std::string label = sceneLabel(f);
    // A linear search in a vector keeps the screens in the order they were first shown, which is
    // also their order in the file.
    auto it = std::find_if(out.begin(), out.end(),
                           [&](const SceneFigures& s) { return s.label == label; });
    // Inserting may move the elements, so the iterator is taken anew from insert().
    if (it == out.end()) it = out.insert(out.end(), SceneFigures{label});
    ++it->frames;
    if (f.wallMs > kFrameBudgetMs) ++it->overBudgetWall;
    it->wallMsWorst = std::max(it->wallMsWorst, f.wallMs);
    it->textureBytesMax = std::max(it->textureBytesMax, f.textureBytes);
    it->loadMsWorst = std::max(it->loadMsWorst, f.loadMs);
    it->cpuMsWorst = std::max(it->cpuMsWorst, f.cpuMs);
    // A total over the screen's frames, unlike the worst values above.
    it->decodedWhenDrawn += f.decodedWhenDrawn;
  }
  return out;
}

// Fixed during static initialisation. The steady clock ignores changes to the system time, so
// differences between two readings never come out negative.
const auto kProgramStart = std::chrono::steady_clock::now();

}  // namespace

double FrameStats::msSinceStart() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                   kProgramStart)
      .count();
}

double FrameStats::processCpuMs() {
  // Adds up all threads of the process, so a frame's figure can exceed its wall time when several
  // work at once.
  return cpuMillis(CLOCK_PROCESS_CPUTIME_ID);
}

double FrameStats::threadCpuMs() {
  // Counts the calling thread only, so a Clock must be made and finished on the same thread for
  // its thread time to mean anything.
  return cpuMillis(CLOCK_THREAD_CPUTIME_ID);
}

bool FrameStats::write(const std::filesystem::path& file, std::size_t textureBytes,
                       std::size_t textureBytesPeak,
                       const std::vector<std::pair<std::string, std::string>>& extra) const {
  // Opening the file discards what an earlier run left in it.
  std::ofstream out(file);
  if (!out) {
    std::cerr << programName() << ": cannot write the frame figures to " << file.string() << '\n';
    return false;
  }
  const auto cpu = column(frames_, [](const Frame& f) { return f.cpuMs; });
  const Spread c = spreadOf(cpu);
  const Spread t = spreadOf(column(frames_, [](const Frame& f) { return f.threadMs; }));
  const Spread b = spreadOf(column(frames_, [](const Frame& f) { return f.blendedScreens; }));
  const Spread l = spreadOf(column(frames_, [](const Frame& f) { return f.loadMs; }));
  const auto wall = column(frames_, [](const Frame& f) { return f.wallMs; });
  const Spread w = spreadOf(wall);
  const auto overBudget = [](const std::vector<double>& ms) {
    // Strictly over: a frame of exactly 16.7 ms is within budget.
    return std::count_if(ms.begin(), ms.end(), [](double v) { return v > kFrameBudgetMs; });
  };
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // With no frames recorded the spreads stay zero, and this block still writes all its keys.
  out << "frames=" << frames_.size() << '\n'
      << "cpu_ms_median=" << c.median << '\n'
      << "cpu_ms_p99=" << c.p99 << '\n'
      << "cpu_ms_worst=" << c.worst << '\n'
      << "main_thread_ms_median=" << t.median << '\n'
      << "main_thread_ms_p99=" << t.p99 << '\n'
      << "main_thread_ms_worst=" << t.worst << '\n'
      << "frames_over_16_7ms=" << overBudget(cpu) << '\n'
      << "wall_ms_median=" << w.median << '\n'
      << "wall_ms_p99=" << w.p99 << '\n'
      << "wall_ms_worst=" << w.worst << '\n'
      << "frames_over_16_7ms_wall=" << overBudget(wall) << '\n'
      << "blended_screens_median=" << b.median << '\n'
      << "blended_screens_max=" << b.worst << '\n'
      << "texture_bytes=" << textureBytes << '\n'
      << "texture_bytes_peak=" << textureBytesPeak << '\n'
      << "load_ms_worst_frame=" << l.worst << '\n'
      << "peak_rss_kb=" << usage.ru_maxrss << '\n'
      << "decoded_when_drawn="
      << std::accumulate(frames_.begin(), frames_.end(), 0L,
                         [](long n, const Frame& f) { return n + f.decodedWhenDrawn; })
      << '\n';
  for (const SceneFigures& s : figuresByScene(frames_)) {
    out << s.label << ".frames=" << s.frames << '\n'
        << s.label << ".texture_bytes_max=" << s.textureBytesMax << '\n'
        << s.label << ".load_ms_worst=" << s.loadMsWorst << '\n'
        << s.label << ".cpu_ms_worst=" << s.cpuMsWorst << '\n'
        << s.label << ".wall_ms_worst=" << s.wallMsWorst << '\n'
        << s.label << ".frames_over_16_7ms_wall=" << s.overBudgetWall << '\n'
        << s.label << ".decoded_when_drawn=" << s.decodedWhenDrawn << '\n';
  }
  // Which frames went over, and where their time went: "slow.SCREEN.FRAME.KEY=".
  std::size_t listed = 0;
  // Lists the first slow frames in the order they ran, not the slowest ones, and stops at
  // kSlowFramesListed to bound the file's length.
  for (std::size_t i = 0; i < frames_.size() && listed < kSlowFramesListed; ++i) {
    const Frame& f = frames_[i];
    if (!(f.wallMs > kFrameBudgetMs)) continue;
    ++listed;
    // Frames are numbered from 1: the third frame of the run, on a scene named Menu, gives keys
    // such as slow.scene.Menu.3.wall_ms.
    const std::string at = "slow." + sceneLabel(f) + "." + std::to_string(i + 1) + ".";
    out << at << "wall_ms=" << f.wallMs << '\n'
        << at << "steps=" << f.steps << '\n'
        << at << "step_ms=" << f.stepMs << '\n'
        << at << "draw_ms=" << f.drawMs << '\n'
        << at << "spare_ms=" << f.spareMs << '\n'
        << at << "load_ms=" << f.loadMs << '\n'
        << at << "decoded_when_drawn=" << f.decodedWhenDrawn << '\n'
        << at << "main_thread_ms=" << f.threadMs << '\n'
        << at << "cpu_ms=" << f.cpuMs << '\n';
  }
  // Pairs are written as given, so a key must not contain an equals sign or a line break.
  for (const auto& [key, value] : extra) out << key << '=' << value << '\n';
  // A failed write leaves its mark on the stream, so one test here reports failures met on the
  // way.
  return static_cast<bool>(out);
}

FrameStats::Clock::Clock()
    : cpu0_(processCpuMs()), thread0_(threadCpuMs()), wall0_(msSinceStart()) {}

FrameStats::Frame FrameStats::Clock::done(TextureCache& textures, double blendedScreens,
                                          std::string scene, bool fading) const {
  Frame f;
  // The clocks are read before the cache is asked for its figures, so gathering those does not
  // count towards the frame.
  f.cpuMs = processCpuMs() - cpu0_;
  f.threadMs = threadCpuMs() - thread0_;
  f.wallMs = msSinceStart() - wall0_;
  f.blendedScreens = blendedScreens;
  f.loadMs = textures.takeLoadMs();
  f.decodedWhenDrawn = static_cast<int>(textures.takeDecodedWhenDrawn().size());
  f.textureBytes = textures.bytesHeld();
  f.scene = std::move(scene);
  f.fading = fading;
  return f;
}

}  // namespace fw
