/*
 * Compares two text styles, family and flags first, then values in order, stopping at the first
 * difference; 0.0 matches -0.0.
 */
#include "vantrel_widgets/vantrelText/text_style.h"

namespace qim::vantrel_widgets::vantrel_text {

bool text_style_eq(const TextStyle& a, const TextStyle& b) {
  if (a.family != b.family || a.flags != b.flags) return false;
  for (std::size_t i = 0; i < a.values.size(); ++i) {
    if (!(a.values[i] == b.values[i])) return false;
  }
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_text
