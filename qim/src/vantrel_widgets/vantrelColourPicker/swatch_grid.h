#pragma once
// How a colour palette's swatches are laid out in a given width: the column
// count that balances swatch size, width use and a tidy last row.

#include <cstdint>

namespace qim::vantrel_widgets::vantrel_colour_picker {

struct SwatchGrid {
  std::uint32_t columns = 0, rows = 0;
  float swatch = 0.0f, gap = 0.0f;  // logical px
  float preferred = 0.0f;           // the size the layout aimed for
  bool found = false;
};

/// The grid for `count` swatches in `width` logical px (at least 72 is used).
SwatchGrid colour_picker_metrics(std::uint32_t count, float width);

/// The grid for `count` swatches filling an area of `width` × `height`
/// logical px: the column count scoring best on fill, row count near the
/// ideal and swatch size; none for no swatches.
SwatchGrid colour_swatch_grid_fit(std::uint32_t count, float width, float height);

}  // namespace qim::vantrel_widgets::vantrel_colour_picker
