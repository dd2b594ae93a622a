#pragma once
// Children in rows of a fixed number of columns, left to right and top to
// bottom, with fixed or shared column widths, gaps, paddings, a horizontal
// alignment in each cell, and vertical scrolling when the rows are taller
// than the grid. Draws nothing itself.

#include <cstdint>
#include <optional>
#include <vector>

#include "vantrel_widgets/vantrelGrid/visible_range.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_grid {

struct ColumnSpec {
  bool fixed = false;
  float width = 0.0f;  // logical px, for fixed columns
};

enum class CellAlignment : std::uint8_t { Start = 0, Centre, End, Stretch };

/// Widths (logical px) of the first `needed` columns (all by default) for an
/// available width; specs count only when there is exactly one per column.
/// Only the columns children can occupy are computed, so a huge column count costs nothing.
std::vector<float> grid_column_widths(const std::vector<ColumnSpec>& specs, std::uint64_t columns, float column_gap,
                                      float available, std::uint64_t needed = UINT64_MAX);

class VantrelGrid final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_grid::VantrelGrid";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  std::vector<ColumnSpec> column_specs;
  std::uint64_t column_count = 1;  // 0 counts as 1
  float padding_left = 0.0f, padding_right = 0.0f, padding_top = 0.0f, padding_bottom = 0.0f;
  VisibleRangeCell range_cell;  // receives the visible children at each arrangement
  float column_gap = 0.0f, row_gap = 0.0f;
  float offset = 0.0f;      // window units, 0..max_offset
  float max_offset = 0.0f;  // computed at each arrangement
  CellAlignment cell_alignment = CellAlignment::Stretch;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList&, const Rect&, const LayoutContext&) override {}
  bool is_layout_container() const override { return true; }
  bool translates_children() const override { return true; }
  ViewportChange relayout_on_viewport_change() const override { return {false, true, true}; }
  ViewportChange repaint_on_viewport_change() const override { return {}; }
  std::optional<std::vector<std::optional<float>>> child_widths(float width, const std::vector<ChildLayout>& children,
                                                                const LayoutContext& ctx) override;
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local, const std::vector<ChildLayout>& children,
                                                              const LayoutContext& ctx) override;
  std::optional<float> height_from_children(const std::vector<ChildLayout>& children, const LayoutContext& ctx) override;
  bool scroll_by_wheel(float delta, const LayoutContext& ctx) override { return scroll(delta, ctx); }
  bool scroll_by_drag(float delta, const LayoutContext& ctx) override { return scroll(delta, ctx); }
  std::optional<ContentShift> take_children_shift() override;

 private:
  bool scroll(float delta, const LayoutContext& ctx);
  std::uint64_t columns() const { return column_count == 0 ? 1 : column_count; }
  std::optional<ContentShift> m_pending_shift;
};

}  // namespace qim::vantrel_widgets::vantrel_grid
