#pragma once
// Many small alpha-mask sprites presented as one image: they are composited
// on the CPU into a layer over the whole-pixel box of their widget, and the
// renderer uploads that layer alone, each frame into the texture of the one
// before, and draws only its tiles that hold anything. For a figure of hundreds of sprites that moves every frame
// this costs a fraction of shading every sprite on a software rasteriser,
// and the pixels are the same to within the layer's 8-bit storage. Under an
// opacity of its batch the layer fades as one image.

#include <cstdint>
#include <span>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_controller/widget/widget_types.h"
#include "vantrel_image/mask_layer.h"

namespace qim::vantrel_widgets {

class SpriteLayer {
 public:
  SpriteLayer();

  /// Composites `sprites` (drawn in order) within `bounds` (window units) and
  /// appends the layer to `out` as one image, drawn by a quad for each run
  /// of its tiles that holds anything (none when nothing was drawn).
  /// Sprites the layer cannot draw (colour images, rounded corners, a colour
  /// matrix) are appended as they are: beneath the layer those that come
  /// before every sprite it draws, the others over it.
  void present(std::span<const ImagePrimitive> sprites, const Rect& bounds, const LayoutContext& ctx,
               DisplayList& out);

  /// The last layer's pixels blended (for benchmarks).
  std::uint64_t pixels_blended() const { return m_layer.pixels_blended(); }

 private:
  vantrel_image::MaskLayer m_layer;
  std::uint64_t m_stream;
};

}  // namespace qim::vantrel_widgets
