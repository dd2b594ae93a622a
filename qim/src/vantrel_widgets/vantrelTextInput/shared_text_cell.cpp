/*
 * Guards one string with a mutex: readers get a copy made under the lock, and the callback owns a
 * share of the cell, so it may outlive its creator.
 */
#include "vantrel_widgets/vantrelTextInput/shared_text_cell.h"

namespace qim::vantrel_widgets::vantrel_text_input {

std::string SharedTextCell::get() const {
  std::lock_guard guard(m_lock);
  return m_text;
}

void SharedTextCell::set(std::string text) {
  std::lock_guard guard(m_lock);
  m_text = std::move(text);
}

std::function<void(const std::string&)> store_changes_in(std::shared_ptr<SharedTextCell> cell) {
  return [cell = std::move(cell)](const std::string& text) { cell->set(text); };
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
