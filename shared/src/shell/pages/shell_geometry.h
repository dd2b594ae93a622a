#pragma once
// Where shell widgets go, in logical units (window pixels divided by the
// scale) measured from the window's top-left corner, and their conversion to
// the controller's centre-and-size form (x -1..1 left to right, y 1..-1 top
// to bottom).

#include "vantrel_controller/widget/widget_types.h"

namespace qim_app_shared::shell::pages {

using qim::vantrel_widgets::Rect;

/// The four safe-area insets, logical units.
struct SafeInsets {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const SafeInsets&) const = default;
};

/// The window as one frame sees it.
struct FrameMetrics {
  float width_px = 1, height_px = 1, scale = 1;
  SafeInsets insets;
  bool maximised = false;
  bool pinned = false;  // always on top

  /// Logical width and height, each at least 1 (a size that is not a number counts as 1).
  float logical_width() const;
  float logical_height() const;
};

/// A rectangle by its edges, logical units from the window's top-left corner.
struct Edges {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const Edges&) const = default;
};

/// `edges` in the controller's normalised form for `metrics`' window.
Rect window_rect(const FrameMetrics& metrics, const Edges& edges);
/// A child rectangle that fills its parent of the given normalised size.
inline Rect fill_parent(const Rect& parent) { return {0, 0, parent.width, parent.height}; }

}  // namespace qim_app_shared::shell::pages
