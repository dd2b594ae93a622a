#pragma once
// How much of a picture a caller needs: a decoder that can spends work only
// on that (a JPEG decodes at a reduced scale, or only the blocks a crop
// touches). Limits and errors are those of the whole picture either way.

#include <cstdint>
#include <optional>

#include "vantrel_image_colour/decoded_picture.h"

namespace qim::vantrel_image_colour {

/// A rectangle of upright pixels.
struct PictureRect {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

/// The rectangle a crop of a width x height picture covers: the start is
/// kept inside the picture and at least one pixel is taken each way.
PictureRect clamp_crop(const PictureRect& crop, std::uint32_t width, std::uint32_t height);

struct DecodeView {
  /// Non-zero: the picture is to be reduced to fit a square of this side; it
  /// may come back smaller than the file's, but never smaller than that fit.
  std::uint32_t fit_side = 0;
  /// Only the clamped crop of this rectangle will be read, at full scale.
  std::optional<PictureRect> crop;
};

/// A decoded picture and where it lies in the whole upright picture: at full
/// scale its top-left pixel is (left, top); at a reduced scale it is whole.
struct ViewedPicture {
  DecodedPicture picture;
  std::uint32_t full_width = 0, full_height = 0;
  std::uint32_t left = 0, top = 0;
};

}  // namespace qim::vantrel_image_colour
