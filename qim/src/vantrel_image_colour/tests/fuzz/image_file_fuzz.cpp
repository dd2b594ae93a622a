// Picture files as the program reads them: from the network and from the
// user's disk, whole and through a view, and by each decoder on its own
// (past the format sniffing). The first byte picks the way in; the rest is
// the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "vantrel_image_colour/colour_to_srgb.h"
#include "vantrel_image_colour/decoders.h"

namespace ic = qim::vantrel_image_colour;

namespace {

using Decoder = qim::Result<ic::DecodeOutput> (*)(ic::Bytes, const ic::DecodeLimits&);

qim::Result<ic::DecodeOutput> jpeg_whole(ic::Bytes bytes, const ic::DecodeLimits& limits) {
  return ic::decode_jpeg(bytes, limits);
}

constexpr std::array<Decoder, 11> kDecoders = {
    ic::decode_png, jpeg_whole,       ic::decode_gif, ic::decode_webp,     ic::decode_tiff, ic::decode_bmp,
    ic::decode_ico, ic::decode_hdr,   ic::decode_pnm, ic::decode_farbfeld, ic::decode_qoi,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t way = data[0];
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  switch (way % 4) {
    case 0:
      (void)ic::image_colour_to_srgb(file, ic::ImageOrigin::Network);
      break;
    case 1:
      (void)ic::image_colour_to_srgb(file, ic::ImageOrigin::Local);
      break;
    case 2: {
      // A thumbnail of a corner, as the cropper and the avatars ask for one.
      ic::DecodeView view;
      view.fit_side = 16u << (way >> 6);
      view.crop = ic::PictureRect{1, 1, 33, 17};
      (void)ic::image_colour_to_srgb_view(file, ic::ImageOrigin::Network, view);
      break;
    }
    default:
      (void)kDecoders[(way >> 2) % kDecoders.size()](file, ic::DecodeLimits::for_origin(ic::ImageOrigin::Network));
      break;
  }
  return 0;
}
