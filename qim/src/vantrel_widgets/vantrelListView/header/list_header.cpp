#include "vantrel_widgets/vantrelListView/header/list_header.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_widgets::vantrel_list_view {
namespace {

float at_least(float v, float floor) { return std::isnan(v) ? floor : std::max(v, floor); }

}  // namespace

ListHeader ListHeader::pending(std::vector<vantrel_button::VantrelButton> buttons, float spacing, float extent,
                               float min_button_height, float max_button_height, bool at_end) {
  ListHeader h;
  h.state = HeaderState::Pending;
  h.buttons = std::move(buttons);
  h.spacing = at_least(spacing, 0.0f);
  h.extent = at_least(extent, 0.0f);
  h.min_button_height = at_least(min_button_height, 1.0f);
  h.max_button_height = at_least(max_button_height, h.min_button_height);
  h.at_end = at_end;
  return h;
}

Rect header_strip(const Rect& content, float extent, bool at_end, const LayoutContext& ctx) {
  const float h = std::min(ctx.px_to_units_y(extent), content.height);
  const float y = at_end ? content.min_y() + h * 0.5f : content.max_y() - h * 0.5f;
  return Rect{content.x, y, content.width, h};
}

Rect below_header(const Rect& content, const Rect& strip, bool at_end) {
  const float h = std::max(content.height - strip.height, 0.0f);
  const float y = at_end ? content.max_y() - h * 0.5f : content.min_y() + h * 0.5f;
  return Rect{content.x, y, content.width, h};
}

}  // namespace qim::vantrel_widgets::vantrel_list_view
