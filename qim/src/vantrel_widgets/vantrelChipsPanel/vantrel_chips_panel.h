#pragma once
// A set of chips (small rounded labels with optional icons) in wrapping rows
// or columns, optionally selectable and removable through a trailing icon.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelChipsPanel/chip_flow.h"
#include "vantrel_controller/widget/pressable_leaf.h"

namespace qim::vantrel_icon {
class IconSource;
}

namespace qim::vantrel_widgets::vantrel_chips_panel {

struct Chip {
  std::uint64_t id = 0;  // given by the panel
  std::optional<std::string> label;
  const vantrel_icon::IconSource* leading_icon = nullptr;
  const vantrel_icon::IconSource* trailing_icon = nullptr;  // the remove icon
  std::optional<Rgba> fill, selected_fill;
  std::optional<WidgetDecoration> decoration, selected_decoration;
  std::optional<std::uint32_t> text_colour, selected_text_colour, icon_tint, selected_icon_tint;
  bool icon_at_end = false;
};

enum class ChipSelection : std::uint8_t { None = 0, Single = 1, Multiple = 2 };

class VantrelChipsPanel final : public AnyButtonAsPointer {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_chips_panel::VantrelChipsPanel";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  /// Styles and sizes from the current theme; no chips.
  VantrelChipsPanel();
  /// Appends the chip under the next id and returns that id.
  std::uint64_t add_chip(Chip chip);
  VantrelChipsPanel with_selected_index(std::size_t index) &&;
  /// The removed chip; none when no chip has the id.
  std::optional<Chip> remove_chip(std::uint64_t id);

  const std::vector<Chip>& chips() const { return m_chips; }
  const std::vector<std::uint64_t>& selected() const { return m_selected; }

  std::optional<Rgba> background;
  WidgetDecoration panel_decoration, chip_decoration, selected_chip_decoration;
  Rgba chip_fill{}, selected_chip_fill{}, hover_overlay{}, pressed_overlay{};
  std::uint32_t chip_text_colour = 0, selected_chip_text_colour = 0, chip_icon_tint = 0, selected_chip_icon_tint = 0;
  float chip_height = 28.0f, font_size = 12.0f, line_height = 17.0f;
  float leading_icon_size = 16.0f, trailing_icon_size = 14.0f, icon_gap = 5.0f, chip_padding = 8.0f;
  float padding_left = 6.0f, padding_right = 6.0f, padding_top = 6.0f, padding_bottom = 6.0f;
  float chip_gap = 6.0f;
  std::shared_ptr<std::function<void(std::uint64_t)>> on_tap;
  std::shared_ptr<std::function<void(std::vector<std::uint64_t>)>> on_selection;
  std::shared_ptr<std::function<void(std::uint64_t, const Chip&)>> on_remove;
  bool interactive = true, vertical_flow = false, right_to_left = false;
  ChipSelection selection_mode = ChipSelection::Single;
  /// In the user's language: what a screen reader calls the set (what its
  /// chips choose between).
  std::string accessible_name;

  /// Width (logical px) of a chip with its label measured at `label_width`.
  float chip_width(const Chip& chip, float label_width) const;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<float> height_for_width(float width, const LayoutContext& ctx) override;
  std::optional<float> preferred_height() const override { return padding_top + chip_height + padding_bottom; }
  bool take_redraw_request() override { return std::exchange(m_redraw, false); }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_cancel(const Rect&, const LayoutContext&) override { return std::exchange(m_hovered, std::nullopt).has_value(); }
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_leave() override;
  /// A list of its chips: radio buttons when one is chosen, check boxes when
  /// several may be, buttons when none is.
  AccessibleNode accessible() const override;
  std::vector<AccessibleCell> accessible_cells() override;
  bool activate_accessible_cell(std::size_t index) override;
  /// A single-choice set is one Tab stop, ringed round its choice; the
  /// arrows choose the chip before or after it as a tap would.
  bool is_focusable() const override;
  bool set_focused(bool focused) override;
  bool key_action(KeyAction action) override;

 private:
  struct Placed {
    std::size_t index;
    ChipBox box;  // logical px from the content area's top-left
  };
  std::vector<Placed> layout(const Rect& local, const LayoutContext& ctx) const;
  std::vector<float> widths(const LayoutContext& ctx) const;
  /// The chip under a local point, and the point in the content area's px.
  std::optional<Placed> hit(float x, float y, const Rect& local, const LayoutContext& ctx, float* px, float* py) const;
  std::optional<ChipBox> trailing_box(const Chip& chip, const ChipBox& box) const;
  bool press_update(std::optional<std::uint64_t> id);

  std::vector<Chip> m_chips;
  std::vector<std::uint64_t> m_selected;
  std::optional<std::uint64_t> m_hovered, m_pressed;
  std::uint64_t m_next_id = 1;
  bool m_redraw = false, m_focused = false;
  std::optional<std::pair<Rect, LayoutContext>> m_painted;  // the last paint's rectangle and context
};

}  // namespace qim::vantrel_widgets::vantrel_chips_panel
