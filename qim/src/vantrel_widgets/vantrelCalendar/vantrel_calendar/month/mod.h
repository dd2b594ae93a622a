#pragma once
// The month view: an endlessly scrolling strip of week rows under a weekday
// header, showing the day source's items in lanes. A tap on a day selects
// it (and, with zoom on tap, enlarges its row and column), a tap on an event
// box is handed to the page, a tap on a day's "+N more" count asks the page
// to show that day's events, a long press starts a day range with two drag
// handles and confirm/cancel buttons, and two quick taps on one day are
// published as a double tap. Week rows are drawn into retained lists keyed by
// what they show, so scrolling only moves them. With the keyboard focus the
// arrows move the selected day (a day, a week), PageUp and PageDown a month,
// Enter shows the day's events as its count's tap does and "n" asks the page
// to add an event on it; a ring marks the selected day meanwhile. Tab goes
// from the day along the event chips drawn in it, top lane first, before it
// leaves the grid, and Enter on a chip opens its event as a tap on it does.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/event_lanes/event_segment.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/day_namer.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/calendar_grid_body.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/month_texts.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/palette.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/view_state.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/week_layout_cache.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/weekday_header.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// The layer that a scroll moves without repainting.
inline constexpr std::uint64_t kMonthGridPart = 1;

class VantrelCalendar final : public VantrelWidget {
 public:
  /// An event chip of the selected day, as the last paint drew it.
  struct ChipStop {
    EventSegmentKey key;
    std::string name;  // the chip's label, whole
    Rect box;          // widget coordinates
  };

  struct Options {
    std::shared_ptr<const calendar_time::CalendarClock> clock;  // system clocks when empty
    CalendarViewHandle view_handle;
    std::shared_ptr<const day_source::DayRangeSource> calendar;
    /// The language's calendar texts; English when none.
    std::optional<calendar_localization::CalendarTextSet> style;
    std::shared_ptr<const MonthPalette> palette = std::make_shared<const MonthPalette>();
    std::optional<CellColours> cell_colours;
    DayLabelSizing day_label_sizing;
    std::function<void(const EventSegmentKey&)> on_event_tap;
    /// "n" typed while the view has the focus: add an event on the selected day.
    std::function<void()> on_add_key;
    /// A day's name for assistive technology, from its items in display
    /// order; the date as "%Y-%m-%d" when none is given.
    DayNamer name_day;
    bool zoom_enabled = true;
    bool zoom_on_tap = false;
    std::uint8_t first_weekday = 0;
    MaybeDay selected_date, focused_date;
    float zoom_from = 0, zoom_to = 0, zoom_hold = 0;
    CelebrationMark celebration;
  };

  explicit VantrelCalendar(Options options);

  MonthViewState state;
  MonthTexts texts;
  std::shared_ptr<const MonthPalette> palette;
  std::shared_ptr<WeekdayHeaderCache> header_cache = std::make_shared<WeekdayHeaderCache>();
  std::shared_ptr<WeekLayoutCache> week_layout_cache = std::make_shared<WeekLayoutCache>();
  std::shared_ptr<RetainedWeekCache> retained_weeks = std::make_shared<RetainedWeekCache>();

  // ---- the month view's own operations ----
  /// Anchors the view on `date`'s week; the scroll step to show it (0 when zooming in on it).
  float jump_to_date(Day date, float y, float h, float height_px, float scale);
  /// Today in the source's display zone (UTC without a source).
  Day today() const;
  /// Locks the zoom (taps zoom into the tapped day's week) or unlocks it:
  /// the zoom eases from where it stands to the focused day's week when
  /// locking and out when unlocking. False when nothing changed (zoom not
  /// available, or already locked or unlocked and at rest there).
  bool set_zoom_lock(bool locked);
  bool scroll_by(float delta, const LayoutContext& viewport);
  bool tap_at(float x, float y, const Rect& rect, const LayoutContext& viewport);
  bool press(float x, float y, const Rect& rect, const LayoutContext& viewport);
  bool drag_move(float x, float y, const Rect& rect, const LayoutContext& viewport);
  /// The event segment under a point of the grid, if any.
  std::optional<EventSegmentKey> event_segment_at(float x, float y, const Rect& rect, const LayoutContext& viewport);
  /// The day whose "+N more" count lies under a point of the grid (its slot
  /// down to the foot of the row), if any.
  MaybeDay overflow_day_at(float x, float y, const Rect& rect, const LayoutContext& viewport);

