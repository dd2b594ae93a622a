/*
 * Turns child records into sizes and rectangles for a row or column, with rectangles given by
 * their centre and y growing upwards. flex_arrange does the main work: it sums base sizes, hands
 * out free space by flex factor, clamps, then walks a cursor from the start edge.
 * flex_row_child_widths runs that same pass on a trial row, and flex_main_extent adds up the same
 * base_size values, so measuring and arranging agree. The two width functions take and return
 * logical px, while arranging and the extents work in window units. Nothing is kept between calls.
 */
#include "vantrel_widgets/vantrelFlex/flex_layout.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_widgets::vantrel_flex {
namespace {

/// Converts between logical px and window units along one axis.
struct Axis {
  bool vertical;
  // Held by reference, so an Axis must not outlive the context it was built from; here each one
  // lives within a single call.
  const LayoutContext& ctx;
  float units(float px) const { return vertical ? ctx.px_to_units_y(px) : ctx.px_to_units_x(px); }
};

// `value` is in window units, the limits in logical px. The maximum is applied last and so wins
// over a larger minimum. With 0.002 units per px, a value of 0.4 and a maximum of 50 px give 0.1.
float clamp_units(float value, std::optional<float> min_px, std::optional<float> max_px, const Axis& axis) {
  if (min_px) value = std::max(value, axis.units(*min_px));
  if (max_px) value = std::min(value, axis.units(*max_px));
  return std::max(value, 0.0f);
}

// Main-axis size before flex growth. A column takes the larger of the requested and the measured
// height; a row starts from the requested width alone. An intrinsic extent can only raise either,
// and the child's limits have the last word.
float base_size(const FlexLayout& f, const ChildLayout& c, const LayoutContext& ctx) {
  float v;
  if (f.vertical) {
    v = c.requested.height;
    if (c.measured_height) v = std::max(v, *c.measured_height);
  } else {
    v = std::max(c.requested.width, 0.0f);
  }
  if (c.intrinsic_extent) v = std::max(v, *c.intrinsic_extent);
  v = std::max(v, 0.0f);
  return f.vertical ? clamp_units(v, c.min_height, c.max_height, Axis{true, ctx})
                    : clamp_units(v, c.min_width, c.max_width, Axis{false, ctx});
}

// Hidden children must stay out of this count, because it sets the number of gaps and the divisors
// of the alignment cases.
std::size_t visible_count(const std::vector<ChildLayout>& children) {
  return static_cast<std::size_t>(std::count_if(children.begin(), children.end(), [](const auto& c) { return c.visible; }));
}

}  // namespace

FlexLayout FlexLayout::page_column() {
  return FlexLayout{8, 8, 10, 10, 10, MainAlignment::Start, CrossAlignment::Stretch, true};
}

// Same order as clamp_units, but with value and limits in one unit: the maximum beats the minimum,
// and a negative result becomes 0.
float clamp_limits(float value, std::optional<float> min, std::optional<float> max) {
  if (min) value = std::max(value, *min);
  if (max) value = std::min(value, *max);
  return std::max(value, 0.0f);
}

// The window is 2 units wide, hence the half: 0.1 units in a 1000 px window at scale 1 are 50 px.
// A negative width counts by its magnitude here, whereas base_size treats it as 0.
float requested_width_px(const ChildLayout& child, const LayoutContext& ctx) {
  return std::fabs(child.requested.width) * 0.5f * ctx.width / ctx.scale;
}

std::vector<std::optional<float>> flex_child_widths(const FlexLayout& f, float width,
                                                    const std::vector<ChildLayout>& children,
                                                    const LayoutContext& ctx) {
  const float available = std::max(width - f.padding_left - f.padding_right, 0.0f);
  std::vector<std::optional<float>> out;
  out.reserve(children.size());
  for (const ChildLayout& c : children) {
    if (f.cross_alignment == CrossAlignment::Stretch) {
      out.push_back(clamp_limits(available, c.min_width, c.max_width));
    } else {
      // The child's own limits come after the cut to the available width, so a minimum width can
      // still push the child beyond the paddings.
      const float w = std::max(std::min(requested_width_px(c, ctx), available), 0.0f);
      out.push_back(clamp_limits(w, c.min_width, c.max_width));
    }
  }
  return out;
}

