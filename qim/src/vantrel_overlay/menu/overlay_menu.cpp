/*
 * Turns a menu description, or a caller's own builder, into widgets mounted in an overlay entry.
 * Opening only packs the description into an entry builder; the runtime later calls build() with a
 * controller and the entry's chrome. For a menu that mounts a scroller with one row per item and
 * lists the action rows for the keyboard. Rows go in with empty rectangles, and the frame hook
 * places them from the entry's content size, so row ids, heights and rectangles must keep the same
 * order.
 */
#include "vantrel_overlay/menu/overlay_menu.h"

#include <algorithm>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/menu/menu_divider.h"
#include "vantrel_overlay/runtime/focus_trap.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelScrollView/vantrel_scroll_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_overlay::menu {
namespace {

namespace vc = vantrel_controller;
using vantrel_widgets::Rect;

constexpr float kMinMenuWidth = 120.0f;
constexpr float kMinItemWidth = 140.0f;

// Makes the widget for one item; the caller inserts it. It holds references into build() and must
// not outlive that call, while the tap handlers it makes copy what they use.
struct RowMaker {
  const OverlayHandle& handle;
  VantrelController& c;
  WidgetId parent;
  OverlayId id;
  std::vector<WidgetId>& navigation;

  // `own_id` is an empty cell shared with the tap handler: the row's id exists only after
  // insertion, so the caller fills the cell then.
  std::unique_ptr<vantrel_widgets::VantrelWidget> make(const MenuActionItem& item,
                                                       std::shared_ptr<std::optional<WidgetId>> own_id) const {
    auto button = std::make_unique<vantrel_widgets::vantrel_button::VantrelButton>(item.label);
    button->toggled_label = item.toggled_label;
    button->accessible_role = vantrel_widgets::AccessibleRole::MenuItem;
    button->style = item.style;
    button->toggled = item.toggled;
    button->swatch = item.swatch;
    button->leading_icon = item.leading_icon;
    button->trailing_icon = item.trailing_icon;
    button->on_tap = [action = item.action, own_id, handle = handle, id = id,
                      close = item.close_on_select](const Rect&) mutable {
      if (!*own_id) return;
      // The action runs before the close is asked for. A null pointer or an empty function is
      // skipped, and the item can still close the menu.
      if (action && *action) (*action)(handle, id, **own_id);
      if (close) runtime::overlay_close(handle, id);
    };
    return button;
  }
  std::unique_ptr<vantrel_widgets::VantrelWidget> make(const MenuLabelItem& item) const {
    auto text = std::make_unique<vantrel_widgets::vantrel_text::VantrelText>(item.label);
    text->font_size = 15.0f;
    text->line_height = 18.0f;
    text->colour = vantrel_theme::theme().text_secondary_colour;
    return text;
  }
  std::unique_ptr<vantrel_widgets::VantrelWidget> make(const MenuSeparator&) const {
    return std::make_unique<MenuDivider>();
  }
};

class MenuBuilder final : public runtime::EntryBuilder {
 public:
  explicit MenuBuilder(OverlayMenu menu) : m_menu(std::move(menu)) {}