  /// Moves the selection by the key, as a tap on the day it lands on would
  /// (zooming it with zoom on tap); false for a key the month leaves alone.
  bool move_selection(KeyAction action);
  /// Whether the last paint showed `day`'s whole row in the grid.
  bool shows_day(Day day);
  /// With the keyboard focus, rings the selected day among `cells`; keeps
  /// the area painted for the keys' zoom and scroll.
  void paint_key_focus(DisplayList& out, const Rect& local, const std::vector<DayCellRect>& cells,
                       const LayoutContext& v);
  bool key_focused() const { return m_key_focused; }
  /// The selected day's chips that the grid shows whole, top lane first:
  /// the stops Tab goes along. A chip left to a "+N more" count, or in a
  /// row scrolled out of the grid, is none.
  std::vector<ChipStop> chip_stops();
  /// The chip the keys reached, as an index into `chip_stops()`; none while
  /// the keys act on the day.
  std::optional<std::size_t> key_chip();

  // ---- widget trait ----
  WidgetTypeId type_id() const override;
  WidgetClass widget_class() const override { return WidgetClass::Calendar; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::string_view type_name() const override { return "vantrel_calendar::VantrelCalendar"; }
  /// A wheel moves the rows by whole pixels, so a frame copies them along.
  bool scroll_by_wheel(float delta, const LayoutContext& ctx) override {
    return scroll_by(ctx.whole_pixels_y(delta), ctx);
  }
  bool scroll_by_drag(float delta, const LayoutContext& ctx) override { return scroll_by(delta, ctx); }
  bool accepts_drag_scroll() const override { return true; }
  bool is_animating() const override;
  /// Ends the zoom, focus, scroll and tint animations that have run their
  /// course. The frame that steps the view ends them, not its paint, so a
  /// view that no frame paints (a window that does not draw) still comes to
  /// rest and stops asking for frames.
  void advance_animation(Instant now, const LayoutContext& ctx) override;
  std::optional<OwnShift> take_own_shift() override;
  std::optional<Instant> next_deadline() const override;
  bool take_redraw_request() override { return state.view_handle.take_changed(); }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override { return tap_at(x, y, local, ctx); }
  bool allows_press_cancel(float, float) const override { return state.view_handle.is_idle(); }
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return press(x, y, local, ctx);
  }
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return drag_move(x, y, local, ctx);
  }
  bool hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return event_segment_at(x, y, local, ctx).has_value();
  }
  bool pointer_up(float x, float y, const Rect&, const LayoutContext&) override {
    return state.view_handle.pointer_release({x, y});
  }
  bool pointer_cancel(const Rect&, const LayoutContext&) override { return state.view_handle.cancel_pointer(); }
  /// Presses of the middle button are left to what lies beneath.
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override {
    return button == PointerButton::Primary && press(x, y, local, ctx);
  }
  bool button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return drag_move(x, y, local, ctx);
  }
  bool button_dragged(float, float, float x, float y, const Rect& local, const LayoutContext& ctx,
                      PointerButton) override {
    return drag_move(x, y, local, ctx);
  }
  bool button_up(float x, float y, const Rect&, const LayoutContext&, PointerButton) override {
    return state.view_handle.pointer_release({x, y});
  }
  bool is_focusable() const override { return true; }
  bool set_focused(bool focused) override { return std::exchange(m_key_focused, focused) != focused; }
  bool wants_navigation_keys() const override { return true; }
  bool key_action(KeyAction action) override;
  bool focus_step_within(bool back) override;
  bool text_input(std::string_view text) override;
  /// A table of the week rows laid out at the last paint, its cells the days.
  AccessibleNode accessible() const override;
  std::vector<AccessibleCell> accessible_cells() override;
  bool activate_accessible_cell(std::size_t index) override;

 private:
  /// The tail of a tap on a day: selects it, zooming and scrolling as set.
  bool select_day(Day day, const Rect& rect, const LayoutContext& viewport);
  /// Hands an event chip to the page, as a tap on it does.
  void open_event(const EventSegmentKey& key);
  /// The chip the keys reached: on which day, and which event's.
  struct KeyChip {
    Day day{};
    EventSegmentKey key;
  };

  std::function<void(const EventSegmentKey&)> m_on_event_tap;
  std::function<void()> m_on_add_key;
  DayNamer m_name_day;
  bool m_in_event_tap = false;
  bool m_key_focused = false;
  std::optional<KeyChip> m_key_chip;
  /// `key_chip()` as the last paint or Tab found it, for the accessible node.
  std::optional<std::size_t> m_key_chip_cell;
  std::optional<std::pair<Rect, LayoutContext>> m_painted;
};

}  // namespace qim::vantrel_widgets::vantrel_calendar
