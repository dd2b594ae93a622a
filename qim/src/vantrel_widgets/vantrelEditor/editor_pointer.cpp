// Pointer gestures of the editor: press, drag selection with autoscroll,
// release as a click, taps, double presses, secondary clicks, gutter hover
// and the selection handles.

#include "vantrel_widgets/vantrelEditor/editor_pointer.h"

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/vantrelEditor/character_steps.h"
#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/editor_links.h"
#include "vantrel_widgets/vantrelEditor/editor_positions.h"
#include "vantrel_widgets/vantrelEditor/html_layout_view.h"
#include "vantrel_widgets/vantrelEditor/read_progress_badge.h"
#include "vantrel_widgets/vantrelEditor/no_wrap_view.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_cache.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_scroll.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_view.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"
#include "vantrel_widgets/vantrelTextInput/press_repeat.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// Three px, less what converting a point to window units and back may lose.
constexpr float kDragThresholdPx = 3.0f - 1e-3f;
// Differences up to this size, the spacing of floats just above 1, count as no movement.
constexpr float kEpsilon = 1.1920929e-7f;

// Both views yield the same entry type, so hit tests need not know the wrapping mode. A wrapped
// entry is a whole block that may span several rows.
std::vector<VisibleLine> visible_entries(VantrelEditor& editor, const Rect& text, const LayoutContext& ctx) {
  return editor.soft_wrap ? layout_soft_wrap_view(editor, text, ctx, false).blocks
                          : layout_no_wrap_view(editor, text, ctx, false).lines;
}

// Takes the larger of the two axis distances, not the diagonal: 4 px across and 2 px down count as
// 4.
float travelled_px(const std::pair<float, float>& from, float x, float y, const LayoutContext& ctx) {
  return std::max(std::abs(x - from.first) * 0.5f * ctx.width, std::abs(y - from.second) * 0.5f * ctx.height);
}

// An editor narrower or lower than its paddings and gutter has no text area to point into.
bool has_text_area(VantrelEditor& editor, const Rect& local, const LayoutContext& ctx) {
  return clamp_into(content_geometry(editor, local, ctx).text, 0.0f, 0.0f).has_value();
}

// Reports whether the hovered line changed, so that moves within one line report nothing new.
bool set_hover_line(VantrelEditor& editor, std::optional<std::uint64_t> line) {
  if (line == editor.hover_gutter_line) return false;
  editor.hover_gutter_line = line;
  return true;
}

}  // namespace

bool copy_gutter_line_at(VantrelEditor& editor, float x, float y, const Rect& local, const LayoutContext& ctx) {
  const auto line = gutter_line_at(editor, x, y, local, ctx);
  if (!line) return false;
  editor.hover_gutter_line = line;
  copy_line_to_clipboard(editor, *line);
  return true;
}

std::optional<std::uint64_t> gutter_line_at(VantrelEditor& editor, float x, float y, const Rect& local,
                                            const LayoutContext& ctx) {
  if (!editor.show_gutter || editor.document) return std::nullopt;
  const ContentGeometry geo = content_geometry(editor, local, ctx);
  if (!(geo.gutter.width > 0.0f && geo.gutter.height >= 0.0f) || !geo.gutter.contains(x, y)) return std::nullopt;
  for (const VisibleLine& entry : visible_entries(editor, geo.text, ctx)) {
    // The line's bounds are cut to the gutter, so a half-scrolled line answers only where it
    // shows. On an edge shared by two lines the first entry wins.
    const float top = std::min(entry.rect.max_y(), geo.gutter.max_y());
    const float bottom = std::max(entry.rect.min_y(), geo.gutter.min_y());
    if (bottom <= y && y <= top) return entry.line;
  }
  return std::nullopt;
}

