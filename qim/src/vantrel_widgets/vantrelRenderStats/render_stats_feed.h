#pragma once
// The statistics the render statistics panel draws, shared with the producer
// that pushes one update per frame: the latest figures and a window of the
// most recent samples, oldest first.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

namespace qim::vantrel_widgets::vantrel_render_stats {

struct RenderStatsSample {
  float fps = 0, avg = 0, hi = 0, lo = 0, frame_ms = 0;
  bool operator==(const RenderStatsSample&) const = default;
};

struct RenderStatsSnapshot {
  RenderStatsSample latest;
  std::deque<RenderStatsSample> samples;
  std::size_t window = 48;
};

class RenderStatsFeed {
 public:
  explicit RenderStatsFeed(std::size_t window = 48) : m_window(window) {}

  /// Without a measured rate the frame time gives it (neither: 0).
  void push(float fps, float avg, float hi, float lo, float frame_ms);
  RenderStatsSnapshot snapshot() const;

 private:
  mutable std::mutex m_mutex;
  std::size_t m_window;
  RenderStatsSample m_latest;
  std::deque<RenderStatsSample> m_samples;
};

}  // namespace qim::vantrel_widgets::vantrel_render_stats
