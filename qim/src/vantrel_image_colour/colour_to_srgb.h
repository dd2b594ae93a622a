#pragma once
// Decoding an encoded image held in memory into a picture whose colours are
// sRGB: the embedded ICC profile, when there is one, is converted away.

#include <cstdint>
#include <span>

#include "base/error.h"
#include "vantrel_image_colour/decode_view.h"
#include "vantrel_image_colour/decoded_picture.h"
#include "vantrel_image_colour/image_format.h"

namespace qim::vantrel_image_colour {

/// Decodes the first frame. Pictures with an RGB or grey profile come back as
/// RGBA8 in sRGB; without a profile, in the decoder's own layout. A bad or
/// unsupported profile only logs a warning. Unknown, unsupported, corrupt or
/// oversized input is an error.
Result<DecodedPicture> image_colour_to_srgb(std::span<const std::uint8_t> bytes,
                                            ImageOrigin origin = ImageOrigin::Local);
/// The same for the part of the picture `view` asks for.
Result<ViewedPicture> image_colour_to_srgb_view(std::span<const std::uint8_t> bytes, ImageOrigin origin,
                                                const DecodeView& view);

}  // namespace qim::vantrel_image_colour
