#include "vantrelGlyph/line_breaks.h"

#include <unicode/ubrk.h>

#include <array>
#include <cstring>

#include "vantrelGlyph/icu_breaks.h"

namespace qim::vantrel_glyph {
namespace {

// The characters that end a line by themselves (classes BK, CR, LF and NL).
bool is_mandatory_break_char(std::string_view text, std::size_t at, std::size_t& length) {
  const auto b = static_cast<unsigned char>(text[at]);
  length = 1;
  if (b == 0x0A || b == 0x0B || b == 0x0C || b == 0x0D) return true;
  if (b == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x85) {
    length = 2;
    return true;
  }
  if (b == 0xE2 && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x80) {
    const auto c = static_cast<unsigned char>(text[at + 2]);
    length = 3;
    return c == 0xA8 || c == 0xA9;
  }
  return false;
}

/// The bytes a break character may start with; the scans below pass over
/// every other byte (nearly all of a text) a table lookup at a time.
constexpr std::array<bool, 256> kBreakLead = [] {
  std::array<bool, 256> lead{};
  for (unsigned char b : {0x0A, 0x0B, 0x0C, 0x0D, 0xC2, 0xE2}) lead[b] = true;
  return lead;
}();

/// The first offset from `at` on whose byte may start a break character, or the text's size.
std::size_t next_break_lead(std::string_view text, std::size_t at) {
  while (at < text.size() && !kBreakLead[static_cast<unsigned char>(text[at])]) ++at;
  return at;
}

}  // namespace

std::vector<BreakKind> line_break_kinds(std::string_view text) {
  std::vector<BreakKind> kinds;
  line_break_kinds(text, kinds);
  return kinds;
}

void line_break_kinds(std::string_view text, std::vector<BreakKind>& kinds) {
  kinds.assign(text.size() + 1, BreakKind::None);
  if (text.empty()) return;
  IcuBreakPass pass(IcuBreakKind::Line, text);
  icu::BreakIterator& it = pass.iterator();
  for (int32_t b = it.next(); b != icu::BreakIterator::DONE; b = it.next()) {
    if (b <= 0 || std::size_t(b) > text.size()) continue;
    const int32_t status = it.getRuleStatus();
    kinds[std::size_t(b)] =
        status >= UBRK_LINE_HARD && status < UBRK_LINE_HARD_LIMIT ? BreakKind::Mandatory : BreakKind::Allowed;
  }
}

void mandatory_break_kinds(std::string_view text, std::vector<BreakKind>& kinds) {
  kinds.assign(text.size() + 1, BreakKind::None);
  for (std::size_t at = next_break_lead(text, 0); at < text.size(); at = next_break_lead(text, at)) {
    std::size_t length = 1;
    if (!is_mandatory_break_char(text, at, length)) {
      at += length;
      continue;
    }
    // A break follows each break character, except a carriage return before a line feed.
    const std::size_t after = at + length;
    if (!(text[at] == '\r' && after < text.size() && text[after] == '\n')) kinds[after] = BreakKind::Mandatory;
    at = after;
  }
}

std::vector<ParagraphRange> split_paragraphs(std::string_view text, const std::vector<BreakKind>& kinds) {
  std::vector<ParagraphRange> out;
  split_paragraphs(text, kinds, out);
  return out;
}

void split_paragraphs(std::string_view text, const std::vector<BreakKind>& kinds, std::vector<ParagraphRange>& out) {
  out.clear();
  std::size_t start = 0;
  // Mandatory breaks are few: each is found by a byte search.
  const auto* const kind_bytes = reinterpret_cast<const unsigned char*>(kinds.data());
  static_assert(sizeof(BreakKind) == 1);
  for (std::size_t at = 1; at < text.size(); ++at) {
    const void* found = std::memchr(kind_bytes + at, static_cast<int>(BreakKind::Mandatory), text.size() - at);
    if (!found) break;
    at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - kind_bytes);
    out.push_back({start, at, at});
    start = at;
  }
  // The end of the text is a mandatory break only after a break character.
  out.push_back({start, text.size(), text.size()});
  if (kinds.back() == BreakKind::Mandatory && !text.empty()) out.push_back({text.size(), text.size(), text.size()});
  // Each paragraph's break characters lie at its end.
  for (auto& p : out) {
    std::size_t at = p.start, content_end = p.next;
    while ((at = next_break_lead(text.substr(0, p.next), at)) < p.next) {
      std::size_t length = 1;
      if (is_mandatory_break_char(text, at, length)) {
        content_end = at;
        break;
      }
      ++at;
    }
    p.content_end = content_end;
  }
}

bool hangs_at_line_end(std::string_view text, std::size_t offset) {
  return offset < text.size() && text[offset] == ' ';
}

}  // namespace qim::vantrel_glyph
