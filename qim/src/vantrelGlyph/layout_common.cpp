/*
 * Turns finished lines into alignment offsets and a reported size, and scans text for characters
 * that need bidi reordering. The size is read from the lines and the truncated flag, so it must be
 * computed after both are set.
 */
#include "vantrelGlyph/layout_common.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <unicode/uchar.h>

#include "vantrelGlyph/code_point.h"

namespace qim::vantrel_glyph {

float finite_at_least(float value, float minimum) {
  return std::isfinite(value) && value >= minimum ? value : minimum;
}

void reset_layout(TextLayout& out) {
  out.glyphs.clear();
  out.lines.clear();
  out.width = 0;
  out.height = 0;
  out.truncated = false;
}

float align_offset(TextAlign align, float max_width, float line_width) {
  // An unbounded width would give an infinite offset below. Within 200, a line of 150 gets 50 for
  // Right and 25 for Center; one of 240 gets 0.
  if (!std::isfinite(max_width)) return 0;
  switch (align) {
    case TextAlign::Right:
    case TextAlign::End: return std::max(max_width - line_width, 0.0f);
    case TextAlign::Center: return std::max((max_width - line_width) * 0.5f, 0.0f);
    case TextAlign::Left:
    case TextAlign::Justified: return 0;
  }
  return 0;
}

void finish_layout_size(TextLayout& out, const TextLayoutRequest& request) {
  float width = 0;
  for (const auto& line : out.lines) width = std::max(width, line.width);
  if (!request.overflow_width && std::isfinite(request.max_width)) width = std::min(width, request.max_width);
  out.width = std::max(width, 0.0f);
  // A truncated layout reports its full box: lines ending at 90 under a max_height of 100 give
  // 100, but 90 when nothing was cut.
  if (out.truncated && std::isfinite(request.max_height)) {
    out.height = request.max_height;
  } else {
    float bottom = 0;
    for (const auto& line : out.lines) bottom = std::max(bottom, line.top + line.height);
    out.height = bottom;
  }
}

bool has_right_to_left(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Eight ASCII bytes at a time: a long line of plain text is passed over
    // a word at a time rather than a byte.
    std::uint64_t word;
    if (text.size() - pos >= sizeof word) {
      std::memcpy(&word, text.data() + pos, sizeof word);
      // Each non-ASCII UTF-8 byte has its top bit set, so one mask tests all eight, whatever the
      // byte order.
      if ((word & 0x8080808080808080u) == 0) {
        pos += sizeof word;
        continue;
      }
    }
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      ++pos;
      continue;
    }
    auto cp = decode_code_point(text, pos);
    // A malformed byte is stepped over alone; after a successful decode, pos has already moved
    // past the character.
    if (!cp) {
      ++pos;
      continue;
    }
    const auto dir = u_charDirection(static_cast<UChar32>(*cp));
    if (dir == U_RIGHT_TO_LEFT || dir == U_RIGHT_TO_LEFT_ARABIC || dir == U_RIGHT_TO_LEFT_EMBEDDING ||
        dir == U_RIGHT_TO_LEFT_OVERRIDE || dir == U_RIGHT_TO_LEFT_ISOLATE || dir == U_ARABIC_NUMBER)
      return true;
  }
  return false;
}

}  // namespace qim::vantrel_glyph
