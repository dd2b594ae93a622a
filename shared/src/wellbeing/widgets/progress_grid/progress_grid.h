#pragma once
// A habit's recent days as coloured cells on two pages: a calendar page (a
// week a row, each day a state dot or a progress bar) and, when there are
// compact cells, a compact page of packed squares. Horizontal swipes and taps
// on the marker band switch pages; a tap on a day reports it. The creator sets
// the data and the selections; the widget changes only the page shown.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wellbeing/widgets/progress_grid/grid_pages.h"
#include "vantrel_controller/widget/pressable_leaf.h"

namespace qim::vantrel_widgets::wellbeing::progress_grid {

enum class DragState : std::uint8_t { Pressed = 0, Dragging = 1, None = 2 };
enum class GridPage : std::uint8_t { Calendar = 0, Compact = 1 };

class VantrelWellbeingProgressGrid final : public AnyButtonAsPointer {
 public:
  static constexpr std::string_view kTypeName =
      "qim::vantrel_widgets::wellbeing::progress_grid::VantrelWellbeingProgressGrid";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  std::optional<std::uint64_t> calendar_selection;
  std::optional<std::uint64_t> compact_selection;
  std::vector<DayCell> days;  // oldest first
  std::vector<DayProgress> progress;
  std::vector<std::string> weekday_labels;
  std::vector<DayCell> compact_cells;
  std::array<float, 2> press_point{};  // local, window units
  float drag_offset = 0.0f;             // logical px
  DragState drag_state = DragState::None;
  std::uint64_t week_start_offset = 0;
  std::function<void(std::uint64_t day)> on_day;
  std::function<void(bool compact)> on_page;
  std::optional<WellbeingColours> colours;  // replaces the theme's set
  GridPage page = GridPage::Calendar;

  bool has_compact_page() const { return !compact_cells.empty(); }
  /// The horizontal distance a release must have covered to switch pages: 15 % of the width, 24..48 px.
  static float swipe_threshold(float width_px);

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<float> preferred_height() const override;
  bool take_redraw_request() override { return std::exchange(m_redraw, false); }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_leave() override;
  bool press_hint() const override { return !has_compact_page(); }
  bool cancel_press_on_drag() const override { return !has_compact_page(); }
  bool allows_press_cancel(float dx, float dy) const override;
  bool scroll_by_drag(float delta, const LayoutContext& ctx) override;

 private:
  GridContent content() const;
  WellbeingColours colour_set() const;
  /// Shows `target` when it exists and differs, telling the page callback.
  void show_page(GridPage target);
  void paint_page(DisplayList& out, GridPage which, const Rect& local, const LayoutContext& ctx, float dx_px);
  bool m_redraw = false;
};

}  // namespace qim::vantrel_widgets::wellbeing::progress_grid
