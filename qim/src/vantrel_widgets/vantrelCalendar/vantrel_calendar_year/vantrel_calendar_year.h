#pragma once
// The year page's view: an endless vertical strip of years, each a header
// with the year number over twelve month grids in three or four columns, every
// day cell tinted by how busy it is. The user scrolls through the years and
// taps a day to select it; the shared go-to-today request brings the current
// month into view. Each year's text and grid lines are kept as a retained list
// while nothing they show changes; the fills are painted every frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "calendar_localization/calendar_text_set.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_state.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/palette.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/view_handle.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/year_day_colours.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/year_layout.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_calendar_year {

using vantrel_calendar::ScrollReport;

/// The scroll kind of the year view's report and of the layer a scroll moves.
inline constexpr std::uint64_t kYearScrollKind = 2;

/// The years a view can show: those the year page loads density for, or every year of the date type.
struct YearLimits {
  int lowest = -32767, highest = 32767;
};
inline constexpr YearLimits kDensityYears{2000, 2099};

/// One year's retained text and grid lines, and what they were drawn for.
struct RetainedYear {
  int year = 0;
  std::uint64_t key = 0;
  std::shared_ptr<const DisplayList> list;
  std::uint64_t identity = 0;
};

struct RetainedYears {
  std::vector<RetainedYear> years;
  std::uint64_t built = 0, reused = 0, discarded = 0;  // saturating
};

class VantrelCalendarYear final : public VantrelWidget {
 public:
  struct Options {
    std::shared_ptr<const day_source::DayRangeSource> store;
    /// On: the source's day counts tint the days, and the years stop at 2000 and 2099.
    DensityUse density = DensityUse::Off;
    vantrel_calendar::CalendarViewHandle view;
    std::shared_ptr<const vantrel_calendar::MonthPalette> styles =
        std::make_shared<const vantrel_calendar::MonthPalette>();
    calendar_localization::CalendarTextSet texts = calendar_localization::kEnglishCalendarTexts;
    /// Title limits and text scale, copied from the style.
    vantrel_calendar::DayLabelSizing metrics;
    std::function<void(int, int)> on_visible_years;
    std::function<void(const Date&)> on_date_tapped;
    /// The system clocks when empty; used without a source.
    std::shared_ptr<const calendar_time::CalendarClock> clock;
  };

  /// Built showing today's year at its top, today selected.
  explicit VantrelCalendarYear(Options options);

  // ---- state the page and tests read ----
  int base_year = 0;
  Date selected_date{};
  std::optional<Date> scroll_target;
  float scroll_offset = 0.0f;  // window units, how far the base year's block is moved up
  float year_height = 0.0f;    // window units, as laid out by the last paint
  float widget_height = 0.0f;
  std::optional<ScrollReport> scroll_report;
  YearLimits limits;

  /// Today: the source's display zone, or the local zone without a source.
  Date today() const;
  /// Scrolls by `delta` window units (positive: later years).
  bool scroll_by(float delta, const LayoutContext& viewport);
  /// The day whose cell holds a point of the widget `local`; none outside every day cell.
  std::optional<Date> date_at(float x, float y, const Rect& local, const LayoutContext& viewport) const;
  /// Selects the day under a point of the widget `local`; false outside every day cell.
  bool tap_day(float x, float y, const Rect& local, const LayoutContext& viewport);
  /// The years drawn in the last paint, and how often lists were built, reused and dropped.
  RetainedYears retained_years() const;
  /// Offsets from the base year worth considering for a widget of `height`.
  std::vector<int> visible_year_offsets(float height) const;

  // ---- widget trait ----
  WidgetTypeId type_id() const override;
  WidgetClass widget_class() const override { return WidgetClass::Calendar; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::string_view type_name() const override {
    return "qim::vantrel_widgets::vantrel_calendar_year::VantrelCalendarYear";
  }
  std::optional<ScrollMetrics> scroll_metrics() const override;
  bool accepts_drag_scroll() const override { return true; }
  bool scroll_by_wheel(float delta, const LayoutContext& ctx) override { return scroll_by(delta, ctx); }
  bool scroll_by_drag(float delta, const LayoutContext& ctx) override { return scroll_by(delta, ctx); }
  std::optional<OwnShift> take_own_shift() override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override { return tap_day(x, y, local, ctx); }

 private:
  void report_visible_years();
  const calendar_time::CalendarClock& clock() const;

  Options m_options;
  YearColourCache m_colour_cache;
  mutable std::mutex m_lists_mutex;
  RetainedYears m_lists;
  float m_width = 0.0f;           // window units, at the last paint
  float m_painted_offset = 0.0f;  // the offset the last paint placed the years at
  int m_painted_base = 0;
};

}  // namespace qim::vantrel_widgets::vantrel_calendar_year
