/*
 * Reconciles the mounted row widgets with the range the list wants now. A pass asks `wanted_range`
 * for that range, publishes it to the window's cell, reuses, inserts or removes row widgets, sizes
 * the two spacers, writes the child order and stores the viewport in the caller's `metrics`.
 * Between passes the `DrawerWindow` keeps the mounted range and the row ids, and slot k of
 * `mounted_items` is row `mounted->first + k`. `drawer_rows_current` asks the same range question
 * on a copy, so a caller can find out whether a pass is due.
 */
#include "shell/drawers/drawer_row_window.h"

#include <algorithm>
#include <limits>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelListView/virtual_list/mounted_range.h"
#include "vantrel_widgets/vantrelViewport/mounted_viewport_spacer.h"

namespace qim_app_shared::shell::drawers {
namespace {

namespace ctl = qim::vantrel_controller;
namespace vl = qim::vantrel_widgets::vantrel_list_view;
using qim::vantrel_widgets::Rect;

constexpr std::uint64_t kInitialRows = 18;

Rect row_rect(const ctl::VantrelController& c, const DrawerRowSize& s) {
  return {0, 0, c.viewport.px_to_units_x(std::max(s.width, 0.0f)), c.viewport.px_to_units_y(std::max(s.height, 0.0f))};
}

// The last synced range must be copied out before `current_range()` is called, because that call
// records the range it returns; read afterwards, both would be the same.
std::optional<vl::ItemRange> wanted_range(DrawerWindow& w) {
  const std::optional<vl::ItemRange> last = w.range;
  const std::optional<vl::ItemRange> visible = w.current_range();
  return vl::list_mounted_range({.visible = visible,
                                 .last_synced = last,
                                 .mounted = w.mounted,
                                 .filtered_count = w.count,
                                 .initial_rows = w.initial_rows,
                                 .overscan = w.margin});
}

constexpr std::int32_t kLeadingZ = -1;
constexpr std::int32_t kTrailingZ = std::numeric_limits<std::int32_t>::max();

// Starts from the entry's present properties so that only the layer changes, and does nothing for
// an unset id, a widget the controller no longer has, or a layer that is already right.
void set_z(ctl::VantrelController& c, const std::optional<WidgetId>& id, std::int32_t z) {
  if (!id) return;
  const auto* e = ctl::controller_entry(c, *id);
  if (!e || e->layout_props.z == z) return;
  ctl::LayoutProps props = e->layout_props;
  props.z = z;
  ctl::controller_set_layout_props(c, *id, props);
}

}  // namespace

std::int32_t drawer_row_z(std::uint64_t index) {
  // Capped one below the trailing spacer's layer, so even a huge index cannot tie with the spacer
  // or turn negative in the conversion.
  return std::int32_t(std::min<std::uint64_t>(index, std::uint64_t(kTrailingZ) - 1));
}

std::shared_ptr<DrawerWindow> new_drawer_window(std::uint64_t count) {
  auto w = std::make_shared<DrawerWindow>(count);
  // At least 1 even for an empty list: a count of 0 gives 1, 5 gives 5 and 100 gives 18.
  w->initial_rows = std::max<std::uint64_t>(std::min(count, kInitialRows), 1);
  w->margin = 1;
  return w;
}

float drawer_rows_extent(std::uint64_t start, std::uint64_t end, float gap, const DrawerRowSizer& size) {
  // The early return also keeps `end - start - 1` from wrapping around, as the indexes are
  // unsigned. Three rows of 40 with a gap of 12 give 2 * 12 + 120 = 144.
  if (start >= end) return 0.0f;
  float total = gap * float(end - start - 1);
  for (std::uint64_t i = start; i < end; ++i) total += std::max(size(i).height, 0.0f);
  return total;
}

std::vector<std::pair<std::uint64_t, WidgetId>> window_drawer_rows(ctl::VantrelController& c, DrawerWindow& w,
                                                                   WidgetId container, const DrawerRowSizer& size,
                                                                   const DrawerRowFactory& make, float gap,
                                                                   std::optional<LayoutContext>& metrics) {
  const std::optional<vl::ItemRange> range = wanted_range(w);
  if (!range) {
    w.reset(c);
    metrics.reset();
    return {};
  }
  const std::uint64_t first = range->first, last = range->last;
  w.cells.window->set({first, last - first + 1, w.count, first > 0, last + 1 < w.count});
  // An empty `metrics` compares unequal to a viewport, so the first pass counts as changed.
  const bool metrics_changed = metrics != c.viewport;

  auto place_all = [&](const std::vector<WidgetId>& ids) {
    for (std::size_t k = 0; k < ids.size(); ++k) ctl::controller_place_widget(c, ids[k], row_rect(c, size(first + k)));
  };
  if (w.mounted == range) {
    if (metrics_changed) place_all(w.mounted_items);
  } else {
    std::vector<WidgetId> ids;
    for (std::uint64_t i = first; i <= last; ++i) {
      // With rows 4..8 mounted and 6..10 wanted, rows 6..8 are taken from slots 2..4, rows 9 and
      // 10 are made, and 4 and 5 are removed below. The size check guards the slot lookup.
      const bool kept = w.mounted && i >= w.mounted->first && i <= w.mounted->last &&
                        i - w.mounted->first < w.mounted_items.size();
      if (kept) {
        ids.push_back(w.mounted_items[i - w.mounted->first]);
      } else {
        ctl::LayoutProps props;
        props.z = drawer_row_z(i);
        ids.push_back(ctl::controller_insert_widget(c, container, row_rect(c, size(i)), props, make(i)));
      }
    }
    // Needs the old range and ids, so it has to run before both are overwritten below.
    if (w.mounted) {
      for (std::size_t k = 0; k < w.mounted_items.size(); ++k) {
        const std::uint64_t i = w.mounted->first + k;
        if (i < first || i > last) ctl::controller_remove_subtree(c, w.mounted_items[k]);
      }
    }
    // Resizes the kept rows after a viewport change; rows inserted in this pass already have the
    // right size.
    if (metrics && metrics_changed) place_all(ids);
    w.mounted_items = std::move(ids);
    w.mounted = range;
  }

  const float width = c.viewport.px_to_units_x(std::max(size(first).width, 0.0f));
  namespace vp = qim::vantrel_widgets::vantrel_viewport;
  vp::sync_viewport_spacer(c, container, w.leading_spacer, width,
                           c.viewport.px_to_units_y(drawer_rows_extent(0, first, gap, size)));
  vp::sync_viewport_spacer(c, container, w.trailing_spacer, width,
                           c.viewport.px_to_units_y(drawer_rows_extent(last + 1, w.count, gap, size)));
  set_z(c, w.leading_spacer, kLeadingZ);
  set_z(c, w.trailing_spacer, kTrailingZ);
  std::vector<WidgetId> order;
  if (w.leading_spacer) order.push_back(*w.leading_spacer);
  order.insert(order.end(), w.mounted_items.begin(), w.mounted_items.end());
  if (w.trailing_spacer) order.push_back(*w.trailing_spacer);
  ctl::controller_set_children(c, container, order);
  // Stored last, since the tests above compare against the previous pass's viewport.
  metrics = c.viewport;

  std::vector<std::pair<std::uint64_t, WidgetId>> rows;
  for (std::size_t k = 0; k < w.mounted_items.size(); ++k) rows.emplace_back(first + k, w.mounted_items[k]);
  return rows;
}

bool drawer_rows_current(DrawerWindow& w, std::uint64_t built_for, std::uint64_t count) {
  // Rows built for another count are stale whatever range is visible, so the window is not
  // consulted.
  if (built_for != count) return false;
  if (w.count == 0) return w.mounted_items.empty();
  DrawerWindow probe = w;  // reading the range records it; the real window keeps its last synced range
  return w.mounted.has_value() && wanted_range(probe) == w.mounted;
}

}  // namespace qim_app_shared::shell::drawers
