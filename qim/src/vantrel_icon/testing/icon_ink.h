#pragma once
// Test support: what an icon draws when prepared at a square pixel size.

#include <cstdint>

#include "base/error.h"
#include "vantrel_icon/icon_source.h"

namespace qim::vantrel_icon::testing {

struct IconInk {
  std::uint32_t width = 0;
  int covered = 0;        // pixels with any coverage
  bool coloured = false;  // some pixel is not grey
};

inline Result<IconInk> icon_ink(const IconSource& icon, std::uint32_t px) {
  auto image = icon_prepare_image(icon, icon_size(px, px));
  if (!image) return tl::unexpected(image.error());
  IconInk ink{.width = (*image)->width};
  const auto& bytes = *(*image)->pixels;
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    if (bytes[i + 3] > 0) ++ink.covered;
    if (bytes[i] != bytes[i + 1] || bytes[i + 1] != bytes[i + 2]) ink.coloured = true;
  }
  return ink;
}

}  // namespace qim::vantrel_icon::testing
