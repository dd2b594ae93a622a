#pragma once
// A vertically scrolling list of events: each a rounded band in its
// calendar's colour, the date and time span on the left, the title and an
// optional second line on the right. A tap on a row hands its item to the
// owner. The list reads no day source; its owner replaces the items.

#include <functional>
#include <optional>
#include <vector>

#include "calendar_localization/calendar_text_set.h"
#include "calendar_time/time_types.h"
#include "vantrel_widgets/vantrelCalendarList/calendar_list_item.h"
#include "vantrel_widgets/vantrelCalendarList/list_scroll_range.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_calendar_list {

/// The scroll kind of the list's report and of the layer a scroll moves.
inline constexpr std::uint64_t kListScrollKind = 6;

struct ListScrollReport {
  bool moved = false;  // the shift stays within half a widget height of the last paint
  std::uint64_t source_kind = kListScrollKind;
  float distance = 0;
};

/// Logical px: rows 48 high and 8 apart, 12 above the first and below the last.
float calendar_list_content_height(std::size_t rows);

/// The day as the text set's locale writes it ("Mon, 5 Jan 2026"), then for
/// timed rows a line "09:00–10:00", in `zone` (none: UTC).
std::string calendar_list_time_text(const CalendarListItem& item, calendar_time::ZoneRef zone,
                                    const calendar_localization::CalendarTextSet& texts);

class VantrelCalendarList final : public VantrelWidget {
 public:
  VantrelCalendarList() = default;
  explicit VantrelCalendarList(std::function<void(const CalendarListItem&)> on_select)
      : on_select(std::move(on_select)) {}

  std::optional<ListScrollReport> scroll_report;
  std::vector<CalendarListItem> items;
  calendar_localization::CalendarTextSet texts = calendar_localization::kEnglishCalendarTexts;
  ListScrollRange scroll;
  std::optional<LayoutContext> last_viewport;  // recorded at every paint
  std::function<void(const CalendarListItem&)> on_select;
  std::optional<Rect> last_rect;  // recorded at every paint
  float last_offset = 0, last_height = 0;
  calendar_time::ZoneRef time_zone = nullptr;  // the source's display zone; none is UTC

  /// The index of the row under a point of the widget `local`.
  std::optional<std::size_t> row_at(float x, float y, const Rect& local, const LayoutContext& viewport) const;
  bool scroll_by(float delta);

  // ---- widget trait ----
  WidgetTypeId type_id() const override { return kTypeId; }
  static constexpr WidgetTypeId kTypeId =
      widget_type_id("qim::vantrel_widgets::vantrel_calendar_list::VantrelCalendarList");
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::string_view type_name() const override {
    return "qim::vantrel_widgets::vantrel_calendar_list::VantrelCalendarList";
  }
  std::optional<ScrollMetrics> scroll_metrics() const override;
  bool accepts_drag_scroll() const override { return true; }
  bool scroll_by_wheel(float delta, const LayoutContext&) override { return scroll_by(delta); }
  bool scroll_by_drag(float delta, const LayoutContext&) override { return scroll_by(delta); }
  std::optional<OwnShift> take_own_shift() override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override {
    return row_at(x, y, local, ctx) ? CursorKind::Hand : CursorKind::Arrow;
  }
};

}  // namespace qim::vantrel_widgets::vantrel_calendar_list
