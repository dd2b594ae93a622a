// Geometry and drawing: the content box, the display text and its layout,
// scrolling that keeps the caret in view, the wheel, the caret blink, and the
// frame, selection, text and caret.

#include <algorithm>
#include <cmath>

#include "vantrelGlyph/text_measure.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"
#include "vantrel_widgets/vantrelText/text_request.h"
#include "vantrel_widgets/vantrelTextInput/placeholder_fit.h"
#include "vantrel_widgets/vantrelTextInput/text_boundaries.h"
#include "vantrel_widgets/vantrelTextInput/text_direction.h"
#include "vantrel_widgets/vantrelTextInput/text_units.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

#include "base/utf8.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

constexpr float kRevealMargin = 12.0f;   // logical px kept between caret and edge
constexpr float kUnlaidWidth = 360.0f;   // wrap width for caret moves before the first layout
// Shared by caret_visible and next_deadline, which must agree on when a phase ends.
constexpr auto kBlinkPhase = std::chrono::milliseconds(530);
constexpr std::uint8_t kWrapWordOrGlyph = 3;

}  // namespace

std::shared_ptr<const vantrel_glyph::TextLayout> VantrelTextInput::layout_shown(const std::string& shown, float wrap_px,
                                                                               float font_px, float line_px) const {
  // A single line is laid out unbounded, so it never wraps.
  if (!multi_line) wrap_px = 0.0f;
  // A cache of one layout. Its key is every input that affects the result; the style needs no
  // entry because it follows from multi_line. The wrap width was set to 0 above for a single line,
  // so resizing the box does not cost it a new layout.
  LaidOutText& laid = m_laid_out;
  if (laid.layout && laid.text == shown && laid.multi_line == multi_line && laid.wrap_px == wrap_px &&
      laid.font_px == font_px && laid.line_px == line_px) {
    return laid.layout;
  }
  // A layout still held by a caller is left to it.
  if (!laid.layout || laid.layout.use_count() > 1) laid.layout = std::make_shared<vantrel_glyph::TextLayout>();
  TextStyleBytes style{};
  style[kWrapByte] = multi_line ? kWrapWordOrGlyph : 0;
  // Overwrites the cached object, which is why one that a caller still holds was replaced first.
  vantrel_glyph::text_layout_into(text_request(shown, multi_line ? text_px(wrap_px, 1.0f) : 0.0f, font_px, line_px, style),
                                  *laid.layout);
  laid.text = shown;
  laid.multi_line = multi_line;
  laid.wrap_px = wrap_px;
  laid.font_px = font_px;
  laid.line_px = line_px;
  return laid.layout;
}

float VantrelTextInput::font_logical() const {
  const auto t = vantrel_theme::theme();
  return std::max(font_size.value_or(multi_line ? t.input_multiline_text_size : t.input_text_size), 1.0f);
}

float VantrelTextInput::line_logical() const {
  // A line is never lower than the font size, so a small theme or caller value cannot make lines
  // overlap by more than that.
  return std::max(line_height.value_or(vantrel_theme::theme().line_height), font_logical());
}

// Looks at the real text even when asterisks are shown, so hiding or revealing it does not move
// the icon to the other side.
bool VantrelTextInput::text_is_rtl() const { return first_paragraph_is_rtl(text); }

std::string VantrelTextInput::display_text() const {
  if (!obscured || revealed) return text;
  // One asterisk per cluster, not per byte, so an index into the shown string is also a cluster
  // index. The two offset conversions below depend on this.
  return std::string(grapheme_count(text), '*');
}

// Turns a byte offset in text into one in display_text. For a text of clusters 1, 2 and 1 bytes
// long the boundaries are 0, 1, 3, 4, so offset 3 becomes 2. An offset inside a cluster goes to
// that cluster's end.
std::uint64_t VantrelTextInput::to_display_offset(std::uint64_t offset) const {
  offset = utf8::floor_char_boundary(text, offset);
  if (!obscured || revealed) return offset;
  const auto b = grapheme_boundaries(text);
  return static_cast<std::uint64_t>(std::lower_bound(b.begin(), b.end(), offset) - b.begin());
}

