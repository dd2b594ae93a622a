// Pointer input: caret placement, press-drag selection by cluster, word or
// line, multi-press detection, the icon's press, hold and toggle, the
// selection handles and the report to the selection menu.

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/vantrelTextInput/press_repeat.h"
#include "vantrel_widgets/vantrelTextInput/selection_report.h"
#include "vantrel_widgets/vantrelTextInput/text_boundaries.h"
#include "vantrel_widgets/vantrelTextInput/text_units.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_text_input {

// Gives the word (kind 1) or line (kind 2) around pos, and an empty range for other kinds. Only an
// empty text gives nothing, so a caller with text can rely on a range.
std::optional<ByteRange> VantrelTextInput::unit_range(std::uint64_t pos, std::uint8_t kind) const {
  if (text.empty()) return std::nullopt;
  const std::uint64_t p = floor_grapheme_boundary(text, pos);
  switch (kind) {
    case 1: {
      if (obscured && !revealed) return ByteRange{0, text.size()};  // words would reveal the password's shape
      const auto segs = word_segments(text);
      for (const auto& [s, e] : segs) {
        if (s <= p && p < e) return ByteRange{s, e};
      }
      // The segments are half-open, so a position at the very end of the text lies in none of them
      // and takes the last one.
      return ByteRange{segs.back().first, segs.back().second};
    }
    case 2: {
      // As in line_start, the search begins before p, and the newline itself is left out of the
      // range: in "ab\ncd", p 4 gives 3 to 5.
      const auto nl = p == 0 ? std::string::npos : text.rfind('\n', p - 1);
      const std::uint64_t start = nl == std::string::npos ? 0 : nl + 1;
      const auto end = text.find('\n', p);
      return ByteRange{start, end == std::string::npos ? text.size() : end};
    }
    default: return ByteRange{p, p};
  }
}

// The first argument becomes the anchor and the second the caret, so s may be greater than e.
// Equal ends leave a plain caret without an anchor.
void VantrelTextInput::select_range(std::uint64_t s, std::uint64_t e) {
  s = floor_grapheme_boundary(text, s);
  e = floor_grapheme_boundary(text, e);
  if (s != e) {
    selection_anchor = s;
  } else {
    selection_anchor.reset();
  }
  caret = e;
  // Each end leans into the selection: 2 to 5 gives the anchor 1 and the caret 0, while 5 to 2
  // gives 0 and 1. Equal ends give both 1.
  anchor_affinity = e >= s ? 1 : 0;
  caret_affinity = s >= e ? 1 : 0;
  preferred_x.reset();
}

// The whole strip between the text and the input's edge, at full height, so the padding beside the
// icon responds too. For an input 200 px wide with padding 8 and an icon of 16, the strip runs
// from 168 to 200. In right-to-left text it lies on the left.
std::optional<Rect> VantrelTextInput::icon_rect(const Rect& local, const LayoutContext& ctx) const {
  if (!icon) return std::nullopt;
  const Rect content = text_content_rect(local, ctx);
  const float l = text_is_rtl() ? local.min_x() : content.max_x();
  const float r = text_is_rtl() ? content.min_x() : local.max_x();
  return Rect{(l + r) * 0.5f, local.y, std::max(r - l, 0.0f), local.height};
}

bool VantrelTextInput::on_icon(float x, float y, const Rect& local, const LayoutContext& ctx) const {
  // An icon that is not interactive has no hit area, and a press on it places the caret like any
  // other.
  const auto r = icon_interactive ? icon_rect(local, ctx) : std::nullopt;
  return r && r->contains(x, y);
}

// Measures with reveal off and a local ScrollState, so a hit test never scrolls the text it is
// testing.
LayoutHit VantrelTextInput::index_at_point(float x, float y, const Rect& local, const LayoutContext& ctx) const {
  ScrollState s{vertical_offset, horizontal_offset, max_vertical_offset, 0, 0, 0, 0, false};
  const TextGeometry g = measure_geometry(local, ctx, false, s);
  const Rect content = text_content_rect(local, ctx);
  // A point outside the box is drawn to its nearest edge, so a drag that leaves the input still
  // gives an offset.
  x = std::clamp(x, content.min_x(), content.max_x());
  y = std::clamp(y, content.min_y(), content.max_y());
  // Local units grow upwards and layout pixels downwards, hence origin_y - y.
  const auto hit =
      hit_test_layout(*g.layout, display_text(), units_to_px(x - g.origin_x, ctx.width), units_to_px(g.origin_y - y, ctx.height));
  if (!hit) return LayoutHit{caret, caret_affinity};
  return LayoutHit{to_text_offset(hit->offset), hit->side};
}

