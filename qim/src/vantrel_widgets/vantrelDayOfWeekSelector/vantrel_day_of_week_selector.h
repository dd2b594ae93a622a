#pragma once
// The seven-day picker of the habit dialogs: a segmented row (or column) of
// cells, Monday to Sunday. A tap toggles a day (or selects only it) and hands
// the owner the selected day numbers, 1 (Monday) to 7 (Sunday), ascending.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_day_of_week_selector {

class VantrelDayOfWeekSelector final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName =
      "qim::vantrel_widgets::vantrel_day_of_week_selector::VantrelDayOfWeekSelector";

  /// Monday to Sunday in a row, several days selectable, nothing selected, in the current theme.
  VantrelDayOfWeekSelector();

  std::array<std::string, 7> full_labels;
  std::array<std::string, 7> short_labels;
  std::function<void(const std::vector<std::uint8_t>&)> on_change;
  BorderSide divider;
  Rgba fill{}, selected_fill{};
  std::uint32_t text_colour = 0, selected_text_colour = 0;  // packed
  float corner_radius = 0.0f;                               // logical px
  float cell_size = 40.0f;                                  // logical px
  float font_size = 14.0f;                                  // logical px
  bool vertical = false;
  bool use_full_labels = false;
  bool multiple = true;
  std::uint8_t selected_days = 0;  // bit d - 1 for day d

  /// Builder step: the selection cleared, then every day of `days` in 1..7
  /// (with `multiple`) or only the first such day; others ignored.
  VantrelDayOfWeekSelector with_selected_days(std::span<const std::int64_t> days) &&;
  bool is_selected(int day) const { return day >= 1 && day <= 7 && (selected_days >> (day - 1)) & 1u; }
  /// The cell (0 = Monday) of a rectangle `rect`.
  Rect cell_rect(const Rect& rect, int cell) const;

  // ---- widget trait ----
  WidgetTypeId type_id() const override { return widget_type_id(kTypeName); }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::string_view type_name() const override { return kTypeName; }
  std::optional<float> height_for_width(float, const LayoutContext&) override {
    return vertical ? 7.0f * cell_size : cell_size;
  }
  std::optional<float> intrinsic_width(const LayoutContext& ctx) override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float, float, const Rect&, const LayoutContext&) override {
    return CursorKind::Hand;
  }
};

}  // namespace qim::vantrel_widgets::vantrel_day_of_week_selector
