#pragma once
// The toolbar of the selection overlay: a row of text actions ("Copy", "Cut",
// "Paste", "Select All", "More") in a rounded bar. Choosing an item calls the
// select callback with its command; the toolbar never edits text itself.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_text_selection_menu {

struct TextSelectionMenuItem {
  std::string label;
  bool enabled = true;
  std::optional<TextCommand> command;  // none: "More", which opens the overflow
};

class VantrelTextSelectionMenu final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName =
      "qim::vantrel_widgets::vantrel_text_selection_menu::VantrelTextSelectionMenu";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  /// Styled from the current theme; `widths` (logical px) are dropped unless there is one per item.
  VantrelTextSelectionMenu(std::vector<TextSelectionMenuItem> items, std::vector<float> widths,
                           std::function<void(std::optional<TextCommand>)> on_select);

  std::optional<std::size_t> pressed_item, hovered_item;
  std::vector<TextSelectionMenuItem> items;
  std::vector<float> item_widths;
  std::function<void(std::optional<TextCommand>)> on_select;
  WidgetDecoration decoration;
  Rgba fill{}, highlight{}, separator{};
  std::uint32_t label_colour = 0;
  float label_size = 15.0f, label_line_height = 20.0f, label_padding = 14.0f, separator_width = 1.0f;
  bool swallow_next_tap = false;

  /// The slot of item `i`: left and right edges in local window units.
  std::pair<float, float> slot(std::size_t i, const Rect& local) const;
  /// The enabled item under a local point.
  std::optional<std::size_t> hit(float x, float y, const Rect& local) const;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override;
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_dragged(float window_x, float window_y, float x, float y, const Rect& local, const LayoutContext& ctx,
                      PointerButton button) override;
  bool hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_cancel(const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float, float, const Rect&, const LayoutContext&) override { return CursorKind::Hand; }
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_up(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override;
  bool pointer_leave() override;
};

}  // namespace qim::vantrel_widgets::vantrel_text_selection_menu
