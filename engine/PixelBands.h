#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fw {

// A frame's rows split into horizontal bands, each drawn by a thread of its own: the caller
// takes the first band, a thread kept for the purpose each of the others. Each band's pixels
// are written by one thread only, so the bands need no locks between them.
class PixelBands {
 public:
  // `bands` is held to 1..kMostBands; where threads cannot be made there is one band.
  explicit PixelBands(int bands);
  ~PixelBands();
  PixelBands(const PixelBands&) = delete;
  PixelBands& operator=(const PixelBands&) = delete;

  static constexpr int kMostBands = 4;
  // Bands worth having on this machine: one per core, two to four.
  static int forThisMachine();

  int count() const { return count_; }
  // The rows [first, end) of band `band` of a frame `height` rows tall.
  static void rows(int band, int count, int height, int& first, int& end);
  // Runs `job(band)` for every band at once and returns when every one is done.
  void run(const std::function<void(int)>& job);

 private:
  void serve(int band);
  int count_ = 1;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  const std::function<void(int)>* job_ = nullptr;
  unsigned long long round_ = 0;
  int busy_ = 0;
  bool stopping_ = false;
};

}  // namespace fw
