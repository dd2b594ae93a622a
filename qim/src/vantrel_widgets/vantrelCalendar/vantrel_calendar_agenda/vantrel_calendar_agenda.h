#pragma once
// The agenda page's view: an endless list of weeks, Monday to Sunday, each a
// title band over seven day rows with one coloured box per event. It shares
// the interaction state with the month view, so a long press selects a range
// of days there too, and taps, double taps and the visible window reach the
// page through that state; a tapped event goes to the owner's callback. Each
// week's title band and each day row is drawn apart and retained while what
// it shows is unchanged; a paint draws only the pieces on screen and a short
// way beyond its edges, and a scroll that stays within what was drawn moves
// the drawing instead of repainting it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_items.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/day_namer.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_state.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/agenda_metrics.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/agenda_rows.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_calendar_agenda {

using vantrel_calendar::EventKey;
using vantrel_calendar::MaybeDay;
using vantrel_calendar::ScrollReport;

/// The scroll kind of the agenda's report and of the layer a scroll moves.
inline constexpr std::uint64_t kAgendaScrollKind = 3;

/// A week as laid out: its Monday, top edge and height (window units, widget-local).
struct WeekSpan {
  Day monday{};
  float top = 0, height = 0;
  float bottom() const { return top - height; }
};

/// A day row as laid out: its day, top edge and height (window units, widget-local).
struct DaySpan {
  Day day{};
  float top = 0, height = 0;
  float bottom() const { return top - height; }
};

/// A retained drawing: a week's title band (`day` its Monday) or a day row.
struct RetainedPiece {
  Day day{};
  bool band = false;
  std::uint64_t key = 0;
  std::shared_ptr<const DisplayList> list;
  std::uint64_t identity = 0;
};

class VantrelCalendarAgenda final : public VantrelWidget {
 public:
  struct Options {
    std::shared_ptr<const day_source::DayRangeSource> store;
    vantrel_calendar::CalendarViewHandle view;
    std::shared_ptr<const vantrel_calendar::MonthPalette> styles =
        std::make_shared<const vantrel_calendar::MonthPalette>();
    calendar_localization::CalendarTextSet texts = calendar_localization::kEnglishCalendarTexts;
    vantrel_calendar::DayLabelSizing metrics;
    std::function<void(const EventKey&)> on_event;
    /// The system clocks when empty; used without a source.
    std::shared_ptr<const calendar_time::CalendarClock> clock;
    /// A day row's name for assistive technology; the date as "%Y-%m-%d" when none is given.
    vantrel_calendar::DayNamer name_day;
  };

  /// Built on the current week with today selected.
  explicit VantrelCalendarAgenda(Options options);

  // ---- state the page and tests read ----
  Day anchor_week{};    // Monday the offset is measured from
  float offset = 0.0f;  // window units: how far the anchor week's top lies above the widget's top
  MaybeDay selected_date;
  std::optional<ScrollReport> scroll_report;
  /// Day-row drawings built and reused over the widget's life.
  std::uint64_t rows_built = 0, rows_reused = 0;

  /// Today: the source's display zone, or the local zone without a source.
  Day today() const;
  /// The height of `monday`'s week (window units) in `viewport` for a widget `width` units wide.
  float week_height(Day monday, float width, const LayoutContext& viewport);
  bool scroll_by(float delta, const LayoutContext& viewport);
  /// The day row under a point; none in title bands and outside the widget.
  MaybeDay day_at(float x, float y, const Rect& local, const LayoutContext& viewport);
  /// The event box under a point.
  std::optional<EventKey> event_at(float x, float y, const Rect& local, const LayoutContext& viewport);
  /// The weeks overlapping the widget, anchor first forwards then backwards, as a paint sees them.
  std::vector<WeekSpan> visible_weeks(const Rect& local, const LayoutContext& viewport, float margin = 0.0f);
  /// The seven day rows of `week`, Monday first, below its title band.
  std::vector<DaySpan> week_days(const WeekSpan& week, float width, const LayoutContext& viewport);
  /// The day rows with some part on the widget (rows that only touch an edge are not), top to bottom.
  std::vector<DaySpan> visible_days(const Rect& local, const LayoutContext& viewport);

  // ---- widget trait ----
  WidgetTypeId type_id() const override;
  WidgetClass widget_class() const override { return WidgetClass::Calendar; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::string_view type_name() const override {
    return "qim::vantrel_widgets::vantrel_calendar_agenda::VantrelCalendarAgenda";
  }
  std::optional<ScrollMetrics> scroll_metrics() const override;
  bool accepts_drag_scroll() const override { return true; }
  bool scroll_by_wheel(float delta, const LayoutContext& ctx) override { return scroll_by(delta, ctx); }
  bool scroll_by_drag(float delta, const LayoutContext& ctx) override { return scroll_by(delta, ctx); }
  bool is_animating() const override { return m_options.view.has_selection(); }
  std::optional<OwnShift> take_own_shift() override;
  bool take_redraw_request() override { return m_options.view.take_changed(); }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool allows_press_cancel(float, float) const override { return m_options.view.is_idle(); }
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_up(float x, float y, const Rect&, const LayoutContext&) override {
    return m_options.view.pointer_release({x, y});
  }
  bool pointer_cancel(const Rect&, const LayoutContext&) override { return m_options.view.cancel_pointer(); }
  /// Presses of other buttons are left to what lies beneath.
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override {
    return button == PointerButton::Primary && pointer_down(x, y, local, ctx);
  }
  bool button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return pointer_moved(x, y, local, ctx);
  }
  bool button_dragged(float, float, float x, float y, const Rect& local, const LayoutContext& ctx,
                      PointerButton) override {
    return pointer_moved(x, y, local, ctx);
  }
  bool button_up(float x, float y, const Rect&, const LayoutContext&, PointerButton) override {
    return m_options.view.pointer_release({x, y});
  }
  /// A list of the day rows the last paint showed, each named by its day and events.
  AccessibleNode accessible() const override;
  std::vector<AccessibleCell> accessible_cells() override;
  bool activate_accessible_cell(std::size_t index) override;

 private:
  const day_source::DayRangeSource* store() const { return m_options.store ? m_options.store.get() : nullptr; }
  /// Moves anchor and offset so the offset lies within the anchor week; false when it ran out of dates.
  bool normalise(float width, const LayoutContext& viewport);
  /// Builds or reuses the pieces that overlap the widget grown by `margin` at each edge, as layers of `content`.
  void place_pieces(DisplayList& content, const Rect& local, const LayoutContext& viewport, float margin,
                    const vantrel_calendar::MonthColourSet& style, Day today);
  void paint_band(DisplayList& list, Day monday, float width, const LayoutContext& viewport,
                  const vantrel_calendar::MonthColourSet& style);
  void paint_day(DisplayList& list, const DaySpan& day, float width, const LayoutContext& viewport,
                 const vantrel_calendar::MonthColourSet& style, Day today);

  Options m_options;
  AgendaRowsCache m_rows;
  std::mutex m_pieces_mutex;
  std::vector<RetainedPiece> m_pieces;
  std::optional<LayoutContext> m_last_viewport;
  float m_width = 0.0f;  // window units, at the last paint (0 before: the window's width)
  std::optional<std::pair<Rect, LayoutContext>> m_painted;  // the last paint's rectangle and context
  Day m_painted_anchor{};
  float m_painted_offset = 0.0f;
  // How far the last paint's pieces reach beyond the widget's top and bottom edges (window units).
  float m_drawn_above = 0.0f, m_drawn_below = 0.0f;
};

}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
