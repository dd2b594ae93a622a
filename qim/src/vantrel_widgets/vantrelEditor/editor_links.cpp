/*
 * Finds the link under a pointer position and opens it, by separate routes for laid-out documents
 * and plain text. In a document the point becomes a byte offset, the caret geometry on both sides
 * of a character confirms the hit, and the styled run holding that offset supplies the target. In
 * plain text the offset selects one line of the rope, URL detection runs over that line alone, and
 * the resulting byte range is sliced to give the target. Opening builds on the target lookup, so
 * both routes end in the same callback or link opener.
 */
#include "vantrel_widgets/vantrelEditor/editor_links.h"

#include <algorithm>
#include <cctype>

#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/html_layout_view.h"
#include "vantrel_widgets/vantrelEditor/url_detection.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

bool web_or_mail(const std::string& target) {
  std::string lower = target.substr(0, 8);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.starts_with("https://") || lower.starts_with("http://") || lower.starts_with("mailto:");
}

// The document link under the point: the point must lie on the linked character
// itself, not in the margin or empty space that the nearest-position search
// maps onto it.
std::optional<HtmlLink> html_link_under_point(VantrelEditor& editor, float x, float y, const Rect& local,
                                              const LayoutContext& ctx) {
  const std::uint64_t p = position_at_point(editor, x, y, local, ctx);
  const ContentGeometry geo = content_geometry(editor, local, ctx);
  const auto snapshot = ensure_html_layout(editor, geo.text, ctx);
  // Window units span 2 across the view and y grows upward, so half the view size converts them to
  // px: at a width of 800, 0.1 is 40 px. Adding scroll_y turns the distance from the top of the
  // view into a document position.
  const float dx = (x - geo.text.min_x()) * 0.5f * std::max(ctx.width, 1.0f);
  const float dy = (geo.text.max_y() - y) * 0.5f * std::max(ctx.height, 1.0f) + editor.scroll_y;
  const TextRope& rope = editor.rope;
  const std::size_t index = rope.byte_to_char(p);
  // The nearest position can be the boundary after the character that was hit, so the character
  // before it is tried as well. At the start of the text both candidates are the same.
  const std::uint64_t before = index > 0 ? rope.char_to_byte(index - 1) : p;
  for (const std::uint64_t c : {p, before}) {
    if (c >= rope.byte_len()) continue;
    const std::uint64_t next = rope.char_to_byte(rope.byte_to_char(c) + 1);
    const CaretGeometry a = html_caret_geometry(editor.engine(), *snapshot, c);
    const CaretGeometry b = html_caret_geometry(editor.engine(), *snapshot, next);
    // Edges at different heights belong to a character that ends a row, which has no single box to
    // test.
    if (!a.found || !b.found || a.y != b.y) continue;
    const bool on_character = dy >= a.y && dy <= a.y + a.height && dx >= std::min(a.x, b.x) && dx <= std::max(a.x, b.x);
    if (on_character) return html_link_at_offset(editor, c);
  }
  return std::nullopt;
}

}  // namespace

std::optional<HtmlLink> html_link_at_offset(const VantrelEditor& editor, std::uint64_t a) {
  std::shared_ptr<const HtmlLayoutSnapshot> snapshot;
  {
    // The shared pointer is copied inside the block and the read handle ends with it; the copy
    // keeps the snapshot alive during the walk.
    auto cell = editor.html_layout.read();
    snapshot = *cell;
  }
  if (!snapshot) return std::nullopt;
  for (const PlacedParagraph& placed : snapshot->paragraphs) {
    const editorhtml::Paragraph& p = *placed.paragraph;
    for (const editorhtml::StyledRun& run : p.runs) {
      const std::uint64_t start = p.document_offset + run.start, end = p.document_offset + run.end;
      // Runs are half-open: with runs 0 to 5 and 5 to 9, offset 5 belongs to the second only.
      if (!(start <= a && a < end)) continue;
      if (!run.link || !web_or_mail(*run.link)) return std::nullopt;
      return HtmlLink{ByteRange{start, end}, *run.link};
    }
  }
  return std::nullopt;
}

std::optional<ByteRange> detect_url_at_offset(const VantrelEditor& editor, std::uint64_t a) {
  const std::uint64_t len = editor.rope.byte_len();
  if (len == 0 || a >= len) return std::nullopt;
  const std::size_t line = editor.rope.byte_to_line(a);
  const std::uint64_t g = editor.rope.line_to_byte(line);
  const std::uint64_t end = line < editor.rope.line_break_count() ? editor.rope.line_to_byte(line + 1) - 1 : len;
  const std::string s = editor.rope.slice(g, end);
  const std::uint64_t u = std::min<std::uint64_t>(a - g, s.size());
  for (const auto& [start, stop] : detect_url_ranges(s)) {
    if (start <= u && u < stop) return ByteRange{g + start, g + stop};
  }
  return std::nullopt;
}

std::optional<ByteRange> link_range_at_point(VantrelEditor& editor, float x, float y, const Rect& local,
                                             const LayoutContext& ctx) {
  if (editor.document) {
    const auto link = html_link_under_point(editor, x, y, local, ctx);
    if (!link) return std::nullopt;
    return link->range;
  }
  const ContentGeometry geo = content_geometry(editor, local, ctx);
  if (!(geo.text.width >= 0.0f && geo.text.height >= 0.0f) || !geo.text.contains(x, y)) return std::nullopt;
  const auto k = plain_hit_at_point(editor, x, y, local, ctx);
  if (!k || *k >= editor.rope.byte_len()) return std::nullopt;
  return detect_url_at_offset(editor, *k);
}

std::optional<std::string> link_target_at_point(VantrelEditor& editor, float x, float y, const Rect& local,
                                                const LayoutContext& ctx) {
  if (editor.document) {
    auto link = html_link_under_point(editor, x, y, local, ctx);
    if (!link) return std::nullopt;
    return std::move(link->target);
  }
  const auto r = link_range_at_point(editor, x, y, local, ctx);
  if (!r || r->first >= r->second || r->second > editor.rope.byte_len()) return std::nullopt;
  std::string target = editor.rope.slice(r->first, r->second);
  if (target.starts_with("www.")) target = "https://" + target;
  return target;
}

bool open_link_at_point(VantrelEditor& editor, float x, float y, const Rect& local, const LayoutContext& ctx) {
  auto target = link_target_at_point(editor, x, y, local, ctx);
  if (!target) return false;
  if (editor.on_link) {
    // The callback is copied first, so a handler that replaces or clears on_link does not destroy
    // the function while it runs.
    auto callback = editor.on_link;
    callback(std::move(*target));
    return true;
  }
  if (!editor.link_opener || !may_open_externally(*target)) return false;
  return editor.link_opener->open(*target);
}

}  // namespace qim::vantrel_widgets::vantrel_editor
