#include "vantrelGlyph/icu_breaks.h"

#include <memory>

#include "base/fatal.h"

namespace qim::vantrel_glyph {
namespace {

icu::BreakIterator* thread_iterator(IcuBreakKind kind) {
  // Creating an iterator loads and compiles rules: far dearer than a pass.
  thread_local std::unique_ptr<icu::BreakIterator> line, character;
  auto& slot = kind == IcuBreakKind::Line ? line : character;
  if (!slot) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale("en", "US");
    slot.reset(kind == IcuBreakKind::Line ? icu::BreakIterator::createLineInstance(locale, status)
                                          : icu::BreakIterator::createCharacterInstance(locale, status));
    if (U_FAILURE(status) || !slot) fatal("the break rules of the text library are missing");
  }
  return slot.get();
}

}  // namespace

IcuBreakPass::IcuBreakPass(IcuBreakKind kind, std::string_view text) : m_iterator(thread_iterator(kind)) {
  UErrorCode status = U_ZERO_ERROR;
  utext_openUTF8(&m_text, text.data(), int64_t(text.size()), &status);
  m_iterator->setText(&m_text, status);
}

IcuBreakPass::~IcuBreakPass() {
  UErrorCode status = U_ZERO_ERROR;
  static const char16_t empty[1] = {0};
  UText blank = UTEXT_INITIALIZER;
  utext_openUChars(&blank, empty, 0, &status);
  m_iterator->setText(&blank, status);
  utext_close(&blank);
  utext_close(&m_text);
}

}  // namespace qim::vantrel_glyph
