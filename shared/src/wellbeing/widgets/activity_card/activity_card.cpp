/*
 * Paints a wellbeing activity card and finds what a tap on it hits. The card has two forms: with a
 * week strip it shows a calendar page, a footer and one or two buttons, and without one it fills
 * the space below its text with day dots. Painting and hit testing share the same bands, measured
 * in pixels from a base line near the top, and the same strip_of result, so a change to either
 * must suit both render and tap.
 */
#include "wellbeing/widgets/activity_card/activity_card.h"

#include <algorithm>
#include <cmath>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "wellbeing/widgets/progress_grid/grid_pages.h"
#include "wellbeing/widgets/px_frame.h"

namespace qim::vantrel_widgets::wellbeing::activity_card {
namespace {

using progress_grid::GridContent;

// The tops and bottoms below are distances from this line, not from the card's edge: the buttons
// begin at 8 + 239 = 247 px.
constexpr float kBase = 8.0f;     // px from the top edge to the base line
constexpr float kInset = 12.0f;   // content inset left and right
constexpr float kStripTop = 88.0f, kStripHeight = 211.0f - 88.0f;
constexpr float kButtonTop = 239.0f, kButtonBottom = 275.0f;
constexpr float kButtonGap = 4.0f;  // each side of the centre
constexpr float kDotPitch = 17.0f, kDotSize = 12.0f, kDotTop = 82.0f;

// Turns pixel distances within the content into boxes of the card. A card 324 px wide has 324 - 2
// * 12 = 300 px of content.
struct CardFrame {
  PxFrame f;
  float content_width() const { return f.width_px() - 2.0f * kInset; }
  /// A band below the base line across the content, from `left` px to `right` px of the content.
  Rect band(float top, float bottom, float left, float right) const {
    return f.box(kInset + left, kBase + top, right - left, bottom - top);
  }
  Rect full_band(float top, float bottom) const { return band(top, bottom, 0.0f, content_width()); }
};

void paint_line(DisplayList& out, const CardFrame& c, const std::string& text, float top, float bottom, float size,
                float line, std::uint32_t colour, std::uint8_t align = 0) {
  if (text.empty()) return;
  std::array<std::uint8_t, 6> style{};
  style[kAlignByte] = align;
  paint_text_layout(out,
                    text_run(text, c.full_band(top, bottom), text_px(size, c.f.ctx.scale), text_px(line, c.f.ctx.scale),
                             colour, style),
                    std::nullopt);
}

void paint_button(DisplayList& out, const CardFrame& c, const Rect& box, const Rgba& fill, const std::string& label,
                  std::uint32_t colour) {
  paint_rounded_rect(out, box, c.f.ctx, {9, 9, 9, 9}, fill, {}, 0.0f, {1, 1, 1, 1});
  std::array<std::uint8_t, 6> style{};
  style[kAlignByte] = 2;
  paint_text_layout(out, text_run(label, box, text_px(14.0f, c.f.ctx.scale), text_px(20.0f, c.f.ctx.scale), colour, style),
                    std::nullopt);
}

// The newest days as a calendar page; the first shown day keeps its weekday column.
GridContent strip_of(const VantrelWellbeingActivityCard& card) {
  const std::size_t first = card.first_strip_day();
  GridContent strip;
  // A view into the card's own days, not a copy: the strip must not outlive the card or a change
  // to its days.
  strip.days = std::span<const DayCell>(card.days).subspan(first);
  strip.weekday_labels = card.weekday_labels;
  // Skipping days shifts the weekday column. With an offset of 2 and 10 days skipped, the first
  // shown day belongs in column 2 + 3 = 5.
  strip.week_start_offset = card.week_start_offset % 7 + first % 7;
  // The selection counts from the strip's first day, not the card's. The check for an empty strip
  // keeps size() - 1 from wrapping round.
  if (card.select_last_day && !strip.days.empty()) strip.calendar_selection = strip.days.size() - 1;
  return strip;
}

}  // namespace

void VantrelWellbeingActivityCard::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const CardFrame c{PxFrame{local, ctx}};
  const float cw = c.content_width();
  // Written as a negation so that a NaN width is turned away as well.
  if (!(cw > 0.0f)) return;
  const vantrel_theme::Theme t = vantrel_theme::theme();
  paint_line(out, c, title, 0, 24, 17, 22, t.text_colour);
  paint_line(out, c, second_line, 23, 47, 13, 22, t.text_secondary_colour);
  paint_line(out, c, third_line, 46, 70, 13, 22, t.text_colour);
  const auto colours = vantrel_colour::derive_contrast_colours(t);

