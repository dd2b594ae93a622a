#include "vantrel_image_processing/image_output.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "base/log.h"
#include "vantrel_image_colour/colour_to_srgb.h"
#include "vantrel_image_colour/exif_orientation.h"
#include "vantrel_image_colour/jpeg_rows.h"
#include "vantrel_image_processing/crop_rows.h"
#include "vantrel_image_processing/image_encode.h"
#include "vantrel_image_processing/resampling.h"

namespace qim::vantrel_image_processing {
namespace {

constexpr const char* kLogTarget = "qim::vantrel_image_processing";
using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The same bound every RGBA8 image has: the byte count stays within 32 bits.
// Without it a requested size like 2^31 x 2^31 wraps the buffer length to 0
// and the resampler writes past the end of it.
bool fits_rgba8(std::uint32_t width, std::uint32_t height) {
  return std::uint64_t{width} * height <= 0x3FFFFFFFull;
}

constexpr const char* kTooLarge = "image dimensions overflowed RGBA8 buffer length";

std::uint32_t round_side(double v) {
  return std::uint32_t(std::clamp(std::round(v), 1.0, double(UINT32_MAX)));
}

namespace vic = vantrel_image_colour;

/// Makes rows `width` pixels wide of `channels` bytes (at the start of each
/// row's buffer) RGBA8 and filters them; nothing to do for RGBA8 rows
/// without a matrix.
RowFilter prepare_rows(unsigned channels, const ColourMatrix* matrix, std::uint32_t width) {
  if (channels == 4 && !matrix) return {};
  return [channels, matrix, width](std::uint8_t* row) {
    vic::bytes_to_rgba8(row, channels, width, row);
    if (matrix) apply_colour_matrix({row, std::size_t(width) * 4}, *matrix);
  };
}

/// The crop of a JPEG (upright pixels), filtered and resized to out_w x
/// out_h, made as its rows are decoded: in the order the file stores them,
/// turned upright once small.
Result<std::vector<std::uint8_t>> stream_jpeg_crop(vic::JpegRows& jpeg, const vic::PictureRect& crop,
                                                   std::uint32_t W, std::uint32_t H, std::uint32_t out_w,
                                                   std::uint32_t out_h, const ColourMatrix* matrix) {
  const int orientation = jpeg.orientation();
  const bool swap = orientation >= 5;
  auto part = jpeg.start(8, vic::oriented_rect(crop, W, H, vic::inverse_orientation(orientation)));
  if (!part) return tl::unexpected(part.error());
  const std::uint32_t w = part->width, h = part->height;
  const std::uint32_t stored_w = swap ? out_h : out_w, stored_h = swap ? out_w : out_h;
  std::optional<Error> failed;
  // Rows are handed over as decoded; they become RGBA8 where they are filtered.
  const std::size_t row_bytes = std::size_t(w) * jpeg.channels();
  auto crop_row = [&](std::uint32_t, std::uint8_t* out) {
    auto row = jpeg.next_row();
    if (!row) {
      if (!failed) failed = row.error();
      std::fill_n(out, row_bytes, 0);
      return;
    }
    std::copy_n(*row, row_bytes, out);
  };
  const RowFilter prepare = prepare_rows(jpeg.channels(), matrix, w);
  vic::DecodedPicture image{stored_w, stored_h, vic::SampleLayout::Rgba8, {}};
  if (stored_w != w || stored_h != h) {
    image.data = lanczos3_resize_rows(w, h, stored_w, stored_h, crop_row, prepare);
  } else {
    image.data.resize(std::size_t(w) * h * 4);
    for (std::uint32_t row = 0; row < h; ++row) {
      crop_row(row, &image.data[std::size_t(row) * w * 4]);
      if (prepare) prepare(&image.data[std::size_t(row) * w * 4]);
    }
  }
  if (failed) return tl::unexpected(*failed);
  if (auto done = jpeg.finish(); !done) return tl::unexpected(done.error());
  if (orientation > 1) image = vic::oriented_picture(image, orientation);
  return std::move(image.data);
}

}  // namespace

Result<ImageOutput> image_process_output(const ImageOutputRequest& req) {
  const auto t0 = Clock::now();
  const auto t1 = Clock::now();
  static const std::vector<std::uint8_t> kEmpty;
  const auto& source = req.source ? *req.source : kEmpty;
  // A rectangle needs only its own part of the file: a JPEG (whose colours
  // need no profile) is streamed through the crop a row at a time, other
  // pictures decode only what the crop covers where they can. A rotated
  // selection may reach anywhere.
  std::unique_ptr<vic::JpegRows> jpeg;
  if (req.quad_mode != 1 && vic::guess_image_format(source) == vic::ImageFormat::Jpeg) {
    auto opened = vic::JpegRows::open(source, vic::DecodeLimits::for_origin(req.origin));
    if (!opened) return tl::unexpected(opened.error());
    if ((*opened)->icc().empty()) jpeg = std::move(*opened);
  }
  vic::DecodeView view;
  if (req.quad_mode != 1)
    view.crop = vic::PictureRect{req.crop_rect.x, req.crop_rect.y, req.crop_rect.width, req.crop_rect.height};
  vic::ViewedPicture decoded;
  if (jpeg) {
    const bool swap = jpeg->orientation() >= 5;
    decoded.full_width = swap ? jpeg->stored_height() : jpeg->stored_width();
    decoded.full_height = swap ? jpeg->stored_width() : jpeg->stored_height();
  } else {
    auto whole = vic::image_colour_to_srgb_view(source, req.origin, view);
    if (!whole) return tl::unexpected(whole.error());
    decoded = std::move(*whole);
  }
  const std::uint32_t W = decoded.full_width, H = decoded.full_height;
  const double decode_ms = ms_between(t1, Clock::now());
  const auto t2 = Clock::now();
  if (W == 0 || H == 0) return fail("cannot crop an empty image");

  const auto crop = vic::clamp_crop(
      {req.crop_rect.x, req.crop_rect.y, req.crop_rect.width, req.crop_rect.height}, W, H);
  const std::uint32_t x = crop.x, y = crop.y, w = crop.width, h = crop.height;

  std::vector<std::uint8_t> image;
  std::uint32_t out_w = 0, out_h = 0;
  const bool usable_size = req.output_size && req.output_size->width != 0 && req.output_size->height != 0;
  const ColourMatrix* matrix = req.filter_enabled == 1 ? &req.colour_matrix : nullptr;
  if (req.quad_mode != 1) {
    std::uint32_t nw = w, nh = h;
    if (usable_size && (req.output_size->width != w || req.output_size->height != h)) {
      nw = req.output_size->width, nh = req.output_size->height;
      if (req.keep_aspect) {
        const double ratio = std::min(double(nw) / w, double(nh) / h);
        nw = round_side(w * ratio);
        nh = round_side(h * ratio);
      }
    }
    const bool resize = nw != w || nh != h;
    if (resize && !fits_rgba8(nw, nh)) return fail(kTooLarge);
    out_w = nw, out_h = nh;
    if (jpeg) {
      auto streamed = stream_jpeg_crop(*jpeg, crop, W, H, nw, nh, matrix);
      if (!streamed) return tl::unexpected(streamed.error());
      image = std::move(*streamed);
    } else {
      // The crop's rows, filtered, are made one at a time as the resize (or
      // the copy) takes them: no full-size copy of the picture is made.
      const CropRows rows(decoded.picture, x - decoded.left, y - decoded.top, w);
      auto crop_row = [&](std::uint32_t row, std::uint8_t* out) { rows.read(row, out); };
      if (resize) {
        image = lanczos3_resize_rows(w, h, nw, nh, crop_row, prepare_rows(4, matrix, w));
      } else {
        image.resize(std::size_t(w) * h * 4);
        for (std::uint32_t row = 0; row < h; ++row) crop_row(row, &image[std::size_t(row) * w * 4]);
        if (matrix) apply_colour_matrix(image, *matrix);
      }
    }
  } else {
    std::vector<std::uint8_t> rgba = std::move(decoded.picture).to_rgba8();
    if (usable_size) {
      if (req.keep_aspect) {
        const float w0 = float(std::max(req.natural_size.width, 1u)), h0 = float(std::max(req.natural_size.height, 1u));
        float s = std::min(float(req.output_size->width) / w0, float(req.output_size->height) / h0);
        if (std::isnan(s)) s = float(req.output_size->width) / w0;
        out_w = round_side(double(w0 * s));
        out_h = round_side(double(h0 * s));
      } else {
        out_w = req.output_size->width, out_h = req.output_size->height;
      }
    } else {
      out_w = req.natural_size.width, out_h = req.natural_size.height;
    }
    if (!matrix && !req.fill && quad_is_identity(W, H, req.quad, out_w, out_h)) {
      image = std::move(rgba);
      out_w = W, out_h = H;
    } else if (out_w == 0 || out_h == 0) {
      return fail("transformed crop output size must be non-zero");
    } else if (!fits_rgba8(out_w, out_h)) {
      return fail(kTooLarge);
    } else {
      image = resample_quad(rgba, W, H, req.quad, out_w, out_h, matrix, req.fill);
    }
  }
  if (log::enabled(log::Level::Info))
    log::info(kLogTarget, fmt::format("image processing: source decoded for output source={}x{} bytes={} "
                                      "decode_ms={:.2f} crop_render_ms={:.2f}",
                                      W, H, source.size(), decode_ms, ms_between(t2, Clock::now())));

  const auto t3 = Clock::now();
  const double render_ms = ms_between(t0, t3);
  auto encoded = req.png ? encode_png(image, out_w, out_h)
                         : encode_jpeg(image, out_w, out_h, std::clamp(int(req.jpeg_quality), 1, 100));
  if (!encoded) return tl::unexpected(encoded.error());
  ImageOutput out;
  out.mime_type = req.png ? "image/png" : "image/jpeg";
  out.width = out_w;
  out.height = out_h;
  out.bytes = std::move(*encoded);
  const auto t4 = Clock::now();
  if (log::enabled(log::Level::Info))
    log::info(kLogTarget, fmt::format("image processing: output completed format={} output={}x{} bytes={} "
                                      "render_ms={:.2f} encode_ms={:.2f} total_ms={:.2f}",
                                      out.mime_type, out_w, out_h, out.bytes.size(), render_ms, ms_between(t3, t4),
                                      ms_between(t0, t4)));
  out.normalised_rect = {float(x) / float(W), float(y) / float(H), float(w) / float(W), float(h) / float(H)};
  out.passthrough = {std::clamp(req.passthrough[0], 0.0f, 1.0f), std::clamp(req.passthrough[1], 0.0f, 1.0f)};
  return out;
}

}  // namespace qim::vantrel_image_processing
