/*
 * Builds the shared, read-only icon once its byte count is known to match its size.
 */
#include "platform/window_icon.h"

#include <string>

namespace qim::platform {

Result<std::shared_ptr<const WindowIcon>> make_window_icon(std::uint32_t width, std::uint32_t height,
                                                           std::vector<std::uint8_t> rgba) {
  if (width == 0 || height == 0) return fail("window icon has no pixels");
  // Widened before multiplying: in 32 bits 65536 x 65536 x 4 would wrap to 0 and an empty buffer
  // would match.
  const std::uint64_t expected = std::uint64_t{width} * height * 4;
  if (rgba.size() != expected) {
    return fail("window icon pixels do not match its size", std::nullopt,
                std::to_string(rgba.size()) + " bytes for " + std::to_string(width) + "x" + std::to_string(height));
  }
  return std::shared_ptr<const WindowIcon>(std::make_shared<WindowIcon>(WindowIcon{width, height, std::move(rgba)}));
}

}  // namespace qim::platform
