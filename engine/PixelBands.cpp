/*
 * Runs a job once per band, with the calling thread taking band 0 and kept threads the others. run
 * publishes the job under the mutex, raises round_ and wakes the workers; the last to finish wakes
 * run again. Only a pointer to the job is shared, so run has to wait for busy_ to reach zero.
 */
#include "engine/PixelBands.h"

#include <algorithm>
#include <system_error>

namespace fw {

int PixelBands::forThisMachine() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 1;
#else
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, kMostBands);
#endif
}

PixelBands::PixelBands(int bands) {
  const int wanted = std::clamp(bands, 1, kMostBands);
  for (int band = 1; band < wanted; ++band) {
    try {
      threads_.emplace_back([this, band] { serve(band); });
    } catch (const std::system_error&) {
      // No more threads: the bands made so far do the work.
      break;
    }
  }
  count_ = static_cast<int>(threads_.size()) + 1;
}

PixelBands::~PixelBands() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& t : threads_) t.join();
}

// Multiplying before dividing makes neighbouring bands meet exactly: 10 rows in 4 bands split at
// 0, 2, 5, 7 and 10.
void PixelBands::rows(int band, int count, int height, int& first, int& end) {
  const long h = std::max(height, 0);
  first = static_cast<int>(h * band / count);
  end = static_cast<int>(h * (band + 1) / count);
}

void PixelBands::run(const std::function<void(int)>& job) {
  if (count_ == 1) return job(0);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    busy_ = count_ - 1;
    ++round_;
  }
  start_.notify_all();
  job(0);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return busy_ == 0; });
  job_ = nullptr;
}

void PixelBands::serve(int band) {
  unsigned long long seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Comparing rounds keeps a worker from repeating a job or missing a wake-up sent before it
    // waited.
    start_.wait(lock, [&] { return stopping_ || round_ != seen; });
    if (stopping_) return;
    seen = round_;
    const std::function<void(int)>* job = job_;
    lock.unlock();
    (*job)(band);
    lock.lock();
    if (--busy_ == 0) done_.notify_one();
  }
}

}  // namespace fw
