#include "vantrel_widgets/vantrelEditor/no_wrap_view.h"

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/line_runs.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

constexpr std::size_t kAlwaysFastBytes = 4096;
constexpr float kRevealMargin = 12.0f;
constexpr float kCaretWidth = 2.0f;

using Selection = std::optional<std::pair<std::uint64_t, std::uint64_t>>;

// Byte range of a line, its line break included.
std::pair<std::size_t, std::size_t> line_range(const VantrelEditor& editor, std::size_t m) {
  const std::size_t len = editor.rope.byte_len();
  const std::size_t start = std::min(editor.rope.line_to_byte(m), len);
  const std::size_t end = m < editor.rope.line_break_count() ? editor.rope.line_to_byte(m + 1) : len;
  return {start, end};
}

std::size_t chars_in(const VantrelEditor& editor, std::size_t from, std::size_t to) {
  return editor.rope.byte_to_char(to) - editor.rope.byte_to_char(from);
}

}  // namespace

std::optional<std::size_t> fast_line_char_count(const VantrelEditor& editor, std::size_t m) {
  const auto [start, end] = line_range(editor, m);
  bool plain = true;
  if (end - start < kAlwaysFastBytes) {
    editor.rope.for_each_chunk(start, end, [&](std::string_view chunk) {
      for (char ch : chunk)
        if (static_cast<unsigned char>(ch) >= 128 || ch == '\t') plain = false;
    });
  }
  if (!plain) return std::nullopt;
  return chars_in(editor, start, end);
}

std::optional<float> digit_advance(VantrelEditor& editor, float font_px, float line_px) {
  const float a = editor.engine().line_width("0000000000", font_px, std::max(line_px, font_px), true) / 10.0f;
  if (!std::isfinite(a) || a <= 0.0f) return std::nullopt;
  return a;
}