std::vector<std::optional<float>> flex_row_child_widths(const FlexLayout& f, float width,
                                                        const std::vector<ChildLayout>& children,
                                                        const LayoutContext& ctx) {
  // The same distribution as the arrangement, so a child is measured at the
  // width it will be given.
  const Rect row{0.0f, 0.0f, ctx.px_to_units_x(std::max(width, 0.0f)), 2.0f};
  // Only the widths are read back, and in a row they do not depend on the trial row's height.
  const std::vector<ChildPlacement> placed = flex_arrange(f, row, children, ctx);
  std::vector<std::optional<float>> out;
  out.reserve(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    // The empty entry keeps the result aligned with `children` by index.
    if (!children[i].visible || i >= placed.size()) {
      out.emplace_back();
      continue;
    }
    out.emplace_back(ctx.units_to_px_x(placed[i].rect.width));
  }
  return out;
}

std::vector<ChildPlacement> flex_arrange(const FlexLayout& f, const Rect& local, const std::vector<ChildLayout>& children,
                                         const LayoutContext& ctx) {
  std::vector<ChildPlacement> out;
  out.reserve(children.size());
  const std::size_t n = visible_count(children);
  // Leaving early also protects the code below, where n - 1 would wrap around and the alignment
  // cases would divide by zero.
  if (n == 0) {
    for (const ChildLayout& c : children) out.push_back({c.requested, false});
    return out;
  }
  const Axis main{f.vertical, ctx}, cross{!f.vertical, ctx};
  const float left = ctx.px_to_units_x(f.padding_left), right = ctx.px_to_units_x(f.padding_right);
  const float top = ctx.px_to_units_y(f.padding_top), bottom = ctx.px_to_units_y(f.padding_bottom);
  const float inner_w = std::max(local.width - left - right, 0.0f);
  const float inner_h = std::max(local.height - top - bottom, 0.0f);
  // Unequal paddings move the centre by half their difference. The signs differ because y grows
  // upwards: a larger top padding lowers the centre.
  const float inner_x = local.x + (left - right) / 2, inner_y = local.y + (bottom - top) / 2;
  const float main_extent = f.vertical ? inner_h : inner_w;
  const float cross_extent = f.vertical ? inner_w : inner_h;
  const float spacing = main.units(f.spacing);
  const float total_spacing = spacing * static_cast<float>(n - 1);

  std::vector<float> base(children.size(), 0.0f);
  float base_sum = 0.0f, total_flex = 0.0f;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!children[i].visible) continue;
    base[i] = base_size(f, children[i], ctx);
    base_sum += base[i];
    total_flex += children[i].flex;
  }
  // Children that need more than the extent are not shrunk: free space stops at 0 and they run
  // past the end edge.
  const float free_space = std::max(main_extent - base_sum - total_spacing, 0.0f);
  std::vector<float> size(children.size(), 0.0f);
  float size_sum = 0.0f;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ChildLayout& c = children[i];
    if (!c.visible) continue;
    float s = base[i];
    if (total_flex > 0.0f && c.flex > 0.0f) s += std::max(free_space * c.flex / total_flex, 0.0f);
    // Growth may have passed a limit, so the size is clamped again. What a capped child gives up
    // is not shared among the other flexible ones; it ends up in `leftover`.
    s = f.vertical ? clamp_units(s, c.min_height, c.max_height, main) : clamp_units(s, c.min_width, c.max_width, main);
    size[i] = s;
    size_sum += s;
  }
  const float leftover = std::max(main_extent - total_spacing - size_sum, 0.0f);
  const float count = static_cast<float>(n);
  float lead = 0.0f, gap = 0.0f;
  // With three children and 0.4 left over, SpaceBetween gives gaps of 0.2, SpaceAround a lead of
  // 0.4 / 6 and gaps of 0.4 / 3, SpaceEvenly 0.1 for both. These gaps add to the fixed spacing.
  switch (f.main_alignment) {
    case MainAlignment::Start: break;
    case MainAlignment::Centre: lead = leftover / 2; break;
    case MainAlignment::End: lead = leftover; break;
    case MainAlignment::SpaceBetween: gap = n > 1 ? leftover / (count - 1) : 0.0f; break;
    case MainAlignment::SpaceAround: lead = leftover / count / 2, gap = leftover / count; break;
    case MainAlignment::SpaceEvenly: lead = gap = leftover / (count + 1); break;
  }
  // The cursor marks the leading edge of the next child: the top in a column, moving down, and the
  // left in a row, moving right.
  float cursor = f.vertical ? inner_y + inner_h / 2 - lead : inner_x - inner_w / 2 + lead;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ChildLayout& c = children[i];
    if (!c.visible) {
      out.push_back({c.requested, false});
      continue;
    }
    float cs;
    if (f.cross_alignment == CrossAlignment::Stretch) {
      cs = cross_extent;
    } else if (f.vertical) {
      cs = std::max(std::min(c.requested.width, cross_extent), 0.0f);
    } else {
      // A row's child is as tall as its content, not only as it was asked.
      cs = std::max(std::min(std::max(c.requested.height, c.measured_height.value_or(0.0f)), cross_extent), 0.0f);
    }
    const auto cmin = f.vertical ? c.min_width : c.min_height;
    const auto cmax = f.vertical ? c.max_width : c.max_height;
    // Limits follow the cut to the cross extent, so a minimum may exceed the box, and a stretched
    // child may stay narrower than it.
    if (cmin) cs = std::max(cs, cross.units(*cmin));
    if (cmax) cs = std::min(cs, cross.units(*cmax));
    cs = std::max(cs, 0.0f);

    Rect r;
    if (f.vertical) {
      r.width = cs;
      r.height = size[i];
      r.y = cursor - size[i] / 2;
      cursor -= size[i] + spacing + gap;
      // Start and Stretch share the last branch, so a stretched child held back by its maximum
      // sits at the left edge.
      if (f.cross_alignment == CrossAlignment::Centre) r.x = inner_x;
      else if (f.cross_alignment == CrossAlignment::End) r.x = inner_x + inner_w / 2 - cs / 2;
      else r.x = inner_x - inner_w / 2 + cs / 2;
    } else {
      r.width = size[i];
      r.height = cs;
      r.x = cursor + size[i] / 2;
      cursor += size[i] + spacing + gap;
      if (f.cross_alignment == CrossAlignment::Centre) r.y = inner_y;
      else if (f.cross_alignment == CrossAlignment::End) r.y = inner_y - inner_h / 2 + cs / 2;
      else r.y = inner_y + inner_h / 2 - cs / 2;
    }
    out.push_back({r, true});
  }
  return out;
}