void VantrelTextInput::icon_clicked() {
  if (icon_action == IconAction::ToggleReveal && obscured) {
    revealed = !revealed;
    reveal_caret = true;
  }
  // Called whatever the icon's action is, and after the toggle, so the handler sees the new state
  // of revealed.
  if (on_icon_tap) on_icon_tap();
}

bool VantrelTextInput::pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) {
  // Kept for move_selection_handle, which is given no rectangle or context of its own.
  m_last_local = local;
  m_last_ctx = ctx;
  if (!local.contains(x, y)) return false;
  if (on_icon(x, y, local, ctx)) {
    // An icon press wipes the press history, so that the next press on the text counts as a first
    // one.
    unit = 0;
    unit_anchor.reset();
    last_press_time.reset();
    last_press_point.reset();
    press_count = 0;
    icon_pressed = true;
    if (icon_action == IconAction::HoldToReveal && obscured) {
      revealed = true;
      reveal_caret = true;
    }
    m_redraw = true;
    return true;
  }
  const LayoutHit hit = index_at_point(x, y, local, ctx);
  const Instant now = clock();
  const bool repeated = is_repeated_press(last_press_time, last_press_point, now, {x, y}, ctx);
  // The count stops at 3, so quick presses run 1, 2, 3, 3: caret, word, line, and then line again.
  press_count = repeated ? static_cast<std::uint8_t>(std::min(press_count + 1, 3)) : 1;
  last_press_time = now;
  last_press_point = std::array<float, 2>{x, y};
  if (press_count >= 2) {
    const std::uint8_t kind = press_count == 2 ? 1 : 2;
    // On an empty text there is no unit to select, and the press only counts as activity.
    if (const auto r = unit_range(hit.offset, kind)) {
      unit = kind;
      unit_anchor = r;
      select_range(r->first, r->second);
    }
    touch();
    return true;
  }
  unit = 0;
  unit_anchor.reset();
  move_caret_to(hit.offset, hit.side, false);
  preferred_x.reset();
  // An anchor equal to the caret is not yet a selection, but it marks a drag in progress, which
  // pointer_moved requires before it scrolls. It is set after move_caret_to, which clears it;
  // pointer_up removes it if nothing was selected.
  selection_anchor = caret;
  touch();
  return true;
}

// Scrolls a multi-line input while a drag is above or below its text box, faster the further away
// the pointer is.
bool VantrelTextInput::auto_scroll(float y, const Rect& local, const LayoutContext& ctx) {
  const Rect content = text_content_rect(local, ctx);
  float distance = 0.0f;
  if (y > content.max_y()) distance = y - content.max_y();   // above: towards the start
  if (y < content.min_y()) distance = y - content.min_y();   // below: towards the end
  if (distance == 0.0f) return false;
  const float step = std::max(std::round(line_logical() * ctx.scale), 1.0f);
  float movement = -units_to_px(distance, ctx.height) * 1.35f;
  // Moves by at least one line per call. With a step of 20, a pointer 5 px above gives -6.75,
  // raised to -20, while 40 px above gives -54.
  movement = movement < 0.0f ? std::min(movement, -step) : std::max(movement, step);
  const float next = std::min(std::max(max_vertical_offset, 0.0f), std::max(0.0f, vertical_offset + movement));
  if (std::fabs(next - vertical_offset) <= 1.19e-7f) return false;
  vertical_offset = next;
  m_redraw = true;
  return true;
}

