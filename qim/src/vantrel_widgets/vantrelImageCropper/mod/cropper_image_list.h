#pragma once
// Drawing the filtered picture: one image quad in a box, and the small card
// in the cropper's top-right corner that previews the selection.

#include <array>
#include <memory>

#include "vantrel_image/rgba_image.h"
#include "vantrel_theme/theme.h"
#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/vantrelImageCropper/state/crop_filter.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_types.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

inline constexpr float kPreviewCardSide = 118;

struct CropperImageRequest {
  std::shared_ptr<const vantrel_image::RgbaImage> image;
  /// Bottom-left, bottom-right, top-right, top-left of the picture, px from
  /// the box's top-left (a rotated picture is a rotated quad).
  std::array<CropPoint, 4> quad{};
  FilterMatrix filter;
  vantrel_theme::Rgba frame_colour{};
  /// The clip of the quad (px from the box's top-left).
  std::optional<CropBox> region;
  /// The selection in the same space, for the preview card.
  CropBox crop;
};

/// A list holding the one image quad for a box of `box` px centred on the origin.
DisplayList cropper_image_list(const CropperImageRequest& request, CropPoint box, const LayoutContext& ctx);
/// The preview card of a cropper `cropper_width` px wide, 12 px inside the
/// top-right corner, shaped like the selection (`aspect`, width over height)
/// so a 3:1 banner previews as 3:1: 118 px on its shorter side up to twice
/// that on its longer one, 118 px square for a square or empty selection.
/// Drawn filled and, for a selection of positive size, with the selected part
/// of the picture over it. The list's origin is the middle of the cropper's
/// top edge.
CropBox cropper_preview_box(float cropper_width, float aspect = 1.0f);
DisplayList cropper_preview_paint(const CropperImageRequest& request, float cropper_width, const LayoutContext& ctx);

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
