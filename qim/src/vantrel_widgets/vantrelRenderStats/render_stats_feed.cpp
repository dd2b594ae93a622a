/*
 * Keeps the latest figures and a bounded run of samples under one mutex, so a snapshot copies both
 * from the same push.
 */
#include "vantrel_widgets/vantrelRenderStats/render_stats_feed.h"

namespace qim::vantrel_widgets::vantrel_render_stats {

void RenderStatsFeed::push(float fps, float avg, float hi, float lo, float frame_ms) {
  // With fps 0 and a 50 ms frame the rate is 1000 / 50 = 20.
  const float rate = fps > 0 ? fps : frame_ms > 0 ? 1000.0f / frame_ms : 0.0f;
  std::lock_guard lock(m_mutex);
  m_latest = {rate, avg, hi, lo, frame_ms};
  m_samples.push_back(m_latest);
  while (m_samples.size() > m_window) m_samples.pop_front();
}

RenderStatsSnapshot RenderStatsFeed::snapshot() const {
  std::lock_guard lock(m_mutex);
  return {m_latest, m_samples, m_window};
}

}  // namespace qim::vantrel_widgets::vantrel_render_stats
