/*
 * Decodes image bytes to sRGB RGBA8, as a size-limited preview or as a shareable image with
 * premultiplied alpha. The preview helper decodes, shrinks and converts for both size-limited
 * entry points; the bounded one then premultiplies and wraps its result. decode_image_source takes
 * the same last steps from a full-size decode. Decoder and wrapper errors are handed on to the
 * caller.
 */
#include "vantrel_image_processing/image_source.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "base/log.h"
#include "vantrel_image/pixel_ops.h"
#include "vantrel_image_colour/colour_to_srgb.h"
#include "vantrel_image_processing/resampling.h"

namespace qim::vantrel_image_processing {
namespace {

constexpr const char* kLogTarget = "qim::vantrel_image_processing";
constexpr const char* kBackend = "native";

using Clock = std::chrono::steady_clock;

double elapsed_ms(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Leaves alpha unmultiplied; decode_image_source_bounded multiplies it in afterwards. The caller
// passes start so that the logged time counts from its own entry.
Result<DecodedPreview> preview(std::span<const std::uint8_t> bytes, std::uint32_t max_dimension, ImageOrigin origin,
                               Clock::time_point start) {
  // The decoder may hand back a smaller picture (JPEG's reduced scales) that
  // still holds at least the preview's pixels; sizes are the file's.
  vantrel_image_colour::DecodeView view;
  // A limit of 0 is requested from the decoder as 1.
  view.fit_side = std::max(max_dimension, 1u);
  auto decoded = vantrel_image_colour::image_colour_to_srgb_view(bytes, origin, view);
  if (!decoded) return tl::unexpected(decoded.error());
  const std::uint32_t W = decoded->full_width, H = decoded->full_height;
  vantrel_image_colour::DecodedPicture picture = std::move(decoded->picture);
  // Tests the file's size, not the decoded one, so a picture the decoder already reduced is still
  // brought to the exact preview size. Files within the limit are never enlarged.
  if (std::max(W, H) > max_dimension) {
    // The smaller ratio makes both sides fit: 4000x3000 with a limit of 1000 gives 0.25, hence
    // 1000x750.
    double ratio = std::min(double(max_dimension) / W, double(max_dimension) / H);
    if (std::isnan(ratio)) ratio = double(max_dimension) / W;
    // The floor of 1 keeps very thin pictures from losing a side: 5000x2 with a limit of 100 has
    // ratio 0.02, and the height 0.04 would round to 0.
    const auto nw = std::uint32_t(std::max(std::round(W * ratio), 1.0));
    const auto nh = std::uint32_t(std::max(std::round(H * ratio), 1.0));
    picture = area_thumbnail(picture, nw, nh);
  }
  DecodedPreview out;
  out.pixels = std::move(picture).to_rgba8();
  out.original_width = W;
  out.original_height = H;
  out.width = std::max(picture.width, 1u);
  out.height = std::max(picture.height, 1u);
  if (log::enabled(log::Level::Info))
    log::info(kLogTarget, fmt::format("image processing: preview decoded backend={} bytes={} original={}x{} "
                                      "preview={}x{} elapsed_ms={:.2f}",
                                      kBackend, bytes.size(), W, H, out.width, out.height, elapsed_ms(start)));
  return out;
}

}  // namespace

Result<DecodedPreview> image_decode_preview(std::span<const std::uint8_t> bytes, std::uint32_t max_dimension,
                                            ImageOrigin origin) {
  return preview(bytes, max_dimension, origin, Clock::now());
}

Result<DecodedImage> decode_image_source_bounded(std::span<const std::uint8_t> bytes, std::uint32_t max_dimension,
                                                 ImageOrigin origin) {
  // Taken before preview runs, so its log line and the one below measure from the same moment.
  const auto start = Clock::now();
  auto p = preview(bytes, max_dimension, origin, start);
  if (!p) return tl::unexpected(p.error());
  // Done in place after shrinking and before the pixels are moved into the image, which is const
  // once shared.
  vantrel_image::rgba8_premultiply_srgb(p->pixels);
  auto image = vantrel_image::image_rgba8_new(p->width, p->height, false, std::move(p->pixels));
  if (!image) return tl::unexpected(image.error());
  if (log::enabled(log::Level::Info))
    log::info(kLogTarget, fmt::format("image processing: bounded image source decoded bytes={} original={}x{} "
                                      "output={}x{} max_dimension={} elapsed_ms={:.2f}",
                                      bytes.size(), p->original_width, p->original_height, image->width,
                                      image->height, max_dimension, elapsed_ms(start)));
  // The pixels are moved, not copied, into shared ownership; holders of the pointer can read but
  // not change them.
  return std::make_shared<const vantrel_image::RgbaImage>(std::move(*image));
}

// Has no dimension limit and passes no view, so memory use grows with the picture's full size.
Result<DecodedImage> decode_image_source(std::span<const std::uint8_t> bytes, ImageOrigin origin) {
  const auto start = Clock::now();
  auto decoded = vantrel_image_colour::image_colour_to_srgb(bytes, origin);
  if (!decoded) return tl::unexpected(decoded.error());
  std::vector<std::uint8_t> pixels = std::move(*decoded).to_rgba8();
  vantrel_image::rgba8_premultiply_srgb(pixels);
  auto image = vantrel_image::image_rgba8_new(decoded->width, decoded->height, false, std::move(pixels));
  if (!image) return tl::unexpected(image.error());
  if (log::enabled(log::Level::Info))
    log::info(kLogTarget, fmt::format("image processing: image source decoded backend={} bytes={} output={}x{} "
                                      "elapsed_ms={:.2f}",
                                      kBackend, bytes.size(), image->width, image->height, elapsed_ms(start)));
  return std::make_shared<const vantrel_image::RgbaImage>(std::move(*image));
}

}  // namespace qim::vantrel_image_processing
