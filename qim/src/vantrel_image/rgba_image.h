#pragma once
// The one in-memory image every pixel producer hands to widgets and, through
// display lists, to the renderer. Colour images are premultiplied in linear
// light and stored sRGB-encoded; alpha-mask images carry coverage only.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/error.h"

namespace qim::vantrel_image {

struct RgbaImage {
  /// Process-unique identity of the pixel content; clones share it.
  std::uint64_t id = 0;
  /// Tightly packed RGBA8 rows, top to bottom; null for a shared-texture image.
  std::shared_ptr<const std::vector<std::uint8_t>> pixels;
  /// Set instead of `pixels` when the image names a texture of the shared
  /// texture registry; nothing here builds that form.
  std::uint64_t shared_texture_id = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  /// Only alpha is meaningful: the renderer draws it tinted.
  bool alpha_mask = false;
  /// Nonzero for a frame of a stream (an animation drawn on the CPU): it
  /// replaces the stream's last frame, so the renderer writes its pixels into
  /// the texture it kept for that frame instead of making another. A frame is
  /// made a texel to a pixel and drawn on whole pixels of its widget's grid,
  /// so the renderer draws it on whole pixels of the window.
  std::uint64_t stream = 0;

  bool has_texture() const { return !pixels && shared_texture_id != 0; }
};

/// Builds an image from tightly packed RGBA8 bytes, taking a fresh id. Fails,
/// consuming no id, when the size overflows or the byte count does not match.
Result<RgbaImage> image_rgba8_new(std::uint32_t width, std::uint32_t height, bool alpha_mask,
                                  std::vector<std::uint8_t> pixels);

/// The same from bytes already shared (a buffer a producer reuses once no
/// image holds it any more).
Result<RgbaImage> image_rgba8_shared(std::uint32_t width, std::uint32_t height, bool alpha_mask,
                                     std::shared_ptr<const std::vector<std::uint8_t>> pixels);

/// A fresh stream identity for `RgbaImage::stream`.
std::uint64_t image_stream_new();

}  // namespace qim::vantrel_image
