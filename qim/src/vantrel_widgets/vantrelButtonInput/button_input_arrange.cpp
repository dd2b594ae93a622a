/*
 * Places the children of a button that widens into an input: one chosen child gets a computed rect
 * anchored to one side, and the others keep the rect they asked for.
 */
#include "vantrel_widgets/vantrelButtonInput/button_input_arrange.h"

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_button_input {

std::vector<ChildPlacement> arrange_button_input(const ButtonInputState& state, std::optional<WidgetId> pinned,
                                                 std::optional<WidgetId> expanding, const Rect& local,
                                                 const std::vector<ChildLayout>& children, const LayoutContext& ctx) {
  std::vector<ChildPlacement> out;
  out.reserve(children.size());
  for (const ChildLayout& child : children) out.push_back({child.requested, false});

  const bool active = state.expanded || state.animating() || state.progress > 0.0f;
  // At rest the pinned child is placed; once expansion has begun, the expanding one is. With
  // neither, the requested rects stand.
  const std::optional<WidgetId> target = active ? expanding : pinned;
  if (!target) return out;

  // Capped at half the width so that the two insets cannot cross.
  const float inset = std::min(ctx.px_to_units_x(std::max(state.inset, 0.0f)), local.width * 0.5f);
  const float span_left = local.min_x() + inset;
  const float span_right = local.max_x() - inset;
  const float span = std::max(local.width - 2.0f * inset, 0.0f);
  const float collapsed = std::min(ctx.px_to_units_x(std::max(state.collapsed_width, 0.0f)), span);
  // With collapsed 40, span 200 and progress 0.5, the width is 40 + 0.5 * 160 = 120.
  const float width = active ? collapsed + state.progress * (span - collapsed) : collapsed;
  const float x = state.at_start ? span_left + width * 0.5f : span_right - width * 0.5f;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i].id != *target) continue;
    out[i] = {Rect{x, local.y, width, std::max(local.height, 0.0f)}, true};
  }
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_button_input