// Scrolls while a selection is dragged past the top or bottom of the text area, faster the further
// out the point lies. The result tells whether the view moved, so at either end of the text it is
// false.
bool autoscroll_toward_point(VantrelEditor& editor, float, float y, const Rect& local, const LayoutContext& ctx) {
  if (!editor.selection_active) return false;
  const ContentGeometry geo = content_geometry(editor, local, ctx);
  const float above = std::max(y - geo.text.max_y(), 0.0f);
  const float below = std::max(geo.text.min_y() - y, 0.0f);
  if (above <= kEpsilon && below <= kEpsilon) return false;
  // As y grows upward, a point above the area gives a negative distance, which scrolls toward the
  // start.
  const float d = above > 0.0f ? -0.5f * above * ctx.height : 0.5f * below * ctx.height;
  const float font_px = quarter_px(std::max(editor.font_size * ctx.scale, 1.0f));
  const float line_px = quarter_px(std::max(editor.line_height * ctx.scale, 1.0f));
  const float unit = std::max(line_px, font_px);
  // Moves at least one row per call. With rows of 20 px, 10 px outside gives 13.5, raised to 20,
  // while 40 px outside gives 54.
  const float step = d < 0.0f ? std::min(d * 1.35f, -unit) : std::max(d * 1.35f, unit);
  if (editor.document) {
    if (!editor.scrollable) return false;
    const float old = editor.scroll_y;
    editor.scroll_y = std::min(editor.max_scroll_y, std::max(editor.scroll_y + step, 0.0f));
    // Withdraws a pending request to reveal the caret; drag makes it again once the caret has
    // moved.
    editor.reveal_caret = 0;
    return editor.scroll_y != old;
  }
  if (editor.soft_wrap) {
    const float width = std::max(editor.layout_width, 1.0f);
    // Order matters: the cache is brought in line with the current width and row height, then the
    // anchor's geometry is refreshed, and only then are rows counted from it.
    ensure_soft_wrap_cache(editor, width, font_px, unit);
    auto cell = editor.soft_wrap_cache.write();
    if (!*cell) return false;
    refresh_anchor_geometry(editor, **cell, width, font_px, unit);
    // Whole rows are rounded away from zero, so that 54 px at 20 px a row becomes 3 rows, and -54
    // px becomes -3.
    const auto rows = static_cast<std::int64_t>(step < 0.0f ? std::floor(step / unit) : std::ceil(step / unit));
    if (!scroll_soft_wrap_rows(editor, **cell, unit, rows)) return false;
    editor.follow_end = 0;
  } else {
    const float next = std::min(std::max(editor.max_scroll_y, 0.0f), std::max(editor.scroll_y + step, 0.0f));
    if (std::abs(next - editor.scroll_y) <= kEpsilon) return false;
    editor.follow_end = 0;
    editor.scroll_y = next;
  }
  editor.reveal_caret = 0;
  return true;
}

bool is_below_last_line(VantrelEditor& editor, float, float y, const Rect& local, const LayoutContext& ctx) {
  const ContentGeometry geo = content_geometry(editor, local, ctx);
  if (!(geo.text.height >= 0.0f)) return false;
  // The point is held within the text area, so one below the view is judged as if it lay on the
  // bottom edge.
  const float cy = std::min(geo.text.max_y(), std::max(geo.text.min_y(), y));
  if (editor.document) {
    const auto snapshot = ensure_html_layout(editor, geo.text, ctx);
    if (snapshot->paragraphs.empty()) return false;
    const PlacedParagraph& last = snapshot->paragraphs.back();
    const float vh = std::max(ctx.height, 1.0f);
    const float bottom = geo.text.max_y() - 2.0f * (last.y - editor.scroll_y) / vh - 2.0f * last.height / vh;
    return cy < bottom;
  }
  const std::vector<VisibleLine> entries = visible_entries(editor, geo.text, ctx);
  // When the last laid-out entry stops short of the end of the text, more lines follow, so the
  // point cannot be below the last one.
  if (entries.empty() || entries.back().end < editor.rope.byte_len()) return false;
  return cy < entries.back().rect.min_y();
}

