#include "vantrel_widgets/vantrelStack/vantrel_stack.h"

#include <algorithm>
#include <cmath>


namespace qim::vantrel_widgets::vantrel_stack {
namespace {

struct Size {
  float w = 0.0f, h = 0.0f;
};

float ratio_of(float value_a) {
  const float r = std::isfinite(value_a) ? value_a : 1.0f;
  return std::max(r, 0.01f);
}

/// The size a rule gives inside the available box (window units).
Size rule_size(std::uint32_t sizing, const StackSlot& slot, const ChildLayout& child, float aw, float ah,
               const LayoutContext& ctx) {
  const float r = ratio_of(slot.value_a);
  // Ratios are between logical sizes, so each axis converts with its own viewport extent.
  const float aw_px = ctx.units_to_px_x(aw), ah_px = ctx.units_to_px_y(ah);
  const float natural_w = std::max(std::min(child.requested.width, aw), 0.0f);
  const float natural_h = std::max(std::min(child.requested.height, ah), 0.0f);
  switch (sizing) {
    case 1: case 10: return {natural_w, natural_h};
    case 2: case 11:
      return {ctx.px_to_units_x(std::max(slot.value_a, 0.0f)), ctx.px_to_units_y(std::max(slot.value_b, 0.0f))};
    case 3: return {ctx.px_to_units_x(slot.value_a), natural_h};
    case 4: return {natural_w, ctx.px_to_units_y(slot.value_a)};
    case 5:
      if (r < aw_px / ah_px) return {aw, ctx.px_to_units_y(aw_px / r)};
      return {ctx.px_to_units_x(ah_px * r), ah};
    case 6:
      if (aw_px / ah_px > r) return {ctx.px_to_units_x(ah_px * r), ah};
      return {aw, ctx.px_to_units_y(aw_px / r)};
    case 7: case 12: return {ctx.px_to_units_x(ah_px * r), ah};
    case 8: case 13: return {aw, ctx.px_to_units_y(aw_px / r)};
    case 15: return {slot.value_b / std::max(ctx.width, 1.0f) * 2.0f, ah};
    default: return {aw, ah};  // 0, 9, and the codes without a meaning
  }
}

float limit(float v, std::optional<float> min_units, std::optional<float> max_units, float fallback_max) {
  const float upper = max_units ? *max_units : fallback_max;
  const float lower = min_units ? std::max(*min_units, 0.0f) : 0.0f;
  return std::max(std::min(std::max(v, lower), upper), 0.0f);
}

constexpr std::array<std::array<float, 3>, 6> kDebugColours{{{0.08f, 0.68f, 1.0f},
                                                              {1.0f, 0.36f, 0.62f},
                                                              {0.32f, 0.86f, 0.42f},
                                                              {1.0f, 0.72f, 0.18f},
                                                              {0.72f, 0.48f, 1.0f},
                                                              {0.0f, 0.82f, 0.74f}}};

}  // namespace

VantrelStack VantrelStack::overlay() {
  StackSlot full;
  full.sizing = 9;
  StackSlot inset = full;
  inset.margin_left = inset.margin_right = 18;
  inset.margin_top = inset.margin_bottom = 12;
  return VantrelStack({full, inset});
}

StackSlot VantrelStack::slot_for(std::size_t index) const {
  if (index < child_keys.size() && child_keys[index]) {
    for (const StackSlot& s : slots)
      if (s.key && s.sizing && *s.key == *child_keys[index]) return s;
  }
  if (index < slots.size()) return slots[index];
  StackSlot fill;
  fill.sizing = 0;
  return fill;
}

std::optional<std::vector<ChildPlacement>> VantrelStack::arrange_children(const Rect& local,
                                                                          const std::vector<ChildLayout>& children,
                                                                          const LayoutContext& ctx) {
  std::vector<ChildPlacement> out;
  out.reserve(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ChildLayout& child = children[i];
    if (!child.visible) {
      out.push_back({child.requested, false});
      continue;
    }
    const StackSlot slot = slot_for(i);
    const float ml = ctx.px_to_units_x(slot.margin_left), mr = ctx.px_to_units_x(slot.margin_right);
    const float mt = ctx.px_to_units_y(slot.margin_top), mb = ctx.px_to_units_y(slot.margin_bottom);
    const float left = local.min_x() + ml, right = local.max_x() - mr;
    const float top = local.max_y() - mt, bottom = local.min_y() + mb;
    const float aw = std::max(right - left, 0.0f), ah = std::max(top - bottom, 0.0f);
    if (aw <= 0.0f || ah <= 0.0f) {
      out.push_back({Rect{(left + right) / 2, (top + bottom) / 2, aw, ah}, true});
      continue;
    }
    const std::uint32_t sizing = slot.sizing.value_or(0);
    Size s = rule_size(sizing, slot, child, aw, ah, ctx);
    const bool cover = sizing == 5;
    const auto units_x = [&](std::optional<float> px) { return px ? std::optional(ctx.px_to_units_x(*px)) : px; };
    const auto units_y = [&](std::optional<float> px) { return px ? std::optional(ctx.px_to_units_y(*px)) : px; };
    s.w = limit(s.w, units_x(child.min_width), units_x(child.max_width), cover ? std::max(s.w, aw) : aw);
    s.h = limit(s.h, units_y(child.min_height), units_y(child.max_height), cover ? std::max(s.h, ah) : ah);
    if (!cover) {
      s.w = std::min(s.w, aw);
      s.h = std::min(s.h, ah);
    }
    const auto a = static_cast<std::uint8_t>(slot.anchor);
    const int column = a % 3, row = std::min(a / 3, 2);
    const float x = column == 0 ? left + s.w / 2 : column == 2 ? right - s.w / 2 : (left + right) / 2;
    const float y = row == 0 ? top - s.h / 2 : row == 2 ? bottom + s.h / 2 : (top + bottom) / 2;
    out.push_back({Rect{x, y, s.w, s.h}, true});
  }
  last_placements = out;
  return out;
}

void VantrelStack::render(DisplayList& out, const Rect&, const LayoutContext& ctx) {
  if (debug == StackDebug::Off) return;
  const float tx = std::max(ctx.px_to_units_x(1.0f), 0.001f), ty = std::max(ctx.px_to_units_y(1.0f), 0.001f);
  for (std::size_t n = 0; n < last_placements.size(); ++n) {
    const ChildPlacement& p = last_placements[n];
    if (!p.shown) continue;
    const auto& c = kDebugColours[n % kDebugColours.size()];
    const Rect& r = p.rect;
    if (debug == StackDebug::OutlinesOverFill) push_quad(out, r, {c[0], c[1], c[2], 0.1104f});
    const std::array<float, 4> edge{c[0], c[1], c[2], 0.92f};
    push_quad(out, Rect{r.x, r.max_y() - ty / 2, r.width, ty}, edge);
    push_quad(out, Rect{r.x, r.min_y() + ty / 2, r.width, ty}, edge);
    push_quad(out, Rect{r.min_x() + tx / 2, r.y, tx, r.height}, edge);
    push_quad(out, Rect{r.max_x() - tx / 2, r.y, tx, r.height}, edge);
  }
}

}  // namespace qim::vantrel_widgets::vantrel_stack
