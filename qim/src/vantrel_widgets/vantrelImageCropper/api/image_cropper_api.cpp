/*
 * The page-side entry points of the cropper. Creating one checks the configuration, builds the
 * state and hands out a widget together with a handle to that state. The calls taking a handle
 * borrow the state for their whole body, then change it directly or pass it to the job functions.
 * Output requests share one path that validates the selection, records the request and only then
 * starts the work.
 */
#include "vantrel_widgets/vantrelImageCropper/api/image_cropper_api.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "vantrel_widgets/vantrelImageCropper/mod/vantrel_image_cropper.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_file_dialogs.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_geometry.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_jobs.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_log.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

Result<ImageCropperSession> image_cropper_new(ImageCropperConfig config,
                                              std::shared_ptr<CropperFileDialogs> dialogs) {
  if (config.aspect_range) {
    const auto [lo, hi] = *config.aspect_range;
    // NaN would slip through the comparison of the bounds, so finiteness is tested separately.
    // Equal bounds are accepted and fix the ratio.
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi)
      return fail("The cropper's aspect range must have finite bounds, the minimum not above the maximum.");
  }
  // The state is derived from the configuration first, because the configuration is moved into the
  // widget below.
  ImageCropperState state = initial_cropper_state(config);
  state.dialogs = dialogs ? std::move(dialogs) : unavailable_file_dialogs();
  ImageCropperHandle handle(std::move(state));
  auto widget = std::make_unique<VantrelImageCropper>(std::move(config), handle);
  return ImageCropperSession{std::move(widget), std::move(handle)};
}

// Drops everything tied to the previous picture, including its jobs and any finished output,
// before the view is reset, so that nothing old is shown or delivered while the new bytes are
// awaited.
void image_cropper_load(ImageCropperHandle& handle) {
  auto s = handle.borrow();
  s->filter = CropFilter{};
  s->preview.reset();
  s->preview_pixels.reset();
  s->decode_job.reset();
  s->awaiting_image = true;
  s->pending_output = {};
  s->output_job.reset();
  s->completed_output.reset();
  s->output_presented = false;
  s->status_text.reset();
  reset_view_for_new_image(*s);
  s->notify_requested = true;
  cropper_request_frame();
}

void image_cropper_decode(ImageCropperHandle& handle, std::vector<std::uint8_t> bytes) {
  auto s = handle.borrow();
  image_cropper_start_decode(*s, std::move(bytes));
}

void image_cropper_pick_and_decode(ImageCropperState& state) { image_cropper_start_pick(state); }

// Works on state that is already borrowed; the overload taking a handle borrows and forwards here.
// Without a layout it returns before touching anything.
bool image_cropper_reset_view(ImageCropperState& s) {
  if (!s.layout) return false;
  s.selection.reset();
  // The view is centred on the picture: a preview of 800 × 600 gives a pan of (400, 300).
  s.pan = s.preview ? CropPoint{float(s.preview_size.first) / 2, float(s.preview_size.second) / 2} : CropPoint{0, 0};
  s.anchor = {0.5f, 0.5f};
  s.zoom = s.fit_zoom;
  s.custom_pivot.reset();
  s.rotation_degrees = 0;
  s.rotation_on_step = s.rotation_snap;
  s.filter = CropFilter{};
  // Copied so that the argument does not refer to a field of the state being changed by the same
  // call.
  const CropperLayout layout = *s.layout;
  image_cropper_apply_layout(s, layout);
  return true;
}

bool image_cropper_reset_view(ImageCropperHandle& handle) {
  auto s = handle.borrow();
  return image_cropper_reset_view(*s);
}

bool image_cropper_toggle_snap(ImageCropperHandle& handle) {
  auto s = handle.borrow();
  s->snap_enabled = !s->snap_enabled;
  return true;
}

bool image_cropper_toggle_fill_pick(ImageCropperHandle& handle) {
  auto s = handle.borrow();
  s->fill_pick_mode = !s->fill_pick_mode;
  return true;
}

namespace {

/// False when the selection lies wholly beside the picture, where the crop
/// box would otherwise shrink to a sliver of the nearest edge.
bool selection_touches_image(const ImageCropperState& s) {
  // Reads the selection without checking it, so one must be set.
  const auto corners = image_cropper_selection_corners(s, *s.selection);
  if (!corners) return false;
  // The inverted infinities let the first corner set all four bounds of the box around the
  // selection.
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const CropPoint& p : *corners)
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  // The comparisons are strict, so sharing just an edge does not count: with a preview 800 wide, a
  // selection starting at x = 800 is refused.
  return x1 > 0 && y1 > 0 && x0 < float(s.preview_size.first) && y0 < float(s.preview_size.second);
}

Result<void> queue_output(ImageCropperHandle& handle, CropOutputRequest::Kind kind, std::string file_name,
                          CompletionCallback callback) {
  auto s = handle.borrow();
  // Tested before the callback is stored, so a refused request leaves the callback of the running
  // one in place.
  if (image_cropper_is_busy(*s)) return fail("cropper is busy");
  s->completion_callback = std::move(callback);
  auto spec = image_cropper_crop_rect(*s);
  if (!spec) return fail("no image is loaded in the cropper");
  if (spec->width == 0 || spec->height == 0 || !selection_touches_image(*s))
    return fail("the selection does not cover the image");
  // A quality of 0 becomes 1 and 255 becomes 100.
  spec->jpeg_quality = std::clamp<std::uint8_t>(spec->jpeg_quality, 1, 100);
  // PNG is possible only for a crop output; a JPEG save turns the option off whatever the
  // configuration says.
  spec->output_png = spec->output_png && kind == CropOutputRequest::Kind::CropOutput;
  s->pending_output = CropOutputRequest{kind, std::move(file_name), std::move(*spec), nullptr};
  // The earlier result and its presented flag are cleared along with queuing, so they cannot be
  // taken for this request's.
  s->completed_output.reset();
  s->output_presented = false;
  s->redraw_requested = s->notify_requested = true;
  log::info(kCropperLogTarget, kind == CropOutputRequest::Kind::SaveJpeg ? "image cropper: jpeg save output queued"
                                                                         : "image cropper: crop output queued");
  // Comes after the request is recorded, since the function gets nothing but the state.
  image_cropper_start_save(*s);
  cropper_request_frame();
  return {};
}

}  // namespace

// Passes an empty file name, as no save name is involved.
Result<void> image_cropper_request_crop_output(ImageCropperHandle& handle, CompletionCallback callback) {
  return queue_output(handle, CropOutputRequest::Kind::CropOutput, {}, std::move(callback));
}

Result<void> image_cropper_request_jpeg_save(ImageCropperHandle& handle, std::string suggested_name,
                                             CompletionCallback callback) {
  return queue_output(handle, CropOutputRequest::Kind::SaveJpeg, std::move(suggested_name), std::move(callback));
}

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
