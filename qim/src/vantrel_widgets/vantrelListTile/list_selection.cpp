/*
 * Applies a tile's tap to the shared selection, then marks it changed and notifies, unless the
 * mode ignores taps.
 */
#include "vantrel_widgets/vantrelListTile/list_selection.h"

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_list_tile {

void ListSelection::tap(WidgetId id) {
  if (mode == 1) {
    selected = {id};
  } else if (mode == 2) {
    if (auto it = std::find(selected.begin(), selected.end(), id); it != selected.end()) selected.erase(it);
    else selected.push_back(id);
  } else {
    return;
  }
  changed = true;
  // The callback receives its own copy of the ids.
  if (on_change) on_change(selected);
}

bool ListSelection::contains(WidgetId id) const {
  return std::find(selected.begin(), selected.end(), id) != selected.end();
}

}  // namespace qim::vantrel_widgets::vantrel_list_tile
