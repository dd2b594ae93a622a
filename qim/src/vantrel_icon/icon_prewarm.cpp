/*
 * Keeps a mutex-guarded queue of icons to rasterise early and works it off one request at a time.
 * Each goes through icon_prepare_image, whose returned image is dropped here because the icon's
 * cache holds it.
 */
#include "vantrel_icon/icon_prewarm.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>
#include <thread>

namespace qim::vantrel_icon {
namespace {

struct PrewarmRequest {
  const IconSource* icon;
  float width;
  float height;
};

struct Queue {
  std::mutex mutex;
  std::deque<PrewarmRequest> requests;
};

Queue& queue() {
  // Never destroyed: the prewarm worker may still look at the queue while
  // the program's statics go.
  static Queue* q = new Queue;
  return *q;
}

}  // namespace

void icon_prewarm_enqueue(const IconSource& icon) {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  q.requests.push_back({&icon, 24.0f, 24.0f});
}

void icon_prewarm_clear() {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  q.requests.clear();
}

std::uint32_t icon_prewarm_pixels(float logical, float scale_factor) {
  // At scale 1.5 a side of 24 gives 36 pixels; scales below 0.1 count as 0.1.
  const double px = std::round(double(std::max(logical, 0.0f)) * double(std::max(scale_factor, 0.1f)));
  return std::uint32_t(std::clamp(px, 1.0, double(UINT32_MAX)));
}

Result<void> icon_prewarm_drain(float scale_factor, unsigned pause_ms) {
  Queue& q = queue();
  for (;;) {
    PrewarmRequest request;
    {
      // The lock covers only taking the request, so other threads can queue or clear during the
      // drawing and the pause.
      std::lock_guard lock(q.mutex);
      if (q.requests.empty()) return {};
      request = q.requests.front();
      q.requests.pop_front();
    }
    const auto w = icon_prewarm_pixels(request.width, scale_factor);
    const auto h = icon_prewarm_pixels(request.height, scale_factor);
    auto image = icon_prepare_image(*request.icon, icon_size(w, h));
    // The failed request is already off the queue, so a later drain continues after it.
    if (!image) return tl::unexpected(image.error());
    if (pause_ms) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
  }
}

}  // namespace qim::vantrel_icon
