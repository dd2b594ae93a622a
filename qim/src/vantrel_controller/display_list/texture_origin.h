#pragma once
// The top-left texture coordinates of an image primitive travel in its
// reserved word (two f32, u in the low half); its two scale factors are the
// bottom-right. A zero word is the texture's corner.

#include <array>
#include <bit>
#include <cstdint>

#include "vantrel_controller/display_list/display_list.h"

namespace qim::vantrel_widgets {

inline void set_texture_rect(ImagePrimitive& image, const std::array<float, 4>& uv) {
  image.reserved = std::uint64_t(std::bit_cast<std::uint32_t>(uv[0])) |
                   (std::uint64_t(std::bit_cast<std::uint32_t>(uv[1])) << 32);
  image.scale = {uv[2], uv[3]};
}

inline std::array<float, 2> texture_origin(const ImagePrimitive& image) {
  return {std::bit_cast<float>(std::uint32_t(image.reserved)), std::bit_cast<float>(std::uint32_t(image.reserved >> 32))};
}

}  // namespace qim::vantrel_widgets
