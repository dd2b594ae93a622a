/*
 * Paints the editor into a display list and records what the painted scene covers. Documents are
 * passed to render_html; plain text is laid out by the soft-wrap or no-wrap view into visible
 * lines, which the gutter labels, selection, text and caret then share. The gutter and the text
 * area are each collected in a group of their own, positioned relative to the centre of their clip
 * rectangle. Within the text group the selection comes first, then the text, then the caret, so
 * later items lie over earlier ones. Scroll limits are worked out last from the same visible
 * lines.
 */
#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/editor_scene_parts.h"
#include "vantrel_widgets/vantrelEditor/gutter_labels.h"
#include "vantrel_widgets/vantrelEditor/line_runs.h"
#include "vantrel_widgets/vantrelEditor/no_wrap_view.h"
#include "vantrel_widgets/vantrelEditor/read_progress_badge.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_view.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// Spare characters past the view's width: the window starts at a whole column, so a partly
// scrolled first column would otherwise leave a gap at the right.
constexpr std::size_t kExtraColumns = 8;
constexpr float kGutterRadius = 12;  // logical px
constexpr float kWindowRows = 4;

// Rectangles hold their centre in x and y, so the result is an offset from the clip's centre
// rather than from its corner.
Rect relative_to(const Rect& r, const Rect& clip) { return Rect{r.x - clip.x, r.y - clip.y, r.width, r.height}; }

// A rectangle given in px from a line's top-left corner.
Rect line_box(const VisibleLine& line, float x, float top, float w, float h, const LayoutContext& ctx) {
  // A px length times 2 over the view size gives window units: at a width of 1000, 50 px is 0.1.
  // The floor of 1 avoids dividing by zero. As y grows upward, the px distance from the top is
  // subtracted.
  const float vw = std::max(ctx.width, 1.0f), vh = std::max(ctx.height, 1.0f);
  const float left = line.rect.min_x() + x * 2.0f / vw;
  const float t = line.rect.max_y() - top * 2.0f / vh;
  const float width = w * 2.0f / vw, height = h * 2.0f / vh;
  return Rect{left + width * 0.5f, t - height * 0.5f, width, height};
}

// Bytes not set here stay zero, so text that does not wrap has a zero wrap byte.
std::array<std::uint8_t, 6> plain_style(const VantrelEditor& e, std::uint8_t align, bool wraps) {
  std::array<std::uint8_t, 6> style{};
  style[kAlignByte] = align;
  if (wraps) style[kWrapByte] = e.wrap_words ? 3 : 2;
  style[4] = e.monospace ? 1 : 0;
  return style;
}