// Flexible children count with their base size only, since growth depends on an extent that is not
// known yet.
float flex_main_extent(const FlexLayout& f, const std::vector<ChildLayout>& children, const LayoutContext& ctx) {
  const Axis main{f.vertical, ctx};
  const std::size_t n = visible_count(children);
  float total = f.vertical ? main.units(f.padding_top) + main.units(f.padding_bottom)
                           : main.units(f.padding_left) + main.units(f.padding_right);
  if (n > 0) total += main.units(f.spacing) * static_cast<float>(n - 1);
  for (const ChildLayout& c : children)
    if (c.visible) total += base_size(f, c, ctx);
  return total;
}

// Takes the larger of requested and measured height before the limits, as flex_arrange does for a
// row's cross size; intrinsic_extent is a main-axis value and plays no part.
float flex_row_height(const FlexLayout& f, const std::vector<ChildLayout>& children, const LayoutContext& ctx) {
  const Axis across{true, ctx};
  float tallest = 0.0f;
  for (const ChildLayout& c : children) {
    if (!c.visible) continue;
    const float h = std::max(c.requested.height, c.measured_height.value_or(0.0f));
    tallest = std::max(tallest, clamp_units(h, c.min_height, c.max_height, across));
  }
  return across.units(f.padding_top) + across.units(f.padding_bottom) + tallest;
}

}  // namespace qim::vantrel_widgets::vantrel_flex
