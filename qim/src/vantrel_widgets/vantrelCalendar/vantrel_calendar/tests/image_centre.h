#pragma once
// Where a display list draws its first image, in window pixels.

#include <optional>
#include <utility>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_calendar::testing {

/// The window pixel at the centre of the first image `list` draws, nested
/// lists included; (dx, dy) is where the list itself is placed.
inline std::optional<std::pair<int, int>> first_image_centre(const DisplayList& list, float dx, float dy,
                                                             const LayoutContext& v) {
  for (const auto& image : list.images)
    return std::pair{int((image.rect.x + dx + 1) / 2 * v.width), int((1 - (image.rect.y + dy)) / 2 * v.height)};
  for (const auto& layer : list.layers)
    if (auto at = first_image_centre(layer.list, dx + layer.rect.x, dy + layer.rect.y, v)) return at;
  return std::nullopt;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar::testing
