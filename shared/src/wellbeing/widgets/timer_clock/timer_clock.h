#pragma once
// The running display of a habit timer as hours, minutes and seconds, counting
// up (stopwatch) or down (countdown); while it runs it asks for a frame at
// each second boundary of the run.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::wellbeing::timer_clock {

/// "HH:MM:SS" with at least two digits each; hours may grow longer.
std::string format_clock(std::uint64_t ms);

class VantrelWellbeingTimerClock final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName =
      "qim::vantrel_widgets::wellbeing::timer_clock::VantrelWellbeingTimerClock";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  std::optional<std::uint64_t> countdown_ms;  // absent: a stopwatch
  Instant start{};
  std::uint64_t accumulated_ms = 0;
  bool running = false;
  /// The clock render and deadlines read; tests install their own.
  std::function<Instant()> clock = [] { return std::chrono::steady_clock::now(); };

  /// Elapsed time of the timer at `now` (ms), saturating.
  std::uint64_t elapsed_ms(Instant now) const;
  /// The text the clock shows at `now`.
  std::string shown_text(Instant now) const;
  std::uint64_t shown_ms() const { return m_shown_ms; }

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<Instant> next_deadline() const override;

 private:
  std::uint64_t m_shown_ms = 0;
};

}  // namespace qim::vantrel_widgets::wellbeing::timer_clock