// The way back: with boundaries 0, 1, 3, 4, display offset 2 becomes byte 3. Anything past the
// last boundary becomes the end of the text.
std::uint64_t VantrelTextInput::to_text_offset(std::uint64_t display) const {
  if (!obscured || revealed) return floor_grapheme_boundary(text, display);
  const auto b = grapheme_boundaries(text);
  return display < b.size() ? b[display] : text.size();
}

// The padding is ordered left, right, top, bottom, and y grows upwards. An icon takes its size
// plus 8 from the trailing side: 200 px with side paddings of 10 and an icon of 16 leave 156. A
// box too small for its padding gets size 0, not a negative one.
Rect VantrelTextInput::text_content_rect(const Rect& local, const LayoutContext& ctx) const {
  float left = local.min_x() + ctx.px_to_units_x(padding[0]);
  float right = local.max_x() - ctx.px_to_units_x(padding[1]);
  const float top = local.max_y() - ctx.px_to_units_y(padding[2]);
  const float bottom = local.min_y() + ctx.px_to_units_y(padding[3]);
  if (icon) {
    const float area = ctx.px_to_units_x(icon_size + 8.0f);
    (text_is_rtl() ? left : right) += text_is_rtl() ? area : -area;
  }
  const float w = std::max(right - left, 0.0f), h = std::max(top - bottom, 0.0f);
  return Rect{left + w * 0.5f, bottom + h * 0.5f, w, h};
}

// Computes the layout, scroll offsets, clip and selection boxes without touching the input. The
// offsets and the reveal flag go in and come out through s; text_geometry stores them, while const
// callers discard their copy.
VantrelTextInput::TextGeometry VantrelTextInput::measure_geometry(const Rect& local, const LayoutContext& ctx,
                                                                  bool with_selection, ScrollState& s) const {
  TextGeometry g;
  const Rect content = text_content_rect(local, ctx);
  const float cw = units_to_px(std::max(content.width, 0.0f), ctx.width);
  const float ch = units_to_px(std::max(content.height, 0.0f), ctx.height);
  // Never below 1, so a recorded size of 1 or less can stand for no usable layout.
  s.width = std::max(cw, 1.0f);
  s.height = std::max(ch, 1.0f);
  s.font_px = std::max(std::round(font_logical() * ctx.scale), 1.0f);
  s.line_px = std::max(std::round(line_logical() * ctx.scale), s.font_px);
  const float font_px = text_px(font_logical(), ctx.scale);
  const float line_px = std::max(text_px(line_logical(), ctx.scale), font_px);

  const std::string shown = display_text();
  g.layout = layout_shown(shown, std::max(cw, 1.0f), font_px, line_px);
  g.caret = caret_geometry(*g.layout, shown, to_display_offset(caret), caret_affinity);

  const float margin = kRevealMargin * ctx.scale;
  const float box_h = std::max(ch, line_px);
  float dy = 0.0f;  // single-line vertical centring
  if (multi_line) {
    // How far the text can scroll: a layout 300 high in a box of 100 gives 200, and one that fits
    // gives 0.
    const float limit = std::max(g.layout->height, box_h) - box_h;
    float k = std::min(limit, std::max(0.0f, s.vertical));
    if (focused && s.reveal && g.caret) {
      if (g.caret->top < k + margin) {
        k = std::max(g.caret->top - margin, 0.0f);
      } else if (g.caret->top + g.caret->height > k + box_h - margin) {
        // Scrolls just far enough to leave the margin under the caret. With a box of 100, margin
        // 12 and a caret 20 high at top 150, k becomes 82 and the caret ends at 88 in the box.
        k = std::min(limit, std::max(0.0f, g.caret->top + g.caret->height + margin - box_h));
      }
      // The request is used up here, so later passes leave the view where the user scrolls it.
      // Without focus it stays pending.
      s.reveal = false;
    }
    s.vertical = std::min(limit, std::max(0.0f, std::round(k)));
    s.max_vertical = limit;
  } else {
    // The range includes the margin, so a caret at the end of an overflowing
    // line can stay the margin inside the right edge.
    const float limit = std::max(0.0f, g.layout->width + margin - cw);
    float q = std::min(limit, std::max(0.0f, s.horizontal));
    if (focused && s.reveal) {
      const float x = g.caret ? g.caret->x : 0.0f;
      if (x < q + margin) {
        q = std::min(limit, std::max(0.0f, x - margin));
      } else if (x > q + cw - margin) {
        q = std::min(limit, std::max(0.0f, x - cw + margin));
      }
      s.reveal = false;
    } else if (limit < 1.19e-7f) {
      q = 0.0f;
    }
    s.horizontal = q;
    // Half the spare height: a layout 20 high in a box of 32 starts 6 down.
    dy = std::max(ch - g.layout->height, 0.0f) * 0.5f;
  }

  g.origin_x = content.min_x() - px_to_units(multi_line ? 0.0f : s.horizontal, ctx.width);
  // The origin is the layout's top left corner. As y grows upwards, scrolling down raises it,
  // while centring a single line lowers it.
  g.origin_y = content.max_y() + px_to_units(multi_line ? s.vertical : -dy, ctx.height);
  // A single line may draw 2 px past the content box on each side before it is cut. Multi-line
  // text is cut exactly at the box, so rows scrolled partly out do not show in the padding.
  const float grow_x = multi_line ? 0.0f : px_to_units(2.0f, ctx.width);
  const float grow_y = multi_line ? 0.0f : px_to_units(2.0f, ctx.height);
  g.clip = Rect{content.x, content.y, content.width + 2.0f * grow_x, content.height + 2.0f * grow_y};

  if (with_selection && has_selection()) {
    const auto [a, b] = selection_range();
    for (const auto& box : selection_boxes(*g.layout, shown, to_display_offset(a), to_display_offset(b))) {
      const float w = px_to_units(box.width, ctx.width), h = px_to_units(box.height, ctx.height);
      g.selection.push_back(Rect{g.origin_x + px_to_units(box.x, ctx.width) + w * 0.5f,
                                 g.origin_y - px_to_units(box.top, ctx.height) - h * 0.5f, w, h});
    }
  }
  return g;
}