// Lays out two columns per line: the line number at the right and, where there is one, a size
// label in the space left of it. Both column positions are worked out once, before the loop, so
// they line up over all rows.
void paint_gutter_labels(VantrelEditor& e, DisplayList& group, const Rect& gutter, const std::vector<VisibleLine>& lines,
                         const LayoutContext& ctx, float number_px, float line_px) {
  const float s = ctx.scale;
  const float label_px = text_row_px(0.65f * e.font_size, s);
  // The number column is as wide as the highest line number written in nines, so its width does
  // not depend on which lines are in view. With 120 lines it is measured with "999".
  const std::size_t digits = decimal_digits(e.rope.line_break_count() + 1);
  const float nines = std::ceil(e.engine().line_width(std::string(digits, '9'), number_px, std::max(line_px, number_px),
                                                      e.monospace != 0));
  const float gutter_px = gutter.width * 0.5f * ctx.width;
  const float right = std::round(gutter_px - std::round(6.0f * s));
  // For an 80 px gutter at scale 1 and nines 24 px wide, right is 74, number_left 50, and the
  // label column runs from 4 to 44. In a narrow gutter the maximum below keeps label_right from
  // falling left of label_left.
  const float number_left = std::round(right - nines);
  const float label_left = std::round(std::round(4.0f * s));
  const float label_right = std::max(number_left - std::round(6.0f * s), label_left);
  const vantrel_theme::Theme t = vantrel_theme::theme();
  const float vw = std::max(ctx.width, 1.0f), vh = std::max(ctx.height, 1.0f);
  for (const VisibleLine& line : lines) {
    // Theme components from 0 to 1 are scaled to bytes with rounding, so 0.5 becomes 128. The
    // hovered line uses this accent, the others the secondary text colour.
    const std::uint32_t colour = e.hover_gutter_line == line.line ? vantrel_theme::pack_rgba(
                                                                        static_cast<std::uint8_t>(std::lround(t.accent_secondary[0] * 255)),
                                                                        static_cast<std::uint8_t>(std::lround(t.accent_secondary[1] * 255)),
                                                                        static_cast<std::uint8_t>(std::lround(t.accent_secondary[2] * 255)))
                                                                  : t.text_secondary_colour;
    // Measured from the gutter's centre, as the labels go into the group that is pushed with the
    // gutter as its clip.
    const float top = line.rect.max_y() - gutter.y;
    const float row = line_px * 2.0f / vh;
    auto column = [&](float l, float r) {
      const float left = gutter.min_x() + l * 2.0f / vw - gutter.x;
      const float w = std::max(r - l, 1.0f) * 2.0f / vw;
      return Rect{left + w * 0.5f, top - row * 0.5f, w, row};
    };
    if (const auto label = gutter_size_label(line_size_bytes(e, line.line))) {
      paint_text_layout(group, text_run(*label, column(label_left, label_right), label_px, std::max(line_px, label_px),
                                        colour, plain_style(e, 1, false)),
                        std::nullopt);
    }
    paint_text_layout(group, text_run(gutter_line_number(line.line, digits), column(number_left, right), number_px,
                                      line_px, colour, plain_style(e, 1, false)),
                      std::nullopt);
  }
}

// A text run carrying the highlighter's styling of the part of the line's shown text it paints.
TextPrimitive styled(TextPrimitive run, const VisibleLine& line, std::size_t from) {
  // Runs are given for the whole line's shown text, so they are cut to the part being painted. A
  // line without runs keeps the plain colour.
  if (!line.runs.empty()) run.spans = display_spans(runs_within(line.runs, from, run.text.size()));
  return run;
}

// A slice of a line together with its byte position in the shown text; without that position the
// highlighter's runs could not be matched to a slice taken from the middle.
struct ColumnWindow {
  std::string text;
  std::size_t shown_from = 0;  // where it starts in the line's shown text
};

// The characters of a read-only monospace line that the view can show, from `first` on.
ColumnWindow column_window(const VantrelEditor& e, const VisibleLine& line, std::size_t first, std::size_t count) {
  // Trailing break characters are trimmed first so that they do not count as columns: "ab\r\n"
  // ends at 2 instead of 4.
  std::size_t end = line.end;
  while (end > line.start) {
    const std::string last = e.rope.slice(end - 1, end);
    if (last != "\n" && last != "\r") break;
    --end;
  }
  const std::size_t line_chars = e.rope.byte_to_char(end) - e.rope.byte_to_char(line.start);
  // Both ends are limited to the line's length. A line of 10 characters in a view scrolled to
  // column 40 gives 10 and 10, hence an empty slice.
  const std::size_t from = std::min(first, line_chars);
  const std::size_t to = std::min(first + count, line_chars);
  // Columns count characters while rope slices take bytes, so the line's start is converted to a
  // character index, the columns are added, and the sums are converted back.
  const std::size_t base = e.rope.byte_to_char(line.start);
  const std::size_t from_byte = e.rope.char_to_byte(base + from);
  ColumnWindow out{clean_block_text(e.rope.slice(from_byte, e.rope.char_to_byte(base + to))), 0};
  // Shown text is shorter than the raw text where a two-byte control became one space.
  if (!line.runs.empty()) out.shown_from = clean_block_text(e.rope.slice(line.start, from_byte)).size();
  return out;
}

}  // namespace

