#pragma once
// The card of one habit: three text lines, then either a week strip of its
// recent days (drawn as a progress grid's calendar page, with a caption, a
// footer and one or two buttons) when it has seven weekday labels, or a plain
// field of day dots otherwise. The strip shows the newest four weeks of days.

#include <functional>
#include <string>
#include <vector>

#include "wellbeing/widgets/progress_grid/day_state.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::wellbeing::activity_card {

using progress_grid::DayCell;

class VantrelWellbeingActivityCard final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName =
      "qim::vantrel_widgets::wellbeing::activity_card::VantrelWellbeingActivityCard";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);
  /// The week strip shows at most this many of the newest days.
  static constexpr std::size_t kStripDays = 28;

  std::string title, second_line, third_line;
  std::vector<DayCell> days;  // oldest first
  std::string caption, primary_label, secondary_label;  // an empty secondary label: one button
  std::vector<std::string> weekday_labels;              // seven: the week strip
  std::string footer;
  std::uint64_t week_start_offset = 0;  // column of the first day, modulo 7
  std::function<void(std::uint64_t day)> on_day;
  std::function<void()> on_primary, on_secondary;
  bool select_last_day = false;

  bool has_week_strip() const { return weekday_labels.size() == 7; }
  /// Index of the oldest day the week strip shows.
  std::size_t first_strip_day() const { return days.size() > kStripDays ? days.size() - kStripDays : 0; }

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool press_hint() const override { return true; }
  bool cancel_press_on_drag() const override { return true; }
  bool allows_press_cancel(float, float) const override { return true; }
};

}  // namespace qim::vantrel_widgets::wellbeing::activity_card