void copy_line_to_clipboard(VantrelEditor& editor, std::uint64_t line) {
  const std::size_t breaks = editor.rope.line_break_count();
  // A line equal to the break count is valid: it is the last line, which has no break after it.
  if (line > breaks || !editor.clipboard) return;
  const std::size_t len = editor.rope.byte_len();
  const std::size_t start = std::min(editor.rope.line_to_byte(line), len);
  const std::size_t end = line < breaks ? std::min(editor.rope.line_to_byte(line + 1) - 1, len) : len;
  std::string text = editor.rope.slice(start, std::max(start, end));
  // A line ended by CR LF loses the whole line break, not half of it.
  if (line < breaks && text.ends_with('\r')) text.pop_back();
  (void)editor.clipboard->set_text(text);
}

// Starts a gesture by placing the caret and remembering the point and the caret position. No
// selection begins here: drag or release does that once the pointer has travelled far enough.
// False means the press was not taken, which also keeps button_down from counting it toward a
// double press.
bool VantrelEditor::press(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!local.contains(x, y)) return false;
  // A press in the gutter marks the line but records no press_point, so it starts no drag or click
  // in the text.
  if (const auto line = gutter_line_at(*this, x, y, local, ctx)) {
    hover_gutter_line = line;
    return false;
  }
  if (!has_text_area(*this, local, ctx)) return false;
  if (!selectable) {
    // Text that cannot be selected still needs the point, by which release tells a tap from a
    // drag.
    press_point = std::pair{x, y};
    press_anchor.reset();
    return true;
  }
  const bool below = is_below_last_line(*this, x, y, local, ctx);
  place_caret_at_point(*this, x, y, local, ctx, false);
  press_anchor = cursor;
  press_point = std::pair{x, y};
  // A press in the empty space below the text places the caret without asking for it to be
  // scrolled into view.
  reveal_caret = below ? 0 : 1;
  caret_epoch = now();
  return true;
}

bool VantrelEditor::drag(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!selectable) return false;
  const bool hover = set_hover_line(*this, gutter_line_at(*this, x, y, local, ctx));
  if (!press_point || !has_text_area(*this, local, ctx)) return hover;
  if (!selection_active) {
    if (travelled_px(*press_point, x, y, ctx) < kDragThresholdPx) return hover;
    // The selection starts where the button went down, not where the threshold was crossed, so the
    // first characters passed over are included.
    selection_anchor = press_anchor.value_or(cursor);
    selection_active = 1;
  }
  // Scrolling comes first, so the caret is then placed by what lies under the pointer in the moved
  // view.
  const bool scrolled = autoscroll_toward_point(*this, x, y, local, ctx);
  if (place_caret_at_point(*this, x, y, local, ctx, true)) {
    reveal_caret = 1;
    return true;
  }
  return scrolled || hover;
}

// Ends the gesture begun by press. A short movement is a click, which may use the progress badge
// or open a link; a longer one completes the selection. Each path that had a press_point clears
// it, so a second release does nothing but update the hover.
bool VantrelEditor::release(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const bool hover = set_hover_line(*this, gutter_line_at(*this, x, y, local, ctx));
  if (!press_point) return hover;
  const float moved = travelled_px(*press_point, x, y, ctx);
  if (!selectable) {
    press_anchor.reset();
    press_point.reset();
    // A long movement over text that cannot be selected is taken as handled but does not count as
    // a tap.
    if (moved >= kDragThresholdPx) return true;
    (void)tap(x, y, local, ctx);
    return true;
  }
  if (!selection_active && moved < kDragThresholdPx) {
    // The badge is asked first, so a link beneath it does not open. The caret needs no placing, as
    // press has already done it.
    if (!scroll_on_from_badge(*this, x, y, local, ctx)) (void)open_link_at_point(*this, x, y, local, ctx);
    press_anchor.reset();
    press_point.reset();
    return true;
  }
  // Reached when the pointer moved far with no drag call in between; the selection then starts at
  // release, from the same anchor that drag would have used.
  if (!selection_active) {
    selection_anchor = press_anchor.value_or(cursor);
    selection_active = 1;
  }
  const std::uint64_t before = cursor;
  place_caret_at_point(*this, x, y, local, ctx, true);
  // A drag that returns to its anchor selects nothing, so the selection is switched off rather
  // than left empty.
  if (selection_anchor == cursor) selection_active = 0;
  press_anchor.reset();
  press_point.reset();
  if (cursor != before) reveal_caret = 1;
  return true;
}