void VantrelEditor::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  paint_scale = std::max(ctx.scale, 0.001f);
  // Kept because move_selection_handle receives only a point and has to hit-test against the
  // geometry last painted.
  painted_local = local;
  painted_ctx = ctx;
  const bool active = focused && window_focused;
  const WidgetDecoration& deco = focus_border && active ? focus_border_style : border_style;
  if (document) {
    render_html(out, local, ctx, deco);
    return;
  }
  paint_surface(out, local, ctx, background, deco);
  const ContentGeometry geo = content_geometry(*this, local, ctx);
  const float font_px = text_row_px(font_size, ctx.scale);
  const float line_px = std::max(text_row_px(line_height, ctx.scale), font_px);
  std::vector<VisibleLine> lines;
  float painted_offset = 0;
  if (soft_wrap) {
    SoftWrapView v = layout_soft_wrap_view(*this, geo.text, ctx, true);
    lines = std::move(v.blocks);
    painted_offset = v.scroll;
  } else {
    NoWrapView v = layout_no_wrap_view(*this, geo.text, ctx, true);
    lines = std::move(v.lines);
    painted_offset = v.scroll_y;
  }
  if (show_gutter) {
    // Rounded on the left to follow the editor's own corners; square where the text begins.
    SurfaceStyle gutter_style;
    gutter_style.fill = gutter_background;
    gutter_style.decoration.corner_radii = {kGutterRadius, 0, 0, kGutterRadius};
    paint_decoration(out, geo.gutter, ctx, gutter_style);
    DisplayList gutter_group;
    paint_gutter_labels(*this, gutter_group, geo.gutter, lines, ctx, font_px, line_px);
    push_nested(out, std::move(gutter_group), geo.gutter, std::nullopt, true);
  }

  const Rect& clip = geo.text;
  DisplayList group;
  // Selection boxes are added to the group before the text so that the glyphs stay readable over
  // them.
  const Rgba fill = active ? selection_colour : inactive_selection_colour;
  for (const VisibleLine& line : lines)
    for (const SelectionSegment& seg : line.segments)
      paint_plain_box(group, relative_to(line_box(line, seg.x, seg.top, seg.width, seg.height, ctx), clip), fill);

  // Having a value selects the column-window branch below, which slices out only the characters
  // near the view. It needs equal advances, hence monospace; 0.62 of the font size stands in when
  // no digit advance is available.
  std::optional<float> column_px;
  if (!soft_wrap && read_only && monospace && !lines.empty())
    column_px = digit_advance(*this, font_px, line_px).value_or(0.62f * font_px);
  for (const VisibleLine& line : lines) {
    if (soft_wrap) {
      // A block of many rows hands over only those within four rows of the view.
      const std::string block = clean_block_text(rope.slice(line.start, line.end));
      // The window is given relative to the block's own top. With the view at 1000, the block at
      // 600, rows of 20 and a viewport of 400, the margin is 80 and rows between 320 and 880 are
      // kept.
      const float margin = kWindowRows * line_px;
      const RowWindow shown =
          row_window(line.rows, block, painted_offset - line.y - margin, painted_offset - line.y + viewport_height + margin);
      const float width_px = line.rect.width * 0.5f * std::max(ctx.width, 1.0f);
      const Rect rows = line_box(line, 0, shown.top, width_px, line.rows.empty() ? line.height : shown.height, ctx);
      // The pointer difference is the byte offset of the kept rows within the block, which styled
      // needs to pick the matching runs. It holds only while shown.text points into block.
      paint_text_layout(group,
                        styled(text_run(std::string(shown.text), relative_to(rows, clip), font_px, line_px,
                                        text_colour, plain_style(*this, 0, true)),
                               line, static_cast<std::size_t>(shown.text.data() - block.data())),
                        std::nullopt);
    } else if (column_px) {
      // Rounding down keeps a partly scrolled column: with a scroll of 105 and columns of 10,
      // first is 10 and the run is placed at 100, so the 5 px overlap falls outside the clip.
      const auto first = static_cast<std::size_t>(std::floor(scroll_x / *column_px));
      // A view 800 px wide with columns of 10 takes 80 characters plus the 8 spare ones.
      const std::size_t count =
          std::max<std::size_t>(static_cast<std::size_t>(std::ceil(std::max(layout_width, 1.0f) / *column_px)), 1) +
          kExtraColumns;
      const float x = static_cast<float>(first) * *column_px;
      const float w = 32.0f * *column_px + layout_width;
      ColumnWindow shown = column_window(*this, line, first, count);
      paint_text_layout(group,
                        styled(text_run(std::move(shown.text), relative_to(line_box(line, x, 0, w, line_px, ctx), clip),
                                        font_px, line_px, text_colour, plain_style(*this, 0, false)),
                               line, shown.shown_from),
                        std::nullopt);
    } else {
      const std::size_t end = line.end > line.start && rope.slice(line.end - 1, line.end) == "\n" ? line.end - 1 : line.end;
      const std::string shown = clean_block_text(rope.slice(line.start, end));
      paint_text_layout(group,
                        styled(text_run(shown, relative_to(line.rect, clip), font_px, line_px, text_colour,
                                        plain_style(*this, 0, false)),
                               line, 0),
                        std::nullopt);
    }
  }
  // A selection replaces the caret. Without focus the caret stays steady in its inactive colour;
  // with focus it is painted only in the visible phase of its blink.
  if (!has_selection()) {
    const bool blinking = active;
    if (!blinking || caret_phase_visible(now())) {
      for (const VisibleLine& line : lines) {
        if (!line.caret) continue;
        const Rect bar = line_box(line, line.caret->x, line.caret->top, 2.0f * paint_scale, line.caret->height, ctx);
        paint_plain_box(group, relative_to(bar, clip), blinking ? caret_colour : inactive_caret_colour);
        break;
      }
    }
  }
  push_nested(out, std::move(group), clip, kTextPart, true);

  // What the scene covers, so a later scroll inside it can move the scene instead.
  tracked_y = painted_offset;
  const std::size_t last_line = rope.line_break_count();
  bool reached_end = false;
  // With nothing laid out, the range shrinks to the current offset.
  if (lines.empty()) {
    scroll_report.top = scroll_report.bottom = painted_offset;
  } else if (soft_wrap) {
    // Wrapped text is painted only four rows beyond the view, so the range reaches no further than
    // that: at offset 1000 with rows of 20, at most from 920 to 1080. The first and last blocks
    // can narrow it more.
    const float rows = 4.0f * line_px;
    const VisibleLine& last = lines.back();
    const float high = last.line == last_line ? max_scroll_y : last.y + last.height - viewport_height;
    scroll_report.top = std::max(lines.front().y, painted_offset - rows);
    scroll_report.bottom = std::min(high, painted_offset + rows);
    reached_end = last.line == last_line && painted_offset + viewport_height + 1.0f >= last.y + last.height;
  } else {
    scroll_report.top = static_cast<float>(lines.front().line) * line_px;
    scroll_report.bottom = lines.back().line == last_line
                               ? max_scroll_y
                               : static_cast<float>(lines.back().line + 1) * line_px - viewport_height;
    // The 1 px allowance absorbs rounding, and the floor of 0 makes text that fits the view count
    // as read to its end.
    reached_end = scroll_y >= std::max(max_scroll_y - 1.0f, 0.0f);
  }
  if (soft_wrap) {
    auto cache = soft_wrap_cache.read();
    if (*cache) scroll_report.height_revision = (*cache)->height_revision;
  }
  if (show_gutter) scroll_report.bottom = scroll_report.top - 1.0f;  // the gutter is painted apart: repaint instead
  paint_read_progress(*this, out, local, ctx, reached_end);
}

}  // namespace qim::vantrel_widgets::vantrel_editor
