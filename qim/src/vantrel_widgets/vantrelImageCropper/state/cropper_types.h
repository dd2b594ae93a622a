#pragma once
// The cropper's plain values: construction options, the arranged layout, the
// control kinds, the crop request handed to the output workers and what they
// answer. Widget coordinates are logical pixels from the widget's top-left.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "vantrel_image_processing/image_output.h"
#include "vantrel_widgets/vantrelImageCropper/state/crop_filter.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

class CropperFileDialogs;  // the save dialog of a JPEG save; shared with its worker

struct CropPoint {
  float x = 0, y = 0;
  bool operator==(const CropPoint&) const = default;
};

struct CropBox {
  float x = 0, y = 0, width = 0, height = 0;
  float right() const { return x + width; }
  float bottom() const { return y + height; }
  CropPoint centre() const { return {x + width / 2, y + height / 2}; }
  /// Edges included.
  bool contains(CropPoint p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  CropBox grown(float by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }
  bool operator==(const CropBox&) const = default;
};

using Rgba8 = std::array<std::uint8_t, 4>;
using SourceBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct ImageCropperConfig {
  std::string title = "Select & Crop Image";
  std::optional<float> fixed_aspect;
  std::optional<float> selection_preview_min_width;
  std::optional<std::pair<float, float>> aspect_range;  // (min, max) of width / height
  std::optional<std::pair<std::uint32_t, std::uint32_t>> output_size;
  bool show_select = true;
  bool show_edit_tools = true;
  bool show_cancel = true;
  bool show_ok = true;
  bool aspect_locked = false;
  bool show_thirds_grid = true;
  bool anchor_enabled = true;
  bool filters_enabled = true;
  bool filter_strip_enabled = true;
  bool selection_preview = true;
  bool output_png = true;
  bool output_resize_fit = false;
  std::optional<Rgba8> fill_colour;
  std::uint8_t jpeg_quality = 90;
};

enum class CropperControl : std::uint8_t {
  Select = 0, Reset, Snap, Fill, Cancel, Ok, ZoomOut, ZoomIn, Lock, FilterChip,
};

/// A control and, for filter chips, which one (0..8); 0 otherwise.
struct ControlRef {
  CropperControl kind = CropperControl::Select;
  std::uint32_t index = 0;
  bool operator==(const ControlRef&) const = default;
};

struct ControlSlot {
  CropperControl kind = CropperControl::Select;
  CropBox rect;
};

struct CropperLayout {
  std::array<ControlSlot, 6> control_slots{};
  CropBox stage, image_viewport, angle_readout, lock_button, rotation_panel, rotation_ruler;
  CropBox zoom_out_button, zoom_in_button, zoom_slider, filter_strip;
  std::array<CropBox, 9> filter_chips{}, chip_thumbnails{}, chip_labels{};
  bool show_select = false, show_edit_tools = false, show_cancel = false, show_ok = false;
};

enum class CropperDragKind : std::uint8_t { Move = 0, Resize, Anchor, Pan, ZoomSlider, RotationRuler };

struct CropperDragMode {
  CropperDragKind kind = CropperDragKind::Move;
  std::uint8_t corner = 0;  // resize: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
  CropPoint start;          // the pointer at the press
  CropBox start_rect;       // move and resize: the selection at the press
  CropPoint start_value;    // pan or anchor at the press
};

struct CropOutputSpec {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  SourceBytes source;
  CropPoint anchor{0.5f, 0.5f};
  float rotation_degrees = 0;
  CropFilter filter;
  bool rotated = false;
  CropPoint corner_top_left, corner_top_right, corner_bottom_left;
  std::pair<std::uint32_t, std::uint32_t> rotated_size{0, 0};
  std::optional<std::pair<std::uint32_t, std::uint32_t>> output_size;
  std::uint8_t jpeg_quality = 90;
  std::optional<Rgba8> fill_colour;
  bool output_resize_fit = false;
  bool output_png = false;
};

struct CropOutputRequest {
  enum class Kind { None, CropOutput, SaveJpeg };
  Kind kind = Kind::None;
  std::string file_name;  // SaveJpeg: the suggested name
  CropOutputSpec spec;
  std::shared_ptr<CropperFileDialogs> dialogs;  // SaveJpeg
};

struct CropOutputResult {
  enum class Kind { Encoded, Failed, Saved };
  Kind kind = Kind::Failed;
  vantrel_image_processing::ImageOutput encoded;  // Encoded
  std::string message;                            // Failed: why
  std::string file_name;                          // Saved: the path written (or the suggested name when cancelled)
  std::optional<std::string> error;               // Saved: why the save failed
};

using CompletionCallback = std::function<void(CropOutputResult)>;

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