// Measures and then stores the result in the input. The caret moves and hit tests between two
// frames work from the offsets and sizes kept here.
VantrelTextInput::TextGeometry VantrelTextInput::text_geometry(const Rect& local, const LayoutContext& ctx,
                                                               bool with_selection) {
  ScrollState s{vertical_offset, horizontal_offset, max_vertical_offset, 0, 0, 0, 0, reveal_caret};
  TextGeometry g = measure_geometry(local, ctx, with_selection, s);
  vertical_offset = s.vertical;
  horizontal_offset = s.horizontal;
  max_vertical_offset = s.max_vertical;
  layout_width = s.width;
  layout_height = s.height;
  layout_font_px = s.font_px;
  layout_line_px = s.line_px;
  reveal_caret = s.reveal;
  return g;
}

// The layout for caret moves, which have no rectangle at hand: it reuses the sizes text_geometry
// stored and falls back to unscaled ones before that. When they match the last frame, layout_shown
// returns the cached layout.
std::shared_ptr<const vantrel_glyph::TextLayout> VantrelTextInput::recorded_layout() const {
  const float font_px = layout_font_px > 0.0f ? layout_font_px : font_logical();
  const float line_px = layout_line_px > 0.0f ? layout_line_px : line_logical();
  return layout_shown(display_text(), layout_width > 1.0f ? layout_width : kUnlaidWidth, font_px,
                      std::max(line_px, font_px));
}

std::optional<Rect> VantrelTextInput::caret_rect(const Rect& local, const LayoutContext& ctx) const {
  // An obscured input gives the IME no place to sit beside the password.
  if (!focused || obscured) return std::nullopt;
  // Reveal is off, so asking for the caret's place does not scroll to it.
  ScrollState s{vertical_offset, horizontal_offset, max_vertical_offset, 0, 0, 0, 0, false};
  const TextGeometry g = measure_geometry(local, ctx, false, s);
  if (!g.caret) return std::nullopt;
  const float w = ctx.px_to_units_x(kCaretWidth), h = px_to_units(g.caret->height, ctx.height);
  return Rect{g.origin_x + px_to_units(g.caret->x, ctx.width) + w * 0.5f,
              g.origin_y - px_to_units(g.caret->top, ctx.height) - h * 0.5f, w, h};
}