bool VantrelTextInput::drag_to(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const LayoutHit hit = index_at_point(x, y, local, ctx);
  // Compared at the end, so pointer movement within one cluster does not restart the blink.
  const auto before = std::tuple{caret, caret_affinity, selection_anchor};
  if ((unit == 1 || unit == 2) && unit_anchor) {
    const auto [as, ae] = *unit_anchor;
    if (const auto r = unit_range(hit.offset, unit)) {
      // The unit first pressed stays selected whole, whichever way the drag goes. From a word at 4
      // to 7, dragging onto 8 to 11 selects 4 to 11; dragging onto 0 to 3 puts the anchor at 7 and
      // the caret at 0.
      if (r->first < as) {
        selection_anchor = ae;
        caret = r->first;
      } else {
        selection_anchor = as;
        caret = std::max(ae, r->second);
      }
    }
  } else {
    move_caret_to(hit.offset, hit.side, true);
  }
  const bool changed_now = before != std::tuple{caret, caret_affinity, selection_anchor};
  if (changed_now) touch();
  return changed_now;
}

bool VantrelTextInput::pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  m_last_local = local;
  m_last_ctx = ctx;
  if (icon_pressed) return false;
  // Scrolling comes first, so that drag_to tests the point against the text's new position.
  const bool scrolled = multi_line && selection_anchor && auto_scroll(y, local, ctx);
  // drag_to stands on the left because || would skip it whenever the text had scrolled.
  return drag_to(x, y, local, ctx) || scrolled;
}

bool VantrelTextInput::pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (icon_pressed) {
    icon_pressed = false;
    // The text is hidden again wherever the pointer is released, and before icon_clicked can run
    // the handler.
    if (icon_action == IconAction::HoldToReveal && revealed) {
      revealed = false;
      reveal_caret = true;
    }
    // Only a release that is still over the icon counts as a click.
    if (on_icon(x, y, local, ctx)) icon_clicked();
    m_redraw = true;
    return true;
  }
  // Takes in the release point too, as it can differ from that of the last move.
  drag_to(x, y, local, ctx);
  if (selection_anchor && *selection_anchor == caret) selection_anchor.reset();
  unit = 0;
  unit_anchor.reset();
  return true;
}

// Drops a press on the icon without counting it as a click, and hides text that was shown only
// while held.
bool VantrelTextInput::pointer_leave() {
  bool changed_now = std::exchange(icon_pressed, false);
  if (icon_action == IconAction::HoldToReveal && revealed) {
    revealed = false;
    reveal_caret = true;
    changed_now = true;
  }
  if (changed_now) m_redraw = true;
  return changed_now;
}

CursorKind VantrelTextInput::pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (on_icon(x, y, local, ctx)) return CursorKind::Hand;
  return local.contains(x, y) && !read_only ? CursorKind::Text : CursorKind::Arrow;
}

// The four button handlers pass on to the pointer methods and ignore which button it was. A drag
// needs only its current point, since its start is held in selection_anchor and unit_anchor.
bool VantrelTextInput::button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton) {
  return pointer_down(x, y, local, ctx);
}
bool VantrelTextInput::button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return pointer_moved(x, y, local, ctx);
}
bool VantrelTextInput::button_dragged(float, float, float x, float y, const Rect& local, const LayoutContext& ctx,
                                      PointerButton) {
  return pointer_moved(x, y, local, ctx);
}
bool VantrelTextInput::button_up(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton) {
  return pointer_up(x, y, local, ctx);
}

// Places the caret in one step. Unlike pointer_down it plants no anchor and leaves the press count
// alone, so taps do not add up to a word selection.
bool VantrelTextInput::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  m_last_local = local;
  m_last_ctx = ctx;
  if (!local.contains(x, y)) return false;
  if (on_icon(x, y, local, ctx)) {
    icon_clicked();
    m_redraw = true;
    return true;
  }
  const LayoutHit hit = index_at_point(x, y, local, ctx);
  move_caret_to(hit.offset, hit.side, false);
  touch();
  return true;
}

