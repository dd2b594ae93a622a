#include "vantrelGlyph/grapheme.h"

#include <optional>

#include <unicode/uchar.h>

#include "vantrelGlyph/code_point.h"
#include "vantrelGlyph/icu_breaks.h"

namespace qim::vantrel_glyph {
namespace {

int cluster_class(char32_t c) {
  if (c < 0x80) {
    if (c == '\r') return U_GCB_CR;
    if (c == '\n') return U_GCB_LF;
    return c < 0x20 || c == 0x7F ? U_GCB_CONTROL : U_GCB_OTHER;
  }
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
}

bool is_hangul_class(int c) {
  return c == U_GCB_L || c == U_GCB_V || c == U_GCB_T || c == U_GCB_LV || c == U_GCB_LVT;
}

// Whether a cluster ends between characters of classes `l` and `r` whatever
// surrounds them: after a control or line feed (and a carriage return not
// before a line feed); after a character of the class Other before one that
// neither extends nor joins it; after a Hangul jamo or syllable before a
// character that does not continue it. Every rule that joins characters
// names another class on one side, so no rule looks back across such a
// boundary either.
bool cluster_ends_between(int l, int r) {
  if (l == U_GCB_CONTROL || l == U_GCB_LF) return true;
  if (l == U_GCB_CR) return r != U_GCB_LF;
  if (l == U_GCB_OTHER) return r != U_GCB_EXTEND && r != U_GCB_ZWJ && r != U_GCB_SPACING_MARK;
  if (!is_hangul_class(l) || r == U_GCB_EXTEND || r == U_GCB_ZWJ || r == U_GCB_SPACING_MARK) return false;
  // A leading jamo joins any jamo or syllable after it; a syllable or vowel
  // ending in a vowel joins a vowel or trailing jamo; one ending in a
  // trailing jamo joins another trailing jamo.
  if (l == U_GCB_L) return !is_hangul_class(r) || r == U_GCB_T;
  if (l == U_GCB_LV || l == U_GCB_V) return r != U_GCB_V && r != U_GCB_T;
  return r != U_GCB_T;
}

}  // namespace

std::size_t next_grapheme_boundary(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return text.size();
  IcuBreakPass pass(IcuBreakKind::Character, text);
  const int32_t b = pass.iterator().following(int32_t(offset));
  return b == icu::BreakIterator::DONE ? text.size() : std::size_t(b);
}

std::size_t previous_grapheme_boundary(std::string_view text, std::size_t offset) {
  if (offset == 0 || text.empty()) return 0;
  if (offset > text.size()) offset = text.size();
  IcuBreakPass pass(IcuBreakKind::Character, text);
  const int32_t b = pass.iterator().preceding(int32_t(offset));
  return b == icu::BreakIterator::DONE ? 0 : std::size_t(b);
}

bool is_grapheme_boundary(std::string_view text, std::size_t offset) {
  if (offset == 0 || offset == text.size()) return true;
  if (offset > text.size()) return false;
  IcuBreakPass pass(IcuBreakKind::Character, text);
  return pass.iterator().isBoundary(int32_t(offset));
}

std::vector<std::size_t> grapheme_boundaries(std::string_view text) {
  std::vector<std::size_t> out;
  grapheme_boundaries(text, out);
  return out;
}

void grapheme_boundaries(std::string_view text, std::vector<std::size_t>& out) {
  out.assign(1, 0);
  if (text.empty()) return;
  std::optional<IcuBreakPass> pass;  // set up when a rule could join two characters
  auto ascii = [&](std::size_t at) { return static_cast<unsigned char>(text[at]) < 0x80; };
  std::size_t at = 0;
  std::size_t base = 0;  // where the iterator's text starts
  std::size_t known_at = SIZE_MAX, known_end = 0;  // a character decoded ahead
  int known_class = 0;
  while (at < text.size()) {
    // An ASCII character followed by another one always ends its cluster,
    // except CR before LF, and so do most other pairs of characters; ICU
    // decides wherever a rule could join them (marks, joiners, flags, Hangul
    // syllables, prepended signs), so the rules stay ICU's.
    if (ascii(at) && text[at] != '\r' && (at + 1 == text.size() || ascii(at + 1))) {
      out.push_back(++at);
      continue;
    }
    // Otherwise follow the cluster from `at` while the rules decide it from
    // the characters alone: a mark, joiner or spacing mark joins what comes
    // before it (unless that is a control), and a cluster ends where
    // cluster_ends_between says so, or after marks before anything that does
    // not extend it, unless a virama among them could join the next letter.
    // The character at `at` is often known from the step before.
    std::size_t scan = at;
    int left_class = -1;
    if (known_at == at) {
      scan = known_end;
      left_class = known_class;
    } else {
      std::size_t p = at;
      if (const auto left = decode_code_point(text, p)) {
        scan = p;
        left_class = cluster_class(*left);
      }
    }
    bool saw_virama = false;
    bool decided = false;
    while (left_class >= 0) {
      if (scan == text.size()) {
        out.push_back(at = scan);
        decided = true;
        break;
      }
      std::size_t after = scan;
      const auto right = decode_code_point(text, after);
      if (!right) break;
      const int right_class = cluster_class(*right);
      const bool extends = right_class == U_GCB_EXTEND || right_class == U_GCB_ZWJ || right_class == U_GCB_SPACING_MARK;
      if (extends && left_class != U_GCB_CONTROL && left_class != U_GCB_CR && left_class != U_GCB_LF) {
        if (u_getCombiningClass(static_cast<UChar32>(*right)) == 9) saw_virama = true;
        left_class = right_class;
        scan = after;
        continue;
      }
      const bool ends = left_class == U_GCB_EXTEND || left_class == U_GCB_SPACING_MARK
                            ? !extends && !saw_virama
                            : cluster_ends_between(left_class, right_class);
      if (!ends) break;
      known_at = scan;
      known_end = after;
      known_class = right_class;
      out.push_back(at = scan);
      decided = true;
      break;
    }
    if (decided) continue;
    if (!pass) {
      pass.emplace(IcuBreakKind::Character, text.substr(at));
      base = at;
    }
    icu::BreakIterator& it = pass->iterator();
    if (std::size_t(it.current()) + base != at) {
      // Restart the iterator here instead of seeking, which is far dearer.
      // No cluster rule looks back past a boundary the lines above found
      // (the only kind skipped to), so the answers are the same.
      UErrorCode status = U_ZERO_ERROR;
      UText rest = UTEXT_INITIALIZER;
      utext_openUTF8(&rest, text.data() + at, int64_t(text.size() - at), &status);
      it.setText(&rest, status);
      utext_close(&rest);
      base = at;
    }
    const int32_t b = it.next();
    if (b == icu::BreakIterator::DONE || std::size_t(b) + base <= at) break;
    at = std::size_t(b) + base;
    out.push_back(at);
  }
  if (out.back() != text.size()) out.push_back(text.size());
}

}  // namespace qim::vantrel_glyph
