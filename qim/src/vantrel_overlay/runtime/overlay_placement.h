#pragma once
// Where an overlay entry's root goes. Lengths are logical pixels measured from
// the window's centre, x to the right and y downward; the controller's
// normalised, y-up rectangles are converted at the edge of this file.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>

#include "vantrel_controller/display_list/rect.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_overlay::runtime {

using vantrel_widgets::WidgetId;

/// Centre and size, logical pixels, centre-origin and y downward.
struct LogicalRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  bool operator==(const LogicalRect&) const = default;
};

/// Left, right, top, bottom.
struct Insets {
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
  bool operator==(const Insets&) const = default;
};

/// A rectangle its owner keeps current on the UI thread; read every frame.
using SharedRect = std::shared_ptr<LogicalRect>;

struct AnchorWidget {
  WidgetId widget = 0;
};
/// A rectangle in the controller's normalised window coordinates (a
/// selection's bounds), converted with the window's size at placement.
struct AnchorWindowRect {
  vantrel_widgets::Rect rect;
};
using OverlayAnchor = std::variant<LogicalRect, AnchorWidget, SharedRect, AnchorWindowRect>;

enum class AnchorSide : std::uint8_t { Left = 0, Right = 1, Above = 2, Below = 3 };
enum class AnchorAlign : std::uint8_t { Start = 0, Centre = 1, End = 2 };
enum class PanelEdge : std::uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

struct Anchored {
  Insets margins;
  std::array<float, 2> preferred_size{};  // an axis at or below 0 takes the anchor's extent
  std::array<float, 2> min_size{};
  OverlayAnchor anchor = LogicalRect{};
  float gap = 0.0f;
  std::optional<std::array<float, 2>> max_size;  // none: the window's logical size
  AnchorSide side = AnchorSide::Below;
  AnchorAlign align = AnchorAlign::Start;
};

struct Centred {
  std::optional<std::array<float, 2>> max_size;
  std::array<float, 2> size{};
  std::array<float, 2> min_size{};
  std::array<float, 2> offset{};
  Insets margins;
};

struct Inset {
  Insets insets;
};

struct EdgePanel {
  std::optional<float> size;
  float default_size = 0.0f;
  float max_size = 0.0f;
  std::array<float, 2> insets{};  // start and end of the edge
  float margin = 0.0f;
  PanelEdge side = PanelEdge::Left;
};

struct FixedRect {
  LogicalRect rect;
};

using OverlayPlacement = std::variant<Anchored, Centred, Inset, EdgePanel, FixedRect>;

/// The window's logical size: physical size over scale, each at least 1.
std::array<float, 2> logical_window_size(const vantrel_widgets::LayoutContext& window);

/// Logical rectangle to the controller's normalised window rectangle.
vantrel_widgets::Rect to_normalised(const LogicalRect& r, std::array<float, 2> window);
LogicalRect from_normalised(const vantrel_widgets::Rect& r, std::array<float, 2> window);

/// An anchored entry next to `anchor`: the preferred side unless the opposite
/// one overflows the margins strictly less; clamped inside the margins. Where
/// one side covers a rectangle of `keep_clear` (what the user presses after
/// choosing from the entry, such as the confirm button of the dialog the
/// anchor sits in) and the other covers none, the entry opens on the other.
LogicalRect anchored_rect(const Anchored& placement, const LogicalRect& anchor, std::array<float, 2> window,
                          std::span<const LogicalRect> keep_clear = {});

/// Any placement; `anchor` is the already resolved anchor rectangle of an
/// anchored placement, and `keep_clear` what it leaves uncovered (both
/// ignored by the others).
LogicalRect placement_rect(const OverlayPlacement& placement, const LogicalRect& anchor, std::array<float, 2> window,
                           std::span<const LogicalRect> keep_clear = {});

}  // namespace qim::vantrel_overlay::runtime
