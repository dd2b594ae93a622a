/*
 * Lays children out along one axis and moves them by an offset kept between 0 and max_offset.
 * arrange_children measures the visible children, sets that range and pulls the offset back into
 * it; scroll and reveal_rect then work with the range of the last arrangement. scroll also records
 * a shift that take_children_shift hands over once. set_inset and reveal_rect record none, so
 * their new offset reaches the children through the next arrangement.
 */
#include "vantrel_widgets/vantrelScrollView/vantrel_scroll_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vantrel_widgets/limits/widget_limits.h"

namespace qim::vantrel_widgets::vantrel_scroll_view {
namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr std::string_view kLogTarget = "qim::vantrel_widgets::vantrel_scroll_view";
// Room kept between a revealed field and the covered area.
constexpr float kRevealMargin = 12.0f;

float free_share(float free, ScrollAlignment a) {
  switch (a) {
    case ScrollAlignment::Centre: return free / 2;
    case ScrollAlignment::End: return free;
    case ScrollAlignment::Start: return 0.0f;
  }
  return 0.0f;
}

}  // namespace

std::optional<std::vector<ChildPlacement>> VantrelScrollView::arrange_children(const Rect& local,
                                                                               const std::vector<ChildLayout>& children,
                                                                               const LayoutContext& ctx) {
  std::vector<ChildPlacement> out;
  out.reserve(children.size());
  float lo = 0.0f, hi = 0.0f;
  bool any = false;
  for (const ChildLayout& c : children) {
    if (!c.visible) continue;
    const float a = vertical ? c.requested.min_y() : c.requested.min_x();
    const float b = vertical ? c.requested.max_y() : c.requested.max_x();
    // The first visible child sets both bounds; starting from 0 would wrongly count the origin as
    // content.
    lo = any ? std::min(lo, a) : a;
    hi = any ? std::max(hi, b) : b;
    any = true;
  }
  if (!any) {
    offset = max_offset = 0.0f;
    for (const ChildLayout& c : children) out.push_back({c.requested, false});
    return out;
  }
  const float span = hi - lo;
  float dx = 0.0f, dy = 0.0f;
  if (vertical) {
    const float pt = ctx.px_to_units_y(padding_top), pb = ctx.px_to_units_y(padding_bottom);
    const float content = span + pt + pb;
    // The inset extends the scroll range but not the content, so alignment ignores it. Centred
    // content of 0.8 in a box of 1 has a free share of 0.1; an inset of 0.6 gives 0.6 + 0.8 + 0.1
    // - 1 = 0.5.
    const float reserve = inset_aware ? ctx.px_to_units_y(inset) : 0.0f;
    const float free = free_share(std::max(local.height - content, 0.0f), alignment);
    max_offset = sanitise_scroll_bound(reserve + content + free - local.height, kLogTarget);
    // std::clamp requires an upper bound no lower than 0, so max_offset has to be settled first.
    offset = std::clamp(sanitise_offset(offset, kLogTarget), 0.0f, max_offset);
    dy = (local.max_y() - pt - free + offset) - hi;
  } else {
    const float pl = ctx.px_to_units_x(padding_left), pr = ctx.px_to_units_x(padding_right);
    const float content = pl + span + pr;
    max_offset = sanitise_scroll_bound(content - local.width, kLogTarget);
    offset = std::clamp(sanitise_offset(offset, kLogTarget), 0.0f, max_offset);
    const float free = free_share(std::max(local.width - content, 0.0f), alignment);
    // Overflowing content has no free share and short content has no offset, so just one of the
    // two applies.
    dx = max_offset > 0.0f ? (local.min_x() + pl - offset) - lo : (local.min_x() + pl + free) - lo;
  }
  // Hidden children keep their requested rectangle and their place, so results match the input by
  // index.
  for (const ChildLayout& c : children) {
    if (c.visible) out.push_back({c.requested.moved(dx, dy), true});
    else out.push_back({c.requested, false});
  }
  return out;
}

bool VantrelScrollView::scroll(float delta) {
  if (max_offset <= 0.0f) return false;
  const float next = std::clamp(offset + delta, 0.0f, max_offset);
  const float moved = next - offset;
  // Written as a negation so that a NaN delta also ends here and never reaches the offset.
  if (!(std::fabs(moved) > kEpsilon)) return false;
  offset = next;
  // Scrolls not yet taken add up, so the retained scene follows all of them.
  ContentShift shift = m_pending_shift.value_or(ContentShift{});
  // A growing offset moves content up, towards positive y, but left, towards negative x.
  if (vertical) shift.dy += moved;
  else shift.dx -= moved;
  m_pending_shift = shift;
  return true;
}

std::optional<ContentShift> VantrelScrollView::take_children_shift() {
  return std::exchange(m_pending_shift, std::nullopt);
}

bool VantrelScrollView::set_inset(float value) {
  if (!inset_aware) return false;
  const float x = std::max(value, 0.0f);
  if (!(std::fabs(x - inset) > kEpsilon)) return false;
  // Saved only when the inset rises from 0; going from 300 to 200 keeps the first saved offset
  // until the inset is gone.
  if (x > 0.0f && inset <= 0.0f) saved_offset = offset;
  if (x <= 0.0f && inset > 0.0f) {
    if (saved_offset) offset = *saved_offset;
    saved_offset.reset();
  }
  inset = x;
  return true;
}

bool VantrelScrollView::reveal_rect(const Rect& target, const Rect&, const LayoutContext& ctx) {
  if (!inset_aware || !vertical || inset <= 0.0f || max_offset <= 0.0f) return false;
  // The window's bottom edge is at -1, so this is the upper edge of the covered strip.
  const float covered_top = ctx.px_to_units_y(inset) - 1.0f;
  // Raise the target until its bottom edge clears the covered area by the margin.
  const float need = ctx.px_to_units_y(kRevealMargin) + covered_top - target.min_y();
  // The target is taken as currently placed, so the need adds to the present offset; a negative
  // need counts as 0.
  const float next = std::clamp(offset + std::max(need, 0.0f), 0.0f, max_offset);
  if (!(std::fabs(next - offset) > kEpsilon)) return false;
  offset = next;
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_scroll_view
