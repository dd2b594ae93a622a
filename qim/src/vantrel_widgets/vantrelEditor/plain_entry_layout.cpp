/*
 * Lays out one visible entry of plain text again, through soft_wrap_request or a practically
 * unlimited width, and converts byte offsets between the raw slice and its cleaned form. The
 * cleaned text can be shorter, so both strings travel together in the result. The offset functions
 * walk the raw bytes with c1_at, which must accept exactly the pairs clean_block_text shrinks, or
 * carets and hits drift.
 */
#include "vantrel_widgets/vantrelEditor/plain_entry_layout.h"

#include <algorithm>

#include "vantrel_widgets/vantrelEditor/line_runs.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_cache.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

constexpr float kUnwrapped = 1.0e7f;

bool c1_at(std::string_view raw, std::size_t r) {
  return static_cast<unsigned char>(raw[r]) == 0xC2 && r + 1 < raw.size() &&
         static_cast<unsigned char>(raw[r + 1]) >= 0x80 && static_cast<unsigned char>(raw[r + 1]) <= 0x9F;
}

}  // namespace

std::uint64_t entry_text_end(const VantrelEditor& editor, const VisibleLine& entry) {
  const bool has_break = entry.line < editor.rope.line_break_count() && entry.end > entry.start &&
                         entry.end == editor.rope.line_to_byte(entry.line + 1);
  return has_break ? entry.end - 1 : entry.end;
}

EntryLayout lay_out_entry(VantrelEditor& editor, const VisibleLine& entry, std::uint64_t end, float wrap_px,
                          float font_px, float line_px, bool soft) {
  EntryLayout out;
  out.raw = editor.rope.slice(entry.start, std::max<std::uint64_t>(entry.start, end));
  out.shown = clean_block_text(out.raw);
  vantrel_glyph::TextRequest request =
      soft ? soft_wrap_request(editor, out.shown, entry.runs, wrap_px, font_px, line_px)
           : plain_text_request(out.shown, kUnwrapped, font_px, line_px, editor.monospace != 0, 0);
  if (!soft) request.spans = runs_within(entry.runs, 0, out.shown.size());
  // soft_wrap_request asks for one row's height; a wrapped entry can hold several rows, so its own
  // height replaces that.
  if (soft) request.max_height = std::max({entry.height, line_px, 1.0f});
  out.layout = editor.engine().text_layout(request);
  return out;
}

// For the raw bytes 61 C2 85 62, shown as "a b", shown offset 2 gives raw offset 3.
std::size_t raw_offset(std::string_view raw, std::size_t at) {
  std::size_t r = 0;
  for (std::size_t s = 0; s < at && r < raw.size(); ++s) r += c1_at(raw, r) ? 2 : 1;
  return r;
}

// A raw offset between the two bytes of a control maps to just after its space: in the same bytes,
// raw 2 gives shown 2.
std::size_t shown_offset(std::string_view raw, std::size_t at) {
  std::size_t s = 0;
  for (std::size_t r = 0; r < at && r < raw.size(); ++s) r += c1_at(raw, r) ? 2 : 1;
  return s;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
