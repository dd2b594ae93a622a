#pragma once
// Private to the colour module: one decoder per format, each checking the
// header's size against the limits before allocating the picture.

#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "vantrel_image_colour/decode_view.h"
#include "vantrel_image_colour/decoded_picture.h"
#include "vantrel_image_colour/image_format.h"

namespace qim::vantrel_image_colour {

struct DecodeOutput {
  DecodedPicture picture;
  std::vector<std::uint8_t> icc;  // empty when the file carries no profile
  /// Set by decoders that honour a view; 0 means the picture is the whole.
  std::uint32_t full_width = 0, full_height = 0;
  std::uint32_t left = 0, top = 0;
};

using Bytes = std::span<const std::uint8_t>;

/// `count` items of `size` bytes, saturating instead of wrapping.
std::uint64_t bytes_for(std::uint64_t count, std::uint64_t size);
/// Refuses sizes the limits do not allow and a decode whose peak need (all
/// the buffers it will hold at once, in bytes) passes the memory budget.
/// Decoders call it with the header's numbers before allocating anything.
Result<void> check_decode_need(ImageFormat format, std::uint64_t width, std::uint64_t height,
                               std::uint64_t peak_bytes, const DecodeLimits& limits);
/// The same for a decoder whose only buffer is the picture.
Result<void> check_decode_size(ImageFormat format, std::uint64_t width, std::uint64_t height,
                               std::uint64_t bytes_per_pixel, const DecodeLimits& limits);

/// Whether the picture carries a colour profile that will be converted away.
enum class Profile : std::uint8_t { None, Embedded };
/// What turning a picture of `layout` into the program's RGBA8 holds beside
/// the picture itself: an RGBA8 copy unless it is RGBA8 already, and with a
/// profile the transform's source and destination.
std::uint64_t conversion_bytes(std::uint64_t width, std::uint64_t height, SampleLayout layout, Profile profile);
/// `check_decode_need` for a decode that ends in a picture of `layout`: the
/// peak is the picture, its conversion to RGBA8 and the decoder's own
/// `working_bytes` held at the same time.
Result<void> check_picture_need(ImageFormat format, std::uint64_t width, std::uint64_t height, SampleLayout layout,
                                Profile profile, std::uint64_t working_bytes, const DecodeLimits& limits);
Error format_error(ImageFormat format, const std::string& detail);

Result<DecodeOutput> decode_png(Bytes bytes, const DecodeLimits& limits);
Result<DecodeOutput> decode_jpeg(Bytes bytes, const DecodeLimits& limits, const DecodeView& view = {});
Result<DecodeOutput> decode_gif(Bytes bytes, const DecodeLimits& limits);
Result<DecodeOutput> decode_webp(Bytes bytes, const DecodeLimits& limits);
Result<DecodeOutput> decode_tiff(Bytes bytes, const DecodeLimits& limits);
Result<DecodeOutput> decode_bmp(Bytes bytes, const DecodeLimits& limits);
Result<DecodeOutput> decode_ico(Bytes bytes, const DecodeLimits& limits);
Result<DecodeOutput> decode_hdr(Bytes bytes, const DecodeLimits& limits);
Result<DecodeOutput> decode_pnm(Bytes bytes, const DecodeLimits& limits);
Result<DecodeOutput> decode_farbfeld(Bytes bytes, const DecodeLimits& limits);
Result<DecodeOutput> decode_qoi(Bytes bytes, const DecodeLimits& limits);

/// Recognises the format and runs its decoder; the output's full size is
/// always set.
Result<DecodeOutput> decode_any(Bytes bytes, const DecodeLimits& limits, const DecodeView& view = {});

}  // namespace qim::vantrel_image_colour
