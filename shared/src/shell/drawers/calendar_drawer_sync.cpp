/*
 * Brings the mounted rows in line with the model in one pass under the state's lock. It renews the
 * row window if the count changed, asks it which rows to mount, rebuilds each of those and records
 * where the add button ended up. `drawer_contents_step` decides when a pass is needed and reads
 * that button afterwards.
 */
#include "shell/drawers/calendar_drawer_sync.h"

#include <algorithm>

#include "shell/drawers/drawer_row_window.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim_app_shared::shell::drawers {
namespace {

namespace ctl = qim::vantrel_controller;
using qim::vantrel_widgets::vantrel_flex::FlexLayout;
using qim::vantrel_widgets::vantrel_flex::VantrelRow;

std::unique_ptr<VantrelRow> empty_row() {
  FlexLayout layout;
  layout.spacing = 8;
  return std::make_unique<VantrelRow>(layout);
}

}  // namespace

void sync_calendar_drawer(ctl::VantrelController& c, const std::vector<CalendarDrawerRow>& model,
                          const CalendarEntryContext& ctx, DrawerState& state, WidgetId list, const ContentInsets& insets) {
  std::lock_guard lock(state.mutex);
  // An empty model still counts as one row, a hidden placeholder 48 high.
  const std::uint64_t n = std::max<std::uint64_t>(model.size(), 1);
  if (n != state.item_count || !state.window) {
    state.item_count = n;
    // The old window is reset through the controller before it is replaced, and the metrics
    // measured for its rows go with it.
    if (state.window) state.window->reset(c);
    state.window = new_drawer_window(n);
    state.row_metrics.reset();
  }

  // Viewport width is in physical pixels: 2000 at scale 2 is 1000 logical. The floor keeps a zero
  // scale from dividing by zero.
  const float width = calendar_drawer_row_width(c.viewport.width / std::max(c.viewport.scale, 1e-6f), insets.left, insets.right);
  const DrawerRowSizer size = [&](std::uint64_t i) {
    return DrawerRowSize{width, i < model.size() ? calendar_drawer_row_height(model[i]) : 48.0f};
  };
  const auto rows = window_drawer_rows(c, *state.window, list, size, [](std::uint64_t) { return empty_row(); }, 0.0f,
                                       state.row_metrics);

  // Starts empty on each pass, so the stored id is cleared when the own heading is not mounted,
  // instead of pointing at a replaced widget.
  std::optional<WidgetId> add_button;
  for (const auto& [i, id] : rows) {
    ctl::controller_replace_widget(c, id, empty_row());
    if (i < model.size()) build_calendar_drawer_row_widgets(c, id, model[i], ctx, add_button);
    const DrawerRowSize s = size(i);
    ctl::controller_place_widget(c, id, {0, 0, c.viewport.px_to_units_x(s.width), c.viewport.px_to_units_y(s.height)});
    ctl::LayoutProps props;
    props.z = drawer_row_z(i);
    props.min_width = 220;
    props.max_width = 248;
    props.min_height = props.max_height = s.height;
    ctl::controller_set_layout_props(c, id, props);
    ctl::controller_set_visible(c, id, i < model.size());
  }
  state.add_button = add_button;
  if (c.layout_dirty) ctl::controller_ensure_layout(c);
}

}  // namespace qim_app_shared::shell::drawers
