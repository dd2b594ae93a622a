#pragma once
// A picture on a drawer's surface and where it lands: fitted to its target
// size, shrunk (never enlarged) into the drawer less a 24 px inset, and
// placed by its alignment within the space that is left.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_image {
struct RgbaImage;  // shared with the image pipeline; held by pointer only
}

namespace qim::vantrel_widgets::vantrel_drawer {

enum class PictureFit : std::uint8_t {
  Inset = 0,        // 24 px from every edge, limited by the width and the height
  EdgeToEdge = 1,   // no inset, limited by the width only
};

struct DrawerPicture {
  std::shared_ptr<const vantrel_image::RgbaImage> image;
  float target_width = 0.0f, target_height = 0.0f;  // logical px
  std::array<float, 2> alignment{0.5f, 0.5f};       // horizontal, vertical; 0..1 when used
  std::array<float, 4> source{0.0f, 0.0f, 1.0f, 1.0f};  // left, top, width, height in image units 0..1
  std::uint32_t tint = 0xffffffffu;                 // packed, red in the lowest byte
  PictureFit fit = PictureFit::Inset;
};

/// Where the picture is drawn inside `local` (window units, the drawer's own
/// centred rectangle); none when the drawer leaves it no room or it has no size.
std::optional<Rect> drawer_picture_rect(const DrawerPicture& picture, const Rect& local, const LayoutContext& ctx);

}  // namespace qim::vantrel_widgets::vantrel_drawer
