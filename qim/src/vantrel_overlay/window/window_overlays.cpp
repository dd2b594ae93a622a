/*
 * Opens the menu of commands for a text selection as an overlay and forwards the window's other
 * overlay calls to the runtime functions through one shared handle. Opening starts a selection,
 * measures the labels, places the menu above the selection and hands a builder the plan, widths
 * and selection serial. The builder inserts the buttons without a size and returns a hook that
 * lays them out from the entry's actual size. A tap then either queues a text command and ends the
 * selection, or opens a second menu with the overflow items.
 */
#include "vantrel_overlay/window/window_overlays.h"

#include <algorithm>
#include <cmath>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_overlay/menu/overlay_menu.h"
#include "vantrel_overlay/runtime/focus_trap.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_overlay/runtime/text_selection.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim::vantrel_overlay::window {
namespace {

namespace vc = vantrel_controller;
using runtime::OverlayId;
using runtime::WidgetId;
using vantrel_app::runtime::SelectionMenuKind;
using vantrel_app::runtime::SelectionMenuPlan;

constexpr float kMenuHeight = 48.0f;
constexpr float kMenuGap = 8.0f;
constexpr float kWindowMargin = 8.0f;

// Raises the value to at least 1 and rounds it to the nearest quarter, so 20.55 becomes 20.5. NaN,
// infinity and values from a million up skip the rounding.
float quarter(float v) {
  v = std::max(v, 1.0f);
  return std::isfinite(v) && v < 1'000'000.0f ? std::round(v * 4.0f) / 4.0f : v;
}

/// A row of buttons, one per item; "More" reopens the menu with the rest.
class SelectionMenuBuilder final : public menu::CustomEntryBuilder {
 public:
  SelectionMenuBuilder(WidgetId widget, std::uint64_t serial, SelectionMenuPlan plan, std::vector<float> widths,
                       vantrel_widgets::SelectionInfo selection)
      : m_widget(widget), m_serial(serial), m_plan(std::move(plan)), m_widths(std::move(widths)),
        m_selection(std::move(selection)) {}

  runtime::EntryFrameHook build(runtime::OverlayHandle& handle, vc::VantrelController& c,
                                menu::EntryBuildContext& ctx) override {
    // Shared with the returned hook, which outlives this call. Ids are pushed in item order,
    // because the hook pairs them with the widths by index.
    auto buttons = std::make_shared<std::vector<WidgetId>>();
    for (const auto& item : m_plan.items) {
      auto button = std::make_unique<vantrel_widgets::vantrel_button::VantrelButton>(item.label);
      // The handler captures copies rather than the builder itself, so a tap does not depend on
      // the builder still existing.
      button->on_tap = [handle, widget = m_widget, serial = m_serial, kind = item.kind, plan = m_plan,
                        selection = m_selection, menu = ctx.id](const vantrel_widgets::Rect&) {
        // This branch queues no command and does not end the selection here. The new plan leaves
        // its own overflow empty, and with nothing in the overflow the reopening call returns
        // without doing anything.
        if (kind == SelectionMenuKind::More) {
          SelectionMenuPlan rest;
          for (SelectionMenuKind k : plan.overflow) rest.items.push_back({vantrel_app::runtime::text_selection_menu_label(k), k});
          WindowOverlays reopened(handle);
          reopened.open_text_selection_menu(widget, selection, rest);
          return;
        }
        runtime::ui_queue_text_command(handle, widget, static_cast<std::uint8_t>(kind));
        runtime::text_selection_end(handle, widget, serial);
        runtime::overlay_close(handle, menu);
      };
      const WidgetId id = vc::controller_insert_child(c, ctx.content, vantrel_widgets::Rect{}, {}, std::move(button));
      buttons->push_back(id);
      ctx.navigation.push_back(id);
    }
    return [buttons, widths = m_widths](vc::VantrelController& c, const runtime::EntryFrameContext& frame) {
      // Items share the entry's width in proportion to their own.
      float total = 0.0f;
      for (float w : widths) total += w;
      // With widths 60 and 100 in an entry 320 wide, the scale is 2 and the buttons become 120 and
      // 200 wide. A zero total gives zero scale instead of a division by zero.
      const float scale_x = total > 0.0f ? frame.content_size[0] / total : 0.0f;
      const std::array<float, 2> window = runtime::logical_window_size(c.viewport);
      // Positions are measured from the entry's centre, so the row starts at minus half its width;
      // in the same example the button centres fall at -100 and 60.
      float left = -frame.content_size[0] / 2;
      for (std::size_t i = 0; i < buttons->size() && i < widths.size(); ++i) {
        const float w = widths[i] * scale_x;
        vc::controller_set_rect(c, (*buttons)[i],
                                runtime::to_normalised({left + w / 2, 0, w, frame.content_size[1]}, window));
        left += w;
      }
    };
  }

