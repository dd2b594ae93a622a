#pragma once
// Everything one cropper knows, shared by the widget and the page through an
// ImageCropperHandle. Only the UI thread touches it; workers own copies of
// what they read and answer through their channels.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vantrel_image/rgba_image.h"
#include "vantrel_image_processing/image_source.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_types.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_worker_threads.h"
#include "vantrel_widgets/vantrelImageCropper/state/one_message_channel.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

class CropperFileDialogs;  // shown for Select and for JPEG saves; shared with the workers

/// The decode worker's answer: the preview or the error's sentence.
struct DecodeMessage {
  std::optional<vantrel_image_processing::DecodedPreview> preview;
  std::string error;
};

using DecodeChannel = OneMessageChannel<DecodeMessage>;
using OutputChannel = OneMessageChannel<CropOutputResult>;
/// The open dialog's answer: bytes, or a sentence for `status_text`, or neither (cancelled).
struct PickMessage {
  std::optional<std::vector<std::uint8_t>> bytes;
  std::string error;
};
using PickChannel = OneMessageChannel<PickMessage>;

struct DecodeJob {
  DecodeChannel::Receiver receiver;
  std::uint64_t generation = 0;
};

struct StripScroll {
  float offset = 0, minimum = 0, maximum = 0, viewport = 0;
};

enum class StripDrag : std::uint8_t { Idle, Pressed, Dragging };

struct ImageCropperState {
  // Work in flight.
  std::optional<DecodeJob> decode_job;
  std::optional<OutputChannel::Receiver> output_job;
  std::optional<PickChannel::Receiver> pick_job;
  CropOutputRequest pending_output;
  std::optional<CropOutputResult> completed_output;
  bool output_presented = false;
  std::optional<CompletionCallback> completion_callback;
  bool awaiting_image = false;
  std::uint64_t decode_generation = 0;

  // Image.
  SourceBytes source_bytes = std::make_shared<const std::vector<std::uint8_t>>();
  std::shared_ptr<const vantrel_image::RgbaImage> preview;
  std::shared_ptr<const std::vector<std::uint8_t>> preview_pixels;  // straight sRGB RGBA8
  std::pair<std::uint32_t, std::uint32_t> source_size{0, 0};
  std::pair<std::uint32_t, std::uint32_t> preview_size{0, 0};

  // Layout and controls.
  std::optional<CropperLayout> layout;
  std::optional<ControlRef> hovered_control, pressed_control;
  StripScroll strip_scroll;
  CropBox strip_rect;
  bool pointer_in_strip = false;
  StripDrag strip_drag = StripDrag::Idle;
  float strip_drag_start_x = 0, strip_offset_at_start = 0;

  // View.
  float zoom = 1, min_zoom = 1, max_zoom = 6, fit_zoom = 1;
  CropPoint pan;
  float rotation_degrees = 0;
  std::optional<CropPoint> custom_pivot;
  bool rotation_snap = false, rotation_on_step = false;

  // Selection.
  std::optional<CropBox> selection;
  CropPoint anchor{0.5f, 0.5f};
  std::optional<CropperDragMode> drag;

  // Modes and output settings.
  std::string title;
  bool snap_enabled = true;
  bool fill_pick_mode = false;
  CropFilter filter;
  std::optional<Rgba8> fill_colour;
  std::uint8_t jpeg_quality = 90;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> output_size;
  std::optional<float> fixed_aspect;
  std::optional<std::pair<float, float>> aspect_range;
  bool aspect_locked = false, anchor_enabled = true;
  bool filters_enabled = true, filter_strip_enabled = true;
  bool selection_preview = true;
  std::optional<float> selection_preview_min_width;
  bool output_png = true, output_resize_fit = false;
  std::optional<std::string> status_text;
  bool cancel_requested = false, ok_requested = false;
  bool edit_tools_locked = false;
  bool redraw_requested = false, notify_requested = false;

  // Collaborators.
  std::shared_ptr<CropperFileDialogs> dialogs;
  WorkerLauncher launch_worker = start_cropper_worker;
};

/// The state's shared cell. Every operation borrows it for its whole run; a
/// nested borrow is a programming error.
class ImageCropperHandle {
  struct Cell {
    ImageCropperState state;
    bool borrowed = false;
  };

 public:
  class Borrow {
   public:
    explicit Borrow(ImageCropperHandle& handle);
    ~Borrow();
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;
    ImageCropperState* operator->() const { return m_state; }
    ImageCropperState& operator*() const { return *m_state; }

   private:
    Cell* m_cell;
    ImageCropperState* m_state;
  };

  explicit ImageCropperHandle(ImageCropperState state);
  Borrow borrow() { return Borrow(*this); }
  bool borrowed() const { return m_cell->borrowed; }

 private:
  std::shared_ptr<Cell> m_cell;
};

/// The state's initial values for `config` (the title and options copied).
ImageCropperState initial_cropper_state(const ImageCropperConfig& config);
/// True while an image is awaited or any job or result is present.
bool image_cropper_is_busy(const ImageCropperState& state);
/// Raises frame demand from any thread.
void cropper_request_frame();

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