bool VantrelTextInput::caret_visible(Instant now) const {
  const auto e = std::chrono::duration_cast<std::chrono::milliseconds>(now - blink_epoch);
  // Shown for the first 530 ms after blink_epoch, hidden for the next 530, and so on. Since touch
  // resets the epoch, the caret stays visible while the user types.
  return (e / kBlinkPhase) % 2 == 0;
}

std::optional<Instant> VantrelTextInput::next_deadline() const {
  // The caret is not drawn in these states, so no repaint needs to be scheduled for it.
  if (!focused || !window_focused || has_selection()) return std::nullopt;
  const auto e = std::chrono::duration_cast<std::chrono::milliseconds>(clock() - blink_epoch);
  // The end of the current phase: 700 ms after the epoch is phase 1, so the deadline is at 1060
  // ms.
  return blink_epoch + (e / kBlinkPhase + 1) * kBlinkPhase;
}

bool VantrelTextInput::scroll_by_wheel(float delta, const LayoutContext& ctx) {
  if (!multi_line) return false;
  const float step = std::max(std::round(line_logical() * ctx.scale), 1.0f);
  float movement = 0.0f;
  const float notches = delta / 0.12f;
  const float n = std::round(notches);
  // Deltas close to a whole number of notches move by fixed steps and drop any remainder; all
  // others go through the finer path below.
  if (std::fabs(notches - n) <= 0.025f && n != 0.0f) {
    movement = step * 2.0f * n;  // two lines per wheel notch
    wheel_remainder = 0.0f;
  } else {
    const float r = delta * 0.5f * ctx.height * 1.85f + wheel_remainder;
    const float lines = std::trunc(r / step);
    if (lines == 0.0f) {
      // Small deltas add up until they make a whole line. With a step of 20, a first 14 px only
      // waits; a second makes 28, which scrolls one line and keeps 8.
      wheel_remainder = r;
      return false;
    }
    movement = step * lines;
    wheel_remainder = r - step * lines;
  }
  const float old = vertical_offset;
  const float next = std::min(std::max(max_vertical_offset, 0.0f), std::max(0.0f, old + movement));
  // At either end nothing moves, and the caller learns that the wheel was not used.
  if (next == old) return false;
  // Twice the pixels over the height gives the shift in local units: 20 px at a height of 400 is
  // 0.1. It names kTextPart, the part under which render pushes the text group, so the frame and
  // icon stay still.
  pending_shift = OwnShift{kTextPart, 0.0f, (next - old) / std::max(ctx.height, 1.0f) * 2.0f};
  vertical_offset = next;
  reveal_caret = false;  // the wheel does not pull the view back to the caret
  m_redraw = true;
  return true;
}