 private:
  WidgetId m_widget;
  std::uint64_t m_serial;
  SelectionMenuPlan m_plan;
  std::vector<float> m_widths;
  vantrel_widgets::SelectionInfo m_selection;
};

// The cast goes by number alone, so both enums must give each step the same value.
runtime::OverlayKey as_key(vantrel_app::runtime::OverlayNavigation step) {
  return static_cast<runtime::OverlayKey>(static_cast<std::uint8_t>(step));
}

}  // namespace

// Text is measured at the scaled, rounded font size and divided by the scale again, so widths come
// out in unscaled units. At scale 2, a measured 60 gives 60 / 2 + 28 = 58, while a measured 10
// gives 33 and is raised to 48. The floor of 0.1 keeps the divisor above zero.
std::vector<float> selection_menu_item_widths(const std::vector<std::string>& labels, float scale) {
  const float s = std::max(scale, 0.1f);
  const float font = quarter(15.0f * s), line = quarter(20.0f * s);
  std::vector<float> widths;
  for (const std::string& label : labels) {
    widths.push_back(std::max(vantrel_widgets::text_line_width(label, font, line, {}) / s + 28.0f, 48.0f));
  }
  return widths;
}

void WindowOverlays::build_frame(vc::VantrelController& controller) { runtime::overlay_build_frame(m_handle, controller); }

bool WindowOverlays::has_pending_work() { return runtime::overlay_has_pending_work(m_handle); }

bool WindowOverlays::blocks_page_input() { return runtime::overlay_blocks_page_input(m_handle); }

bool WindowOverlays::route_input(vc::VantrelController& controller, vantrel_app::runtime::OverlayNavigation step) {
  return runtime::overlay_route_input(m_handle, controller, as_key(step));
}

void WindowOverlays::dismiss_top() { runtime::overlay_dismiss_top(m_handle); }

std::vector<float> WindowOverlays::measure_menu_labels(const std::vector<std::string>& labels, float scale) {
  return selection_menu_item_widths(labels, scale);
}

void WindowOverlays::open_text_selection_menu(std::uint64_t widget, const vantrel_widgets::SelectionInfo& selection,
                                              const SelectionMenuPlan& plan) {
  // Returns before a selection is started, so an empty plan leaves no selection without a menu.
  if (plan.items.empty()) return;
  const std::uint64_t serial = runtime::text_selection_start(m_handle, widget);
  std::vector<std::string> labels;
  for (const auto& item : plan.items) labels.push_back(item.label);
  // Measured again at build time would need the controller; the scale of the
  // widths only matters relative to each other.
  std::vector<float> widths = selection_menu_item_widths(labels, 1.0f);
  float total = 0.0f;
  for (float w : widths) total += w;

  runtime::OverlaySpec spec;
  runtime::Anchored placement;
  placement.margins = {kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin};
  placement.preferred_size = {total, kMenuHeight};
  // The width may shrink far below the preferred total, since the layout hook rescales the buttons
  // to whatever width is granted.
  placement.min_size = {1.0f, kMenuHeight};
  placement.gap = kMenuGap;
  placement.side = runtime::AnchorSide::Above;
  placement.align = runtime::AnchorAlign::Centre;
  // Without bounds the anchor keeps its default value.
  if (selection.bounds) {
    placement.anchor = runtime::AnchorWindowRect{*selection.bounds};
  }
  spec.placement = placement;
  spec.surface_kind = runtime::SurfaceKind::ContextMenu;
  spec.decoration = vantrel_widgets::surface_style_from_theme();
  spec.dismissible = true;
  spec.root_input_mode = 2;
  const OverlayId menu = menu::overlay_open_custom(
      m_handle, std::make_unique<SelectionMenuBuilder>(widget, serial, plan, std::move(widths), selection), spec);
  // Comes last because the menu's id is known only once the overlay is open; the serial names the
  // selection started above.
  runtime::text_selection_attach_menu(m_handle, widget, serial, menu);
}

}  // namespace qim::vantrel_overlay::window