bool VantrelEditor::double_tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!local.contains(x, y) || !has_text_area(*this, local, ctx) || gutter_line_at(*this, x, y, local, ctx)) return false;
  const std::uint64_t len = rope.byte_len();
  std::uint64_t g = std::min(position_at_point(*this, x, y, local, ctx), len);
  // The end of the text has no character of its own, so the last one is used: past the end of
  // "foo", offset 3 becomes 2 and the word can be found. In empty text no range is sought.
  if (g == len) g = previous_character(*this, len);
  std::optional<ByteRange> range;
  if (g < len) {
    range = word_range_at(*this, g);
    // Where there is no word at the position, the single character there is selected instead; if
    // that also fails, the caret is simply placed.
    if (!range || range->first >= range->second) range = character_range_at(*this, g);
  }
  if (!range || !set_selection_range(*this, range->first, range->second)) {
    place_caret_at_point(*this, x, y, local, ctx, false);
  }
  reveal_caret = 1;
  caret_epoch = now();
  return true;
}

bool VantrelEditor::button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) {
  if (button != PointerButton::Primary) return false;
  if (!local.contains(x, y)) return false;
  const Instant at = now();
  const bool repeated =
      selectable && vantrel_text_input::is_repeated_press(last_press_time, last_press_point, at, {x, y}, ctx);
  if (repeated) {
    // A third press starts over rather than counting as another double press.
    last_press_time.reset();
    last_press_point.reset();
    // Without a press_point, the release that follows leaves the selected word alone and opens no
    // link.
    press_point.reset();
    press_anchor.reset();
    return double_tap(x, y, local, ctx);
  }
  const bool handled = press(x, y, local, ctx);
  // Only a press that was taken can become the first half of a double press.
  if (handled) {
    last_press_time = at;
    last_press_point = std::array<float, 2>{x, y};
  }
  return handled;
}

bool VantrelEditor::button_dragged(float, float, float x, float y, const Rect& local, const LayoutContext& ctx,
                                   PointerButton) {
  return drag(x, y, local, ctx);
}

bool VantrelEditor::button_up(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton) {
  return release(x, y, local, ctx);
}

// The order sets precedence: the progress badge, then copying a gutter line, then a link, and only
// then the caret.
bool VantrelEditor::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!local.contains(x, y)) return false;
  if (scroll_on_from_badge(*this, x, y, local, ctx)) return true;
  if (copy_gutter_line_at(*this, x, y, local, ctx)) return true;
  if (open_link_at_point(*this, x, y, local, ctx)) return true;
  const bool below = is_below_last_line(*this, x, y, local, ctx);
  const bool changed = place_caret_at_point(*this, x, y, local, ctx, false);
  // Below the last line the caret may move, but the view is not asked to follow it.
  if (changed && !below) reveal_caret = 1;
  return changed;
}

