/*
 * Keeps one frame's statistics both as the latest sample and at the end of a bounded queue.
 */
#include "shell/pages/frame_stats_samples.h"

namespace qim_app_shared::shell::pages {

void FrameStatsSamples::add(float fps, float average, float max, float min, float frame_time_ms) {
  // A 20 ms frame without a measured rate counts as 1000 / 20 = 50.
  const float rate = fps > 0 ? fps : frame_time_ms > 0 ? 1000.0f / frame_time_ms : 0.0f;
  latest = {rate, average, max, min, frame_time_ms};
  samples.push_back(latest);
  while (samples.size() > kMaxSamples) samples.pop_front();
}

}  // namespace qim_app_shared::shell::pages
