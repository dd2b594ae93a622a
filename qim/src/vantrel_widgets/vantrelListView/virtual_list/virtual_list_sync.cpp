/*
 * Reconciles the row widgets of a virtual list with the range its view last published. A sync
 * first applies pending requests (empty state, redraw, stale rows), then picks the range to mount,
 * builds or reuses rows for it and rewrites the child order. Everything hangs on two parallel
 * pieces of state: slot i of mounted_rows holds the widget for position mounted->first + i. The
 * row cache and the key table are trimmed and rebuilt last, once the new rows are in place.
 */
#include "vantrel_widgets/vantrelListView/virtual_list/virtual_list_sync.h"

#include <algorithm>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelViewport/mounted_viewport_spacer.h"

namespace qim::vantrel_widgets::vantrel_list_view {
namespace {

using vantrel_controller::VantrelController;

// Returns the list to its unmounted state. Clearing the mounted range along with the rows makes
// the next sync build every row anew, since mount_rows finds no old range to reuse from.
void remove_all_rows(VantrelController& c, VirtualList& v) {
  for (WidgetId row : v.mounted_rows) vantrel_controller::controller_remove_subtree(c, row);
  for (auto* spacer : {&v.leading_spacer, &v.trailing_spacer}) {
    if (*spacer) vantrel_controller::controller_remove_subtree(c, **spacer);
    spacer->reset();
  }
  v.mounted_rows.clear();
  v.mounted.reset();
  v.last_synced.reset();
  v.more_request = {};
  v.cells.window->set({});
  v.row_cache.clear();
  v.mounted_row_table.clear();
}

// Length (logical px) of the filtered positions [first, last).
float span_length(const VirtualList& v, std::uint64_t first, std::uint64_t last) {
  // An empty span has to leave early, or the subtraction below would give minus one gap.
  if (last <= first) return 0.0f;
  return v.offset_of(last) - v.offset_of(first) - v.gap;
}

// Builds the widgets for range, taking over those already mounted. With 10 to 20 mounted and 15 to
// 25 wanted, slots 5 to 10 are reused and 21 to 25 are built. It reads the old v.mounted and
// v.mounted_rows throughout, so the caller replaces them only afterwards.
std::vector<WidgetId> mount_rows(VantrelController& c, WidgetId list_view, VirtualList& v, ItemRange range) {
  const auto old = v.mounted;
  std::vector<WidgetId> rows;
  rows.reserve(range.last - range.first + 1);
  const auto& vp = vantrel_controller::controller_viewport(c);
  for (std::uint64_t g = range.first; g <= range.last; ++g) {
    if (old && g >= old->first && g <= old->last && g - old->first < v.mounted_rows.size()) {
      rows.push_back(v.mounted_rows[g - old->first]);
      continue;
    }
    RowDescription d = v.builder(v.item_at(g));
    // Reused rows skip this line, so their keys must still be in the cache from the sync that
    // built them.
    v.row_cache[g] = d.key;
    if (d.row && d.row->type_id() == vantrel_list_tile::VantrelListTile::kTypeId) {
      // Weak: a tile handed elsewhere must not keep the list alive. A tap
      // toggles the row's selection, then runs the tile's own action, if the
      // builder gave it one (a row that opens what it names).
      auto& tile = static_cast<vantrel_list_tile::VantrelListTile&>(*d.row);
      const std::weak_ptr<VirtualList> weak = v.weak_from_this();
      // The capture moves the builder's action out before the assignment replaces on_tap, so the
      // new handler can still run it.
      tile.on_tap = std::make_shared<std::function<void()>>([weak, key = d.key, own = std::move(tile.on_tap)] {
        const auto action = own;  // the selection change may rebuild the row, and this with it
        if (auto list = weak.lock()) list->toggle_selection(key);
        if (action && *action) (*action)();
      });
      tile.selected_query = std::make_shared<std::function<bool()>>([weak, key = d.key] {
        auto list = weak.lock();
        return list && list->is_selected(key);
      });
    }
    const float extent = v.extent_at(g);
    auto props = d.props;
    // Equal minimum and maximum pin the row to its extent, which keeps it in step with the offsets
    // the spacers are computed from.
    props.min_height = props.max_height = extent;
    // The row is moved away here, so the tile's hooks have to be set before this call.
    const WidgetId id = vantrel_controller::controller_insert_child(
        c, list_view, Rect{0.0f, 0.0f, 2.0f, vp.px_to_units_y(extent)}, props, std::move(d.row));
    if (id != 0 && d.after_mount) d.after_mount(c, id);
    // Pushed even when the id is 0, because slots must stay aligned with positions.
    rows.push_back(id);
  }
  if (old) {
    for (std::uint64_t g = old->first; g <= old->last && g - old->first < v.mounted_rows.size(); ++g)
      if (g < range.first || g > range.last) vantrel_controller::controller_remove_subtree(c, v.mounted_rows[g - old->first]);
  }
  return rows;
}

// Sizes the spacers for the positions outside range. With 100 positions and 10 to 19 mounted, the
// leading one covers 0 to 9 and the trailing one 20 to 99; a side with nothing hidden gets height
// 0.
void update_spacers(VantrelController& c, WidgetId list_view, VirtualList& v, ItemRange range) {
  const auto& vp = vantrel_controller::controller_viewport(c);
  const std::uint64_t n = v.filtered_count();
  const float lead = span_length(v, 0, range.first);
  const float trail = span_length(v, range.last + 1, n);
  const float w = vp.px_to_units_x(v.spacer_cross_size);
  vantrel_viewport::sync_viewport_spacer(c, list_view, v.leading_spacer, w, range.first > 0 ? vp.px_to_units_y(lead) : 0.0f);
  vantrel_viewport::sync_viewport_spacer(c, list_view, v.trailing_spacer, w,
                                         range.last + 1 < n ? vp.px_to_units_y(trail) : 0.0f);
}

}  // namespace

void virtual_list_sync(VantrelController& c, WidgetId list_view, VirtualList& v, bool flag_taken) {
  auto* view = vantrel_controller::controller_widget_as<VantrelListView>(c, list_view);
  if (!view) return;
  // The value 2 means no request is pending. It is restored at once, so a request is applied a
  // single time.
  if (v.empty_request != 2) {
    const bool empty = v.empty_request == 1;
    v.empty_request = 2;
    if (view->set_empty(empty)) vantrel_controller::controller_mark_dirty(c, list_view);
  }
  if (flag_taken || (v.selection_changed && v.mounted)) {
    v.selection_changed = false;
    for (WidgetId row : v.mounted_rows) vantrel_controller::controller_invalidate(c, row);
  }
  // Dropping the rows also clears v.mounted, so they are rebuilt below even if the range comes out
  // the same.
  if (v.rows_stale) {
    v.rows_stale = v.extents_changed = false;
    remove_all_rows(c, v);
  }
  v.extents_changed = false;

  const auto published = view->published_range();
  const std::optional<ItemRange> visible =
      published ? std::optional<ItemRange>(ItemRange{published->first, published->last}) : std::nullopt;
  const std::uint64_t n = v.filtered_count();
  const auto range = list_mounted_range({visible, v.last_synced, v.mounted, n, v.initial_rows, v.overscan});
  if (!range) {
    remove_all_rows(c, v);
    return;
  }
  // For 10 to 19 of 100 this publishes first 10, count 10, total 100, and true for more rows on
  // both sides.
  v.cells.window->set({range->first, range->last - range->first + 1, n, range->first != 0, range->last + 1 < n});
  if (range != v.mounted || v.mounted_rows.empty()) {
    v.mounted_rows = mount_rows(c, list_view, v, *range);
    if (!v.stack_mode) update_spacers(c, list_view, v, *range);
    // Reused and new rows were inserted at different times, so the child order is stated in full:
    // leading spacer, rows by position, trailing spacer.
    std::vector<WidgetId> order;
    order.reserve(v.mounted_rows.size() + 2);
    if (v.leading_spacer && !v.stack_mode) order.push_back(*v.leading_spacer);
    order.insert(order.end(), v.mounted_rows.begin(), v.mounted_rows.end());
    if (v.trailing_spacer && !v.stack_mode) order.push_back(*v.trailing_spacer);
    vantrel_controller::controller_set_children(c, list_view, order);
    vantrel_controller::controller_mark_dirty(c, list_view);
  } else if (!v.stack_mode) {
    // The rows stay, but the lengths of the unmounted ones may have changed.
    update_spacers(c, list_view, v, *range);
  }
  // The published range may reach past a list that has since shrunk: 40 to 50 with 45 positions is
  // stored as 40 to 44.
  if (visible) v.last_synced = ItemRange{std::min(visible->first, n - 1), std::min(visible->last, n - 1)};
  v.mounted = range;
  // Rows that were kept still have the height from when they were built, so current extents are
  // applied again.
  if (v.has_extents() && v.stack_mode)
    for (std::uint64_t g = range->first; g <= range->last; ++g)
      list_view_set_row_height(c, v.mounted_rows[g - range->first], v.extent_at(g));

  // Trimmed to the mounted range before the key table is filled from it.
  for (auto it = v.row_cache.begin(); it != v.row_cache.end();)
    it = (it->first < range->first || it->first > range->last) ? v.row_cache.erase(it) : std::next(it);
  v.mounted_row_table.clear();
  for (std::uint64_t g = range->first; g <= range->last; ++g)
    if (auto key = v.row_cache.find(g); key != v.row_cache.end())
      v.mounted_row_table.emplace_back(key->second, v.mounted_rows[g - range->first]);
}

}  // namespace qim::vantrel_widgets::vantrel_list_view
