#pragma once
// The picture a window shows in the task bar and its title bar: straight
// RGBA pixels, rows top to bottom. Built once by the application and shared
// by every window created with it.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/error.h"

namespace qim::platform {

struct WindowIcon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width × height × 4 bytes
};

/// Fails when the size is empty or the pixels do not fill it exactly: the
/// windowing system would otherwise read past the buffer.
Result<std::shared_ptr<const WindowIcon>> make_window_icon(std::uint32_t width, std::uint32_t height,
                                                           std::vector<std::uint8_t> rgba);

}  // namespace qim::platform