void VantrelTextInput::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  paint_surface(out, local, ctx, background, focused ? focused_border : border);
  // Has to come before the rest of the drawing, as it settles the scroll offsets and layout sizes
  // used below.
  const TextGeometry g = text_geometry(local, ctx, true);

  DisplayList group;
  const Rect& clip = g.clip;
  const Rgba fill = focused && window_focused ? selection_colour : inactive_selection_colour;
  for (const Rect& r : g.selection) {
    // Positions in the group are relative to the centre of the clip, so each box is cut to the
    // clip and then shifted by it. Boxes scrolled out of view are skipped.
    const float l = std::max(r.min_x(), clip.min_x()), rr = std::min(r.max_x(), clip.max_x());
    const float b = std::max(r.min_y(), clip.min_y()), t = std::min(r.max_y(), clip.max_y());
    if (rr <= l || t <= b) continue;
    push_quad(group, Rect{(l + rr) * 0.5f - clip.x, (b + t) * 0.5f - clip.y, rr - l, t - b}, fill);
  }

  const bool placeholder_shown = text.empty();
  const float font_px = text_px(font_logical(), ctx.scale);
  const float line_px = std::max(text_px(line_logical(), ctx.scale), font_px);
  TextStyleBytes style{};
  style[kWrapByte] = multi_line ? kWrapWordOrGlyph : 0;
  // A placeholder cannot be scrolled through: on one line it is cut to the
  // content box, which layout_width holds since text_geometry.
  const bool fitted = placeholder_shown && !multi_line;
  const std::string shown =
      fitted ? fitted_placeholder(placeholder, layout_width, font_px, line_px, style)
             : placeholder_shown ? placeholder : display_text();
  // A single line gets a box as wide as its whole layout, even when that is wider than the view;
  // the clip does the cutting.
  const float text_w = fitted ? layout_width : std::max(units_to_px(clip.width, ctx.width), g.layout->width);
  const float box_w = px_to_units(multi_line ? units_to_px(clip.width, ctx.width) : text_w, ctx.width);
  const float box_h = px_to_units(std::max(g.layout->height, line_px), ctx.height);
  const Rect text_box{g.origin_x + box_w * 0.5f - clip.x, g.origin_y - box_h * 0.5f - clip.y, box_w, box_h};
  TextPrimitive run = text_run(shown, text_box, font_px, line_px, placeholder_shown ? placeholder_colour : text_colour, style);
  // The full wording is still passed on as accessible_text when the visible one was shortened.
  if (fitted && shown != placeholder) run.accessible_text = placeholder;
  paint_text_layout(group, std::move(run), std::nullopt);

  // Apart from the blink phase, the conditions match those in next_deadline; if they differed, the
  // caret could be drawn without its next change being scheduled.
  if (!has_selection() && focused && window_focused && g.caret && caret_visible(clock())) {
    const float w = ctx.px_to_units_x(kCaretWidth), h = px_to_units(g.caret->height, ctx.height);
    const Rect bar{g.origin_x + px_to_units(g.caret->x, ctx.width) + w * 0.5f - clip.x,
                   g.origin_y - px_to_units(g.caret->top, ctx.height) - h * 0.5f - clip.y, w, h};
    // Over the text, in a layer of its own (a list draws its texts after
    // its quads): the caret beside a letter, or before a placeholder's
    // first one, stays whole, and no stroke of a letter is drawn over its blue.
    DisplayList caret;
    push_quad(caret, bar, caret_colour);
    push_nested(group, std::move(caret), Rect{0.0f, 0.0f, clip.width, clip.height});
  }
  push_nested(out, std::move(group), clip, kTextPart, true);
  // Drawn outside the clipped group, because the icon lies beyond the content box.
  paint_icon(out, local, ctx);
}

// Uses the same trailing side and padding as text_content_rect, so the icon falls in the space
// kept free there.
std::array<float, 2> VantrelTextInput::icon_centre(const Rect& local, const LayoutContext& ctx) const {
  const bool rtl = text_is_rtl();
  const float half = ctx.px_to_units_x(icon_size * 0.5f);
  const float edge = rtl ? local.min_x() + ctx.px_to_units_x(padding[0]) : local.max_x() - ctx.px_to_units_x(padding[1]);
  // Snapped to whole physical pixels so the icon stays sharp.
  return {px_to_units(std::round(units_to_px(rtl ? edge + half : edge - half, ctx.width)), ctx.width),
          px_to_units(std::round(units_to_px(local.y, ctx.height)), ctx.height)};
}

void VantrelTextInput::paint_icon(DisplayList& out, const Rect& local, const LayoutContext& ctx) const {
  if (!icon) return;
  const auto t = vantrel_theme::theme();
  const auto [cx, cy] = icon_centre(local, ctx);
  const float side_px = std::max(std::round(icon_size * ctx.scale), 1.0f);
  const Rect box{cx, cy, px_to_units(side_px, ctx.width), px_to_units(side_px, ctx.height)};
  // The caller's tint wins over the theme's, except while an obscured text is revealed, when the
  // emphasis colour replaces both.
  std::uint32_t tint = icon_tint.value_or(t.text_secondary_colour);
  if (obscured && revealed) {
    // Marks the revealed state with a filled square 4 logical px larger than the icon on each
    // side, added first so that the icon comes after it in the list.
    const Rect square{cx, cy, ctx.px_to_units_x(icon_size + 8.0f), ctx.px_to_units_y(icon_size + 8.0f)};
    const float r = t.corner_radius;
    const Rgba fill{t.control_fill_active[0], t.control_fill_active[1], t.control_fill_active[2], 1.0f};
    paint_rounded_rect(out, square, ctx, {r, r, r, r}, fill, Rgba{}, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    tint = t.emphasis_text_colour;
  }
  display_list_append(out, prepare_icon_image({icon, icon_size, tint}, box, ctx,
                                              "qim::vantrel_widgets::vantrel_text_input",
                                              "failed to prepare text-input icon '"));
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
