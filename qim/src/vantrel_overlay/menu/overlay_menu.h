#pragma once
// Menus (rows of actions, captions and dividers in a revealing surface) and
// custom entries (any widgets a caller's builder mounts) over the page.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/vantrelButton/button_style.h"

namespace qim::vantrel_icon {
class IconSource;
}

namespace qim::vantrel_overlay::menu {

using runtime::OverlayHandle;
using runtime::OverlayId;
using runtime::VantrelController;
using runtime::WidgetId;

using MenuAction = std::shared_ptr<std::function<void(OverlayHandle&, OverlayId, WidgetId)>>;

struct MenuActionItem {
  std::string label;
  std::string toggled_label;
  vantrel_widgets::vantrel_button::ButtonStyle style = vantrel_widgets::vantrel_button::ButtonStyle::bordered_from_theme();
  bool toggled = false;  // marks the current choice
  std::optional<vantrel_theme::Rgba> swatch;  // a colour square before the label
  const vantrel_icon::IconSource* leading_icon = nullptr;
  const vantrel_icon::IconSource* trailing_icon = nullptr;
  float height = 44.0f;
  MenuAction action;
  bool close_on_select = true;
};
struct MenuLabelItem {
  std::string label;
  float height = 28.0f;
};
struct MenuSeparator {
  float height = 1.0f;
};
using MenuItem = std::variant<MenuActionItem, MenuLabelItem, MenuSeparator>;

struct OverlayMenu {
  std::vector<MenuItem> items;  // top to bottom
  float row_spacing = 0.0f;
  /// The action item (an index into `items`) that has the focus as the menu
  /// opens, for a menu opened by keys; the arrows then go on from it.
  std::optional<std::size_t> focus_on_open;
};

/// Opens a menu; answers its id at once.
OverlayId overlay_open_menu(const OverlayHandle& handle, runtime::OverlaySpec spec, OverlayMenu menu);

/// What a custom entry's builder is given.
struct EntryBuildContext {
  std::vector<WidgetId> navigation;  // widgets keyboard navigation visits, in order
  OverlayId id = 0;
  WidgetId root = 0, content = 0;
  vantrel_widgets::Rect root_rect, content_rect;
  std::array<float, 2> window_size{};  // physical px
  float scale = 1.0f;
};

/// Mounts a custom entry's widgets once, under the runtime's lock; answers an
/// optional hook run every overlay step.
class CustomEntryBuilder {
 public:
  virtual ~CustomEntryBuilder() = default;
  virtual runtime::EntryFrameHook build(OverlayHandle& handle, VantrelController& controller,
                                        EntryBuildContext& context) = 0;
};

OverlayId overlay_open_custom(const OverlayHandle& handle, std::unique_ptr<CustomEntryBuilder> builder,
                              runtime::OverlaySpec spec);

/// Stacks rows from the top of `content` (logical px, relative to its centre),
/// each at least 120 wide; answers each row's rectangle.
std::vector<runtime::LogicalRect> menu_rows_layout(const runtime::LogicalRect& content, const std::vector<float>& heights,
                                                   float row_spacing);

}  // namespace qim::vantrel_overlay::menu
