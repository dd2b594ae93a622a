#pragma once
// The selection that all tiles of one list share, by widget id.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_list_tile {

struct ListSelection {
  std::vector<WidgetId> selected;
  std::function<void(std::vector<WidgetId>)> on_change;
  bool changed = false;
  std::uint8_t mode = 0;  // 0 none, 1 single, 2 multiple

  /// A tap on a tile: single replaces, multiple toggles, none ignores.
  void tap(WidgetId id);
  bool contains(WidgetId id) const;
};

using ListSelectionRef = std::shared_ptr<ListSelection>;

}  // namespace qim::vantrel_widgets::vantrel_list_tile
