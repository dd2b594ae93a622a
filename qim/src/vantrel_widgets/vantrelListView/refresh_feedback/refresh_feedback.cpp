#include "vantrel_widgets/vantrelListView/refresh_feedback/refresh_feedback.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_widgets::vantrel_list_view {

RefreshFeedback::RefreshFeedback(RefreshCallback callback, float threshold, float maximum)
    : m_callback(std::move(callback)), m_threshold(threshold), m_maximum(maximum) {}

void RefreshFeedback::arm() {
  m_armed = m_progress < 0.5f;
  if (!m_armed) return;
  m_raw = 0.0f;
  m_settle_start.reset();
  m_held = false;
}

void RefreshFeedback::begin_drag(bool at_top) {
  m_hold_until.reset();
  m_wheel_triggered = false;
  m_armed = false;
  if (at_top && !m_refreshing) arm();
}

bool RefreshFeedback::wheel_step(float delta, bool at_top, Instant now) {
  const bool holding = m_hold_until.has_value();
  const bool was_armed = m_armed;
  if (!holding || (at_top && delta < 0.0f && !m_armed && !m_wheel_triggered)) {
    if (at_top) {
      m_armed = false;
      if (!m_refreshing && delta < 0.0f) {
        m_hold_until.reset();
        m_wheel_triggered = false;
        arm();
      }
    } else {
      m_armed = m_wheel_triggered = false;
    }
  }
  if ((m_armed && !was_armed) || (m_hold_until && (m_armed || m_wheel_triggered))) m_hold_until = now + kWheelPullHold;
  return m_armed && !m_refreshing && !m_wheel_triggered;
}

float RefreshFeedback::take_back(float delta) {
  if (!(delta > 0.0f) || !m_armed) return delta;
  const float part = std::min(delta, m_raw);
  m_raw -= part;
  update_progress();
  return delta - part;
}

bool RefreshFeedback::pull(float overflow) {
  if (!m_armed || overflow >= 0.0f) return false;
  m_raw = std::max(m_raw - overflow, 0.0f);
  update_progress();
  return true;
}

bool RefreshFeedback::release(bool cancelled, Instant now) {
  const bool armed = std::exchange(m_armed, false);
  m_raw = 0.0f;
  if (!cancelled && armed && m_progress > 0.0f && m_progress >= m_threshold) {
    m_done = std::make_shared<std::atomic<bool>>(false);
    m_refreshing = m_held = true;
    settle(kRefreshRestingProgress, now);
    if (m_callback) m_callback(m_done);
    return true;
  }
  if (!m_refreshing && m_progress > 0.0f) settle(0.0f, now);
  return false;
}

void RefreshFeedback::settle(float to, Instant now) {
  m_settle_start = now;
  m_from = m_progress;
  m_to = to;
}

void RefreshFeedback::advance(Instant now) {
  if (m_hold_until && now >= *m_hold_until) {
    m_hold_until.reset();
    m_wheel_triggered = m_armed = false;
    m_raw = 0.0f;
    if (m_progress > 0.0f && !m_refreshing) settle(0.0f, now);
  }
  if (m_refreshing && m_done->exchange(false)) {
    m_refreshing = false;
    settle(0.0f, now);
  }
  if (m_settle_start) {
    const float t = std::min(std::chrono::duration<float>(now - *m_settle_start).count() /
                                 std::chrono::duration<float>(kRefreshSettle).count(),
                             1.0f);
    m_progress = std::pow(1.0f - std::max(t, 0.0f), 3.0f) * (m_from - m_to) + m_to;
    if (t >= 1.0f) {
      m_progress = m_to;
      m_settle_start.reset();
      if (!m_refreshing) m_held = false;
    }
  }
}

}  // namespace qim::vantrel_widgets::vantrel_list_view
