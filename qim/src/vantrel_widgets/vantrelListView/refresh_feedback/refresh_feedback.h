#pragma once
// Pull-to-refresh at the top of a vertical list: pulling past the top opens a
// band with growing resistance; letting go beyond the threshold calls the
// application, which sets the done flag from any thread when its work ends.
// Lengths are logical px.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_list_view {

using DoneFlag = std::shared_ptr<std::atomic<bool>>;
using RefreshCallback = std::function<void(DoneFlag)>;

inline constexpr float kRefreshRestingProgress = 52.0f;
inline constexpr auto kRefreshSettle = std::chrono::milliseconds(240);
inline constexpr auto kWheelPullHold = std::chrono::milliseconds(350);

class RefreshFeedback {
 public:
  RefreshFeedback(RefreshCallback callback, float threshold, float maximum);

  /// A drag begins; it may pull only when it starts at the top while idle.
  void begin_drag(bool at_top);
  /// A wheel step at the top or away from it (before the offset moves); true
  /// when this step pulls.
  bool wheel_step(float delta, bool at_top, Instant now);
  /// Pulling back up first closes the band; returns the rest of the delta.
  float take_back(float delta);
  /// The part of a scroll that went past the top; true when the pull took it.
  bool pull(float overflow);
  /// Whether an overflow past the top must be dropped instead of stretching.
  bool swallows_overflow() const { return m_settle_start || m_progress > 0.0f || m_refreshing; }
  /// The gesture ends; true when a refresh was started.
  bool release(bool cancelled, Instant now);
  void advance(Instant now);
  bool animating() const { return m_settle_start || m_refreshing; }
  std::optional<Instant> hold_until() const { return m_hold_until; }

  float progress() const { return m_progress; }
  float raw_pull() const { return m_raw; }
  float threshold() const { return m_threshold; }
  bool armed() const { return m_armed; }
  bool refreshing() const { return m_refreshing; }
  bool indicator_held() const { return m_held; }
  void set_wheel_triggered() { m_wheel_triggered = true; }

 private:
  void arm();
  void settle(float to, Instant now);
  void update_progress() { m_progress = m_raw * m_maximum / (m_raw + m_maximum); }

  RefreshCallback m_callback;
  DoneFlag m_done = std::make_shared<std::atomic<bool>>(false);
  std::optional<Instant> m_settle_start, m_hold_until;
  float m_progress = 0.0f, m_raw = 0.0f, m_threshold, m_maximum;
  float m_from = 0.0f, m_to = 0.0f;
  bool m_armed = false, m_refreshing = false, m_held = false, m_wheel_triggered = false;
};

}  // namespace qim::vantrel_widgets::vantrel_list_view
