/*
 * Lends out ICU break iterators that live as long as their thread, one for lines and one for
 * characters. A pass borrows the iterator of its kind, sets it on the caller's UTF-8 text and,
 * when destroyed, points it at empty text. Two passes of one kind must not overlap on a thread, as
 * they would move the same iterator.
 */
#include "vantrelGlyph/icu_breaks.h"

#include <memory>
#include <mutex>
#include <string>

#include <unicode/rbbi.h>

#include "base/fatal.h"
#include "base/log.h"
#include "vantrelGlyph/carried_line_rules.h"

namespace qim::vantrel_glyph {
namespace {

icu::BreakIterator* create_line_iterator(const icu::Locale& locale, UErrorCode& status) {
  const auto rules = carried_line_rules();
  // A status of its own, so that a failure here does not make createLineInstance return at once on
  // the caller's status.
  UErrorCode carried_status = U_ZERO_ERROR;
  auto carried = std::make_unique<icu::RuleBasedBreakIterator>(rules.data(), uint32_t(rules.size()), carried_status);
  if (U_SUCCESS(carried_status)) return carried.release();
  // Still break lines, a little differently in a few places, rather than not at all.
  static std::once_flag logged;
  std::call_once(logged, [&] {
    log::error("qim::vantrel_glyph", std::string("the carried line-break rules do not load (") +
                                         u_errorName(carried_status) + "); lines break by ICU's own rules");
  });
  return icu::BreakIterator::createLineInstance(locale, status);
}

icu::BreakIterator* thread_iterator(IcuBreakKind kind) {
  // Creating an iterator loads its rules: far dearer than a pass.
  thread_local std::unique_ptr<icu::BreakIterator> line, character;
  auto& slot = kind == IcuBreakKind::Line ? line : character;
  if (!slot) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale("en", "US");
    slot.reset(kind == IcuBreakKind::Line ? create_line_iterator(locale, status)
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
  // Static because the iterator keeps a shallow clone of the UText, which still points at these
  // characters after the pass; without the blank it would point into the caller's text.
  static const char16_t empty[1] = {0};
  UText blank = UTEXT_INITIALIZER;
  utext_openUChars(&blank, empty, 0, &status);
  m_iterator->setText(&blank, status);
  utext_close(&blank);
  utext_close(&m_text);
}

}  // namespace qim::vantrel_glyph
