#pragma once
// Private: this thread's ICU break iterators, created once per thread and
// pointed at UTF-8 text for one pass (native indices are byte offsets).

#include <string_view>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace qim::vantrel_glyph {

enum class IcuBreakKind { Line, Character };

/// Sets this thread's iterator of `kind` on `text` until the pass ends; the
/// text must outlive the pass.
class IcuBreakPass {
 public:
  IcuBreakPass(IcuBreakKind kind, std::string_view text);
  ~IcuBreakPass();
  IcuBreakPass(const IcuBreakPass&) = delete;
  IcuBreakPass& operator=(const IcuBreakPass&) = delete;

  icu::BreakIterator& iterator() { return *m_iterator; }

 private:
  icu::BreakIterator* m_iterator;
  UText m_text = UTEXT_INITIALIZER;
};

}  // namespace qim::vantrel_glyph
