#pragma once
// A habit's month calendar, one month at a time: previous and next arrows, a
// title, a weekday header and a 7 x 6 grid of days with their numbers and,
// for tappable days, a state dot or a progress bar. The arrows, a horizontal
// swipe and the Left and Right keys change month; stepping past the loaded
// months asks the application for more through the edge callback.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_colour/contrast.h"
#include "wellbeing/widgets/month_scroller/month_page.h"
#include "vantrel_controller/widget/pressable_leaf.h"

namespace qim::vantrel_widgets::wellbeing::month_scroller {

enum class ScrollerTarget : std::int8_t { NoPress = -2, None = -1, Previous = 0, Next = 1, Title = 2, Day = 3 };

struct ScrollerHit {
  ScrollerTarget target = ScrollerTarget::None;
  std::uint64_t day = 0;
  bool operator==(const ScrollerHit&) const = default;
};

class VantrelWellbeingMonthScroller final : public AnyButtonAsPointer {
 public:
  static constexpr std::string_view kTypeName =
      "qim::vantrel_widgets::wellbeing::month_scroller::VantrelWellbeingMonthScroller";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  ScrollerHit hovered;
  ScrollerHit pressed{ScrollerTarget::NoPress, 0};
  std::array<float, 2> press_point{};  // local, window units
  float drag_offset = 0.0f;            // logical px
  bool dragging = false;
  std::vector<MonthPage> months;
  std::vector<std::string> weekday_labels;  // up to seven are drawn
  std::string selected_date;
  std::uint64_t current_month = 0;
  std::function<void(const std::string& day_id)> on_day;
  std::function<void(std::uint64_t month)> on_month;
  std::function<void(bool later)> on_edge;
  std::function<void()> on_title;
  std::optional<vantrel_colour::ContrastPalette> colours;  // replaces the theme's set
  bool can_load_earlier = false, can_load_later = false;
  bool focused = false;

  bool previous_available() const;
  bool next_available() const;
  /// What a local point hits: an available arrow, the title with a callback, or a tappable day.
  ScrollerHit hit_test(float x, float y, const Rect& local, const LayoutContext& ctx) const;
  /// A swipe must cover this much to change month: 12 % of the width, 24..48 px.
  static float swipe_threshold(float width_px);

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<float> preferred_height() const override { return 374.85715f; }
  bool take_redraw_request() override { return std::exchange(m_redraw, false); }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_cancel(const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_leave() override;
  bool allows_press_cancel(float dx, float dy) const override;
  bool key_action(KeyAction action) override;
  bool set_focused(bool focus) override;
  bool is_focusable() const override { return true; }
  bool focus_on_tap() const override { return true; }
  /// A table named by the month it shows.
  AccessibleNode accessible() const override {
    AccessibleNode node{.role = AccessibleRole::Table};
    if (current_month < months.size()) node.name = months[current_month].title;
    return node;
  }
  bool focus_on_press() const override { return true; }

 private:
  bool activate(const ScrollerHit& hit);
  bool step(bool later);
  const MonthPage* month() const { return current_month < months.size() ? &months[current_month] : nullptr; }
  bool m_redraw = false;
};

}  // namespace qim::vantrel_widgets::wellbeing::month_scroller
