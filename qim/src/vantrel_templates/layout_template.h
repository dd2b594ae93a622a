#pragma once
// Ready-made outer layouts for pages: content filling the window less insets,
// a centred card (optionally scrollable) whose width follows the window's
// shape, or a centred box of bounded size. Lengths are logical pixels.

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "vantrel_overlay/runtime/overlay_placement.h"

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim::vantrel_templates {

using vantrel_overlay::runtime::Insets;
using vantrel_overlay::runtime::LogicalRect;
using vantrel_widgets::Rect;
using vantrel_widgets::WidgetId;

struct ColumnStyle {
  Insets padding;
  float spacing = 0.0f;
  std::uint8_t main_alignment = 0, cross_alignment = 3;
};

struct InsetTemplate {
  Insets insets;
  ColumnStyle column;  // its padding is unused
  bool no_column = false;  // the page's widgets go straight into the root
};

/// Picks one of three values by an aspect ratio: at most `low`, above `high`, or between.
struct AspectFractions {
  float narrow = 1.0f, middle = 1.0f, wide = 1.0f;
  float aspect_low = 1.0f, aspect_high = 1.0f;
  float pick(float aspect) const;
};

struct ContentFractions {
  AspectFractions width;
  float height = 1.0f;
};

enum class CardWidthMode : std::uint8_t { Fixed = 0, Responsive = 1 };

struct CardTemplate {
  CardWidthMode width_mode = CardWidthMode::Fixed;
  AspectFractions width;
  std::optional<float> height_fraction, max_width, max_height, min_height;
  std::variant<Insets, ContentFractions> content_placement = Insets{};
  std::array<float, 2> offset{};  // y downward
  float margin = 0.0f;
  ColumnStyle column;
  bool scrollable = false;
};

struct CenteredBoxTemplate {
  std::optional<float> max_width, max_height;
  std::array<float, 2> offset{};
  float margin = 0.0f;
  Insets padding;
  float spacing = 0.0f;
};

using LayoutTemplate = std::variant<InsetTemplate, CardTemplate, CenteredBoxTemplate>;

struct MountedTemplate {
  std::optional<WidgetId> frame;   // the card or box surface
  std::optional<WidgetId> scroll;  // a scrollable card's scroll view
  WidgetId root = 0;
  WidgetId content = 0;  // where the page mounts its widgets
  LayoutTemplate layout;
};

/// A non-scrollable card in a window of logical size `window` (centre-origin, y down).
LogicalRect card_frame(const CardTemplate& card, std::array<float, 2> window);
/// The content of a card at `frame`.
LogicalRect card_content(const CardTemplate& card, const LogicalRect& frame);
LogicalRect box_frame(const CenteredBoxTemplate& box, std::array<float, 2> window);

/// Mounts the page root (in the theme's page colour) and the template's frame
/// and content column; `window` is the controller's window rectangle.
MountedTemplate template_mount(vantrel_controller::VantrelController& controller, const Rect& window,
                               const LayoutTemplate& layout);
/// Places frame, scroll view and content for the current window rectangle.
void template_arrange(const MountedTemplate& mounted, vantrel_controller::VantrelController& controller,
                      const Rect& window);

}  // namespace qim::vantrel_templates
