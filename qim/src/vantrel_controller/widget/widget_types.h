#pragma once
// The plain values that widgets and their controller exchange. All are copied;
// none refers back into the controller.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vantrel_controller/display_list/rect.h"

namespace qim::vantrel_controller {
class VantrelController;  // runs layout callbacks; widgets never hold it
}

namespace qim::vantrel_widgets {

/// Identifier of a mounted widget, unique within its controller, never reused.
using WidgetId = std::uint64_t;

/// A monotonic time point; tests pass their own instants, nothing reads a clock here.
using Instant = std::chrono::steady_clock::time_point;

/// Viewport facts every widget needs to convert logical pixels to window units.
struct LayoutContext {
  float width = 1.0f;   // physical pixels
  float height = 1.0f;  // physical pixels
  float scale = 1.0f;   // physical pixels per logical pixel

  /// Logical pixels to window units along x (and y below).
  float px_to_units_x(float logical) const { return logical * scale / (width > 1.0f ? width : 1.0f) * 2.0f; }
  float px_to_units_y(float logical) const { return logical * scale / (height > 1.0f ? height : 1.0f) * 2.0f; }
  float units_to_px_x(float units) const { return units * 0.5f * width / scale; }
  float units_to_px_y(float units) const { return units * 0.5f * height / scale; }
  /// A move along y rounded to whole physical pixels, so what it moves lands
  /// on pixels it can be copied to instead of drawn again; a move shorter
  /// than half a pixel is kept as it is, never lost.
  float whole_pixels_y(float units) const {
    const float h = height > 1.0f ? height : 1.0f;
    const float px = std::round(units * 0.5f * h);
    return px == 0.0f || !std::isfinite(px) ? units : px * 2.0f / h;
  }
  bool operator==(const LayoutContext&) const = default;
};

/// Which aspects of the window changed; also used as a mask of interest.
struct ViewportChange {
  bool physical_size = false;
  bool logical_size = false;
  bool scale = false;

  bool any() const { return physical_size || logical_size || scale; }
  bool shares(const ViewportChange& o) const {
    return (physical_size && o.physical_size) || (logical_size && o.logical_size) || (scale && o.scale);
  }
  static ViewportChange all() { return {true, true, true}; }
  bool operator==(const ViewportChange&) const = default;
};

/// What a container learns of each child during layout, in child order.
struct ChildLayout {
  std::optional<float> min_width, min_height, max_width, max_height;  // logical px
  std::optional<float> measured_height;   // window units
  std::optional<float> intrinsic_extent;  // window units
  WidgetId id = 0;
  Rect requested;  // relative to the parent's centre
  float flex = 0.0f;
  bool visible = true;
};

/// A container's placement of one child, relative to its own centre.
struct ChildPlacement {
  Rect rect;
  bool shown = true;
  /// False for a child drawn but parked outside what the container lets be
  /// seen (a tab's page waiting beside the shown one): it takes no focus and
  /// is no part of what assistive technology reads, as a hidden child.
  bool in_view = true;
};

struct ScrollMetrics {
  float offset = 0.0f, min_offset = 0.0f, max_offset = 0.0f, viewport_extent = 0.0f;
  float extra = 0.0f;  // meaning defined by the widget (the list view: its scrollable span)
  std::uint8_t kind = 0;
};

/// A scroll the widget performed on its children that the retained scene can
/// follow by moving instead of redrawing.
struct ContentShift {
  std::optional<WidgetId> pinned_child;
  float dx = 0.0f, dy = 0.0f;  // window units
};

/// A move of one keyed part of the widget's own drawing.
struct OwnShift {
  std::uint64_t part = 0;
  float dx = 0.0f, dy = 0.0f;
};

/// A selection-handle drag handed on to the text widget that owns the selection.
struct DragTarget {
  WidgetId target = 0;
  float x = 0.0f, y = 0.0f;  // window point
  std::uint8_t handle = 0;   // 0 start, 1 end
};

struct TextSelectionSupport {
  bool selectable = false, editable = false, multi_line = false;
};

/// Editing commands of the text selection menu, given to the focused text widget.
enum class TextCommand : std::uint8_t { Copy = 0, Cut = 1, Paste = 2, SelectAll = 3, ClearSelection = 4 };

/// The command a byte names, for commands that crossed a queue as bytes;
/// nothing for a byte that names none.
constexpr std::optional<TextCommand> text_command_from_byte(std::uint8_t byte) {
  if (byte > static_cast<std::uint8_t>(TextCommand::ClearSelection)) return std::nullopt;
  return static_cast<TextCommand>(byte);
}

/// A text widget's report to the selection handles and menu, in local coordinates.
struct SelectionInfo {
  bool has_selection = false;
  std::uint64_t range_start = 0, range_end = 0;
  std::string selected_text;
  std::vector<Rect> rects;
  std::vector<TextCommand> commands;
  std::optional<Rect> caret_box, anchor_box, focus_box, bounds;
};

/// The text state exchanged with IME composition and platform text services.
struct EditableState {
  std::optional<std::pair<std::uint64_t, std::uint64_t>> composition;
  std::string text;
  std::uint64_t anchor = 0;
  std::uint64_t caret = 0;
};

/// Editing and navigation keys, as one byte.
enum class KeyAction : std::uint8_t {
  Backspace = 0, Delete, Enter, Space, Escape, Left, Right, Up, Down, Home, End,
  ShiftLeft, ShiftRight, ShiftUp, ShiftDown, ShiftHome, ShiftEnd,
  SelectAll, Copy, Cut, Paste, Undo, Redo,
  PageUp, PageDown,  // 23 and 24, with or without shift
};

struct KeyModifiers {
  bool shift = false, ctrl = false, alt = false, repeat = false;
};

/// The mouse button a press, drag or release is made with; a touch counts as
/// the primary button.
enum class PointerButton : std::uint8_t { Primary = 0, Middle = 1 };

/// Cursor shapes.
enum class CursorKind : std::uint8_t {
  Arrow = 0, Hand, Text, Crosshair, ResizeEastWest, ResizeNorthSouth, ResizeNwSe, ResizeNeSw,
};

/// 128-bit identity of a widget type, to borrow a mounted widget as its type.
struct WidgetTypeId {
  std::uint64_t hi = 0, lo = 0;
  bool operator==(const WidgetTypeId&) const = default;
};

/// A stable type identity derived from the type's path at compile time.
constexpr WidgetTypeId widget_type_id(std::string_view path) {
  std::uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
  for (char c : path) {
    a = (a ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    b = (b ^ static_cast<unsigned char>(c)) * 0x00000100000001b3ull + 0x9e3779b97f4a7c15ull;
  }
  return WidgetTypeId{a, b};
}

/// Work a widget asks the controller to run after layout, with full access to it.
using LayoutCallback = std::function<void(vantrel_controller::VantrelController&, WidgetId)>;

}  // namespace qim::vantrel_widgets
