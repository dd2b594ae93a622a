#pragma once
// The row of action buttons a list view pins to its top (or bottom) edge while
// the rest scrolls. It is pending until the list view mounts the buttons into
// a row container of its own; afterwards only the container id is kept.

#include <vector>

#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_list_view {

enum class HeaderState : std::uint8_t { Absent, Pending, Mounted };

struct ListHeader {
  HeaderState state = HeaderState::Absent;
  WidgetId container = 0;
  std::vector<vantrel_button::VantrelButton> buttons;  // moved into the container on mounting
  float spacing = 0.0f;
  float extent = 0.0f;  // logical px, the strip's height
  float min_button_height = 1.0f, max_button_height = 1.0f;
  bool at_end = false;  // pinned to the bottom instead of the top

  /// A pending header with its lengths made usable: spacing and extent at
  /// least 0, button heights at least 1 and never a maximum below the minimum.
  static ListHeader pending(std::vector<vantrel_button::VantrelButton> buttons, float spacing, float extent,
                            float min_button_height, float max_button_height, bool at_end);

  bool is_pending() const { return state == HeaderState::Pending; }
  bool is_mounted() const { return state == HeaderState::Mounted; }
};

/// The pinned strip inside `content` for a header of `extent` logical px:
/// full width, never taller than the content.
Rect header_strip(const Rect& content, float extent, bool at_end, const LayoutContext& ctx);
/// `content` without the strip.
Rect below_header(const Rect& content, const Rect& strip, bool at_end);

}  // namespace qim::vantrel_widgets::vantrel_list_view
