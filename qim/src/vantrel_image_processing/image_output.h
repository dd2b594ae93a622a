#pragma once
// The image cropper's output: decode the chosen file again at full size, cut
// a rectangle or resample a rotated selection, filter, resize and encode.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "vantrel_image_colour/image_format.h"
#include "vantrel_image_processing/linear_resample.h"

namespace qim::vantrel_image_processing {

struct CropRect {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

struct OutputSize {
  std::uint32_t width = 0, height = 0;
};

struct ImageOutputRequest {
  CropRect crop_rect;
  std::shared_ptr<const std::vector<std::uint8_t>> source;
  std::array<float, 2> passthrough{};
  std::uint32_t filter_enabled = 0;
  ColourMatrix colour_matrix{};
  std::uint32_t quad_mode = 0;
  Quad quad;
  OutputSize natural_size;
  std::optional<OutputSize> output_size;
  std::uint8_t jpeg_quality = 90;
  std::optional<Pixel> fill;
  bool keep_aspect = false;
  bool png = false;
  /// The cropper works on a file the user picked on this machine.
  vantrel_image_colour::ImageOrigin origin = vantrel_image_colour::ImageOrigin::Local;
};

struct ImageOutput {
  std::vector<std::uint8_t> bytes;
  std::string_view mime_type;  // "image/png" or "image/jpeg"
  std::array<float, 4> normalised_rect{};
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::array<float, 2> passthrough{};
};

/// Runs to completion on the calling thread; the request is not changed.
Result<ImageOutput> image_process_output(const ImageOutputRequest& request);

}  // namespace qim::vantrel_image_processing
