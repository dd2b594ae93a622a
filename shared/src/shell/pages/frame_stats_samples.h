#pragma once
// The samples the render statistics panel draws: the latest one and a ring
// of the last 48, taken only on frames in which the panel shows.

#include <cstddef>
#include <deque>

namespace qim_app_shared::shell::pages {

struct FrameStatsSample {
  float fps = 0, average = 0, max = 0, min = 0, frame_time_ms = 0;
  bool operator==(const FrameStatsSample&) const = default;
};

struct FrameStatsSamples {
  static constexpr std::size_t kMaxSamples = 48;
  FrameStatsSample latest;
  std::deque<FrameStatsSample> samples;

  /// Adds one frame's statistics; without a measured rate the frame time
  /// gives it (none: 0).
  void add(float fps, float average, float max, float min, float frame_time_ms);
};

}  // namespace qim_app_shared::shell::pages
