/*
 * Connects the app's overlay port to the overlay runtime: the methods pass one shared handle on to
 * runtime functions and keep no state of their own here. Opening a selection menu measures its
 * labels first and then hands plan and widths to the selection overlay.
 */
#include "vantrel_app/overlay_window/window_overlays.h"

#include <algorithm>
#include <cmath>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_overlay/menu/overlay_menu.h"
#include "vantrel_overlay/runtime/focus_trap.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_app/overlay_window/selection_overlay.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim::vantrel_overlay::window {
namespace {

namespace vc = vantrel_controller;
using runtime::OverlayId;
using runtime::WidgetId;
using vantrel_app::runtime::SelectionMenuPlan;

// Rounds to quarter steps with a floor of 1: 16.95 becomes 17 and 0.3 becomes 1. Infinite values
// and those from a million up are not rounded.
float quarter(float v) {
  v = std::max(v, 1.0f);
  return std::isfinite(v) && v < 1'000'000.0f ? std::round(v * 4.0f) / 4.0f : v;
}

// Converts by number, so both enums must give the same step the same value; a change to one needs
// the same change in the other.
runtime::OverlayKey as_key(vantrel_app::runtime::OverlayNavigation step) {
  return static_cast<runtime::OverlayKey>(static_cast<std::uint8_t>(step));
}

}  // namespace

std::vector<float> selection_menu_item_widths(const std::vector<std::string>& labels, float scale) {
  const float s = std::max(scale, 0.1f);
  const float font = quarter(15.0f * s), line = quarter(20.0f * s);
  std::vector<float> widths;
  for (const std::string& label : labels) {
    // Measured at scaled size, then divided back to logical px. A text 10 wide gives 38 with its
    // padding and is raised to 48; one 60 wide gives 88.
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
  (void)selection;  // the overlay reads the selection afresh every frame
  // Labels are collected in plan order, because widths and items are matched by position. Scale 1
  // yields logical widths.
  std::vector<std::string> labels;
  for (const auto& item : plan.items) labels.push_back(item.label);
  open_selection_overlay(m_handle, widget, plan, selection_menu_item_widths(labels, 1.0f));
}

}  // namespace qim::vantrel_overlay::window