bool VantrelEditor::secondary_tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!local.contains(x, y)) return false;
  if (copy_gutter_line_at(*this, x, y, local, ctx)) return true;
  // A point in the paddings is moved to the nearest place in the text area, and that place is used
  // for the caret, the link and the menu alike.
  const auto point = clamp_into(content_geometry(*this, local, ctx).text, x, y);
  if (!point) return false;
  const auto [cx, cy] = *point;
  bool changed = false;
  const std::uint64_t at = position_at_point(*this, cx, cy, local, ctx);
  // A click on the selection, its two ends included, keeps it so that the menu can act on it.
  // Anywhere else the caret moves first, which is why the request is filled in afterwards.
  const bool inside = has_selection() && std::min(selection_anchor, cursor) <= at && at <= std::max(selection_anchor, cursor);
  if (!inside && place_caret_at_point(*this, cx, cy, local, ctx, false)) {
    changed = true;
    reveal_caret = 1;
    caret_epoch = now();
  }
  auto target = link_target_at_point(*this, cx, cy, local, ctx);
  if (!on_context_menu) return changed;
  EditorContextRequest request;
  // The anchor may lie after the caret when text was selected backwards, so the pair is put in
  // ascending order.
  if (has_selection()) request.selection = std::pair{std::min(selection_anchor, cursor), std::max(selection_anchor, cursor)};
  request.link_target = std::move(target);
  request.point = {cx, cy};
  request.read_only = read_only != 0;
  // A copy is called so that the handler may replace on_context_menu while it is running.
  auto callback = on_context_menu;
  callback(std::move(request));
  return true;
}

bool VantrelEditor::long_press(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!selectable || !local.contains(x, y)) return false;
  // A held press on a selection keeps it for the selection menu; elsewhere it selects the word.
  if (has_selection()) {
    const auto point = clamp_into(content_geometry(*this, local, ctx).text, x, y);
    if (!point) return false;
    const std::uint64_t at = position_at_point(*this, point->first, point->second, local, ctx);
    if (std::min(selection_anchor, cursor) <= at && at <= std::max(selection_anchor, cursor)) return true;
  }
  return double_tap(x, y, local, ctx);
}

bool VantrelEditor::hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return set_hover_line(*this, gutter_line_at(*this, x, y, local, ctx));
}

CursorKind VantrelEditor::pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!local.contains(x, y)) return CursorKind::Arrow;
  // Links are tested first, so they show the hand in editable text too.
  if (link_range_at_point(*this, x, y, local, ctx)) return CursorKind::Hand;
  return read_only ? CursorKind::Arrow : CursorKind::Text;
}

bool VantrelEditor::pointer_leave() { return set_hover_line(*this, std::nullopt); }

// Drags one end of the selection while the other stays fixed. The view may scroll first, and where
// no range can be set the result still reports that scroll.
bool VantrelEditor::move_selection_handle(std::uint8_t handle, float x, float y) {
  const Rect& local = painted_local;
  const LayoutContext& ctx = painted_ctx;
  const bool scrolled = autoscroll_toward_point(*this, x, y, local, ctx);
  const auto point = clamp_into(content_geometry(*this, local, ctx).text, x, y);
  if (!point) return scrolled;
  const std::uint64_t len = rope.byte_len();
  std::uint64_t t = std::min(position_at_point(*this, point->first, point->second, local, ctx), len);
  std::optional<ByteRange> range;
  if (!has_selection()) {
    // With no selection yet, the character under the point becomes the first one.
    range = character_range_at(*this, t);
  } else {
    const std::uint64_t lo = std::min(selection_anchor, cursor), hi = std::max(selection_anchor, cursor);
    // The handle drawn on the caret moves the caret's end, whichever end that is.
    const bool high = handle == 1 ? cursor >= selection_anchor : selection_anchor > cursor;
    // With the anchor at 10 and the caret at 4, handle 1 moves the low end and any other handle
    // the high end; with the caret after the anchor it is the reverse.
    if (high) {
      if (lo >= len) return scrolled;
      // The ends cannot cross or meet. Dragging the high end of 5 to 9 back to 3 stops one
      // character after 5, giving 5 to 6 for single-byte text. The low end is held before the high
      // end in the same way.
      if (t <= lo) t = next_character(*this, lo);
      range = ByteRange{lo, t};
    } else {
      if (hi == 0) return scrolled;
      if (t >= hi) t = previous_character(*this, hi);
      range = ByteRange{t, hi};
    }
  }
  if (!range) return scrolled;
  if (!set_selection_range(*this, range->first, range->second)) return scrolled;
  // The view has already been scrolled toward the handle, so no further scrolling to the caret is
  // requested.
  reveal_caret = 0;
  caret_epoch = now();
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
