#include <algorithm>
#include <cstring>

#include "vantrel_image_colour/decoders.h"
#include "vantrel_image_colour/exif_orientation.h"
#include "vantrel_image_colour/jpeg_rows.h"

namespace qim::vantrel_image_colour {
namespace {

/// The least of libjpeg's scales (eighths) keeping a W x H picture at least
/// as large as its fit within `fit_side`; 8 (full size) without a fit.
unsigned reduced_scale(std::uint32_t W, std::uint32_t H, std::uint32_t fit_side) {
  if (fit_side == 0 || W == 0 || H == 0) return 8;
  const double ratio = std::min(double(fit_side) / W, double(fit_side) / H);
  unsigned scale = 1;
  while (scale < 8 && scale / 8.0 < ratio) ++scale;
  return scale;
}

}  // namespace

Result<DecodeOutput> decode_jpeg(Bytes bytes, const DecodeLimits& limits, const DecodeView& view) {
  auto rows = JpegRows::open(bytes, limits);
  if (!rows) return tl::unexpected(rows.error());
  JpegRows& jpeg = **rows;
  const int orientation = jpeg.orientation();
  const bool swap = orientation >= 5;
  const std::uint32_t W = jpeg.stored_width(), H = jpeg.stored_height();
  DecodeOutput out;
  out.full_width = swap ? H : W;
  out.full_height = swap ? W : H;
  const unsigned scale = reduced_scale(out.full_width, out.full_height, view.fit_side);
  // A crop, in stored pixels.
  std::optional<PictureRect> crop;
  if (view.crop && scale == 8)
    crop = oriented_rect(clamp_crop(*view.crop, out.full_width, out.full_height), out.full_width, out.full_height,
                         inverse_orientation(orientation));
  auto part = jpeg.start(scale, crop);
  if (!part) return tl::unexpected(part.error());
  const SampleLayout layout = jpeg.channels() == 1 ? SampleLayout::Grey8 : SampleLayout::Rgb8;
  // Opening checked the decoder's own need; the part it gives must also fit
  // with its turn upright and its conversion to RGBA8.
  const std::uint64_t turned = orientation > 1 ? bytes_for(bytes_for(part->width, part->height), jpeg.channels()) : 0;
  if (auto ok = check_picture_need(ImageFormat::Jpeg, part->width, part->height, layout,
                                   jpeg.icc().empty() ? Profile::None : Profile::Embedded, turned, limits);
      !ok)
    return tl::unexpected(ok.error());
  out.picture = reserve_picture(part->width, part->height, layout);
  const std::size_t row_bytes = std::size_t(part->width) * jpeg.channels();
  for (std::uint32_t y = 0; y < part->height; ++y) {
    auto row = jpeg.next_row();
    if (!row) return tl::unexpected(row.error());
    std::memcpy(append_row(out.picture), *row, row_bytes);
  }
  if (auto done = jpeg.finish(); !done) return tl::unexpected(done.error());
  out.icc = jpeg.icc();
  if (crop) {
    const PictureRect upright = oriented_rect(*part, W, H, orientation);
    out.left = upright.x, out.top = upright.y;
  }
  // Photographs are shown the way the camera was held.
  if (orientation > 1) out.picture = oriented_picture(out.picture, orientation);
  return out;
}

}  // namespace qim::vantrel_image_colour
