#pragma once
// Keeps a plain list view light the way the virtual list does: the list view
// publishes its visible range into the range cell, and the owner mounts only
// the items near it, with spacers standing for the rest.

#include <cstdint>
#include <optional>
#include <vector>

#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelListView/list_cells.h"
#include "vantrel_widgets/vantrelListView/virtual_list/mounted_range.h"

namespace qim::vantrel_widgets::vantrel_list_view {

class ViewportWindow {
 public:
  explicit ViewportWindow(std::uint64_t count) : count(count) {}

  /// The published range in item positions, limited to the items; none
  /// without items or before the list view published one.
  std::optional<ItemRange> current_range();
  /// Removes the spacers and every mounted item, and empties the window.
  void reset(vantrel_controller::VantrelController& c);

  RangeCells cells;
  std::uint64_t count = 0;
  std::uint64_t initial_rows = 12;  // mounted before the first layout
  std::uint64_t margin = 2;         // kept around the visible range
  std::optional<ItemRange> range;
  std::optional<ItemRange> mounted;
  std::vector<WidgetId> mounted_items;
  std::optional<WidgetId> leading_spacer, trailing_spacer;
};

}  // namespace qim::vantrel_widgets::vantrel_list_view
