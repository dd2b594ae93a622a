/*
 * Turns the range a list view publishes into item positions clamped to the item count, and tears
 * the window down by removing its widgets and clearing its records.
 */
#include "vantrel_widgets/vantrelListView/viewport_window.h"

#include <algorithm>
#include <limits>

#include "vantrel_controller/controller_table.h"

namespace qim::vantrel_widgets::vantrel_list_view {
namespace {

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

std::optional<ItemRange> ViewportWindow::current_range() {
  const std::optional<VisibleRange> published = cells.range->get();
  if (count == 0 || !published) {
    range.reset();
    return range;
  }
  ItemRange r{published->first, published->last};
  // While nothing is mounted the list counts from the first position this
  // window last held, not from the first item.
  if (cells.window->get().count == 0) {
    // With `mounted` starting at 40, a published 0..9 becomes 40..49. The additions saturate so
    // that a huge position is clamped to the last item below instead of wrapping to a small one.
    const std::uint64_t base = mounted ? mounted->first : 0;
    r.first = saturating_add(r.first, base);
    r.last = saturating_add(r.last, base);
  }
  r.first = std::min(r.first, count - 1);
  r.last = std::min(r.last, count - 1);
  range = r;
  return range;
}

void ViewportWindow::reset(vantrel_controller::VantrelController& c) {
  for (std::optional<WidgetId>* spacer : {&leading_spacer, &trailing_spacer}) {
    if (*spacer) vantrel_controller::controller_remove_subtree(c, **spacer);
    spacer->reset();
  }
  for (const WidgetId id : mounted_items) vantrel_controller::controller_remove_subtree(c, id);
  mounted_items.clear();
  // The published range cell keeps its value, so a later current_range() can still return a range,
  // now without a `mounted` base.
  range.reset();
  mounted.reset();
  cells.window->set({});
}

}  // namespace qim::vantrel_widgets::vantrel_list_view
