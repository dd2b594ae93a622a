#pragma once
// A shared image as a display list of its own.

#include <array>
#include <cstdint>
#include <memory>

#include "vantrel_controller/display_list/display_list.h"

namespace qim::vantrel_widgets {

struct ImageRecord {
  std::shared_ptr<const vantrel_image::RgbaImage> image;
  std::uint32_t colour = 0xffffffffu;  // packed tint, red in the lowest byte
  std::array<float, 4> corners{};      // physical px
};

/// One image primitive of the record's image in `rect`, tinted with its colour.
DisplayList image_display_list(const ImageRecord& record, const Rect& rect);

}  // namespace qim::vantrel_widgets
