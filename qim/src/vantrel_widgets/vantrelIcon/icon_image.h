#pragma once
// Vector icons as image primitives, rasterised at the exact physical size.

#include <cstdint>
#include <optional>
#include <string_view>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_icon {
class IconSource;  // lives for the whole run; referenced, never owned
}

namespace qim::vantrel_widgets {

struct IconRequest {
  const vantrel_icon::IconSource* icon = nullptr;
  std::optional<float> fixed_size;  // logical px; else the rect's size
  std::uint32_t tint = 0xffffffffu;  // packed, red lowest
};

/// A list holding one image of the icon centred in `rect`, or an empty list
/// (and an error logged under `log_target`) when it cannot be rendered.
DisplayList prepare_icon_image(const IconRequest& request, const Rect& rect, const LayoutContext& ctx,
                               std::string_view log_target = "qim::vantrel_widgets::vantrel_icon",
                               std::string_view message = "failed to prepare icon image for '");

}  // namespace qim::vantrel_widgets
