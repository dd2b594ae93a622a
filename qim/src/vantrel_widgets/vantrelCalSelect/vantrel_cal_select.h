#pragma once
// A compact month calendar for picking one date or a range of dates: a header
// with navigation arrows, the month's title and a today button, a row of
// weekday names and six weeks of days, Monday first. It reads no day source; today
// is the system's local date. From the keyboard it is one Tab stop whose
// arrows walk a ring over the days and whose Enter picks the ringed day; to
// assistive technology it is a table of the shown month's days.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calendar_localization/calendar_text_set.h"
#include "vantrel_widgets/vantrelCalSelect/cal_select_mode.h"
#include "vantrel_widgets/vantrelCalendar/day_source/day_range_source.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_icon {
class IconSource;  // catalog icons live for the whole run
}

namespace qim::vantrel_widgets::vantrel_cal_select {

struct CalSelectLayout;

/// The first day of the month holding today's date in the source's display
/// zone (UTC without one), the zone every calendar view takes "today" in.
calendar_time::Date local_today(const day_source::DayRangeSource& store);

/// The skeleton of the header's title: the month, abbreviated as the
/// language abbreviates it beside a year, and the year.
inline constexpr std::string_view kTitleSkeleton = "yMMM";

/// The header's title for the month of `month`, as the set's locale writes it.
std::string cal_select_title(const calendar_localization::CalendarTextSet& texts, const calendar_time::Date& month);

class VantrelCalSelect final : public VantrelWidget {
 public:
  /// Shows the month of `year`-`month`-`day` with it selected (today when it
  /// is no date); without a configuration, or with `single`, one date is picked.
  VantrelCalSelect(int year, unsigned month, unsigned day, std::function<void(const Date&)> on_date_picked,
                   std::optional<CalSelectConfig> config = std::nullopt,
                   std::shared_ptr<const calendar_time::CalendarClock> clock = {});

  calendar_localization::CalendarTextSet texts = calendar_localization::kEnglishCalendarTexts;
  std::function<void(const Date&)> on_date_picked;
  std::function<void(MaybeDate, MaybeDate)> on_range_changed;
  std::function<bool()> single_day_predicate;
  MaybeDate range_start, range_end;
  const vantrel_icon::IconSource* today_icon = nullptr;  // the catalog's "caltoday" when none
  MaybeDate range_end_hint;
  Date selected_date{};
  Date shown_month{};  // the first day of the month on display
  bool has_highlight_colour = false;
  std::array<float, 3> highlight_colour{};
  float highlight_strength = 0.0f;
  CalSelectMode mode = CalSelectMode::single;
  bool range_complete = true;

  /// Picks `d` as the mode says and tells the owner.
  void pick_date(const Date& d);
  /// Moves the shown month; nothing outside the years of the date type.
  void shift_month(int months);
  /// Shows the month of today's local date.
  void show_current_month();
  /// Today's local date.
  Date today() const;

  // ---- widget trait ----
  WidgetTypeId type_id() const override;
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::string_view type_name() const override { return "qim::vantrel_widgets::vantrel_cal_select::VantrelCalSelect"; }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext&) override {
    return local.contains(x, y) ? CursorKind::Hand : CursorKind::Arrow;
  }

  // ---- keyboard ----
  /// The day the keys are on: where they last moved to or a pick put it,
  /// while the shown month holds it; else the selected date when shown,
  /// else the shown month's first day.
  Date key_day() const;
  /// A tap takes the focus too, so the arrows go on from the day tapped.
  bool is_focusable() const override { return true; }
  bool focus_on_tap() const override { return true; }
  bool set_focused(bool focused) override;
  bool focused() const { return m_focused; }
  /// Left and Right move the ring a day, Up and Down a week, PageUp and
  /// PageDown a month (the same day, or the month's last), Home and End to
  /// the week's Monday and Sunday; the shown month follows the ring. Enter
  /// and Space pick the ringed day as a tap on it does.
  bool key_action(KeyAction action) override;

  // ---- accessibility ----
  /// A table named by the shown month, its selected cell the ringed day.
  AccessibleNode accessible() const override;
  /// The shown month's days as laid out by the last paint, each named by its
  /// full date; none before the first paint.
  std::vector<AccessibleCell> accessible_cells() override;
  bool activate_accessible_cell(std::size_t index) override;

 private:
  void paint_key_ring(DisplayList& out, const LayoutContext& ctx, const CalSelectLayout& layout) const;

  std::shared_ptr<const calendar_time::CalendarClock> m_clock;
  MaybeDate m_key_day;
  bool m_focused = false;
  std::optional<std::pair<Rect, LayoutContext>> m_painted;
};

/// Where `action` moves the keyboard's ring from `from`; none for a key that
/// moves no ring or a day beyond the years of the date type.
MaybeDate keyed_day(const Date& from, KeyAction action);

}  // namespace qim::vantrel_widgets::vantrel_cal_select