bool VantrelTextInput::long_press(float x, float y, const Rect& local, const LayoutContext& ctx) {
  m_last_local = local;
  m_last_ctx = ctx;
  if (!local.contains(x, y)) return false;
  const LayoutHit hit = index_at_point(x, y, local, ctx);
  const auto before = std::pair{selection_anchor, caret};
  if (const auto word = unit_range(hit.offset, 1)) {
    // Leaves word mode on, so a drag that follows extends by whole words.
    unit = 1;
    unit_anchor = word;
    select_range(word->first, word->second);
    // The word was already selected this way, so pressing it again gives a plain caret at the
    // point.
    if (std::pair{selection_anchor, caret} == before) move_caret_to(hit.offset, hit.side, false);
  } else {
    move_caret_to(hit.offset, hit.side, false);
  }
  touch();
  return true;
}

// Handle 1 moves the caret end, any other value the anchor end. The point is read against the
// rectangle of the last pointer event that stored one.
bool VantrelTextInput::move_selection_handle(std::uint8_t handle, float x, float y) {
  const LayoutHit hit = index_at_point(x, y, m_last_local, m_last_ctx);
  const auto before = std::tuple{selection_anchor, caret, anchor_affinity, caret_affinity};
  if (!has_selection()) {
    if (text.empty()) return false;
    std::uint64_t s = floor_grapheme_boundary(text, hit.offset);
    // At the end of the text there is no cluster to the right, so the last one is selected
    // instead.
    if (s >= text.size()) s = previous_grapheme_boundary(text, text.size());
    selection_anchor = s;
    caret = next_grapheme_boundary(text, s);
  }
  std::uint64_t a = *selection_anchor, c = caret;
  const std::uint64_t p = hit.offset;
  if (handle == 1) {
    // The moving end may meet the other but not pass it: with the anchor at 2 and the caret at 6,
    // a point at 1 gives max(2, 1) = 2.
    c = c < a ? std::min(a, p) : std::max(a, p);
  } else {
    a = a < c ? std::min(c, p) : std::max(c, p);
  }
  a = floor_grapheme_boundary(text, a);
  c = floor_grapheme_boundary(text, c);
  selection_anchor = a;
  caret = c;
  anchor_affinity = c >= a ? 1 : 0;
  caret_affinity = a >= c ? 1 : 0;
  // The hit's own side is used only if the end really landed there; an end held back by the clamp
  // keeps the side set above.
  if (handle == 1 && c == p) caret_affinity = hit.side;
  if (handle == 0 && a == p) anchor_affinity = hit.side;
  preferred_x.reset();
  if (before == std::tuple{selection_anchor, caret, anchor_affinity, caret_affinity}) return false;
  touch();
  return true;
}

// Describes the selection for the menu without changing the scroll position. For an obscured input
// the range and rectangles are still filled in, but selected_text stays empty.
std::optional<SelectionInfo> VantrelTextInput::selection_info(const Rect& local, const LayoutContext& ctx) const {
  ScrollState s{vertical_offset, horizontal_offset, max_vertical_offset, 0, 0, 0, 0, false};
  const TextGeometry g = measure_geometry(local, ctx, true, s);
  const std::string shown = display_text();
  auto bar = [&](const std::optional<CaretGeometry>& at) -> std::optional<Rect> {
    if (!at) return std::nullopt;
    const float w = ctx.px_to_units_x(kCaretWidth), h = px_to_units(at->height, ctx.height);
    // A Rect is held by its centre, so half the width and height are added to place the bar's left
    // edge at the caret's x and its top at the caret's top.
    return Rect{g.origin_x + px_to_units(at->x, ctx.width) + w * 0.5f,
                g.origin_y - px_to_units(at->top, ctx.height) - h * 0.5f, w, h};
  };
  SelectionInfo info;
  info.has_selection = has_selection();
  const auto [start, end] = selection_range();
  info.range_start = start;
  info.range_end = end;
  if (info.has_selection && !obscured) info.selected_text = text.substr(start, end - start);
  info.rects = g.selection;
  info.commands = offered_commands(info.has_selection, !obscured, !read_only, !text.empty());
  info.caret_box = bar(g.caret);
  // Without an anchor both handles sit at the caret.
  info.anchor_box = selection_anchor
                        ? bar(caret_geometry(*g.layout, shown, to_display_offset(*selection_anchor), anchor_affinity))
                        : info.caret_box;
  info.focus_box = info.caret_box;
  info.bounds = selection_bounds(info.rects, info.caret_box);
  return info;
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