  runtime::BuiltEntry build(OverlayHandle& handle, VantrelController& c, const runtime::EntryChrome& chrome,
                            const runtime::OverlaySpec&) override {
    std::vector<WidgetId> navigation;
    auto rows = std::make_shared<std::vector<std::pair<WidgetId, float>>>();
    // The rows scroll inside the menu when the window leaves it less room
    // than they need, and are cut at its edge rather than drawn past it.
    vc::LayoutProps clipped;
    clipped.clip_children = 1;
    const WidgetId scroller = vc::controller_insert_child(
        c, chrome.content, Rect{}, clipped, std::make_unique<vantrel_widgets::vantrel_scroll_view::VantrelScrollView>());
    RowMaker maker{handle, c, scroller, chrome.id, navigation};
    std::optional<std::size_t> focus_stop;
    for (const MenuItem& item : m_menu.items) {
      // Each earlier item has added one row, so rows->size() is this item's index in `items`,
      // while the stop counts action rows alone. With caption, action, divider, action and
      // focus_on_open 3, the stop is 1. An index that names a caption or lies past the end gives
      // no stop.
      if (m_menu.focus_on_open == rows->size() && std::holds_alternative<MenuActionItem>(item))
        focus_stop = navigation.size();
      // A height of zero or less becomes 1, so each row takes some room in the stack.
      const float height = std::max(std::visit([](const auto& i) { return i.height; }, item), 1.0f);
      vc::LayoutProps props;
      props.min_height = props.max_height = height;
      WidgetId row = 0;
      if (const auto* action = std::get_if<MenuActionItem>(&item)) {
        props.min_width = kMinItemWidth;
        auto own_id = std::make_shared<std::optional<WidgetId>>();
        row = vc::controller_insert_child(c, scroller, Rect{}, props, maker.make(*action, own_id));
        *own_id = row;
        navigation.push_back(row);
      } else {
        row = std::visit(
            [&](const auto& i) -> WidgetId {
              // Action rows were handled above, but the compile-time branch is still needed:
              // make() takes a second argument for them, so make(i) would not compile.
              if constexpr (std::is_same_v<std::decay_t<decltype(i)>, MenuActionItem>) {
                return 0;
              } else {
                return vc::controller_insert_child(c, scroller, Rect{}, props, maker.make(i));
              }
            },
            item);
      }
      rows->emplace_back(row, height);
    }
    runtime::BuiltEntry built;
    // Without action rows the entry gets no key handler, and overlay_route_input passes it by.
    if (!navigation.empty()) {
      runtime::FocusTrap trap;
      trap.items = std::move(navigation);
      // The stop becomes current only if the controller took the focus; otherwise the first key
      // starts from an end of the list.
      if (focus_stop && vc::controller_focus_widget(c, trap.items[*focus_stop])) trap.current = focus_stop;
      built.key_handler = runtime::menu_key_handler(std::move(trap));
    }
    // The hook runs after build() has returned, so it shares ownership of the row list and copies
    // the spacing.
    built.frame_hook = [rows, scroller, spacing = m_menu.row_spacing](VantrelController& c,
                                                                     const runtime::EntryFrameContext& ctx) {
      const std::array<float, 2> window = runtime::logical_window_size(c.viewport);
      std::vector<float> heights;
      for (const auto& r : *rows) heights.push_back(r.second);
      const runtime::LogicalRect content{0, 0, ctx.content_size[0], ctx.content_size[1]};
      vc::controller_set_rect(c, scroller, runtime::to_normalised(content, window));
      const std::vector<runtime::LogicalRect> placed = menu_rows_layout(content, heights, spacing);
      for (std::size_t i = 0; i < rows->size(); ++i) {
        vc::controller_set_rect(c, (*rows)[i].first, runtime::to_normalised(placed[i], window));
      }
    };
    return built;
  }

 private:
  OverlayMenu m_menu;
};

class CustomBuilder final : public runtime::EntryBuilder {
 public:
  explicit CustomBuilder(std::unique_ptr<CustomEntryBuilder> inner) : m_inner(std::move(inner)) {}

  runtime::BuiltEntry build(OverlayHandle& handle, VantrelController& c, const runtime::EntryChrome& chrome,
                            const runtime::OverlaySpec&) override {
    // Filled by position, so the order must follow EntryBuildContext's fields; root and content
    // share a type, and swapping them would still compile.
    EntryBuildContext ctx{{}, chrome.id, chrome.root, chrome.content, chrome.root_rect, chrome.content_rect,
                          {c.viewport.width, c.viewport.height}, c.viewport.scale};
    runtime::BuiltEntry built;
    built.frame_hook = m_inner->build(handle, c, ctx);
    if (!ctx.navigation.empty()) {
      runtime::FocusTrap trap;
      trap.items = ctx.navigation;
      built.key_handler = runtime::custom_entry_key_handler(std::move(trap));
    }
    return built;
  }

 private:
  std::unique_ptr<CustomEntryBuilder> m_inner;
};

}  // namespace

std::vector<runtime::LogicalRect> menu_rows_layout(const runtime::LogicalRect& content, const std::vector<float>& heights,
                                                   float row_spacing) {
  const float width = std::max(content.width, kMinMenuWidth);
  std::vector<runtime::LogicalRect> rows;
  // Logical y grows downwards and rectangles are held by their centres. In content 200 high at y
  // 0, rows of 20 and 40 with spacing 4 start at -100 and -76, with centres at -90 and -56.
  float top = content.y - content.height / 2;
  for (float h : heights) {
    rows.push_back({content.x, top + h / 2, width, h});
    top += h + row_spacing;
  }
  return rows;
}

OverlayId overlay_open_menu(const OverlayHandle& handle, runtime::OverlaySpec spec, OverlayMenu menu) {
  return runtime::overlay_queue_open(handle, runtime::CommandKind::OpenMenu, std::move(spec),
                                     std::make_unique<MenuBuilder>(std::move(menu)));
}

OverlayId overlay_open_custom(const OverlayHandle& handle, std::unique_ptr<CustomEntryBuilder> builder,
                              runtime::OverlaySpec spec) {
  return runtime::overlay_open_custom(handle, std::make_unique<CustomBuilder>(std::move(builder)), std::move(spec));
}

}  // namespace qim::vantrel_overlay::menu
