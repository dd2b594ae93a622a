#pragma once
// A JPEG decoded a row at a time, in the order the file stores them (before
// its EXIF orientation), optionally at a reduced scale or only over a
// rectangle: large photographs need never be held whole.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/error.h"
#include "vantrel_image_colour/decode_view.h"
#include "vantrel_image_colour/image_format.h"

namespace qim::vantrel_image_colour {

class JpegRows {
 public:
  /// Reads the header. A picture the limits refuse fails here, judged by its
  /// whole size. `bytes` must outlive the reader.
  static Result<std::unique_ptr<JpegRows>> open(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);
  ~JpegRows();
  JpegRows(const JpegRows&) = delete;
  JpegRows& operator=(const JpegRows&) = delete;

  /// The stored size at full scale, and the EXIF orientation (1-8).
  std::uint32_t stored_width() const { return width_; }
  std::uint32_t stored_height() const { return height_; }
  int orientation() const { return orientation_; }
  /// One sample a pixel (grey) or three (RGB; CMYK files are converted).
  unsigned channels() const { return grey_ ? 1 : 3; }
  /// The embedded ICC profile, empty without one.
  const std::vector<std::uint8_t>& icc() const { return icc_; }

  /// Starts decoding at `eighths` / 8 of full size (1-8). At full size, a
  /// rectangle (stored pixels) limits the decode to the rows and block
  /// columns it needs, with a margin that keeps its pixels exactly what a
  /// whole decode gives. Returns the rectangle whose rows come next.
  Result<PictureRect> start(unsigned eighths, std::optional<PictureRect> rect);
  /// The next row of that rectangle.
  Result<const std::uint8_t*> next_row();
  /// Reads what remains of the file, so damage anywhere fails as it would
  /// for a whole decode, and ends the decode.
  Result<void> finish();

 private:
  struct State;
  explicit JpegRows(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
  std::uint32_t width_ = 0, height_ = 0;
  int orientation_ = 1;
  bool grey_ = false;
  std::vector<std::uint8_t> icc_;
};

}  // namespace qim::vantrel_image_colour
