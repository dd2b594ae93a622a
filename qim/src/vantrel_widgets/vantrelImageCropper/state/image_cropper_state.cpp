/*
 * Builds the cropper's state from its options, guards access to it with a borrow flag and tells
 * whether work is under way. Copies of a handle share one cell, so a borrow through one copy
 * counts for all of them.
 */
#include "vantrel_widgets/vantrelImageCropper/state/image_cropper_state.h"

#include <cassert>

#include "platform/events/runtime_event_proxy.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

// Holds plain pointers into the cell, so a handle must stay alive for as long as the borrow does.
ImageCropperHandle::Borrow::Borrow(ImageCropperHandle& handle)
    : m_cell(handle.m_cell.get()), m_state(&handle.m_cell->state) {
  assert(!m_cell->borrowed && "the cropper's state is already borrowed");
  m_cell->borrowed = true;
}

ImageCropperHandle::Borrow::~Borrow() { m_cell->borrowed = false; }

ImageCropperHandle::ImageCropperHandle(ImageCropperState state)
    : m_cell(std::make_shared<Cell>(Cell{std::move(state), false})) {}

// Fields not set here keep their member defaults. The four show flags for controls are not copied;
// the layout reads them from the config.
ImageCropperState initial_cropper_state(const ImageCropperConfig& config) {
  ImageCropperState s;
  s.title = config.title;
  s.fill_colour = config.fill_colour;
  s.jpeg_quality = config.jpeg_quality;
  s.output_size = config.output_size;
  s.fixed_aspect = config.fixed_aspect;
  s.aspect_range = config.aspect_range;
  s.aspect_locked = config.aspect_locked;
  s.anchor_enabled = config.anchor_enabled;
  s.filters_enabled = config.filters_enabled;
  s.filter_strip_enabled = config.filter_strip_enabled;
  s.selection_preview = config.selection_preview;
  s.selection_preview_min_width = config.selection_preview_min_width;
  s.output_png = config.output_png;
  s.output_resize_fit = config.output_resize_fit;
  return s;
}

// A finished result still counts, so the cropper stays busy until completed_output is cleared.
bool image_cropper_is_busy(const ImageCropperState& s) {
  return s.awaiting_image || s.decode_job || s.pick_job || s.pending_output.kind != CropOutputRequest::Kind::None ||
         s.output_job || s.completed_output;
}

void cropper_request_frame() { vantrel_app::runtime_request_frame(); }

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
