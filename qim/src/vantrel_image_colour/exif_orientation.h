#pragma once
// The eight EXIF orientations: where a stored pixel shows once a picture is
// turned the way the camera was held.

#include <cstdint>

#include "vantrel_image_colour/decode_view.h"
#include "vantrel_image_colour/decoded_picture.h"

namespace qim::vantrel_image_colour {

struct PixelPosition {
  std::uint32_t x = 0, y = 0;
};

/// Where stored pixel (x, y) of a width x height picture shows; orientations
/// outside 2-8 leave it in place.
PixelPosition upright_of(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                         int orientation);
/// The orientation undoing `orientation` (a quarter turn one way undoes one
/// the other way; the flips undo themselves).
int inverse_orientation(int orientation);
/// The rectangle `orientation` carries `rect` of a width x height picture onto.
PictureRect oriented_rect(const PictureRect& rect, std::uint32_t width, std::uint32_t height, int orientation);
/// The picture turned by `orientation`, in any sample layout.
DecodedPicture oriented_picture(const DecodedPicture& picture, int orientation);

}  // namespace qim::vantrel_image_colour
