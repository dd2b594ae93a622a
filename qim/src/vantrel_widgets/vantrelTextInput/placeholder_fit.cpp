#include "vantrel_widgets/vantrelTextInput/placeholder_fit.h"

#include <vector>

#include "vantrelGlyph/grapheme.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
// Shaping rounds to a quarter pixel: a line that far over still fits.
constexpr float kRounding = 0.25f;

// The start of `text` up to `end` and the mark, without the spaces or the
// list's comma the cut left before it ("phone, …" reads as "phone…").
std::string cut_at(std::string_view text, std::size_t end) {
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == ',')) --end;
  std::string out(text.substr(0, end));
  out += kEllipsis;
  return out;
}

}  // namespace

std::string fitted_placeholder(std::string_view text, float room_px, float font_px, float line_px,
                               const TextStyleBytes& style) {
  const auto fits = [&](std::string_view t) { return text_line_width(t, font_px, line_px, style) <= room_px + kRounding; };
  if (text.empty() || fits(text)) return std::string(text);
  // Cut only where a cluster ends: a letter keeps its marks, a conjunct
  // its parts, an emoji sequence its members. A cut in logical order keeps
  // the text's start, and the mark follows it on the side the paragraph's
  // direction puts its end.
  const std::vector<std::size_t> bounds = vantrel_glyph::grapheme_boundaries(text);
  std::size_t lo = 0, hi = bounds.size() - 2;  // the whole text does not fit
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (fits(cut_at(text, bounds[mid]))) lo = mid;
    else hi = mid - 1;
  }
  return cut_at(text, bounds[lo]);
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
