#pragma once
// The size an icon was drawn at, for callers that scale it to a target box.

#include <array>
#include <optional>

namespace qim::vantrel_icon {

class IconSource;

/// The icon's own width and height: its view box, or an SVG drawing's
/// intrinsic size (its view box when it gives no size); none when unknown.
std::optional<std::array<float, 2>> icon_intrinsic_size(const IconSource& icon);

}  // namespace qim::vantrel_icon
