/*
 * Sums the row heights and guards the list against overlapping borrows.
 */
#include "vantrel_overlay/dialog/dialog_body_rows.h"

#include "base/fatal.h"

namespace qim::vantrel_overlay::dialog {

float DialogRowList::total_height() const {
  // Without this, size() - 1 would wrap on an empty list. Three rows of 20 spaced 4 give 68.
  if (rows.empty()) return 0.0f;
  float total = spacing * static_cast<float>(rows.size() - 1);
  for (const auto& row : rows) total += row.second;
  return total;
}

DialogBodyRows::Borrow::Borrow(DialogBodyRows& owner) : m_owner(owner) {
  if (m_owner.m_borrowed) fatal("dialog body rows borrowed twice");
  m_owner.m_borrowed = true;
}

}  // namespace qim::vantrel_overlay::dialog
