/*
 * Each field keeps two copies of its text, so typing the opening text back makes the dialog count
 * as saved again.
 */
#include "vantrel_overlay/dialog/typed_text.h"

#include <algorithm>

namespace qim::vantrel_overlay::dialog {

std::size_t TypedText::add_field(std::string text) {
  // The braces evaluate left to right: `opened` is copied before the move takes `text`.
  m_fields.push_back(Field{text, std::move(text)});
  return m_fields.size() - 1;
}

void TypedText::changed(std::size_t index, std::string text) {
  if (index < m_fields.size()) m_fields[index].now = std::move(text);
}

bool TypedText::unsaved() const {
  return std::any_of(m_fields.begin(), m_fields.end(), [](const Field& f) { return f.now != f.opened; });
}

runtime::UnsavedInput unsaved_input_of(std::shared_ptr<const TypedText> typed) {
  return [typed = std::move(typed)] { return typed && typed->unsaved(); };
}

}  // namespace qim::vantrel_overlay::dialog