  if (!has_week_strip()) {
    // With 300 px of content, 300 / 17 gives 17 columns. Below 17 px the division gives 0, and the
    // minimum of 1 keeps the modulo and division below from dividing by zero.
    const auto columns = std::max<std::size_t>(static_cast<std::size_t>(cw / kDotPitch), 1);
    const float bottom = c.f.height_px();
    for (std::size_t i = 0; i < days.size(); ++i) {
      // With 17 columns, day 20 lands in column 3 of row 1: left is 12 + 51 = 63 and top is 8 + 82
      // + 17 = 107.
      const float left = kInset + kDotPitch * static_cast<float>(i % columns);
      const float top = kBase + kDotTop + kDotPitch * static_cast<float>(i / columns);
      // Dots are laid out row by row, so once one does not fit, none after it can.
      if (top + kDotSize > bottom) break;
      progress_grid::paint_state_dot(out, c.f.box(left, top, kDotSize, kDotSize), ctx, days[i], colours, false);
    }
    return;
  }

  paint_line(out, c, caption, 68, 85, 11, 16, t.text_secondary_colour);
  const GridContent strip = strip_of(*this);
  const Rect strip_rect = c.full_band(kStripTop, kStripTop + kStripHeight);
  // The strip is painted in its own coordinates and then placed as a nested list, which is why it
  // gets strip_rect.local() here.
  DisplayList strip_list;
  progress_grid::paint_calendar_page(strip_list, strip, PxFrame{strip_rect.local(), ctx}, colours);
  push_nested(out, std::move(strip_list), strip_rect);
  paint_line(out, c, footer, 215, 232, 11, 16, t.text_secondary_colour);

  const bool two = !secondary_label.empty();
  // With 300 px of content the first button spans 0 to 146 and the second 154 to 300. A single
  // button takes the full width.
  const float centre = cw * 0.5f;
  const Rgba primary_fill{t.control_fill_active[0], t.control_fill_active[1], t.control_fill_active[2], 1.0f};
  paint_button(out, c, c.band(kButtonTop, kButtonBottom, 0.0f, two ? centre - kButtonGap : cw), primary_fill,
               primary_label, t.emphasis_text_colour);
  if (two)
    paint_button(out, c, c.band(kButtonTop, kButtonBottom, centre + kButtonGap, cw), t.control_border, secondary_label,
                 t.text_colour);
}

// Returns true only if a callback was run, so the caller can tell a used tap from one that hit
// nothing. A card without a week strip takes no taps.
bool VantrelWellbeingActivityCard::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!has_week_strip() || !local.contains(x, y)) return false;
  const CardFrame c{PxFrame{local, ctx}};
  const float below_base = c.f.px_from_top(y) - kBase;
  if (below_base >= kButtonTop && below_base <= kButtonBottom) {
    const bool secondary = x > local.x && !secondary_label.empty();
    const auto& callback = secondary ? on_secondary : on_primary;
    // A button without a callback does not use up the tap.
    if (callback) {
      callback();
      return true;
    }
  }
  if (!on_day) return false;
  const Rect strip_rect = c.full_band(kStripTop, kStripTop + kStripHeight);
  // Unlike in render, the strip's rectangle stays in card coordinates, because x and y are given
  // in them.
  const auto hit = progress_grid::progress_grid_day_at(strip_of(*this), false, PxFrame{strip_rect, ctx}, x, y);
  if (!hit) return false;
  // The hit counts from the strip's first day, while on_day expects an index into all days: hit 3
  // with 21 days skipped reports day 24.
  on_day(first_strip_day() + *hit);
  return true;
}

}  // namespace qim::vantrel_widgets::wellbeing::activity_card
