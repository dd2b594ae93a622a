#pragma once
// A textured, tinted quad turned about its centre. The renderer draws an
// image primitive at four arbitrary corner points when its clip carries them,
// so a turned sprite needs no transform of its own.

#include <array>
#include <memory>
#include <optional>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets {

/// The part of the image a turned quad samples and the box it is clipped to.
struct TurnedQuadSampling {
  std::array<float, 4> uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1
  std::optional<Rect> frame;
};

/// Appends one image primitive of `size_px` (logical px) centred on `centre`
/// (layout units, y up), turned counter-clockwise by the angle whose sine and
/// cosine are given. Its rectangle is the turned quad's bounding box.
void push_turned_image(DisplayList& out, const std::shared_ptr<const vantrel_image::RgbaImage>& image,
                       std::array<float, 2> centre, std::array<float, 2> size_px, float sine, float cosine,
                       const LayoutContext& viewport, const std::array<float, 4>& tint,
                       const TurnedQuadSampling& sampling = {});

/// The whole image at `size_px` × `scale`, rotated by `rotation` radians
/// (counter-clockwise) about `centre` and tinted.
void push_rotated_image(const std::shared_ptr<const vantrel_image::RgbaImage>& image, std::array<float, 2> size_px,
                        DisplayList& out, std::array<float, 2> centre, const LayoutContext& viewport,
                        const std::array<float, 4>& tint, float rotation, float scale);

}  // namespace qim::vantrel_widgets
