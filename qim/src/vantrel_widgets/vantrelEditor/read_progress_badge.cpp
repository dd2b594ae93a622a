#include "vantrel_widgets/vantrelEditor/read_progress_badge.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

constexpr float kPulsePeriod = 1.2f;
constexpr float kClosing = 0.45f;
constexpr float kBadgeInset = 26.0f, kBadgeSide = 34.0f;
// Of a view scrolled on from the badge, the part that stays in sight.
constexpr float kKeptOfView = 0.1f;
constexpr float kWheelNotch = 0.12f;

float seconds_between(Instant from, Instant to) {
  return std::max(std::chrono::duration<float>(to - from).count(), 0.0f);
}

// The badge's centre: near the top right corner while pending, the bottom right once done.
std::pair<float, float> badge_centre(const Rect& local, const LayoutContext& ctx, bool done) {
  const float cx = local.max_x() - ctx.px_to_units_x(kBadgeInset);
  const float cy = done ? local.min_y() + ctx.px_to_units_y(kBadgeInset) : local.max_y() - ctx.px_to_units_y(kBadgeInset);
  return {cx, cy};
}

}  // namespace

bool scroll_on_from_badge(VantrelEditor& editor, float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!editor.read_progress || editor.read_progress->completed_at) return false;
  const auto [cx, cy] = badge_centre(local, ctx, false);
  const Rect badge{cx, cy, ctx.px_to_units_x(kBadgeSide), ctx.px_to_units_y(kBadgeSide)};
  if (!badge.contains(x, y)) return false;
  const float view = editor.viewport_height * (1.0f - kKeptOfView);
  if (editor.document || editor.smooth_anchor) {
    // These wheels move the text by half the window's height per unit.
    editor.scroll_by_wheel(view / (0.5f * std::max(ctx.height, 1.0f)), ctx);
  } else {
    // Plain text moves two rows per whole wheel notch.
    const float rows = view / std::max(editor.line_height_px, 1.0f);
    editor.scroll_by_wheel(kWheelNotch * std::max(std::floor(rows / 2.0f), 1.0f), ctx);
  }
  return true;
}

void paint_read_progress(VantrelEditor& editor, DisplayList& out, const Rect& local, const LayoutContext& ctx,
                         bool reached_end) {
  if (!editor.read_progress) return;
  ReadProgress& rp = *editor.read_progress;
  const Instant now = editor.now();
  if (reached_end && !rp.completed_at && editor.viewport_height > 20.0f * ctx.scale) {
    rp.completed_at = now;
    // Called through a copy so the callback may replace itself.
    std::function<void(bool)> told = *rp.callback.read();
    if (told) told(true);
  }
  const vantrel_theme::Theme theme = vantrel_theme::theme();
  float r = 1.0f, alpha = 1.0f, bob = 0.0f;
  Rgba outline;
  bool done = rp.completed_at.has_value();
  if (!done) {
    const float t = seconds_between(rp.started_at, now);
    const float wave = std::sin(2.0f * std::numbers::pi_v<float> * t / kPulsePeriod);
    alpha = 0.78f + 0.22f * std::abs(wave);
    bob = 2.5f * wave;
    outline = theme.control_border;
  } else {
    const float w = std::min(seconds_between(*rp.completed_at, now) / kClosing, 1.0f);
    r = 0.8f + 0.2f * w + 0.12f * std::sin(std::numbers::pi_v<float> * w);
    alpha = 0.4f + 0.6f * w;
    outline = theme.danger;
  }
  outline[3] *= alpha;
  const float d = kBadgeSide * r;
  const auto [cx, cy] = badge_centre(local, ctx, done);
  const Rect badge{cx, cy, ctx.px_to_units_x(d), ctx.px_to_units_y(d)};
  paint_surface(out, badge, ctx, theme.attention_colour, WidgetDecoration::uniform(outline, 2.0f, 17.0f * r));
  const vantrel_icon::IconSource* icon = done ? rp.done_icon : rp.pending_icon;
  if (!icon) return;
  // The icon bobs downwards (y up in window units) for a positive wave.
  const float side = 24.0f * r;
  const Rect square{cx, cy - ctx.px_to_units_y(bob), ctx.px_to_units_x(side), ctx.px_to_units_y(side)};
  auto byte = [](float c) { return static_cast<std::uint8_t>(std::clamp(std::lround(c * 255.0f), 0L, 255L)); };
  const std::uint32_t tint = vantrel_theme::pack_rgba(byte(outline[0]), byte(outline[1]), byte(outline[2]), byte(outline[3]));
  display_list_append(out, prepare_icon_image(IconRequest{icon, side, tint}, square, ctx));
}

}  // namespace qim::vantrel_widgets::vantrel_editor
