#pragma once
// The cropper's view geometry: the transform between widget and preview
// points, fitting a new layout, the selection rules, zoom and rotation, and
// the crop request in source pixels.

#include <array>
#include <optional>
#include <utility>

#include "vantrel_widgets/vantrelImageCropper/state/image_cropper_state.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kMinZoomDivisor = 0.0001f;

/// The rotation pivot in preview points: the custom one, else the preview's centre.
CropPoint cropper_pivot(const ImageCropperState& state);
CropPoint widget_to_preview(const ImageCropperState& state, const CropBox& viewport, CropPoint s);
CropPoint preview_to_widget(const ImageCropperState& state, const CropBox& viewport, CropPoint p);

void image_cropper_apply_layout(ImageCropperState& state, const CropperLayout& layout);
CropBox image_cropper_clamp_selection(const ImageCropperState& state, const CropBox& proposed, const CropBox& bounds);
std::pair<float, float> image_cropper_constrain_aspect(const ImageCropperState& state, float width, float height,
                                                       float minimum_side, float maximum_width, float maximum_height);
/// Top-left, top-right, bottom-right, bottom-left in preview points.
std::optional<std::array<CropPoint, 4>> image_cropper_selection_corners(const ImageCropperState& state,
                                                                        const CropBox& rect);
std::optional<CropOutputSpec> image_cropper_crop_rect(const ImageCropperState& state);

bool image_cropper_set_zoom(ImageCropperState& state, float zoom);
bool image_cropper_set_zoom_fraction(ImageCropperState& state, float position);
bool image_cropper_step_zoom(ImageCropperState& state, float direction);
/// The slider position (0..1) of a zoom; the fit zoom sits at 0.25.
float zoom_slider_position(const ImageCropperState& state);
bool image_cropper_set_rotation(ImageCropperState& state, float degrees);
void image_cropper_pin_pivot(ImageCropperState& state);

/// Bottom-left, bottom-right, top-right, top-left of the preview in widget points.
std::optional<std::array<CropPoint, 4>> image_cropper_image_quad(const ImageCropperState& state,
                                                                 const CropBox& viewport);

struct SnapGuides {
  std::vector<float> left, right, top, bottom;
};
void snap_guides_add_rect(SnapGuides& guides, const CropBox& rect);
SnapGuides image_cropper_snap_guides(const ImageCropperState& state, const CropperLayout& layout);

enum class SizeSource : std::uint8_t { XSnapped = 0, YSnapped = 1, Free = 2 };
CropBox image_cropper_resize_from_corner(const ImageCropperState& state, CropPoint pointer, CropPoint anchor,
                                         std::uint8_t corner, const CropBox& bounds, SizeSource source);

/// The view reset shared by a decode start and the waiting state.
void reset_view_for_new_image(ImageCropperState& state);

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