NoWrapView layout_no_wrap_view(VantrelEditor& editor, const Rect& text, const LayoutContext& viewport,
                               bool with_selection) {
  const float s = viewport.scale;
  const float font_px = quarter_px(std::max(editor.font_size * s, 1.0f));
  const float line_px = std::max(quarter_px(std::max(editor.line_height * s, 1.0f)), font_px);
  const float view_w = std::max(rect_width_px(text, viewport), 1.0f);
  const float view_h = std::max(std::max(rect_height_px(text, viewport), line_px), 1.0f);
  editor.layout_width = view_w;
  editor.viewport_height = view_h;
  editor.font_size_px = font_px;
  editor.line_height_px = line_px;

  const std::size_t breaks = editor.rope.line_break_count();
  const float max_y = static_cast<float>(breaks) * line_px;
  float t = editor.follow_end ? std::max(max_y - std::max(view_h - line_px, 0.0f), 0.0f)
                              : std::clamp(editor.scroll_y, 0.0f, max_y);
  const std::uint64_t cursor = std::min<std::uint64_t>(editor.cursor, editor.rope.byte_len());
  const std::size_t caret_line = editor.rope.byte_to_line(cursor);
  const bool reveal = editor.focused && editor.reveal_caret;
  if (reveal) {
    const float c = static_cast<float>(caret_line) * line_px;
    if (c < t + kRevealMargin) t = std::max(c - kRevealMargin, 0.0f);
    else if (c + line_px > t + view_h - kRevealMargin) t = std::min(std::max(c + line_px - view_h + kRevealMargin, 0.0f), max_y);
  }
  editor.max_scroll_y = max_y;
  editor.scroll_y = t;

  const std::size_t first = std::min<std::size_t>(breaks, static_cast<std::size_t>(std::max(std::floor(t / line_px) - 1.0f, 0.0f)));
  const auto count = static_cast<std::size_t>(std::ceil((t - static_cast<float>(first) * line_px + view_h) / line_px));
  const std::size_t last = std::min(breaks + 1, first + count + 1);

  const float content_w = std::isfinite(editor.widest_line_px) ? std::max(editor.widest_line_px, view_w) : view_w;
  const float max_x = std::max(content_w - view_w, 0.0f);
  float h = std::min(std::max(editor.scroll_x, 0.0f), max_x);

  Selection selection;
  if (with_selection && editor.has_selection())
    selection = std::pair{std::min(editor.selection_anchor, editor.cursor), std::max(editor.selection_anchor, editor.cursor)};
  const bool mono_fast = editor.read_only && editor.monospace;
  const std::optional<float> digit = editor.monospace ? digit_advance(editor, font_px, line_px) : std::nullopt;

  NoWrapView view{{}, font_px, view_w, line_px, 0, 0};
  for (std::size_t m = first; m < last; ++m) {
    const auto [start, end] = line_range(editor, m);
    VisibleLine line;
    line.line = m;
    line.start = start;
    line.end = end;
    line.y = static_cast<float>(m) * line_px;
    line.height = line_px;
    line.runs = line_runs(editor, m);
    const bool has_caret = m == caret_line;
    std::optional<std::uint64_t> k;
    if (has_caret) k = std::min<std::uint64_t>(end, cursor) - std::min<std::uint64_t>(start, std::min<std::uint64_t>(end, cursor));
    Selection local;
    if (selection) {
      const std::uint64_t a = std::max<std::uint64_t>(selection->first, start);
      const std::uint64_t b = std::min<std::uint64_t>(end, std::max<std::uint64_t>(selection->second, start));
      if (a < b) local = std::pair{a, b};
    }
    float width = 0;
    std::optional<std::size_t> fast;
    if (!has_caret && !local) {
      const float adv = editor.monospace ? digit.value_or(0.62f * std::max(font_px, 1.0f)) : 0.55f * std::max(font_px, 1.0f);
      width = std::max(adv * static_cast<float>(end - start), h + view_w);
    } else if (mono_fast && digit && (fast = fast_line_char_count(editor, m))) {
      const float a = *digit;
      if (k) line.caret = LineCaret{a * static_cast<float>(chars_in(editor, start, start + std::min<std::uint64_t>(*k, end - start))), 0, line_px};
      if (local) {
        line.segments.push_back(SelectionSegment{0, a * static_cast<float>(chars_in(editor, start, local->first)),
                                                 a * static_cast<float>(chars_in(editor, local->first, local->second)), 0, line_px});
      }
      width = std::max(static_cast<float>(*fast) * a, view_w);
    } else {
      const std::size_t raw_end = m < breaks ? end - 1 : end;
      const std::string raw = editor.rope.slice(start, raw_end);
      const std::string shown = clean_block_text(editor.rope.slice(start, end));
      const float exact = editor.engine().line_width(raw, font_px, line_px, editor.monospace != 0);
      editor.widest_line_px = std::isfinite(editor.widest_line_px) ? std::max(editor.widest_line_px, exact) : exact;
      vantrel_glyph::TextRequest request =
          plain_text_request(shown, std::max(exact, view_w), font_px, line_px, editor.monospace != 0, 0);
      request.spans = runs_within(line.runs, 0, shown.size());
      const vantrel_glyph::TextLayout layout = editor.engine().text_layout(request);
      Selection rel;
      if (local) rel = std::pair{local->first - start, local->second - start};
      place_caret_and_selection(line, layout, shown, k, rel);
      width = std::max(exact, view_w);
    }
    line.rect = Rect{0, 0, width, 0};
    view.lines.push_back(std::move(line));
  }
  if (reveal) {
    for (const VisibleLine& line : view.lines) {
      if (!line.caret) continue;
      const float x = line.caret->x;
      if (h + kRevealMargin > x) h = std::max(x - kRevealMargin, 0.0f);
      else if (h + view_w - kRevealMargin < x + kCaretWidth) h = std::min(max_x, std::max(x + kCaretWidth - view_w + kRevealMargin, 0.0f));
      break;
    }
  }
  editor.max_scroll_x = max_x;
  editor.scroll_x = h;
  editor.reveal_caret = 0;
  const float vw = std::max(viewport.width, 1.0f), vh = std::max(viewport.height, 1.0f);
  for (VisibleLine& line : view.lines) {
    const float left = text.min_x() - h * 2.0f / vw;
    const float width = mono_fast ? std::max(text.width, 1.1920929e-7f) : std::max(line.rect.width, 1.0f) * 2.0f / vw;
    const float top = text.max_y() - (line.y - t) * 2.0f / vh;
    const float bottom = top - line_px * 2.0f / vh;
    line.rect = Rect{left + width * 0.5f, (top + bottom) * 0.5f, width, top - bottom};
  }
  view.scroll_x = h;
  view.scroll_y = t;
  return view;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
