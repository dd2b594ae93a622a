#pragma once
// One row of a list: its own title, subtitle or extra lines with an optional
// icon, swatch and chevron, or a hosted child widget; tracks hover and press,
// joins a shared selection when tapped, and reports taps to the page.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelListTile/list_selection.h"
#include "vantrel_widgets/vantrelListTile/tile_layout.h"
#include "vantrel_controller/widget/pressable_leaf.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_icon {
class IconSource;
}

namespace qim::vantrel_widgets::vantrel_list_tile {

struct TileStyle {
  WidgetDecoration decoration;
  Rgba fill{};
};

class VantrelListTile final : public PressableLeaf {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_list_tile::VantrelListTile";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);
  static constexpr std::uint32_t kHoverWhileSelected = 1;

  std::optional<WidgetId> own_id;
  std::string title, subtitle;
  std::vector<std::string> extra_lines;
  std::optional<float> value_width_fraction, leading_gap;
  WidgetDecoration base_decoration;
  std::optional<TileStyle> hover_style, pressed_style, selected_style;
  Rgba base_fill{}, hover_fill{}, pressed_fill{};
  std::uint32_t primary_colour = 0, secondary_colour = 0, chevron_colour = 0;
  float title_size = 14.0f, detail_size = 12.0f;
  std::uint32_t flags = 0;
  const vantrel_icon::IconSource* leading_icon = nullptr;  // static catalogue entry
  /// Called on a tap with the tile's rectangle in logical px, the scale and the context.
  std::shared_ptr<std::function<void(const Rect&, float, const LayoutContext&)>> on_activate;
  std::shared_ptr<std::function<void()>> on_tap;
  std::shared_ptr<std::function<bool()>> selected_query;
  float inset_left = 0.0f, inset_right = 0.0f, inset_bottom = 0.0f, inset_top = 0.0f;
  ListSelectionRef selection;
  std::uint32_t swatch_kind = 0;  // 1 draws the swatch
  Rgba swatch_colour{};
  float row_height = 44.0f;
  bool stacked = false, chevron = false, hosts_child = false;

  bool is_selected() const;
  /// A tile that acts on a tap (opens its row, joins a selection) is a stop
  /// of the keys: Enter and Space on it do what a tap does.
  bool acts_on_tap() const;
  bool focused() const { return m_focused; }

  WidgetTypeId type_id() const override { return kTypeId; }
  std::string_view type_name() const override { return kTypeName; }
  AccessibleNode accessible() const override {
    return {.role = AccessibleRole::ListItem, .name = title, .description = subtitle, .selected = is_selected()};
  }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  void on_mounted(WidgetId id) override { own_id = id; }
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local, const std::vector<ChildLayout>& children,
                                                              const LayoutContext& ctx) override;
  std::optional<float> height_for_width(float, const LayoutContext&) override { return row_height; }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool press_hint() const override { return true; }
  bool cancel_press_on_drag() const override { return true; }
  bool allows_press_cancel(float, float) const override { return true; }
  bool is_focusable() const override { return acts_on_tap(); }
  bool set_focused(bool focus) override;
  bool take_relayout_request() override { return std::exchange(m_relayout, false); }

 private:
  void render_content(DisplayList& out, const Rect& local, const LayoutContext& ctx);
  bool m_focused = false;
  bool m_relayout = false;
};

/// Mounts `child` as the content of a tile that hosts one; false (the child
/// dropped) for an unknown id, another widget type or a tile drawing its own content.
std::optional<WidgetId> list_tile_mount_content(vantrel_controller::VantrelController& c, WidgetId tile,
                                                std::unique_ptr<VantrelWidget> child,
                                                vantrel_controller::LayoutProps props);

}  // namespace qim::vantrel_widgets::vantrel_list_tile
