#pragma once
// The one flex algorithm of rows and columns: paddings, spacing, main-axis
// distribution, cross-axis alignment, flex factors and each child's limits.
// Everything is computed afresh from the child records; nothing is cached.

#include <cstdint>
#include <optional>
#include <vector>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_flex {

enum class MainAlignment : std::uint8_t { Start = 0, Centre, End, SpaceBetween, SpaceAround, SpaceEvenly };
enum class CrossAlignment : std::uint8_t { Start = 0, Centre, End, Stretch };

struct FlexLayout {
  float padding_left = 0.0f, padding_right = 0.0f, padding_top = 0.0f, padding_bottom = 0.0f;  // logical px
  float spacing = 0.0f;  // logical px between visible children
  MainAlignment main_alignment = MainAlignment::Start;
  CrossAlignment cross_alignment = CrossAlignment::Start;
  bool vertical = true;

  /// The column pages build: paddings 8, 8, 10, 10, spacing 10, start, stretch.
  static FlexLayout page_column();
};

/// A column's width for every child (logical px), visible or not.
std::vector<std::optional<float>> flex_child_widths(const FlexLayout& f, float width,
                                                    const std::vector<ChildLayout>& children,
                                                    const LayoutContext& ctx);
/// A row's width for every child (logical px), as flex_arrange sizes them
/// in a row that wide; none for hidden children.
std::vector<std::optional<float>> flex_row_child_widths(const FlexLayout& f, float width,
                                                        const std::vector<ChildLayout>& children,
                                                        const LayoutContext& ctx);
/// One placement per child, relative to the container's centre.
std::vector<ChildPlacement> flex_arrange(const FlexLayout& f, const Rect& local, const std::vector<ChildLayout>& children,
                                         const LayoutContext& ctx);
/// Paddings, spacing and base sizes along the main axis (window units).
float flex_main_extent(const FlexLayout& f, const std::vector<ChildLayout>& children, const LayoutContext& ctx);
/// A row's height (window units): its paddings and its tallest visible
/// child, measured or requested, within the child's limits.
float flex_row_height(const FlexLayout& f, const std::vector<ChildLayout>& children, const LayoutContext& ctx);

/// Limits a logical size by optional minimum and maximum, at least 0.
float clamp_limits(float value, std::optional<float> min, std::optional<float> max);
/// The requested width of a child in logical px.
float requested_width_px(const ChildLayout& child, const LayoutContext& ctx);

}  // namespace qim::vantrel_widgets::vantrel_flex
